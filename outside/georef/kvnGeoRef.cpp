// The module "kvnGeoRef" (kvnGeoRef.tx). The program loads it with a project
// and calls nothing of it: world files and geo-referenced images are read by
// the system itself. It registers nothing and notes its loading in the call
// journal.
#include "OdRxModule.h"
#include "kvnCallJournal.h"

namespace {

class kvnGeoRefModule : public OdRxModule
{
public:
  void initApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnGeoRef"), QStringLiteral("initApp"));
  }
  void uninitApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnGeoRef"), QStringLiteral("uninitApp"));
  }
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnGeoRefModule);
