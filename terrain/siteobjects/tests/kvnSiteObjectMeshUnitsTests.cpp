/*
 * Builds the same curb and hedge at the same real size in a metre drawing and in a millimetre one,
 * then compares the face and vertex counts of their meshes. A length used without regard to the
 * drawing's unit would show as a different count. The unit is set before the object is placed,
 * because the placing and the defaults both work from the drawing.
 */
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnSiteObjectTestFixture.h"

#include <cmath>

namespace {

struct MeshSize
{
  size_t faces = 0;
  size_t vertices = 0;
};

// Meshes that cannot be fetched are skipped, so an object without any gives zeros.
MeshSize meshSize(const CEntityMeshManager& meshes)
{
  MeshSize s;
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (!meshes.getMeshAt(i, mesh) || mesh.isNull())
      continue;
    s.faces += mesh->getFaces().size();
    s.vertices += mesh->getVertices().size();
  }
  return s;
}

// A bent path with filleted corners, in metres times the scale.
OdGePoint3dArray bentPath(double scale)
{
  OdGePoint3dArray a;
  // The path turns by 90 degrees at the second point and about 63 at the third, giving two corners
  // to round.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 6, 0), OdGePoint3d(2, 9, 0)})
    a.push_back(OdGePoint3d(p.x * scale, p.y * scale, 0.0));
  return a;
}

} // namespace

class SiteObjectMeshUnitsTest : public SiteObjectTest
{
public:
  MeshSize curb(OdDbDatabase* pDb, double scale)
  {
    kvnDbCurbPtr curb = placeOnSpline<kvnDbCurb>(pDb, bentPath(scale));
    SCurbParameters p;
    p.setDefaults(pDb);
    // A length, so it takes the scale: 0.6 becomes 600 in millimetres. The percentages below are
    // ratios and stay as they are.
    p.cornerMaxWidth = 0.6 * scale;
    p.cornerTypeVDX = p.cornerTypeVSX = SCurbParameters::kFillet;
    p.paramPercentVDX = p.paramPercentVSX = 60.0;
    curb->setParams(p, true);
    return meshSize(curb->meshManager());
  }

  MeshSize hedge(OdDbDatabase* pDb, double scale)
  {
    kvnDbHedgePtr hedge = placeOnSpline<kvnDbHedge>(pDb, bentPath(scale));
    SHedgeParameters p;
    p.setDefaults(pDb);
    p.cornerMaxWidth = 0.575 * scale;
    p.cornerType = SHedgeParameters::kFillet;
    p.cornerParam = 60.0;
    // Half-round ends add more curved parts to the comparison.
    p.closureRevol = true;
    hedge->setParams(p, true);
    return meshSize(hedge->meshManager());
  }
};

TEST_F(SiteObjectMeshUnitsTest, TheSameObjectMeshesAlikeInAMetreAndAMillimetreDrawing)
{
  using Build = MeshSize (SiteObjectMeshUnitsTest::*)(OdDbDatabase*, double);
  struct Case
  {
    const char* name;
    Build build;
    double slack; // share of the metre counts the rounded corners may differ by
  };
  for (const Case& c :
       {Case{"curb", &SiteObjectMeshUnitsTest::curb, 0.0}, Case{"hedge", &SiteObjectMeshUnitsTest::hedge, 0.05}})
  {
    OdDbDatabasePtr metres = newDrawing();
    metres->setINSUNITS(OdDb::kUnitsMeters);
    const MeshSize inMetres = (this->*c.build)(metres, 1.0);
    OdDbDatabasePtr millimetres = newDrawing();
    millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
    const MeshSize inMillimetres = (this->*c.build)(millimetres, 1000.0);
    // Without this, two objects with no mesh would compare as 0 against 0 and pass.
    ASSERT_GT(inMetres.faces, 0u) << c.name;
    // The counts are unsigned, so they become doubles before the subtraction, which could
    // otherwise wrap. A slack of 0.0 demands equal counts; 0.05 lets 1000 faces become 950 to
    // 1050.
    EXPECT_LE(std::fabs(double(inMillimetres.faces) - double(inMetres.faces)), c.slack * double(inMetres.faces))
      << c.name << ": " << inMillimetres.faces << " against " << inMetres.faces;
    EXPECT_LE(std::fabs(double(inMillimetres.vertices) - double(inMetres.vertices)),
              c.slack * double(inMetres.vertices))
      << c.name << ": " << inMillimetres.vertices << " against " << inMetres.vertices;
  }
}
