#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"
#include "kvnDbRoad.h"
#include "kvnOCTextureManager.h"
#include "kvnRoadLofts.h"

#include <GC_MakeSegment.hxx>
#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

opencascade::handle<Geom_BSplineCurve> straightAxis(double length)
{
  const opencascade::handle<Geom_TrimmedCurve> segment = GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0));
  return GeomConvert::CurveToBSplineCurve(segment);
}

} // namespace

// Side slopes meet the ground where the terrain cross-section lies; without
// one they are left out and the road ends at its road way.
TEST(RoadLofts, SideSlopesMeetTheTerrainWhenThereIsOne)
{
  const opencascade::handle<Geom_BSplineCurve> axis = straightAxis(200.0);
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_ROAD, section);
  CRoadElevationProfile profile;
  profile.addPoint(0.0, 10.0);
  profile.addPoint(200.0, 10.0);

  int asked = 0;
  const kvnRoadTerrainSection ground = [&](const OdGePoint3d& left, const OdGePoint3d& centre,
                                         const OdGePoint3d& right, TPolyline& out) {
    ++asked;
    EXPECT_NEAR(left.distanceTo(centre), 20.0, 1e-9);
    EXPECT_NEAR(right.distanceTo(centre), 20.0, 1e-9);
    out.appendPoint(OdGePoint3d(-200.0, 0.0, 0.0));
    out.appendPoint(OdGePoint3d(200.0, 0.0, 0.0));
    return true;
  };
  TPolyline outline;
  kvnOCTextureManager faces;
  const int stations = kvnBuildRoadLofts(axis, section, profile, outline, faces, ground);
  EXPECT_EQ(stations, 101);
  EXPECT_EQ(asked, 101);
  ASSERT_EQ(outline.vertexCount(), 202);
  for (TVertex* v = outline.firstVertex(); v; v = outline.nextVertex(v))
  {
    EXPECT_NEAR(v->z(), 0.0, 1e-6) << "the slopes end on the ground";
    // Road way 3, berm 0.2, then a 1:1 slope down 9.9 + 0.1 from the road way's bottom.
    EXPECT_NEAR(std::fabs(v->y()), 3.0 + 0.2 + 9.9, 1e-6);
  }
  EXPECT_GE(faces.nbTexturedFaces(), 5);

  TPolyline bare;
  kvnOCTextureManager bareFaces;
  EXPECT_EQ(kvnBuildRoadLofts(axis, section, profile, bare, bareFaces), 101);
  for (TVertex* v = bare.firstVertex(); v; v = bare.nextVertex(v))
  {
    EXPECT_NEAR(v->z(), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(v->y()), 3.0, 1e-9);
  }
}

// The sections' digest changes with the ground the side slopes meet and with
// nothing beyond: a rise 15 m out, below the slope, leaves it; a rise where the
// slope meets the ground does not. The build tells the digest the walk alone gives.
TEST(RoadLofts, TheSectionsDigestFollowsOnlyTheGroundTheSlopesMeet)
{
  const opencascade::handle<Geom_BSplineCurve> axis = straightAxis(200.0);
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_ROAD, section);
  CRoadElevationProfile profile;
  profile.addPoint(0.0, 10.0);
  profile.addPoint(200.0, 10.0);
  // The ground 2 m above the road way; raised by `rise` from `from` to `to` metres out on both sides.
  auto ground = [](double rise, double from, double to) {
    return kvnRoadTerrainSection([=](const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, TPolyline& out) {
      const double d[] = {-200.0, -to, -to + 0.1, -from - 0.1, -from, from, from + 0.1, to - 0.1, to, 200.0};
      for (int i = 0; i < 10; ++i)
      {
        const bool raised = std::fabs(d[i]) > from && std::fabs(d[i]) < to;
        out.appendPoint(OdGePoint3d(d[i], raised ? 12.0 + rise : 12.0, 0.0));
      }
      return true;
    });
  };
  TPolyline outline;
  kvnOCTextureManager faces;
  std::uint64_t built = 0;
  ASSERT_EQ(kvnBuildRoadLofts(axis, section, profile, outline, faces, ground(0.0, 8.0, 16.0), 1.0, &built), 101);
  EXPECT_NE(built, 0u);
  EXPECT_EQ(kvnRoadSectionsDigest(axis, section, profile, ground(0.0, 8.0, 16.0), 1.0), built);
  EXPECT_EQ(kvnRoadSectionsDigest(axis, section, profile, ground(1.0, 15.0, 19.0), 1.0), built);
  EXPECT_NE(kvnRoadSectionsDigest(axis, section, profile, ground(0.5, 4.0, 8.0), 1.0), built);
  EXPECT_NE(kvnRoadSectionsDigest(axis, section, profile, kvnRoadTerrainSection(), 1.0), built);
}
