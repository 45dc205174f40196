// Appending a new entity to a block: it gets the drawing's current layer,
// linetype and material where it has none, and keeps what was set before.
#include "OdDbEntityTestFixture.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"

#include <gtest/gtest.h>

#include <memory>

class AppendTest : public EntityDbTest
{
};

TEST_F(AppendTest, PropertiesSetBeforeAppendingAreKept)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setColorIndex(3);
  pLine->setLineWeight(OdDb::kLnWt050);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pLine);

  EXPECT_EQ(pLine->colorIndex(), 3);
  EXPECT_EQ(pLine->lineWeight(), OdDb::kLnWt050);
  EXPECT_EQ(pLine->layerId(), m_pDb->getCLAYER());
  EXPECT_EQ(pLine->linetypeId(), m_pDb->getLinetypeByLayerId());
  EXPECT_FALSE(pLine->materialId().isNull());
}

TEST_F(AppendTest, LayerSetBeforeAppendingIsKept)
{
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OD_T("Trees"));
  OdDbObjectId layerId =
    OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);

  OdDbLinePtr pLine = OdDbLine::createObject();
  ASSERT_EQ(pLine->setLayer(layerId), eOk);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pLine);
  EXPECT_EQ(pLine->layerId(), layerId);
}
