#include "kvnModify3DPropertiesExtension.h"

#include "OdDbXmlPropLightsContainer.h"
#include "OdDbXmlPropModify3D.h"
#include "OdPropServices.h"

void kvnModify3DPropertiesExtension::registerPropertyProviders()
{
  OdPropServices* services = getPropServices();
  if (!services)
    return;
  services->registerSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropLightsContainer::createObject, 0);
  services->registerSourceFactory(OD_T("AcDbBlockReference"), &OdDbXmlPropLightsContainer::createObject, 0);
  services->registerSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropModify3D::createObject, -1);
  services->registerSourceFactory(OD_T("AcDbBlockReference"), &OdDbXmlPropModify3D::createObject, -1);
  services->registerSourceFactory(OD_T("kvnDbFbxSceneWrapper"), &OdDbXmlPropModify3D::createObject, -1);
}

void kvnModify3DPropertiesExtension::unregisterPropertyProviders()
{
  OdPropServices* services = getPropServices();
  if (!services)
    return;
  services->unregisterSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropModify3D::createObject);
  services->unregisterSourceFactory(OD_T("AcDbBlockReference"), &OdDbXmlPropModify3D::createObject);
  services->unregisterSourceFactory(OD_T("kvnDbFbxSceneWrapper"), &OdDbXmlPropModify3D::createObject);
  services->unregisterSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropLightsContainer::createObject);
  services->unregisterSourceFactory(OD_T("AcDbBlockReference"), &OdDbXmlPropLightsContainer::createObject);
}
