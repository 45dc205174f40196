#ifndef KVN_CONSOLE_TEST_SUPPORT_H
#define KVN_CONSOLE_TEST_SUPPORT_H

// One running platform per test with the console module loaded by name
// through the dynamic linker, its service found through the application, and
// commands of the test's own on the command stack.
#include "kvnConsoleService.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdRxDynamicLinker.h"
#include "kvnModuleTest.h"
#include "kvnRefreshProbe.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <functional>

class ConsoleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnConsoleTests"));
    loadConsole();
  }

  void TearDown() override
  {
    unloadConsole();
    stopPlatform();
  }

  void loadConsole()
  {
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = qobject_cast<IkvnConsole*>(app()->findService(QStringLiteral("kvn.IConsole")));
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
    unloadModules();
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

  IkvnConsole* m_console = nullptr;
  kvnConsoleService* m_service = nullptr;
  int m_quits = 0;
};

#endif
