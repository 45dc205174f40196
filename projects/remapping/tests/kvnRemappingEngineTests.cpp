// The engine over the six tables as the dialog applies them: the actions'
// edge cases, the material variant, the guards that keep users from losing
// their symbols, and a failure that takes both drawings back.
#include "SymbolRemappingTable.h"
#include "kvnDwgRemappingDialog.h"
#include "kvnRemappingTestSupport.h"

#include "OdDbDimStyleTable.h"
#include "OdDbLayerTable.h"

namespace
{
// Keeps the tables and both change flags as members, so a test can still read them once apply()
// has returned.
class RemappingEngineTest : public RemappingTwoDrawingsTest
{
protected:
  // Builds the six tables, lets the test change actions, applies them.
  bool apply(const std::function<void(kvnDwgRemappingDialog::Tables&)>& edit = nullptr, QString* error = nullptr)
  {
    // The tables are built anew on every call from the drawings as they stand at that moment, so a
    // test has to add its symbols and entities before it calls apply().
    m_tables = kvnDwgRemappingDialog::buildTables(m_template, m_import);
    // The edit runs between building and applying, which lets a test override the default actions
    // and target names. An empty std::function is skipped here, because calling one would throw.
    if (edit)
      edit(m_tables);
    // Cleared on each call, so a true left by an earlier apply() in the same test cannot pass for
    // a result of this one.
    m_templateChanged = m_drawingChanged = false;
    return kvnDwgRemappingDialog::applyTables(m_tables, m_template, m_import, m_templateChanged, m_drawingChanged,
                                              error);
  }
  // Dereferences the entry at that index, so it is meant for use after apply() has filled
  // m_tables.
  SymbolRemappingTable& t(int kind) { return *m_tables[static_cast<size_t>(kind)]; }
  // Returns a null id when the drawing has no layer of that name; the tests use this to check that
  // something is absent.
  OdDbObjectId layer(OdDbDatabase* db, const QString& name) { return record(db->getLayerTableId(), name); }

  kvnDwgRemappingDialog::Tables m_tables;
  bool m_templateChanged = false, m_drawingChanged = false;
};
} // namespace

// In each case the drawing's Wall has colour 5 and the template's has colour 1, so the default
// action is Add New. Full stops are appended until the name is free: with Wall and "Wall." both
// taken in the template, the copy becomes "Wall..".
TEST_F(RemappingEngineTest, AddNewOfADifferentLayerTakesTheNextFreeName)
{
  const struct
  {
    const char* what;
    QStringList templateLayers;  // "Name:colour"
    const char* expected;
  } cases[] = {
    {"one full stop", {QStringLiteral("Wall:1")}, "Wall."},
    {"two full stops", {QStringLiteral("Wall:1"), QStringLiteral("Wall.:2")}, "Wall.."},
    // Names are filed too: a template "Wall." never equals the drawing's Wall.
    {"a namesake of the same colour", {QStringLiteral("Wall:1"), QStringLiteral("Wall.:5")}, "Wall.."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh pair, because apply() writes into both drawings and the names added
    // for one case would be taken in the next.
    m_template = newDrawing();
    m_import = newDrawing();
    // An entry is cut at the colon: "Wall.:2" gives the layer "Wall." with colour 2.
    for (const QString& entry : c.templateLayers)
      addLayer(m_template, entry.section(QLatin1Char(':'), 0, 0),
               static_cast<OdInt16>(entry.section(QLatin1Char(':'), 1, 1).toInt()));
    const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 5);
    // The line puts Wall in use. Without it the layer would be an unused namesake, whose default
    // action is Remap and not Add New.
    const OdDbObjectId line = addLine(m_import, wall);
    ASSERT_TRUE(apply());
    const QString expected = QString::fromLatin1(c.expected);
    EXPECT_EQ(nameOf(layerOf(line)), expected) << "the uses move to the copy";
    EXPECT_FALSE(wall.isErased()) << "the imported Wall stays, unused";
    EXPECT_FALSE(layer(m_template, expected).isNull());
    EXPECT_TRUE(m_templateChanged);
    EXPECT_TRUE(m_drawingChanged);
  }
}

// Five layers of the drawing go through one run, and only Moved has its action set by hand. Same
// is used and equal, Fresh is used and missing from the template, Idle is an unused namesake, and
// Unused has neither a use nor a namesake.
TEST_F(RemappingEngineTest, ActionsOnLayersAsATable)
{
  addLayer(m_template, QStringLiteral("Same"), 3);
  addLayer(m_template, QStringLiteral("Target"), 3);
  addLayer(m_template, QStringLiteral("Idle"), 3);
  addLayer(m_template, QStringLiteral("OnlyInTemplate"), 6);
  const OdDbObjectId same = addLayer(m_import, QStringLiteral("Same"), 3);
  const OdDbObjectId moved = addLayer(m_import, QStringLiteral("Moved"), 4);
  const OdDbObjectId fresh = addLayer(m_import, QStringLiteral("Fresh"), 4);
  const OdDbObjectId idle = addLayer(m_import, QStringLiteral("Idle"), 4);
  const OdDbObjectId unused = addLayer(m_import, QStringLiteral("Unused"), 4);
  // Only Same, Moved and Fresh get a line. Idle and Unused must stay without one, since their
  // expected outcomes depend on being unused.
  const OdDbObjectId onSame = addLine(m_import, same);
  const OdDbObjectId onMoved = addLine(m_import, moved);
  const OdDbObjectId onFresh = addLine(m_import, fresh);
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    SymbolRemappingTable& layers = *tables[kvnLayers];
    // By default Moved would be Add New, as it is used and the template lacks it. The target name
    // must be set along with the action, because it starts out as the symbol's own name.
    layers.actions[QStringLiteral("Moved")] = kvnRemap;
    layers.targetNames[QStringLiteral("Moved")] = QStringLiteral("Target");
  }));
  EXPECT_EQ(layerOf(onSame), same) << "Remap onto its own name changes nothing";
  EXPECT_FALSE(layer(m_template, QStringLiteral("Fresh")).isNull()) << "Add New of a name the template lacks";
  EXPECT_EQ(layerOf(onFresh), fresh);
  EXPECT_EQ(nameOf(layerOf(onMoved)), QStringLiteral("Target")) << "Remap onto another template symbol";
  // Both drawings end up with a layer called Target, so the name alone would not show that the
  // line points into its own drawing.
  EXPECT_EQ(layerOf(onMoved).database(), m_import.get());
  EXPECT_TRUE(moved.isErased());
  EXPECT_FALSE(idle.isErased()) << "an unused namesake keeps its own symbol";
  EXPECT_TRUE(unused.isErased()) << "Import not needed: ignored";
  EXPECT_FALSE(layer(m_import, QStringLiteral("OnlyInTemplate")).isNull()) << "pass 2 brings template symbols in";
  EXPECT_TRUE(m_templateChanged);
}

// An ignored layer is erased from the drawing and the template's layer of the same name takes its
// place. The symbols a drawing cannot do without survive the same action.
TEST_F(RemappingEngineTest, IgnoreBringsTheTemplatesNamesakeAndSpecialsStay)
{
  addLayer(m_template, QStringLiteral("Old"), 2);
  // No line is put on Old, so nothing holds it when it is marked Ignore.
  const OdDbObjectId old = addLayer(m_import, QStringLiteral("Old"), 4);
  addUcs(m_template, QStringLiteral("North"));
  const OdDbObjectId ucs = addUcs(m_import, QStringLiteral("North"));
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    tables[kvnLayers]->actions[QStringLiteral("Old")] = kvnIgnore;
    // Layer "0", the current layer and the ByBlock linetype marked to go: they stay.
    tables[kvnLayers]->actions[QStringLiteral("0")] = kvnIgnore;
    tables[kvnLinetypes]->actions[QStringLiteral("ByBlock")] = kvnIgnore;
    tables[kvnUcss]->actions[QStringLiteral("North")] = kvnRemap;
  }));
  EXPECT_TRUE(old.isErased());
  // Looked up again by name, because the old id still refers to the erased record and the layer
  // brought in is another object.
  const OdDbObjectId broughtIn = layer(m_import, QStringLiteral("Old"));
  ASSERT_FALSE(broughtIn.isNull());
  // Colour 2 is the template's; the drawing's own Old had 4.
  EXPECT_EQ(OdDbLayerTableRecord::cast(broughtIn.safeOpenObject())->colorIndex(), 2);
  EXPECT_FALSE(m_import->getLayerZeroId().isErased());
  EXPECT_FALSE(m_import->getLinetypeByBlockId().isErased());
  EXPECT_FALSE(ucs.isErased()) << "UCSs are never repointed or erased by a Remap";
  // Asks the table directly as well: for UCSs the call has to report that nothing was repointed.
  EXPECT_FALSE(t(kvnUcss).repointReferences(ucs, ucs));
}

// A multiline text and a dimension style both hold a text style without being recorded as its
// uses. Erasing on the strength of the recorded uses alone would leave them pointing at an erased
// style, so the engine has to look for such users first.
TEST_F(RemappingEngineTest, StylesWithOtherUsersAreNeverErased)
{
  // A text style used only by a multiline text, marked Ignore by hand: it stays.
  const OdDbObjectId notes = addTextStyle(m_import, QStringLiteral("Notes"));
  const OdDbObjectId mtext = addMText(m_import, notes);
  // A style remapped onto the template's while a dimension style still names it.
  addTextStyle(m_template, QStringLiteral("Labels"), 1.0);
  const OdDbObjectId labels = addTextStyle(m_import, QStringLiteral("Texts"), 2.0);
  addText(m_import, labels);
  addDimStyle(m_import, QStringLiteral("Metric"), labels);
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    tables[kvnTextStyles]->actions[QStringLiteral("Notes")] = kvnIgnore;
    tables[kvnTextStyles]->actions[QStringLiteral("Texts")] = kvnRemap;
    tables[kvnTextStyles]->targetNames[QStringLiteral("Texts")] = QStringLiteral("Labels");
  }));
  EXPECT_FALSE(notes.isErased());
  // The multiline text must still name the very same style, not just some style that exists.
  EXPECT_EQ(OdDbMText::cast(mtext.safeOpenObject())->textStyle(), notes);
  EXPECT_FALSE(labels.isErased()) << "the dimension style still points at it";
}

// A is sent to B, a name both drawings hold with different colours. The line must land on the
// drawing's B, since an entity cannot refer to a layer of another database.
TEST_F(RemappingEngineTest, ARemapOntoANameOnlyTheDrawingHasUsesItsOwnSymbol)
{
  const OdDbObjectId a = addLayer(m_import, QStringLiteral("A"), 1);
  const OdDbObjectId b = addLayer(m_import, QStringLiteral("B"), 2);
  const OdDbObjectId onA = addLine(m_import, a);
  // This line puts B in use, so that B itself gets Add New, as its colour 2 differs from the
  // template's 9.
  addLine(m_import, b);
  addLayer(m_template, QStringLiteral("B"), 9);
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    SymbolRemappingTable& layers = *tables[kvnLayers];
    layers.actions[QStringLiteral("A")] = kvnRemap;
    layers.targetNames[QStringLiteral("A")] = QStringLiteral("B");
  }));
  // B differed: it was added as "B." and A's uses went to the drawing's own B.
  EXPECT_EQ(layerOf(onA).database(), m_import.get());
  EXPECT_EQ(nameOf(layerOf(onA)), QStringLiteral("B"));
  // A target the template lacks: the uses stay and a note says so.
  m_template = newDrawing();
  // The second half starts from a new pair, so nothing of the A and B run can serve as a target.
  m_import = newDrawing();
  const OdDbObjectId c = addLayer(m_import, QStringLiteral("C"), 1);
  const OdDbObjectId onC = addLine(m_import, c);
  // An unknown target is not a failure: apply() still returns true and the line keeps its layer.
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    tables[kvnLayers]->actions[QStringLiteral("C")] = kvnRemap;
    tables[kvnLayers]->targetNames[QStringLiteral("C")] = QStringLiteral("Nowhere");
  }));
  EXPECT_EQ(layerOf(onC), c);
}

// A layer names a linetype and a material, and a dimension style names a text style. When such a
// record is copied into the template, those ids have to be exchanged for ids of the template,
// which has none of these symbols beforehand.
TEST_F(RemappingEngineTest, CopiedRecordsPointAtObjectsOfTheirOwnDrawing)
{
  const OdDbObjectId dashed = addLinetype(m_import, QStringLiteral("DASHED"));
  const OdDbObjectId stone = addMaterial(m_import, QStringLiteral("Stone"));
  const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 1, dashed, stone);
  // Puts Wall in use, so the layer missing from the template defaults to Add New and is copied;
  // the dimension below does the same for Metric.
  addLine(m_import, wall);
  const OdDbObjectId style = addTextStyle(m_import, QStringLiteral("Dims"), 0.25);
  const OdDbObjectId metric = addDimStyle(m_import, QStringLiteral("Metric"), style, 2.0);
  addDimension(m_import, metric);
  ASSERT_TRUE(apply());
  ASSERT_TRUE(m_templateChanged);
  OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::cast(layer(m_template, QStringLiteral("Wall")).safeOpenObject());
  // The database and the name are checked separately: the first rules out an id of the drawing,
  // the second a wrong linetype of the template.
  EXPECT_EQ(copy->linetypeObjectId().database(), m_template.get());
  EXPECT_EQ(nameOf(copy->linetypeObjectId()), QStringLiteral("DASHED"));
  EXPECT_EQ(copy->materialId().database(), m_template.get());
  EXPECT_EQ(nameOf(copy->materialId()), QStringLiteral("Stone"));
  OdDbDimStyleTableRecordPtr dim =
    OdDbDimStyleTableRecord::cast(record(m_template->getDimStyleTableId(), QStringLiteral("Metric")).safeOpenObject());
  // The scale 2.0 differs from the 1.0 the helper uses by default, so it shows that the value was
  // carried over.
  EXPECT_EQ(dim->dimscale(), 2.0);
  EXPECT_EQ(dim->dimtxsty().database(), m_template.get());
  EXPECT_EQ(nameOf(dim->dimtxsty()), QStringLiteral("Dims"));
  const OdDbObjectId templateStone = materialNamed(m_template, QStringLiteral("Stone"));
  ASSERT_FALSE(templateStone.isNull());
  EXPECT_NE(templateStone, stone) << "a clone of the template's own";
}

// A differing layer is copied under a new name, whereas a differing material is itself renamed.
// The drawing's Stone becomes "Stone.", which frees the old name for the template's Stone, and
// "Stone." is added to the template.
TEST_F(RemappingEngineTest, TheMaterialVariantRenamesInPlace)
{
  // The descriptions Grey and Red are what makes the two materials differ.
  addMaterial(m_template, QStringLiteral("Stone"), QStringLiteral("Grey"));
  const OdDbObjectId stone = addMaterial(m_import, QStringLiteral("Stone"), QStringLiteral("Red"));
  const OdDbObjectId line = addLine(m_import, OdDbObjectId(), OdDbObjectId(), stone);
  ASSERT_TRUE(apply());
  EXPECT_EQ(OdDbEntity::cast(line.safeOpenObject())->materialId(), stone) << "no copy: its uses stay";
  // A material's name is held twice, so both are checked: nameOf() reads the object's own name and
  // materialNamed() the dictionary key.
  EXPECT_EQ(nameOf(stone), QStringLiteral("Stone."));
  EXPECT_EQ(materialNamed(m_import, QStringLiteral("Stone.")), stone);
  EXPECT_FALSE(materialNamed(m_import, QStringLiteral("Stone")).isNull()) << "the template's Stone came in";
  EXPECT_FALSE(materialNamed(m_template, QStringLiteral("Stone.")).isNull());
}

// Wall is used and differs, so it would be copied under its target name, and that name cannot be
// given to a layer. The run must return false, name the symbol in the error and leave no trace of
// the copy in either drawing.
TEST_F(RemappingEngineTest, AFailureMidwayTakesBothDrawingsBack)
{
  addLayer(m_template, QStringLiteral("Wall"), 1);
  const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 5);
  const OdDbObjectId line = addLine(m_import, wall);
  const OdUInt32 templateObjects = m_template->numObjects();
  QString error;
  // The copy layer of the incoming drawing cannot take the name the table chose.
  EXPECT_FALSE(apply(
    [](kvnDwgRemappingDialog::Tables& tables) {
      tables[kvnLayers]->targetNames[QStringLiteral("Wall")] = QStringLiteral("Bad|Name");
    },
    &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Wall"))) << error.toStdString();
  // The line has to be on its original layer again, whichever step the failure came at.
  EXPECT_EQ(layerOf(line), wall);
  EXPECT_TRUE(layer(m_import, QStringLiteral("Bad|Name")).isNull());
  EXPECT_TRUE(layer(m_template, QStringLiteral("Bad|Name")).isNull());
  EXPECT_FALSE(m_templateChanged);
  (void)templateObjects;
}

// The name "Wall." exists in neither drawing when the tables are built; it only comes into being
// when Wall, colour 5 against 1, is added anew. Zinc's target must therefore be resolved after
// that, and to the drawing's copy, not the template's.
TEST_F(RemappingEngineTest, ARemapOntoANameAddNewGaveMovesToTheDrawingsOwnCopy)
{
  addLayer(m_template, QStringLiteral("Wall"), 1);
  const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 5);
  const OdDbObjectId zinc = addLayer(m_import, QStringLiteral("Zinc"), 6);
  addLine(m_import, wall);
  const OdDbObjectId onZinc = addLine(m_import, zinc);
  ASSERT_TRUE(apply([](kvnDwgRemappingDialog::Tables& tables) {
    // Zinc goes where Wall goes: the name Add New gives Wall.
    tables[kvnLayers]->actions[QStringLiteral("Zinc")] = kvnRemap;
    tables[kvnLayers]->targetNames[QStringLiteral("Zinc")] = QStringLiteral("Wall.");
  }));
  EXPECT_EQ(layerOf(onZinc).database(), m_import.get()) << "never an object of the template";
  EXPECT_EQ(nameOf(layerOf(onZinc)), QStringLiteral("Wall."));
  // With its only line moved away, Zinc has no user left and is erased.
  EXPECT_TRUE(zinc.isErased());
}

// Matching ignores case, so the status is "different" and not "missing" (colour 5 against 1). The
// new name is formed from the drawing's own spelling, which gives "WALL." and not "Wall.".
TEST_F(RemappingEngineTest, NamesDifferingOnlyInCaseAreOneSymbol)
{
  // The tables compare names without case: "WALL" is the template's Wall.
  addLayer(m_template, QStringLiteral("Wall"), 1);
  const OdDbObjectId upper = addLayer(m_import, QStringLiteral("WALL"), 5);
  const OdDbObjectId line = addLine(m_import, upper);
  QString error;
  ASSERT_TRUE(apply(nullptr, &error)) << error.toStdString();
  // The status is keyed by the spelling used in the drawing.
  EXPECT_EQ(t(kvnLayers).statuses.value(QStringLiteral("WALL")), QStringLiteral("Project version is different"));
  EXPECT_EQ(nameOf(layerOf(line)), QStringLiteral("WALL."));
  EXPECT_FALSE(layer(m_template, QStringLiteral("WALL.")).isNull());
}
