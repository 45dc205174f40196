// Clones of records kept as their DXF items: the handles among the items are
// references like any other, translated through the clone's id map.
#include "OdDbCoreTestUtils.h"

#include "OdDbDictionary.h"
#include "OdDbDxfFile.h"
#include "OdDbIdMapping.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdDbXrecord.h"
#include "OdDxfCode.h"
#include "entities/OdDbLine.h"

#include "kvnDxfCheck.h"

#include <QDir>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace kvn::testing;

namespace
{
QString fixture(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

OdDbObjectId cloneOf(OdDbIdMapping& map, const OdDbObjectId& id)
{
  OdDbIdPair pair(id);
  return map.compute(pair) ? pair.value() : OdDbObjectId();
}

const OdDbProxyData& keptOf(const OdDbObjectPtr& pObj)
{
  const OdDbProxyEntity* pEnt = dynamic_cast<const OdDbProxyEntity*>(pObj.get());
  if (!pEnt)
    throw OdError(eNotApplicable, L"not a kept entity");
  return pEnt->proxyData();
}

bool isReference(int code)
{
  const OdDxfCode::Type t = OdDxfCode::_getType(code);
  return t == OdDxfCode::SoftPointerId || t == OdDxfCode::HardPointerId || t == OdDxfCode::SoftOwnershipId ||
         t == OdDxfCode::HardOwnershipId || (code >= 320 && code <= 329);
}

// The object an item's handle names in a drawing (null for none).
OdDbObjectId named(OdDbDatabase* pDb, const std::string& value)
{
  OdUInt64 handle = 0;
  std::from_chars(value.data(), value.data() + value.size(), handle, 16);
  return handle ? pDb->getOdDbObjectId(OdDbHandle(handle), false) : OdDbObjectId();
}

// What an object is, for comparing a reference with its clone's: its class
// and, for a record or a dictionary entry, its name.
std::string whatIs(const OdDbObjectId& id)
{
  if (id.isNull())
    return "nothing";
  OdDbObjectPtr pObj = id.openObject();
  if (pObj.isNull())
    return "erased";
  std::string what = pObj->isA()->name().toUtf8();
  if (OdDbSymbolTableRecord* pRecord = dynamic_cast<OdDbSymbolTableRecord*>(pObj.get()))
    what += " " + std::string(pRecord->getName().toUtf8());
  else if (OdDbDictionary* pOwner = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pObj->ownerId())))
    what += " " + std::string(pOwner->nameAt(id).toUtf8());
  return what;
}

// What each reference of a kept entity names, in order.
std::vector<std::string> referencesOf(const OdDbObjectId& id)
{
  std::vector<std::string> what;
  for (const auto& item : keptOf(id.safeOpenObject()).dxfItems)
    if (isReference(item.first))
      what.push_back(std::to_string(item.first) + " " + whatIs(named(id.database(), item.second)));
  return what;
}

class KeptCloneTest : public DbTest
{
protected:
  OdDbDatabasePtr readFixture()
  {
    return odDbReadDrawing(OdString::fromQString(fixture("kept/multileader-references.dxf")), &m_runtime->services());
  }
  // A new drawing whose handles reach past every handle of the fixture, so
  // that a handle copied unchanged names one of its own lines.
  OdDbDatabasePtr crowdedDrawing()
  {
    OdDbDatabasePtr pDb = newDatabase();
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 300; ++i)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(i + 1, 0, 0));
      pModel->appendOdDbEntity(pLine);
    }
    return pDb;
  }
  QTemporaryDir m_dir;
};
} // namespace

// A multileader kept as its items, cloned into another drawing: its style,
// text style and line type are the destination's records and style of those
// names (the style cloned along, as it is not there), not the destination's
// objects that have the source's handles; ezdxf reads the copy so.
TEST_F(KeptCloneTest, AKeptEntityClonedIntoAnotherDrawingNamesTheClonesOfWhatItReferences)
{
  OdDbDatabasePtr pSource = readFixture();
  const OdDbObjectId multileader = pSource->getOdDbObjectId(OdDbHandle(0x8C), false);
  ASSERT_FALSE(multileader.isNull());
  const std::vector<std::string> expected = referencesOf(multileader);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(expected[1], "340 OdDbProxyObject Notes");

  OdDbDatabasePtr pDest = crowdedDrawing();
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  pSource->wblockCloneObjects(OdDbObjectIdArray{multileader}, pDest->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
  const OdDbObjectId copy = cloneOf(*pMap, multileader);
  ASSERT_FALSE(copy.isNull());
  ASSERT_EQ(copy.database(), pDest.get());
  EXPECT_EQ(referencesOf(copy), expected);

  const QString path = m_dir.filePath("copy.dxf");
  pDest->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const DxfCheck check = kvnDxfCheck(path);
  KVN_DXF_CHECK_REQUIRED(check);
  int multileaders = 0;
  for (const QJsonValue& v : check.json.value("entities").toArray())
    if (v.toObject().value("type").toString() == "MULTILEADER")
    {
      ++multileaders;
      EXPECT_EQ(v.toObject().value("style").toString().toStdString(), "Notes");
    }
  EXPECT_EQ(multileaders, 1);
}

// Copied within its drawing, a kept entity keeps naming the records and the
// style it names, and owns copies of what it owns, not the original's.
TEST_F(KeptCloneTest, AKeptEntityCopiedInItsDrawingOwnsCopiesOfWhatItOwns)
{
  OdDbObjectPtr pMade;
  OdDbProxyData& d = odDbNewProxy(true, pMade);
  d.originalClassName = L"AcDbKeptThing";
  d.originalDxfName = L"KEPT_THING";
  d.fromDxf = true;
  OdDbBlockTableRecordPtr pModel = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId thing = pModel->appendOdDbEntity(OdDbEntity::cast(pMade));
  OdDbXrecordPtr pOwned = OdDbXrecord::createObject();
  const OdDbObjectId owned = m_pDb->addOdDbObject(pOwned, thing);
  pOwned.release();
  const std::string layer(m_pDb->getLayerZeroId().getHandle().ascii().toUtf8());
  d.dxfItems = {{100, "AcDbKeptThing"}, {340, layer}, {360, std::string(owned.getHandle().ascii().toUtf8())},
                {40, "2.5"}};
  pMade.release();
  pModel.release();

  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(OdDbObjectIdArray{thing}, m_pDb->getModelSpaceId(), *pMap);
  const OdDbObjectId copy = cloneOf(*pMap, thing);
  ASSERT_FALSE(copy.isNull());
  const std::vector<std::pair<int, std::string>> items = keptOf(copy.safeOpenObject()).dxfItems;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].second, layer);
  const OdDbObjectId ownedCopy = named(m_pDb, items[2].second);
  ASSERT_FALSE(ownedCopy.isNull());
  EXPECT_NE(ownedCopy, owned);
  EXPECT_EQ(ownedCopy.safeOpenObject()->ownerId(), copy);
  EXPECT_EQ(ownedCopy.safeOpenObject()->isA(), OdDbXrecord::desc());
  EXPECT_EQ(items[3], (std::pair<int, std::string>(40, "2.5")));
}
