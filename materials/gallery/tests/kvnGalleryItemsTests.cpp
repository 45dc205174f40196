// Material lists and their thumbnails on library folders and a drawing made
// here, with a recording material service in place of the module.
#include "kvnGalleryCategories.h"
#include "kvnGalleryItems.h"
#include "kvnGalleryTestDoubles.h"

#include "kvnFakeConsole.h"
#include "kvnMaterialProjectTest.h"

#include "OdDbField.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{
using Tavisto::GalleryMaterialItem;
using Tavisto::MaterialsGalleryModel;

// The %1 is replaced by the display name. All four preview settings are present, so listing such a
// file has nothing to fill in, and the sphere geometry sends its preview to the material service
// instead of having it drawn locally.
const char* const kSphere = R"({"DisplayName": "%1", "PreviewGeometry": "sphere", "PreviewQualitySeconds": 3,
  "PreviewLightMultiplier": 1.0, "PreviewUVScale": 1.0, "surface": [{"shaderType": 0}]})";

// Keeps the services as members so that each test gets fresh recordings. The material service is
// registered for every test; the renderer and the console are registered by the tests that need
// them, because their presence changes what the lists do. m_library, m_root, m_db and m_material
// come from the base fixture.
class GalleryItemsTest : public kvnMaterialProjectTest
{
protected:
  void SetUp() override
  {
    // The base goes first, because the library path and the drawing used below are its members.
    kvnMaterialProjectTest::SetUp();
    m_materials.contents = m_library;
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    // Only the path is set here. material() writes into this folder; a test that saves an image
    // there before any material makes the folder itself.
    m_category = m_library + QStringLiteral("/Materials/Stones");
    // The placeholder cache outlives a single test, so a picture scaled in an earlier test would
    // otherwise be served again here.
    Tavisto::clearPlaceholderCache();
    // The drawing's references carry its identity.
    OdDbDictionaryPtr objects = m_db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr identity = OdDbField::createObject();
    // This code becomes the first part of the drawing's references and the name of its folder, as
    // in Materials/guidD.
    identity->setFieldCode(OD_T("guidD"));
    objects->setAt(OD_T("DbGuid"), identity);
  }
  void TearDown() override
  {
    // All three services are taken out whether or not the test registered them. They are members
    // of the fixture, so the application must not keep pointers to them after it.
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    app()->unregisterService(QStringLiteral("kvn.IPhysicsRender"), &m_render);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    // Answers still owed are given, so that no request outlives its test.
    for (size_t i = 0; i < m_materials.previews.size(); ++i)
      m_materials.answer(i, false);
    // Answers reach the items through the event loop, so the queue is emptied before the base
    // fixture takes the drawing and the folders down.
    QCoreApplication::processEvents();
    kvnMaterialProjectTest::TearDown();
  }
  // The name gives the file name only. The name shown comes from the JSON, so the two may differ:
  // Preset.jsinfo below is listed as "Brick preset".
  QString material(const char* name, const QByteArray& json)
  {
    return kvnWriteMaterialFile(m_category + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".jsinfo"), json);
  }
  // File name and display name are the same here: sphere("Old.xml") writes Old.xml.jsinfo and is
  // listed as Old.xml.
  QString sphere(const char* name) { return material(name, QString(QLatin1String(kSphere)).arg(name).toUtf8()); }
  // Each call builds a separate model over the same folders, so two calls give two items for one
  // file. The caller owns the model; a result that is not kept is destroyed at the end of its
  // statement, after the listing has run.
  std::unique_ptr<MaterialsGalleryModel> list(const QString& subPath = QStringLiteral("Stones"), bool materials = true,
                                              bool layers = true, const QString& filter = QString())
  {
    return std::make_unique<MaterialsGalleryModel>(m_library + QStringLiteral("/Materials"), subPath, materials,
                                                   layers, filter, 1, nullptr);
  }
  // The names are sorted, so the order of the rows is not part of what is compared. The sort is by
  // case, which puts "BRICK wall" before "Brick".
  static QStringList names(const MaterialsGalleryModel& model)
  {
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
      found << model.data(model.index(row, 0), Qt::DisplayRole).toString();
    found.sort();
    return found;
  }
  void writeJpeg(const QString& path, const QColor& color)
  {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(color);
    // An ASSERT in a helper leaves only the helper; the test is marked failed but goes on.
    ASSERT_TRUE(picture.save(path));
  }

  kvnRecordingMaterials m_materials;
  // Registered only where a renderer is wanted, since its presence changes the placeholder and
  // starts the conversion of older materials.
  kvnTestPhysicsRender m_render;
  // Its current database has to be set before a project listing is made, as that is how the
  // listing finds the drawing.
  kvnFakeConsole m_console;
  QString m_category;
};

// The category holds two materials, one material a folder deeper and one text file. Only the first
// two may be listed or found by name.
TEST_F(GalleryItemsTest, ALibraryCategoryListsItsOwnMaterialFilesOnly)
{
  sphere("Brick");
  sphere("Old.xml");
  kvnWriteMaterialFile(m_category + QStringLiteral("/Sub/Stone.jsinfo"), QString(kSphere).arg("Stone").toUtf8());
  kvnWriteMaterialFile(m_category + QStringLiteral("/notes.txt"), "x");
  auto model = list();
  EXPECT_EQ(names(*model), QStringList({"Brick", "Old.xml"}));
  // The lookup ignores case: "old.xml" finds Old.xml, as "BRICK" finds Brick below.
  const GalleryMaterialItem* old = model->itemByName(QStringLiteral("old.xml"));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->thumbnailPath(), m_category + QStringLiteral("/Old.jpg"))
    << "Old.xml.jpg does not exist, so the picture moves to Old.jpg";
  EXPECT_EQ(model->itemByName(QStringLiteral("BRICK"))->filePath(), m_category + QStringLiteral("/Brick.jsinfo"));
  EXPECT_EQ(model->itemByName(QStringLiteral("Stone")), nullptr);
  // There are two rows, so row 5 has to give an invalid variant instead of reaching past the
  // items.
  EXPECT_FALSE(model->data(model->index(5, 0), Qt::DisplayRole).isValid());
  // The edit role gives the file path, where the display role gives the name.
  EXPECT_EQ(model->data(model->index(0, 0), Qt::EditRole).toString().endsWith(QLatin1String(".jsinfo")), true);
  EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
}

// The kind comes from isLayersOnly in the file and the name filter from the display name; a
// material is listed only when it passes both.
TEST_F(GalleryItemsTest, FiltersByNameAndKind)
{
  sphere("Brick");
  sphere("BRICK wall");
  sphere("Stone");
  material("Preset", R"({"DisplayName": "Brick preset", "isLayersOnly": true, "PreviewGeometry": "sphere",
    "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1, "PreviewUVScale": 1})");
  // The expected names are in the order names() sorts them, capitals first. In the case "bri" the
  // filter also fits "Brick preset", which is left out because layers are switched off.
  struct Case
  {
    bool materials, layers;
    const char* filter;
    QStringList expected;
  } cases[] = {
    {true, true, "", {"BRICK wall", "Brick", "Brick preset", "Stone"}},
    {true, false, "", {"BRICK wall", "Brick", "Stone"}},
    {false, true, "", {"Brick preset"}},
    {false, false, "", {}},
    {true, false, "bri", {"BRICK wall", "Brick"}},
    {true, true, "preset", {"Brick preset"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(*list(QStringLiteral("Stones"), c.materials, c.layers, QLatin1String(c.filter))), c.expected)
      << c.materials << c.layers << c.filter;
  auto model = list();
  // The filter of a model that already exists is changed, so the rows have to be made again
  // without a new model.
  model->setFilter(QStringLiteral("stone"));
  EXPECT_EQ(names(*model), QStringList({"Stone"}));
}

// Bare lacks all preview settings, Full has them and Broken is no JSON. Listing writes defaults
// into the first and must leave the bytes of the other two as they are.
TEST_F(GalleryItemsTest, PreviewSettingsAreFilledInOnceAndSettersWriteAndRefresh)
{
  const QString bare = material("Bare", R"({"DisplayName": "Bare", "surface": [{"shaderType": 0}]})");
  const QString full = sphere("Full");
  // Read before the listing and compared as bytes, so that even writing the same values back in
  // another layout would show.
  const QByteArray fullBefore = kvnReadMaterialFile(full);
  material("Broken", "{not json");
  auto model = list();
  GalleryMaterialItem* item = model->itemByName(QStringLiteral("Bare"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->previewGeometry(), QStringLiteral("sphere"));
  EXPECT_EQ(item->previewQualitySeconds(), 3);
  EXPECT_EQ(item->previewLightMultiplier(), 1.0f);
  EXPECT_EQ(item->previewUVScale(), 1.0f);
  const QJsonObject written = QJsonDocument::fromJson(kvnReadMaterialFile(bare)).object();
  EXPECT_EQ(written.value(QLatin1String("PreviewGeometry")).toString(), QStringLiteral("sphere"));
  EXPECT_EQ(written.value(QLatin1String("PreviewQualitySeconds")).toInt(), 3);
  EXPECT_EQ(kvnReadMaterialFile(full), fullBefore) << "nothing to fill in, nothing written";
  ASSERT_NE(model->itemByName(QStringLiteral("Broken")), nullptr) << "an unreadable file is still listed";
  EXPECT_EQ(kvnReadMaterialFile(m_category + QStringLiteral("/Broken.jsinfo")), QByteArray("{not json"));

  // The pictures are written by hand, because the requests below are answered as failed and so
  // leave none.
  writeJpeg(m_category + QStringLiteral("/Bare.jpg"), Qt::red);
  writeJpeg(m_category + QStringLiteral("/Bare_cad.jpg"), Qt::red);
  for (size_t i = 0; i < m_materials.previews.size(); ++i)
    m_materials.answer(i, false);
  // Cleared only after the loop, since answer() looks the request up by its index. With no request
  // open and the list empty, whatever is found later was asked for by the setters.
  m_materials.previews.clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_materials.previews.empty()) << "a failed preview is not asked for again at once";
  const size_t asked = 0;
  // 3 is the default filled in above, so the setter finds no difference and must neither write nor
  // refresh.
  item->setPreviewQualitySeconds(3);
  EXPECT_TRUE(QFileInfo::exists(m_category + QStringLiteral("/Bare.jpg"))) << "an equal value changes nothing";
  // Going from 3 to 8 has three effects: the file gets the new value, both pictures are deleted
  // and one new preview is asked for.
  item->setPreviewQualitySeconds(8);
  EXPECT_EQ(QJsonDocument::fromJson(kvnReadMaterialFile(bare)).object().value(QLatin1String("PreviewQualitySeconds")),
            8);
  EXPECT_FALSE(QFileInfo::exists(m_category + QStringLiteral("/Bare.jpg"))) << "the forced refresh deletes it";
  EXPECT_FALSE(QFileInfo::exists(m_category + QStringLiteral("/Bare_cad.jpg")));
  EXPECT_EQ(m_materials.previews.size(), asked + 1);
}

// The flag given to rename() decides whether the files move along with the display name. The test
// goes from a rename without files, through a name that would leave the folder, to a complete one.
TEST_F(GalleryItemsTest, RenamingMovesTheCompanionFilesOnlyWhenAsked)
{
  sphere("Brick");
  for (const char* suffix : {".jpg", "_cad.jpg", "_skp.jpg"})
    writeJpeg(m_category + QStringLiteral("/Brick") + QLatin1String(suffix), Qt::gray);
  auto model = list();
  GalleryMaterialItem* item = model->itemByName(QStringLiteral("Brick"));
  ASSERT_NE(item, nullptr);
  // With false only the display name changes, and Brick.jsinfo keeps its name on disk.
  item->rename(QStringLiteral("Red Brick"), false);
  EXPECT_EQ(item->displayName(), QStringLiteral("Red Brick"));
  EXPECT_TRUE(QFileInfo::exists(m_category + QStringLiteral("/Brick.jsinfo")));
  item->rename(QStringLiteral("../Escaped"), true);
  EXPECT_TRUE(QFileInfo::exists(m_category + QStringLiteral("/Brick.jsinfo"))) << "no file leaves its folder";
  // Editing a row in the view goes through setData(), which has to move the files too. Row 0 is
  // the only material.
  EXPECT_TRUE(model->setData(model->index(0, 0), QStringLiteral("Red Brick"), Qt::EditRole));
  for (const char* file : {"Red Brick.jsinfo", "Red Brick.jpg", "Red Brick_cad.jpg", "Red Brick_skp.jpg"})
    EXPECT_TRUE(QFileInfo::exists(m_category + QLatin1Char('/') + QLatin1String(file))) << file;
  EXPECT_FALSE(QFileInfo::exists(m_category + QStringLiteral("/Brick.jsinfo")));
  // The item pointer was taken before the renames: the item is updated in place and not replaced.
  EXPECT_EQ(item->filePath(), m_category + QStringLiteral("/Red Brick.jsinfo"));
  EXPECT_EQ(QJsonDocument::fromJson(kvnReadMaterialFile(item->filePath())).object().value("DisplayName").toString(),
            QStringLiteral("Red Brick"));
}

TEST_F(GalleryItemsTest, TheDragPayloadCarriesThreeStringsPerMaterialAndDropsBackIntoACategory)
{
  sphere("Brick");
  sphere("Slate");
  auto model = list();
  // Row 7 does not exist and has to be skipped, which leaves two materials of three strings each,
  // six in all. mimeData() hands over a new object, so the test owns it.
  std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0), model->index(7, 0), model->index(1, 0)}));
  const QStringList strings = kvnGalleryInfo::readPayload(data->data(QLatin1String(kvnGalleryInfo::kPayloadFormat)));
  ASSERT_EQ(strings.size(), 6);
  // The strings follow the order of the indexes, so the first three belong to row 0. The second is
  // the path with .jsinfo appended, which for a library file ends in .jsinfo.jsinfo.
  const GalleryMaterialItem* first = model->itemAt(0);
  EXPECT_EQ(strings.mid(0, 3),
            QStringList({first->filePath(), first->filePath() + ".jsinfo", first->thumbnailPath()}));
  Tavisto::MaterialCategoriesModel categories(m_library + QStringLiteral("/Materials"), nullptr);
  // The folder is made after the categories model, whose index() still has to find it.
  QDir().mkpath(m_library + QStringLiteral("/Materials/Copies"));
  // Row -1 means a drop onto the folder itself and not between two rows.
  EXPECT_TRUE(categories.dropMimeData(data.get(), Qt::CopyAction, -1, 0,
                                      categories.index(m_library + QStringLiteral("/Materials/Copies"))));
  EXPECT_TRUE(QFileInfo::exists(m_library + QStringLiteral("/Materials/Copies/Slate.jsinfo")));
}

TEST_F(GalleryItemsTest, TheProjectListingShowsTheDrawingsOwnMaterialsByReference)
{
  m_console.current = m_db.get();
  app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  // The name serves both as the material's own name and as its dictionary key.
  auto add = [&](const QString& name) {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    return dictionary->setAt(OdString::fromQString(name), material);
  };
  // Model space is taken because any object of the drawing will do as an owner; only its handle is
  // needed.
  const OdDbObjectId line = m_db->getModelSpaceId();
  add(QStringLiteral("other_OdDbMaterial_1F"));
  // A reference with a further handle at its end, as in guidD_OdDbMaterial_2A_ and a handle, names
  // a material owned by that object. It must not be listed beside the drawing's own materials.
  add(QStringLiteral("guidD_OdDbMaterial_2A_") + line.getHandle().ascii().toQString());
  // The dictionary is open for writing and is let go before the listing reads it.
  dictionary.release();
  // "Project" is no ordinary sub-folder: the root becomes the drawing's folder in the project, and
  // the sub-path is empty.
  auto model = list(QStringLiteral("Project"));
  EXPECT_EQ(model->rootPath(), m_root + QStringLiteral("/Materials/guidD"));
  EXPECT_TRUE(model->subPath().isEmpty());
  QStringList listed;
  for (int row = 0; row < model->rowCount(); ++row)
    listed << model->itemAt(row)->filePath();
  const QString stone = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material);
  EXPECT_TRUE(listed.contains(stone)) << qPrintable(listed.join(" "));
  EXPECT_EQ(listed.filter(QStringLiteral("other_")).size(), 0) << "another drawing's material";
  EXPECT_EQ(listed.filter(QStringLiteral("2A_")).size(), 0) << "a material owned by an object of the drawing";
  // For a drawing material the reference is path, key and stem of the thumbnail name at once.
  GalleryMaterialItem* item = model->itemForObjectId(m_material);
  ASSERT_NE(item, nullptr);
  // The default for this drawing material is the texture geometry, whereas the library file
  // without settings got a sphere.
  EXPECT_EQ(item->previewGeometry(), QStringLiteral("texture"));
  EXPECT_TRUE(item->isDrawingMaterial());
  EXPECT_EQ(item->thumbnailPath(), m_root + QStringLiteral("/Materials/guidD/") + stone + QStringLiteral(".jpg"));
  EXPECT_EQ(item->materialKey(), stone);
  // A material without a display name is shown by its reference without the drawing's key.
  EXPECT_EQ(item->displayName().contains(QLatin1String("guidD")), false) << qPrintable(item->displayName());
}

// Three sources are compared: a texture that exists, one that does not, and a plain colour. The
// pictures are read right after list() returns, without a turn of the event loop, so they have to
// be drawn during the listing.
TEST_F(GalleryItemsTest, TexturePreviewsAreDrawnHereFromATextureAMissingOneOrAColour)
{
  const QString texture = m_category + QStringLiteral("/wood.png");
  // QImage::save() makes no folders, so the category has to exist before the texture is saved.
  QDir().mkpath(m_category);
  QImage wood(100, 50, QImage::Format_RGB32);
  wood.fill(Qt::darkYellow);
  ASSERT_TRUE(wood.save(texture));
  material("Textured", QStringLiteral(R"({"PreviewGeometry": "texture", "PreviewQualitySeconds": 3,
    "PreviewLightMultiplier": 1, "PreviewUVScale": 1, "surface": [{"diffuseColor": {"valueType": 2,
    "stringValue": "%1"}}]})").arg(texture).toUtf8());
  material("Lost", R"({"PreviewGeometry": "texture", "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1,
    "PreviewUVScale": 1, "surface": [{"diffuseColor": {"valueType": 2, "stringValue": "/no/such/file.png"}}]})");
  // The capital T shows that the geometry is matched without regard to case. Of the colour, 2.0 is
  // limited to red 255, 0.5 gives green 128 (127.5 rounded), and the blue that is not given counts
  // as 0.
  material("Orange", R"({"PreviewGeometry": "Texture", "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1,
    "PreviewUVScale": 1, "surface": [{"diffuseColor": {"valueType": 1, "scalarValue": [2.0, 0.5]}}]})");
  QImage missing(8, 8, QImage::Format_RGB32);
  missing.fill(Qt::magenta);
  // This setting belongs to the application. It has to be in place before list() draws, and it is
  // cleared at the end so that later tests do not get the picture.
  app()->missingTexture = m_dir.filePath(QStringLiteral("missing.png"));
  ASSERT_TRUE(missing.save(app()->missingTexture));
  auto model = list();
  EXPECT_TRUE(m_materials.previews.empty()) << "no server for texture previews";
  const QImage textured(m_category + QStringLiteral("/Textured.jpg"));
  EXPECT_EQ(textured.width(), 256);
  const QImage lost(m_category + QStringLiteral("/Lost.jpg"));
  EXPECT_EQ(lost.size(), QSize(256, 256));
  // Magenta has full red and blue. The bound of 200 leaves room for the losses of JPEG.
  EXPECT_GT(qRed(lost.pixel(128, 128)), 200);
  EXPECT_GT(qBlue(lost.pixel(128, 128)), 200);
  const QImage orange(m_category + QStringLiteral("/Orange.jpg"));
  EXPECT_EQ(orange.size(), QSize(288, 288));
  EXPECT_NEAR(qRed(orange.pixel(5, 5)), 255, 3);
  EXPECT_NEAR(qGreen(orange.pixel(5, 5)), 128, 3);
  EXPECT_NEAR(qBlue(orange.pixel(5, 5)), 0, 3);
  // The file is 288 pixels wide; the item's own picture is that file scaled down to 48.
  EXPECT_EQ(model->itemByName(QStringLiteral("Orange"))->picture().width(), 48);
  app()->missingTexture.clear();
  EXPECT_EQ(Tavisto::pendingThumbnailRequests(), 0);
}

// Two lists hold an item each for the same file. They have to share one request, and both items
// have to hear of its answer.
TEST_F(GalleryItemsTest, RenderedPreviewsGoToTheServiceOncePerMaterial)
{
  sphere("Brick");
  auto first = list();
  auto second = list();
  ASSERT_EQ(m_materials.previews.size(), 1u) << "the second list's item waits for the first request";
  QSignalSpy secondUpdated(second->itemAt(0), &GalleryMaterialItem::thumbnailUpdated);
  // A reference into the recorded list, good only until the list is cleared below.
  const auto& preview = m_materials.previews.front();
  EXPECT_EQ(preview.file, m_category + QStringLiteral("/Brick.jsinfo"));
  EXPECT_EQ(preview.name, QStringLiteral("Brick"));
  EXPECT_EQ(preview.geometry, QStringLiteral("sphere"));
  EXPECT_EQ(preview.output, m_category + QStringLiteral("/Brick.jpg"));
  EXPECT_FALSE(first->itemAt(0)->picture().isNull()) << "the placeholder meanwhile";
  QSignalSpy updated(first->itemAt(0), &GalleryMaterialItem::thumbnailUpdated);
  m_materials.answer(0, true);
  m_materials.previews.clear();
  // The request stops counting as pending with the answer itself, while the items are told only
  // when events are processed.
  EXPECT_EQ(Tavisto::pendingThumbnailRequests(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(updated.count(), 1) << "the answer reaches the item later, on its thread";
  EXPECT_EQ(secondUpdated.count(), 1) << "and the other item of the material";
  EXPECT_GT(qBlue(first->itemAt(0)->picture().pixel(5, 5)), 240);
}

// A library inside the project: the answer deletes no material's own file.
TEST_F(GalleryItemsTest, TheAnswerDeletesOnlyTheTemporaryChannelFileOfADrawingMaterial)
{
  // sphere() writes below m_category, so pointing it into the project puts the library file where
  // temporary files are made too.
  m_category = m_root + QStringLiteral("/Library/Stones");
  const QString own = sphere("Brick");
  // list() looks below m_library, so this model is built directly.
  auto library = std::make_unique<MaterialsGalleryModel>(m_root + QStringLiteral("/Library"), QStringLiteral("Stones"),
                                                        true, true, QString(), 1, nullptr);
  ASSERT_EQ(m_materials.previews.size(), 1u);
  m_materials.answer(0, true);
  EXPECT_TRUE(QFileInfo::exists(own));

  // A drawing material: its record goes to a temporary channel file beside the thumbnail.
  m_console.current = m_db.get();
  app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  {
    // The sphere geometry is needed for a request to the service, as a drawing material is
    // otherwise drawn as a texture. The record lives only in this block and is gone before the
    // listing reads the material.
    kvnOdAdvancedMaterialWrapper record(OdDbMaterial::cast(m_material.openObject().get()));
    record.setPreviewGeometry(QStringLiteral("sphere"));
    record.setPreviewQualitySeconds(3);
    record.setPreviewLightMultiplier(1);
    record.setPreviewUVScale(1);
    record.writeDbMaterial(QString());
  }
  auto project = list(QStringLiteral("Project"));
  // The answered library request is still recorded at index 0, so the drawing material's request
  // is index 1.
  ASSERT_EQ(m_materials.previews.size(), 2u);
  const QString temporary = m_materials.previews.back().file;
  EXPECT_TRUE(temporary.endsWith(kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material) + QStringLiteral(".jsinfo")));
  EXPECT_TRUE(QFileInfo::exists(temporary));
  m_materials.answer(1, true);
  m_materials.previews.clear();
  EXPECT_FALSE(QFileInfo::exists(temporary));
  // 7 is the length of ".jsinfo": the thumbnail has the temporary file's name with .jpg in its
  // place, and it stays when that file goes.
  EXPECT_TRUE(QFileInfo::exists(temporary.left(temporary.size() - 7) + QStringLiteral(".jpg")));
}

TEST_F(GalleryItemsTest, AnItemDestroyedWhileItsRequestRunsIsNeverReached)
{
  sphere("Brick");
  auto model = list();
  ASSERT_EQ(m_materials.previews.size(), 1u);
  // The item goes while its request is open. The answer must still close the request, without
  // touching the item.
  model.reset();
  m_materials.answer(0, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(Tavisto::pendingThumbnailRequests(), 0);

  // A list made again while the request runs takes the answer.
  QFile::remove(m_category + QStringLiteral("/Brick.jpg"));
  // The thumbnail was removed, so the new list has to ask again.
  model = list();
  ASSERT_EQ(m_materials.previews.size(), 2u);
  // The new model is built before the assignment destroys the old one. Its item joins the open
  // request, so the count stays at 2, and it is the one told when the answer comes.
  model = list();
  EXPECT_EQ(m_materials.previews.size(), 2u);
  QSignalSpy updated(model->itemAt(0), &GalleryMaterialItem::thumbnailUpdated);
  m_materials.answer(1, true);
  m_materials.previews.clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(updated.count(), 1);
}

TEST_F(GalleryItemsTest, ThePlaceholderComesFromTheRendererWhenThereIsOneAndIsScaledOncePerSize)
{
  const QImage plain = Tavisto::placeholderThumbnail(48, 48);
  ASSERT_EQ(plain.size(), QSize(48, 48));
  // Equal cache keys mean the same image data, so nothing was scaled a second time.
  EXPECT_EQ(Tavisto::placeholderThumbnail(48, 48).cacheKey(), plain.cacheKey()) << "from the cache";
  EXPECT_EQ(Tavisto::placeholderThumbnail(96, 48).size(), QSize(48, 48)) << "the aspect kept";
  // Without this the plain picture of 48 by 48 would be returned from the cache and the renderer
  // never asked.
  Tavisto::clearPlaceholderCache();
  m_materials.sphere = QImage(10, 10, QImage::Format_RGB32);
  m_materials.sphere.fill(Qt::green);
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &m_render);
  const QImage rendered = Tavisto::placeholderThumbnail(48, 48);
  EXPECT_EQ(rendered.pixel(10, 10), QColor(Qt::green).rgb());
  EXPECT_NE(plain.pixel(24, 24), rendered.pixel(24, 24));
  Tavisto::clearPlaceholderCache();
}

// A thumbnail file is read within the bound and fitted to its size: a
// picture longer than 65535 pixels on a side is refused before a decode.
TEST_F(GalleryItemsTest, AThumbnailFileIsFittedAndOnePastTheBoundRefused)
{
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("small.png"));
  const QString tooLong = dir.filePath(QStringLiteral("long.png"));
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(small));
  // One pixel more than the longest side allowed. It is saved as PNG, because a JPEG cannot hold a
  // side of that length.
  QImage band(65536, 256, QImage::Format_RGB32);
  band.fill(Qt::green);
  ASSERT_TRUE(band.save(tooLong));
  // 40 by 20 fits into 80 by 80 at twice its size, so small pictures are enlarged and keep their
  // proportions.
  EXPECT_EQ(Tavisto::galleryThumbnailImage(small, QSize(80, 80)).size(), QSize(80, 40));
  EXPECT_TRUE(Tavisto::galleryThumbnailImage(tooLong, QSize(256, 256)).isNull());
}

// The same folder is listed twice, without and with a renderer. Only the second listing may ask
// for a conversion, and Brick, which is already a .jsinfo file, is not part of it.
TEST_F(GalleryItemsTest, OlderLibraryMaterialsAreConvertedOnlyWithThePhysicsRenderer)
{
  sphere("Brick");
  kvnWriteMaterialFile(m_category + QStringLiteral("/Marble.xml"), "<material/>");
  list();
  EXPECT_TRUE(m_materials.conversions.isEmpty());
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &m_render);
  list();
  // The path is handed over without its .xml ending.
  EXPECT_EQ(m_materials.conversions, QStringList({m_category + QStringLiteral("/Marble")}));
}
} // namespace
