// The filed records of the offset, combined, radial and grid terrain zones, as a drawing
// file holds them: rings with their displacements, ring curves, ring mesh,
// materials, units and IFC record, then the combined zone's central shape,
// bill of materials and flags. The first byte says whether the drawing
// carries the format stamp (without it the reader of the older layout runs);
// its bit 0x40 picks the combined zone, 0x20 the radial zone (spokes,
// computed mesh), 0x10 the grid zone (rows of runs, column cuts and lines)
// instead. A refused record must
// leave the zone's own fields as they were; one that reads must write and
// read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbXZone.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbPolyMesh, kvnDbOffsetTerrainZone, kvnDbXZone, kvnDbRadialTerrainZone, kvnDbGridTerrainZone>;

// A grid zone's body: refused records leave its defaults.
int gridZone(OdDbDatabase* pDb, bool stamped, const uint8_t* data, size_t size)
{
  kvnDbGridTerrainZonePtr zone = kvnDbGridTerrainZone::createObject();
  if (kvnFuzzReadRecord(zone, pDb, data, size) != eOk)
  {
    OdUInt8 source = 0;
    int rows = 0, columns = 0;
    double angle = 0.0, elevation = 0.0;
    zone->getParams(source, rows, columns, angle, elevation);
    if (rows != 8 || columns != 8 || !zone->gridRows().empty() || !zone->columnLines().empty() ||
        zone->materialManager() != nullptr)
      kvnFuzzFail("a refused grid zone record left a half-read zone");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? OdDbDatabasePtr(pDb) : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(zone, kvnDbGridTerrainZone::createObject(), pStamped, "grid zone");
  return 0;
}

// A radial zone's body: refused records leave its defaults.
int radialZone(OdDbDatabase* pDb, bool stamped, const uint8_t* data, size_t size)
{
  kvnDbRadialTerrainZonePtr zone = kvnDbRadialTerrainZone::createObject();
  if (kvnFuzzReadRecord(zone, pDb, data, size) != eOk)
  {
    if (zone->numSegments() != 5 || !zone->spokes().isEmpty() || !zone->getComputedMesh().isNull() ||
        zone->materialManager() != nullptr || zone->zOffset() != 5.0)
      kvnFuzzFail("a refused radial zone record left a half-read zone");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? OdDbDatabasePtr(pDb) : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(zone, kvnDbRadialTerrainZone::createObject(), pStamped, "radial zone");
  return 0;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzZoneSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  const OdGePoint3dArray points =
      kvnFuzzPoints({OdGePoint3d(0, 0, 0), OdGePoint3d(12, 0, 0), OdGePoint3d(12, 9, 0), OdGePoint3d(0, 9, 0)});
  kvnDbOffsetTerrainZonePtr zone = kvnFuzzClosedEntityIn<kvnDbOffsetTerrainZone>(pDb, points);
  kvnDbOffsetTerrainZone::Offsets rings;
  rings.resize(2);
  rings[0].offsetDistance = 1.5;
  rings[0].offsetLevel = 0.5;
  rings[1].offsetDistance = 1.0;
  rings[1].offsetLevel = -0.25;
  zone->setParams(0, OdArray<double>(), rings, false);
  zone->zoneOffsetData()[1].displacements[1] = OdGePoint2d(0.5, 0.25);
  // Unbuilt (no curves, no mesh): a built one makes the seed large.
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(zone, pDb);
  // Version 2 in the older layout: the version word, the spline, then the
  // zone's fields up to the unit transform.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(2);
  zone->kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrUInt8(0);
  filer->wrInt32(OdInt32(zone->zoneOffsetData().size()));
  for (const auto& ring : zone->zoneOffsetData())
  {
    filer->wrDouble(ring.offsetDistance);
    filer->wrDouble(ring.offsetLevel);
    filer->wrInt32(OdInt32(ring.displacements.size()));
    for (const OdGePoint2d& d : ring.displacements)
      filer->wrPoint2d(d);
  }
  filer->wrInt32(0);
  filer->wrBool(true);
  filer->wrBool(true);
  filer->wrBool(false);
  kvnFieldEntityUnitTransform units;
  units.Reset(pDb);
  units.dwgOutFields(filer);
  const std::vector<OdUInt8> old = filer->takeData();
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("zone"), record, old);
  // The combined zone on the same outline.
  kvnDbXZonePtr combined = kvnFuzzClosedEntityIn<kvnDbXZone>(pDb, points);
  combined->setParams(0, OdArray<double>(), rings, false);
  QByteArray xzone = kvnFuzzStampedSeed(true, kvnFuzzRecordOf(combined, pDb));
  xzone[0] = char(xzone[0] | 0x40);
  out.emplace_back(QStringLiteral("xzone.bin"), xzone);
  // A radial zone, never built: its spokes are written at the origin.
  kvnDbRadialTerrainZonePtr radial = kvnDbRadialTerrainZone::createObject();
  radial->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
  radial->toggleOpenClosed();
  radial->setDatabaseDefaults(pDb);
  radial->setParams(0, OdArray<double>(), 4, 2, 20.0, 1.5, false);
  QByteArray radialSeed = kvnFuzzStampedSeed(true, kvnFuzzRecordOf(radial, pDb));
  radialSeed[0] = char(radialSeed[0] | 0x20);
  out.emplace_back(QStringLiteral("radial.bin"), radialSeed);
  // A grid zone with its grid laid out (no mesh yet).
  kvnDbGridTerrainZonePtr grid = kvnDbGridTerrainZone::createObject();
  grid->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
  grid->toggleOpenClosed();
  grid->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(grid);
  grid->setParams(0, 4, 4, 0.2, 0.0, false);
  grid->refreshInternalGrid(false);
  QByteArray gridSeed = kvnFuzzStampedSeed(true, kvnFuzzRecordOf(grid, pDb));
  gridSeed[0] = char(gridSeed[0] | 0x10);
  out.emplace_back(QStringLiteral("grid.bin"), gridSeed);
  return out;
}

int kvnFuzzZone(const uint8_t* data, size_t size)
{
  SetUp::start();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  const bool combined = (data[0] & 0x40) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  if ((data[0] & 0x20) != 0)
    return radialZone(pDb, stamped, data + 1, size - 1);
  if ((data[0] & 0x10) != 0)
    return gridZone(pDb, stamped, data + 1, size - 1);
  kvnDbOffsetTerrainZonePtr zone =
    combined ? kvnDbOffsetTerrainZonePtr(kvnDbXZone::createObject()) : kvnDbOffsetTerrainZone::createObject();
  if (kvnFuzzReadRecord(zone, pDb, data + 1, size - 1) != eOk)
  {
    if (!zone->zoneOffsetData().isEmpty() || !zone->ringCurves().isEmpty() || !zone->ringMesh().isNull() ||
        zone->materialManager() != nullptr || zone->getCreaseAngle() != 50.0)
      kvnFuzzFail("a refused zone record left a half-read zone");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(zone,
    combined ? kvnDbOffsetTerrainZonePtr(kvnDbXZone::createObject()) : kvnDbOffsetTerrainZone::createObject(), pStamped,
    "zone");
  return 0;
}
