#include "kvnZoneOutline.h"

#include "kvnDbXSpline.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

bool kvnValidateZoneOutline(const kvnDbXSpline* outline, OdString& message)
{
  message.empty();
  if (outline->numControlPoints() < 9)
  {
    message = OD_T("Not Enough Control Points!");
    return false;
  }
  if (!outline->isClosed())
  {
    message = OD_T("Not Closed!");
    return false;
  }
  // The wide tolerance alone misses plain crossings of straight spans; the
  // fine one finds them.
  if (kvnOCTools::ocIsCurveAutoIntersecting(outline, 1.0) || kvnOCTools::ocIsCurveAutoIntersecting(outline, 0.01))
  {
    message = OD_T("Auto Intersecting!");
    return false;
  }
  return true;
}

void kvnApplyMaterialSlot(const kvnOCMaterialManager& manager, int slot, kvnDbPolyMesh* mesh)
{
  kvnMaterialData data;
  manager.getMaterialData(slot, data);
  mesh->resetUvTransformation();
  mesh->transformUvBy(OdGeVector2d(data.shiftX, data.shiftY), data.rotation,
    OdGeVector2d(data.mirrorX ? -data.scaleX : data.scaleX, data.mirrorY ? -data.scaleY : data.scaleY));
  mesh->setMaterial(data.materialId, true);
}
