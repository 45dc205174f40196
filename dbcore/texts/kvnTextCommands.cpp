/*
 * Runs the interactive placing and typing of a new text. Each command creates its own kind of
 * entity and hands it to one shared routine, which asks for two points, appends the entity to the
 * active block and then loops on a string prompt. Keywords arrive from that prompt as exceptions
 * and turn the loop to a point prompt and back. At the end the text is either kept and downgraded
 * to read, or erased by a guard after the tool panels are gone.
 */
#include "kvnTextCommands.h"

#include "kvnTextCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbTextRTF.h"
#include "kvnRtfEditing.h"
#include "kvnStringTracker.h"
#include "kvnTextStylePanel.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// Both points are shared with the style panel, which writes them back into the text when a point
// is to be picked again.
OdGePoint3d lastTextBasePoint;
OdGePoint3d lastTextAlignmentPoint;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

void say(const QString& text)
{
  // Without a console the message goes to the Qt log; the "%s" format keeps percent signs in the
  // text from being read as conversions.
  if (IkvnConsole* console = getConsole())
    console->putMessage(text);
  else
    qWarning("%s", qPrintable(text));
}

// The command line takes the text typed so far once the next prompt waits.
void putIntoCommandLine(OdDbDatabase* db, const OdString& text)
{
  IkvnConsole* console = getConsole();
  QWidget* widget = console ? console->consoleWidget(db) : nullptr;
  QLineEdit* edit = widget ? widget->findChild<QLineEdit*>() : nullptr;
  if (!edit)
    return;
  // The call below runs later from the event loop, when the line edit may already be destroyed;
  // the guarded pointer is then null and nothing is done.
  QPointer<QLineEdit> target(edit);
  const QString value = text.toQString();
  QMetaObject::invokeMethod(
    edit,
    [target, value]() {
      if (!target)
        return;
      target->setText(value);
      target->setFocus(Qt::OtherFocusReason);
    },
    Qt::QueuedConnection);
}

// The tool panels of one run: taken off the console on every way out.
class ToolPanels
{
public:
  explicit ToolPanels(OdDbDatabase* db) : m_db(db) {}
  ~ToolPanels() { removeAll(); }
  ToolPanels(const ToolPanels&) = delete;
  ToolPanels& operator=(const ToolPanels&) = delete;

  // Only a source that was really shown is remembered, and the smart pointer keeps it alive until
  // it is removed.
  void show(const OdPropBasePtr& source)
  {
    IkvnConsole* console = getConsole();
    if (!console || source.isNull())
      return;
    console->showToolPanel(m_db, source.get(), false);
    m_shown.push_back(source);
  }
  // Clearing the list makes a repeated call harmless: the command, the guard and the destructor
  // may each call this in one run.
  void removeAll()
  {
    IkvnConsole* console = getConsole();
    for (const OdPropBasePtr& source : m_shown)
      if (console)
        console->removeToolPanel(m_db, source.get());
    m_shown.clear();
  }

private:
  OdDbDatabase* m_db;
  std::vector<OdPropBasePtr> m_shown;
};

// Erases the new text when an exception leaves the prompt loop; the panels
// are gone by then.
class EraseGuard
{
public:
  // The guard keeps a reference to the panels, so it must be declared after them and is then
  // destroyed first.
  EraseGuard(OdDbEntity* entity, ToolPanels& panels) : m_entity(entity), m_panels(panels) {}
  ~EraseGuard()
  {
    if (!armed)
      return;
    m_panels.removeAll();
    // The destructor can run while another exception unwinds the stack, and a second one leaving
    // it would end the program.
    try
    {
      if (!m_entity->isWriteEnabled())
        m_entity->upgradeOpen();
      m_entity->erase(true);
    }
    catch (const OdError&)
    {
      qWarning("The cancelled text could not be erased.");
    }
  }
  EraseGuard(const EraseGuard&) = delete;
  EraseGuard& operator=(const EraseGuard&) = delete;

  bool armed = false;

private:
  OdDbEntity* m_entity;
  ToolPanels& m_panels;
};

// Only a changed document is written back; when there is no editor or the file could not be
// written, the user gets the message and the text stays as it was.
void editRichText(kvnDbTextRTF* rich)
{
  const kvnRtfEdit edit = kvnEditInDocumentEditor(rich->getRTF().toQString());
  if (edit.outcome == kvnRtfEdit::kNotWritten || edit.outcome == kvnRtfEdit::kNoEditor)
  {
    say(edit.message);
    return;
  }
  if (edit.outcome == kvnRtfEdit::kChanged && rich->setRTF(OdString::fromQString(edit.text)) != eOk)
    say(QObject::tr("The edited document could not be read as rich text; the text is unchanged."));
}

} // namespace

void runTextCommand(OdDbCommandContext* context, OdDbEntity* entity)
{
  // Declared first and so released last: the guard still uses the raw pointer when it is
  // destroyed.
  OdDbEntityPtr hold(entity);
  OdDbDatabase* db = context->database();
  IkvnViewSystem* views = getViewSystem();
  if (!db || !views || !views->viewOfDatabase(db, 0, 0, false))
    return;
  OdDbUserIO* io = context->dbUserIO();
  OdDbBlockTableRecordPtr block = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId startStyle = db->getTEXTSTYLE();

  TextEntityAdapter text(entity);
  entity->setDatabaseDefaults(db);
  // A single-line text is fitted between its two points; a multiline text cannot take the aligned
  // mode and starts at the left.
  text.setHorizontalMode(text.isText() ? OdDb::kTextAlign : OdDb::kTextLeft);
  if (text.isText())
    text.setVerticalMode(OdDb::kTextBase);
  if (db->getTEXTSIZE() > 0.0)
    text.setHeight(db->getTEXTSIZE());
  text.setRotation(0.0);

  StringTracker tracker(entity);
  // The panel's callbacks refer to the adapter and the tracker, so both must be declared before
  // it.
  ConfigurablePropBasePtr stylePanel = kvnCreateTextStylePanel(text, tracker, db, startStyle);

  const OdString basePrompt = tr("Specify BASE point of text");
  const OdString alignmentPrompt = tr("Specify ALIGNMENT point of text");
  text.setText(basePrompt);
  // The first two prompts stand outside the try block: cancelling one leaves before the entity is
  // in the database, so there is nothing to erase yet.
  lastTextBasePoint = io->getPoint(basePrompt, 0, nullptr, OdString::kEmpty, nullptr);
  text.setPosition(lastTextBasePoint);

  tracker.alignmentMode = true;
  text.setText(alignmentPrompt);
  lastTextAlignmentPoint =
    io->getPoint(alignmentPrompt, 0, &lastTextBasePoint, OdString::kEmpty, tracker.pointTracker());
  text.setAlignmentPoint(lastTextAlignmentPoint);

  // 0 asks for the string, 1 for the base point, 2 for the alignment point.
  int state = 0;
  text.setText(tr("Editing Text Contents..."));
  if (text.isRichText())
    editRichText(static_cast<kvnDbTextRTF*>(text.mtext()));
  // A single-line text does not follow a change of its points by itself, so this is repeated after
  // each later pick; the database is passed because the entity is not in it yet.
  if (text.isText())
    text.text()->adjustAlignment(db);

  // Appending gives the entity the object id that the property sources below need. Releasing the
  // block record closes it before the prompts start waiting.
  block->appendOdDbEntity(entity);
  block = nullptr;

  ToolPanels panels(db);
  panels.show(stylePanel);
  if (OdPropServices* services = getPropServices())
    for (const OdPropBasePtr& source :
         services->createSources(entity->objectId(), text.isText() ? OD_T("OdDbText") : OD_T("OdDbMText")))
      panels.show(source);

  EraseGuard guard(entity, panels);
  // From here on, leaving by an exception erases the text, until a typed answer or a kept rich
  // document disarms the guard.
  guard.armed = true;
  bool typed = false;
  OdString typedText;
  for (bool running = true; running;)
  {
    try
    {
      if (state == 0)
      {
        const OdString answer = io->getString(tr("Specify text string [Position/Alignment]:"),
                                              int(OdEd::kGstAllowSpaces | OdEd::kGstNoEmpty), text.textString(),
                                              OD_T("Position Alignment"), tracker.stringTracker());
        // Neither of these answers counts as typed text, so the prompt is simply asked again.
        if (answer.isEmpty() || answer == OD_T("TextStyleCat/TextStyleDialog"))
          continue;
        typedText = answer;
        typed = true;
        running = false;
      }
      else
      {
        const bool alignment = state == 2;
        // The reference makes the pick update the shared point. The old value is also the prompt's
        // reference point, and it survives when getPoint throws.
        OdGePoint3d& last = alignment ? lastTextAlignmentPoint : lastTextBasePoint;
        last = io->getPoint(alignment ? alignmentPrompt : basePrompt, 0, &last, OdString::kEmpty,
                            tracker.pointTracker());
        if (alignment)
          text.setAlignmentPoint(last);
        else
          text.setPosition(last);
        if (text.isText())
          text.text()->adjustAlignment(db);
        state = 0;
        putIntoCommandLine(db, text.textString());
      }
    }
    catch (const OdEdKeyword& keyword)
    {
      // Keywords typed by the user and those sent by the style panel both end up here. An unknown
      // keyword ends the loop with nothing typed; exceptions of other types pass on to the guard.
      if (keyword.keyword() == OD_T("Position"))
      {
        tracker.alignmentMode = false;
        state = 1;
      }
      else if (keyword.keyword() == OD_T("Alignment"))
      {
        tracker.alignmentMode = true;
        state = 2;
      }
      else
        running = false;
    }
  }

  if (typed)
  {
    const int length = typedText.getLength();
    // An answer in braces, such as a whole RTF document, is not written again: "{A}" leaves the
    // text as the prompt left it, "{A} b" is set.
    if (!(length > 0 && typedText[0] == L'{' && typedText[length - 1] == L'}'))
      text.setText(typedText);
    guard.armed = false;
  }
  panels.removeAll();

  // A rich text that already has a document is kept even when no string was typed, unless it was
  // erased meanwhile.
  const bool keepRich = text.isRichText() && !entity->objectId().isNull() && !entity->objectId().isErased() &&
                        !static_cast<kvnDbTextRTF*>(text.mtext())->getRTF().isEmpty();
  if (guard.armed && keepRich)
    guard.armed = false;
  if (guard.armed)
    return;  // the guard erases the text on its way out
  if (!entity->isWriteEnabled())
    entity->upgradeOpen();
  if (text.isText())
    text.text()->adjustAlignment(db);
  entity->recordGraphicsModified();
  // Comes last, because the alignment and the graphics mark above need the entity open for write.
  entity->downgradeOpen();
}

// A context of another class throws before anything is asked or added to the drawing.
void kvnTextCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbTextPtr text = OdDbText::createObject();
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx->isA(), OdDbCommandContext::desc());
  runTextCommand(context, text);
}

// The shared routine takes its multiline branches from the entity's type, so nothing else differs
// here.
void kvnMTextCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbMTextPtr text = OdDbMText::createObject();
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx->isA(), OdDbCommandContext::desc());
  runTextCommand(context, text);
}

void kvnTextRtfCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  // The descriptor is null until the class is registered, so this is tested before an object is
  // created.
  if (!kvnDbTextRTF::desc())
    throw OdError(eNotInitializedYet);
  kvnDbTextRTFPtr text = kvnDbTextRTF::createObject();
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx->isA(), OdDbCommandContext::desc());
  runTextCommand(context, text);
}
