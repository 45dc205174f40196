/*
 * Checks the flat arrays a kvnOcShell builds from point lists, solids and plane faces, then their
 * trip through a filer and their drawing. A face record is a corner count followed by that many
 * vertex indices, and edge visibility has one entry for each edge of each record, so its length is
 * the face list's without the counts. The shell keeps a map of its vertices between appends, so a
 * later append lands on earlier vertices, even after reading back. The refusal cases compare the
 * arrays before and after a failed call, as an append or a read must take effect whole or not at
 * all.
 */
#include "kvnOcShell.h"
#include "kvnMetricDrawingTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiRecorder.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
  // Ties the shell's class registration to the test's drawing: objects are made through
  // createObject and filed, both of which need the class registered.
  class kvnOcShellTest : public kvnMetricDrawingTest
  {
  protected:
    void registerClasses() override
    {
      kvnOcShell::rxInit();
    }
    void unregisterClasses() override
    {
      kvnOcShell::rxUninit();
    }

    static OdArray<OdGePoint3d> triangle()
    {
      return OdArray<OdGePoint3d>{ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0) };
    }
    // Length 2 on purpose: the tests expect stored normals of length 1, so the shell has to
    // normalise what it is given.
    static OdArray<OdGeVector3d> ups(int n)
    {
      OdArray<OdGeVector3d> v;
      for (int i = 0; i < n; ++i)
        v.append(OdGeVector3d(0, 0, 2));
      return v;
    }
  };
}

TEST_F(kvnOcShellTest, PointListsWeldAndGetAReversedCopy)
{
  kvnOcShellPtr shell = kvnOcShell::createObject();
  shell->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
  // Three points and three copies for the other side. Vertices 0 to 2 carry the given normals, 3
  // to 5 the turned ones, which is why normal 3 is checked below.
  EXPECT_EQ(shell->vertices().size(), 6u);
  EXPECT_EQ(shell->normals().size(), 6u);
  EXPECT_EQ(shell->mappingCoords().size(), 6u);
  // The reversed record swaps the winding to 1, 0, 2 and names the same indices as the first.
  EXPECT_EQ(shell->faceList(), (OdArray<OdInt32>{ 3, 0, 1, 2, 3, 1, 0, 2 }));
  EXPECT_EQ(shell->edgeVisibility(), (OdArray<OdUInt8>{ 0, 0, 0, 0, 0, 0 }));
  EXPECT_EQ(shell->facesCount(), 6u);
  EXPECT_TRUE(shell->normals()[0].isEqualTo(OdGeVector3d(0, 0, 1)));
  EXPECT_TRUE(shell->normals()[3].isEqualTo(OdGeVector3d(0, 0, -1)));

  // Again: no new vertex, two more records on the first call's vertices.
  shell->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
  EXPECT_EQ(shell->vertices().size(), 6u);
  // Two appends, two records each, four integers a record: 16. Entry 9 is the first corner of the
  // third record, and its 0 shows that the second append reused vertex 0.
  EXPECT_EQ(shell->faceList().size(), 16u);
  EXPECT_EQ(shell->faceList()[9], 0);
  EXPECT_EQ(shell->edgeVisibility().size(), 12u);

  // Repeated points of one list and points within the tolerance weld; a quad
  // record is reversed as a whole.
  kvnOcShellPtr quad = kvnOcShell::createObject();
  // The last point is 1e-11 from the first, and the record starts with it: 4, 4, 1, 2, 3 becomes
  // 4, 0, 1, 2, 3. Four distinct points and their copies make 8 vertices.
  const OdArray<OdGePoint3d> pts{ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
    OdGePoint3d(0, 1, 0), OdGePoint3d(1e-11, 0, 0) };
  OdArray<OdGePoint2d> uvs;
  uvs.resize(5, OdGePoint2d(0.5, 0.25));
  quad->append(pts, ups(5), uvs, OdArray<OdInt32>{ 4, 4, 1, 2, 3 }, true);
  EXPECT_EQ(quad->vertices().size(), 8u);
  EXPECT_EQ(quad->faceList(), (OdArray<OdInt32>{ 4, 0, 1, 2, 3, 4, 1, 0, 3, 2 }));
  EXPECT_EQ(quad->mappingCoords()[2], OdGePoint3d(0.5, 0.25, 1.0));
}

TEST_F(kvnOcShellTest, RefusedAppendsLeaveTheShellUnchanged)
{
  kvnOcShellPtr shell = kvnOcShell::createObject();
  shell->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
  const OdArray<OdGePoint3d> before = shell->vertices();
  const OdArray<OdInt32> faces = shell->faceList();
  // A normal without length has no direction to normalise to, and it stands last so that two good
  // ones come before the failure.
  OdArray<OdGeVector3d> zero = ups(3);
  zero[2] = OdGeVector3d();
  // Points away from the first triangle: had the refused calls reused its points, they would weld
  // and a half-done append would leave the vertex count unchanged.
  const OdArray<OdGePoint3d> moved{ OdGePoint3d(5, 0, 0), OdGePoint3d(6, 0, 0), OdGePoint3d(5, 1, 0) };
  // A one-sided point list is refused outright, even with sound data.
  EXPECT_THROW(shell->append(moved, ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, false), std::runtime_error);
  EXPECT_THROW(shell->append(moved, zero, OdArray<OdInt32>{ 3, 0, 1, 2 }, true), Standard_Failure);
  // Each list has to match the points in number: here two normals for three points, next two
  // mapping points for three.
  EXPECT_THROW(shell->append(moved, ups(2), OdArray<OdInt32>{ 3, 0, 1, 2 }, true), OdError_InvalidIndex);
  EXPECT_THROW(shell->append(moved, ups(3), OdArray<OdGePoint2d>{ OdGePoint2d(), OdGePoint2d() },
                 OdArray<OdInt32>{ 3, 0, 1, 2 }, true),
    OdError_InvalidIndex);
  // Index 7 is outside the three points; the record after it promises three corners and holds two.
  EXPECT_THROW(shell->append(moved, ups(3), OdArray<OdInt32>{ 3, 0, 1, 7 }, true), OdError);
  EXPECT_THROW(shell->append(moved, ups(3), OdArray<OdInt32>{ 3, 0, 1 }, true), OdError);
  EXPECT_EQ(shell->vertices(), before);
  EXPECT_EQ(shell->faceList(), faces);
  EXPECT_EQ(shell->normals().size(), before.size());
}

TEST_F(kvnOcShellTest, ShapesWeldFacesAndGetOutlines)
{
  kvnOcShellPtr shell = kvnOcShell::createObject();
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  shell->append(box, true, false, 0.1, 0.5, false);
  // Three faces meet at each corner, yet only 8 vertices remain, so welding works across faces.
  // The 12 triangles take 4 integers each, 48 in all, and a welded vertex keeps a single normal.
  EXPECT_EQ(shell->vertices().size(), 8u);
  EXPECT_EQ(shell->faceList().size(), 48u);
  EXPECT_EQ(shell->normals().size(), 8u);
  // Triangles wind about their outward normals.
  const OdGePoint3d centre(0.5, 0.5, 0.5);
  // Stepping by 4 fits only because a shape's records are all triangles. The box is convex around
  // its centre, so an outward normal has a positive product with the way from the centre to any
  // corner of its triangle.
  for (unsigned i = 0; i < shell->faceList().size(); i += 4)
  {
    const OdGePoint3d& a = shell->vertices()[unsigned(shell->faceList()[i + 1])];
    const OdGePoint3d& b = shell->vertices()[unsigned(shell->faceList()[i + 2])];
    const OdGePoint3d& c = shell->vertices()[unsigned(shell->faceList()[i + 3])];
    EXPECT_GT((b - a).crossProduct(c - a).dotProduct(a - centre), 0.0);
  }
  // Double-sided: copies of every vertex with turned normals and reversed records.
  kvnOcShellPtr both = kvnOcShell::createObject();
  both->append(box, true, true, 0.1, 0.5, false);
  EXPECT_EQ(both->vertices().size(), 16u);
  EXPECT_EQ(both->normals().size(), 16u);
  EXPECT_EQ(both->faceList().size(), 96u);
  // The copies follow as a block, so vertex 8 is the turned copy of vertex 0.
  EXPECT_TRUE(both->normals()[8].isEqualTo(-both->normals()[0]));

  kvnOcShellPtr outline = kvnOcShell::createObject();
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(0, 2, 0), true);
  outline->appendTopoEntities(BRepBuilderAPI_MakeFace(square.Wire()).Face(), 0.1, 0.5, false);
  // One record for the four-sided outline and one reversed, 5 integers each.
  ASSERT_EQ(outline->faceList().size(), 10u);
  EXPECT_EQ(outline->faceList()[0], 4);
  EXPECT_EQ(outline->faceList()[5], 4);
  // The second record mirrors the first about entry 5: entry 6 equals entry 4, entry 9 equals
  // entry 1. Both run over the same vertices.
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(outline->faceList()[5 + k], outline->faceList()[5 - k]);
  // Outline edges are marked 2, where the triangles of a point list got 0.
  EXPECT_EQ(outline->edgeVisibility(), (OdArray<OdUInt8>{ 2, 2, 2, 2, 2, 2, 2, 2 }));
  EXPECT_EQ(outline->normals().size(), outline->vertices().size());
}

TEST_F(kvnOcShellTest, FiledWithItsGeometryAndDrawnInRed)
{
  kvnOcShellPtr shell = kvnOcShell::createObject();
  shell->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  shell->dwgOutFields(out);
  kvnOcShellPtr back = kvnOcShell::createObject();
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // Reads the very bytes just written, so the fields must be read in the order they were filed.
  in->openForRead(out->data(), out->length());
  ASSERT_EQ(back->dwgInFields(in), eOk);
  EXPECT_EQ(back->vertices(), shell->vertices());
  EXPECT_EQ(back->faceList(), shell->faceList());
  EXPECT_EQ(back->edgeVisibility(), shell->edgeVisibility());
  // The vertex map comes back too: the next append welds.
  back->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
  EXPECT_EQ(back->vertices().size(), 6u);

  OdGiRecorder recorder;
  recorder.record(shell.get());
  const OdGiRecordedGeometry drawn = recorder.recording();
  int shells = 0;
  for (const OdGiRecord& record : drawn.records())
    if (record.kind == OdGiRecord::kShell)
    {
      ++shells;
      ASSERT_NE(record.mesh, nullptr);
      EXPECT_EQ(record.mesh->vertices.size(), 6u);
      EXPECT_EQ(record.mesh->edgeVisibility.size(), 6u);
      const OdCmEntityColor color = drawn.traitsOf(record).trueColor;
      EXPECT_EQ(color.red(), 255);
      EXPECT_EQ(color.green(), 0);
      EXPECT_EQ(color.blue(), 0);
    }
  // The checks inside the loop pass when no shell is drawn at all; this count rules that out, and
  // a second shell too.
  EXPECT_EQ(shells, 1);

  // An old record is an empty shell; a newer one is refused; so is a count beyond the record.
  const struct
  {
    const char* name;
    OdInt16 version;
    OdInt32 count;
    bool refused;
  } cases[] = { { "version 1", 1, 0, false }, { "version 3", 3, 0, true }, { "count beyond", 2, 100000, true } };
  for (const auto& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    kvnOcShellPtr plain = kvnOcShell::createObject();
    // The qualified call files the base entity's part only, so the version and count that follow
    // can be written by hand.
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt16(c.version);
    // Only the version 2 case goes on to a count. It claims 100000 entries with nothing behind it,
    // which has to be refused before the shell is changed.
    if (c.version == 2)
      f->wrInt32(c.count);
    kvnOcShellPtr target = kvnOcShell::createObject();
    // Filled beforehand so that the outcomes differ: an accepted old record must empty the shell,
    // a refused one must leave its 6 vertices.
    target->append(triangle(), ups(3), OdArray<OdInt32>{ 3, 0, 1, 2 }, true);
    OdSmartPtr<OdDbTaggedFiler> r = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    r->openForRead(f->data(), f->length());
    OdResult res = eOk;
    try
    {
      // A refusal may come back as a result or as a thrown error; both end up in res, and a thrown
      // one has to name the class.
      res = target->dwgInFields(r);
    }
    catch (const OdError& e)
    {
      res = e.code();
      EXPECT_TRUE(e.description().toQString().contains("kvnOcShell")) << c.name;
    }
    EXPECT_EQ(res != eOk, c.refused) << c.name;
    if (c.refused)
      EXPECT_EQ(target->vertices().size(), 6u) << c.name;
    else
      EXPECT_TRUE(target->vertices().isEmpty()) << c.name;
  }
}
