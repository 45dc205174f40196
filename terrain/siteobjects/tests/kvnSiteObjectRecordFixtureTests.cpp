// The records of the waterfall, the hedge and the curb as they have been
// filed: every parameter set apart, written field by field as the fixtures
// below hold them, and read and written back the same.
#include "kvnDbVersion.h"
#include "kvnDbWaterFall.h"
#include "kvnSiteObjectTestFixture.h"

#include "kvnRecordingFiler.h"

#include <iterator>

namespace {

// The waterfall's own fields past its version (2) to its end: the elevation,
// the height, a Double no longer read, the offset and the curvature; no
// material manager, the empty meshes and the units.
const char* const kWaterFallFields[] = {
  "Double 0.125", "Double 2.375", "Double 0", "Double 0.625", "Double 37.5",
  "Bool false", "Int32 2", "Int16 0", "Int32 0", "Double 1",
  "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1",
};
// The hedge's own fields past its version (5) up to its BIM wall record: the
// width, the height, no material manager, the empty meshes, the units and the
// bill; then last, after the spawner's handle, the corner percent, the corner
// max width, the half-round ends, the corner type and the side.
const char* const kHedgeFields[] = {
  "Double 0.375", "Double 2.125", "Bool false", "Int32 2", "Int16 0", "Int32 0",
  "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1",
  "Int32 1", "Bool true", "String Hedge", "String ", "Int16 0",
};
const char* const kHedgeLastFields[] = {
  "Double 12.5", "Double 0.625", "Bool true", "Int16 2", "Int16 1",
};
// Bytes of those last fields in the tagged filer: two Doubles, a Bool and two Int16s.
constexpr OdUInt64 kHedgeLastBytes = 2 * 9 + 2 + 2 * 3;
// The curb's own fields past its version (6) up to its BIM wall record: the
// width, the height, the corner max width, the side, the corner percent and
// type on the right and on the left, no material manager, the empty meshes,
// the units and the bill.
const char* const kCurbFields[] = {
  "Double 0.375", "Double 0.875", "Double 0.625", "Int16 2", "Double 12.5", "Int16 1",
  "Double 37.5", "Int16 2", "Bool false", "Int32 2", "Int16 0", "Int32 0",
  "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1",
  "Int32 1", "Bool true", "String Curb", "String ", "Int16 0",
};

// The object's own fields past its version as fields lists them, and the
// record read back the same.
template <class Entity, std::size_t N>
void expectFiled(OdDbDatabase* db, const OdSmartPtr<Entity>& object, const char* const (&fields)[N])
{
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  object->kvnTerrainXSplineParent::dwgOutFields(shape);
  shape->wrInt32(Entity::kVersion);
  EXPECT_EQ(kvnFiledTexts(object, db, shape->tell(), int(N)).toStdString(), kvnFieldLines(fields));
  OdSmartPtr<Entity> back = Entity::createObject();
  EXPECT_EQ(kvnReadBackFault(object, back, db).toStdString(), "");
  EXPECT_EQ(kvnFiledTexts(back, db, shape->tell(), int(N)).toStdString(), kvnFieldLines(fields));
}

} // namespace

class SiteObjectRecordTest : public SiteObjectTest
{
protected:
  void SetUp() override
  {
    SiteObjectTest::SetUp();
    m_pDb = newDrawing();
    stampKvnDbVersion(m_pDb);
  }
  OdDbDatabasePtr m_pDb;
};

TEST_F(SiteObjectRecordTest, TheWaterFallRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbWaterFallPtr fall = kvnDbWaterFall::createObject();
  waterfallParams p;
  p.elevation = 0.125;
  p.height = 2.375;
  p.horizontalOffset = 0.625;
  p.curvature = 37.5;
  fall->setParams(p, false);
  expectFiled(m_pDb, fall, kWaterFallFields);
}

TEST_F(SiteObjectRecordTest, TheHedgeRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbHedgePtr hedge = kvnDbHedge::createObject();
  SHedgeParameters p;
  p.width = 0.375;
  p.height = 2.125;
  p.cornerParam = 12.5;
  p.cornerMaxWidth = 0.625;
  p.closureRevol = true;
  p.cornerType = SHedgeParameters::kChamfer;
  p.side = SHedgeParameters::kLeft;
  hedge->setParams(p, false);
  expectFiled(m_pDb, hedge, kHedgeFields);
  OdSmartPtr<OdDbTaggedFiler> record = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  hedge->dwgOutFields(record);
  EXPECT_EQ(kvnFiledTexts(hedge, m_pDb, record->length() - kHedgeLastBytes, 100).toStdString(),
            kvnFieldLines(kHedgeLastFields));
}

TEST_F(SiteObjectRecordTest, TheCurbRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  SCurbParameters p;
  p.width = 0.375;
  p.height = 0.875;
  p.cornerMaxWidth = 0.625;
  p.curbSide = SCurbParameters::kRight;
  p.paramPercentVDX = 12.5;
  p.cornerTypeVDX = SCurbParameters::kFillet;
  p.paramPercentVSX = 37.5;
  p.cornerTypeVSX = SCurbParameters::kChamfer;
  curb->setParams(p, false);
  expectFiled(m_pDb, curb, kCurbFields);
}

// A record older than a row gives for it what a new record holds.
TEST_F(SiteObjectRecordTest, AHedgeRecordBeforeItsCornerFieldsGivesANewHedgesCorners)
{
  const SHedgeParameters fresh;
  QStringList differ;
  for (const kvnHedgeParameter& r : kvnHedgeParameters())
    if (r.since > 0 && QVariant(r.before) != QVariant(r.value(fresh).toDouble()))
      differ.append(QString::fromLatin1(r.name));
  EXPECT_TRUE(differ.isEmpty()) << qPrintable(differ.join(QLatin1String(", ")));
}
