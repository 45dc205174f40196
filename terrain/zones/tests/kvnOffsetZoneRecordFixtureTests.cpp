// The offset zone's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, read and written back
// the same, and read from the record of each version it reads in either layout.
#include "kvnDbOffsetTerrainZone.h"
#include "kvnZoneRecordFixture.h"
#include "kvnZoneTestFixture.h"

#include "kvnDbVersion.h"

#include <iterator>

namespace {

// The zone's own fields past its version up to its units, as the record of
// version 4 files the zone below: the line source, the ring with its distance,
// level and a displacement per editable point, no ring curves, no mesh, the
// centre not filled, no material list.
const char* const kFiledFields[] = {
  "UInt8 3", "Int32 1", "Double 2", "Double 1", "Int32 5",
  "Point2d 0,0", "Point2d 0,0", "Point2d 0,0", "Point2d 0,0", "Point2d 0,0",
  "Int32 0", "Bool true", "Bool false", "Bool false",
};

class OffsetZoneRecordTest : public ZoneTestBase
{
protected:
  kvnDbOffsetTerrainZonePtr distinctZone()
  {
    stampKvnDbVersion(m_pDb);
    kvnDbOffsetTerrainZonePtr zone = newZoneOn<kvnDbOffsetTerrainZone>(square(10.0, 1.0), true, false);
    kvnDbOffsetTerrainZone::Offsets rings;
    kvnDbOffsetTerrainZone::TerrainZoneOffset ring;
    ring.offsetDistance = 2.0;
    ring.offsetLevel = 1.0;
    rings.append(ring);
    zone->setParams(3, OdArray<double>(), rings, false);
    zone->setCentreFill(false, false);
    zone->setCreaseAngle(30.0, false);
    return zone;
  }
};

} // namespace

TEST_F(OffsetZoneRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbOffsetTerrainZonePtr zone = distinctZone();
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnZoneOwnFields(zone.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  kvnDbOffsetTerrainZonePtr back = kvnDbOffsetTerrainZone::createObject();
  EXPECT_EQ(kvnReadBackFault(zone, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnZoneOwnFields(back.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  EXPECT_EQ(back->getCreaseAngle(), 30.0);
}

// Version 1 files no units, versions before 3 and the older layout no crease
// angle (the zone keeps its own), before 4 and the older layout no IFC record.
TEST_F(OffsetZoneRecordTest, EveryVersionItReadsGivesTheParametersAsFiled)
{
  kvnDbOffsetTerrainZonePtr zone = distinctZone();
  const kvnZoneRecordParts parts = kvnZoneRecordParts::of(zone.get(), m_pDb);
  const OdUInt64 ifc = kvnZoneFiledBytes(m_pDb, [&](OdDbDwgFiler* f) { zone->ifcData().dwgOutFields(f); }).size();
  const OdUInt64 crease = kvnZoneFiledBytes(nullptr, [](OdDbDwgFiler* f) { f->wrDouble(0.0); }).size();
  const OdUInt64 units = kvnZoneUnitsLength();
  OdDbDatabasePtr unstamped = OdDbDatabase::createObject();
  unstamped->initialize(OdDb::kMetric);
  const int count = int(std::size(kFiledFields));
  for (bool older : {false, true})
    for (OdInt32 version = 1; version <= kvnDbOffsetTerrainZone::kRecordVersion; ++version)
    {
      std::vector<kvnZoneRecordCut> cuts;
      if (older || version < 4)
        cuts.push_back({0, ifc});
      if (older || version < 3)
        cuts.push_back({0, crease});
      if (version < 2)
        cuts.push_back({0, units});
      kvnDbOffsetTerrainZonePtr read = kvnDbOffsetTerrainZone::createObject();
      read->setCreaseAngle(12.0, false);
      const std::vector<OdUInt8> bytes = parts.record(version, older, cuts);
      const std::string what = "version " + std::to_string(version) + (older ? ", the older layout" : "");
      EXPECT_EQ(kvnZoneReadFault(bytes, older ? unstamped.get() : m_pDb.get(), read.get()).toStdString(), "")
        << what;
      EXPECT_EQ(kvnZoneOwnFields(read.get(), m_pDb, count), kvnFieldLines(kFiledFields)) << what;
      EXPECT_EQ(read->getCreaseAngle(), older || version < 3 ? 12.0 : 30.0) << what;
    }
}
