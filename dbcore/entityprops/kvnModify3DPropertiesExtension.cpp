#include "kvnModify3DPropertiesExtension.h"

#include "OdDbXmlPropPolyMesh.h"

#include "OdPropServices.h"

void kvnModify3DPropertiesExtension::registerPropertyProviders()
{
  if (OdPropServices* services = getPropServices())
  {
    services->registerSourceFactory(OD_T("kvnDbPolyMesh"), &OdDbXmlPropPolyMesh::create, -1);
  }
}

void kvnModify3DPropertiesExtension::unregisterPropertyProviders()
{
  if (OdPropServices* services = getPropServices())
  {
    services->unregisterSourceFactory(OD_T("kvnDbPolyMesh"), &OdDbXmlPropPolyMesh::create);
  }
}
