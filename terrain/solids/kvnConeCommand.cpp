#include "kvnConeCommand.h"

#include "kvnDbCone.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"

#include "IkvnApplication.h"
#include "kvnCommandUtilities.h"
#include "kvnDragTracker.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnTerrainPages.h"
#include "kvnToolBarCommandManager.h"

#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdStaticRxObject.h"
#include "OdUnitsFormatter.h"

#include <cmath>

#include <QObject>
#include <QSettings>

#include <array>

namespace {

const char* const kSection = "kvnCone";

QString key(const char* name)
{
  return QLatin1String(kSection) + QLatin1Char('/') + QLatin1String(name);
}

// The panel rows in order, their settings keys and display texts.
struct Row
{
  const OdChar* name;
  const char* settingsKey;
  const char* display;
  double kvnConeCommand::Values::*value;
};

const std::array<Row, 4> kRows = {{
  {OD_T("Height"), "Height", "Height", &kvnConeCommand::Values::height},
  {OD_T("RadiusTop"), "RayTop", "Radius Top", &kvnConeCommand::Values::topRadius},
  {OD_T("RadiusBottom"), "RayBottom", "Radius Bottom", &kvnConeCommand::Values::bottomRadius},
  {OD_T("Elevation"), "Elevation", "Elevation", &kvnConeCommand::Values::elevation},
}};

// A unit the unit helpers have a factor for.
bool knownUnit(int unit)
{
  if (unit < OdDb::kUnitsUndefined || unit > OdDb::kUnitsMax)
    return false;
  const auto u = static_cast<OdDb::UnitsValue>(unit);
  return u == OdDb::kUnitsMeters || kvnFieldEntityUnitTransform::getAbsoluteValue(u) != 1.0;
}

OdDb::UnitsValue unitOf(OdDbDatabase* pDb)
{
  if (IkvnApplication* app = IkvnApplication::instance())
    return app->databaseUnits(pDb);
  return pDb ? pDb->getINSUNITS() : OdDb::kUnitsMeters;
}

// Rebuilds the dragged cone with the panel's values.
class ConeDragTracker : public kvnDragTracker
{
public:
  void setValue(const OdGePoint3d& point) override
  {
    moved = true;
    kvnDragTracker::setValue(point);
  }
  // The cursor moved since init: its last point is where the user saw the cone.
  bool moved = false;

protected:
  void subUpdate(OdDbEntityPtr pEntity) override
  {
    kvnDbCone* cone = kvnDbCone::cast(pEntity).get();
    if (!cone)
      return;
    const kvnConeCommand::Values& v = kvnConeCommand::values();
    cone->setElevation(v.elevation);
    cone->setParams(v.height, v.topRadius, v.bottomRadius, true);
  }
};

ConeDragTracker& tracker()
{
  static OdStaticRxObject<ConeDragTracker> instance;
  return instance;
}

} // namespace

kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnConeCommand::insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

kvnConeCommand::Values& kvnConeCommand::values()
{
  static Values v{3.0, 0.5, 2.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

void kvnConeCommand::loadValues(OdDbDatabase* pDb)
{
  Values& v = values();
  const OdDb::UnitsValue drawing = unitOf(pDb);
  // Values from the settings are in the unit stored with them; the others
  // in the unit of the run that set them.
  OdDb::UnitsValue stored = v.unit;
  std::array<bool, 4> fromSettings{};
  std::array<double, 4> read{};
  if (IkvnApplication* app = IkvnApplication::instance())
  {
    QSettings& settings = app->settings();
    for (size_t i = 0; i < kRows.size(); ++i)
    {
      bool ok = false;
      read[i] = settings.value(key(kRows[i].settingsKey)).toDouble(&ok);
      fromSettings[i] = ok && std::isfinite(read[i]);
    }
    bool ok = false;
    const int u = settings.value(key("DisplaysUnit")).toInt(&ok);
    stored = ok && knownUnit(u) ? static_cast<OdDb::UnitsValue>(u) : drawing;
  }
  kvnFieldEntityUnitTransform fromStored, fromLast;
  fromStored.initConvertFrom(pDb, knownUnit(drawing) ? stored : drawing);
  fromLast.initConvertFrom(pDb, knownUnit(drawing) && knownUnit(v.unit) ? v.unit : drawing);
  for (size_t i = 0; i < kRows.size(); ++i)
    v.*kRows[i].value = fromSettings[i] ? fromStored.convertDistance(read[i])
                                        : fromLast.convertDistance(v.*kRows[i].value);
  v.unit = drawing;
}

void kvnConeCommand::saveValues(OdDbDatabase* pDb)
{
  IkvnApplication* app = IkvnApplication::instance();
  if (!app)
    return;
  QSettings& settings = app->settings();
  const Values& v = values();
  for (const Row& row : kRows)
    settings.setValue(key(row.settingsKey), v.*row.value);
  settings.setValue(key("DisplaysUnit"), int(unitOf(pDb)));
}

bool kvnConeCommand::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  OdPropContext params = root.addCategory(OD_T("Cone_Parameters"));
  params.attr(OD_T("expandable"), OD_T("true")).setVisibleName(kvnTerrainTr(QObject::tr("Parameters")));
  const Values& v = values();
  for (const Row& row : kRows)
    params
      .addProperty(row.name, OdPropContext::valueToString(this, OdVariant(v.*row.value), OD_T("distance")),
                   OD_T("distance"))
      .setVisibleName(kvnTerrainTr(QObject::tr(row.display)));
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    kvnIMultiMaterialEntity::getMaterialTabProperties(m_pMaterialCollector, root, false, false);
  return true;
}

bool kvnConeCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool kvnConeCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  if (getDatabase().isNull())
    return false;
  const int slash = path.find(L'/');
  const OdString name = slash < 0 ? path : path.mid(slash + 1);
  for (const Row& row : kRows)
  {
    if (name != row.name)
      continue;
    double d = 0.0;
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
    values().*row.value = d;
    tracker().update();
    return true;
  }
  int slot = -1;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager() &&
      kvnIMultiMaterialEntity::setMaterialTabProperty(m_pMaterialCollector, getDatabase(), path, value, slot))
  {
    if (slot >= 0)
    {
      action = Action_t(12);
      tracker().update();
    }
    return true;
  }
  return false;
}

void kvnConeCommand::saveSettings(OdDbDatabase* pDb) const
{
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->materialManager()->saveMaterialsToIni();
  saveValues(pDb);
}

void kvnConeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  OdDbDatabasePtr pDb = context->database();
  OdEdUserIO* io = pCmdCtx->userIO();
  loadValues(pDb);
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb.get());
  if (!m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(kvnDbCone::createMaterialManager(pDb), OdDbObjectId());

  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  do
  {
    kvnDbConePtr cone = kvnDbCone::createObject();
    cone->setDatabaseDefaults(pDb);
    cone->resetUnits(pDb);
    kvnToolBarCommandManager toolbar(pCmdCtx, cone, mode, false);
    kvnCommandUtilities::addToDataBase(pDb, cone);
    if (m_pMaterialCollector)
      cone->setMaterialManager(m_pMaterialCollector);
    const Values& v = values();
    cone->setBasePoint(OdGePoint3d::kOrigin);
    cone->setElevation(v.elevation);
    cone->setParams(v.height, v.topRadius, v.bottomRadius, true);
    tracker().init(cone, OdGePoint3d::kOrigin);
    tracker().moved = false;
    OdGePoint3d picked;
    try
    {
      const OdGePoint3d origin = OdGePoint3d::kOrigin;
      picked = io->getPoint(kvnTerrainTr(QObject::tr("Pick center point:")), 65, &origin, OdString::kEmpty, &tracker());
    }
    catch (const OdEdCancel&)
    {
      tracker().init(OdDbEntityPtr(), OdGePoint3d::kOrigin);
      saveSettings(pDb);
      cone->erase();
      throw;
    }
    // Where the drag showed it: the picked point raised by the elevation;
    // the Elevation row keeps the panel's value.
    // A typed point never moved the cursor: it is the point itself.
    OdGePoint3d base = tracker().moved ? tracker().lastPoint() : picked;
    tracker().init(OdDbEntityPtr(), OdGePoint3d::kOrigin);
    const double elevation = cone->getElevation();
    base.z += elevation;
    cone->setBasePoint(base);
    saveSettings(pDb);
  } while (mode == kvnOdDbSplineStaticEx::InsertMulti);
}
