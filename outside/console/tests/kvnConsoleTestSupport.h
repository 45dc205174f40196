#ifndef KVN_CONSOLE_TEST_SUPPORT_H
#define KVN_CONSOLE_TEST_SUPPORT_H

// One running platform per test with the console module loaded by name
// through the dynamic linker, its service found through the application, and
// commands of the test's own on the command stack.
#include "kvnConsoleService.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
  return os << s.toStdString();
}

// A command whose body is a function, in the group "kvnConsoleTests".
class kvnFnCommand : public OdEdCommand
{
public:
  static OdEdCommandPtr create(const QString& name, std::function<void(OdEdCommandContext*)> body)
  {
    OdSmartPtr<kvnFnCommand> p = OdRxObjectImpl<kvnFnCommand>::createObject();
    p->m_name = OdString::fromQString(name);
    p->m_body = std::move(body);
    return p;
  }
  OdString groupName() const override { return OD_T("kvnConsoleTests"); }
  OdString globalName() const override { return m_name; }
  void execute(OdEdCommandContext* pCtx) override { m_body(pCtx); }

protected:
  kvnFnCommand() = default;

private:
  OdString m_name;
  std::function<void(OdEdCommandContext*)> m_body;
};

// Subscribes to refresh topics and keeps what arrives.
class kvnRefreshProbe : public QObject
{
  Q_OBJECT

public:
  QStringList topics;

public slots:
  void refresh(const QString& topic, const QString& /*data*/) { topics.append(topic); }
};

class ConsoleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odrxInitialize(&m_system);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    odedInitialize();
    loadConsole();
  }

  void TearDown() override
  {
    unloadConsole();
    odedRegCmds()->removeGroup(OD_T("kvnConsoleTests"));
    odedUninitialize();
    m_pDbModule = nullptr;
    odrxUninitialize();
  }

  void loadConsole()
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OD_T("kvnConsole.dll"), false);
    ASSERT_FALSE(module.isNull());
    m_console = qobject_cast<IkvnConsole*>(kvnTestApplication::instance()->findService(QStringLiteral("kvn.IConsole")));
    ASSERT_NE(m_console, nullptr);
    m_service = dynamic_cast<kvnConsoleService*>(m_console);
    ASSERT_NE(m_service, nullptr);
    m_service->setQuitHandler([this]() { ++m_quits; });
  }

  void unloadConsole()
  {
    if (!m_console)
      return;
    m_console = nullptr;
    m_service = nullptr;
    odrxDynamicLinker()->unloadModule(OD_T("kvnConsole"));
  }

  void addCommand(const QString& name, std::function<void(OdEdCommandContext*)> body)
  {
    odedRegCmds()->addCommand(kvnFnCommand::create(name, std::move(body)).get());
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }

  static OdDbObjectId addLine(OdDbDatabase* db, const OdGePoint3d& start, const OdGePoint3d& end)
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(start);
    line->setEndPoint(end);
    return space->appendOdDbEntity(line);
  }

  static QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }

  static int entityCount(OdDbDatabase* db)
  {
    int count = 0;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ++count;
    return count;
  }

  bool historyHas(const QString& text) const
  {
    for (const QString& line : m_service->history())
      if (line.contains(text))
        return true;
    return false;
  }

  // Runs the event loop until the condition holds (false after the time-out).
  static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
      if (timer.elapsed() > milliseconds)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  OdStaticRxObject<ExSystemServices> m_system;
  OdRxModulePtr m_pDbModule;
  IkvnConsole* m_console = nullptr;
  kvnConsoleService* m_service = nullptr;
  int m_quits = 0;
};

#endif
