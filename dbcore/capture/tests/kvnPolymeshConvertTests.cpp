// The polymesh conversion: the grouping receiver, the options panel and the
// command at its prompt, over solids, faces and blocks made by hand.
#include "kvnCaptureTestFixture.h"
#include "kvnCaptureCommandSet.h"
#include "kvnPolymeshConvertCommand.h"

#include "ExDbCommandContext.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSolid.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdPropContext.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <set>
#include <vector>

namespace {

// Fixture for the conversion tests. It adds the editor library to the drawing fixture and restores
// the options answer and the current options after each test, because both are reached through
// functions and outlive the test object. The helpers build layers, run the conversion without the
// command, and describe a block as a set of class names.
class PolymeshConvertTest : public CaptureDrawingTest
{
protected:
  void SetUp() override
  {
    // The base comes up first and goes down last, so the editor library is only up while the base
    // fixture is.
    CaptureDrawingTest::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    // Tests store lambdas here that capture their locals by reference. Left in place, one would be
    // called by a later test after those locals are gone.
    kvnPolymeshConvertOptionsAnswer() = nullptr;
    // Back to the defaults, so that what one test left in the shared options does not decide the
    // result of the next.
    kvnPolymeshConvertCurrentOptions() = kvnPolymeshConvertOptions();
    odedUninitialize();
    CaptureDrawingTest::TearDown();
  }
  OdDbObjectId layer(const OdString& name)
  {
    // The table is opened for write because a record is added to it. The name is not looked up
    // first, so callers give one that is not in the drawing yet.
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(name);
    return table->add(record);
  }
  // What a block holds, by exact class name.
  std::multiset<std::string> contents(const OdDbObjectId& block)
  {
    // A multiset keeps duplicates and ignores drawing order, so comparing it checks how many
    // entities of each class there are but not their sequence.
    std::multiset<std::string> result;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      result.insert(it->entity()->isA()->name().toUtf8());
    return result;
  }
  std::multiset<std::string> modelSpace() { return contents(m_pDb->getModelSpaceId()); }
  // Runs the conversion with every counted type enabled.
  kvnConvertCensus convert(const OdDbObjectIdArray& selection, kvnPolymeshConvertOptions options = {})
  {
    // The census is still empty when the run is built, so there is nothing to enable beforehand.
    // The callback enables the entries that exist at the moment the conversion calls it, and the
    // same census is returned with its counts.
    kvnConvertCensus census;
    kvnPolymeshConvert::Run run{options, census, [&] {
                                  for (auto& entry : census)
                                    entry.second.enabled = true;
                                }};
    kvnPolymeshConvert::convertSelection(selection, m_pDb, run);
    return census;
  }
  OdInt32 counted(const kvnConvertCensus& census, OdRxClass* cls)
  {
    // A lookup with find leaves the census as it is; a class that was never counted reads as 0.
    auto it = census.find(cls);
    return it == census.end() ? 0 : it->second.count;
  }
};

std::vector<kvnDbPolyMeshPtr> meshesIn(const OdDbObjectId& block)
{
  std::vector<kvnDbPolyMeshPtr> result;
  OdDbBlockTableRecordPtr record = block.safeOpenObject();
  // The cast gives null for an entity of another class, which drops it from the result.
  for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    if (kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->entity().get()))
      result.push_back(mesh);
  return result;
}

} // namespace

TEST(PolymeshConvertReceiverTest, PlanarCoordinatesFollowTheDominantAxis)
{
  // Three different coordinates, so that a swapped axis or a wrong sign shows in the result.
  const OdGePoint3d p(1, 2, 3);
  struct Case
  {
    OdGeVector3d normal;
    OdGePoint3d uv;
  };
  // The largest component of the normal picks the two coordinates kept, and its sign may flip one.
  // With p = (1, 2, 3), +X gives (y, -z) = (2, -3) and -X gives (-y, -z); +Y gives (-x, -z) and -Y
  // gives (x, -z); +Z gives (x, -y) and -Z gives (x, y).
  const Case cases[] = {
    {OdGeVector3d(1, 0, 0), OdGePoint3d(2, -3, 0)},  {OdGeVector3d(-1, 0, 0), OdGePoint3d(-2, -3, 0)},
    {OdGeVector3d(0, 1, 0), OdGePoint3d(-1, -3, 0)}, {OdGeVector3d(0, -1, 0), OdGePoint3d(1, -3, 0)},
    {OdGeVector3d(0, 0, 1), OdGePoint3d(1, -2, 0)},  {OdGeVector3d(0, 0, -1), OdGePoint3d(1, 2, 0)},
    // A tie between x and y takes the y rule; with z as large, the z rule.
    {OdGeVector3d(1, 1, 0).normal(), OdGePoint3d(-1, -3, 0)},
    {OdGeVector3d(1, 1, 1).normal(), OdGePoint3d(1, -2, 0)},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(GeometryReceiver::planarCoordinate(p, c.normal).isEqualTo(c.uv))
        << c.normal.x << " " << c.normal.y << " " << c.normal.z;
}

TEST(PolymeshConvertReceiverTest, DegenerateTrianglesAreDroppedAndGivenNormalsMadeUnit)
{
  ConvertMeshGroup group;
  GeometryReceiver receiver;
  // The receiver writes into the group set here, so the group is set before the first triangle and
  // has to outlive the calls.
  receiver.setCurrentGroup(&group);
  const OdGePoint3d points[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  // Corners 1 and 1 are the same point, so the triangle has no area and must leave nothing in the
  // group.
  const OdInt32 twoEqual[3] = {0, 1, 1};
  receiver.receiveTriangle(points, nullptr, twoEqual, nullptr);
  EXPECT_TRUE(group.faceList.isEmpty());
  // A sound face whose normal came with length 2 stays, with its upward mapping.
  const OdInt32 sound[3] = {0, 1, 2};
  const OdGeVector3d longNormal(0, 0, 2);
  receiver.receiveTriangle(points, nullptr, sound, &longNormal);
  // A triangle takes four entries of the face list, so 4 means one face and 8, further down, two.
  ASSERT_EQ(group.faceList.size(), 4u);
  EXPECT_EQ(group.vertices.size(), 3u);
  // The normal (0, 0, 2) falls under the +Z rule (x, -y), so the third corner (0, 1, 0) maps to
  // (0, -1, 0).
  EXPECT_TRUE(group.textureCoords[2].isEqualTo(OdGePoint3d(0, -1, 0)));
  // A zero normal falls back to the corners.
  const OdGeVector3d zero;
  receiver.receiveTriangle(points, nullptr, sound, &zero);
  EXPECT_EQ(group.faceList.size(), 8u);
  // Mapping coordinates of the vertex data win.
  const OdGePoint3d mapping[3] = {OdGePoint3d(0.5, 0.5, 0), OdGePoint3d(0.7, 0.5, 0), OdGePoint3d(0.5, 0.9, 0)};
  OdGiVertexData data;
  data.setMappingCoords(mapping);
  receiver.receiveTriangle(points, &data, sound, nullptr);
  // Each triangle kept adds three coordinates, so the third one owns 6 to 8, and 8 is its last
  // corner. Here the given (0.5, 0.9, 0) is stored in place of the planar (0, -1, 0).
  EXPECT_TRUE(group.textureCoords[8].isEqualTo(mapping[2]));
}

TEST_F(PolymeshConvertTest, EntitiesGroupByLayerColourAndMaterial)
{
  const OdDbObjectId trees = layer(OD_T("Trees"));
  // Equal boxes at different places: position must not split a group, only the properties in the
  // key.
  std::vector<OdDb3dSolidPtr> solids{box(1, 1, 1), box(1, 1, 1, OdGePoint3d(3, 0, 0)), box(1, 1, 1, OdGePoint3d(6, 0, 0))};
  for (OdDb3dSolidPtr& s : solids)
    append(s);
  // The solid is opened for write again before its layer changes; the other two stay on the layer
  // they were given.
  solids[2]->upgradeOpen();
  solids[2]->setLayer(trees);
  GeometryReceiver receiver;
  // The helper sends its triangles to this receiver, which is why the same receiver also goes to
  // triangulateIntoGroup below.
  kvnTriangulationHelper helper(m_pDb, &receiver, 0.8);
  ConvertMeshGroups groups;
  for (OdDb3dSolidPtr& s : solids)
    EXPECT_TRUE(triangulateIntoGroup(s, groups, receiver, helper));
  // Two groups: the two boxes that share a layer, and the one on Trees. A box has 6 sides of 2
  // triangles, so they hold 24 and 12.
  ASSERT_EQ(groups.size(), 2u);
  for (const auto& g : groups)
    EXPECT_EQ(g.second.faceList.size() / 4, g.first.layer == trees ? 12u : 24u);
  // Polygon meshes are not triangulated here.
  OdDbPolyFaceMeshPtr polyface = OdDbPolyFaceMesh::createObject();
  append(polyface);
  // The refusal must come before a group is made, otherwise an empty third one would appear.
  EXPECT_FALSE(triangulateIntoGroup(polyface, groups, receiver, helper));
  EXPECT_EQ(groups.size(), 2u);
}

TEST_F(PolymeshConvertTest, PanelNamesRowsAndValues)
{
  // These names are taken on purpose, so that the name search below meets used names and used
  // numbers.
  newBlock(OD_T("Test block"));
  newBlock(OD_T("Shed_7"));
  newBlock(OD_T("Shed_8"));
  newBlock(OD_T("Path_end"));
  newBlock(OD_T("Path_end_1"));
  kvnPolymeshConvertOptions options;
  kvnConvertCensus census;
  // Indexing creates the entry, with enabled still false. The rows of the panel follow the order
  // of the census, not the order of these lines.
  census[OdDbRegion::desc()].count = 2;
  census[OdDb3dSolid::desc()].count = 5;
  census[OdDbFace::desc()].count = 1;
  // The panel works on these very options and this census: the checks below read its changes from
  // the local variables.
  gui::MagicPanel panel(options, census, m_pDb);
  struct Name
  {
    const OdChar* typed;
    const OdChar* unique;
  };
  // A free name comes back untouched, spaces included. A taken one gets "_1", or counts on from
  // the number it ends with: Shed_7 skips the taken Shed_8 and becomes Shed_9. "Path_end" ends in
  // no number, so it tries Path_end_1, which is taken, and then Path_end_2.
  for (const Name& n : {Name{OD_T("Test block"), OD_T("Test block_1")}, Name{OD_T("Shed_7"), OD_T("Shed_9")},
                        Name{OD_T("Path_end"), OD_T("Path_end_2")}, Name{OD_T("  New  shed "), OD_T("  New  shed ")}})
    EXPECT_EQ(panel.uniqueBlockName(n.typed), OdString(n.unique)) << OdString(n.typed).toUtf8();

  OdPropSource::Action_t action = 0;
  // Row -1 stands for a property outside the grid. The action is cleared before each call, so a
  // value found afterwards comes from that call.
  const auto set = [&](const OdString& key, int row, const OdChar* value) {
    action = 0;
    return panel.setPropertyValue(OD_T("Options/") + gui::MagicPanel::propertyName(key, row), value, action);
  };
  // The dialog sends "<setCurrent>" before a row's cells; a cell changes the current row's entry.
  const std::vector<OdRxClass*> rows{census.begin()->first, std::next(census.begin())->first,
                                     std::next(census.begin(), 2)->first};
  // The key names row 2, but no row has been made current yet, so the change lands in row 0 and
  // row 2 stays off.
  EXPECT_TRUE(set(OD_T("data_grid_row_column_enabled"), 2, OD_T("true")));
  EXPECT_TRUE(census[rows[0]].enabled);
  EXPECT_FALSE(census[rows[2]].enabled);
  // The other spelling of "<setCurrent>" is deliberate: this value is matched without regard to
  // case, unlike "True" below.
  EXPECT_TRUE(set(OD_T("data_grid_row"), 2, OD_T("<SetCurrent>")));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(panel.currentRow(), 2);
  EXPECT_TRUE(set(OD_T("data_grid_row_column_enabled"), 2, OD_T("true")));
  EXPECT_TRUE(census[rows[2]].enabled);
  // Without a row there is nothing to make current, so the call is refused.
  EXPECT_FALSE(set(OD_T("data_grid_row"), -1, OD_T("<setCurrent>")));

  // Values that do not read change nothing.
  EXPECT_FALSE(set(OD_T("keep_hierarchy"), -1, OD_T("True")));
  EXPECT_FALSE(options.keepHierarchy);
  EXPECT_TRUE(set(OD_T("keep_hierarchy"), -1, OD_T("true")));
  EXPECT_TRUE(options.keepHierarchy);
  // Text that is no number is refused and the default of 0.8 survives; 0.05 is then accepted.
  EXPECT_FALSE(set(OD_T("deviation"), -1, OD_T("fine")));
  EXPECT_DOUBLE_EQ(options.deviation, 0.8);
  EXPECT_TRUE(set(OD_T("deviation"), -1, OD_T("0.05")));
  EXPECT_DOUBLE_EQ(options.deviation, 0.05);
  // 200 reads as a number but lies outside the range allowed for the angle, so the default of 60
  // stays.
  EXPECT_FALSE(set(OD_T("smooth_angle_smooth_angle_degree"), -1, OD_T("200")));
  EXPECT_DOUBLE_EQ(options.smoothAngle, 60.0);
  // The key is found in capitals too, and the value passes through the unique name search: "Test
  // block" is in use, so "_1" is added.
  EXPECT_TRUE(set(OD_T("BLOCK_NAME"), -1, OD_T("Test block")));
  EXPECT_EQ(options.blockName, OdString(OD_T("Test block_1")));
  EXPECT_FALSE(set(OD_T("nothing"), -1, OD_T("1")));

  // Rows in census order with their type names.
  OdPropContext::Buffer buffer(new OdString());
  {
    // The context lives in its own scope, so it is destroyed before the buffer is read.
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    ASSERT_TRUE(panel.getPropertyValues(root));
  }
  const QString xml = buffer->toQString();
  const int solidRow = xml.indexOf(QLatin1String("Value=\"3dSolid\""));
  EXPECT_GE(solidRow, 0) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QLatin1String("VisibleName=\"Keep hierarchy\"")));
  // Exactly one row is marked, the one made current above, even though all three are written.
  EXPECT_EQ(xml.count(QLatin1String("IsCurrent=\"true\"")), 1);
  // The display name is the class name without its "OdDb" or "kvnDb" prefix.
  EXPECT_EQ(gui::MagicPanel::typeText(OdDb3dSolid::desc()), OdString(OD_T("3dSolid")));
  EXPECT_EQ(gui::MagicPanel::typeText(kvnDbPolyMesh::desc()), OdString(OD_T("PolyMesh")));
}

TEST_F(PolymeshConvertTest, TheCensusLeavesInvisibleTopLevelEntitiesOutButCountsThemInBlocks)
{
  // One invisible and one visible solid in the same block: both are counted, but only the visible
  // one is converted.
  const OdDbObjectId block = newBlock(OD_T("Planter"));
  OdDb3dSolidPtr hidden = box(1, 1, 1);
  hidden->setVisibility(OdDb::kInvisible);
  append(hidden, block);
  append(box(1, 1, 1), block);
  const OdDbObjectId reference = insert(block, OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  OdDb3dSolidPtr top = box(2, 2, 2);
  top->setVisibility(OdDb::kInvisible);
  const OdDbObjectId hiddenTop = append(top);
  OdDbPolyFaceMeshPtr polyface = OdDbPolyFaceMesh::createObject();
  const OdDbObjectId polyfaceId = append(polyface);
  // The single braced value fills the first member of the options. With it the definition itself
  // is converted, as the contents of the block show below.
  const kvnConvertCensus census = convert(OdDbObjectIdArray{reference, hiddenTop, polyfaceId},
                                          kvnPolymeshConvertOptions{true});
  // The two solids of the block. The invisible solid of model space would make it 3.
  EXPECT_EQ(counted(census, OdDb3dSolid::desc()), 2);
  EXPECT_EQ(counted(census, OdDbPolyFaceMesh::desc()), 1);
  // The invisible solids and the polyface mesh stay; the visible solid in the block became a mesh.
  EXPECT_EQ(contents(block), (std::multiset<std::string>{"OdDb3dSolid", "kvnDbPolyMesh"}));
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"OdDbBlockReference", "OdDb3dSolid", "OdDbPolyFaceMesh"}));
}

TEST_F(PolymeshConvertTest, KeepHierarchyConvertsTheDefinitionOtherwiseEachReferenceGetsItsOwnFlatBlock)
{
  for (bool keep : {true, false})
  {
    SCOPED_TRACE(keep);
    // A fresh drawing for each pass, so the block names can be used again and the second pass
    // starts from unconverted definitions. The member is replaced because the helpers of the
    // fixture work on it.
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    const OdDbObjectId inner = newBlock(OD_T("Pot"));
    append(box(1, 1, 1), inner);
    const OdDbObjectId block = newBlock(OD_T("Bench"));
    append(box(2, 1, 1), block);
    // The third argument is the owner: this reference lies inside Bench, one unit up, and not in
    // model space.
    insert(inner, OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1)), block);
    const OdDbObjectId a = insert(block, OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
    const OdDbObjectId b = insert(block, OdGeMatrix3d::translation(OdGeVector3d(20, 0, 0)));
    kvnPolymeshConvertOptions options;
    options.keepHierarchy = keep;
    convert(OdDbObjectIdArray{a, b}, options);
    const OdDbObjectId blockA = OdDbBlockReferencePtr(a.safeOpenObject())->blockTableRecord();
    const OdDbObjectId blockB = OdDbBlockReferencePtr(b.safeOpenObject())->blockTableRecord();
    if (keep)
    {
      // Both references still show the one definition, so its box was converted once for both. The
      // nested reference stays, and Pot got a mesh of its own.
      EXPECT_EQ(blockA, block);
      EXPECT_EQ(blockB, block);
      EXPECT_EQ(contents(block), (std::multiset<std::string>{"OdDbBlockReference", "kvnDbPolyMesh"}));
      EXPECT_EQ(contents(inner), (std::multiset<std::string>{"kvnDbPolyMesh"}));
    }
    else
    {
      EXPECT_NE(blockA, block);
      EXPECT_NE(blockA, blockB);
      // The nested reference was exploded: both solids in one mesh of the flat block.
      for (const OdDbObjectId& flat : {blockA, blockB})
      {
        EXPECT_EQ(contents(flat), (std::multiset<std::string>{"kvnDbPolyMesh"}));
        const std::vector<kvnDbPolyMeshPtr> meshes = meshesIn(flat);
        ASSERT_EQ(meshes.size(), 1u);
        // 12 triangles from the box of Bench and 12 from the exploded Pot.
        EXPECT_EQ(meshes[0]->getFaces().size(), 24u);
        const OdString name = OdDbBlockTableRecordPtr(flat.safeOpenObject())->getName();
        EXPECT_TRUE(name.toQString().startsWith(QLatin1Char('{'))) << name.toUtf8();
      }
      // The definitions stay as they were.
      EXPECT_EQ(contents(block), (std::multiset<std::string>{"OdDb3dSolid", "OdDbBlockReference"}));
      EXPECT_EQ(contents(inner), (std::multiset<std::string>{"OdDb3dSolid"}));
    }
    OdDbBlockReferencePtr ref = a.safeOpenObject();
    // In both modes the reference keeps its placement; only the block it shows may change.
    EXPECT_TRUE(ref->blockTransform().isEqualTo(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0))));
  }
}

TEST_F(PolymeshConvertTest, AGroupWhoseMeshIsRefusedKeepsItsSources)
{
  const OdDbObjectId solid = append(box(1, 1, 1));
  kvnPolymeshConvertOptions options;
  // Set directly, which passes by the panel, where 200 is refused. Only so can the value reach the
  // mesh build.
  options.smoothAngle = 200.0;  // the mesh build refuses it
  convert(OdDbObjectIdArray{solid}, options);
  // The sources may be erased only once their mesh exists; a refused build must not lose the
  // solid.
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"OdDb3dSolid"}));
  EXPECT_FALSE(solid.isErased());
}

TEST_F(PolymeshConvertTest, TheCommandConvertsAtItsPromptAndUndoBringsTheSourcesBack)
{
  const OdDbObjectId a = append(box(1, 1, 1));
  const OdDbObjectId b = append(box(1, 1, 1, OdGePoint3d(3, 0, 0)));
  OdDbFacePtr face = OdDbFace::createObject();
  face->setVertexAt(0, OdGePoint3d(0, 0, 5));
  face->setVertexAt(1, OdGePoint3d(1, 0, 5));
  face->setVertexAt(2, OdGePoint3d(1, 1, 5));
  face->setVertexAt(3, OdGePoint3d(0, 1, 5));
  const OdDbObjectId c = append(face);
  OdDbSolidPtr flat = OdDbSolid::createObject();
  // The corners of a 2D solid run in a zigzag: the third lies opposite the second, so the outline
  // goes 0, 1, 3, 2. Given in ring order the shape would cross itself.
  flat->setPointAt(0, OdGePoint3d(0, 0, 8));
  flat->setPointAt(1, OdGePoint3d(1, 0, 8));
  flat->setPointAt(2, OdGePoint3d(0, 1, 8));
  flat->setPointAt(3, OdGePoint3d(1, 1, 8));
  const OdDbObjectId d = append(flat);
  std::vector<std::string> rows;
  // Takes the place of the dialog. There are three rows for four entities, because the two boxes
  // share a class.
  kvnPolymeshConvertOptionsAnswer() = [&](gui::MagicPanel& panel) {
    OdPropSource::Action_t action = 0;
    for (int row = 0; row < 3; ++row)
    {
      // Each row is made current before its cell is set, otherwise the cell would change the row
      // that was current before.
      panel.setPropertyValue(gui::MagicPanel::propertyName(OD_T("data_grid_row"), row), OD_T("<setCurrent>"), action);
      panel.setPropertyValue(gui::MagicPanel::propertyName(OD_T("data_grid_row_column_enabled"), row), OD_T("true"),
                             action);
    }
  };
  // The entities are added before this mark, so the undo below takes back the conversion but not
  // the sources.
  m_pDb->startUndoRecord();
  OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject({});
  source->appendSelect(OdDbObjectIdArray{a, b, c, d});
  // The empty answer ends the selection at the prompt.
  source->appendText(OdString());
  ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
  OdStaticRxObject<kvnCmdPolymeshConvert> command;
  command.executeCommand(context.get());
  // One layer, colour and material: one mesh of the two boxes, the face and the 2D solid.
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"kvnDbPolyMesh"}));
  ASSERT_EQ(meshesIn(m_pDb->getModelSpaceId()).size(), 1u);
  // 12 for each box and 2 each for the four-cornered face and the 2D solid: 28.
  EXPECT_EQ(meshesIn(m_pDb->getModelSpaceId())[0]->getFaces().size(), 28u);
  m_pDb->undo();
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"OdDb3dSolid", "OdDb3dSolid", "OdDbFace", "OdDbSolid"}));
  kvnPolymeshConvertOptionsAnswer() = nullptr;

  // Lines only: nothing to convert, and still done.
  source = OdEdScriptedInputSource::createObject({});
  // An empty answer is the only input, so nothing is selected and the four restored sources must
  // stay as they are.
  source->appendText(OdString());
  context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
  command.executeCommand(context.get());
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"OdDb3dSolid", "OdDb3dSolid", "OdDbFace", "OdDbSolid"}));
}

// A crossing box or "ALL" typed at the command's prompt picks the entities
// of model space to convert; the table records never reach the census.
TEST_F(PolymeshConvertTest, TheCommandTakesACrossingBoxOrAllTypedAtItsPrompt)
{
  const OdDbObjectId a = append(box(1, 1, 1));
  // This box spans x from 3 to 4, clear of the crossing box that ends at 2, so the first run must
  // leave it alone.
  append(box(1, 1, 1, OdGePoint3d(3, 0, 0)));
  // Serves both runs. The boxes are of one class, so enabling row 0 is enough. TearDown clears it.
  kvnPolymeshConvertOptionsAnswer() = [&](gui::MagicPanel& panel) {
    OdPropSource::Action_t action = 0;
    panel.setPropertyValue(gui::MagicPanel::propertyName(OD_T("data_grid_row"), 0), OD_T("<setCurrent>"), action);
    panel.setPropertyValue(gui::MagicPanel::propertyName(OD_T("data_grid_row_column_enabled"), 0), OD_T("true"),
                           action);
  };
  OdStaticRxObject<kvnCmdPolymeshConvert> command;
  // Each run gets a new source and context, since the answers are used up, while the command
  // object is used again.
  const auto run = [&](std::initializer_list<const OdChar*> answers) {
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject(answers);
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    command.executeCommand(context.get());
  };
  run({OD_T("C"), OD_T("-1,-1"), OD_T("2,2"), OD_T("")});
  EXPECT_TRUE(a.isErased());
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"OdDb3dSolid", "kvnDbPolyMesh"}));
  // Model space now also holds the mesh of the first run. It stays a mesh of its own and the
  // second box gets another, so there are two.
  run({OD_T("ALL"), OD_T("")});
  EXPECT_EQ(modelSpace(), (std::multiset<std::string>{"kvnDbPolyMesh", "kvnDbPolyMesh"}));
}
