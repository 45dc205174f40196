#ifndef OD_IFC4X3_RC4_H
#define OD_IFC4X3_RC4_H

// The early-bound classes of IFC 4.3 the system names: createObject(model) makes
// an instance in the model; each accessor is the late-bound attribute of its name.
#include "OdDAIModel.h"

namespace OdIfc4x3_rc4
{
// The schema's order.
enum IfcElementCompositionEnum
{
  IfcElementCompositionEnum_COMPLEX = 0,
  IfcElementCompositionEnum_ELEMENT = 1,
  IfcElementCompositionEnum_PARTIAL = 2,
  IfcElementCompositionEnum_unset = 3
};

class IfcApplication : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcApplication> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcApplication> cast(const OdRxObject* object);
  bool setApplicationDeveloper(const OdDAIObjectId& value);
  bool setVersion(const OdString& value);
  bool setApplicationFullName(const OdString& value);
  bool setApplicationIdentifier(const OdString& value);
};
typedef OdSmartPtr<IfcApplication> IfcApplicationPtr;

class IfcAxis2Placement2D : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcAxis2Placement2D> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcAxis2Placement2D> cast(const OdRxObject* object);
};
typedef OdSmartPtr<IfcAxis2Placement2D> IfcAxis2Placement2DPtr;

class IfcAxis2Placement3D : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcAxis2Placement3D> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcAxis2Placement3D> cast(const OdRxObject* object);
  bool setLocation(const OdDAIObjectId& value);
  bool setAxis(const OdDAIObjectId& value);
  bool setRefDirection(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcAxis2Placement3D> IfcAxis2Placement3DPtr;

class IfcBuilding : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcBuilding> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuilding> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setObjectPlacement(const OdDAIObjectId& value);
  bool setCompositionType(const char* item);
  bool setLongName(const OdString& value);
};
typedef OdSmartPtr<IfcBuilding> IfcBuildingPtr;

class IfcBuildingElementProxy : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcBuildingElementProxy> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuildingElementProxy> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setObjectPlacement(const OdDAIObjectId& value);
  bool setRepresentation(const OdDAIObjectId& value);
  bool setPredefinedType(const char* item);
};
typedef OdSmartPtr<IfcBuildingElementProxy> IfcBuildingElementProxyPtr;

class IfcBuildingStorey : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcBuildingStorey> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuildingStorey> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setObjectPlacement(const OdDAIObjectId& value);
  bool setCompositionType(const char* item);
  bool setLongName(const OdString& value);
  bool setElevation(double value);
};
typedef OdSmartPtr<IfcBuildingStorey> IfcBuildingStoreyPtr;

class IfcCartesianPoint : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcCartesianPoint> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcCartesianPoint> cast(const OdRxObject* object);
  OdDoubleArray coordinates() const;
  bool setCoordinates(const OdDoubleArray& value);
};
typedef OdSmartPtr<IfcCartesianPoint> IfcCartesianPointPtr;

class IfcClosedShell : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcClosedShell> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcClosedShell> cast(const OdRxObject* object);
  OdDAIObjectIds cfsFaces() const;
  bool setCfsFaces(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcClosedShell> IfcClosedShellPtr;

class IfcConnectedFaceSet : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcConnectedFaceSet> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcConnectedFaceSet> cast(const OdRxObject* object);
  OdDAIObjectIds cfsFaces() const;
  bool setCfsFaces(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcConnectedFaceSet> IfcConnectedFaceSetPtr;

class IfcDirection : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcDirection> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcDirection> cast(const OdRxObject* object);
};
typedef OdSmartPtr<IfcDirection> IfcDirectionPtr;

class IfcFace : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFace> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFace> cast(const OdRxObject* object);
  OdDAIObjectIds bounds() const;
  bool setBounds(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcFace> IfcFacePtr;

class IfcFaceBasedSurfaceModel : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFaceBasedSurfaceModel> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceBasedSurfaceModel> cast(const OdRxObject* object);
  OdDAIObjectIds fbsmFaces() const;
  bool setFbsmFaces(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcFaceBasedSurfaceModel> IfcFaceBasedSurfaceModelPtr;

class IfcFaceBound : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFaceBound> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceBound> cast(const OdRxObject* object);
  OdDAIObjectId bound() const;
  bool setBound(const OdDAIObjectId& value);
  bool setOrientation(bool value);
};
typedef OdSmartPtr<IfcFaceBound> IfcFaceBoundPtr;

class IfcFaceOuterBound : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFaceOuterBound> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceOuterBound> cast(const OdRxObject* object);
  OdDAIObjectId bound() const;
  bool setBound(const OdDAIObjectId& value);
  bool setOrientation(bool value);
};
typedef OdSmartPtr<IfcFaceOuterBound> IfcFaceOuterBoundPtr;

class IfcFacetedBrep : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFacetedBrep> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFacetedBrep> cast(const OdRxObject* object);
  OdDAIObjectId outer() const;
  bool setOuter(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcFacetedBrep> IfcFacetedBrepPtr;

class IfcGeometricRepresentationContext : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcGeometricRepresentationContext> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcGeometricRepresentationContext> cast(const OdRxObject* object);
  bool setContextIdentifier(const OdString& value);
  bool setContextType(const OdString& value);
  bool setCoordinateSpaceDimension(int value);
  bool setPrecision(double value);
  bool setWorldCoordinateSystem(const OdDAIObjectId& value);
  bool setTrueNorth(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcGeometricRepresentationContext> IfcGeometricRepresentationContextPtr;

class IfcGeometricRepresentationSubContext : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcGeometricRepresentationSubContext> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcGeometricRepresentationSubContext> cast(const OdRxObject* object);
  bool setContextIdentifier(const OdString& value);
  bool setContextType(const OdString& value);
  bool setParentContext(const OdDAIObjectId& value);
  bool setTargetView(const char* item);
};
typedef OdSmartPtr<IfcGeometricRepresentationSubContext> IfcGeometricRepresentationSubContextPtr;

class IfcLocalPlacement : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcLocalPlacement> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcLocalPlacement> cast(const OdRxObject* object);
};
typedef OdSmartPtr<IfcLocalPlacement> IfcLocalPlacementPtr;

class IfcManifoldSolidBrep : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcManifoldSolidBrep> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcManifoldSolidBrep> cast(const OdRxObject* object);
  OdDAIObjectId outer() const;
  bool setOuter(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcManifoldSolidBrep> IfcManifoldSolidBrepPtr;

class IfcOrganization : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcOrganization> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcOrganization> cast(const OdRxObject* object);
  bool setIdentification(const OdString& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setAddresses(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcOrganization> IfcOrganizationPtr;

class IfcOwnerHistory : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcOwnerHistory> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcOwnerHistory> cast(const OdRxObject* object);
  bool setOwningUser(const OdDAIObjectId& value);
  bool setOwningApplication(const OdDAIObjectId& value);
  bool setChangeAction(const char* item);
  bool setCreationDate(int value);
  bool setState(const char* item);
};
typedef OdSmartPtr<IfcOwnerHistory> IfcOwnerHistoryPtr;

class IfcPerson : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPerson> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPerson> cast(const OdRxObject* object);
  bool setIdentification(const OdString& value);
  bool setFamilyName(const OdString& value);
  bool setGivenName(const OdString& value);
  bool setAddresses(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcPerson> IfcPersonPtr;

class IfcPersonAndOrganization : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPersonAndOrganization> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPersonAndOrganization> cast(const OdRxObject* object);
  bool setThePerson(const OdDAIObjectId& value);
  bool setTheOrganization(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcPersonAndOrganization> IfcPersonAndOrganizationPtr;

class IfcPolyLoop : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPolyLoop> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPolyLoop> cast(const OdRxObject* object);
  OdDAIObjectIds polygon() const;
  bool setPolygon(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcPolyLoop> IfcPolyLoopPtr;

class IfcPostalAddress : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPostalAddress> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPostalAddress> cast(const OdRxObject* object);
  bool setPurpose(const char* item);
  bool setTown(const OdString& value);
  bool setRegion(const OdString& value);
  bool setPostalCode(const OdString& value);
  bool setCountry(const OdString& value);
  bool setAddressLines(const OdStringArray& value);
};
typedef OdSmartPtr<IfcPostalAddress> IfcPostalAddressPtr;

class IfcProductDefinitionShape : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcProductDefinitionShape> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcProductDefinitionShape> cast(const OdRxObject* object);
  bool setRepresentations(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcProductDefinitionShape> IfcProductDefinitionShapePtr;

class IfcProject : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcProject> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcProject> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setLongName(const OdString& value);
  bool setPhase(const OdString& value);
  bool setRepresentationContexts(const OdDAIObjectIds& value);
  bool setUnitsInContext(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcProject> IfcProjectPtr;

class IfcRelAggregates : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcRelAggregates> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcRelAggregates> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setRelatingObject(const OdDAIObjectId& value);
  bool setRelatedObjects(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcRelAggregates> IfcRelAggregatesPtr;

class IfcRelContainedInSpatialStructure : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcRelContainedInSpatialStructure> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcRelContainedInSpatialStructure> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setRelatingStructure(const OdDAIObjectId& value);
  bool setRelatedElements(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcRelContainedInSpatialStructure> IfcRelContainedInSpatialStructurePtr;

class IfcShapeRepresentation : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcShapeRepresentation> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcShapeRepresentation> cast(const OdRxObject* object);
  bool setContextOfItems(const OdDAIObjectId& value);
  bool setRepresentationIdentifier(const OdString& value);
  bool setRepresentationType(const OdString& value);
  bool setItems(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcShapeRepresentation> IfcShapeRepresentationPtr;

class IfcSite : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcSite> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcSite> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setObjectPlacement(const OdDAIObjectId& value);
  bool setRepresentation(const OdDAIObjectId& value);
  bool setCompositionType(const char* item);
  bool setLongName(const OdString& value);
};
typedef OdSmartPtr<IfcSite> IfcSitePtr;

class IfcWall : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcWall> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcWall> cast(const OdRxObject* object);
  bool setGlobalId(const OdString& value);
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setObjectPlacement(const OdDAIObjectId& value);
  bool setRepresentation(const OdDAIObjectId& value);
  bool setTag(const OdString& value);
  bool setPredefinedType(const char* item);
};
typedef OdSmartPtr<IfcWall> IfcWallPtr;

} // namespace OdIfc4x3_rc4

#endif
