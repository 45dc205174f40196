/*
 * Runs the xBlock insertion commands against a scripted editor and checks what they leave behind.
 * A test prepares blocks, packages or a fresh drawing with the fixture's helpers, makes a context
 * whose script lines answer the prompts, and calls the command body. It then looks at the
 * instances in model space, the definitions in the drawing, the folders in the project and the
 * commands sent to the fake console. Much of it is about cancelling: what an import brought in has
 * to go again, and what was there before has to stay. A context is bound to the drawing it was
 * made on, so it comes after freshDrawing().
 */
#include "kvnXBlockTestFixture.h"

#include "kvnInsertCommandSet.h"
#include "kvnScriptedOutput.h"
#include "kvnFakeCatalog.h"
#include "kvnXBlockInsertCommands.h"
#include "kvnLibraryItemPath.h"

#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdError.h"
#include "kvnTestApplication.h"

namespace {

// Blanks, slashes and brackets become underscores, so a/b[c] turns into a_b_c_. Oak Tree and
// Oak_Tree then both give Oak_Tree, and the second gets the suffix _2. The order is
// case-sensitive, which puts a_b_c_ after Pine.
TEST(XBlockKeywordsTest, NamesBecomeSortedSafeUniqueKeywords)
{
  const QStringList keywords =
    xBlockKeywords({QStringLiteral("Pine"), QStringLiteral("Oak Tree"), QStringLiteral("Oak_Tree"),
                    QStringLiteral("a/b[c]"), QStringLiteral("Birch")});
  EXPECT_EQ(keywords, QStringList({QStringLiteral("Birch"), QStringLiteral("Oak_Tree"), QStringLiteral("Oak_Tree_2"),
                                   QStringLiteral("Pine"), QStringLiteral("a_b_c_")}));
}

// Adds a scripted editor and two fake services to the drawing of the base fixture. The fakes are
// members registered by address, so they have to be unregistered before the fixture is destroyed.
class XBlockInstanceCommandTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    odedInitialize();
    // Set before the library is registered, so a command that finds the service also finds its
    // folder path.
    m_library.folder = m_dir.filePath(QStringLiteral("library"));
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
                                                   &m_library);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
                                                     &m_library);
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The context was built on the source and the drawing, so it is released first. Both are gone
    // before the editor is shut down and the base fixture torn down.
    m_context.release();
    m_source.release();
    odedUninitialize();
    XBlockTest::TearDown();
  }
  // A drawing that defines no xBlock yet, in the same project.
  void freshDrawing()
  {
    // The context was made on the old drawing and is dropped before that drawing is replaced. Call
    // context() again before running another command; object ids taken from the old drawing no
    // longer apply.
    m_context.release();
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampKvnDbVersion(m_pDb);
  }
  // The package of an xBlock, new to the project and to a fresh drawing.
  QString makePackage(const char* name, const QString& path)
  {
    // Works through the current drawing: the block is defined there and exported, then its project
    // folder and the drawing are thrown away. Whatever else the drawing held is lost as well, so
    // tests make their packages first.
    makeBlock(name);
    const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ');
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(blocks.value(QString::fromLatin1(name)));
    EXPECT_FALSE(block.isNull());
    QDir().mkpath(QFileInfo(path).path());
    block->exportToFile(OdString::fromQString(path));
    // Let go before freshDrawing() replaces the drawing the block belongs to.
    block.release();
    // makeBlock() left this folder behind. If it stayed, a test could not tell an imported folder
    // from the old one.
    QDir(xBlocks() + QLatin1Char('/') + QString::fromLatin1(name)).removeRecursively();
    freshDrawing();
    return path;
  }
  int defined() { return kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size(); }
  bool hasFolder(const char* name) { return QFileInfo(xBlocks() + QLatin1Char('/') + QString::fromLatin1(name)).isDir(); }
  QString output() { return scriptedOutput(*m_source); }
  OdEdCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    // A new source for each call, so output() and prompts() speak of the latest context alone.
    // Lines can still be appended to m_source before the command runs, which is how tests send a
    // package path followed by varying answers.
    m_source = OdEdScriptedInputSource::createObject(script);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    return m_context.get();
  }
  int references()
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    // An instance taken back by a cancelled command or an undo must not count, so erased ids are
    // passed over before they are opened. isKindOf also accepts classes derived from
    // OdDbBlockReference.
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && it->objectId().openObject()->isKindOf(OdDbBlockReference::desc()))
        ++n;
    return n;
  }
  void makeBlock(const char* name)
  {
    // Folder and file both carry the block's name: Pine gives Pine/Pine.dwg below xBlocks(). A
    // test gets a project folder and a definition in the drawing from one call.
    const QString file = xBlocks() + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('/') +
                         QString::fromLatin1(name) + QStringLiteral(".dwg");
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("drawing");
    f.close();
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::createXBlock(m_pDb, OdString::fromQString(QString::fromLatin1(name) + QStringLiteral(".dwg")),
                                        OdString(name), false, blockId, containerId);
  }
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
  kvnFakeCatalogConsole m_console;
  kvnFakeContentLibrary m_library;
};

TEST_F(XBlockInstanceCommandTest, AnXBlockOfTheDrawingIsPlacedUntilEsc)
{
  // With no xBlock defined there is nothing to offer, and the command throws.
  EXPECT_THROW(_insertxblockinstance_func(context({})), OdError);
  makeBlock("Oak Tree");
  makeBlock("Pine");
  // The keyword is Oak_Tree although the block was made as Oak Tree. Two points give two
  // instances, and ^C ends the repetition without taking them back.
  _insertxblockinstance_func(context({OD_T("Oak_Tree"), OD_T("5,5"), OD_T("9,9"), OD_T("^C")}));
  EXPECT_EQ(references(), 2);
  // Esc at the keyword ends the command with nothing placed.
  _insertxblockinstance_func(context({OD_T("^C")}));
  EXPECT_EQ(references(), 2);
}

using CommandBody = void (*)(OdEdCommandContext*);

// An import stays provisional until its first point is given: ending there removes definition and
// folder, while ending later keeps both. Esc just ends the command, whereas an empty input also
// queues a restart.
TEST_F(XBlockInstanceCommandTest, APackageIsImportedAndAnEndedFirstPlacementTakesTheImportBack)
{
  const QString package = makePackage("Oak Tree", m_dir.filePath(QStringLiteral("packages/Oak Tree.kvnObj")));
  struct Case
  {
    const char* name;
    CommandBody command;
    std::vector<const OdChar*> placements;
    int references;
    bool kept;  // the definition and its content folder
    // The command expected on the console, or null for none. _insertxblockfile_func restarts as
    // insertmultiblock, not under a name of its own.
    const char* restart;
  };
  const std::vector<Case> cases = {
    {"Esc at the first placement leaves nothing", _insertmultiblock_func, {OD_T("^C")}, 0, false, nullptr},
    {"an empty first input leaves nothing and restarts", _insertxblockfile_func, {OD_T("")}, 0, false,
     "insertmultiblock"},
    {"placed, then copies until Esc", _insertmultiblock_func, {OD_T("5,5"), OD_T("7,7"), OD_T("^C")}, 2, true, nullptr},
    {"placed, then an empty input restarts", _insertxblockfile_func, {OD_T("5,5"), OD_T("")}, 1, true,
     "insertmultiblock"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A case that keeps its import leaves a definition and a folder behind, so drawing, folder and
    // command list are reset before the next one.
    freshDrawing();
    QDir(xBlocks() + QStringLiteral("/Oak Tree")).removeRecursively();
    m_console.commands.clear();
    // Made empty and filled afterwards: the package path has to be the first answer, with the
    // placements behind it.
    OdEdCommandContext* ctx = context({});
    m_source->appendScript(OdString::fromQString(package));
    for (const OdChar* line : c.placements)
      m_source->appendScript(OdString(line));
    c.command(ctx);
    EXPECT_EQ(references(), c.references);
    EXPECT_EQ(defined(), c.kept ? 1 : 0);
    EXPECT_EQ(hasFolder("Oak Tree"), c.kept);
    EXPECT_EQ(m_console.commands, c.restart ? QStringList(QString::fromLatin1(c.restart)) : QStringList());
  }
}

// A package with resources: Esc at the first placement removes the resource
// files and folders the import copied, and keeps what was there before (a
// texture another block uses, though the package brought one by that name);
// a placed import keeps them all.
TEST_F(XBlockInstanceCommandTest, ACancelledImportRemovesOnlyTheResourcesItCopied)
{
  const QString plain = makePackage("Oak Tree", m_dir.filePath(QStringLiteral("packages/Oak Tree.kvnObj")));
  QTemporaryDir staging;
  // The exported package is unpacked, given resource files and packed again under another name.
  ASSERT_TRUE(kvnExtractArchive(plain, staging.path(), nullptr, nullptr, nullptr));
  // ASSERT_TRUE needs a function that returns void, which this lambda does. A failure leaves the
  // lambda, not the test.
  auto write = [](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // The bark and the lamp will be new to the project; the stone has a path the project already
  // holds.
  write(staging.filePath(QStringLiteral("Textures/OakBark/bark.png")), "bark");
  write(staging.filePath(QStringLiteral("Textures/Shared/stone.png")), "the package's stone");
  write(staging.filePath(QStringLiteral("IES/OakLight/lamp.ies")), "ies");
  const QString package = m_dir.filePath(QStringLiteral("packages/Oak With Bark.kvnObj"));
  QString error;
  ASSERT_TRUE(kvnWriteArchive(package, staging.path(), kvnArchiveFilesBelow(staging.path(), true), &error))
    << error.toStdString();
  const QString root = m_projects.m_root;
  const QString stone = root + QStringLiteral("/Textures/Shared/stone.png");

  for (bool placed : {false, true})
  {
    SCOPED_TRACE(placed ? "placed" : "Esc");
    freshDrawing();
    // Both resource folders are cleared and just the other block's stone is put back, so whatever
    // else exists after the command came from the import.
    QDir(root + QStringLiteral("/Textures")).removeRecursively();
    QDir(root + QStringLiteral("/IES")).removeRecursively();
    write(stone, "another block's stone");
    OdEdCommandContext* ctx = context({});
    m_source->appendScript(OdString::fromQString(package));
    // With a placement the answers are path, 5,5 and ^C, and one instance stays. Without it ^C
    // meets the first placement and the import is taken back.
    if (placed)
      m_source->appendScript(OD_T("5,5"));
    m_source->appendScript(OD_T("^C"));
    _insertmultiblock_func(ctx);
    EXPECT_EQ(references(), placed ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/Textures/OakBark/bark.png")), placed);
    EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/Textures/OakBark")), placed);
    EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/IES/OakLight/lamp.ies")), placed);
    // IES did not exist before the import, so on Esc the folder itself has to go. Textures must
    // survive, since it holds the older stone.
    EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/IES")), placed);
    EXPECT_TRUE(QFileInfo::exists(stone));
  }
}

TEST_F(XBlockInstanceCommandTest, ADefinitionThatWasThereStaysWhenItsFirstPlacementIsCancelled)
{
  // The name holds a blank, which the drawing's xBlock keys turn into "_".
  const QString package = makePackage("Oak Tree", m_dir.filePath(QStringLiteral("packages/Oak Tree.kvnObj")));
  // This run completes a placement, so definition and folder already exist when the runs below are
  // cancelled.
  OdEdCommandContext* first = context({});
  m_source->appendScript(OdString::fromQString(package));
  m_source->appendScript(OD_T("5,5"));
  m_source->appendScript(OD_T("^C"));
  _insertmultiblock_func(first);
  ASSERT_EQ(defined(), 1);
  // Comparing the id as well as the count shows that the definition was kept, not erased and made
  // anew.
  const OdDbObjectId before = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').first();
  for (const OdChar* end : {OD_T("^C"), OD_T("")})
  {
    OdEdCommandContext* ctx = context({});
    m_source->appendScript(OdString::fromQString(package));
    m_source->appendScript(OdString(end));
    _insertmultiblock_func(ctx);
    EXPECT_EQ(references(), 1);
    ASSERT_EQ(defined(), 1);
    EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').first(), before);
    EXPECT_TRUE(hasFolder("Oak Tree"));
  }
}

TEST_F(XBlockInstanceCommandTest, OneUndoTakesAFreshImportBackWhole)
{
  const QString package = makePackage("Oak Tree", m_dir.filePath(QStringLiteral("packages/Oak Tree.kvnObj")));
  // Opened after makePackage(), which replaces the drawing. The import and both placements fall
  // into this record, so one undo() removes two instances and the definition together.
  m_pDb->startUndoRecord();
  OdEdCommandContext* ctx = context({});
  m_source->appendScript(OdString::fromQString(package));
  m_source->appendScript(OD_T("5,5"));
  m_source->appendScript(OD_T("8,8"));
  m_source->appendScript(OD_T("^C"));
  _insertmultiblock_func(ctx);
  ASSERT_EQ(references(), 2);
  ASSERT_EQ(defined(), 1);
  m_pDb->undo();
  EXPECT_EQ(references(), 0);
  EXPECT_EQ(defined(), 0);
}

TEST_F(XBlockInstanceCommandTest, AMissingOrUnreadablePackageLeavesNothing)
{
  const QString missing = m_dir.filePath(QStringLiteral("packages/None.kvnObj"));
  // A missing file raises an exception, whereas a file that is no archive is reported on the
  // editor's output and the command returns normally.
  EXPECT_THROW(_insertxblockfile_func(context({OdString::fromQString(missing).c_str()})), OdError_CantOpenFile);
  const QString broken = write(m_dir.filePath(QStringLiteral("packages/Broken.kvnObj")), "no archive");
  const OdString brokenPath = OdString::fromQString(broken);
  _insertmultiblock_func(context({brokenPath.c_str(), OD_T("5,5")}));
  EXPECT_TRUE(output().contains(QStringLiteral("cannot import ") + broken)) << output().toStdString();
  EXPECT_EQ(references(), 0);
  EXPECT_EQ(defined(), 0);
  // The xBlocks folder itself may exist or not, as long as the failed import left no subfolder in
  // it.
  EXPECT_FALSE(QFileInfo::exists(xBlocks()) && !QDir(xBlocks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(XBlockInstanceCommandTest, TheCatalogItemIsInsertedWithItsSubcategoryQuoted)
{
  // Exported straight into the library, at the place that the relative chosenItem below names.
  makePackage("Oak", m_library.folder + QStringLiteral("/Objects/Trees/Oak.kvnObj"));
  m_console.chosenItem = QStringLiteral("Objects/Trees/Oak.kvnObj");
  struct Case
  {
    const char* typed;
    std::vector<const OdChar*> placements;
    QStringList commands;
    int references;
  };
  // Trees gets the prefix Objects/, while Objects/Trees is not prefixed again. Quotes inside a
  // name are doubled to keep the argument in one piece. An empty input restarts the catalog
  // command with the same category.
  const std::vector<Case> cases = {
    {"Trees", {OD_T("5,5"), OD_T("^C")}, {QStringLiteral("setob \"Objects/Trees\"")}, 1},
    {"Objects/Trees", {OD_T("")},
     {QStringLiteral("setob \"Objects/Trees\""), QStringLiteral("insertxblockcatalog \"Objects/Trees\"")}, 0},
    {"Big \"Oak\"", {OD_T("^C")}, {QStringLiteral("setob \"Objects/Big \"\"Oak\"\"\"")}, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed);
    freshDrawing();
    QDir(xBlocks()).removeRecursively();
    m_console.commands.clear();
    OdEdCommandContext* ctx = context({});
    m_source->appendScript(OdString(c.typed));
    for (const OdChar* line : c.placements)
      m_source->appendScript(OdString(line));
    _insertxblockcatalog_func(ctx);
    EXPECT_EQ(m_console.commands, c.commands);
    EXPECT_EQ(references(), c.references);
    // A case places at most one instance, so its count also serves for the definitions: 1 after a
    // placement, 0 when the import was taken back.
    EXPECT_EQ(defined(), c.references);
  }
  // Nothing chosen ends the command; a line break in the subcategory is refused before anything runs.
  m_console.chosenItem.clear();
  m_console.commands.clear();
  // The category still goes to the console when no item comes back; just the insertion is left
  // out.
  _insertxblockcatalog_func(context({OD_T("Trees")}));
  EXPECT_EQ(m_console.commands, QStringList(QStringLiteral("setob \"Objects/Trees\"")));
  m_console.commands.clear();
  // The category becomes part of a command's text, where a line break could end that command and
  // begin another.
  EXPECT_THROW(_insertxblockcatalog_func(context({OD_T("Trees\nquit")})), OdError);
  EXPECT_TRUE(m_console.commands.isEmpty());
  EXPECT_EQ(xBlockCatalogCategory(QStringLiteral("Objects/Trees")), QStringLiteral("Objects/Trees"));
}

TEST_F(XBlockInstanceCommandTest, AProjectXBlockIsOfferedByFolderAndImportedOnce)
{
  EXPECT_THROW(_insertxblockprj_func(context({})), OdError);
  makeBlock("Pine");
  makeBlock("Oak Tree");
  // Drops both definitions but not the folders, so the command can learn of the two blocks from
  // the project alone.
  freshDrawing();
  _insertxblockprj_func(context({OD_T("Oak_Tree"), OD_T("5,5"), OD_T("^C")}));
  ASSERT_FALSE(m_source->prompts().empty());
  // The keywords come sorted although Pine was made first, separated by slashes in the prompt and
  // by a blank in the keyword list.
  EXPECT_EQ(m_source->prompts().front().prompt, OdString(OD_T("Select an xBlock Archive[Oak_Tree/Pine]")));
  EXPECT_EQ(m_source->prompts().front().keywords, OdString(OD_T("Oak_Tree Pine")));
  EXPECT_EQ(references(), 1);
  EXPECT_EQ(defined(), 1);
  // Already defined: the same definition gets more instances; an empty input restarts.
  m_console.commands.clear();
  _insertxblockprj_func(context({OD_T("Oak_Tree"), OD_T("6,6"), OD_T("")}));
  EXPECT_EQ(references(), 2);
  EXPECT_EQ(defined(), 1);
  EXPECT_EQ(m_console.commands, QStringList(QStringLiteral("insertxblockprj")));
  // Esc at the first placement of a folder new to the drawing erases the
  // definition but keeps the project's own folder.
  m_console.commands.clear();
  _insertxblockprj_func(context({OD_T("Pine"), OD_T("^C")}));
  // These are still the two instances and the one definition of Oak Tree; Pine has added nothing
  // to the drawing.
  EXPECT_EQ(references(), 2);
  EXPECT_EQ(defined(), 1);
  EXPECT_TRUE(hasFolder("Pine"));
  EXPECT_TRUE(m_console.commands.isEmpty());
  // Esc at the keyword ends the command.
  _insertxblockprj_func(context({OD_T("^C")}));
  EXPECT_EQ(references(), 2);
}

} // namespace

// The catalog's answer by its place: an absolute item inside the library is
// taken relative to it (cleaned), as the content choosers take it, and is
// inserted from below the library as a relative one is; an absolute item
// elsewhere, also one that only starts like the library or leaves it through
// "..", stays as it is.
TEST_F(XBlockInstanceCommandTest, AnAbsoluteItemInsideTheLibraryIsTakenRelativeToIt)
{
  const QString root = m_library.folder;
  struct Case
  {
    // item is the catalog's answer, relative what kvnLibraryRelativeItem makes of it, and path
    // what kvnLibraryItemPath makes of it.
    QString item, relative, path;
  };
  // Cleaning turns Objects/../Trees//Oak.kvnObj into Trees/Oak.kvnObj. The item in libraryx shares
  // the library's leading characters without lying in it, so comparing the start of the text is
  // not enough. The library folder itself comes back unchanged.
  const std::vector<Case> cases = {
    {QString(), QString(), QString()},
    {QStringLiteral("Objects/Oak.kvnObj"), QStringLiteral("Objects/Oak.kvnObj"), root + QStringLiteral("/Objects/Oak.kvnObj")},
    {root + QStringLiteral("/Objects/Oak.kvnObj"), QStringLiteral("Objects/Oak.kvnObj"),
     root + QStringLiteral("/Objects/Oak.kvnObj")},
    {root + QStringLiteral("/Objects/../Trees//Oak.kvnObj"), QStringLiteral("Trees/Oak.kvnObj"),
     root + QStringLiteral("/Trees/Oak.kvnObj")},
    {root + QStringLiteral("x/Oak.kvnObj"), root + QStringLiteral("x/Oak.kvnObj"), root + QStringLiteral("x/Oak.kvnObj")},
    {root + QStringLiteral("/../Oak.kvnObj"), root + QStringLiteral("/../Oak.kvnObj"), root + QStringLiteral("/../Oak.kvnObj")},
    {root, root, root},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.item.toStdString());
    EXPECT_EQ(kvnLibraryRelativeItem(c.item), c.relative);
    EXPECT_EQ(kvnLibraryItemPath(c.item), c.path);
  }
}
