/*
 * Holds the polyline of a spline draped on the terrain and draws it while the spline is edited.
 * updatePath fills the single PathData through either an installed draping function or the spline
 * edit interface; the draw calls then send the stored points out without draping again. The two
 * function pointers are shared by the whole process, so setting one affects each hook object.
 * PathData also files, transforms and measures its points.
 */
#include "CModifySplineInterface.h"

#include "TFilerBounds.h"
#include "TTerrainAccess.h"
#include "kvnBaseSplineEditInterface.h"

#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdGiWorldDraw.h"

namespace {

CModifySplineInterface::TerrainPathFunction g_terrainPath = nullptr;
CModifySplineInterface::MainBorderFunction g_mainBorder = nullptr;

} // namespace

void CModifySplineInterface::setTerrainPathFunction(TerrainPathFunction function) { g_terrainPath = function; }
void CModifySplineInterface::setMainBorderFunction(MainBorderFunction function) { g_mainBorder = function; }

CModifySplineInterface::PathData::PathData() : m_color(0, 0, 0) {}

// The size is read after the emptying, so the result is 0 and not the number of points dropped.
// Colour and database stay as they were.
int CModifySplineInterface::PathData::clear()
{
  m_points.clear();
  return int(m_points.size());
}

void CModifySplineInterface::PathData::update(OdDbDatabasePtr database, OdDbObjectPtr spline, bool skipIdCheck,
                                              bool highlighted)
{
  m_database = database;
  // A null spline keeps the points and colour of the previous update, while the id check below
  // empties the points.
  if (spline.isNull())
    return;
  // skipIdCheck lets a spline without a valid object id, such as one not yet added to a drawing,
  // be draped all the same.
  if (!skipIdCheck && !spline->objectId().isValid())
  {
    m_points.clear();
    return;
  }
  if (highlighted)
    m_color = OdCmEntityColor(255, 255, 0);
  else if (const OdDbEntity* entity = OdDbEntity::cast(spline.get()))
    m_color = entity->entityColor();
  // The old points go before draping, so a failed draping leaves an empty path and not a stale
  // one.
  m_points.clear();
  if (database.isNull())
    return;
  OdGePoint3dArray points;
  const bool draped = g_terrainPath ? g_terrainPath(database.get(), spline.get(), points)
                                    : kvnBaseSplineEditInterface::getTerrainPath(database, spline, points);
  if (draped)
    m_points = points;
}

bool CModifySplineInterface::PathData::dwgIn(OdDbDwgFiler* filer)
{
  m_points.clear();
  filer->rdInt32();
  const OdInt32 count = filer->rdInt32();
  if (count <= 0)
    return true;
  // The count is checked against the filer before reserve, so a damaged count cannot ask for a
  // huge allocation.
  if (!filerHoldsCount(filer, count, kFiledPointBytes))
    return false;
  m_points.reserve(count);
  for (OdInt32 i = 0; i < count; ++i)
    m_points.push_back(filer->rdPoint3d());
  return true;
}

bool CModifySplineInterface::PathData::dwgOut(OdDbDwgFiler* filer) const
{
  filer->wrInt32(0);
  filer->wrInt32(OdInt32(m_points.size()));
  for (const OdGePoint3d& p : m_points)
    filer->wrPoint3d(p);
  return true;
}

void CModifySplineInterface::PathData::transformBy(const OdGeMatrix3d& xform)
{
  for (OdGePoint3d& p : m_points)
    p.transformBy(xform);
}

bool CModifySplineInterface::PathData::worldDraw(OdGiWorldDraw* draw) const
{
  this->draw(draw);
  return true;
}

void CModifySplineInterface::PathData::draw(OdGiCommonDraw* draw) const
{
  if (!draw || m_points.size() < 2)
    return;
  OdCmEntityColor color(m_color);
  draw->subEntityTraits().setTrueColor(color);
  draw->rawGeometry().polyline(OdInt32(m_points.size()), m_points.getPtr(), nullptr, -1);
}

double CModifySplineInterface::PathData::length() const
{
  double total = 0.0;
  // Starting at 1 gives 0 for an empty or single-point path. Points (0,0,0), (3,4,0) and (3,4,12)
  // give 5 + 12 = 17.
  for (size_t i = 1; i < m_points.size(); ++i)
    total += m_points[i - 1].distanceTo(m_points[i]);
  return total;
}

void CModifySplineInterface::draw(OdGiCommonDraw* draw, bool highlighted)
{
  if (!draw)
    return;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  // The traits belong to the draw context and outlive this call, so the transparency is put back
  // for whatever is drawn next.
  const OdCmTransparency saved = traits.transparency();
  if (highlighted)
    traits.setTransparency(OdCmTransparency(1.0));
  m_path.draw(draw);
  if (highlighted)
    traits.setTransparency(saved);
}

bool CModifySplineInterface::hasNoTerrain(OdDbDatabasePtr database)
{
  const MainBorderFunction border = g_mainBorder ? g_mainBorder : TTerrainAccess::mainBorderId;
  return !border(database.get()).isValid();
}

int CModifySplineInterface::clearPath() { return m_path.clear(); }

bool CModifySplineInterface::updatePath(OdDbDatabasePtr database, OdDbObjectPtr spline, bool skipIdCheck)
{
  // Passing true for highlighted makes the path yellow instead of the spline's own colour.
  m_path.update(database, spline, skipIdCheck, true);
  return true;
}

void CModifySplineInterface::drawPath(OdGiCommonDraw* draw) { this->draw(draw, false); }
