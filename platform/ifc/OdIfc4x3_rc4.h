/*
 * Gives typed access to IFC 4.3 instances: people and ownership, units and contexts, placements,
 * the spatial tree from project to storey, walls and proxies, and faceted geometry. Setters take
 * text, numbers, enumeration items or the ids of other instances, so a referenced instance has to
 * exist before the one that points at it can be completed. Getters appear on geometry classes
 * alone, where they let a caller walk from a solid through its shell, faces, bounds and loops down
 * to point coordinates. The classes declare no data members; values are reached through the
 * late-bound attributes.
 */
#ifndef OD_IFC4X3_RC4_H
#define OD_IFC4X3_RC4_H

// The early-bound classes of IFC 4.3 the system names, written by tools/ifcgen/earlybound.py:
// createObject(model) makes an instance in the model (null for an abstract entity); each
// accessor is the late-bound attribute of its name. A class derives from the nearest of
// them its entity derives from. An instance is an OdRxObject twice (it is also a drawable):
// cast takes an instance pointer of any class through its instance side.
#include "OdDAIModel.h"

namespace OdIfc4x3_rc4
{
// The schema's order.
enum IfcElementCompositionEnum
{
  // The values follow the order of the items, so inserting or moving one changes the number of
  // those after it.
  IfcElementCompositionEnum_COMPLEX = 0,
  IfcElementCompositionEnum_ELEMENT = 1,
  IfcElementCompositionEnum_PARTIAL = 2,
  // One past the last real item: it stands for no value and is no item of the schema.
  IfcElementCompositionEnum_unset = 3
};

// Derives straight from the instance class because it has no GlobalId or owner history, unlike the
// classes under IfcRoot.
class IfcActorRole : public OdIfc::OdIfcInstance
{
public:
  // Static and redeclared in each class, so the class named at the call decides which entity is
  // made. A call through a derived name hides the base version: IfcWall::createObject makes a
  // wall, not an IfcElement.
  static OdSmartPtr<IfcActorRole> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcActorRole> cast(const OdRxObject* object);
  // Takes pointers of the instance classes. Such a pointer reaches OdRxObject by two paths, so
  // converting it directly would be ambiguous. This overload is the closer match, and from
  // ApplicationInstance there is one path left. A null pointer stays null through the conversion.
  // A bare nullptr fits both overloads equally well and needs a type.
  static OdSmartPtr<IfcActorRole> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Enumeration attributes take the item's name as text, while free text goes in as OdString. The
  // parameter type therefore tells which kind of attribute a setter writes.
  bool setRole(const char* item);
  // Goes with the role item USERDEFINED, which says that the real role is given here as text.
  bool setUserDefinedRole(const OdString& value);
  bool setDescription(const OdString& value);
};
typedef OdSmartPtr<IfcActorRole> IfcActorRolePtr;

class IfcApplication : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcApplication> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcApplication> cast(const OdRxObject* object);
  static OdSmartPtr<IfcApplication> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Refers to an IfcOrganization by id, so the organization is created first.
  bool setApplicationDeveloper(const OdDAIObjectId& value);
  bool setVersion(const OdString& value);
  bool setApplicationFullName(const OdString& value);
  // A short identifier for programs to compare, next to the full name meant for people.
  bool setApplicationIdentifier(const OdString& value);
};
typedef OdSmartPtr<IfcApplication> IfcApplicationPtr;

// The placement for flat geometry: a location and the direction of its x axis. The y axis follows
// by a quarter turn, so it has no setter.
class IfcAxis2Placement2D : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcAxis2Placement2D> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcAxis2Placement2D> cast(const OdRxObject* object);
  static OdSmartPtr<IfcAxis2Placement2D> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setLocation(const OdDAIObjectId& value);
  bool setRefDirection(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcAxis2Placement2D> IfcAxis2Placement2DPtr;

// A right-handed frame in space given by an origin and up to two directions; the y axis is derived
// as z cross x and is never written.
class IfcAxis2Placement3D : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcAxis2Placement3D> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcAxis2Placement3D> cast(const OdRxObject* object);
  static OdSmartPtr<IfcAxis2Placement3D> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setLocation(const OdDAIObjectId& value);
  // This is the local z axis. The schema wants it given together with the reference direction or
  // both left out, in which case the frame is parallel to its parent.
  bool setAxis(const OdDAIObjectId& value);
  // Gives the x axis only roughly: its part along z is removed, so it need not be perpendicular to
  // the axis but must not be parallel to it. With z (0,0,1), the direction (1,0,1) gives x
  // (1,0,0).
  bool setRefDirection(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcAxis2Placement3D> IfcAxis2Placement3DPtr;

// Holds the four attributes shared by products, the project and the relationships. The entity is
// abstract, so createObject gives null here and this class serves for casting and for filling the
// common part of a derived instance.
class IfcRoot : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcRoot> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcRoot> cast(const OdRxObject* object);
  static OdSmartPtr<IfcRoot> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // The standard's compressed form, 22 characters long, and not the usual hexadecimal one. It has
  // to be unique within the model, since other software recognises an object by it.
  bool setGlobalId(const OdString& value);
  // Many rooted instances may refer to the same IfcOwnerHistory, so one history can serve a whole
  // export.
  bool setOwnerHistory(const OdDAIObjectId& value);
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
};
typedef OdSmartPtr<IfcRoot> IfcRootPtr;

// Sits directly under IfcRoot although the schema has entities in between. Those have no class
// here, so their attributes have no typed setter either. Abstract, so it is not created itself.
class IfcProduct : public IfcRoot
{
public:
  static OdSmartPtr<IfcProduct> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcProduct> cast(const OdRxObject* object);
  static OdSmartPtr<IfcProduct> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Takes the id of a placement such as IfcLocalPlacement, not of an IfcAxis2Placement3D, which
  // has to be wrapped in one first.
  bool setObjectPlacement(const OdDAIObjectId& value);
  // Takes the id of an IfcProductDefinitionShape, not of a single IfcShapeRepresentation. A
  // product may have a placement and no shape, as spatial containers often do.
  bool setRepresentation(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcProduct> IfcProductPtr;

// The common part of site, building and storey. Abstract, so an instance is made through one of
// those three.
class IfcSpatialStructureElement : public IfcProduct
{
public:
  static OdSmartPtr<IfcSpatialStructureElement> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcSpatialStructureElement> cast(const OdRxObject* object);
  static OdSmartPtr<IfcSpatialStructureElement> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // The schema declares this attribute on a spatial entity above this one; as that has no class
  // here, the setter is found on this class.
  bool setLongName(const OdString& value);
  // Takes the item's name, such as ELEMENT, and not a value of IfcElementCompositionEnum; passing
  // the enum value does not compile.
  bool setCompositionType(const char* item);
};
typedef OdSmartPtr<IfcSpatialStructureElement> IfcSpatialStructureElementPtr;

class IfcBuilding : public IfcSpatialStructureElement
{
public:
  static OdSmartPtr<IfcBuilding> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuilding> cast(const OdRxObject* object);
  static OdSmartPtr<IfcBuilding> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // A height above sea level for the building's own zero. Storey elevations are measured from that
  // zero, so the two are not to be added into one value here.
  bool setElevationOfRefHeight(double value);
  bool setElevationOfTerrain(double value);
  bool setBuildingAddress(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcBuilding> IfcBuildingPtr;

// The common part of wall and proxy, the things placed in a storey. Abstract, so createObject is
// of use on the derived classes only.
class IfcElement : public IfcProduct
{
public:
  static OdSmartPtr<IfcElement> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcElement> cast(const OdRxObject* object);
  static OdSmartPtr<IfcElement> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setTag(const OdString& value);
};
typedef OdSmartPtr<IfcElement> IfcElementPtr;

// For an element whose kind is not known or has no class of its own. It has the same placement,
// shape and tag as a wall.
class IfcBuildingElementProxy : public IfcElement
{
public:
  static OdSmartPtr<IfcBuildingElementProxy> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuildingElementProxy> cast(const OdRxObject* object);
  static OdSmartPtr<IfcBuildingElementProxy> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setPredefinedType(const char* item);
};
typedef OdSmartPtr<IfcBuildingElementProxy> IfcBuildingElementProxyPtr;

class IfcBuildingStorey : public IfcSpatialStructureElement
{
public:
  static OdSmartPtr<IfcBuildingStorey> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcBuildingStorey> cast(const OdRxObject* object);
  static OdSmartPtr<IfcBuildingStorey> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // The height of the storey's base above the building's zero. It is information beside the
  // placement and moves no geometry, so both should be written to agree: a storey placed at 3
  // above the building has elevation 3.
  bool setElevation(double value);
};
typedef OdSmartPtr<IfcBuildingStorey> IfcBuildingStoreyPtr;

// Used both for corners of loops and for the origin of placements. The number of coordinates tells
// whether it is a flat or a spatial point.
class IfcCartesianPoint : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcCartesianPoint> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcCartesianPoint> cast(const OdRxObject* object);
  static OdSmartPtr<IfcCartesianPoint> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Returns the numbers as an array of two or three, so a reader should check the length before
  // taking a z.
  OdDoubleArray coordinates() const;
  bool setCoordinates(const OdDoubleArray& value);
};
typedef OdSmartPtr<IfcCartesianPoint> IfcCartesianPointPtr;

// Holds faces by id in a plain list. Faces meet where their loops use the same points, so sharing
// point instances between neighbours keeps the set connected.
class IfcConnectedFaceSet : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcConnectedFaceSet> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcConnectedFaceSet> cast(const OdRxObject* object);
  static OdSmartPtr<IfcConnectedFaceSet> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  OdDAIObjectIds cfsFaces() const;
  bool setCfsFaces(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcConnectedFaceSet> IfcConnectedFaceSetPtr;

// Adds no attribute: it differs from its base in the promise that the faces enclose a volume. The
// faces are read and written through cfsFaces and setCfsFaces of the base.
class IfcClosedShell : public IfcConnectedFaceSet
{
public:
  static OdSmartPtr<IfcClosedShell> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcClosedShell> cast(const OdRxObject* object);
  static OdSmartPtr<IfcClosedShell> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
};
typedef OdSmartPtr<IfcClosedShell> IfcClosedShellPtr;

class IfcDirection : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcDirection> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcDirection> cast(const OdRxObject* object);
  static OdSmartPtr<IfcDirection> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Ratios and not lengths: (0,0,2) and (0,0,1) name the same direction, so a reader has to
  // normalize them before using them as a unit vector.
  OdDoubleArray directionRatios() const;
  bool setDirectionRatios(const OdDoubleArray& value);
};
typedef OdSmartPtr<IfcDirection> IfcDirectionPtr;

// A face without a surface of its own: its bounds lie in one plane, which follows from their
// points.
class IfcFace : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFace> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFace> cast(const OdRxObject* object);
  static OdSmartPtr<IfcFace> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  OdDAIObjectIds bounds() const;
  bool setBounds(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcFace> IfcFacePtr;

// A model made of faces that need not close into a solid, the choice for open geometry where
// IfcFacetedBrep would promise too much.
class IfcFaceBasedSurfaceModel : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFaceBasedSurfaceModel> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceBasedSurfaceModel> cast(const OdRxObject* object);
  static OdSmartPtr<IfcFaceBasedSurfaceModel> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // These are ids of face sets, one level above faces; each is opened as an IfcConnectedFaceSet to
  // reach the faces.
  OdDAIObjectIds fbsmFaces() const;
  bool setFbsmFaces(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcFaceBasedSurfaceModel> IfcFaceBasedSurfaceModelPtr;

class IfcFaceBound : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcFaceBound> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceBound> cast(const OdRxObject* object);
  static OdSmartPtr<IfcFaceBound> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  OdDAIObjectId bound() const;
  bool setBound(const OdDAIObjectId& value);
  // False means that the loop is to be run against the order of its points. For a loop A, B, C the
  // bound then runs C, B, A, which turns the side the face looks to.
  bool setOrientation(bool value);
};
typedef OdSmartPtr<IfcFaceBound> IfcFaceBoundPtr;

// Marks which bound is the outline and which are holes. It has no attribute of its own, so the
// entity kind alone carries that information and a plain IfcFaceBound does not.
class IfcFaceOuterBound : public IfcFaceBound
{
public:
  static OdSmartPtr<IfcFaceOuterBound> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFaceOuterBound> cast(const OdRxObject* object);
  static OdSmartPtr<IfcFaceOuterBound> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
};
typedef OdSmartPtr<IfcFaceOuterBound> IfcFaceOuterBoundPtr;

// Abstract in the schema: solids are made through IfcFacetedBrep, while this class lets code read
// the shell of any kind of boundary solid it covers.
class IfcManifoldSolidBrep : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcManifoldSolidBrep> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcManifoldSolidBrep> cast(const OdRxObject* object);
  static OdSmartPtr<IfcManifoldSolidBrep> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  OdDAIObjectId outer() const;
  // Expects the id of an IfcClosedShell. The shell's faces should look outwards from the solid.
  bool setOuter(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcManifoldSolidBrep> IfcManifoldSolidBrepPtr;

// A solid with planar faces bounded by IfcPolyLoop, so curved shapes enter it as facets.
class IfcFacetedBrep : public IfcManifoldSolidBrep
{
public:
  static OdSmartPtr<IfcFacetedBrep> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcFacetedBrep> cast(const OdRxObject* object);
  static OdSmartPtr<IfcFacetedBrep> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
};
typedef OdSmartPtr<IfcFacetedBrep> IfcFacetedBrepPtr;

class IfcGeometricRepresentationContext : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcGeometricRepresentationContext> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcGeometricRepresentationContext> cast(const OdRxObject* object);
  static OdSmartPtr<IfcGeometricRepresentationContext> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setContextIdentifier(const OdString& value);
  bool setContextType(const OdString& value);
  // The count of dimensions, 3 for a model and 2 for a plan; points in the representations of this
  // context have as many coordinates.
  bool setCoordinateSpaceDimension(int value);
  // The distance below which two points count as the same, in the model's length unit: 0.01 means
  // a hundredth of a millimetre in a millimetre model.
  bool setPrecision(double value);
  bool setWorldCoordinateSystem(const OdDAIObjectId& value);
  bool setTrueNorth(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcGeometricRepresentationContext> IfcGeometricRepresentationContextPtr;

// A narrower use of a parent context, such as its body or axis. The schema derives dimension,
// precision, world system and north from the parent, so those inherited setters are meant for the
// parent and not for this instance.
class IfcGeometricRepresentationSubContext : public IfcGeometricRepresentationContext
{
public:
  static OdSmartPtr<IfcGeometricRepresentationSubContext> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcGeometricRepresentationSubContext> cast(const OdRxObject* object);
  static OdSmartPtr<IfcGeometricRepresentationSubContext> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setParentContext(const OdDAIObjectId& value);
  bool setTargetScale(double value);
  bool setTargetView(const char* item);
};
typedef OdSmartPtr<IfcGeometricRepresentationSubContext> IfcGeometricRepresentationSubContextPtr;

class IfcLocalPlacement : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcLocalPlacement> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcLocalPlacement> cast(const OdRxObject* object);
  static OdSmartPtr<IfcLocalPlacement> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // Left out, the placement is relative to the world. Otherwise the frames multiply up the chain:
  // with parallel axes, a wall at 2 in a storey at 3 in a building at 10 ends up at 15. The chain
  // must not lead back to itself.
  bool setPlacementRelTo(const OdDAIObjectId& value);
  bool setRelativePlacement(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcLocalPlacement> IfcLocalPlacementPtr;

class IfcOrganization : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcOrganization> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcOrganization> cast(const OdRxObject* object);
  static OdSmartPtr<IfcOrganization> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setIdentification(const OdString& value);
  // Shares only its name with the setter of IfcRoot; organizations are not rooted, so a cast to
  // IfcRoot is no way to reach it.
  bool setName(const OdString& value);
  bool setDescription(const OdString& value);
  bool setRoles(const OdDAIObjectIds& value);
  bool setAddresses(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcOrganization> IfcOrganizationPtr;

class IfcOwnerHistory : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcOwnerHistory> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcOwnerHistory> cast(const OdRxObject* object);
  static OdSmartPtr<IfcOwnerHistory> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setOwningUser(const OdDAIObjectId& value);
  bool setOwningApplication(const OdDAIObjectId& value);
  bool setChangeAction(const char* item);
  // The schema's time stamp: whole seconds since the start of 1970, not a calendar number.
  bool setCreationDate(int value);
  bool setState(const char* item);
  bool setLastModifiedDate(int value);
  // Optional, like the modifying application and date; the creating user and the creation date
  // stay as they are when a later change is recorded.
  bool setLastModifyingUser(const OdDAIObjectId& value);
  bool setLastModifyingApplication(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcOwnerHistory> IfcOwnerHistoryPtr;

class IfcPerson : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPerson> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPerson> cast(const OdRxObject* object);
  static OdSmartPtr<IfcPerson> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setIdentification(const OdString& value);
  bool setFamilyName(const OdString& value);
  bool setGivenName(const OdString& value);
  // One array entry for each name, so several middle names are not joined into one text.
  bool setMiddleNames(const OdStringArray& value);
  bool setPrefixTitles(const OdStringArray& value);
  bool setSuffixTitles(const OdStringArray& value);
  bool setRoles(const OdDAIObjectIds& value);
  bool setAddresses(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcPerson> IfcPersonPtr;

// Joins one person and one organization by id, since the same person may act for several. This
// instance, not the person, is what an IfcOwnerHistory names as its user.
class IfcPersonAndOrganization : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPersonAndOrganization> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPersonAndOrganization> cast(const OdRxObject* object);
  static OdSmartPtr<IfcPersonAndOrganization> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setThePerson(const OdDAIObjectId& value);
  bool setTheOrganization(const OdDAIObjectId& value);
  bool setRoles(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcPersonAndOrganization> IfcPersonAndOrganizationPtr;

class IfcPolyLoop : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPolyLoop> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPolyLoop> cast(const OdRxObject* object);
  static OdSmartPtr<IfcPolyLoop> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  OdDAIObjectIds polygon() const;
  // The ids of the corner points in order. The last corner joins the first by itself, so a square
  // has four entries and the first is not repeated.
  bool setPolygon(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcPolyLoop> IfcPolyLoopPtr;

class IfcPostalAddress : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcPostalAddress> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcPostalAddress> cast(const OdRxObject* object);
  static OdSmartPtr<IfcPostalAddress> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // The purpose and the two texts after it belong to the general address entity in the schema,
  // which has no class here.
  bool setPurpose(const char* item);
  bool setDescription(const OdString& value);
  bool setUserDefinedPurpose(const OdString& value);
  bool setInternalLocation(const OdString& value);
  bool setPostalBox(const OdString& value);
  bool setTown(const OdString& value);
  bool setRegion(const OdString& value);
  bool setPostalCode(const OdString& value);
  bool setCountry(const OdString& value);
  bool setAddressLines(const OdStringArray& value);
};
typedef OdSmartPtr<IfcPostalAddress> IfcPostalAddressPtr;

// The link between a product and its representations: one product has one such shape, which can
// list several representations, for example a body and an axis.
class IfcProductDefinitionShape : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcProductDefinitionShape> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcProductDefinitionShape> cast(const OdRxObject* object);
  static OdSmartPtr<IfcProductDefinitionShape> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setRepresentations(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcProductDefinitionShape> IfcProductDefinitionShapePtr;

// The root of the model's tree. It is no product, so it has neither placement nor shape.
class IfcProject : public IfcRoot
{
public:
  static OdSmartPtr<IfcProject> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcProject> cast(const OdRxObject* object);
  static OdSmartPtr<IfcProject> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setLongName(const OdString& value);
  bool setPhase(const OdString& value);
  // The top contexts go here; an IfcGeometricRepresentationSubContext is reached through its
  // parent.
  bool setRepresentationContexts(const OdDAIObjectIds& value);
  bool setUnitsInContext(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcProject> IfcProjectPtr;

// Builds the tree as rooted instances beside the objects, each with its own GlobalId: one relation
// puts the site under the project, the next the building under the site, and so on. The parent
// instances hold no list of children to update.
class IfcRelAggregates : public IfcRoot
{
public:
  static OdSmartPtr<IfcRelAggregates> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcRelAggregates> cast(const OdRxObject* object);
  static OdSmartPtr<IfcRelAggregates> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setRelatingObject(const OdDAIObjectId& value);
  bool setRelatedObjects(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcRelAggregates> IfcRelAggregatesPtr;

// Puts elements such as walls into a storey or another spatial element. The spatial elements
// themselves are linked to one another by IfcRelAggregates instead.
class IfcRelContainedInSpatialStructure : public IfcRoot
{
public:
  static OdSmartPtr<IfcRelContainedInSpatialStructure> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcRelContainedInSpatialStructure> cast(const OdRxObject* object);
  static OdSmartPtr<IfcRelContainedInSpatialStructure> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setRelatingStructure(const OdDAIObjectId& value);
  bool setRelatedElements(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcRelContainedInSpatialStructure> IfcRelContainedInSpatialStructurePtr;

class IfcSIUnit : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcSIUnit> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcSIUnit> cast(const OdRxObject* object);
  static OdSmartPtr<IfcSIUnit> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setUnitType(const char* item);
  // A factor of ten on the named unit, left out for the plain one. MILLI with METRE makes a length
  // of 3000 in the model mean 3 metres.
  bool setPrefix(const char* item);
  // An item of the unit names and not free text, hence const char* where the other setName methods
  // take OdString.
  bool setName(const char* item);
};
typedef OdSmartPtr<IfcSIUnit> IfcSIUnitPtr;

class IfcShapeRepresentation : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcShapeRepresentation> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcShapeRepresentation> cast(const OdRxObject* object);
  static OdSmartPtr<IfcShapeRepresentation> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setContextOfItems(const OdDAIObjectId& value);
  // Says what the shape is for, such as Body, while the type below says how it is modelled, such
  // as Brep. Readers choose by both, so the items have to fit the type.
  bool setRepresentationIdentifier(const OdString& value);
  bool setRepresentationType(const OdString& value);
  bool setItems(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcShapeRepresentation> IfcShapeRepresentationPtr;

class IfcSite : public IfcSpatialStructureElement
{
public:
  static OdSmartPtr<IfcSite> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcSite> cast(const OdRxObject* object);
  static OdSmartPtr<IfcSite> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setLandTitleNumber(const OdString& value);
  bool setSiteAddress(const OdDAIObjectId& value);
};
typedef OdSmartPtr<IfcSite> IfcSitePtr;

class IfcUnitAssignment : public OdIfc::OdIfcInstance
{
public:
  static OdSmartPtr<IfcUnitAssignment> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcUnitAssignment> cast(const OdRxObject* object);
  static OdSmartPtr<IfcUnitAssignment> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  // At most one unit for each kind of quantity; a second length unit would leave the meaning of
  // the coordinates open.
  bool setUnits(const OdDAIObjectIds& value);
};
typedef OdSmartPtr<IfcUnitAssignment> IfcUnitAssignmentPtr;

// Tag, placement, shape and name all come from the bases; the wall adds only its predefined type.
class IfcWall : public IfcElement
{
public:
  static OdSmartPtr<IfcWall> createObject(OdDAI::Model* model);
  static OdSmartPtr<IfcWall> cast(const OdRxObject* object);
  static OdSmartPtr<IfcWall> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  bool setPredefinedType(const char* item);
};
typedef OdSmartPtr<IfcWall> IfcWallPtr;

} // namespace OdIfc4x3_rc4

#endif
