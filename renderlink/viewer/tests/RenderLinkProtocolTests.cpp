// The viewer protocol end to end inside one process: every message written
// by the sender's operation and handed by the receiver to its operation, the
// replies back, and what either end does with payloads it must not trust.
#include "RenderLinkViewerTesting.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace
{
using M = RenderLinkMessages;

class ViewerProtocol : public kvnLinkTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    session = (m_folder.path() + QLatin1Char('/')).toStdWString();
    sender = std::make_unique<kvnRecordingSender>(session.c_str(), nullptr, queueId());
    receiver = std::make_unique<kvnRecordingReceiver>(session.c_str(), queueId());
    sender->startViewer();
  }
  void TearDown() override
  {
    sender.reset();
    receiver.reset();
    kvnLinkTest::TearDown();
  }
  // Hands every message the sender kept to the receiver as the channel delivers it.
  void deliverToReceiver()
  {
    for (const kvnSentMessage& message : sender->sent())
      receiver->onMessage(M::delivered(message.name.c_str()).c_str(), message.bytes.data(),
                          int(message.bytes.size()));
    sender->clearSent();
  }
  void deliverToSender()
  {
    for (const kvnSentMessage& message : receiver->sent())
      sender->onMessage(M::delivered(message.name.c_str()).c_str(), message.bytes.data(), int(message.bytes.size()));
    receiver->clearSent();
  }
  QString path(const char* name) const { return m_folder.path() + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir m_folder;
  std::wstring session;
  std::unique_ptr<kvnRecordingSender> sender;
  std::unique_ptr<kvnRecordingReceiver> receiver;
};

const float kT[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const char* const kTs = "[1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]";

struct RoundTrip
{
  const char* sent;
  std::function<void(RenderLinkSender&)> operation;
  std::string received;
};

TEST_F(ViewerProtocol, EveryMessageReachesTheViewerOperationOfItsNameWithEqualArguments)
{
  const float positions[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float uv[6] = {0, 0, 1, 0, 1, 1};
  const bool flags[3] = {true, false, true};
  const int faces[1] = {3};
  float spawned[32];
  for (int i = 0; i < 32; ++i)
    spawned[i] = float(i);
  const std::string spawnedText = kvnViewerRecord::array(spawned, 32);
  const std::vector<RoundTrip> table = {
    {"addMesh",
     [&](RenderLinkSender& s) { s.addMesh("m", "def", "layer", positions, normals, uv, uv, flags, faces, 1, 3, "mat", "x"); },
     "addMesh(m,def,layer,[0 0 0 1 0 0 1 1 0],[0 0 1 0 0 1 0 0 1],[0 0 1 0 1 1],[0 0 1 0 1 1],[1 0 1],[3],1,3,mat,x)"},
    {"addMesh", [](RenderLinkSender& s) { s.addMesh("e", "def", "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, "", ""); },
     "addMesh(e,def,,null,null,null,null,null,null,0,0,,)"},
    {"addGroup", [](RenderLinkSender& s) { s.addGroup("g", "Model", "third", kT, "key"); },
     std::string("addGroup(g,Model,third,") + kTs + ",key)"},
    {"addInstance", [](RenderLinkSender& s) { s.addInstance("i", "Model", "c", "a", kT, "k"); },
     std::string("addInstance(i,Model,c,a,") + kTs + ",k)"},
    {"addComp", [](RenderLinkSender& s) { s.addComponentDef("c", "c2", true, "four"); }, "addComponentDef(c,c2,1,four)"},
    {"addMaterial", [](RenderLinkSender& s) { s.addMaterial("mat", "Stone", "d.jpg", 0x102030, 0.5f, "o.jpg", "specular:1;"); },
     "addMaterial(mat,Stone,d.jpg,1056816,0.5,o.jpg,specular:1;)"},
    {"addLight",
     [](RenderLinkSender& s) { s.addLight("l", "Model", 2.5f, -1, SpotLight, 30, 45, 1, 2, true, 3, L"Lamp \u00e9", kT, true); },
     std::string("addLight(l,Model,2.5,-1,1,30,45,1,2,1,3,Lamp \u00e9,") + kTs + ",1)"},
    {"spawnInst", [&](RenderLinkSender& s) { s.spawnInstances("s", "Model", "c", "a", 2, spawned, "k"); },
     "spawnInstances(s,Model,c,a,2," + spawnedText + ",k)"},
    {"spawnInst", [](RenderLinkSender& s) { s.spawnInstances("s", "Model", "c", "a", 0, nullptr, "k"); },
     "spawnInstances(s,Model,c,a,0,null,k)"},
    {"remEntity", [](RenderLinkSender& s) { s.removeEntity("e", "Model", true, false); }, "removeEntity(e,Model,1,0)"},
    {"remMeshes", [](RenderLinkSender& s) { s.removeEntityMeshes("e"); }, "removeEntityMeshes(e)"},
    {"clearSess", [](RenderLinkSender& s) { s.clearSession(); }, "clearSession()"},
    {"setCamera", [](RenderLinkSender& s) { s.setCamera(1, 2, 3, 4, 5, 6, 7, 8, 9, true, false, 60, 1, 2, 3, "cam"); },
     "setCamera(1,2,3,4,5,6,7,8,9,1,0,60,1,2,3,cam)"},
    {"setSunByPos", [](RenderLinkSender& s) { s.setSunByPos(12, 180.5f, 45); }, "setSunByPos(12,180.5,45)"},
    {"setSunByTime", [](RenderLinkSender& s) { s.setSunByTime(52.5f, 13.25f, 5, 43200); },
     "setSunByTime(52.5,13.25,5,43200)"},
    {"setToneMap", [](RenderLinkSender& s) { s.setToneMapper(1, 2, 3, true, 4); }, "setToneMapper(1,2,3,1,4)"},
    {"setNavigationType", [](RenderLinkSender& s) { s.setNavigationType(UnrealNavigationType(2)); }, "setNavigationType(2)"},
    {"SETPAUSE", [](RenderLinkSender& s) { s.setRenderPaused(true); }, "setRenderPaused(1)"},
    {"takePicture", [](RenderLinkSender& s) { s.takePicture(L"/tmp/shot.png", 800, 600); },
     "takePicture(/tmp/shot.png,800,600)"},
    {"InputEvent", [](RenderLinkSender& s) { s.sendInputEvent(BVInputEvent{{1, -2, 3, 4}}); }, "sendInputEvent([1 -2 3 4])"},
    {"mountPak", [](RenderLinkSender& s) { s.mountExternalPak(L"/p/a.pak", nullptr); }, "mountExternalPak(/p/a.pak)"},
    {"listAssets", [](RenderLinkSender& s) { s.enumExternalContents(nullptr); }, "enumExternalContents()"},
    {"setFileTranform", [](RenderLinkSender& s) { s.setFileTransform("f", kT); },
     std::string("setFileTransform(f,") + kTs + ")"},
    {"setFileTranform", [](RenderLinkSender& s) { s.setAssetTransform("f", kT); },
     std::string("setFileTransform(f,") + kTs + ")"},
    {"setFileVisible", [](RenderLinkSender& s) { s.setFileVisible("f", true); }, "setFileVisible(f,1)"},
    {"setFileVisible", [](RenderLinkSender& s) { s.setAssetVisible("f", false); }, "setFileVisible(f,0)"},
    {"execCmd", [](RenderLinkSender& s) { s.sendConsoleCommand(QStringLiteral("walk \u00fc")); },
     "sendConsoleCommand(walk \u00fc)"},
    {"ent_conn", [](RenderLinkSender& s) { s.assureEntityConnected(QStringLiteral("child"), QStringLiteral("Model")); },
     "assureEntityConnected(child,Model)"},
    {"EXIT", [](RenderLinkSender& s) { s.requestRenderExit(); }, "onExitRequest()"},
    {"SAVE", [](RenderLinkSender& s) { s.requestSaveData(); }, "onSaveRequest()"},
    {"BEGINTRAN", [](RenderLinkSender& s) { s.beginTransaction("Move"); }, "onBeginTransaction(Move)"},
    {"ENDTRAN", [](RenderLinkSender& s) { s.endTransaction(true); }, "onEndTransaction(1)"},
    {"ENDTRAN", [](RenderLinkSender& s) { s.endTransaction(false); }, "onEndTransaction(0)"},
  };
  for (const RoundTrip& row : table)
  {
    SCOPED_TRACE(row.received);
    sender->clearSent();
    receiver->clearCalls();
    row.operation(*sender);
    const std::vector<kvnSentMessage> sent = sender->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, row.sent);
    deliverToReceiver();
    EXPECT_EQ(receiver->lastCall(), row.received);
  }
}

TEST_F(ViewerProtocol, RequestsAndRepliesMeetTheirCallbacksOnceEach)
{
  // getHandle: the receiver answers with its window handle under the request id.
  receiver->windowHandle = reinterpret_cast<void*>(uintptr_t(0x1234));
  int handles = 0;
  const void* handle = nullptr;
  sender->getWindowHandle([&](const void* h) {
    ++handles;
    handle = h;
  });
  const QStringList ids = sender->pendingGetHandleCallbacks().keys();
  ASSERT_EQ(ids.size(), 1);
  EXPECT_EQ(ids[0].size(), 38);
  EXPECT_TRUE(ids[0].startsWith(QLatin1Char('{')));
  deliverToReceiver();
  EXPECT_EQ(receiver->lastCall(), "getWindowHandle()");
  const std::vector<kvnSentMessage> reply = receiver->sent();
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(reply[0].name, "GET_HANDLE");
  EXPECT_EQ(reply[0].bytes.size(), size_t(8 + 38 + 8));
  const std::vector<char> again = reply[0].bytes;
  deliverToSender();
  sender->onMessage("GET_HANDLE", again.data(), int(again.size()));  // answered already: nothing
  EXPECT_EQ(handles, 1);
  EXPECT_EQ(handle, reinterpret_cast<void*>(uintptr_t(0x1234)));
  EXPECT_TRUE(sender->pendingGetHandleCallbacks().isEmpty());

  // addFile: progress, then the completion, under the id placeAsset made.
  std::vector<std::string> loads;
  sender->placeAsset(L"/assets/tree.fbx", true, false,
                     [&](const char* id, bool ok) { loads.push_back(std::string(id) + (ok ? " ok" : " failed")); });
  deliverToReceiver();
  const std::string call = receiver->lastCall();
  const std::string id = call.substr(call.rfind(',') + 1, 38);
  EXPECT_EQ(call, "addFile(/assets/tree.fbx,1,0," + id + ")");
  receiver->notifyLoadProgress(id.c_str(), 50);
  receiver->notifyLoadCompled(id.c_str(), false);
  receiver->notifyLoadCompled(id.c_str(), true);
  receiver->notifyLoadCompled("{unknown}", true);
  kvnLogCapture log;
  deliverToSender();
  EXPECT_EQ(loads, std::vector<std::string>{id + " failed"});
  EXPECT_EQ(log.count(QStringLiteral("Reply for an unknown request")), 2);

  // mountPak: answered under its path; listAssets: one callback per asset.
  std::vector<std::string> mounts, assets;
  sender->mountExternalPak(L"/p/\u00e4.pak", [&](const wchar_t* p, bool ok) {
    mounts.push_back(kvnViewerRecord::wide(p) + (ok ? " ok" : " failed"));
  });
  sender->enumExternalContents([&](const char* name) { assets.push_back(name); });
  receiver->notifyMountPak(L"/p/\u00e4.pak", true);
  receiver->notifyMountPak(L"/p/other.pak", true);
  receiver->notifyExternalAsset("Oak");
  receiver->notifyExternalAsset("Birch");
  deliverToSender();
  EXPECT_EQ(mounts, std::vector<std::string>{"/p/\u00e4.pak ok"});
  EXPECT_EQ(assets, (std::vector<std::string>{"Oak", "Birch"}));
  EXPECT_TRUE(sender->pendingMountAssetCallbacks().isEmpty());
}

TEST_F(ViewerProtocol, NamesAreCutToTwelveAndTheAliasesReachTheSameOperations)
{
  // A name longer than 12 given to onMessage is cut before dispatch.
  const kvnPayload navigation = kvnPayload().value(int32_t(3));
  receiver->onMessage("setNavigationType", navigation.data(), navigation.size());
  EXPECT_EQ(receiver->lastCall(), "setNavigationType(3)");
  EXPECT_EQ(M::delivered("setFileTranform"), "setFileTranf");
  EXPECT_EQ(M::delivered("removeEntity"), "removeEntity");

  const kvnPayload remove = kvnPayload().text("e").text("Model").value(uint8_t(1)).value(uint8_t(1));
  const kvnPayload id = kvnPayload().text("e");
  const kvnPayload component = kvnPayload().text("c").text("c").value(uint8_t(0)).text("");
  kvnPayload transform = kvnPayload().text("f");
  transform.floats(kvnIdentity());
  const kvnPayload visible = kvnPayload().text("f").value(uint8_t(1));
  const struct
  {
    const char* name;
    const kvnPayload& payload;
    const char* call;
  } aliases[] = {
    {"removeEntity", remove, "removeEntity(e,Model,1,1)"},
    {"removeMeshes", id, "removeEntityMeshes(e)"},
    {"clearSession", id, "clearSession()"},
    {"addComponentDef", component, "addComponentDef(c,c,0,)"},
    {"setFileTranform", transform, "setFileTransform(f,[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])"},
    {"setFileVisible", visible, "setFileVisible(f,1)"},
    {"setNavigationType", navigation, "setNavigationType(3)"},
  };
  for (const auto& alias : aliases)
  {
    receiver->clearCalls();
    receiver->parseMessageContent(alias.name, alias.payload.data(), alias.payload.size());
    EXPECT_EQ(receiver->lastCall(), alias.call) << alias.name;
  }
  // Unknown names, and names that differ in case, are ignored.
  receiver->clearCalls();
  receiver->parseMessageContent("ADDMESH", id.data(), id.size());
  receiver->parseMessageContent("setNavigati", navigation.data(), navigation.size());
  EXPECT_TRUE(receiver->calls().empty());
  EXPECT_EQ(M::viewerNames().size(), 38u);
}

TEST_F(ViewerProtocol, CountsOfZeroAndBelowAreEmptyAndTakeEightBytes)
{
  // addInstance with the id count -5, the parent count 0 and the key count
  // INT64_MIN: empty texts, and the fields behind them are still found.
  kvnPayload p;
  p.count(-5).count(0).text("comp").text("asset").floats(kvnIdentity()).count(INT64_MIN);
  receiver->parseMessageContent("addInstance", p.data(), p.size());
  EXPECT_EQ(receiver->lastCall(), "addInstance(,,comp,asset,[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1],)");

  // An addMesh without corners: negative array counts are null arrays and V = 0.
  kvnPayload mesh;
  mesh.text("m").text("d").text("").count(-1).count(0).count(-7).count(0).count(-1).count(0);
  mesh.value(int32_t(0)).text("mat").count(-3);
  receiver->parseMessageContent("addMesh", mesh.data(), mesh.size());
  EXPECT_EQ(receiver->lastCall(), "addMesh(m,d,,null,null,null,null,null,null,0,0,mat,)");

  // A wide text of negative count is the empty path.
  kvnPayload picture;
  picture.count(-2).value(int32_t(1)).value(int32_t(2));
  receiver->parseMessageContent("takePicture", picture.data(), picture.size());
  EXPECT_EQ(receiver->lastCall(), "takePicture(,1,2)");
}

TEST_F(ViewerProtocol, TransactionBracketsCountTheirDepthAndLogNesting)
{
  kvnLogCapture log;
  receiver->onMessage("BEGINTRAN", "A", 1);
  receiver->onMessage("BEGINTRAN", "B", 1);
  EXPECT_EQ(log.count(QStringLiteral("*** Nested Transaction B is going to start as sub-process of transaction A...")), 1);
  EXPECT_EQ(receiver->transactionDepth(), 2);
  receiver->onMessage("ENDTRAN", "", 0);
  EXPECT_EQ(receiver->transactionDepth(), 1);
  EXPECT_EQ(receiver->transactionName(), "");
  receiver->onMessage("ENDTRAN", "ABORT", 5);
  receiver->onMessage("ENDTRAN", "", 0);
  EXPECT_EQ(receiver->transactionDepth(), 0);
  EXPECT_EQ(log.count(QStringLiteral("onEndTransaction received but no transaction is active!")), 1);
  // Only the exact five bytes abort.
  receiver->clearCalls();
  receiver->onMessage("ENDTRAN", "abort", 5);
  receiver->onMessage("ENDTRAN", "ABORTX", 6);
  receiver->onMessage("ENDTRAN", "ABOR", 4);
  receiver->onMessage("ENDTRAN", "ABORT", 5);
  receiver->onMessage("BEGINTRAN", "", 0);
  EXPECT_EQ(receiver->calls(), (std::vector<std::string>{"onEndTransaction(0)", "onEndTransaction(0)",
                                                         "onEndTransaction(0)", "onEndTransaction(1)",
                                                         "onBeginTransaction()"}));
  // A channel that does not run takes nothing.
  receiver->setChannelRunning(false);
  receiver->onMessage("BEGINTRAN", "C", 1);
  receiver->parseMessageContent("clearSess", "", 0);
  EXPECT_EQ(receiver->transactionDepth(), 1);
  EXPECT_EQ(receiver->lastCall(), "onBeginTransaction(C)");
  receiver->setChannelRunning(true);
}

TEST_F(ViewerProtocol, MaterialMapsReachTheViewerInPayloadOrderWithTheirKinds)
{
  const auto maps = [](const std::vector<std::string>& paths) {
    kvnPayload p;
    p.text("Stone");
    for (const std::string& path : paths)
    {
      p.count(int64_t(path.size() * 2));
      for (char c : path)
        p.value(char16_t(c));
    }
    return p;
  };
  const kvnPayload diffuseAndNormal = maps({"d.jpg", "", "", "n.jpg", "", "", ""});
  receiver->parseMessageContent("MATMAPS", diffuseAndNormal.data(), diffuseAndNormal.size());
  EXPECT_EQ(receiver->calls(),
            (std::vector<std::string>{"onMaterialMapReady(Stone,d.jpg,1)", "onMaterialMapReady(Stone,n.jpg,6)"}));
  receiver->clearCalls();
  const kvnPayload all = maps({"1", "2", "3", "4", "5", "6", "7"});
  receiver->parseMessageContent("MATMAPS", all.data(), all.size());
  std::vector<std::string> kinds;
  for (const std::string& call : receiver->calls())
    kinds.push_back(call.substr(call.size() - 5));
  EXPECT_EQ(kinds, (std::vector<std::string>{",1,1)", ",2,0)", ",3,2)", ",4,6)", ",5,3)", ",6,4)", ",7,5)"}));
  receiver->clearCalls();
  const kvnPayload none = maps({"", "", "", "", "", "", ""});
  receiver->parseMessageContent("MATMAPS", none.data(), none.size());
  EXPECT_TRUE(receiver->calls().empty());
}

struct Malformed
{
  const char* why;
  const char* name;
  kvnPayload payload;
};

TEST_F(ViewerProtocol, MalformedMessagesAreDroppedWholeWithOneLine)
{
  const auto mesh = [](size_t v, std::vector<int32_t> faces, int32_t f, size_t normals) {
    kvnPayload p;
    p.text("m").text("d").text("");
    p.floats(std::vector<float>(3 * v)).floats(std::vector<float>(normals)).floats(std::vector<float>(2 * v));
    p.floats(std::vector<float>(2 * v)).bools(v).ints(faces).value(f).text("mat").text("");
    return p;
  };
  const auto spawn = [](int32_t count, size_t floats) {
    kvnPayload p;
    p.text("s").text("Model").text("c").text("").text("k").value(count).floats(std::vector<float>(floats));
    return p;
  };
  std::vector<Malformed> table = {
    {"faces take more corners than there are", "addMesh", mesh(3, {3, 1}, 2, 9)},
    {"a negative corner count", "addMesh", mesh(3, {4, -1}, 2, 9)},
    {"normals disagree with the positions", "addMesh", mesh(3, {3}, 1, 6)},
    {"the face count differs from its array", "addMesh", mesh(3, {3}, 2, 9)},
    {"floats not 16 per placement", "spawnInst", spawn(2, 31)},
    {"a negative placement count", "spawnInst", spawn(-1, 0)},
    {"a transform of 15", "addInstance", kvnPayload().text("i").text("M").text("c").text("").floats(std::vector<float>(15)).text("")},
    {"a text count past the end", "remMeshes", kvnPayload().count(100).text("abc")},
    {"an array count past the end", "addGroup", kvnPayload().text("g").text("M").text("").count(1LL << 60)},
    {"the payload ends inside a field", "setSunByPos", kvnPayload().value(int32_t(1)).value(1.0f)},
    {"an odd wide byte count", "mountPak", kvnPayload().count(3).value(int32_t(0))},
  };
  for (const Malformed& row : table)
  {
    SCOPED_TRACE(row.why);
    receiver->clearCalls();
    kvnLogCapture log;
    receiver->parseMessageContent(row.name, row.payload.data(), row.payload.size());
    EXPECT_TRUE(receiver->calls().empty()) << receiver->lastCall();
    // The channel's own thread may log its connection meanwhile: only the receiver's error lines count.
    EXPECT_EQ(log.count(QStringLiteral("Error on receiver:")), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Error on receiver: -20 - malformed ") + QLatin1String(row.name)), 1);
  }
  // The receiver goes on with the next message.
  const kvnPayload id = kvnPayload().text("e");
  receiver->parseMessageContent("remMeshes", id.data(), id.size());
  EXPECT_EQ(receiver->lastCall(), "removeEntityMeshes(e)");

  // The sender drops a reply that does not fit the same way.
  kvnLogCapture log;
  int handles = 0;
  sender->getWindowHandle([&](const void*) { ++handles; });
  const std::string request = sender->pendingGetHandleCallbacks().keys().value(0).toStdString();
  const kvnPayload cut = kvnPayload().text(request).value(int32_t(7));
  sender->onMessage("GET_HANDLE", cut.data(), cut.size());
  EXPECT_EQ(handles, 0);
  EXPECT_EQ(log.count(QStringLiteral("Error on sender: -20 - malformed GET_HANDLE")), 1);
}

TEST_F(ViewerProtocol, PayloadsAreBuiltAtTheirExactSizeWhateverTheirLength)
{
  // Far beyond the fixed buffers of 8192 and 2048 bytes: nothing is cut.
  const QString command = QString(20000, QLatin1Char('x'));
  sender->sendConsoleCommand(command);
  const std::wstring path = L"/" + std::wstring(5000, L'p') + L".png";
  sender->takePicture(path.c_str(), 1, 2);
  sender->setCamera(1, 2, 3, 4, 5, 6, 7, 8, 9, false, false, 1, 2, 3, 4, "abc");
  sender->setToneMapper(1, 2, 3, true, 4);
  const std::vector<kvnSentMessage> sent = sender->sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].bytes.size(), size_t(8 + 20000));
  EXPECT_EQ(sent[1].bytes.size(), size_t(8 + 2 * path.size() + 8));
  EXPECT_EQ(sent[2].bytes.size(), size_t(62 + 3));
  EXPECT_EQ(sent[3].bytes.size(), 17u);
  float last = 0;
  std::memcpy(&last, sent[3].bytes.data() + 13, 4);
  EXPECT_EQ(last, 4.0f);
  deliverToReceiver();
  EXPECT_EQ(receiver->calls()[0], "sendConsoleCommand(" + command.toStdString() + ")");
}
} // namespace
