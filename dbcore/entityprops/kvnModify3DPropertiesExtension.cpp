/*
 * Ties property source factories to class names through the two helpers of
 * kvnPropSourceRegistration.h, where a factory given several names is registered once under each.
 */
#include "kvnModify3DPropertiesExtension.h"

#include "OdDbXmlPropLightsContainer.h"
#include "OdDbXmlPropModify3D.h"
#include "OdDbXmlPropPolyMesh.h"
#include "kvnPropSourceRegistration.h"

void kvnModify3DPropertiesExtension::registerPropertyProviders()
{
  kvnRegisterSourceFactory({OD_T("OdDbBlockReference"), OD_T("AcDbBlockReference")},
                           &OdDbXmlPropLightsContainer::createObject, 0);
  kvnRegisterSourceFactory({OD_T("OdDbBlockReference"), OD_T("AcDbBlockReference"), OD_T("kvnDbFbxSceneWrapper")},
                           &OdDbXmlPropModify3D::createObject, -1);
  kvnRegisterSourceFactory({OD_T("kvnDbPolyMesh")}, &OdDbXmlPropPolyMesh::create, -1);
}

// Takes the factories back in reverse order. Name and factory pointer identify an entry, so each
// list here has to repeat the one used for registering; a class added above needs its line here.
void kvnModify3DPropertiesExtension::unregisterPropertyProviders()
{
  kvnUnregisterSourceFactory({OD_T("kvnDbPolyMesh")}, &OdDbXmlPropPolyMesh::create);
  kvnUnregisterSourceFactory({OD_T("OdDbBlockReference"), OD_T("AcDbBlockReference"), OD_T("kvnDbFbxSceneWrapper")},
                             &OdDbXmlPropModify3D::createObject);
  kvnUnregisterSourceFactory({OD_T("OdDbBlockReference"), OD_T("AcDbBlockReference")},
                             &OdDbXmlPropLightsContainer::createObject);
}
