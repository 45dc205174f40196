/*
 * Builds camera animations in a drawing and has stored camera cuts produced as video. The two
 * creating commands differ in where their spline comes from, the model's extents or the user's
 * points, and meet in createCameraAnimation, which writes the path's points as keys, times them by
 * distance, adds one cut and puts the result into model space. The editor is reached through its
 * dock, which may not exist, so each use checks for it first. Producing goes the other way: it
 * picks an animation, asks for settings, stores them and then hands the cut's index to the editor.
 */
#include "kvnAnimationCommands.h"

#include "kvnAnimationEditorWidget.h"
#include "kvnAnimator.h"
#include "kvnCameraCut.h"
#include "kvnDbAnimation.h"
#include "kvnSplineInput.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace
{
// Added to the z of each path key, so a point typed at height 1.8 gives a key at 3.6. Code that
// wants the camera at an exact height has to take this off the path first, as
// createDefaultPathAnimation does.
const double kPathHeight = 1.8;
// The default camera's horizontal field of view and downward look (degrees),
// and the time it takes along its path.
const double kDefaultFov = 60.0;
const double kDefaultPitch = 30.0;
const double kDefaultCutSeconds = 30.0;

// Translates at the time of the call, so keywords and prompts built from one result agree in any
// language.
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// A null context also ends in the throw: dynamic_cast gives null for it, and the exception is then
// built with a null class instead of calling isA().
OdDbCommandContext* drawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  return ctx;
}

// A key of three numbers is a bare position; the overload below appends three more for the
// tangent. Both lift the point by the path height, and the tangent, being a direction, is left
// alone.
QVariantList pathKey(const OdGePoint3d& p)
{
  return QVariantList{p.x, p.y, p.z + kPathHeight};
}

QVariantList pathKey(const OdGePoint3d& p, const OdGeVector3d& tangent)
{
  return QVariantList{p.x, p.y, p.z + kPathHeight, tangent.x, tangent.y, tangent.z};
}

// Drops the live point; the end point becomes the user IO's last point.
void dropLivePoint(OdDbSpline* path, OdDbUserIO* io)
{
  OdGePoint3d end;
  undoLastSplinePoint(path, end, io);
}

// The editor, once its dock exists, selects the new animation's first element.
void openInEditor(const OdDbObjectId& id)
{
  // Reached after the animation is already in the drawing, so a missing module or dock just means
  // that nothing is selected in the editor.
  kvnAnimator* module = kvnAnimator::instance();
  QDockWidget* dock = module ? module->dockWidget() : nullptr;
  if (!dock)
    return;
  // The call below runs later from the event loop. By then the dock may be gone, which turns this
  // pointer null, or the module may be unloaded, so the lambda checks both again.
  QPointer<QDockWidget> guard(dock);
  QMetaObject::invokeMethod(
    dock,
    [guard, id]() {
      if (!guard || !kvnAnimator::instance() || !guard->widget())
        return;
      QObject* editor = guard->widget();
      // The dock's widget is addressed by slot name, without its type. A widget lacking this slot
      // is some other content and is left alone.
      if (editor->metaObject()->indexOfSlot("selectAnimation(OdDbObjectId)") < 0)
        return;
      // Direct calls run one after the other, so the animation is already selected when item 0, 0
      // is picked in it.
      QMetaObject::invokeMethod(editor, "selectAnimation", Qt::DirectConnection, Q_ARG(OdDbObjectId, id));
      QMetaObject::invokeMethod(editor, "selectItem", Qt::DirectConnection, Q_ARG(int, 0), Q_ARG(int, 0),
                                Q_ARG(int, -1));
    },
    Qt::QueuedConnection);
}

} // namespace

void createPathSpline(OdDbSplinePtr& path, OdDbDatabase* db, const OdGePoint3d& start, SplineTracker* tracker)
{
  // Lets go of any spline the caller's pointer still holds before a new one takes its place.
  path.release();
  path = OdDbSpline::createObject();
  path->setDatabaseDefaults(db);
  OdGePoint3dArray fit;
  fit.append(start);
  fit.append(start + OdGeVector3d(1, 0, 0));
  // Fit data needs two distinct points; the live one then goes onto the start.
  path->setFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d());
  // The path now holds start twice: point 0 is fixed and point 1 is the live one that the tracker
  // moves.
  path->setFitPointAt(1, start);
  if (tracker)
    tracker->setSpline(path);
}

OdDbSplinePtr inputCameraPath(OdDbCommandContext* ctx)
{
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOfDatabase(db) : nullptr;
  // Leaves before the first prompt, so a drawing without a view asks the user nothing.
  if (!view)
    return OdDbSplinePtr();
  OdGePlane plane;
  if (!view->workingPlane(plane))
    return OdDbSplinePtr();
  const OdGeVector3d normal = plane.normal();

  OdDbSplinePtr path;
  try
  {
    OdGePoint3d start = io->getPoint(tr("Specify first point:"), 0, nullptr, OdString(), nullptr);
    OdStaticRxObject<SplineTracker> tracker(nullptr, normal, OdGePoint3d::kOrigin, db);
    createPathSpline(path, db, start, &tracker);
    const OdString finish = tr("Finish"), undo = tr("Undo"), reverse = tr("Reverse"), close = tr("Close");
    OdGePoint3d current = start;
    bool done = false, closing = false;
    while (!done)
    {
      // The count includes the live point. With n at 2 just the start is fixed; from 3 on a second
      // point is fixed as well, and Close is offered.
      const int n = path->numFitPoints();
      OdString prompt = tr("Specify next point or") + OD_T(" [") + finish + OD_T("/") + undo + OD_T("/") + reverse;
      OdString keywords = finish + OD_T(" ") + undo + OD_T(" ") + reverse;
      if (n > 2)
      {
        prompt += OdString(OD_T("/")) + close;
        keywords += OdString(OD_T(" ")) + close;
      }
      prompt += OD_T("]:");
      // Read before the prompt, since the answer itself may become the last point, and then a
      // repeated point could not be told from a new one.
      const OdGePoint3d last = io->getLastPoint();
      try
      {
        // The console has the tracker take the answer before it returns it.
        const OdGePoint3d p = io->getPoint(prompt, int(0x80000004), &start, keywords, &tracker);
        // Answering with the start closes the path. The live point is kept here, because it
        // becomes the closing end after the loop.
        if (splineInputPointsMatch(p, start))
        {
          current = start;
          done = closing = true;
        }
        else if (splineInputPointsMatch(p, last))
        {
          // Repeating the previous point finishes the path. The tracker has already put the live
          // point on that same spot, so it is dropped to avoid a doubled end.
          dropLivePoint(path, io);
          done = true;
        }
        else
        {
          current = p;
          // The live point has become p, so a fresh one is appended. From start 0,0 the answer
          // 10,0 gives 0,0 / 10,0 / live, and n is 3 at the next prompt.
          path->insertFitPointAt(path->numFitPoints(), start);
        }
      }
      catch (const OdEdKeyword& keyword)
      {
        const OdString& k = keyword.keyword();
        if (k == close)
        {
          current = start;
          done = closing = true;
        }
        else if (k == finish)
        {
          dropLivePoint(path, io);
          done = true;
        }
        else if (k == undo)
        {
          // With just the start fixed there is nothing left to take back, so Undo gives up the
          // whole path.
          if (n < 3)
            return OdDbSplinePtr();
          // Dropping the live point makes the last fixed one live again. After 0,0 / 10,0 / 20,5
          // an Undo followed by 30,10 therefore gives 0,0 / 10,0 / 30,10.
          dropLivePoint(path, io);
          path->getFitPointAt(path->numFitPoints() - 1, current);
        }
        else if (k == reverse)
        {
          // The live point must go first, or reversing would carry it to the front. 0,0 / 10,0 /
          // 20,0 becomes 20,0 / 10,0 / 0,0, start is then 20,0, and new points continue from 0,0.
          // A later Close leads to the new start.
          dropLivePoint(path, io);
          path->reverseCurve();
          path->getFitPointAt(0, start);
          path->getFitPointAt(path->numFitPoints() - 1, current);
          path->insertFitPointAt(path->numFitPoints(), start);
        }
      }
    }
    // When the path is closing, current is the start, so this puts the live end onto it before
    // closeSplineInput joins the two ends.
    tracker.setValue(current);
    if (closing)
    {
      OdGeVector3d joint;
      closeSplineInput(path, joint);
    }
    // The path is returned and outlives the tracker, so the tracker lets go of it here.
    tracker.setSpline(nullptr);
  }
  catch (const OdEdCancel&)
  {
    // A cancel at any of the prompts drops the points given so far; the caller sees the same null
    // as for a missing view.
    return OdDbSplinePtr();
  }
  return path;
}

OdDbObjectId createCameraAnimation(OdDbDatabase* db, OdDbSpline* path, const OdGePoint3d* lookAt, double speed,
                                   double fov)
{
  if (!db || !path)
    return OdDbObjectId();
  // safeOpenObject throws when the space can't be opened, so nothing has been built yet if this
  // fails.
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
  animation->setDatabaseDefaults(db);
  const QString name = QObject::tr("New Camera Animation");
  animation->setName(name);
  animation->setDescription(name);

  kvnAnimationTrackPtr track(new kvnAnimationTrack());
  animation->editTracks().push_back(track);
  track->setEntityUniqueName(db, QStringLiteral("Camera"));
  track->setName(QObject::tr("Camera Track"));
  // Element 0 is the location, 1 the rotation, and 2, present just when fov is above 0, the lens.
  // The indexes used below depend on this order.
  for (int i = fov > 0 ? 3 : 2; i > 0; --i)
    track->addElement();
  kvnAnimationItem& location = track->elementAt(0);
  location.setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d::kOrigin);
  // Facing along the path and turning to a target exclude each other, so lookAt switches the first
  // off.
  location.setFaceDirection(!lookAt);
  location.clearValues();
  kvnAnimationItem& rotation = track->elementAt(1);
  if (lookAt)
  {
    rotation.setAnimationType(kvnAnimationItem::RotationToTarget, OdGePoint3d::kOrigin);
    rotation.clearValues();
    // The key has the layout of a path key with tangent; for this rotation type the last three
    // numbers hold the target point. A single key at 0 keeps the target fixed for the whole path.
    rotation.setValue(0, QVariantList{0, 0, 0, lookAt->x, lookAt->y, lookAt->z});
  }
  else
  {
    rotation.setAnimationType(kvnAnimationItem::RotationByAngles, OdGePoint3d::kOrigin);
    rotation.clearValues();
    rotation.setValue(0, QVariantList{0, 0, 0, 0.0, 5.0, 0.0});
  }
  if (fov > 0)
  {
    kvnAnimationItem& lens = track->elementAt(2);
    kvnAnimationItem::setSpecialCustomParamType(lens, QObject::tr("Fov"));
    lens.clearValues();
    lens.setValue(0, fov);
  }

  OdGePoint3dArray fit;
  int degree = 3;
  double tolerance = 0;
  bool tangents = false;
  OdGeVector3d startTangent, endTangent;
  path->getFitData(fit, degree, tolerance, tangents, startTangent, endTangent);
  // A path drawn without end tangents may give zero vectors, which have no direction. Fixed unit
  // vectors stand in, so the first and last keys still get a usable tangent.
  if (startTangent.isZeroLength())
    startTangent = OdGeVector3d(1, 0, 0);
  if (endTangent.isZeroLength())
    endTangent = OdGeVector3d(-1, 0, 0);
  const int n = int(fit.size());
  // The index serves as a provisional time: keys 0, 1, 2 just hold the order until
  // recalcKFTimesByDistance spreads them. Only the end keys carry tangents.
  for (int i = 0; i < n; ++i)
  {
    if (i == 0)
      location.setValue(0, pathKey(fit[0], startTangent));
    else if (i == n - 1)
      location.setValue(i, pathKey(fit[i], endTangent));
    else
      location.setValue(i, pathKey(fit[i]));
  }
  // At speed 1 a stretch of 10 units takes about 10 seconds. Zero and negative speeds both fall
  // back to 1.
  location.recalcKFTimesByDistance(animation, track.get(), speed > 0 ? speed : 1.0);
  animation->makeTrackNameUnique(track);

  kvnCameraCut cut;
  cut.cameraTrack = track;
  cut.startMs = 0;
  // Has to follow the retiming, because the last key is the path's duration in milliseconds only
  // then. A path without points gives a cut of length 0.
  cut.endMs = location.values().isEmpty() ? 0 : location.values().lastKey();
  animation->sceneCuts().append(cut);
  animation->setSelectedSceneCutIndex(0);
  const OdDbObjectId id = space->appendOdDbEntity(animation);
  animation->connetTrackSignals(track.get());
  // Both objects are closed before the selection, the palette and the editor learn of the id, so
  // none of them meets the animation still open for write.
  animation.release();
  space.release();

  if (IkvnConsole* console = getConsole())
  {
    console->clearSelection(nullptr);
    OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
    if (!selection.isNull())
      selection->append(id);
    console->refreshSelection(db);
  }
  if (IkvnPropSystem* palette = getPropSystem())
    palette->refreshPalette(db);
  openInEditor(id);
  return id;
}

// The default camera flies a quarter circle in front of the model in
// kDefaultCutSeconds, looking down on the model's middle at kDefaultPitch all
// the way, far enough that the sphere around the model fits the height of a
// wide (16:9) frame at the camera's own field of view: the whole site is in
// view from a raised angle, never edge-on and never a speck. An empty model
// counts as 20 units wide.
void createDefaultPathAnimation(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = drawingContext(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  // The inner block ends the read access to model space before createCameraAnimation opens the
  // same space for write.
  OdGeExtents3d extents;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    // The negated comparison also catches a NaN diagonal, which fails every comparison. Failed,
    // invalid or huge extents all collapse to the origin, and the minimum reach of 10 takes over.
    if (space->getGeomExtents(extents) != eOk || !extents.isValidExtents() ||
        !((extents.maxPoint() - extents.minPoint()).length() < 1e7))
      extents.set(OdGePoint3d::kOrigin, OdGePoint3d::kOrigin);
  }
  const OdGePoint3d middle = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
  // Half the diagonal in plan, at least 10. A site of 120 by 80 gives hypot(60, 40), about 72.1.
  const double reach = std::max(10.0, std::hypot(extents.maxPoint().x - middle.x, extents.maxPoint().y - middle.y));
  const double sphere = std::hypot(reach, 0.5 * (extents.maxPoint().z - extents.minPoint().z));
  const double pi = 3.14159265358979323846;
  // The field of view runs across the frame, so half of it is carried over to the height by 9/16:
  // atan(tan 30° × 9/16) is about 18 degrees.
  const double halfHeight = std::atan(std::tan(0.5 * kDefaultFov * pi / 180.0) * 9.0 / 16.0);
  // The sine, not the tangent, makes the view's edge touch the sphere. For radius 10 the distance
  // is about 32.4, which gives r about 28.0 and a camera height of about 16.2 above the middle.
  const double distance = sphere / std::sin(halfHeight);
  const double pitch = kDefaultPitch * pi / 180.0;
  const double r = distance * std::cos(pitch);
  // The keys add the eye height to the path's points.
  const double z = middle.z + distance * std::sin(pitch) - kPathHeight;
  OdDbSplinePtr path = OdDbSpline::createObject();
  path->setType(OdDbSpline::kFitPoints);
  path->setDatabaseDefaults(db);
  OdGePoint3dArray fit;
  const double quarter = 0.25 * pi;
  // The angles are 225, 270 and 315 degrees, so the camera passes on the low-y side from low to
  // high x. The end tangents below are the circle's own directions at the first and last angle.
  for (const double a : {5 * quarter, 6 * quarter, 7 * quarter})
    fit.append(OdGePoint3d(middle.x + r * std::cos(a), middle.y + r * std::sin(a), z));
  path->setFitData(fit, 3, 0.1, OdGeVector3d(1, -1, 0).normal(), OdGeVector3d(1, 1, 0).normal());
  path->setType(OdDbSpline::kFitPoints);
  // The quarter circle's length over the cut's time.
  createCameraAnimation(db, path, &middle, 0.5 * pi * r / kDefaultCutSeconds, kDefaultFov);
}

void createDrawnPathAnimation(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = drawingContext(pCmdCtx);
  ctx->userIO()->putString(tr("Draw a camera path..."));
  OdDbSplinePtr path = inputCameraPath(ctx);
  if (path.isNull())
    return;
  // No speed, target or field of view is passed on: the camera moves at 1 unit a second, faces
  // along the path and gets no lens element.
  path->setType(OdDbSpline::kFitPoints);
  createCameraAnimation(ctx->database(), path);
}

void showAnimationEditor(OdEdCommandContext* pCmdCtx)
{
  // Works with any context, even null, because the context serves just for the message.
  kvnAnimator* module = kvnAnimator::instance();
  QDockWidget* dock = module ? module->dockWidget() : nullptr;
  if (!dock)
  {
    if (pCmdCtx && pCmdCtx->userIO())
      pCmdCtx->userIO()->putString(tr("The animation editor is not available yet."));
    return;
  }
  QPointer<QDockWidget> guard(dock);
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [guard]() {
      // Looked up when the queued call runs, not when the command does, so the main window is the
      // one that exists at that moment.
      IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
      if (guard && app)
        app->addDockWidget(QStringLiteral("animation_editor"), guard, Qt::BottomDockWidgetArea, QSize(500, 250));
    },
    Qt::QueuedConnection);
}

void dumpBlockContent(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = drawingContext(pCmdCtx);
  OdDbSelectionSetPtr selection = ctx->dbUserIO()->select(tr("Select Block References to Dump:"));
  if (selection.isNull())
    return;
  for (const OdDbObjectId& id : selection->objectIdArray())
  {
    // The cast gives null for anything that is not a block reference, so a mixed selection is fine
    // and other objects are passed over.
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.openObject(OdDb::kForRead));
    if (reference.isNull())
      continue;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject());
    if (block.isNull())
      continue;
    // Opening is the whole effect: each entity is fetched and let go at once. Blocks nested inside
    // are not followed.
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      (void)it->entity();
  }
}

namespace
{
// The animation the editor edits when it is of db, else the newest in db's model space.
OdDbObjectId animationToProduce(OdDbDatabase* db)
{
  // The edited animation may belong to another open drawing, hence the database check before it is
  // taken.
  const OdDbObjectId edited = kvnAnimator::globalEditingAnimationId();
  if (kvnDbAnimationPtr animation = kvnDbAnimation::cast(edited.openObject()))
    if (animation->database() == db)
      return edited;
  OdDbObjectId newest;
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  // There is no early exit, so the last animation in the iterator's order wins; that order stands
  // for age here.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (it->objectId().openObject()->isKindOf(kvnDbAnimation::desc()))
      newest = it->objectId();
  return newest;
}

bool readFrameSize(const QString& text, qint32& width, qint32& height)
{
  // Accepts "1920x1080", "1920 X 1080" and outer spaces. "1920" has one side and "1920x" an empty
  // one, and both are refused. On refusal width and height keep their old values.
  const QStringList sides = text.trimmed().split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
  bool w = false, h = false;
  const int a = sides.size() == 2 ? sides[0].trimmed().toInt(&w) : 0;
  const int b = sides.size() == 2 ? sides[1].trimmed().toInt(&h) : 0;
  if (!w || !h || a < 32 || b < 32 || a > 7680 || b > 7680)
    return false;
  width = a;
  height = b;
  return true;
}
} // namespace

void produceAnimation(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = drawingContext(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  OdEdUserIO* io = ctx->userIO();
  kvnAnimator* module = kvnAnimator::instance();
  QDockWidget* dock = module ? module->dockWidget() : nullptr;
  kvnAnimationEditorWidget* editor = dock ? qobject_cast<kvnAnimationEditorWidget*>(dock->widget()) : nullptr;
  if (!editor)
  {
    io->putError(tr("The animation editor is not available yet."));
    return;
  }
  const OdDbObjectId id = animationToProduce(db);
  if (id.isNull())
  {
    io->putError(tr("The drawing holds no animation."));
    return;
  }
  // produceCut takes just a cut index, so the editor has to be on this animation before it is
  // called.
  editor->selectAnimation(id);
  int cuts = 0;
  kvnCameraCut cut;
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.openObject());
    // The const access reads the cuts of an object opened for read. The animation is closed again
    // before each prompt, so it does not stay open while the user thinks.
    cuts = static_cast<const kvnDbAnimation*>(animation.get())->sceneCuts().size();
  }
  const int number = io->getInt(tr("Camera cut number <1>:"), OdEd::kInpDefault, 1);
  // The user counts from 1. An animation without cuts fails here even for the default answer,
  // since 1 is above 0.
  if (number < 1 || number > cuts)
  {
    io->putError(OdString::fromQString(QObject::tr("The animation has no camera cut %1.").arg(number)));
    return;
  }
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.openObject());
    cut = static_cast<const kvnDbAnimation*>(animation.get())->sceneCuts().at(number - 1);
  }
  const QString size =
    io->getString(OdString::fromQString(QObject::tr("Frame size <%1x%2>:").arg(cut.imageWidth).arg(cut.imageHeight)))
      .toQString();
  // An empty answer keeps the cut's own size; otherwise readFrameSize writes both sides straight
  // into the copy.
  if (!size.trimmed().isEmpty() && !readFrameSize(size, cut.imageWidth, cut.imageHeight))
  {
    io->putError(OdString::fromQString(
      QObject::tr("\"%1\" is no frame size: width x height, each from 32 to 7680 pixels.").arg(size)));
    return;
  }
  const double fps = io->getReal(OdString::fromQString(QObject::tr("Frames per second <%1>:").arg(cut.fps)),
                                 OdEd::kInpDefault, cut.fps);
  // Written as a negated range so that NaN is refused too.
  if (!(fps > 0.0 && fps <= 240.0))
  {
    io->putError(tr("The frame rate is from above 0 to 240 frames per second."));
    return;
  }
  cut.fps = fps;
  const QString folder =
    io->getString(OdString::fromQString(QObject::tr("Output folder <%1>:").arg(cut.outputFolder())),
                  OdEd::kGstAllowSpaces)
      .toQString()
      .trimmed();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // The folder goes into the application's settings, not into the cut, so it outlasts this
  // drawing. A relative answer is made absolute first.
  if (!folder.isEmpty() && app)
    app->settings().setValue(QString::fromLatin1(kvnCameraCut::kProductionPathKey), QDir(folder).absolutePath());
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.openObject(OdDb::kForWrite));
    // The answers are stored before producing, because the editor gets no copy of them, and the
    // block closes the write access first. They stay stored even if producing then fails.
    kvnCameraCut& stored = animation->sceneCuts()[number - 1];
    stored.imageWidth = cut.imageWidth;
    stored.imageHeight = cut.imageHeight;
    stored.fps = cut.fps;
  }
  QString message;
  // message has two uses: the reason after a failure, and the text shown as the product after a
  // success.
  if (!editor->produceCut(number - 1, message))
  {
    io->putError(OdString::fromQString(message));
    return;
  }
  io->putString(OdString::fromQString(QObject::tr("Animation produced: %1: %2 frames of %3x%4 at %5 fps from %6 to %7 ms")
                                        .arg(message)
                                        .arg(editor->frameList().size())
                                        .arg(cut.imageWidth)
                                        .arg(cut.imageHeight)
                                        .arg(cut.fps)
                                        .arg(cut.startMs)
                                        .arg(cut.endMs)));
}
