// Straight members: the prism of the placed profile from one end to the other,
// a valid solid of the profile's area times the length, centred between the
// ends, with the volume of the pipe shell along a level member.
#include "kvnDbFence.h"
#include "kvnSweepHelpers.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TopoDS_Wire circle(double d)
{
  const gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), d / 2);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c)).Wire();
}

TopoDS_Wire rectangle(double w, double h)
{
  BRepBuilderAPI_MakePolygon p(gp_Pnt(-w / 2, -h / 2, 0), gp_Pnt(w / 2, -h / 2, 0), gp_Pnt(w / 2, h / 2, 0),
                               gp_Pnt(-w / 2, h / 2, 0), true);
  return p.Wire();
}

GProp_GProps volumeProps(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props;
}

// The pipe shell along the member, the profile stood across it at its start.
TopoDS_Shape pipeShell(const TopoDS_Wire& profile, const gp_Pnt& s, const gp_Pnt& e)
{
  gp_Trsf place;
  place.SetTransformation(gp_Ax3(s, gp_Dir(gp_Vec(s, e))), gp_Ax3());
  const TopoDS_Shape placed = BRepBuilderAPI_Transform(profile, place, true).Shape();
  const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(s, e)).Wire();
  return kvnSweep::makePipeShellSolid(spine, &placed, nullptr, gp_Dir(0, 0, 1), true);
}

} // namespace

TEST(FenceMemberTest, AStraightMemberIsTheProfilesPrismBetweenItsEnds)
{
  struct Case
  {
    const char* name;
    OdGePoint3d s, e;
  };
  const std::vector<Case> members = {
    { "level", { 0, 0, 0.5 }, { 2, 0, 0.5 } },
    { "sloped", { 1, 1, 0.5 }, { 2.4, 2.2, 0.9 } },
    { "steep", { 0, 0, 0 }, { 0.3, 0.1, 2.0 } },
    { "upright", { 0, 0, 0 }, { 0, 0, 1.5 } },
  };
  struct Profile
  {
    const char* name;
    TopoDS_Wire wire;
    double area;
  };
  const std::vector<Profile> profiles = { { "round", circle(0.05), M_PI * 0.025 * 0.025 },
                                          { "rectangular", rectangle(0.04, 0.08), 0.04 * 0.08 } };
  for (const Profile& profile : profiles)
    for (const Case& c : members)
    {
      SCOPED_TRACE(std::string(profile.name) + " " + c.name);
      const TopoDS_Shape member = fenceStraightMember(profile.wire, c.s, c.e);
      ASSERT_FALSE(member.IsNull());
      EXPECT_TRUE(BRepCheck_Analyzer(member).IsValid());
      const double length = c.s.distanceTo(c.e);
      const GProp_GProps props = volumeProps(member);
      EXPECT_NEAR(std::fabs(props.Mass()), profile.area * length, 1e-9 * profile.area * length);
      const gp_Pnt mid((c.s.x + c.e.x) / 2, (c.s.y + c.e.y) / 2, (c.s.z + c.e.z) / 2);
      EXPECT_LT(props.CentreOfMass().Distance(mid), 1e-9);
      // A level member: the pipe shell with its fixed binormal has the same
      // section (on a slope its section stands in the vertical plane).
      if (profile.name == std::string("round") && c.name == std::string("level"))
      {
        const TopoDS_Shape pipe = pipeShell(profile.wire, gp_Pnt(c.s.x, c.s.y, c.s.z), gp_Pnt(c.e.x, c.e.y, c.e.z));
        if (!pipe.IsNull())
        {
          EXPECT_NEAR(std::fabs(volumeProps(pipe).Mass()), std::fabs(props.Mass()), 1e-4 * std::fabs(props.Mass()));
        }
      }
    }
  EXPECT_TRUE(fenceStraightMember(circle(0.05), OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1)).IsNull());
  EXPECT_TRUE(fenceStraightMember(TopoDS_Wire(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)).IsNull());
}
