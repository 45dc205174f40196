#ifndef KVN_DB_SWIM_POOL_FILED_H
#define KVN_DB_SWIM_POOL_FILED_H

// The pool's filed state, shared by its sources.
#include "kvnDbSwimPool.h"

#include "CBillOfMaterials.h"
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"
#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"
#include "kvnSwimPoolHopper.h"
#include "kvnSwimPoolLinks.h"

#include <QObject>

// Everything the pool files after the shape's fields: read into a fresh one
// and taken over whole, so a damaged record leaves the pool as it was.
struct kvnDbSwimPool::Filed
{
  SSwimPoolParameters params;
  kvnSwimPoolHopper hopper;
  CEntityMeshManager meshes;
  std::shared_ptr<kvnOCMaterialManager> materialManager;
  kvnMaterialUICollector materialUICollector;
  OdGeDoubleArray depths;
  OdArray<SSwimPoolEdge> edges;
  kvnSwimPoolLinks links;
  OdDbSplinePtr outlineCache;
  OdGePoint3dArray cachePoints;
  OdGeDoubleArray cacheKnots;
  OdGeDoubleArray cacheWeights;
  TopoDS_Shape innerSolid;
  CBillOfMaterials bom;
  kvnFieldEntityUnitTransform unitTransform;
  std::shared_ptr<kvnDbSwimPoolIfcData> ifcData;

  Filed() { bom.setPrefix(OdString::fromQString(QObject::tr("SwimPool"))); }

  // The record after its version (kvnSwimPoolFiling.cpp), and read into this
  // fresh state from a record of the version in the drawing db; the inner
  // solid is left unread when it does not parse.
  void write(OdDbDwgFiler* filer) const;
  OdResult read(OdDbDwgFiler* filer, int version, bool current, OdDbDatabase* db, bool& solidUnread);
  // The steps of reading a record: the parameters and depths, the edges, the
  // filed inner solid, and the links a copy leaves behind.
  OdResult readParameters(OdDbDwgFiler* filer, int version);
  OdResult readEdges(OdDbDwgFiler* filer, int version);
  OdResult readInnerSolid(OdDbDwgFiler* filer, bool& unread);
  void dropCopiedLinks(OdDb::FilerType type);
};

// The profile carried along the curve: the section plane placed at the start
// with +y away from the water (left of the clockwise outline), swept with the
// vertical as binormal; coarse follows the curve's approximated wire, else one
// piece per stretch between corners (its chord sag in drawing units). A
// polygon spine and profile give the mitred sweep; a curved one, or one the
// mitred sweep refuses, the pipe shell; the null shape on failure.
TopoDS_Shape kvnSwimPoolSweep(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                              bool coarse, double angularDeflection, double curveDeflection);

// The outline cache may be the shape's own result curve, an object of the
// drawing: it is opened for write before it is changed.
inline OdDbSpline* kvnSwimPoolWritable(const OdDbSplinePtr& spline)
{
  if (!spline.isNull() && spline->objectId().isValid() && !spline->isWriteEnabled())
    spline->upgradeOpen();
  return spline.get();
}

// A spline's NURBS data, as the pool compares and keeps it.
inline void kvnSwimPoolNurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                               OdGeDoubleArray& weights)
{
  kvnNurbsData nurbs(spline);
  points = nurbs.points;
  knots = nurbs.knots;
  weights = nurbs.weights;
}

#endif
