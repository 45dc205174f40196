// The main of the customisation tests: a test application whose main window,
// settings, shared context menu and start-up project the tests choose.
#include "kvnCuiTestSupport.h"

#include "kvnTestSupport.h"

QPointer<QMainWindow>& kvnCuiTestApplication::window()
{
  static QPointer<QMainWindow> s_window;
  return s_window;
}

QString& kvnCuiTestApplication::project()
{
  static QString s_project;
  return s_project;
}

QSettings*& kvnCuiTestApplication::testSettings()
{
  static QSettings* s_settings = nullptr;
  return s_settings;
}

QPointer<QMenu>& kvnCuiTestApplication::contextMenu()
{
  static QPointer<QMenu> s_menu;
  return s_menu;
}

kvnCustomization*& kvnCuiTestApplication::manager()
{
  static kvnCustomization* s_manager = nullptr;
  return s_manager;
}

int main(int argc, char** argv)
{
  return kvn::testing::runTestProgram<kvnCuiTestApplication>(argc, argv, true);
}
