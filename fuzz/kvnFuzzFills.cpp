// The filed records of the area and the linear fill, as a drawing file holds
// them. The first byte chooses the fill (low bit) and the format stamp (high
// bit). A refused record must leave the fill's own lists as they were; one
// that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbAreaFill, kvnDbLinearFill>;

// Seeds and checks two kinds of fill that share one input format, a leading byte and then the
// record. Both seeds start from the same closed 4 by 4 square, whose last point repeats the first,
// and get the same items and placements. The body branches on the leading byte and takes the same
// path for either fill: read into a new object, then check that it is empty after a refusal, or
// file it and read it back after a success.
OdGePoint3dArray outline()
{
  return kvnFuzzPoints(
      {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 4, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 0, 0)});
}

FillItemList seedItems()
{
  FillItem a;
  a.name = OD_T("Oak");
  a.distance = 2.0;
  // Copied after the distance is set, so both items have 2.0 and differ in name and orientation.
  FillItem b = a;
  b.name = OD_T("Birch");
  b.orientation = kOrientLeft;
  return {a, b};
}

FillPlacementList seedPlacements()
{
  FillPlacementList placements(3);
  for (size_t i = 0; i < placements.size(); ++i)
  {
    placements[i].itemIndex = OdInt32(i);
    placements[i].transform = OdGeMatrix3d::translation(OdGeVector3d(double(i), 1.0, 0.0));
  }
  return placements;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzFillsSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  kvnDbAreaFillPtr area = kvnDbAreaFill::createObject();
  // The fill is passed as its own spline base, so the outline goes into the fill itself.
  kvnDbXSpline::fromPassingPoints(outline(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(area.get()));
  area->setDatabaseDefaults(pDb);
  area->resetUnitTransform(pDb);
  area->setItems(seedItems(), false);
  area->setPlacementsDirect(seedPlacements());
  area->setMaterialManager(kvnDbAreaFill::createDefaultMaterialManager(pDb));
  kvnDbLinearFillPtr linear = kvnDbLinearFill::createObject();
  kvnDbXSpline::fromPassingPoints(outline(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(linear.get()));
  linear->setDatabaseDefaults(pDb);
  linear->resetUnitTransform(pDb);
  LinearFillPath path;
  path.position = kPathLeftRight;
  path.distance = 1.0;
  path.items = seedItems();
  linear->setPaths({path}, false);
  // Index 0 is the path set just above, so setPaths() has to run first.
  linear->setPlacementsDirect(0, seedPlacements());
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("area.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(area, pDb)));
  QByteArray linearSeed = kvnFuzzStampedSeed(true, kvnFuzzRecordOf(linear, pDb));
  // The OR adds the bit that selects the linear fill and keeps the stamp bit: 0x80 would become
  // 0x81.
  linearSeed[0] = char(linearSeed[0] | 1);
  out.emplace_back(QStringLiteral("linear.bin"), linearSeed);
  return out;
}

int kvnFuzzFills(const uint8_t* data, size_t size)
{
  SetUp::start();
  // The leading byte must exist before it is read; an input of one byte goes on with an empty
  // record.
  if (size < 1)
    return 0;
  // 0x80 is a stamped area fill, 0x81 a stamped linear one and 0x01 a linear one without the
  // stamp; the bits between are ignored.
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  if ((data[0] & 1) == 0)
  {
    kvnDbAreaFillPtr fill = kvnDbAreaFill::createObject();
    if (kvnFuzzReadRecord(fill, pDb, data + 1, size - 1) != eOk)
    {
      FillItemList items;
      fill->getItems(items);
      if (!items.empty() || !fill->placements().empty() || fill->materialManager())
        kvnFuzzFail("a refused area fill record left a half-read fill");
      return 0;
    }
    // A second new object takes the reread, so values left in the first cannot hide a lost field.
    kvnFuzzCheckRecordRoundTrip(fill, kvnDbAreaFill::createObject(), pDb, "area fill");
    return 0;
  }
  kvnDbLinearFillPtr fill = kvnDbLinearFill::createObject();
  if (kvnFuzzReadRecord(fill, pDb, data + 1, size - 1) != eOk)
  {
    LinearFillPathList paths;
    fill->getPaths(paths);
    if (!paths.empty() || !fill->placedCountByName().isEmpty())
      kvnFuzzFail("a refused linear fill record left a half-read fill");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(fill, kvnDbLinearFill::createObject(), pDb, "linear fill");
  return 0;
}
