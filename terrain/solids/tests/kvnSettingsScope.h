#ifndef KVN_SETTINGS_SCOPE_H
#define KVN_SETTINGS_SCOPE_H

// The application's settings in a folder of the test's own for its lifetime.

#include "IkvnAppSettings.h"
#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

class SettingsScope
{
public:
  SettingsScope() : m_old(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8()); }
  ~SettingsScope() { qputenv("XDG_CONFIG_HOME", m_old); }
  QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

private:
  QTemporaryDir m_dir;
  QByteArray m_old;
};

#endif
