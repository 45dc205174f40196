/*
 * Checks that a road's DWG record reads back correctly, in the current layout, in versions 1 to 8
 * of two older layouts, and when the record has to be refused. The fixture builds one source road;
 * olderRecord returns a writer that lays that road's fields out in the order a given version used,
 * and written runs it into a rewound copy filer. A fresh road then reads the filer and is compared
 * with the source. The write order must match what the readers consume, so the tests also check
 * that no bytes remain.
 */
#include "kvnDbRoad.h"
#include "kvnRoadsTestFixture.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "../../builders/tests/kvnReadResult.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class RoadRecordTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startRoadTests(OD_T("ROAD_RECORD_TESTS")));
    m_source = sourceRoad();
  }
  void TearDown() override
  {
    // The member would otherwise hold the road until the fixture is destroyed, which happens after
    // the platform has stopped.
    m_source = nullptr;
    stopPlatform();
  }

  // A road with something in every filed field.
  static kvnDbRoadPtr sourceRoad()
  {
    kvnDbRoadPtr road = kvnDbRoad::createObject();
    OdGePoint3dArray points;
    for (int i = 0; i < 4; ++i)
      points.append(OdGePoint3d(30.0 * i, (i % 2) * 5.0, 0.0));
    road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
    CRoadSectionManager rural;
    kvnDbRoad::createSection(ROAD_SECTION_RURAL, rural);
    // The rural preset has 0.4 here, so this section differs from the one a new road already
    // holds.
    rural.rightBlocks()[1]->setParameter(OD_T("Width"), 0.75);
    road->setParams(ROAD_SECTION_RURAL, rural, false);
    OdArray<double> elevations;
    for (double e : {1.5, 2.5, 3.5, 4.5})
      elevations.append(e);
    road->setPointsElevation(elevations, false);
    std::shared_ptr<kvnOCMaterialManager> materials = std::make_shared<kvnOCMaterialManager>();
    materials->setIniName(0, QStringLiteral("Asphalt"));
    road->setMaterialManager(materials);
    // No build has run, so this row is the whole bill; the version tests count on exactly one row.
    road->getBOMForWrite().addRow(OD_T("Asfalt area"), kBomArea, 12.5);
    return road;
  }

  typedef std::function<void(OdDbDwgFiler*)> Writer;

  // A record of an older version as such a version wrote it, from the source's fields.
  Writer olderRecord(OdInt32 version, bool legacy, std::function<void(OdDbDwgFiler*, const char*)> tweak = {}) const
  {
    // The writer keeps this bare pointer, so it must run while m_source still holds the road.
    const kvnDbRoad* src = m_source.get();
    // Capturing by value keeps version, legacy and tweak alive after olderRecord returns.
    return [=](OdDbDwgFiler* f) {
      auto at = [&](const char* place) {
        if (tweak)
          tweak(f, place);
      };
      // The two layouts differ first in where the version stands: before the spline fields in the
      // legacy one, after them in the other.
      if (legacy)
        f->wrInt32(version);
      // The qualified call writes the spline part alone; an ordinary virtual call would write a
      // complete current road record.
      src->kvnDbXSpline::dwgOutFields(f);
      if (!legacy)
        f->wrInt32(version);
      at("type");
      f->wrInt32(ROAD_SECTION_RURAL);
      at("sections");
      // Version 6 of the newer layout writes all four sections; version 5, like every legacy
      // record, writes just the rural one.
      if (!legacy && version >= 6)
        for (int i = 0; i < 4; ++i)
          src->sectionManager(i).dwgOutFields(f);
      else
        src->sectionManager(ROAD_SECTION_RURAL).dwgOutFields(f);
      at("profile");
      src->elevationProfile().dwgOutFields(f);
      src->meshes().dwgOutFields(f);
      f->wrBool(false);
      // Two elevations, 7.0 and 8.0, stand in for the source's four, so a reader's result at index
      // 1 must be 8.0.
      f->wrInt16(2);
      f->wrDouble(7.0);
      f->wrDouble(8.0);
      if (version > 1)
        src->outline().dwgOutFields(f);
      if (version > 2)
      {
        kvnFieldEntityUnitTransform units;
        units.dwgOutFields(f);
      }
      if (version > 3)
        src->getBOMForRead().dwgOutFields(f);
      // Version 5 of both layouts and version 6 of the newer one carry this extra polyline and
      // number. A reader that forgets to consume them leaves bytes behind, which the bytesLeft
      // check catches.
      if (version == 5 || (!legacy && version == 6))
      {
        TPolyline dropped;
        dropped.appendPoint(OdGePoint3d(1, 2, 3));
        dropped.dwgOutFields(f);
        f->wrDouble(99.0);
      }
      if (!legacy && version >= 8)
        src->ifcData().dwgOutFields(f);
      at("end");
    };
  }

  static OdSmartPtr<OdDbTaggedFiler> written(const Writer& write)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    write(filer.get());
    // Reading starts at the filer's current position, which after writing is the end.
    filer->rewind();
    return filer;
  }

  kvnDbRoadPtr m_source;
};

// Parameter 0 and the name are compared for right blocks, while left blocks are compared by count
// alone. The size checks come first because the loop indexes both lists with one counter.
void expectSameSections(const kvnDbRoad& a, const kvnDbRoad& b, int type)
{
  const CRoadSectionManager& x = a.sectionManager(type);
  const CRoadSectionManager& y = b.sectionManager(type);
  ASSERT_EQ(x.rightBlocks().size(), y.rightBlocks().size()) << type;
  ASSERT_EQ(x.leftBlocks().size(), y.leftBlocks().size()) << type;
  for (unsigned i = 0; i < x.rightBlocks().size(); ++i)
  {
    // The different starting values make the comparison fail if neither call stores a value.
    double vx = 0, vy = 1;
    x.rightBlocks()[i]->getParameterValue(0, vx);
    y.rightBlocks()[i]->getParameterValue(0, vy);
    EXPECT_EQ(vx, vy) << type << " block " << i;
    EXPECT_EQ(x.rightBlocks()[i]->name(), y.rightBlocks()[i]->name());
  }
}

} // namespace

TEST_F(RoadRecordTest, RoundTripThroughEveryInMemoryFiler)
{
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, nullptr);
    m_source->dwgOutFields(filer.get());
    filer->rewind();
    kvnDbRoadPtr read = kvnDbRoad::createObject();
    ASSERT_EQ(read->dwgInFields(filer.get()), eOk) << type;
    EXPECT_EQ(filer->bytesLeft(), 0u) << type;
    ROAD_SECTION_TYPE sectionType = ROAD_SECTION_NONE;
    read->getParams(sectionType);
    EXPECT_EQ(sectionType, ROAD_SECTION_RURAL);
    for (int i = 0; i < 4; ++i)
      expectSameSections(*m_source, *read, i);
    OdArray<double> elevations;
    read->getPointsElevation(elevations);
    ASSERT_EQ(elevations.size(), 4u);
    EXPECT_EQ(elevations[3], 4.5);
    EXPECT_EQ(read->ifcData().guid, m_source->ifcData().guid);
    EXPECT_EQ(read->ifcData().objectType, OdString(OD_T("CustomRoad")));
    ASSERT_TRUE(read->materialManager());
    EXPECT_EQ(read->materialManager()->getCount(), m_source->materialManager()->getCount());
    EXPECT_TRUE(read->getBOMForRead() == m_source->getBOMForRead());
    // Reading alone builds nothing: the counter stays at 0 and the change check still asks for a
    // build.
    EXPECT_TRUE(read->rebuildCheck());
    EXPECT_EQ(read->buildVersion(), 0u);
  }
}

TEST_F(RoadRecordTest, OlderVersionsThroughBothReaders)
{
  for (bool legacy : {false, true})
  {
    for (OdInt32 version = 1; version <= 8; ++version)
    {
      if (legacy && version > 5)
        continue;
      OdSmartPtr<OdDbTaggedFiler> filer = written(olderRecord(version, legacy));
      kvnDbRoadPtr read = kvnDbRoad::createObject();
      // The road starts with a manager so that finding none afterwards proves the read removed it.
      read->setMaterialManager(std::make_shared<kvnOCMaterialManager>());
      const OdResult res = legacy ? read->dwgInFields_20211018_1111(filer.get()) : read->dwgInFields(filer.get());
      ASSERT_EQ(res, eOk) << "version " << version << (legacy ? " legacy" : "");
      EXPECT_EQ(filer->bytesLeft(), 0u) << "version " << version << (legacy ? " legacy" : "");
      expectSameSections(*m_source, *read, ROAD_SECTION_RURAL);
      OdArray<double> elevations;
      read->getPointsElevation(elevations);
      EXPECT_EQ(elevations[1], 8.0);
      EXPECT_FALSE(read->materialManager()) << "a record without materials releases the road's";
      // Every new road has its own guid, so equality with the source can come only from the
      // record, and only version 8 of the newer layout holds it.
      const bool ifcRead = !legacy && version >= 8;
      EXPECT_EQ(read->ifcData().guid == m_source->ifcData().guid, ifcRead) << version;
      EXPECT_EQ(read->getBOMForRead().rowCount(), version > 3 ? 1 : 0) << version;
    }
  }
  // The frozen layout never held four sections.
  OdSmartPtr<OdDbTaggedFiler> six = written(olderRecord(6, true));
  EXPECT_EQ(kvnDbRoad::createObject()->dwgInFields_20211018_1111(six.get()), eInvalidFileVersion);
}

TEST_F(RoadRecordTest, RefusedRecordsLeaveTheRoadAsItWas)
{
  struct Case
  {
    const char* what;
    std::function<void(OdDbDwgFiler*, const char*)> tweak;
    OdInt32 version;
  };
  const Case cases[] = {
    {"newer record", {}, 9},
    {"section type beyond the four", [](OdDbDwgFiler* f, const char* at) {
       // The tweak runs at all four places, so it picks its own by text; comparing the bare
       // pointers would not compare characters.
       if (std::string(at) == "type")
       {
         // The valid types are 0 to 3, so 4 is the first one out of range.
         f->wrInt32(4);
         f->wrInt32(ROAD_SECTION_RURAL); // what the writer then writes is never reached
       }
     }, 8},
    {"newer section record", [](OdDbDwgFiler* f, const char* at) {
       // The extra number lands where the reader expects the first section's own version, so the
       // section reader meets a 3 there.
       if (std::string(at) == "sections")
         f->wrInt16(3);
     }, 8},
    {"newer profile", [](OdDbDwgFiler* f, const char* at) {
       if (std::string(at) == "profile")
         f->wrInt16(2);
     }, 8},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = written(olderRecord(c.version, false, c.tweak));
    kvnDbRoadPtr read = kvnDbRoad::createObject();
    OdArray<double> kept;
    kept.append(42.0);
    read->setPointsElevation(kept, false);
    const OdResult res = kvnReadResult([&] { return read->dwgInFields(filer.get()); });
    EXPECT_NE(res, eOk) << c.what;
    ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
    read->getParams(type);
    // A new road is of type ROAD and the source is RURAL, so a type taken over before the refusal
    // would show here.
    EXPECT_EQ(type, ROAD_SECTION_ROAD) << c.what;
    EXPECT_EQ(read->getBOMForRead().rowCount(), 0) << c.what;
    EXPECT_NE(read->ifcData().guid, m_source->ifcData().guid) << c.what;
    OdArray<double> elevations;
    read->getPointsElevation(elevations);
    // The list follows the axis points, and this road has no axis, so it may be empty.
    if (!elevations.isEmpty())
    {
      EXPECT_EQ(elevations[0], 42.0) << c.what;
    }
  }

  // A record cut short throws with the filer's error; the road keeps its fields.
  OdSmartPtr<OdDbTaggedFiler> full = written([&](OdDbDwgFiler* f) { m_source->dwgOutFields(f); });
  const OdUInt64 length = full->length();
  // One cut falls in the middle of the record, the other three bytes before its end, after nearly
  // everything has been read.
  for (OdUInt64 cut : {length / 2, length - 3})
  {
    OdSmartPtr<OdDbTaggedFiler> shortFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    shortFiler->setData(full->data(), cut);
    kvnDbRoadPtr read = kvnDbRoad::createObject();
    EXPECT_ANY_THROW(read->dwgInFields(shortFiler.get())) << cut;
    EXPECT_NE(read->ifcData().guid, m_source->ifcData().guid);
  }
}
