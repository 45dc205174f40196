/*
 * Edits the rings of an offset zone as a group: their number, and one distance and one level
 * shared by them all. An edit reads the full parameters, changes the local copy of the rings and
 * hands the set back through setParams. Values are parsed before the zone is opened for writing,
 * so a refused one leaves it untouched. The page shows the first ring's values on behalf of the
 * rest.
 */
#include "OdDbXmlPropOffsetTerrainZone.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdVariant.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnZonePageSupport.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const OdChar* const kCategory = OD_T("Offset Terrain Zone");

} // namespace

bool OdDbXmlPropOffsetTerrainZone::setEntityValue(kvnDbOffsetTerrainZonePtr& zone, const OdString& name,
                                                  const OdString& value, Action_t&)
{
  OdDbDatabase* db = zone->database();
  const OdString prefix = OdString(kCategory) + OD_T("/");
  OdInt32 lineSource = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets rings;
  zone->getParams(lineSource, levels, rings);
  if (name == prefix + OD_T("MaxZones"))
  {
    int n = 0;
    if (!kvnZoneReadCount(db, value, kvnZoneMaxRings, n))
      return false;
    zone->upgradeOpen();
    // An unchanged count skips the resize and the grid invalidation, but the parameters are still
    // set.
    if (n != int(rings.size()))
    {
      // New rings take the first ring's distance and level.
      kvnDbOffsetTerrainZone::TerrainZoneOffset added;
      if (!rings.isEmpty())
      {
        added.offsetDistance = rings[0].offsetDistance;
        added.offsetLevel = rings[0].offsetLevel;
      }
      // Going from 3 rings to 5 appends two copies of the first; going from 5 to 3 drops the last
      // two.
      rings.resize(unsigned(n), added);
      zone->invalidateGrid(true);
    }
    zone->setParams(lineSource, levels, rings, true);
    return true;
  }
  const bool distance = name == prefix + OD_T("OffsetDistance");
  if (distance || name == prefix + OD_T("OffsetLevel"))
  {
    double v = 0.0;
    if (!kvnZoneReadLength(db, value, v))
      return false;
    zone->upgradeOpen();
    // Only the first ring is compared, since its value is the one displayed. With 5.0 stored,
    // typing 5.00005 changes nothing.
    if (!rings.isEmpty() &&
        std::fabs((distance ? rings[0].offsetDistance : rings[0].offsetLevel) - v) > 1e-4)
    {
      // The new value overwrites that of each ring, so rings that differed before become alike.
      for (kvnDbOffsetTerrainZone::TerrainZoneOffset& ring : rings)
        (distance ? ring.offsetDistance : ring.offsetLevel) = v;
      zone->invalidateGrid(true);
    }
    zone->setParams(lineSource, levels, rings, true);
    return true;
  }
  return applyMaterialEdit(*zone, db, name, value, [&](int slot) { zone->updatePolyMesh(slot); });
}

bool OdDbXmlPropOffsetTerrainZone::writeOwnPage(kvnDbOffsetTerrainZonePtr& zone, OdPropContext& root) const
{
  OdInt32 lineSource = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets rings;
  zone->getParams(lineSource, levels, rings);
  auto number = [this](double v) { return OdPropContext::valueToString(this, OdVariant(v), OD_T("double")); };
  OdPropContext c = root.addCategory(kCategory);
  c.setVisibleName(kvnTerrainTr(QObject::tr("Offset Terrain Zone")));
  c.addProperty(OD_T("MaxZones"), OdString().format(OD_T("%d"), int(rings.size())), OD_T("int"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Max Zones")));
  // With no rings the page shows 5 and 0 as placeholders; they are not stored in the zone.
  c.addProperty(OD_T("OffsetDistance"), number(rings.isEmpty() ? 5.0 : rings[0].offsetDistance), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Offset Distance")));
  c.addProperty(OD_T("OffsetLevel"), number(rings.isEmpty() ? 0.0 : rings[0].offsetLevel), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Offset Level")));
  return true;
}
