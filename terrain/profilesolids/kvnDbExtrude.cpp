/*
 * Turns the profile into a prism or a tapered loft. buildPlacedShape fetches the profile as a wire
 * in the solid's frame, centres it on the origin, builds the solid there, hands it to the texture
 * manager as one face group and only then writes the final placement. A step that fails returns
 * false before that last call.
 */
#include "kvnDbExtrude.h"

#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"

#include "OdRxClass.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbExtrude, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion,
                       kvnTerrainMaintVersion, kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

const std::vector<kvnSolidParameter>& kvnDbExtrude::kindTable()
{
  // The build reads these rows by position through param(0) to param(2), so moving a row changes
  // what each number means there.
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), 0.0, false, 0.0},
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 2.0, false, 0.0},
    {OD_T("TaperThickness"), QT_TRANSLATE_NOOP("QObject", "Taper Thickness"), 0.0, false, 0.0},
  };
  return table;
}

namespace {

TopoDS_Shape moved(const TopoDS_Shape& shape, const gp_Vec& by)
{
  gp_Trsf t;
  t.SetTranslation(by);
  // The last argument makes the transform copy the geometry, so the coordinates themselves are
  // moved.
  return BRepBuilderAPI_Transform(shape, t, true).Shape();
}

// The prism of the wire along +Z: of its face when closed, else of the wire itself.
TopoDS_Shape prism(const TopoDS_Wire& wire, bool closed, double height)
{
  TopoDS_Shape base = wire;
  if (closed)
  {
    BRepBuilderAPI_MakeFace face(wire, false);
    // The null shape is the sign of failure; buildPlacedShape tests for it and gives up the build.
    if (!face.IsDone())
      return TopoDS_Shape();
    base = face.Face();
  }
  BRepPrimAPI_MakePrism make(base, gp_Vec(0.0, 0.0, height), false, true);
  return make.IsDone() ? make.Shape() : TopoDS_Shape();
}

} // namespace

bool kvnDbExtrude::buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const
{
  opencascade::handle<Geom_BSplineCurve> curve;
  TopoDS_Wire wire;
  // Built about the origin and placed where the profile stands.
  OdGeVector3d shift;
  if (!profileInSolidFrame(placement, curve, wire, &shift))
    return false;
  const double elevation = param(0), height = param(1), taper = param(2);
  const bool closed = isClosed();
  // The face serves only to measure the profile's box, but a wire that gives no face ends the
  // build here, whether open or closed.
  BRepBuilderAPI_MakeFace face(wire, false);
  if (!face.IsDone())
    return false;
  Bnd_Box box;
  BRepBndLib::Add(face.Face(), box, true);
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  // For a box from 0,0 to 4,2 and an elevation of 1 this is (-2, -1, -1); placeOrigin at the end
  // puts the origin back at (2, 1, 1) plus the shift.
  const gp_Vec toLocal(-(xmin + xmax) / 2.0, -(ymin + ymax) / 2.0, -elevation);
  const TopoDS_Wire base = TopoDS::Wire(moved(wire, toLocal));
  TopoDS_Shape solid;
  if (closed && std::fabs(taper) >= kMinTaper)
  {
    BRepOffsetAPI_MakeOffset offset(base, GeomAbs_Intersection, !curve->IsClosed());
    offset.Perform(taper, 0.0);
    // An offset can fail or fall apart into several wires, and the loft needs exactly one. Such a
    // taper gives the straight prism, whereas a loft that fails ends the build.
    if (offset.IsDone() && offset.Shape().ShapeType() == TopAbs_WIRE)
    {
      const TopoDS_Wire top = kvnOCTools::ocSimpleTranslateWire(TopoDS::Wire(offset.Shape()), height);
      BRepOffsetAPI_ThruSections loft(curve->IsClosed(), true, 1e-6);
      loft.CheckCompatibility(true);
      loft.AddWire(base);
      loft.AddWire(top);
      loft.Build();
      if (!loft.IsDone())
        return false;
      solid = loft.Shape();
    }
    else
      solid = prism(base, closed, height);
  }
  else
    solid = prism(base, closed, height);
  if (solid.IsNull())
    return false;
  if (!kvnSolidOneFaceGroup(textures, solid))
    return false;
  placeOrigin(placement, OdGePoint3d((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, elevation) + shift);
  return true;
}
