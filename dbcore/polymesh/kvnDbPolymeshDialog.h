#ifndef KVN_DB_POLYMESH_DIALOG_H
#define KVN_DB_POLYMESH_DIALOG_H

// The polymesh manager: the table of meshes with their visibility boxes, and
// two actions on the chosen rows, each in one transaction that is aborted
// when it fails.
#include "kvnDbPolymeshGridModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTableView;

namespace kvn {
namespace ui {

class kvnDbPolymeshDialog : public QDialog
{
  Q_OBJECT

public:
  typedef std::function<std::shared_ptr<kvnDbPolymeshGridModel>()> Refresh;

  explicit kvnDbPolymeshDialog(QWidget* parent = nullptr);
  ~kvnDbPolymeshDialog() override;

  void setModel(std::shared_ptr<kvnDbPolymeshGridModel> model);
  kvnDbPolymeshGridModel* model() const { return m_model.get(); }
  QTableView* table() const { return m_table; }
  // Shows the model modally; 2 after "Close".
  static int showModal(std::shared_ptr<kvnDbPolymeshGridModel> model, Refresh refresh = Refresh());

  // Replaces each chosen mesh, wherever it is placed, by model-space meshes
  // of one material each; true when done.
  bool explodeSelected();
  // Replaces each chosen mesh by a subdivision mesh keeping its id.
  bool convertSelected();
  // The rows made again by the command's refresh.
  void refresh();

private:
  std::vector<int> selectedRows() const;
  bool runAction(const std::function<void(OdDbDatabase*, const std::vector<int>&)>& action);
  void explode(OdDbDatabase* db, const std::vector<int>& rows);
  void openEditors();

  std::shared_ptr<kvnDbPolymeshGridModel> m_model;
  QTableView* m_table = nullptr;
  QPushButton* m_explode = nullptr;
  QPushButton* m_convert = nullptr;
  QPushButton* m_close = nullptr;
  Refresh m_refresh;
  int m_result = 0;
};

} // namespace ui
} // namespace kvn

#endif
