#ifndef ODQ_CMD_CUSTOMIZATION_H
#define ODQ_CMD_CUSTOMIZATION_H

// The customisation manager of the running application ("kvn.CustomManager"),
// or null while the program has none.
class kvnCustomization;
kvnCustomization* odqCustomization();

// "cuiload" says once per run that there is no customisation manager; this
// lets the next one say it again.
void odqResetMissingCustomizationNotice();

#endif
