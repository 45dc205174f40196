#ifndef KVN_BIM_VIS_PROJECT_TREE_MODEL_H
#define KVN_BIM_VIS_PROJECT_TREE_MODEL_H

// The representation tree of the drawing's IFC projects as an item model:
// type, selection (S), visibility (V) and name per node. A click on an S or
// V box reaches the node and every node under it and recomputes the mixed
// states above; a name edit writes the IFC "name". Several projects' trees
// gather under one "Projects" group. Node to index lookups go through a
// cache that appends at the end of a parent keep in step.
//
//   kvnBimVisProjectTreeModel model(pDb, tree);
//   view->setModel(&model);
//   view->setItemDelegateForColumn(1, model.getSelectionDelegate());
//   view->setItemDelegateForColumn(2, model.getVisibilityDelegate());
#include "kvnBimRepresentationTree.h"
#include "kvnItemModelOverrides.h"

#include "OdDbSelectionSet.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class OdDbDatabase;
class kvnTristateDelegate;

class kvnBimVisProjectTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  // The row's node as a void pointer.
  static const int NodePointerRole = Qt::UserRole + 1;

  // OdError 418 for a null database or tree.
  kvnBimVisProjectTreeModel(OdDbDatabase* database, std::shared_ptr<kvnIBimRepresentationTree> tree,
                            QObject* parent = nullptr);
  ~kvnBimVisProjectTreeModel() override;

  KVN_ITEM_MODEL_OVERRIDES;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  kvnTristateDelegate* getSelectionDelegate() const { return m_selectionDelegate; }
  kvnTristateDelegate* getVisibilityDelegate() const { return m_visibilityDelegate; }
  std::shared_ptr<kvnIBimRepresentationTree> getTree() const { return m_tree; }
  OdDbDatabase* database() const { return m_database; }

  void rebuildIndexCache();
  QModelIndex findIndex(kvnIBimRepresentationNode* node, bool buildIfEmpty) const;
  bool isIndexCacheEmpty() const { return m_indexCache.empty(); }
  std::size_t indexCacheSize() const { return m_indexCache.size(); }
  // Clears the cache; the views lay the rows out again.
  void refreshLayout();
  // Every row repaints.
  void refreshAll();

  void setCheckStateRecursive(const QModelIndex& index, Qt::CheckState state);
  void updateParentsCheckState(const QModelIndex& index, bool notify);

  // The single top node of the other tree joins this one (under "Projects"
  // from the second on); false, with nothing changed, for a root without
  // exactly one child.
  bool mergeWith(std::shared_ptr<kvnIBimRepresentationTree> other);
  // The other tree's top node takes the place of the project of the same
  // dictionary uuid (or of the first top node without the group).
  bool replaceProjectWith(std::shared_ptr<kvnIBimRepresentationTree> other);

  // One node changed; when one of the two is the last child of the other
  // (an append), the cache takes the new row and the layout change goes out
  // once for the batch, when the event loop runs next; otherwise the cache is
  // rebuilt and the change goes out now.
  void notifyNodesChanged(const std::shared_ptr<kvnIBimRepresentationNode>& first,
                          const std::shared_ptr<kvnIBimRepresentationNode>& second);
  // Sends a pending layout change now.
  void flushLayoutChange();
  // The removal runs between the row-removal notifications.
  void removeNode(std::shared_ptr<kvnIBimRepresentationNode> node, std::function<void()> removal);

  // The check-box callbacks: each click is one transaction with the render
  // sessions suspended around it.
  void onVisibilityCheckChanged(const QModelIndex& index, Qt::CheckState state);
  void onSelectionCheckChanged(const QModelIndex& index, Qt::CheckState state);

  // The translated type of the projects' group; set once when the module loads.
  static const OdString& projectsGroupType();

private:
  // The row of each node the cache holds, by open addressing (a power of two
  // in size, at most half full). Appends wait as runs of rows of a parent and
  // enter the table at the next question, with one growth for the batch: an
  // append allocates nothing and rehashes nothing.
  class RowCache
  {
  public:
    bool empty() const { return m_size == 0 && m_runs.empty(); }
    std::size_t size();
    void clear();
    bool contains(const kvnIBimRepresentationNode* node) { return rowOf(node) >= 0; }
    // -1 for a node the cache does not hold.
    int rowOf(const kvnIBimRepresentationNode* node);
    // A node held takes the new row.
    void assign(kvnIBimRepresentationNode* node, int row);
    // The parent's child at the row, when the table takes it; a node held keeps its row.
    void append(const std::shared_ptr<kvnIBimRepresentationNode>& parent, int row);
    // The waiting appends enter the table, as they came, read from their
    // parents: before the rows of a parent move.
    void takeAppended();

  private:
    struct Slot
    {
      kvnIBimRepresentationNode* node;
      int row;
    };
    struct Run
    {
      std::shared_ptr<kvnIBimRepresentationNode> parent;
      int first;
      int last;
    };
    std::size_t slotOf(const kvnIBimRepresentationNode* node) const;
    void put(const Slot& slot, bool replace);
    // Room for count more nodes, in a table four times the size at least.
    void reserve(std::size_t count);
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    std::vector<Run> m_runs;
  };

  kvnIBimRepresentationNode* nodeOf(const QModelIndex& index) const;
  void runClick(const OdDbSelectionSetPtr& set, const std::function<void()>& change);
  bool appendToCache(const std::shared_ptr<kvnIBimRepresentationNode>& parent, kvnIBimRepresentationNode* child);
  static bool singleTopNode(const std::shared_ptr<kvnIBimRepresentationTree>& tree,
                            std::shared_ptr<kvnIBimRepresentationNode>& top);
  // The node takes the place of the parent's child at the row; the
  // persistent indexes below the child replaced move to the new nodes.
  void replaceChild(const std::shared_ptr<kvnIBimRepresentationNode>& parent, int at,
                    const std::shared_ptr<kvnIBimRepresentationNode>& node);

  std::shared_ptr<kvnIBimRepresentationTree> m_tree;
  kvnTristateDelegate* m_visibilityDelegate = nullptr;
  kvnTristateDelegate* m_selectionDelegate = nullptr;
  mutable RowCache m_indexCache;
  OdDbDatabase* m_database = nullptr;
  bool m_layoutPending = false;
  // During a click: the working set looked up once, and the rows' changes
  // told once at the end.
  // The S (1) or V (2) box of one node as setData sets it (hiding without the
  // deselection): false when a selection finds no working set.
  bool setCheck(kvnIBimRepresentationNode* node, int column, int s);
  // The working set (or the click's) takes or drops the instance.
  bool updateSelectionSet(const OdDbObjectId& instance, Qt::CheckState t);
  void hideRow(kvnIBimRepresentationNode* node);
  // setData on the box of every node below, as the click's rows would.
  void setCheckBelow(kvnIBimRepresentationNode* node, int column, int s);

  bool m_inClick = false;
  OdDbSelectionSetPtr m_clickSet;
  kvnIBimRepresentationNode* m_lastAppendParent = nullptr;
};

// A model without a view, for building and merging trees by the same rules.
class kvnBimVisProjectTreeModelHelper
{
public:
  kvnBimVisProjectTreeModelHelper(OdDbDatabase* database, std::shared_ptr<kvnIBimRepresentationTree> tree);
  ~kvnBimVisProjectTreeModelHelper();
  kvnBimVisProjectTreeModelHelper(const kvnBimVisProjectTreeModelHelper&) = delete;
  kvnBimVisProjectTreeModelHelper& operator=(const kvnBimVisProjectTreeModelHelper&) = delete;

  std::shared_ptr<kvnIBimRepresentationTree> getReprTree() const;
  bool mergeWith(std::shared_ptr<kvnIBimRepresentationTree> other);

private:
  std::shared_ptr<kvnBimVisProjectTreeModel>* m_model;
};

#endif
