/*
 * Drives a kvnSceneFlattener against a sink that turns each call into a line of text and keeps the
 * matrices of spawned placements, so a test reads the outcome as a list of strings. A test
 * registers definitions, placements, meshes and lights, usually between beginTransaction and
 * endTransaction. It then compares the sink's lines and asks the flattener what it has stored.
 * Registration sends mesh data at once, while placements go out when the outermost transaction
 * ends, so where endTransaction stands decides what a test can see. take() empties the record, and
 * what is checked next covers just the calls after it.
 */
#include "kvnSceneFlattener.h"
// The sender flattener's records live beside these without mixing.
#include "RenderLinkSenderFlattener.h"

#include <QJsonArray>
#include <QMatrix4x4>

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// Both headers define records named EntityRef and MaterialRef, one pair global and one nested. If
// the nested names became aliases of the global ones, the build would stop here.
static_assert(!std::is_same<EntityRef, kvnSceneFlattener::EntityRef>::value, "separate records");
static_assert(!std::is_same<MaterialRef, kvnSceneFlattener::MaterialRef>::value, "separate records");

namespace
{
// Every call with its arguments, in order.
class RecordingSink : public kvnIFlattenerSink
{
public:
  // Filled by brace initialisation in the spawn methods, so the order of the members is part of
  // the contract. floats holds 16 values for each placement, row by row, and count tells how many
  // placements lie in it.
  struct Spawn
  {
    QString usage, object, asset, key;
    std::vector<float> floats;
    int count = 1;
  };

  // The answer to acceptsInstanceBatches(); a test sets it to false to force the path that sends
  // placements one by one.
  bool batches = true;
  // Follows beginTransaction and endTransaction, but a test may also set it by hand to act as if a
  // bracket had been opened by somebody else.
  bool inTransaction = false;
  QStringList calls;
  std::vector<Spawn> spawns;

  // Writes a null pointer as "<null>", which keeps it apart from an empty string. An empty
  // argument shows up as two spaces in a row.
  static QString s(const char* t) { return t ? QString::fromUtf8(t) : QStringLiteral("<null>"); }

  void removeEntity(const char* id, bool retain) override
  {
    // retain is printed as 0 or 1, which gives lines such as "removeEntity M 1".
    calls << QStringLiteral("removeEntity %1 %2").arg(s(id)).arg(retain);
  }
  void removeEntityMeshes(const char* name) override { calls << "removeEntityMeshes " + s(name); }
  void addMesh(const char* meshId, const char* text1, const float*, const float*, const float*, const float*,
               const bool*, const int*, int count1, int count2, const char* text2) override
  {
    // The arrays are not recorded, just their two counts. The first two texts are filled in by one
    // arg() call, so a percent sign in an id is not taken for a place marker of the other.
    calls << QStringLiteral("addMesh %1 %2 %3 %4 %5").arg(s(meshId), s(text1)).arg(count1).arg(count2).arg(s(text2));
  }
  void spawnInstance(const char* usage, const char* objectId, const char* assetName, const float* matrix,
                     const char* key) override
  {
    calls << QStringLiteral("spawnInstance %1 %2 %3 %4").arg(s(usage), s(objectId), s(assetName), s(key));
    // The 16 floats are copied, so the record does not depend on how long the caller's matrix
    // lives.
    spawns.push_back({s(usage), s(objectId), s(assetName), s(key), std::vector<float>(matrix, matrix + 16), 1});
  }
  void addLight(const char* id, const QJsonObject* properties, const QMatrix4x4* matrix) override
  {
    // Of the light, the power and the x translation (row 0, column 3) are kept. Power 2 at x = 10
    // reads "addLight Lamp 2 10".
    calls << QStringLiteral("addLight %1 %2 %3").arg(s(id)).arg(properties->value("power").toDouble()).arg(
               (*matrix)(0, 3));
  }
  void addMaterial(const char* id, const QJsonDocument&) override { calls << "addMaterial " + s(id); }
  void spawnInstances(const char* usage, const char* objectId, const char* assetName, int count,
                      const float* matrices, const char* key) override
  {
    calls << QStringLiteral("spawnInstances %1 %2 %3 %4 %5").arg(s(usage), s(objectId), s(assetName)).arg(count).arg(
               s(key));
    // The matrices lie back to back: placement i starts at 16 * i, and its x translation is at 16
    // * i + 3.
    spawns.push_back({s(usage), s(objectId), s(assetName), s(key),
                      std::vector<float>(matrices, matrices + 16 * size_t(count)), count});
  }
  void clearSession() override { calls << "clearSession"; }
  void beginTransaction(const char* label) override
  {
    calls << "beginTransaction " + s(label);
    inTransaction = true;
  }
  void endTransaction() override
  {
    calls << "endTransaction";
    inTransaction = false;
  }
  bool acceptsInstanceBatches() override { return batches; }
  bool isInTransaction() override { return inTransaction; }

  // Hands out the lines and clears the spawned placements as well, so pointers got from
  // spawnedAt() are dead after this call.
  QStringList take()
  {
    QStringList out = calls;
    calls.clear();
    spawns.clear();
    return out;
  }
  // The prefix is escaped because usage names contain square brackets. "spawnInstance" also
  // matches "spawnInstances"; a test that must tell them apart ends the prefix with a space.
  QStringList matching(const QString& prefix) const { return calls.filter(QRegExp("^" + QRegExp::escape(prefix))); }
};

std::vector<float> translation(float x, float y, float z)
{
  // Row by row, with the translation in the last column, at indices 3, 7 and 11.
  return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

// A quarter turn about z that takes x to y and y to minus x: (0, 5, 0) becomes (-5, 0, 0).
std::vector<float> rotationZ90()
{
  return {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Finds the first placement with this usage name, or answers null. The pointer leads into
// sink.spawns and holds until the next spawn is recorded or take() is called.
const float* spawnedAt(const RecordingSink& sink, const QString& usage)
{
  for (const auto& s : sink.spawns)
    if (s.usage == usage)
      return s.floats.data();
  return nullptr;
}

// The spawned placement of usage turned a quarter about z: its translation
// (x, y) and the turn's entry of row 0, column 1.
void expectTurnedSpawnAt(const RecordingSink& sink, const QString& usage, float x, float y)
{
  const float* m = spawnedAt(sink, usage);
  // ASSERT leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // as well. The comparisons below can be exact because the values are small whole numbers.
  ASSERT_TRUE(m) << usage.toStdString();
  EXPECT_EQ(m[3], x) << usage.toStdString();
  EXPECT_EQ(m[7], y) << usage.toStdString();
  EXPECT_EQ(m[1], -1.0f) << usage.toStdString();
}

// A mesh without geometry: the arrays are null and both counts 0. The fixed texts "m" and "end"
// return in the recorded line, as in "addMesh Seat m 0 0 end".
void addMesh(kvnSceneFlattener& f, const char* id, const char* parent)
{
  f.addMesh(id, parent, "m", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, "end");
}

// One transaction placing "Pot" in the model with the mesh "Soil" in it; the
// sink's calls taken.
void placePotWithSoil(kvnSceneFlattener& f, RecordingSink& sink)
{
  f.beginTransaction(nullptr);
  // Without a definition id or name, "Pot" becomes an inline definition, and its placement is
  // stored separately as "Pot_GRPREF". The mesh added next belongs to the definition "Pot".
  f.addInstance("Pot", "Model", nullptr, nullptr, nullptr, nullptr);
  addMesh(f, "Soil", "Pot");
  f.endTransaction();
  sink.take();
}
} // namespace

// The transaction is deliberately left open. That way the entities are still marked invalid when
// they are looked at, and the sink has seen no placement yet.
TEST(kvnSceneFlattenerTest, CreationPaths)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  f.beginTransaction("build");
  f.addComponentDef("Bench");
  // A group yields two records: the definition "Bed" and its placement "Bed_GRPREF", which takes
  // the parent and the material.
  f.addGroup("Bed", "Model", nullptr, nullptr, "Red");
  f.addInstance("B1", "Model", "Bench", nullptr, nullptr, "Oak");
  // The definition may come as the third or the fourth argument; B1 and B2 use one each and must
  // end up as instances of the same "Bench".
  f.addInstance("B2", "Model", nullptr, "Bench", nullptr, nullptr);
  // An instance that names itself as its definition is handled like one that names none: an inline
  // definition plus a "_GRPREF" placement.
  f.addInstance("Pot", "Model", "Pot", nullptr, nullptr, "Clay");
  addMesh(f, "Seat", "Bench");
  f.addLight("Lamp", "Model", QJsonObject{{"power", 3}}, nullptr);

  struct Case
  {
    const char* key;
    qint32 kind;
    const char* parent;
    const char* definition;
    const char* material;
  };
  const Case cases[] = {
    {"Bench", kvnSceneFlattener::ComponentDefinition, "", "", ""},
    {"Bed", kvnSceneFlattener::ComponentDefinition, "", "", ""},
    {"Bed_GRPREF", kvnSceneFlattener::Instance, "Model", "Bed", "Red"},
    {"B1", kvnSceneFlattener::Instance, "Model", "Bench", "Oak"},
    {"B2", kvnSceneFlattener::Instance, "Model", "Bench", ""},
    {"Pot", kvnSceneFlattener::InlineDefinition, "", "", ""},
    {"Pot_GRPREF", kvnSceneFlattener::Instance, "Model", "Pot", "Clay"},
    {"Seat", kvnSceneFlattener::Mesh, "Bench", "", ""},
    {"Lamp", kvnSceneFlattener::Light, "Model", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    const auto r = f.entity(k.key);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, k.key);
    EXPECT_EQ(r->kind, k.kind);
    EXPECT_EQ(r->parentId, k.parent);
    EXPECT_EQ(r->definitionId, k.definition);
    EXPECT_EQ(r->materialId, k.material);
    // A null matrix still counts as one placement, and definitions hold one transform too.
    EXPECT_EQ(r->transforms.size(), 1);
    EXPECT_TRUE(f.isMarkedInvalid(k.key));
    // Placements, meshes and lights are listed in their parent's content; the two kinds of
    // definition have an empty parent and are listed nowhere.
    EXPECT_EQ(f.getComponentContent(r->parentId).contains(k.key),
              k.kind != kvnSceneFlattener::ComponentDefinition && k.kind != kvnSceneFlattener::InlineDefinition);
  }
  EXPECT_EQ(f.getComponentInstances("Bench"), (kvnFastList<QString>{"B1", "B2"}));
  EXPECT_EQ(f.getComponentInstances("Bed"), (kvnFastList<QString>{"Bed_GRPREF"}));
  EXPECT_TRUE(f.entity("Lamp")->payload);
  // Neither the instances nor the light appear here: with the transaction open, just the mesh data
  // has gone out.
  EXPECT_EQ(sink.take(), (QStringList{"beginTransaction build", "addMesh Seat m 0 0 end"}));
  EXPECT_TRUE(f.isEntityValid("Seat", "Bench", true));
  // The parent asked for must be the stored one; "Seat" lies in "Bench", so asking with "Model"
  // fails.
  EXPECT_FALSE(f.isEntityValid("Seat", "Model", true));
  EXPECT_FALSE(f.isEntityValid("Pot", QString(), true)); // inline without content
  // An ordinary definition without instances of its own content stays valid by being registered,
  // unlike the inline "Pot" above.
  EXPECT_TRUE(f.isEntityValid("Bench", QString(), true));
  EXPECT_FALSE(f.isEntityValid("Nothing", QString(), false));
}

TEST(kvnSceneFlattenerTest, Materials)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  const QJsonDocument red(QJsonObject{{"colour", "red"}}), blue(QJsonObject{{"colour", "blue"}});
  f.addMaterial("M", red);
  f.addMaterial("M", red);
  f.addMaterial("M", blue);
  // Three registrations make two calls: the second carries the same JSON as the first and is not
  // sent again, while the changed colour is.
  EXPECT_EQ(sink.take(), (QStringList{"addMaterial M", "addMaterial M"}));
  EXPECT_EQ(f.material("M")->definitionJson, QString::fromUtf8(blue.toJson(QJsonDocument::Indented)));
  // The last argument is passed on to the sink as 1. The flattener's own material record goes all
  // the same.
  f.removeEntity("M", nullptr, false, true);
  EXPECT_EQ(sink.take(), (QStringList{"removeEntity M 1"}));
  EXPECT_FALSE(f.material("M"));
}

TEST(kvnSceneFlattenerTest, SmallSceneFlattensIntoOneBracket)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  const auto t = translation(10, 0, 0);
  f.beginTransaction("scene");
  f.addComponentDef("Bed");
  addMesh(f, "Rose", "Bed");
  addMesh(f, "Fern", "Bed");
  // Three placements of "Bed" at x = 10; the second one also carries the material "Red".
  for (const char* id : {"P1", "P2", "P3"})
    f.addInstance(id, "Model", "Bed", nullptr, t.data(), id[1] == '2' ? "Red" : nullptr);
  f.addLight("Lamp", "Model", QJsonObject{{"power", 2}}, t.data());
  // A light with no properties is registered but must not reach the sink, as the check on
  // "addLight Dark" shows.
  f.addLight("Dark", "Model", QJsonObject(), nullptr);
  f.endTransaction();
  // A copy, because the take() further down empties the sink's own list.
  const QStringList calls = sink.calls;
  EXPECT_EQ(calls.first(), "beginTransaction scene");
  EXPECT_EQ(calls.last(), "endTransaction");
  EXPECT_EQ(calls.filter("beginTransaction").size(), 1);
  // Meshes are placed under the definition's three placements.
  EXPECT_EQ(sink.matching("spawnInstance Rose").size(), 3);
  // The two spaces are an empty asset name. A mesh is spawned with its own id as the object, while
  // the placement P1 below is spawned with its definition "Bed".
  EXPECT_TRUE(calls.contains("spawnInstance Rose[2]_Global_USAGE Rose  Global"));
  EXPECT_TRUE(calls.contains("spawnInstance P1_Global_USAGE Bed  Global"));
  // The light is sent twice: under its own id, and under a usage name for its place in the model.
  EXPECT_TRUE(calls.contains("addLight Lamp 2 10"));
  EXPECT_TRUE(calls.contains("addLight Lamp_Global_USAGE 2 10"));
  EXPECT_TRUE(sink.matching("addLight Dark").isEmpty());
  const float* rose = spawnedAt(sink, "Rose_Global_USAGE");
  ASSERT_TRUE(rose);
  EXPECT_EQ(rose[3], 10.0f);

  sink.take();
  f.removeEntity("P2", nullptr, false, false);
  // This is the whole list: the usage goes, but neither "P2" itself nor the usages of the meshes
  // in "Bed" are removed by this call. The usage name says Global although P2 carries "Red".
  EXPECT_EQ(sink.take(), QStringList{"removeEntity P2_Global_USAGE 0"});
  EXPECT_FALSE(f.getComponentInstances("Bed").contains("P2"));
}

TEST(kvnSceneFlattenerTest, UsageNames)
{
  struct Case
  {
    const char* id;
    const char* key;
    int index;
    const char* name;
  };
  // The name is the id, then "[index]" if the index is above 0, then "_key" if there is a key,
  // then "_USAGE". An id that already ends in "_USAGE" stays as it is when key and index add
  // nothing. So "C_Red_USAGE" with key "Red" and index 1 gives "C_Red_USAGE[1]_Red_USAGE".
  const Case cases[] = {
    {"Pot", "Global", 3, "Pot[3]_Global_USAGE"}, {"Pot", "Global", 0, "Pot_Global_USAGE"},
    {"Pot_USAGE", "", 0, "Pot_USAGE"},          {"Pot_USAGE", "", 2, "Pot_USAGE[2]_USAGE"},
    {"Pot", "", 0, "Pot_USAGE"},                {"C_Red_USAGE", "Red", 1, "C_Red_USAGE[1]_Red_USAGE"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(kvnSceneFlattener::usageName(k.id, k.key, k.index), k.name);
}

TEST(kvnSceneFlattenerTest, InlineDefinitionContentAndItsRemoval)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  const auto t = translation(0, 5, 0);
  f.beginTransaction(nullptr);
  f.addInstance("C", "Model", nullptr, nullptr, t.data(), "Red");
  addMesh(f, "Leaf", "C");
  addMesh(f, "Stem", "C");
  f.addInstance("Bud", "C", "Flower", nullptr, nullptr, "Blue");
  f.endTransaction();
  // Content of an inline definition is named after the placement's usage, not after its own id:
  // "C_GRPREF_Global_USAGE" plus the key. Leaf and Stem share the key Global, so the index [1]
  // keeps them apart, while Bud stands alone under Blue.
  EXPECT_TRUE(sink.calls.contains("spawnInstance C_GRPREF_Global_USAGE_Blue_USAGE Bud  Blue"));
  EXPECT_EQ(sink.matching("spawnInstance C_GRPREF_Global_USAGE_Global_USAGE").size(), 1);
  EXPECT_EQ(sink.matching("spawnInstance C_GRPREF_Global_USAGE[1]_Global_USAGE").size(), 1);
  // This usage is Bud's. Bud has no matrix of its own, so the y of 5 comes from the placement of
  // C.
  const float* leaf = spawnedAt(sink, "C_GRPREF_Global_USAGE_Blue_USAGE");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf[7], 5.0f);

  // Removing the placement removes the usages made for its content too.
  sink.take();
  f.removeEntity("C", nullptr, true, false);
  const QStringList removed = sink.take();
  for (const char* usage : {"C_GRPREF_Global_USAGE", "C_GRPREF_Global_USAGE_Global_USAGE",
                            "C_GRPREF_Global_USAGE[1]_Global_USAGE", "C_GRPREF_Global_USAGE_Blue_USAGE"})
    EXPECT_TRUE(removed.contains(QStringLiteral("removeEntity %1 0").arg(usage))) << usage;
  EXPECT_TRUE(removed.contains("removeEntity C 0"));
  EXPECT_FALSE(f.entity("C"));
  EXPECT_FALSE(f.entity("C_GRPREF"));
}

TEST(kvnSceneFlattenerTest, InlineResolutionKeys)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  const auto t = translation(1, 0, 0);
  f.beginTransaction(nullptr);
  f.addComponentDef("Bed");
  f.addComponentDef("C");
  f.addInstance("I1", "Model", "Bed", nullptr, nullptr, "Red");
  f.addInstance("I2", "Model", "Bed", nullptr, t.data(), "Red");
  addMesh(f, "A", "C");
  addMesh(f, "B", "C");
  f.addInstance("Blue1", "C", "Other", nullptr, nullptr, "Blue");
  f.endTransaction();
  sink.take();
  // Puts the definition C into Bed, whose two placements carry "Red". The sink stays silent until
  // I1 is registered again, which happens outside a transaction and therefore flattens at once.
  f.assureEntityConnected("C", "Bed");
  EXPECT_TRUE(sink.calls.isEmpty()); // connecting marks nothing
  f.addInstance("I1", "Model", "Bed", nullptr, nullptr, "Red");
  EXPECT_EQ(f.entity("C")->kind, kvnSceneFlattener::InlineDefinition);
  // One matrix for each placement of Bed: I1 at the origin and I2 at x = 1.
  EXPECT_EQ(f.entity("C")->transforms.size(), 2);
  // C now has two world matrices under key Red (each identity composed twice).
  EXPECT_EQ(sink.matching("spawnInstance C_Red_USAGE_Red_USAGE ").size(), 1);
  EXPECT_EQ(sink.matching("spawnInstance C_Red_USAGE[1]_Red_USAGE ").size(), 1);
  EXPECT_EQ(sink.matching("spawnInstance C_Red_USAGE_Blue_USAGE Blue1 ").size(), 1);
  // Either index is accepted; the test fixes just the sum of the two counts.
  EXPECT_EQ(sink.matching("spawnInstance C[1]_Red_USAGE_Red_USAGE ").size() +
              sink.matching("spawnInstance C[3]_Red_USAGE_Red_USAGE ").size(),
            2);
}

TEST(kvnSceneFlattenerTest, NestedInstancesComposeParentTimesOwn)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  const auto t = translation(10, 0, 0);
  const auto r = rotationZ90();
  f.beginTransaction(nullptr);
  f.addComponentDef("Bed");
  f.addInstance("Placed", "Model", "Bed", nullptr, t.data(), nullptr);
  // The turn is the inner matrix. Multiplied the other way round it would also turn the
  // translation and put the pot at (0, 10) instead of (10, 0).
  f.addInstance("Inner", "Bed", "Pot", nullptr, r.data(), nullptr);
  f.endTransaction();
  // The rotation applies inside the placement: the translation stays on x.
  ASSERT_NO_FATAL_FAILURE(expectTurnedSpawnAt(sink, "Inner_Global_USAGE", 10.0f, 0.0f));
  // The resolution agrees.
  f.assureEntityConnected("Pot", "Model");
  // The result maps a material key to world matrices; without a material the key is "Global".
  const auto placed = f.getAllTransformForComponent("Bed", QString(), 0);
  ASSERT_EQ(placed.value("Global").size(), 1);
  EXPECT_EQ(placed.value("Global").first()(0, 3), 10.0);

  // Three levels, none the identity: (100, 0, 0) * turn * (0, 5, 0).
  const auto across = translation(100, 0, 0);
  const auto up = translation(0, 5, 0);
  f.beginTransaction(nullptr);
  f.addComponentDef("Park");
  f.addComponentDef("Row");
  f.addInstance("InPark", "Model", "Park", nullptr, across.data(), nullptr);
  // The turn takes Rose's (0, 5, 0) to (-5, 0, 0), and the park adds 100, which makes x = 95 and y
  // = 0. Any swap of two neighbouring levels gives other numbers.
  f.addInstance("Turned", "Park", "Row", nullptr, r.data(), nullptr);
  f.addInstance("Rose", "Row", "Flower", nullptr, up.data(), nullptr);
  f.endTransaction();
  ASSERT_NO_FATAL_FAILURE(expectTurnedSpawnAt(sink, "Rose_Global_USAGE", 95.0f, 0.0f));
}

TEST(kvnSceneFlattenerTest, CyclesEndTheWalks)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  f.beginTransaction(nullptr);
  f.addComponentDef("A");
  f.addComponentDef("B");
  // A lies in B and B in A. A walk that did not notice the repeat would never come back, so
  // reaching the checks is itself part of the test.
  f.addInstance("AinB", "B", "A", nullptr, nullptr, nullptr);
  f.addInstance("BinA", "A", "B", nullptr, nullptr, nullptr);
  f.addInstance("Top", "Model", "A", nullptr, nullptr, nullptr);
  addMesh(f, "M", "A");
  f.endTransaction();
  // The walks from Top went A, B, A and stopped there.
  EXPECT_EQ(sink.matching("spawnInstance Top_Global_USAGE A ").size(), 1);
  f.assureEntityConnected("A", "B");
  f.assureEntityConnected("B", "A");
  // Once A and B are connected both ways, resolving A's placements gives nothing instead of
  // recursing.
  EXPECT_TRUE(f.getAllTransformForComponent("A", QString(), 0).isEmpty());
  QStringList meshes;
  f.getMeshes("Top", true, meshes);
  // The walk adds the definition's id "A", once, and not the mesh "M".
  EXPECT_EQ(meshes, QStringList{"A"});
  sink.take();
  f.addInstance("Top", "Model", "A", nullptr, nullptr, nullptr);
  EXPECT_TRUE(sink.matching("spawnInstance A").isEmpty());
}

TEST(kvnSceneFlattenerTest, PlacementCountsAndBatches)
{
  struct Case
  {
    int count;
    bool batches;
    int singles;
    int batched;
  };
  // Up to 5000 placements go out one by one, even if the sink takes batches. From 5001 on they go
  // as one batch if it does; if not, 5000 single calls are made and the rest is left out.
  const Case cases[] = {
    {1, true, 1, 0},          {5000, true, 5000, 0},     {5001, true, 0, 5001},   {9999, true, 0, 9999},
    {10000, true, 0, 10000},  {5001, false, 5000, 0},    {10000, false, 5000, 0}, {0, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.count << " " << k.batches);
    RecordingSink sink;
    sink.batches = k.batches;
    kvnSceneFlattener f(&sink);
    std::vector<float> all;
    // Placement i stands at x = i, so a position in the batch can be recognised by its value.
    for (int i = 0; i < k.count; ++i) {
      const auto t = translation(float(i), 0, 0);
      all.insert(all.end(), t.begin(), t.end());
    }
    f.beginTransaction(nullptr);
    f.spawnInstances("Trees", "Model", "Tree", nullptr, k.count, all.data(), nullptr);
    f.endTransaction();
    EXPECT_EQ(sink.matching("spawnInstance ").size(), k.singles);
    const QStringList batch = sink.matching("spawnInstances ");
    ASSERT_EQ(batch.size(), k.batched ? 1 : 0);
    if (k.batched) {
      EXPECT_EQ(batch.first(), QStringLiteral("spawnInstances Trees_Global_USAGE Tree Tree %1 Global").arg(k.count));
      // For 5001 placements this reads float 16 * 5000 + 3 = 80003 and expects 5000, which shows
      // that the batch reaches its last matrix.
      EXPECT_EQ(sink.spawns.back().floats[16 * size_t(k.count - 1) + 3], float(k.count - 1));
    }
    // Placing nothing takes the entity out of the sink.
    if (k.count == 0) {
      EXPECT_TRUE(sink.calls.contains("removeEntity Trees 0"));
    }
  }
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  // A null array with a count of 4 stores no transforms at all, where a null matrix given to
  // addInstance stores one.
  f.spawnInstances("Null", "Model", "Tree", nullptr, 4, nullptr, nullptr);
  EXPECT_TRUE(f.entity("Null")->transforms.isEmpty());
}

TEST(kvnSceneFlattenerTest, PlacedAgainTheUsagesStayRemovable)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  // Enough placements for names with one, two and three digits.
  const int count = 101;
  std::vector<float> all;
  QStringList names;
  for (int i = 0; i < count; ++i) {
    const auto t = translation(float(i), 0, 0);
    all.insert(all.end(), t.begin(), t.end());
    // Index 0 has no brackets, so the names run from "Trees_Global_USAGE" to
    // "Trees[100]_Global_USAGE".
    names << (i ? QStringLiteral("Trees[%1]_Global_USAGE").arg(i) : QStringLiteral("Trees_Global_USAGE"));
  }
  const auto spawned = [&sink]() {
    QStringList out;
    for (const auto& s : sink.spawns)
      out << s.usage;
    return out;
  };
  // Takes the second word, the id, from each line. The prefix would also catch a removal of
  // "Trees" itself, so the comparison below proves that just the usages are removed.
  const auto removed = [&sink]() {
    QStringList out;
    for (const QString& c : sink.matching("removeEntity Trees"))
      out << c.section(' ', 1, 1);
    return out;
  };
  const auto place = [&]() {
    f.beginTransaction(nullptr);
    f.spawnInstances("Trees", "Model", "Tree", nullptr, count, all.data(), nullptr);
    f.endTransaction();
  };
  // The second round shows that removal leaves nothing behind that would change the names when the
  // same id is placed again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    place();
    EXPECT_EQ(spawned(), names);
    sink.take();
    place(); // the same again
    EXPECT_EQ(spawned(), names);
    const float* last = spawnedAt(sink, names.last());
    ASSERT_TRUE(last);
    EXPECT_EQ(last[3], float(count - 1));
    // Placing again replaces the usages; if they were added instead, there would be 202.
    EXPECT_EQ(f.entityUsages("Trees").size(), count);
    sink.take();
    f.removeEntity("Trees", nullptr, false, false);
    // Both lists are sorted because the order of removal is left open. Text order puts [10] before
    // [2], which is harmless as both sides are sorted alike.
    QStringList got = removed(), sorted = names;
    got.sort();
    sorted.sort();
    EXPECT_EQ(got, sorted);
    EXPECT_TRUE(f.entityUsages("Trees").isEmpty());
    sink.take();
  }
}

TEST(kvnSceneFlattenerTest, Transactions)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  f.beginTransaction("outer");
  f.beginTransaction("inner");
  addMesh(f, "M", "Model");
  f.endTransaction();
  // Ending the inner transaction just lowers the level. The placement waits for the outer end, and
  // the label "inner" never reaches the sink.
  EXPECT_EQ(sink.matching("spawnInstance").size(), 0);
  f.endTransaction();
  EXPECT_EQ(sink.take(), (QStringList{"beginTransaction outer", "addMesh M m 0 0 end",
                                      "spawnInstance M_Global_USAGE M  Global", "endTransaction"}));
  // Outside a transaction each registration opens a bracket of its own.
  addMesh(f, "N", "Model");
  EXPECT_EQ(sink.take(), (QStringList{"addMesh N m 0 0 end", "beginTransaction <null>",
                                      "spawnInstance N_Global_USAGE N  Global", "endTransaction"}));
  // The sink now claims to be in a bracket the flattener did not open, so the flattener must send
  // the placement without a bracket of its own.
  sink.inTransaction = true;
  addMesh(f, "O", "Model");
  EXPECT_EQ(sink.take(), (QStringList{"addMesh O m 0 0 end", "spawnInstance O_Global_USAGE O  Global"}));
  sink.inTransaction = false;
  f.endTransaction(); // unbalanced
  // The level stops at 0 instead of going to -1, which would throw off the nesting of later
  // transactions. The call itself is still passed on.
  EXPECT_EQ(f.transactionLevel(), 0);
  EXPECT_EQ(sink.take(), QStringList{"endTransaction"});
}

TEST(kvnSceneFlattenerTest, RemovalsAndSession)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  f.removeEntityMeshes("Unknown");
  f.removeEntity("Asset", nullptr, false, false);
  // Removing meshes of an unknown name does nothing, but removing an unknown entity is still
  // passed on to the sink.
  EXPECT_EQ(sink.take(), QStringList{"removeEntity Asset 0"});

  f.beginTransaction(nullptr);
  f.addComponentDef("D");
  addMesh(f, "M1", "D");
  addMesh(f, "M2", "D");
  f.addInstance("I", "Model", "D", nullptr, nullptr, nullptr);
  f.endTransaction();
  sink.take();
  f.removeEntityMeshes("D");
  EXPECT_EQ(sink.calls.first(), "removeEntityMeshes D");
  EXPECT_FALSE(f.entity("M1"));
  // The mesh records are gone while the ids stay in D's content list; code that walks the content
  // must expect ids without a record.
  EXPECT_EQ(f.getComponentContent("D").size(), 2);

  f.beginTransaction(nullptr);
  addMesh(f, "Late", "Model");
  // Cleared in the middle of a transaction. "Late" is still waiting to be flattened, and since its
  // record no longer exists, the end of the transaction removes it from the sink.
  f.clearSession();
  EXPECT_FALSE(f.entity("D"));
  sink.take();
  f.endTransaction();
  EXPECT_TRUE(sink.calls.contains("removeEntity Late 0"));
}

TEST(kvnSceneFlattenerTest, RenderIds)
{
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  EXPECT_EQ(f.getEntityRenderId("Model"), "Model");
  EXPECT_EQ(f.getEntityRenderId("Tree"), "Tree");
  EXPECT_EQ(f.getEntityRenderId("Tree_1"), "");
  // With false the new id is merely stored. With true, as below, the id given out before is first
  // removed from the sink, which accounts for the single removeEntity line.
  const QString first = f.createRenderIdForEntity("Tree", false);
  EXPECT_TRUE(first.startsWith("RND") && first.endsWith("Tree"));
  EXPECT_EQ(f.getEntityRenderId("Tree"), first);
  const QString second = f.createRenderIdForEntity("Tree", true);
  EXPECT_NE(first, second);
  EXPECT_EQ(sink.take(), QStringList{"removeEntity " + first + " 0"});
}

TEST(kvnSceneFlattenerTest, RemoveEntityForms)
{
  struct Case
  {
    bool clearLists, retain;
    bool listsKept;
  };
  // The content lists are cleared just when clearLists is set and retain is not; retain wins over
  // clearLists.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.clearLists << k.retain);
    RecordingSink sink;
    kvnSceneFlattener f(&sink);
    placePotWithSoil(f, sink);
    f.removeEntity("Pot", nullptr, k.clearLists, k.retain);
    const QStringList calls = sink.take();
    EXPECT_TRUE(calls.contains(QStringLiteral("removeEntity Pot %1").arg(k.retain)));
    // The mesh's usage is removed with 0 even when the entity itself is removed with retain set.
    // The record of "Soil" survives in all three cases.
    EXPECT_TRUE(calls.contains("removeEntity Pot_GRPREF_Global_USAGE_Global_USAGE 0"));
    EXPECT_EQ(f.getComponentContent("Pot").contains("Soil"), k.listsKept);
    EXPECT_FALSE(f.entity("Pot_GRPREF"));
    EXPECT_TRUE(f.entity("Soil"));
  }
  // An id known only by its usages loses them and nothing else.
  RecordingSink sink;
  kvnSceneFlattener f(&sink);
  placePotWithSoil(f, sink);
  f.removeEntity("Pot_GRPREF_Global_USAGE", nullptr, false, false);
  EXPECT_EQ(sink.take(), QStringList{"removeEntity Pot_GRPREF_Global_USAGE_Global_USAGE 0"});
  EXPECT_TRUE(f.entity("Pot_GRPREF"));
  EXPECT_TRUE(f.entityUsages("Pot_GRPREF_Global_USAGE").isEmpty());
}

namespace
{
// A Qt message handler is a plain function without a context argument, so it finds the list to
// fill through this pointer.
QStringList* debugLines = nullptr;
void captureDebug(QtMsgType, const QMessageLogContext&, const QString& text)
{
  if (debugLines)
    debugLines->append(text);
}

// Captures Qt's messages while it lives; they are not passed on to the previous handler. Just one
// may exist at a time, since its destructor clears the shared pointer.
struct CaptureDebug
{
  QStringList lines;
  QtMessageHandler previous;
  CaptureDebug() : previous(qInstallMessageHandler(captureDebug)) { debugLines = &lines; }
  ~CaptureDebug()
  {
    qInstallMessageHandler(previous);
    debugLines = nullptr;
  }
};
} // namespace

TEST(kvnSceneFlattenerTest, DebugLinesAndUnplacedDefinitions)
{
  RecordingSink sink;
  sink.batches = false;
  kvnSceneFlattener f(&sink);
  CaptureDebug capture;
  f.addInstance("B2", "Model", nullptr, "Bench", nullptr, nullptr);
  EXPECT_TRUE(capture.lines.contains("kvnSceneFlattener addInstance definitionByName true"));

  // A definition without instances takes its content out of the sink.
  f.addComponentDef("Unused");
  sink.take();
  // Outside a transaction the mesh is flattened at once. "Unused" has no instances, so there is
  // nowhere to place it and its id is removed.
  addMesh(f, "Stone", "Unused");
  EXPECT_TRUE(sink.calls.contains("removeEntity Stone 0"));
  EXPECT_TRUE(sink.matching("spawnInstance").isEmpty());
  EXPECT_TRUE(f.getAllTransformForComponent("Unused", QString(), 0).isEmpty());
  EXPECT_TRUE(f.getAllTransformForComponent("Missing", QString(), 0).isEmpty());
  EXPECT_TRUE(capture.lines.contains("getAllTransformForComponent: Unable to find component \"Missing\""));

  // Placements the sink cannot take are named with their number.
  std::vector<float> all;
  for (int i = 0; i < 5003; ++i) {
    const auto t = translation(float(i), 0, 0);
    all.insert(all.end(), t.begin(), t.end());
  }
  // Drops the earlier lines, so the count below covers this one placement run.
  capture.lines.clear();
  f.beginTransaction(nullptr);
  f.spawnInstances("Hedge", "Model", "Box", nullptr, 5003, all.data(), nullptr);
  f.endTransaction();
  EXPECT_EQ(capture.lines.filter("placements not sent").size(), 1);
  // 5003 placements less the 5000 sent one by one leave 3. value(0) answers an empty string on an
  // empty list, so a failure does not crash the test.
  EXPECT_TRUE(capture.lines.filter("placements not sent").value(0).endsWith("\"Hedge\" \"Global\" 3"));

  // A light in a placed definition lands at the placement times its own matrix.
  const auto t = translation(4, 0, 0);
  const auto own = translation(0, 0, 2);
  f.beginTransaction(nullptr);
  f.addComponentDef("Post");
  f.addInstance("P", "Model", "Post", nullptr, t.data(), nullptr);
  f.addLight("Bulb", "Post", QJsonObject{{"power", 7}}, own.data());
  f.endTransaction();
  // Under its own id the light has its own matrix, with x = 0. Under the usage name the post's x =
  // 4 is multiplied in. The z of 2 is not part of the recorded line.
  EXPECT_TRUE(sink.calls.contains("addLight Bulb 7 0"));
  EXPECT_TRUE(sink.calls.contains("addLight Bulb_Global_USAGE 7 4"));
}
