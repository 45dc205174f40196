/*
 * Builds the drawings and objects that the tests work on. The fixture starts a runtime, registers
 * two custom classes and creates a database, and its helpers fill that database with objects under
 * known ids. The object class turns a seed into field values, files them through a filer and
 * prints them as text, so two copies can be compared as strings. Two static switches make filing
 * misbehave on demand. Writer and reader of a class must name the same fields in the same order.
 */
#include "OdDbCoreTestUtils.h"

#include "OdDbDwgFields.h"
#include "kvnTestSupport.h"

#include <sstream>

ODRX_DEFINE_MEMBERS_EX(kvnTestObject, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTOBJECT"), OD_T("kvnTest"))
ODRX_DEFINE_MEMBERS_EX(kvnTestEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTENTITY"), OD_T("kvnTest"))

bool kvnTestObject::s_writeWrongKind = false;
bool kvnTestEntity::s_failOnSave = false;

// The numbers sit near or beyond the limits of narrower or signed types, so a read of the wrong
// width or sign shows up. Seed 5 gives b true, i8 -5, u8 205, i16 -1005 and u16 60005. Above seed
// 55, u8 wraps. The references soft, hard and list are left as they were.
void kvnTestObject::fill(int seed)
{
  assertWriteEnabled();
  b = seed % 2 == 1;
  i8 = static_cast<OdInt8>(-seed);
  u8 = static_cast<OdUInt8>(200 + seed);
  i16 = static_cast<OdInt16>(-1000 - seed);
  u16 = static_cast<OdUInt16>(60000 + seed);
  i32 = -100000 - seed;
  u32 = 4000000000u + static_cast<OdUInt32>(seed);
  i64 = -5000000000ll - seed;
  u64 = 0xF000000000000000ull + static_cast<OdUInt64>(seed);
  d = 1.5 + seed;
  angle = 0.25 * seed;
  s = OdString().format(L"Text %d \x00e4\x00df\x20ac", seed);
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<OdUInt8>(seed + i);
  p2 = OdGePoint2d(seed, -seed);
  p3 = OdGePoint3d(seed, 2.0 * seed, 3.0 * seed);
  v2 = OdGeVector2d(0.5, seed);
  v3 = OdGeVector3d(seed, 0.0, -1.0);
  sc = OdGeScale3d(1.0, 2.0, seed);
  thickness = 0.1 * seed;
  extrusion = OdGeVector3d(0.0, 1.0, 0.0);
  handle = OdDbHandle(static_cast<OdUInt64>(0xABC0 + seed));
}

// Doubles print with the stream's default six significant digits, so smaller differences do not
// show. Of bytes, the first and last alone are printed.
std::string kvnTestObject::describe() const
{
  std::ostringstream o;
  o << b << ' ' << int(i8) << ' ' << int(u8) << ' ' << i16 << ' ' << u16 << ' ' << i32 << ' ' << u32 << ' ' << i64
    << ' ' << u64 << ' ' << d << ' ' << angle << " '" << s.toUtf8() << "' " << int(bytes[0]) << ',' << int(bytes[3])
    << " (" << p2.x << ',' << p2.y << ") (" << p3.x << ',' << p3.y << ',' << p3.z << ") (" << v2.x << ',' << v2.y
    << ") (" << v3.x << ',' << v3.y << ',' << v3.z << ") (" << sc.sx << ',' << sc.sy << ',' << sc.sz << ") "
    << thickness << " (" << extrusion.x << ',' << extrusion.y << ',' << extrusion.z << ") h" << handle.ascii().toUtf8()
    << " soft:" << soft.getHandle().ascii().toUtf8() << " hard:" << hard.getHandle().ascii().toUtf8() << " list:";
  for (const OdDbObjectId& id : list)
    o << id.getHandle().ascii().toUtf8() << ';';
  return o.str();
}

void kvnTestObject::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt64(202412190001ll);  // version stamp
  pFiler->wrBool(b);
  pFiler->wrInt8(i8);
  pFiler->wrUInt8(u8);
  pFiler->wrInt16(i16);
  pFiler->wrUInt16(u16);
  // The number is the same but filed as a Double, while dwgInFields still asks for an Int32 at
  // this place.
  if (s_writeWrongKind)
    pFiler->wrDouble(i32);
  else
    pFiler->wrInt32(i32);
  pFiler->wrUInt32(u32);
  pFiler->wrInt64(i64);
  pFiler->wrUInt64(u64);
  pFiler->wrDouble(d);
  pFiler->wrAngle(angle);
  pFiler->wrString(s);
  pFiler->wrBytes(bytes, 4);
  pFiler->wrPoint2d(p2);
  pFiler->wrPoint3d(p3);
  pFiler->wrVector2d(v2);
  pFiler->wrVector3d(v3);
  pFiler->wrScale3d(sc);
  pFiler->wrThickness(thickness);
  pFiler->wrExtrusion(extrusion);
  pFiler->wrDbHandle(handle);
  pFiler->wrSoftPointerId(soft);
  pFiler->wrHardPointerId(hard);
  pFiler->wrInt32(static_cast<OdInt32>(list.size()));
  for (const OdDbObjectId& id : list)
    pFiler->wrSoftPointerId(id);
}

OdResult kvnTestObject::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // A different stamp ends the read before any field of this class has been changed.
  if (pFiler->rdInt64() != 202412190001ll)
    return eLegacyRecordReadError;
  b = pFiler->rdBool();
  i8 = pFiler->rdInt8();
  u8 = pFiler->rdUInt8();
  i16 = pFiler->rdInt16();
  u16 = pFiler->rdUInt16();
  i32 = pFiler->rdInt32();
  u32 = pFiler->rdUInt32();
  i64 = pFiler->rdInt64();
  u64 = pFiler->rdUInt64();
  d = pFiler->rdDouble();
  angle = pFiler->rdAngle();
  s = pFiler->rdString();
  pFiler->rdBytes(bytes, 4);
  p2 = pFiler->rdPoint2d();
  p3 = pFiler->rdPoint3d();
  v2 = pFiler->rdVector2d();
  v3 = pFiler->rdVector3d();
  sc = pFiler->rdScale3d();
  thickness = pFiler->rdThickness();
  extrusion = pFiler->rdExtrusion();
  handle = pFiler->rdDbHandle();
  soft = pFiler->rdSoftPointerId();
  hard = pFiler->rdHardPointerId();
  OdInt32 n = pFiler->rdInt32();
  // Reading into an object that already holds references replaces them instead of adding to them.
  // A count of zero or less leaves the list empty.
  list.clear();
  for (OdInt32 i = 0; i < n; ++i)
    list.append(pFiler->rdSoftPointerId());
  // The rd calls return values, not results, so a failure among them is picked up here from the
  // filer.
  return pFiler->filerStatus();
}

void kvnTestEntity::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // Filing through a filer of another type still works with the switch on. The throw comes before
  // the base class has written anything.
  if (s_failOnSave && pFiler->filerType() == OdDb::kFileFiler)
    throw OdError(eFileWriteError, L"the test entity refuses to be saved");
  OdDbEntity::dwgOutFields(pFiler);
  OdDbDwgFieldsOut{pFiler}(position, target);
}

OdResult kvnTestEntity::dwgInFields(OdDbDwgFiler* pFiler)
{
  // The base class part is read first, as the argument, and its result is handed to the helper
  // along with the reader of this class's own fields.
  return oddbReadOwnDwgFields(OdDbEntity::dwgInFields(pFiler), pFiler,
                              [&] { OdDbDwgFieldsIn{pFiler}(position, target); });
}

OdResult kvnTestEntity::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  position.transformBy(xform);
  return eOk;
}

OdResult kvnTestEntity::subGetGeomExtents(OdGeExtents3d& extents) const
{
  // The box has no size: its minimum and maximum are both the position.
  extents = OdGeExtents3d(position, position);
  return eOk;
}

void kvnRegisterTestClasses()
{
  odDbInitClass<kvnTestObject>();
  odDbInitClass<kvnTestEntity>();
}

void kvnUnregisterTestClasses()
{
  // Unregistered in the reverse order of registration.
  odDbUninitClass<kvnTestEntity>();
  odDbUninitClass<kvnTestObject>();
}

// The switches are static and would otherwise carry over from an earlier test. The runtime must
// exist before the classes are registered, and newDatabase takes its services from it.
void DbTest::SetUp()
{
  kvnTestObject::s_writeWrongKind = false;
  kvnTestEntity::s_failOnSave = false;
  m_runtime.reset(new OdDbRuntimeScope);
  kvnRegisterTestClasses();
  m_pDb = newDatabase();
}

void DbTest::TearDown()
{
  // The database goes first, while the classes of its objects and the services it was created with
  // still exist.
  m_pDb.release();
  kvnUnregisterTestClasses();
  m_runtime.reset();
}

OdDbDatabasePtr DbTest::newDatabase() { return odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric); }

OdDbObjectId DbTest::addTestObject(int seed, OdDbDatabase* pDb)
{
  // Without a database given, the fixture's own is used.
  if (!pDb)
    pDb = m_pDb;
  kvnTestObjectPtr pObj = kvnTestObject::createObject();
  pObj->fill(seed);
  return pDb->addOdDbObject(pObj, pDb->getNamedObjectsDictionaryId());
}

OdDbObjectId DbTest::addTestEntity(const OdGePoint3d& p, OdDbDatabase* pDb)
{
  if (!pDb)
    pDb = m_pDb;
  kvnTestEntityPtr pEnt = kvnTestEntity::createObject();
  pEnt->position = p;
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return pSpace->appendOdDbEntity(pEnt);
}

OdError DbTest::refusedRead(const OdString& path)
{
  // Made with createObject, not newDatabase, so it starts without the standard contents and the
  // checks below can expect zero objects.
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(&m_runtime->services());
  OdError error(eOk);
  try
  {
    pDb->readFile(path);
    // This records a failure without leaving the function, so the checks below still run and eOk
    // is returned.
    ADD_FAILURE() << "read " << path.toUtf8();
  }
  catch (const OdError& e)
  {
    error = e;
  }
  EXPECT_EQ(pDb->numObjects(), 0u);
  EXPECT_TRUE(pDb->getModelSpaceId().isNull());
  return error;
}

OdString DbTest::tempFile(const char* name) const
{
  return OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath(QString::fromUtf8(name)));
}

std::string describeId(const OdDbObjectId& id)
{
  kvnTestObjectPtr pObj = kvnTestObject::cast(id.openObject(OdDb::kForRead, true));
  return pObj.isNull() ? std::string("<none>") : pObj->describe();
}

OdDbObjectId newTestBlock(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(name);
  // The temporary pointer keeps the block table open for write until the add has returned the new
  // id.
  return OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
}
