#ifndef KVN_SCENEGRAPH_H
#define KVN_SCENEGRAPH_H

// Model space as a tree of block definitions and meshes with their
// statistics, and the dialog that shows, hides and flattens its meshes.
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdGeMatrix3d.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QMetaObject>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class OdEdCommandContext;
class QHBoxLayout;
class QPushButton;
class QTreeView;
class QVBoxLayout;

namespace kvn {
namespace ui {

class ScenegraphItem
{
public:
  ScenegraphItem() = default;
  ScenegraphItem(OdDbObjectId id, const QString& name, const QString& type, int count, ScenegraphItem* parent);
  ~ScenegraphItem();
  ScenegraphItem(const ScenegraphItem&) = delete;
  ScenegraphItem& operator=(const ScenegraphItem&) = delete;

  void appendChild(ScenegraphItem* child) { children.append(child); }
  ScenegraphItem* child(int row) const { return row >= 0 && row < children.size() ? children[row] : nullptr; }
  int childCount() const { return children.size(); }
  int columnCount() const { return 4; }
  QVariant data(int column) const;
  OdDbObjectId objectId() const { return id; }
  ScenegraphItem* parentItem() const { return parent; }
  int row() const { return parent ? parent->children.indexOf(const_cast<ScenegraphItem*>(this)) : 0; }

  QVector<ScenegraphItem*> children;
  OdDbObjectId id;
  QString name;
  QString type;
  int count = 0;
  ScenegraphItem* parent = nullptr;
};

class ScenegraphModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit ScenegraphModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}
  ~ScenegraphModel() override;

  void setRootItem(std::shared_ptr<ScenegraphItem> root) { m_root = std::move(root); }
  std::shared_ptr<ScenegraphItem> rootItem() const { return m_root; }
  // The node of an index, null for the invalid one.
  static ScenegraphItem* itemOf(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  std::shared_ptr<ScenegraphItem> m_root;
};

class ScenegraphDialog : public QDialog
{
  Q_OBJECT

public:
  typedef std::function<ScenegraphModel*()> ModelFactory;

  explicit ScenegraphDialog(const QString& title = QString(), QWidget* parent = nullptr);
  ~ScenegraphDialog() override;

  // Runs the dialog on the model; 2 after "Close".
  static int showModal(ScenegraphModel* model, ModelFactory modelFactory);

  void setModel(ScenegraphModel* model);
  void setModelFactory(ModelFactory factory) { modelFactory = std::move(factory); }
  QTreeView* tree() const { return treeView; }
  ScenegraphModel* currentModel() const { return model; }

  // Each answers how many meshes it changed; meshes that no longer open are
  // skipped and counted in skipped.
  int showSelected();
  int hideSelected();
  int showUnselected(int* skipped = nullptr);
  int hideUnselected(int* skipped = nullptr);
  int showAll(int* skipped = nullptr);
  // True when the current mesh was baked into model space.
  bool flatBlockAndMergePolymeshes();

  static QString closeText() { return tr("Close"); }
  static QString expandAllText() { return tr("Expand all"); }
  static QString showAllText() { return tr("Show all"); }

private:
  void setupUi();
  void connectSignals();
  OdDbObjectId currentObject() const;
  int setSelected(bool visible);
  int setOthers(const OdDbObjectId& current, bool visible, int* skipped);
  void refreshDisplay(OdDbDatabase* db);
  void report(const QString& text) const;

  QVBoxLayout* mainLayout = nullptr;
  QHBoxLayout* treeLayout = nullptr;
  QHBoxLayout* closeLayout = nullptr;
  QHBoxLayout* expandLayout = nullptr;
  QPushButton* expandAllButton = nullptr;
  QPushButton* collapseAllButton = nullptr;
  QHBoxLayout* visibilityLayout = nullptr;
  QPushButton* showSelectedButton = nullptr;
  QPushButton* hideSelectedButton = nullptr;
  QPushButton* showUnselectedButton = nullptr;
  QPushButton* hideUnselectedButton = nullptr;
  QPushButton* showAllButton = nullptr;
  QHBoxLayout* flattenLayout = nullptr;
  QPushButton* flatBlockButton = nullptr;
  QPushButton* flatBlockByMaterialButton = nullptr;
  QTreeView* treeView = nullptr;
  QPushButton* closeButton = nullptr;
  ScenegraphModel* model = nullptr;
  int result = 0;
  QVector<QMetaObject::Connection> connections;
  ModelFactory modelFactory;
};

} // namespace ui
} // namespace kvn

// The world placements of a mesh: one list holding T0 for a mesh of model
// space, else one list per direct reference to its block, each holding
// B1 x ... x Bk x T0 for every chain of references that reaches model space.
std::vector<std::vector<OdGeMatrix3d>> collectModelSpaceTransforms(OdDbEntityPtr mesh, const OdGeMatrix3d& T0);
// Appends T' = blockTransform x T of the reference, or recurses through the
// references to its owner block until model space (nesting bounded).
void collectReferenceTransforms(const OdDbObjectId& referenceId, const OdGeMatrix3d& T,
                                std::vector<OdGeMatrix3d>& list, const OdDbObjectId& modelSpaceId, int depth = 0);
// The tree of model space: a root holding the model-space node, each block
// node holding its meshes and one node per distinct block it references.
void buildScenegraphTree(const OdDbObjectId& modelSpaceId, const OdDbBlockTableRecord* modelSpace,
                         std::shared_ptr<kvn::ui::ScenegraphModel>& model,
                         std::shared_ptr<kvn::ui::ScenegraphItem>& root);
// The "modelstatistics" command: the tree of the drawing's model space in the dialog.
void collectModelStatistics(OdEdCommandContext* pCmdCtx);

#endif
