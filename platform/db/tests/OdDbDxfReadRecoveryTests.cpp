// DXF files of other writers' habits: what is repaired is repaired at the
// smallest unit and told once; texts in their code page and encoding.
#include "OdDbCoreTestUtils.h"

#include "OdDbDictionary.h"
#include "OdDbDxfFile.h"
#include "OdDbSymbolTable.h"
#include "entities/OdDbHatch.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbPolyFaceMesh.h"
#include "entities/OdDbSpline.h"
#include "entities/OdDbText.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
QString fixturePath(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

class DxfRecoveryTest : public DbTest
{
protected:
  // The drawing of the file, with what was told of it.
  OdDbDatabasePtr read(const QString& path)
  {
    m_runtime->services().warnings.clear();
    return odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  }
  // The drawing of the bytes, entities made on all threads from runs of run.
  OdDbDatabasePtr readBytes(const QByteArray& bytes, size_t run)
  {
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pDb, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OD_T("owners.dxf"), OdDbDxfFile::ReadParts{size_t(1) << 20, run});
    return pDb;
  }
  const std::vector<std::string>& told() const { return m_runtime->services().warnings; }
  // The entities of a block by their class.
  static std::map<std::string, int> kinds(const OdDbObjectId& block)
  {
    std::map<std::string, int> counts;
    OdDbBlockTableRecordPtr pBlock = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
      ++counts[it->entity()->isA()->name().toUtf8()];
    return counts;
  }
  QTemporaryDir m_dir;
};
} // namespace

// The entities of the ENTITIES section are the spaces': those naming
// another record as their owner (an anonymous block listed before the model
// space, as an older writer's file has it) stay in model space, told once;
// the block "*U", which the table numbers, is the one its reference inserts.
TEST_F(DxfRecoveryTest, ModelSpaceIsFoundByItsRoleWhereAnAnonymousRecordComesFirst)
{
  OdDbDatabasePtr pDb = read(fixturePath("anonymous_block_before_model_space.dxf"));
  const std::map<std::string, int> expected = {{"OdDbLine", 40}, {"OdDbCircle", 20}, {"OdDbPolyline", 5},
                                               {"OdDbBlockReference", 1}, {"OdDbText", 1}};
  EXPECT_EQ(kinds(pDb->getModelSpaceId()), expected);
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("45 entities whose owner is no space placed by their paper flag"), std::string::npos)
    << told()[0];
  EXPECT_EQ(told()[0].find("skipped"), std::string::npos) << told()[0];
  // One anonymous block, the one the reference inserts, with its line.
  int anonymous = 0;
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = it->getRecord();
    if (pBlock->isLayout())
      continue;
    ++anonymous;
    EXPECT_TRUE(pBlock->isAnonymous());
    EXPECT_EQ(kinds(pBlock->objectId()), (std::map<std::string, int>{{"OdDbLine", 1}}));
    OdDbObjectIdArray refs;
    pBlock->getBlockReferenceIds(refs);
    EXPECT_EQ(refs.length(), 1u);
  }
  EXPECT_EQ(anonymous, 1);
}

// Entities whose owner names no space (nothing, a layer, another entity)
// go by their paper flag, and that is told once with their count, in one
// run and many; an entity of a block naming another owner stays in its
// block, told too.
TEST_F(DxfRecoveryTest, EntitiesOfOwnersThatAreNoSpaceAreToldOnce)
{
  const QByteArray sound = kvn::testing::readFile(fixturePath("anonymous_block_before_model_space.dxf"));
  const QByteArray entities("  2\nENTITIES\n");
  const int at = sound.indexOf(entities) + entities.size();
  for (const char* owner : {"DEAD0", "0", "70"})
  {
    QByteArray bytes = sound;
    QByteArray lines;
    for (int i = 0; i < 3; ++i)
      lines += QByteArray("  0\nLINE\n  5\n") + QByteArray::number(0xE000 + i, 16) + "\n330\n" + owner +
               "\n100\nAcDbEntity\n" + (i == 2 ? " 67\n1\n" : "") +
               "  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n";
    bytes.insert(at, lines);
    for (size_t run : {size_t(1), size_t(1) << 30})
    {
      SCOPED_TRACE(std::string(owner) + " run " + std::to_string(run));
      OdDbDatabasePtr pDb = readBytes(bytes, run);
      EXPECT_EQ(kinds(pDb->getModelSpaceId())["OdDbLine"], 42);
      EXPECT_EQ(kinds(pDb->getPaperSpaceId())["OdDbLine"], 1);
      ASSERT_EQ(told().size(), 1u);
      // "0" names no owner: the file's own 45 alone.
      const std::string count = std::string(owner) == "0" ? "45 " : "48 ";
      EXPECT_NE(told()[0].find(count + "entities whose owner is no space"), std::string::npos) << told()[0];
    }
  }
  // The line of the anonymous block names the model space as its owner.
  QByteArray bytes = sound;
  const QByteArray block("  2\n*U\n");
  const int line = bytes.indexOf("  0\nLINE\n", bytes.indexOf(block, bytes.indexOf("  2\nBLOCKS\n")));
  const int owner = bytes.indexOf("330\n", line) + 4;
  bytes.replace(owner, bytes.indexOf('\n', owner) - owner, "17");
  for (size_t run : {size_t(1), size_t(1) << 30})
  {
    SCOPED_TRACE(run);
    OdDbDatabasePtr pDb = readBytes(bytes, run);
    EXPECT_EQ(kinds(pDb->getModelSpaceId())["OdDbLine"], 40);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("1 entities of blocks naming another owner kept in their block"), std::string::npos)
      << told()[0];
  }
}

// What cannot be read goes at its smallest unit, told in the one summary: a
// polyface mesh's face of two corners or of a vertex the mesh has not (the
// mesh keeps its other faces), an application's extended data with an item
// that holds no value of its kind (the entity keeps the rest, and the other
// applications' extended data).
TEST_F(DxfRecoveryTest, FacesAndExtendedDataThatCannotBeReadGoAlone)
{
  {
    OdDbDatabasePtr pDb = read(fixturePath("polyface_faces_of_no_vertices_R12.dxf"));
    EXPECT_EQ(kinds(pDb->getModelSpaceId()), (std::map<std::string, int>{{"OdDbPolyFaceMesh", 1}, {"OdDbLine", 1}}));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      if (OdDbPolyFaceMeshPtr pMesh = OdDbPolyFaceMesh::cast(it->entity()))
      {
        EXPECT_EQ(pMesh->numVertices(), 9);
        EXPECT_EQ(pMesh->numFaces(), 1);
      }
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("2 polyface mesh faces of no three vertices dropped"), std::string::npos) << told()[0];
  }
  {
    OdDbDatabasePtr pDb = read(fixturePath("xdata_without_value_R12.dxf"));
    EXPECT_EQ(kinds(pDb->getModelSpaceId()),
              (std::map<std::string, int>{{"OdDb2dPolyline", 1}, {"OdDbBlockReference", 1}, {"OdDbLine", 1}}));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (pEnt->isKindOf(OdDbLine::desc()))
        continue;
      SCOPED_TRACE(pEnt->isA()->name().toUtf8());
      EXPECT_TRUE(pEnt->xData(OD_T("SURVEY")).isNull());
      OdResBufPtr pKept = pEnt->xData(OD_T("KEEP"));
      ASSERT_FALSE(pKept.isNull());
      ASSERT_FALSE(pKept->next().isNull());
      EXPECT_EQ(pKept->next()->getString(), OdString(OD_T("kept")));
      ASSERT_FALSE(pKept->next()->next().isNull());
      EXPECT_EQ(pKept->next()->next()->getInt16(), 7);
    }
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("2 applications' extended data dropped"), std::string::npos) << told()[0];
    EXPECT_NE(told()[0].find("SURVEY"), std::string::npos) << told()[0];
  }
}

// A hatch flagged solid under another writer's pattern name is the solid
// fill SOLID, told once; one named SOLID is not told.
TEST_F(DxfRecoveryTest, ASolidFillOfAnotherPatternNameIsTold)
{
  {
    OdDbDatabasePtr pDb = read(fixturePath("attrs/solid_of_another_name.dxf"));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    int hatches = 0;
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      if (OdDbHatchPtr pHatch = OdDbHatch::cast(it->entity()))
      {
        ++hatches;
        EXPECT_TRUE(pHatch->isSolidFill());
      }
    EXPECT_EQ(hatches, 1);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("1 solid fills of another pattern name named SOLID"), std::string::npos) << told()[0];
    EXPECT_NE(told()[0].find("\"_SOLID\""), std::string::npos) << told()[0];
  }
  read(fixturePath("attrs/hatches.dxf"));
  EXPECT_TRUE(told().empty()) << told()[0];
}

namespace
{
// The file of one text (a TEXT of model space) with that header.
QByteArray fileOfText(const QByteArray& version, const QByteArray& codePage, const QByteArray& text)
{
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n" + version + "\n  9\n$DWGCODEPAGE\n  3\n" + codePage +
         "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n  1\n" + text +
         "\n  0\nENDSEC\n  0\nEOF\n";
}

// The texts of model space.
std::vector<std::wstring> textsOf(OdDbDatabase* pDb)
{
  std::vector<std::wstring> texts;
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    if (OdDbTextPtr pText = OdDbText::cast(it->entity()))
      texts.push_back(pText->textString().c_str());
  return texts;
}
} // namespace

// Texts of files before the 2007 generation are in the code page their
// header names, every one the DXF reference lists; one not known here is
// read as ANSI_1252 and told once.
TEST_F(DxfRecoveryTest, TextsAreReadInTheCodePageOfTheirFile)
{
  {
    OdDbDatabasePtr pDb = read(fixturePath("cp1252_high.dxf"));
    EXPECT_TRUE(told().empty()) << told().front();
    const std::vector<std::wstring> texts = textsOf(pDb);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0].size(), 128u);
    EXPECT_EQ(texts[0].substr(0, 1), L"\u20AC");
    EXPECT_EQ(texts[0].substr(2, 2), L"\u201A\u0192");
    EXPECT_EQ(texts[0].substr(0x1F, 1), L"\u0178");
    EXPECT_EQ(texts[0].substr(0x20), std::wstring(L"\u00A0") + L"\u00A1\u00A2" + texts[0].substr(0x23));
    EXPECT_EQ(texts[0].back(), L'\u00FF');
  }
  const struct
  {
    const char* codePage;
    const char* bytes;
    const wchar_t* text;
  } cases[] = {
    {"ANSI_874", "\x80\xA5\xC1", L"\u20AC\u0E05\u0E21"},
    {"ANSI_932", "\x93\xFA\x96\x7B", L"\u65E5\u672C"},
    {"ANSI_936", "\xC8\xD5\xB1\xBE", L"\u65E5\u672C"},
    {"ANSI_949", "\xC7\xD1\xB1\xB9", L"\uD55C\uAD6D"},
    {"ANSI_950", "\xA4\xE9\xA5\xBB", L"\u65E5\u672C"},
    {"ANSI_1250", "\x80\x8A\x9B", L"\u20AC\u0160\u203A"},
    {"ANSI_1251", "\x80\x8A\x9B", L"\u0402\u0409\u203A"},
    {"ANSI_1252", "\x80\x8A\x9B", L"\u20AC\u0160\u203A"},
    {"ANSI_1253", "\x80\x9B\xA5", L"\u20AC\u203A\u00A5"},
    {"ANSI_1254", "\x80\x8A\x9B", L"\u20AC\u0160\u203A"},
    {"ANSI_1255", "\x80\x9B\xA5", L"\u20AC\u203A\u00A5"},
    {"ANSI_1256", "\x80\x8A\x9B", L"\u20AC\u0679\u203A"},
    {"ANSI_1257", "\x80\x9B\xC1", L"\u20AC\u203A\u012E"},
    {"ANSI_1258", "\x80\x9B\xA5", L"\u20AC\u203A\u00A5"},
    {"DOS437", "\x80\x8A\x9B", L"\u00C7\u00E8\u00A2"},
    {"DOS850", "\x80\x8A\x9B", L"\u00C7\u00E8\u00F8"},
    {"DOS852", "\x80\x8A\x9B", L"\u00C7\u0150\u0164"},
    {"DOS855", "\x80\x8A\x9B", L"\u0452\u0456\u040F"},
    {"DOS857", "\x80\x8A\x9B", L"\u00C7\u00E8\u00F8"},
    {"DOS860", "\x80\x8A\x9B", L"\u00C7\u00E8\u00A2"},
    {"DOS861", "\x80\x8A\x9B", L"\u00C7\u00E8\u00F8"},
    {"DOS863", "\x80\x8A\x9B", L"\u00C7\u00E8\u00A2"},
    {"DOS864", "\x80\x8A\xA5", L"\u00B0\u251C\uFE84"},
    {"DOS865", "\x80\x8A\x9B", L"\u00C7\u00E8\u00F8"},
    {"DOS866", "\x80\x8A\x9B", L"\u0410\u041A\u042B"},
    {"DOS869", "\x8A\x9B\xA5", L"\u00A6\u03AC\u0392"},
    // Other spellings of the names.
    {"ansi_1251", "\xC4", L"\u0414"},
    {"cp1251", "\xC4", L"\u0414"},
    {"dos866", "\x80", L"\u0410"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.codePage);
    const QString path = m_dir.filePath("page.dxf");
    kvn::testing::writeFile(path, fileOfText("AC1015", c.codePage, c.bytes));
    OdDbDatabasePtr pDb = read(path);
    EXPECT_TRUE(told().empty()) << told().front();
    EXPECT_EQ(textsOf(pDb), std::vector<std::wstring>{c.text});
  }
  // A code page not known: ANSI_1252, told once; in a file of UTF-8 texts it does not matter.
  const QString path = m_dir.filePath("unknown.dxf");
  kvn::testing::writeFile(path, fileOfText("AC1015", "ANSI_9999", "\x80"));
  OdDbDatabasePtr pDb = read(path);
  EXPECT_EQ(textsOf(pDb), std::vector<std::wstring>{L"\u20AC"});
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("1 texts of a code page not known read as ANSI_1252"), std::string::npos) << told()[0];
  EXPECT_NE(told()[0].find("ANSI_9999"), std::string::npos) << told()[0];
  kvn::testing::writeFile(path, fileOfText("AC1027", "ANSI_9999", "\xE2\x82\xAC"));
  pDb = read(path);
  EXPECT_EQ(textsOf(pDb), std::vector<std::wstring>{L"\u20AC"});
  EXPECT_TRUE(told().empty()) << told().front();
  // A file with the mark of UTF-8 has its texts in UTF-8, whatever its version.
  kvn::testing::writeFile(path, "\xEF\xBB\xBF" + fileOfText("AC1015", "ANSI_1252", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"));
  pDb = read(path);
  EXPECT_EQ(textsOf(pDb), std::vector<std::wstring>{L"Gr\u00FC\u00DFe \u20AC"});
  EXPECT_TRUE(told().empty()) << told().front();
}

// A drawing read from a file of a code page writes the files of versions
// before 2007 in it (a character it has not as \U+XXXX), later ones in UTF-8.
TEST_F(DxfRecoveryTest, FilesBefore2007AreWrittenInTheCodePageTheyCameWith)
{
  const QString path = m_dir.filePath("cyrillic.dxf");
  kvn::testing::writeFile(path, fileOfText("AC1015", "ANSI_1251", "\xC4\xF3\xE1"));
  OdDbDatabasePtr pDb = read(path);
  {
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setDatabaseDefaults(pDb);
    pText->setTextString(L"\u0414 \u65E5");
    pModel->appendOdDbEntity(pText);
  }
  const QString older = m_dir.filePath("older.dxf"), newer = m_dir.filePath("newer.dxf");
  pDb->writeFile(OdString::fromQString(older), OdDb::kDxf, OdDb::kDHL_1015);
  pDb->writeFile(OdString::fromQString(newer), OdDb::kDxf, OdDb::kDHL_1027);
  const QByteArray olderBytes = kvn::testing::readFile(older), newerBytes = kvn::testing::readFile(newer);
  EXPECT_TRUE(olderBytes.contains("$DWGCODEPAGE\n  3\nANSI_1251\n"));
  EXPECT_TRUE(olderBytes.contains("\n\xC4\xF3\xE1\n"));
  EXPECT_TRUE(olderBytes.contains("\n\xC4 \\U+65E5\n"));
  EXPECT_TRUE(newerBytes.contains("\n\xD0\x94\xD1\x83\xD0\xB1\n"));
  EXPECT_TRUE(newerBytes.contains("\n\xD0\x94 \xE6\x97\xA5\n"));
  for (const QString& file : {older, newer})
  {
    SCOPED_TRACE(file.toStdString());
    OdDbDatabasePtr pBack = read(file);
    std::vector<std::wstring> texts = textsOf(pBack);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"\u0414 \u65E5", L"\u0414\u0443\u0431"}));
  }
}

// A DXF file in UTF-16 or UTF-32 (with its byte-order mark) is read as its
// text, opened as any file is; one that holds no such text is refused
// naming its encoding.
TEST_F(DxfRecoveryTest, FilesInUtf16AndUtf32AreReadAsTheirText)
{
  {
    OdDbDatabasePtr pDb = read(fixturePath("utf16le_bom.dxf"));
    EXPECT_TRUE(told().empty()) << told().front();
    EXPECT_EQ(kinds(pDb->getModelSpaceId()), (std::map<std::string, int>{{"OdDbLine", 1}, {"OdDbBlockReference", 1}}));
  }
  const std::wstring text = L"Gr\u00FC\u00DFe \u20AC \u65E5 \U0001F333";
  const QString utf8 = QString::fromStdWString(text);
  // In an older version too: the texts are Unicode whatever the version says.
  const QByteArray plain = fileOfText("AC1015", "ANSI_1252", utf8.toUtf8());
  auto encoded = [&](int unit, bool bigEndian) {
    QByteArray out;
    auto put = [&](OdUInt32 v) {
      for (int k = 0; k < unit; ++k)
        out.push_back(char((v >> (8 * (bigEndian ? unit - 1 - k : k))) & 0xFF));
    };
    put(0xFEFF);
    const QString all = QString::fromUtf8(plain);
    if (unit == 2)
      for (const QChar c : all)
        put(c.unicode());
    else
      for (const uint c : all.toUcs4())
        put(c);
    return out;
  };
  const struct
  {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"UTF-16LE", encoded(2, false)}, {"UTF-16BE", encoded(2, true)},
               {"UTF-32LE", encoded(4, false)}, {"UTF-32BE", encoded(4, true)}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString path = m_dir.filePath("wide.dxf");
    kvn::testing::writeFile(path, c.bytes);
    OdDbDatabasePtr pDb = read(path);
    EXPECT_TRUE(told().empty()) << told().front();
    EXPECT_EQ(textsOf(pDb), std::vector<std::wstring>{text});
    // A character cut in two: refused with the encoding named.
    QByteArray broken = c.bytes;
    broken.chop(1);
    kvn::testing::writeFile(path, broken);
    const OdError e = refusedRead(OdString::fromQString(path));
    EXPECT_EQ(e.code(), eInvalidDrawing);
    EXPECT_NE(e.description().toUtf8().find(c.what), std::string::npos) << e.description().toUtf8();
  }
}

namespace
{
QByteArray group(int code, const QByteArray& value) { return QByteArray::number(code) + "\n" + value + "\n"; }
QByteArray entitiesFile(const QByteArray& entities)
{
  return group(0, "SECTION") + group(2, "HEADER") + group(9, "$ACADVER") + group(1, "AC1015") + group(0, "ENDSEC") +
         group(0, "SECTION") + group(2, "ENTITIES") + entities + group(0, "ENDSEC") + group(0, "EOF");
}
} // namespace

// A record of a platform class is read from its items as the class takes
// them: a section out of place is still found (what its values needed told
// once), a value the class does not take still makes the record unreadable,
// and a hatch of many loops keeps them all.
TEST_F(DxfRecoveryTest, RecordsReadAsTheirClassTakesTheirItems)
{
  const QByteArray entity = group(100, "AcDbEntity") + group(8, "Beds") + group(370, "14");
  const QByteArray circle = group(100, "AcDbCircle") + group(10, "4") + group(20, "5") + group(30, "0") + group(40, "2.5");
  {
    SCOPED_TRACE("the entity's section after the circle's");
    OdDbDatabasePtr pDb = readBytes(entitiesFile(group(0, "CIRCLE") + group(5, "A0") + circle + entity), 1);
    EXPECT_EQ(kinds(pDb->getModelSpaceId()), (std::map<std::string, int>{{"OdDbCircle", 1}}));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    OdDbEntityPtr pCircle = pModel->newIterator()->entity();
    EXPECT_EQ(pCircle->layer(), OdString(OD_T("Beds")));
    EXPECT_EQ(pCircle->lineWeight(), OdDb::kLnWt013);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("1 lineweights made standard ones"), std::string::npos) << told()[0];
  }
  {
    SCOPED_TRACE("a value of no integer after the circle's items");
    OdDbDatabasePtr pDb = readBytes(
      entitiesFile(group(0, "CIRCLE") + group(5, "A0") + entity + circle + group(90, "wide") + group(0, "LINE") +
                   group(8, "0") + group(10, "0") + group(20, "0") + group(11, "1") + group(21, "1")),
      1);
    EXPECT_EQ(kinds(pDb->getModelSpaceId()), (std::map<std::string, int>{{"OdDbLine", 1}}));
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("1 CIRCLE records skipped"), std::string::npos) << told()[0];
    EXPECT_NE(told()[0].find("group 90 holds no integer"), std::string::npos) << told()[0];
  }
  {
    SCOPED_TRACE("a hatch of 5000 loops");
    const int loops = 5000;
    QByteArray hatch = group(0, "HATCH") + group(100, "AcDbEntity") + group(8, "0") + group(100, "AcDbHatch") +
                       group(10, "0") + group(20, "0") + group(30, "0") + group(210, "0") + group(220, "0") +
                       group(230, "1") + group(2, "SOLID") + group(70, "1") + group(71, "0") +
                       group(91, QByteArray::number(loops));
    for (int i = 0; i < loops; ++i)
    {
      const QByteArray x = QByteArray::number(2 * i), x1 = QByteArray::number(2 * i + 1);
      hatch += group(92, "2") + group(72, "0") + group(73, "1") + group(93, "3") + group(10, x) + group(20, "0") +
               group(10, x1) + group(20, "0") + group(10, x1) + group(20, "1") + group(97, "0");
    }
    hatch += group(75, "0") + group(76, "1") + group(98, "0");
    OdDbDatabasePtr pDb = readBytes(entitiesFile(hatch), 1);
    EXPECT_TRUE(told().empty()) << told().front();
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = pModel->newIterator();
    ASSERT_FALSE(it->done());
    OdDbHatchPtr pHatch = OdDbHatch::cast(it->entity());
    ASSERT_FALSE(pHatch.isNull());
    ASSERT_EQ(pHatch->numLoops(), loops);
    OdInt32 type = 0;
    OdGePoint2dArray vertices;
    OdGeDoubleArray bulges;
    pHatch->getLoopAt(loops - 1, type, vertices, bulges);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[2], OdGePoint2d(2 * loops - 1, 1));
  }
}

namespace
{
// A file of these entities in model space.
QByteArray fileOfEntities(const QByteArray& entities)
{
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities +
         "  0\nENDSEC\n  0\nEOF\n";
}

// A spline's record: flags, control points in the plane z 0, knots (none: left out) and the normal.
QByteArray splineRecord(int flags, const std::vector<std::pair<double, double>>& ctrl, bool knots,
                        const QByteArray& normal)
{
  QByteArray r = "  0\nSPLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n100\nAcDbSpline\n" + normal +
                 " 70\n" + QByteArray::number(flags) + "\n 71\n3\n 72\n" + QByteArray::number(int(ctrl.size()) + 4) +
                 "\n 73\n" + QByteArray::number(int(ctrl.size())) + "\n 74\n0\n";
  for (int i = 0; knots && i < int(ctrl.size()) + 4; ++i)
    r += " 40\n" + QByteArray::number(std::min(std::max(i - 3, 0), int(ctrl.size()) - 3)) + "\n";
  for (const auto& p : ctrl)
    r += " 10\n" + QByteArray::number(p.first) + "\n 20\n" + QByteArray::number(p.second) + "\n 30\n0\n";
  return r;
}

OdDbSplinePtr onlySpline(OdDbDatabase* pDb)
{
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = pModel->newIterator();
  return it->done() ? OdDbSplinePtr() : OdDbSpline::cast(it->entity());
}

std::string written(OdDbDatabase* pDb)
{
  std::string text;
  OdDbDxfFile::write(pDb, text, OdDb::kDHL_1015, OdDbDxfFile::WriteOptions());
  return text;
}
} // namespace

// A closed periodic spline given by its control points without its knots
// takes the clamped uniform knots other readers make: it ends where it starts.
TEST_F(DxfRecoveryTest, SplineWithoutItsKnotsTakesClampedUniformKnots)
{
  const std::vector<std::pair<double, double>> ctrl = {{14, 2}, {13.5, 2.5}, {13.5, 4.5}, {16.5, 4.5},
                                                       {16.5, 1.5}, {14.5, 1.5}, {14, 2}};
  OdDbDatabasePtr pDb = readBytes(fileOfEntities(splineRecord(1067, ctrl, false, "")), 1000);
  OdDbSplinePtr pSpline = onlySpline(pDb);
  ASSERT_FALSE(pSpline.isNull());
  EXPECT_EQ(pSpline->numControlPoints(), 7);
  EXPECT_EQ(pSpline->numKnots(), 11);
  EXPECT_TRUE(pSpline->isPeriodic());
  OdGePoint3d start, end;
  pSpline->getStartPoint(start);
  pSpline->getEndPoint(end);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(14, 2, 0))) << start.x << " " << start.y;
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(14, 2, 0)));
  const std::string copy = written(pDb);
  EXPECT_NE(copy.find(" 70\n1067\n"), std::string::npos);
}

// A spline's normal (210) and its flags are written as its file gave them: a
// spline whose ends meet but which its file calls open stays open.
TEST_F(DxfRecoveryTest, SplineKeepsItsFilesNormalAndClosedFlag)
{
  const std::vector<std::pair<double, double>> loop = {{0, 0}, {1, 1}, {2, 0}, {1, -1}, {0, 0}};
  OdDbDatabasePtr pDb = readBytes(fileOfEntities(splineRecord(8, loop, true, "210\n0\n220\n0\n230\n-1\n")), 1000);
  ASSERT_FALSE(onlySpline(pDb).isNull());
  // One made here says closed when its ends meet, and gives no normal.
  OdGePoint3dArray ctrl;
  for (const auto& p : loop)
    ctrl.append(OdGePoint3d(p.first, p.second, 0));
  OdDbSplinePtr pMade = OdDbSpline::createObject();
  ASSERT_EQ(pMade->setNurbsData(3, false, false, false, ctrl, OdGeDoubleArray({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                                OdGeDoubleArray(), 1e-10, 1e-10),
            eOk);
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pModel->appendOdDbEntity(pMade);
  pModel->downgradeOpen();
  pMade->downgradeOpen();
  const std::string copy = written(pDb);
  EXPECT_NE(copy.find("AcDbSpline\n210\n0.0\n220\n0.0\n230\n-1.0\n 70\n8\n"), std::string::npos) << copy;
  EXPECT_NE(copy.find("AcDbSpline\n 70\n9\n"), std::string::npos) << copy;
}

// An integer that trails other characters ("256QSW") is read by its leading
// digits, the entity kept, and the repair told once.
TEST_F(DxfRecoveryTest, IntegerWithTrailingCharactersIsReadByItsDigits)
{
  OdDbDatabasePtr pDb = readBytes(
    fileOfEntities("  0\nMTEXT\n  5\n47\n100\nAcDbEntity\n  8\n0\n 62\n256QSW\n100\nAcDbMText\n 10\n1\n 20\n2\n"
                   " 30\n0\n 40\n1\n  1\nabc\n  0\nMTEXT\n  5\n48\n100\nAcDbEntity\n  8\n0\n 62\n3Q\n100\nAcDbMText\n"
                   " 10\n1\n 20\n2\n 30\n0\n 40\n1\n  1\ndef\n"),
    1000);
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  std::vector<OdUInt16> colors;
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    colors.push_back(it->entity()->colorIndex());
  EXPECT_EQ(colors, (std::vector<OdUInt16>{256, 3}));
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("2 integers read from their leading digits"), std::string::npos) << told()[0];
  EXPECT_NE(told()[0].find("256QSW"), std::string::npos) << told()[0];
}

// Numbers written with a leading "+", as the grammar allows (reals with
// exponents, integers), read as written and untold, on the common lines'
// quick path (runs of 1) and the general one; "+-" stays no number.
TEST_F(DxfRecoveryTest, NumbersWithALeadingPlusAreRead)
{
  const QByteArray plus = "  0\nLINE\n  5\n30\n100\nAcDbEntity\n  8\n0\n 62\n+3\n100\nAcDbLine\n 10\n+15\n 20\n"
                          "+1.5E+001\n 30\n+0\n 11\n100\n 21\n+.5\n 31\n0\n";
  const QByteArray plain = "  0\nLINE\n  5\n31\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n"
                           " 11\n100\n 21\n100\n 31\n0\n";
  for (size_t run : {size_t(1), size_t(1000)})
  {
    OdDbDatabasePtr pDb = readBytes(fileOfEntities(plus + plain), run);
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = pModel->newIterator();
    ASSERT_FALSE(it->done()) << run;
    OdDbLinePtr pLine = OdDbLine::cast(it->entity());
    ASSERT_FALSE(pLine.isNull()) << run;
    EXPECT_TRUE(pLine->startPoint().isEqualTo(OdGePoint3d(15, 15, 0))) << run;
    EXPECT_TRUE(pLine->endPoint().isEqualTo(OdGePoint3d(100, 0.5, 0))) << run;
    EXPECT_EQ(pLine->colorIndex(), 3) << run;
    it->step();
    ASSERT_FALSE(it->done()) << run;
    EXPECT_TRUE(told().empty()) << run << " " << told()[0];
  }
  OdDbDatabasePtr pDb = readBytes(fileOfEntities(QByteArray(plus).replace("+15", "+-15") + plain), 1000);
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("group 10 holds no number"), std::string::npos) << told()[0];
}

// What another program's header gives comes back in the copy: the current
// multiline style, unitless drawings (INSUNITS 0), the dimension arrow
// "_Oblique" of the block "_OBLIQUE", angles to their last digit; an R11 dimension
// names the drawing's style; broken bytes of a code page are told.
TEST_F(DxfRecoveryTest, HeaderVariablesAndStylesComeBackAsTheFileHasThem)
{
  const QByteArray file =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n0\n  9\n$CMLSTYLE\n  2\nGARDEN\n"
    "  9\n$DIMBLK\n  1\n_Oblique\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n  0\nLAYER\n  2\nEDGE\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n"
    "  0\nLAYER\n  2\nPOSTS\n 70\n0\n 62\n5\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n_OBLIQUE\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\n_OBLIQUE\n"
    "  0\nLINE\n  8\n0\n 10\n-0.5\n 20\n-0.5\n 30\n0\n 11\n0.5\n 21\n0.5\n 31\n0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nPOLYLINE\n  8\nEDGE\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n0\n"
    "  0\nVERTEX\n  8\nEDGE\n 10\n0\n 20\n0\n 30\n0\n  0\nVERTEX\n  8\nPOSTS\n 10\n5\n 20\n0\n 30\n0\n"
    "  0\nVERTEX\n  8\nEDGE\n 10\n5\n 20\n5\n 30\n0\n  0\nSEQEND\n  8\nEDGE\n"
    "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n2\n 50\n33.333333333333336\n 51\n123.45678901234567\n"
    "  0\nENDSEC\n  0\nEOF\n";
  OdDbDatabasePtr pDb = readBytes(file, 1000);
  EXPECT_EQ(int(pDb->getINSUNITS()), 0);
  const std::string copy = written(pDb);
  EXPECT_NE(copy.find("$INSUNITS\n 70\n0\n"), std::string::npos);
  EXPECT_NE(copy.find("$CMLSTYLE\n  2\nGARDEN\n"), std::string::npos);
  EXPECT_NE(copy.find("$DIMBLK\n  1\n_OBLIQUE\n"), std::string::npos);
  EXPECT_NE(copy.find(" 50\n33.333333333333336\n"), std::string::npos);
  EXPECT_NE(copy.find(" 51\n123.45678901234567\n"), std::string::npos);
  EXPECT_TRUE(told().empty()) << told()[0];
  // An R11 dimension names no style: its copy names the drawing's.
  const QByteArray r11 = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\n"
                         "ENTITIES\n  0\nDIMENSION\n  8\n0\n 10\n0\n 20\n5\n 30\n0\n 11\n5\n 21\n6\n 31\n0\n 70\n1\n"
                         " 13\n0\n 23\n0\n 33\n0\n 14\n10\n 24\n0\n 34\n0\n  0\nENDSEC\n  0\nEOF\n";
  pDb = readBytes(r11, 1000);
  const std::string dimension = written(pDb);
  const size_t at = dimension.find("AcDbDimension\n");
  ASSERT_NE(at, std::string::npos);
  const size_t style = dimension.find("\n  3\n", at);
  ASSERT_NE(style, std::string::npos);
  EXPECT_EQ(dimension.substr(style, 14), "\n  3\nStandard\n") << dimension.substr(at, 400);
  // Texts of ANSI_932 with broken lead bytes: the characters replaced are counted and told once.
  const QByteArray broken = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n"
                            "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
                            " 40\n1\n  1\n\x82\xA0\x82\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n2\n 30\n0\n 40\n1\n  1\nab\x81\n"
                            "  0\nENDSEC\n  0\nEOF\n";
  pDb = readBytes(broken, 1000);
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("2 characters of texts that the code page cannot read replaced by U+FFFD"), std::string::npos)
    << told()[0];
  EXPECT_NE(told()[0].find("ANSI_932"), std::string::npos) << told()[0];
}

// A file cut off right after the name of its last section (nothing of it
// lost) opens with all it has, told once.
TEST_F(DxfRecoveryTest, FileCutOffAfterTheNameOfASectionOpens)
{
  OdDbDatabasePtr pDb = readBytes("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nSTAR\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
                                  "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n  0\nENDBLK\n"
                                  "0\nENDSEC\n  0\nSECTION\n  2 \nENTITIES\n",
                                  1000);
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
  ASSERT_FALSE(pBlocks->getAt(OD_T("STAR")).isNull());
  EXPECT_EQ(kinds(pBlocks->getAt(OD_T("STAR"))), (std::map<std::string, int>{{"OdDbLine", 1}}));
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("the file ends after the name of the section ENTITIES"), std::string::npos) << told()[0];
}

namespace
{
// The values of the groups of code of the record of the handle in a DXF text, and the handles its records give.
std::vector<std::string> groupsOf(const QByteArray& dxf, const char* handle, int code, std::set<std::string>& given)
{
  const QList<QByteArray> lines = dxf.split('\n');
  std::vector<std::string> values, record;
  bool mine = false;
  for (int i = 0; i + 1 < lines.size(); i += 2)
  {
    const int c = lines[i].trimmed().toInt();
    const std::string v = lines[i + 1].trimmed().toStdString();
    if (c == 0)
    {
      if (mine)
        values = record;
      mine = false;
      record.clear();
    }
    if (c == 5 || c == 105)
    {
      given.insert(v);
      mine = mine || v == handle;
    }
    if (c == code)
      record.push_back(v);
  }
  return values;
}
} // namespace

// A multileader's reference to a style the file does not have names
// nothing in the copy (not a record the drawing numbered so), told once; one
// to a style erased since it was read names nothing either.
TEST_F(DxfRecoveryTest, AKeptRecordsReferencesToObjectsGoneNameNothing)
{
  OdDbDatabasePtr pDb = read(fixturePath("kept/multileader-references.dxf"));
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("1 references to objects the file does not have dropped"), std::string::npos) << told()[0];
  OdDbDictionaryPtr pStyles = OdDbDictionary::cast(pDb->getMLeaderStyleDictionaryId().safeOpenObject());
  ASSERT_FALSE(pStyles.isNull());
  OdDbObjectPtr pNotes = pStyles->getAt(OD_T("Notes"), OdDb::kForWrite);
  ASSERT_FALSE(pNotes.isNull());
  const std::string notes(pNotes->objectId().getHandle().ascii().toUtf8());
  ASSERT_EQ(pNotes->erase(), eOk);
  pNotes.release();
  const QString copy = m_dir.filePath("copy.dxf");
  pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  const QByteArray written = kvn::testing::readFile(copy);
  for (const char* multileader : {"8C", "8D"})
  {
    SCOPED_TRACE(multileader);
    std::set<std::string> given;
    const std::vector<std::string> refs = groupsOf(written, multileader, 340, given);
    ASSERT_FALSE(refs.empty());
    EXPECT_EQ(std::count(refs.begin(), refs.end(), "0"), 1);  // the style: taken out of the file, or erased
    for (const std::string& ref : refs)
      EXPECT_TRUE(ref == "0" || (ref != notes && given.count(ref))) << ref;
  }
}
