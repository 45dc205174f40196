#ifndef KVN_TERRAIN_CONSOLE_TEST_H
#define KVN_TERRAIN_CONSOLE_TEST_H

// The terrain module as the program loads it, with the console and the
// property services, under the test's own command group; the lines of a
// script typed there and the entities of a kind it leaves in model space.
#include "kvnTerrainModeller.h"

#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

inline QStringList script(std::initializer_list<const char*> lines)
{
  QStringList out;
  for (const char* l : lines)
    out << QString::fromLatin1(l);
  return out;
}

// The model space's entities of the class (or one derived from it) that are
// not erased, in order.
template <class T>
std::vector<OdDbObjectId> modelSpaceIdsOf(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!it->objectId().isErased() && it->objectId().safeOpenObject()->isKindOf(T::desc()))
      ids.push_back(it->objectId());
  return ids;
}

class kvnTerrainConsoleTest : public kvnModuleTest
{
protected:
  explicit kvnTerrainConsoleTest(const OdString& commandGroup) : m_commandGroup(commandGroup) {}

  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    startEditor(m_commandGroup);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    OdRxModulePtr module = loadModule(OD_T("kvnTerrainModeller"));
    ASSERT_FALSE(module.isNull());
    m_module = dynamic_cast<kvnTerrainModeller*>(module.get());
    ASSERT_NE(m_module, nullptr);
  }

  void TearDown() override
  {
    m_module = nullptr;
    m_console = nullptr;
    stopPlatform();
    unregisterPropServices();
  }

  // A new drawing made at the console ("qnew"), the current one.
  OdDbDatabasePtr newDrawing()
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    return OdDbDatabase::cast(m_console->currentDatabase());
  }

  // Whether a line of the console's history holds the text.
  bool historyHas(const QString& text) const
  {
    for (const QString& line : m_console->history())
      if (line.contains(text))
        return true;
    return false;
  }

  kvnConsoleService* m_console = nullptr;
  kvnTerrainModeller* m_module = nullptr;

private:
  OdString m_commandGroup;
};

#endif
