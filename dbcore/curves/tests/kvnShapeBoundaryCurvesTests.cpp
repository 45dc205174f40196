/*
 * Checks how shapes are turned into drawing entities that are appended to a caller's array. A face
 * is expected to give one curve for its outer boundary, other shapes one curve per edge, and a
 * shape without edges none. The second test appends single wires with and without a database to
 * see where the layer comes from.
 */
#include "kvnShapeBoundaryCurves.h"
#include "kvnMetricDrawingTest.h"

#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"

#include "OdDbGeometricEntities.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbServicesTestUtils.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShapeBoundaryCurvesTest : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override
  {
    odDbRegisterGeometricEntities();
    kvnDbOcInteropCurve::rxInit();
    kvnDbCompositeCurve::rxInit();
  }
  void unregisterClasses() override
  {
    // Unregisters in the reverse order of registerClasses.
    kvnDbCompositeCurve::rxUninit();
    kvnDbOcInteropCurve::rxUninit();
    odDbUnregisterGeometricEntities();
  }
  // With closed false the side back to the first corner is missing, which leaves three edges.
  static TopoDS_Wire square(double from, double to, bool closed = true)
  {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(from, from, 0), gp_Pnt(to, from, 0), gp_Pnt(to, to, 0), gp_Pnt(from, to, 0),
                                       closed);
    return polygon.Wire();
  }
};

TEST_F(ShapeBoundaryCurvesTest, FacesGiveTheirOuterBoundaryOtherShapesOneCurvePerEdge)
{
  BRepBuilderAPI_MakeFace withHole(square(0, 10));
  // Both squares are built in the same direction, so the inner wire is reversed to bound a hole in
  // the face.
  withHole.Add(TopoDS::Wire(square(3, 6).Reversed()));
  BRep_Builder builder;
  TopoDS_Compound empty;
  builder.MakeCompound(empty);
  struct Case
  {
    const char* name;
    TopoDS_Shape shape;
    unsigned int curves;
  };
  const Case cases[] = {
    {"face with a hole", withHole.Face(), 1},
    {"box", BRepPrimAPI_MakeBox(1, 2, 3).Shape(), 12},
    {"open wire of three edges", square(0, 1, false), 3},
    {"vertex", BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape(), 0},
    {"empty compound", empty, 0},
  };
  for (const Case& c : cases)
  {
    OdArray<OdDbEntityPtr> curves;
    // A null entry is put in first to show that the call appends and leaves existing entries
    // alone: the box must end with 12 + 1 = 13 entries.
    curves.append(OdDbEntityPtr());
    EXPECT_TRUE(appendShapeBoundaryCurves(c.shape, m_pDb, curves)) << c.name;
    EXPECT_EQ(curves.size(), c.curves + 1) << c.name;
    EXPECT_TRUE(curves[0].isNull()) << c.name;
  }
  OdArray<OdDbEntityPtr> outer;
  appendShapeBoundaryCurves(withHole.Face(), nullptr, outer);
  ASSERT_EQ(outer.size(), 1u);
  OdGeExtents3d box;
  ASSERT_EQ(outer[0]->getGeomExtents(box), eOk);
  // The corner (10,10) belongs to the outer square; the hole would give (6,6).
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(10, 10, 0), OdGeTol(1e-6)));
}

TEST_F(ShapeBoundaryCurvesTest, CurvesTakeTheDrawingsDefaultsOnlyWhenGivenOne)
{
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(OD_T("Fence"));
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId fence = layers->add(layer);
  // The current layer is the default under test: the curve made with the database must land on it,
  // the one made without must not.
  m_pDb->setCLAYER(fence);
  OdArray<OdDbEntityPtr> curves;
  EXPECT_TRUE(appendEdgeCurve(square(0, 1), m_pDb, curves));
  EXPECT_TRUE(appendEdgeCurve(square(0, 1), nullptr, curves));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->layerId(), fence);
  EXPECT_NE(curves[1]->layerId(), fence);
  // A null shape is a failure that adds nothing, unlike the empty compound above, for which
  // appendShapeBoundaryCurves returns true.
  EXPECT_FALSE(appendEdgeCurve(TopoDS_Shape(), m_pDb, curves));
  EXPECT_EQ(curves.size(), 2u);
}

} // namespace
