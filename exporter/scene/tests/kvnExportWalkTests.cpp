// The walk over model space into a recording receiver: transforms and
// inherited materials per occurrence, xBlocks in their representation, the
// simplifier's material, normal and texture rules, and element names.
#include "kvnExportTestSupport.h"

#include "kvnAssimpSceneReceiver.h"
#include "kvnDatasmithSceneReceiver.h"
#include "kvnFakeProjectManager.h"

#include "kvnBlockWalk.h"
#include "kvnServices.h"
#include "OdDbBlockReference.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbSubDMesh.h"

#include <QSet>
#include <QUuid>
#include "OdGiRecorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// What the walk handed over, call by call.
class RecordingReceiver : public kvnIGeometryExportReceiver
{
public:
  struct Entity
  {
    OdDbObjectId id, byBlock, byLayer;
    OdGeMatrix3d transform;
    int triangles = 0;
  };
  struct Triangle
  {
    OdDbObjectId entity, material;
    int faceIndex;
    OdGePoint3d p[3], uv[3];
    OdGeVector3d n[3];
  };
  std::vector<Entity> entities;
  std::vector<Triangle> triangles;
  bool drawAll = true;
  bool open = false;

  void beginEntity(OdDbObjectId byBlock, OdDbObjectId byLayer, OdDbEntity* entity, const OdGeMatrix3d& transform,
                   bool& draw) override
  {
    EXPECT_FALSE(draw);
    EXPECT_FALSE(open) << "calls of two entities interleave";
    open = true;
    entities.push_back({entity->objectId(), byBlock, byLayer, transform, 0});
    draw = drawAll;
  }
  void endEntity(OdDbEntity* entity) override
  {
    EXPECT_TRUE(open);
    EXPECT_EQ(entity->objectId(), entities.back().id);
    open = false;
  }
  void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId, const OdGePoint3d* v,
                   const OdGeVector3d* n, const OdGePoint3d* t, const OdDbObjectId& material,
                   const OdGeMatrix3d& transform) override
  {
    EXPECT_TRUE(open);
    EXPECT_TRUE(transform.isEqualTo(OdGeMatrix3d::kIdentity));
    Triangle tri{entityId, material, faceIndex, {}, {}, {}};
    const int corners[3] = {i0, i1, i2};
    for (int k = 0; k < 3; ++k)
    {
      tri.p[k] = v[corners[k]];
      tri.n[k] = n[corners[k]];
      tri.uv[k] = t[corners[k]];
    }
    triangles.push_back(tri);
    ++entities.back().triangles;
  }
  // The bound announced before each shell or mesh.
  std::vector<OdUInt32> bounds;
  void primitiveTriangles(OdUInt32 count) override
  {
    EXPECT_TRUE(open);
    bounds.push_back(count);
  }
  virtual ~RecordingReceiver() = default;

  std::vector<Entity> of(const OdDbObjectId& id) const
  {
    std::vector<Entity> found;
    for (const Entity& e : entities)
      if (e.id == id)
        found.push_back(e);
    return found;
  }
};

class ExportWalkTest : public ExportDrawingTest
{
protected:
  RecordingReceiver run(int representation = 4)
  {
    RecordingReceiver receiver;
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &receiver, representation);
    EXPECT_FALSE(receiver.open);
    return receiver;
  }
};

bool near(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.entry[r][c] - b.entry[r][c]) > 1e-9)
        return false;
  return true;
}

TEST_F(ExportWalkTest, NothingIsOfferedWithoutADrawingOrViewport)
{
  append(box(1.0));
  RecordingReceiver receiver;
  exportDatabaseView(OdDbDatabasePtr(), m_pDb->activeViewportId(), &receiver, 4);
  exportDatabaseView(m_pDb, OdDbObjectId(), &receiver, 4);
  EXPECT_TRUE(receiver.entities.empty());
  EXPECT_EQ(run().entities.size(), 1u);
  EXPECT_EQ(run().entities.size(), 1u);  // the drawing handed over before is still there
}

TEST_F(ExportWalkTest, OccurrencesGetTheirTransformsAndInheritedMaterials)
{
  const OdDbObjectId red = newMaterial(OD_T("Red")), green = newMaterial(OD_T("Green")),
                     stone = newMaterial(OD_T("Stone"));
  const OdDbObjectId paved = newLayer(OD_T("Paved"), stone), bare = newLayer(OD_T("Bare"), OdDbObjectId());
  const OdDbObjectId layerZero =
      OdDbLayerTableRecordPtr(m_pDb->getLayerZeroId().safeOpenObject())->materialId();
  const OdDbObjectId inner = newBlock(OD_T("Inner")), outer = newBlock(OD_T("Outer"));
  const OdDbObjectId leaf = append(square(), inner);
  {
    OdDbEntityPtr entity = leaf.safeOpenObject(OdDb::kForWrite);
    entity->setLayer(bare);  // no material of its own: ByLayer comes from above
  }
  const OdGeMatrix3d shiftX = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)),
                     shiftY = OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)),
                     turn = OdGeMatrix3d::rotation(1.0, OdGeVector3d::kZAxis);
  {
    OdDbEntityPtr reference = insert(inner, shiftY, outer, m_pDb->byBlockMaterialId()).safeOpenObject(OdDb::kForWrite);
    reference->setLayer(bare);
  }
  const OdDbObjectId plain = append(square());                           // model space
  insert(inner, shiftX, OdDbObjectId(), red);                            // inserted twice,
  insert(inner, turn, OdDbObjectId(), m_pDb->byBlockMaterialId());       //   the second ByBlock
  const OdDbObjectId nested = insert(outer, shiftX, OdDbObjectId(), green);
  const OdDbObjectId after = append(square());                           // a sibling after a red reference
  {
    OdDbEntityPtr reference = nested.safeOpenObject(OdDb::kForWrite);
    reference->setLayer(paved);
  }
  RecordingReceiver r = run();
  ASSERT_EQ(r.entities.size(), 5u);
  ASSERT_EQ(r.of(plain).size(), 1u);
  EXPECT_TRUE(r.of(plain)[0].byBlock.isNull());
  EXPECT_EQ(r.of(plain)[0].byLayer, layerZero);
  EXPECT_TRUE(r.of(plain)[0].transform.isEqualTo(OdGeMatrix3d::kIdentity));
  const std::vector<RecordingReceiver::Entity> leaves = r.of(leaf);
  ASSERT_EQ(leaves.size(), 3u);
  const struct
  {
    OdGeMatrix3d transform;
    OdDbObjectId byBlock, byLayer;
  } expected[] = {{shiftX, red, layerZero},  // the reference's layer
                  {turn, OdDbObjectId(), layerZero},
                  {shiftX * shiftY, green, stone}};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_TRUE(near(leaves[i].transform, expected[i].transform));
    EXPECT_EQ(leaves[i].byBlock, expected[i].byBlock);
    EXPECT_EQ(leaves[i].byLayer, expected[i].byLayer);
  }
  // Triangles arrive in the block's coordinates each time.
  for (const RecordingReceiver::Triangle& t : r.triangles)
    for (const OdGePoint3d& p : t.p)
      EXPECT_TRUE(p.x >= -1e-9 && p.x <= 1 + 1e-9 && p.y >= -1e-9 && p.y <= 1 + 1e-9) << p.x << " " << p.y;
  ASSERT_EQ(r.of(after).size(), 1u);
  EXPECT_TRUE(r.of(after)[0].byBlock.isNull()) << "the reference's material stays with its contents";
}

TEST_F(ExportWalkTest, XBlocksExpandThroughTheirRepresentationWithItsScale)
{
  QTemporaryDir dir;
  kvnFakeProjectManager projects(dir.filePath(QStringLiteral("project")));
  const QString serviceId = QString::fromLatin1(IkvnProjectManager::serviceId());
  IkvnServices::instance()->registerService(serviceId, &projects);
  struct Unregister
  {
    QString id;
    kvnFakeProjectManager* projects;
    ~Unregister() { IkvnServices::instance()->unregisterService(id, projects); }
  } unregister{serviceId, &projects};
  // The representation's drawing: one square.
  OdDbDatabasePtr content = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  content->setINSUNITS(OdDb::kUnitsMeters);
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  {
    OdDbBlockTableRecordPtr space = content->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDb3dSolidPtr solid = box(1.0);
    solid->setDatabaseDefaults(content);
    space->appendOdDbEntity(solid);
  }
  const QString path = dir.filePath(QStringLiteral("tree.dwg"));
  content->writeFile(OdString::fromQString(path));
  content.release();
  m_pDb->writeFile(OdString::fromQString(dir.filePath(QStringLiteral("site.dwg"))));
  kvnDbXBlockPtr xblock = kvnDbXBlock::createObject();
  const OdDbObjectId xblockId = append(xblock);
  xblock->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(path), OdString());
  xblock->setScaleForRepr(kvnDbXBlock::kNavigation3D, 2.0);
  xblock->setUnitForRepr(kvnDbXBlock::kNavigation3D, OdDb::kUnitsMeters);
  const OdDbObjectId material = newMaterial(OD_T("Bark"));
  xblock->setMaterial(material);
  xblock.release();

  OdDbBlockReferencePtr instance = kvnDbXBlockPtr(xblockId.safeOpenObject())
                                       ->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, true, false);
  ASSERT_FALSE(instance.isNull());
  RecordingReceiver r = run(4);
  ASSERT_EQ(r.entities.size(), 1u);
  EXPECT_TRUE(near(r.entities[0].transform, OdGeMatrix3d::scaling(2.0) * instance->blockTransform()));
  EXPECT_EQ(r.entities[0].byBlock, instance->materialId()) << "the instance's material comes first";
  EXPECT_EQ(r.entities[0].triangles, 12);
  // An instance of ByBlock material passes the xBlock's own on.
  instance->upgradeOpen();
  instance->setMaterial(m_pDb->byBlockMaterialId());
  instance.release();
  EXPECT_EQ(run(4).entities[0].byBlock, material);
  // Without an instance for the representation the xBlock is skipped.
  kvnDbXBlockPtr empty = kvnDbXBlock::createObject();
  append(empty);
  empty.release();
  EXPECT_EQ(run(2).entities.size(), 1u);
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << "a block without any drawing misses nothing";

  // One whose drawing is not there (a drawing saved away from its content)
  // is left out, the others exported, and named once.
  kvnDbXBlockPtr lost = kvnDbXBlock::createObject();
  append(lost);
  lost->setName(OD_T("Bench"));
  lost->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(dir.filePath("gone/bench.dwg")),
                               OdString());
  lost.release();
  EXPECT_EQ(run(4).entities.size(), 1u);
  const std::vector<std::string>& warnings = m_runtime->services().warnings;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Left out of the export, their drawing not found: 1 object(s): \"Bench\""),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[0].find("bench.dwg"), std::string::npos) << warnings[0];
}

TEST_F(ExportWalkTest, LightsLinesAndErasedEntitiesAndCyclesAreHandledAsTheWalkSays)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(3, 0, 0));
  const OdDbObjectId lineId = append(line);
  line.release();
  const OdDbObjectId lightId = append(OdDbLight::createObject());
  const OdDbObjectId gone = append(square());
  OdDbEntityPtr(gone.safeOpenObject(OdDb::kForWrite))->erase();
  // A block that holds a reference to itself, and one nested deeper than the bound.
  const OdDbObjectId loop = newBlock(OD_T("Loop"));
  append(square(), loop);
  insert(loop, OdGeMatrix3d::kIdentity, loop);
  insert(loop, OdGeMatrix3d::kIdentity);
  OdDbObjectId deepest = newBlock(OD_T("D0"));
  append(square(), deepest);
  for (int level = 1; level <= 70; ++level)
  {
    const OdDbObjectId block = newBlock(OdString::fromQString(QStringLiteral("D%1").arg(level)));
    insert(deepest, OdGeMatrix3d::kIdentity, block);
    deepest = block;
  }
  insert(deepest, OdGeMatrix3d::kIdentity);
  const OdDbObjectId last = append(square());

  RecordingReceiver r = run();
  EXPECT_EQ(r.of(lineId).size(), 1u);
  EXPECT_EQ(r.of(lineId)[0].triangles, 0);
  EXPECT_EQ(r.of(lightId).size(), 1u);
  EXPECT_TRUE(r.of(gone).empty());
  EXPECT_EQ(r.of(last).size(), 1u) << "the export goes on after a cycle and the depth bound";
  // The loop's square once (the reference back to itself ends that branch); the deep square not at all.
  EXPECT_EQ(r.entities.size(), 4u);
}

class NestedExportWalkTest : public ExportWalkTest
{
protected:
  // Blocks that each insert the next twice over forty levels down to a line
  // (1,0) long, the second copy `step` further (0: one width of the next,
  // side by side), inserted in model space before a square. The top block.
  OdDbObjectId twiceNest(double step, const OdString& prefix = OD_T("Twice"))
  {
    OdDbObjectId inner = newBlock(prefix + OD_T("0"));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    m_line = append(line, inner);
    line.release();
    double width = 1.0;
    for (int level = 1; level <= 40; ++level)
    {
      const OdDbObjectId block = newBlock(prefix + OdString::fromQString(QString::number(level)));
      insert(inner, OdGeMatrix3d::kIdentity, block);
      insert(inner, OdGeMatrix3d::translation(OdGeVector3d(step > 0.0 ? step : width, 0, 0)), block);
      width *= 2;
      inner = block;
    }
    insert(inner, OdGeMatrix3d::kIdentity);
    m_last = append(square());
    return inner;
  }
  OdDbObjectId m_line, m_last;
};

// Copies one unit apart: 2^40 lines at 41 places. Each block placed again
// where it was, with the same materials, exports nothing new: each place
// once, as the view draws the reference, without a word.
TEST_F(NestedExportWalkTest, BlocksPlacedAgainWhereTheyWereExportOnce)
{
  const OdDbObjectId top = twiceNest(1.0);
  RecordingReceiver r = run();
  const std::vector<RecordingReceiver::Entity> lines = r.of(m_line);
  std::vector<double> places;
  for (const RecordingReceiver::Entity& e : lines)
  {
    EXPECT_TRUE(near(e.transform, OdGeMatrix3d::translation(OdGeVector3d(e.transform(0, 3), 0, 0))));
    places.push_back(e.transform(0, 3));
  }
  std::sort(places.begin(), places.end());
  std::vector<double> expected;
  for (int i = 0; i <= 40; ++i)
    expected.push_back(i);
  EXPECT_EQ(places, expected);
  EXPECT_EQ(r.of(m_last).size(), 1u);
  EXPECT_EQ(r.entities.size(), lines.size() + 1);
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings[0];
  // The same copies as the view draws the reference.
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
  OdDbEntityPtr reference = space->newIterator()->entity();
  std::vector<double> drawn;
  const OdGiRecordedGeometry recorded = odgiRecordDrawable(reference.get(), nullptr);
  for (const OdGiRecord& record : recorded.records())
    drawn.push_back(record.points[0].x);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, places);

  // A second reference in model space exports its copies too; one place
  // reached with another material to inherit (through a ByBlock reference
  // to the line's block) exports again.
  insert(top, OdGeMatrix3d::kIdentity);
  const OdDbObjectId red = newMaterial(OD_T("Red"));
  const OdDbObjectId middle = newBlock(OD_T("Middle")), coloured = newBlock(OD_T("Coloured"));
  insert(OdDbEntityPtr(m_line.safeOpenObject())->ownerId(), OdGeMatrix3d::kIdentity, middle,
         m_pDb->byBlockMaterialId());
  insert(middle, OdGeMatrix3d::kIdentity, coloured);
  insert(middle, OdGeMatrix3d::kIdentity, coloured, red);
  insert(middle, OdGeMatrix3d::kIdentity, coloured);
  insert(coloured, OdGeMatrix3d::kIdentity);
  RecordingReceiver again = run();
  const std::vector<RecordingReceiver::Entity> all = again.of(m_line);
  EXPECT_EQ(all.size(), 2 * lines.size() + 2);
  EXPECT_EQ(all.back().byBlock, red);
  EXPECT_NE(all[all.size() - 2].byBlock, red);
  EXPECT_TRUE(m_runtime->services().warnings.empty());
}

// Side by side they would offer 2^40 lines at as many places: the walk stops
// at the budget of the view, says so once, and goes on with the rest of
// model space.
TEST_F(NestedExportWalkTest, NestedCopiesStopAtTheBudgetWithAMessage)
{
  twiceNest(0.0);
  RecordingReceiver r = run();
  EXPECT_GT(r.entities.size(), 1u);
  EXPECT_LE(r.entities.size(), size_t(kvnExportNestedPlaced) + 1);
  EXPECT_EQ(r.of(m_last).size(), 1u);
  const std::vector<std::string>& warnings = m_runtime->services().warnings;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Twice40\" is drawn in part"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(std::to_string(kvnExportNestedPlaced) + " entities"), std::string::npos) << warnings[0];
  // The walk the application offers the modules counts alike (the drawing was told already).
  size_t visited = 0;
  kvnForEachEntityInBlock(m_pDb->getModelSpaceId(), [&](OdDbEntity*, const OdGeMatrix3d&, bool&) { ++visited; }, true);
  EXPECT_GT(visited, 2u);
  EXPECT_LE(visited, size_t(OdDbNestedDrawBudget::kMaxNestedDrawn) + 42);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ExportWalkTest, TheTriangleMaterialIsFaceDataThenTraitsThenEntityThenByBlock)
{
  const OdDbObjectId face = newMaterial(OD_T("Face")), traits = newMaterial(OD_T("Traits")),
                     own = newMaterial(OD_T("Own"));
  const struct
  {
    bool face, traits;
    OdDbObjectId expected;  // of the second triangle; the first has the face material when given
  } cases[] = {{true, true, traits}, {false, true, traits}, {false, false, own}};
  std::vector<OdDbObjectId> ids;
  for (const auto& c : cases)
  {
    kvnTestShellPtr shell = square();
    if (c.face)
      shell->faceMaterials = {face.stub(), nullptr};
    if (c.traits)
      shell->traitsMaterial = traits;
    ids.push_back(append(shell));
    shell->setMaterial(own);
  }
  RecordingReceiver r = run();
  ASSERT_EQ(r.triangles.size(), 6u);
  for (size_t i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.triangles[2 * i].entity, ids[i]);
    EXPECT_EQ(r.triangles[2 * i].material, cases[i].face ? face : cases[i].expected);
    EXPECT_EQ(r.triangles[2 * i + 1].material, cases[i].expected);
  }
  // Nothing in the traits or on the entity: the drawing's ByBlock material.
  kvnExportGeometrySimplifier s;
  RecordingReceiver direct;
  direct.entities.push_back({});
  direct.open = true;
  s.receiver = &direct;
  s.entityId = ids[0];
  s.byBlockMaterial = m_pDb->byBlockMaterialId();
  const OdGePoint3d corners[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 indices[3] = {0, 1, 2};
  s.setVertexData(3, corners);
  s.triangleOut(indices, nullptr);
  ASSERT_EQ(direct.triangles.size(), 1u);
  EXPECT_EQ(direct.triangles[0].material, m_pDb->byBlockMaterialId());
}

TEST_F(ExportWalkTest, NormalsComeFromVerticesThenFacesThenTheTriangleAndDegenerateOnesAreZero)
{
  kvnTestShellPtr withVertexNormals = square();
  withVertexNormals->vertexNormals.assign(4, OdGeVector3d(0, 1, 0));
  withVertexNormals->mapping = {OdGePoint3d(0.1, 0.2, 0), OdGePoint3d(0.3, 0.4, 0), OdGePoint3d(0.5, 0.6, 0),
                                OdGePoint3d(0.7, 0.8, 0)};
  const OdDbObjectId a = append(withVertexNormals);
  kvnTestShellPtr withFaceNormals = square();
  withFaceNormals->faceNormals = {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0.6, 0.8)};
  const OdDbObjectId b = append(withFaceNormals);
  kvnTestShellPtr plain = square(OdGePoint3d(2, 3, 0));
  const OdDbObjectId c = append(plain);
  withVertexNormals.release();
  withFaceNormals.release();
  plain.release();

  RecordingReceiver r = run();
  ASSERT_EQ(r.triangles.size(), 6u);
  for (const RecordingReceiver::Triangle& t : r.triangles)
    for (int k = 0; k < 3; ++k)
    {
      if (t.entity == a)
      {
        EXPECT_TRUE(t.n[k].isEqualTo(OdGeVector3d(0, 1, 0)));
        EXPECT_NEAR(t.uv[k].x, 0.1 + 0.2 * (std::lround(t.p[k].x) + 3 * std::lround(t.p[k].y) -
                                             2 * std::lround(t.p[k].x) * std::lround(t.p[k].y)),
                    1e-9);
      }
      else if (t.entity == b)
        EXPECT_TRUE(t.n[k].isEqualTo(t.faceIndex == 0 ? OdGeVector3d(0, 0, 1) : OdGeVector3d(0, 0.6, 0.8)))
            << t.faceIndex;
      else
      {
        EXPECT_EQ(t.entity, c);
        EXPECT_TRUE(t.n[k].isEqualTo(OdGeVector3d(0, 0, 1)));
        // z dominant, pointing up: (P.x, -P.y, 0).
        EXPECT_NEAR(t.uv[k].x, t.p[k].x, 1e-9);
        EXPECT_NEAR(t.uv[k].y, -t.p[k].y, 1e-9);
        EXPECT_EQ(t.uv[k].z, 0.0);
      }
    }
  // A triangle of no area gets the zero normal, and its coordinates from the z rule.
  kvnExportGeometrySimplifier s;
  RecordingReceiver direct;
  s.receiver = &direct;
  s.entityId = m_pDb->getModelSpaceId();
  const OdGePoint3d line[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3), OdGePoint3d(2, 4, 6)};
  s.setVertexData(3, line);
  const OdInt32 corners[3] = {0, 1, 2};
  direct.entities.push_back({});
  direct.open = true;
  s.triangleOut(corners, nullptr);
  ASSERT_EQ(direct.triangles.size(), 1u);
  EXPECT_TRUE(direct.triangles[0].n[1].isZeroLength());
  EXPECT_NEAR(direct.triangles[0].uv[1].x, 1.0, 1e-12);
  EXPECT_NEAR(direct.triangles[0].uv[1].y, -2.0, 1e-12);
  EXPECT_EQ(s.triangleCount, 1);
  // Without a valid entity nothing is delivered or counted.
  s.entityId = OdDbObjectId();
  s.triangleOut(corners, nullptr);
  EXPECT_EQ(direct.triangles.size(), 1u);
  EXPECT_EQ(s.triangleCount, 1);
}

TEST(ExportSimplifier, TheBoxProjectionFollowsTheDominantAxis)
{
  const OdGePoint3d p(2, 3, 5);
  const struct
  {
    OdGeVector3d normal;
    OdGePoint3d uv;
  } cases[] = {
    {OdGeVector3d(0, 0, 1), OdGePoint3d(2, -3, 0)},    {OdGeVector3d(0, 0, -1), OdGePoint3d(2, 3, 0)},
    {OdGeVector3d(1, 0, 0), OdGePoint3d(3, -5, 0)},    {OdGeVector3d(-1, 0, 0), OdGePoint3d(-3, -5, 0)},
    {OdGeVector3d(0, 1, 0), OdGePoint3d(-2, -5, 0)},   {OdGeVector3d(0, -1, 0), OdGePoint3d(2, -5, 0)},
    // Ties go to the later axis: x = y to y, y = z and x = y = z to z.
    {OdGeVector3d(1, 1, 0), OdGePoint3d(-2, -5, 0)},   {OdGeVector3d(0, 1, 1), OdGePoint3d(2, -3, 0)},
    {OdGeVector3d(1, 1, 1), OdGePoint3d(2, -3, 0)},    {OdGeVector3d(0, 0, 0), OdGePoint3d(2, -3, 0)},
    // Within the tolerance a lead is a tie.
    {OdGeVector3d(1, 1 - 1e-11, 0), OdGePoint3d(-2, -5, 0)}, {OdGeVector3d(1, 1 - 1e-9, 0), OdGePoint3d(3, -5, 0)},
    {OdGeVector3d(0, 0, -1e-11), OdGePoint3d(2, -3, 0)},
  };
  for (const auto& c : cases)
  {
    const OdGePoint3d uv = kvnExportGeometrySimplifier::boxMapping(p, c.normal);
    EXPECT_TRUE(uv.isEqualTo(c.uv)) << c.normal.x << " " << c.normal.y << " " << c.normal.z << " -> " << uv.x << " "
                                    << uv.y;
  }
}

TEST_F(ExportWalkTest, SubEntitiesKeepTheIdOfTheEntityBeingDrawnAndHiddenFacesKeepTheirIndex)
{
  kvnTestShellPtr parent = square();
  const OdDbObjectId parentId = append(parent);
  kvnTestShellPtr child = square(OdGePoint3d(5, 0, 0));
  child->setDatabaseDefaults(m_pDb);
  const OdDbObjectId childId = m_pDb->addOdDbObject(child, parentId);
  parent->child = childId;
  // Three faces, the middle one hidden: the last keeps its own material.
  const OdDbObjectId first = newMaterial(OD_T("First")), third = newMaterial(OD_T("Third"));
  parent->vertices.push_back(OdGePoint3d(2, 0, 0));
  parent->faces = {3, 0, 1, 2, 3, 0, 2, 3, 3, 1, 4, 2};
  parent->faceMaterials = {first.stub(), nullptr, third.stub()};
  parent->faceVisibility = {kOdGiVisible, kOdGiInvisible, kOdGiVisible};
  parent.release();
  child.release();
  RecordingReceiver r = run();
  ASSERT_EQ(r.entities.size(), 1u);
  ASSERT_EQ(r.triangles.size(), 4u);
  for (const RecordingReceiver::Triangle& t : r.triangles)
    EXPECT_EQ(t.entity, parentId);
  EXPECT_EQ(r.triangles[0].material, first);
  EXPECT_EQ(r.triangles[1].material, third);
  EXPECT_EQ(r.triangles[1].faceIndex, 2);
}

TEST_F(ExportWalkTest, EachShellAnnouncesAtMostTheTrianglesItBrings)
{
  struct Case
  {
    const char* name;
    std::vector<OdInt32> faces;
    OdUInt32 bound;
  };
  // Corners 0-3 the outer square, 4-7 a square inside it.
  const Case cases[] = {
    {"two triangles", {3, 0, 1, 2, 3, 0, 2, 3}, 2},
    {"a quad", {4, 0, 1, 2, 3}, 2},
    {"a quad and a triangle", {4, 0, 1, 2, 3, 3, 4, 5, 6}, 3},
    {"a quad with a hole", {4, 0, 1, 2, 3, -4, 7, 6, 5, 4}, 8},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnTestShellPtr shell = kvnTestShell::createObject();
    shell->vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                       OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0), OdGePoint3d(3, 3, 0), OdGePoint3d(1, 3, 0)};
    shell->faces = c.faces;
    const OdDbObjectId id = append(shell);
    shell.release();
    RecordingReceiver r = run();
    ASSERT_EQ(r.bounds.size(), 1u);
    EXPECT_EQ(r.bounds[0], c.bound);
    EXPECT_GT(r.triangles.size(), 0u);
    EXPECT_LE(r.triangles.size(), size_t(c.bound));
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
  }
}

// Every call of an export as numbers, in order: what a receiver can see of it.
class CallLog : public kvnIGeometryExportReceiver
{
public:
  std::vector<double> log;
  std::function<void(OdDbEntity*)> onBegin;

  void beginEntity(OdDbObjectId, OdDbObjectId, OdDbEntity* entity, const OdGeMatrix3d&, bool& draw) override
  {
    log.insert(log.end(), {-1.0, double(OdUInt64(entity->objectId().getHandle()))});
    if (onBegin)
      onBegin(entity);
    draw = true;
  }
  void endEntity(OdDbEntity*) override { log.push_back(-2.0); }
  void primitiveTriangles(OdUInt32 count) override { log.insert(log.end(), {-3.0, double(count)}); }
  void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId, const OdGePoint3d* v,
                   const OdGeVector3d* n, const OdGePoint3d* t, const OdDbObjectId& material,
                   const OdGeMatrix3d&) override
  {
    log.insert(log.end(), {double(i0), double(i1), double(i2), double(faceIndex),
                           double(OdUInt64(entityId.getHandle())), double(OdUInt64(material.getHandle()))});
    for (int i : {i0, i1, i2})
      log.insert(log.end(), {v[i].x, v[i].y, v[i].z, n[i].x, n[i].y, n[i].z, t[i].x, t[i].y, t[i].z});
  }
  virtual ~CallLog() = default;
};

// A wavy grid of side x side quads as triangles; every 97th collapses to a
// line (no area, not drawn), every 89th is hidden, every 31st has a material.
kvnTestShellPtr wavyGrid(int side, OdDbStub* material)
{
  kvnTestShellPtr shell = kvnTestShell::createObject();
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
      shell->vertices.push_back(OdGePoint3d(x * 0.5, y * 0.5, std::sin(x * 0.3) * std::cos(y * 0.2) * 3.0));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
    {
      const int a = y * (side + 1) + x, b = a + 1, c = a + side + 2, d = a + side + 1;
      for (int i : {3, a, b, c, 3, a, c, d})
        shell->faces.push_back(i);
    }
  const size_t faces = shell->faces.size() / 4;
  for (size_t f = 0; f < faces; f += 97)
    shell->faces[4 * f + 3] = shell->faces[4 * f + 2];
  shell->faceVisibility.assign(faces, kOdGiVisible);
  shell->faceMaterials.assign(faces, nullptr);
  for (size_t f = 0; f < faces; ++f)
  {
    if (f % 89 == 5)
      shell->faceVisibility[f] = kOdGiInvisible;
    if (f % 31 == 3)
      shell->faceMaterials[f] = material;
  }
  return shell;
}

TEST_F(ExportWalkTest, HelperThreadsAndTheListCacheChangeNoCall)
{
  const OdDbObjectId material = newMaterial(OD_T("Stone"));
  // A list large enough for the helpers, and a block's list met once per
  // reference (large enough to be solved in chunks, small enough to be cached).
  append(wavyGrid(140, material.stub()));
  const OdDbObjectId block = newBlock(OD_T("Tree"));
  kvnTestShellPtr tree = wavyGrid(40, material.stub());
  kvnTestShell* treeShell = tree.get();
  append(tree, block);
  tree.release();
  for (int r = 0; r < 6; ++r)
    insert(block, OdGeMatrix3d::translation(OdGeVector3d(100.0 * r, 0, 0)));
  // The fourth reference's shell is changed in place as it is offered, the
  // fifth's put back: the same arrays with other points, then the first again.
  const OdGePoint3d kept = treeShell->vertices[7];
  const auto run = [&](int helpers, bool cache) {
    kvnExportGeometrySimplifier::setSolving(helpers, cache);
    CallLog log;
    int offered = 0;
    log.onBegin = [&](OdDbEntity* entity) {
      if (entity != treeShell)
        return;
      ++offered;
      treeShell->vertices[7] = offered == 4 ? kept + OdGeVector3d(0, 0, 2) : kept;
    };
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &log, 4);
    kvnExportGeometrySimplifier::setSolving(-1, true);
    EXPECT_EQ(offered, 6);
    return log.log;
  };
  const std::vector<double> reference = run(0, false);
  // 2 x 140^2 + 6 x 2 x 40^2 triangles less the hidden and collapsed ones.
  ASSERT_GT(reference.size(), size_t(50000 * 33));
  const struct
  {
    int helpers;
    bool cache;
  } cases[] = {{0, true}, {1, false}, {4, false}, {4, true}, {-1, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, cache " << c.cache);
    const std::vector<double> log = run(c.helpers, c.cache);
    ASSERT_EQ(log.size(), reference.size());
    EXPECT_EQ(std::memcmp(log.data(), reference.data(), log.size() * sizeof(double)), 0);
  }
}

// CallLog's numbers folded into a hash as they come, for lists too long to log.
class FoldedLog : public CallLog
{
public:
  OdUInt64 hash = 14695981039346656037ull;
  size_t numbers = 0;

  void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId, const OdGePoint3d* v,
                   const OdGeVector3d* n, const OdGePoint3d* t, const OdDbObjectId& material,
                   const OdGeMatrix3d& transform) override
  {
    CallLog::addTriangle(i0, i1, i2, faceIndex, entityId, v, n, t, material, transform);
    fold();
  }
  void fold()
  {
    for (double d : log)
    {
      OdUInt64 bits;
      std::memcpy(&bits, &d, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
    numbers += log.size();
    log.clear();
  }
};

TEST_F(ExportWalkTest, TheHelpersRingOfSolvedChunksWrapsManyTimesAndChangesNoCall)
{
  // 320,000 triangles: 625 chunks, five times the ring and hundreds of
  // times the small rings, whose slots the helpers contend for all along.
  append(wavyGrid(400, newMaterial(OD_T("Stone")).stub()));
  const auto run = [&](int helpers, int ring) {
    kvnExportGeometrySimplifier::setSolving(helpers, false, ring);
    FoldedLog log;
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &log, 4);
    kvnExportGeometrySimplifier::setSolving(-1, true);
    log.fold();
    return std::make_pair(log.hash, log.numbers);
  };
  const auto reference = run(0, 0);
  ASSERT_GT(reference.second, size_t(300000 * 33));
  const struct
  {
    int helpers, ring;
  } cases[] = {{4, 0}, {1, 1}, {4, 1}, {2, 2}, {4, 2}, {4, 3}, {4, 8}, {-1, 5}};
  for (const auto& c : cases)
    for (int repeat = 0; repeat < 2; ++repeat)
    {
      SCOPED_TRACE(testing::Message() << c.helpers << " helpers, ring " << c.ring << ", export " << repeat);
      EXPECT_EQ(run(c.helpers, c.ring), reference);
    }
}

// CallLog's numbers taken from runs of triangles, and how the runs came.
class RunLog : public CallLog
{
public:
  int runs = 0, longest = 0;
  void addTriangles(const kvnExportTriangleRun& run) override
  {
    EXPECT_GT(run.count, 0);
    ++runs;
    longest = std::max(longest, run.count);
    for (int t = 0; t < run.count; ++t)
    {
      const int* c = run.corners + 3 * t;
      log.insert(log.end(), {double(c[0]), double(c[1]), double(c[2]), double(run.faces[t]),
                             double(OdUInt64(run.entityId.getHandle())), double(OdUInt64(run.material.getHandle()))});
      for (int k = 0; k < 3; ++k)
      {
        const OdGePoint3d& v = run.vertices[c[k]];
        const OdGeVector3d& n = run.normals[t];
        const OdGePoint3d& uv = run.texCoords[3 * t + k];
        log.insert(log.end(), {v.x, v.y, v.z, n.x, n.y, n.z, uv.x, uv.y, uv.z});
      }
    }
  }
};

class ExportRunTest : public ExportWalkTest
{
protected:
  // Every way a shell's triangles come: a list for the helpers and a
  // block's list met once per reference in three material contexts (both
  // with hidden and collapsed faces and material changes), faces that are
  // not triangles between triangles of two materials, given texture
  // coordinates, and given vertex normals (one triangle at a time).
  // Answers the block's shell.
  kvnTestShell* fillRunScene()
  {
    const OdDbObjectId stone = newMaterial(OD_T("Stone")), wood = newMaterial(OD_T("Wood"));
    m_stone = stone.stub();
    append(wavyGrid(140, stone.stub()));
    const OdDbObjectId block = newBlock(OD_T("Tree"));
    kvnTestShellPtr tree = wavyGrid(40, wood.stub());
    kvnTestShell* treeShell = tree.get();
    append(tree, block);
    tree.release();
    for (int r = 0; r < 6; ++r)
      insert(block, OdGeMatrix3d::translation(OdGeVector3d(100.0 * r, 0, 0)), OdDbObjectId(),
             r % 3 == 0 ? OdDbObjectId() : r % 3 == 1 ? stone : wood);
    kvnTestShellPtr mixed = kvnTestShell::createObject();
    for (int y = 0; y <= 20; ++y)
      for (int x = 0; x <= 20; ++x)
        mixed->vertices.push_back(OdGePoint3d(x, y, 0.1 * x * y));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
      {
        const int a = y * 21 + x, b = a + 1, c = a + 22, d = a + 21;
        if ((x + y) % 7 == 0)
          mixed->faces.insert(mixed->faces.end(), {4, a, b, c, d});
        else
          mixed->faces.insert(mixed->faces.end(), {3, a, b, c, 3, a, c, d});
        mixed->faceMaterials.resize((x + y) % 7 == 0 ? mixed->faceMaterials.size() + 1
                                                     : mixed->faceMaterials.size() + 2,
                                    (x / 3) % 2 ? stone.stub() : nullptr);
      }
    append(mixed);
    kvnTestShellPtr mapped = wavyGrid(12, wood.stub());
    for (const OdGePoint3d& p : mapped->vertices)
      mapped->mapping.push_back(OdGePoint3d(p.x * 0.25, p.y * 0.5, p.z));
    append(mapped);
    kvnTestShellPtr smooth = wavyGrid(6, nullptr);
    smooth->vertexNormals.assign(smooth->vertices.size(), OdGeVector3d(0, 0.6, 0.8));
    append(smooth);
    return treeShell;
  }
  // The block's shell changed in place as its references are offered: a
  // face hidden for the fourth, another face's material for the fifth.
  std::function<void(OdDbEntity*)> changingTree(kvnTestShell* tree, int& offered)
  {
    return [this, tree, &offered](OdDbEntity* entity) {
      if (entity != tree)
        return;
      ++offered;
      tree->faceVisibility[10] = offered == 4 ? kOdGiInvisible : kOdGiVisible;
      tree->faceMaterials[20] = offered == 5 ? m_stone : nullptr;
    };
  }
  OdDbStub* m_stone = nullptr;
};

TEST_F(ExportRunTest, AReceiverTakingRunsGetsEveryTriangleToTheBit)
{
  kvnTestShell* tree = fillRunScene();
  int offered = 0;
  kvnExportGeometrySimplifier::setSolving(0, false);
  CallLog reference;
  reference.onBegin = changingTree(tree, offered);
  exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &reference, 4);
  EXPECT_EQ(offered, 6);
  kvnExportGeometrySimplifier::setSolving(-1, true);
  ASSERT_GT(reference.log.size(), size_t(50000 * 33));
  const struct
  {
    int helpers;
    bool cache;
  } cases[] = {{0, false}, {0, true}, {4, false}, {4, true}, {-1, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, cache " << c.cache);
    kvnExportGeometrySimplifier::setSolving(c.helpers, c.cache);
    RunLog runs;
    offered = 0;
    runs.onBegin = changingTree(tree, offered);
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &runs, 4);
    kvnExportGeometrySimplifier::setSolving(-1, true);
    ASSERT_EQ(runs.log.size(), reference.log.size());
    EXPECT_EQ(std::memcmp(runs.log.data(), reference.log.data(), runs.log.size() * sizeof(double)), 0);
    // Runs of many triangles, cut at every material and entity change
    // (the grids change material every 31 faces).
    EXPECT_GT(runs.longest, 50);
    EXPECT_GT(runs.runs, 1000);
  }
}

// The general 3D receiver taking each triangle alone, as before runs came.
class OneByOneAssimpReceiver : public AssimpSceneReceiver
{
public:
  using AssimpSceneReceiver::AssimpSceneReceiver;
  void addTriangles(const kvnExportTriangleRun& run) override { kvnIGeometryExportReceiver::addTriangles(run); }
};

// The scene exchange receiver keeping each mesh's arrays instead of writing
// them, taking runs or, when oneByOne, each triangle alone.
class MeshKeepingSceneReceiver : public SceneReceiver
{
public:
  MeshKeepingSceneReceiver(const std::shared_ptr<IDatasmithScene>& scene, bool oneByOne)
      : SceneReceiver(scene), m_oneByOne(oneByOne)
  {
  }
  std::vector<QByteArray> meshes;
  void addTriangles(const kvnExportTriangleRun& run) override
  {
    if (m_oneByOne)
      kvnIGeometryExportReceiver::addTriangles(run);
    else
      SceneReceiver::addTriangles(run);
  }

protected:
  std::shared_ptr<IDatasmithMeshElement> exportMesh(const QString& name, const FDatasmithMesh& mesh) override
  {
    QByteArray bytes;
    const auto add = [&bytes](const auto& array) {
      bytes.append(reinterpret_cast<const char*>(array.data()), int(array.size() * sizeof(array[0])));
    };
    add(mesh.vertices());
    add(mesh.normals());
    add(mesh.faces());
    add(mesh.uvs(0));
    add(mesh.faceUvs(0));
    meshes.push_back(bytes);
    return std::make_shared<IDatasmithMeshElement>(name);
  }

private:
  bool m_oneByOne;
};

// A file's bytes with every UUID the same.
QByteArray withoutUuids(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  static const QRegularExpression uuid(
      QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  const QByteArray bytes = file.readAll();
  return QString::fromLatin1(bytes.constData(), bytes.size()).replace(uuid, QStringLiteral("UUID")).toLatin1();
}

TEST_F(ExportRunTest, TheSceneReceiversWriteFromRunsWhatTheyWriteFromSingleTriangles)
{
  fillRunScene();
  QTemporaryDir dir;
  for (const char* suffix : {"obj", "glb"})
  {
    SCOPED_TRACE(suffix);
    QStringList written[2];
    for (int oneByOne = 0; oneByOne < 2; ++oneByOne)
    {
      const QString folder = dir.filePath(QStringLiteral("%1%2").arg(QLatin1String(suffix)).arg(oneByOne));
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString path = folder + QStringLiteral("/site.") + QLatin1String(suffix);
      std::unique_ptr<AssimpSceneReceiver> receiver(
          oneByOne ? new OneByOneAssimpReceiver(path, folder + "/site_Textures", QString())
                   : new AssimpSceneReceiver(path, folder + "/site_Textures", QString()));
      exportDatabaseView(m_pDb, m_pDb->activeViewportId(), receiver.get(), 4);
      ASSERT_TRUE(receiver->writeScene());
      written[oneByOne] = filesBelow(folder);
      EXPECT_EQ(written[oneByOne].size(), std::strcmp(suffix, "obj") == 0 ? 2 : 1);
    }
    ASSERT_EQ(written[0], written[1]);
    for (const QString& name : written[0])
    {
      SCOPED_TRACE(name.toStdString());
      const QByteArray runs = withoutUuids(dir.filePath(QLatin1String(suffix) + QStringLiteral("0/") + name));
      EXPECT_GT(runs.size(), 100);
      EXPECT_TRUE(runs == withoutUuids(dir.filePath(QLatin1String(suffix) + QStringLiteral("1/") + name)));
    }
  }
  std::vector<QByteArray> meshes[2];
  for (int oneByOne = 0; oneByOne < 2; ++oneByOne)
  {
    MeshKeepingSceneReceiver receiver(FDatasmithSceneFactory::CreateScene(QStringLiteral("site")), oneByOne != 0);
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &receiver, 4);
    meshes[oneByOne] = receiver.meshes;
  }
  // The grid, six references, the mixed, mapped and smooth shells.
  ASSERT_EQ(meshes[0].size(), 10u);
  EXPECT_TRUE(meshes[0] == meshes[1]);
}

TEST_F(ExportWalkTest, AMeshGivenNewFacesDrawsThem)
{
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
  mesh->setDatabaseDefaults(m_pDb);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)})
    points.push_back(p);
  OdInt32Array one, two;
  for (int i : {3, 0, 1, 2})
    one.push_back(i);
  for (int i : {3, 0, 1, 2, 3, 0, 2, 3})
    two.push_back(i);
  ASSERT_EQ(mesh->setSubDMesh(points, one, 0), eOk);
  const OdDbObjectId id = append(mesh);
  mesh.release();
  EXPECT_EQ(run().triangles.size(), 1u);
  ASSERT_EQ(OdDbSubDMeshPtr(id.safeOpenObject(OdDb::kForWrite))->setSubDMesh(points, two, 0), eOk);
  EXPECT_EQ(run().triangles.size(), 2u);
  points.removeLast();
  ASSERT_EQ(OdDbSubDMeshPtr(id.safeOpenObject(OdDb::kForWrite))->setSubDMesh(points, one, 0), eOk);
  EXPECT_EQ(run().triangles.size(), 1u);
}

TEST_F(ExportWalkTest, ElementNamesCarryTheDrawingClassAndDecimalHandles)
{
  QTemporaryDir dir;
  m_pDb->writeFile(OdString::fromQString(dir.filePath(QStringLiteral("Garden.v2.dwg"))));
  const OdDbObjectId material = newMaterial(OD_T("Grass"));
  const OdDbObjectId solid = append(box(1.0));
  const quint64 materialHandle = OdUInt64(material.getHandle()), solidHandle = OdUInt64(solid.getHandle());
  EXPECT_EQ(elementName(OdDbObjectId(), material), QString());
  EXPECT_EQ(elementName(solid, OdDbObjectId()), QStringLiteral("Garden.v2-AcDb3dSolid_O%1").arg(solidHandle));
  EXPECT_EQ(elementName(material, OdDbObjectId()), QStringLiteral("Garden.v2-Mat_O%1").arg(materialHandle));
  EXPECT_EQ(elementName(solid, material),
            QStringLiteral("Garden.v2-AcDb3dSolid_M%1_O%2").arg(materialHandle).arg(solidHandle));
  EXPECT_GT(materialHandle, 9u) << "a handle past 9 shows that it is written in decimal, not hexadecimal";
}

} // namespace

// The occurrence suffixes: UUIDs, all different within a scene and from
// another scene's.
TEST(OccurrenceNames, EachIsAUuidOfItsOwn)
{
  kvnOccurrenceNames names, other;
  QSet<QString> seen;
  for (int i = 0; i < 5000; ++i)
  {
    const QString name = names.next();
    ASSERT_EQ(name.size(), 36);
    ASSERT_FALSE(QUuid::fromString(name).isNull()) << name.toStdString();
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 5000);
  EXPECT_FALSE(seen.contains(other.next()));
}
