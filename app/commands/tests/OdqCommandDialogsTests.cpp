// The commands' dialogs ("linetypes", "linetypesload", "patternsload",
// "regen_catalog", "units"), answered as a user would: pick a
// row, press a button, accept.
#include "kvnCommandsTestSupport.h"

#include "OdPropServicesImpl.h"
#include "OdqGridProxyModel.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"
#include "OdqPatternFiles.h"
#include "IqPropControl.h"
#include "kvnFakeProjectManager.h"
#include "kvnCatalogFiles.h"
#include "kvnLineTyping.h"
#include "odqTextStyleManager.h"

#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbTextStyleTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Runs commands that open dialogs and lets a handler answer in the user's place. Property dialogs
// go to the headless handler, the text style and units dialogs to the dialog handler; the number
// returned is the answer, 1 to accept and 0 to cancel. Handlers select rows and set values by
// sending keys to the page's model, and the test then reads the drawing, the printed lines or the
// command result. Handlers capture locals of their test, so they must be cleared before another
// test opens a dialog. The derived fixture types into a real command line instead.
class CommandDialogsTest : public CommandsTest
{
protected:
  void SetUp() override
  {
    CommandsTest::SetUp();
    // The fake project manager works in this test's temporary folder and is registered before
    // "qnew" opens the drawing.
    projects.m_root = dir.path();
    ASSERT_TRUE(app()->registerService("kvn.IProjMan", &projects));
    run("qnew");
    pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(pDb, nullptr);
    OdDbLinetypeTablePtr table = pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    // Two linetypes of the test's own, beside those a new drawing has, so that one can be deleted
    // or chosen while the other stays.
    for (const OdChar* name : {OD_T("HEDGE"), OD_T("PATH_EDGE")})
    {
      OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::createObject();
      record->setName(name);
      record->setComments(OD_T("garden line"));
      table->add(record);
    }
  }
  void TearDown() override
  {
    // TearDown also runs after a failed assertion, so a handler that refers to a finished test's
    // locals cannot reach the next one.
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    installPropDialogWork(nullptr);
    unregisterPropServices();
    // The manager is a member of this fixture, so it is withdrawn before the fixture is destroyed.
    app()->unregisterService("kvn.IProjMan", &projects);
    CommandsTest::TearDown();
  }
  // Not part of SetUp, because some tests first check what a command prints without these
  // services.
  void withDialogs()
  {
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
  }
  // The dialog's page model, through its grid.
  static OdqPropertyModel* pageModel(OdqPropertyDialog* dialog)
  {
    // Tries three places in turn: the property model behind a grid, a property model shown
    // directly by a tree, and one that is merely a child of the dialog. Null when there is none;
    // the handlers then cancel or send nothing.
    for (QTreeView* view : dialog->findChildren<QTreeView*>())
      if (auto* grid = qobject_cast<OdqGridProxyModel*>(view->model()))
        return grid->propertyModel();
    // A page without a grid: its own model.
    for (QTreeView* view : dialog->findChildren<QTreeView*>())
      if (auto* model = qobject_cast<OdqPropertyModel*>(view->model()))
        return model;
    const QList<OdqPropertyModel*> models = dialog->findChildren<OdqPropertyModel*>();
    return models.isEmpty() ? nullptr : models.first();
  }
  // The row key of a linetype name in the page's grid.
  static QString rowOf(OdqPropertyModel* model, const QString& name)
  {
    // Rows are not keyed by linetype name, so the name is searched for among the values. The first
    // two parts of the matching path are the row's key: "DbLineTypes/x/Name" gives
    // "DbLineTypes/x". Empty when no row has the name.
    for (const QString& path : model->xml().propertyPaths())
      if (path.endsWith(QLatin1String("/Name")) && path.startsWith(QLatin1String("DbLineTypes/")))
      {
        QVariant value;
        if (model->xml().findVariable(path, value) && value.toString() == name)
          return path.section(QLatin1Char('/'), 0, 1);
      }
    return QString();
  }
  // Reads the linetype of the drawing's current layer, which is what activating a row changes;
  // empty when the layer's id opens no linetype.
  QString layerLinetype() const
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(pDb->getCLAYER().openObject());
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::cast(layer->linetypeObjectId().openObject());
    return linetype.isNull() ? QString() : linetype->getName().toQString();
  }
  bool hasLinetype(const OdChar* name) const
  {
    // Opened anew on each call, so it sees what the last command did.
    OdDbLinetypeTablePtr table = pDb->getLinetypeTableId().safeOpenObject();
    return table->has(name);
  }

  QTemporaryDir dir;
  kvnFakeProjectManager projects;
  // A plain pointer that owns nothing: it is valid only while the console keeps the drawing open.
  OdDbDatabase* pDb = nullptr;
};

TEST_F(CommandDialogsTest, WithoutPropertyServicesTheCommandSaysSo)
{
  // withDialogs() is left out on purpose, so the command finds no property services.
  run("linetypes");
  EXPECT_TRUE(printed("Property Services not available!")) << lines().join("|").toStdString();
}

TEST_F(CommandDialogsTest, TheRowMadeCurrentBecomesTheLayersLinetype)
{
  withDialogs();
  QStringList shown;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = pageModel(dialog);
    if (!model)
      return 0;
    shown << dialog->windowTitle();
    const QString row = rowOf(model, QStringLiteral("HEDGE"));
    EXPECT_FALSE(row.isEmpty());
    // Selecting comes first, since Activate names no row and works on the selected one.
    model->sendToSource(row, QStringLiteral("<setCurrent>"));
    model->sendToSource(QStringLiteral("DbLTypeOperations/Activate"), QStringLiteral("true"));
    return 1;
  });
  run("linetypes");
  // The list must hold exactly one title, so a dialog that never opened, or opened twice, fails
  // here.
  EXPECT_EQ(shown, QStringList{QStringLiteral("Database Linetypes")}) << lines().join("|").toStdString();
  EXPECT_EQ(layerLinetype(), QStringLiteral("HEDGE"));
}

TEST_F(CommandDialogsTest, TheLinetypeSelectedOnOkIsHandedBack)
{
  withDialogs();
  // Captured by reference, so the same handler accepts in the first run and cancels in the second.
  int answer = 1;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = pageModel(dialog);
    if (!model)
      return 0;
    model->sendToSource(rowOf(model, QStringLiteral("PATH_EDGE")), QStringLiteral("<setCurrent>"));
    return answer;
  });
  run("linetypes");
  EXPECT_EQ(m_console->commandResult(), QStringLiteral("PATH_EDGE")) << lines().join("|").toStdString();
  // No Activate was sent, so the layer keeps its linetype although a row was selected and handed
  // back.
  EXPECT_EQ(layerLinetype(), QStringLiteral("Continuous")) << "selecting is not activating";
  // Otherwise the name from the first run might still be there when the cancelled run is checked.
  m_console->resetCommandResult();
  answer = 0;
  run("linetypes");
  EXPECT_TRUE(m_console->commandResult().isEmpty()) << "nothing is handed back without Ok";
}

TEST_F(CommandDialogsTest, TextStylesSetsTheSelectedStyleCurrentOnlyWithItsButton)
{
  withDialogs();
  OdDbObjectId labels;
  {
    // The inner block closes the table, opened for writing, before the command needs it.
    OdDbTextStyleTablePtr table = pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Labels"));
    labels = table->add(style);
  }
  // The style that is current at the start, whatever its name; cancelling must leave it.
  const OdDbObjectId standard = pDb->getTEXTSTYLE();
  // The dialog runs as every dialog of a run without a display: the test's
  // handler presses the button.
  auto press = [](const char* button) {
    // The handler outlives this call, so the button's name is captured by value. The answer is
    // whatever result the click left on the dialog.
    OdqPropertyDialog::setDialogHandler([button](QDialog* dialog) {
      if (auto* b = dialog->findChild<QPushButton*>(QLatin1String(button)))
        b->click();
      return dialog->result();
    });
  };
  // The selection is shared state outside the fixture, so it is reset here and again at the end.
  textStyleSelection() = TextStyleSelection();
  // Labels is selected in both runs, which shows that selecting alone does not make a style
  // current.
  textStyleSelection().selectedTextStyleName = OD_T("Labels");
  press("Cancel");
  run("text_styles");
  EXPECT_EQ(pDb->getTEXTSTYLE(), standard) << lines().join("|").toStdString();
  // The dialog's id is empty again once the dialog has closed.
  EXPECT_TRUE(textStyleSelection().openTextStyleDialogId.isEmpty());
  press("SetCurrentStyle");
  run("text_styles");
  EXPECT_EQ(pDb->getTEXTSTYLE(), labels) << lines().join("|").toStdString();
  OdqPropertyDialog::setDialogHandler(nullptr);
  textStyleSelection() = TextStyleSelection();
}

TEST_F(CommandDialogsTest, DeleteKeepsTheBuiltInAndTheCurrentLinetypes)
{
  withDialogs();
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = pageModel(dialog);
    if (!model)
      return 0;
    // Deletion is asked for both, but only PATH_EDGE may go: Continuous is built in and is also
    // the current layer's linetype.
    for (const char* name : {"Continuous", "PATH_EDGE"})
    {
      const QString row = rowOf(model, QLatin1String(name));
      model->sendToSource(row, QStringLiteral("<setCurrent>"));
      model->sendToSource(QStringLiteral("DbLTypeOperations/Delete"), QStringLiteral("true"));
    }
    // The comments of the selected row change through its parameters.
    model->sendToSource(rowOf(model, QStringLiteral("HEDGE")), QStringLiteral("<setCurrent>"));
    // The parameters belong to the selected row, which is why HEDGE is selected just before.
    model->sendToSource(QStringLiteral("DbLTypeParams/Comments"), QStringLiteral("clipped box"));
    model->sendToSource(QStringLiteral("DbLTypeParams/RelativeScale"), QStringLiteral("true"));
    return 1;
  });
  run("linetypes");
  EXPECT_TRUE(hasLinetype(OD_T("Continuous")));
  EXPECT_FALSE(hasLinetype(OD_T("PATH_EDGE")));
  OdDbLinetypeTablePtr table = pDb->getLinetypeTableId().safeOpenObject();
  OdDbLinetypeTableRecordPtr hedge = OdDbLinetypeTableRecord::cast(table->getAt(OD_T("HEDGE")).openObject());
  EXPECT_EQ(hedge->comments().toQString(), QStringLiteral("clipped box"));
  // The RelativeScale switch of the page ends up as the record's scaled-to-fit flag.
  EXPECT_TRUE(hedge->isScaledToFit()) << "scaled to fit from the selected row's parameters";
}

} // namespace

namespace {

TEST_F(CommandDialogsTest, TheImportDialogLoadsTheRowsChosenFromAFileOfAFolder)
{
  withDialogs();
  const QString system = QDir(dir.path()).filePath(QStringLiteral("system"));
  // The folder named by this setting supplies the dialog's system files, so garden.lin, the one
  // file in it, becomes SystemFiles/0.
  kvnFindService<IkvnAppSettings>()->settings().setValue("project_manager/vars/templatesFolder", system);
  // The order in the file gives the row numbers: BORDER is Row.0 and FENCE is Row.1.
  kvn::testing::writeFile(QDir(system).filePath(QStringLiteral("garden.lin")),
                          "*BORDER,Border __ . __\nA,.5,-.25,0,-.25\n*FENCE,Fence -x-\nA,.25,-.1\n");
  QStringList trees;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = pageModel(dialog);
    if (!model)
      return 0;
    // The tree carries its property's key as object name, which shows that the files came up as a
    // tree widget.
    for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>())
      trees << tree->objectName();
    // The file is selected before the row, because the rows listed are those of the selected file.
    model->sendToSource(QStringLiteral("Dialog/Files/TreeView/SystemFiles/0"), QStringLiteral("<setCurrent>"));
    model->sendToSource(QStringLiteral("Dialog/LineStyles/FileLineTypes/Row.1"), QStringLiteral("<setCurrent>"));
    return 1;
  });
  // The dialog path (a typed "linetypesload" takes its words instead).
  EXPECT_EQ(odqLinetypeImportDialog(pDb), QString());
  EXPECT_TRUE(trees.contains(QStringLiteral("Dialog/Files/TreeView"))) << trees.join("|").toStdString();
  // The function returns an empty text after a load as well as after Cancel, so the linetype table
  // has to tell the two apart.
  EXPECT_TRUE(hasLinetype(OD_T("FENCE"))) << lines().join("|").toStdString();
  EXPECT_FALSE(hasLinetype(OD_T("BORDER"))) << "only the chosen rows";

  // Cancelled: nothing is loaded.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    if (OdqPropertyModel* model = pageModel(dialog))
    {
      // Makes a full choice and then cancels, so BORDER stays out because of the answer and not
      // for want of a selection.
      model->sendToSource(QStringLiteral("Dialog/Files/TreeView/SystemFiles/0"), QStringLiteral("<setCurrent>"));
      model->sendToSource(QStringLiteral("Dialog/LineStyles/FileLineTypes/Row.0"), QStringLiteral("<setCurrent>"));
    }
    return 0;
  });
  EXPECT_EQ(odqLinetypeImportDialog(pDb), QString());
  EXPECT_FALSE(hasLinetype(OD_T("BORDER")));
  // The setting would otherwise outlive the temporary folder it names.
  kvnFindService<IkvnAppSettings>()->settings().remove("project_manager/vars/templatesFolder");
}

} // namespace

namespace {

TEST_F(CommandDialogsTest, TheCatalogDialogShowsTwoSwitchesAndRebuildsOnlyWhenOneIsOn)
{
  // Runs before withDialogs(), so the same test also sees the message for missing services.
  run("regen_catalog");
  EXPECT_TRUE(printed("Property Services not available!"));
  withDialogs();
  QStringList labels;
  QStringList switchedOff;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    // The handler runs once for each case, and the labels of the last dialog must not add up with
    // the new ones.
    labels.clear();
    OdqPropertyModel* model = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>())
      if (auto* control = propControlOf(w))
      {
        // The label is in column 0 of the control's own row.
        labels << control->index().sibling(control->index().row(), 0).data().toString();
        // The index gives its model as const, while sending a value needs a changeable one.
        model = qobject_cast<OdqPropertyModel*>(const_cast<QAbstractItemModel*>(control->index().model()));
      }
    // Both switches start on, so only those to be turned off are sent.
    for (const QString& key : switchedOff)
      if (model)
        model->sendToSource(key, QStringLiteral("false"));
    return 1;
  });
  // Each switch that stays on rebuilds its catalog; the language file made
  // by the first use is kept, and each catalog says so in one line.
  const QString library = dir.path() + QStringLiteral("/library");
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), library);
  // The library's root has just changed, so the catalogs are loaded again from the new place.
  kvnCatalog::reloadCatalogs();
  // The four rows are the combinations of two switches; each catalog's message must appear exactly
  // when its own switch stayed on.
  const struct { QStringList off; bool system; bool users; } cases[] = {
    {{}, true, true},
    {{QStringLiteral("RegenUsersContents")}, true, false},
    {{QStringLiteral("RegenSysContents")}, false, true},
    {{QStringLiteral("RegenSysContents"), QStringLiteral("RegenUsersContents")}, false, false},
  };
  for (const auto& c : cases)
  {
    switchedOff = c.off;
    clearLines();
    run("regen_catalog");
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Regenerate System Contents"), QStringLiteral("Regenerate User Contents")}));
    EXPECT_EQ(printed("The system catalog was rebuilt; its language file"), c.system) << c.off.join(',').toStdString();
    EXPECT_EQ(printed("The user catalog was rebuilt; its language file"), c.users) << c.off.join(',').toStdString();
  }
  // The general files were written again by the rebuilds.
  EXPECT_TRUE(QFileInfo::exists(kvnCatalog::catalogGeneralFile(false)));
  EXPECT_TRUE(QFileInfo::exists(library + QStringLiteral("/UserContents/UserCatalog.json")));
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
}

} // namespace

namespace {

TEST_F(CommandDialogsTest, ThePatternDialogChoosesAFileAndOneOfItsPatterns)
{
  withDialogs();
  const QString system = QDir(dir.path()).filePath(QStringLiteral("system"));
  kvnFindService<IkvnAppSettings>()->settings().setValue("project_manager/vars/templatesFolder", system);
  const QString file = kvn::testing::writeFile(QDir(system).filePath(QStringLiteral("garden.pat")),
                                               "*GRAVEL,Gravel\n0, 0,0, .1,.1, .05,-.05\n*DECK,Timber deck\n0, 0,0, 0,.2\n");
  OdStaticRxObject<ExHostAppServices> services;
  // The services object is a local, so the shared pointer is reset to null further down, before
  // the object goes.
  kvnCommandsTestApplication::services() = &services;
  QStringList shown;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    // The user picks the second pattern of the file in the tree.
    for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>())
    {
      // Patterns may sit below their file in the tree, so the search goes through the child items
      // too.
      const QList<QTreeWidgetItem*> items = tree->findItems(QStringLiteral("DECK"), Qt::MatchRecursive);
      for (QTreeWidgetItem* item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        shown << item->text(0);
      if (!items.isEmpty())
        tree->setCurrentItem(items.first());
    }
    return 1;
  });
  QString chosenFile, chosenName;
  EXPECT_TRUE(odqPatternImportDialog(chosenFile, chosenName));
  // Picking a pattern yields two results: the path of the file it belongs to and its name.
  EXPECT_EQ(chosenFile, file);
  EXPECT_EQ(chosenName, QStringLiteral("DECK")) << shown.join("|").toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("GRAVEL"))) << shown.join("|").toStdString();
  kvnCommandsTestApplication::services() = nullptr;

  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { return 0; });
  EXPECT_FALSE(odqPatternImportDialog(chosenFile, chosenName));
  // The variables still held the first run's choice, so this shows that Cancel clears the file
  // rather than leaving it as it was.
  EXPECT_TRUE(chosenFile.isEmpty()) << "a cancelled dialog forgets the file";
  kvnFindService<IkvnAppSettings>()->settings().remove("project_manager/vars/templatesFolder");
}

} // namespace

#include "kvnUnitsDialog.h"

#include <QComboBox>

namespace {

TEST_F(CommandDialogsTest, TheUnitsCommandAppliesTheDialogOnlyWhenAccepted)
{
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  app()->unitCalls.clear();
  // The first run cancels and the second accepts, with the same changes made in the dialog both
  // times.
  int answer = 0;
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* dialog = qobject_cast<kvnUnitsDialog*>(d);
    if (!dialog)
      return 0;
    // The entry is found by its unit value and not by position; 6 is Meters, as the conversion
    // call below shows.
    dialog->unitCombo()->setCurrentIndex(dialog->unitCombo()->findData(6));
    dialog->lengthPrecisionCombo()->setCurrentIndex(3);
    return answer;
  });
  run("units");
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMillimeters) << "cancelled: unchanged";
  EXPECT_TRUE(app()->unitCalls.isEmpty());
  answer = 1;
  run("units");
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(pDb->getLUPREC(), 3);
  // From Millimeters (4) to Meters (6), and the order counts: the model is converted before the
  // blocks are refreshed.
  EXPECT_EQ(app()->unitCalls, (QStringList{"convert 4 6", "block refresh"}));
  OdqPropertyDialog::setDialogHandler(nullptr);
}

// Typed with its answer, "units" converts the model as the dialog does; the
// unit the drawing already has converts nothing.
TEST_F(CommandDialogsTest, TheUnitsTypedAtTheConsoleConvertAsTheDialogDoes)
{
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  app()->unitCalls.clear();
  run("units Meters");
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(app()->unitCalls, (QStringList{"convert 4 6", "block refresh"}));
  // Emptied so that the second "units Meters" is judged by its own calls alone.
  app()->unitCalls.clear();
  run("units Meters");
  EXPECT_TRUE(app()->unitCalls.isEmpty());
}

// The console with its command line in a main window, as the program has it.
class CommandLineDialogsTest : public CommandDialogsTest
{
protected:
  void SetUp() override
  {
    m_window.reset(new QMainWindow);
    m_window->show();
    // The window has to be known before the base SetUp starts the console's work with "qnew".
    kvnCommandsTestApplication::window() = m_window.get();
    CommandDialogsTest::SetUp();
  }
  void TearDown() override
  {
    OdqPropertyDialog::setDialogHandler(nullptr);
    // The dock's code goes with the console module.
    kvnCommandsTestApplication::window() = nullptr;
    // Destroying the window takes the dock with it, and this must happen before the base TearDown,
    // while the dock's code is still loaded.
    m_window.reset();
    CommandDialogsTest::TearDown();
  }
  // Types the first line at the idle command line and each next one once a
  // prompt waits; Esc when none is left and a prompt still waits. True when
  // every line went and the console is idle again within ten seconds.
  bool typeAtTheCommandLine(QStringList lines)
  {
    // Gives up at once when there is no line edit to type into or no line to type.
    QWidget* widget = m_console->consoleWidget(nullptr);
    QLineEdit* edit = widget ? widget->findChild<QLineEdit*>() : nullptr;
    if (!edit || lines.isEmpty())
      return false;
    // The console is idle before the first line takes effect, so without this flag the waiting
    // loop could end before anything ran.
    bool started = false;
    auto idle = [this]() { return m_console->activeCommandName(nullptr).isEmpty(); };
    QElapsedTimer clock;
    clock.start();
    QTimer typist;
    // A timer does the typing because it also fires inside an event loop that a waiting command
    // runs itself.
    QObject::connect(&typist, &QTimer::timeout, [&]() {
      if (!idle())
        started = true;
      // After ten seconds the running command is cancelled, so a prompt that is never answered
      // cannot hang the test.
      if (clock.elapsed() > 10000)
        m_console->cancelRunningCommand(nullptr);
      else if (!idle() && m_console->pendingPrompt(pDb).waits())
        kvnTypeNextLine(edit, lines);
    });
    // Started before the first line is typed, so it is already running if that call does not
    // return until the command ends.
    typist.start(10);
    kvnTypeNextLine(edit, lines);
    // The limit is two seconds beyond the cancelling one, which leaves the cancelled command time
    // to end.
    while (clock.elapsed() < 12000 && (!started || !idle()))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    typist.stop();
    // The time is checked again, so a run that became idle only because it was cancelled counts as
    // a failure.
    return lines.isEmpty() && idle() && clock.elapsed() <= 10000;
  }
  std::unique_ptr<QMainWindow> m_window;
};

// Typed at the command line, "units" asks for the unit there: the unit
// typed next is the drawing's, and no dialog opens.
TEST_F(CommandLineDialogsTest, UnitsTypedAtTheCommandLineTakesTheUnitTypedNext)
{
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  int dialogs = 0;
  // Counts a dialog and cancels it, so an unwanted one fails the check below and does not block
  // the test.
  OdqPropertyDialog::setDialogHandler([&](QDialog*) {
    ++dialogs;
    return 0;
  });
  ASSERT_TRUE(typeAtTheCommandLine({QStringLiteral("units"), QStringLiteral("Meters")}));
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  // Had the prompt not taken "Meters", the console would have tried it as a command of its own.
  EXPECT_FALSE(printed(QStringLiteral("Unknown command")));
}

} // namespace
