// A site drawn at the console in a drawing of a project: a wall, a fence, a
// pool, a curb, a hedge and an object from the content library placed on the ground
// enter the drawing's default IFC project, stand in the Bim Browser's tree
// and are written with the project into one file the outside reader opens.
#include "kvnSiteBimTestFixture.h"

#include "IkvnViewSystem.h"
#include "kvnConsoleService.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnIfcCheck.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <string>
#include <vector>

namespace {

typedef std::shared_ptr<kvnIBimRepresentationNode> NodePtr;

// Name, type and drawing object of every node below the node, depth first.
void collectNodes(const NodePtr& node, QStringList& texts, int depth = 0)
{
  if (!node || depth > 64)
    return;
  for (const NodePtr& child : node->getChildren())
  {
    if (!child)
      continue;
    texts << QStringLiteral("%1:%2:%3").arg(child->getName().toQString(), child->getType().toQString(),
                                            child->getReprInstId().getHandle().ascii().toQString());
    collectNodes(child, texts, depth + 1);
  }
}

class SiteIfcRunTest : public kvnSiteBimTest
{
protected:
  void SetUp() override
  {
    kvnSiteBimTest::SetUp();
    m_materials.library = m_library.path();
  }

  // The library's bench, which the drawing holds already: a box mesh beside
  // the block in its container, and the library file that names it.
  void addBench(OdDbDatabase* pDb)
  {
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, containerId)->setName(OD_T("Bench"));
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 0.5, 0),
                                 OdGePoint3d(0, 0.5, 0), OdGePoint3d(0, 0, 0.5), OdGePoint3d(2, 0, 0.5),
                                 OdGePoint3d(2, 0.5, 0.5), OdGePoint3d(0, 0.5, 0.5)})
      points.append(p);
    OdArray<OdInt32> faces;
    for (OdInt32 v : {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7})
      faces.append(v);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, faces, 30.0));
    mesh->setupVisualization(1, false, true, false);
    mesh->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr block = containerId.safeOpenObject(OdDb::kForWrite);
    block->appendOdDbEntity(mesh);
    QDir(m_library.path()).mkpath(QStringLiteral("Objects/Benches"));
    QFile file(QDir(m_library.path()).filePath(QStringLiteral("Objects/Benches/Bench.kvnObj")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bench");
  }

  // The model space's entities by class name.
  static std::map<std::string, std::vector<OdDbObjectId>> entitiesByClass(OdDbDatabase* pDb)
  {
    std::map<std::string, std::vector<OdDbObjectId>> found;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        found[it->objectId().safeOpenObject()->isA()->name().toQString().toStdString()].push_back(it->objectId());
    return found;
  }

  QTemporaryDir m_library;
};

} // namespace

TEST_F(SiteIfcRunTest, SixSiteObjectsDrawnAtTheConsoleGoIntoTheTreeAndIntoOneFileTheOutsideReaderOpens)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_FALSE(m_bim->getCurrentDefaultIfcProjectId().isNull()) << "a drawing of a project has its default project";
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
  addBench(pDb);

  for (const QStringList& script :
       {QStringList{"wall", "0,0", "10,0", "10,6", ""}, QStringList{"Fence", "20,0", "30,0", ""},
        QStringList{"Swimpool", "0,20", "8,20", "8,25", "0,25", ""}, QStringList{"Curb", "20,20", "30,20", ""},
        QStringList{"Hedge", "20,30", "30,30", ""},
        QStringList{"PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", "40,5", ""}})
    console()->runScript(script);
  const auto kinds = entitiesByClass(pDb);
  for (const char* kind :
       {"kvnDbWall", "kvnDbFence", "kvnDbSwimPool", "kvnDbCurb", "kvnDbHedge", "kvnDbPlaceObjectOnSurface"})
  {
    const auto it = kinds.find(kind);
    EXPECT_TRUE(it != kinds.end() && it->second.size() == 1u) << kind << "\n" << transcript().toStdString();
  }
  activateAgain();

  // The default project's tree, as the Bim Browser shows it: a node per part
  // of each object, bound to that object.
  kvnDbIfcProjectInstancePtr instance = m_bim->getCurrentDefaultIfcProjectId().openObject(OdDb::kForWrite);
  ASSERT_FALSE(instance.isNull());
  const NodePtr project = kvnProjectNodeOf(instance);
  ASSERT_NE(project, nullptr);
  QStringList nodes;
  collectNodes(project, nodes);
  const auto nodeOf = [&](const char* kind, const char* type) {
    const auto it = kinds.find(kind);
    return it == kinds.end() ? QString()
                             : QStringLiteral("%1:%2").arg(QLatin1String(type), it->second[0].getHandle().ascii().toQString());
  };
  for (const QString& wanted : {nodeOf("kvnDbWall", "wall"), nodeOf("kvnDbWall", "covering"),
                                nodeOf("kvnDbFence", "fence"), nodeOf("kvnDbSwimPool", "swimpool"),
                                nodeOf("kvnDbCurb", "curb"), nodeOf("kvnDbHedge", "hedge"),
                                nodeOf("kvnDbPlaceObjectOnSurface", "placeobjectonsurface")})
    EXPECT_EQ(nodes.filter(QLatin1Char(':') + wanted).size(), 1) << wanted.toStdString() << "\n"
                                                                  << nodes.join(QLatin1String(" | ")).toStdString();

  // One file with the project: every object a product with its shape where it was drawn.
  const QString target = QDir(m_dir.path()).filePath(QStringLiteral("site.ifc"));
  ASSERT_EQ(m_bim->saveDefaultIfcProjectAs(instance, project, target), eOk) << transcript().toStdString();
  kvn::testing::IfcCheck check =
    kvn::testing::kvnIfcCheck(target, {"--types", "IFCWALL,IFCCOVERING,IFCBUILDINGELEMENTPROXY"});
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(check).join(QLatin1Char('\n')).toStdString(), "");
  const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(counts.value(QStringLiteral("IfcSite")).toInt(), 1);
  EXPECT_EQ(counts.value(QStringLiteral("IfcWall")).toInt(), 1);
  EXPECT_EQ(counts.value(QStringLiteral("IfcCovering")).toInt(), 1);
  EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingElementProxy")).toInt(), 5) << "fence, pool, curb, hedge, bench";

  // The drawn outlines (x0, y0, x1, y1) by product type; the reader's frame
  // has y up, so a drawing point (x, y, z) reads as (x, z, -y).
  struct Region
  {
    const char* type;
    double x0, y0, x1, y1;
    int found;
  };
  Region regions[] = {{"IfcWall", 0, 0, 10, 6, 0},      {"IfcCovering", 0, 0, 10, 6, 0},
                      {"IfcBuildingElementProxy", 20, 0, 30, 0, 0}, {"IfcBuildingElementProxy", 0, 20, 8, 25, 0},
                      {"IfcBuildingElementProxy", 20, 20, 30, 20, 0}, {"IfcBuildingElementProxy", 20, 30, 30, 30, 0},
                      {"IfcBuildingElementProxy", 40, 5, 42, 5.5, 0}};
  const QJsonObject instances = check.json.value(QStringLiteral("instances")).toObject();
  const QJsonObject meshes = check.json.value(QStringLiteral("meshes")).toObject();
  EXPECT_EQ(instances.size(), 7);
  for (auto it = instances.begin(); it != instances.end(); ++it)
  {
    const QString type = it.value().toObject().value(QStringLiteral("type")).toString();
    const QJsonObject mesh = meshes.value(it.key()).toObject();
    ASSERT_FALSE(mesh.isEmpty()) << type.toStdString() << " #" << it.key().toStdString() << " has no shape";
    EXPECT_GT(mesh.value(QStringLiteral("triangles")).toInt(), 0);
    const QJsonArray min = mesh.value(QStringLiteral("min")).toArray(), max = mesh.value(QStringLiteral("max")).toArray();
    const double cx = (min[0].toDouble() + max[0].toDouble()) / 2, cy = -(min[2].toDouble() + max[2].toDouble()) / 2;
    int matched = 0;
    for (Region& r : regions)
      if (type == QLatin1String(r.type) && cx > r.x0 - 1.5 && cx < r.x1 + 1.5 && cy > r.y0 - 1.5 && cy < r.y1 + 1.5)
      {
        ++r.found;
        ++matched;
      }
    EXPECT_EQ(matched, 1) << type.toStdString() << " centred at " << cx << ", " << cy;
  }
  for (const Region& r : regions)
    EXPECT_EQ(r.found, 1) << r.type << " drawn at " << r.x0 << ", " << r.y0;
}

// A lawn drawn at the console in a metre and in a millimetre drawing goes
// into both IFC files a user writes, "exportIfc" and the Bim Browser's "Save
// project as...": one proxy named for the lawn, its ground where it was
// drawn, at its size in metres, the roll plan beside it left out.
TEST_F(SiteIfcRunTest, ALawnGoesIntoTheExportedAndTheProjectsIfcAtItsPlaceInMetresAndMillimetres)
{
  for (const double u : {1.0, 1000.0})
  {
    SCOPED_TRACE(u == 1.0 ? "metres" : "millimetres");
    newDrawing();
    OdDbDatabase* pDb = current();
    ASSERT_NE(pDb, nullptr);
    pDb->setINSUNITS(u == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    const auto at = [u](double x, double y) { return QStringLiteral("%1,%2").arg(x * u).arg(y * u); };
    console()->runScript({"border_create", at(0, 0), at(120, 0), at(120, 80), at(0, 80), at(0, 0)});
    console()->runScript({"lawn", at(80, 5), at(95, 5), at(95, 25), at(80, 25), ""});
    ASSERT_EQ(entitiesByClass(pDb)["kvnDbLawn"].size(), 1u) << transcript().toStdString();

    const QString exported = QDir(m_dir.path()).filePath(QStringLiteral("exported%1.ifc").arg(int(u)));
    console()->runScript({"exportIfc", exported});
    activateAgain();
    kvnDbIfcProjectInstancePtr instance = m_bim->getCurrentDefaultIfcProjectId().openObject(OdDb::kForWrite);
    ASSERT_FALSE(instance.isNull());
    const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("project%1.ifc").arg(int(u)));
    ASSERT_EQ(m_bim->saveDefaultIfcProjectAs(instance, kvnProjectNodeOf(instance), saved), eOk)
        << transcript().toStdString();
    for (const QString& path : {exported, saved})
    {
      SCOPED_TRACE(path.toStdString());
      kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path, {"--types", "IFCBUILDINGELEMENTPROXY"});
      KVN_IFC_CHECK_OR_SKIP(check);
      ASSERT_TRUE(check.ok) << check.error.toStdString();
      EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(check).join(QLatin1Char('\n')).toStdString(), "");
      const QJsonObject instances = check.json.value(QStringLiteral("instances")).toObject();
      const QJsonObject meshes = check.json.value(QStringLiteral("meshes")).toObject();
      int lawns = 0;
      for (auto it = instances.begin(); it != instances.end(); ++it)
      {
        const QJsonObject attributes = it.value().toObject().value(QStringLiteral("attributes")).toObject();
        if (attributes.value(QStringLiteral("ObjectType")).toString() != QLatin1String("Lawn"))
          continue;
        ++lawns;
        // The reader's frame has y up: a drawing point (x, y, z) reads as (x, z, -y).
        const QJsonObject mesh = meshes.value(it.key()).toObject();
        const QJsonArray min = mesh.value(QStringLiteral("min")).toArray(), max = mesh.value(QStringLiteral("max")).toArray();
        ASSERT_EQ(min.size(), 3);
        EXPECT_NEAR(min[0].toDouble(), 80.0, 1e-3);
        EXPECT_NEAR(max[0].toDouble(), 95.0, 1e-3);
        EXPECT_NEAR(-max[2].toDouble(), 5.0, 1e-3);
        EXPECT_NEAR(-min[2].toDouble(), 25.0, 1e-3);
      }
      EXPECT_EQ(lawns, 1);
    }
  }
}
