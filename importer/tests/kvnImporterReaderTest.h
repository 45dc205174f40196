#ifndef KVN_IMPORTER_READER_TEST_H
#define KVN_IMPORTER_READER_TEST_H

#include "IkvnProjectManager.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdStaticRxObject.h"

#include <QString>

#include <memory>

// The platform with the drawing core and the importer loaded, the application
// on the test's host services, one metric drawing, and a fake project at a
// folder while a test wants one.
class kvnImporterReaderTest : public kvnModuleTest
{
protected:
  void startReader()
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
    app()->hostServices = &m_services;
    m_db = odDbCreateDatabase(&m_services, OdDb::kMetric);
  }
  void stopReader()
  {
    withProject(QString());
    m_db.release();
    app()->hostServices = nullptr;
    stopPlatform();
  }
  // No project when the root is empty.
  void withProject(const QString& root)
  {
    const QString id = QString::fromLatin1(IkvnProjectManager::serviceId());
    if (m_projects)
      app()->unregisterService(id, m_projects.get());
    m_projects.reset(root.isEmpty() ? nullptr : new kvnFakeProjectManager(root));
    if (m_projects)
      app()->registerService(id, m_projects.get());
  }
  kvnTestApplication* testApp() { return static_cast<kvnTestApplication*>(app()); }

  OdStaticRxObject<OdDbTestHostServices> m_services;
  OdDbDatabasePtr m_db;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
};

#endif
