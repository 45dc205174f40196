#ifndef ODQ_PROPERTY_TITLE_LABLE_H
#define ODQ_PROPERTY_TITLE_LABLE_H

// The caption label of a property row. A drop of the row's "drop_mimedata"
// format goes to the row's source through the console's "setprop" command;
// the drop's data stays readable under its handle for a command run later.
#include <QLabel>
#include <QPersistentModelIndex>

class OdqPropertyTitleLable : public QLabel
{
  Q_OBJECT

public:
  explicit OdqPropertyTitleLable(const QModelIndex& index, QWidget* parent = nullptr);

  QModelIndex index() const { return m_index; }
  // Whether the row takes this data (its format, copy or move).
  bool acceptsDrop(const QMimeData* data, Qt::DropAction action) const;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QPersistentModelIndex m_index;
};

#endif
