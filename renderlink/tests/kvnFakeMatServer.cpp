// A material preview server for the render link's tests:
//   kvnFakeMatServer <contents folder> <queue id>
// It opens the channel of the queue id, announces itself, and for every
// thumbnail request writes a small PNG into its own output folder
// (<contents folder>/thumbnails; a requested path elsewhere is refused) and
// replies. A map request for a material file ending in ".ok" is answered
// with seven paths, any other fails. Once a second it looks for the process
// that started it and ends when it is gone. It writes
// "<contents folder>/server-<pid>.txt": its parent, and "exit" when it ends.
#include "BVRemoteMatsServerReceiver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace
{
class FakeReceiver : public BVRemoteMatsServerReceiver
{
public:
  FakeReceiver(const QString& sessionPath, const QString& contentsPath, int queueId)
    : BVRemoteMatsServerReceiver(sessionPath, contentsPath, queueId)
    , m_outputFolder(QDir(contentsPath).filePath(QStringLiteral("thumbnails")))
  {
    QDir().mkpath(m_outputFolder);
  }
  ~FakeReceiver() override { shutdownServer(); }
  // Lets every request that came finish, so that "EXIT" is the last message.
  void finishRequests() { waitForRequests(); }

  void onExitRequested() override
  {
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

  void onGenerateMaterialMaps(const char* materialName, const char* materialFile, int, int, int, int, float,
                              MaterialQualityType, MaterialImageFormat, const char*, bool, bool) override
  {
    const QString name = QString::fromUtf8(materialName);
    const bool ok = QString::fromUtf8(materialFile).endsWith(QLatin1String(".ok"));
    QStringList paths;
    for (const char* map : {"diffuse", "alpha", "emission", "normal", "specular", "glossiness", "ao"})
      paths << QDir(m_outputFolder).filePath(name + QLatin1Char('_') + QLatin1String(map) + QStringLiteral(".png"));
    notifyMaterialMapsGenerated(materialName, ok, paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                paths[6]);
  }

  void onCreateMaterialPreview(const char* materialName, uint64_t, int width, int height, const char*, int,
                               const char*, double lightIntensity, PreviewOnRenderBusyPolicy, float,
                               const char* outputImagePath) override
  {
    // Only into its own folder, whatever the request says.
    const QString requested = QString::fromUtf8(outputImagePath);
    const QString path = QDir::cleanPath(QDir(m_outputFolder).absoluteFilePath(requested));
    if (!path.startsWith(QDir::cleanPath(m_outputFolder) + QLatin1Char('/')))
    {
      qDebug() << "Refused an output path outside the output folder:" << requested;
      return;
    }
    QImage image(qBound(1, width, 256), qBound(1, height, 256), QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(qHash(QByteArray(materialName)) % 360), 200, int(qBound(0.0, lightIntensity, 1.0) * 255)));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
      notifyThumbnailGenerated(materialName, path);
  }

private:
  QString m_outputFolder;
};

void writeStatus(const QString& contents, const QString& line)
{
  QFile file(QDir(contents).filePath(QStringLiteral("server-%1.txt").arg(::getpid())));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write(line.toUtf8() + '\n');
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const QString contents = arguments.value(1);
  const int queueId = arguments.value(2).toInt();
  auto* pReceiver = new FakeReceiver(QCoreApplication::applicationDirPath(), contents, queueId);
  try
  {
    pReceiver->notifyAppStarted();
  }
  catch (const std::exception& error)
  {
    qDebug() << "INIT not sent:" << error.what();
  }
  writeStatus(contents, QStringLiteral("parent %1").arg(pReceiver->getParentProcessId()));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [pReceiver] {
    if (pReceiver->getParentProcessId() == 0)
    {
      qDebug() << "Parent process not found! Autokill, Banzai!!!";
      pReceiver->onExitRequested();
    }
  });
  watch.start(1000);
  const int code = app.exec();
  pReceiver->finishRequests();
  try
  {
    pReceiver->notifyAppExit();
  }
  catch (const std::exception& error)
  {
    qDebug() << "EXIT not sent:" << error.what();
  }
  delete pReceiver;
  writeStatus(contents, QStringLiteral("exit"));
  return code;
}
