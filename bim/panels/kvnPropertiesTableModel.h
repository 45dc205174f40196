#ifndef KVN_PROPERTIES_TABLE_MODEL_H
#define KVN_PROPERTIES_TABLE_MODEL_H

// A read-only table of name and value texts. The rows are the owner's vector,
// shared, not copied: a change made through the owner's share shows at once
// (a view already showing the model needs a reset to see it).
#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class kvnPropertiesTableModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  typedef std::vector<std::pair<QString, QString>> Rows;
  static const int kColumnCount = 2;

  explicit kvnPropertiesTableModel(QObject* parent = nullptr);
  ~kvnPropertiesTableModel() override;

  // Emits no model signal.
  void setInternalData(std::shared_ptr<Rows> data);
  std::shared_ptr<Rows> getInternalData() const { return m_data; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Name or value for the display role; invalid otherwise. A row past the
  // data raises std::out_of_range.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  std::shared_ptr<Rows> m_data;
};

#endif
