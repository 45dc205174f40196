// A module whose initApp fails half-way: the second registration of a class
// throws 314 after the first one succeeded.
#include "OdRxClass.h"
#include "OdRxModule.h"
#include "kvnTestJournal.h"

class kvnTestThrowsFirst : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(kvnTestThrowsFirst);
};

ODRX_DEFINE_MEMBERS(kvnTestThrowsFirst, OdRxObject)

class kvnTestInitThrowsModule : public OdRxModule
{
public:
  void initApp() override
  {
    kvnTestJournal(OD_T("throws:init"));
    kvnTestThrowsFirst::rxInit();
    kvnTestThrowsFirst::rxInit();
  }
  void uninitApp() override { kvnTestJournal(OD_T("throws:uninit")); }
};

ODRX_DEFINE_DYNAMIC_MODULE(kvnTestInitThrowsModule);
