#ifndef OD_DB_ENTITY_DRAW_HELPERS_H
#define OD_DB_ENTITY_DRAW_HELPERS_H

// What the world draws of the annotation entities and of the proxies of
// other programs' items share: lines, a block's entities in place, arrowheads.
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

namespace OdDbEntityDraw
{
inline void drawLine(OdGiWorldDraw* pWd, const OdGePoint3d& a, const OdGePoint3d& b, const OdGeVector3d* pNormal = nullptr)
{
  const OdGePoint3d pts[2] = {a, b};
  pWd->geometry().polyline(2, pts, pNormal);
}

// The entities of a block under xform (block origin already taken off by the caller).
inline void drawBlockContents(OdGiWorldDraw* pWd, const OdDbObjectId& blockId, const OdGeMatrix3d& xform)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject().get());
  const OdDbBlockExpansion expansion(pBlock);
  if (!expansion.entered())
    return;
  pWd->geometry().pushModelTransform(xform * OdGeMatrix3d::translation(-pBlock->origin().asVector()));
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (!pEnt.isNull())
      pWd->geometry().draw(pEnt.get());
  }
  pWd->geometry().popModelTransform();
}

// A block that can be drawn in place of computed graphics: it exists and is
// no layout (a layout block is never part of another drawing).
inline bool blockExists(const OdDbObjectId& blockId)
{
  if (blockId.isNull())
    return false;
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject().get());
  return !pBlock.isNull() && !pBlock->isLayout();
}

// A closed filled arrowhead with its tip at tip, its body along back
// (unit), size long and a third of that wide; or the given arrow block,
// scaled by size with its x axis pointing from the body to the tip.
inline void drawArrowhead(OdGiWorldDraw* pWd, const OdGePoint3d& tip, const OdGeVector3d& back, const OdGeVector3d& normal,
                   double size, const OdDbObjectId& arrowBlock = OdDbObjectId())
{
  if (size <= 0.0 || back.isZeroLength())
    return;
  const OdGeVector3d b = back.normal(), side = normal.crossProduct(b).normal();
  if (blockExists(arrowBlock))
  {
    OdGeMatrix3d m;
    m.setCoordSystem(tip, -b * size, -side * size, normal * size);
    drawBlockContents(pWd, arrowBlock, m);
    return;
  }
  const OdGePoint3d pts[3] = {tip, tip + b * size + side * (size / 6.0), tip + b * size - side * (size / 6.0)};
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdGiFillType fill = traits.fillType();
  traits.setFillType(kOdGiFillAlways);
  pWd->geometry().polygon(3, pts, &normal);
  traits.setFillType(fill);
}
} // namespace OdDbEntityDraw

#endif
