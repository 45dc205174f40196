// "approxspline" and "projecttoxy": a selected curve replaced by its spline,
// approximated within a segment length or flattened onto the XY plane.
#include "kvnEditCommandSet.h"

#include "kvnDbXSpline.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnSelectionHandOver.h"

#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdGeCurve3d.h"
#include "OdGeNurbCurve3d.h"

#include <QObject>

#include <cmath>
#include <memory>

namespace
{
  // The first curve of a selection off locked layers, asked again when the
  // selection holds none; null for an empty selection.
  OdDbCurvePtr selectCurve(OdDbUserIO* io, OdDb::OpenMode mode)
  {
    for (;;)
    {
      OdDbSelectionSetPtr picked =
        io->select(OdString::fromQString(QObject::tr("Select Curve Entity")), 8, nullptr, OdString(), nullptr, nullptr);
      if (picked.isNull() || picked->numEntities() == 0)
        return OdDbCurvePtr();
      // Members on locked layers are dropped here, so a pick of nothing but those leads to a new
      // prompt; only an empty pick ends the loop without a curve.
      const OdDbSelectionSetPtr selection = kvn::utils::db::editableMembers(io, picked);
      for (OdDbSelectionSetIteratorPtr it = selection->newIterator(); !it->done(); it->next())
      {
        OdDbObjectPtr object = it->objectId().openObject(mode);
        if (!object.isNull() && object->isKindOf(OdDbCurve::desc()))
          return OdDbCurve::cast(object);
      }
    }
  }

  // The spline takes the selected curve's place and identity.
  void replace(const OdDbCurvePtr& curve, OdDbSpline* spline)
  {
    // When the conversion gave back the selected curve itself, there is no second object to hand
    // over to.
    if (!spline || spline == curve.get())
      return;
    // Defaults go in before the curve's own properties, which they would otherwise overwrite.
    if (!spline->database())
      spline->setDatabaseDefaults(curve->database());
    spline->setLayer(curve->layerId());
    spline->setColor(curve->color());
    spline->setLinetype(curve->linetypeId());
    spline->setLinetypeScale(curve->linetypeScale());
    spline->setLineWeight(curve->lineWeight());
    // handOverTo() needs the curve open for write, and the commands here select it for reading.
    // The two flags keep its xdata and extension dictionary.
    curve->upgradeOpen();
    curve->handOverTo(spline, true, true);
  }
}

void _approxspline_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context || !context->dbUserIO())
    return;
  OdDbUserIO* io = context->dbUserIO();
  const double t = io->getDist(OdString::fromQString(QObject::tr("Max Segment Length (db units)")), 0, 0.1);
  OdDbCurvePtr curve = selectCurve(io, OdDb::kForRead);
  if (curve.isNull())
    return;
  OdDbSplinePtr spline = kvnOCXSplineOps::ocApproximateSplineFromDbCurve(curve);
  if (spline.isNull())
    return;
  // The plain conversion is the fallback: if a later step yields nothing, the curve is still
  // replaced with this one.
  OdDbSplinePtr result = spline;
  const opencascade::handle<Geom_BSplineCurve> bs = kvnOCTools::ocConvertCurve(spline.get(), false);
  double end = 0.0, length = 0.0;
  if (!bs.IsNull() && spline->getEndParam(end) == eOk && spline->getDistAtParam(end, length) == eOk)
  {
    // Counts whole tenths of a unit along the curve: a length of 2.55 gives 25, and one below 0.1
    // gives 0.
    const int n = int(length / 0.1);
    const opencascade::handle<Geom_BSplineCurve> approx =
      kvnOCTools::ocApproximateBSplineFromGeomCurve(opencascade::handle<Geom_Curve>(bs.get()), t, 3, n);
    if (!approx.IsNull())
    {
      const std::shared_ptr<OdGeNurbCurve3d> ge = kvnOCTools::ocConvertCurve(approx.get());
      OdDbSplinePtr made = OdDbSpline::cast(kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get()));
      if (!made.isNull())
        result = made;
    }
  }
  replace(curve, result.get());
}

void _projecttoxy_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context || !context->dbUserIO())
    return;
  OdDbCurvePtr curve = selectCurve(context->dbUserIO(), OdDb::kForRead);
  if (curve.isNull())
    return;
  OdDbSplinePtr spline = kvnOCXSplineOps::ocApproximateSplineFromDbCurve(curve);
  if (spline.isNull())
    return;
  // If the conversion hands back the selected object, it is still open for read only, and
  // setNurbsData() below has to write to it.
  if (spline.get() == curve.get())
    spline->upgradeOpen();
  kvnOCSplineNurbs data;
  if (!data.read(spline.get()))
    return;
  // Setting z to 0 on the control points flattens the whole curve, because a spline follows affine
  // maps of its control points; degree, knots and weights can stay as they are.
  for (OdGePoint3d& p : data.points)
    p.z = 0.0;
  // Flattening can bring the ends together: one turn of a helix from (1,0,0) to (1,0,5) now ends
  // where it starts and counts as closed.
  data.closed = data.points.size() > 1 && data.points.first().isEqualTo(data.points.last());
  spline->setNurbsData(data.degree, data.rational, data.closed, data.periodic, data.points, data.knots, data.weights,
    data.pointTol, data.knotTol);
  // Passing points that differed only in height now coincide, so duplicates are removed with 0.01
  // as the tolerance.
  if (kvnDbXSpline* xspline = dynamic_cast<kvnDbXSpline*>(spline.get()))
    xspline->removeDuplicatedPassingPoints(0.01);
  replace(curve, spline.get());
}
