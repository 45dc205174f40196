/*
 * Turns the profile about a vertical axis beside it. buildPlacedShape stands the flat profile
 * upright, finds the axis from the box of the upright face, moves that axis to the origin,
 * revolves there and writes the placement last, so that a failed step returns before it.
 */
#include "kvnDbRevolve.h"

#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteScaffold.h"

#include "OdDbGripData.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbRevolve, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion,
                       kvnTerrainMaintVersion, kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

const std::vector<kvnSolidParameter>& kvnDbRevolve::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), 0.0, false, 0.0},
    {OD_T("Distance"), QT_TRANSLATE_NOOP("QObject", "Profile distance"), 0.0, false, 0.0},
    {OD_T("Angle"), QT_TRANSLATE_NOOP("QObject", "Angle of Revolve"), 2.0 * M_PI, false, 0.0, kvnSolidParameter::Angle},
  };
  return table;
}

// The sign is dropped, and an angle within the tolerance of zero or of a full turn becomes exactly
// 2 pi: -1.5 gives 1.5, and 0 gives a closed ring rather than an empty solid.
double kvnDbRevolve::revolutionAngle(double angle)
{
  double a = std::fabs(angle);
  if (std::fabs(a - 2.0 * M_PI) < kFullTurnTolerance || a < kFullTurnTolerance)
    a = 2.0 * M_PI;
  return a;
}

OdResult kvnDbRevolve::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  // Only the planarity is answered; the caller's plane is left as it was.
  return kvnSiteNonPlanar(*this, planarity);
}

bool kvnDbRevolve::buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const
{
  opencascade::handle<Geom_BSplineCurve> curve;
  TopoDS_Wire wire;
  // Built about the origin and placed where the profile stands.
  OdGeVector3d shift;
  if (!profileInSolidFrame(placement, curve, wire, &shift))
    return false;
  const double elevation = param(0), distance = param(1);
  // The rotation centre of the profile as the build sees it.
  Bnd_Box plan;
  BRepBndLib::Add(wire, plan, true);
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  plan.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const gp_Pnt centre((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, elevation);
  // A quarter turn about the x direction through the centre makes the profile's y its height: a
  // point at the elevation and 1 beyond the centre in y ends 1 above the elevation.
  gp_Trsf stand;
  stand.SetRotation(gp_Ax1(centre, gp_Dir(1.0, 0.0, 0.0)), M_PI / 2.0);
  const TopoDS_Wire upright = TopoDS::Wire(BRepBuilderAPI_Transform(wire, stand, true).Shape());
  BRepBuilderAPI_MakeFace face(upright, false);
  if (!face.IsDone())
    return false;
  Bnd_Box box;
  BRepBndLib::Add(face.Face(), box, true);
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  // The axis stands distance beyond the largest x: at 4.5 for an edge at 4 and a distance of 0.5.
  // Its y comes from the upright box because the turn can shift it: a wire at z 0 with centre y 1
  // and elevation 2 ends at y 3.
  const OdGePoint3d axis(xmax + distance, (ymin + ymax) / 2.0, elevation);
  gp_Trsf toAxis;
  toAxis.SetTranslation(gp_Vec(-axis.x, -axis.y, -axis.z));
  const TopoDS_Shape local = BRepBuilderAPI_Transform(face.Face(), toAxis, true).Shape();
  BRepPrimAPI_MakeRevol revol(local, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), revolutionAngle(param(2)), true);
  if (!revol.IsDone() || revol.Shape().IsNull())
    return false;
  const TopoDS_Shape solid = revol.Shape();
  if (!kvnSolidOneFaceGroup(textures, solid))
    return false;
  // The revolution was built about the origin, so the axis and the profile's own shift are added
  // back here.
  placeOrigin(placement, axis + shift);
  return true;
}

OdResult kvnDbRevolve::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                        const OdGeVector3d& curViewDir, const int bitFlags) const
{
  // The base call comes first, since drawGripsWithCurves works on the grips it has put into the
  // array.
  const OdResult res = kvnProfileSolid::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  drawGripsWithCurves(grips);
  return res;
}
