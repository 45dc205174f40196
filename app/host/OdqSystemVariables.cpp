// The platform's registry variables carried from one run to the next in the
// settings, through the application services bridge, by the host services'
// table of names, types and defaults.
#include "OdqServices.h"

#include "ExAppServices.h"
#include "OdError.h"

namespace {

OdString settingName(int index)
{
  return OdString(OD_T("vars/td/")) + OdDbBaseHostAppServices::registryVariableInfo(index).name;
}

} // namespace

void OdqServices::readSystemVariables()
{
  ExAppServicesPtr bridge = appServicesOf(hostServices());
  for (int i = 0; i < numRegistryVariables(); ++i)
  {
    const OdDbRegistryVarInfo& info = registryVariableInfo(i);
    OdVariant value;
    bool read = !bridge.isNull() && bridge->readSetting(settingName(i), info.typeCode, value);
    if (read)
    {
      try
      {
        setRegistryVariableValue(i, value);
      }
      catch (const OdError&)
      {
        // Out of the variable's range: as if it did not convert.
        read = false;
      }
    }
    if (!read)
      setRegistryVariableValue(i, info.defaultValue);
  }
}

void OdqServices::saveSystemVariables()
{
  ExAppServicesPtr bridge = appServicesOf(hostServices());
  if (bridge.isNull())
    return;
  for (int i = 0; i < numRegistryVariables(); ++i)
    bridge->writeSetting(settingName(i), registryVariableInfo(i).typeCode, registryVariableValue(i));
}

OdStringArray OdqServices::restoreSystemVariableDefaults() { return resetRegistryVariables(); }
