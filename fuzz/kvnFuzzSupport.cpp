/*
 * Starts Qt and the drawing run time once per process, then gives the fuzz bodies their shared
 * steps: making drawings, reading and writing records, walking blocks, filling a sample and
 * drawing it. Creating a drawing or asking for a file path goes through platform(), which builds
 * the single Platform object on first use. A record travels from raw bytes through a file filer
 * into an object, is written out again and compared with a second pass. A body that wants the test
 * application must call kvnFuzzApplication() before anything that reaches platform(), because the
 * platform makes a plain application when it finds none.
 */
#include "kvnFuzzSupport.h"
#include "kvnTestApplication.h"

#include <QCoreApplication>

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbDictionary.h"
#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbHatch.h"
#include "OdDbMText.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdDbTaggedFiler.h"
#include "OdGiRecorder.h"
#include "OdDbText.h"
#include "OdError.h"
#include "kvnDbVersion.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnDbTable.h"
#include "kvnFuzzBodies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <sys/types.h>

// Works from the folder name alone: the text between the first and second dash is the process id.
// For "kvnFuzz-4711-a1B2c3" that is 4711, and the folder goes only when no process 4711 exists.
void kvnFuzzRemoveEndedRunFolders(const QString& base)
{
  const QStringList names =
      QDir(base).entryList(QStringList{QStringLiteral("kvnFuzz-*-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names)
  {
    bool ok = false;
    const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
    // Zero and negative ids address process groups in kill(), and a number beyond pid_t would
    // change in the cast and ask about some other process.
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
      continue;
    // Signal 0 delivers nothing and only tests for the process. A process of another user answers
    // EPERM, not ESRCH, so its folder stays.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
      continue;  // the run is still there (or not ours to ask)
    QDir(base + QLatin1Char('/') + name).removeRecursively();
  }
}

namespace
{
// Keeps warnings out of the fuzz output. The using declaration is needed because overriding one
// overload of warning would hide the others.
class FuzzHostServices : public ExHostAppServices
{
public:
  using OdDbBaseHostAppServices::warning;
  void warning(const char*, const OdString&) override {}
};

// The state of the one start-up. The object is created with new and not deleted, so its members
// are not destroyed by themselves; the exit handler has to release what must go before the run
// time ends.
struct Platform
{
  OdStaticRxObject<ExSystemServices> system;
  OdStaticRxObject<FuzzHostServices> services;
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QTemporaryDir> dir;
  OdRxModulePtr db, gs, tables, plot;

  Platform()
  {
    if (!QCoreApplication::instance())
    {
      // Static because the application object keeps referring to argc and argv for as long as it
      // lives.
      static int argc = 1;
      static char name[] = "kvnFuzz";
      static char* argv[] = {name, nullptr};
      // Must be set before the application is constructed, since Qt chooses its platform plugin
      // there. Offscreen needs no display.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      app.reset(new QGuiApplication(argc, argv));
    }
    // Files go to memory where there is a memory file system: one is written per input.
    // The folder is named by the process, so that one left by a run that ended
    // without its exit handlers (a crash, a time-out, libFuzzer's _Exit) is
    // removed by the next run.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    kvnFuzzRemoveEndedRunFolders(base);
    // The process id must stay the second dash-separated part, as the cleaning above reads it from
    // there. Qt replaces the X characters, so two folders of one process would still differ.
    dir.reset(new QTemporaryDir(base + QStringLiteral("/kvnFuzz-%1-XXXXXX").arg(QCoreApplication::applicationPid())));
    // A host program may have initialized the run time already. Then started stays false, and the
    // exit handler leaves the run time and modules alone and removes only the folder.
    if (!odrxIsInitialized())
    {
      odrxInitialize(&system);
      started = true;
    }
    // Tests run from their own folder; the modules are in the program folder.
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(QString::fromUtf8(KVN_FUZZ_BIN_DIR)));
    db = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    gs = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
    odgsInitialize();
    tables = odrxDynamicLinker()->loadModule(OD_T("kvnTables"), true);
    plot = odrxDynamicLinker()->loadModule(OD_T("kvnPlotSettingsValidator"), true);
    // Exit handlers run in reverse order of registration, mixed with the destructors of statics.
    // Registering at the end of the start-up makes this one run before the statics constructed up
    // to here are destroyed.
    if (started)
      std::atexit(&Platform::stop);
    else
      std::atexit([]() { s_pPlatform->dir.reset(); });
  }
  bool started = false;
  static Platform* s_pPlatform;
  // At exit, before the run time's own statics go.
  static void stop()
  {
    // The module pointers are dropped in the reverse of their loading order, and all of them
    // before the run time is shut down.
    Platform* p = s_pPlatform;
    p->plot = nullptr;
    p->tables = nullptr;
    p->gs = nullptr;
    p->db = nullptr;
    odrxUninitialize();
    // The folder of the inputs' files goes with the run.
    p->dir.reset();
  }
};
Platform* Platform::s_pPlatform = nullptr;

// The pointer is set only after the constructor has finished, so a start-up that throws leaves it
// null and the next call tries again.
Platform& platform()
{
  if (!Platform::s_pPlatform)
    Platform::s_pPlatform = new Platform;
  return *Platform::s_pPlatform;
}

// Table-driven checksum that takes the lowest bit of each byte first. The table is built on the
// first call; entry 128 is shifted down to 1 in seven steps and becomes the polynomial itself in
// the eighth. Empty input gives 0, as the start value and the final inversion cancel out.
OdUInt32 crc32c(const OdUInt8* p, size_t n)
{
  static OdUInt32 table[256];
  static bool made = false;
  if (!made)
  {
    for (OdUInt32 i = 0; i < 256; ++i)
    {
      OdUInt32 c = i;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? (0x82F63B78u ^ (c >> 1)) : (c >> 1);
      table[i] = c;
    }
    made = true;
  }
  OdUInt32 c = 0xFFFFFFFFu;
  while (n--)
    c = table[(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Without a block id the entity goes to model space. The block is open for writing only until the
// return, so a caller can open it again afterwards.
OdDbObjectId append(OdDbDatabase* pDb, OdDbEntity* pEnt, OdDbObjectId block = OdDbObjectId())
{
  OdDbBlockTableRecordPtr pSpace = (block.isNull() ? pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
  return pSpace->appendOdDbEntity(pEnt);
}

OdDbObjectId newBlock(OdDbDatabase* pDb, const OdString& name)
{
  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(name);
  return pTable->add(pBlock);
}
} // namespace

OdDbHostAppServices* kvnFuzzPlatform() { return &platform().services; }

void kvnFuzzApplication()
{
  // This has to come before kvnFuzzPlatform(), whose start-up would otherwise create a plain
  // QGuiApplication, and Qt allows one application object per process.
  if (!QCoreApplication::instance())
  {
    static int argc = 1;
    static char name[] = "kvnFuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new kvnTestApplication(argc, argv);
  }
  kvnFuzzPlatform();
}

// Blocks and entities are opened for reading; a visitor that changes one has to upgrade it itself.
// Only errors thrown by visit are swallowed, while those from visitBlock or from opening an object
// reach the caller.
void kvnFuzzForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbBlockTableRecord*, OdDbEntity*)>& visit,
                          const std::function<void(OdDbBlockTableRecord*)>& visitBlock)
{
  OdDbBlockTablePtr pBlocks = OdDbBlockTable::cast(pDb->getBlockTableId().openObject().get());
  if (pBlocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(it->getRecordId().openObject().get());
    if (pBlock.isNull())
      continue;
    if (visitBlock)
      visitBlock(pBlock.get());
    for (OdDbObjectIteratorPtr e = pBlock->newIterator(); !e->done(); e->step())
    {
      OdDbEntityPtr pEnt = e->entity();
      if (pEnt.isNull())
        continue;
      try
      {
        visit(pBlock.get(), pEnt.get());
      }
      catch (const OdError&)
      {
      }
    }
  }
}

QString kvnFuzzPath(const QString& name) { return platform().dir->filePath(name); }

QString kvnFuzzWrite(const QString& name, const QByteArray& bytes)
{
  const QString path = kvnFuzzPath(name);
  QFile file(path);
  // Truncating matters when a name is used again: a shorter input would otherwise keep the tail of
  // the longer one before it. A failed write aborts, since the body would then test something
  // other than its input.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
  {
    fprintf(stderr, "kvnFuzz: cannot write %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

// An unreadable file and an empty one give the same result.
QByteArray kvnFuzzReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves the magic, format and flags as the fuzzer made them, so those checks are still exercised.
// For 100 bytes, the length 100 goes to bytes 16 to 23, the marker to 96 to 99, and the checksum
// of bytes 0 to 91 to 92 to 95. Inputs under 48 bytes pass through unchanged.
QByteArray kvnFuzzFramedDrawing(const uint8_t* data, size_t size)
{
  // magic 8, format 4, flags 4, length 8 ... crc 4, "KEND"
  if (size < 48)
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
  // A copy, because the input belongs to the fuzzer and must not be modified.
  std::vector<OdUInt8> framed(data, data + size);
  OdUInt8* p = framed.data();
  const OdUInt64 length = size;
  std::memcpy(p + 16, &length, 8);
  std::memcpy(p + size - 4, "KEND", 4);
  // Computed after the length is written, because the checksum covers that field. It leaves out
  // the last eight bytes, which are the checksum itself and the marker.
  const OdUInt32 crc = crc32c(p, size - 8);
  std::memcpy(p + size - 8, &crc, 4);
  return QByteArray(reinterpret_cast<const char*>(p), static_cast<int>(size));
}

OdDbDatabasePtr kvnFuzzNewDrawing() { return odDbCreateDatabase(kvnFuzzPlatform(), OdDb::kMetric); }

int kvnFuzzBlockCount(OdDbDatabase* pDb)
{
  int n = 0;
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
    if (!block->isLayout())
      ++n;
  }
  return n;
}

OdDbDatabasePtr kvnFuzzNewDrawingStamped(bool stamped)
{
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  if (stamped)
    stampKvnDbVersion(pDb);
  return pDb;
}

// Only OdError counts as a refusal; any other exception leaves the function and shows up as a
// finding. On failure the object may have been partly filled, so callers that promise an untouched
// object check that themselves.
OdResult kvnFuzzReadRecord(OdDbObject* object, OdDbDatabase* pDb, const OdUInt8* data, size_t size)
{
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  try
  {
    return object->dwgInFields(in);
  }
  catch (const OdError&)
  {
    return eInvalidDrawing;
  }
}

void kvnFuzzRebuildInDrawing(const uint8_t* data, size_t size, OdDbEntityPtr object,
                             const std::function<void(OdDbEntity*)>& rebuild)
{
  // The two top bits of the first byte are independent: 0xC0 rebuilds in a stamped drawing, 0x40
  // in an unstamped one, and 0x80 returns here.
  if (size < 1 || (data[0] & 0x40) == 0)
    return;
  // This local would be destroyed before the parameter object, which is why object is released
  // explicitly at the end.
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped((data[0] & 0x80) != 0);
  object->setDatabaseDefaults(pDb);
  {
    // The scope closes model space again before the record is read, so neither the reader nor
    // rebuild finds it open for writing.
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(object);
  }
  if (kvnFuzzReadRecord(object, pDb, data + 1, size - 1) == eOk)
    rebuild(object.get());
  // Closed before its drawing goes.
  object.release();
}

std::vector<OdUInt8> kvnFuzzRecordOf(const OdDbObject* object, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  object->dwgOutFields(out);
  return out->takeData();
}

// Bit 0x40 is not set, so these seeds do not take the rebuild path of kvnFuzzRebuildInDrawing.
QByteArray kvnFuzzStampedSeed(bool stamped, const std::vector<OdUInt8>& record)
{
  QByteArray bytes(1, char(stamped ? 0x80 : 0));
  bytes.append(reinterpret_cast<const char*>(record.data()), int(record.size()));
  return bytes;
}

void kvnFuzzAddStampedSeeds(std::vector<std::pair<QString, QByteArray>>& out, const QString& name,
                            const std::vector<OdUInt8>& record, const std::vector<OdUInt8>& old)
{
  out.emplace_back(name + QStringLiteral(".bin"), kvnFuzzStampedSeed(true, record));
  out.emplace_back(name + QStringLiteral("-old.bin"), kvnFuzzStampedSeed(false, old));
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzStampedSeedsOf(const OdDbObject* object, OdDbDatabase* pDb,
                                                                  const QString& name)
{
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, name, kvnFuzzRecordOf(object, pDb));
  return out;
}

// Compares the second writing with the first, not with the fuzzer's input, because a record of an
// older layout may rightly be written in another form. again must be a fresh object, or values
// left in it could hide a field that is not read.
void kvnFuzzCheckRecordRoundTrip(const OdDbObject* read, OdDbObject* again, OdDbDatabase* pDb, const char* what)
{
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(read, pDb);
  if (kvnFuzzReadRecord(again, pDb, record.data(), record.size()) != eOk)
    kvnFuzzFail((std::string("a ") + what + " record that was read and written again does not read back").c_str());
  if (kvnFuzzRecordOf(again, pDb) != record)
    kvnFuzzFail((std::string("a ") + what + " record read back writes differently").c_str());
  try
  {
    // The recording is thrown away; drawing is done only to run the code on whatever geometry the
    // record produced.
    OdGiRecorder recorder;
    recorder.record(read);
  }
  catch (const OdError&)
  {
  }
}

namespace
{
// Sample geometry for an entity of the common classes; false when the entity
// is not to be appended as it is (it lives in blocks, or it appended itself).
bool giveSampleGeometry(OdDbDatabase* pDb, OdDbEntity* pEnt, const OdDbObjectId& inner, const OdDbObjectId& outer)
{
  // The order of the casts matters: a cast also accepts derived classes, so attributes are tested
  // before text and the multiple insert before the plain block reference. The raw pointers stay
  // valid because the caller holds the entity. A class that matches nothing keeps its defaults and
  // returns true.
  if (OdDbLine* p = OdDbLine::cast(pEnt).get())
    p->setEndPoint(OdGePoint3d(10, 5, 0));
  else if (OdDbArc* p = OdDbArc::cast(pEnt).get())
  {
    p->setRadius(3);
    p->setStartAngle(0.3);
    p->setEndAngle(2.5);
  }
  else if (OdDbCircle* p = OdDbCircle::cast(pEnt).get())
    p->setRadius(2);
  else if (OdDbEllipse* p = OdDbEllipse::cast(pEnt).get())
    p->set(OdGePoint3d(5, 5, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5, 0.2, 5.5);
  else if (OdDbSpline* p = OdDbSpline::cast(pEnt).get())
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < 5; ++i)
      pts.append(OdGePoint3d(i, (i % 2) * 2.0, 0));
    OdGeDoubleArray knots;
    // A cubic with five control points needs 5 + 3 + 1 = 9 knots. Four equal knots at each end
    // make the curve start and end on its outer points. The empty weight array leaves it
    // non-rational.
    for (double k : {0., 0., 0., 0., 0.5, 1., 1., 1., 1.})
      knots.append(k);
    p->setNurbsData(3, false, false, false, pts, knots, OdGeDoubleArray());
  }
  else if (OdDbPolyline* p = OdDbPolyline::cast(pEnt).get())
  {
    // The third argument is the bulge, the tangent of a quarter of the arc's angle: 0.5 gives
    // about 106 degrees, rising 1 unit above or below the 4 unit chord.
    p->addVertexAt(0, OdGePoint2d(0, 0), 0.5);
    p->addVertexAt(1, OdGePoint2d(4, 0));
    p->addVertexAt(2, OdGePoint2d(4, 3), -1.0);
  }
  else if (OdDbAttributeDefinition::cast(pEnt).get() || OdDbAttribute::cast(pEnt).get())
    return false;  // they live in blocks and references
  else if (OdDbText* p = OdDbText::cast(pEnt).get())
  {
    p->setTextString(OD_T("Garden path"));
    p->setHeight(0.5);
  }
  else if (OdDbMText* p = OdDbMText::cast(pEnt).get())
    p->setContents(OD_T("{\\fArial|b1;Beds}\\PRow two"));
  else if (OdDbHatch* p = OdDbHatch::cast(pEnt).get())
  {
    OdGePoint2dArray pts;
    for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(6, 0), OdGePoint2d(6, 4), OdGePoint2d(0, 4)})
      pts.append(q);
    p->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
    p->setPatternScale(0.5);
    p->appendLoop(OdDbHatch::kExternal, pts, OdGeDoubleArray());
    // One hatch class has to cover two kinds of fill, so the solid one is an extra entity appended
    // here, while the caller appends the patterned one.
    OdDbHatchPtr pSolid = OdDbHatch::createObject();
    pSolid->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    pSolid->appendLoop(OdDbHatch::kExternal, pts, OdGeDoubleArray());
    append(pDb, pSolid);
  }
  else if (OdDbMInsertBlock* p = OdDbMInsertBlock::cast(pEnt).get())
    p->setBlockTableRecord(inner);
  else if (OdDbBlockReference* p = OdDbBlockReference::cast(pEnt).get())
  {
    p->setBlockTableRecord(outer);
    p->setPosition(OdGePoint3d(20, 0, 0));
    // The reference is appended here because its attribute is added to it once it is in the
    // drawing. Returning false then keeps the caller from appending it a second time.
    const OdDbObjectId id = append(pDb, p);
    OdDbAttributePtr pAttr = OdDbAttribute::createObject();
    // The same tag as the attribute definition in the "Tree" block, which this reference inserts.
    pAttr->setTag(OD_T("KIND"));
    pAttr->setTextString(OD_T("Birch"));
    pAttr->setHeight(0.25);
    OdDbBlockReferencePtr pOpen = id.safeOpenObject(OdDb::kForWrite);
    pOpen->appendAttribute(pAttr);
    return false;
  }
  else if (OdDbRotatedDimension* p = OdDbRotatedDimension::cast(pEnt).get())
  {
    p->setXLine1Point(OdGePoint3d(0, 0, 0));
    p->setXLine2Point(OdGePoint3d(8, 0, 0));
    p->setDimLinePoint(OdGePoint3d(4, -2, 0));
  }
  else if (OdDbAlignedDimension* p = OdDbAlignedDimension::cast(pEnt).get())
  {
    // The points differ by 5 and 3, so the aligned length is the square root of 34, about 5.83.
    p->setXLine1Point(OdGePoint3d(0, 1, 0));
    p->setXLine2Point(OdGePoint3d(5, 4, 0));
    p->setDimLinePoint(OdGePoint3d(1, 5, 0));
  }
  return true;
}
} // namespace

// The order matters: "Inner" exists before "Tree" refers to it, and both exist before the class
// loop, which hands their ids to the block references it makes.
void kvnFuzzFillSampleDrawing(OdDbDatabase* pDb)
{
  // A block with a line, an attribute definition and a reference to a second block.
  const OdDbObjectId inner = newBlock(pDb, OD_T("Inner"));
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setRadius(0.5);
    append(pDb, p, inner);
  }
  const OdDbObjectId outer = newBlock(pDb, OD_T("Tree"));
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setEndPoint(OdGePoint3d(1, 1, 0));
    append(pDb, p, outer);
    OdDbAttributeDefinitionPtr pDef = OdDbAttributeDefinition::createObject();
    pDef->setTag(OD_T("KIND"));
    pDef->setPrompt(OD_T("Kind"));
    pDef->setTextString(OD_T("Oak"));
    pDef->setHeight(0.25);
    append(pDb, pDef, outer);
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(inner);
    pRef->setPosition(OdGePoint3d(2, 0, 0));
    append(pDb, pRef, outer);
  }

  // One of every registered entity class that can stand on its own, with
  // its default values; the common ones get real geometry below.
  std::vector<OdRxClass*> classes;
  // The classes are collected first, so the dictionary iterator is finished before any object is
  // created or appended.
  for (OdRxDictionaryIteratorPtr it = odrxClassDictionary()->newIterator(); !it->done(); it->next())
  {
    OdRxClass* pClass = OdRxClass::cast(it->object()).get();
    // A class without a constructor function cannot be created by create(), so abstract classes
    // drop out here.
    if (pClass && pClass->constructor() && pClass->isDerivedFrom(OdDbEntity::desc()))
      classes.push_back(pClass);
  }
  for (OdRxClass* pClass : classes)
  {
    OdDbEntityPtr pEnt = OdDbEntity::cast(pClass->create());
    if (pEnt.isNull() || !giveSampleGeometry(pDb, pEnt, inner, outer))
      continue;
    try
    {
      append(pDb, pEnt);
    }
    catch (const OdError&)
    {
      // An entity that needs an owner of its own kind (vertices).
    }
  }

  // A dimension style whose arrows are a block.
  {
    // Changes the standard style itself, so it applies to dimensions that use that style and do
    // not override their arrow.
    OdDbObjectId arrow = newBlock(pDb, OD_T("_Dot"));
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setRadius(0.5);
    append(pDb, p, arrow);
    OdDbDimStyleTableRecordPtr pStyle = pDb->getDimStyleStandardId().safeOpenObject(OdDb::kForWrite);
    pStyle->setDimblk(arrow);
  }

  // A table under the tables module's dictionary.
  if (odrxClassDictionary()->has(OD_T("kvnDbTable")))
  {
    // Created only when the class is registered, so the sample can still be filled without the
    // tables module. The grid has two rows of three cells; text goes into the first and the last.
    kvnDbTablePtr pTable = kvnDbTable::createObject();
    kvnDbTable::Grid grid(2, kvnDbTable::Row(3));
    grid[0][0] = kvnDbTable::Cell(OD_T("Plant"));
    grid[1][2] = kvnDbTable::Cell(OD_T("12"));
    pTable->set(std::move(grid), kvnDbTable::MergeList{{0, 0, 1, 2}});
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
    // The new dictionary is put in the drawing first and then opened by its id, so the table is
    // added to a dictionary that already has an owner.
    OdDbObjectId dictId = pNod->setAt(OD_T("KVN_TABLES"), pDict);
    OdDbDictionaryPtr pOpen = dictId.safeOpenObject(OdDb::kForWrite);
    pOpen->setAt(OD_T("T1"), pTable);
  }
}

void kvnFuzzDrawLayouts(OdDbDatabase* pDb)
{
  // The false asks not to create a missing layout dictionary; a drawing without one has nothing to
  // draw.
  OdDbDictionaryPtr pLayouts = OdDbDictionary::cast(pDb->getLayoutDictionaryId(false).openObject().get());
  if (pLayouts.isNull())
    return;
  // The ids are copied out first, so no dictionary iterator is in use while drawing runs on the
  // database.
  OdDbObjectIdArray layouts;
  for (OdDbDictionaryIteratorPtr it = pLayouts->newIterator(); !it->done(); it->next())
    layouts.append(it->objectId());
  for (const OdDbObjectId& layoutId : layouts)
  {
    OdGsDevicePtr pDevice = OdGsDevice::cast(kvnFuzzPlatform()->gsBitmapDevice());
    // Fails loudly, because without a device the body would pass while drawing nothing.
    if (pDevice.isNull())
      kvnFuzzFail("no bitmap device");
    OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
    pContext->setDatabase(pDb);
    try
    {
      // Each layout has its own device and context, and an OdError here ends only that layout.
      OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupLayoutViews(layoutId, pDevice, pContext);
      if (pHelper.isNull())
        continue;
      // The corners are lower left and upper right, and device y grows downwards, so the first
      // point has y 48 and the second 0. The size has to be set before update() draws.
      pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, 48), OdGsDCPoint(64, 0)));
      pHelper->update();
    }
    catch (const OdError&)
    {
    }
  }
}
