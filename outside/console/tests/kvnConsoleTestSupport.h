#ifndef KVN_CONSOLE_TEST_SUPPORT_H
#define KVN_CONSOLE_TEST_SUPPORT_H

// One running platform per test with the console module loaded by name
// through the dynamic linker, its service found through the application, and
// commands of the test's own on the command stack.
#include "kvnConsoleService.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdCommand.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "kvnModelSpaceOf.h"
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

  static int entityCount(OdDbDatabase* pDb) { return kvnModelSpaceEntityCount(pDb); }

  bool historyHas(const QString& text) const
  {
    for (const QString& line : m_service->history())
      if (line.contains(text))
        return true;
    return false;
  }

  // A drawing with the password "Sesame 42" written to path, and closed.
  void writeLockedDrawing(const QString& path)
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    current()->setPassword(OD_T("Sesame 42"));
    current()->writeFile(OdString::fromQString(path));
    m_console->executeCommand(QStringLiteral("close No"));
    ASSERT_EQ(m_console->openDatabases().size(), 0);
  }

  // The template site.dwt saved in folder with the unit other than plain, a
  // new drawing's; the drawing closed.
  void saveTemplateOfOtherUnit(const QString& folder, OdDb::UnitsValue& plain, OdDb::UnitsValue& other)
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    plain = current()->getINSUNITS();
    other = plain == OdDb::kUnitsMeters ? OdDb::kUnitsFeet : OdDb::kUnitsMeters;
    current()->setINSUNITS(other);
    ASSERT_TRUE(m_service->runScript({QStringLiteral("qsave"), folder + QStringLiteral("/site.dwt")}));
    m_console->executeCommand(QStringLiteral("close"));
  }

  // The command name that asks for a point with prompt until it gets one:
  // each prompt counted, the text of each error but a cancel kept in seen,
  // then restart run before the prompt again.
  void addRestartingPointCommand(const QString& name, const OdString& prompt, int& prompts, QString& seen,
                                 std::function<void()> restart)
  {
    addCommand(name, [prompt, &prompts, &seen, restart](OdEdCommandContext* ctx) {
      for (;;)
      {
        try
        {
          ++prompts;
          ctx->userIO()->getPoint(prompt);
          return;
        }
        catch (const OdError& e)
        {
          if (dynamic_cast<const OdEdCancel*>(&e))
            throw;
          seen = e.description().toQString();
          restart();
        }
      }
    });
  }

  IkvnConsole* m_console = nullptr;
  kvnConsoleService* m_service = nullptr;
  int m_quits = 0;
};

#endif
