#ifndef KVN_SHARP_SPLINE_ENTITY_H
#define KVN_SHARP_SPLINE_ENTITY_H
// A spline entity through the points with sharp corners, with the drawing's
// defaults and units, in its model space and open for write (not yet built).
#include "kvnDbXSpline.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

template <class Entity>
OdSmartPtr<Entity> kvnSharpSplineEntity(OdDbDatabase* pDb, const OdGePoint3dArray& points)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(entity.get()));
  entity->setDatabaseDefaults(pDb);
  entity->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(entity);
  return entity;
}

#endif
