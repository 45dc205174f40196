// The radial zone's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, read and written back
// the same, and read from the record of each version it reads in either layout.
#include "kvnDbRadialTerrainZone.h"
#include "kvnZoneRecordFixture.h"
#include "kvnZoneTestFixture.h"

#include "kvnDbVersion.h"

#include <iterator>

namespace {

// The zone's own fields past its version up to its units, as the record of
// version 3 files the zone below: the line source, the spoke count, the
// points per spoke, the taper and the height offset, the spokes' points (none
// built), no mesh, no outline, no material list.
const char* const kFiledFields[] = {
  "UInt8 3", "Int32 4", "Int32 3", "Double 0.375", "Double 0.625",
  "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0",
  "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0",
  "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0", "Point3d 0,0,0",
  "Bool false", "Bool false", "Bool false",
};

class RadialZoneRecordTest : public ZoneTestBase
{
protected:
  kvnDbRadialTerrainZonePtr distinctZone()
  {
    stampKvnDbVersion(m_pDb);
    kvnDbRadialTerrainZonePtr zone = newZoneOn<kvnDbRadialTerrainZone>(square(10.0, 1.0), true, false);
    zone->setParams(3, OdArray<double>(), 4, 2, 0.375, 0.625, false);
    return zone;
  }
};

} // namespace

TEST_F(RadialZoneRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbRadialTerrainZonePtr zone = distinctZone();
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnZoneOwnFields(zone.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  kvnDbRadialTerrainZonePtr back = kvnDbRadialTerrainZone::createObject();
  EXPECT_EQ(kvnReadBackFault(zone, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnZoneOwnFields(back.get(), m_pDb, count), kvnFieldLines(kFiledFields));
}

// Version 1 files no units, versions before 3 and the older layout no IFC record.
TEST_F(RadialZoneRecordTest, EveryVersionItReadsGivesTheParametersAsFiled)
{
  kvnDbRadialTerrainZonePtr zone = distinctZone();
  const kvnZoneRecordParts parts = kvnZoneRecordParts::of(zone.get(), m_pDb);
  const OdUInt64 ifc = kvnZoneFiledBytes(m_pDb, [&](OdDbDwgFiler* f) { zone->ifcData().dwgOutFields(f); }).size();
  const OdUInt64 units = kvnZoneUnitsLength();
  OdDbDatabasePtr unstamped = OdDbDatabase::createObject();
  unstamped->initialize(OdDb::kMetric);
  const int count = int(std::size(kFiledFields));
  for (bool older : {false, true})
    for (OdInt32 version = 1; version <= kvnDbRadialTerrainZone::kRecordVersion; ++version)
    {
      std::vector<kvnZoneRecordCut> cuts;
      if (older || version < 3)
        cuts.push_back({0, ifc});
      if (version < 2)
        cuts.push_back({0, units});
      kvnDbRadialTerrainZonePtr read = kvnDbRadialTerrainZone::createObject();
      const std::vector<OdUInt8> bytes = parts.record(version, older, cuts);
      EXPECT_EQ(kvnZoneReadFault(bytes, older ? unstamped.get() : m_pDb.get(), read.get()).toStdString(), "")
        << "version " << version << (older ? ", the older layout" : "");
      EXPECT_EQ(kvnZoneOwnFields(read.get(), m_pDb, count), kvnFieldLines(kFiledFields))
        << "version " << version << (older ? ", the older layout" : "");
    }
}
