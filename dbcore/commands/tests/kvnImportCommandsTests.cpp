/*
 * Drives the import and scaling commands by calling their functions directly with scripted prompt
 * answers, then checks the drawing, the copied files, the printed output and the console history.
 * The fixture registers a console and a project manager of its own as services, and the tests
 * replace the file chooser and the scale dialog with lambdas, so no window opens. Files live in a
 * temporary folder that also holds the project. The image and PDF options, the insertion mode and
 * the placement tracker are reached through functions that return shared objects, so a test sets
 * the values it depends on before it runs a command.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnClaimedPictures.h"
#include "kvnInsertCommandSet.h"
#include "kvnScriptedOutput.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"
#include "kvnImageInsertCommand.h"
#include "kvnImageWorldFileObject.h"
#include "kvnImportCommands.h"
#include "kvnModelSpaceOf.h"
#include "kvnPdfInsertCommand.h"
#include "kvnScaleCommands.h"
#include "kvnTestApplication.h"

#include "OdDbLine.h"
#include "OdDbRasterImage.h"
#include "OdDbSelectionSet.h"
#include "OdEdSecretHandOver.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// A console whose working selection a test sets.
class SelectingConsole : public kvnFakeConsole
{
public:
  // The ids handed to the next command. They need not be entities: the scaling tests add a
  // dictionary id to see it passed over.
  OdDbObjectIdArray selected;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override
  {
    // The set is built anew on each call, so a test may change the ids between two commands.
    OdDbSelectionSetPtr s = OdDbSelectionSet::createObject();
    for (const OdDbObjectId& id : selected)
      s->append(id);
    return s;
  }
};

class ImportCommandsTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    // The base goes first because the lines below already use its drawing.
    ScriptedCurvesTest::SetUp();
    // Metres are what the expected sizes count on: 1500 mm in a point file becomes 1.5, and 3780
    // pixels at 3780 dots per metre become 1.0.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampDrawing();
    m_projects.reset(new kvnFakeProjectManager(m_dir.filePath(QStringLiteral("project"))));
    QDir().mkpath(m_dir.filePath(QStringLiteral("project")));
    // This name becomes the subfolder that image copies go to, which images() spells out as
    // project/Images/site.
    m_projects->drawingIdentity = QStringLiteral("site");
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    // Chooser and dialog outlive the test, so the ones in place are kept here and put back in
    // TearDown. Otherwise a lambda from answerDialog(), which holds this fixture's pointer, would
    // stay behind after the fixture is gone.
    m_chooser = kvnImportFileChooser();
    m_dialog = kvnScaleDialog();
  }
  void TearDown() override
  {
    kvnImportFileChooser() = m_chooser;
    kvnScaleDialog() = m_dialog;
    // The mode is shared as well, and the test for multiple insertion leaves it changed.
    imageInsertMode() = kvnOdDbSplineStaticEx::InsertSingle;
    // Services leave in the reverse order of their registration, while the objects behind the
    // pointers still exist.
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    ScriptedCurvesTest::TearDown();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // An empty path plays the part of a cancelled file dialog.
  void choose(const QString& path)
  {
    kvnImportFileChooser() = [path](const QString&, const QString&, const QString&) { return path; };
  }
  // Creates missing parent folders, so a name may contain a path. The file is closed when the
  // function returns, which puts the bytes on disk before a command reads them.
  QString write(const QByteArray& bytes, const QString& name)
  {
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The resolution is stored in the PNG and decides the size of an image that has no world file:
  // width in pixels divided by dots per metre gives metres.
  QString picture(const QString& name, int w, int h, int dotsPerMetre, QColor colour = Qt::green)
  {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  QString output() { return scriptedOutput(*m_pSource); }
  QString images() { return m_dir.filePath(QStringLiteral("project/Images/site")); }
  std::vector<OdDbRasterImagePtr> rasterImages() { return kvnModelSpaceOf<OdDbRasterImage>(m_pDb); }
  // Returns -1 when the drawing has no image dictionary at all and 0 when it is there but empty.
  // Tests of refused or cancelled insertions compare with -1, so even creating the dictionary
  // would fail them.
  int imageDefinitions()
  {
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbDictionaryPtr dict = OdDbDictionary::cast(nod->getAt(OD_T("ACAD_IMAGE_DICT")).openObject());
    return dict.isNull() ? -1 : int(dict->numEntries());
  }
  // A null space means model space. The id is returned rather than the line, so that start() and
  // end() read the stored entity again after a command has changed it.
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId space = OdDbObjectId())
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    OdDbBlockTableRecordPtr ms = (space.isNull() ? m_pDb->getModelSpaceId() : space).safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(line);
  }
  static OdGePoint3d start(const OdDbObjectId& id) { return OdDbLine::cast(id.openObject())->startPoint(); }
  static OdGePoint3d end(const OdDbObjectId& id) { return OdDbLine::cast(id.openObject())->endPoint(); }
  // Answers the dialog: each (name, value) set, then accepted or not.
  void answerDialog(std::vector<std::pair<const OdChar*, const OdChar*>> values, bool accept,
                    OdString* description = nullptr)
  {
    // The values are copied into the lambda but the description is held by pointer, so that string
    // must live until the command has run.
    kvnScaleDialog() = [values, accept, description, this](ConfigurablePropBase* source, const OdString&) {
      // Counting the runs lets a test prove that a cancelled prompt never reached the dialog.
      ++m_dialogs;
      for (const auto& v : values)
      {
        OdPropSource::Action_t action = 0;
        source->setPropertyValue(v.first, v.second, action);
      }
      // Read after the edits, so the text shows the state the dialog would be accepted with.
      if (description)
        source->getPropertyValuesXml(*description);
      return accept;
    };
  }

  // Declared first and therefore destroyed last, after the project manager that was given a path
  // inside it.
  QTemporaryDir m_dir;
  SelectingConsole m_console;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  kvnOpenFileChooser m_chooser;
  kvnScaleDialogRunner m_dialog;
  int m_dialogs = 0;
};

// ---- importmoasure

TEST_F(ImportCommandsTest, ImportMeasureDrawsASplineThroughConvertedPoints)
{
  // The units stand in the column headings and the drawing is in metres, so the row 3000, 0, 500
  // becomes the point (3, 0, 0.5). Quoted headings and numbers must be read like bare ones.
  choose(write("\"X:mm\",\"Y:mm\",\"Z:mm\"\n\"1500\",\"2500\",\"0\"\n\"3000\",\"0\",\"500\"\n\"1500\",\"2500\",\"0\"\n",
               QStringLiteral("survey.csv")));
  _importmoasure_func(context({}));
  const auto splines = kvnModelSpaceOf<kvnDbXSpline>(m_pDb);
  ASSERT_EQ(splines.size(), 1u);
  const OdGePoint3dArray points = splines[0]->getPassingPoints();
  ASSERT_EQ(points.size(), 3u);  // the repeated last point is kept
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(1.5, 2.5, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(points[1].isEqualTo(OdGePoint3d(3, 0, 0.5), OdGeTol(1e-9)));
  EXPECT_TRUE(points[2].isEqualTo(points[0], OdGeTol(1e-9)));
}

TEST_F(ImportCommandsTest, ImportMeasureSaysWhyNothingWasDrawn)
{
  struct Case
  {
    const char* name;
    QString path;
    const char* said;
  };
  // The files of all cases are written while this table is built, before the loop starts, so they
  // need different names. In the third case the row with "x" is skipped and one point is left,
  // which is too few for a spline.
  const Case cases[] = {
    {"cancelled dialog", QString(), ""},
    {"unreadable", m_dir.filePath(QStringLiteral("missing.csv")), "missing.csv: the file cannot be opened"},
    {"rows skipped", write("X:m,Y:m\n1,2\nx,3\n", QStringLiteral("one.csv")), "1 row(s) skipped"},
    {"one point", write("X:m,Y:m\n1,2\n", QStringLiteral("single.csv")), "Fewer than two points"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    choose(c.path);
    _importmoasure_func(context({}));
    EXPECT_EQ(entitiesInModelSpace(), 0);
    // An empty text asks for complete silence: cancelling the file dialog is no error and prints
    // nothing.
    if (*c.said)
      EXPECT_TRUE(output().contains(QLatin1String(c.said))) << output().toStdString();
    else
      EXPECT_TRUE(output().isEmpty());
  }
}

// ---- imageinsert

TEST_F(ImportCommandsTest, ImageWithWorldFileIsPlacedByOnePoint)
{
  // With a world file the size is pixels times pixel size: 40 x 0.5 = 20 wide and 20 x 0.5 = 10
  // high. The resolution of 3780 plays no part.
  const QString path = picture(QStringLiteral("outside/aerial.png"), 40, 20, 3780);
  // The six lines are the pixel width, two rotation terms, the pixel height (negative because rows
  // run downwards) and the x and y of the upper left pixel. The checks below show that the picked
  // point 5,6 replaces the origin 1000,2000.
  write("0.5\n0\n0\n-0.5\n1000\n2000\n", QStringLiteral("outside/aerial.pgw"));
  choose(path);
  // A rotation left over in the options must not turn a georeferenced image, so the width vector
  // below is expected without a y part.
  imageInsertOptions().Rotation = 0.3;
  _imageinsert_func(context({OD_T("5,6")}));
  // The script holds one point. A prompt for a second one, as an image without a world file gets,
  // would run past its end.
  EXPECT_FALSE(m_pSource->ranOut());
  const auto all = rasterImages();
  ASSERT_EQ(all.size(), 1u);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  all[0]->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(OdGePoint3d(5, 6, 0)));
  EXPECT_TRUE(u.isEqualTo(OdGeVector3d(20, 0, 0), OdGeTol(1e-9))) << u.x << "," << u.y;
  EXPECT_TRUE(v.isEqualTo(OdGeVector3d(0, 10, 0), OdGeTol(1e-9))) << v.x << "," << v.y;
  // The definition names the copy in the project's Images folder.
  EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/aerial.png")));
  OdDbRasterImageDefPtr def = all[0]->imageDefId().safeOpenObject();
  EXPECT_TRUE(def->sourceFileName().toQString().endsWith(QLatin1String("Images/site/aerial.png")));
  EXPECT_EQ(m_console.history.count(QStringLiteral("view top")), 1);
}

// The world file's suffix is the first and last letter of the image's suffix followed by a w in
// matching case: jpg gives jgw, TIF gives TFW and Tif gives Tfw. Just the last suffix is replaced,
// so plan.v2.png keeps its inner dot.
TEST_F(ImportCommandsTest, TheWorldFileIsNamedAfterTheImageWithoutItsLastSuffix)
{
  struct Case
  {
    const char* image;
    const char* worldFile;
  };
  for (const Case& c : {Case{"photo.jpg", "photo.jgw"}, Case{"SITE.TIF", "SITE.TFW"},
                        Case{"plan.v2.png", "plan.v2.pgw"}, Case{"a.b.c.Tif", "a.b.c.Tfw"}})
    EXPECT_EQ(QFileInfo(kvnImageWorldFileObject::worldFileName(m_dir.filePath(QLatin1String(c.image)))).fileName(),
              QLatin1String(c.worldFile));
  // A dotted name takes its own world file, not the one of the shorter name beside it.
  const QString path = picture(QStringLiteral("plan.v2.png"), 40, 20, 3780);
  // Two world files compete. This one gives 40 x 0.5 = 20, while plan.pgw would give 40 x 2 = 80,
  // so the width tells which was read.
  write("0.5\n0\n0\n-0.5\n1000\n2000\n", QStringLiteral("plan.v2.pgw"));
  write("2\n0\n0\n-2\n1000\n2000\n", QStringLiteral("plan.pgw"));
  choose(path);
  imageInsertOptions().Rotation = 0.0;
  _imageinsert_func(context({OD_T("5,6")}));
  const auto all = rasterImages();
  ASSERT_EQ(all.size(), 1u);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  all[0]->getOrientation(origin, u, v);
  EXPECT_TRUE(u.isEqualTo(OdGeVector3d(20, 0, 0), OdGeTol(1e-9))) << u.x << "," << u.y;
}

TEST_F(ImportCommandsTest, ImageSizeFromResolutionAndWorldFilesThatAreIgnored)
{
  struct Case
  {
    const char* name;
    int width, dotsPerMetre;
    QByteArray worldFile;
    double realX;
    bool georeferenced;
  };
  // Without a usable world file the width is pixels over dots per metre, with at least 10 dots per
  // metre assumed: 3780 / 3780 = 1, and 20 pixels at 5 dots count as 20 / 10 = 2. The last case
  // uses the pixel size instead, 20 x 0.25 = 5. One bad line among the six discards the whole
  // world file, even when it concerns the origin and not the size.
  const Case cases[] = {
    {"96 dpi", 3780, 3780, "", 1.0, false},
    {"the floor of 10", 20, 5, "", 2.0, false},
    {"five numbers", 20, 10, "1\n0\n0\n-1\n5\n", 2.0, false},
    {"a zero pixel size", 20, 10, "0\n0\n0\n-1\n5\n6\n", 2.0, false},
    {"not a number", 20, 10, "1\n0\n0\nminus one\n5\n6\n", 2.0, false},
    {"an origin that is no number", 20, 10, "1\n0\n0\n-1\nfive\n6\n", 2.0, false},
    {"an infinite origin", 20, 10, "1\n0\n0\n-1\ninf\n6\n", 2.0, false},
    {"a good one", 20, 10, "0.25\n0\n0\n-0.25\n5\n6\n", 5.0, true},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("pic%1").arg(n++);
    const QString path = picture(name + QStringLiteral(".png"), c.width, 10, c.dotsPerMetre);
    // An empty text means that no world file is written, which differs from writing a bad one: the
    // first leaves no note, the second does.
    if (!c.worldFile.isEmpty())
      write(c.worldFile, name + QStringLiteral(".pgw"));
    // The tracker is used here without the command. The path has to be in the options before
    // reloadImage(), which takes it from there, and no outline is attached.
    PlaceImageTracker& tracker = placeImageTracker();
    tracker.reset(nullptr);
    imageInsertOptions().PathFile = OdString::fromQString(path);
    tracker.reloadImage();
    EXPECT_NEAR(imageInsertOptions().RealSizeX, c.realX, 1e-9);
    EXPECT_EQ(tracker.georeferenced, c.georeferenced);
    // A note is due exactly when a world file is there but was not used. With none, or with a good
    // one, the note stays empty.
    EXPECT_EQ(tracker.note.isEmpty(), c.worldFile.isEmpty() || c.georeferenced) << tracker.note.toStdString();
  }
}

// Covers both ways to size an image without a world file: by a second picked point, and by typing
// values while the outline is shown.
TEST_F(ImportCommandsTest, SecondPointSetsTheWidthAndThePanelEditsKeepTheRatio)
{
  choose(picture(QStringLiteral("plan.png"), 40, 20, 3780));
  imageInsertOptions().Rotation = 0.0;
  // A second point left of the first: the image extends to the left and below.
  _imageinsert_func(context({OD_T("10,10"), OD_T("6,0")}));
  // The width is the x difference of the points, 6 - 10 = -4. The height follows from the pixels,
  // 4 x 20 / 40 = 2, and takes just its sign from the second point, which lies below the first.
  // The y distance of 10 is not used.
  auto all = rasterImages();
  ASSERT_EQ(all.size(), 1u);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  all[0]->getOrientation(origin, u, v);
  EXPECT_TRUE(u.isEqualTo(OdGeVector3d(-4, 0, 0), OdGeTol(1e-9))) << u.x;
  EXPECT_TRUE(v.isEqualTo(OdGeVector3d(0, -2, 0), OdGeTol(1e-9))) << v.y;

  // The panel: a new width keeps the pixel ratio; a rotation turns the outline about the corner.
  OdSmartPtr<AdvImageRectDrawable> outline = OdRxObjectImpl<AdvImageRectDrawable>::createObject();
  // The panel's edits act on this shared tracker, so attaching an outline and a corner at 1,1 is
  // enough to see them without running the command.
  PlaceImageTracker& tracker = placeImageTracker();
  tracker.reset(outline.get());
  tracker.cornerX = 1;
  tracker.cornerY = 1;
  OdPropSource::Action_t action = 0;
  // A width of 8 on a picture of 40 x 20 pixels must bring the height to 8 x 20 / 40 = 4.
  EXPECT_TRUE(setImageInsertValue(OD_T("IMGINSERT_RealSizeX"), OD_T("8"), action, m_pDb));
  EXPECT_EQ(action, 12);
  EXPECT_DOUBLE_EQ(imageInsertOptions().RealSizeY, 4.0);
  // The angle is typed in degrees. The outline's second point is the corner plus the width vector,
  // and a quarter turn carries it from (9, 1) to (1, 9).
  EXPECT_TRUE(setImageInsertValue(OD_T("IMGINSERT_Rotation"), OD_T("90"), action, m_pDb));
  // Four corners plus the first one again, which closes the outline; the last point is therefore
  // the corner itself.
  ASSERT_EQ(outline->points.size(), 5u);
  EXPECT_TRUE(outline->points[1].isEqualTo(OdGePoint3d(1, 9, 0), OdGeTol(1e-9)))
    << outline->points[1].x << "," << outline->points[1].y;
  EXPECT_TRUE(outline->points[4].isEqualTo(OdGePoint3d(1, 1, 0)));
  EXPECT_FALSE(setImageInsertValue(OD_T("IMGINSERT_Other"), OD_T("1"), action, m_pDb));
  // The options and the tracker outlast this test while the outline does not, so the rotation is
  // cleared and the outline detached before it goes.
  imageInsertOptions().Rotation = 0.0;
  tracker.drawable = nullptr;
}

TEST_F(ImportCommandsTest, ImageCopiesTakeAFreeNameAndFilesInTheFolderStay)
{
  imageInsertOptions().Rotation = 0.0;
  // This picture already lies where copies go, so the command must use it in place and not add a
  // second file.
  const QString inFolder = picture(QStringLiteral("project/Images/site/tree.png"), 10, 10, 3780);
  choose(inFolder);
  _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
  EXPECT_EQ(QDir(images()).entryList(QDir::Files), QStringList({QStringLiteral("tree.png")}));
  // A different picture of the same name keeps the one there.
  choose(picture(QStringLiteral("other/tree.png"), 10, 10, 3780, Qt::red));
  _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
  const QStringList files = QDir(images()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2);
  // The two pictures differ in colour, so a green pixel proves that the red one did not overwrite
  // the file the first image refers to.
  EXPECT_EQ(QImage(inFolder).pixelColor(0, 0), QColor(Qt::green));
  const auto all = rasterImages();
  ASSERT_EQ(all.size(), 2u);
  OdDbRasterImageDefPtr second = all[1]->imageDefId().safeOpenObject();
  // The second definition has to name the new copy. If it ended in /tree.png, both images would
  // show the green picture.
  EXPECT_FALSE(second->sourceFileName().toQString().endsWith(QLatin1String("/tree.png")));
}

TEST_F(ImportCommandsTest, ImageCancelsAndUndecodableFilesLeaveNothing)
{
  imageInsertOptions().Rotation = 0.0;
  const QString path = picture(QStringLiteral("a.png"), 10, 10, 3780);
  // One script cancels at the first point, the other at the second. In both cases the copy and the
  // definition must not exist yet, which means they are made after the last answer.
  for (const auto& script : std::vector<std::vector<const OdChar*>>{{OD_T("^C")}, {OD_T("0,0"), OD_T("^C")}})
  {
    choose(path);
    scriptedContext(script);
    _imageinsert_func(m_pContext.get());
    EXPECT_TRUE(rasterImages().empty());
    EXPECT_EQ(imageDefinitions(), -1);
    EXPECT_FALSE(QFileInfo::exists(images() + QStringLiteral("/a.png")));
  }
  // The history is not cleared between the runs, so two entries mean one per run: a cancelled
  // command has already switched the view.
  EXPECT_EQ(m_console.history.count(QStringLiteral("view top")), 2);
  // The suffix promises a picture but the content is none, so the points are answered and the
  // message has to come from reading the file.
  choose(write("not a picture", QStringLiteral("broken.png")));
  _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
  EXPECT_TRUE(rasterImages().empty());
  EXPECT_TRUE(output().contains(QLatin1String("broken.png cannot be read as an image"))) << output().toStdString();
}

// The size comes from the header: a georeferenced raster of tens of
// thousands of pixels on a side is placed without a decode, a picture
// claiming more than the side bound is refused, and one without a world
// file that would decode to gigabytes is refused before its decode.
TEST_F(ImportCommandsTest, LargeRastersArePlacedAndHugeOrBombPicturesRefusedWithTheirReason)
{
  // The bounds by numbers: 100000 exceeds 65535 on a side, so a world file does not help. 23000 x
  // 23000 is 529000000 pixels and 11308 x 11308 is 127870864, both above 67108864. The aerial has
  // 600000000 pixels but is placed, because its world file gives the size: 30000 x 0.5 = 15000 by
  // 20000 x 0.5 = 10000.
  imageInsertOptions().Rotation = 0.0;
  struct Case
  {
    const char* name;
    QByteArray picture;
    bool worldFile;
    const char* said;  // empty when it is placed
  } cases[] = {
    {"a picture claiming 100000 x 100000", kvnPngClaiming(100000, 100000), true,
     "cannot be read as an image: the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side"},
    {"a PNG of 23000 x 23000 without a world file", kvnPngClaiming(23000, 23000), false,
     "cannot be read as an image: the picture of 23000 x 23000 pixels is larger than the 67108864 pixels read whole"},
    {"a GIF of 11308 x 11308 without a world file", kvnGifClaiming(11308, 11308), false,
     "cannot be read as an image: the picture of 11308 x 11308 pixels is larger than the 67108864 pixels read whole"},
    {"an aerial of 30000 x 20000 with its world file", kvnPngClaiming(30000, 20000), true, ""},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("large%1").arg(n++);
    const QString path = write(c.picture, name + (c.picture.startsWith("GIF") ? QStringLiteral(".gif") : QStringLiteral(".png")));
    // The world file must carry the suffix that belongs to the picture's format, or the command
    // would not find it.
    if (c.worldFile)
      write("0.5\n0\n0\n-0.5\n1000\n2000\n", name + (c.picture.startsWith("GIF") ? QStringLiteral(".gfw") : QStringLiteral(".pgw")));
    choose(path);
    // The cases share one drawing, so a case is judged by the change in the number of images and
    // not by the number itself.
    const size_t before = rasterImages().size();
    _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
    if (*c.said)
    {
      EXPECT_EQ(rasterImages().size(), before);
      EXPECT_TRUE(output().contains(QFileInfo(path).fileName() + QLatin1Char(' ') + QLatin1String(c.said)))
        << output().toStdString();
      continue;
    }
    const auto all = rasterImages();
    ASSERT_EQ(all.size(), before + 1);
    OdGePoint3d origin;
    OdGeVector3d u, v;
    all.back()->getOrientation(origin, u, v);
    EXPECT_TRUE(u.isEqualTo(OdGeVector3d(15000, 0, 0), OdGeTol(1e-6))) << u.x;
    EXPECT_TRUE(v.isEqualTo(OdGeVector3d(0, 10000, 0), OdGeTol(1e-6))) << v.y;
  }
}

TEST_F(ImportCommandsTest, AFailedCopyStopsTheCommandWithAMessage)
{
  imageInsertOptions().Rotation = 0.0;
  // A file where the folders should be: nothing can be copied there.
  write("in the way", QStringLiteral("project/Images"));
  write("in the way", QStringLiteral("project/Objects"));
  choose(picture(QStringLiteral("c.png"), 10, 10, 3780));
  _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
  EXPECT_TRUE(rasterImages().empty());
  // The copy comes before any change to the drawing: when it fails, not even the image dictionary
  // is created.
  EXPECT_EQ(imageDefinitions(), -1);
  EXPECT_TRUE(output().contains(QLatin1String("\"c.png\" could not be copied"))) << output().toStdString();

  pdfInsertOptions() = kvnPdfInsertOptions();
  choose(write("pdf", QStringLiteral("d.pdf")));
  _pdfinsert_func(context({OD_T("0,0")}));
  EXPECT_TRUE(output().contains(QLatin1String("\"d.pdf\" could not be copied"))) << output().toStdString();
  // The PDF command hands its work to the console, so a failed copy must also keep "pdfin" from
  // being sent.
  EXPECT_FALSE(m_console.history.join(QLatin1Char(' ')).contains(QLatin1String("pdfin")));
}

// In multiple mode the command repeats by sending its own name to the console after an insertion.
// Cancelling sends nothing, which is how the user gets out of the repetition.
TEST_F(ImportCommandsTest, MultipleInsertionQueuesTheCommandAgain)
{
  imageInsertOptions().Rotation = 0.0;
  imageInsertMode() = kvnOdDbSplineStaticEx::InsertMulti;
  choose(picture(QStringLiteral("b.png"), 10, 10, 3780));
  _imageinsert_func(context({OD_T("0,0"), OD_T("1,0")}));
  EXPECT_EQ(rasterImages().size(), 1u);
  EXPECT_TRUE(m_console.history.contains(QStringLiteral("imageinsert")));
  // Without clearing, the entry from the first run would still be found after the cancelled one.
  m_console.history.clear();
  _imageinsert_func(context({OD_T("^C")}));
  EXPECT_FALSE(m_console.history.contains(QStringLiteral("imageinsert")));
}

// ---- pdfinsert

TEST_F(ImportCommandsTest, PdfInsertAnswersPdfinInOrderWithoutThePassword)
{
  // A reference to the shared options, so later checks on it see what the command changed. They
  // start from the defaults, so that values from another test do not reach the expected command
  // text.
  kvnPdfInsertOptions& o = pdfInsertOptions();
  o = kvnPdfInsertOptions();
  o.Password = OD_T("top secret");
  o.ImportVectorGeometry = false;
  o.UseClipping = false;
  o.SelectedPageNum = 2;
  // Kept in radians here but written to the command text in degrees, as 90.
  o.Rotation = M_PI / 2;
  OdString description;
  {
    ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
    OdDbDatabase* db = m_pDb.get();
    // Builds the property list from the same function that supplies the panel's values, so the
    // description below is what a panel would receive. The password's entry must be there, but not
    // its text.
    source->setCallbacks([db](OdPropContext& root) { return pdfInsertValues(root, db); }, nullptr, nullptr);
    source->getPropertyValuesXml(description);
  }
  EXPECT_FALSE(description.toQString().contains(QLatin1String("top secret")));
  EXPECT_TRUE(description.toQString().contains(QLatin1String("PDFINSERT_Password")));
  // The masked text set back keeps the password.
  EXPECT_TRUE(setPdfInsertValue(OD_T("PDFINSERT_Password"), OD_T("********"), m_pDb));
  EXPECT_EQ(o.Password, OdString(OD_T("top secret")));

  // The space in the name matters: the path has to be quoted in the command text or it would break
  // into two answers.
  const QString pdf = write("%PDF-1.4 stand-in", QStringLiteral("in/site plan.pdf"));
  choose(pdf);
  _pdfinsert_func(context({OD_T("3,4")}));
  const QString copy = m_dir.filePath(QStringLiteral("project/Objects/site plan.pdf"));
  EXPECT_TRUE(QFileInfo::exists(copy));
  ASSERT_EQ(m_console.history.size(), 3);
  const QString text = m_console.history.at(0);
  // The scale is written in the drawing's own number format, so the expected text is formed with
  // the same formatter and not with a fixed "1.0".
  const QString scaling = m_pDb->formatter().formatLinear(1.0).toQString();
  // The answers must stand in the order in which pdfin asks for them, since they are matched by
  // position. After the quoted path and a line feed comes "*" where the password belongs, then
  // page 2 and the angle 90; the picked point closes the line as 3,4,0. A new option therefore has
  // to be added at the right place here too.
  EXPECT_EQ(text, QStringLiteral("pdfin File \"") + copy + QStringLiteral("\"\n * 2 90 ") + scaling +
                    QStringLiteral(" Yes ObjectLayers No No") +
                    QStringLiteral(" Yes Yes Yes Yes No No Yes Yes Yes Yes Yes Yes Yes No No No Yes Yes") +
                    QStringLiteral(" ImportAsObjectsHyperlink No No Yes Yes 3,4,0"));
  EXPECT_EQ(m_console.history.at(1), QStringLiteral("audit yes"));
  EXPECT_EQ(m_console.history.at(2), QStringLiteral("view top"));
  for (const QString& line : m_console.history)
    EXPECT_FALSE(line.contains(QLatin1String("top secret")));
  // The fake console runs nothing: the handed-over password is dropped, and forgotten for the next run.
  OdString left;
  // The password travels beside the command text under this name. A true result would mean that it
  // was still waiting there after the command had ended.
  EXPECT_FALSE(odedTakeSecret(OD_T("PdfImportPassword"), left));
  EXPECT_TRUE(o.Password.isEmpty());
  EXPECT_EQ(o.PathFile.toQString(), copy);

  // An empty password is a bare line feed; bools read "true" in any case, anything else clears them.
  EXPECT_TRUE(setPdfInsertValue(OD_T("PDFINSERT_ImportVectorGeometry"), OD_T("TRUE"), m_pDb));
  EXPECT_TRUE(o.ImportVectorGeometry);
  EXPECT_TRUE(setPdfInsertValue(OD_T("PDFINSERT_UseClipping"), OD_T("yes"), m_pDb));
  EXPECT_FALSE(o.UseClipping);
  // The first line feed ends the path, the second is the empty password, and page 2 follows.
  // Compare the "*" above, which stands there when a password is set.
  EXPECT_TRUE(pdfInsertCommandText(m_pDb, OdGePoint3d()).contains(QLatin1String("\"\n\n 2 ")));
  EXPECT_FALSE(setPdfInsertValue(OD_T("PDFINSERT_Nothing"), OD_T("1"), m_pDb));
}

TEST_F(ImportCommandsTest, PdfInsertCopiesUnderAFreeNameAndCancelCopiesNothing)
{
  pdfInsertOptions() = kvnPdfInsertOptions();
  const QString there = write("first", QStringLiteral("project/Objects/plan.pdf"));
  choose(there);
  _pdfinsert_func(context({OD_T("0,0")}));
  // A PDF already in the Objects folder is used where it is; a copy of it would make two files.
  EXPECT_EQ(QDir(QFileInfo(there).path()).entryList(QDir::Files).size(), 1);
  choose(write("second", QStringLiteral("mail/plan.pdf")));
  _pdfinsert_func(context({OD_T("0,0")}));
  // The second PDF has the same name but other content, so it needs a free name, and the first
  // must still read "first" below.
  EXPECT_EQ(QDir(QFileInfo(there).path()).entryList(QDir::Files).size(), 2);
  QFile kept(there);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("first"));
  EXPECT_NE(pdfInsertOptions().PathFile.toQString(), there);

  m_console.history.clear();
  choose(write("third", QStringLiteral("other/new.pdf")));
  // A cancelled point sends nothing at all to the console, and the copy has not been made yet.
  _pdfinsert_func(context({OD_T("^C")}));
  EXPECT_TRUE(m_console.history.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("project/Objects/new.pdf"))));
}

// ---- scale2p and scaleunits

TEST_F(ImportCommandsTest, Scale2pScalesTheSelectionAboutTheBasePoint)
{
  const OdDbObjectId line = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // The dictionary is no entity. The command has to pass it over and still scale the line.
  m_console.selected = {line, m_pDb->getNamedObjectsDictionaryId()};
  answerDialog({{OD_T("S2P_NewRealSize"), OD_T("4")}}, true);
  // The answers are the base point and the two ends of the measured distance. That distance is 2
  // and the new size 4, so the factor is 2 about x = 10: 0 goes to 10 - 10 x 2 = -10, and 1 goes
  // to 10 - 9 x 2 = -8.
  _scale2p_func(context({OD_T("10,0"), OD_T("0,0"), OD_T("2,0")}));
  EXPECT_TRUE(start(line).isEqualTo(OdGePoint3d(-10, 0, 0), OdGeTol(1e-9))) << start(line).x;
  EXPECT_TRUE(end(line).isEqualTo(OdGePoint3d(-8, 0, 0), OdGeTol(1e-9)));

  // Accepted without an edit: a factor of one.
  answerDialog({}, true);
  // The dialog starts with the measured size of 5 as the new size, so accepting it unchanged gives
  // 5 / 5 = 1 and the line stays put.
  _scale2p_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("0,5")}));
  EXPECT_TRUE(start(line).isEqualTo(OdGePoint3d(-10, 0, 0), OdGeTol(1e-9)));
  // Cancelled: nothing.
  answerDialog({{OD_T("S2P_NewRealSize"), OD_T("9")}}, false);
  _scale2p_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("0,5")}));
  EXPECT_TRUE(start(line).isEqualTo(OdGePoint3d(-10, 0, 0), OdGeTol(1e-9)));
}

TEST_F(ImportCommandsTest, Scale2pReadsTheDrawingsUnitsAndRefusesDegenerateSizes)
{
  m_pDb->setLUNITS(4);  // architectural: feet and inches
  const OdDbObjectId line = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(12, 0, 0));
  m_console.selected = {line};
  OdString shown;
  // The new size is typed as two feet, which is 24 units. Over the measured 12 that makes a factor
  // of 2, so the line's end moves from 12 to 24.
  answerDialog({{OD_T("S2P_NewRealSize"), OD_T("2'")}}, true, &shown);
  _scale2p_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("12,0")}));
  EXPECT_TRUE(end(line).isEqualTo(OdGePoint3d(24, 0, 0), OdGeTol(1e-9))) << end(line).x;
  // The measured 12 units are shown as one foot, with the foot mark escaped for XML.
  EXPECT_TRUE(shown.toQString().contains(QLatin1String("Value=\"1&apos;\""))) << shown.toQString().toStdString();

  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    const OdChar* newSize;
  };
  // A factor is the new size over the measured one. Coinciding points leave nothing to divide by,
  // and a size of zero or less would collapse or mirror the geometry, so the command refuses them
  // and says so.
  const Case cases[] = {{"zero distance", {OD_T("0,0"), OD_T("1,1"), OD_T("1,1")}, OD_T("5")},
                        {"zero new size", {OD_T("0,0"), OD_T("0,0"), OD_T("1,0")}, OD_T("0")},
                        {"negative new size", {OD_T("0,0"), OD_T("0,0"), OD_T("1,0")}, OD_T("-3")}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    answerDialog({{OD_T("S2P_NewRealSize"), c.newSize}}, true);
    scriptedContext(c.script);
    _scale2p_func(m_pContext.get());
    EXPECT_TRUE(end(line).isEqualTo(OdGePoint3d(24, 0, 0), OdGeTol(1e-9)));
    EXPECT_TRUE(output().contains(QLatin1String("nothing was scaled"))) << output().toStdString();
  }
  // No entity selected: the message box, no prompt.
  m_console.selected = {m_pDb->getNamedObjectsDictionaryId()};
  // Older messages are removed so that the list compared below holds what this run adds.
  app()->messageBoxes.clear();
  _scale2p_func(context({}));
  EXPECT_EQ(app()->messageBoxes, QStringList({QStringLiteral("Invalid Selection: It's mandatory select at least one entity!")}));
}

TEST_F(ImportCommandsTest, ScaleUnitsRescalesModelSpaceAndSetsTheUnits)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  m_pDb->setLUPREC(3);
  const OdDbObjectId model = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1000, 0, 0));
  // The same line in paper space serves as a control: the command rescales the model and must
  // leave the layout alone.
  const OdDbObjectId paper = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1000, 0, 0), m_pDb->getPaperSpaceId());
  // 1000 millimetres are declared to be 1 metre, a factor of 0.001, so the model line's end moves
  // from 1000 to 1.
  answerDialog({{OD_T("SA_Unit"), OD_T("Meter")}, {OD_T("SA_NewRealSize"), OD_T("1")}}, true);
  _scaleunits_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("1000,0")}));
  EXPECT_TRUE(end(model).isEqualTo(OdGePoint3d(1, 0, 0), OdGeTol(1e-9))) << end(model).x;
  EXPECT_TRUE(end(paper).isEqualTo(OdGePoint3d(1000, 0, 0)));
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(m_pDb->getLUPREC(), 3);

  // Accepting without changes keeps everything.
  m_pDb->setLUNITS(2);
  // Accepting without an edit must write back the units, type and precision that the drawing had,
  // not defaults of the dialog.
  answerDialog({}, true);
  _scaleunits_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("1,0")}));
  EXPECT_TRUE(end(model).isEqualTo(OdGePoint3d(1, 0, 0), OdGeTol(1e-9)));
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(m_pDb->getLUNITS(), 2);
  EXPECT_EQ(m_pDb->getLUPREC(), 3);
  // A cancelled pick: no dialog.
  const int dialogs = m_dialogs;
  // The first point is given and the second cancelled, so the distance is never known and the
  // dialog count may not rise.
  _scaleunits_func(context({OD_T("0,0"), OD_T("^C")}));
  EXPECT_EQ(m_dialogs, dialogs);
}

TEST_F(ImportCommandsTest, ScaleUnitsListsAndNames)
{
  using namespace kvnScaleUnits;
  // The types on offer depend on the unit: metres allow decimal numbers alone, feet also the three
  // notations with inches or fractions.
  EXPECT_EQ(unitTypeNames(OdDb::kUnitsMeters), QStringList({QStringLiteral("Decimal")}));
  EXPECT_EQ(unitTypeNames(OdDb::kUnitsFeet), QStringList({QStringLiteral("Decimal"), QStringLiteral("Engineering"),
                                                            QStringLiteral("Architectural"), QStringLiteral("Fractional")}));
  // An empty name falls back to metres, and names are matched without regard to case. An unknown
  // type name below falls back to 2, the decimal type.
  EXPECT_EQ(unitFromName(QString()), int(OdDb::kUnitsMeters));
  EXPECT_EQ(unitFromName(QStringLiteral("yards")), int(OdDb::kUnitsYards));
  EXPECT_EQ(unitName(3), QString());
  EXPECT_EQ(unitTypeFromName(QStringLiteral("nothing")), 2);
  EXPECT_EQ(precisionText(2, 4), QStringLiteral("0.0000"));
  // For the fractional types the precision is a power of two: index 4 gives 1/16 and index 1 gives
  // 1/2. For decimal and engineering it is the number of decimals.
  EXPECT_EQ(precisionText(4, 4), QStringLiteral("0' -0 1/16\""));
  EXPECT_EQ(precisionText(3, 2), QStringLiteral("0' -0.00\""));
  EXPECT_EQ(precisionText(5, 1), QStringLiteral("0 1/2"));
  EXPECT_EQ(precisionText(2, 8), QStringLiteral("0.00000000"));
  // Index 8 is the last one; past it the text is empty.
  EXPECT_EQ(precisionText(2, 9), QString());
  EXPECT_EQ(precisionFromText(4, QStringLiteral("0' -0 1/16\"")), 4);

  // Through the dialog: the type list follows the unit, the precision keeps its index across types.
  m_pDb->setINSUNITS(OdDb::kUnitsFeet);
  // Index 4 means four decimals in the decimal type and 1/16 in the architectural one. The dialog
  // below must carry the index over, not the text.
  m_pDb->setLUPREC(4);
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  kvnScaleDialog() = [](ConfigurablePropBase* source, const OdString&) {
    OdStringArray types, icons;
    EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("SA_Type"), types, icons));
    EXPECT_EQ(types.size(), 4u);
    OdPropSource::Action_t action = 0;
    source->setPropertyValue(OD_T("SA_Type"), OD_T("Architectural"), action);
    EXPECT_EQ(action, 12);
    OdString xml;
    source->getPropertyValuesXml(xml);
    EXPECT_TRUE(xml.toQString().contains(QLatin1String(" 1/16"))) << xml.toQString().toStdString();
    // Metres have no architectural type, so the list has to shrink from four entries to one as
    // soon as the unit changes.
    source->setPropertyValue(OD_T("SA_Unit"), OD_T("Meter"), action);
    types.clear();
    source->getPropertyPossibleValues(OD_T("SA_Type"), types, icons);
    EXPECT_EQ(types.size(), 1u);
    EXPECT_FALSE(source->setPropertyValue(OD_T("SA_Other"), OD_T("x"), action));
    // The dialog is cancelled after the unit was edited. The drawing must still be in feet
    // afterwards, so edits may not reach it before they are accepted.
    return false;
  };
  _scaleunits_func(context({OD_T("0,0"), OD_T("0,0"), OD_T("1,0")}));
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsFeet);
}
} // namespace
