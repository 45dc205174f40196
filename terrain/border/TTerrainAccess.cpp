/*
 * Answers height questions through one function set for the whole program or, without it, through
 * the drawing's main border, which the constructor opens for reading and the object then holds.
 */
#include "TTerrainAccess.h"

#include "kvnDbBorder.h"

#include "OdDbObjectId.h"

namespace {

TTerrainAccess::ElevationFunction g_elevation = nullptr;

} // namespace

void TTerrainAccess::setElevationFunction(ElevationFunction function) { g_elevation = function; }

OdDbObjectId TTerrainAccess::mainBorderId(OdDbDatabase* database)
{
  return database ? kvnDbBorder::getMainBorderId(database) : OdDbObjectId();
}

TTerrainAccess::TTerrainAccess(OdDbDatabase* database) : m_database(database)
{
  if (!database)
    return;
  // With a function set the border is not looked up, and m_border stays null.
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
  const kvnDbBorder* border = kvnDbBorder::cast(m_border.get());
  // The border writes into found, so z keeps the caller's value when the point has no height.
  double found = z;
  if (!border || !border->getElevation(x, y, found, true))
    return false;
  z = found;
  return true;
}
