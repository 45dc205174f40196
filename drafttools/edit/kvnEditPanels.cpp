/*
 * Shows the options of the copy, rotate, mirror, scale and wipeout commands as palette properties
 * and writes palette edits back into the commands' options records. EditPanel runs both
 * directions: reading emits the shared edit-options group and then calls writeOptions; writing
 * offers the edit to the shared group first, then strips the key root and calls applyOption. Each
 * panel holds only pointers, so an accepted edit changes the caller's record at once. Edits that
 * need other prompts also request a restart, while a switch to a one-point mirror updates the live
 * tracker in place.
 */
#include "kvnEditPanels.h"

#include "kvnEditOptionsGroup.h"
#include "kvnEditTrackers.h"
#include "kvnDraftToolsParsers.h"
#include "kvnOptionKeys.h"
#include "kvnTransformKeys.h"

#include "IkvnConsole.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QObject>

#include <cfloat>
#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

const double kPi = 3.14159265358979323846;

// "%g" keeps six significant digits, so a stored factor of 2.3456789 is shown as 2.34568 while the
// record keeps the full value.
OdString number(double value) { return OdString::fromQString(QString::asprintf("%g", value)); }
OdString number(unsigned value) { return OdString::fromQString(QString::number(value)); }

} // namespace

EditPanel::EditPanel(OdDbDatabase* pDb, bool* multiInsert, const OdString& keyRoot)
  : ConfigurableMagicPanel(pDb), m_multiInsert(multiInsert), m_keyRoot(keyRoot)
{
}

bool EditPanel::getPropertyValues(OdPropContext& root) const
{
  // A refusal here leaves root untouched, so the shared group is not written either.
  if (!canEdit())
    return false;
  addEditOptionsProperties(database(), root, m_multiInsert);
  writeOptions(root);
  return true;
}

bool EditPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // The shared group is tried before canEdit, so its settings can be changed even while the
  // command's own options are closed to edits.
  if (applyEditOptionsValue(database(), path, value, action, m_multiInsert))
  {
    // The multi-insert flag is optional. When the caller gave one, it is saved right away under
    // this panel's key root; the command's own options are not saved here.
    if (m_multiInsert)
      saveEditOptionsSettings(database(), *m_multiInsert, m_keyRoot);
    return true;
  }
  if (!canEdit())
    return false;
  const utils::prop::ParsedKey key = utils::prop::parsePropertyKey(m_keyRoot, path);
  // An empty key or a value that applyOption refuses returns false before action is set, so 12
  // goes out only with an accepted option.
  if (key.key.isEmpty() || !applyOption(key.key, value))
    return false;
  action = 12;
  return true;
}

OdPropContext EditPanel::addItem(OdPropContext& parent, const OptionKeyRecord& record, const OdString& value,
                                 const char* type) const
{
  // The option key is the path that comes back in setPropertyValue, and the label is only what the
  // user reads. The two must stay separate, because applyOption matches on the key.
  OdPropContext item = parent.addProperty(record.optionKey(), value, OdString(type));
  item.setVisibleName(record.label.odText());
  return item;
}

OdPropContext EditPanel::addFlag(OdPropContext& parent, const OptionKeyRecord& record, bool value,
                                 const char* type) const
{
  // The new item is returned so that a caller can go on to enable or disable it, as the scale and
  // wipeout panels do.
  return addItem(parent, record, value ? OdString(OD_T("true")) : OdString(OD_T("false")), type);
}

OdPropContext EditPanel::addCategory(OdPropContext& parent, const OptionKeyRecord& record) const
{
  OdPropContext category = parent.addCategory(record.optionKey());
  category.setVisibleName(record.label.odText());
  return category;
}

// iCompare gives 0 on a match, hence the negation. Ignoring case matters because applyOption gets
// lower-case names while the literals here are in mixed case.
bool EditPanel::is(const OdString& name, const char* item) { return !name.iCompare(OdString(item)); }

void setBounds(OdPropContext& item, double min, double max, double step)
{
  item.attr(OD_T("Min"), number(min));
  item.attr(OD_T("Max"), number(max));
  item.attr(OD_T("step"), number(step));
}

namespace {

// The copy and rotate panels share their mode and count items.
void writeCount(const EditPanel& panel, OdPropContext& root, int mode, unsigned count,
                OdPropContext (EditPanel::*add)(OdPropContext&, const OptionKeyRecord&, const OdString&,
                                                const char*) const,
                const OptionKeyRecord& fitCount, const OptionKeyRecord& multipleCount)
{
  // Rotate's mode 2 (Move) makes no copies, so no count item is written for it.
  if (mode != 0 && mode != 1)
    return;
  // addItem is protected, so this free function cannot call it by name. Each panel passes it as a
  // member pointer, formed through its own class (&CopyPanel::addItem) because protected access
  // demands that.
  OdPropContext item = (panel.*add)(root, mode == 0 ? fitCount : multipleCount, number(count), "int");
  setBounds(item, mode == 0 ? 3 : 1, 1000, 1);
}

bool applyCount(const OdString& name, const OdString& value, int& mode, unsigned& count)
{
  // Naming a mode selects it, whatever the value says. The count is raised to the mode's minimum
  // at the same time: with a count of 1, switching to Fit gives 3, since Fit counts the source as
  // well.
  if (!name.iCompare(OD_T("DivideDistance")))
  {
    mode = 0;
    count = std::max(count, 3u);
    return true;
  }
  if (!name.iCompare(OD_T("DoNumberOfCopies")))
  {
    mode = 1;
    count = std::max(count, 1u);
    return true;
  }
  // Both count names write the same field, because the two modes share one count and only one of
  // the items is shown at a time.
  if (!name.iCompare(OD_T("NumberOfCopiesForDivideDistance")) ||
      !name.iCompare(OD_T("NumberOfCopiesForDoNumberOfCopies")))
  {
    const std::optional<unsigned> parsed = parseUIntValue(value);
    if (!parsed)
      return false;
    count = *parsed;
    return true;
  }
  return false;
}

bool applyBool(const OdString& value, bool& field)
{
  // The field changes only after a successful parse, so bad text leaves the old value in place.
  const std::optional<bool> parsed = parseBoolValue(value);
  if (!parsed)
    return false;
  field = *parsed;
  return true;
}

} // namespace

namespace copy {

CopyPanel::CopyPanel(OdDbDatabase* pDb, CopyOptions* options, bool* multiInsert)
  : EditPanel(pDb, multiInsert, copyKeyRoot()), m_options(options)
{
}

void CopyPanel::writeOptions(OdPropContext& root) const
{
  addFlag(root, key(kDivideDistance), m_options->doCopyBy == 0, "bool");
  addFlag(root, key(kDoNumberOfCopies), m_options->doCopyBy == 1, "bool");
  writeCount(*this, root, m_options->doCopyBy, m_options->copiesCount, &CopyPanel::addItem, key(kNumberOfCopiesForDivideDistance),
             key(kNumberOfCopiesForDoNumberOfCopies));
}

bool CopyPanel::applyOption(const OdString& name, const OdString& value)
{
  return applyCount(name, value, m_options->doCopyBy, m_options->copiesCount);
}

} // namespace copy

namespace rotate {

RotatePanel::RotatePanel(OdDbDatabase* pDb, RotateOptions* options, bool* multiInsert)
  : EditPanel(pDb, multiInsert, rotateKeyRoot()), m_options(options)
{
}

void RotatePanel::writeOptions(OdPropContext& root) const
{
  addFlag(root, key(kDoFlip), m_options->doFlip, "bool");
  addFlag(root, key(kDoMove), m_options->doRotateBy == 2, "radio");
  addFlag(root, key(kDivideDistance), m_options->doRotateBy == 0, "radio");
  addFlag(root, key(kDoNumberOfCopies), m_options->doRotateBy == 1, "radio");
  writeCount(*this, root, m_options->doRotateBy, m_options->copiesCount, &RotatePanel::addItem, key(kNumberOfCopiesForDivideDistance),
             key(kNumberOfCopiesForDoNumberOfCopies));
}

bool RotatePanel::applyOption(const OdString& name, const OdString& value)
{
  // Move is handled here because applyCount knows only modes 0 and 1. No restart is needed:
  // RotatePointTracker reads the mode from its options each time it rebuilds its matrices.
  if (is(name, "DoMove"))
  {
    m_options->doRotateBy = 2;
    return true;
  }
  if (is(name, "DoFlip"))
    return applyBool(value, m_options->doFlip);
  return applyCount(name, value, m_options->doRotateBy, m_options->copiesCount);
}

} // namespace rotate

namespace mirror {

// Mirror, scale and wipeout each have their own exception type of this name, so a handler for one
// command's restart does not catch another's.
void throwRestartRequired() { throw RestartRequiredException(); }

MirrorPanel::MirrorPanel(OdDbDatabase* pDb, MirrorOptions* options, bool* multiInsert)
  : EditPanel(pDb, multiInsert, mirrorKeyRoot()), m_options(options)
{
}

void MirrorPanel::writeOptions(OdPropContext& root) const
{
  OdPropContext method = addCategory(root, key(kMethodGroup));
  addFlag(method, key(kDeleteOriginal), m_options->doDeleteOriginal, "bool");
  OdPropContext input = addCategory(root, key(kGeomTargetInputGroup));
  addFlag(input, key(kTwoPoints), m_options->doMirrorBy == 0, "radio");
  addFlag(input, key(kOnePointOnX), m_options->doMirrorBy == 1, "radio");
  addFlag(input, key(kOnePointOnY), m_options->doMirrorBy == 2, "radio");
  addFlag(input, key(kOnePointOnZ), m_options->doMirrorBy == 3, "radio");
}

bool MirrorPanel::applyOption(const OdString& name, const OdString& value)
{
  if (is(name, "DeleteOriginal"))
    return applyBool(value, m_options->doDeleteOriginal);
  if (is(name, "TwoPoints"))
  {
    // The mode is stored before the restart is requested, so the command finds the new mode when
    // its input begins again.
    m_options->doMirrorBy = 0;
    requestRestart<RestartRequiredException>();
    return true;
  }
  const char* axes[3] = {"OnePointOnX", "OnePointOnY", "OnePointOnZ"};
  for (int i = 0; i < 3; ++i)
  {
    if (!is(name, axes[i]))
      continue;
    // updateAxes switches on doMirrorBy, so the mode must be stored first. updateMatrix then needs
    // the axes that updateAxes has set and throws OdError without them, which becomes a refusal
    // here.
    m_options->doMirrorBy = i + 1;
    try
    {
      if (!m_tracker || !m_tracker->updateAxes())
        return false;
      m_tracker->updateMatrix();
      return true;
    }
    catch (const OdError&)
    {
      return false;
    }
  }
  return false;
}

} // namespace mirror

namespace scale {

void throwRestartRequired() { throw RestartRequiredException(); }

ScalePanel::ScalePanel(OdDbDatabase* pDb, ScaleOptions* options, bool* multiInsert)
  : EditPanel(pDb, multiInsert, scaleKeyRoot()), m_options(options)
{
}

void ScalePanel::writeOptions(OdPropContext& root) const
{
  const bool factors = m_options->doScaleBy == 0, points = m_options->doScaleBy == 2;
  addFlag(root, key(kDoCopy), m_options->doCopy, "bool");
  addFlag(root, key(kThreeFactors), factors, "radio");
  OdPropContext factorGroup = addCategory(root, key(kThreeFactorsGroup));
  // The factors stay visible in the other two methods but are greyed out, in line with
  // applyOption, which refuses them unless doScaleBy is 0.
  factorGroup.setEnabled(factors);
  const Key factorKeys[3] = {kScaleX, kScaleY, kScaleZ};
  for (int i = 0; i < 3; ++i)
  {
    OdPropContext item = addItem(factorGroup, key(factorKeys[i]), number(m_options->scale[i]), "double");
    setBounds(item, 0.01, DBL_MAX, 0.01);
    item.setEnabled(factors);
  }
  addFlag(root, key(kTwoFences), m_options->doScaleBy == 1, "radio");
  addFlag(root, key(kTwoPoints), points, "radio");
  OdPropContext pointGroup = addCategory(root, key(kTwoPointsGroup));
  pointGroup.setEnabled(points);
  const Key axisKeys[3] = {kScaleOnX, kScaleOnY, kScaleOnZ};
  const bool axes[3] = {m_options->doScaleX, m_options->doScaleY, m_options->doScaleZ};
  for (int i = 0; i < 3; ++i)
    addFlag(pointGroup, key(axisKeys[i]), axes[i], "bool").setEnabled(points);
}

bool ScalePanel::applyOption(const OdString& name, const OdString& value)
{
  if (is(name, "DoCopy"))
    return applyBool(value, m_options->doCopy);
  // The position in this array is the stored doScaleBy code, so the order must match the codes in
  // ScaleOptions.
  const char* methods[3] = {"ThreeFactors", "TwoFences", "TwoPoints"};
  for (int i = 0; i < 3; ++i)
    if (is(name, methods[i]))
    {
      m_options->doScaleBy = i;
      requestRestart<RestartRequiredException>();
      return true;
    }
  const char* factorNames[3] = {"ScaleX", "ScaleY", "ScaleZ"};
  for (int i = 0; i < 3; ++i)
    if (is(name, factorNames[i]))
    {
      const std::optional<double> factor = parseDoubleValue(value);
      // The limit lies just under the displayed minimum of 0.01, so an entered 0.01 passes despite
      // rounding while 0.005 is refused. Writing the test as !(x >= limit) also refuses NaN, for
      // which every ordered comparison is false; infinity is caught by isfinite.
      if (m_options->doScaleBy != 0 || !factor || !(*factor >= 0.0099999999) || !std::isfinite(*factor))
        return false;
      m_options->scale[i] = *factor;
      return true;
    }
  bool* axes[3] = {&m_options->doScaleX, &m_options->doScaleY, &m_options->doScaleZ};
  const char* axisNames[3] = {"ScaleOnX", "ScaleOnY", "ScaleOnZ"};
  for (int i = 0; i < 3; ++i)
    if (is(name, axisNames[i]))
      return m_options->doScaleBy == 2 && applyBool(value, *axes[i]);
  return false;
}

} // namespace scale

namespace wipeout {

void throwRestartRequired() { throw RestartRequiredException(); }

WipoutPanel::WipoutPanel(OdDbDatabase* pDb, WipeoutOptions* options, bool* multiInsert)
  : EditPanel(pDb, multiInsert, wipeoutKeyRoot()), m_options(options)
{
}

void WipoutPanel::writeOptions(OdPropContext& root) const
{
  OdPropContext method = addCategory(root, key(kMethodGroup));
  const int by = m_options->doWipoutBy;
  addFlag(method, key(kBySelection), by == 0, "radio");
  addFlag(method, key(kDoEraseSelectedEntities), m_options->doEraseSelectedEntities, "bool")
    .setEnabled(by == 0);
  addFlag(method, key(kByRect), by == 1, "radio");
  addFlag(method, key(kByCurve), by == 2, "radio");
  // The record holds radians, so the text is made by the property system's "angle" conversion and
  // not by number(). The bounds below are in degrees.
  OdPropContext angle = addItem(
    method, key(kMaxAngularDeflection),
    OdPropContext::valueToString(source(), OdVariant(m_options->maxAngularDeflection), OD_T("angle")), "angle");
  setBounds(angle, 1, 179, 1);
  angle.setEnabled(by == 1 || by == 2);
}

bool WipoutPanel::applyOption(const OdString& name, const OdString& value)
{
  // As in the scale panel, the array position is the stored code: BySelection 0, ByRect 1, ByCurve
  // 2.
  const char* methods[3] = {"BySelection", "ByRect", "ByCurve"};
  for (int i = 0; i < 3; ++i)
    if (is(name, methods[i]))
    {
      m_options->doWipoutBy = i;
      requestRestart<RestartRequiredException>();
      return true;
    }
  if (is(name, "DoEraseSelectedEntities"))
    return applyBool(value, m_options->doEraseSelectedEntities);
  if (is(name, "MaxAngularDeflection"))
  {
    const std::optional<double> degrees = parseDoubleValue(value);
    if (!degrees || !std::isfinite(*degrees))
      return false;
    // The edit arrives in degrees and is stored in radians: 90 becomes 90 * pi / 180, about
    // 1.5708.
    m_options->maxAngularDeflection = *degrees * kPi / 180.0;
    return true;
  }
  return false;
}

} // namespace wipeout

} // namespace drafttools
} // namespace kvn
