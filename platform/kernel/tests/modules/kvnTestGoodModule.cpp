// A well-formed module: registers one class between initApp and uninitApp.
#include "OdRxClass.h"
#include "OdRxModule.h"
#include "kvnTestJournal.h"

class kvnTestGoodObject : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(kvnTestGoodObject);
};

ODRX_DEFINE_MEMBERS_EX(kvnTestGoodObject, OdRxObject, RXIMPL_CONSTR, 33, 55, 0xBFF,
                       OD_T("KVNTESTGOODOBJECT"), OD_T("kvnTestGoodObject"))

class kvnTestGoodModule : public OdRxModule
{
public:
  void initApp() override
  {
    kvnTestJournal(OD_T("good:init"));
    // Has to be undone in uninitApp, because the class description refers to code inside this
    // library.
    kvnTestGoodObject::rxInit();
  }
  void uninitApp() override
  {
    // Unregisters before the journal entry is made, so "good:uninit" shows that the class was
    // removed without an error.
    kvnTestGoodObject::rxUninit();
    kvnTestJournal(OD_T("good:uninit"));
  }
};

ODRX_DEFINE_DYNAMIC_MODULE(kvnTestGoodModule);
