// The track tree's operations on its hovered row: tracks renamed and removed,
// sub-tracks added, copied and pasted, keyframes added, appended and removed,
// keyframe times from a speed, and the four kinds of new track.
#include "kvnAnimationTreeView.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationModel.h"
#include "kvnKeyframeValueDialog.h"
#include "kvnSubTrackDialog.h"

#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdGeExtents3d.h"

#include <QAction>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace
{
// Closing the box with Escape does not return Yes, so it counts as a refusal just like pressing
// No.
bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) ==
         QMessageBox::Yes;
}

// Does nothing without a console or for a null database, so callers can pass on whatever
// `database()` gave them.
void refreshSelectionOf(OdDbDatabase* db)
{
  IkvnConsole* console = getConsole();
  if (console && db)
    console->refreshSelection(db);
}

// The value a keyframe of the type takes without neighbours (no bound extents: the origin).
QVariant defaultValueOf(const kvnAnimationItem& item)
{
  // The shape of the value matters as much as its numbers: three numbers for a point, six for a
  // spline location or a rotation by angles or to a target, and three numbers with a string for a
  // rotation to an entity. A type outside the list gives an invalid `QVariant`.
  switch (item.animationType())
  {
  case kvnAnimationItem::CustomParameter:
    switch (item.paramsType())
    {
    case kvnAnimationItem::Point:
      return QVariantList{0.0, 0.0, 0.0};
    case kvnAnimationItem::Number:
      return 0.0;
    case kvnAnimationItem::OnOff:
      return false;
    case kvnAnimationItem::Text:
      return QString();
    default:
      return QVariant();
    }
  case kvnAnimationItem::LocationByPoints:
    return QVariantList{0.0, 0.0, 0.0};
  case kvnAnimationItem::LocationBySpline:
    return QVariantList{0.0, 0.0, 0.0, 1, 0, 0};
  case kvnAnimationItem::Scale:
    return 1.0;
  case kvnAnimationItem::RotationByAngles:
  case kvnAnimationItem::RotationToTarget:
    return QVariantList{0, 0, 0, 0, 0, 0};
  case kvnAnimationItem::RotationToEntity:
    return QVariantList{0, 0, 0, QString()};
  default:
    return QVariant();
  }
}

// Gives the same three-number list that `defaultValueOf` uses for points. Spline locations append
// three more numbers to it.
QVariantList pointValue(const OdGePoint3d& p) { return QVariantList{p.x, p.y, p.z}; }

// Midpoint of the box: corners (0,0,0) and (4,2,6) give (2,1,3). Invalid extents, which include a
// freshly constructed `OdGeExtents3d`, give the origin, so callers need no test of their own.
OdGePoint3d centreOf(const OdGeExtents3d& extents)
{
  if (!extents.isValidExtents())
    return OdGePoint3d();
  return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
}

// The result stays invalid when the track yields no entity or its extents cannot be computed.
// Passed on to `centreOf`, that becomes the origin.
OdGeExtents3d extentsOf(kvnAnimationTrack& track)
{
  OdGeExtents3d extents;
  OdSmartPtr<OdDbBlockReference> entity = track.getEntityForPaint(true, true);
  if (!entity.isNull())
    entity->getGeomExtents(extents);
  return extents;
}
} // namespace

// Gives the track that holds the hovered sub-track, or null if the hover is not on a sub-track or
// no longer fits the tracks. The cast to `size_t` turns a negative track index into a huge number,
// so the one comparison rejects it too. After a non-null result, callers use
// `hoveredNode->elementIndex` without checking its upper bound again. The pointer is not owning.
kvnAnimationTrack* kvnAnimationTreeView::hoveredSubTrackOwner(const std::vector<kvnAnimationTrackPtr>& tracks) const
{
  if (!hoveredNode || !hoveredNode->isElement() || size_t(hoveredNode->trackIndex) >= tracks.size())
    return nullptr;
  kvnAnimationTrack* track = tracks[size_t(hoveredNode->trackIndex)].get();
  return hoveredNode->elementIndex < track->numElements() ? track : nullptr;
}

// Keeps the hovered time and the hovered index in step. The index is the keyframe's place in time
// order: with keyframes at 0, 500 and 2000, time 500 gives 1, and time 700, which has no keyframe,
// gives -1.
void kvnAnimationTreeView::hoverKeyframeAt(const kvnAnimationItem& element, int t)
{
  hoveredKeyframeTime = t;
  const auto at = element.values().constFind(t);
  hoveredKeyframeIndex = at == element.values().constEnd() ? -1 : int(std::distance(element.values().constBegin(), at));
}

// Works in two phases: the names are read with the animation open for reading, and written after
// the dialog with it open for writing. Cancelling the dialog therefore leaves without an edit
// having been started.
void kvnAnimationTreeView::renameTrack()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  const AnimationTreeNode* node = hoveredNode;
  if (animation.isNull() || !node || !node->isTrack() ||
      size_t(node->trackIndex) >= constOf(animation)->constTracks().size())
    return;
  // A copy of the smart pointer, not a reference into the animation's list, because it is used
  // again after the animation has been closed and reopened.
  const kvnAnimationTrackPtr track = constOf(animation)->constTracks()[size_t(node->trackIndex)];
  QString name = track->trackName();
  QString description = track->trackDescription();
  // Closed before the dialog so that the animation is not held open while the user types, and so
  // that the later open for writing does not meet this reader.
  animation.release();
  if (!editNameAndDescription(name, description))
    return;
  startAnimationEdit();
  animation = openEditedAnimation(OdDb::kForWrite);
  if (animation.isNull())
    return;
  track->setName(name);
  track->setDescription(description);
  // Closed before the signal, since directly connected slots run at once and may want to open the
  // animation themselves.
  animation.release();
  if (model())
    emit model()->dataChanged(hoveredIndex, hoveredIndex, {Qt::DisplayRole});
}

// The flag chooses just the wording of the question; tracks and sub-tracks are removed by the same
// model call, which tells them apart by the parent index. The edit starts after the user agrees,
// so a refusal changes nothing.
void kvnAnimationTreeView::removeRow(bool trackQuestion)
{
  if (!hoveredNode || !hoveredIndex.isValid() || !model())
    return;
  const bool asked = trackQuestion
                       ? askYesNo(this, tr("Confirm Remove Track"), tr("Do you really want to remove this animation track?"))
                       : askYesNo(this, tr("Confirm Remove SubTrack"),
                                  tr("Do you really want to remove this animation sub-track?"));
  // The index is tested a second time because the question box runs its own event loop, during
  // which the model or the hover can change.
  if (!asked || !hoveredIndex.isValid())
    return;
  const QModelIndex row = hoveredIndex.sibling(hoveredIndex.row(), 0);
  startAnimationEdit();
  model()->removeRow(row.row(), row.parent());
  // The hover still refers to the row that has just gone, so it must be dropped before anything
  // else uses it.
  clearHover();
}

// Stores the keyframes together with both type fields, because `pasteSubTrackValues` compares
// these to decide whether the values fit the target row.
void kvnAnimationTreeView::copySubTrackValues()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  const kvnAnimationTrack* track = animation.isNull() ? nullptr : hoveredSubTrackOwner(constOf(animation)->constTracks());
  if (!track)
    return;
  const kvnAnimationItem& element = track->elementAt(hoveredNode->elementIndex);
  subTrackClipboard().keyframes = element.values();
  subTrackClipboard().animationType = element.animationType();
  subTrackClipboard().paramsType = element.paramsType();
}

void kvnAnimationTreeView::pasteSubTrackValues()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  kvnAnimationTrack* track = animation.isNull() ? nullptr : hoveredSubTrackOwner(constOf(animation)->constTracks());
  if (!track)
    return;
  kvnAnimationItem& element = track->elementAt(hoveredNode->elementIndex);
  const kvnSubTrackClipboard& clipboard = subTrackClipboard();
  // The animation types must agree, and for custom parameters the value types as well: Number
  // keyframes are refused on a Text parameter. The parameter's name is not compared, so values can
  // go from one Number parameter to another.
  if (clipboard.animationType != element.animationType() ||
      (element.animationType() == kvnAnimationItem::CustomParameter && clipboard.paramsType != element.paramsType()))
  {
    // The animation is closed before the modal warning so that it does not stay open until the
    // user answers.
    animation.release();
    QMessageBox::warning(this, tr("Invalid Operation"),
                         tr("Sub-Track Animation Type not matching the values in clipboard.") + QLatin1Char(' ') +
                           kvnAnimationItem::animationType2String(clipboard.animationType),
                         QMessageBox::Ok);
    return;
  }
  startAnimationEdit(animation->objectId());
  // Raises the handle already held from reading to writing, so `element`, found through that
  // handle, is still the one being changed. `setValues` then replaces the row's keyframes as a
  // whole; it does not merge them.
  animation->upgradeOpen();
  element.setValues(clipboard.keyframes);
  emit element.valueChanged(&element);
  animation.release();
  if (model())
    emit model()->dataChanged(hoveredIndex, hoveredIndex);
}

void kvnAnimationTreeView::recomputeKeyframeTimes()
{
  if (!hoveredNode || !hoveredNode->isElement())
    return;
  bool accepted = false;
  const double speed = QInputDialog::getDouble(this, tr("Insert a Speed Value"), tr("Speed Value (units per sec)"), 2.0,
                                               0.1, 100.0, 2, &accepted);
  if (!accepted || speed <= 0)
    return;
  startAnimationEdit();
  kvnDbAnimationPtr animation = openEditedAnimation(OdDb::kForWrite);
  // The hover is resolved again here, after the dialog, because the test at the top was made
  // before the user could change anything. The lookup returns null if the row no longer fits.
  kvnAnimationTrack* track = animation.isNull() ? nullptr : hoveredSubTrackOwner(animation->editTracks());
  if (!track)
    return;
  track->elementAt(hoveredNode->elementIndex).recalcKFTimesByDistance(animation.get(), track, speed);
  animation.release();
  if (model())
    emit model()->layoutChanged();
}

// Shared start of the two ways to add a keyframe. The returned struct keeps the animation open for
// writing, while its track and element are plain pointers into it. Callers must test `element`: it
// is set last, so if it is non-null the animation and the track are valid as well.
kvnAnimationTreeView::HoveredElement kvnAnimationTreeView::hoveredElementForWrite() const
{
  HoveredElement hovered;
  kvnAnimationModel* tracks = m_editor ? m_editor->trackModel() : nullptr;
  if (!tracks || !hoveredNode || !hoveredNode->isElement())
    return hovered;
  // The edit is started before the animation is opened for writing, the same order as in the other
  // operations here.
  startAnimationEdit(tracks->animationId());
  hovered.animation = openAnimation(tracks->animationId(), OdDb::kForWrite);
  hovered.track = hovered.animation.isNull() ? nullptr : hoveredSubTrackOwner(hovered.animation->editTracks());
  if (hovered.track)
    hovered.element = &hovered.track->elementAt(hoveredNode->elementIndex);
  return hovered;
}

// Last step after a keyframe has been added. The handle comes by reference so that the caller's
// own animation is closed here, before the selection is refreshed and the layout signal goes out.
// `element` must not be used after that release.
void kvnAnimationTreeView::showNewKeyframe(const kvnAnimationItem& element, int t, kvnDbAnimationPtr& animation)
{
  hoverKeyframeAt(element, t);
  // Fetched first, because the smart pointer is null once released.
  OdDbDatabase* db = animation->database();
  animation.release();
  refreshSelectionOf(db);
  emit m_editor->trackModel()->layoutChanged();
}

void kvnAnimationTreeView::addKeyframeUnderPointer()
{
  if (!m_editor || !hoveredNode || !hoveredNode->isElement())
    return;
  // Turns the pointer's x into a time: the distance from the left edge of column 1, divided by the
  // zoom, plus the first visible millisecond. With x 500, the column at 200, zoom 2 and 1000 as
  // the first visible time, this gives 300 / 2 + 1000 = 1150. `addKeyframeAtPosition` then reads
  // the time back from the editor.
  m_editor->setCurrentMillisecond(int((m_mousePosition.x() - header()->sectionPosition(1)) / m_zoom) +
                                  m_firstVisibleMs);
  addKeyframeAtPosition();
}

void kvnAnimationTreeView::addKeyframeAtPosition()
{
  HoveredElement hovered = hoveredElementForWrite();
  if (!hovered.element)
    return;
  kvnAnimationTrack& track = *hovered.track;
  kvnAnimationItem& element = *hovered.element;
  // Keyframe times count from the start of the track, not of the animation: at editor time 5000 in
  // a track that starts at 2000, the keyframe goes to 3000.
  const int t = m_editor->currentMillisecond() - track.startMillisecond();
  // An existing keyframe at this time keeps its value; the call then merely moves the hover to it
  // and refreshes the views.
  if (!element.values().contains(t))
  {
    QVariant value;
    switch (element.animationType())
    {
    case kvnAnimationItem::LocationByPoints:
    case kvnAnimationItem::LocationBySpline:
    {
      const OdGeVector3d origin = track.computeTranslationAtMillisecond(t).translation();
      value = QVariantList{origin.x, origin.y, origin.z};
      if (element.animationType() == kvnAnimationItem::LocationBySpline)
        value = value.toList() + QVariantList{0, 0, 0};
      break;
    }
    case kvnAnimationItem::Scale:
      value = 1;
      break;
    default:
      if (element.animationType() == kvnAnimationItem::CustomParameter &&
          element.paramsType() == kvnAnimationItem::Number)
        value = track.computeValueAtMillisecond(element.customParameterName(), t, 0);
      else
      {
        // The form of the neighbour before (else after), else the type's default.
        const kvnAnimationItem::Keyframes& keys = element.values();
        // `t` is not a key here, so `lowerBound` finds the next later keyframe and the one before
        // it is the earlier neighbour. With keys 0 and 1000 and `t` 500, it finds 1000 and the
        // value comes from 0. If `t` lies before the first key, the later neighbour is used.
        auto after = keys.lowerBound(t);
        if (after != keys.begin())
          value = std::prev(after).value();
        else if (after != keys.end())
          value = after.value();
        else
          value = defaultValueOf(element);
      }
    }
    element.setValue(t, value);
  }
  showNewKeyframe(element, t, hovered.animation);
}

// Adds a keyframe after the last one and continues the existing values: locations move on past the
// end, Number parameters are computed by the track, scale gets 1, and other types repeat the last
// value or take their default when there is none.
void kvnAnimationTreeView::appendKeyframe()
{
  HoveredElement hovered = hoveredElementForWrite();
  if (!hovered.element)
    return;
  kvnAnimationTrack& track = *hovered.track;
  kvnAnimationItem& element = *hovered.element;
  const kvnAnimationItem::Keyframes& keys = element.values();
  // With two or more keyframes the new time lies a quarter of the span past the last: keys from
  // 1000 to 5000 give 5000 + 4000 * 0.25 = 6000. Without keyframes both ends are 0, so the first
  // one lands at time 0.
  const int first = keys.isEmpty() ? 0 : keys.firstKey();
  const int last = keys.isEmpty() ? 0 : keys.lastKey();
  // One keyframe has no span to extend: the new one comes a second later.
  const int t = keys.size() == 1 ? last + 1000 : last + int((last - first) * 0.25);
  const kvnAnimationItem::AnimationType type = element.animationType();
  const bool location = type == kvnAnimationItem::LocationByPoints || type == kvnAnimationItem::LocationBySpline;
  // A path of more than two keyframes that ends where it began is closed, and is not extended.
  if (location && keys.size() > 2 &&
      element.valueAsPoint(first, OdGePoint3d()).isEqualTo(element.valueAsPoint(last, OdGePoint3d())))
    return;
  QVariant value;
  if (type == kvnAnimationItem::LocationBySpline && keys.size() >= 2)
  {
    // The point is taken from the end of the fitted curve and moved along its end derivative,
    // scaled by a quarter of the curve's length. If the spline is missing or one of the queries
    // fails, the last keyframe's point moved by one unit along X is used instead.
    OdDbSplinePtr spline = element.getValuesAsSpline();
    double e = 0, length = 0;
    OdGePoint3d p;
    OdGeVector3d d;
    if (!spline.isNull() && spline->getEndParam(e) == eOk && spline->getDistAtParam(e, length) == eOk &&
        spline->getPointAtParam(e, p) == eOk && spline->getFirstDeriv(e, d) == eOk)
      value = pointValue(p + d * (length * 0.25)) + QVariantList{0, 0, 0};
    else
      value = pointValue(element.valueAsPoint(last, OdGePoint3d()) + OdGeVector3d(1, 0, 0)) + QVariantList{0, 0, 0};
  }
  else if (location)
  {
    OdGePoint3d p;
    OdGeVector3d d(1, 0, 0);
    // Repeats the last step: points (0,0,0) and (3,0,0) lead to (6,0,0). A single keyframe is
    // continued by one unit along X, and with none the result is (1,0,0). A spline location
    // reaches this branch with fewer than two keyframes, too few for the curve above.
    if (keys.size() >= 2)
    {
      p = element.valueAsPoint(last, OdGePoint3d());
      d = p - element.valueAsPoint(std::prev(keys.end(), 2).key(), OdGePoint3d());
    }
    else if (keys.size() == 1)
      p = element.valueAsPoint(last, OdGePoint3d());
    value = pointValue(p + d);
    if (type == kvnAnimationItem::LocationBySpline)
      value = value.toList() + QVariantList{0, 0, 0};
  }
  else if (type == kvnAnimationItem::Scale)
    value = 1;
  else if (type == kvnAnimationItem::CustomParameter && element.paramsType() == kvnAnimationItem::Number &&
           !keys.isEmpty())
    value = track.computeValueAtMillisecond(element.customParameterName(), track.startMillisecond() + t, 0);
  else if (!keys.isEmpty())
    value = keys.last();
  else
    value = defaultValueOf(element);
  // With a span under 4 ms the quarter is cut to 0, so `t` equals the last key. Leaving here keeps
  // that keyframe from being overwritten.
  if (keys.contains(t))
    return;
  element.setValue(t, value);
  showNewKeyframe(element, t, hovered.animation);
  m_editor->setCurrentMillisecond(m_lastVisibleMs);
}

// The hover is examined after the question, not before it, because the modal box lets events
// through that can change it.
void kvnAnimationTreeView::removeKeyframe()
{
  if (!askYesNo(this, tr("Confirm Remove Keyframe"), tr("Do you really want to remove this animation Keyframe?")))
    return;
  if (hoverZone != ZoneKeyframe || !hoveredNode || !hoveredNode->isElement())
    return;
  startAnimationEdit();
  kvnDbAnimationPtr animation = openEditedAnimation(OdDb::kForWrite);
  if (animation.isNull() || size_t(hoveredNode->trackIndex) >= animation->editTracks().size())
    return;
  kvnAnimationTrack& track = *animation->editTracks()[size_t(hoveredNode->trackIndex)];
  if (hoveredNode->elementIndex < track.numElements())
    track.elementAt(hoveredNode->elementIndex).removeValue(hoveredKeyframeTime);
  animation.release();
  if (model())
    emit model()->layoutChanged();
}

// Applies to the row itself, not to a keyframe: it returns if the pointer is over a keyframe or
// another hover zone.
void kvnAnimationTreeView::editSubTrack()
{
  if (!hoveredNode || !hoveredNode->isElement() || hoverZone != ZoneNone || hoveredKeyframeIndex >= 0)
    return;
  startAnimationEdit();
  kvnDbAnimationPtr animation = openEditedAnimation(OdDb::kForWrite);
  kvnAnimationTrack* track = animation.isNull() ? nullptr : hoveredSubTrackOwner(animation->editTracks());
  if (!track)
    return;
  // The dialog works on a copy, so cancelling leaves the track's own element as it was. The index
  // and element number are saved as well, since the hover may have moved on by the time the dialog
  // closes.
  kvnAnimationItem copy(track->elementAt(hoveredNode->elementIndex));
  const QModelIndex index = hoveredIndex;
  const int element = hoveredNode->elementIndex;
  // The leading `::` is needed: without it the name would resolve to this member function instead
  // of the free function that shows the dialog.
  if (!::editSubTrack(m_editor, animation, *track, copy))
    return;
  track->elementAt(element) = copy;
  // Must follow the assignment, because it recalculates the element stored in the track and not
  // the copy.
  track->elementAt(element).recalcConstrainedValues(animation.get(), track);
  OdDbDatabase* db = animation->database();
  animation.release();
  if (IkvnViewSystem* views = getViewSystem())
    if (db)
      views->updateViews(db);
  if (model())
    emit model()->dataChanged(index, index);
  viewport()->update();
  refreshSelectionOf(db);
}

// Reads the keyframe, closes the animation for the dialog, then reopens it for writing. Index,
// element number and old time are kept in locals so that a hover change during the dialog cannot
// redirect the result to another keyframe.
void kvnAnimationTreeView::editKeyframe()
{
  if (!hoveredNode || !hoveredNode->isElement() || hoverZone != ZoneKeyframe || hoveredKeyframeIndex < 0)
    return;
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull() || !hoveredSubTrackOwner(constOf(animation)->constTracks()))
    return;
  const kvnAnimationTrackPtr track = constOf(animation)->constTracks()[size_t(hoveredNode->trackIndex)];
  const int element = hoveredNode->elementIndex;
  const QModelIndex index = hoveredIndex;
  const int oldTime = hoveredKeyframeTime;
  int time = oldTime;
  QVariant value = track->elementAt(element).values().value(oldTime);
  animation.release();
  if (!editKeyframeValue(m_editor, track->elementAt(element), time, value))
    return;
  startAnimationEdit();
  animation = openEditedAnimation(OdDb::kForWrite);
  // The number of sub-tracks is checked again because it may have changed while the dialog was
  // open.
  if (animation.isNull() || element >= track->numElements())
    return;
  kvnAnimationItem& item = track->elementAt(element);
  // A time that another keyframe holds keeps this one where it was.
  if (time != oldTime && item.values().contains(time))
    time = oldTime;
  // Moving a keyframe means writing it at the new time and deleting the old one. From 1000 to a
  // free 2000, the value is stored at 2000 and 1000 is removed. If 2000 is taken, `time` is back
  // at 1000 and just the value changes; the test on the removal then keeps it from deleting what
  // was just written.
  item.setValue(time, value);
  if (time != oldTime)
    item.removeValue(oldTime);
  animation->recordGraphicsModified();
  OdDbDatabase* db = animation->database();
  // The animation is closed before the camera, views, palette and selection are refreshed, as
  // these may read it again.
  animation.release();
  if (m_editor)
    m_editor->applyAnimationCamera();
  if (db)
  {
    if (IkvnViewSystem* views = getViewSystem())
      views->updateViews(db);
    if (IkvnPropSystem* palette = getPropSystem())
      palette->refreshPalette(db);
  }
  refreshSelectionOf(db);
  if (model())
    emit model()->dataChanged(index, index);
}

// Serves the entries of the menu that adds sub-tracks: `sender()` gives the chosen action, and its
// text alone decides the new type. It must therefore be called through an action's signal; called
// directly, it finds no action and returns.
void kvnAnimationTreeView::onAddElementMenu()
{
  kvnAnimationModel* tracks = m_editor ? m_editor->trackModel() : nullptr;
  QAction* entry = qobject_cast<QAction*>(sender());
  if (!tracks || !entry || !hoveredNode || !hoveredNode->isTrack() || tracks->animationId().isNull())
    return;
  const QString text = entry->text();
  const QModelIndex trackRow = tracks->index(hoveredNode->trackIndex, 0);
  if (!trackRow.isValid())
    return;
  startAnimationEdit(tracks->animationId());
  // The model inserts the row at the end of the track, and the animation is opened here after
  // that. This is why the last element is later taken as the new one.
  tracks->insertRow(tracks->rowCount(trackRow), trackRow);
  kvnDbAnimationPtr animation = openAnimation(tracks->animationId(), OdDb::kForWrite);
  if (animation.isNull() || size_t(trackRow.row()) >= animation->editTracks().size())
    return;
  kvnAnimationTrack& track = *animation->editTracks()[size_t(trackRow.row())];
  if (track.numElements() == 0)
    return;
  const kvnAnimationItem::AnimationType type = kvnAnimationItem::string2AnimationType(text);
  OdGeExtents3d extents;
  // The extents are needed just for a spline location, which starts at the entity's centre. For
  // other types they stay invalid, and `centreOf` passes the origin.
  if (type == kvnAnimationItem::LocationBySpline)
    extents = extentsOf(track);
  kvnAnimationItem& added = track.elementAt(track.numElements() - 1);
  // The special parameters offered for this kind of track are looked up by name first; any other
  // text is taken as an animation type.
  if (kvnAnimationItem::listSpecialParameters(track.trackTypeIdentifier()).contains(text))
    kvnAnimationItem::setSpecialCustomParamType(added, text);
  else
    added.setAnimationType(type, centreOf(extents));
  animation.release();
  connectTracks(tracks, true);
  emit tracks->layoutChanged();
}

namespace
{
// Appends a track with elements default sub-tracks through the model; the new track, or null.
kvnAnimationTrackPtr appendTrack(kvnAnimationModel* tracks, int elements)
{
  // Rows are inserted with the animation closed on this side, first the track at the end of the
  // top level, then its sub-tracks beneath it. Callers open the animation for writing after this
  // returns. The returned smart pointer stays usable when the local read handle goes.
  tracks->insertRow(tracks->rowCount());
  const QModelIndex row = tracks->index(tracks->rowCount() - 1, 0);
  if (!row.isValid())
    return kvnAnimationTrackPtr();
  tracks->insertRows(0, elements, row);
  kvnDbAnimationPtr animation = openAnimation(tracks->animationId());
  if (animation.isNull() || size_t(row.row()) >= constOf(animation)->constTracks().size())
    return kvnAnimationTrackPtr();
  return constOf(animation)->constTracks()[size_t(row.row())];
}

kvnAnimationModel* modelWithAnimation(kvnAnimationEditorWidget* editor)
{
  kvnAnimationModel* tracks = editor ? editor->trackModel() : nullptr;
  // The animation is opened just to see that it exists; the temporary handle is gone at the end of
  // the statement, so nothing is left open for the caller.
  return tracks && !openAnimation(tracks->animationId()).isNull() ? tracks : nullptr;
}

OdDbDatabase* editedDatabase()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  return animation.isNull() ? nullptr : animation->database();
}
} // namespace

// Common frame for tracks bound to a fixed entity name. `fill` runs with the animation open for
// writing and the track already bound and named, for example "Camera Track", and it is up to
// `fill` to make that name unique. It can index elements from 0 to `elements` - 1, as the count is
// checked first.
void kvnAnimationTreeView::addNamedTrack(
  int elements, const QString& entity, const std::function<void(const kvnAnimationTrackPtr&, kvnDbAnimation*)>& fill)
{
  kvnAnimationModel* tracks = modelWithAnimation(m_editor);
  if (!tracks)
    return;
  startAnimationEdit(tracks->animationId());
  const kvnAnimationTrackPtr track = appendTrack(tracks, elements);
  kvnDbAnimationPtr animation = openAnimation(tracks->animationId(), OdDb::kForWrite);
  if (track && !animation.isNull() && track->numElements() >= elements)
  {
    track->setEntityUniqueName(editedDatabase(), entity);
    track->setName(entity + QStringLiteral(" Track"));
    fill(track, animation.get());
  }
  animation.release();
  // Runs even when the track was not filled, because rows may already have been inserted and the
  // views must follow the model.
  connectTracks(tracks, true);
  emit tracks->layoutChanged();
}

void kvnAnimationTreeView::addCameraTrack()
{
  addNamedTrack(2, QStringLiteral("Camera"), [](const kvnAnimationTrackPtr& track, kvnDbAnimation* animation) {
    // The entity name is set before this runs, so the extents can be those of the named entity. If
    // it yields none, the location starts from the origin.
    track->elementAt(0).setAnimationType(kvnAnimationItem::LocationBySpline, centreOf(extentsOf(*track)));
    track->elementAt(1).setAnimationType(kvnAnimationItem::RotationToTarget, OdGePoint3d());
    track->elementAt(1).setValue(0, QVariant::fromValue(QList<double>{0.0, 0.0, 0.0}));
    animation->makeTrackNameUnique(track);
  });
}

void kvnAnimationTreeView::addEnvironmentTrack()
{
  addNamedTrack(4, QStringLiteral("Environment"), [](const kvnAnimationTrackPtr& track, kvnDbAnimation* animation) {
    animation->makeTrackNameUnique(track);
    // One name for each of the four sub-tracks requested above, in row order. They are translated
    // in the context of `kvnAnimationTrackHeaderWidget`, so the text passed on is the translated
    // one.
    const char* const names[] = {"Time", "North", "Longitude", "Latitude"};
    for (int i = 0; i < 4; ++i)
      kvnAnimationItem::setSpecialCustomParamType(track->elementAt(i), kvnAnimationTrackHeaderWidget::tr(names[i]));
  });
}

// Adds one track with a location and a rotation for each selected object that can be opened.
// Animation objects are skipped, so an animation does not get a track for itself or another
// animation.
void kvnAnimationTreeView::addDbObjectTracks()
{
  kvnAnimationModel* tracks = modelWithAnimation(m_editor);
  IkvnConsole* console = getConsole();
  if (!tracks || !console)
    return;
  OdDbSelectionSetPtr selection = console->workingSelectionSet(nullptr);
  const OdDbObjectIdArray ids = selection.isNull() ? OdDbObjectIdArray() : selection->objectIdArray();
  if (ids.isEmpty())
  {
    console->printMessage(tr("No Entity selected"), 0);
    return;
  }
  startAnimationEdit(tracks->animationId());
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull() || object->isKindOf(kvnDbAnimation::desc()))
      continue;
    // Closed before the model inserts rows; the object is opened again by id further down.
    object.release();
    const kvnAnimationTrackPtr track = appendTrack(tracks, 2);
    kvnDbAnimationPtr animation = openAnimation(tracks->animationId(), OdDb::kForWrite);
    if (!track || animation.isNull() || track->numElements() < 2)
      continue;
    track->setEntityId(id);
    OdGeExtents3d extents;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
    if (!entity.isNull())
      entity->getGeomExtents(extents);
    else
      extents = extentsOf(*track);
    QString unique;
    // Finds the xBlock's name step by step: from the block reference to its block table record,
    // from the record's name to an xBlock id, and from there to the name. This must follow
    // `setEntityId`, since the track's type is asked for after the entity is bound.
    if (track->trackTypeIdentifier() == QLatin1String("Object"))
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity);
      OdDbBlockTableRecordPtr record =
        reference.isNull() ? OdDbBlockTableRecordPtr()
                           : OdDbBlockTableRecordPtr(reference->blockTableRecord().openObject(OdDb::kForRead));
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      if (!record.isNull() && app)
      {
        const OdDbObjectId xblockId = app->objectIdFromReference(kvnToQString(record->getName()), record->database());
        if (!xblockId.isNull())
          unique = kvnDbXBlockPtr(xblockId.safeOpenObject())->getName().toQString();
      }
    }
    entity.release();
    track->setEntityUniqueName(editedDatabase(), unique);
    track->setName(QStringLiteral("Entity Track"));
    animation->makeTrackNameUnique(track);
    OdGePoint3d bottom;
    if (extents.isValidExtents())
    {
      const OdGePoint3d centre = centreOf(extents);
      // Uses the middle of the box in plan but its lowest height: corners (0,0,0) and (4,2,6) give
      // (2,1,0), where `centreOf` gives (2,1,3). Without valid extents it stays at the origin.
      bottom = OdGePoint3d(centre.x, centre.y, extents.minPoint().z);
    }
    track->elementAt(0).setAnimationType(kvnAnimationItem::LocationBySpline, bottom);
    track->elementAt(1).setAnimationType(kvnAnimationItem::RotationByAngles, OdGePoint3d());
  }
  connectTracks(tracks, true);
  emit tracks->layoutChanged();
}

void kvnAnimationTreeView::addSpawnedObjectTrack()
{
  kvnAnimationModel* tracks = modelWithAnimation(m_editor);
  if (!tracks)
    return;
  // Without a project there is no library to list.
  QStringList names;
  try
  {
    // A thrown `OdError` leaves the list empty, so a failed lookup ends in the same message as a
    // project without xBlocks.
    names = kvnOdDbXBlocksManager::getXBlocksInProject(' ');
  }
  catch (const OdError&)
  {
  }
  if (names.isEmpty())
  {
    if (IkvnConsole* console = getConsole())
      console->printMessage(tr("No xBlocks in project"), 0);
    return;
  }
  QMenu* menu = new QMenu;
  // The menu has no parent to delete it, so it deletes itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("spawnedObjects"));
  for (const QString& name : names)
    connect(menu->addAction(name), &QAction::triggered, this, [this, name]() {
      // `popup` returns at once and this runs later, when an entry is chosen. The model is
      // therefore looked up afresh instead of being captured, and the name is captured by value
      // because the list is gone by then.
      kvnAnimationModel* model = modelWithAnimation(m_editor);
      if (!model)
        return;
      startAnimationEdit(model->animationId());
      const kvnAnimationTrackPtr track = appendTrack(model, 2);
      kvnDbAnimationPtr animation = openAnimation(model->animationId(), OdDb::kForWrite);
      if (track && !animation.isNull() && track->numElements() >= 2)
      {
        track->setEntityUniqueName(editedDatabase(), name);
        track->setName(QStringLiteral("Spawned Object Track"));
        animation->makeTrackNameUnique(track);
        track->elementAt(0).setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
        track->elementAt(1).setAnimationType(kvnAnimationItem::RotationByAngles, OdGePoint3d());
      }
      animation.release();
      connectTracks(model, true);
      emit model->layoutChanged();
    });
  menu->popup(QCursor::pos() + QPoint(5, -10));
}
