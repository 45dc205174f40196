/*
 * Answers terrain heights for one drawing, either from a process-wide elevation function or from
 * the terrain module through the drawing's main border, which the constructor opens for read and
 * the object keeps.
 */
#include "TTerrainAccess.h"

#include "IkvnTerrainModellerModule.h"

#include "OdDbObjectId.h"

namespace {

TTerrainAccess::ElevationFunction g_elevation = nullptr;

} // namespace

void TTerrainAccess::setElevationFunction(ElevationFunction function) { g_elevation = function; }

OdDbObjectId TTerrainAccess::mainBorderId(OdDbDatabase* database)
{
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  return terrain && database ? terrain->getMainBorderId(database) : OdDbObjectId();
}

TTerrainAccess::TTerrainAccess(OdDbDatabase* database) : m_database(database)
{
  if (!database)
    return;
  // An installed function takes precedence; the border is then neither looked up nor opened.
  if (g_elevation)
  {
    m_open = true;
    return;
  }
  const OdDbObjectId id = mainBorderId(database);
  if (id.isValid() && !id.isErased())
    m_border = id.openObject(OdDb::kForRead);
  m_open = !m_border.isNull();
}

bool TTerrainAccess::elevation(double x, double y, double& z) const
{
  if (!m_open)
    return false;
  if (g_elevation)
    return g_elevation(m_database, x, y, z);
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  // The module writes into a local, so z keeps the caller's value when no height is found.
  double found = z;
  if (!terrain || !terrain->getElevation(OdRxObjectPtr(m_border.get()), x, y, found, true))
    return false;
  z = found;
  return true;
}
