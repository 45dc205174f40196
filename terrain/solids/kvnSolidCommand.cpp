#include "kvnSolidCommand.h"

#include "kvnParametricSolid.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "IkvnConsole.h"
#include "kvnCommandUtilities.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "OdPropBase.h"
#include "kvnSiteCurveCheck.h"
#include "kvnTerrainPages.h"
#include "kvnToolBarCommandManager.h"

#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QSettings>

#include <climits>
#include <cmath>

namespace {

kvnISolidParameters* parametersOf(OdDbEntity* entity)
{
  return dynamic_cast<kvnISolidParameters*>(entity);
}

} // namespace

void kvnSolidDragTracker::setValue(const OdGePoint3d& point)
{
  moved = true;
  kvnDragTracker::setValue(point);
}

void kvnSolidDragTracker::subUpdate(OdDbEntityPtr pEntity)
{
  m_command.applyValues(pEntity.get());
}

bool kvnSolidDragTracker::getElevationAt(OdDbEntityPtr pEntity, OdGePoint3d point, double& elevation)
{
  return m_command.elevationAt(pEntity.get(), point, elevation);
}

kvnSolidCommand::kvnSolidCommand() : m_tracker(*this) {}

QString kvnSolidCommand::key(const char* name) const
{
  return QLatin1String(section()) + QLatin1Char('/') + QLatin1String(name);
}

double kvnSolidCommand::elevation() const
{
  for (const Row& row : rows())
    if (row.kind == Row::Length && row.param == Row::kElevation)
      return *row.value;
  return 0.0;
}

void kvnSolidCommand::loadValues(OdDbDatabase* pDb) const
{
  const std::vector<Row> all = rows();
  OdDb::UnitsValue& unit = valuesUnit();
  const OdDb::UnitsValue drawing = kvnDrawingUnit(pDb);
  // Values from the settings are in the unit stored with them; the others
  // in the unit of the run that set them.
  OdDb::UnitsValue stored = unit;
  std::vector<bool> fromSettings(all.size(), false);
  std::vector<double> read(all.size(), 0.0);
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
  {
    QSettings& settings = app->settings();
    for (size_t i = 0; i < all.size(); ++i)
    {
      if (all[i].kind == Row::Flag)
        continue;
      bool ok = false;
      read[i] = settings.value(key(all[i].settingsKey)).toDouble(&ok);
      fromSettings[i] = ok && std::isfinite(read[i]);
    }
    bool ok = false;
    const int u = settings.value(key("DisplaysUnit")).toInt(&ok);
    stored = ok && knownUnit(u) ? static_cast<OdDb::UnitsValue>(u) : drawing;
  }
  kvnFieldEntityUnitTransform fromStored, fromLast;
  fromStored.initConvertFrom(pDb, knownUnit(drawing) ? stored : drawing);
  fromLast.initConvertFrom(pDb, knownUnit(drawing) && knownUnit(unit) ? unit : drawing);
  for (size_t i = 0; i < all.size(); ++i)
  {
    double& v = *all[i].value;
    if (all[i].kind == Row::Length)
      v = fromSettings[i] ? fromStored.convertDistance(read[i]) : fromLast.convertDistance(v);
    else if (all[i].kind == Row::Count && fromSettings[i])
      v = std::floor(read[i]);
  }
  unit = drawing;
}

void kvnSolidCommand::saveValues(OdDbDatabase* pDb) const
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return;
  QSettings& settings = app->settings();
  for (const Row& row : rows())
  {
    if (row.kind == Row::Count)
      settings.setValue(key(row.settingsKey), int(*row.value));
    else if (row.kind == Row::Length)
      settings.setValue(key(row.settingsKey), *row.value);
  }
  settings.setValue(key("DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

void kvnSolidCommand::applyValues(OdDbEntity* entity) const
{
  kvnISolidParameters* solid = parametersOf(entity);
  if (!solid)
    return;
  std::vector<double> values = solid->parameterValues();
  for (const Row& row : rows())
    if (row.param >= 0 && size_t(row.param) < values.size())
      values[size_t(row.param)] = *row.value;
  solid->solidPart().setElevation(elevation());
  solid->setParameterValues(values, true);
}

bool kvnSolidCommand::elevationAt(OdDbEntity*, const OdGePoint3d&, double&) const
{
  return false;
}

OdGePoint3d kvnSolidCommand::placedPoint(OdDbEntity* entity, const OdGePoint3d& picked, const OdGePoint3d& tracked,
                                         bool moved) const
{
  OdGePoint3d base = moved ? tracked : picked;
  if (kvnISolidParameters* solid = parametersOf(entity))
    base.z += solid->solidPart().getElevation();
  return base;
}

void kvnSolidCommand::addPanelRows(OdPropContext& params) const
{
  for (const Row& row : rows())
  {
    const OdChar* type = row.kind == Row::Count ? OD_T("int") : row.kind == Row::Flag ? OD_T("bool") : OD_T("distance");
    const OdVariant value = row.kind == Row::Count  ? OdVariant(OdInt32(OdUInt16(*row.value)))
                            : row.kind == Row::Flag ? OdVariant(*row.value != 0.0)
                                                    : OdVariant(*row.value);
    params.addProperty(row.name, OdPropContext::valueToString(this, value, type), type)
      .setVisibleName(kvnTerrainTr(QObject::tr(row.display)));
  }
}

bool kvnSolidCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool kvnSolidCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  if (getDatabase().isNull())
    return false;
  OdString category, name;
  OdPropBase::splitAtFirstSlash(path, category, name);
  for (const Row& row : rows())
  {
    if (name != row.name)
      continue;
    double d = 0.0;
    if (row.kind == Row::Flag)
      d = value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ? 1.0 : 0.0;
    else if (row.kind == Row::Count)
    {
      bool ok = false;
      const qlonglong n = value.toQString().trimmed().toLongLong(&ok);
      if (!ok)
        return false;
      // The solid files its count in 16 bits; the solid raises one too small.
      d = double(std::min<qlonglong>(std::max<qlonglong>(n, INT_MIN), 32767));
    }
    else
    {
      try
      {
        OdDbUnitsFormatter* units = formatter();
        d = units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
      }
      catch (const OdError&)
      {
        // Text that is no length: the value stays.
        return false;
      }
    }
    *row.value = d;
    m_tracker.update();
    return true;
  }
  int slot = -1;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager() &&
      kvnSetMaterialTabProperty(m_pMaterialCollector.get(), getDatabase(), path, value, slot))
  {
    if (slot >= 0)
    {
      action = Action_t(12);
      m_tracker.update();
    }
    return true;
  }
  return false;
}

void kvnSolidCommand::saveSettings(OdDbDatabase* pDb) const
{
  saveSlots();
  saveValues(pDb);
}

void kvnSolidCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  OdDbDatabasePtr pDb = context->database();
  OdEdUserIO* io = pCmdCtx->userIO();
  loadValues(pDb);
  renewSlots(pDb);

  kvnOdDbSplineStaticEx::ToolBarInsertMode& insert = mode();
  do
  {
    OdDbEntityPtr entity = newSolid();
    kvnISolidParameters* solid = parametersOf(entity.get());
    if (!solid)
      return;
    entity->setDatabaseDefaults(pDb);
    kvnIOcSolid& placedSolid = solid->solidPart();
    if (auto* frame = dynamic_cast<kvnParametricSolid<OdDbEntity>*>(entity.get()))
      frame->resetUnits(pDb);
    kvnToolBarCommandManager toolbar(pCmdCtx, entity, insert, false);
    kvnCommandUtilities::addToDataBase(pDb, entity);
    if (m_pMaterialCollector)
      placedSolid.setMaterialManager(m_pMaterialCollector);
    placedSolid.setBasePoint(OdGePoint3d::kOrigin);
    applyValues(entity);
    m_tracker.init(entity, OdGePoint3d::kOrigin);
    m_tracker.moved = false;
    OdGePoint3d picked;
    // The solid of a pass that does not end with a pick leaves the drawing.
    const auto abandon = [&]() {
      m_tracker.init(OdDbEntityPtr(), OdGePoint3d::kOrigin);
      saveSettings(pDb);
      entity->erase();
    };
    try
    {
      const OdGePoint3d origin = OdGePoint3d::kOrigin;
      picked = io->getPoint(kvnTerrainTr(QObject::tr("Pick center point:")), 65, &origin, OdString::kEmpty, &m_tracker);
    }
    catch (const OdEdCancel&)
    {
      abandon();
      throw;
    }
    catch (const OdError& e)
    {
      abandon();
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(QObject::tr("%1: %2").arg(globalName().toQString(),
                                                                           e.description().toQString())),
                           0);
      return;
    }
    const OdGePoint3d base = placedPoint(entity, picked, m_tracker.lastPoint(), m_tracker.moved);
    // A place out of the site's reach is refused as the outlines of the site objects are.
    const OdString fault = kvnSitePointsFault({base}, false, pDb);
    if (!fault.isEmpty())
    {
      abandon();
      io->putString(fault);
      continue;
    }
    m_tracker.init(OdDbEntityPtr(), OdGePoint3d::kOrigin);
    placedSolid.setBasePoint(base);
    placed(entity);
    saveSettings(pDb);
  } while (insert == kvnOdDbSplineStaticEx::InsertMulti);
}
