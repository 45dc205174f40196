// A message of the real-time viewer protocol from the outside host, through
// the main program's receiver into a test drawing made current in a console
// stand-in: the receiver's own reader, then the scene operation on the
// drawing (a small scene under the ids the seeds name is there first). A
// message must leave no open transaction behind once the receiver ends, and
// must send nothing but the answers of a handle, a load or a mount.
//
// Input: one byte choosing the name from the viewer's names and the two
// transaction names (the order of the viewer protocol target, whose inputs
// of those names are this target's seeds); the rest is the payload.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnExternalRenderReceiver.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbPolyMesh.h"

#include "RenderLinkMessages.h"

#include <QCoreApplication>

#include <cstdlib>

#include <unistd.h>

namespace
{
using M = RenderLinkMessages;

const std::vector<std::string>& names()
{
  static const std::vector<std::string> all = [] {
    std::vector<std::string> list = M::viewerNames();
    list.push_back(M::kBeginTransaction);
    list.push_back(M::kEndTransaction);
    return list;
  }();
  return all;
}

class FuzzReceiver : public kvnExternalRenderReceiver
{
public:
  explicit FuzzReceiver(int queueId) : kvnExternalRenderReceiver(QString(), queueId) { acceptMessages(); }
  ~FuzzReceiver() override { closeReceiver(); }
  void close() { closeReceiver(); }
  void sendMessage(const char* name, const void*, int) override { sent.push_back(name ? name : ""); }
  std::vector<std::string> sent;
};

FuzzReceiver& receiver()
{
  static FuzzReceiver* s_receiver = nullptr;
  if (!s_receiver)
  {
    kvnFuzzApplication();
    kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbAssetsSpawner>();
    // Its channel's shared memory goes at exit; a run that ends without its
    // exit handlers leaves it to the next channel's start, which removes it.
    s_receiver = new FuzzReceiver(-(int(::getpid()) * 16 + 13));
    std::atexit([] { s_receiver->close(); });
  }
  return *s_receiver;
}

// The console registered while one input runs.
class ConsoleScope
{
public:
  explicit ConsoleScope(OdDbDatabase* db)
  {
    m_console.current = db;
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  ~ConsoleScope()
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  ConsoleScope(const ConsoleScope&) = delete;
  ConsoleScope& operator=(const ConsoleScope&) = delete;

private:
  kvnFakeConsole m_console;
};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

int kvnFuzzRemoteReceiver(const uint8_t* data, size_t size)
{
  if (!size || data[0] >= names().size())
    return 0;
  FuzzReceiver& r = receiver();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const QtMessageHandler previous = qInstallMessageHandler(&quiet);
  {
    ConsoleScope console(pDb.get());
    kvnRemoteScene& scene = r.scene();
    // The ids the seeds name.
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int three = 3;
    scene.addComponentDef("def");
    scene.addGroup("g", "Model", t, "");
    scene.addInstance("i", "Model", "def", t, "");
    scene.addMesh("m", "def", "", tri, nullptr, 3, &three, 1, "");
    const std::vector<char> payload(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    r.onMessage(names()[data[0]].c_str(), payload.empty() ? "" : payload.data(), int(payload.size()));
    r.finish();
    if (pDb->numActiveTransactions() != 0)
      kvnFuzzFail("a host transaction was left open");
    scene.forget();
  }
  qInstallMessageHandler(previous);
  for (const std::string& name : r.sent)
    if (name != M::kHandle && name != M::kModelLoaded && name != M::kLoadProgress && name != M::kPakMounted &&
        name != M::kSaved)
      kvnFuzzFail("the receiver sent something it should not");
  r.sent.clear();
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzRemoteReceiverSeeds()
{
  std::vector<std::pair<QString, QByteArray>> seeds;
  for (const auto& seed : kvnFuzzViewerProtocolSeeds())
    if (!seed.second.isEmpty() && uint8_t(seed.second[0]) < names().size())
      seeds.push_back(seed);
  return seeds;
}
