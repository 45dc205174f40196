#ifndef IKVN_APP_SETTINGS_H
#define IKVN_APP_SETTINGS_H

// The program's modes, names, folders and settings: whether it runs as a host's
// viewer or as the converter, the application name and title, the configuration
// and documents folders, the settings file, path and environment variables, the
// language and the start-up project.
// The application is the provider (kvnFindService<IkvnAppSettings>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnConversions.h"
#include "kvnPathVariables.h"
#include "kvnServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QtPlugin>

#define KVN_APPSETTINGS_IID "kvn.IAppSettings"

// The folder of one user's working folders of the application:
// "<application>/Working" in the user's own data location (XDG_DATA_HOME,
// else ~/.local/share), which no other user or home shares and a restart of
// the machine keeps. Empty without a data location or for a name that is no
// plain folder name.
inline QString kvnWorkingFoldersFolder(const QString& applicationName)
{
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir::isAbsolutePath(data) || applicationName.isEmpty() ||
      applicationName == QLatin1String(".") || applicationName == QLatin1String("..") ||
      applicationName.contains(QLatin1Char('/')) || applicationName.contains(QLatin1Char('\\')))
    return QString();
  return QDir(data).filePath(applicationName + QStringLiteral("/Working"));
}

class IkvnAppSettings
{
public:
  virtual ~IkvnAppSettings() = default;

  static constexpr const char* serviceId() { return KVN_APPSETTINGS_IID; }

  // ---- The run's modes
  // The program runs as the viewer of a host program ("/remote:<queue>").
  virtual bool isRemoteMode() const { return false; }
  // The batch converter program (no main window, no desktop steps), where the
  // shared shell code takes its converter forms.
  virtual bool isConverterProgram() const { return false; }

  // ---- Names and folders
  // "FixedAppName" of the Qt application when set ("/title:"), else the built-in name.
  virtual QString applicationName() const { return QCoreApplication::applicationName(); }
  // The same name, as the editing components ask for it.
  QString fixedAppName() const { return applicationName(); }
  // The writable Qt application configuration location.
  virtual QString appConfigFolder() const
  {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  }
  // The setting "kvn/vars/appDocumentsFolder" (default "%USERPROFILE%\"
  // and the application name), path variables expanded.
  virtual QString appDocumentsFolder() const
  {
    const QString fallback = QStringLiteral("%USERPROFILE%\\") + applicationName();
    return expandPathVariables(
      const_cast<IkvnAppSettings*>(this)->settings().value(QStringLiteral("kvn/vars/appDocumentsFolder"), fallback)
        .toString());
  }

  // The title of the main window: the product title and version, or the fixed name.
  virtual QString appTitle() const { return applicationName(); }
  // The product name written into exported scenes: the main program's title.
  virtual QString productName() const { return appTitle(); }

  // True while a start-up project ("/project:") is named and pending; window,
  // dock and option state is saved only then.
  virtual bool hasStartupProject() const { return !startupProjectPath().isEmpty(); }
  // Saves window, dock and property state once more and ends the start-up
  // project (hasStartupProject is false afterwards) before the program is
  // started again for another project.
  virtual void saveStateBeforeProjectSwitch() {}
  void prepareProjectSwitch() { saveStateBeforeProjectSwitch(); }
  // The project file named by "/project:"; empty when none or consumed.
  virtual QString startupProjectPath() const { return QString(); }
  // The effective language code ("default": no translation).
  virtual QString currentLanguage() const { return QStringLiteral("default"); }
  QString languageCode() const { return currentLanguage(); }

  // "%NAME%" replaced by environment values, in place; bounded rounds.
  virtual QString& expandEnvironmentVariables(QString& text) const { return kvnExpandEnvironmentVariables(text); }
  // The display name of the documents location ("Documents"; "/sdcard" when
  // it has at most one character). A name, not a path.
  virtual QString documentsDisplayName() const { return kvnDocumentsDisplayName(); }

  // The application's settings (an ini file under the configuration folder).
  virtual QSettings& settings() { return fallbackSettings(); }
  QSettings& settingsObject() { return settings(); }
  // The same object as a pointer, never null.
  QSettings* applicationSettings() { return &settings(); }
  QSettings* appSettings() { return &settings(); }

  // A setting's text (default when missing) with its path variables expanded.
  virtual QString settingWithPathVariables(const QString& key, const QString& defaultValue)
  {
    return expandPathVariables(settings().value(key, defaultValue).toString());
  }

  virtual void setSettingText(const QString& key, const QString& value) { settings().setValue(key, value); }
  QString pathSetting(const QString& key, const QString& defaultValue)
  {
    return settingWithPathVariables(key, defaultValue);
  }

  // The path variables of a text replaced (kvnPathVariables.h), "/" as the
  // separator.
  virtual QString expandPathVariables(const QString& text) const { return kvnExpandPathVariables(text); }

  QString documentsFolder() const { return appDocumentsFolder(); }
  QString documentsLocationName() const { return documentsDisplayName(); }

  QString configFolder() const { return appConfigFolder(); }

private:
  // The settings of a plain application: "<config>/settings/<name>.ini",
  // followed when the configuration location changes (tests swap HOME).
  QSettings& fallbackSettings()
  {
    const QString path = QDir(appConfigFolder()).filePath(
      QStringLiteral("settings/") + QCoreApplication::applicationName() + QStringLiteral(".ini"));
    static QPointer<QSettings> s_settings;
    if (!s_settings || s_settings->fileName() != path) {
      delete s_settings.data();
      s_settings = new QSettings(path, QSettings::IniFormat, QCoreApplication::instance());
    }
    return *s_settings;
  }
};

Q_DECLARE_INTERFACE(IkvnAppSettings, KVN_APPSETTINGS_IID)

#endif
