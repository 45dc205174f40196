/*
 * Runs the commands that draw terrain zones and ponds or select the border, and serves their tool
 * panels. A drawing command and its panel share one options object reached through options(), so a
 * panel edit made while an outline is being drawn still counts when it is placed. kvnXZoneCommand
 * and kvnPondCommand go through drawOutlines, which can repeat for several outlines, and hold
 * their lengths in the drawing's unit. The offset, radial and grid commands go through drawZone,
 * which draws one outline; their panel lengths are held in metres and converted when shown, edited
 * and applied.
 */
#include "kvnTerrainCommandSupport.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCommandRun.h"
#include "kvnSplineObjectCommand.h"
#include "kvnZonesCommands.h"
#include "kvnSiteCurveCheck.h"

#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbPond.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbXZone.h"
#include "kvnZonePageSupport.h"
#include "OdEdException.h"
#include "OdVariant.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

#include "IkvnMessages.h"
#include "IkvnDrawingUnits.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "OdDbSelectionSet.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdError.h"
#include "OdDbHostAppServices.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"
#include "OdRxClass.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QSettings>

#include <cmath>
#include <limits>
#include <memory>

namespace {

QString xzoneKey(const char* suffix) { return kvnDbXZone::desc()->name().toQString() + QLatin1String(suffix); }

// The heights of the points picked go to the panel's Elevation.
class XZoneSplineEditInterface : public kvnBaseSplineEditInterface
{
public:
  // Both pointers are borrowed. The elevation has to outlive the drawing of the spline, which
  // holds for a member of the static options.
  XZoneSplineEditInterface(OdDbDatabase* pDb, double* elevation) : m_pDb(pDb), m_elevation(elevation) {}
  // The height comes from the drawing's main border. Without a border, or where it gives no
  // elevation for the point, the answer is false and the panel keeps its value; otherwise the
  // height goes out through z and into the panel, which is refreshed at once.
  bool queryElevation(const OdGePoint3d& point, double& z) override
  {
    if (!m_pDb)
      return false;
    const OdDbObjectId id = kvnDbBorder::getMainBorderId(m_pDb);
    if (!id.isValid())
      return false;
    kvnDbBorderPtr border = kvnDbBorder::cast(id.openObject(OdDb::kForWrite));
    if (border.isNull() || !border->getElevation(point.x, point.y, z, true))
      return false;
    *m_elevation = z;
    if (IkvnConsole* console = getConsole())
      console->refreshToolPanels();
    return true;
  }

private:
  OdDbDatabase* m_pDb;
  double* m_elevation;
};

// The plan area of the outline's passing points.
double planArea(const kvnDbXSpline* spline)
{
  const OdGePoint3dArray p = spline->getPassingPoints();
  double twice = 0.0;
  // The cross products of neighbouring points add up to twice the signed area, and the modulo
  // joins the last point to the first. The corners (0,0), (2,0), (2,1), (0,1) give 0 + 2 + 2 + 0 =
  // 4, an area of 2. An empty array never enters the loop and gives 0.
  for (unsigned i = 0; i < p.size(); ++i)
  {
    const OdGePoint3d& a = p[i];
    const OdGePoint3d& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  // The sign only tells the direction of drawing, so it is dropped.
  return std::fabs(twice) / 2.0;
}

// A distance typed in the panel; false, the value kept, for text the
// drawing's formatter cannot read.
bool readDistance(OdDbDatabase* db, const OdString& text, double& value)
{
  try
  {
    value = db->formatter().unformatLinear(text);
    return std::isfinite(value);
  }
  catch (const OdError&)
  {
    return false;
  }
}

// The closed outlines of a run, one after another from the one zone holds (it
// then holds the one being drawn), the tool panels refreshed before each:
// draw(spline, mode) draws the spline of each (false on a cancel, which erases
// the one being drawn when it reached the drawing; those finished before
// stay). An outline drawn open is closed, and keep(zone) may refuse it then
// (it puts a new zone in its place, which is drawn again). A curve the site
// check refuses ends the run; place(zone) puts each drawn one into the
// drawing. In multi insert the next zone takes the traits of the one before.
template <class Zone, class Draw, class Keep, class Place>
void drawOutlines(OdEdCommandContext* pCmdCtx, OdDbDatabase* db, OdSmartPtr<Zone>& zone, int& insertMode, Draw draw,
                  Keep keep, Place place)
{
  for (;;)
  {
    if (IkvnConsole* console = getConsole())
      console->refreshToolPanels();
    // This points at the same object as zone, so points drawn into the spline are the zone's own.
    kvnDbXSplinePtr spline(zone.get());
    auto mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(insertMode);
    const bool drawn = draw(spline, mode);
    // Stored before the cancel test, so a mode switched while drawing is remembered even when that
    // outline is given up.
    insertMode = int(mode);
    if (!drawn)
    {
      kvnEraseUnfinishedEntity(*zone);
      return;
    }
    if (!zone->isClosed())
    {
      // Closing comes before keep and the site check, so both judge the closed shape. After a
      // refusal the loop goes round with the zone that keep left in place.
      zone->toggleOpenClosed();
      if (!keep(zone))
        continue;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, zone.get(), true, db))
      return;
    place(zone);
    // Any mode but multi insert ends the run after one outline, and zone then still refers to the
    // one just placed.
    if (insertMode != int(kvnOdDbSplineStaticEx::InsertMulti))
      return;
    // Closed now, so it builds before the next outline is drawn.
    zone = kvnNewSiteEntity<Zone>(db, zone.get());
  }
}

// Rings of the same distance inwards and level above the ring before; none
// for a count below one.
kvnDbOffsetTerrainZone::Offsets equalRings(int count, double distance, double level)
{
  // Distance and level are steps from ring to ring, not totals: a count of 3 with distance 1.0 and
  // level 0.2 puts the third ring 3.0 inside the outline and 0.6 above it.
  kvnDbOffsetTerrainZone::TerrainZoneOffset ring;
  ring.offsetDistance = distance;
  ring.offsetLevel = level;
  kvnDbOffsetTerrainZone::Offsets rings;
  if (count > 0)
    rings.resize(OdUInt32(count), ring);
  return rings;
}

} // namespace

// One object for the whole process, made on first use. References and pointers into it stay valid
// between runs, which the panel and the spline edit interface count on.
kvnXZoneCommand::Options& kvnXZoneCommand::options()
{
  static Options held;
  return held;
}

// The options are filled from defaults and then from the settings before drawing starts. Each
// finished outline takes them as they stand at that moment, not as they were at the start.
void kvnXZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull() || !pCmdCtx)
    return;
  Options& o = options();
  kvnDbXZonePtr zone = kvnNewSiteEntity<kvnDbXZone>(db, nullptr);
  // A manager from an earlier run of this command object is kept. The collector gets a null owner
  // id, since it serves the panel here and not an entity.
  if (!m_materialCollector.hasMaterialManager())
  {
    m_pMaterialManager = kvnDbOffsetTerrainZone::createMaterialManager(db);
    m_materialCollector.setMaterialManager(m_pMaterialManager, OdDbObjectId());
  }
  // These four start afresh in each run. The central shape, the constraint and the crease angle
  // instead fall back to what the options already hold when the settings have no value. The 0.2
  // and 1.0 are metres, so a millimetre drawing starts with 200 and 1000.
  o.elevation = 0.0;
  o.maxZones = 0;
  o.offsetLevel = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.2);
  o.offsetDistance = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  const OdDb::UnitsValue drawingUnit = kvnDrawingUnit(db);
  {
    std::unique_ptr<QSettings> local;
    QSettings& s = kvnCommandSettings(local);
    o.elevation = s.value(xzoneKey("/Elevation"), o.elevation).toDouble();
    o.offsetLevel = s.value(xzoneKey("/ZLevel"), o.offsetLevel).toDouble();
    o.maxZones = s.value(xzoneKey("/MaxZones"), o.maxZones).toInt();
    o.centralShape = s.value(xzoneKey("/CentralShapeType"), o.centralShape).toInt();
    const int stored = s.value(xzoneKey("/DisplaysUnit"), int(drawingUnit)).toInt();
    o.constraint = s.value(xzoneKey("/Constraint"), o.constraint).toBool();
    o.creaseAngle = s.value(xzoneKey("/CreaseAngle"), o.creaseAngle).toDouble();
    // Stored lengths are in the unit the drawing had when they were written, so they are converted
    // from that one. An offset level of 0.5 stored under metres becomes 500 in a millimetre
    // drawing.
    kvnFieldEntityUnitTransform from;
    from.initConvertFromStored(db, stored);
    o.elevation = from.convertDistance(o.elevation);
    o.offsetLevel = from.convertDistance(o.offsetLevel);
    // The offset distance is not stored: its default is in the drawing's
    // unit already, so converting it would scale it a second time.
  }
  // A negative count from the settings would otherwise show in the panel and be written back with
  // the next outline.
  if (o.maxZones < 0)
    o.maxZones = 0;
  // The edit interface lives for one getSpline call and writes picked heights straight into
  // o.elevation, which the placing step below reads afterwards.
  const auto draw = [&](kvnDbXSplinePtr& spline, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode) {
    XZoneSplineEditInterface edit(db, &o.elevation);
    return kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, true, false, kvnOdDbSplineStaticEx::Spline, nullptr,
                                          &edit);
  };
  // An outline without area is drawn again.
  const auto keep = [&](kvnDbXZonePtr& drawn) {
    // The bound turns away only outlines with practically no area, such as points running out and
    // back along one line. Since drawn is the zone variable of this function passed by reference,
    // the new entity below is the one drawOutlines goes on with.
    if (planArea(drawn) > 1e-10)
      return true;
    if (app)
      app->messageBox(QObject::tr("Warning"), QObject::tr("Selected curve is invalid!"), QString(), QString(),
        QMessageBox::Warning, QMessageBox::Ok, 1000);
    else
      pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("Selected curve is invalid!")));
    drawn = kvnNewSiteEntity<kvnDbXZone>(db, nullptr);
    return false;
  };
  drawOutlines(pCmdCtx, db, zone, o.insertMode, draw, keep, [&](kvnDbXZonePtr&) {
    // An outline is placed clockwise whichever way it was drawn. The turn comes before the levels
    // are handed over, as those go by point.
    if (!kvnOCTools::isSplineClockWise(zone))
      zone->reverseCurve();
    kvnCommandUtilities::addToDataBase(db, zone);
    OdArray<double> levels;
    // One level for each editable point, all at the panel's elevation. The max matters because the
    // size is unsigned: a count of -1 would turn into 4294967295.
    levels.resize(OdUInt32(std::max(0, zone->getNumBasicEditablePoints())), o.elevation);
    zone->setIsConstraint(o.constraint, false);
    zone->setCreaseAngle(o.creaseAngle, false);
    zone->setParams(0, levels, equalRings(o.maxZones, o.offsetDistance, o.offsetLevel), false);
    zone->setHatZoneType(kvnDbXZone::kvnZoneEntityType(o.centralShape), false);
    if (IkvnPropSystem* props = getPropSystem())
      props->refreshPalette(db.get());
    {
      std::unique_ptr<QSettings> local;
      QSettings& s = kvnCommandSettings(local);
      // Written after each placed outline, so a run cancelled before the first leaves the settings
      // as they were. The unit is stored beside the lengths because the next run converts from it.
      s.setValue(xzoneKey("/Elevation"), o.elevation);
      s.setValue(xzoneKey("/ZLevel"), o.offsetLevel);
      s.setValue(xzoneKey("/MaxZones"), o.maxZones);
      s.setValue(xzoneKey("/CentralShapeType"), o.centralShape);
      s.setValue(xzoneKey("/DisplaysUnit"), int(drawingUnit));
      s.setValue(xzoneKey("/Constraint"), o.constraint);
      s.setValue(xzoneKey("/CreaseAngle"), o.creaseAngle);
    }
  });
}

bool kvnXZoneCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  const Options& o = options();
  // Hands back the result of attr, so a caller can chain further attributes as the angle row does.
  auto add = [&](const char* name, const OdString& value, const OdChar* type, const QString& visible) {
    return root.addProperty(m_prefix + OdString(name), value, type).attr(OD_T("VisibleName"), OdString::fromQString(visible));
  };
  auto text = [&](double v, const OdChar* type) { return OdPropContext::valueToString(this, OdVariant(v), type); };
  add("Constraint", o.constraint ? OD_T("true") : OD_T("false"), OD_T("bool"), QObject::tr("Constraint"));
  add("Elevation", text(o.elevation, OD_T("distance")), OD_T("distance"), QObject::tr("Elevation"));
  // The option is held in degrees while the angle text is made from radians: 45 goes out as about
  // 0.785.
  add("CreaseAngle", text(o.creaseAngle * 3.14159265358979323846 / 180.0, OD_T("angle")), OD_T("angle"),
    QObject::tr("Smoothing Angle"))
    .attr(OD_T("Min"), OD_T("0"))
    .attr(OD_T("Max"), OD_T("180"))
    .attr(OD_T("step"), OD_T("1"));
  add("MaxZones", OdString().format(OD_T("%d"), o.maxZones), OD_T("int"), QObject::tr("Max Zones"));
  add("OffsetDistance", text(o.offsetDistance, OD_T("distance")), OD_T("distance"), QObject::tr("Offset Distance"));
  add("OffsetLevel", text(o.offsetLevel, OD_T("distance")), OD_T("distance"), QObject::tr("Offset Level"));
  add("CentralShape", OdString::fromQString(kvnDbXZone::centralShapeName(o.centralShape)), OD_T("combo"),
    QObject::tr("Central Zone Type"));
  if (m_materialCollector.hasMaterialManager())
    m_materialCollector.getMaterialTabProperties(root, false, false);
  return true;
}

bool kvnXZoneCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  Options& o = options();
  const OdString name = path;
  // Names are compared whole, prefix included, so a name without the panel's prefix matches none
  // of the options.
  auto is = [&](const char* key) { return name == m_prefix + OdString(key); };
  if (is("Elevation") || is("OffsetDistance") || is("OffsetLevel"))
  {
    // Read into a local first, so a refused text leaves all three options alone. The conditional
    // below yields a reference, which lets one assignment serve whichever option was named.
    double v = 0.0;
    if (!readDistance(db, value, v))
      return false;
    (is("Elevation") ? o.elevation : is("OffsetDistance") ? o.offsetDistance : o.offsetLevel) = v;
    return true;
  }
  if (is("MaxZones"))
  {
    bool ok = false;
    const int n = value.toQString().toInt(&ok, 10);
    // With the limit at 100, 250 is refused and the old count stays, while 12 is stored. Zero,
    // negative numbers and text that is no whole number are taken as 0, which stands for no rings.
    if (ok && n > kvnZoneMaxRings)
      return false;
    o.maxZones = ok && n > 0 ? n : 0;
    return true;
  }
  if (is("CentralShape"))
  {
    o.centralShape = kvnDbXZone::centralShapeFromName(value);
    return true;
  }
  if (is("Constraint"))
  {
    // Upper or lower case does not matter, and any text other than true switches the constraint
    // off.
    o.constraint = value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return true;
  }
  if (is("CreaseAngle"))
  {
    double v = 0.0;
    if (!readDistance(db, value, v))
      return false;
    o.creaseAngle = v;
    return true;
  }
  // A name that matched no option above is tried as a material row, which needs a manager behind
  // the collector.
  if (!m_materialCollector.hasMaterialManager())
    return false;
  int slot = -1;
  if (!m_materialCollector.setMaterialTabProperty(db, name, value, slot))
    return false;
  // The only place that sets action: option edits and refused values leave it as the caller passed
  // it.
  action = Action_t(12);
  return true;
}

bool kvnXZoneCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  if (path != m_prefix + OdString(OD_T("CentralShape")))
    return false;
  // The names come from the same centralShapeName that fills the shown value, so the current
  // choice matches an entry of the list.
  for (int v : {kvnDbXZone::kPlane, kvnDbXZone::kGrid, kvnDbXZone::kRadial})
    values.append(OdString::fromQString(kvnDbXZone::centralShapeName(v)));
  return true;
}

// ---- The offset, radial and grid zone commands

namespace {

// The zone whose closed outline the user draws, added to the drawing, takes
// the panel's values by apply (open for write); nothing after a keyword or a
// cancel, or without a drawing.
template <class Zone, class Apply>
void drawZone(OdEdCommandContext* pCmdCtx, OdDbDatabase* db, const Apply& apply)
{
  if (!db || !pCmdCtx)
    return;
  OdSmartPtr<Zone> zone = Zone::createObject();
  zone->setDatabaseDefaults(db);
  // The zone reaches the drawing routine through the context, as the call below is given no zone
  // itself. It therefore has to be set before that call.
  pCmdCtx->setArbitraryData(OD_T("SplineObject"), zone.get());
  OdDbEntityPtr drawn;
  try
  {
    drawn = kvnCreateClosedXSpline(pCmdCtx, false);
  }
  catch (const OdEdKeyword&)
  {
    drawn = nullptr;
  }
  catch (const OdEdCancel&)
  {
    drawn = nullptr;
  }
  // Reached after a keyword or a cancel as well, so the palette is refreshed whether or not a zone
  // came out.
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
  // From here on zone is what was really drawn. A null result or an entity of another class ends
  // the command without applying the panel's values.
  zone = Zone::cast(drawn);
  if (zone.isNull())
    return;
  if (!zone->isWriteEnabled())
    zone->upgradeOpen();
  // Its lengths are in the drawing's unit from now on.
  zone->resetUnits(db);
  apply(*zone);
}

} // namespace

// A row points at either a whole number or a real one, and that pointer decides its type and text.
// A length of 1.5 shows as 1500 in a millimetre drawing; an angle shows as held.
bool kvnZonePanelCommand::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  for (const kvnZonePanelRow& r : panelRows(false))
  {
    // A length is held in metres and shown in the drawing's unit.
    const double number = r.number ? (r.length ? kvnFieldEntityUnitTransform::getDefaultDistance(getDatabase(), *r.number)
                                               : *r.number)
                                   : 0.0;
    const OdString value = r.count ? OdString().format(OD_T("%d"), *r.count)
                                   : OdPropContext::valueToString(this, OdVariant(number), OD_T("double"));
    root.addProperty(m_prefix + OdString(r.key), value, r.count ? OD_T("int") : OD_T("double"))
      .attr(OD_T("VisibleName"), OdString::fromQString(QObject::tr(r.label)));
  }
  return true;
}

// The row the exact name belongs to stores the value; false for another name or a value it refuses.
bool kvnZonePanelCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  for (const kvnZonePanelRow& r : panelRows(true))
  {
    if (path != m_prefix + OdString(r.key))
      continue;
    // Counts are cut to their whole part and checked against the row's own limit. On a refusal the
    // option keeps its value.
    if (r.count)
      return kvnZoneReadCount(db, value, r.limit, *r.count);
    double number = 0.0;
    if (!kvnZoneReadLength(db, value, number))
      return false;
    // The inverse of the conversion in getPropertyValues: 2500 typed in a millimetre drawing is
    // stored as 2500 / 1000 = 2.5. The test for a positive factor avoids a division by zero, and
    // numbers that are not lengths are stored as read.
    const double unitsPerMetre = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
    *r.number = r.length && unitsPerMetre > 0.0 ? number / unitsPerMetre : number;
    return true;
  }
  return false;
}

kvnCreateOffsetTerrainZoneCommand::Options& kvnCreateOffsetTerrainZoneCommand::options()
{
  static Options held;
  return held;
}

// The rows point straight into the static options, so storing through a row changes what the
// command applies, and the pointers stay good after the vector is gone.
std::vector<kvnZonePanelRow> kvnCreateOffsetTerrainZoneCommand::panelRows(bool) const
{
  Options& o = options();
  return {{"MaxZones", "Max Zones", &o.maxZones, nullptr, kvnZoneMaxRings},
          {"OffsetDistance", "Offset Distance", nullptr, &o.offsetDistance, 0, true},
          {"OffsetLevel", "Offset Level", nullptr, &o.offsetLevel, 0, true},
          {"StartEndAngle", "Start End Angle", nullptr, &o.startEndAngle, 0}};
}

void kvnCreateOffsetTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  // drawZone returns before it calls this when there is no drawing, so db is set wherever it is
  // used here. The options are read after the drawing, with the panel's latest edits in them.
  drawZone<kvnDbOffsetTerrainZone>(pCmdCtx, db, [&](kvnDbOffsetTerrainZone& zone) {
    const Options& o = options();
    zone.setParams(0, OdArray<double>(),
                   equalRings(o.maxZones, kvnFieldEntityUnitTransform::getDefaultDistance(db, o.offsetDistance),
                              kvnFieldEntityUnitTransform::getDefaultDistance(db, o.offsetLevel)),
                   true);
  });
}

kvnCreateRadialTerrainZoneCommand::Options& kvnCreateRadialTerrainZoneCommand::options()
{
  static Options held;
  return held;
}

std::vector<kvnZonePanelRow> kvnCreateRadialTerrainZoneCommand::panelRows(bool) const
{
  Options& o = options();
  // Segments stop at the radial zone's own kMaxSpokes, while Contours has no limit but the range
  // of int.
  return {{"Segments", "Segments", &o.segments, nullptr, kvnDbRadialTerrainZone::kMaxSpokes},
          {"Contours", "Contours", &o.contours, nullptr, std::numeric_limits<int>::max()},
          {"ZOffset", "Z Offset", nullptr, &o.zOffset, 0, true},
          {"StartAngle", "Start/End Angle", nullptr, &o.startAngle, 0}};
}

void kvnCreateRadialTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  drawZone<kvnDbRadialTerrainZone>(pCmdCtx, db, [&](kvnDbRadialTerrainZone& zone) {
    const Options& o = options();
    zone.setParams(0, OdArray<double>(), o.segments, o.contours, o.startAngle,
                   kvnFieldEntityUnitTransform::getDefaultDistance(db, o.zOffset), true);
    // Both grid calls follow setParams so that they meet the new counts. The second is skipped
    // unless there is at least one segment and one contour.
    zone.refreshInternalGrid();
    if (o.segments > 0 && o.contours > 0)
      zone.invalidateGrid(true);
  });
}

kvnGridTerrainZoneCommand::Options& kvnGridTerrainZoneCommand::options()
{
  static Options held;
  return held;
}

// Shown: columns, rows, rotation; the division names are taken on edits too.
std::vector<kvnZonePanelRow> kvnGridTerrainZoneCommand::panelRows(bool edit) const
{
  Options& o = options();
  std::vector<kvnZonePanelRow> rows;
  // DivisionX and Columns point at the same option, as DivisionY and Rows do below, so an edit
  // under either name ends in the same count. Only the edit list has both, which keeps the panel
  // from showing a value twice.
  if (edit)
    rows.push_back({"DivisionX", "Columns", &o.columns, nullptr, std::numeric_limits<int>::max()});
  rows.push_back({"Columns", "Columns", &o.columns, nullptr, std::numeric_limits<int>::max()});
  if (edit)
    rows.push_back({"DivisionY", "Rows", &o.rows, nullptr, std::numeric_limits<int>::max()});
  rows.push_back({"Rows", "Rows", &o.rows, nullptr, std::numeric_limits<int>::max()});
  rows.push_back({"RotationAngle", "Rotation Angle", nullptr, &o.rotationAngle, 0});
  return rows;
}

void kvnGridTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  drawZone<kvnDbGridTerrainZone>(pCmdCtx, getDatabase(), [](kvnDbGridTerrainZone& zone) {
    const Options& o = options();
    // Rows go before columns here, the reverse of the panel's order; both are int, so the compiler
    // would not notice a swap.
    zone.setParams(0, o.rows, o.columns, o.rotationAngle, 0.0, false);
  });
}

void kvnSelectBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  // The context's drawing steps in when the command has none. With neither, the border id stays
  // null and the message below ends the command.
  if (db.isNull() && pCmdCtx)
    db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  const OdDbObjectId border = db.isNull() ? OdDbObjectId() : kvnDbBorder::getMainBorderId(db);
  if (!border.isValid())
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(QObject::tr("No Border"),
                      QObject::tr("The Drawing do not contains a terrain object. Please draw a borderline first."),
                      QString(), QString(), QMessageBox::Critical, QMessageBox::Ok, 2000);
    return;
  }
  if (IkvnConsole* console = getConsole())
  {
    // The old selection is cleared before the border is added, and selectionChanged comes last,
    // when the set is complete. A service that is not there only has its own step skipped.
    console->clearSelection(nullptr);
    OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
    if (!selection.isNull())
      selection->append(border);
  }
  if (IkvnViewSystem* views = getViewSystem())
    views->showSelected(true, border);
  if (IkvnConsole* console = getConsole())
    console->selectionChanged(border.database());
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
}

// ---- Pond

namespace {

const char* const kPondCategory = "Pond_Parameters";

} // namespace

// The base gets the address of the very elevation the pond panel shows, so a height written there
// is the one the next placed pond takes.
kvnPondSplineEditInterface::kvnPondSplineEditInterface(OdDbDatabase* pDb)
  : kvnFirstPointElevationInterface(pDb, &kvnPondCommand::options().Elevation)
{
}

// Explicit instantiation: the members of this template for the pond are compiled here. A program
// may hold only one such definition for the same arguments.
template class kvnSiteOptionsPanelCommandOf<kvnPondCommand, kvnPondCommandOptions>;

kvnPondCommand::kvnPondCommand() : kvnSiteOptionsPanelCommandOf(OD_T("Pond"), kPondCategory, OD_T("POND_")) {}

std::vector<kvnCommandOption> kvnPondCommand::optionTable()
{
  // Reading and writing the settings both use this table, so a value is found again under the key
  // it was stored with. The pointers lead into the shared options, which readSettings fills
  // through them.
  kvnPondCommandOptions& o = options();
  return {
    {"Elevation", "Elevation", "Elevation", &o.Elevation, nullptr},
    {"Depth", "Depth", "Depth", &o.Depth, nullptr},
    {"DepthTaper", "Depth Taper", "DepthTaper", &o.DepthTaper, nullptr},
    {"WaterLevel", "Water Level", "WaterLevel", &o.WaterLevel, nullptr},
  };
}

void kvnPondCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull() || !pCmdCtx)
    return;
  // Has to run before the collector is dereferenced for its manager below.
  kvnKeepMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, db, &kvnDbPond::createMaterialManager);
  kvnPondCommandOptions& o = options();
  // The defaults in metres: reading the settings converts them, stored or
  // not, into the drawing's unit.
  o.Elevation = 0.0;
  o.Depth = 2.0;
  o.DepthTaper = 1.0;
  o.WaterLevel = 1.0;
  // The defaults above must be set before this call, or they would overwrite what was stored. A
  // depth left at 2.0 comes out as 2000 in a millimetre drawing.
  kvnSiteCommandOptions::readSettings(db, kvnDbPond::getIniSectionName(), optionTable(), o.InsertMode);
  kvnDbPondPtr pond = kvnNewSiteEntity<kvnDbPond>(db, nullptr);
  // Held for the whole run, so the ponds of a multi insert are all handed the same manager.
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  const auto draw = [&](kvnDbXSplinePtr& spline, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode) {
    kvnPondSplineEditInterface edit(db);
    return kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, true, false, kvnOdDbSplineStaticEx::Spline, nullptr,
                                          &edit);
  };
  // A pond is a closed outline, whatever its area.
  const auto keep = [](kvnDbPondPtr&) { return true; };
  // The placing step uses pond and not its argument. Both are the same variable, which
  // drawOutlines holds by reference and points at a new pond for each further outline.
  drawOutlines(pCmdCtx, db, pond, o.InsertMode, draw, keep, [&](kvnDbPondPtr&) {
    kvnCommandUtilities::addToDataBase(db, pond);
    pond->setMaterialManager(materials);
    pond->setParams(o.Elevation, o.Depth, o.DepthTaper, o.WaterLevel, false);
    if (materials)
      materials->saveMaterialsToIni();
    // Reached once for each placed pond, so a run cancelled before the first one stores neither
    // the values nor the insert mode.
    kvnSiteCommandOptions::writeSettings(db, kvnDbPond::getIniSectionName(), optionTable(), o.InsertMode);
  });
}

// A new command class has to be added here to join the set. kvnZonePanelCommand is not listed, as
// it only supplies the panel handling that works on the rows of panelRows.
void kvnAddZonesCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnXZoneCommand>();
  commands.add<kvnGridTerrainZoneCommand>();
  commands.add<kvnCreateRadialTerrainZoneCommand>();
  commands.add<kvnCreateOffsetTerrainZoneCommand>();
  commands.add<kvnSelectBorderCommand>();
  commands.add<kvnPondCommand>();
}
