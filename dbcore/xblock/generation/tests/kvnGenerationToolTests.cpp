// The xBlock generation tool: its settings file, its page, the productions
// and the run, on a temporary project without a renderer.
#include "kvnXBlockTestFixture.h"

#include "kvnGenerationToolSettings.h"
#include "kvnViewProductions.h"
#include "kvnXBlocksGenerationTool.h"

#include "ConfigurablePropBase.h"
#include "OdDbDatabaseFileName.h"
#include "OdDbLine.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdPropContext.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <QDataStream>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

namespace {

using Tool = kvnXBlocksGenerationTool;

// Builds a fresh page over the tool's three static callbacks and returns its XML. The callbacks
// work on the shared settings record, so a test calls this again after each change; text fetched
// earlier does not follow the record.
QString description()
{
  OdString xml;
  OdSmartPtr<ConfigurablePropBase> page = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  page->setCallbacks(&Tool::toolValues, &Tool::toolSetValue, &Tool::toolPossibleValues);
  page->getPropertyValuesXml(xml);
  return xml.toQString();
}

// The attributes of one property line of the description, "" when absent.
QString line(const QString& xml, const QString& path)
{
  // Relies on the XML holding each property on one line. The path is split at its first slash:
  // "CAD2D/Camera" looks for Path="CAD2D" and Name="Camera". The closing quote belongs to the
  // match, so "Camera" does not also find "CameraTop".
  for (const QString& l : xml.split(QLatin1Char('\n')))
    if (l.contains(QStringLiteral("Path=\"%1\"").arg(path.section('/', 0, 0))) &&
        l.contains(QStringLiteral("Name=\"%1\"").arg(path.section('/', 1))))
      return l;
  return QString();
}

// The choices the page offers for a property, in the order the callback gives them. The icons are
// dropped and the callback's result is not checked, so a test has to compare the list itself.
QStringList possible(const char* path)
{
  OdStringArray values, icons;
  Tool::toolPossibleValues(OdString(path), values, icons);
  QStringList list;
  for (const OdString& v : values)
    list << v.toQString();
  return list;
}

OdPropSource::Action_t set(const char* path, const char* value)
{
  // Starts at -1 so that a setter which leaves the action alone shows up in the returned value. A
  // refused value fails the expectation here, but the calling test runs on.
  OdPropSource::Action_t action = -1;
  EXPECT_TRUE(Tool::toolSetValue(OdString(path), OdString(value), action));
  return action;
}

// Settings and application are process-wide singletons, so whatever a test changes in them would
// reach the next one. The fixture therefore puts the settings back to their defaults both before
// and after each test, and clears the application hooks on the way out.
class GenerationToolTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    settings().reset();
    // Has to follow the reset, which would otherwise clear the drawing again. The page reads the
    // named views from this drawing.
    settings().source = m_pDb;
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 1, 0));
    // Model space must be open for write before an entity can be appended. The line gives the
    // drawing some content to write and leaves it with an unsaved change.
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(line);
    app()->messageBoxes.clear();
  }
  void TearDown() override
  {
    // The runner lives in a static, and a test may have stored a lambda that refers to its own
    // local variables. Clearing it drops those references and brings back the default dialog.
    Tool::dialogRunner() = nullptr;
    app()->setMessageBoxAnswer(nullptr);
    app()->drawingIdentities.clear();
    app()->hostServices = nullptr;
    app()->identifyEveryDrawing = false;
    app()->missingTexture.clear();
    // Also lets go of the drawing held in source, which has to happen before the base fixture
    // tears down what the drawing belongs to.
    settings().reset();
    XBlockTest::TearDown();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  static GenerationToolSettings& settings() { return GenerationToolSettings::instance(); }
  // Adds a named view to the drawing's view table. The page then offers the name as a camera and
  // as a thumbnail view, after its fixed entries.
  void addView(const char* name)
  {
    OdDbViewTablePtr views = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
    view->setName(OdString(name));
    views->add(view);
  }
  // Makes a one-byte file, with its folders, for tests where only the existence of a path counts.
  // The assertion inside ends this helper alone; the calling test continues.
  void touch(const QString& path)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Every file below the folder, relative to it.
  static QStringList filesBelow(const QString& folder) { return kvn::testing::entriesBelow(folder, QDir::Files); }
  // What importing a representation drawing needs of the application.
  void allowImports()
  {
    // All three hooks belong to the shared application and are undone in TearDown. The picture is
    // written to the test's own folder, so its path holds for this one test.
    app()->hostServices = &m_runtime->services();
    app()->identifyEveryDrawing = true;
    QImage missing(4, 4, QImage::Format_RGB32);
    missing.fill(Qt::red);
    app()->missingTexture = m_dir.filePath(QStringLiteral("missing.png"));
    missing.save(app()->missingTexture);
  }
  // The export folder is kept apart from the project, so a listing of the project's files before
  // and after a run is not disturbed by the package.
  QTemporaryDir m_export;
};

// ---- Settings file ---------------------------------------------------------------------

TEST_F(GenerationToolTest, TheSettingsFileRoundTripsAndKeepsItsLayout)
{
  GenerationToolSettings s;
  s.name = OD_T("Oak");
  s.creatorId = OdGUID::generate();
  // The line break is deliberate: it puts a 0x0A byte into the stream, which the layout check
  // below needs.
  s.exportPath = OD_T("/exports\nnext");
  s.reduction[3].simplificationQualityPercentage = 12.5;
  s.reduction[3].smoothNormals = false;
  s.imageSize[1] = 256;
  s.starImages[2] = 12;
  s.thumbnailView = OD_T("Front");
  s.animations[3][QStringLiteral("Tree")] = QStringLiteral("Idle");
  // The same scene name under two representations, added in descending order: both entries must
  // survive, each with its own animation.
  s.animations[2][QStringLiteral("Tree")] = QStringLiteral("Walk");
  const QString path = m_dir.filePath(QStringLiteral("tool.info"));
  ASSERT_TRUE(saveToolSettings(path, s));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // QDataStream writes text as big-endian UTF-16, so the line break in the export path is the
  // bytes 00 0A. Stored with the extra 0x0D it becomes 00 0D 0A. The check fails when a bare 00 0A
  // is present and no 0D 0A pair is found.
  EXPECT_FALSE(bytes.contains(QByteArray("\n").prepend('\0')) && !bytes.contains("\r\n"))
    << "every 0x0A is stored after a 0x0D";
  QByteArray plain = bytes;
  // The added 0x0D bytes have to go before QDataStream reads, because they are not counted in the
  // stored text lengths and would shift whatever follows them.
  plain.replace("\r\n", "\n");
  QDataStream in(plain);
  QString first;
  in >> first;
  EXPECT_EQ(first, QStringLiteral("Oak")) << "the name comes first, without a header";

  GenerationToolSettings read;
  // Reads into a fresh record, so a value that was not stored would show as a default. The values
  // compared below were changed from their defaults for that reason.
  ASSERT_TRUE(loadToolSettings(path, read));
  EXPECT_EQ(read.name, s.name);
  EXPECT_EQ(read.creatorId, s.creatorId);
  EXPECT_EQ(read.exportPath, s.exportPath);
  EXPECT_EQ(read.reduction[3].simplificationQualityPercentage, 12.5);
  EXPECT_FALSE(read.reduction[3].smoothNormals);
  EXPECT_EQ(read.imageSize[1], 256);
  EXPECT_EQ(read.starImages[2], 12);
  EXPECT_EQ(read.thumbnailView, s.thumbnailView);
  EXPECT_EQ(read.animations, s.animations);
}

TEST_F(GenerationToolTest, ADamagedSettingsFileGivesTheDefaultsForWhatItDoesNotHoldWhole)
{
  GenerationToolSettings s;
  s.name = OD_T("Oak");
  s.exportPath = OD_T("/exports");
  s.camera[4] = OD_T("Front");
  s.imageSize[0] = 128;
  // Kept in memory so that it can be cut at any byte. The name takes the first 10 bytes: 4 for the
  // length, then 3 characters of 2 bytes each.
  const QByteArray whole = writeToolSettings(s);
  const GenerationToolSettings defaults;

  // Cut anywhere: what was read whole is taken, everything after keeps its default.
  for (int length : {0, 3, 10, 30, whole.size() / 2, whole.size() - 1})
  {
    SCOPED_TRACE(length);
    GenerationToolSettings read;
    EXPECT_FALSE(readToolSettings(whole.left(length), read));
    // Either value is right, depending on the cut; a mixture such as "Oa" is not. The same holds
    // for the export path.
    EXPECT_TRUE(read.name == defaults.name || read.name == s.name);
    EXPECT_TRUE(read.exportPath == defaults.exportPath || read.exportPath == s.exportPath);
    // A number cut short must not end up as 0. The size is either the written 128 or the default.
    EXPECT_NE(read.imageSize[0], 0);
    EXPECT_EQ(read.generateFrom[0], defaults.generateFrom[0]);
    EXPECT_TRUE(read.starImages[0] == -8);
  }
  // A name cut inside its text is not taken at all.
  GenerationToolSettings cut;
  // 8 bytes are the length and "Oa". The length promises 6 bytes of text and 4 are there, so the
  // name falls back to the default.
  readToolSettings(whole.left(8), cut);
  EXPECT_EQ(cut.name, defaults.name);

  // Values out of range and ids that do not parse keep their defaults.
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream is written by hand in the file's field order, because a record written by
    // writeToolSettings would not contain such values. The name comes first, then two id texts
    // that are no ids, then the export path.
    out << QStringLiteral("Oak") << QStringLiteral("not an id") << QStringLiteral("") << QStringLiteral("/x");
    for (int i = 0; i < 15; ++i)
      out << QString();
    for (int i = 0; i < 5; ++i)
      writeReductionRecord(out, MeshReductionParams());
    // Five image sizes of 0 and then five star counts of 100000, one per representation. Both are
    // outside the accepted range and must be replaced by the defaults, 1024 and -8.
    for (int i = 0; i < 5; ++i)
      out << qint32(0);
    for (int i = 0; i < 5; ++i)
      out << qint32(100000);
    // The last number is the count of animations. At -1 it must be refused as damage rather than
    // used as a loop bound.
    out << QString() << QString() << qint32(-1);
  }
  GenerationToolSettings odd;
  odd.creatorId = OdGUID::generate();
  const OdGUID kept = odd.creatorId;
  EXPECT_FALSE(readToolSettings(bytes, odd)) << "a negative count is damage";
  EXPECT_EQ(odd.creatorId, kept);
  EXPECT_EQ(odd.imageSize[2], 1024);
  EXPECT_EQ(odd.starImages[2], -8);
  // The damage at the end makes the read return false, yet fields read before it are kept: the
  // valid export path arrives although the ids, sizes and counts around it were rejected.
  EXPECT_EQ(odd.exportPath, OdString(OD_T("/x")));

  // A missing file changes nothing.
  GenerationToolSettings untouched;
  EXPECT_FALSE(loadToolSettings(m_dir.filePath(QStringLiteral("none.info")), untouched));
  EXPECT_EQ(untouched.name, defaults.name);
}

// ---- The page ---------------------------------------------------------------------------

TEST_F(GenerationToolTest, AFreshToolShowsTheDefaultsPerRepresentation)
{
  const QString xml = description();
  EXPECT_TRUE(line(xml, "CAD2D/CAD2DGen").contains("View Hidden Lines")) << xml.toStdString();
  EXPECT_TRUE(line(xml, "CAD2D/Camera").contains("Value=\"Default\""));
  EXPECT_TRUE(line(xml, "ART2D/Camera").contains("Value=\"Default\""));
  EXPECT_TRUE(line(xml, "CAD3D/CAD3DGen").contains("Rendered Images"));
  EXPECT_TRUE(line(xml, "CAD3D/CameraTop").contains("Value=\"Default\""));
  EXPECT_TRUE(line(xml, "CAD3D/CameraLeftRight").contains("Value=\"None\""));
  EXPECT_TRUE(line(xml, "CAD3D/CameraRotation").contains("Value=\"false\""));
  // The stored default is -8. The sign means that star images are off and the magnitude is the
  // count, so the page shows 8 in a disabled field while the switch above shows false.
  const QString count = line(xml, "CAD3D/CameraRotationNumImages");
  EXPECT_TRUE(count.contains("Value=\"8\"") && count.contains("Enabled=\"false\"") && count.contains("Max=\"144\""))
    << count.toStdString();
  EXPECT_TRUE(line(xml, "CAD3D/ImageSize").contains("Value=\"1024\""));
  EXPECT_TRUE(line(xml, "RENDER3D/RENDER3DGen").contains("Loaded Model"));
  EXPECT_TRUE(line(xml, "NAVIGATION/NAVIGATIONGen").contains("Loaded Model"));
  EXPECT_TRUE(line(xml, "GeneralInfo/ThumbnailPath").contains("Enabled=\"true\""));

  // Rendered images in 2D: no side views, no star image.
  EXPECT_EQ(set("CAD2D/CAD2DGen", "Rendered Images"), 12);
  const QString twoD = description();
  EXPECT_FALSE(line(twoD, "CAD2D/CameraTop").isEmpty());
  EXPECT_TRUE(line(twoD, "CAD2D/CameraLeftRight").isEmpty());
  EXPECT_TRUE(line(twoD, "CAD2D/CameraRotation").isEmpty());
  // The render representation is never drawn from hidden lines.
  EXPECT_FALSE(possible("RENDER3D/RENDER3DGen").contains(QStringLiteral("View Hidden Lines")));
  EXPECT_TRUE(possible("CAD3D/CAD3DGen").contains(QStringLiteral("View Hidden Lines")));
}

TEST_F(GenerationToolTest, SideViewsStarImagesAndTheThumbnailPath)
{
  addView("Front");
  addView("Left");
  // "None" and "Default" come before the drawing's own views. The thumbnail list below has
  // "Custom" in their place, since a thumbnail needs either a picture or a view.
  EXPECT_EQ(possible("CAD3D/CameraFrontRear"),
            QStringList({"None", "Default", "Front", "Left"}));
  EXPECT_EQ(possible("GeneralInfo/Thumbnail"), QStringList({"Custom", "Front", "Left"}));
  set("CAD3D/CameraFrontRear", "Front");
  EXPECT_TRUE(line(description(), "CAD3D/CameraRotationNumImages").contains("Max=\"144\""));
  set("CAD3D/CameraLeftRight", "Left");
  // The cameras of one representation are stored as a single text with four places: top first,
  // left/right second, front/rear third. Setting one property must leave the other places as they
  // were, so "Front" is still there after "Left" was set.
  EXPECT_EQ(settings().camera[2], OdString(OD_T("Default,Left,Front,None")));
  // The limit of 144 is shared by the side views in use. With none or one of them the maximum is
  // 144; with two it is 144 / 2 = 72 for each.
  EXPECT_TRUE(line(description(), "CAD3D/CameraRotationNumImages").contains("Max=\"72\""));

  // The switch keeps the count.
  settings().starImages[2] = -12;
  EXPECT_EQ(set("CAD3D/CameraRotation", "true"), 12);
  EXPECT_EQ(settings().starImages[2], 12);
  EXPECT_EQ(set("CAD3D/CameraRotation", "false"), 12);
  EXPECT_EQ(settings().starImages[2], -12);
  set("CAD3D/CameraRotation", "true");
  set("CAD3D/CameraRotationNumImages", "0");
  // 0 has no sign to carry the switch, so code that tests for "on" must use >= 0 and not > 0.
  EXPECT_EQ(settings().starImages[2], 0);
  EXPECT_TRUE(line(description(), "CAD3D/CameraRotation").contains("Value=\"true\"")) << "0 counts as on";

  // The thumbnail path is editable only for a custom thumbnail.
  set("GeneralInfo/Thumbnail", "Front");
  EXPECT_TRUE(line(description(), "GeneralInfo/ThumbnailPath").contains("Enabled=\"false\""));
  set("GeneralInfo/Thumbnail", "Custom");
  EXPECT_TRUE(line(description(), "GeneralInfo/ThumbnailPath").contains("Enabled=\"true\""));

  // An id text that does not parse keeps the id.
  const OdGUID id = OdGUID::generate();
  settings().collectionId = id;
  set("GeneralInfo/CollectionGuid", "no id");
  // Text that is not an id must not wipe the id already there, because the id is what ties the
  // block to its collection.
  EXPECT_EQ(settings().collectionId, id);
  set("GeneralInfo/CollectionGuid", "{00000000-0000-0000-0000-000000000007}");
  EXPECT_NE(settings().collectionId, id);
}

TEST_F(GenerationToolTest, AnExistingPackageAsksAndNoTakesTheFirstFreeName)
{
  settings().exportPath = OdString::fromQString(m_export.path());
  // Two names are taken with a gap between them, which separates "first free number" from "highest
  // number plus one": the answer has to be Oak_1, not Oak_4.
  touch(m_export.filePath(QStringLiteral("Oak.kvnObj")));
  touch(m_export.filePath(QStringLiteral("Oak_3.kvnObj")));
  app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::No); });
  set("GeneralInfo/Name", "Oak");
  EXPECT_EQ(settings().name, OdString(OD_T("Oak_1")));
  // One question for one name. The name picked after No is known to be free and must not raise a
  // second question.
  EXPECT_EQ(app()->messageBoxes.size(), 1);
  set("GeneralInfo/Name", "Oak_3");
  // The number is taken off before the search starts, so Oak_3 leads back to the base Oak and then
  // to Oak_1, rather than to Oak_3_1.
  EXPECT_EQ(settings().name, OdString(OD_T("Oak_1"))) << "the first free name of the base Oak";
  // Yes keeps the name.
  app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::Yes); });
  set("GeneralInfo/Name", "Oak");
  EXPECT_EQ(settings().name, OdString(OD_T("Oak")));
}

// ---- Productions ------------------------------------------------------------------------

TEST_F(GenerationToolTest, RepresentationDrawingsAreNamedInsideAndOutsideAProject)
{
  std::atomic<bool> abort(false);
  // No folder is passed, so the drawing goes to the project's Objects folder. The progress label
  // may be null, which lets a production run without a window.
  const QString cad2d = Tool::createxBlockToolDwg(m_pDb, OdString::fromQString(kvnGenerateFrom::loadedModel()),
                                                  OD_T("Default"), OdString(), 512, -8, MeshReductionParams(),
                                                  OD_T("Oak_cad2d"), abort, nullptr, true);
  EXPECT_EQ(cad2d, m_projects.m_root + QStringLiteral("/Objects/Oak_cad2d.dwg"));
  EXPECT_TRUE(QFileInfo(cad2d).isFile());

  // "Existing Model" names the file itself and writes nothing.
  const QString existing = m_dir.filePath(QStringLiteral("chair.dwg"));
  // One byte is not a readable drawing. That its path still comes back shows that an existing
  // model is checked for existence and not opened here.
  touch(existing);
  const QStringList before = filesBelow(m_projects.m_root);
  EXPECT_EQ(Tool::createxBlockToolDwg(m_pDb, OdString::fromQString(kvnGenerateFrom::existingModel()), OdString(),
                                      OdString::fromQString(existing), 512, -8, MeshReductionParams(),
                                      OD_T("Oak_nav"), abort, nullptr, false),
            existing);
  EXPECT_EQ(filesBelow(m_projects.m_root), before);
  EXPECT_TRUE(Tool::createxBlockToolDwg(m_pDb, OdString::fromQString(kvnGenerateFrom::existingModel()), OdString(),
                                        OD_T("/no/such.dwg"), 512, -8, MeshReductionParams(), OD_T("Oak_nav"), abort,
                                        nullptr, false)
                .isEmpty());
  // Rendered images without a renderer: nothing, and the reason.
  QString error;
  // A failure does not throw out of the call. It comes back as an empty path, with the reason in
  // the optional error text.
  EXPECT_TRUE(Tool::createxBlockToolDwg(m_pDb, OdString::fromQString(kvnGenerateFrom::renderedImages()),
                                        OD_T("None,None,None,None"), OdString(), 512, -8, MeshReductionParams(),
                                        OD_T("Oak_cad3d"), abort, nullptr, false, &error)
                .isEmpty());
  EXPECT_EQ(error, QStringLiteral("IPhysicsRender is not loaded"));

  // Outside a project: a folder of the base name in the temporary folder.
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  EXPECT_EQ(Tool::representationFolder(m_pDb, OD_T("Oak_art2d")),
            m_pDb->appServices()->getTempPath().toQString() + QStringLiteral("Oak_art2d/"));
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
}

// The open drawing written as a representation stays the user's drawing:
// its own file name, its unsaved changes.
TEST_F(GenerationToolTest, TheDrawingWrittenAsARepresentationKeepsItsFileNameAndUnsavedState)
{
  allowImports();
  const OdString own = OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg")));
  odDbSetFilename(m_pDb, own);
  // A precondition: if the drawing had no unsaved changes to begin with, the checks below could
  // not show that writing preserves them.
  ASSERT_TRUE(m_pDb->isModified());
  std::atomic<bool> abort(false);
  const struct
  {
    QString generateFrom;
    const char* baseName;
  } cases[] = {{kvnGenerateFrom::loadedModel(), "Oak_cad2d"}, {kvnGenerateFrom::reducedModel(), "Oak_render3D"}};
  // Both sources write out of the open drawing, directly or by way of a reduced copy. A plain save
  // would rename the drawing to the representation's path and mark it as saved, so both properties
  // are checked after each write.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.baseName);
    const QString written = Tool::createxBlockToolDwg(m_pDb, OdString::fromQString(c.generateFrom), OD_T("Default"),
                                                      OdString(), 512, -8, MeshReductionParams(), OdString(c.baseName),
                                                      abort, nullptr, false);
    EXPECT_TRUE(QFileInfo(written).isFile());
    EXPECT_EQ(m_pDb->getFilename().toQString().toStdString(), own.toQString().toStdString());
    EXPECT_TRUE(m_pDb->isModified());
  }
  // The temporary path takes a different route, through a copy with a new identity, and must leave
  // the user's drawing just as untouched.
  Tool::writeDbOnDiskThreadSafe(m_pDb, OdString::fromQString(Tool::temporaryDrawingPath()));
  EXPECT_EQ(m_pDb->getFilename().toQString().toStdString(), own.toQString().toStdString());
  EXPECT_TRUE(m_pDb->isModified());
  // This file lies in the host's temporary folder, which the test's own folder does not clean up.
  QFile::remove(Tool::temporaryDrawingPath());
}

TEST_F(GenerationToolTest, AWriteAskedFromAWorkerIsDoneOnTheGuiThreadBeforeItReturns)
{
  const QString path = m_dir.filePath(QStringLiteral("worker.dwg"));
  std::atomic<bool> finished(false), existedOnReturn(false);
  std::thread worker([&]() {
    Tool::writeDbOnDiskThreadSafe(m_pDb, OdString::fromQString(path));
    // Looked at in the worker straight after the call, before finished is set. A call that merely
    // queued the write could return with no file there.
    existedOnReturn = QFileInfo::exists(path);
    finished = true;
  });
  // The write is carried out on this thread, so its event loop has to keep turning. Joining the
  // worker here instead would deadlock: it waits for the write, and the write waits for this
  // thread.
  while (!finished)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_TRUE(existedOnReturn);
  OdDbDatabasePtr read = m_pDb->appServices()->readFile(OdString::fromQString(path));
  EXPECT_FALSE(read.isNull());
}

// A write to the temporary path itself goes through a copy read back with a
// new identity; the drawing written keeps its own, and a write elsewhere
// renews nothing.
TEST_F(GenerationToolTest, AWriteToTheTemporaryPathGivesTheWrittenCopyANewIdentity)
{
  // A known identity for the source makes any change to it visible. The map then has exactly one
  // entry, so its size shows whether another drawing was given an identity.
  app()->drawingIdentities.insert(m_pDb.get(), OD_T("A0"));
  app()->identifyEveryDrawing = true;
  const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.dwg"));
  Tool::writeDbOnDiskThreadSafe(m_pDb, OdString::fromQString(elsewhere));
  EXPECT_EQ(app()->drawingIdentities.size(), 1) << "no copy renewed";
  EXPECT_FALSE(m_pDb->appServices()->readFile(OdString::fromQString(elsewhere)).isNull());

  const QString temporary = Tool::temporaryDrawingPath();
  // Removes a leftover of an earlier run, so the successful read at the end can be due to this
  // write alone.
  QFile::remove(temporary);
  Tool::writeDbOnDiskThreadSafe(m_pDb, OdString::fromQString(temporary));
  EXPECT_EQ(app()->drawingIdentities.value(m_pDb.get()), OdString(OD_T("A0"))) << "the source keeps its identity";
  ASSERT_EQ(app()->drawingIdentities.size(), 2) << "the copy read back was renewed";
  for (auto it = app()->drawingIdentities.cbegin(); it != app()->drawingIdentities.cend(); ++it)
  {
    // The copy is not at hand here, so it is recognised by exclusion, as the entry whose key is
    // not the source. Its identity must be neither empty nor the source's A0.
    if (it.key() != m_pDb.get())
    {
      EXPECT_FALSE(it.value().isEmpty());
      EXPECT_NE(it.value(), OdString(OD_T("A0")));
    }
  }
  EXPECT_FALSE(m_pDb->appServices()->readFile(OdString::fromQString(temporary)).isNull());
  QFile::remove(temporary);
}

TEST(GenerationAnimations, TheTextListsRepresentationsAndScenesInAscendingOrder)
{
  QMap<int, QMap<QString, QString>> animations;
  // Inserted out of order on purpose, 3 before 2 and Tree before Bush. QMap iterates in key order,
  // which makes the text the same however the settings were filled in.
  animations[3][QStringLiteral("Tree")] = QStringLiteral("Idle");
  animations[2][QStringLiteral("Tree")] = QStringLiteral("Walk");
  animations[2][QStringLiteral("Bush")] = QStringLiteral("Sway");
  EXPECT_EQ(Tool::animationsText(animations), QStringLiteral("2:Bush:Sway;2:Tree:Walk;3:Tree:Idle"));
  EXPECT_TRUE(Tool::animationsText({}).isEmpty());
}

// ---- The run -----------------------------------------------------------------------------

TEST_F(GenerationToolTest, WithTheDefaultsEqualSettingsShareOneDrawing)
{
  // Indices follow the page: 0 CAD2D, 1 ART2D, 2 CAD3D, 3 RENDER3D, 4 NAVIGATION. By default the
  // first two use hidden lines and the last two the loaded model, so each pair can share a
  // drawing, while CAD3D uses rendered images.
  EXPECT_TRUE(sameRepresentationSettings(settings(), 0, 1));
  EXPECT_TRUE(sameRepresentationSettings(settings(), 3, 4));
  EXPECT_FALSE(sameRepresentationSettings(settings(), 0, 2));
  // A 3D representation with the rendered-images settings of a 2D one reuses its drawing.
  settings().generateFrom[0] = OdString::fromQString(kvnGenerateFrom::renderedImages());
  // The size has to match as well: CAD3D renders at 1024. A 2D camera "Default" then counts as
  // equal to a 3D set whose top is "Default" and whose sides are "None".
  settings().imageSize[0] = 1024;
  EXPECT_TRUE(sameRepresentationSettings(settings(), 0, 2));
  // Reduced models that differ in any field are both produced.
  settings().generateFrom[3] = settings().generateFrom[4] = OdString::fromQString(kvnGenerateFrom::reducedModel());
  EXPECT_TRUE(sameRepresentationSettings(settings(), 3, 4));
  // One differing reduction value is enough to need a second drawing. Any field added to the
  // parameters has to take part in this comparison, or two different models would be merged.
  settings().reduction[4].uvDistance = 0.5;
  EXPECT_FALSE(sameRepresentationSettings(settings(), 3, 4));
}

// Sets up a run that can finish without a renderer: each representation uses the loaded model and
// the thumbnail is custom, so no picture has to be rendered. Tests then break one setting at a
// time.
class GenerationRunTest : public GenerationToolTest
{
protected:
  void SetUp() override
  {
    GenerationToolTest::SetUp();
    GenerationToolSettings& s = settings();
    s.name = OD_T("Oak");
    s.exportPath = OdString::fromQString(m_export.path());
    s.thumbnailView = OD_T("Custom");
    for (OdString& from : s.generateFrom)
      from = OdString::fromQString(kvnGenerateFrom::loadedModel());
    allowImports();
  }
  QString package() const { return m_export.filePath(QStringLiteral("Oak.kvnObj")); }
  // Runs on the shared settings with a new cancel flag that nobody raises, so a false result here
  // means a failure and not a cancel.
  bool run(QString& error)
  {
    std::atomic<bool> abort(false);
    kvnProductionProgress label;
    return Tool::runGeneration(settings(), abort, label, error);
  }
};

TEST_F(GenerationRunTest, ThePackageIsWrittenAndNothingElseOfTheRunStays)
{
  QString error;
  ASSERT_TRUE(run(error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(package()).isFile());
  // No representation drawings in the Objects folder beside the block's content.
  for (const QString& file : filesBelow(m_projects.m_root + QStringLiteral("/Objects")))
    EXPECT_TRUE(file.startsWith(QStringLiteral("xBlocks/"))) << file.toStdString();
}

TEST_F(GenerationRunTest, ACustomThumbnailIsTakenAsItStandsAndACancelBetweenStepsStopsTheRun)
{
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString thumbnail = m_dir.filePath(QStringLiteral("mine.jpg"));
  ASSERT_TRUE(picture.save(thumbnail));
  settings().thumbnailPath = OdString::fromQString(thumbnail);
  QString error;
  ASSERT_TRUE(run(error)) << error.toStdString();
  EXPECT_EQ(settings().thumbnailPath.toQString(), thumbnail) << "no picture is rendered for a custom thumbnail";
  // The picture is placed in the block's content folder under a fixed name, whatever the user's
  // file is called. That folder stays in the project after a successful run.
  EXPECT_TRUE(QFileInfo(m_projects.m_root + QStringLiteral("/Objects/xBlocks/Oak/thumbnail.jpg")).isFile());
  QFile::remove(package());

  // Cancel pressed while the first production runs: the run stops at the next step.
  const QStringList before = filesBelow(m_projects.m_root);
  settings().name = OD_T("Pine");
  std::atomic<bool> abort(false);
  kvnProductionProgress label;
  // A zero timer fires at the next turn of the event loop. The flag is still false when the run
  // starts and is raised from inside it, as a click on Cancel would do between two productions.
  QTimer::singleShot(0, [&abort]() { abort = true; });
  EXPECT_FALSE(Tool::runGeneration(settings(), abort, label, error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(m_export.filePath(QStringLiteral("Pine.kvnObj"))));
  EXPECT_EQ(filesBelow(m_projects.m_root), before);
}

TEST_F(GenerationRunTest, AFailedOrAbortedRunLeavesNoFiles)
{
  const QStringList before = filesBelow(m_projects.m_root);
  // One representation names a drawing that does not exist while the other four could be produced.
  // A single failure must stop the package and take the other results with it.
  settings().generateFrom[2] = OdString::fromQString(kvnGenerateFrom::existingModel());
  settings().existingModel[2] = OD_T("/no/such.dwg");
  QString error;
  EXPECT_FALSE(run(error));
  EXPECT_FALSE(QFileInfo::exists(package()));
  EXPECT_EQ(filesBelow(m_projects.m_root), before);

  // An error names its reason.
  settings().generateFrom[2] = OdString::fromQString(kvnGenerateFrom::renderedImages());
  EXPECT_FALSE(run(error));
  EXPECT_EQ(error, QStringLiteral("IPhysicsRender is not loaded"));
  EXPECT_EQ(filesBelow(m_projects.m_root), before);

  // An unwritable export folder fails after the block was made: its content folder goes too.
  settings().generateFrom[2] = OdString::fromQString(kvnGenerateFrom::loadedModel());
  // Folders cannot be created below /proc on Linux, so the run gets through the productions and
  // fails when it exports.
  settings().exportPath = OD_T("/proc/no-such-folder");
  EXPECT_FALSE(run(error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(filesBelow(m_projects.m_root), before);

  // Cancelled before the run.
  settings().exportPath = OdString::fromQString(m_export.path());
  std::atomic<bool> abort(true);
  kvnProductionProgress label;
  EXPECT_FALSE(Tool::runGeneration(settings(), abort, label, error));
  // The variable still holds the export failure from above, so this also shows that a run clears
  // the caller's text. An empty text with a false result is how callers tell a cancel from a
  // failure.
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(package()));
}

// ---- The tool ----------------------------------------------------------------------------

TEST_F(GenerationToolTest, TheToolAsksAgainForAnExportPathAndACancelChangesNothing)
{
  // The drawing's identity is part of the settings file's name, so "site" gives
  // site_XBlockTool.info in the project's Templates folder.
  app()->drawingIdentities.insert(m_pDb.get(), OD_T("site"));
  const QString file = toolSettingsPath(m_pDb);
  ASSERT_EQ(file, m_projects.m_root + QStringLiteral("/Templates/site_XBlockTool.info"));

  // Cancelled: no file, and the next use starts from the defaults.
  Tool::dialogRunner() = [](ConfigurablePropBase*) {
    OdPropSource::Action_t action = 0;
    Tool::toolSetValue(OD_T("GeneralInfo/Name"), OD_T("Pine"), action);
    return false;
  };
  Tool::showDialog(m_pDb);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(settings().name, OdString(OD_T("New XBlock")));

  // Accepted without an export path: the message, then the dialog again.
  allowImports();
  int runs = 0;
  const QString exportPath = m_export.path();
  Tool::dialogRunner() = [&runs, exportPath](ConfigurablePropBase* page) {
    OdPropSource::Action_t action = 0;
    // The first round accepts with the export path still empty, which brings the error message and
    // a second round. The second supplies the path and replaces the sources that are not the
    // loaded model; RENDER3D and NAVIGATION already use it.
    if (++runs == 2)
    {
      page->setPropertyValue(OD_T("GeneralInfo/ExportPath"), OdString::fromQString(exportPath), action);
      page->setPropertyValue(OD_T("GeneralInfo/Thumbnail"), OD_T("Custom"), action);
      for (const char* p : {"CAD2D/CAD2DGen", "ART2D/ART2DGen", "CAD3D/CAD3DGen"})
        page->setPropertyValue(OdString(p), OD_T("Loaded Model"), action);
    }
    return true;
  };
  Tool::showDialog(m_pDb);
  EXPECT_EQ(runs, 2);
  ASSERT_GE(app()->messageBoxes.size(), 2);
  // The list was emptied in SetUp, so the first entry being this error also shows that the
  // cancelled dialog raised no message.
  EXPECT_EQ(app()->messageBoxes[0], QStringLiteral("Error: Invalid Export Path."));
  EXPECT_TRUE(app()->messageBoxes.last().startsWith(QStringLiteral("Results: xBlock New XBlock Produced Correctly.")))
    << app()->messageBoxes.last().toStdString();
  EXPECT_TRUE(QFileInfo(m_export.filePath(QStringLiteral("New XBlock.kvnObj"))).isFile());
  // The accepted settings are kept for the drawing; the record is back to its defaults.
  GenerationToolSettings kept;
  // Read from disk into a separate record, because the shared one has been reset by now. The reset
  // also releases the drawing, so the tool does not keep it alive after the dialog is done.
  ASSERT_TRUE(loadToolSettings(file, kept));
  EXPECT_EQ(kept.exportPath.toQString(), exportPath);
  EXPECT_TRUE(settings().exportPath.isEmpty());
  EXPECT_TRUE(settings().source.isNull());
}

} // namespace
