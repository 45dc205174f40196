// FBX scenes drawn, picked and played: the drawing with its paint record,
// skeleton and normals overlay, face picking, the deformation at a time,
// playback, the property page and "setfbxanimation".
#include "FbxTestScenes.h"
#include "OdDbXmlPropFbxSceneWrapper.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnFbxTestRecords.h"
#include "kvnEntityRayHit.h"
#include "../../cadutils/tests/kvnRefiling.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"
#include "OdPropServicesImpl.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGeLine3d.h"
#include "OdGiRecorder.h"
#include "OdGs.h"
#include "kvnPolyMeshSettings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <omp.h>
#include <thread>

// Declared at global scope, outside the unnamed namespace below, so that the name links to the
// command's own function. The command tests call it directly with a context they build.
void _setfbxanimation_func(OdEdCommandContext* pCmdCtx);

namespace
{
using Container = kvnDbFbxSceneWrapper::MeshDataContainer;

// A container of the given vertices and shell face list, with its offsets,
// normals and records.
OdSharedPtr<Container> container(std::vector<OdGePoint3d> vertices, std::vector<OdInt32> faceList)
{
  OdSharedPtr<Container> c(new Container());
  c->vertices = std::move(vertices);
  c->faceList = std::move(faceList);
  // A face list is a count followed by that many indices, and a negative count marks a hole loop.
  // In {4, 0, 1, 2, 3, -3, 0, 1, 2, 4, ...} the loop visits positions 0, 5 and 9, and records 0
  // and 9 as faces because the count at 5 is negative.
  for (size_t p = 0; p < c->faceList.size(); p += size_t(std::abs(c->faceList[p])) + 1)
    if (c->faceList[p] > 0)
      c->faceOffsets.push_back(OdInt32(p));
  // There is one normal per recorded face, so the offsets must be complete first. With fewer than
  // three vertices no plane exists and the normals stay at their default.
  c->faceNormals.assign(c->faceOffsets.size(), OdGeVector3d());
  if (c->vertices.size() >= 3)
    kvnFbx::computeFaceNormals(*c);
  // This comes last, when the vectors have their final contents and sizes.
  kvnFbx::pointContainerRecords(*c);
  return c;
}

// The unit square in the plane z = 0, its corners counter-clockwise when seen from +z. The tests
// below give it loops in both directions to turn the face over.
const std::vector<OdGePoint3d> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class FbxSceneTest : public ::testing::Test
{
protected:
  // The class registrations come before the database, which is created through the services of the
  // runtime scope. A derived fixture must run this first and add its own set-up after it.
  void SetUp() override
  {
    registerPropServices();
    kvnDbFbxInitApp();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // The paint record outlives the drawings: every test has views of its own.
    static int views = 0;
    m_view = QString::number(++views) + QStringLiteral("_CAD");
    // The lambda reads m_view at the time of each call, so a test changes the active view simply
    // by assigning to m_view. It holds this fixture's address, which is why TearDown takes it out
    // again.
    kvnDbFbxSceneWrapper::setActiveViewKeySource([this] { return m_view; });
  }
  void TearDown() override
  {
    // The view source and the normals option are shared by the whole process, so they are reset
    // here or the next test would start with them. The context, the source and the database are
    // then released before the classes they may still need are unregistered.
    kvnDbFbxSceneWrapper::setActiveViewKeySource(nullptr);
    kvnPolyMeshSettings::setShowNormals(false);
    m_pContext.release();
    m_pSource.release();
    m_pDb.release();
    kvnDbFbxUninitApp();
    unregisterPropServices();
  }
  // Gives back the wrapper still open for write, so that a test can call the setters at once. With
  // no path the wrapper stays without a scene. A failed load is reported with the wrapper's own
  // error text, but the wrapper is returned all the same, since a fatal assertion cannot be used
  // in a function that returns a value.
  kvnDbFbxSceneWrapperPtr append(const QString& path = QString())
  {
    kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
    // The wrapper joins model space before its file is set, so the load runs on an entity that
    // already belongs to the test's database, where the material tests look for the results.
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pSpace->appendOdDbEntity(pWrapper);
    if (!path.isEmpty())
    {
      EXPECT_TRUE(pWrapper->setSourceFile(OdString::fromQString(path))) << pWrapper->lastLoadError().toStdString();
    }
    return pWrapper;
  }
  // A wrapper holding the given containers under keys 1, 2, ...
  kvnDbFbxSceneWrapperPtr withContainers(std::vector<OdSharedPtr<Container>> containers)
  {
    kvnDbFbxSceneWrapperPtr pWrapper = append();
    quint64 key = 1;
    for (auto& c : containers)
      pWrapper->meshDataContainersForWrite().insert(key++, c);
    // Markers run on across the containers, so they are given once the whole map is filled. Two
    // containers of one square each get the markers 1 and 2, which picking reports as 2 and 3.
    kvnFbx::numberFaceMarkers(pWrapper->meshDataContainersForWrite());
    return pWrapper;
  }
  // Exports the scene as ASCII FBX into the fixture's temporary folder. The exporter reports an
  // error as text, so the empty string means success. A second call with the same name writes over
  // the first file.
  QString write(const aiScene* scene, const char* name)
  {
    const QString path = QDir(m_dir.path()).filePath(QString::fromUtf8(name));
    EXPECT_EQ(fbxtest::exportScene(scene, "fbxa", path.toStdString()), "");
    return path;
  }
  // The scene pointer is a temporary that lives until the whole call has ended, so the raw pointer
  // is good for the export.
  QString figure() { return write(fbxtest::skinnedScene().get(), "Figure.fbx"); }
  // The nearest vertex index of a container to a point.
  static size_t nearest(const Container& c, const OdGePoint3d& p)
  {
    size_t best = 0;
    for (size_t i = 1; i < c.vertices.size(); ++i)
      if (c.vertices[i].distanceTo(p) < c.vertices[best].distanceTo(p))
        best = i;
    return best;
  }

  // Declared ahead of the database pointer, as members are destroyed in reverse order and the
  // runtime has to outlive what was created through it.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  QTemporaryDir m_dir;
  // The key of the view that counts as active; empty means that there is none.
  QString m_view;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

// ---- Drawing

TEST_F(FbxSceneTest, ExtentsCountEveryContainerUnderItsNodeAndThePlacement)
{
  OdGiRecorder forExtents(nullptr, kOdGiForExtents);
  kvnDbFbxSceneWrapperPtr empty = append();
  forExtents.record(empty);
  EXPECT_EQ(forExtents.currentExtents().minPoint().x, -1e20) << "the empty box goes out unchanged";
  EXPECT_EQ(forExtents.currentExtents().maxPoint().x, 1e20);

  // Two vertices, and a face list of three entries: no shell, but extents.
  OdSharedPtr<Container> two = container({{5, 5, 5}, {6, 6, 6}}, {});
  OdSharedPtr<Container> short3 = container({{-1, 0, 0}, {0, -2, 0}, {0, 0, -3}}, {2, 0, 1});
  OdSharedPtr<Container> square = container(kSquare, {4, 0, 1, 2, 3});
  // The node transform lifts the square to z = 10, so the box below can reach that height only if
  // the transform is applied to the vertices.
  square->nodeTransform = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10));
  kvnDbFbxSceneWrapperPtr w = withContainers({two, short3, square});
  OdGiRecorder recorder;
  recorder.record(w);
  int shells = 0;
  for (const OdGiRecord& r : recorder.recording().records())
    shells += r.kind == OdGiRecord::kShell;
  EXPECT_EQ(shells, 1);

  OdGiRecorder extents(nullptr, kOdGiForExtents);
  extents.record(w);
  // The minimum comes from the container of three vertices, one coordinate from each of them. In
  // the maximum, 6 and 6 come from the two loose vertices and 10 from the lifted square.
  EXPECT_TRUE(extents.currentExtents().minPoint().isEqualTo(OdGePoint3d(-1, -2, -3)));
  EXPECT_TRUE(extents.currentExtents().maxPoint().isEqualTo(OdGePoint3d(6, 6, 10)));
  // The placement is applied on top of the node transforms: x runs from -1 to 6, so after the move
  // it runs from 99 to 106.
  w->transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0)));
  OdGiRecorder moved(nullptr, kOdGiForExtents);
  moved.record(w);
  EXPECT_TRUE(moved.currentExtents().maxPoint().isEqualTo(OdGePoint3d(106, 6, 10)));
  OdGeExtents3d box;
  ASSERT_EQ(w->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(99, -2, -3)));
  // A wrapper without geometry reports an error instead of a box, although drawing it for extents
  // is accepted.
  EXPECT_EQ(empty->getGeomExtents(box), eInvalidExtents);
}

TEST_F(FbxSceneTest, SkeletonDrawsRedLimbsThatFollowTheTime)
{
  kvnDbFbxSceneWrapperPtr w = append(figure());
  // Each call draws the wrapper afresh and keeps the red polylines, colour index 1. The recorded
  // geometry is held in a local because both the records and the traits lookup refer to it.
  auto limbs = [&] {
    OdGiRecorder recorder;
    recorder.record(w);
    const OdGiRecordedGeometry g = recorder.recording();
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
    for (const OdGiRecord& r : g.records())
      if (r.kind == OdGiRecord::kPolyline && g.traitsOf(r).colorIndex() == 1)
        lines.emplace_back(r.points[0], r.points[1]);
    return lines;
  };
  EXPECT_TRUE(limbs().empty()) << "skeleton off";
  w->setDrawSkeleton(true);
  auto rest = limbs();
  ASSERT_EQ(rest.size(), 2u) << "root to knee and knee to foot; the root draws none";
  EXPECT_TRUE(rest[0].second.isEqualTo(rest[1].first));
  // At rest the two limbs are equally long and lie on one line, so the angle measured after the
  // turn comes from the animation alone.
  const OdGeVector3d a = rest[0].second - rest[0].first, b = rest[1].second - rest[1].first;
  EXPECT_NEAR(a.length(), b.length(), 1e-9);
  EXPECT_TRUE(a.isParallelTo(b));

  OdGiRecorder paint;
  paint.record(w);  // painted in the active view, so the time deforms
  w->setCurrentTime(1000);
  auto turned = limbs();
  ASSERT_EQ(turned.size(), 2u);
  // The limb above the knee starts where it did at rest, while the one below it has turned. A zero
  // dot product with the rest direction means a right angle.
  EXPECT_TRUE(turned[0].first.isEqualTo(rest[0].first));
  EXPECT_NEAR((turned[1].second - turned[1].first).dotProduct(a), 0.0, 1e-6) << "the knee turned 90 degrees";

  w->setDrawMesh(false);
  OdGiRecorder hidden;
  hidden.record(w);
  int shells = 0, red = 0;
  for (const OdGiRecord& r : hidden.recording().records())
  {
    // Adding the comparison counts 1 for a match and 0 otherwise. The polylines are counted here
    // whatever their colour, so the result of 2 also shows that nothing else was drawn as a line.
    shells += r.kind == OdGiRecord::kShell;
    red += r.kind == OdGiRecord::kPolyline;
  }
  EXPECT_EQ(shells, 0) << "\"Draw mesh\" off hides the shells";
  EXPECT_EQ(red, 2) << "and keeps the skeleton";
}

TEST_F(FbxSceneTest, PaintRecordFollowsTheActiveView)
{
  kvnDbFbxSceneWrapperPtr w = withContainers({container(kSquare, {4, 0, 1, 2, 3})});
  EXPECT_FALSE(w->isBeingPainted()) << "not drawn yet";
  OdGiRecorder extents(nullptr, kOdGiForExtents);
  extents.record(w);
  EXPECT_FALSE(w->isBeingPainted()) << "drawing for extents does not count";
  OdGiRecorder recorder;
  recorder.record(w);
  EXPECT_TRUE(w->isBeingPainted());
  // Kept to build a further key from it after m_view has been changed and cleared.
  const QString painted = m_view;
  m_view += QStringLiteral("_other");
  EXPECT_FALSE(w->isBeingPainted()) << "another view is active";
  m_view.clear();
  EXPECT_FALSE(w->isBeingPainted()) << "no active view";

  // Recording on several threads while the editing thread asks.
  m_view = painted + QStringLiteral("_Render");
  // The view key is new at this point, so the final check can succeed only through the drawing
  // done by the threads. They read m_view through the view source, so it must not be assigned
  // again until they are joined.
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each pass uses a recorder of its own, which leaves the wrapper and its paint record as
      // what the threads share with the loop below.
      for (int i = 0; i < 50; ++i)
      {
        OdGiRecorder r;
        r.record(w);
      }
      ++done;
    });
  // Asks for as long as a thread is still drawing; the answer is of no interest here, only that
  // reading and recording can overlap.
  while (done < 4)
    w->isBeingPainted();
  for (std::thread& t : threads)
    t.join();
  EXPECT_TRUE(w->isBeingPainted());
}

TEST_F(FbxSceneTest, NormalsOverlayLengthsSkipsAndColours)
{
  // A square and, after a hole loop, a second face of the same corners.
  const std::vector<OdInt32> faceList = {4, 0, 1, 2, 3, -3, 0, 1, 2, 4, 3, 2, 1, 0};
  OdGiVertexData vertexData;
  // The vertex data is given a bare pointer to these normals, so the vector must stay alive and
  // unchanged until the drawing is done.
  const std::vector<OdGeVector3d> normals(4, OdGeVector3d::kZAxis);
  vertexData.setNormals(normals.data());
  OdGiRecorder recorder;
  // The scale of 2 tells model units from world units: the face centre (0.5, 0.5, 0) arrives at
  // (1, 1, 0), while a mark keeps its length of 0.3.
  recorder.worldDraw().geometry().pushModelTransform(OdGeMatrix3d::scaling(2.0));
  // The size passed is the number of list entries, 14 here, and not the number of faces.
  kvnFbx::drawMeshNormals(&recorder.worldDraw(), 4, kSquare.data(), OdInt32(faceList.size()), faceList.data(), 7u,
                          &vertexData);
  const OdGiRecordedGeometry g = recorder.recording();
  std::vector<OdGiRecord> lines, circles;
  // What is not a polyline is taken for a circle, so the two counts below would also expose a
  // record of some third kind.
  for (const OdGiRecord& r : g.records())
    (r.kind == OdGiRecord::kPolyline ? lines : circles).push_back(r);
  // The order matters to the indices used below: a face's own mark comes first and its four corner
  // marks follow, so entries 0 and 5 are the face marks and entry 1 is a corner mark.
  ASSERT_EQ(lines.size(), 10u) << "two faces, each a face mark and four corner marks; the hole none";
  ASSERT_EQ(circles.size(), 10u);
  const OdGiRecord& faceMark = lines[0];
  EXPECT_NEAR(faceMark.points[0].distanceTo(faceMark.points[1]), 0.3, 1e-9) << "0.3 in world units";
  EXPECT_TRUE(faceMark.points[0].isEqualTo(OdGePoint3d(1, 1, 0))) << "from the centre";
  EXPECT_NEAR(circles[0].majorAxis.length(), 0.03, 1e-9);
  EXPECT_EQ(g.traitsOf(faceMark).trueColor, OdCmEntityColor(0, 0, 255)) << "+z is blue 255";
  EXPECT_EQ(g.traitsOf(lines[5]).trueColor, OdCmEntityColor(0, 0, 85)) << "-z is blue 85";
  // The line type scale is what tells the two sorts of marks apart: 5 on a face mark and 1 on a
  // corner mark.
  EXPECT_DOUBLE_EQ(g.traitsOf(faceMark).lineTypeScale, 5.0);
  EXPECT_DOUBLE_EQ(g.traitsOf(lines[1]).lineTypeScale, 1.0);
  // The face at list position 9 is the base colour times 10.
  const OdCmEntityColor first = g.traitsOf(circles[0]).trueColor, second = g.traitsOf(circles[5]).trueColor;
  // The second face starts at position 9, after five entries for the first face and four for the
  // hole. The product wraps around in a byte: a red of 30 would become 300 % 256 = 44.
  EXPECT_EQ(second.red(), OdUInt8((first.red() * 10) % 256));
  EXPECT_EQ(second.green(), OdUInt8((first.green() * 10) % 256));
  EXPECT_EQ(second.blue(), OdUInt8((first.blue() * 10) % 256));

  // Through the wrapper: only with the application's option.
  kvnDbFbxSceneWrapperPtr w = withContainers({container(kSquare, {4, 0, 1, 2, 3})});
  // Counts the polylines of a fresh drawing, so that the same wrapper can be compared with the
  // option off, on and off again.
  auto polylines = [&] {
    OdGiRecorder r;
    r.record(w);
    int n = 0;
    for (const OdGiRecord& record : r.recording().records())
      n += record.kind == OdGiRecord::kPolyline;
    return n;
  };
  EXPECT_EQ(polylines(), 0);
  kvnPolyMeshSettings::setShowNormals(true);
  EXPECT_EQ(polylines(), 1) << "a face mark; the container has no vertex normals";
  kvnPolyMeshSettings::setShowNormals(false);
  EXPECT_EQ(polylines(), 0);
}

// ---- Picking

TEST_F(FbxSceneTest, RayPicksTheNearestFaceAndBreaksTiesByAngle)
{
  // The same square listed in both directions, which gives two faces in one plane with opposite
  // normals.
  const std::vector<OdInt32> up = {4, 0, 1, 2, 3}, down = {4, 3, 2, 1, 0};
  const OdGeLine3d ray(OdGePoint3d(0.5, 0.5, 5), -OdGeVector3d::kZAxis);
  struct Case
  {
    std::vector<OdInt32> faces;
    int faceIndex;
  };
  std::vector<OdInt32> upDown = up, downUp = down;
  // Both faces now lie at the same distance along the ray. A picker that just kept the first hit
  // or the last one would fail in one of the two orders.
  upDown.insert(upDown.end(), down.begin(), down.end());
  downUp.insert(downUp.end(), up.begin(), up.end());
  // Counter-clockwise loops face -z (the extraction's negated Newell normal).
  for (const Case& c : {Case{upDown, 3}, Case{downUp, 2}})
  {
    kvnDbFbxSceneWrapperPtr w = withContainers({container(kSquare, c.faces)});
    int face = 0;
    OdGePoint3d hit;
    OdGeVector3d normal;
    ASSERT_EQ(w->rayIntersect(ray, OdGeMatrix3d::kIdentity, face, hit, &normal), eOk);
    EXPECT_EQ(face, c.faceIndex) << "the face looking back against the ray, numbered marker + 1";
    EXPECT_TRUE(normal.isEqualTo(OdGeVector3d::kZAxis));
    EXPECT_TRUE(hit.isEqualTo(OdGePoint3d(0.5, 0.5, 0)));
  }

  // A tilted face through the ray's foot and a flat one below it.
  const std::vector<OdGePoint3d> tilted = {{0, 0, -0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, -0.5}};
  for (double depth : {1e-12, 0.1})
  {
    std::vector<OdGePoint3d> flat = kSquare;
    for (OdGePoint3d& p : flat)
      p.z = -depth;
    kvnDbFbxSceneWrapperPtr w =
      withContainers({container(tilted, {4, 3, 2, 1, 0}), container(flat, {4, 3, 2, 1, 0})});
    int face = 0;
    OdGePoint3d hit;
    ASSERT_EQ(w->rayIntersect(ray, OdGeMatrix3d::kIdentity, face, hit, nullptr), eOk);
    // At a depth of 1e-12 the two hits count as equal and the flat face wins, as its normal lies
    // along the ray. At 0.1 the tilted face is plainly nearer and keeps the hit.
    EXPECT_EQ(face, depth < 1e-10 ? 3 : 2) << depth << ": within 1e-10 the angle decides, beyond it the distance";
  }

  const OdGeLine3d miss(OdGePoint3d(5, 5, 5), -OdGeVector3d::kZAxis);
  kvnDbFbxSceneWrapperPtr w = withContainers({container(kSquare, up)});
  // The odd starting values show that a miss leaves the caller's face and point untouched.
  int face = 42;
  OdGePoint3d hit(7, 7, 7);
  EXPECT_EQ(w->rayIntersect(miss, OdGeMatrix3d::kIdentity, face, hit, nullptr), eNoIntersections);
  EXPECT_EQ(face, 42);
  EXPECT_TRUE(hit.isEqualTo(OdGePoint3d(7, 7, 7)));
}

TEST_F(FbxSceneTest, WrapperInsideABlockPicksInWorldCoordinates)
{
  // The loop 0, 1, 2, 3 has the normal -z before the node transform is applied.
  OdSharedPtr<Container> c = container(kSquare, {4, 0, 1, 2, 3});
  c->nodeTransform = OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kXAxis);  // the square stands in xz
  kvnDbFbxSceneWrapperPtr w = withContainers({c});
  // The scaling acts first. The standing square takes up x and z from 0 to 1, so in the world it
  // covers x from 10 to 12 and z from 0 to 2, and the line at x = 11, z = 1 goes through its
  // middle.
  const OdGeMatrix3d insert = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) * OdGeMatrix3d::scaling(2.0);
  const OdGeLine3d line(OdGePoint3d(11, -5, 1), OdGeVector3d::kYAxis);
  OdGePoint3d hit;
  OdGeVector3d normal;
  OdInt32 marker = 0;
  ASSERT_TRUE(kvnEntityRayHit(w.get(), insert, line, hit, normal, marker, nullptr));
  EXPECT_TRUE(hit.isEqualTo(OdGePoint3d(11, 0, 1))) << hit.x << " " << hit.y << " " << hit.z;
  // The quarter turn about x carries -z to +y, the very direction in which the line travels. A
  // face turned away from the line can thus still be hit.
  EXPECT_TRUE(normal.isEqualTo(OdGeVector3d::kYAxis)) << "-z turned by the node transform";
  EXPECT_EQ(marker, 2);
}

TEST_F(FbxSceneTest, RectanglePicksFacesWhoseScreenBoxItTouches)
{
  // Two containers with the same square, so that one rectangle has to report a face from each of
  // them.
  kvnDbFbxSceneWrapperPtr w = withContainers({container(kSquare, {4, 0, 1, 2, 3}),
                                              container(kSquare, {4, 0, 1, 2, 3})});
  const OdGeLine3d line(OdGePoint3d(3, 3, 10), -OdGeVector3d::kZAxis);
  struct Case
  {
    long from;
    bool hit;
  };
  // With identity matrices the faces cover 0 to 1 on the screen. A rectangle from 1 to 5 meets
  // them in the corner (1, 1), and one from 2 to 5 misses them.
  for (const Case& c : {Case{1, true}, Case{2, false}})
  {
    QMap<qint64, OdGePoint3d> hits;
    // An entry made beforehand under a key that no face has: with two hits the map then holds
    // three entries, and without a hit it still holds this one.
    hits.insert(99, OdGePoint3d(1, 2, 3));
    const OdResult r = w->dcIntersect(OdGsDCRect(c.from, 5, c.from, 5), OdGeMatrix3d::kIdentity,
                                      OdGeMatrix3d::kIdentity, line, hits);
    EXPECT_EQ(r, c.hit ? eOk : eNoIntersections) << c.from;
    EXPECT_EQ(hits.size(), c.hit ? 3 : 1) << "the border counts; other entries stay";
    if (c.hit)
    {
      // The line runs down at (3, 3), well outside the square, and yet its crossing with the plane
      // z = 0 is what gets stored.
      EXPECT_TRUE(hits.value(2).isEqualTo(OdGePoint3d(3, 3, 0))) << "the plane's point, no inside test";
      EXPECT_TRUE(hits.contains(3));
    }
  }
}

TEST_F(FbxSceneTest, FacesAsSubEntities)
{
  // Two triangles here and the square in the second container give the face numbers 1 to 3, so 3
  // is the last valid index and 4 lies past the end.
  OdSharedPtr<Container> first = container(kSquare, {3, 1, 2, 3, 3, 0, 1, 3});
  first->vertexNormals.assign(4, OdGeVector3d(0, 0, 2));
  first->nodeTransform = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)) * OdGeMatrix3d::scaling(3.0);
  kvnDbFbxSceneWrapperPtr w = withContainers({first, container(kSquare, {4, 0, 1, 2, 3})});
  OdDbPointPtr p = OdDbPoint::cast(w->subSubentPtr(OdDbFullSubentPath(OdDb::kClassSubentType, 1)));
  ASSERT_FALSE(p.isNull());
  // The first triangle begins with vertex 1 at (1, 0, 0). The scaling takes it to (3, 0, 0) and
  // the translation then to (3, 0, 5).
  EXPECT_TRUE(p->position().isEqualTo(OdGePoint3d(3, 0, 5))) << "the first vertex of the first face";
  // The vertex normals were set with length 2 and the node scales by 3, so the check is on the
  // direction alone.
  EXPECT_TRUE(p->normal().isCodirectionalTo(OdGeVector3d::kZAxis));
  EXPECT_FALSE(w->subSubentPtr(OdDbFullSubentPath(OdDb::kClassSubentType, 3)).isNull());
  EXPECT_TRUE(w->subSubentPtr(OdDbFullSubentPath(OdDb::kClassSubentType, 4)).isNull()) << "beyond the last face";
  EXPECT_TRUE(w->subSubentPtr(OdDbFullSubentPath(OdDb::kClassSubentType, 0)).isNull());

  // Whatever type the caller asks for, the path that comes back is a class subentity carrying the
  // marker as its index, with a single object id in the path.
  for (OdDb::SubentType type : {OdDb::kFaceSubentType, OdDb::kEdgeSubentType, OdDb::kVertexSubentType})
  {
    OdDbFullSubentPathArray paths;
    ASSERT_EQ(w->getSubentPathsAtGsMarker(type, 2, OdGePoint3d(), OdGeMatrix3d::kIdentity, paths), eOk);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
    EXPECT_EQ(paths[0].subentId().index(), 2);
    EXPECT_EQ(paths[0].objectIds().size(), 1u);
  }
}

// ---- Deformation

TEST(FbxDeformation, TimeFolding)
{
  auto ms = [](long long value) { return FbxTime(value * FbxTime::kTicksPerMillisecond); };
  FbxTime stop31;
  // A stop of 31 frames at 30 frames a second, about 1033 ms; taking one frame off it leaves a
  // period of exactly 1000 ms.
  stop31.SetSecondDouble(31.0 / 30.0);
  struct Case
  {
    FbxTime current, stop;
    double rate;
    long long expected;
  };
  // For 1500 ms the remainder after the period of 1000 is 500; one frame of 33.3 ms is added, and
  // the result reads as 533 in whole milliseconds. With a stop of 1 ms at 2000 frames a second the
  // period is half a millisecond, which comes to 0 in whole milliseconds and would leave nothing
  // to divide by.
  const Case cases[] = {
    {ms(1500), stop31, 30, 533},       // period 1000 ms, plus one frame
    {ms(500), stop31, 30, 500},        // within the span
    {ms(900), ms(33), 30, 33},         // a stop of one frame holds the stop
    {ms(5), ms(1), 2000, 1},           // a period of 0 ms holds the stop
    {ms(-300), stop31, 30, -300},      // before the start: kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(kvnFbx::foldTime(c.current, c.stop, c.rate).GetMilliSeconds(), c.expected)
      << c.current.GetMilliSeconds();
}

TEST(FbxDeformation, InBetweenTargetsAndSkippedChannels)
{
  FbxMesh mesh;
  mesh.setControlPoints({FbxVector4(0, 0, 0, 1)});
  FbxAnimLayer layer;
  FbxBlendShapeChannel* channel = mesh.addBlendShape()->addChannel();
  // The single point goes to x = 2 at a weight of 50 and to x = 4 at 100. A weight of 25 is half
  // way to the first target and gives 1; 75 is half way between the two and gives 3.
  channel->AddTargetShape({FbxVector4(2, 0, 0, 1)}, 50);
  channel->AddTargetShape({FbxVector4(4, 0, 0, 1)}, 100);
  // A channel of another size comes after it and must change nothing.
  FbxBlendShapeChannel* wrong = mesh.GetBlendShape(0)->addChannel();
  wrong->AddTargetShape({FbxVector4(9, 9, 9, 1), FbxVector4(9, 9, 9, 1)}, 100);
  // The curve gives the mismatched channel a weight of its own, so it would move the point if its
  // size were not checked.
  wrong->curve(&layer).KeyAdd(FbxTime(0), 50.0f);
  for (auto c : {std::make_pair(75.0f, 3.0), std::make_pair(25.0f, 1.0), std::make_pair(100.0f, 0.0),
                 std::make_pair(0.0f, 0.0)})
  {
    // A fresh curve replaces the one from the round before, so a single key sets the weight at
    // time 0.
    channel->curve(&layer) = FbxAnimCurve();
    channel->curve(&layer).KeyAdd(FbxTime(0), c.first);
    // The deformation works on the points in place, so each round starts from a new copy of the
    // rest shape.
    std::vector<FbxVector4> points = mesh.controlPoints();
    kvnFbx::computeShapeDeformation(&mesh, FbxTime(0), &layer, points);
    EXPECT_NEAR(points[0][0], c.second, 1e-6) << c.first;
  }
  std::vector<FbxVector4> points = mesh.controlPoints();
  // The weight is looked up by layer, and this layer has no keys for the channel, so the shape is
  // left out.
  FbxAnimLayer other;
  kvnFbx::computeShapeDeformation(&mesh, FbxTime(0), &other, points);
  EXPECT_EQ(points[0][0], 0.0) << "no curve in that layer";
}

// A mesh of one control point at (1, 0, 0) and clusters linked to nodes
// placed by the given local matrices, each with the given weight.
struct SkinRig
{
  FbxMesh mesh;
  FbxNode meshNode;
  // The clusters are given raw pointers to these nodes. Owning them through unique_ptr keeps their
  // addresses the same while the vector grows.
  std::vector<std::unique_ptr<FbxNode>> links;
  SkinRig(FbxCluster::ELinkMode mode, const std::vector<std::pair<FbxAMatrix, double>>& clusters,
          FbxSkin::EType type = FbxSkin::eLinear)
  {
    mesh.setControlPoints({FbxVector4(1, 0, 0, 1)});
    mesh.addNode(&meshNode);
    FbxSkin* skin = mesh.addSkin();
    skin->SetSkinningType(type);
    for (const auto& c : clusters)
    {
      links.push_back(std::make_unique<FbxNode>());
      links.back()->setLocalTransform(c.first);
      FbxCluster* cluster = skin->addCluster();
      cluster->SetLink(links.back().get());
      cluster->SetLinkMode(mode);
      // Just the first of the three entries may act. The other two must be passed over, so every
      // result obtained with this rig also depends on the checks of the index and the weight.
      cluster->AddControlPointIndex(0, c.second);
      cluster->AddControlPointIndex(7, 1.0);  // beyond the control points
      cluster->AddControlPointIndex(0, 0.0);  // a zero weight
    }
  }
  FbxVector4 deformed()
  {
    // Works on a copy, so a rig can be changed and deformed again from its rest position.
    std::vector<FbxVector4> points = mesh.controlPoints();
    kvnFbx::computeSkinDeformation(FbxAMatrix(), &mesh, FbxTime(0), points);
    return points[0];
  }
};

FbxAMatrix translation(double x, double y, double z)
{
  FbxAMatrix m;
  // The matrices are laid out for row vectors, so the translation stands in the last row. The code
  // relies on a default matrix being the identity.
  m[3][0] = x, m[3][1] = y, m[3][2] = z;
  return m;
}

FbxAMatrix turnAboutZ(double angle)
{
  FbxAMatrix m;
  // The rows are the images of the axes: the point (1, 0, 0) goes to (cos, sin, 0), a
  // counter-clockwise turn for a positive angle.
  m[0][0] = std::cos(angle), m[0][1] = std::sin(angle);
  m[1][0] = -std::sin(angle), m[1][1] = std::cos(angle);
  return m;
}

void expectPoint(const FbxVector4& p, double x, double y, double z)
{
  EXPECT_NEAR(p[0], x, 1e-9);
  EXPECT_NEAR(p[1], y, 1e-9);
  EXPECT_NEAR(p[2], z, 1e-9);
}

TEST(FbxDeformation, LinearSkinningByLinkMode)
{
  const FbxAMatrix up = translation(0, 0, 2);
  // Two weights of 0.25 add up to 0.5. Dividing by that sum makes the full move of 2 out of it,
  // whereas the next mode does not divide and moves the point by 2 * 0.5 = 1.
  SkinRig normalize(FbxCluster::eNormalize, {{up, 0.25}, {up, 0.25}});
  expectPoint(normalize.deformed(), 1, 0, 2);  // the summed transform divided by 0.5
  SkinRig totalOne(FbxCluster::eTotalOne, {{up, 0.25}, {up, 0.25}});
  expectPoint(totalOne.deformed(), 1, 0, 1);  // half of the rest position stays
  // Additive: the first cluster turns, the second moves.
  SkinRig additive(FbxCluster::eAdditive, {{turnAboutZ(M_PI / 2), 1.0}, {translation(1, 0, 0), 1.0}});
  // The turn takes (1, 0, 0) to (0, 1, 0) and the move then adds 1 in x, giving (1, 1, 0). In the
  // other order the point would go to (2, 0, 0) and end at (0, 2, 0).
  expectPoint(additive.deformed(), 1, 1, 0);
  SkinRig unlinked(FbxCluster::eNormalize, {{up, 1.0}});
  unlinked.mesh.GetSkin(0)->GetCluster(0)->SetLink(nullptr);
  expectPoint(unlinked.deformed(), 1, 0, 0);  // a cluster without its link is skipped
}

TEST(FbxDeformation, DualQuaternionsOfOppositeSignsSubtract)
{
  // Turns of +170 and -170 degrees have the half angles +85 and -85, so their quaternions point
  // into opposite halves, with a dot product of cos 170 degrees. Adding them would cancel the z
  // parts and leave no turn at all; subtracting cancels the real parts and leaves a half turn.
  const double a = 170.0 * M_PI / 180.0;
  SkinRig dq(FbxCluster::eNormalize, {{turnAboutZ(a), 0.5}, {turnAboutZ(-a), 0.5}}, FbxSkin::eDualQuaternion);
  expectPoint(dq.deformed(), -1, 0, 0);  // the blend of +170 and -170 degrees is 180
  // A single cluster with a pure translation checks the dual part by itself, without a rotation to
  // hide an error.
  SkinRig moved(FbxCluster::eNormalize, {{translation(0, 3, 0), 1.0}}, FbxSkin::eDualQuaternion);
  expectPoint(moved.deformed(), 1, 3, 0);
  SkinRig blend(FbxCluster::eNormalize, {{turnAboutZ(a), 0.5}, {turnAboutZ(-a), 0.5}}, FbxSkin::eBlend);
  blend.mesh.GetSkin(0)->SetControlPointBlendWeights({0.5});
  const FbxVector4 p = blend.deformed();
  // In the linear half the y parts of the two turns cancel and x is cos 170 degrees, about -0.985.
  // Blended half and half with -1 this gives about -0.992.
  EXPECT_NEAR(p[0], 0.5 * -1 + 0.5 * std::cos(a), 1e-9) << "half dual quaternion, half linear";
}

TEST(FbxDeformation, HardEdgesKeepTheirNormalsSmoothCornersShareOne)
{
  // Control point 0 on three faces of a cube corner; vertices 1 and 2 split off it.
  Container c;
  c.vertices.assign(3, OdGePoint3d());
  c.faceNormals = {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis};
  c.vertexFaces = {{0}, {1}, {2}};
  // Vertex 0 stands for the control point, and the vertices split off from it are listed under it,
  // so the three are handled as one group.
  c.coincidentVertices.insert(0, QVector<int>{1, 2});
  c.vertexNormals = {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis};
  // The normals that the group has before the call decide the outcome. As they differ, the corner
  // counts as hard and each vertex takes the normal of its own face.
  kvnFbx::recomputeVertexNormals(c, 1);
  EXPECT_TRUE(c.vertexNormals[0].isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_TRUE(c.vertexNormals[1].isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_TRUE(c.vertexNormals[2].isEqualTo(OdGeVector3d::kZAxis)) << "three normals per corner";
  // Now the three vertices agree, so the corner counts as smooth and gets the normalized sum of
  // the three face normals, x, y and z.
  c.vertexNormals.assign(3, OdGeVector3d(0, 0, 1));
  kvnFbx::recomputeVertexNormals(c, 1);
  for (const OdGeVector3d& n : c.vertexNormals)
    EXPECT_TRUE(n.isEqualTo(OdGeVector3d(1, 1, 1).normal())) << "one smooth normal";
  // Without faces there is nothing to sum, and normalizing a zero vector would give no direction.
  c.vertexFaces = {{}, {}, {}};
  c.vertexNormals.assign(3, OdGeVector3d(0, 1, 0));
  kvnFbx::recomputeVertexNormals(c, 1);
  EXPECT_TRUE(c.vertexNormals[0].isEqualTo(OdGeVector3d(0, 1, 0))) << "a group on no face keeps its normal";
}

TEST_F(FbxSceneTest, SkinnedFigureDeformsOnlyWhenPaintedAndTheSameOnAnyThreads)
{
  kvnDbFbxSceneWrapperPtr w = append(figure());
  ASSERT_EQ(w->getMeshDataContainers().size(), 1);
  // A reference to the live container: the vertices seen through it change with each deformation,
  // which is why the states to compare with are copied.
  const Container& c = *w->getMeshDataContainers().first();
  const size_t corner = nearest(c, OdGePoint3d(1, 2, 0));
  ASSERT_TRUE(c.vertices[corner].isEqualTo(OdGePoint3d(1, 2, 0), OdGeTol(1e-6)));
  const std::vector<OdGePoint3d> rest = c.vertices;

  w->setCurrentTime(1000);
  EXPECT_EQ(c.vertices, rest) << "not painted in the active view: left alone";
  OdGiRecorder recorder;
  recorder.record(w);
  // The wrapper already stands at 1000 ms, and setting an equal time does nothing. Another time
  // has to come first before 1000 can deform the meshes.
  w->setCurrentTime(1);
  for (size_t i = 0; i < rest.size(); ++i)
    EXPECT_TRUE(c.vertices[i].isEqualTo(rest[i], OdGeTol(1e-3))) << "near the rest shape at 1 ms";
  w->setCurrentTime(1000);
  // The corner sits at (1, 2, 0) at rest, and the animated joint has carried it to (-1, 2, 0) by
  // the end of the second.
  EXPECT_TRUE(c.vertices[corner].isEqualTo(OdGePoint3d(-1, 2, 0), OdGeTol(1e-6)))
    << c.vertices[corner].x << " " << c.vertices[corner].y;
  const std::vector<OdGePoint3d> many = c.vertices;

  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  // The step to 0 makes the following call compute the shape again, this time on one thread. The
  // comparison has no tolerance, so the result must agree to the last bit. The thread count
  // belongs to the process and is put back before the check.
  w->setCurrentTime(0);
  w->setCurrentTime(1000);
  omp_set_num_threads(threads);
  EXPECT_EQ(c.vertices, many) << "one thread gives the same result";
}

TEST_F(FbxSceneTest, MorphReadFromAFileLiftsItsCornersAtATime)
{
  kvnDbFbxSceneWrapperPtr w = append(QString(KVN_FBX_FIXTURES "/morph_quad.fbx"));
  ASSERT_EQ(w->getMeshDataContainers().size(), 1);
  ASSERT_EQ(w->getAnimationNames().size(), 1u);
  const Container& c = *w->getMeshDataContainers().first();
  // The corners are looked up while the mesh is still in its rest shape, as the lifted one will
  // move.
  const size_t lifted = nearest(c, OdGePoint3d(1, 2, 0)), kept = nearest(c, OdGePoint3d(1, 0, 0));
  OdGiRecorder recorder;
  recorder.record(w);
  // The lift grows evenly to 1 at 1000 ms. The step back to 250 at the end shows that the shape is
  // computed from the rest points and not from the previous result.
  for (auto row : {std::make_pair(500, 0.5), std::make_pair(1000, 1.0), std::make_pair(250, 0.25)})
  {
    w->setCurrentTime(row.first);
    EXPECT_TRUE(c.vertices[lifted].isEqualTo(OdGePoint3d(1, 2, row.second), OdGeTol(1e-4)))
      << row.first << ": " << c.vertices[lifted].z;
    EXPECT_TRUE(c.vertices[kept].isEqualTo(OdGePoint3d(1, 0, 0), OdGeTol(1e-9))) << row.first;
  }
}

// ---- Playback

TEST_F(FbxSceneTest, StackSpansAndTimes)
{
  kvnDbFbxSceneWrapperPtr w = append(figure());
  ASSERT_EQ(w->getAnimationNames().size(), 2u);
  FbxAnimStack* walk = w->scene()->FindAnimStack("Walk");
  ASSERT_NE(walk, nullptr);
  auto ms = [](long long value) { return FbxTime(value * FbxTime::kTicksPerMillisecond); };
  // A changed span takes effect when the stack is made current, so the stack is selected again
  // after each change even though the index is the same.
  walk->SetLocalTimeSpan(FbxTimeSpan{ms(1000), ms(3000)});
  ASSERT_TRUE(w->setCurrentAnimStack(0));
  EXPECT_EQ(w->startTime().GetMilliSeconds(), 0) << "widened to the cache range's 0";
  EXPECT_EQ(w->stopTime().GetMilliSeconds(), 3000);
  EXPECT_EQ(w->getCurrentAnimationTime(), 0);
  EXPECT_EQ(w->getCurrentAnimationTotalTime(), 3000);
  walk->SetLocalTimeSpan(FbxTimeSpan{ms(-500), ms(2000)});
  ASSERT_TRUE(w->setCurrentAnimStack(0));
  EXPECT_EQ(w->getCurrentAnimationTime(), -500);
  // The total is the stop less the start: 2000 + 500. The current time has gone to the start,
  // which may lie below 0.
  EXPECT_EQ(w->getCurrentAnimationTotalTime(), 2500);

  // With two stacks the index 2 is just past the end. A refused index leaves the earlier stack
  // current.
  for (int index : {2, -1})
  {
    EXPECT_FALSE(w->setCurrentAnimStack(index));
    EXPECT_EQ(w->getCurrentAnimationStack(), 0);
  }
  w->setCurrentTime(100000);
  EXPECT_EQ(w->getCurrentAnimationTime(), 100000) << "stored unchanged";
  // Milliseconds are multiplied up to ticks, which the largest and the smallest values would
  // overflow. The sign shows that no wrap-around took place.
  w->setCurrentTime(std::numeric_limits<long long>::max());
  EXPECT_GT(w->currentTime().Get(), 0) << "a huge time is kept within the ticks' range";
  w->setCurrentTime(std::numeric_limits<long long>::min());
  EXPECT_LT(w->currentTime().Get(), 0);

  // An equal time changes nothing: the meshes keep the last deformation.
  walk->SetLocalTimeSpan(FbxTimeSpan{ms(0), ms(1000)});
  ASSERT_TRUE(w->setCurrentAnimStack(0));
  OdGiRecorder recorder;
  recorder.record(w);
  w->setCurrentTime(1000);
  const std::vector<OdGePoint3d> walked = w->getMeshDataContainers().first()->vertices;
  // Changing the stack sets the time to the new start but does not touch the meshes, so they still
  // show the last shape of the first stack.
  ASSERT_TRUE(w->setCurrentAnimStack(1));
  EXPECT_EQ(w->getCurrentAnimationTime(), 0);
  w->setCurrentTime(0);
  EXPECT_EQ(w->getMeshDataContainers().first()->vertices, walked) << "the start again: nothing";
  w->setCurrentTime(1);
  EXPECT_NE(w->getMeshDataContainers().first()->vertices, walked);

  // The pose index is stored without being compared with the number of poses, which is 0 here.
  EXPECT_TRUE(w->setCurrentPoseIndex(99));
  EXPECT_EQ(w->getCurrentPoseIndex(), 99);
  EXPECT_TRUE(w->getPoses().isEmpty()) << "Assimp keeps no poses";
  EXPECT_EQ(w->getAnimationDistancePerSecondHint(2), 1.5);
  // There are two animations, so a hint for index 7 has no place to go and the list keeps its two
  // values.
  w->setDistancePerMeterHint(7, 3.0);
  EXPECT_EQ(w->getAnimationDistancePerSeconds(), QVector<double>({1.5, 1.5}));
}

TEST_F(FbxSceneTest, ARecordReadWithItsSceneCachedTakesTheScenesPoses)
{
  kvnDbFbxSceneWrapperPtr w = append(figure());
  // The negative index is accepted and written as it is; it becomes 0 when the record is read
  // back, as checked below.
  ASSERT_TRUE(w->setCurrentPoseIndex(-4));
  kvnDbFbxSceneWrapperPtr back = kvnRefiled<kvnDbFbxSceneWrapper>(w, OdDb::kFileFiler, m_pDb);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->getCurrentPoseIndex(), 0) << "a stored pose below 0 becomes the first";
  EXPECT_TRUE(back->getPoses().isEmpty()) << "the scene's own poses: Assimp keeps none";
}

// A record older than 105 names no stacks or poses: read where its file lies,
// it reads its scene at once and stands in its first stack and pose; where no
// file lies it keeps its stored triangle and reads nothing.
TEST_F(FbxSceneTest, AnOldRecordReadsItsSceneAtOnceWhereItsFileLies)
{
  const QString path = write(fbxtest::builtScene(true).get(), "OldWalk.fbx");
  // The pointer given to the record points into this string, which therefore lives in a local
  // until the end of the test.
  const OdString source = OdString::fromQString(path);
  kvnFbxTestRecord record;
  record.version = 104;
  record.source = source.c_str();
  kvnDbFbxSceneWrapperPtr w = kvnDbFbxSceneWrapper::createObject();
  ASSERT_EQ(w->dwgInFields(kvnFbxTriangleRecord(m_pDb, record)), eOk);
  EXPECT_EQ(w->getAnimationNames().size(), 1u) << "the scene's stack, read on opening";
  EXPECT_EQ(w->getCurrentAnimationStack(), 0);
  EXPECT_EQ(w->getCurrentPoseIndex(), 0);

  // The missing file is not an error for the reader, which still returns eOk and keeps the
  // geometry of the record.
  record.source = OD_T("/nowhere/old.fbx");
  kvnDbFbxSceneWrapperPtr gone = kvnDbFbxSceneWrapper::createObject();
  ASSERT_EQ(gone->dwgInFields(kvnFbxTriangleRecord(m_pDb, record)), eOk);
  EXPECT_TRUE(gone->getAnimationNames().empty());
  EXPECT_EQ(gone->getMeshDataContainers().size(), 1) << "the stored triangle";
}

TEST_F(FbxSceneTest, SceneWithoutAnimationAndStackNamesInUtf8)
{
  kvnDbFbxSceneWrapperPtr still = append(write(fbxtest::builtScene(false).get(), "Still.fbx"));
  // Without a stack there is no time line, so the time that is set here has no effect and the
  // current stack is -1.
  still->setCurrentTime(500);
  EXPECT_EQ(still->getCurrentAnimationTime(), 0);
  EXPECT_EQ(still->getCurrentAnimationStack(), -1);

  auto scene = fbxtest::builtScene(true);
  // The literal is split after \xBC because a hex escape takes in as many hex digits as follow,
  // and the b and e of the next word are such digits.
  scene->mAnimations[0]->mName = aiString(std::string("Wind \xC3\xBC" "ber B\xC3\xA4umen"));
  kvnDbFbxSceneWrapperPtr w = append(write(scene.get(), "Wind.fbx"));
  const QString expected = QString::fromUtf8("Wind \xC3\xBC" "ber B\xC3\xA4umen");
  ASSERT_EQ(w->getAnimationNames().size(), 1u);
  EXPECT_EQ(w->getAnimationNames()[0].toQString(), expected);
  EXPECT_EQ(w->getAnimationName(0).toQString(), expected);
  // An index past the last animation gives an empty name instead of an error.
  EXPECT_TRUE(w->getAnimationName(1).isEmpty());
}

// ---- Property page

class FbxPageTest : public FbxSceneTest
{
protected:
  // Builds a new page source for the wrapper's id with each call, so what is read after a change
  // cannot come from an earlier source.
  OdPropBasePtr source(const kvnDbFbxSceneWrapperPtr& w)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(w->objectId(), OD_T("kvnDbFbxSceneWrapper"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  QDomElement row(const kvnDbFbxSceneWrapperPtr& w, const QString& name)
  {
    OdString xml;
    EXPECT_TRUE(source(w)->getPropertyValuesXml(xml));
    QDomDocument doc;
    // The values arrive as a fragment, which is wrapped into a complete document before it can be
    // parsed.
    EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).toElement().attribute(QStringLiteral("Name")) == name)
        return all.at(i).toElement();
    // A missing row has to be reported here: the null element returned after it gives an empty
    // string for each attribute, which some checks expect as the proper value.
    ADD_FAILURE() << name.toStdString();
    return QDomElement();
  }
  // The path is the group and the property name, as in FBXScene/DrawMesh. The result tells whether
  // the page accepted the edit, not whether the wrapper changed.
  bool set(const kvnDbFbxSceneWrapperPtr& w, const QString& path, const QString& value)
  {
    OdPropSource::Action_t action = 0;
    return source(w)->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  }
};

TEST_F(FbxPageTest, PageShowsTheWrapper)
{
  // A wrapper without a scene still has its full page: the animation name is empty and the speed
  // is 1.
  kvnDbFbxSceneWrapperPtr none = kvnDbFbxSceneWrapper::cast(append()->objectId().safeOpenObject());
  EXPECT_EQ(row(none, "Animation").attribute("Value"), QString());
  EXPECT_EQ(row(none, "AnimationSpeed").attribute("Value").toDouble(), 1.0);
  EXPECT_EQ(row(none, "FileName").attribute("Enabled"), QStringLiteral("false"));
  EXPECT_EQ(row(none, "TotalTime").attribute("Enabled"), QStringLiteral("false"));

  kvnDbFbxSceneWrapperPtr w = kvnDbFbxSceneWrapper::cast(append(figure())->objectId().safeOpenObject());
  EXPECT_EQ(row(w, "FileName").attribute("Value"), QStringLiteral("Figure.fbx"));
  EXPECT_EQ(row(w, "FileName").attribute("Type"), QStringLiteral("string"));
  EXPECT_EQ(row(w, "Animation").attribute("Value"), QStringLiteral("Walk"));
  EXPECT_EQ(row(w, "Animation").attribute("Type"), QStringLiteral("combo"));
  EXPECT_EQ(row(w, "AnimationSpeed").attribute("Value").toDouble(), 1.5);
  EXPECT_EQ(row(w, "TotalTime").attribute("Value").toInt(), 1000);
  EXPECT_EQ(row(w, "Pose").attribute("Value"), QString());

  OdStringArray values, second;
  // The return value says whether the property has a list of choices at all. Pose has one, though
  // it is empty here, while DrawMesh has none.
  EXPECT_TRUE(source(w)->getPropertyPossibleValues(OD_T("FBXScene/Animation"), values, second));
  EXPECT_EQ(values.size(), 2u);
  // Emptied so that the check below sees what this call delivers and not the two animation names.
  values.clear();
  EXPECT_TRUE(source(w)->getPropertyPossibleValues(OD_T("FBXScene/Pose"), values, second));
  EXPECT_TRUE(values.isEmpty());
  EXPECT_FALSE(source(w)->getPropertyPossibleValues(OD_T("FBXScene/DrawMesh"), values, second));
  // The bare name is refused, since a property is found by its group and name together.
  EXPECT_FALSE(source(w)->getPropertyPossibleValues(OD_T("Animation"), values, second));
}

TEST_F(FbxPageTest, PageEditsTheWrapper)
{
  const OdDbObjectId id = append(figure())->objectId();
  // Opens the wrapper anew for each use, so that no pointer held by the test stands in the way of
  // the page when it writes.
  auto wr = [&] { return kvnDbFbxSceneWrapper::cast(id.safeOpenObject()); };
  kvnDbFbxSceneWrapperPtr w = wr();
  struct Case
  {
    const char* value;
    bool drawMesh;
  };
  w.release();
  // Just the exact text true switches the option on, and other text switches it off. The last case
  // leaves the mesh switched on for the check at the end of the test.
  for (const Case& c : {Case{"True", false}, Case{"1", false}, Case{"true", true}})
  {
    EXPECT_TRUE(set(wr(), "FBXScene/DrawMesh", c.value));
    EXPECT_EQ(wr()->drawMesh(), c.drawMesh) << c.value;
  }
  EXPECT_TRUE(set(wr(), "FBXScene/DrawSkeleton", "true"));
  EXPECT_TRUE(wr()->drawSkeleton());
  // The edit counts as accepted even though no stack has that name, and the current stack stays at
  // 0.
  EXPECT_TRUE(set(wr(), "FBXScene/Animation", "Swim")) << "an unknown name is ignored";
  EXPECT_EQ(wr()->getCurrentAnimationStack(), 0);
  EXPECT_TRUE(set(wr(), "FBXScene/Animation", "Run"));
  EXPECT_EQ(wr()->getCurrentAnimationStack(), 1);
  // The speed belongs to the current animation, so it lands at index 1 because Run was chosen just
  // before.
  EXPECT_TRUE(set(wr(), "FBXScene/AnimationSpeed", "2.25"));
  EXPECT_EQ(wr()->getAnimationDistancePerSecondHint(1), 2.25);
  // The fraction is cut off and not rounded: 1234.9 becomes 1234.
  EXPECT_TRUE(set(wr(), "FBXScene/CurrentTime", "1234.9"));
  EXPECT_EQ(wr()->getCurrentAnimationTime(), 1234);
  // Text that is no length is refused and changes nothing.
  for (const char* path : {"FBXScene/AnimationSpeed", "FBXScene/CurrentTime"})
    EXPECT_FALSE(set(wr(), path, "fast")) << path;
  EXPECT_EQ(wr()->getAnimationDistancePerSecondHint(1), 2.25);
  EXPECT_EQ(wr()->getCurrentAnimationTime(), 1234);
  EXPECT_FALSE(set(wr(), "FBXScene/FileName", "x.fbx"));
  EXPECT_FALSE(set(wr(), "FBXScene/TotalTime", "5"));
  // The name is right but the group is not, so the edit must not reach the wrapper.
  EXPECT_FALSE(set(wr(), "Other/DrawMesh", "false"));
  EXPECT_TRUE(wr()->drawMesh());
}

// ---- Command

class FbxCommandTest : public FbxSceneTest
{
protected:
  void SetUp() override
  {
    FbxSceneTest::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    // The context and the source go before the command system is shut down. The base class would
    // release them too late, and its own release of the pointers, empty by then, does nothing.
    m_pContext.release();
    m_pSource.release();
    odedUninitialize();
    FbxSceneTest::TearDown();
  }
  // Runs the command with a script: the selection comes first, then the answers in the order in
  // which the command asks. Each run makes a new source, so prompts and output belong to the last
  // run alone.
  void run(const OdDbObjectIdArray& ids, std::initializer_list<const OdChar*> answers)
  {
    m_pSource = OdEdScriptedInputSource::createObject();
    m_pSource->appendSelect(ids);
    m_pSource->appendText(OdString());  // ends the selection
    for (const OdChar* a : answers)
      m_pSource->appendText(a);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    try
    {
      _setfbxanimation_func(m_pContext.get());
    }
    catch (const OdEdCancel&)
    {
    }
  }
  QStringList output() const
  {
    QStringList lines;
    for (const OdString& line : m_pSource->output())
      lines << line.toQString();
    return lines;
  }
  kvnDbFbxSceneWrapperPtr closed(const QString& path)
  {
    kvnDbFbxSceneWrapperPtr w = append(path);
    const OdDbObjectId id = w->objectId();
    // The first pointer has the wrapper open for write. It is let go before the wrapper is opened
    // again for read, the state from which the command itself starts.
    w.release();
    return kvnDbFbxSceneWrapper::cast(id.safeOpenObject());
  }
};

TEST_F(FbxCommandTest, SetTimeIsTheDefaultAndTakesZeroToTheTotal)
{
  struct Case
  {
    const OdChar* time;
    int expected;
  };
  const OdDbObjectId id = closed(figure())->objectId();
  // The cases build on one another: 1001 and -1 are refused and leave the 1000 set by the first
  // case. The final 400 shows that times are still accepted.
  for (const Case& c : {Case{OD_T("1000"), 1000}, Case{OD_T("1001"), 1000}, Case{OD_T("-1"), 1000},
                        Case{OD_T("400"), 400}})
  {
    // The empty answer takes the default keyword, SetTime. After the time the command asks for a
    // keyword again, so Exit is needed to end it.
    run({id}, {OD_T(""), c.time, OD_T("Exit")});
    EXPECT_EQ(kvnDbFbxSceneWrapper::cast(id.safeOpenObject())->getCurrentAnimationTime(), c.expected);
  }
  QStringList prompts, keywords;
  for (const OdEdPromptInfo& p : m_pSource->prompts())
    prompts << p.prompt.toQString(), keywords << p.keywords.toQString();
  EXPECT_EQ(prompts.value(0), QStringLiteral("Select a Skeletal Mesh:"));
  EXPECT_EQ(prompts.value(1), QStringLiteral("[SetTime/SetPose/SetAnimation/Exit]"));
  EXPECT_EQ(keywords.value(1), QStringLiteral("SetTime SetPose SetAnimation Exit "));
  EXPECT_EQ(prompts.value(2), QStringLiteral("Animation Time (Milliseconds):"));
  // This comes from the last run, which prints the time found at its start, 1000, before it sets
  // 400.
  EXPECT_TRUE(output().contains(QStringLiteral("Current Ms:1000 - Total Ms:1000")));
  EXPECT_TRUE(output().contains(QStringLiteral("Mesh Name Figure")));
}

TEST_F(FbxCommandTest, PosesAnimationsTwoWrappersInTurnAndOneUndo)
{
  const QString tree = QDir(m_dir.path()).filePath("Tree.FBX");
  // The copy has another name and an extension in capitals, so the output can show that the mesh
  // name is the file's name without folder and extension, whatever the case.
  ASSERT_TRUE(QFile::copy(figure(), tree));
  const OdDbObjectId a = closed(tree)->objectId();
  const OdDbObjectId b = closed(figure())->objectId();
  // The record starts after both loads, so the undo below takes back what the command did and
  // leaves the scenes in place.
  m_pDb->startUndoRecord();
  // The first wrapper has no poses, so its pose 0 is ignored; it then gets animation 1 and 700 ms,
  // and Exit moves on to the second. There animation 5 is ignored and 300 ms is set. The animation
  // comes before the time because choosing a stack resets the time.
  run({a, b}, {OD_T("SetPose"), OD_T("0"), OD_T("SetAnimation"), OD_T("1"), OD_T("SetTime"), OD_T("700"),
               OD_T("Exit"), OD_T("SetAnimation"), OD_T("5"), OD_T("SetTime"), OD_T("300"), OD_T("Exit")});
  const QStringList lines = output();
  EXPECT_EQ(lines.filter(QStringLiteral("Mesh Name ")), QStringList({"Mesh Name Tree", "Mesh Name Figure"}));
  const int poses = lines.indexOf(QStringLiteral("Poses: "));
  ASSERT_GE(poses, 0);
  EXPECT_EQ(lines.value(poses + 1), QStringLiteral("Animations: ")) << "no poses listed";
  // Each wrapper lists its animations once, and Walk is among them both times.
  EXPECT_EQ(lines.filter(QStringLiteral("Walk")).size(), 2);
  kvnDbFbxSceneWrapperPtr first = kvnDbFbxSceneWrapper::cast(a.safeOpenObject());
  kvnDbFbxSceneWrapperPtr second = kvnDbFbxSceneWrapper::cast(b.safeOpenObject());
  EXPECT_EQ(first->getCurrentPoseIndex(), 0);
  EXPECT_EQ(first->getCurrentAnimationStack(), 1);
  EXPECT_EQ(first->getCurrentAnimationTime(), 700);
  EXPECT_EQ(second->getCurrentAnimationStack(), 0) << "index 5 is ignored";
  EXPECT_EQ(second->getCurrentAnimationTime(), 300);
  // Released before the undo, which has to write to these same objects.
  first.release();
  second.release();

  m_pDb->undo();
  first = kvnDbFbxSceneWrapper::cast(a.safeOpenObject());
  second = kvnDbFbxSceneWrapper::cast(b.safeOpenObject());
  EXPECT_EQ(first->getCurrentAnimationStack(), 0);
  EXPECT_EQ(first->getCurrentAnimationTime(), 0);
  EXPECT_EQ(second->getCurrentAnimationTime(), 0);
}

// ---- Materials

// Records what the material module is asked to make, and makes it.
class RecordingMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // The requests in the order in which they came, each with the name and the channels it was
  // given.
  std::vector<std::pair<QString, ImportedChannels>> made;
  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const ImportedChannels& channels) override
  {
    // The channels are just recorded. The material itself gets nothing but its name and goes into
    // the drawing's dictionary, so that the caller receives a real id to put on its faces.
    made.emplace_back(name, channels);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(OdString::fromQString(name));
    OdDbDictionaryPtr d = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return d->setAt(OdString::fromQString(name), m);
  }
};

class FbxMaterialTest : public FbxSceneTest
{
protected:
  void SetUp() override
  {
    FbxSceneTest::SetUp();
    // The texture copies go below this root, into a folder named for the drawing's identity, so
    // both are set before a scene is loaded.
    m_projects.m_root = QDir(m_dir.path()).filePath("projects/p1/root");
    m_projects.drawingIdentity = QStringLiteral("d1");
    QDir().mkpath(m_projects.m_root);
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
  }
  void TearDown() override
  {
    // The service points to a member of this fixture, so it is taken out before the fixture is
    // destroyed.
    kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    FbxSceneTest::TearDown();
  }
  // A textured Lambert scene beside its textures: leaf.png (left half
  // transparent) for the colour and the opacity, bark.png for the emission.
  QString texturedScene(const QString& folder, const QString& name, const char* leafName = "leaf.png",
                        bool opaqueByFactor = false, const char* materialName = "Bark")
  {
    const QString dir = QDir(m_dir.path()).filePath(folder);
    QDir().mkpath(dir + "/textures");
    QImage leaf(4, 2, QImage::Format_ARGB32);
    // Columns 0 and 1 are fully transparent and columns 2 and 3 opaque green, so the alpha copy
    // can be checked at two opposite corners.
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y)
        leaf.setPixel(x, y, x < 2 ? qRgba(0, 0, 0, 0) : qRgba(20, 200, 20, 255));
    EXPECT_TRUE(leaf.save(dir + "/textures/" + leafName));
    // The image lies beside the scene, while the material names it by a Windows path that does not
    // exist here. It can be found only by its file name.
    EXPECT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(dir + "/bark.png"));
    auto scene = fbxtest::builtScene(false);
    aiMaterial* m = scene->mMaterials[0];
    const aiString material(materialName);
    m->AddProperty(&material, AI_MATKEY_NAME);
    aiString leafPath((std::string("textures/") + leafName).c_str()), bark("C:\\Art\\bark.png");
    m->AddProperty(&leafPath, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
    m->AddProperty(&leafPath, AI_MATKEY_TEXTURE(aiTextureType_OPACITY, 0));
    m->AddProperty(&bark, AI_MATKEY_TEXTURE(aiTextureType_EMISSIVE, 0));
    const QString path = dir + "/" + name;
    EXPECT_EQ(fbxtest::exportScene(scene.get(), "fbxa", path.toStdString()), "");
    if (opaqueByFactor)
    {
      // The factor is put into the exported text as a line after the opacity. The check that the
      // opacity line is there comes first, because replacing text that is absent would silently
      // change nothing.
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      QByteArray text = file.readAll();
      file.close();
      const QByteArray opacity("P: \"Opacity\", \"double\", \"Number\", \"\", 1");
      EXPECT_TRUE(text.contains(opacity));
      text.replace(opacity, opacity + "\n\t\t\tP: \"TransparencyFactor\", \"Number\", \"\", \"A\", 1");
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(text);
    }
    return path;
  }
  QString textures() const { return m_projects.m_root + "/Textures/d1/"; }
  OdDbMaterialPtr materialOf(const kvnDbFbxSceneWrapperPtr& w)
  {
    // Needs a loaded scene: the id is that of the first face in the first container.
    const OdDbObjectId id = w->getMeshDataContainers().first()->faceMaterials.at(0);
    return OdDbMaterial::cast(id.safeOpenObject());
  }
  // The number of entries in the dictionary, compared before and after a load to show whether
  // materials were made.
  int materialCount()
  {
    OdDbDictionaryPtr d = m_pDb->getMaterialDictionaryId(true).safeOpenObject();
    return int(d->numEntries());
  }

  kvnFakeProjectManager m_projects;
};

TEST_F(FbxMaterialTest, TexturesBecomeMapsWithProjectCopiesAndAlpha)
{
  kvnDbFbxSceneWrapperPtr w = append(texturedScene("src", "Oak.fbx"));
  OdDbMaterialPtr m = materialOf(w);
  // The name joins the material's own name with the scene's file name, so that equal names in
  // different scenes stay apart.
  EXPECT_EQ(m->name(), OdString(OD_T("Bark Oak")));
  OdDbMaterialColor colour;
  OdDbMaterialMap diffuse, specular, opacity;
  double gloss = 0, percent = 0;
  m->diffuse(colour, diffuse);
  m->specular(colour, specular, gloss);
  m->opacity(percent, opacity);
  EXPECT_EQ(diffuse.sourceFileName().toQString(), QStringLiteral("../Textures/d1/Oak_leaf.png"));
  EXPECT_EQ(specular.sourceFileName().toQString(), QStringLiteral("../Textures/d1/Oak_bark.png"))
    << "a Lambert's emissive texture is the specular map, its Windows path found by name";
  EXPECT_EQ(opacity.sourceFileName().toQString(), QStringLiteral("../Textures/d1/Oak_leaf.png.alpha.jpg"));
  ASSERT_TRUE(QFileInfo::exists(textures() + "Oak_leaf.png"));
  const QImage alpha(textures() + "Oak_leaf.png.alpha.jpg");
  ASSERT_FALSE(alpha.isNull());
  // The limits of 60 and 200 leave room for the loss in the JPEG copy, which does not keep exact
  // black and white.
  EXPECT_LT(qGray(alpha.pixel(0, 0)), 60) << "transparent is black";
  EXPECT_GT(qGray(alpha.pixel(3, 1)), 200) << "opaque is white";

  // A second load finds the same material and makes no copy again.
  const int count = materialCount();
  QFile::remove(textures() + "Oak_leaf.png.alpha.jpg");
  // The copy is overwritten with text that no load would write. If the second load copied the
  // texture again, the text would be gone.
  QFile marker(textures() + "Oak_leaf.png");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
  marker.write("mine");
  marker.close();
  kvnDbFbxSceneWrapperPtr again = append(QDir(m_dir.path()).filePath("src/Oak.fbx"));
  EXPECT_EQ(materialOf(again)->objectId(), m->objectId());
  EXPECT_EQ(materialCount(), count);
  QFile kept(textures() + "Oak_leaf.png");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("mine")) << "an existing copy is never replaced";

  // A texture already named for its scene is not prefixed again.
  append(texturedScene("src2", "Oak.fbx", "Oak_needle.png", false, "Pine"));
  EXPECT_TRUE(QFileInfo::exists(textures() + "Oak_needle.png"));
  EXPECT_FALSE(QFileInfo::exists(textures() + "Oak_Oak_needle.png"));
}

TEST_F(FbxMaterialTest, NamesFactorsAndTheByBlockOption)
{
  kvnDbFbxSceneWrapperPtr w = append(texturedScene("src", "Oak,big.fbx", "leaf.png", true));
  OdDbMaterialPtr m = materialOf(w);
  // The comma of the file name becomes an underscore in the material's name.
  EXPECT_EQ(m->name(), OdString(OD_T("Bark Oak_big")));
  double percent = 0;
  OdDbMaterialMap map;
  m->opacity(percent, map);
  EXPECT_EQ(percent, 1.0) << "a transparency factor of exactly 1 counts as 0";

  const int count = materialCount();
  kvnDbFbxSceneWrapperPtr plain = append();
  // The options must be set before the source file, because the materials are made during the
  // load. The last one puts the by-block material on the faces.
  plain->setMaterialsImportOptions(false, false, false, false, true);
  ASSERT_TRUE(plain->setSourceFile(OdString::fromQString(texturedScene("src3", "Elm.fbx"))));
  for (const OdDbObjectId& id : plain->getMeshDataContainers().first()->faceMaterials)
    EXPECT_EQ(id, m_pDb->byBlockMaterialId());
  // With that option the load adds no entry to the dictionary, even though the scene has a
  // textured material of its own.
  EXPECT_EQ(materialCount(), count);
}

TEST_F(FbxMaterialTest, TheMaterialModuleMakesTheMaterialWhenLoaded)
{
  RecordingMaterials module;
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &module);
  kvnDbFbxSceneWrapperPtr w = append();
  w->setMaterialsImportOptions(true, true, false, true, false);
  ASSERT_TRUE(w->setSourceFile(OdString::fromQString(texturedScene("src", "Oak.fbx"))));
  // The module is a local of this test, so it is taken out ahead of the size check below, which
  // can leave the test early. What follows reads only the recorded requests.
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &module);
  ASSERT_EQ(module.made.size(), 1u);
  const auto& made = module.made.front();
  EXPECT_EQ(made.first, QStringLiteral("Bark Oak"));
  EXPECT_EQ(made.second.diffuseMap, QStringLiteral("../Textures/d1/Oak_leaf.png"));
  EXPECT_EQ(made.second.specularMap, QStringLiteral("../Textures/d1/Oak_bark.png"));
  EXPECT_TRUE(made.second.useAliases && !made.second.heuristicMatch && made.second.useExisting &&
              !made.second.preserveMaps);
  // The id that the module returned has reached the face.
  EXPECT_FALSE(w->getMeshDataContainers().first()->faceMaterials.at(0).isNull());
}
}

#include "kvnDbFbxSceneTests.moc"
