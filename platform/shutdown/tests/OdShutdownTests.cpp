// The run time ends cleanly in every order a process takes it down: the probe
// program draws, renders and picks with a module's class, protocol extension,
// overrule, service and linker reactor, then ends as each case says. A call
// into an object already destroyed ends in "pure virtual method called" and
// an abort, or in a crash.
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace
{
struct ProbeRun
{
  int exitCode = -1;
  bool crashed = true;
  QString output;
};

ProbeRun runProbe(const QString& order)
{
  QProcess probe;
  probe.setProcessChannelMode(QProcess::MergedChannels);
  probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/odShutdownProbe"), {order});
  ProbeRun run;
  if (!probe.waitForFinished(60000))
  {
    probe.kill();
    probe.waitForFinished();
    run.output = QStringLiteral("(timed out)");
    return run;
  }
  run.exitCode = probe.exitCode();
  run.crashed = probe.exitStatus() != QProcess::NormalExit;
  run.output = QString::fromLocal8Bit(probe.readAll());
  return run;
}
}

TEST(RunTimeShutdown, EveryOrderOfTearDownExitsCleanly)
{
  for (const char* order : {"uninitialize", "exit", "exit-holding", "static", "unload"})
  {
    SCOPED_TRACE(order);
    const ProbeRun run = runProbe(QString::fromLatin1(order));
    EXPECT_FALSE(run.crashed) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("drawn pixels="))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("pure virtual"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("terminate called"))) << run.output.toStdString();
  }
}
