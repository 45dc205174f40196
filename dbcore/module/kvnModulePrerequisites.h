#ifndef KVN_MODULE_PREREQUISITES_H
#define KVN_MODULE_PREREQUISITES_H

// What a module of the system holds from initApp to uninitApp.
class OdRxModule;

// The drawing library ("TD_Db.dll") with one reference more, which the
// caller releases at uninitApp. OdError eNotInitializedYet before the
// drawing classes are registered, eFileNotFound when it does not load.
OdRxModule* kvnHoldDrawingLibrary();

#endif
