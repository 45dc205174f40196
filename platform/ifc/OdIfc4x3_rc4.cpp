/*
 * Gives a set of IFC entity classes typed creation, downcasting and attribute access over the
 * generic DAI model. During static initialization one object registers a factory per entity name;
 * createObject later asks the model for an instance by name, checks its C++ type and appends it.
 * No attribute value is stored by the code here: setters wrap their argument in an OdRxValue and
 * pass it to putAttr under a lower case name, and a few geometry getters read back through
 * getAttr. Instances refer to one another by OdDAIObjectId, so a referenced instance has to be
 * created before the one that points at it can be completed.
 */
#include "OdIfc4x3_rc4.h"

#include "OdDAIModelData.h"

namespace OdIfc4x3_rc4
{
namespace
{
// Shared body of the createObject functions. The name must be the entity that T was registered
// for, because the instance arrives as the generic type and is tested against T at run time. A
// null model, a type mismatch or a refused append gives an empty pointer, so callers must test the
// result. On success the instance is already in the model although none of its attributes has been
// set here yet.
template <class T> OdSmartPtr<T> create(OdDAI::Model* model, const char* name)
{
  if (!model)
    return OdSmartPtr<T>();
  // Holds a counted reference until the function ends, so an instance that fails the checks below
  // is let go on return without an explicit release.
  OdDAI::ApplicationInstancePtr inst = model->createEntityInstance(name);
  // Yields null both for an empty inst and for an instance of an unrelated class, so one test
  // covers both cases. If the model answered with an IfcWall while T is IfcSite, typed would be
  // null.
  T* typed = dynamic_cast<T*>(inst.get());
  // The order matters: when typed is null the || stops there and nothing is appended to the model.
  // A null id coming back from appendEntityInstance is taken as failure.
  if (!typed || model->appendEntityInstance(typed).isNull())
    return OdSmartPtr<T>();
  // The returned pointer needs a reference of its own, since the one held by inst ends with this
  // function.
  return OdSmartPtr<T>(typed);
}

// Each T gets its own instantiation, whose address serves as the plain function pointer stored
// with the entity name. The object built is OdRxObjectImpl<T>, which derives from T and supplies
// the reference counting, so it must be given up through release and not through delete. The raw
// pointer hands the new object over to the caller of the factory.
template <class T> OdDAI::ApplicationInstance* make() { return new OdRxObjectImpl<T>; }

// Exists for the side effect of its constructor. The constant declared with it has static storage,
// so registration happens once, before main or while the shared library loads. registerFactory
// must therefore work during static initialization, and static initializers in other translation
// units cannot count on these entries being present, because the order between units is not fixed.
struct Registration
{
  Registration()
  {
    // Key and template argument must name the same entity, and the compiler cannot check that.
    // Pairing "IFCWALL" with make<IfcSite> would compile, yet IfcWall::createObject would then get
    // an instance that its cast rejects and return an empty pointer. A new entity class needs a
    // line in this list as well as its own createObject.
    OdDAI::detail::registerFactory("IFCACTORROLE", make<IfcActorRole>);
    OdDAI::detail::registerFactory("IFCAPPLICATION", make<IfcApplication>);
    OdDAI::detail::registerFactory("IFCAXIS2PLACEMENT2D", make<IfcAxis2Placement2D>);
    OdDAI::detail::registerFactory("IFCAXIS2PLACEMENT3D", make<IfcAxis2Placement3D>);
    // General supertypes such as root, product and element are registered as creatable too.
    // make<T> has to be able to instantiate them, so a pure virtual function left unimplemented in
    // one of these classes would stop this list from compiling.
    OdDAI::detail::registerFactory("IFCROOT", make<IfcRoot>);
    OdDAI::detail::registerFactory("IFCPRODUCT", make<IfcProduct>);
    OdDAI::detail::registerFactory("IFCSPATIALSTRUCTUREELEMENT", make<IfcSpatialStructureElement>);
    OdDAI::detail::registerFactory("IFCBUILDING", make<IfcBuilding>);
    OdDAI::detail::registerFactory("IFCELEMENT", make<IfcElement>);
    OdDAI::detail::registerFactory("IFCBUILDINGELEMENTPROXY", make<IfcBuildingElementProxy>);
    OdDAI::detail::registerFactory("IFCBUILDINGSTOREY", make<IfcBuildingStorey>);
    OdDAI::detail::registerFactory("IFCCARTESIANPOINT", make<IfcCartesianPoint>);
    OdDAI::detail::registerFactory("IFCCONNECTEDFACESET", make<IfcConnectedFaceSet>);
    OdDAI::detail::registerFactory("IFCCLOSEDSHELL", make<IfcClosedShell>);
    OdDAI::detail::registerFactory("IFCDIRECTION", make<IfcDirection>);
    OdDAI::detail::registerFactory("IFCFACE", make<IfcFace>);
    OdDAI::detail::registerFactory("IFCFACEBASEDSURFACEMODEL", make<IfcFaceBasedSurfaceModel>);
    OdDAI::detail::registerFactory("IFCFACEBOUND", make<IfcFaceBound>);
    OdDAI::detail::registerFactory("IFCFACEOUTERBOUND", make<IfcFaceOuterBound>);
    OdDAI::detail::registerFactory("IFCMANIFOLDSOLIDBREP", make<IfcManifoldSolidBrep>);
    OdDAI::detail::registerFactory("IFCFACETEDBREP", make<IfcFacetedBrep>);
    OdDAI::detail::registerFactory("IFCGEOMETRICREPRESENTATIONCONTEXT", make<IfcGeometricRepresentationContext>);
    OdDAI::detail::registerFactory("IFCGEOMETRICREPRESENTATIONSUBCONTEXT", make<IfcGeometricRepresentationSubContext>);
    OdDAI::detail::registerFactory("IFCLOCALPLACEMENT", make<IfcLocalPlacement>);
    OdDAI::detail::registerFactory("IFCORGANIZATION", make<IfcOrganization>);
    OdDAI::detail::registerFactory("IFCOWNERHISTORY", make<IfcOwnerHistory>);
    OdDAI::detail::registerFactory("IFCPERSON", make<IfcPerson>);
    OdDAI::detail::registerFactory("IFCPERSONANDORGANIZATION", make<IfcPersonAndOrganization>);
    OdDAI::detail::registerFactory("IFCPOLYLOOP", make<IfcPolyLoop>);
    OdDAI::detail::registerFactory("IFCPOSTALADDRESS", make<IfcPostalAddress>);
    OdDAI::detail::registerFactory("IFCPRODUCTDEFINITIONSHAPE", make<IfcProductDefinitionShape>);
    OdDAI::detail::registerFactory("IFCPROJECT", make<IfcProject>);
    OdDAI::detail::registerFactory("IFCRELAGGREGATES", make<IfcRelAggregates>);
    OdDAI::detail::registerFactory("IFCRELCONTAINEDINSPATIALSTRUCTURE", make<IfcRelContainedInSpatialStructure>);
    OdDAI::detail::registerFactory("IFCSIUNIT", make<IfcSIUnit>);
    OdDAI::detail::registerFactory("IFCSHAPEREPRESENTATION", make<IfcShapeRepresentation>);
    OdDAI::detail::registerFactory("IFCSITE", make<IfcSite>);
    OdDAI::detail::registerFactory("IFCUNITASSIGNMENT", make<IfcUnitAssignment>);
    OdDAI::detail::registerFactory("IFCWALL", make<IfcWall>);
  }
} const registration;
} // namespace

// The entity name is in lower case here and in upper case in the registration list. Both refer to
// the same entity, so a renamed entity has to be changed in both places.
OdSmartPtr<IfcActorRole> IfcActorRole::createObject(OdDAI::Model* model) { return create<IfcActorRole>(model, "ifcactorrole"); }
// Checked downcast, the same in each class: null or an object of another type gives an empty
// pointer, while an object of a derived class is accepted. The const_cast is needed because the
// smart pointer holds a non-const pointer, so the result allows changes to an object that was
// passed in as const.
OdSmartPtr<IfcActorRole> IfcActorRole::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcActorRole>(dynamic_cast<IfcActorRole*>(const_cast<OdRxObject*>(object)));
}
// The role is an enumeration item given as text. It is wrapped as const char*, without a
// conversion to OdString at this point, and is not compared with the permitted items here; the
// caller learns the outcome from the bool that putAttr returns.
bool IfcActorRole::setRole(const char* item)
{
  return putAttr("role", OdRxValue(item));
}
// Writes just the free text and leaves "role" as it was. In IFC this text matters when the role is
// the user-defined item, so the caller has to set the two consistently.
bool IfcActorRole::setUserDefinedRole(const OdString& value)
{
  return putAttr("userdefinedrole", OdRxValue(value));
}
bool IfcActorRole::setDescription(const OdString& value)
{
  return putAttr("description", OdRxValue(value));
}

OdSmartPtr<IfcApplication> IfcApplication::createObject(OdDAI::Model* model) { return create<IfcApplication>(model, "ifcapplication"); }
OdSmartPtr<IfcApplication> IfcApplication::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcApplication>(dynamic_cast<IfcApplication*>(const_cast<OdRxObject*>(object)));
}
// Takes the id of an organization instance, not a name, so the organization must be created first.
bool IfcApplication::setApplicationDeveloper(const OdDAIObjectId& value)
{
  return putAttr("applicationdeveloper", OdRxValue(value));
}
bool IfcApplication::setVersion(const OdString& value)
{
  return putAttr("version", OdRxValue(value));
}
bool IfcApplication::setApplicationFullName(const OdString& value)
{
  return putAttr("applicationfullname", OdRxValue(value));
}
bool IfcApplication::setApplicationIdentifier(const OdString& value)
{
  return putAttr("applicationidentifier", OdRxValue(value));
}

OdSmartPtr<IfcAxis2Placement2D> IfcAxis2Placement2D::createObject(OdDAI::Model* model) { return create<IfcAxis2Placement2D>(model, "ifcaxis2placement2d"); }
OdSmartPtr<IfcAxis2Placement2D> IfcAxis2Placement2D::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcAxis2Placement2D>(dynamic_cast<IfcAxis2Placement2D*>(const_cast<OdRxObject*>(object)));
}
// Expects the id of a point that is already in the model: create the IfcCartesianPoint, set its
// coordinates, then pass its id. The coordinates stay with the point, so placements that share one
// id also share later changes to it.
bool IfcAxis2Placement2D::setLocation(const OdDAIObjectId& value)
{
  return putAttr("location", OdRxValue(value));
}
bool IfcAxis2Placement2D::setRefDirection(const OdDAIObjectId& value)
{
  return putAttr("refdirection", OdRxValue(value));
}

OdSmartPtr<IfcAxis2Placement3D> IfcAxis2Placement3D::createObject(OdDAI::Model* model) { return create<IfcAxis2Placement3D>(model, "ifcaxis2placement3d"); }
OdSmartPtr<IfcAxis2Placement3D> IfcAxis2Placement3D::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcAxis2Placement3D>(dynamic_cast<IfcAxis2Placement3D*>(const_cast<OdRxObject*>(object)));
}
bool IfcAxis2Placement3D::setLocation(const OdDAIObjectId& value)
{
  return putAttr("location", OdRxValue(value));
}
// In IFC, axis is the local Z direction and refdirection fixes the local X direction, and the two
// are given together or both left out. They are separate calls here, so setting one does not
// supply or adjust the other.
bool IfcAxis2Placement3D::setAxis(const OdDAIObjectId& value)
{
  return putAttr("axis", OdRxValue(value));
}
bool IfcAxis2Placement3D::setRefDirection(const OdDAIObjectId& value)
{
  return putAttr("refdirection", OdRxValue(value));
}

OdSmartPtr<IfcRoot> IfcRoot::createObject(OdDAI::Model* model) { return create<IfcRoot>(model, "ifcroot"); }
OdSmartPtr<IfcRoot> IfcRoot::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcRoot>(dynamic_cast<IfcRoot*>(const_cast<OdRxObject*>(object)));
}
// Stores the given text and neither generates an identifier nor looks for duplicates, so the
// caller must supply a unique one for each instance. IFC writes a 128-bit GUID as 22 characters of
// 6 bits each: 22 * 6 = 132 bits, which is enough to hold it.
bool IfcRoot::setGlobalId(const OdString& value)
{
  return putAttr("globalid", OdRxValue(value));
}
// Several rooted objects can be given the id of one IfcOwnerHistory; a later change to that
// history then applies to all of them.
bool IfcRoot::setOwnerHistory(const OdDAIObjectId& value)
{
  return putAttr("ownerhistory", OdRxValue(value));
}
bool IfcRoot::setName(const OdString& value)
{
  return putAttr("name", OdRxValue(value));
}
bool IfcRoot::setDescription(const OdString& value)
{
  return putAttr("description", OdRxValue(value));
}

OdSmartPtr<IfcProduct> IfcProduct::createObject(OdDAI::Model* model) { return create<IfcProduct>(model, "ifcproduct"); }
OdSmartPtr<IfcProduct> IfcProduct::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcProduct>(dynamic_cast<IfcProduct*>(const_cast<OdRxObject*>(object)));
}
// Position and shape are independent attributes. This call sets where the product stands and
// leaves its representation untouched, so the same shape can be moved by changing the placement
// alone.
bool IfcProduct::setObjectPlacement(const OdDAIObjectId& value)
{
  return putAttr("objectplacement", OdRxValue(value));
}
bool IfcProduct::setRepresentation(const OdDAIObjectId& value)
{
  return putAttr("representation", OdRxValue(value));
}

OdSmartPtr<IfcSpatialStructureElement> IfcSpatialStructureElement::createObject(OdDAI::Model* model) { return create<IfcSpatialStructureElement>(model, "ifcspatialstructureelement"); }
OdSmartPtr<IfcSpatialStructureElement> IfcSpatialStructureElement::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcSpatialStructureElement>(dynamic_cast<IfcSpatialStructureElement*>(const_cast<OdRxObject*>(object)));
}
bool IfcSpatialStructureElement::setLongName(const OdString& value)
{
  return putAttr("longname", OdRxValue(value));
}
// Enumeration item passed as text, unlike the free text taken by setLongName.
bool IfcSpatialStructureElement::setCompositionType(const char* item)
{
  return putAttr("compositiontype", OdRxValue(item));
}

OdSmartPtr<IfcBuilding> IfcBuilding::createObject(OdDAI::Model* model) { return create<IfcBuilding>(model, "ifcbuilding"); }
OdSmartPtr<IfcBuilding> IfcBuilding::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcBuilding>(dynamic_cast<IfcBuilding*>(const_cast<OdRxObject*>(object)));
}
// An integer argument is converted at the call, so passing 3 wraps the double 3.0 and not an int.
// Changing the parameter type would change the type of the value handed to putAttr.
bool IfcBuilding::setElevationOfRefHeight(double value)
{
  return putAttr("elevationofrefheight", OdRxValue(value));
}
bool IfcBuilding::setElevationOfTerrain(double value)
{
  return putAttr("elevationofterrain", OdRxValue(value));
}
bool IfcBuilding::setBuildingAddress(const OdDAIObjectId& value)
{
  return putAttr("buildingaddress", OdRxValue(value));
}

OdSmartPtr<IfcElement> IfcElement::createObject(OdDAI::Model* model) { return create<IfcElement>(model, "ifcelement"); }
OdSmartPtr<IfcElement> IfcElement::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcElement>(dynamic_cast<IfcElement*>(const_cast<OdRxObject*>(object)));
}
bool IfcElement::setTag(const OdString& value)
{
  return putAttr("tag", OdRxValue(value));
}

OdSmartPtr<IfcBuildingElementProxy> IfcBuildingElementProxy::createObject(OdDAI::Model* model) { return create<IfcBuildingElementProxy>(model, "ifcbuildingelementproxy"); }
OdSmartPtr<IfcBuildingElementProxy> IfcBuildingElementProxy::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcBuildingElementProxy>(dynamic_cast<IfcBuildingElementProxy*>(const_cast<OdRxObject*>(object)));
}
// IfcWall uses the same attribute key, but IFC defines a different list of items for each of the
// two entities, so an item valid for one may not be valid for the other.
bool IfcBuildingElementProxy::setPredefinedType(const char* item)
{
  return putAttr("predefinedtype", OdRxValue(item));
}

OdSmartPtr<IfcBuildingStorey> IfcBuildingStorey::createObject(OdDAI::Model* model) { return create<IfcBuildingStorey>(model, "ifcbuildingstorey"); }
OdSmartPtr<IfcBuildingStorey> IfcBuildingStorey::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcBuildingStorey>(dynamic_cast<IfcBuildingStorey*>(const_cast<OdRxObject*>(object)));
}
// Records the elevation as a plain attribute. It does not change the storey's object placement, so
// a caller that moves a storey has to update both.
bool IfcBuildingStorey::setElevation(double value)
{
  return putAttr("elevation", OdRxValue(value));
}

OdSmartPtr<IfcCartesianPoint> IfcCartesianPoint::createObject(OdDAI::Model* model) { return create<IfcCartesianPoint>(model, "ifccartesianpoint"); }
OdSmartPtr<IfcCartesianPoint> IfcCartesianPoint::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcCartesianPoint>(dynamic_cast<IfcCartesianPoint*>(const_cast<OdRxObject*>(object)));
}
// Returns the coordinates by value. The local array starts empty, so if the extraction stores
// nothing the caller gets an empty array; check its length before indexing.
OdDoubleArray IfcCartesianPoint::coordinates() const
{
  OdDoubleArray v;
  getAttr("coordinates") >> v;
  return v;
}
// The number of entries gives the dimension of the point: {1.0, 2.0} is a 2D point and {1.0, 2.0,
// 0.0} a 3D one. The length is not checked here.
bool IfcCartesianPoint::setCoordinates(const OdDoubleArray& value)
{
  return putAttr("coordinates", OdRxValue(value));
}

OdSmartPtr<IfcConnectedFaceSet> IfcConnectedFaceSet::createObject(OdDAI::Model* model) { return create<IfcConnectedFaceSet>(model, "ifcconnectedfaceset"); }
OdSmartPtr<IfcConnectedFaceSet> IfcConnectedFaceSet::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcConnectedFaceSet>(dynamic_cast<IfcConnectedFaceSet*>(const_cast<OdRxObject*>(object)));
}
// The list is a separate copy, so appending to it does not change the entity. To add a face, read
// the list, append the id and pass the whole list to setCfsFaces.
OdDAIObjectIds IfcConnectedFaceSet::cfsFaces() const
{
  OdDAIObjectIds v;
  getAttr("cfsfaces") >> v;
  return v;
}
bool IfcConnectedFaceSet::setCfsFaces(const OdDAIObjectIds& value)
{
  return putAttr("cfsfaces", OdRxValue(value));
}

// Has no face accessors of its own here. In the IFC schema a closed shell is a connected face set,
// and its faces are in the "cfsfaces" attribute.
OdSmartPtr<IfcClosedShell> IfcClosedShell::createObject(OdDAI::Model* model) { return create<IfcClosedShell>(model, "ifcclosedshell"); }
OdSmartPtr<IfcClosedShell> IfcClosedShell::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcClosedShell>(dynamic_cast<IfcClosedShell*>(const_cast<OdRxObject*>(object)));
}

OdSmartPtr<IfcDirection> IfcDirection::createObject(OdDAI::Model* model) { return create<IfcDirection>(model, "ifcdirection"); }
OdSmartPtr<IfcDirection> IfcDirection::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcDirection>(dynamic_cast<IfcDirection*>(const_cast<OdRxObject*>(object)));
}
OdDoubleArray IfcDirection::directionRatios() const
{
  OdDoubleArray v;
  getAttr("directionratios") >> v;
  return v;
}
// Stores the ratios as given, without scaling them to unit length. {0, 0, 2} and {0, 0, 1} mean
// the same direction, but code that reads directionRatios gets the numbers that were set and must
// normalize them itself if it needs a unit vector.
bool IfcDirection::setDirectionRatios(const OdDoubleArray& value)
{
  return putAttr("directionratios", OdRxValue(value));
}

OdSmartPtr<IfcFace> IfcFace::createObject(OdDAI::Model* model) { return create<IfcFace>(model, "ifcface"); }
OdSmartPtr<IfcFace> IfcFace::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcFace>(dynamic_cast<IfcFace*>(const_cast<OdRxObject*>(object)));
}
// Ids of the face's bounds, not of its loops: each one leads to an IfcFaceBound, whose bound()
// gives the loop. An absent attribute shows up as an empty list.
OdDAIObjectIds IfcFace::bounds() const
{
  OdDAIObjectIds v;
  getAttr("bounds") >> v;
  return v;
}
bool IfcFace::setBounds(const OdDAIObjectIds& value)
{
  return putAttr("bounds", OdRxValue(value));
}

OdSmartPtr<IfcFaceBasedSurfaceModel> IfcFaceBasedSurfaceModel::createObject(OdDAI::Model* model) { return create<IfcFaceBasedSurfaceModel>(model, "ifcfacebasedsurfacemodel"); }
OdSmartPtr<IfcFaceBasedSurfaceModel> IfcFaceBasedSurfaceModel::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcFaceBasedSurfaceModel>(dynamic_cast<IfcFaceBasedSurfaceModel*>(const_cast<OdRxObject*>(object)));
}
// The ids lead to connected face sets and not to single faces, so reaching the faces takes one
// more step through cfsFaces.
OdDAIObjectIds IfcFaceBasedSurfaceModel::fbsmFaces() const
{
  OdDAIObjectIds v;
  getAttr("fbsmfaces") >> v;
  return v;
}
bool IfcFaceBasedSurfaceModel::setFbsmFaces(const OdDAIObjectIds& value)
{
  return putAttr("fbsmfaces", OdRxValue(value));
}

OdSmartPtr<IfcFaceBound> IfcFaceBound::createObject(OdDAI::Model* model) { return create<IfcFaceBound>(model, "ifcfacebound"); }
OdSmartPtr<IfcFaceBound> IfcFaceBound::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcFaceBound>(dynamic_cast<IfcFaceBound*>(const_cast<OdRxObject*>(object)));
}
// Reads a single reference. Unlike the list getters, which extract with >>, it asks the value for
// a typed pointer and so can tell when no id is held.
OdDAIObjectId IfcFaceBound::bound() const
{
  // The value is kept in a named local because v is used after this statement; calling get on the
  // temporary from getAttr could leave v pointing at a destroyed value.
  const OdRxValue value = getAttr("bound");
  const OdDAIObjectId* v = value.get<OdDAIObjectId>();
  // When the attribute does not hold an object id, v is null and a default-constructed id is
  // returned, so callers should test the id before opening it. Otherwise the id is copied out
  // before the local value is destroyed.
  return v ? *v : OdDAIObjectId();
}
bool IfcFaceBound::setBound(const OdDAIObjectId& value)
{
  return putAttr("bound", OdRxValue(value));
}
// In IFC, true means the loop is used in its own point order and false means it is used reversed.
// The points in the polygon are not reordered by this call, so code that computes a face normal
// has to take the flag into account.
bool IfcFaceBound::setOrientation(bool value)
{
  return putAttr("orientation", OdRxValue(value));
}

// In IFC this subtype marks the outer boundary of a face, while plain face bounds describe the
// others, such as holes. It adds no accessors here; loop and orientation use the IfcFaceBound
// attributes.
OdSmartPtr<IfcFaceOuterBound> IfcFaceOuterBound::createObject(OdDAI::Model* model) { return create<IfcFaceOuterBound>(model, "ifcfaceouterbound"); }
OdSmartPtr<IfcFaceOuterBound> IfcFaceOuterBound::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcFaceOuterBound>(dynamic_cast<IfcFaceOuterBound*>(const_cast<OdRxObject*>(object)));
}

OdSmartPtr<IfcManifoldSolidBrep> IfcManifoldSolidBrep::createObject(OdDAI::Model* model) { return create<IfcManifoldSolidBrep>(model, "ifcmanifoldsolidbrep"); }
OdSmartPtr<IfcManifoldSolidBrep> IfcManifoldSolidBrep::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcManifoldSolidBrep>(dynamic_cast<IfcManifoldSolidBrep*>(const_cast<OdRxObject*>(object)));
}
// Entry point for walking a solid: outer() gives the shell, cfsFaces() its faces, bounds() the
// bounds of a face, bound() the loop, polygon() the points and coordinates() the numbers. A
// default id here means there is no shell to follow.
OdDAIObjectId IfcManifoldSolidBrep::outer() const
{
  const OdRxValue value = getAttr("outer");
  const OdDAIObjectId* v = value.get<OdDAIObjectId>();
  return v ? *v : OdDAIObjectId();
}
bool IfcManifoldSolidBrep::setOuter(const OdDAIObjectId& value)
{
  return putAttr("outer", OdRxValue(value));
}

// Adds no accessors of its own. In the IFC schema it is a manifold solid whose faces are planar
// and bounded by poly loops, with its shell in the "outer" attribute.
OdSmartPtr<IfcFacetedBrep> IfcFacetedBrep::createObject(OdDAI::Model* model) { return create<IfcFacetedBrep>(model, "ifcfacetedbrep"); }
OdSmartPtr<IfcFacetedBrep> IfcFacetedBrep::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcFacetedBrep>(dynamic_cast<IfcFacetedBrep*>(const_cast<OdRxObject*>(object)));
}

OdSmartPtr<IfcGeometricRepresentationContext> IfcGeometricRepresentationContext::createObject(OdDAI::Model* model) { return create<IfcGeometricRepresentationContext>(model, "ifcgeometricrepresentationcontext"); }
OdSmartPtr<IfcGeometricRepresentationContext> IfcGeometricRepresentationContext::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcGeometricRepresentationContext>(dynamic_cast<IfcGeometricRepresentationContext*>(const_cast<OdRxObject*>(object)));
}
bool IfcGeometricRepresentationContext::setContextIdentifier(const OdString& value)
{
  return putAttr("contextidentifier", OdRxValue(value));
}
bool IfcGeometricRepresentationContext::setContextType(const OdString& value)
{
  return putAttr("contexttype", OdRxValue(value));
}
// Wrapped as an int, unlike the double taken by setPrecision. A model context normally has 3 here
// and a plan context may have 2; the value is not compared with the points used in the context.
bool IfcGeometricRepresentationContext::setCoordinateSpaceDimension(int value)
{
  return putAttr("coordinatespacedimension", OdRxValue(value));
}
bool IfcGeometricRepresentationContext::setPrecision(double value)
{
  return putAttr("precision", OdRxValue(value));
}
// Takes the id of an axis placement, which has to be created and given its location beforehand.
bool IfcGeometricRepresentationContext::setWorldCoordinateSystem(const OdDAIObjectId& value)
{
  return putAttr("worldcoordinatesystem", OdRxValue(value));
}
bool IfcGeometricRepresentationContext::setTrueNorth(const OdDAIObjectId& value)
{
  return putAttr("truenorth", OdRxValue(value));
}

OdSmartPtr<IfcGeometricRepresentationSubContext> IfcGeometricRepresentationSubContext::createObject(OdDAI::Model* model) { return create<IfcGeometricRepresentationSubContext>(model, "ifcgeometricrepresentationsubcontext"); }
OdSmartPtr<IfcGeometricRepresentationSubContext> IfcGeometricRepresentationSubContext::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcGeometricRepresentationSubContext>(dynamic_cast<IfcGeometricRepresentationSubContext*>(const_cast<OdRxObject*>(object)));
}
// The parent context must already exist, since its id is needed. IFC derives dimension, precision,
// world coordinate system and true north of a subcontext from this parent, so those are set on the
// parent.
bool IfcGeometricRepresentationSubContext::setParentContext(const OdDAIObjectId& value)
{
  return putAttr("parentcontext", OdRxValue(value));
}
bool IfcGeometricRepresentationSubContext::setTargetScale(double value)
{
  return putAttr("targetscale", OdRxValue(value));
}
bool IfcGeometricRepresentationSubContext::setTargetView(const char* item)
{
  return putAttr("targetview", OdRxValue(item));
}

OdSmartPtr<IfcLocalPlacement> IfcLocalPlacement::createObject(OdDAI::Model* model) { return create<IfcLocalPlacement>(model, "ifclocalplacement"); }
OdSmartPtr<IfcLocalPlacement> IfcLocalPlacement::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcLocalPlacement>(dynamic_cast<IfcLocalPlacement*>(const_cast<OdRxObject*>(object)));
}
// Links this placement to another one, which forms a chain; when it is left unset, IFC takes the
// placement as absolute. With unrotated axes, a placement at height 1 relative to a parent at
// height 3 ends up at height 4. Nothing here prevents a loop, so the caller must not link a
// placement to itself or to one that depends on it.
bool IfcLocalPlacement::setPlacementRelTo(const OdDAIObjectId& value)
{
  return putAttr("placementrelto", OdRxValue(value));
}
bool IfcLocalPlacement::setRelativePlacement(const OdDAIObjectId& value)
{
  return putAttr("relativeplacement", OdRxValue(value));
}

OdSmartPtr<IfcOrganization> IfcOrganization::createObject(OdDAI::Model* model) { return create<IfcOrganization>(model, "ifcorganization"); }
OdSmartPtr<IfcOrganization> IfcOrganization::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcOrganization>(dynamic_cast<IfcOrganization*>(const_cast<OdRxObject*>(object)));
}
bool IfcOrganization::setIdentification(const OdString& value)
{
  return putAttr("identification", OdRxValue(value));
}
bool IfcOrganization::setName(const OdString& value)
{
  return putAttr("name", OdRxValue(value));
}
bool IfcOrganization::setDescription(const OdString& value)
{
  return putAttr("description", OdRxValue(value));
}
// Passes the complete list of role ids in one value. No call here adds a single role, so include
// the existing ids when extending the list.
bool IfcOrganization::setRoles(const OdDAIObjectIds& value)
{
  return putAttr("roles", OdRxValue(value));
}
bool IfcOrganization::setAddresses(const OdDAIObjectIds& value)
{
  return putAttr("addresses", OdRxValue(value));
}

OdSmartPtr<IfcOwnerHistory> IfcOwnerHistory::createObject(OdDAI::Model* model) { return create<IfcOwnerHistory>(model, "ifcownerhistory"); }
OdSmartPtr<IfcOwnerHistory> IfcOwnerHistory::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcOwnerHistory>(dynamic_cast<IfcOwnerHistory*>(const_cast<OdRxObject*>(object)));
}
// In IFC the owning user is a person and organization pair, so pass the id of an
// IfcPersonAndOrganization and not that of an IfcPerson.
bool IfcOwnerHistory::setOwningUser(const OdDAIObjectId& value)
{
  return putAttr("owninguser", OdRxValue(value));
}
bool IfcOwnerHistory::setOwningApplication(const OdDAIObjectId& value)
{
  return putAttr("owningapplication", OdRxValue(value));
}
bool IfcOwnerHistory::setChangeAction(const char* item)
{
  return putAttr("changeaction", OdRxValue(item));
}
// An IFC time stamp is a count of seconds from the Unix epoch, so one day after the epoch is 24 *
// 3600 = 86400. A calendar date has to be converted before the call.
bool IfcOwnerHistory::setCreationDate(int value)
{
  return putAttr("creationdate", OdRxValue(value));
}
bool IfcOwnerHistory::setState(const char* item)
{
  return putAttr("state", OdRxValue(item));
}
// Does not update the modifying user, the modifying application or the change action. A caller
// recording an edit sets those separately.
bool IfcOwnerHistory::setLastModifiedDate(int value)
{
  return putAttr("lastmodifieddate", OdRxValue(value));
}
bool IfcOwnerHistory::setLastModifyingUser(const OdDAIObjectId& value)
{
  return putAttr("lastmodifyinguser", OdRxValue(value));
}
bool IfcOwnerHistory::setLastModifyingApplication(const OdDAIObjectId& value)
{
  return putAttr("lastmodifyingapplication", OdRxValue(value));
}

OdSmartPtr<IfcPerson> IfcPerson::createObject(OdDAI::Model* model) { return create<IfcPerson>(model, "ifcperson"); }
OdSmartPtr<IfcPerson> IfcPerson::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcPerson>(dynamic_cast<IfcPerson*>(const_cast<OdRxObject*>(object)));
}
bool IfcPerson::setIdentification(const OdString& value)
{
  return putAttr("identification", OdRxValue(value));
}
bool IfcPerson::setFamilyName(const OdString& value)
{
  return putAttr("familyname", OdRxValue(value));
}
bool IfcPerson::setGivenName(const OdString& value)
{
  return putAttr("givenname", OdRxValue(value));
}
// Middle names and titles are lists of strings, so two middle names are two array entries and not
// one joined string.
bool IfcPerson::setMiddleNames(const OdStringArray& value)
{
  return putAttr("middlenames", OdRxValue(value));
}
bool IfcPerson::setPrefixTitles(const OdStringArray& value)
{
  return putAttr("prefixtitles", OdRxValue(value));
}
bool IfcPerson::setSuffixTitles(const OdStringArray& value)
{
  return putAttr("suffixtitles", OdRxValue(value));
}
bool IfcPerson::setRoles(const OdDAIObjectIds& value)
{
  return putAttr("roles", OdRxValue(value));
}
bool IfcPerson::setAddresses(const OdDAIObjectIds& value)
{
  return putAttr("addresses", OdRxValue(value));
}

OdSmartPtr<IfcPersonAndOrganization> IfcPersonAndOrganization::createObject(OdDAI::Model* model) { return create<IfcPersonAndOrganization>(model, "ifcpersonandorganization"); }
OdSmartPtr<IfcPersonAndOrganization> IfcPersonAndOrganization::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcPersonAndOrganization>(dynamic_cast<IfcPersonAndOrganization*>(const_cast<OdRxObject*>(object)));
}
// Both halves are references: create the person and the organization first, then this pair, then
// the owner history that uses it.
bool IfcPersonAndOrganization::setThePerson(const OdDAIObjectId& value)
{
  return putAttr("theperson", OdRxValue(value));
}
bool IfcPersonAndOrganization::setTheOrganization(const OdDAIObjectId& value)
{
  return putAttr("theorganization", OdRxValue(value));
}
bool IfcPersonAndOrganization::setRoles(const OdDAIObjectIds& value)
{
  return putAttr("roles", OdRxValue(value));
}

OdSmartPtr<IfcPolyLoop> IfcPolyLoop::createObject(OdDAI::Model* model) { return create<IfcPolyLoop>(model, "ifcpolyloop"); }
OdSmartPtr<IfcPolyLoop> IfcPolyLoop::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcPolyLoop>(dynamic_cast<IfcPolyLoop*>(const_cast<OdRxObject*>(object)));
}
// Returns point ids in loop order. The order carries meaning, because together with the
// orientation of the face bound it decides which way the face looks; do not sort the list or
// remove entries from it.
OdDAIObjectIds IfcPolyLoop::polygon() const
{
  OdDAIObjectIds v;
  getAttr("polygon") >> v;
  return v;
}
// IFC closes the loop implicitly from the last point to the first, so the first id is not
// repeated: a triangle is given as three ids, not four.
bool IfcPolyLoop::setPolygon(const OdDAIObjectIds& value)
{
  return putAttr("polygon", OdRxValue(value));
}

OdSmartPtr<IfcPostalAddress> IfcPostalAddress::createObject(OdDAI::Model* model) { return create<IfcPostalAddress>(model, "ifcpostaladdress"); }
OdSmartPtr<IfcPostalAddress> IfcPostalAddress::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcPostalAddress>(dynamic_cast<IfcPostalAddress*>(const_cast<OdRxObject*>(object)));
}
// Enumeration item as text; setUserDefinedPurpose holds the free wording and is written
// separately.
bool IfcPostalAddress::setPurpose(const char* item)
{
  return putAttr("purpose", OdRxValue(item));
}
bool IfcPostalAddress::setDescription(const OdString& value)
{
  return putAttr("description", OdRxValue(value));
}
bool IfcPostalAddress::setUserDefinedPurpose(const OdString& value)
{
  return putAttr("userdefinedpurpose", OdRxValue(value));
}
bool IfcPostalAddress::setInternalLocation(const OdString& value)
{
  return putAttr("internallocation", OdRxValue(value));
}
bool IfcPostalAddress::setPostalBox(const OdString& value)
{
  return putAttr("postalbox", OdRxValue(value));
}
bool IfcPostalAddress::setTown(const OdString& value)
{
  return putAttr("town", OdRxValue(value));
}
bool IfcPostalAddress::setRegion(const OdString& value)
{
  return putAttr("region", OdRxValue(value));
}
bool IfcPostalAddress::setPostalCode(const OdString& value)
{
  return putAttr("postalcode", OdRxValue(value));
}
bool IfcPostalAddress::setCountry(const OdString& value)
{
  return putAttr("country", OdRxValue(value));
}
// One array entry per address line. Town, region, postal code and country have their own
// attributes and are not taken out of these lines.
bool IfcPostalAddress::setAddressLines(const OdStringArray& value)
{
  return putAttr("addresslines", OdRxValue(value));
}

OdSmartPtr<IfcProductDefinitionShape> IfcProductDefinitionShape::createObject(OdDAI::Model* model) { return create<IfcProductDefinitionShape>(model, "ifcproductdefinitionshape"); }
OdSmartPtr<IfcProductDefinitionShape> IfcProductDefinitionShape::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcProductDefinitionShape>(dynamic_cast<IfcProductDefinitionShape*>(const_cast<OdRxObject*>(object)));
}
// Takes the ids of shape representations, not of geometry items; the items are attached to each
// representation through setItems.
bool IfcProductDefinitionShape::setRepresentations(const OdDAIObjectIds& value)
{
  return putAttr("representations", OdRxValue(value));
}

OdSmartPtr<IfcProject> IfcProject::createObject(OdDAI::Model* model) { return create<IfcProject>(model, "ifcproject"); }
OdSmartPtr<IfcProject> IfcProject::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcProject>(dynamic_cast<IfcProject*>(const_cast<OdRxObject*>(object)));
}
bool IfcProject::setLongName(const OdString& value)
{
  return putAttr("longname", OdRxValue(value));
}
bool IfcProject::setPhase(const OdString& value)
{
  return putAttr("phase", OdRxValue(value));
}
// The contexts listed here are the ones shape representations refer to through setContextOfItems,
// so create them before both the project and the shapes.
bool IfcProject::setRepresentationContexts(const OdDAIObjectIds& value)
{
  return putAttr("representationcontexts", OdRxValue(value));
}
// A single id, that of an IfcUnitAssignment that gathers the units, and not a list of units.
bool IfcProject::setUnitsInContext(const OdDAIObjectId& value)
{
  return putAttr("unitsincontext", OdRxValue(value));
}

OdSmartPtr<IfcRelAggregates> IfcRelAggregates::createObject(OdDAI::Model* model) { return create<IfcRelAggregates>(model, "ifcrelaggregates"); }
OdSmartPtr<IfcRelAggregates> IfcRelAggregates::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcRelAggregates>(dynamic_cast<IfcRelAggregates*>(const_cast<OdRxObject*>(object)));
}
// The whole of a whole-and-parts relation, for example the building whose storeys are the related
// objects. The link is held by this separate instance, so neither the building nor the storeys are
// modified.
bool IfcRelAggregates::setRelatingObject(const OdDAIObjectId& value)
{
  return putAttr("relatingobject", OdRxValue(value));
}
bool IfcRelAggregates::setRelatedObjects(const OdDAIObjectIds& value)
{
  return putAttr("relatedobjects", OdRxValue(value));
}

OdSmartPtr<IfcRelContainedInSpatialStructure> IfcRelContainedInSpatialStructure::createObject(OdDAI::Model* model) { return create<IfcRelContainedInSpatialStructure>(model, "ifcrelcontainedinspatialstructure"); }
OdSmartPtr<IfcRelContainedInSpatialStructure> IfcRelContainedInSpatialStructure::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcRelContainedInSpatialStructure>(dynamic_cast<IfcRelContainedInSpatialStructure*>(const_cast<OdRxObject*>(object)));
}
// Names the spatial container, such as a storey, for the elements given in the related list.
// Elements are attached to a storey through this relation, while storeys are attached to a
// building through IfcRelAggregates.
bool IfcRelContainedInSpatialStructure::setRelatingStructure(const OdDAIObjectId& value)
{
  return putAttr("relatingstructure", OdRxValue(value));
}
bool IfcRelContainedInSpatialStructure::setRelatedElements(const OdDAIObjectIds& value)
{
  return putAttr("relatedelements", OdRxValue(value));
}

OdSmartPtr<IfcSIUnit> IfcSIUnit::createObject(OdDAI::Model* model) { return create<IfcSIUnit>(model, "ifcsiunit"); }
OdSmartPtr<IfcSIUnit> IfcSIUnit::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcSIUnit>(dynamic_cast<IfcSIUnit*>(const_cast<OdRxObject*>(object)));
}
bool IfcSIUnit::setUnitType(const char* item)
{
  return putAttr("unittype", OdRxValue(item));
}
// Scales the unit given by setName: the milli prefix with the metre name makes a unit of 0.001 m.
// For an unscaled unit, simply do not call this.
bool IfcSIUnit::setPrefix(const char* item)
{
  return putAttr("prefix", OdRxValue(item));
}
// Uses the same "name" key as the text setters of other classes, but the value here is an
// enumeration item passed as const char*, so an OdString name does not fit this signature.
bool IfcSIUnit::setName(const char* item)
{
  return putAttr("name", OdRxValue(item));
}

OdSmartPtr<IfcShapeRepresentation> IfcShapeRepresentation::createObject(OdDAI::Model* model) { return create<IfcShapeRepresentation>(model, "ifcshaperepresentation"); }
OdSmartPtr<IfcShapeRepresentation> IfcShapeRepresentation::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcShapeRepresentation>(dynamic_cast<IfcShapeRepresentation*>(const_cast<OdRxObject*>(object)));
}
bool IfcShapeRepresentation::setContextOfItems(const OdDAIObjectId& value)
{
  return putAttr("contextofitems", OdRxValue(value));
}
// A label that says which representation of the product this is, such as Body or Axis. The kind of
// geometry inside goes into the representation type, and neither label is checked against the
// items.
bool IfcShapeRepresentation::setRepresentationIdentifier(const OdString& value)
{
  return putAttr("representationidentifier", OdRxValue(value));
}
bool IfcShapeRepresentation::setRepresentationType(const OdString& value)
{
  return putAttr("representationtype", OdRxValue(value));
}
// The ids of the geometry itself, for example a faceted brep or a face based surface model. Create
// and fill those first, then this representation, then the IfcProductDefinitionShape that lists
// it.
bool IfcShapeRepresentation::setItems(const OdDAIObjectIds& value)
{
  return putAttr("items", OdRxValue(value));
}

OdSmartPtr<IfcSite> IfcSite::createObject(OdDAI::Model* model) { return create<IfcSite>(model, "ifcsite"); }
OdSmartPtr<IfcSite> IfcSite::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcSite>(dynamic_cast<IfcSite*>(const_cast<OdRxObject*>(object)));
}
bool IfcSite::setLandTitleNumber(const OdString& value)
{
  return putAttr("landtitlenumber", OdRxValue(value));
}
// Reference to an IfcPostalAddress instance; the site does not hold the address text itself.
bool IfcSite::setSiteAddress(const OdDAIObjectId& value)
{
  return putAttr("siteaddress", OdRxValue(value));
}

OdSmartPtr<IfcUnitAssignment> IfcUnitAssignment::createObject(OdDAI::Model* model) { return create<IfcUnitAssignment>(model, "ifcunitassignment"); }
OdSmartPtr<IfcUnitAssignment> IfcUnitAssignment::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcUnitAssignment>(dynamic_cast<IfcUnitAssignment*>(const_cast<OdRxObject*>(object)));
}
// The list replaces single calls per unit: gather the ids of the length, area, volume and other
// units first and pass them together, then give the id of this assignment to the project.
bool IfcUnitAssignment::setUnits(const OdDAIObjectIds& value)
{
  return putAttr("units", OdRxValue(value));
}

OdSmartPtr<IfcWall> IfcWall::createObject(OdDAI::Model* model) { return create<IfcWall>(model, "ifcwall"); }
OdSmartPtr<IfcWall> IfcWall::cast(const OdRxObject* object)
{
  return OdSmartPtr<IfcWall>(dynamic_cast<IfcWall*>(const_cast<OdRxObject*>(object)));
}
// Writes the predefined type alone. Placement, shape, tag and name of a wall are separate
// attributes and are not filled in by createObject or by this call.
bool IfcWall::setPredefinedType(const char* item)
{
  return putAttr("predefinedtype", OdRxValue(item));
}

} // namespace OdIfc4x3_rc4
