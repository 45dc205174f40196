#ifndef IKVN_CONSOLE_TYPES_H
#define IKVN_CONSOLE_TYPES_H

// The types the console service (IkvnConsole.h) hands to its callers: the
// input flags of keyboard modifiers, a running command's input and context,
// and what a drawing's waiting prompt asks for.
#include "OdEdCommandContext.h"
#include "OdEdInputSource.h"
#include "OdGePoint3d.h"
#include "OdString.h"
#include "OdVariant.h"

#include <QString>
#include <qnamespace.h>

// Input flags of the console from keyboard modifiers.
class IkvnInputHelper
{
public:
  virtual ~IkvnInputHelper() = default;
  // Nested picking: the flag word bit given by Ctrl.
  enum { kNestedPick = 4 };
  // flags = the input flag word of the Qt keyboard modifiers (masked); answers flags.
  virtual int modifierFlags(int& flags, Qt::KeyboardModifiers modifiers, int reserved, int mask) const = 0;
};

// The console's input object of a running command: a text handed to it reaches
// the waiting prompt exactly as if typed (a keyword ends the prompt with
// OdEdKeyword, other text with OdEdOtherInput).
class IkvnCommandInput
{
public:
  virtual ~IkvnCommandInput() = default;

  virtual void deliverInput(const QString& text) = 0;

  void sendInput(const QString& text) { deliverInput(text); }
  void sendInput(const OdString& text) { deliverInput(text.toQString()); }
  void sendInput(const char* text) { deliverInput(QString::fromUtf8(text)); }
  void postAnswer(const QString& text) { deliverInput(text); }
  void postAnswer(const OdString& text) { deliverInput(text.toQString()); }
  void postAnswer(const char* text) { deliverInput(QString::fromUtf8(text)); }
  void postInput(const QString& text) { deliverInput(text); }
  void postInput(const OdString& text) { deliverInput(text.toQString()); }
  void postInput(const char* text) { deliverInput(QString::fromUtf8(text)); }
};

// Implemented beside OdDbCommandContext by the console's own command contexts;
// from() answers null for contexts of other makers.
class IkvnCommandContext
{
public:
  virtual ~IkvnCommandContext() = default;

  static IkvnCommandContext* from(OdEdCommandContext* context)
  {
    return dynamic_cast<IkvnCommandContext*>(context);
  }

  // Null when the command has no console input (a command run by code alone).
  virtual IkvnCommandInput* commandInput() = 0;
  // The running command's result, handed back by the run-now call.
  virtual void storeCommandResult(const OdVariant& result) = 0;

  IkvnCommandInput* inputChannel() { return commandInput(); }
  // The text reaches the waiting prompt as typed; nothing without console input.
  void postInput(const OdString& text)
  {
    if (IkvnCommandInput* input = commandInput())
      input->postInput(text);
  }
  void setCommandResult(const OdVariant& result) { storeCommandResult(result); }
};

// What the waiting prompt of a drawing's command asks for. A view hands a
// click to a point prompt as the point under the cursor, and to a selection
// prompt as the entity under the cursor.
struct IkvnPendingPrompt
{
  enum Kind
  {
    kNone,       // no prompt of the drawing waits
    kPoint,      // a picked point answers it (point, distance and angle prompts)
    kSelection,  // objects answer it
    kOther       // only typed text answers it (keywords, numbers, texts, files)
  };
  Kind kind = kNone;
  // The platform's kind of the prompt (meaningful unless kNone).
  OdEdInputKind inputKind = OdEdInputKind::kString;
  // The prompt's option bits as the command gave them (OdEd::kGpt*, OdEd::kSel*).
  int options = 0;
  QString prompt;
  // The keyword list, blank-separated as the command gave it.
  QString keywords;
  // The point a rubber band or frame starts from.
  bool hasBasePoint = false;
  OdGePoint3d basePoint;
  // The prompt's tracker (not counted), valid while the prompt waits.
  OdEdInputTracker* tracker = nullptr;

  bool waits() const { return kind != kNone; }
};

#endif
