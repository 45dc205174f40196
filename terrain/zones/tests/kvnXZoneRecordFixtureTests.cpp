// The combined zone's record as it has been filed: its shape, grips and
// constraint set apart, written field by field as the fixture below holds
// it, read and written back the same, and read from the record of each
// version it reads.
#include "kvnDbXZone.h"
#include "kvnZoneRecordFixture.h"
#include "kvnZoneTestFixture.h"

#include "kvnDbVersion.h"

#include <iterator>

namespace {

// The zone's own fields past the offset zone's record and its version up to
// its bill, as the record of version 7 files the zone below: the central
// shape (the plane, as no centre was built), the grip counts, the units.
const char* const kFiledFields[] = {
  "Int32 0", "Int32 0", "Int32 0", "Int32 0",
  "Int32 0", "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1",
};

class XZoneRecordTest : public ZoneTestBase
{
protected:
  kvnDbXZonePtr distinctZone()
  {
    stampKvnDbVersion(m_pDb);
    kvnDbXZonePtr zone = newZoneOn<kvnDbXZone>(square(10.0, 1.0), true, false);
    zone->setIsConstraint(false, false);
    zone->setHatZoneType(kvnDbXZone::kGrid, false);
    return zone;
  }
  static std::string ownFields(const kvnDbXZone* zone, OdDbDatabase* db, int count)
  {
    return kvnZoneOwnFields<kvnDbXZone, kvnDbOffsetTerrainZone>(zone, db, count);
  }
};

} // namespace

TEST_F(XZoneRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbXZonePtr zone = distinctZone();
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(ownFields(zone.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  kvnDbXZonePtr back = kvnDbXZone::createObject();
  EXPECT_EQ(kvnReadBackFault(zone, back, m_pDb).toStdString(), "");
  EXPECT_EQ(ownFields(back.get(), m_pDb, count), kvnFieldLines(kFiledFields));
  EXPECT_FALSE(back->isConstraint());
}

// Version 1 files no units, before 3 no bill and no constraint, before 4 no
// spawner, before 7 the spawner as a handle, before 6 no IFC record.
TEST_F(XZoneRecordTest, EveryVersionItReadsGivesTheParametersAsFiled)
{
  kvnDbXZonePtr zone = distinctZone();
  const kvnZoneRecordParts parts = kvnZoneRecordParts::of<kvnDbXZone, kvnDbOffsetTerrainZone>(zone.get(), m_pDb);
  const auto length = [&](auto write) { return OdUInt64(kvnZoneFiledBytes(m_pDb, write).size()); };
  const OdUInt64 ifc = length([&](OdDbDwgFiler* f) { zone->xzoneIfcData().dwgOutFields(f); });
  const OdUInt64 flag = length([](OdDbDwgFiler* f) { f->wrBool(false); });
  const OdUInt64 spawner = length([](OdDbDwgFiler* f) { f->wrSoftPointerId(OdDbObjectId()); });
  const std::vector<OdUInt8> handle = kvnZoneFiledBytes(m_pDb, [](OdDbDwgFiler* f) { f->wrDbHandle(OdDbHandle()); });
  const OdUInt64 bom = length([&](OdDbDwgFiler* f) { zone->getBOMForRead().dwgOutFields(f); });
  const OdUInt64 units = kvnZoneUnitsLength();
  const int count = int(std::size(kFiledFields));
  for (OdInt32 version = 1; version <= kvnDbXZone::kRecordVersion; ++version)
  {
    std::vector<kvnZoneRecordCut> cuts;
    if (version < 6)
      cuts.push_back({0, ifc});
    if (version < 3)
      cuts.push_back({0, flag});
    if (version < 7)
    {
      // The spawner lies before the constraint and the IFC record the version files.
      const OdUInt64 after = (version < 3 ? 0 : flag) + (version < 6 ? 0 : ifc);
      cuts.push_back({after, spawner, version < 4 ? std::vector<OdUInt8>() : handle});
    }
    if (version < 3)
      cuts.push_back({0, bom});
    if (version < 2)
      cuts.push_back({0, units});
    kvnDbXZonePtr read = kvnDbXZone::createObject();
    const std::string what = "version " + std::to_string(version);
    EXPECT_EQ(kvnZoneReadFault(parts.record(version, false, cuts), m_pDb.get(), read.get()).toStdString(), "")
      << what;
    // Version 1 leaves the units of a new zone.
    const int listed = version < 2 ? 4 : count;
    EXPECT_EQ(ownFields(read.get(), m_pDb, listed), kvnFieldLines(kFiledFields, std::size_t(listed))) << what;
    EXPECT_EQ(read->isConstraint(), version < 3) << what;
  }
}
