/*
 * Notes each message in a list guarded by a mutex, then logs it or shows it as a modal box.
 */
#include "kvnShellBox.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QList<kvnShellBoxNote> g_boxes;
}

bool kvnShellIsHeadless()
{
  if (qEnvironmentVariableIsSet("KVN_HEADLESS"))
    return true;
  const QString platform = QGuiApplication::platformName();
  // Once Qt has a platform its name decides; the environment variable counts only before that.
  if (!platform.isEmpty())
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
  return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
}

void kvnShowShellBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent)
{
  {
    // The lock ends with this block: box.exec runs an event loop from which this function may be
    // entered again, and the mutex is not recursive.
    QMutexLocker lock(&g_mutex);
    g_boxes.append(kvnShellBoxNote{ icon, title, text });
  }
  if (kvnShellIsHeadless() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Qt's log, which is stderr unless a handler is installed.
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

QList<kvnShellBoxNote> kvnShellBoxes()
{
  QMutexLocker lock(&g_mutex);
  return g_boxes;
}

void kvnClearShellBoxes()
{
  QMutexLocker lock(&g_mutex);
  g_boxes.clear();
}
