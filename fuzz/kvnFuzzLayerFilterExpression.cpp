// A layer filter's expression as a drawing from elsewhere may hold it: read
// and evaluated against a few layers. An unreadable one passes no layer and
// says why; the tree that holds it is filed in the drawing.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbLayerTable.h"
#include "OdLyLayerFilter.h"

// Puts the input into one filter of a small drawing's layer filter tree, files the tree, then
// holds the verdict on the expression against what the filter does with each layer. The seeds
// supply expressions in the same syntax, while kvnFuzzAddLayerFilters gives a caller's drawing a
// nested tree that ends in a group. Both functions fetch the root first, attach to it and file the
// tree last.
std::vector<std::pair<QString, QByteArray>> kvnFuzzLayerFilterExpressionSeeds()
{
  return {{QStringLiteral("conditions.txt"),
           QByteArray("NAME==\"WALL*\" AND OFF==\"FALSE\" OR COLOR==\"red\" AND LINEWEIGHT==\"0.25 mm\"")},
          {QStringLiteral("every-variable.txt"),
           QByteArray("USED==\"TRUE\" AND LOCKED==\"FALSE\" AND FROZEN==\"FALSE\" AND PLOTTABLE==\"TRUE\" AND "
                      "LINETYPE==\"DASH?D\" AND PLOTSTYLENAME==\"*\" OR COLOR==\"10,20,30\"")},
          {QStringLiteral("foreign.txt"), QByteArray("VPFROZEN==\"TRUE\" XOR NAME==\"open")}};
}

void kvnFuzzAddLayerFilters(OdDbDatabase* pDb)
{
  OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdLyLayerGroupPtr pGroup = OdLyLayerGroup::createObject();
  pGroup->setName(OD_T("Site"));
  for (const wchar_t* name : {L"Walls", L"Paving"})
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    // The group stores the id that the table hands out, so each layer joins the table before the
    // group.
    pGroup->addLayerId(pTable->add(pLayer));
  }
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  pManager->getFilters(pRoot, pCurrent);
  OdLyLayerFilterPtr pWalls = OdLyLayerFilter::createObject();
  pWalls->setName(OD_T("Walls"));
  pWalls->setFilterExpression(OD_T("NAME==\"WALL*\" OR LOCKED==\"TRUE\""));
  pRoot->addNested(pWalls);
  pWalls->addNested(pGroup);
  // Filed once both levels hang together: root, then the expression filter, then the group, which
  // becomes the current filter.
  pManager->setFilters(pRoot, OdLyLayerFilterPtr(pGroup.get()));
}

int kvnFuzzLayerFilterExpression(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const OdString expression =
    OdString::fromQString(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbObjectIdArray layers;
  {
    OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    const wchar_t* names[] = {L"Walls", L"Paving", L"Trees-North"};
    for (int i = 0; i < 3; ++i)
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(names[i]);
      // The layers differ in each property set here: Walls has colour 1, Paving colour 2 and is
      // off, Trees-North colour 3 and is locked.
      pLayer->setColorIndex(OdInt16(i + 1));
      pLayer->setIsOff(i == 1);
      pLayer->setIsLocked(i == 2);
      layers.append(pTable->add(pLayer));
    }
  }
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (pManager->getFilters(pRoot, pCurrent) != eOk)
    kvnFuzzFail("no filters");
  OdLyLayerFilterPtr pFilter = OdLyLayerFilter::createObject();
  pFilter->setName(OD_T("Fuzz"));
  pFilter->setFilterExpression(expression);
  pRoot->addNested(pFilter);
  pManager->setFilters(pRoot, pFilter);
  OdString reason;
  const bool readable = pFilter->isExpressionReadable(&reason);
  if (!readable && reason.isEmpty())
    kvnFuzzFail("an unreadable expression without a reason");
  OdLyUsedLayersScope used(pDb);
  for (const OdDbObjectId& id : layers)
  {
    OdDbLayerTableRecordPtr pLayer = id.safeOpenObject();
    // filter() stands first so that it also runs for readable expressions, which may pass or
    // reject a layer freely.
    if (pFilter->filter(pLayer) && !readable)
      kvnFuzzFail("an unreadable expression passed a layer");
  }
  // The tree filed in the drawing gives the same filter back.
  OdLyLayerFilterPtr pAgain, pCurrentAgain;
  // Compares pointers, not contents: the current filter must be the very object set above.
  if (pManager->getFilters(pAgain, pCurrentAgain) != eOk || pCurrentAgain.get() != pFilter.get())
    kvnFuzzFail("the filed tree was not the one set");
  return 0;
}
