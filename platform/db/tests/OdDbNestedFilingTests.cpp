// An object that files another object (not in the drawing) inside its own
// record, with dwgOut and dwgIn, between fields of its own and before a
// reference: the undo, copy and file filers read the fields after the nested
// record back, and the reference with them.
#include "OdDbCoreTestUtils.h"
#include "OdDbTaggedFiler.h"

namespace
{
class kvnNestingHolder : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnNestingHolder);

  OdInt32 before = 0;
  kvnTestObjectPtr inner;
  OdDbObjectId reference;
  OdInt32 after = 0;

  OdResult dwgInFields(OdDbDwgFiler* filer) override
  {
    assertWriteEnabled();
    const OdResult base = OdDbObject::dwgInFields(filer);
    if (base != eOk)
      return base;
    before = filer->rdInt32();
    kvnTestObjectPtr read = kvnTestObject::createObject();
    const OdResult nested = read->dwgIn(filer);
    if (nested != eOk)
      return nested;
    inner = read;
    reference = filer->rdSoftPointerId();
    after = filer->rdInt32();
    return eOk;
  }
  void dwgOutFields(OdDbDwgFiler* filer) const override
  {
    assertReadEnabled();
    OdDbObject::dwgOutFields(filer);
    filer->wrInt32(before);
    inner->dwgOut(filer);
    filer->wrSoftPointerId(reference);
    filer->wrInt32(after);
  }

protected:
  kvnNestingHolder() = default;
};
typedef OdSmartPtr<kvnNestingHolder> kvnNestingHolderPtr;
}

ODRX_DEFINE_MEMBERS_EX(kvnNestingHolder, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNNESTINGHOLDER"), OD_T("kvnTest"))

class NestedFilingTest : public DbTestWith<kvnNestingHolder>
{
protected:
  // A holder in the drawing whose nested object carries seed 7 and which refers to a test object.
  OdDbObjectId addHolder(OdDbObjectId& target)
  {
    target = addTestObject(3);
    kvnNestingHolderPtr holder = kvnNestingHolder::createObject();
    holder->before = 11;
    holder->inner = kvnTestObject::createObject();
    holder->inner->fill(7);
    holder->reference = target;
    holder->after = 42;
    return m_pDb->addOdDbObject(holder, m_pDb->getNamedObjectsDictionaryId());
  }
  static std::string innerOf(const kvnNestingHolder& holder)
  {
    return holder.inner.isNull() ? std::string("none") : holder.inner->describe();
  }
};

TEST_F(NestedFilingTest, TheFieldsAfterANestedRecordAndItsReferenceReadBack)
{
  OdDbObjectId target;
  const OdDbObjectId id = addHolder(target);
  kvnNestingHolderPtr source = kvnNestingHolder::cast(id.safeOpenObject());
  kvnTestObjectPtr expected = kvnTestObject::createObject();
  expected->fill(7);
  const std::string inner = expected->describe();

  // The in-memory filers: undo and copy.
  for (OdDb::FilerType type : {OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    OdDbTaggedFilerPtr filer = OdDbTaggedFiler::create(type, m_pDb);
    source->dwgOut(filer);
    filer->rewind();
    kvnNestingHolderPtr copy = kvnNestingHolder::createObject();
    ASSERT_EQ(copy->dwgIn(filer), eOk);
    EXPECT_EQ(copy->before, 11);
    EXPECT_EQ(innerOf(*copy), inner);
    EXPECT_EQ(copy->reference, target);
    EXPECT_EQ(copy->after, 42);
  }

  // The drawing file.
  const OdString path = tempFile("nested.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr read = OdDbDatabase::createObject();
  read->setAppServices(&m_runtime->services());
  read->readFile(path);
  kvnNestingHolderPtr back = kvnNestingHolder::cast(read->getOdDbObjectId(id.getHandle()).safeOpenObject());
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->before, 11);
  EXPECT_EQ(innerOf(*back), inner);
  EXPECT_EQ(back->reference.getHandle(), target.getHandle());
  EXPECT_EQ(back->after, 42);
}
