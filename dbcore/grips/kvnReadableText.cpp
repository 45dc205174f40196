#include "kvnReadableText.h"

#include <cmath>

#include "OdGeMatrix3d.h"
#include "OdGiTextStyle.h"
#include "OdGiWorldDraw.h"

void drawReadableText(OdGiViewportDraw* draw, const OdGePoint3d& position, const OdGeVector3d& normal,
                      const OdGeVector3d& direction, const OdString& text, OdInt32 length, bool raw,
                      const OdGiTextStyle* style, bool readable)
{
  if (!draw)
    return;
  OdGePoint3d at = position;
  OdGeVector3d dir = direction;
  if (readable && dir.length() > 1e-12)
  {
    dir.normalize();
    // The larger of the screen components tells whether the text reads backwards.
    const OdGeMatrix3d toEye = draw->viewport().getModelToEyeTransform();
    const OdGeVector3d onScreen = toEye * (position + dir) - toEye * position;
    if ((std::fabs(onScreen.x) > std::fabs(onScreen.y) ? onScreen.x : onScreen.y) < 0)
    {
      // Reversed about the same box: back by its width along the new direction
      // and down by its height across it.
      dir = -dir;
      const int chars = length < 0 ? text.getLength() : length;
      const double height = style ? style->textSize() : 1.0;
      OdGeVector3d across = OdGeVector3d::kZAxis.crossProduct(dir);
      if (across.length() > 1e-12)
        across.normalize();
      at -= dir * (chars * height) + across * height;
    }
  }
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  const OdDb::LineWeight previous = traits.lineWeight();
  traits.setLineWeight(OdDb::kLnWt000);
  draw->geometry().text(at, normal, dir, text.c_str(), length, raw, style);
  traits.setLineWeight(previous);
}
