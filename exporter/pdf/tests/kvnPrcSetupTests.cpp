// PRC set-up, fitted views and triangle lists: the files and structures as
// the publication makes them, the camera fit with its degenerate inputs,
// the fixed view settings, and the tessellation's faces by colour and alpha
// (compared as triangles, since merging renumbers the arrays).
#include "kvnPrcSetup.h"
#include "kvnPrcTriangles.h"

#include "OdDbServicesTestUtils.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace kvn::pdf;

namespace {

class PrcSetupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Registers the PRC modules with the runtime, so that the linker can then find them by name.
    odPrcRegisterModules();
    for (const OdChar* name : {OD_T("OdPrcModule"), OD_T("OdPrcBaseExport")})
      m_modules.push_back(odrxDynamicLinker()->loadModule(name, false));
  }
  void TearDown() override
  {
    // The smart pointers are let go before the modules are unloaded, and unloading runs in the
    // reverse of the loading order.
    m_modules.clear();
    for (const OdChar* name : {OD_T("OdPrcBaseExport"), OD_T("OdPrcModule")})
      odrxDynamicLinker()->unloadModule(name);
  }
  // Declared first and so destroyed last; the module pointers must not outlive the runtime.
  OdDbRuntimeScope m_runtime;
  std::vector<OdRxModulePtr> m_modules;
};

// A context that answers no line style for one colour, or fails.
class ChoosyContext : public OdPrcExportContext
{
public:
  // Compared with the whole packed value of OdCmEntityColor::color(), which also says how the
  // colour is given, so a bare RGB number would not match.
  OdUInt32 refused = 0xFFFFFFFF;
  bool fail = false;
  OdPrcObjectId getLineStyleID(const DrawingColorNode& node, OdPrcFileStructure* pStructure, bool add) override
  {
    // Failing goes before refusing, so with fail set the first request throws whatever its colour.
    if (fail)
      throw OdError(eInvalidInput);
    if (node.drawingColor == refused)
      return OdPrcObjectId();
    return OdPrcExportContext::getLineStyleID(node, pStructure, add);
  }
};

// One triangle as the tessellation holds it: per corner the normal, then the point.
typedef std::vector<float> Tri;

// Turns the index arrays back into plain triangles, face by face. Tests compare these because
// merging changes the position of points and normals in the arrays but must not change the
// triangles themselves.
std::vector<std::vector<Tri>> facesOf(const OdPrc3dTess& t)
{
  std::vector<std::vector<Tri>> faces;
  for (const OdPrcTessFace& f : t.faceTessellation())
  {
    faces.emplace_back();
    OdUInt32 at = f.startTriangulated();
    // A triangle takes six indices, a normal and a point for each of three corners, so the
    // position moves on by 6. The first size of the face is its number of triangles.
    for (OdUInt32 k = 0; k < f.sizesTriangulated()[0]; ++k, at += 6)
    {
      Tri tri;
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
        {
          // An index names the first of three consecutive doubles, hence the + i. For the triangle
          // starting at 6, corner 1 has its normal index at 8 and its point index at 9. Normal and
          // point are pushed axis by axis, and triOf has to use the same order.
          tri.push_back(t.normalCoordinate()[t.triangulatedIndex()[at + 2 * c] + i]);
          tri.push_back(t.coordinates()[t.triangulatedIndex()[at + 2 * c + 1] + i]);
        }
      faces.back().push_back(tri);
    }
  }
  return faces;
}

// The list's side of the comparison with facesOf. Normals are cut to single precision here because
// the tessellation holds them so; without the cast 0.1 would differ from its stored form.
Tri triOf(const TriangleInfo& t)
{
  Tri tri;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i)
    {
      tri.push_back(float(t.normals[c][i]));
      tri.push_back(t.vertices[c][i]);
    }
  return tri;
}

// A triangle at x = k, of the colour and alpha.
void add(TriangleInfoList& list, double k, OdUInt8 r, OdUInt8 g, OdUInt8 b, OdUInt8 a = 255)
{
  const OdGeVector3d n(0, 0, 1);
  // Different values of k give different corners, so a triangle can be recognised after it has
  // been sorted into a face.
  appendTriangle(list, n, n, n, OdGePoint3d(k, 0, 0), OdGePoint3d(k + 1, 0, 0), OdGePoint3d(k, 1, 0), r, g, b, a);
}

} // namespace

TEST_F(PrcSetupTest, FilesAndStructuresGetTheirVersionsIdsAndGlobals)
{
  OdPrcFilePtr pFile = createPrcFile();
  EXPECT_EQ(pFile->readVersion(), 8137u);
  EXPECT_EQ(pFile->authoringVersion(), 8137u);
  EXPECT_FALSE(pFile->fileStructureId().isNull());
  EXPECT_TRUE(pFile->modelFileData().unit().unitFromCADFile());
  EXPECT_EQ(pFile->modelFileData().unit().unit(), 1.0);
  // Two structures in one file, to show that each gets an id of its own, different from the
  // other's and from the file's.
  OdPrcFileStructurePtr a = addPrcFileStructure(pFile), b = addPrcFileStructure(pFile);
  ASSERT_EQ(pFile->fileStructures().size(), 2u) << "each listed once";
  EXPECT_EQ(pFile->fileStructures()[1].get(), b.get());
  EXPECT_NE(a->fileStructureId(), b->fileStructureId());
  EXPECT_NE(a->fileStructureId(), pFile->fileStructureId());
  for (const OdPrcFileStructurePtr& s : {a, b})
  {
    EXPECT_EQ(s->readVersion(), 8137u);
    EXPECT_EQ(s->authoringVersion(), 8137u);
    EXPECT_EQ(s->fileStructureGlobals().tessellationChordHeightRatio(), 2000.0);
    EXPECT_EQ(s->fileStructureGlobals().tessellationAngleDegree(), 40.0);
  }

  OdPrcProductOccurrencePtr pOcc = OdPrcProductOccurrence::createObject();
  a->addObject(pOcc);
  OdPrcPartDefinitionPtr pPart = addPrcPartDefinition(a, pOcc);
  ASSERT_EQ(a->fileStructureTree().partDefinition().size(), 1u);
  // The same id has to appear in the structure's tree and in the occurrence's reference. If the
  // two differed, the occurrence would point to a part other than the listed one.
  const OdPrcObjectId id = a->fileStructureTree().partDefinition()[0];
  EXPECT_EQ(id.openObject(), pPart.get());
  EXPECT_EQ(pOcc->referencesOfProductOccurrence().getCorrespondingPartDefinition(), id);
}

TEST_F(PrcSetupTest, TheCameraIsFittedToTheBox)
{
  struct Case
  {
    const char* name;
    OdGePoint3d min, max, position;
    OdGeVector3d up;
    double width, height;
  };
  const double s14 = std::sqrt(14.0);
  // The boxes have unequal sides so that a mixed-up axis shows. In the third case the up vector
  // gives no direction across the view; the perpendicular used instead turns the picture by a
  // quarter, so 4 by 2 becomes 2 by 4. A field of 0 would show nothing: a flat box takes the other
  // side, 4, and a single point gets 1 by 1.
  const Case cases[] = {
    // Front: the extent along world x by the extent along world z.
    {"front", {0, 0, 0}, {4, 2, 6}, {0, -1, 0}, {0, 0, 1}, 4, 6},
    {"top", {0, 0, 0}, {4, 2, 6}, {0, 0, 1}, {0, 1, 0}, 4, 2},
    // The up vector along the direction: a perpendicular of it instead.
    {"up along the view", {0, 0, 0}, {4, 2, 6}, {0, 0, 1}, {0, 0, 5}, 2, 4},
    // Flat across the view: the other field.
    {"flat", {0, 0, 0}, {4, 2, 0}, {0, -1, 0}, {0, 0, 1}, 4, 4},
    {"a point", {1, 2, 3}, {1, 2, 3}, {0, -1, 0}, {0, 0, 1}, 1, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Both points go in and come out. On the way in they give only the direction of view, from
    // target to position; on the way out the target is the centre of the box and the position lies
    // on the same side of it.
    OdGePoint3d position = c.position, target = OdGePoint3d::kOrigin;
    double w = 0, h = 0;
    fitCameraToExtents(OdGeBoundBlock3d(c.min, c.max), position, target, c.up, w, h);
    EXPECT_NEAR(w, c.width, 1e-9);
    EXPECT_NEAR(h, c.height, 1e-9);
    const OdGePoint3d centre = c.min + (c.max - c.min) / 2.0;
    EXPECT_TRUE(target.isEqualTo(centre));
    // On the side of the given direction.
    const OdGeVector3d away = position - target;
    EXPECT_TRUE(away.isCodirectionalTo(c.position - OdGePoint3d::kOrigin)) << away.x << " " << away.y << " " << away.z;
    // Adding the three is enough: a NaN or an infinity in any of them keeps the sum from being
    // finite.
    EXPECT_TRUE(std::isfinite(position.x + position.y + position.z));
  }
  // The transform maps p to C + p.x x + p.y u + p.z d: a point at (1, 2, 3)
  // seen from the front lies sqrt(14) from the centre, which places the camera.
  OdGePoint3d position(0, -1, 0), target;
  double w = 0, h = 0;
  fitCameraToExtents(OdGeBoundBlock3d(OdGePoint3d(1, 2, 3), OdGePoint3d(1, 2, 3)), position, target,
                     OdGeVector3d::kZAxis, w, h);
  // The point (1, 2, 3) is sqrt(1 + 4 + 9), about 3.742, from the origin. The camera looks from
  // negative y, so its y is 2 - 3.742 = -1.742, while x and z stay.
  EXPECT_NEAR(position.distanceTo(OdGePoint3d(1, 2 - s14, 3)), 0.0, 1e-9);
  // The distance places the camera and leaves the field: a far direction, the same field.
  OdGePoint3d far(0, -100, 0), farTarget;
  double fw = 0, fh = 0;
  fitCameraToExtents(OdGeBoundBlock3d(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 6)), far, farTarget,
                     OdGeVector3d::kZAxis, fw, fh);
  EXPECT_NEAR(fw, 4, 1e-9);
  EXPECT_NEAR(fh, 6, 1e-9);
}

TEST_F(PrcSetupTest, AnArtworkViewCarriesTheFixedSettingsAndTheZoomedField)
{
  OdPdfPublish::OdArtworkPtr pArtwork = OdPdfPublish::OdArtwork::createObject();
  const OdGeVector3d up(0, 0, 1);
  addArtworkView(pArtwork, OdGePoint3d(0, -1, 0), OdGePoint3d::kOrigin, up, OD_T("Front"), OD_T("Front_1"),
                 OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 6)));
  ASSERT_EQ(pArtwork->views().size(), 1u);
  const OdPdfPublish::OdView& view = *pArtwork->views()[0];
  EXPECT_EQ(view.externalName(), OD_T("Front"));
  EXPECT_EQ(view.internalName(), OD_T("Front_1"));
  EXPECT_FALSE(view.isDefault());
  EXPECT_EQ(view.backgroundColor(), 0xFFFFFFu);
  EXPECT_EQ(int(view.lighting()), 0);
  EXPECT_EQ(int(view.rendering()), 0);
  // Stops the test on a null camera, since the next line dereferences it.
  ASSERT_FALSE(view.camera().isNull());
  const OdPdfPublish::OdCamera& camera = *view.camera();
  EXPECT_EQ(camera.projection(), OdPdfPublish::OdCamera::kOrthographic);
  // The fitted field is divided by 0.8, giving 5 by 7.5 for a front of 4 by 6, so the box fills
  // four fifths of the view and keeps a border around it.
  EXPECT_NEAR(camera.fieldWidth(), 4 / 0.8, 1e-9);
  EXPECT_NEAR(camera.fieldHeight(), 6 / 0.8, 1e-9);
  EXPECT_TRUE(camera.upVector().isEqualTo(up));
  // The centre of the box, not the origin that was passed in: the target given to addArtworkView
  // serves the direction alone.
  EXPECT_TRUE(camera.target().isEqualTo(OdGePoint3d(2, 1, 3)));
}

TEST_F(PrcSetupTest, AppendedTrianglesKeepNormalsInDoubleAndCornersInSingle)
{
  TriangleInfoList list;
  const OdGeVector3d n(0.1, 0.2, 0.3);
  // 1e8 + 1 cannot be held in single precision, where neighbouring values are 8 apart at this
  // size, so the corner comes back as 1e8. That shows that corners are stored as float, while the
  // normal's 0.1 must survive as a double.
  appendTriangle(list, n, n, n, OdGePoint3d(0.1, 1e8 + 1, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), 10, 20, 30,
                 255);
  TriangleInfo defaults;
  EXPECT_EQ(defaults.alpha, 255);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].normals[0][0], 0.1);
  EXPECT_EQ(list[0].vertices[0][0], 0.1f);
  EXPECT_EQ(list[0].vertices[0][1], float(1e8 + 1));
  EXPECT_TRUE(list[0].color.isByColor());
  EXPECT_EQ(list[0].color.red(), 10);
  EXPECT_EQ(list[0].color.blue(), 30);
  EXPECT_EQ(list[0].alpha, 255);
}

// Lists hold their triangles through growth past a chunk (a triangle held
// there stays where it is), copies and moves; shortening forgets the faces
// only the dropped triangles had; a list made after a large one went holds
// its own triangles.
TEST_F(PrcSetupTest, TriangleListsKeepTheirTrianglesThroughGrowthCopiesAndShortening)
{
  TriangleInfoList list;
  // Red runs through 0, 1 and 2, which makes three groups of colour and alpha.
  for (int i = 0; i < 5000; ++i)
    add(list, i, OdUInt8(i % 3), 0, 0);
  // Kept across 15000 further additions. One contiguous block that moved as it grew would leave
  // this pointer dangling, so the list has to grow without moving what it holds.
  const TriangleInfo* held = &list[4500];
  for (int i = 5000; i < 20000; ++i)
    add(list, i, OdUInt8(i % 3), 0, 0);
  ASSERT_EQ(list.size(), 20000u);
  EXPECT_EQ(&list[4500], held);
  EXPECT_EQ(held->vertices[0][0], 4500.0f);
  EXPECT_EQ(list[19999].vertices[1][0], 20000.0f);
  EXPECT_EQ(list.groupKeys().size(), 3u);

  // The move is made from a copy, so the original list is still there to compare with.
  TriangleInfoList copy(list);
  TriangleInfoList moved(std::move(copy));
  ASSERT_EQ(moved.size(), list.size());
  // Checks 21 triangles out of 20000. The step is not a multiple of 3, so the samples take in all
  // three colours.
  for (OdUInt32 i = 0; i < list.size(); i += 997)
    EXPECT_EQ(triOf(moved[i]), triOf(list[i]));
  EXPECT_EQ(moved.groupSizes(), list.groupSizes());

  // Leaves the triangles with red 0 and red 1. The one added next has red 0 and joins the first
  // group, so the sizes become 2 and 1, and red 2 must no longer have a key.
  moved.resize(2);
  add(moved, 7, 0, 0, 0);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved.groupKeys().size(), 2u) << "the third colour's triangles are gone";
  EXPECT_EQ(moved.groupSizes(), (std::vector<OdUInt32>{2, 1}));
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  OdPrcExportContextPtr pContext = OdPrcExportContext::createObject();
  OdPrc3dTessPtr pTess = buildPrcTessellation(*pFs, moved, *pContext);
  const std::vector<std::vector<Tri>> faces = facesOf(*pTess);
  ASSERT_EQ(faces.size(), 2u);
  // Triangles 0 and 2 of the list share a face although triangle 1 stands between them, and they
  // keep their list order in it.
  EXPECT_EQ(faces[0], (std::vector<Tri>{triOf(moved[0]), triOf(moved[2])}));
  EXPECT_EQ(faces[1], (std::vector<Tri>{triOf(moved[1])}));

  // A large block left by one list and taken by the next holds only the new triangles.
  for (int round = 0; round < 2; ++round)
  {
    // Destroyed at the end of each round, before the next list is made. The second round moves x
    // by 1 and uses red 1, so anything left from the first would show in the position, the colour
    // or the number of groups.
    TriangleInfoList large;
    large.reserve(80000);
    for (int i = 0; i < 80000; ++i)
      add(large, i + round, OdUInt8(round), 0, 0);
    ASSERT_EQ(large.size(), 80000u);
    EXPECT_EQ(large[79999].vertices[0][0], float(79999 + round));
    EXPECT_EQ(large.groupKeys().size(), 1u);
    EXPECT_EQ(large.groupOf(79999), 0u);
    EXPECT_EQ(large[0].color.red(), round);
  }
}

TEST_F(PrcSetupTest, TrianglesAreGroupedIntoFacesByColourThenAlpha)
{
  struct Case
  {
    const char* name;
    std::function<void(TriangleInfoList&)> fill;
    // Per face, the list positions of its triangles.
    std::vector<std::vector<int>> faces;
  };
  // Faces are ordered by red, then green, then blue, then alpha, whatever the order of adding. So
  // alpha 128 comes before 255 though it was added second, and pure blue comes before pure green,
  // which comes before pure red. Within a face the triangles stay in list order.
  const Case cases[] = {
    {"one colour", [](TriangleInfoList& l) { for (int i = 0; i < 4; ++i) add(l, i, 9, 9, 9); }, {{0, 1, 2, 3}}},
    {"two alphas", [](TriangleInfoList& l) { add(l, 0, 9, 9, 9, 255); add(l, 1, 9, 9, 9, 128); }, {{1}, {0}}},
    {"red, green, blue order",
     [](TriangleInfoList& l) { add(l, 0, 0, 0, 255); add(l, 1, 1, 0, 0); add(l, 2, 0, 1, 0); },
     {{0}, {2}, {1}}},
    {"far apart in one face",
     [](TriangleInfoList& l) { add(l, 0, 5, 0, 0); add(l, 1, 0, 5, 0); add(l, 2, 0, 5, 0); add(l, 3, 5, 0, 0); },
     {{1, 2}, {0, 3}}},
    {"empty", [](TriangleInfoList&) {}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TriangleInfoList list;
    c.fill(list);
    OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
    // The structure already holds another tessellation, so the checks show that the new one is
    // added at the end and does not replace it.
    pFs->fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(OdPrc3dTess::createObject().get()));
    OdPrcExportContextPtr pContext = OdPrcExportContext::createObject();
    OdPrc3dTessPtr pTess = buildPrcTessellation(*pFs, list, *pContext);
    ASSERT_EQ(pFs->fileStructureTessellation().tessellations().size(), 2u);
    EXPECT_EQ(pFs->fileStructureTessellation().tessellations().last().get(), pTess.get()) << "the last of the list";
    // Holds for the empty list too: the result is still marked as calculated and as having faces,
    // though it has none.
    EXPECT_TRUE(pTess->isCalculated() && pTess->hasFaces() && !pTess->hasLoops() && !pTess->mustRecalculateNormals());
    const std::vector<std::vector<Tri>> faces = facesOf(*pTess);
    // Fatal, because the loop below uses the same index for both lists of faces.
    ASSERT_EQ(faces.size(), c.faces.size());
    OdUInt32 start = 0;
    for (size_t f = 0; f < faces.size(); ++f)
    {
      const OdPrcTessFace& face = pTess->faceTessellation()[unsigned(f)];
      // With two triangles in the first face, as in the case of those far apart, the second face
      // starts at 12.
      EXPECT_EQ(face.startTriangulated(), start) << "six indices for each triangle before";
      EXPECT_EQ(face.behaviour(), 1u);
      EXPECT_EQ(face.usedEntitiesFlag(), 2u);
      ASSERT_EQ(face.sizesTriangulated().size(), 1u);
      EXPECT_EQ(face.sizesTriangulated()[0], c.faces[f].size());
      ASSERT_EQ(face.lineAttributes().size(), 1u);
      EXPECT_EQ(face.lineAttributes()[0].fileStructure(), pFs.get());
      ASSERT_EQ(faces[f].size(), c.faces[f].size());
      for (size_t k = 0; k < faces[f].size(); ++k)
        EXPECT_EQ(faces[f][k], triOf(list[unsigned(c.faces[f][k])]));
      start += 6 * OdUInt32(c.faces[f].size());
    }
    // Merging shortens the arrays of points and normals but not the indices; each triangle keeps
    // its six.
    EXPECT_EQ(pTess->triangulatedIndex().size(), 6 * list.size());
  }
}

// The points and normals are merged as the tessellation's own exact merge
// does it: every corner written out in face order, then `optimize` keeps
// each triple of the very same doubles once, first seen first. Lists with
// many distinct triples (the table grows), corners shared across faces,
// one large enough to be merged on several threads, NaNs (the same bits
// are the same triple) and zeros of both signs, which are other doubles.
TEST_F(PrcSetupTest, CornersAreMergedAsTheExactMergeDoes)
{
  struct Case
  {
    const char* name;
    std::function<void(TriangleInfoList&)> fill;
  };
  const Case cases[] = {
    {"a strip in three colours",
     [](TriangleInfoList& l) {
       for (int i = 0; i < 3000; ++i)
       {
         // Integer division: two triangles in a row share an x. Triangle 0 ends its first edge at
         // (1, 0, 0), where triangle 2 begins, and as their alphas are 128 and 255 the shared
         // point belongs to two faces.
         const double x = i / 2, y = i % 2;
         const OdGeVector3d n(0.0, 0.01 * (i % 7), 1.0);
         const OdUInt8 c = OdUInt8(50 * ((i / 11) % 3));
         appendTriangle(l, n, n, n, OdGePoint3d(x, y, 0), OdGePoint3d(x + 1, y, 0), OdGePoint3d(x, y + 1, 0.5 * (i % 3)), c,
                        c, 9, (i % 5) ? 255 : 128);
       }
     }},
    {"a large strip, merged in runs and parts",
     [](TriangleInfoList& l) {
       for (int i = 0; i < 40000; ++i)
       {
         const double x = i / 2, y = (i / 2) % 3;
         const OdGeVector3d n(0.0, 0.01 * (i % 7), 1.0);
         // One corner has the normal turned round, so opposite directions must stay apart while
         // points are shared.
         appendTriangle(l, n, n, -n, OdGePoint3d(x, y, 0), OdGePoint3d(x + 1, y, 0), OdGePoint3d(x, y + 1, 0.5 * (i % 3)),
                        OdUInt8(50 * ((i / 11) % 3)), 9, 9, (i % 5) ? 255 : 128);
       }
     }},
    {"every corner its own",
     [](TriangleInfoList& l) {
       for (int i = 0; i < 2000; ++i)
       {
         const OdGeVector3d n(std::sin(i), std::cos(i), 0.5);
         appendTriangle(l, n, -n, n * 2, OdGePoint3d(i, 0.5 * i, 3), OdGePoint3d(-i, i, 1e-3 * i), OdGePoint3d(i, i, i),
                        OdUInt8(i % 4), 0, 0, 255);
       }
     }},
    {"NaNs and infinities",
     [](TriangleInfoList& l) {
       // One NaN value is used throughout, so its bits agree. A NaN is unequal even to itself, so
       // a merge that compared with == would not join these corners.
       const double nan = std::nan(""), inf = HUGE_VAL;
       const OdGeVector3d odd(nan, 0, 1), up(0, 0, 1);
       for (int i = 0; i < 3; ++i)
         appendTriangle(l, odd, up, odd, OdGePoint3d(nan, 0, 1), OdGePoint3d(inf, -inf, 0), OdGePoint3d(i, nan, 0), 1, 2,
                        3, 255);
     }},
    {"signed zeros",
     [](TriangleInfoList& l) {
       // 0.0 and -0.0 compare equal but have different bits. Merging by value would join them and
       // give shorter arrays than the expected ones.
       const OdGeVector3d up(0, 0, 1), down(-0.0, 0.0, 1);
       appendTriangle(l, up, down, up, OdGePoint3d(0, 0, 0), OdGePoint3d(-0.0, 0, 0), OdGePoint3d(0, -0.0, 0), 1, 2, 3, 255);
       appendTriangle(l, down, up, down, OdGePoint3d(-0.0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, -0.0), 1, 2, 3, 255);
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TriangleInfoList list;
    c.fill(list);
    OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
    OdPrcExportContextPtr pContext = OdPrcExportContext::createObject();
    OdPrc3dTessPtr pTess = buildPrcTessellation(*pFs, list, *pContext);
    // The same faces (by colour, then alpha, each in list order) with every
    // corner written out, then merged.
    std::vector<OdUInt32> order(list.size());
    for (OdUInt32 i = 0; i < list.size(); ++i)
      order[i] = i;
    // The sort must be stable, because triangles of equal colour and alpha have to stay in list
    // order as they do in the built faces.
    std::stable_sort(order.begin(), order.end(), [&list](OdUInt32 a, OdUInt32 b) {
      return std::make_pair(list[a].color.color(), list[a].alpha) < std::make_pair(list[b].color.color(), list[b].alpha);
    });
    OdPrc3dTessPtr pAll = OdPrc3dTess::createObject();
    for (OdUInt32 i : order)
      for (int corner = 0; corner < 3; ++corner)
      {
        // Taken before the corner is written, so it is the place where its values begin: 0, 3, 6
        // and so on. Points and normals grow together here, so one number serves for both indices.
        const OdUInt32 at = pAll->coordinates().size();
        for (int j = 0; j < 3; ++j)
        {
          // The cast matches the single precision that the built tessellation gives to normals;
          // without it 0.01 would have other bits and the comparison would fail.
          pAll->normalCoordinate().push_back(float(list[i].normals[corner][j]));
          pAll->coordinates().push_back(list[i].vertices[corner][j]);
        }
        pAll->triangulatedIndex().push_back(at);
        pAll->triangulatedIndex().push_back(at);
      }
    // A tolerance of 0 joins equal triples alone and rewrites the indices to match.
    pAll->optimize(0.0);
    // Views the doubles as 64-bit integers. Comparing them as numbers would report equal NaNs as
    // different and miss a zero that changed its sign.
    const auto bits = [](const OdPrcDoubleArray& a) {
      return std::vector<OdUInt64>(reinterpret_cast<const OdUInt64*>(a.getPtr()),
                                   reinterpret_cast<const OdUInt64*>(a.getPtr()) + a.size());
    };
    EXPECT_EQ(bits(pTess->coordinates()), bits(pAll->coordinates()));
    EXPECT_EQ(bits(pTess->normalCoordinate()), bits(pAll->normalCoordinate()));
    EXPECT_TRUE(pTess->triangulatedIndex() == pAll->triangulatedIndex());
    // At most nine coordinates for a triangle, the size with nothing merged.
    EXPECT_LT(pTess->coordinates().size(), 9 * list.size() + 1);
  }
}

TEST_F(PrcSetupTest, ANullLineStyleLeavesThatFaceWithoutAttribute)
{
  TriangleInfoList list;
  add(list, 0, 1, 0, 0);
  add(list, 1, 0, 1, 0);
  OdCmEntityColor refused;
  // The colour of the second triangle. Green sorts before red, so the refused triangle makes face
  // 0 although it was added last.
  refused.setRGB(0, 1, 0);
  OdSmartPtr<ChoosyContext> pContext = OdRxObjectImpl<ChoosyContext>::createObject();
  pContext->refused = refused.color();
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  OdPrc3dTessPtr pTess = buildPrcTessellation(*pFs, list, *pContext);
  ASSERT_EQ(pTess->faceTessellation().size(), 2u);
  // A null id leaves the list of attributes empty instead of putting a null entry in it; the face
  // itself is still made, and the next one gets its attribute as usual.
  EXPECT_TRUE(pTess->faceTessellation()[0].lineAttributes().empty());
  EXPECT_EQ(pTess->faceTessellation()[1].lineAttributes().size(), 1u);
}

TEST_F(PrcSetupTest, AFailureWhileBuildingLeavesTheStructureAsItWas)
{
  TriangleInfoList list;
  add(list, 0, 1, 0, 0);
  OdSmartPtr<ChoosyContext> pContext = OdRxObjectImpl<ChoosyContext>::createObject();
  pContext->fail = true;
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  // The exception reaches the caller, and the structure must not be left with a half-built
  // tessellation in its list.
  EXPECT_THROW(buildPrcTessellation(*pFs, list, *pContext), OdError);
  EXPECT_TRUE(pFs->fileStructureTessellation().tessellations().empty());
}

TEST_F(PrcSetupTest, TriangleExtentsHoldEveryCorner)
{
  TriangleInfoList list;
  OdGeExtents3d box;
  // With no triangles the box stays inverted, its minimum at 1e20 and its maximum at -1e20, so a
  // caller has to check for an empty list before using the size.
  computeTrianglesExtents(list, box);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(1e20, 1e20, 1e20));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(-1e20, -1e20, -1e20));
  add(list, 2, 1, 1, 1);
  computeTrianglesExtents(list, box);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(2, 0, 0));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(3, 1, 0));
  const OdGeVector3d n(0, 0, 1);
  // The low x, the high y and the low z come from three different corners, while the high x of 3
  // is still that of the first triangle.
  appendTriangle(list, n, n, n, OdGePoint3d(-5, 0, 1), OdGePoint3d(0, 7, 0), OdGePoint3d(0, 0, -2), 1, 1, 1, 255);
  computeTrianglesExtents(list, box);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(-5, 0, -2));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(3, 7, 1));
}

// Builds reuse the room of those before: a tessellation made in room
// another one filled before holds the very bytes of one made in room kept
// by none (the file's own ids aside).
TEST_F(PrcSetupTest, ABuildInTheRoomOfAnotherMakesTheSameArrays)
{
  // Salt changes positions, normals and green, so that two fills differ throughout. Sixteen reds
  // and two alphas give 32 faces, and steps between the divisors scatter the triangles of a face
  // over the list.
  const auto fill = [](TriangleInfoList& l, int count, int salt) {
    for (int i = 0; i < count; ++i)
    {
      const double x = (i / 2) % 300 + salt, y = i / 600, z = 0.01 * ((i * 7 + salt) % 13);
      const OdGeVector3d n(0.01 * (i % 5), 0.001 * salt, 1.0);
      appendTriangle(l, n, n, n, OdGePoint3d(x, y, z), OdGePoint3d(x + 1, y, z), OdGePoint3d(x, y + 1, z),
                     OdUInt8(16 * ((i / 97) % 16)), OdUInt8(salt), 7, ((i / 13) % 2) ? 255 : 128);
    }
  };
  // The arrays and faces as bytes.
  const auto bytesOf = [](const TriangleInfoList& list) {
    // Each call has its own structure and context, so builds have nothing in common but the room
    // that was kept.
    OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
    OdPrcExportContextPtr pContext = OdPrcExportContext::createObject();
    const OdPrc3dTessPtr pTess = buildPrcTessellation(*pFs, list, *pContext);
    std::string out;
    const auto put = [&out](const void* p, size_t bytes) { out.append(static_cast<const char*>(p), bytes); };
    put(pTess->coordinates().getPtr(), pTess->coordinates().size() * sizeof(double));
    put(pTess->normalCoordinate().getPtr(), pTess->normalCoordinate().size() * sizeof(double));
    put(pTess->triangulatedIndex().getPtr(), pTess->triangulatedIndex().size() * sizeof(OdUInt32));
    for (const OdPrcTessFace& f : pTess->faceTessellation())
    {
      // Start and count are added as well, since equal arrays could still be divided into faces
      // differently.
      const OdUInt32 face[2] = {f.startTriangulated(), f.sizesTriangulated()[0]};
      put(face, sizeof(face));
    }
    return out;
  };
  // Large enough that lists, merge and arrays take blocks that are kept.
  const int count = 150000;
  // Gives back room kept from earlier builds, so that the first one starts without any and can
  // serve as the reference.
  releaseKeptPrcTriangleRoom();
  std::string first;
  {
    TriangleInfoList list;
    fill(list, count, 0);
    first = bytesOf(list);
  }
  {
    TriangleInfoList other;
    // Larger than the list built afterwards and with other contents: if the next build failed to
    // overwrite some of the reused room, or took a size from it, the bytes would differ.
    fill(other, count + 20000, 3);
    // Shows that the two fills really differ; otherwise the equality below would prove nothing.
    EXPECT_NE(bytesOf(other), first);
  }
  TriangleInfoList again;
  fill(again, count, 0);
  // Compared inside EXPECT_TRUE, so a failure does not print both strings; the indices alone take
  // 3.6 million bytes.
  EXPECT_TRUE(bytesOf(again) == first);
  // Leaves no kept room behind for whatever test runs next.
  releaseKeptPrcTriangleRoom();
}
