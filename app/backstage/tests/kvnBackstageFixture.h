/*
 * Surrounds a backstage test with a temporary folder tree, stored settings and fake services that
 * the application hands out by name. SetUp points the documents folder into the tree and registers
 * the fakes; TearDown unregisters the same pointers, since the fakes are fixture members and die
 * with it. Settings, message boxes and project files belong to the application and outlive a test,
 * so they are reset by hand. The helpers run the event loop, write files and script the answers to
 * message boxes.
 */
#ifndef KVN_BACKSTAGE_FIXTURE_H
#define KVN_BACKSTAGE_FIXTURE_H

// A documents folder, a project over a folder tree, a content library, a
// recording console and application properties, for the backstage's tests.
#include "kvnFakeConsole.h"
#include "IkvnAppSettings.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"

#include "IkvnAppProps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must sit in the
// namespace QString lives in, which a Qt build can set.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

// The application properties as a map.
class kvnFakeAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QMap<QString, QString> values;
  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  // A second value for a key replaces the first, and the last argument plays no part.
  bool setValue(const OdString& key, const OdVariant& value, const OdString&) override
  {
    values.insert(key.toQString(), value.getString().toQString());
    return true;
  }
  // The default comes back only for an absent key; a stored empty text is returned as it is.
  OdString stringValue(const OdString& key, const OdString& d) override
  {
    return values.contains(key.toQString()) ? OdString::fromQString(values.value(key.toQString())) : d;
  }
  bool boolValue(const OdString&, bool d) override { return d; }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

class kvnBackstageFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(m_dir.isValid());
    m_documents = m_dir.filePath(QStringLiteral("Documents"));
    QDir().mkpath(m_documents);
    m_projects.m_root = m_dir.filePath(QStringLiteral("work/Garden"));
    m_projects.library = m_dir.filePath(QStringLiteral("library"));
    QDir().mkpath(m_projects.library + QStringLiteral("/Objects"));
    QDir().mkpath(m_projects.library + QStringLiteral("/Templates"));
    // Keeps the tests out of the real documents folder; TearDown removes the key because the
    // folder vanishes with m_dir.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("kvn/vars/appDocumentsFolder"), m_documents);
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/recent"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/defaultProgectPath"));
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->registerService(QStringLiteral("kvn.IAppProps"), &m_props);
    app()->messageBoxes.clear();
    app()->setMessageBoxAnswer(nullptr);
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IAppProps"), &m_props);
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->setMessageBoxAnswer(nullptr);
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvn/vars/appDocumentsFolder"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/defaultProgectPath"));
    app()->projectFiles.clear();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // Returns silently when the time is up, so the caller has to check the condition again
  // afterwards.
  static void waitFor(const std::function<bool()>& done, int ms = 3000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static void pause(int ms)
  {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Creates missing parent folders, replaces an existing file and returns the path for use inline.
  // The file is closed on return, so the bytes are on disk for the next step.
  static QString write(const QString& path, const QByteArray& bytes = QByteArray("x"))
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The answer every message box gets, by its title.
  void answer(QMap<QString, int> answers)
  {
    // The map is captured by copy because the function outlives this call. A title that is not in
    // it gets 0.
    app()->setMessageBoxAnswer([answers](const QString& title, const QString&) { return answers.value(title, 0); });
  }

  QTemporaryDir m_dir;
  QString m_documents;
  kvnFakeConsole m_console;
  kvnFakeProjectManager m_projects;
  kvnFakeAppProps m_props;
};

#endif
