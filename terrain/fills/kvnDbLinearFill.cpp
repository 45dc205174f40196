/*
 * Repeats library blocks along a guide spline and keeps the resulting placements in m_filed, path
 * by path. A rebuild gathers each path's items, has layoutPaths compute the transforms side by
 * side, perhaps on several threads, and then reconciles them with the existing copies on the
 * calling thread. Paths, items, results and refusals are matched by index alone, so their order
 * must not change between these steps. The filed record and the parameters dictionary are both
 * driven by the table of linearFillPathRows.
 */
#include "kvnDbLinearFill.h"
#include "kvnFillElements.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteParameterTable.h"

#include "CObjectsLegendManager.h"
#include "IkvnConsole.h"
#include "TFilerBounds.h"
#include "kvnDbBorder.h"
#include "kvnBorderReactorPause.h"
#include "kvnDbXBlock.h"
#include "kvnNurbsData.h"
#include "kvnObjectsLegend.h"
#include "kvnOdDbXBlocksManager.h"
#include "OdParallelFor.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <Standard_Failure.hxx>

#include <QObject>

#include <cmath>
#include <cstring>
#include <exception>

#ifdef _OPENMP
#include <omp.h>
#endif

ODRX_DEFINE_MEMBERS_EX(kvnDbLinearFill, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbLinearFill"), OD_T("kvnDbLinearFill"))

namespace {

// Shared by all linear fills of the process. At 0 or below, layoutPaths judges by the amount of
// work whether several threads pay.
int g_layoutThreads = 0;

// The distance of the second path, index 1, is keyed "PathDistance_1".
QString indexedKey(const char* prefix, int index)
{
  return QString::fromLatin1(prefix) + QLatin1Char('_') + QString::number(index);
}

using PathRow = kvnSiteParameter<LinearFillPath>;

OdString positionPageText(int v) { return fillEnumText(v, &pathPositionText); }
int positionOfPageText(const OdString& text) { return fillEnumFromText(text, kPathLeftRight + 1, &pathPositionText); }

// Tells apart the two rows that filing hands to a callback: the one that is not Items is taken as
// the placements.
bool isItems(const PathRow& r) { return std::strcmp(r.name, "Items") == 0; }

} // namespace

const std::array<PathRow, 4>& linearFillPathRows()
{
  using P = LinearFillPath;
  // Moving a row changes the filed layout, and renaming a published row changes its dictionary
  // keys, so existing drawings and dictionaries depend on both.
  static const std::array<PathRow, 4> table = {
    PathRow::choice8("PathPosition", &P::position).publish().page(0, QT_TRANSLATE_NOOP("QObject", "Position"))
      .texts(&positionPageText, &positionOfPageText, nullptr),
    PathRow::length("PathDistance", &P::distance).publish().page(1, QT_TRANSLATE_NOOP("QObject", "Distance")),
    PathRow::elsewhere("Items"),
    PathRow::elsewhere("Placements"),
  };
  return table;
}

kvnDbLinearFill::kvnDbLinearFill() = default;

kvnDbLinearFill::~kvnDbLinearFill() = default;

void kvnDbLinearFill::setLayoutThreads(int threads) { g_layoutThreads = threads; }

void kvnDbLinearFill::getPaths(LinearFillPathList& paths) const
{
  assertReadEnabled();
  paths = m_filed.paths;
  // The placements name block references that this fill moves and erases itself, so they do not
  // leave with the paths.
  for (LinearFillPath& path : paths)
    path.placements.clear();
}

void kvnDbLinearFill::setPaths(const LinearFillPathList& paths, bool rebuild)
{
  assertWriteEnabled();
  LinearFillPathList next = paths;
  if (rebuild)
  {
    // The rebuild moves and re-points the copies of the paths both lists hold.
    for (size_t i = 0; i < next.size(); ++i)
      next[i].placements = i < m_filed.paths.size() ? m_filed.paths[i].placements : FillPlacementList();
    // Going from three paths to two, the copies of index 2 are erased here, because the rebuild
    // would no longer find them in any path.
    for (size_t i = next.size(); i < m_filed.paths.size(); ++i)
      eraseFillPlacements(m_filed.paths[i].placements);
  }
  else
  {
    // Has to come before m_filed.paths is replaced, since the copies are found through the old
    // lists.
    erasePlacements();
    for (LinearFillPath& path : next)
      path.placements.clear();
  }
  m_filed.paths = next;
  if (rebuild)
    triggerRebuild();
}

const FillPlacementList& kvnDbLinearFill::placementsOf(int path) const
{
  assertReadEnabled();
  // Static, so that an index out of range can be answered with a reference that stays valid after
  // the call.
  static const FillPlacementList none;
  return path >= 0 && size_t(path) < m_filed.paths.size() ? m_filed.paths[size_t(path)].placements : none;
}

void kvnDbLinearFill::setPlacementsDirect(int path, const FillPlacementList& placements)
{
  assertWriteEnabled();
  if (path >= 0 && size_t(path) < m_filed.paths.size())
    m_filed.paths[size_t(path)].placements = placements;
}

FillPlacedCounts kvnDbLinearFill::placedCountByName() const
{
  assertReadEnabled();
  return m_filed.placedCounts;
}

const CModifySplineInterface::PathData& kvnDbLinearFill::pathData() const { return m_filed.pathData; }

// Copies the spline's data into a plain structure, so the layout tasks can read it from several
// threads without touching the entity.
LinearFillGuide kvnDbLinearFill::guide() const
{
  LinearFillGuide g;
  const kvnNurbsData data(this);
  g.degree = data.degree;
  g.rational = data.rational;
  for (const OdGePoint3d& p : data.points)
    g.points.push_back(p);
  for (double k : data.knots)
    g.knots.push_back(k);
  for (double w : data.weights)
    g.weights.push_back(w);
  OdDbDatabase* pDb = database();
  g.deflection = pDb ? kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.01) : 0.01;
  return g;
}

// Results and refused are filled anew, one entry per path. A path whose left side succeeded and
// right side failed still has the left placements in its result, so a caller must look at refused
// before using a list.
void kvnDbLinearFill::layoutPaths(const LinearFillGuide& guide, const std::vector<LinearFillPath>& paths,
                                  const std::vector<LinearFillSideItems>& sides, OdDbDatabase* pDb,
                                  std::vector<FillPlacementList>& results, std::vector<bool>& refused, int threads)
{
  // One task per side, so that a "Left+Right" path does not hold the loop up;
  // each writes its own list, joined per path (left first) after the loop.
  struct SideTask
  {
    size_t path;
    int side;
  };
  std::vector<SideTask> tasks;
  // A left-and-right path 0 followed by a centred path 1 gives three tasks: {0, 1}, {0, 2} and {1,
  // kPathCenter}.
  for (size_t i = 0; i < paths.size(); ++i)
  {
    if (paths[i].position == kPathLeftRight)
    {
      tasks.push_back({i, 1});
      tasks.push_back({i, 2});
    }
    else
      tasks.push_back({i, int(paths[i].position)});
  }
  const int n = int(tasks.size());
  std::vector<FillPlacementList> sideResults(tasks.size());
  std::vector<char> tooLarge(paths.size(), 0);
  std::vector<char> failed(paths.size(), 0);
  // Held as char because vector<bool> packs its entries into shared bytes, and threads setting
  // neighbouring flags would then race.
  std::vector<char> sideTooLarge(tasks.size(), 0), sideFailed(tasks.size(), 0);
#ifdef _OPENMP
  // No more threads than sides: the others would only wait for the team. A
  // team pays only for many positions (by the guide's control polygon, which
  // is at least as long as the guide): a few hundred are placed faster here.
  double positions = 0.0;
  if (threads <= 0)
  {
    double polygon = 0.0;
    for (size_t i = 1; i < guide.points.size(); ++i)
      polygon += guide.points[i].distanceTo(guide.points[i - 1]);
    // Two sides with 4 items repeated 3000 times each give 24000 positions, above the 10000 from
    // which a team is used. A thread count asked for by the caller skips this estimate.
    for (const SideTask& task : tasks)
      positions += linearFillRepetitions(polygon, paths[task.path].items) * double(paths[task.path].items.size());
  }
  const bool team = n > 1 && (threads > 0 || positions > 10000.0);
  // Three sides on eight processors give a width of 3; without any sides the outer max still keeps
  // it at 1.
  const int width = std::max(1, std::min(n, threads > 0 ? threads : omp_get_max_threads()));
  // A parallel region met inside an active team then runs on one thread instead of multiplying the
  // threads.
  omp_set_max_active_levels(1);
#else
  const bool team = false;
  const int width = 1;
#endif
  odParallelFor(0, n, [&](int t) {
    const SideTask& task = tasks[size_t(t)];
    // An exception must not leave an OpenMP region, so it is caught within the task and passed on
    // as a flag, which also lets the other sides finish.
    try
    {
      // The sign of the distance is dropped, as the side number alone decides where the curve
      // lies.
      const double d = std::fabs(paths[task.path].distance);
      const opencascade::handle<Geom_BSplineCurve> curve = linearFillSideCurve(guide, d, task.side);
      if (placeAlongSide(curve, sides[task.path], sideResults[size_t(t)]) == LinearSideResult::kTooLarge)
        sideTooLarge[size_t(t)] = 1;
    }
    catch (const Standard_Failure&)
    {
      sideFailed[size_t(t)] = 1;
    }
    catch (const std::exception&)  // OdError too
    {
      sideFailed[size_t(t)] = 1;
    }
  }, odParallelWhen(team), width);
  results.assign(paths.size(), FillPlacementList());
  // Joined in task order, not in the order the threads finish, so the same input gives the same
  // list for any thread count.
  for (size_t t = 0; t < tasks.size(); ++t)
  {
    FillPlacementList& list = results[tasks[t].path];
    list.insert(list.end(), sideResults[t].begin(), sideResults[t].end());
    tooLarge[tasks[t].path] |= sideTooLarge[t];
    failed[tasks[t].path] |= sideFailed[t];
  }
  refused.assign(paths.size(), false);
  for (size_t i = 0; i < paths.size(); ++i)
  {
    // The limit is tested per side, but one side over it refuses the whole path and clears the
    // other side's placements too.
    if (tooLarge[i])
    {
      results[i].clear();
      reportFillLayoutTooLarge(QObject::tr("linear fill"), kMaxFillPositions);
    }
    if (failed[i])
      qWarning("A path of a linear fill could not be laid out.");
    refused[i] = tooLarge[i] || failed[i];
  }
  // Heights on the calling thread: the terrain's, the curve's outside it, 0 without terrain.
  kvnDbBorderPtr border;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  if (borderId.isValid())
    border = kvnDbBorder::cast(borderId.openObject().get());
  for (FillPlacementList& list : results)
    for (FillPlacement& placement : list)
    {
      const OdGeVector3d t = placement.transform.translation();
      OdGePoint3d p(t.x, t.y, t.z);
      double z = 0.0;
      if (!border.isNull())
      {
        // With a terrain, a copy at height 12 over ground at 15 goes to 15, and one outside the
        // terrain stays at 12. Without a terrain z remains 0 and the copy goes there.
        z = p.z;
        double ground = 0.0;
        if (border->getElevation(p.x, p.y, ground, false))
          z = ground;
      }
      if (z != p.z)
      {
        p.z = z;
        placement.transform.setTranslation(OdGeVector3d(p.x, p.y, p.z));
      }
    }
}

void kvnDbLinearFill::rebuild()
{
  runBuild("A linear fill", [this] {
    OdDbDatabase* pDb = database();
    const kvnSiteBuildPause suspension(pDb, OD_T("kvnDbLinearFill::rebuild"));
    m_filed.placedCounts.clear();
    // Taken before the layout, so a build that throws is not started again at the next close for
    // the same unchanged spline.
    takeSplineSnapshot();
    std::vector<LinearFillSideItems> sides;
    for (const LinearFillPath& path : m_filed.paths)
      sides.push_back(gatherLinearFillItems(path.items, pDb));
    std::vector<FillPlacementList> results;
    std::vector<bool> refused;
    layoutPaths(guide(), m_filed.paths, sides, pDb, results, refused, g_layoutThreads);
    if (!m_filed.paths.empty())
    {
      const OdDbObjectId space = fillTargetSpace(pDb, ownerId());
      for (size_t i = 0; i < m_filed.paths.size(); ++i)
      {
        // A refused path keeps the copies it had before the rebuild.
        if (refused[i])
          continue;
        // Old copies are erased even when the fill has no object id, while new ones are placed
        // only once it has one.
        if (results[i].empty())
          eraseFillPlacements(m_filed.paths[i].placements);
        else if (objectId().isValid())
          reconcileFillPlacements(m_filed.paths[i].placements, results[i], pDb, space, m_filed.placedCounts);
      }
    }
    m_filed.pathData.update(OdDbDatabasePtr(pDb), OdDbObjectPtr(this), false, false);
    kvnObjectsLegend::updateMainLegendId(pDb);
  });
}

void kvnDbLinearFill::erasePlacements()
{
  assertWriteEnabled();
  for (LinearFillPath& path : m_filed.paths)
    eraseFillPlacements(path.placements);
}

void kvnDbLinearFill::dropPlacementsOnTerrain()
{
  for (const LinearFillPath& path : m_filed.paths)
    dropFillPlacementsOnTerrain(path.placements, database());
}

void kvnDbLinearFill::addInLegend(CObjectsLegendManager& legend, int representation) const
{
  assertReadEnabled();
  for (const LinearFillPath& path : m_filed.paths)
    addFillPlacementsToLegend(path.placements, legend, representation);
}

// Stops at the first path that fails. Paths before it keep their duplicates, and paths after it
// lose their reference ids, so this fill does not go on to manage copies belonging to its source.
bool kvnDbLinearFill::duplicateOwnedObjects()
{
  assertWriteEnabled();
  for (size_t i = 0; i < m_filed.paths.size(); ++i)
    if (!duplicateFillPlacements(m_filed.paths[i].placements))
    {
      // The later paths name none of the source's copies either.
      for (size_t j = i + 1; j < m_filed.paths.size(); ++j)
        for (FillPlacement& placement : m_filed.paths[j].placements)
          placement.blockReferenceId = OdDbObjectId();
      return false;
    }
  return true;
}

// Converts the distance and the items only. Placements need nothing here: subTransformBy moves
// them by the matrix, and copyParametersFrom has none at this point.
void kvnDbLinearFill::convertPathUnits(LinearFillPath& path, const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, path, linearFillPathRows());
  for (FillItem& item : path.items)
    item.convertUnits(units);
}

// ---- Parameters dictionary

const QMap<QString, QVariant>& kvnDbLinearFill::getParametersDictionary() const
{
  assertReadEnabled();
  kvnFillDictionary(m_parametersCache, "LinearFill", {});
  const int n = int(m_filed.paths.size());
  // The count is not inserted for a fill without paths; setParametersByDictionary reads a missing
  // count as 0.
  if (n > 0)
    m_parametersCache.insert(QStringLiteral("PathCount"), n);
  for (int i = 0; i < n; ++i)
  {
    const LinearFillPath& path = m_filed.paths[size_t(i)];
    for (const PathRow& r : linearFillPathRows())
      if (r.published)
        m_parametersCache.insert(indexedKey(r.name, i), r.value(path));
    m_parametersCache.insert(indexedKey("Elements", i), fillItemsToElements(path.items, database()));
  }
  return m_parametersCache;
}

void kvnDbLinearFill::setParametersByDictionary(const QMap<QString, QVariant>& d)
{
  assertWriteEnabled();
  m_filed.paths.clear();
  const int n = d.value(QStringLiteral("PathCount")).toInt();
  for (int i = 0; i < n; ++i)
  {
    LinearFillPath path;
    // Each published row is written through its member pointer, choice for an integer and real for
    // a double. A missing key gives 0.
    for (const PathRow& r : linearFillPathRows())
      if (r.published && r.choice)
        path.*r.choice = d.value(indexedKey(r.name, i)).toInt();
      else if (r.published)
        path.*r.real = d.value(indexedKey(r.name, i)).toDouble();
    const auto elements = d.constFind(indexedKey("Elements", i));
    // A path without elements is skipped and later ones move up: with PathCount 3 and no
    // "Elements_1", paths 0 and 2 end up at indices 0 and 1.
    if (elements == d.constEnd())
      continue;
    bool stopped = false;
    path.items = fillItemsFromElements(elements->toList(), database(), true, &stopped);
    if (stopped)
      return;
    m_filed.paths.push_back(path);
  }
}

bool kvnDbLinearFill::copyParametersFrom(OdDbEntity* entity)
{
  kvnDbLinearFill* other = entity ? kvnDbLinearFill::cast(entity).get() : nullptr;
  if (!other)
    return false;
  assertWriteEnabled();
  const OdDb::UnitsValue from = other->m_filed.unitTransform.getLastUnit();
  const OdDb::UnitsValue own = m_filed.unitTransform.getLastUnit();
  // Set without a rebuild, because the lengths may still be in the other fill's unit until the
  // loop below has converted them.
  setPaths(other->m_filed.paths, false);
  if (from != own)
  {
    kvnFieldEntityUnitTransform units;
    units.initConvertFrom(database(), from);
    for (LinearFillPath& path : m_filed.paths)
      convertPathUnits(path, units);
  }
  return true;
}

// ---- Filing

void kvnDbLinearFill::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  const Filed& f = m_filed;
  // A single count that does not fit makes the whole record wide, since a reader picks the count
  // width once, from the version word. 32768 paths are enough.
  bool wide = f.paths.size() > 32767 || !fillCountsFitNarrow(0, 0, f.placedCounts);
  for (const LinearFillPath& path : f.paths)
    wide = wide || !fillCountsFitNarrow(path.items.size(), path.placements.size(), FillPlacedCounts());
  writeFillVersionWord(filer, wide ? kWideVersion : kVersion, kWideVersion, OdInt32(f.paths.size()));
  for (const LinearFillPath& path : f.paths)
    kvnWriteParameters(filer, path, linearFillPathRows(), [&](const PathRow& r) {
      if (isItems(r))
        writeFillItems(filer, path.items, wide);
      else
        writeFillPlacements(filer, path.placements, wide);
    });
  writeFillPlacedCounts(filer, f.placedCounts, wide);
  writeFillPathAndUnits(filer, f.pathData, f.unitTransform);
}

OdResult kvnDbLinearFill::dwgInFields(OdDbDwgFiler* filer)
{
  // Read into a local record, so a failure part way leaves the fill's paths and placements as they
  // were.
  Filed f;
  const OdResult read = readFillRecord(filer, [&]() -> OdResult {
    int version = 0;
    OdInt32 count = 0;
    const OdResult word = readFillVersionWord(filer, kWideVersion, version, count);
    if (word != eOk)
      return word;
    const bool wide = version == kWideVersion;
    // A path holds at least its position, distance and two counts.
    if (!filerHoldsCount(filer, count, 2 + kFiledDoubleBytes + 6))
      return eInvalidInput;
    // Versions 3 and 4 differ only in the width of their counts, so both read placements at level
    // 6; version 2 passes 2.
    const int level = version >= 3 ? 6 : version;
    // Memory is set aside only after the count was checked against what the filer holds, so a
    // damaged count cannot ask for a huge allocation.
    f.paths.resize(size_t(count));
    for (LinearFillPath& path : f.paths)
    {
      // Carries the error code out of the callback, which itself answers only whether the item or
      // placement row was read.
      OdResult res = eOk;
      kvnReadParameters(filer, version, path, linearFillPathRows(), [&](const PathRow& r) {
        res = isItems(r) ? readFillItems(filer, path.items, wide)
                         : readFillPlacements(filer, path.placements, wide, level);
        return res == eOk;
      });
      if (res != eOk)
        return res;
    }
    const OdResult counts = readFillPlacedCounts(filer, f.placedCounts, wide);
    if (counts != eOk)
      return counts;
    return readFillPathAndUnits(filer, version, database(), f.pathData, f.unitTransform);
  });
  if (read != eOk)
    return read;
  m_filed = std::move(f);
  setModifyInterface(&m_modifyInterface);
  // Without this the next close would compare the spline just read with an older snapshot and take
  // it for an edit.
  takeSplineSnapshot();
  return eOk;
}

// ---- Entity

OdResult kvnDbLinearFill::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  // A fill that is not in a database yet has only its spline transformed.
  if (res != eOk || !objectId().isValid())
    return res;
  OdDbDatabase* pDb = database();
  // The distances and item lengths follow a change of drawing unit, not the scale of the matrix.
  if (m_filed.unitTransform.ODAUnitChanged(pDb))
    for (LinearFillPath& path : m_filed.paths)
      convertPathUnits(path, m_filed.unitTransform);
  for (const LinearFillPath& path : m_filed.paths)
    transformFillPlacements(path.placements, xform);
  m_filed.pathData.transformBy(xform);
  // The copies have moved along with the guide, so the close must not see the move as an edit and
  // lay them out again.
  takeSplineSnapshot();
  // Comes after the move, because the copies may now stand over different ground.
  dropPlacementsOnTerrain();
  return res;
}
