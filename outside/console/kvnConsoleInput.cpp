#include "kvnConsoleInput.h"

#include "kvnConsoleService.h"
#include "kvnViewPicks.h"

#include "ExDbUserIO.h"
#include "IkvnViewSystem.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdDbHandle.h"
#include "OdEdKeywordList.h"
#include "OdGeExtents3d.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>
#include <cmath>

// While a prompt waits, queued calls for any object are delivered here
// first: the call runs inside a try block, so an exception it throws never
// crosses Qt's event code; it is kept and rethrown from the prompt.
class kvnPromptWaitFilter : public QObject
{
public:
  explicit kvnPromptWaitFilter(kvnConsoleInput* input) : m_input(input)
  {
    if (QCoreApplication* app = QCoreApplication::instance())
      app->installEventFilter(this);
  }
  ~kvnPromptWaitFilter() override
  {
    if (QCoreApplication* app = QCoreApplication::instance())
      app->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::MetaCall || m_input->m_postedError)
      return false;
    try
    {
      watched->event(event);
    }
    catch (...)
    {
      m_input->m_postedError = std::current_exception();
      m_input->wake();
    }
    return true;
  }

private:
  kvnConsoleInput* m_input;
};

namespace {

} // namespace

QString kvnConsoleInput::promptText(const OdEdPromptInfo& prompt)
{
  // A keyword question shows its keywords; every other prompt stands as the
  // command wrote it (its keywords are accepted whether shown or not).
  if (prompt.kind != OdEdInputKind::kKeyword)
    return prompt.prompt.toQString();
  QString text = prompt.prompt.toQString().trimmed();
  const OdEdKeywordList keywords(prompt.keywords);
  if (!keywords.isEmpty() && !text.contains(QLatin1Char('[')))
  {
    QStringList shown;
    for (int i = 0; i < keywords.size(); ++i)
      shown.append(keywords.localKeyword(i).toQString());
    if (text.endsWith(QLatin1Char(':')))
      text.chop(1);
    text += QStringLiteral(" [") + shown.join(QLatin1Char('/')) + QStringLiteral("]:");
  }
  return text;
}

namespace {

// The "^C" marks a line starts with, and what follows them.
int leadingCancelMarks(const QString& line, QString& rest)
{
  const QString text = line.trimmed();
  int i = 0, marks = 0;
  while (i + 1 < text.size() && text.at(i) == QLatin1Char('^') && text.at(i + 1).toUpper() == QLatin1Char('C'))
  {
    i += 2;
    ++marks;
  }
  rest = marks > 0 ? text.mid(i).trimmed() : QString();
  return marks;
}

bool isHex(const QString& text)
{
  if (text.isEmpty() || text.size() > 16)
    return false;
  for (const QChar c : text)
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
      return false;
  return true;
}

} // namespace

kvnConsoleInputPtr kvnConsoleInput::createObject(kvnConsoleService* pConsole)
{
  kvnConsoleInputPtr p = OdRxObjectImpl<kvnConsoleInput>::createObject();
  p->m_pConsole = pConsole;
  return p;
}

namespace {
bool samePrompt(const OdEdPromptInfo& a, const OdEdPromptInfo& b)
{
  return a.kind == b.kind && a.prompt == b.prompt && a.keywords == b.keywords;
}
} // namespace

void kvnConsoleInput::beginPrompt(const OdEdPromptInfo& prompt)
{
  // The prompt asks again after an error on the answer a script gave: the
  // script's next line was written for the next question, not for this one.
  const bool refused = m_scriptAnswered && m_errorSinceAnswer && m_hasPrompt && samePrompt(prompt, m_prompt);
  m_scriptAnswered = false;
  m_errorSinceAnswer = false;
  if (refused)
  {
    m_pConsole->output(QStringLiteral("The script's answer is refused: the command is cancelled."), true);
    m_cancelRequested = true;
  }
  m_prompt = prompt;
  m_hasPrompt = true;
  m_selectionFromWords = false;
  m_afterTypedPoint.clear();
  m_pConsole->promptShown(&m_prompt);
}

OdEdInputEvent kvnConsoleInput::nextEvent(const OdEdPromptInfo& prompt)
{
  bool pumped = false;
  for (;;)
  {
    if (m_postedError)
    {
      std::exception_ptr error = m_postedError;
      m_postedError = nullptr;
      endPrompt();
      std::rethrow_exception(error);
    }
    if (!m_afterTypedPoint.empty() && !m_cancelRequested && m_scriptCancels == 0)
    {
      OdEdInputEvent event = m_afterTypedPoint.front();
      m_afterTypedPoint.pop_front();
      return event;
    }
    m_afterTypedPoint.clear();
    if (m_cancelRequested || m_scriptCancels > 0)
    {
      if (m_cancelRequested)
        m_cancelRequested = false;
      else
        --m_scriptCancels;
      return cancelPrompt();
    }
    if (!m_frames.empty())
    {
      Frame& frame = m_frames.back();
      if (!frame.words.empty())
      {
        const QString word = frame.words.front();
        frame.words.pop_front();
        if (m_secret || isSecretPrompt(prompt))
          frame.secret.push_back(frame.total - static_cast<int>(frame.words.size()) - 1);
        m_scriptAnswered = m_pConsole->isScriptRunning();
        if (tookPanelOption(word, prompt))
          continue;
        return textAnswer(word, prompt, true);
      }
      // The words named objects and ran out: that ends the selection.
      if (m_selectionFromWords && prompt.kind == OdEdInputKind::kSelection)
      {
        m_selectionFromWords = false;
        return OdEdInputEvent::makeText(OdString());
      }
    }
    if (!m_events.empty())
    {
      OdEdInputEvent event = m_events.front();
      m_events.pop_front();
      m_scriptAnswered = false;
      switch (event.type)
      {
      case OdEdInputEvent::kText:
        if (tookPanelOption(event.text.toQString(), prompt))
          continue;
        return textAnswer(event.text.toQString(), prompt, false);
      case OdEdInputEvent::kPick:
        echoAnswer(QStringLiteral("%1,%2,%3").arg(event.point.x).arg(event.point.y).arg(event.point.z));
        break;
      case OdEdInputEvent::kSelect:
      case OdEdInputEvent::kDeselect:
        echoAnswer(QStringLiteral("%1 object(s)").arg(event.ids.size()));
        break;
      case OdEdInputEvent::kCancel:
        clearPendingWords();
        echoAnswer(QStringLiteral("*Cancel*"));
        endPrompt();
        break;
      default:
        break;
      }
      return event;
    }
    QString line;
    if (m_pConsole->takeScriptAnswer(line))
    {
      QString rest;
      const int cancels = leadingCancelMarks(line, rest);
      if (cancels == 0)
      {
        m_scriptAnswered = true;
        if (tookPanelOption(line, prompt))
          continue;
        return textAnswer(line, prompt, false);
      }
      if (!rest.isEmpty())
        m_pConsole->putBackScriptLine(rest);
      m_scriptCancels = cancels - 1;
      return cancelPrompt();
    }

    const bool interactive = m_pConsole->isInteractive();
    // A script run by another has no line left for its command: the caller's
    // lines are not its answers, and where nobody can answer it ends.
    if (m_pConsole->atEndOfInnerScript() && !(interactive && kvnConsoleService::displayCanAnswer()))
    {
      echoAnswer(QStringLiteral("*Cancel* (the script has no answer left)"));
      endPrompt();
      return OdEdInputEvent::makeCancel();
    }
    // The program's script is its only typist: with no line left, nobody answers.
    if ((interactive || pumped) && m_pConsole->scriptHasNoAnswerFor(promptText(prompt)))
    {
      echoAnswer(QStringLiteral("*Cancel* (the script has no answer left)"));
      endPrompt();
      return OdEdInputEvent::makeCancel();
    }
    if (!interactive && pumped)
    {
      echoAnswer(QStringLiteral("*Cancel* (no more input)"));
      endPrompt();
      return OdEdInputEvent::makeCancel();
    }
    // A script with no line left waits for the person at the display: the
    // console says what it asks.
    if (interactive && !pumped && m_pConsole->isScriptRunning())
      m_pConsole->output(QStringLiteral("The script has no line left for \"%1\": answer it here.")
                           .arg(promptText(prompt).trimmed()));
    wait(interactive);
    pumped = true;
  }
}

bool kvnConsoleInput::tookPanelOption(const QString& text, const OdEdPromptInfo& prompt)
{
  // A text or a path may hold "=" of its own.
  if (prompt.kind == OdEdInputKind::kString || prompt.kind == OdEdInputKind::kFilePath)
    return false;
  const QString said = m_pConsole->typeToolPanelOption(text);
  if (said.isEmpty())
    return false;
  echoAnswer(text);
  m_pConsole->output(said);
  // A panel that must start the command's input again asks it by a queued
  // call, which ends this prompt before its next answer is read.
  m_waiting = true;
  {
    kvnPromptWaitFilter filter(this);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  }
  m_waiting = false;
  return true;
}

OdEdInputEvent kvnConsoleInput::cancelPrompt()
{
  clearPendingWords();
  echoAnswer(QStringLiteral("*Cancel*"));
  endPrompt();
  return OdEdInputEvent::makeCancel();
}

void kvnConsoleInput::wait(bool interactive)
{
  kvnPromptWaitFilter filter(this);
  m_waiting = true;
  m_pConsole->promptShown(&m_prompt);
  if (interactive)
  {
    QEventLoop loop;
    m_waitLoop = &loop;
    loop.exec();
    m_waitLoop = nullptr;
    // Ended without input: the application is quitting.
    if (!m_postedError && m_events.empty() && !m_cancelRequested)
      m_cancelRequested = true;
  }
  else
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  m_waiting = false;
}

void kvnConsoleInput::wake()
{
  if (m_waitLoop)
    m_waitLoop->quit();
}

namespace {

// The drawing's first view, the one a typed point or box picks in; null
// without a view system or a view.
OdGsView* pickingViewOf(OdDbDatabase* pDb, IkvnView*& view)
{
  IkvnViewSystem* views = getViewSystem();
  view = views && pDb ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  return view ? view->graphicsView() : nullptr;
}

OdGsDCPoint pixelOf(const OdGePoint2d& screen)
{
  return OdGsDCPoint(OdInt32(std::lround(screen.x)), OdInt32(std::lround(screen.y)));
}

// Whether the pixel lies in the view's part of the device.
bool shownIn(OdGsView* pGs, const OdGePoint2d& screen)
{
  OdGsDCRect rect;
  pGs->getViewport(rect);
  const double x0 = std::min(rect.m_min.x, rect.m_max.x), x1 = std::max(rect.m_min.x, rect.m_max.x);
  const double y0 = std::min(rect.m_min.y, rect.m_max.y), y1 = std::max(rect.m_min.y, rect.m_max.y);
  return x1 > x0 && y1 > y0 && screen.x >= x0 && screen.x <= x1 && screen.y >= y0 && screen.y <= y1;
}

// The view's camera, put back when the pick is done.
class SavedCamera
{
public:
  explicit SavedCamera(OdGsView* pGs)
    : m_pGs(pGs), m_position(pGs->position()), m_target(pGs->target()), m_up(pGs->upVector()),
      m_width(pGs->fieldWidth()), m_height(pGs->fieldHeight()),
      m_projection(pGs->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel)
  {
  }
  ~SavedCamera() { m_pGs->setView(m_position, m_target, m_up, m_width, m_height, m_projection); }
  SavedCamera(const SavedCamera&) = delete;
  SavedCamera& operator=(const SavedCamera&) = delete;

private:
  OdGsView* m_pGs;
  OdGePoint3d m_position, m_target;
  OdGeVector3d m_up;
  double m_width, m_height;
  OdGsView::Projection m_projection;
};

OdDbObjectId pickAtPixelOf(OdGsView* pGs, IkvnView* view, const OdGePoint3d& point)
{
  OdGePoint2d screen;
  if (!view->worldToScreen(point, screen))
    return OdDbObjectId();
  const OdGsDCPoint pixel = pixelOf(screen);
  return kvnNearestPicked(kvnTopIdsSelected(pGs, &pixel, 1, OdGsView::kPoint), point);
}

// A point typed at a selection prompt picks as a click there would: of what
// lies under the pick box in the drawing's first view, the entity nearest
// the point in the drawing (the box of a view far out spans much of it). A
// point the view does not show picks as a click would in the view showing
// the whole drawing about the point: the pick box keeps its size to the
// drawing whatever the unit, the place and the view left from before.
OdDbObjectIdArray pickAtTypedPoint(const QString& text, OdDbDatabase* pDb, OdGePoint3d& point)
{
  if (!pDb || !ExDbUserIO::parsePoint(OdString::fromQString(text.trimmed()), OdGePoint3d::kOrigin, point, pDb))
    return OdDbObjectIdArray();
  IkvnView* view = nullptr;
  OdGsView* pGs = pickingViewOf(pDb, view);
  OdGePoint2d screen;
  if (!pGs || !view->worldToScreen(point, screen))
    return OdDbObjectIdArray();
  OdDbObjectId picked;
  // The drawing's box as the view's graphics keep it: no walk of the drawing per point.
  const OdGeExtents3d drawing = shownIn(pGs, screen) ? OdGeExtents3d() : view->drawingExtents();
  if (!drawing.isValidExtents())
    picked = pickAtPixelOf(pGs, view, point);
  else
  {
    const SavedCamera camera(pGs);
    pGs->zoomExtents(drawing.minPoint(), drawing.maxPoint());
    const OdGeVector3d eye = pGs->position() - pGs->target();
    pGs->setView(point + eye, point, pGs->upVector(), pGs->fieldWidth(), pGs->fieldHeight(),
                 pGs->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
    picked = pickAtPixelOf(pGs, view, point);
  }
  return picked.isNull() ? OdDbObjectIdArray() : OdDbObjectIdArray{picked};
}

} // namespace

OdEdInputEvent kvnConsoleInput::textAnswer(const QString& text, const OdEdPromptInfo& prompt, bool fromWords)
{
  const bool show = !fromWords || m_frames.empty() || m_frames.back().echo;
  if (prompt.kind == OdEdInputKind::kSelection && !text.trimmed().isEmpty())
  {
    int index = -1;
    const OdEdKeywordList keywords(prompt.keywords);
    if (keywords.match(OdString::fromQString(text.trimmed()), index) == OdEdKeywordList::kNone)
    {
      OdDbDatabase* pDb = m_pConsole->selectionDatabase();
      OdDbObjectIdArray ids = resolveSelection(text, pDb, pDb ? m_pConsole->newestEntity(pDb) : OdDbObjectId());
      OdGePoint3d point;
      const bool atPoint = ids.isEmpty() && !(ids = pickAtTypedPoint(text, pDb, point)).isEmpty();
      if (!ids.isEmpty())
      {
        if (show)
          echoAnswer(text);
        if (fromWords)
          m_selectionFromWords = true;
        if (!atPoint)
          return OdEdInputEvent::makeSelect(ids);
        // As a click: the point first, then what lies under it.
        m_afterTypedPoint.push_back(OdEdInputEvent::makeSelect(ids));
        return OdEdInputEvent::makePick(point);
      }
    }
  }
  if (show)
    echoAnswer(m_secret || isSecretPrompt(prompt) ? QStringLiteral("********") : text);
  return OdEdInputEvent::makeText(OdString::fromQString(text));
}

void kvnConsoleInput::echoAnswer(const QString& answer)
{
  if (!m_hasPrompt)
    return;
  m_pConsole->output(promptText(m_prompt) + QLatin1Char(' ') + answer);
}

void kvnConsoleInput::putString(const OdString& text, bool isError)
{
  if (isError)
    m_errorSinceAnswer = true;
  m_pConsole->output(text.toQString(), isError);
}

void kvnConsoleInput::deliverInput(const QString& text)
{
  pushEvent(OdEdInputEvent::makeText(OdString::fromQString(text)));
}

void kvnConsoleInput::pushFrame(const QStringList& answers, bool echo)
{
  Frame frame;
  for (const QString& word : answers)
    frame.words.push_back(word);
  frame.total = answers.size();
  frame.echo = echo;
  m_frames.push_back(std::move(frame));
}

void kvnConsoleInput::popFrame()
{
  if (!m_frames.empty())
    m_frames.pop_back();
  m_hasPrompt = false;
  if (m_frames.empty())
    m_trackerViews.clear();
}

bool kvnConsoleInput::frameHasParameters() const
{
  return !m_frames.empty() && m_frames.back().total > 0;
}

bool kvnConsoleInput::hasPendingWords() const
{
  return !m_frames.empty() && !m_frames.back().words.empty();
}

bool kvnConsoleInput::peekWord(QString& word) const
{
  if (!hasPendingWords())
    return false;
  word = m_frames.back().words.front();
  return true;
}

void kvnConsoleInput::clearPendingWords()
{
  if (!m_frames.empty())
    m_frames.back().words.clear();
}

std::vector<int> kvnConsoleInput::secretWordIndexes() const
{
  return m_frames.empty() ? std::vector<int>() : m_frames.back().secret;
}

void kvnConsoleInput::pushEvent(const OdEdInputEvent& event)
{
  m_events.push_back(event);
  wake();
}

void kvnConsoleInput::pushPick(const OdGePoint3d& point)
{
  pushEvent(OdEdInputEvent::makePick(point));
}

void kvnConsoleInput::pushSelection(const OdDbObjectIdArray& ids, bool deselect)
{
  pushEvent(deselect ? OdEdInputEvent::makeDeselect(ids) : OdEdInputEvent::makeSelect(ids));
}

void kvnConsoleInput::pushHover(const OdGePoint3d& point)
{
  if (!m_events.empty() && m_events.back().type == OdEdInputEvent::kHoverPoint)
  {
    m_events.back().point = point;
    wake();
    return;
  }
  pushEvent(OdEdInputEvent::makeHoverPoint(point));
}

bool kvnConsoleInput::selectInBox(bool wholly, const OdGePoint3d& first, const OdGePoint3d& second,
                                  OdDbObjectIdArray& ids) const
{
  IkvnView* view = nullptr;
  OdGsView* pGs = pickingViewOf(m_pConsole->selectionDatabase(), view);
  OdGePoint2d a, b;
  if (!pGs || !view->worldToScreen(first, a) || !view->worldToScreen(second, b))
    return false;
  const OdGsDCPoint corners[2] = {pixelOf(a), pixelOf(b)};
  ids = kvnTopIdsSelected(pGs, corners, 2, wholly ? OdGsView::kWindow : OdGsView::kCrossing);
  return true;
}

OdGsView* kvnConsoleInput::activeView() const
{
  IkvnViewSystem* views = getViewSystem();
  OdDbDatabase* pDb = m_pConsole->selectionDatabase();
  if (!views || !pDb)
    return nullptr;
  IkvnView* view = views->activeView();
  if (!view || view->database() != pDb)
    view = views->viewOfDatabase(pDb);
  OdGsView* pView = view ? view->graphicsView() : nullptr;
  if (pView && std::find_if(m_trackerViews.begin(), m_trackerViews.end(),
                            [pView](const OdGsViewPtr& held) { return held.get() == pView; }) == m_trackerViews.end())
    m_trackerViews.push_back(OdGsViewPtr(pView));
  return pView;
}

bool kvnConsoleInput::postError(std::exception_ptr error)
{
  if (!error || m_postedError)
    return false;
  m_postedError = error;
  wake();
  return true;
}

void kvnConsoleInput::requestCancel()
{
  m_cancelRequested = true;
  wake();
}

void kvnConsoleInput::reset()
{
  clearPendingWords();
  m_events.clear();
  m_cancelRequested = false;
}

OdDbObjectIdArray kvnConsoleInput::resolveSelection(const QString& word, OdDbDatabase* pDb,
                                                    const OdDbObjectId& newest)
{
  OdDbObjectIdArray ids;
  if (!pDb)
    return ids;
  const QString text = word.trimmed();
  if (text.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0 ||
      text.compare(QLatin1String("Last"), Qt::CaseInsensitive) == 0)
  {
    if (!newest.isNull())
      ids.append(newest);
    return ids;
  }
  // "C" asks for a crossing box, not for the object of handle C.
  if (text.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
    return ids;
  // A bare handle, or an object reference whose last part is the handle.
  const QString handle = text.section(QLatin1Char('_'), -1);
  if (!isHex(handle))
    return ids;
  const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(OdString::fromQString(handle)), false);
  if (!id.isNull() && id.isValid() && !id.isErased())
    ids.append(id);
  return ids;
}
