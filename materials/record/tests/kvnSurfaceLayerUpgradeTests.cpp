// The surface layer upgrade: tags inferred per shader type, the channels each
// type fixes, and the opacity mask beside a project texture or in the
// material's textures folder, never in the content library.
#include "kvnMaterialProjectTest.h"

#include "kvnBoundedImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

namespace
{
using Layer = kvnMaterialSurfaceLayer;

// Parses one layer and upgrades it in place. The wrapper is a temporary with no material behind
// it; the result comes back through the layer passed in, not through a stored record.
QJsonObject upgraded(const char* json)
{
  QJsonObject layer = kvnJson(json);
  kvnOdAdvancedMaterialWrapper().upgradeSurfaceLayer(layer);
  return layer;
}

// A channel that is absent, or whose value is not an object, reads as an empty object, so callers
// can compare it directly.
QJsonObject channelOf(const QJsonObject& layer, const char* name)
{
  return layer.value(QLatin1String(name)).toObject();
}

// A PNG whose left half is opaque and right half transparent.
QString writeHalfTransparent(const QString& path, bool withAlpha = true)
{
  // RGB32 stores no alpha, so with withAlpha false the right half differs only in colour (10, 10,
  // 10). That gives a picture with a visible edge but nothing transparent.
  QImage image(8, 4, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(qRgba(200, 50, 50, 255));
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x)
      image.setPixel(x, y, withAlpha ? qRgba(200, 50, 50, 10) : qRgb(10, 10, 10));
  // QImage::save does not create folders, so the parent is made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // An empty path reports that the picture could not be saved.
  return image.save(path, "png") ? path : QString();
}

// Builds layers whose diffuse and opacity channels name the same picture, the situation in which
// the upgrade derives an opacity mask from the picture's alpha.
class LayerUpgradeTest : public kvnMaterialProjectTest
{
protected:
  static QJsonObject foliage(const QString& texture)
  {
    // No shaderTags are set here: the textured opacity on shader type 0 is what makes the upgrade
    // infer the foliage tag.
    QJsonObject layer{{QStringLiteral("shaderType"), 0}};
    layer.insert(QStringLiteral("diffuseColor"), textureChannelValue(texture, QVector2D(1, 1), QVector2D(0, 0)));
    layer.insert(QStringLiteral("opacity"), textureChannelValue(texture, QVector2D(1, 1), QVector2D(0, 0)));
    return layer;
  }
};
} // namespace

TEST(SurfaceLayerUpgrade, TagsAreInferredByShaderTypeAndKeptWhenPresent)
{
  // The rows also fix the order of the rules. A textured opacity wins over a clearcoat of 1, a
  // clearcoat of 0 does not count as one, and a constant roughness of 0.5 is matte while 0.4 is
  // not. A layer without shaderType is treated like type 0, and tags already present win over a
  // textured opacity.
  struct Case
  {
    const char* layer;
    const char* tags;
  } cases[] = {
    {R"({"shaderType": 0, "opacity": {"valueType": 2, "stringValue": "a.png"},
        "clearcoat": {"valueType": 1, "scalarValue": [1, 1, 1, 1]}})", "[ConfigurableMaterialFoliage]"},
    {R"({"shaderType": 0, "clearcoat": {"valueType": 1, "scalarValue": [0.3, 0, 0, 1]}})",
     "[ConfigurableMaterialCCoat]"},
    {R"({"shaderType": 0, "clearcoat": {"valueType": 1, "scalarValue": [0, 0, 0, 0]},
        "roughness": {"valueType": 1, "scalarValue": [0.5, 0, 0, 2]}})", "[ConfigurableMaterialMatte]"},
    {R"({"roughness": {"valueType": 0}})", "[ConfigurableMaterialMatte]"},
    {R"({"shaderType": 0, "roughness": {"valueType": 1, "scalarValue": [0.4, 0.4, 0.4, 1]}})",
     "[ConfigurableMaterial]"},
    {R"({"shaderType": 0, "roughness": {"valueType": 2, "stringValue": "r.png"}})", "[ConfigurableMaterial]"},
    {R"({"shaderType": 3, "diffuseColor": {"valueType": 2, "stringValue": "pond.png"}})", "Pond"},
    {R"({"shaderType": 3, "diffuseColor": {"valueType": 1, "scalarValue": [0, 0, 1, 1]}})", "Clean"},
    {R"({"shaderType": 4})", "[ConfigurableMaterialFire]"},
    {R"({"shaderType": 1})", ""},
    {R"({"shaderType": 2})", ""},
    {R"({"shaderType": 9})", ""},
    {R"({"shaderType": 0, "shaderTags": "[Custom]", "opacity": {"valueType": 2}})", "[Custom]"},
  };
  // The layer text is added to the message so that a failing row can be told from the others.
  for (const Case& c : cases)
    EXPECT_EQ(upgraded(c.layer).value(QLatin1String("shaderTags")).toString(), QLatin1String(c.tags)) << c.layer;
  // toString gives an empty string for a missing key too, so the loop cannot see whether an empty
  // tag was written. This checks that the key itself stays out.
  EXPECT_FALSE(upgraded(R"({"shaderType": 1})").contains(QLatin1String("shaderTags")));
}

TEST(SurfaceLayerUpgrade, EachShaderTypeFixesTheChannelsItDoesNotUse)
{
  const QJsonObject none = defaultChannelValue();
  const QJsonObject black = vectorChannelValue(0, 0, 0, 1);
  const QJsonObject white = vectorChannelValue(1, 1, 1, 1);
  // 0.3 differs from none, black and white, so a channel the upgrade overwrites can be told from
  // one it leaves alone.
  const QJsonObject set = vectorChannelValue(0.3f, 0.3f, 0.3f, 1);
  const QJsonObject given{{QStringLiteral("roughness"), set},  {QStringLiteral("clearcoat"), set},
                          {QStringLiteral("clearcoatRoughness"), set}, {QStringLiteral("metalness"), set},
                          {QStringLiteral("ior"), set},        {QStringLiteral("specularColor"), set},
                          {QStringLiteral("normal"), set},     {QStringLiteral("opacity"), set}};
  // The second row spells its tag in lower case and still keeps both clearcoat channels, unlike
  // the plain type 0 row, so tags must be matched without regard to case.
  struct Case
  {
    int shader;
    const char* tags;
    QMap<QString, QJsonObject> expected;  // channels that change; the others stay as given
  } cases[] = {
    {0, "[ConfigurableMaterial]", {{"metalness", black}, {"ior", none}, {"clearcoat", none},
                                   {"clearcoatRoughness", none}}},
    {0, "[configurablematerialccoat]", {{"metalness", black}, {"ior", none}}},
    {0, "[ConfigurableMaterialMatte]", {{"metalness", black}, {"ior", none}, {"clearcoat", none},
                                        {"clearcoatRoughness", none}, {"roughness", white},
                                        {"specularColor", black}}},
    {1, "", {{"ior", none}, {"clearcoat", none}, {"clearcoatRoughness", none}}},
    {2, "", {{"metalness", black}, {"clearcoat", none}, {"clearcoatRoughness", none}}},
    {3, "Clean", {{"clearcoat", none}, {"clearcoatRoughness", none}}},
    {4, "[ConfigurableMaterialFire]", {{"normal", none}, {"opacity", white}, {"metalness", black}, {"ior", none},
                                        {"clearcoat", none}, {"clearcoatRoughness", none}, {"roughness", white},
                                        {"specularColor", black}}},
    {7, "", {}},
  };
  for (const Case& c : cases)
  {
    // Each row starts from a fresh copy, so changes made for one shader type cannot leak into the
    // next.
    QJsonObject layer = given;
    layer.insert(QStringLiteral("shaderType"), c.shader);
    if (*c.tags)
      layer.insert(QStringLiteral("shaderTags"), QLatin1String(c.tags));
    kvnOdAdvancedMaterialWrapper().upgradeSurfaceLayer(layer);
    // All eight given channels are checked, not just those in the row. A name missing from
    // expected falls back to the given value, so type 7 with its empty map demands that nothing
    // changes.
    for (const QString& name : given.keys())
      EXPECT_EQ(channelOf(layer, name.toLatin1().constData()), c.expected.value(name, set))
        << c.shader << " " << c.tags << " " << name.toStdString();
  }
}

TEST(SurfaceLayerUpgrade, TheRecordKeepsItsMaterialWideKeysAndASecondRunChangesNothing)
{
  kvnOdAdvancedMaterialWrapper record;
  // The number 3 in the surface array is not a layer object; the upgrade has to get past it and
  // leave a record that a second run keeps as it is.
  record.setJson(kvnJson(R"({"AnimationType": 2, "surface": [{"shaderType": 0}, {"shaderType": 4}, 3]})"));
  record.upgradeSurfaceLayers();
  const QJsonObject once = record.json();
  EXPECT_EQ(once.value(QLatin1String("displacement")).toObject(), QJsonObject());
  EXPECT_EQ(once.value(QLatin1String("occlusion")).toObject(), QJsonObject());
  // The type given as 2 must survive, while the speed and power, which were not given, must have
  // been filled in as numbers.
  EXPECT_EQ(once.value(QLatin1String("AnimationType")).toInt(), 2);
  EXPECT_TRUE(once.value(QLatin1String("AnimationSpeed")).isDouble());
  EXPECT_TRUE(once.value(QLatin1String("AnimationPower")).isDouble());
  record.upgradeSurfaceLayers();
  // Comparing the whole JSON catches any key that a repeated upgrade would add or alter.
  EXPECT_EQ(record.json(), once);
}

TEST_F(LayerUpgradeTest, TheOpacityMaskLiesBesideAProjectTextureAndNamesItself)
{
  const QString texture = writeHalfTransparent(m_textures + QStringLiteral("/leaf.png"));
  ASSERT_FALSE(texture.isEmpty());
  kvnOdAdvancedMaterialWrapper record = drawingMaterial();
  // The record holds the bare file name, so the upgrade has to find the picture in the project's
  // textures folder.
  record.setJson(QJsonObject{{QStringLiteral("surface"), QJsonArray{foliage(QStringLiteral("leaf.png"))}}});
  record.upgradeSurfaceLayers();
  // The suffix is added to the full file name, extension included: leaf.png gives
  // leaf.png.alpha.jpg.
  const QString mask = texture + QStringLiteral(".alpha.jpg");
  ASSERT_TRUE(QFileInfo::exists(mask));
  const QJsonObject opacity = channelOf(record.surfaceLayer(0), "opacity");
  EXPECT_EQ(Layer::stringValue(opacity), QStringLiteral("leaf.png.alpha.jpg"));
  EXPECT_EQ(Layer::valueType(opacity), 2);
  const QImage image(mask);
  // Column 1 lies in the half with alpha 255 and column 6 in the half with alpha 10. The limits
  // 200 and 50 leave room for JPEG loss.
  EXPECT_GT(qGray(image.pixel(1, 1)), 200);
  EXPECT_LT(qGray(image.pixel(6, 1)), 50);

  // The mask is deleted before the second run so that making it again would show. The opacity
  // already names the mask, and the record must stay the same even with that file gone.
  const QJsonObject once = record.json();
  QFile::remove(mask);
  record.upgradeSurfaceLayers();
  EXPECT_EQ(record.json(), once);
  EXPECT_FALSE(QFileInfo::exists(mask));
}

TEST_F(LayerUpgradeTest, ALibraryTextureGetsItsMaskInTheTexturesFolderAndOpaqueOnesNone)
{
  const QString library = writeHalfTransparent(m_library + QStringLiteral("/Textures/fern.png"));
  // Saved without alpha, so no mask is due and the opacity must go on naming wall.png.
  const QString opaque = writeHalfTransparent(m_textures + QStringLiteral("/wall.png"), false);
  kvnOdAdvancedMaterialWrapper record = drawingMaterial();
  record.setJson(QJsonObject{{QStringLiteral("surface"),
                              QJsonArray{foliage(library), foliage(QStringLiteral("wall.png"))}}});
  record.upgradeSurfaceLayers();
  EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral(".alpha.jpg")));
  EXPECT_TRUE(QFileInfo::exists(m_textures + QStringLiteral("/fern.png.alpha.jpg")));
  // The mask is stored by its bare name although the source was given by full path, because it now
  // lies in the textures folder.
  EXPECT_EQ(Layer::stringValue(channelOf(record.surfaceLayer(0), "opacity")), QStringLiteral("fern.png.alpha.jpg"));
  EXPECT_FALSE(QFileInfo::exists(opaque + QStringLiteral(".alpha.jpg")));
  EXPECT_EQ(Layer::stringValue(channelOf(record.surfaceLayer(1), "opacity")), QStringLiteral("wall.png"));

  // Without a project, a library texture gets no mask at all.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  kvnOdAdvancedMaterialWrapper alone;
  alone.setJson(QJsonObject{{QStringLiteral("surface"), QJsonArray{foliage(library)}}});
  alone.upgradeSurfaceLayers();
  EXPECT_EQ(Layer::stringValue(channelOf(alone.surfaceLayer(0), "opacity")), library);
  EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral(".alpha.jpg")));
  // Looks for any JPEG, so a mask written to the library under some other name would be found as
  // well.
  EXPECT_TRUE(QDir(m_library + QStringLiteral("/Textures")).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
}

// Library pictures of one name in two folders: each its own mask, the same
// picture again the mask made before.
TEST_F(LayerUpgradeTest, PicturesOfOneNameGetTheirOwnMasks)
{
  const QString first = writeHalfTransparent(m_library + QStringLiteral("/Textures/a/fern.png"));
  // Fully transparent, whereas the first picture is opaque on its left. Pixel (0, 0) is therefore
  // light in one mask and dark in the other, which shows that neither was written over the other.
  QImage clear(8, 4, QImage::Format_ARGB32);
  clear.fill(qRgba(0, 90, 0, 0));
  const QString second = m_library + QStringLiteral("/Textures/b/fern.png");
  QDir().mkpath(QFileInfo(second).absolutePath());
  ASSERT_TRUE(clear.save(second, "png"));
  kvnOdAdvancedMaterialWrapper record = drawingMaterial();
  record.setJson(QJsonObject{{QStringLiteral("surface"), QJsonArray{foliage(first), foliage(second), foliage(first)}}});
  record.upgradeSurfaceLayers();
  const auto maskOf = [&](int i) { return Layer::stringValue(channelOf(record.surfaceLayer(i), "opacity")); };
  EXPECT_EQ(maskOf(0), QStringLiteral("fern.png.alpha.jpg"));
  // Only a different name is required for the second mask; how it is made distinct is left open.
  EXPECT_NE(maskOf(1), maskOf(0));
  EXPECT_EQ(maskOf(2), maskOf(0));
  const QImage half(m_textures + QLatin1Char('/') + maskOf(0)), none(m_textures + QLatin1Char('/') + maskOf(1));
  // A null image means the recorded name does not lead to a readable file in the textures folder.
  ASSERT_FALSE(half.isNull());
  ASSERT_FALSE(none.isNull());
  EXPECT_GT(qGray(half.pixel(0, 0)), 128);
  EXPECT_LT(qGray(none.pixel(0, 0)), 128);
}

TEST_F(LayerUpgradeTest, TheTextureIsReadWithinTheBoundOfPicturesAndTheMaskIsNoLarger)
{
  // Wider than a mask is made: read scaled, as every picture from outside.
  QImage wide(6000, 30, QImage::Format_ARGB32);
  // An alpha of 10 everywhere makes the picture count as transparent, so a mask is made.
  wide.fill(qRgba(0, 255, 0, 10));
  const QString texture = m_textures + QStringLiteral("/wide.png");
  QDir().mkpath(m_textures);
  ASSERT_TRUE(wide.save(texture, "png"));
  kvnOdAdvancedMaterialWrapper record = drawingMaterial();
  record.setJson(QJsonObject{{QStringLiteral("surface"), QJsonArray{foliage(QStringLiteral("wide.png"))}}});
  record.upgradeSurfaceLayers();
  const QImage mask(texture + QStringLiteral(".alpha.jpg"));
  // The height follows from the proportions: with a longest side of 4000, 30 * 4000 / 6000 = 20.
  EXPECT_EQ(mask.size(), QSize(kvnOpacityMaskMaxSide, 20));
}
