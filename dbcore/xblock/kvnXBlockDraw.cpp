// A block drawn as the model space of the representation drawing a view
// shows, under the representation's scale; its extents the same way.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnRadeonRenderModule.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSubentPath.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"

namespace {

// The drawing of r, else the CAD2D one.
OdDbDatabasePtr shownDrawing(const kvnDbXBlock* block, kvnDbXBlock::RepresentationType& r)
{
  OdDbDatabasePtr drawing = block->representationDatabase(r);
  if (drawing.isNull() && r != kvnDbXBlock::kCAD2D)
  {
    drawing = block->representationDatabase(kvnDbXBlock::kCAD2D);
    if (!drawing.isNull())
      r = kvnDbXBlock::kCAD2D;
  }
  return drawing;
}

} // namespace

kvnDbXBlock::RepresentationType kvnDbXBlock::representationForView(const OdGiViewportDraw* pVd) const
{
  if (dynamic_cast<const kvnTavistoView*>(pVd))
    if (IkvnPhysicsRenderModule* physics = getPhysicsRenderModule())
    {
      const int type = physics->viewRepresentationType();
      if (type >= 0 && type < kRepresentations)
        return RepresentationType(type);
    }
  if (dynamic_cast<const kvnUnrealRenderView*>(pVd))
    return kNavigation3D;
  if (dynamic_cast<const kvnRadeonRenderView*>(pVd))
    return kRender3D;
  long viewport = 0;
  if (pVd && pVd->viewportObjectId())
    viewport = long(OdUInt32(OdDbObjectId(pVd->viewportObjectId()).getHandle()));
  return kvnOdDbXBlocksManager::currentRepresentationType(database(), viewport);
}

bool kvnDbXBlock::subWorldDraw(OdGiWorldDraw* pWd) const
{
  (void)pWd;
  assertReadEnabled();
  return false;
}

void kvnDbXBlock::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  if (!pVd)
    return;
  RepresentationType r = representationForView(pVd);
  OdDbDatabasePtr drawing = shownDrawing(this, r);
  if (drawing.isNull())
    return;
  OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject();
  pVd->subEntityTraits().setTrueColor(entityColor());
  pVd->geometry().pushModelTransform(OdGeMatrix3d::scaling(getScaleForRepr(r, true)));
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    if (!entity.isNull())
      pVd->geometry().draw(entity);
  }
  pVd->geometry().popModelTransform();
}

OdResult kvnDbXBlock::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  RepresentationType r = kvnOdDbXBlocksManager::currentRepresentationType(database(), 0);
  OdDbDatabasePtr drawing = shownDrawing(this, r);
  if (drawing.isNull())
    return eNullExtents;
  OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject();
  OdGeExtents3d found;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    OdGeExtents3d one;
    if (!entity.isNull() && entity->getGeomExtents(one) == eOk && one.isValidExtents())
      found.addExt(one);
  }
  if (!found.isValidExtents())
    return eNullExtents;
  found.transformBy(OdGeMatrix3d::scaling(getScaleForRepr(r, true)));
  extents = found;
  return eOk;
}

OdResult kvnDbXBlock::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const
{
  if (subPath.subentId().type() == OdDb::kClassSubentType)
    for (OdGsMarker marker = 0; marker <= 5; ++marker)
      gsMarkers.append(marker);
  return eOk;
}

OdResult kvnDbXBlock::subTransformBy(const OdGeMatrix3d& xform)
{
  (void)xform;
  return eNotApplicable;
}
