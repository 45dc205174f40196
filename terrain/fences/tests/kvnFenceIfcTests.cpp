// The fence in IFC: its representation list places the meshes exactly where
// the drawing puts them, with the fixed variants, and goes into a model as
// one building element proxy under the site.
#include "kvnFenceTestFixture.h"
#include "../../builders/tests/kvnIfcWrittenAndChecked.h"

#include "TTerrainAccess.h"
#include "kvnIfcCheck.h"

#include "OdGiRecorder.h"
#include "OdIfcGeometryFixtures.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

// A point as three whole numbers, so that it can be ordered and compared exactly inside a set.
typedef std::tuple<long long, long long, long long> Key;

Key keyOf(const OdGePoint3d& p)
{
  // Rounds to a hundred-thousandth of a unit: 1.234567 becomes 123457. The drawing and the list
  // reach a point through different calculations, and the last digits of the doubles need not
  // agree.
  return Key(std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5));
}

// A multiset ignores the order in which meshes come but still counts repeats, so a mesh placed
// twice or left out shows up.
std::multiset<Key> keysOf(const std::vector<OdGePoint3d>& points)
{
  std::multiset<Key> keys;
  for (const OdGePoint3d& p : points)
    keys.insert(keyOf(p));
  return keys;
}

// The terrain's elevation function is static and outlives a fence, so the tests that set a slope
// clear it again at their end.
class FenceIfcTest : public FenceOnTerrainFixture
{
protected:
  // Where the list puts each mesh: its first drawn vertex under the pair's matrix.
  static std::multiset<Key> placedKeys(const kvnDbFence::RepresentationList& list)
  {
    // Mesh vertices are in the mesh's own coordinates; each is taken through the matrix of its
    // pair before it is compared with a drawn one.
    std::vector<OdGePoint3d> points;
    for (const auto& pair : list)
      for (const kvnDbPolyMeshPtr& mesh : pair.second)
        for (const OdGePoint3d& p : shells(mesh.get()))
          points.push_back(pair.first * p);
    return keysOf(points);
  }

  // The meshes of a chain of the part cache.
  static std::vector<kvnDbPolyMesh*> chain(const kvnDbFence* fence, kvnDbFence::PartRow row, int variant)
  {
    // partMeshGroup gives the first index of the chain and getNextGroupMeshIndex the following
    // ones, until a negative index ends it; a row without meshes gives an empty result. The
    // pointers hold no reference, so use them only while the fence lives and is not built again.
    std::vector<kvnDbPolyMesh*> out;
    for (int i = fence->partMeshGroup(row, variant); i >= 0; i = fence->partMeshes().getNextGroupMeshIndex(i))
    {
      kvnDbPolyMeshPtr mesh;
      if (fence->partMeshes().getMeshAt(i, mesh) && !mesh.isNull())
        out.push_back(mesh.get());
    }
    return out;
  }
};

} // namespace

TEST_F(FenceIfcTest, TheRepresentationListPlacesEveryMeshWhereTheDrawingDoes)
{
  OdArray<SFenceGate> gates;
  gates.append(gateAt(5, 1.9, 0.6));
  // Station 50 cannot be placed on the fence, so this gate must add nothing to the drawing or to
  // the list.
  gates.append(gateAt(50, 1.9, 0.6));
  struct Case
  {
    const char* name;
    std::function<void(SFenceParameters&)> change;
    OdArray<SFenceGate> gates;
    double slope;
  };
  const std::vector<Case> cases = {
    { "plain, no boards", [](SFenceParameters& p) { p.BoardType = SFenceParameters::kNoBoards; }, {}, 0.0 },
    { "boards alternating, scrambled", [](SFenceParameters& p) { p.CapType = SFenceParameters::kCapPrism; }, {}, 0.0 },
    { "boards on one side, not scrambled",
      [](SFenceParameters& p) {
        p.AlternateBoards = false;
        p.UVScrambling = false;
        p.BoardVType = SFenceParameters::kBoardSemiCircular;
      },
      {}, 0.0 },
    { "stepped on a slope", [](SFenceParameters& p) { p.Stepped = true; }, {}, 0.1 },
    { "a placed gate and one that is not", {}, gates, 0.0 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Set before the fence is built, because the build takes its heights from the terrain.
    useTerrain(1.0, c.slope);
    kvnDbFencePtr fence = builtFence(c.change, c.gates);
    const kvnDbFence::RepresentationList list = fence->ifcRepresentationList();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list[0].first.isEqualTo(OdGeMatrix3d::kIdentity)) << "the rails in place first";
    EXPECT_EQ(int(list[0].second.size()), fence->railMeshes().getMeshCount());
    for (size_t i = 1; i < list.size(); ++i)
      EXPECT_FALSE(list[i].second.empty()) << "only pairs with meshes after the rails";
    // Compares number and position together: an extra, missing or shifted mesh changes one of the
    // two sets.
    EXPECT_EQ(placedKeys(list), keysOf(shells(fence))) << "every mesh where the drawing draws it";
    EXPECT_EQ(placedKeys(fence->ifcRepresentationList()), placedKeys(list)) << "the same on every call";
  }
  TTerrainAccess::setElevationFunction(nullptr);
}

TEST_F(FenceIfcTest, ColumnsAndBoardsTakeTheFixedVariantsAndStepsAndNoBoardsCrossAnOpening)
{
  const std::array<int, kvnDbFence::kVariants> table = kvnDbFence::variantTable();
  // Sorting a copy shows a repeated or missing variant at once, since a permutation sorts to 0, 1,
  // 2 and so on. The table keeps its own order for the column checks below.
  std::array<int, kvnDbFence::kVariants> sorted = table;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kvnDbFence::kVariants; ++i)
    EXPECT_EQ(sorted[size_t(i)], i) << "a permutation of the 15 variants";
  EXPECT_EQ(kvnDbFence::variantTable(), table);

  for (bool scrambled : { true, false })
  {
    SCOPED_TRACE(scrambled ? "scrambled" : "not scrambled");
    kvnDbFencePtr fence = builtFence([&](SFenceParameters& p) {
      p.UVScrambling = scrambled;
      p.BoardType = SFenceParameters::kNoBoards;
    });
    const kvnDbFence::RepresentationList list = fence->ifcRepresentationList();
    // One pair for the rails and one for each column. There are no boards or gates here, so column
    // i is at i + 1.
    ASSERT_EQ(list.size(), 1 + fence->columns().size());
    for (size_t i = 0; i < fence->columns().size(); ++i)
    {
      // The table repeats after its last entry: with 15 variants, column 16 takes the same one as
      // column 1. Without scrambling each column uses variant 0.
      const int v = scrambled ? table[i % kvnDbFence::kVariants] : 0;
      const std::vector<kvnDbPolyMesh*> body = chain(fence, kvnDbFence::kColumnBodies, v);
      ASSERT_FALSE(body.empty());
      // Meshes of the cap may follow the body's in the same pair, so the pair can be longer, but
      // the body's must come first.
      ASSERT_GE(list[i + 1].second.size(), body.size());
      // Compared by address: the list must hand out the cached template meshes themselves, not
      // equal copies.
      for (size_t k = 0; k < body.size(); ++k)
        EXPECT_EQ(list[i + 1].second[k].get(), body[k]) << "column " << i;
    }
  }

  // A stepped fence: each column lowered by the largest step and raised by its own.
  useTerrain(1.0, 0.1);
  kvnDbFencePtr stepped = builtFence([](SFenceParameters& p) {
    p.Stepped = true;
    p.BoardType = SFenceParameters::kNoBoards;
  });
  SFenceParameters p;
  stepped->getParams(p);
  // With no step at all the formula below would reduce to the column's own height and prove
  // nothing.
  ASSERT_GT(p.MaxStep, 0.0);
  const kvnDbFence::RepresentationList list = stepped->ifcRepresentationList();
  for (size_t i = 0; i < stepped->columns().size(); ++i)
  {
    const SFenceColumn& c = stepped->columns()[i];
    // For a column at height 0 with a step of 0.2 and a largest step of 0.5 the matrix gives -0.3.
    // The column with the largest step stays at its own height.
    EXPECT_NEAR(list[i + 1].first.translation().z, c.position.z + std::fabs(c.stepExtra) - std::fabs(p.MaxStep),
                1e-9);
  }
  TTerrainAccess::setElevationFunction(nullptr);

  // Boards: none across the gate opening, and the boards of each run numbered from 0.
  OdArray<SFenceGate> gates;
  gates.append(gateAt(5, 1.9, 0.0));
  kvnDbFencePtr gated = builtFence({}, gates);
  gated->getGates(gates);
  ASSERT_TRUE(gates[0].placed);
  int boards = 0;
  const int n = int(gated->columns().size());
  // Without a callback the call places nothing and only returns how many boards the stretch would
  // get.
  for (int i = 1; i < n; ++i)
    boards += gated->placePartialBoards(i - 1, i, nullptr);
  int opening = -1;
  for (int i = 0; i < n; ++i)
    if (gated->columns()[size_t(i)].kind == SFenceColumn::kGateStart)
      opening = i;
  ASSERT_GE(opening, 0);
  // The column after a gate's start is the gate's end, so these two bound the opening.
  EXPECT_EQ(gated->placePartialBoards(opening, opening + 1, nullptr), 0);
  int leaves = 0;
  // The callback runs once per leaf, so counting its calls counts the leaves.
  gated->placeGates([&](const OdGeMatrix3d&, const CEntityMeshManager&, const std::vector<int>&) { ++leaves; });
  // The list adds up as one pair for the rails, n for the columns, then one for each board and
  // each leaf.
  EXPECT_EQ(int(gated->ifcRepresentationList().size()), 1 + n + boards + leaves);
  EXPECT_EQ(leaves, 2) << "a double leaf gate";
}

TEST_F(FenceIfcTest, TheFenceGoesIntoTheModelAsOneProxyThatTheOutsideReaderOpens)
{
  OdArray<SFenceGate> gates;
  gates.append(gateAt(5, 1.9, 0.6));
  kvnDbFencePtr fence = builtFence({}, gates);
  EXPECT_EQ(fence->getSubentVisName(3), OdString(OD_T("Fence")));
  EXPECT_EQ(fence->getGUID(0), fence->ifcData()->guid);
  EXPECT_EQ(fence->getGUID(7), fence->ifcData()->guid);
  EXPECT_EQ(fence->getVisDataCount(0), (unsigned long)fence->partMeshes().getMeshCount());
  EXPECT_NE(fence->getVisDataAt(0, 0), nullptr);
  // The count itself is the first index out of range, and it is answered with null.
  EXPECT_EQ(fence->getVisDataAt(fence->getVisDataCount(0), 0), nullptr) << "past the last mesh";
  EXPECT_EQ(fence->appendToProject(nullptr), eNullPtr);
  kvnDbFencePtr loose = kvnDbFence::createObject();
  int dummy = 0;
  // The stub is merely an address that is not null. It leads to no real object, so the fence has
  // to notice that it is in no drawing before it follows the pointer.
  EXPECT_EQ(loose->appendToProject(reinterpret_cast<OdDbStub*>(&dummy)), eNullObjectId) << "not in a drawing";
  EXPECT_EQ(loose->removeFromProject(reinterpret_cast<OdDbStub*>(&dummy)), eNullObjectId);
  EXPECT_TRUE(loose->getTransformation().isEqualTo(OdGeMatrix3d::kIdentity));

  ifcfix::Writer w("IFC4X3");
  w.project("$");
  // The number of the site's instance, kept to find the site again once the text has been read as
  // a model.
  const int siteNumber = w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
  OdIfcFilePtr file = ifcfix::readText(w.text());
  OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadWrite);
  OdDAIObjectId context = model->getInstance(std::uint64_t(w.context()));
  const OdDAIObjectId site = model->getInstance(std::uint64_t(siteNumber));
  // The file was written as IFC4X3, so a call that names another version is refused, and the empty
  // extent below shows that it left no half-made proxy behind.
  EXPECT_EQ(fence->createIfcEntities(model.get(), kvn::ifc::kIfc4, 0, context), eInvalidInput)
    << "another version passed on from the writer";
  EXPECT_EQ(model->getEntityExtent("ifcbuildingelementproxy").size(), 0u);
  ASSERT_EQ(fence->createIfcEntities(model.get(), kvn::ifc::kIfc4x3, 0, context), eOk);
  const OdDAIObjectIds proxies = model->getEntityExtent("ifcbuildingelementproxy");
  ASSERT_EQ(proxies.size(), 1u);
  OdDAI::ApplicationInstancePtr proxy = proxies[0].openObject();
  OdAnsiString text;
  proxy->getAttr("globalid") >> text;
  EXPECT_EQ(text, fence->ifcData()->guid);
  OdString name, objectType;
  proxy->getAttr("name").toString(name);
  proxy->getAttr("objecttype").toString(objectType);
  EXPECT_EQ(name, OdString(OD_T("Fence")));
  EXPECT_EQ(objectType, OdString(OD_T("CustomPFence")));
  // In IFC a predefined type of USERDEFINED calls for the object type to name the kind, so the two
  // attributes belong together.
  proxy->getAttr("predefinedtype") >> text;
  EXPECT_EQ(text, OdAnsiString("USERDEFINED"));
  const OdDAIObjectIds relations = model->getEntityExtent("ifcrelaggregates");
  ASSERT_EQ(relations.size(), 1u);
  const OdRxValue relating = relations[0].openObject()->getAttr("relatingobject");
  // get returns a pointer that is null when the value has another type, so it is checked before it
  // is followed.
  ASSERT_TRUE(relating.get<OdDAIObjectId>());
  EXPECT_EQ(*relating.get<OdDAIObjectId>(), site);

  QTemporaryDir dir;
  kvn::testing::IfcCheck check;
  ASSERT_NO_FATAL_FAILURE(kvnWriteAndCheckIfc(file, dir.filePath(QStringLiteral("fence.ifc")), check));
  // The checker lists its meshes by instance number, so the proxy's handle is the key. A triangle
  // count above 0 shows that the reader could turn the written representation into geometry.
  const QString id = QString::number(proxy->id().getHandle());
  EXPECT_GT(check.json.value("meshes").toObject().value(id).toObject().value("triangles").toInt(), 0);
}
