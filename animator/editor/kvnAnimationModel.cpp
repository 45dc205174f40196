/*
 * Presents one animation to Qt views as a two-level tree, tracks at the top and their elements
 * below. The nodes hold positions and an object id, no names or colours: data() opens the
 * animation on each request and looks the track or element up by those positions. Structural edits
 * therefore change the database object and the node tree together, between Qt's begin and end
 * calls, and renumber the nodes that moved. Model indexes carry raw node pointers, so nodes may be
 * deleted only inside a reset or an announced removal. Changes made to the animation elsewhere
 * show up as rows after rebuildTree().
 */
#include "kvnAnimationModel.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"

#include "OdCmEntityColor.h"
#include "OdRxClass.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSize>

// The two positions tell the levels apart: -1, -1 is the root, 2, -1 the third track, 2, 0 that
// track's first element. Constructing a node also builds everything below it.
AnimationTreeNode::AnimationTreeNode(AnimationTreeNode* parentNode, OdDbObjectId animation, int track, int element)
  : parent(parentNode), animationId(animation), elementIndex(element), trackIndex(track)
{
  populate();
}

AnimationTreeNode::~AnimationTreeNode() { deleteChildren(); }

// A node owns its children, so deleting one takes its whole subtree along.
void AnimationTreeNode::deleteChildren()
{
  for (AnimationTreeNode* child : children)
    delete child;
  children.clear();
}

// The old children go before the early returns, so a null id or an animation that does not open
// leaves an empty node. Recursion runs through the constructor and ends at elements, which return
// before opening anything.
void AnimationTreeNode::populate()
{
  deleteChildren();
  if (animationId.isNull() || isElement())
    return;
  kvnDbAnimationPtr animation = openAnimation(animationId);
  if (animation.isNull())
    return;
  const std::vector<kvnAnimationTrackPtr>& tracks = constOf(animation)->constTracks();
  if (isRoot())
  {
    for (int i = 0; i < int(tracks.size()); ++i)
      children.push_back(new AnimationTreeNode(this, animationId, i, -1));
  }
  else if (size_t(trackIndex) < tracks.size())
  {
    for (int j = 0; j < tracks[size_t(trackIndex)]->numElements(); ++j)
      children.push_back(new AnimationTreeNode(this, animationId, trackIndex, j));
  }
}

// ---------------------------------------------------------------------------

namespace
{
// The type's colour, paler: half the saturation, 1.5 times the lightness
// (kept as looked up when that leaves the range).
QColor typeColour(kvnAnimationItem::AnimationType type)
{
  // Worked numbers: lightness 0.6 and saturation 1.0 become 0.9 and 0.5, while lightness 0.7 would
  // become 1.05 and the colour stays as it was.
  const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(kvnAnimationItem::colorIndexByAnimationType(type)));
  QColor colour(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
  const double lightness = colour.lightnessF() * 1.5;
  if (lightness <= 1.0)
    colour.setHslF(colour.hslHueF(), colour.hslSaturationF() * 0.5, lightness, 1.0);
  return colour;
}

// The picture of a track type, 32 by 32, read once; null for a track without one.
QImage trackImage(const kvnAnimationTrack& track)
{
  static const char* const paths[] = {":/animation/icons/img_015.png", ":/animation/icons/sun-black-512.png",
                                      ":/animation/icons/_0051_add-mark.png", ":/animation/icons/running-man.png"};
  // Shares its slots with paths, so both must keep the same order. A picture that failed to load
  // stays null and is tried again on the next call.
  static QImage images[4];
  const QString type = track.trackTypeIdentifier();
  // The type name decides first; an entity matters only for the remaining types, so a camera track
  // bound to an entity still gets the camera's slot.
  int which = -1;
  if (type == QLatin1String("Camera"))
    which = 0;
  else if (type == QLatin1String("Environment"))
    which = 1;
  else if (type == QLatin1String("SpawnedObject"))
    which = 2;
  else if (!track.entityId().isNull())
    which = 3;
  if (which < 0)
    return QImage();
  if (images[which].isNull())
    images[which] =
      QImage(QString::fromLatin1(paths[which])).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return images[which];
}

QString trackToolTip(const kvnAnimationTrack& track)
{
  const QString type = track.trackTypeIdentifier();
  if (type == QLatin1String("Camera") || type == QLatin1String("Environment"))
    return track.trackDescription();
  if (type == QLatin1String("SpawnedObject"))
    return track.trackDescription() + QLatin1Char(' ') + track.entityUniqueName();
  // Stays empty when the entity cannot be opened, and the tip then shows the description alone.
  QString className;
  if (!track.entityId().isNull())
    if (OdDbObjectPtr entity = track.entityId().openObject())
      className = entity->isA()->name().toQString();
  return track.trackDescription() + QLatin1Char(' ') + className;
}
} // namespace

kvnAnimationModel::kvnAnimationModel(OdDbObjectId animationId, QObject* parent)
  : QAbstractItemModel(parent), m_animationId(animationId)
{
  rebuildTree();
}

kvnAnimationModel::~kvnAnimationModel() { delete m_root; }

// The first call, from the constructor, creates the root. Later calls keep that root object and
// replace what is below it; the reset makes views drop indexes whose pointers lead to the deleted
// nodes.
void kvnAnimationModel::rebuildTree()
{
  if (m_root)
  {
    beginResetModel();
    m_root->animationId = m_animationId;
    m_root->populate();
    endResetModel();
  }
  else
    m_root = new AnimationTreeNode(nullptr, m_animationId, -1, -1);
  emit layoutChanged();
}

// An invalid index stands for the root, as Qt uses it for the top level.
AnimationTreeNode* kvnAnimationModel::nodeOf(const QModelIndex& index) const
{
  return index.isValid() ? static_cast<AnimationTreeNode*>(index.internalPointer()) : m_root;
}

QModelIndex kvnAnimationModel::index(int row, int column, const QModelIndex& parent) const
{
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  AnimationTreeNode* node = nodeOf(parent);
  // hasIndex() relies on rowCount(), which reports one row even for a childless node, so the real
  // child count has to be checked here as well.
  if (!node || row < 0 || size_t(row) >= node->children.size())
    return QModelIndex();
  return createIndex(row, column, node->children[size_t(row)]);
}

QModelIndex kvnAnimationModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  AnimationTreeNode* up = nodeOf(index)->parent;
  // Tracks report no parent: the root is never exposed as an index of its own.
  if (!up || up == m_root)
    return QModelIndex();
  return createIndex(up->row(), 0, up);
}

int kvnAnimationModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  AnimationTreeNode* node = nodeOf(parent);
  if (!node)
    return 0;
  if (!parent.isValid())
    return int(node->children.size());
  // A track without elements counts as one row; hasChildren() still answers false for it and
  // index() yields no valid index there.
  return qMax(1, int(node->children.size()));
}

int kvnAnimationModel::columnCount(const QModelIndex&) const { return 2; }

bool kvnAnimationModel::hasChildren(const QModelIndex& parent) const
{
  AnimationTreeNode* node = nodeOf(parent);
  return node && !node->children.empty();
}

QVariant kvnAnimationModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || role >= Qt::UserRole)
    return QVariant();
  const AnimationTreeNode* node = nodeOf(index);
  kvnDbAnimationPtr animation = openAnimation(m_animationId);
  if (animation.isNull())
    return QVariant();
  const std::vector<kvnAnimationTrackPtr>& tracks = constOf(animation)->constTracks();
  // The positions date from the last rebuild or edit, and undo may have left fewer tracks since.
  if (node->trackIndex < 0 || size_t(node->trackIndex) >= tracks.size())
    return QVariant();
  const kvnAnimationTrack& track = *tracks[size_t(node->trackIndex)];
  if (node->isTrack())
  {
    if (index.column() != 0)
      return QVariant();
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::EditRole: return track.trackName();
    case Qt::ToolTipRole: return trackToolTip(track);
    case Qt::DecorationRole:
    {
      const QImage image = trackImage(track);
      return image.isNull() ? QVariant() : QVariant(image);
    }
    // Leaves a little room around the 32 pixel picture.
    case Qt::SizeHintRole: return QSize(0, 35);
    default: return QVariant();
    }
  }
  if (node->elementIndex >= track.numElements())
    return QVariant();
  const kvnAnimationItem& element = track.elementAt(node->elementIndex);
  // Answered before the column test so that the colour runs across both columns.
  if (role == Qt::BackgroundRole)
    return typeColour(element.animationType());
  if (index.column() == 1 && role == Qt::ToolTipRole)
  {
    // Qualified because parent(const QModelIndex&) hides QObject's parent(). The tip needs the
    // editor widget as the model's owner; with another owner there is none.
    const kvnAnimationEditorWidget* editor = qobject_cast<const kvnAnimationEditorWidget*>(QObject::parent());
    return editor ? QVariant(editor->keyframeValueDescription()) : QVariant();
  }
  if (index.column() != 0)
    return QVariant();
  switch (role)
  {
  case Qt::DisplayRole:
    if (element.animationType() == kvnAnimationItem::CustomParameter)
      return element.customParameterName();
    return kvnAnimationItem::animationType2String(element.animationType());
  case Qt::EditRole: return kvnAnimationItem::animationType2String(element.animationType());
  case Qt::ForegroundRole:
  {
    // A type colour of lightness 0.9 in a window of 0.2 gives near-black text, since a dark
    // palette's own light text would fade on it. When both fall on the same side of 0.5, the
    // palette's text colour is used.
    const QPalette palette = QApplication::palette();
    const bool lightType = typeColour(element.animationType()).lightnessF() > 0.5;
    const bool lightWindow = palette.color(QPalette::Window).lightnessF() > 0.5;
    return lightType != lightWindow ? QColor(32, 32, 32) : palette.color(QPalette::Text);
  }
  case Qt::SizeHintRole: return QSize(0, 30);
  default: return QVariant();
  }
}

QVariant kvnAnimationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && (section == 0 || section == 1))
    return tr("");
  return QAbstractItemModel::headerData(section, orientation, role);
}

bool kvnAnimationModel::insertRows(int row, int count, const QModelIndex& parent)
{
  AnimationTreeNode* node = nodeOf(parent);
  if (!node || count <= 0)
    return false;
  beginInsertRows(parent, row, row + count - 1);
  for (int p = row; p < row + count; ++p)
  {
    if (node->isElement())
      break;
    kvnDbAnimationPtr animation = openAnimation(node->animationId, OdDb::kForWrite);
    if (animation.isNull())
      break;
    std::vector<kvnAnimationTrackPtr>& tracks = animation->editTracks();
    // A row equal to the current count appends.
    const size_t at = size_t(qBound(0, p, int(node->isRoot() ? tracks.size() : node->children.size())));
    if (node->isRoot())
    {
      tracks.insert(tracks.begin() + std::ptrdiff_t(at), kvnAnimationTrackPtr(new kvnAnimationTrack()));
      // The new track node opens the animation itself to list its elements, so the write access
      // must end first. The tracks reference is not to be used after this.
      animation.release();
      node->children.insert(node->children.begin() + std::ptrdiff_t(at),
                            new AnimationTreeNode(node, node->animationId, int(at), -1));
      // The rows after the new one move down by one.
      for (size_t i = at + 1; i < node->children.size(); ++i)
      {
        // Elements keep their own copy of the track position and must follow: inserting at 1 among
        // three tracks turns 1 and 2 into 2 and 3, for their elements too.
        node->children[i]->trackIndex = int(i);
        for (AnimationTreeNode* element : node->children[i]->children)
          element->trackIndex = int(i);
      }
    }
    else if (size_t(node->trackIndex) < tracks.size())
    {
      kvnAnimationTrack& track = *tracks[size_t(node->trackIndex)];
      track.insertElement(int(at));
      // No release is needed here, as an element node does not open the animation.
      node->children.insert(node->children.begin() + std::ptrdiff_t(at),
                            new AnimationTreeNode(node, node->animationId, node->trackIndex, int(at)));
      for (size_t i = at + 1; i < node->children.size(); ++i)
        node->children[i]->elementIndex = int(i);
    }
  }
  endInsertRows();
  return true;
}

bool kvnAnimationModel::removeRows(int row, int count, const QModelIndex& parent)
{
  AnimationTreeNode* node = nodeOf(parent);
  if (!node || row < 0 || count <= 0 || node->children.size() < size_t(row + count))
    return false;
  beginRemoveRows(parent, row, row + count - 1);
  // Runs from the last row to the first, because each removal shifts the rows behind it: for rows
  // 1 and 2, row 2 goes first and 1 still names the right child.
  for (int k = row + count - 1; k >= row; --k)
    removeChild(node, k);
  endRemoveRows();
  return true;
}

// Removes child k from the animation and then from the tree. The node goes even when the animation
// cannot be opened, since removeRows() has already announced the row as removed.
void kvnAnimationModel::removeChild(AnimationTreeNode* node, int k)
{
  if (node->isElement())
    return;
  kvnDbAnimationPtr animation = openAnimation(node->animationId, OdDb::kForWrite);
  if (!animation.isNull())
  {
    std::vector<kvnAnimationTrackPtr>& tracks = animation->editTracks();
    if (node->isRoot() && size_t(k) < tracks.size())
    {
      // Must come before the erase, after which position k holds the next track or none.
      tracks[size_t(k)]->destroyBlock();
      tracks.erase(tracks.begin() + k);
      if (animation->selectedTrackIndex() == k)
        animation->setSelectedTrackIndex(-1);
    }
    else if (node->isTrack() && size_t(node->trackIndex) < tracks.size())
    {
      kvnAnimationTrack& track = *tracks[size_t(node->trackIndex)];
      if (k < track.numElements())
        track.removeElement(k);
      if (animation->selectedElementIndex() == k)
        animation->setSelectedElementIndex(-1);
    }
  }
  // The vector holds plain pointers, so erasing the entry alone would leak the node and its
  // subtree.
  delete node->children[size_t(k)];
  node->children.erase(node->children.begin() + k);
  // Closes the gap in the stored positions: with track 1 of four gone, 2 and 3 become 1 and 2, and
  // data() finds the right tracks again.
  for (size_t i = 0; i < node->children.size(); ++i)
  {
    AnimationTreeNode* child = node->children[i];
    if (node->isRoot())
    {
      child->trackIndex = int(i);
      for (AnimationTreeNode* element : child->children)
        element->trackIndex = int(i);
    }
    else
      child->elementIndex = int(i);
  }
}
