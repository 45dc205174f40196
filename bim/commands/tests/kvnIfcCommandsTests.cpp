// "ifc_load", "ifc_merge" and "ifc_curr_proj_save_as" with kvnBimKit, the
// console and the tables module loaded as the program loads them: the file
// dialogs answered as a user would, the last-folder setting, the waiting
// dialog, the report tables, the merged file and the console's
// commandAborted counted in the call journal.
#include "kvnAnsweringUserIO.h"
#include "kvnBimModuleFixture.h"
#include "kvnCmdIfcCurrentProjectSaveAs.h"
#include "kvnCmdIfcMerge.h"
#include "kvnNullBimModule.h"

#include "kvnCallJournal.h"
#include "kvnITablesModule.h"
#include "kvnConsoleService.h"
#include "kvnTestSupport.h"

#include "ExDbCommandContext.h"
#include "OdDbDictionary.h"
#include "OdEdException.h"
#include "OdIfcFile.h"
#include "OdRxObjectImpl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <deque>
#include <optional>

namespace
{
// Spelled out instead of taken from KVN_IFC_LAST_FOLDER_KEY, so a changed key makes these tests
// fail.
const QString kLastFolder = QStringLiteral("kvnCmdIfcLoad_20230129/lastFolder");

// Runs the commands through the console and reads the outcome from the call journal, the console
// history, the app's lists of waiting dialogs and the drawing's dictionaries. A test queues one
// answer for each file dialog before it calls run(), because the command blocks while a dialog is
// open; a dialog without an answer would stay open and the run would not return.
class IfcCommandsTest : public kvnBimModuleFixture
{
protected:
  void SetUp() override
  {
    m_journal = m_dir.filePath(QStringLiteral("calls.jsonl"));
    // Journaling starts before the base fixture's set-up and ends after its tear-down, so calls
    // made during both fall inside it. The optional allows this, as the path is known only now.
    m_journaling.emplace(m_journal);
    kvnBimModuleFixture::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnTables")).isNull());
    newDrawing();
    ASSERT_NE(current(), nullptr);
    // projects() subtracts this member, so it has to be zero while the drawing's own entries are
    // counted. With one default project the call returns 1 - 0 = 1, and later calls return 1 - 1 =
    // 0 until a file is linked.
    m_defaultProjects = 0;
    m_defaultProjects = projects();
    // Clears what the set-up left behind, so that tests can compare with exact lists and counts.
    // The journal is not cleared: aborted() counts from its start.
    settings().remove(kLastFolder);
    app()->busyTexts.clear();
    app()->busyFlags.clear();
    app()->busyCancellable.clear();
    history()->clearHistory();
    // The file dialogs are answered in turn, each once it is shown.
    m_answerer.setInterval(5);
    // The dialog's exec() runs its own event loop, so the timer keeps ticking while run() is
    // blocked in it. A tick that finds no visible file dialog on top, or no answer left, does
    // nothing.
    QObject::connect(&m_answerer, &QTimer::timeout, [this]() {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->isVisible() && !m_answers.empty())
      {
        // Copied and taken off the queue before it is called, so a tick that arrives while the
        // answer is still running cannot use it a second time.
        const std::function<void(QFileDialog*)> answer = m_answers.front();
        m_answers.pop_front();
        answer(dialog);
      }
    });
    m_answerer.start();
  }
  void TearDown() override
  {
    // No answer may fire once the base begins to take the modules down.
    m_answerer.stop();
    m_answers.clear();
    settings().remove(kLastFolder);
    kvnBimModuleFixture::TearDown();
    m_journaling.reset();
  }

  // Needs the settings service registered, so it is called after the base's SetUp and before its
  // TearDown.
  static QSettings& settings() { return *kvnFindService<IkvnAppSettings>()->applicationSettings(); }
  // The history belongs to the concrete console class, not to the interface m_console is held by;
  // the cast gives null for another console.
  kvnConsoleService* history() const { return dynamic_cast<kvnConsoleService*>(m_console); }
  QString printed() const { return history()->history().join(QLatin1Char('\n')); }
  // Counts a literal piece of text in the journal, so it depends on that exact spelling without
  // spaces. The number is a running total for the test: a second failing command is expected to
  // give 2, not 1.
  int aborted() const
  {
    return int(kvn::testing::readFile(m_journal).count("\"call\":\"commandAborted\""));
  }
  QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
  // A copy of the module's template under that name.
  QString ifcFile(const QString& name) const
  {
    // Calls with different names give files with the same bytes, hence the same GlobalIds, which
    // the merge test relies on.
    const QString path = file(name);
    kvn::testing::writeFile(path, kvn::testing::readFile(QString::fromLatin1(kvnBimKit::defaultTemplatePath())));
    return path;
  }
  // A running total for the drawing, 0 as long as there is no "KVN_TABLES" dictionary. One load
  // adds ten entries, so two loads give 20.
  unsigned tables() const
  {
    OdDbDictionaryPtr pNod = current()->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbDictionaryPtr found = OdDbDictionary::cast(pNod->getAt(OD_T("KVN_TABLES"), OdDb::kForRead));
    return found.isNull() ? 0 : found->numEntries();
  }
  unsigned projects() const
  {
    OdDbDictionaryPtr dict = OdDbDictionary::cast(m_bim->getIfcProjectInstancesDictId(current()).openObject());
    return (dict.isNull() ? 0 : dict->numEntries()) - m_defaultProjects;
  }
  // The next file dialog: where it opened and its filters, then the file chosen (empty: cancelled).
  void answerFileDialog(const QString& choice, QString* openedIn = nullptr, QStringList* filters = nullptr)
  {
    // The lambda runs later, inside run(), so it copies the choice and the two pointers; the
    // strings behind the pointers must live until the run is over. They are written only when the
    // dialog is shown, so a string still empty afterwards tells that the dialog never came.
    m_answers.push_back([=](QFileDialog* dialog) {
      if (openedIn)
        *openedIn = dialog->directory().absolutePath();
      if (filters)
        *filters = dialog->nameFilters();
      if (choice.isEmpty())
      {
        // Makes exec() return something other than Accepted, so kvnChooseIfcFile gives an empty
        // path and stores no folder.
        dialog->reject();
        return;
      }
      // As a user types it: the folder, then the name in the name field.
      dialog->setDirectory(QFileInfo(choice).absolutePath());
      // Selecting the file is backed up by filling the name field directly. "fileNameEdit" is the
      // object name of that field in Qt's own dialog; where no such child exists, the selection
      // alone counts.
      dialog->selectFile(QFileInfo(choice).fileName());
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(choice).fileName());
      // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is
      // virtual and still reaches the file dialog. It also bypasses accept(), which would first
      // check the typed name.
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
  }
  // Tests check results right after this call, so they count on the command having ended when it
  // returns.
  void run(const char* command) { m_console->runCommandNow(QString::fromLatin1(command), false, nullptr); }
  // Every waiting dialog of the run was told to close.
  bool waitingClosed() const
  {
    // The pointers lead to flags owned by kvnIfcWaitingDialog, whose destructor keeps each one
    // alive for another 1000 ms; the check is meant for right after a run. With no dialog recorded
    // the result is true, so tests check busyTexts separately.
    for (bool* done : app()->busyFlags)
      if (!*done)
        return false;
    return true;
  }

  QString m_journal;
  std::optional<kvnCallJournal::ScopedFile> m_journaling;
  QTimer m_answerer;
  std::deque<std::function<void(QFileDialog*)>> m_answers;
  // The drawing's default project; projects() counts the others.
  unsigned m_defaultProjects = 0;
};

TEST_F(IfcCommandsTest, TheLoadDialogOpensInTheLastFolderAndListsIfcFiles)
{
  // The folder has to exist, because canonicalPath() returns an empty string for a missing one.
  QDir().mkpath(file(QStringLiteral("plans")));
  struct Case
  {
    const char* what;
    bool stored;
    QString value;
    QString expected;
  };
  // The first two cases both open in the home folder but differ in the settings: one has no key,
  // the other a key with an empty value. A cancel must leave each as it was, neither adding the
  // key nor removing it.
  const Case cases[] = {
    {"no setting", false, QString(), QDir::homePath()},
    {"an empty setting", true, QString(), QDir::homePath()},
    {"a folder", true, file(QStringLiteral("plans")), file(QStringLiteral("plans"))},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    settings().remove(kLastFolder);
    if (c.stored)
      settings().setValue(kLastFolder, c.value);
    QString openedIn;
    QStringList filters;
    answerFileDialog(QString(), &openedIn, &filters);
    run("ifc_load");
    // Canonical paths are compared, so a temporary folder reached through a symbolic link still
    // matches.
    EXPECT_EQ(QDir(openedIn).canonicalPath(), QDir(c.expected).canonicalPath());
    EXPECT_EQ(filters, QStringList{QStringLiteral("Ifc files (*.ifc)")}) << "a filter Qt reads as *.ifc";
    // Cancelled: nothing changed, nothing shown.
    EXPECT_EQ(settings().contains(kLastFolder), c.stored);
    EXPECT_TRUE(app()->busyTexts.isEmpty());
    EXPECT_EQ(projects(), 0u);
    EXPECT_EQ(tables(), 0u);
    EXPECT_EQ(aborted(), 0);
  }
}

TEST_F(IfcCommandsTest, ALoadLinksTheFileWithItsTablesAndTheMergeOpensWhereItLeft)
{
  const QString site = ifcFile(QStringLiteral("plans/site.ifc"));
  answerFileDialog(site);
  run("ifc_load");
  EXPECT_EQ(aborted(), 0) << printed();
  EXPECT_EQ(projects(), 1u);
  EXPECT_EQ(tables(), 10u);
  // Loading also leaves a file of the same name in the IFC folder of the project, away from the
  // place it was chosen in.
  EXPECT_TRUE(QFileInfo::exists(m_projects->m_root + QStringLiteral("/IFC/site.ifc")));
  EXPECT_EQ(QDir(settings().value(kLastFolder).toString()).canonicalPath(), QDir(file("plans")).canonicalPath());
  ASSERT_EQ(app()->busyTexts, QStringList{QStringLiteral("Adding IFC Project...")});
  // kvnIfcWaitingDialog passes an empty std::function, which the test application records as a
  // dialog that cannot be cancelled.
  EXPECT_FALSE(app()->busyCancellable.front()) << "no cancel button";
  EXPECT_TRUE(waitingClosed());

  // The same file again: a second project and ten more tables.
  answerFileDialog(site);
  run("ifc_load");
  EXPECT_EQ(projects(), 2u);
  EXPECT_EQ(tables(), 20u);

  // The merge's dialog opens where the load's choice was made.
  QString openedIn;
  // Two answers are needed although both cancel: ifc_merge shows its second dialog even after the
  // first was cancelled. The folder is checked on the first one, which reads the setting ifc_load
  // wrote.
  answerFileDialog(QString(), &openedIn);
  answerFileDialog(QString());
  run("ifc_merge");
  EXPECT_EQ(QDir(openedIn).canonicalPath(), QDir(file("plans")).canonicalPath());
}

TEST_F(IfcCommandsTest, AFileTheModuleRefusesEndsThroughCommandAbortedWithItsName)
{
  const QString broken = file(QStringLiteral("bad/broken.ifc"));
  // Kept in a folder of its own, so the check of the stored folder below cannot pass by an earlier
  // value.
  kvn::testing::writeFile(broken, "not a STEP file");
  answerFileDialog(broken);
  run("ifc_load");
  EXPECT_EQ(aborted(), 1);
  EXPECT_TRUE(printed().contains(broken)) << printed();
  // The report tables are the last step of the load, so a refused file never gets to them.
  EXPECT_EQ(tables(), 0u);
  // kvnChooseIfcFile stores the folder as soon as a file is chosen, before the load is tried.
  EXPECT_EQ(QDir(settings().value(kLastFolder).toString()).canonicalPath(), QDir(file("bad")).canonicalPath())
    << "the folder is kept after a failure";
  // The waiting dialog goes up before the module is given the file, so a refused file has shown
  // one too.
  EXPECT_EQ(app()->busyTexts.size(), 1);
  EXPECT_TRUE(waitingClosed());
}

// Files another program wrote that cannot be loaded: the console says why,
// after the file's name, and nothing is linked.
TEST_F(IfcCommandsTest, AFileThatCannotBeLoadedSaysWhy)
{
  const std::string head = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                           "FILE_NAME('h.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                           "ENDSEC;\nDATA;\n#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#3=IFCUNITASSIGNMENT((#1));\n"
                           "#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
                           "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);\n"
                           "#7=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,(#6),#3);\n"
                           "#8=IFCLOCALPLACEMENT($,#5);\n";
  // No line defines #88888888, so the product has a representation whose single item cannot be
  // found.
  const std::string proxy = "#100=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#88888888));\n"
                            "#101=IFCPRODUCTDEFINITIONSHAPE($,$,(#100));\n"
                            "#102=IFCBUILDINGELEMENTPROXY('0000000000000000000010',$,'P',$,$,#8,#101,$,$);\n";
  const std::string tail = "ENDSEC;\nEND-ISO-10303-21;\n";
  // why starts with ": " because it is compared directly after the quoted path, which is how
  // kvnIfcCommandFailed joins the two.
  const struct
  {
    const char* what;
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
    {"only an instance number past any", "huge-id.ifc",
     head.substr(0, head.find("#1=")) + "#99999999999999999999999=IFCLOCALPLACEMENT($,#5);\n" + tail,
     ": File read error: line 8, column 1: malformed instance number"},
    {"a product whose item is missing", "missing-item.ifc", head + proxy + tail,
     ": no product of it has a shape that can be built"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString path = file(QLatin1String(c.name));
    kvn::testing::writeFile(path, QByteArray::fromStdString(c.text));
    // Cleared for each case, so a message of the case before cannot satisfy the check. The
    // projects and tables are totals of the one drawing and have to stay 0 throughout.
    history()->clearHistory();
    answerFileDialog(path);
    run("ifc_load");
    const QString said = QStringLiteral("IFC file \"%1\"%2").arg(path, QLatin1String(c.why));
    EXPECT_TRUE(printed().contains(said)) << printed().toStdString();
    EXPECT_EQ(projects(), 0u);
    EXPECT_EQ(tables(), 0u);
  }
}

// A file with instances that cannot be read among the others links with the
// rest, the command saying once what the read left out.
TEST_F(IfcCommandsTest, AFileWithUnreadableInstancesLinksTheRestAndSaysWhatWasLeftOut)
{
  const std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                           "FILE_NAME('h.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                           "ENDSEC;\nDATA;\n#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#3=IFCUNITASSIGNMENT((#1));\n"
                           "#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
                           "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);\n"
                           "#7=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,(#6),#3);\n"
                           "#8=IFCLOCALPLACEMENT($,#5);\n#9=IFCWALL('broken',#8,,,);\n#20=IFCCARTESIANPOINT((0.5,0.5));\n"
                           "#21=IFCAXIS2PLACEMENT2D(#20,$);\n#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,1.,1.);\n"
                           "#23=IFCDIRECTION((0.,0.,1.));\n#24=IFCEXTRUDEDAREASOLID(#22,#5,#23,1.);\n"
                           "#4=IFCCARTESIANPOINT((9.,9.,9.));\n"
                           "#30=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#24));\n"
                           "#31=IFCPRODUCTDEFINITIONSHAPE($,$,(#30));\n"
                           "#32=IFCBUILDINGELEMENTPROXY('0000000000000000000010',$,'P',$,$,#8,#31,$,$);\n"
                           "ENDSEC;\nEND-ISO-10303-21;\n";
  const QString path = file(QStringLiteral("damaged.ifc"));
  kvn::testing::writeFile(path, QByteArray::fromStdString(text));
  answerFileDialog(path);
  run("ifc_load");
  EXPECT_EQ(aborted(), 0) << printed().toStdString();
  EXPECT_EQ(projects(), 1u);
  // Counting to 1 also catches a message printed twice. The expected text stops before the
  // reader's own reason, so the wording of that reason is not fixed here.
  EXPECT_EQ(printed().count(QStringLiteral("Left out of the file: 2 instances that could not be read (the first at "
                                           "line 15, column 24: ")),
            1)
    << printed().toStdString();
}

// A file whose product with a shape stands outside its site's structure links
// drawing nothing, and says so.
TEST_F(IfcCommandsTest, ALinkThatDrawsNoneOfTheShapesSaysSo)
{
  // #11 puts the site under the project, but no relation places the proxy #32 in the site. The
  // site is a product as well, yet its representation is "$", so productsWithAShape counts #32
  // alone and the message says "of 1".
  const std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                           "FILE_NAME('h.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                           "ENDSEC;\nDATA;\n#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#3=IFCUNITASSIGNMENT((#1));\n"
                           "#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
                           "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);\n"
                           "#7=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,(#6),#3);\n"
                           "#8=IFCLOCALPLACEMENT($,#5);\n"
                           "#10=IFCSITE('0000000000000000000002',$,'Site',$,$,#8,$,$,.ELEMENT.,$,$,$,$,$);\n"
                           "#11=IFCRELAGGREGATES('0000000000000000000003',$,$,$,#7,(#10));\n"
                           "#20=IFCCARTESIANPOINT((0.5,0.5));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                           "#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,1.,1.);\n#23=IFCDIRECTION((0.,0.,1.));\n"
                           "#24=IFCEXTRUDEDAREASOLID(#22,#5,#23,1.);\n"
                           "#30=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#24));\n"
                           "#31=IFCPRODUCTDEFINITIONSHAPE($,$,(#30));\n"
                           "#32=IFCBUILDINGELEMENTPROXY('0000000000000000000010',$,'P',$,$,#8,#31,$,$);\n"
                           "ENDSEC;\nEND-ISO-10303-21;\n";
  const QString path = file(QStringLiteral("outside.ifc"));
  kvn::testing::writeFile(path, QByteArray::fromStdString(text));
  answerFileDialog(path);
  run("ifc_load");
  EXPECT_EQ(aborted(), 0) << printed().toStdString();
  EXPECT_EQ(projects(), 1u);
  // The message needs both load counts, drawn and skipped, to be 0. The link itself succeeds: one
  // project is added and nothing is aborted.
  EXPECT_EQ(printed().count(QStringLiteral("No product of the file is drawn, of 1 with a shape: a link draws those its "
                                           "project's spatial structure holds (importIfcAdv brings in every one).")),
            1)
    << printed().toStdString();
}

// Maps that each map the one below twice over forty levels, as a file of
// nested maps writes them, load at once: each map composed once.
TEST_F(IfcCommandsTest, NestedMapsLoadWhole)
{
  // The box #24 lies at the bottom, in map #1000. Following each use separately would reach it
  // 2^40 times, about 1.1 million million, so a load that did not reuse composed maps would not
  // end in practical time.
  std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                     "FILE_NAME('h.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                     "ENDSEC;\nDATA;\n#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#3=IFCUNITASSIGNMENT((#1));\n"
                     "#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
                     "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);\n"
                     "#7=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,(#6),#3);\n"
                     "#8=IFCLOCALPLACEMENT($,#5);\n#20=IFCCARTESIANPOINT((0.5,0.5));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                     "#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,1.,1.);\n#23=IFCDIRECTION((0.,0.,1.));\n"
                     "#24=IFCEXTRUDEDAREASOLID(#22,#5,#23,1.);\n#33=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#4,1.,$);\n"
                     "#1000=IFCREPRESENTATIONMAP(#5,#1001);\n#1001=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#24));\n";
  // The number of the topmost map so far, which the next level refers to.
  int map = 1000;
  for (int level = 1; level <= 40; ++level)
  {
    // Each level takes four numbers: two items, their representation and its map. Level 1 uses
    // 1004 to 1007 and level 40 uses 1160 to 1163, clear of #2000 and up. m must be taken before
    // map moves on below, or the items would refer to the map of their own level.
    const std::string k = std::to_string(1000 + 4 * level), m = std::to_string(map);
    const std::string a = "#" + k, b = "#" + std::to_string(1001 + 4 * level), rep = "#" + std::to_string(1002 + 4 * level);
    map = 1003 + 4 * level;
    text += a + "=IFCMAPPEDITEM(#" + m + ",#33);\n" + b + "=IFCMAPPEDITEM(#" + m + ",#33);\n" + rep +
            "=IFCSHAPEREPRESENTATION(#6,'Body','MappedRepresentation',(" + a + "," + b + "));\n#" + std::to_string(map) +
            "=IFCREPRESENTATIONMAP(#5," + rep + ");\n";
  }
  // One item places the top map, #1163 after forty levels, and the proxy #3002 gives it to a
  // product.
  text += "#2000=IFCMAPPEDITEM(#" + std::to_string(map) + ",#33);\n"
          "#3000=IFCSHAPEREPRESENTATION(#6,'Body','MappedRepresentation',(#2000));\n"
          "#3001=IFCPRODUCTDEFINITIONSHAPE($,$,(#3000));\n"
          "#3002=IFCBUILDINGELEMENTPROXY('0000000000000000000010',$,'P',$,$,#8,#3001,$,$);\n"
          "ENDSEC;\nEND-ISO-10303-21;\n";
  const QString path = file(QStringLiteral("nested-maps.ifc"));
  kvn::testing::writeFile(path, QByteArray::fromStdString(text));
  answerFileDialog(path);
  run("ifc_load");
  EXPECT_EQ(aborted(), 0) << printed().toStdString();
  EXPECT_EQ(projects(), 1u);
  EXPECT_EQ(tables(), 10u);
}

// The tables service of the module, failing from the nth table on.
class FailingTables : public QObject, public kvnITablesModule
{
  Q_OBJECT
  Q_INTERFACES(kvnITablesModule)
public:
  // Not owned; it has to be set before the first table that is let through.
  kvnITablesModule* real = nullptr;
  int left = 0;
  bool addTable(kvnDbTable* table) override
  {
    // Tests the count before lowering it: with left = 3 the calls see 3, 2 and 1 and go to the
    // real service, the fourth sees 0 and throws. The count goes on below zero, so later calls
    // throw as well.
    if (left-- <= 0)
      throw OdError(eInvalidInput);
    return real->addTable(table);
  }
};

TEST_F(IfcCommandsTest, AFailingTableEndsTheLoadThroughCommandAbortedWithTheEarlierOnesKept)
{
  const QString id = QStringLiteral("kvn.ITablesModule");
  const QList<QPointer<QObject>> services = app()->findServices(id);
  // With exactly one service registered, taking it out below leaves the failing one as the only
  // one to be found.
  ASSERT_EQ(services.size(), 1);
  QObject* service = services.first();
  FailingTables failing;
  failing.real = qobject_cast<kvnITablesModule*>(service);
  failing.left = 3;
  // The real service is taken out first, so the command cannot find it beside the failing one.
  app()->unregisterService(id, service);
  app()->registerService(id, &failing);
  answerFileDialog(ifcFile(QStringLiteral("site.ifc")));
  run("ifc_load");
  EXPECT_EQ(aborted(), 1);
  // The project is linked before the tables are made, and a failing table does not undo it.
  EXPECT_EQ(projects(), 1u) << "the project stays";
  EXPECT_EQ(tables(), 3u) << "the tables before the failing one stay";
  EXPECT_TRUE(waitingClosed());

  // No tables service at all: the first table fails, nothing is called.
  app()->unregisterService(id, &failing);
  answerFileDialog(ifcFile(QStringLiteral("site.ifc")));
  run("ifc_load");
  // Put back before the checks and the tear-down. The local failing object was unregistered above,
  // so no pointer to it stays behind when the test returns.
  app()->registerService(id, service);
  // Totals of both runs: the second adds one abort and one project, while the three tables are
  // still those of the first.
  EXPECT_EQ(aborted(), 2);
  EXPECT_EQ(projects(), 2u);
  EXPECT_EQ(tables(), 3u);
  EXPECT_TRUE(waitingClosed());
}

TEST_F(IfcCommandsTest, AMergeWritesTheSecondFileCombinedNextToIt)
{
  const QString first = ifcFile(QStringLiteral("a/site.ifc"));
  // The two folders differ, so the checks can tell which choice set the dialog's folder and which
  // one was stored last.
  const QString second = ifcFile(QStringLiteral("b/plan.ifc"));
  QString secondOpenedIn;
  answerFileDialog(first);
  answerFileDialog(second, &secondOpenedIn);
  run("ifc_merge");
  EXPECT_EQ(aborted(), 0) << printed();
  EXPECT_EQ(QDir(secondOpenedIn).canonicalPath(), QDir(file("a")).canonicalPath()) << "where the first choice was";
  EXPECT_EQ(QDir(settings().value(kLastFolder).toString()).canonicalPath(), QDir(file("b")).canonicalPath());
  const QString merged = file(QStringLiteral("b/plan_MERGED.ifc"));
  ASSERT_TRUE(QFileInfo::exists(merged));
  // Both began as byte copies of one template, so they must still be equal.
  EXPECT_EQ(kvn::testing::readFile(second), kvn::testing::readFile(first)) << "the chosen files are not changed";
  EXPECT_EQ(projects(), 0u) << "the drawing is unchanged";
  EXPECT_EQ(tables(), 0u);
  EXPECT_EQ(app()->busyTexts, QStringList{QStringLiteral("Loading IFC models...")});
  EXPECT_TRUE(waitingClosed());

  // Static, so that the services outlive the database they create, as the merge command also
  // arranges for its own.
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr read = services.createDatabase(0);
  ASSERT_EQ(read->readFile(OdString::fromQString(merged)), eOk);
  // Each input has a project of its own; the merged file must hold a single one.
  EXPECT_EQ(read->getModel()->getEntityExtent("IfcProject").size(), 1u);
  EXPECT_EQ(read->getModel()->getEntityExtent("IfcSite").size(), 1u) << "the template's site, one GlobalId in both files";
}

TEST_F(IfcCommandsTest, MergeFailuresAreSaid)
{
  const QString modern = ifcFile(QStringLiteral("plan.ifc"));
  const QString old = file(QStringLiteral("old.ifc"));
  // A minimal file that can be read, with just a project in it, so the run gets past the opening
  // and fails at the combining.
  kvn::testing::writeFile(old, "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
                 "FILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
                 "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'Old',$,$,$,$,$,$);\nENDSEC;\nEND-ISO-10303-21;\n");
  // Another schema: nothing combined, nothing written, and it is said.
  answerFileDialog(old);
  answerFileDialog(modern);
  run("ifc_merge");
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("plan_MERGED.ifc"))));
  EXPECT_TRUE(printed().contains(QStringLiteral("cannot be combined"))) << printed();
  EXPECT_EQ(aborted(), 0) << "the command still ends normally";

  // A merged name that cannot be written.
  history()->clearHistory();
  // A folder takes the merged name, and the folder inside keeps it from being empty, so no file
  // can be written there.
  QDir().mkpath(file(QStringLiteral("plan_MERGED.ifc/inside")));
  answerFileDialog(ifcFile(QStringLiteral("site.ifc")));
  answerFileDialog(modern);
  run("ifc_merge");
  EXPECT_TRUE(printed().contains(QStringLiteral("could not be written"))) << printed();
  EXPECT_TRUE(QFileInfo(file(QStringLiteral("plan_MERGED.ifc"))).isDir());
  EXPECT_EQ(aborted(), 0);

  // A cancelled first choice still shows the second, then ends quietly.
  history()->clearHistory();
  // Filled only if the second dialog is shown, which is what the check after the run looks at.
  QString secondShown;
  answerFileDialog(QString());
  answerFileDialog(modern, &secondShown);
  run("ifc_merge");
  EXPECT_FALSE(secondShown.isEmpty());
  EXPECT_EQ(aborted(), 0);
  // The failure line begins with "IFC file", so its absence shows that the cancel was not reported
  // as an error.
  EXPECT_FALSE(printed().contains(QStringLiteral("IFC file"))) << printed();
  // The list is not cleared within this test: the two entries come from the two merges above, and
  // the cancelled one added none.
  EXPECT_EQ(app()->busyTexts.size(), 2) << "no waiting dialog for a cancelled merge";

  // A file that is not IFC, chosen second: named in the console line.
  history()->clearHistory();
  const QString broken = file(QStringLiteral("broken.ifc"));
  kvn::testing::writeFile(broken, "not a STEP file");
  answerFileDialog(modern);
  answerFileDialog(broken);
  run("ifc_merge");
  // The first abort of this test; the refused combine, the failed write and the cancel before it
  // left the count at 0.
  EXPECT_EQ(aborted(), 1);
  // The first file opens without error, so the path in the message shows that the name follows the
  // file being opened.
  EXPECT_TRUE(printed().contains(broken)) << printed();
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("broken_MERGED.ifc"))));
  EXPECT_TRUE(waitingClosed());
}

TEST(IfcMergedName, DropsExactlyFourCharacters)
{
  EXPECT_EQ(kvnMergedIfcFileName(QStringLiteral("/data/site.ifc")), QStringLiteral("/data/site_MERGED.ifc"));
  // The case of the old extension plays no part; the new one is written in lower case.
  EXPECT_EQ(kvnMergedIfcFileName(QStringLiteral("/data/plan.IFC")), QStringLiteral("/data/plan_MERGED.ifc"));
  // Four characters go whatever they are: ".ifczip" loses "czip" and keeps ".if".
  EXPECT_EQ(kvnMergedIfcFileName(QStringLiteral("/data/plan.ifczip")), QStringLiteral("/data/plan.if_MERGED.ifc"));
}

// Replaces just the saving: it notes each path it is given and returns the result set in answer,
// eOk by default. The rest comes from kvnNullBimModule.
class SavingBim : public QObject, public kvnNullBimModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnBimModule)
public:
  OdResult answer = eOk;
  QStringList saved;
  OdResult saveCurrentIfcProjectAs(const OdString& path) override
  {
    saved << path.toQString();
    return answer;
  }
};

TEST_F(IfcCommandsTest, SaveAsAsksUntilItHasANameAndEndsThroughCommandAbortedOnFailure)
{
  // Made here directly, because the module does not register this command and the console could
  // not run it by name.
  OdStaticRxObject<kvnCmdIfcCurrentProjectSaveAs> command;
  EXPECT_EQ(command.globalName(), OdString(OD_T("ifc_curr_proj_save_as")));
  EXPECT_EQ(command.groupName(), OdString(OD_T("xBim")));
  EXPECT_FALSE(command.implementPropertiesSource());
  // Runs the command once with the given answers and hands back the user IO, so a test can see
  // what was asked. No console stands between, so an error the command lets out reaches the test
  // itself.
  auto runWith = [&](std::initializer_list<const OdChar*> answers) {
    OdSmartPtr<kvnAnsweringUserIO> io = OdRxObjectImpl<kvnAnsweringUserIO>::createObject();
    for (const OdChar* a : answers)
      io->answers.push_back(OdString(a));
    command.executeCommand(ExDbCommandContext::createObject(io.get(), current()));
    return io;
  };
  // This system's module writes nothing and answers 3.
  const QString target = file(QStringLiteral("saved.ifc"));
  OdSmartPtr<kvnAnsweringUserIO> io = runWith({OD_T(""), OD_T(""), OdString::fromQString(target).c_str()});
  EXPECT_EQ(io->asked, 3) << "an empty answer asks again";
  EXPECT_EQ(io->options, 0x1000001);
  EXPECT_EQ(io->prompt, OdString(OD_T("Select file to save")));
  EXPECT_EQ(io->caption, OdString(OD_T("Select file to save")));
  EXPECT_EQ(io->extension, OdString(OD_T("ifc")));
  EXPECT_EQ(io->filter, OdString(OD_T("ifc files (*.ifc)|*.ifc|")));
  // The path was accepted, but the module's result is not eOk, so the command throws to itself and
  // ends in commandAborted.
  EXPECT_EQ(aborted(), 1);
  EXPECT_FALSE(QFileInfo::exists(target));

  // A module of its own: success ends without commandAborted, a cancel with it once.
  SavingBim bim;
  // m_bim is taken out so that the command finds the local module alone.
  app()->unregisterService(QString::fromLatin1(IkvnBimModule::serviceId()), m_bim);
  app()->registerService(QString::fromLatin1(IkvnBimModule::serviceId()), &bim);
  runWith({OdString::fromQString(target).c_str()});
  EXPECT_EQ(bim.saved, QStringList{target});
  // Still the 1 of the run before: a successful save adds no abort.
  EXPECT_EQ(aborted(), 1);
  // This answer makes the user IO throw, which leaves the asking loop after one question; the
  // module is not called, so the list of saved paths keeps its single entry.
  io = runWith({OD_T("!cancel")});
  EXPECT_EQ(io->asked, 1);
  EXPECT_EQ(aborted(), 2);
  EXPECT_EQ(bim.saved.size(), 1);
  // The local module must be out of the registry before it is destroyed, and the next case needs
  // no BIM module at all.
  app()->unregisterService(QString::fromLatin1(IkvnBimModule::serviceId()), &bim);

  // No BIM module: error 418 to the caller.
  try
  {
    runWith({OdString::fromQString(target).c_str()});
    // Records a failure without leaving the test, so the real module is registered again in either
    // case.
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNullPtr);
  }
  // The fixture's module is back in place before the base tears down.
  app()->registerService(QString::fromLatin1(IkvnBimModule::serviceId()), m_bim);
}
} // namespace

#include "kvnIfcCommandsTests.moc"
