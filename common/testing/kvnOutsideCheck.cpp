#include "kvnOutsideCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace kvn
{
namespace testing
{
OutsideCheck kvnRunNodeCheck(const QString& tool, const QString& package, const QString& readerName,
                             const QString& file, const QStringList& arguments)
{
  OutsideCheck result;
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty() || !QFileInfo::exists(tool + "/node_modules/" + package + "/package.json"))
  {
    result.skipMessage = QStringLiteral("the outside %1 is not installed (node and tools/%2/node_modules); "
                                        "install it with: scripts/install-deps")
                             .arg(readerName, QFileInfo(tool).fileName());
    return result;
  }
  result.available = true;
  kvnRunCheckProgram(result, node, QStringList{tool + "/check.js", QFileInfo(file).absoluteFilePath()} + arguments);
  return result;
}

void kvnRunCheckProgram(OutsideCheck& result, const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.start();
  if (!process.waitForFinished(300000))
  {
    process.kill();
    process.waitForFinished();
    result.error = QStringLiteral("the outside reader did not finish");
    return;
  }
  // The last line is the answer; the reader may log before it.
  const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(lines.isEmpty() ? QByteArray() : lines.last(), &parseError);
  if (!doc.isObject())
  {
    result.error = QStringLiteral("unreadable answer: ") + parseError.errorString() + " " +
                   QString::fromUtf8(process.readAllStandardError());
    return;
  }
  result.json = doc.object();
  result.error = result.json.value("error").toString();
  result.ok = process.exitCode() == 0 && result.error.isEmpty();
}
} // namespace testing
} // namespace kvn
