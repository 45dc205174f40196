// "reimportFile", "checkUpdatedImportedFiles" and "export" typed into the
// console over a project the tests write, with fake readers behind the
// import routine and the selector dialog worked through its grid.
#include "kvnExportCommand.h"
#include "kvnImportModelFile.h"
#include "kvnImporterReaders.h"
#include "kvnImporterTestSupport.h"
#include "kvnReimport.h"
#include "ImportOptionsDialog.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"
#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"
#include "kvnDbVersion.h"
#include "kvnOdDbXBlocksManager.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "OdDbDictionary.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbBlockTableRecord.h"
#include "OdPropContext.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

namespace
{
// Has to be called before the script runs, since the dialog comes up while the command is still at
// work. The button is found by its exact text, and a text that matches none is reported as a test
// failure.
void answerOptions(const char* click)
{
  answerNextModal<ImportOptionsDialog>([click](ImportOptionsDialog* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QLatin1String(click))
        return b->click();
    ADD_FAILURE() << "no button " << click;
  });
}

// The grids of the dialog: the tables with a column "Import".
QList<QTreeView*> gridsOf(OdqPropertyDialog* dialog)
{
  // A view without a model is passed over by the loop condition. A view is added once for each
  // matching column, so the size of the list is the number of grids as long as a grid has one
  // "Import" column.
  QList<QTreeView*> grids;
  for (QTreeView* view : dialog->findChildren<QTreeView*>())
    for (int c = 0; view->model() && c < view->model()->columnCount(); ++c)
      if (view->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Import"))
        grids << view;
  return grids;
}

// Unticks the rows of the files, through the grids' cells.
void untickRows(OdqPropertyDialog* dialog, const QStringList& files)
{
  // Files are compared with the text of the "File path" cell, so callers pass the full source path
  // as it was recorded. The columns are looked up by header, not by position. A failed ASSERT
  // leaves only this function, not the test that called it.
  for (QTreeView* view : gridsOf(dialog))
  {
    QAbstractItemModel* model = view->model();
    int fileColumn = -1, tickColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
    {
      const QString header = model->headerData(c, Qt::Horizontal).toString();
      if (header == QLatin1String("File path"))
        fileColumn = c;
      if (header == QLatin1String("Import"))
        tickColumn = c;
    }
    ASSERT_GE(fileColumn, 0);
    ASSERT_GE(tickColumn, 0);
    for (int r = 0; r < model->rowCount(); ++r)
    {
      if (files.contains(model->index(r, fileColumn).data().toString()))
      {
        // The tick goes through the model as a check state, so the edit takes the way from the
        // grid back to the selector's rows instead of changing the rows directly.
        EXPECT_TRUE(model->setData(model->index(r, tickColumn), int(Qt::Unchecked), Qt::CheckStateRole));
      }
    }
  }
}

// Sets up a running platform with editor, console, importer module and property services over a
// project in a temporary folder. Commands are typed with runScript and judged by the console's
// history, the calls the fake readers noted and the files on disk.
class ImporterCommandsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    kvnFakeReaders::reset();
    // The reader maker is global state. It is replaced before a command can run, and TearDown puts
    // the default makers back for the next test.
    kvnImporterReaders().assimp = [] { return new kvnFakeAssimp; };
    startPlatform();
    startEditor(OD_T("kvnImporterCommandsTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
    // The tests need the concrete service for its scripts and history, which is why the console
    // interface is cast and a failing cast ends the set-up.
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    m_console->setHostAppServices(&m_services);
    // The application is given a plain pointer to a member of this fixture, so TearDown has to
    // clear it before the fixture goes.
    app()->hostServices = &m_services;
    app()->missingTexture = kvn::testing::writeFile(m_dir.filePath("missing.png"), "missing");
    m_root = m_dir.filePath(QStringLiteral("garden"));
    m_projects.reset(new kvnFakeProjectManager(m_root));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    // The records written by imported() name the template "import", and this is the file that goes
    // with it.
    writeDrawing(m_root + QStringLiteral("/Templates/import.dwt"));
    // All three folders must exist even when a test uses only one, because the scan fails at the
    // first one missing.
    for (const char* folder : {"/IFC", "/Models", "/Objects"})
      QDir().mkpath(m_root + QLatin1String(folder));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  void TearDown() override
  {
    // An answer armed by a test that never reached its dialog must not be left for a later test.
    dropPendingAnswers();
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    installPropDialogWork(nullptr);
    unregisterPropServices();
    // The registration holds the raw pointer, so it is withdrawn while m_projects still owns the
    // object.
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->hostServices = nullptr;
    app()->missingTexture.clear();
    m_console = nullptr;
    stopPlatform();
    kvnImporterReaders() = kvnImporterReaderMakers();
  }

  // Creates the folder when needed and writes an empty metric drawing under whatever name it gets,
  // which also serves for the ".dwt" template and for a name in capitals. The path comes back so
  // that calls can be nested.
  QString writeDrawing(const QString& path)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    pDb->writeFile(OdString::fromQString(path));
    return path;
  }
  // An imported drawing "<folder>/<name>.dwg" of the source with its options
  // file; the digest recorded is the source's unless stale.
  QString imported(const QString& folder, const QString& name, const QString& source, bool stale = false)
  {
    const QString drawing = writeDrawing(m_root + "/" + folder + "/" + name + ".dwg");
    LoadingOptions o;
    o.importerHelperType = ImporterHelperType::Assimp;
    o.sourceFilename = source;
    // The record must name the drawing it lies beside. One that names another drawing is refused,
    // as the scan test shows with "foreign".
    o.destinationFilename = drawing;
    o.importTemplateFile = QStringLiteral("import");
    o.targetUnits = OdDb::kUnitsMeters;
    // The stale digest has the 32 hex digits of an MD5 but not the value of the source, so the
    // scan sees a changed file without the source being touched.
    o.md5 = stale ? QStringLiteral("0123456789abcdef0123456789abcdef") : md5OfFile(source);
    EXPECT_TRUE(o.writeJson(m_root + "/" + folder + "/" + name + ".kvnImpOpts"));
    return drawing;
  }
  QString source(const QString& name, const QByteArray& content = "o cube\nv 0 0 0\n")
  {
    return kvn::testing::writeFile(m_dir.filePath("sources/" + name), content);
  }
  // Holds everything since the last clearHistory, so a check that a text is absent means little
  // unless the history was cleared at the right moment.
  QString printed() const { return m_console->history().join(QLatin1Char('\n')); }
  // The rows of the groups as "label|file", in order.
  static QStringList rowsOf(const UpdatedImportGroups& groups)
  {
    QStringList rows;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g)
      for (const UpdatedImport& u : g.value())
        rows << g.key() + "|" + QFileInfo(u.options.sourceFilename).fileName();
    return rows;
  }
  // Answers the selector dialog: records what it lists, unticks the files, accepts or not.
  void answerSelector(bool accept, const QStringList& untick = {})
  {
    // The handler stays in place until it is replaced, so one call answers several dialogs in a
    // row. Its result of 1 or 0 stands for the accepted or cancelled dialog. The titles and grid
    // counts add up over the calls, and a test that counts afresh clears them first.
    OdqPropertyDialog::setHeadlessHandler([this, accept, untick](OdqPropertyDialog* dialog) {
      m_titles << dialog->windowTitle();
      m_grids << gridsOf(dialog).size();
      untickRows(dialog, untick);
      return accept ? 1 : 0;
    });
  }

  // Declared first and therefore destroyed last, after the members that work with files below it.
  QTemporaryDir m_dir;
  QString m_root;
  OdStaticRxObject<OdDbTestHostServices> m_services;
  kvnConsoleService* m_console = nullptr;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  QStringList m_titles;
  QList<int> m_grids;
};

// ---- reimportFile --------------------------------------------------------------------------

TEST_F(ImporterCommandsTest, ReimportFileRefusesWhatWasNotImported)
{
  const QString oak = source("oak.obj");
  // This gives "oak.txt" a valid options file with its base name, so its refusal can only come
  // from the suffix. "upper.DWG" gets a record for the same reason.
  imported("Models", "oak", oak, true);
  writeDrawing(m_root + "/Models/bare.dwg");
  kvn::testing::writeFile(m_root + "/Models/upper.DWG", "x");
  kvn::testing::writeFile(m_root + "/Models/upper.kvnImpOpts", "{}");
  kvn::testing::writeFile(m_root + "/Models/oak.txt", "x");
  // A case with a single line is one where the command must not add "Reimport failed!". The
  // missing file is the only such case, and the check below derives this from the number of lines.
  const struct { const char* file; QStringList lines; } cases[] = {
    {"/Models/none.dwg", {"File doesn't exist!"}},
    {"/Models/upper.DWG", {"File extention must be DWG!", "Reimport failed!"}},
    {"/Models/oak.txt", {"File extention must be DWG!", "Reimport failed!"}},
    {"/Models/bare.dwg", {"The file has not been imported!", "Reimport failed!"}},
  };
  for (const auto& c : cases)
  {
    m_console->clearHistory();
    // A refusal fails the script's line, said as an error with no cancel mark.
    EXPECT_FALSE(m_console->runScript({QStringLiteral("reimportFile"), m_root + QLatin1String(c.file)})) << c.file;
    for (const QString& line : c.lines)
      EXPECT_TRUE(printed().contains(line)) << c.file << "\n" << printed().toStdString();
    EXPECT_EQ(printed().contains("Reimport failed!"), c.lines.size() > 1) << c.file;
    EXPECT_FALSE(printed().contains("*Cancel*")) << c.file << "\n" << printed().toStdString();
    // After a refusal the console must be waiting for a new command, with no prompt of the old one
    // left open.
    EXPECT_TRUE(m_console->isIdle());
  }
  // None of the refusals came as far as opening a source.
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());
}

TEST_F(ImporterCommandsTest, ReimportFileRebuildsWithTheRecordedChoicesOrSaysItFailed)
{
  const QString oak = source("oak.obj");
  const QString drawing = imported("Models", "oak", oak, true);
  // A single re-import shows the options dialog, filled from the record, and goes on only when it
  // is confirmed.
  answerOptions("Ok");
  m_console->runScript({QStringLiteral("reimportFile"), drawing});
  EXPECT_EQ(kvnFakeReaders::calls(), QStringList{"assimp " + oak}) << printed().toStdString();
  LoadingOptions recorded;
  // The re-import writes the record anew. With the digest now that of the source, the update check
  // would no longer list this drawing.
  ASSERT_TRUE(recorded.readJson(m_root + "/Models/oak.kvnImpOpts", false, false));
  EXPECT_EQ(recorded.md5, md5OfFile(oak));
  EXPECT_FALSE(printed().contains("Reimport failed!"));

  // By now the record is up to date, yet the second run still reaches the reader: reimportFile
  // does not compare digests, only the scan does.
  kvnFakeReaders::answer() = kvnFakeReaders::Fail;
  const QByteArray before = kvn::testing::readFile(drawing);
  answerOptions("Ok");
  m_console->clearHistory();
  EXPECT_FALSE(m_console->runScript({QStringLiteral("reimportFile"), drawing}));
  EXPECT_TRUE(printed().contains("Reimport failed!")) << printed().toStdString();
  EXPECT_FALSE(printed().contains("*Cancel*")) << printed().toStdString();
  // The bytes are compared, so even a rewrite with equal content but another time stamp inside
  // would show.
  EXPECT_EQ(kvn::testing::readFile(drawing), before);
}

// ---- The update check ----------------------------------------------------------------------

TEST_F(ImporterCommandsTest, TheScanListsChangedSourcesByFolderAndFile)
{
  // "changed" is the source of three records below, two of them refused, so it must appear once in
  // the result and not three times.
  const QString changed = source("changed.obj"), same = source("same.obj"), gone = source("gone.obj");
  // "b" is written before "a" to show that the order comes from the sorted names and not from the
  // order of creation.
  imported("Objects", "b", changed, true);
  imported("Objects", "a", source("a.obj"), true);
  imported("IFC", "tower", source("tower.ifc"), true);
  imported("Models", "same", same);
  imported("Models", "gone", gone, true);
  // The record is stale, but a source that no longer exists cannot be read again, so the drawing
  // is left out.
  QFile::remove(gone);
  // A drawing without its options file, one in capitals, an unreadable record.
  writeDrawing(m_root + "/Models/plain.dwg");
  // The name filter lets the capitals through and the exact suffix test drops them, although the
  // options file is there.
  writeDrawing(m_root + "/Models/CAPS.DWG");
  kvn::testing::writeFile(m_root + "/Models/CAPS.kvnImpOpts", "{}");
  writeDrawing(m_root + "/Models/broken.dwg");
  kvn::testing::writeFile(m_root + "/Models/broken.kvnImpOpts", "{ not json");
  // Records the re-import would refuse: another drawing's, an import into a current drawing.
  imported("Models", "foreign", changed, true);
  LoadingOptions foreign;
  ASSERT_TRUE(foreign.readJson(m_root + "/Models/foreign.kvnImpOpts", false, false));
  // The path belongs to a real drawing in another folder, so only the mismatch with the drawing
  // beside the record can cause the refusal.
  foreign.destinationFilename = m_root + "/Objects/b.dwg";
  ASSERT_TRUE(foreign.writeJson(m_root + "/Models/foreign.kvnImpOpts"));
  imported("Models", "current", changed, true);
  LoadingOptions current;
  ASSERT_TRUE(current.readJson(m_root + "/Models/current.kvnImpOpts", false, false));
  current.loadInCurrentFile = true;
  ASSERT_TRUE(current.writeJson(m_root + "/Models/current.kvnImpOpts"));

  UpdatedImportGroups groups;
  ASSERT_TRUE(scanUpdatedImports(projectReimportFolders(), m_console->messageSink(), groups));
  // The groups come in label order and the files in drawing name order: "a" with a.obj, then "b"
  // with changed.obj. Models has no group at all, because none of its drawings qualified.
  EXPECT_EQ(rowsOf(groups), (QStringList{"IFC|tower.ifc", "Objects|a.obj", "Objects|changed.obj"}));
  EXPECT_EQ(groups.value("Objects").first().optionsFile,
            QDir::toNativeSeparators(m_root + "/Objects") + QDir::separator() + "a.kvnImpOpts");
  // A refused record is reported and skipped, and the scan still succeeds.
  EXPECT_TRUE(printed().contains("The options file does not belong to the drawing beside it!"));
  EXPECT_TRUE(printed().contains("The options of an import into the current drawing cannot be re-imported!"));

  // A missing folder ends the scan at once.
  groups.clear();
  ReimportFolders folders = projectReimportFolders();
  // At index 1 the missing folder comes after IFC and before Models, so a good folder ahead of it
  // does not save the scan.
  folders.insert(1, qMakePair(m_root + QStringLiteral("/Nowhere"), QStringLiteral("Nowhere")));
  m_console->clearHistory();
  EXPECT_FALSE(scanUpdatedImports(folders, m_console->messageSink(), groups));
  EXPECT_TRUE(printed().contains("Folder doesn't exist!"));
}

TEST_F(ImporterCommandsTest, TheSelectorWritesItsGridAndTakesOnlyItsOwnTicks)
{
  ReimportSelector selector = makeReimportSelector();
  // The rows are added after the selector was made, since the callback reads the list at the time
  // the values are asked for. The "&" in the name checks that the text is escaped in the XML.
  selector.rows->append(ReimportRow{"Models", "/src/oak & ash.obj", true, "/p/oak.kvnImpOpts"});
  selector.rows->append(ReimportRow{"Models", "/src/elm.obj", true, "/p/elm.kvnImpOpts"});
  OdString xml;
  ASSERT_TRUE(selector.source->getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  EXPECT_TRUE(text.contains(R"(Path="" Name="importGrid" Value="" Type="grid")")) << text.toStdString();
  EXPECT_TRUE(text.contains(R"(Path="importGrid" Name="1" Value="" Type="row")"));
  EXPECT_TRUE(text.contains(R"(Path="importGrid/0" Name="folder" Value="Models" Type="string" )"
                            R"(VisibleName="Project folder" Enabled="false")"));
  EXPECT_TRUE(text.contains(R"(Name="filename" Value="/src/oak &amp; ash.obj" Type="string" )"
                            R"(VisibleName="File path" Enabled="false")"));
  EXPECT_TRUE(text.contains(R"(Path="importGrid/1" Name="doImport" Value="true" Type="bool" VisibleName="Import")"));

  // Each case gives a path, a value, whether the source takes it, and the ticks of both rows
  // afterwards. "yes" is taken and leaves the tick set, while an empty value clears it. With two
  // rows, index 2 is the first one out of range.
  const struct { const char* path; const char* value; bool taken; bool first, second; } cases[] = {
    {"importGrid/1/doImport", "false", true, true, false},
    {"importGrid/1/doImport", "FALSE", true, true, false},
    {"importGrid/0/doImport", "0", true, false, true},
    {"importGrid/0/doImport", "", true, false, true},
    {"importGrid/0/doImport", "yes", true, true, true},
    {"importGrid/2/doImport", "false", false, true, true},
    {"importGrid/-1/doImport", "false", false, true, true},
    {"importGrid/x/doImport", "false", false, true, true},
    {"importGrid/0/folder", "false", false, true, true},
    {"a/importGrid/0/doImport", "false", false, true, true},
    {"importGrid/0/doimport", "false", false, true, true},
  };
  for (const auto& c : cases)
  {
    (*selector.rows)[0].doImport = (*selector.rows)[1].doImport = true;
    OdPropSource::Action_t action = 0;
    // Both ticks were set again just before, so a path that is not taken must leave both of them
    // true.
    EXPECT_EQ(selector.source->setPropertyValue(OdString(c.path), OdString(c.value), action), c.taken) << c.path;
    EXPECT_EQ(selector.rows->at(0).doImport, c.first) << c.path << " " << c.value;
    EXPECT_EQ(selector.rows->at(1).doImport, c.second) << c.path << " " << c.value;
  }
  OdStringArray values, icons;
  // A tick has no list of values to choose from, so the callback for possible values declines.
  EXPECT_FALSE(selector.source->getPropertyPossibleValues(OD_T("importGrid/0/doImport"), values, icons));
}

TEST_F(ImporterCommandsTest, TheUpdateCheckRebuildsTheTickedDrawingsOnce)
{
  const QString oak = source("oak.obj"), elm = source("elm.obj"), yew = source("yew.obj");
  imported("Models", "oak", oak, true);
  imported("Models", "elm", elm, true);
  imported("Objects", "yew", yew, true);

  // Cancelled: nothing rebuilt.
  answerSelector(false);
  // Cancelling is not a failure, so the script's line succeeds.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")}));
  EXPECT_EQ(m_titles, QStringList{"Re-import files in project folders"});
  // One dialog with two grids: Models with elm and oak, Objects with yew.
  EXPECT_EQ(m_grids, QList<int>{2});
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());

  // Every row unticked: nothing rebuilt, nothing said.
  answerSelector(true, {oak, elm, yew});
  m_console->clearHistory();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")}));
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());
  // Accepting without a tick runs the import loop without a single import, which counts as
  // success.
  EXPECT_FALSE(printed().contains("Incorrect excution!"));

  // Elm unticked: the others rebuilt in order, listed no more.
  answerSelector(true, {elm});
  EXPECT_TRUE(m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")})) << printed().toStdString();
  // The full order is elm, oak, yew, by label and then by drawing name. Without elm, oak and yew
  // remain.
  EXPECT_EQ(kvnFakeReaders::calls(), (QStringList{"assimp " + oak, "assimp " + yew}));
  UpdatedImportGroups groups;
  // The scan is called with no output here, and its messages are then dropped.
  ASSERT_TRUE(scanUpdatedImports(projectReimportFolders(), nullptr, groups));
  // Elm keeps its old digest because it was not imported, so it is offered again the next time.
  EXPECT_EQ(rowsOf(groups), QStringList{"Models|elm.obj"});

  // A first failing row ends the run: the rows after it stay as they were.
  imported("Models", "ash", source("ash.obj"), true);
  kvnFakeReaders::calls().clear();
  kvnFakeReaders::answer() = kvnFakeReaders::Fail;
  answerSelector(true);
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")});
  EXPECT_EQ(kvnFakeReaders::calls().size(), 1) << kvnFakeReaders::calls().join('\n').toStdString();
  EXPECT_TRUE(printed().contains("Incorrect excution!"));

  // Nothing changed: the dialog still opens, with no grid.
  kvnFakeReaders::answer() = kvnFakeReaders::Succeed;
  answerSelector(true);
  // This run rebuilds ash and elm and brings their records up to date. Only the next one, after
  // the lists are cleared, meets a project without changes.
  m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")});
  m_titles.clear();
  m_grids.clear();
  m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")});
  EXPECT_EQ(m_titles.size(), 1);
  EXPECT_EQ(m_grids, QList<int>{0});
}

TEST_F(ImporterCommandsTest, TheUpdateCheckWithoutProjectOrPropertyServices)
{
  imported("Models", "oak", source("oak.obj"), true);
  // The scan finds oak, but without the services there is no dialog. That ends the command with a
  // message and not as a failed run, so "Incorrect excution!" must be absent.
  unregisterPropServices();
  m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")});
  EXPECT_TRUE(printed().contains("Property Services not available!"));
  EXPECT_FALSE(printed().contains("Incorrect excution!"));
  // Registered again so that the second half fails for want of the project alone, and so that
  // TearDown finds the services it removes.
  registerPropServices();

  // Without a project manager the folder paths are empty. The scan stops at the first one, before
  // the dialog, and this time the command does report a failed run.
  app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  answerSelector(true);
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("checkUpdatedImportedFiles")});
  EXPECT_TRUE(printed().contains("Folder doesn't exist!"));
  EXPECT_TRUE(printed().contains("Incorrect excution!"));
  EXPECT_TRUE(m_titles.isEmpty()) << "nothing shown";
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());
  // TearDown withdraws this registration, so it is restored to the state SetUp left.
  app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
}

// ---- export --------------------------------------------------------------------------------

class ExportCommandTest : public ImporterCommandsTest
{
protected:
  // Adds a saved drawing with one material texture and one control dictionary entry, and an empty
  // output folder. The base set-up must come first, as it provides the host services the drawing
  // is created with.
  void SetUp() override
  {
    ImporterCommandsTest::SetUp();
    m_site = m_dir.filePath("site/site.dwg");
    QDir().mkpath(m_dir.filePath("site"));
    m_texture = kvn::testing::writeFile(m_dir.filePath("site/grass.png"), "grass");
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    OdDbMaterialPtr grass = OdDbMaterial::createObject();
    grass->setName(OD_T("Grass"));
    OdDbMaterialMap map;
    // The name has no folder, so the texture is found only by way of the drawing's own location.
    map.setSourceFileName(OD_T("grass.png"));
    grass->setDiffuse(OdDbMaterialColor(), map);
    OdDbDictionaryPtr(pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite))->setAt(OD_T("Grass"), grass);
    // This entry is there to be missed: the exported copy must not have it.
    OdDbDictionaryPtr(pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite))
      ->setAt(OD_T("kvnDynDrawCtrlDic"), OdDbDictionary::createObject());
    pDb->writeFile(OdString::fromQString(m_site));
    m_out = m_dir.filePath("out");
    QDir().mkpath(m_out);
  }
  bool open(const QString& path) { return m_console->runScript({QStringLiteral("open"), path}); }
  // Lists files and folders at every depth, relative to the folder and sorted, so that two lists
  // can be compared directly. Hidden entries are not included, and contents are not looked at.
  QStringList below(const QString& folder) const
  {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
      found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
  }
  OdDbDatabasePtr current() const { return OdDbDatabase::cast(m_console->currentDatabase()); }

  QString m_site, m_texture, m_out;
};

TEST_F(ExportCommandTest, AnExportedCopyOpensWithItsResourcesBesideIt)
{
  {
    // A multi-representation block, in the layout of the program's drawings.
    OdDbDatabasePtr pDb = m_services.readFile(OdString::fromQString(m_site));
    stampKvnDbVersion(pDb);
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, containerId);
    // Makes sure the block really is in the drawing, since otherwise its absence from the copy
    // would prove nothing.
    ASSERT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ').size(), 1);
    pDb->writeFile(OdString::fromQString(m_site));
  }
  // Opened only after the block was written to the file, so the drawing in memory has it.
  ASSERT_TRUE(open(m_site)) << printed().toStdString();
  // A resources folder left by an earlier run is used as it is.
  kvn::testing::writeFile(m_out + "/Copy.dwg_Resources/kept.txt", "kept");
  EXPECT_TRUE(m_console->runScript({QStringLiteral("export"), m_out + "/Copy.dwg"})) << printed().toStdString();
  // The texture joins the file that was already in the folder, and nothing is removed or renamed.
  EXPECT_EQ(below(m_out), (QStringList{"Copy.dwg", "Copy.dwg_Resources", "Copy.dwg_Resources/grass.png",
                                       "Copy.dwg_Resources/kept.txt"}));
  // The copy is opened through the console as a user would do it, and the checks that follow read
  // that drawing.
  ASSERT_TRUE(open(m_out + "/Copy.dwg"));
  OdDbDatabasePtr copy = current();
  ASSERT_FALSE(copy.isNull());
  EXPECT_FALSE(OdDbDictionaryPtr(copy->getNamedObjectsDictionaryId().safeOpenObject())->has(OD_T("kvnDynDrawCtrlDic")));
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlocksInDb(copy, ' ').isEmpty());
  OdDbMaterialPtr grass = OdDbDictionaryPtr(copy->getMaterialDictionaryId().safeOpenObject())
                            ->getAt(OD_T("Grass"))
                            .safeOpenObject();
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  grass->diffuse(color, map);
  // The texture path is relative to the copy, so the drawing and its folder can be moved together.
  // The first separator is the platform's own, the second a plain slash.
  EXPECT_EQ(map.sourceFileName().toQString(), "." + QString(QDir::separator()) + "Copy.dwg_Resources/grass.png");
}

// "export" with a ".dxf" name writes DXF for other programs, which opens again.
TEST_F(ExportCommandTest, AnExportToADxfNameIsADxfFile)
{
  ASSERT_TRUE(open(m_site)) << printed().toStdString();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("export"), m_out + "/Copy.dxf"})) << printed().toStdString();
  // The prompt asks for the file to export to.
  EXPECT_TRUE(printed().contains("Enter the drawing file to export to (.dwg, or .dxf for other programs)"))
    << printed().toStdString();
  // The history still holds the whole run, so the word must not occur in the prompt or in the
  // messages.
  EXPECT_FALSE(printed().contains("import")) << printed().toStdString();
  // A text DXF begins with group code 0, right-aligned in three columns, followed by the word
  // SECTION.
  EXPECT_TRUE(kvn::testing::readFile(m_out + "/Copy.dxf").startsWith("  0\nSECTION\n"));
  EXPECT_EQ(below(m_out), (QStringList{"Copy.dxf", "Copy.dxf_Resources", "Copy.dxf_Resources/grass.png"}));
  // Reading the file back shows that the material survived the change of format.
  ASSERT_TRUE(open(m_out + "/Copy.dxf")) << printed().toStdString();
  EXPECT_TRUE(OdDbDictionaryPtr(current()->getMaterialDictionaryId().safeOpenObject())->has(OD_T("Grass")));
}

// A picture of the drawing goes with the DXF copy: the definition names the
// copy in the resource folder beside the file, by a path other programs
// find from the file's folder, with the picture's size in pixels.
TEST_F(ExportCommandTest, APictureOfTheDxfCopyIsBesideItWithItsSize)
{
  // Width and height differ so that swapped values would be noticed in the size and in the shape
  // on the page.
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(m_dir.filePath("site/plan.png")));
  {
    OdDbDatabasePtr pDb = m_services.readFile(OdString::fromQString(m_site));
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbDictionaryPtr pImages = OdDbDictionary::createObject();
    // Image definitions are kept in the dictionary of this name, and the entity refers to its
    // definition by object id. The definition therefore has to be added to the database before the
    // entity can be given its id.
    pNod->setAt(OD_T("ACAD_IMAGE_DICT"), pImages);
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
    pDef->setSourceFileName(OD_T("plan.png"));
    const OdDbObjectId defId = pImages->setAt(OD_T("plan"), pDef);
    OdDbRasterImagePtr pImage = OdDbRasterImage::createObject();
    pImage->setDatabaseDefaults(pDb);
    pImage->setImageDefId(defId);
    // The picture stands at (2, 3), 8 units wide and 4 high. That is the same 2 to 1 as its 64 by
    // 32 pixels, so it is not distorted.
    ASSERT_EQ(pImage->setOrientation(OdGePoint3d(2, 3, 0), OdGeVector3d(8, 0, 0), OdGeVector3d(0, 4, 0)), eOk);
    OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pImage);
    pDb->writeFile(OdString::fromQString(m_site));
  }
  ASSERT_TRUE(open(m_site)) << printed().toStdString();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("export"), m_out + "/Copy.dxf"})) << printed().toStdString();
  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(m_out + "/Copy.dxf");
  // The check has to have run before its result can be used, here and for the print below.
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  const QJsonArray entities = check.json.value("entities").toArray();
  ASSERT_EQ(entities.size(), 1);
  const QJsonObject image = entities.first().toObject();
  ASSERT_EQ(image.value("type").toString(), "IMAGE");
  const QJsonArray size = image.value("size").toArray();
  // Ends the test before the two elements are read from an array that could be too short.
  ASSERT_GE(size.size(), 2);
  EXPECT_EQ(size[0].toDouble(), 64.0);
  EXPECT_EQ(size[1].toDouble(), 32.0);
  const QString named = image.value("image").toString();
  // The name is resolved from the folder of the DXF file, as another program would do, and must
  // lead to a real file of the picture's size.
  EXPECT_TRUE(QFileInfo(QDir(m_out).filePath(named)).isFile()) << named.toStdString();
  EXPECT_EQ(QImage(QDir(m_out).filePath(named)).size(), QSize(64, 32)) << named.toStdString();
  // LibreCAD shows the picture whole: the page, fitted to it, holds its
  // green, twice as wide as high.
  const kvn::testing::DxfPrint print = kvn::testing::kvnLibreCadPrint(m_out + "/Copy.dxf", m_dir.filePath("prints"));
  KVN_DXF_CHECK_REQUIRED(print);
  ASSERT_FALSE(print.page.isNull()) << print.error.toStdString();
  QRect green;
  // Collects the box around the dark pixels. Dark green is (0, 128, 0), which qGray turns into 64,
  // well below 160, while white gives 255 and stays out.
  for (int y = 0; y < print.page.height(); ++y)
    for (int x = 0; x < print.page.width(); ++x)
      if (qGray(print.page.pixel(x, y)) < 160)
        green |= QRect(x, y, 1, 1);
  ASSERT_FALSE(green.isEmpty());
  // The box may be off by a few pixels at its edges, hence the tolerance: from 1.9 to 2.1 is
  // accepted.
  EXPECT_NEAR(double(green.width()) / green.height(), 2.0, 0.1);
  EXPECT_GT(kvn::testing::kvnInkShare(print.page), 0.3);
}

// Each refusal is a failed command, says why in the user's words and leaves
// the output location as it was; a drawing never saved is one of them.
TEST_F(ExportCommandTest, EachRefusalFailsTheCommandAndLeavesTheOutputLocationAsItWas)
{
  // Two obstacles are prepared: a file with the name of the target, and a plain file where the
  // resources folder of "Blocked.dwg" would have to be made.
  kvn::testing::writeFile(m_out + "/Taken.dwg", "taken");
  kvn::testing::writeFile(m_out + "/Blocked.dwg_Resources", "file");
  // An empty first field means a new drawing that has no file. Its target is free, so the only
  // thing to refuse is that it was never saved.
  const struct { QString opened, target; const char* message; } cases[] = {
    {m_site, m_out + "/Taken.dwg", "Output file already exists!"},
    {m_site, m_out + "/none/Copy.dwg", "Output folder doesn't exist!"},
    {m_site, m_out + "/Blocked.dwg", "Output resource folder cannot be created!"},
    {QString(), m_out + "/Unsaved.dwg", "The drawing was never saved: save it first (qsave or saveas), then export it."},
  };
  for (const auto& c : cases)
  {
    ASSERT_TRUE(c.opened.isEmpty() ? m_console->runScript({QStringLiteral("qnew")}) : open(c.opened));
    // Taken anew for each case, after the drawing is opened, so that only the export itself can
    // make a difference.
    const QStringList before = below(m_out);
    m_console->clearHistory();
    EXPECT_FALSE(m_console->runScript({QStringLiteral("export"), c.target})) << c.message << ": a failed command";
    EXPECT_TRUE(printed().contains(QLatin1String(c.message))) << c.message << "\n" << printed().toStdString();
    EXPECT_EQ(below(m_out), before) << c.message;
  }
  // The lists above compare names only, so the content of the existing file is checked here.
  EXPECT_EQ(kvn::testing::readFile(m_out + "/Taken.dwg"), QByteArray("taken"));
}

// The copy holds the drawing as it is in memory; the drawing's own file stays
// as the user saved it, whether the export is written or refused.
TEST_F(ExportCommandTest, TheCopyHoldsTheDrawingInMemoryAndItsFileStaysAsSaved)
{
  ASSERT_TRUE(open(m_site));
  const QByteArray saved = kvn::testing::readFile(m_site);
  {
    // The layer is added in memory and not saved, so it can reach the copy only from the open
    // drawing. The block closes the layer and its table before the export begins.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Hedge"));
    OdDbSymbolTablePtr(current()->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(layer);
  }
  kvn::testing::writeFile(m_out + "/Taken.dwg", "taken");
  // The refused export comes first, so the one comparison of the drawing's file below covers both
  // outcomes.
  EXPECT_FALSE(m_console->runScript({QStringLiteral("export"), m_out + "/Taken.dwg"}));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("export"), m_out + "/Copy.dwg"})) << printed().toStdString();
  EXPECT_TRUE(kvn::testing::readFile(m_site) == saved) << "the user's file is written only by a save";
  // Read from disk with the host services and not through the console, so the open drawing stays
  // current.
  OdDbDatabasePtr copy = m_services.readFile(OdString::fromQString(m_out + "/Copy.dwg"));
  EXPECT_TRUE(OdDbSymbolTablePtr(copy->getLayerTableId().safeOpenObject())->has(OD_T("Hedge")));
}

TEST_F(ExportCommandTest, AControlDictionaryThatCannotBeErasedIsNamed)
{
  ASSERT_TRUE(open(m_site));
  // In the copy the entry names layer "0", which no drawing lets go.
  app()->onDrawingRead = [](OdDbDatabasePtr& read) {
    OdDbDictionaryPtr named = read->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    named->remove(OD_T("kvnDynDrawCtrlDic"));
    named->setAt(OD_T("kvnDynDrawCtrlDic"), read->getLayerZeroId().safeOpenObject(OdDb::kForWrite));
  };
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("export"), m_out + "/Copy.dwg"});
  // The hook is global to the application and is taken away before the results are checked.
  app()->onDrawingRead = nullptr;
  EXPECT_TRUE(printed().contains("The drawing control dictionary cannot be erased!")) << printed().toStdString();
  // The failure comes after the copy was begun, so neither a drawing nor a resources folder may be
  // left behind.
  EXPECT_TRUE(below(m_out).isEmpty());
}
} // namespace
