#ifndef OD_ED_INPUT_SOURCE_H
#define OD_ED_INPUT_SOURCE_H

// Where prompts get their answers: the console's command line, a view (picked
// points and selections) or a script in tests. The user input asks the source
// for one event at a time until the prompt ends; intermediate events (hover
// points, text typed so far) go to the prompt's tracker.
#include "OdDbObjectId.h"
#include "OdDbSubentPath.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"
#include "OdString.h"

#include <deque>
#include <initializer_list>
#include <vector>

class OdEdInputTracker;

class OdGsView;

// What a prompt asks for.
enum class OdEdInputKind
{
  kPoint,
  kDistance,
  kAngle,
  kInteger,
  kReal,
  kString,
  kKeyword,
  kFilePath,
  kColor,
  kSelection
};

// The prompt as the source sees it (a view uses kind, options and base point
// for its rubber band or frame).
struct OdEdPromptInfo
{
  OdEdInputKind kind = OdEdInputKind::kString;
  OdString prompt;
  OdString keywords;
  int options = 0;
  bool hasBasePoint = false;
  OdGePoint3d basePoint;
  // The prompt's tracker (not counted), valid while the prompt runs.
  OdEdInputTracker* tracker = nullptr;
};

struct OdEdInputEvent
{
  enum Type
  {
    kText,         // typed text, "" for an empty answer (Enter)
    kPick,         // a picked point
    kSelect,       // picked objects, added to the selection
    kDeselect,     // picked objects, taken out of the selection
    kCancel,       // Esc
    kHoverPoint,   // the cursor moved (intermediate)
    kHoverText     // the text typed so far (intermediate)
  };
  Type type = kCancel;
  OdString text;
  OdGePoint3d point;
  OdDbObjectIdArray ids;
  // Sub-entities picked with kSelect (grip-selected faces, edges ...).
  OdDbFullSubentPathArray paths;

  static OdEdInputEvent makeText(const OdString& s);
  static OdEdInputEvent makePick(const OdGePoint3d& p);
  static OdEdInputEvent makeSelect(const OdDbObjectIdArray& objects);
  static OdEdInputEvent makeSelect(const OdDbFullSubentPathArray& subentities);
  static OdEdInputEvent makeDeselect(const OdDbObjectIdArray& objects);
  static OdEdInputEvent makeCancel();
  static OdEdInputEvent makeHoverPoint(const OdGePoint3d& p);
  static OdEdInputEvent makeHoverText(const OdString& s);
};

class OdEdInputSource : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdInputSource);

  // A prompt starts (again, after a refused answer): the console shows its text.
  virtual void beginPrompt(const OdEdPromptInfo& /*prompt*/) {}
  // The next event for the running prompt; blocks until there is one.
  virtual OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) = 0;
  // Output of the user input (prompts' messages, putString, putError).
  virtual void putString(const OdString& text, bool isError) = 0;
  // The view that trackers draw into; null for sources without one.
  virtual OdGsView* activeView() const { return nullptr; }
  // The objects a window (wholly inside) or a crossing box between the
  // corners selects in the source's view; false for a source without one
  // (the prompt then compares extents).
  virtual bool selectInBox(bool wholly, const OdGePoint3d& first, const OdGePoint3d& second,
                           OdDbObjectIdArray& ids) const
  {
    (void)wholly, (void)first, (void)second, (void)ids;
    return false;
  }
};
typedef OdSmartPtr<OdEdInputSource> OdEdInputSourcePtr;

// Answers from a list, for tests and scripts. Script tokens:
//   "^C"        cancel
//   "~x,y[,z]"  a hover point (the tracker's setValue), not an answer
//   "!x,y[,z]"  a picked point
//   anything else is typed text: "12,3,0", "@5,0", "12.5", "Exit", "_Exit", "" ...
// Selections come through appendSelect. When the list is used up, every
// further prompt is cancelled (ranOut() tells).
class OdEdScriptedInputSource : public OdEdInputSource
{
public:
  static OdSmartPtr<OdEdScriptedInputSource> createObject();
  static OdSmartPtr<OdEdScriptedInputSource> createObject(std::initializer_list<const OdChar*> script);

  OdEdScriptedInputSource& append(const OdEdInputEvent& event);
  // Appends script tokens (see above); a malformed "~" or "!" point throws eInvalidInput.
  OdEdScriptedInputSource& appendScript(std::initializer_list<const OdChar*> script);
  OdEdScriptedInputSource& appendScript(const OdString& token);
  OdEdScriptedInputSource& appendText(const OdString& text);
  OdEdScriptedInputSource& appendPick(const OdGePoint3d& point);
  OdEdScriptedInputSource& appendHover(const OdGePoint3d& point);
  OdEdScriptedInputSource& appendHoverText(const OdString& text);
  OdEdScriptedInputSource& appendSelect(const OdDbObjectIdArray& ids);
  OdEdScriptedInputSource& appendSelect(const OdDbFullSubentPathArray& subentities);
  OdEdScriptedInputSource& appendDeselect(const OdDbObjectIdArray& ids);
  OdEdScriptedInputSource& appendCancel();

  void beginPrompt(const OdEdPromptInfo& prompt) override { m_prompts.push_back(prompt); }
  OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) override;
  void putString(const OdString& text, bool isError) override;
  OdGsView* activeView() const override { return m_pView; }
  void setActiveView(OdGsView* pView) { m_pView = pView; }

  size_t remaining() const { return m_events.size(); }
  bool ranOut() const { return m_ranOut; }
  // Every prompt asked so far (a refused answer asks again), and every line written.
  const std::vector<OdEdPromptInfo>& prompts() const { return m_prompts; }
  const std::vector<OdString>& output() const { return m_output; }
  const std::vector<OdString>& errors() const { return m_errors; }

protected:
  OdEdScriptedInputSource() = default;

private:
  std::deque<OdEdInputEvent> m_events;
  std::vector<OdEdPromptInfo> m_prompts;
  std::vector<OdString> m_output;
  std::vector<OdString> m_errors;
  OdGsView* m_pView = nullptr;
  bool m_ranOut = false;
};
typedef OdSmartPtr<OdEdScriptedInputSource> OdEdScriptedInputSourcePtr;

// Reads "x,y" or "x,y,z" (blanks allowed around the numbers); false for anything else.
bool odedParsePoint(const OdString& text, OdGePoint3d& point);
// Reads a whole text as a number; false for anything else.
bool odedParseReal(const OdString& text, double& value);
bool odedParseInt(const OdString& text, int& value);

#endif
