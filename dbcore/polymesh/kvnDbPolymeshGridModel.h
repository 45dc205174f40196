#ifndef KVN_DB_POLYMESH_GRID_MODEL_H
#define KVN_DB_POLYMESH_GRID_MODEL_H

// The table of the polymesh manager: one row per mesh with its counts, the
// references to the block holding it, and its visibility.
#include "kvnDbPolyMesh.h"

#include "OdDbObjectId.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

struct kvnDbPolymeshItem
{
  OdDbObjectId id;
  OdInt32 vertexCount = 0;
  OdInt32 edgeCount = 0;
  OdInt32 faceCount = 0;
  OdInt32 directReferences = 0;
  OdInt32 indirectReferences = 0;
  bool visible = false;
};
typedef std::vector<kvnDbPolymeshItem> kvnDbPolymeshItems;

namespace kvn {
namespace ui {

class kvnDbPolymeshGridModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  static constexpr int kVisibilityColumn = 5;
  // A pointer to the row record; in the visibility column the mesh's id stub.
  static constexpr int kRowRole = Qt::UserRole + 1;

  explicit kvnDbPolymeshGridModel(QObject* parent = nullptr);

  void setRows(std::shared_ptr<kvnDbPolymeshItems> rows);
  const std::shared_ptr<kvnDbPolymeshItems>& rows() const { return m_rows; }
  // The row of a mesh (all zero for null).
  static kvnDbPolymeshItem makeRow(OdSmartPtr<kvnDbPolyMesh> mesh);
  void appendRows(const kvnDbPolymeshItems& rows);
  // The mesh of a row, null outside the rows.
  OdDbObjectId objectIdOf(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  std::shared_ptr<kvnDbPolymeshItems> m_rows;
  bool m_blankManager = false;
};

} // namespace ui
} // namespace kvn

// The meshes of the ids, each once: those given, then those inside the blocks
// of given block references at any depth (the block queued last walked
// first). Makes a new model and a new list and hands the list to the model.
void collectPolymeshItems(const OdDbObjectIdArray& ids, std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel>& model,
                          std::shared_ptr<kvnDbPolymeshItems>& items);

#endif
