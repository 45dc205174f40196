#include "kvnTextStyleChooser.h"

#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

kvnTextStyleChooser::kvnTextStyleChooser(OdDbDatabase* db, QWidget* parent) : QDialog(parent), m_db(db)
{
  setWindowTitle(tr("Text Styles"));
  setModal(true);
  m_list = new QListWidget(this);
  m_setCurrent = new QPushButton(tr("Set Current Style"), this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  m_setCurrent->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_setCurrent);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);

  if (!m_db.isNull())
  {
    const OdDbObjectId current = m_db->getTEXTSTYLE();
    OdDbTextStyleTablePtr table = m_db->getTextStyleTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbSymbolTableRecordPtr record = it->getRecord();
      // Shape files live in the table too; they are no text styles.
      OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(record);
      if (style.isNull() || style->isShapeFile())
        continue;
      m_list->addItem(style->getName().toQString());
      m_ids.push_back(style->objectId());
      if (style->objectId() == current)
        m_list->setCurrentRow(m_list->count() - 1);
    }
  }
  m_setCurrent->setEnabled(!m_ids.empty());
  connect(m_setCurrent, &QPushButton::clicked, this, [this]() {
    setCurrentStyle();
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, m_setCurrent, &QPushButton::click);
}

void kvnTextStyleChooser::setCurrentStyle()
{
  const int row = m_list->currentRow();
  if (m_db.isNull() || row < 0 || size_t(row) >= m_ids.size())
    return;
  if (m_db->getTEXTSTYLE() != m_ids[size_t(row)])
    m_db->setTEXTSTYLE(m_ids[size_t(row)]);
}
