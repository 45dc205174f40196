#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshTestFixture.h"
#include "kvnPolyMeshHandMade.h"
#include "kvnFbxMeshNormals.h"
#include "kvnInstancePath.h"

#include "OdDbServicesTestUtils.h"
#include "kvnDxfCheck.h"
#include "kvnRecordingFiler.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdGeLine3d.h"
#include "OdGs.h"
#include "OdDbDatabase.h"
#include <cmath>
#include "OdDbTaggedFiler.h"
#include "OdDbDictionary.h"
#include "OdDbGripData.h"
#include "OdDbIdMapping.h"
#include "OdDbMaterial.h"
#include "OdGiRecorder.h"
#include "OdDbPoint.h"
#include "OdRxObjectImpl.h"
#include "OdError.h"
#include "OdParallelFor.h"
#include "kvnPolyMeshSettings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace kvn::polymesh;

namespace {

class PolyMeshTest : public PolyMeshDrawingTest
{
protected:
  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler)
  {
    return OdDbTaggedFiler::create(type, m_pDb);
  }

  // A unit cube: 8 points, 6 quads, outward normals.
  static void cube(OdGePoint3dArray& points, OdArray<OdInt32>& faces)
  {
    for (int i = 0; i < 8; ++i)
      points.append(OdGePoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    const OdInt32 quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
    {
      faces.append(4);
      for (OdInt32 v : q)
        faces.append(v);
    }
  }

  kvnDbPolyMeshPtr builtCube(double smoothAngle = 30.0, bool doubleFaces = false)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    cube(points, faces);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, smoothAngle));
    mesh->setupVisualization(1, doubleFaces, true, true);
    return mesh;
  }

  // A double-faced mesh of a quad with a hole, a fan of triangles and a
  // hexagon, three faces of the drawing's global material, texture
  // coordinates on every point.
  kvnDbPolyMeshPtr doubledMeshOfHoleMaterialsAndUvqs()
  {
    OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                            OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(2, 1, 0),
                            OdGePoint3d(6, 0, 1), OdGePoint3d(8, 1, 1), OdGePoint3d(8, 3, 1), OdGePoint3d(6, 4, 1),
                            OdGePoint3d(5, 2, 2)};
    OdArray<OdInt32> faces{4, 0, 1, 2, 3, -4, 4, 5, 6, 7, 3, 1, 8, 12, 3, 8, 9, 12, 3, 9, 10, 12,
                           3, 10, 11, 12, 6, 1, 8, 9, 10, 11, 2, 4, 2, 11, 12, 1};
    OdDbStub* global = m_pDb->globalMaterialId().stub();
    OdArray<OdDbStub*> materials{global, nullptr, global, nullptr, nullptr, nullptr, global};
    OdArray<OdGePoint3d> uvqs;
    for (unsigned int i = 0; i < points.size(); ++i)
      uvqs.append(OdGePoint3d(i * 0.25, 1.0 - i * 0.125, 0));
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30, &uvqs, &materials));
    mesh->setupVisualization(1, true, true, true);
    return mesh;
  }

  // The unit cube with one material per face.
  static kvnDbPolyMeshPtr cubeWithMaterials(const OdArray<OdDbStub*>& perFace, double smoothAngle)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    cube(points, faces);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, smoothAngle, nullptr, &perFace));
    return mesh;
  }

  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }

  // The byte offset of the mesh's stamp in a stream written by dwgOutFields.
  static OdUInt64 stampOffset(const OdDbTaggedFiler& f)
  {
    const OdInt64 stamp = static_cast<OdInt64>(kvnDbPolyMesh::getVersion());
    for (OdUInt64 i = 0; i + 9 <= f.length(); ++i)
      if (f.data()[i] == OdDbTaggedFiler::kInt64 && std::memcmp(f.data() + i + 1, &stamp, 8) == 0)
        return i;
    ADD_FAILURE() << "no stamp";
    return 0;
  }
};

void expectSameMesh(const kvnDbPolyMesh& a, const kvnDbPolyMesh& b)
{
  ASSERT_EQ(a.getVertices().size(), b.getVertices().size());
  for (unsigned int i = 0; i < a.getVertices().size(); ++i)
  {
    EXPECT_EQ(a.getVertices()[i].getPosition(), b.getVertices()[i].getPosition());
    EXPECT_EQ(a.getVertices()[i].getEdgeIds(), b.getVertices()[i].getEdgeIds());
  }
  ASSERT_EQ(a.getEdges().size(), b.getEdges().size());
  for (unsigned int i = 0; i < a.getEdges().size(); ++i)
  {
    EXPECT_EQ(a.getEdges()[i].getStartVertexId(), b.getEdges()[i].getStartVertexId());
    EXPECT_EQ(a.getEdges()[i].getEndVertexId(), b.getEdges()[i].getEndVertexId());
    EXPECT_EQ(a.getEdges()[i].getFaceIds(), b.getEdges()[i].getFaceIds());
    EXPECT_EQ(a.getEdges()[i].hasSmooth(), b.getEdges()[i].hasSmooth());
    EXPECT_EQ(a.getEdges()[i].visibility(), b.getEdges()[i].visibility());
  }
  ASSERT_EQ(a.getFaces().size(), b.getFaces().size());
  for (unsigned int i = 0; i < a.getFaces().size(); ++i)
  {
    const Face& fa = a.getFaces()[i];
    const Face& fb = b.getFaces()[i];
    EXPECT_EQ(fa.getOuterLoop(), fb.getOuterLoop());
    EXPECT_EQ(fa.getOuterLoopEdges(), fb.getOuterLoopEdges());
    EXPECT_EQ(fa.getNormal(), fb.getNormal());
    EXPECT_EQ(fa.getUvqs(), fb.getUvqs());
    EXPECT_EQ(fa.getInnerLoops().size(), fb.getInnerLoops().size());
    EXPECT_EQ(OdDbObjectId(fa.materialId()).getHandle(), OdDbObjectId(fb.materialId()).getHandle());
  }
  const VisualizationData& va = a.getVisData();
  const VisualizationData& vb = b.getVisData();
  EXPECT_EQ(va.vertexList, vb.vertexList);
  EXPECT_EQ(va.faceList, vb.faceList);
  EXPECT_EQ(va.vertexData.normals, vb.vertexData.normals);
  EXPECT_EQ(va.edgeData.visibilities, vb.edgeData.visibilities);
  EXPECT_EQ(va.faceData.selectionMarkers, vb.faceData.selectionMarkers);
  EXPECT_EQ(va.drawingVertexCount, vb.drawingVertexCount);
  EXPECT_EQ(va.faceListSize, vb.faceListSize);
  EXPECT_EQ(a.getIsSolid(), b.getIsSolid());
  EXPECT_EQ(a.getSmoothAngle(), b.getSmoothAngle());
  EXPECT_EQ(a.startGsMarker(), b.startGsMarker());
  EXPECT_EQ(a.getMaterialMode(), b.getMaterialMode());
  EXPECT_EQ(a.getBackFaceOffset(), b.getBackFaceOffset());
  EXPECT_EQ(a.geometryExtents().minPoint(), b.geometryExtents().minPoint());
  EXPECT_EQ(a.geometryExtents().maxPoint(), b.geometryExtents().maxPoint());
}

} // namespace

TEST_F(PolyMeshTest, RecordsWriteAndReadBackTheirFields)
{
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  Vertex v(OdGePoint3d(1, 2, 3));
  v.appendEdgeId(3, false);
  v.appendEdgeId(5, false);
  v.appendEdgeId(5, true);
  EXPECT_EQ(v.getEdgeIds(), (IdArray{3, 5}));
  Edge e(std::make_pair(Id(4), Id(9)));
  EXPECT_EQ(e.visibility(), Edge::kSilhouette);
  EXPECT_FALSE(e.hasSmooth());
  e.appendFaceId(7, true);
  FaceData fd;
  fd.resize(2);
  fd.setData(0, nullptr, (1ll << 32) + 5);
  fd.setData(1, nullptr, (1ll << 32) - 1);
  EXPECT_THROW(fd.setData(2, nullptr, 1), OdError_InvalidIndex);
  Surface s;
  s.facesIds() = {7, 3};
  v.dwgOutFields(f);
  e.dwgOutFields(f);
  fd.dwgOutFields(f);
  s.dwgOutFields(f);

  f->rewind();
  Vertex v2;
  Edge e2;
  FaceData fd2;
  Surface s2;
  s2.facesIds().insert(3);
  v2.dwgInFields(f);
  e2.dwgInFields(f);
  fd2.dwgInFields(f);
  s2.dwgInFields(f);
  EXPECT_EQ(v2.getPosition(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(v2.getEdgeIds(), v.getEdgeIds());
  EXPECT_EQ(e2.getStartVertexId(), 4u);
  EXPECT_EQ(e2.getEndVertexId(), 9u);
  EXPECT_EQ(e2.visibility(), Edge::kSilhouette);
  EXPECT_EQ(e2.getFaceIds(), (IdArray{7}));
  EXPECT_EQ(fd2.selectionMarkers, (OdArray<OdGsMarker>{5, -1}));
  EXPECT_EQ(s2.facesIds(), (IdSet{3, 7}));
  EXPECT_TRUE(f->atEnd());
}

TEST_F(PolyMeshTest, ClearedDrawingRecordKeepsItsVisibilitiesAndACopyOwnsItsDescriptors)
{
  kvnDbPolyMeshPtr mesh = builtCube();
  std::unique_ptr<VisualizationData> source(new VisualizationData(mesh->getVisData()));
  VisualizationData copy(*source);
  const unsigned int edges = source->edgeData.visibilities.size();
  source->clear();
  EXPECT_TRUE(source->vertexList.isEmpty());
  EXPECT_EQ(source->drawingVertexCount, -1);
  EXPECT_EQ(source->edgeData.visibilities.size(), edges);
  source.reset();
  ASSERT_NE(copy.vertexDescriptor.normals(), nullptr);
  const VisualizationData& constCopy = copy;
  EXPECT_EQ(copy.vertexDescriptor.normals(), constCopy.vertexData.normals.asArrayPtr());
  EXPECT_EQ(copy.faceDescriptor.selectionMarkers()[0], 1);
}

TEST_F(PolyMeshTest, LoopReversalKeepsEdgesJoiningTheirCorners)
{
  // A clockwise square about +z, the normal pointing up: the outer loop turns round.
  OdArray<Vertex> vertices;
  for (auto p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 0, 0)})
    vertices.append(Vertex(p));
  // Edge k joins corner k and k+1: edges 10..13.
  Face f(IdArray{10, 11, 12, 13}, IdArray{0, 1, 2, 3}, OdGeVector3d::kZAxis,
         UvqArray{OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 0, 0)});
  EXPECT_EQ(f.getOuterLoopCCW(vertices), (IdArray{0, 3, 2, 1}));
  EXPECT_EQ(f.getOuterLoopEdges(), (IdArray{13, 12, 11, 10}));
  EXPECT_EQ(f.getUvqs()[1], OdGePoint3d(1, 0, 0));
  // Once oriented the loop is not read again.
  EXPECT_EQ(f.getOuterLoopCCW(OdArray<Vertex>()), (IdArray{0, 3, 2, 1}));
  Face single(IdArray{0}, IdArray{0}, OdGeVector3d::kZAxis, UvqArray());
  EXPECT_THROW(single.getOuterLoopCCW(vertices), OdError_InvalidIndex);
  EXPECT_FALSE(single.outerLoopOriented());
}

// A face's oriented flags live beside its extras' address: making, copying,
// sharing and dropping the extras keeps each face's flags and material, and
// the flags are filed and read back as they were.
TEST_F(PolyMeshTest, FaceKeepsItsOrientedFlagsWhateverHappensToItsExtras)
{
  OdArray<Vertex> vertices;
  for (auto p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)})
    vertices.append(Vertex(p));
  OdDbStub* const material = m_pDb->getModelSpaceId().stub();
  Face oriented(IdArray{10, 11, 12}, IdArray{0, 1, 2}, OdGeVector3d::kZAxis, UvqArray());
  oriented.getOuterLoopCCW(vertices);
  oriented.getInnerLoopsCW(vertices);
  oriented.setMaterialId(material);
  Face plain(IdArray{0, 1, 2}, IdArray{0, 1, 2}, OdGeVector3d::kZAxis, UvqArray());
  plain.setMaterialId(material);
  auto expectFace = [&](const Face& f, bool isOriented, OdDbStub* m, const char* step) {
    EXPECT_EQ(f.outerLoopOriented(), isOriented) << step;
    EXPECT_EQ(f.innerLoopsOriented(), isOriented) << step;
    EXPECT_EQ(f.materialId(), m) << step;
  };
  expectFace(oriented, true, material, "oriented, then given a material");
  ASSERT_TRUE(plain.shareExtrasOf(oriented));
  expectFace(plain, false, material, "sharing the oriented face's extras");
  expectFace(oriented, true, material, "its extras shared");
  Face copy(oriented);
  copy.setMaterialId(nullptr);  // its own block, copied from the shared one
  expectFace(copy, true, nullptr, "a copy given its own extras");
  Face assigned = plain;
  assigned = std::move(copy);
  expectFace(assigned, true, nullptr, "moved onto a plain face");
  plain = oriented;
  expectFace(plain, true, material, "assigned");

  OdSmartPtr<OdDbTaggedFiler> f = filer();
  oriented.dwgOutFields(f);
  Face(IdArray{0, 1, 2}, IdArray{0, 1, 2}, OdGeVector3d::kZAxis, UvqArray()).dwgOutFields(f);
  f->rewind();
  Face back, backPlain;
  ASSERT_EQ(back.dwgInFields(f), eOk);
  ASSERT_EQ(backPlain.dwgInFields(f), eOk);
  expectFace(back, true, material, "read back");
  expectFace(backPlain, false, nullptr, "a plain face read back");
}

TEST_F(PolyMeshTest, BuildsACubeAndClassifiesItsEdgesByAngle)
{
  kvnDbPolyMeshPtr mesh = builtCube(30.0);
  EXPECT_EQ(mesh->getVertices().size(), 8u);
  EXPECT_EQ(mesh->getEdges().size(), 12u);
  EXPECT_EQ(mesh->getFaces().size(), 6u);
  EXPECT_TRUE(mesh->getIsSolid());
  for (const Edge& e : mesh->getEdges())
  {
    EXPECT_EQ(e.getFaceIds().size(), 2u);
    EXPECT_FALSE(e.hasSmooth());
    EXPECT_EQ(e.visibility(), Edge::kVisible);
  }
  EXPECT_EQ(mesh->getFaces()[0].getNormal(), -OdGeVector3d::kZAxis);
  // Hard edges everywhere: no surfaces, each corner drawn with its face normal.
  const VisualizationData& v = mesh->getVisData();
  EXPECT_EQ(v.vertexList.size(), 24u);
  EXPECT_EQ(v.faceList.size(), 30u);
  EXPECT_EQ(v.faceData.selectionMarkers, (OdArray<OdGsMarker>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(v.vertexData.normals[0], -OdGeVector3d::kZAxis);
  EXPECT_EQ(v.edgeData.visibilities.size(), 24u);

  // Above 90 degrees every edge is smooth: one surface, corners shared and averaged.
  kvnDbPolyMeshPtr smooth = builtCube(91.0);
  for (const Edge& e : smooth->getEdges())
    EXPECT_EQ(e.visibility(), Edge::kSilhouette);
  EXPECT_EQ(smooth->getSurfaces().size(), 1u);
  const VisualizationData& s = smooth->getVisData();
  EXPECT_EQ(s.vertexList.size(), 8u);
  const OdGeVector3d diagonal = (OdGePoint3d(0, 0, 0) - OdGePoint3d(0.5, 0.5, 0.5)).normalize();
  EXPECT_TRUE(s.vertexData.normals[0].isEqualTo(diagonal, OdGeTol(1e-9)));
}

TEST_F(PolyMeshTest, DoubleFacesDrawBackFacesBehindTheFront)
{
  kvnDbPolyMeshPtr mesh = builtCube(30.0, true);
  const VisualizationData& v = mesh->getVisData();
  EXPECT_EQ(v.vertexList.size(), 48u);
  EXPECT_EQ(v.drawingVertexCount, 24);
  EXPECT_EQ(v.faceListSize, 30);
  EXPECT_EQ(v.faceData.selectionMarkers.size(), 12u);
  EXPECT_EQ(v.faceData.selectionMarkers[6], 1);
  EXPECT_EQ(v.vertexData.normals[24], OdGeVector3d::kZAxis);
  EXPECT_NEAR(v.vertexList[24].z, 0.0001, 1e-12);
}

// The back half of a double-faced shell: back vertex N+j is front vertex j
// moved back along its own drawing normal (the averaged one where edges are
// smooth) and drawn with that normal reversed; each back loop runs its front
// loop's first n-1 corners backwards and keeps the last; each back edge shows
// the visibility of the front edge joining the same two corners.
TEST_F(PolyMeshTest, TheBackHalfReversesEachLoopAndMovesEachVertexAlongItsOwnNormal)
{
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0.5), OdGePoint3d(0, 1, 0)};
  kvnDbPolyMeshPtr folded = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(folded->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 0, 2, 3}, 60.0));
  folded->setupVisualization(1, true, true, false);
  struct Case
  {
    const char* what;
    kvnDbPolyMeshPtr mesh;
  };
  const Case cases[] = {{"hard cube", builtCube(30.0, true)}, {"smooth cube", builtCube(91.0, true)},
                        {"two triangles with a hard edge", folded}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const VisualizationData& v = c.mesh->getVisData();
    const double offset = c.mesh->getBackFaceOffset();
    const OdUInt32 n = OdUInt32(v.drawingVertexCount), size = OdUInt32(v.faceListSize);
    ASSERT_EQ(v.vertexList.size(), 2 * n);
    ASSERT_EQ(v.vertexData.normals.size(), 2 * n);
    ASSERT_EQ(v.faceList.size(), 2 * size);
    for (OdUInt32 j = 0; j < n; ++j)
    {
      EXPECT_TRUE(v.vertexList[n + j].isEqualTo(v.vertexList[j] - v.vertexData.normals[j] * offset, OdGeTol(1e-12))) << j;
      EXPECT_EQ(v.vertexData.normals[n + j], -v.vertexData.normals[j]) << j;
    }
    const OdUInt32 corners = v.edgeData.visibilities.size() / 2;
    OdUInt32 pos = 0, corner = 0;
    while (pos < size)
    {
      const OdInt32 count = v.faceList[pos];
      const OdUInt32 k = OdUInt32(std::abs(count));
      EXPECT_EQ(v.faceList[size + pos], count);
      auto frontCorner = [k](OdUInt32 i) { return i + 1 < k ? k - 2 - i : k - 1; };
      for (OdUInt32 i = 0; i < k; ++i)
      {
        const OdUInt32 a = frontCorner(i), b = frontCorner((i + 1) % k);
        EXPECT_EQ(v.faceList[size + pos + 1 + i], v.faceList[pos + 1 + a] + OdInt32(n)) << pos << " " << i;
        const OdUInt32 frontEdge = b == (a + 1) % k ? a : b;
        EXPECT_EQ(v.edgeData.visibilities[corners + corner + i], v.edgeData.visibilities[corner + frontEdge]);
      }
      pos += k + 1;
      corner += k;
    }
  }
  // The smooth cube's corners move back along the cube's diagonals.
  const VisualizationData& smooth = cases[1].mesh->getVisData();
  const OdGeVector3d diagonal = (OdGePoint3d(0, 0, 0) - OdGePoint3d(0.5, 0.5, 0.5)).normalize();
  EXPECT_TRUE(smooth.vertexList[8].isEqualTo(OdGePoint3d::kOrigin - diagonal * 0.0001, OdGeTol(1e-12)));
}

TEST_F(PolyMeshTest, RefusedBuildsLeaveTheMeshEmpty)
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faces;
  cube(points, faces);
  const OdArray<OdDbStub*> twoMaterials(2);
  const OdArray<OdGePoint3d> fewUvqs{OdGePoint3d()};
  struct Case
  {
    const char* name;
    OdArray<OdInt32> faceList;
    double angle;
    const OdArray<OdDbStub*>* materials;
    const OdArray<OdGePoint3d>* uvqs;
  } cases[] = {
    {"index past the points", {3, 0, 1, 8}, 30, nullptr, nullptr},
    {"negative index", {3, 0, -1, 2}, 30, nullptr, nullptr},
    {"record past the end", {3, 0, 1, 2, 4, 0, 1}, 30, nullptr, nullptr},
    {"bad last index after good faces", {3, 0, 1, 2, 3, 0, 1, 99}, 30, nullptr, nullptr},
    {"first count below 3", {2, 0, 1, 2}, 30, nullptr, nullptr},
    {"fewer than 4 integers", {3, 0, 1}, 30, nullptr, nullptr},
    {"material list of another length", faces, 30, &twoMaterials, nullptr},
    {"texture list of another length", faces, 30, nullptr, &fewUvqs},
    {"angle above 180", faces, 180.5, nullptr, nullptr},
    {"negative angle", faces, -0.5, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_FALSE(mesh->buildV3(points, c.faceList, c.angle, c.uvqs, c.materials)) << c.name;
    EXPECT_TRUE(mesh->getVertices().isEmpty()) << c.name;
    EXPECT_TRUE(mesh->getEdges().isEmpty()) << c.name;
    EXPECT_TRUE(mesh->getFaces().isEmpty()) << c.name;
  }
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points, faces, 180.0));
}

TEST_F(PolyMeshTest, HolesAndPerFaceMaterialsAreKept)
{
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                          OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(2, 1, 0)};
  OdArray<OdInt32> faces{4, 0, 1, 2, 3, -4, 4, 5, 6, 7, 3, 0, 1, 1};
  OdArray<OdDbStub*> materials{m_pDb->globalMaterialId().stub(), nullptr};
  OdArray<OdGePoint3d> uvqs;
  for (int i = 0; i < 8; ++i)
    uvqs.append(OdGePoint3d(i, 0, 0));
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, faces, 30, &uvqs, &materials));
  // The degenerate triangle makes no face but uses its material entry.
  ASSERT_EQ(mesh->getFaces().size(), 1u);
  const Face& f = mesh->getFaces()[0];
  EXPECT_EQ(f.getInnerLoops().size(), 1u);
  EXPECT_EQ(f.getInnerLoopsEdges()[0].size(), 4u);
  EXPECT_EQ(f.getUvqs().size(), 8u);
  EXPECT_EQ(f.getUvqs()[5], OdGePoint3d(5, 0, 0));
  EXPECT_EQ(f.materialId(), m_pDb->globalMaterialId().stub());
  EXPECT_FALSE(mesh->getIsSolid());
  mesh->setupVisualization(1, false, false, false);
  const VisualizationData& v = mesh->getVisData();
  EXPECT_EQ(v.faceList, (OdArray<OdInt32>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
  EXPECT_EQ(v.faceData.materials[0], m_pDb->globalMaterialId().stub());
  EXPECT_EQ(v.faceDescriptor.materials(), v.faceData.materials.asArrayPtr());
}

TEST_F(PolyMeshTest, SavedAndOpenedTheMeshIsTheSame)
{
  kvnDbPolyMeshPtr mesh = builtCube(91.0, true);
  const OdDbObjectId id = addToModelSpace(mesh);
  const OdDbHandle handle = id.getHandle();
  mesh.release();
  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("mesh.dwg")));
  m_pDb->writeFile(path);

  OdDbDatabasePtr opened = m_runtime->services().readFile(path);
  ASSERT_FALSE(opened.isNull());
  kvnDbPolyMeshPtr back = opened->getOdDbObjectId(handle).safeOpenObject();
  kvnDbPolyMeshPtr original = id.safeOpenObject();
  expectSameMesh(*original, *back);
  EXPECT_EQ(back->getVisData().vertexDescriptor.normals(), back->getVisData().vertexData.normals.asArrayPtr());
}

// Saved as DXF, the mesh is an entity of its own class, which CLASSES
// describes with its proxy flags, drawn for other programs as a shell of its
// faces (ezdxf makes a polyface mesh of it).
TEST_F(PolyMeshTest, SavedAsDxfTheMeshCarriesItsClassAndItsFaces)
{
  kvnDbPolyMeshPtr mesh = builtCube(91.0, true);
  addToModelSpace(mesh);
  mesh.release();
  const QString path = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("mesh.dxf"));
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(path);
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  const QJsonObject meshClass = check.json.value("classes").toObject().value("KVNPOLYMESH").toObject();
  EXPECT_EQ(meshClass.value("cpp").toString().toStdString(), "kvnDbPolyMesh");
  EXPECT_EQ(meshClass.value("flags").toInt(), 3069);
  EXPECT_EQ(meshClass.value("entity").toInt(), 1);
  const QJsonArray entities = check.json.value("entities").toArray();
  ASSERT_EQ(entities.size(), 1);
  EXPECT_EQ(entities.at(0).toObject().value("type").toString().toStdString(), "KVNPOLYMESH");
  EXPECT_EQ(entities.at(0).toObject().value("proxyGraphics").toArray().contains(QStringLiteral("POLYLINE")), true);
}

TEST_F(PolyMeshTest, ReadingIntoAMeshStartsFromEmptyContainers)
{
  kvnDbPolyMeshPtr small = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  ASSERT_TRUE(small->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30));
  small->setupVisualization(1, false, true, false);
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kUndoFiler);
  small->dwgOutFields(f);
  f->rewind();
  kvnDbPolyMeshPtr big = builtCube(91.0);
  ASSERT_EQ(big->dwgInFields(f), eOk);
  expectSameMesh(*small, *big);
  EXPECT_TRUE(big->getSurfaces().isEmpty());
  EXPECT_TRUE(big->materialSet().empty());
}

TEST_F(PolyMeshTest, DamagedRecordsAreRefusedAndTheMeshKeptAsItWas)
{
  kvnDbPolyMeshPtr source = builtCube(30.0);
  OdSmartPtr<OdDbTaggedFiler> written = filer();
  source->dwgOutFields(written);
  const OdUInt64 stamp = stampOffset(*written);
  // Positions of the vertex count and of the first vertex's first edge id.
  const OdUInt64 vertexCount = stamp + 9;
  const OdUInt64 firstEdgeId = vertexCount + 5 + 25 + 5;
  ASSERT_EQ(written->data()[firstEdgeId], OdDbTaggedFiler::kInt32);

  struct Case
  {
    const char* name;
    OdUInt64 at;
    OdInt32 value;
  } cases[] = {
    {"huge vertex count", vertexCount, 0x7FFFFFF0},
    {"negative vertex count", vertexCount, -1},
    {"edge id past the edges", firstEdgeId, 12},
  };
  for (const Case& c : cases)
  {
    std::vector<OdUInt8> bytes(written->data(), written->data() + written->length());
    std::memcpy(bytes.data() + c.at + 1, &c.value, 4);
    OdSmartPtr<OdDbTaggedFiler> damaged = filer();
    damaged->openForRead(bytes.data(), bytes.size());
    kvnDbPolyMeshPtr target = builtCube(91.0);
    try
    {
      target->dwgInFields(damaged);
      ADD_FAILURE() << c.name << " was read";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidDrawing) << c.name;
    }
    EXPECT_EQ(target->getVertices().size(), 8u) << c.name;
    EXPECT_EQ(target->getSurfaces().size(), 1u) << c.name;
  }
}

TEST_F(PolyMeshTest, StampsOutsideTheKnownFormsAreRefused)
{
  kvnDbPolyMeshPtr source = builtCube(30.0);
  OdSmartPtr<OdDbTaggedFiler> written = filer();
  source->dwgOutFields(written);
  const OdUInt64 stamp = stampOffset(*written);
  for (const auto& c : {std::make_pair(202211070924ll, OdResult(2)), std::make_pair(202103011648ll, OdResult(5))})
  {
    std::vector<OdUInt8> bytes(written->data(), written->data() + written->length());
    std::memcpy(bytes.data() + stamp + 1, &c.first, 8);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    f->openForRead(bytes.data(), bytes.size());
    kvnDbPolyMeshPtr target = builtCube(91.0);
    EXPECT_EQ(target->dwgInFields(f), c.second) << c.first;
    EXPECT_EQ(target->getSurfaces().size(), 1u);
  }
}

TEST_F(PolyMeshTest, AnOlderLayoutIsReadAndRebuilt)
{
  kvnDbPolyMeshPtr source = builtCube(91.0);
  OdSmartPtr<OdDbTaggedFiler> written = filer();
  source->dwgOutFields(written);
  const OdUInt64 stamp = stampOffset(*written);

  // The entity part as written, then the older layout by hand.
  OdSmartPtr<OdDbTaggedFiler> old = filer();
  old->wrRawData(written->data(), stamp);
  old->wrInt64(202102161504ll);
  old->wrInt32(static_cast<OdInt32>(source->getVertices().size()));
  for (const Vertex& v : source->getVertices())
    v.dwgOutFields(old);
  old->wrInt32(static_cast<OdInt32>(source->getEdges().size()));
  for (const Edge& e : source->getEdges())
    e.dwgOutFields(old);
  old->wrInt32(static_cast<OdInt32>(source->getFaces().size()));
  for (const Face& fc : source->getFaces())
    fc.dwgOutFields(old);
  old->wrUInt8(0);
  old->wrDbHandle(OdDbHandle());
  for (int i = 0; i < 18; ++i)
  {
    if (i == 1 || i == 11)
      old->wrInt32(0);
    else
      old->wrInt32(0);
  }
  old->wrBool(false);
  old->wrBool(false);
  old->wrBool(false);
  for (int m = 0; m < 2; ++m)
  {
    old->wrPoint3d(OdGePoint3d(m == 0 ? 5 : 0, 0, 0));
    old->wrVector3d(OdGeVector3d::kXAxis);
    old->wrVector3d(OdGeVector3d::kYAxis);
    old->wrVector3d(OdGeVector3d::kZAxis);
  }
  for (int m = 0; m < 3; ++m)
  {
    old->wrPoint2d(OdGePoint2d());
    old->wrVector2d(OdGeVector2d::kXAxis);
    old->wrVector2d(OdGeVector2d::kYAxis);
  }
  old->wrInt64(7);
  old->wrBool(true);
  old->wrDouble(30.0);
  old->wrBool(false);
  old->wrDouble(0.0);
  old->wrBool(false);

  old->rewind();
  kvnDbPolyMeshPtr back = kvnDbPolyMesh::createObject();
  ASSERT_EQ(back->dwgInFields(old), eOk);
  EXPECT_TRUE(old->atEnd());
  EXPECT_EQ(back->getVertices().size(), 8u);
  EXPECT_EQ(back->getMaterialMode(), kvnDbPolyMesh::kPerFaceMaterials);
  EXPECT_EQ(back->getFaces()[0].materialId(), m_pDb->globalMaterialId().stub());
  // Re-smoothed at 30 degrees: every cube edge is hard again.
  for (const Edge& e : back->getEdges())
    EXPECT_EQ(e.visibility(), Edge::kVisible);
  EXPECT_TRUE(back->getIsSolid());
  EXPECT_FALSE(back->doesVisualizationDoubleFaces());
  EXPECT_EQ(back->startGsMarker(), 7);
  EXPECT_EQ(back->getVisData().faceData.selectionMarkers[0], 7);
  EXPECT_EQ(back->geometryExtents().minPoint(), OdGePoint3d(5, 0, 0));
  EXPECT_TRUE(back->isVisualizationBuilt());
}

namespace {

// A drawn triangle carrying the given texture coordinates.
kvnDbPolyMeshPtr texturedTriangle(const OdArray<OdGePoint3d>& uvqs)
{
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30, &uvqs));
  mesh->setupVisualization(1, false, false, false);
  return mesh;
}

} // namespace

TEST_F(PolyMeshTest, TextureTransformIsUndoneBitForBit)
{
  kvnDbPolyMeshPtr mesh =
      texturedTriangle(OdArray<OdGePoint3d>{OdGePoint3d(0, 0, 1), OdGePoint3d(0.3, 0, 1), OdGePoint3d(0, 0.7, 1)});
  const OdArray<OdGePoint3d> before = mesh->getVisData().vertexData.textureCoordinates;
  OdGeMatrix2d translation, rotation, scale;
  translation.setToTranslation(OdGeVector2d(1, 0));
  rotation.setToRotation(3.141592653589793 / 2);
  scale.setToScaling(0.5);
  mesh->setUvTransformation(translation, rotation, scale);
  mesh->setUvTransformation(translation, rotation, scale);
  const OdGePoint3d moved = mesh->getVisData().vertexData.textureCoordinates[0];
  EXPECT_NEAR(moved.x, 0.0, 1e-12);
  EXPECT_NEAR(moved.y, 0.5, 1e-12);
  EXPECT_EQ(moved.z, 1.0);

  // Through the file the transformation is kept as it was applied.
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  mesh->dwgOutFields(f);
  f->rewind();
  kvnDbPolyMeshPtr back = kvnDbPolyMesh::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->getVisData().vertexData.textureCoordinates, mesh->getVisData().vertexData.textureCoordinates);

  mesh->resetUvTransformation();
  EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates, before);
  EXPECT_TRUE(mesh->getVisData().savedUvqs.isEmpty());
  EXPECT_EQ(mesh->getVisData().vertexDescriptor.mappingCoords(),
            mesh->getVisData().vertexData.textureCoordinates.asArrayPtr());
  mesh->resetUvTransformation();
  EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates, before);
}

TEST_F(PolyMeshTest, TransformUvByMovesTurnsAndScalesTheDrawnCoordinates)
{
  const double halfPi = 3.141592653589793 / 2;
  struct Case
  {
    const char* what;
    OdGeVector2d shift;
    double angle;
    OdGeVector2d scale;
    OdGePoint2d from, to;
  } cases[] = {
      {"identity", {0, 0}, 0, {1, 1}, {1, 1}, {1, 1}},
      {"shift then scale", {0.5, 0}, 0, {2, 2}, {1, 1}, {0.75, 0.5}},
      {"quarter turn", {0, 0}, halfPi, {1, 1}, {1, 0}, {0, 1}},
      {"mirrored scale", {0, 0}, 0, {-1, 4}, {1, 1}, {-1, 0.25}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbPolyMeshPtr mesh = texturedTriangle(
        OdArray<OdGePoint3d>{OdGePoint3d(c.from.x, c.from.y, 1), OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 1)});
    const OdArray<OdGePoint3d> before = mesh->getVisData().vertexData.textureCoordinates;
    mesh->resetUvTransformation();
    EXPECT_EQ(mesh->transformUvBy(c.shift, c.angle, c.scale), eOk);
    const OdGePoint3d moved = mesh->getVisData().vertexData.textureCoordinates[0];
    EXPECT_NEAR(moved.x, c.to.x, 1e-12);
    EXPECT_NEAR(moved.y, c.to.y, 1e-12);
    EXPECT_EQ(moved.z, 1.0);
    EXPECT_EQ(mesh->getTranslation().translation(), c.shift);
    EXPECT_EQ(mesh->getScale().entry[0][0], 1.0 / c.scale.x);
    EXPECT_EQ(mesh->getScale().entry[1][1], 1.0 / c.scale.y);
    EXPECT_EQ(mesh->getVisData().vertexDescriptor.mappingCoords(),
              mesh->getVisData().vertexData.textureCoordinates.asArrayPtr());

    // Reset then the same call gives the same coordinates, not a second application.
    mesh->resetUvTransformation();
    EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates, before);
    mesh->transformUvBy(c.shift, c.angle, c.scale);
    EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates[0], moved);
    mesh->resetUvTransformation();
    mesh->resetUvTransformation();
    EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates, before);
  }
}

// Drawn texture coordinates that are all zero are not held: the record draws
// them from the shared block of zeros and files them as before; a texture
// transformation holds them again, its reset lets them go. A negative zero
// (other bits) is held.
TEST_F(PolyMeshTest, ZeroDrawnTextureCoordinatesAreNotHeldAndFileAsBefore)
{
  const OdGePoint3d zero(0, 0, 0);
  kvnDbPolyMeshPtr mesh = texturedTriangle(OdArray<OdGePoint3d>{zero, zero, zero});
  const VisualizationData& v = mesh->getVisData();
  EXPECT_TRUE(v.vertexData.textureCoordinates.isEmpty());
  ASSERT_EQ(v.vertexData.coordinates().size(), v.vertexList.size());
  EXPECT_EQ(v.vertexDescriptor.mappingCoords(), v.vertexData.coordinates().getPtr());
  for (const OdGePoint3d& p : v.vertexData.coordinates())
    EXPECT_EQ(p, zero);

  VertexData held = v.vertexData;
  held.holdCoordinates();
  ASSERT_EQ(held.textureCoordinates.size(), v.vertexList.size());
  OdSmartPtr<OdDbTaggedFiler> dropped = filer(), kept = filer();
  v.vertexData.dwgOutFields(dropped);
  held.dwgOutFields(kept);
  ASSERT_EQ(dropped->length(), kept->length());
  EXPECT_EQ(std::memcmp(dropped->data(), kept->data(), kept->length()), 0);
  kept->rewind();
  VertexData back;
  ASSERT_EQ(back.dwgInFields(kept), eOk);
  EXPECT_TRUE(back.textureCoordinates.isEmpty());
  EXPECT_EQ(back.coordinates().size(), held.textureCoordinates.size());

  ASSERT_EQ(mesh->transformUvBy(OdGeVector2d(0.5, 0.25), 0, OdGeVector2d(1, 1)), eOk);
  ASSERT_EQ(v.vertexData.textureCoordinates.size(), v.vertexList.size());
  EXPECT_TRUE(v.vertexData.textureCoordinates[0].isEqualTo(OdGePoint3d(0.5, 0.25, 0)));
  EXPECT_EQ(v.vertexDescriptor.mappingCoords(), v.vertexData.textureCoordinates.getPtr());
  mesh->resetUvTransformation();
  EXPECT_TRUE(v.vertexData.textureCoordinates.isEmpty());
  EXPECT_EQ(v.vertexDescriptor.mappingCoords(), v.vertexData.coordinates().getPtr());

  kvnDbPolyMeshPtr negative = texturedTriangle(OdArray<OdGePoint3d>{OdGePoint3d(-0.0, 0, 0), zero, zero});
  EXPECT_EQ(negative->getVisData().vertexData.textureCoordinates.size(), negative->getVisData().vertexList.size());
}

TEST_F(PolyMeshTest, TransformUvByRefusesAZeroScaleAfterStoringShiftAndTurn)
{
  kvnDbPolyMeshPtr mesh =
      texturedTriangle(OdArray<OdGePoint3d>{OdGePoint3d(1, 1, 1), OdGePoint3d(0.3, 0, 1), OdGePoint3d(0, 0.7, 1)});
  ASSERT_EQ(mesh->transformUvBy(OdGeVector2d(0, 0), 0, OdGeVector2d(2, 2)), eOk);
  const OdArray<OdGePoint3d> drawn = mesh->getVisData().vertexData.textureCoordinates;
  for (const OdGeVector2d& zero : {OdGeVector2d(0, 1), OdGeVector2d(1, 5e-11), OdGeVector2d(-1e-11, 1)})
  {
    mesh->resetUvTransformation();
    mesh->transformUvBy(OdGeVector2d(0, 0), 0, OdGeVector2d(2, 2));
    EXPECT_EQ(mesh->transformUvBy(OdGeVector2d(0.5, 0), 1.0, zero), eInvalidInput);
    EXPECT_EQ(mesh->getVisData().vertexData.textureCoordinates, drawn);
    EXPECT_EQ(mesh->getTranslation().translation(), OdGeVector2d(0.5, 0));
    EXPECT_NEAR(mesh->getRotation().entry[1][0], std::sin(1.0), 1e-15);
    EXPECT_EQ(mesh->getScale().entry[0][0], 0.5);
  }
}

TEST_F(PolyMeshTest, DrawsItsShellUnderItsPlacement)
{
  kvnDbPolyMeshPtr mesh = builtCube(30.0);
  OdGiRecorder recorder;
  recorder.record(mesh.get());
  OdGiRecordedGeometry drawn = recorder.recording();
  ASSERT_FALSE(drawn.isEmpty());
  int shells = 0;
  for (const OdGiRecord& record : drawn.records())
    if (record.kind == OdGiRecord::kShell)
    {
      ++shells;
      ASSERT_NE(record.mesh, nullptr);
      EXPECT_EQ(record.mesh->vertices.size(), 24u);
      EXPECT_EQ(record.mesh->faceList.size(), 30u);
      EXPECT_EQ(record.mesh->faceMarkers, (OdArray<OdGsMarker>{1, 2, 3, 4, 5, 6}));
      EXPECT_EQ(record.mesh->edgeVisibility.size(), 24u);
    }
  EXPECT_EQ(shells, 1);

  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  OdGeExtents3d extents;
  ASSERT_EQ(mesh->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(10, 0, 0));
  OdGiRecorder moved;
  moved.record(mesh.get());
  EXPECT_NEAR(moved.recording().extents().minPoint().x, 10.0, 1e-9);
}

TEST_F(PolyMeshTest, TurnedOverFacesKeepEdgeVisibilitiesWithTheirEdges)
{
  // Two triangles: one edge forced hard so the visibilities differ per edge.
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0.5), OdGePoint3d(0, 1, 0)};
  OdArray<OdGePoint3d> uvqs{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 0, 2, 3}, 60.0, &uvqs));
  const OdGeVector3d before = mesh->getFaces()[0].getNormal();
  ASSERT_TRUE(mesh->reverseFaces());
  ASSERT_TRUE(mesh->recomputeFaceNormals());
  EXPECT_TRUE(mesh->getFaces()[0].getNormal().isEqualTo(-before));
  mesh->setupVisualization(1, false, false, false);

  // Drawn edge k of every face joins its corners k and k+1 and shows that edge's visibility.
  const VisualizationData& v = mesh->getVisData();
  unsigned int pos = 0, edge = 0;
  for (const Face& f : mesh->getFaces())
  {
    const unsigned int n = f.getOuterLoop().size();
    ASSERT_EQ(v.faceList[pos], OdInt32(n));
    for (unsigned int k = 0; k < n; ++k)
    {
      const Id a = f.getOuterLoop()[k], b = f.getOuterLoop()[(k + 1) % n];
      const Edge& e = mesh->getEdges()[f.getOuterLoopEdges()[k]];
      EXPECT_EQ(std::min(a, b), e.getStartVertexId());
      EXPECT_EQ(std::max(a, b), e.getEndVertexId());
      EXPECT_EQ(v.edgeData.visibilities[edge + k], OdUInt8(e.visibilityAsGiVisibility()));
      EXPECT_EQ(f.getUvqs()[k], uvqs[a]);
    }
    pos += n + 1;
    edge += n;
  }
}

TEST_F(PolyMeshTest, ANewMeshFilesTheCurrentLayout)
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  mesh->dwgOutFields(f);
  const std::vector<kvnFiledField> fields = kvnFiledFields(*f, stampOffset(*f));

  typedef OdDbTaggedFiler T;
  std::vector<kvnFiledField> expected;
  auto add = [&](int kind, const char* value, int times = 1) {
    for (int i = 0; i < times; ++i)
      expected.push_back({kind, QString::fromLatin1(value)});
  };
  auto identity = [&](int n) {
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        add(T::kDouble, r == c ? "1" : "0");
  };
  auto record = [&] {
    add(T::kInt32, "0", 4);   // drawing vertices, normals, texture coordinates, saved coordinates
    add(T::kInt32, "-1");     // drawing-vertex count
    add(T::kInt32, "0");      // visibilities
    add(T::kInt32, "-1");     // face-list size
    add(T::kInt32, "0", 3);   // face list, markers, materials
  };
  add(T::kInt64, "202211070923");
  add(T::kInt32, "0", 3);     // vertices, edges, faces
  identity(4);
  identity(4);
  identity(3);
  identity(3);
  identity(3);
  add(T::kInt64, "1");        // start marker
  add(T::kBool, "false");     // physics
  add(T::kUInt8, "0");        // material mode
  add(T::kDbHandle, "0");     // current material
  add(T::kInt32, "0");        // material set
  record();
  record();
  add(T::kInt32, "0", 3);     // surfaces, face-to-surface, edge-to-surface
  add(T::kBool, "false", 4);  // double faces, merged, built, solid
  add(T::kUInt8, "0");        // hidden-line mode
  add(T::kBool, "false", 2);  // smooth angle set, edge visibility set
  add(T::kDouble, "0", 2);    // smooth angle, edge visibility angle
  add(T::kDouble, "0.0001");  // back-face offset
  add(T::kPoint3d, "1e+20,1e+20,1e+20");
  add(T::kPoint3d, "-1e+20,-1e+20,-1e+20");

  ASSERT_EQ(fields.size(), expected.size());
  for (size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(fields[i], expected[i]) << i << ": " << kvnFieldText(fields[i]).toStdString() << " instead of "
                                      << kvnFieldText(expected[i]).toStdString();
}

TEST_F(PolyMeshTest, ACopyIntoAnotherDrawingTakesItsMaterialAlong)
{
  OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr oak = OdDbMaterial::createObject();
  oak->setName(OD_T("Oak"));
  const OdDbObjectId oakId = materials->setAt(OD_T("Oak"), oak);
  materials = nullptr;
  oak = nullptr;

  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  OdArray<OdDbStub*> faceMaterials{oakId.stub()};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30, nullptr, &faceMaterials));
  mesh->setupVisualization(1, false, true, false);
  const OdDbObjectId id = addToModelSpace(mesh);
  mesh = nullptr;

  OdDbDatabasePtr dest = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbObjectIdArray ids;
  ids.append(id);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_pDb->wblockCloneObjects(ids, dest->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  OdDbIdPair pair(id);
  ASSERT_TRUE(map->compute(pair));
  kvnDbPolyMeshPtr copy = pair.value().safeOpenObject();
  const OdDbObjectId copied(copy->getFaces()[0].materialId());
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.database(), dest.get());
  OdDbMaterialPtr material = copied.safeOpenObject();
  EXPECT_EQ(material->name(), OdString(OD_T("Oak")));
  EXPECT_EQ(OdDbObjectId(copy->getVisData().faceData.materials[0]), copied);
}

TEST_F(PolyMeshTest, OrientingTurnsFlippedFacesLikeTheFirst)
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faces;
  cube(points, faces);
  // Faces 2 and 4 wound the other way round.
  for (unsigned int face : {2u, 4u})
    std::swap(faces[face * 5 + 2], faces[face * 5 + 4]);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, faces, 30.0));
  ASSERT_TRUE(mesh->orientFaces());
  ASSERT_TRUE(mesh->recomputeFaceNormals());
  // Every shared edge is run through in opposite directions by its two faces.
  for (const Edge& e : mesh->getEdges())
  {
    ASSERT_EQ(e.getFaceIds().size(), 2u);
    const Face& a = mesh->getFaces()[e.getFaceIds()[0]];
    const Face& b = mesh->getFaces()[e.getFaceIds()[1]];
    auto runs = [&](const Face& f) {
      const IdSpan l = f.getOuterLoop();
      for (unsigned int i = 0; i < l.size(); ++i)
        if (l[i] == e.getStartVertexId() && l[(i + 1) % l.size()] == e.getEndVertexId())
          return 1;
      return -1;
    };
    EXPECT_EQ(runs(a) + runs(b), 0);
  }
  // Like face 0, every normal points out of the cube.
  const OdGePoint3d centre(0.5, 0.5, 0.5);
  for (const Face& f : mesh->getFaces())
  {
    const OdGePoint3d corner = mesh->getVertices()[f.getOuterLoop()[0]].getPosition();
    EXPECT_GT(f.getNormal().dotProduct(corner - centre), 0.0);
  }
}

namespace {

OdArray<OdGeVector3d> repeated(unsigned int n, const OdGeVector3d& v)
{
  OdArray<OdGeVector3d> result;
  for (unsigned int i = 0; i < n; ++i)
    result.append(v);
  return result;
}

// Two triangles on one plane sharing the side from point 0 to point 2, and a
// third point set folding the second one up by 90 degrees.
struct TwoTriangles
{
  OdGePoint3dArray flat{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  OdGePoint3dArray folded{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0.5, 0.5, 1)};
  OdArray<OdInt32> faces{3, 0, 1, 2, 3, 0, 2, 3};
  OdArray<OdGePoint3d> uvqs{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
};

// The edge between the vertices of two points.
const Edge& edgeBetween(const kvnDbPolyMesh& mesh, const OdGePoint3d& a, const OdGePoint3d& b)
{
  for (const Edge& e : mesh.getEdges())
  {
    const OdGePoint3d s = mesh.getVertices()[e.getStartVertexId()].getPosition();
    const OdGePoint3d t = mesh.getVertices()[e.getEndVertexId()].getPosition();
    if ((s == a && t == b) || (s == b && t == a))
      return e;
  }
  static const Edge none;
  ADD_FAILURE() << "no such edge";
  return none;
}

} // namespace

TEST_F(PolyMeshTest, BuildV2TakesOneMaterialOrOnePerFaceAndTheColour)
{
  TwoTriangles t;
  const OdDbObjectId a = m_pDb->getModelSpaceId(), b = m_pDb->getPaperSpaceId();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV2(t.flat, t.uvqs, t.faces, boost::none, a, OdArray<OdDbObjectId>{b, b},
                            OdCmEntityColor(200, 100, 50), true, 30.0, 1e-10));
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  EXPECT_EQ(mesh->getCurrentMaterial(), a);
  for (const Face& f : mesh->getFaces())
    EXPECT_EQ(f.materialId(), a.stub());
  EXPECT_TRUE(mesh->getIsPhysics());
  EXPECT_EQ(mesh->entityColor().red(), 200);
  EXPECT_EQ(mesh->entityColor().blue(), 50);
  EXPECT_EQ(edgeBetween(*mesh, t.flat[0], t.flat[2]).visibility(), Edge::kInvisible);

  ASSERT_TRUE(mesh->buildV2(t.flat, t.uvqs, t.faces, 6u, boost::none, OdArray<OdDbObjectId>{a, b}, boost::none,
                            false, 30.0, 1e-10));
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kPerFaceMaterials);
  EXPECT_EQ(mesh->getFaces()[1].materialId(), b.stub());

  // Refused before the first vertex, the mesh left empty; the angle is kept when the pass refuses.
  struct Case { const char* name; boost::optional<OdDbObjectId> material; boost::optional<OdArray<OdDbObjectId>> perFace;
                double angle; double tolerance; bool angleKept; };
  const Case cases[] = {
    {"null material with per-face materials", OdDbObjectId(), OdArray<OdDbObjectId>{a, b}, 30.0, 1e-10, true},
    {"null material alone", OdDbObjectId(), boost::none, 30.0, 1e-10, true},
    {"per-face list of another length", boost::none, OdArray<OdDbObjectId>{a}, 30.0, 1e-10, true},
    {"angle past 180", boost::none, boost::none, 180.5, 1e-10, false},
    {"negative angle", boost::none, boost::none, -0.5, 1e-10, false},
    {"no tolerance", boost::none, boost::none, 45.0, 0.0, true},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr m = kvnDbPolyMesh::createObject();
    EXPECT_FALSE(m->buildV2(t.flat, t.uvqs, t.faces, boost::none, c.material, c.perFace, boost::none, false, c.angle,
                            c.tolerance)) << c.name;
    EXPECT_TRUE(m->getVertices().isEmpty() && m->getFaces().isEmpty()) << c.name;
    EXPECT_EQ(m->isSmoothAngleSet(), c.angleKept) << c.name;
  }
  kvnDbPolyMeshPtr m = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(m->buildV2(t.flat, t.uvqs, t.faces, boost::none, boost::none, boost::none, boost::none, false, 180.0,
                         1e-10));
}

// Forced sets decide before the angle: hard first, then invisible, then smooth,
// by the caller's point indices in either order.
TEST_F(PolyMeshTest, BuildV3ForcesItsEdgeSets)
{
  TwoTriangles t;
  typedef kvnDbPolyMesh::EdgeSet Set;
  struct Case { const char* name; bool folded; Set hard, invisible, smooth; bool hasSmooth; Edge::Visibility visibility; };
  const Case cases[] = {
    {"coplanar by angle", false, {}, {}, {}, true, Edge::kInvisible},
    {"coplanar forced hard", false, {{0, 2}}, {}, {}, false, Edge::kVisible},
    {"coplanar forced hard, reversed pair", false, {{2, 0}}, {}, {}, false, Edge::kVisible},
    {"folded by angle", true, {}, {}, {}, false, Edge::kVisible},
    {"folded forced invisible", true, {}, {{0, 2}}, {}, true, Edge::kInvisible},
    {"folded forced smooth", true, {}, {}, {{2, 0}}, true, Edge::kSilhouette},
    {"hard wins over invisible", true, {{0, 2}}, {{0, 2}}, {}, false, Edge::kVisible},
    {"another pair changes nothing", true, {}, {{1, 3}}, {}, false, Edge::kVisible},
  };
  for (const Case& c : cases)
  {
    const OdGePoint3dArray& points = c.folded ? t.folded : t.flat;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, t.uvqs, t.faces, boost::none, boost::none, boost::none, boost::none, false,
                              c.hard, c.invisible, c.smooth, 60.0, 1e-10)) << c.name;
    const Edge& shared = edgeBetween(*mesh, points[0], points[2]);
    EXPECT_EQ(shared.hasSmooth(), c.hasSmooth) << c.name;
    EXPECT_EQ(shared.visibility(), c.visibility) << c.name;
    // Boundary edges stay hard whatever the sets say.
    EXPECT_EQ(edgeBetween(*mesh, points[0], points[1]).visibility(), Edge::kVisible) << c.name;
  }
}

TEST_F(PolyMeshTest, BuildersFromNormalsClassifyByThePointNormals)
{
  TwoTriangles t;
  const OdDbObjectId material = m_pDb->getModelSpaceId(), other = m_pDb->getPaperSpaceId();
  const OdArray<OdGeVector3d> same = repeated(4, OdGeVector3d::kZAxis);
  OdArray<OdGeVector3d> bent = same;
  bent[3] = OdGeVector3d(0, 1, 1).normal();

  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildWithoutCreasingAnglesV3(t.flat, same, t.uvqs, t.faces, material, false, 1e-6));
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  EXPECT_TRUE(edgeBetween(*mesh, t.flat[0], t.flat[2]).hasSmooth());
  EXPECT_EQ(edgeBetween(*mesh, t.flat[0], t.flat[2]).visibility(), Edge::kSilhouette);
  // The normals at the shared points decide, not those of the other corners.
  ASSERT_TRUE(mesh->buildWithoutCreasingAnglesV2(t.flat, bent, t.uvqs, t.faces, OdArray<OdDbObjectId>{other, material},
                                                 material, false, 1e-6));
  EXPECT_TRUE(edgeBetween(*mesh, t.flat[0], t.flat[2]).hasSmooth());
  EXPECT_EQ(mesh->getFaces()[0].materialId(), other.stub());
  EXPECT_EQ(mesh->getCurrentMaterial(), material);

  // Refusals: the mesh stays empty (indices are checked first).
  struct Case { const char* name; OdArray<OdInt32> faces; OdDbObjectId material; unsigned int normals; };
  const Case cases[] = {
    {"index past the points", {3, 0, 1, 9}, material, 4},
    {"negative index", {3, 0, -1, 2}, material, 4},
    {"record cut off", {3, 0, 1, 2, 3, 0, 2}, material, 4},
    {"null material", {3, 0, 1, 2}, OdDbObjectId(), 4},
    {"normals of another length", {3, 0, 1, 2}, material, 3},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr m = kvnDbPolyMesh::createObject();
    EXPECT_FALSE(m->buildWithoutCreasingAnglesV3(t.flat, repeated(c.normals, OdGeVector3d::kZAxis),
                                                 t.uvqs, c.faces, c.material, false, 1e-6)) << c.name;
    EXPECT_TRUE(m->getVertices().isEmpty()) << c.name;
  }

  // Single precision: outer loops only; two coplanar faces meet at an invisible edge.
  std::vector<std::array<float, 3>> fp{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<std::array<float, 3>> fn(4, {0, 0, 1}), fuv(4, {0, 0, 0});
  kvnDbPolyMeshPtr f = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(f->buildWithoutCreasingAnglesFV3(fp, fn, fuv, {3, 0, 1, 2, -3, 0, 1, 3, 3, 0, 2, 3}, material, false,
                                               1e-6f));
  ASSERT_EQ(f->getFaces().size(), 2u);
  EXPECT_TRUE(f->getFaces()[0].getInnerLoops().isEmpty());
  EXPECT_EQ(edgeBetween(*f, t.flat[0], t.flat[2]).visibility(), Edge::kInvisible);
  EXPECT_FALSE(f->buildWithoutCreasingAnglesFV3(fp, fn, fuv, {3, 0, 1, 7}, material, false, 1e-6f));
  EXPECT_TRUE(f->getFaces().isEmpty());
}

// A grid past the size where the builder, the crease angle and the drawing
// data take helper threads: every face with corners of its own, a flat band
// and a wave, the point normals up on the first triangles of one half (hard
// edges where they match the face), none elsewhere; the same mesh on one
// thread and on four, as built and once creased and drawn.
TEST_F(PolyMeshTest, ALargeSinglePrecisionMeshIsTheSameOnOneThreadAndOnMany)
{
  const int n = 100;  // 20,000 triangles, over 10,000 drawn vertices
  std::vector<std::array<float, 3>> points, normals, uvqs;
  std::vector<int> faceList;
  auto corner = [&](int i, int j, bool up) {
    faceList.push_back(int(points.size()));
    const float z = j < n / 4 ? 0.0f : float(std::sin(0.3 * i) * std::cos(0.2 * j));
    points.push_back({float(i) * 0.5f, float(j) * 0.5f, z});
    normals.push_back(up ? std::array<float, 3>{0, 0, 1} : std::array<float, 3>{0, 0, 0});
    uvqs.push_back({float(i) / n, float(j % 7) / 7, 0});
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      const bool up = i < n / 2;
      faceList.push_back(3);
      corner(i, j, up), corner(i + 1, j, up), corner(i + 1, j + 1, up);
      faceList.push_back(3);
      corner(i, j, false), corner(i + 1, j + 1, false), corner(i, j + 1, false);
    }
  const OdDbObjectId material = m_pDb->globalMaterialId();
  const int threads = omp_get_max_threads();
  std::vector<kvnDbPolyMeshPtr> meshes;
  for (int team : {1, 4})
  {
    omp_set_num_threads(team);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildWithoutCreasingAnglesFV3(points, normals, uvqs, faceList, material, false, 1e-5f));
    meshes.push_back(mesh);
  }
  omp_set_num_threads(threads);
  ASSERT_EQ(meshes[0]->getFaces().size(), 2u * n * n);
  expectSameMesh(*meshes[0], *meshes[1]);
  // Every kind of edge, so the comparison sees each.
  std::set<int> kinds;
  for (const Edge& e : meshes[0]->getEdges())
    kinds.insert(int(e.visibility()));
  EXPECT_EQ(kinds.size(), 3u);
  for (int team : {1, 4})
  {
    omp_set_num_threads(team);
    kvnDbPolyMeshPtr& mesh = meshes[team == 1 ? 0 : 1];
    mesh->computeEdgesSmoothing(25.0, 1e-5);
    mesh->setupVisualization(false, true);
  }
  omp_set_num_threads(threads);
  expectSameMesh(*meshes[0], *meshes[1]);
  EXPECT_EQ(meshes[0]->getVisData().vertexData.textureCoordinates,
            meshes[1]->getVisData().vertexData.textureCoordinates);
}

TEST_F(PolyMeshTest, CleanUpIndicesDropsDegenerateAndBrokenRecords)
{
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(2, 0, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  struct Case { const char* name; OdArray<OdInt32> in, out; };
  const Case cases[] = {
    {"a repeated corner", {3, 0, 1, 2, 3, 0, 0, 1}, {3, 0, 1, 2}},
    {"collinear corners", {3, 0, 1, 3, 3, 0, 1, 2}, {3, 0, 1, 2}},
    {"a hole keeps its sign", {3, 0, 1, 2, -3, 2, 1, 0}, {3, 0, 1, 2, -3, 2, 1, 0}},
    {"an empty record", {0, 3, 0, 1, 2}, {3, 0, 1, 2}},
    {"a point that is not there", {3, 0, 1, 9, 3, 0, 1, 2}, {3, 0, 1, 2}},
    {"a record cut off", {3, 0, 1, 2, 4, 0, 1}, {3, 0, 1, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mesh->cleanUpIndices(points, c.in), c.out) << c.name;
}

TEST_F(PolyMeshTest, CountsValidityAndShellData)
{
  // At 100 degrees the cube is one smooth surface.
  kvnDbPolyMeshPtr mesh = builtCube(100.0);
  EXPECT_TRUE(mesh->isValid());
  EXPECT_FALSE(kvnDbPolyMesh::createObject()->isValid());
  EXPECT_EQ(mesh->edgesWithoutFacesIdsCount(), 0u);
  EXPECT_EQ(mesh->verticesWithoutEdgeIdsCount(), 0u);
  EXPECT_EQ(mesh->invalidFaceNormalsCount(), 0u);
  mesh->faces()[2].normal() = OdGeVector3d();
  mesh->faces()[4].normal() = OdGeVector3d(0, 0, 2);
  EXPECT_EQ(mesh->invalidFaceNormalsCount(), 2u);

  // A vertex that no edge uses (the builders keep only used points; a caller may add one).
  kvnDbPolyMeshPtr loose = builtCube(30.0);
  loose->vertices().append(Vertex(OdGePoint3d(5, 5, 5)));
  loose->vertices()[2].edgeIds().clear();
  EXPECT_EQ(loose->verticesWithoutEdgeIdsCount(), 2u);

  OdInt32 nv = 0, nf = 0;
  const OdGePoint3d* vs = nullptr;
  const OdInt32* fl = nullptr;
  mesh->getShellData(nv, vs, nf, fl);
  EXPECT_EQ(nv, OdInt32(mesh->getVisData().vertexList.size()));
  EXPECT_EQ(nf, OdInt32(mesh->getVisData().faceList.size()));
  EXPECT_EQ(fl, mesh->getVisData().faceList.asArrayPtr());
  EXPECT_EQ(fl[0], 4);

  EXPECT_FALSE(mesh->isFaceInSurface(0, 0xFFFFFFFFu));
  EXPECT_THROW(mesh->isFaceInSurface(0, mesh->getSurfaces().size()), OdError_InvalidIndex);
  const OdUInt32 s = mesh->getSurfaceId(0);
  ASSERT_NE(s, 0xFFFFFFFFu);
  EXPECT_TRUE(mesh->isFaceInSurface(0, s));
  EXPECT_FALSE(mesh->didBackFaces());
  mesh->doBackFaces(true);
  EXPECT_TRUE(mesh->didBackFaces());
}

// The hidden-line shell of a doubled mesh: two triangles sharing a flat edge,
// their texture coordinates apart at the shared corners. The ordinary shell
// keeps those corners apart; the hidden-line one merges them (smooth, equal
// normals, no texture coordinates) and is kept. Its back faces are the front
// loops turned over on the front vertices: (a, b, c) gives (b, a, c); the
// vertex list has 2N entries, N to 2N-1 reversed in normal and used by no face.
TEST_F(PolyMeshTest, TheHiddenLineShellOfADoubledMeshTurnsItsFacesOverOnTheFrontVertices)
{
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)};
  const OdArray<OdGePoint3d> uvqs{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                  OdGePoint3d(1, 1, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 2, 1, 3}, 30.0, &uvqs));
  // The second face's coordinates at the shared corners differ from the first's.
  for (OdGePoint3d& t : mesh->faces()[1].uvqs())
    t.x += 0.5;
  mesh->setupVisualization(10, true, true, true);
  ASSERT_EQ(mesh->hiddenLineMode(), 2);
  const VisualizationData& main = mesh->getVisData();
  EXPECT_EQ(main.drawingVertexCount, 6);

  const VisualizationData& hidden = mesh->getHLVisData();
  const OdInt32 n = 4;
  ASSERT_EQ(hidden.drawingVertexCount, n);
  ASSERT_EQ(OdInt32(hidden.vertexList.size()), 2 * n);
  ASSERT_EQ(hidden.faceListSize, 8);
  ASSERT_EQ(hidden.faceList.size(), 16u);
  const OdInt32* front = hidden.faceList.getPtr();
  const OdInt32* back = front + 8;
  for (int loop = 0; loop < 2; ++loop)
  {
    SCOPED_TRACE(loop);
    const OdInt32* f = front + 4 * loop;
    const OdInt32* b = back + 4 * loop;
    ASSERT_EQ(f[0], 3);
    ASSERT_EQ(b[0], 3);
    EXPECT_EQ(b[1], f[2]);
    EXPECT_EQ(b[2], f[1]);
    EXPECT_EQ(b[3], f[3]);
    for (int k = 1; k <= 3; ++k)
    {
      EXPECT_LT(f[k], n);
      EXPECT_LT(b[k], n) << "the back faces use the front vertices";
    }
  }
  // The shared corners are one drawn vertex each: (1, 2) of the first face, (2, 1) of the second.
  EXPECT_EQ(front[2], front[4 + 2]);
  EXPECT_EQ(front[3], front[4 + 1]);
  ASSERT_EQ(OdInt32(hidden.vertexData.normals.size()), 2 * n);
  for (OdInt32 j = 0; j < n; ++j)
  {
    EXPECT_EQ(hidden.vertexList[j + n], hidden.vertexList[j]) << j;
    EXPECT_TRUE(hidden.vertexData.normals[j + n].isEqualTo(-hidden.vertexData.normals[j])) << j;
  }
  ASSERT_EQ(hidden.faceData.selectionMarkers.size(), 4u);
  for (OdUInt32 i = 0; i < 2; ++i)
  {
    EXPECT_EQ(hidden.faceData.selectionMarkers[i], 10 + OdGsMarker(i));
    EXPECT_EQ(hidden.faceData.selectionMarkers[i + 2], 10 + OdGsMarker(i)) << "a back face has its front's marker";
  }
  EXPECT_EQ(hidden.vertexDescriptor.mappingCoords(), nullptr);
  EXPECT_NE(hidden.vertexDescriptor.normals(), nullptr);

  // Filed and read back, the record is the same.
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  mesh->dwgOutFields(f);
  f->rewind();
  kvnDbPolyMeshPtr read = kvnDbPolyMesh::createObject();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_EQ(read->getHLVisData().vertexList.size(), hidden.vertexList.size());
  EXPECT_EQ(read->getHLVisData().faceList.size(), hidden.faceList.size());
}

// Two triangles sharing a smooth edge in one surface: with equal texture
// coordinates at the shared corners those corners are one drawn vertex each
// with the averaged normal and the others keep their face's normal; with
// different ones nothing merges (six vertices) but the corners at the shared
// edge carry the averaged normal in both faces. The same holds where the
// shared edge is shown: a surface is drawn smooth whether its edges show.
TEST_F(PolyMeshTest, TwoTrianglesOnASmoothEdgeMergeTheirSharedCornersWithTheAveragedNormal)
{
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                OdGePoint3d(1, 1, 0.2)};
  const OdArray<OdGePoint3d> uvqs{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                  OdGePoint3d(1, 1, 0)};
  struct Case
  {
    const char* what;
    bool sameCoordinates;
    bool edgeShown;
    OdUInt32 vertices;
  };
  const Case cases[] = {{"equal texture coordinates", true, false, 4},
                        {"different texture coordinates", false, false, 6},
                        {"the shared edge shown", true, true, 4}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 2, 1, 3}, 30.0, &uvqs));
    OdUInt32 shared = 0xFFFFFFFFu;
    for (OdUInt32 e = 0; e < mesh->edges().size(); ++e)
      if (mesh->edges()[e].getFaceIds().size() == 2)
        shared = e;
    ASSERT_NE(shared, 0xFFFFFFFFu);
    ASSERT_TRUE(mesh->edges()[shared].hasSmooth());
    ASSERT_EQ(mesh->edges()[shared].visibility(), Edge::kSilhouette);
    if (c.edgeShown)
      mesh->edges()[shared].setVisibility(Edge::kVisible);
    if (!c.sameCoordinates)
      for (OdGePoint3d& t : mesh->faces()[1].uvqs())
        t.x += 0.5;
    mesh->setupVisualization(1, false, true, false);
    const VisualizationData& v = mesh->getVisData();
    ASSERT_EQ(v.vertexList.size(), c.vertices);
    ASSERT_EQ(v.faceList.size(), 8u);
    const OdGeVector3d n0 = mesh->faces()[0].getNormal().normal(), n1 = mesh->faces()[1].getNormal().normal();
    const OdGeVector3d mean = ((n0 + n1) / 2).normal();
    // Face 0 is (0, 1, 2), face 1 (2, 1, 3): points 1 and 2 are shared.
    const OdInt32* f = v.faceList.getPtr();
    const auto normalAt = [&](OdInt32 index) { return v.vertexData.normals[OdUInt32(index)]; };
    EXPECT_TRUE(normalAt(f[1]).isEqualTo(n0)) << "an unshared corner keeps its face's normal";
    EXPECT_TRUE(normalAt(f[7]).isEqualTo(n1));
    for (int k : {2, 3, 5, 6})
      EXPECT_TRUE(normalAt(f[k]).isEqualTo(mean, OdGeTol(1e-9))) << k;
    EXPECT_EQ(f[2] == f[6] && f[3] == f[5], c.sameCoordinates);
  }
}

TEST_F(PolyMeshTest, UsedMaterialsAndTheirMode)
{
  const OdDbObjectId a = m_pDb->getModelSpaceId(), b = m_pDb->getPaperSpaceId();
  kvnDbPolyMeshPtr mesh = cubeWithMaterials({a.stub(), a.stub(), b.stub(), nullptr, a.stub(), b.stub()}, 30.0);
  OdArray<OdDbObjectId> used;
  bool byBlock = true;
  mesh->getUsedMaterials(used, byBlock);
  EXPECT_TRUE(used.isEmpty() && !byBlock) << "a mesh in no drawing lists nothing";
  EXPECT_EQ(mesh->didUseFacesMaterialByBlock().status, eNoDatabase);
  addToModelSpace(mesh);
  mesh->getUsedMaterials(used, byBlock);
  EXPECT_EQ(used, (OdArray<OdDbObjectId>{a, b}));
  EXPECT_FALSE(byBlock);
  mesh->autodetectMaterialMode();
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kPerFaceMaterials);
  EXPECT_EQ(mesh->didUseFacesMaterialByBlock().status, eOk);
  EXPECT_FALSE(mesh->didUseFacesMaterialByBlock().value);

  // One material on every face: it becomes the single material.
  const OdDbObjectId byBlockMaterial = m_pDb->byBlockMaterialId();
  kvnDbPolyMeshPtr single = cubeWithMaterials({a.stub(), a.stub(), a.stub(), a.stub(), a.stub(), a.stub()}, 30.0);
  addToModelSpace(single);
  single->autodetectMaterialMode();
  EXPECT_EQ(single->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  EXPECT_EQ(single->getCurrentMaterial(), a);
  OdArray<std::pair<OdDbObjectId, OdDbObjectId>> pairs;
  single->getUsedMaterials(used, pairs);
  EXPECT_EQ(used, OdArray<OdDbObjectId>{a});
  EXPECT_TRUE(pairs.isEmpty());

  // A face on the by-block material is seen.
  if (byBlockMaterial.isValid())
  {
    single->faces()[3].setMaterialId(byBlockMaterial.stub());
    EXPECT_TRUE(single->didUseFacesMaterialByBlock().value);
  }
}

// Drawn face i carries marker start + i; markers outside are refused and change nothing.
TEST_F(PolyMeshTest, MarkerMaterialsFollowTheDrawnFaces)
{
  const OdDbObjectId a = m_pDb->getModelSpaceId(), b = m_pDb->getPaperSpaceId();
  // At 5 degrees every edge of the cube is hard: one face per surface.
  kvnDbPolyMeshPtr mesh = cubeWithMaterials({a.stub(), b.stub(), a.stub(), b.stub(), a.stub(), b.stub()}, 5.0);
  mesh->setupVisualization(10, true, true, false);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_TRUE(mesh->supportGsMarkerMaterial(10 + i));
    EXPECT_EQ(mesh->getGsMarkerMaterial(10 + i), i % 2 ? b : a);
  }
  for (OdGsMarker outside : {OdGsMarker(9), OdGsMarker(16), OdGsMarker(-1)})
  {
    EXPECT_FALSE(mesh->supportGsMarkerMaterial(outside));
    EXPECT_TRUE(mesh->getGsMarkerMaterial(outside).isNull());
    EXPECT_EQ(mesh->setGsMarkerMaterial(outside, b), eInvalidInput);
  }
  EXPECT_EQ(mesh->getGsMarkerMaterial(10), a);
  EXPECT_EQ(mesh->setGsMarkerMaterial(10, b), eOk);
  EXPECT_EQ(mesh->getGsMarkerMaterial(10), b);
  EXPECT_EQ(mesh->getFaces()[0].materialId(), b.stub());
  EXPECT_EQ(mesh->getVisData().faceData.materials[6], b.stub()) << "the back face follows";
  EXPECT_EQ(mesh->getFaces()[2].materialId(), a.stub());

  EXPECT_EQ(kvnDbPolyMesh::createObject()->resetAllFacesToCurrentMaterial(), eNullObjectId);
  mesh->setCurrentMaterial(a.stub());
  EXPECT_EQ(mesh->resetAllFacesToCurrentMaterial(), eOk);
  for (unsigned int i = 0; i < 12; ++i)
    EXPECT_EQ(mesh->getVisData().faceData.materials[i], a.stub());
  for (const Face& f : mesh->getFaces())
    EXPECT_EQ(f.materialId(), a.stub());
}

TEST_F(PolyMeshTest, InstancesComposeTheBlockPlacements)
{
  kvnDbPolyMeshPtr direct = builtCube();
  addToModelSpace(direct);
  auto placed = direct->getInstances();
  ASSERT_EQ(placed.status, eOk);
  ASSERT_EQ(placed.value.size(), 1u);
  EXPECT_TRUE(placed.value[0].first.isEqualTo(OdGeMatrix3d::kIdentity));
  EXPECT_EQ(kvnDbPolyMesh::createObject()->getInstances().status, eNoDatabase);

  auto newBlock = [&](const OdChar* name) {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    return OdDbSymbolTablePtr(m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
  };
  auto insert = [&](const OdDbObjectId& block, const OdDbObjectId& into, const OdGePoint3d& at) {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(block);
    pRef->setPosition(at);
    OdDbBlockTableRecordPtr pInto = into.safeOpenObject(OdDb::kForWrite);
    return pInto->appendOdDbEntity(pRef);
  };
  const OdDbObjectId hedge = newBlock(OD_T("Hedge")), garden = newBlock(OD_T("Garden"));
  kvnDbPolyMeshPtr inBlock = builtCube();
  {
    OdDbBlockTableRecordPtr pBlock = hedge.safeOpenObject(OdDb::kForWrite);
    pBlock->appendOdDbEntity(inBlock);
  }
  insert(hedge, m_pDb->getModelSpaceId(), OdGePoint3d(10, 0, 0));
  insert(hedge, m_pDb->getModelSpaceId(), OdGePoint3d(20, 0, 0));
  const OdDbObjectId nested = insert(hedge, garden, OdGePoint3d(0, 5, 0));
  insert(garden, m_pDb->getModelSpaceId(), OdGePoint3d(100, 0, 0));
  placed = inBlock->getInstances();
  ASSERT_EQ(placed.status, eOk);
  ASSERT_EQ(placed.value.size(), 3u);
  std::set<std::pair<double, double>> origins;
  const OdDbStub* innermost = OdDbEntityPtr(nested.safeOpenObject())->materialId().stub();
  for (const auto& p : placed.value)
  {
    const OdGePoint3d o = OdGePoint3d(OdGePoint3d::kOrigin).transformBy(p.first);
    origins.insert({o.x, o.y});
    // Inserted straight into model space: no material; deeper: the innermost reference's.
    EXPECT_EQ(p.second, o.x == 100 ? innermost : nullptr) << o.x;
  }
  EXPECT_EQ(origins, (std::set<std::pair<double, double>>{{10, 0}, {20, 0}, {100, 5}}));
}

// A unit square with a hole in its middle, picked along z.
TEST_F(PolyMeshTest, PicksHitFacesButNotTheirHoles)
{
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0),     OdGePoint3d(3, 0, 0),     OdGePoint3d(3, 3, 0),
                                OdGePoint3d(0, 3, 0),     OdGePoint3d(1, 1, 0),     OdGePoint3d(1, 2, 0),
                                OdGePoint3d(2, 2, 0),     OdGePoint3d(2, 1, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}, 30.0));
  mesh->setupVisualization(1, false, true, false);
  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  struct Case { const char* name; OdGePoint3d through; bool hit; };
  const Case cases[] = {
    {"inside the face", OdGePoint3d(10.5, 0.5, 5), true},
    {"in the hole", OdGePoint3d(11.5, 1.5, 5), false},
    {"beside the face", OdGePoint3d(13.5, 0.5, 5), false},
    {"on the far side", OdGePoint3d(12.5, 2.5, -5), true},
  };
  for (const Case& c : cases)
  {
    int index = 0;
    OdGePoint3d at;
    OdGeVector3d normal;
    const OdResult res = mesh->rayIntersect(OdGeLine3d(c.through, OdGeVector3d::kZAxis), OdGeMatrix3d::kIdentity,
                                            index, at, &normal);
    EXPECT_EQ(res == eOk, c.hit) << c.name;
    if (c.hit)
    {
      EXPECT_EQ(index, 1) << c.name;
      EXPECT_TRUE(at.isEqualTo(OdGePoint3d(c.through.x, c.through.y, 0))) << c.name;
      EXPECT_TRUE(normal.isParallelTo(OdGeVector3d::kZAxis)) << c.name;
    }
  }
  int index = 0;
  OdGePoint3d at;
  EXPECT_NE(mesh->rayIntersect(OdGeLine3d(OdGePoint3d(0, 0, 1), OdGeVector3d::kXAxis), OdGeMatrix3d::kIdentity, index,
                               at, nullptr),
            eOk)
    << "a line along the plane";

  // Device boxes: minima rounded down and maxima up, also below zero.
  // The face lies at device x -4.5 to -1.5: its box starts at -5 and touches a rectangle ending there.
  const OdGeMatrix3d toDevice = OdGeMatrix3d::translation(OdGeVector3d(-14.5, 0, 0));
  QMap<qint64, OdGePoint3d> hits;
  const OdGeLine3d ray(OdGePoint3d(10.5, 0.5, 5), OdGeVector3d::kZAxis);
  EXPECT_EQ(mesh->dcIntersect(OdGsDCRect(-8, -5, 0, 10), toDevice, OdGeMatrix3d::kIdentity, ray, hits), eOk);
  ASSERT_TRUE(hits.contains(1));
  EXPECT_TRUE(hits[1].isEqualTo(OdGePoint3d(10.5, 0.5, 0)));
  hits.clear();
  EXPECT_EQ(mesh->dcIntersect(OdGsDCRect(20, 30, 0, 10), toDevice, OdGeMatrix3d::kIdentity, ray, hits),
            static_cast<OdResult>(494));
  EXPECT_TRUE(hits.isEmpty());
}

TEST_F(PolyMeshTest, DefaultMaterialIsMadeOnceWithTheCheckerPicture)
{
  const OdCmEntityColor grey(128, 128, 128);
  const OdDbObjectId made = kvn::polymesh::findOrCreateMaterial(OdString(), m_pDb, grey);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(kvn::polymesh::findOrCreateMaterial(OD_T("kvnDefaultMaterial"), m_pDb, OdCmEntityColor(1, 2, 3)), made);
  OdDbMaterialPtr pMaterial = made.safeOpenObject();
  EXPECT_EQ(pMaterial->name(), OdString(OD_T("kvnDefaultMaterial")));
  EXPECT_TRUE(pMaterial->twoSided());
  OdDbMaterialColor colour;
  OdDbMaterialMap map;
  pMaterial->diffuse(colour, map);
  EXPECT_EQ(colour.color().red(), 128);
  EXPECT_EQ(map.source(), OdDbMaterialMap::kFile);
  EXPECT_TRUE(map.sourceFileName().toQString().endsWith(QStringLiteral("/templates/uvChecker.png")));
  EXPECT_NE(kvn::polymesh::findOrCreateMaterial(OD_T("Hedge"), m_pDb, grey), made);
  EXPECT_TRUE(kvn::polymesh::findOrCreateMaterial(OD_T("x"), OdDbDatabasePtr(), grey).isNull());
  // The program folder holds the picture.
  EXPECT_TRUE(QFileInfo(kvn::testing::binDir() + QStringLiteral("/templates/uvChecker.png")).isFile());
}

TEST_F(PolyMeshTest, MaterialsAreSetAndReplacedOnFacesAndDrawnFaces)
{
  const OdDbObjectId a = m_pDb->getModelSpaceId(), b = m_pDb->getPaperSpaceId();
  kvnDbPolyMeshPtr loose = cubeWithMaterials({a.stub(), a.stub(), a.stub(), a.stub(), a.stub(), a.stub()}, 5.0);
  EXPECT_EQ(loose->setMaterial(OdString(), true), eNullPtr) << "a mesh in no drawing";

  kvnDbPolyMeshPtr mesh = cubeWithMaterials({a.stub(), b.stub(), a.stub(), b.stub(), a.stub(), b.stub()}, 5.0);
  addToModelSpace(mesh);
  mesh->setupVisualization(1, true, true, false);
  auto drawnAll = [&](const OdDbObjectId& m) {
    for (OdDbStub* s : mesh->getVisData().faceData.materials)
      if (s != m.stub())
        return false;
    return true;
  };

  // Per face: a becomes c on the faces and the drawn faces, front and back.
  const OdDbObjectId c = m_pDb->getLayerTableId();
  EXPECT_EQ(mesh->replaceMaterial(a, c), eOk);
  EXPECT_EQ(mesh->getFaces()[0].materialId(), c.stub());
  EXPECT_EQ(mesh->getFaces()[1].materialId(), b.stub());
  EXPECT_EQ(mesh->getVisData().faceData.materials[6], c.stub());
  EXPECT_EQ(mesh->materialSet().count(c), 1u);

  // One material by name: every face, the drawing data, the mode and the used set.
  EXPECT_EQ(mesh->setMaterial(OdString(OD_T("Gravel")), true), eOk);
  const OdDbObjectId gravel = mesh->getCurrentMaterial();
  ASSERT_TRUE(gravel.isValid());
  EXPECT_EQ(OdDbMaterialPtr(gravel.safeOpenObject())->name(), OdString(OD_T("Gravel")));
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  EXPECT_EQ(mesh->materialSet(), std::set<OdDbObjectId>{gravel});
  EXPECT_TRUE(drawnAll(gravel));
  EXPECT_EQ(mesh->getVisData().faceDescriptor.materials(), mesh->getVisData().faceData.materials.asArrayPtr());

  // In single-material mode a replacement changes the current material; the faces keep theirs.
  EXPECT_EQ(mesh->replaceMaterial(gravel, b), eOk);
  EXPECT_EQ(mesh->getCurrentMaterial(), b);
  EXPECT_EQ(mesh->materialSet(), std::set<OdDbObjectId>{b});
  EXPECT_EQ(mesh->getFaces()[0].materialId(), gravel.stub());
  EXPECT_TRUE(drawnAll(b));

  // By-block faces, one by one; the mode stays.
  const OdDbObjectId byBlock = m_pDb->byBlockMaterialId();
  ASSERT_TRUE(byBlock.isValid());
  mesh->faces()[2].setMaterialId(byBlock.stub());
  EXPECT_EQ(mesh->replaceByBlockMaterialPerFace(nullptr, nullptr), eNullObjectPointer);
  EXPECT_EQ(mesh->replaceByBlockMaterialPerFace(a.stub(), nullptr), eOk);
  EXPECT_EQ(mesh->getFaces()[2].materialId(), a.stub());
  EXPECT_EQ(mesh->getVisData().faceData.materials[2], a.stub()) << "the drawn face follows";
  EXPECT_EQ(mesh->getVisData().faceData.materials[8], a.stub()) << "and its back face";
  EXPECT_EQ(mesh->getFaces()[3].materialId(), gravel.stub());
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
}

TEST_F(PolyMeshTest, ACopiedMeshFindsItsMaterialsByNameInTheOtherDrawing)
{
  const auto addMaterial = [](OdDbDatabase* db, const OdString& name) {
    OdDbDictionaryPtr dict = db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    return dict->setAt(name, material);
  };
  const OdDbObjectId granite = addMaterial(m_pDb, OD_T("Granite"));
  const OdDbObjectId slate = addMaterial(m_pDb, OD_T("Slate"));
  OdArray<OdDbStub*> perFace;
  for (int i = 0; i < 6; ++i)
    perFace.append(i % 2 ? granite.stub() : slate.stub());
  kvnDbPolyMeshPtr mesh = cubeWithMaterials(perFace, 30.0);

  // The other drawing has a granite of its own and no slate.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  const OdDbObjectId theirGranite = addMaterial(other, OD_T("Granite"));
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  mapping->setOrigDb(m_pDb);
  mapping->setDestDb(other);
  kvnDbPolyMesh::wblockCloneMaterialsHelper(*mapping, true, mesh.get());

  OdDbIdPair g(granite), s(slate);
  ASSERT_TRUE(mapping->compute(g));
  EXPECT_EQ(g.value(), theirGranite) << "the one of the same name";
  ASSERT_TRUE(mapping->compute(s));
  ASSERT_FALSE(s.value().isNull());
  EXPECT_EQ(s.value().database(), other.get());
  OdDbDictionaryPtr dict = other->getMaterialDictionaryId(false).safeOpenObject();
  EXPECT_EQ(dict->getAt(OD_T("Slate")), s.value()) << "copied into the material dictionary under its name";
  OdDbMaterialPtr copy = s.value().safeOpenObject();
  EXPECT_EQ(copy->name(), OdString(OD_T("Slate")));
  // Again: nothing is copied twice.
  kvnDbPolyMesh::wblockCloneMaterialsHelper(*mapping, true, mesh.get());
  OdDbIdPair again(slate);
  ASSERT_TRUE(mapping->compute(again));
  EXPECT_EQ(again.value(), s.value());
  // Without a destination nothing happens.
  OdDbIdMappingPtr none = OdDbIdMapping::createObject();
  kvnDbPolyMesh::wblockCloneMaterialsHelper(*none, true, mesh.get());
  kvnDbPolyMesh::wblockCloneMaterialsHelper(*mapping, true, nullptr);
}

namespace {

// A 4 by 4 square (face 0, marker 1) with a triangular and a square hole, and
// a second square beside it (face 1, marker 2).
kvnDbPolyMeshPtr squareWithTwoHoles()
{
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0),
                                OdGePoint3d(0, 4, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0),
                                OdGePoint3d(2, 1, 0), OdGePoint3d(3, 3, 0), OdGePoint3d(3, 3.5, 0),
                                OdGePoint3d(3.5, 3.5, 0), OdGePoint3d(3.5, 3, 0), OdGePoint3d(8, 0, 0),
                                OdGePoint3d(8, 4, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points,
                            OdArray<OdInt32>{4, 0, 1, 2, 3, -3, 4, 5, 6, -4, 7, 8, 9, 10, 4, 1, 11, 12, 2}, 30.0));
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

OdGePoint3d midpoint(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return OdGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// The face's loops as the mesh holds them: outer loop, then each hole.
std::vector<OdGePoint3dArray> loopsOf(const kvnDbPolyMesh& mesh, unsigned int face)
{
  std::vector<OdGePoint3dArray> loops;
  const Face& f = mesh.getFaces()[face];
  auto points = [&](IdSpan ids) {
    OdGePoint3dArray out;
    for (Id v : ids)
      out.append(OdGePoint3d(mesh.getVertices()[v].getPosition()).transformBy(mesh.getTransformation()));
    return out;
  };
  loops.push_back(points(f.getOuterLoop()));
  for (const auto& hole : f.getInnerLoops())
    loops.push_back(points(hole));
  return loops;
}

} // namespace

TEST_F(PolyMeshTest, SnapsGiveTheCornersAndMidpointsOfTheFaceUnderTheMarkerAndItsHoles)
{
  kvnDbPolyMeshPtr mesh = squareWithTwoHoles();
  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  const std::vector<OdGePoint3dArray> loops = loopsOf(*mesh, 0);
  ASSERT_EQ(loops.size(), 3u);

  // End points after two points already there: 2 + 4 outer corners + 3 + 4 hole corners, loop after loop.
  OdGePoint3dArray points{OdGePoint3d(-1, -1, -1), OdGePoint3d(-2, -2, -2)};
  ASSERT_EQ(mesh->getOsnapPoints(OdDb::kOsModeEnd, 1, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d::kIdentity, points),
            eOk);
  OdGePoint3dArray expected{OdGePoint3d(-1, -1, -1), OdGePoint3d(-2, -2, -2)};
  for (const OdGePoint3dArray& loop : loops)
    expected.append(loop);
  EXPECT_EQ(points, expected);
  for (unsigned int i = 2; i < points.size(); ++i)
    EXPECT_DOUBLE_EQ(points[i].z, 5.0) << "snap points lie on the placed mesh";

  // Midpoints: each loop's edges in its edge list's order, the second hole after the first.
  points.clear();
  ASSERT_EQ(mesh->getOsnapPoints(OdDb::kOsModeMid, 1, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d::kIdentity, points),
            eOk);
  ASSERT_EQ(points.size(), 11u);
  const Face& face = mesh->getFaces()[0];
  std::vector<IdSpan> edgeLists{face.getOuterLoopEdges()};
  for (const auto& hole : face.getInnerLoopsEdges())
    edgeLists.push_back(hole);
  unsigned int at = 0;
  for (const IdSpan& edges : edgeLists)
    for (Id e : edges)
    {
      const Edge& edge = mesh->getEdges()[e];
      const OdGePoint3d a = OdGePoint3d(mesh->getVertices()[edge.getStartVertexId()].getPosition()) + OdGeVector3d(0, 0, 5);
      const OdGePoint3d b = OdGePoint3d(mesh->getVertices()[edge.getEndVertexId()].getPosition()) + OdGeVector3d(0, 0, 5);
      EXPECT_TRUE(points[at++].isEqualTo(midpoint(a, b))) << at;
    }
  EXPECT_TRUE(points.contains(OdGePoint3d(3.25, 3.5, 5))) << "a midpoint of the second hole";

  // The second face by its marker; markers 1 and below all name the first face.
  for (const OdGsMarker marker : {OdGsMarker(-7), OdGsMarker(0), OdGsMarker(1), OdGsMarker(2)})
  {
    points.clear();
    EXPECT_EQ(mesh->getOsnapPoints(OdDb::kOsModeEnd, marker, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d::kIdentity,
                                   points),
              eOk);
    EXPECT_EQ(points.size(), marker == 2 ? 4u : 11u) << marker;
  }
}

TEST_F(PolyMeshTest, PerpendicularAndNearestSnapsUseTheUnboundedEdgeLinesAndOtherModesGiveNothing)
{
  kvnDbPolyMeshPtr mesh = squareWithTwoHoles();
  // From (6, 2): the outer edges of face 0 lie on x = 0, x = 4, y = 0 and y = 4.
  const OdGePoint3d from(6, 2, 0);
  struct Case
  {
    OdDb::OsnapMode mode;
    OdGePoint3d pick, last;
  };
  for (const Case& c : {Case{OdDb::kOsModePerp, OdGePoint3d(100, 100, 0), from},
                        Case{OdDb::kOsModeNear, from, OdGePoint3d(100, 100, 0)}})
  {
    OdGePoint3dArray points;
    ASSERT_EQ(mesh->getOsnapPoints(c.mode, 1, c.pick, c.last, OdGeMatrix3d::kIdentity, points), eOk);
    ASSERT_EQ(points.size(), 4u) << "outer edges only, holes left out";
    for (const OdGePoint3d& p : {OdGePoint3d(0, 2, 0), OdGePoint3d(4, 2, 0), OdGePoint3d(6, 0, 0), OdGePoint3d(6, 4, 0)})
      EXPECT_TRUE(points.contains(p)) << c.mode << ": (" << p.x << ", " << p.y << ")";
  }

  for (const OdDb::OsnapMode mode : {OdDb::kOsModeCen, OdDb::kOsModeQuad, OdDb::kOsModeIntersec, OdDb::kOsModeNode})
  {
    OdGePoint3dArray points{OdGePoint3d(1, 1, 1)};
    EXPECT_EQ(mesh->getOsnapPoints(mode, 1, from, from, OdGeMatrix3d::kIdentity, points), eOk) << mode;
    EXPECT_EQ(points.size(), 1u) << mode;
  }
  // A marker naming no face is refused and adds nothing (markers below 1 count as 1).
  for (const OdGsMarker marker : {OdGsMarker(3), OdGsMarker(1) << 40})
  {
    OdGePoint3dArray points{OdGePoint3d(1, 1, 1)};
    EXPECT_EQ(mesh->getOsnapPoints(OdDb::kOsModeEnd, marker, from, from, OdGeMatrix3d::kIdentity, points),
              eInvalidInput)
      << marker;
    EXPECT_EQ(points.size(), 1u);
  }
}

TEST_F(PolyMeshTest, AFaceIsTheSubEntityOfItsMarker)
{
  kvnDbPolyMeshPtr mesh = squareWithTwoHoles();
  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  const OdDbObjectId id = addToModelSpace(mesh);

  for (const OdDb::SubentType type : {OdDb::kFaceSubentType, OdDb::kEdgeSubentType, OdDb::kVertexSubentType})
  {
    OdDbFullSubentPathArray paths;
    ASSERT_EQ(mesh->getSubentPathsAtGsMarker(type, 2, OdGePoint3d(), OdGeMatrix3d::kIdentity, paths), eOk);
    ASSERT_EQ(paths.size(), 1u) << type;
    EXPECT_EQ(paths[0].subentId(), OdDbSubentId(OdDb::kClassSubentType, 2));
    EXPECT_EQ(paths[0].entityId(), id);
    OdGsMarkerArray markers;
    ASSERT_EQ(mesh->getGsMarkersAtSubentPath(paths[0], markers), eOk);
    EXPECT_EQ(markers, OdGsMarkerArray{2});
  }

  // The second face as a point at its first corner, along its normal.
  OdDbEntityPtr part = mesh->subentPtr(OdDbFullSubentPath(id, OdDb::kClassSubentType, 2));
  OdDbPointPtr point = OdDbPoint::cast(part);
  ASSERT_FALSE(point.isNull());
  EXPECT_TRUE(point->position().isEqualTo(loopsOf(*mesh, 1)[0][0]));
  EXPECT_DOUBLE_EQ(point->position().z, 5.0);
  EXPECT_TRUE(point->normal().isParallelTo(OdGeVector3d::kZAxis));
  for (const OdGsMarker marker : {OdGsMarker(0), OdGsMarker(3), OdGsMarker(-1)})
    EXPECT_THROW(mesh->subentPtr(OdDbFullSubentPath(id, OdDb::kClassSubentType, marker)), OdError) << marker;

  // Faces are not edited one by one: the operations answer eOk and leave the mesh as it was.
  const OdArray<Vertex> before = mesh->getVertices();
  const OdGeMatrix3d placement = mesh->getTransformation();
  OdDbFullSubentPathArray paths{OdDbFullSubentPath(id, OdDb::kClassSubentType, 1)};
  EXPECT_EQ(mesh->transformSubentPathsBy(paths, OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  OdDbGripDataPtrArray grips;
  EXPECT_EQ(mesh->getGripPointsAtSubentPath(paths[0], grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  EXPECT_TRUE(grips.isEmpty());
  EXPECT_EQ(mesh->moveGripPointsAtSubentPaths(paths, OdDbVoidPtrArray(), OdGeVector3d(1, 0, 0), 0), eOk);
  OdGeExtents3d extents;
  EXPECT_EQ(mesh->getSubentPathGeomExtents(paths[0], extents), eOk);
  EXPECT_FALSE(extents.isValidExtents());
  ASSERT_EQ(mesh->getVertices().size(), before.size());
  for (unsigned int i = 0; i < before.size(); ++i)
    EXPECT_EQ(mesh->getVertices()[i].getPosition(), before[i].getPosition());
  EXPECT_EQ(mesh->getTransformation(), placement);
}

namespace {

// The normals shown for the scope's life.
struct NormalsShown
{
  NormalsShown() { kvnPolyMeshSettings::setShowNormals(true); }
  ~NormalsShown() { kvnPolyMeshSettings::setShowNormals(false); }
};

// The overlay's lines of a recording: each line's start, direction and colour.
struct DrawnNormal
{
  OdGePoint3d from;
  OdGeVector3d along;
  OdCmEntityColor color;
};
std::vector<DrawnNormal> drawnNormals(const kvnDbPolyMesh& mesh)
{
  OdGiRecorder recorder;
  recorder.record(&mesh);
  const OdGiRecordedGeometry drawn = recorder.recording();
  std::vector<DrawnNormal> out;
  for (const OdGiRecord& record : drawn.records())
    if (record.kind == OdGiRecord::kPolyline && record.points.size() == 2)
      out.push_back({record.points[0], record.points[1] - record.points[0],
                     drawn.traits()[record.traitsIndex].trueColor});
  return out;
}

} // namespace

TEST_F(PolyMeshTest, TheNormalsOverlayDrawsOnlyWhileNormalsAreShown)
{
  kvnDbPolyMeshPtr mesh = builtCube(30.0);  // 24 shell points, 6 faces
  EXPECT_TRUE(drawnNormals(*mesh).empty()) << "normals not shown";

  const NormalsShown shown;
  mesh->transformBy(OdGeMatrix3d::scaling(2.0));
  const std::vector<DrawnNormal> lines = drawnNormals(*mesh);
  ASSERT_EQ(lines.size(), 6u + 24u) << "one line per face and one per corner";
  int faceNormals = 0;
  for (const DrawnNormal& line : lines)
  {
    EXPECT_NEAR(line.along.length(), 0.3, 1e-9) << "0.3 long in the world whatever the placement's scale";
    const OdGeVector3d unit = line.along.normal();
    auto channel = [](double c) { return OdUInt8(int((std::fabs(2 * c) + c) * 85.0 + 1e-9)); };
    EXPECT_EQ(line.color, OdCmEntityColor(channel(unit.x), channel(unit.y), channel(unit.z)))
      << "+1 is 255, -1 is 85";
    // A face's line starts at its centre (the cube doubled: centres at 1 from the middle (1, 1, 1)).
    const OdGeVector3d fromMiddle = line.from - OdGePoint3d(1, 1, 1);
    if (std::fabs(fromMiddle.length() - 1.0) < 1e-9)
    {
      ++faceNormals;
      EXPECT_TRUE(unit.isEqualTo(fromMiddle)) << "face normals point outwards";
    }
  }
  EXPECT_EQ(faceNormals, 6);
}

namespace {

// Draws the overlay alone over three points and a face list.
class OverlayDrawable : public OdGiDrawableImpl<>
{
public:
  std::vector<OdInt32> faceList;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d points[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
    kvnFbx::drawMeshNormals(pWd, 3, points, static_cast<OdInt32>(faceList.size()), faceList.data(), 1u, nullptr);
    return true;
  }
};

} // namespace

TEST_F(PolyMeshTest, TheNormalsOverlayStopsAtABrokenRecord)
{
  // Two triangles over the same points, one facing up and one down.
  struct Case
  {
    const char* name;
    std::vector<OdInt32> faceList;
    size_t lines;
  };
  const Case cases[] = {
    {"both faces", {3, 0, 1, 2, 3, 0, 2, 1}, 2},
    {"a hole gets no mark", {3, 0, 1, 2, -3, 0, 2, 1}, 1},
    {"a record cut off", {3, 0, 1, 2, 3, 0, 2}, 1},
    {"a point that is not there", {3, 0, 1, 7, 3, 0, 2, 1}, 0},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OverlayDrawable> overlay = OdRxObjectImpl<OverlayDrawable>::createObject();
    overlay->faceList = c.faceList;
    OdGiRecorder recorder;
    recorder.record(overlay.get());
    size_t lines = 0;
    for (const OdGiRecord& record : recorder.recording().records())
      if (record.kind == OdGiRecord::kPolyline)
      {
        ++lines;
        EXPECT_TRUE(record.points[0].isEqualTo(OdGePoint3d(1.0 / 3, 1.0 / 3, 0))) << c.name;
      }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_F(PolyMeshTest, ADrawingRecordWithTooFewEdgeVisibilitiesIsRefused)
{
  // The drawn shell's 24 visibilities, cut to 3: drawing would read past them.
  kvnDbPolyMeshPtr source = builtCube(30.0);
  OdSmartPtr<OdDbTaggedFiler> written = filer();
  source->dwgOutFields(written);
  std::vector<OdUInt8> bytes(written->data(), written->data() + written->length());
  const OdInt32 drawn = 24;
  size_t at = 0;
  for (size_t i = 0; i + 5 + 2 * drawn <= bytes.size() && !at; ++i)
    if (bytes[i] == OdDbTaggedFiler::kInt32 && std::memcmp(&bytes[i + 1], &drawn, 4) == 0)
    {
      bool visibilities = true;
      for (OdInt32 k = 0; k < drawn && visibilities; ++k)
        visibilities = bytes[i + 5 + 2 * k] == OdDbTaggedFiler::kUInt8;
      if (visibilities)
        at = i;
    }
  ASSERT_NE(at, 0u) << "no visibility list";
  const OdInt32 kept = 3;
  std::memcpy(&bytes[at + 1], &kept, 4);
  bytes.erase(bytes.begin() + at + 5 + 2 * kept, bytes.begin() + at + 5 + 2 * drawn);

  OdSmartPtr<OdDbTaggedFiler> damaged = filer();
  damaged->openForRead(bytes.data(), bytes.size());
  kvnDbPolyMeshPtr target = builtCube(91.0);
  try
  {
    target->dwgInFields(damaged);
    ADD_FAILURE() << "the short list was read";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidDrawing);
    EXPECT_NE(e.description().find(L"edge visibilities"), -1);
  }
  EXPECT_EQ(target->getVisData().edgeData.visibilities.size(), 24u) << "the mesh is kept as it was";
}

// The answer of a setup and what becomes of its hidden-line shell: one like
// the ordinary shell is dropped (mode 3), one that differs is kept (mode 2);
// a rebuild keeps the options.
TEST_F(PolyMeshTest, SetupAnswersItsLastMarkerAndKeepsOrDropsTheHiddenLineShell)
{
  struct Case
  {
    OdInt64 start;
    bool doubleFaces, hiddenLine;
    OdInt64 last, storedStart;
    OdUInt8 mode;
  };
  const Case cases[] = {
    {0, false, false, 6, 1, 0},    {-5, false, true, 6, 1, 3},   {100, true, true, 111, 100, 3},
    {100, true, false, 111, 100, 0}, {7, false, true, 12, 7, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.start);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_FALSE(mesh->resetVisualization()) << "never set up";
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    cube(points, faces);
    ASSERT_TRUE(mesh->buildV3(points, faces, 30.0));
    EXPECT_EQ(mesh->setupVisualization(c.start, c.doubleFaces, true, c.hiddenLine), c.last);
    EXPECT_EQ(mesh->startGsMarker(), c.storedStart);
    for (int round = 0; round < 2; ++round)
    {
      EXPECT_EQ(mesh->hiddenLineMode(), c.mode) << round;
      // The hard cube's hidden-line shell has the ordinary one's corners: it is dropped.
      EXPECT_EQ(mesh->getHLVisData().vertexList.size(), 0u) << round;
      EXPECT_EQ(mesh->getVisData().vertexList.size(), c.doubleFaces ? 48u : 24u) << round;
      EXPECT_EQ(mesh->getVisData().faceData.selectionMarkers[0], c.storedStart) << round;
      EXPECT_TRUE(mesh->resetVisualization());
    }
  }
  // The short form merges vertices and keeps the start marker.
  kvnDbPolyMeshPtr mesh = builtCube();
  mesh->setupVisualization(50, false, false, false);
  mesh->setupVisualization(true, true);
  EXPECT_EQ(mesh->startGsMarker(), 50);
  EXPECT_EQ(mesh->getVisData().vertexList.size(), 48u);
  EXPECT_EQ(mesh->hiddenLineMode(), 3);
}

// One point, edge or face of a drawing record at a time: a face in no surface
// gives its own normal, a smoothed one the mean of its surface around the
// vertex; edges and faces take their visibility, marker and material; an
// index past a list throws and changes nothing.
TEST_F(PolyMeshTest, StepByStepShellDataFillsOneEntryAtATime)
{
  // A shallow roof (faces 10 degrees off level, smoothed into one surface) beside a steep wall (hard edge).
  const double h = std::tan(10.0 * M_PI / 180.0);
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0),   OdGePoint3d(0, 1, 0),  OdGePoint3d(-1, 0, -h),
                                OdGePoint3d(-1, 1, -h), OdGePoint3d(1, 0, -h), OdGePoint3d(1, 1, -h),
                                OdGePoint3d(1, 0, -5),  OdGePoint3d(1, 1, -5)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{4, 0, 1, 3, 2, 4, 4, 5, 1, 0, 4, 4, 6, 7, 5}, 30.0));
  mesh->setupVisualization(1, false, true, false);
  ASSERT_EQ(mesh->getFaces().size(), 3u);
  ASSERT_NE(mesh->getSurfaceId(0), 0xFFFFFFFFu);
  ASSERT_EQ(mesh->getSurfaceId(0), mesh->getSurfaceId(1));
  ASSERT_NE(mesh->getSurfaceId(2), mesh->getSurfaceId(0));
  const OdGeVector3d roofA = OdGeVector3d(-h, 0, 1).normal();
  const OdGeVector3d wall = OdGeVector3d(1, 0, 0);

  kvn::polymesh::VisualizationData data;
  data.vertexData.resize(8);
  data.edgeData.resize(4);
  data.faceData.resize(3);
  struct Point
  {
    const char* name;
    OdUInt32 vertex, face, corner;
    OdGeVector3d normal;
  };
  const Point corners[] = {
    {"ridge, seen from the first roof face", 0, 0, 0, OdGeVector3d::kZAxis},
    {"ridge, seen from the second", 1, 1, 2, OdGeVector3d::kZAxis},
    {"eave of the first roof face", 2, 0, 3, roofA},
    {"wall corner", 6, 2, 1, wall},
  };
  for (OdUInt32 k = 0; k < 4; ++k)
  {
    const Point& p = corners[k];
    mesh->setVertexData(k, p.vertex, p.face, p.corner, data);
    EXPECT_TRUE(data.vertexData.normals[k].isEqualTo(p.normal, OdGeTol(1e-12))) << p.name;
    EXPECT_EQ(data.vertexData.textureCoordinates[k], mesh->getFaces()[p.face].getUvqs()[p.corner]) << p.name;
  }
  EXPECT_EQ(data.vertexData.normals[4], OdGeVector3d()) << "untouched";

  using V = kvn::polymesh::Edge::Visibility;
  const std::pair<V, OdUInt8> visibilities[] = {
    {V::kInvisible, kOdGiInvisible}, {V::kVisible, kOdGiVisible}, {V::kSilhouette, kOdGiSilhouette}};
  OdUInt32 slot = 0;
  for (const auto& v : visibilities)
  {
    mesh->edges()[slot].setVisibility(v.first);
    EXPECT_EQ(mesh->setEdgeData(slot + 1, slot, data), v.first);
    EXPECT_EQ(data.edgeData.visibilities[slot + 1], v.second);
    ++slot;
  }
  mesh->setFaceData(2, 77, data);
  EXPECT_EQ(data.faceData.selectionMarkers[2], 77);
  EXPECT_EQ(data.faceData.materials[2], mesh->getFaces()[2].materialId());

  const kvn::polymesh::VisualizationData before(data);
  const OdUInt32 nv = mesh->getVertices().size(), nf = 3, ne = mesh->getEdges().size();
  const std::pair<const char*, std::function<void()>> refused[] = {
    {"point past the record", [&] { mesh->setVertexData(8, 0, 0, 0, data); }},
    {"vertex past the mesh", [&] { mesh->setVertexData(0, nv, 0, 0, data); }},
    {"face past the mesh", [&] { mesh->setVertexData(0, 0, nf, 0, data); }},
    {"corner past the face", [&] { mesh->setVertexData(0, 0, 0, 4, data); }},
    {"edge past the mesh", [&] { mesh->setEdgeData(0, ne, data); }},
    {"drawn edge past the record", [&] { mesh->setEdgeData(4, 0, data); }},
    {"face data past the mesh", [&] { mesh->setFaceData(nf, 1, data); }},
    {"face data past the record", [&] {
       kvn::polymesh::VisualizationData small;
       mesh->setFaceData(0, 1, small);
     }},
  };
  for (const auto& r : refused)
  {
    EXPECT_THROW(r.second(), OdError_InvalidIndex) << r.first;
    EXPECT_EQ(data.vertexData.normals, before.vertexData.normals) << r.first;
    EXPECT_EQ(data.edgeData.visibilities, before.edgeData.visibilities) << r.first;
    EXPECT_EQ(data.faceData.selectionMarkers, before.faceData.selectionMarkers) << r.first;
  }
}

namespace {

// The one shell a mesh draws for a view kind.
OdGiRecordedMesh drawnShell(const kvnDbPolyMesh* mesh, OdGiViewKind kind)
{
  OdGiRecorder recorder;
  recorder.setViewKind(kind);
  recorder.record(mesh);
  OdGiRecordedMesh shell;
  int shells = 0;
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kShell && record.mesh)
      shell = *record.mesh, ++shells;
  EXPECT_EQ(shells, 1);
  return shell;
}

} // namespace

// The view-data collector draws the hidden-line shell, or (none held, as for
// the hard cube, whose hidden-line shell has the ordinary one's corners) the
// front half of a doubled ordinary shell; the main document view the front
// half; other views, and a mesh outside a drawing, the whole ordinary shell.
TEST_F(PolyMeshTest, TheShellDrawnFollowsTheViewKind)
{
  struct Case
  {
    const char* name;
    bool hiddenLine;
    OdGiViewKind kind;
    unsigned int points;
    bool normals;
  };
  const Case cases[] = {
    {"ordinary view", true, OdGiViewKind::kNone, 48, true},
    {"collector", true, OdGiViewKind::kViewDataCollector, 24, true},
    {"collector without a hidden-line shell", false, OdGiViewKind::kViewDataCollector, 24, true},
    {"main document view", true, OdGiViewKind::kMainDocumentView, 24, true},
    {"render engine view", true, OdGiViewKind::kRenderEngineView, 48, true},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr mesh = builtCube(30.0, true);
    mesh->setupVisualization(1, true, true, c.hiddenLine);
    const OdGiRecordedMesh shell = drawnShell(mesh.get(), c.kind);
    EXPECT_EQ(shell.vertices.size(), c.points) << c.name;
    EXPECT_EQ(shell.faceList.size(), c.points == 24 ? 30u : 60u) << c.name;
    EXPECT_EQ(shell.vertexNormals.isEmpty(), !c.normals) << c.name;
    // The front faces' markers come first either way.
    ASSERT_FALSE(shell.faceMarkers.isEmpty()) << c.name;
    EXPECT_EQ(shell.faceMarkers[0], 1) << c.name;
  }
}

namespace {

template <class List> bool sameBits(const List& a, const List& b)
{
  return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.getPtr(), b.getPtr(), sizeof(a[0]) * a.size()) == 0);
}

} // namespace

// A double-faced mesh holds its front faces and makes the back ones when it
// draws or files them: after each change of its drawn faces it draws and
// files, bit for bit, what a twin that held its back faces all along does.
TEST_F(PolyMeshTest, BackFacesMadeWhenDrawnAreThoseHeld)
{
  const OdDbObjectId global = m_pDb->globalMaterialId();
  struct Case
  {
    const char* name;
    std::function<void(kvnDbPolyMesh&)> change;
  };
  const Case cases[] = {
    {"as set up", [](kvnDbPolyMesh&) {}},
    {"a face's material by marker", [&](kvnDbPolyMesh& m) { EXPECT_EQ(m.setGsMarkerMaterial(2, global), eOk); }},
    {"one material", [&](kvnDbPolyMesh& m) { EXPECT_EQ(m.setMaterial(global), eOk); }},
    {"texture moved", [](kvnDbPolyMesh& m) {
       EXPECT_EQ(m.transformUvBy(OdGeVector2d(0.5, 0.25), 0.3, OdGeVector2d(2, 4)), eOk);
     }},
    {"faces reset to the current material", [&](kvnDbPolyMesh& m) {
       m.setCurrentMaterial(global.stub());
       EXPECT_EQ(m.resetAllFacesToCurrentMaterial(), eOk);
     }},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr made = doubledMeshOfHoleMaterialsAndUvqs();
    kvnDbPolyMeshPtr held = doubledMeshOfHoleMaterialsAndUvqs();
    held->getVisData();
    c.change(*made);
    c.change(*held);
    const OdGiRecordedMesh a = drawnShell(made.get(), OdGiViewKind::kNone);
    const OdGiRecordedMesh b = drawnShell(held.get(), OdGiViewKind::kNone);
    EXPECT_EQ(a.vertices.size(), 2u * OdUInt32(held->getVisData().drawingVertexCount)) << c.name;
    EXPECT_TRUE(sameBits(a.vertices, b.vertices)) << c.name;
    EXPECT_TRUE(sameBits(a.faceList, b.faceList)) << c.name;
    EXPECT_TRUE(sameBits(a.edgeVisibility, b.edgeVisibility)) << c.name;
    EXPECT_TRUE(sameBits(a.faceMarkers, b.faceMarkers)) << c.name;
    EXPECT_TRUE(sameBits(a.faceMaterials, b.faceMaterials)) << c.name;
    EXPECT_TRUE(sameBits(a.vertexNormals, b.vertexNormals)) << c.name;
    EXPECT_TRUE(sameBits(a.vertexMappingCoords, b.vertexMappingCoords)) << c.name;
    OdSmartPtr<OdDbTaggedFiler> fromMade = filer();
    made->dwgOutFields(fromMade);
    OdSmartPtr<OdDbTaggedFiler> fromHeld = filer();
    held->dwgOutFields(fromHeld);
    ASSERT_EQ(fromMade->length(), fromHeld->length()) << c.name;
    EXPECT_EQ(std::memcmp(fromMade->data(), fromHeld->data(), fromMade->length()), 0) << c.name;
  }
}

namespace {

// The instance paths put in the scope are forgotten at its end.
struct PathsForgotten
{
  ~PathsForgotten() { kvnInstancePath::clearAll(); }
};

} // namespace

// The material standing in for by-block faces comes from the first block
// reference on the mesh's instance path whose material is not by block.
TEST_F(PolyMeshTest, InstancePathsGiveTheByBlockMaterialAndItsCarrier)
{
  const PathsForgotten forgotten;
  const OdCmEntityColor grey(128, 128, 128);
  const OdDbObjectId brick = findOrCreateMaterial(OD_T("Brick"), m_pDb, grey);
  const OdDbObjectId slate = findOrCreateMaterial(OD_T("Slate"), m_pDb, grey);
  const OdDbObjectId byBlock = m_pDb->byBlockMaterialId(), global = m_pDb->globalMaterialId();
  ASSERT_FALSE(byBlock.isNull());
  kvnDbPolyMeshPtr mesh = builtCube();
  const OdDbObjectId meshId = addToModelSpace(mesh);
  auto reference = [&](const OdDbObjectId& material) {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(m_pDb->getModelSpaceId());
    const OdDbObjectId id = addToModelSpace(ref);
    EXPECT_EQ(ref->setMaterial(material), eOk);
    return id;
  };
  const OdDbObjectId plain = reference(byBlock), ofBrick = reference(brick), ofSlate = reference(slate);
  const OdDbObjectId erasedMaterial = findOrCreateMaterial(OD_T("Gone"), m_pDb, grey);
  const OdDbObjectId ofGone = reference(erasedMaterial);
  erasedMaterial.safeOpenObject(OdDb::kForWrite)->erase();
  struct Case
  {
    const char* name;
    std::vector<OdDbObjectId> path;
    OdDbObjectId carrier, material;
  };
  const Case cases[] = {
    {"no path", {}, OdDbObjectId(), global},
    {"only by-block references", {meshId, plain, plain}, OdDbObjectId(), global},
    {"the first with a material", {meshId, plain, ofSlate, ofBrick}, ofSlate, slate},
    {"its material erased", {meshId, ofGone, ofBrick}, ofGone, global},
  };
  for (const Case& c : cases)
  {
    kvnInstancePath::clearAll();
    if (!c.path.empty())
      kvnInstancePath::put(meshId, std::make_shared<kvnInstancePath>(c.path));
    EXPECT_EQ(kvnDbPolyMesh::byBlockMaterialCarrier(m_pDb, meshId), c.carrier) << c.name;
    EXPECT_EQ(kvnDbPolyMesh::byBlockMaterialOfPath(m_pDb, meshId), c.material) << c.name;
  }

  // A node that is no entity; a chain that runs round on itself ends.
  kvnInstancePath::clearAll();
  kvnInstancePath::put(meshId, std::make_shared<kvnInstancePath>(std::vector<OdDbObjectId>{meshId, brick}));
  EXPECT_THROW(kvnDbPolyMesh::byBlockMaterialCarrier(m_pDb, meshId), OdError_NotThatKindOfClass);
  kvnInstancePath::clearAll();
  auto loop = std::make_shared<kvnInstancePath::Node>(kvnInstancePath::Node{plain, nullptr});
  loop->next = loop;
  kvnInstancePath::put(meshId, std::make_shared<kvnInstancePath>(loop));
  EXPECT_EQ(kvnDbPolyMesh::byBlockMaterialOfPath(m_pDb, meshId), global);
  loop->next.reset();
}

TEST_F(PolyMeshTest, SurfacesJoinEveryFaceOfAnEdgeAndShellDataRefusesIdsPastTheLists)
{
  // Three triangles on one edge (0, 1). The first face is smooth along
  // another edge; the shared edge is invisible, so it joins all three faces
  // into the first one's surface, its third face too.
  OdGePoint3dArray fan{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0.5, 1, 0), OdGePoint3d(0.5, -1, 0),
                       OdGePoint3d(0.5, 0, 1)};
  OdArray<OdInt32> fanFaces{3, 0, 1, 2, 3, 1, 0, 3, 3, 0, 1, 4};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(fan, fanFaces, 30.0));
  Id shared = 0xFFFFFFFFu;
  for (Id e = 0; e < mesh->getEdges().size(); ++e)
    if (mesh->getEdges()[e].getFaceIds().size() == 3)
      shared = e;
  ASSERT_NE(shared, 0xFFFFFFFFu);
  for (Edge& edge : mesh->edges())
  {
    edge.setHasSmooth(false);
    edge.setVisibility(Edge::kVisible);
  }
  mesh->edges()[shared].setVisibility(Edge::kInvisible);
  const IdSpan firstEdges = mesh->getFaces()[0].getOuterLoopEdges();
  mesh->edges()[firstEdges[0] == shared ? firstEdges[1] : firstEdges[0]].setHasSmooth(true);
  mesh->computeSurfaces();
  ASSERT_EQ(mesh->getSurfaces().size(), 1u);
  EXPECT_EQ(mesh->getSurfaces()[0].facesIds(), (kvn::polymesh::IdSet{0, 1, 2}));

  // Ids past the vertex or edge list, in outer loops and holes, are refused
  // by the shell builders (merged corners or not) instead of read.
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                          OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(2, 1, 0)};
  OdArray<OdInt32> faces{4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  const std::vector<std::pair<const char*, std::function<void(kvnDbPolyMesh&)>>> damaged{
    {"outer vertex", [](kvnDbPolyMesh& m) { m.faces()[0].outerLoop()[2] = m.getVertices().size(); }},
    {"hole vertex", [](kvnDbPolyMesh& m) { m.faces()[0].innerLoops()[0][1] = m.getVertices().size() + 7; }},
    {"outer edge", [](kvnDbPolyMesh& m) { m.faces()[0].outerLoopEdges()[1] = m.getEdges().size(); }},
    {"hole edge", [](kvnDbPolyMesh& m) { m.faces()[0].innerLoopsEdges()[0][3] = m.getEdges().size(); }},
  };
  for (const auto& row : damaged)
    for (bool merged : {true, false})
    {
      kvnDbPolyMeshPtr holed = kvnDbPolyMesh::createObject();
      ASSERT_TRUE(holed->buildV3(points, faces, 30.0));
      row.second(*holed);
      EXPECT_THROW(holed->setupVisualization(1, false, merged, false), OdError_InvalidIndex)
        << row.first << (merged ? " merged" : " separate");
    }
}

TEST_F(PolyMeshTest, AFaceWhoseHoleMeetsItsOuterLoopDrawsTheSharedCornerOnce)
{
  // A square whose triangular hole touches its first corner, alone in its
  // surface; then the same with a polygon of 20 corners for an outer loop.
  struct Case
  {
    const char* name;
    int outerCorners;
  };
  for (const Case& c : {Case{"square", 4}, Case{"twenty corners", 20}})
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    faces.append(c.outerCorners);
    for (int i = 0; i < c.outerCorners; ++i)
    {
      const double a = 2.0 * M_PI * i / c.outerCorners + M_PI / 4.0;
      points.append(OdGePoint3d(4.0 * std::cos(a), 4.0 * std::sin(a), 0.0));
      faces.append(i);
    }
    points.append(OdGePoint3d(0.0, 1.0, 0.0));
    points.append(OdGePoint3d(1.0, 0.0, 0.0));
    const OdInt32 n = c.outerCorners;
    for (OdInt32 v : {-3, 0, n, n + 1})
      faces.append(v);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, faces, 30.0)) << c.name;
    for (bool backFaces : {false, true})
    {
      mesh->setupVisualization(1, backFaces, true, true);
      const VisualizationData& v = mesh->getVisData();
      // Every point drawn once per side: the hole's first corner is the outer one.
      EXPECT_EQ(v.vertexList.size(), unsigned(n + 2) * (backFaces ? 2u : 1u)) << c.name;
      EXPECT_EQ(v.faceList.size(), unsigned(n + 1 + 4) * (backFaces ? 2u : 1u)) << c.name;
      ASSERT_GE(v.faceList.size(), unsigned(n + 3)) << c.name;
      EXPECT_EQ(v.faceList[1], v.faceList[size_t(n) + 2]) << c.name;
    }
  }
}

TEST_F(PolyMeshTest, CornersMergeWithinEachSurfaceWhereSurfacesMeet)
{
  // Squares of two triangles each meeting at the origin: a floor and a wall
  // folded along their shared edge, then a second wall making a box's corner.
  // Each square is drawn with its four corners, the shared ones once per square.
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                OdGePoint3d(0, 1, 0), OdGePoint3d(1, 0, 1), OdGePoint3d(0, 0, 1),
                                OdGePoint3d(0, 1, 1)};
  struct Case
  {
    OdArray<OdInt32> faces;
    unsigned int squares;
  };
  const OdArray<OdInt32> fold{3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 4, 1, 3, 0, 5, 4};
  OdArray<OdInt32> corner = fold;
  corner.append(OdArray<OdInt32>{3, 0, 3, 6, 3, 0, 6, 5});
  for (const Case& c : {Case{fold, 2}, Case{corner, 3}})
  {
    OdGePoint3dArray used(points);
    if (c.squares == 2)
      used.removeLast();
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(used, c.faces, 30.0));
    mesh->computeSurfaces();
    ASSERT_EQ(mesh->getSurfaces().size(), c.squares);
    for (bool backFaces : {false, true})
    {
      mesh->setupVisualization(1, backFaces, true, true);
      EXPECT_EQ(mesh->getVisData().vertexList.size(), 4u * c.squares * (backFaces ? 2u : 1u)) << c.squares;
    }
  }
}

// The filed bytes of a mesh with quads, triangles, a hexagon, a face with a
// hole, per-face materials and texture coordinates, and a vertex on many
// edges: read back and written again they are the same bytes, and they are
// the bytes this layout has always had (their hash; the values of its back
// half changed once, when back loops kept their last corner and back
// vertices moved along their own normals; its hidden-line record is empty
// since that shell merges its corners by its own rule and, having the
// ordinary one's corners here, is not held).
TEST_F(PolyMeshTest, AFiledMeshReadBackFilesTheSameBytes)
{
  kvnDbPolyMeshPtr mesh = doubledMeshOfHoleMaterialsAndUvqs();

  OdSmartPtr<OdDbTaggedFiler> first = filer();
  mesh->dwgOutFields(first);
  first->rewind();
  kvnDbPolyMeshPtr back = kvnDbPolyMesh::createObject();
  ASSERT_EQ(back->dwgInFields(first), eOk);
  OdSmartPtr<OdDbTaggedFiler> second = filer();
  back->dwgOutFields(second);
  ASSERT_EQ(first->length(), second->length());
  EXPECT_EQ(std::memcmp(first->data(), second->data(), first->length()), 0);

  OdUInt64 hash = 14695981039346656037ull;
  for (OdUInt64 i = 0; i < first->length(); ++i)
    hash = (hash ^ first->data()[i]) * 1099511628211ull;
  EXPECT_EQ(first->length(), 8260u);
  EXPECT_EQ(hash, 3496300112459206245ull);
}

// Lists kept in place and past it: copies, moves and growth across the
// boundary keep every value, an append of the list's own value survives the
// growth it causes, and indexes past the end throw as OdArray's do.
TEST(PolyMeshSmallArray, KeepsItsValuesInPlaceAndPastIt)
{
  typedef SmallArray<Id, 2> List;
  for (unsigned int n : {0u, 1u, 2u, 3u, 9u})
  {
    List list;
    IdArray expected;
    for (Id i = 0; i < n; ++i)
    {
      list.append(i * 7 + 1);
      expected.append(i * 7 + 1);
    }
    EXPECT_EQ(list, expected) << n;
    List copy(list);
    EXPECT_EQ(copy, expected) << n;
    List moved(std::move(copy));
    EXPECT_EQ(moved, expected) << n;
    EXPECT_TRUE(copy.isEmpty()) << n;
    copy.append(5);  // a moved-from list is usable
    EXPECT_EQ(copy, (IdArray{5})) << n;
    List assigned{40, 41, 42, 43};
    assigned = list;
    EXPECT_EQ(assigned, expected) << n;
    List small{3};
    small = std::move(assigned);
    EXPECT_EQ(small, expected) << n;
    EXPECT_EQ(IdSpan(list), IdSpan(expected)) << n;
    EXPECT_THROW(list[n], OdError_InvalidIndex) << n;
    const IdSpan view(list);
    EXPECT_THROW(view[n], OdError_InvalidIndex) << n;
  }
  List grown{11, 12};
  grown.append(grown[0]);  // the value lives in the storage that moves
  grown.append(grown[2]);
  grown.append(grown[1]);
  EXPECT_EQ(grown, (IdArray{11, 12, 11, 11, 12}));
  grown.resize(7, 4);
  EXPECT_EQ(grown, (IdArray{11, 12, 11, 11, 12, 4, 4}));
  grown.reverse();
  EXPECT_EQ(grown.first(), 4u);
  EXPECT_EQ(grown.last(), 11u);
  grown.clear();
  EXPECT_THROW(grown.last(), OdError_InvalidIndex);
  // Emptied past its place it keeps taking values, and hands them over whole.
  for (Id i = 0; i < 20; ++i)
    grown.append(i);
  List taken(std::move(grown));
  EXPECT_EQ(taken.size(), 20u);
  EXPECT_EQ(taken.last(), 19u);
  EXPECT_TRUE(grown.isEmpty());
  taken = List{1};
  EXPECT_EQ(taken, (IdArray{1}));
}

// Holes, material and texture coordinates live apart from the face: a copy
// owns its own, assignment replaces them, and a plain face reads as having none.
TEST(PolyMeshFace, CopiesOwnTheirHolesMaterialAndTextureCoordinates)
{
  IdArrays holes, holeEdges;
  holes.append(IdArray{4, 5, 6});
  holeEdges.append(IdArray{7, 8, 9});
  Face withAll(IdArray{0, 1, 2, 3}, IdArray{0, 1, 2, 3}, holeEdges, holes, OdGeVector3d::kZAxis);
  OdDbStub* const material = reinterpret_cast<OdDbStub*>(std::uintptr_t(0x40));
  withAll.setMaterialId(material);
  withAll.uvqs().append(OdGePoint3d(1, 2, 0));

  const Face plain(IdArray{0, 1, 2}, IdArray{0, 1, 2}, OdGeVector3d::kZAxis, ConstSpan<OdGePoint3d>());
  EXPECT_TRUE(plain.getInnerLoops().isEmpty());
  EXPECT_TRUE(plain.getInnerLoopsEdges().isEmpty());
  EXPECT_TRUE(plain.getUvqs().isEmpty());
  EXPECT_EQ(plain.materialId(), nullptr);

  Face copy(withAll);
  copy.innerLoops()[0][0] = 40;
  copy.uvqs().append(OdGePoint3d(3, 4, 0));
  copy.setMaterialId(nullptr);
  EXPECT_EQ(withAll.getInnerLoops()[0][0], 4u);
  EXPECT_EQ(withAll.getUvqs().size(), 1u);
  EXPECT_EQ(withAll.materialId(), material);
  EXPECT_EQ(copy.getInnerLoopsEdges()[0][2], 9u);
  EXPECT_EQ(copy.materialId(), nullptr);

  Face assigned = plain;
  assigned = withAll;
  EXPECT_EQ(assigned.getInnerLoops()[0][0], 4u);
  EXPECT_EQ(assigned.materialId(), material);
  assigned = plain;
  EXPECT_TRUE(assigned.getInnerLoops().isEmpty());
  EXPECT_EQ(assigned.materialId(), nullptr);
  Face moved(std::move(withAll));
  EXPECT_EQ(moved.getUvqs().size(), 1u);
}

// The importers' faces of one material and untextured (zero) coordinates
// share one block of extras: built and read back alike, the bytes filed as
// each face's own; a change to one face (its texture points, its material,
// in parallel too) leaves the others as they were.
TEST_F(PolyMeshTest, FacesOfEqualExtrasShareThemUntilOneChanges)
{
  const OdDbObjectId material = m_pDb->getModelSpaceId();
  // A strip of n quads split in triangles: past the size where fixZeroes takes helper threads.
  const unsigned int n = 6000;
  OdGePoint3dArray points;
  for (unsigned int i = 0; i <= n; ++i)
  {
    points.append(OdGePoint3d(i, 0, 0));
    points.append(OdGePoint3d(i, 1, 0.001 * (i % 7)));
  }
  OdArray<OdInt32> faces;
  for (OdInt32 i = 0; i < OdInt32(n); ++i)
    faces.append({3, 2 * i, 2 * i + 2, 2 * i + 3, 3, 2 * i, 2 * i + 3, 2 * i + 1});
  OdArray<OdGePoint3d> uvqs;
  uvqs.resize(points.size(), OdGePoint3d());
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildWithoutCreasingAnglesV3(points, repeated(points.size(), OdGeVector3d::kZAxis), uvqs, faces,
                                                 material, false, 1e-10));
  const OdArray<Face>& built = mesh->getFaces();
  ASSERT_EQ(built.size(), 2 * n);
  for (unsigned int i = 1; i < built.size(); ++i)
    ASSERT_TRUE(built[i].sharesExtrasWith(built[0])) << i;
  mesh->setupVisualization(true, true);

  // Filed and read back: the same bytes, the faces sharing again.
  OdSmartPtr<OdDbTaggedFiler> first = filer();
  mesh->dwgOutFields(first);
  first->rewind();
  kvnDbPolyMeshPtr back = kvnDbPolyMesh::createObject();
  ASSERT_EQ(back->dwgInFields(first), eOk);
  EXPECT_TRUE(back->getFaces()[2 * n - 1].sharesExtrasWith(back->getFaces()[0]));
  OdSmartPtr<OdDbTaggedFiler> second = filer();
  back->dwgOutFields(second);
  ASSERT_EQ(first->length(), second->length());
  EXPECT_EQ(std::memcmp(first->data(), second->data(), first->length()), 0);

  // One face changed: its neighbours keep theirs.
  OdArray<Face>& fs = mesh->faces();
  ASSERT_EQ(kvnDbPolyMesh::transformFaceUvBy(fs[1], OdGeVector2d(0.5, 0.25), 0, OdGeVector2d(1, 1)), eOk);
  fs[2].setMaterialId(m_pDb->getPaperSpaceId().stub());
  EXPECT_TRUE(fs[1].getUvqs()[0].isEqualTo(OdGePoint3d(0.5, 0.25, 0)));
  EXPECT_EQ(fs[2].materialId(), m_pDb->getPaperSpaceId().stub());
  for (unsigned int i : {0u, 3u})
  {
    EXPECT_TRUE(fs[i].getUvqs()[0].isEqualTo(OdGePoint3d::kOrigin)) << i;
    EXPECT_EQ(fs[i].materialId(), material.stub()) << i;
  }
  // Every face changed on helper threads: each its own change once.
  Face* each = fs.asArrayPtr();
  odParallelFor(0L, long(fs.size()), [&](long i) {
    if (FaceUvqs* p = each[i].uvqsIfAny())
      (*p)[0].x += 1.0;
  }, 1L);
  for (unsigned int i = 0; i < fs.size(); i += 997)
    EXPECT_EQ(fs[i].getUvqs()[0].x, i == 1 ? 1.5 : 1.0) << i;
  EXPECT_EQ(back->getFaces()[5].getUvqs()[0].x, 0.0);
}

TEST_F(PolyMeshTest, TransformFaceUvByChangesOneFacesPointsAndKeepsQ)
{
  Face face(IdSpan(), IdSpan(), OdGeVector3d::kZAxis,
            ConstSpan<OdGePoint3d>(std::vector<OdGePoint3d>{OdGePoint3d(1, 2, 0.5), OdGePoint3d(-3, 4, 1)}.data(), 2));
  const struct
  {
    OdGeVector2d shift;
    double angle;
    OdGeVector2d scale;
    OdResult result;
    OdGePoint3d first;
  } cases[] = {
    {{0, 0}, 0, {0.5, 0.25}, eOk, {2, 8, 0.5}},
    {{1, -2}, 0, {1, 1}, eOk, {3, 6, 0.5}},
    {{0, 0}, 3.141592653589793 / 2, {1, 1}, eOk, {-6, 3, 0.5}},
    {{5, 5}, 1, {1e-11, 1}, eInvalidInput, {-6, 3, 0.5}},
    {{5, 5}, 1, {1, -5e-11}, eInvalidInput, {-6, 3, 0.5}},
    {{5, 5}, 1, {1e-10, 1}, eInvalidInput, {-6, 3, 0.5}},
    {{5, 5}, 1, {1, -1e-10}, eInvalidInput, {-6, 3, 0.5}},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(kvnDbPolyMesh::transformFaceUvBy(face, c.shift, c.angle, c.scale), c.result);
    EXPECT_TRUE(face.getUvqs()[0].isEqualTo(c.first, OdGeTol(1e-12))) << face.getUvqs()[0].x << " " << face.getUvqs()[0].y;
  }
  // A face without texture points stays without.
  Face bare;
  EXPECT_EQ(kvnDbPolyMesh::transformFaceUvBy(bare, OdGeVector2d(1, 1), 0, OdGeVector2d(2, 2)), eOk);
  EXPECT_TRUE(bare.getUvqs().isEmpty());
}

TEST_F(PolyMeshTest, InvisibleEdgesAreTheSilhouettesBetweenCoplanarFaces)
{
  // Two coplanar squares and a third folded up, over edges 1-4 and 4-5.
  const std::vector<OdGePoint3d> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                                           {1, 0, 1}, {1, 1, 1}};
  kvn::testing::HandLoop a({0, 1, 4, 3}), b({1, 2, 5, 4}), c({1, 4, 7, 6});
  c.normal = OdGeVector3d::kXAxis;
  kvnDbPolyMeshPtr mesh = kvn::testing::handMadeMesh(points, {a, b, c});
  OdArray<Edge>& edges = mesh->edges();
  for (Edge& e : edges)
  {
    e.setVisibility(Edge::kSilhouette);
    e.setHasSmooth(false);
  }
  Edge* shared = nullptr;
  for (Edge& e : edges)
    if (e.getFaceIds().size() == 3)
      shared = &e;
  ASSERT_NE(shared, nullptr);  // 1-4 is shared by all three: kept
  mesh->computeInvisibleEdges(1e-10);
  EXPECT_EQ(shared->visibility(), Edge::kSilhouette);
  EXPECT_FALSE(shared->hasSmooth());
  // One coplanar pair over its own edge.
  kvnDbPolyMeshPtr pair = kvn::testing::handMadeMesh(points, {a, b});
  for (Edge& e : pair->edges())
    e.setVisibility(e.getFaceIds().size() == 2 ? Edge::kSilhouette : Edge::kVisible);
  pair->computeInvisibleEdges(1e-10);
  for (const Edge& e : pair->getEdges())
  {
    EXPECT_EQ(e.visibility(), e.getFaceIds().size() == 2 ? Edge::kInvisible : Edge::kVisible);
    EXPECT_EQ(e.hasSmooth(), e.getFaceIds().size() == 2);
  }
  // A fold and a visible coplanar edge keep their values.
  kvnDbPolyMeshPtr fold = kvn::testing::handMadeMesh(points, {a, c});
  for (Edge& e : fold->edges())
    e.setVisibility(Edge::kSilhouette);
  fold->computeInvisibleEdges(1e-10);
  for (const Edge& e : fold->getEdges())
  {
    EXPECT_EQ(e.visibility(), Edge::kSilhouette);
    EXPECT_FALSE(e.hasSmooth());
  }
  kvnDbPolyMeshPtr visible = kvn::testing::handMadeMesh(points, {a, b});
  for (Edge& e : visible->edges())
    e.setVisibility(Edge::kVisible);
  visible->computeInvisibleEdges(1e-10);
  for (const Edge& e : visible->getEdges())
    EXPECT_EQ(e.visibility(), Edge::kVisible);
}

// What a mesh that cannot show anything answers: one without faces is left
// as it was (the start marker given back), one with fewer than three
// vertices has no extents, and one never set up neither draws nor has extents.
TEST_F(PolyMeshTest, AMeshWithNothingToShowDrawsNothingAndHasNoExtents)
{
  using kvn::testing::HandLoop;
  const std::vector<OdGePoint3d> triangle{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const std::vector<OdGePoint3d> pair{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
  const struct
  {
    const char* name;
    kvnDbPolyMeshPtr mesh;
    bool setUp, ready;
  } cases[] = {
    {"no faces", kvnDbPolyMesh::createObject(), true, false},
    {"two vertices", kvn::testing::handMadeMesh(pair, {HandLoop({0, 1})}), true, true},
    {"never set up", kvn::testing::handMadeMesh(triangle, {HandLoop({0, 1, 2})}), false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.setUp)
    {
      const OdInt64 last = c.mesh->setupVisualization(7, false, true, false);
      if (c.mesh->faces().isEmpty())
      {
        EXPECT_EQ(last, 7) << "the start marker comes back";
      }
      c.mesh->setupVisualization(true, false);
    }
    // A move stores the extents again.
    ASSERT_EQ(c.mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))), eOk);
    EXPECT_EQ(c.mesh->isVisualizationBuilt(), c.ready);
    OdGeExtents3d extents;
    EXPECT_EQ(c.mesh->getGeomExtents(extents), eInvalidExtents);
    if (c.ready)
      continue;
    OdGiRecorder recorder;
    recorder.record(c.mesh.get());
    EXPECT_FALSE(recorder.currentExtents().isValidExtents()) << "drawn";
  }
}
