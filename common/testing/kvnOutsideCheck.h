#ifndef KVN_OUTSIDE_CHECK_H
#define KVN_OUTSIDE_CHECK_H

// The outside readers of the tests that run under node (tools/ifccheck,
// tools/gltfcheck): a script of the tool's folder opens a file the tests
// wrote and prints what it read as one JSON object on its last line.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace kvn
{
namespace testing
{
struct OutsideCheck
{
  bool available = false; // node and the package are installed
  QString skipMessage;    // why not, with the install line
  bool ok = false;        // the reader opened the file and answered
  QString error;          // its error or the process's
  QJsonObject json;       // what the reader answered
};

// Runs <toolFolder>/check.js on the file under node when the tool's package
// (node_modules/<package>) is installed; readerName goes into the skip message.
OutsideCheck kvnRunNodeCheck(const QString& toolFolder, const QString& package, const QString& readerName,
                             const QString& file, const QStringList& arguments = QStringList());
// Runs the program and takes the JSON object of its last output line as the
// answer into result (ok when it ends with 0 and names no error).
void kvnRunCheckProgram(OutsideCheck& result, const QString& program, const QStringList& arguments);
} // namespace testing
} // namespace kvn

#endif
