/*
 * Feeds the help-line tool panel: it turns the view model's options into property rows, writes
 * edited rows back and supplies the choices of the combo rows. CMagicPanel::bind hangs these three
 * jobs on the property source as callbacks. Rows are built from the current state of the view
 * model, except point mode and size, which live in the drawing. The row names tie the three jobs
 * together: a name given while building is what the setter and the choice list compare, so a
 * renamed row must change in each. DeleteAll and a new circle method reach the running command as
 * posted input.
 */
#include "kvnHLPanel.h"

#include "kvnHLViewModel.h"
#include "kvnPointModeTable.h"
#include "kvnPolylineAttributeTexts.h"

#include "IkvnConsole.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <optional>

namespace HL {

namespace {

// The context "HL" has to match the one in the QT_TRANSLATE_NOOP marks, or the button hints marked
// there would not be found in the translation.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("HL", text)); }
OdString gText(double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return OdString(buffer);
}
// Exact match: any other text, "True" or "1" included, reads as false.
bool readBool(const OdString& text) { return text == OD_T("true"); }

// Qt's conversions; false, the value untouched, for a text that is no number.
bool readInt(const OdString& text, OdInt32& value)
{
  // toInt takes whole numbers only, so " -10 " gives -10 after trimming while "2.5" is refused.
  bool ok = false;
  const int read = text.toQString().trimmed().toInt(&ok);
  if (ok)
    value = read;
  return ok;
}
bool readDouble(const OdString& text, double& value)
{
  bool ok = false;
  const double read = text.toQString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(read))
    return false;
  value = read;
  return true;
}
using PL::readFormatted;

// The hint is passed untranslated and translated here, so callers wrap it in QT_TRANSLATE_NOOP
// only to have it collected. The visible name is left empty, so the image and the hint identify
// the button.
void button(OdPropContext& toolbar, const char* name, const char* image, const char* comment, bool enabled = true)
{
  toolbar.addProperty(OdString(name), OD_T("false"), OD_T("button"))
      .setVisibleName(OdString())
      .setEnabled(enabled)
      .attr(OD_T("Image"), OdString(image))
      .attr(OD_T("Comment"), tr(comment));
}

OdPropContext category(OdPropContext& parent, const char* name, const OdString& visibleName)
{
  OdPropContext group = parent.addCategory(OdString(name));
  group.setVisibleName(visibleName).setExpandable(false);
  return group;
}

// Adds an enabled row whose text is made from the variant according to the type name. The row is
// returned so that callers can add limits or decimals to it.
OdPropContext value(OdPropContext& parent, const char* name, const char* type, const OdVariant& v,
                    const OdString& visibleName, const OdString& comment)
{
  OdPropContext item =
      parent.addProperty(OdString(name), OdPropContext::valueToString(parent.source(), v, OdString(type)),
                         OdString(type));
  item.setVisibleName(visibleName).setEnabled(true).attr(OD_T("Comment"), comment);
  return item;
}

void range(OdPropContext& item, double minimum, double maximum)
{
  item.attr(OD_T("Min"), gText(minimum)).attr(OD_T("Max"), gText(maximum));
}

// Method numbers in the order of ArcMethodPicker::methodNames. The numbers have gaps, so position
// and method differ: method 8 is at index 4 and takes methodNames[4]. Both lookups below walk this
// table, so its length, their bound of 7 and the order of the names must stay in step.
const int kArcMethods[] = {0, 4, 5, 6, 8, 9, 10};

OdString arcMethodName(const ArcMethodPicker& picker, OdInt32 method)
{
  for (int i = 0; i < 7; ++i)
    if (kArcMethods[i] == method)
      return picker.methodNames[i];
  return picker.methodNames[0];
}
// Reverse of arcMethodName; a name that isn't in the picker falls back to method 0. Names are
// compared as text, so two methods with the same name would both give the first.
OdInt32 arcMethodOf(const ArcMethodPicker& picker, const OdString& name)
{
  for (int i = 0; i < 7; ++i)
    if (picker.methodNames[i] == name)
      return kArcMethods[i];
  return 0;
}
OdString circleMethodName(const CircleMethodPicker& picker, OdInt32 method)
{
  // Circle methods run from 0 to 3 without gaps, so the number itself is the index; one outside
  // that range shows the first name.
  return method >= 0 && method < 4 ? picker.methodNames[method] : picker.methodNames[0];
}
OdInt32 circleMethodOf(const CircleMethodPicker& picker, const OdString& name)
{
  for (int i = 0; i < 4; ++i)
    if (picker.methodNames[i] == name)
      return i;
  return 0;
}

OdString lineTypeName(OdInt32 type)
{
  if (type == 0)
    return tr("Infinite");
  // Any type other than 0 and 1 is shown as a segment.
  return type == 1 ? tr("Ray") : tr("Segment");
}

OdString lastPart(const OdString& path)
{
  // "HLOptions/HLOptionsGroup/HLLineType" gives "HLLineType"; a path without a slash is returned
  // whole.
  const int slash = path.reverseFind(L'/');
  return slash < 0 ? path : path.mid(slash + 1);
}

// The angle of the help line, and the methods of arcs and circles with their
// values; no value for another key. restart: the command is to start again.
std::optional<bool> setAngleOrMethod(kvnIHLViewModel& vm, OdDbDatabase* db, const OdString& second,
                                     const OdString& text, OdPropSource::Action_t& action, bool& restart)
{
  if (second == OD_T("AngleRB1") || second == OD_T("AngleRB2"))
  {
    // The two radio rows are opposites, so "true" on the second means the same as "false" on the
    // first: kind becomes false.
    const bool newKind = second == OD_T("AngleRB1") ? readBool(text) : !readBool(text);
    bool kind = true;
    double angle = vm.angle(kind);
    // Keeps the direction when the unit changes. Kind true holds radians, kind false a slope in
    // percent: 45 degrees is about 0.7854, whose tangent times 100 gives 100, and atan(100 / 100)
    // leads back to 0.7854. When the kind is unchanged the value passes through as it is.
    if (newKind != kind)
      angle = kind ? 100.0 * std::tan(angle) : std::atan(angle / 100.0);
    vm.setAngle(newKind, angle);
    action = 12;
    return true;
  }
  if (second == OD_T("AngleValue1") || second == OD_T("AngleValue2"))
  {
    const bool asAngle = second == OD_T("AngleValue1");
    double read = 0.0;
    if (!readFormatted(db, text, asAngle, read))
      return false;
    bool kind = true;
    const double angle = vm.angle(kind);
    // The kind is compared too, because the same number means something else in the other unit. An
    // unchanged entry leaves the view model alone.
    if (kind != asAngle || angle != read)
      vm.setAngle(asAngle, read);
    return true;
  }
  if (second == OD_T("CAMethod") || second == OD_T("CAAngleValue") || second == OD_T("CADistValue"))
  {
    // The setter takes method, length and angle together, so the parts that aren't being edited
    // are read first and handed back unchanged.
    double length = 0.0, angle = 0.0;
    const OdInt32 method = vm.arcMethod(length, angle);
    if (second == OD_T("CAMethod"))
    {
      const OdInt32 chosen = arcMethodOf(vm.arcPicker(), text);
      if (chosen != method)
        vm.setArcMethod(chosen, length, angle);
      action = 12;
      return true;
    }
    double read = 0.0;
    const bool asAngle = second == OD_T("CAAngleValue");
    if (!readFormatted(db, text, asAngle, read))
      return false;
    // Only the edited value is replaced, and only if it differs; the method stays, and so does the
    // value of the other row.
    if (asAngle && read != angle)
      vm.setArcMethod(method, length, read);
    else if (!asAngle && read != length)
      vm.setArcMethod(method, read, angle);
    return true;
  }
  if (second == OD_T("CCMethod"))
  {
    double current = 0.0;
    const OdInt32 method = vm.circleMethod(current);
    const OdInt32 chosen = circleMethodOf(vm.circlePicker(), text);
    if (chosen != method)
      vm.setCircleMethod(chosen, current);
    // Set even when the same method is chosen again. setPropertyValue answers it by posting
    // "Restart" once this function has returned.
    restart = true;
    action = 12;
    return true;
  }
  if (second == OD_T("CCDistValue"))
  {
    double current = 0.0;
    const OdInt32 method = vm.circleMethod(current);
    double read = 0.0;
    if (!readFormatted(db, text, false, read))
      return false;
    if (read != current)
      vm.setCircleMethod(method, read);
    return true;
  }
  // No value tells the caller that the key isn't handled here, as opposed to false for a text that
  // could not be read.
  return std::nullopt;
}

} // namespace

CMagicPanel::CMagicPanel(kvnIHLViewModel* viewModel, IkvnCommandContext* context, OdDbDatabasePtr db)
  : m_viewModel(viewModel), m_context(context), m_db(db)
{
}

// The callbacks capture this as a raw pointer and owner beside it. With an owner they keep the
// panel alive for as long as the source holds them; with an empty one the caller must keep the
// panel alive itself. The view model is never owned, so it has to outlive the callbacks in both
// cases.
void CMagicPanel::bind(ConfigurablePropBase& source, std::shared_ptr<CMagicPanel> owner)
{
  source.setCallbacks(
      [this, owner](OdPropContext& root) { return getPropertyValues(root); },
      [this, owner](const OdString& path, const OdString& text, OdPropSource::Action_t& action) {
        return setPropertyValue(path, text, action);
      },
      [this, owner](const OdString& path, OdStringArray& values, OdStringArray& images) {
        return getPropertyPossibleValues(path, values, images);
      });
  source.setDatabase(m_db.get());
}

// Binds without an owner, so this object must outlive the source's callbacks. False means nothing
// was shown; without a console the source is still bound and remembered.
bool CMagicPanel::showPanel(ConfigurablePropBase* source)
{
  if (!source)
    return false;
  bind(*source);
  m_source = source;
  IkvnConsole* console = getConsole();
  if (!console)
    return false;
  console->showToolPanel(m_db.get(), source, false);
  return true;
}

void CMagicPanel::hidePanel()
{
  if (m_source)
    if (IkvnConsole* console = getConsole())
      console->removeToolPanel(m_db.get(), static_cast<ConfigurablePropBase*>(m_source));
  // Clearing the source makes a second call harmless to the console, as there is nothing left to
  // remove. With the database released too, the point rows fall back to 0 and edits to them change
  // nothing.
  m_source = nullptr;
  m_db.release();
}

// Builds the rows afresh from the current values, so which rows exist depends on the state: flip
// direction appears for a ray only, alignment for a segment only.
bool CMagicPanel::getPropertyValues(OdPropContext& root) const
{
  kvnIHLViewModel& vm = *m_viewModel;

  OdPropContext edit = category(root, "HLEditOptions", tr("Edit Options"));
  {
    OdPropContext toolbar = edit.addToolbar(OD_T("HLEditToolbar"));
    toolbar.setImageSize(32);
    // The button shows the mode in force, 0 as single and 1 as multi; a click switches to the
    // other one.
    if (vm.hasOption(OptInsertMode) && vm.insertMode() == 0)
      button(toolbar, "SingleInsert", ":/data/images/command_toolbars/single-insert.png",
             QT_TRANSLATE_NOOP("HL", "Single insert"));
    else if (vm.hasOption(OptInsertMode) && vm.insertMode() == 1)
      button(toolbar, "MultiInsert", ":/data/images/command_toolbars/multi-insert.png",
             QT_TRANSLATE_NOOP("HL", "Multi insert"));
    if (vm.hasOption(OptExit))
      button(toolbar, "Exit", ":/data/images/command_toolbars/Exit.png", QT_TRANSLATE_NOOP("HL", "Cancel Command"));
    if (vm.hasOption(OptDeleteAll))
      button(toolbar, "DeleteAll", ":/data/images/command_toolbars/hl-delete-all.png",
             QT_TRANSLATE_NOOP("HL", "Delete all help lines"));
  }
  // Without any of the option bits 4 to 15 the "HLOptions" category would be empty, so it isn't
  // created.
  if (!vm.hasAnyOption(0xFFF0))
    return true;

  OdPropContext options = category(root, "HLOptions", tr("Options"));
  if (vm.hasOption(OptConnected))
  {
    OdPropContext toolbar = options.addToolbar(OD_T("HLOptionsToolbar1"));
    toolbar.setAlignment(8);
    value(toolbar, "HLConnected", "bool", OdVariant(vm.connected()), OD_T("Connected"),
          tr("Select connection type: use last point as first point or ask first point each time."));
  }
  if (vm.hasOption(OptLineType))
  {
    OdPropContext group = category(options, "HLOptionsGroup", OdString());
    value(group, "HLLineType", "combo", OdVariant(lineTypeName(vm.lineType())), tr("Line type"),
          tr("Select line type: infinite, ray or line segment"));
    if (vm.lineType() == 1)
      value(group, "HLFlipDir", "bool", OdVariant(vm.flipDirection()), tr("Flip direction"),
            tr("Reverse ray direction."));
    if (vm.lineType() == 2)
      value(group, "HLSegAlign", "combo",
            OdVariant(OdString(vm.segmentAlignment() == 1 ? OD_T("Middle") : OD_T("Start"))), tr("Alignment"),
            tr("Select segment alignment relative"));
  }
  if (vm.hasOption(OptPointStyle))
  {
    OdDbDatabase* db = m_db.get();
    const unsigned int mode = db ? unsigned(OdInt32(db->getPDMODE())) : 0u;
    value(options, "HLPDMODE", "combo", OdVariant(::pointModeName(mode)), tr("Point mode"),
          tr("Select PDMODE: (dot, empty, plus, cross, pin)x(empty, circle, square, circle_square)"));
    value(options, "HLPDSIZE", "double", OdVariant(db ? double(db->getPDSIZE()) : 0.0), tr("Point size"),
          tr("Type PDSIZE: negative (relative), zero or positive (absolute) integer value"));
  }
  if (vm.hasOption(OptNumber))
  {
    OdPropContext item = value(options, "HLNUMCOPIES", "int", OdVariant(OdInt32(vm.number())), tr("Number"),
                               tr("Count copies of parallel line"));
    item.attr(OD_T("Min"), OD_T("1")).attr(OD_T("Max"), OD_T("100"));
  }
  if (vm.hasOption(OptAssocEntity))
    value(options, "HLASSOCENTITY", "bool", OdVariant(vm.assocEntity()), tr("Associate entity"),
          tr("Create a linked entity that will automatically change if the source entity changes."));
  if (vm.hasOption(OptDistance))
  {
    const DistancePicker picker = vm.distancePicker();
    OdPropContext item = value(options, "HLDISTANCE", "double", OdVariant(picker.value), picker.name, picker.comment);
    range(item, picker.minimum, picker.maximum);
  }
  if (vm.hasOption(OptSide))
    value(options, "HLSIDE", "bool", OdVariant(vm.rightSide()), tr("Flip side"),
          tr("Select side where lines will be created"));
  if (vm.hasOption(OptDistance2))
  {
    OdPropContext toolbar = options.addToolbar(OD_T("HLOptionsToolbar5"));
    toolbar.setAlignment(8);
    OdPropContext item = value(toolbar, "HLDISTANCE2", "double", OdVariant(vm.distance2()), tr("Distance 2"),
                               tr("Distance from second point"));
    range(item, 0.0001, 100000.0);
  }
  if (vm.hasOption(OptAddSegment))
  {
    OdPropContext toolbar = options.addToolbar(OD_T("HLOptionsToolbar6"));
    toolbar.setAlignment(8);
    // Stays greyed out until the view model's addSegment is set, since a click calls it.
    button(toolbar, "AddSegment", ":/data/images/command_toolbars/hl-add-segment.png",
           QT_TRANSLATE_NOOP("HL", "Add a new segment"), vm.addSegment().isSet());
  }
  if (vm.hasOption(OptAngle))
  {
    const AnglePicker picker = vm.anglePicker();
    bool kind = true;
    const double angle = vm.angle(kind);
    options.addProperty(OD_T("AngleLabel"), picker.label, OD_T("label")).setVisibleName(picker.label);
    value(options, "AngleRB1", "radio", OdVariant(kind), picker.firstName, picker.firstComment);
    value(options, "AngleRB2", "radio", OdVariant(!kind), picker.secondName, picker.secondComment);
    // Only the value row of the current kind exists, so the limits and decimals always fit the
    // unit shown.
    if (kind)
    {
      OdPropContext item = value(options, "AngleValue1", "angle", OdVariant(angle), tr("Value"), picker.firstValueComment);
      range(item, picker.firstMin, picker.firstMax);
      item.attr(OD_T("decimals"), OdInt64(picker.firstDecimals));
    }
    else
    {
      OdPropContext item =
          value(options, "AngleValue2", "double", OdVariant(angle), tr("Value"), picker.secondValueComment);
      range(item, picker.secondMin, picker.secondMax);
      item.attr(OD_T("decimals"), OdInt64(picker.secondDecimals));
    }
  }
  if (vm.hasOption(OptArcMethod))
  {
    const ArcMethodPicker picker = vm.arcPicker();
    value(options, "CAMethod", "combo", OdVariant(arcMethodName(picker, picker.method)), picker.name, picker.comment);
    // The method's bits pick the value row: 8, 9 and 10 contain 0x8 and get the angle, 4, 5 and 6
    // contain 0x4 and get the length, and 0 gets neither.
    if (picker.method & 0x8)
    {
      OdPropContext item =
          value(options, "CAAngleValue", "angle", OdVariant(picker.angleValue), picker.angleLabel, picker.angleComment);
      range(item, picker.angleMin, picker.angleMax);
      item.attr(OD_T("decimals"), OdInt64(picker.angleDecimals));
    }
    else if (picker.method & 0x4)
    {
      OdPropContext item = value(options, "CADistValue", "double", OdVariant(picker.lengthValue), picker.lengthLabel,
                                 picker.lengthComment);
      range(item, picker.lengthMin, picker.lengthMax);
      item.attr(OD_T("decimals"), OdInt64(picker.lengthDecimals));
    }
  }
  if (vm.hasOption(OptCircleMethod))
  {
    const CircleMethodPicker picker = vm.circlePicker();
    value(options, "CCMethod", "combo", OdVariant(circleMethodName(picker, picker.method)), picker.name,
          picker.comment);
    // Odd methods carry a value: 1 and 3 show the row, 0 and 2 don't.
    if (picker.method & 0x1)
    {
      OdPropContext item =
          value(options, "CCDistValue", "double", OdVariant(picker.value), picker.valueLabel, picker.valueComment);
      range(item, picker.minimum, picker.maximum);
      item.attr(OD_T("decimals"), OdInt64(picker.decimals));
    }
  }
  return true;
}

void CMagicPanel::post(const char* text)
{
  // Without a command context the text is dropped silently.
  if (m_context)
    m_context->postInput(OdString(text));
}

// Writes one edited row back; false means an unknown path or a text that could not be read. The
// path is cut at its first two slashes: "HLOptions/HLDISTANCE" leaves the name in second and rest
// empty, while "HLOptions/HLOptionsToolbar5/HLDISTANCE2" leaves it in rest. Rows inside a toolbar
// or group are therefore compared with rest and the others with second, so moving a row between
// levels means changing its test here.
bool CMagicPanel::setPropertyValue(const OdString& path, const OdString& text, OdPropSource::Action_t& action)
{
  OdString first, tail, second, rest;
  OdPropBase::splitAtFirstSlash(path, first, tail);
  OdPropBase::splitAtFirstSlash(tail, second, rest);
  kvnIHLViewModel& vm = *m_viewModel;
  OdDbDatabase* db = m_db.get();

  if (first == OD_T("HLEditOptions"))
  {
    if (second != OD_T("HLEditToolbar"))
      return false;
    if (rest == OD_T("Exit"))
    {
      if (IkvnConsole* console = getConsole())
        console->cancelRunningCommand(db);
    }
    else if (rest == OD_T("SingleInsert") || rest == OD_T("MultiInsert"))
    {
      // The name is that of the mode being left: clicking "SingleInsert" sets 1, multi, and
      // "MultiInsert" sets 0.
      vm.setInsertMode(rest == OD_T("SingleInsert") ? 1 : 0);
      action = 12;
    }
    else if (rest == OD_T("DeleteAll"))
      post("DeleteAll");
    else
      return false;
    return true;
  }
  if (first != OD_T("HLOptions"))
    return false;

  if (rest == OD_T("HLLineType"))
  {
    // Compared with the translated names that the combo offers; a text matching neither becomes 0,
    // infinite.
    vm.setLineType(text == tr("Ray") ? 1 : text == tr("Segment") ? 2 : 0);
    action = 12;
    return true;
  }
  if (rest == OD_T("HLFlipDir"))
  {
    vm.setFlipDirection(readBool(text));
    return true;
  }
  if (rest == OD_T("HLSegAlign"))
  {
    // "Start" and "Middle" are untranslated in the row, in the choices and here; translating one
    // place alone would break the match.
    const OdInt32 alignment = text == OD_T("Middle") ? 1 : 0;
    if (alignment != vm.segmentAlignment())
      vm.setSegmentAlignment(alignment);
    return true;
  }
  if (rest == OD_T("HLConnected"))
  {
    vm.setConnected(readBool(text));
    return true;
  }
  if (second == OD_T("HLPDMODE"))
  {
    // Point mode and size go straight into the drawing, not the view model. Without a database the
    // edit is still reported as handled.
    if (db)
      db->setPDMODE(OdInt16(::pointModeValue(text)));
    return true;
  }
  if (second == OD_T("HLPDSIZE"))
  {
    OdInt32 size = 0;
    if (!readInt(text, size))
      return false;
    if (db)
      db->setPDSIZE(double(size));
    return true;
  }
  if (second == OD_T("HLNUMCOPIES"))
  {
    OdInt32 number = 0;
    if (!readInt(text, number))
      return false;
    vm.setNumber(OdUInt32(number));
    return true;
  }
  if (second == OD_T("HLASSOCENTITY"))
  {
    vm.setAssocEntity(readBool(text));
    return true;
  }
  // A distance row; a text that is no number changes nothing.
  const auto setDistance = [&](void (kvnIHLViewModel::*set)(double)) {
    // Takes the setter as a member pointer, so both distance rows share the same number check.
    double distance = 0.0;
    if (!readDouble(text, distance))
      return false;
    (vm.*set)(distance);
    return true;
  };
  if (second == OD_T("HLDISTANCE"))
    return setDistance(&kvnIHLViewModel::setDistance);
  if (rest == OD_T("HLDISTANCE2"))
    return setDistance(&kvnIHLViewModel::setDistance2);
  if (second == OD_T("HLSIDE"))
  {
    vm.setRightSide(readBool(text));
    return true;
  }
  if (rest == OD_T("AddSegment"))
  {
    vm.addSegment().add();
    return true;
  }
  bool restart = false;
  const std::optional<bool> done = setAngleOrMethod(vm, db, second, text, action, restart);
  // Posted after the new method is stored, so the next pass already sees it. As a keyword it is
  // neither Exit nor DeleteAll, and runHelpLineCommand then simply starts another pass.
  if (restart)
    post("Restart");
  return done.value_or(false);
}

// Supplies the choices of the combo rows; false for a row without a list. The texts must equal
// those that the setter compares and the row displays.
bool CMagicPanel::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& images) const
{
  // Only the row's own name counts here, so unlike in the setter its depth in the path doesn't
  // matter.
  const OdString name = lastPart(path);
  if (name == OD_T("HLLineType"))
  {
    values.push_back(tr("Infinite"));
    values.push_back(tr("Ray"));
    values.push_back(tr("Segment"));
    return true;
  }
  if (name == OD_T("HLSegAlign"))
  {
    values.push_back(OD_T("Start"));
    values.push_back(OD_T("Middle"));
    return true;
  }
  if (name == OD_T("HLPDMODE"))
  {
    // Adds one image per name in the same order, so the two lists pair up by index. The mode is
    // padded to two digits: 2 gives "pd-02.png" and 34 gives "pd-34.png".
    for (unsigned int i = 0; i < ::pointModeTableSize(); ++i)
    {
      values.push_back(::pointModeNameAt(i));
      char image[80];
      std::snprintf(image, sizeof image, ":/data/images/command_toolbars/pd-%02u.png",
                    ::pointModeAt(i));
      images.push_back(OdString(image));
    }
    return true;
  }
  if (name == OD_T("CAMethod"))
  {
    const ArcMethodPicker picker = m_viewModel->arcPicker();
    // Offers the names in the picker's order; arcMethodOf later turns the chosen name back into a
    // method number.
    for (const OdString& method : picker.methodNames)
      values.push_back(method);
    return true;
  }
  if (name == OD_T("CCMethod"))
  {
    const CircleMethodPicker picker = m_viewModel->circlePicker();
    for (const OdString& method : picker.methodNames)
      values.push_back(method);
    return true;
  }
  return false;
}

void bindHelpLinePanel(kvnHLViewModel& viewModel, ConfigurablePropBase& source, IkvnCommandContext* context,
                       OdDbDatabase* db)
{
  auto panel = std::make_shared<CMagicPanel>(&viewModel, context, db);
  // Passing the panel as its own owner stores it in the callbacks, which keep it alive after this
  // function returns. bind doesn't set m_source, so the panel holds no reference back to the
  // source; showing and removing are left to the caller.
  panel->bind(source, panel);
}

} // namespace HL
