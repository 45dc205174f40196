// "mazecreate": a hedge maze in the rectangle of two corners. The maze's
// passages become polylines and each polyline a hedge; the panel regenerates
// the maze at every edit until its position is given.
#include "kvnSiteObjectsCommands.h"
#include "kvnSiteCurveCheck.h"

#include "IkvnMessages.h"
#include "IkvnDrawingUnits.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbHedge.h"
#include "kvnMazeEdges.h"
#include "kvnMazeTrackers.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteObjectPage.h"
#include "kvnSiteObjectPath.h"
#include "vadMazeGenerators.h"

#include <QMessageBox>
#include <QObject>
#include <QSettings>

#include <cmath>
#include <memory>

using kvn::siteobjects::printLine;

namespace {

// A grid larger than this is refused: a park's maze has a few thousand cells.
const std::int64_t kMaxMazeCells = 1000000;

// The options every run and the panel share.
struct MazeOptions
{
  int algorithm = 0;
  double elevation = 0.0;
  // The picked rectangle replaces both sizes; until then they hold the default or stored lengths,
  // in the drawing's unit.
  double width = 0.0;
  double height = 0.0;
  // Each count is at least 1 and their product at most kMaxMazeCells. loadOptions and
  // setPropertyValue keep to this, and updateHedgeSpline tests it again before it builds.
  int cellsAcross = 5;
  int cellsUp = 5;
  // Only x and y place the hedges, whose height is the elevation; the whole point is the base from
  // which the insert tracker measures its moves.
  OdGePoint3d centre;
  SHedgeParameters hedge;
};

// One static record, so an edit in setPropertyValue is what the next updateHedgeSpline reads. It
// outlives the command; loadOptions fills it anew at the start of a run.
MazeOptions& options()
{
  static MazeOptions o;
  return o;
}

QString key(const char* suffix) { return kvnDbHedge::getIniSectionName() + QLatin1String(suffix); }

// Counts of at least one cell whose grid stays within the bound.
bool countsAllowed(std::int64_t across, std::int64_t up) { return across >= 1 && up >= 1 && across * up <= kMaxMazeCells; }

// The panel shows this translated name and sends it back as the value, so setPropertyValue must
// compare with the same function's result to find the index.
QString algorithmText(int algorithm) { return QObject::tr(vad::maze::mazeAlgorithmName(algorithm)); }

OdString propName(const OdString& prefix, const char* name)
{
  return prefix + OdString::fromQString(QLatin1String(name));
}

// Sets defaults in the drawing's unit, lays the stored values over them and only then converts the
// lengths from the unit they were stored in. The algorithm is not reset first, so without a stored
// value the last run's choice stays.
void loadOptions(OdDbDatabase* db)
{
  MazeOptions& o = options();
  kvnMazeMoveWithCursor() = false;
  o.elevation = 0.0;
  o.height = o.width = kvnFieldEntityUnitTransform::getDefaultDistance(db, 10.0);
  o.cellsAcross = o.cellsUp = 5;
  o.centre = OdGePoint3d::kOrigin;
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const auto readDouble = [&](const char* suffix, double& v) {
    bool ok = false;
    const double d = settings.value(key(suffix), v).toDouble(&ok);
    // Text that is no number, an infinity or a NaN leaves the default in place.
    if (ok && std::isfinite(d))
      v = d;
  };
  const auto readInt = [&](const char* suffix, int& v) {
    bool ok = false;
    const int i = settings.value(key(suffix), v).toInt(&ok);
    if (ok)
      v = i;
  };
  readDouble("/Elevation", o.elevation);
  readDouble("/Height", o.height);
  readDouble("/Width", o.width);
  readInt("/CreationAlgo", o.algorithm);
  // Read into locals because the two counts are accepted or refused as a pair: 2000 by 600 gives
  // 1200000 cells, over the bound, so both stay at 5.
  int across = o.cellsAcross, up = o.cellsUp;
  readInt("/CellsWidth", across);
  readInt("/CellsHeight", up);
  // Stored counts that the panel would refuse give way to the defaults.
  if (countsAllowed(across, up))
  {
    o.cellsAcross = across;
    o.cellsUp = up;
  }
  // The maze's own unit key; the group's shared one for options saved before it existed.
  const int drawingUnit = int(kvnDrawingUnit(db));
  const int unit = settings.value(key("/MazeDisplaysUnit"), settings.value(key("/DisplaysUnit"), drawingUnit)).toInt();
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, unit);
  o.elevation = units.convertDistance(o.elevation);
  o.height = units.convertDistance(o.height);
  o.width = units.convertDistance(o.width);
  // The hedges start from a new record: its corner width, which the defaults
  // keep, in metres in the drawing's unit (not in the last drawing's).
  o.hedge = SHedgeParameters();
  o.hedge.cornerMaxWidth = kvnFieldEntityUnitTransform::getDefaultDistance(db, o.hedge.cornerMaxWidth);
  o.hedge.loadFromIni(db);
}

// Written only after a placement; the hedge command's "/InsertMode" and
// "/DisplaysUnit" in the same group stay its own.
void saveOptions(OdDbDatabase* db)
{
  const MazeOptions& o = options();
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  settings.setValue(key("/Elevation"), o.elevation);
  settings.setValue(key("/Height"), o.height);
  settings.setValue(key("/Width"), o.width);
  settings.setValue(key("/CreationAlgo"), o.algorithm);
  settings.setValue(key("/CellsWidth"), o.cellsAcross);
  settings.setValue(key("/CellsHeight"), o.cellsUp);
  // The lengths above are in this drawing's unit. Without the unit beside them loadOptions could
  // not convert them for a drawing that uses another one.
  settings.setValue(key("/MazeDisplaysUnit"), int(kvnDrawingUnit(db)));
}

// Erases the listed hedges from the database and empties the list, so a second call does nothing.
// Entries that are null, already erased or without a valid id are passed over.
void eraseHedges(std::vector<OdDbEntityPtr>& hedges)
{
  for (const OdDbEntityPtr& h : hedges)
  {
    if (h.isNull() || h->isErased() || !h->objectId().isValid())
      continue;
    if (!h->isWriteEnabled())
      h->upgradeOpen();
    h->erase(true);
  }
  hedges.clear();
}

} // namespace

std::vector<OdGePoint3dArray> kvnMazeCommand::mergeConnectingEdges(const std::vector<OdGePoint3dArray>& polylines)
{
  return kvn::siteobjects::mergeConnectingEdges(polylines);
}

// Builds the whole maze anew from the shared options: grid, one segment per link, merged
// polylines, one hedge each. The caller's vector is refilled in place, so the insert tracker's
// pointer to it still leads to the current hedges. An OdError is reported here and not passed on,
// and leaves the list empty.
void kvnMazeCommand::updateHedgeSpline(std::vector<OdDbEntityPtr>& hedges)
{
  OdDbDatabasePtr db = getDatabase();
  eraseHedges(hedges);
  if (db.isNull())
    return;
  const MazeOptions& o = options();
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  try
  {
    // Must come before the divisions and the casts to unsigned below: a count of zero would divide
    // by zero and a negative one would wrap to a huge grid. The throw lands in this function's own
    // handler, so the user sees a message.
    if (!countsAllowed(o.cellsAcross, o.cellsUp))
      throw OdError(eInvalidInput, OD_T("the cell counts are out of range"));
    // A null grid is not treated as an error: the segments stay empty and no hedge is made.
    std::unique_ptr<vad::maze::PlainGrid> grid =
      vad::maze::buildMazeGrid(o.algorithm, std::uint32_t(o.cellsAcross), std::uint32_t(o.cellsUp));
    std::vector<OdGePoint3dArray> segments;
    if (grid)
    {
      // A cell is represented by its lower left corner. With width 50, 5 cells across and centre x
      // 100, cw is 10 and the origin's x is 75, so cells 0 to 4 stand at x 75, 85, 95, 105 and
      // 115.
      const double cw = o.width / o.cellsAcross, ch = o.height / o.cellsUp;
      // The hedges lie at the maze's elevation.
      const OdGePoint3d origin(o.centre.x - o.width * 0.5, o.centre.y - o.height * 0.5, o.elevation);
      const auto at = [&](std::uint32_t x, std::uint32_t y) {
        return OdGePoint3d(origin.x + x * cw, origin.y + y * ch, origin.z);
      };
      // Room for two segments per cell, since a passage is linked from both of its cells: a 5 by 5
      // maze without loops has 24 passages, so 48 segments in room for 50. The cast comes first so
      // that the product is not computed in int.
      segments.reserve(std::size_t(o.cellsAcross) * o.cellsUp * 2);
      for (std::uint32_t x = 0; x < grid->width(); ++x)
        for (std::uint32_t y = 0; y < grid->height(); ++y)
          for (const auto* l : grid->at(x, y).links)
          {
            OdGePoint3dArray segment;
            segment.push_back(at(x, y));
            segment.push_back(at(l->x, l->y));
            segments.push_back(segment);
          }
    }
    // The merge drops the second copy of each passage and chains the rest, which gives fewer and
    // longer hedges than one per link.
    for (const OdGePoint3dArray& polyline : mergeConnectingEdges(segments))
    {
      kvnDbHedgePtr hedge = kvnDbHedge::createObject();
      hedge->setDatabaseDefaults(db);
      // Rebuilding is off while the spline and material are set, on just for setParams, and off
      // again until executeCommand enables it for a placed maze.
      hedge->disableRebuild();
      hedge->resetUnits(db);
      kvnDbXSpline::fromPassingPoints(polyline, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(hedge.get()));
      kvnCommandUtilities::addToDataBase(db, hedge);
      // Listed as soon as it is in the database, so that an error in a later step lets the handler
      // erase this hedge too.
      hedges.push_back(hedge);
      if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
        hedge->setMaterialManager(m_pMaterialCollector->materialManager());
      hedge->enabledRebuild();
      hedge->setParams(o.hedge, true);
      hedge->disableRebuild();
      kvnDbBorder::StaticAddToUpdateList(db, hedge->objectId());
      hedge->recordGraphicsModified(true);
      hedge->downgradeOpen();
      // The hedge must end up open for write: kvnInsertPointTraker::setValue refuses to move the
      // maze if one of its hedges is not.
      hedge->upgradeOpen();
    }
  }
  catch (const OdError& e)
  {
    // No half maze: what was made before the error goes with it.
    eraseHedges(hedges);
    const QString text = QObject::tr("The Alghoritm") + QLatin1Char(' ') + algorithmText(o.algorithm) +
                         QObject::tr(" generated an error: ") + e.description().toQString();
    if (app)
      app->messageBox(QObject::tr("Error"), text, QString(), QString(), QMessageBox::Critical, QMessageBox::Ok, 2000);
    printLine(text);
  }
  // Outside the try block, so the views are also refreshed after a failed build, whose hedges have
  // just been erased.
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(db.get());
}

// Asks for two corners, builds the maze and then asks for its position. A cancel at a corner ends
// the command, while one at the position erases the maze and starts over with a new rectangle.
// Settings and materials are saved only once the position is given.
void kvnMazeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  OdEdUserIO* io = pCmdCtx->userIO();
  m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  m_pMaterialCollector->setMaterialManager(kvnDbHedge::createMaterialManager(db), OdDbObjectId());
  m_pMaterialCollectorDb = db.get();
  std::vector<OdDbEntityPtr> hedges;
  // Collector and callback go however the run ends; a maze not placed goes with them.
  struct Release
  {
    kvnMazeCommand* command;
    std::vector<OdDbEntityPtr>& hedges;
    // The guard is declared after the vector and so is destroyed before it, while the reference
    // still holds. Every return and every exception from here on passes through it.
    ~Release()
    {
      eraseHedges(hedges);
      // The callback refers to the local vector of hedges; left in place, a later edit in the
      // panel would write to a vector that no longer exists.
      command->m_refreshCallback = nullptr;
      command->m_pMaterialCollector.reset();
      command->m_pMaterialCollectorDb = nullptr;
    }
  } release{this, hedges};
  IkvnConsole* console = getConsole();
  // A command string may carry an owner after the name; it is read and not used.
  if (console && console->hasTextInput(pCmdCtx) && console->hasMoreWordsInLine())
    io->getString(OdString::fromQString(QObject::tr("Entity Owner:")));
  loadOptions(db);
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  m_refreshCallback = [this, &hedges] { updateHedgeSpline(hedges); };
  MazeOptions& o = options();
  for (;;)
  {
    OdGePoint3d p1, p2;
    try
    {
      p1 = io->getPoint(OdString::fromQString(QObject::tr("Specify first corner:")), 1);
      OdSmartPtr<kvn3DOrthoFrameTraker> frame = OdRxObjectImpl<kvn3DOrthoFrameTraker>::createObject();
      // Creates the frame's four lines, so it has to run before getPoint shows the tracker.
      frame->setFirstCorner(p1);
      p2 = io->getPoint(OdString::fromQString(QObject::tr("Specify opposite corner:")), 9, nullptr,
                        OdString::kEmpty, frame);
    }
    catch (const OdEdCancel&)
    {
      return;
    }
    // A rectangle no maze can be built in is refused and the command ends.
    OdString fault = kvnSitePointsFault({p1, p2}, false, db);
    const double least = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1e-3);
    // Written as "not greater" so that a NaN is refused as well. Both sides must pass: corners
    // (0,0) and (50,0) give a height of 0 and no maze.
    if (fault.isEmpty() && (!(std::fabs(p1.x - p2.x) > least) || !(std::fabs(p1.y - p2.y) > least)))
      fault = OdString::fromQString(QObject::tr("The maze has no size; nothing was created."));
    if (!fault.isEmpty())
    {
      io->putString(fault);
      return;
    }
    // The corners may come in either order: (60,40) and (10,10) give centre (35,25), width 50 and
    // height 30.
    o.centre = OdGePoint3d((p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5, (p1.z + p2.z) * 0.5);
    o.width = std::fabs(p1.x - p2.x);
    o.height = std::fabs(p1.y - p2.y);
    updateHedgeSpline(hedges);
    try
    {
      OdSmartPtr<kvnInsertPointTraker> insert = OdRxObjectImpl<kvnInsertPointTraker>::createObject();
      // The tracker gets the vector's address, not a copy, so after an edit in the panel it moves
      // the regenerated hedges.
      insert->setMovedEntities(&hedges, o.centre, m_refreshCallback);
      // The returned point is not used. The maze stays where the tracker last left it, which is
      // the drawn rectangle as long as moving with the cursor was never switched on.
      io->getPoint(OD_T("Specify position:"), 1, &o.centre, OdString::kEmpty, insert);
      materials->saveMaterialsToIni();
      saveOptions(db);
      for (const OdDbEntityPtr& h : hedges)
        if (kvnDbHedge* hedge = kvnDbHedge::cast(h).get())
          hedge->enabledRebuild();
      // Gives up the placed hedges without erasing them; with entries still in the list, the
      // Release guard would erase the maze on return.
      hedges.clear();
      return;
    }
    catch (const OdError&)
    {
      // A cancel at the position takes this maze away and asks for a new rectangle.
      eraseHedges(hedges);
    }
  }
}

// Fills the panel from the shared options. The category, m_prefix and the names used here form the
// paths that setPropertyValue takes apart, so a name must change in both, odd spelling included.
bool kvnMazeCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  const MazeOptions& o = options();
  OdPropContext c = root.addCategory(OD_T("Algo_Parameters"));
  c.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  c.setExpanded(true);
  const auto add = [&](const char* name, const char* label, const OdVariant& value, const char* type) {
    const OdString typeText = OdString::fromQString(QLatin1String(type));
    c.addProperty(propName(m_prefix, name), OdPropContext::valueToString(c.source(), value, typeText), typeText)
      .setVisibleName(OdString::fromQString(QObject::tr(label)));
  };
  add("Alghoritm", "Generation Alghoritm", OdVariant(OdString::fromQString(algorithmText(o.algorithm))), "combo");
  add("Elevation", "Elevation", OdVariant(o.elevation), "distance");
  add("Height", "Height", OdVariant(o.height), "distance");
  add("Width", "Width", OdVariant(o.width), "distance");
  add("CellsWidth", "Horiz. Cells", OdVariant(OdInt32(o.cellsAcross)), "int");
  add("CellsHeight", "Vert. Cells", OdVariant(OdInt32(o.cellsUp)), "int");
  OdPropContext buttons = c.addCategory(OdString());
  buttons.setExpandable(false);
  buttons.setLayout(1);
  for (const char* name : {"Move", "Refresh"})
    buttons
      .addProperty(propName(m_prefix, name), OdPropContext::valueToString(c.source(), OdVariant(true), OD_T("button")),
                   OD_T("button"))
      .setVisibleName(OdString::fromQString(QObject::tr(name)))
      .setEnabled(true);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  o.hedge.writeProperties(db, root, true);
  return true;
}

// Takes one edit from the panel: first the maze's own options, then the materials, then the hedge
// record. False means that the path or value was not accepted, and then nothing is regenerated.
bool kvnMazeCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  MazeOptions& o = options();
  const QString head = QStringLiteral("Algo_Parameters/") + m_prefix.toQString();
  const QString p = path.toQString();
  bool regenerate = true;
  if (p.startsWith(head))
  {
    const QString name = p.mid(head.size());
    // Returns whether the text could be read as a length, which the branches below keep in
    // regenerate.
    const auto length = [&](double& v) { return OdUnitsFormatter::tryUnformatLinear(&db->formatter(), value, v); };
    if (name == QLatin1String("Elevation"))
      regenerate = length(o.elevation);
    else if (name == QLatin1String("Height"))
      regenerate = length(o.height);
    else if (name == QLatin1String("Width"))
      regenerate = length(o.width);
    else if (name == QLatin1String("CellsWidth") || name == QLatin1String("CellsHeight"))
    {
      double d = 0.0;
      if (!length(d))
        return false;
      // A fraction is cut off: 7.9 becomes 7, and 0.5 becomes 0 and is refused below.
      const double count = std::trunc(d);
      const bool across = name == QLatin1String("CellsWidth");
      const double other = across ? o.cellsUp : o.cellsAcross;
      if (!(count >= 1.0))
        return false;
      // Multiplied as doubles, so a huge entry cannot overflow. As the other count is at least 1,
      // a count that passes is at most 1000000 and fits an int. With 5 cells up, up to 200000
      // across are accepted.
      if (count * other > double(kMaxMazeCells))
      {
        printLine(QObject::tr("mazecreate: a maze of more than %1 cells is refused").arg(kMaxMazeCells));
        return false;
      }
      (across ? o.cellsAcross : o.cellsUp) = int(count);
    }
    else if (name == QLatin1String("Move"))
    {
      // Only flips the switch, which the insert tracker reads at its next cursor position; the
      // hedges need no rebuilding for it.
      kvnMazeMoveWithCursor() = !kvnMazeMoveWithCursor();
      regenerate = false;
    }
    else if (name == QLatin1String("Refresh"))
    {
    }
    else if (name == QLatin1String("Alghoritm"))
    {
      // Text that matches no algorithm's name selects algorithm 0.
      o.algorithm = 0;
      for (int i = 0; i < vad::maze::kMazeAlgorithmCount; ++i)
        if (value.toQString() == algorithmText(i))
          o.algorithm = i;
    }
    else
      return false;
    // Here a false regenerate means that a length could not be read, except for "Move", which
    // clears it on purpose.
    if (!regenerate && name != QLatin1String("Move"))
      return false;
  }
  else
  {
    int slot = -1;
    if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager() &&
        m_pMaterialCollector->setMaterialTabProperty(db, path, value, slot))
    {
      // A change of material returns here and does not regenerate the maze.
      action = Action_t(12);
      return true;
    }
    bool changed = false;
    if (!o.hedge.setProperty(db, path, value, changed))
      return false;
  }
  // The callback is set only while executeCommand runs; at other times an edit changes just the
  // options.
  if (regenerate && m_refreshCallback)
    m_refreshCallback();
  return true;
}

bool kvnMazeCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  if (path.toQString().contains(m_prefix.toQString() + QStringLiteral("Alghoritm")))
  {
    // The order matters only for display: the choice comes back as text, and setPropertyValue
    // looks up its index.
    for (int i : {1, 2, 0, 4})
      values.push_back(OdString::fromQString(algorithmText(i)));
    return true;
  }
  return SHedgeParameters::possibleValues(path, values);
}
