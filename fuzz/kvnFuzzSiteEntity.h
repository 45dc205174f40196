#ifndef KVN_FUZZ_SITE_ENTITY_H
#define KVN_FUZZ_SITE_ENTITY_H

// The site entities of the seeds: drawn along passing points and placed in a
// drawing's model space the way the program places them.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "kvnDbXSpline.h"

#include <initializer_list>

// The entity given the drawing's defaults, appended to model space, and its
// units reset to the drawing's.
template <class Entity>
void kvnFuzzPlaceInModelSpace(OdDbDatabase* pDb, Entity* entity)
{
  entity->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(entity);
  entity->resetUnits(pDb);
}

// A new entity of the class along points with the tangents of mode, placed
// in model space as above.
template <class Entity>
OdSmartPtr<Entity> kvnFuzzSplineEntityIn(OdDbDatabase* pDb, const OdGePoint3dArray& points,
                                         kvnOdDbSplineStaticEx::PointTangentsMode mode = kvnOdDbSplineStaticEx::Sharp)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  kvnDbXSpline::fromPassingPoints(points, mode, kvnDbXSplinePtr(entity.get()));
  kvnFuzzPlaceInModelSpace(pDb, entity.get());
  return entity;
}

inline OdGePoint3dArray kvnFuzzPoints(std::initializer_list<OdGePoint3d> list)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : list)
    points.append(p);
  return points;
}

// A new closed entity of the class with sharp corners at the points, placed
// in model space as above.
template <class Entity>
OdSmartPtr<Entity> kvnFuzzClosedEntityIn(OdDbDatabase* pDb, const OdGePoint3dArray& corners)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  entity->setPassingPoints(corners, kvnDbXSpline::PointTangentsMode::Sharp);
  entity->toggleOpenClosed();
  kvnFuzzPlaceInModelSpace(pDb, entity.get());
  return entity;
}

// A new entity of the class along the straight from the origin to (length, 0, 0).
template <class Entity>
OdSmartPtr<Entity> kvnFuzzStraightEntityIn(OdDbDatabase* pDb, double length)
{
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(length, 0, 0));
  return kvnFuzzSplineEntityIn<Entity>(pDb, points);
}

#endif
