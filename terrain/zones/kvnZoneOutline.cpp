/*
 * Checks, explodes, files and textures the terrain zones' outlines and meshes on behalf of the
 * zone classes. kvnReadZoneRecord drives a read through callbacks, so that the values after the
 * spline's fields reach the zone in take, once all of them were read. The material functions keep
 * a zone's manager, its collector and its mesh in step.
 */
#include "kvnZoneOutline.h"

#include "kvnDbXSpline.h"
#include "kvnDbPolyMesh.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

#include "OdDbCurve.h"
#include "OdDbFiler.h"
#include "OdDbSpline.h"
#include "OdError.h"
#include "kvnNurbsData.h"

bool kvnValidateZoneOutline(const kvnDbXSpline* outline, OdString& message)
{
  message.empty();
  // Nine points pass and eight do not. The simple tests come first, so the intersection passes run
  // only on a closed outline with enough points.
  if (outline->numControlPoints() < 9)
  {
    message = OD_T("Not Enough Control Points!");
    return false;
  }
  if (!outline->isClosed())
  {
    message = OD_T("Not Closed!");
    return false;
  }
  // The wide tolerance alone misses plain crossings of straight spans; the
  // fine one finds them.
  if (kvnOCTools::ocIsCurveAutoIntersecting(outline, 1.0) || kvnOCTools::ocIsCurveAutoIntersecting(outline, 0.01))
  {
    message = OD_T("Auto Intersecting!");
    return false;
  }
  return true;
}

void kvnExplodeZoneOutline(const OdDbSpline* zone, OdRxObjectPtrArray& entitySet)
{
  const kvnNurbsData d(zone);
  OdDbSplinePtr outline = OdDbSpline::createObject();
  d.writeTo(outline);
  entitySet.append(outline);
}

void kvnExplodeZoneCurve(const OdGeCurve3d& curve, OdRxObjectPtrArray& entitySet)
{
  OdDbCurvePtr out;
  if (OdDbCurve::createFromOdGeCurve(curve, out) == eOk && !out.isNull())
    entitySet.append(out);
}

std::shared_ptr<kvnOCMaterialManager> kvnOneSlotZoneMaterials(OdDbDatabase* db, const QString& section,
  const QString& slot, const QString& label)
{
  return kvnOCMaterialManager::createMaterialManager(db, section,
    {{slot, label, QStringLiteral("Grass6"), QStringLiteral("Generic/Vegetation")}});
}

void kvnApplyMaterialSlot(const kvnOCMaterialManager& manager, int slot, kvnDbPolyMesh* mesh)
{
  kvnMaterialData data;
  manager.getMaterialData(slot, data);
  // The reset comes first so that applying a slot again gives the same placement, not one on top
  // of the other.
  mesh->resetUvTransformation();
  mesh->transformUvBy(OdGeVector2d(data.shiftX, data.shiftY), data.rotation,
    OdGeVector2d(data.mirrorX ? -data.scaleX : data.scaleX, data.mirrorY ? -data.scaleY : data.scaleY));
  mesh->setMaterial(data.materialId, true);
}

OdResult kvnReadZoneRecord(OdDbDwgFiler* filer, bool legacy, OdInt32 newest,
  const std::function<OdResult()>& readSpline, const std::function<OdResult(OdInt32 version)>& read,
  const std::function<void()>& take)
{
  OdInt32 version = 0;
  auto readVersion = [&] {
    version = filer->rdInt32();
    return version >= 1 && version <= newest;
  };
  // The version word sits on one side or the other of the spline's fields, so at most one of the
  // two readVersion calls runs for a record. With newest at 3, the words 0 and 4 are both refused.
  if (legacy && !readVersion())
    return eInvalidFileVersion;
  const OdResult base = readSpline();
  if (base != eOk)
    return base;
  if (!legacy && !readVersion())
    return eInvalidFileVersion;
  OdResult res = eOk;
  try
  {
    res = read(version);
  }
  catch (const OdError& e)
  {
    // A thrown error that carries eOk still has to count as a failure, or take would run on a
    // half-read record.
    res = e.code() == eOk ? eInvalidInput : e.code();
  }
  if (res != eOk)
    return res;
  if (take)
    take();
  return eOk;
}

void kvnTakeZoneMaterials(bool present, const std::shared_ptr<kvnOCMaterialManager>& read,
  std::shared_ptr<kvnOCMaterialManager>& own, kvnMaterialUICollector& collector, const OdDbObjectId& ownerId)
{
  if (!present || !read)
  {
    own.reset();
    return;
  }
  if (!own)
    own = std::make_shared<kvnOCMaterialManager>();
  // A manager the zone already has is refilled, not replaced, so whoever shares the pointer sees
  // the new list.
  own->Clear();
  own->Assign(read.get());
  collector.setMaterialManager(own, ownerId);
}

bool kvnMeshSupportsMarker(const kvnDbPolyMesh* mesh, OdGsMarker marker)
{
  return mesh && mesh->getGsMarkerMaterial(marker).isValid();
}

OdDbObjectId kvnMeshMarkerMaterial(const kvnDbPolyMesh* mesh, OdGsMarker marker)
{
  return mesh ? mesh->getGsMarkerMaterial(marker) : OdDbObjectId();
}

OdResult kvnSetMeshMarkerMaterial(kvnDbPolyMesh* mesh, const OdDbObjectId& material,
  std::shared_ptr<kvnOCMaterialManager>& manager, kvnMaterialUICollector& collector, const OdDbObjectId& ownerId,
  const std::function<std::shared_ptr<kvnOCMaterialManager>()>& create)
{
  if (!mesh)
    return eOk;
  // A zone that stored a mesh without slots gets its slots first.
  if (!manager)
  {
    manager = create();
    collector.setMaterialManager(manager, ownerId);
  }
  manager->setMaterialName(0, material);
  mesh->setMaterial(material, true);
  return eOk;
}

void kvnWriteZoneMesh(OdDbDwgFiler* filer, const OdSmartPtr<kvnDbPolyMesh>& mesh)
{
  filer->wrBool(!mesh.isNull());
  if (!mesh.isNull())
    mesh->dwgOutFields(filer);
}

bool kvnReadZoneMesh(OdDbDwgFiler* filer, OdSmartPtr<kvnDbPolyMesh>& mesh)
{
  if (!filer->rdBool())
    return true;
  // The new mesh is in place before its fields are read, so after a false the caller holds a
  // partly read one and must not use it.
  mesh = kvnDbPolyMesh::createObject();
  return mesh->dwgInFields(filer) == eOk;
}
