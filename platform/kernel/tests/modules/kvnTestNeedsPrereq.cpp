// A module that loads a prerequisite and keeps it locked until uninitApp.
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"
#include "kvnTestJournal.h"

class kvnTestNeedsPrereqModule : public OdRxModule
{
public:
  void initApp() override
  {
    odrxDynamicLinker()->loadModule(OD_T("kvnTestGoodModule.dll"), false)->addRef();
    kvnTestJournal(OD_T("prereq:init"));
  }
  void uninitApp() override
  {
    kvnTestJournal(OD_T("prereq:uninit"));
    odrxDynamicLinker()->loadModule(OD_T("kvnTestGoodModule.dll"), false)->release();
  }
};

ODRX_DEFINE_DYNAMIC_MODULE(kvnTestNeedsPrereqModule);
