#ifndef KVN_IFC_EXPORT_H
#define KVN_IFC_EXPORT_H

// "exportIfc": the drawing's BIM project with its owner history, site,
// buildings and storeys, and every wall-kind entity of model space as an
// IfcWall (or the proxy it names) with its surface model, written into a new
// IFC 4.3 model built from nothing; no relation that would relate nothing.
// Every failure is an OdError that ends the export; the file is written only
// once the whole model stands.
//
//   kvn::ifc::exporting::ExportState state;
//   writeIfcHeader(file);
//   writeBimProject(file, pDb, state);
//   file->writeFile(path, true);
#include "OdDAIObjectId.h"
#include "OdDbObjectId.h"
#include "OdIfcFile.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class OdDbDatabase;
class OdDbEntity;
class kvnADbBimRoot;
class kvnADbBimSpacialStructureElement;
namespace OdIfc4x3_rc4
{
class IfcRoot;
class IfcSpatialStructureElement;
} // namespace OdIfc4x3_rc4

namespace kvn
{
namespace ifc
{
namespace exporting
{
// From the handle of a drawing object to the IFC instance written for it.
typedef std::unordered_map<OdUInt64, OdDAIObjectId> InstanceMap;

// What one export keeps while it writes.
struct ExportState
{
  // The project, its owner history, the site, the buildings and the storeys.
  InstanceMap instances;
  // The project's "Body" subcontext, named by every wall's shape representation.
  OdDAIObjectId bodyContext;
  // The walls' one placement: world coordinates, made with the first wall.
  OdDAIObjectId worldPlacement;
  // Metres per drawing unit: the walls' coordinates are scaled by it.
  double metresPerUnit = 1.0;

  // A storey and the elements of its set it holds; its containment relation
  // is made once the walls are written, when it holds one of them.
  struct StoreyContainment
  {
    OdDAIObjectId storey;
    OdDAIObjectId ownerHistory;
    std::vector<OdDbObjectId> elements;
  };
  std::vector<StoreyContainment> storeys;
  // The elements a storey's relation holds (handles): they get no relation of their own.
  std::unordered_map<OdUInt64, size_t> heldByStorey;
  // The walls written, by the handle of their entity.
  InstanceMap walls;
  // Wall-kind entities left out because they gave no surface model.
  int leftOut = 0;
  // The entities of the project's IFC representation this export does not write, by class name.
  std::map<std::string, int> leftToProject;
  // The lawns written, each a proxy of what it draws.
  int lawns = 0;
  // The imported IFC products written, each a proxy of its meshes.
  int imported = 0;
};

// Fills the header: one description item, one author and one organisation.
// 418 without a file, 24 for a missing header entity, 25 for one of another kind.
void writeIfcHeader(OdIfcFile* file);

// The spatial structure of pDb's BIM project, then its model-space products.
// 24 without an IFC 4.3 model, 418 without the BIM module, 21 for a missing
// dictionary, project, owner history, site, building, storey or element.
void writeBimProject(OdIfcFile* file, OdDbDatabase* pDb, ExportState& state);

// Every wall-kind entity of model space in database order, then the storeys'
// relations filled with the walls they hold.
void writeModelSpaceProducts(OdDbDatabase* pDb, OdIfcFile* file, ExportState& state,
                             const OdDbObjectId& ownerHistoryId, const OdDbObjectId& siteId);

// One wall-kind entity (opened for read; its BIM data is completed on it):
// the id of its IfcWall (or of its proxy, for a kvnIBimIfcProxyExport), or
// null when it gives no surface model (then it leaves nothing in the model
// and counts as left out).
OdDAIObjectId writeWall(OdDAI::Model* model, OdDbEntity* entity, ExportState& state,
                        const OdDbObjectId& ownerHistoryId, const OdDbObjectId& siteId);

// The object writers: each opens its drawing object as the class named and
// answers its new IFC instance; null, writing nothing, for a null model or id.
// bodyContext, when given, receives the project's "Body" subcontext. Any
// address (kvnDbBimAddress) becomes a postal address: a plain one with its
// purpose and descriptions only.
OdDAIObjectId writeProject(OdDAI::Model* model, const OdDbObjectId& id, OdDAIObjectId* bodyContext = nullptr);
OdDAIObjectId writeOwnerHistory(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeApplication(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeOrganization(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writePerson(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writePersonAndOrganization(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeActorRole(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeSite(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeBuilding(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writeBuildingStorey(OdDAI::Model* model, const OdDbObjectId& id);
OdDAIObjectId writePostalAddress(OdDAI::Model* model, const OdDbObjectId& id);
// The parts the rooted writers share.
void writeRootAttributes(OdDAI::Model* model, const kvnADbBimRoot& object, OdIfc4x3_rc4::IfcRoot* instance);
void writeSpatialElementAttributes(OdDAI::Model* model, const kvnADbBimSpacialStructureElement& object,
                                   OdIfc4x3_rc4::IfcSpatialStructureElement* instance);
} // namespace exporting
} // namespace ifc
} // namespace kvn

#endif
