// kvnViewer: the stand-in real-time viewer. It takes the queue id of the
// render link from its first argument (the window position and size follow as
// "-WinX=", "-WinY=", "-ResX=", "-ResY=", "-vr" is ignored), keeps the streamed
// scene and draws it simply into frames of -ResX by -ResY that it sends over
// the link; with KVN_VIEWER_WINDOW=1 and a display it shows a window of its
// own instead. It ends on "EXIT" or when the program that started it has gone.
#include "kvnViewerReceiver.h"

#include "kvnCallJournal.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace
{
class kvnViewerWindow : public QRasterWindow
{
public:
  explicit kvnViewerWindow(kvnViewerReceiver& receiver) : m_receiver(receiver)
  {
    setTitle(QStringLiteral("kvnViewer - stand-in viewer, renders simply"));
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QImage image(size(), QImage::Format_ARGB32);
    m_receiver.scene().render(image);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    painter.setPen(Qt::darkGray);
    painter.drawText(8, height() - 8, QStringLiteral("Stand-in viewer: flat shading, painter's order"));
  }

private:
  kvnViewerReceiver& m_receiver;
};

int argumentValue(const QStringList& arguments, const QString& prefix, int fallback)
{
  for (const QString& argument : arguments)
    if (argument.startsWith(prefix))
    {
      bool ok = false;
      const int value = argument.mid(prefix.size()).toInt(&ok);
      return ok ? value : fallback;
    }
  return fallback;
}
} // namespace

int main(int argc, char** argv)
{
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  bool ok = false;
  const int queueId = arguments.size() > 1 ? arguments[1].toInt(&ok) : 0;
  if (!ok)
  {
    std::fprintf(stderr, "usage: kvnViewer <queue id> [-vr] [-ResX=n] [-ResY=n] [-WinX=n] [-WinY=n]\n");
    return 2;
  }
  kvnViewerReceiver receiver(QDir::currentPath() + QLatin1Char('/'), queueId);

  receiver.setFrameSize(QSize(std::max(16, argumentValue(arguments, QStringLiteral("-ResX="), 640)),
                               std::max(16, argumentValue(arguments, QStringLiteral("-ResY="), 480))));
  receiver.takeFrameRequest();
  QTimer frames;
  QObject::connect(&frames, &QTimer::timeout, &app, [&receiver] {
    if (receiver.takeFrameRequest())
      receiver.sendCurrentFrame();
  });

  // A window of its own only when asked for and where there is a display.
  std::unique_ptr<kvnViewerWindow> window;
  const QString platform = QGuiApplication::platformName();
  const bool ownWindow = qgetenv("KVN_VIEWER_WINDOW") == "1";
  receiver.setFramesOn(!ownWindow);
  if (!ownWindow)
    frames.start(kvnViewerReceiver::kFrameIntervalMs);
  else if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
  {
    window.reset(new kvnViewerWindow(receiver));
    window->setGeometry(argumentValue(arguments, QStringLiteral("-WinX="), 100),
                        argumentValue(arguments, QStringLiteral("-WinY="), 100),
                        std::max(64, argumentValue(arguments, QStringLiteral("-ResX="), 960)),
                        std::max(64, argumentValue(arguments, QStringLiteral("-ResY="), 540)));
    window->show();
    receiver.setWindowId(quintptr(window->winId()));
    QObject::connect(&receiver, &kvnViewerReceiver::changed, window.get(), [&window] { window->requestUpdate(); });
  }

  QObject::connect(&receiver, &kvnViewerReceiver::exitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QTimer parentWatch;
  QObject::connect(&parentWatch, &QTimer::timeout, &app, [&] {
    if (receiver.getParentProcessId() == 0)
    {
      if (kvnCallJournal::isEnabled())
        kvnCallJournal::record(QStringLiteral("kvnViewer"), QStringLiteral("starterGone"));
      app.quit();
    }
  });
  parentWatch.start(200);

  receiver.start();
  const int result = app.exec();
  receiver.finish();
  return result;
}
