// The one-line text of the track tree's hovered keyframe, shown as the
// element row's tool tip over the timeline.
#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationModel.h"
#include "kvnAnimationTreeView.h"

namespace
{
// Six significant digits without trailing zeros: 2.50 shows as 2.5 and 1234567 as 1.23457e+06.
QString n(double x) { return QString::number(x, 'g', 6); }

// Entry i of a list value; every entry counts as 0 when the list is shorter than needed.
double entry(const QVariantList& list, int i, int needed)
{
  return list.size() >= needed && i < list.size() ? list.at(i).toDouble() : 0.0;
}

// The text starts with a space, so callers can append it straight after a label. `needed` gates
// all three coordinates together: a list of 3 entries asked for a tangent (first 3, needed 6)
// shows X:0 Y:0 Z:0.
QString xyz(const QVariantList& list, int first, int needed)
{
  return QStringLiteral(" X:") + n(entry(list, first, needed)) + QStringLiteral(" Y:") +
         n(entry(list, first + 1, needed)) + QStringLiteral(" Z:") + n(entry(list, first + 2, needed));
}

// mid(1) drops the leading space of xyz(), which gives " Pivot (X:1 Y:2 Z:3)".
QString pivot(const QVariantList& list)
{
  return QStringLiteral(" Pivot (") + xyz(list, 0, 3).mid(1) + QLatin1Char(')');
}
} // namespace

QString kvnAnimationEditorWidget::keyframeValueDescription() const
{
  const kvnAnimationTreeView* tree = m_trackTree;
  const AnimationTreeNode* node = tree->hoveredNode;
  if (!node || tree->hoverZone != kvnAnimationTreeView::ZoneKeyframe || tree->hoveredKeyframeIndex == -1)
    return QString();
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull())
    return QString();
  const std::vector<kvnAnimationTrackPtr>& tracks = constOf(animation)->constTracks();
  // The hovered node holds indices, not pointers, so both are checked against the animation as it
  // is now before they are used.
  if (node->trackIndex < 0 || size_t(node->trackIndex) >= tracks.size())
    return QString();
  const kvnAnimationTrack& track = *tracks[size_t(node->trackIndex)];
  if (node->elementIndex < 0 || node->elementIndex >= track.numElements())
    return QString();
  const kvnAnimationItem& item = track.elementAt(node->elementIndex);
  // The value is looked up by the keyframe's time; the index only tells where the key stands. A
  // time without a key gives an invalid value, which the cases below show as zeros or empty text.
  const QVariant value = item.values().value(tree->hoveredKeyframeTime);
  const QVariantList list = value.toList();
  const int index = tree->hoveredKeyframeIndex;
  // With four keyframes these are indices 0 and 3; a single keyframe is both ends at once. Only an
  // end key of a spline shows a tangent.
  const bool endKey = index == 0 || index == item.values().size() - 1;

  QString text;
  switch (item.animationType())
  {
  case kvnAnimationItem::CustomParameter:
    text = item.customParameterName() + QLatin1Char(':');
    switch (item.paramsType())
    {
    case kvnAnimationItem::Point: text += xyz(list, 0, 3); break;
    case kvnAnimationItem::Number: text += QStringLiteral(" Value:") + n(value.toDouble()); break;
    case kvnAnimationItem::OnOff: text += value.toBool() ? QStringLiteral(" True") : QStringLiteral(" False"); break;
    case kvnAnimationItem::Text: text += QLatin1Char(' ') + value.toString(); break;
    }
    break;
  case kvnAnimationItem::LocationByPoints: text = xyz(list, 0, 3); break;
  case kvnAnimationItem::LocationBySpline:
    text = xyz(list, 0, 3);
    if (endKey)
      text += QStringLiteral(" - Tangent:") + xyz(list, 3, 6);
    break;
  case kvnAnimationItem::Scale: text = QStringLiteral(" Scale:") + n(value.toDouble()); break;
  case kvnAnimationItem::RotationByAngles:
    // The list stores yaw, pitch and roll at 3, 4 and 5, while the text names pitch first, hence
    // the order 4, 3, 5.
    text = pivot(list) + QStringLiteral(" Pitch:") + n(entry(list, 4, 6)) + QStringLiteral(" Yaw:") +
           n(entry(list, 3, 6)) + QStringLiteral(" Roll:") + n(entry(list, 5, 6));
    break;
  case kvnAnimationItem::RotationToTarget:
    text = pivot(list) + QStringLiteral(" Target (") + xyz(list, 3, 6).mid(1) + QLatin1Char(')');
    break;
  case kvnAnimationItem::RotationToEntity:
    // Entry 3 is the entity's reference as text, so it can't go through entry(), which reads
    // numbers.
    text = pivot(list) + QStringLiteral(" Target Entity:") + (list.size() >= 4 ? list.at(3).toString() : QString());
    break;
  default: break;
  }
  return text;
}
