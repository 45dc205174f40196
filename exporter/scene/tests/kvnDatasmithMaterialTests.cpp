// The scene exchange export's materials read back from the scene file: the
// shader types' blend modes, shading models, labels and connected inputs,
// the adjustments of the record's channels, empty parameters, textures and
// their single copies, the default material and the tiling of a zero map
// scale.
#include "kvnExportTestSupport.h"

#include "kvnDatasmithMaterials.h"
#include "kvnDatasmithSceneReceiver.h"
#include "kvnFakeMaterialRecords.h"
#include "kvnTestSupport.h"

#include "kvnServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The tests' reader of the materials and textures of a scene file.
struct ReadExpression
{
  // Kind of node as the file numbers it. summary() treats 3 as a texture and 1 as a constant
  // colour, and prints any other number as a scalar from value.
  int type = 0;
  QString name, texture;
  float color[4] = {0, 0, 0, 0};
  float value = 0;
  // Index 0 is u and index 1 is v. Offset and tiling mean something for textures, so summary()
  // prints them for type 3 alone.
  double offset[2] = {0, 0}, tiling[2] = {0, 0};
};

// One connected input of a material. It refers to its source by position in the material's
// expression list, not by name, so that list must keep the file's order.
struct ReadInput
{
  QString name;
  // Output 0 is the expression's plain value; another number picks one of its further outputs, as
  // when an opacity is taken from output 4 of a base colour texture.
  int expression = -1, output = 0;
};

// One material element with its own expressions and inputs. The tests compare summary() with a
// line of text, which checks connections, values and input order in one step.
struct ReadMaterial
{
  QString name, label;
  int blendMode = -1, shadingModel = -1;
  bool twoSided = true;
  std::vector<ReadExpression> expressions;
  std::vector<ReadInput> inputs;  // as written: the kit's input order

  // "Input=value ..." for the connected inputs: C(r,g,b) a constant colour
  // (its alpha after "!a=" when not 1), S(v) a constant scalar (its name
  // after "@" when not the input's), T(texture;u,v offset;u,v tiling) a
  // texture, "@<expression name>.<output>" another output than the value.
  QString summary() const
  {
    QStringList parts;
    // Six significant digits hide the noise of floats widened to double: 0.8f is about 0.800000012
    // and prints as 0.8. The expected strings in the tests are written to this precision.
    auto n = [](double v) { return QString::number(v, 'g', 6); };
    for (const ReadInput& input : inputs)
    {
      // An input that points at no expression shows up as "=?" in the failure text and is not
      // looked up. The test for a negative index comes first because the cast to size_t would turn
      // it into a huge number.
      if (input.expression < 0 || size_t(input.expression) >= expressions.size())
      {
        parts << input.name + "=?";
        continue;
      }
      const ReadExpression& e = expressions[size_t(input.expression)];
      QString text;
      // Checked before the type, because an input on another output shares an expression that
      // belongs to a different input. "Opacity=@BaseColor.4" says which expression is shared, and
      // its texture is already printed at BaseColor.
      if (input.output != 0)
        text = "@" + e.name + "." + QString::number(input.output);
      else if (e.type == 3)
        text = QString("T(%1;%2,%3;%4,%5)")
                   .arg(e.texture, n(e.offset[0]), n(e.offset[1]), n(e.tiling[0]), n(e.tiling[1]));
      else
      {
        if (e.type == 1)
          text = QString("C(%1,%2,%3)").arg(n(e.color[0]), n(e.color[1]), n(e.color[2])) +
                 (e.color[3] != 1 ? "!a=" + n(e.color[3]) : QString());
        else
          text = "S(" + n(e.value) + ")";
        // A constant normally carries the name of the input it feeds, so a differing name is
        // printed to make it fail the comparison. Textures don't get this suffix.
        if (e.name != input.name)
          text += "@" + e.name;
      }
      parts << input.name + "=" + text;
    }
    return parts.join(' ');
  }
};

struct ReadTexture
{
  QString name, file;
  int mode = -1;
};

// Materials and textures stay in the order of the file. The tests find them by position, since
// many test materials share the name "Wall".
struct ReadMaterials
{
  bool ok = false;
  std::vector<ReadMaterial> materials;
  std::vector<ReadTexture> textures;
};

// Streams through the scene file once. A material's start tag opens a new entry, the Expression
// and Input tags that follow fill it, and its end tag closes it; textures stand outside materials
// and go into their own list.
ReadMaterials readMaterials(const QString& path)
{
  ReadMaterials read;
  QFile file(path);
  // An unopened file leaves ok false, so the callers' ASSERT_TRUE(read.ok) stops the test before
  // it indexes an empty list.
  if (!file.open(QIODevice::ReadOnly))
    return read;
  QXmlStreamReader xml(&file);
  // Points into read.materials, whose storage may move when it grows. That is harmless here
  // because the vector grows only where a new material starts, and the pointer is set anew right
  // after. Null means outside a material, where Expression and Input tags are skipped.
  ReadMaterial* material = nullptr;
  // atEnd() also turns true on a parse error, so malformed XML ends the loop; hasError() tells the
  // two apart afterwards.
  while (!xml.atEnd())
  {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("UEPbrMaterial"))
      material = nullptr;
    if (!xml.isStartElement())
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    const QStringRef tag = xml.name();
    if (tag == QLatin1String("UEPbrMaterial"))
    {
      read.materials.emplace_back();
      material = &read.materials.back();
      material->name = a.value("name").toString();
      material->label = a.value("label").toString();
      material->blendMode = a.value("blendMode").toInt();
      material->shadingModel = a.value("shadingModel").toInt();
      material->twoSided = a.value("twoSided") == QLatin1String("1");
    }
    else if (tag == QLatin1String("Expression") && material)
    {
      ReadExpression e;
      // Inputs name their expression by this index while summary() uses it as a position in the
      // vector, so the written indices must run 0, 1, 2 without gaps.
      EXPECT_EQ(a.value("index").toInt(), int(material->expressions.size()));
      e.type = a.value("type").toInt();
      e.name = a.value("name").toString();
      const char* channels[4] = {"r", "g", "b", "a"};
      for (int i = 0; i < 4; ++i)
        e.color[i] = a.value(QLatin1String(channels[i])).toFloat();
      e.value = a.value("value").toFloat();
      e.texture = a.value("texture").toString();
      e.offset[0] = a.value("uOffset").toDouble();
      e.offset[1] = a.value("vOffset").toDouble();
      e.tiling[0] = a.value("uTiling").toDouble();
      e.tiling[1] = a.value("vTiling").toDouble();
      material->expressions.push_back(e);
    }
    else if (tag == QLatin1String("Input") && material)
      material->inputs.push_back(
          {a.value("name").toString(), a.value("expression").toInt(), a.value("output").toInt()});
    else if (tag == QLatin1String("Texture"))
      read.textures.push_back({a.value("name").toString(), a.value("file").toString(), a.value("mode").toInt()});
  }
  // A truncated or malformed file gives false here even though the materials read up to that point
  // are kept.
  read.ok = !xml.hasError();
  return read;
}

QJsonObject value(float x, float y, float z, float w = 1) { return valueParameter(x, y, z, w); }
// Puts the same number in all three colour channels with alpha 1, so one parameter serves both as
// a grey colour and as a scalar: value(0.5f) reads C(0.5,0.5,0.5) for a specular colour and S(0.5)
// for a scalar input.
QJsonObject value(float s) { return value(s, s, s, 1); }
// Builds a texture parameter, which is value type 2 with the file in stringValue. su and sv are
// map scales, the inverse of the tiling that is written: a scale of 2 by 4 comes back as a tiling
// of 0.5 by 0.25. Offsets come back unchanged.
QJsonObject texture(const QString& file, double su = 1, double sv = 1, double ou = 0, double ov = 0)
{
  QJsonObject t{{"valueType", 2}, {"stringValue", file}, {"scalarValue", QJsonArray{1, 1, 1, 1}}};
  t.insert("mapScale", QJsonArray{su, sv});
  t.insert("mapOffset", QJsonArray{ou, ov});
  return t;
}

// Every key of extra over the layer's.
QJsonObject merged(QJsonObject layer, const QJsonObject& extra)
{
  // insert() replaces a key that is already there, so extra wins over the layer. The layer is
  // taken by value, which leaves the caller's object as it was.
  for (auto it = extra.begin(); it != extra.end(); ++it)
    layer.insert(it.key(), it.value());
  return layer;
}

// Gives each test an empty scene, an assets folder and a fake material service. A test calls
// material() to store a record, convert() to turn it into an element of m_scene, and written() to
// export the scene and read the file back. Conversions must come before written(), which sees the
// scene as it is at that moment.
class DatasmithMaterialTest : public ExportDrawingTest
{
protected:
  void SetUp() override
  {
    // The base goes first, as it prepares the drawing that newMaterial() adds to.
    ExportDrawingTest::SetUp();
    m_assets = m_dir.filePath("scene/scene_Assets");
    // The folder must exist before the first conversion, because textures are copied into it
    // during convertMaterial() and some tests put files there beforehand.
    QDir().mkpath(m_assets);
    m_scene = FDatasmithSceneFactory::CreateScene("scene");
    m_scene->SetResourcePath(m_assets);
    // The service is registered by the address of a member, so TearDown() has to take it out
    // before the fixture is destroyed.
    IkvnServices::instance()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
  }
  void TearDown() override
  {
    // Reverse order of SetUp(): the service goes first, then the drawing behind it.
    IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    ExportDrawingTest::TearDown();
  }
  // A drawing material whose record is one layer (display name "Stone").
  OdDbObjectId material(const QJsonObject& layer, const QJsonObject& displacement = QJsonObject())
  {
    // The counter gives each drawing material its own name, M1, M2 and so on, so a test can add as
    // many as it likes.
    const OdDbObjectId id = newMaterial(OdString::fromQString(QStringLiteral("M%1").arg(++m_count)));
    FakeRecord record;
    record.layer = layer;
    record.displacementChannel = displacement;
    // Records are keyed by the drawing handle. A test can reach one again the same way, for
    // instance to mark it invalid after material() has returned.
    m_materials.records.insert(OdUInt64(id.getHandle()), record);
    return id;
  }
  // Converts into the scene (as the receiver does) and answers its name.
  QString convert(SceneReceiver& receiver, const OdDbObjectId& id, const QString& name = QStringLiteral("Wall"))
  {
    // The answered name is that of the element made, which need not be the one passed in: an empty
    // name gives the drawing's element name, and an unreadable material gives "DefaultMaterial".
    std::shared_ptr<IDatasmithUEPbrMaterialElement> made = convertMaterial(receiver, m_assets, id, name);
    m_scene->AddMaterial(made);
    return made->GetName();
  }
  ReadMaterials written()
  {
    FDatasmithSceneExporter exporter;
    exporter.SetName("scene");
    exporter.SetOutputPath(m_dir.filePath("scene"));
    // A failed export is reported here, and the reading still goes on; the caller then stops at
    // its check of ok.
    EXPECT_TRUE(exporter.Export(m_scene, false));
    return readMaterials(exporter.GetSceneFilePath());
  }
  QString source(const QString& name, const QByteArray& bytes = "pixels")
  {
    const QString path = m_dir.filePath("sources/" + name);
    // The name may hold a folder, as in "other/BARK.png", so the parents are made first. The
    // default content is no real image; the tests look at names and bytes only.
    QDir().mkpath(QFileInfo(path).absolutePath());
    kvn::testing::writeFile(path, bytes);
    return path;
  }

  QTemporaryDir m_dir;
  QString m_assets;
  std::shared_ptr<IDatasmithScene> m_scene;
  FakeMaterials m_materials;
  int m_count = 0;
};

} // namespace

// Runs the same base layer through each shader type, so that differences in the result come from
// the type and its tags. Colour, specular, opacity and displacement are given; what else appears
// in the expected text is a default or an adjusted value.
TEST_F(DatasmithMaterialTest, EachShaderTypeGivesItsBlendModeShadingModelLabelAndInputs)
{
  const QJsonObject standard{{"diffuseColor", value(1, 0.5f, 0.25f)},
                             {"specularColor", value(0.5f)},
                             {"opacity", value(0.8f)}};
  const QJsonObject displacement = value(0.2f);
  struct Case
  {
    int shader;
    const char* tags;
    QJsonObject extra;
    // An empty name asks for the element name taken from the drawing, which can't be written into
    // the table and is computed at the comparison.
    const char* name;
    int blend, shading;
    const char* label;  // after the name and a blank
    // An empty string demands that nothing is connected, while nullptr leaves the inputs
    // unchecked.
    const char* inputs;
  };
  // Some values traced: the translucent colour is a tenth of the given one, so (1, 0.5, 0.25)
  // becomes (0.1, 0.05, 0.025), and untagged water halves the opacity of 0.8 to 0.4. Type 3 with
  // the tag "Translucent" must match type 2 throughout. Type -1 connects nothing, yet its clear
  // coat still sets shading model 3.
  const Case cases[] = {
    {0, "", {}, "Wall", 0, 0, " Stone",
     "BaseColor=C(1,0.5,0.25) Specular=C(0.5,0.5,0.5) Roughness=S(1) Opacity=S(0.8) Normal=S(1) "
     "WorldPositionOffset=S(0.2)"},
    {0, "[ConfigurableMaterialMatte]", {}, "Wall", 0, 0, "[Matte] Stone",
     "BaseColor=C(1,0.5,0.25) Roughness=S(1) Opacity=S(0.8) Normal=S(1) WorldPositionOffset=S(0.2)"},
    {0, "[ConfigurableMaterialCCoat]", {{"clearcoat", value(0.7f)}, {"clearcoatRoughness", value(0.3f)}}, "Wall",
     0, 3, "[CCoat] Stone",
     "BaseColor=C(1,0.5,0.25) Opacity=S(0.8) Normal=S(1) ClearCoat=S(0.7) ClearCoatRoughness=S(0.3) "
     "WorldPositionOffset=S(0.2)"},
    {1, "", {}, "Wall", 0, 0, "Metal",
     "BaseColor=C(1,0.5,0.25) Metallic=S(0.9) Specular=C(0.5,0.5,0.5) Roughness=S(0.0075) Opacity=S(0.8) "
     "Normal=S(1) WorldPositionOffset=S(0.2)"},
    {2, "", {}, "Wall", 2, 0, "Translucent",
     "BaseColor=C(0.1,0.05,0.025) Specular=C(0.5,0.5,0.5) Roughness=S(0) Opacity=S(0.8) Normal=S(1) "
     "Refraction=S(1.005) WorldPositionOffset=S(0.2)"},
    {3, "", {}, "Wall", 2, 0, "Water Example_Water",
     "BaseColor=C(1,0.5,0.25) Specular=C(0.5,0.5,0.5) Roughness=S(0) Opacity=S(0.4) Refraction=S(1) "
     "WorldPositionOffset=S(0.2)"},
    {3, "Translucent", {}, "Wall", 2, 0, "Translucent",
     "BaseColor=C(0.1,0.05,0.025) Specular=C(0.5,0.5,0.5) Roughness=S(0) Opacity=S(0.8) Normal=S(1) "
     "Refraction=S(1.005) WorldPositionOffset=S(0.2)"},
    {4, "", {}, "Wall", 2, 0, " Stone", "Opacity=S(0.8)"},
    {5, "", {}, "Wall", 0, 0, " Stone", ""},
    {-1, "", {{"clearcoat", value(0.7f)}}, "Wall", 0, 3, " Stone", ""},
    {1, "", {}, "", 0, 0, "Metal", nullptr},  // the element's name, and a label without it
  };
  SceneReceiver receiver(m_scene);
  std::vector<OdDbObjectId> ids;
  // The later argument of merged() wins, so a case's extra keys override the shader keys, and both
  // override the standard layer.
  for (const Case& c : cases)
    ids.push_back(material(merged(standard, merged(QJsonObject{{"shaderType", c.shader}, {"shaderTags", c.tags}},
                                                   c.extra)),
                           displacement));
  // Converted in table order, because the comparison below pairs case i with the material at
  // position i + 1.
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(convert(receiver, ids[i], QString::fromLatin1(cases[i].name)),
              cases[i].name[0] ? QString::fromLatin1(cases[i].name) : elementName(ids[i], OdDbObjectId()));

  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // One more than the cases: the written scene begins with a default material that no conversion
  // here asked for.
  ASSERT_EQ(read.materials.size(), ids.size() + 1);
  EXPECT_EQ(read.materials[0].name, "DefaultMaterial");
  EXPECT_TRUE(read.materials[0].expressions.empty());
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "shader " << c.shader << " tags " << c.tags);
    const ReadMaterial& m = read.materials[i + 1];
    EXPECT_EQ(m.blendMode, c.blend);
    EXPECT_EQ(m.shadingModel, c.shading);
    EXPECT_FALSE(m.twoSided);
    // A blank always joins name and label, and the labels that begin with a blank of their own
    // therefore give two: "Wall" and " Stone" make "Wall  Stone". With an empty name no joining
    // blank is added.
    EXPECT_EQ(m.label, c.name[0] ? QString::fromLatin1(c.name) + " " + c.label : QString::fromLatin1(c.label));
    if (c.inputs)
    {
      EXPECT_EQ(m.summary(), QString::fromLatin1(c.inputs));
    }
  }
}

// Each case looks at a single input, so a row stays valid when unrelated defaults change.
TEST_F(DatasmithMaterialTest, TheChannelsAreAdjustedByShaderTypeThenForEveryType)
{
  struct Case
  {
    const char* what;
    int shader;
    const char* tags;
    QJsonObject layer;
    const char* input;
    const char* expected;  // empty: not connected
  };
  const QString leaf = source("leaf.jpg"), normal = source("n.jpg");
  // The factors can be read from the rows: a metalness of 0.5 times 0.9 gives 0.45, a metal's
  // roughness of 0.5 times 0.3 gives 0.15, and a general roughness of 0.3 times 2 gives 0.6.
  // Limiting comes after the factor: 0.8 times 2 is 1.6 and is written as 1.
  const Case cases[] = {
    // By shader type.
    {"clean water's colour replaces a texture", 3, "", {{"diffuseColor", texture(leaf)}}, "BaseColor",
     "C(0,0.498039,1)"},
    {"clean water without a colour", 3, "Clean", {}, "BaseColor", "C(0,0.498039,1)"},
    {"rapids keep a value", 3, "[ConfigurableMaterialWaterRapids]", {{"diffuseColor", value(0.2f)}}, "BaseColor",
     "C(0.2,0.2,0.2)"},
    {"rapids' opacity", 3, "[ConfigurableMaterialWaterRapids]", {}, "Opacity", "S(0.5)"},
    {"other water keeps its texture", 3, "Lake", {{"diffuseColor", texture(leaf)}}, "BaseColor",
     "T(leaf.jpg;0,0;1,1)"},
    {"a pond's colour value is dropped", 3, "Pond", {{"diffuseColor", value(0.2f)}}, "BaseColor", ""},
    {"a pond's texture stays", 3, "Pond", {{"diffuseColor", texture(leaf)}}, "BaseColor", "T(leaf.jpg;0,0;1,1)"},
    {"water's refraction is 1", 3, "", {{"ior", value(2, 2, 2, 0.5f)}}, "Refraction", "S(1)"},
    {"an opacity input's default", 4, "", {}, "Opacity", "S(1)"},
    {"an opacity input's own", 4, "", {{"opacity", value(0.3f)}}, "Opacity", "S(0.3)"},
    {"a metal's metalness", 1, "", {{"metalness", value(0.5f)}}, "Metallic", "S(0.45)"},
    {"a metal with metalness: roughness twice", 1, "", {{"metalness", value(0.5f)}}, "Roughness", "S(0.05)"},
    {"a metal without: roughness times 0.3", 1, "", {{"roughness", value(0.5f)}}, "Roughness", "S(0.15)"},
    // For every type.
    {"translucent colour times 0.1", 2, "", {{"diffuseColor", value(1)}}, "BaseColor", "C(0.1,0.1,0.1)"},
    {"a general normal map stays", 0, "", {{"normal", texture(normal)}}, "Normal", "T(n.jpg;0,0;1,1)"},
    {"a general normal value is 1", 0, "", {{"normal", value(0.5f)}}, "Normal", "S(1)"},
    {"a translucent normal value stays", 2, "", {{"normal", value(0.5f)}}, "Normal", "S(0.5)"},
    {"a normal map without a name is 1", 2, "", {{"normal", texture("")}}, "Normal", "S(1)"},
    {"a refraction's default", 2, "", {}, "Refraction", "S(1.005)"},
    {"a refraction's own", 2, "", {{"ior", value(1.33f)}}, "Refraction", "S(1.33)"},
    {"a general roughness times 2", 0, "", {{"roughness", value(0.3f)}}, "Roughness", "S(0.6)"},
    // The format's roughness runs from 0 to 1.
    {"a general roughness twice past 1 is 1", 0, "", {{"roughness", value(0.8f)}}, "Roughness", "S(1)"},
    {"a matte roughness is 1", 0, "[ConfigurableMaterialMatte]", {}, "Roughness", "S(1)"},
    {"a clear coat roughness below 0 is 0", 0, "[ConfigurableMaterialCCoat]",
     {{"clearcoat", value(0.7f)}, {"clearcoatRoughness", value(-0.2f)}}, "ClearCoatRoughness", "S(0)"},
    {"an empty specular is left out", 0, "", {{"specularColor", value(0, 0, 0, 0)}}, "Specular", ""},
    {"another value type connects nothing", 0, "", {{"specularColor", QJsonObject{{"valueType", 3}}}}, "Specular",
     ""},
  };
  SceneReceiver receiver(m_scene);
  // The shader keys are merged last here. All cases are converted under the same name "Wall", so
  // they are told apart by position.
  for (const Case& c : cases)
    convert(receiver, material(merged(c.layer, {{"shaderType", c.shader}, {"shaderTags", c.tags}})));
  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // Elements of the same name are kept side by side and not merged, otherwise this count would
  // fall short.
  ASSERT_EQ(read.materials.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    QString found;
    // The equals sign belongs to the prefix: without it a search for "ClearCoat" would also hit
    // "ClearCoatRoughness".
    const QString prefix = QString::fromLatin1(c.input) + "=";
    // Splitting at blanks works because no texture name used in this table contains one. If no
    // part matches, found stays a null string, which compares equal to the empty text expected for
    // an unconnected input.
    for (const QString& part : read.materials[i + 1].summary().split(' '))
      if (part.startsWith(prefix))
        found = part.mid(prefix.size());
    EXPECT_EQ(found, QString::fromLatin1(c.expected));
  }
}

// Checks the rule the conversion relies on to tell a given channel from a missing one.
TEST_F(DatasmithMaterialTest, AParameterIsEmptyWithoutAValueOrATextureName)
{
  struct Case
  {
    QJsonObject parameter;
    bool empty;
  };
  // A value is empty when all four components are as good as zero: 1e-12 still counts as zero and
  // 1e-6 does not. Opaque black has alpha 1 and is therefore a real value. Missing components read
  // as 1, which makes a value without any numbers non-empty. Type 3 is not empty either, although
  // the conversion connects nothing for it.
  const Case cases[] = {
    {QJsonObject(), true},
    {emptyParameter(), true},
    {value(0, 0, 0, 0), true},
    {value(1e-12f, 0, 0, 0), true},
    {value(1e-6f, 0, 0, 0), false},
    {value(0, 0, 0, 1), false},
    {QJsonObject{{"valueType", 1}, {"scalarValue", QJsonArray{0, 0, 0}}}, false},  // the fourth reads 1
    {QJsonObject{{"valueType", 1}}, false},
    {texture(""), true},
    {texture("a.jpg"), false},
    {QJsonObject{{"valueType", 3}}, false},
    {colorParameter(QColor(0, 0, 0, 0)), true},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(isEmptyParameter(cases[i].parameter), cases[i].empty);
  }
}

// Follows textures through naming, copying, registering and connecting. The expectations need a
// file system that tells upper from lower case, since Bark.png and BARK.png must lie side by side
// in the assets folder.
TEST_F(DatasmithMaterialTest, ATextureIsCopiedOnceAndRegisteredOnceWithItsPlacement)
{
  // The name "bark.png.alpha.jpg" marks the alpha map that goes with the bark texture; its copy is
  // named bark_alpha.jpg.
  const QString bark = source("Bark.png", "bark"), barkAlpha = source("bark.png.alpha.jpg", "alpha"),
                shine = source("shine.jpg"), other = source("other/BARK.png", "other bark");
  // A file of the name left in the assets folder with other content is not
  // taken: the copy gets a free name.
  kvn::testing::writeFile(QDir(m_assets).filePath("shine.jpg"), "older");
  SceneReceiver receiver(m_scene);
  convert(receiver, material({{"diffuseColor", texture(bark, 2, 4, 0.5, 0.25)},
                              {"opacity", texture(barkAlpha)},
                              {"specularColor", texture(shine)}}));
  // Another file of the name in another case and folder: its own copy and element.
  convert(receiver, material({{"diffuseColor", texture(other)}}));
  // An alpha map with no base colour expression, and one on another input.
  convert(receiver, material({{"opacity", texture(barkAlpha)}}));
  // The file is already registered from the opacity before, so this use on a specular input shares
  // that element.
  convert(receiver, material({{"specularColor", texture(barkAlpha)}}));
  // A texture nothing is found for.
  convert(receiver, material({{"roughness", texture(m_dir.filePath("missing/moss.jpg"))}}));
  // Names without a file name: nothing to name or copy.
  convert(receiver, material({{"specularColor", texture(m_dir.filePath("sources/"))},
                              {"diffuseColor", texture(m_dir.filePath("sources/.."))}}));

  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // The default material and the six converted ones.
  ASSERT_EQ(read.materials.size(), 7u);
  // The first pair in T() is the offset as given, the second the inverse of the scale: 1/2 and
  // 1/4. The two pairs just happen to be equal here. The opacity adds no texture of its own, as it
  // takes output 4 of the base colour's texture.
  EXPECT_EQ(read.materials[1].summary(),
            "BaseColor=T(Bark.png;0.5,0.25;0.5,0.25) Specular=T(shine_1.jpg;0,0;1,1) Roughness=S(1) "
            "Opacity=@BaseColor.4 Normal=S(1)");
  EXPECT_EQ(read.materials[2].summary(), "BaseColor=T(BARK.png;0,0;1,1) Roughness=S(1) Normal=S(1)");
  // With no base colour texture to take the alpha from, the alpha map becomes a texture in its own
  // right.
  EXPECT_EQ(read.materials[3].summary(), "Roughness=S(1) Opacity=T(bark_alpha.jpg;0,0;1,1) Normal=S(1)");
  EXPECT_EQ(read.materials[4].summary(), "Specular=T(bark_alpha.jpg;0,0;1,1) Roughness=S(1) Normal=S(1)");
  EXPECT_EQ(read.materials[5].summary(), "Roughness=T(moss.jpg;0,0;1,1) Normal=S(1)");
  EXPECT_EQ(read.materials[6].summary(), "Roughness=S(1) Normal=S(1)");

  struct Expected
  {
    const char* name;
    QString file;
    int mode;
  };
  // Textures are listed in the order of first registration, which differs from the order of the
  // inputs in a material. The mode follows the input that registered the texture first: 0 for a
  // base colour, 1 for a specular and 5 for an opacity or a roughness. A later use on another
  // input leaves it unchanged.
  const Expected expected[] = {
    {"shine_1.jpg", QDir(m_assets).filePath("shine_1.jpg"), 1},  // the specular comes first
    {"Bark.png", QDir(m_assets).filePath("Bark.png"), 0},
    {"BARK.png", QDir(m_assets).filePath("BARK.png"), 0},
    {"bark_alpha.jpg", QDir(m_assets).filePath("bark_alpha.jpg"), 5},  // made for the opacity first
    {"moss.jpg", m_dir.filePath("missing/moss.jpg"), 5},               // the resolver's answer
  };
  // The missing moss.jpg is still registered, with its source path in place of a copy. The two
  // names without a file part add nothing.
  ASSERT_EQ(read.textures.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(read.textures[i].name, QString::fromLatin1(expected[i].name));
    EXPECT_EQ(read.textures[i].file, expected[i].file);
    EXPECT_EQ(read.textures[i].mode, expected[i].mode);
  }
  // An exact list, so a second copy or a stray file would fail as well. moss.jpg is absent because
  // there was nothing to copy.
  EXPECT_EQ(filesBelow(m_assets), (QStringList{"BARK.png", "Bark.png", "bark_alpha.jpg", "shine.jpg", "shine_1.jpg"}));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("BARK.png")), QByteArray("other bark"));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("shine_1.jpg")), QByteArray("pixels"));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("Bark.png")), QByteArray("bark"));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("bark_alpha.jpg")), QByteArray("alpha"));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("shine.jpg")), QByteArray("older"));
}

// Copies keyed by the source file: two files of one name from two folders
// give two copies and two elements; a file of that name and content left by
// an earlier export is the copy; two materials of one file, or of one file
// by two names, share one element and one copy.
TEST_F(DatasmithMaterialTest, EachSourceFileHasItsOwnCopyAndElement)
{
  // Same file name and different bytes, so neither the name nor the first copy may be used to
  // identify the second file.
  const QString a = source("a/Stone.jpg", "grey stone"), b = source("b/Stone.jpg", "red stone");
  const QString same = source("c/Stone.jpg", "grey stone");
  // A second name for the first file in the same folder, differing in case only. On a file system
  // that ignores case the link could not be made, and the test would stop here.
  ASSERT_TRUE(QFile::link(a, m_dir.filePath("sources/a/STONE.jpg")));
  SceneReceiver receiver(m_scene);
  convert(receiver, material({{"diffuseColor", texture(a)}}));
  convert(receiver, material({{"diffuseColor", texture(b)}}));
  convert(receiver, material({{"diffuseColor", texture(a)}}));
  convert(receiver, material({{"diffuseColor", texture(m_dir.filePath("sources/a/STONE.jpg"))}}));
  // Another file of the same bytes: the copy there already serves it.
  convert(receiver, material({{"specularColor", texture(same)}}));

  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // Five materials from four paths come down to two textures, one for each distinct content.
  ASSERT_EQ(read.textures.size(), 2u);
  EXPECT_EQ(read.textures[0].name, QStringLiteral("Stone.jpg"));
  EXPECT_EQ(read.textures[1].name, QStringLiteral("Stone_1.jpg"));
  EXPECT_EQ(read.materials[2].summary(), "BaseColor=T(Stone_1.jpg;0,0;1,1) Roughness=S(1) Normal=S(1)");
  EXPECT_EQ(read.materials[3].summary(), read.materials[1].summary());
  EXPECT_EQ(read.materials[4].summary(), read.materials[1].summary());
  // This source was not seen before, but its bytes equal those of the existing Stone.jpg, so that
  // copy and its element are used and no Stone_2.jpg appears.
  EXPECT_EQ(read.materials[5].summary(), "Specular=T(Stone.jpg;0,0;1,1) Roughness=S(1) Normal=S(1)");
  EXPECT_EQ(filesBelow(m_assets), (QStringList{"Stone.jpg", "Stone_1.jpg"}));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("Stone_1.jpg")), QByteArray("red stone"));
  // The mask keeps the read, write and execute bits of owner, user, group and others. The copy is
  // expected to be readable by everyone and writable by its owner.
  EXPECT_EQ(QFile(QDir(m_assets).filePath("Stone_1.jpg")).permissions() & 0x7777,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
              QFileDevice::ReadGroup | QFileDevice::ReadOther);

  // A later export into the same folder: the file left there with the same
  // bytes is the copy; one of other bytes is not taken.
  kvn::testing::writeFile(QDir(m_assets).filePath("Stone_1.jpg"), "changed since");
  // A new scene and receiver know nothing of the textures registered before; what carries over is
  // the content of the assets folder.
  std::shared_ptr<IDatasmithScene> next = FDatasmithSceneFactory::CreateScene("next");
  SceneReceiver again(next);
  // Calls convertMaterial() directly, because the fixture's convert() would add the element to
  // m_scene. The textures are registered through the receiver, so they can be checked in the scene
  // without an export.
  convertMaterial(again, m_assets, material({{"diffuseColor", texture(a)}}), QStringLiteral("Wall"));
  convertMaterial(again, m_assets, material({{"diffuseColor", texture(b)}}), QStringLiteral("Wall"));
  ASSERT_EQ(next->GetTextures().size(), 2);
  EXPECT_EQ(next->GetTextures()[0]->GetName(), QStringLiteral("Stone.jpg"));
  // Stone.jpg holds the grey bytes and Stone_1.jpg now holds changed ones, so the red stone
  // matches neither and moves on to the next free name.
  EXPECT_EQ(next->GetTextures()[1]->GetName(), QStringLiteral("Stone_2.jpg"));
  EXPECT_EQ(kvn::testing::readFile(QDir(m_assets).filePath("Stone_2.jpg")), QByteArray("red stone"));
}

// The tiling is the inverse of the map scale, direction by direction, which has no result for a
// scale of 0.
TEST_F(DatasmithMaterialTest, AZeroMapScaleTilesOnceInItsDirection)
{
  struct Case
  {
    double scale[2];
    double tiling[2];
  };
  // A scale of 4 gives 0.25 and -2 gives -0.5, so the sign survives. 1e-310 is not 0, but its
  // inverse of 1e310 is beyond the range of a double, so it is treated like 0 and tiles once.
  const Case cases[] = {
    {{0, 4}, {1, 0.25}},
    {{0, 0}, {1, 1}},
    {{-2, 0.5}, {-0.5, 2}},
    {{1e-310, 1}, {1, 1}},  // no finite inverse
  };
  const QString moss = source("moss.jpg");
  SceneReceiver receiver(m_scene);
  for (const Case& c : cases)
    convert(receiver, material({{"diffuseColor", texture(moss, c.scale[0], c.scale[1])}}));
  // No scale at all reads as 0.
  convert(receiver, material({{"diffuseColor", QJsonObject{{"valueType", 2}, {"stringValue", moss}}}}));
  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // The default material, the table's cases and the one converted without any scale.
  ASSERT_EQ(read.materials.size(), std::size(cases) + 2);
  // Runs one past the table on purpose: the last round checks the material without a scale.
  for (size_t i = 0; i <= std::size(cases); ++i)
  {
    SCOPED_TRACE(i);
    const ReadMaterial& m = read.materials[i + 1];
    ASSERT_EQ(m.inputs.front().name, "BaseColor");
    // at() throws for an index outside the list, so a bad reference fails the test and is not
    // read.
    const ReadExpression& e = m.expressions.at(size_t(m.inputs.front().expression));
    ASSERT_EQ(e.type, 3);
    // The extra round borrows the expectation of the case with scale 0 by 0, which is a tiling of
    // 1 by 1.
    const double* tiling = i < std::size(cases) ? cases[i].tiling : cases[1].tiling;
    EXPECT_DOUBLE_EQ(e.tiling[0], tiling[0]);
    EXPECT_DOUBLE_EQ(e.tiling[1], tiling[1]);
  }
}

TEST_F(DatasmithMaterialTest, WithoutAnIdAServiceOrAValidRecordTheMaterialIsTheDefault)
{
  SceneReceiver receiver(m_scene);
  const OdDbObjectId readable = material({{"diffuseColor", value(1)}});
  const OdDbObjectId invalid = material({{"diffuseColor", value(1)}});
  // Same layer as the readable material, so the flag alone makes the difference.
  m_materials.records[OdUInt64(invalid.getHandle())].valid = false;
  EXPECT_EQ(convert(receiver, OdDbObjectId()), "DefaultMaterial");
  EXPECT_EQ(convert(receiver, invalid), "DefaultMaterial");
  EXPECT_EQ(convert(receiver, readable), "Wall");
  // The same id that was converted just before now falls back to the default, which shows that the
  // service is looked up for each conversion and not kept by the receiver.
  IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
  EXPECT_EQ(convert(receiver, readable), "DefaultMaterial");
  // Restores what SetUp() left, so that TearDown() finds the service registered.
  IkvnServices::instance()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);

  const ReadMaterials read = written();
  ASSERT_TRUE(read.ok);
  // The scene's own default and four conversions. The fallbacks are added as elements of their own
  // although they share a name.
  ASSERT_EQ(read.materials.size(), 5u);
  // 0 is the scene's own default, 1 comes from the null id, 2 from the invalid record and 4 from
  // the missing service. 3 is the one readable material and is checked after the loop.
  for (int i : {0, 1, 2, 4})
  {
    SCOPED_TRACE(i);
    const ReadMaterial& m = read.materials[size_t(i)];
    EXPECT_EQ(m.name, "DefaultMaterial");
    EXPECT_EQ(m.label, "DefaultMaterial");
    EXPECT_EQ(m.blendMode, 0);
    EXPECT_EQ(m.shadingModel, 0);
    EXPECT_TRUE(m.expressions.empty());
    EXPECT_TRUE(m.inputs.empty());
  }
  EXPECT_EQ(read.materials[3].summary(), "BaseColor=C(1,1,1) Roughness=S(1) Normal=S(1)");
}

// Through the export: every drawing material once, each texture once however
// many materials use it.
TEST_F(DatasmithMaterialTest, TheExportConvertsEachMaterialOnceAndSharesItsTextures)
{
  const QString leaf = source("leaf.jpg", "leaf");
  // Both materials use the same file but differ in shader type, so they must stay two materials
  // while sharing one texture.
  const OdDbObjectId first = material({{"diffuseColor", texture(leaf)}});
  const OdDbObjectId second = material({{"diffuseColor", texture(leaf)}, {"shaderType", 1}});
  // The first material is set on two of the three squares, to show that a repeated use adds no
  // second element.
  for (const OdDbObjectId& id : {first, second, first})
    OdDbEntityPtr(append(square()).safeOpenObject(OdDb::kForWrite))->setMaterial(id);
  m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg"))));
  ASSERT_TRUE(exportDatasmithScene(m_pDb, m_pDb->activeViewportId(),
                                   OdString::fromQString(m_dir.filePath("park")), 4));
  const ReadMaterials read = readMaterials(m_dir.filePath("park/park.udatasmith"));
  ASSERT_TRUE(read.ok);
  // The default and the two drawing materials; the third square adds none.
  ASSERT_EQ(read.materials.size(), 3u);
  EXPECT_EQ(read.materials[0].name, "DefaultMaterial");
  const QString firstName = elementName(first, OdDbObjectId()), secondName = elementName(second, OdDbObjectId());
  EXPECT_EQ(read.materials[1].name, firstName);
  // The names come from the drawing's materials here, and the two blanks are the joining one and
  // the one the label begins with.
  EXPECT_EQ(read.materials[1].label, firstName + "  Stone");
  EXPECT_EQ(read.materials[2].label, secondName + " Metal");
  EXPECT_EQ(read.materials[1].summary(), "BaseColor=T(leaf.jpg;0,0;1,1) Roughness=S(1) Normal=S(1)");
  ASSERT_EQ(read.textures.size(), 1u);
  const QString assets = m_dir.filePath("park/park_Assets");
  // The scene refers to the copy in the export's own assets folder, not to the source file.
  EXPECT_EQ(read.textures[0].file, QDir(assets).filePath("leaf.jpg"));
  EXPECT_EQ(kvn::testing::readFile(read.textures[0].file), QByteArray("leaf"));
}
