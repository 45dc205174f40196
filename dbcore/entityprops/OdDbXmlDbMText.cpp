/*
 * Builds the property page of a multiline text and writes edits on it back to the drawing. A page
 * is filled from the described text opened for read; the alignment, style and direction combos ask
 * separately for their choices. An edit arrives as a path and a string, goes first to the edits
 * shared with other text pages, and is then matched by the end of its path. The text is upgraded
 * to write only on demand, and successful branches meet in one tail that redraws the text and
 * reports the action. Rich texts take a longer way: they are closed, edited as a document outside,
 * and reopened by id.
 */
#include "OdDbXmlDbMText.h"

#include "OdDbXmlDbText.h"
#include "kvnDbTextRTF.h"
#include "kvnRtfEditing.h"
#include "kvnPropSourceRegistration.h"
#include "kvnTextPropHelpers.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbMText.h"
#include "OdDbTextStyleTable.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString boolText(bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); }

OdDbMTextPtr describedText(const OdPropBase& source, OdDb::OpenMode mode)
{
  return kvn::db::props::describedObject<OdDbMText>(source, mode);
}

OdDbTextStyleTableRecordPtr styleOf(const OdDbMText* text) { return kvn::db::props::textStyleRecord(text->textStyle()); }

// The class descriptor is tested first because it can be null, and isKindOf needs a real one; only
// then is the static_cast valid. The result is a plain pointer into the same object, so it must
// not be used after the smart pointer it came from lets go.
kvnDbTextRTF* richText(OdDbMText* text)
{
  return kvnDbTextRTF::desc() && text->isKindOf(kvnDbTextRTF::desc()) ? static_cast<kvnDbTextRTF*>(text) : nullptr;
}

} // namespace

namespace kvn {
namespace db {
namespace props {

// Align and Fit go in first, then the loops try 3 x 5 = 15 pairs. Pairs whose name is already
// listed are dropped, so the length of the list depends on how many pairs textAlignmentName gives
// the same name.
OdStringArray multilineAlignmentNames()
{
  OdStringArray names;
  names.append(textAlignmentName(OdDb::kTextAlign, OdDb::kTextBase));
  names.append(textAlignmentName(OdDb::kTextFit, OdDb::kTextBase));
  for (int v : {OdDb::kTextBottom, OdDb::kTextVertMid, OdDb::kTextTop})
    for (int h : {OdDb::kTextLeft, OdDb::kTextCenter, OdDb::kTextRight, OdDb::kTextAlign, OdDb::kTextMid})
    {
      const OdString name = textAlignmentName(h, v);
      if (!names.contains(name))
        names.append(name);
    }
  return names;
}

} // namespace props
} // namespace db
} // namespace kvn

OdPropBasePtr OdDbXmlDbMText::createSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlDbMText>::createObject());
}

// Returns false, with nothing added to the page, when the described text cannot be opened. A text
// without a readable style still gets its page, with an empty style name.
bool OdDbXmlDbMText::getPropertyValues(OdPropContext& page) const
{
  OdDbMTextPtr text = describedText(*this, OdDb::kForRead);
  if (text.isNull())
    return false;
  OdDbTextStyleTableRecordPtr style = styleOf(text);
  const OdString styleName = style.isNull() ? OdString() : style->getName();
  const bool rich = richText(text) != nullptr;
  const OdDb::TextHorzMode mode = text->horizontalMode();
  const bool notAligned = mode != OdDb::kTextAlign;
  // Align and Fit place the text between two points, so its rotation follows from them. With Fit,
  // notAligned is true and free is false: width and height can be edited, rotation cannot. With
  // Align all three are locked; with the other modes all three are open.
  const bool free = notAligned && mode != OdDb::kTextFit;
  auto value = [this](double v, const OdChar* type) { return OdPropContext::valueToString(this, OdVariant(v), type); };

  OdPropContext styleRow = page.addProperty(OD_T("TextStyleCat"), OdString(), OD_T("category"));
  styleRow.setLayout(1).setVisibleName(OdString()).setExpandable(false);
  styleRow.addProperty(OD_T("TextStyle"), styleName, OD_T("combo"))
    .setVisibleName(tr("Text Style"))
    .setMinWidth(120)
    .setAlignment(Qt::AlignRight);
  styleRow.addProperty(OD_T("TextStyleDialog"), OdString(), OD_T("button"))
    .setVisibleName(OdString())
    .setButtonText(OdString())
    .setImageHeight(16)
    .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/img_043.png"));
  // A rich text shows this button and locks the plain content row below; for other texts the
  // button is hidden and the row is open. Both depend on the same flag, so keep them opposite.
  page.addProperty(OD_T("TextEditDialog"), OdString(), OD_T("button"))
    .setVisibleName(tr("Document Editor"))
    .attr(OD_T("Hidden"), boolText(!rich))
    .setMinWidth(120);
  page.addProperty(OD_T("TextString"), text->text(), OD_T("text")).setVisibleName(tr("Text Content")).setEnabled(!rich);
  kvn::db::props::addAnnotativeRows(page, text);
  page.addProperty(OD_T("TextDir"), kvn::db::props::mtextDirectionName(text->flowDirection()), OD_T("combo"))
    .setVisibleName(tr("Direction"));
  page.addProperty(OD_T("TextAlignment"), kvn::db::props::textAlignmentName(mode, text->verticalMode()), OD_T("combo"))
    .setVisibleName(tr("Alignment"));
  page.addProperty(OD_T("TextRotation"), value(text->rotation(), OD_T("angle")), OD_T("angle"))
    .setVisibleName(tr("Rotation Angle"))
    .setEnabled(free);
  page.addProperty(OD_T("TextWidth"), value(text->width(), OD_T("distance")), OD_T("distance"))
    .setVisibleName(tr("Text Width"))
    .setEnabled(notAligned);
  page.addProperty(OD_T("TextHeight"), value(text->textHeight(), OD_T("distance")), OD_T("distance"))
    .setVisibleName(tr("Text Height"))
    .setEnabled(notAligned);
  page.addProperty(OD_T("TextActualHeight"), value(text->actualHeight(), OD_T("double")), OD_T("double"))
    .setVisibleName(tr("Actual Height"))
    .setEnabled(false);
  page.addProperty(OD_T("TextActualWidth"), value(text->actualWidth(), OD_T("double")), OD_T("double"))
    .setVisibleName(tr("Actual Width"))
    .setEnabled(false);
  return true;
}

// Paths are matched by their end, so the parent rows in front of the name do not matter. The
// alignment list replaces what is in values, while styles and directions are appended to it.
bool OdDbXmlDbMText::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  const QString p = path.toQString();
  if (p.endsWith(QLatin1String("TextAlignment")))
  {
    values = kvn::db::props::multilineAlignmentNames();
    return true;
  }
  if (p.endsWith(QLatin1String("TextStyle")))
  {
    OdDbMTextPtr text = describedText(*this, OdDb::kForRead);
    if (!text.isNull())
      kvn::db::props::textStyleNames(text->database(), values);
    // Still true when the text could not be opened: the property is known, it just adds no
    // choices.
    return true;
  }
  if (p.endsWith(QLatin1String("TextDir")))
  {
    // Direction 5 is offered ahead of 1 to 4. The names come from mtextDirectionName, and
    // setPropertyValue turns the chosen one back with mtextDirectionFromName, so the two must stay
    // in step.
    for (int direction : {5, 1, 2, 3, 4})
      values.append(kvn::db::props::mtextDirectionName(direction));
    return true;
  }
  return false;
}

// The text starts open for read, and values are parsed before it is upgraded, so an unreadable
// value is turned down without touching it. The action is set only at the very end; on the earlier
// returns it keeps the caller's value.
bool OdDbXmlDbMText::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbMTextPtr text = describedText(*this, OdDb::kForRead);
  if (text.isNull())
    return false;
  const QString p = path.toQString();
  auto is = [&p](const char* name) { return p.endsWith(QLatin1String(name)); };
  // Captures the smart pointer by reference, so it also works on the object reopened after the
  // document editor. The check lets branches and the common tail both call it.
  auto write = [&text]() {
    if (!text->isWriteEnabled())
      text->upgradeOpen();
  };

  const kvn::db::props::SharedTextEdit shared = kvn::db::props::applySharedTextEdit(text, p, value);
  if (shared != kvn::db::props::SharedTextEdit::kNotShared)
  {
    if (shared == kvn::db::props::SharedTextEdit::kUnchanged)
      return false;
  }
  else if (is("TextAlignment"))
  {
    int h = 0, v = 0;
    if (!kvn::db::props::textAlignmentFromName(value, h, v))
      return kvn::db::props::refuseEdit(QObject::tr("\"%1\" is no text alignment.").arg(value.toQString()));
    write();
    // The two modes are set one after the other and either call can throw. Putting the old
    // attachment back keeps a failed edit from leaving the new vertical mode with the old
    // horizontal one.
    const OdInt16 before = OdInt16(text->attachment());
    try
    {
      text->setVerticalMode(OdDb::TextVertMode(v));
      text->setHorizontalMode(OdDb::TextHorzMode(h));
    }
    catch (const OdError&)
    {
      text->setAttachment(OdDbMText::AttachmentPoint(before));
      return false;
    }
  }
  else if (is("TextDir"))
  {
    write();
    text->setFlowDirection(OdDb::FlowDirection(kvn::db::props::mtextDirectionFromName(value)));
  }
  else if (is("TextHeight") || is("TextWidth") || is("TextRotation"))
  {
    double number = 0.0;
    try
    {
      // Angles go through the page's own conversion, heights and widths through the length parser.
      // Both report bad input by throwing OdError.
      if (is("TextRotation"))
        number = kvn::db::props::unformatPageAngle(*this, value);
      else
        number = OdUnitsFormatter::unformatL(value);
    }
    catch (const OdError&)
    {
      return kvn::db::props::refuseEdit(QObject::tr("\"%1\" is no number.").arg(value.toQString()));
    }
    write();
    try
    {
      if (is("TextHeight"))
        text->setTextHeight(number);
      else if (is("TextWidth"))
        text->setWidth(number);
      else
        text->setRotation(number);
    }
    catch (const OdError& error)
    {
      // Here the value was a proper number but the setter threw, so the library's own description
      // is added to the message.
      return kvn::db::props::refuseEdit(QObject::tr("\"%1\" was not taken: %2").arg(value.toQString(), error.description().toQString()));
    }
  }
  else if (is("TextString"))
    return false;
  else if (is("TextEditDialog"))
  {
    kvnDbTextRTF* rich = richText(text);
    QString document = rich ? rich->getRTF().toQString() : text->contents().toQString();
    // An RTF document starts with a brace; content that does not is handed to the editor as an
    // empty document.
    if (!document.startsWith(QLatin1Char('{')))
      document.clear();
    // The object is closed while the editor runs and found again by its id. Afterwards it is open
    // for read only, so write() is needed once more before a change.
    const OdDbObjectId id = text->objectId();
    text = nullptr;
    const kvnRtfEdit edit = kvnEditInDocumentEditor(document);
    text = id.safeOpenObject();
    if (edit.outcome == kvnRtfEdit::kNotWritten || edit.outcome == kvnRtfEdit::kNoEditor)
      return kvn::db::props::refuseEdit(edit.message);
    if (edit.outcome == kvnRtfEdit::kChanged)
    {
      write();
      // Taken again because the earlier pointer belonged to the object closed before the edit.
      rich = richText(text);
      const OdString changed = OdString::fromQString(edit.text);
      const int res = rich ? rich->setRTF(changed) : text->setContentsRTF(changed);
      if (res != eOk)
        return kvn::db::props::refuseEdit(QObject::tr("The edited document could not be read as rich text; the text is unchanged."));
    }
  }
  else
    return false;

  // Needed for edits that reach this point without having called write() themselves, as recording
  // the graphics change needs the object open for write.
  write();
  text->recordGraphicsModified();
  action = 12;
  return true;
}

void kvnDbMTextPropertiesExtension::registerPropertyProviders()
{
  kvnRegisterSourceFactory({OD_T("AcDbMText"), OD_T("OdDbMText")}, &OdDbXmlDbMText::createSource, -1);
}

// Passes the same two names and the same factory as the registration; change both calls together.
void kvnDbMTextPropertiesExtension::unregisterPropertyProviders()
{
  kvnUnregisterSourceFactory({OD_T("AcDbMText"), OD_T("OdDbMText")}, &OdDbXmlDbMText::createSource);
}
