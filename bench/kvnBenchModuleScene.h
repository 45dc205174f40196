// A scene of the program's modules in the test application: the platform
// started with the property services and the editor under a home of the
// scene's own, stopped again in reverse; new drawings through "qnew".
#pragma once

#include "OdDbDatabase.h"
#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include <QTemporaryDir>

class kvnBenchModuleScene : public kvnModuleTest
{
public:
  void TestBody() override {}

protected:
  void startEditorAt(const QTemporaryDir& home, const OdString& commandGroup)
  {
    qputenv("HOME", home.path().toUtf8());
    startPlatform();
    registerPropServices();
    startEditor(commandGroup);
  }
  void stopEditorAndPlatform()
  {
    stopPlatform();
    unregisterPropServices();
  }
  // The drawing "qnew" makes current; null where there is none.
  static OdDbDatabasePtr newDrawing(kvnConsoleService* console)
  {
    console->executeCommand(QStringLiteral("qnew"));
    return OdDbDatabase::cast(console->currentDatabase());
  }
};
