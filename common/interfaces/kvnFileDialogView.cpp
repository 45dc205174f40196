#include "kvnFileDialogView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QListView>
#include <QSplitter>

QList<int> widenedSplitterSizes(const QList<int>& sizes)
{
  // Closed panes do not count: the smallest open one decides.
  int smallest = 10000;
  for (int size : sizes)
    if (size > 0)
      smallest = qMin(smallest, size);
  if (smallest >= 150)
    return sizes;
  const int factor = static_cast<int>(150.0 / smallest + 1.0);
  QList<int> widened;
  for (int size : sizes)
    widened << size * factor;
  return widened;
}

void setupFileDialogView(QFileDialog* dialog)
{
  if (!dialog)
    return;
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setLabelText(QFileDialog::LookIn, QCoreApplication::translate("OdqFileDialog", "View Mode:"));
  if (QWidget* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit")))
    name->setEnabled(false);
  for (const char* button : {"toParentButton", "forwardButton", "backButton"})
    if (QWidget* widget = dialog->findChild<QWidget*>(QLatin1String(button)))
      widget->hide();
  if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView")))
  {
    list->setWrapping(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setItemAlignment(Qt::AlignLeft);
    list->setFlow(QListView::TopToBottom);
  }
  if (auto* splitter = dialog->findChild<QSplitter*>())
  {
    const QList<int> sizes = splitter->sizes();
    const QList<int> widened = widenedSplitterSizes(sizes);
    if (widened != sizes)
      splitter->setSizes(widened);
  }
}
