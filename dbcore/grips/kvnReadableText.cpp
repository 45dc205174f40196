#include "kvnReadableText.h"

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
    const OdGeVector3d onScreen = draw->viewport().getWorldToEyeTransform() * dir;
    if (onScreen.x < -1e-12 || (onScreen.x <= 1e-12 && onScreen.y < 0))
    {
      const int chars = length < 0 ? text.getLength() : length;
      const double height = style ? style->textSize() : 1.0;
      at += dir.normal() * (chars * height);
      dir = -dir;
    }
  }
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  const OdDb::LineWeight previous = traits.lineWeight();
  traits.setLineWeight(OdDb::kLnWt000);
  draw->geometry().text(at, normal, dir, text.c_str(), length, raw, style);
  traits.setLineWeight(previous);
}
