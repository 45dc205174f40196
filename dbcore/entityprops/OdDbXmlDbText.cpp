/*
 * Builds the property page of a single-line text, applies edits made on it, and supplies the
 * alignment and style names for its combos. Oblique angle, upside-down and backward each sit
 * beside a reset button that takes the value back from the text style. An edit passes through the
 * shared text edits, then through a chain of path checks, where realigning and point picking have
 * helpers that return an empty string on success or the reason for refusal. Successful edits end
 * in a common tail that updates the drawing's current text style and size, readjusts the text and
 * redraws it. The style list is also used by the multiline page.
 */
#include "OdDbXmlDbText.h"

#include "kvnStringTracker.h"
#include "kvnPropSourceRegistration.h"
#include "kvnTextPropHelpers.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdEdUserIO.h"
#include "OdEdCommandContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// setPropertyValue compares against exactly this "true" when a flag comes back, so the two
// spellings belong together.
OdString boolText(bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); }

const OdChar* const kResetImage = OD_T(":/data/images/command_toolbars/img_04.png");
const OdChar* const kStyleImage = OD_T(":/data/images/command_toolbars/img_043.png");

OdDbTextPtr describedText(const OdPropBase& source, OdDb::OpenMode mode)
{
  return kvn::db::props::describedObject<OdDbText>(source, mode);
}

// The record can be null. Callers then fall back to an empty name, an oblique angle of 0 and
// cleared flags.
OdDbTextStyleTableRecordPtr styleOf(const OdDbText* text) { return kvn::db::props::textStyleRecord(text->textStyle()); }

// A row of side-by-side children.
OdPropContext addRow(OdPropContext& page, const OdChar* name)
{
  OdPropContext row = page.addProperty(name, OdString(), OD_T("category"));
  row.setLayout(1).setVisibleName(OdString()).setExpandable(false);
  return row;
}

// Caption and label are emptied so that only the image shows. The button is returned so that a
// caller can go on to enable or disable it.
OdPropContext addImageButton(OdPropContext& row, const OdChar* name, const OdChar* image)
{
  OdPropContext button = row.addProperty(name, OdString(), OD_T("button"));
  button.setButtonText(OdString()).setVisibleName(OdString()).setImageHeight(16).attr(OD_T("Image"), image);
  return button;
}

} // namespace

namespace kvn {
namespace db {
namespace props {

// After Align and Fit the loops try 4 x 4 = 16 pairs. Unlike the multiline list this one has the
// Base row, and it leaves Align out of the columns since it is already in. Names that repeat are
// dropped, and the order here is the order in the combo.
OdStringArray singleLineAlignmentNames()
{
  OdStringArray names;
  names.append(textAlignmentName(OdDb::kTextAlign, OdDb::kTextBase));
  names.append(textAlignmentName(OdDb::kTextFit, OdDb::kTextBase));
  for (int v : {OdDb::kTextBase, OdDb::kTextBottom, OdDb::kTextVertMid, OdDb::kTextTop})
    for (int h : {OdDb::kTextLeft, OdDb::kTextCenter, OdDb::kTextRight, OdDb::kTextMid})
    {
      const OdString name = textAlignmentName(h, v);
      if (!names.contains(name))
        names.append(name);
    }
  return names;
}

// Appends without clearing the list first. A null object, or one that is no database, leaves the
// list as it was.
void textStyleNames(const OdRxObject* database, OdStringArray& names)
{
  const OdDbDatabase* db = OdDbDatabase::cast(database).get();
  if (!db)
    return;
  OdDbTextStyleTablePtr styles = db->getTextStyleTableId().safeOpenObject();
  // The iterator starts at the beginning and skips erased records, so deleted styles are not
  // offered.
  for (OdDbSymbolTableIteratorPtr it = styles->newIterator(true, true); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = it->getRecord();
    if (!record.isNull())
      names.append(record->getName());
  }
}

} // namespace props
} // namespace db
} // namespace kvn

OdPropBasePtr OdDbXmlDbText::createSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlDbText>::createObject());
}

bool OdDbXmlDbText::getPropertyValues(OdPropContext& page) const
{
  OdDbTextPtr text = describedText(*this, OdDb::kForRead);
  if (text.isNull())
    return false;
  OdDbTextStyleTableRecordPtr style = styleOf(text);
  const OdString styleName = style.isNull() ? OdString() : style->getName();
  const OdDb::TextHorzMode mode = text->horizontalMode();
  const bool notAligned = mode != OdDb::kTextAlign;
  // False for Align and Fit, which place the text between two points. Their rotation follows from
  // those points, so rotation and backward are locked and the base point button is enabled
  // instead. Align also scales the height to fit, hence the separate notAligned test for the
  // height row.
  const bool free = notAligned && mode != OdDb::kTextFit;
  auto value = [this](double v, const OdChar* type) { return OdPropContext::valueToString(this, OdVariant(v), type); };

  OdPropContext angleRow = addRow(page, OD_T("TextAngleCat"));
  angleRow.addProperty(OD_T("TextAngle"), value(text->oblique(), OD_T("angle")), OD_T("angle"))
    .setVisibleName(tr("Oblique Angle"));
  // The reset is enabled only while text and style differ. Without a style the comparison is with
  // 0, the same value that the reset would write.
  addImageButton(angleRow, OD_T("TextAngleReset"), kResetImage).setEnabled(text->oblique() != (style.isNull() ? 0.0 : style->obliquingAngle()));

  OdPropContext upsideRow = addRow(page, OD_T("TextUpsideDownCat"));
  upsideRow.addProperty(OD_T("TextUpsideDown"), boolText(text->isMirroredInY()), OD_T("bool"))
    .setVisibleName(tr("Upside/Down"));
  // A missing style counts as not upside down: for a mirrored text the test is false != true, so
  // the button is enabled. The backward row below works the same way.
  addImageButton(upsideRow, OD_T("TextUpsideDownReset"), kResetImage)
    .setEnabled((!style.isNull() && style->isUpsideDown()) != text->isMirroredInY());

  OdPropContext backwardRow = addRow(page, OD_T("TextBackwardCat"));
  backwardRow.addProperty(OD_T("TextBackward"), boolText(text->isMirroredInX()), OD_T("bool"))
    .setVisibleName(tr("Backward"))
    .setEnabled(free);
  addImageButton(backwardRow, OD_T("TextBackwardReset"), kResetImage)
    .setEnabled((!style.isNull() && style->isBackwards()) != text->isMirroredInX());

  OdPropContext styleRow = addRow(page, OD_T("TextStyleCat"));
  styleRow.addProperty(OD_T("TextStyle"), styleName, OD_T("combo")).setVisibleName(tr("Text Style"));
  addImageButton(styleRow, OD_T("TextStyleDialog"), kStyleImage);

  page.addProperty(OD_T("TextAlignment"), kvn::db::props::textAlignmentName(mode, text->verticalMode()), OD_T("combo"))
    .setVisibleName(tr("Alignment"));
  page.addProperty(OD_T("TextRotation"), value(text->rotation(), OD_T("angle")), OD_T("angle"))
    .setVisibleName(tr("Rotation Angle"))
    .setEnabled(free);
  page.addProperty(OD_T("TextHeight"), value(text->height(), OD_T("distance")), OD_T("distance"))
    .setVisibleName(tr("Text Height"))
    .setEnabled(notAligned);
  kvn::db::props::addAnnotativeRows(page, text);
  page.addProperty(OD_T("TextString"), text->textString(), OD_T("string"))
    .setVisibleName(tr("Text Content"))
    .setAlignment(Qt::AlignJustify)
    .setLabelAlignment(Qt::AlignLeft);

  OdPropContext buttons = page.addCategory(OD_T("PosButtons"));
  buttons.setVisibleName(OdString()).setLayout(1).setExpandable(false);
  buttons.addProperty(OD_T("TextSetPosition"), OdString(), OD_T("button"))
    .setButtonText(tr("Set Base Point"))
    .setEnabled(!free)
    .setMinWidth(120)
    .setAlignment(Qt::AlignJustify);
  buttons.addProperty(OD_T("TextSetAlignment"), OdString(), OD_T("button"))
    .setButtonText(tr("Set Alignment Point"))
    .setMinWidth(120)
    .setAlignment(Qt::AlignJustify);
  return true;
}

// Only the two combos have choices; for other paths the false result leaves values untouched. A
// text that cannot be opened still gives true, with no styles added.
bool OdDbXmlDbText::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  const QString p = path.toQString();
  if (p.endsWith(QLatin1String("TextAlignment")))
  {
    values = kvn::db::props::singleLineAlignmentNames();
    return true;
  }
  if (p.endsWith(QLatin1String("TextStyle")))
  {
    OdDbTextPtr text = describedText(*this, OdDb::kForRead);
    if (!text.isNull())
      kvn::db::props::textStyleNames(text->database(), values);
    return true;
  }
  return false;
}

namespace {

// May be called several times during one edit: the upgrade is made only while the text is still
// open for read.
void openForWrite(const OdDbTextPtr& text)
{
  if (!text->isWriteEnabled())
    text->upgradeOpen();
}

// The alignment named; the end that was unset follows from the text's
// width, so the text stays in place. Empty when done, otherwise why not.
QString realignText(const OdDbTextPtr& text, const OdString& value)
{
  int h = 0, v = 0;
  if (!kvn::db::props::textAlignmentFromName(value, h, v))
    return QObject::tr("\"%1\" is no text alignment.").arg(value.toQString());
  // Both points are read before the modes change and written back after them, so the new alignment
  // works with the places the text had under the old one.
  OdGePoint3d position = text->position(), alignment = text->alignmentPoint();
  const bool alignmentAtOrigin = alignment.isEqualTo(OdGePoint3d::kOrigin);
  const bool positionAtOrigin = position.isEqualTo(OdGePoint3d::kOrigin);
  // A point at the origin counts as unset. Only when exactly one of the two is unset does it have
  // to be worked out; if both or neither are, they are kept as they stand.
  if (alignmentAtOrigin != positionAtOrigin)
  {
    OdGePoint3dArray corners;
    text->getBoundingPoints(corners);
    // The width needs the first two corners. Leaving here, before the text is opened for write,
    // keeps the old alignment whole.
    if (corners.size() < 2)
      return QObject::tr("The text has no extent to keep in place; its alignment was not changed.");
    // With position (10,5), alignment unset and corners (10,5) and (14,5), the width is (4,0) and
    // the alignment point becomes (14,5). The other way round, alignment (14,5) less (4,0) gives
    // position (10,5). As a vector it also holds for rotated text.
    const OdGeVector3d width = corners[1] - corners[0];
    if (alignmentAtOrigin)
      alignment = position + width;
    else
      position = alignment - width;
  }
  openForWrite(text);
  text->setHorizontalMode(OdDb::TextHorzMode(h));
  text->setVerticalMode(OdDb::TextVertMode(v));
  text->setPosition(position);
  text->setAlignmentPoint(alignment);
  return QString();
}

// The base or alignment point picked at the command line, the text
// following the cursor. Empty when done, otherwise why not.
QString pickTextPoint(const OdDbTextPtr& text, bool alignmentMode)
{
  openForWrite(text);
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  // Console, context and user input are checked in turn, so a program running without a command
  // line ends in the message below instead of following a null pointer.
  OdEdCommandContext* context = console ? console->commandContext() : nullptr;
  OdDbUserIOPtr io = context ? OdDbUserIO::cast(context->userIO()) : OdDbUserIOPtr();
  if (io.isNull())
    return QObject::tr("No command line is there to pick the point with.");
  StringTracker tracker(text, StringTracker::kPointPick);
  // Set before getPoint starts, so the tracker follows the same point that is written after the
  // pick.
  tracker.alignmentMode = alignmentMode;
  // The point as it is now is handed to getPoint as its default value.
  const OdGePoint3d current = alignmentMode ? text->alignmentPoint() : text->position();
  const OdGePoint3d picked =
    io->getPoint(alignmentMode ? tr("Specify ALIGNMENT point of text") : tr("Specify BASE point of text"), 0,
                 &current, OdString::kEmpty, tracker.pointTracker());
  if (alignmentMode)
    text->setAlignmentPoint(picked);
  else
    text->setPosition(picked);
  return QString();
}

} // namespace

// Returns false when nothing was changed, and sets the action only after a successful edit.
// Branches that can refuse a typed value do so before the text is opened for write.
bool OdDbXmlDbText::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbTextPtr text = describedText(*this, OdDb::kForRead);
  if (text.isNull())
    return false;
  const QString p = path.toQString();
  // Matching goes by the end of the path, so no property name may be the ending of another.
  // "TextAngleReset" does not end in "TextAngle", which is why the order of those two checks does
  // not matter.
  auto is = [&p](const char* name) { return p.endsWith(QLatin1String(name)); };
  const bool isTrue = value == OD_T("true");
  OdDbDatabase* db = text->database();
  auto write = [&text]() { openForWrite(text); };

  // Shared edits come first. kNotShared passes the path on to the checks below, kUnchanged stops
  // here, and other results go straight to the common tail.
  const kvn::db::props::SharedTextEdit shared = kvn::db::props::applySharedTextEdit(text, p, value);
  if (shared != kvn::db::props::SharedTextEdit::kNotShared)
  {
    if (shared == kvn::db::props::SharedTextEdit::kUnchanged)
      return false;
  }
  else if (is("TextAlignment"))
  {
    const QString refusal = realignText(text, value);
    if (!refusal.isEmpty())
      return kvn::db::props::refuseEdit(refusal);
  }
  else if (is("TextUpsideDownReset"))
  {
    // The reset copies the style's flag once; the text does not follow later changes of the style.
    // The backward and angle resets do the same with their own values.
    OdDbTextStyleTableRecordPtr style = styleOf(text);
    const bool flag = !style.isNull() && style->isUpsideDown();
    write();
    text->mirrorInY(flag);
  }
  else if (is("TextUpsideDown"))
  {
    write();
    text->mirrorInY(isTrue);
  }
  else if (is("TextBackwardReset"))
  {
    OdDbTextStyleTableRecordPtr style = styleOf(text);
    const bool flag = !style.isNull() && style->isBackwards();
    write();
    text->mirrorInX(flag);
  }
  else if (is("TextBackward"))
  {
    write();
    text->mirrorInX(isTrue);
  }
  else if (is("TextHeight") || is("TextRotation") || is("TextAngle"))
  {
    double number = 0.0;
    try
    {
      // Heights are read as lengths, rotation and oblique angle as angles of this page. Either
      // parser throws on text it cannot read, and the setters below are then never reached.
      number = is("TextHeight") ? OdUnitsFormatter::unformatL(value) : kvn::db::props::unformatPageAngle(*this, value);
    }
    catch (const OdError&)
    {
      return kvn::db::props::refuseEdit(QObject::tr("\"%1\" is no number.").arg(value.toQString()));
    }
    write();
    if (is("TextHeight"))
      text->setHeight(number);
    else if (is("TextRotation"))
      text->setRotation(number);
    else
      text->setOblique(number);
  }
  else if (is("TextString"))
  {
    write();
    text->setTextString(value);
  }
  else if (is("TextAngleReset"))
  {
    OdDbTextStyleTableRecordPtr style = styleOf(text);
    const double angle = style.isNull() ? 0.0 : style->obliquingAngle();
    write();
    text->setOblique(angle);
  }
  else if (is("TextSetPosition") || is("TextSetAlignment"))
  {
    // One helper serves both buttons; the second argument is true for the alignment point and
    // false for the base point.
    const QString refusal = pickTextPoint(text, is("TextSetAlignment"));
    if (!refusal.isEmpty())
      return kvn::db::props::refuseEdit(refusal);
  }
  else
    return false;

  write();
  // The edited text passes its style and height on to the drawing as the current ones, whichever
  // property was edited. If TEXTSIZE is 2.5 and the text is 5 high, even a new rotation leaves
  // TEXTSIZE at 5. The comparisons avoid writing a variable that already has the value.
  if (db->getTEXTSTYLE() != text->textStyle())
    db->setTEXTSTYLE(text->textStyle());
  if (db->getTEXTSIZE() != text->height())
    db->setTEXTSIZE(text->height());
  // Has to follow the setters above, since it works out the text's position from its final
  // content, height and alignment.
  text->adjustAlignment(nullptr);
  text->recordGraphicsModified();
  action = 12;
  return true;
}

// Both class names lead to the same factory, so the page is found under either of them.
void kvnDbTextPropertiesExtension::registerPropertyProviders()
{
  kvnRegisterSourceFactory({OD_T("AcDbText"), OD_T("OdDbText")}, &OdDbXmlDbText::createSource, -1);
}

// Names and factory must match those given at registration.
void kvnDbTextPropertiesExtension::unregisterPropertyProviders()
{
  kvnUnregisterSourceFactory({OD_T("AcDbText"), OD_T("OdDbText")}, &OdDbXmlDbText::createSource);
}
