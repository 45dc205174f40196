/*
 * Files a closed spline's depth, cut size and cut flag with the unit of the two lengths, and
 * converts the lengths when the drawing's unit changes. The current and the frozen layout both end
 * in readValues, which reads into locals and assigns the members last. A change to the order in
 * dwgOutFields needs the same change there, and a new version number.
 */
#include "kvnDbCuttingShape.h"

#include "kvnDbVersion.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCuttingShape, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

void kvnDbCuttingShape::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  filer->wrDouble(m_deepness);
  filer->wrDouble(m_cutSize);
  filer->wrBool(m_active);
  m_units.dwgOutFields(filer);
}

OdResult kvnDbCuttingShape::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<kvnTerrainXSplineParent>(*this, filer, &kvnDbCuttingShape::dwgInFields_20211018_1111, [&] {
    if (filer->bytesLeft() == 0)
    {
      // Written before the shape filed its values: those of a new shape.
      m_deepness = 0.0;
      m_cutSize = 1.0;
      m_active = true;
      m_units.Reset(filer->database());
      return eOk;
    }
    const int version = filer->rdInt32();
    return readValues(filer, version >= 2);
  });
}

OdResult kvnDbCuttingShape::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  // The word is not used but must be read, since the spline's fields follow it.
  filer->rdInt32();
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readValues(filer, false);
}

OdResult kvnDbCuttingShape::readValues(OdDbDwgFiler* filer, bool withUnits)
{
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  const double deepness = filer->rdDouble();
  const double cutSize = filer->rdDouble();
  const bool active = filer->rdBool();
  // Works on a copy, so that a unit block that fails halfway leaves the member as it was.
  kvnFieldEntityUnitTransform units = m_units;
  if (withUnits)
  {
    if (!units.dwgInFields(filer))
      return filer->filerStatus() != eOk ? filer->filerStatus() : eInvalidInput;
  }
  else
  {
    // Lengths filed without their unit are in the drawing's.
    units.Reset(filer->database());
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (!std::isfinite(deepness) || !std::isfinite(cutSize))
    return eInvalidInput;
  m_deepness = deepness;
  m_cutSize = cutSize;
  m_active = active;
  m_units = units;
  return eOk;
}

OdResult kvnDbCuttingShape::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  // The matrix itself never scales the two lengths; only a change of the drawing's unit does.
  if (m_units.ODAUnitChanged(database()))
  {
    m_deepness = m_units.convertDistance(m_deepness);
    m_cutSize = m_units.convertDistance(m_cutSize);
  }
  return res;
}
