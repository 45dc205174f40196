// For the converter benchmarks: a private home, so that the run's settings
// and projects are its own, an offscreen display where none is named, and the
// converter's modules searched in the build's program folder.
#pragma once

#include "OdqServices.h"
#include "kvnConverterApplication.h"

#include <QTemporaryDir>

#include <cstdio>

struct kvnBenchConverterHome
{
  QTemporaryDir home;

  kvnBenchConverterHome()
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    OdqServices::setModuleSearchContext(QStringLiteral(KVN_BIN_DIR), QStringList());
  }
};

// False, with the failures said, where a module of the converter did not load.
inline bool kvnBenchConverterModulesLoaded(const kvnConverterApplication& app)
{
  if (app.moduleLoadFailures().isEmpty())
    return true;
  std::fprintf(stderr, "%s\n", qPrintable(app.moduleLoadFailures().join('\n')));
  return false;
}
