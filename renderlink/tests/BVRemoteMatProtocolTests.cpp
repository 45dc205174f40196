// The material preview protocol: the payload layouts byte by byte, the
// application's sender against the test server program, both sides against
// an echoing peer, a lost server, the server's bounded pool, and the
// server's watch of the process that started it.
#include "kvnRenderLinkTesting.h"

#include "BVRemoteMatMessages.h"
#include "BVRemoteMatServerSender.h"
#include "BVRemoteMatsServerReceiver.h"
#include "OdIpcProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstring>
#include <map>

namespace
{
using Msg = BVRemoteMatMessages;

// Copies the bytes out because a field can start at an unaligned offset: in the sample request the
// second string length sits at 32 + 8 + 4 = 44, no multiple of 8. T must be trivially copyable,
// and the caller must have checked that offset + sizeof(T) lies within the buffer.
template <typename T> T at(const std::vector<char>& bytes, size_t offset)
{
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Reads an eight-byte length and then that many characters, and moves offset past both, so
// repeated calls walk consecutive strings. With "Wood" at offset 32 it leaves offset at 44. The
// length is taken as it stands, so use this on payloads whose size the test has already asserted.
std::string stringAt(const std::vector<char>& bytes, size_t& offset)
{
  const int64_t length = at<int64_t>(bytes, offset);
  std::string text(bytes.data() + offset + 8, size_t(length));
  offset += 8 + size_t(length);
  return text;
}

// Records what reaches the application's side.
class TestSender : public BVRemoteMatServerSender, public kvnRecorder
{
public:
  using BVRemoteMatServerSender::BVRemoteMatServerSender;
  // Shuts down here, while the recorded lists still exist and virtual calls still reach these
  // overrides. By the time the base destructor runs, both are gone.
  ~TestSender() { shutdown(); }

  struct Maps
  {
    std::string name;
    bool success;
    QStringList paths;
  };

  // The name is copied into a std::string, so the entry does not depend on the pointer after the
  // call.
  void onThumbnailGenerated(const char* materialName, const QString& imagePath) override
  {
    record([&] { thumbnails.emplace_back(materialName, imagePath); });
  }
  void onMaterialMapsGenerated(const char* materialName, bool success, const QString& diffuse, const QString& alpha,
                               const QString& emission, const QString& normal, const QString& specular,
                               const QString& glossiness, const QString& ambientOcclusion) override
  {
    record([&] {
      // The order of the seven paths is what the tests compare against, from diffuse to ambient
      // occlusion. It has to match the order in sampleMapsReply() and in the expected file names.
      maps.push_back({materialName, success, {diffuse, alpha, emission, normal, specular, glossiness, ambientOcclusion}});
    });
  }
  void onAppInit() override
  {
    // The base handler runs before the count goes up, so a test that has waited for inits == 1 can
    // check initialized() at once. onAppExit() keeps the same order for exits.
    BVRemoteMatServerSender::onAppInit();
    record([&] { ++inits; });
  }
  void onAppExit() override
  {
    BVRemoteMatServerSender::onAppExit();
    record([&] { ++exits; });
  }
  void onServerLost() override { record([&] { ++lost; }); }
  void onRequestDropped(RequestKind kind, const char* materialName) override
  {
    record([&] { dropped.emplace_back(kind, materialName); });
  }

  // Sends any name with any bytes, past the typed request methods, so that tests can produce wrong
  // names and truncated payloads. An empty vector goes out as a message of size zero, as for
  // "INIT" and "quit".
  void sendRaw(const char* name, const std::vector<char>& bytes)
  {
    BVInterProcessMessagesManager::sendMessage(name, bytes.data(), int(bytes.size()));
  }
  bool initialized() const { return serverInitialized; }

  std::vector<std::pair<std::string, QString>> thumbnails;
  std::vector<Maps> maps;
  std::vector<std::pair<RequestKind, std::string>> dropped;
  int inits = 0, exits = 0, lost = 0;
};

// Records what reaches the server's side.
class TestReceiver : public BVRemoteMatsServerReceiver, public kvnRecorder
{
public:
  using BVRemoteMatsServerReceiver::BVRemoteMatsServerReceiver;
  // Ends the server side before the members its handlers write to are destroyed.
  ~TestReceiver() override { shutdownServer(); }

  void onExitRequested() override { record([&] { ++exitRequests; }); }
  void onGenerateMaterialMaps(const char* materialName, const char*, int, int, int, int, float, MaterialQualityType,
                              MaterialImageFormat, const char*, bool, bool) override
  {
    record([&] { mapRequests.push_back(materialName); });
  }
  // Counts itself in, raises the peak, answers if asked to, counts itself out and records last. A
  // test that sees N entries in previews therefore knows that N handlers have already made their
  // replies and left the active count.
  void onCreateMaterialPreview(const char* materialName, uint64_t windowHandle, int, int, const char*, int,
                               const char*, double lightIntensity, PreviewOnRenderBusyPolicy, float,
                               const char* outputImagePath) override
  {
    const int now = ++m_active;
    int seen = maxActive.load();
    // Raises the peak without a lock. A failed exchange reloads seen, so the test is repeated
    // against the newer value: with now 3 and seen 2, if another thread stores 4 first, seen
    // becomes 4 and the loop ends without lowering the peak.
    while (now > seen && !maxActive.compare_exchange_weak(seen, now))
    {
    }
    if (answerThumbnails)
      notifyThumbnailGenerated(materialName, QString::fromUtf8(outputImagePath));
    --m_active;
    record([&] { previews.push_back({materialName, windowHandle, lightIntensity}); });
  }
  void sendRaw(const char* name, const std::vector<char>& bytes)
  {
    BVInterProcessMessagesManager::sendMessage(name, bytes.data(), int(bytes.size()));
  }
  int poolLimit() const { return maxConcurrentRequests(); }

  struct Preview
  {
    std::string name;
    uint64_t windowHandle;
    double lightIntensity;
  };
  std::vector<Preview> previews;
  std::vector<std::string> mapRequests;
  std::atomic<int> exitRequests{0};
  std::atomic<int> maxActive{0};
  // A plain bool read by the handlers, so change it only while no preview request is outstanding.
  bool answerThumbnails = false;

private:
  std::atomic<int> m_active{0};
};

// The values are chosen so that mistakes show: the handle has eight different bytes, so a
// truncated or byte-swapped copy differs, and the floats are exact in binary, so they can be
// compared with EXPECT_EQ.
BVThumbnailRequest sampleRequest()
{
  BVThumbnailRequest r;
  r.windowHandle = 0x1122334455667788ull;
  r.width = 128;
  r.height = 96;
  r.renderSeconds = 3;
  r.lightIntensity = 0.75f;
  r.busyPolicy = InterruptRunning;
  r.textureScale = 2.5f;
  r.materialName = "Wood";
  r.materialFile = "a.mat";
  r.previewGeometry = "sphere1";
  r.outputImagePath = "o.png";
  return r;
}

// The last path is one character longer than the other six, which is where the 5 * 6 + 6 in the
// size check comes from.
BVMapsReply sampleMapsReply()
{
  BVMapsReply r;
  r.materialName = "Stone";
  r.success = true;
  r.paths = {u"d.png", u"a.png", u"e.png", u"n.png", u"s.png", u"g.png", u"ao.png"};
  return r;
}

// One setting is negative to check the sign, and the two flags differ so that swapping them would
// be noticed.
BVMapsRequest sampleMapsRequest()
{
  BVMapsRequest r;
  r.settings = {1, -2, 3, 4};
  r.floatSetting = 0.5f;
  r.quality = MaterialQualityType(2);
  r.format = MaterialImageFormat(1);
  r.materialName = "Stone";
  r.materialFile = "stone.mat";
  r.outputFolder = "maps";
  r.firstFlag = true;
  r.secondFlag = false;
  return r;
}
} // namespace

TEST(MaterialPreviewLayout, EachPayloadHasItsTablesOffsetsAndReadsBack)
{
  // The thumbnail request of 5, 4, 7 and 5 string bytes is 64 + 21 long, the
  // material name first after the 32 fixed bytes.
  const BVThumbnailRequest request = sampleRequest();
  const std::vector<char> bytes = Msg::write(request);
  ASSERT_EQ(bytes.size(), 85u);
  EXPECT_EQ(at<uint64_t>(bytes, 0), request.windowHandle);
  EXPECT_EQ(at<int32_t>(bytes, 8), 128);
  EXPECT_EQ(at<int32_t>(bytes, 12), 96);
  EXPECT_EQ(at<int32_t>(bytes, 16), 3);
  EXPECT_EQ(at<float>(bytes, 20), 0.75f);
  // InterruptRunning travels as the 32-bit number 1.
  EXPECT_EQ(at<int32_t>(bytes, 24), 1);
  EXPECT_EQ(at<float>(bytes, 28), 2.5f);
  size_t offset = 32;
  for (const char* text : {"Wood", "a.mat", "sphere1", "o.png"})
    EXPECT_EQ(stringAt(bytes, offset), text);
  // Ending exactly at the size shows that nothing follows the fourth string.
  EXPECT_EQ(offset, bytes.size());
  BVThumbnailRequest back;
  ASSERT_TRUE(Msg::read(bytes.data(), int(bytes.size()), back));
  EXPECT_EQ(back.materialName, "Wood");
  EXPECT_EQ(back.outputImagePath, "o.png");
  EXPECT_EQ(back.windowHandle, request.windowHandle);
  EXPECT_EQ(back.busyPolicy, InterruptRunning);

  const BVMapsRequest maps = sampleMapsRequest();
  const std::vector<char> mapBytes = Msg::write(maps);
  // The 54 bytes are 28 of numbers, three eight-byte lengths and two one-byte flags. With 18
  // characters the payload is 72 long, which puts the flags at 70 and 71, after the strings.
  ASSERT_EQ(mapBytes.size(), 54u + 5 + 9 + 4);
  EXPECT_EQ(at<int32_t>(mapBytes, 4), -2);
  EXPECT_EQ(at<float>(mapBytes, 16), 0.5f);
  EXPECT_EQ(at<int32_t>(mapBytes, 20), 2);
  EXPECT_EQ(at<int32_t>(mapBytes, 24), 1);
  offset = 28;
  for (const char* text : {"Stone", "stone.mat", "maps"})
    EXPECT_EQ(stringAt(mapBytes, offset), text);
  EXPECT_EQ(mapBytes[offset], 1);
  EXPECT_EQ(mapBytes[offset + 1], 0);

  BVThumbnailReply reply{"Wood", u"/out/w\u00e9.png"};
  const std::vector<char> replyBytes = Msg::write(reply);
  // Two lengths take 16 bytes, the name one byte per character and the path two, as UTF-16. The
  // accented letter is a single unit, so the path counts 11 characters and the total is 42; in
  // UTF-8 it would have taken 12 bytes.
  EXPECT_EQ(replyBytes.size(), 16u + 4 + 2 * 11);
  const BVMapsReply mapsReply = sampleMapsReply();
  const std::vector<char> mapsReplyBytes = Msg::write(mapsReply);
  // Eight lengths and the success flag make 65, the name adds 5 and the 36 path characters add 72,
  // so 142 in all.
  EXPECT_EQ(mapsReplyBytes.size(), 65u + 5 + 2 * (5 * 6 + 6));
  // The flag follows the name directly: 8 bytes of length and 5 of "Stone" put it at offset 13.
  EXPECT_EQ(mapsReplyBytes[8 + 5], 1);

  // Every payload cut short is refused by its reader.
  struct Case
  {
    const char* name;
    std::vector<char> bytes;
    // Hides the payload type behind one signature, so a single loop can try all four readers.
    std::function<bool(const char*, int)> read;
  };
  const Case cases[] = {
    {"thumbnail request", bytes, [](const char* d, int n) { BVThumbnailRequest r; return Msg::read(d, n, r); }},
    {"thumbnail reply", replyBytes, [](const char* d, int n) { BVThumbnailReply r; return Msg::read(d, n, r); }},
    {"map request", mapBytes, [](const char* d, int n) { BVMapsRequest r; return Msg::read(d, n, r); }},
    {"map reply", mapsReplyBytes, [](const char* d, int n) { BVMapsReply r; return Msg::read(d, n, r); }},
  };
  for (const Case& c : cases)
  {
    EXPECT_TRUE(c.read(c.bytes.data(), int(c.bytes.size()))) << c.name;
    // Runs from an empty payload to one byte short of the full size, so cuts inside the fixed
    // part, a length and a string are all tried.
    for (size_t cut = 0; cut < c.bytes.size(); ++cut)
      EXPECT_FALSE(c.read(c.bytes.data(), int(cut))) << c.name << " cut at " << cut;
  }
}

class MaterialPreviewLink : public kvnLinkTest
{
protected:
  // A fatal failure here keeps the test body from running without a usable directory. The
  // directory lasts as long as the fixture object, which is one test.
  void SetUp() override { ASSERT_TRUE(m_contents.isValid()); }
  QString contents() const { return m_contents.path(); }
  QTemporaryDir m_contents;
};

TEST_F(MaterialPreviewLink, TheSenderDrivesTheServerProgramToTheEnd)
{
  const int id = queueId();
  TestSender sender(QString(), contents(), id);
  // True although no server has been started yet, so this is no proof of a live process. It turns
  // false once a send has failed, as the lost server test shows.
  EXPECT_TRUE(sender.isServerRunning());
  sender.startServer(kvnTestProgram("kvnFakeMatServer"));
  ASSERT_TRUE(sender.waitFor([&] { return sender.inits == 1; }));
  EXPECT_TRUE(sender.initialized());
  const QString thumbnails = QDir(contents()).filePath(QStringLiteral("thumbnails"));
  // Kept in a named QByteArray because constData() is passed on below and must stay valid during
  // the call.
  const QByteArray first = QDir(thumbnails).filePath(QStringLiteral("first.png")).toUtf8();
  sender.createMaterialPreview(0x42, 20, 10, "wood.mat", "Wood", 1, "sphere", 0.5, AbortRequest, 1.f, first.constData());
  // The overload without a window handle, given a relative output name. The check further down
  // expects the server to resolve it inside the thumbnails folder, while the absolute path above
  // comes back unchanged.
  sender.createMaterialPreview(8, 6, "stone.mat", "Stone", 1, "cube", 1.0, InterruptRunning, 1.f, "second.png");
  sender.generateMaterialMaps("Moss", "moss.ok", 1, 2, 3, 4, 0.5f, MaterialQualityType(0), MaterialImageFormat(0),
                              "maps", true, true);
  // The fake server fails this one, so no reply is due and the wait below expects a single maps
  // entry.
  sender.generateMaterialMaps("Clay", "clay.bad", 1, 2, 3, 4, 0.5f, MaterialQualityType(0), MaterialImageFormat(0),
                              "maps", true, true);
  ASSERT_TRUE(sender.waitFor([&] { return sender.thumbnails.size() == 2 && sender.maps.size() == 1; }));
  sender.requestExit();
  // The server's "EXIT" comes after every reply it will give.
  ASSERT_TRUE(sender.waitFor([&] { return sender.exits == 1; }));
  EXPECT_FALSE(sender.initialized());

  // Keyed by name because the checks must not depend on which reply arrived first.
  std::map<std::string, QString> thumbnailPaths(sender.thumbnails.begin(), sender.thumbnails.end());
  EXPECT_EQ(thumbnailPaths["Wood"], QString::fromUtf8(first));
  EXPECT_EQ(thumbnailPaths["Stone"], QDir(thumbnails).filePath(QStringLiteral("second.png")));
  // Loads the written files, and the two different sizes show that each request's own width and
  // height were used.
  EXPECT_EQ(QImage(thumbnailPaths["Wood"]).size(), QSize(20, 10));
  EXPECT_EQ(QImage(thumbnailPaths["Stone"]).size(), QSize(8, 6));
  // Checked again after "EXIT", when a late reply for "Clay" would already have been recorded.
  ASSERT_EQ(sender.maps.size(), 1u) << "a failed map generation sends nothing";
  EXPECT_EQ(sender.maps[0].name, "Moss");
  EXPECT_TRUE(sender.maps[0].success);
  QStringList suffixes;
  for (const QString& path : sender.maps[0].paths)
    suffixes << QFileInfo(path).fileName();
  EXPECT_EQ(suffixes, (QStringList{"Moss_diffuse.png", "Moss_alpha.png", "Moss_emission.png", "Moss_normal.png",
                                   "Moss_specular.png", "Moss_glossiness.png", "Moss_ao.png"}));
}

TEST_F(MaterialPreviewLink, TheSenderDispatchesOnlyTheFiveNamesAndSendsExitOnlyAfterInit)
{
  const int id = queueId();
  TestSender sender(QString(), contents(), id);
  // Had this gone out, it would have waited for the peer and been the first line it printed, in
  // place of the "INI" expected below.
  sender.requestExit();  // before "INIT": nothing goes out
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  const std::vector<char> thumbnailReply = Msg::write(BVThumbnailReply{"Wood", u"/t/w.png"});
  const std::vector<char> mapsReply = Msg::write(sampleMapsReply());
  // Echoed back by the peer: names one character longer or shorter are ignored.
  for (const char* name : {"INI", "INITX", "EXI", "EXITX", "THUMBGE", "THUMBGENX", "MATMAP", "MATMAPSX"})
    sender.sendRaw(name, std::string(name).rfind("MAT", 0) == 0 ? mapsReply : thumbnailReply);
  EXPECT_TRUE(peer.waitForLine(QStringLiteral("got ")).startsWith(QStringLiteral("got INI ")))
    << "the first message the peer sees is the first one sent after the refused exit";
  sender.sendRaw("THUMBGEN", std::vector<char>(thumbnailReply.begin(), thumbnailReply.end() - 1));  // too short
  // Sent last, so its arrival also marks that the messages before it have been echoed. This relies
  // on messages keeping their order.
  sender.sendRaw("THUMBGEN", thumbnailReply);
  ASSERT_TRUE(sender.waitFor([&] { return sender.thumbnails.size() == 1; }));
  EXPECT_EQ(sender.thumbnails[0].first, "Wood");
  EXPECT_EQ(sender.thumbnails[0].second, QStringLiteral("/t/w.png"));
  // None of the near-miss names may have reached another handler.
  EXPECT_EQ(sender.inits + sender.exits + int(sender.maps.size()), 0);

  sender.sendRaw("MATMAPS", mapsReply);
  ASSERT_TRUE(sender.waitFor([&] { return sender.maps.size() == 1; }));
  EXPECT_EQ(sender.maps[0].paths, (QStringList{"d.png", "a.png", "e.png", "n.png", "s.png", "g.png", "ao.png"}));
  sender.sendRaw("INIT", {});
  ASSERT_TRUE(sender.waitFor([&] { return sender.inits == 1; }));
  // The same call as at the start, but "INIT" has now been seen, so it goes out. The checksum in
  // the expected line also pins the four payload bytes.
  sender.requestExit();
  const QString exitLine = QStringLiteral("got EXIT 4 %1").arg(qulonglong(kvnLinkChecksum("EXIT", 4)));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("got EXIT ")), exitLine);
  ASSERT_TRUE(sender.waitFor([&] { return sender.exits == 1; }));  // its echo
  EXPECT_FALSE(sender.initialized());
  sender.sendRaw("quit", {});
  EXPECT_TRUE(peer.finish());
}

TEST_F(MaterialPreviewLink, TheServerDispatchesOnlyItsNamesOnItsBoundedPool)
{
  const int id = queueId();
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
  TestReceiver receiver(QStringLiteral("/session"), contents(), id);
  EXPECT_EQ(receiver.sessionPath(), QStringLiteral("/session"));
  const std::vector<char> request = Msg::write(sampleRequest());
  const std::vector<char> maps = Msg::write(sampleMapsRequest());
  // A request that may come back before the server announced itself waits for it.
  BVThumbnailRequest earlyRequest = sampleRequest();
  earlyRequest.materialName = "Early";
  // The peer's "sent" line is awaited before notifyAppStarted(), so this request is known to have
  // been echoed before the announcement. Its preview must still arrive.
  receiver.sendRaw("THUMBGEN", Msg::write(earlyRequest));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("sent ")), QStringLiteral("sent THUMBGEN"));
  receiver.notifyAppStarted();
  for (const char* name : {"THUMBGE", "THUMBGENX", "MAPSGE", "MAPSGENX", "EXI", "EXITX"})
    receiver.sendRaw(name, std::string(name).rfind("MAPS", 0) == 0 ? maps : request);
  // 40 bytes hold the 32 fixed ones and the first string's length, but none of its characters.
  receiver.sendRaw("THUMBGEN", std::vector<char>(request.begin(), request.begin() + 40));  // too short
  receiver.sendRaw("THUMBGEN", request);
  ASSERT_TRUE(receiver.waitFor([&] { return receiver.previews.size() == 2; }));
  // The pool may finish the two previews in either order, so the index is looked up and 1 - wood
  // gives the other one.
  const size_t wood = receiver.previews[0].name == "Wood" ? 0 : 1;
  EXPECT_EQ(receiver.previews[wood].name, "Wood");
  EXPECT_EQ(receiver.previews[1 - wood].name, "Early");
  EXPECT_EQ(receiver.previews[wood].windowHandle, 0x1122334455667788ull);
  EXPECT_EQ(receiver.previews[wood].lightIntensity, double(0.75f)) << "the light widened back from the float sent";
  receiver.sendRaw("MAPSGEN", maps);
  ASSERT_TRUE(receiver.waitFor([&] { return receiver.mapRequests.size() == 1; }));
  receiver.sendRaw("EXIT", {'E', 'X', 'I', 'T'});
  ASSERT_TRUE(receiver.waitFor([&] { return receiver.exitRequests == 1; }));
  // Still two after the later messages, so neither the short payload nor a near-miss name led to a
  // preview.
  EXPECT_EQ(receiver.previews.size(), 2u);

  // Many requests at once: all run, never more at a time than the pool allows.
  receiver.answerThumbnails = true;
  constexpr int kRequests = 200;
  for (int i = 0; i < kRequests; ++i)
    receiver.sendRaw("THUMBGEN", request);
  // The two previews from before plus 200 new ones.
  ASSERT_TRUE(receiver.waitFor([&] { return receiver.previews.size() == 2 + kRequests; }));
  // An upper bound only: how many handlers really overlap depends on scheduling, so reaching the
  // limit is not required.
  EXPECT_LE(receiver.maxActive.load(), receiver.poolLimit());
  EXPECT_EQ(receiver.poolLimit(), std::max(1, QThread::idealThreadCount()));
  receiver.sendRaw("quit", {});
  EXPECT_TRUE(peer.finish());
}

TEST_F(MaterialPreviewLink, ALostServerIsReportedAndLaterRequestsAreDroppedWithNotice)
{
  const int id = queueId();
  TestSender sender(QString(), contents(), id);
  // No server: the first request waits in the segment, the second times out.
  sender.createMaterialPreview(8, 8, "a.mat", "First", 1, "sphere", 1.0, AbortRequest, 1.f, "a.png");
  EXPECT_TRUE(sender.isServerRunning());
  sender.createMaterialPreview(8, 8, "b.mat", "Second", 1, "sphere", 1.0, AbortRequest, 1.f, "b.png");
  EXPECT_FALSE(sender.isServerRunning());
  // Read without waiting, so the loss has to be reported before the second call returns.
  EXPECT_EQ(sender.lost, 1);
  sender.createMaterialPreview(8, 8, "c.mat", "Third", 1, "sphere", 1.0, AbortRequest, 1.f, "c.png");
  sender.generateMaterialMaps("Fourth", "d.mat", 0, 0, 0, 0, 0.f, MaterialQualityType(0), MaterialImageFormat(0),
                              "maps", true, true);
  // "Third" and "Fourth" are the ones reported as dropped. "Second", whose timeout revealed the
  // loss, is announced through onServerLost() instead.
  ASSERT_EQ(sender.dropped.size(), 2u);
  EXPECT_EQ(sender.dropped[0], std::make_pair(BVRemoteMatServerSender::kThumbnailRequest, std::string("Third")));
  EXPECT_EQ(sender.dropped[1], std::make_pair(BVRemoteMatServerSender::kMapsRequest, std::string("Fourth")));
  // The loss is reported once, however many requests follow it.
  EXPECT_EQ(sender.lost, 1);
}

TEST_F(MaterialPreviewLink, TheServerEndsWhenItsStarterIsKilled)
{
  for (const char* mode : {"detached", "direct"})
  {
    SCOPED_TRACE(mode);
    const int id = queueId();
    kvnLinkProcess starter;
    ASSERT_TRUE(starter.start("kvnMatServerStarter",
                              {QLatin1String(mode), kvnTestProgram("kvnFakeMatServer"), contents(), QString::number(id)}));
    // strcmp gives zero on equality, so "detached" waits for the "init " line and "direct" for
    // "started ".
    const QString line = starter.waitForLine(QLatin1String(std::strcmp(mode, "direct") ? "init " : "started "));
    // Takes what follows the first space, so "init 1234" gives 1234. A missing or malformed line
    // gives 0, which the assertion below catches.
    const int serverPid = line.section(QLatin1Char(' '), 1).toInt();
    ASSERT_GT(serverPid, 0) << line.toStdString();
    const OdIpcProcessStamp server = odIpcProcessStamp(serverPid);
    QFile status(QDir(contents()).filePath(QStringLiteral("server-%1.txt").arg(serverPid)));
    // The complete lines only: the server creates the file before it writes its line.
    auto statusLines = [&] {
      status.close();
      if (!status.open(QIODevice::ReadOnly))
        return QStringList();
      QStringList lines = QString::fromUtf8(status.readAll()).split(QLatin1Char('\n'));
      lines.removeLast();
      return lines;
    };
    // One deadline serves both loops, so time spent waiting for the first line is taken from the
    // wait for the server's end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
    while (statusLines().isEmpty() && std::chrono::steady_clock::now() < until)
      QThread::msleep(20);
    // value(0) gives an empty string when no line came, so a timeout fails this check instead of
    // reading out of range.
    EXPECT_EQ(statusLines().value(0), QStringLiteral("parent %1").arg(starter.pid()));
    EXPECT_TRUE(odIpcProcessRuns(server));
    starter.kill();
    // The parent watch looks once a second.
    while (odIpcProcessRuns(server) && std::chrono::steady_clock::now() < until)
      QThread::msleep(20);
    EXPECT_FALSE(odIpcProcessRuns(server));
    // Read after the process is gone, so no further wait is needed. The line shows that the server
    // got as far as recording its own exit.
    EXPECT_TRUE(statusLines().contains(QStringLiteral("exit")));
  }
}
