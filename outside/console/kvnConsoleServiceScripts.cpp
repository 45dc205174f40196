// The console service's dock, prompt and typed lines, and script mode.
#include "kvnConsoleService.h"

#include "kvnCommandText.h"
#include "kvnConsoleCommands.h"
#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleServiceJournal.h"

#include "IkvnAppSettings.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdDbHandle.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"
#include "kvnCallJournal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "kvnReadableFile.h"
#include "OdDbHostAppServices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QRegularExpression>

#include <cstdio>

// ---------------------------------------------------------------------------
// The dock, the prompt and typed lines

kvnConsoleDock* kvnConsoleService::dock() const
{
  return m_dock.data();
}

bool kvnConsoleService::isHeadless() const
{
  return !isInteractive();
}

bool kvnConsoleService::displayCanAnswer()
{
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool kvnConsoleService::isInteractive() const
{
  return m_dock && !qEnvironmentVariableIsSet("KVN_HEADLESS");
}

bool kvnConsoleService::attachToMainWindow(QMainWindow* window)
{
  if (m_dock || qEnvironmentVariableIsSet("KVN_HEADLESS") || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return m_dock != nullptr;
  if (!window)
    window = qobject_cast<QMainWindow*>(QApplication::activeWindow());
  if (!window)
    for (QWidget* widget : QApplication::topLevelWidgets())
      if ((window = qobject_cast<QMainWindow*>(widget)))
        break;
  if (!window)
    return false;
  m_dock = new kvnConsoleDock(this, window);
  window->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
  // The dock keeps the height it starts with, as one the user chose: tool
  // panels and prompts coming and going share its room, and the drawing
  // above it does not move under the cursor.
  window->resizeDocks({m_dock}, {m_dock->sizeHint().height()}, Qt::Vertical);
  updateToolPanelView();
  return true;
}

void kvnConsoleService::promptShown(const OdEdPromptInfo* prompt)
{
  if (!m_dock)
    return;
  m_dock->setPrompt(prompt ? kvnConsoleInput::promptText(*prompt) : QString());
  m_dock->setSecretInput(prompt && m_input->isSecret());
}

void kvnConsoleService::typedLine(const QString& text)
{
  if (m_depth > 0)
  {
    m_input->deliverInput(text);
    return;
  }
  if (text.trimmed().isEmpty())
    return;
  queueCommand(text, true, nullptr, 0);
  m_queue.back().typed = true;
}

OdDbDatabase* kvnConsoleService::selectionDatabase() const
{
  if (!m_active.empty() && m_active.back().doc)
    return m_active.back().doc->database();
  return m_current ? m_current->database() : nullptr;
}

IkvnPendingPrompt kvnConsoleService::pendingPrompt(OdRxObject* db) const
{
  IkvnPendingPrompt pending;
  const kvnConsoleDocument* running = m_active.empty() ? nullptr : m_active.back().doc;
  // A command without a drawing takes answers from any view.
  const bool ours = !db || isDrop(db) || !running || running == resolve(db);
  // A command object run outside the console (the grip stretch) waits at depth 0.
  if (ours && m_input->isWaiting() && m_input->hasPrompt())
  {
    const OdEdPromptInfo& prompt = m_input->currentPrompt();
    switch (prompt.kind)
    {
    case OdEdInputKind::kPoint:
    case OdEdInputKind::kDistance:
    case OdEdInputKind::kAngle:
      pending.kind = IkvnPendingPrompt::kPoint;
      break;
    case OdEdInputKind::kSelection:
      pending.kind = IkvnPendingPrompt::kSelection;
      break;
    default:
      pending.kind = IkvnPendingPrompt::kOther;
      break;
    }
    pending.inputKind = prompt.kind;
    pending.options = prompt.options;
    pending.prompt = prompt.prompt.toQString();
    pending.keywords = prompt.keywords.toQString();
    pending.hasBasePoint = prompt.hasBasePoint;
    pending.tracker = prompt.tracker;
    pending.basePoint = prompt.basePoint;
  }
  if (journalOn())
  {
    static const char* const kinds[] = {"none", "point", "selection", "other"};
    note("pendingPrompt", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         QString::fromLatin1(kinds[pending.kind]));
  }
  return pending;
}

void kvnConsoleService::pushPick(const OdGePoint3d& point)
{
  if (journalOn())
    note("pushPick", QJsonObject{{QStringLiteral("point"), QJsonArray{point.x, point.y, point.z}}});
  m_input->pushPick(point);
}

void kvnConsoleService::pushSelection(const OdDbObjectIdArray& ids, bool deselect)
{
  if (journalOn())
    note("pushSelection", QJsonObject{{QStringLiteral("count"), static_cast<int>(ids.size())},
                                      {QStringLiteral("deselect"), deselect}});
  m_input->pushSelection(ids, deselect);
}

void kvnConsoleService::pushHover(const OdGePoint3d& point)
{
  const bool taken = m_depth > 0 && m_input->isWaiting() && m_input->hasPrompt();
  if (journalOn())
    note("pushHover", QJsonObject{{QStringLiteral("point"), QJsonArray{point.x, point.y, point.z}}}, taken);
  // A cursor position is worth nothing to a later prompt.
  if (taken)
    m_input->pushHover(point);
}

// ---------------------------------------------------------------------------
// Script mode

namespace {
// Stands after the lines of a script file in the queue: where it ends.
const QChar kScriptEndMark(0);

bool isScriptEnd(const QString& line)
{
  return line.startsWith(kScriptEndMark);
}

QString withoutLineEnd(const QString& line)
{
  QString text = line;
  while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  return text;
}
} // namespace

void kvnConsoleService::loadScript(const QStringList& lines)
{
  if (!m_scriptActive)
    m_scriptFailures = 0;
  for (const QString& line : lines)
    m_script.append(withoutLineEnd(line));
  m_scriptActive = true;
  scheduleQueue();
}

bool kvnConsoleService::loadScriptFile(const QString& path)
{
  const auto refuse = [this, &path](const QString& why) {
    output(QStringLiteral("Cannot read the script \"%1\": %2").arg(path, why), true);
    return false;
  };
  QString why;
  if (!kvnIsReadableFile(path, &why))
    return refuse(why);
  QFile file(path);
  // A file of the kernel's (procfs) tells no size: nothing of it is a script.
  if (file.size() == 0)
    return refuse(QStringLiteral("the file is empty"));
  if (file.size() > kMaxScriptBytes)
    return refuse(QStringLiteral("it is larger than %1 MB").arg(kMaxScriptBytes >> 20));
  // A script that runs already would run again inside itself without end.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (m_scriptActive && m_scriptChain.contains(canonical))
    return refuse(QStringLiteral("it is running already (a script does not run inside itself)"));
  if (m_scriptActive && m_scriptChain.size() >= kMaxScriptNesting)
    return refuse(QStringLiteral("scripts run inside one another at most %1 deep").arg(kMaxScriptNesting));
  if (!file.open(QIODevice::ReadOnly))
    return refuse(file.errorString());
  // Read in blocks up to a byte past the bound, should the file have grown.
  QByteArray bytes;
  while (bytes.size() <= kMaxScriptBytes)
  {
    const qint64 left = qMax<qint64>(file.size() - bytes.size(), 0) + 1;
    const QByteArray block = file.read(qMin<qint64>(qMin<qint64>(left, 1 << 20), kMaxScriptBytes + 1 - bytes.size()));
    if (block.isEmpty())
      break;
    bytes += block;
  }
  if (bytes.size() > kMaxScriptBytes)
    return refuse(QStringLiteral("it is larger than %1 MB").arg(kMaxScriptBytes >> 20));
  if (bytes.contains('\0'))
    return refuse(QStringLiteral("it is no text (it holds a zero byte)"));
  QStringList lines;
  int number = 0;
  for (int at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; at < bytes.size();)
  {
    // A line ends at LF, CR LF or a CR alone.
    int end = at;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
      ++end;
    ++number;
    if (end - at > kMaxScriptLineBytes)
      return refuse(QStringLiteral("line %1 is longer than %2 KB").arg(number).arg(kMaxScriptLineBytes >> 10));
    lines.append(QString::fromUtf8(bytes.constData() + at, end - at));
    at = end + (end + 1 < bytes.size() && bytes.at(end) == '\r' && bytes.at(end + 1) == '\n' ? 2 : 1);
  }
  lines.append(QString(kScriptEndMark) + canonical);
  m_scriptChain.append(canonical);
  if (!m_scriptActive)
  {
    loadScript(lines);
    return true;
  }
  // A script run by a line of another runs in its place: its lines come
  // before the caller's next ones.
  for (auto it = lines.crbegin(); it != lines.crend(); ++it)
    m_script.prepend(*it);
  scheduleQueue();
  return true;
}

bool kvnConsoleService::loadStartupScript(const QString& path)
{
  const int said = m_errorLines;
  if (loadScriptFile(path))
    return true;
  // The dock may not be watched at start: its line goes to standard error
  // too. Without one it went to standard output already.
  if (m_dock && m_errorLines > said && !m_history.isEmpty())
  {
    const QByteArray line = m_history.constLast().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
  }
  // Nobody is there to go on: once the event loop runs, the run ends as a
  // script that failed.
  if (m_endsWhenAnswersRunOut && isHeadless())
    QMetaObject::invokeMethod(
      this,
      [this]() {
        if (m_scriptActive || !endsWithItsScript())
          return;
        ++m_scriptFailures;
        endWithTheScript();
      },
      Qt::QueuedConnection);
  return false;
}

void kvnConsoleService::clearScript()
{
  m_script.clear();
  m_scriptChain.clear();
}

bool kvnConsoleService::atEndOfInnerScript() const
{
  return m_scriptActive && !m_script.isEmpty() && isScriptEnd(m_script.first()) && m_scriptChain.size() > 1;
}

bool kvnConsoleService::runScript(const QStringList& lines)
{
  loadScript(lines);
  if (m_scriptActive && m_depth == 0)
  {
    QEventLoop loop;
    connect(this, &kvnConsoleService::scriptFinished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return m_scriptFailures == 0;
}

namespace {
bool isCommentLine(const QString& line)
{
  return line.trimmed().startsWith(QLatin1Char('#'));
}
} // namespace

bool kvnConsoleService::hasScriptCommand() const
{
  for (const QString& line : m_script)
    if (!isCommentLine(line) && !line.trimmed().isEmpty() && !isScriptEnd(line))
      return true;
  return false;
}

bool kvnConsoleService::takeScriptCommand(QString& line)
{
  while (!m_script.isEmpty())
  {
    const QString next = m_script.takeFirst();
    if (isScriptEnd(next))
    {
      m_scriptChain.removeOne(next.mid(1));
      continue;
    }
    if (isCommentLine(next) || next.trimmed().isEmpty())
      continue;
    line = next;
    return true;
  }
  return false;
}

bool kvnConsoleService::takeScriptAnswer(QString& line)
{
  if (!m_scriptActive)
    return false;
  // The answers of a script are its own lines: none come from its caller's.
  while (!m_script.isEmpty() && !atEndOfInnerScript())
  {
    const QString next = m_script.takeFirst();
    if (isScriptEnd(next))
      m_scriptChain.removeOne(next.mid(1));
    if (isCommentLine(next) || isScriptEnd(next))
      continue;
    line = next;
    return true;
  }
  return false;
}

bool kvnConsoleService::peekTextInput(QString& text) const
{
  text.clear();
  if (m_input->peekWord(text))
    return true;
  if (!m_scriptActive || m_input->hasHandedInEvents())
    return false;
  // The line takeScriptAnswer would take: an inner script's end stops it.
  for (const QString& line : m_script)
  {
    if (isScriptEnd(line) && m_scriptChain.size() > 1)
      return false;
    if (isCommentLine(line) || isScriptEnd(line))
      continue;
    text = line;
    return true;
  }
  return false;
}

bool kvnConsoleService::scriptHasNoAnswerFor(const QString& prompt)
{
  if (m_answersRanOut)
    return true;
  if (!m_endsWhenAnswersRunOut || !m_scriptActive || !m_script.isEmpty() || m_input->hasPendingWords() ||
      (isInteractive() && displayCanAnswer()))
    return false;
  m_answersRanOut = true;
  output(
    QStringLiteral("The script has no answer left for \"%1\": the program ends with an error.").arg(prompt.trimmed()),
    true);
  return true;
}

void kvnConsoleService::endForLackOfAnswers()
{
  if (m_endingForLackOfAnswers)
    return;
  m_endingForLackOfAnswers = true;
  m_queueTimer.stop();
  m_queue.clear();
  clearScript();
  keepChangedDrawings(QStringLiteral("The script of the run had no answer left for a question; its drawings were not "
                                     "saved into the project."));
  closeAndExitWithError();
}

// The script's end with an error: its drawings closed, the run ended with status 1.
void kvnConsoleService::closeAndExitWithError()
{
  while (!m_docs.empty())
    closeDocument(m_docs.back()->database(), false);
  m_scriptActive = false;
  ++m_scriptFailures;
  emit scriptFinished();
  if (m_quitHandler)
  {
    m_quitHandler();
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, []() { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

bool kvnConsoleService::endScriptedRun(const QString& reason)
{
  if (!m_endsWhenAnswersRunOut || m_endingForLackOfAnswers)
    return false;
  m_endingForLackOfAnswers = true;
  m_queueTimer.stop();
  m_queue.clear();
  clearScript();
  output(QStringLiteral("%1: the script is not run, and the program ends with an error.").arg(reason), true);
  closeAndExitWithError();
  return true;
}

bool kvnConsoleService::keepChangedDrawings(const QString& reason)
{
  // Each changed drawing goes into the working folder (one from elsewhere as a
  // copy in its drawings folder); the folder is kept, the project file stays.
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? QDir::cleanPath(projects->projectPathForDrawing(0, nullptr, true)) : QString();
  const QString drawings = projects ? projects->projectPathForKind(1, QString(), true) : QString();
  bool kept = false;
  bool all = true;
  for (const std::unique_ptr<kvnConsoleDocument>& doc : m_docs)
  {
    if (!doc->isModified())
      continue;
    const QString path = QDir::cleanPath(QFileInfo(doc->path).absoluteFilePath());
    const bool inside = !doc->path.isEmpty() && !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
    QString target = inside ? path : QString();
    if (target.isEmpty() && !drawings.isEmpty())
    {
      const QString stem = doc->path.isEmpty() ? documentName(doc.get()) : QFileInfo(doc->path).completeBaseName();
      QDir().mkpath(drawings);
      target = QDir(drawings).filePath(freeFileName(stem + QStringLiteral(".dwg"), drawings));
    }
    const bool saved = !target.isEmpty() && saveDrawing(doc.get(), target);
    if (target.isEmpty())
      output(QStringLiteral("%1 is not saved: there is no project folder to keep it in.").arg(documentName(doc.get())),
             true);
    kept = kept || saved;
    all = all && saved;
  }
  if (kept && projects && !projects->keepWorkingFolder(reason))
    all = false;
  if (kept)
    output(QStringLiteral("The changed drawings are kept in %1 and offered at the next start.")
             .arg(QDir::toNativeSeparators(folder)),
           true);
  return all;
}

bool kvnConsoleService::endsWithItsScript() const
{
  // Nobody is there to go on once the program's own script is done; a
  // window stays open for its user, and a viewer of a host ends with it.
  const IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  return m_endsWhenAnswersRunOut && isHeadless() && !m_endingForLackOfAnswers &&
         !(settings && settings->isRemoteMode());
}

void kvnConsoleService::endWithTheScript()
{
  m_endingForLackOfAnswers = true;
  m_queueTimer.stop();
  m_queue.clear();
  const bool kept = keepChangedDrawings(
    QStringLiteral("The script of the run ended without saving its drawings into the project."));
  while (!m_docs.empty())
    closeDocument(m_docs.back()->database(), false);
  // Work kept for the next start is safe; a failed command or a drawing that
  // could not be kept is an error.
  const int code = m_scriptFailures > 0 || !kept ? 1 : 0;
  output(code == 0 ? QStringLiteral("The script has ended: the program ends.")
                   : QStringLiteral("The script has ended: the program ends with an error."),
         code != 0);
  if (m_quitHandler)
  {
    m_quitHandler();
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QString kvnConsoleService::journalText(const QString& text, const std::vector<int>& secret) const
{
  const kvnCommandText parsed = kvnCommandText::parse(text);
  std::vector<int> masked = secret;
  // A queued "open" may carry a password after its path.
  if (masked.empty() && parsed.commandName().compare(QLatin1String("open"), Qt::CaseInsensitive) == 0 &&
      parsed.words.size() > 2)
    for (int i = 1; i + 1 < parsed.words.size(); ++i)
      masked.push_back(i);
  if (masked.empty())
    return text;
  QStringList words = parsed.words;
  for (int index : masked)
    if (index + 1 < words.size())
      words[index + 1] = QStringLiteral("********");
  for (int i = 1; i < words.size(); ++i)
    if (words.at(i).isEmpty() || words.at(i).contains(QLatin1Char(' ')) || words.at(i).contains(QLatin1Char(';')) ||
        words.at(i).contains(QLatin1Char('"')))
      words[i] = kvnQuoteCommandWord(words.at(i));
  return (parsed.cancelFirst ? QStringLiteral("^C^C") : QString()) + words.join(QLatin1Char(' '));
}
