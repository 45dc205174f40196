#ifndef KVN_OD_APP_PROPS_H
#define KVN_OD_APP_PROPS_H

// The application properties service: "settings/appProps.xml" in the
// application's configuration folder, seeded from the built-in default
// ":/oda_qt_props.xml" on the first run. The application creates one and
// registers it under "kvn.IAppProps":
//
//   auto* props = new kvnOdAppProps(app);
//   app->registerService("kvn.IAppProps", props);
//   props->startUp(configFolder);       // seed, load, propobjlimit = 5000
//   ...
//   props->savePropertiesFile();        // when the main window closes
#include "IkvnAppProps.h"
#include "OdqXmlUtils.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

class kvnOdAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  explicit kvnOdAppProps(QObject* parent = nullptr);
  ~kvnOdAppProps() override;

  // The resource of the built-in default file.
  static QString defaultFileResource() { return QStringLiteral(":/oda_qt_props.xml"); }
  // configFolder + "/settings/appProps.xml".
  static QString propertiesFilePath(const QString& configFolder);
  // Creates "settings" and copies the built-in default there (owner read and
  // write) when no file exists; answers the file's path. An existing file is
  // left alone.
  static QString seedPropertiesFile(const QString& configFolder);

  // The start-up steps: seed, load, then "Vars/propobjlimit" back to 5000.
  bool startUp(const QString& configFolder);

  // ---- IkvnAppProps
  OdStringArray propertyNames(const OdString& prefix, bool excludeHidden) override;
  int propertyType(const OdString& key) override;
  bool isHidden(const OdString& key) override;
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override;
  OdString stringValue(const OdString& key, const OdString& defaultValue) override;
  bool boolValue(const OdString& key, bool defaultValue) override;
  OdInt32 intValue(const OdString& key, OdInt32 defaultValue) override;
  double doubleValue(const OdString& key, double defaultValue) override;
  OdUInt32 unsignedValue(const OdString& key, OdUInt32 defaultValue) override;

  // Loads the file; a failure shows the "%1 Error" box and answers false (the
  // previous document stays).
  bool loadPropertiesFile(const QString& path);
  // Reloads the file; the upper-case names of the application variables
  // whose value changed. Empty (and the box) when the file does not load.
  OdStringArray restoreFromFile();
  // Writes the file when something changed, atomically: a failed write
  // leaves the old file. False when the write failed.
  bool savePropertiesFile();

  // The parent of the error box (the main window); null: no parent.
  void setDialogParent(QWidget* parent);

  OdqXmlUtils& store() { return m_store; }
  // The text of the last load error shown, empty when the last load worked.
  QString lastError() const { return m_lastError; }

private:
  void showLoadError(const QString& error);

  OdqXmlUtils m_store;
  QPointer<QWidget> m_dialogParent;
  QString m_lastError;
};

#endif
