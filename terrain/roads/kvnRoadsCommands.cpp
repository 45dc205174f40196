#include "kvnRoadsCommands.h"
#include "kvnSiteCurveCheck.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbXmlPropRoad.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"

#include <QObject>
#include <QSettings>

#include <memory>

namespace {

QString insertModeKey() { return kvnDbRoad::getIniSectionName() + QStringLiteral("/InsertMode"); }

kvnDbRoadPtr newRoad(OdDbDatabase* db, const kvnDbRoad* traitsFrom)
{
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  road->setDatabaseDefaults(db);
  road->resetUnits(db);
  kvnCopyEntityTraits(road, traitsFrom);
  return road;
}

// The part of a panel path after its first "/"; empty without one.
OdString afterFirstSlash(const OdString& path)
{
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  return slash < 0 ? OdString() : OdString::fromQString(text.mid(slash + 1));
}

void selectSectionType(ROAD_SECTION_TYPE type)
{
  if (type == kvnRoadCommand::sectionType())
    return;
  kvnRoadCommand::sectionType() = type;
  kvnDbRoad::createSection(type, kvnRoadCommand::section());
  kvnRoadCommand::sectionUnit() = OdDb::kUnitsMeters;
}

} // namespace

ROAD_SECTION_TYPE& kvnRoadCommand::sectionType()
{
  static ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
  return type;
}

CRoadSectionManager& kvnRoadCommand::section()
{
  static CRoadSectionManager manager;
  return manager;
}

OdDb::UnitsValue& kvnRoadCommand::sectionUnit()
{
  static OdDb::UnitsValue unit = OdDb::kUnitsMeters;
  return unit;
}

CRoadSectionManager& kvnRoadCommand::sectionIn(OdDbDatabase* db)
{
  const OdDb::UnitsValue drawingUnit = kvnDrawingUnitOf(db);
  if (sectionUnit() != drawingUnit)
  {
    kvnFieldEntityUnitTransform units;
    units.initConvertFrom(db, sectionUnit());
    section().convertUnits(units);
    sectionUnit() = drawingUnit;
  }
  return section();
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnRoadCommand::insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

void kvnRoadCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull() || !pCmdCtx)
    return;
  // An unset type or "Road" starts every run as "Road 2".
  if (sectionType() == ROAD_SECTION_NONE || sectionType() == ROAD_SECTION_ROAD)
  {
    sectionType() = ROAD_SECTION_ROAD2;
    kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section());
    sectionUnit() = OdDb::kUnitsMeters;
  }
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  {
    std::unique_ptr<QSettings> local;
    mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(kvnCommandSettings(local).value(insertModeKey(), int(mode)).toInt());
  }
  OdEdUserIO* io = pCmdCtx->userIO();
  kvnDbRoadPtr road = newRoad(db, nullptr);
  // A drawing gets its own material slots; the same drawing keeps the ones chosen.
  if (!m_pMaterialCollector || m_pMaterialCollectorDb != db.get() || !m_pMaterialCollector->hasMaterialManager())
  {
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
    m_pMaterialCollector->setMaterialManager(kvnDbRoad::createMaterialManager(db), OdDbObjectId());
    m_pMaterialCollectorDb = db.get();
  }
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  for (;;)
  {
    IkvnConsole* console = getConsole();
    if (console && io && console->showsCommandKeywords())
    {
      const OdString answer = io->getString(OdString::fromQString(QObject::tr("Road Type:")));
      selectSectionType(ROAD_SECTION_TYPE(OdDbXmlPropRoad::String2SectionType(answer)));
    }
    kvnBaseSplineEditInterface edit;
    kvnDbXSplinePtr spline(road.get());
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false, kvnOdDbSplineStaticEx::Spline, nullptr,
                                        &edit))
    {
      // The road being drawn goes; those finished before stay.
      if (road->objectId().isValid() && !road->isErased())
      {
        if (!road->isWriteEnabled())
          road->upgradeOpen();
        road->erase(true);
      }
      return;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, road.get(), false, db))
      return;
    kvnCommandUtilities::addToDataBase(db, road);
    road->AutoDetectRoadJunction();
    if (materials)
      road->setMaterialManager(materials);
    // Built when it closes after this change.
    road->setParams(sectionType(), sectionIn(db), false);
    if (materials)
      materials->saveMaterialsToIni();
    {
      std::unique_ptr<QSettings> local;
      kvnCommandSettings(local).setValue(insertModeKey(), int(mode));
    }
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnDbRoadPtr next = newRoad(db, road.get());
    // Closed now, so it builds before the next axis is drawn.
    road = next;
  }
}

bool kvnRoadCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  OdPropContext params = root.addCategory(OD_T("Road_Parameters"));
  params.attr(OD_T("expandable"), OD_T("true"));
  params.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  params.addProperty(OD_T("SectionType"), OdDbXmlPropRoad::SectionType2String(sectionType()), OD_T("combo"))
    .setVisibleName(OdString::fromQString(QObject::tr("Section Type")));
  sectionIn(db).getPropertyValues(db, params);
  if (m_pMaterialCollector)
    m_pMaterialCollector->getMaterialTabProperties(params, false, false);
  return true;
}

bool kvnRoadCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  const OdString name = afterFirstSlash(path);
  if (name.toQString().contains(QStringLiteral("SectionType")))
  {
    const ROAD_SECTION_TYPE type = ROAD_SECTION_TYPE(OdDbXmlPropRoad::String2SectionType(value));
    if (type != sectionType())
    {
      selectSectionType(type);
      action = Action_t(12);
    }
    return true;
  }
  bool geometryChanged = false, changed = false;
  if (sectionIn(db).setPropertyValue(db, name, value, geometryChanged, changed))
    return true;
  if (!m_pMaterialCollector)
    return false;
  int slot = -1;
  return m_pMaterialCollector->setMaterialTabProperty(db, name, value, slot);
}

bool kvnRoadCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  const OdString name = afterFirstSlash(path);
  if (name.toQString().contains(QStringLiteral("SectionType")))
  {
    values.clear();
    for (int type = ROAD_SECTION_ROAD; type <= ROAD_SECTION_ROAD2; ++type)
      values.append(OdDbXmlPropRoad::SectionType2String(type));
    return true;
  }
  if (!m_pMaterialCollector)
    return false;
  QStringList choices;
  const bool answered = m_pMaterialCollector->getMaterialTabPossibleValues(name, choices);
  for (const QString& c : choices)
    values.append(OdString::fromQString(c));
  return answered;
}

void kvnDbRoadJunctionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
