#ifndef KVN_COMMANDS_TEST_SUPPORT_H
#define KVN_COMMANDS_TEST_SUPPORT_H

// The program's commands run through the console loaded by name, as a user
// types them: one platform per test, the command module created as the main
// window creates it, and every line the console prints kept.
#include "IkvnAppProps.h"
#include "OdDbHostAppServices.h"
#include "IkvnConsole.h"
#include "OdqAppModule.h"
#include "kvnCustomization.h"
#include "kvnModuleTest.h"
#include "kvnTestApplication.h"

#include "OdqCommandSupport.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

class kvnCommandsTestApplication : public kvnTestApplication
{
public:
  kvnCommandsTestApplication(int& argc, char** argv) : kvnTestApplication(argc, argv)
  {
    provideService<IkvnMainWindow>(std::make_unique<Window>(*this));
    provideService<IkvnDocuments>(std::make_unique<Documents>(*this));
  }
  static QPointer<QMainWindow>& window();
  // The host services the application answers (none unless a test sets them).
  static OdDbHostAppServices*& services();
  // The customisation manager the application answers (none unless a test sets one).
  static kvnCustomization*& manager();

private:
  struct Window : kvnTestMainWindow
  {
    using kvnTestMainWindow::kvnTestMainWindow;
    QMainWindow* mainWindow() const override { return window().data(); }
    kvnCustomization* customization() const override { return manager(); }
  };
  struct Documents : kvnTestDocuments
  {
    using kvnTestDocuments::kvnTestDocuments;
    OdDbHostAppServices* hostAppServices() const override { return services(); }
  };
};

// A main window that records the pages it is asked to show.
class kvnPageWindow : public QMainWindow
{
  Q_OBJECT

public:
  struct Page
  {
    QString url, title;
    int mode;
  };
  QList<Page> pages;
  int layerDockShown = 0;

public slots:
  void showHtmlPage(const QString& url, const QString& title, int mode) { pages.append({url, title, mode}); }
  void showLayersWidget() { ++layerDockShown; }
};

// The application properties as a map of typed values.
class kvnFakeAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QMap<QString, OdVariant> values;
  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString& key, const OdVariant& value, const OdString&) override
  {
    values.insert(key.toQString(), value);
    return true;
  }
  OdString stringValue(const OdString& key, const OdString& d) override
  {
    return values.contains(key.toQString()) ? values.value(key.toQString()).getString() : d;
  }
  bool boolValue(const OdString& key, bool d) override
  {
    return values.contains(key.toQString()) ? values.value(key.toQString()).getBool() : d;
  }
  OdInt32 intValue(const OdString& key, OdInt32 d) override
  {
    return values.contains(key.toQString()) ? values.value(key.toQString()).getInt32() : d;
  }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

// The customisation manager, recording the builds it is asked for.
class kvnRecordingCustomization : public kvnCustomization
{
public:
  QList<bool> builds;
  void buildUi(bool skipSave) override
  {
    builds.append(skipSave);
    kvnCustomization::buildUi(skipSave);
  }
};

// Keeps the warnings of the host services.
class kvnWarningServices : public ExHostAppServices
{
public:
  QStringList texts;
  using OdDbBaseHostAppServices::warning;
  void warning(const char*, const OdString& message) override { texts << message.toQString(); }
};

// Keeps the lines the console prints, and apart those it prints as errors.
class kvnLineCatcher : public QObject
{
  Q_OBJECT

public:
  QStringList lines;
  QStringList errors;

public slots:
  void take(const QString& text, bool error)
  {
    lines.append(text);
    if (error)
      errors.append(text);
  }
};

class CommandsTest : public kvnModuleTest
{
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a command line now, as typed.
  void run(const QString& text);
  bool printed(const QString& text) const;
  QStringList lines() const { return m_catcher.lines; }
  void clearLines()
  {
    m_catcher.lines.clear();
    m_catcher.errors.clear();
  }
  kvnLineCatcher m_catcher;
  IkvnConsole* m_console = nullptr;
};

#endif
