/*
 * Gives each test a running platform and new drawings, and fills these through static helpers that
 * return the id of what they added. The ids are passed on from helper to helper: first a linetype
 * or material, then the layer naming it, then a line on that layer. An id belongs to one database,
 * so a helper must be given ids of the drawing it writes to. Other helpers lead back from an id to
 * its layer or name, which is how the tests read results. The second fixture adds the pair of
 * drawings that the engine and table tests share.
 */
#ifndef KVN_REMAPPING_TEST_SUPPORT_H
#define KVN_REMAPPING_TEST_SUPPORT_H

// Small drawings for the remapping tests: a running platform with host
// services the application hands out, and helpers that add symbols and the
// entities that use them.
#include "kvnModuleTest.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMText.h"
#include "OdDbMaterial.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdStaticRxObject.h"

#include <QString>

#include <gtest/gtest.h>

class RemappingTest : public kvnModuleTest
{
protected:
  // The platform has to be started first, since app() is used right after it and drawings are
  // created on top of both.
  void SetUp() override
  {
    startPlatform();
    app()->hostServices = &m_hostServices;
  }
  void TearDown() override
  {
    // The application only borrows the pointer. It is cleared before the platform stops, so it
    // cannot outlive the member it points to.
    app()->hostServices = nullptr;
    stopPlatform();
  }

  // The first argument asks for the default contents, such as model space and layer "0", which the
  // helpers and tests rely on.
  OdDbDatabasePtr newDrawing() { return m_hostServices.createDatabase(true, OdDb::kMetric); }

  // The name is set before the record is added, because a symbol table files its records by name.
  // The table is opened for writing only for the length of the call.
  static OdDbObjectId add(OdDbDatabase* db, const OdDbObjectId& tableId, OdDbSymbolTableRecord* record,
                          const QString& name)
  {
    record->setName(OdString::fromQString(name));
    return OdDbSymbolTable::cast(tableId.safeOpenObject(OdDb::kForWrite))->add(record);
  }
  // Null ids leave the new record's own linetype and material alone. Layers that should differ
  // need an explicit colour, as all others get 7.
  static OdDbObjectId addLayer(OdDbDatabase* db, const QString& name, OdInt16 color = 7,
                               const OdDbObjectId& linetype = OdDbObjectId(),
                               const OdDbObjectId& material = OdDbObjectId())
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setColorIndex(color);
    if (!linetype.isNull())
      layer->setLinetypeObjectId(linetype);
    if (!material.isNull())
      layer->setMaterialId(material);
    return add(db, db->getLayerTableId(), layer, name);
  }
  // A size of 0.0 means that the style has no fixed height.
  static OdDbObjectId addTextStyle(OdDbDatabase* db, const QString& name, double size = 0.0)
  {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setTextSize(size);
    return add(db, db->getTextStyleTableId(), style, name);
  }
  static OdDbObjectId addLinetype(OdDbDatabase* db, const QString& name, const QString& comments = QString())
  {
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
    linetype->setComments(OdString::fromQString(comments));
    return add(db, db->getLinetypeTableId(), linetype, name);
  }
  // Without a text style the record keeps the value it was created with, so a test that needs a
  // particular one must pass it.
  static OdDbObjectId addDimStyle(OdDbDatabase* db, const QString& name, const OdDbObjectId& textStyle = OdDbObjectId(),
                                  double scale = 1.0)
  {
    OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
    if (!textStyle.isNull())
      style->setDimtxsty(textStyle);
    style->setDimscale(scale);
    return add(db, db->getDimStyleTableId(), style, name);
  }
  static OdDbObjectId addUcs(OdDbDatabase* db, const QString& name)
  {
    return add(db, db->getUCSTableId(), OdDbUCSTableRecord::createObject(), name);
  }
  // The name is written twice, into the material and as its key in the dictionary. Both must stay
  // the same, since nameOf() reads the first and materialNamed() the second.
  static OdDbObjectId addMaterial(OdDbDatabase* db, const QString& name, const QString& description = QString())
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    material->setDescription(OdString::fromQString(description));
    OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite));
    return dict->setAt(OdString::fromQString(name), material);
  }
  // The block starts empty and is not inserted; addLine() can fill it through its owner argument.
  static OdDbObjectId addBlock(OdDbDatabase* db, const QString& name)
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    return add(db, db->getBlockTableId(), block, name);
  }
  // The owner must be a block table record, model space being one as well. Appending makes the
  // entity part of the drawing and gives it the id returned.
  static OdDbObjectId append(const OdDbObjectId& ownerId, OdDbEntity* entity)
  {
    return OdDbBlockTableRecord::cast(ownerId.safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(entity);
  }
  // A line of model space (or of the block) on the layer, with the linetype and material.
  static OdDbObjectId addLine(OdDbDatabase* db, const OdDbObjectId& layer = OdDbObjectId(),
                              const OdDbObjectId& linetype = OdDbObjectId(),
                              const OdDbObjectId& material = OdDbObjectId(),
                              const OdDbObjectId& owner = OdDbObjectId())
  {
    OdDbLinePtr line = OdDbLine::createObject();
    // Defaults first: they also set layer, linetype and material, and would undo the choices made
    // below if they came later.
    line->setDatabaseDefaults(db);
    // Gives the line a length, as both ends would otherwise lie at the origin.
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    if (!layer.isNull())
      line->setLayer(layer);
    if (!linetype.isNull())
      line->setLinetype(linetype);
    if (!material.isNull())
      line->setMaterial(material);
    // A null owner stands for model space.
    return append(owner.isNull() ? db->getModelSpaceId() : owner, line);
  }
  static OdDbObjectId addText(OdDbDatabase* db, const OdDbObjectId& style)
  {
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(db);
    text->setTextString(OD_T("A"));
    // Set after the defaults, which would otherwise put the drawing's current text style back.
    text->setTextStyle(style);
    return append(db->getModelSpaceId(), text);
  }
  // A multiline text is a class of its own and not a kind of OdDbText, so code that only looks for
  // OdDbText will miss this user of the style.
  static OdDbObjectId addMText(OdDbDatabase* db, const OdDbObjectId& style)
  {
    OdDbMTextPtr text = OdDbMText::createObject();
    text->setDatabaseDefaults(db);
    text->setContents(OD_T("A"));
    text->setTextStyle(style);
    return append(db->getModelSpaceId(), text);
  }
  static OdDbObjectId addDimension(OdDbDatabase* db, const OdDbObjectId& style)
  {
    OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
    dim->setDatabaseDefaults(db);
    dim->setDimensionStyle(style);
    return append(db->getModelSpaceId(), dim);
  }
  // The drawing is taken from the owner's id, so the owner must already belong to one, and the
  // block must be of the same drawing.
  static OdDbObjectId addInsert(const OdDbObjectId& owner, const OdDbObjectId& block)
  {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setDatabaseDefaults(owner.database());
    ref->setBlockTableRecord(block);
    return append(owner, ref);
  }
  // safeOpenObject() throws if the id is null or erased, so a broken id ends the test here instead
  // of crashing it.
  static OdDbObjectId layerOf(const OdDbObjectId& entity)
  {
    return OdDbEntity::cast(entity.safeOpenObject())->layerId();
  }
  // Uses openObject(), which returns null instead of throwing. A null pointer fails both casts, so
  // a null id, or an object that is neither a symbol record nor a material, gives an empty string.
  static QString nameOf(const OdDbObjectId& id)
  {
    OdDbObjectPtr obj = id.openObject();
    if (OdDbSymbolTableRecord* rec = dynamic_cast<OdDbSymbolTableRecord*>(obj.get()))
      return rec->getName().toQString();
    if (OdDbMaterial* mat = dynamic_cast<OdDbMaterial*>(obj.get()))
      return mat->name().toQString();
    return QString();
  }
  // Works for symbol tables only; materials need materialNamed(). A name that is not there gives a
  // null id.
  static OdDbObjectId record(const OdDbObjectId& tableId, const QString& name)
  {
    return OdDbSymbolTable::cast(tableId.safeOpenObject())->getAt(OdString::fromQString(name));
  }
  static OdDbObjectId materialNamed(OdDbDatabase* db, const QString& key)
  {
    return OdDbDictionary::cast(db->getMaterialDictionaryId().safeOpenObject())->getAt(OdString::fromQString(key));
  }

  // OdStaticRxObject keeps reference counting from deleting the object, which is what allows it to
  // be a plain member lent out by address.
  OdStaticRxObject<ExHostAppServices> m_hostServices;
};

// A template drawing and a drawing imported into it, both new.
class RemappingTwoDrawingsTest : public RemappingTest
{
protected:
  // The base goes first, because newDrawing() needs the running platform.
  void SetUp() override
  {
    RemappingTest::SetUp();
    m_template = newDrawing();
    m_import = newDrawing();
  }

  // A test may assign new drawings here to start over. Ids taken from the previous pair must not
  // be used after that, as the old drawings may be gone.
  OdDbDatabasePtr m_template, m_import;
};

#endif
