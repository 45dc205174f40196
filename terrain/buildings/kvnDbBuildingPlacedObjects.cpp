// The objects placed on a building: attaching them to a span of the outline,
// putting them back after the outline changed, and the openings their
// cutting shapes make in the walls.
#include "kvnDbBuilding.h"

#include "kvnBuildingOpenings.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnOCTools.h"
#include "kvnOwnerCurveSpan.h"

#include "OdDbDatabase.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <vector>

OdDbObjectId kvnDbBuilding::pom_getOwnerObjectId()
{
  assertReadEnabled();
  return objectId();
}

bool kvnDbBuilding::pom_OwnerImpHoles() const
{
  assertReadEnabled();
  return true;
}

// Derives the saved placement from the object's current insertion point: the point is projected on
// the outline curve, and the result is stored on the object, where pom_GetPosFromSavedParams later
// reads it back.
void kvnDbBuilding::pom_EventAddObject(kvnIPlacedObject* placed)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  assertWriteEnabled();
  if (!object)
    return;
  // Cleared before anything can fail, so an early return below does not leave the span of an
  // earlier attachment behind. Index 0 is no valid span, as knots count from 1.
  object->setSavedSpanIndex(0);
  object->setSavedSpanFraction(0.0);
  tagT_POINT3D insert{};
  OdGeVector3d normal;
  object->getInsertPoint(insert, normal);

  // The first cutting shape of the object's block gives its depth when active.
  OdArray<OdDbObjectId> ids;
  OdArray<OdGeMatrix3d> matrices;
  if (object->GetCutFillSplineArray(&ids, matrices) > 0 && ids[0].isValid() && !ids[0].isErased())
  {
    kvnDbCuttingShapePtr shape = kvnDbCuttingShape::cast(ids[0].openObject(OdDb::kForRead).get());
    if (!shape.isNull())
    {
      double deepness = 0.0, cutSize = 0.0;
      bool active = false;
      shape->getParams(deepness, cutSize, active);
      // With no active shape the extra deepness is not touched here.
      if (active)
        object->setExtraDeepness(deepness, false);
    }
  }

  const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  if (curve.IsNull())
    return;
  double u = 0.0, distance = 0.0, height = 0.0;
  if (!projectOnOwnerCurve(curve, gp_Pnt(insert.x, insert.y, insert.z), u, distance, height))
    return;
  kvnSaveSpanPlacement(*object, curve, u, distance, height, normal);
  OdInt64 marker = 0;
  object->GetGsMarker(marker);
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  // The slot is stored only when the marker belongs to one of the building's meshes; otherwise the
  // object keeps its present value.
  if (m_meshManager.findMeshByMarker(marker, mesh, slot))
    object->setSavedOnTop(slot);
}

// Turns the saved span, fraction, side and height back into a point and facing direction on the
// present outline. On false the outputs are still set: to the object's own position and normal, or
// to the origin and Z axis if the cast gives no object.
bool kvnDbBuilding::pom_GetPosFromSavedParams(kvnIPlacedObject* placed, OdGePoint3d& position,
                                              double& distance, OdGeVector3d& direction) const
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  assertReadEnabled();
  direction = OdGeVector3d::kZAxis;
  position = OdGePoint3d::kOrigin;
  distance = 0.0;
  if (!object)
    return false;
  position = object->position();
  direction = object->normal();
  if (!object->IsConstrained())
    return false;
  const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  if (curve.IsNull() || curve->NbKnots() < 2)
    return false;
  const int n = curve->NbKnots();
  const int k = object->savedSpanIndex();
  double start = 0.0, end = 0.0;
  // Spans run from 1 to n - 1, and any other index falls back to the last span. With 5 knots,
  // index 2 uses knots 2 and 3, while 0 or 5 uses knots 4 and 5.
  if (k >= 1 && k < n)
  {
    start = curve->Knot(k);
    end = curve->Knot(k + 1);
  }
  else
  {
    start = curve->Knot(n - 1);
    end = curve->Knot(n);
  }
  // The fraction is relative to the span, so it still applies when the knot values change: 0.25
  // between knots 2.0 and 4.0 gives 2.5.
  const double u = start + (end - start) * object->savedSpanFraction();
  const bool right = object->savedSide() >= 1;
  gp_Pnt point;
  gp_Vec side;
  sideDirectionAt(curve, u, point, right, side);
  // A zero vector has no direction, and Normalized below would throw on it.
  if (side.Magnitude() <= 0.0)
    return false;
  direction = OdGeVector3d(side.X(), side.Y(), side.Z()).normal();
  // The curve's own Z is replaced, so objects follow the building when its elevation changes:
  // elevation 10 with saved height 1.5 gives 11.5.
  point.SetZ(object->savedHeight() + m_params.Elevation);
  // The walls stand inside the outline: an object facing in sits on their inner face.
  const bool inside = right == kvnOCTools::isSplineClockWise(this);
  // The interior of a clockwise outline lies on its right, so matching flags mean the object faces
  // in. Only the size of the thickness counts: 0.3 and -0.3 both shift the point by 0.3, and 0.001
  // or less shifts nothing.
  const double t = std::fabs(m_params.WallTickness);
  if (inside && t > 0.001)
    point.Translate(side.Normalized() * t);
  position = OdGePoint3d(point.X(), point.Y(), point.Z());
  distance = object->savedOffset();
  return true;
}

// Without fromSaved the object's present position wins and the saved values are rebuilt from it.
// With fromSaved the saved values win and a constrained object is moved to them; an unconstrained
// one stays where it is.
void kvnDbBuilding::pom_EventRecalcObject(kvnIPlacedObject* placed, bool fromSaved)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  assertWriteEnabled();
  if (!object)
    return;
  if (!fromSaved)
  {
    pom_EventAddObject(object);
    return;
  }
  if (!object->IsConstrained())
    return;
  OdGePoint3d position;
  OdGeVector3d direction;
  double distance = 0.0;
  // If the saved values give no position, the object is attached afresh from where it now stands.
  if (pom_GetPosFromSavedParams(object, position, distance, direction))
    object->setInsertPoint(position, direction, true);
  else if (object->IsConstrained())
    pom_EventAddObject(object);
}

// Which object was removed does not matter, since the building is invalidated as a whole. A
// building without an object id is left alone.
void kvnDbBuilding::pom_EventRemoveObject(kvnIPlacedObject*)
{
  assertWriteEnabled();
  if (objectId().isValid())
    invalidateBuilding(true, true);
}

void kvnDbBuilding::pom_GetElevationFromParent(const kvnIPlacedObject* placed, double& height) const
{
  const kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  assertReadEnabled();
  // The caller's height stays unchanged when the cast gives no object.
  if (object)
    height = object->savedHeight();
}

// Stores the height only; the object moves once pom_EventRecalcObject runs with fromSaved set.
void kvnDbBuilding::pom_SetElevationFromParent(kvnIPlacedObject* placed, const double& height)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  assertWriteEnabled();
  if (object)
    object->setSavedHeight(height);
}

void kvnDbBuilding::pom_ConstrainCoordinates(double height, const OdGePoint3d& in, OdGePoint3d& out) const
{
  assertReadEnabled();
  out = in;
  out.z = m_params.Elevation + height;
}

bool kvnDbBuilding::deepCopyPlacedObjectsManagerEntityIdList()
{
  assertReadEnabled();
  return deepCopyPlacedObjects(objectId());
}

// ---- openings

std::vector<TopoDS_Shape> kvnDbBuilding::openingTools()
{
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  const double t = m_params.WallTickness;
  // A physical allowance: a quarter metre at least, in the drawing's unit.
  const double margin =
    kvnBuildingOpenings::toolMargin(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0), t);
  // Holds one tool per active cutting shape, so an object may add several or none, and positions
  // in this list do not match placed-object indices.
  std::vector<TopoDS_Shape> tools;
  for (int i = 0; i < placedObjectCount(); ++i)
  {
    const OdDbObjectId id = placedObjectIdAt(i);
    if (!id.isValid() || id.isErased())
      continue;
    kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::cast(id.openObject(OdDb::kForRead).get());
    if (object.isNull())
      continue;
    tagT_POINT3D insert{};
    OdGeVector3d normal;
    object->getInsertPoint(insert, normal);
    OdArray<OdDbObjectId> ids;
    OdArray<OdGeMatrix3d> matrices;
    const int count = object->GetCutFillSplineArray(&ids, matrices);
    // Ids and matrices are read in pairs, so the loop stops at the shorter array even if the count
    // is larger.
    for (int j = 0; j < count && j < int(ids.size()) && j < int(matrices.size()); ++j)
    {
      if (!ids[j].isValid() || ids[j].isErased())
        continue;
      kvnDbCuttingShapePtr shape = kvnDbCuttingShape::cast(ids[j].openObject(OdDb::kForRead).get());
      if (shape.isNull())
        continue;
      double deepness = 0.0, cutSize = 0.0;
      bool active = false;
      shape->getParams(deepness, cutSize, active);
      if (!active)
        continue;
      // The try block covers a single shape, so a geometry failure drops that opening and the loop
      // goes on with the next.
      try
      {
        // An in-memory copy: the drawing's shape is not changed.
        kvnDbCuttingShapePtr placed = kvnDbCuttingShape::cast(shape->clone().get());
        // The transform has to come before the outline is converted, because the tool is built
        // from the curve in its placed position.
        if (placed.isNull() || placed->transformBy(matrices[j]) != eOk)
          continue;
        const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(placed.get(), false);
        tools.push_back(kvnBuildingOpenings::makeTool(outline, gp_Vec(normal.x, normal.y, normal.z), t, margin,
                                                      cutSize, object->getTotalDeepness()));
      }
      catch (const Standard_Failure&)
      {
      }
      catch (const OdError&)
      {
      }
    }
  }
  return tools;
}
