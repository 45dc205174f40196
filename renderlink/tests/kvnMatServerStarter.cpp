// Starts a material preview server for the render link's tests and stays
// until it is killed:
//   kvnMatServerStarter detached <server program> <contents folder> <queue id>
//     creates the channel, starts the server detached and prints
//     "init <server pid>" when it has announced itself;
//   kvnMatServerStarter direct <server program> <contents folder> <queue id>
//     starts the server as its own child without a channel, prints "started <pid>".
#include "BVRemoteMatServerSender.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

namespace
{
class Starter : public BVRemoteMatServerSender
{
public:
  using BVRemoteMatServerSender::BVRemoteMatServerSender;
  ~Starter() { shutdown(); }
  void onThumbnailGenerated(const char*, const QString&) override {}
  void onMaterialMapsGenerated(const char*, bool, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&, const QString&) override
  {
  }
  void onAppInit() override
  {
    BVRemoteMatServerSender::onAppInit();
    std::printf("init %d\n", peerProcessId());
    std::fflush(stdout);
  }
};
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() < 5)
  {
    std::fprintf(stderr, "usage: kvnMatServerStarter detached|direct <server> <contents> <queue id>\n");
    return 2;
  }
  const QString server = arguments[2], contents = arguments[3];
  const int queueId = arguments[4].toInt();
  if (arguments[1] == QLatin1String("direct"))
  {
    QProcess child;
    child.setProgram(server);
    child.setArguments({contents, QString::number(queueId)});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    if (!child.waitForStarted())
      return 1;
    std::printf("started %lld\n", static_cast<long long>(child.processId()));
    std::fflush(stdout);
    child.waitForFinished(-1);
    return 0;
  }
  Starter starter(QString(), contents, queueId);
  starter.startServer(server);
  return app.exec();
}
