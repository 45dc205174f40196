/*
 * Gives each test of an import page a state object of its own, whose two folders exist on disk and
 * start out empty, with short ways to edit and read the page. SetUp leaves the page null, so a
 * test must make one over the state before it calls set() or page().
 */
#ifndef KVN_IMPORT_PAGE_TEST_SUPPORT_H
#define KVN_IMPORT_PAGE_TEST_SUPPORT_H

// The line type and pattern import pages over a state whose system and
// project folders are fresh folders of a temporary one.
#include "kvnTableManagersTestSupport.h"

#include "ConfigurablePropBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

template <class State>
class kvnImportPageTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_state = std::make_shared<State>();
    m_state->systemFolder = m_dir.filePath(QStringLiteral("system"));
    m_state->projectFolder = m_dir.filePath(QStringLiteral("project"));
    QDir().mkpath(m_state->systemFolder);
    QDir().mkpath(m_state->projectFolder);
  }
  void TearDown() override
  {
    // The page goes first, while the state and the platform started by the base class still exist.
    m_page = nullptr;
    m_state.reset();
    kvnTableManagersTest::TearDown();
  }

  static void write(const QString& path, const QByteArray& bytes)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion ends only this helper, and the calling test runs on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QString page()
  {
    OdString xml;
    EXPECT_TRUE(m_page->getPropertyValuesXml(xml));
    return xml.toQString();
  }
  bool set(const QString& path, const QString& value = QStringLiteral("<setCurrent>"))
  {
    // Cleared before each edit, so the action found afterwards comes from this call alone.
    m_action = 0;
    return m_page->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), m_action);
  }
  QString project(const char* name) const { return QDir(m_state->projectFolder).filePath(QLatin1String(name)); }
  QString system(const char* name) const { return QDir(m_state->systemFolder).filePath(QLatin1String(name)); }

  QTemporaryDir m_dir;
  std::shared_ptr<State> m_state;
  ConfigurablePropBasePtr m_page;
  OdPropSource::Action_t m_action = 0;
};

#endif
