#include "OdqHostBoxes.h"

#include "OdqPropertyDialog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_boxesMutex;
QList<OdqHostBox> g_boxes;
}

bool odqHostIsHeadless() { return OdqPropertyDialog::isHeadless(); }

void odqNoteHeadlessBox(QMessageBox::Icon icon, const QString& title, const QString& text, bool logged)
{
  // The texts are copied: a literal of a module would outlive its module
  // in the list, and its release at exit would read unmapped memory.
  {
    QMutexLocker lock(&g_boxesMutex);
    g_boxes.append(OdqHostBox{icon, QString(title.constData(), title.size()), QString(text.constData(), text.size())});
  }
  if (logged)
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

QMessageBox::StandardButton odqShowHostBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QWidget* parent)
{
  if (odqHostIsHeadless())
  {
    // Nobody could press a button: the box is noted (and logged) instead.
    odqNoteHeadlessBox(icon, title, text, true);
    return QMessageBox::Ok;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QList<OdqHostBox> odqHeadlessBoxes()
{
  QMutexLocker lock(&g_boxesMutex);
  return g_boxes;
}

void odqClearHeadlessBoxes()
{
  QMutexLocker lock(&g_boxesMutex);
  g_boxes.clear();
}
