// The drawing of kvnDbAnimation. Only a shaded regeneration (kOdGiRenderCommand)
// of the edited animation draws its tracks: each track's temporary reference
// goes to the track's transform at the current position and stands in for
// the bound object, which stays temporarily invisible. The same draw pushes
// the values that are not geometry: the clip of an animated library object,
// the view along the playing cut's camera, and the renderers' sun settings.
// Every other regeneration draws the small icon of the selected item.
//
// Writes made here (visibility, block transforms, clips) happen only when a
// value changes; the platform keeps them out of the undo history and does
// not regenerate the view being drawn again because of them.
#include "kvnDbAnimation.h"

#include "kvnAnimator.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGsView.h"
#include "OdRxClass.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <map>
#include <cmath>
#include <vector>

namespace
{
// Differences up to this size count as no change, so a redraw at an unchanged position does not
// reopen the renderers' settings.
const double kSettingsThreshold = 1e-6;

// The object of the id, open in the mode; null when there is none (erased,
// or a null id); another class than T raises the not-that-kind-of-class error.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  if (id.isNull())
    return OdSmartPtr<T>();
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull())
    return OdSmartPtr<T>();
  // The static cast below relies on this check. A wrong class raises an exception instead of
  // returning null, so callers need to handle null only for a missing object.
  if (!object->isKindOf(T::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), T::desc());
  return OdSmartPtr<T>(static_cast<T*>(object.get()));
}

// These two types are drawn as symbols: they are scaled to a constant screen size and hidden
// during playback and production.
bool isCameraLike(const QString& type)
{
  return type == QLatin1String("Environment") || type == QLatin1String("Camera");
}

void setVisible(OdDbEntity* entity, bool visible)
{
  const OdDb::Visibility wanted = visible ? OdDb::kVisible : OdDb::kInvisible;
  // Drawing calls this on each regeneration, so the comparison comes before the upgrade to write
  // access. An entity that already has the wanted state is left untouched.
  if (entity->visibility() == wanted)
    return;
  // Callers pass entities opened for read (releaseTrack) as well as for write (drawAnimatedTrack),
  // so the upgrade happens just when it is needed.
  if (!entity->isWriteEnabled())
    entity->upgradeOpen();
  entity->setVisibility(wanted, true);
}

// The reference hidden and the bound object given its temporary visibility back.
void releaseTrack(const kvnAnimationTrack& track)
{
  OdDbBlockReferencePtr reference = openAs<OdDbBlockReference>(track.blockReferenceId(), OdDb::kForRead);
  if (!reference.isNull())
    setVisible(reference, false);
  OdDbEntityPtr bound = openAs<OdDbEntity>(track.entityId(), OdDb::kForRead);
  // Undoes the temporary hiding done by drawAnimatedTrack. The object's own visibility is not
  // touched, so an object the user made invisible stays that way.
  if (!bound.isNull() && bound->tempVisibility() == OdDb::kInvisible)
  {
    bound->upgradeOpen();
    bound->setTempVisibility(OdDb::kVisible);
  }
}

// Null without a database or a view system; callers test the result and then skip their
// view-dependent step.
IkvnView* viewOfDrawing(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  return views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
}

// The factor that keeps a camera-like symbol at P of one size on screen.
bool screenSizeFactor(const OdGsView* view, const OdGePoint3d& p, double& factor)
{
  if (view->isPerspective())
  {
    const double w = view->fieldWidth(), h = view->fieldHeight(), lens = view->lensLength();
    const double d = std::sqrt(w * w + h * h);
    if (d <= 0 || lens <= 0)
      return false;
    // The factor grows linearly with the distance to the camera. With a field of 4 x 3 the
    // diagonal is 5; a lens of 42 gives a tangent of 4 / 5 * 0.5 = 0.4. At distance 32 the size is
    // 2 * 32 * 0.4 = 25.6 and the factor 1; at distance 64 it is 2.
    const double half = std::atan(w / (d * lens / 42.0) * 0.5);
    const double size = std::fabs(2 * p.distanceTo(view->position()) * std::tan(half));
    factor = size / 25.6;
    // A point at the camera position gives 0, which would collapse the symbol's axes, so it is
    // reported as no usable factor.
    return factor > 0;
  }
  // In a parallel view the distance says nothing about size, so a box of two units around P is
  // measured in device coordinates. If its larger side covers 128 device units the factor is 256 /
  // 128 = 2; zooming in to 256 brings it down to 1.
  OdGeExtents3d box(p - OdGeVector3d(1, 1, 1), p + OdGeVector3d(1, 1, 1));
  box.transformBy(view->worldToDeviceMatrix());
  const double extent = std::max(box.maxPoint().x - box.minPoint().x, box.maxPoint().y - box.minPoint().y);
  if (!(extent > 0))
    return false;
  factor = 256.0 / extent;
  return true;
}

// The key time at or before the track-relative time, and the clip time from it.
bool previousKey(const kvnAnimationItem& item, int local, int& key)
{
  // Without keys there is nothing to search, and key keeps the value the caller gave it.
  if (item.values().isEmpty())
    return false;
  int prevIndex = 0, nextIndex = 0, nextTime = 0;
  double ratio = 0;
  item.findKeyFrame(local, prevIndex, key, nextIndex, nextTime, ratio);
  return true;
}

// The object animation of each clip item keyed before the track's local time,
// set on the xBlock inside the track's block reference.
void applyObjectClips(kvnAnimationTrack& track, const OdDbBlockReferencePtr& reference, int local)
{
  const QString clipName = QObject::tr("Object Animation");
  for (const kvnAnimationItem& item : track.animationElements())
  {
    int key = 0;
    if (item.customParameterName() != clipName || !previousKey(item, local, key))
      continue;
    const QString text = item.valueAsString(key, QString());
    if (reference.isNull() || text.isEmpty())
      continue;
    OdDbBlockTableRecordPtr block = openAs<OdDbBlockTableRecord>(reference->blockTableRecord(), OdDb::kForRead);
    if (block.isNull())
      continue;
    OdDbObjectIteratorPtr it = block->newIterator();
    if (it->done())
      continue;
    // The clip belongs to the library object nested in the track's block, which is taken to be the
    // block's first object. If that is not a block reference, the item is skipped.
    OdDbBlockReferencePtr inner = OdDbBlockReference::cast(it->objectId().openObject(OdDb::kForRead));
    if (inner.isNull())
      continue;
    kvnDbXBlockPtr xBlock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(inner->blockTableRecord());
    // The clip starts to run at its key: with a key at 2000 and a local time of 3500 the clip time
    // is 1500. The subtraction is done in double so that it cannot overflow before it is clamped.
    const OdInt32 clipTime = kvnClampedMs(double(local) - key);
    const OdString selection = OdString::fromQString(text);
    // Both the time and the selection must match for the write to be skipped; a new clip at the
    // same clip time still has to be set.
    if (xBlock.isNull() ||
        (xBlock->getAnimationsTime() == clipTime && xBlock->getAnimationAssetsSelection() == selection))
      continue;
    xBlock->upgradeOpen();
    xBlock->setAnimationsTime(selection, clipTime);
    xBlock->downgradeOpen();
    inner->upgradeOpen();
    // The id is saved first because the next call clears it. The reference ends up with the same
    // record, assigned anew after the block's clip has changed.
    const OdDbObjectId record = inner->blockTableRecord();
    inner->setBlockTableRecord(OdDbObjectId());
    inner->setBlockTableRecord(record);
  }
}

// The environment's number parameters at the time, written to the scene
// settings of the physics render and of the engine where they changed.
void applyEnvironment(kvnAnimationTrack& track, int now)
{
  // Collected once because both renderers below go through the same items. They are held by
  // pointer, so the track's element list must not change until this function ends.
  std::vector<const kvnAnimationItem*> numbers;
  for (const kvnAnimationItem& item : track.animationElements())
    if (item.animationType() == kvnAnimationItem::CustomParameter && item.paramsType() == kvnAnimationItem::Number)
      numbers.push_back(&item);
  if (IkvnPhysicsRenderModule* physics = getPhysicsRenderModule())
    if (QJsonObject* settings = physics->currentSceneSettings())
    {
      const QStringList keys = settings->keys();
      bool changed = false;
      for (const kvnAnimationItem* item : numbers)
      {
        const QString name = item->customParameterName();
        // The plain name wins over the prefixed one. An item "Altitude" writes the key "Altitude"
        // if it exists, otherwise "SunAltitude"; if neither exists, the item is skipped and no new
        // setting is created.
        const QString key = keys.contains(name) ? name
                            : keys.contains(QStringLiteral("Sun") + name) ? QStringLiteral("Sun") + name
                                                                         : QString();
        if (key.isEmpty())
          continue;
        const double old = settings->value(key).toDouble();
        const double value = track.computeValueAtMillisecond(name, now, old);
        // Written as a negated comparison so that a value that is not a number is skipped too.
        if (!(std::fabs(old - value) > kSettingsThreshold))
          continue;
        // The change is opened at the first differing value and closed after the loop under the
        // same flag, so begin and end stay paired and several values form one change.
        if (!changed)
          physics->beginSceneSettingsChange();
        changed = true;
        settings->insert(key, value);
      }
      if (changed)
        physics->endSceneSettingsChange();
    }
  if (IkvnEngineRender* engine = getUnrealRenderModule())
  {
    const QStringList keys = engine->currentSceneSettings().keys();
    bool changed = false;
    for (const kvnAnimationItem* item : numbers)
    {
      const QString name = item->customParameterName();
      const QString first = QStringLiteral("Sun/Environment/") + name;
      const QString second = QStringLiteral("Sun/Environment/Sun") + name;
      // Same lookup as above, but this renderer's keys are full paths, so the "Sun" prefix goes in
      // front of the last part.
      const QString key = keys.contains(first) ? first : keys.contains(second) ? second : QString();
      if (key.isEmpty())
        continue;
      const double old = engine->getSceneSettings(key, QVariant()).toDouble();
      const double value = track.computeValueAtMillisecond(name, now, old);
      if (!(std::fabs(old - value) > kSettingsThreshold))
        continue;
      // Reactors are suspended from the first real change until the loop is done; the flag makes
      // sure that they are resumed just when they were suspended.
      if (!changed)
        engine->suspendSessionDbReactors();
      changed = true;
      engine->setSceneSettings(key, value, true, false);
    }
    if (changed)
      engine->resumeSessionDbReactors();
  }
}

} // namespace

OdUInt32 kvnDbAnimation::subSetAttributes(OdGiDrawableTraits*) const
{
  // Nesting matters because drawAnimatedTrack draws the track references as drawables of their own
  // inside this entity.
  return kDrawableIsAnEntity | kDrawableUsesNesting;
}

// Picks one of three paths: the icon alone, the release of an animation that is not being edited,
// or the full draw of the edited one. All of them return true, so no separate drawing per viewport
// is requested.
bool kvnDbAnimation::subWorldDraw(OdGiWorldDraw* worldDraw) const
{
  assertReadEnabled();
  OdDbDatabase* db = database();
  const OdDbObjectId viewport = db ? db->activeViewportId() : OdDbObjectId();
  if (worldDraw->regenType() != kOdGiRenderCommand)
  {
    drawAnimationIcon(worldDraw);
    return true;
  }
  const bool playing = kvnAnimator::isPlaying();
  const bool producing = kvnAnimator::isProducing();
  const OdDbObjectId self = objectId();
  // Once another animation, or none, is edited, this one must give its bound objects back, or they
  // would stay hidden behind references that are no longer placed.
  if (self != kvnAnimator::globalEditingAnimationId())
  {
    for (const kvnAnimationTrackPtr& track : m_tracks)
      if (track && !track->blockReferenceId().isNull())
        releaseTrack(*track);
    // The playing and producing flags are module-wide, so another animation may be running in this
    // view; its camera must not be overridden by restoring this one's state.
    if (sceneHasSavedState(self, viewport) && !playing && !producing)
      if (IkvnView* view = viewOfDrawing(db))
        if (!view->isBusy())
          restoreSceneState(self, viewport);
    return true;
  }

  // Taken before a track can move the view, and just while no state is saved. Later frames would
  // otherwise store the animated view over the user's own.
  if ((playing || producing) && !sceneHasSavedState(self, viewport))
  {
    const bool named = m_selectedSceneCutIndex >= 0 && m_selectedSceneCutIndex < m_sceneCuts.size();
    saveSceneState(self, viewport, named ? m_sceneCuts.at(m_selectedSceneCutIndex) : kvnCameraCut());
  }
  OdGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  // The flags belong to the caller's traits, so they are put back on the normal path as well as
  // when drawing a track throws.
  const OdGiSubEntityTraits::SelectionFlags flags = traits.selectionFlags();
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  try
  {
    if (playing)
      for (const kvnAnimationTrackPtr& track : m_tracks)
        if (track && !track->blockReferenceId().isNull() && isCameraLike(track->trackTypeIdentifier()))
          releaseTrack(*track);
    // A copy: drawing a track may call back into code that edits the list.
    const std::vector<kvnAnimationTrackPtr> tracks = m_tracks;
    for (const kvnAnimationTrackPtr& track : tracks)
      if (track && !track->blockReferenceId().isNull())
        drawAnimatedTrack(worldDraw, track);
    if (!playing && !producing && m_selectedTrackIndex >= 0 && size_t(m_selectedTrackIndex) < m_tracks.size())
      drawAnimationIcon(worldDraw);
    if (!playing && !producing && sceneHasSavedState(self, viewport))
      restoreSceneState(self, viewport);
  }
  catch (...)
  {
    traits.setSelectionFlags(flags);
    throw;
  }
  traits.setSelectionFlags(flags);
  return true;
}

// Works in two steps: it places and draws the reference, then passes on the values that depend on
// the track's type. The pointer is taken by value, which keeps the track alive if code called from
// here removes it from the list.
void kvnDbAnimation::drawAnimatedTrack(OdGiWorldDraw* worldDraw, OdSharedPtr<kvnAnimationTrack> track) const
{
  if (!track)
    return;
  const QString type = track->trackTypeIdentifier();
  const bool cameraLike = isCameraLike(type);
  const bool playing = kvnAnimator::isPlaying();
  const bool producing = kvnAnimator::isProducing();
  const int now = shownPositionMs();
  // Keys of clip and visibility items are relative to the track's start, as
  // the track's own evaluation reads them.
  const int local = kvnClampedMs(double(now) - track->startMillisecond());
  OdDbDatabase* db = database();

  OdDbBlockReferencePtr reference = openAs<OdDbBlockReference>(track->blockReferenceId(), OdDb::kForWrite);
  if (!reference.isNull())
  {
    setVisible(reference, !(cameraLike && (m_gizmosHidden || playing || producing)));

    OdDbEntityPtr bound = openAs<OdDbEntity>(track->entityId(), OdDb::kForRead);
    if (!bound.isNull() && bound->tempVisibility() != OdDb::kInvisible)
    {
      bound->upgradeOpen();
      bound->setTempVisibility(OdDb::kInvisible);
    }
    // Closes the bound object before the transform is computed and the reference is drawn.
    bound.release();

    const OdGeMatrix3d& b = track->blockTransform();
    // Applied from right to left: the block's own transform, the track's, then the block's offset
    // taken off again. With a block offset of x = 10 and a track translation of x = 13, the
    // reference lands at 13 and not at 23, while the rotation and scale in b are kept.
    OdGeMatrix3d m = OdGeMatrix3d::translation(-b.translation()) * track->computeTransformAtMillisecond(now) * b;
    if (cameraLike)
      if (IkvnView* view = viewOfDrawing(db))
        if (OdGsView* gsView = view->graphicsView())
        {
          double s = 1.0;
          if (screenSizeFactor(gsView, reference->position(), s))
          {
            OdGePoint3d origin;
            OdGeVector3d x, y, z;
            m.getCoordSystem(origin, x, y, z);
            // Just the axes are scaled; the origin stays, so the symbol changes size around its
            // own place instead of drifting away from it.
            m.setCoordSystem(origin, x * s, y * s, z * s);
          }
        }
    if (!reference->blockTransform().isEqualTo(m))
      reference->setBlockTransform(m);
    worldDraw->geometry().draw(reference);
  }

  if (!cameraLike && (type == QLatin1String("SpawnedObject") || type == QLatin1String("Object")))
  {
    applyObjectClips(*track, reference, local);
  }
  else if (type == QLatin1String("Camera") && (playing || producing))
  {
    // Several camera tracks may be drawn in one frame, but the view follows the one that the
    // selected cut names. The tracks are compared by identity, not by name.
    if (m_selectedSceneCutIndex >= 0 && m_selectedSceneCutIndex < m_sceneCuts.size() &&
        m_sceneCuts.at(m_selectedSceneCutIndex).cameraTrack.get() == track.get())
      updateCurrentView(track);
  }
  else if (type == QLatin1String("Environment") && (playing || producing))
  {
    applyEnvironment(*track, now);
  }

  if (!cameraLike && !reference.isNull())
  {
    const QString visibilityName = QObject::tr("Visibility");
    for (const kvnAnimationItem& item : track->animationElements())
    {
      if (item.customParameterName() != visibilityName)
        continue;
      int key = 0;
      // An item without keys counts as visible. If a track has several such items, the last one in
      // the list decides.
      const bool visible = previousKey(item, local, key) ? item.valueAsBool(key, true) : true;
      setVisible(reference, visible);
    }
  }
}

void kvnDbAnimation::drawAnimationIcon(OdGiWorldDraw* worldDraw) const
{
  // The bounds are checked here as well, because the path for regenerations that are not shaded
  // calls this without looking at the selection.
  if (m_selectedTrackIndex < 0 || size_t(m_selectedTrackIndex) >= m_tracks.size())
    return;
  const kvnAnimationTrackPtr track = m_tracks[size_t(m_selectedTrackIndex)];
  if (!track || m_selectedElementIndex < 0 || m_selectedElementIndex >= track->numElements())
    return;
  if (getSelectedEntityForPaint(true).isNull())
    return;
  OdGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  traits.setColor(OdUInt16(
    kvnAnimationItem::colorIndexByAnimationType(track->elementAt(m_selectedElementIndex).animationType())));
  const kvnAnimationImage& image = animationIconImage();
  OdGeVector3d n(image.width, image.height, 0);
  // An image without a size would leave nothing to normalize, so the icon falls back to a square.
  if (n.isZeroLength())
    n = OdGeVector3d(1, 1, 0);
  n.normalize();
  // The diagonal keeps this length for any image shape, since n has length 1. A square image gives
  // sides of about 0.7071 * 0.1768 = 0.125.
  const double v = std::sqrt(0.5001) / 4;
  const OdGePoint3d c(0, 0, 0.51);
  // The second vector points down because the image's rows run from top to bottom, with c as the
  // upper left corner.
  const OdGeVector3d u(n.x * v, 0, 0), w(0, -n.y * v, 0);
  traits.setFillType(kOdGiFillAlways);
  const OdGePoint3d corners[4] = {c, c + w, c + w + u, c + u};
  worldDraw->geometry().polygon(4, corners);
  // Without pixels the polygon in the item's colour remains as the icon. The image lies slightly
  // above it, at z 0.52 against 0.51, so the two do not share a plane.
  if (image.pixels && image.width > 0 && image.height > 0)
  {
    const std::vector<OdGiPixelBGRA32>& pixels = imagePixels(image);
    // The platform's image spans origin + u * width: the vectors per pixel.
    worldDraw->geometry().image(OdGiImageBGRA32(OdUInt32(image.width), OdUInt32(image.height), pixels.data()),
                                OdGePoint3d(0, 0, 0.52), u / image.width, w / image.height);
  }
}

const std::vector<OdGiPixelBGRA32>& kvnDbAnimation::imagePixels(const kvnAnimationImage& image)
{
  // One conversion per module image (the icon and the north arrow).
  static std::map<const unsigned char*, std::vector<OdGiPixelBGRA32>> converted;
  auto found = converted.find(image.pixels);
  // The buffer's address is the key and its pixel count the sole check, so pixels changed in place
  // would not be noticed. A different count leads to a new conversion.
  if (found != converted.end() && found->second.size() == size_t(std::max(0, image.width * image.height)))
    return found->second;
  // With five entries stored, all are dropped before the next conversion. This invalidates
  // references returned earlier, so callers should use the result at once and not keep it.
  if (converted.size() > 4)
    converted.clear();
  std::vector<OdGiPixelBGRA32>& pixels = converted[image.pixels];
  pixels.assign(size_t(std::max(0, image.width * image.height)), OdGiPixelBGRA32());
  for (size_t i = 0; image.pixels && i < pixels.size(); ++i)
  {
    // Four bytes per pixel in the order red, green, blue, alpha: pixel 2 is read from bytes 8 to
    // 11. Assigning by member name takes care of the platform's different order.
    pixels[i].r = image.pixels[4 * i];
    pixels[i].g = image.pixels[4 * i + 1];
    pixels[i].b = image.pixels[4 * i + 2];
    pixels[i].a = image.pixels[4 * i + 3];
  }
  return pixels;
}

OdSmartPtr<OdDbBlockReference> kvnDbAnimation::getSelectedEntityForPaint(bool forRead) const
{
  const kvnAnimationTrackPtr track = selectedTrack();
  // Null when no track is selected, which drawAnimationIcon takes as a reason to draw nothing.
  return track ? track->getEntityForPaint(forRead, true) : OdDbBlockReferencePtr();
}
