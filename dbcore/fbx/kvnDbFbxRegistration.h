#ifndef KVN_DB_FBX_REGISTRATION_H
#define KVN_DB_FBX_REGISTRATION_H

// The FBX scene objects' part of kvnDbCore's start-up: the descriptor and
// wrapper classes, the FBX manager and the wrapper's property page, in this
// order; the uninit undoes them in reverse.
class kvnDbCoreModule;

void kvnDbFbxInitApp();
void kvnDbFbxUninitApp();
// The same, in the shape of kvnDbCore's start-up steps.
void kvnDbFbxInitApp(kvnDbCoreModule& module);
void kvnDbFbxUninitApp(kvnDbCoreModule& module);

#endif
