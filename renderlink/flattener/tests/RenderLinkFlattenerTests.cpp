// The flattening sender over a recording base: what each scene operation
// records and sends, the composition of world transforms, synchronisation,
// transactions, removal and the guards against cyclic instance graphs.
#include "RenderLinkSenderFlattener.h"
#include "RenderLinkViewerTesting.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace
{
using M = RenderLinkMessages;
typedef EntityRef E;

class kvnRecordingFlattener : public RenderLinkSenderFlattener, public kvnSentMessages
{
public:
  using RenderLinkSenderFlattener::RenderLinkSenderFlattener;
  ~kvnRecordingFlattener() override { closeSender(); }
  void sendMessage(const char* name, const void* data, int length) override { keep(name, data, length); }
  void startViewer() { onMessage(M::kInit, "", 0); }

  using RenderLinkSenderFlattener::componentContent;
  using RenderLinkSenderFlattener::componentInstances;
  using RenderLinkSenderFlattener::createUniqueEntityId;
  using RenderLinkSenderFlattener::entityUsages;
  using RenderLinkSenderFlattener::getAllTransformForComponent;
  using RenderLinkSenderFlattener::getMeshes;
  using RenderLinkSenderFlattener::invalidMeshes;
  using RenderLinkSenderFlattener::invalidRenderObjects;
  using RenderLinkSenderFlattener::mapEntityUsage;
  using RenderLinkSenderFlattener::materials;
  using RenderLinkSenderFlattener::spawnRenderInstances;
  using RenderLinkSenderFlattener::transactionDepth;
};

std::vector<float> moved(float x, float y, float z)
{
  return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

class Flattener : public kvnLinkTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    session = (m_folder.path() + QLatin1Char('/')).toStdWString();
    flattener = std::make_unique<kvnRecordingFlattener>(session.c_str(), nullptr, queueId(), nullptr);
    viewer = std::make_unique<kvnRecordingReceiver>(session.c_str(), queueId());
    flattener->startViewer();
  }
  void TearDown() override
  {
    flattener.reset();
    viewer.reset();
    kvnLinkTest::TearDown();
  }
  // What the viewer made of the messages sent since the last look.
  std::vector<std::string> received()
  {
    viewer->clearCalls();
    for (const kvnSentMessage& message : flattener->sent())
      viewer->onMessage(M::delivered(message.name.c_str()).c_str(), message.bytes.data(),
                        int(message.bytes.size()));
    flattener->clearSent();
    return viewer->calls();
  }
  std::vector<std::string> receivedNames()
  {
    std::vector<std::string> names;
    for (const std::string& call : received())
      names.push_back(call.substr(0, call.find('(')));
    return names;
  }
  static std::string t(const std::vector<float>& values) { return kvnViewerRecord::array(values.data(), 16); }

  QTemporaryDir m_folder;
  std::wstring session;
  std::unique_ptr<kvnRecordingFlattener> flattener;
  std::unique_ptr<kvnRecordingReceiver> viewer;
};

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const std::string kIdentityText = "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1]";

TEST_F(Flattener, AMeshDefinitionIsPlacedBeforeItsComponentOutsideATransaction)
{
  const std::vector<float> at = moved(5, 0, 0);
  flattener->addInstance("tree", "Model", "", "", at.data(), "");
  EXPECT_EQ(received(), (std::vector<std::string>{
                          "addInstance(tree_Global_USAGE,Model,tree,," + t(at) + ",Global)",
                          "assureEntityConnected(tree_Global_USAGE,Model)", "addComponentDef(tree,tree,0,)"}));
  EXPECT_EQ(flattener->entityRecord(QStringLiteral("tree"))->kind, E::MeshDefinition);
  EXPECT_EQ(flattener->entityRecord(QStringLiteral("tree_GRPREF"))->componentId, QStringLiteral("tree"));
  EXPECT_TRUE(flattener->getComponentContent(QStringLiteral("Model")).contains(QStringLiteral("tree_GRPREF")));
  EXPECT_FALSE(flattener->getComponentContent(QStringLiteral("Model")).contains(QStringLiteral("tree")));

  // Its meshes go out at once and rebuild no placement.
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float uv[6] = {0, 0, 1, 0, 0, 1};
  const bool flags[3] = {true, true, true};
  const int faces[1] = {3};
  flattener->addMesh("leaf", "tree", "0", positions, positions, uv, uv, flags, faces, 1, 3, "m", "");
  EXPECT_EQ(receivedNames(), std::vector<std::string>{"addMesh"});
  EXPECT_TRUE(flattener->isEntityValid(QStringLiteral("leaf"), QStringLiteral("tree")));

  // The same holds when the component and the asset name the instance itself.
  flattener->addInstance("bush", "Model", "bush", "bush", kIdentity.data(), "Green");
  EXPECT_EQ(received(), (std::vector<std::string>{
                          "addInstance(bush_Green_USAGE,Model,bush,," + kIdentityText + ",Green)",
                          "assureEntityConnected(bush_Green_USAGE,Model)", "addComponentDef(bush,bush,0,)"}));
}

TEST_F(Flattener, RegistrationRecordsKindsLinksAndValidity)
{
  const std::vector<float> at = moved(1, 2, 3);
  flattener->addComponentDef("def", "x", true, "y");
  flattener->addGroup("grp", "Model", "", at.data(), "key");
  flattener->addInstance("inst", "def", "grp", "", at.data(), "");
  flattener->addInstance("asset", "Model", "asset", "far.fbx", at.data(), "");
  flattener->addMaterial("mat", "Stone", "", 0, 1, "", "");
  const struct
  {
    const char* id;
    int kind;
    const char* component;
  } records[] = {{"def", E::Definition, ""},    {"grp", E::Definition, ""},  {"grp_GRPREF", E::Instance, "grp"},
                 {"inst", E::Instance, "grp"},  {"asset", E::Instance, "far.fbx"}};
  for (const auto& r : records)
  {
    const auto record = flattener->entityRecord(QLatin1String(r.id));
    ASSERT_TRUE(record) << r.id;
    EXPECT_EQ(record->kind, r.kind) << r.id;
    EXPECT_EQ(record->componentId, QLatin1String(r.component)) << r.id;
    EXPECT_EQ(record->transforms.size(), 1) << r.id;
  }
  EXPECT_TRUE(flattener->isAssetReference(*flattener->entityRecord(QStringLiteral("asset"))));
  EXPECT_FALSE(flattener->isAssetReference(*flattener->entityRecord(QStringLiteral("inst"))));
  EXPECT_EQ(flattener->getComponentInstances(QStringLiteral("grp")),
            (kvnFastList<QString>{QStringLiteral("grp_GRPREF"), QStringLiteral("inst")}));
  EXPECT_EQ(flattener->getComponentContent(QStringLiteral("def")), kvnFastList<QString>{QStringLiteral("inst")});
  // Queries never make entries.
  EXPECT_TRUE(flattener->getComponentContent(QStringLiteral("nothing")).isEmpty());
  EXPECT_FALSE(flattener->componentContent.contains(QStringLiteral("nothing")));

  const struct
  {
    const char* id;
    const char* parent;
    bool valid;
  } validity[] = {{"mat", "anything", true}, {"inst", "", true},       {"inst", "def", true}, {"inst", "Model", false},
                  {"none", "", false},       {"inst", "grp", false}};
  for (const auto& v : validity)
    EXPECT_EQ(flattener->isEntityValid(QLatin1String(v.id), QLatin1String(v.parent)), v.valid) << v.id << " " << v.parent;

  // Registering an id again replaces the record and keeps the old links.
  flattener->addInstance("inst", "grp", "def", "", at.data(), "");
  EXPECT_TRUE(flattener->getComponentContent(QStringLiteral("def")).contains(QStringLiteral("inst")));
  EXPECT_TRUE(flattener->getComponentInstances(QStringLiteral("grp")).contains(QStringLiteral("inst")));
  EXPECT_EQ(flattener->entityRecord(QStringLiteral("inst"))->componentId, QStringLiteral("def"));
}

TEST_F(Flattener, RenderIdsFollowTheOneGeneratorSeededWithOne)
{
  const QString first = kvnRecordingFlattener::createUniqueEntityId(QStringLiteral("a"));
  const QString second = kvnRecordingFlattener::createUniqueEntityId(QStringLiteral("b"));
  ASSERT_TRUE(first.startsWith(QLatin1String("RND")) && first.endsWith(QLatin1Char('a')));
  const quint64 a = first.mid(3, first.size() - 4).toULongLong();
  const quint64 b = second.mid(3, second.size() - 4).toULongLong();
  // The same sequence a new run draws: find the first number in it, the second follows.
  QRandomGenerator reference(1);
  std::vector<quint64> sequence;
  for (int i = 0; i < 4096; ++i)
  {
    const quint64 low = reference.generate();
    const quint64 high = reference.generate();
    sequence.push_back(low | (high << 32));
  }
  const auto at = std::find(sequence.begin(), sequence.end(), a);
  ASSERT_NE(at, sequence.end());
  ASSERT_NE(at + 1, sequence.end());
  EXPECT_EQ(*(at + 1), b);
}

TEST_F(Flattener, NestedDefinitionsComposeByMaterialKeyOrGlobal)
{
  flattener->beginTransaction("build");
  flattener->addComponentDef("outer", "", false, "");
  flattener->addInstance("mesh", "", "", "", kIdentity.data(), "");  // a mesh definition
  for (int i = 0; i < 3; ++i)
  {
    const std::vector<float> at = moved(float(i), 0, 0);
    flattener->addInstance(("in" + std::to_string(i)).c_str(), "outer", "mesh", "", at.data(), "");
  }
  const std::vector<float> up = moved(0, 0, 10), far = moved(0, 100, 0);
  flattener->addInstance("o1", "Model", "outer", "", up.data(), "");
  flattener->addInstance("o2", "Model", "outer", "", far.data(), "");
  flattener->endTransaction(false);
  auto byKey = flattener->getAllTransformForComponent(QStringLiteral("mesh"), QString(), 0);
  // The mesh definition's own placing instance has no parent, so none of its own.
  ASSERT_EQ(byKey.keys(), QStringList{QStringLiteral("Global")});
  QSet<QString> origins;
  for (const kvnMatrix4d& m : byKey.value(QStringLiteral("Global")))
    origins.insert(QStringLiteral("%1 %2 %3").arg(m(0, 3)).arg(m(1, 3)).arg(m(2, 3)));
  EXPECT_EQ(origins, (QSet<QString>{"0 0 10", "1 0 10", "2 0 10", "0 100 0", "1 100 0", "2 100 0"}));

  // One outer placement with a key: three go under it, three stay "Global".
  flattener->addInstance("o2", "Model", "outer", "", far.data(), "Brick");
  byKey = flattener->getAllTransformForComponent(QStringLiteral("mesh"), QString(), 0);
  EXPECT_EQ(byKey.value(QStringLiteral("Global")).size(), 3);
  EXPECT_EQ(byKey.value(QStringLiteral("Brick")).size(), 3);
  // A group key forces every key.
  EXPECT_EQ(flattener->getAllTransformForComponent(QStringLiteral("mesh"), QStringLiteral("K"), 0).keys(),
            QStringList{QStringLiteral("K")});
  // What reaches the viewer at the synchronisation: three placements per key.
  received();
  flattener->addInstance("o2", "Model", "outer", "", far.data(), "Brick");
  int placements = 0;
  for (const std::string& call : received())
    placements += call.rfind("addInstance(mesh_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(placements, 6);
}

TEST_F(Flattener, UsageIdsAndTheSpawnThreshold)
{
  const struct
  {
    int index;
    const char* key;
    const char* usage;
  } usages[] = {{0, "", "r_USAGE"}, {-1, "K", "r_K_USAGE"}, {4, "", "r_4_USAGE"}, {7, "K", "r_7_K_USAGE"}};
  for (const auto& u : usages)
    EXPECT_EQ(flattener->mapEntityUsage(QStringLiteral("r"), QLatin1String(u.key), u.index), QLatin1String(u.usage));
  EXPECT_EQ(flattener->entityUsages.value(QStringLiteral("r")).size(), 4);
  flattener->entityUsages.clear();

  flattener->addComponentDef("def", "", false, "");
  received();
  for (int count : {999, 1000, 1})
  {
    SCOPED_TRACE(count);
    QVector<float> floats(16 * count);
    flattener->spawnRenderInstances(QStringLiteral("def"), QStringLiteral("K"), floats);
    const std::vector<std::string> calls = received();
    if (count == 1000)
    {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[0].substr(0, 38), "spawnInstances(def_K_USAGE,Model,def,,");
      EXPECT_EQ(calls[1], "assureEntityConnected(def_K_USAGE,Model)");
      continue;
    }
    ASSERT_EQ(calls.size(), size_t(2 * count));
    EXPECT_EQ(calls[0].substr(0, 35), "addInstance(def_K_USAGE,Model,def,,");
    if (count == 999)
    {
      EXPECT_EQ(calls[2 * 998].substr(0, 39), "addInstance(def_998_K_USAGE,Model,def,,");
    }
  }
  // No floats: the record and every usage leave the viewer.
  flattener->spawnRenderInstances(QStringLiteral("def"), QStringLiteral("K"), QVector<float>());
  const std::vector<std::string> calls = received();
  ASSERT_EQ(calls.size(), 1u + 999u);
  EXPECT_EQ(calls[0], "removeEntity(def,Model,0,0)");
  EXPECT_FALSE(flattener->entityUsages.contains(QStringLiteral("def")));
  // An asset name goes as component and asset id.
  flattener->spawnRenderInstances(QStringLiteral("far.fbx"), QStringLiteral("K"), QVector<float>(16));
  EXPECT_EQ(received()[0], "addInstance(far.fbx_K_USAGE,Model,far.fbx,far.fbx,[0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0],K)");
}

TEST_F(Flattener, SpawnedPlacementsTakeEffectAtTheEndOfTheTransaction)
{
  flattener->addInstance("rock", "", "", "", kIdentity.data(), "");
  received();
  std::vector<float> floats;
  for (int i = 0; i < 3; ++i)
  {
    const std::vector<float> at = moved(float(i), 0, 0);
    floats.insert(floats.end(), at.begin(), at.end());
  }
  flattener->beginTransaction("spawn");
  flattener->spawnInstances("many", "Model", "rock", "", 3, floats.data(), "");
  flattener->spawnInstances("none", "Model", "rock", "", -2, floats.data(), "");
  EXPECT_FALSE(flattener->entityRecord(QStringLiteral("none")));
  flattener->endTransaction(false);
  int placements = 0;
  for (const std::string& call : received())
    placements += call.rfind("addInstance(rock_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(placements, 3);
}

TEST_F(Flattener, MaterialsAndActorCalls)
{
  flattener->addMaterial("m1", "Stone", "", 0x808080, 1, "", "");
  flattener->addMaterial("m1", "Stone 2", "", 0x808080, 0.5f, "", "");
  const std::vector<std::string> calls = received();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].substr(0, 12), "addMaterial(");
  EXPECT_EQ(calls[1], "addMesh(MaterialMesh_m1,Model,0,[1e+07 1e+07 1e+07 1e+07 1e+07 1e+07 1e+07 1e+07 1e+07],"
                      "[0 0 -1 0 0 -1 0 0 -1],[0 0 0 1 1 1],[0 0 0 1 1 1],[1 1 1],[3],1,3,m1,m1)");
  EXPECT_EQ(calls[2].substr(0, 22), "addMaterial(m1,Stone 2");
  EXPECT_EQ(flattener->materials.value(QStringLiteral("m1"))->opacity, 0.5f);

  // "CallOnActor" to a record: kept and sent to each placement at synchronisation.
  const std::vector<float> at = moved(1, 0, 0);
  flattener->addInstance("gate", "Model", "gate.asset", "", at.data(), "");
  received();
  flattener->sendConsoleCommand(QStringLiteral("CallOnActor gate open slowly"));
  EXPECT_EQ(received(), (std::vector<std::string>{"addInstance(gate_Global_USAGE,Model,gate.asset,gate.asset," + t(at) +
                                                    ",Global)",
                                                  "assureEntityConnected(gate_Global_USAGE,Model)",
                                                  "sendConsoleCommand(CallOnActor gate_Global_USAGE open slowly)"}));
  EXPECT_EQ(flattener->entityRecord(QStringLiteral("gate"))->actorCall, QStringLiteral("open slowly"));
  // Anything else goes out as it is.
  for (const char* command : {"CallOnActor nobody open", "CallOnActor gate", "callonactor gate open", "walk"})
  {
    flattener->sendConsoleCommand(QLatin1String(command));
    EXPECT_EQ(received(), std::vector<std::string>{std::string("sendConsoleCommand(") + command + ")"});
  }
}

TEST_F(Flattener, TransactionsDeferTheSynchronisationToTheOutermostEnd)
{
  flattener->beginTransaction("A");
  flattener->beginTransaction("B");
  flattener->addInstance("tree", "Model", "", "", kIdentity.data(), "");
  flattener->endTransaction(false);
  EXPECT_EQ(flattener->transactionDepth, 1);
  EXPECT_EQ(receivedNames(), (std::vector<std::string>{"onBeginTransaction", "onBeginTransaction", "addComponentDef",
                                                       "onEndTransaction"}));
  flattener->endTransaction(true);
  EXPECT_EQ(received(), (std::vector<std::string>{"onEndTransaction(1)", "onBeginTransaction(SceneSync)",
                                                  "addInstance(tree_Global_USAGE,Model,tree,," + kIdentityText + ",Global)",
                                                  "assureEntityConnected(tree_Global_USAGE,Model)",
                                                  "onEndTransaction(1)"}));
  // An end without a begin stays at depth 0 and synchronises.
  flattener->endTransaction(false);
  EXPECT_EQ(flattener->transactionDepth, 0);
  EXPECT_EQ(receivedNames(), (std::vector<std::string>{"onEndTransaction", "onBeginTransaction", "onEndTransaction"}));
}

TEST_F(Flattener, LightsAreSentAsOneLightDefinitionsPlacedWhereTheirParentIs)
{
  flattener->addComponentDef("lamp post", "", false, "");
  const std::vector<float> at = moved(0, 0, 3), post = moved(7, 0, 0);
  flattener->addLight("bulb", "lamp post", 2, 0, PointLight, 0, 0, 0, 0, false, 0, L"warm", at.data(), false);
  // The parent is not placed yet: the light leaves the viewer.
  EXPECT_EQ(received(), std::vector<std::string>{"removeEntity(bulb,Model,0,0)"});
  // Placing the parent brings the light back, wrapped in a definition of its own.
  flattener->addInstance("post1", "Model", "lamp post", "", post.data(), "");
  EXPECT_EQ(received(), (std::vector<std::string>{
                          "addComponentDef(bulb,bulb,0,)",
                          "addLight(bulb_LT,bulb,2,0,0,0,0,0,0,0,0,warm," + t(at) + ",0)",
                          "addInstance(bulb_Global_USAGE,Model,bulb,," + t(post) + ",Global)",
                          "assureEntityConnected(bulb_Global_USAGE,Model)"}));
}

TEST_F(Flattener, RemovalCases)
{
  flattener->addMaterial("mat", "", "", 0, 1, "", "");
  flattener->addComponentDef("def", "", false, "");
  flattener->addInstance("tree", "", "", "", kIdentity.data(), "");
  flattener->addInstance("t1", "def", "tree", "", kIdentity.data(), "");
  flattener->addInstance("d1", "Model", "def", "", kIdentity.data(), "");
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int faces[1] = {3};
  flattener->addMesh("leaf", "tree", "0", positions, positions, nullptr, nullptr, nullptr, faces, 1, 3, "mat", "");
  received();

  flattener->removeEntity("mat", "Model", false, false);
  EXPECT_TRUE(received().empty());
  flattener->removeEntity("stranger", "p", true, true);
  EXPECT_EQ(received(), std::vector<std::string>{"removeEntity(stranger,p,1,1)"});
  flattener->removeEntity("leaf", "tree", false, false);
  EXPECT_TRUE(received().empty());
  EXPECT_FALSE(flattener->entityRecord(QStringLiteral("leaf")));

  // A plain instance: the placements it made leave, the rest come back at the next synchronisation.
  flattener->removeEntity("d1", "Model", false, false);
  EXPECT_EQ(received(), std::vector<std::string>{"removeEntity(tree_Global_USAGE,Model,0,0)"});
  EXPECT_TRUE(flattener->invalidMeshes.contains(QStringLiteral("tree")));
  flattener->addComponentDef("other", "", false, "");  // any registration synchronises
  EXPECT_TRUE(received().empty());  // the tree is placed nowhere any more

  // A definition with its content, recursively; with keep-content the content stays.
  flattener->addInstance("d1", "Model", "def", "", kIdentity.data(), "");
  received();
  flattener->removeEntity("def", "", true, true);
  EXPECT_TRUE(flattener->entityRecord(QStringLiteral("t1")));
  flattener->addComponentDef("def", "", false, "");
  flattener->removeEntity("def", "", true, false);
  EXPECT_FALSE(flattener->entityRecord(QStringLiteral("t1")));
  EXPECT_FALSE(flattener->componentContent.contains(QStringLiteral("def")));
  received();

  // A mesh definition: its usages and itself leave at once.
  flattener->addInstance("t2", "Model", "tree", "", kIdentity.data(), "");
  received();
  flattener->removeEntity("tree", "Model", false, false);
  EXPECT_EQ(received(), (std::vector<std::string>{"removeEntity(tree_Global_USAGE,Model,0,0)",
                                                  "removeEntity(tree_GRPREF,,1,0)", "removeEntity(tree,Model,0,0)"}));
  flattener->addComponentDef("sync", "", false, "");
  EXPECT_EQ(received(), std::vector<std::string>{"removeEntity(tree,,0,0)"});

  // Clearing empties everything, so nothing from before comes back.
  flattener->invalidMeshes.insert(QStringLiteral("tree"));
  flattener->clearSession();
  EXPECT_TRUE(flattener->invalidMeshes.isEmpty());
  EXPECT_TRUE(flattener->materials.isEmpty());
  EXPECT_FALSE(flattener->entityRecord(QStringLiteral("t2")));
  EXPECT_EQ(received(), std::vector<std::string>{"clearSession()"});
}

TEST_F(Flattener, ACyclicInstanceGraphStopsTheWalksWithOneLine)
{
  flattener->beginTransaction("cycle");
  flattener->addComponentDef("a", "", false, "");
  flattener->addComponentDef("b", "", false, "");
  flattener->addInstance("mesh", "", "", "", kIdentity.data(), "");
  flattener->addInstance("a_in_b", "b", "a", "", kIdentity.data(), "");
  flattener->addInstance("b_in_a", "a", "b", "", kIdentity.data(), "");
  flattener->addInstance("mesh_in_a", "a", "mesh", "", kIdentity.data(), "");
  flattener->addInstance("a_top", "Model", "a", "", kIdentity.data(), "");
  flattener->assureEntityConnected(QStringLiteral("a"), QStringLiteral("b"));
  kvnLogCapture log;
  flattener->endTransaction(false);
  EXPECT_GE(log.count(QStringLiteral("placed inside itself")), 1);
  QStringList meshes;
  flattener->getMeshes(QStringLiteral("a_top"), true, meshes);
  EXPECT_EQ(meshes, QStringList{QStringLiteral("mesh")});
}

TEST_F(Flattener, TheWalksVisitASharedDefinitionOnce)
{
  // A diamond: each level's two definitions both place the one below.
  flattener->beginTransaction("diamond");
  flattener->addInstance("mesh", "", "", "", kIdentity.data(), "");
  QString below = QStringLiteral("mesh");
  for (int level = 0; level < 40; ++level)
  {
    const std::string def = "level" + std::to_string(level);
    flattener->addComponentDef(def.c_str(), "", false, "");
    for (const char* side : {"_l", "_r"})
      flattener->addInstance((def + side).c_str(), def.c_str(), below.toStdString().c_str(), "", kIdentity.data(), "");
    below = QString::fromStdString(def);
  }
  QStringList meshes;
  flattener->getMeshes(below, true, meshes);  // 2^40 paths, one visit each
  EXPECT_EQ(meshes, QStringList{QStringLiteral("mesh")});
  flattener->clearSession();
  flattener->endTransaction(false);
}
} // namespace
