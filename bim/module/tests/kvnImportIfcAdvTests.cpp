// "importIfcAdv" as a user runs it: the BIM module and the console loaded by
// name, the fake material service registered, the command typed with the
// tests' IFC file at the prompt. Proxies land at the products' true place and
// size in the drawing's unit, keep their texts and meshes through a save and
// an open, and every failure says why and leaves only the material.
#include "kvnIfcAdvImportModel.h"
#include "kvnIfcCheck.h"
#include "kvnIfcServices.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnTestFifo.h"
#include "OdPropBase.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "entities/OdDbMaterial.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <map>

namespace
{
// The lowest corner first, the highest second.
typedef std::pair<OdGePoint3d, OdGePoint3d> Box;

// Brings up the platform with the console and BIM modules, and offers helpers that write an IFC
// file, collect the proxies and materials of a drawing and measure the meshes. Each test gets a
// new fixture, hence its own folder, material service and console.
class ImportIfcAdvTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    // Registered before the modules are loaded, so the service is there whenever they look for it.
    // The registry gets the address of a member, so TearDown has to withdraw it before the fixture
    // dies.
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    // The console belongs to its module; the fixture merely borrows it. If the cast fails, the
    // fatal check skips the test body and TearDown still runs.
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
  }
  void TearDown() override
  {
    // Forgotten before the modules are unloaded, since the pointer would dangle afterwards. The
    // rest undoes SetUp in reverse order.
    m_console = nullptr;
    unloadModules();
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    unregisterPropServices();
    stopPlatform();
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }
  // Everything the console has said since it was loaded, as one text, mostly used as the message
  // of a failed check. Tests that judge a single run cut the list at its earlier length instead.
  std::string history() const { return m_console->history().join(QLatin1Char('\n')).toStdString(); }
  QString writeIfc(const QString& name, const std::string& text)
  {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // A fatal check cannot stand in a function that returns a value, so this one does not stop the
    // test. Truncate lets the loops below write the same name again for each case.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(text));
    return path;
  }
  // Proxies come back in the order of model space, and tests rely on it when they take proxies[0]
  // as the first wall. Other entities are passed over because the cast gives null for them. The
  // returned pointers keep the proxies open, so they must be dropped before the drawing is closed.
  static std::vector<kvnDbIfcReprProxyPtr> proxiesIn(OdDbDatabase* pDb)
  {
    std::vector<kvnDbIfcReprProxyPtr> found;
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (kvnDbIfcReprProxyPtr p = kvnDbIfcReprProxy::cast(it->objectId().openObject()))
        found.push_back(p);
    return found;
  }
  // Compares the materials' own names, not the dictionary keys, so a second material of that name
  // filed under another key would be counted as well.
  static int materialCount(OdDbDatabase* pDb, const OdChar* name)
  {
    int n = 0;
    // Passing true creates the dictionary when the drawing has none, so there is one to open in a
    // new drawing too.
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
    {
      OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject());
      n += !material.isNull() && material->name() == OdString(name);
    }
    return n;
  }
  // Gives the id of the first material with that name, or a null id when there is none; tests read
  // the null id as "no material was made".
  static OdDbObjectId materialNamed(OdDbDatabase* pDb, const OdChar* name)
  {
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
    {
      OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject());
      if (!material.isNull() && material->name() == OdString(name))
        return it->objectId();
    }
    return OdDbObjectId();
  }
  // The box of each proxy's meshes.
  static std::vector<Box> boxesOf(const std::vector<kvnDbIfcReprProxyPtr>& proxies)
  {
    // One box for each proxy in the same order, so callers can match boxes and proxies by index.
    std::vector<Box> boxes;
    for (const kvnDbIfcReprProxyPtr& p : proxies)
    {
      // The extents start out empty, so the first mesh sets them and later ones widen them. The
      // cast is not checked: each entity of a proxy has to be a kvnDbPolyMesh here.
      OdGeExtents3d e;
      for (const OdSmartPtr<OdDbEntity>& entity : p->getDbEntities())
        e.addExt(kvnDbPolyMesh::cast(entity)->geometryExtents());
      boxes.emplace_back(e.minPoint(), e.maxPoint());
    }
    return boxes;
  }

  // The folder is removed with its files when the fixture is destroyed, so drawings and IFC files
  // do not pass from one test to the next.
  QTemporaryDir m_dir;
  kvnFakeMaterialService m_materials;
  kvnConsoleService* m_console = nullptr;
};
} // namespace

// The main path from end to end: import, look at the material, the proxies and the property rows,
// then save, close, open and compare with what was there before. The boxes are measured on both
// sides of the save, so a loss in filing shows up as a difference.
TEST_F(ImportIfcAdvTest, TheProductsArriveAsProxiesAndSurviveASaveAndAnOpen)
{
  const QString drawing = m_dir.filePath(QStringLiteral("site.dwg"));
  // The drawing is given its path here, so the bare "qsave" further down has a file to write to.
  // The quotes keep a path with spaces in one piece.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(drawing)}));
  // Set before the import, which scales the meshes to the unit the drawing has at that moment.
  current()->setINSUNITS(OdDb::kUnitsMeters);
  kvntest::AdvImportModel model;
  const QString file = writeIfc(QStringLiteral("house.ifc"), model.text());
  // The second entry of the script answers the command's prompt for a file.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();

  // The material asked with the import's own values, reused when there.
  ASSERT_EQ(m_materials.created.size(), 1u);
  // A reference into the service's list, good as long as no further material is asked for.
  const kvnFakeMaterialService::Created& asked = m_materials.created.front();
  EXPECT_EQ(asked.name, QStringLiteral("IfcDefaultMaterial"));
  EXPECT_EQ(asked.diffuse, QColor(192, 192, 192, 255));
  EXPECT_EQ(asked.opacity, 1.0f);
  EXPECT_TRUE(asked.diffuseMap.isEmpty() && asked.opacityMap.isEmpty() && asked.specularMap.isEmpty() &&
              asked.normalMap.isEmpty());
  EXPECT_FALSE(asked.fromLibrary || asked.partialMatch || asked.overwrite);
  EXPECT_TRUE(asked.reuse);
  EXPECT_EQ(asked.emissive, QColor(0, 0, 0, 255));
  EXPECT_EQ(asked.specular, QColor(0, 0, 0, 255));
  EXPECT_EQ(asked.roughness, 0.1);
  // One check for three values: the sum is 0 when each is 0, as long as none is negative.
  EXPECT_EQ(asked.clearcoat + asked.clearcoatRoughness + asked.metalness, 0.0);
  EXPECT_EQ(asked.scale, QVector2D(1, 1));
  EXPECT_EQ(asked.offset, QVector2D(0, 0));

  std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
  // The model's two walls, slab, column, hall wall and terrain: one proxy each.
  ASSERT_EQ(proxies.size(), 6u);
  const OdDbObjectId material = materialNamed(current(), OD_T("IfcDefaultMaterial"));
  ASSERT_FALSE(material.isNull());
  for (const kvnDbIfcReprProxyPtr& p : proxies)
  {
    EXPECT_EQ(p->getIfcProjectName(), OdString(OD_T("Villa")));
    for (const OdSmartPtr<OdDbEntity>& e : p->getDbEntities())
      EXPECT_EQ(kvnDbPolyMesh::cast(e)->getCurrentMaterial(), material);
  }
  EXPECT_EQ(proxies[0]->getIfcClassInstance(), OdString(OD_T("IfcWall")));
  EXPECT_EQ(proxies[0]->getIfcDescription(), OdString(OD_T("Brick")));

  // Picked: eight read-only rows.
  std::vector<OdPropBasePtr> sources = propServices()->createSources(proxies[0]->objectId(), OD_T("kvnDbIfcReprProxy"));
  ASSERT_EQ(sources.size(), 1u);
  OdString xml;
  ASSERT_TRUE(sources.front()->getPropertyValuesXml(xml));
  // Each read-only row writes this attribute once, so counting the text counts the rows.
  EXPECT_EQ(xml.toQString().count(QStringLiteral("Enabled=\"false\"")), 8);
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Value=\"Wall A\"")));

  const std::vector<Box> before = boxesOf(proxies);
  // The proxies and the property sources refer to objects of the drawing, so both are let go
  // before it is closed. The boxes in "before" are plain copies and survive.
  proxies.clear();
  sources.clear();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), QStringLiteral("close")})) << history();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), drawing})) << history();
  proxies = proxiesIn(current());
  ASSERT_EQ(proxies.size(), 6u);
  // These texts now come from the file, not from the objects the import made. Index 3 is the
  // column, so the order of the products has to survive as well.
  EXPECT_EQ(proxies[0]->getIfcClassInstance(), OdString(OD_T("IfcWall"))) << "the class text is filed";
  EXPECT_EQ(proxies[3]->getIfcClassInstance(), OdString(OD_T("IfcColumn")));
  EXPECT_EQ(proxies[0]->getIfcBuildingStoreyName(), OdString(OD_T("Ground floor")));
  const std::vector<Box> after = boxesOf(proxies);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
  {
    // Corners are compared index by index, which again needs the proxies in the same order after
    // the open.
    EXPECT_TRUE(after[i].first.isEqualTo(before[i].first)) << i;
    EXPECT_TRUE(after[i].second.isEqualTo(before[i].second)) << i;
  }
}

// Saved, the imported meshes take a few times the IFC file's bytes (beyond
// what the empty drawing takes), and open with the same corners, faces and
// triangles drawn.
TEST_F(ImportIfcAdvTest, ASavedImportIsCompactAndOpensWithTheSameTriangles)
{
  const QString drawing = m_dir.filePath(QStringLiteral("compact.dwg"));
  // The empty drawing is saved first, so that its size can be taken off the size of the full one.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(drawing), QStringLiteral("qsave")})) << history();
  const qint64 empty = QFileInfo(drawing).size();
  ASSERT_GT(empty, 0);
  const QString file = writeIfc(QStringLiteral("house.ifc"), kvntest::AdvImportModel().text());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();

  // Each mesh's corners, its faces' corner lists and the triangles it draws.
  struct Mesh
  {
    std::vector<OdGePoint3d> corners;
    std::vector<std::vector<OdUInt32>> faces;
    std::vector<OdInt32> drawn;
  };
  // Copies everything out of the meshes into plain vectors, so the result can be kept while the
  // drawing is closed and opened again. Each entity gives one Mesh, in the order of the proxies.
  const auto meshesIn = [](OdDbDatabase* pDb) {
    std::vector<Mesh> meshes;
    for (const kvnDbIfcReprProxyPtr& p : proxiesIn(pDb))
      for (const OdSmartPtr<OdDbEntity>& e : p->getDbEntities())
      {
        kvnDbPolyMeshPtr m = kvnDbPolyMesh::cast(e);
        Mesh got;
        for (const kvn::polymesh::Vertex& v : m->getVertices())
          got.corners.push_back(v.getPosition());
        // Gathers the outer loop of each face as a list of vertex ids, so a face whose corners
        // were renumbered or turned round would differ.
        for (const kvn::polymesh::Face& f : m->getFaces())
        {
          got.faces.emplace_back();
          for (kvn::polymesh::Id id : f.getOuterLoop())
            got.faces.back().push_back(id);
        }
        OdInt32 vertices = 0, listSize = 0;
        const OdGePoint3d* points = nullptr;
        const OdInt32* list = nullptr;
        // The call hands out pointers to the mesh's own arrays, so the list is copied at once,
        // while the mesh is still open. It is kept as it comes and compared whole.
        m->getShellData(vertices, points, listSize, list);
        got.drawn.assign(list, list + listSize);
        meshes.push_back(got);
      }
    return meshes;
  };
  const std::vector<Mesh> before = meshesIn(current());
  // Six proxies with one mesh each; a proxy split into several meshes would show here.
  ASSERT_EQ(before.size(), 6u);
  // Adds up the faces for the failure message; no check depends on it.
  std::size_t triangles = 0;
  for (const Mesh& m : before)
    triangles += m.faces.size();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), QStringLiteral("close")})) << history();
  const qint64 grown = QFileInfo(drawing).size() - empty;
  const qint64 ifc = QFileInfo(file).size();
  // The limit grows with the source: an IFC file of 20000 bytes may add at most 60000 bytes to the
  // drawing.
  EXPECT_LE(grown, 3 * ifc) << grown << " bytes for " << triangles << " triangles of a file of " << ifc;

  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), drawing})) << history();
  const std::vector<Mesh> after = meshesIn(current());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].corners, before[i].corners);
    EXPECT_EQ(after[i].faces, before[i].faces);
    EXPECT_EQ(after[i].drawn, before[i].drawn);
  }
}

// The meshes in the drawing's unit whatever the file's, where the outside reader puts the products.
TEST_F(ImportIfcAdvTest, TheMeshesStandAtTheProductsPlaceInTheDrawingsUnit)
{
  // Each case pairs a file unit with a drawing unit. The model describes the same building in real
  // size each time, so the expected box depends on the drawing's unit alone.
  struct Case
  {
    const char* name;
    double fileUnit;            // metres per file unit
    OdDb::UnitsValue drawing;
    // Turns metres into drawing units: 1 for metres, 1000 for millimetres. Expected values and
    // tolerances are both multiplied by it.
    double drawingPerMetre;
  } cases[] = {
    {"a millimetre file into a metre drawing", 0.001, OdDb::kUnitsMeters, 1.0},
    {"a foot file into a metre drawing", 0.3048, OdDb::kUnitsMeters, 1.0},
    {"an inch file into a metre drawing", 0.0254, OdDb::kUnitsMeters, 1.0},
    {"a foot file into a millimetre drawing", 0.3048, OdDb::kUnitsMillimeters, 1000.0},
    {"a metre file into a millimetre drawing", 1.0, OdDb::kUnitsMillimeters, 1000.0},
    {"a millimetre file into a millimetre drawing", 0.001, OdDb::kUnitsMillimeters, 1000.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    current()->setINSUNITS(c.drawing);
    kvntest::AdvImportModel model;
    model.unit = c.fileUnit;
    const QString file = writeIfc(QStringLiteral("units.ifc"), model.text());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
    const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
    ASSERT_EQ(proxies.size(), 6u);
    // Wall A: 4 by 0.3 by 2.5 metres at (110, 200, 3).
    const Box wall = boxesOf({proxies[0]}).front();
    const double k = c.drawingPerMetre;
    // The far corner is the place plus the size: 110 + 4, 200 + 0.3 and 3 + 2.5. In a millimetre
    // drawing that makes (114000, 200300, 5500), with a tolerance of 0.001 instead of 0.000001.
    EXPECT_TRUE(wall.first.isEqualTo(OdGePoint3d(110 * k, 200 * k, 3 * k), OdGeTol(1e-6 * k)));
    EXPECT_TRUE(wall.second.isEqualTo(OdGePoint3d(114 * k, 200.3 * k, 5.5 * k), OdGeTol(1e-6 * k)));

    // The figures above are the test's own; from here a separate reader of the same file has to
    // agree for all six products.
    kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(file);
    KVN_IFC_CHECK_REQUIRED(check);
    {
      ASSERT_TRUE(check.ok) << check.error.toStdString();
      const QJsonObject meshes = check.json.value(QStringLiteral("meshes")).toObject();
      // The order must be that of the proxies in model space, because numbers[i] is compared with
      // proxies[i].
      const int numbers[] = {model.wallA, model.wallB, model.slab, model.column, model.hallWall, model.terrain};
      for (int i = 0; i < 6; ++i)
      {
        const QJsonObject theirs = meshes.value(QString::number(numbers[i])).toObject();
        ASSERT_FALSE(theirs.isEmpty()) << numbers[i];
        const QJsonArray lo = theirs.value(QStringLiteral("min")).toArray(), hi = theirs.value(QStringLiteral("max")).toArray();
        // The reader answers in metres, Y up: (x, z, -y) of the file's.
        const OdGePoint3d min(lo[0].toDouble() * k, -hi[2].toDouble() * k, lo[1].toDouble() * k);
        // Turning the sign of an axis swaps its ends, so the lowest y comes from the reader's
        // highest third value. Wall A lies between y 200 and 200.3, which the reader gives as
        // -200.3 to -200; -(-200) is the minimum and -(-200.3) the maximum.
        const OdGePoint3d max(hi[0].toDouble() * k, -lo[2].toDouble() * k, hi[1].toDouble() * k);
        const Box ours = boxesOf({proxies[size_t(i)]}).front();
        // A millimetre of slack in either drawing unit, wider than for wall A above, since two
        // separate computations are compared.
        EXPECT_TRUE(ours.first.isEqualTo(min, OdGeTol(1e-3 * k))) << numbers[i];
        EXPECT_TRUE(ours.second.isEqualTo(max, OdGeTol(1e-3 * k))) << numbers[i];
      }
    }
    // The import changed the drawing, so closing asks whether to save; "No" answers it, and the
    // next case starts with a new drawing.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  }
}

// Runs each way the command can end without importing and checks the same things after each: the
// message, whether the file was asked for, that no proxy is there, and whether the material
// stayed. A good import at the end shows that none of the endings left something behind.
TEST_F(ImportIfcAdvTest, EveryEndingSaysWhyAndLeavesOnlyTheMaterial)
{
  const QString good = writeIfc(QStringLiteral("good.ifc"), kvntest::AdvImportModel().text());
  // Products with a representation of nothing that composes: result 55.
  ifcfix::Writer w;
  w.project();
  w.product("IFCWALL", w.local(0, w.axis3()), {ifcfix::unbuiltItem(w)}, "$,.SOLIDWALL.");
  const QString nothing = writeIfc(QStringLiteral("nothing.ifc"), w.text());
  const QString broken = writeIfc(QStringLiteral("broken.ifc"), "ISO-10303-21;\nHEADER;\nthis is no IFC");
  const QString deep = writeIfc(QStringLiteral("deep.ifc"),
                                "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t','',(''),(''),'','','');\n"
                                "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n#1=IFCCARTESIANPOINTLIST3D(" +
                                  std::string(70, '(') + std::string(70, ')') + ");\nENDSEC;\nEND-ISO-10303-21;\n");
  struct Case
  {
    const char* name;
    QStringList script;
    bool materialService;
    // Which of the coming material requests fails, counted from the start of the case; 0 lets all
    // of them succeed.
    int failAt;
    // Matched as part of a line, so a message may end where changing details begin. Null means
    // that the import says nothing of its own.
    const char* message;
    // Whether the run gets as far as making the material. The prompt for the file comes after it,
    // which is why the two cases without a material have no file in their script.
    bool materialMade;
  } cases[] = {
    {"an unreadable file", {QStringLiteral("importIfcAdv"), broken}, true, 0, "Cannot read file!", true},
    {"the reader's own text", {QStringLiteral("importIfcAdv"), deep}, true, 0,
     "Cannot read file! line 8, column 91: lists nested deeper than 64", true},
    {"a missing file", {QStringLiteral("importIfcAdv"), m_dir.filePath(QStringLiteral("none.ifc"))}, true, 0,
     "Cannot read file!", true},
    {"nothing composes", {QStringLiteral("importIfcAdv"), nothing}, true, 0,
     "Internal file error! no product of it has a shape that can be built (left out: ", true},
    {"no material service", {QStringLiteral("importIfcAdv")}, false, 0,
     "The IFC import needs the material module: nothing was imported.", false},
    {"the service gives no material", {QStringLiteral("importIfcAdv")}, true, 1,
     "The IFC import needs the material module: nothing was imported.", false},
    {"the prompt cancelled", {QStringLiteral("importIfcAdv")}, true, 0, nullptr, true},
  };
  // Remembered because something else may have the IFC run time up already; the test asks for the
  // same state at the end, not for a stopped one.
  const bool ifcRunning = odIfcIsInitialized();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    if (!c.materialService)
      app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    // The service counts requests over its whole life, so the case's number is added to those
    // already made: with 4 recorded, a 1 here makes the 5th fail.
    m_materials.failAt = c.failAt ? int(m_materials.created.size()) + c.failAt : 0;
    // The history grows through all cases, so each one looks only at the lines added after this
    // point.
    const int before = m_console->history().size();
    m_console->runScript(c.script);
    const QStringList said = m_console->history().mid(before);
    // Exactly one line may carry the message, so a failure reported twice does not pass either.
    if (c.message)
      EXPECT_EQ(said.filter(QString::fromLatin1(c.message)).size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    else
      EXPECT_TRUE(said.filter(QStringLiteral("!")).isEmpty()) << "no message of the import's own";
    // Both sides must agree: with a material made, the prompt has to be among the lines, and
    // without one it must be missing.
    EXPECT_TRUE(said.filter(QStringLiteral("Select an IFC file")).isEmpty() == !c.materialMade)
      << "the file is asked for only with a material";
    EXPECT_TRUE(proxiesIn(current()).empty());
    EXPECT_EQ(materialNamed(current(), OD_T("IfcDefaultMaterial")).isNull(), !c.materialMade);
    // Put back at once, so the next case and TearDown find the service registered.
    if (!c.materialService)
      app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_materials.failAt = 0;
    // A material that was made has changed the drawing, so closing asks about saving and needs an
    // answer. Without one the drawing is untouched and no question comes, so an extra "No" would
    // be taken as a command.
    ASSERT_TRUE(m_console->runScript(c.materialMade ? QStringList{QStringLiteral("close"), QStringLiteral("No")}
                                                    : QStringList{QStringLiteral("close")}));
  }
  // A FIFO is refused before it is opened (the open would block for good),
  // whatever a writer would give it.
  const QString fifo = m_dir.filePath(QStringLiteral("pipe.ifc"));
  kvn::testing::withFifo(fifo, QByteArray::fromStdString(kvntest::AdvImportModel().text()), [&]() {
    // A fatal check inside the lambda leaves the lambda, not the test, so the checks after it
    // still run.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    const int before = m_console->history().size();
    m_console->runScript({QStringLiteral("importIfcAdv"), fifo});
    const QStringList said = m_console->history().mid(before);
    // The pipe is offered the text of a good model, so the refusal can only come from the kind of
    // file, not from its content.
    EXPECT_EQ(said.filter(QStringLiteral("Cannot read file! it is not a regular file")).size(), 1)
      << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(proxiesIn(current()).empty());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  });
  EXPECT_EQ(odIfcIsInitialized(), ifcRunning) << "every ending stops the IFC run time it started";
  EXPECT_EQ(kvn::ifc::ServicesManager::counter(), 0u) << "the run uses its own services, not the manager's";
  // The good file still imports after all that, twice into one drawing with one material.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), good})) << history();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), good})) << history();
  // Two imports of six products give 12 proxies, while the second run finds the first one's
  // material and uses it again.
  EXPECT_EQ(proxiesIn(current()).size(), 12u);
  EXPECT_EQ(materialCount(current(), OD_T("IfcDefaultMaterial")), 1);
}

// The project's name is copied to each proxy, so all six are checked and not just the first. An
// unnamed project gives an empty text, a missing one a text that says so.
TEST_F(ImportIfcAdvTest, TheProjectNameOfEveryProxy)
{
  struct Case
  {
    const char* name;
    bool withProject;
    // Written into the file as it stands, so it is STEP text: a name carries its own quotes and $
    // means no value.
    std::string projectName;
    const char* expected;
  } cases[] = {{"a named project", true, "'Villa'", "Villa"},
               {"a project without a name", true, "$", ""},
               {"no project", false, "'Villa'", "IfcProject not found!"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    kvntest::AdvImportModel model;
    // In the last case the name is set but there is no project to carry it, so the expected text
    // shows that the name is not taken from anywhere else.
    model.withProject = c.withProject;
    model.projectName = c.projectName;
    const QString file = writeIfc(QStringLiteral("project.ifc"), model.text());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
    const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
    ASSERT_EQ(proxies.size(), 6u);
    for (const kvnDbIfcReprProxyPtr& p : proxies)
      EXPECT_EQ(p->getIfcProjectName(), OdString(c.expected));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  }
}

// An item that cannot be built is left out alone: its product keeps its other
// items, the file still imports, and one line names the item's type.
TEST_F(ImportIfcAdvTest, AnItemThatCannotBeBuiltIsSkippedWithOneLineNamingItsType)
{
  ifcfix::Writer w;
  w.project();
  // Each call writes a new item of its own, so the three calls below are three separate failures.
  const auto unbuilt = [&w] { return ifcfix::unbuiltItem(w); };
  // The box comes first and the two failing items after it: the wall has to keep the box although
  // the rest of its shape is lost.
  w.product("IFCWALL", w.local(0, w.axis3()), {w.box(0, 0, 0, 4, 0.3, 2.5), unbuilt(), unbuilt()}, "$,.SOLIDWALL.");
  w.product("IFCMEMBER", w.local(0, w.axis3()), {unbuilt()}, "$,$");
  w.product("IFCCOLUMN", w.local(0, w.axis3(5, 0, 0)), {w.box(0, 0, 0, 0.3, 0.3, 2.5)}, "$,$");
  const QString file = writeIfc(QStringLiteral("partly.ifc"), w.text());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  current()->setINSUNITS(OdDb::kUnitsMeters);
  const int before = m_console->history().size();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
  const QStringList said = m_console->history().mid(before);
  const QStringList named = said.filter(QStringLiteral("IfcFixedReferenceSweptAreaSolid"));
  // The failures lie in two products, two in the wall and one in the member, and are still
  // gathered into a single line with the total of 3.
  ASSERT_EQ(named.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(named.front().contains(QStringLiteral("3"))) << named.front().toStdString();
  // The line speaks of the item's type, so neither the product that used it nor the file's name
  // may appear.
  EXPECT_FALSE(named.front().contains(QStringLiteral("IFCWALL")) || named.front().contains(QStringLiteral("partly")));
  // That message belongs to a file in which nothing at all could be built.
  EXPECT_TRUE(said.filter(QStringLiteral("Internal file error!")).isEmpty());
  const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
  ASSERT_EQ(proxies.size(), 2u) << "the member without a built item gets no proxy";
  EXPECT_EQ(proxies[0]->getIfcClassInstance(), OdString(OD_T("IfcWall")));
  const Box wall = boxesOf({proxies[0]}).front();
  // The wall's box is exactly that of its one good item, so the skipped items added nothing to it.
  EXPECT_TRUE(wall.second.isEqualTo(OdGePoint3d(4, 0.3, 2.5), OdGeTol(1e-6)));
}

// Hostile files as other programs write them, imported at the console: maps
// that map each other twice over forty levels at one place give the one box,
// without a word; a product at the end of 100000 placements stands where they
// put it, without a word; a placement loop is still said to be one.
TEST_F(ImportIfcAdvTest, NestedMapsAndLongPlacementChainsImportWholeAndALoopIsSaid)
{
  ifcfix::Writer fanOut;
  fanOut.project();
  // One operator for all the maps, at the origin and with scale 1, so each mapped copy falls
  // exactly on the others.
  const int at = fanOut.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ifcfix::ref(fanOut.point(0, 0, 0)) + ",1.,$)");
  // The innermost map holds the unit box; the loop then wraps it level by level, with "map" naming
  // the outermost so far.
  int map = fanOut.add("IFCREPRESENTATIONMAP(" + ifcfix::ref(fanOut.axis3()) + "," +
                       ifcfix::ref(fanOut.add("IFCSHAPEREPRESENTATION(" + ifcfix::ref(fanOut.context()) +
                                              ",'Body','SweptSolid'," + ifcfix::refs({fanOut.box(0, 0, 0, 1, 1, 1)}) +
                                              ")")) +
                       ")");
  // Each level uses the one below twice, so expanding all copies would give 2^40, about 1.1
  // million million boxes. The import can finish only if it does not visit each copy by itself.
  for (int level = 0; level < 40; ++level)
  {
    const int a = fanOut.add("IFCMAPPEDITEM(" + ifcfix::ref(map) + "," + ifcfix::ref(at) + ")");
    const int b = fanOut.add("IFCMAPPEDITEM(" + ifcfix::ref(map) + "," + ifcfix::ref(at) + ")");
    map = fanOut.add("IFCREPRESENTATIONMAP(" + ifcfix::ref(fanOut.axis3()) + "," +
                     ifcfix::ref(fanOut.add("IFCSHAPEREPRESENTATION(" + ifcfix::ref(fanOut.context()) +
                                            ",'Body','MappedRepresentation'," + ifcfix::refs({a, b}) + ")")) +
                     ")");
  }
  fanOut.product("IFCBUILDINGELEMENTPROXY", fanOut.local(0, fanOut.axis3()),
                 {fanOut.add("IFCMAPPEDITEM(" + ifcfix::ref(map) + "," + ifcfix::ref(at) + ")")});
  const auto chained = [](bool loop) {
    ifcfix::Writer w;
    w.project();
    const int step = w.axis3(1, 0, 0);
    // For the loop the parent has to be the last placement, whose number is not known yet. #999999
    // holds its place in the text and is replaced once the chain is complete.
    const int first = loop ? w.add("IFCLOCALPLACEMENT(#999999," + ifcfix::ref(step) + ")") : w.local(0, step);
    int last = first;
    // The first placement is already there, so counting from 1 to 99999 makes 100000 in all. Each
    // moves one unit along x, which puts the box at x = 100000. The loop needs no more than three.
    for (int k = 1; k < (loop ? 3 : 100000); ++k)
      last = w.local(last, step);
    w.product("IFCBUILDINGELEMENTPROXY", last, {w.box(0, 0, 0, 1, 1, 1)});
    std::string text = w.text();
    // The first match is the reference written above, and 7 is the length of "#999999".
    if (loop)
      text.replace(text.find("#999999"), 7, ifcfix::ref(last));
    return text;
  };
  const struct
  {
    const char* what;
    std::string text;
    double x;         // where the box starts along x
    const char* said; // the one line said, or null
  } cases[] = {
    {"forty levels of maps", fanOut.text(), 0, nullptr},
    {"100000 placements", chained(false), 100000, nullptr},
    {"a placement loop", chained(true), 0, "IfcLocalPlacement: 1 not built, skipped (placement loop)"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString file = writeIfc(QStringLiteral("hostile.ifc"), c.text);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    current()->setINSUNITS(OdDb::kUnitsMeters);
    const int before = m_console->history().size();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
    const QStringList said = m_console->history().mid(before);
    const QStringList skipped = said.filter(QStringLiteral("skipped"));
    if (c.said)
    {
      ASSERT_EQ(skipped.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
      // The whole line is compared, so it must name the type, the count and the reason and nothing
      // more.
      EXPECT_EQ(skipped.front().trimmed(), QLatin1String(c.said));
    }
    else
      EXPECT_TRUE(skipped.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
    ASSERT_EQ(proxies.size(), 1u);
    // All the copies coincide, so one mesh is expected and not a pile of equal ones.
    EXPECT_EQ(proxies.front()->getDbEntities().size(), 1u) << "one box";
    // A loop has no defined place to compare with, so that case checks just that the proxy with
    // its box is there.
    if (!c.said)
    {
      const Box box = boxesOf(proxies).front();
      EXPECT_TRUE(box.first.isEqualTo(OdGePoint3d(c.x, 0, 0), OdGeTol(1e-6))) << box.first.x;
      // The box is one unit wide, so the long chain ends at 100000 + 1 = 100001 along x.
      EXPECT_TRUE(box.second.isEqualTo(OdGePoint3d(c.x + 1, 1, 1), OdGeTol(1e-6))) << box.second.x;
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  }
}

// A brep of the older schema with a void is built with its inner shell, not refused.
TEST_F(ImportIfcAdvTest, AnOlderBrepWithAVoidImportsWithItsHole)
{
  const QString file = writeIfc(QStringLiteral("voided.ifc"), ifcfix::olderVoided());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  current()->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
  EXPECT_EQ(history().find("Internal file error!"), std::string::npos) << history();
  const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
  ASSERT_EQ(proxies.size(), 1u);
  const Box box = boxesOf(proxies).front();
  // The void lies inside the outer box and cannot change these corners, so this says nothing about
  // it; the count of triangles below does.
  EXPECT_TRUE(box.second.isEqualTo(OdGePoint3d(3, 3, 3), OdGeTol(1e-9)));
  int triangles = 0;
  for (const OdSmartPtr<OdDbEntity>& e : proxies[0]->getDbEntities())
    triangles += int(kvnDbPolyMesh::cast(e)->getFaces().size());
  // Each of the two boxes has six sides of two triangles: 2 x 6 x 2 = 24. A brep built without its
  // inner shell would give 12.
  EXPECT_EQ(triangles, 24) << "the outer box's twelve and the void's twelve";
}

// A named site keeps its own terrain slab beside the wall it contains; the
// wall's axis curve is no lost geometry; the run says what came in, what had
// nothing to draw and that spaces stay out.
TEST_F(ImportIfcAdvTest, ANamedSiteKeepsItsSlabAndTheRunSaysWhatCameIn)
{
  ifcfix::Writer w;
  w.project();
  // The slab starts at z = -0.5 and is 0.5 high, so its top is at 0, where the wall stands.
  const int site = w.product("IFCSITE", w.local(0, w.axis3()), {w.box(0, 0, -0.5, 18, 16, 0.5)},
                             "$,.ELEMENT.,$,$,$,$,$");
  w.aggregate(w.projectId(), {site});
  const auto ref = [](int n) { return "#" + std::to_string(n); };
  const std::string context = ref(w.context());
  // The wall's body and its axis.
  const int body = w.add("IFCSHAPEREPRESENTATION(" + context + ",'Body','SweptSolid',(" +
                         ref(w.box(0, 0, 0, 4, 0.3, 2.5)) + "))");
  const int axis = w.add("IFCSHAPEREPRESENTATION(" + context + ",'Axis','Curve2D',(" +
                         ref(w.polyline({{0, 0}, {4, 0}}, false)) + "))");
  const int shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(body) + "," + ref(axis) + "))");
  const int wall = w.add("IFCWALL(" + w.guid() + ",$,'Wall',$,$," + ref(w.local(0, w.axis3())) + "," + ref(shape) +
                         ",$,.SOLIDWALL.)");
  // A note drawn only as a curve.
  const int footprint = w.add("IFCSHAPEREPRESENTATION(" + context + ",'FootPrint','Curve2D',(" +
                              ref(w.polyline({{0, 0}, {1, 0}}, false)) + "))");
  const int lines = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(footprint) + "))");
  const int annotation = w.add("IFCANNOTATION(" + w.guid() + ",$,'Note',$,$,$," + ref(lines) + ")");
  const int space = w.product("IFCSPACE", w.local(0, w.axis3()), {w.box(0, 0, 0, 2, 2, 2)},
                              "$,.ELEMENT.,.INTERNAL.,$");
  // All three hang under the site but should end differently: the wall is imported, the note is
  // counted as having no body, and the space is left out.
  w.contain(site, {wall, annotation, space});
  const std::string text = w.text();
  const QString file = writeIfc(QStringLiteral("site.ifc"), text);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  current()->setINSUNITS(OdDb::kUnitsMeters);
  const int before = m_console->history().size();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file})) << history();
  const QStringList said = m_console->history().mid(before);
  // Neither the wall's axis nor the note's curve is a failed item, so no line may report one as
  // skipped.
  EXPECT_TRUE(said.filter(QStringLiteral("not built, skipped")).isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
  const QStringList summary = said.filter(QStringLiteral("products imported"));
  ASSERT_EQ(summary.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
  // The two are the site's slab and the wall, the one without a body is the note. The space is in
  // neither number; the end of the line counts it by itself.
  EXPECT_TRUE(summary.front().startsWith(QStringLiteral("2 products imported; 1 without body geometry")))
    << summary.front().toStdString();
  EXPECT_TRUE(summary.front().endsWith(QStringLiteral("; IFC spaces are not imported (1 in the file)."))) << summary.front().toStdString();

  const std::vector<kvnDbIfcReprProxyPtr> proxies = proxiesIn(current());
  ASSERT_EQ(proxies.size(), 2u);
  std::map<std::string, Box> byClass;
  // Keyed by class, which works because the two proxies differ in it; two of one class would
  // overwrite each other.
  for (const kvnDbIfcReprProxyPtr& p : proxies)
    byClass[p->getIfcClassInstance().toQString().toStdString()] = boxesOf({p}).front();
  ASSERT_EQ(byClass.count("IfcSite"), 1u) << "the named site's own slab";
  EXPECT_TRUE(byClass["IfcSite"].first.isEqualTo(OdGePoint3d(0, 0, -0.5), OdGeTol(1e-6)));
  // The slab's own corners, from -0.5 up to 0: the wall it contains is not merged into its box.
  EXPECT_TRUE(byClass["IfcSite"].second.isEqualTo(OdGePoint3d(18, 16, 0), OdGeTol(1e-6)));
  ASSERT_EQ(byClass.count("IfcWall"), 1u);
  EXPECT_TRUE(byClass["IfcWall"].second.isEqualTo(OdGePoint3d(4, 0.3, 2.5), OdGeTol(1e-6)));
  for (const kvnDbIfcReprProxyPtr& p : proxies)
  {
    if (p->getIfcClassInstance() == OdString(OD_T("IfcWall")))
    {
      EXPECT_EQ(p->getIfcSiteName(), OdString(OD_T("IFCSITE"))) << "the wall still names its site";
    }
  }
}

// A file with an instance that cannot be read among the others imports the
// rest, the run saying once what the read left out; one of nothing readable
// is refused with the reader's text.
TEST_F(ImportIfcAdvTest, AFileWithAnUnreadableInstanceImportsTheRestAndSaysSoOnce)
{
  std::string text = kvntest::AdvImportModel().text();
  text.insert(text.find("DATA;\n") + 6, "#999999=IFCWALL('broken',,);\n");
  const QString damaged = writeIfc(QStringLiteral("damaged.ifc"), text);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew"), QStringLiteral("importIfcAdv"), damaged})) << history();
  // All six sound products arrive although the reader met the bad instance before any of them.
  EXPECT_EQ(proxiesIn(current()).size(), 6u) << history();
  const QStringList said = m_console->history();
  EXPECT_EQ(said.filter(QStringLiteral("Left out of the file: 1 instance that could not be read (at line 8, column 26: "))
              .size(),
            1)
    << history();
}

// What the import brought in goes out again with "exportIfc": each product a
// building element proxy keeping its GlobalId, name and class (as object type),
// standing where the file put it, read back by web-ifc, in either drawing unit.
TEST_F(ImportIfcAdvTest, TheImportedProductsAreExportedBackAtTheirPlaceWithTheirIdentity)
{
  const struct
  {
    const char* name;
    double fileUnit;
    OdDb::UnitsValue drawing;
  } cases[] = {
    {"a metre file in a metre drawing", 1.0, OdDb::kUnitsMeters},
    {"a millimetre file in a metre drawing", 0.001, OdDb::kUnitsMeters},
    {"a metre file in a millimetre drawing", 1.0, OdDb::kUnitsMillimeters},
    {"a millimetre file in a millimetre drawing", 0.001, OdDb::kUnitsMillimeters},
  };
  // No turning of axes here: source and export are read by the same reader, so their boxes already
  // share one system.
  const auto boxOf = [](const QJsonObject& mesh) {
    const QJsonArray lo = mesh.value(QStringLiteral("min")).toArray(), hi = mesh.value(QStringLiteral("max")).toArray();
    return Box(OdGePoint3d(lo[0].toDouble(), lo[1].toDouble(), lo[2].toDouble()),
               OdGePoint3d(hi[0].toDouble(), hi[1].toDouble(), hi[2].toDouble()));
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    current()->setINSUNITS(c.drawing);
    kvntest::AdvImportModel model;
    model.unit = c.fileUnit;
    const QString file = writeIfc(QStringLiteral("units.ifc"), model.text());
    const QString out = m_dir.filePath(QStringLiteral("out.ifc"));
    // Removes the export of the previous case, so a run that writes nothing cannot pass with an
    // old file.
    QFile::remove(out);
    // One script does the import and the export, each command followed by the path that answers
    // its prompt.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("importIfcAdv"), file, QStringLiteral("exportIfc"), out}))
      << history();
    EXPECT_NE(history().find("Imported IFC products written as building element proxies of their meshes: 6"),
              std::string::npos) << history();

    const int numbers[] = {model.wallA, model.wallB, model.slab, model.column, model.hallWall, model.terrain};
    QStringList ids;
    for (int n : numbers)
      ids << QString::number(n);
    // Asks for the six products by their instance numbers in the source. The export numbers its
    // instances anew, so it is asked by type instead and the two are joined by GlobalId.
    const kvn::testing::IfcCheck source = kvn::testing::kvnIfcCheck(file, {QStringLiteral("--ids"), ids.join(',')});
    KVN_IFC_CHECK_REQUIRED(source);
    const kvn::testing::IfcCheck back =
      kvn::testing::kvnIfcCheck(out, {QStringLiteral("--types"), QStringLiteral("IFCBUILDINGELEMENTPROXY")});
    ASSERT_TRUE(source.ok && back.ok) << source.error.toStdString() << back.error.toStdString();
    EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(back).join('\n').toStdString(), "");
    // The written proxies by GlobalId.
    std::map<QString, std::pair<QJsonObject, QJsonObject>> written;
    const QJsonObject instances = back.json.value(QStringLiteral("instances")).toObject();
    const QJsonObject meshes = back.json.value(QStringLiteral("meshes")).toObject();
    for (auto it = instances.begin(); it != instances.end(); ++it)
    {
      const QJsonObject attributes = it.value().toObject().value(QStringLiteral("attributes")).toObject();
      // Attributes and mesh are filed under the same instance number in the answer; here they are
      // brought together under the GlobalId.
      written[attributes.value(QStringLiteral("GlobalId")).toString()] = {attributes,
                                                                          meshes.value(it.key()).toObject()};
    }
    // Equal GlobalIds would fall into one entry, so six entries also show that the ids are
    // distinct.
    EXPECT_EQ(written.size(), 6u);
    for (int n : numbers)
    {
      const QJsonObject product = source.json.value(QStringLiteral("instances")).toObject().value(QString::number(n)).toObject();
      const QString guid = product.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("GlobalId")).toString();
      const auto found = written.find(guid);
      ASSERT_NE(found, written.end()) << n << " " << guid.toStdString();
      EXPECT_EQ(found->second.first.value(QStringLiteral("Name")),
                product.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("Name"))) << n;
      // The source gives the type in the spelling of the file and the export as a class name, so
      // both are lowered: "IFCWALL" and "IfcWall" count as equal.
      EXPECT_EQ(found->second.first.value(QStringLiteral("ObjectType")).toString().toLower().toStdString(),
                product.value(QStringLiteral("type")).toString().toLower().toStdString()) << n;
      // Both boxes as web-ifc gives them: metres, Y up.
      const Box theirs = boxOf(source.json.value(QStringLiteral("meshes")).toObject().value(QString::number(n)).toObject());
      const Box ours = boxOf(found->second.second);
      // Not scaled by the drawing's unit as in the import test, because both boxes are in metres:
      // a millimetre of slack in each case.
      EXPECT_TRUE(ours.first.isEqualTo(theirs.first, OdGeTol(1e-3))) << n;
      EXPECT_TRUE(ours.second.isEqualTo(theirs.second, OdGeTol(1e-3))) << n;
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  }
}
