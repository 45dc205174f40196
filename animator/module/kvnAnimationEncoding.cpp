/*
 * Turns a list of frame images into a video by running an external encoder and waiting for it in a
 * nested event loop. The run writes a frame list beside the output, lets the encoder write to a
 * temporary name there, and moves the result into place only on success. A process pointer and a
 * cancel flag, both static, link the waiting run to cancelEncoding and isEncoding, which are
 * called from code that the nested loop runs. An empty error string means success, so each failure
 * path has to leave some text in it.
 */
#include "kvnAnimator.h"
#include "kvnSafeRemoval.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace
{
// Split at spaces later, so no single option value may contain one. The trailing space in the
// first two pieces keeps "6" and "-me_range" from joining into one word.
const char* const kFixedOptions =
  "-coder 1 -flags +loop -cmp chroma -partitions +parti8x8+parti4x4+partp8x8+partb8x8 -me_method hex -subq 6 "
  "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 "
  "-qmax 51 -qdiff 4 -direct-pred 1 -fast-pskip 1 -an";

// A QPointer turns null when its process is destroyed, so isEncoding cannot see a dead object.
QPointer<QProcess>& runningEncoder()
{
  static QPointer<QProcess> process;
  return process;
}

// Separates a kill that was asked for from a crash, since both end the process abnormally.
bool& encodingCancelled()
{
  static bool cancelled = false;
  return cancelled;
}

bool hasControlCharacter(const QString& text)
{
  // Refuses codes 0 to 31, such as tab, line feed and carriage return; a space is 32 and passes.
  for (const QChar c : text)
    if (c.unicode() < 0x20)
      return true;
  return false;
}

// The listed frames and the list; then the first frame's folder, only when empty.
void removeFrames(const QString& listPath, const QStringList& frames)
{
  kvnRemoveFile(listPath);
  for (const QString& frame : frames)
    if (!frame.isEmpty())
      kvnRemoveFile(frame);
  // first() below needs a list with at least one entry.
  if (frames.isEmpty())
    return;
  const QString folder = QFileInfo(frames.first()).absolutePath();
  QDir dir(folder);
  // Hidden and system entries count as content, so a folder holding just ".hidden" stays. Without
  // NoDotAndDotDot the listing would not come back empty.
  if (dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
    kvnRemoveEmptyFolder(folder);
}

// Opening with the desktop's application makes no sense without a desktop.
bool canOpenResults()
{
  const QString platform = QGuiApplication::platformName();
  // In a console program the application object is not a QGuiApplication and the cast gives null.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}
} // namespace

QStringList kvnAnimator::encoderArguments(int frameRate, const QString& codec, int bitrate, const QString& outputPath)
{
  // The rate stands before -i, so ffmpeg applies it to the input frames. The list name is relative
  // and resolves only because the run sets the encoder's working folder to the output folder.
  // "-safe 0" lets the list hold absolute paths.
  QStringList arguments{QStringLiteral("-report"), QStringLiteral("-loglevel"), QStringLiteral("warning"),
                        QStringLiteral("-r"), QString::number(frameRate), QStringLiteral("-f"), QStringLiteral("concat"),
                        QStringLiteral("-safe"), QStringLiteral("0"), QStringLiteral("-i"),
                        QStringLiteral("framesList.txt"), QStringLiteral("-threads:v"), QStringLiteral("12"),
                        QStringLiteral("-sws_flags"), QStringLiteral("bicubic"), QStringLiteral("-vf"),
                        QStringLiteral("scale = 0:0,setsar = 1")};
  // Square pixels: the video displays in its frame's own proportions. H.265
  // has no encoder of that name; ffmpeg's is libx265.
  const QString effective = codec.toLower() == QLatin1String("h265") ? QStringLiteral("libx265") : codec;
  if (!effective.isEmpty())
  {
    // The codec text may carry further options: "libxvid -vtag xvid" becomes -c:v libxvid -vtag
    // xvid. All its words are lower-cased.
    const QStringList words = effective.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    arguments << QStringLiteral("-c:v") << words;
  }
  const QString lower = effective.toLower();
  // These two codecs run without a bitrate, even when one is given; mjpeg with 4000 gets "-b:v
  // 4000k". Zero means no bitrate option.
  if (bitrate != 0 && lower != QLatin1String("h264") && lower != QLatin1String("libx265"))
    arguments << QStringLiteral("-b:v") << QString::number(bitrate) + QLatin1Char('k');
  arguments << QString::fromLatin1(kFixedOptions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // ffmpeg applies options to the file that follows them, so the output has to come last.
  arguments << outputPath;
  return arguments;
}

void kvnAnimator::cancelEncoding()
{
  // Raised before the kill, so the flag is already set when the waiting run wakes up. Without a
  // run it does no lasting harm, because the next run clears it before starting.
  encodingCancelled() = true;
  if (QProcess* process = runningEncoder())
    process->kill();
}

bool kvnAnimator::isEncoding() { return !runningEncoder().isNull(); }

void kvnAnimator::encodeAnimation(QStringList frames, const QString& outputPath, const QString& extension,
                                  int frameRate, const QString& codec, int bitrate, const QString& encoderPath,
                                  bool deleteImages, bool openResult, QString& error)
{
  try
  {
    error.clear();
    QString output = outputPath;
    const QString folder = QFileInfo(output).absolutePath();
    const QString logPath = folder + QStringLiteral("/encoding.log");
    const QString listPath = folder + QStringLiteral("/framesList.txt");
    // The extension comes without its dot: "clip" with "mp4" becomes "clip.mp4", and "clip.MP4"
    // stays as it is.
    if (!output.endsWith(extension, Qt::CaseInsensitive))
      output += QLatin1Char('.') + extension;
    // Checked before any file is touched, so a refused call leaves an earlier log, list and video
    // as they were.
    for (const QString& frame : frames)
      if (hasControlCharacter(frame))
      {
        // A line break would add directives to the list the encoder reads.
        error = QObject::tr("A frame path holds a control character: %1").arg(frame.simplified());
        return;
      }

    kvnRemoveFile(logPath);
    // The encoder writes beside the output; an earlier video stays until it succeeds.
    const QFileInfo target(output);
    // "clip.mp4" gives ".clip.encoding.mp4". The suffix stays last because ffmpeg picks the
    // container from it, and the shared folder makes the final move a plain rename.
    const QString partial =
      target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() + QStringLiteral(".encoding.") +
      target.suffix();
    kvnRemoveFile(partial);

    QFile list(listPath);
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    {
      QTextStream stream(&list);
      stream.setCodec("UTF-8");
      for (const QString& frame : frames)
        if (!frame.isEmpty())
        {
          QString escaped = frame;
          // Closes the quote, adds an escaped one and opens it again: O'Hara becomes O'\''Hara.
          escaped.replace(QLatin1String("'"), QLatin1String("'\\''"));
          stream << QStringLiteral("file '%1' \r").arg(escaped);
        }
      stream.flush();
      list.close();
    }

    QProcess process;
    process.setWorkingDirectory(folder);
    // Registered before the start, so a cancel can reach the process from the first event the loop
    // handles.
    runningEncoder() = &process;
    encodingCancelled() = false;
    QEventLoop wait;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &wait, &QEventLoop::quit);
    // A process that fails to start does not emit finished, and the loop would wait forever
    // without this. Errors reported while the process still runs do not end the wait.
    QObject::connect(&process, &QProcess::errorOccurred, &wait, [&wait, &process](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart || process.state() == QProcess::NotRunning)
        wait.quit();
    });
    process.start(encoderPath, encoderArguments(frameRate, codec, bitrate, partial));
    // A start that fails at once may call quit before exec, which a QEventLoop does not remember,
    // so the loop is entered only for a live process.
    if (process.state() != QProcess::NotRunning)
      wait.exec();
    runningEncoder() = nullptr;
    const bool cancelled = encodingCancelled();
    encodingCancelled() = false;

    // UnknownError is QProcess's value for "no error so far". An encoder that exits with 3 still
    // has it, so the exit code is tested as well.
    const bool ran = !cancelled && process.error() == QProcess::UnknownError &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // An exit code of 0 without a file counts as a failure.
    const bool succeeded = ran && QFileInfo::exists(partial);
    if (succeeded)
    {
      // QFile::rename does not overwrite, so the earlier video has to go first.
      kvnRemoveFile(target.absoluteFilePath());
      if (!QFile::rename(partial, output))
        error = QObject::tr("The video could not be put at %1.").arg(output);
    }
    else
    {
      kvnRemoveFile(partial);
      if (cancelled)
        error = QObject::tr("Encoding cancelled.");
      else if (ran)
        error = QObject::tr("Animation not produced see log file for more info.");
      else
        error = process.errorString() + QStringLiteral(" (See log file for more info.)");
    }
    // With no video at the output path this text replaces whichever message was set above; with an
    // earlier video there, the more specific message stands.
    if (!QFileInfo::exists(output))
      error = QObject::tr("Animation not produced see log file for more info.");
    if (!error.isEmpty())
      return;
    // The list and path are captured by value because this call has returned by the time the timer
    // fires. The timer needs a running event loop.
    if (deleteImages)
      QTimer::singleShot(2000, [listPath, frames]() { removeFrames(listPath, frames); });
    if (openResult && canOpenResults())
      QDesktopServices::openUrl(QUrl::fromLocalFile(output));
  }
  catch (const std::exception& e)
  {
    runningEncoder() = nullptr;
    // An exception with empty text still gets a message, since an empty error would read as
    // success.
    error = *e.what() ? QString::fromLocal8Bit(e.what()) : QStringLiteral("Unknown exception");
  }
}
