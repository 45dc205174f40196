#ifndef KVN_HEADLESS_H
#define KVN_HEADLESS_H

// Whether modal dialogs must not block: KVN_HEADLESS set, no widget
// application, or a display nobody sees (offscreen, minimal).
#include <QApplication>
#include <QGuiApplication>

inline bool kvnIsHeadless()
{
  if (!qEnvironmentVariableIsEmpty("KVN_HEADLESS"))
    return true;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return true;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

#endif
