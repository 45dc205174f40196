// "dimension_apply" at the console: the dialog answered as it opens (its
// properties set, then Apply or Close), the chain of runs it starts, and
// the dimensions it leaves in the drawing.
#include "kvnDimensionApplyPanel.h"

#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnOptionKeys.h"

#include "IkvnViewSystem.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDomDocument>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>

using namespace kvn::drafttools::dimensions;
using dimension_apply::MagicPanel;

namespace {

// Runs "dimension_apply" without a user: a handler takes the place of the modal dialog and gives
// each dialog shown the next queued Answer, while a polling timer answers the prompts that come
// between dialogs. Apply and the add and remove actions make the command start again with a new
// dialog, so a test queues one answer per dialog and usually ends with Close. run() starts the
// chain and fails if an answer or prompt was left over. The stored settings and
// rememberedDimOptions() carry choices from run to run and are reset around a test.
const char* const kKeys[] = {"g_dimStyleIdx", "g_dimStyleName", "g_layerIdx", "g_layerName", "g_doAssociative"};

class DimensionApplyTest : public kvnDraftConsoleTest
{
protected:
  // The handler and the dialog work are in place before the drawing opens, so no command can show
  // a dialog that would wait for a user.
  void SetUp() override
  {
    clearSettings();
    RememberedDimOptions& state = rememberedDimOptions();
    state = RememberedDimOptions();
    startPlatform();
    registerPropServices();
    // Only the address of the member is handed over, so it has to be withdrawn in TearDown before
    // the fixture is destroyed.
    installPropDialogWork(&m_work);
    OdqPropertyDialog::setHeadlessHandler([this](OdqPropertyDialog* dialog) { return answerDialog(dialog); });
    startEditor(OD_T("kvnDimensionApplyCommandTests"));
    ASSERT_NO_FATAL_FAILURE(openInView());
  }
  // Takes down in an order that leaves nothing pointing into the fixture: the handler captured
  // this, and the installed work is a member. The settings are cleared last, after the platform
  // has stopped.
  void TearDown() override
  {
    m_console = nullptr;
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    stopPlatform();
    installPropDialogWork(nullptr);
    unregisterPropServices();
    clearSettings();
    rememberedDimOptions() = RememberedDimOptions();
  }
  static void clearSettings()
  {
    for (const char* key : kKeys)
      kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(key));
  }

  // Puts an entity into model space and returns its id. The defaults are set before it is appended
  // and give it the drawing's current layer, which is why an untouched line is later found on "0".
  OdDbObjectId append(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    entity->setDatabaseDefaults(db());
    return block->appendOdDbEntity(entity);
  }
  // Makes a horizontal dimension 5 long, from x to x + 5, with its line at y = 3. Callers space x
  // by 10, so rotated(0) and rotated(10) do not overlap.
  OdDbObjectId rotated(double x)
  {
    OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
    dim->setXLine1Point(OdGePoint3d(x, 0, 0));
    dim->setXLine2Point(OdGePoint3d(x + 5, 0, 0));
    dim->setDimLinePoint(OdGePoint3d(x, 3, 0));
    return append(dim);
  }
  // Makes a radius dimension of 2 at y = 20, clear of the rotated ones.
  OdDbObjectId radial(double x)
  {
    OdDbRadialDimensionPtr dim = OdDbRadialDimension::createObject();
    dim->setCenter(OdGePoint3d(x, 20, 0));
    dim->setChordPoint(OdGePoint3d(x + 2, 20, 0));
    return append(dim);
  }
  // An object that is no dimension, for checking that counting and applying pass over it.
  OdDbObjectId line()
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setEndPoint(OdGePoint3d(1, 1, 0));
    return append(l);
  }
  OdDbObjectId addStyle(const char* name)
  {
    OdDbDimStyleTablePtr table = db()->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
    record->setName(OdString(name));
    // The table gives the new record its id. Both are closed when the method returns, so the
    // command can open them.
    return table->add(record);
  }
  OdDbObjectId addLayer(const char* name)
  {
    OdDbLayerTablePtr table = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(OdString(name));
    return table->add(record);
  }
  // Replaces the console's working selection with a new set holding just these ids, which is what
  // the command finds as selected when it starts.
  void select(const OdDbObjectIdArray& ids)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
    for (const OdDbObjectId& id : ids)
      set->append(id);
    m_console->setWorkingSelectionSet(db(), set);
  }
  OdDbSelectionSetPtr selection() { return m_console->workingSelectionSet(db()); }
  // Opens for reading and gives null when the object is not a dimension. Each call opens the
  // object again, so it shows the state after the run.
  static OdDbDimensionPtr dim(const OdDbObjectId& id) { return OdDbDimension::cast(id.openObject()); }

  // Sets one property as the dialog would and returns whether the panel accepted it. Row -1 stands
  // for a property outside the grid.
  static bool set(MagicPanel& panel, const char* key, int row, const OdString& value)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    return panel.setPropertyValue(MagicPanel::propertyName(key, row), value, action);
  }
  // A choice of the shared options component.
  static bool option(MagicPanel& panel, const char* key, const OdString& value)
  {
    // These choices belong to a component with its own dialog prefix, so the path is built from
    // that prefix and not with MagicPanel::propertyName().
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    const OdString path = kvn::utils::prop::makeLowercaseKey(
        kvn::utils::prop::makeDialogIdPrefix(OD_T("kvn::utils::dim::DimOptionsProperties_2022060161602")), OdString(key));
    return panel.setPropertyValue(path, value, action);
  }
  // Tests look a class up rather than assume its row, since rows move when a class appears or
  // disappears. -1 means the class has no row.
  static int rowOf(const MagicPanel& panel, OdRxClass* cls)
  {
    const auto& rows = panel.classCounts().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].cls == cls)
        return int(i);
    return -1;
  }
  // Presses the button in the first button box that has it, since a window may hold several boxes.
  // A missing button is reported as a failure, as the dialog would otherwise go on unanswered.
  static void click(MagicPanel& panel, QDialogButtonBox::StandardButton which)
  {
    QWidget* window = panel.widget();
    ASSERT_NE(window, nullptr);
    for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>())
      if (QPushButton* button = box->button(which))
      {
        button->click();
        return;
      }
    ADD_FAILURE() << "no such button";
  }

  // The panel's description as XML: the attributes of the named property.
  static QDomElement property(MagicPanel& panel, const char* key, int row = -1)
  {
    // The description is built anew on each call, so it shows edits made earlier in the same
    // answer.
    panel.createSource();
    OdString xml;
    panel.source()->getPropertyValuesXml(xml);
    QDomDocument doc;
    // A document may have only one top element, so the properties are wrapped in a root before
    // parsing.
    EXPECT_TRUE(doc.setContent(QStringLiteral("<root>") + xml.toQString() + QStringLiteral("</root>"))) << xml.toUtf8();
    const QString name = MagicPanel::propertyName(key, row).toQString();
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      // A property is found by its exact name or by a path that ends in it, as its path may carry
      // a prefix.
      if (e.attribute(QStringLiteral("Name")) == name || e.attribute(QStringLiteral("Path")).endsWith(name))
        return e;
    }
    // A null element answers each attribute with an empty string, so a test that needs the
    // property to exist checks isNull() first.
    return QDomElement();
  }

  // One answer per dialog shown: a look and edit, then how it ends (Apply,
  // Close, or none when the edit presses a button itself).
  struct Answer
  {
    std::function<void(MagicPanel&)> act;
    // 0 presses nothing, for an act that has already ended the dialog through an action of its
    // own.
    int button;
  };
  void answer(std::function<void(MagicPanel&)> act, int button = QDialogButtonBox::Apply)
  {
    // Queued at the end, so answers are used in the order the test states them. With the default
    // Apply the command comes back with another dialog, which needs an answer too.
    m_answers.push_back({std::move(act), button});
  }
  void close()
  {
    answer([](MagicPanel&) {}, QDialogButtonBox::Close);
  }
  // The dialog as it runs: the next answer acts on the panel, then its
  // button is clicked; the events an action button posts are delivered.
  int answerDialog(OdqPropertyDialog* dialog)
  {
    MagicPanel* panel = MagicPanel::running();
    if (!panel || m_answers.empty())
    {
      // Without an answer nothing is pressed. The failure names the cause, and returning at once
      // keeps the test from hanging.
      ADD_FAILURE() << "a dialog nobody answers";
      return 0;
    }
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dimension Apply"));
    // The answer is copied and taken off the queue before it acts, so a dialog opened in the
    // meantime would get the next answer and not this one again.
    Answer a = m_answers.front();
    m_answers.pop_front();
    // Set before the act runs, so an answer can look at the window itself and not just at the
    // panel.
    m_dialog = dialog;
    a.act(*panel);
    // An action button posts its work instead of doing it at once. Delivering those events here
    // completes it before the button is pressed.
    QCoreApplication::processEvents();
    if (a.button)
      click(*panel, QDialogButtonBox::StandardButton(a.button));
    return 0;
  }
  // Prompts the chain reaches between dialogs.
  void atPrompt(const char* prompt, std::function<void()> act)
  {
    // Prompts are met strictly in queue order, because only the front of the queue is compared
    // with what the console is waiting for.
    m_prompts.push_back({QString::fromLatin1(prompt), std::move(act)});
    drivePrompts();
  }
  void drivePrompts()
  {
    // Polls through the event loop: a zero timer looks once and arms itself again until the queue
    // is empty. Tying it to m_console drops the call if the console is gone.
    QTimer::singleShot(0, m_console, [this]() {
      if (m_prompts.empty())
        return;
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      if (waiting.waits() && waiting.prompt.trimmed() == m_prompts.front().first)
      {
        // The act is copied before pop_front() destroys its entry, and runs after it, so the queue
        // already shows the next prompt.
        auto act = m_prompts.front().second;
        m_prompts.pop_front();
        act();
      }
      drivePrompts();
    });
  }
  // Runs one command with the chain it starts. The command may carry an argument, such as
  // "dimension_apply NoReSet".
  void run(const char* command = "dimension_apply")
  {
    m_console->runScript({QString::fromLatin1(command)});
    // A leftover answer means the chain ended early, with fewer dialogs than the test describes.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " dialogs not shown";
    EXPECT_TRUE(m_prompts.empty()) << "prompts not reached";
    EXPECT_TRUE(m_console->isIdle());
    EXPECT_EQ(MagicPanel::running(), nullptr);
    // Clearing the queues keeps a failed run from feeding the next one, and an empty prompt queue
    // also stops the polling timer.
    m_answers.clear();
    m_prompts.clear();
  }

  // Has to live as long as it is installed, from SetUp to TearDown.
  OdqPropDialogWork m_work;
  OdqPropertyDialog* m_dialog = nullptr;
  std::deque<Answer> m_answers;
  std::deque<std::pair<QString, std::function<void()>>> m_prompts;
};

TEST_F(DimensionApplyTest, TheGridShowsCountsAndEnablesOnlyRowsWithSelectedDimensions)
{
  const OdDbObjectId r1 = rotated(0);
  rotated(10);
  radial(0);
  select({r1});
  answer(
      [&](MagicPanel& panel) {
        const int rotatedRow = rowOf(panel, OdDbRotatedDimension::desc());
        const int radialRow = rowOf(panel, OdDbRadialDimension::desc());
        // The rotated dimensions were appended first, so their class is met first and takes row 0.
        ASSERT_EQ(rotatedRow, 0) << "rows in the order the classes are first met";
        ASSERT_EQ(radialRow, 1);
        const QDomElement type = property(panel, "kDimTypeGridColumnType", 0);
        ASSERT_FALSE(type.isNull());
        EXPECT_EQ(type.attribute(QStringLiteral("Value")), QStringLiteral("RotatedDimension"));
        // Both rotated dimensions of the drawing are counted, while the selected count beside it
        // is 1, for r1 alone.
        EXPECT_EQ(property(panel, "kDimTypeGridColumnDbCount", 0).attribute(QStringLiteral("Value")), QStringLiteral("2"));
        EXPECT_EQ(property(panel, "kDimTypeGridColumnSelectedCount", 0).attribute(QStringLiteral("Value")),
                  QStringLiteral("1"));
        EXPECT_EQ(property(panel, "kDimTypeGridColumnEnable", 0).attribute(QStringLiteral("Enabled")),
                  QStringLiteral("true"));
        // The radial row is shown, since the drawing holds such a dimension, but it cannot be
        // enabled because none of them is selected.
        EXPECT_EQ(property(panel, "kDimTypeGridColumnEnable", 1).attribute(QStringLiteral("Enabled")),
                  QStringLiteral("false"))
            << "nothing of the radial class selected";
        EXPECT_EQ(property(panel, "kDimTypeGrid").attribute(QStringLiteral("Value")).isEmpty(), true);
      },
      QDialogButtonBox::Close);
  run();
}

// Every text the dialog's views show, at any depth of their models.
QStringList shownTexts(QWidget* window)
{
  QStringList texts;
  // A std::function, because the lambda has to call itself for the child rows.
  std::function<void(const QAbstractItemModel*, const QModelIndex&)> walk = [&](const QAbstractItemModel* model,
                                                                              const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r)
      for (int c = 0; c < model->columnCount(parent); ++c)
      {
        const QModelIndex index = model->index(r, c, parent);
        texts << index.data(Qt::DisplayRole).toString();
        // Child rows hang on the first column by Qt's convention, so going down from other columns
        // would add nothing or repeat texts.
        if (c == 0)
          walk(model, index);
      }
  };
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
    if (view->model())
      walk(view->model(), QModelIndex());
  return texts;
}

// The same drawing as in the test before, but read from the views of the real window. It shows
// that the rows reach the screen and do not just exist in the panel.
TEST_F(DimensionApplyTest, TheDialogsGridShowsARowPerDimensionKind)
{
  const OdDbObjectId r1 = rotated(0);
  rotated(10);
  radial(0);
  select({r1});
  answer(
      [&](MagicPanel&) {
        ASSERT_NE(m_dialog, nullptr);
        const QStringList texts = shownTexts(m_dialog);
        EXPECT_TRUE(texts.contains(QStringLiteral("RotatedDimension"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("RadialDimension"))) << texts.join(QLatin1Char('|')).toStdString();
        // -1 tells a grid that was not found from one that was found without rows.
        int rows = -1;
        // The view carries the property's key in lower case at the end of its object name.
        for (QAbstractItemView* view : m_dialog->findChildren<QAbstractItemView*>())
          if (view->objectName().endsWith(QLatin1String("kdimtypegrid")) && view->model())
            rows = view->model()->rowCount();
        EXPECT_EQ(rows, 2) << "a row per kind";
      },
      QDialogButtonBox::Close);
  run();
}

// Run for a drawing while another is current, the command counts and selects
// in its own drawing.
TEST_F(DimensionApplyTest, TheCountsAreOfTheCommandsDrawingWithAnotherOneCurrent)
{
  OdDbDatabase* first = db();
  const OdDbObjectId r1 = rotated(0);
  rotated(10);
  select({r1});
  // A new drawing becomes the current one, so db() returns another database from here on and the
  // helpers work in that one.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* second = db();
  ASSERT_NE(second, first);
  const OdDbObjectId other = radial(0);
  select({other});
  answer(
      [&](MagicPanel& panel) {
        // The radial dimension belongs to the second drawing, so a row for it would mean the
        // command had counted the current drawing and not its own.
        EXPECT_EQ(rowOf(panel, OdDbRadialDimension::desc()), -1) << "no row of the current drawing's dimensions";
        ASSERT_EQ(rowOf(panel, OdDbRotatedDimension::desc()), 0);
        EXPECT_EQ(property(panel, "kDimTypeGridColumnDbCount", 0).attribute(QStringLiteral("Value")), QStringLiteral("2"));
        EXPECT_EQ(property(panel, "kDimTypeGridColumnSelectedCount", 0).attribute(QStringLiteral("Value")),
                  QStringLiteral("1"));
        EXPECT_EQ(property(panel, "kDimTypeGridColumnEnable", 0).attribute(QStringLiteral("Enabled")),
                  QStringLiteral("true"));
      },
      QDialogButtonBox::Close);
  // run() cannot name a drawing, so the command is started directly for the first one, and the
  // check for unused answers is repeated by hand.
  m_console->executeCommand(QStringLiteral("dimension_apply"), true, first);
  EXPECT_TRUE(m_answers.empty()) << "the dialog was not shown";
  m_answers.clear();
  // The selection of the current drawing still has its one member, so the command left it alone.
  EXPECT_EQ(m_console->workingSelectionSet(second)->numEntities(), 1u);
}

TEST_F(DimensionApplyTest, NoresetInAnyLetterCaseKeepsTheEnabledClasses)
{
  rotated(0);
  const struct
  {
    const char* command;
    // The argument counts in any letter case. No argument and an unknown one both start with no
    // class enabled.
    bool kept;
  } rows[] = {{"dimension_apply NoReSet", true}, {"dimension_apply", false}, {"dimension_apply other", false}};
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.command);
    // Set again for each row, because a run without the argument clears it.
    rememberedDimOptions().enabledClasses = {OdDbRotatedDimension::desc()};
    close();
    run(r.command);
    EXPECT_EQ(rememberedDimOptions().enabledClasses.count(OdDbRotatedDimension::desc()), r.kept ? 1u : 0u);
  }
}

TEST_F(DimensionApplyTest, ADrawingWithoutDimensionsShowsNoRowsAndCloseEnds)
{
  line();
  answer(
      [](MagicPanel& panel) {
        EXPECT_TRUE(panel.classCounts().rows.empty());
        // With no rows, row 0 is already out of range, so the edit has to be refused rather than
        // reach past the end of the list.
        EXPECT_FALSE(set(panel, "kDimTypeGridColumnEnable", 0, OD_T("true"))) << "no row 0";
        EXPECT_FALSE(set(panel, "kDimTypeGridColumnButtonSelectAll", 0, OD_T("true")));
        EXPECT_FALSE(set(panel, "kNoSuchKey", -1, OD_T("x")));
      },
      QDialogButtonBox::Close);
  run();
}

TEST_F(DimensionApplyTest, ApplyChangesSelectedDimensionsOfEnabledClassesPassingOverOtherObjects)
{
  const OdDbObjectId style = addStyle("Garden");
  addLayer("Dims");
  const OdDbObjectId lineBefore = line();
  const OdDbObjectId r1 = rotated(0), r2 = rotated(10), r3 = rotated(20);
  const OdDbObjectId rad = radial(0);
  const OdDbObjectId lineAfter = line();
  {
    OdDbDimensionPtr d = r1.safeOpenObject(OdDb::kForWrite);
    // An arrow size of its own on one dimension that will be changed and on one that will not, to
    // see which override survives.
    d->setDimasz(7.0);
    OdDbDimensionPtr r = rad.safeOpenObject(OdDb::kForWrite);
    r->setDimasz(7.0);
  }
  // A line ahead of the dimensions and one behind them.
  select({lineBefore, r1, r2, rad, lineAfter});
  answer([&](MagicPanel& panel) {
    const int rotatedRow = rowOf(panel, OdDbRotatedDimension::desc());
    ASSERT_GE(rotatedRow, 0);
    EXPECT_EQ(panel.classCounts().rows[std::size_t(rotatedRow)].count, 3u);
    // Three rotated dimensions exist and two are selected; r3 is left out to show that enabling
    // its class is not enough.
    EXPECT_EQ(panel.classCounts().rows[std::size_t(rotatedRow)].selected, 2u);
    EXPECT_TRUE(set(panel, "kDimTypeGridColumnEnable", rotatedRow, OD_T("true")));
    EXPECT_FALSE(set(panel, "kDimTypeGridColumnEnable", rotatedRow, OD_T("True"))) << "exactly true or false";
    EXPECT_TRUE(option(panel, "kOptionDimensionStyle", OD_T("Garden")));
    // An unknown layer is refused, and the valid choice after it is still accepted.
    EXPECT_FALSE(option(panel, "kOptionLayer", OD_T("NoSuchLayer")));
    EXPECT_TRUE(option(panel, "kOptionLayer", OD_T("Dims")));
  });
  // Apply starts the command again, so a second dialog has to be closed before the run can end.
  close();
  run();
  for (const OdDbObjectId& id : {r1, r2})
  {
    EXPECT_EQ(dim(id)->dimensionStyle(), style);
    EXPECT_EQ(dim(id)->layer().toUtf8(), "Dims");
  }
  // Applying a style also drops the dimension's own settings: the 7.0 gives way to the arrow size
  // of "Garden".
  EXPECT_DOUBLE_EQ(dim(r1)->dimasz(), OdDbDimStyleTableRecordPtr(style.safeOpenObject())->dimasz())
      << "its override cleared";
  EXPECT_NE(dim(r3)->dimensionStyle(), style) << "not selected";
  EXPECT_NE(dim(rad)->dimensionStyle(), style) << "its class not enabled";
  // The radial dimension was selected, but its class was not enabled, so neither its style nor its
  // arrow size of 7.0 changes.
  EXPECT_DOUBLE_EQ(dim(rad)->dimasz(), 7.0) << "keeps its override";
  EXPECT_EQ(OdDbLine::cast(lineBefore.openObject())->layer().toUtf8(), "0");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("g_layerName")).toString(), QStringLiteral("Dims"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("g_dimStyleName")).toString(), QStringLiteral("Garden"));
}

TEST_F(DimensionApplyTest, EnabledClassesFollowTheChainAndTheCombosHoldEachEntryOnce)
{
  const OdDbObjectId r1 = rotated(0);
  const OdDbObjectId rad = radial(0);
  OdDbObjectId r2;
  select({r1, rad});
  // The list sizes of the first dialog are kept, because a list filled again without being emptied
  // would grow with each restart.
  std::size_t styles = 0, layers = 0;
  answer([&](MagicPanel& panel) {
    styles = panel.styleNames().size();
    layers = panel.layerNames().size();
    const int radialRow = rowOf(panel, OdDbRadialDimension::desc());
    ASSERT_GE(radialRow, 0);
    EXPECT_TRUE(set(panel, "kDimTypeGridColumnEnable", radialRow, OD_T("true")));
    EXPECT_TRUE(set(panel, "kDimTypeGridRow", rowOf(panel, OdDbRotatedDimension::desc()), OD_T("<setcurrent>")));
    // Deselect all of the current row's class: the rotated one.
    EXPECT_TRUE(set(panel, "kDimTypeGridColumnButtonDeselectAll", 0, OD_T("true")));
    EXPECT_EQ(panel.classCounts().find(OdDbRotatedDimension::desc())->selected, 0u);
    // Erased while the dialog is still open, so the next run is the first to count without it.
    OdDbEntityPtr gone = r1.safeOpenObject(OdDb::kForWrite);
    gone->erase();
  });
  // The rotated class is gone from model space in the next run: the radial
  // row moves up and stays the enabled one.
  answer([&](MagicPanel& panel) {
    EXPECT_EQ(panel.styleNames().size(), styles);
    EXPECT_EQ(panel.layerNames().size(), layers);
    const int radialRow = rowOf(panel, OdDbRadialDimension::desc());
    EXPECT_EQ(radialRow, 0);
    // The radial class was enabled in row 1 and now stands in row 0, still enabled. The choice
    // goes with the class, not with the row number.
    EXPECT_EQ(property(panel, "kDimTypeGridColumnEnable", 0).attribute(QStringLiteral("Value")), QStringLiteral("true"));
    // Rotated dimensions come back, after the radial one this time.
    r2 = rotated(40);
  });
  answer([&](MagicPanel& panel) {
    EXPECT_EQ(rowOf(panel, OdDbRadialDimension::desc()), 0);
    EXPECT_EQ(rowOf(panel, OdDbRotatedDimension::desc()), 1);
    // The rotated class returns as a new row and was not enabled before, so it comes back switched
    // off.
    EXPECT_EQ(property(panel, "kDimTypeGridColumnEnable", 1).attribute(QStringLiteral("Value")), QStringLiteral("false"));
    EXPECT_EQ(rememberedDimOptions().enabledClasses.count(OdDbRadialDimension::desc()), 1u);
    EXPECT_EQ(rememberedDimOptions().enabledClasses.count(OdDbRotatedDimension::desc()), 0u);
    // The selection lasts through the chain as well: the radial dimension is still in it, the
    // deselected one is not.
    EXPECT_TRUE(selection()->isMember(rad));
    EXPECT_FALSE(selection()->isMember(r1));
  });
  answer([&](MagicPanel& panel) {
    EXPECT_EQ(panel.styleNames().size(), styles);
    EXPECT_EQ(panel.layerNames().size(), layers);
  }, QDialogButtonBox::Close);
  run();
  // A fresh start forgets the enabled classes.
  close();
  // A second start within the same test, this time by command and not by Apply, so the remembered
  // classes are dropped.
  run();
  EXPECT_TRUE(rememberedDimOptions().enabledClasses.empty());
}

TEST_F(DimensionApplyTest, TheAddAndRemovePromptsChangeTheSelectionAndRestart)
{
  const OdDbObjectId r1 = rotated(0), r2 = rotated(10);
  const OdDbObjectId other = line();
  select({other});
  // The action itself ends the dialog, so no button is pressed. The command then asks its question
  // at the console.
  answer([&](MagicPanel& panel) { EXPECT_TRUE(set(panel, "kActionAdd", -1, OdString())); }, 0);
  atPrompt("Select any dimension:", [&]() {
    m_console->pushSelection({r1, r2}, false);
    // An empty text ends the selection prompt after the objects were handed over, and the command
    // shows its dialog again.
    m_console->handOverText(QString());
  });
  answer([&](MagicPanel& panel) {
    EXPECT_TRUE(selection()->isMember(r1) && selection()->isMember(r2));
    EXPECT_TRUE(selection()->isMember(other)) << "what was selected before stays";
    // Row 0 is the rotated class. The selection has three members, but the line is not counted.
    EXPECT_EQ(panel.classCounts().rows[0].selected, 2u);
    EXPECT_TRUE(set(panel, "kActionRemove", -1, OdString()));
  }, 0);
  atPrompt("Unselect any dimension:", [&]() {
    // At this prompt the same hand-over takes objects out: r1 leaves the selection and r2 stays.
    m_console->pushSelection({r1}, false);
    m_console->handOverText(QString());
  });
  answer([&](MagicPanel&) {
    EXPECT_FALSE(selection()->isMember(r1));
    EXPECT_TRUE(selection()->isMember(r2));
  }, QDialogButtonBox::Close);
  run();
}

TEST_F(DimensionApplyTest, TheOverridesEntryGivesTheCurrentStyleWithTheDrawingsVariables)
{
  const OdDbObjectId garden = addStyle("Garden");
  const OdDbObjectId r1 = rotated(0);
  {
    OdDbDimensionPtr d = r1.safeOpenObject(OdDb::kForWrite);
    // The dimension starts with "Garden", so ending with the drawing's current style proves that
    // the entry changed it.
    d->setDimensionStyle(garden);
  }
  db()->setDIMASZ(db()->getDIMASZ() * 4.0);
  const double asz = db()->getDIMASZ();
  select({r1});
  answer([&](MagicPanel& panel) {
    const OdString entry = OD_T("        ") + OdString::fromQString(QStringLiteral("<Overrides>"));
    // The entry has to be in the list with exactly this text, spaces included, or choosing it
    // below would be refused.
    ASSERT_TRUE(kvn::utils::db::findStringIndex(panel.styleNames(), entry).has_value());
    EXPECT_TRUE(option(panel, "kOptionDimensionStyle", entry));
    EXPECT_TRUE(set(panel, "kDimTypeGridColumnEnable", 0, OD_T("true")));
  });
  answer([&](MagicPanel& panel) {
    // The list is built again after Apply, so the stored index has to lead to the same entry in
    // the new list.
    EXPECT_EQ(panel.styleNames()[rememberedDimOptions().styleIdx].toUtf8(), std::string("        <Overrides>"))
        << "the entry is chosen again after the restart";
  }, QDialogButtonBox::Close);
  run();
  EXPECT_EQ(dim(r1)->dimensionStyle(), db()->getDIMSTYLE());
  // The arrow size is the drawing's enlarged one, so the dimension takes the drawing's variables
  // on top of the style.
  EXPECT_DOUBLE_EQ(dim(r1)->dimasz(), asz);
}

TEST_F(DimensionApplyTest, StoredChoicesFallBackWhenTheirNamesAreGone)
{
  // An index of 5 with a name the drawing does not have: neither may be used, and the choice falls
  // back to the first style.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_dimStyleIdx"), 5);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_dimStyleName"), QStringLiteral("Vanished"));
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_layerIdx"), 1);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_layerName"), QStringLiteral("GoneToo"));
  // A plain switch refers to no name in the drawing, so it is taken over as stored while the style
  // and layer fall back.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_doAssociative"), true);
  rotated(0);
  answer([&](MagicPanel& panel) {
    EXPECT_EQ(rememberedDimOptions().styleIdx, 0u);
    EXPECT_EQ(rememberedDimOptions().styleName, panel.styleNames()[0]);
    EXPECT_EQ(rememberedDimOptions().layerIdx, 0u) << "Unchanged";
    EXPECT_TRUE(rememberedDimOptions().doAssociative);
  }, QDialogButtonBox::Close);
  run();
}

TEST_F(DimensionApplyTest, ReconcileKeepsTheNameOverTheIndex)
{
  OdStringArray list;
  list.push_back(OD_T("A"));
  list.push_back(OD_T("B"));
  list.push_back(OD_T("C"));
  const struct
  {
    unsigned index;
    const char* name;
    unsigned wantIndex;
    const char* wantName;
  } rows[] = {{1, "b", 1, "b"}, {0, "C", 2, "C"}, {1, "Z", 0, "A"}, {9, "C", 0, "A"}};
  for (const auto& r : rows)
  {
    unsigned index = r.index;
    OdString name(r.name);
    // Index and name are both corrected in place, so each row works on copies of its own.
    reconcileChoice(index, name, list);
    EXPECT_EQ(index, r.wantIndex) << r.name;
    EXPECT_EQ(name.toUtf8(), std::string(r.wantName)) << r.name;
  }
}

} // namespace
