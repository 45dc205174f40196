#ifndef OD_GS_DB_LINK_H
#define OD_GS_DB_LINK_H

// The graphics system's link to the drawing database (see OdGsDatabaseLink.h):
// installed when the bridge is loaded and by odgsInitialize.
void odgsInstallDbLink();

#endif
