#ifndef KVN_IFC_BUILDING_PROXY_WRITERS_H
#define KVN_IFC_BUILDING_PROXY_WRITERS_H

// Site entities as IFC 4.3 building element proxies: an IfcBuildingElementProxy
// with the entity's identity texts, placed at the world origin, its body
// written by the shape writer of its geometry (kvnIfcGeometryWriters.h) and
// aggregated under the model's one site (the site's first IfcRelAggregates,
// or a new one).
//
// Results: eOk; eNullPtr (418) for a null model; eInvalidInput (5) for an
// empty list, a version other than IFC 4.3, a model without exactly one site,
// or a relation that refuses the site or the proxy; eNullObjectId (21) when
// an append gives no id; eCreateFailed (226) when the shape writer fails.
// A failed shape write takes the proxy, its placement and a relation made by
// the call out of the model again (also when the writer throws).
#include "kvnIfcGeometryWriters.h"
#include "kvnIfcValues.h"

#include "OdString.h"

class OdDbDatabase;

#include <cstdint>
#include <vector>

namespace kvn
{
namespace ifc
{
// Steps the element writers share.
// Undoes a write that fails part way: every instance appended to the model
// after the first one noted goes again (instance numbers run on, so a probe
// appended at the end closes the range), unless the write is kept.
class ModelWriteScope
{
public:
  explicit ModelWriteScope(OdDAI::Model* model) : m_model(model) {}
  ~ModelWriteScope();
  ModelWriteScope(const ModelWriteScope&) = delete;
  ModelWriteScope& operator=(const ModelWriteScope&) = delete;
  // The first call names where the range starts.
  void noteAppended(const OdDAIObjectId& id);
  void keep() { m_keep = true; }

private:
  OdDAI::Model* m_model;
  std::uint64_t m_first = 0;
  bool m_keep = false;
};
// The id of the appended instance; null for a null instance and for an id
// that comes back null or erased.
OdDAIObjectId appendInstance(OdDAI::Model* model, OdDAI::ApplicationInstance* instance);
// The site's first aggregation relation (the site its relating object), read
// from its inverse attribute whether that gives one id or a set; null without one.
OdDAIObjectId siteAggregation(const OdDAIObjectId& site);
// A placement at the world origin (point, axis, local placement, each listed in made).
OdResult worldPlacement(OdDAI::Model* model, std::vector<OdDAIObjectId>& made, OdDAIObjectId& placement);

// Each writer takes the proxy's GlobalId and its name, description, object
// type (the predefined type is "USERDEFINED" with one, "NOTDEFINED" without)
// and tag; `shape` gets what the shape writer gives.
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdSmartPtr<kvnDbFbxSceneWrapper>, Transforms>>& scenes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag);
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag);
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version,
                             const std::vector<std::pair<OdGeMatrix3d, std::vector<OdSmartPtr<kvnDbPolyMesh>>>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag);
OdResult getIfcBuildingProxy(OdDAI::Model* model, Version version, const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes,
                             OdDAIObjectId& shape, const OdDAIObjectId& context, const OdAnsiString& guid,
                             const OdString& name, const OdString& description, const OdString& objectType,
                             const OdString& tag);
OdResult getIfcBuildingProxyByTriangulation(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag);
// Entities as they draw, in the drawing given (null: the first one's).
OdResult getIfcBuildingProxyOfEntities(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<OdDbEntity>, Transforms>>& drawables,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag, OdDbDatabase* drawing = nullptr);
OdResult getIfcBuildingProxyWithHoleSupport(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag);

// The lawns of the drawing's model space (no IFC project holds them), each a
// proxy of the triangles its area draws (not its labels, roll lines or tables), named by the lawn (object type "Lawn", a
// new GlobalId each write); written: how many. The first failure ends the
// walk with its result.
OdResult appendLawnProxies(OdDAI::Model* model, Version version, OdDbDatabase* drawing, const OdDAIObjectId& context,
                           int& written);
// The products an IFC import brought into model space (no IFC project holds
// them either), each a proxy of its meshes with the product's name and
// description, its IFC class as object type and its GlobalId when well formed
// and not yet written by this call (else a new one); products held inside one
// are written too, at most kvnDbIfcReprProxy::kMaxNesting deep. Written: how
// many. The first failure ends the walk with its result.
OdResult appendImportedProxies(OdDAI::Model* model, Version version, OdDbDatabase* drawing,
                               const OdDAIObjectId& context, int& written);
} // namespace ifc
} // namespace kvn

#endif
