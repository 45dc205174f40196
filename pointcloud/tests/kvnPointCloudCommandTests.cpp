// "pointcloud" with scripted answers: which prompts come when, where a typed
// name is found, what the drawing keeps, and the module's start and end.
#include "kvnModuleTest.h"

#include "ExDbCommandContext.h"
#include "IkvnConsole.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"
#include "OdDbPointCloud.h"
#include "OdDbXrecord.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Host services that keep the warnings they were given.
class WarningServices : public ExHostAppServices
{
public:
  // Grows in call order until a test clears it, so a test that looks at one run alone empties it
  // first.
  QStringList warnings;
  void warning(const char*, const OdString& message) override { warnings << message.toQString(); }
};

// A console that answers whether input is typed, and counts the questions.
class TypedConsole : public kvnFakeConsole
{
public:
  bool typed = true;
  // Mutable because the overridden question is const. The count lets a test tell "answered no"
  // from "never asked".
  mutable int asked = 0;
  bool hasTextInputForDatabase(OdRxObject*) const override
  {
    ++asked;
    return typed;
  }
};

class PointCloudCommandTest : public kvnModuleTest
{
protected:
  // The platform and the editor come first, because loading the module puts its command on the
  // editor's stack. The command finds the host services, the console and the project manager
  // through app(), so the fixture's own objects have to be set there before a test runs it.
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnPointCloudTests"));
    app()->hostServices = &m_services;
    ASSERT_FALSE(loadModule(OD_T("kvnPointCloud")).isNull());
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    // Just a path at this point; the folder comes into being when a test writes a file below it.
    m_projects.m_root = QDir(m_dir.path()).filePath(QStringLiteral("Garden"));
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  // The database must go before the platform stops; left to the member's destructor, it would be
  // released after that. The services are taken off app() because they are members and die with
  // the fixture.
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb.release();
    stopPlatform();
    app()->hostServices = nullptr;
  }
  // Makes the folders and a file of four bytes. Attaching works with it, so a readable file is
  // enough and its content does not have to be a scan.
  QString write(const QString& path)
  {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("scan");
    return QFileInfo(path).absoluteFilePath();
  }
  // Runs "pointcloud" with the answers; the prompts it asked.
  std::vector<OdEdPromptInfo> run(std::initializer_list<const OdChar*> answers)
  {
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject(answers);
    OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    odedRegCmds()->executeCommand(OD_T("pointcloud"), context.get());
    return source->prompts();
  }
  // The files of the drawing's attachments, in model-space order.
  QStringList attached() const
  {
    QStringList files;
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    // Entities of other classes are passed over, because cast() gives null for them.
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      if (OdDbPointCloudExPtr p = OdDbPointCloudEx::cast(it->objectId().safeOpenObject().get()))
        files << p->sourceFileName().toQString();
    return files;
  }

  // Declared first and so destroyed last, after the console, the project manager and the database
  // handle.
  OdStaticRxObject<WarningServices> m_services;
  TypedConsole m_console;
  kvnFakeProjectManager m_projects;
  QTemporaryDir m_dir;
  OdDbDatabasePtr m_pDb;
};

OdString od(const QString& s) { return OdString::fromQString(s); }
} // namespace

TEST_F(PointCloudCommandTest, PromptsFollowFilediaAndTheConsolesAnswer)
{
  // The cases below keep raw pointers into this string, so it needs a name and must outlive them.
  const OdString scan = od(write(QDir(m_dir.path()).filePath(QStringLiteral("scan.rcs"))));
  struct Case
  {
    const char* name;
    bool filedia;
    bool typed;
    std::vector<const OdChar*> answers;
    std::vector<OdEdInputKind> prompts;
    int asked;
  };
  // The last number is how often the console may be asked. With FILEDIA off that is never. An
  // empty answer at the text prompt brings up the file prompt as a second one, so that row scripts
  // two answers.
  const Case cases[] = {
    {"FILEDIA off", false, false, {scan.c_str()}, {OdEdInputKind::kString}, 0},
    {"FILEDIA on, typed", true, true, {scan.c_str()}, {OdEdInputKind::kString}, 1},
    {"FILEDIA on, not typed", true, false, {scan.c_str()}, {OdEdInputKind::kFilePath}, 1},
    {"an empty typed answer", false, true, {OD_T(""), scan.c_str()},
     {OdEdInputKind::kString, OdEdInputKind::kFilePath}, 0},
  };
  int count = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_services.setFILEDIA(c.filedia);
    m_console.typed = c.typed;
    m_console.asked = 0;
    // Built here and not through run(), whose initializer list cannot be filled from the vector of
    // a case.
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject();
    for (const OdChar* a : c.answers)
      source->appendText(a);
    OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    odedRegCmds()->executeCommand(OD_T("pointcloud"), context.get());
    ASSERT_EQ(source->prompts().size(), c.prompts.size());
    for (size_t i = 0; i < c.prompts.size(); ++i)
    {
      EXPECT_EQ(source->prompts()[i].kind, c.prompts[i]);
      // The text prompt and the file prompt show the same words, so the kind above is what tells
      // them apart.
      EXPECT_EQ(source->prompts()[i].prompt.toQString(), QStringLiteral("Enter name of Point Cloud to open"));
    }
    EXPECT_EQ(m_console.asked, c.asked);
    // The cases share one drawing and nothing is removed between them, so the number grows from 1
    // to 4.
    EXPECT_EQ(attached().size(), ++count) << "attached each time";
  }
  EXPECT_TRUE(m_services.warnings.isEmpty());
}

TEST_F(PointCloudCommandTest, ATypedNameIsFoundAsTypedThenInModelsThenInTheProjectAndKeptAbsolute)
{
  // Makes the command read the name from the command line without asking the console.
  m_services.setFILEDIA(false);
  const QString root = m_projects.m_root;
  const QString typed = write(QDir(m_dir.path()).filePath(QStringLiteral("here.rcs")));
  const QString onlyModels = write(root + QStringLiteral("/Models/trees.rcs"));
  const QString onlyProject = write(root + QStringLiteral("/walls.rcs"));
  const QString bothModels = write(root + QStringLiteral("/Models/ground.rcs"));
  // A second file of the same name in the project folder. Its path is not kept, because the one in
  // "Models" has to win.
  write(root + QStringLiteral("/ground.rcs"));
  const QString previous = QDir::currentPath();
  // "here.rcs" is resolved against the current folder, which belongs to the whole process; the old
  // one is set again further down.
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  struct Case
  {
    const char* typed;
    QString expected;
  };
  const QString blank = write(QDir(m_dir.path()).filePath(QStringLiteral("site scan.rcs")));
  // Needs a name of its own, since the table keeps no more than a pointer to its bytes.
  const QByteArray quoted = ("\"" + blank + "\"").toUtf8();
  const Case cases[] = {
    {"here.rcs", typed},  // relative to the current folder, kept absolute
    {quoted.constData(), blank},  // in quotes, as a name with blanks is typed
    {"trees.rcs", onlyModels},
    {"walls.rcs", onlyProject},
    {"ground.rcs", bothModels},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed);
    const OdString answer = od(QString::fromLatin1(c.typed));
    run({answer.c_str()});
    ASSERT_FALSE(attached().isEmpty());
    // The newest attachment stands last in model space, so each case looks at its own.
    EXPECT_EQ(attached().last(), c.expected);
  }
  EXPECT_EQ(attached().size(), 5);
  // Found nowhere, or a folder: the warning, nothing attached.
  for (const char* missing : {"nowhere.rcs", "Garden"})
  {
    // "Garden" exists by now as a folder, made by the writes above. It can be reached from the
    // current folder, so it is refused for being a folder and not for being absent.
    SCOPED_TRACE(missing);
    m_services.warnings.clear();
    const OdString answer = od(QString::fromLatin1(missing));
    run({answer.c_str()});
    // Exactly one warning, which quotes the name as typed and not one of the project paths that
    // were tried.
    EXPECT_EQ(m_services.warnings, QStringList{QStringLiteral("File \"%1\" was not found").arg(QLatin1String(missing))});
  }
  EXPECT_EQ(attached().size(), 5);
  QDir::setCurrent(previous);

  // The attachment keeps its absolute path through a save and an open.
  const OdString path = od(QDir(m_dir.path()).filePath(QStringLiteral("site.dwg")));
  m_pDb->writeFile(path);
  // A second database built from the file, so the paths compared below come from what was written
  // and not from memory.
  OdDbDatabasePtr pRead = m_services.readFile(path);
  ASSERT_FALSE(pRead.isNull());
  OdDbBlockTableRecordPtr pSpace = pRead->getModelSpaceId().safeOpenObject();
  QStringList read;
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
    if (OdDbPointCloudExPtr p = OdDbPointCloudEx::cast(it->objectId().safeOpenObject().get()))
      read << p->sourceFileName().toQString();
  EXPECT_EQ(read, attached());
}

TEST_F(PointCloudCommandTest, ARefusedAttachmentWarnsAndAddsNothing)
{
  m_services.setFILEDIA(false);
  const OdString scan = od(write(QDir(m_dir.path()).filePath(QStringLiteral("scan.rcs"))));
  // A drawing whose definitions' place holds something else.
  {
    // An Xrecord now sits under the key where the attachment expects a dictionary, so it cannot
    // store its definition. The block closes the dictionary, opened for writing, before the
    // command runs.
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pNod->setAt(OD_T("ACAD_POINTCLOUD_DICT"), OdDbXrecord::createObject());
  }
  run({scan.c_str()});
  // The command had already created the entity when the attachment failed; it must not have
  // reached model space.
  EXPECT_TRUE(attached().isEmpty());
  ASSERT_EQ(m_services.warnings.size(), 1);
  EXPECT_TRUE(m_services.warnings[0].startsWith(QStringLiteral("The point cloud \""))) << m_services.warnings[0];

  // No file chosen in the dialog: nothing, and no word.
  m_services.warnings.clear();
  m_services.setFILEDIA(true);
  m_console.typed = false;
  // No answer is scripted for the file prompt. Whether that ends as a cancel or as an empty name,
  // the command returns before it warns or attaches.
  run({});
  EXPECT_TRUE(m_services.warnings.isEmpty());
  EXPECT_TRUE(attached().isEmpty());
}

TEST_F(PointCloudCommandTest, TheModuleKeepsThePlatformModulesAndItsCommandWhileItIsLoaded)
{
  EXPECT_FALSE(odedRegCmds()->lookupCmd(OD_T("pointcloud")).isNull());
  for (const OdChar* name : {OD_T("AcDbPointCloudObj"), OD_T("PointCloudHost"), OD_T("RcsFileServices")})
    EXPECT_TRUE(odrxDynamicLinker()->isModuleLoaded(name)) << OdString(name).toQString();
  EXPECT_NE(OdDbPointCloudDef::desc(), nullptr);
  // The module object holds a pointer to each platform module, and such a reference blocks
  // unloading.
  EXPECT_FALSE(odrxDynamicLinker()->unloadModule(OD_T("AcDbPointCloudObj"))) << "held while the module is loaded";
  // Ends the module under test: its uninitApp takes the command off the stack and then drops the
  // pointers.
  unloadModules();
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("pointcloud")).isNull());
  // Goes in the reverse of the order in which the module loads them. True means that no reference
  // was left.
  for (const OdChar* name : {OD_T("RcsFileServices"), OD_T("PointCloudHost"), OD_T("AcDbPointCloudObj")})
    EXPECT_TRUE(odrxDynamicLinker()->unloadModule(name)) << "released when it goes: " << OdString(name).toQString();
  // The class was registered by a platform module and disappears together with it.
  EXPECT_EQ(OdDbPointCloudDef::desc(), nullptr);
}

// Without the definition class after the platform modules loaded, the module
// does not start and adds no command.
TEST_F(PointCloudCommandTest, WithoutThePointCloudClassesTheModuleDoesNotStart)
{
  // SetUp has already loaded everything. The module must go first, because it holds the platform
  // module that is unloaded next.
  unloadModules();
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(OD_T("AcDbPointCloudObj")));
  odrxRegisterBuiltInModule(OD_T("AcDbPointCloudObj"));  // an empty module in its place
  bool refused = false;
  // The empty module loads without complaint, so initApp gets as far as its check for the
  // definition class and throws code 255. The loader may pass that on or answer with a null
  // module; both count as refused, while another code leaves the flag false.
  try
  {
    refused = odrxDynamicLinker()->loadModule(OD_T("kvnPointCloud"), false).isNull();
  }
  catch (const OdError& e)
  {
    refused = e.code() == OdResult(255);
  }
  EXPECT_TRUE(refused);
  // initApp adds its command after that check, so none can be on the stack.
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("pointcloud")).isNull());
}
