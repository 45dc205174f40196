/*
 * Maps command numbers to the command objects held as members of the module, and writes a spline's
 * defining data to the debug log. The two parts share no state: the lookup hands out addresses
 * inside the module object, while the dump works only on the entity it is given. The dump takes
 * one of two paths, fit points or NURBS data, and not both.
 */
#include "kvnTerrainModeller.h"
#include "kvnOCSplineNurbs.h"

#include "OdDbSpline.h"
#include "OdError.h"

#include <QtDebug>

// The pointer leads into this object, so it is valid only as long as the module object lives, and
// the caller must not delete it.
kvnOdEdCommand* kvnTerrainModeller::commandMember(int index)
{
  // Numbers start at 1 and run without gaps to 55, so 17 gives m_invalidateEntityCommand, while 0,
  // 56 or a negative index gives null. A loop counting up from 1 can therefore stop at the first
  // null. Renumbering a case changes which command a given index yields.
  switch (index)
  {
  case 1: return &m_createContourLineCommand;
  case 2: return &m_createConstrainCurveCommand;
  case 3: return &m_createBorderCommand;
  case 4: return &m_importBorderCommand;
  case 5: return &m_refineBorderLineCommand;
  case 6: return &m_triangleInfoCommand;
  case 7: return &m_extractSectionCommand;
  case 8: return &m_buildTerrainCommand;
  case 9: return &m_xZoneCommand;
  case 10: return &m_buildWallCommand;
  case 11: return &m_buildCurbCommand;
  case 12: return &m_buildHedgeCommand;
  case 13: return &m_dbWaterFallCommand;
  case 14: return &m_buildBuildingCommand;
  case 15: return &m_patioCommand;
  case 16: return &m_poolDeckCommand;
  case 17: return &m_invalidateEntityCommand;
  case 18: return &m_detachPatioCommand;
  case 19: return &m_attachPatioCommand;
  case 20: return &m_swimPoolCommand;
  case 21: return &m_linearFillCommand;
  case 22: return &m_areaFillCommand;
  case 23: return &m_swimPoolHopperCommand;
  case 24: return &m_swimPoolEdgeCommand;
  case 25: return &m_gridTerrainZoneCommand;
  case 26: return &m_createRadialTerrainZoneCommand;
  case 27: return &m_createOffsetTerrainZoneCommand;
  case 28: return &m_selectBorderCommand;
  case 29: return &m_showKeywordsCommand;
  case 30: return &m_pondCommand;
  case 31: return &m_roadCommand;
  case 32: return &m_dbRoadJunctionCommand;
  case 33: return &m_prismCommand;
  case 34: return &m_coneCommand;
  case 35: return &m_sphereCommand;
  case 36: return &m_torusCommand;
  case 37: return &m_rampCommand;
  case 38: return &m_extrudeCommand;
  case 39: return &m_sweepCommand;
  case 40: return &m_revolveCommand;
  case 41: return &m_stairCommand;
  case 42: return &m_placeObjectCommand;
  case 43: return &m_recalcEntityPlaceObjectsCommand;
  case 44: return &m_fenceCommand;
  case 45: return &m_fenceGateCommand;
  case 46: return &m_boxCommand;
  case 47: return &m_cylinderCommand;
  case 48: return &m_cuttingShapeCommand;
  case 49: return &m_vozizazoConvertCommand;
  case 50: return &m_vozizazoExportCommand;
  case 51: return &m_objectsLegendCommand;
  case 52: return &m_billOfMaterialsCommand;
  case 53: return &m_mazeCommand;
  case 54: return &m_dimLinearCommand;
  case 55: return &m_rectangleCommand;
  default: return nullptr;
  }
}

// ---- diagnostics

void kvnTerrainModeller::dumpSpline(const OdDbEntity* entity)
{
  const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(entity);
  if (!spline)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, OdDbSpline::desc());
  // Default number formatting keeps six significant digits, so a coordinate of 1234567.5 is logged
  // as 1.23457e+06.
  const auto xyz = [](const OdGePoint3d& p) { return QStringLiteral("%1, %2, %3").arg(p.x).arg(p.y).arg(p.z); };
  if (spline->type() == OdDbSpline::kFitPoints && spline->numFitPoints() > 0) {
    qDebug().noquote() << "Spline Type: " << int(spline->type());
    qDebug().noquote() << "Degree: " << spline->degree();
    for (int i = 0; i < spline->numFitPoints(); ++i) {
      OdGePoint3d p;
      spline->getFitPointAt(i, p);
      qDebug().noquote() << "FP" << i << ": " << xyz(p);
    }
    // Control points, knots and weights are not logged for a spline handled by its fit points.
    return;
  }
  kvnOCSplineNurbs d;
  if (!d.read(spline))
    return;
  qDebug().noquote() << "IsPeriodic: " << (d.periodic ? "true" : "false");
  qDebug().noquote() << "IsClosed: " << (d.closed ? "true" : "false");
  qDebug().noquote() << "IsRational: " << (d.rational ? "true" : "false");
  qDebug().noquote() << "cvpTolerance: " << d.pointTol;
  qDebug().noquote() << "knotTolerance: " << d.knotTol;
  for (int i = 0; i < int(d.points.size()); ++i)
    qDebug().noquote() << "CV" << i << ": " << xyz(d.points[i]);
  for (int i = 0; i < int(d.knots.size()); ++i)
    qDebug().noquote() << "KNOT" << i << ": " << d.knots[i];
  // The loop is bounded by the array's own size, so empty weights add no lines.
  for (int i = 0; i < int(d.weights.size()); ++i)
    qDebug().noquote() << "WEIGHT" << i << ": " << d.weights[i];
}
