#ifndef KVN_TEXT_STYLE_CHOOSER_H
#define KVN_TEXT_STYLE_CHOOSER_H

// The modal text-style chooser: the drawing's text styles in a list, the
// current one selected; "Set Current Style" makes the selected style the
// drawing's TEXTSTYLE when it differs and closes, "Cancel" closes.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

class kvnTextStyleChooser : public QDialog
{
  Q_OBJECT

public:
  explicit kvnTextStyleChooser(OdDbDatabase* db, QWidget* parent = nullptr);

  QListWidget* styleList() const { return m_list; }
  QPushButton* setCurrentButton() const { return m_setCurrent; }
  QPushButton* cancelButton() const { return m_cancel; }

private:
  void setCurrentStyle();

  OdDbDatabasePtr m_db;
  std::vector<OdDbObjectId> m_ids;
  QListWidget* m_list = nullptr;
  QPushButton* m_setCurrent = nullptr;
  QPushButton* m_cancel = nullptr;
};

#endif
