// For the benchmarks that time web-ifc on the same file: tools/ifccheck's
// check.js run by node in a child process, its last line of output read as
// a JSON object of its own figures.
#pragma once

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

struct kvnBenchIfcCheck
{
  QString tool = QStringLiteral(KVN_IFCCHECK_DIR);
  QString node = QStandardPaths::findExecutable(QStringLiteral("node"));

  // False, the benchmark skipped, where node or the tool is not installed.
  bool ready(benchmark::State& state) const
  {
    if (node.isEmpty() || !QFileInfo::exists(tool + "/node_modules/web-ifc/package.json"))
    {
      state.SkipWithError("tools/ifccheck is not installed (scripts/install-deps)");
      return false;
    }
    return true;
  }

  // check.js on `arguments`, to its end; the object of its last line.
  QJsonObject run(const QStringList& arguments) const
  {
    QProcess p;
    p.start(node, QStringList{tool + "/check.js"} + arguments);
    p.waitForFinished(-1);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
  }
};
