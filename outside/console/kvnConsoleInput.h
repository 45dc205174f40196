#ifndef KVN_CONSOLE_INPUT_H
#define KVN_CONSOLE_INPUT_H

// The console's input source: every prompt of a command the console runs
// reads from here. An answer comes, in this order, from the words of the
// command text that started the command, from input handed in (typed on the
// command line, picked or selected in a view, passed through the command
// input), from the running script, and last from waiting: on the command
// line when there is one, else (headless) only from queued calls already
// posted, after which the prompt is cancelled rather than waiting forever.
// A script line of "^C" marks is Esc at the waiting prompt, once per mark
// while the command runs; what follows the marks runs as the next command.
//
// While a prompt waits, queued calls posted to the application run; an
// exception one of them throws ends the waiting prompt and leaves it.
#include "IkvnConsole.h"
#include "OdEd.h"
#include "OdEdInputSource.h"
#include "OdGsView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <vector>

class kvnConsoleService;
class QEventLoop;

class kvnConsoleInput : public OdEdInputSource, public IkvnCommandInput
{
public:
  static OdSmartPtr<kvnConsoleInput> createObject(kvnConsoleService* pConsole);

  // ---- OdEdInputSource
  void beginPrompt(const OdEdPromptInfo& prompt) override;
  OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) override;
  void putString(const OdString& text, bool isError) override;
  // The view trackers draw into: the active view when it shows the command's
  // drawing, else the drawing's first view; null without a view system.
  OdGsView* activeView() const override;
  // A window or crossing box typed at a selection prompt selects in the
  // drawing's first view, as a box dragged there does.
  bool selectInBox(bool wholly, const OdGePoint3d& first, const OdGePoint3d& second,
                   OdDbObjectIdArray& ids) const override;

  // ---- IkvnCommandInput: text for the waiting prompt, as if typed.
  void deliverInput(const QString& text) override;

  // ---- Words of command texts: one frame per running command text.
  void pushFrame(const QStringList& answers, bool echo);
  void popFrame();
  bool hasFrame() const { return !m_frames.empty(); }
  // The running text came with answers after the command name.
  bool frameHasParameters() const;
  bool hasPendingWords() const;
  // The word the next prompt takes, left in place.
  bool peekWord(QString& word) const;
  bool hasHandedInEvents() const { return !m_events.empty() || !m_afterTypedPoint.empty(); }
  void clearPendingWords();
  // The words that answered secret prompts, by their place among the answers.
  std::vector<int> secretWordIndexes() const;

  // ---- Input handed in from outside.
  void pushEvent(const OdEdInputEvent& event);
  void pushPick(const OdGePoint3d& point);
  void pushSelection(const OdDbObjectIdArray& ids, bool deselect = false);
  // The cursor moved: a hover point for the prompt's tracker. Hovers not yet
  // read merge into the newest one.
  void pushHover(const OdGePoint3d& point);
  // The waiting prompt (or the next one) ends with OdEdCancel.
  void requestCancel();
  // The waiting prompt ends by rethrowing the error to its command; false
  // when an error is pending already.
  bool postError(std::exception_ptr error);
  void clearCancel()
  {
    m_cancelRequested = false;
    m_scriptCancels = 0;
  }
  // Drops words, handed-in events and a pending cancel (not the cancels a
  // script line still owes: a command restarted by one meets the next).
  void reset();

  bool isWaiting() const { return m_waitLoop != nullptr || m_waiting; }
  const OdEdPromptInfo& currentPrompt() const { return m_prompt; }
  bool hasPrompt() const { return m_hasPrompt; }
  void endPrompt() { m_hasPrompt = false; }

  // Answers to secret prompts (passwords) are never echoed or journalled:
  // the prompts the console asks so, and text prompts that say so themselves.
  void setSecret(bool secret) { m_secret = secret; }
  bool isSecret() const { return m_secret || (m_hasPrompt && isSecretPrompt(m_prompt)); }
  static bool isSecretPrompt(const OdEdPromptInfo& prompt)
  {
    return prompt.kind == OdEdInputKind::kString && (OdUInt32(prompt.options) & OdEd::kGstSecret) != 0;
  }

  // The prompt as shown: its text with the keywords in brackets.
  static QString promptText(const OdEdPromptInfo& prompt);
  // Nested command texts keep the outer prompt to come back to.
  void restorePrompt(const OdEdPromptInfo& prompt, bool hasPrompt)
  {
    m_prompt = prompt;
    m_hasPrompt = hasPrompt;
  }

  // A typed answer of a selection prompt naming objects: a handle in hex, an
  // object reference ("..._<handle>") or "Last"; empty when it names none
  // ("C" is the crossing mode of the selection prompt, not a handle).
  static OdDbObjectIdArray resolveSelection(const QString& word, OdDbDatabase* pDb,
                                            const OdDbObjectId& newest);

protected:
  kvnConsoleInput() = default;

private:
  struct Frame
  {
    std::deque<QString> words;
    int total = 0;
    bool echo = true;
    std::vector<int> secret;
  };
  friend class kvnPromptWaitFilter;

  // The waiting prompt ends as Esc ends it.
  OdEdInputEvent cancelPrompt();
  OdEdInputEvent textAnswer(const QString& text, const OdEdPromptInfo& prompt, bool fromWords);
  // A panel option typed at the prompt ("Name=value"): set, and the prompt asks again.
  bool tookPanelOption(const QString& text, const OdEdPromptInfo& prompt);
  void echoAnswer(const QString& answer);
  void wake();
  // Runs posted events once (headless) or waits for input (interactive).
  void wait(bool interactive);

  kvnConsoleService* m_pConsole = nullptr;
  std::vector<Frame> m_frames;
  std::deque<OdEdInputEvent> m_events;
  OdEdPromptInfo m_prompt;
  bool m_hasPrompt = false;
  bool m_selectionFromWords = false;
  // The objects under a point typed at a selection prompt, handed over
  // after the point itself (which the prompt keeps as its last point).
  std::deque<OdEdInputEvent> m_afterTypedPoint;
  bool m_cancelRequested = false;
  // Cancels still owed by a script line of several "^C" marks.
  int m_scriptCancels = 0;
  bool m_secret = false;
  // The last answer came from a script (its line, or a word of its line),
  // and an error was put since: the same prompt asking again refused it.
  bool m_scriptAnswered = false;
  bool m_errorSinceAnswer = false;
  bool m_waiting = false;
  QEventLoop* m_waitLoop = nullptr;
  std::exception_ptr m_postedError;
  // Views handed to trackers, held until the outermost command text ends:
  // a tracker removes its drawables from its view even when the view's
  // window closed while the prompt waited.
  mutable std::vector<OdGsViewPtr> m_trackerViews;
};
typedef OdSmartPtr<kvnConsoleInput> kvnConsoleInputPtr;

#endif
