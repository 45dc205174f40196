// The export module loaded by name as the program loads it: the device
// class, the six commands of "Export" and the exporter service while it is
// initialised, none of them after, and its entry points.
#include "kvnExportGeometryDevice.h"
#include "kvnExportToPDFDialog.h"

#include "DatasmithExporterManager.h"
#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnIExporter.h"
#include "kvnModuleTest.h"
#include "kvnPlainCommandContext.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbSubDMesh.h"
#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

namespace {

// Names as the lookups use them. The first test checks the order of adding against a list of its
// own and expects six, so a new command has to be entered in this array, in both order lists and
// in the count.
const char* const kCommands[] = {"exportdatasmith", "exportifctopdf3d", "exporttesttable",
                                 "exportlayoutstopdf", "exportpdf",       "exportpdf3d"};

OdString od(const char* text) { return OdString::fromQString(QString::fromLatin1(text)); }

// Each test starts the platform itself, because one starts it without the drawing classes and one
// does not start it at all. TearDown runs after every one of them, also after a failed ASSERT, so
// stopPlatform has to accept a platform that was never started.
class ExporterModuleTest : public kvnModuleTest
{
protected:
  void TearDown() override { stopPlatform(); }
  // desc() gives null until the class is registered, so this can be asked before the module is
  // loaded and after it is gone.
  static bool deviceClassRegistered() { return kvnExportGeometryDevice::desc() != nullptr; }
  // Gives 0 to 6. A number in between would show a registration that stopped halfway.
  static int commandsOnStack()
  {
    int found = 0;
    for (const char* name : kCommands)
      found += odedRegCmds()->lookupCmd(od(name)).isNull() ? 0 : 1;
    return found;
  }
};

// The names of the commands added and removed, in their order.
class CommandOrder : public OdEdCommandStackReactor
{
public:
  // Filled by the stack's notifications, so the lists show the real sequence and would also show a
  // command that kCommands does not name.
  QStringList added, removed;
  void commandAdded(OdEdCommand* pCmd) override { added << pCmd->globalName().toQString(); }
  void commandWillBeRemoved(OdEdCommand* pCmd) override { removed << pCmd->globalName().toQString(); }
};

TEST_F(ExporterModuleTest, InitialisationRegistersTheDeviceTheCommandsAndTheServiceAndTheEndTakesThemBack)
{
  startPlatform();
  startEditor(OD_T("kvnExporterModuleTests"));
  // Asked before the load, so that the later true can only come from the module.
  EXPECT_FALSE(deviceClassRegistered());
  OdStaticRxObject<CommandOrder> order;
  odedRegCmds()->addReactor(&order);
  OdRxModulePtr module = loadModule(OD_T("kvnExporter"));
  ASSERT_FALSE(module.isNull());
  EXPECT_TRUE(deviceClassRegistered());
  EXPECT_EQ(kvnExportGeometryDevice::desc()->myParent(), OdGsBaseVectorizeDevice::desc());
  EXPECT_TRUE(FDatasmithExporterManager::IsInitialized());
  for (const char* name : kCommands)
  {
    // The smart pointer ends with each pass of the loop, so no command is still held here when the
    // module is unloaded.
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(od(name));
    ASSERT_FALSE(command.isNull()) << name;
    EXPECT_EQ(command->groupName(), OdString(OD_T("Export")));
  }
  // The list comparison covers order and number: a seventh command or two swapped ones fail here,
  // though the lookups above would pass.
  EXPECT_EQ(order.added, (QStringList{"exportdatasmith", "exportifctopdf3d", "exporttesttable",
                                      "exportlayoutstopdf", "exportpdf", "exportpdf3d"}));
  kvnIExporter* exporter = service<kvnIExporter>();
  ASSERT_NE(exporter, nullptr);
  // The service is looked up by its id, and the Qt class name tells which implementation answers
  // behind the interface.
  EXPECT_EQ(app()->findService("kvn.kvnIExporter")->metaObject()->className(), QByteArray("kvnExportInterface"));

  // A second initialisation stops at the class registration.
  try
  {
    module->initApp();
    ADD_FAILURE() << "a second initApp went through";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  // The refused second run must leave the first registration whole, with every command still
  // found.
  EXPECT_EQ(commandsOnStack(), 6);

  // The local pointer goes first, since it still refers to the module object that unloadModules is
  // about to take down.
  module.release();
  unloadModules();
  // The reactor stays attached through the unloading to hear the removals. It must be detached
  // before the function ends, because it lives on this stack frame and the command stack would
  // keep a dangling pointer.
  odedRegCmds()->removeReactor(&order);
  // Removal is not the reverse of adding: "exportpdf" goes first although it was added fifth.
  EXPECT_EQ(order.removed, (QStringList{"exportpdf", "exportpdf3d", "exportlayoutstopdf", "exportifctopdf3d",
                                        "exportdatasmith", "exporttesttable"}));
  EXPECT_FALSE(deviceClassRegistered());
  EXPECT_EQ(commandsOnStack(), 0);
  EXPECT_EQ(app()->findService("kvn.kvnIExporter"), nullptr);
  EXPECT_FALSE(FDatasmithExporterManager::IsInitialized());
}

TEST_F(ExporterModuleTest, BeforeTheDrawingClassesNothingIsRegistered)
{
  startPlatform(false);
  startEditor(OD_T("kvnExporterModuleTests"));
  try
  {
    // Called with silent off, so a failure may come back as a null module or as an exception. The
    // test accepts both, but of the exceptions only the code for "not initialised yet".
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OD_T("kvnExporter"), false);
    EXPECT_TRUE(module.isNull());
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Whichever way the load failed, it must have left neither class, command nor service behind.
  EXPECT_FALSE(deviceClassRegistered());
  EXPECT_EQ(commandsOnStack(), 0);
  EXPECT_EQ(app()->findService("kvn.kvnIExporter"), nullptr);
}

TEST_F(ExporterModuleTest, TheEntryPointsGiveOneObjectAndTheVersion)
{
  // Loaded as a plain library, past the dynamic linker, so that the two exported functions can be
  // called directly without a running platform.
  QLibrary library(kvn::testing::binDir() + QStringLiteral("/kvnExporter.tx"));
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  using Create = OdRxModule* (*)();
  using Version = int (*)(int&, int&, int&, int&);
  auto create = reinterpret_cast<Create>(library.resolve("odrxCreateModuleObject"));
  auto version = reinterpret_cast<Version>(library.resolve("odrxGetAPIVersion"));
  ASSERT_TRUE(create && version);
  // Two calls have to give the same address: the module object is one per library, not one per
  // call.
  EXPECT_EQ(create(), create());
  // The build numbers start at -1 because 0 is expected for them: a function that left them
  // untouched would give "24.1.-1.-1" and fail.
  int major = 0, minor = 0, majorBuild = -1, minorBuild = -1;
  EXPECT_EQ(version(major, minor, majorBuild, minorBuild), 0);
  EXPECT_EQ(QString("%1.%2.%3.%4").arg(major).arg(minor).arg(majorBuild).arg(minorBuild), QString("24.1.0.0"));
}

TEST_F(ExporterModuleTest, TheCommandsRunAsTheyAreBuiltSoFar)
{
  startPlatform();
  startEditor(OD_T("kvnExporterModuleTests"));
  // The console module comes first, since the commands below are run through its service and
  // judged by its history.
  ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
  auto* console = dynamic_cast<kvnConsoleService*>(getConsole());
  ASSERT_NE(console, nullptr);
  // The history only has to be read from here on: with 5 lines before the command, mid(5) gives
  // just what the command added.
  const int before = console->history().size();
  console->executeCommand(QStringLiteral("exportifctopdf3d"));
  const QStringList quiet = console->history().mid(before);
  EXPECT_FALSE(quiet.join('\n').contains("not available")) << quiet.join('\n').toStdString();
  // The commands that ask for a file: cancelled, they write and say nothing.
  kvnExportToPDFDialog::FileChooser cancel;
  // An empty name is what a cancelled file dialog gives. "exporttesttable" then returns before it
  // loads any publishing module.
  cancel.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
  cancel.warning = [](QWidget*, const QString&, const QString&) {};
  // The chooser is set for the whole dialog class, so it outlives this block and is put back after
  // the loop.
  kvnExportToPDFDialog::setFileChooser(cancel);
  for (const char* name : {"exportpdf3d", "exporttesttable"})
  {
    const int asked = console->history().size();
    console->executeCommand(QString::fromLatin1(name));
    EXPECT_FALSE(console->history().mid(asked).join('\n').contains(QStringLiteral("not available"))) << name;
  }
  kvnExportToPDFDialog::setFileChooser(kvnExportToPDFDialog::defaultFileChooser());
  // "exportlayoutstopdf" in a drawing without anything on paper ends at once.
  const int published = console->history().size();
  // The default chooser is back by now, but no dialog opens: the command finds no layout and
  // cancels itself before it asks for a file.
  console->executeCommand(QStringLiteral("exportlayoutstopdf"));
  EXPECT_TRUE(console->history().mid(published).join('\n').contains(QStringLiteral("nothing to publish")));
  EXPECT_TRUE(console->toolPanels(nullptr).isEmpty());
  // Another kind of context is refused.
  OdStaticRxObject<kvnPlainCommandContext> plain;
  OdEdCommandPtr command = odedRegCmds()->lookupCmd(OD_T("exportifctopdf3d"));
  ASSERT_FALSE(command.isNull());
  // Executed on the command itself, so that the test and not the console chooses the context.
  EXPECT_THROW(command->execute(&plain), OdError_NotThatKindOfClass);
}

// What the converter does: a drawing read from its file, the service found
// by id and handed the drawing and a target. The drawing stays in the test
// folder ("exportDrawings/site.dwg") for a developer to open and export.
TEST_F(ExporterModuleTest, ADrawingReadFromItsFileIsExportedThroughTheService)
{
  startPlatform();
  startEditor(OD_T("kvnExporterModuleTests"));
  ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
  // Declared before the databases it makes and reads, so that it is destroyed after them.
  OdStaticRxObject<ExHostAppServices> services;
  const QString folder = QDir::current().absoluteFilePath(QStringLiteral("exportDrawings"));
  // Results of an earlier run are cleared, or an old site.dae could let the checks below pass.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString texture = kvn::testing::writeFile(folder + QStringLiteral("/grass.png"),
      QByteArray::fromBase64(
          "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
  {
    OdDbDatabasePtr db = services.createDatabase(true, OdDb::kMetric);
    OdDbDictionaryPtr materials = db->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    // Makes a material with a diffuse colour and map, enters it in the dictionary under its own
    // name and returns its id. Red and Blue pass an empty map name.
    auto material = [&](const char* name, OdUInt8 r, OdUInt8 g, OdUInt8 b, const QString& map) {
      OdDbMaterialPtr m = OdDbMaterial::createObject();
      m->setName(od(name));
      OdDbMaterialColor color;
      color.setColor(OdCmEntityColor(r, g, b));
      OdDbMaterialMap diffuse;
      diffuse.setSourceFileName(OdString::fromQString(map));
      m->setDiffuse(color, diffuse);
      return materials->setAt(od(name), m);
    };
    const OdDbObjectId grass = material("Grass", 40, 160, 40, texture);
    const OdDbObjectId red = material("Red", 220, 30, 30, QString());
    const OdDbObjectId blue = material("Blue", 30, 30, 220, QString());
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // A terrain: a 10 by 10 grid of quads, textured.
    OdGePoint3dArray points;
    OdInt32Array faces;
    // 11 by 11 points, row by row, so point (x, y) has the index y * 11 + x. Heights repeat from 0
    // to 0.3: x = 3, y = 5 gives 15 % 4 = 3 and z = 0.3.
    for (int y = 0; y <= 10; ++y)
      for (int x = 0; x <= 10; ++x)
        points.push_back(OdGePoint3d(x, y, 0.1 * ((x * y) % 4)));
    // Each face is its vertex count followed by the indexes around the quad: x = 2, y = 1 gives 4,
    // 13, 14, 25, 24. That makes 100 quads.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        for (int v : {4, y * 11 + x, y * 11 + x + 1, (y + 1) * 11 + x + 1, (y + 1) * 11 + x})
          faces.push_back(v);
    OdDbSubDMeshPtr terrain = OdDbSubDMesh::createObject();
    terrain->setDatabaseDefaults(db);
    terrain->setSubDMesh(points, faces, 0);
    terrain->setMaterial(grass);
    space->appendOdDbEntity(terrain);
    // A bench inserted three times, ByBlock, in red, red and blue.
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr bench = OdDbBlockTableRecord::createObject();
    bench->setName(OD_T("Bench"));
    // The record joins the table before it is filled, which gives it the id the references need.
    const OdDbObjectId benchId = blocks->add(bench);
    OdDbSubDMeshPtr seat = OdDbSubDMesh::createObject();
    seat->setDatabaseDefaults(db);
    seat->setBox(2.0, 0.5, 0.4);
    // ByBlock leaves the choice to each insertion, so one seat has to come out in two colours.
    seat->setMaterial(db->byBlockMaterialId());
    bench->appendOdDbEntity(seat);
    for (const auto& place : {std::make_pair(2.0, red), std::make_pair(5.0, red), std::make_pair(8.0, blue)})
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(db);
      reference->setBlockTableRecord(benchId);
      reference->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(place.first, 3.0, 0.5)));
      reference->setMaterial(place.second);
      space->appendOdDbEntity(reference);
    }
    // The line and the light have no faces. The exact face count at the end shows that they add
    // none.
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db);
    line->setEndPoint(OdGePoint3d(10, 10, 0));
    space->appendOdDbEntity(line);
    OdDbLightPtr light = OdDbLight::createObject();
    light->setDatabaseDefaults(db);
    space->appendOdDbEntity(light);
    // The model space is open for write and is closed before the database goes to the file.
    space.release();
    db->writeFile(OdString::fromQString(folder + QStringLiteral("/site.dwg")));
  }
  OdDbDatabasePtr db = services.readFile(OdString::fromQString(folder + QStringLiteral("/site.dwg")));
  ASSERT_FALSE(db.isNull());
  kvnIExporter* exporter = service<kvnIExporter>();
  ASSERT_NE(exporter, nullptr);
  const QString target = folder + QStringLiteral("/site.dae");
  EXPECT_TRUE(exporter->exportModel(db, OdString::fromQString(target), 4));
  db.release();
  // The texture is copied into a folder named after the target: site.dae gives site_Textures.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/site_Textures/grass.png")));
  Assimp::Importer importer;
  // No post-processing flags, so the importer does not triangulate or join anything itself and the
  // counts are those of the file. The scene belongs to the importer and must not be used after it.
  const aiScene* scene = importer.ReadFile(target.toStdString(), 0);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  unsigned faces = 0;
  // Summed over the scene's meshes and not its nodes, so a mesh shared by two nodes would count
  // once.
  for (unsigned i = 0; i < scene->mNumMeshes; ++i)
    faces += scene->mMeshes[i]->mNumFaces;
  // 100 quads give 200 triangles, and a box with 6 sides gives 12, three times 36: 236 in all.
  EXPECT_EQ(faces, 200u + 3 * 12u) << "the terrain's quads as two triangles each and three boxes";
  EXPECT_GE(scene->mNumMaterials, 4u);  // the default, grass, red, blue
}

} // namespace
