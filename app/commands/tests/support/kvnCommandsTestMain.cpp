// The main of the command tests: a test application whose main window the
// tests choose, so that the page commands have a window to show pages in.
#include "kvnCommandsTestSupport.h"

#include "kvnTestSupport.h"

OdDbHostAppServices*& kvnCommandsTestApplication::services()
{
  static OdDbHostAppServices* s_services = nullptr;
  return s_services;
}

QPointer<QMainWindow>& kvnCommandsTestApplication::window()
{
  static QPointer<QMainWindow> s_window;
  return s_window;
}

kvnCustomization*& kvnCommandsTestApplication::manager()
{
  static kvnCustomization* s_manager = nullptr;
  return s_manager;
}

int main(int argc, char** argv)
{
  return kvn::testing::runTestProgram<kvnCommandsTestApplication>(argc, argv, true);
}
