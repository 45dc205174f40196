// The analysis of one symbol container: uses, statuses, default actions,
// summaries, and the one walk that serves the six tables.
#include "SymbolRemappingTable.h"
#include "kvnRemappingTestSupport.h"

#include <algorithm>

namespace
{
// Puts ids in a fixed order, so that two lists of uses can be compared whatever order they were
// collected in. Duplicates are kept, so a use counted twice still shows up as a difference.
QVector<OdDbObjectId> sorted(QVector<OdDbObjectId> ids)
{
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Examines one table at a time and applies nothing; the drawings change only through what a test
// adds.
class RemappingTableTest : public RemappingTwoDrawingsTest
{
protected:
  // Builds and analyses a new table on every call. The result shows the drawings as they are at
  // that moment, so a test that adds an entity later has to ask for the table again.
  SymbolRemappingTable table(int kind)
  {
    // Materials are the odd one out: they live in a dictionary and not in a symbol table. They are
    // reached through the default branch, so any other value of kind ends up there too.
    auto container = [kind](OdDbDatabase* db) {
      switch (kind)
      {
      case kvnLayers:
        return db->getLayerTableId();
      case kvnTextStyles:
        return db->getTextStyleTableId();
      case kvnLinetypes:
        return db->getLinetypeTableId();
      case kvnUcss:
        return db->getUCSTableId();
      case kvnDimStyles:
        return db->getDimStyleTableId();
      default:
        return db->getMaterialDictionaryId();
      }
    };
    SymbolRemappingTable t(container(m_template), container(m_import), QStringLiteral("T"), kind);
    t.analyse();
    return t;
  }
};
} // namespace

// Use and the template together decide the default. A used symbol is remapped if the template's is
// equal, and added anew if it differs or is missing. An unused one is remapped if the template has
// its name, and ignored otherwise.
TEST_F(RemappingTableTest, StatusesAndDefaultActionsFollowUseAndTheTemplate)
{
  addLayer(m_template, QStringLiteral("Same"), 3);
  addLayer(m_template, QStringLiteral("Other"), 3);
  addLayer(m_template, QStringLiteral("Idle"), 3);
  const OdDbObjectId same = addLayer(m_import, QStringLiteral("Same"), 3);
  const OdDbObjectId other = addLayer(m_import, QStringLiteral("Other"), 4);
  const OdDbObjectId missing = addLayer(m_import, QStringLiteral("Missing"), 4);
  addLayer(m_import, QStringLiteral("Idle"), 5);
  addLayer(m_import, QStringLiteral("Lonely"), 5);
  // Idle and Lonely get no line, which is what sets their rows apart from the others.
  for (const OdDbObjectId& layer : {same, other, missing})
    addLine(m_import, layer);
  const SymbolRemappingTable t = table(kvnLayers);
  const struct
  {
    const char* name;
    const char* status;
    int action;
  } cases[] = {{"Same", "Project version is equal", kvnRemap},
               {"Other", "Project version is different", kvnAddNew},
               {"Missing", "Missing on Project", kvnAddNew},
               {"Idle", "Ignored but existant on Project", kvnRemap},
               {"Lonely", "Import not needed", kvnIgnore},
               // Layer "0" is the default and current layer: in use, and equal to the template's.
               {"0", "Project version is equal", kvnRemap}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(t.statuses.value(name), QString::fromLatin1(c.status));
    EXPECT_EQ(t.actions.value(name), c.action);
    // Every target starts as the symbol's own name, even for Add New; the analysis appends no full
    // stop to "Other".
    EXPECT_EQ(t.targetNames.value(name), name);
  }
}

// Uses are collected per symbol as lists of the objects that name it. The lists are compared
// whole, so both a missed user and one found twice would fail.
TEST_F(RemappingTableTest, UsesAreFoundInBlocksTheNamedObjectsAndLayers)
{
  const OdDbObjectId inBlock = addLayer(m_import, QStringLiteral("InBlock"));
  const OdDbObjectId block = addBlock(m_import, QStringLiteral("Tree"));
  // The block is never inserted anywhere, yet the line inside it has to count as a use.
  const OdDbObjectId line = addLine(m_import, inBlock, OdDbObjectId(), OdDbObjectId(), block);
  // A line kept in the named-objects dictionary.
  const OdDbObjectId inNod = addLayer(m_import, QStringLiteral("InNod"));
  OdDbLinePtr loose = OdDbLine::createObject();
  // The defaults come first, because they set the layer too and would overwrite the one chosen on
  // the next line.
  loose->setDatabaseDefaults(m_import);
  loose->setLayer(inNod);
  const OdDbObjectId looseId =
    OdDbDictionary::cast(m_import->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite))
      ->setAt(OD_T("Loose"), loose);
  // Letting go of the pointer closes the line, so that the walk can open it.
  loose.release();
  // A linetype and a material used only by a layer.
  const OdDbObjectId dashed = addLinetype(m_import, QStringLiteral("DASHED"));
  const OdDbObjectId stone = addMaterial(m_import, QStringLiteral("Stone"));
  // No entity is drawn on Paved. The layer record itself is the user of DASHED and Stone.
  const OdDbObjectId paved = addLayer(m_import, QStringLiteral("Paved"), 7, dashed, stone);

  const SymbolRemappingTable layers = table(kvnLayers);
  EXPECT_EQ(layers.references.value(inBlock), QVector<OdDbObjectId>{line});
  EXPECT_EQ(layers.references.value(inNod), QVector<OdDbObjectId>{looseId});
  EXPECT_EQ(table(kvnLinetypes).references.value(dashed), QVector<OdDbObjectId>{paved});
  const SymbolRemappingTable materials = table(kvnMaterials);
  EXPECT_EQ(materials.references.value(stone), QVector<OdDbObjectId>{paved});
  // Being named by a layer is enough to be in use; otherwise the status would be "Import not
  // needed".
  EXPECT_EQ(materials.statuses.value(QStringLiteral("Stone")), QStringLiteral("Missing on Project"));

  // ByBlock and ByLayer never count as uses, yet are in use as the special symbols.
  addLine(m_import, OdDbObjectId(), m_import->getLinetypeByBlockId(), m_import->byBlockMaterialId());
  // A new table is needed here, since the line naming ByBlock was added after the earlier one was
  // analysed.
  const SymbolRemappingTable linetypes = table(kvnLinetypes);
  EXPECT_FALSE(linetypes.references.contains(m_import->getLinetypeByBlockId()));
  EXPECT_FALSE(linetypes.references.contains(m_import->getLinetypeByLayerId()));
  EXPECT_TRUE(linetypes.isSpecialSymbol(m_import->getLinetypeByBlockId()));
  EXPECT_TRUE(linetypes.isSymbolInUse(m_import->getLinetypeByLayerId()));
  EXPECT_FALSE(table(kvnMaterials).references.contains(m_import->byBlockMaterialId()));
}

// Recorded uses and being in use are two different answers: references lists the former, while
// isSymbolInUse() also counts users that are not listed there. Statuses and default actions follow
// the second answer.
TEST_F(RemappingTableTest, StylesPointedAtOnlyByOtherObjectsAreInUse)
{
  // A text style used only by a multiline text, one used only by a dimension
  // style, and a dimension style that only a layerless dimension style names:
  // none is a recorded use, each is in use all the same.
  const OdDbObjectId byMText = addTextStyle(m_import, QStringLiteral("Notes"));
  addMText(m_import, byMText);
  const OdDbObjectId byDimStyle = addTextStyle(m_import, QStringLiteral("Dims"));
  addDimStyle(m_import, QStringLiteral("Metric"), byDimStyle);
  const OdDbObjectId idle = addTextStyle(m_import, QStringLiteral("Idle"));
  const SymbolRemappingTable styles = table(kvnTextStyles);
  EXPECT_FALSE(styles.references.contains(byMText));
  EXPECT_TRUE(styles.isSymbolInUse(byMText));
  EXPECT_TRUE(styles.isSymbolInUse(byDimStyle));
  EXPECT_FALSE(styles.isSymbolInUse(idle));
  // If only the recorded uses counted, Notes would be "Import not needed" and would be ignored by
  // default.
  EXPECT_EQ(styles.statuses.value(QStringLiteral("Notes")), QStringLiteral("Missing on Project"));
  EXPECT_EQ(styles.actions.value(QStringLiteral("Idle")), kvnIgnore);
}

// As no UCS is ever in use, its status depends only on whether the template has the name: North
// does, East does not.
TEST_F(RemappingTableTest, UcssAreNeverInUseAndAnEmptyContainerGivesEmptyMaps)
{
  addUcs(m_template, QStringLiteral("North"));
  addUcs(m_import, QStringLiteral("North"));
  addUcs(m_import, QStringLiteral("East"));
  const SymbolRemappingTable ucs = table(kvnUcss);
  EXPECT_TRUE(ucs.references.isEmpty());
  EXPECT_EQ(ucs.statuses.value(QStringLiteral("North")), QStringLiteral("Ignored but existant on Project"));
  EXPECT_EQ(ucs.statuses.value(QStringLiteral("East")), QStringLiteral("Import not needed"));

  OdDbDatabasePtr bare = newDrawing();
  // Built by hand, because table() only reads m_import and here the imported side has to be a
  // drawing without any UCS.
  SymbolRemappingTable empty(m_template->getUCSTableId(), bare->getUCSTableId(), QStringLiteral("UCS"), kvnUcss);
  empty.analyse();
  EXPECT_TRUE(empty.importSymbols.isEmpty());
  EXPECT_TRUE(empty.actions.isEmpty());
  EXPECT_TRUE(empty.statuses.isEmpty());
}

// The rows come in a QMap, which sorts by key. The leading space in " Name" sorts before every
// letter and so keeps the name on top; the expected labels must be listed in that sorted order.
TEST_F(RemappingTableTest, SummaryRowsPerKindInLabelOrder)
{
  const OdDbObjectId dashed = addLinetype(m_import, QStringLiteral("DASHED"), QStringLiteral("Dashed __ __"));
  addLayer(m_import, QStringLiteral("Wall"), 1, dashed);
  const OdDbObjectId style = addTextStyle(m_import, QStringLiteral("Big"), 2.5);
  addDimStyle(m_import, QStringLiteral("Metric"), style);
  addMaterial(m_import, QStringLiteral("Stone"), QStringLiteral("Grey stone"));
  const struct
  {
    int kind;
    const char* name;
    QStringList labels;
  } cases[] = {
    {kvnLayers, "Wall", {QStringLiteral(" Name"), QStringLiteral("Color"), QStringLiteral("LineType"), QStringLiteral("LineWeight")}},
    {kvnTextStyles, "Big", {QStringLiteral(" Name"), QStringLiteral("Font Height"), QStringLiteral("Font Name")}},
    {kvnLinetypes, "DASHED", {QStringLiteral(" Name"), QStringLiteral("Comments")}},
    {kvnDimStyles, "Metric", {QStringLiteral(" Name"), QStringLiteral("Font Height"), QStringLiteral("Font Name")}},
    {kvnMaterials, "Stone", {QStringLiteral(" Name"), QStringLiteral("Description"), QStringLiteral("Diffuse Color"), QStringLiteral("Diffuse Map")}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QMap<QString, QString> rows = table(c.kind).symbolSummary(QString::fromLatin1(c.name));
    // Compares the full list of labels, so an extra row fails just as a missing one does.
    EXPECT_EQ(rows.keys(), c.labels);
    EXPECT_EQ(rows.value(QStringLiteral(" Name")), QString::fromLatin1(c.name));
  }
  EXPECT_EQ(table(kvnLayers).symbolSummary(QStringLiteral("Wall")).value(QStringLiteral("LineType")), QStringLiteral("DASHED"));
  // The height 2.5 is shown without trailing zeros.
  EXPECT_EQ(table(kvnTextStyles).symbolSummary(QStringLiteral("Big")).value(QStringLiteral("Font Height")), QStringLiteral("2.5"));
  EXPECT_EQ(table(kvnLinetypes).symbolSummary(QStringLiteral("DASHED")).value(QStringLiteral("Comments")),
            QStringLiteral("Dashed __ __"));
}

// Uses are gathered in three ways: one walk for all kinds, a separate walk per kind, and the
// table's own references. For the symbols of each table all three must agree.
TEST_F(RemappingTableTest, TheOneWalkFindsWhatSixWalksFind)
{
  const OdDbObjectId dashed = addLinetype(m_import, QStringLiteral("DASHED"));
  const OdDbObjectId stone = addMaterial(m_import, QStringLiteral("Stone"));
  const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 1, dashed, stone);
  const OdDbObjectId block = addBlock(m_import, QStringLiteral("Bench"));
  // Wall gets six lines, three in model space and three inside the block, so lists with several
  // users from different owners are compared.
  for (int i = 0; i < 3; ++i)
  {
    addLine(m_import, wall, dashed, stone);
    addLine(m_import, wall, OdDbObjectId(), OdDbObjectId(), block);
  }
  addText(m_import, addTextStyle(m_import, QStringLiteral("Labels")));
  addDimension(m_import, addDimStyle(m_import, QStringLiteral("Metric")));
  // Made once, before the loop. Nothing is added to the drawing afterwards, so it stays comparable
  // with the walks made on each pass.
  const kvnDrawingUses once(m_import);
  // Relies on the kinds being consecutive values from kvnLayers up to kvnMaterials.
  for (int kind = kvnLayers; kind <= kvnMaterials; ++kind)
  {
    SCOPED_TRACE(kind);
    const QHash<OdDbObjectId, QVector<OdDbObjectId>> alone = kvnDrawingUses::collectKind(m_import, kind);
    SymbolRemappingTable t = table(kind);
    QHash<OdDbObjectId, QVector<OdDbObjectId>> fromTable;
    for (auto it = t.references.constBegin(); it != t.references.constEnd(); ++it)
      fromTable.insert(it.key(), sorted(it.value()));
    // A walk by kind may also return ids that are not symbols of this table, such as ByLayer, so
    // only ids among the imported symbols are expected.
    QHash<OdDbObjectId, QVector<OdDbObjectId>> expected;
    for (auto it = alone.constBegin(); it != alone.constEnd(); ++it)
      if (t.importSymbols.values().contains(it.key()))
        expected.insert(it.key(), sorted(it.value()));
    // A UCS table records no references, whatever the walk by kind returns.
    if (kind == kvnUcss)
      expected.clear();
    EXPECT_EQ(fromTable, expected);
    // The shared result holds all kinds together, so it is looked up symbol by symbol and not
    // compared as a whole.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
      EXPECT_EQ(sorted(once.uses().value(it.key())), it.value());
  }
}
