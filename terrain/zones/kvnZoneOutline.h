#ifndef KVN_ZONE_OUTLINE_H
#define KVN_ZONE_OUTLINE_H

// What the terrain zones share: the outline test, the reading frame of their
// records and the material slots of a zone's mesh.
#include "OdDbObjectId.h"
#include "OdGi.h"
#include "OdResult.h"
#include "OdSmartPtr.h"
#include "OdString.h"
#include "kvnOCMaterialManager.h"

#include "OdDbFiler.h"
#include "TFilerBounds.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteScaffold.h"
#include "kvnTerrainParents.h"

#include <functional>
#include <memory>

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbSpline;
class OdGeCurve3d;
class kvnDbPolyMesh;
class kvnMaterialUICollector;
class kvnDbXSpline;
class kvnOCMaterialManager;

// The first failing test's message, in this order: fewer than 9 control
// points, open, crossing itself; true and the message empty otherwise.
bool kvnValidateZoneOutline(const kvnDbXSpline* outline, OdString& message);

// What a zone explodes into: first its outline as a plain spline, then each
// curve of its own the platform makes a curve entity of.
void kvnExplodeZoneOutline(const OdDbSpline* zone, OdRxObjectPtrArray& entitySet);
void kvnExplodeZoneCurve(const OdGeCurve3d& curve, OdRxObjectPtrArray& entitySet);

// A zone's one material slot, of the name and label, under the settings
// section: grass unless the settings hold another.
std::shared_ptr<kvnOCMaterialManager> kvnOneSlotZoneMaterials(OdDbDatabase* db, const QString& section,
  const QString& slot, const QString& label);

// The slot's texture placement (each scale negated when mirrored) and
// material on the whole mesh.
void kvnApplyMaterialSlot(const kvnOCMaterialManager& manager, int slot, kvnDbPolyMesh* mesh);

// The read of a zone's record: the spline's fields and then the version word
// (in the older layout the version word first), a version outside 1 to
// newest refused, then read into scratch (an OdError thrown there refuses
// too), and take only after a whole record was read.
OdResult kvnReadZoneRecord(OdDbDwgFiler* filer, bool legacy, OdInt32 newest,
  const std::function<OdResult()>& readSpline, const std::function<OdResult(OdInt32 version)>& read,
  const std::function<void()>& take);

// The reader of a zone that reads its record by its private readRecord and
// takeRecord (the zone names this a friend).
struct kvnZoneRecordAccess
{
  // The zone's whole record in the layout legacy names: the spline's fields,
  // then the zone's own read into a scratch Record by readRecord (versions
  // up to the zone's kRecordVersion) and made the zone's by takeRecord.
  template <class Zone>
  static OdResult readFields(Zone& zone, OdDbDwgFiler* filer, bool legacy)
  {
    typename Zone::Record record;
    return kvnReadZoneRecord(filer, legacy, Zone::kRecordVersion,
      [&] { return static_cast<kvnTerrainXSplineParent&>(zone).kvnTerrainXSplineParent::dwgInFields(filer); },
      [&](OdInt32 version) { return zone.readRecord(filer, version, legacy, record); },
      [&] { zone.takeRecord(record); });
  }
};

// What a zone's record ends with, as read: the material list, the unit
// transform and the IFC record, each with whether the record had it.
template <class Ifc>
struct kvnZoneRecordTail
{
  bool hasMaterials = false;
  std::shared_ptr<kvnOCMaterialManager> materials;
  bool hasUnits = false;
  kvnFieldEntityUnitTransform units;
  bool hasIfc = false;
  Ifc ifc;
};

// The tail kvnReadZoneRecordTail reads: the material list after its flag,
// the unit transform and the IFC record.
template <class Units, class Ifc>
void kvnWriteZoneRecordTail(OdDbDwgFiler* filer, const std::shared_ptr<kvnOCMaterialManager>& materials,
  const Units& units, const Ifc& ifc)
{
  kvnDwgOutMaterialManager(filer, materials);
  units.dwgOutFields(filer);
  ifc.dwgOutFields(filer);
}

// A count read from a zone's record into n: false unless what is left of the
// record holds n entries of at least bytesEach bytes.
inline bool kvnReadZoneCount(OdDbDwgFiler* filer, OdUInt64 bytesEach, OdInt32& n)
{
  n = filer->rdInt32();
  return filerHoldsCount(filer, n, bytesEach);
}

// A counted list of a zone's record into items, each entry read by readOne:
// false on a count kvnReadZoneCount refuses or an entry readOne refuses.
template <class Items, class ReadOne>
bool kvnReadZoneItems(OdDbDwgFiler* filer, OdUInt64 bytesEach, Items& items, ReadOne readOne)
{
  OdInt32 n = 0;
  if (!kvnReadZoneCount(filer, bytesEach, n))
    return false;
  items.resize(typename Items::size_type(n));
  for (auto& item : items)
    if (!readOne(item))
      return false;
  return true;
}

// A zone's mesh after its presence flag.
void kvnWriteZoneMesh(OdDbDwgFiler* filer, const OdSmartPtr<kvnDbPolyMesh>& mesh);
// What kvnWriteZoneMesh filed: a new mesh into mesh when the flag is on (mesh
// untouched otherwise); false when the mesh's fields do not read.
bool kvnReadZoneMesh(OdDbDwgFiler* filer, OdSmartPtr<kvnDbPolyMesh>& mesh);

// The material list after its flag, then the unit transform from version 2,
// into r: the part of the record every zone ends its own fields with.
template <class Record>
OdResult kvnReadZoneMaterialsAndUnits(OdDbDwgFiler* filer, OdInt32 version, Record& r)
{
  r.hasMaterials = filer->rdBool();
  if (r.hasMaterials)
  {
    r.materials = std::make_shared<kvnOCMaterialManager>();
    if (!r.materials->dwgInFields(filer))
      return eInvalidInput;
  }
  if (version > 1)
  {
    r.hasUnits = true;
    if (!r.units.dwgInFields(filer))
      return eInvalidInput;
  }
  return eOk;
}

// The tail of a grid or radial zone's record into r: materials and units,
// then the IFC record from version 3 (current layout only).
template <class Record>
OdResult kvnReadZoneRecordTail(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r)
{
  const OdResult res = kvnReadZoneMaterialsAndUnits(filer, version, r);
  if (res != eOk)
    return res;
  if (!legacy && version > 2)
  {
    r.hasIfc = true;
    r.ifc.dwgInFields(filer);
  }
  return eOk;
}

// A read material list becomes the zone's (bound to its collector), or the
// zone drops its own when the record had none.
void kvnTakeZoneMaterials(bool present, const std::shared_ptr<kvnOCMaterialManager>& read,
  std::shared_ptr<kvnOCMaterialManager>& own, kvnMaterialUICollector& collector, const OdDbObjectId& ownerId);

// The part every zone's record ends with made the zone's: the materials as
// kvnTakeZoneMaterials takes them, the unit transform and the IFC record
// when the record had them.
template <class Record, class Units, class Ifc>
void kvnTakeZoneRecordTail(const Record& r, std::shared_ptr<kvnOCMaterialManager>& own,
  kvnMaterialUICollector& collector, const OdDbObjectId& ownerId, Units& units, Ifc& ifc)
{
  kvnTakeZoneMaterials(r.hasMaterials, r.materials, own, collector, ownerId);
  if (r.hasUnits)
    units = r.units;
  if (r.hasIfc)
    ifc = r.ifc;
}

// The marker materials of a zone whose one mesh carries them.
bool kvnMeshSupportsMarker(const kvnDbPolyMesh* mesh, OdGsMarker marker);
OdDbObjectId kvnMeshMarkerMaterial(const kvnDbPolyMesh* mesh, OdGsMarker marker);
// Slot 0 and the whole mesh take the material; a zone without slots gets them
// from create first. Nothing without a mesh.
OdResult kvnSetMeshMarkerMaterial(kvnDbPolyMesh* mesh, const OdDbObjectId& material,
  std::shared_ptr<kvnOCMaterialManager>& manager, kvnMaterialUICollector& collector, const OdDbObjectId& ownerId,
  const std::function<std::shared_ptr<kvnOCMaterialManager>()>& create);

#endif
