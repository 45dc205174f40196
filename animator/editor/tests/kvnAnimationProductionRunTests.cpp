// The preview and production run driven from the editor's buttons with its
// step timer: the readiness of each renderer, the frames saved and their
// numbers, still images and sequences, cancelling, recovering the frames of
// an earlier production, the encoder's failure shown, and the frame output
// of each renderer (the path tracer, the engine viewer, the view's snapshot).
#include "kvnAnimationEditorTest.h"

#include "kvnFakeEngineRender.h"
#include "kvnFakePhysicsRender.h"
#include "kvnFakeRadeonRender.h"
#include "kvnKeepAwake.h"

#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbDictionary.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdGsView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Each test works in a temporary folder that holds the encoder script under bin, the production's
// output under out and the files the script records. The PATH, the stored settings and the
// keep-awake backend outlive the fixture object, so TearDown puts them back before the base class
// is torn down.
class ProductionRunTest : public kvnAnimationEditorTest
{
protected:
  void SetUp() override
  {
    kvnAnimationEditorTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_oldPath = qgetenv("PATH");
    // The bin folder goes in front of the old PATH, so a search for ffmpeg meets the script before
    // an installed program. The folder itself is made by standInEncoder().
    qputenv("PATH", (m_dir.path() + QStringLiteral("/bin:")).toLocal8Bit() + m_oldPath);
    kvnFindService<IkvnAppSettings>()->settings().setValue(QString::fromLatin1(kvnCameraCut::kProductionPathKey), out());
    app()->messageBoxes.clear();
    // The backend captures the fixture, so TearDown has to reset it while the fixture exists. The
    // levels are kept in the order they were asked for, which lets a test check the first and the
    // last.
    kvnKeepAwake::setBackend([this](kvnKeepAwake::Level level) { m_awake << int(level); });
    kvnOdDbXBlocksManager::setCurrentRepresentationType(db(), kvnDbXBlock::kRender3D, 0);
  }
  void TearDown() override
  {
    for (const auto& service : m_services)
      app()->unregisterService(QString::fromLatin1(service.first), service.second);
    kvnKeepAwake::setBackend(nullptr);
    kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(kvnCameraCut::kProductionPathKey));
    // SetUp does not write this key. Removing it keeps a value stored during one test from
    // reaching the next.
    kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(kvnCameraCut::kProductionDeleteImagesKey));
    // One test lowers this limit to 20 and leaves it so. It is undone here because TearDown also
    // runs when an ASSERT ends the test early.
    app()->fileWaitLimit = -1;
    qputenv("PATH", m_oldPath);
    kvnAnimationEditorTest::TearDown();
  }

  QString out() const { return m_dir.path() + QStringLiteral("/out"); }
  // The path tracer draws the view: every frame complete and saved.
  kvnFakePhysicsRender& useTavisto()
  {
    m_physics.frameComplete = true;
    m_physics.savesImages = true;
    registerService("kvn.IPhysicsRender", &m_physics);
    view()->setRenderer(QStringLiteral("Tavisto"));
    return m_physics;
  }
  void registerService(const char* id, QObject* object)
  {
    // A failed ASSERT returns from this function, so the pair is not stored and TearDown takes
    // back what was really registered. The id is stored as a pointer and not copied, so pass a
    // string literal.
    ASSERT_TRUE(app()->registerService(QString::fromLatin1(id), object));
    m_services.emplace_back(id, object);
  }
  // A stand-in encoder on the PATH: it records its arguments, the frame
  // list and the listed frames it does not find, writes its last argument
  // unless told not to, waits for the file "go" when told to, and exits with the code.
  void standInEncoder(int exitCode, bool writes = true, bool waits = false)
  {
    QDir().mkpath(m_dir.path() + QStringLiteral("/bin"));
    const QString script = m_dir.path() + QStringLiteral("/bin/ffmpeg");
    // Each argument goes on its own line, so a test can find one by its position. The list is
    // copied by its bare name, which works when the encoder is started in the folder that holds
    // framesList.txt. Both paths are filled in by one arg() call, so a percent sign in the first
    // is not taken for a place marker.
    QString body = QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\ncp framesList.txt '%2'\n")
                     .arg(path("args.txt"), path("list.txt"));
    // The list separates its entries with carriage returns, which tr turns into line ends for sed.
    // An entry such as file '/out/Cam Clip_1.jpg' followed by a space becomes the bare path, and
    // the loop prints the path if no such file exists at that moment. The redirection creates
    // missing.txt even when nothing is printed, so an empty file means that every listed frame was
    // found.
    body += QStringLiteral("tr '\\r' '\\n' < framesList.txt | sed -n \"s/^file '\\(.*\\)' *$/\\1/p\" | "
                           "while IFS= read -r f; do [ -f \"$f\" ] || printf '%s\\n' \"$f\"; done > '%1'\n")
              .arg(path("missing.txt"));
    // The wait comes after the records and before the video is written. An encoder stopped here
    // has therefore left args.txt and list.txt but has not touched its output file.
    if (waits)
      body += QStringLiteral("while [ ! -f '%1' ]; do sleep 0.05; done\n").arg(path("go"));
    // The empty loop leaves the last argument in the variable, whatever the number of arguments.
    if (writes)
      body += QStringLiteral("for last; do :; done\nprintf video > \"$last\"\n");
    body += QStringLiteral("exit %1\n").arg(exitCode);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
    f.close();
    // A file made by QFile is not executable by itself, and the system would refuse to start the
    // script without this.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QString path(const char* name) const { return m_dir.path() + QLatin1Char('/') + QString::fromLatin1(name); }
  // A file that cannot be opened and an empty file both give an empty string. Where the difference
  // matters, check that the file exists first.
  static QString contents(const QString& file)
  {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // An edited animation with the camera track "Cam" and one cut of it.
  OdDbObjectId editedCut(const std::function<void(kvnCameraCut&)>& setUp)
  {
    const OdDbObjectId id = newAnimation(QStringLiteral("Walk"), {1});
    {
      // The block ends the write access to the animation before the editor reloads and reads it.
      kvnDbAnimationPtr animation = write(id);
      animation->editTracks()[0]->setName(QStringLiteral("Cam"));
      kvnCameraCut cut;
      // The cut points at the animation's own track, so a setUp that renames cut.cameraTrack
      // renames the track itself.
      cut.cameraTrack = in(animation)->constTracks()[0];
      cut.clipName = QStringLiteral("Clip");
      cut.endMs = 200;
      // This runs after the values above are set, so a test can replace any of them, the end time
      // and the clip name included.
      setUp(cut);
      animation->sceneCuts().append(cut);
    }
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(id);
    // The production works on the current row of the cut list. The row exists only once the
    // animation is selected, and the buttons are checked last because they depend on both.
    m_editor->cameraCutList()->setCurrentIndex(m_editor->productionModel()->index(0, 0));
    m_editor->checkActiveProductionButtons();
    return id;
  }
  kvnCameraCut cutOf(const OdDbObjectId& id) { return in(read(id))->sceneCuts().at(0); }

  // Calls the check every few milliseconds, from whatever event loop runs
  // (the run's modal dialog, the encoder's wait), until it answers true.
  static void poll(const std::function<bool()>& check)
  {
    // The timer has no parent and ends itself when the check answers true. The check must do so
    // while the locals it captures still exist. Stopping before deleteLater() prevents another
    // tick before the deletion is carried out.
    QTimer* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, check]() {
      if (!check())
        return;
      timer->stop();
      timer->deleteLater();
    });
    timer->start(5);
  }
  // The progress dialog's cancel button, as the user presses it.
  void clickCancel()
  {
    // The dialog is used without a null check here, so callers make sure it is open first.
    if (QPushButton* cancel = m_editor->progressDialog()->findChild<QPushButton*>())
      cancel->click();
  }
  // Presses the production button, confirms, and waits for the run to end.
  bool produce()
  {
    // The answer has to be prepared before the click, because the question comes up while the
    // click is being handled.
    confirmNextProduction();
    button("production")->click();
    // A run that did not start is reported at once. Otherwise the wait below would find nothing
    // running and take that for a finished run.
    if (!kvnAnimator::isProducing())
      return false;
    // The flags alone do not mark the end: the progress dialog is still open while the video is
    // encoded, so it has to be gone too. The limit is 20 seconds.
    return waitUntil(
      [this]() { return !kvnAnimator::isProducing() && !kvnAnimator::isPlaying() && !m_editor->progressDialog(); },
      20000);
  }
  QStringList savedFrames(const kvnFakePhysicsRender& physics) const
  {
    QStringList names;
    // An entry is the path, a space and the quality. Dropping the last field instead of cutting at
    // the first space keeps the spaces in the path: "/out/Cam Clip/Cam Clip_1.jpg 100" gives "Cam
    // Clip_1.jpg".
    for (const QString& saved : physics.savedImages)
      names << QFileInfo(saved.section(QLatin1Char(' '), 0, -2)).fileName();
    return names;
  }
  static QStringList names(const QStringList& paths)
  {
    QStringList out;
    for (const QString& p : paths)
      out << QFileInfo(p).fileName();
    return out;
  }

  QTemporaryDir m_dir;
  kvnFakePhysicsRender m_physics;
  QByteArray m_oldPath;
  // The keep-awake levels as numbers, oldest first.
  QList<int> m_awake;
  std::vector<std::pair<const char*, QObject*>> m_services;
};

// Without a path tracer the time alone decides. With one, a production waits for the complete flag
// and ignores the progress (complete at 0 is ready, incomplete at 9 is not), while a preview
// ignores the flag and needs a progress of 3 (2 is too little even when complete). In both, the
// time must have passed as well.
TEST_F(ProductionRunTest, TheFrameIsReadyByTheRendererAndTheTimeSinceTheLastFrame)
{
  editedCut([](kvnCameraCut&) {});
  kvnFakePhysicsRender physics;
  kvnFakeRadeonRender radeon;
  registerService("kvn.IPhysicsRender", &physics);
  registerService("kvn.IRadeonRender", &radeon);
  struct Case
  {
    const char* renderer;
    bool producing;
    int sinceMs;  // since the last frame; negative: it lies ahead
    int minimumMs;
    bool complete;
    int progress;
    bool ready;
  } cases[] = {
    {"", false, 60000, 0, false, 0, true},
    {"", false, -60000, 0, true, 9, false},
    {"", true, 60000, 2500, false, 0, true},
    {"Other", true, -60000, 2500, true, 9, false},
    {"UnrealRender", true, 60000, 0, false, 0, true},
    {"UnrealRender", true, -60000, 0, true, 9, false},
    {"Tavisto", true, 60000, 0, true, 0, true},
    {"Tavisto", true, 60000, 0, false, 9, false},
    {"Tavisto", true, -60000, 0, true, 9, false},
    {"Tavisto", false, 60000, 0, true, 2, false},
    {"Tavisto", false, 60000, 0, false, 3, true},
    {"RadeonRender", true, 60000, 0, true, 0, true},
    {"RadeonRender", true, 60000, 0, false, 9, false},
    {"RadeonRender", false, 60000, 0, false, 3, true},
    {"RadeonRender", false, -60000, 2500, false, 3, false},
  };
  for (const Case& c : cases)
  {
    view()->setRenderer(QString::fromLatin1(c.renderer));
    // The flag is set directly, without a run, and is shared by the whole program. It is cleared
    // after the loop because produce() and other tests read it.
    kvnAnimator::isProducing() = c.producing;
    // 60000 puts the last frame a minute into the past and -60000 a minute into the future. These
    // distances are so large that the time the test itself takes cannot change a result.
    m_editor->playbackTimer()->setProperty("LastFrameTime", QDateTime::currentDateTime().addMSecs(-c.sinceMs));
    // Each renderer answers for itself: the other one says the opposite.
    physics.frameComplete = c.renderer == QLatin1String("Tavisto") ? c.complete : !c.complete;
    // The other renderer gets the mirrored progress: 3 here is 6 there, and 2 is 7. An answer read
    // from the wrong service therefore falls on the other side of the limit.
    physics.progress = c.renderer == QLatin1String("Tavisto") ? c.progress : 9 - c.progress;
    radeon.frameComplete = c.renderer == QLatin1String("RadeonRender") ? c.complete : !c.complete;
    radeon.progress = c.renderer == QLatin1String("RadeonRender") ? c.progress : 9 - c.progress;
    EXPECT_EQ(m_editor->isFrameReady(c.minimumMs, kvnDbAnimationPtr()), c.ready)
      << c.renderer << " " << c.producing << " " << c.sinceMs << " " << c.minimumMs;
  }
  kvnAnimator::isProducing() = false;
}

TEST_F(ProductionRunTest, AProductionSavesEveryFrameButTheFirstAndEncodesThem)
{
  standInEncoder(0);
  const OdDbObjectId id = editedCut([](kvnCameraCut& cut) { cut.quality = 2; });
  kvnFakePhysicsRender& physics = useTavisto();
  QStringList labels;
  // The label is taken once, at the first tick that finds the dialog open, and then the polling
  // ends. That is why exactly one label is expected below.
  poll([&]() {
    if (m_editor->progressDialog())
      labels << m_editor->progressDialog()->labelText();
    return !labels.isEmpty();
  });
  ASSERT_TRUE(produce());
  // At 24 frames per second the frames lie 41 ms apart: 41 ... 205 ms, numbered 1 to 5.
  const QStringList frames{"Cam Clip_1.jpg", "Cam Clip_2.jpg", "Cam Clip_3.jpg", "Cam Clip_4.jpg", "Cam Clip_5.jpg"};
  EXPECT_EQ(savedFrames(physics), frames);
  // The cut's quality of 2 would give 90 for a still image. The frames of a video are saved at 100
  // whatever the cut says.
  EXPECT_TRUE(physics.savedImages.first().endsWith(QStringLiteral(" 100")));
  EXPECT_EQ(names(m_editor->frameList()), frames);
  EXPECT_EQ(QFileInfo(m_editor->frameList().first()).absolutePath(), out() + QStringLiteral("/Cam Clip"));
  // The run ends at the first step that reaches the cut's end: 4 x 41 = 164 is still short of 200,
  // so a fifth step goes to 205.
  EXPECT_EQ(m_editor->currentMillisecond(), 205);
  EXPECT_EQ(labels, QStringList{"Producing Cam"});
  EXPECT_EQ(in(read(id))->selectedSceneCutIndex(), 0);
  // The frames went to the encoder in order, with the cut's rate and codec; the video is beside them.
  EXPECT_EQ(contents(path("list.txt")).count(QStringLiteral("file '")), 5);
  EXPECT_TRUE(contents(path("list.txt")).startsWith(QStringLiteral("file '%1/Cam Clip/Cam Clip_1.jpg' \r").arg(out())));
  // Each line is one argument, so the positions below count from the encoder's first argument. An
  // option added or removed before them shifts both.
  const QStringList arguments = contents(path("args.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GT(arguments.size(), 20);
  EXPECT_EQ(arguments.mid(3, 2), (QStringList{"-r", "24"}));
  EXPECT_EQ(arguments.mid(17, 2), (QStringList{"-c:v", "libx265"}));
  // The word comes from the script, which writes it to its last argument. Finding it here shows
  // that the output ended up under the cut's name.
  EXPECT_EQ(contents(out() + QStringLiteral("/Cam Clip.mp4")), QStringLiteral("video"));
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
  // The machine was kept awake while the run lasted, and released at its end.
  ASSERT_FALSE(m_awake.isEmpty());
  EXPECT_EQ(m_awake.first(), int(kvnKeepAwake::kSystemAndDisplay));
  EXPECT_EQ(m_awake.last(), int(kvnKeepAwake::kNone));
  EXPECT_EQ(kvnKeepAwake::current(), kvnKeepAwake::kNone);
  EXPECT_FALSE(button("production")->isChecked());
  EXPECT_TRUE(button("playPause")->isEnabled());
}

// The engine viewer's picture of the last frame is converted half a second
// after it arrived, after the run has ended: the encoder still finds it.
TEST_F(ProductionRunTest, TheViewersLastPictureIsAFrameWhenTheEncoderStarts)
{
  standInEncoder(0);
  kvnFakeEngineRender engine;
  registerService("kvn.IUnrealRender", &engine);
  view()->setRenderer(QStringLiteral("UnrealRender"));
  editedCut([](kvnCameraCut& cut) {
    // 82 is exactly two steps of 41 ms, so the second frame reaches the end and is the last one.
    cut.endMs = 82;
    cut.imageWidth = 64;
    cut.imageHeight = 48;
  });
  ASSERT_TRUE(produce());
  EXPECT_EQ(names(m_editor->frameList()), (QStringList{"Cam Clip_1.jpg", "Cam Clip_2.jpg"}));
  EXPECT_EQ(contents(path("list.txt")).count(QStringLiteral("file '")), 2);
  // contents() is also empty for a file that does not exist. This line proves that the script made
  // its check, and the next one that it found both frames.
  EXPECT_TRUE(QFileInfo::exists(path("missing.txt")));
  EXPECT_EQ(contents(path("missing.txt")), QString());
  EXPECT_EQ(contents(out() + QStringLiteral("/Cam Clip.mp4")), QStringLiteral("video"));
  // The PNG is the viewer's intermediate picture and is deleted once the JPEG is made from it.
  EXPECT_FALSE(QFileInfo::exists(out() + QStringLiteral("/Cam Clip/Cam Clip_2.png")));
}

TEST_F(ProductionRunTest, StillImagesAndSequencesAreSavedButNotEncoded)
{
  standInEncoder(0);
  kvnFakePhysicsRender& physics = useTavisto();
  const struct
  {
    bool isImage;
    int format;
    int encoding;
    const char* clip;
    QStringList saved;
  } cases[] = {
    {true, 0, 1, "Still", {"Cam Still.jpg"}},
    {false, 8, 1, "Jpegs", {"Cam Jpegs_1.jpg", "Cam Jpegs_2.jpg", "Cam Jpegs_3.jpg", "Cam Jpegs_4.jpg", "Cam Jpegs_5.jpg"}},
    {false, 9, 3, "Pngs", {"Cam Pngs_1.jpg", "Cam Pngs_2.jpg", "Cam Pngs_3.jpg", "Cam Pngs_4.jpg", "Cam Pngs_5.jpg"}},
  };
  for (const auto& c : cases)
  {
    // The same fake serves all the rows, so its record is emptied before each run.
    physics.savedImages.clear();
    editedCut([&](kvnCameraCut& cut) {
      cut.isImage = c.isImage;
      cut.outputFormat = c.format;
      cut.encoding = c.encoding;
      cut.quality = 2;
      // Each row has its own clip name and with it its own output paths. A run that found frames
      // of an earlier row would ask whether to recover them.
      cut.clipName = QString::fromLatin1(c.clip);
    });
    ASSERT_TRUE(produce());
    EXPECT_EQ(savedFrames(physics), c.saved) << c.format;
    // The script writes args.txt as its first act, so its absence shows that no encoder was
    // started.
    EXPECT_FALSE(QFileInfo::exists(path("args.txt"))) << c.format;
    if (c.isImage)
    {
      // A still image lies in the output folder itself, taken after its minimum wait, in its own quality.
      EXPECT_EQ(physics.savedImages.first(), out() + QStringLiteral("/Cam Still.jpg 90"));
      const QDateTime start = m_editor->playbackTimer()->property("StartTime").toDateTime();
      const QDateTime taken = m_editor->playbackTimer()->property("LastFrameTime").toDateTime();
      EXPECT_GT(start.msecsTo(taken), 2500);
    }
  }
}

TEST_F(ProductionRunTest, ACutThatEndsAtItsStartTakesOneFrameAndKeepsTheBar)
{
  standInEncoder(0);
  editedCut([](kvnCameraCut& cut) {
    cut.startMs = 100;
    cut.endMs = 100;
  });
  kvnFakePhysicsRender& physics = useTavisto();
  QList<int> values;
  // The polling ends as soon as it has connected to the bar, so a change is recorded once and not
  // once per tick.
  poll([&]() {
    QProgressBar* bar = m_editor->progressDialog() ? m_editor->progressDialog()->findChild<QProgressBar*>() : nullptr;
    if (bar)
      QObject::connect(bar, &QProgressBar::valueChanged, [&values](int v) { values << v; });
    return bar != nullptr;
  });
  ASSERT_TRUE(produce());
  // The frame at 100 ms is frame 2 (100 / 41).
  EXPECT_EQ(savedFrames(physics), QStringList{"Cam Clip_2.jpg"});
  // The cut spans 0 ms, so the position within it cannot be expressed as a share of its length.
  // The bar has to keep its value.
  EXPECT_TRUE(values.isEmpty());
  EXPECT_EQ(contents(path("list.txt")).count(QStringLiteral("file '")), 1);
}

TEST_F(ProductionRunTest, CancelStopsTheRunAndKeepsTheFramesSoFar)
{
  standInEncoder(0);
  // 5000 ms would take 122 frames of 41 ms. Fewer than 100 saved frames therefore show that the
  // cancel, and not the end of the cut, stopped the run.
  editedCut([](kvnCameraCut& cut) { cut.endMs = 5000; });
  kvnFakePhysicsRender& physics = useTavisto();
  poll([&]() {
    // Waiting for two saved frames makes sure that there is something to keep when the cancel
    // comes.
    if (physics.savedImages.size() < 2 || !m_editor->progressDialog())
      return false;
    clickCancel();
    return true;
  });
  ASSERT_TRUE(produce());
  EXPECT_GE(physics.savedImages.size(), 2);
  EXPECT_LT(physics.savedImages.size(), 100);
  EXPECT_TRUE(QFileInfo::exists(out() + QStringLiteral("/Cam Clip/Cam Clip_1.jpg")));
  // A cancelled run goes no further than its frames: the encoder is not started for them.
  EXPECT_FALSE(QFileInfo::exists(path("args.txt")));
  EXPECT_FALSE(button("production")->isChecked());
  EXPECT_EQ(kvnKeepAwake::current(), kvnKeepAwake::kNone);
}

TEST_F(ProductionRunTest, CancelWhileEncodingStopsTheEncoderAndKeepsTheFramesAndTheEarlierVideo)
{
  // The script waits for the file "go", which this test does not create. The encoder can therefore
  // end only by being stopped.
  standInEncoder(0, true, true);
  editedCut([](kvnCameraCut&) {});
  // The run has not made the output folder yet, and opening a file does not create the folders
  // above it.
  QDir().mkpath(out());
  {
    QFile earlier(out() + QStringLiteral("/Cam Clip.mp4"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  useTavisto();
  QString label;
  // Both start as true, so the expectations below fail if the polling never gets to see the
  // encoding.
  bool playEnabled = true, productionEnabled = true;
  poll([&]() {
    if (!kvnAnimator::isEncoding() || !m_editor->progressDialog())
      return false;
    // The label and the buttons are read before the click, because the cancel ends the state they
    // describe.
    label = m_editor->progressDialog()->labelText();
    playEnabled = button("playPause")->isEnabled();
    productionEnabled = button("production")->isEnabled();
    clickCancel();
    return true;
  });
  ASSERT_TRUE(produce());
  EXPECT_EQ(label, QStringLiteral("Encoding animation video..."));
  EXPECT_FALSE(playEnabled);
  EXPECT_FALSE(productionEnabled);
  EXPECT_FALSE(kvnAnimator::isEncoding());
  EXPECT_EQ(contents(out() + QStringLiteral("/Cam Clip.mp4")), QStringLiteral("earlier"));
  EXPECT_EQ(QDir(out() + QStringLiteral("/Cam Clip")).entryList(QDir::Files).size(), 5);
  // A cancel is the user's own: no failure is shown.
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
}

TEST_F(ProductionRunTest, TheEncodersFailureIsShownOverTheEditorAndOnTheConsole)
{
  // The exit code 3 alone has to be taken for the failure. The script also writes no video.
  standInEncoder(3, false);
  editedCut([](kvnCameraCut&) {});
  useTavisto();
  // The history is emptied so that the message found below comes from this run.
  m_console->clearHistory();
  ASSERT_TRUE(produce());
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes.first().startsWith(QStringLiteral("Animation Encoding: ")));
  EXPECT_TRUE(app()->messageBoxes.first().endsWith(QStringLiteral("Animation not produced see log file for more info.")));
  EXPECT_TRUE(m_console->history().contains(QStringLiteral("Animation not produced see log file for more info.")));
  EXPECT_EQ(QDir(out() + QStringLiteral("/Cam Clip")).entryList(QDir::Files).size(), 5);
}

TEST_F(ProductionRunTest, ASecondProductionRecoversTheFramesLeftAndTheVideoHoldsThemAll)
{
  standInEncoder(0);
  editedCut([](kvnCameraCut&) {});
  kvnFakePhysicsRender& physics = useTavisto();
  ASSERT_TRUE(produce());
  const QString folder = out() + QStringLiteral("/Cam Clip/");
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Cam Clip_3.jpg")));
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Cam Clip_5.jpg")));
  physics.savedImages.clear();
  // The order matters: the Yes run fills the gaps, so the No run again finds frames in the folder
  // and the question is asked a second time.
  for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No})
  {
    QStringList asked;
    answerNextBox(answer, &asked);
    ASSERT_TRUE(produce());
    EXPECT_EQ(asked, QStringList{"Recover Saved Frames?: Some frame is already present in the output folder.\nDo you "
                                 "want to recover the previous frames and only produce the missing ones?"});
    const QStringList all{"Cam Clip_1.jpg", "Cam Clip_2.jpg", "Cam Clip_3.jpg", "Cam Clip_4.jpg", "Cam Clip_5.jpg"};
    // The list given to the encoder also holds the frames that were recovered and not rendered.
    // After Yes, frames 1 and 2 are in it although the renderer saved only 3 to 5.
    EXPECT_EQ(names(m_editor->frameList()), all) << answer;
    EXPECT_EQ(contents(path("list.txt")).count(QStringLiteral("file '")), 5) << answer;
    if (answer == QMessageBox::Yes)
      // The frames left stay; the run went on at the first one missing.
      EXPECT_EQ(savedFrames(physics), (QStringList{"Cam Clip_3.jpg", "Cam Clip_4.jpg", "Cam Clip_5.jpg"}));
    else
      EXPECT_EQ(savedFrames(physics), all);
    physics.savedImages.clear();
  }
}

TEST_F(ProductionRunTest, APreviewAppliesTheCutsViewAfterSavingTheScene)
{
  OdDbViewTableRecordPtr garden = OdDbViewTableRecord::createObject();
  garden->setName(OD_T("Garden"));
  const OdDbObjectId viewId = OdDbViewTablePtr(db()->getViewTableId().safeOpenObject(OdDb::kForWrite))->add(garden);
  // The record is closed before the run, which has to open the same view itself.
  garden.release();
  editedCut([&](kvnCameraCut& cut) { cut.cameraViewId = viewId; });
  // Saving the scene switches the renderer's mode; the named view then sets its scene.
  kvnFakePhysicsRender physics;
  registerService("kvn.IPhysicsRender", &physics);
  button("playPause")->click();
  ASSERT_TRUE(kvnAnimator::isPlaying());
  EXPECT_TRUE(waitUntil([this]() { return !kvnAnimator::isPlaying() && !m_editor->progressDialog(); }, 20000));
  // The scene number is the low 32 bits of the view's handle: a handle of 0x10000002A would give
  // 42.
  const QString scene = QStringLiteral("scene %1").arg(OdUInt64(viewId.getHandle()) & 0xffffffffu);
  // Only the first two entries are compared, and their order is the point: a mode switch after the
  // view was applied would come second.
  EXPECT_EQ(physics.journal.mid(0, 2), (QStringList{"mode 0 1 0", scene}));
  OdDbDictionaryPtr named = db()->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_TRUE(named->has(OD_T("NamedView")));
  // A preview saves nothing.
  EXPECT_TRUE(m_editor->frameList().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(out()));
}

// ---------------------------------------------------------------------------
// The frame output

class FrameOutputTest : public ProductionRunTest
{
protected:
  // The frame at ms of the only cut, saved by the slot.
  void saveAt(int ms)
  {
    // This does by hand what the step timer does in a run. The frame's number is the time divided
    // by 41 without the remainder, so 1000 gives 24 and 1041 gives 25.
    m_editor->setCurrentMillisecond(ms);
    m_editor->saveFrameImage();
  }
};

TEST_F(FrameOutputTest, ThePathTracerGetsTheQualityCodeAndAnEarlierFrameGoesFirst)
{
  kvnFakePhysicsRender physics;
  registerService("kvn.IPhysicsRender", &physics);
  view()->setRenderer(QStringLiteral("Tavisto"));
  const struct
  {
    bool isImage;
    int quality;
    int code;
  } cases[] = {{true, 0, 50}, {true, 1, 75}, {true, 2, 90}, {true, 3, 100}, {true, 7, 100}, {false, 0, 100}};
  // A still image maps the qualities 0 to 3 to 50, 75, 90 and 100, and a value beyond them, such
  // as 7, also gives 100. The last row shows that a video frame gets 100 even at quality 0.
  for (const auto& c : cases)
  {
    editedCut([&](kvnCameraCut& cut) {
      cut.isImage = c.isImage;
      cut.quality = c.quality;
      cut.outputFormat = c.isImage ? 1 : 4;
    });
    physics.savedImages.clear();
    saveAt(1000);
    const QString file = c.isImage ? out() + QStringLiteral("/Cam Clip.png") : out() + QStringLiteral("/Cam Clip/Cam Clip_24.jpg");
    EXPECT_EQ(physics.savedImages, QStringList{QStringLiteral("%1 %2").arg(file).arg(c.code)});
  }
  // A renderer that fails leaves no frame, not even the earlier one, and nothing listed.
  const QString frame = out() + QStringLiteral("/Cam Clip/Cam Clip_24.jpg");
  // The fake has written no picture so far, yet the folder exists, because it is made before the
  // renderer is asked. The next line needs it to place an earlier frame.
  ASSERT_TRUE(QFileInfo::exists(QFileInfo(frame).absolutePath()));
  QFile(frame).open(QIODevice::WriteOnly);
  m_editor->frameList().clear();
  // 1001 and 1002 still divide to frame 24, so both calls aim at the file just made.
  saveAt(1001);
  EXPECT_FALSE(QFileInfo::exists(frame));
  EXPECT_TRUE(m_editor->frameList().isEmpty());
  physics.savesImages = true;
  saveAt(1002);
  EXPECT_EQ(m_editor->frameList(), QStringList{frame});
  // The earlier file was empty. A readable picture of 8 by 6 shows that the fake's own output has
  // taken its place.
  EXPECT_EQ(QImage(frame).size(), QSize(8, 6));
}

TEST_F(FrameOutputTest, TheViewersPictureBecomesTheFrameHalfASecondAfterItArrived)
{
  kvnFakeEngineRender engine;
  registerService("kvn.IUnrealRender", &engine);
  view()->setRenderer(QStringLiteral("UnrealRender"));
  // A dot in the track's name keeps the frames' pictures apart.
  editedCut([](kvnCameraCut& cut) {
    cut.imageWidth = 64;
    cut.imageHeight = 48;
    cut.cameraTrack->setName(QStringLiteral("Cam 1.5"));
  });
  const QString folder = out() + QStringLiteral("/Cam 1.5 Clip/");
  saveAt(1000);
  saveAt(1041);
  EXPECT_EQ(engine.exportedImages, (QStringList{folder + QStringLiteral("Cam 1.5 Clip_24.png 64 48 100"),
                                                folder + QStringLiteral("Cam 1.5 Clip_25.png 64 48 100")}));
  EXPECT_EQ(names(m_editor->frameList()), (QStringList{"Cam 1.5 Clip_24.jpg", "Cam 1.5 Clip_25.jpg"}));
  // The frame is listed as soon as the picture is requested, but the file appears later. An
  // encoder started right away would not find it.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Cam 1.5 Clip_24.jpg")));
  ASSERT_TRUE(waitUntil([&]() { return QFileInfo::exists(folder + QStringLiteral("Cam 1.5 Clip_25.jpg")); }));
  // The JPEG is written first and the PNG deleted afterwards, so the deletion needs a wait of its
  // own.
  EXPECT_TRUE(waitUntil([&]() { return !QFileInfo::exists(folder + QStringLiteral("Cam 1.5 Clip_25.png")); }));
  EXPECT_EQ(QImage(folder + QStringLiteral("Cam 1.5 Clip_24.jpg")).size(), QSize(64, 48));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Cam 1.5 Clip_24.png")));

  // A PNG frame is the viewer's own picture.
  editedCut([](kvnCameraCut& cut) {
    cut.outputFormat = 3;
    cut.encoding = 3;
  });
  m_editor->frameList().clear();
  saveAt(41);
  const QString png = out() + QStringLiteral("/Cam Clip/Cam Clip_1.png");
  EXPECT_EQ(m_editor->frameList(), QStringList{png});
  // Handlers that are already due get their chance to run, so the picture is shown to stay and not
  // just to be untouched yet.
  QCoreApplication::processEvents();
  EXPECT_TRUE(QFileInfo::exists(png));

  // A picture that never arrives is listed but not converted; a refused request lists nothing.
  engine.writesImages = false;
  // This shortens the wait in the test. The editor still asks for 60000 ms, as the recorded
  // request shows below.
  app()->fileWaitLimit = 20;
  editedCut([](kvnCameraCut&) {});
  m_editor->frameList().clear();
  saveAt(41);
  EXPECT_EQ(names(m_editor->frameList()), QStringList{"Cam Clip_1.jpg"});
  EXPECT_TRUE(app()->fileWaits.last().endsWith(QStringLiteral(" 60000")));
  engine.exportAnswer = false;
  // The list is not cleared before this call, so the one entry is that of the frame at 41 ms, and
  // the refused frame 2 has added nothing.
  saveAt(82);
  EXPECT_EQ(m_editor->frameList().size(), 1);
}

// Every frame of a cut has the cut's size, the view's camera drawn at it with
// no bands: the frames of one video are alike whatever the view's size.
TEST_F(FrameOutputTest, TheViewsSnapshotIsFittedIntoTheCutsSize)
{
  view()->setRenderer(QString());
  OdGsView* graphics = view()->graphicsView();
  ASSERT_NE(graphics, nullptr);
  OdGsDCRect rect;
  graphics->getViewport(rect);
  // The corners of a viewport may come in either order, as the vertical axis can run up or down,
  // so the size is taken without its sign.
  const QSize shown(int(std::abs(rect.m_max.x - rect.m_min.x)), int(std::abs(rect.m_max.y - rect.m_min.y)));
  ASSERT_GT(shown.width(), 16);
  ASSERT_GT(shown.height(), 16);
  const struct
  {
    QSize cut;
    QSize saved;
  } cases[] = {
    {shown, shown},
    {QSize(shown.width() / 2, shown.height() / 2), QSize(shown.width() / 2, shown.height() / 2)},
    {QSize(shown.width(), shown.height() / 2), QSize(shown.width(), shown.height() / 2)},
    {QSize(shown.width() / 2, shown.height()), QSize(shown.width() / 2, shown.height())},
  };
  for (const auto& c : cases)
  {
    editedCut([&](kvnCameraCut& cut) {
      cut.imageWidth = c.cut.width();
      cut.imageHeight = c.cut.height();
    });
    m_editor->frameList().clear();
    saveAt(82);
    const QString frame = out() + QStringLiteral("/Cam Clip/Cam Clip_2.jpg");
    EXPECT_EQ(m_editor->frameList(), QStringList{frame});
    const QImage saved(frame);
    EXPECT_EQ(saved.size(), c.saved) << c.cut.width() << "x" << c.cut.height();
    // No bands: the frame's edges are the drawing's background, not black.
    for (const QPoint& edge : {QPoint(0, saved.height() / 2), QPoint(saved.width() - 1, saved.height() / 2),
                               QPoint(saved.width() / 2, 0), QPoint(saved.width() / 2, saved.height() - 1)})
      EXPECT_GT(qGray(saved.pixel(edge)), 40) << c.cut.width() << "x" << c.cut.height() << " at " << edge.x() << ","
                                              << edge.y();
  }
}

} // namespace
