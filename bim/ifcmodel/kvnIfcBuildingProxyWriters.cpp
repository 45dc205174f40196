/*
 * Writes drawing content into an IFC model as building element proxies, each aggregated under the
 * model's single site. The public overloads differ in the geometry they take; all pass through one
 * shared routine that checks the input, finds or makes the site's aggregation, places the proxy at
 * the world origin, has the shape written and then links the proxy to the site. The exporters for
 * lawns and imported representations walk model space and call these overloads once per object
 * with something to write. Instances enter the model before the shape is known to succeed, so
 * cleanup rests on destructors with a keep flag.
 */
#include "kvnIfcBuildingProxyWriters.h"

#include "kvnIfcUnits.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnDbLawn.h"
#include "kvnDbPolyMesh.h"

#include "OdDAIGuid.h"
#include "OdDAISchema.h"
#include "OdDAIValues.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHatch.h"
#include "OdGeExtents3d.h"
#include "OdDbObjectIterator.h"
#include "OdIfcFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <set>

namespace kvn
{
namespace ifc
{
namespace
{
// Each object of model space of kind T given to each(object), until one answers
// other than eOk; eNullObjectId when the drawing has no model space.
template <class T, class Each> OdResult eachInModelSpace(OdDbDatabase* drawing, Each each)
{
  // The cast gives null both when the id opens nothing and when the object is no block table
  // record, so one test covers both.
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(drawing->getModelSpaceId().openObject());
  if (space.isNull())
    return eNullObjectId;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    const OdSmartPtr<T> found = T::cast(object.get());
    // Objects of other kinds are passed over without ending the walk.
    if (found.isNull())
      continue;
    // The condition relies on eOk being zero: any other result is true here and goes back to the
    // caller unchanged, leaving the remaining objects unvisited.
    if (const OdResult res = each(*found))
      return res;
  }
  return eOk;
}

// An id can still be valid after its instance was erased, so both tests are needed before opening
// or linking it.
bool isLive(const OdDAIObjectId& id) { return id.isValid() && !id.isErased(); }

// Holds references, not copies, so the strings must outlive it. The overloads build it as an
// argument from their own parameters, which last for the whole call.
struct Texts
{
  const OdAnsiString& guid;
  const OdString& name;
  const OdString& description;
  const OdString& objectType;
  const OdString& tag;
};

} // namespace

// Rolls the model back unless the scope was told to keep its work. With no live instance noted,
// m_first is still 0 and the model stays untouched.
ModelWriteScope::~ModelWriteScope()
{
  if (m_keep || m_first == 0)
    return;
  // A throwaway point is appended just to learn the highest handle in use, which relies on handles
  // being given out in ascending order. It lies inside the range deleted below and so goes too.
  OdDAI::ApplicationInstancePtr probe = m_model->createEntityInstance("ifccartesianpoint");
  const OdDAIObjectId last = probe.isNull() ? OdDAIObjectId() : m_model->appendEntityInstance(probe.get());
  if (last.isNull())
    return;
  // Runs downwards, so later instances go before the earlier ones they may refer to. With the
  // first noted handle 120 and the probe at 135, handles 135 to 120 are visited, and those with no
  // live instance are skipped.
  for (std::uint64_t n = last.getHandle(); n >= m_first && n > 0; --n)
  {
    const OdDAIObjectId id = m_model->getInstance(n);
    if (isLive(id))
      m_model->deleteInstance(id);
  }
}

// The first live id alone sets the lower bound of the rollback; later calls change nothing. It
// must therefore be given the earliest instance appended, since anything below that handle
// survives the rollback.
void ModelWriteScope::noteAppended(const OdDAIObjectId& id)
{
  if (m_first == 0 && isLive(id))
    m_first = id.getHandle();
}

// Turns every failure into a null id: no instance given, the model refusing it, or an id that is
// not live. Callers can pass the result of createEntityInstance unchecked and test the id alone.
OdDAIObjectId appendInstance(OdDAI::Model* model, OdDAI::ApplicationInstance* instance)
{
  const OdDAIObjectId id = instance ? model->appendEntityInstance(instance) : OdDAIObjectId();
  return isLive(id) ? id : OdDAIObjectId();
}

// Finds the aggregation in which the site is the whole, or gives a null id when there is none. The
// site is opened without a check, so the caller must pass a live id.
OdDAIObjectId siteAggregation(const OdDAIObjectId& site)
{
  const OdDAI::ApplicationInstancePtr instance = site.openObject();
  const OdRxValue inverse = instance->getInverseAttr("isdecomposedby");
  // The inverse may hold a list of relations or a single reference. The single form is tried when
  // the list reading comes back empty, so both end up in one array.
  OdDAIObjectIds relations = referencedIds(inverse);
  if (relations.isEmpty() && !referencedId(inverse).isNull())
    relations.append(referencedId(inverse));
  for (const OdDAIObjectId& id : relations)
  {
    const OdDAI::ApplicationInstancePtr relation = isLive(id) ? id.openObject() : nullptr;
    // The inverse can name relations of other kinds, so both the entity type and the relating end
    // are confirmed before new parts are added to the relation.
    if (!relation.isNull() && relation->isKindOf("IfcRelAggregates") &&
        referencedId(relation->getAttr("relatingobject")) == site)
      return id;
  }
  return OdDAIObjectId();
}

// Builds point, axis placement and local placement from the innermost outwards, since each refers
// to the one before. Each id goes into made as soon as it is live, so that when a later step fails
// the caller can still remove the earlier ones.
OdResult worldPlacement(OdDAI::Model* model, std::vector<OdDAIObjectId>& made, OdDAIObjectId& placement)
{
  OdDAI::ApplicationInstancePtr point = model->createEntityInstance("ifccartesianpoint");
  const OdDAIObjectId pointId = appendInstance(model, point);
  // A null id also covers a point that could not be created, which makes the use of point below
  // valid.
  if (pointId.isNull())
    return eNullObjectId;
  made.push_back(pointId);
  point->putAttr("coordinates", OdRxValue(OdDoubleArray{0.0, 0.0, 0.0}));
  OdDAI::ApplicationInstancePtr axis = model->createEntityInstance("ifcaxis2placement3d");
  const OdDAIObjectId axisId = appendInstance(model, axis);
  if (axisId.isNull())
    return eNullObjectId;
  made.push_back(axisId);
  axis->putAttr("location", OdRxValue(pointId));
  OdDAI::ApplicationInstancePtr local = model->createEntityInstance("ifclocalplacement");
  placement = appendInstance(model, local);
  if (placement.isNull())
    return eNullObjectId;
  made.push_back(placement);
  // No parent placement is set, which in IFC makes this one absolute: the geometry is read in
  // world coordinates, not relative to the site.
  local->putAttr("relativeplacement", OdRxValue(axisId));
  return eOk;
}

namespace
{
// What a proxy write made, taken out again when its shape fails.
struct Made
{
  OdDAI::Model* model;
  std::vector<OdDAIObjectId> ids;
  bool keep = false;
  ~Made()
  {
    // Removal runs in reverse order of making, so the local placement goes before its axis and the
    // axis before its point. An aggregation that was already in the model is not in the list and
    // stays.
    if (!keep)
      for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        model->deleteInstance(*it);
  }
};

// The shared body of all the overloads. writeShape must fill the same variable that shape refers
// to, because it is read back after the call. The steps up to the shape can fail and be undone;
// the link to the site comes last, so the site does not list a proxy whose shape failed.
OdResult writeProxy(OdDAI::Model* model, Version version, bool empty, OdDAIObjectId& shape, const Texts& texts,
                    const std::function<OdResult()>& writeShape)
{
  if (!model)
    return eNullPtr;
  // Just the list itself is tested for emptiness; what its entries hold is left to the shape
  // writer. Other schema versions are refused here, which is why the overloads can pass kIfc4x3 on
  // as a constant.
  if (empty || version != kIfc4x3)
    return eInvalidInput;
  // Exactly one site is required: with none there is nothing to attach to, and with several the
  // choice would be ambiguous.
  const OdDAIObjectIds sites = model->getEntityExtent("ifcsite");
  if (sites.size() != 1 || !isLive(sites[0]))
    return eInvalidInput;
  const OdDAIObjectId site = sites[0];
  Made made{model, {}};

  OdDAIObjectId relationId = siteAggregation(site);
  OdDAI::ApplicationInstancePtr relation;
  if (relationId.isNull())
  {
    relation = model->createEntityInstance("ifcrelaggregates");
    if (relation.isNull())
      return eNullObjectId;
    // Set before the relation is appended, so a refusal here leaves nothing behind in the model.
    if (!relation->putAttr("relatingobject", OdRxValue(site)))
      return eInvalidInput;
    relationId = appendInstance(model, relation);
    if (relationId.isNull())
      return eNullObjectId;
    made.ids.push_back(relationId);
    OdIfc::Utils::assignGlobalId(relation);
  }
  else
    relation = relationId.openObject();

  OdDAI::ApplicationInstancePtr proxy = model->createEntityInstance("ifcbuildingelementproxy");
  if (proxy.isNull())
    return eNullObjectId;
  proxy->putAttr("globalid", OdRxValue(texts.guid));
  proxy->putAttr("name", OdRxValue(texts.name));
  proxy->putAttr("description", OdRxValue(texts.description));
  // Object type and predefined type go together, as IFC expects an object type with USERDEFINED.
  // "Lawn" gives USERDEFINED with that text; an empty text leaves the attribute unset and gives
  // NOTDEFINED.
  if (!texts.objectType.isEmpty())
    proxy->putAttr("objecttype", OdRxValue(texts.objectType));
  proxy->putAttr("tag", OdRxValue(texts.tag));
  proxy->putAttr("predefinedtype",
                 OdRxValue(OdString(texts.objectType.isEmpty() ? OD_T("NOTDEFINED") : OD_T("USERDEFINED"))));
  const OdDAIObjectId proxyId = appendInstance(model, proxy);
  if (proxyId.isNull())
    return eNullObjectId;
  made.ids.push_back(proxyId);
  OdDAIObjectId placement;
  if (const OdResult res = worldPlacement(model, made.ids, placement))
    return res;
  proxy->putAttr("objectplacement", OdRxValue(placement));

  // Any error of the shape writer is reported as eCreateFailed, and leaving here with keep still
  // false removes the proxy, its placement and a newly made relation.
  if (writeShape() != eOk)
    return eCreateFailed;
  made.keep = true;
  proxy->putAttr("representation", OdRxValue(shape));
  OdDAIObjectIds related;
  // A relation made above has no parts yet, so the attribute is tested before it is read. The list
  // is written back whole: a site with two parts ends up with those two followed by the proxy.
  if (relation->testAttr("relatedobjects"))
    related = referencedIds(relation->getAttr("relatedobjects"));
  related.append(proxyId);
  return relation->putAttr("relatedobjects", OdRxValue(related)) ? eOk : eInvalidInput;
}
} // namespace

// On success shape holds the product definition shape given to the proxy. This overload and its
// siblings differ just in the geometry type and the shape writer they call; the lambda captures
// shape by reference so that the shared routine sees the result.
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdSmartPtr<kvnDbFbxSceneWrapper>, Transforms>>& scenes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag)
{
  return writeProxy(model, version, scenes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShape(model, kIfc4x3, scenes, shape, context); });
}

OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag)
{
  return writeProxy(model, version, meshes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShape(model, kIfc4x3, meshes, shape, context); });
}

// Here each matrix comes with a whole group of meshes, where the overload above pairs each mesh
// with its own transforms.
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdGeMatrix3d, std::vector<OdSmartPtr<kvnDbPolyMesh>>>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag)
{
  return writeProxy(model, version, meshes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShape(model, kIfc4x3, meshes, shape, context); });
}

OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version, const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag)
{
  return writeProxy(model, version, meshes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShape(model, kIfc4x3, meshes, shape, context); });
}

OdResult getIfcBuildingProxyByTriangulation(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag)
{
  return writeProxy(model, version, meshes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShapeByTriangulation(model, kIfc4x3, meshes, shape, context); });
}

// Takes any drawing entities, not just meshes. The drawing is handed on to the shape writer alone;
// the proxy itself does not depend on it.
OdResult getIfcBuildingProxyOfEntities(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<OdDbEntity>, Transforms>>& drawables,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag, OdDbDatabase* drawing)
{
  return writeProxy(model, version, drawables.empty(), shape, {guid, name, description, objectType, tag}, [&]() {
    return getIfcProductDefinitionShapeOfEntities(model, kIfc4x3, drawables, shape, context, drawing);
  });
}

OdResult getIfcBuildingProxyWithHoleSupport(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag)
{
  return writeProxy(model, version, meshes.empty(), shape, {guid, name, description, objectType, tag},
                    [&]() { return getIfcProductDefinitionShapeWithHoleSupport(model, kIfc4x3, meshes, shape, context); });
}

// An area without usable hatches is passed over and the walk goes on, while a failed write stops
// it. written then holds the number of proxies finished before the failure.
OdResult appendLawnProxies(OdDAI::Model* model, Version version, OdDbDatabase* drawing, const OdDAIObjectId& context,
                           int& written)
{
  written = 0;
  // Without a drawing or a class description there can be no lawn to find, which counts as success
  // with nothing written.
  if (!drawing || !kvnDbLawn::desc())
    return eOk;
  return eachInModelSpace<kvnDbLawn>(drawing, [&](const kvnDbLawn& area) {
    // A new id is generated on each run, so exporting the same drawing twice gives its lawns
    // different ids.
    const OdAnsiString guid = OdDAI::CompressedGUID::generate().text();
    const OdString name = area.getName().isEmpty() ? OdString(OD_T("Lawn")) : area.getName();
    // Its area: the hatches of its result that lie on its outline (the roll
    // plan beside it is no part of the ground).
    OdGeExtents3d outline;
    for (OdUInt64 k = 0; k < area.sourceEntitySize(); ++k)
    {
      OdGeExtents3d part;
      const OdSmartPtr<OdDbEntity> source = area.sourceEntityAt(k);
      // Sources that are null or have no extents are left out. If none contributes, the outline
      // stays invalid, no hatch passes the test below and the area is skipped.
      if (!source.isNull() && source->getGeomExtents(part) == eOk)
        outline.addExt(part);
    }
    // The margin grows with the size of the area, and the added 1 keeps it above zero for a tiny
    // one. A diagonal of 99 gives 1e-6 * 100 = 0.0001 drawing units.
    const double tolerance = outline.isValidExtents() ? 1e-6 * (1.0 + outline.diagonal().length()) : 0.0;
    // Compares bounding boxes in x and y, not the curves themselves. Height is ignored, so a hatch
    // at another elevation than the outline still counts.
    const auto onOutline = [&](const OdDbHatch& hatch) {
      OdGeExtents3d box;
      return outline.isValidExtents() && hatch.getGeomExtents(box) == eOk &&
             box.minPoint().x >= outline.minPoint().x - tolerance && box.minPoint().y >= outline.minPoint().y - tolerance &&
             box.maxPoint().x <= outline.maxPoint().x + tolerance && box.maxPoint().y <= outline.maxPoint().y + tolerance;
    };
    std::vector<std::pair<OdSmartPtr<OdDbEntity>, Transforms>> drawn;
    for (const OdSmartPtr<OdDbHatch>& hatch : area.resultHatches())
      if (!hatch.isNull() && onOutline(*hatch))
        drawn.emplace_back(OdSmartPtr<OdDbEntity>(hatch.get()), Transforms{OdGeMatrix3d::kIdentity});
    if (drawn.empty())
      return eOk;
    OdDAIObjectId shape;
    if (const OdResult res = getIfcBuildingProxyOfEntities(model, version, drawn, shape, context, guid, name,
                                                                OdString(), OD_T("Lawn"), OdString(), drawing))
      return res;
    ++written;
    return eOk;
  });
}

namespace
{
// 22 characters of the IFC base-64 alphabet, the first of 0-3.
bool isWellFormedGlobalId(const OdString& text)
{
  // The first character is limited because 22 characters of 6 bits make 132 bits, while the id has
  // 128: 21 * 6 = 126 leaves 2 bits for the first, hence 0 to 3. The length test comes first so
  // that text[0] is read on a text of full length.
  if (text.getLength() != 22 || text[0] < L'0' || text[0] > L'3')
    return false;
  for (int i = 0; i < 22; ++i)
  {
    const OdChar c = text[i];
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L'$'))
      return false;
  }
  return true;
}

// Writes the meshes held directly by this object as one proxy, then does the same for each nested
// object. The nesting is not carried into the model: every proxy written becomes a direct part of
// the site. Entities that are neither meshes nor nested objects are left out.
OdResult appendImportedProxy(OdDAI::Model* model, Version version, const kvnDbIfcReprProxy& proxy,
                             const OdDAIObjectId& context, int depth, std::set<OdString>& guids, int& written)
{
  std::vector<OdSmartPtr<kvnDbPolyMesh>> meshes;
  std::vector<kvnDbIfcReprProxyPtr> held;
  for (const OdSmartPtr<OdDbEntity>& entity : proxy.getDbEntities())
  {
    if (kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(entity.get()))
      meshes.push_back(mesh);
    else if (kvnDbIfcReprProxyPtr inner = kvnDbIfcReprProxy::cast(entity.get()))
      held.push_back(inner);
  }
  if (!meshes.empty())
  {
    OdString guid = proxy.getIfcGlobalId();
    // The id from the drawing is kept for its first use and replaced for any repeat, since global
    // ids must be unique. The format test comes first, so a malformed text does not enter the set.
    if (!isWellFormedGlobalId(guid) || !guids.insert(guid).second)
      guid = OdString(OdDAI::CompressedGUID::generate().text());
    OdDAIObjectId shape;
    // The instance's class name is passed as the object type, so a proxy that has one is written
    // as USERDEFINED and one without as NOTDEFINED.
    if (const OdResult res = getIfcBuildingProxy(model, version, meshes, shape, context, OdAnsiString(guid),
                                                 proxy.getIfcName(), proxy.getIfcDescription(),
                                                 proxy.getIfcClassInstance(), OdString()))
      return res;
    ++written;
  }
  // Bounds the recursion, also for objects that contain themselves. Top-level objects have depth
  // 1, so objects at the limit still write their own meshes but do not descend further.
  if (depth >= kvnDbIfcReprProxy::kMaxNesting)
    return eOk;
  for (const kvnDbIfcReprProxyPtr& inner : held)
    if (const OdResult res = appendImportedProxy(model, version, *inner, context, depth + 1, guids, written))
      return res;
  return eOk;
}
} // namespace

OdResult appendImportedProxies(OdDAI::Model* model, Version version, OdDbDatabase* drawing,
                               const OdDAIObjectId& context, int& written)
{
  written = 0;
  if (!drawing || !kvnDbIfcReprProxy::desc())
    return eOk;
  // One set serves the whole walk, so an id repeated in another top-level object or at another
  // depth is noticed too.
  std::set<OdString> guids;
  return eachInModelSpace<kvnDbIfcReprProxy>(drawing, [&](const kvnDbIfcReprProxy& proxy) {
    return appendImportedProxy(model, version, proxy, context, 1, guids, written);
  });
}
} // namespace ifc
} // namespace kvn
