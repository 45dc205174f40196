// The module object of kvnExporter ("kvnExporter.tx"): the main program loads it by
// name at start-up.
#include "OdRxModule.h"

namespace {

class kvnExporterModule : public OdRxModule
{
public:
  // The classes, commands and services of the module register here with their subsystem.
  void initApp() override {}
  // Undoes initApp in reverse order.
  void uninitApp() override {}
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnExporterModule);
