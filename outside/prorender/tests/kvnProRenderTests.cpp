// The GPU path tracer loaded by name: its service is found as the path
// tracer interface (which is what makes callers offer the "Matball" preview),
// applies the sun keys and keeps the others unapplied, follows its passes and
// balances suspensions.
#include "IkvnRadeonRenderModule.h"
#include "kvnCallJournal.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <memory>

namespace {

// Lacks the ".tx" that SetUp passes: the first test unloads and reloads the module under this bare
// name.
const OdString kModuleName(OD_T("kvnProRenderModule"));

// Starts the platform and loads the module anew for each test, then lets the test check calls in
// the journal file as well as through the interface.
class ProRenderTest : public kvnModuleTest
{
protected:
  // The journal opens before the platform starts and the module loads, so that the initApp entry
  // is caught as well.
  void SetUp() override
  {
    m_journal = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("calls.jsonl"));
    m_journalOn = std::make_unique<kvnCallJournal::ScopedFile>(m_journal);
    startPlatform(false);
    m_pModule = loadModule(OD_T("kvnProRenderModule.tx"));
    ASSERT_FALSE(m_pModule.isNull());
    m_tracer = service<IkvnRadeonRenderModule>();
    ASSERT_NE(m_tracer, nullptr);
  }
  // Undoes SetUp backwards: the module reference goes before the platform stops, and the journal
  // closes last so that it still covers the shutdown.
  void TearDown() override
  {
    m_pModule = nullptr;
    stopPlatform();
    m_journalOn.reset();
  }
  // Spins an event loop in slices of 10 ms, since the passes advance while events are handled.
  // After 5000 ms it gives up without failing, so the caller has to check isFrameComplete()
  // itself.
  void runEventsUntilComplete()
  {
    QElapsedTimer clock;
    clock.start();
    while (!m_tracer->isFrameComplete() && clock.elapsed() < 5000)
    {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  // Reads the file anew, one JSON object per line, and lets a later match replace an earlier one.
  // The blank piece after the final line break parses to an empty object and matches no call;
  // without a match the result is empty too.
  QJsonObject lastJournal(const QString& call) const
  {
    QJsonObject found;
    for (const QByteArray& line : kvn::testing::readFile(m_journal).split('\n'))
    {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(QStringLiteral("call")).toString() == call)
        found = entry;
    }
    return found;
  }

  QString m_journal;
  std::unique_ptr<kvnCallJournal::ScopedFile> m_journalOn;
  OdRxModulePtr m_pModule;
  // Not owned, and not fetched again when a test reloads the module.
  IkvnRadeonRenderModule* m_tracer = nullptr;
};

} // namespace

TEST_F(ProRenderTest, ModuleRegistersTheTracerUntilUnloaded)
{
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnProRenderModule"), true).get(), m_pModule.get());
  QObject* pService = kvnTestApplication::instance()->findService(QStringLiteral("kvn.IRadeonRender"));
  ASSERT_NE(pService, nullptr);
  EXPECT_NE(qobject_cast<IkvnRadeonRenderModule*>(pService), nullptr);
  EXPECT_EQ(lastJournal(QStringLiteral("initApp")).value(QStringLiteral("module")).toString(),
            QStringLiteral("kvnProRenderModule"));

  // The fixture's own reference goes first, or the module would still be held while it is
  // unloaded.
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(kvnFindService<IkvnRadeonRenderModule>(), nullptr);
  EXPECT_FALSE(lastJournal(QStringLiteral("uninitApp")).isEmpty());
  // Loading a second time shows that the registration can be repeated, and gives TearDown a module
  // to release again.
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  EXPECT_NE(kvnFindService<IkvnRadeonRenderModule>(), nullptr);
}

// Eight keys go in, four of them with the Sun prefix; "North" and "DateTime" check that a similar
// name is not enough.
TEST_F(ProRenderTest, ApplyTakesTheSunKeysAndKeepsTheOthersUnapplied)
{
  QJsonObject& settings = *m_tracer->renderSettings();
  settings[QStringLiteral("SunNorth")] = 10;
  settings[QStringLiteral("SunAzimut")] = 200.0;
  settings[QStringLiteral("SunElevation")] = 35.5;
  settings[QStringLiteral("SunDateTime")] = double(Q_INT64_C(1718971200));
  settings[QStringLiteral("Latitude")] = 47.1;
  settings[QStringLiteral("Longitude")] = 8.2;
  settings[QStringLiteral("North")] = 3;
  settings[QStringLiteral("DateTime")] = 5.0;

  EXPECT_TRUE(m_tracer->isFrameComplete()) << "nothing requested yet";
  m_tracer->applyRenderSettings();
  // No event has been handled since the apply, so the frame cannot be finished yet and the count
  // is still low.
  EXPECT_FALSE(m_tracer->isFrameComplete());
  EXPECT_LE(m_tracer->progressCount(), 2);
  runEventsUntilComplete();
  EXPECT_TRUE(m_tracer->isFrameComplete());
  EXPECT_GT(m_tracer->progressCount(), 2);

  // The object keeps everything it was given.
  EXPECT_EQ(m_tracer->renderSettings()->size(), 8);
  const QJsonObject result = lastJournal(QStringLiteral("applyRenderSettings")).value(QStringLiteral("result")).toObject();
  const QJsonObject applied = result.value(QStringLiteral("applied")).toObject();
  // QJsonObject hands out its keys sorted, so the expected list is alphabetical and not in the
  // order of insertion.
  EXPECT_EQ(applied.keys(), (QStringList{QStringLiteral("SunAzimut"), QStringLiteral("SunDateTime"),
                                         QStringLiteral("SunElevation"), QStringLiteral("SunNorth")}));
  EXPECT_EQ(applied.value(QStringLiteral("SunDateTime")).toDouble(), 1718971200.0);
  EXPECT_EQ(result.value(QStringLiteral("notApplied")).toArray().size(), 4);
}

// The count runs 2, then 0 after three resumes, then 1. Had the extra resume gone to -1, the last
// suspend would give 0.
TEST_F(ProRenderTest, SuspensionsNest)
{
  QObject* pService = kvnTestApplication::instance()->findService(QStringLiteral("kvn.IRadeonRender"));
  m_tracer->suspendSessionDbReactors();
  m_tracer->suspendSessionDbReactors();
  EXPECT_EQ(pService->property("suspendCount").toInt(), 2);
  m_tracer->resumeSessionDbReactors();
  m_tracer->resumeSessionDbReactors();
  m_tracer->resumeSessionDbReactors();  // one too many: ignored
  EXPECT_EQ(pService->property("suspendCount").toInt(), 0);
  m_tracer->suspendSessionDbReactors();
  EXPECT_EQ(pService->property("suspendCount").toInt(), 1);
  EXPECT_EQ(lastJournal(QStringLiteral("suspendSessionDbReactors")).value(QStringLiteral("result")).toInt(), 1);
}
