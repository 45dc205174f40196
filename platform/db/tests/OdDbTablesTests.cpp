// The content of a new drawing, symbol table and dictionary rules, header
// variables by name.
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDxfFiler.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbRegAppTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbViewportTable.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"

#include <functional>
#include <set>
#include <vector>

// Checks a drawing database from the outside: what a new one contains, which names and values its
// tables, dictionaries and header variables take or refuse, and whether records survive a trip
// through DXF data. The tests work on m_pDb, and rules with several variants run as a table of
// cases whose name is put into the failure text. A refusal shows up either as a returned code
// (setName, setCurrentUCS) or as a thrown OdError (add, setAt, setSysVar), so the checks differ by
// call. The DXF test compares records as bytes: filedFields takes the state, dxfChainOf writes the
// data and readDxfChain reads it into the record again.
TEST_F(DbTest, NewDrawingHoldsTheStandardContent)
{
  struct Record
  {
    OdDbObjectId table;
    const wchar_t* name;
  };
  const Record records[] = {{m_pDb->getBlockTableId(), L"*Model_Space"},   {m_pDb->getBlockTableId(), L"*Paper_Space"},
                            {m_pDb->getLayerTableId(), L"0"},              {m_pDb->getLinetypeTableId(), L"ByLayer"},
                            {m_pDb->getLinetypeTableId(), L"ByBlock"},     {m_pDb->getLinetypeTableId(), L"Continuous"},
                            {m_pDb->getTextStyleTableId(), L"Standard"},   {m_pDb->getDimStyleTableId(), L"Standard"},
                            {m_pDb->getRegAppTableId(), L"ACAD"},          {m_pDb->getViewportTableId(), L"*Active"}};
  for (const Record& r : records)
  {
    // Opening through the common base pointer lets one loop ask tables of different kinds for a
    // name.
    OdDbSymbolTablePtr pTable = r.table.safeOpenObject();
    EXPECT_TRUE(pTable->has(r.name)) << OdString(r.name).toUtf8();
  }
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  for (const wchar_t* key : {L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_MATERIAL", L"ACAD_PLOTSETTINGS",
                             L"ACAD_PLOTSTYLENAME", L"ACAD_VISUALSTYLE"})
    EXPECT_TRUE(pNod->has(key)) << OdString(key).toUtf8();
  EXPECT_EQ(m_pDb->getCLAYER(), m_pDb->getLayerZeroId());
  EXPECT_EQ(m_pDb->getCELTYPE(), m_pDb->getLinetypeByLayerId());
  EXPECT_EQ(m_pDb->currentSpaceId(), m_pDb->getModelSpaceId());
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMillimeters);
  // The arrow size is checked in the header and again in the Standard style below: the two are
  // held apart, and a new drawing must start with both at 2.5.
  EXPECT_EQ(m_pDb->getDIMASZ(), 2.5);
  OdDbDimStyleTableRecordPtr pStyle = m_pDb->getDimStyleStandardId().safeOpenObject();
  EXPECT_EQ(pStyle->dimasz(), 2.5);
  EXPECT_EQ(pStyle->dimtxsty(), m_pDb->getTextStyleStandardId());

  // A new entity takes the current properties.
  OdDbObjectId id = addTestEntity(OdGePoint3d());
  // The test gives the entity nothing but a point, so layer, linetype and colour must come from
  // the database's current settings checked above.
  OdDbEntityPtr pEnt = id.safeOpenObject();
  EXPECT_EQ(pEnt->layer(), OdString(L"0"));
  EXPECT_EQ(pEnt->linetype(), OdString(L"ByLayer"));
  EXPECT_EQ(pEnt->colorIndex(), 256);
  EXPECT_EQ(pEnt->blockId(), m_pDb->getModelSpaceId());
}

// A bad name can be stopped in two places: by setName, which sees the name itself, or by add,
// which also sees the other records of the table. The test accepts either, as long as the code is
// the expected one.
TEST_F(DbTest, SymbolTableNamesAreCheckedAndFoundWithoutCase)
{
  OdDbLayerTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  EXPECT_EQ(pLayer->setName(L"Walls"), eOk);
  OdDbObjectId id = pTable->add(pLayer);
  EXPECT_EQ(pTable->getAt(L"WALLS"), id);
  EXPECT_TRUE(pTable->has(L"walls"));
  EXPECT_TRUE(pTable->has(id));
  EXPECT_FALSE(pLayer->isDependent());
  EXPECT_FALSE(pLayer->isResolved()) << "a drawing's own record comes from no external reference";

  struct Case
  {
    const wchar_t* name;
    OdResult code;
  };
  // The last case is a legal name and clashes only with the layer Walls, so that layer has to be
  // in the table before the loop runs.
  const Case cases[] = {{L"", eInvalidSymbolTableName},      {L"a<b", eInvalidSymbolTableName},
                        {L"a|b", eInvalidSymbolTableName},    {L"a*", eInvalidSymbolTableName},
                        {L" lead", eInvalidSymbolTableName}, {L"wALLs", eDuplicateKey}};
  for (const Case& c : cases)
  {
    OdDbLayerTableRecordPtr pOther = OdDbLayerTableRecord::createObject();
    OdResult res = pOther->setName(c.name);
    // A name that setName takes goes on to add, which reports by throwing; the caught code
    // replaces res, so both routes end in the one comparison below. If add throws nothing, res
    // stays eOk and that comparison fails as well.
    if (res == eOk)
    {
      try
      {
        pTable->add(pOther);
        ADD_FAILURE() << OdString(c.name).toUtf8();
      }
      catch (const OdError& e)
      {
        res = e.code();
      }
    }
    EXPECT_EQ(res, c.code) << OdString(c.name).toUtf8();
  }
  // Renaming onto a used name is refused; an erased record's name is free.
  OdDbLayerTableRecordPtr pSecond = OdDbLayerTableRecord::createObject();
  pSecond->setName(L"Trees");
  pTable->add(pSecond);
  // Trees is in the table by now, so setName has neighbours to compare with and returns the clash
  // as a code, where add throws it.
  EXPECT_EQ(pSecond->setName(L"WALLS"), eDuplicateKey);
  // The erase is the one change between the refused rename and the accepted one, which shows that
  // it frees the name.
  pLayer->erase();
  EXPECT_EQ(pSecond->setName(L"Walls"), eOk);
  // Two records have now carried this name. The lookup must pass over the erased one and give the
  // living one.
  EXPECT_EQ(pTable->getAt(L"walls"), pSecond->objectId());
  // A record of another table's class is refused.
  EXPECT_THROW(pTable->add(OdDbLinetypeTableRecord::createObject()), OdError);
  // Anonymous blocks get numbers.
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pAnon1 = OdDbBlockTableRecord::createObject(), pAnon2 = OdDbBlockTableRecord::createObject();
  // Two ordinary records with one name would clash in add. The bare "*U" asks for a number
  // instead, so both adds must succeed and leave different names.
  pAnon1->setName(L"*U");
  pAnon2->setName(L"*U");
  pBlocks->add(pAnon1);
  pBlocks->add(pAnon2);
  EXPECT_NE(pAnon1->getName(), pAnon2->getName());
  EXPECT_TRUE(pAnon1->isAnonymous());
}

// Lookup ignores case, while the key keeps the spelling it was first given. setAt reports a bad
// key by throwing; remove reports a missing one by its return code.
TEST_F(DbTest, DictionaryKeysIgnoreCaseAndAreChecked)
{
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbXrecordPtr pX = OdDbXrecord::createObject();
  OdDbObjectId id = pNod->setAt(L"My_Data", pX);
  EXPECT_EQ(pNod->getAt(L"MY_DATA"), id);
  EXPECT_EQ(pNod->nameAt(id), OdString(L"My_Data"));
  // Storing the object also makes the dictionary its owner.
  EXPECT_EQ(pX->ownerId(), pNod->objectId());
  for (const wchar_t* bad : {L"", L"a*b", L"a|b", L"a?"})
    EXPECT_THROW(pNod->setAt(bad, OdDbXrecord::createObject()), OdError) << OdString(bad).toUtf8();
  // Replacing an entry erases the old object.
  OdDbObjectId id2 = pNod->setAt(L"my_data", OdDbXrecord::createObject());
  EXPECT_TRUE(id.isErased());
  EXPECT_EQ(pNod->getAt(L"My_Data"), id2);
  // The rename finds the entry under yet another spelling, and afterwards the old key must be gone
  // in lower case too.
  EXPECT_TRUE(pNod->setName(L"MY_DATA", L"Renamed"));
  EXPECT_FALSE(pNod->has(L"my_data"));
  EXPECT_EQ(pNod->remove(L"renamed"), eOk);
  // The same call a second time finds nothing, which has to come back as eKeyNotFound and not as
  // an exception.
  EXPECT_EQ(pNod->remove(L"renamed"), eKeyNotFound);
  // Sorted iteration.
  pNod->setAt(L"b", OdDbXrecord::createObject());
  pNod->setAt(L"A", OdDbXrecord::createObject());
  // The keys went in as b, then A, so an iterator in order of entry would not give A before b. The
  // ACAD_ entries of the new drawing are in here too, but A is shorter than ACAD_GROUP and sorts
  // ahead of it.
  OdDbDictionaryIteratorPtr it = pNod->newIterator(OdRx::kDictSorted);
  EXPECT_EQ(it->name(), OdString(L"A"));
  // "*" makes an anonymous entry under the first free "*A<n>".
  const OdDbObjectId first = pNod->setAt(L"*", OdDbXrecord::createObject());
  const OdDbObjectId second = pNod->setAt(L"*", OdDbXrecord::createObject());
  EXPECT_EQ(pNod->nameAt(first), OdString(L"*A1"));
  EXPECT_EQ(pNod->nameAt(second), OdString(L"*A2"));
}

// Values are set by name and checked through the typed getters, which proves that both ways reach
// the same variable.
TEST_F(DbTest, HeaderVariablesByName)
{
  // The check captures by reference and reads the database when it is called, so it must run after
  // the value has been set.
  struct Case
  {
    const wchar_t* name;
    OdResBufPtr value;
    std::function<bool()> check;
  };
  // The lower case first name shows that lookup ignores case. Some values change form on the way:
  // CLAYER is given as a name and kept as an id, INSUNITS 6 becomes kUnitsMeters, and the CECOLOR
  // text becomes a colour whose green part is 20.
  const Case cases[] = {
    {L"xdwgfadectl", OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(0)), [&] { return m_pDb->getXDWGFADECTL() == 0; }},
    {L"PDSIZE", OdResBuf::newRb(OdResBuf::kRtDouble, 0.5), [&] { return m_pDb->getPDSIZE() == 0.5; }},
    {L"ORTHOMODE", OdResBuf::newRb(OdResBuf::kRtBool, true), [&] { return m_pDb->getORTHOMODE(); }},
    {L"INSUNITS", OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(6)),
     [&] { return m_pDb->getINSUNITS() == OdDb::kUnitsMeters; }},
    {L"CLAYER", OdResBuf::newRb(OdResBuf::kRtString, L"0"), [&] { return m_pDb->getCLAYER() == m_pDb->getLayerZeroId(); }},
    {L"DIMASZ", OdResBuf::newRb(OdResBuf::kRtDouble, 4.0), [&] { return m_pDb->getDIMASZ() == 4.0; }},
    {L"DIMCLRD", OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(1)), [&] { return m_pDb->getDIMCLRD().colorIndex() == 1; }},
    {L"CECOLOR", OdResBuf::newRb(OdResBuf::kRtString, L"RGB:10,20,30"),
     [&] { return m_pDb->getCECOLOR().isByColor() && m_pDb->getCECOLOR().green() == 20; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(OdString(c.name).toUtf8());
    m_pDb->setSysVar(c.name, c.value);
    EXPECT_TRUE(c.check());
    OdResBufPtr back = m_pDb->getSysVar(c.name);
    ASSERT_FALSE(back.isNull());
  }
  // The way back turns the layer id into its name again.
  EXPECT_EQ(m_pDb->getSysVar(L"CLAYER")->getString(), OdString(L"0"));
  EXPECT_EQ(m_pDb->getSysVar(L"PDMODE")->restype(), OdResBuf::kRtInt16);
  // Registry variables come from the host services.
  EXPECT_EQ(m_pDb->getSysVar(L"PICKBOX")->getInt16(), 3);
  // Errors change nothing.
  EXPECT_THROW(m_pDb->setSysVar(L"CLAYER", OdResBuf::newRb(OdResBuf::kRtString, L"NoSuchLayer")), OdError);
  // The failed set must leave the old layer current, not a null id.
  EXPECT_EQ(m_pDb->getCLAYER(), m_pDb->getLayerZeroId());
  // A lineweight of no standard width (as a damaged file may give) is none.
  for (const wchar_t* name : {L"CELWEIGHT", L"DIMLWD", L"DIMLWE"})
  {
    SCOPED_TRACE(OdString(name).toUtf8());
    // The value is remembered first, because the three variables need not start out alike and each
    // must keep its own after the refusal.
    const OdInt16 had = m_pDb->getSysVar(name)->getInt16();
    EXPECT_THROW(m_pDb->setSysVar(name, OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(-2050))), OdError);
    EXPECT_EQ(m_pDb->getSysVar(name)->getInt16(), had);
    // A standard width is then taken by the same variable, so the refusal above was for the value
    // and not for the name or the type.
    m_pDb->setSysVar(name, OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(OdDb::kLnWt050)));
    EXPECT_EQ(m_pDb->getSysVar(name)->getInt16(), OdInt16(OdDb::kLnWt050));
  }
  // The error is caught by hand because its text matters: it must name the unknown variable. find
  // gives -1 when the text is not there.
  try
  {
    m_pDb->getSysVar(L"NOSUCHVAR");
    ADD_FAILURE();
  }
  catch (const OdError& e)
  {
    EXPECT_NE(e.description().find(L"NOSUCHVAR"), -1);
  }
  // Adding or removing a dimension variable changes this count, and the number here has to follow.
  EXPECT_EQ(OdDbDimVars::count(), 79);
  EXPECT_EQ(OdDbDimVars::info(OdDbDimVars::indexOfName(L"dimtaln")).groupCode, 392);
}

// Text from a handle is upper case without leading zeros, and zero is "0", not an empty string.
// Reading is more lenient: "00ab" gives 0xAB, and text that is not hex gives a null handle without
// an error.
TEST_F(DbTest, HandlesAreHexText)
{
  EXPECT_EQ(OdDbHandle(OdUInt64(0x1F)).ascii(), OdString(L"1F"));
  EXPECT_EQ(OdDbHandle(OdUInt64(0)).ascii(), OdString(L"0"));
  EXPECT_EQ(OdDbHandle(L"00ab").value(), 0xABu);
  EXPECT_TRUE(OdDbHandle(L"xyz").isNull());
  OdDbHandle h(OdUInt64(9));
  ++h;
  EXPECT_EQ(h.value(), 10u);
  OdDbObjectId id = addTestObject(1);
  // Id and handle must lead to each other: the handle taken from the id finds the same id in the
  // database.
  EXPECT_EQ(m_pDb->getOdDbObjectId(id.getHandle()), id);
  // A handle given on add is kept; one in use is refused.
  OdDbObjectId at = m_pDb->addOdDbObject(kvnTestObject::createObject(), OdDbObjectId(), OdDbHandle(OdUInt64(0x5000)));
  EXPECT_EQ(at.getHandle().value(), 0x5000u);
  EXPECT_THROW(m_pDb->addOdDbObject(kvnTestObject::createObject(), OdDbObjectId(), OdDbHandle(OdUInt64(0x5000))),
               OdError);
  // The seed must move past a handle given by hand, or a later automatic handle could run into
  // 0x5000.
  EXPECT_GT(m_pDb->handseed().value(), 0x5000u);
}

TEST_F(DbTest, TheActiveViewportNumberFollowsTheCurrentSpace)
{
  EXPECT_EQ(m_pDb->getCVPORT(), 2) << "model space";
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  EXPECT_EQ(m_pDb->getCVPORT(), 1) << "a layout starts in its paper space";
  // In paper space another number may be set, here by name. The refused 0 below must leave this 3
  // in place.
  m_pDb->setSysVar(L"CVPORT", OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(3)));
  EXPECT_EQ(m_pDb->getSysVar(L"CVPORT")->getInt16(), 3);
  EXPECT_THROW(m_pDb->setCVPORT(0), OdError);
  EXPECT_EQ(m_pDb->getCVPORT(), 3);
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  EXPECT_EQ(m_pDb->getCVPORT(), 2);
  // The 3 set earlier is not remembered: going to model space and back starts the layout at 1
  // again.
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  EXPECT_EQ(m_pDb->getCVPORT(), 1);
}

// UCSNAME gives the record only while the current UCS was set from it and neither side has moved
// since. Each part therefore makes the record current again before it tries the next way of losing
// the name.
TEST_F(DbTest, TheCurrentUcsIsNamedByItsRecordWhileItIsStillThatRecord)
{
  OdDbObjectId deck;
  {
    OdDbUCSTablePtr table = m_pDb->getUCSTableId().safeOpenObject(OdDb::kForWrite);
    OdDbUCSTableRecordPtr record = OdDbUCSTableRecord::createObject();
    record->setName(L"Deck");
    record->setOrigin(OdGePoint3d(1, 2, 3));
    // The axes are a quarter turn about Z: X points along the old Y and Y along the old negative
    // X, so they stay perpendicular and of unit length.
    record->setXAxis(OdGeVector3d(0, 1, 0));
    record->setYAxis(OdGeVector3d(-1, 0, 0));
    deck = table->add(record);
  }
  // Adding the record does not make it current.
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull());
  ASSERT_EQ(m_pDb->setCurrentUCS(deck), eOk);
  EXPECT_EQ(m_pDb->getUCSNAME(), deck);
  EXPECT_EQ(m_pDb->getUCSORG(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(m_pDb->getUCSXDIR(), OdGeVector3d(0, 1, 0));
  // An id of another table's record is refused by code, and the UCS set before stays current and
  // named.
  EXPECT_EQ(m_pDb->setCurrentUCS(m_pDb->getLayerZeroId()), eInvalidInput);
  EXPECT_EQ(m_pDb->getUCSNAME(), deck);
  // Moved by its variables, or the record moved: unnamed.
  m_pDb->setUCSORG(OdGePoint3d(0, 0, 0));
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull());
  ASSERT_EQ(m_pDb->setCurrentUCS(deck), eOk);
  {
    // The inner block closes the record before the name is asked for, so the new origin is in
    // place by then.
    OdDbUCSTableRecordPtr record = deck.safeOpenObject(OdDb::kForWrite);
    record->setOrigin(OdGePoint3d(5, 5, 5));
  }
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull());
  ASSERT_EQ(m_pDb->setCurrentUCS(deck), eOk);
  // These are exactly the record's values after its move, so a search by value would find it.
  // Setting a UCS by values must drop the name all the same.
  ASSERT_EQ(m_pDb->setCurrentUCS(OdGePoint3d(5, 5, 5), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0)), eOk);
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull()) << "an unnamed UCS, even at the record's place";
}

// The start value 0x41 has bits that neither setter owns, and they must survive. Backwards adds
// 0x02 (0x43), upside down adds 0x04 (0x47), clearing backwards leaves 0x45 and clearing upside
// down gives 0x41 again.
TEST_F(DbTest, TextStyleBackwardsAndUpsideDownSetTheirOwnFlagBits)
{
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::createObject();
  pStyle->setFlagBits(0x41);
  pStyle->setIsBackwards(true);
  EXPECT_EQ(pStyle->flagBits(), 0x43);
  pStyle->setIsUpsideDown(true);
  EXPECT_TRUE(pStyle->isBackwards() && pStyle->isUpsideDown());
  pStyle->setIsBackwards(false);
  EXPECT_EQ(pStyle->flagBits(), 0x45);
  pStyle->setIsUpsideDown(false);
  EXPECT_EQ(pStyle->flagBits(), 0x41);
}

namespace
{
// Every field a record files, as bytes.
std::vector<OdUInt8> filedFields(const OdDbObject* pObj)
{
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kFileFiler, pObj->database());
  pObj->dwgOutFields(pFiler);
  // The bytes are copied out because the filer that holds them goes away when the function
  // returns.
  return std::vector<OdUInt8>(pFiler->data(), pFiler->data() + pFiler->length());
}

// A record's DXF data with one item of the next section after it.
OdResBufPtr dxfChainOf(const OdDbObject* pObj)
{
  OdDbResBufDxfFilerPtr pOut = OdDbResBufDxfFiler::createObject(pObj->database());
  pObj->dxfOutFields(pOut);
  OdResBufPtr pChain = pOut->chain();
  // The extra item gives the reader something to stop at. Without it, a reader that runs past its
  // own section would look the same as one that ends in the right place.
  pChain->last()->setNext(OdResBuf::newRb(100, OD_T("AcDbNextSection")));
  return pChain;
}

// Reads the chain into the object and tells in nextCode the group code of the first item left
// unread, or -1 at the end. A new filer is made on each call, so one chain can be read several
// times, from its head each time. The result is returned unchecked because some callers expect a
// refusal.
OdResult readDxfChain(OdDbObject* pObj, const OdResBuf* pChain, int& nextCode)
{
  OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(pObj->database());
  pIn->setReadChain(pChain);
  const OdResult res = pObj->dxfInFields(pIn);
  nextCode = pIn->atEOF() ? -1 : pIn->nextItem();
  return res;
}
} // namespace

// Each kind of record reads back what it writes as DXF data, stops at the
// first item its section does not hold, takes a new name, and refuses a bad
// value without changing.
TEST_F(DbTest, SymbolTableRecordsReadBackTheirDxfData)
{
  // make gives a new record with telling values, and alter sets others on that same record.
  // Reading the DXF data made in between must then undo what alter did.
  struct Case
  {
    const char* what;
    OdDbObjectId table;
    std::function<OdDbSymbolTableRecordPtr()> make;
    // Other values for every field the DXF data holds.
    std::function<void(OdDbSymbolTableRecord*)> alter;
    // Groups written with a value of another kind than the group holds, which
    // the reader refuses: taken out of the data.
    std::vector<int> refusedGroups;
  };
  const OdDbObjectId continuous = m_pDb->getLinetypeContinuousId(), byBlock = m_pDb->getLinetypeByBlockId();
  const Case cases[] = {
    {"layer", m_pDb->getLayerTableId(),
     [&] {
       OdDbLayerTableRecordPtr p = OdDbLayerTableRecord::createObject();
       p->setColorIndex(3);
       p->setIsLocked(true);
       p->setIsPlottable(false);
       p->setLineWeight(OdDb::kLnWt050);
       p->setLinetypeObjectId(continuous);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [&](OdDbSymbolTableRecord* pRec) {
       // The cast holds because alter is handed only what make of the same case created; the two
       // must be kept in step.
       OdDbLayerTableRecord* p = static_cast<OdDbLayerTableRecord*>(pRec);
       p->setColorIndex(5);
       p->setIsLocked(false);
       p->setIsPlottable(true);
       p->setLineWeight(OdDb::kLnWt013);
       p->setLinetypeObjectId(byBlock);
     }, {}},
    {"linetype", m_pDb->getLinetypeTableId(),
     [] {
       OdDbLinetypeTableRecordPtr p = OdDbLinetypeTableRecord::createObject();
       p->setComments(OD_T("__ __ __"));
       p->setPatternLength(1.5);
       // The number of dashes comes before the calls by index, which need entries 0 and 1 to
       // exist. The pattern length 1.5 is the dash of 1.0 plus the gap of 0.5, the gap being
       // written as a negative length.
       p->setNumDashes(2);
       p->setDashLengthAt(0, 1.0);
       p->setDashLengthAt(1, -0.5);
       // Plain dashes read back as oriented to the UCS.
       p->setShapeIsUcsOrientedAt(0, true);
       p->setShapeIsUcsOrientedAt(1, true);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [](OdDbSymbolTableRecord* pRec) {
       OdDbLinetypeTableRecord* p = static_cast<OdDbLinetypeTableRecord*>(pRec);
       p->setComments(OD_T("other"));
       p->setPatternLength(3.0);
       p->setDashLengthAt(0, 2.0);
     }, {}},
    {"text style", m_pDb->getTextStyleTableId(),
     [] {
       OdDbTextStyleTableRecordPtr p = OdDbTextStyleTableRecord::createObject();
       p->setFileName(OD_T("romans.shx"));
       p->setTextSize(2.5);
       p->setXScale(0.8);
       p->setObliquingAngle(0.25);
       p->setIsBackwards(true);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [](OdDbSymbolTableRecord* pRec) {
       OdDbTextStyleTableRecord* p = static_cast<OdDbTextStyleTableRecord*>(pRec);
       p->setFileName(OD_T("txt.shx"));
       p->setTextSize(0.0);
       p->setXScale(1.0);
       p->setObliquingAngle(0.0);
       p->setIsBackwards(false);
     }, {}},
    {"dimension style", m_pDb->getDimStyleTableId(),
     [] {
       OdDbDimStyleTableRecordPtr p = OdDbDimStyleTableRecord::createObject();
       p->setDimasz(3.5);
       p->setDimtxt(1.8);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [](OdDbSymbolTableRecord* pRec) {
       OdDbDimStyleTableRecord* p = static_cast<OdDbDimStyleTableRecord*>(pRec);
       p->setDimasz(1.0);
       p->setDimtxt(1.0);
     },
     // The sub-unit factors and suffixes (reals and texts) and the text
     // alignment flag, kept in groups that hold other kinds, are left out.
     {}},
    {"UCS", m_pDb->getUCSTableId(),
     [] {
       OdDbUCSTableRecordPtr p = OdDbUCSTableRecord::createObject();
       p->setOrigin(OdGePoint3d(1, 2, 3));
       p->setXAxis(OdGeVector3d::kYAxis);
       p->setYAxis(-OdGeVector3d::kXAxis);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [](OdDbSymbolTableRecord* pRec) {
       OdDbUCSTableRecord* p = static_cast<OdDbUCSTableRecord*>(pRec);
       p->setOrigin(OdGePoint3d());
       p->setXAxis(OdGeVector3d::kXAxis);
       p->setYAxis(OdGeVector3d::kYAxis);
     }, {}},
    {"block", m_pDb->getBlockTableId(),
     [] {
       OdDbBlockTableRecordPtr p = OdDbBlockTableRecord::createObject();
       p->setBlockInsertUnits(OdDb::kUnitsMeters);
       p->setExplodable(false);
       p->setBlockScaling(OdDbBlockTableRecord::kUniform);
       return OdDbSymbolTableRecordPtr(p.get());
     },
     [](OdDbSymbolTableRecord* pRec) {
       OdDbBlockTableRecord* p = static_cast<OdDbBlockTableRecord*>(pRec);
       p->setBlockInsertUnits(OdDb::kUnitsInches);
       p->setExplodable(true);
       p->setBlockScaling(OdDbBlockTableRecord::kAny);
     }, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbSymbolTableRecordPtr pRec = c.make();
    ASSERT_EQ(pRec->setName(OD_T("Kept")), eOk);
    // The record must be in the drawing before it is written, since the helpers take the database
    // for their filers from the record.
    OdDbSymbolTablePtr(c.table.safeOpenObject(OdDb::kForWrite))->add(pRec);
    const std::vector<OdUInt8> written = filedFields(pRec);
    const OdResBufPtr pChain = dxfChainOf(pRec);
    std::vector<int> refused;
    // Each item is looked at from the one before it, so that it can be unlinked. The inner loop
    // stays on p after a removal, because the item that moves up may have to go as well.
    for (OdResBuf* p = pChain.get(); p; p = p->nextPtr())
      while (p->nextPtr() && !p->nextPtr()->isValueOfCodeKind())
      {
        refused.push_back(p->nextPtr()->restype());
        p->setNext(p->nextPtr()->next());
      }
    // Comparing the list of removed groups keeps the loop above from quietly dropping data the
    // reader should have been given.
    EXPECT_EQ(refused, c.refusedGroups);

    c.alter(pRec);
    // If alter had changed nothing, the comparison after reading would pass without proving
    // anything.
    ASSERT_NE(filedFields(pRec), written);
    int next = 0;
    EXPECT_EQ(readDxfChain(pRec, pChain, next), eOk);
    EXPECT_EQ(filedFields(pRec), written);
    // 100 is the code of the item dxfChainOf put at the end: the reader took its own data and left
    // that item unread.
    EXPECT_EQ(next, 100);

    // A name in the data renames the record.
    for (OdResBuf* p = pChain.get(); p; p = p->nextPtr())
      if (p->restype() == 2)
        p->setString(OD_T("Renamed"));
    EXPECT_EQ(readDxfChain(pRec, pChain, next), eOk);
    EXPECT_EQ(pRec->getName(), OdString(OD_T("Renamed")));
  }

  // Refused values change nothing: a zero width factor, a linetype that is not in the drawing.
  struct Refusal
  {
    const char* what;
    OdDbObjectId record;
    int code;
    std::function<void(OdResBuf*)> spoil;
    OdResult expected;
  };
  const Refusal refusals[] = {
    {"width factor", m_pDb->getTextStyleStandardId(), 41, [](OdResBuf* p) { p->setDouble(0.0); }, eInvalidInput},
    {"linetype", m_pDb->getLayerZeroId(), 6, [](OdResBuf* p) { p->setString(OD_T("NoSuchType")); },
     eKeyNotFound},
  };
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.what);
    OdDbSymbolTableRecordPtr pRec = r.record.safeOpenObject(OdDb::kForWrite);
    const std::vector<OdUInt8> before = filedFields(pRec);
    const OdResBufPtr pChain = dxfChainOf(pRec);
    bool spoiled = false;
    // The name is changed to a good new one along with the spoiled item. A reader that applies
    // values as it meets them could leave the record half changed, and the comparison of bytes
    // below is there to catch that.
    for (OdResBuf* p = pChain.get(); p; p = p->nextPtr())
      if (p->restype() == 2)
        p->setString(OD_T("Renamed"));
      else if (p->restype() == r.code)
      {
        r.spoil(p);
        spoiled = true;
      }
    // If the data held no item of this code, nothing was spoiled and the rest of the case would
    // test nothing.
    ASSERT_TRUE(spoiled);
    int next = 0;
    EXPECT_EQ(readDxfChain(pRec, pChain, next), r.expected);
    EXPECT_EQ(filedFields(pRec), before);
  }
}

// Records are added and found by name through the table's index: a table of
// a hundred thousand layers fills in well under a second (the program's
// time limit fails a table that searches its records one by one).
TEST_F(DbTest, LargeTablesAddAndFindRecordsByName)
{
  const int kLayers = 100000;
  OdDbLayerTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < kLayers; ++i)
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    // The names run from Bed 0 to Bed 99999. Comparing each new name with those already there
    // would take about 100000 * 99999 / 2, or five billion, comparisons.
    ASSERT_EQ(pLayer->setName(OdString().format(L"Bed %d", i)), eOk);
    // ids[i] belongs to the layer "Bed i"; the lookups below rely on this order.
    ids.push_back(pTable->add(pLayer));
  }
  for (int i : {0, 1, kLayers / 2, kLayers - 1})
  {
    EXPECT_EQ(pTable->getAt(OdString().format(L"BED %d", i)), ids[i]) << i;
    EXPECT_TRUE(pTable->has(ids[i]));
  }
  // Numbers stop one below kLayers, so this name was never added. A missing name gives a null id,
  // not an error.
  EXPECT_TRUE(pTable->getAt(OdString().format(L"Bed %d", kLayers)).isNull());
  OdDbLayerTableRecordPtr pTwin = OdDbLayerTableRecord::createObject();
  pTwin->setName(L"bed 7");
  EXPECT_THROW(pTable->add(pTwin), OdError);

  // A renamed record is found by its new name only; undo gives the old one back.
  m_pDb->startUndoRecord();
  {
    OdDbLayerTableRecordPtr pLayer = ids[7].safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pLayer->setName(L"Lawn"), eOk);
  }
  EXPECT_EQ(pTable->getAt(L"LAWN"), ids[7]);
  // The old name has to leave the index as soon as the record is renamed, while this table pointer
  // is still open.
  EXPECT_TRUE(pTable->getAt(L"Bed 7").isNull());
  // The table is let go before the undo and opened afresh after it, so the lookups below see the
  // restored state.
  pTable.release();
  m_pDb->undo();
  pTable = m_pDb->getLayerTableId().safeOpenObject();
  EXPECT_EQ(pTable->getAt(L"bed 7"), ids[7]);
  EXPECT_TRUE(pTable->getAt(L"Lawn").isNull());
}

// Anonymous blocks take numbers upwards from the last one given, none twice,
// and each is found by its name.
TEST_F(DbTest, ManyAnonymousBlocksTakeNumbersOfTheirOwn)
{
  const int kBlocks = 20000;
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  // A name in use ahead of the count is passed over.
  OdDbBlockTableRecordPtr pTaken = OdDbBlockTableRecord::createObject();
  // This name carries its number already and keeps it, which puts an obstacle in the way of the
  // count.
  pTaken->setName(L"*U5");
  const OdDbObjectId taken = pBlocks->add(pTaken);
  std::set<std::wstring> names;
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < kBlocks; ++i)
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    // The lower case form asks for a number too; the names given have a capital U, as the check
    // for *U0 shows.
    pBlock->setName(L"*u");
    ids.push_back(pBlocks->add(pBlock));
    names.insert(pBlock->getName().c_str());
  }
  // A set drops repeats, so its size equals the number of blocks only if no name was given twice.
  // Counting from 0 and passing over 5, the last of the 20000 is *U20000.
  EXPECT_EQ(names.size(), size_t(kBlocks));
  EXPECT_EQ(names.count(L"*U5"), 0u);
  EXPECT_EQ(names.count(L"*U0"), 1u);
  EXPECT_EQ(pBlocks->getAt(L"*U5"), taken);
  for (int i : {0, kBlocks / 3, kBlocks - 1})
  {
    // The name is read back through the id, and the table must lead from that name to the same id.
    // The samples are the first block, one a third of the way along (6666) and the last (19999).
    const OdString name = OdDbSymbolTable::recordName(ids[i]);
    EXPECT_EQ(pBlocks->getAt(name), ids[i]) << name.toUtf8();
  }
}
