/*
 * Implements the terrain commands: drawing contour lines and constraint curves, drawing or
 * importing the border, and rebuilding, inspecting or cutting the terrain. The two line commands
 * share one run, which loads the kept options, has a spline drawn, finishes it and repeats in
 * multi insert. Their panels edit the same static options the run reads, so a change made while
 * drawing still counts for the line in hand. The border commands refuse a second main border and
 * hold the new one under a guard that erases it unless its build has returned. Rebuilds go through
 * kvnDbBorder, with an optional trigger object.
 */
#include "kvnBorderCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCurveCheck.h"
#include "OdPropBase.h"
#include "OdDbEditScopes.h"

#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCTools.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnDbBorder.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "OdDbXmlPropConstrainCurve.h"
#include "kvnOCMaterialManager.h"
#include "kvnDbXSpline.h"
#include "kvnTerrainLinePages.h"
#include "kvnCarriedWall.h"
#include "kvnSiteKinds.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"

#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"
#include "IkvnDocuments.h"
#include "IkvnTerrainPoints.h"
#include "IkvnDrawingUnits.h"

#include <QDir>
#include <QStandardPaths>
#include <QSettings>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>
#include <QMessageBox>
#include <QObject>

namespace {

OdDbDatabasePtr contextDatabase(OdEdCommandContext* pCmdCtx)
{
  return OdDbDatabase::cast(pCmdCtx->baseDatabase());
}

// A bracket still open after a build: said without blocking a run.
void warnPendingTransactions(const QString& title)
{
  if (!kvnDbBorder::doesHavePendingTransactions())
    return;
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, QStringLiteral("kvnDbBorder::doesHavePendingTransactions() is true!"), QString(), QString(),
                    QMessageBox::Warning, QMessageBox::Ok, 0);
}

void refreshPalette(OdDbDatabase* pDb)
{
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(pDb);
}

// Null when the drawing has no main border, so callers test the pointer before use. The border
// stays open for writing as long as the returned pointer is held.
kvnDbBorderPtr openMainBorderForWrite(OdDbDatabase* pDb)
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  if (id.isNull())
    return kvnDbBorderPtr();
  return kvnDbBorder::cast(id.openObject(OdDb::kForWrite).get());
}

} // namespace

// The folder is created on the way, because it may not exist yet when the first log is written.
// The file name is fixed, so each log goes to the same path.
QString kvnTriangleInfoCommand::logPath()
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("trg_log.txt"));
}

// ---- the terrain line commands

namespace {

OdString tr(const char* text)
{
  return OdString::fromQString(QObject::tr(text));
}

// Case is ignored, so the "true" the panel writes and a typed "True" both count. Any other text,
// "1" included, means false.
bool isTrueText(const OdString& value)
{
  return value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The settings group of an entity class: its registered name.
QString settingsGroup(OdRxClass* cls)
{
  // The class name keeps the two line commands apart, since both store keys such as Level and
  // DoubleOffset.
  return kvnToQString(cls->name());
}

// A stored value that is no number keeps the option.
void readSetting(QSettings& settings, const QString& key, double& value)
{
  bool ok = false;
  const double v = settings.value(key, value).toDouble(&ok);
  if (ok && std::isfinite(v))
    value = v;
}

void readSetting(QSettings& settings, const QString& key, int& value)
{
  bool ok = false;
  // Stored text such as "2.5" or "abc" fails the conversion and leaves the value as it was.
  const int v = settings.value(key, value).toInt(&ok);
  if (ok)
    value = v;
}

void readSetting(QSettings& settings, const QString& key, bool& value)
{
  const QVariant v = settings.value(key, value);
  // QVariant::toBool takes nearly any non-empty text for true, so the text is checked first.
  // "false" and "0" are read as false, while a word such as "maybe" is passed over and the option
  // stays.
  const QString text = v.toString().toLower();
  if (v.type() == QVariant::Bool || text == QLatin1String("true") || text == QLatin1String("false") ||
      text == QLatin1String("1") || text == QLatin1String("0"))
    value = v.toBool();
}

// The options a line command keeps between runs, each under its key in the
// command's group; the lengths with the unit of the drawing they were kept in.
struct KeptOptions
{
  // The pointers lead to the live options: reading stores straight into them, and writing takes
  // the values they have at that moment. What they point to must outlive the run. Lengths have
  // their own list because they alone are converted between units.
  std::vector<std::pair<const char*, double*>> lengths;
  std::vector<std::pair<const char*, int*>> numbers;
  std::vector<std::pair<const char*, bool*>> flags;
};

QString keptKey(const QString& group, const char* key)
{
  return group + QLatin1Char('/') + QLatin1String(key);
}

void readKept(QSettings& settings, const QString& group, OdDbDatabase* pDb, const KeptOptions& kept)
{
  for (const auto& l : kept.lengths)
    readSetting(settings, keptKey(group, l.first), *l.second);
  for (const auto& n : kept.numbers)
    readSetting(settings, keptKey(group, n.first), *n.second);
  for (const auto& f : kept.flags)
    readSetting(settings, keptKey(group, f.first), *f.second);
  // The drawing's own unit is the fallback when none was stored. On a first run the lengths are
  // still the defaults, which are in that unit already, so they are converted from a unit to
  // itself.
  int storedUnit = int(kvnDrawingUnit(pDb));
  readSetting(settings, keptKey(group, "DisplaysUnit"), storedUnit);
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(pDb, storedUnit);
  // The stored numbers are in the unit of the drawing they were kept in: an offset of 2 kept in
  // metres has to become 2000 in a drawing in millimetres. All lengths are converted by the one
  // stored unit, so this waits until they have been read.
  for (const auto& l : kept.lengths)
    *l.second = units.convertDistance(*l.second);
}

void writeKept(QSettings& settings, const QString& group, OdDbDatabase* pDb, const KeptOptions& kept)
{
  for (const auto& l : kept.lengths)
    settings.setValue(keptKey(group, l.first), *l.second);
  for (const auto& n : kept.numbers)
    settings.setValue(keptKey(group, n.first), *n.second);
  for (const auto& f : kept.flags)
    settings.setValue(keptKey(group, f.first), *f.second);
  // Written with each save, because the lengths beside it mean nothing without their unit and
  // readKept converts them all by this one value.
  settings.setValue(keptKey(group, "DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

// Declared ahead because nextInRun calls it before its definition.
template <class Entity>
OdSmartPtr<Entity> newTerrainLine(OdDbDatabase* pDb, const Entity* previous);

// The end of one line of a run: the materials and the options kept; true, with
// the next line (the traits of this one) in line, while the run goes on.
template <class Entity>
bool nextInRun(OdDbDatabase* pDb, OdSmartPtr<Entity>& line, const kvnMaterialUICollector& materials,
               QSettings& settings, const QString& group, const KeptOptions& kept,
               kvnOdDbSplineStaticEx::ToolBarInsertMode mode)
{
  if (materials.materialManager())
    materials.materialManager()->saveMaterialsToIni();
  // The options are stored after each finished line and not at the end of the run, so cancelling
  // the next line loses none of them.
  writeKept(settings, group, pDb, kept);
  if (mode != kvnOdDbSplineStaticEx::InsertMulti)
    return false;
  // The new line copies its traits from the one in hand, so it has to be made before line is
  // pointed at it. The finished line gives up its write access before the run moves on.
  OdSmartPtr<Entity> next = newTerrainLine<Entity>(pDb, line.get());
  if (line->isWriteEnabled())
    line->downgradeOpen();
  line = next;
  return true;
}

// The second line's offset and the wall's lengths at their defaults in the drawing's unit.
void setLineDefaults(OdDbDatabase* pDb, kvnTerrainLineOptions& o)
{
  // These overwrite what the last run left in the options; readKept then puts the stored lengths
  // over them. A constraint curve stores only its level and offset, so its wall sizes start from
  // these defaults in each run, while a contour line gets its wall sizes back.
  o.offset = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0);
  o.wallWidth = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.5);
  o.wallHeight = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0);
  o.wallTopHeight = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.05);
}

// The next line of a run: the drawing's defaults and units, and the traits of the line before it.
template <class Entity>
OdSmartPtr<Entity> newTerrainLine(OdDbDatabase* pDb, const Entity* previous)
{
  OdSmartPtr<Entity> line = Entity::createObject();
  line->setDatabaseDefaults(pDb);
  line->resetUnits(pDb);
  // Set after setDatabaseDefaults, which would otherwise replace these traits with the drawing's
  // current ones. The first line of a run has no predecessor and stays with the defaults.
  if (previous) {
    line->setColor(previous->color(), true);
    line->setLayer(previous->layerId(), true, false);
    line->setLinetype(previous->linetypeId(), true);
    line->setLineWeight(previous->lineWeight(), true);
  }
  return line;
}

template <class Entity>
void dropUnfinished(OdSmartPtr<Entity>& line)
{
  // A line without an object id has not entered the drawing, so letting go of the pointer is
  // enough. Only one that is already in the drawing has to be erased.
  if (line->objectId().isNull() || line->isErased())
    return;
  if (!line->isWriteEnabled())
    line->upgradeOpen();
  line->erase(true);
}

void ensureMaterials(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb, OdDbDatabase* pDb)
{
  // Renewed for pDb before the manager is looked at, so the test concerns this drawing's
  // collector. When no wall kind can supply materials, the collector stays without a manager; the
  // panel then has no materials tab, and nextInRun skips saving them.
  kvnRenewMaterialCollector(collector, collectorDb, pDb);
  if (collector->hasMaterialManager())
    return;
  // The materials of the wall kind the lines carry.
  if (const kvnICarriedWallMaker* maker = kvnSiteKinds::firstCapability<kvnICarriedWallMaker>())
    collector->setMaterialManager(maker->materials(pDb), OdDbObjectId());
}

// A line command's run: the options at their defaults, then those kept in the
// entity class's group (the insert mode with them); one line per spline that
// draw gets, finished by finish and its options kept, while multi insert goes
// on. A line not drawn is dropped and ends the run.
template <class Entity>
void runTerrainLines(OdDbDatabase* pDb, kvnTerrainLineOptions& o, KeptOptions kept,
                     std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                     const std::function<bool(OdSmartPtr<kvnDbXSpline>&)>& draw,
                     const std::function<void(OdSmartPtr<Entity>&)>& finish)
{
  // The defaults go in first and the stored values over them, so an option that has not been
  // stored yet still has a length in the drawing's unit.
  setLineDefaults(pDb, o);
  OdSmartPtr<Entity> line = newTerrainLine<Entity>(pDb, nullptr);
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const QString group = settingsGroup(Entity::desc());
  // KeptOptions holds int pointers, so the enum travels through this local: readKept fills it, and
  // it is refreshed from o.insertMode after each draw because nextInRun stores it. kept is a copy
  // of the caller's, since a pointer to a local of this function is added to it.
  int insertMode = int(o.insertMode);
  kept.numbers.emplace_back("InsertMode", &insertMode);
  readKept(settings, group, pDb, kept);
  o.insertMode = kvnOdDbSplineStaticEx::ToolBarInsertMode(insertMode);
  ensureMaterials(collector, collectorDb, pDb);
  for (;;) {
    bool drawn = false;
    {
      // A second pointer to the same object as line. The block ends it before the line is dropped,
      // finished or replaced.
      OdSmartPtr<kvnDbXSpline> spline(line.get());
      drawn = draw(spline);
    }
    // Lines finished earlier in the run stay in the drawing; only the one in hand is dropped.
    if (!drawn) {
      dropUnfinished(line);
      return;
    }
    finish(line);
    insertMode = int(o.insertMode);
    if (!nextInRun(pDb, line, *collector, settings, group, kept, o.insertMode))
      return;
  }
}

// Only 1 means Right; any other number is shown as Left.
OdString sideText(int side)
{
  return side == 1 ? tr("Right") : tr("Left");
}

OdString typeText(int type)
{
  return type == 1 ? tr("Double") : tr("Single");
}

bool setSide(const OdString& value, int& side)
{
  // The text is compared in the translation the panel shows. Unknown text leaves side as it was
  // and returns false.
  if (value == tr("Left"))
    side = 0;
  else if (value == tr("Right"))
    side = 1;
  else
    return false;
  return true;
}

bool setType(const OdString& value, int& type)
{
  if (value == tr("Double"))
    type = 1;
  else if (value == tr("Single"))
    type = 0;
  else
    return false;
  return true;
}

// A line panel's category of its options, shown expanded as "Parameters".
OdPropContext lineParametersCategory(OdPropContext& root, const OdChar* name)
{
  // The name is the first part of the rows' paths, and optionName looks for it again, so it stays
  // untranslated. Only the visible name is translated.
  OdPropContext category = root.addCategory(name);
  category.setVisibleName(tr("Parameters"));
  category.attr(OD_T("expanded"), OD_T("true"));
  return category;
}

// The rows both panels share after their own first ones: side and offset of a
// double line, the wall and its sizes.
void writeLineAndWall(OdPropContext& category, const OdString& prefix, const kvnTerrainLineOptions& o,
                      OdDbUnitsFormatter& units, bool bounded)
{
  // The limits are attached only when bounded is set, which the contour line's panel does and the
  // constraint curve's does not.
  const auto bound = [bounded](OdPropContext c) {
    if (bounded) {
      c.attr(OD_T("min"), OD_T("-1000000"));
      c.attr(OD_T("max"), OD_T("1000000"));
    }
  };
  // A single line has no second level, so it gets neither a side nor an offset row.
  if (o.lineType == 1) {
    category.addProperty(prefix + OD_T("Side"), sideText(o.side), OD_T("combo")).setVisibleName(tr("Side"));
    OdPropContext offset = category.addProperty(prefix + OD_T("Offset"), units.formatLinear(o.offset), OD_T("distance"));
    offset.setVisibleName(tr("Second Line Z-Offset"));
    if (!bounded)
      offset.setEnabled(true);
    bound(offset);
  }
  category.addProperty(prefix + OD_T("WallType"), OdDbXmlPropConstrainCurve::WallType2String(
                                                    kvnDbConstrainCurve::CCWallType(o.wallType)), OD_T("combo"))
    .setVisibleName(tr("Wall"));
  // Choosing no wall removes the three size rows. Their values stay in the options meanwhile and
  // are shown again when a wall is chosen.
  if (o.wallType != 0) {
    category.addProperty(prefix + OD_T("WallWidth"), units.formatLinear(o.wallWidth), OD_T("distance"))
      .setVisibleName(tr("Wall width"));
    category.addProperty(prefix + OD_T("WallHeight"), units.formatLinear(o.wallHeight), OD_T("distance"))
      .setVisibleName(tr("Wall height"));
    category.addProperty(prefix + OD_T("WallTopHeight"), units.formatLinear(o.wallTopHeight), OD_T("distance"))
      .setVisibleName(tr("Wall top height"));
  }
}

// The edits both panels share; handled tells whether the name was one of them.
bool editLineAndWall(OdDbDatabase* pDb, const OdString& name, const OdString& value, kvnTerrainLineOptions& o,
                     OdPropSource::Action_t& action, bool& handled)
{
  // handled separates a shared name with a bad value from a name that is not shared. Both return
  // false, but only after the second does the caller go on to its own rows and the materials.
  handled = true;
  if (name == OD_T("Side"))
    return setSide(value, o.side);
  if (name == OD_T("Type")) {
    if (!setType(value, o.lineType))
      return false;
    // The line type and the wall kind decide which rows writeLineAndWall adds, so these two edits
    // set the action. An edit of the side or of a length leaves it as it came.
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (name == OD_T("Elevation"))
    return kvnReadDrawingLength(pDb, value, o.level);
  if (name == OD_T("Offset"))
    return kvnReadDrawingLength(pDb, value, o.offset);
  if (name == OD_T("WallType")) {
    // Text outside the wall table becomes None, so this edit has no failing case.
    o.wallType = OdDbXmlPropConstrainCurve::String2WallType(value);
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (name == OD_T("WallWidth"))
    return kvnReadDrawingLength(pDb, value, o.wallWidth);
  if (name == OD_T("WallHeight"))
    return kvnReadDrawingLength(pDb, value, o.wallHeight);
  if (name == OD_T("WallTopHeight"))
    return kvnReadDrawingLength(pDb, value, o.wallTopHeight);
  // No shared name matched. The empty name that optionName gives for a foreign path ends here too.
  handled = false;
  return false;
}

// The property name after the category and the key prefix; empty for another path.
OdString optionName(const OdString& path, const OdString& category, const OdString& prefix)
{
  // With a prefix of "X_", the path "Constrain_Parameters/X_Side" gives "Side". A path that stops
  // right after the prefix has no name left and counts as another path.
  const OdString head = category + OD_T("/") + prefix;
  if (path.getLength() <= head.getLength() || path.left(head.getLength()) != head)
    return OdString();
  return path.mid(head.getLength());
}

// A material row of a line panel; the action the edit asks for.
bool setMaterialOption(const std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase* pDb,
                       const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // The helper takes the action as an int, so it is converted there and back. It goes in with the
  // caller's value, which therefore survives when the helper does not set one.
  int act = int(action);
  const bool taken = kvnSetCommandMaterialProperty(collector, pDb, path, value, act);
  action = OdPropSource::Action_t(act);
  return taken;
}

// The rows a line panel ends with: the shared line and wall rows in its
// category, then the materials' tab when the panel has a material manager.
void writeLineRows(OdPropContext& root, OdPropContext& category, const OdString& prefix,
                   const kvnTerrainLineOptions& o, OdDbUnitsFormatter& units, bool bounded,
                   const std::shared_ptr<kvnMaterialUICollector>& collector)
{
  writeLineAndWall(category, prefix, o, units, bounded);
  if (collector && collector->hasMaterialManager())
    kvnMaterialTabProperties(collector.get(), root, false, false);
}

// A point given at another height than the one the line takes.
bool heightDiffers(const OdGePoint3d& point, double taken)
{
  // The tolerance grows with the height: it is 1e-9 up to a height of 1 and 5e-6 at 5000, so
  // rounding in large values does not count as a difference.
  return std::fabs(point.z - taken) > 1e-9 * std::max(1.0, std::fabs(taken));
}

// Said once a run when a point's own height gave way to the panel's elevation.
void tellHeightTaken(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, const QString& text, double level, bool& told)
{
  // told belongs to the caller's run and is set only once the text can be shown, so a multi insert
  // says it a single time.
  if (told || !pCmdCtx || !pCmdCtx->userIO())
    return;
  told = true;
  pCmdCtx->userIO()->putString(OdString::fromQString(text.arg(pDb->formatter().formatLinear(level).toQString())));
}

// The points of a line that lies at one elevation (a contour line, the
// border): their own heights are not kept.
class LevelledVertices : public kvnBaseSplineEditInterface
{
public:
  explicit LevelledVertices(double level) : m_level(level) {}
  bool queryElevation(const OdGePoint3d& point, double& z) override
  {
    // Only notes the mismatch: the answer stays the base class's, and the elevation reaches the
    // line later through setParams. One differing point is enough, and later points do not reset
    // the flag.
    differs = differs || heightDiffers(point, m_level);
    return kvnBaseSplineEditInterface::queryElevation(point, z);
  }
  bool differs = false;

private:
  double m_level;
};

} // namespace

// Static, so choices that are not stored in the settings, such as the hole flag, the side and the
// wall type, still last from one run to the next while the program is open.
kvnTerrainLineOptions kvnCreateConstrainCurveCommand::s_options;

kvnTerrainLineOptions kvnCreateContourLineCommand::s_options = [] {
  kvnTerrainLineOptions o;
  o.level = 0.0;
  return o;
}();

void kvnCreateConstrainCurveCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  if (pDb.isNull())
    return;
  kvnTerrainLineOptions& o = s_options;
  // setLineDefaults does not touch the level or the terrain flag, so both get their defaults here,
  // before the run reads the stored values over them.
  o.level = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0);
  o.terrainElevation = false;
  const KeptOptions kept{{{"Level", &o.level}, {"DoubleOffset", &o.offset}},
                         {{"LineType", &o.lineType}},
                         {{"GetTerrainElevation", &o.terrainElevation}}};
  // queryElevation sets this while points are given, since the command itself is the vertex
  // interface passed to getSpline. It then stays set for the rest of the run, and told keeps the
  // message from being repeated.
  m_heightsDiffer = false;
  bool told = false;
  runTerrainLines<kvnDbConstrainCurve>(
    pDb, o, kept, m_pMaterialCollector, m_pMaterialCollectorDb,
    [&](OdSmartPtr<kvnDbXSpline>& spline) {
      return kvnCommandUtilities::getSpline(pCmdCtx, spline, o.insertMode, false, false, kvnOdDbSplineStaticEx::Spline,
                                            nullptr, this);
    },
    [&](kvnDbConstrainCurvePtr& curve) {
      if (m_heightsDiffer)
        tellHeightTaken(pCmdCtx, pDb,
                        o.terrainElevation
                          ? tr("The curve's points take the terrain's height under them, not the heights given with them.")
                                .toQString()
                          : tr("The curve's points take the elevation %1 of its panel (\"Current Point Elevation\"), not "
                               "the heights given with them.")
                                .toQString(),
                        o.level, told);
      kvnCommandUtilities::addToDataBase(pDb, curve);
      curve->setMaterialManager(m_pMaterialCollector->materialManager());
      // The options are read only now, after the drawing, so panel edits made meanwhile go into
      // this curve.
      curve->setHoleFlag(o.hole);
      curve->setParams(kvnDbConstrainCurve::ConstrainCurveType(o.lineType),
                       kvnDbConstrainCurve::ConstrainCurveSide(o.side), kvnDbConstrainCurve::CCWallType(o.wallType),
                       o.offset, o.wallWidth, o.wallHeight, o.wallTopHeight);
    });
}

bool kvnCreateConstrainCurveCommand::queryElevation(const OdGePoint3d& point, double& elevation)
{
  // The drawing asked is the one kept with the material collector, which the run renews before the
  // first point. False means that no terrain height was found for this point; a mismatch is noted
  // only for a point that got one.
  if (s_options.terrainElevation && m_pMaterialCollectorDb) {
    IkvnTerrainPoints* app = kvnFindService<IkvnTerrainPoints>();
    const bool taken = app && app->clickedPointElevation(m_pMaterialCollectorDb, point, elevation);
    m_heightsDiffer = m_heightsDiffer || (taken && heightDiffers(point, elevation));
    return taken;
  }
  // Without terrain heights each point gets the panel's level, whatever height it was picked at.
  elevation = s_options.level;
  m_heightsDiffer = m_heightsDiffer || heightDiffers(point, elevation);
  return true;
}

bool kvnCreateConstrainCurveCommand::getProfile(OdSmartPtr<OdDbDatabase> database, const OdSmartPtr<OdDbSpline>& spline,
                                                OdGePoint3dArray& points)
{
  points.clear();
  // A plain base object does the draping, because this class overrides getProfile and would
  // otherwise call itself.
  kvnBaseSplineEditInterface terrain;
  return terrain.getProfile(database, spline, points);
}

bool kvnCreateConstrainCurveCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  const kvnTerrainLineOptions& o = s_options;
  OdDbUnitsFormatter& units = pDb->formatter();
  OdPropContext category = lineParametersCategory(root, OD_T("Constrain_Parameters"));
  category.addProperty(m_prefix + OD_T("Type"), typeText(o.lineType), OD_T("combo"))
    .setVisibleName(tr("Constrain Curve Type"));
  category.addProperty(m_prefix + OD_T("Hole"), o.hole ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(tr("Hole"));
  category.addProperty(m_prefix + OD_T("GetTerrainElevation"), o.terrainElevation ? OD_T("true") : OD_T("false"),
                       OD_T("bool"))
    .setVisibleName(tr("Get Terrain Elevation"));
  // The level has no effect while the heights come from the terrain, so the row stays visible but
  // cannot be edited.
  category.addProperty(m_prefix + OD_T("Elevation"), units.formatLinear(o.level), OD_T("distance"))
    .setVisibleName(tr("Current Point Elevation"))
    .setEnabled(!o.terrainElevation);
  writeLineRows(root, category, m_prefix, o, units, false, m_pMaterialCollector);
  return true;
}

bool kvnCreateConstrainCurveCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  kvnTerrainLineOptions& o = s_options;
  const OdString name = optionName(path, OD_T("Constrain_Parameters"), m_prefix);
  bool handled = false;
  // The shared rows are tried first, then the two rows only this panel has, then the materials. An
  // edit ends at the first that knows its name, even when the value is refused.
  const bool done = editLineAndWall(pDb, name, value, o, action, handled);
  if (handled)
    return done;
  if (name == OD_T("Hole")) {
    o.hole = isTrueText(value);
    return true;
  }
  if (name == OD_T("GetTerrainElevation")) {
    const bool on = isTrueText(value);
    // The action is set only on a real change of the flag, which decides whether the elevation row
    // can be edited.
    if (on != o.terrainElevation) {
      o.terrainElevation = on;
      action = Action_t(12);
    }
    return true;
  }
  return setMaterialOption(m_pMaterialCollector, pDb, path, value, action);
}

bool kvnCreateConstrainCurveCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                               OdStringArray&) const
{
  if (getDatabase().isNull())
    return false;
  return kvnTerrainLineChoices(optionName(path, OD_T("Constrain_Parameters"), m_prefix), values);
}

void kvnCreateContourLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  if (pDb.isNull())
    return;
  kvnTerrainLineOptions& o = s_options;
  // The level goes back to 0 before a stored one is read over it. Unlike the constraint curve,
  // this command also stores the side and the wall sizes.
  o.level = 0.0;
  bool heightsDiffer = false, told = false;
  const KeptOptions kept{{{"Level", &o.level},
                          {"DoubleOffset", &o.offset},
                          {"WallWidth", &o.wallWidth},
                          {"WallHeight", &o.wallHeight},
                          {"WallTopHeight", &o.wallTopHeight}},
                         {{"LineType", &o.lineType}, {"LineSide", &o.side}},
                         {}};
  runTerrainLines<kvnDbContourLine>(
    pDb, o, kept, m_pMaterialCollector, m_pMaterialCollectorDb,
    [&](OdSmartPtr<kvnDbXSpline>& spline) {
      // A new object for each line, so heightsDiffer speaks of this line alone, while told spans
      // the whole run.
      LevelledVertices vertices(o.level);
      const bool drawn = kvnCommandUtilities::getSpline(pCmdCtx, spline, o.insertMode, false, false,
                                                        kvnOdDbSplineStaticEx::Spline, nullptr, &vertices);
      heightsDiffer = vertices.differs;
      return drawn;
    },
    [&](kvnDbContourLinePtr& line) {
      if (heightsDiffer)
        tellHeightTaken(pCmdCtx, pDb,
                        tr("The contour line lies at the elevation %1 of its panel, not at the heights given with its "
                           "points.")
                          .toQString(),
                        o.level, told);
      line->setMaterialManager(m_pMaterialCollector->materialManager());
      kvnDbContourLine::WallType wallType = kvnDbContourLine::WallType(o.wallType);
      line->setParams(kvnLineSourceManualInput, kvnDbContourLine::ContourLineType(o.lineType),
                      kvnDbContourLine::ContourLineSide(o.side), o.level, o.offset, wallType, o.wallWidth,
                      o.wallHeight, o.wallTopHeight);
      kvnCommandUtilities::addToDataBase(pDb, line);
    });
}

bool kvnCreateContourLineCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  const kvnTerrainLineOptions& o = s_options;
  OdDbUnitsFormatter& units = pDb->formatter();
  OdPropContext category = lineParametersCategory(root, OD_T("ContourLine_Parameters"));
  category.addProperty(m_prefix + OD_T("Type"), typeText(o.lineType), OD_T("combo"))
    .setVisibleName(tr("Contour Line Type"))
    .setEnabled(true);
  OdPropContext level = category.addProperty(m_prefix + OD_T("Elevation"), units.formatLinear(o.level), OD_T("distance"));
  level.setVisibleName(tr("Contour Line Elevation"));
  level.attr(OD_T("min"), OD_T("-1000000"));
  level.attr(OD_T("max"), OD_T("1000000"));
  writeLineRows(root, category, m_prefix, o, units, true, m_pMaterialCollector);
  return true;
}

bool kvnCreateContourLineCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  bool handled = false;
  // All rows of this panel apart from the materials are shared ones, so there is no name left to
  // test between the two calls.
  const bool done =
    editLineAndWall(pDb, optionName(path, OD_T("ContourLine_Parameters"), m_prefix), value, s_options, action, handled);
  if (handled)
    return done;
  return setMaterialOption(m_pMaterialCollector, pDb, path, value, action);
}

bool kvnCreateContourLineCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                            OdStringArray&) const
{
  if (getDatabase().isNull())
    return false;
  return kvnTerrainLineChoices(optionName(path, OD_T("ContourLine_Parameters"), m_prefix), values);
}

int kvnCreateBorderCommand::getNumBasicEditablePoints(const OdDbSpline* spline)
{
  // This counts the points of a chain of cubic pieces, where each piece after the first adds three
  // control points: 4 control points give 2, 7 give 3 and 10 give 4. A null spline or one without
  // control points gives 0.
  return spline ? (spline->numControlPoints() + 2) / 3 : 0;
}

bool kvnCreateBorderCommand::pointsEqual(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance)
{
  // Compared axis by axis, so the tolerance is a box and not a distance: with 0.1, points that are
  // 0.1 apart on all three axes still count as equal. The negated test also makes a NaN coordinate
  // unequal, which a plain "greater than" test would let through.
  const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  for (double v : d)
    if (!(v >= -tolerance && v <= tolerance))
      return false;
  return true;
}

// Held in statics, so the panel's values last from one border command to the next. The smoothing
// angle is in degrees.
double kvnCreateBorderCommand::s_elevation = 0.0;
bool kvnCreateBorderCommand::s_autoBuild = true;
double kvnCreateBorderCommand::s_smoothingAngle = 50.0;
kvnOdDbSplineStaticEx::ToolBarInsertMode kvnCreateBorderCommand::s_insertMode =
  kvnOdDbSplineStaticEx::ToolBarInsertMode(0);

bool kvnCreateBorderCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  OdDbUnitsFormatter& units = pDb->formatter();
  OdPropContext category = root.addCategory(OD_T("CreateBorder_Parameters"));
  category.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  category.setExpandable(true);
  category.addProperty(m_prefix + OD_T("Elevation"), units.formatLinear(s_elevation), OD_T("distance"))
    .setVisibleName(OdString::fromQString(QObject::tr("Elevation")));
  category.addProperty(m_prefix + OD_T("AutoBuild"), s_autoBuild ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(OdString::fromQString(QObject::tr("Auto Build")));
  // formatAngle takes radians while the option is in degrees: 50 is passed as about 0.873.
  OdPropContext angle = category.addProperty(m_prefix + OD_T("SmoothingAngle"),
                                             units.formatAngle(s_smoothingAngle * 3.141592653589793 / 180.0),
                                             OD_T("angle"));
  angle.setVisibleName(OdString::fromQString(QObject::tr("Smoothing Angle")));
  angle.attr(OD_T("Min"), OD_T("0"));
  angle.attr(OD_T("Max"), OD_T("180"));
  angle.attr(OD_T("step"), OD_T("1"));
  // The materials tab appears only once executeCommand has given the collector a manager.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    kvnMaterialTabProperties(m_pMaterialCollector.get(), root, false, false);
  return true;
}

bool kvnCreateBorderCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  OdString category, rest;
  OdPropBase::splitAtFirstSlash(path, category, rest);
  try {
    if (rest == m_prefix + OD_T("Elevation")) {
      s_elevation = pDb->formatter().unformatLinear(value);
      return true;
    }
    if (rest == m_prefix + OD_T("AutoBuild")) {
      s_autoBuild = value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
      return true;
    }
    if (rest == m_prefix + OD_T("SmoothingAngle")) {
      s_smoothingAngle = pDb->formatter().unformatLinear(value);
      return true;
    }
  } catch (const OdError&) {
    // Text the formatter cannot read: the option keeps its value.
    return false;
  }
  // The materials are tried after the command's own options. A path that is not taken here either
  // returns false and leaves the action untouched.
  int slot = -1;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager() &&
      kvnSetMaterialTabProperty(m_pMaterialCollector.get(), pDb.get(), path, value, slot)) {
    action = 12;
    return true;
  }
  return false;
}

namespace {
// A new border in the drawing's defaults and units.
kvnDbBorderPtr newBorder(OdDbDatabase* pDb)
{
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  border->setDatabaseDefaults(pDb, false);
  border->resetUnits(pDb);
  return border;
}

// The new border leaves the drawing again, and with it the main-border
// record, on every way that does not complete it.
struct EraseBorderUnlessKept
{
  // This refers to the caller's pointer, so the guard must be declared after it and is then
  // destroyed first. The destructor runs for exceptions as well as early returns. A border without
  // an object id has not been added to the drawing and simply goes with its pointer.
  kvnDbBorderPtr& border;
  bool keep = false;
  ~EraseBorderUnlessKept()
  {
    if (!keep && !border->objectId().isNull() && !border->isErased()) {
      border->upgradeOpen();
      border->erase(true);
    }
  }
};

// One lot boundary a drawing: said once, by the box (which the program puts
// on the command line where no one sees it); without a box service on the
// command line.
void refuseSecondBorder(OdEdCommandContext* pCmdCtx, IkvnMessages* app, int closeAfter)
{
  const QString text = QObject::tr("Lot boundary already exists");
  if (app)
    app->messageBox(QObject::tr("Warning"), text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok,
                    closeAfter);
  else if (OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr)
    io->putString(OdString::fromQString(QObject::tr("Warning: %1").arg(text)));
}
} // namespace

void kvnCreateBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  // Tested before a border is created, so a refused command has nothing to clean up.
  if (!kvnDbBorder::getMainBorderId(pDb.get()).isNull()) {
    refuseSecondBorder(pCmdCtx, kvnFindService<IkvnMessages>(), 1000);
    return;
  }
  // The panel's material choices start from the terrain's defaults in every new drawing.
  if (!m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(kvnDbBorder::createMaterialManager(pDb.get()), OdDbObjectId());
  kvnDbBorderPtr border = newBorder(pDb.get());
  // The returns that follow all pass through the guard. Until addToDataBase there is nothing to
  // erase; after it, an exception takes the border out again.
  EraseBorderUnlessKept guard{border};
  LevelledVertices edit(s_elevation);
  OdSmartPtr<kvnDbXSpline> spline(border.get());
  if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, s_insertMode, true, false, kvnOdDbSplineStaticEx::PointTangentsMode(0),
                                      nullptr, &edit))
    return;
  // The site objects' refusal first, with their messages; then the border's own checks.
  if (kvnRefuseSiteCurve(pCmdCtx, border.get(), true, pDb.get()))
    return;
  bool told = false;
  if (edit.differs)
    tellHeightTaken(pCmdCtx, pDb, tr("The border lies at the elevation %1 of its panel, not at the heights given with "
                                     "its points.").toQString(),
                    s_elevation, told);
  OdString message;
  // The curve is checked before it is added, so a refused one does not enter the drawing.
  if (!border->validate(message)) {
    pCmdCtx->userIO()->putString(message);
    return;
  }
  kvnCommandUtilities::addToDataBase(pDb, border);
  // Both border commands bring the curve into clockwise order before the terrain is built,
  // whichever way it was drawn or stored.
  if (!kvnOCTools::isSplineClockWise(border.get()))
    border->reverseCurve();
  border->setMaterialManager(m_pMaterialCollector->materialManager());
  border->setParams(s_elevation, false);
  border->SetAutoBuild(s_autoBuild);
  border->setCreaseAngle(s_smoothingAngle, false);
  border->setCreatedBySurroundFile(false);
  border->AddExistingEntities(pDb.get());
  // The build comes last, when the direction, materials, elevation, crease angle and existing
  // entities have been handed over. It runs whether or not automatic building is switched on.
  border->BuildTerrain(OdDbObjectId(), false);
  // Set only after the build has returned, so an exception in it still erases the border.
  guard.keep = true;
  refreshPalette(pDb.get());
}

namespace {

// The exchange file to import: typed when the console has input for the
// command (scripts), else chosen in the host's file dialog. Empty when cancelled.
OdString importFilePath(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb)
{
  const OdString caption = OdString::fromQString(QObject::tr("Import Terrein"));
  const OdString filter = OdString::fromQString(QObject::tr("Surround File Format (*.sff)|*.sff||"));
  IkvnConsole* console = getConsole();
  try {
    if (console && console->hasTextInput(pCmdCtx))
      return pCmdCtx->userIO()->getFilePath(caption, OdEd::kGfpForOpen, caption, OD_T("sff"), OdString::kEmpty, filter);
  } catch (const OdEdCancel&) {
    // A cancelled prompt becomes an empty path, the one sign of failure the caller tests, and the
    // file dialog does not open in its place.
    return OdString();
  }
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  // The application's services come first and the drawing's stand in for them. With neither, the
  // path is empty, as after a cancel.
  OdDbHostAppServices* services = app && app->hostAppServices() ? app->hostAppServices() : pDb->appServices();
  return services ? services->fileDialog(0, caption, OD_T("sff"), OdString::kEmpty, filter) : OdString();
}

} // namespace

void kvnImportBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  if (!kvnDbBorder::getMainBorderId(pDb.get()).isNull()) {
    refuseSecondBorder(pCmdCtx, kvnFindService<IkvnMessages>(), 0);
    return;
  }
  kvnDbBorderPtr border = newBorder(pDb.get());
  // Unlike a drawn border, this one enters the drawing before its file is chosen. The guard
  // therefore has a border to erase when the choice is cancelled or the import fails.
  kvnCommandUtilities::addToDataBase(pDb, border);
  border->createReactor();
  EraseBorderUnlessKept guard{border};
  const OdString path = importFilePath(pCmdCtx, pDb.get());
  if (path.isEmpty() || !border->ImportTerreinFromFile(path))
    return;
  if (!kvnOCTools::isSplineClockWise(border.get()))
    border->reverseCurve();
  border->setCreatedBySurroundFile(true);
  // Automatic building is switched off for an imported border, so its terrain comes from the
  // explicit call that follows.
  border->SetAutoBuild(false);
  border->BuildTerrain(OdDbObjectId(), false);
  guard.keep = true;
  refreshPalette(pDb.get());
}

void kvnRefineBorderLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  // No trigger object is passed. The last flag sets this rebuild apart from
  // kvnBuildTerrainCommand's, which passes false in its place.
  kvnDbBorder::RebuildMainBorder(pDb.get(), OdDbObjectId(), true);
  warnPendingTransactions(QStringLiteral("kvnRefineBorderLineCommand::executeCommand"));
  refreshPalette(pDb.get());
}

void kvnTriangleInfoCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorderPtr pBorder = openMainBorderForWrite(pDb.get());
  if (pBorder.isNull())
    return;
  // The border stays open for writing during the pick. The smart pointer gives it up on return,
  // and also when a cancelled pick leaves by an exception.
  const OdGePoint3d picked = pCmdCtx->userIO()->getPoint(OdString::fromQString(QObject::tr("Pick center of triangle:")));
  const QString path = logPath();
  // Only x and y of the pick are used; its height is dropped.
  if (pBorder->writeTriangleLogByPoint2d(path, tagT_POINT2D{picked.x, picked.y}))
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("Triangle log written to %1").arg(path)));
  else
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("The triangle log cannot be written to %1").arg(path)));
}

void kvnExtractSectionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorderPtr pBorder = openMainBorderForWrite(pDb.get());
  if (pBorder.isNull())
    return;
  OdEdUserIO* io = pCmdCtx->userIO();
  const OdGePoint3d start = io->getPoint(OdString::fromQString(QObject::tr("Pick start point:")));
  const OdGePoint3d end = io->getPoint(OdString::fromQString(QObject::tr("Pick end point:")));
  // The two picks form a path of a single segment. The vertices of its profile over the terrain
  // become the passing points of the new spline.
  TPolyline path;
  path.appendPoint(start);
  path.appendPoint(end);
  TPolyline profile;
  if (!pBorder->getElevationProfile(path, profile, true))
    return;
  OdGePoint3dArray points;
  for (TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v))
    points.push_back(v->getPoint());
  // The points have been copied out, so the border is let go before the new spline is added to the
  // drawing.
  pBorder.release();
  // A curve needs at least two points; a shorter profile ends the command without adding anything.
  if (points.size() < 2)
    return;
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, kvnDbXSpline::PointTangentsMode(0));
  if (spline.isNull())
    return;
  spline->setDatabaseDefaults(pDb.get());
  kvnCommandUtilities::addToDataBase(pDb, spline);
}

void kvnBuildTerrainCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  // The terrain and what stands on it are built from their inputs: the program's own rebuild.
  OdDbRebuildScope rebuilding;
  // The build a change queued rebuilds what stands where the terrain changed;
  // one typed without a request, everything on it.
  const bool queued = kvnDbBorder::isTerrainBuildRequested(pDb.get());
  // The request is read first, because clearing it would lose the answer. It is cleared before the
  // build and not after, so a request made during the build stays pending.
  kvnDbBorder::clearTerrainBuildRequest(pDb.get());
  IkvnConsole* console = getConsole();
  OdDbObjectId trigger;
  // The reference is read only when it was given with the command: a posted
  // "BuildTerrain " without one builds with no trigger instead of waiting.
  if (console && console->isCommandLineInput(pCmdCtx) && console->hasMoreTextInput()) {
    const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
    if (IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>())
      trigger = identities->objectIdFromReference(kvnToQString(text), pDb.get());
    // A word that is no reference is said; the build runs as one without a trigger.
    if ((!trigger.isValid() || trigger.isErased()) && !kvnToQString(text).trimmed().isEmpty() &&
        !IkvnDrawingIdentity::hasReferenceForm(kvnToQString(text)))
      pCmdCtx->userIO()->putError(OdString::fromQString(IkvnDrawingIdentity::noObjectText(kvnToQString(text))));
  }
  // An unusable id is replaced by a null one, so the rebuild receives either no trigger or an
  // existing object that passed the test for build triggers.
  if (!trigger.isValid() || trigger.isErased()) {
    trigger = OdDbObjectId();
  } else {
    // Only the objects that follow the terrain pass on as the build's trigger.
    OdDbObjectPtr pObject = trigger.openObject(OdDb::kForRead);
    if (pObject.isNull() || !kvnSiteKinds::has(pObject.get(), &kvnSiteKind::buildTrigger))
      trigger = OdDbObjectId();
  }
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  // The rebuild stands first in the condition, so it runs with or without a message service. The
  // status text needs both a true result and the service.
  if (kvnDbBorder::RebuildMainBorder(pDb.get(), trigger, false, queued) && messages)
    messages->showStatusMessage(QObject::tr("Execute: Build terrain"), 0);
  warnPendingTransactions(QStringLiteral("kvnBuildTerrainCommand::executeCommand"));
  refreshPalette(pDb.get());
}

void kvnAddBorderCommands(kvnSiteCommandSet& commands)
{
  // A command class of this file reaches the set through this list, so a new one has to be added
  // here as well.
  commands.add<kvnCreateContourLineCommand>();
  commands.add<kvnCreateConstrainCurveCommand>();
  commands.add<kvnCreateBorderCommand>();
  commands.add<kvnImportBorderCommand>();
  commands.add<kvnRefineBorderLineCommand>();
  commands.add<kvnTriangleInfoCommand>();
  commands.add<kvnExtractSectionCommand>();
  commands.add<kvnBuildTerrainCommand>();
}
