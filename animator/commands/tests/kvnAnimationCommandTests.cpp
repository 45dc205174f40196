// The six animation commands at the console, typed as a user types them, in
// a 3D view of the view system's stand-in: their registration, the camera
// animations they make (on the default path and on a drawn one, with every
// way the drawing of the path ends), and the commands that change nothing.
#include "kvnAnimationCommands.h"
#include "kvnAnimator.h"
#include "kvnDbAnimation.h"

#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnPlainCommandContext.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "ExDbCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"

#include <QDir>
#include <QSize>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Runs each test on a freshly started platform with the console, view system and animator modules
// loaded and one new drawing shown in a view. Commands go in through script(), and results are
// read back from model space and the console's history.
class AnimationCommandTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    // The order matters: the console module must be loaded before getConsole() can give the
    // service, and the console must exist before it can run "qnew".
    startPlatform();
    startEditor(OD_T("kvnAnimationCommandTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnAnimator")).isNull());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    // inputCameraPath returns null for a drawing without a view, so the drawn-path tests depend on
    // this one being there.
    ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
  }
  void TearDown() override
  {
    // The fixture doesn't own the console, so the pointer is cleared before the platform that
    // provides it stops.
    m_console = nullptr;
    stopPlatform();
  }
  // Gives null without a console, or when the current database is not a drawing.
  OdDbDatabase* db() const { return m_console ? dynamic_cast<OdDbDatabase*>(m_console->currentDatabase()) : nullptr; }

  bool script(const QStringList& lines)
  {
    const bool ok = m_console->runScript(lines);
    // A script that leaves a command waiting at a prompt would feed the next script's lines to it,
    // so idleness is checked on each run, also after a failed one.
    EXPECT_TRUE(m_console->isIdle());
    return ok;
  }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  std::vector<OdDbObjectId> animations() const
  {
    std::vector<OdDbObjectId> out;
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject();
    // Erased ids are passed over, which is what lets the tests see an empty list after an undo.
    for (const OdDbObjectId& id : ms->entityIds())
      if (!id.isErased() && !kvnDbAnimation::cast(id.openObject()).isNull())
        out.push_back(id);
    return out;
  }
  // The one animation the command made (a test failure otherwise).
  kvnDbAnimationPtr theAnimation() const
  {
    // A wrong count is reported but doesn't stop the caller. With no animation the result is null,
    // so callers assert on it before use; with several it is the last one.
    const std::vector<OdDbObjectId> ids = animations();
    EXPECT_EQ(ids.size(), 1u) << history().toStdString();
    return ids.empty() ? kvnDbAnimationPtr() : kvnDbAnimationPtr(kvnDbAnimation::cast(ids.back().openObject()));
  }
  // The cuts of an animation open for read.
  static const QList<kvnCameraCut>& cutsOf(const kvnDbAnimation* animation) { return animation->sceneCuts(); }
  // The camera path's keys: points, in time order.
  static std::vector<OdGePoint3d> pathKeys(const kvnDbAnimation* animation)
  {
    std::vector<OdGePoint3d> out;
    const kvnAnimationItem& path = animation->constTracks().front()->elementAt(0);
    // The values are a map keyed by milliseconds, so walking it gives the points in the order the
    // camera reaches them.
    for (auto it = path.values().constBegin(); it != path.values().constEnd(); ++it)
      out.push_back(path.valueAsPoint(it.key(), OdGePoint3d()));
    return out;
  }
  static OdGePoint3d tangentAt(const kvnAnimationItem& item, int key)
  {
    // The fallback (99, 99, 99) is far from any tangent or target expected here, so a key without
    // one fails the comparison instead of passing by chance.
    return item.valueAsPointGetTanget(key, OdGePoint3d(99, 99, 99));
  }
  static void expectPoints(const std::vector<OdGePoint3d>& got, const std::vector<OdGePoint3d>& want)
  {
    // Stops before the loop when the sizes differ, since the loop indexes both lists by the size
    // of the first. The assertion leaves just this helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_LT(got[i].distanceTo(want[i]), 1e-9) << i << ": " << got[i].x << "," << got[i].y << "," << got[i].z;
  }
  // The prompts the console showed for the path, in order.
  QStringList nextPointPrompts() const
  {
    QStringList out;
    for (const QString& line : m_console->history())
      if (line.contains(QLatin1String("Specify next point or")))
      {
        // Cuts from the phrase up to and including "]:", so whatever the console puts before the
        // prompt or echoes after it doesn't take part in the comparison.
        const QString prompt = line.mid(line.indexOf(QLatin1String("Specify next point or")));
        out << prompt.left(prompt.indexOf(QLatin1String("]:")) + 2);
      }
    return out;
  }

  kvnConsoleService* m_console = nullptr;
};

// Records the commands the stack adds and removes.
class CommandOrder : public OdEdCommandStackReactor
{
public:
  QStringList added, removed;
  void commandAdded(OdEdCommand* cmd) override
  {
    if (cmd->groupName() == OD_T("kvnAnimation"))
      added << cmd->globalName().toQString();
  }
  void commandWillBeRemoved(OdEdCommand* cmd) override
  {
    // Called while the command still exists, so its name can still be read.
    if (cmd->groupName() == OD_T("kvnAnimation"))
      removed << cmd->globalName().toQString();
  }
};

// Listing, removal and adding are all compared with this one list, so a command added to the
// module or moved within it has to be changed here as well.
const QStringList kMemberOrder = {"animationeditor", "createanimation",  "createcameraanimation",
                                  "dumpblockcontent", "animationcreate", "animationcameracreate",
                                  "produceanimation"};

} // namespace

TEST_F(AnimationCommandTest, ModuleAddsItsCommandsInMemberOrderAndRemovesThemInTheSameOrder)
{
  // The iterator covers the whole command stack; filtering by group keeps its order, which makes
  // the exact list comparison possible.
  QStringList listed;
  for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
    if (it->command()->groupName() == OD_T("kvnAnimation"))
      listed << it->command()->globalName().toQString();
  EXPECT_EQ(listed, kMemberOrder);

  OdStaticRxObject<CommandOrder> order;
  odedRegCmds()->addReactor(&order);
  // The reactor is attached before the unload, so it hears each removal. The lookup afterwards
  // shows that no name was left registered.
  odrxDynamicLinker()->unloadModule(OD_T("kvnAnimator"));
  EXPECT_EQ(order.removed, kMemberOrder);
  for (const QString& name : kMemberOrder)
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString::fromQString(name)).isNull()) << name.toStdString();
  // Loading the module again while the reactor still listens fills the other list.
  ASSERT_FALSE(loadModule(OD_T("kvnAnimator")).isNull());
  EXPECT_EQ(order.added, kMemberOrder);
  // The reactor lives on the stack of this test, so it has to be taken off before it goes out of
  // scope.
  odedRegCmds()->removeReactor(&order);
}

// On a site, the default camera sees the site from above at an angle all
// the way: it looks at the site's middle and down, never level with it, and
// every corner of the site lies within the height of a wide (16:9) frame of
// its field of view.
TEST_F(AnimationCommandTest, TheDefaultCameraLooksDownOnTheSiteAllTheWay)
{
  // Two lines along adjacent sides are enough to span the site: their extents run from 0,0 to
  // 120,80, with the middle at 60,40 and height 0.
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (const auto& side : {std::make_pair(OdGePoint3d(0, 0, 0), OdGePoint3d(120, 0, 0)),
                           std::make_pair(OdGePoint3d(120, 0, 0), OdGePoint3d(120, 80, 0))})
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setStartPoint(side.first);
    line->setEndPoint(side.second);
    space->appendOdDbEntity(line);
  }
  // The command opens model space for write itself, so the test has to close it first.
  space.release();
  ASSERT_TRUE(script({QStringLiteral("createanimation")})) << history().toStdString();
  kvnDbAnimationPtr animation = theAnimation();
  ASSERT_FALSE(animation.isNull());
  const kvnAnimationTrackPtr track = animation->constTracks().front();
  const OdGePoint3d middle(60, 40, 0);
  const int end = cutsOf(animation).front().endMs;
  ASSERT_GT(end, 0);
  // Samples the cut at its start, quarters and end. The path has three keys, so steps 1 and 3 fall
  // between keys, where the spline and not a stored point decides.
  for (int step = 0; step <= 4; ++step)
  {
    const int t = end * step / 4;
    const OdGeMatrix3d m = track->computeTransformAtMillisecond(t);
    // The transform takes the camera's own frame to the world: its origin gives the eye, and the
    // image of its x axis the viewing direction.
    const OdGePoint3d eye = m * OdGePoint3d::kOrigin;
    const OdGeVector3d looks = (m * OdGePoint3d(1, 0, 0)) - eye;
    const OdGeVector3d toMiddle = (middle - eye).normal();
    // A dot product of 0.999 allows about 2.6 degrees between the viewing direction and the
    // middle.
    EXPECT_GT(looks.normal().dotProduct(toMiddle), 0.999) << t;
    // Looking down at 30 degrees gives z = -0.5; -0.3, about 17 degrees, leaves room for the
    // spline between the keys.
    EXPECT_LT(looks.normal().z, -0.3) << t << ": looking down on the site";
    // The site's corners lie about 72.1 from its middle, while at the keys the camera is about 233
    // away.
    EXPECT_GT(eye.distanceTo(middle), 72.0) << t << ": outside the site";
    const double fov = track->computeValueAtMillisecond(QStringLiteral("Fov"), t, 0);
    EXPECT_EQ(fov, 60.0) << t;
    // fov / 2 in radians is fov × π / 360. Scaled to the height of a 16:9 frame, it comes to about
    // 18 degrees for 60.
    const double halfHeight = std::atan(std::tan(fov * M_PI / 360.0) * 9.0 / 16.0);
    // Compares the angle off the viewing axis with half the frame's height. That is a cone inside
    // the frame, so a corner that passes is in view whichever way it lies.
    for (const OdGePoint3d corner : {OdGePoint3d(0, 0, 0), OdGePoint3d(120, 0, 0), OdGePoint3d(120, 80, 0),
                                     OdGePoint3d(0, 80, 0)})
      EXPECT_LT(std::acos(looks.normal().dotProduct((corner - eye).normal())), halfHeight)
        << t << ": the corner " << corner.x << "," << corner.y << " in view";
    // The lower bound on size: 40 units seen from about 233 are some 9.7 degrees, against a limit
    // of 4.5.
    EXPECT_GT(std::atan(40.0 / eye.distanceTo(middle)), halfHeight / 4) << t << ": the site is no speck";
  }
}

// Both names make the same animation on the default path, asking nothing;
// it saves, reads back and goes with one undo.

TEST_F(AnimationCommandTest, CreateAnimationMakesACameraAnimationOnTheDefaultPath)
{
  // Each round ends with an undo, so the second name starts from an empty model space and
  // theAnimation() again finds exactly one.
  for (const char* name : {"createanimation", "animationcreate"})
  {
    SCOPED_TRACE(name);
    ASSERT_TRUE(script({QString::fromLatin1(name)})) << history().toStdString();
    kvnDbAnimationPtr animation = theAnimation();
    ASSERT_FALSE(animation.isNull());
    EXPECT_EQ(animation->animationName(), QStringLiteral("New Camera Animation"));
    EXPECT_EQ(animation->animationDescription(), QStringLiteral("New Camera Animation"));
    ASSERT_EQ(animation->constTracks().size(), 1u);
    const kvnAnimationTrackPtr track = animation->constTracks().front();
    EXPECT_EQ(track->trackName(), QStringLiteral("Camera Track"));
    EXPECT_EQ(track->entityUniqueName(), QStringLiteral("Camera"));
    EXPECT_EQ(track->trackTypeIdentifier(), QStringLiteral("Camera"));
    EXPECT_FALSE(track->blockReferenceId().isNull());
    ASSERT_EQ(track->numElements(), 3);

    // An empty drawing, a model 20 units wide: a quarter circle in front of it
    // in 30 s, looking down 30 degrees on the middle from as far as the model's
    // sphere (radius 10) takes to fill the height of a 16:9 frame of 60 degrees.
    const double distance = 10.0 / std::sin(std::atan(std::tan(M_PI / 6) * 9.0 / 16.0));
    const double r = distance * std::cos(M_PI / 6), z = distance * std::sin(M_PI / 6);
    const double d = r * std::sqrt(0.5);
    const kvnAnimationItem& path = track->elementAt(0);
    EXPECT_EQ(path.animationType(), kvnAnimationItem::LocationBySpline);
    EXPECT_FALSE(path.faceDirection());
    // z is the full height of the camera, because the 1.8 taken off the path's points comes back
    // with the keys.
    expectPoints(pathKeys(animation), {OdGePoint3d(-d, -d, z), OdGePoint3d(0, -r, z), OdGePoint3d(d, -d, z)});
    const QList<int> times = path.values().keys();
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[0], 0);
    EXPECT_LT(tangentAt(path, times[0]).distanceTo(OdGePoint3d(std::sqrt(0.5), -std::sqrt(0.5), 0)), 1e-9);
    EXPECT_LT(tangentAt(path, times[2]).distanceTo(OdGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0)), 1e-9);
    // The speed is taken from the circle's arc, while the times come from the distances along the
    // path, so they may miss 15 and 30 seconds slightly; 300 ms is the room for that.
    EXPECT_NEAR(times[1], 15000, 300);
    EXPECT_NEAR(times[2], 30000, 300);

    const kvnAnimationItem& lens = track->elementAt(2);
    EXPECT_EQ(lens.animationType(), kvnAnimationItem::CustomParameter);
    EXPECT_EQ(lens.customParameterName(), QStringLiteral("Fov"));
    EXPECT_EQ(lens.valueAsScalar(0, 0), 60.0);

    const kvnAnimationItem& rotation = track->elementAt(1);
    EXPECT_EQ(rotation.animationType(), kvnAnimationItem::RotationToTarget);
    // One key at 0 means that the target doesn't change along the path.
    ASSERT_EQ(rotation.values().keys(), QList<int>{0});
    // For this type of rotation the tangent part of the key holds the target, and in an empty
    // drawing the middle is the origin.
    EXPECT_LT(tangentAt(rotation, 0).distanceTo(OdGePoint3d::kOrigin), 1e-9) << "turned to the middle";

    ASSERT_EQ(cutsOf(animation).size(), 1);
    const kvnCameraCut& cut = cutsOf(animation).front();
    EXPECT_EQ(cut.cameraTrack.get(), track.get());
    EXPECT_EQ(cut.startMs, 0);
    // Would fail if the cut took its end from the provisional keys 0, 1, 2 before they were timed.
    EXPECT_EQ(cut.endMs, times[2]);
    // A 24 fps Mp4 video of 1920 by 1080, the other settings a new cut's.
    EXPECT_TRUE(cut.clipName.isEmpty() && cut.cameraViewId.isNull() && !cut.isImage);
    EXPECT_EQ(cut.fps, 24.0);
    EXPECT_EQ(QSize(cut.imageWidth, cut.imageHeight), QSize(1920, 1080));
    EXPECT_EQ(cut.outputFormat, 4);

    // The new animation is the drawing's selection.
    OdDbSelectionSetPtr selection = m_console->workingSelectionSet(db());
    ASSERT_FALSE(selection.isNull());
    EXPECT_EQ(selection->objectIdArray(), OdDbObjectIdArray{animation->objectId()});
    // Closed before the undo, which has to remove the very object this pointer holds open.
    animation.release();

    ASSERT_TRUE(script({QStringLiteral("undo")})) << history().toStdString();
    EXPECT_TRUE(animations().empty()) << history().toStdString();
  }

  // The loop has undone both animations, so a third one is made for the file.
  ASSERT_TRUE(script({QStringLiteral("createanimation")}));
  QTemporaryDir dir;
  const OdString file = OdString::fromQString(QDir(dir.path()).filePath(QStringLiteral("walk.dwg")));
  db()->writeFile(file);
  OdDbDatabasePtr back = db()->appServices()->readFile(file);
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  int found = 0;
  // The pointer is null for ids that are not animations, so just these are counted; found guards
  // against a loop that checks nothing.
  for (const OdDbObjectId& id : ms->entityIds())
    if (kvnDbAnimationPtr read = kvnDbAnimation::cast(id.openObject()))
    {
      ++found;
      EXPECT_EQ(read->animationName(), QStringLiteral("New Camera Animation"));
      ASSERT_EQ(read->constTracks().size(), 1u);
      EXPECT_EQ(read->constTracks().front()->elementAt(0).values().size(), 3);
      EXPECT_EQ(cutsOf(read).size(), 1);
    }
  EXPECT_EQ(found, 1);
}

// The editor's command text: the typed heights and the path's 1.8 add up.
TEST_F(AnimationCommandTest, CameraPathFromTypedPointsEndedByFinish)
{
  for (const char* name : {"createcameraanimation", "animationcameracreate"})
  {
    SCOPED_TRACE(name);
    // Without this the second round would also collect the prompts of the first, and the exact
    // list below would not match.
    m_console->clearHistory();
    ASSERT_TRUE(script({QString::fromLatin1(name), "10,0,1.8", "20,10,1.8", "30,0,1.8", "Finish"}))
      << history().toStdString();
    EXPECT_TRUE(history().contains(QLatin1String("Draw a camera path...")));
    EXPECT_TRUE(history().contains(QLatin1String("Specify first point:")));
    // One prompt for each of 20,10 and 30,0 and one for Finish. Close joins from the second prompt
    // on, when two points are fixed.
    EXPECT_EQ(nextPointPrompts(), (QStringList{"Specify next point or [Finish/Undo/Reverse]:",
                                               "Specify next point or [Finish/Undo/Reverse/Close]:",
                                               "Specify next point or [Finish/Undo/Reverse/Close]:"}));
    kvnDbAnimationPtr animation = theAnimation();
    ASSERT_FALSE(animation.isNull());
    expectPoints(pathKeys(animation),
                 {OdGePoint3d(10, 0, 3.6), OdGePoint3d(20, 10, 3.6), OdGePoint3d(30, 0, 3.6)});
    // Speed is left at its default here, so the test compares the cut's end with the last key and
    // not with a fixed time.
    ASSERT_EQ(cutsOf(animation).size(), 1);
    EXPECT_EQ(cutsOf(animation).front().endMs,
              animation->constTracks().front()->elementAt(0).values().lastKey());
    animation.release();
    ASSERT_TRUE(script({QStringLiteral("undo")}));
    EXPECT_TRUE(animations().empty());
  }
}

// Each way the path input ends, by the keys the animation gets.
TEST_F(AnimationCommandTest, CameraPathEndsByStartPointRepeatedPointCloseUndoAndReverse)
{
  // The points below are typed without a height and so lie at 0; their keys are at the path height
  // alone.
  const double h = 1.8;
  struct Case
  {
    const char* name;
    // The lines typed after the command's name, the first point included.
    QStringList answers;
    // The expected path, with a closed one listing its start again at the end. In the Undo case
    // 20,5 gives way to 30,10; in the Reverse case the points turn round and -10,5 continues from
    // the old start.
    std::vector<OdGePoint3d> keys;
    bool closed;
  } cases[] = {
    {"start point closes", {"0,0", "10,0", "10,10", "0,0"},
     {{0, 0, h}, {10, 0, h}, {10, 10, h}, {0, 0, h}}, true},
    {"Close", {"0,0", "10,0", "10,10", "Close"}, {{0, 0, h}, {10, 0, h}, {10, 10, h}, {0, 0, h}}, true},
    {"previous point again", {"0,0", "10,0", "10,10", "10,10"}, {{0, 0, h}, {10, 0, h}, {10, 10, h}}, false},
    {"Undo with enough points", {"0,0", "10,0", "20,5", "Undo", "30,10", "Finish"},
     {{0, 0, h}, {10, 0, h}, {30, 10, h}}, false},
    {"Reverse", {"0,0", "10,0", "20,0", "Reverse", "-10,5", "Finish"},
     {{20, 0, h}, {10, 0, h}, {0, 0, h}, {-10, 5, h}}, false},
  };
  // All cases share one drawing, so each ends with an undo and a check that model space is empty
  // before the next.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(script(QStringList{"createcameraanimation"} + c.answers)) << history().toStdString();
    kvnDbAnimationPtr animation = theAnimation();
    ASSERT_FALSE(animation.isNull());
    expectPoints(pathKeys(animation), c.keys);
    const kvnAnimationItem& path = animation->constTracks().front()->elementAt(0);
    // An open path without end tangents gets (1, 0, 0) at the start and (-1, 0, 0) at the end,
    // which differ; closing gives both ends one direction.
    const OdGePoint3d start = tangentAt(path, path.values().firstKey());
    const OdGePoint3d end = tangentAt(path, path.values().lastKey());
    // A closed path leaves its start the way it arrives.
    EXPECT_EQ(start.distanceTo(end) < 1e-9, c.closed) << start.x << "," << start.y << " / " << end.x << "," << end.y;
    animation.release();
    ASSERT_TRUE(script({QStringLiteral("undo")}));
    ASSERT_TRUE(animations().empty());
  }
}

// Undo right after the first point, and a drawing without a view, make no
// animation; the drawing without a view shows no prompt at all.
TEST_F(AnimationCommandTest, CameraPathWithoutEnoughPointsOrWithoutAViewMakesNothing)
{
  // The script's result is left unchecked, as what counts is that Undo with just the start fixed
  // adds no animation.
  script({"createcameraanimation", "0,0", "Undo"});
  EXPECT_TRUE(animations().empty());

  // A drawing that no view shows: no prompt, no animation.
  OdDbDatabasePtr hidden = db()->appServices()->createDatabase(true, OdDb::kMetric);
  // Makes sure of the condition under test: with a view, the command would go on to ask for
  // points.
  ASSERT_EQ(getViewSystem()->viewOfDatabase(hidden), nullptr);
  OdEdScriptedInputSourcePtr answers = OdEdScriptedInputSource::createObject({OD_T("0,0"), OD_T("10,0")});
  // The body is called directly with its own context, because the console works on its current
  // drawing and this one is not shown there.
  ExDbCommandContextPtr context = ExDbCommandContext::createObject(answers.get(), hidden.get());
  createDrawnPathAnimation(context);
  // No prompts at all shows that the path input returned before its first getPoint; the two
  // scripted answers stay unused.
  EXPECT_EQ(answers->prompts().size(), 0u);
  OdDbBlockTableRecordPtr space = hidden->getModelSpaceId().safeOpenObject();
  EXPECT_TRUE(space->newIterator()->done());
}

TEST_F(AnimationCommandTest, DumpBlockContentAndAnimationEditorChangeNothing)
{
  OdDbObjectId reference;
  {
    // The inner block closes the table, the block and model space before the command opens them to
    // read.
    OdDbBlockTablePtr table = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Bench"));
    const OdDbObjectId blockId = table->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setEndPoint(OdGePoint3d(2, 0, 0));
    block->appendOdDbEntity(line);
    OdDbBlockReferencePtr insert = OdDbBlockReference::createObject();
    insert->setDatabaseDefaults(db());
    insert->setBlockTableRecord(blockId);
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    reference = ms->appendOdDbEntity(insert);
  }
  // Building the block has changed the drawing, so the flag is cleared here; otherwise it could
  // not show whether the command changes anything.
  m_console->setDatabaseModified(db(), false);
  m_console->clearHistory();
  // The reference is selected beforehand, and the empty line in the script answers the selection
  // prompt.
  m_console->pushSelection(OdDbObjectIdArray{reference}, false);
  ASSERT_TRUE(script({"dumpblockcontent", ""})) << history().toStdString();
  EXPECT_TRUE(history().contains(QLatin1String("Select Block References to Dump:"))) << history().toStdString();
  EXPECT_FALSE(m_console->isDatabaseModified(db()));

  // No editor dock yet: the command says so and changes nothing.
  ASSERT_EQ(kvnAnimator::instance()->dockWidget(), nullptr);
  m_console->clearHistory();
  ASSERT_TRUE(script({"animationeditor"}));
  EXPECT_TRUE(history().contains(QLatin1String("The animation editor is not available yet."))) << history().toStdString();
  EXPECT_FALSE(m_console->isDatabaseModified(db()));
}

// The bodies refuse a context that is not a drawing's.
TEST_F(AnimationCommandTest, BodiesRefuseAContextThatIsNotADrawingCommandContext)
{
  OdStaticRxObject<kvnPlainCommandContext> plain;
  // showAnimationEditor is not in the list because it takes any context. The exception comes from
  // drawingContext, the first call in each of these bodies, before anything is asked or opened.
  for (void (*body)(OdEdCommandContext*) : {&createDefaultPathAnimation, &createDrawnPathAnimation, &dumpBlockContent})
    EXPECT_THROW(body(&plain), OdError_NotThatKindOfClass);
}
