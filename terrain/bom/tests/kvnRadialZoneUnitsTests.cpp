// The radial zone typed at the console on the same site in metres, in
// millimetres and at survey coordinates: its mesh has the same vertices and
// triangles in each, at the same places in metres.
#include "kvnBorderTestFixture.h"

#include "kvnDbRadialTerrainZone.h"

#include <algorithm>

namespace {

struct RadialMesh
{
  size_t vertices = 0;
  size_t triangles = 0;
  // The vertices in metres, from the site's corner, in order.
  std::vector<OdGePoint3d> points;
};

class RadialZoneUnitsTest : public BorderTest
{
protected:
  // The site of 120 by 80 m with the zone, the corner at the origin moved by
  // at (metres), in a drawing of the unit.
  RadialMesh radialMeshOf(OdDb::UnitsValue units, double unit, const OdGeVector2d& at)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    const auto p = [&](double x, double y) {
      return QStringLiteral("%1,%2").arg((x + at.x) * unit, 0, 'g', 15).arg((y + at.y) * unit, 0, 'g', 15);
    };
    EXPECT_TRUE(m_console->runScript({"border_create", p(0, 0), p(120, 0), p(120, 80), p(0, 80), p(0, 0)}));
    EXPECT_TRUE(m_console->runScript({"radialterrainzone", p(55, 44), p(67, 44), p(67, 56), p(55, 56), p(55, 44)}));
    RadialMesh result;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      kvnDbRadialTerrainZonePtr zone = kvnDbRadialTerrainZone::cast(it->entity());
      if (zone.isNull() || zone->getComputedMesh().isNull())
        continue;
      const kvnDbPolyMeshPtr& mesh = zone->getComputedMesh();
      result.vertices = mesh->getVertices().size();
      result.triangles = mesh->getFaces().size();
      for (const kvn::polymesh::Vertex& vertex : mesh->getVertices())
      {
        const OdGePoint3d& v = vertex.getPosition();
        result.points.push_back(OdGePoint3d(v.x / unit - at.x, v.y / unit - at.y, v.z / unit));
      }
    }
    return result;
  }
};

} // namespace

TEST_F(RadialZoneUnitsTest, TheMeshIsTheSameInMillimetresAndAtSurveyCoordinatesAsInMetres)
{
  const RadialMesh reference = radialMeshOf(OdDb::kUnitsMeters, 1.0, OdGeVector2d());
  ASSERT_GT(reference.triangles, 0u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  const struct
  {
    const char* what;
    OdDb::UnitsValue units;
    double unit;
    OdGeVector2d at;
  } rows[] = {
    {"millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d()},
    {"survey coordinates", OdDb::kUnitsMeters, 1.0, OdGeVector2d(5.e5, 5.e6)},
    {"survey coordinates in millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d(5.e5, 5.e6)},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    const RadialMesh mesh = radialMeshOf(row.units, row.unit, row.at);
    EXPECT_EQ(mesh.vertices, reference.vertices);
    EXPECT_EQ(mesh.triangles, reference.triangles);
    if (mesh.points.size() != reference.points.size())
      continue;
    double worst = 0.0;
    for (size_t i = 0; i < mesh.points.size(); ++i)
      worst = std::max(worst, mesh.points[i].distanceTo(reference.points[i]));
    EXPECT_LT(worst, 1e-4) << "metres between a vertex and the reference's";
  }
}
