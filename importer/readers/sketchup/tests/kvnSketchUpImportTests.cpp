// The SketchUp reader on test models of the API stand-in: material records
// and texture files, drawing materials, face groups into meshes, instances
// and billboards, and the import through the service with both assemblies.
#include "SkpImporter.h"
#include "kvnMeshReducer.h"
#include "kvnSkpFaces.h"
#include "kvnSkpInstances.h"
#include "kvnSkpMaterials.h"

#include "kvnClaimedPictures.h"
#include "kvnDbBillboard.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnImporterReaderTest.h"
#include "kvnSkpTestModel.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdError.h"
#include "entities/OdDbMaterial.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace kvn::polymesh;

namespace
{
// A material service whose createMaterial fails with an error.
class ThrowingMaterials : public kvnFakeMaterialService
{
public:
  // Throws OdError itself, the type the driver test expects to come out of importFile(). The
  // parameter list must match the base's exactly, or this would be a separate function and the
  // fake would go on making materials.
  OdDbObjectId createMaterial(OdDbDatabase*, const QString&, const QString&, const QColor&, float, const QString&,
                              bool, bool, bool, bool, const QColor&, const QColor&, const QString&, const QString&,
                              double, double, double, double, QVector2D, QVector2D) override
  {
    throw OdError(eInvalidInput, OD_T("no materials today"));
  }
};

// A 4 x 4 picture in one colour. With alpha, the corner pixel (0, 0) is fully transparent and the
// other 15 are opaque, so an opacity mask made from it must be black in that corner and white
// elsewhere. Without alpha the format has no alpha channel at all.
QImage picture(bool alpha)
{
  QImage image(4, 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  if (alpha)
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
  return image;
}

// The tests work at two levels. Step tests call open() and then the collect and build functions by
// hand, with m_model and m_context carrying the state between them. Driver tests call
// importFile(), which runs a whole SkpImporter on a saved file and uses neither of the two.
class SketchUpImportTest : public kvnImporterReaderTest
{
protected:
  void SetUp() override
  {
    // startReader() comes first and the options after it. Materials are on by default here, yet no
    // material service is registered until a test calls withMaterials().
    startReader();
    m_options.importMaterials = true;
  }
  void TearDown() override
  {
    // The order matters: the service is withdrawn while the application is still there to
    // unregister it from, and the importer, which was handed the test's database, is destroyed
    // before stopReader().
    withMaterials(nullptr);
    closeModel();
    m_importer.reset();
    stopReader();
  }
  // Keeps at most one fake service registered: the previous one is withdrawn before the new one
  // goes in, and nullptr leaves none. The service is not owned, so a test that passes a local
  // object must withdraw it before that object goes out of scope.
  void withMaterials(kvnFakeMaterialService* service)
  {
    const QString id = QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId());
    if (m_materialsOn)
      app()->unregisterService(id, m_materialsOn);
    m_materialsOn = service;
    if (service)
      app()->registerService(id, service);
  }

  // Writes the model into the test's temporary folder. Calls without a name share one path, so a
  // test that needs several files side by side has to name them, as SetupAnswers does.
  QString save(const kvnSkpTestModel& model, const QString& name = QStringLiteral("garden.skp"))
  {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(model.save(path));
    return path;
  }
  // Opens a model through the API for the collection steps.
  SUEntitiesRef open(const kvnSkpTestModel& model)
  {
    // m_model holds a single handle, so an earlier model is released before the next is opened.
    // The returned entities belong to m_model and are of no use after closeModel() or another
    // open(). m_context gets its folder here but is not emptied, so material records of an earlier
    // open() in the same test stay in it.
    closeModel();
    SUModelLoadStatus status;
    EXPECT_EQ(SUModelCreateFromFileWithStatus(&m_model, save(model).toUtf8().constData(), &status), SU_ERROR_NONE);
    SUEntitiesRef entities = SU_INVALID;
    SUModelGetEntities(m_model, &entities);
    m_context.folder = m_dir.path().toStdString();
    return entities;
  }
  void closeModel()
  {
    // SUModelRelease takes the handle by address and leaves it invalid, so the second call that
    // TearDown() makes finds nothing to release.
    if (SUIsValid(m_model))
      SUModelRelease(&m_model);
  }
  // Groups and components are listed separately by the API, so i counts within one of the two
  // lists and need not equal the number that kvnSkpTestModel::definition() returned. An index past
  // the end throws from at().
  SUEntitiesRef definitionEntities(size_t i, bool group = false)
  {
    std::vector<SUComponentDefinitionRef> list =
      group ? skpList(SUModelGetNumGroupDefinitions, SUModelGetGroupDefinitions, m_model)
            : skpList(SUModelGetNumComponentDefinitions, SUModelGetComponentDefinitions, m_model);
    SUEntitiesRef entities = SU_INVALID;
    SUComponentDefinitionGetEntities(list.at(i), &entities);
    return entities;
  }
  // Returns the code of setup() when that fails, without running the import and without touching
  // result or block. Otherwise it returns the code of the import itself. The importer stays in
  // m_importer, so a test can still ask it holdsDrawing() afterwards, even when the import threw.
  int importFile(const QString& path, OdDbObjectId* result = nullptr, OdDbObjectId* block = nullptr)
  {
    m_importer.reset(new SkpImporter);
    const int loaded = m_importer->setup(path.toUtf8(), m_db.get(), m_options);
    if (loaded != 0)
      return loaded;
    OdDbObjectId r, b;
    const int done = m_importer->importFile(r, b);
    if (result)
      *result = r;
    if (block)
      *block = b;
    return done;
  }
  // The meshes of a block, in order.
  static std::vector<kvnDbPolyMeshPtr> meshes(const OdDbObjectId& block)
  {
    std::vector<kvnDbPolyMeshPtr> found;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    {
      // cast() gives a null pointer for an entity of another class, so references and billboards
      // in the block are passed over rather than reported.
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->objectId().safeOpenObject());
      if (!mesh.isNull())
        found.push_back(mesh);
    }
    return found;
  }
  // Finds the references that are direct entities of the block, in its order. One that is attached
  // to a billboard is not among them, which is why the billboard test looks for it separately.
  static std::vector<OdDbBlockReferencePtr> references(const OdDbObjectId& block)
  {
    std::vector<OdDbBlockReferencePtr> found;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    {
      OdDbBlockReferencePtr ref = OdDbBlockReference::cast(it->objectId().safeOpenObject());
      if (!ref.isNull())
        found.push_back(ref);
    }
    return found;
  }
  // The blocks other than the spaces, by name.
  std::map<QString, OdDbObjectId> blocks()
  {
    std::map<QString, OdDbObjectId> found;
    OdDbBlockTablePtr table = m_db->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
      // isLayout() is true for model space and the paper spaces, which every drawing has. Leaving
      // them out lets a test count just the blocks that it or the import added.
      if (!block->isLayout())
        found[block->getName().toQString()] = block->objectId();
    }
    return found;
  }
  QString materialName(const OdDbObjectId& id)
  {
    // ByBlock is told by its id, before the object is opened. openObject() gives null instead of
    // throwing on a bad id, so a null id or one that is not a material comes back as "?" and shows
    // up in the failed comparison.
    if (id == m_db->byBlockMaterialId())
      return QStringLiteral("ByBlock");
    OdDbMaterialPtr material = OdDbMaterial::cast(id.openObject());
    return material.isNull() ? QStringLiteral("?") : material->name().toQString();
  }
  // Builds a new block from the record, since the last argument is a null block pointer, and
  // expects exactly one mesh in it. With none it returns a null pointer, so callers assert on that
  // before they use the mesh.
  kvnDbPolyMeshPtr convertOne(SkpDefinitionRecord& record, const SkpMaterialIds& ids,
                              const SkpConversionSettings& settings = SkpConversionSettings())
  {
    OdDbBlockTableRecordPtr block =
      buildDefinitionBlock(0, "ID", record, m_db.get(), ids, settings, OdDbBlockTableRecordPtr());
    std::vector<kvnDbPolyMeshPtr> list = meshes(block->objectId());
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? kvnDbPolyMeshPtr() : list[0];
  }

  LoadingOptions m_options;
  // Made for every test but registered just by those that pass it to withMaterials().
  kvnFakeMaterialService m_materials;
  // The service now registered, or null. It is kept because unregistering needs the same pointer
  // again.
  kvnFakeMaterialService* m_materialsOn = nullptr;
  std::unique_ptr<SkpImporter> m_importer;
  QTemporaryDir m_dir;
  SUModelRef m_model = SU_INVALID;
  // Shared by the collection steps of one test: material records, texture paths and the target
  // folder gather here, while faces and instances go into the definition record passed to each
  // call.
  SkpImportContext m_context;
};

// ---------------------------------------------------------------- materials

TEST_F(SketchUpImportTest, MaterialsAreRegisteredOnceFromFacesGroupsAndInstances)
{
  kvnSkpTestModel m;
  const int red = m.material("Red", SUMaterialType_Colored, {{200, 0, 0, 255}});
  // The colour differs from the grey default in every channel, so the check for 128 below would
  // notice if the stored colour of a textured material were used.
  const int wood = m.material("Wood", SUMaterialType_Textured, {{1, 2, 3, 4}});
  const int tinted = m.material("Tinted", SUMaterialType_ColorizedTexture, {{9, 8, 7, 255}});
  const int paint = m.material("Paint");
  m.texture(wood, "wood.png", picture(false));
  m.texture(tinted, "tint.png", picture(false));
  m.materials[size_t(red)].useOpacity = true;
  m.materials[size_t(red)].opacity = 0.5;
  m.entities.square(0, 0, 0, 1, red);
  // The second red square must add no record. With Red on two fronts, Wood on a back, Tinted
  // inside the group and Paint on the placed group, four records are expected.
  m.entities.square(5, 0, 0, 1, red);
  m.entities.square(9, 0, 0, 1).back = wood;
  const int box = m.definition("G", "Box", true);
  m.definitions[size_t(box)].entities.square(0, 0, 0, 1, tinted);
  m.entities.groups.push_back(kvnSkpTestModel::place(box, 0, 0, 0, paint));
  const SUEntitiesRef top = open(m);

  // Three calls fill one context, each from another source: the faces at the top, the placed
  // group, and the faces inside the group's definition. None of them alone would find all four
  // materials.
  SkpDefinitionRecord own, group;
  collectFaceGroups(m_context, top, own, false);
  collectGroups(m_context, top, own.instances);
  collectFaceGroups(m_context, definitionEntities(0, true), group, true);
  // Asserted before the lookups by name, because operator[] on the map below would quietly make an
  // empty record for a name that is not there.
  ASSERT_EQ(m_context.materialRecords.size(), 4u);
  std::map<std::string, SkpMaterialRecord> byName;
  for (const auto& entry : m_context.materialRecords)
    byName[entry.second.name] = entry.second;
  EXPECT_TRUE(byName["Red"].useOpacity);
  EXPECT_DOUBLE_EQ(byName["Red"].opacity, 0.5);
  EXPECT_EQ(byName["Red"].color.red, 200);
  EXPECT_TRUE(byName["Red"].texturePath.empty());
  // A textured material keeps the grey default colour, a colorized one both.
  EXPECT_EQ(byName["Wood"].color.red, 128);
  EXPECT_EQ(byName["Wood"].texturePath, m_dir.filePath("wood.png").toStdString());
  EXPECT_EQ(byName["Tinted"].color.red, 9);
  EXPECT_EQ(byName["Tinted"].texturePath, m_dir.filePath("tint.png").toStdString());
  EXPECT_EQ(byName["Paint"].type, 0);
  EXPECT_EQ(m_context.textures.size(), 2u);

  // The paths were chosen during collection and checked above. The pictures themselves are looked
  // for after this step, which writes them, and reading each back at 4 x 4 shows that it is a
  // whole image and not just a file of that name.
  writeTextureFiles(m_context);
  EXPECT_EQ(QImage(m_dir.filePath("wood.png")).size(), QSize(4, 4));
  EXPECT_EQ(QImage(m_dir.filePath("tint.png")).size(), QSize(4, 4));
}

// Inside and outside a project alike: a safe name that no file of the folder
// and no earlier texture of the import has; nothing outside the folder.
TEST_F(SketchUpImportTest, TexturePathsAreSafeAndUnique)
{
  // The files are made empty, as temporaries that close at the end of their statement. Their
  // existence is enough to make the names taken.
  QDir(m_dir.path()).mkpath(QStringLiteral("project/Textures"));
  QFile(m_dir.filePath("project/Textures/wood.jpg")).open(QIODevice::WriteOnly);
  QFile(m_dir.filePath("beside.png")).open(QIODevice::WriteOnly);
  // In the first case wood.jpg exists on disk, so the first request gets wood_1.jpg and the second
  // wood_2.jpg. The third asks for wood_1.jpg itself and gets wood_3.jpg: the number is counted up
  // on the stem, not added as a second suffix. Separators and the drive colon turn into
  // underscores, so C:\maps\stone.png becomes C__maps_stone.png, and a bare ".." becomes two
  // underscores.
  const struct
  {
    bool project;
    std::vector<std::string> names;
    std::vector<QString> paths;
  } cases[] = {
    {true, {"wood.jpg", "wood.jpg", "wood_1.jpg"}, {"project/Textures/wood_1.jpg", "project/Textures/wood_2.jpg",
                                                    "project/Textures/wood_3.jpg"}},
    {true, {"C:\\maps\\stone.png"}, {"project/Textures/C__maps_stone.png"}},
    {false, {"../../escape.png", "/etc/passwd", ".."}, {".._.._escape.png", "_etc_passwd", "__"}},
    {false, {"beside.png", "beside.png"}, {"beside_1.png", "beside_2.png"}},
  };
  for (const auto& c : cases)
  {
    // A new context for each case, because it remembers the names it has given out. No file is
    // written in this loop, so that memory is all that keeps the second beside.png from getting
    // beside_1.png again.
    SkpImportContext context;
    context.folder = m_dir.path().toStdString();
    if (c.project)
      context.texturesFolder = m_dir.filePath("project/Textures").toStdString();
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(skpTexturePath(context, c.names[i]), m_dir.filePath(c.paths[i]).toStdString()) << c.names[i];
  }
}

TEST_F(SketchUpImportTest, TexturesGoIntoTheProjectAndTwoOfOneNameBothArrive)
{
  // With a project set, the textures are expected in its Textures folder and, as the last check
  // says, not beside the model.
  withProject(m_dir.filePath("project"));
  withMaterials(&m_materials);
  kvnSkpTestModel m;
  const int a = m.material("A", SUMaterialType_Textured), b = m.material("B", SUMaterialType_Textured);
  // Two sizes tell the pictures apart after they have been renamed.
  QImage small(2, 2, QImage::Format_RGB32), large(8, 8, QImage::Format_RGB32);
  small.fill(Qt::red);
  large.fill(Qt::blue);
  m.texture(a, "leaf.png", small);
  m.texture(b, "leaf.png", large);
  m.entities.square(0, 0, 0, 1, a);
  m.entities.square(5, 0, 0, 1, b);
  ASSERT_EQ(importFile(save(m)), 0);
  const QString textures = m_dir.filePath("project/Textures/");
  // Which of the two materials keeps the plain name is not fixed, so the widths are compared as a
  // set. A file that is missing or was overwritten fails too: an unreadable image has width 0, and
  // two equal widths would leave one element.
  std::set<int> widths = {QImage(textures + "leaf.png").width(), QImage(textures + "leaf_1.png").width()};
  EXPECT_EQ(widths, (std::set<int>{2, 8}));
  EXPECT_FALSE(QFile::exists(m_dir.filePath("leaf.png")));
}

TEST_F(SketchUpImportTest, DrawingMaterialsFollowTheOptionsAndTheRecord)
{
  withMaterials(&m_materials);
  // The PNG carries an alpha channel. JPEG cannot, so it stands for a texture that needs no mask.
  const QString png = m_dir.filePath("leaf.png"), jpg = m_dir.filePath("bark.jpg");
  picture(true).save(png);
  picture(false).save(jpg);

  SkpMaterialRecord plain;
  plain.name = "Brushed Copper";
  // The alpha of 7 must not reach the drawing material, whose diffuse colour is expected with 255.
  // Likewise the opacity of 0.3 on the next line has no effect as long as useOpacity is off.
  plain.color = SUColor{184, 115, 51, 7};
  plain.opacity = 0.3;
  // Materials off: ByBlock and nothing asked.
  m_options.importMaterials = false;
  // The service is registered at this point, so it is the option alone that gives ByBlock here.
  EXPECT_EQ(createSkpMaterial(plain, m_db.get(), m_options), m_db->byBlockMaterialId());
  EXPECT_TRUE(m_materials.created.empty());

  m_options.importMaterials = true;
  m_options.useMaterialAliases = true;
  m_options.preserveImportedMapsAndColors = true;
  const OdDbObjectId made = createSkpMaterial(plain, m_db.get(), m_options);
  ASSERT_EQ(m_materials.created.size(), 1u);
  // A reference into the service's list, so it is read to the end before a further material is
  // made and the list grows.
  const kvnFakeMaterialService::Created& c = m_materials.created[0];
  EXPECT_EQ(materialName(made), QStringLiteral("Brushed Copper"));
  EXPECT_EQ(c.diffuse, QColor(184, 115, 51, 255));
  EXPECT_TRUE(c.diffuseMap.isEmpty() && c.opacityMap.isEmpty() && c.specularMap.isEmpty() && c.normalMap.isEmpty());
  EXPECT_FLOAT_EQ(c.opacity, 1.0f);  // use-opacity off
  EXPECT_TRUE(c.fromLibrary);
  EXPECT_FALSE(c.partialMatch);
  EXPECT_FALSE(c.reuse);
  EXPECT_TRUE(c.overwrite);
  EXPECT_EQ(c.emissive, QColor(0, 0, 0, 255));
  EXPECT_EQ(c.specular, QColor(128, 128, 128, 255));
  EXPECT_DOUBLE_EQ(c.roughness, 0.1);
  EXPECT_DOUBLE_EQ(c.clearcoat, 0.0);
  EXPECT_DOUBLE_EQ(c.metalness, 1.0);
  EXPECT_EQ(c.scale, QVector2D(1, 1));
  EXPECT_EQ(c.offset, QVector2D(0, 0));

  // An existing material of the name is taken as it is.
  m_options.useExistingMaterialsIfAny = true;
  // The same id comes back and the count stays at 1, so the service was not asked to make a second
  // material.
  EXPECT_EQ(createSkpMaterial(plain, m_db.get(), m_options), made);
  EXPECT_EQ(m_materials.created.size(), 1u);
  // Turned off again because the three records below share the name Leaf. Otherwise the second and
  // third could be answered with the first one's material, and created.back() would describe the
  // wrong case.
  m_options.useExistingMaterialsIfAny = false;

  // Textures: a mask only for an image with alpha.
  const struct
  {
    QString texture, mask;
  } textured[] = {{jpg, QString()}, {png, png + ".alpha.png"}, {m_dir.filePath("missing.png"), QString()}};
  for (const auto& t : textured)
  {
    SkpMaterialRecord record;
    record.name = "Leaf";
    record.type = SUMaterialType_Textured;
    record.texturePath = t.texture.toStdString();
    record.useOpacity = true;
    record.opacity = 0.25;
    createSkpMaterial(record, m_db.get(), m_options);
    const kvnFakeMaterialService::Created& last = m_materials.created.back();
    EXPECT_EQ(last.diffuseMap, t.texture);
    EXPECT_EQ(last.opacityMap, t.mask) << t.texture;
    EXPECT_FLOAT_EQ(last.opacity, 0.25f);
  }
  // The mask is read back from disk: the alpha of the picture has turned into brightness, 0 into
  // black and 255 into white.
  const QImage mask(png + ".alpha.png");
  ASSERT_FALSE(mask.isNull());
  EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::black));  // transparent
  EXPECT_EQ(mask.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_FALSE(QFile::exists(jpg + ".alpha.jpg"));

  // The match ignores case and looks for a word anywhere in the name: GOLDENROD counts because it
  // contains gold, and metallic because it contains metal.
  const struct
  {
    const char* name;
    bool metal;
  } words[] = {{"Chrome", true}, {"Gold Leaf", true}, {"GOLDENROD", true}, {"metallic paint", true},
               {"Aluminium", false}, {"Nickel", false}, {"allumin foil", true}, {"nikel", true}};
  for (const auto& w : words)
    EXPECT_EQ(isSkpMetalName(QString::fromLatin1(w.name)), w.metal) << w.name;
}

// A stored texture whose header claims a huge size, or that holds a picture
// far larger than itself (an icon's PNG entry, an SVG's inline PNG), is not
// decoded (a decoder reached by it says that it cannot be made): the import
// says which texture is not written, and the others are.
TEST_F(SketchUpImportTest, AStoredTextureClaimingAHugeSizeIsNotWrittenAndTheImportSaysSo)
{
  withMaterials(&m_materials);
  kvnSkpTestModel m;
  const int wood = m.material("Wood", SUMaterialType_Textured);
  m.texture(wood, "wood.png", picture(false));
  m.entities.square(0, 0, 0, 1, wood);
  // A PNG that claims 30000 x 30000 pixels. It is wrapped in an icon and in an SVG below, so that
  // the outer file gives no hint of the size of the picture inside.
  const QByteArray held = kvnPngClaiming(30000, 30000);
  const struct { const char* file; QByteArray image; } refused[] = {
    // A GIF of 29 bytes that decodes to 11308 x 11308 pixels.
    {"huge.png", kvnGifClaiming(11308, 11308)},
    {"icon.png", kvnIconHolding(held)},
    {"inline.png", kvnSvgLinking(kvnDataUri(held))},
  };
  // The squares stand 5 apart with sides of 1, so no two share an edge and each material has a
  // face of its own.
  double x = 5;
  for (const auto& r : refused)
  {
    const int material = m.material(r.file, SUMaterialType_Textured);
    m.texture(material, r.file, picture(false));
    // The texture is first added with a real picture, then its stored bytes are replaced. The
    // model therefore saves normally and the bad data is met by the import alone.
    m.materials[size_t(material)].image = r.image;
    m.entities.square(x, 0, 0, 1, material);
    x += 5;
  }
  m_services.warnings.clear();
  // Starts at a value that is not success, so the assertion fails if the import never gets to
  // return a code.
  int result = -1;
  // Two channels are watched at once: the messages caught while the lambda runs, which must be
  // none, and the import's own warnings in m_services, which were cleared just before.
  const QStringList messages = kvn::testing::warningsOf([&] { result = importFile(save(m)); });
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  for (const auto& r : refused)
  {
    SCOPED_TRACE(r.file);
    // Counted rather than searched for, so a warning given twice for one texture fails as well.
    // The full text is compared, including the name of the file.
    EXPECT_EQ(std::count(m_services.warnings.begin(), m_services.warnings.end(),
                         "The texture " + std::string(r.file) +
                           " of the model is not written: its picture does not read or is larger than "
                           "8192 x 8192 pixels"),
              1);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QString::fromLatin1(r.file))));
  }
  // The good texture was added before the refused ones and must still be written: one refusal does
  // not stop the rest.
  EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("wood.png")));
}

// The texture is read for its mask within the bound: one claiming a huge size
// makes no mask, said with its reason, and the material keeps its texture.
TEST_F(SketchUpImportTest, ATextureClaimingAHugeSizeMakesNoMaskAndSaysWhy)
{
  withMaterials(&m_materials);
  // 100000 pixels on a side is over the limit of 65535 that the expected warning names. This limit
  // is per side and differs from the 8192 x 8192 that applies to writing a stored texture.
  const QString huge = kvn::testing::writeFile(m_dir.filePath("huge.png"), kvnPngClaiming(100000, 100000));
  SkpMaterialRecord record;
  record.name = "Leaf";
  record.type = SUMaterialType_Textured;
  record.texturePath = huge.toStdString();
  m_services.warnings.clear();
  createSkpMaterial(record, m_db.get(), m_options);
  ASSERT_FALSE(m_materials.created.empty());
  EXPECT_EQ(m_materials.created.back().diffuseMap, huge);
  EXPECT_TRUE(m_materials.created.back().opacityMap.isEmpty());
  // The whole list is compared, so this has to be the one warning given.
  EXPECT_EQ(m_services.warnings, std::vector<std::string>({"No opacity mask is made of huge.png: the picture of 100000 x "
                                                           "100000 pixels is larger than 65535 pixels on a side"}));
}

TEST_F(SketchUpImportTest, WithoutTheServiceMaterialsAreByBlock)
{
  // The import of materials is on, but this test never calls withMaterials(), so no service is
  // found and even a default record falls back to ByBlock instead of failing.
  SkpMaterialRecord record;
  EXPECT_EQ(createSkpMaterial(record, m_db.get(), m_options), m_db->byBlockMaterialId());
}

// ---------------------------------------------------------------- faces

TEST_F(SketchUpImportTest, FacesGroupBySharedEdges)
{
  kvnSkpTestModel m;
  // Two squares apart, and a third set bridged to the first by a hidden face.
  kvnSkpTestModel::Entities& e = m.entities;
  // The corners are passed by index, and faces that name the same two corners share that edge. The
  // first three faces form a strip of unit squares from x = 0 to 3, joined along b-c and f-g.
  const int a = e.vertex(0, 0, 0), b = e.vertex(1, 0, 0), c = e.vertex(1, 1, 0), d = e.vertex(0, 1, 0);
  const int f = e.vertex(2, 0, 0), g = e.vertex(2, 1, 0), h = e.vertex(3, 0, 0), k = e.vertex(3, 1, 0);
  e.face({{a, b, c, d}});
  // The hidden middle square belongs to the group, since it joins two visible ones: the strip is
  // expected as one group of 3 faces, not two groups of 1.
  e.face({{b, f, g, c}}).hidden = true;
  e.face({{f, h, k, g}});
  e.square(10, 0, 0, 1);
  e.square(20, 0, 0, 1).hidden = true;  // hidden alone: in no group
  const int def = m.definition("D", "Two apart");
  // Two sets without a common edge. As top-level faces they would give two groups, but inside a
  // definition they are expected in one.
  m.definitions[size_t(def)].entities.square(0, 0, 0, 1);
  m.definitions[size_t(def)].entities.square(5, 0, 0, 1);
  m.entities.instances.push_back(kvnSkpTestModel::place(def));
  const int hidden = m.definition("H", "All hidden");
  m.definitions[size_t(hidden)].entities.square(0, 0, 0, 1).hidden = true;
  m.entities.instances.push_back(kvnSkpTestModel::place(hidden));
  m.definition("E", "Empty");
  m.entities.instances.push_back(kvnSkpTestModel::place(2));
  const SUEntitiesRef top = open(m);

  SkpDefinitionRecord own;
  collectFaceGroups(m_context, top, own, false);
  ASSERT_EQ(own.faceIndexMaps.size(), 2u);
  ASSERT_EQ(own.vertexIndexMaps.size(), 2u);
  // The order of the groups is not promised, so their sizes are compared without it.
  std::multiset<size_t> sizes = {own.faceIndexMaps[0].size(), own.faceIndexMaps[1].size()};
  EXPECT_EQ(sizes, (std::multiset<size_t>{1, 3}));
  for (size_t gi = 0; gi < 2; ++gi)
  {
    // Dense numbering in every map.
    for (const auto* map : {&own.faceIndexMaps[gi]})
    {
      std::set<uint32_t> indices;
      for (const auto& entry : *map)
        indices.insert(entry.second);
      // As many distinct indices as entries, with the largest one less than that count, means that
      // the numbers run from 0 without gaps: 3 faces must have 0, 1 and 2. The mesh arrays are
      // filled by these numbers.
      EXPECT_EQ(indices.size(), map->size());
      EXPECT_EQ(*indices.rbegin(), map->size() - 1);
    }
    // Three squares have 12 corners and 12 sides. The two joints each merge two corners and one
    // side, which leaves 8 vertices and 10 edges. A lone square keeps 4 of both.
    EXPECT_EQ(own.vertexIndexMaps[gi].size(), own.faceIndexMaps[gi].size() == 3 ? 8u : 4u);
    EXPECT_EQ(own.edgeIndexMaps[gi].size(), own.faceIndexMaps[gi].size() == 3 ? 10u : 4u);
  }

  const size_t expected[] = {1, 1, 0};  // one group however many sets; none without faces
  for (size_t i = 0; i < 3; ++i)
  {
    SkpDefinitionRecord record;
    // The last argument separates the two modes: false splits the faces by shared edges, as for
    // the top level above, and true puts a definition's faces into a single group.
    collectFaceGroups(m_context, definitionEntities(i), record, true);
    EXPECT_EQ(record.faceIndexMaps.size(), expected[i]) << i;
  }
  SkpDefinitionRecord allHidden;
  collectFaceGroups(m_context, definitionEntities(1), allHidden, true);
  // One hidden square still opens a group, but one without faces. That differs from the definition
  // with no faces at all, which opens none.
  ASSERT_EQ(allHidden.faceIndexMaps.size(), 1u);
  EXPECT_TRUE(allHidden.faceIndexMaps[0].empty());
  // An empty group still gives its (empty) mesh.
  OdDbBlockTableRecordPtr block =
    buildDefinitionBlock(0, "ID", allHidden, m_db.get(), SkpMaterialIds(), SkpConversionSettings(), OdDbBlockTableRecordPtr());
  ASSERT_EQ(meshes(block->objectId()).size(), 1u);
  EXPECT_TRUE(meshes(block->objectId())[0]->getFaces().isEmpty());
}

TEST_F(SketchUpImportTest, AGroupBecomesAMeshWithConsistentArraysEdgeFlagsAndHoles)
{
  kvnSkpTestModel m;
  kvnSkpTestModel::Entities& e = m.entities;
  // A square with two holes, and a folded neighbour over a smooth and soft edge.
  const int a = e.vertex(0, 0, 0), b = e.vertex(10, 0, 0), c = e.vertex(10, 10, 0), d = e.vertex(0, 10, 0);
  // Two triangular holes in the square of side 10. Their corners are listed the other way round
  // from the outer loop when the face is made below.
  const int h1 = e.vertex(1, 1, 0), h2 = e.vertex(2, 1, 0), h3 = e.vertex(2, 2, 0);
  const int k1 = e.vertex(5, 5, 0), k2 = e.vertex(6, 5, 0), k3 = e.vertex(6, 6, 0);
  const int up1 = e.vertex(10, 0, 5), up2 = e.vertex(10, 10, 5);
  e.face({{a, b, c, d}, {h1, h3, h2}, {k1, k3, k2}}).normal = {0, 0, 1};
  e.face({{b, up1, up2, c}}).normal = {1, 0, 0};
  // This is the edge that the two faces share, and it has both flags set. The next two edges have
  // one flag each and must stay hard, so neither flag is enough alone.
  e.edge(b, c, true, true);
  e.edge(a, b, true, false);
  e.edge(c, d, false, true);
  SkpDefinitionRecord own;
  collectFaceGroups(m_context, open(m), own, false);
  ASSERT_EQ(own.faceIndexMaps.size(), 1u);

  SkpConversionSettings settings;
  // A unit factor of 1 leaves the vertex positions as they are in the model, so the texture points
  // below can be checked against position times G.
  settings.unitFactor = 1.0;
  settings.drawingUnits = OdDb::kUnitsMillimeters;
  // Without smoothing by angle the flags are the API's until the last step:
  // only the smooth and soft edge is smooth, and its faces are not coplanar.
  kvnDbPolyMeshPtr mesh = convertOne(own, SkpMaterialIds(), settings);
  ASSERT_FALSE(mesh.isNull());
  EXPECT_EQ(mesh->getMaterialMode(), kvnDbPolyMesh::kPerFaceMaterials);
  const OdArray<Vertex>& vs = mesh->getVertices();
  const OdArray<Edge>& es = mesh->getEdges();
  const OdArray<Face>& fs = mesh->getFaces();
  // 4 corners, 3 for each hole and 2 for the raised side make 12 vertices. The edges are 4 + 3 + 3
  // and the 3 new ones of the neighbour, 13 in all, because b-c is counted once.
  ASSERT_EQ(vs.size(), 12u);
  ASSERT_EQ(es.size(), 13u);
  ASSERT_EQ(fs.size(), 2u);
  // Every edge's vertices list it, and every face's loop edges join its loop corners.
  for (unsigned i = 0; i < es.size(); ++i)
  {
    EXPECT_TRUE(vs[es[i].getStartVertexId()].getEdgeIds().contains(i));
    EXPECT_TRUE(vs[es[i].getEndVertexId()].getEdgeIds().contains(i));
    for (Id f : es[i].getFaceIds())
      EXPECT_LT(f, fs.size());
  }
  // The order of the faces in the mesh is not fixed, so the one with holes is found by its inner
  // loops.
  const Face& holed = fs[0].getInnerLoops().size() == 2 ? fs[0] : fs[1];
  ASSERT_EQ(holed.getInnerLoops().size(), 2u);
  // Accepts either direction, because an edge is stored once while the two faces beside it may
  // walk it in opposite directions.
  auto joins = [&](Id edge, Id v, Id w) {
    const Edge& x = es[edge];
    return (x.getStartVertexId() == v && x.getEndVertexId() == w) || (x.getStartVertexId() == w && x.getEndVertexId() == v);
  };
  const LoopIds& outer = holed.getOuterLoop();
  // Edge i of the loop joins corner i to corner i + 1, and the last one closes back to corner 0
  // through the modulo.
  for (unsigned i = 0; i < outer.size(); ++i)
    EXPECT_TRUE(joins(holed.getOuterLoopEdges()[i], outer[i], outer[(i + 1) % outer.size()]));
  // Texture points: outer loop, then each hole, all projected and scaled once
  // (inches into millimetres).
  ASSERT_EQ(holed.getUvqs().size(), 10u);
  // Millimetres to the inch, about 25.4. The corner at x = 10 must get u = 254; scaling twice
  // would give about 6452. The face looks along +Z, so u follows x and v follows minus y.
  const double G = 1000.0 / 39.37008;
  EXPECT_NEAR(holed.getUvqs()[1].x, vs[outer[1]].getPosition().x * G, 1e-6);
  EXPECT_NEAR(holed.getUvqs()[1].y, -vs[outer[1]].getPosition().y * G, 1e-6);
  // Points 0 to 3 belong to the outer loop, so the first hole starts at 4 and the second at 7.
  // Corner 2 of the second hole is therefore point 9, the last.
  const Id firstHoleCorner = holed.getInnerLoops()[0][0];
  EXPECT_NEAR(holed.getUvqs()[4].x, vs[firstHoleCorner].getPosition().x * G, 1e-6);
  const Id secondHoleCorner = holed.getInnerLoops()[1][2];
  EXPECT_NEAR(holed.getUvqs()[9].y, -vs[secondHoleCorner].getPosition().y * G, 1e-6);
  EXPECT_EQ(holed.getUvqs()[9].z, 0.0);

  int smooth = 0;
  for (const Edge& edge : es)
  {
    if (edge.hasSmooth())
      ++smooth;
    // The smooth edge shows just as a silhouette, and all the hard ones are drawn.
    EXPECT_EQ(edge.visibility(), edge.hasSmooth() ? Edge::kSilhouette : Edge::kVisible);
  }
  EXPECT_EQ(smooth, 1);
  EXPECT_TRUE(mesh->isVisualizationBuilt());
}

TEST_F(SketchUpImportTest, FaceMaterialsAndTextureSides)
{
  kvnSkpTestModel m;
  const int wood = m.material("Wood", SUMaterialType_Textured), red = m.material("Red");
  const int lost = m.material("Not mapped", SUMaterialType_Textured);
  m.texture(wood, "wood.png", picture(false));
  m.texture(lost, "lost.png", picture(false));
  kvnSkpTestModel::Entities& e = m.entities;
  kvnSkpTestModel::Face& front = e.square(0, 0, 0, 1, wood);
  // An empty entry stands for a corner that has no texture coordinates of its own. Each square is
  // filled in before the next one is added.
  front.frontUvq = {{{0.5, 0.25, 1}, {}, {1, 1, 1}, {0, 1, 1}}};
  kvnSkpTestModel::Face& back = e.square(5, 0, 0, 1);
  back.back = wood;
  back.backUvq = {{{0.1, 0.2, 1}, {0.3, 0.4, 1}, {}, {}}};
  // Values that must not turn up in the result: the face is painted on its back, so its front
  // coordinates are to be ignored.
  back.frontUvq = {{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
  e.square(10, 0, 0, 1, lost).back = red;  // an unmapped front takes no back
  e.square(15, 0, 0, 1, red);
  e.square(20, 0, 0, 1);
  SkpDefinitionRecord own;
  collectFaceGroups(m_context, open(m), own, true);  // all five in one mesh
  SkpMaterialIds ids;
  withMaterials(&m_materials);
  // Every collected record except one gets a drawing material. The one left out stands for a
  // material that has no entry in the map, and its face must come out as ByBlock.
  for (const auto& entry : m_context.materialRecords)
    if (entry.second.name != "Not mapped")
      ids[entry.first] = kvnFakeMaterialService::addMaterial(m_db.get(), QString::fromStdString(entry.second.name));
  kvnDbPolyMeshPtr mesh = convertOne(own, ids);
  ASSERT_FALSE(mesh.isNull());
  ASSERT_EQ(mesh->getFaces().size(), 5u);
  // The squares start at x = 0, 5, 10, 15 and 20, which identifies each face whatever its place in
  // the mesh. The pointers lead into the mesh's own array, so the mesh must stay alive and
  // unchanged while they are used.
  std::map<double, const Face*> byX;  // faces by the x of their first corner
  for (const Face& f : mesh->getFaces())
    byX[mesh->getVertices()[f.getOuterLoop()[0]].getPosition().x] = &f;
  ASSERT_EQ(byX.size(), 5u);
  const Face& f0 = *byX[0], &f5 = *byX[5], &f10 = *byX[10], &f15 = *byX[15], &f20 = *byX[20];
  EXPECT_EQ(materialName(f0.materialObjectId()), QStringLiteral("Wood"));
  EXPECT_EQ(materialName(f5.materialObjectId()), QStringLiteral("Wood"));
  EXPECT_EQ(materialName(f10.materialObjectId()), QStringLiteral("ByBlock"));
  EXPECT_EQ(materialName(f15.materialObjectId()), QStringLiteral("Red"));
  EXPECT_EQ(materialName(f20.materialObjectId()), QStringLiteral("ByBlock"));
  // Front coordinates with v negated; a corner without them (0, 0, 1).
  EXPECT_EQ(f0.getUvqs()[0], OdGePoint3d(0.5, -0.25, 1));
  EXPECT_EQ(f0.getUvqs()[1], OdGePoint3d(0, 0, 1));
  // The back side's coordinates for a back material.
  EXPECT_EQ(f5.getUvqs()[0], OdGePoint3d(0.1, -0.2, 1));
  EXPECT_EQ(f5.getUvqs()[2], OdGePoint3d(0, 0, 1));
  // Colored and unmapped faces are projected (q 0).
  for (const Face* f : {&f10, &f15, &f20})
    EXPECT_EQ(f->getUvqs()[0].z, 0.0);
}

TEST_F(SketchUpImportTest, ProjectionByTheDominantAxis)
{
  // Three different coordinates, so every result shows which axis it was taken from and with which
  // sign. For a normal along +Z the point gives (1, -2), and along -Z it gives (1, 2).
  const OdGePoint3d p(1, 2, 3);
  const struct
  {
    OdGeVector3d n;
    OdGePoint3d uv;
  } cases[] = {
    {{0, 0, 1}, {1, -2, 0}},  {{0, 0, -1}, {1, 2, 0}},  {{1, 0, 0}, {2, -3, 0}},
    {{-1, 0, 0}, {-2, -3, 0}}, {{0, 1, 0}, {-1, -3, 0}}, {{0, -1, 0}, {1, -3, 0}},
    // Ties fall to the later axis.
    {{1, 1, 0}, {-1, -3, 0}}, {{1, 0, 1}, {1, -2, 0}}, {{0, 1, 1}, {1, -2, 0}}, {{1, 1, 1}, {1, -2, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnMeshReducer::boxMapping(p, c.n), c.uv) << c.n.x << " " << c.n.y << " " << c.n.z;
}

TEST_F(SketchUpImportTest, NewBlockRecordsAreNamedAndGivenRecordsTakeTheSceneDefault)
{
  kvnSkpTestModel m;
  m.entities.square(0, 0, 0, 1);
  SkpDefinitionRecord record;
  collectFaceGroups(m_context, open(m), record, true);
  // The spaces around the name must be trimmed in the block's comment, and the empty description
  // still gets its pair of brackets.
  record.name = "  Bench  ";
  record.description = "";
  OdDbBlockTableRecordPtr block =
    buildDefinitionBlock(3, "{ID} IID(AB)", record, m_db.get(), SkpMaterialIds(), SkpConversionSettings(),
                         OdDbBlockTableRecordPtr());
  EXPECT_EQ(block->getName(), OdString(OD_T("Block #3 {ID} IID(AB)")));
  EXPECT_EQ(block->comments(), OdString(OD_T("[Bench] []")));
  // Any scaling has to be allowed, since instances may be placed with different factors along
  // their axes.
  EXPECT_EQ(block->blockScaling(), OdDbBlockTableRecord::kAny);

  // A given record: ByBlock faces take a session material "SkpDefault" when there is one.
  withMaterials(&m_materials);
  // The record is opened for writing because the meshes are appended to it. It is passed as the
  // last argument, so no new block is made.
  OdDbBlockTableRecordPtr modelSpace = m_db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  buildDefinitionBlock(0, "ID", record, m_db.get(), SkpMaterialIds(), SkpConversionSettings(), modelSpace);
  EXPECT_EQ(materialName(meshes(m_db->getModelSpaceId()).back()->getFaces()[0].materialObjectId()),
            QStringLiteral("ByBlock"));
  // Added between two builds of the same record. Each build appends a mesh at the end of model
  // space, so back() is the one just made, first without the scene default and then with it.
  kvnFakeMaterialService::addMaterial(m_db.get(), QStringLiteral("SkpDefault"));
  buildDefinitionBlock(0, "ID", record, m_db.get(), SkpMaterialIds(), SkpConversionSettings(), modelSpace);
  EXPECT_EQ(materialName(meshes(m_db->getModelSpaceId()).back()->getFaces()[0].materialObjectId()),
            QStringLiteral("SkpDefault"));
}

// An error inside the parallel conversion comes out after the loop as an error.
TEST_F(SketchUpImportTest, AConversionErrorLeavesTheLoopAsAnError)
{
  kvnSkpTestModel m;
  m.entities.square(0, 0, 0, 1);
  m.entities.square(5, 0, 0, 1);
  SkpDefinitionRecord record;
  collectFaceGroups(m_context, open(m), record, false);
  // Two squares apart give two groups. Only the second is damaged below, so the error arises in
  // one conversion while the other has sound input.
  ASSERT_EQ(record.vertexIndexMaps.size(), 2u);
  record.vertexIndexMaps[1].clear();  // its edges name vertices no more in the group
  EXPECT_THROW(buildDefinitionBlock(0, "ID", record, m_db.get(), SkpMaterialIds(), SkpConversionSettings(),
                                    OdDbBlockTableRecordPtr()),
               OdError);
}

// ---------------------------------------------------------------- instances

TEST_F(SketchUpImportTest, InstanceTransformations)
{
  const double s = 0.5;
  // The 16 numbers are stored column by column: the axes X, Y and Z, then the origin in entries 12
  // to 14. The origin is divided by the unit factor, so 39.37008 / 39.37008 gives 1, while the
  // axes keep their length. In the shear case Y is (0.5, 1, 0) with length 1.118, and the sine of
  // its lean is 0.894: Y becomes 1 long and Z becomes 3 x 0.894, about 2.683.
  const struct
  {
    const char* what;
    std::array<double, 16> t;
    double unitFactor;
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
  } cases[] = {
    {"translation in inches", {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 39.37008, 0, 0, 1}}, 39.37008, {1, 0, 0}, {1, 0, 0},
     {0, 1, 0}, {0, 0, 1}},
    {"rotation with uniform scale", {{0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 10, 1}}, 1.0, {0, 0, 10}, {0, 2, 0},
     {-2, 0, 0}, {0, 0, 2}},
    // Y leans toward X: rebuilt square to X; Y and Z take the sine of the lean.
    {"shear", {{2, 0, 0, 0, s, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}}, 1.0, {0, 0, 0}, {2, 0, 0}, {0, 1, 0},
     {0, 0, 3 / std::sqrt(s * s + 1)}},
  };
  for (const auto& c : cases)
  {
    SkpInstanceRecord record;
    record.transform = c.t;
    const OdGeMatrix3d m = skpInstanceMatrix(record, c.unitFactor);
    OdGePoint3d o;
    OdGeVector3d x, y, z;
    // The matrix is taken apart into its origin and axes, so a failure names the part that is
    // wrong instead of a single cell.
    m.getCoordSystem(o, x, y, z);
    EXPECT_TRUE(o.isEqualTo(c.origin, OdGeTol(1e-9))) << c.what;
    EXPECT_TRUE(x.isEqualTo(c.x, OdGeTol(1e-9))) << c.what;
    EXPECT_TRUE(y.isEqualTo(c.y, OdGeTol(1e-9))) << c.what;
    EXPECT_TRUE(z.isEqualTo(c.z, OdGeTol(1e-9))) << c.what;
  }
}

TEST_F(SketchUpImportTest, InstancesArePlacedWithMaterialsAndCameraFacingOnesAsBillboards)
{
  kvnSkpTestModel m;
  const int paint = m.material("Paint");
  const int box = m.definition("G", "Box", true);
  m.definitions[size_t(box)].entities.square(0, 0, 0, 1);
  const int tree = m.definition("T", "Tree");
  m.definitions[size_t(tree)].facesCamera = true;
  m.definitions[size_t(tree)].entities.square(0, 0, 0, 1);
  const int bench = m.definition("B", "Bench");
  m.definitions[size_t(bench)].entities.square(0, 0, 0, 1);
  // Every placement has its own x from 1 to 5, by which the checks below recognise it.
  m.entities.instances.push_back(kvnSkpTestModel::place(bench, 1, 0, 0, paint));
  m.entities.instances.push_back(kvnSkpTestModel::place(tree, 2, 0, 0));
  m.entities.instances.push_back(kvnSkpTestModel::place(bench, 3, 0, 0));
  m.entities.instances.back().hidden = true;
  m.entities.groups.push_back(kvnSkpTestModel::place(box, 4, 0, 0));
  m.entities.groups.push_back(kvnSkpTestModel::place(box, 5, 0, 0));
  m.entities.groups.back().hidden = true;
  withMaterials(&m_materials);
  OdDbObjectId result, block;
  // Puts the contents of the model into a block of their own, which keeps them apart from whatever
  // else model space holds.
  m_options.importedFileInBlock = true;
  ASSERT_EQ(importFile(save(m), &result, &block), 0);

  // Groups first, then instances; hidden ones are left out.
  const std::vector<OdDbBlockReferencePtr> refs = references(block);
  // Of five placements, two are hidden and one faces the camera, which leaves two plain
  // references.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]->position(), OdGePoint3d(4, 0, 0));
  EXPECT_EQ(refs[1]->position(), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(materialName(refs[0]->materialId()), QStringLiteral("ByBlock"));
  EXPECT_EQ(materialName(refs[1]->materialId()), QStringLiteral("Paint"));
  // The tree stands in a billboard of the model's block, listed in the dictionary.
  OdDbBlockTableRecordPtr model = block.safeOpenObject();
  int billboards = 0;
  for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
  {
    kvnDbBillboardPtr b = kvnDbBillboard::cast(it->objectId().safeOpenObject());
    if (b.isNull())
      continue;
    ++billboards;
    EXPECT_EQ(b->position(), OdGePoint3d(2, 0, 0));
    ASSERT_FALSE(b->attachedEntity().isNull());
    // The reference to the tree's block hangs on the billboard instead of standing in the block
    // itself.
    EXPECT_TRUE(b->attachedEntity()->isKindOf(OdDbBlockReference::desc()));
  }
  EXPECT_EQ(billboards, 1);
  OdDbDictionaryPtr dictionary = kvnGetBillboardDict(m_db).safeOpenObject();
  EXPECT_EQ(dictionary->numEntries(), 1u);
}

// ---------------------------------------------------------------- the driver

TEST_F(SketchUpImportTest, SetupAnswers)
{
  kvnSkpTestModel m;
  const QString good = save(m), upper = save(m, QStringLiteral("garden.SKP")), other = save(m, "garden.dwg");
  // The codes are 2 for a file that does not exist and 3 for an extension other than lower-case
  // skp, so the check of the extension is case sensitive, as canImport() is. One importer serves
  // all the cases, and the good file comes last.
  const struct
  {
    QString path;
    int result;
  } cases[] = {{m_dir.filePath("missing.skp"), 2}, {upper, 3}, {other, 3}, {good, 0}};
  SkpImporter importer;
  EXPECT_TRUE(importer.canImport(QStringLiteral("skp")));
  EXPECT_FALSE(importer.canImport(QStringLiteral("SKP")));
  for (const auto& c : cases)
  {
    EXPECT_EQ(importer.setup(c.path.toUtf8(), m_db.get(), m_options), c.result) << c.path;
    EXPECT_EQ(importer.holdsDrawing(), c.result == 0) << c.path;
  }
  EXPECT_TRUE(importer.firstExtension() == nullptr && importer.secondExtension() == nullptr);
}

TEST_F(SketchUpImportTest, AFileTheApiRefusesLeavesNothing)
{
  const QString real = m_dir.filePath("real.skp");
  QFile file(real);
  file.open(QIODevice::WriteOnly);
  // The length is given explicitly, 4 bytes and the 14 characters of the text. Nothing of a model
  // follows, so the file exists under a valid name but does not open.
  file.write(QByteArray("\xff\xfe\xff\x0eSketchUp Model", 18));
  file.close();
  // The counters of the application may already have moved during the set-up, so their values are
  // compared with those taken before the import.
  const int suspended = testApp()->renderSuspensions();
  const auto before = blocks().size();
  EXPECT_EQ(importFile(real), 4);
  EXPECT_EQ(testApp()->renderSuspensions(), suspended + 1);
  // Resumptions must have caught up with suspensions: a failed import may not leave the drawing
  // without rendering.
  EXPECT_EQ(testApp()->renderResumptions(), testApp()->renderSuspensions());
  EXPECT_EQ(SUTestOpenSessions(), 0);
  EXPECT_EQ(blocks().size(), before);
  EXPECT_EQ(references(m_db->getModelSpaceId()).size(), 0u);
  EXPECT_FALSE(m_importer->holdsDrawing());
}

// An error that leaves the import still ends the API and resumes rendering.
TEST_F(SketchUpImportTest, AnErrorLeavingTheImportEndsTheApiAndResumesRendering)
{
  ThrowingMaterials throwing;
  withMaterials(&throwing);
  kvnSkpTestModel m;
  m.entities.square(0, 0, 0, 1, m.material("Red"));
  // The error passes through importFile(), so no code is returned. The importer is already stored
  // in m_importer by then, which lets the checks below ask it for its state.
  EXPECT_THROW(importFile(save(m)), OdError);
  EXPECT_EQ(SUTestOpenSessions(), 0);
  EXPECT_EQ(testApp()->renderResumptions(), testApp()->renderSuspensions());
  EXPECT_FALSE(m_importer->holdsDrawing());
  // The throwing service is a local object that ends with this test body, before TearDown() runs,
  // so it is withdrawn here.
  withMaterials(nullptr);
}

// The model of the driver tests, with counts they rely on: two faces apart give two meshes, three
// pergolas and one group give four references, and two of the three definitions are placed. Brick
// lies on a top-level face and Paint inside the pergola, so both places must be searched for
// materials.
kvnSkpTestModel gardenStudy()
{
  kvnSkpTestModel m;
  const int brick = m.material("Brick", SUMaterialType_Textured);
  m.texture(brick, "brick.png", picture(false));
  const int paint = m.material("Paint", SUMaterialType_Colored, {{20, 120, 40, 255}});
  m.entities.square(0, 0, 0, 10, brick);  // the house's floor
  m.entities.square(20, 0, 0, 5);         // a path, apart
  const int pergola = m.definition("{PERGOLA}", "Pergola");
  m.definitions[size_t(pergola)].entities.square(0, 0, 0, 2, paint);
  const int benches = m.definition("{BENCHES}", "Benches", true);
  m.definitions[size_t(benches)].entities.square(0, 0, 0, 1);
  const int unused = m.definition("{UNUSED}", "Unused");
  m.definitions[size_t(unused)].entities.square(0, 0, 0, 1);
  for (int i = 0; i < 3; ++i)
    m.entities.instances.push_back(kvnSkpTestModel::place(pergola, 100.0 * i, 0, 0));
  m.entities.groups.push_back(kvnSkpTestModel::place(benches, 0, 50, 0));
  return m;
}

TEST_F(SketchUpImportTest, TheWholeModelInOneBlock)
{
  withMaterials(&m_materials);
  m_options.importedFileInBlock = true;
  m_options.unitFactor() = 1.0;
  const QString path = save(gardenStudy());
  OdDbObjectId result, block;
  ASSERT_EQ(importFile(path, &result, &block), 0);
  EXPECT_EQ(SUTestOpenSessions(), 0);
  EXPECT_FALSE(m_importer->holdsDrawing());

  // The model's block, the pergola's and the benches'; the unused one is left out.
  const std::map<QString, OdDbObjectId> all = blocks();
  ASSERT_EQ(all.size(), 3u);
  // The expected digest is worked out here from the bytes of the saved file, in upper-case hex,
  // independently of skpFileDigest().
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(
    [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }(), QCryptographicHash::Md5).toHex().toUpper());
  int named = 0;
  QString identity;
  for (const auto& entry : all)
    if (entry.first.startsWith(QStringLiteral("[Imported Model ID ")))
    {
      // The prefix has 19 characters and the name ends in one closing bracket. Cutting both off
      // leaves the identity that the names of the other blocks must end with.
      identity = entry.first.mid(19).chopped(1);
      EXPECT_EQ(entry.second, block);
    }
    else
      ++named;
  EXPECT_EQ(named, 2);
  EXPECT_TRUE(identity.endsWith(" IID(" + digest + ")")) << identity.toStdString();
  for (const auto& entry : all)
  {
    if (entry.second != block)
    {
      EXPECT_TRUE(entry.first.startsWith("Block #") && entry.first.endsWith(" " + identity)) << entry.first.toStdString();
    }
  }

  // One reference in model space with the scene default; its block holds the
  // model's two faces as two meshes and the four references.
  const std::vector<OdDbBlockReferencePtr> top = references(m_db->getModelSpaceId());
  // The model enters model space through a single reference, which is also the id handed back as
  // result.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->objectId(), result);
  EXPECT_EQ(top[0]->blockTableRecord(), block);
  EXPECT_EQ(materialName(top[0]->materialId()), QStringLiteral("SkpDefault"));
  EXPECT_EQ(meshes(block).size(), 2u);
  EXPECT_EQ(references(block).size(), 4u);
  EXPECT_TRUE(meshes(m_db->getModelSpaceId()).empty());
  // One drawing material per record (the default record among them), and the scene default.
  QStringList made;
  for (const auto& c : m_materials.created)
    made << c.name;
  // Sorted because the order in which the materials are made is no part of what is tested.
  made.sort();
  EXPECT_EQ(made, (QStringList{"Brick", "Paint", "SkpDefault", "SkpDefaultMaterial"}));
  EXPECT_TRUE(QFile::exists(m_dir.filePath("brick.png")));
}

TEST_F(SketchUpImportTest, TheModelPlacedLaterGetsNoReference)
{
  withMaterials(&m_materials);
  m_options.importedFileInBlock = true;
  m_options.loadInCurrentFile = true;
  // The caller is to place the model, so the import returns the block and leaves the result id
  // null.
  m_options.placeAfterImport = true;
  OdDbObjectId result, block;
  ASSERT_EQ(importFile(save(gardenStudy()), &result, &block), 0);
  EXPECT_TRUE(result.isNull());
  EXPECT_FALSE(block.isNull());
  EXPECT_TRUE(references(m_db->getModelSpaceId()).empty());
  EXPECT_EQ(references(block).size(), 4u);
}

TEST_F(SketchUpImportTest, InPlaceTheModelLandsInModelSpaceAndTheUsersReferencesStay)
{
  withMaterials(&m_materials);
  // The user's own reference with the ByBlock material, made before.
  OdDbObjectId userBlock;
  {
    OdDbBlockTablePtr table = m_db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OD_T("Mine"));
    userBlock = table->add(record);
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(userBlock);
    // ByBlock on purpose: the import gives its own references the scene default, and a pass over
    // all ByBlock references in model space would change this one too.
    ref->setMaterial(m_db->byBlockMaterialId());
    OdDbBlockTableRecordPtr space = m_db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(ref);
  }
  OdDbObjectId result, block;
  ASSERT_EQ(importFile(save(gardenStudy()), &result, &block), 0);
  // Nothing is wrapped in a block in this mode, so there is no single reference or block to
  // return.
  EXPECT_TRUE(result.isNull() && block.isNull());
  EXPECT_FALSE(m_importer->holdsDrawing());
  EXPECT_EQ(meshes(m_db->getModelSpaceId()).size(), 2u);
  const std::vector<OdDbBlockReferencePtr> refs = references(m_db->getModelSpaceId());
  // The user's reference was appended before the import, so it comes first and the model's four
  // follow it.
  ASSERT_EQ(refs.size(), 5u);
  EXPECT_EQ(refs[0]->blockTableRecord(), userBlock);
  EXPECT_EQ(materialName(refs[0]->materialId()), QStringLiteral("ByBlock"));
  for (size_t i = 1; i < refs.size(); ++i)
    EXPECT_EQ(materialName(refs[i]->materialId()), QStringLiteral("SkpDefault"));
  EXPECT_EQ(blocks().size(), 3u);  // Mine, the pergola, the benches
}

TEST_F(SketchUpImportTest, WithMaterialsOffTheSceneDefaultIsByBlockUnlessTheDrawingHasOne)
{
  withMaterials(&m_materials);
  m_options.importMaterials = false;
  const QString path = save(gardenStudy());
  ASSERT_EQ(importFile(path), 0);
  EXPECT_TRUE(m_materials.created.empty());
  for (const OdDbBlockReferencePtr& ref : references(m_db->getModelSpaceId()))
    EXPECT_EQ(materialName(ref->materialId()), QStringLiteral("ByBlock"));
  // With such a material already in the drawing, the second import has something to use as scene
  // default although it may not make materials itself.
  kvnFakeMaterialService::addMaterial(m_db.get(), QStringLiteral("SkpDefault"));
  ASSERT_EQ(importFile(path), 0);
  const std::vector<OdDbBlockReferencePtr> refs = references(m_db->getModelSpaceId());
  // Four references from each import. Index 0 is from the first and index 7 from the second, so
  // the later import has not changed the earlier one's material.
  ASSERT_EQ(refs.size(), 8u);
  EXPECT_EQ(materialName(refs[0]->materialId()), QStringLiteral("ByBlock"));  // the first import's stay
  EXPECT_EQ(materialName(refs[7]->materialId()), QStringLiteral("SkpDefault"));
}

TEST(SketchUpDigest, MatchesMd5AcrossChunks)
{
  QTemporaryDir dir;
  // The length is no multiple of 10000, so the second chunk size reads 10000, 10000 and a partial
  // 5013 bytes. The first size takes the file in one read, and the last goes byte by byte.
  QByteArray bytes(25013, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 + (i >> 8));
  const QString path = dir.filePath("f.bin");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  file.close();
  const std::string md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper().toStdString();
  for (qint64 chunk : {qint64(10000000), qint64(10000), qint64(1)})
    EXPECT_EQ(skpFileDigest(path, chunk), md5) << chunk;
  // A file that cannot be opened gives an empty string, not the digest of empty data.
  EXPECT_EQ(skpFileDigest(dir.filePath("missing")), "");
}
} // namespace
