/*
 * Converts drawing transforms and units to the viewer's frame. engineConversion combines
 * engineMirror with a scaling of 100 and moves a point exactly as toEnginePoint does, so a change
 * to one needs the same change in the other.
 */
#include "kvnEngineFrame.h"

#include "IkvnDrawingUnits.h"

#include "OdDbDatabase.h"

#include <cmath>

const OdGeMatrix3d& engineConversion()
{
  static const OdGeMatrix3d matrix = engineMirror() * OdGeMatrix3d::scaling(100.0);
  return matrix;
}

const OdGeMatrix3d& engineMirror()
{
  static const OdGeMatrix3d matrix = [] {
    OdGeMatrix3d m;
    m.entry[0][0] = -1.0;
    return m;
  }();
  return matrix;
}

OdGeMatrix3d toEngineTransform(const OdGeMatrix3d& m)
{
  // Mirror * L * Mirror flips the signs of the entries of row 0 and column 0
  // except the corner; the translation is converted like a point.
  OdGeMatrix3d result;
  // For a quarter turn about z, the entry [0][1] = -1 becomes 1 and [1][0] = 1 becomes -1, so the
  // turn runs the other way in the mirrored frame.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result.entry[r][c] = ((r == 0) != (c == 0)) ? -m.entry[r][c] : m.entry[r][c];
  const OdGePoint3d t = toEnginePoint(OdGePoint3d(m.entry[0][3], m.entry[1][3], m.entry[2][3]));
  result.entry[0][3] = t.x;
  result.entry[1][3] = t.y;
  result.entry[2][3] = t.z;
  return result;
}

std::array<float, 16> toViewerMatrix(const OdGeMatrix3d& m)
{
  std::array<float, 16> values;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      // Negating a zero in toEngineTransform leaves -0.0, which this also turns into a plain 0.
      const double v = m.entry[r][c];
      values[size_t(4 * r + c)] = std::fabs(v) <= 1e-10 ? 0.0f : float(v);
    }
  return values;
}

double metresPerDrawingUnit(OdDbDatabase* pDb)
{
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  if (!app)
    return 1.0;
  return app->unitConversionFactor(kvnDrawingUnit(pDb), OdDb::kUnitsMeters);
}

OdGeMatrix3d rootTransform(OdDbDatabase* pDb) { return OdGeMatrix3d::scaling(metresPerDrawingUnit(pDb)); }
