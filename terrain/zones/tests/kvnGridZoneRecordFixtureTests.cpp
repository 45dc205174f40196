// The grid zone's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, read and written back
// the same, and read from the record of each version it reads in either layout.
#include "kvnDbGridTerrainZone.h"
#include "kvnZoneRecordFixture.h"
#include "kvnZoneTestFixture.h"

#include "kvnDbVersion.h"

#include <algorithm>
#include <iterator>

namespace {

// The zone's own fields past its version up to its units, as the record of
// version 3 files the zone below: the line source, rotation, rows, columns,
// elevation and extra rotation, no mesh, no grid rows, the grid's cuts, lines
// and raised outline, its extent, no material list.
const char* const kFiledFields[] = {
  "UInt8 3", "Double 0.375", "Int32 6", "Int32 10",
  "Double 0.625", "Double 0.875", "Bool false", "Bool false",
  "Int32 0", "Bool false", "Int32 0", "Int32 0",
  "Bool false", "Vector3d 0,0,0", "Bool false",
};

class GridZoneRecordTest : public ZoneTestBase
{
protected:
  // The extra rotation, which no call sets, is given its own value in a record the zone reads.
  kvnDbGridTerrainZonePtr distinctZone()
  {
    stampKvnDbVersion(m_pDb);
    kvnDbGridTerrainZonePtr zone = newZoneOn<kvnDbGridTerrainZone>(square(10.0, 1.0), true, false);
    zone->setParams(3, 6, 10, 0.375, 0.625, false);
    kvnZoneRecordParts parts = kvnZoneRecordParts::of(zone.get(), m_pDb);
    const std::size_t at = kvnZoneFiledBytes(nullptr, [](OdDbDwgFiler* f) {
                             f->wrUInt8(0);
                             f->wrDouble(0.0);
                             f->wrInt32(0);
                             f->wrInt32(0);
                             f->wrDouble(0.0);
                           }).size();
    const std::vector<OdUInt8> extra = kvnZoneFiledBytes(nullptr, [](OdDbDwgFiler* f) { f->wrDouble(0.875); });
    std::copy(extra.begin(), extra.end(), parts.own.begin() + std::ptrdiff_t(at));
    kvnDbGridTerrainZonePtr read = kvnDbGridTerrainZone::createObject();
    EXPECT_EQ(kvnZoneReadFault(parts.record(kvnDbGridTerrainZone::kRecordVersion, false, {}), m_pDb.get(),
                               read.get()).toStdString(), "");
    return read;
  }
};

} // namespace

TEST_F(GridZoneRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbGridTerrainZonePtr zone = distinctZone();
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnZoneOwnFields(zone.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  kvnDbGridTerrainZonePtr back = kvnDbGridTerrainZone::createObject();
  EXPECT_EQ(kvnReadBackFault(zone, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnZoneOwnFields(back.get(), m_pDb, count), kvnFieldLines(kFiledFields));
}

// Version 1 files no units, versions before 3 and the older layout no IFC record.
TEST_F(GridZoneRecordTest, EveryVersionItReadsGivesTheParametersAsFiled)
{
  kvnDbGridTerrainZonePtr zone = distinctZone();
  const kvnZoneRecordParts parts = kvnZoneRecordParts::of(zone.get(), m_pDb);
  const OdUInt64 ifc = kvnZoneFiledBytes(m_pDb, [&](OdDbDwgFiler* f) { zone->ifcData().dwgOutFields(f); }).size();
  const OdUInt64 units = kvnZoneUnitsLength();
  OdDbDatabasePtr unstamped = OdDbDatabase::createObject();
  unstamped->initialize(OdDb::kMetric);
  const int count = int(std::size(kFiledFields));
  for (bool older : {false, true})
    for (OdInt32 version = 1; version <= kvnDbGridTerrainZone::kRecordVersion; ++version)
    {
      std::vector<kvnZoneRecordCut> cuts;
      if (older || version < 3)
        cuts.push_back({0, ifc});
      if (version < 2)
        cuts.push_back({0, units});
      kvnDbGridTerrainZonePtr read = kvnDbGridTerrainZone::createObject();
      const std::vector<OdUInt8> bytes = parts.record(version, older, cuts);
      EXPECT_EQ(kvnZoneReadFault(bytes, older ? unstamped.get() : m_pDb.get(), read.get()).toStdString(), "")
        << "version " << version << (older ? ", the older layout" : "");
      EXPECT_EQ(kvnZoneOwnFields(read.get(), m_pDb, count), kvnFieldLines(kFiledFields))
        << "version " << version << (older ? ", the older layout" : "");
    }
}
