#ifndef KVN_APP_VAR_BROADCAST_TEST_H
#define KVN_APP_VAR_BROADCAST_TEST_H
// A metric drawing with the application variables recorded and a subscriber
// to their broadcast, both registered for the length of each test.
#include "IkvnAppProps.h"
#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <QString>

#include <gtest/gtest.h>

// The topic a changed application variable is broadcast under.
const QString kAppVarTopic = QStringLiteral("<event-refresh:appvar_changed>");

template <class Subscriber>
class kvnAppVarBroadcastTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    app()->registerService(QStringLiteral("test.subscriber|") + kAppVarTopic, &m_subscriber);
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("test.subscriber|") + kAppVarTopic, &m_subscriber);
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  kvnRecordingAppProps m_props;
  Subscriber m_subscriber;
};

#endif
