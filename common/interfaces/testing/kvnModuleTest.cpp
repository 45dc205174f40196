/*
 * Brings a test's platform up and takes it down in reverse. startPlatform comes first, then
 * startEditor where commands are needed, then addCommand and loadModule; stopPlatform undoes them
 * all, so a test need not call stopEditor itself.
 */
#include "kvnModuleTest.h"

#include "kvnTestSupport.h"

#include "OdEdInitialize.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

OdEdCommandPtr kvnTestCommand::create(const OdString& group, const QString& name,
                                      std::function<void(OdEdCommandContext*)> body)
{
  OdSmartPtr<kvnTestCommand> p = OdRxObjectImpl<kvnTestCommand>::createObject();
  p->m_group = group;
  p->m_name = OdString::fromQString(name);
  p->m_body = std::move(body);
  return p;
}

void kvnModuleTest::startPlatform(bool withDatabase)
{
  odrxInitialize(&m_system);
  odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
  if (withDatabase)
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
}

void kvnModuleTest::stopPlatform()
{
  // Modules go while the editor and the database module still stand, so code that runs on
  // unloading can reach them; the database pointer is dropped before the platform ends.
  unloadModules();
  stopEditor();
  m_pDbModule = nullptr;
  odrxUninitialize();
}

void kvnModuleTest::startEditor(const OdString& commandGroup)
{
  odedInitialize();
  m_commandGroup = commandGroup;
  m_editor = true;
}

void kvnModuleTest::stopEditor()
{
  if (!m_editor)
    return;
  // Cleared first, so a second call, as when stopPlatform follows stopEditor, does nothing.
  m_editor = false;
  odedRegCmds()->removeGroup(m_commandGroup);
  odedUninitialize();
}

// Needs startEditor before it, which sets the group the command is filed and later removed under.
void kvnModuleTest::addCommand(const QString& name, std::function<void(OdEdCommandContext*)> body)
{
  odedRegCmds()->addCommand(kvnTestCommand::create(m_commandGroup, name, std::move(body)).get());
}

OdRxModulePtr kvnModuleTest::loadModule(const OdString& name)
{
  // A failed load does not end the test, so the caller checks for null. A name loaded again keeps
  // its first place: A, B, A unloads as B, then A.
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(name, false);
  if (module.isNull())
    ADD_FAILURE() << "the module \"" << name.toQString() << "\" does not load";
  else if (std::find(m_loaded.begin(), m_loaded.end(), name) == m_loaded.end())
    m_loaded.push_back(name);
  return module;
}

void kvnModuleTest::unloadModules()
{
  while (!m_loaded.empty())
  {
    const OdString name = m_loaded.back();
    m_loaded.pop_back();
    odrxDynamicLinker()->unloadModule(name);
  }
}

bool kvnModuleTest::waitUntil(const std::function<bool()>& condition, int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition())
  {
    // Checked after the condition, so even a limit of 0 tests the condition once.
    if (timer.elapsed() > milliseconds)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}
