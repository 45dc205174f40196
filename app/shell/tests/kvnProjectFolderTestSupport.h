#ifndef KVN_PROJECT_FOLDER_TEST_SUPPORT_H
#define KVN_PROJECT_FOLDER_TEST_SUPPORT_H

// A project folder "project" with its "Models" in a temporary folder, served
// by a fake project manager registered while a test runs.
#include "kvnApplication.h"
#include "kvnFakeProjectManager.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

class kvnProjectFolderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_root = m_dir.filePath("project");
    QDir().mkpath(m_root + "/Models");
    m_projects = std::make_unique<kvnFakeProjectManager>(m_root);
    host()->registerService("kvn.IProjMan", m_projects.get());
  }
  void TearDown() override { host()->unregisterService("kvn.IProjMan", m_projects.get()); }
  static IkvnApplication* host() { return kvnApplication::instance(); }

  // Writes the file, its folders made; its path.
  QTemporaryDir m_dir;
  QString m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
};

#endif
