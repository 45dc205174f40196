// Filing: round trips of an object with every field kind through the file,
// undo and copy filers; the drawing file (same objects and handles, proxies
// byte for byte, broken files refused, atomic save, password).
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbDwgFields.h"
#include "OdDbLayerTable.h"
#include "OdDbProxyObject.h"
#include "OdDbTaggedFiler.h"
#include "entities/OdDbLine.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
QByteArray fileBytes(const OdString& path) { return kvn::testing::readFile(path.toQString()); }
void writeBytes(const OdString& path, const QByteArray& bytes) { kvn::testing::writeFile(path.toQString(), bytes); }
}

// One populated object through each filer kind comes back with the same fields.
TEST_F(DbTest, ObjectWithEveryFieldKindRoundTripsThroughFileUndoAndCopy)
{
  OdDbObjectId other = addTestObject(7);
  OdDbObjectId id = addTestObject(3);
  {
    kvnTestObjectPtr pObj = id.safeOpenObject(OdDb::kForWrite);
    pObj->soft = other;
    pObj->hard = m_pDb->getLayerZeroId();
    pObj->list.append(other);
    pObj->list.append(id);
  }
  const std::string expected = describeId(id);
  const OdDbHandle handle = id.getHandle();

  struct Route
  {
    const char* name;
    std::function<std::string()> run;
  };
  const Route routes[] = {
    {"file",
     [&] {
       OdString path = tempFile("roundtrip.dwg");
       m_pDb->writeFile(path);
       OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
       OdDbObjectId readId = pRead->getOdDbObjectId(handle);
       // The references point at the objects of the same handles in the read drawing.
       kvnTestObjectPtr pObj = readId.safeOpenObject();
       EXPECT_EQ(pObj->soft.database(), pRead.get());
       EXPECT_EQ(pObj->hard, pRead->getLayerZeroId());
       return pObj->describe();
     }},
    {"undo",
     [&] {
       m_pDb->startUndoRecord();
       {
         kvnTestObjectPtr pObj = id.safeOpenObject(OdDb::kForWrite);
         pObj->fill(99);
         pObj->soft.setNull();
         pObj->list.clear();
       }
       EXPECT_NE(describeId(id), expected);
       m_pDb->undo();
       return describeId(id);
     }},
    {"copy",
     [&] {
       kvnTestObjectPtr pSource = id.safeOpenObject();
       kvnTestObjectPtr pCopy = kvnTestObject::cast(pSource->clone());
       EXPECT_TRUE(pCopy->objectId().isNull());
       return pCopy->describe();
     }},
  };
  for (const Route& route : routes)
  {
    SCOPED_TRACE(route.name);
    EXPECT_EQ(route.run(), expected);
  }
}

TEST_F(DbTest, SavedDrawingReopensWithTheSameObjectsAndHandles)
{
  for (int i = 0; i < 20; ++i)
    addTestEntity(OdGePoint3d(i, 0, 0));
  OdDbObjectId erased = addTestEntity(OdGePoint3d(100, 0, 0));
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  addTestObject(1);
  const OdString path = tempFile("same.dwg");
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_pDb->writeFile(path);

  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  EXPECT_EQ(pRead->getFilename(), path);
  EXPECT_EQ(pRead->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(pRead->handseed(), m_pDb->handseed());
  int compared = 0;
  for (OdUInt64 h = 1; h < m_pDb->handseed().value(); ++h)
  {
    OdDbObjectId a = m_pDb->getOdDbObjectId(OdDbHandle(h));
    OdDbObjectId b = pRead->getOdDbObjectId(OdDbHandle(h));
    if (a.isNull() || a.isErased())
    {
      // Erased objects are not saved.
      EXPECT_TRUE(b.isNull() || !b.isValid()) << h;
      continue;
    }
    ASSERT_FALSE(b.isNull()) << h;
    OdDbObjectPtr pa = a.safeOpenObject(), pb = b.safeOpenObject();
    EXPECT_EQ(pa->isA(), pb->isA());
    EXPECT_EQ(pa->ownerId().getHandle(), pb->ownerId().getHandle());
    ++compared;
  }
  EXPECT_GT(compared, 30);
  // The model space lists the same entities (the erased one is gone).
  OdDbBlockTableRecordPtr pSpace = pRead->getModelSpaceId().safeOpenObject();
  EXPECT_EQ(pSpace->numEntities(), 20u);
  EXPECT_EQ(pRead->getLayerZeroId().getHandle(), m_pDb->getLayerZeroId().getHandle());
}

TEST_F(DbTest, ReadOfTheWrongFieldKindFailsLoudly)
{
  OdDbObjectId id = addTestObject(2);
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  kvnTestObject::s_writeWrongKind = true;
  id.safeOpenObject()->dwgOut(pFiler);
  kvnTestObject::s_writeWrongKind = false;
  pFiler->rewind();
  kvnTestObjectPtr pCopy = kvnTestObject::createObject();
  try
  {
    pCopy->dwgIn(pFiler);
    FAIL() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidDrawing);
    EXPECT_NE(e.description().find(L"written as Double and read as Int32"), -1) << e.description().toUtf8();
  }
  EXPECT_EQ(pFiler->filerStatus(), eInvalidDrawing);
}

// A packed record reads back field for field inside any filer, as the file
// filer wrote it (a handle stays a handle whatever filer holds the pack), by
// either packing, and a pack whose lengths are beyond the bound is refused.
TEST_F(DbTest, APackedRecordReadsBackAsAFileFilerWroteIt)
{
  const OdDbObjectId id = addTestObject(3);
  OdDbTaggedFilerPtr record = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  for (int i = 0; i < 1000; ++i)
    record->wrPoint3d(OdGePoint3d(i, 0.0, 0.0));
  record->wrDbHandle(id.getHandle());
  using Packing = OdDbTaggedFiler::Packing;
  for (const Packing packing : {Packing::kDeflate, Packing::kZstd})
    for (OdDb::FilerType outerType : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
    {
      SCOPED_TRACE(int(outerType) * 10 + int(packing));
      OdDbTaggedFilerPtr outer = OdDbTaggedFiler::create(outerType, m_pDb);
      outer->wrInt32(7);
      record->writePackedTo(outer, 0, packing);
      outer->wrInt32(8);
      EXPECT_LT(outer->length() * 4, record->length()) << "points differing in one coordinate pack well";
      outer->rewind();
      EXPECT_EQ(outer->rdInt32(), 7);
      OdDbTaggedFilerPtr inner = OdDbTaggedFiler::readPackedFrom(outer, record->length(), packing);
      ASSERT_FALSE(inner.isNull());
      EXPECT_EQ(inner->filerType(), OdDb::kFileFiler);
      EXPECT_EQ(inner->database(), m_pDb.get());
      for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(inner->rdPoint3d(), OdGePoint3d(i, 0.0, 0.0)) << i;
      EXPECT_EQ(inner->rdDbHandle(), id.getHandle());
      EXPECT_TRUE(inner->atEnd());
      EXPECT_EQ(outer->rdInt32(), 8) << "the field after the pack";
      outer->rewind();
      outer->rdInt32();
      EXPECT_THROW(OdDbTaggedFiler::readPackedFrom(outer, record->length() - 1, packing), OdError)
        << "beyond the bound";
      outer->rewind();
      outer->rdInt32();
      const Packing other = packing == Packing::kZstd ? Packing::kDeflate : Packing::kZstd;
      EXPECT_THROW(OdDbTaggedFiler::readPackedFrom(outer, record->length(), other), OdError)
        << "read as the other packing";
    }
}

// A Zstandard pack of a record far larger than its bytes (one value repeated)
// unpacks whole, its buffer growing as it unpacks.
TEST_F(DbTest, AZstandardPackOfOneValueRepeatedUnpacksWhole)
{
  OdDbTaggedFilerPtr record = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  for (int i = 0; i < 200000; ++i)
    record->wrInt32(0);
  OdDbTaggedFilerPtr outer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  record->writePackedTo(outer, 0, OdDbTaggedFiler::Packing::kZstd);
  EXPECT_LT(outer->length() * 1032, record->length()) << "beyond what deflating makes of a byte";
  outer->rewind();
  OdDbTaggedFilerPtr inner = OdDbTaggedFiler::readPackedFrom(outer, record->length(), OdDbTaggedFiler::Packing::kZstd);
  ASSERT_EQ(inner->length(), record->length());
  EXPECT_EQ(std::memcmp(inner->data(), record->data(), std::size_t(record->length())), 0);
}

// Broken drawings are refused with their message; nothing is loaded.
TEST_F(DbTest, BrokenDrawingsAreRefusedWithTheirMessage)
{
  addTestObject(5);
  addTestEntity(OdGePoint3d(1, 2, 3));
  const OdString good = tempFile("good.dwg");
  m_pDb->writeFile(good);
  const QByteArray bytes = fileBytes(good);
  kvnTestObject::s_writeWrongKind = true;
  const OdString wrongKind = tempFile("wrongkind.dwg");
  m_pDb->writeFile(wrongKind);
  kvnTestObject::s_writeWrongKind = false;

  struct Case
  {
    const char* name;
    std::function<QByteArray()> make;
    OdResult code;
    const wchar_t* text;
  };
  const Case cases[] = {
    {"truncated", [&] { return bytes.left(bytes.size() - 100); }, eInvalidDrawing, L"cut off"},
    {"empty", [&] { return QByteArray(); }, eInvalidDrawing, L"wrong magic"},
    {"bad checksum",
     [&] {
       QByteArray b = bytes;
       b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A);
       return b;
     },
     eInvalidDrawing, L"checksum"},
    {"wrong magic",
     [&] {
       QByteArray b = bytes;
       b[0] = 'X';
       return b;
     },
     eInvalidDrawing, L"wrong magic"},
    {"foreign file", [&] { return QByteArray("AC1032 this is some other program's drawing....................."); },
     eInvalidDrawing, L"wrong magic"},
    {"newer version",
     [&] {
       QByteArray b = bytes;
       b[8] = 99;
       return b;
     },
     eInvalidFileVersion, L"format version 99"},
    {"wrong field kind in a record", [&] { return fileBytes(wrongKind); }, eInvalidDrawing,
     L"written as Double and read as Int32"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdString path = tempFile("broken.dwg");
    writeBytes(path, c.make());
    // Nothing of it is half-loaded (refusedRead checks).
    const OdError e = refusedRead(path);
    EXPECT_EQ(e.code(), c.code) << e.description().toUtf8();
    EXPECT_NE(e.description().find(c.text), -1) << e.description().toUtf8();
    EXPECT_NE(e.description().find(L"broken.dwg"), -1) << e.description().toUtf8();
  }
  // The good one reads.
  EXPECT_NO_THROW(odDbReadDrawing(good, &m_runtime->services()));
}

// A drawing of the first format version, which had no paper limits, opens
// with its objects and variables and the limits' defaults, and is saved in
// the current version.
TEST_F(DbTest, ADrawingOfTheFirstFormatVersionOpensAndIsSavedInTheCurrentOne)
{
  const OdString fixture = OdString::fromQString(QStringLiteral(KVN_DB_FIXTURES "/drawing_format1.dwg"));
  OdDbDatabasePtr pOld = odDbReadDrawing(fixture, &m_runtime->services());
  EXPECT_EQ(pOld->getLTSCALE(), 2.5);
  EXPECT_EQ(pOld->getSysVar(OD_T("PLIMMAX"))->getPoint2d(), OdGePoint2d(420.0, 297.0));
  int lines = 0;
  OdDbBlockTableRecordPtr pSpace = pOld->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
    if (OdDbLinePtr pLine = OdDbLine::cast(it->entity()))
    {
      ++lines;
      EXPECT_EQ(pLine->endPoint(), OdGePoint3d(4, 6, 0));
    }
  EXPECT_EQ(lines, 1);
  pSpace.release();
  const OdString path = tempFile("again.dwg");
  pOld->writeFile(path, OdDb::kDwg);
  const QByteArray bytes = kvn::testing::readFile(path.toQString());
  ASSERT_GT(bytes.size(), 12);
  EXPECT_EQ(bytes.mid(8, 4), QByteArray::fromHex("02000000"));
  EXPECT_EQ(odDbReadDrawing(path, &m_runtime->services())->getLTSCALE(), 2.5);
}

// A large file that is no drawing, or whose frame is wrong, is refused from
// its head and end, before its pages are mapped and brought in.
TEST_F(DbTest, ALargeFileThatIsNoDrawingIsRefusedBeforeItIsMapped)
{
  addTestEntity(OdGePoint3d(1, 2, 3));
  const OdString good = tempFile("good.dwg");
  m_pDb->writeFile(good);
  const qint64 large = qint64(256) << 20;
  struct Case
  {
    const char* name;
    QByteArray head;
    const wchar_t* text;
  } cases[] = {
    {"foreign", QByteArray("AC1032 another program's drawing"), L"wrong magic"},
    {"a drawing's head on more bytes", fileBytes(good), L"bytes more than it should"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdString path = tempFile("large.dwg");
    writeBytes(path, c.head);
    ASSERT_TRUE(QFile::resize(path.toQString(), large));  // sparse: no disk, but every page read in if mapped
    OdError refused(eOk);
    const qint64 grown = kvn::testing::peakResidentGrowth([&] { refused = refusedRead(path); });
    EXPECT_EQ(refused.code(), eInvalidDrawing);
    EXPECT_NE(refused.description().find(c.text), -1) << refused.description().toUtf8();
    if (grown >= 0)
    {
      EXPECT_LT(grown, large / 8) << "the file was brought into memory";
    }
    QFile::remove(path.toQString());
  }
}

TEST_F(DbTest, ObjectOfAnUnloadedClassSurvivesOpenAndSaveByteForByte)
{
  OdDbObjectId objId = addTestObject(11);
  OdDbObjectId entId = addTestEntity(OdGePoint3d(4, 5, 6));
  {
    kvnTestObjectPtr pObj = objId.safeOpenObject(OdDb::kForWrite);
    pObj->soft = entId;
  }
  const OdString first = tempFile("first.dwg");
  m_pDb->writeFile(first);
  const OdDbHandle objHandle = objId.getHandle(), entHandle = entId.getHandle();
  const std::string before = describeId(objId);
  m_pDb.release();

  // Without the module: proxies.
  kvnUnregisterTestClasses();
  const OdString second = tempFile("second.dwg");
  {
    OdDbDatabasePtr pRead = odDbReadDrawing(first, &m_runtime->services());
    OdDbObjectPtr pProxy = pRead->getOdDbObjectId(objHandle).safeOpenObject();
    ASSERT_TRUE(pProxy->isKindOf(OdDbProxyObject::desc()));
    EXPECT_EQ(OdDbProxyObject::cast(pProxy)->originalClassName(), OdString(L"kvnTestObject"));
    OdDbEntityPtr pEnt = pRead->getOdDbObjectId(entHandle).safeOpenObject();
    ASSERT_TRUE(pEnt->isKindOf(OdDbProxyEntity::desc()));
    EXPECT_EQ(pEnt->layer(), OdString(L"0"));
    pRead->writeFile(second);
  }
  EXPECT_EQ(fileBytes(first), fileBytes(second));

  // With the module again, the object is what it was.
  kvnRegisterTestClasses();
  OdDbDatabasePtr pBack = odDbReadDrawing(second, &m_runtime->services());
  EXPECT_EQ(describeId(pBack->getOdDbObjectId(objHandle)), before);
}

// A proxy of DXF items keeps their text in UTF-8; one filed before it did
// (the first mark) holds a code page's bytes, read as UTF-8 where they are
// (ANSI_1252 where not: the euro sign of 0x80).
TEST_F(DbTest, DxfItemsOfAProxyFiledAsACodePageHadThemAreReadAsUtf8)
{
  OdDbObjectPtr pOut;
  OdDbProxyData& out = odDbNewProxy(false, pOut);
  out.originalClassName = L"AcDbPriceTag";
  out.originalDxfName = L"PRICETAG";
  out.fromDxf = true;
  out.dxfItems = {{1, "5 X"}, {3, "caf\xC3\xA9"}};
  OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  pOut->dwgOutFields(pFiler);
  std::string bytes(reinterpret_cast<const char*>(pFiler->data()), size_t(pFiler->length()));
  const size_t mark = bytes.find("DXFITEM2"), euro = bytes.find("5 X");
  ASSERT_NE(mark, std::string::npos);
  ASSERT_NE(euro, std::string::npos);
  bytes[mark + 7] = '1';
  bytes[euro + 2] = '\x80';
  for (const bool first : {true, false})
  {
    SCOPED_TRACE(first ? "first mark" : "as filed now");
    if (!first)
    {
      pFiler->clear();
      pOut->dwgOutFields(pFiler);
      bytes.assign(reinterpret_cast<const char*>(pFiler->data()), size_t(pFiler->length()));
    }
    pFiler->setData(reinterpret_cast<const OdUInt8*>(bytes.data()), bytes.size());
    OdDbObjectPtr pIn;
    OdDbProxyData& in = odDbNewProxy(false, pIn);
    in.originalClassName = L"AcDbPriceTag|DXF";
    ASSERT_EQ(pIn->dwgInFields(pFiler), eOk);
    EXPECT_EQ(in.originalClassName, OdString(L"AcDbPriceTag"));
    const std::vector<std::pair<int, std::string>> expected = {{1, first ? "5 \xE2\x82\xAC" : "5 X"},
                                                               {3, "caf\xC3\xA9"}};
    EXPECT_EQ(in.dxfItems, expected);
  }
}

TEST_F(DbTest, FailingSaveLeavesTheOldFileIntact)
{
  addTestEntity(OdGePoint3d(1, 1, 1));
  const OdString path = tempFile("keep.dwg");
  m_pDb->writeFile(path);
  const QByteArray before = fileBytes(path);
  addTestEntity(OdGePoint3d(2, 2, 2));
  kvnTestEntity::s_failOnSave = true;
  EXPECT_THROW(m_pDb->writeFile(path), OdError);
  kvnTestEntity::s_failOnSave = false;
  EXPECT_EQ(fileBytes(path), before);
  // No temporary file is left behind.
  QDir dir(QFileInfo(path.toQString()).absolutePath());
  EXPECT_EQ(dir.entryList(QDir::Files).filter(QStringLiteral("keep")).size(), 1);
  // A save into a folder that does not exist fails with the file's name.
  try
  {
    m_pDb->writeFile(tempFile("no/such/folder/x.dwg"));
    ADD_FAILURE();
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eFileWriteError);
  }
}

TEST_F(DbTest, PasswordProtectedDrawingNeedsItsPassword)
{
  OdDbObjectId id = addTestObject(4);
  const std::string before = describeId(id);
  const OdString path = tempFile("secret.dwg");
  m_pDb->setPassword(L"s3cret!");
  m_pDb->writeFile(path);
  // Neither the password nor the object's text are in the file.
  const QByteArray bytes = fileBytes(path);
  EXPECT_EQ(bytes.indexOf("s3cret!"), -1);
  EXPECT_EQ(bytes.indexOf("Text 4"), -1);
  EXPECT_EQ(bytes.indexOf("*Model_Space"), -1);

  const OdString passwords[] = {OdString(), OdString(L"wrong")};
  for (const OdString& password : passwords)
  {
    try
    {
      odDbReadDrawing(path, &m_runtime->services(), password);
      ADD_FAILURE() << "read with " << password.toUtf8();
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), ePasswordIncorrect);
      EXPECT_EQ(e.description().find(L"s3cret"), -1);
    }
  }
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services(), L"s3cret!");
  EXPECT_EQ(describeId(pRead->getOdDbObjectId(id.getHandle())), before);
  // Letter case does not matter.
  EXPECT_FALSE(odDbReadDrawing(path, &m_runtime->services(), L"S3CRET!").isNull());
}

// A drawing opened with its password and saved again keeps the password,
// through a save under the same name and under a new one.
TEST_F(DbTest, DrawingOpenedWithItsPasswordIsSavedWithIt)
{
  OdDbObjectId id = addTestObject(5);
  const std::string before = describeId(id);
  const OdString path = tempFile("kept.dwg");
  m_pDb->setPassword(L"s3cret!");
  m_pDb->writeFile(path);

  const OdString again = tempFile("kept-again.dwg");
  {
    OdDbDatabasePtr pOpened = odDbReadDrawing(path, &m_runtime->services(), L"s3cret!");
    EXPECT_TRUE(pOpened->hasPassword());
    pOpened->writeFile(path);
    pOpened->writeFile(again);
  }
  for (const OdString& saved : {path, again})
  {
    SCOPED_TRACE(saved.toUtf8());
    EXPECT_EQ(fileBytes(saved).indexOf("Text 5"), -1);
    try
    {
      odDbReadDrawing(saved, &m_runtime->services());
      ADD_FAILURE() << "read without the password";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), ePasswordIncorrect);
    }
    OdDbDatabasePtr pRead = odDbReadDrawing(saved, &m_runtime->services(), L"s3cret!");
    EXPECT_EQ(describeId(pRead->getOdDbObjectId(id.getHandle())), before);
  }
  // A drawing opened without a password stays without one.
  const OdString plain = tempFile("plain.dwg");
  m_pDb->setPassword(OdString());
  m_pDb->writeFile(plain);
  EXPECT_FALSE(odDbReadDrawing(plain, &m_runtime->services())->hasPassword());
}

TEST_F(DbTest, PreviewImageIsKept)
{
  const QByteArray png("\x89PNG\r\n\x1a\n-preview-bytes", 23);
  m_pDb->setThumbnailBitmap(png.constData(), static_cast<OdUInt32>(png.size()));
  const OdString path = tempFile("thumb.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  OdUInt32 size = 0;
  const void* p = pRead->thumbnailBitmap(size);
  ASSERT_EQ(size, static_cast<OdUInt32>(png.size()));
  EXPECT_EQ(QByteArray(static_cast<const char*>(p), static_cast<int>(size)), png);
}

namespace
{
// A number of a value read as a field list of one, which the file's filer reads in one step.
template <class T, class Field, class Number>
std::function<double(OdDbDwgFiler*)> readAsList(Field field, Number number)
{
  return [=](OdDbDwgFiler* f) {
    T value{};
    OdDbDwgFieldsIn{f}(field(value));
    return number(value);
  };
}
const auto asItIs = [](auto& value) -> auto& { return value; };
}

// Numbers read from a file must be usable: not a NaN or an infinity, and
// coordinates within the drawing's range. Filers in memory give back what
// they were given.
TEST(OdDbTaggedFilerNumbersTest, AFileRefusesNumbersThatAreNoUsableNumbers)
{
  // Each read by its own call and as a field list (which the file's filer reads in one step).
  struct Case
  {
    const char* what;
    std::function<void(OdDbDwgFiler*, double)> write;
    std::function<double(OdDbDwgFiler*)> read;
    std::function<double(OdDbDwgFiler*)> readListed;
    bool isCoordinate;
  };
  const Case cases[] = {
    {"double", [](OdDbDwgFiler* f, double v) { f->wrDouble(v); }, [](OdDbDwgFiler* f) { return f->rdDouble(); },
     readAsList<double>(asItIs, [](double v) { return v; }), false},
    {"thickness", [](OdDbDwgFiler* f, double v) { f->wrThickness(v); },
     [](OdDbDwgFiler* f) { return f->rdThickness(); },
     readAsList<double>([](double& v) { return odDbDwgThickness(v); }, [](double v) { return v; }), false},
    {"2d point", [](OdDbDwgFiler* f, double v) { f->wrPoint2d(OdGePoint2d(1, v)); },
     [](OdDbDwgFiler* f) { return f->rdPoint2d().y; },
     readAsList<OdGePoint2d>(asItIs, [](const OdGePoint2d& p) { return p.y; }), true},
    {"3d point", [](OdDbDwgFiler* f, double v) { f->wrPoint3d(OdGePoint3d(1, 2, v)); },
     [](OdDbDwgFiler* f) { return f->rdPoint3d().z; },
     readAsList<OdGePoint3d>(asItIs, [](const OdGePoint3d& p) { return p.z; }), true},
    {"2d vector", [](OdDbDwgFiler* f, double v) { f->wrVector2d(OdGeVector2d(v, 1)); },
     [](OdDbDwgFiler* f) { return f->rdVector2d().x; },
     readAsList<OdGeVector2d>(asItIs, [](const OdGeVector2d& d) { return d.x; }), true},
    {"3d vector", [](OdDbDwgFiler* f, double v) { f->wrVector3d(OdGeVector3d(1, v, 2)); },
     [](OdDbDwgFiler* f) { return f->rdVector3d().y; },
     readAsList<OdGeVector3d>(asItIs, [](const OdGeVector3d& d) { return d.y; }), true},
    {"scale", [](OdDbDwgFiler* f, double v) { f->wrScale3d(OdGeScale3d(1, 1, v)); },
     [](OdDbDwgFiler* f) { return f->rdScale3d().sz; },
     readAsList<OdGeScale3d>(asItIs, [](const OdGeScale3d& s) { return s.sz; }), true},
    {"extrusion", [](OdDbDwgFiler* f, double v) { f->wrExtrusion(OdGeVector3d(v, 0, 1)); },
     [](OdDbDwgFiler* f) { return f->rdExtrusion().x; },
     readAsList<OdGeVector3d>([](OdGeVector3d& d) { return odDbDwgExtrusion(d); },
                              [](const OdGeVector3d& d) { return d.x; }),
     true},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e200;
  for (const Case& c : cases)
    for (bool listed : {false, true})
    {
      SCOPED_TRACE(testing::Message() << c.what << (listed ? " in a list" : ""));
      const auto& read = listed ? c.readListed : c.read;
      for (double bad : {nan, -std::numeric_limits<double>::infinity(), huge, -huge})
      {
        SCOPED_TRACE(bad);
        const bool refused = std::fabs(bad) != huge || c.isCoordinate;
        OdSmartPtr<OdDbTaggedFiler> pFile = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
        c.write(pFile, bad);
        pFile->rewind();
        if (refused)
        {
          try
          {
            read(pFile);
            ADD_FAILURE() << bad << " was read";
          }
          catch (const OdError& e)
          {
            EXPECT_EQ(e.code(), eInvalidDrawing);
            EXPECT_NE(e.description().find(L"no usable number"), -1) << e.description().toUtf8();
          }
          EXPECT_EQ(pFile->filerStatus(), eInvalidDrawing);
        }
        else
          EXPECT_EQ(read(pFile), bad);

        OdSmartPtr<OdDbTaggedFiler> pCopy = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
        c.write(pCopy, bad);
        pCopy->rewind();
        const double got = read(pCopy);
        EXPECT_TRUE(got == bad || (std::isnan(got) && std::isnan(bad)));
        EXPECT_EQ(pCopy->filerStatus(), eOk);
      }
      // The largest ones kept.
      for (double good : {c.isCoordinate ? kOdDbMaxCoordinate : std::numeric_limits<double>::max(), -0.0})
      {
        OdSmartPtr<OdDbTaggedFiler> pFile = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
        c.write(pFile, good);
        pFile->rewind();
        EXPECT_EQ(read(pFile), good);
      }
    }
}

namespace
{
// A file filer that is not the database's own: a field list reads through it
// field by field, as through any filer.
class OneByOneFiler : public OdDbTaggedFiler
{
public:
  explicit OneByOneFiler(OdDbDatabase* pDb) : OdDbTaggedFiler(OdDb::kFileFiler, pDb) {}
};

std::string errorOf(const OdError& e) { return "error " + std::to_string(int(e.code())) + " " + e.description().toUtf8(); }

// What a read of the bytes gave, with the position it ended at: the values
// it describes, or its error.
std::string readOutcome(OdDbTaggedFiler* pFiler, const std::vector<OdUInt8>& bytes,
                        const std::function<std::string(OdDbDwgFiler*)>& read)
{
  pFiler->setData(bytes.data(), bytes.size());
  std::string what;
  try
  {
    what = read(pFiler);
  }
  catch (const OdError& e)
  {
    what = errorOf(e);
  }
  return what + " at " + std::to_string(pFiler->tell());
}
}

// Fields read in one step by the file's filer are those read one by one: the
// same values, and for damaged fields (another kind, cut off, no usable number,
// a flag that is no flag) the same error at the same place, and the values
// before it read. A block's list of entities likewise.
TEST_F(DbTest, FieldsReadInOneStepAreThoseReadOneByOne)
{
  const OdDbObjectId layer = m_pDb->getLayerZeroId();
  const OdDbObjectId object = addTestObject(4);
  auto writeList = [&](OdDbTaggedFiler* f) {
    f->wrInt16(3);
    f->wrPoint3d(OdGePoint3d(1, 2, 3));
    f->wrBool(true);
    f->wrHardPointerId(layer);
    f->wrDouble(0.5);
    f->wrExtrusion(OdGeVector3d(0, 1, 0));
  };
  auto readList = [](OdDbDwgFiler* f) {
    OdInt16 version = 0;
    OdGePoint3d point;
    bool flag = false;
    OdDbObjectId id;
    double scale = 0;
    OdGeVector3d normal;
    std::string read;
    try
    {
      OdDbDwgFieldsIn{f}(version, point, flag, id, scale, odDbDwgExtrusion(normal));
    }
    catch (const OdError& e)
    {
      read = errorOf(e) + "; ";
    }
    std::ostringstream s;
    s << read << version << " " << point.x << "," << point.y << "," << point.z << " " << flag << " "
      << id.getHandle().value() << " " << scale << " " << normal.x << "," << normal.y << "," << normal.z;
    return s.str();
  };
  auto writeIds = [&](OdDbTaggedFiler* f) {
    f->wrInt32(4);
    f->wrHardOwnershipId(object);
    f->wrHardOwnershipId(OdDbObjectId());
    f->wrHardOwnershipId(layer);
    f->wrHardOwnershipId(object);
  };
  auto readIds = [](OdDbDwgFiler* f) {
    OdDbObjectIdArray ids;
    std::string read;
    try
    {
      read = odDbReadOwnedIds(f, ids) ? "" : "refused; ";
    }
    catch (const OdError& e)
    {
      read = errorOf(e) + "; ";
    }
    for (const OdDbObjectId& id : ids)
      read += std::to_string(id.getHandle().value()) + " ";
    return read;
  };
  // Each written into a buffer and then changed.
  struct Case
  {
    const char* what;
    bool ids;
    std::function<void(std::vector<OdUInt8>&)> damage;
  };
  auto at = [](std::vector<OdUInt8>& b, size_t field) -> OdUInt8& { return b[field]; };
  const size_t point = 3, flag = point + 25, idsSecond = 5 + 9, idsLast = 5 + 27;
  const Case cases[] = {
    {"whole", false, [](std::vector<OdUInt8>&) {}},
    {"a field of another kind", false, [&](std::vector<OdUInt8>& b) { at(b, point) = OdDbTaggedFiler::kVector3d; }},
    {"cut off", false, [](std::vector<OdUInt8>& b) { b.resize(b.size() - 4); }},
    {"no usable number", false,
     [&](std::vector<OdUInt8>& b) {
       const double nan = std::numeric_limits<double>::quiet_NaN();
       std::memcpy(&b[point + 1 + 8], &nan, sizeof(nan));
     }},
    {"a flag that is no flag", false, [&](std::vector<OdUInt8>& b) { at(b, flag + 1) = 2; }},
    {"the ids whole", true, [](std::vector<OdUInt8>&) {}},
    {"an id of another kind", true, [&](std::vector<OdUInt8>& b) { at(b, idsSecond) = OdDbTaggedFiler::kSoftPointerId; }},
    {"the last id of another kind", true,
     [&](std::vector<OdUInt8>& b) { at(b, idsLast) = OdDbTaggedFiler::kHardPointerId; }},
    {"the ids cut off", true, [](std::vector<OdUInt8>& b) { b.resize(b.size() - 9); }},
    {"a count past the ids", true, [](std::vector<OdUInt8>& b) { b[1] = 9; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbTaggedFiler> pWriter = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    c.ids ? writeIds(pWriter) : writeList(pWriter);
    std::vector<OdUInt8> bytes = pWriter->takeData();
    c.damage(bytes);
    const auto& read = c.ids ? std::function<std::string(OdDbDwgFiler*)>(readIds)
                             : std::function<std::string(OdDbDwgFiler*)>(readList);
    OdSmartPtr<OdDbTaggedFiler> pOwn = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    OdSmartPtr<OdDbTaggedFiler> pOneByOne(new OdDbRefCountedFiler<OneByOneFiler>(m_pDb), kOdRxObjAttach);
    ASSERT_EQ(pOwn->plainTaggedFiler(), pOwn.get());
    ASSERT_EQ(pOneByOne->plainTaggedFiler(), nullptr);
    const std::string outcome = readOutcome(pOwn, bytes, read);
    EXPECT_EQ(outcome, readOutcome(pOneByOne, bytes, read));
    EXPECT_EQ(outcome.find("error") == std::string::npos, std::strstr(c.what, "whole") != nullptr) << outcome;
  }
}

// A list of ids written in one pass is the same bytes as each id written alone,
// and reads back id by id.
TEST_F(DbTest, IdsWrittenInOnePassAreTheSameFieldsAsOneByOne)
{
  OdDbObjectIdArray ids;
  for (int i = 0; i < 300; ++i)  // more than the first buffer holds
    ids.append(addTestObject(i));
  ids.append(OdDbObjectId());
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kFileFiler})
    for (bool hard : {false, true})
      for (bool after : {false, true})  // after other fields, or first
      {
        SCOPED_TRACE(testing::Message() << "type " << int(type) << (hard ? " hard" : " soft")
                                        << (after ? " after a field" : ""));
        OdSmartPtr<OdDbTaggedFiler> pBulk = OdDbTaggedFiler::create(type, m_pDb);
        OdSmartPtr<OdDbTaggedFiler> pSingle = OdDbTaggedFiler::create(type, m_pDb);
        if (after)
        {
          pBulk->wrInt32(7);
          pSingle->wrInt32(7);
        }
        pBulk->wrPointerIds(ids, hard);
        for (const OdDbObjectId& id : ids)
          hard ? pSingle->wrHardPointerId(id) : pSingle->wrSoftPointerId(id);
        pBulk->wrInt16(5);
        pSingle->wrInt16(5);
        ASSERT_EQ(pBulk->length(), pSingle->length());
        EXPECT_EQ(std::memcmp(pBulk->data(), pSingle->data(), size_t(pBulk->length())), 0);

        pBulk->rewind();
        if (after)
        {
          EXPECT_EQ(pBulk->rdInt32(), 7);
        }
        if (type == OdDb::kFileFiler)
          continue;  // handles map back through a drawing being read
        for (const OdDbObjectId& id : ids)
          EXPECT_EQ(hard ? pBulk->rdHardPointerId() : pBulk->rdSoftPointerId(), id);
        EXPECT_EQ(pBulk->rdInt16(), 5);
      }
}
