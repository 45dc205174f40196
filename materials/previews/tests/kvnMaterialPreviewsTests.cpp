// Preview requests over a fake link: local previews, what is sent, replies
// in request order, and every request answered once; the scenes and
// default thumbnails of a folder; the project thumbnail handler.
#include "MaterialModuleThumbnailsServer.h"
#include "kvnMaterialPreviews.h"
#include "kvnMaterialProjectTest.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "kvnObjectReferences.h"
#include "kvnTestSupport.h"
#include "kvnRenderLinkTesting.h"

#include <QCoreApplication>
#include <QImage>

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// One call of a callback as the tests see it. For maps, path holds the first and the seventh path
// joined by a bar.
struct Answer
{
  std::string name;
  bool ok;
  QString path;
  bool guiThread;
};
// Guards g_answers, which is written from the test's thread and from listener threads.
std::mutex g_answersMutex;
std::vector<Answer> g_answers;

void onThumbnail(const char* name, bool ok, const wchar_t* path)
{
  std::lock_guard<std::mutex> lock(g_answersMutex);
  // The thread is compared with the application's, which tells answers given from the event loop
  // apart from those given on a listener thread.
  g_answers.push_back({name, ok, QString::fromWCharArray(path),
                       QThread::currentThread() == QCoreApplication::instance()->thread()});
}
// A second callback, to tell requests of one name apart.
void onThumbnailSecond(const char* name, bool ok, const wchar_t* path)
{
  // The lock is taken inside onThumbnail and must not be taken here as well, since the mutex is
  // not recursive.
  onThumbnail((std::string(name) + "#2").c_str(), ok, path);
}
// Keeps the two ends of the seven paths, so a list shifted by one place shows up as a different
// text.
void onMaps(const char* name, bool ok, const wchar_t* m1, const wchar_t*, const wchar_t*, const wchar_t*,
            const wchar_t*, const wchar_t*, const wchar_t* m7)
{
  std::lock_guard<std::mutex> lock(g_answersMutex);
  g_answers.push_back({name, ok, QString::fromWCharArray(m1) + QLatin1Char('|') + QString::fromWCharArray(m7),
                       QThread::currentThread() == QCoreApplication::instance()->thread()});
}

// The arguments of one preview request. The texts are copied, because the sender's pointers are
// good only during the call.
struct Sent
{
  uint64_t window;
  int width, height;
  std::string file, name, geometry, output;
  int quality, policy;
  double light;
  float uvScale;
};

// Takes the server's place: it records what would be sent and answers nothing by itself. Entries
// stay in pending() until a test replies, fails or clears them.
class FakeLink : public kvnPreviewLink
{
public:
  bool running = true;
  std::vector<Sent> previews;
  std::vector<std::string> maps;
  bool isServerRunning() const override { return running; }
  void sendPreviewRequest(uint64_t window, int width, int height, const char* materialFile, const char* name,
                          int quality, const char* geometry, double light, int busyPolicy, float uvScale,
                          const char* output) override
  {
    // The values follow the order of the fields in Sent and not that of the parameters: the four
    // texts come before quality, policy, light and scale.
    previews.push_back({window, width, height, materialFile, name, geometry, output, quality, busyPolicy, light,
                        uvScale});
  }
  void sendMapsRequest(const char* name, const char* materialFile, int first, int second, int third, int fourth,
                       float value, int quality, int format, const char* outputFolder, bool firstFlag,
                       bool secondFlag) override
  {
    // One line of text lets a test compare all the arguments at once. std::to_string writes 0.5 as
    // 0.500000, and the two flags end the line as two digits.
    maps.push_back(std::string(name) + ' ' + materialFile + ' ' + std::to_string(first) + ' ' +
                   std::to_string(second) + ' ' + std::to_string(third) + ' ' + std::to_string(fourth) + ' ' +
                   std::to_string(value) + ' ' + std::to_string(quality) + ' ' + std::to_string(format) + ' ' +
                   outputFolder + ' ' + (firstFlag ? "1" : "0") + (secondFlag ? "1" : "0"));
  }
  // A reply as the listener thread delivers it.
  void replyOnThread(const char* name, const QString& path)
  {
    // The thread is joined at once, so the callback has run when this returns and the captured
    // references stay valid throughout.
    std::thread listener([&]() { pending().thumbnailGenerated(name, path); });
    listener.join();
  }
};

// Adds a fake link and an output path in the test's own folder to the project fixture.
class kvnMaterialPreviewsTest : public kvnMaterialProjectTest
{
protected:
  void SetUp() override
  {
    kvnMaterialProjectTest::SetUp();
    // The list is global, so answers left by an earlier test would be counted in this one.
    g_answers.clear();
    m_out = m_dir.filePath(QStringLiteral("out/preview.png"));
    // The folder is made here because the previews write their output without creating its folder.
    QDir().mkpath(QFileInfo(m_out).absolutePath());
  }
  // A material file whose base colour channel is value.
  QString colorMaterial(const QJsonObject& value)
  {
    // Starts from a plain colour record and replaces only the diffuse channel, so the rest of the
    // file is what the wrapper itself writes.
    kvnOdAdvancedMaterialWrapper record(QColor(Qt::red));
    QJsonObject layer = record.surfaceLayer(0);
    layer[QStringLiteral("diffuseColor")] = value;
    record.setSurfaceLayer(0, layer);
    const QString path = m_dir.filePath(QStringLiteral("color.jsinfo"));
    EXPECT_TRUE(record.saveToFile(path));
    return path;
  }
  QString textureMaterial(const QString& texture)
  {
    kvnOdAdvancedMaterialWrapper record(texture, kvnOdAdvancedMaterialWrapper::TextureFile());
    const QString path = m_dir.filePath(QStringLiteral("texture.jsinfo"));
    EXPECT_TRUE(record.saveToFile(path));
    return path;
  }
  void preview(const QString& file, const char* geometry, const char* name = "M",
               ThumbnailReadyCallback callback = onThumbnail, int size = 256)
  {
    // The numbers differ from one another so that swapped arguments show: window 7, quality 12,
    // light 1.5, policy 2 and scale 0.5.
    kvnMaterialPreviews::generateMaterialPreview(&m_link, reinterpret_cast<void*>(uintptr_t(7)), size, size,
                                                 file.toUtf8().constData(), name, 12, geometry, 1.5, 2, 0.5f,
                                                 m_out.toUtf8().constData(), callback);
  }
  // Returns a copy made under the lock, so a test can look at it while a listener thread still
  // adds answers.
  std::vector<Answer> answers()
  {
    std::lock_guard<std::mutex> lock(g_answersMutex);
    return g_answers;
  }

  FakeLink m_link;
  QString m_out;
};
} // namespace

// With the texture geometry a colour material is drawn without the server. The request asks for
// 256 pixels but the picture has 288, and the answer is there as soon as the call returns.
TEST_F(kvnMaterialPreviewsTest, TexturePreviewOfAColourIsMadeHereAtItsFixedSizeAndClamped)
{
  // Components above 1 and below 0 are clamped.
  const struct { float r, g, b; int red, green, blue; } cases[] = {
    {2.0f, 0.5f, 0.25f, 255, 128, 64},
    {-1.0f, 0.5f, -0.25f, 0, 128, 0},
  };
  for (const auto& c : cases)
  {
    const QString file = colorMaterial(vectorChannelValue(c.r, c.g, c.b, 0.1f));
    // The geometry is matched in any case, so all three spellings have to give a local preview.
    for (const char* geometry : {"texture", "Texture", "TEXTURE"})
    {
      SCOPED_TRACE(geometry);
      g_answers.clear();
      preview(file, geometry);
      ASSERT_EQ(answers().size(), 1u);
      EXPECT_TRUE(answers()[0].ok);
      EXPECT_EQ(answers()[0].path, m_out);
      const QImage image(m_out);
      EXPECT_EQ(image.size(), QSize(288, 288));
      const QColor color = image.pixelColor(10, 10);
      EXPECT_EQ(color.red(), c.red);
      // 0.5 of 255 is 127.5 and 0.25 of 255 is 63.75, so one step of rounding is allowed. Red
      // holds only clamped values and is compared exactly.
      EXPECT_NEAR(color.green(), c.green, 1);
      EXPECT_NEAR(color.blue(), c.blue, 1);
      // The fourth component, 0.1, must not make the picture transparent.
      EXPECT_EQ(color.alpha(), 255);
    }
  }
  EXPECT_TRUE(m_link.previews.empty());
}

TEST_F(kvnMaterialPreviewsTest, TexturePreviewCopiesTheTextureOverAnOlderOutput)
{
  const QString texture = m_dir.filePath(QStringLiteral("wood.png"));
  QImage(4, 3, QImage::Format_RGB32).save(texture);
  // The older output has to be removed first, since QFile::copy refuses a target that exists.
  kvnWriteMaterialFile(m_out, "older");
  preview(textureMaterial(texture), "texture");
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_TRUE(answers()[0].ok);
  // Equal bytes show that the texture was copied and not encoded again.
  EXPECT_EQ(kvnReadMaterialFile(m_out), kvnReadMaterialFile(texture));
}

// An older output is not reported as the new preview.
TEST_F(kvnMaterialPreviewsTest, TexturePreviewOfAMissingTextureDeletesTheOldOutputAndFails)
{
  const QString texture = m_dir.filePath(QStringLiteral("gone.png"));
  QImage(4, 3, QImage::Format_RGB32).save(texture);
  const QString file = textureMaterial(texture);
  // The texture is there while the material is written and goes before the preview, so only the
  // preview finds it missing.
  QFile::remove(texture);
  kvnWriteMaterialFile(m_out, "older");
  preview(file, "texture");
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_FALSE(answers()[0].ok);
  EXPECT_FALSE(QFileInfo::exists(m_out));
  // A missing texture ends the request here; the server is not asked instead.
  EXPECT_TRUE(m_link.previews.empty());
}

TEST_F(kvnMaterialPreviewsTest, ServerRequestCarriesItsArgumentsWithTheGeometryLowerCased)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  // The capital in "Sphere" is there to show that the server gets the scene name in lower case.
  preview(file, "Sphere", "EditingMaterial", onThumbnail, 288);
  ASSERT_EQ(m_link.previews.size(), 1u);
  const Sent& sent = m_link.previews[0];
  EXPECT_EQ(sent.window, 7u);
  EXPECT_EQ(sent.width, 288);
  EXPECT_EQ(sent.height, 288);
  EXPECT_EQ(sent.file, file.toStdString());
  EXPECT_EQ(sent.name, "EditingMaterial");
  EXPECT_EQ(sent.geometry, "sphere");
  EXPECT_EQ(sent.output, m_out.toStdString());
  EXPECT_EQ(sent.quality, 12);
  EXPECT_EQ(sent.policy, 2);
  EXPECT_DOUBLE_EQ(sent.light, 1.5);
  EXPECT_FLOAT_EQ(sent.uvScale, 0.5f);
  // Sending alone answers nothing: the request waits in the queue until a reply comes.
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(m_link.pending().pendingCount(), 1);
}

// Replies come on the listener thread, in request order per name; an
// unknown name is dropped; a path without a file is ok false.
TEST_F(kvnMaterialPreviewsTest, RepliesAnswerRequestsOfOneNameInOrder)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  preview(file, "sphere", "M", onThumbnail);
  // Both requests use the name M, so only the callback shows which of them a reply has met.
  preview(file, "sphere", "M", onThumbnailSecond);
  m_link.replyOnThread("unknown", m_out);
  EXPECT_TRUE(answers().empty());
  // The content need not be a picture. The reply names the requested output itself, so the file is
  // only checked for and not read.
  kvnWriteMaterialFile(m_out, "image");
  m_link.replyOnThread("M", m_out);
  // This reply goes to the second request and names a file that does not exist, which gives ok
  // false.
  m_link.replyOnThread("M", m_dir.filePath(QStringLiteral("none.png")));
  // The list for M is empty by now, so the third reply is dropped and there are still two answers.
  m_link.replyOnThread("M", m_out);
  const std::vector<Answer> got = answers();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "M");
  EXPECT_TRUE(got[0].ok);
  // A reply calls the callback on the listener thread and is not passed on to the application's
  // thread.
  EXPECT_FALSE(got[0].guiThread);
  EXPECT_EQ(got[1].name, "M#2");
  EXPECT_FALSE(got[1].ok);
  EXPECT_EQ(m_link.pending().pendingCount(), 0);
}

// The server writes its pictures into a folder of its own and names the file
// in its reply: the picture is placed where the request asked for it, which
// is where the gallery and the editor look.
TEST_F(kvnMaterialPreviewsTest, AServerPictureIsPlacedAtTheRequestedOutput)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  // The served file lies outside the requested output, so placing it means reading it and writing
  // it anew.
  const QString served = m_dir.filePath(QStringLiteral("server/thumbnail-1.png"));
  QDir().mkpath(QFileInfo(served).absolutePath());
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  struct Case
  {
    const char* what;
    std::function<void()> serve;
    bool placed;
  } const cases[] = {
    {"a picture", [&] { ASSERT_TRUE(picture.save(served)); }, true},
    {"no picture", [&] { kvnWriteMaterialFile(served, "not an image"); }, false},
    {"no file", [&] { QFile::remove(served); }, false},
  };
  for (const Case& c : cases)
  {
    g_answers.clear();
    // Removed so that a picture placed by the case before cannot pass for this one's.
    QFile::remove(m_out);
    c.serve();
    preview(file, "sphere", "M", onThumbnail);
    m_link.replyOnThread("M", served);
    const std::vector<Answer> got = answers();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].ok, c.placed) << c.what;
    // The answer names the requested output in each case, also where nothing was placed there.
    EXPECT_EQ(got[0].path, m_out) << c.what;
    // A failed case leaves no file, and a QImage of a missing file has the size of a null image.
    EXPECT_EQ(QImage(m_out).size(), c.placed ? picture.size() : QImage().size()) << c.what;
    // The served picture is read and not moved, so it is still there unless the case itself
    // removed it.
    EXPECT_EQ(QFileInfo::exists(served), c.what != std::string("no file")) << "the server's file is its own";
  }
}

// Covers the reasons for not sending: a missing material file, a server that does not run and no
// link at all, and for maps the stopped server.
TEST_F(kvnMaterialPreviewsTest, UnsentRequestsAreAnsweredFalseFromTheEventLoop)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  preview(m_dir.filePath(QStringLiteral("missing.jsinfo")), "sphere", "missing");
  m_link.running = false;
  preview(file, "sphere", "notRunning");
  kvnMaterialPreviews::generateMaterialPreview(nullptr, nullptr, 1, 1, file.toUtf8().constData(), "noLink", 1,
                                               "sphere", 1.0, 0, 1.0f, m_out.toUtf8().constData(), onThumbnail);
  kvnMaterialPreviews::generateMaterialMaps(&m_link, 1, 2, "maps", file.toUtf8().constData(), onMaps, 3, 4, 0.5, 1,
                                            2, "folder", true, false);
  // The answers are only posted so far, so no callback has run inside its own request.
  EXPECT_TRUE(answers().empty());
  QCoreApplication::processEvents();
  const std::vector<Answer> got = answers();
  ASSERT_EQ(got.size(), 4u);
  // Posted calls run in the order they were posted, which is the order of the requests above.
  const char* names[] = {"missing", "notRunning", "noLink", "maps"};
  for (size_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(got[i].name, names[i]);
    EXPECT_FALSE(got[i].ok);
    EXPECT_TRUE(got[i].guiThread);
  }
  EXPECT_TRUE(m_link.previews.empty());
  EXPECT_TRUE(m_link.maps.empty());
  // An unsent request is not put in the queue, so it cannot be answered a second time by expiry or
  // a lost server.
  EXPECT_EQ(m_link.pending().pendingCount(), 0);
}

TEST_F(kvnMaterialPreviewsTest, MapRequestsPassTheirArgumentsAndRepliesThrough)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  // The numbers differ so that a swap shows. 1 and 2 stand before the name here and after the
  // material file in the text the link records.
  kvnMaterialPreviews::generateMaterialMaps(&m_link, 1, 2, "maps", file.toUtf8().constData(), onMaps, 3, 4, 0.5, 6,
                                            7, "folder", true, false);
  ASSERT_EQ(m_link.maps.size(), 1u);
  EXPECT_EQ(m_link.maps[0], "maps " + file.toStdString() + " 1 2 3 4 0.500000 6 7 folder 10");
  // Only the first and the seventh path are filled, the two that onMaps records.
  const QString paths[7] = {QStringLiteral("d"), {}, {}, {}, {}, {}, QStringLiteral("ao")};
  std::thread listener([&]() { m_link.pending().materialMapsGenerated("maps", true, paths); });
  listener.join();
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_TRUE(answers()[0].ok);
  EXPECT_EQ(answers()[0].path, QStringLiteral("d|ao"));
}

TEST_F(kvnMaterialPreviewsTest, ExitAndTheTimeLimitAnswerFalseShutDownDrops)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  const auto start = kvnPendingPreviews::Clock::now();
  // The request is dated one second past the limit, so the test needs no waiting.
  m_link.pending().addThumbnail("old", onThumbnail, m_out, start - kvnPendingPreviews::kAnswerTimeLimit -
                                                               std::chrono::seconds(1));
  m_link.pending().addMaps("oldMaps", onMaps, start - kvnPendingPreviews::kAnswerTimeLimit - std::chrono::seconds(1));
  // Made after start, so it is younger than the limit and has to survive the expiry below.
  preview(file, "sphere", "young");
  m_link.pending().failExpired(start);
  ASSERT_EQ(answers().size(), 2u);
  // Expired thumbnails are answered before expired maps, which fixes the order of these two.
  EXPECT_EQ(answers()[0].name, "old");
  EXPECT_FALSE(answers()[0].ok);
  EXPECT_EQ(answers()[0].path, m_out);
  EXPECT_EQ(answers()[1].name, "oldMaps");
  EXPECT_EQ(m_link.pending().pendingCount(), 1);

  m_link.pending().failAll();
  ASSERT_EQ(answers().size(), 3u);
  EXPECT_EQ(answers()[2].name, "young");
  EXPECT_FALSE(answers()[2].ok);

  preview(file, "sphere", "atShutDown");
  // After clear() neither a late reply, failAll() nor the event loop finds anything to call, so
  // the count stays at three.
  m_link.pending().clear();
  m_link.replyOnThread("atShutDown", m_out);
  m_link.pending().failAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers().size(), 3u);
}

// The preview server's end of the link: what waits is answered false when the
// server exits, is lost or drops a request, and dropped uncalled at shut-down.
TEST_F(kvnMaterialPreviewsTest, TheServerLinkAnswersWaitingRequestsAtItsEndsAndDropsThemAtShutDown)
{
  // The number comes from the process id, so that tests running side by side do not share a queue:
  // process 100 gives -1615.
  const int queue = -(int(::getpid()) * 16 + 15);
  // Held by a pointer so that the test can destroy the link before it ends and see what its
  // destructor does.
  auto server = std::make_unique<MaterialModuleThumbnailsServer>(m_dir.path(), m_dir.path(), queue);
  MaterialModuleThumbnailsServer* link = server.get();
  const struct
  {
    const char* name;
    std::function<void()> end;
  } cases[] = {
    {"exit", [link] { link->onAppExit(); }},
    {"lost", [link] { link->onServerLost(); }},
    {"dropped",
     [link] {
       // A drop concerns one kind of request, so both kinds are dropped to empty both queues.
       link->onRequestDropped(BVRemoteMatServerSender::kThumbnailRequest, "dropped");
       link->onRequestDropped(BVRemoteMatServerSender::kMapsRequest, "dropped");
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    g_answers.clear();
    link->pending().addThumbnail(c.name, onThumbnail, m_out);
    link->pending().addMaps(c.name, onMaps);
    c.end();
    // Exit and loss answer inside the call, while a drop is answered from the event loop. Running
    // the loop covers all three.
    QCoreApplication::processEvents();
    const std::vector<Answer> got = answers();
    ASSERT_EQ(got.size(), 2u);
    for (const Answer& answer : got)
    {
      EXPECT_EQ(answer.name, c.name);
      EXPECT_FALSE(answer.ok);
    }
    EXPECT_EQ(link->pending().pendingCount(), 0);
  }
  g_answers.clear();
  link->pending().addThumbnail("atShutDown", onThumbnail, m_out);
  // The destructor clears the queues, so the waiting callback must not be called, neither now nor
  // from the event loop.
  server.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers().empty());
}

// Requests on this thread while a listener answers them: each answered once.
TEST_F(kvnMaterialPreviewsTest, ConcurrentRequestsAndRepliesAnswerEachOnce)
{
  const QString file = colorMaterial(vectorChannelValue(0.1f, 0.2f, 0.3f, 1.0f));
  kvnWriteMaterialFile(m_out, "image");
  const int count = 400;
  std::atomic<bool> done{false};
  std::thread listener([&]() {
    int answered = 0;
    while (answered < count && !done)
    {
      // Only this thread takes entries out, so an entry counted here is still there for the reply,
      // and each reply counted has met a request.
      if (m_link.pending().pendingCount() > 0)
      {
        m_link.pending().thumbnailGenerated("C", m_out);
        ++answered;
      }
      else
        std::this_thread::yield();
    }
  });
  for (int i = 0; i < count; ++i)
    preview(file, "sphere", "C");
  // The listener ends after its 400th reply, so all callbacks have run when the counts below are
  // read.
  listener.join();
  done = true;
  EXPECT_EQ(int(answers().size()), count);
  EXPECT_EQ(m_link.pending().pendingCount(), 0);
}

TEST_F(kvnMaterialPreviewsTest, ProjectThumbnailIsStoredOnTheGuiThread)
{
  // The reference names the drawing by its identity.
  const QString reference = kvnObjectReferenceText(m_material, QStringLiteral("guidD"));
  const QString image = m_dir.filePath(QStringLiteral("rendered.png"));
  // Plain text will do, since the file is copied without being read as a picture.
  kvnWriteMaterialFile(image, "rendered");
  // Built as the code under test does it: the project folder of kind 7 for the drawing, then the
  // reference with .jpg added.
  const QString target =
    m_projects.projectPathForKind(7, m_db.get(), true) + QLatin1Char('/') + reference + QStringLiteral(".jpg");
  const std::wstring path = image.toStdWString();
  // A failed preview must store nothing; only the second call may create the file.
  kvnMaterialPreviews::storeProjectMaterialThumbnail(reference.toUtf8().constData(), false, path.c_str());
  std::thread listener(
    [&]() { kvnMaterialPreviews::storeProjectMaterialThumbnail(reference.toUtf8().constData(), true, path.c_str()); });
  listener.join();
  // The call on the other thread has only posted the work, so the file appears once this thread
  // runs its event loop.
  EXPECT_FALSE(QFileInfo::exists(target));
  QCoreApplication::processEvents();
  EXPECT_EQ(kvnReadMaterialFile(target), QByteArray("rendered"));
}

// The module's link and the server program together: the picture the server
// renders into its own folder arrives at the output the request named.
TEST_F(kvnMaterialPreviewsTest, TheServerProgramsThumbnailArrivesAtTheRequestedOutput)
{
  const QString file = colorMaterial(vectorChannelValue(0.8f, 0.1f, 0.1f, 1.0f));
  // The real link with a recorder added, so that the test can wait for the server to start.
  struct Link : MaterialModuleThumbnailsServer, kvnRecorder
  {
    using MaterialModuleThumbnailsServer::MaterialModuleThumbnailsServer;
    void onAppInit() override
    {
      MaterialModuleThumbnailsServer::onAppInit();
      record([] {});
    }
  } link(QString(), m_dir.path(), 0);
  link.startServer(kvn::testing::binDir() + QLatin1Char('/') +
                   QLatin1String(MaterialModuleThumbnailsServer::kProgramName));
  // A request made before the server runs would be answered false at once from the event loop, so
  // the test waits here first.
  ASSERT_TRUE(link.waitFor([&] { return link.isServerRunning(); }));
  // The format saved follows the output's suffix, so both endings are tried.
  for (const char* output : {"out/sphere.png", "out/sphere.jpg"})
  {
    g_answers.clear();
    const QString wanted = m_dir.filePath(QLatin1String(output));
    kvnMaterialPreviews::generateMaterialPreview(&link, nullptr, 32, 32, file.toUtf8().constData(), "M", 1, "sphere",
                                                 1.0, 2, 1.0f, wanted.toUtf8().constData(), onThumbnail);
    // The reply comes on the listener thread, so sleeping in steps of 10 ms is enough and the
    // event loop need not run.
    for (int waited = 0; answers().empty() && waited < kLinkTestWaitMs; waited += 10)
      QThread::msleep(10);
    const std::vector<Answer> got = answers();
    ASSERT_EQ(got.size(), 1u) << output;
    EXPECT_TRUE(got[0].ok) << output;
    EXPECT_EQ(got[0].path, wanted) << output;
    // The file at the requested path has to be readable as a picture of the size asked for,
    // whatever file the server wrote.
    EXPECT_EQ(QImage(wanted).size(), QSize(32, 32)) << output;
  }
}

TEST(kvnPreviewSceneFilesTest, ScenesAndDefaultThumbnailsOfAFolder)
{
  QTemporaryDir dir;
  const QString root = dir.path();
  // The four scene files give two names: the first and the last give Cloth, the two between them
  // give Plane, one of them only after trimming.
  kvnWriteMaterialFile(root + QStringLiteral("/scenes/preview_Cloth.shader_decl.mi"), "");
  kvnWriteMaterialFile(root + QStringLiteral("/scenes/deep/Plane.mi"), "");
  kvnWriteMaterialFile(root + QStringLiteral("/scenes/x_ Plane .mi"), "");
  kvnWriteMaterialFile(root + QStringLiteral("/other/cloth2_Cloth.mi"), "");
  QDir().mkpath(root + QStringLiteral("/thumbs"));
  QImage sphere(5, 5, QImage::Format_RGB32);
  sphere.fill(Qt::blue);
  // Its name matches the sphere scene but it is no image, so on its own it leaves that scene
  // without a picture.
  kvnWriteMaterialFile(root + QStringLiteral("/thumbs/broken_sphere.jpg"), "not an image");
  kvnPreviewSceneFiles scenes(root);
  // With both renderers off the result is empty and the folder has not been listed yet.
  EXPECT_TRUE(scenes.sessionNames(false, false).isEmpty());
  EXPECT_EQ(scenes.sessionNames(true, false), QStringList{QStringLiteral("Matball")});
  QStringList names = scenes.sessionNames(true, true);
  ASSERT_FALSE(names.isEmpty());
  // Matball is added before the files are looked at, so it comes first. The other names come in
  // directory order, so they are sorted before the comparison.
  EXPECT_EQ(names.takeFirst(), QStringLiteral("Matball"));
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Cloth"), QStringLiteral("Plane")}));

  // The pointer is never null; a scene without a readable picture gives a null image behind it.
  QImage* none = scenes.defaultThumbnail("Sphere");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->isNull());
  EXPECT_TRUE(scenes.defaultThumbnail("cube")->isNull());

  // The folder is listed once: a file added later is not seen.
  sphere.save(root + QStringLiteral("/thumbs/late_cube.png"));
  kvnPreviewSceneFiles fresh(root);
  // Written after fresh was made but before its first use, so its listing still includes the file.
  sphere.save(root + QStringLiteral("/thumbs/thumb_SPHERE.PNG"));
  QImage* found = fresh.defaultThumbnail("Sphere");
  // Scenes are kept under their lower-case names, so both spellings give the same pointer.
  EXPECT_EQ(found, fresh.defaultThumbnail("sphere"));
  // broken_sphere.jpg matches too, but it cannot be read, so the search goes on to the real
  // picture whichever comes first.
  EXPECT_EQ(found->size(), QSize(5, 5));
  // late_cube.png fits the scene, but this object listed the folder before the file was written.
  EXPECT_TRUE(scenes.defaultThumbnail("cube")->isNull());
}
