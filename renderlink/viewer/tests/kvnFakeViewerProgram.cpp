// Stands in for a viewer program in the sender's start tests: writes its
// arguments, its working folder and its starter's word to "started.txt" in
// its working folder, then ends (or, with KVN_FAKE_VIEWER_STAY set, stays
// until it is killed).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QThread>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QFile file(QDir::current().filePath(QStringLiteral("started.txt.part")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 1;
  {
    QTextStream out(&file);
    out << "folder " << QDir::currentPath() << '\n';
    out << "starter " << qEnvironmentVariable("KVN_PARENT_PID") << '\n';
    for (const QString& argument : app.arguments().mid(1))
      out << "argument " << argument << '\n';
  }
  file.close();
  // Complete before it is seen.
  if (!QFile::rename(file.fileName(), QDir::current().filePath(QStringLiteral("started.txt"))))
    return 1;
  if (qEnvironmentVariableIsSet("KVN_FAKE_VIEWER_STAY"))
    for (;;)
      QThread::sleep(1);
  return 0;
}
