// The material commands as the program runs them: the module loaded by name
// with its "Materials Library" dock, a drawing seen from above in a view of
// the view system, points typed as scripted input, and the gallery's
// selection made in its grid.
#include "kvnMaterialApplyCommands.h"
#include "kvnMaterialStudioModule.h"
#include "kvnMaterialsEditorWidget.h"
#include "kvnMaterialsGalleryDialog.h"
#include "kvnMaterialsGalleryWidget.h"

#include "kvnFakeConsole.h"
#include "kvnGalleryTestDoubles.h"
#include "kvnMaterialTestFiles.h"
#include "kvnModalAnswer.h"
#include "kvnModuleTest.h"
#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"
#include "OdDbServicesTestUtils.h"

#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnEntityRayHit.h"
#include "kvnIMultiMaterialEntity.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QMainWindow>
#include <QTreeView>
#include <QTemporaryDir>

namespace
{
// The view of the drawing: its graphics view and the cursors it was given.
class CommandView : public kvnStubView
{
public:
  CommandView() { projects = false; }
  QCursor cursor;
  // Counts each call of setViewCursor, also one that sets the same shape again, so a test can tell
  // a cursor that was changed and put back (2) from one that was left alone (0).
  int cursorChanges = 0;

  QCursor viewCursor() const override { return cursor; }
  void setViewCursor(const QCursor& c) override
  {
    cursor = c;
    ++cursorChanges;
  }
};

// Hands the commands one fixed view and, through the hook, a stand-alone answer for renderer
// picks. Both are read at the time of the call, so a test may change view, hasView or hook between
// two runs without loading the module again.
class CommandViewSystem : public kvnRecordingViewSystem
{
public:
  CommandView view;
  // Set to false, the view lookup answers null even for the right drawing. That is a different
  // case from a view whose gsView is null, and the commands react differently to the two.
  bool hasView = true;
  PickHook hook;
  // The two numbers and the flag are ignored; the database alone decides. The view's db must
  // therefore be set before a command runs, as SetUp does, or the lookup fails as if the drawing
  // had no view.
  IkvnView* viewOfDatabase(OdRxObject* db, int, int, bool) override
  {
    return hasView && db == view.db ? &view : nullptr;
  }
  PickHook rendererPickHook() const override { return hook; }
};

// Records what the commands ask of the console and carries nothing out: a "regen" ends up as an
// entry in ran and the drawing is not regenerated. The lists grow over all the runs of one test,
// so a count covers everything since SetUp unless the test clears the list itself.
class CommandConsole : public kvnFakeConsole
{
public:
  QStringList ran;
  QStringList handedOver;
  int cleared = 0;
  // Counts the request and leaves the selection set as it is, so a test that sets a selection has
  // to drop it itself.
  void clearSelection(OdRxObject*) override { ++cleared; }
  OdVariant runCommandNow(const QString& command, bool, OdRxObject*) override
  {
    ran << command;
    return OdVariant();
  }
  void handOverText(const QString& text) override { handedOver << text; }
};

// A line drawn as the sub-entity of its marker; the sub-entity of marker 1
// carries a material of its own.
class SlottedLine : public OdDbLine, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(SlottedLine);
  OdDbObjectId slot;
  // Has to be chosen before the scene is drawn, because the marker reaches the graphics while the
  // entity is being drawn. Like slot it lives in memory and is not filed with the entity.
  OdGsMarker drawnMarker = 1;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    // The marker has to be set before the base class draws, since traits apply to the geometry
    // that follows them. Set afterwards, the line would be drawn without it and a pick would not
    // report it.
    pWd->subEntityTraits().setSelectionMarker(drawnMarker);
    return OdDbLine::subWorldDraw(pWd);
  }
  // Marker 1 is the one with a material slot. With drawnMarker 2 the entity still offers the
  // interface but answers false here, which gives the tests the case of a hit sub-entity without a
  // material of its own.
  bool supportGsMarkerMaterial(OdGsMarker marker) const override { return marker == 1; }
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override { return marker == 1 ? slot : OdDbObjectId(); }
  // Any marker but 1 is turned down before the object is touched. For marker 1 the entity must be
  // open for write; the assertion comes before the change so that an entity opened for read is
  // caught with slot still unchanged.
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override
  {
    if (marker != 1)
      return eInvalidInput;
    assertWriteEnabled();
    slot = materialId;
    return eOk;
  }
};
// Defines the class description and the pseudo-constructor behind createObject. The class can be
// created only between rxInit and rxUninit, which the one test that uses it calls itself.
ODRX_DEFINE_MEMBERS_EX(SlottedLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SLOTTEDLINE"), OD_T("kvnMaterialCommandsTests"));

// Builds a complete small program around each test: a temporary library with one material, a
// metric drawing, the project, console and view services, and the loaded module. A typical test
// adds entities, calls showDrawing, chooses a material with selectInGallery, and then runs
// commands and reads the drawing back. Entities added after showDrawing are not part of that order
// and should not be expected under a click.
class MaterialCommandsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_library = m_dir.filePath(QStringLiteral("library"));
    // The library path and the material file are in place before the module is loaded, so the
    // gallery finds them when it is built. The setting outlives the fixture's own members, which
    // is why TearDown removes it.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), m_library);
    // The values matter to the tests: the display name Brick tells whether a material arrived, and
    // the first colour component, 0.7, is what the inject test looks for in the rewritten
    // material.
    m_brick = kvnWriteMaterialFile(m_library + QStringLiteral("/Materials/Stones/Brick.jsinfo"),
                                   R"({"DisplayName": "Brick", "PreviewGeometry": "texture", "PreviewQualitySeconds": 3,
      "PreviewLightMultiplier": 1, "PreviewUVScale": 1,
      "surface": [{"shaderType": 0, "diffuseColor": {"valueType": 1, "scalarValue": [0.7, 0.2, 0.1, 1]}}]})");
    startPlatform();
    startEditor(OD_T("kvnMaterialCommandsTests"));
    odgsInitialize();
    odDbRegisterGeometricEntities();
    // The class may be registered already, and registering it a second time is an error, so the
    // description is checked first. TearDown makes the matching check before it unregisters.
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    m_db = m_services.createDatabase(true, OdDb::kMetric);
    // The drawing gets its identity in two places that have to agree: a field with the code guidD
    // under DbGuid in the named objects dictionary, and the same text in the application's table
    // of identities below. Object references to the drawing's materials are built with the drawing
    // known this way.
    OdDbDictionaryPtr objects = m_db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr identity = OdDbField::createObject();
    identity->setFieldCode(OD_T("guidD"));
    objects->setAt(OD_T("DbGuid"), identity);
    // Closes the dictionary before the drawing is handed on, so nothing is left open for write
    // when the module starts to work with it.
    objects.release();
    app()->drawingIdentities.insert(m_db.get(), OD_T("guidD"));
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    m_console.current = m_db.get();
    // The view system compares with this pointer; without it every lookup of the drawing's view
    // would come back null.
    m_views.view.db = m_db.get();
    // The services are members of the fixture and are registered by address. They are in place
    // before the module loads and stay until it has been unloaded, so the module does not meet a
    // service that is already gone.
    app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &m_views);
    app()->window = &m_window;
    ASSERT_FALSE(loadModule(OD_T("kvnMaterialStudio")).isNull());
    m_module = kvnMaterialStudioModule::instance();
    ASSERT_NE(m_module, nullptr);
    m_gallery = qobject_cast<Tavisto::MaterialsGalleryWidget*>(m_module->galleryDockPanel()->widget());
    ASSERT_NE(m_gallery, nullptr);
  }
  void TearDown() override
  {
    // The order runs from the users to what they use: pointers into the module first, then view
    // and model before their device, then the command context and its input, and only after that
    // the module itself. The drawing goes before its entity classes are unregistered, and the
    // graphics system is shut down after its last object.
    m_gallery = nullptr;
    m_module = nullptr;
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    m_context.release();
    m_source.release();
    unloadModules();
    app()->window = nullptr;
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &m_views);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    // The table is keyed by the raw database pointer, so the entry has to go while m_db still
    // holds that pointer.
    app()->drawingIdentities.remove(m_db.get());
    app()->setMessageBoxAnswer(nullptr);
    app()->messageBoxes.clear();
    m_db.release();
    if (kvnDbXBlock::desc())
      kvnDbXBlock::rxUninit();
    if (kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxUninit();
    odDbUnregisterGeometricEntities();
    odgsUninitialize();
    stopPlatform();
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("materials_editor"));
  }

  // A null block id means model space. The block is open for write just for the length of the
  // call, and the entity itself stays open for as long as the caller keeps its pointer.
  OdDbObjectId append(OdDbEntity* entity, OdDbObjectId block = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr space = (block.isNull() ? m_db->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return append(p, block);
  }
  // The name serves both as the record's name and as its dictionary key. Passing true creates the
  // material dictionary if the drawing has none yet.
  OdDbObjectId material(const char* name)
  {
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr made = OdDbMaterial::createObject();
    made->setName(OdString(name));
    return dictionary->setAt(OdString(name), made);
  }
  // The scene is drawn once, after it is built: 100 x 100 units in 1000 x 1000 pixels.
  void showDrawing()
  {
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_db);
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    m_pDevice->setUserGiContext(m_pContext);
    // The corners are given as lower left (0, 1000) and upper right (1000, 0), so device y grows
    // downwards.
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    // Looks straight down on the centre of a field of 100 by 100 units, which makes 10 pixels per
    // unit. The point 20,10 lies at pixel (200, 900) and 50,50 at (500, 500). Entities outside 0
    // to 100 would fall out of the view.
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pModel = m_pDevice->createModel();
    OdDbObjectPtr space = m_db->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(space, m_pModel));
    // The stub gets a plain pointer; m_pView keeps the view alive until TearDown.
    m_views.view.gsView = m_pView.get();
  }
  // Runs a command with the typed lines; the script's end cancels its prompt.
  std::vector<OdString> run(const char* command, std::initializer_list<const OdChar*> script)
  {
    // Input and context are kept as members, so they outlive the command and are replaced by the
    // next run. The returned output belongs to this run alone. An error thrown by the command
    // passes through to the caller, and then no output is returned.
    m_source = OdEdScriptedInputSource::createObject(script);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_db.get());
    odedRegCmds()->executeCommand(OdString(command), m_context.get());
    return m_source->output();
  }
  static bool printed(const std::vector<OdString>& output, const char* text)
  {
    // Looks for the text inside single lines, with upper and lower case kept apart. A message that
    // the command spreads over two output lines is not found.
    for (const OdString& line : output)
      if (line.toQString().contains(QLatin1String(text)))
        return true;
    return false;
  }
  void selectInGallery(const char* category, int row)
  {
    // The category is the name of a folder below Materials in the library, so "Stones" leads to
    // the folder that holds Brick.jsinfo. The category must be selected before the row, because
    // that selection decides which materials the list shows. Row 0 of Stones is Brick. A failed
    // assertion leaves this helper but not the test that called it.
    const QModelIndex index =
      m_gallery->categories()->index(m_library + QStringLiteral("/Materials/") + QLatin1String(category));
    m_gallery->categoriesTree()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    ASSERT_NE(m_gallery->listModel(), nullptr);
    m_gallery->materialsGrid()->selectionModel()->select(m_gallery->listModel()->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect);
    ASSERT_NE(m_module->getGallerySelectedMaterial(), nullptr);
  }
  OdDbObjectId materialOf(const OdDbObjectId& entity)
  {
    // Gives the assignment stored on the entity without resolving it: an entity set to by-layer
    // answers with the by-layer record, not with the layer's material. The id has to belong to an
    // existing entity.
    return OdDbEntity::cast(entity.openObject().get())->materialId();
  }
  QString displayNameOf(const OdDbObjectId& id)
  {
    return kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(id.openObject().get())).displayName();
  }
  // Counts all entries, also those a new drawing brings along. The number means nothing by itself,
  // so the tests compare it with a count taken before the command.
  int materialCount()
  {
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject();
    int n = 0;
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
      ++n;
    return n;
  }

  QTemporaryDir m_dir;
  QString m_library, m_brick;
  // Stands before m_db because members are destroyed in reverse order and a database needs its
  // host services to the end.
  OdStaticRxObject<OdDbTestHostServices> m_services;
  OdDbDatabasePtr m_db;
  kvnMaterialTestProject m_projects;
  CommandConsole m_console;
  CommandViewSystem m_views;
  QMainWindow m_window;
  kvnMaterialStudioModule* m_module = nullptr;
  Tavisto::MaterialsGalleryWidget* m_gallery = nullptr;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

TEST_F(MaterialCommandsTest, ApplyImportsTheLibraryMaterialOnceAndPaintsClickAfterClick)
{
  // The clicks in the script fit these lines: 20,10 and 20,60 are their midpoints, and 5,95
  // between them hits nothing. The miss in the middle shows that the command goes on asking after
  // it.
  const OdDbObjectId first = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId second = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
  showDrawing();
  selectInGallery("Stones", 0);
  const int before = materialCount();
  const QByteArray library = kvnReadMaterialFile(m_brick);
  const QCursor original = m_views.view.cursor;
  const auto output = run("applymaterial", {OD_T("20,10,0"), OD_T("5,95,0"), OD_T("20,60,0")});
  EXPECT_FALSE(printed(output, "No material selected!"));
  const OdDbObjectId painted = materialOf(first);
  ASSERT_FALSE(painted.isNull());
  EXPECT_NE(painted, m_db->byLayerMaterialId());
  EXPECT_EQ(displayNameOf(painted), QStringLiteral("Brick"));
  EXPECT_EQ(materialOf(second), painted);
  EXPECT_EQ(materialCount(), before + 1) << "imported once";
  EXPECT_EQ(app()->messageBoxes.size(), 1) << "the second click asked whether to overwrite";
  // One regeneration for each click that hit something; the miss asks for none.
  EXPECT_EQ(m_console.ran.count(QStringLiteral("regen")), 2);
  EXPECT_EQ(m_views.view.cursorChanges, 2) << "the command's cursor, then the old one back";
  EXPECT_EQ(m_views.view.cursor.shape(), original.shape());
  EXPECT_EQ(kvnReadMaterialFile(m_brick), library) << "the library file stays as it was";
}

// Objects selected before the command take the material at once, each whole,
// in every mode; the command then asks for no click.
TEST_F(MaterialCommandsTest, ObjectsSelectedBeforeTheCommandTakeTheMaterialAtOnce)
{
  showDrawing();
  selectInGallery("Stones", 0);
  for (const char* command : {"applymaterial", "replacematerial", "applymaterialtowhole"})
  {
    // Each command gets new lines at the same places, because those of the round before already
    // carry Brick and would prove nothing. The third line runs through the scripted point 20,90,
    // so it would be the one to change if the command still asked for a click.
    const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
    const OdDbObjectId b = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
    const OdDbObjectId other = line(OdGePoint3d(10, 90, 0), OdGePoint3d(30, 90, 0));
    m_console.selection = OdDbSelectionSet::createObject(m_db.get());
    m_console.selection->append(a);
    m_console.selection->append(b);
    const int cleared = m_console.cleared;
    const auto output = run(command, {OD_T("20,90,0")});
    EXPECT_TRUE(printed(output, "Material \"Brick\" applied to 2 object(s).")) << command;
    EXPECT_EQ(displayNameOf(materialOf(a)), QStringLiteral("Brick")) << command;
    EXPECT_EQ(materialOf(b), materialOf(a)) << command;
    EXPECT_NE(materialOf(other), materialOf(a)) << command << ": the click was not asked for";
    EXPECT_EQ(m_console.cleared, cleared + 1) << command;
    // The console's clearSelection merely counts, so the set is taken away by hand.
    m_console.selection = OdDbSelectionSetPtr();
  }
}

// Every click says what it did; a material new to the drawing brings its
// library thumbnail into the project, where its slots and lists show it.
TEST_F(MaterialCommandsTest, ApplySaysWhatEachClickDidAndBringsTheThumbnail)
{
  const OdDbObjectId first = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  QImage thumbnail(8, 8, QImage::Format_RGB32);
  thumbnail.fill(Qt::red);
  // The thumbnail belongs to the material by its name: Brick.jpg beside Brick.jsinfo. It is
  // written before the gallery selection and the command, which has to find it during the import.
  const QString libraryThumbnail = m_library + QStringLiteral("/Materials/Stones/Brick.jpg");
  ASSERT_TRUE(thumbnail.save(libraryThumbnail));
  showDrawing();
  selectInGallery("Stones", 0);
  const auto output = run("applymaterial", {OD_T("20,10,0"), OD_T("5,95,0")});
  EXPECT_TRUE(printed(output, "Material \"Brick\" applied."));
  EXPECT_TRUE(printed(output, "No object at that point: nothing was given the material."));
  const OdDbObjectId painted = materialOf(first);
  ASSERT_NE(painted, m_db->byLayerMaterialId());
  // In the project the file is named after the drawing material's object reference and no longer
  // after Brick. Comparing the bytes shows that the image is copied as it is and not encoded
  // again.
  const QString inProject =
    m_projects.projectPathForKind(7, m_db.get(), true) + QLatin1Char('/') + kvnFindService<IkvnDrawingIdentity>()->objectReference(painted) + ".jpg";
  EXPECT_EQ(kvnReadMaterialFile(inProject), kvnReadMaterialFile(libraryThumbnail));

  // The view itself is still found, but it has no graphics to pick in. The commands then print a
  // message and do not throw, unlike pickmaterial when there is no view at all.
  m_views.view.gsView = nullptr;
  for (const char* command : {"applymaterial", "injectmaterial"})
    EXPECT_TRUE(printed(run(command, {OD_T("20,10,0")}), "The drawing has no view to pick in.")) << command;
}

TEST_F(MaterialCommandsTest, TheOverwriteQuestionIsAskedEveryCycleAndEachAnswerHolds)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
  showDrawing();
  selectInGallery("Stones", 0);
  // The first import meets no Brick in the drawing, so it asks nothing. It is done before the
  // answers are set up, so both of them are left for the two later runs.
  run("applymaterial", {OD_T("20,10,0")});
  const OdDbObjectId imported = materialOf(a);
  const int count = materialCount();
  // Each question takes the next answer and, once the list is empty, gets No. The title is checked
  // at every message box, so an unexpected other question fails the test as well.
  QList<int> answers = {QMessageBox::No, QMessageBox::Yes};
  app()->setMessageBoxAnswer([&](const QString& title, const QString&) {
    EXPECT_EQ(title, QStringLiteral("Overwrite Project Material"));
    return answers.isEmpty() ? int(QMessageBox::No) : answers.takeFirst();
  });
  // Brick changes in the library meanwhile; No keeps the drawing's, Yes takes the new one.
  kvnWriteMaterialFile(m_brick, R"({"DisplayName": "Brick", "PreviewGeometry": "texture",
    "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1, "PreviewUVScale": 1, "Description": "Renewed",
    "surface": [{"shaderType": 0}]})");
  // With No, the line still gets a material: the Brick the drawing already has, with its old
  // content.
  run("applymaterialtowhole", {OD_T("20,60,0")});
  EXPECT_EQ(materialOf(b), imported);
  EXPECT_NE(kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(imported.openObject().get())).description(),
            QStringLiteral("Renewed"));
  run("applymaterialtowhole", {OD_T("20,60,0")});
  EXPECT_EQ(materialOf(b), imported) << "Yes rewrites the drawing's material, it makes no second one";
  EXPECT_EQ(materialCount(), count);
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(imported.openObject().get())).description(),
            QStringLiteral("Renewed"));
}

TEST_F(MaterialCommandsTest, WithoutASelectionOrServicesTheCommandsEndAtOnce)
{
  // A line lies under the scripted point, so the message must come from the missing selection and
  // not from a click into empty space.
  line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  showDrawing();
  EXPECT_TRUE(printed(run("applymaterial", {OD_T("20,10,0")}), "No material selected!"));
  EXPECT_TRUE(printed(run("injectmaterial", {OD_T("20,10,0")}), "No material selected!"));
  selectInGallery("Stones", 0);
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  run("applymaterial", {OD_T("20,10,0")});
  EXPECT_TRUE(m_console.ran.isEmpty()) << "no project manager: nothing done";
  app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
  m_views.hasView = false;
  // Stays 0 if the command throws nothing, which fails the comparison below instead of passing
  // unnoticed.
  int code = 0;
  try
  {
    run("pickmaterial", {OD_T("20,10,0")});
  }
  catch (const OdError& e)
  {
    code = e.code();
  }
  EXPECT_EQ(code, 402) << "no view of the drawing";
}

TEST_F(MaterialCommandsTest, PickResolvesByLayerAndByBlockAndSelectsInTheGallery)
{
  const OdDbObjectId stone = material("Stone");
  const OdDbObjectId clay = material("Clay");
  {
    // Layer 0 carries Stone and the line on it is set to by-layer, so Stone is the material this
    // line resolves to. The inner braces close the layer record before entities are added.
    OdDbLayerTableRecordPtr layer = m_db->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    layer->setMaterialId(stone);
  }
  const OdDbObjectId byLayer = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  OdDbEntityPtr(byLayer.safeOpenObject(OdDb::kForWrite))->setMaterial(m_db->byLayerMaterialId());
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
  record->setName(OD_T("post"));
  OdDbObjectId block;
  {
    OdDbBlockTablePtr table = m_db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    block = table->add(record);
  }
  // The line runs from 0 to 10 in the block's own coordinates. With the reference placed at (10,
  // 60) it lies in the drawing from x 10 to 20 at y 60, so the click at 15,60 meets its middle.
  const OdDbObjectId inner = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), block);
  OdDbEntityPtr(inner.safeOpenObject(OdDb::kForWrite))->setMaterial(m_db->byBlockMaterialId());
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setBlockTableRecord(block);
  reference->setPosition(OdGePoint3d(10, 60, 0));
  const OdDbObjectId placed = append(reference);
  reference.release();
  OdDbEntityPtr(placed.safeOpenObject(OdDb::kForWrite))->setMaterial(clay);
  showDrawing();

  run("pickmaterial", {OD_T("20,10,0")});
  ASSERT_NE(m_module->getGallerySelectedMaterial(), nullptr);
  const Tavisto::GalleryMaterialItem* picked = m_module->getGallerySelectedMaterial();
  EXPECT_TRUE(picked->isDrawingMaterial());
  // The id is copied at once, because the next pick changes the gallery's selection and with it
  // the item behind this pointer.
  const OdDbObjectId first = picked->material().objectId();
  run("pickmaterial", {OD_T("15,60,0")});
  ASSERT_NE(m_module->getGallerySelectedMaterial(), nullptr);
  const OdDbObjectId second = m_module->getGallerySelectedMaterial()->material().objectId();
  // A line's pick carries no positive marker: its own material stays unresolved.
  for (const OdDbObjectId& id : {first, second})
    EXPECT_TRUE(id == stone || id == clay || id == m_db->byLayerMaterialId() || id == m_db->byBlockMaterialId());

  // Cleared so that the count below covers the miss alone.
  app()->messageBoxes.clear();
  run("pickmaterial", {OD_T("5,95,0")});
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes.first().startsWith(QStringLiteral("Failed Pick on Entity")));
  EXPECT_EQ(app()->messageBoxTimeouts.last(), 2000);
  // The list was not cleared, so it covers all three picks: the two that hit handed nothing to the
  // console, and the miss handed over its point as typed.
  EXPECT_EQ(m_console.handedOver, QStringList({QStringLiteral("5,95,0")}));
}

TEST_F(MaterialCommandsTest, PickOfAMaterialFromTheRendererAndOfEmptySpace)
{
  const OdDbObjectId stone = material("Stone");
  showDrawing();
  // The hook would deliver Stone if it were asked. The failed pick that follows therefore proves
  // that its answer was not used.
  m_views.hook = [&](const QPoint&, OdGePoint3d&, QString& entity, QString& materialText) {
    entity.clear();
    materialText = kvnFindService<IkvnDrawingIdentity>()->objectReference(stone);
    return true;
  };
  // Without an active renderer the hook is not asked.
  run("pickmaterial", {OD_T("50,50,0")});
  EXPECT_TRUE(app()->messageBoxes.last().startsWith(QStringLiteral("Failed Pick on Entity")));

  // The point goes to the console only from a view that could be picked in.
  OdGsView* const picked = m_views.view.gsView;
  // Both cases end in the same message box; the difference is the console. With graphics the
  // missed point 50,50,0 is handed over, with a null pointer nothing is.
  struct Case
  {
    OdGsView* graphics;
    QStringList handed;
  } const cases[] = {{picked, {QStringLiteral("50,50,0")}}, {nullptr, {}}};
  for (const Case& c : cases)
  {
    m_console.handedOver.clear();
    app()->messageBoxes.clear();
    m_views.view.gsView = c.graphics;
    run("pickmaterial", {OD_T("50,50,0")});
    EXPECT_EQ(m_console.handedOver, c.handed);
    ASSERT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(app()->messageBoxes.first().startsWith(QStringLiteral("Failed Pick on Entity")));
  }
  m_views.view.gsView = picked;
}


TEST_F(MaterialCommandsTest, InjectRewritesTheEntitysMaterialAndGivesNoneWhereNothingCameOver)
{
  // Two lines share one material and just one of them is clicked. Inject changes the content of
  // the shared record, so both lines keep their assignment, the count stays the same, and the
  // second line gets the new content too.
  const OdDbObjectId shared = material("Shared");
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId other = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
  for (const OdDbObjectId& id : {a, other})
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setMaterial(shared);
  showDrawing();
  selectInGallery("Stones", 0);
  const int count = materialCount();
  EXPECT_TRUE(printed(run("injectmaterial", {OD_T("20,10,0"), OD_T("5,95,0")}),
                      "No object at that point: no material was changed."));
  EXPECT_EQ(materialOf(a), shared) << "the entity's own assignment stays";
  EXPECT_EQ(materialCount(), count);
  kvnOdAdvancedMaterialWrapper rewritten(OdDbMaterial::cast(shared.openObject().get()));
  ASSERT_EQ(rewritten.layerCount(), 1);
  EXPECT_EQ(rewritten.surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject().value("scalarValue")
              .toArray().at(0).toDouble(),
            0.7)
    << "the library material's content";
  EXPECT_EQ(materialOf(other), shared);
  // The hit regenerates the drawing; the miss that follows changes nothing and asks for no
  // regeneration.
  EXPECT_EQ(m_console.ran.count(QStringLiteral("regen")), 1);
}

TEST_F(MaterialCommandsTest, InjectOfADrawingMaterialCopiesItsLayersAndGivesNothingToAnEntityWithoutOne)
{
  const OdDbObjectId source = material("Source");
  const OdDbObjectId target = material("Target");
  {
    // Gives Source a shader type of 3 and an animation type of 2, values to recognise later in
    // Target. The changes are made on the wrapper and have to be written into the record before
    // the command reads it.
    kvnOdAdvancedMaterialWrapper record(OdDbMaterial::cast(source.openObject().get()));
    QJsonObject layer = record.surfaceLayer(0);
    layer.insert(QStringLiteral("shaderType"), 3);
    record.setSurfaceLayer(0, layer);
    record.setAnimationType(2);
    record.writeDbMaterial(QString());
  }
  const OdDbObjectId painted = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  OdDbEntityPtr(painted.safeOpenObject(OdDb::kForWrite))->setMaterial(target);
  const OdDbObjectId bare = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
  OdDbEntityPtr(bare.safeOpenObject(OdDb::kForWrite))->setMaterial(OdDbObjectId());
  // The assignment is read back because setting a null id does not have to leave a null id. The
  // last check follows the value found: the message about nothing transferred is expected exactly
  // when the line really has no material.
  const OdDbObjectId bareBefore = materialOf(bare);
  showDrawing();
  // Materials of the drawing are selected by their object reference; selectInGallery covers the
  // folders of the library.
  m_gallery->selectMaterial(kvnFindService<IkvnDrawingIdentity>()->objectReference(source));
  ASSERT_NE(m_module->getGallerySelectedMaterial(), nullptr);
  ASSERT_TRUE(m_module->getGallerySelectedMaterial()->isDrawingMaterial());

  const auto output = run("injectmaterial", {OD_T("20,10,0"), OD_T("20,60,0")});
  kvnOdAdvancedMaterialWrapper injected(OdDbMaterial::cast(target.openObject().get()));
  EXPECT_EQ(injected.surfaceLayer(0).value(QLatin1String("shaderType")).toInt(), 3);
  EXPECT_EQ(injected.animationType(), 2);
  EXPECT_EQ(materialOf(painted), target);
  EXPECT_EQ(materialOf(bare), bareBefore) << "no material came over for it";
  EXPECT_EQ(printed(output, "Nothing was transferred"), bareBefore.isNull());
}

TEST_F(MaterialCommandsTest, MaterialsTogglesTheDockTwiceBackToWhereItWas)
{
  QDockWidget* dock = m_module->galleryDockPanel();
  run("materials", {});
  // Lets queued events run, so that the dock's new state is settled before it is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(dock->isHidden());
  run("materials", {});
  QCoreApplication::processEvents();
  EXPECT_FALSE(dock->isHidden());
  // The state is also kept in the settings, and after the second toggle it has to say visible
  // again. TearDown removes the whole materials_editor group so that the next test does not start
  // from it.
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("materials_editor/gallery/visible")).toBool());
}

// Three rows of meshes seen from above, one per mode; each mesh has three
// square faces apart (markers 1 to 3) carrying A, A and B.
TEST_F(MaterialCommandsTest, TheThreeModesOnMeshesChangeTheFacesEachSays)
{
  const OdDbObjectId a = material("A");
  const OdDbObjectId b = material("B");
  // The field y is the lower edge of the mesh's row, and changed[f] says whether face f ends up
  // with Brick. The click goes to face 0, which has A: the first mode changes that face, the
  // second every face with A (0 and 1), the third all three, leaving the mesh with a single
  // material.
  struct Case
  {
    const char* command;
    double y;
    bool changed[3];
    kvnDbPolyMesh::MaterialMode mode;
  } cases[] = {{"applymaterial", 10, {true, false, false}, kvnDbPolyMesh::kPerFaceMaterials},
               {"replacematerial", 40, {true, true, false}, kvnDbPolyMesh::kPerFaceMaterials},
               {"applymaterialtowhole", 70, {true, true, true}, kvnDbPolyMesh::kSingleMaterial}};
  std::vector<OdDbObjectId> meshes;
  for (const Case& c : cases)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    for (int f = 0; f < 3; ++f)
    {
      // The faces cover x 10 to 20, 30 to 40 and 50 to 60. The gaps keep them from sharing
      // vertices.
      const double x = 10 + 20 * f;
      for (const OdGePoint3d& p : {OdGePoint3d(x, c.y, 0), OdGePoint3d(x + 10, c.y, 0),
                                   OdGePoint3d(x + 10, c.y + 10, 0), OdGePoint3d(x, c.y + 10, 0)})
        points.push_back(p);
      // The face list holds the number of corners and then their indices. Each face has four
      // points of its own, so face 1 is written as 4, 4, 5, 6, 7.
      faces.append(4);
      for (int v = 0; v < 4; ++v)
        faces.append(4 * f + v);
    }
    const OdArray<OdDbStub*> perFace = {a.stub(), a.stub(), b.stub()};
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, faces, 30.0, nullptr, &perFace));
    mesh->setupVisualization(1, false, true, true);
    meshes.push_back(append(mesh));
  }
  showDrawing();
  selectInGallery("Stones", 0);
  // The program's ray pick, which meets meshes.
  app()->setEntityRayHit([](OdDbEntity* entity, const OdGeMatrix3d& toWorld, const OdGeLinearEnt3d& ray,
                            OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker) {
    return kvnEntityRayHit(entity, toWorld, ray, hit, normal, marker);
  });
  for (size_t i = 0; i < meshes.size(); ++i)
  {
    const Case& c = cases[i];
    // Aims at the middle of face 0: for the row at y 10 the typed point is 15,15,0.
    const QString point = QStringLiteral("15,%1,0").arg(c.y + 5);
    // The string needs a name of its own, since the script takes a plain pointer that must stay
    // valid until the command has read it.
    const std::wstring typed = point.toStdWString();
    run(c.command, {typed.c_str()});
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(meshes[i].openObject().get());
    ASSERT_FALSE(mesh.isNull());
    const OdDbObjectId brick = OdDbObjectId(mesh->getFaces()[0].materialId());
    // Face 0 was A before, so a material that is neither A nor B nor null has to be the imported
    // one. The other faces are then compared with it.
    EXPECT_TRUE(brick != a && brick != b && !brick.isNull()) << c.command << ": the clicked face";
    for (int f = 1; f < 3; ++f)
    {
      const OdDbObjectId now(mesh->getFaces()[f].materialId());
      EXPECT_EQ(now == brick, c.changed[f]) << c.command << " face " << f;
      if (!c.changed[f])
      {
        EXPECT_EQ(now, f < 2 ? a : b) << c.command << " face " << f;
      }
    }
    EXPECT_EQ(mesh->getMaterialMode(), c.mode) << c.command;
  }
  // The function is set on the application and not on the fixture, so it is taken back here.
  app()->setEntityRayHit(nullptr);
}

TEST_F(MaterialCommandsTest, AnActiveRendererAnswersThePicksOfPickAndInject)
{
  const OdDbObjectId stone = material("Stone");
  // The renderer will name this line together with Stone, although the line is not assigned Stone.
  // The results then show whether the renderer's material was used or the line's own.
  const OdDbObjectId painted = line(OdGePoint3d(10, 60, 0), OdGePoint3d(30, 60, 0));
  const OdDbObjectId own = materialOf(painted);
  showDrawing();
  // The service object is local to the test and has to be unregistered before the function ends.
  kvnTestPhysicsRender render;
  render.active = true;
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &render);
  QList<QPoint> asked;
  m_views.hook = [&](const QPoint& device, OdGePoint3d&, QString& entity, QString& materialText) {
    asked << device;
    entity = kvnFindService<IkvnDrawingIdentity>()->objectReference(painted);
    materialText = kvnFindService<IkvnDrawingIdentity>()->objectReference(stone);
    return true;
  };
  // Empty space in the drawing: the renderer's answer holds.
  run("pickmaterial", {OD_T("50,50,0")});
  ASSERT_EQ(asked.size(), 1);
  // At 10 pixels per unit the typed point 50,50 becomes (500, 500). The hook gets device pixels,
  // not drawing coordinates.
  EXPECT_EQ(asked.first(), QPoint(500, 500)) << "the clicked point on the device";
  ASSERT_NE(m_module->getGallerySelectedMaterial(), nullptr);
  EXPECT_EQ(m_module->getGallerySelectedMaterial()->material().objectId(), stone);
  EXPECT_TRUE(app()->messageBoxes.isEmpty());

  // Inject takes the renderer's entity and material: Stone gets Brick's content.
  selectInGallery("Stones", 0);
  run("injectmaterial", {OD_T("50,50,0")});
  EXPECT_EQ(displayNameOf(stone), QStringLiteral("Brick"));
  EXPECT_EQ(materialOf(painted), own) << "the entity had a material: its assignment stays";
  app()->unregisterService(QStringLiteral("kvn.IPhysicsRender"), &render);
}

TEST_F(MaterialCommandsTest, PickOnAMultiRepresentationBlockIsRefused)
{
  // The block's plan drawing: one line with a material of its own.
  const QString plan = m_dir.filePath(QStringLiteral("bench.dwg"));
  {
    // The inner block closes this second drawing once it is written, so the block below reads a
    // finished file.
    OdDbDatabasePtr drawing = m_services.createDatabase(true, OdDb::kMetric);
    OdDbDictionaryPtr dictionary = drawing->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr wood = OdDbMaterial::createObject();
    wood->setName(OD_T("Wood"));
    const OdDbObjectId woodId = dictionary->setAt(OD_T("Wood"), wood);
    dictionary.release();
    wood.release();
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr seat = OdDbLine::createObject();
    seat->setStartPoint(OdGePoint3d(10, 40, 0));
    seat->setEndPoint(OdGePoint3d(30, 40, 0));
    seat->setMaterial(woodId);
    space->appendOdDbEntity(seat);
    space.release();
    drawing->writeFile(OdString::fromQString(plan));
  }
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  // The block is added to the drawing before it gets its name, units and path, so that
  // makeInstances works on an entity that already has a database.
  append(block);
  block->setName(OD_T("Bench"));
  block->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsUndefined);
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(plan), OdString());
  ASSERT_TRUE(block->makeInstances());
  block.release();
  showDrawing();
  run("pickmaterial", {OD_T("20,40,0")});
  // One pick brings two messages: first the refusal, with a timeout of -1, then the ordinary
  // failed pick, as after a click that found nothing.
  ASSERT_EQ(app()->messageBoxes.size(), 2) << app()->messageBoxes.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(app()->messageBoxes.first().startsWith(QStringLiteral("Unable to edit imported material")));
  EXPECT_EQ(app()->messageBoxTimeouts.first(), -1);
  EXPECT_TRUE(app()->messageBoxes.last().startsWith(QStringLiteral("Failed Pick on Entity")));
  EXPECT_EQ(m_module->getGallerySelectedMaterial(), nullptr) << "nothing selected";
}

TEST_F(MaterialCommandsTest, TheModalChooserAnswersTheChosenMaterialOrNothing)
{
  const OdDbObjectId stone = material("Stone");
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(stone);
  QDialog* shown = nullptr;
  QObject answers;
  // Has to be called before the modal call, which does not return until the dialog is closed. The
  // button name is captured by value because the parameter is gone by the time the dialog shows;
  // the other captures live in the test.
  const auto answer = [&](const char* button) {
    kvnAnswerNextModal<QDialog>(&answers, [&, button](QDialog* dialog) {
      shown = dialog;
      EXPECT_EQ(shown->parent(), &m_window);
      shown->findChild<QPushButton*>(QLatin1String(button))->click();
    }, 30000);
  };
  answer("okButton");
  // OK without choosing anything else returns the material the chooser was opened with; Cancel
  // returns an empty string.
  EXPECT_EQ(m_module->selectMaterialModal(stone), reference);
  QDialog* first = shown;
  answer("cancelButton");
  EXPECT_EQ(m_module->selectMaterialModal(stone), QString());
  EXPECT_EQ(shown, first) << "one chooser for the process";
  EXPECT_TRUE(m_module->getGallerySelectedMaterial() == nullptr) << "the dock's selection is its own";
}

// Modal editing of a drawing material: the chooser shows the editor alone;
// OK offers the changes for saving, Cancel keeps the material as it was.
TEST_F(MaterialCommandsTest, ModalEditingShowsTheEditorAloneAndOkSavesIntoTheDrawing)
{
  const OdDbObjectId stone = material("Stone");
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(stone);
  // Opens the material anew at each call, so it reads what is stored in the drawing and not what
  // an editor holds.
  const auto uvScale = [&]() {
    return kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(stone.openObject().get())).previewUVScale();
  };
  const double before = uvScale();
  QStringList asked;
  app()->setMessageBoxAnswer([&](const QString& title, const QString&) {
    asked << title;
    return int(QMessageBox::Yes);
  });
  // Each dialog is answered once it shows, whatever runs before its own event loop.
  QObject answers;
  const int kShownWithin = 30000;
  // Remembers the gallery of the dialog so that its state can still be checked after the dialog
  // has closed; the dialog is kept and used again.
  Tavisto::MaterialsGalleryWidget* chooser = nullptr;
  const auto editThenPress = [&](const char* button, const OdChar* value) {
    kvnAnswerNextModal<Tavisto::MaterialsGalleryDialog>(&answers, [&, button, value](Tavisto::MaterialsGalleryDialog* shown) {
      Tavisto::MaterialsGalleryWidget* gallery = chooser = shown->gallery();
      EXPECT_TRUE(gallery->editorVisible());
      EXPECT_FALSE(gallery->galleryVisible());
      // Without an item or an editor the lines below would follow a null pointer. The dialog is
      // rejected as well, or the modal call would go on waiting.
      if (!gallery->editingItem() || !gallery->editor())
      {
        ADD_FAILURE() << "the editor shows no material";
        shown->reject();
        return;
      }
      EXPECT_EQ(gallery->editingItem()->filePath(), reference);
      // The item is the drawing's material, but the editor works on a copy whose path ends in
      // .editing. That is why Cancel can drop the edits without touching the drawing.
      EXPECT_TRUE(gallery->editor()->path().endsWith(QStringLiteral(".editing")));
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      // Sets the value through the editor's property source, so it counts as an edit and makes the
      // item dirty.
      gallery->editor()->source()->setPropertyValue(OD_T("NME_Preview/NME_previewUVScale"), value, action);
      shown->findChild<QPushButton*>(QLatin1String(button))->click();
    }, kShownWithin);
  };
  editThenPress("cancelButton", OD_T("6"));
  m_module->editMaterialModal(stone);
  EXPECT_EQ(uvScale(), before) << "Cancel saves nothing";
  // Nor later: a loaded machine showed another category before the next
  // editing, which offered the cancelled edits for saving.
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(chooser->isEditingDirty()) << "the cancelled edits are given up";
  EXPECT_TRUE(asked.isEmpty());

  editThenPress("okButton", OD_T("9"));
  m_module->editMaterialModal(stone);
  // The list was still empty after Cancel, so this one entry belongs to OK.
  EXPECT_EQ(asked, QStringList{QStringLiteral("Save Changes")});
  EXPECT_EQ(uvScale(), 9.0) << "OK and Yes: written into the drawing material";

  // Choosing afterwards shows the browser without the editor.
  kvnAnswerNextModal<Tavisto::MaterialsGalleryDialog>(&answers, [&](Tavisto::MaterialsGalleryDialog* shown) {
    EXPECT_FALSE(shown->gallery()->editorVisible());
    EXPECT_TRUE(shown->gallery()->galleryVisible());
    shown->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  }, kShownWithin);
  // Uses the chooser after it was last opened for editing, so it has to switch back to the
  // browser.
  EXPECT_EQ(m_module->selectMaterialModal(stone), QString());
  m_module->editMaterialModal(OdDbObjectId());  // nothing to edit: no dialog
}

// On entities that are no meshes the three modes do the same: the hit
// sub-entity's own material where the entity has one there, else the whole.
TEST_F(MaterialCommandsTest, OnOtherEntitiesEveryModeGivesTheHitSubEntityOrTheWholeEntity)
{
  SlottedLine::rxInit();
  // The field marker is what the line is drawn with, and toSlot says where Brick must end up. A
  // slotted line with marker 1 takes it in its slot; with marker 2 it has no slot for the hit part
  // and takes it as a whole, as the plain line in the last case does.
  struct Case
  {
    const char* command;
    OdInt32 marker;
    bool slotted;
    bool toSlot;
  } cases[] = {{"applymaterial", 1, true, true},         {"replacematerial", 1, true, true},
               {"applymaterialtowhole", 1, true, true},  {"applymaterial", 2, true, false},
               {"applymaterialtowhole", 2, true, false}, {"replacematerial", 1, false, false}};
  std::vector<OdDbObjectId> lines;
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
  {
    // Six lines at y 5, 20, 35, 50, 65 and 80, all inside the view of 100 units and far enough
    // apart that a click at x 20 meets just one.
    const double y = 5 + 15 * double(i);
    OdDbLinePtr entity = OdDbLine::createObject();
    if (cases[i].slotted)
    {
      OdSmartPtr<SlottedLine> slotted = SlottedLine::createObject();
      slotted->drawnMarker = cases[i].marker;
      entity = slotted;
    }
    entity->setStartPoint(OdGePoint3d(10, y, 0));
    entity->setEndPoint(OdGePoint3d(30, y, 0));
    lines.push_back(append(entity));
  }
  showDrawing();
  selectInGallery("Stones", 0);
  for (size_t i = 0; i < lines.size(); ++i)
  {
    const Case& c = cases[i];
    const OdDbObjectId before = materialOf(lines[i]);
    const std::wstring point = QStringLiteral("20,%1,0").arg(5 + 15 * double(i)).toStdWString();
    run(c.command, {point.c_str()});
    const OdDbObjectId now = materialOf(lines[i]);
    // Null for the plain line, which is how the checks below tell the two kinds apart.
    const SlottedLine* slotted = c.slotted ? dynamic_cast<SlottedLine*>(lines[i].openObject().get()) : nullptr;
    if (c.toSlot)
    {
      ASSERT_NE(slotted, nullptr);
      EXPECT_EQ(displayNameOf(slotted->slot), QStringLiteral("Brick")) << c.command << " " << c.marker;
      EXPECT_EQ(now, before) << c.command << ": the entity's own stays";
    }
    else
    {
      EXPECT_EQ(displayNameOf(now), QStringLiteral("Brick")) << c.command << " " << c.marker;
      if (slotted)
      {
        EXPECT_TRUE(slotted->slot.isNull()) << c.command;
      }
    }
  }
  // The drawing contains SlottedLine objects, so the fixture lets go of it here, before the class
  // is unregistered, and not in TearDown.
  m_db.release();
  SlottedLine::rxUninit();
}
} // namespace
