// Starts kvnViewer through the render link's sender and stays until it is
// killed: kvnViewerStarter <viewer program> <session folder> <queue id>.
// Prints "init <viewer pid>" once the viewer has announced itself.
#include "RenderLinkSender.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{
class Starter : public RenderLinkSender
{
public:
  using RenderLinkSender::RenderLinkSender;
  ~Starter() override { closeSender(); }
  void onRenderInit() override
  {
    RenderLinkSender::onRenderInit();
    std::printf("init %lld\n", static_cast<long long>(viewerProcessId()));
    std::fflush(stdout);
  }
};
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() < 4)
  {
    std::fprintf(stderr, "usage: kvnViewerStarter <viewer> <session folder> <queue id>\n");
    return 2;
  }
  Starter starter(arguments[2].toStdWString().c_str(), nullptr, arguments[3].toInt());
  starter.startRender(arguments[1].toStdWString().c_str(), true);
  return app.exec();
}
