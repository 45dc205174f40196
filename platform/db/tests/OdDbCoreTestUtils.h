#ifndef OD_DB_CORE_TEST_UTILS_H
#define OD_DB_CORE_TEST_UTILS_H

// Test classes with fields of every filer kind, and a fixture with a run
// time, host services and a new drawing.
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTestPrint.h"
#include "OdRxClass.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// An object with one field of every filer kind and a reference to another object.
class kvnTestObject : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestObject);

  // Writes a Double where the reader expects an Int32 (a class that changed its layout).
  static bool s_writeWrongKind;

  bool b = false;
  OdInt8 i8 = 0;
  OdUInt8 u8 = 0;
  OdInt16 i16 = 0;
  OdUInt16 u16 = 0;
  OdInt32 i32 = 0;
  OdUInt32 u32 = 0;
  OdInt64 i64 = 0;
  OdUInt64 u64 = 0;
  double d = 0.0;
  double angle = 0.0;
  OdString s;
  OdUInt8 bytes[4] = {0, 0, 0, 0};
  OdGePoint2d p2;
  OdGePoint3d p3;
  OdGeVector2d v2;
  OdGeVector3d v3;
  OdGeScale3d sc;
  double thickness = 0.0;
  OdGeVector3d extrusion = OdGeVector3d::kZAxis;
  OdDbHandle handle;
  OdDbObjectId soft;
  OdDbObjectId hard;
  OdDbObjectIdArray list;  // filed as a count and soft pointers

  void setValue(OdInt32 v)
  {
    assertWriteEnabled();
    i32 = v;
  }
  OdInt32 value() const
  {
    assertReadEnabled();
    return i32;
  }
  void fill(int seed);
  std::string describe() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  kvnTestObject() = default;
};
typedef OdSmartPtr<kvnTestObject> kvnTestObjectPtr;

// An entity with a point and a reference; it can be told to fail while saving.
class kvnTestEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestEntity);
  static bool s_failOnSave;

  OdGePoint3d position;
  OdDbObjectId target;  // hard pointer

  void setPosition(const OdGePoint3d& p)
  {
    assertWriteEnabled();
    position = p;
  }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  kvnTestEntity() = default;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
};
typedef OdSmartPtr<kvnTestEntity> kvnTestEntityPtr;

void kvnRegisterTestClasses();
void kvnUnregisterTestClasses();

// A running platform with the test classes and a new drawing.
class DbTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  OdDbDatabasePtr newDatabase();
  OdDbObjectId addTestObject(int seed, OdDbDatabase* pDb = nullptr);
  OdDbObjectId addTestEntity(const OdGePoint3d& p, OdDbDatabase* pDb = nullptr);
  // A file name in the test's temporary home.
  OdString tempFile(const char* name) const;
  // Reads a drawing that must be refused into a new database: the error it
  // gave (eOk when it read); checks that the database took nothing.
  OdError refusedRead(const OdString& path);

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

// The fixture with one more class of the test's own registered while it runs.
template <class T> class DbTestWith : public DbTest
{
protected:
  void SetUp() override
  {
    DbTest::SetUp();
    odDbInitClass<T>();
  }
  void TearDown() override
  {
    DbTest::TearDown();
    odDbUninitClass<T>();
  }
};

// The description of an object by id (opened for read).
std::string describeId(const OdDbObjectId& id);
// A new block of the name in the drawing's block table.
OdDbObjectId newTestBlock(OdDbDatabase* pDb, const OdChar* name);

#endif
