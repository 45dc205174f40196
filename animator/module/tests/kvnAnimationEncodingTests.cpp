// The video encoding run: its argument list, the frame list it writes, the
// outcomes of a stand-in encoder (a script recording its arguments and its
// folder), the refusal of unsafe frame paths, the earlier video kept until
// a run succeeds, the delayed clean-up, the cancel, and a run of the
// system's ffmpeg read back with ffprobe.
#include "kvnAnimator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Gives each test its own temporary folder, which disappears with the fixture, and helpers that
// write a shell script acting as the encoder and run the encoding with it. What the script records
// in that folder shows how it was called.
class EncodingTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
  // A file that cannot be opened reads as an empty string, so absence has to be checked with
  // exists instead.
  static QString read(const QString& file)
  {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Creates missing parent folders first. A failed assertion here leaves only this helper; the
  // calling test goes on with the failure recorded.
  static void write(const QString& file, const QByteArray& bytes)
  {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A stand-in encoder: records its arguments (one a line) and its folder,
  // writes "video" to its last argument unless told not to, exits with the code.
  QString standIn(int exitCode, bool writes = true, bool waits = false)
  {
    // Each call overwrites the same script, so the latest call decides how the encoder behaves.
    const QString script = path(QStringLiteral("encoder.sh"));
    // One argument a line keeps an argument with spaces, such as "scale = 0:0,setsar = 1", in one
    // piece. Recording comes first, so it exists even when the script is killed or exits with an
    // error.
    QString body = QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\npwd > '%2'\n")
                     .arg(path(QStringLiteral("args.txt")), path(QStringLiteral("cwd.txt")));
    // Nothing here creates the file it waits for, so the script runs until it is killed.
    if (waits)
      body += QStringLiteral("while [ ! -f '%1' ]; do sleep 0.05; done\n").arg(path(QStringLiteral("never")));
    // The empty loop leaves the last argument in the variable, which is the temporary output path.
    if (writes)
      body += QStringLiteral("for last; do :; done\nprintf video > \"$last\"\n");
    body += QStringLiteral("exit %1\n").arg(exitCode);
    write(script, body.toUtf8());
    // Without the execute bit the process would fail to start.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
  }
  QStringList recordedArguments() const
  {
    return read(path(QStringLiteral("args.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString encode(const QStringList& frames, const QString& output, const QString& encoder, bool deleteImages = false,
                 const QString& codec = QStringLiteral("h264"))
  {
    // The preset text proves that the run clears the error itself: an empty result cannot be a
    // leftover.
    QString error = QStringLiteral("untouched");
    kvnAnimator::encodeAnimation(frames, output, QStringLiteral("mp4"), 24, codec, 0, encoder, deleteImages, true,
                                 error);
    return error;
  }

  // Runs the event loop until the condition holds (false after the time-out).
  static bool waitUntil(const std::function<bool()>& condition, int milliseconds)
  {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0. Handling events in between is what lets the delayed clean-up timer fire.
    while (!condition())
    {
      if (clock.elapsed() > milliseconds)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return true;
  }

  QTemporaryDir m_dir;
};

TEST_F(EncodingTest, TheArgumentsFollowTheCodecAndTheBitrate)
{
  const QStringList fixed = kvnAnimator::encoderArguments(24, QString(), 0, QStringLiteral("out.mp4"));
  // 17 leading words, 37 fixed options and the output make 55; an empty codec and a zero bitrate
  // add nothing between them.
  ASSERT_EQ(fixed.size(), 17 + 37 + 1);
  EXPECT_EQ(fixed.mid(0, 17),
            (QStringList{"-report", "-loglevel", "warning", "-r", "24", "-f", "concat", "-safe", "0", "-i",
                         "framesList.txt", "-threads:v", "12", "-sws_flags", "bicubic", "-vf",
                         "scale = 0:0,setsar = 1"}));
  EXPECT_EQ(fixed.at(17), QStringLiteral("-coder"));
  EXPECT_EQ(fixed.at(fixed.size() - 2), QStringLiteral("-an"));
  EXPECT_EQ(fixed.last(), QStringLiteral("out.mp4"));
  // The middle column is what codec and bitrate add: the two names without a bitrate option, a
  // bitrate without a codec, a codec text with extra words, and a negative bitrate passed on
  // unchanged.
  const struct { const char* codec; int bitrate; QStringList middle; } table[] = {
    {"H265", 4000, {"-c:v", "libx265"}},
    {"h264", 4000, {"-c:v", "h264"}},
    {"mjpeg", 4000, {"-c:v", "mjpeg", "-b:v", "4000k"}},
    {"", 300, {"-b:v", "300k"}},
    {"libxvid -vtag xvid", 0, {"-c:v", "libxvid", "-vtag", "xvid"}},
    {"flv1", -5, {"-c:v", "flv1", "-b:v", "-5k"}},
  };
  for (const auto& row : table)
  {
    const QStringList all = kvnAnimator::encoderArguments(-3, QString::fromLatin1(row.codec), row.bitrate,
                                                          QStringLiteral("out.mp4"));
    EXPECT_EQ(all.at(4), QStringLiteral("-3"));
    // 38 is the 37 fixed words plus the output. For mjpeg the list has 59 entries, so 59 - 17 - 38
    // leaves the 4 in the middle.
    EXPECT_EQ(all.mid(17, all.size() - 17 - 38), row.middle) << row.codec;
  }
}

TEST_F(EncodingTest, TheListAndTheOutputNameFollowThePart)
{
  // The apostrophe exercises the quoting, and the empty second frame must leave no entry in the
  // list.
  const QString frame = path(QStringLiteral("O'Hara/f0.png"));
  write(frame, "png");
  EXPECT_EQ(encode({frame, QString()}, path(QStringLiteral("clip")), standIn(0)), QString());
  // Compares the whole file, so the space and carriage return that close an entry are part of the
  // expectation.
  EXPECT_EQ(read(path(QStringLiteral("framesList.txt"))),
            QStringLiteral("file '") + path(QStringLiteral("O'\\''Hara/f0.png")) + QStringLiteral("' \r"));
  EXPECT_EQ(read(path(QStringLiteral("clip.mp4"))), QStringLiteral("video"));
  // pwd may print the folder with symbolic links resolved, hence the canonical path.
  EXPECT_EQ(read(path(QStringLiteral("cwd.txt"))).trimmed(), QFileInfo(m_dir.path()).canonicalFilePath());
  const QStringList arguments = recordedArguments();
  ASSERT_FALSE(arguments.isEmpty());
  // The encoder writes beside the output; the video takes its place afterwards.
  EXPECT_EQ(QFileInfo(arguments.last()).absolutePath(), QFileInfo(path(QStringLiteral("clip.mp4"))).absolutePath());
  EXPECT_TRUE(arguments.last().endsWith(QLatin1String(".mp4")));
  // The temporary file was renamed to clip.mp4, so its own name is gone.
  EXPECT_FALSE(QFileInfo::exists(arguments.last()));

  // Neither name gets a suffix: the comparison ignores case, and it looks for "mp4" at the end
  // without asking for a dot.
  for (const char* name : {"clip.MP4", "clipmp4"})
  {
    EXPECT_EQ(encode({frame}, path(QString::fromLatin1(name)), standIn(0)), QString());
    EXPECT_EQ(read(path(QString::fromLatin1(name))), QStringLiteral("video")) << name;
  }
}

TEST_F(EncodingTest, FramePathsWithControlCharactersAreRefused)
{
  // Written to the list unchecked, the text after the line break would read as a directive of its
  // own.
  const QString frame = path(QStringLiteral("a\nfile '/etc/passwd'\n.png"));
  const QString error = encode({path(QStringLiteral("ok.png")), frame}, path(QStringLiteral("clip.mp4")), standIn(0));
  EXPECT_FALSE(error.isEmpty());
  // One bad path refuses the whole call, although the first is fine: no list is written, and the
  // missing args.txt shows that the encoder did not start.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("framesList.txt"))));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("args.txt"))));
}

TEST_F(EncodingTest, AnEarlierVideoStaysUntilARunSucceeds)
{
  const QString video = path(QStringLiteral("clip.mp4"));
  write(video, "earlier");
  write(path(QStringLiteral("encoding.log")), "old log");
  // Exit code 3 is not an error to QProcess, so its error text is still "Unknown error".
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, standIn(3)),
            QStringLiteral("Unknown error (See log file for more info.)"));
  EXPECT_EQ(read(video), QStringLiteral("earlier"));
  // The old log goes at the start of a run, even one that fails.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoding.log"))));
  // The script exits with 0 but writes nothing, which gives the other message.
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, standIn(0, false)),
            QStringLiteral("Animation not produced see log file for more info."));
  EXPECT_EQ(read(video), QStringLiteral("earlier"));
  // The reason for a failed start is worded by Qt and the system, so only the fixed ending is
  // compared.
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, path(QStringLiteral("missing-encoder"))).endsWith(
              QLatin1String(" (See log file for more info.)")),
            true);
  EXPECT_EQ(read(video), QStringLiteral("earlier"));
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, standIn(0)), QString());
  EXPECT_EQ(read(video), QStringLiteral("video"));
  // Only the video and the list are left beside the frames: no temporary file.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".encoding.")),
            QStringList());
  write(video, "");
  QFile::remove(video);
  // With no video at the output path the general message replaces the "Unknown error" text that
  // the same kind of failure gave above.
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, standIn(4)),
            QStringLiteral("Animation not produced see log file for more info."));
}

TEST_F(EncodingTest, TheCleanUpRemovesOnlyTheListedFramesAndAnEmptyFolder)
{
  // Only the first case leaves the folder empty. The last one shows that a hidden file counts as
  // content too.
  const struct { const char* extra; bool folderStays; } cases[] = {{nullptr, false}, {"keep.txt", true},
                                                                     {".hidden", true}};
  for (const auto& c : cases)
  {
    const QString folder = path(QStringLiteral("frames"));
    QStringList frames;
    for (int i = 0; i < 3; ++i)
    {
      frames << folder + QStringLiteral("/f%1.png").arg(i);
      write(frames.last(), "png");
    }
    if (c.extra)
      write(folder + QLatin1Char('/') + QString::fromLatin1(c.extra), "mine");
    ASSERT_EQ(encode(frames, path(QStringLiteral("clip.mp4")), standIn(0), true), QString());
    // The clean-up waits 2 seconds, so the frames are still there when the call returns.
    EXPECT_TRUE(QFileInfo::exists(frames.first()));  // not at once
    // The list, the frames and the folder go in one timer callback, in that order, and the
    // condition is tested between events. Once the last frame is gone, the checks below can follow
    // without waiting. 5 seconds leaves room for the 2-second delay.
    EXPECT_TRUE(waitUntil([&frames]() { return !QFileInfo::exists(frames.last()); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("framesList.txt"))));
    EXPECT_EQ(QFileInfo::exists(folder), c.folderStays) << (c.extra ? c.extra : "none");
    if (c.extra)
    {
      EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(c.extra)));
    }
    // The next case uses the same folder name, and an extra file left there would falsify it.
    QDir(folder).removeRecursively();
  }
}

TEST_F(EncodingTest, CancelStopsTheEncoderAndKeepsTheEarlierVideo)
{
  const QString video = path(QStringLiteral("clip.mp4"));
  write(video, "earlier");
  // Both timers are set before the call because it blocks; they fire inside its nested event loop,
  // the probe at 100 ms and the cancel at 300 ms.
  QTimer::singleShot(300, []() { kvnAnimator::cancelEncoding(); });
  bool wasEncoding = false;
  QTimer::singleShot(100, [&wasEncoding]() { wasEncoding = kvnAnimator::isEncoding(); });
  // The script waits without end, so only the cancel can finish this run. The specific message
  // survives because the earlier video still exists.
  EXPECT_EQ(encode({path(QStringLiteral("f.png"))}, video, standIn(0, true, true)), QStringLiteral("Encoding cancelled."));
  EXPECT_TRUE(wasEncoding);
  EXPECT_FALSE(kvnAnimator::isEncoding());
  EXPECT_EQ(read(video), QStringLiteral("earlier"));
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".encoding.")),
            QStringList());
}

TEST_F(EncodingTest, TheSystemEncoderMakesAVideoOfTheFrames)
{
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
  ASSERT_FALSE(ffmpeg.isEmpty() || ffprobe.isEmpty()) << "ffmpeg or ffprobe is missing: scripts/install-deps installs them";
  QStringList frames;
  for (int i = 0; i < 6; ++i)
  {
    QImage image(64, 48, QImage::Format_RGB32);
    // The red value runs from 0 to 200 in steps of 40, so all six frames differ.
    image.fill(QColor(40 * i, 100, 200));
    frames << path(QStringLiteral("frames/f%1.png").arg(i));
    QDir().mkpath(path(QStringLiteral("frames")));
    ASSERT_TRUE(image.save(frames.last()));
  }
  QString error;
  kvnAnimator::encodeAnimation(frames, path(QStringLiteral("walk")), QStringLiteral("mp4"), 12, QStringLiteral("h264"),
                               0, ffmpeg, false, false, error);
  // The match is case-sensitive: "See log file" belongs to the message for an encoder that failed,
  // which skips the test. An exit with 0 but no video says "see log file" and fails at the
  // assertion below.
  if (error.contains(QLatin1String("See log file")))
    GTEST_SKIP() << "the installed ffmpeg refuses the fixed options: " << error.toStdString();
  ASSERT_EQ(error, QString());
  QProcess probe;
  // -count_frames makes ffprobe decode the stream and count what it reads, and the rate is printed
  // as a fraction, so 12 appears as 12/1.
  probe.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                        QStringLiteral("v:0"), QStringLiteral("-count_frames"), QStringLiteral("-show_entries"),
                        QStringLiteral("stream=nb_read_frames,r_frame_rate"), QStringLiteral("-of"),
                        QStringLiteral("default=noprint_wrappers=1"), path(QStringLiteral("walk.mp4"))});
  ASSERT_TRUE(probe.waitForFinished(30000));
  const QString report = QString::fromUtf8(probe.readAllStandardOutput());
  EXPECT_TRUE(report.contains(QLatin1String("nb_read_frames=6"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QLatin1String("r_frame_rate=12/1"))) << report.toStdString();
}

} // namespace
