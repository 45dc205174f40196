// A module built for another API version.
#include "OdRxModule.h"
#include "kvnTestJournal.h"

class kvnTestWrongApiModule : public OdRxModule
{
public:
  void initApp() override { kvnTestJournal(OD_T("wrongapi:init")); }
  void uninitApp() override {}
};

// Repeated calls return the same object, since the static pointer keeps it. The module receives
// the address of that pointer along with the library handle.
extern "C" ODRX_MODULE_EXPORT OdRxModule* odrxCreateModuleObject(void*& hModule)
{
  static OdRxModule* pModule = nullptr;
  if (!pModule)
  {
    pModule = new OdRxWin32Module<kvnTestWrongApiModule>(hModule, &pModule);
    hModule = nullptr;
  }
  return pModule;
}

extern "C" ODRX_MODULE_EXPORT int odrxGetAPIVersion(int& nMajor, int& nMinor, int& nMajorBuild, int& nMinorBuild)
{
  nMajor = 23;
  nMinor = 0;
  nMajorBuild = 0;
  nMinorBuild = 0;
  return 0;
}
