// The bill-of-materials record: ids from the drawing's counter, filing,
// properties, units; and the CSV export typed at the console.
#include "CBillOfMaterials.h"

#include <cmath>
#include "kvnBomExport.h"
#include "kvnBorderTestFixture.h"

#include "OdPropContext.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbTaggedFiler.h"

namespace {

// Gives an empty text both when the drawing has no counter yet and when the entry is no field, so
// a comparison with a number fails in either case.
OdString counterText(OdDbDatabase* pDb)
{
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbFieldPtr field = OdDbField::cast(nod->getAt(OD_T("LAST_BOM_ID")).openObject().get());
  return field.isNull() ? OdString() : field->getFieldCode(OdDbField::kTextField);
}

void expectSameRecord(const CBillOfMaterials& a, const CBillOfMaterials& b)
{
  EXPECT_EQ(a.isShown(), b.isShown());
  EXPECT_EQ(a.getPrefix(), b.getPrefix());
  EXPECT_EQ(a.getId(), b.getId());
  // Asserted, since rowAt gives null past the end and the loop below would dereference it. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.rowCount(), b.rowCount());
  for (int i = 0; i < a.rowCount(); ++i) {
    EXPECT_EQ(a.rowAt(i)->name, b.rowAt(i)->name);
    EXPECT_EQ(a.rowAt(i)->extra1, b.rowAt(i)->extra1);
    EXPECT_EQ(a.rowAt(i)->extra2, b.rowAt(i)->extra2);
    EXPECT_EQ(a.rowAt(i)->kind, b.rowAt(i)->kind);
    EXPECT_EQ(a.rowAt(i)->value, b.rowAt(i)->value);
  }
}

// A record written by hand up to its rows: the version, shown, prefix "P", id "P.4" and the row count.
OdSmartPtr<OdDbTaggedFiler> recordHead(OdInt32 version, OdInt16 rows)
{
  // The items must stand in the order dwgInFields takes them. The caller adds the rows and
  // rewinds; the row count is written as given, so a record can announce more rows than it holds.
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  f->wrInt32(version);
  f->wrBool(true);
  f->wrString(OD_T("P"));
  f->wrString(OD_T("P.4"));
  f->wrInt16(rows);
  return f;
}

} // namespace

typedef BorderTest BillOfMaterialsTest;

// All records of a drawing draw on one counter, so the numbers run on across them: R.1, 2, R.3.
// Only the first letter of the prefix enters the id, and without a prefix the id is the bare
// number.
TEST_F(BillOfMaterialsTest, IdsComeFromTheDrawingsCounterWithThePrefixLetter)
{
  OdDbDatabasePtr pDb = newDrawing();
  CBillOfMaterials road, plain;
  road.setPrefix(OD_T("Road"));
  road.assignNewId(pDb);
  EXPECT_EQ(road.getId(), OdString(OD_T("R.1")));
  plain.assignNewId(pDb);
  EXPECT_EQ(plain.getId(), OdString(OD_T("2")));
  road.assignNewId(pDb);
  EXPECT_EQ(road.getId(), OdString(OD_T("R.3")));
  // The entry holds the last number given out, not the next one.
  EXPECT_EQ(counterText(pDb), OdString(OD_T("3")));
  // Text that is no number starts the count again.
  {
    // The block releases the field opened for writing before assignNewId has to open it again.
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbFieldPtr field = OdDbField::cast(nod->getAt(OD_T("LAST_BOM_ID")).safeOpenObject(OdDb::kForWrite).get());
    field->setFieldCode(OD_T("seventeen"), OdDbField::kTextField);
  }
  plain.assignNewId(pDb);
  EXPECT_EQ(plain.getId(), OdString(OD_T("1")));
  // Without a drawing there is no counter to read, and the number is 1.
  CBillOfMaterials none;
  none.assignNewId(nullptr);
  EXPECT_EQ(none.getId(), OdString(OD_T("1")));
}

TEST_F(BillOfMaterialsTest, ACounterEntryOfAnotherClassKeepsTheIdAndIsReportedOncePerDrawing)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbObjectId entry;
  {
    // A dictionary is put where the counter field belongs. The block closes the named-objects
    // dictionary before assignNewId opens it.
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    entry = nod->setAt(OD_T("LAST_BOM_ID"), OdDbDictionary::createObject());
  }
  CBillOfMaterials bill;
  bill.setPrefix(OD_T("Road"));
  bill.addRow(OD_T("Area"), kBomArea, 3.0);
  m_console->clearHistory();
  // Two passes, because the message must come once for the drawing and not once for each call; the
  // history is cleared first so that only these calls are counted.
  for (int pass = 0; pass < 2; ++pass)
    EXPECT_NO_THROW(bill.assignNewId(pDb));
  // No id was given before, so the kept id is the empty one: the prefix alone must not produce
  // "R.". The row and the foreign entry must also survive.
  EXPECT_TRUE(bill.getId().isEmpty());
  EXPECT_EQ(bill.rowCount(), 1);
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_EQ(nod->getAt(OD_T("LAST_BOM_ID")), entry);
  EXPECT_FALSE(OdDbDictionary::cast(entry.openObject().get()).isNull());
  const QStringList lines = m_console->history().filter(QStringLiteral("counter of this drawing cannot be used"));
  EXPECT_EQ(lines.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BillOfMaterialsTest, RecordRoundTripsAndReadsOlderAndBrokenRecords)
{
  CBillOfMaterials a;
  a.setPrefix(OD_T("Terrain"));
  a.setShown(false);
  a.addRow(OD_T("Area"), kBomArea, 12.5);
  a.addRow(OD_T("Columns"), OD_T("x"), OD_T("y"), kBomCount, 7.0);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  a.dwgOutFields(filer.get());
  filer->rewind();
  CBillOfMaterials b;
  // This row must be gone after the read, which shows that reading replaces the rows and does not
  // append to them.
  b.addRow(OD_T("old"), kBomLength, 1.0);
  ASSERT_EQ(b.dwgInFields(filer.get()), eOk);
  expectSameRecord(a, b);
  // The reader must take exactly as many items as were written, because owners file their own
  // fields right behind the record.
  EXPECT_TRUE(filer->atEnd());

  // Version 0: no extra texts.
  OdSmartPtr<OdDbTaggedFiler> old = recordHead(0, 2);
  // A row of this version has three items: name, kind and value. A reader expecting the two extra
  // texts here would take the kind for a text. The second row's value is 2.0 + 1 = 3.0.
  for (int i = 0; i < 2; ++i) {
    old->wrString(OD_T("Row"));
    old->wrInt32(kBomVolume);
    old->wrDouble(2.0 + i);
  }
  old->rewind();
  CBillOfMaterials c;
  ASSERT_EQ(c.dwgInFields(old.get()), eOk);
  ASSERT_EQ(c.rowCount(), 2);
  EXPECT_TRUE(c.rowAt(1)->extra1.isEmpty());
  EXPECT_EQ(c.rowAt(1)->value, 3.0);

  // Cut short: refused, the record as it was.
  OdSmartPtr<OdDbTaggedFiler> cut = recordHead(1, 3);
  // The head announces three rows, but the items end after the first row's name, so the read runs
  // out inside that row.
  cut->wrString(OD_T("only one field"));
  cut->rewind();
  EXPECT_THROW(c.dwgInFields(cut.get()), OdError);
  // Both heads carry the id P.4, so it is the row count of 2 that tells the old record from a
  // half-read one. To keep this, dwgInFields must not change the record before the whole input has
  // been read.
  EXPECT_EQ(c.rowCount(), 2);
  EXPECT_EQ(c.getId(), OdString(OD_T("P.4")));
}

TEST_F(BillOfMaterialsTest, UnitsConvertByKindAndPropertiesCarryTheSuffix)
{
  OdDbDatabasePtr pDb = newDrawing();
  CBillOfMaterials bill;
  bill.addRow(OD_T("Area"), kBomArea, 2.0);
  bill.addRow(OD_T("Length"), kBomLength, 2.0);
  bill.addRow(OD_T("Columns"), kBomCount, 2.0);
  bill.addRow(OD_T("Water"), kBomLiquid, 2.0);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnFieldEntityUnitTransform units;
  // Reset takes the unit in force now, so it has to come before the unit is changed;
  // ODAUnitChanged then finds the step from metres to centimetres that convertUnits applies.
  units.Reset(pDb);
  pDb->setINSUNITS(OdDb::kUnitsCentimeters);
  ASSERT_TRUE(units.ODAUnitChanged(pDb));
  bill.convertUnits(units);
  // One metre is 100 centimetres, so the length 2 becomes 200 and the area 2 * 100 * 100 = 20000.
  // Count and liquid rows do not depend on the drawing unit and stay at exactly 2.
  EXPECT_NEAR(bill.rowAt(0)->value, 2e4, 1e-8) << "square metres into square centimetres";
  EXPECT_NEAR(bill.rowAt(1)->value, 200.0, 1e-9);
  EXPECT_EQ(bill.rowAt(2)->value, 2.0);
  EXPECT_EQ(bill.rowAt(3)->value, 2.0);
  EXPECT_TRUE(bill.rowAt(2)->unitSuffix(pDb).isEmpty());
  // An index outside the rows, below or above, gives null and does not throw.
  EXPECT_EQ(bill.rowAt(-1), nullptr);
  EXPECT_EQ(bill.rowAt(4), nullptr);

  OdPropContext::Buffer buffer(new OdString());
  {
    // The context has a block of its own, so it is destroyed before the buffer's text is examined.
    OdPropContext root(buffer, nullptr, OdString(), OD_T("Properties"), 0, OD_T("Properties"));
    CBillOfMaterials fence;
    fence.addRow(OD_T("Columns"), kBomCount, 12.0);
    CBillOfMaterials::fillProperties(fence, pDb, OD_T("FENCE"), root);
  }
  const QString text = buffer->toQString();
  // The property name is the row prefix, an underscore and the row's name. A count has no unit,
  // yet its suffix attribute is still written, as an empty text.
  EXPECT_TRUE(text.contains(QStringLiteral("FENCE_Columns"))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("decimals=\"2\""))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("VisibleName=\"Columns\""))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("Enabled=\"false\""))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("suffix=\"\""))) << text;
}

// Numbers in fixed notation, as a metre bill's and a millimetre one's
// (square and cubic millimetres of a site) read alike.
TEST_F(BillOfMaterialsTest, NumbersAreWrittenInFixedNotation)
{
  struct Case { double value; const char* text; };
  // Fractions are rounded to six significant digits, so 1234.567 gives 1234.57, but the digits
  // before the point are never cut: 1234567 stays whole and 177824000.4 loses only its .4. Plain
  // "%g" formatting would turn 0.00001 into 1e-05 and 1234567 into 1.23457e+06.
  const Case cases[] = {{12.5, "12.5"},           {1234.567, "1234.57"},      {0.0001, "0.0001"},
                        {0.00001, "0.00001"},     {123456.0, "123456"},       {1234567.0, "1234567"},
                        {0.1, "0.1"},             {-3.0, "-3"},               {0.0, "0"},
                        {3e8, "300000000"},       {5.12e10, "51200000000"},   {177824000.4, "177824000"}};
  for (const Case& c : cases)
    EXPECT_EQ(kvnBomNumber(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(BillOfMaterialsTest, ExportBomWritesEveryRecordAndLeavesAFileItCannotReplace)
{
  OdDbDatabasePtr pDb = newDrawing();
  QTemporaryDir dir;
  const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty.csv"));
  // A drawing without records still gives a file, an empty one.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), empty}));
  ASSERT_TRUE(QFile::exists(empty));
  EXPECT_TRUE(kvn::testing::readFile(empty).isEmpty());

  pDb->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(pDb, square(10.0), true);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("bom.csv"));
  kvn::testing::writeFile(path, "old content\n");
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  // Both kinds of line have six fields. A record's line fills the first two, prefix and id; a
  // row's line leaves those empty and gives name, kind, value and unit. The 10 by 10 square makes
  // the 100, and the two escaped bytes are the UTF-8 form of the superscript two. Nothing of the
  // old content may remain.
  EXPECT_EQ(kvn::testing::readFile(path), QByteArray("Terrain,T.1,,,,\n,,Area,Area,100,m\xc2\xb2\n"));

  // A folder that does not exist: reported, nothing written.
  m_console->clearHistory();
  const QString missing = QDir(dir.path()).filePath(QStringLiteral("no/such/bom.csv"));
  // The command itself still ends normally, so the failure shows only in the console's history.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), missing}));
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_TRUE(historyHas(QStringLiteral("cannot be written")));

  // A bare name goes beside the saved drawing with its suffix, not into the
  // folder the program runs in.
  QTemporaryDir elsewhere;
  const QString drawing = QDir(dir.path()).filePath(QStringLiteral("site.dwg"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), drawing}));
  ASSERT_TRUE(QFile::exists(drawing));
  // The current folder belongs to the whole process. It is put back before the result is checked,
  // since an ASSERT failing in between would leave the later tests running in a temporary folder
  // that is about to be removed.
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  const bool ran = m_console->runScript({QStringLiteral("exportBom"), QStringLiteral("garden")});
  QDir::setCurrent(current);
  EXPECT_TRUE(ran);
  // This folder started empty, so any file in it would have come from the export.
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(kvn::testing::readFile(QDir(dir.path()).filePath(QStringLiteral("garden.csv"))),
            QByteArray("Terrain,T.1,,,,\n,,Area,Area,100,m\xc2\xb2\n"));
}

// The bill written by a filer of the type and read back.
CBillOfMaterials refiled(const CBillOfMaterials& bill, OdDb::FilerType type)
{
  // One filer of the type serves for writing and reading, so the record meets the same type in
  // both directions.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, nullptr);
  bill.dwgOutFields(filer.get());
  filer->rewind();
  CBillOfMaterials read;
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
  EXPECT_EQ(read.dwgInFields(filer.get()), eOk);
  return read;
}

// Every kind that reports quantities is in the exported bill, with its rows.
TEST_F(BillOfMaterialsTest, ExportBomWritesHedgesCurbsLawnsAndCones)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // Each list is the input of one command. The border closes by repeating its first point, the
  // other outlines end with an empty line, and the cone takes a single point.
  for (const QStringList& lines :
       {QStringList{"border_create", "0,0", "60,0", "60,40", "0,40", "0,0"}, QStringList{"Hedge", "2,4", "12,4", ""},
        QStringList{"Curb", "2,2", "12,2", ""}, QStringList{"lawn", "20,5", "35,5", "35,25", "20,25", ""},
        QStringList{"Cone", "50,30"}})
    ASSERT_TRUE(m_console->runScript(lines)) << m_console->history().join(QLatin1Char('\n')).toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bom.csv"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  const QString bill = QString::fromUtf8(kvn::testing::readFile(path));
  // The line break in front ties the match to the start of a line, so none of these records may be
  // the first in the file. The number after the letter is left open, as it depends on the order in
  // which ids are given.
  for (const char* record : {"\nHedge,H.", "\nCurb,C.", "\nLawn,L.", "\nCone,C."})
    EXPECT_TRUE(bill.contains(QLatin1String(record))) << record << "\n" << bill.toStdString();
  for (const char* row : {",,Lawn area,Area,", ",,Rolls,", ",,Volume,Volume,"})
    EXPECT_TRUE(bill.contains(QLatin1String(row))) << row << "\n" << bill.toStdString();
  // The same again: the made ids do not change.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  // Equal text means that exporting gives ids only to records that have none; a second run must
  // not draw new numbers from the counter.
  EXPECT_EQ(QString::fromUtf8(kvn::testing::readFile(path)), bill);
}

// A site rebuilt keeps its objects' ids: two bills of the same site are the same.
TEST_F(BillOfMaterialsTest, ASiteRebuiltGivesTheSameBill)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  QTemporaryDir dir;
  for (const QStringList& lines :
       {QStringList{"border_create", "0,0", "60,0", "60,40", "0,40", "0,0"},
        QStringList{"Building", "10,10", "22,10", "22,20", "10,20", ""},
        QStringList{"Swimpool", "30,10", "40,10", "40,15", "30,15", ""}})
    ASSERT_TRUE(m_console->runScript(lines)) << m_console->history().join(QLatin1Char('\n')).toStdString();
  const QString first = dir.filePath(QStringLiteral("first.csv")), second = dir.filePath(QStringLiteral("second.csv"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), first}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("buildterrain")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), second}));
  const QByteArray bill = kvn::testing::readFile(first);
  // Makes sure that the bills compared next hold the terrain's record and are not merely two empty
  // files.
  EXPECT_TRUE(bill.contains("Terrain,T.")) << bill.toStdString();
  EXPECT_EQ(kvn::testing::readFile(second), bill);

  // A copy is an object of its own: its first build gives it its own id.
  CBillOfMaterials original;
  original.setPrefix(OD_T("Building"));
  // Unlike assignNewId, which takes the next number at every call, assignId keeps an id that the
  // record already has.
  original.assignId(pDb);
  const OdString id = original.getId();
  original.assignId(pDb);
  EXPECT_EQ(original.getId(), id) << "kept";
  // A file or undo filer brings back the same object, so its id must last. A copy or deep clone
  // filer makes another object: it reads the same id at first, and the next assignId replaces it.
  for (const OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kDeepCloneFiler})
  {
    CBillOfMaterials read = refiled(original, type);
    EXPECT_EQ(read.getId(), id);
    read.assignId(pDb);
    // The two sides are compared as truth values: the id must be kept for the first two types and
    // must change for the other two.
    EXPECT_EQ(read.getId() == id, type == OdDb::kFileFiler || type == OdDb::kUndoFiler) << int(type);
  }
}

TEST(BomCsvField, QuotesOnlyTheFieldsThatNeedIt)
{
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote
  // inside is doubled: 6" slab becomes "6"" slab". An empty field stays empty, without quotes.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
    {"Area", "Area"},
    {"", ""},
    {"Stone, grey", "\"Stone, grey\""},
    {"6\" slab", "\"6\"\" slab\""},
    {"two\nlines", "\"two\nlines\""},
    {"cr\rhere", "\"cr\rhere\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnBomCsvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
}

TEST_F(BillOfMaterialsTest, ExportedFieldsWithCommasAndQuotesStayOneField)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(pDb, square(10.0), true);
  OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  {
    // The block closes the border after the change, before kvnBomCsv reads the drawing.
    kvnDbBorderPtr border = borderId.safeOpenObject(OdDb::kForWrite);
    CBillOfMaterials& bill = border->getBOMForWrite();
    bill.setPrefix(OD_T("Terrain, main"));
    bill.addRow(OD_T("Say \"hi\""), kBomCount, 2.0);
  }
  // The text ends with a line break, which would otherwise give an empty last part. Splitting at
  // line breaks is possible here because no field contains one.
  const QStringList lines = QString::fromUtf8(kvnBomCsv(pDb)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("\"Terrain, main\",T.1,,,,"));
  // A count row leaves both its kind and its unit empty, so only the name and the 2 are filled.
  EXPECT_EQ(lines[2], QStringLiteral(",,\"Say \"\"hi\"\"\",,2,"));
}

namespace {

// An owner the way the site entities hold the record: by value, renewed at
// each build and filed inline between its own fields.
struct TestOwner
{
  CBillOfMaterials bom;
  // The two numbers enclose the record in the filer: if it read one item too many or too few, the
  // one behind it would come back wrong.
  OdInt32 before = 11;
  double after = 2.5;

  void build(OdDbDatabase* pDb, double area)
  {
    // Without this the rows of earlier builds would pile up, as addRow appends.
    bom.clearRows();
    bom.assignNewId(pDb);
    bom.addRow(OD_T("Area"), kBomArea, area);
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const
  {
    pFiler->wrInt32(before);
    bom.dwgOutFields(pFiler);
    pFiler->wrDouble(after);
  }
  OdResult dwgInFields(OdDbDwgFiler* pFiler)
  {
    before = pFiler->rdInt32();
    const OdResult res = bom.dwgInFields(pFiler);
    // After a failed record the filer's position is not that of the owner's next field, so nothing
    // more is read.
    if (res != eOk)
      return res;
    after = pFiler->rdDouble();
    return pFiler->filerStatus();
  }
};

} // namespace

TEST_F(BillOfMaterialsTest, OwnersShareTheCounterAndFileTheRecordInline)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The pond has no prefix and the road has one, but they share the counter: 1, R.2, and then 3
  // for the pond's second build, which asks for a new id.
  TestOwner pond, road;
  road.bom.setPrefix(OD_T("Road"));
  pond.build(pDb, 4.0);
  road.build(pDb, 9.0);
  EXPECT_EQ(pond.bom.getId(), OdString(OD_T("1")));
  EXPECT_EQ(road.bom.getId(), OdString(OD_T("R.2")));
  pond.build(pDb, 5.0);
  EXPECT_EQ(pond.bom.getId(), OdString(OD_T("3")));
  EXPECT_EQ(pond.bom.rowCount(), 1) << "a build renews the rows";
  EXPECT_EQ(counterText(pDb), OdString(OD_T("3")));

  // Values other than the defaults 11 and 2.5, so that a field left unread would show.
  road.before = 42;
  road.after = -7.0;
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  road.dwgOutFields(filer.get());
  filer->rewind();
  TestOwner back;
  ASSERT_EQ(back.dwgInFields(filer.get()), eOk);
  EXPECT_EQ(back.before, 42);
  EXPECT_EQ(back.after, -7.0);
  EXPECT_TRUE(back.bom == road.bom);
  EXPECT_TRUE(filer->atEnd());

  // A new record files as version 1 with five items per row.
  CBillOfMaterials fresh;
  EXPECT_TRUE(fresh.isShown());
  EXPECT_TRUE(fresh.getId().isEmpty() && fresh.getPrefix().isEmpty());
  EXPECT_EQ(fresh.rowCount(), 0);
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  fresh.dwgOutFields(out.get());
  out->rewind();
  EXPECT_EQ(out->rdInt32(), 1);
}

TEST_F(BillOfMaterialsTest, CopyingRowsLeavesTheRecordsOwnFields)
{
  // Source and target differ in prefix, id and shown state, so any of these carried over with the
  // rows would be noticed.
  CBillOfMaterials source, target;
  source.setPrefix(OD_T("Fence"));
  source.setShown(false);
  source.addRow(OD_T("Columns"), OD_T("a"), OD_T("b"), kBomCount, 12.0);
  source.addRow(OD_T("Length"), kBomLength, 30.0);
  target.setPrefix(OD_T("Wall"));
  target.assignNewId(nullptr);
  target.addRow(OD_T("old"), kBomArea, 1.0);

  // A null source is accepted and leaves the rows alone; a real one replaces them, so "old"
  // disappears and two rows remain, not three.
  target.copyRowsFrom(nullptr);
  ASSERT_EQ(target.rowCount(), 1);
  target.copyRowsFrom(&source);
  ASSERT_EQ(target.rowCount(), 2);
  EXPECT_EQ(target.rowAt(0)->extra2, OdString(OD_T("b")));
  EXPECT_EQ(target.rowAt(1)->value, 30.0);
  EXPECT_TRUE(target.isShown());
  EXPECT_EQ(target.getPrefix(), OdString(OD_T("Wall")));
  EXPECT_EQ(target.getId(), OdString(OD_T("W.1")));
  // The copy is its own.
  target.rowAt(1)->value = 1.0;
  EXPECT_EQ(source.rowAt(1)->value, 30.0);
}

TEST_F(BillOfMaterialsTest, KindsConvertAndCarryTheirSuffixesBetweenMetresAndMillimetres)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The factor is what 1 becomes when metres turn into millimetres: 1000 for a length, 1000
  // squared for an area and 1000 cubed for a volume. A weight has a suffix but no conversion;
  // counts and liquids have neither.
  const struct {
    BomUnitKind kind;
    double factor;
    const wchar_t* metreSuffix;
  } cases[] = {
    {kBomCount, 1.0, L""},      {kBomArea, 1e6, L"m\u00b2"}, {kBomLength, 1e3, L"m"},
    {kBomVolume, 1e9, L"m\u00b3"}, {kBomWeight, 1.0, L"kg"},   {kBomLiquid, 1.0, L""},
  };
  CBillOfMaterials bill;
  for (const auto& c : cases)
    bill.addRow(BomRow::kindName(c.kind), c.kind, 2.0);
  // A kind given as a bare number and not in the table: it must get no suffix and keep its 2.0
  // through the conversion. It is row 6, so the loops over the table's six cases leave it out.
  bill.addRow(OD_T("Other"), 1, 2.0);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(bill.rowAt(i)->unitSuffix(pDb), OdString(cases[i].metreSuffix)) << i;
  EXPECT_TRUE(bill.rowAt(6)->unitSuffix(pDb).isEmpty());

  kvnFieldEntityUnitTransform units;
  units.Reset(pDb);
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  ASSERT_TRUE(units.ODAUnitChanged(pDb));
  bill.convertUnits(units);
  // The tolerance grows with the expected value, as a fixed one could not suit both 2 and 2e9; for
  // the volume it is 0.002.
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(bill.rowAt(i)->value, 2.0 * cases[i].factor, 2.0 * cases[i].factor * 1e-12) << i;
  EXPECT_EQ(bill.rowAt(6)->value, 2.0);
  EXPECT_EQ(bill.rowAt(1)->unitSuffix(pDb), OdString(L"mm\u00b2"));
  EXPECT_EQ(bill.rowAt(2)->unitSuffix(pDb), OdString(OD_T("mm")));
}

TEST_F(BillOfMaterialsTest, PropertiesCarryTheirAttributesInOrder)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  CBillOfMaterials pond;
  pond.addRow(OD_T("Area"), kBomArea, 12.345);
  pond.addRow(OD_T("Volume"), kBomVolume, 3.0);
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OD_T("Properties"), 0, OD_T("Properties"));
    pond.fillProperties(pDb, OD_T("POND"), root);
  }
  const QString text = buffer->toQString();
  const int area = text.indexOf(QStringLiteral("POND_Area"));
  const int volume = text.indexOf(QStringLiteral("POND_Volume"));
  ASSERT_GE(area, 0) << text;
  ASSERT_GT(volume, area) << text;
  // Cut at the start of the next property, so that an attribute of the volume cannot stand in for
  // one missing from the area.
  const QString first = text.mid(area, volume - area);
  int at = 0;
  for (const char* attr : {"decimals=\"2\"", "VisibleName=\"Area\"", "Enabled=\"false\"", "suffix=\"m\u00b2\""}) {
    const int next = first.indexOf(QString::fromUtf8(attr));
    // Each attribute must begin behind the one before it. A missing one gives -1, which fails the
    // same check.
    EXPECT_GT(next, at) << attr << " in " << first.toStdString();
    at = next;
  }
}

TEST(BillOfMaterials, RowsOfValuesThatAreNotFiniteAreLeftOut)
{
  CBillOfMaterials bill;
  // addRow drops NaN and both infinities without an error, so six calls leave three rows in their
  // order. Zero and negative values are finite and stay.
  const double values[] = {1.5, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -2.0};
  for (double v : values)
    bill.addRow(OD_T("Area"), kBomArea, v);
  ASSERT_EQ(bill.rowCount(), 3);
  EXPECT_EQ(bill.rowAt(0)->value, 1.5);
  EXPECT_EQ(bill.rowAt(1)->value, 0.0);
  EXPECT_EQ(bill.rowAt(2)->value, -2.0);
}
