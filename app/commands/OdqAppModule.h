#ifndef ODQ_APP_MODULE_H
#define ODQ_APP_MODULE_H

// The main program's own command module "OdqAppModule". The main window's
// construction creates it once the console is loaded; its commands join the
// command stack in initApp.
#include "OdRxModule.h"

class OdqAppModule : public OdRxModule
{
public:
  // The program's commands register here with the built-in command table.
  void initApp() override;
  void uninitApp() override;
};

// The program's command module, or null before the console step created it
// (and when the console was missing).
OdRxModule* getAppModule();

// Creates the module object ("OdqAppModule") and runs its initApp; false when
// one exists already.
bool createAppModule();
// uninitApp, then deletes it; nothing when there is none.
void releaseAppModule();

#endif
