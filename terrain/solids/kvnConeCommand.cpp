/*
 * Supplies the cone command's panel rows, tied by address to one set of values that every run
 * shares.
 */
#include "kvnConeCommand.h"

#include <QtGlobal>

kvnConeCommand::Values& kvnConeCommand::values()
{
  static Values v{3.0, 0.5, 2.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnConeCommand::rows() const
{
  // The rows keep these addresses after the call returns, so the values must be static.
  Values& v = values();
  return {
    {OD_T("Height"), "Height", QT_TRANSLATE_NOOP("QObject", "Height"), Row::Length, &v.height, 0},
    {OD_T("RadiusTop"), "RayTop", QT_TRANSLATE_NOOP("QObject", "Radius Top"), Row::Length, &v.topRadius, 1},
    {OD_T("RadiusBottom"), "RayBottom", QT_TRANSLATE_NOOP("QObject", "Radius Bottom"), Row::Length, &v.bottomRadius, 2},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation,
     Row::kElevation},
  };
}
