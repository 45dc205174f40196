// DXF data of objects (oddbEntGet/oddbEntMod) and the dimension override
// lists in extended data.
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbRegAppTable.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTaggedFiler.h"
#include "OdDbTestPrint.h"
#include "OdDbXrecord.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A small entity with its own DXF section, as the standard entities have.
class EntGetTestCircle : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(EntGetTestCircle);
  EntGetTestCircle() = default;

  OdGePoint3d m_center;
  // The DXF reader takes only a radius above zero, and this default already meets that rule.
  double m_radius = 1.0;

  // Reads in the order dwgOutFields writes, centre and then radius. DWG data carries no group
  // codes, so the two methods have to change together. A failed base read ends here, before the
  // position in the data is relied on.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    OdResult res = OdDbEntity::dwgInFields(pFiler);
    if (res != eOk)
      return res;
    m_center = pFiler->rdPoint3d();
    m_radius = pFiler->rdDouble();
    return eOk;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    OdDbEntity::dwgOutFields(pFiler);
    pFiler->wrPoint3d(m_center);
    pFiler->wrDouble(m_radius);
  }
  // The base class writes its section first, then the marker opens this one. dxfInFields needs
  // that marker, but takes groups 10 and 40 in either order.
  void dxfOutFields(OdDbDxfFiler* pFiler) const override
  {
    OdDbEntity::dxfOutFields(pFiler);
    pFiler->wrSubclassMarker(OD_T("AcDbCircle"));
    pFiler->wrPoint3d(10, m_center);
    pFiler->wrDouble(40, m_radius);
  }
  // Values are gathered in locals and stored after the loop, so a bad radius leaves the centre and
  // radius as they were, even if a good group 10 came before it.
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override
  {
    // The base section has to be read first. Its result is passed on together with the marker
    // expected next, so a single check covers both a failed base and a section that does not
    // start.
    OdResult res = oddbStartDxfSection(OdDbEntity::dxfInFields(pFiler), pFiler, OD_T("AcDbCircle"));
    if (res != eOk)
      return res;
    // Starting from the present values means that a group absent from the data keeps what the
    // object already has.
    OdGePoint3d center = m_center;
    double radius = m_radius;
    while (!pFiler->atEOF())
    {
      switch (pFiler->nextItem())
      {
      case 10: pFiler->rdPoint3d(center); break;
      case 40:
        radius = pFiler->rdDouble();
        // Written as a negation so that NaN is refused along with zero and negative numbers; a
        // test for radius <= 0.0 would let NaN through.
        if (!(radius > 0.0))
          return eInvalidInput;
        break;
      default:
        // A foreign group ends this section without an error and is handed back unread. In
        // RefusedChainsChangeNothing a group 1 placed after the radius takes this way, and
        // oddbEntMod then reports eInvalidDxfCode.
        pFiler->pushBackItem();
        // A break would leave just the switch, and the loop would fetch the item that was pushed
        // back again and again.
        goto done;
      }
    }
  done:
    // Comes after all checks and directly before the first assignment, so a refused read does not
    // get this far.
    assertWriteEnabled();
    m_center = center;
    m_radius = radius;
    return eOk;
  }
};
ODRX_DEFINE_MEMBERS_EX(EntGetTestCircle, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("TESTCIRCLE"), OD_T("EntGetTests"));

// An object whose own section uses groups 6, 7 and 8 for plain text (as
// settings objects do): a sheet name, an author and a caption.
class EntGetTestSheet : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(EntGetTestSheet);
  EntGetTestSheet() = default;

  // The index is the group code less 6, in both DXF methods: group 7 is m_text[1].
  OdString m_text[3];  // groups 6, 7, 8

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    OdResult res = OdDbObject::dwgInFields(pFiler);
    for (OdString& t : m_text)
      t = pFiler->rdString();
    return res;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    OdDbObject::dwgOutFields(pFiler);
    for (const OdString& t : m_text)
      pFiler->wrString(t);
  }
  void dxfOutFields(OdDbDxfFiler* pFiler) const override
  {
    OdDbObject::dxfOutFields(pFiler);
    pFiler->wrSubclassMarker(OD_T("KvnTestSheet"));
    for (int i = 0; i < 3; ++i)
      pFiler->wrString(6 + i, m_text[i]);
  }
  // Unlike the circle's reader, this one refuses a foreign group itself instead of handing it
  // back, so the section must hold nothing but groups 6 to 8.
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override
  {
    OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, OD_T("KvnTestSheet"));
    if (res != eOk)
      return res;
    while (!pFiler->atEOF())
    {
      const int code = pFiler->nextItem();
      // This check also keeps the index below within the array: code 8 gives 2, the last element,
      // while 9 is refused.
      if (code < 6 || code > 8)
        return eInvalidDxfCode;
      m_text[code - 6] = pFiler->rdString();
    }
    return eOk;
  }
};
ODRX_DEFINE_MEMBERS_EX(EntGetTestSheet, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("TESTSHEET"), OD_T("EntGetTests"));

// Gives each test a fresh metric database with one circle in model space, a layer "Walls", a
// linetype "Dashed" and the registered application "KVNTEST". The tests reach the circle through
// m_id.
class EntGetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The classes are registered before any object of them is created, and TearDown takes them out
    // again so that the next test can start anew.
    odDbInitClass<EntGetTestCircle>();
    odDbInitClass<EntGetTestSheet>();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    {
      // The inner blocks end the life of the smart pointers, so neither the table nor its new
      // record is still held when the next one is opened.
      OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(OD_T("Walls"));
      m_wallsId = pLayers->add(pLayer);
    }
    {
      OdDbLinetypeTablePtr pTypes = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
      OdDbLinetypeTableRecordPtr pType = OdDbLinetypeTableRecord::createObject();
      pType->setName(OD_T("Dashed"));
      m_dashedId = pTypes->add(pType);
    }
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<EntGetTestCircle> pCircle = EntGetTestCircle::createObject();
    pCircle->setDatabaseDefaults(m_pDb);
    // ChainLayout and other tests compare with these numbers, so a change here has to be made
    // there too.
    pCircle->m_center = OdGePoint3d(1, 2, 3);
    pCircle->m_radius = 2.5;
    m_id = pSpace->appendOdDbEntity(pCircle);
    // Extended data needs a registered application: ExtendedDataAndOpenObjects uses this name for
    // the good case and an unregistered one for the refusal.
    m_pDb->newRegApp(OD_T("KVNTEST"));
  }
  void TearDown() override
  {
    // The database holds a circle, so it is let go before the circle's class is unregistered.
    m_pDb = nullptr;
    odDbUninitClass<EntGetTestCircle>();
    odDbUninitClass<EntGetTestSheet>();
  }

  // The chain with the first item of group code `code` changed by `edit`.
  OdResBufPtr edited(int code, const std::function<void(OdResBuf*)>& edit, const OdString& app = OdString())
  {
    OdResBufPtr pChain = oddbEntGet(m_id, app);
    OdResBuf* p = pChain->find(code);
    // A fatal assertion cannot be used in a function that returns a value, hence the non-fatal
    // check and the second test for null before the edit.
    EXPECT_NE(p, nullptr) << "group " << code;
    if (p)
      edit(p);
    return pChain;
  }
  // Turns a chain into lines such as "1070=77", so that whole chains compare in one step and a
  // failure prints readable values. A null chain gives an empty list.
  static std::vector<std::string> texts(const OdResBuf* pChain)
  {
    std::vector<std::string> out;
    for (const OdResBuf* p = pChain; p; p = p->nextPtr())
      out.push_back(std::to_string(p->restype()) + "=" + p->valueText().toUtf8());
    return out;
  }

  // Declared ahead of the database pointer, so it is built first and destroyed last; the database
  // comes from its services.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_id, m_wallsId, m_dashedId;
};

// The chain begins in a fixed order: the object's id (-1), its DXF class name (0), its handle (5)
// and its owner (330). The sections follow, base class first.
TEST_F(EntGetTest, ChainLayout)
{
  OdResBufPtr pChain = oddbEntGet(m_id);
  ASSERT_FALSE(pChain.isNull());
  const OdResBuf* p = pChain;
  ASSERT_EQ(p->restype(), -1);
  EXPECT_EQ(p->getObjectId(m_pDb), m_id);
  p = p->nextPtr();
  ASSERT_EQ(p->restype(), 0);
  EXPECT_EQ(p->getString(), OdString(OD_T("TESTCIRCLE")));
  p = p->nextPtr();
  ASSERT_EQ(p->restype(), 5);
  EXPECT_EQ(p->getString(), m_id.getHandle().ascii());
  p = p->nextPtr();
  ASSERT_EQ(p->restype(), 330);
  EXPECT_EQ(p->getObjectId(m_pDb), m_pDb->getModelSpaceId());

  std::vector<OdString> markers;
  for (const OdResBuf* q = pChain; q; q = q->nextPtr())
  {
    EXPECT_TRUE(q->isValueOfCodeKind()) << q->restype();
    if (q->restype() == 100)
      markers.push_back(q->getString());
    EXPECT_NE(q->restype(), -3);  // no extended data unless asked for
  }
  EXPECT_EQ(markers, (std::vector<OdString>{OD_T("AcDbEntity"), OD_T("AcDbCircle")}));
  EXPECT_EQ(pChain->find(8)->getString(), OdString(OD_T("0")));
  EXPECT_EQ(pChain->find(10)->getPoint3d(), OdGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(pChain->find(40)->getDouble(), 2.5);

  // A null id gives a null chain, not an exception.
  EXPECT_TRUE(oddbEntGet(OdDbObjectId()).isNull());
}

// The chain goes back with its id, class name, handle and owner still in it, so oddbEntMod has to
// accept these items when they match the object.
TEST_F(EntGetTest, UnchangedChainWritesBackToTheSameData)
{
  OdResBufPtr pBefore = oddbEntGet(m_id);
  EXPECT_EQ(oddbEntMod(m_id, pBefore), eOk);
  EXPECT_EQ(texts(oddbEntGet(m_id)), texts(pBefore));
}

TEST_F(EntGetTest, ModifiedColourLayerLinetypeAndGeometryLand)
{
  OdResBufPtr pChain = oddbEntGet(m_id);
  pChain->find(62)->setInt16(3);
  pChain->find(8)->setString(OD_T("walls"));  // names are found in any case
  pChain->find(6)->setString(OD_T("Dashed"));
  pChain->find(40)->setDouble(5.0);
  pChain->find(10)->setPoint3d(OdGePoint3d(7, 8, 9));
  ASSERT_EQ(oddbEntMod(m_id, pChain), eOk);

  OdSmartPtr<EntGetTestCircle> pCircle = m_id.safeOpenObject();
  EXPECT_EQ(pCircle->colorIndex(), 3);
  EXPECT_EQ(pCircle->layerId(), m_wallsId);
  EXPECT_EQ(pCircle->linetypeId(), m_dashedId);
  EXPECT_DOUBLE_EQ(pCircle->m_radius, 5.0);
  EXPECT_EQ(pCircle->m_center, OdGePoint3d(7, 8, 9));

  // A true colour with a book name.
  pChain = oddbEntGet(m_id);
  OdResBuf* p62 = pChain->find(62);
  // Each insert returns the new item, so the order becomes 62, 420, 430. The value 0x102030 holds
  // red 0x10 in its high byte, and "BOOK$Name" is split at the dollar sign into book and colour
  // name.
  p62->insert(OdResBuf::newRb(420, OdInt32(0x102030)))->insert(OdResBuf::newRb(430, OD_T("BOOK$Name")));
  // Lets go of the object that was open for reading before oddbEntMod has to write to it; it is
  // opened again below to see the result.
  pCircle = nullptr;
  ASSERT_EQ(oddbEntMod(m_id, pChain), eOk);
  pCircle = m_id.safeOpenObject();
  EXPECT_TRUE(pCircle->color().isByColor());
  EXPECT_EQ(pCircle->color().red(), 0x10);
  EXPECT_EQ(pCircle->color().bookName(), OdString(OD_T("BOOK")));
}

// Each case makes one bad edit and expects its own error code. The chain as text must then equal
// the one taken before the loop, which stays valid for all cases because none may change the
// object.
TEST_F(EntGetTest, RefusedChainsChangeNothing)
{
  struct Case
  {
    const char* what;
    int code;
    std::function<void(OdResBuf*)> edit;
    OdResult result;
  };
  const Case cases[] = {
    {"colour as text", 62, [](OdResBuf* p) { p->setString(OD_T("red")); }, eInvalidResBuf},
    {"radius as point", 40, [](OdResBuf* p) { p->setPoint3d(OdGePoint3d()); }, eInvalidResBuf},
    {"unknown layer", 8, [](OdResBuf* p) { p->setString(OD_T("NoSuchLayer")); }, eInvalidLayer},
    {"unknown linetype", 6, [](OdResBuf* p) { p->setString(OD_T("NoSuchType")); }, eKeyNotFound},
    {"bad colour index", 62, [](OdResBuf* p) { p->setInt16(300); }, eInvalidInput},
    {"bad lineweight", 370, [](OdResBuf* p) { p->setInt16(7); }, eInvalidInput},
    {"another class", 0, [](OdResBuf* p) { p->setString(OD_T("LINE")); }, eWrongObjectType},
    {"another object", -1, [this](OdResBuf* p) { p->setObjectId(m_wallsId); }, eInvalidResBuf},
    {"bad radius", 40, [](OdResBuf* p) { p->setDouble(-1.0); }, eInvalidInput},
    {"unknown group", 40, [](OdResBuf* p) { p->insert(OdResBuf::newRb(1, OD_T("x"))); }, eInvalidDxfCode},
  };
  const std::vector<std::string> before = texts(oddbEntGet(m_id));
  for (const Case& c : cases)
  {
    OdResBufPtr pChain = edited(c.code, c.edit);
    // Every refused chain also carries a good edit that must not land.
    pChain->find(10)->setPoint3d(OdGePoint3d(-5, -5, -5));
    // In the colour cases group 62 holds the bad value under test, and setting it here would
    // overwrite that value with a good one.
    if (c.code != 62)
      pChain->find(62)->setInt16(4);
    EXPECT_EQ(oddbEntMod(m_id, pChain), c.result) << c.what;
    EXPECT_EQ(texts(oddbEntGet(m_id)), before) << c.what;
  }
  // A null id and a null chain are told apart by their error codes.
  EXPECT_EQ(oddbEntMod(OdDbObjectId(), oddbEntGet(m_id)), eNullObjectId);
  EXPECT_EQ(oddbEntMod(m_id, nullptr), eInvalidResBuf);
}

// Groups 6, 7 and 8 name a linetype, text style and layer only in the sections
// where they mean that; in an object's own section (or xrecord data) they are text.
TEST_F(EntGetTest, NameGroupsOutsideTheEntitySectionAreNotRecordNames)
{
  OdSmartPtr<EntGetTestSheet> pSheet = EntGetTestSheet::createObject();
  const OdDbObjectId sheetId = m_pDb->addOdDbObject(pSheet, m_pDb->getNamedObjectsDictionaryId());
  // The sheet is released once it is in the database, so that oddbEntMod can open it by its id.
  pSheet = nullptr;
  OdResBufPtr pChain = oddbEntGet(sheetId);
  pChain->find(6)->setString(OD_T("Site plan"));
  pChain->find(7)->setString(OD_T("J. Doe"));
  pChain->find(8)->setString(OD_T("North elevation"));
  ASSERT_EQ(oddbEntMod(sheetId, pChain), eOk);
  pSheet = sheetId.safeOpenObject();
  EXPECT_EQ(pSheet->m_text[0], OdString(OD_T("Site plan")));
  EXPECT_EQ(pSheet->m_text[1], OdString(OD_T("J. Doe")));
  EXPECT_EQ(pSheet->m_text[2], OdString(OD_T("North elevation")));
  pSheet = nullptr;

  // Xrecord data is free, a 100 "AcDbEntity" among it too.
  OdDbXrecordPtr pRec = OdDbXrecord::createObject();
  const OdDbObjectId recId = m_pDb->addOdDbObject(pRec, m_pDb->getNamedObjectsDictionaryId());
  pRec = nullptr;
  pChain = oddbEntGet(recId);
  OdResBuf* pLast = pChain;
  while (pLast->nextPtr())
    pLast = pLast->nextPtr();
  // setNext returns the item just attached, so the calls append 8, 100 and 6 in that order. If the
  // 100 item were taken as the start of an entity section, the 6 after it would be looked up as a
  // linetype and refused.
  pLast->setNext(OdResBuf::newRb(8, OD_T("not a layer")))
    ->setNext(OdResBuf::newRb(100, OD_T("AcDbEntity")))
    ->setNext(OdResBuf::newRb(6, OD_T("not a linetype")));
  ASSERT_EQ(oddbEntMod(recId, pChain), eOk);
  pRec = recId.safeOpenObject();
  OdResBufPtr pData = pRec->rbChain();
  ASSERT_FALSE(pData.isNull());
  EXPECT_EQ(texts(pData), (std::vector<std::string>{"8=not a layer", "100=AcDbEntity", "6=not a linetype"}));

  // In an entity's AcDbEntity section the name is still checked and nothing lands.
  const std::vector<std::string> before = texts(oddbEntGet(m_id));
  // The same text was accepted as group 8 of the sheet; here it stands in the AcDbEntity section
  // and must name a layer. The valid radius of 9.0 must not land either.
  pChain = edited(8, [](OdResBuf* p) { p->setString(OD_T("North elevation")); });
  pChain->find(40)->setDouble(9.0);
  EXPECT_EQ(oddbEntMod(m_id, pChain), eInvalidLayer);
  EXPECT_EQ(texts(oddbEntGet(m_id)), before);
}

TEST_F(EntGetTest, ExtendedDataAndOpenObjects)
{
  {
    OdDbObjectPtr pObj = m_id.safeOpenObject(OdDb::kForWrite);
    // Extended data starts with a 1001 item naming the application, and the values that follow
    // belong to it.
    OdResBufPtr pXd = OdResBuf::newRb(1001, OD_T("KVNTEST"));
    pXd->setNext(OdResBuf::newRb(1000, OD_T("old")));
    pObj->setXData(pXd);
  }
  OdResBufPtr pChain = oddbEntGet(m_id, OD_T("KVNTEST"));
  const OdResBuf* pMarker = pChain->find(-3);
  ASSERT_NE(pMarker, nullptr);
  ASSERT_NE(pMarker->nextPtr(), nullptr);
  EXPECT_EQ(pMarker->nextPtr()->getString(), OdString(OD_T("KVNTEST")));
  // "*" asks for the data of all applications. A name without data on the object leaves out the -3
  // marker itself, not just the items after it.
  EXPECT_NE(oddbEntGet(m_id, OD_T("*"))->find(-3), nullptr);
  EXPECT_EQ(oddbEntGet(m_id, OD_T("OTHER"))->find(-3), nullptr);

  // Edited extended data lands; an unregistered application is refused whole.
  pChain->find(1000)->setString(OD_T("new"));
  ASSERT_EQ(oddbEntMod(m_id, pChain), eOk);
  EXPECT_EQ(m_id.safeOpenObject()->xData(OD_T("KVNTEST"))->nextPtr()->getString(), OdString(OD_T("new")));
  pChain = oddbEntGet(m_id, OD_T("KVNTEST"));
  // A valid edit goes in together with the unregistered application, so the radius still being 2.5
  // shows that nothing was applied before the refusal.
  pChain->find(40)->setDouble(9.0);
  pChain->last()->setNext(OdResBuf::newRb(1001, OD_T("UNREGISTERED")))->setNext(OdResBuf::newRb(1000, OD_T("x")));
  EXPECT_EQ(oddbEntMod(m_id, pChain), eKeyNotFound);
  EXPECT_DOUBLE_EQ(OdSmartPtr<EntGetTestCircle>(m_id.safeOpenObject())->m_radius, 2.5);

  // The caller may hold the object open for write, as the property services do.
  OdSmartPtr<EntGetTestCircle> pOpen = m_id.safeOpenObject(OdDb::kForWrite);
  pChain = oddbEntGet(m_id);
  pChain->find(40)->setDouble(4.0);
  EXPECT_EQ(oddbEntMod(m_id, pChain), eOk);
  // The pointer taken before the edit sees the new radius, so the change reaches the instance the
  // caller holds, not a copy.
  EXPECT_DOUBLE_EQ(pOpen->m_radius, 4.0);
}

// The list sits between "DSTYLE" with an opening brace and a closing brace, as pairs: a 1070 item
// with the group code, then the value in an item of its own kind. So "1070=77", "1070=1" is one
// override, code 77 with value 1, and a reader must step two items at a time.
TEST_F(EntGetTest, DimStyleOverrideListLayout)
{
  OdDbObjectPtr pObj = m_id.safeOpenObject(OdDb::kForWrite);
  // Other items of "ACAD" stay where they are.
  OdResBufPtr pAcad = OdResBuf::newRb(1001, OD_T("ACAD"));
  pAcad->setNext(OdResBuf::newRb(1000, OD_T("keep")));
  pObj->setXData(pAcad);

  oddbSetDimStyleOverrideDouble(pObj, 40, 2.0);                      // DIMSCALE
  oddbSetDimStyleOverrideInt16(pObj, 77, 1);                         // DIMTAD
  oddbSetDimStyleOverrideString(pObj, 3, OD_T("<> mm"));             // DIMPOST
  oddbSetDimStyleOverrideObjectId(pObj, 342, m_pDb->getModelSpaceId());  // DIMBLK
  oddbSetDimStyleOverrideDouble(pObj, 40, 3.0);                      // replaced in place
  const std::vector<std::string> expected = {
    "1001=ACAD", "1000=keep", "1000=DSTYLE", "1002={", "1070=40", "1040=3", "1070=77", "1070=1",
    "1070=3",    "1000=<> mm", "1070=342",  "1005=" + m_pDb->getModelSpaceId().getHandle().ascii().toUtf8(),
    "1002=}"};
  EXPECT_EQ(texts(pObj->xData(OD_T("ACAD"))), expected);

  // Five calls leave four overrides, since the second one for 40 replaced the first. The order is
  // that of first setting, which puts 77 at index 1.
  OdDbDimStyleOverrideArray all = oddbGetDimStyleOverrides(pObj);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].groupCode, 77);
  EXPECT_EQ(all[1].value->getInt16(), 1);
  EXPECT_DOUBLE_EQ(oddbGetDimStyleOverride(pObj, 40)->getDouble(), 3.0);
  // A code that has no override in the list gives null, not an exception.
  EXPECT_TRUE(oddbGetDimStyleOverride(pObj, 41).isNull());

  // Wrong kinds, DIMTALN and unknown codes are refused and change nothing.
  EXPECT_THROW(oddbSetDimStyleOverrideString(pObj, 40, OD_T("big")), OdError);
  // Code 392 has its own place outside this list, as DimTalnOverride shows, so the general setter
  // turns it down.
  EXPECT_THROW(oddbSetDimStyleOverrideInt16(pObj, 392, 1), OdError);
  EXPECT_THROW(oddbSetDimStyleOverrideInt16(pObj, 9999, 1), OdError);
  EXPECT_EQ(texts(pObj->xData(OD_T("ACAD"))), expected);

  EXPECT_TRUE(oddbRemoveDimStyleOverride(pObj, 77));
  EXPECT_FALSE(oddbRemoveDimStyleOverride(pObj, 77));
  EXPECT_EQ(oddbGetDimStyleOverrides(pObj).size(), 3u);
  // An empty array takes away the "DSTYLE" item and both braces with the overrides, but not the
  // items that stood before them.
  oddbSetDimStyleOverrides(pObj, OdDbDimStyleOverrideArray());
  EXPECT_EQ(texts(pObj->xData(OD_T("ACAD"))), (std::vector<std::string>{"1001=ACAD", "1000=keep"}));

  // Without other items the application's data goes with the list.
  pObj->setXData(OdResBuf::newRb(1001, OD_T("ACAD")));
  oddbSetDimStyleOverrideInt16(pObj, 77, 2);
  // This was the last override and nothing else follows the application's name, so the name goes
  // too; above, "keep" made it stay.
  EXPECT_TRUE(oddbRemoveDimStyleOverride(pObj, 77));
  EXPECT_TRUE(pObj->xData(OD_T("ACAD")).isNull());
}

TEST_F(EntGetTest, DimTalnOverride)
{
  OdDbObjectPtr pObj = m_id.safeOpenObject(OdDb::kForWrite);
  bool value = true;
  EXPECT_FALSE(oddbGetDimTalnOverride(pObj, value));
  oddbSetDimTalnOverride(pObj, true);
  // This override is a bare pair of code and value under an application name of its own, without
  // "DSTYLE" or braces.
  EXPECT_EQ(texts(pObj->xData(OD_T("ACAD_DSTYLE_DIMTALN"))),
            (std::vector<std::string>{"1001=ACAD_DSTYLE_DIMTALN", "1070=392", "1070=1"}));
  OdDbRegAppTablePtr pApps = m_pDb->getRegAppTableId().safeOpenObject();
  // SetUp registers just "KVNTEST" itself; this name has to be in the table once the setter has
  // run.
  EXPECT_TRUE(pApps->has(OD_T("ACAD_DSTYLE_DIMTALN")));
  EXPECT_TRUE(oddbGetDimTalnOverride(pObj, value));
  EXPECT_TRUE(value);
  EXPECT_TRUE(oddbGetDimStyleOverrides(pObj).isEmpty());  // not part of the DSTYLE list
  EXPECT_TRUE(oddbRemoveDimTalnOverride(pObj));
  EXPECT_FALSE(oddbRemoveDimTalnOverride(pObj));
  EXPECT_TRUE(pObj->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull());
}

// Colours are filed one after another without separators, so they are read back in the order
// written: a book colour, an index colour and a bad value.
TEST(OdCmColorFilingTest, DwgRoundTripAndBadValue)
{
  OdCmColor book;
  book.setRGB(1, 2, 3);
  book.setNames(OD_T("Name"), OD_T("Book"));
  OdCmColor idx;
  idx.setColorIndex(200);
  OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  book.dwgOut(pFiler);
  idx.dwgOut(pFiler);
  // The third record is built by hand as a number followed by two strings, and stands last so that
  // the two good colours are read before it.
  pFiler->wrInt32(0x12345678);  // not a colour value
  pFiler->wrString(OdString());
  pFiler->wrString(OdString());
  pFiler->rewind();
  OdCmColor a, b, c;
  a.dwgIn(pFiler);
  b.dwgIn(pFiler);
  EXPECT_EQ(a, book);
  EXPECT_EQ(b, idx);
  // Checked before the third read, so that the failure below can come from the bad value alone.
  EXPECT_EQ(pFiler->filerStatus(), eOk);
  c.dwgIn(pFiler);
  EXPECT_NE(pFiler->filerStatus(), eOk);
  // A bad value is reported through the filer's status, not by an exception, and leaves the colour
  // by layer.
  EXPECT_TRUE(c.isByLayer());
}

} // namespace
