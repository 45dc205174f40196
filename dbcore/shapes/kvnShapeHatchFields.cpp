/*
 * Sets, writes and reads the hatch look of an area shape; the reader depends on taking the values
 * in exactly the order in which the writer puts them.
 */
#include "kvnShapeHatchFields.h"

#include "OdDbFiler.h"
#include "kvnColorUtils.h"

using kvn::utils::color::aciColor;

// Only the pattern spacing comes from the caller; the other values are fixed.
void kvnShapeHatchFields::setDefaults(double spacing)
{
  backgroundColor = aciColor(3);
  lineColor = aciColor(3);
  transparency = 1.0;
  hatchStyle = 0;
  hatchObjectType = 1;
  patternType = 1;
  gradientType = 0;
  patternName = OD_T("SOLID");
  patternAngle = 0.0;
  patternScale = 1.0;
  patternSpacing = spacing;
  gradientName = OD_T("LINEAR");
  gradientAngle = 0.0;
  gradientShift = 0.0;
  gradientColor1 = aciColor(3);
  gradientColor2 = aciColor(3);
}

// No version word or count is written here, so a field added or moved on one side alone shifts all
// the values read after it.
void kvnShapeHatchFields::dwgOut(OdDbDwgFiler* filer) const
{
  backgroundColor.dwgOut(filer);
  lineColor.dwgOut(filer);
  filer->wrDouble(transparency);
  filer->wrInt32(hatchStyle);
  filer->wrInt32(hatchObjectType);
  filer->wrInt32(patternType);
  filer->wrInt32(gradientType);
  filer->wrString(patternName);
  filer->wrDouble(patternAngle);
  filer->wrDouble(patternScale);
  filer->wrDouble(patternSpacing);
  filer->wrString(gradientName);
  filer->wrDouble(gradientAngle);
  filer->wrDouble(gradientShift);
  filer->wrInt32(static_cast<OdInt32>(gradientColor1.color()));
  filer->wrInt32(static_cast<OdInt32>(gradientColor2.color()));
}

void kvnShapeHatchFields::dwgIn(OdDbDwgFiler* filer)
{
  backgroundColor.dwgIn(filer);
  lineColor.dwgIn(filer);
  transparency = filer->rdDouble();
  hatchStyle = filer->rdInt32();
  hatchObjectType = filer->rdInt32();
  patternType = filer->rdInt32();
  gradientType = filer->rdInt32();
  patternName = filer->rdString();
  patternAngle = filer->rdDouble();
  patternScale = filer->rdDouble();
  patternSpacing = filer->rdDouble();
  gradientName = filer->rdString();
  gradientAngle = filer->rdDouble();
  gradientShift = filer->rdDouble();
  // The cast undoes the one made when writing: a colour value of 0xC0000001 is filed as a negative
  // 32-bit integer and comes back with the same bits.
  gradientColor1.setColor(static_cast<OdUInt32>(filer->rdInt32()));
  gradientColor2.setColor(static_cast<OdUInt32>(filer->rdInt32()));
}
