// The road's record as it has been filed: its section type, one small section
// of each type, its profile, point elevations, outline, units and bill
// written field by field as the fixture below holds them, and read and
// written back the same; the records of every older version, in both
// layouts, read into the road they held and written back as the current one.
#include "kvnDbRoad.h"
#include "kvnRoadsTestFixture.h"

#include "kvnDbVersion.h"
#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <QStringList>

#include <iterator>
#include <string>
#include <vector>

namespace {

class RoadRecordFixtureTest : public kvnRoadsModuleTest
{
protected:
  // A drawing with the format stamp, as the host makes every drawing: its file records take the current reader.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startRoadDrawing(OD_T("ROAD_RECORD_FIXTURE_TESTS")));
    stampKvnDbVersion(m_pDb);
  }

  // One block of each section type, its width its own, so that a section filed in another place shows.
  static void giveSections(kvnDbRoad* road)
  {
    for (int type = 0; type < kvnDbRoad::kSectionTypeCount; ++type)
    {
      CRoadSectionManager section;
      CRoadSectionBlockPtr block = std::make_shared<CRoadWay_SectionBlock>(OdString().format(OD_T("W%d"), type));
      block->addParameter(kRoadWidthParameter, 3.25 + type, RoadSectionParameter::kDistance);
      block->setMaterialSlot(0, type);
      section.addRightBlock(block);
      road->setParams(ROAD_SECTION_TYPE(type), section, false);
    }
  }

  kvnDbRoadPtr distinctRoad()
  {
    kvnDbRoadPtr road = kvnDbRoad::createObject();
    OdGePoint3dArray points;
    for (int i = 0; i < 3; ++i)
      points.append(OdGePoint3d(20.0 * i, (i % 2) * 4.0, 0.0));
    road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
    giveSections(road);
    road->setParams(ROAD_SECTION_RURAL, false);
    OdArray<double> elevations;
    for (double e : {1.5, 2.5, 3.5})
      elevations.append(e);
    road->setPointsElevation(elevations, false);
    return road;
  }

  static OdSmartPtr<OdDbTaggedFiler> newFiler(OdDbDatabase* db)
  {
    return OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  }

  // The byte offset of the road's own fields: past its spline.
  OdUInt64 ownFrom(const kvnDbRoad* road)
  {
    OdSmartPtr<OdDbTaggedFiler> shape = newFiler(m_pDb);
    road->kvnDbXSpline::dwgOutFields(shape);
    return shape->tell();
  }

  // The first count of the road's own fields, ids as their handles, one a line.
  std::string ownFields(const kvnDbRoad* road, int count)
  {
    OdSmartPtr<OdDbTaggedFiler> f = newFiler(m_pDb);
    road->dwgOutFields(f);
    QStringList texts;
    for (const kvnFiledField& field : kvnFiledFields(*f, ownFrom(road), true))
      if (texts.size() < count)
        texts.append(kvnFieldText(field));
    return texts.join(QLatin1Char('\n')).toStdString();
  }
};

// The road's own fields past its spline up to its IFC identity, as the
// record of version 9 files the road above, in its parts: the version word
// and the section type; the section of each type (the version, the right
// blocks, each with its kind, name, parameters and slots, the left blocks);
// the profile, the mesh cache, no materials and the point elevations; the
// outline; the units; the bill.
const char* const kHead[] = {"Int32 9", "Int32 2"};
#define KVN_SECTION(name, width, slot)                                                                         \
  "Int16 2", "Int16 1", "Int16 1", "String " name, "Int16 1", "String Width", "Double " width, "Int16 1",     \
    "Int16 1", "Int16 " slot, "Int16 0"
const char* const kSections[] = {
  KVN_SECTION("W0", "3.25", "0"), KVN_SECTION("W1", "4.25", "1"),
  KVN_SECTION("W2", "5.25", "2"), KVN_SECTION("W3", "6.25", "3"),
};
// The current type's section alone, as records before version 6 and the frozen layout file it.
const char* const kRuralSection[] = {KVN_SECTION("W2", "5.25", "2")};
#undef KVN_SECTION
const char* const kProfileToElevations[] = {
  "Int16 1", "Bool true", "Int16 0", "Int32 2", "Int16 0", "Bool false",
  "Int16 3", "Double 1.5", "Double 2.5", "Double 3.5",
};
const char* const kOutline[] = {"Int32 1", "Bool false", "Bool false", "Bool false", "Int32 0"};
const char* const kUnits[] = {"Int32 0", "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1"};
const char* const kBill[] = {"Int32 1", "Bool true", "String Road", "String ", "Int16 0"};

typedef std::vector<const char*> Fields;

template <std::size_t N>
void append(Fields& to, const char* const (&fields)[N])
{
  to.insert(to.end(), std::begin(fields), std::end(fields));
}

Fields filedFields()
{
  Fields all;
  append(all, kHead);
  append(all, kSections);
  append(all, kProfileToElevations);
  append(all, kOutline);
  append(all, kUnits);
  append(all, kBill);
  return all;
}

std::string lines(const Fields& fields) { return kvnFieldLines(fields.data(), fields.size()); }

// A fixture's field written as its text says.
void writeField(OdDbDwgFiler* f, const char* field)
{
  const QString text = QString::fromLatin1(field);
  const int space = text.indexOf(QLatin1Char(' '));
  const QString kind = text.left(space), value = text.mid(space + 1);
  if (kind == QLatin1String("Int32"))
    f->wrInt32(value.toInt());
  else if (kind == QLatin1String("Int16"))
    f->wrInt16(OdInt16(value.toInt()));
  else if (kind == QLatin1String("Bool"))
    f->wrBool(value == QLatin1String("true"));
  else if (kind == QLatin1String("Double"))
    f->wrDouble(value.toDouble());
  else
    f->wrString(OdString::fromQString(value));
}

template <std::size_t N>
void writeFields(OdDbDwgFiler* f, const char* const (&fields)[N])
{
  for (const char* field : fields)
    writeField(f, field);
}

} // namespace

TEST_F(RoadRecordFixtureTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbRoadPtr road = distinctRoad();
  const Fields expected = filedFields();
  EXPECT_EQ(ownFields(road, int(expected.size())), lines(expected));
  kvnDbRoadPtr back = kvnDbRoad::createObject();
  EXPECT_EQ(kvnReadBackFault(road, back, m_pDb).toStdString(), "");
  EXPECT_EQ(ownFields(back, int(expected.size())), lines(expected));
}

// Each older version as it filed the road above, in the current layout (1 to
// 8) and in the frozen one (1 to 5), read into a road of the same sections:
// written back, the current record of the road it held.
TEST_F(RoadRecordFixtureTest, OlderRecordsReadIntoTheRoadTheyHeldAndAreWrittenBackAsTheCurrentVersion)
{
  kvnDbRoadPtr road = distinctRoad();
  for (bool frozen : {false, true})
    for (OdInt32 version = 1; version <= (frozen ? 5 : 8); ++version)
    {
      SCOPED_TRACE(testing::Message() << "version " << version << (frozen ? " frozen" : ""));
      OdSmartPtr<OdDbTaggedFiler> f = newFiler(m_pDb);
      if (frozen)
        f->wrInt32(version);
      road->kvnDbXSpline::dwgOutFields(f);
      if (!frozen)
        f->wrInt32(version);
      writeField(f, kHead[1]);
      if (!frozen && version >= 6)
        writeFields(f, kSections);
      else
        writeFields(f, kRuralSection);
      writeFields(f, kProfileToElevations);
      if (version > 1)
        writeFields(f, kOutline);
      if (version > 2)
        writeFields(f, kUnits);
      if (version > 3)
        writeFields(f, kBill);
      if (version == 5 || (!frozen && version == 6))
      {
        // The outline and the number later versions dropped.
        writeFields(f, kOutline);
        f->wrDouble(99.0);
      }
      if (!frozen && version >= 8)
        road->ifcData().dwgOutFields(f);
      const OdUInt64 end = f->tell();
      f->rewind();
      kvnDbRoadPtr back = kvnDbRoad::createObject();
      giveSections(back);
      const OdResult read = frozen ? back->dwgInFields_20211018_1111(f) : back->dwgInFields(f);
      ASSERT_EQ(read, eOk);
      EXPECT_EQ(f->tell(), end);
      const Fields expected = filedFields();
      EXPECT_EQ(ownFields(back, int(expected.size())), lines(expected));
      kvnDbRoadPtr again = kvnDbRoad::createObject();
      EXPECT_EQ(kvnReadBackFault(back, again, m_pDb).toStdString(), "");
    }
}
