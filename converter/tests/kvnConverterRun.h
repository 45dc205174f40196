#ifndef KVN_CONVERTER_RUN_H
#define KVN_CONVERTER_RUN_H

// The converter program run as a user runs it, offscreen, in the test's
// home, for at most four minutes (KVN_CONVERTER_PATH names the program).
#include "kvnTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>

struct kvnConverterRunResult
{
  bool finished = false;  // ended by itself within the time
  int exitCode = -1;
  QString out;
  QString err;
};

// The environment of a run without a display.
inline QProcessEnvironment kvnConverterHeadless()
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// The converter started in the test's home.
inline std::unique_ptr<QProcess> kvnConverterStart(const QStringList& arguments,
                                                   const QProcessEnvironment& env = kvnConverterHeadless())
{
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(env);
  process->setWorkingDirectory(kvn::testing::currentHome()->path());
  process->start(QStringLiteral(KVN_CONVERTER_PATH), arguments);
  return process;
}

// What a started run gave once it ended.
inline kvnConverterRunResult kvnConverterFinish(QProcess& process)
{
  kvnConverterRunResult run;
  run.finished = process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

inline kvnConverterRunResult kvnConverterRun(const QStringList& arguments,
                                             const QProcessEnvironment& env = kvnConverterHeadless())
{
  return kvnConverterFinish(*kvnConverterStart(arguments, env));
}

// A path in the test's home.
inline QString kvnConverterHome(const QString& name)
{
  return QDir(kvn::testing::currentHome()->path()).filePath(name);
}

#endif
