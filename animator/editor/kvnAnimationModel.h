#ifndef KVN_ANIMATION_MODEL_H
#define KVN_ANIMATION_MODEL_H

// The track tree of an animation: an invisible root, one row per track and
// under each track one row per element. Nodes hold indexes, not copies; the
// animation is opened by id for every call. Removing rows removes the tracks
// or elements from the animation itself.
#include "OdDbObjectId.h"

#include <QAbstractItemModel>

#include <vector>

struct AnimationTreeNode
{
  // Populates itself from the animation at once.
  AnimationTreeNode(AnimationTreeNode* parentNode, OdDbObjectId animation, int track, int element);
  ~AnimationTreeNode();
  AnimationTreeNode(const AnimationTreeNode&) = delete;
  AnimationTreeNode& operator=(const AnimationTreeNode&) = delete;

  bool isRoot() const { return trackIndex < 0; }
  bool isTrack() const { return trackIndex >= 0 && elementIndex < 0; }
  bool isElement() const { return elementIndex >= 0; }
  // Row within the parent: the track index of a track, the element index of an element.
  int row() const { return isElement() ? elementIndex : isTrack() ? trackIndex : 0; }
  void populate();
  void deleteChildren();

  AnimationTreeNode* parent;
  std::vector<AnimationTreeNode*> children;
  OdDbObjectId animationId;
  qint32 elementIndex;
  qint32 trackIndex;
};
typedef AnimationTreeNode kvnAnimationModelNode;

class kvnAnimationModel : public QAbstractItemModel
{
public:
  explicit kvnAnimationModel(OdDbObjectId animationId = OdDbObjectId(), QObject* parent = nullptr);
  ~kvnAnimationModel() override;

  OdDbObjectId animationId() const { return m_animationId; }
  // Takes effect at the next rebuildTree.
  void setAnimationId(const OdDbObjectId& id) { m_animationId = id; }
  void rebuildTree();
  void reload() { rebuildTree(); }
  AnimationTreeNode* root() const { return m_root; }
  // The node of an index; the root for the invalid index.
  AnimationTreeNode* nodeOf(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
  void removeChild(AnimationTreeNode* node, int k);

  OdDbObjectId m_animationId;
  AnimationTreeNode* m_root = nullptr;
};

#endif
