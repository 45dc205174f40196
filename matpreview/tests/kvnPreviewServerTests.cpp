// The server program driven as its parent drives it: started as a child with
// the parent's end of the link, asked for thumbnails, told to exit, or left
// by a parent that was killed.
#include "kvnMaterialsServerApp.h"
#include "kvnPreviewTesting.h"
#include "kvnRenderLinkTesting.h"

#include "BVRemoteMatMessages.h"
#include "BVRemoteMatServerSender.h"
#include "OdIpcProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace
{
// The parent's end of the link, keeping what the server sends. Handlers change the lists and
// counters only inside record(), the counterpart of the waitFor() and locked() the tests read them
// with; a new handler has to do the same.
class Parent : public BVRemoteMatServerSender, public kvnRecorder
{
public:
  using BVRemoteMatServerSender::BVRemoteMatServerSender;
  // Shut down here, not left to the base class: by the time a base destructor runs, the lists
  // below are gone and virtual calls no longer reach these handlers.
  ~Parent() { shutdown(); }
  void onThumbnailGenerated(const char* materialName, const QString& imagePath) override
  {
    record([&] { thumbnails.emplace_back(materialName, imagePath); });
  }
  void onMaterialMapsGenerated(const char*, bool, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&, const QString&) override
  {
    record([&] { ++maps; });
  }
  void onPreviewFrame(uint64_t window, int width, int height, int stride, const char* pixels) override
  {
    // This QImage only wraps the message's memory, which need not outlast the call; the copy()
    // below gives the list pixels of its own.
    const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, stride, QImage::Format_ARGB32);
    record([&] { frames.emplace_back(window, image.copy()); });
  }
  void onAppInit() override
  {
    // The base class goes first, so a test that sees inits == 1 knows that the sender has dealt
    // with the message too.
    BVRemoteMatServerSender::onAppInit();
    record([&] { ++inits; });
  }
  void onAppExit() override
  {
    BVRemoteMatServerSender::onAppExit();
    record([&] { ++exits; });
  }
  std::vector<std::pair<std::string, QString>> thumbnails;
  std::vector<std::pair<uint64_t, QImage>> frames;
  int inits = 0, exits = 0, maps = 0;
};

QString serverProgram() { return kvn::testing::binDir() + QStringLiteral("/kvnMatPreviewServer"); }

class kvnPreviewServer : public kvnLinkTest
{
protected:
  // Starts the real server program. The id must be the one the Parent was made with, as it names
  // the link they share. The process to watch is this test itself, which stays alive, so the
  // server is expected to end only on requestExit().
  void start(int id)
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KVN_PARENT_PID", QString::number(::getpid()));
    server.setProcessEnvironment(environment);
    // Both output streams go into one log, so the tests need not know which of them a line was
    // written to.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(serverProgram(), {"/some/library", QString::number(id)});
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its next
    // wait.
    ASSERT_TRUE(server.waitForStarted(kLinkTestWaitMs));
  }
  // Waits for an exit of the server's own accord with code 0 and returns the output not read so
  // far. Call it after requestExit(), or it just runs into the time limit.
  QString finish()
  {
    EXPECT_TRUE(server.waitForFinished(kLinkTestWaitMs));
    EXPECT_EQ(QProcess::NormalExit, server.exitStatus());
    EXPECT_EQ(0, server.exitCode());
    return QString::fromUtf8(server.readAll());
  }
  QTemporaryDir dir;
  // Declared after dir and so destroyed before it: a server still running is killed before its
  // folder is removed.
  QProcess server;
};
} // namespace

TEST(kvnPreviewServerArguments, QueueIdFromTheSecondArgument)
{
  // The whole argument has to be a decimal number: "x42" and "0x10" both give 0, the same as no
  // argument, while a negative number is passed on.
  const std::vector<std::pair<QStringList, int>> cases = {
    {{"server"}, 0}, {{"server", "lib"}, 0}, {{"server", "lib", "42"}, 42},
    {{"server", "lib", "x42"}, 0}, {{"server", "lib", "-7"}, -7}, {{"server", "lib", "0x10"}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.second, previewServerQueueId(c.first)) << c.first.join(' ').toStdString();
}

TEST_F(kvnPreviewServer, ThumbnailsAreWrittenIntoItsOwnFolderInRequestOrder)
{
  const int id = queueId();
  // Made before the server starts, so that the parent's end is there when the child looks for it.
  Parent parent(QString(), dir.path(), id);
  start(id);
  ASSERT_TRUE(parent.waitFor([&] { return parent.inits == 1; }));
  QFile material(dir.filePath("brick.jsinfo"));
  ASSERT_TRUE(material.open(QIODevice::WriteOnly));
  material.write(R"({"surface":[{"shaderType":0,"diffuseColor":{"valueType":1,"scalarValue":[0.7,0.2,0.1,1]}}]})");
  // Closing writes out the buffer; the server is another process and sees only what has reached
  // the file.
  material.close();
  const QByteArray file = material.fileName().toUtf8();
  // Two requests of one key: the first reply answers the first request.
  const QByteArray first = dir.filePath("a/first.png").toUtf8(), second = dir.filePath("../second.jpg").toUtf8();
  parent.createMaterialPreview(32, 24, file, "brick", 1, "matball", 0.0, PreviewOnRenderBusyPolicy(2), 1.0f, first);
  parent.createMaterialPreview(32, 24, file, "brick", 1, "matball", 0.0, PreviewOnRenderBusyPolicy(2), 1.0f, second);
  parent.generateMaterialMaps("brick", file, 0, 0, 0, 0, 0, MaterialQualityType(), MaterialImageFormat(), "/tmp",
                              false, false);
  ASSERT_TRUE(parent.waitFor([&] { return parent.thumbnails.size() == 2; }));
  const QString a = parent.thumbnails[0].second, b = parent.thumbnails[1].second;
  EXPECT_EQ("brick", parent.thumbnails[0].first);
  EXPECT_TRUE(a.endsWith(".png")) << a.toStdString();
  EXPECT_TRUE(b.endsWith(".jpg")) << b.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(first)));
  EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(second)));
  const QString folder = QFileInfo(a).absolutePath();
  EXPECT_EQ(folder, QFileInfo(b).absolutePath());
  struct stat info;
  ASSERT_EQ(0, ::stat(folder.toUtf8().constData(), &info));
  // The mask leaves the permission bits: only the owner may enter the folder.
  EXPECT_EQ(0700u, info.st_mode & 0777u);
  // The picture shows the brick's red on the ball in the middle.
  const QImage picture(a);
  ASSERT_EQ(QSize(32, 24), picture.size());
  // The centre of the 32x24 picture, where the ball covers the background.
  const QColor middle = picture.pixelColor(16, 12);
  EXPECT_GT(middle.red(), middle.blue()) << middle.name().toStdString();
  EXPECT_EQ(QSize(32, 24), QImage(b).size());
  parent.requestExit();
  ASSERT_TRUE(parent.waitFor([&] { return parent.exits == 1; }));
  // Waiting for the process to end has to come before the last check, since the folder is removed
  // on the way out.
  const QString log = finish();
  EXPECT_TRUE(log.startsWith("Initializing Module kvnMaterialsServerApp")) << log.toStdString();
  EXPECT_TRUE(log.contains("Module kvnMaterialsServerApp Initialized session path:  \"" + kvn::testing::binDir() +
                           "\"  - contents path:  \"" + kvn::testing::binDir() + "/Resources\""))
    << log.toStdString();
  EXPECT_EQ(0, parent.maps) << "maps requests are not answered";
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the output folder goes with the server";
}

TEST(kvnPreviewFrameMessage, SizesAreCheckedOnReading)
{
  BVPreviewFrame frame;
  frame.windowHandle = 0x1234;
  frame.width = 2;
  frame.height = 3;
  frame.stride = 8;
  // Stride times height, 8 * 3; the stride is the width times four bytes a pixel, 2 * 4.
  frame.pixels.assign(24, 'x');
  const std::vector<char> bytes = BVRemoteMatMessages::write(frame);
  BVPreviewFrame read;
  ASSERT_TRUE(BVRemoteMatMessages::read(bytes.data(), int(bytes.size()), read));
  EXPECT_EQ(0x1234u, read.windowHandle);
  EXPECT_EQ(frame.pixels, read.pixels);
  EXPECT_FALSE(BVRemoteMatMessages::read(bytes.data(), int(bytes.size()) - 1, read)) << "pixels cut short";
  struct Case
  {
    int width, height, stride;
    size_t pixels;
  };
  // Each row breaks one rule and keeps the others where it can: no width, a negative height, a
  // stride of 7 where two pixels need 8 (with 7 * 3 = 21 bytes to match), 23 bytes where 8 * 3 =
  // 24 are due. In the last one stride and bytes agree with the width, so only a limit on the size
  // can refuse it.
  const Case bad[] = {{0, 3, 8, 0}, {2, -1, 8, 0}, {2, 3, 7, 21}, {2, 3, 8, 23}, {20000, 1, 80000, 80000}};
  for (const Case& c : bad)
  {
    BVPreviewFrame f;
    f.width = c.width;
    f.height = c.height;
    f.stride = c.stride;
    f.pixels.assign(c.pixels, 'y');
    // Writing accepts such sizes; the refusal comes from reading.
    const std::vector<char> b = BVRemoteMatMessages::write(f);
    EXPECT_FALSE(BVRemoteMatMessages::read(b.data(), int(b.size()), read)) << c.width << "x" << c.height;
  }
}

TEST_F(kvnPreviewServer, WindowRequestsSendEveryPass)
{
  const int id = queueId();
  Parent parent(QString(), dir.path(), id);
  start(id);
  ASSERT_TRUE(parent.waitFor([&] { return parent.inits == 1; }));
  QFile material(dir.filePath("glow.jsinfo"));
  ASSERT_TRUE(material.open(QIODevice::WriteOnly));
  material.write(R"({"surface":[{"emissiveColor":{"valueType":1,"scalarValue":[0,4,0,1]}}]})");
  material.close();
  parent.createMaterialPreview(0x77, 20, 10, material.fileName().toUtf8(), "glow", 1, "matball", 0.0,
                               PreviewOnRenderBusyPolicy(2), 1.0f, "glow.png");
  ASSERT_TRUE(parent.waitFor([&] { return parent.thumbnails.size() == 1; }));
  // A copy made under the recorder's lock, as further messages could change the list during the
  // checks.
  const std::vector<std::pair<uint64_t, QImage>> frames =
    parent.locked<std::vector<std::pair<uint64_t, QImage>>>([&] { return parent.frames; });
  // The clock is real here, so the number of passes depends on the machine. Six is the least a job
  // needs to reply, and the reply has arrived.
  ASSERT_GE(frames.size(), 6u);
  EXPECT_EQ(0x77u, frames.back().first);
  EXPECT_EQ(QSize(20, 10), frames.back().second.size());
  // The frame and the thumbnail are the same picture.
  const QImage saved(parent.thumbnails[0].second);
  // The last frame comes from the last pass, which is also what the thumbnail shows. The small
  // tolerance allows for rounding on the two ways to bytes.
  EXPECT_NEAR(qGreen(saved.pixel(10, 5)), qGreen(frames.back().second.pixel(10, 5)), 2);
  parent.requestExit();
  ASSERT_TRUE(parent.waitFor([&] { return parent.exits == 1; }));
  finish();
}

TEST_F(kvnPreviewServer, FailedJobsGetNoReply)
{
  const int id = queueId();
  Parent parent(QString(), dir.path(), id);
  start(id);
  ASSERT_TRUE(parent.waitFor([&] { return parent.inits == 1; }));
  const QByteArray missing = dir.filePath("missing.jsinfo").toUtf8();
  // The two keys differ so that the log tells the jobs apart. "quick" also has quality 0, but its
  // missing file is reported all the same.
  parent.createMaterialPreview(16, 16, missing, "gone", 1, "matball", 0.0, PreviewOnRenderBusyPolicy(2), 1.0f,
                               "x.png");
  parent.createMaterialPreview(16, 16, missing, "quick", 0, "matball", 0.0, PreviewOnRenderBusyPolicy(2), 1.0f,
                               "y.png");
  // Both jobs have ended once both imports are in the server's log (they fail there).
  QString log;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  // Each readAll() empties the buffer, so the pieces are added up in log. The deadline turns a
  // line that never comes into a failed check below instead of a hang.
  while (!(log.contains("on id: gone") && log.contains("on id: quick")) && std::chrono::steady_clock::now() < until)
  {
    server.waitForReadyRead(100);
    log += QString::fromUtf8(server.readAll());
  }
  parent.requestExit();
  ASSERT_TRUE(parent.waitFor([&] { return parent.exits == 1; }));
  log += finish();
  // Looked at after the server has gone, when no late reply can follow.
  EXPECT_TRUE(parent.thumbnails.empty());
  EXPECT_TRUE(log.contains("ImportMaterialJsInfo: " + QString::fromUtf8(missing) + " on id: gone"));
}

TEST_F(kvnPreviewServer, EndsWithinASecondOrSoOfAKilledParent)
{
  const int id = queueId();
  kvnLinkProcess starter;
  // A process in between plays the parent, so that it can be killed without ending the test. It
  // starts the server and prints "init " and the server's process id.
  ASSERT_TRUE(starter.start("kvnMatServerStarter", {"detached", serverProgram(), dir.path(), QString::number(id)}));
  const QString line = starter.waitForLine("init ");
  const int serverPid = line.section(' ', 1).toInt();
  // toInt() gives 0 for a missing or unreadable number, so this also catches a starter that never
  // got its server running.
  ASSERT_GT(serverPid, 0) << line.toStdString();
  // Taken while the server runs. A bare process id could later belong to another process.
  const OdIpcProcessStamp stamp = odIpcProcessStamp(serverPid);
  EXPECT_TRUE(odIpcProcessRuns(stamp));
  starter.kill();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  // The server is not a child of this test, so it cannot be waited for, only polled.
  while (odIpcProcessRuns(stamp) && std::chrono::steady_clock::now() < until)
    QThread::msleep(20);
  EXPECT_FALSE(odIpcProcessRuns(stamp));
}

// The watchdog watches from the server's first moment, whatever the main thread
// is doing: a start-up that does not end (a mesh of its resources is a pipe
// nobody writes) still ends soon after the parent has gone, and takes its
// output folder with it. Without a temporary folder it can make that folder
// in (TMPDIR a plain file), the folder it was started in keeps every file.
TEST_F(kvnPreviewServer, EndsWithAParentKilledWhileItsStartUpIsAtWork)
{
  // The server's own folder: the program copied, the files beside it linked.
  const QString bin = dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/resources/Meshes")));
  const QFileInfo program(serverProgram());
  for (const QFileInfo& entry : QDir(program.absolutePath()).entryInfoList(QDir::Files))
  {
    const QString to = bin + QLatin1Char('/') + entry.fileName();
    if (entry.fileName() == program.fileName())
    {
      // Copied, because a running program finds its folder through the resolved path: a link would
      // lead back to the real folder and its complete resources.
      ASSERT_TRUE(QFile::copy(entry.absoluteFilePath(), to));
    }
    else if (entry.fileName().contains(QStringLiteral(".so")))
    {
      ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), to));
    }
  }
  // Opening a pipe to read blocks until someone opens it to write, which holds the start-up at
  // this mesh.
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(bin + QStringLiteral("/resources/Meshes/matball_base.obj")).constData(), 0600));
  // One file at the top and one in a subfolder, so that a clean-up gone astray shows at either
  // depth.
  const QString started = dir.filePath(QStringLiteral("started-here"));
  kvn::testing::writeFile(started + QStringLiteral("/a/precious.txt"), "keep");
  kvn::testing::writeFile(started + QStringLiteral("/b.txt"), "keep");
  const QString plainFile = kvn::testing::writeFile(dir.filePath(QStringLiteral("not-a-folder")), "x");
  const struct
  {
    const char* what;
    QString temp;
  } cases[] = {{"a temporary folder", dir.path()},
               {"TMPDIR a plain file", plainFile},
               {"TMPDIR naming nothing", dir.filePath(QStringLiteral("missing"))}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    QProcess parent;
    // Any process will do as the parent: the server watches the id in KVN_PARENT_PID, not the
    // process that really started it, which is this test.
    parent.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(parent.waitForStarted(kLinkTestWaitMs));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KVN_PARENT_PID", QString::number(parent.processId()));
    environment.insert("TMPDIR", c.temp);
    QProcess stuck;
    stuck.setProcessEnvironment(environment);
    stuck.setProcessChannelMode(QProcess::MergedChannels);
    // The folder a clean-up with an empty or relative path would hit.
    stuck.setWorkingDirectory(started);
    stuck.start(bin + QLatin1Char('/') + program.fileName(), {"/some/library", QString::number(queueId())});
    ASSERT_TRUE(stuck.waitForStarted(kLinkTestWaitMs));
    QString log;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
    while (!log.contains("Initializing Module") && std::chrono::steady_clock::now() < until)
    {
      stuck.waitForReadyRead(100);
      log += QString::fromUtf8(stuck.readAll());
    }
    // The parent may be killed only after this line is out; before it, the server might not have
    // reached its start-up work.
    ASSERT_TRUE(log.contains("Initializing Module")) << log.toStdString();
    EXPECT_FALSE(log.contains("Initialized")) << "the start-up is still at work";
    parent.kill();
    // Also collects the dead child. Until then it stays in the process table as a zombie and its
    // id still exists.
    parent.waitForFinished(kLinkTestWaitMs);
    EXPECT_TRUE(stuck.waitForFinished(kLinkTestWaitMs));
    // The server has to end by its own exit with code 0, not by a signal, although its main thread
    // is stuck.
    EXPECT_EQ(QProcess::NormalExit, stuck.exitStatus());
    EXPECT_EQ(0, stuck.exitCode());
    log += QString::fromUtf8(stuck.readAll());
    EXPECT_TRUE(log.contains("Parent process not found! Autokill, Banzai!!!")) << log.toStdString();
    EXPECT_FALSE(log.contains("Initialized")) << log.toStdString();
    // Matters most in the first case, where TMPDIR is this very folder and the output folder was
    // made in it.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("kvnMatPreviewServer-*")}, QDir::Dirs).isEmpty());
    EXPECT_EQ(kvn::testing::entriesBelow(started), (QStringList{"a", "a/precious.txt", "b.txt"})) << log.toStdString();
  }
}
