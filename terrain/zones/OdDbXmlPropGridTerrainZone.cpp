/*
 * Shows a grid zone's resolution as a half size and turns an edit of it back into equal row and
 * column counts. An edit reads all the zone's parameters, replaces the two counts and writes the
 * whole set back; other names are tried as material edits.
 */
#include "OdDbXmlPropGridTerrainZone.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdVariant.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnZonePageSupport.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const OdChar* const kCategory = OD_T("Grid Terrain Zone");

} // namespace

bool OdDbXmlPropGridTerrainZone::setEntityValue(kvnDbGridTerrainZonePtr& zone, const OdString& name,
                                                const OdString& value, Action_t&)
{
  // A zone with no host drawing falls back to the drawing set on this source.
  OdDbDatabase* db = zone->hostDatabase() ? zone->hostDatabase() : OdDbDatabase::cast(database()).get();
  const OdString prefix = OdString(kCategory) + OD_T("/");
  if (name == prefix + OD_T("DivisionX") || name == prefix + OD_T("Columns"))
  {
    // The negated comparison also refuses NaN, and the upper bound keeps twice the value within an
    // int.
    double half = 0.0;
    // A half size below one is no grid.
    if (!kvnZoneReadLength(db, value, half) || !(half >= 1.0) || half > 1e6)
      return false;
    OdUInt8 lineSource = 0;
    int rows = 0, columns = 0;
    double rotation = 0.0, elevation = 0.0;
    zone->getParams(lineSource, rows, columns, rotation, elevation);
    // A half size of 2.5 gives 5 rows and 5 columns.
    const int n = int(std::trunc(2.0 * half));
    zone->upgradeOpen();
    zone->setParams(lineSource, n, n, rotation, elevation, true);
    return true;
  }
  // The Materials tab, as the combined zone's page applies it.
  return applyMaterialEdit(*zone, db, name, value, [&](int) { zone->invalidateGrid(false, true, true); });
}

bool OdDbXmlPropGridTerrainZone::writeOwnPage(kvnDbGridTerrainZonePtr& zone, OdPropContext& root) const
{
  OdUInt8 lineSource = 0;
  int rows = 0, columns = 0;
  double rotation = 0.0, elevation = 0.0;
  zone->getParams(lineSource, rows, columns, rotation, elevation);
  OdPropContext c = root.addCategory(kCategory);
  c.setVisibleName(kvnTerrainTr(QObject::tr("Grid Terrain Zone")));
  // Integer half of the columns: 7 shows as 3, and 0 or 1 shows as 1.
  c.addProperty(OD_T("Columns"), OdString().format(OD_T("%d"), std::max(1, columns / 2)), OD_T("int"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Grid Half Size")));
  return true;
}
