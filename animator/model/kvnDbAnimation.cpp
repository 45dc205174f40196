// The record of kvnDbAnimation, after the entity fields (version word 114):
//   Int32 version, String name, String description, Int32 selected track,
//   Int32 selected element, Int32 current position, Int32 N, N tracks,
//   Int32 M, M cuts (107), Bool gizmos hidden (113).
// A cut: Int32 track position (-1 none), String clip name (111), Int32 start,
//   end, width, height, frames per second truncated, encoding, format,
//   quality, Bool image, Bool path tracing (112), the camera view (a plain
//   handle; a soft pointer from 114), Int32 iterations (108), Double frames
//   per second (114).
// A track (its own version word, 114): Int32 version, String name, String
//   description, the bound entity (handle, soft pointer from 114), String
//   unique name, Int32 start, Int32 K, K items, String template name (103)
//   and, when not empty, String class name and the template's own fields,
//   Bool reference filed (104), then the reference (104-109: its block's
//   handle; 110: the reference's handle; 114: a soft pointer) and 16 Double
//   of the block transform, column by column.
// An item: Int32 parameter type, Int32 animation type, String name, Bool
//   face direction (102), Bool duration by speed (109), Bool factory
//   parameter, Double min, Double max, Int32 decimals, Int32 texts and the
//   Strings (105), Int32 P, P keyframes of Int32 time, Int32 byte count and
//   the Bytes (kvnAnimationKeyValue.h).
// Counts are checked against what the record still holds, versions newer
// than 114 are refused, and a refused record changes nothing.
#include "kvnDbAnimation.h"

#include "OdDbTaggedFiler.h"

#include "OdDbXmlPropAnimation.h"
#include "kvnAnimationFiling.h"
#include "kvnAnimator.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnViewSystem.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbField.h"
#include "OdDbFiler.h"
#include "OdDbViewTableRecord.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGsView.h"

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPair>

#include <cmath>
#include <map>

ODRX_DEFINE_MEMBERS_EX(kvnDbAnimation, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbAnimation"),
                       OD_T("kvnDbAnimation"))
ODRX_DEFINE_MEMBERS_EX(kvnDbTempBlockReference, OdDbBlockReference, DBOBJECT_CONSTR, 33, 55, 0,
                       OD_T("kvnDbTempBlockReference"), OD_T("kvnDbTempBlockReference"))

namespace
{
const double kPi = 3.14159265358979323846;

// The camera of a viewport as its graphics view had it, with the drawing's current named view at
// that moment. namedView stays null when there is no view system to ask, and restoring then sets
// the camera alone.
struct SavedView
{
  double fieldHeight = 0;
  double fieldWidth = 0;
  bool perspective = false;
  OdGePoint3d position;
  OdGePoint3d target;
  OdGeVector3d upVector;
  double lensLength = 0;
  OdDbObjectId namedView;
};
// The views saved while a scene plays or is produced, by drawing and by the
// handles of the animation and the viewport. A drawing's views go with it, so
// no id of a closed drawing is kept (comparing one would read its freed stub).
class SceneStates : public OdDbDatabaseReactor
{
public:
  // Handles are unique only within one drawing, so the pair of animation handle and viewport
  // handle works as a key only inside that drawing's own map.
  typedef QMap<QPair<quint64, quint64>, SavedView> Views;

  static SceneStates& instance()
  {
    // The drawings still open let go of it when the module goes.
    struct Holder
    {
      OdSmartPtr<SceneStates> states{new OdRxObjectImpl<SceneStates>, kOdRxObjAttach};
      ~Holder()
      {
        // A drawing that outlives this holder would otherwise keep a pointer to a destroyed
        // reactor and call it when the drawing closes.
        for (const auto& drawing : states->m_views)
          drawing.first->removeReactor(states.get());
        states->m_views.clear();
      }
    };
    static Holder holder;
    return *holder.states;
  }
  static QPair<quint64, quint64> key(const OdDbObjectId& animationId, const OdDbObjectId& viewportId)
  {
    return qMakePair(quint64(animationId.getHandle()), quint64(viewportId.getHandle()));
  }
  // The drawing's views; null when it has none and none is to be made.
  Views* views(const OdDbObjectId& animationId, bool make)
  {
    // A null id, or one that belongs to no drawing, gives null even when make is set, so callers
    // have to test the result in both cases.
    OdDbDatabase* pDb = animationId.isNull() ? nullptr : animationId.database();
    if (!pDb)
      return nullptr;
    auto it = m_views.find(pDb);
    if (it == m_views.end())
    {
      if (!make)
        return nullptr;
      // The reactor is added only together with the map entry. Restoring a scene removes single
      // views but leaves the entry, so a drawing does not get the reactor a second time.
      pDb->addReactor(this);
      it = m_views.emplace(pDb, Views()).first;
    }
    return &it->second;
  }
  void goodbye(const OdDbDatabase* pDb) override { m_views.erase(pDb); }

private:
  std::map<const OdDbDatabase*, Views> m_views;
};

// The two records point into the pixels of the two images beside them, so an image must not be
// replaced or changed without taking its record again with recordOf.
struct ModuleImages
{
  QImage animation;
  QImage north;
  kvnAnimationImage animationRecord;
  kvnAnimationImage northRecord;
  std::vector<OdDb3dSolidPtr> gizmos;
};

ModuleImages& moduleObjects()
{
  static ModuleImages objects;
  return objects;
}

// The record borrows the pixels and does not copy them: it is good only while that QImage lives
// unchanged. A null image gives null pixels and zero sizes.
kvnAnimationImage recordOf(const QImage& image)
{
  kvnAnimationImage record;
  record.pixels = image.constBits();
  record.width = image.width();
  record.height = image.height();
  return record;
}

// Either renderer may be absent, which shows as a null pointer; the callers below then skip that
// renderer's part and carry on with the rest.
IkvnPhysicsRenderModule* physicsRender() { return kvnFindService<IkvnPhysicsRenderModule>(); }
IkvnEngineRender* engineRender() { return kvnFindService<IkvnEngineRender>(); }

// Going through this interface lets the callers handle a viewport without knowing its class. The
// result is null for a null object and for an object that does not offer the interface.
OdDbAbstractViewportDataPtr viewportData(const OdDbObject* viewport)
{
  return viewport ? OdDbAbstractViewportData::cast(viewport) : OdDbAbstractViewportDataPtr();
}

} // namespace

// ---- kvnDbTempBlockReference

// Version 2 writes its base's fields first, as every class does, so that a
// program without the animator reads the reference as a proxy; versions 0
// and 1 wrote the version first (0 with no fields after it).
const OdInt32 kvnDbTempBlockReference::kFormatVersion = 2;

kvnDbTempBlockReference::kvnDbTempBlockReference() = default;

OdResult kvnDbTempBlockReference::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The layouts tell themselves apart by their first field: the base's
  // fields never start with a 32-bit signed integer.
  const OdDbTaggedFiler* tagged = dynamic_cast<const OdDbTaggedFiler*>(filer);
  // A filer that cannot tell the kind of its next field is taken to hold the current layout, with
  // the base's fields first.
  const bool versionFirst = tagged && tagged->nextKind() == OdDbTaggedFiler::kInt32;
  if (versionFirst)
  {
    const OdInt32 version = filer->rdInt32();
    if (version > 1)
      return eInvalidFileVersion;
    // A version 0 record ends with its version word, so asking the base class to read here would
    // run past the end of the record.
    if (version > 0)
    {
      const OdResult base = OdDbBlockReference::dwgInFields(filer);
      if (base != eOk)
        return base;
    }
  }
  else
  {
    const OdResult base = OdDbBlockReference::dwgInFields(filer);
    if (base != eOk)
      return base;
    // Only 2 can pass at present. The lower versions stand in front of the base's fields, so a 0
    // or 1 found at this place means that the record does not have this layout.
    const OdInt32 version = filer->rdInt32();
    if (version > kFormatVersion || version < 2)
      return eInvalidFileVersion;
  }
  // Whatever visibility was filed, the reference comes out of reading hidden; code that wants it
  // seen has to show it afterwards.
  setVisibility(OdDb::kInvisible, true);
  return eOk;
}

void kvnDbTempBlockReference::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  // Keep this order in step with the second branch of dwgInFields. With the version written first,
  // a tagged filer would lead the reader into the branch for the old layout, which refuses version
  // 2.
  OdDbBlockReference::dwgOutFields(filer);
  filer->wrInt32(kFormatVersion);
}

// ---- kvnDbAnimation

kvnDbAnimation::kvnDbAnimation() = default;
kvnDbAnimation::~kvnDbAnimation() = default;

// Raise this number whenever a field is added to the record, and read the new field in readContent
// only from that version on. Tracks file a version word of their own.
const OdInt32 kvnDbAnimation::kFormatVersion = 114;

const QString& kvnDbAnimation::animationName() const
{
  assertReadEnabled();
  return m_animationName;
}
void kvnDbAnimation::setName(const QString& name)
{
  assertWriteEnabled();
  m_animationName = name;
}
const QString& kvnDbAnimation::animationDescription() const
{
  assertReadEnabled();
  return m_animationDescription;
}
void kvnDbAnimation::setDescription(const QString& text)
{
  assertWriteEnabled();
  m_animationDescription = text;
}
const std::vector<kvnAnimationTrackPtr>& kvnDbAnimation::constTracks() const
{
  assertReadEnabled();
  return m_tracks;
}
// The write check is made only when the list is handed out. A reference kept after the animation
// is closed would let later changes pass unchecked, so fetch it again after each opening.
std::vector<kvnAnimationTrackPtr>& kvnDbAnimation::editTracks()
{
  assertWriteEnabled();
  return m_tracks;
}
// Compares addresses, so a copy of a track with the same content is not found. Returns -1 when
// there is no match.
int kvnDbAnimation::indexOf(const kvnAnimationTrack* track) const
{
  assertReadEnabled();
  for (size_t i = 0; i < m_tracks.size(); ++i)
    if (m_tracks[i].get() == track)
      return int(i);
  return -1;
}
// The setter and the filer store the index unchecked, so the range is tested here: -1, or an index
// left over from a longer list, gives a null pointer instead of a read past the end.
kvnAnimationTrackPtr kvnDbAnimation::selectedTrack() const
{
  assertReadEnabled();
  if (m_selectedTrackIndex >= 0 && size_t(m_selectedTrackIndex) < m_tracks.size())
    return m_tracks[size_t(m_selectedTrackIndex)];
  return kvnAnimationTrackPtr();
}
// The result points into the track's own vector. Adding, removing or replacing elements can make
// it dangle, so do not keep it across such a change.
const kvnAnimationItem* kvnDbAnimation::selectedElement() const
{
  const kvnAnimationTrackPtr track = selectedTrack();
  if (!track || m_selectedElementIndex < 0 || m_selectedElementIndex >= track->numElements())
    return nullptr;
  return &track->elementAt(m_selectedElementIndex);
}
int kvnDbAnimation::selectedTrackIndex() const
{
  assertReadEnabled();
  return m_selectedTrackIndex;
}
void kvnDbAnimation::setSelectedTrackIndex(int index)
{
  assertWriteEnabled();
  m_selectedTrackIndex = index;
}
int kvnDbAnimation::selectedElementIndex() const
{
  assertReadEnabled();
  return m_selectedElementIndex;
}
void kvnDbAnimation::setSelectedElementIndex(int index)
{
  assertWriteEnabled();
  m_selectedElementIndex = index;
}
int kvnDbAnimation::currentPositionMs() const
{
  assertReadEnabled();
  return m_currentPositionMs;
}
// A negative position is stored and filed as it is, but it is shown as time 0; updateCurrentView
// takes its time from here.
int kvnDbAnimation::shownPositionMs() const
{
  assertReadEnabled();
  return m_currentPositionMs < 0 ? 0 : m_currentPositionMs;
}
void kvnDbAnimation::setCurrentPosition(int ms)
{
  assertWriteEnabled();
  m_currentPositionMs = ms;
}
// Finds the latest end among the tracks. Key times count from the start of their track, so a track
// starting at 2000 with its last key at 3000 ends at 5000. A track without keys counts with its
// start alone, and the result is never below 0.
int kvnDbAnimation::totalDurationMs() const
{
  assertReadEnabled();
  int result = 0;
  for (const kvnAnimationTrackPtr& track : m_tracks)
  {
    if (!track)
      continue;
    int end = 0;
    for (const kvnAnimationItem& item : track->animationElements())
      if (!item.values().isEmpty())
        end = std::max(end, item.values().lastKey());
    // The sum is made in double because two large int values could overflow before the clamp sees
    // them.
    result = std::max(result, kvnClampedMs(double(end) + track->startMillisecond()));
  }
  return result;
}
// This index is not part of the filed record, so reading a record leaves it unchanged. Test it
// against the list of cuts before using it.
int kvnDbAnimation::selectedSceneCutIndex() const
{
  assertReadEnabled();
  return m_selectedSceneCutIndex;
}
void kvnDbAnimation::setSelectedSceneCutIndex(int index)
{
  assertWriteEnabled();
  m_selectedSceneCutIndex = index;
}
// On a non-const animation this overload is chosen even for a mere look at the cuts, and it
// demands that the animation is open for write. Read through a const pointer or reference to get
// the other one.
QList<kvnCameraCut>& kvnDbAnimation::sceneCuts()
{
  assertWriteEnabled();
  return m_sceneCuts;
}
const QList<kvnCameraCut>& kvnDbAnimation::sceneCuts() const
{
  assertReadEnabled();
  return m_sceneCuts;
}
bool kvnDbAnimation::areGizmosHidden() const
{
  assertReadEnabled();
  return m_gizmosHidden;
}
// Hands out the flag itself for changing; use areGizmosHidden when the animation is open only for
// read.
bool& kvnDbAnimation::hideAnimationGizmos()
{
  assertWriteEnabled();
  return m_gizmosHidden;
}

// Renames the track until no other track has its name. The number is always added to the original
// name: with "Camera" and "Camera 1" taken, a new "Camera" first becomes "Camera 1", clashes again
// and ends as "Camera 2". After each renaming the whole list is searched again, since the new name
// may belong to a track already passed.
void kvnDbAnimation::makeTrackNameUnique(kvnAnimationTrackPtr track)
{
  if (!track)
    return;
  const QString base = track->trackName();
  int counter = 1;
  bool clash = true;
  while (clash)
  {
    clash = false;
    for (const kvnAnimationTrackPtr& other : m_tracks)
      if (other && other.get() != track.get() && other->trackName() == track->trackName())
      {
        track->setName(base + QLatin1Char(' ') + QString::number(counter++));
        clash = true;
        break;
      }
  }
}

void kvnDbAnimation::connetTrackSignals(kvnAnimationTrack* track)
{
  if (!track)
    return;
  // The handler opens the animation by id: the entity may be closed by then.
  const OdDbObjectId id = objectId();
  // The track is both sender and context object, so the connection ends with the track. The lambda
  // holds the id and not this pointer, which may no longer be valid when the signal arrives.
  QObject::connect(
    track, &kvnAnimationTrack::onTrackItemChanged, track,
    [id](kvnAnimationTrack* changed, int index) {
      // elementAt does not check its index, so an index that no longer fits the track's items has
      // to be stopped here.
      if (!changed || index < 0 || index >= changed->numElements() || id.isNull())
        return;
      // An animation that cannot be opened for write gives null, and the change then goes without
      // a recalculation.
      kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.openObject(OdDb::kForWrite));
      if (animation.isNull())
        return;
      changed->elementAt(index).recalcConstrainedValues(animation.get(), changed);
    },
    Qt::UniqueConnection);
}

void kvnDbAnimation::copyContent(kvnDbAnimation* target) const
{
  assertReadEnabled();
  // Copying onto itself must stop here: the target's tracks are cleared below, and they would be
  // the very list that is being copied.
  if (!target || target == this)
    return;
  target->assertWriteEnabled();
  // The name, the selection, the current position and the gizmo flag are not copied; the target
  // keeps its own.
  target->m_animationDescription = m_animationDescription;
  target->m_tracks.clear();
  OdDbDatabase* db = target->database();
  for (const kvnAnimationTrackPtr& source : m_tracks)
  {
    if (!source)
      continue;
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    track->copyContentFrom(*source);
    // The binding is looked up again by unique name in the target's drawing, because an object id
    // from the source's drawing means nothing in another one.
    track->setEntityUniqueName(db, source->entityUniqueName());
    target->m_tracks.push_back(track);
    target->connetTrackSignals(track.get());
  }
  target->m_sceneCuts.clear();
  for (const kvnCameraCut& cut : m_sceneCuts)
  {
    // The plain copy still shares the source's camera track. It has to be replaced by a track of
    // the target, or edits of the original would change what the copied cut plays.
    kvnCameraCut copy = cut;
    const int position = indexOf(cut.cameraTrack.get());
    // A cut whose track is not among this animation's is kept without a track.
    copy.cameraTrack = position >= 0 && size_t(position) < target->m_tracks.size()
                         ? target->m_tracks[size_t(position)]
                         : kvnAnimationTrackPtr();
    target->m_sceneCuts.append(copy);
  }
}

// Makes each track's block reference draw anew and sets whether it is seen. References show only
// for the animation being edited, and even there the camera and environment ones are hidden during
// playback.
void kvnDbAnimation::invalidateDrawings()
{
  const bool notEdited = objectId() != kvnAnimator::globalEditingAnimationId();
  for (const kvnAnimationTrackPtr& track : m_tracks)
  {
    if (!track || track->blockReferenceId().isNull())
      continue;
    OdDbBlockReferencePtr reference =
      OdDbBlockReference::cast(track->blockReferenceId().openObject(OdDb::kForWrite));
    if (reference.isNull())
    {
      // The reference is gone or cannot be opened, so its id is forgotten and later calls skip
      // this track at the null test above.
      track->setBlockReferenceId(OdDbObjectId());
      continue;
    }
    const OdDbObjectId block = reference->blockTableRecord();
    // Taking the block away and setting it again makes the reference drop what it derived from the
    // block's earlier content; setting the same id alone might count as no change.
    reference->setBlockTableRecord(OdDbObjectId());
    reference->setBlockTableRecord(block);
    reference->recordGraphicsModified(true);
    // The reference must be closed before hideBlock is called, since an object still open for
    // write here could not be opened again there.
    reference.release();
    const QString type = track->trackTypeIdentifier();
    const bool hide = notEdited || (kvnAnimator::isPlaying() && (type == QLatin1String("Environment") ||
                                                                 type == QLatin1String("Camera")));
    track->hideBlock(hide);
  }
}

OdResult kvnDbAnimation::subErase(bool erasing)
{
  // The tracks remove their references and show the bound objects again; otherwise those objects
  // would stay hidden with no animation left to bring them back. When the erasing is undone, only
  // the base class acts.
  if (erasing)
    for (const kvnAnimationTrackPtr& track : m_tracks)
      if (track)
        track->destroyBlock();
  return OdDbEntity::subErase(erasing);
}

// ---- Filing

struct kvnDbAnimation::Content
{
  QString name;
  QString description;
  qint32 selectedTrack = -1;
  qint32 selectedElement = -1;
  qint32 position = -1;
  std::vector<kvnAnimationTrackPtr> tracks;
  QList<kvnCameraCut> cuts;
  bool gizmosHidden = false;
};

// The order and types of these calls are the record format, and readContent must consume exactly
// the same sequence. Any change here needs a new version number and a matching test there.
void kvnDbAnimation::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt32(kFormatVersion);
  filer->wrString(OdString::fromQString(m_animationName));
  filer->wrString(OdString::fromQString(m_animationDescription));
  filer->wrInt32(m_selectedTrackIndex);
  filer->wrInt32(m_selectedElementIndex);
  filer->wrInt32(m_currentPositionMs);
  filer->wrInt32(OdInt32(m_tracks.size()));
  for (const kvnAnimationTrackPtr& track : m_tracks)
  {
    // An empty entry is written as a default track, so that the count stays right and the
    // positions filed with the cuts still meet the same tracks.
    if (track)
      track->dwgOutFields(filer);
    else
      kvnAnimationTrack().dwgOutFields(filer);
  }
  filer->wrInt32(OdInt32(m_sceneCuts.size()));
  for (const kvnCameraCut& cut : m_sceneCuts)
  {
    int position = -1;
    // A cut without a camera track must not match an empty entry of the list, hence the second
    // test; its position stays -1.
    for (size_t i = 0; i < m_tracks.size(); ++i)
      if (m_tracks[i].get() == cut.cameraTrack.get() && cut.cameraTrack.get())
      {
        position = int(i);
        break;
      }
    filer->wrInt32(position);
    filer->wrString(OdString::fromQString(cut.clipName));
    filer->wrInt32(cut.startMs);
    filer->wrInt32(cut.endMs);
    filer->wrInt32(cut.imageWidth);
    filer->wrInt32(cut.imageHeight);
    // Older fields hold whole frames only, so 23.976 goes out as 23 here and in full as the Double
    // at the end of the cut. Converting a value outside the range of Int32 is undefined in C++, so
    // such a value, or a NaN, is written as 0.
    const double truncated = std::trunc(cut.fps);
    filer->wrInt32(truncated >= -2147483648.0 && truncated <= 2147483647.0 ? OdInt32(truncated) : 0);
    filer->wrInt32(cut.encoding);
    filer->wrInt32(cut.outputFormat);
    filer->wrInt32(cut.quality);
    filer->wrBool(cut.isImage);
    filer->wrBool(cut.enablePathTracing);
    filer->wrSoftPointerId(cut.cameraViewId);
    filer->wrInt32(cut.maxIterations);
    filer->wrDouble(cut.fps);
  }
  filer->wrBool(m_gizmosHidden);
}

// Reads the fields after the entity's own into content and touches no member of the animation.
// Fields that came with later versions are read only when the record is new enough and otherwise
// keep the defaults of Content and kvnCameraCut. Errors arrive as OdError, so a caller must expect
// an exception besides the result code.
OdResult kvnDbAnimation::readContent(OdDbDwgFiler* filer, Content& content) const
{
  const OdInt32 version = filer->rdInt32();
  // A newer record may hold fields unknown here, and reading on would take them for other values.
  if (version > kFormatVersion)
    throw OdError(eInvalidFileVersion,
                  OdString().format(L"the animation's record version %d is newer than this program reads", int(version)));
  content.name = filer->rdString().toQString();
  content.description = filer->rdString().toQString();
  content.selectedTrack = filer->rdInt32();
  content.selectedElement = filer->rdInt32();
  content.position = filer->rdInt32();
  const OdInt32 trackCount = kvnAnimationFiling::readCount(filer, 30, L"tracks");
  content.tracks.reserve(size_t(trackCount));
  for (OdInt32 i = 0; i < trackCount; ++i)
  {
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    // Each track takes exactly its own fields from the filer, whatever its version, so the next
    // track or the count of cuts follows directly.
    track->dwgInFields(filer);
    content.tracks.push_back(track);
  }
  if (version >= 107)
  {
    const OdInt32 cutCount = kvnAnimationFiling::readCount(filer, 40, L"camera cuts");
    for (OdInt32 i = 0; i < cutCount; ++i)
    {
      kvnCameraCut cut;
      const OdInt32 position = filer->rdInt32();
      // A position outside the list, including -1, takes the first track. With three tracks, 2
      // gives the last one, while 3 and -1 give the first.
      if (!content.tracks.empty())
        cut.cameraTrack = position < 0 || size_t(position) >= content.tracks.size() ? content.tracks.front()
                                                                                  : content.tracks[size_t(position)];
      cut.clipName = version >= 111 ? filer->rdString().toQString() : QStringLiteral("Scene");
      cut.startMs = filer->rdInt32();
      cut.endMs = filer->rdInt32();
      cut.imageWidth = filer->rdInt32();
      cut.imageHeight = filer->rdInt32();
      // This is the truncated rate; from version 114 on it is replaced by the exact Double below.
      cut.fps = double(filer->rdInt32());
      cut.encoding = filer->rdInt32();
      cut.outputFormat = filer->rdInt32();
      cut.quality = filer->rdInt32();
      cut.isImage = filer->rdBool();
      if (version >= 112)
        cut.enablePathTracing = filer->rdBool();
      cut.cameraViewId = kvnAnimationFiling::readId(filer, version);
      if (version >= 108)
        cut.maxIterations = filer->rdInt32();
      if (version >= 114)
        cut.fps = filer->rdDouble();
      // This is false only when the record has no tracks at all. The cut is dropped then, but only
      // after all its fields were read, so that the next cut starts at the right place.
      if (cut.cameraTrack)
        content.cuts.append(cut);
    }
  }
  if (version >= 113)
    content.gizmosHidden = filer->rdBool();
  return eOk;
}

OdResult kvnDbAnimation::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  // Everything is read into a new content first: a refused record keeps the animation as it was.
  Content content;
  const OdResult read = readContent(filer, content);
  if (read != eOk)
    return read;
  // From here on nothing is read from the filer any more, so the new content goes in as a whole.
  m_animationName = content.name;
  m_animationDescription = content.description;
  m_selectedTrackIndex = content.selectedTrack;
  m_selectedElementIndex = content.selectedElement;
  m_currentPositionMs = content.position;
  m_tracks.swap(content.tracks);
  m_sceneCuts = content.cuts;
  m_gizmosHidden = content.gizmosHidden;
  // Older records make their block references now that the record is whole.
  OdDbDatabase* db = filer->filerType() == OdDb::kFileFiler ? filer->database() : database();
  for (const kvnAnimationTrackPtr& track : m_tracks)
  {
    // A track whose reference or block cannot be made must not spoil the reading of the others:
    // the error ends here, and the track stays in the list with its signals connected.
    try
    {
      track->completeReading(db);
    }
    catch (const OdError&)
    {
    }
    connetTrackSignals(track.get());
  }
  return eOk;
}

// Of this class's own data only the version goes to DXF; the tracks, cuts and settings are filed
// by dwgOutFields alone.
void kvnDbAnimation::dxfOutFields(OdDbDxfFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dxfOutFields(filer);
  filer->wrSubclassMarker(OdDbXmlPropAnimation::registeredName());
  filer->wrInt32(90, kFormatVersion);
}

OdResult kvnDbAnimation::dxfInFields(OdDbDxfFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(OdDbXmlPropAnimation::registeredName()))
    return eBadSubclassMarker;
  // Skips the version groups. The first group with another code is pushed back, because it belongs
  // to whatever is read next, and losing it would shift the rest of the object.
  while (!filer->atEOF())
  {
    if (filer->nextItem() != 90)
    {
      filer->pushBackItem();
      break;
    }
    filer->rdInt32();
  }
  return eOk;
}

// ---- Scene states

void kvnDbAnimation::saveSceneState(OdDbObjectId animationId, const OdDbObjectId& viewportId, const kvnCameraCut& cut)
{
  SceneStates::Views* states = SceneStates::instance().views(animationId, true);
  // A second call before the restore must not save again: the viewport already shows the scene's
  // camera by then, and the user's own view would be lost. The render settings are left alone too
  // in that case.
  if (!states || states->contains(SceneStates::key(animationId, viewportId)))
    return;
  OdDbObjectPtr viewport = viewportId.openObject(OdDb::kForRead);
  OdDbAbstractViewportDataPtr data = viewportData(viewport.get());
  // Without a graphics view there is nothing to save, but the render settings below are still
  // made.
  if (!data.isNull())
    if (OdGsView* view = data->gsView(viewport))
    {
      SavedView state;
      state.fieldHeight = view->fieldHeight();
      state.fieldWidth = view->fieldWidth();
      state.perspective = view->isPerspective();
      state.position = view->position();
      state.target = view->target();
      state.upVector = view->upVector();
      state.lensLength = view->lensLength();
      if (IkvnViewSystem* views = getViewSystem())
        if (viewport->database())
          state.namedView = views->currentNamedView(viewport->database());
      states->insert(SceneStates::key(animationId, viewportId), state);
    }
  // Both renderers get the cut's size and iterations under the group for its kind, so a still
  // image of 1920 by 1080 sets ImageProduction/ImageWidth to 1920 and does not touch the values
  // for videos.
  const bool producing = kvnAnimator::isProducing();
  if (IkvnPhysicsRenderModule* physics = physicsRender())
  {
    if (QJsonObject* settings = cut.isImage ? physics->imageProductionSettings() : physics->animationProductionSettings())
    {
      settings->insert(QStringLiteral("ImageWidth"), cut.imageWidth);
      settings->insert(QStringLiteral("ImageHeight"), cut.imageHeight);
      settings->insert(QStringLiteral("MaxIterations"), cut.maxIterations);
    }
    physics->setProductionMode(producing, !cut.isImage, false);
  }
  if (IkvnEngineRender* engine = engineRender())
  {
    const QString group = cut.isImage ? QStringLiteral("ImageProduction/") : QStringLiteral("AnimationProduction/");
    engine->setSceneSettings(group + QStringLiteral("ImageWidth"), cut.imageWidth, false, false);
    engine->setSceneSettings(group + QStringLiteral("ImageHeight"), cut.imageHeight, false, false);
    engine->setSceneSettings(group + QStringLiteral("MaxIterations"), cut.maxIterations, false, false);
    engine->setSceneSettings(group + QStringLiteral("EnablePathTracing"), cut.enablePathTracing, false, false);
    engine->setProductionMode(producing, !cut.isImage, false, cut.enablePathTracing);
  }
}

// Looks without making a map entry, so asking about a drawing that has no saved views leaves no
// reactor behind.
bool kvnDbAnimation::sceneHasSavedState(OdDbObjectId animationId, OdDbObjectId viewportId)
{
  const SceneStates::Views* states = SceneStates::instance().views(animationId, false);
  return states && states->contains(SceneStates::key(animationId, viewportId));
}

void kvnDbAnimation::restoreSceneState(OdDbObjectId animationId, OdDbObjectId viewportId)
{
  OdDbObjectPtr viewport = viewportId.openObject(OdDb::kForRead);
  OdDbAbstractViewportDataPtr data = viewportData(viewport.get());
  SceneStates::Views* states = SceneStates::instance().views(animationId, false);
  const QPair<quint64, quint64> key = SceneStates::key(animationId, viewportId);
  if (!data.isNull())
  {
    const SavedView state = states ? states->value(key) : SavedView();
    viewport->upgradeOpen();
    // The named view has to come first, because it sets the viewport's view itself. The saved
    // camera then goes over it, so a user who had moved away from the named view gets that exact
    // position back.
    if (!state.namedView.isNull())
      setNamedView(state.namedView);
    data->setLensLength(viewport, state.lensLength);
    data->setView(viewport, state.target, state.position - state.target, state.upVector, state.fieldWidth,
                  state.fieldHeight, state.perspective, OdGeVector2d::kIdentity);
  }
  // With the key gone, the next saveSceneState can take a fresh view of this viewport.
  if (states)
    states->remove(key);
  OdDbDatabase* db = viewport.isNull() ? nullptr : viewport->database();
  // The renderers leave production mode even when the viewport could not be opened, so that a
  // failed restore does not leave them producing.
  if (IkvnPhysicsRenderModule* physics = physicsRender())
  {
    physics->setCurrentScene(db, physics->currentScene(db));
    physics->setProductionMode(false, false, true);
  }
  if (IkvnEngineRender* engine = engineRender())
  {
    engine->setCurrentScene(db, engine->currentScene(db));
    engine->setProductionMode(false, false, true, false);
  }
}

// Makes a named view current everywhere it counts: in the active viewport, in the drawing's
// dictionary and as the scene of both renderers. Nothing happens for an invalid id, without a view
// system or when that view is current already. Objects that cannot be opened, or an id of another
// kind of object, raise an OdError.
void kvnDbAnimation::setNamedView(const OdDbObjectId& namedViewId)
{
  IkvnViewSystem* views = getViewSystem();
  if (!namedViewId.isValid() || !views || views->currentNamedView(nullptr) == namedViewId)
    return;
  OdDbObjectPtr object = namedViewId.safeOpenObject(OdDb::kForRead);
  OdDbViewTableRecordPtr namedView = OdDbViewTableRecord::cast(object);
  if (namedView.isNull())
    throw OdError(eNotThatKindOfClass);
  OdDbDatabase* db = namedView->database();
  OdDbObjectPtr viewport = db->activeViewportId().safeOpenObject(OdDb::kForWrite);
  if (OdDbAbstractViewportDataPtr data = viewportData(viewport.get()))
    data->setView(viewport, namedView);
  views->updateViews(db);

  // The drawing remembers its current view as a field under the key NamedView that holds the
  // view's handle as a decimal number: handle 1A (hexadecimal) is stored as 26. An earlier entry
  // of that name is replaced.
  OdDbDictionaryPtr dictionary = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(OdString().format(L"%llu", (unsigned long long)namedView->objectId().getHandle()), 256);
  dictionary->setAt(OD_T("NamedView"), field);
  const OdUInt32 handle = OdUInt32(OdUInt64(namedView->objectId().getHandle()) & 0xffffffffu);
  if (IkvnPhysicsRenderModule* physics = physicsRender())
    physics->setCurrentScene(db, handle);
  if (IkvnEngineRender* engine = engineRender())
    engine->setCurrentScene(db, handle);
}

// Points the active view through the given camera track at the shown position. The track's
// transform gives eye, target and up direction, its items give the field of view and the depth of
// field, and the result goes to the graphics view, the viewport and the renderers.
void kvnDbAnimation::updateCurrentView(kvnAnimationTrackPtr track) const
{
  assertReadEnabled();
  if (!track)
    return;
  const int t = shownPositionMs();
  const OdGeMatrix3d& b = track->blockTransform();
  // Leaves the rotation and scale of the block transform in place but cancels its translation.
  // With a block translation of (10,0,0) and a track transform that moves by (2,3,4), the origin
  // goes to (10,0,0), then (12,3,4) and ends at (2,3,4), which is the eye.
  const OdGeMatrix3d m = OdGeMatrix3d::translation(-b.translation()) * track->computeTransformAtMillisecond(t) * b;

  OdDbDatabase* db = database();
  OdGsView* view = nullptr;
  OdDbObjectPtr viewport;
  OdDbAbstractViewportDataPtr data;
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* shown = views->viewOfDatabase(db))
      view = shown->graphicsView();
  if (db)
  {
    viewport = db->activeViewportId().openObject(OdDb::kForWrite);
    data = viewportData(viewport.get());
    if (!view && !data.isNull())
      view = data->gsView(viewport);
  }
  // The eye stands where the camera's own symbol is drawn, so the symbol is hidden. The reference
  // opened for read must be released first, since it could not be opened for write while a reader
  // holds it.
  OdDbBlockReferencePtr shown = track->getEntityForPaint(true, false);
  if (!shown.isNull() && shown->visibility() == OdDb::kVisible)
  {
    shown.release();
    if (OdDbEntityPtr reference = OdDbEntity::cast(track->blockReferenceId().openObject(OdDb::kForWrite)))
      reference->setVisibility(OdDb::kInvisible, true);
  }
  if (!view)
    return;
  // The camera looks along its local X axis: the eye is the image of the origin, the target the
  // image of (1,0,0), and the local Z axis is up.
  OdGePoint3d e = m * OdGePoint3d::kOrigin;
  OdGePoint3d x = m * OdGePoint3d(1, 0, 0);
  // A transform that shrinks everything to a point, such as a zero scale, leaves eye and target
  // together and so no direction to look in. The view then falls back to the origin, looking along
  // X.
  if (std::fabs(e.distanceTo(x)) <= 1e-10)
  {
    e = OdGePoint3d::kOrigin;
    x = OdGePoint3d(1, 0, 0);
  }
  // The present view supplies the default for a track without a Fov value. A field 20 wide seen
  // from a distance of 10 gives 2 * atan(1), which is 90 degrees.
  const double d = view->position().distanceTo(view->target());
  const double defaultFov = std::fabs(2 * std::atan(0.5 * view->fieldWidth() / d)) * 180.0 / kPi;
  const double fov = track->computeValueAtMillisecond(QObject::tr("Fov"), t, defaultFov);
  const double fovRadians = fov * kPi / 180.0;
  // The field of view is the width's; a view taller than wide keeps a square
  // field (its device shows more above and below), so that frames drawn at
  // a wider cut's proportions do not show the site far smaller than the field.
  const double aspect = std::max(1.0, view->fieldWidth() / view->fieldHeight());
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  m.getCoordSystem(origin, xAxis, yAxis, zAxis);
  // A transform that collapses everything has no up direction of its own.
  const OdGeVector3d up = zAxis.isZeroLength() ? OdGeVector3d::kZAxis : zAxis.normal();
  // The field is measured at the target. An unscaled camera has its target at distance 1, so 90
  // degrees give a width of 2 * tan(45) = 2, and an aspect of 16:9 a height of 1.125.
  const double distance = (x - e).length();
  const double width = std::fabs(2 * std::tan(fovRadians / 2) * distance);
  const double height = width / aspect;
  view->setView(e, x, up, width, height, OdGsView::kPerspective);
  view->setLensLength(36.0 / fovRadians);
  OdGePoint3d p = view->position();
  if (view->isPerspective())
  {
    const double h = view->fieldHeight();
    const double w = view->fieldWidth();
    p = view->target() + (view->position() - view->target()).normal() * (std::sqrt(h * h + w * w) * view->lensLength() / 42.0);
  }
  // The position found from the lens length lies on the line of sight. Eye and target are moved by
  // the same vector, so the direction of view and the distance between them do not change.
  const OdGeVector3d shift = p - e;
  view->setView(p, x + shift, up, width, height, OdGsView::kPerspective);
  // The viewport object takes the view only if it is in the drawing and really open for write;
  // otherwise just the graphics view has changed.
  if (!viewport.isNull() && !data.isNull() && !viewport->objectId().isNull() && viewport->isWriteEnabled())
    data->setView(viewport, view);

  if (IkvnPhysicsRenderModule* physics = physicsRender())
  {
    const double dof = track->computeValueAtMillisecond(QObject::tr("Depth Of Field"), t, -1);
    const double focus = track->computeValueAtMillisecond(QObject::tr("Focus Distance"), t, -1);
    // QJsonObject values come out as copies, so each changed object has to be inserted again into
    // the one that holds it, from the inside out. Without the two outer insertions the settings
    // would not change.
    if (QJsonObject* settings = physics->currentSceneSettings())
      if (settings->contains(QStringLiteral("CameraTitle")))
      {
        QJsonObject camera = settings->value(QStringLiteral("CameraTitle")).toObject();
        QJsonObject enabled = camera.value(QStringLiteral("DofEnabled")).toObject();
        // The -1 passed as default marks a track that gives no depth of field, and the scene's own
        // setting is left alone then.
        if (!enabled.isEmpty() && dof != -1)
        {
          enabled.insert(QStringLiteral("value"), dof > 0);
          enabled.insert(QStringLiteral("DofFocusDistance"), std::max(0.0, dof));
          enabled.insert(QStringLiteral("DofLensRadius"), focus);
          camera.insert(QStringLiteral("DofEnabled"), enabled);
          settings->insert(QStringLiteral("CameraTitle"), camera);
        }
      }
  }
  if (IkvnEngineRender* engine = engineRender())
  {
    const bool enabled = engine->getSceneSettings(QStringLiteral("Camera/DepthOfFieldEnaled"), false).toBool();
    const double distanceSetting =
      engine->getSceneSettings(QStringLiteral("Camera/DepthOfFieldFocalDistance"), 0.0).toDouble();
    const double region = engine->getSceneSettings(QStringLiteral("Camera/DepthOfFieldFocalRegion"), 1.0).toDouble();
    // Here the default is 0, so unlike in the part above a track without a depth value turns the
    // effect off.
    const double depth = track->computeValueAtMillisecond(QObject::tr("Depth Of Field"), t, 0);
    const double focus = track->computeValueAtMillisecond(QObject::tr("Focus Distance"), t, 1);
    const double x0 = std::max(0.0, depth);
    // The settings are written only when a value moved by more than 0.01 or the effect goes on or
    // off. A depth going from 5.0 to 5.005 writes nothing, which spares the renderer an update for
    // every frame of a still camera.
    if (std::fabs(distanceSetting - x0) > 0.01 || std::fabs(region - focus) > 0.01 || enabled != (depth > 0))
    {
      // The three writes belong together, so the reactors are held back until the last one is
      // done. Nothing between these calls may return early, or they would stay suspended.
      engine->suspendSessionDbReactors();
      engine->setSceneSettings(QStringLiteral("Camera/DepthOfFieldEnaled"), depth > 0, false, false);
      engine->setSceneSettings(QStringLiteral("Camera/DepthOfFieldFocalDistance"), x0, false, false);
      engine->setSceneSettings(QStringLiteral("Camera/DepthOfFieldFocalRegion"), focus, true, false);
      engine->resumeSessionDbReactors();
    }
  }
}

// ---- Module-wide objects

std::vector<OdDb3dSolidPtr> kvnDbAnimation::makeGizmoSolids()
{
  // Builds seven solids in a fixed order: shaft and tip for X, Y and Z, then the sphere at the
  // centre. The whole figure has arms of length 1 from the origin, so callers can scale it to the
  // size they need.
  std::vector<OdDb3dSolidPtr> solids;
  struct Axis
  {
    OdGeMatrix3d turn;
    OdGeVector3d direction;
    OdUInt16 color;
  };
  // Frustums are made along Z, so each turn brings Z onto the axis's direction; the signs matter
  // because a tip must point outwards. The colour indices are red for X, green for Y and blue for
  // Z.
  const Axis axes[] = {{OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kYAxis), OdGeVector3d::kXAxis, 1},
                       {OdGeMatrix3d::rotation(-kPi / 2, OdGeVector3d::kXAxis), OdGeVector3d::kYAxis, 3},
                       {OdGeMatrix3d::kIdentity, OdGeVector3d::kZAxis, 5}};
  for (const Axis& axis : axes)
  {
    OdDb3dSolidPtr shaft = OdDb3dSolid::createObject();
    // A frustum is centred on the origin. Moving it by half its length, 0.4625, makes the shaft
    // run from 0 to 0.925.
    shaft->createFrustum(0.925, 0.015, 0.015, 0.015);
    shaft->transformBy(axis.turn);
    shaft->transformBy(OdGeMatrix3d::translation(axis.direction * 0.4625));
    shaft->setColorIndex(axis.color);
    solids.push_back(shaft);
    OdDb3dSolidPtr tip = OdDb3dSolid::createObject();
    // The top radius of 0 makes a cone. Centred at 0.925 with a height of 0.15 it runs from 0.85
    // to 1.0, so it overlaps the end of the shaft and leaves no gap.
    tip->createFrustum(0.15, 0.04, 0.04, 0.0);
    tip->transformBy(axis.turn);
    tip->transformBy(OdGeMatrix3d::translation(axis.direction * 0.925));
    tip->setColorIndex(axis.color);
    solids.push_back(tip);
  }
  OdDb3dSolidPtr centre = OdDb3dSolid::createObject();
  centre->createSphere(0.02);
  centre->setColorIndex(2);
  solids.push_back(centre);
  return solids;
}

// Empty until initializeGlobalObjects has run and again after uninitializeGlobalObjects. The
// caller gets the shared list itself and not a copy.
std::vector<OdDb3dSolidPtr>& kvnDbAnimation::gizmoSolids() { return moduleObjects().gizmos; }
kvnAnimationImage& kvnDbAnimation::animationIconImage() { return moduleObjects().animationRecord; }
kvnAnimationImage& kvnDbAnimation::northArrowImage() { return moduleObjects().northRecord; }

// Prepares what all animations share. The solids and images are made only when missing, so a
// repeated call does not build them again, and an image that failed to load is tried once more.
void kvnDbAnimation::initializeGlobalObjects()
{
  registerAnimationPropertiesProvider();
  ModuleImages& objects = moduleObjects();
  if (objects.gizmos.empty())
    objects.gizmos = makeGizmoSolids();
  if (objects.animation.isNull())
    objects.animation =
      QImage(QStringLiteral(":/animation/icons/animations.png")).convertToFormat(QImage::Format_RGBA8888);
  if (objects.north.isNull())
    objects.north = QImage(QStringLiteral(":/animation/icons/North.png")).convertToFormat(QImage::Format_RGBA8888);
  // The records are taken on every call, because uninitializing empties them while the images stay
  // loaded. The conversion to RGBA8888 above means that readers of the pixels find four bytes
  // each, in the order red, green, blue, alpha.
  objects.animationRecord = recordOf(objects.animation);
  objects.northRecord = recordOf(objects.north);
}

void kvnDbAnimation::uninitializeGlobalObjects()
{
  unregisterAnimationPropertiesProvider();
  ModuleImages& objects = moduleObjects();
  // The solids are released here and not left to the end of the program, when the drawing library
  // they need may already be shut down.
  objects.gizmos.clear();
  objects.animationRecord = kvnAnimationImage();
  objects.northRecord = kvnAnimationImage();
}
