// A metre site drawn at the console (a border, a road, a building, a wall, a
// pool, a curb and a hedge) written with "exportIfc" and two such files
// combined with "ifc_merge", their dialogs answered as a user types: the
// outside reader finds the drawing's storeys and products at their sizes,
// the files pass the schema-level check, and the merged file holds both
// files' products once each with their GlobalIds.
#include "kvnSiteBimTestFixture.h"

#include "CEntityMeshManager.h"
#include "IkvnViewSystem.h"
#include "kvnBimBases.h"
#include "kvnConsoleService.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbWall.h"
#include "kvnIfcCheck.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>

namespace {

// The box of the meshes an entity of that class draws; false for another class.
template <class T> bool meshBox(OdDbEntity* entity, OdGeExtents3d& box)
{
  OdSmartPtr<T> typed = T::cast(entity);
  if (typed.isNull())
    return false;
  const CEntityMeshManager& meshes = typed->meshManager();
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    OdGeExtents3d part;
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull() && mesh->getGeomExtents(part) == eOk)
      box.addExt(part);
  }
  return true;
}

const QString kLastFolder = QStringLiteral("kvnCmdIfcLoad_20230129/lastFolder");

// One wall-kind entity of the drawing as the file should hold it.
struct Product
{
  std::string kind;     // the entity's class
  std::string guid;     // its BIM GlobalId
  OdGeExtents3d extents; // of its meshes in the drawing, metres
};

class SiteIfcExportTest : public kvnSiteBimTest
{
protected:
  void SetUp() override
  {
    kvnSiteBimTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    settings().remove(kLastFolder);
    // The file dialogs are answered in turn, each once it is shown.
    m_answerer.setInterval(5);
    QObject::connect(&m_answerer, &QTimer::timeout, [this]() {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->isVisible() && !m_answers.empty())
      {
        const std::function<void(QFileDialog*)> answer = m_answers.front();
        m_answers.pop_front();
        ++m_dialogsShown;
        answer(dialog);
      }
    });
    m_answerer.start();
  }
  void TearDown() override
  {
    m_answerer.stop();
    m_answers.clear();
    settings().remove(kLastFolder);
    kvnSiteBimTest::TearDown();
  }

  static QSettings& settings() { return *kvnFindService<IkvnAppSettings>()->applicationSettings(); }
  QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

  // The next file dialog: the whole path typed into its name field and Open
  // pressed, as a user types it; an empty choice cancels. Where it opened is kept.
  void answerFileDialog(const QString& choice, QString* openedIn = nullptr)
  {
    m_answers.push_back([=](QFileDialog* dialog) {
      if (openedIn)
        *openedIn = dialog->directory().absolutePath();
      if (choice.isEmpty())
      {
        dialog->reject();
        return;
      }
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(choice);
      // Open, as the button or the Enter key gives it.
      static_cast<QDialog*>(dialog)->accept();
    });
  }

  // A new metre drawing with the site; its wall-kind products by handle.
  std::map<std::string, Product> drawSite(double x)
  {
    newDrawing();
    OdDbDatabase* pDb = current();
    EXPECT_NE(pDb, nullptr);
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    EXPECT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    // The curb and the hedge at heights of their own, as their panels store them.
    settings().setValue(QStringLiteral("kvnDbCurb/CurbHeight"), 0.15);
    settings().setValue(QStringLiteral("kvnDbCurb/DisplaysUnit"), int(OdDb::kUnitsMeters));
    settings().setValue(QStringLiteral("kvnDbHedge/HedgeHeight"), 1.2);
    settings().setValue(QStringLiteral("kvnDbHedge/DisplaysUnit"), int(OdDb::kUnitsMeters));
    auto at = [x](double px, double py) { return QStringLiteral("%1,%2").arg(x + px).arg(py); };
    const QList<QStringList> scripts = {
      {"border_create", at(0, 0), at(60, 0), at(60, 40), at(0, 40), at(0, 0)},
      {"Road", "Road", at(5, 5), at(30, 6), at(55, 5), ""},
      {"Building", at(5, 14), at(15, 14), at(15, 22), at(5, 22), at(5, 14)},
      {"wall", at(20, 14), at(28, 14), at(28, 20), ""},
      {"Swimpool", at(35, 14), at(43, 14), at(43, 19), at(35, 19), ""},
      {"Curb", at(20, 30), at(30, 30), ""},
      {"Hedge", at(35, 30), at(50, 30), ""},
    };
    for (const QStringList& script : scripts)
      console()->runScript(script);
    std::map<std::string, Product> products;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().safeOpenObject());
      kvnADbBimWall* wall = dynamic_cast<kvnADbBimWall*>(entity.get());
      if (!wall)
        continue;
      Product p;
      p.kind = entity->isA()->name().toQString().toStdString();
      EXPECT_TRUE(meshBox<kvnDbWall>(entity, p.extents) || meshBox<kvnDbCurb>(entity, p.extents) ||
                  meshBox<kvnDbHedge>(entity, p.extents))
        << p.kind;
      EXPECT_TRUE(p.extents.isValidExtents()) << p.kind << " has no mesh";
      products[entity->objectId().getHandle().ascii().toQString().toStdString()] = p;
    }
    return products;
  }

  // The GlobalIds the export stored on the entities.
  void takeGlobalIds(std::map<std::string, Product>& products)
  {
    OdDbBlockTableRecordPtr space = current()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      const auto p = products.find(it->objectId().getHandle().ascii().toQString().toStdString());
      if (p == products.end())
        continue;
      OdDbObjectPtr object = it->objectId().safeOpenObject();
      p->second.guid =
        OdAnsiString(kvn::bim::getGloballyUniqueIdAsOdString(dynamic_cast<kvnADbBimWall*>(object.get())->getGlobalId()))
          .c_str();
    }
  }

  // The storeys of the drawing's BIM project.
  int storeys()
  {
    kvnDbBimProjectPtr project = kvnDbBimProject::cast(m_bim->getBimProjectId(current()).safeOpenObject());
    kvnDbBimSitePtr site = kvnDbBimSite::cast(project->getSite().safeOpenObject());
    int count = 0;
    for (const OdDbObjectId& id : site->getBuildings())
      count += int(kvnDbBimBuilding::cast(id.safeOpenObject())->getBuildingStoreys().size());
    return count;
  }

  // The drawing's site written by the command as a user types it.
  std::map<std::string, Product> exportSite(const QString& path, double x, int* storeyCount)
  {
    std::map<std::string, Product> products = drawSite(x);
    QDir().mkpath(QFileInfo(path).absolutePath());
    console()->runScript({QStringLiteral("exportIfc"), path});
    takeGlobalIds(products);
    *storeyCount = storeys();
    return products;
  }

  QTimer m_answerer;
  std::deque<std::function<void(QFileDialog*)>> m_answers;
  int m_dialogsShown = 0;
};

// The products the reader found, by GlobalId: type, box in the drawing's frame (the
// reader's frame has y up: a drawing point (x, y, z) reads as (x, z, -y)).
struct Read
{
  QString type;
  QJsonObject attributes;
  double min[3], max[3];
  int times = 0;
};
std::map<std::string, Read> productsRead(const QJsonObject& json)
{
  std::map<std::string, Read> out;
  const QJsonObject instances = json.value(QStringLiteral("instances")).toObject();
  const QJsonObject meshes = json.value(QStringLiteral("meshes")).toObject();
  for (auto it = instances.begin(); it != instances.end(); ++it)
  {
    const QJsonObject instance = it.value().toObject();
    Read& r = out[instance["attributes"].toObject()["GlobalId"].toString().toStdString()];
    r.type = instance["type"].toString();
    r.attributes = instance["attributes"].toObject();
    ++r.times;
    const QJsonObject mesh = meshes.value(it.key()).toObject();
    const QJsonArray min = mesh["min"].toArray(), max = mesh["max"].toArray();
    if (min.size() != 3)
      continue;
    r.min[0] = min[0].toDouble(), r.max[0] = max[0].toDouble();
    r.min[1] = -max[2].toDouble(), r.max[1] = -min[2].toDouble();
    r.min[2] = min[1].toDouble(), r.max[2] = max[1].toDouble();
  }
  return out;
}

const QStringList kProductTypes{QStringLiteral("--types"), QStringLiteral("IFCWALL,IFCBUILDINGELEMENTPROXY")};

// The file as the checker reads it: read, valid and free of schema faults
// (context follows the reader's error).
void checkIfc(const QString& path, kvn::testing::IfcCheck& check, const std::string& context = std::string())
{
  check = kvn::testing::kvnIfcCheck(path, kProductTypes);
  KVN_IFC_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString() << context;
  EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(check).join(QLatin1Char('\n')).toStdString(), "");
}

// Each product of the drawing once, of its type and at its size.
void expectProducts(const std::map<std::string, Product>& drawn, const std::map<std::string, Read>& read)
{
  for (const auto& entry : drawn)
  {
    const Product& p = entry.second;
    SCOPED_TRACE(p.kind);
    const auto it = read.find(p.guid);
    ASSERT_TRUE(it != read.end()) << p.guid;
    EXPECT_EQ(it->second.times, 1);
    EXPECT_EQ(it->second.type.toStdString(), p.kind == "kvnDbCurb" ? "IfcBuildingElementProxy" : "IfcWall");
    const double low[3] = {p.extents.minPoint().x, p.extents.minPoint().y, p.extents.minPoint().z};
    const double high[3] = {p.extents.maxPoint().x, p.extents.maxPoint().y, p.extents.maxPoint().z};
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(it->second.min[k], low[k], 1e-3) << "axis " << k;
      EXPECT_NEAR(it->second.max[k], high[k], 1e-3) << "axis " << k;
    }
  }
}

} // namespace

TEST_F(SiteIfcExportTest, TheExportedSiteHoldsTheProjectsStoreysAndEveryProductAtItsOwnSize)
{
  const QString path = file(QStringLiteral("site.ifc"));
  int storeyCount = 0;
  const std::map<std::string, Product> drawn = exportSite(path, 0.0, &storeyCount);
  std::map<std::string, int> kinds;
  for (const auto& p : drawn)
    ++kinds[p.second.kind];
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"kvnDbCurb", 1}, {"kvnDbHedge", 1}, {"kvnDbWall", 1}}))
    << transcript().toStdString();

  kvn::testing::IfcCheck check;
  ASSERT_NO_FATAL_FAILURE(checkIfc(path, check, "\n" + transcript().toStdString()));
  const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingStorey")).toInt(), storeyCount);
  EXPECT_EQ(counts.value(QStringLiteral("IfcWall")).toInt(), 2) << "the wall and the hedge";
  EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingElementProxy")).toInt(), 1) << "the curb";
  const std::map<std::string, Read> read = productsRead(check.json);
  expectProducts(drawn, read);
  // The road, the building and the pool go with the project's IFC: the export names them.
  EXPECT_TRUE(transcript().contains(QStringLiteral("Left to the project's IFC"))) << transcript().toStdString();
  for (const char* kind : {"1 kvnDbRoad", "1 kvnDbBuilding", "1 kvnDbSwimPool"})
    EXPECT_TRUE(transcript().contains(QLatin1String(kind))) << kind;
  // Each at its own height: the curb's and the hedge's as their panels gave them.
  for (const auto& p : drawn)
  {
    const Read& r = read.at(p.second.guid);
    EXPECT_NE(r.attributes["Name"].toString(), QStringLiteral("N/A")) << p.second.kind;
    if (p.second.kind == "kvnDbCurb")
    {
      EXPECT_NEAR(r.max[2] - r.min[2], 0.15, 1e-3);
      EXPECT_EQ(r.attributes["ObjectType"].toString(), QStringLiteral("CustomTCurb"));
      EXPECT_EQ(r.attributes["Tag"].toString(), QStringLiteral("KVNCUSTOMCURB"));
      EXPECT_EQ(r.attributes["PredefinedType"].toString(), QStringLiteral("USERDEFINED"));
    }
    if (p.second.kind == "kvnDbHedge")
    {
      EXPECT_NEAR(r.max[2] - r.min[2], 1.2, 1e-3);
    }
  }
}

TEST_F(SiteIfcExportTest, TheMergedFileHoldsBothFilesProductsOnceEachWithTheirGlobalIds)
{
  const QString a = file(QStringLiteral("a/site.ifc")), b = file(QStringLiteral("b/plan.ifc"));
  int storeysA = 0, storeysB = 0;
  const std::map<std::string, Product> drawnA = exportSite(a, 0.0, &storeysA);
  const std::map<std::string, Product> drawnB = exportSite(b, 100.0, &storeysB);
  ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b)) << transcript().toStdString();
  const QString merged = file(QStringLiteral("b/plan_MERGED.ifc"));

  // Twice in one run: each run shows its two dialogs and writes the same file.
  for (int run = 0; run < 2; ++run)
  {
    SCOPED_TRACE(run);
    QFile::remove(merged);
    console()->clearHistory();
    m_dialogsShown = 0;
    QString secondOpenedIn;
    answerFileDialog(a);
    answerFileDialog(b, &secondOpenedIn);
    console()->runScript({QStringLiteral("ifc_merge")});
    EXPECT_EQ(m_dialogsShown, 2);
    EXPECT_TRUE(console()->history().filter(QStringLiteral("IFC file")).isEmpty()) << transcript().toStdString();
    EXPECT_EQ(QDir(secondOpenedIn).canonicalPath(), QDir(file("a")).canonicalPath()) << "where the first choice was";
    EXPECT_EQ(QDir(settings().value(kLastFolder).toString()).canonicalPath(), QDir(file("b")).canonicalPath());
    ASSERT_TRUE(QFileInfo::exists(merged)) << transcript().toStdString();

    kvn::testing::IfcCheck check;
    ASSERT_NO_FATAL_FAILURE(checkIfc(merged, check));
    const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
    EXPECT_EQ(counts.value(QStringLiteral("IfcProject")).toInt(), 1);
    EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingStorey")).toInt(), storeysA + storeysB);
    EXPECT_EQ(counts.value(QStringLiteral("IfcWall")).toInt(), 4);
    EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingElementProxy")).toInt(), 2);
    const std::map<std::string, Read> read = productsRead(check.json);
    expectProducts(drawnA, read);
    expectProducts(drawnB, read);
  }
}

TEST_F(SiteIfcExportTest, TwoExportsOfOneDrawingMergeIntoEachProductOnce)
{
  const QString a = file(QStringLiteral("before/site.ifc")), b = file(QStringLiteral("after/site.ifc"));
  int storeyCount = 0;
  std::map<std::string, Product> drawn = exportSite(a, 0.0, &storeyCount);
  // The same drawing with one more hedge, exported again.
  console()->runScript({QStringLiteral("Hedge"), QStringLiteral("5,36"), QStringLiteral("15,36"), QString()});
  QDir().mkpath(QFileInfo(b).absolutePath());
  console()->runScript({QStringLiteral("exportIfc"), b});
  ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b)) << transcript().toStdString();
  const kvn::testing::IfcCheck later = kvn::testing::kvnIfcCheck(b, kProductTypes);
  KVN_IFC_CHECK_REQUIRED(later);
  ASSERT_TRUE(later.ok) << later.error.toStdString();
  const std::map<std::string, Read> inB = productsRead(later.json);
  ASSERT_EQ(inB.size(), drawn.size() + 1);

  answerFileDialog(a);
  answerFileDialog(b);
  console()->runScript({QStringLiteral("ifc_merge")});
  const QString merged = file(QStringLiteral("after/site_MERGED.ifc"));
  ASSERT_TRUE(QFileInfo::exists(merged)) << transcript().toStdString();
  kvn::testing::IfcCheck check;
  ASSERT_NO_FATAL_FAILURE(checkIfc(merged, check));
  const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
  for (const char* spatial : {"IfcProject", "IfcSite", "IfcBuilding"})
    EXPECT_EQ(counts.value(QLatin1String(spatial)).toInt(), 1) << spatial;
  EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingStorey")).toInt(), storeyCount);
  // The products of both files, each once with its GlobalId.
  const std::map<std::string, Read> read = productsRead(check.json);
  EXPECT_EQ(read.size(), inB.size());
  for (const auto& product : inB)
  {
    const auto it = read.find(product.first);
    ASSERT_TRUE(it != read.end()) << product.first;
    EXPECT_EQ(it->second.times, 1) << product.first;
    EXPECT_EQ(it->second.type, product.second.type);
  }
}

TEST_F(SiteIfcExportTest, ACancelledMergeDialogEndsTheMergeSilently)
{
  const QString plan = file(QStringLiteral("plan.ifc"));
  int storeyCount = 0;
  exportSite(plan, 0.0, &storeyCount);
  ASSERT_TRUE(QFileInfo::exists(plan));
  for (int cancelled = 0; cancelled < 2; ++cancelled)
  {
    SCOPED_TRACE(cancelled == 0 ? "the first" : "the second");
    console()->clearHistory();
    m_dialogsShown = 0;
    answerFileDialog(cancelled == 0 ? QString() : plan);
    answerFileDialog(cancelled == 1 ? QString() : plan);
    console()->runScript({QStringLiteral("ifc_merge")});
    EXPECT_EQ(m_dialogsShown, 2) << "the second choice is offered after a cancelled first";
    EXPECT_TRUE(console()->history().filter(QStringLiteral("IFC file")).isEmpty()) << transcript().toStdString();
    EXPECT_TRUE(console()->history().filter(QStringLiteral("rror")).isEmpty()) << transcript().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("plan_MERGED.ifc"))));
  }
}

// A drawing with no products still gives its project's spatial structure:
// a file the schema accepts, with no relation that relates nothing.
TEST_F(SiteIfcExportTest, AnEmptyDrawingIsWrittenAsItsSpatialStructureAlone)
{
  newDrawing();
  ASSERT_NE(current(), nullptr);
  current()->setINSUNITS(OdDb::kUnitsMeters);
  const QString path = file(QStringLiteral("empty.ifc"));
  console()->runScript({QStringLiteral("exportIfc"), path});
  ASSERT_TRUE(QFileInfo::exists(path)) << transcript().toStdString();
  kvn::testing::IfcCheck check;
  ASSERT_NO_FATAL_FAILURE(checkIfc(path, check));
  const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(counts.value(QStringLiteral("IfcBuildingStorey")).toInt(), storeys());
  EXPECT_EQ(counts.value(QStringLiteral("IfcWall")).toInt(), 0);
  EXPECT_EQ(counts.value(QStringLiteral("IfcRelContainedInSpatialStructure")).toInt(), 0);
}
