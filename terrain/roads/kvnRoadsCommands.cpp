/*
 * Runs two interactive commands, one drawing roads along a picked axis and one placing road
 * junctions at picked points, and answers the property panel for both. Panel and runs meet in
 * function-local statics, so an edit made while a prompt is waiting reaches the entity being made.
 * For roads, the section type, its blocks and the unit of their lengths have to change together.
 * For junctions, a tracker passes cursor moves to a drawable whose meshes are built at the origin
 * and merely shifted when drawn, while a panel edit rebuilds them.
 */
#include "kvnRoadsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCommandRun.h"
#include "kvnSiteCurveCheck.h"

#include "IkvnConsole.h"
#include "OdDbXmlPropRoad.h"
#include "OdDbXmlPropRoadJunction.h"
#include "kvnDbCoreModule.h"
#include "kvnToolBarCommandManager.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteParameterTable.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"
#include "IkvnDrawingUnits.h"

#include <QObject>
#include <QSettings>

#include <memory>

namespace {

// The part of a panel path after its first "/"; empty without one.
OdString afterFirstSlash(const OdString& path)
{
  // Cuts just the first segment: "A/B/C" gives "B/C", so deeper segments stay for the section and
  // material lookups. A path ending at its first slash also gives an empty string.
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  return slash < 0 ? OdString() : OdString::fromQString(text.mid(slash + 1));
}

void selectSectionType(ROAD_SECTION_TYPE type)
{
  // Choosing the current type again must keep the edited blocks; creating the section anew would
  // replace them with the preset.
  if (type == kvnRoadCommand::sectionType())
    return;
  kvnRoadCommand::sectionType() = type;
  kvnDbRoad::createSection(type, kvnRoadCommand::section());
  // Presets are in metres. If the unit kept millimetres from an earlier drawing, sectionIn would
  // find a match in a millimetre drawing and leave the metre lengths unconverted.
  kvnRoadCommand::sectionUnit() = OdDb::kUnitsMeters;
}

} // namespace

// Handed out by reference. Assigning through it leaves the blocks as they were, so whoever does so
// must also create the section and reset its unit.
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

// Converts the one shared section in place, so asking for it in another drawing rescales it for
// later callers too. A 3.5 m width becomes 3500 on the first call in a millimetre drawing; the
// second call finds equal units and changes nothing.
CRoadSectionManager& kvnRoadCommand::sectionIn(OdDbDatabase* db)
{
  const OdDb::UnitsValue drawingUnit = kvnDrawingUnit(db);
  if (sectionUnit() != drawingUnit)
  {
    kvnFieldEntityUnitTransform units;
    // Needs the old unit, so it has to run before sectionUnit is overwritten below.
    units.initConvertFrom(db, sectionUnit());
    section().convertUnits(units);
    // Without this record, each further call would scale the lengths again.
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
  // A reference to the shared static, so a change made through insertMode during the run decides
  // whether the loop goes on.
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  kvnLoadInsertMode(kvnDbRoad::getIniSectionName(), mode);
  OdEdUserIO* io = pCmdCtx->userIO();
  kvnDbRoadPtr road = kvnNewSiteEntity<kvnDbRoad>(db, nullptr);
  // A drawing gets its own material slots; the same drawing keeps the ones chosen.
  if (!m_pMaterialCollector || m_pMaterialCollectorDb != db.get() || !m_pMaterialCollector->hasMaterialManager())
  {
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
    m_pMaterialCollector->setMaterialManager(kvnDbRoad::createMaterialManager(db), OdDbObjectId());
    m_pMaterialCollectorDb = db.get();
  }
  // Held for the whole run, so the roads of a multi insert share one manager even if the collector
  // is replaced meanwhile. It may be null, hence the checks below.
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  for (;;)
  {
    IkvnConsole* console = getConsole();
    // Asked on each turn, so the roads of one multi insert can differ in type. Without the prompt,
    // the type chosen in the panel holds.
    if (console && io && console->showsCommandKeywords())
    {
      const OdString answer = io->getString(OdString::fromQString(QObject::tr("Road Type:")));
      selectSectionType(ROAD_SECTION_TYPE(OdDbXmlPropRoad::String2SectionType(answer)));
    }
    kvnBaseSplineEditInterface edit;
    // A second reference to the same road that lasts until the end of the loop body. The road
    // therefore closes there, not at the assignment of next, but still before the next axis
    // prompt.
    kvnDbXSplinePtr spline(road.get());
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false, kvnOdDbSplineStaticEx::Spline, nullptr,
                                        &edit))
    {
      // Only the road prepared for this turn goes; roads finished on earlier turns stay.
      kvnEraseUnfinishedEntity(*road);
      return;
    }
    // A refused axis ends the run in multi insert as well, before the road is added or any setting
    // is saved.
    if (kvnDropRefusedSiteCurve(pCmdCtx, road.get(), false, db))
      return;
    kvnCommandUtilities::addToDataBase(db, road);
    road->AutoDetectRoadJunction();
    // The section type and blocks are read below, after the prompt, so panel edits made while the
    // axis was being drawn still count.
    if (materials)
      road->setMaterialManager(materials);
    // Built when it closes after this change.
    road->setParams(sectionType(), sectionIn(db), false);
    if (materials)
      materials->saveMaterialsToIni();
    kvnSaveInsertMode(kvnDbRoad::getIniSectionName(), mode);
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    // Made while the finished road is still held, because that road is passed as the source for
    // the new one.
    kvnDbRoadPtr next = kvnNewSiteEntity<kvnDbRoad>(db, road.get());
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
  // The page writer works on a parameter record, so a temporary one carries the shared type to it.
  kvnRoadParams own;
  own.sectionType = sectionType();
  kvnWriteParameterPage(params, own, kvnRoadParameterRows(), false);
  // Showing the panel can itself convert the shared section to this drawing's unit.
  sectionIn(db).getPropertyValues(db, params);
  if (m_pMaterialCollector)
    m_pMaterialCollector->getMaterialTabProperties(params, false, false);
  return true;
}

// Offers the edit to the section type, then the section's blocks, then the materials; the first to
// accept it ends the search.
bool kvnRoadCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  const OdString name = afterFirstSlash(path);
  if (const kvnSiteParameter<kvnRoadParams>* row =
        kvnPageParameter<kvnRoadParams>(kvnRoadParameterRows(), name.toQString()))
  {
    // Whichever row matches is read as a section type, so a row of another kind in that table
    // would need its own branch here.
    const ROAD_SECTION_TYPE type = ROAD_SECTION_TYPE(row->choiceOf(value));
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
  if (kvnParameterChoices<kvnRoadParams>(OdString(), name, kvnRoadParameterRows(), values))
    return true;
  if (!m_pMaterialCollector)
    return false;
  QStringList choices;
  const bool answered = m_pMaterialCollector->getMaterialTabPossibleValues(name, choices);
  for (const QString& c : choices)
    values.append(OdString::fromQString(c));
  return answered;
}

// ---- "RoadJunction"

OdSmartPtr<RoadJunctionDrawable> RoadJunctionDrawable::createObject()
{
  // OdRxObjectImpl supplies the reference counting that the drawable class leaves abstract.
  return OdRxObjectImpl<RoadJunctionDrawable>::createObject();
}

// Clearing the ready flag keeps the drawable blank until update has built the new junction. Null
// arguments make it let go of the old one.
void RoadJunctionDrawable::bind(OdDbDatabase* database, const kvnDbRoadJunctionPtr& junction)
{
  m_database = database;
  m_junction = junction;
  m_ready = false;
}

void RoadJunctionDrawable::update()
{
  if (m_junction.isNull())
    return;
  // Built at the origin: the drawing moves it to the cursor.
  SRoadJunctionParams params = kvnDbRoadJunctionCommand::commandParams();
  // Only the local copy is zeroed, so the shared record keeps its centre. With a centre of (100,
  // 50) left in and the cursor there too, the preview would appear at (200, 100).
  params.centerX = params.centerY = params.centerZ = 0.0;
  m_junction->setPreviewDatabase(m_database);
  m_junction->setParams(params, true);
  ++m_builds;
  m_ready = true;
}

OdUInt32 RoadJunctionDrawable::subSetAttributes(OdGiDrawableTraits*) const
{
  return 257;
}

bool RoadJunctionDrawable::subWorldDraw(OdGiWorldDraw* draw) const
{
  if (!m_ready)
    return false;
  // Has to be paired with the pop below; a return in between would leave the offset on whatever is
  // drawn next.
  draw->geometry().pushModelTransform(OdGeMatrix3d::translation(m_position.asVector()));
  if (!m_junction.isNull())
    m_junction->getMeshManager().subDraw(draw, false);
  draw->geometry().popModelTransform();
  return true;
}

// Outside a run there is no drawable, so a panel edit then changes the record without building
// anything.
void RoadJunctionTracker::update()
{
  if (m_drawable)
    m_drawable->update();
}

int RoadJunctionTracker::addDrawables(OdGsView* view)
{
  if (m_drawable)
    view->add(m_drawable, nullptr);
  return 1;
}

void RoadJunctionTracker::removeDrawables(OdGsView* view)
{
  if (m_drawable)
    view->erase(m_drawable);
}

void RoadJunctionTracker::setValue(const OdGePoint3d& point)
{
  // The limit is a squared distance: 0.006 gives 0.000036 and is ignored. The comparison is with
  // the last accepted point, so slow moves add up, and a second such step, 0.012 away, passes.
  if (!m_drawable || (point - m_lastPoint).lengthSqrd() <= 1e-4)
    return;
  m_drawable->setPosition(point);
  m_lastPoint = point;
}

SRoadJunctionParams& kvnDbRoadJunctionCommand::commandParams()
{
  static SRoadJunctionParams params;
  return params;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnDbRoadJunctionCommand::insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

OdStaticRxObject<RoadJunctionTracker>& kvnDbRoadJunctionCommand::tracker()
{
  static OdStaticRxObject<RoadJunctionTracker> tracker;
  return tracker;
}

namespace {

// The junction is not in any block yet; the caller appends it once a point is picked.
kvnDbRoadJunctionPtr newJunction(OdDbDatabase* db, const OdDbEntity* traitsFrom)
{
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::createObject();
  junction->setDatabaseDefaults(db, false);
  junction->resetUnits(db);
  if (traitsFrom)
    kvnCopyEntityTraits(junction, traitsFrom);
  return junction;
}

} // namespace

void kvnDbRoadJunctionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  const QString section = kvnDbRoadJunction::getIniSectionName();
  kvnOdDbSplineStaticEx::loadInsertModeFromIni(section, insertMode());
  OdDbDatabasePtr pDb = getDatabase();
  OdEdUserIO* io = pCmdCtx->userIO();
  if (pDb.isNull() || !io)
    return;
  // Stored settings replace the shared record at the start of a run; panel edits count from here
  // on.
  commandParams().loadFromIni(pDb);
  if (!m_pMaterialCollector || m_pMaterialCollectorDb != pDb.get() || !m_pMaterialCollector->hasMaterialManager())
  {
    kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb.get());
    m_pMaterialCollector->setMaterialManager(kvnDbRoadJunction::createMaterialManager(pDb), OdDbObjectId());
  }
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();

  kvnDbRoadJunctionPtr pending = newJunction(pDb, nullptr);
  pending->setMaterialManager(materials);
  RoadJunctionDrawablePtr drawable = RoadJunctionDrawable::createObject();
  RoadJunctionTracker& track = tracker();
  // The static tracker keeps a raw pointer to a drawable that this function owns. Being declared
  // after the drawable, this guard clears the pointer before the drawable is released, on a normal
  // end and on an exception alike.
  struct Unbind
  {
    RoadJunctionTracker& tracker;
    ~Unbind() { tracker.setDrawable(nullptr); }
  } unbind{track};
  for (;;)
  {
    drawable->bind(pDb, pending);
    track.setDrawable(drawable.get());
    track.update();
    OdGePoint3d picked;
    {
      kvnToolBarCommandManager toolbar(pCmdCtx, pending.get(), insertMode(), false);
      try
      {
        picked = io->getPoint(kvnTerrainTr(QObject::tr("Pick insert point:")), OdEd::kInpDefault, nullptr,
                              OdString::kEmpty, &track);
      }
      catch (const OdEdCancel&)
      {
        // The pending junction never joined the drawing; nothing is saved.
        drawable->bind(nullptr, kvnDbRoadJunctionPtr());
        // Passed on so that the caller learns of the cancel; the guard above detaches the tracker
        // on the way out.
        throw;
      }
    }
    {
      // The inner block closes the space again before the junction is rebuilt.
      OdDbBlockTableRecordPtr space =
        kvnDbCoreModule::activeBlockTableRecord(pDb.get()).safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(pending);
    }
    pending->setMaterialManager(materials);
    // setParams takes the whole record, so the record must hold the picked point first, or the
    // junction would be built at an earlier centre.
    commandParams().centerX = picked.x;
    commandParams().centerY = picked.y;
    commandParams().centerZ = picked.z;
    pending->setCenter(picked, false);
    pending->setParams(commandParams(), true);
    // Saved for each placed junction, so a cancel in multi insert loses just the edits made since
    // the last one.
    commandParams().saveToIni(pDb);
    materials->saveMaterialsToIni();
    kvnOdDbSplineStaticEx::saveInsertModeToIni(section, insertMode());
    if (insertMode() != kvnOdDbSplineStaticEx::InsertMulti)
      break;
    kvnDbRoadJunctionPtr placed = pending;
    pending = newJunction(pDb, placed.get());
    pending->setMaterialManager(materials);
    // The drawable still refers to this junction until it is bound again, so dropping the local
    // pointer would not end the write access.
    if (placed->isWriteEnabled())
      placed->downgradeOpen();
  }
}

bool kvnDbRoadJunctionCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  OdPropContext category = root.addCategory(OD_T("RoadJunction_Parameters"));
  category.setVisibleName(kvnTerrainTr(QObject::tr("Parameters")));
  category.attr(OD_T("expandable"), OD_T("true"));
  commandParams().getPropertyValues(pDb, category, false);
  // These go under the root, not the category, which is why the material lookups below take the
  // full path.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, false);
  return true;
}

bool kvnDbRoadJunctionCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  if (commandParams().setPropertyValue(pDb, roadJunctionPropertyName(path), value))
  {
    tracker().update();
    action = Action_t(12);
    return true;
  }
  if (!m_pMaterialCollector || !m_pMaterialCollector->hasMaterialManager())
    return false;
  int slot = -1;
  if (!m_pMaterialCollector->setMaterialTabProperty(pDb, path, value, slot))
    return false;
  // The preview takes the changed slots along.
  if (RoadJunctionDrawable* drawable = tracker().drawable())
    if (!drawable->junction().isNull())
      drawable->junction()->setMaterialManager(m_pMaterialCollector->materialManager());
  // Follows the change of manager, so the rebuilt preview uses the new slots.
  tracker().update();
  action = Action_t(12);
  return true;
}

bool kvnDbRoadJunctionCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                         OdStringArray&) const
{
  if (commandParams().getPropertyPossibleValues(roadJunctionPropertyName(path), values, false))
    return true;
  if (!m_pMaterialCollector || !m_pMaterialCollector->hasMaterialManager())
    return false;
  QStringList choices;
  const bool answered = m_pMaterialCollector->getMaterialTabPossibleValues(path, choices);
  for (const QString& c : choices)
    values.append(OdString::fromQString(c));
  return answered;
}

// A further command of this folder needs its own line here to be in the module's set.
void kvnAddRoadsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnRoadCommand>();
  commands.add<kvnDbRoadJunctionCommand>();
}
