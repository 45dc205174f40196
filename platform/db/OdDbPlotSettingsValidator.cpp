#include "OdDbPlotSettingsValidator.h"

#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbPlotSettingsValidator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbPlotSettingsValidatorPE, OdRxObject)

// Out of line, so that the class's type information lives here once and a
// module's object is recognised by dynamic_cast.
OdDbPlotSettingsValidatorModule::~OdDbPlotSettingsValidatorModule() = default;

OdDbPlotSettingsValidator* odDbPlotSettingsValidatorOf(OdRxModule* pModule)
{
  auto* pOffering = dynamic_cast<OdDbPlotSettingsValidatorModule*>(pModule);
  return pOffering ? pOffering->plotSettingsValidator() : nullptr;
}

OdDbPlotSettingsValidator* odDbLoadedPlotSettingsValidator()
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  if (!pLinker)
    return nullptr;
  for (OdUInt32 i = 0, n = pLinker->numModules(); i < n; ++i)
    if (OdDbPlotSettingsValidator* pValidator = odDbPlotSettingsValidatorOf(pLinker->getModuleAt(i).get()))
      return pValidator;
  return nullptr;
}

namespace {
int g_classUsers = 0;
bool g_ownValidatorClass = false;
bool g_ownExtensionClass = false;
} // namespace

void odDbInitPlotSettingsValidatorClasses()
{
  // A class slot cleared by a stopped run time reads as unregistered again.
  if (!OdDbPlotSettingsValidator::desc())
  {
    OdDbPlotSettingsValidator::rxInit();
    g_ownValidatorClass = true;
  }
  if (!OdDbPlotSettingsValidatorPE::desc())
  {
    OdDbPlotSettingsValidatorPE::rxInit();
    g_ownExtensionClass = true;
  }
  ++g_classUsers;
}

void odDbUninitPlotSettingsValidatorClasses()
{
  if (g_classUsers == 0 || --g_classUsers > 0)
    return;
  if (g_ownExtensionClass && OdDbPlotSettingsValidatorPE::desc())
    OdDbPlotSettingsValidatorPE::rxUninit();
  if (g_ownValidatorClass && OdDbPlotSettingsValidator::desc())
    OdDbPlotSettingsValidator::rxUninit();
  g_ownExtensionClass = g_ownValidatorClass = false;
}
