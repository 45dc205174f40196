// The border's record as it has been filed: its parameters set apart, written
// field by field as the fixture below holds them (an unbuilt border: its
// meshes, triangulations and lists empty) and read and written back the same;
// a record of each older version gives back today's record of what it held.
#include "kvnBorderTestFixture.h"
#include "kvnTerrainLineFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string joined(const Lines& lines)
{
  std::string s;
  for (const std::string& l : lines)
    s += (s.empty() ? "" : "\n") + l;
  return s;
}

Lines repeated(const char* line, int n) { return Lines(std::size_t(n), line); }

// The parts of the record an unbuilt border files: no meshes (from version 8
// on; before, a Bool for the one mesh), no tracked objects, no materials, the
// empty terrain triangulation (from 2 on), no update list (from 3 on), the
// empty base triangulation (from 4 on), the units (from 5 on) and the bill
// (from 6 on).
const Lines kMeshes = {"Int32 2", "Int16 0"};
const Lines kOldMesh = {"Bool false"};
const Lines kNone = {"Int32 0"};
const Lines kNoMaterials = {"Bool false"};
const Lines kTriangles = {"Int32 2", "Int32 0", "Int32 0", "Int32 0"};
const Lines kUnits = Lines{"Int32 0"} + repeated("Double 1", 5) + Lines{"Int32 1"};
const Lines kBill = {"Int32 1", "Bool true", "String Terrain", "String ", "Int16 0"};
// An image without a file, as the terrain and the surround file theirs.
const Lines kNoImage = Lines{"Int32 1", "Bool false"} + repeated("Double 0", 6) + Lines{"Bool false", "Int32 0", "Int32 0"};
// Its IFC record: a version, the global id, the name, the description and the types.
Lines ifcRecord(const std::string& guid)
{
  return {"Int32 442558006", "String " + guid, "String Terrain", "String N/A", "String CustomTerrain",
          "String KVNCUSTOMTERRAIN"};
}

// The parameters of the border below as its record files them, by the
// version that added them: the line source; the auto build (7); the spawner's
// handle (7) between the two; use the surround material and created by a
// surround file (9); the surround's origin (9) before its images,
// triangulation and material references; the spawner's auto recompute (11)
// and the crease angle (12).
struct Filed
{
  bool autoBuild = false, useSurround = true, bySurround = false, recompute = false;
  double origin[3] = {1.25, 2.5, 3.75};
  double crease = 37.5;
};
// What the border reading an older record holds before: each value other than
// the one filed, so that a value the version lacks shows whether it was kept or cleared.
const Filed kHeld = {true, true, true, true, {0.0, 0.0, 0.0}, 12.5};

std::string boolText(bool b) { return b ? "Bool true" : "Bool false"; }
std::string doubleText(double d) { return "Double " + QString::number(d, 'g', 17).toStdString(); }

// The record's fields past the spline's up to the spawner's handle, as the version files them.
Lines headOf(int version, const Filed& f)
{
  Lines l = Lines{"Int32 " + std::to_string(version), "Int8 0"} + (version >= 8 ? kMeshes : kOldMesh) + kNone +
            kNoMaterials;
  if (version >= 2)
    l = l + kTriangles;
  if (version >= 3)
    l = l + kNone;
  if (version >= 4)
    l = l + kTriangles;
  if (version >= 5)
    l = l + kUnits;
  if (version >= 6)
    l = l + kBill;
  if (version >= 7)
    l.push_back(boolText(f.autoBuild));
  return l;
}

// The fields after the spawner's handle, as the version files them (none before 9).
Lines tailOf(int version, const Filed& f, const std::string& guid, bool frozen)
{
  Lines l;
  if (version >= 9)
    l = Lines{boolText(f.useSurround), boolText(f.bySurround), doubleText(f.origin[0]), doubleText(f.origin[1]),
              doubleText(f.origin[2])} +
        kNoImage + kNoImage + kTriangles + Lines{"String ", "String "};
  if (frozen)
    return l;
  if (version >= 11)
    l.push_back(boolText(f.recompute));
  if (version >= 12)
    l.push_back(doubleText(f.crease));
  if (version >= 13)
    l = l + ifcRecord(guid);
  return l;
}

// The bytes the fields take in the tagged filer.
OdUInt64 bytesOf(OdDbDatabase* pDb, const Lines& lines)
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnWriteFieldTexts(f, lines);
  return f->length();
}

// The bytes of the spawner's handle in the tagged filer.
constexpr OdUInt64 kHandleBytes = 9;

} // namespace

class BorderRecordTest : public BorderDrawingTest
{
protected:
  BorderRecordTest() : BorderDrawingTest(true) {}

  // The parameters given to the border (the surround's origin only an import sets).
  static void give(kvnDbBorder* b, const Filed& f)
  {
    b->setCreaseAngle(f.crease, false);
    b->SetAutoBuild(f.autoBuild);
    b->setUseSurroundMaterial(f.useSurround);
    b->setCreatedBySurroundFile(f.bySurround);
    b->setDoAssetsSpawnerAutoRecompute(f.recompute);
  }

  // An unbuilt border with the parameters of Filed.
  kvnDbBorderPtr border()
  {
    const OdDbObjectId id = addBorder(m_pDb, square(20.0, 1.5), false);
    kvnDbBorderPtr b = kvnDbBorder::cast(id.safeOpenObject(OdDb::kForWrite).get());
    give(b, Filed());
    return b;
  }

  OdUInt64 splineBytes(const kvnDbBorder* b)
  {
    OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    b->kvnTerrainXSplineParent::dwgOutFields(shape);
    return shape->tell();
  }

  // The border's record listed as the head and the tail about the spawner's handle.
  std::string filed(const kvnDbBorder* b, OdUInt64 spline, const Lines& head, const Lines& tail)
  {
    const QString h = kvnFiledTexts(b, m_pDb, spline, int(head.size()));
    const QString t = kvnFiledTexts(b, m_pDb, spline + bytesOf(m_pDb, head) + kHandleBytes, int(tail.size()) + 1);
    return (h + QLatin1String("\n|\n") + t).toStdString();
  }
  static std::string expected(const Lines& head, const Lines& tail) { return joined(head) + "\n|\n" + joined(tail); }
};

TEST_F(BorderRecordTest, TheBorderRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  const kvnDbBorderPtr b = border();
  const OdUInt64 spline = splineBytes(b);
  const std::string guid = b->ifcGlobalId().toQString().toStdString();
  // Only an import places the surround.
  Filed made;
  for (double& x : made.origin)
    x = 0.0;
  const Lines head = headOf(kvnDbBorder::kVersion, made);
  const Lines tail = tailOf(kvnDbBorder::kVersion, made, guid, false);
  EXPECT_EQ(filed(b, spline, head, tail), expected(head, tail));
  kvnDbBorderPtr back = kvnDbBorder::createObject();
  EXPECT_EQ(kvnReadBackFault(b, back, m_pDb).toStdString(), "");
  EXPECT_EQ(filed(back, spline, head, tail), expected(head, tail));
}

// Each version as it was filed, after the spline's fields or (in a drawing
// without the record stamp) before them, read into a border that holds other
// values: written back as today's record of what it held.
TEST_F(BorderRecordTest, BorderRecordsOfEveryVersionReadAsTheyWereFiled)
{
  const kvnDbBorderPtr source = border();
  const OdUInt64 spline = splineBytes(source);
  const std::string guid = "3VMD42kKv8aQlvps2DTxNz";
  OdDbDatabasePtr unstamped = newDrawing();
  const Filed given;
  for (const bool frozen : {false, true})
    for (int version = 0; version <= kvnDbBorder::kVersion; ++version) {
      SCOPED_TRACE(testing::Message() << "version " << version << (frozen ? ", before the spline" : ""));
      OdDbDatabase* pDb = frozen ? unstamped.get() : m_pDb.get();
      OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      Lines head = headOf(version, given);
      if (frozen) {
        f->wrInt32(version);
        head.erase(head.begin());
      }
      source->kvnTerrainXSplineParent::dwgOutFields(f);
      ASSERT_TRUE(kvnWriteFieldTexts(f, head));
      if (version >= 7)
        f->wrSoftPointerId(OdDbObjectId());
      ASSERT_TRUE(kvnWriteFieldTexts(f, tailOf(version, given, guid, frozen)));
      f->rewind();
      kvnDbBorderPtr read = kvnDbBorder::createObject();
      give(read, kHeld);
      const std::string fresh = read->ifcGlobalId().toQString().toStdString();
      ASSERT_EQ(read->dwgInFields(f), eOk);
      EXPECT_TRUE(f->atEnd());
      // What the version lacks: kept, but for the surround's switches and origin, cleared before 9.
      Filed back;
      back.autoBuild = version >= 7 ? given.autoBuild : kHeld.autoBuild;
      back.useSurround = version >= 9 && given.useSurround;
      back.bySurround = version >= 9 && given.bySurround;
      for (int i = 0; i < 3; ++i)
        back.origin[i] = version >= 9 ? given.origin[i] : 0.0;
      back.recompute = version >= 11 && !frozen ? given.recompute : kHeld.recompute;
      back.crease = version >= 12 && !frozen ? given.crease : kHeld.crease;
      const Lines wholeHead = headOf(kvnDbBorder::kVersion, back);
      const Lines wholeTail =
        tailOf(kvnDbBorder::kVersion, back, version >= 13 && !frozen ? guid : fresh, false);
      EXPECT_EQ(filed(read, spline, wholeHead, wholeTail), expected(wholeHead, wholeTail));
    }
}

// The dictionary as scripts have had it, and values of other types taken as
// they always were: any text but "false" and "0" switches on.
TEST_F(BorderRecordTest, TheBordersDictionaryHoldsItsKeysAndTakesValuesOfOtherTypes)
{
  const kvnDbBorderPtr b = border();
  const auto listed = [&b] { return dictionaryLines(b->getParametersDictionary()); };
  EXPECT_EQ(listed(), "AutoBuild bool false\nEntityType QString Border");
  for (const QVariant& v : {QVariant(QStringLiteral("yes")), QVariant(2), QVariant(QStringLiteral("true"))}) {
    SCOPED_TRACE(v.toString().toStdString());
    b->SetAutoBuild(false);
    b->setParametersByDictionary({{QStringLiteral("AutoBuild"), v}});
    EXPECT_EQ(listed(), "AutoBuild bool true\nEntityType QString Border");
  }
  b->setParametersByDictionary({{QStringLiteral("AutoBuild"), QStringLiteral("0")}});
  EXPECT_EQ(listed(), "AutoBuild bool false\nEntityType QString Border");
}
