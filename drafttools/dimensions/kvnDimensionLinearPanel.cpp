#include "kvnDimensionLinearPanel.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDraftToolsParsers.h"
#include "kvnOptionKeys.h"

#include "IkvnConsole.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdGsView.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

const double kPi = 3.14159265358979323846;

const char* const kModeNames[] = {QT_TRANSLATE_NOOP("QObject", "Aligned"), QT_TRANSLATE_NOOP("QObject", "Horizontal"),
                                  QT_TRANSLATE_NOOP("QObject", "Vertical"), QT_TRANSLATE_NOOP("QObject", "Rotated")};

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }
OdString boolText(bool value) { return value ? OdString(OD_T("true")) : OdString(OD_T("false")); }

const OdString& panelPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("DimensionLinearPanel_202205241437"));
  return prefix;
}

OdDbUnitsFormatter* formatterOf(OdDbDatabase* pDb)
{
  OdDbBaseDatabasePEPtr pPE = pDb ? OdDbBaseDatabasePE::cast(pDb) : OdDbBaseDatabasePEPtr();
  return pPE.isNull() ? nullptr : pPE->formatter(pDb);
}

OdString modeName(int mode) { return mode >= 0 && mode < 4 ? tr(kModeNames[mode]) : OdString(); }

const double kQuarterTurn = (kPi / 2);

} // namespace

OdArray<OdString> dimensionLinearModeNames()
{
  OdArray<OdString> names;
  for (int i = 0; i < 4; ++i)
    names.push_back(modeName(i));
  return names;
}

// ---- Tracker

LinearDimensionTracker::~LinearDimensionTracker() { m_dimension.release(); }

int LinearDimensionTracker::addDrawables(OdGsView* pView)
{
  if (!pView || m_dimension.isNull())
    return 0;
  pView->add(m_dimension, nullptr);
  m_view = pView;
  return 1;
}

void LinearDimensionTracker::removeDrawables(OdGsView* pView)
{
  if (!pView || m_dimension.isNull())
    return;
  pView->erase(m_dimension);
  m_view = nullptr;
}

void LinearDimensionTracker::setValue(const OdGePoint3d& point)
{
  m_dimLinePoint = point;
  update();
}

bool LinearDimensionTracker::update()
{
  OdDbAlignedDimension* aligned = OdDbAlignedDimension::cast(m_dimension).get();
  if (!aligned)
    return false;
  aligned->setLayer(m_layerId, true, false);
  aligned->setDimensionStyle(m_dimStyleId);
  aligned->setXLine1Point(m_xLine1Point);
  aligned->setXLine2Point(m_xLine2Point);
  aligned->setDimLinePoint(m_dimLinePoint);
  if (OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(m_dimension).get())
    rotated->setRotation(m_rotation);
  aligned->recomputeDimBlock(true);
  return true;
}

void LinearDimensionTracker::replaceDimension(const OdDbDimensionPtr& dimension)
{
  if (m_view && !m_dimension.isNull())
  {
    OdGsView* pView = m_view;
    pView->erase(m_dimension);
    m_dimension = dimension;
    if (!m_dimension.isNull())
      pView->add(m_dimension, nullptr);
    else
      m_view = nullptr;
    return;
  }
  m_dimension = dimension;
}

// ---- Panel

DimensionLinearPanel::DimensionLinearPanel(OdDbDatabase* pDb, std::shared_ptr<LinearDimensionTracker> tracker,
                                           const OdGeVector3d& normal)
  : ConfigurableMagicPanel(pDb), m_database(pDb), m_tracker(std::move(tracker)), m_normal(normal)
{
  if (OdDbUnitsFormatter* formatter = formatterOf(pDb))
  {
    try
    {
      m_rotationAngle = formatter->unformatAngle(OD_T("45"));
    }
    catch (const OdError&)
    {
      m_rotationAngle = (kPi / 4);
    }
  }
  else
    m_rotationAngle = (kPi / 4);
  m_dimStyleIds = std::make_shared<utils::db::NameToId>();
  utils::db::getDimStyleTables(pDb, *m_dimStyleIds, m_dimStyleNameById);
  m_dimStyleNames = std::shared_ptr<OdArray<OdString>>(utils::db::getDimStyleNames(pDb, m_dimStyleIds));
  // The current style; one the style table lacks gives way to Standard, else
  // to the first style, so that such a drawing can still be dimensioned.
  const auto current = pDb ? m_dimStyleNameById.find(pDb->getDIMSTYLE()) : m_dimStyleNameById.end();
  if (!(current != m_dimStyleNameById.end() && selectDimStyle(current->second)) && !selectDimStyle(OD_T("Standard")) &&
      !m_dimStyleNames->empty())
    selectDimStyle((*m_dimStyleNames)[0]);
  m_layers = utils::db::getLayerTables(pDb);
  if (!m_layers)
    m_layers = std::make_unique<utils::db::LayerNameTables>();
  if (!m_layers->namesById.empty())
    m_layerId = m_layers->namesById.begin()->first;
  loadSettings();
  if (m_tracker)
  {
    m_tracker->m_layerId = m_layerId;
    m_tracker->m_dimStyleId = m_dimStyleId;
  }
}

DimensionLinearPanel::~DimensionLinearPanel() { saveSettings(); }

OdString DimensionLinearPanel::propertyName(const char* key)
{
  return utils::prop::makeLowercaseKey(panelPrefix(), OdString(key));
}

bool DimensionLinearPanel::selectDimStyle(const OdString& name)
{
  const auto found = m_dimStyleIds->find(name);
  const std::optional<unsigned> index = utils::db::findStringIndex(*m_dimStyleNames, name);
  if (found == m_dimStyleIds->end() || !index)
    return false;
  m_dimStyleIndex = OdInt32(*index);
  m_dimStyleId = found->second;
  return true;
}

OdString DimensionLinearPanel::layerName() const
{
  const auto found = m_layers->namesById.find(m_layerId);
  return found == m_layers->namesById.end() ? OdString() : found->second;
}

OdString DimensionLinearPanel::dimStyleName() const
{
  return m_dimStyleIndex >= 0 && unsigned(m_dimStyleIndex) < m_dimStyleNames->size()
           ? (*m_dimStyleNames)[unsigned(m_dimStyleIndex)]
           : OdString();
}

void DimensionLinearPanel::loadSettings()
{
  if (QSettings* s = applicationSettings())
    loadSettings(*s);
}

void DimensionLinearPanel::saveSettings() const
{
  if (QSettings* s = applicationSettings())
    saveSettings(*s);
}

void DimensionLinearPanel::loadSettings(QSettings& settings)
{
  QSettings* s = &settings;
  // Values written by another version or by hand are brought into range.
  m_mode = std::clamp(s->value(QStringLiteral("m_mode"), m_mode).toInt(), 0, 3);
  m_doMultiInsert = s->value(QStringLiteral("m_doMultiInsert"), m_doMultiInsert).toBool();
  m_doRestart = s->value(QStringLiteral("m_doRestart"), m_doRestart).toBool();
  bool read = false;
  const double angle = s->value(QStringLiteral("m_rotationAngle"), m_rotationAngle).toDouble(&read);
  if (read && std::isfinite(angle))
    m_rotationAngle = angle;
  m_doContinueOnTheSameAlignment =
    s->value(QStringLiteral("m_doContinueOnTheSameAlignment"), m_doContinueOnTheSameAlignment).toBool();
  const OdString layer = OdString::fromQString(s->value(QStringLiteral("layerName"), layerName().toQString()).toString());
  const auto layerFound = m_layers->idsByName.find(layer);
  if (layerFound != m_layers->idsByName.end())
    m_layerId = layerFound->second;
  selectDimStyle(OdString::fromQString(s->value(QStringLiteral("dimStyleName"), dimStyleName().toQString()).toString()));
  m_doAssociative = s->value(QStringLiteral("m_doAssociative"), m_doAssociative).toBool();
}

void DimensionLinearPanel::saveSettings(QSettings& settings) const
{
  QSettings* s = &settings;
  s->setValue(QStringLiteral("m_mode"), m_mode);
  s->setValue(QStringLiteral("m_doMultiInsert"), m_doMultiInsert);
  s->setValue(QStringLiteral("m_doRestart"), m_doRestart);
  s->setValue(QStringLiteral("m_rotationAngle"), m_rotationAngle);
  s->setValue(QStringLiteral("m_doContinueOnTheSameAlignment"), m_doContinueOnTheSameAlignment);
  s->setValue(QStringLiteral("layerName"), layerName().toQString());
  s->setValue(QStringLiteral("dimStyleName"), dimStyleName().toQString());
  s->setValue(QStringLiteral("m_doAssociative"), m_doAssociative);
}

void DimensionLinearPanel::newDimension()
{
  OdDbDimensionPtr dimension;
  if (m_mode == kAligned)
    dimension = newAlignedDimension();
  else
    dimension = newRotatedDimension();
  dimension->setDatabaseDefaults(m_database, false);
  dimension->setNormal(m_normal);
  dimension->setDimensionStyle(m_dimStyleId);
  if (m_tracker)
    m_tracker->replaceDimension(dimension);
}

void DimensionLinearPanel::setTrackerRotationOfMode()
{
  if (!m_tracker)
    return;
  if (m_mode == kHorizontal)
    m_tracker->m_rotation = 0.0;
  else if (m_mode == kVertical)
    m_tracker->m_rotation = kQuarterTurn;
  else if (m_mode == kRotated)
    m_tracker->m_rotation = m_rotationAngle;
}

bool DimensionLinearPanel::getPropertyValues(OdPropContext& root) const
{
  OdPropContext edit = root.addCategory(propertyName("edit_cat"));
  edit.setVisibleName(tr("Edit options")).setExpandable(false).setImageSize(32);
  {
    OdPropContext toolbar = edit.addProperty(OD_T("toolbar"), OdString(), OD_T("toolbar"));
    toolbar.setImageSize(32);
    toolbar.addProperty(propertyName("multi_insert"), OD_T("false"), OD_T("button"))
      .setVisibleName(OdString())
      .attr(OD_T("Image"), m_doMultiInsert ? OD_T(":/data/images/command_toolbars/multi-insert.png")
                                           : OD_T(":/data/images/command_toolbars/single-insert.png"))
      .attr(OD_T("Comment"), tr("Multi insert"));
    toolbar.addProperty(propertyName("cancel"), OD_T("false"), OD_T("button"))
      .setVisibleName(OdString())
      .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/Exit.png"))
      .attr(OD_T("Comment"), tr("Cancel Command"));
  }
  root.addProperty(propertyName("do_associative"), boolText(m_doAssociative), OD_T("bool"))
    .setVisibleName(tr("Associative"));
  root.addProperty(propertyName("layer"), layerName(), OD_T("combo")).setVisibleName(tr("Layer"));
  root.addProperty(propertyName("dim_style"), dimStyleName(), OD_T("combo")).setVisibleName(tr("Style"));
  root.addProperty(propertyName("mode"), modeName(m_mode), OD_T("combo")).setVisibleName(tr("Mode"));
  OdDbUnitsFormatter* formatter = formatterOf(m_database);
  const OdString angle = formatter ? formatter->formatAngle(m_rotationAngle)
                                   : OdString::fromQString(QString::number(m_rotationAngle, 'g', 6));
  root.addProperty(propertyName("rotation_angle"), angle, OD_T("angle"))
    .setVisibleName(tr("Rotation angle"))
    .setEnabled(m_mode == kRotated);
  root.addProperty(propertyName("restart"), boolText(m_doRestart), OD_T("bool"))
    .setVisibleName(tr("Continue from last end point"))
    .setEnabled(m_doMultiInsert);
  OdPropContext group = root.addCategory(OD_T("restart_group"));
  group.setVisibleName(OdString()).setExpandable(false).setLayout(1);
  group.attr(OD_T("leftMargin"), OD_T("true"));
  group.setEnabled(m_doRestart);
  group.addProperty(propertyName("continue_on_the_same_alignment"), boolText(m_doContinueOnTheSameAlignment),
                    OD_T("bool"))
    .setVisibleName(tr("Continue on the same alignment"))
    .setEnabled(m_doRestart && m_mode != kAligned);
  return true;
}

bool DimensionLinearPanel::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                     OdArray<OdString>&) const
{
  const OdString key = utils::prop::parsePropertyKey(panelPrefix(), path).key;
  if (!key.iCompare(OD_T("dim_style")))
    values = *m_dimStyleNames;
  else if (!key.iCompare(OD_T("mode")))
    values = dimensionLinearModeNames();
  else if (!key.iCompare(OD_T("layer")))
    values = m_layers->names;
  else
    return false;
  return true;
}

bool DimensionLinearPanel::setPropertyValue(const OdString& path, const OdString& value,
                                            OdPropSource::Action_t& action)
{
  const OdString key = utils::prop::parsePropertyKey(panelPrefix(), path).key;
  const OdPropSource::Action_t refresh = OdPropSource::Action_t(12);
  auto is = [&key](const char* name) { return !key.isEmpty() && !key.iCompare(OdString(name)); };
  // A flag row: whether the flag changed; none for a text that is no flag.
  const auto setFlag = [&value](bool& field) -> std::optional<bool> {
    const std::optional<bool> on = parseBoolValue(value);
    if (!on)
      return std::nullopt;
    const bool changed = *on != field;
    field = *on;
    return changed;
  };
  if (is("multi_insert"))
  {
    m_doMultiInsert = !m_doMultiInsert;
    action = refresh;
    return true;
  }
  if (is("cancel"))
  {
    if (IkvnConsole* console = getConsole())
      console->cancelCommand(m_database.get());
    action = refresh;
    return true;
  }
  if (is("restart"))
  {
    const std::optional<bool> changed = setFlag(m_doRestart);
    if (!changed)
      return false;
    if (!m_doRestart)
      m_doContinueOnTheSameAlignment = false;
    if (*changed)
      postPromptEnd<BreakRestartException>();
    action = refresh;
    return true;
  }
  if (is("dim_style"))
  {
    if (!selectDimStyle(value))
      return false;
    if (m_tracker)
      m_tracker->m_dimStyleId = m_dimStyleId;
    const bool updated = m_tracker && m_tracker->update();
    if (updated)
      action = refresh;
    return updated;
  }
  if (is("mode"))
  {
    const OdArray<OdString> names = dimensionLinearModeNames();
    const std::optional<unsigned> mode = utils::db::findStringIndex(names, value);
    if (!mode)
      return false;
    m_mode = OdInt32(*mode);
    if (m_mode == kAligned)
      m_doContinueOnTheSameAlignment = false;
    setTrackerRotationOfMode();
    newDimension();
    postPromptEnd<BreakAlignmentException>();
    const bool updated = m_tracker && m_tracker->update();
    if (updated)
      action = refresh;
    return updated;
  }
  if (is("rotation_angle"))
  {
    OdDbUnitsFormatter* formatter = formatterOf(m_database);
    if (!formatter)
      return false;
    double angle = 0.0;
    try
    {
      angle = formatter->unformatAngle(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    if (!std::isfinite(angle))
      return false;
    m_rotationAngle = angle;
    if (m_tracker)
      m_tracker->m_rotation = angle;
    postPromptEnd<BreakAlignmentException>();
    action = refresh;
    return true;
  }
  if (is("layer"))
  {
    const auto found = m_layers->idsByName.find(value);
    if (found == m_layers->idsByName.end())
      return false;
    m_layerId = found->second;
    if (m_tracker)
      m_tracker->m_layerId = m_layerId;
    action = refresh;
    return true;
  }
  if (is("continue_on_the_same_alignment"))
  {
    const std::optional<bool> changed = setFlag(m_doContinueOnTheSameAlignment);
    if (changed.value_or(false))
      postPromptEnd<ContinueAlignmentChangedException>();
    return changed.has_value();
  }
  if (is("do_associative"))
    return setFlag(m_doAssociative).has_value();
  return false;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
