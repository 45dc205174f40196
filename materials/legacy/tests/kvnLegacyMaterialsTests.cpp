// The older library's XML materials: the values and kinds as tables, whole
// files into drawing materials, the texture search with its project copy, the
// conversion of library materials into ".jsinfo" files, and the asynchronous
// import with and without the physics renderer.
#include "kvnLegacyMaterials.h"
#include "kvnMaterialService.h"

#include "kvnMaterialsPhysicsRender.h"
#include "kvnMaterialProjectTest.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QJsonArray>

#include <chrono>
#include <stdexcept>

namespace
{
namespace legacy = kvnLegacyMaterials;
using Layer = kvnMaterialSurfaceLayer;

// Builds one name, type and value triple. Both texts go in through a single arg call, so a percent
// sign and digit inside the value are not taken for a place marker. The type is 0 in every triple
// made here, whatever the value holds.
QString param(const char* name, const QString& value)
{
  return QStringLiteral("<paramName><string>%1</string></paramName><paramType>0</paramType><value>%2</value>")
    .arg(QLatin1String(name), value);
}

// The count comes from the list itself, so it agrees with the triples that follow; a test that
// needs a wrong count writes its own XML. The joined triples are inserted last, after the number,
// so their text is not searched for markers again. An empty list gives a count of 0 and no
// triples.
QString list(const QStringList& params)
{
  return QStringLiteral("<Interface><paramCount>%1</paramCount>%2</Interface>")
    .arg(params.size())
    .arg(params.join(QString()));
}

// Numbers are written in Qt's default short form: 0.5, 0.25 and 1 become the texts "0.5", "0.25"
// and "1", which the numeric test accepts.
QString colour(double r, double g, double b)
{
  return QStringLiteral("<R>%1</R><G>%2</G><B>%3</B>").arg(r).arg(g).arg(b);
}

// Wraps a parameter list in an element named by the tag. The result can be the value of another
// param, which is how the tests nest shaders to whatever depth they need.
QString shader(const char* tag, const QStringList& params)
{
  return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), list(params));
}

// The three lists end up in separate places: geometry in the material layer, emission in a layer
// inside the geometry element, base beside the geometry. Each place has its own definition name,
// and the caller's definition goes to the base one, which gives the kind and the description.
QByteArray material(const QString& definition, const QStringList& geometry, const QStringList& base,
                    const QStringList& emission = {})
{
  return QStringLiteral("<?xml version=\"1.0\"?><boost_serialization><material><textureSpace/>"
                        "<geometry><MaterialLayer><definitionName><string>BaseGeometry</string></definitionName>%1"
                        "</MaterialLayer><emissionLayer><definitionName><string>Emission</string></definitionName>%2"
                        "</emissionLayer></geometry><base><definitionName><string>%3</string></definitionName>%4"
                        "</base></material></boost_serialization>")
    .arg(list(geometry), list(emission), definition, list(base))
    .toUtf8();
}

// The Part's water: opacity 1 in a float shader, an empty bump map, a white tint.
QByteArray water()
{
  return material(QStringLiteral("Water"),
                  {param("Opacity", shader("FloatShader", {param("Value", QStringLiteral("1"))})),
                   param("Normal", shader("BumpMap", {}))},
                  {param("Tint", shader("ColourShader", {param("Colour", colour(1, 1, 1))}))});
}

// The text is wrapped in a value element because a bare leaf such as "oak.jpg" is not an XML
// document. The caller owns the document, since a DOM element refers to the document's tree and
// must not be used after it is gone or refilled by the next call. The check is an EXPECT because a
// fatal assertion cannot stand in a function that returns a value.
QDomElement valueElement(const QString& xml, QDomDocument& document)
{
  EXPECT_TRUE(document.setContent(QStringLiteral("<value>%1</value>").arg(xml)));
  return document.documentElement();
}

QJsonArray numbers(std::initializer_list<double> values)
{
  QJsonArray array;
  for (double v : values)
    array.append(v);
  return array;
}

// Converts from an empty base layer and without a texture resolver, so these tests need neither a
// drawing nor files on disk.
legacy::Conversion convert(const QByteArray& bytes)
{
  return legacy::convertDocument(bytes, QJsonObject(), nullptr);
}

// The base class supplies the drawing and the folders the file tests write to. Tests of plain
// values and kinds use TEST without it.
class LegacyMaterialsTest : public kvnMaterialProjectTest
{
protected:
  QString write(const QString& path, const QByteArray& bytes) { return kvnWriteMaterialFile(path, bytes); }
  QJsonObject baseLayer(const OdDbObjectId& id)
  {
    return kvnMaterialService::getExtendedMaterial(id)->surfaceLayer(0);
  }
  // Counts all entries of the drawing's material dictionary, including those it had before, so the
  // tests compare with a count taken beforehand instead of a fixed number.
  int materialCount()
  {
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject();
    return int(dictionary->numEntries());
  }
};
} // namespace

TEST(LegacyMaterialValues, NumericTextsFollowTheOldRules)
{
  // A comma is accepted like a dot, while a trailing space or an empty text is not. The long run
  // of nines is refused although it consists of digits. The result matters beyond the number
  // itself, because a refused leaf text is read as an image name.
  const struct
  {
    const char* text;
    bool numeric;
  } cases[] = {{"1", true},         {"0", true},          {"-0.25", true},     {"1.5e+00", true},
               {"1,5", true},       {"1.5E+00", false},   {"", false},         {"abc", false},
               {"1 ", false},       {"99999999999999999999", false},         {"oak.jpg", false}};
  for (const auto& c : cases)
    EXPECT_EQ(legacy::isNumericText(QLatin1String(c.text)), c.numeric) << c.text;
}

TEST(LegacyMaterialValues, ValueElementsBecomeChannelValues)
{
  QDomDocument document;
  // A colour gets 1 as its fourth component, but black gets 0 there as well. A pair fills the
  // first two components and leaves zeros, and a scalar is spread over all four: 1.5e+00 gives 1.5
  // four times. With a file name present, the other children of the element are ignored.
  const struct
  {
    const char* what;
    QString xml;
    QJsonObject expected;
  } cases[] = {
    {"colour", colour(0.5, 0.25, 1), vectorChannelValue(0.5f, 0.25f, 1, 1)},
    {"black colour", colour(0, 0, 0), vectorChannelValue(0, 0, 0, 0)},
    {"pair", QStringLiteral("<u>2</u><v>3</v>"), vectorChannelValue(2, 3, 0, 0)},
    {"scalar", QStringLiteral("1.5e+00"), vectorChannelValue(1.5f, 1.5f, 1.5f, 1.5f)},
    {"capital exponent", QStringLiteral("1.5E+00"),
     textureChannelValue(QStringLiteral("1.5E+00"), QVector2D(1, 1), QVector2D(0, 0))},
    {"image leaf", QStringLiteral("oak.jpg"), textureChannelValue(QStringLiteral("oak.jpg"), QVector2D(1, 1), QVector2D(0, 0))},
    {"texture with file name",
     QStringLiteral("<fileName>maps/oak.jpg</fileName><a>1</a><b>2</b><c>3</c>"),
     textureChannelValue(QStringLiteral("maps/oak.jpg"), QVector2D(1, 1), QVector2D(0, 0))},
  };
  for (const auto& c : cases)
  {
    // Each case starts from the default value and the whole object is compared, so a leftover or
    // extra key fails the test as well as a wrong number.
    QJsonObject value = defaultChannelValue();
    legacy::convertParamValue(QStringLiteral("x"), valueElement(c.xml, document), value);
    EXPECT_EQ(value, c.expected) << c.what;
  }
}

TEST(LegacyMaterialValues, ParametersPickTheirValueFromTheirNestedList)
{
  QDomDocument document;
  // This shader becomes the value of a parameter inside another shader, so its scale (2, 3) and
  // offset (0.25, 0.5) have to travel up two lists to reach the texture.
  const QString space = shader("TextureSpace", {param("Scale", QStringLiteral("<u>2</u><v>3</v>")),
                                                param("Offset", QStringLiteral("<u>0.25</u><v>0.5</v>"))});
  // Scale, offset and image are compared for textures alone; in the last two rows they are
  // fillers. An empty list counts as known although it yields no value, so the result is true with
  // the type kNone.
  const struct
  {
    const char* what;
    QString xml;
    bool known;
    QJsonArray scale, offset;
    QString image;
    int type;
  } cases[] = {
    {"image with texture space",
     shader("ImageShader", {param("Image", QStringLiteral("oak.jpg")), param("TextureSpace", space)}), true,
     numbers({2, 3}), numbers({0.25, 0.5}), QStringLiteral("oak.jpg"), Layer::kTexture},
    {"image alone", shader("ImageShader", {param("Image", QStringLiteral("oak.jpg"))}), true, numbers({1, 1}),
     numbers({0, 0}), QStringLiteral("oak.jpg"), Layer::kTexture},
    {"image with scale and offset",
     shader("ImageShader", {param("Image", QStringLiteral("oak.jpg")), param("Scale", QStringLiteral("<u>4</u><v>5</v>")),
                            param("Offset", QStringLiteral("<u>1</u><v>2</v>"))}),
     true, numbers({4, 5}), numbers({1, 2}), QStringLiteral("oak.jpg"), Layer::kTexture},
    {"unknown names", shader("Other", {param("Zeta", QStringLiteral("2")), param("Alpha", QStringLiteral("0.5"))}),
     false, numbers({0, 0}), numbers({0, 0}), QString(), Layer::kConstant},
    {"empty list", shader("BumpMap", {}), true, numbers({0, 0}), numbers({0, 0}), QString(), Layer::kNone},
  };
  for (const auto& c : cases)
  {
    QJsonObject value;
    QString named;
    EXPECT_EQ(legacy::parseParamXml(QStringLiteral("Diffuse"), valueElement(c.xml, document), value, named), c.known)
      << c.what;
    // The name handed back is the one passed in, also when the value was taken from a nested entry
    // such as "Alpha".
    EXPECT_EQ(named, QStringLiteral("Diffuse"));
    EXPECT_EQ(Layer::valueType(value), c.type) << c.what;
    if (c.type == Layer::kTexture)
    {
      EXPECT_EQ(value.value(QStringLiteral("mapScale")).toArray(), c.scale) << c.what;
      EXPECT_EQ(value.value(QStringLiteral("mapOffset")).toArray(), c.offset) << c.what;
      EXPECT_EQ(Layer::stringValue(value), c.image) << c.what;
    }
  }
  // The smallest name wins among unknown ones.
  QJsonObject value;
  QString named;
  // The entries sit in a QMap, which is ordered by key, so "Alpha" with 0.5 comes before "Zeta"
  // with 2 although it is written second. The index refers to the "unknown names" row and must
  // follow it if rows are added above.
  legacy::parseParamXml(QStringLiteral("x"), valueElement(cases[3].xml, document), value, named);
  EXPECT_FLOAT_EQ(Layer::scalarValue(value).x(), 0.5f);
}

TEST(LegacyMaterialValues, AParameterCountBeyondTheChildrenReadsOnlyWhatIsThere)
{
  QDomDocument document;
  // Two billion still fits a 32-bit int, so the count is read as a valid number and has to be
  // bounded by the children. Trusting it would mean two billion steps for a single triple.
  ASSERT_TRUE(document.setContent(QStringLiteral("<Interface><paramCount>2000000000</paramCount>%1</Interface>")
                                    .arg(param("Value", QStringLiteral("1")))));
  const QMap<QString, QDomElement> entries = legacy::parseInterfaceXml(document.documentElement());
  // Besides the real entry the map holds a null element under the empty name. Code that walks the
  // map has to cope with it.
  EXPECT_EQ(entries.keys(), (QStringList{QString(), QStringLiteral("Value")}));
  EXPECT_TRUE(entries.value(QString()).isNull());
}

TEST(LegacyMaterialValues, ShadersNestedTooDeeplyStayAtTheirDefault)
{
  // Built from the inside out: the pair is wrapped 32 + 5 = 37 times. Each wrap adds three
  // elements (shader, list, value), so the XML is 113 deep, well below kMaxElementDepth. The
  // shader limit is therefore the one that takes effect.
  QString xml = QStringLiteral("<u>2</u><v>3</v>");
  for (int i = 0; i < legacy::kMaxShaderNesting + 5; ++i)
    xml = shader("Space", {param("Scale", xml)});
  QDomDocument document;
  QJsonObject value = defaultChannelValue();
  legacy::convertParamValue(QStringLiteral("x"), valueElement(xml, document), value);
  // The innermost pair (2, 3) must not show up, and the levels above the limit must not leave a
  // half-filled value either.
  EXPECT_EQ(value, defaultChannelValue());
}

TEST(LegacyMaterialKinds, DefinitionNamesGiveKindsTemplatesAndPresets)
{
  const QString cc = QLatin1String(legacy::kClearCoatTag);
  // A null presetChannel marks a kind that writes no presets. Letter case does not matter for the
  // match, but the tag keeps the definition's own spelling, as "GLASS" shows. The order of the
  // tests counts: "Rubber Metal" is a metal, while "Rubber" alone gets the matte template.
  const struct
  {
    const char* definition;
    int type;
    QString tags;
    const char* presetChannel;
  } cases[] = {
    {"Clear Glass", 2, QStringLiteral("Clear Glass"), "opacity"},
    {"GLASS", 2, QStringLiteral("GLASS"), "opacity"},
    {"Water", 3, QStringLiteral("Water"), "opacity"},
    {"Hot Fire", 4, QStringLiteral("Hot Fire"), "opacity"},
    {"Polished Chrome", 1, QStringLiteral("Polished Chrome"), "metalness"},
    {"Rubber Metal", 1, QStringLiteral("Rubber Metal"), "metalness"},
    {"Rubber", 0, QStringLiteral("[ConfigurableMaterialMatte]"), nullptr},
    {"Copper", 1, QStringLiteral("Copper"), "metalness"},
    {"Matte Wall", 0, QStringLiteral("[ConfigurableMaterialMatte]"), nullptr},
    {"Diffuse", 0, QStringLiteral("[ConfigurableMaterial]"), nullptr},
    {"Mirror", 0, QStringLiteral("Mirror"), nullptr},
    {"Car Paint", 0, cc, nullptr},
    {"High Gloss", 0, cc, nullptr},
    {"Stone", 0, QStringLiteral("Stone"), nullptr},
  };
  for (const auto& c : cases)
  {
    QJsonObject presets;
    const legacy::Kind kind = legacy::kindOfDefinition(QLatin1String(c.definition), &presets);
    EXPECT_EQ(kind.shaderType, c.type) << c.definition;
    EXPECT_EQ(kind.shaderTags, c.tags) << c.definition;
    // The diffuse colour serves as the sign of presets here: the kinds in the table that preset
    // opacity or metalness preset it too.
    EXPECT_EQ(presets.contains(QStringLiteral("diffuseColor")), c.presetChannel != nullptr) << c.definition;
    if (c.presetChannel)
    {
      EXPECT_TRUE(presets.contains(QLatin1String(c.presetChannel))) << c.definition;
    }
  }
  QJsonObject presets;
  legacy::kindOfDefinition(QStringLiteral("Polished Chrome"), &presets);
  EXPECT_EQ(presets.value(QStringLiteral("diffuseColor")).toObject(), colorChannelValue(QColor(255, 255, 255)));
  EXPECT_EQ(presets.value(QStringLiteral("metalness")).toObject(), vectorChannelValue(1, 1, 1, 1));
}

TEST(LegacyMaterialKinds, TheWaterFileAndParametersOverPresets)
{
  const legacy::Conversion conversion = convert(water());
  const QJsonObject& layer = conversion.layer;
  EXPECT_EQ(conversion.description, QStringLiteral("Water"));
  EXPECT_EQ(layer.value(QStringLiteral("shaderType")).toInt(), 3);
  EXPECT_EQ(layer.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("Water"));
  EXPECT_EQ(layer.value(QStringLiteral("diffuseColor")).toObject(), vectorChannelValue(1, 1, 1, 1));
  EXPECT_EQ(layer.value(QStringLiteral("opacity")).toObject(), vectorChannelValue(1, 1, 1, 1));
  // The water file has a "Normal" parameter, but its bump map is empty, so no channel is written
  // for it.
  EXPECT_FALSE(layer.contains(QStringLiteral("normal")));

  // A black colour never replaces a preset; clear coat parameters set the
  // clear-coat template; the grazing reflectivity scales the specular colour.
  const legacy::Conversion glass = convert(material(
    QStringLiteral("Glass"), {},
    {param("Colour", colour(0, 0, 0)), param("Coat", QStringLiteral("0.5")),
     param("SpecularColor", colour(0.5, 0.5, 0.5)), param("GrazingReflectivity", colour(1, 1, 1))}));
  // The file gives black for "Colour", yet the white preset of the glass kind is still there.
  EXPECT_EQ(glass.layer.value(QStringLiteral("diffuseColor")).toObject(), colorChannelValue(QColor(255, 255, 255)));
  EXPECT_EQ(glass.layer.value(QStringLiteral("clearcoat")).toObject(), vectorChannelValue(0.5f, 0.5f, 0.5f, 0.5f));
  // The kind alone would have left the definition name as the tag; the "Coat" parameter replaces
  // it with the clear-coat template.
  EXPECT_EQ(glass.layer.value(QStringLiteral("shaderTags")).toString(), QLatin1String(legacy::kClearCoatTag));
  // Scaling works per component: 0.5 times the grazing value 1 stays 0.5, and the fourth component
  // is 1.
  EXPECT_EQ(glass.layer.value(QStringLiteral("specularColor")).toObject(), vectorChannelValue(0.5f, 0.5f, 0.5f, 1));

  // Malformed bytes read as an empty document: the presets of no kind.
  const legacy::Conversion broken = convert(QByteArray("<material><base><definitionName><string>Water"));
  // The cut-off bytes do contain "Water", which would give type 3 if the part before the break
  // were used.
  EXPECT_EQ(broken.layer.value(QStringLiteral("shaderType")).toInt(), 0);
  EXPECT_EQ(broken.description, QString());
}

TEST_F(LegacyMaterialsTest, AFileBecomesADrawingMaterialAndTheUpgradeKeepsItsClearCoat)
{
  const QString path = write(m_library + QStringLiteral("/Materials/Lacquer.xml"),
                             material(QStringLiteral("Car Paint"), {},
                                      {param("Colour", colour(0.8, 0.1, 0.1)), param("ClearCoat", QStringLiteral("0.7"))}));
  OdDbObjectId id;
  legacy::createMaterialFromXML(m_db.get(), path, id, false, {});
  ASSERT_FALSE(id.isNull());
  const OdSharedPtr<IkvnAdvancedMaterialWrapper> record = kvnMaterialService::getExtendedMaterial(id);
  // The display name comes from the file name, the description from the definition name.
  EXPECT_EQ(record->displayName(), QStringLiteral("Lacquer"));
  EXPECT_EQ(record->description(), QStringLiteral("Car Paint"));
  const QJsonObject layer = record->surfaceLayer(0);
  // The tag is spelled out here instead of using kClearCoatTag, so a change of the constant's text
  // is noticed.
  EXPECT_EQ(layer.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("[ConfigurableMaterialCCoat]"));
  EXPECT_FLOAT_EQ(Layer::scalarValue(layer.value(QStringLiteral("clearcoat")).toObject()).x(), 0.7f);
  EXPECT_NEAR(Layer::scalarValue(layer.value(QStringLiteral("diffuseColor")).toObject()).x(), 0.8f, 1e-6);
  OdDbMaterialPtr made = OdDbMaterial::cast(id.openObject().get());
  // The drawing material itself is named by its object reference, not "Lacquer"; the readable name
  // is kept in the extended record.
  EXPECT_EQ(made->name().toQString(), kvnFindService<IkvnDrawingIdentity>()->objectReference(id));

  // A file that cannot be read, or one above the limits, makes nothing.
  const int before = materialCount();
  OdDbObjectId none;
  // The second file has 257 nested elements, one above the limit of 256. It is well formed, so the
  // depth limit refuses it and not the parser.
  for (const QString& refused :
       {m_library + QStringLiteral("/Materials/Gone.xml"),
        write(m_dir.filePath(QStringLiteral("deep.xml")),
              QByteArray("<a>").repeated(legacy::kMaxElementDepth + 1) + QByteArray("</a>").repeated(legacy::kMaxElementDepth + 1))})
    EXPECT_THROW(legacy::createMaterialFromXML(m_db.get(), refused, none, false, {}), std::runtime_error);
  // EXPECT_THROW checks the type of the exception but not its text, so the message is compared in
  // a separate call.
  try
  {
    legacy::createMaterialFromXML(m_db.get(), m_dir.filePath(QStringLiteral("gone.xml")), none, false, {});
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_STREQ(error.what(), "Unable to open file");
  }
  // None of the refused files may leave an empty material behind, so a file has to be read before
  // its material is made.
  EXPECT_EQ(materialCount(), before);
  EXPECT_TRUE(none.isNull());
}

TEST_F(LegacyMaterialsTest, TexturesAreFoundBesideTheFileAndCopiedIntoTheProject)
{
  const QString folder = m_dir.filePath(QStringLiteral("old"));
  write(folder + QStringLiteral("/SessionImages_maps/oak.jpg"), "oak");
  write(folder + QStringLiteral("/deeper/down/bark.jpg"), "bark");
  write(m_root + QStringLiteral("/Textures/guidD/inside.jpg"), "inside");
  // The folder part of the old name does not have to exist: "maps/oak.jpg" is found by its file
  // name in the session images, and "bark.jpg" two folders further down. When nothing is found,
  // the bare file name remains. The copy of oak.jpg made here is needed by the later cases.
  const struct
  {
    const char* name;
    QString expected;
  } cases[] = {
    // Found in the session images, copied, named relative to the drawing's folder.
    {"maps/oak.jpg", QStringLiteral("../projects/project/Textures/guidD/oak.jpg")},
    {"bark.jpg", QStringLiteral("../projects/project/Textures/guidD/bark.jpg")},
    {"C:/gone/missing.jpg", QStringLiteral("missing.jpg")},
  };
  for (const auto& c : cases)
  {
    QJsonObject value = textureChannelValue(QLatin1String(c.name), QVector2D(1, 1), QVector2D(0, 0));
    legacy::resolveLegacyTexture(folder, m_db.get(), value);
    EXPECT_EQ(Layer::stringValue(value), c.expected) << c.name;
  }
  EXPECT_EQ(kvnReadMaterialFile(m_textures + QStringLiteral("/oak.jpg")), QByteArray("oak"));
  // The copy must be readable by other users of the project but not writable by the group or by
  // others.
  const QFileDevice::Permissions mode = QFileInfo(m_textures + QStringLiteral("/oak.jpg")).permissions();
  EXPECT_TRUE(mode & QFileDevice::ReadOther);
  EXPECT_FALSE(mode & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
  // A picture of the name from another material: its own under a free name, or
  // the copy already there when it is the same.
  const struct
  {
    const char* folder;
    QByteArray bytes;
    QString expected;
  } others[] = {{"other", "other oak", QStringLiteral("../projects/project/Textures/guidD/oak_1.jpg")},
                {"same", "oak", QStringLiteral("../projects/project/Textures/guidD/oak.jpg")}};
  for (const auto& o : others)
  {
    const QString another = m_dir.filePath(QLatin1String(o.folder));
    write(another + QStringLiteral("/oak.jpg"), o.bytes);
    QJsonObject value = textureChannelValue(QStringLiteral("oak.jpg"), QVector2D(1, 1), QVector2D(0, 0));
    legacy::resolveLegacyTexture(another, m_db.get(), value);
    EXPECT_EQ(Layer::stringValue(value), o.expected) << o.folder;
    EXPECT_EQ(kvnReadMaterialFile(m_textures + QLatin1Char('/') + QFileInfo(o.expected).fileName()), o.bytes);
  }
  // A texture already in the project stays where it is; a constant is left alone.
  const QString inside = m_root + QStringLiteral("/Textures/guidD/inside.jpg");
  QJsonObject value = textureChannelValue(inside, QVector2D(1, 1), QVector2D(0, 0));
  legacy::resolveLegacyTexture(folder, m_db.get(), value);
  // The path stays absolute as it was given; the relative form is for files that were copied.
  EXPECT_EQ(Layer::stringValue(value), inside);
  QJsonObject constant = vectorChannelValue(1, 1, 1, 1);
  legacy::resolveLegacyTexture(folder, m_db.get(), constant);
  EXPECT_EQ(constant, vectorChannelValue(1, 1, 1, 1));
}

TEST_F(LegacyMaterialsTest, LibraryMaterialsAreConvertedOnceAndKeepTheirXml)
{
  const QString stem = m_library + QStringLiteral("/Materials/Wood/Oak");
  write(stem + QStringLiteral(".xml"), water());
  // A description file for the ".xml" may already exist under the longer name. Its display name
  // and category are carried over into the new ".jsinfo", and the old file is then removed.
  write(stem + QStringLiteral(".xml.jsinfo"), R"({"DisplayName_en_GB": "Oak tree", "Category": "Wood"})");
  const int before = materialCount();

  QString relative = QStringLiteral("Wood/Oak.xml");
  // The material service does the conversion; here the module's own functions stand in for it.
  class Service : public IkvnPhysicsMaterialsModule
  {
  public:
    // Both overrides forward to the functions under test, so the conversion runs for real and its
    // result is read back from the drawing.
    void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool flag,
                               QMap<QString, QString> options) override
    {
      legacy::createMaterialFromXML(pDb, path, id, flag, options);
    }
    OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
    {
      return kvnMaterialService::getExtendedMaterial(id);
    }
  } service;
  EXPECT_TRUE(legacy::convertOldLibraryMaterial(relative, m_db.get(), nullptr, &service));
  EXPECT_EQ(relative, QStringLiteral("Wood/Oak.xml"));
  EXPECT_TRUE(QFileInfo::exists(stem + QStringLiteral(".xml")));
  EXPECT_FALSE(QFileInfo::exists(stem + QStringLiteral(".xml.jsinfo")));
  // Read back from the file on disk, because the drawing material that held the conversion has
  // been removed by now.
  kvnOdAdvancedMaterialWrapper converted(stem + QStringLiteral(".jsinfo"));
  ASSERT_EQ(converted.layerCount(), 1);
  EXPECT_EQ(converted.surfaceLayer(0).value(QStringLiteral("shaderType")).toInt(), 3);
  EXPECT_EQ(converted.json().value(QStringLiteral("DisplayName_en_GB")).toString(), QStringLiteral("Oak tree"));
  EXPECT_EQ(converted.json().value(QStringLiteral("Category")).toString(), QStringLiteral("Wood"));
  // Without an id the drawing material only served the conversion.
  EXPECT_EQ(materialCount(), before);

  // Converted once: a user's edits are never converted over.
  const QByteArray edited = kvnReadMaterialFile(stem + QStringLiteral(".jsinfo")).replace("Oak tree", "Edited oak");
  // The edited text differs from what a conversion would write, so a second conversion would be
  // noticed in the comparison below.
  write(stem + QStringLiteral(".jsinfo"), edited);
  OdDbObjectId id;
  EXPECT_FALSE(legacy::convertOldLibraryMaterial(stem + QStringLiteral(".xml"), m_db.get(), &id, &service));
  EXPECT_EQ(kvnReadMaterialFile(stem + QStringLiteral(".jsinfo")), edited);
  EXPECT_TRUE(id.isNull());

  // With an id the material stays and is handed back.
  write(m_library + QStringLiteral("/Materials/Water/Pond.xml"), water());
  // The path has no extension here, while the earlier calls had ".xml"; both forms are accepted.
  EXPECT_TRUE(legacy::convertOldLibraryMaterial(QStringLiteral("Water/Pond"), m_db.get(), &id, &service));
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(materialCount(), before + 1);

  // Paths that lead out of the library, no drawing, no ".xml": nothing happens.
  write(m_dir.filePath(QStringLiteral("Outside.xml")), water());
  QString out = QStringLiteral("../../Outside.xml");
  // The file outside exists and holds a valid material, so it is the path leading out of the
  // library that gets it refused.
  EXPECT_FALSE(legacy::convertOldLibraryMaterial(out, m_db.get(), nullptr, &service));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Outside.jsinfo"))));
  EXPECT_FALSE(legacy::convertOldLibraryMaterial(QStringLiteral("Water/Pond"), nullptr, nullptr, &service));
  EXPECT_FALSE(legacy::convertOldLibraryMaterial(QStringLiteral("Water/None"), m_db.get(), nullptr, &service));
}

TEST_F(LegacyMaterialsTest, TheRendererTakesTheImportWhenItIsThere)
{
  kvnMaterialsPhysicsRender render;
  // The registry refers to a local object, so it has to be unregistered before the test ends;
  // later tests would otherwise find a renderer that is gone.
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &render);
  const QString path = write(m_library + QStringLiteral("/Materials/Oak.xml"), water());
  OdDbObjectId id;
  legacy::createMaterialFromXML(m_db.get(), path, id, true, {});
  EXPECT_EQ(render.imported, QStringList{path});
  // With a renderer present the synchronous call makes no drawing material itself, so the id stays
  // as the renderer left it.
  EXPECT_TRUE(id.isNull());

  // Asynchronous: the material is made at once, the renderer runs on the GUI thread.
  kvnLegacyImportQueue queue;
  std::future<OdDbObjectId> future = queue.request(m_db.get(), path, true, {});
  // The job waits in the event loop of this thread, which has not run since the request, so the
  // future cannot be ready yet.
  EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  QCoreApplication::processEvents();
  // This has to be a fatal check: the job runs on this same thread, so get() on a future that is
  // not ready would block for good.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(future.get(), render.receivedId);
  // The renderer was given an existing material, since the queue makes it at the time of the
  // request.
  EXPECT_FALSE(render.receivedId.isNull());
  EXPECT_EQ(render.importThread, QCoreApplication::instance()->thread());
  app()->unregisterService(QStringLiteral("kvn.IPhysicsRender"), &render);
}

TEST_F(LegacyMaterialsTest, AsynchronousImportsShareOneResultPerPathAndAlwaysAnswer)
{
  const QString path = write(m_library + QStringLiteral("/Materials/Pond.xml"), water());
  const int before = materialCount();
  // Declared outside the block so that they outlive the queue and can be asked after its
  // destruction.
  std::future<OdDbObjectId> first, second, gone, other;
  {
    kvnLegacyImportQueue queue;
    first = queue.request(m_db.get(), path, false, {});
    second = queue.request(m_db.get(), path, false, {});
    gone = queue.request(m_db.get(), m_dir.filePath(QStringLiteral("gone.xml")), false, {});
    // Three requests, but two paths: the second one joined the first, so two imports are pending
    // and two materials were made.
    EXPECT_EQ(queue.pendingCount(), 2);
    EXPECT_EQ(materialCount(), before + 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.pendingCount(), 0);
    ASSERT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // A std::future gives its result once, so the id is kept for the comparisons that follow.
    const OdDbObjectId id = first.get();
    EXPECT_EQ(second.get(), id);
    EXPECT_EQ(baseLayer(id).value(QStringLiteral("shaderType")).toInt(), 3);
    // A file that cannot be read gives the null id and leaves no empty material.
    EXPECT_TRUE(gone.get().isNull());
    // Of the two materials made at the request, the one for the unreadable file has been taken out
    // again.
    EXPECT_EQ(materialCount(), before + 1);
    // The earlier import of this path is finished, so this request starts a new one instead of
    // joining. The event loop does not run again before the queue is destroyed.
    other = queue.request(m_db.get(), path, false, {});
  }
  // Pending when the queue goes: answered with the null id.
  ASSERT_EQ(other.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(other.get().isNull());
  // Lets the event loop run once more without the queue, so that a leftover job still using the
  // destroyed object would show up here.
  QCoreApplication::processEvents();
}
