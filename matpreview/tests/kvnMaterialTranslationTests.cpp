/*
 * Checks how a material description in JSON becomes renderer nodes, and how texture files become
 * images. Most tests build a material through the fixture and read its inputs back from the
 * renderer by key, so they see what the renderer was really given. The layer helper wraps a few
 * channels into a complete description. The last test calls the texture functions directly and
 * needs no material.
 */
#include "kvnMaterialTranslation.h"
#include "kvnClaimedPictures.h"
#include "kvnPreviewTesting.h"
#include "kvnTextureLoading.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <map>

namespace
{
using Float4 = std::array<float, 4>;

// Gives each test a fresh context, a small texture file and a list of created objects. Whatever
// build makes is added to that list and lives until TearDown, so several builds in one test add up
// and a test that counts objects has to do so before it builds again.
class kvnMaterialTranslation : public kvnPreviewStateTest
{
protected:
  void SetUp() override
  {
    kvnPreviewStateTest::SetUp();
    createContext();
    // Borrowed from the server state, which keeps the session; the fixture must not delete it.
    session = previewServerState().sessions.at("matball").get();
    QImage png(2, 2, QImage::Format_RGBA8888);
    // The three colours differ, so a swapped or an inverted channel shows up in the pixel checks.
    png.fill(QColor(255, 128, 0, 255));
    texture = dir.filePath("orange.png");
    ASSERT_TRUE(png.save(texture));
  }
  void TearDown() override
  {
    // The objects were made in the session's context, so they go before the base class tears down
    // its state.
    for (pvr_object o : created)
      pvrObjectDelete(o);
    kvnPreviewStateTest::TearDown();
  }
  pvr_material_node build(const QByteArray& json)
  {
    return buildPreviewMaterial("key", QJsonDocument::fromJson(json), session->materialSystem, created,
                                session->context);
  }
  static pvr_input_value input(pvr_material_node node, unsigned key)
  {
    pvr_input_value v;
    EXPECT_EQ(PVR_SUCCESS, pvrMaterialNodeGetInput(node, key, &v));
    return v;
  }
  // Reads a four-float input. The kind is checked first, because an input holding a node or
  // nothing has no meaningful numbers; the key is printed in hexadecimal to match the tests.
  static Float4 value(pvr_material_node node, unsigned key)
  {
    const pvr_input_value v = input(node, key);
    EXPECT_EQ(PVR_INPUT_KIND_FLOAT4, v.kind) << std::hex << key;
    return {v.value[0], v.value[1], v.value[2], v.value[3]};
  }
  static unsigned uvalue(pvr_material_node node, unsigned key)
  {
    const pvr_input_value v = input(node, key);
    EXPECT_EQ(PVR_INPUT_KIND_UINT, v.kind) << std::hex << key;
    return v.uvalue;
  }
  static unsigned typeOf(pvr_object node)
  {
    unsigned type = 0;
    pvrMaterialNodeGetType(node, &type);
    return type;
  }
  QTemporaryDir dir;
  QString texture;
  kvnMaterialPreviewScene* session = nullptr;
  kvnCreatedObjects created;
};

// Makes a description with one surface layer. The comma goes in only with a body, so an empty one
// still gives valid JSON. The body is inserted last, so a percent sign in it is not taken for a
// place marker.
QByteArray layer(const QString& body, int type = 0, const QString& tags = QString())
{
  return QStringLiteral(R"({"surface":[{"shaderType":%1,"shaderTags":"%2"%3%4}]})")
    .arg(type)
    .arg(tags)
    .arg(body.isEmpty() ? "" : ",")
    .arg(body)
    .toUtf8();
}
} // namespace

TEST_F(kvnMaterialTranslation, StandardMaterialWithADiffuseValue)
{
  pvr_material_node m = build(layer(R"("diffuseColor":{"valueType":1,"scalarValue":[1,0,0,1]})"));
  ASSERT_NE(nullptr, m);
  // The material itself is the one object counted.
  EXPECT_EQ(1u, created.size()) << "no texture nodes";
  EXPECT_EQ(1u, uvalue(m, 0x917));
  EXPECT_EQ(1u, uvalue(m, 0x920));
  EXPECT_EQ((Float4{1, 0, 0, 1}), value(m, 0x910));
  EXPECT_EQ((Float4{1, 0, 0, 1}), value(m, 0x91E));
  EXPECT_EQ((Float4{1, 1, 1, 1}), value(m, 0x927));
  EXPECT_EQ((Float4{0, 0, 0, 0}), value(m, 0x92A));
  EXPECT_EQ((Float4{1, 1, 1, 1}), value(m, 0x913));
  EXPECT_EQ((Float4{1, 1, 1, 1}), value(m, 0x91A));
  EXPECT_FLOAT_EQ(0.65f, value(m, 0x928)[0]);
  for (unsigned key : {0x911u, 0x914u, 0x91Bu, 0x924u, 0x925u})
    EXPECT_EQ((Float4{0, 0, 0, 0}), value(m, key)) << std::hex << key;
  // An input that was never set reads back as the kind NONE, which differs from one set to zeros.
  EXPECT_EQ(PVR_INPUT_KIND_NONE, input(m, 0x92F).kind);
}

TEST_F(kvnMaterialTranslation, ShaderTypesAndTags)
{
  // One row of the table: the layer to build, the inputs that must hold given floats or integers,
  // and the inputs that must stay unset. Keys a row does not name are not checked.
  struct Case
  {
    const char* what;
    int type;
    const char* tags;
    QString body;
    std::map<unsigned, Float4> values;
    std::map<unsigned, unsigned> uvalues;
    std::vector<unsigned> unset;
  };
  const QString metal = R"("metalness":{"valueType":1,"scalarValue":[0.7,0.7,0.7,1]})";
  const QString ior = R"("ior":{"valueType":1,"scalarValue":[1.5,1.5,1.5,1]})";
  const QString coat = R"("clearcoat":{"valueType":1,"scalarValue":[0.3,0.3,0.3,1]},)"
                       R"("clearcoatRoughness":{"valueType":1,"scalarValue":[0.2,0.2,0.2,1]})";
  // Some rows rest on rules that are easy to miss. A black diffuse colour counts as missing and
  // gives 0.8. An opacity of 0.25 arrives in 0x926 as 1 - 0.25 = 0.75, while 0 and 1 both leave
  // that input unset. In the last row the roughness elements that are no numbers fall back to 0, 0
  // and, for the fourth, 1.
  const std::vector<Case> cases = {
    {"matte", 0, "[ConfigurableMaterialMatte]", "", {{0x928, {0, 0, 0, 0}}}, {{0x917, 1}}, {}},
    {"metallic", 1, "", metal, {{0x919, {0.7f, 0.7f, 0.7f, 1}}, {0x928, {0.65f, 0.65f, 0.65f, 0.65f}}},
     {{0x917, 2}, {0x920, 2}}, {}},
    {"metallic without metalness", 1, "", "", {{0x919, {0, 0, 0, 0}}, {0x928, {0, 0, 0, 0}}}, {{0x917, 2}}, {}},
    {"translucent", 2, "", ior, {{0x918, {1.5f, 1.5f, 1.5f, 1}}, {0x91C, {1.5f, 1.5f, 1.5f, 1}}, {0x919, {1, 1, 1, 1}}},
     {{0x917, 1}}, {}},
    {"water", 3, "", ior, {{0x921, {1.5f, 1.5f, 1.5f, 1}}, {0x919, {0.5f, 0.5f, 0.5f, 1}}}, {}, {}},
    {"ior of a standard type is not applied", 0, "", ior, {}, {}, {0x918, 0x919}},
    {"mirror", 0, "[Mirror]", "", {{0x919, {1, 1, 1, 1}}}, {{0x917, 2}, {0x920, 2}}, {}},
    {"thin", 0, "[THIN]", "", {}, {{0x91D, 1}}, {}},
    {"coat", 0, "[Coat]", coat, {{0x92F, {1, 1, 1, 1}}, {0x91F, {0.2f, 0.2f, 0.2f, 1}}}, {}, {}},
    {"clearcoat without the tag", 0, "", coat, {}, {}, {0x92F, 0x91F, 0x91D}},
    {"zero diffuse takes the default", 0, "", R"("diffuseColor":{"valueType":1,"scalarValue":[0,0,0,1]})",
     {{0x910, {0.8f, 0.8f, 0.8f, 1}}}, {}, {}},
    {"emission", 0, "", R"("emissiveColor":{"valueType":1,"scalarValue":[0,2,0,1]})",
     {{0x924, {0, 2, 0, 1}}, {0x925, {0.5f, 0.5f, 0.5f, 0.5f}}}, {}, {}},
    {"opacity a quarter", 0, "", R"("opacity":{"valueType":1,"scalarValue":[0.25,0.25,0.25,1]})",
     {{0x92A, {1, 1, 1, 1}}, {0x926, {0.75f, 0.75f, 0.75f, 0.75f}}}, {}, {}},
    {"opacity full", 0, "", R"("opacity":{"valueType":1,"scalarValue":[1,1,1,1]})", {{0x92A, {0, 0, 0, 0}}}, {},
     {0x926}},
    {"opacity zero counts as none", 0, "", R"("opacity":{"valueType":1,"scalarValue":[0,0,0,1]})",
     {{0x92A, {0, 0, 0, 0}}}, {}, {0x926}},
    {"wrong JSON types read as defaults", 0, "",
     R"("diffuseColor":{"valueType":"1","scalarValue":"red"},"roughness":{"valueType":1,"scalarValue":[0.5,"x",null,true]})",
     {{0x910, {0.8f, 0.8f, 0.8f, 1}}, {0x914, {0.5f, 0, 0, 1}}}, {}, {}},
  };
  // A wrong value is reported with the row's name and the loop goes on; a missing material ends
  // the whole test, since nothing could be read from it.
  for (const Case& c : cases)
  {
    pvr_material_node m = build(layer(c.body, c.type, QString::fromLatin1(c.tags)));
    ASSERT_NE(nullptr, m) << c.what;
    for (const auto& v : c.values)
    {
      const Float4 got = value(m, v.first);
      for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(v.second[k], got[k]) << c.what << " input " << std::hex << v.first;
    }
    for (const auto& u : c.uvalues)
      EXPECT_EQ(u.second, uvalue(m, u.first)) << c.what << " input " << std::hex << u.first;
    for (unsigned key : c.unset)
      EXPECT_EQ(PVR_INPUT_KIND_NONE, input(m, key).kind) << c.what << " input " << std::hex << key;
  }
}

TEST_F(kvnMaterialTranslation, RootChannelsBeforeLayerChannelsAndBrokenDescriptions)
{
  // The root says blue and the layer says red; blue must win.
  pvr_material_node m = build(R"({"diffuseColor":{"valueType":1,"scalarValue":[0,0,1,1]},
    "surface":[{"diffuseColor":{"valueType":1,"scalarValue":[1,0,0,1]}}]})");
  EXPECT_EQ((Float4{0, 0, 1, 1}), value(m, 0x910));
  // Text that does not parse, no surface, a surface that is a number, an empty surface and an
  // array at the root: each still gives a material with the default diffuse colour.
  for (const QByteArray& broken : {QByteArray("{not json"), QByteArray("{}"), QByteArray(R"({"surface":7})"),
                                   QByteArray(R"({"surface":[]})"), QByteArray("[1,2]")})
  {
    m = build(broken);
    ASSERT_NE(nullptr, m) << broken.constData();
    EXPECT_EQ((Float4{0.8f, 0.8f, 0.8f, 1}), value(m, 0x910)) << broken.constData();
  }
  // A file that cannot be read gives no material at all.
  EXPECT_EQ(nullptr, ImportMaterialJsInfo(dir.filePath("missing.jsinfo"), "key", *session, created));
  // A folder exists but cannot be read as a file, so it counts as unreadable too.
  EXPECT_EQ(nullptr, ImportMaterialJsInfo(dir.path(), "key", *session, created));
}

TEST_F(kvnMaterialTranslation, TextureChannelsGetTheUvTransformNodes)
{
  // The same file serves three channels. Only the diffuse one has a map scale and offset, so the
  // others show what happens without them.
  const QString body = QStringLiteral(R"("diffuseColor":{"valueType":2,"scalarValue":[0.5,0,0,1],)"
                                      R"("mapScale":[2,3],"mapOffset":[0.5,0.25],"stringValue":"%1"},)"
                                      R"("specularColor":{"valueType":2,"stringValue":"%1"},)"
                                      R"("normal":{"valueType":2,"scalarValue":[1,1,1,1],"stringValue":"%1"})")
                         .arg(texture);
  pvr_material_node m = build(layer(body));
  const pvr_input_value diffuse = input(m, 0x910);
  // The kind is asserted before the object is followed, as the checks below would otherwise work
  // on something that is no node.
  ASSERT_EQ(PVR_INPUT_KIND_NODE, diffuse.kind);
  EXPECT_EQ(PVR_NODE_IMAGE_TEXTURE, typeOf(diffuse.object));
  EXPECT_EQ(PVR_INPUT_KIND_NODE, input(m, 0x91E).kind);
  EXPECT_EQ((Float4{0, 0, 0, 0}), value(m, 0x924)) << "the missing emission replaces the diffuse texture there";
  EXPECT_FLOAT_EQ(0.5f, value(m, 0x927)[0]) << "the weight of a texture is its x";
  // (uv + offset) x scale
  const pvr_input_value uv = input(diffuse.object, PVR_INPUT_UV);
  // The nodes are walked from the result back to the source: the product, its sum, then the
  // lookup. A uv of (0.25, 0.25) becomes (0.75, 0.5) after the offset and (1.5, 1.5) after the
  // scale.
  ASSERT_EQ(PVR_INPUT_KIND_NODE, uv.kind);
  EXPECT_EQ(PVR_OP_MUL, uvalue(uv.object, PVR_INPUT_OP));
  EXPECT_EQ((Float4{2, 3, 0, 0}), value(uv.object, PVR_INPUT_COLOR1));
  const pvr_object add = input(uv.object, PVR_INPUT_COLOR0).object;
  EXPECT_EQ(PVR_OP_ADD, uvalue(add, PVR_INPUT_OP));
  EXPECT_EQ((Float4{0.5f, 0.25f, 0, 0}), value(add, PVR_INPUT_COLOR1));
  const pvr_object lookup = input(add, PVR_INPUT_COLOR0).object;
  EXPECT_EQ(PVR_NODE_INPUT_LOOKUP, typeOf(lookup));
  EXPECT_EQ(PVR_LOOKUP_UV, uvalue(lookup, PVR_INPUT_VALUE));
  EXPECT_EQ(PVR_INPUT_KIND_IMAGE, input(diffuse.object, PVR_INPUT_DATA).kind);
  // Specular without a map scale: (0, 0); its weight stays the specular weight times x (0).
  const pvr_input_value specular = input(m, 0x913);
  ASSERT_EQ(PVR_INPUT_KIND_NODE, specular.kind);
  EXPECT_EQ((Float4{0, 0, 0, 0}), value(input(specular.object, PVR_INPUT_UV).object, PVR_INPUT_COLOR1));
  EXPECT_EQ((Float4{0, 0, 0, 0}), value(m, 0x928));
  // The normal map on its four inputs.
  for (unsigned key : {0x912u, 0x923u, 0x929u, 0x92Bu})
    EXPECT_EQ(PVR_INPUT_KIND_NODE, input(m, key).kind) << std::hex << key;
  // Per texture channel: an image and four nodes, plus the material.
  EXPECT_EQ(1u + 3u * 5u, created.size());
  // A texture that is not there: no node, the weight still set.
  m = build(layer(R"("diffuseColor":{"valueType":2,"scalarValue":[1,0,0,1],"stringValue":"nowhere/none.png"})"));
  // The channel's input stays unset while its weight is 1, so a weight alone does not prove that a
  // texture was loaded.
  EXPECT_EQ(PVR_INPUT_KIND_NONE, input(m, 0x910).kind);
  EXPECT_EQ((Float4{1, 1, 1, 1}), value(m, 0x927));
}

TEST_F(kvnMaterialTranslation, FireUsesItsFixedTextures)
{
  // Found through the contents path, as the server ships them.
  const QString body = QStringLiteral(R"("diffuseColor":{"valueType":1,"scalarValue":[0,0,1,1]})");
  // The layer asks for plain blue, yet type 4 must put a texture node in its place.
  pvr_material_node m = build(layer(body, 4));
  ASSERT_EQ(PVR_INPUT_KIND_NODE, input(m, 0x910).kind);
  ASSERT_EQ(PVR_INPUT_KIND_NODE, input(m, 0x926).kind);
  // The fixed texture comes with a scale of (1, 1), unlike a described texture without a map
  // scale, which gets (0, 0).
  EXPECT_EQ((Float4{1, 1, 0, 0}), value(input(input(m, 0x910).object, PVR_INPUT_UV).object, PVR_INPUT_COLOR1));
  // Neither the root nor the layer describes a normal here; the texture follows from shader type 3
  // alone.
  const kvnMaterialChannel read = readMaterialChannel({QJsonObject(), QJsonObject{{"shaderType", 3}}}, kChannelNormal);
  EXPECT_EQ(2, read.kind);
  EXPECT_EQ("Textures/Generic/Water/T_Water_Normal.tga", read.texturePath);
}

TEST_F(kvnMaterialTranslation, TexturePathsAndLoading)
{
  // One side is over the limit of 4096. Scaling by 4096 / 5000 turns the height of 10 into 8.192,
  // hence the 8 expected below.
  QImage bigger(5000, 10, QImage::Format_RGB32);
  bigger.fill(Qt::white);
  ASSERT_TRUE(bigger.save(dir.filePath("wide.png")));
  // PNG data under an upper-case HDR suffix shows that the loader is chosen by the suffix,
  // ignoring case, and not by the content.
  ASSERT_TRUE(QFile::copy(texture, dir.filePath("picture.HDR")));
  // Path rules.
  EXPECT_EQ(QString(), resolveTexturePath(""));
  EXPECT_EQ(QString(), resolveTexturePath(dir.filePath("a,b.png")));
  EXPECT_EQ(QString(), resolveTexturePath(dir.path() + "/"));
  EXPECT_EQ(QString(), resolveTexturePath("textures\\"));
  EXPECT_EQ(texture, resolveTexturePath(texture));
  // A path that leads nowhere still comes back, with its slashes turned.
  EXPECT_EQ("sub/none.png", resolveTexturePath("sub\\none.png"));
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  const QString working = QDir::currentPath();
  QDir::setCurrent(dir.path());
  EXPECT_EQ(texture, resolveTexturePath("orange.png")) << "a bare name from the working directory";
  QDir::setCurrent(working);

  const auto pixel = [](pvr_image image) {
    // Starts at -1, which no converted pixel can hold, so a read that writes nothing is noticed.
    Float4 rgba{-1, -1, -1, -1};
    EXPECT_EQ(PVR_SUCCESS, pvrImageGetPixel(image, 0, 0, rgba.data()));
    return rgba;
  };
  pvr_context context = session->context;
  pvr_image plain = loadTextureImage(context, texture);
  pvr_image inverted = loadInvertedTextureImage(context, texture);
  ASSERT_NE(nullptr, plain);
  ASSERT_NE(nullptr, inverted);
  // The green byte 128 gives 128 / 255 = 0.50196 and 0.49804 inverted. Alpha is 1 in the inverted
  // image as well, because it is not turned round.
  const Float4 p = pixel(plain), q = pixel(inverted);
  EXPECT_FLOAT_EQ(1, p[0]);
  EXPECT_NEAR(0.50196, p[1], 1e-5);
  EXPECT_FLOAT_EQ(0, p[2]);
  EXPECT_FLOAT_EQ(0, q[0]);
  EXPECT_NEAR(0.49804, q[1], 1e-5);
  EXPECT_FLOAT_EQ(1, q[2]);
  EXPECT_FLOAT_EQ(1, q[3]);
  // Long textures are scaled down before the conversion.
  pvr_image wide = loadTextureImage(context, dir.filePath("wide.png"));
  unsigned w = 0, h = 0;
  ASSERT_EQ(PVR_SUCCESS, pvrImageGetSize(wide, &w, &h));
  EXPECT_EQ(unsigned(kMaxTextureSide), w);
  EXPECT_EQ(8u, h);
  // A picture whose decoding would pass the bound is left out before it is decoded.
  kvn::testing::writeFile(dir.filePath("huge.gif"), kvnGifClaiming(11308, 11308));
  EXPECT_EQ(nullptr, loadTextureImage(context, dir.filePath("huge.gif")));
  // ".HDR" goes to the renderer's own loader, which reads no PNG; the opacity loader reads it.
  EXPECT_EQ(nullptr, loadTextureImage(context, dir.filePath("picture.HDR")));
  pvr_image opacity = loadInvertedTextureImage(context, dir.filePath("picture.HDR"));
  EXPECT_NE(nullptr, opacity);
  // Folders and devices give no texture.
  EXPECT_EQ(nullptr, loadTextureImage(context, dir.path()));
  EXPECT_EQ(nullptr, loadTextureImage(context, "/dev/null"));
  // These images came from direct calls and are not in the created list, so TearDown would not
  // delete them.
  for (pvr_object o : {plain, inverted, wide, opacity})
    pvrObjectDelete(o);
}
