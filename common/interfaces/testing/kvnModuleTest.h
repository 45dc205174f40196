#ifndef KVN_MODULE_TEST_H
#define KVN_MODULE_TEST_H

// Tests of modules loaded by name through the dynamic linker, the way the
// program loads them: one running platform per test with the program folder
// as module folder, services found through the application, commands of the
// test's own on the editor's command stack, and everything loaded taken down
// again, newest first. Link kvnModuleTesting.
#include "kvnTestApplication.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <ostream>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
  return os << s.toStdString();
}

// A command whose body is a function, in the group it is made for.
class kvnTestCommand : public OdEdCommand
{
public:
  static OdEdCommandPtr create(const OdString& group, const QString& name,
                               std::function<void(OdEdCommandContext*)> body);
  OdString groupName() const override { return m_group; }
  OdString globalName() const override { return m_name; }
  void execute(OdEdCommandContext* pCtx) override { m_body(pCtx); }

protected:
  kvnTestCommand() = default;

private:
  OdString m_group;
  OdString m_name;
  std::function<void(OdEdCommandContext*)> m_body;
};

class kvnModuleTest : public ::testing::Test
{
protected:
  // Starts the platform with the program folder as module folder and, unless
  // withDatabase is false, the database module.
  void startPlatform(bool withDatabase = true);
  // Unloads what loadModule loaded, stops the editor if it runs, drops the
  // database module and stops the platform.
  void stopPlatform();

  // The editor's command stack; addCommand adds to commandGroup, which goes
  // again with stopEditor.
  void startEditor(const OdString& commandGroup);
  void stopEditor();
  void addCommand(const QString& name, std::function<void(OdEdCommandContext*)> body);

  // Loads a module by name through the dynamic linker (null, and a test
  // failure, when it does not load); unloadModules unloads it again.
  OdRxModulePtr loadModule(const OdString& name);
  // Unloads the modules loadModule loaded, newest first. The linker keeps a
  // module the test still points to, so drop those pointers first.
  void unloadModules();

  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // The service of interface T registered with the application; a test
  // failure names it when there is none.
  template <class T>
  static T* service()
  {
    T* found = kvnFindService<T>();
    if (!found)
      ADD_FAILURE() << "no service \"" << T::serviceId() << "\" is registered";
    return found;
  }

  // Runs the event loop until the condition holds (false after the time-out).
  static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

  OdStaticRxObject<ExSystemServices> m_system;
  OdRxModulePtr m_pDbModule;

private:
  std::vector<OdString> m_loaded;
  OdString m_commandGroup;
  bool m_editor = false;
};

#endif
