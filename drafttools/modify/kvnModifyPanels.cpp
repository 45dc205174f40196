/*
 * Turns the options records of chamfer, fillet and trim into panel rows and takes edits of those
 * rows back. The two directions mirror each other: writeOptions emits rows from the record behind
 * m_options, and applyOption compares the edited row's name with the same keys and stores the
 * value in that record. Lengths, angles and flags are simply stored, while choosing an available
 * form also asks the command to restart its input. A row therefore needs its key in both
 * functions, and radio rows must keep the same numbering in both.
 */
#include "kvnModifyPanels.h"

#include "kvnDraftToolsParsers.h"
#include "kvnEditOptionsGroup.h"

#include "IkvnConsole.h"

#include <QObject>

namespace kvn {
namespace drafttools {

namespace {

const double kPi = 3.141592653589793;
const double kSmallestLength = 2.220446049250313e-16;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }
// %g keeps six significant digits, so 1234.5678 is shown as 1234.57 while the record keeps the
// full value.
OdString number(double value) { return OdString::fromQString(QString::asprintf("%g", value)); }

} // namespace

ModifyPanel::ModifyPanel(OdDbDatabase* pDb, bool* multiInsert, const OdString& rootKey)
  : EditPanel(pDb, multiInsert, rootKey)
{
}

bool ModifyPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // The text may stand anywhere in the path. The mark is only ever set here, and the edit still
  // goes on to EditPanel.
  if (path.find(OD_T("Exit")) >= 0)
    m_exitRequested = true;
  return EditPanel::setPropertyValue(path, value, action);
}

OdPropContext ModifyPanel::addRow(OdPropContext& parent, const OptionKeyRecord& record, const OdString& value,
                                  const char* type) const
{
  OdPropContext row = parent.addProperty(record.optionKey(), value, OdString(type));
  row.setVisibleName(record.label.odText());
  return row;
}

OdPropContext ModifyPanel::addCategoryRow(OdPropContext& parent, const OptionKeyRecord& record) const
{
  OdPropContext category = parent.addCategory(record.optionKey());
  category.setVisibleName(record.label.odText());
  return category;
}

OdPropContext ModifyPanel::addFlagRow(OdPropContext& parent, const OptionKeyRecord& record, bool value,
                                      const char* type) const
{
  return addRow(parent, record, value ? OdString(OD_T("true")) : OdString(OD_T("false")), type);
}

OdPropContext ModifyPanel::addLengthRow(OdPropContext& parent, const OptionKeyRecord& record, double value) const
{
  OdPropContext row = addRow(parent, record, number(value), "double");
  setBounds(row, kSmallestLength, kMaxLength, 0.1);
  return row;
}

bool ModifyPanel::applyLength(const OdString& value, double& field)
{
  const std::optional<double> parsed = parseDoubleValue(value);
  if (!parsed)
    return false;
  if (isLengthInRange(*parsed))
    field = *parsed;
  return true;
}

bool ModifyPanel::applyFlag(const OdString& value, bool& field)
{
  const std::optional<bool> parsed = parseBoolValue(value);
  if (!parsed)
    return false;
  field = *parsed;
  return true;
}

bool ModifyPanel::refuseForm() const
{
  // Without a console the refusal is silent, but the caller gets the same false.
  if (IkvnConsole* console = getConsole())
    console->printLine(tr("This form is not available."), 0);
  return false;
}

namespace {

// Writes the attribute in both states, so a row that should show says so explicitly instead of
// relying on a default.
OdPropContext& hidden(OdPropContext& row, bool hide)
{
  row.attr(OD_T("Hidden"), hide ? OdString(OD_T("true")) : OdString(OD_T("false")));
  return row;
}

} // namespace

void ModifyPanel::addCornerMethodRows(OdPropContext& root, const CornerMethodKeys& keys, int method) const
{
  // The number selects the checked radio: 0 two lines, 1 one corner, 2 all corners. Any other
  // number leaves the three radios unchecked.
  OdPropContext methods = addCategoryRow(root, keys.group);
  addFlagRow(methods, keys.twoLines, method == 0, "radio").setEnabled(false);
  OdPropContext one = addFlagRow(methods, keys.oneCorner, method == 1, "radio");
  hidden(one.setEnabled(false), true);
  OdPropContext all = addFlagRow(methods, keys.allCorners, method == 2, "radio");
  hidden(all.setEnabled(false), true);
}

namespace {

// The corner method rows of chamfer and fillet, whose keys name them alike.
template <class Key>
CornerMethodKeys cornerKeys(const OptionKeyRecord& (*key)(Key))
{
  // The order must follow the members of CornerMethodKeys. These are references, so key has to
  // return records that outlive the returned struct.
  return {key(Key::kMethodGroup), key(Key::kDoSelTwoLines), key(Key::kDoSelOnePol2dCorner),
          key(Key::kDoAllPol2dCorner)};
}

} // namespace

namespace chamfer {

void MagicPanel::writeOptions(OdPropContext& root) const
{
  const int method = m_options->method, option = m_options->option;
  addCornerMethodRows(root, cornerKeys(&key), method);

  OdPropContext forms = addCategoryRow(root, key(kOptionsGroup));
  // The index in this array is the stored option number, so option 2 checks kTwoLength.
  // applyOption has its own copy of the array, and reordering just one of them would store a
  // different form from the one shown.
  const Key radios[4] = {kTwoPoints, kLength, kTwoLength, kAngleAndLength};
  for (int i = 0; i < 4; ++i)
    addFlagRow(forms, key(radios[i]), option == i, "radio").setEnabled(true);
  // The two-point form takes its points from the picks and has no numbers to enter, so no input
  // category is added.
  if (option == 0)
    return;
  OdPropContext inputs = addCategoryRow(root, key(kOptionsGroup));
  if (option == 1)
    addLengthRow(inputs, key(kInputLength), m_options->length);
  else if (option == 2)
  {
    addLengthRow(inputs, key(kInputFirstLength), m_options->lengths.first);
    addLengthRow(inputs, key(kInputSecondLength), m_options->lengths.second);
  }
  else if (option == 3)
  {
    OdPropContext angle =
      addRow(inputs, key(kInputAngle),
             OdPropContext::valueToString(source(), OdVariant(m_options->angleAndLength.first), OD_T("angle")),
             "angle");
    // The record holds radians, and so do these bounds: zero to half a turn, in steps of one
    // degree.
    setBounds(angle, 0, kPi, 0.017453292519943295);
    addLengthRow(inputs, key(kInputLengthForAngle), m_options->angleAndLength.second);
  }
}

bool MagicPanel::applyOption(const OdString& name, const OdString& value)
{
  if (is(name, key(kInputLength)))
    return applyLength(value, m_options->length);
  if (is(name, key(kInputFirstLength)))
    return applyLength(value, m_options->lengths.first);
  if (is(name, key(kInputSecondLength)))
    return applyLength(value, m_options->lengths.second);
  if (is(name, key(kInputLengthForAngle)))
    return applyLength(value, m_options->angleAndLength.second);
  if (is(name, key(kInputAngle)))
  {
    const std::optional<double> degrees = parseDoubleValue(value);
    if (!degrees)
      return false;
    // The typed number is taken as degrees: 45 is stored as 45 * pi / 180, about 0.7854. An angle
    // out of range leaves the old one in place but still counts as handled.
    const double radians = *degrees * kPi / 180.0;
    if (isAngleInRange(radians))
      m_options->angleAndLength.first = radians;
    return true;
  }
  // An empty result means the row is no corner method and the search goes on. A result that holds
  // false is a refusal and must end the search here.
  const std::optional<bool> corner = applyCornerMethod<RestartRequiredException>(name, cornerKeys(&key), m_options->method);
  if (corner)
    return *corner;
  const Key radios[4] = {kTwoPoints, kLength, kTwoLength, kAngleAndLength};
  for (int i = 0; i < 4; ++i)
    if (is(name, key(radios[i])))
    {
      // The form is stored before the restart is requested, so the new input starts from it. The
      // lengths and the angle of the other forms stay in the record and reappear when the user
      // switches back.
      m_options->option = i;
      requestRestart<RestartRequiredException>();
      return true;
    }
  return false;
}

} // namespace chamfer

namespace fillet {

void MagicPanel::writeOptions(OdPropContext& root) const
{
  const int method = m_options->method;
  addLengthRow(root, key(kRadius), m_options->radius);
  addFlagRow(root, key(kDoFlip), m_options->doFlip, "bool");
  addCornerMethodRows(root, cornerKeys(&key), method);
}

bool MagicPanel::applyOption(const OdString& name, const OdString& value)
{
  // Radius and flip ask for no restart: the fillet TwoLineTracker reads both through its options
  // pointer on every move.
  if (is(name, key(kRadius)))
    return applyLength(value, m_options->radius);
  if (is(name, key(kDoFlip)))
    return applyFlag(value, m_options->doFlip);
  const std::optional<bool> corner = applyCornerMethod<RestartRequiredException>(name, cornerKeys(&key), m_options->method);
  if (corner)
    return *corner;
  return false;
}

} // namespace fillet

namespace trim {

void MagicPanel::writeOptions(OdPropContext& root) const
{
  const int method = m_options->method, option = m_options->option;
  addFlagRow(root, key(kDoBreak), m_options->doBreak, "bool");
  OdPropContext methods = addCategoryRow(root, key(kMethodGroup));
  addFlagRow(methods, key(kDoPoint), method == 0, "radio");
  addFlagRow(methods, key(kDoOneLineOrArc), method == 1, "radio");
  addFlagRow(methods, key(kDoTwoLinesOrArcs), method == 2, "radio");
  OdPropContext options = addCategoryRow(root, key(kOptionsGroup));
  // Method 1 has no options of its own, so its category is still created but hidden and empty.
  hidden(options, !(method == 0 || method == 2));
  if (method == 2)
    addFlagRow(options, key(kDoInside), m_options->doInside, "bool");
  else if (method == 0)
  {
    // The option numbers run 0 one point, 1 two points, 2 fit length, 3 add length. The inside
    // flag sits between them in the panel but takes no number.
    addFlagRow(options, key(kOnePoint), option == 0, "radio");
    addFlagRow(options, key(kTwoPoints), option == 1, "radio");
    addFlagRow(options, key(kDoInside), m_options->doInside, "bool");
    addFlagRow(options, key(kFitLength), option == 2, "radio");
    addFlagRow(options, key(kAddLength), option == 3, "radio");
  }
}

bool MagicPanel::applyOption(const OdString& name, const OdString& value)
{
  if (is(name, key(kDoBreak)))
    return applyFlag(value, m_options->doBreak);
  if (is(name, key(kDoInside)))
    return applyFlag(value, m_options->doInside);
  if (is(name, key(kDoPoint)))
  {
    // Only the method changes here; the option chosen earlier under this method is kept.
    m_options->method = 0;
    requestRestart<RestartRequiredException>();
    return true;
  }
  if (is(name, key(kOnePoint)))
  {
    m_options->option = 0;
    requestRestart<RestartRequiredException>();
    return true;
  }
  // These radios are refused before anything is stored, so the record keeps its method and option.
  for (Key other : {kDoOneLineOrArc, kDoTwoLinesOrArcs, kTwoPoints, kFitLength, kAddLength})
    if (is(name, key(other)))
      return refuseForm();
  return false;
}

} // namespace trim

} // namespace drafttools
} // namespace kvn
