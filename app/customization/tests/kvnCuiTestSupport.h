#ifndef KVN_CUI_TEST_SUPPORT_H
#define KVN_CUI_TEST_SUPPORT_H

// What the customisation tests share: the warnings of the host services,
// fixture files and a group loaded from a text.
#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonMainWindow.h"
#include "QtnRibbonSystemButton.h"
#include "kvnCustomGroups.h"
#include "kvnCustomization.h"
#include "kvnCustomizationHost.h"
#include "kvnFakeConsole.h"
#include "kvnRecordedWarnings.h"
#include "kvnRefreshProbe.h"
#include "kvnTestApplication.h"

#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

// The application of the customisation tests: the main window, settings,
// shared context menu, start-up project and manager the tests choose.
class kvnCuiTestApplication : public kvnTestApplication
{
public:
  kvnCuiTestApplication(int& argc, char** argv) : kvnTestApplication(argc, argv)
  {
    provideService<IkvnMainWindow>(std::make_unique<Window>(*this));
    provideService<IkvnAppSettings>(std::make_unique<Settings>(*this));
  }

  static kvnCuiTestApplication* instance() { return static_cast<kvnCuiTestApplication*>(kvnTestApplication::instance()); }
  static QPointer<QMainWindow>& window();
  static QString& project();
  static QSettings*& testSettings();
  static QPointer<QMenu>& contextMenu();
  static kvnCustomization*& manager();

private:
  struct Window : kvnTestMainWindow
  {
    using kvnTestMainWindow::kvnTestMainWindow;
    QMainWindow* mainWindow() const override { return window().data(); }
    QMenu* sharedContextMenu() const override { return contextMenu().data(); }
    kvnCustomization* customization() const override { return manager(); }
  };
  struct Settings : kvnTestAppSettings
  {
    using kvnTestAppSettings::kvnTestAppSettings;
    QString startupProjectPath() const override { return project(); }
    QSettings& settings() override { return testSettings() ? *testSettings() : kvnTestAppSettings::settings(); }
  };
};

// A ribbon main window that answers the build as the program's does and
// records what the build asks of it by name.
class kvnCuiTestWindow : public Qtitan::RibbonMainWindow, public kvnCustomizationHost
{
  Q_OBJECT

public:
  // The ribbon bar is the window's menu widget from the start, as in the program.
  kvnCuiTestWindow() { ribbonBar(); }
  bool projectOpen = false;
  int backstageShows = 0;
  QList<QPair<QToolBar*, bool>> toolbarChanges;
  // Stored properties by object name and property.
  QMap<QString, QVariant> stored;

  void ensureSystemButton() override
  {
    Qtitan::RibbonBar* bar = ribbonBar();
    if (!bar->systemButton())
      bar->addSystemButton(QStringLiteral("Home"));
    if (!bar->systemButton()->backstage())
      bar->systemButton()->setBackstage(new Qtitan::RibbonBackstageView(this));
  }
  bool isBackstageVisible() const override
  {
    Qtitan::RibbonSystemButton* button = const_cast<kvnCuiTestWindow*>(this)->ribbonBar()->systemButton();
    return button && button->backstage() && button->backstage()->isVisible();
  }
  bool isProjectOpenInRun() const override { return projectOpen; }
  bool restoreObjectState(QObject* object, const QString& included, const QString&, const QString& separator) override
  {
    bool written = false;
    for (const QString& name : included.split(separator, Qt::SkipEmptyParts))
    {
      const QString key = object->objectName() + QLatin1Char('/') + name;
      if (stored.contains(key))
      {
        object->setProperty(name.toLatin1().constData(), stored.value(key));
        written = true;
      }
    }
    return written;
  }
  bool saveObjectState(QObject* object, const QString& included, const QString&, const QString& separator) override
  {
    for (const QString& name : included.split(separator, Qt::SkipEmptyParts))
      stored.insert(object->objectName() + QLatin1Char('/') + name, object->property(name.toLatin1().constData()));
    return true;
  }

public slots:
  void showBackStage() { ++backstageShows; }
  void onToolbarVisibilityChanged(QToolBar* toolbar, bool visible) { toolbarChanges.append({toolbar, visible}); }
  void onMacroShortcut()
  {
    if (QObject* source = sender())
      if (kvnMenuMacro* macro = source->property("macro").value<kvnMenuMacro*>())
        macro->execute();
  }
};

// A console that evaluates expressions by table and records what runs.
class kvnCuiConsole : public kvnFakeConsole
{
  Q_OBJECT

public:
  QMap<QString, QString> values;
  QString evaluateExpressions(const QString& text) override { return values.value(text, text); }
};

inline QString kvnCuiFixture(const char* name)
{
  return QStringLiteral(KVN_CUI_TEST_DATA "/") + QLatin1String(name);
}

inline QByteArray kvnCuiReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool kvnCuiWriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The skeleton every usable group document has, with the given content in
// its "MenuGroup" (macros go in "MacroGroup" Name="User", items in "MenuRoot").
inline QByteArray kvnCuiDocument(const QString& macros, const QString& roots, const QString& groupAttributes = QString())
{
  return QStringLiteral(
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CustSection>\n<FileVersion MajorVersion=\"0\"/>\n"
           "<Header><CommonConfiguration/><WorkspaceRoot/></Header>\n"
           "<MenuGroup Name=\"TEST\"%3>\n<MacroGroup Name=\"User\">%1</MacroGroup>\n<MenuRoot>%2</MenuRoot>\n"
           "</MenuGroup>\n</CustSection>\n")
    .arg(macros, roots, groupAttributes)
    .toUtf8();
}

// A macro element with a name and a command.
inline QString kvnCuiMacro(const QString& uid, const QString& name, const QString& command,
                           const QString& extra = QString())
{
  return QStringLiteral("<MenuMacro UID=\"%1\"><Macro type=\"Any\"><Name>%2</Name><Command>%3</Command>%4</Macro>"
                        "</MenuMacro>")
    .arg(uid, name, command, extra);
}

// An element as text with its attributes sorted by name (the DOM keeps no
// attribute order) and its children in document order:
//   Tag(a="1" b="2")[Child()["text"]]
inline QString kvnCuiShape(const QDomNode& node)
{
  if (node.isText())
    return QLatin1Char('"') + node.nodeValue() + QLatin1Char('"');
  const QDomElement element = node.toElement();
  QStringList attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i)
    attributes << map.item(i).nodeName() + QStringLiteral("=\"") + map.item(i).nodeValue() + QLatin1Char('"');
  attributes.sort();
  QString out = element.tagName() + QLatin1Char('(') + attributes.join(QLatin1Char(' ')) + QLatin1Char(')');
  QStringList children;
  for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
    children << kvnCuiShape(child);
  if (!children.isEmpty())
    out += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
  return out;
}

// A folder of its own per test, with a group loaded from bytes.
class kvnCuiGroupTest : public ::testing::Test
{
protected:
  QString write(const QString& name, const QByteArray& bytes)
  {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(kvnCuiWriteFile(path, bytes));
    return path;
  }
  std::unique_ptr<kvnCustomGroup> load(const QByteArray& bytes, const QString& name = QStringLiteral("test.cui"))
  {
    return std::unique_ptr<kvnCustomGroup>(new kvnCustomGroup(write(name, bytes), true));
  }
  QString folder() const { return m_dir.path(); }

  QTemporaryDir m_dir;
  kvnRecordedWarnings m_warnings;
};

// A manager test: settings of its own, the evaluating console, and the
// manager, main window and shared context menu the application answers.
class kvnCuiManagerTest : public kvnCuiGroupTest
{
protected:
  void SetUp() override
  {
    m_settings.reset(new QSettings(folder() + QStringLiteral("/settings.ini"), QSettings::IniFormat));
    kvnCuiTestApplication::testSettings() = m_settings.get();
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IConsole"), &console);
  }
  void TearDown() override
  {
    manager.reset();
    kvnCuiTestApplication::manager() = nullptr;
    window.reset();
    context.reset();
    kvnCuiTestApplication::project().clear();
    kvnCuiTestApplication::testSettings() = nullptr;
    kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
  }
  kvnCustomization& makeManager()
  {
    manager.reset();
    manager.reset(new kvnCustomization);
    kvnCuiTestApplication::manager() = manager.get();
    return *manager;
  }
  kvnCuiTestWindow& makeWindow()
  {
    window.reset(new kvnCuiTestWindow);
    kvnCuiTestApplication::window() = window.get();
    context.reset(new QMenu);
    kvnCuiTestApplication::contextMenu() = context.get();
    return *window;
  }
  // Loads a file written from bytes; the group's name.
  QString loadText(const QString& name, const QByteArray& bytes) { return manager->loadFile(write(name, bytes)); }
  QSettings& settings() { return *m_settings; }

  kvnCuiConsole console;
  std::unique_ptr<QSettings> m_settings;
  std::unique_ptr<kvnCustomization> manager;
  std::unique_ptr<kvnCuiTestWindow> window;
  std::unique_ptr<QMenu> context;
};

#endif
