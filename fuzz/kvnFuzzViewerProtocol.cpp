// A message of the real-time viewer protocol written by the other process:
// its name and payload into the viewer's and the application's onMessage,
// both over recording ends that keep what the scene operations and reply
// handlers receive (reading every array by the counts they are handed).
//
// Input: one byte choosing the name from the protocol's names (the viewer's,
// the two transaction names, the application's), or, past them, up to 12
// bytes of name ended by a zero; the rest is the payload.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "RenderLinkRecorders.h"

#include <QDir>

#include <unistd.h>

namespace
{
using M = RenderLinkMessages;

const std::vector<std::string>& senderNames()
{
  static const std::vector<std::string> names = {M::kInit,      M::kExit,         M::kSaved,
                                                 M::kGenerateMaps, M::kModelLoaded, M::kLoadProgress,
                                                 M::kHandle,    M::kEnumAsset,    M::kPakMounted};
  return names;
}

// Viewer names, then "BEGINTRAN" and "ENDTRAN", then the application's names.
const std::vector<std::string>& allNames()
{
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = M::viewerNames();
    all.push_back(M::kBeginTransaction);
    all.push_back(M::kEndTransaction);
    all.insert(all.end(), senderNames().begin(), senderNames().end());
    return all;
  }();
  return names;
}

std::wstring fuzzSession()
{
  return (kvnFuzzPath(QStringLiteral("viewer")) + QLatin1Char('/')).toStdWString();
}

// The two ends, made once per process on queue ids of their own.
kvnRecordingReceiver& receiver()
{
  static const std::wstring session = fuzzSession();
  static kvnRecordingReceiver end(session.c_str(), -(int(::getpid()) * 16 + 9));
  return end;
}

kvnRecordingSender& sender()
{
  static const std::wstring session = fuzzSession();
  static kvnRecordingSender end(session.c_str(), nullptr, -(int(::getpid()) * 16 + 10));
  return end;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

int kvnFuzzViewerProtocol(const uint8_t* data, size_t size)
{
  if (!size)
    return 0;
  QDir().mkpath(kvnFuzzPath(QStringLiteral("viewer")));
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string name;
  size_t at = 1;
  if (data[0] < allNames().size())
    name = allNames()[data[0]];
  else
  {
    while (at < size && at <= 12 && bytes[at])
      name.push_back(bytes[at++]);
    if (at < size && !bytes[at])
      ++at;
  }
  // The payload as the listener hands it: its own copy.
  const std::vector<char> payload(bytes + std::min(at, size), bytes + size);
  const char* p = payload.empty() ? "" : payload.data();
  const int length = int(std::min<size_t>(payload.size(), 0x7fffffff));

  const QtMessageHandler previous = qInstallMessageHandler(&quiet);
  receiver().onMessage(name.c_str(), p, length);
  // The application's end with the viewer started, as its replies expect.
  sender().startViewer();
  sender().onMessage(name.c_str(), p, length);
  sender().endViewer();
  qInstallMessageHandler(previous);

  for (const kvnSentMessage& reply : receiver().sent())
    if (reply.name != M::kHandle)
      kvnFuzzFail("the viewer sent something other than a handle reply");
  receiver().clearCalls();
  receiver().clearSent();
  sender().clearSent();
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzViewerProtocolSeeds()
{
  std::vector<std::pair<QString, QByteArray>> seeds;
  const auto add = [&](const std::string& name, const std::vector<char>& payload) {
    const auto found = std::find(allNames().begin(), allNames().end(), M::delivered(name.c_str()));
    if (found == allNames().end())
      kvnFuzzFail("a seed of an unknown name");
    QByteArray seed(1, char(found - allNames().begin()));
    seed.append(payload.data(), int(payload.size()));
    seeds.emplace_back(QString::fromStdString(M::delivered(name.c_str())), seed);
  };
  const QtMessageHandler previous = qInstallMessageHandler(&quiet);
  {
    kvnRecordingSender s(L"/nonexistent/", nullptr, -(int(::getpid()) * 16 + 11));
    s.startViewer();
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const bool flags[4] = {true, true, true, true};
    const int faces[2] = {3, 1};
    s.addMesh("m", "def", "0", square, square, uv, uv, flags, faces, 2, 4, "mat", "");
    s.addGroup("g", "Model", "", t, "key");
    s.addInstance("i", "Model", "def", "", t, "mat");
    s.addComponentDef("def", "def", false, "");
    s.addMaterial("mat", "Stone", "d.jpg", 0x808080, 1, "", "specular:0.5;");
    s.addLight("l", "Model", 1, -1, SpotLight, 30, 45, 0, 0, true, 0, L"lamp", t, false);
    float two[32];
    for (int i = 0; i < 32; ++i)
      two[i] = float(i % 5);
    s.spawnInstances("s", "Model", "def", "", 2, two, "");
    s.removeEntity("i", "Model", false, false);
    s.removeEntityMeshes("def");
    s.clearSession();
    s.setCamera(0, -10, 5, 0, 0, 0, 0, 0, 1, false, false, 60, 0, 0, 0, "persp");
    s.setSunByPos(0, 180, 45);
    s.setSunByTime(52, 13, 0, 43200);
    s.setToneMapper(1, 1, 1, true, 1);
    s.setNavigationType(UnrealNavigationType(1));
    s.setRenderPaused(true);
    s.takePicture(L"shot.png", 64, 48);
    s.sendInputEvent(BVInputEvent{{1, 2, 3, 4}});
    s.getWindowHandle(nullptr);
    s.placeAsset(L"tree.fbx", false, false, nullptr);
    s.mountExternalPak(L"a.pak", nullptr);
    s.enumExternalContents(nullptr);
    s.setFileTransform("f", t);
    s.setFileVisible("f", true);
    s.sendConsoleCommand(QStringLiteral("CallOnActor i open"));
    s.assureEntityConnected(QStringLiteral("i"), QStringLiteral("def"));
    s.beginTransaction("Move");
    s.endTransaction(true);
    s.requestSaveData();
    s.requestRenderExit();
    for (const kvnSentMessage& message : s.sent())
      add(message.name, message.bytes);
    // The viewer's map answer, which the application sends from its reply function.
    const std::vector<char> maps = M::Writer::build([](M::Writer& w) {
      w.text("Stone");
      for (const char16_t* path : {u"d.jpg", u"", u"", u"n.jpg", u"", u"", u"o.jpg"})
        w.wideText(path);
    });
    add(M::kMaterialMaps, maps);
    // The two the application never sends.
    add(M::kEnableVR, M::Writer::build([](M::Writer& w) { w.flag(true); }));
    add(M::kSetNavigationSpeed, M::Writer::build([](M::Writer& w) { w.int32(3); }));
  }
  {
    kvnRecordingReceiver r(L"/nonexistent/", -(int(::getpid()) * 16 + 12));
    r.notifyHandleRetrieved("{id}", nullptr);
    r.notifyLoadCompled("{id}", true);
    r.notifyLoadProgress("{id}", 50);
    r.notifyExternalAsset("Oak");
    r.notifyMountPak(L"a.pak", true);
    r.generateMaterialMaps("Stone", 1, 2, 3, 4, 0.5f, MaterialQualityType(1), MaterialImageFormat(0), true, false);
    for (const kvnSentMessage& message : r.sent())
      add(message.name, message.bytes);
    add(M::kInit, {});
  }
  qInstallMessageHandler(previous);
  // Names that repeat (the two transaction ends, the two file transforms) keep a number.
  std::map<QString, int> seen;
  for (auto& seed : seeds)
    if (++seen[seed.first] > 1)
      seed.first += QString::number(seen[seed.first]);
  return seeds;
}
