#ifndef KVN_FENCE_TEST_FIXTURE_H
#define KVN_FENCE_TEST_FIXTURE_H
// A run time with the spline and fence classes and a new drawing in metres.
#include "kvnCurvesTestFixture.h"
#include "kvnSiteEntityTestFixture.h"

#include "kvnDbFence.h"
#include "TTerrainAccess.h"

#include "OdGiRecorder.h"

#include <functional>
#include <vector>

class FenceFixture : public kvnSiteEntityTest<CurvesTest, kvnDbFence>
{
protected:
  // A straight fence of the given passing points, in the drawing.
  kvnDbFencePtr fenceAlong(std::initializer_list<OdGePoint3d> points)
  {
    kvnDbFencePtr fence = kvnDbFence::createObject();
    kvnDbXSpline::fromPassingPoints(pts(points), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
    addToModelSpace(fence);
    fence->resetUnits(m_pDb);
    return fence;
  }

  // A fence of the points with the gates given, built with its parameters changed.
  kvnDbFencePtr builtFenceAlong(std::initializer_list<OdGePoint3d> points,
                                const std::function<void(SFenceParameters&)>& change,
                                const OdArray<SFenceGate>& gates = OdArray<SFenceGate>())
  {
    kvnDbFencePtr fence = fenceAlong(points);
    fence->setGates(gates, false);
    buildFence(fence, change);
    return fence;
  }

  // Builds the fence with its parameters changed by the given function.
  static void buildFence(kvnDbFence* fence, const std::function<void(SFenceParameters&)>& change = {})
  {
    SFenceParameters p;
    fence->getParams(p);
    p.ColumnsCount = -1;  // never equal: the record always builds
    if (change)
      change(p);
    fence->setParams(p, true);
  }

  // The first vertex of every shell a drawable draws, in order.
  static std::vector<OdGePoint3d> shells(const OdGiDrawable* drawable)
  {
    OdGiRecorder recorder;
    recorder.record(drawable);
    std::vector<OdGePoint3d> out;
    for (const OdGiRecord& record : recorder.recording().records())
      if ((record.kind == OdGiRecord::kShell || record.kind == OdGiRecord::kMesh) && record.mesh &&
          !record.mesh->vertices.isEmpty())
        out.push_back(record.mesh->vertices[0]);
    return out;
  }

  // The straight 12 m fence along x.
  kvnDbFencePtr builtFence(const std::function<void(SFenceParameters&)>& change = {},
                           const OdArray<SFenceGate>& gates = OdArray<SFenceGate>())
  {
    return builtFenceAlong({ { 0, 0, 0 }, { 12, 0, 0 } }, change, gates);
  }

  // The drawing's default gate at the station, of the width.
  SFenceGate defaultGateAt(double station, double width) const
  {
    SFenceGate gate;
    gate.setDefaults(m_pDb);
    gate.station = station;
    gate.Width = width;
    return gate;
  }

  // The gates as a fence takes them.
  static OdArray<SFenceGate> gatesOf(std::initializer_list<SFenceGate> list)
  {
    OdArray<SFenceGate> gates;
    for (const SFenceGate& g : list)
      gates.append(g);
    return gates;
  }

  static SFenceGate gateAt(double station, double width, double openingAngle = 0.0)
  {
    SFenceGate gate;
    gate.station = station;
    gate.Width = width;
    gate.OpeningAngle = openingAngle;
    return gate;
  }
};

// A fence fixture whose fences stand, once useTerrain is called, on the plane
// terrain z = level + slope * x; the terrain goes with the test.
class FenceOnTerrainFixture : public FenceFixture
{
protected:
  void TearDown() override
  {
    TTerrainAccess::setElevationFunction(nullptr);
    FenceFixture::TearDown();
  }

  static void useTerrain(double level, double slope)
  {
    plane() = { level, slope };
    TTerrainAccess::setElevationFunction(planeHeight);
  }

private:
  struct Plane
  {
    double level;
    double slope;
  };
  static Plane& plane()
  {
    static Plane p{ 0.0, 0.0 };
    return p;
  }
  static bool planeHeight(OdDbDatabase*, double x, double, double& z)
  {
    z = plane().level + plane().slope * x;
    return true;
  }
};

#endif
