#ifndef KVN_CONVERTER_RUN_H
#define KVN_CONVERTER_RUN_H

// The converter program run as a user runs it, offscreen, in the test's
// home, for at most four minutes (KVN_CONVERTER_PATH names the program).
#include "kvnTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

struct kvnConverterRunResult
{
  bool finished = false;  // ended by itself within the time
  int exitCode = -1;
  QString err;
};

inline kvnConverterRunResult kvnConverterRun(const QStringList& arguments)
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(kvn::testing::currentHome()->path());
  process.start(QStringLiteral(KVN_CONVERTER_PATH), arguments);
  kvnConverterRunResult run;
  run.finished = process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// A path in the test's home.
inline QString kvnConverterHome(const QString& name)
{
  return QDir(kvn::testing::currentHome()->path()).filePath(name);
}

#endif
