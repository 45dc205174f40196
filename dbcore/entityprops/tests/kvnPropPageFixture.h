#ifndef KVN_PROP_PAGE_FIXTURE_H
#define KVN_PROP_PAGE_FIXTURE_H
// A page test: for each test the property services up with the page's
// sources registered, a metric drawing, and a fake console to register as
// the application's. Derived fixtures name the sources and may add to the
// drawing after SetUp.
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Writes a file a page reads, making its folder.
class kvnPropPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    registerSources();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    unregisterSources();
    unregisterPropServices();
  }
  virtual void registerSources() = 0;
  virtual void unregisterSources() = 0;
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  void registerConsole() { app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console); }
  void unregisterConsole() { app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console); }

  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
};

#endif
