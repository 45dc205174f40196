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

#include "OdString.h"

namespace kvn
{
namespace ifc
{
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
OdResult getIfcBuildingProxyWithHoleSupport(OdDAI::Model* model, Version version,
                                            const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                            OdDAIObjectId& shape, const OdDAIObjectId& context,
                                            const OdAnsiString& guid, const OdString& name,
                                            const OdString& description, const OdString& objectType,
                                            const OdString& tag);
} // namespace ifc
} // namespace kvn

#endif
