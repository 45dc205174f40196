/*
 * Reads and edits the spoke count, ring count, taper and height offset of a radial zone. An edit
 * fetches the complete parameter set, swaps in the one changed value and passes everything back,
 * since setParams takes them together. Other names go to the material handler. The same source
 * also serves a radial zone that is the centre of a combined zone, where the drawing has to come
 * from the source itself.
 */
#include "OdDbXmlPropRadialTerrainZone.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdVariant.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnZonePageSupport.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const OdChar* const kCategory = OD_T("Radial Terrain Zone");

} // namespace

bool OdDbXmlPropRadialTerrainZone::setEntityValue(kvnDbRadialTerrainZonePtr& zone, const OdString& name,
                                                  const OdString& value, Action_t&)
{
  // A combined zone's centre is no object of the drawing: the source is given its drawing.
  OdDbDatabase* db = zone->database() ? zone->database() : OdDbDatabase::cast(database()).get();
  const OdString prefix = OdString(kCategory) + OD_T("/");
  OdInt32 lineSource = 0;
  OdArray<double> heights;
  int segments = 0, zones = 0;
  double taper = 0.0, offset = 0.0;
  zone->getParams(lineSource, heights, segments, zones, taper, offset);
  // "Zones" is accepted as an edit although writeOwnPage does not list it.
  if (name == prefix + OD_T("Segments") || name == prefix + OD_T("Zones"))
  {
    double v = 0.0;
    int n = 0;
    // The text must pass both readers: v keeps the fraction for the comparison below, and n is the
    // count that is stored.
    if (!kvnZoneReadLength(db, value, v) || !kvnZoneReadCount(db, value, std::numeric_limits<int>::max(), n))
      return false;
    const bool spokes = name == prefix + OD_T("Segments");
    // The same spoke count again rebuilds nothing.
    if (spokes && std::fabs(v - segments) <= 1e-10)
      return true;
    zone->upgradeOpen();
    // The count that was not edited goes back as it was read.
    zone->setParams(lineSource, heights, spokes ? n : segments, spokes ? zones : n, taper, offset, true);
    return true;
  }
  const bool isTaper = name == prefix + OD_T("TaperFactor");
  if (isTaper || name == prefix + OD_T("GridZOffset"))
  {
    double v = 0.0;
    if (!kvnZoneReadLength(db, value, v))
      return false;
    zone->upgradeOpen();
    // As with the counts, one of the two values is new and the other is returned unchanged.
    zone->setParams(lineSource, heights, segments, zones, isTaper ? v : taper, isTaper ? offset : v, true);
    return true;
  }
  // The Materials tab, as the combined zone's page applies it.
  return applyMaterialEdit(*zone, db, name, value, [&](int slot) { zone->updatePolyMesh(slot); });
}

bool OdDbXmlPropRadialTerrainZone::writeOwnPage(kvnDbRadialTerrainZonePtr& zone, OdPropContext& root) const
{
  OdInt32 lineSource = 0;
  OdArray<double> heights;
  int segments = 0, zones = 0;
  double taper = 0.0, offset = 0.0;
  zone->getParams(lineSource, heights, segments, zones, taper, offset);
  OdPropContext c = root.addCategory(kCategory);
  c.setVisibleName(kvnTerrainTr(QObject::tr("Radial Terrain Zone")));
  c.addProperty(OD_T("Segments"), OdString().format(OD_T("%d"), segments), OD_T("int"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Segments")))
    .attr(OD_T("Min"), OD_T("3"))
    .attr(OD_T("Max"), OD_T("180"))
    .attr(OD_T("step"), OD_T("1"));
  // The taper is formatted as a plain number, while the offset below is formatted as a distance.
  c.addProperty(OD_T("TaperFactor"), OdPropContext::valueToString(this, OdVariant(taper), OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Taper factor")));
  c.addProperty(OD_T("GridZOffset"), OdPropContext::valueToString(this, OdVariant(offset), OD_T("distance")),
                OD_T("distance"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Z Offset")));
  return true;
}
