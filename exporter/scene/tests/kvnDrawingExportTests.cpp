// The drawing copy with its resources through the exporter service: the
// failure texts with the output location left as it was, a good copy read
// back (no dynamic drawing-control dictionary, textures in the resource
// folder with relative paths), and the user's file never written.
#include "kvnExportTestSupport.h"
#include "kvnModelSpaceOf.h"

#include "kvnDbVersion.h"
#include "kvnDrawingExport.h"
#include "kvnExportInterface.h"
#include "kvnFakeConsole.h"
#include "kvnDxfCheck.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnTestSupport.h"

#include "ExDbCommandContext.h"
#include "OdDbLight.h"
#include "OdDbRefusingReactor.h"
#include "OdEdInputSource.h"
#include "kvnTestApplication.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

using kvn::testing::entriesBelow;

// A console whose messages a scripted source keeps.
class RecordingConsole : public kvnFakeConsole
{
public:
  // Owns nothing; null until SetUp points it at the user IO of the fixture's command context.
  OdEdUserIO* sink = nullptr;
  OdEdUserIO* messageSink() override { return sink; }
};

// Each test starts from a drawing saved as site.dwg, with one square and one textured material,
// and an empty folder "out". The application object is shared, so whatever a test sets on it has
// to be undone.
class DrawingExportTest : public ExportDrawingTest
{
protected:
  void SetUp() override
  {
    ExportDrawingTest::SetUp();
    m_source = m_dir.filePath(QStringLiteral("site.dwg"));
    m_texture = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("grass.png")), "grass");
    m_missing = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("missing/MissingTexture.png")), "missing");
    // The map holds the texture's path in the source folder, so the relative path expected in the
    // copy has to come from the export.
    newMaterial(OD_T("Grass"), 10, 200, 10, OdString::fromQString(m_texture));
    OdDbDictionaryPtr named = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // Put into the source so that its absence from the copy proves a removal.
    named->setAt(OD_T("kvnDynDrawCtrlDic"), OdDbDictionary::createObject());
    named.release();
    append(square());
    // Saving also gives the drawing a file of its own; a drawing without one is refused with
    // "Input file not found!".
    m_pDb->writeFile(OdString::fromQString(m_source));
    m_out = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(m_out);
    // Read only after the save above, as the state that expectSourceUntouched compares with.
    m_source_bytes = kvn::testing::readFile(m_source);
    m_source_time = QFileInfo(m_source).lastModified();

    m_app = kvnTestApplication::instance();
    m_app->hostServices = &m_runtime->services();
    m_app->missingTexture = m_missing;
    m_input = OdEdScriptedInputSource::createObject();
    m_context = ExDbCommandContext::createObject(m_input.get(), m_pDb.get());
    // The sink is set before the console is registered, so whoever finds the service finds it with
    // a place for its messages.
    m_console.sink = m_context->userIO();
    m_app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    // The console goes first, while the context behind its sink still exists.
    m_app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_app->hostServices = nullptr;
    m_app->missingTexture.clear();
    m_app->onDrawingRead = nullptr;
    m_app->defaultIes.clear();
    m_context.release();
    m_input.release();
    // Last, because the base releases the drawing and then unregisters the entity classes.
    ExportDrawingTest::TearDown();
  }
  // Through the service; the messages this call printed.
  QStringList exportTo(const QString& name, bool* written = nullptr)
  {
    // The scripted source gathers errors over the whole test, so only those from this index on
    // belong to this call: with two errors already there, reading starts at index 2.
    const size_t before = m_input->errors().size();
    kvnExportInterface service;
    const bool ok = service.exportModel(m_pDb, OdString::fromQString(m_out + "/" + name), 4);
    if (written)
      *written = ok;
    QStringList printed;
    for (size_t i = before; i < m_input->errors().size(); ++i)
      printed << m_input->errors()[i].toQString();
    return printed;
  }
  void expectSourceUntouched()
  {
    // Contents and time are both compared: writing the same bytes again would show only in the
    // time.
    EXPECT_EQ(kvn::testing::readFile(m_source), m_source_bytes);
    EXPECT_EQ(QFileInfo(m_source).lastModified(), m_source_time);
  }

  QTemporaryDir m_dir;
  QString m_source, m_texture, m_missing, m_out;
  QByteArray m_source_bytes;
  QDateTime m_source_time;
  kvnTestApplication* m_app = nullptr;
  // Registered by address, so it must be unregistered before the fixture is destroyed.
  RecordingConsole m_console;
  OdEdScriptedInputSourcePtr m_input;
  OdSmartPtr<ExDbCommandContext> m_context;
};

} // namespace

TEST_F(DrawingExportTest, AGoodCopyOpensSelfContainedAndTheSourceIsNotWritten)
{
  // An edit after the save: the copy takes the drawing in memory.
  append(square(OdGePoint3d(5, 0, 0)));
  bool written = false;
  const QStringList printed = exportTo(QStringLiteral("Site.dwg"), &written);
  EXPECT_TRUE(written) << printed.join('\n').toStdString();
  expectSourceUntouched();
  const QString resources = m_out + "/Site.dwg_Resources";
  // The list is exact, so a temporary file left behind by the export would fail here.
  EXPECT_EQ(entriesBelow(m_out), (QStringList{"Site.dwg", "Site.dwg_Resources", "Site.dwg_Resources/grass.png"}));
  OdDbDatabasePtr copy = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(m_out + "/Site.dwg"), false, false,
                                                Oda::kShareDenyNo, OdPassword());
  ASSERT_FALSE(copy.isNull());
  OdDbDictionaryPtr named = copy->getNamedObjectsDictionaryId().safeOpenObject();
  // SetUp put this dictionary into the source, and the copy must have lost it.
  EXPECT_FALSE(named->has(OD_T("kvnDynDrawCtrlDic")));
  OdDbDictionaryPtr materials = copy->getMaterialDictionaryId().safeOpenObject();
  OdDbMaterialPtr grass = materials->getAt(OD_T("Grass")).safeOpenObject();
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  grass->diffuse(color, map);
  // Relative to the copy's own folder; the resource folder's name keeps the ".dwg" of the file it
  // belongs to.
  EXPECT_EQ(map.sourceFileName().toQString(), QStringLiteral("./Site.dwg_Resources/grass.png"));
  // One square from SetUp and one added after the save. A copy of the file on disk would hold only
  // 1.
  EXPECT_EQ(kvnModelSpaceEntityCount(copy), 2);

  // Again over an older file: replaced, as the other exports replace theirs,
  // and nothing but the copy is left beside it.
  kvn::testing::writeFile(m_out + "/Site.dwg", "older");
  EXPECT_EQ(exportTo(QStringLiteral("Site.dwg"), &written), QStringList());
  EXPECT_TRUE(written);
  // Reading two entities back also shows that the text "older" was replaced by a real drawing.
  EXPECT_EQ(kvnModelSpaceEntityCount(kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(m_out + "/Site.dwg"), false, false,
                                                            Oda::kShareDenyNo, OdPassword())),
            2);
  // The second export met grass.png already in the folder and must not add it under another name.
  EXPECT_EQ(entriesBelow(m_out), (QStringList{"Site.dwg", "Site.dwg_Resources", "Site.dwg_Resources/grass.png"}));
  // An existing resource folder is reused, its files kept.
  kvn::testing::writeFile(m_out + "/Other.dxf_Resources/kept.txt", "kept");
  exportTo(QStringLiteral("Other.dxf"), &written);
  EXPECT_TRUE(written);
  EXPECT_EQ(kvn::testing::readFile(m_out + "/Other.dxf_Resources/kept.txt"), QByteArray("kept"));
  // A ".dxf" copy is DXF that an outside reader reads cleanly.
  EXPECT_TRUE(kvn::testing::readFile(m_out + "/Other.dxf").startsWith("  0\nSECTION\n"));
  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(m_out + "/Other.dxf");
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  EXPECT_EQ(check.json.value("entities").toArray().size(), 2);
  expectSourceUntouched();
}

TEST_F(DrawingExportTest, EachFailureReportsItsTextAndLeavesTheOutputLocationAsItWas)
{
  struct Case
  {
    const char* name;
    const char* target;
    std::function<void()> arrange;
    const char* message;
  };
  // Declared before the table because a lambda there captures it by reference and attaches it to
  // objects of the drawing being read; it must outlive each export.
  OdDbRefusingReactor refusing;
  // The cases run in this order on one drawing and one output folder. What they put there stays,
  // so each has a target name of its own.
  const Case cases[] = {
    {"a folder in the output's place", "Taken.dwg", [&] { QDir().mkpath(m_out + "/Taken.dwg"); },
     "Output file already exists!"},
    {"no output folder", "none/Site.dwg", [] {}, "Output folder doesn't exist!"},
    {"a file in the resource folder's place", "Blocked.dwg",
     [&] { kvn::testing::writeFile(m_out + "/Blocked.dwg_Resources", "file"); },
     "Output resource folder cannot be created!"},
    {"no host services", "NoServices.dwg", [&] { m_app->hostServices = nullptr; },
     "Host application services not available!"},
    {"the copy cannot be read", "Unread.dwg",
     [&] { m_app->onDrawingRead = [](OdDbDatabasePtr& read) { read.release(); }; }, "Output db unavailable!"},
    {"an xBlock that refuses its replacement", "XBlock.dwg",
     [&] {
       // Stamped as the program's drawings are, so the copy reads xBlocks in their current layout.
       stampKvnDbVersion(m_pDb);
       OdDbObjectId blockId, containerId;
       kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId);
       // The reactor goes on the xBlocks of the drawing read for the copy, not on those of m_pDb,
       // so later cases do not meet the refusal.
       m_app->onDrawingRead = [&refusing](OdDbDatabasePtr& read) {
         for (const OdDbObjectId& container : kvnOdDbXBlocksManager::getXBlocksInDb(read.get(), ' '))
         {
           const OdDbObjectId xBlock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(container)->objectId();
           OdDbObjectPtr(xBlock.safeOpenObject())->addReactor(&refusing);
         }
       };
     },
     "Cannot replace XBlocks!"},
    {"no placeholder image", "NoPicture.dwg", [&] { m_app->missingTexture.clear(); },
     "Missing texture file not found"},
    {"a placeholder image that does not exist", "NoImage.dwg",
     [&] { m_app->missingTexture = m_dir.filePath("gone.png"); }, "Impossible to reset image dictionary!"},
    // A file as the temporary folder: nothing can be made below it, even by root.
    {"no temporary folder for the drawing in memory", "NoTemporary.dwg",
     [&] { qputenv("TMPDIR", QFile::encodeName(m_texture)); },
     "Output file cannot be created!"},
    {"a default web file that does not exist", "NoProfile.dwg",
     [&] { m_app->defaultIes = m_dir.filePath("gone.ies"); }, "Impossible to reset ies files!"},
    // The light stays in the drawing: this case comes last.
    {"a web light without its file", "Lamp.dwg",
     [&] {
       // The light is given no web file, and the loop has cleared defaultIes after the case
       // before, so there is no file to fall back on.
       OdDbLightPtr light = OdDbLight::createObject();
       light->setLightType(OdDbLight::kWebLight);
       append(light);
     },
     "IES default file not provided!"},
  };
  const QByteArray temporary = qgetenv("TMPDIR");
  // Kept apart from the value because qgetenv answers an empty array both for an unset variable
  // and for an empty one.
  const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Listed after arrange, so what the case itself put there counts as the state to keep: for
    // "Taken.dwg" the folder of that name is in both lists.
    const QStringList before = entriesBelow(m_out);
    // Starts true, so the false expected below must come from the call.
    bool written = true;
    const QStringList printed = exportTo(QString::fromLatin1(c.target), &written);
    // Everything is put back before the checks: the ASSERT below leaves the test at once, and
    // TMPDIR would otherwise stay changed for the whole process.
    m_app->hostServices = &m_runtime->services();
    m_app->missingTexture = m_missing;
    m_app->onDrawingRead = nullptr;
    m_app->defaultIes.clear();
    if (hadTemporary)
      qputenv("TMPDIR", temporary);
    else
      qunsetenv("TMPDIR");
    EXPECT_FALSE(written);
    // Must stop here on an empty list, since first() needs an element.
    ASSERT_FALSE(printed.isEmpty());
    // Only the first message is fixed; others may follow it.
    EXPECT_EQ(printed.first(), QString::fromLatin1(c.message));
    EXPECT_EQ(entriesBelow(m_out), before) << entriesBelow(m_out).join(' ').toStdString();
    expectSourceUntouched();
  }
}

TEST_F(DrawingExportTest, ADrawingNeverSavedOrNoConsoleExportsNothing)
{
  // Created in memory and never written, so it has no file behind it.
  OdDbDatabasePtr unsaved = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  QStringList printed;
  const size_t before = m_input->errors().size();
  // Called directly because exportTo passes m_pDb; the messages are therefore cut out by index
  // here as well.
  EXPECT_FALSE(exportDrawingWithResources(unsaved, m_out + "/New.dwg"));
  for (size_t i = before; i < m_input->errors().size(); ++i)
    printed << m_input->errors()[i].toQString();
  EXPECT_EQ(printed, QStringList{"Input file not found!"});
  m_app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  // m_pDb has its file, so the console is the only thing this call lacks.
  EXPECT_FALSE(exportDrawingWithResources(m_pDb, m_out + "/Quiet.dwg"));
  // Registered again because TearDown unregisters it.
  m_app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  // Neither refusal may leave a file or a resource folder behind.
  EXPECT_TRUE(entriesBelow(m_out).isEmpty());
}
