// The layer manager through its page: the text it writes, the edits the
// controls send, adding and removing layers, layer states, filters and the
// material cell.
#include "kvnLayerManagerTestSupport.h"
#include "kvnLayersTableReactor.h"

#include "OdDbLayerStateManager.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMaterial.h"
#include "OdDbDictionary.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbPoint.h"
#include "OdLyLayerFilter.h"
#include "OdqPropertyModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace {

// Drives a layer manager the way its page does: a test reads the text from page(), sends an edit
// with set() under a slash-separated path, then checks the drawing, the manager's fields, and the
// message boxes or console text that were recorded. The tests start from one drawing with the
// layers "0", Walls and Trees, so expected counts such as three rows rest on it. A switch path
// toggles its state, a cell path such as "Layers/Walls/Color" carries a new value, and the
// returned bool tells whether the edit was accepted.
class LayerManagerTest : public kvnLayerManagerTest
{
protected:
  // The later tests rely on these states: Walls starts off, so its first "On" toggle turns it on;
  // Trees is frozen, so it may not become current, and locked, so a filter on locked layers passes
  // it.
  void SetUp() override
  {
    kvnLayerManagerTest::SetUp();
    {
      // The inner block ends the life of both write-opened records before makeManager() runs, so
      // the manager finds them closed.
      OdDbLayerTableRecordPtr p = m_walls.safeOpenObject(OdDb::kForWrite);
      p->setColorIndex(1);
      p->setIsOff(true);
      p->setDescription(L"Outer walls");
      OdDbLayerTableRecordPtr t = m_trees.safeOpenObject(OdDb::kForWrite);
      t->setIsFrozen(true);
      t->setIsLocked(true);
    }
    makeManager();
  }
  // Counts in a newly requested page text, so the number is that of the rows the grid lists, not
  // of the layers in the drawing.
  int rows() { return page().count(QStringLiteral("Type=\"row\"")); }
  // Answers the next boxes: Yes for the question, OK for the rest.
  void answerYes(bool yes)
  {
    // The lambda stays installed after this method returns, so it holds the answer by value. It
    // serves later boxes too, until a test installs another one.
    app()->setMessageBoxAnswer([yes](const QString& title, const QString&) {
      if (title == QLatin1String("Confirm Remove"))
        return int(yes ? QMessageBox::Yes : QMessageBox::No);
      return int(QMessageBox::Ok);
    });
  }
};

// Past its budget the grid lists no more rows, but the current and the
// selected layer, and the console says so once.
TEST_F(LayerManagerTest, TheGridListsItsBudgetOfRowsAndSaysSoOnce)
{
  // Five beds on top of "0", Walls and Trees make the 8 layers of the message below.
  for (int i = 0; i < 5; ++i)
    addLayer(QStringLiteral("Bed %1").arg(i).toStdWString().c_str());
  // Trees is not among the first two rows, so it shows whether the selected layer is listed beyond
  // the budget: 2 rows within it plus this one make 3.
  m_manager->selectedLayerId = m_trees;
  m_manager->maxLayerRows = 2;
  // Emptied so that the comparison below sees nothing but what the page requests of this test
  // print.
  m_console.printed.clear();
  const QString text = page();
  EXPECT_EQ(rows(), 3) << "two, and the selected one";
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"0\" Type=\"row\""))) << "the current layer";
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"Trees\" Type=\"row\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("Bed 4")));
  // Two page requests lie behind this line, the direct one and the one inside rows(), yet the
  // exact comparison allows a single message.
  EXPECT_EQ(m_console.printed, QStringLiteral("The layer manager lists 3 of 8 layers; a filter lists the others.\n"));
  m_console.printed.clear();
  page();
  EXPECT_TRUE(m_console.printed.isEmpty()) << "told once";
}

TEST_F(LayerManagerTest, ThePageTextOfASmallDrawingIsTheGoldenOne)
{
  const QString text = page();
  // The path of the stored text comes from a macro set by the build.
  QFile golden(QStringLiteral(KVN_LAYER_PAGE_GOLDEN));
  // With the variable set, the test first replaces the stored text by the present one, so the
  // comparison below then holds by construction. The file is closed in between because a QFile
  // that is still open cannot be opened again for reading.
  if (qEnvironmentVariableIsSet("KVN_WRITE_GOLDEN"))
  {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(text.toUtf8());
    golden.close();
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The stored bytes are UTF-8 whatever encoding the first line of the page declares, so both
  // directions convert explicitly.
  EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
  EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Properties>\n")));
  EXPECT_EQ(rows(), 3);
  // The models took it: the grid knows every layer and the tree its root.
  EXPECT_TRUE(m_manager->layersModel->indexForPath(QStringLiteral("Layers/Walls/On")).isValid());
  EXPECT_TRUE(m_manager->filtersModel->indexForPath(QStringLiteral("Filters/All")).isValid());
  EXPECT_TRUE(
    m_manager->operationsModel->indexForPath(QStringLiteral("LayersOperations/LayersOperationsToolbar/AddLayer"))
      .isValid());
}

// Every picture the page names (toolbar, tree, column heads, both states of
// each switch) is one the program carries.
TEST_F(LayerManagerTest, EveryPictureThePageNamesExists)
{
  const QString text = page();
  // Static, so the expression is compiled once. It matches a resource path up to its .png ending;
  // a picture outside this folder or with another suffix is not looked at.
  static const QRegularExpression picture(QStringLiteral(":/data/images/[A-Za-z0-9_/.-]+\\.png"));
  QStringList missing;
  int seen = 0;
  // The counter moves with each match, so a picture named twice counts twice.
  for (auto it = picture.globalMatch(text); it.hasNext(); ++seen)
  {
    const QString path = it.next().captured(0);
    // A QImage is null both when the resource is absent and when it cannot be decoded.
    if (QImage(path).isNull())
      missing << path;
  }
  // Guards the check after it: if the pattern matched nothing, the list of missing pictures would
  // be empty too and the test would prove nothing.
  EXPECT_GT(seen, 20);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LayerManagerTest, EveryDrawnTextIsEscapedAndNamesInAnyScriptComeBack)
{
  // One name with umlauts, an ampersand and quotes, one in Cyrillic and one in Chinese characters.
  // The last two cannot be written in windows-1252, the encoding the page declares, so they tell
  // whether text is passed on as text.
  const wchar_t* names[] = {L"B\u00e4ume & Str\u00e4ucher 'alt'", L"\u0414\u043e\u0440\u043e\u0436\u043a\u0438",
                            L"\u6a39\u6728"};
  for (const wchar_t* name : names)
    addLayer(name);
  {
    // Closed at the end of the block, before the page reads the description.
    OdDbLayerTableRecordPtr p = m_walls.safeOpenObject(OdDb::kForWrite);
    p->setDescription(L"He said \"<b>\" & 'so'");
  }
  // The models are filled from the page here; the indexForPath() calls in the loop need that.
  ASSERT_TRUE(refreshPage(m_manager.get())) << "a valid page";
  const QString text = page();
  EXPECT_TRUE(text.contains(QStringLiteral("He said &quot;&lt;b&gt;&quot; &amp; &apos;so&apos;")));
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"B\u00e4ume &amp; Str\u00e4ucher &apos;alt&apos;\"")));
  for (const wchar_t* name : names)
  {
    const QString q = QString::fromWCharArray(name);
    SCOPED_TRACE(q.toStdString());
    // The model is asked with the raw name, although the page text holds it escaped.
    const QModelIndex index = m_manager->layersModel->indexForPath(QStringLiteral("Layers/") + q + QStringLiteral("/Lock"));
    ASSERT_TRUE(index.isValid()) << "the models read the text, not bytes of its declared encoding";
    // The path the grid sends holds the name unescaped.
    EXPECT_TRUE(set(QStringLiteral("Layers/") + q + QStringLiteral("/Lock")));
    // A new layer is unlocked, so one toggle leaves it locked.
    EXPECT_TRUE(layer(layerNamed(name))->isLocked());
  }
  // The same layer is reached with the escaped spelling, so both forms of a path must lead to one
  // row.
  EXPECT_TRUE(set(QStringLiteral("Layers/B\u00e4ume &amp; Str\u00e4ucher &apos;alt&apos;/Plot")))
    << "an escaped row name is unescaped";
  EXPECT_FALSE(layer(layerNamed(names[0]))->isPlottable());
}

TEST_F(LayerManagerTest, CellEditsChangeTheLayerOrAreRefused)
{
  m_manager->currentLayersState = QStringLiteral("Sheet");
  const QString row = QStringLiteral("Layers/Walls/");
  // The lambda is called on the spot, so the table and the record are closed again when it returns
  // and just the id remains for the comparisons below.
  const OdDbObjectId dashed = [this] {
    OdDbLinetypeTablePtr pTable = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr p = OdDbLinetypeTableRecord::createObject();
    p->setName(L"Dashed");
    return pTable->add(p);
  }();
  struct Case
  {
    // The last part of the path; the row part is put before it in the loop.
    const char* column;
    const char* value;
    // What set() must return. False covers refused values as well as values that change nothing.
    bool answer;
    // Looks at the drawing after the edit, so a refused case can check that the earlier value is
    // still there.
    std::function<bool()> holds;
  };
  // Asks for the record anew in each check, so no pointer is kept from one case into the next
  // edit.
  auto walls = [this] { return layer(m_walls); };
  // The cases run in order and build on each other. The switches toggle whatever value is sent:
  // "On" turns the layer on with "ignored", and "Lock" locks it with "false". FreezeInAllVP comes
  // twice, so the layer is thawed again before "Status" makes it current. The second "green" is
  // answered with false because colour 3 is already set, and "no colour at all" leaves that 3 in
  // place.
  const Case cases[] = {
    {"On", "ignored", true, [&] { return !walls()->isOff(); }},
    {"Lock", "false", true, [&] { return walls()->isLocked(); }},
    {"Plot", "", true, [&] { return !walls()->isPlottable(); }},
    {"FreezeInAllVP", "", true, [&] { return walls()->isFrozen(); }},
    {"FreezeInAllVP", "", true, [&] { return !walls()->isFrozen(); }},
    {"Color", "green", true, [&] { return walls()->colorIndex() == 3; }},
    {"Color", "green", false, [&] { return walls()->colorIndex() == 3; }},
    {"Color", "no colour at all", false, [&] { return walls()->colorIndex() == 3; }},
    {"Linetype", "Dashed", true, [&] { return walls()->linetypeObjectId() == dashed; }},
    {"Linetype", "Nothing", false, [&] { return walls()->linetypeObjectId() == dashed; }},
    {"Lineweight", "0.50 mm", true, [&] { return walls()->lineWeight() == OdDb::kLnWt050; }},
    {"Lineweight", "thick", false, [&] { return walls()->lineWeight() == OdDb::kLnWt050; }},
    {"PlotStyle", "", true, [&] { return true; }},
    {"Description", "Kerb line", true, [&] { return walls()->description() == OdString(L"Kerb line"); }},
    {"Transparency", "50", true, [&] { return walls()->transparency().isByAlpha(); }},
    {"Status", "false", false, [&] { return m_pDb->getCLAYER() != m_walls; }},
    {"Status", "true", true, [&] { return m_pDb->getCLAYER() == m_walls; }},
    {"Status", "true", false, [&] { return m_pDb->getCLAYER() == m_walls; }},
    {"Name", "Garden walls", true, [&] { return walls()->getName() == OdString(L"Garden walls"); }},
    {"Nothing", "x", false, [&] { return true; }},
  };
  // The path names the layer, so it has to follow the rename: after "Garden walls" the old row
  // path would no longer find the layer.
  QString prefix = row;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.column) + "=" + c.value);
    // Reset before each case so that the check below sees the effect of this one edit.
    m_manager->layersStateModified = false;
    EXPECT_EQ(set(prefix + QLatin1String(c.column), QLatin1String(c.value)), c.answer);
    EXPECT_TRUE(c.holds());
    // Expected after refused edits too: "thick" leaves the lineweight at 0.50 mm but still marks
    // the state as modified.
    EXPECT_TRUE(m_manager->layersStateModified);
    if (QLatin1String(c.column) == QLatin1String("Name"))
      prefix = QStringLiteral("Layers/Garden walls/");
  }
  // Editing a cell also selects its row; before the first edit layer "0" was selected.
  EXPECT_EQ(m_manager->selectedLayerId, m_walls);
  // Walls was accepted for the same value in the table above, so the refusal comes from the state
  // of Trees.
  EXPECT_FALSE(set(QStringLiteral("Layers/Trees/Status"), QStringLiteral("true"))) << "frozen";
  EXPECT_NE(m_pDb->getCLAYER(), m_trees);
  EXPECT_FALSE(set(QStringLiteral("Layers/Nobody/Lock"))) << "an unknown row";
  EXPECT_FALSE(set(QStringLiteral("Layers/Trees"), QStringLiteral("x"))) << "a row without a column";
  EXPECT_FALSE(set(QStringLiteral("Somewhere/Else")));
}

TEST_F(LayerManagerTest, NamesAreCheckedBeforeTheyReachTheDrawing)
{
  // Each entry pairs a row with a name it must not take: empty, blank, already used, holding a
  // forbidden character, or meant for layer "0". "trees" is refused beside "Trees", so the
  // comparison ignores case.
  const struct
  {
    const char* row;
    QString name;
  } refused[] = {
    {"Walls", QString()},
    {"Walls", QStringLiteral("   ")},
    {"Walls", QStringLiteral("Trees")},
    {"Walls", QStringLiteral("trees")},
    {"Walls", QStringLiteral("a<b")},
    {"Walls", QStringLiteral("a:b")},
    {"Walls", QStringLiteral("a,b")},
    {"Walls", QStringLiteral("a`b")},
    {"Walls", QStringLiteral("a=b")},
    {"0", QStringLiteral("Zero")},
  };
  for (const auto& r : refused)
  {
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_FALSE(set(QStringLiteral("Layers/%1/Name").arg(QLatin1String(r.row)), r.name));
  }
  // Checked once after the loop: had one refused name got through, Walls would no longer bear its
  // own.
  EXPECT_EQ(layer(m_walls)->getName(), OdString(L"Walls"));
  EXPECT_EQ(layer(m_pDb->getLayerZeroId())->getName(), OdString(L"0"));
  const OdDbObjectId defpoints = addLayer(L"Defpoints");
  EXPECT_FALSE(set(QStringLiteral("Layers/Defpoints/Name"), QStringLiteral("Points")));
  EXPECT_EQ(layer(defpoints)->getName(), OdString(L"Defpoints"));
  // A good name is still accepted for the same row, so the refusals above were due to the names
  // and not to the layer.
  EXPECT_TRUE(set(QStringLiteral("Layers/Walls/Name"), QStringLiteral("Walls 2")));
}

TEST_F(LayerManagerTest, AddingLayersTakesTheFirstFreeName)
{
  // Takes the plain name beforehand, so the first layer added must become "New Layer_1" and the
  // second "New Layer_2".
  addLayer(L"New Layer");
  ASSERT_TRUE(set(QStringLiteral("LayersOperations/LayersOperationsToolbar/AddLayer")));
  EXPECT_FALSE(layerNamed(L"New Layer_1").isNull());
  // The new layer becomes the selected one, which a following edit or removal then acts on.
  EXPECT_EQ(m_manager->selectedLayerId, layerNamed(L"New Layer_1"));
  EXPECT_TRUE(m_manager->rebuildLayerWidgets);
  ASSERT_TRUE(set(QStringLiteral("LayersOperations/LayersOperationsToolbar/AddLayer")));
  EXPECT_FALSE(layerNamed(L"New Layer_2").isNull());
  // In a row, IsCurrent marks the selected layer, not the drawing's current one.
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"New Layer_2\" Type=\"row\" IsCurrent=\"true\"")));
}

TEST_F(LayerManagerTest, RemovingLayersAsksAndRefusesWhatCannotGo)
{
  const QString remove = QStringLiteral("LayersOperations/LayersOperationsToolbar/RemoveLayer");
  // The current layer is switched before the question and stays so on No.
  m_pDb->setCLAYER(m_walls);
  // RemoveLayer carries no layer name in its path; it acts on the selected layer.
  m_manager->selectedLayerId = m_walls;
  answerYes(false);
  EXPECT_FALSE(set(remove));
  EXPECT_FALSE(m_walls.isErased());
  // The drawing's current layer has moved although nothing was removed.
  EXPECT_NE(m_pDb->getCLAYER(), m_walls);
  ASSERT_FALSE(app()->messageBoxes.isEmpty());
  EXPECT_EQ(app()->messageBoxes.last(), QStringLiteral("Confirm Remove: Do you really want to remove layer Walls"));

  // Walls is still selected after the No, so the same request now removes it.
  answerYes(true);
  EXPECT_TRUE(set(remove));
  EXPECT_TRUE(m_walls.isErased());

  // The current layer gives way to a layer that may be current, never a frozen one.
  const OdDbObjectId lawn = addLayer(L"Lawn");
  // Added after Lawn so that one candidate is left: "0" is about to be frozen and Trees already
  // is.
  const OdDbObjectId paths = addLayer(L"Paths");
  m_pDb->setCLAYER(lawn);
  {
    // Done after Lawn has become current, so "0" is not the current layer while it is being
    // frozen.
    OdDbLayerTableRecordPtr pZero = m_pDb->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    pZero->setIsFrozen(true);
  }
  m_manager->selectedLayerId = lawn;
  answerYes(false);
  EXPECT_FALSE(set(remove));
  // The question was answered with No, so Lawn stays, but the switch to Paths has already
  // happened.
  EXPECT_EQ(m_pDb->getCLAYER(), paths) << "past the frozen \"0\" and Trees";
  {
    // Thawed first, because "0" is made the current layer again right after.
    OdDbLayerTableRecordPtr pZero = m_pDb->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    pZero->setIsFrozen(false);
  }
  m_pDb->setCLAYER(m_pDb->getLayerZeroId());
  answerYes(true);

  // Refused after Yes, with the reason: layer "0", a layer in use.
  struct Refusal
  {
    // The layer to select before the request.
    OdDbObjectId id;
    // A part of the expected message, not its full text.
    const char* reason;
  };
  const OdDbObjectId used = addLayer(L"Used");
  const OdDbObjectId defpoints = addLayer(L"Defpoints");
  {
    // An entity on the layer keeps it in use.
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The block closes the point and the model space before a removal is tried.
    OdDbPointPtr pPoint = OdDbPoint::createObject();
    pPoint->setDatabaseDefaults(m_pDb);
    pSpace->appendOdDbEntity(pPoint);
    // Set last, because setDatabaseDefaults() gives the point the current layer, which is "0"
    // here.
    pPoint->setLayer(used);
  }
  const Refusal refusals[] = {{m_pDb->getLayerZeroId(), "\"0\""}, {used, "in use"}, {defpoints, "Defpoints"}};
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.reason);
    m_manager->selectedLayerId = r.id;
    // Cleared in each round so that the count below covers one removal.
    app()->messageBoxes.clear();
    EXPECT_FALSE(set(remove));
    EXPECT_FALSE(r.id.isErased());
    // Two boxes: the question, answered with Yes, and then the refusal. It is an ASSERT because
    // last() needs a list that is not empty.
    ASSERT_EQ(app()->messageBoxes.size(), 2) << app()->messageBoxes.join('|').toStdString();
    EXPECT_TRUE(app()->messageBoxes.last().startsWith(QStringLiteral("Forbidden: ")));
    EXPECT_TRUE(app()->messageBoxes.last().contains(QLatin1String(r.reason)));
  }
}

TEST_F(LayerManagerTest, TheLastLayerCannotBeRemoved)
{
  // With Yes installed, the false below cannot come from a declined question.
  answerYes(true);
  // A second drawing is needed because the fixture's own has three layers; a new one has just
  // layer "0".
  OdDbDatabasePtr pLone = m_services.createDatabase(true, OdDb::kMetric);
  std::unique_ptr<odqLayerPropertyManager> lone(createLayerPropertyManager(pLone.get(), nullptr));
  ASSERT_TRUE(lone);
  EXPECT_FALSE(setPageValue(lone.get(), QStringLiteral("LayersOperations/LayersOperationsToolbar/RemoveLayer"), "true"));
  ASSERT_FALSE(app()->messageBoxes.isEmpty());
  EXPECT_EQ(app()->messageBoxes.last(), QStringLiteral("Forbidden: You cannot remove the last layer."));
  EXPECT_EQ(app()->messageBoxTimeouts.last(), 5000);
  // Ends the manager while pLone still holds the drawing it was made from.
  lone.reset();
}

TEST_F(LayerManagerTest, LayerStatesAreRecordedRestoredAndRemoved)
{
  const QString bar = QStringLiteral("LayersOperations/LayersOperationsToolbar/");
  // The name dialog answers "Sheet 1".
  answerName(QStringLiteral("Sheet 1"));
  // Recorded while Walls is off; the restore below goes back to that.
  ASSERT_TRUE(set(bar + QStringLiteral("AddLayersState"), QStringLiteral("true")));
  EXPECT_EQ(m_manager->currentLayersState, QStringLiteral("Sheet 1"));
  EXPECT_FALSE(m_manager->layersStateModified);
  EXPECT_TRUE(m_pDb->getLayerStateManager()->hasLayerState(L"Sheet 1"));

  // Turns Walls on, so the drawing now differs from "Sheet 1".
  ASSERT_TRUE(set(QStringLiteral("Layers/Walls/On")));
  EXPECT_FALSE(layer(m_walls)->isOff());
  EXPECT_TRUE(m_manager->layersStateModified);
  // With a current state and a modification pending, the save button is enabled.
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"SaveLayersState\" Type=\"boolpictured\" Value=\"false\" "
                                             "Comment=\"Save Layers State\" Image=\":/data/images/command_toolbars/"
                                             "save.png\" image_size=\"24\" Enabled=\"true\"")));
  // Choosing a state in the combo restores it: Walls goes from on back to off.
  ASSERT_TRUE(set(bar + QStringLiteral("LayersState"), QStringLiteral("Sheet 1")));
  EXPECT_TRUE(layer(m_walls)->isOff()) << "restored";
  EXPECT_FALSE(m_manager->layersStateModified);

  // On, saved, off, restored: the result is on if the save replaced the recorded state, and off if
  // the first recording had survived.
  ASSERT_TRUE(set(QStringLiteral("Layers/Walls/On")));
  ASSERT_TRUE(set(bar + QStringLiteral("SaveLayersState")));
  ASSERT_TRUE(set(QStringLiteral("Layers/Walls/On")));
  ASSERT_TRUE(set(bar + QStringLiteral("LayersState"), QStringLiteral("Sheet 1")));
  EXPECT_FALSE(layer(m_walls)->isOff()) << "saved again";

  EXPECT_FALSE(set(bar + QStringLiteral("LayersState"), QStringLiteral("Unknown"))) << "refused, reported";
  // A refused name leaves the current state as it was.
  EXPECT_EQ(m_manager->currentLayersState, QStringLiteral("Sheet 1"));

  // The combo's values; the first name is taken without restoring.
  m_pDb->getLayerStateManager()->saveLayerState(L"Another", 0x7FF);
  // Emptied so that the request for the values has to pick a state itself.
  m_manager->currentLayersState.clear();
  // Turns Walls off, while both stored states hold it on. A restore during the request below would
  // turn it on again and show in the comparison with "off".
  ASSERT_TRUE(set(QStringLiteral("Layers/Walls/On")));
  const bool off = layer(m_walls)->isOff();
  QStringList values, extra;
  ASSERT_TRUE(pagePossibleValues(m_manager.get(), bar + QStringLiteral("LayersState"), &values, &extra));
  // The expected order is read from the state manager itself, so the test does not assume a
  // sorting.
  OdArray<OdString> stored;
  m_pDb->getLayerStateManager()->getLayerStateNames(stored, true, true);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(values, (QStringList{stored[0].toQString(), stored[1].toQString()})) << "in the manager's order";
  EXPECT_EQ(m_manager->currentLayersState, stored[0].toQString());
  EXPECT_EQ(layer(m_walls)->isOff(), off);

  // Removes the current state, which is the first stored one since the request above.
  ASSERT_TRUE(set(bar + QStringLiteral("RemoveLayersState")));
  EXPECT_TRUE(m_manager->currentLayersState.isEmpty());
  EXPECT_FALSE(m_pDb->getLayerStateManager()->hasLayerState(stored[0]));
  EXPECT_FALSE(set(bar + QStringLiteral("RemoveLayersState"))) << "no current state";
  EXPECT_FALSE(set(bar + QStringLiteral("SaveLayersState")));
}

TEST_F(LayerManagerTest, FiltersChooseTheCurrentFilterAndInvertTheGrid)
{
  // Taken before a filter is added, so it shows the tree with its root alone.
  const QString text = page();
  EXPECT_TRUE(text.contains(QStringLiteral("<Property Path=\"\" Name=\"Filters\" Type=\"tree\" />\n<Property Path=\"Filters\" "
                                           "Name=\"All\" Type=\"string\" Image=\":/data/images/layer/layer_filter.png\" "
                                           "IsCurrent=\"true\" />")));
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"FilterProperties\" Type=\"category\" expandable=\"false\" "
                                           "layout=\"horizontal\" VisibleName=\"Edit Properties Filter\" Hidden=\"false\"")))
    << "the root is a property filter";
  // The path sent has "Tree" between "Filters" and the node, while the page text lists the node
  // directly under "Filters".
  EXPECT_FALSE(set(QStringLiteral("Filters/Tree/All"), QStringLiteral("<setCurrent>"))) << "already current";

  OdLyLayerFilterManagerPtr pFilters = odlyGetLayerFilterManager(m_pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  // Both pointers are filled here; pRoot is used below to hang the new filter into the tree.
  ASSERT_EQ(pFilters->getFilters(pRoot, pCurrent), eOk);
  OdLyLayerFilterPtr pLocked = OdLyLayerFilter::createObject();
  pLocked->setName(L"Locked & \"old\"");
  pLocked->setFilterExpression(L"LOCKED==\"TRUE\"");
  // Nothing writes the tree back afterwards, and the next page request shows the nested filter all
  // the same.
  pRoot->addNested(pLocked);
  EXPECT_TRUE(page().contains(QStringLiteral("Path=\"Filters/All\" Name=\"Locked &amp; &quot;old&quot;\"")));
  // The name is sent unescaped, although the page text above holds it with entities.
  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/Locked & \"old\""), QStringLiteral("<setCurrent>")));
  EXPECT_TRUE(m_manager->rebuildLayerWidgets);
  // Trees (locked) and the current layer "0" show.
  EXPECT_EQ(rows(), 2);
  EXPECT_FALSE(page().contains(QStringLiteral("Name=\"Walls\" Type=\"row\"")));

  ASSERT_TRUE(set(QStringLiteral("Filters/InvertFilter")));
  // Of the three layers the filter rejects "0" and Walls. Inverted, both would show, but the
  // current "0" is left out, so Walls remains.
  EXPECT_EQ(rows(), 1) << "inverted: the rejected layers, never the current one";
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"Walls\" Type=\"row\"")));
  EXPECT_FALSE(set(QStringLiteral("Filters/Tree/All/Nothing"), QStringLiteral("<setCurrent>")));

  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All"), QStringLiteral("<setCurrent>")));
  // The root passes all three layers, so the inverted grid is empty, and the current layer is not
  // added back.
  EXPECT_EQ(rows(), 0) << "inverted with a filter that passes everything";
  // Reaches the same switch by its toolbar path; a second toggle ends the inversion, so the three
  // rows return.
  ASSERT_TRUE(set(QStringLiteral("LayersOperations/InvertFilter")));
  EXPECT_EQ(rows(), 3);
}

TEST_F(LayerManagerTest, ARowActivatedBecomesTheSelectedLayer)
{
  EXPECT_EQ(m_manager->selectedLayerId, m_pDb->getLayerZeroId());
  // A row path without a column selects the layer when this value comes with it. The frozen Trees
  // can be selected, though it cannot become the drawing's current layer.
  EXPECT_TRUE(set(QStringLiteral("Layers/Trees"), QStringLiteral("<setCurrent>")));
  EXPECT_EQ(m_manager->selectedLayerId, m_trees);
  // Selecting the selected layer again changes nothing and is answered with false.
  EXPECT_FALSE(set(QStringLiteral("Layers/Trees"), QStringLiteral("<setCurrent>")));
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"Trees\" Type=\"row\" IsCurrent=\"true\"")));
}

TEST_F(LayerManagerTest, PossibleValuesOfTheGridCells)
{
  QStringList values, extra;
  // The colour list does not depend on the layer, so an unknown row gets it as well; the linetype
  // request for the same row further down is refused.
  EXPECT_TRUE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Nobody/Color"), &values, &extra));
  EXPECT_EQ(values.size(), 8) << values.join('|').toStdString();
  // The same list goes into each request, so it is emptied to keep old entries out of the next
  // check.
  values.clear();
  ASSERT_TRUE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Walls/Linetype"), &values, &extra));
  EXPECT_TRUE(values.contains(QStringLiteral("Continuous")));
  // ByLayer tells an entity to take the linetype of its layer, so it has no meaning for the layer
  // itself.
  EXPECT_FALSE(values.contains(QStringLiteral("ByLayer")));
  values.clear();
  ASSERT_TRUE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Walls/Lineweight"), &values, &extra));
  EXPECT_FALSE(values.isEmpty());
  values.clear();
  EXPECT_TRUE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Walls/PlotStyle"), &values, &extra));
  EXPECT_FALSE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Nobody/Linetype"), &values, &extra));
  // A description is free text, so there is no list to offer.
  EXPECT_FALSE(pagePossibleValues(m_manager.get(), QStringLiteral("Layers/Walls/Description"), &values, &extra));
}

TEST_F(LayerManagerTest, TheMaterialCellTakesADrawingMaterialOrKeepsTheLayersOwn)
{
  const QString cell = QStringLiteral("Layers/Walls/Material");
  // Kept to compare with after the attempts that must leave the material alone.
  const OdDbObjectId before = layer(m_walls)->materialId();
  // Cancelled: nothing.
  m_console.contentChoice.clear();
  // An empty choice stands for a cancelled dialog. The cell still answers true, so the count and
  // the unchanged material tell what happened.
  EXPECT_TRUE(set(cell, QStringLiteral("Material")));
  EXPECT_EQ(m_console.contentDialogs, 1);
  EXPECT_EQ(m_console.last.text, QStringLiteral("setob Materials/"));
  EXPECT_EQ(layer(m_walls)->materialId(), before);
  // A second press within the time window is ignored.
  QTest::qWait(3);
  // Answered with true as well; that the press was ignored shows in the dialog count, which stays
  // at 1.
  EXPECT_TRUE(set(cell, QStringLiteral("Material")));
  EXPECT_EQ(m_console.contentDialogs, 1);

  // Lets the window run out: a press after 3 ms is ignored, one after 260 ms opens the dialog
  // again.
  QTest::qWait(260);
  // A library path without the material module: no id, the layer keeps its material.
  m_console.contentChoice = QStringLiteral("Materials/Stone/Granite.jsinfo");
  EXPECT_FALSE(set(cell, QStringLiteral("Material")));
  EXPECT_EQ(m_console.contentDialogs, 2);
  EXPECT_EQ(layer(m_walls)->materialId(), before);

  QTest::qWait(260);
  // A material of the open drawing, named by its reference.
  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(L"Brick");
  // The dictionary takes the material in under its name and returns the id that the cell is
  // expected to set.
  const OdDbObjectId brick = pMaterials->setAt(L"Brick", pMaterial);
  // Both pointers are released by hand because no block ends here; the objects must be closed
  // before the manager works with them.
  pMaterial = nullptr;
  pMaterials = nullptr;
  QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(brick);
  // The replacement further down needs this part in the reference; without it the last case would
  // just repeat the first spelling.
  ASSERT_TRUE(reference.contains(QLatin1String("_OdDbMaterial_"))) << reference.toStdString();
  m_console.contentChoice = reference;
  EXPECT_TRUE(set(cell, QStringLiteral("Material")));
  EXPECT_EQ(layer(m_walls)->materialId(), brick);
  // The class as drawing files spell it, on another layer.
  QTest::qWait(260);
  // Changes the class name alone, so the reference still points to the same material.
  m_console.contentChoice = reference.replace(QLatin1String("_OdDbMaterial_"), QLatin1String("_AcDbMaterial_"));
  // Walls already has this material and could not show whether the second spelling worked; Trees
  // can.
  EXPECT_TRUE(set(QStringLiteral("Layers/Trees/Material"), QStringLiteral("Material")));
  EXPECT_EQ(layer(m_trees)->materialId(), brick);
}

TEST_F(LayerManagerTest, ANullDrawingIsRefused)
{
  // A quiet return would reach ADD_FAILURE, so the test passes through the handler alone.
  try
  {
    createLayerPropertyManager(nullptr, nullptr);
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 122);
  }
}

} // namespace
