// What purge keeps of a list of objects, the reference counts it rests on,
// and the evaluation of a drawing's fields.
#include "OdDbEntityTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbField.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMText.h"
#include "OdDbMaterial.h"
#include "OdDbReferences.h"
#include "OdDbTextStyleTable.h"

namespace
{
// Both helpers open the owning table or dictionary for write in a temporary pointer, so it is let
// go again as soon as the record is in.
class PurgeTest : public EntityDbTest
{
protected:
  // The record is named before it is added, because the table files it under that name. It comes
  // as a raw pointer; the caller's smart pointer, often a temporary, keeps it alive until the call
  // returns.
  OdDbObjectId add(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdChar* name)
  {
    record->setName(name);
    return OdDbSymbolTable::cast(tableId.safeOpenObject(OdDb::kForWrite))->add(record);
  }
  // The material's own name and its dictionary key are kept the same.
  OdDbObjectId material(const OdChar* name)
  {
    OdDbMaterialPtr pMat = OdDbMaterial::createObject();
    pMat->setName(name);
    return OdDbDictionary::cast(m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite))->setAt(name, pMat);
  }
};
} // namespace

TEST_F(PurgeTest, KeepsWhatNothingPointsAtOfEveryKind)
{
  const OdDbObjectId usedLayer = add(m_pDb->getLayerTableId(), OdDbLayerTableRecord::createObject(), OD_T("Used"));
  const OdDbObjectId idleLayer = add(m_pDb->getLayerTableId(), OdDbLayerTableRecord::createObject(), OD_T("Idle"));
  const OdDbObjectId layerLinetype = add(m_pDb->getLinetypeTableId(), OdDbLinetypeTableRecord::createObject(), OD_T("DASHED"));
  const OdDbObjectId idleLinetype = add(m_pDb->getLinetypeTableId(), OdDbLinetypeTableRecord::createObject(), OD_T("IDLE"));
  const OdDbObjectId stone = material(OD_T("Stone"));
  const OdDbObjectId idleMaterial = material(OD_T("Idle"));
  {
    // The block lets go of the layer before the line below refers to it. The linetype and the
    // stone material are used through this layer alone.
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(usedLayer.safeOpenObject(OdDb::kForWrite));
    pLayer->setLinetypeObjectId(layerLinetype);
    pLayer->setMaterialId(stone);
  }
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setDatabaseDefaults(m_pDb);
  // The one use of this layer; the text further down stays on the current layer, so the count at
  // the end is 1.
  pLine->setLayer(usedLayer);
  append(pLine);
  // A text style used only through a dimension style; one used by a multiline text.
  const OdDbObjectId dimsText = add(m_pDb->getTextStyleTableId(), OdDbTextStyleTableRecord::createObject(), OD_T("Dims"));
  OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::createObject();
  // No dimension uses the style, yet its pointer still holds the text style. Purge therefore
  // offers the dimension style and keeps back the text style it names.
  pStyle->setDimtxsty(dimsText);
  const OdDbObjectId dimStyle = add(m_pDb->getDimStyleTableId(), pStyle, OD_T("Metric"));
  pStyle.release();
  const OdDbObjectId notes = add(m_pDb->getTextStyleTableId(), OdDbTextStyleTableRecord::createObject(), OD_T("Notes"));
  OdDbMTextPtr pText = OdDbMText::createObject();
  pText->setDatabaseDefaults(m_pDb);
  pText->setTextStyle(notes);
  append(pText);
  const OdDbObjectId idleStyle = add(m_pDb->getTextStyleTableId(), OdDbTextStyleTableRecord::createObject(), OD_T("Idle"));
  // A block used only inside another block that nothing uses.
  const OdDbObjectId outer = add(m_pDb->getBlockTableId(), OdDbBlockTableRecord::createObject(), OD_T("Outer"));
  const OdDbObjectId inner = add(m_pDb->getBlockTableId(), OdDbBlockTableRecord::createObject(), OD_T("Inner"));
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(inner);
  // The second argument puts the reference into the outer block instead of the default space.
  append(pRef, outer);

  OdDbObjectIdArray ids;
  for (const OdDbObjectId& id : {usedLayer, idleLayer, layerLinetype, idleLinetype, stone, idleMaterial, dimsText,
                                 dimStyle, notes, idleStyle, outer, inner, m_pDb->clayer(), m_pDb->textstyle()})
    ids.append(id);
  // Purge shortens the array in place: of 14 ids, the six that nothing refers to remain, in the
  // order they were given. It does not follow the chain further, so what an unused object points
  // at still counts as used.
  m_pDb->purge(ids);
  OdDbObjectIdArray expected;
  for (const OdDbObjectId& id : {idleLayer, idleLinetype, idleMaterial, dimStyle, idleStyle, outer})
    expected.append(id);
  EXPECT_EQ(ids, expected) << "ownership is no use; the header's current symbols are";

  // Once the outer block went, the inner one is free; erased objects point at nothing.
  outer.safeOpenObject(OdDb::kForWrite)->erase();
  // The counts are taken after the erase. Built earlier, they would still hold the reference to
  // the inner block.
  const OdDbReferenceCounts refs(m_pDb);
  EXPECT_EQ(refs.count(inner), 0u);
  EXPECT_EQ(refs.count(usedLayer), 1u);
  // The unused but living dimension style is the one that counts here.
  EXPECT_EQ(refs.count(dimsText), 1u);
}

// A field whose code is plain text takes that text as its value, while a field with an expression
// is found but not evaluated.
TEST_F(PurgeTest, PlainTextFieldsAreEvaluatedAndTheOthersKept)
{
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite));
  OdDbFieldPtr pPlain = OdDbField::createObject();
  pPlain->setFieldCode(OD_T("Plot 7"));
  const OdDbObjectId plain = pNod->setAt(OD_T("F1"), pPlain);
  OdDbFieldPtr pExpr = OdDbField::createObject();
  pExpr->setFieldCode(OD_T("%<\\AcVar Date>%"));
  // A value set beforehand lets the test tell a field left alone from one that was emptied.
  pExpr->setValue(OD_T("last value"));
  const OdDbObjectId expr = pNod->setAt(OD_T("F2"), pExpr);
  // The fields and the dictionary, open for write, are let go before the evaluation looks for them
  // in the drawing.
  pPlain.release();
  pExpr.release();
  pNod.release();
  oddbSetFieldEngineValueFormatByError(OD_T("%ls"));
  EXPECT_EQ(oddbGetFieldEngineValueFormatByError(), OdString(OD_T("%ls")));
  int found = 0, evaluated = 0;
  // Both fields are found, but just the plain one is counted as evaluated.
  EXPECT_EQ(oddbEvaluateFields(m_pDb, 1, nullptr, nullptr, OdString(), 1, &found, &evaluated), eOk);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(OdDbField::cast(plain.safeOpenObject())->getValue(), OdString(OD_T("Plot 7")));
  EXPECT_EQ(OdDbField::cast(expr.safeOpenObject())->getValue(), OdString(OD_T("last value")));
  OdDbObjectIdArray only;
  // With a list of ids the search is limited to it, so the number found drops from 2 to 1.
  only.append(expr);
  EXPECT_EQ(oddbEvaluateFields(m_pDb, 1, nullptr, &only, OdString(), 1, &found, &evaluated), eOk);
  EXPECT_EQ(found, 1);
  // Without a drawing the call answers with a result code and does not throw.
  EXPECT_EQ(oddbEvaluateFields(nullptr, 1), eNoDatabase);
}
