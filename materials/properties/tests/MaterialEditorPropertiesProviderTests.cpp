// The material page: its groups, the modes and labels of the channel rows,
// the preview and animation values, the edits it takes back and the record
// it shows, from a file or from a drawing material.
#include "MaterialEditorPropertiesProvider.h"

#include "kvnMaterialProjectTest.h"
#include "kvnMaterialTestFiles.h"

#include "OdDbMaterial.h"

#include <QJsonArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>

#include <map>

namespace
{
// One element of the description: its path, name and attributes (the last
// value of an attribute set twice).
struct Element
{
  QString path, name;
  std::map<QString, QString> attrs;
  QStringList keys;  // in the order written
  // An absent attribute reads as a null string, which compares equal to an attribute written
  // empty.
  QString operator[](const char* key) const
  {
    auto it = attrs.find(QLatin1String(key));
    return it == attrs.end() ? QString() : it->second;
  }
  // Top-level groups have no path, so their full name has no leading slash.
  QString full() const { return path.isEmpty() ? name : path + QLatin1Char('/') + name; }
};

// Gives each test a fresh page on top of the base fixture's folder, drawing and material. A test
// usually shows a record, edits through the page and then reads the result back from where it is
// stored, not from the page.
class ProviderTest : public kvnMaterialProjectTest
{
protected:
  void SetUp() override
  {
    kvnMaterialProjectTest::SetUp();
    m_page = OdRxObjectImpl<MaterialEditorPropertiesProvider>::createObject();
  }
  void TearDown() override
  {
    // Let go before the base fixture tears down, because a test may have bound the page to the
    // base's database and material.
    m_page.release();
    kvnMaterialProjectTest::TearDown();
  }
  // A material file of the layers given as JSON text, shown by the page.
  QString show(const QString& layers, const QString& extra = QString())
  {
    // The counter gives each call its own file name, m1, m2 and so on, so a test that shows
    // several materials never hands the page the same path twice.
    const QString path = m_dir.filePath(QStringLiteral("m%1.jsinfo").arg(++m_files));
    // Both values go into one arg call, which replaces the markers in a single pass; a percent
    // sequence inside the layers is then not taken for the second marker. The extra members come
    // without a leading comma, which is added when there are some, as JSON allows no trailing one.
    kvnWriteMaterialFile(path, QStringLiteral(R"({"DisplayName": "M", "surface": [%1] %2})")
                                 .arg(layers, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                                 .toUtf8());
    m_page->setMaterialFile(path);
    return path;
  }
  std::vector<Element> describe()
  {
    OdString xml;
    EXPECT_TRUE(m_page->getPropertyValuesXml(xml));
    std::vector<Element> elements;
    // A value runs up to the next quote and is kept as written, with no entities decoded.
    static const QRegularExpression attribute(QStringLiteral(R"re((\w+)="([^"]*)")re"));
    for (const QString& line : xml.toQString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    {
      // A non-empty line becomes an element even when it holds no attribute, so an empty result
      // means that the page wrote no text beyond line breaks.
      Element e;
      for (auto it = attribute.globalMatch(line); it.hasNext();)
      {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("Path"))
          e.path = m.captured(2);
        else if (m.captured(1) == QLatin1String("Name"))
          e.name = m.captured(2);
        else
        {
          // A repeated attribute overwrites its value here but is added again to the keys; that
          // difference is how the first test finds attributes written twice.
          e.attrs[m.captured(1)] = m.captured(2);
          e.keys << m.captured(1);
        }
      }
      elements.push_back(e);
    }
    return elements;
  }
  // The pointer leads into the given vector, so the vector has to stay alive and unchanged while
  // it is used. With duplicates the first element wins.
  static const Element* find(const std::vector<Element>& elements, const QString& full)
  {
    for (const Element& e : elements)
      if (e.full() == full)
        return &e;
    return nullptr;
  }
  static QString at(const std::vector<Element>& elements, const char* full, const char* key)
  {
    const Element* e = find(elements, QLatin1String(full));
    return e ? (*e)[key] : QStringLiteral("<none>");
  }
  // Returns the page's own answer. True means that the edit was taken, which for some rows
  // includes a value equal to the stored one.
  bool edit(const char* path, const QString& value)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    return m_page->setPropertyValue(OdString(path), OdString::fromQString(value), action);
  }
  // Reads the disk anew on every call, so the tests see what was stored and not what the page
  // holds in memory. A file that cannot be read or parsed gives an empty object, whose members
  // read as defaults.
  static QJsonObject fileJson(const QString& path)
  {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  MaterialEditorPropertiesProviderPtr m_page;
  int m_files = 0;
};

// One diffuse layer of constant colour. The fourth component, 1, is the one that the row shows as
// its power.
const char* const kPlain = R"({"shaderType": 0, "diffuseColor": {"valueType": 1, "scalarValue": [0.5, 0.25, 1, 1]}})";
} // namespace

// Builds one page from two equal layers, so that differences between the groups come from their
// position and not from their data.
TEST_F(ProviderTest, TwoLayersGiveTheirGroupsThenPreviewAndAnimation)
{
  EXPECT_TRUE(describe().empty()) << "no record: an empty page";
  show(QStringLiteral("%1, %1").arg(QLatin1String(kPlain)));
  const std::vector<Element> page = describe();
  QStringList groups;
  for (const Element& e : page)
    if (e.path.isEmpty())
      groups << e.name;
  // QStringList compares in order, so this checks the sequence of the groups as well as their
  // presence.
  EXPECT_EQ(groups, QStringList({"NME_Surface_0", "NME_Surface_1", "NME_Preview", "NME_MatAnimation"}));
  EXPECT_EQ(at(page, "NME_Surface_0", "VisibleName"), QStringLiteral("Surface"));
  EXPECT_EQ(at(page, "NME_Surface_1", "VisibleName"), QStringLiteral("Surface Layer"));
  EXPECT_EQ(at(page, "NME_Surface_0", "minwidth"), QString::number(MaterialEditorPropertiesProvider::pageWidth() - 5));
  EXPECT_EQ(at(page, "NME_Surface_1/NME_AddRemoveLayer", "ButtonText"), QStringLiteral("Remove This Layer"));
  EXPECT_EQ(at(page, "NME_Surface_1/NME_AddRemoveLayer", "Enabled"), QStringLiteral("true"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_AddRemoveLayer", "ButtonText"), QStringLiteral("Add One Layer"));
  EXPECT_NE(find(page, QStringLiteral("NME_Surface_0/NME_displacement")), nullptr);
  EXPECT_NE(find(page, QStringLiteral("NME_Surface_0/NME_ambientOcclusion")), nullptr);
  EXPECT_EQ(find(page, QStringLiteral("NME_Surface_1/NME_displacement")), nullptr) << "the material's own channels";
  // The test has not set a path itself; describing the page fills it in, and the two Selected rows
  // below follow from it.
  EXPECT_EQ(m_page->selectedPath, OD_T("NME_Surface_0/NME_diffuseColor")) << "the first build's default";
  EXPECT_EQ(at(page, "NME_Surface_0/NME_diffuseColor/NME_diffuseColorNME_Selected", "Value"), QStringLiteral("true"));
  EXPECT_EQ(at(page, "NME_Surface_1/NME_diffuseColor/NME_diffuseColorNME_Selected", "Value"),
            QStringLiteral("false"));

  // The diffuse row of a constant colour: the colour shown, its alpha as the power.
  EXPECT_EQ(at(page, "NME_Surface_0/NME_diffuseColor/NME_ValueType", "Value"), QStringLiteral("Color"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_diffuseColor/NME_ValueColor", "Hidden"), QStringLiteral("false"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_diffuseColor/NME_ValueDouble", "Value"), QStringLiteral("1"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_diffuseColor/NME_ValueDouble", "VisibleName"), QStringLiteral("Power"));
  // Metalness of a standard layer: hidden by its mode, then disabled by the page.
  const Element* metal = find(page, QStringLiteral("NME_Surface_0/NME_metalness"));
  // Stops the test here, since the pointer is dereferenced next.
  ASSERT_NE(metal, nullptr);
  EXPECT_EQ((*metal)["Hidden"], QStringLiteral("true"));
  EXPECT_EQ((*metal)["Enabled"], QStringLiteral("false"));
  // Every element writes each attribute once, the page's later word kept.
  for (const Element& e : page)
    EXPECT_EQ(e.keys.size(), QSet<QString>(e.keys.begin(), e.keys.end()).size()) << e.full().toStdString() << ": " << e.keys.join(' ').toStdString();
}

// Sends unusable text to twelve numeric rows, then a good number to the same rows. The shader type
// is 3 so that the water rows apply, and the diffuse channel holds a texture so that the offset
// and scale rows have something to act on.
TEST_F(ProviderTest, NumbersThatAreNotFiniteOrNoNumberAreRefusedAndChangeNothing)
{
  const QString path = show(QStringLiteral(
    R"({"shaderType": 3, "shaderTags": "Clean", "diffuseColor": {"valueType": 2, "stringValue": "a.png"}})"));
  int told = 0;
  // The count returned is never zero, so it reads as true, the same answer as the callbacks of the
  // other tests give.
  m_page->onPropertyChanged = [&](const OdString&, const OdString&, OdPropSource::Action_t&) { return ++told; };
  m_page->selectedPath = OD_T("NME_Surface_0/NME_diffuseColor");
  const char* const rows[] = {
    "NME_Preview/NME_previewBrightness",
    "NME_Preview/NME_previewUVScale",
    "NME_Preview/NME_previewQualitySeconds",
    "NME_MatAnimation/NME_animationSpeed",
    "NME_MatAnimation/NME_animationEffectPower",
    "NME_MatAnimation/NME_waterSize",
    "NME_MatAnimation/NME_waterSpeed",
    "NME_Surface_0/NME_opacity/NME_ValueDouble",
    "NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapOffsetX",
    "NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapOffsetY",
    "NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapScaleX",
    "NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapScaleY",
  };
  // The whole file is compared as bytes, so even a rewrite with equal values in another layout
  // would show.
  const QByteArray before = kvnReadMaterialFile(path);
  // The texts fail for different reasons: "1e999" overflows a double, while "1e39" fits a double
  // but lies beyond the largest float, about 3.4e38. The rest spell no finite number.
  for (const char* row : rows)
    for (const char* typed : {"nan", "NaN", "inf", "-inf", "1e999", "1e39", "abc", ""})
      EXPECT_FALSE(edit(row, QLatin1String(typed))) << row << " took " << typed;
  EXPECT_EQ(kvnReadMaterialFile(path), before) << "nothing stored";
  EXPECT_EQ(told, 0);
  // Also proves that the paths above are real, so the refusals came from the text and not from an
  // unknown row. The blanks around the 3 are accepted.
  for (const char* row : rows)
    EXPECT_TRUE(edit(row, QStringLiteral(" 3 "))) << row << " refuses a number";
  EXPECT_EQ(fileJson(path).value(QStringLiteral("PreviewUVScale")).toDouble(), 3.0);
}

// Presses one button through a whole life of the layer list: on layer 0 it adds, on a later layer
// it removes that layer. The value "true" stands for the press.
TEST_F(ProviderTest, OneLayerIsAddedAtATimeUpToEight)
{
  const QString path = show(QLatin1String(kPlain));
  m_page->onPropertyChanged = [](const OdString&, const OdString&, OdPropSource::Action_t&) { return true; };
  const auto layers = [&]() { return fileJson(path).value(QStringLiteral("surface")).toArray().size(); };
  // With a limit of 8 the loop runs for n = 1 to 7 and leaves eight layers. The checks after it
  // spell out Surface_7 and 8, so they have to change together with kMaxSurfaceLayers.
  for (int n = 1; n < MaterialEditorPropertiesProvider::kMaxSurfaceLayers; ++n)
  {
    EXPECT_EQ(at(describe(), "NME_Surface_0/NME_AddRemoveLayer", "Enabled"), QStringLiteral("true")) << n;
    EXPECT_TRUE(edit("NME_Surface_0/NME_AddRemoveLayer", QStringLiteral("true"))) << n;
    EXPECT_EQ(layers(), n + 1);
  }
  EXPECT_EQ(at(describe(), "NME_Surface_0/NME_AddRemoveLayer", "Enabled"), QStringLiteral("false"));
  // At the limit adding is disabled but removing is not; otherwise a full material could not
  // shrink again.
  EXPECT_EQ(at(describe(), "NME_Surface_7/NME_AddRemoveLayer", "Enabled"), QStringLiteral("true"));
  EXPECT_FALSE(edit("NME_Surface_0/NME_AddRemoveLayer", QStringLiteral("true"))) << "a ninth layer";
  EXPECT_EQ(layers(), 8);
  // Back to seven layers, so the next description offers adding again.
  EXPECT_TRUE(edit("NME_Surface_7/NME_AddRemoveLayer", QStringLiteral("true")));
  EXPECT_EQ(at(describe(), "NME_Surface_0/NME_AddRemoveLayer", "Enabled"), QStringLiteral("true"));
}

// Picks pictures from outside the record's textures folder and checks the name stored and the
// bytes found under it. A name already taken by other bytes must lead to a numbered name, leaving
// the earlier file alone.
TEST_F(ProviderTest, APictureFromElsewhereNeverBecomesAnotherFileOfItsName)
{
  const QString path = show(QLatin1String(kPlain));
  m_page->onPropertyChanged = [](const OdString&, const OdString&, OdPropSource::Action_t&) { return true; };
  // The map row belongs to the selected channel, so this decides that the edits land in
  // diffuseColor, where stored() looks.
  m_page->selectedPath = OD_T("NME_Surface_0/NME_diffuseColor");
  const QString folder = kvnOdAdvancedMaterialWrapper(path).texturesFolder();
  ASSERT_FALSE(folder.isEmpty());
  QDir().mkpath(folder);
  // Writes a 4 by 4 image of one colour. Equal colours give equal file bytes and different colours
  // give different ones, which is what the sameBytes cases rest on.
  const auto picture = [&](const QString& file, Qt::GlobalColor color) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
  };
  const auto stored = [&]() {
    // A new wrapper on each call reads the file again, so the answer cannot come from a record
    // loaded before the edit.
    return kvnOdAdvancedMaterialWrapper(path).surfaceLayer(0).value(QStringLiteral("diffuseColor")).toObject()
      .value(QStringLiteral("stringValue")).toString();
  };
  const QString outside = m_dir.filePath(QStringLiteral("outside"));
  // present says whether the folder already holds that name, and sameBytes whether it holds the
  // same picture. Without present, sameBytes has no effect.
  struct Case
  {
    const char* file;
    bool present, sameBytes;
    const char* expected;
  } const cases[] = {
    {"fresh.png", false, false, "fresh.png"},
    {"same.png", true, true, "same.png"},
    {"taken.png", true, false, "taken (1).png"},
  };
  for (const Case& c : cases)
  {
    // The picked picture is red in all three cases, so a blue one in the folder is the clash:
    // taken.png stays blue and the red one goes in as "taken (1).png".
    const QString source = picture(QDir(outside).filePath(QLatin1String(c.file)), Qt::red);
    const QString there = QDir(folder).filePath(QLatin1String(c.file));
    if (c.present)
      picture(there, c.sameBytes ? Qt::red : Qt::blue);
    // Read before the edit, because afterwards an overwritten file could no longer be told from an
    // untouched one. It is compared just for the cases where a file was there.
    const QByteArray thereBefore = kvnReadMaterialFile(there);
    EXPECT_TRUE(edit("NME_Surface_0/NME_TextureParams/NME_ValueMap", source)) << c.file;
    EXPECT_EQ(stored(), QLatin1String(c.expected)) << c.file;
    EXPECT_EQ(kvnReadMaterialFile(QDir(folder).filePath(QLatin1String(c.expected))), kvnReadMaterialFile(source))
      << c.file << ": the stored name holds the picked picture";
    if (c.present)
    {
      EXPECT_EQ(kvnReadMaterialFile(there), thereBefore) << c.file << ": the file there is untouched";
    }
  }
  // The second free name when the first is taken too.
  picture(QDir(folder).filePath(QStringLiteral("taken.png")), Qt::green);
  // By now taken.png is green and "taken (1).png" still holds the red picture from the loop.
  // Yellow equals neither, so the search has to go on to (2). The picture lies in a subfolder
  // because its base name must again be taken.png.
  const QString again = picture(QDir(outside).filePath(QStringLiteral("again/taken.png")), Qt::yellow);
  EXPECT_TRUE(edit("NME_Surface_0/NME_TextureParams/NME_ValueMap", again));
  EXPECT_EQ(stored(), QStringLiteral("taken (2).png"));

  // A copy that fails stores nothing: the page keeps the previous value.
  const QString last = stored();
  // Made while everything still works, and outside the textures folder, so that the rename below
  // does not take the source away and the copy alone can fail.
  const QString blocked = picture(QDir(outside).filePath(QStringLiteral("blocked.png")), Qt::red);
  // (The folder's place taken by a file: no copy can go there.)
  ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
  kvnWriteMaterialFile(folder, "not a folder");
  EXPECT_FALSE(edit("NME_Surface_0/NME_TextureParams/NME_ValueMap", blocked));
  // The name from before the attempt, "taken (2).png", is still stored; a record naming
  // blocked.png would point at a picture that was never copied.
  EXPECT_EQ(stored(), last);
  QFile::remove(folder);
  ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
}

// Shows one single-layer material per case and checks which specialization is displayed, which
// rows are hidden and how they are labelled. The expected words are the English source texts, so
// the test relies on no translation being installed.
TEST_F(ProviderTest, ShaderTypesAndSpecializationsGiveTheirModesAndLabels)
{
  struct Case
  {
    const char* layer;
    // The name expected in the row, which need not come from a tag in the JSON. A type 3 layer
    // without a tag reads "Clean Water", but with a texture as its diffuse colour it reads "Pond
    // Water".
    const char* specialization;
    // True in the cases whose type has several specializations to choose from (2 and 3), false
    // where there is a single one (1 and 4).
    bool specializationEnabled;
    // Hidden rows (mode 1), and the labels asked for.
    QStringList hidden;
    // From channel name to the VisibleName of that channel's value type row. An empty map checks
    // no label.
    std::map<QString, QString> labels;
  } cases[] = {
    {R"({"shaderType": 3, "shaderTags": "Pond"})", "Pond Water", true,
     {"opacity=false", "specularColor=true", "roughness=true", "clearcoat=true", "clearcoatRoughness=true",
      "emissiveColor=true", "ambientOcclusion=true", "displacement=true", "normal=false"},
     {{"diffuseColor", "Surface"}, {"normal", "Ripples"}, {"metalness", "Mirroring"}, {"ior", "IOR Multiplier"}}},
    {R"({"shaderType": 3})", "Clean Water", true, {"emissiveColor=false"}, {{"diffuseColor", "Base Color"},
                                                                           {"emissiveColor", "Caustic"}}},
    {R"({"shaderType": 3, "diffuseColor": {"valueType": 2, "stringValue": "w.png"}})", "Pond Water", true,
     {"emissiveColor=true"}, {{"diffuseColor", "Surface"}}},
    {R"({"shaderType": 1})", "Generic", false, {"metalness=false", "ambientOcclusion=false"}, {}},
    {R"({"shaderType": 4})", "Flame", false, {"opacity=true", "normal=true"}, {{"diffuseColor", "Flame"}}},
    {R"({"shaderType": 2, "shaderTags": "Mirror"})", "Mirror", true, {"metalness=true", "ior=false"},
     {{"metalness", "Mirroring"}}},
  };
  for (const Case& c : cases)
  {
    show(QLatin1String(c.layer));
    const std::vector<Element> page = describe();
    EXPECT_EQ(at(page, "NME_Surface_0/NME_ShaderTags", "Value"), QLatin1String(c.specialization)) << c.layer;
    EXPECT_EQ(at(page, "NME_Surface_0/NME_ShaderTags", "Enabled"), c.specializationEnabled ? "true" : "false")
      << c.layer;
    for (const QString& rule : c.hidden)
    {
      // An entry such as "opacity=false" splits into the row NME_opacity and the Hidden value
      // expected there, so the list also names rows that must be visible.
      const QStringList parts = rule.split(QLatin1Char('='));
      const QString row = QStringLiteral("NME_Surface_0/NME_") + parts[0];
      const Element* e = find(page, row);
      ASSERT_NE(e, nullptr) << row.toStdString();
      EXPECT_EQ((*e)["Hidden"], parts[1]) << c.layer << " " << row.toStdString();
    }
    // The text behind qPrintable lives until the end of the full expression, long enough for the
    // lookup; it must not be kept in a pointer for later use.
    for (const auto& label : c.labels)
      EXPECT_EQ(at(page, qPrintable(QStringLiteral("NME_Surface_0/NME_%1/NME_ValueType").arg(label.first)),
                   "VisibleName"),
                label.second)
        << c.layer;
  }
}

// Checks how stored values appear on the page, then which rows offer a list of choices.
TEST_F(ProviderTest, PreviewAndAnimationValuesAndTheirRanges)
{
  struct Case
  {
    // The first displacement component is the water size and the second its speed. Zeros are shown
    // as 1, so [0, 0, 0, 1] reads "1" and "1", while [0.2, 1, 0, 1] reads "0.2" and "1".
    const char* extra;
    const char* size;
    const char* speed;
    // Animation type 3, UV Scroll, turns the label into "Horizontal Speed"; type 0, None, keeps
    // "Speed" and disables the row.
    const char* speedLabel;
    const char* speedEnabled;
  } cases[] = {
    {R"("displacement": {"scalarValue": [0, 0, 0, 1]}, "AnimationType": 3)", "1", "1", "Horizontal Speed", "true"},
    {R"("displacement": {"scalarValue": [0.2, 1, 0, 1]}, "AnimationType": 0)", "0.2", "1", "Speed", "false"},
  };
  for (const Case& c : cases)
  {
    show(QStringLiteral(R"({"shaderType": 3})"), QString::fromLatin1(c.extra) +
                                                   QStringLiteral(R"(, "PreviewGeometry": "matball")"));
    const std::vector<Element> page = describe();
    EXPECT_EQ(at(page, "NME_MatAnimation/NME_waterSize", "Value"), QLatin1String(c.size)) << c.extra;
    EXPECT_EQ(at(page, "NME_MatAnimation/NME_waterSpeed", "Value"), QLatin1String(c.speed)) << c.extra;
    EXPECT_EQ(at(page, "NME_MatAnimation/NME_waterSize", "Enabled"), QStringLiteral("true")) << "a water layer last";
    EXPECT_EQ(at(page, "NME_MatAnimation/NME_animationSpeed", "VisibleName"), QLatin1String(c.speedLabel));
    EXPECT_EQ(at(page, "NME_MatAnimation/NME_animationSpeed", "Enabled"), QLatin1String(c.speedEnabled));
    // The file holds the key "matball" in lower case, and the page shows its display name instead.
    EXPECT_EQ(at(page, "NME_Preview/NME_previewGeometry", "Value"), QStringLiteral("Material Ball"));
    // One million in a short number format of six significant digits. The comparison is on text,
    // so another format of the same limit would fail here.
    EXPECT_EQ(at(page, "NME_Preview/NME_previewUVScale", "Max"), QStringLiteral("1e+06"));
    EXPECT_EQ(at(page, "NME_Preview/NME_previewBrightness", "Min"), QStringLiteral("0.01"));
  }
  OdStringArray values, icons;
  EXPECT_TRUE(m_page->getPropertyPossibleValues(OD_T("NME_MatAnimation/NME_animationType"), values, icons));
  // None, Flag Wind, Grass Wind and UV Scroll.
  EXPECT_EQ(values.size(), 4u);
  // Emptied so that the size below counts the second answer alone, whether or not the call clears
  // its output.
  values.clear();
  EXPECT_TRUE(m_page->getPropertyPossibleValues(OD_T("NME_Surface_0/NME_normal/NME_ValueType"), values, icons));
  // Stops the test on another size, because the second entry is read right after.
  ASSERT_EQ(values.size(), 2u) << "a normal map is never a constant";
  EXPECT_EQ(values[1], OD_T("Texture"));
  // A free number has no list to choose from, and the page says so by returning false.
  EXPECT_FALSE(m_page->getPropertyPossibleValues(OD_T("NME_Preview/NME_previewUVScale"), values, icons));
}

// Counts the notices beside the return values, because the two differ: an edit can be accepted
// without being told, and an unchanged value can be accepted by one row and refused by another.
TEST_F(ProviderTest, AnEditIsStoredAndToldOnceAndTheSameValueTellsNothing)
{
  const QString path = show(QLatin1String(kPlain));
  QStringList told;
  m_page->onPropertyChanged = [&](const OdString& p, const OdString&, OdPropSource::Action_t&) {
    told << p.toQString();
    return true;
  };
  EXPECT_TRUE(edit("NME_Preview/NME_previewUVScale", QStringLiteral("2.5")));
  EXPECT_EQ(fileJson(path).value(QStringLiteral("PreviewUVScale")).toDouble(), 2.5) << "stored in its file";
  // This row answers true to an unchanged value, unlike the colour power and the value type below,
  // which answer false.
  EXPECT_TRUE(edit("NME_Preview/NME_previewUVScale", QStringLiteral("2.5"))) << "taken, but nothing changed";
  EXPECT_EQ(told, QStringList{QStringLiteral("NME_Preview/NME_previewUVScale")});

  told.clear();
  EXPECT_TRUE(edit("NME_Surface_0/NME_diffuseColor/NME_ValueDouble", QStringLiteral("0.5")));
  // The difference is 0.00001, below the 0.0001 tolerance, so it counts as the same value and is
  // refused.
  EXPECT_FALSE(edit("NME_Surface_0/NME_diffuseColor/NME_ValueDouble", QStringLiteral("0.50001")))
    << "a colour's power changes beyond 1e-4 only";
  EXPECT_TRUE(edit("NME_Surface_0/NME_opacity/NME_ValueDouble", QStringLiteral("0.3")));
  EXPECT_EQ(m_page->selectedPath, OD_T("NME_Surface_0/NME_opacity")) << "an edited row is the selected one";
  EXPECT_TRUE(edit("NME_Surface_0/NME_diffuseColor/NME_ValueType", QStringLiteral("Texture")));
  EXPECT_FALSE(edit("NME_Surface_0/NME_diffuseColor/NME_ValueType", QStringLiteral("Texture")));
  // Selecting a row is accepted but adds no notice: of the four edits accepted since the list was
  // cleared, three are told.
  EXPECT_TRUE(edit("NME_Surface_0/NME_diffuseColor/NME_diffuseColorNME_Selected", QStringLiteral("true")));
  EXPECT_FALSE(edit("NME_Surface_3/NME_diffuseColor/NME_ValueDouble", QStringLiteral("1"))) << "no such layer";
  EXPECT_FALSE(edit("Elsewhere", QStringLiteral("1")));
  EXPECT_EQ(told.size(), 3) << told.join(QLatin1Char(' ')).toStdString();

  const QJsonObject layer = fileJson(path).value(QStringLiteral("surface")).toArray().at(0).toObject();
  const QJsonObject diffuse = layer.value(QStringLiteral("diffuseColor")).toObject();
  EXPECT_EQ(diffuse.value(QStringLiteral("valueType")).toInt(), 2);
  // The colour 0.5, 0.25, 1 and the power 0.5 set above are both gone, and the channel is back at
  // ones.
  EXPECT_EQ(diffuse.value(QStringLiteral("scalarValue")).toArray(), (QJsonArray{1, 1, 1, 1}))
    << "a switch between two kinds starts the channel afresh";
  // Compared with 0.3f because the value passes through a float on its way to the file. Widened to
  // a double it is about 0.300000012, which does not equal the double 0.3.
  EXPECT_EQ(layer.value(QStringLiteral("opacity")).toObject().value(QStringLiteral("scalarValue")).toArray().at(0)
              .toDouble(),
            0.3f);
}

// Moves the page from a file record to a drawing material and checks where values are read from
// and written to.
TEST_F(ProviderTest, TheBoundDrawingMaterialIsReadOnceAndAFileRecordWithoutIt)
{
  {
    // Puts a record into the drawing that differs from the file in shader type and UV scale, so
    // that later checks can tell the two sources apart. The scope ends the wrapper before the page
    // opens the material.
    OdDbMaterialPtr stone = m_material.safeOpenObject(OdDb::kForWrite);
    kvnOdAdvancedMaterialWrapper record(stone);
    record.setJson(QJsonDocument::fromJson(
                     R"({"DisplayName": "Stone", "surface": [{"shaderType": 1}], "PreviewUVScale": 4})")
                     .object());
    // The object open for writing is let go before the record is written. writeDbMaterial is not
    // given the object, so it has to reach the material through what the wrapper kept.
    stone.release();
    record.writeDbMaterial(QString());
  }
  const QString path = show(QLatin1String(kPlain));
  kvnOdAdvancedMaterialWrapper* fromFile = m_page->currentMaterial();
  // No material is bound yet, so the record comes from the file.
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->filePath(), path);

  m_page->setDatabase(m_db.get());
  // From here the bound material takes precedence, although the file set earlier was not cleared.
  m_page->setObjectStub(m_material);
  kvnOdAdvancedMaterialWrapper* drawn = m_page->currentMaterial();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->previewUVScale(), 4.0);
  // Compares addresses: a second call has to return the same record object, not an equal one read
  // again.
  EXPECT_EQ(m_page->currentMaterial(), drawn) << "kept while the material stays";
  // Type 1 is the drawing's; the file's layer has type 0 and would read "Diffuse".
  EXPECT_EQ(at(describe(), "NME_Surface_0/NME_ShaderType", "Value"), QStringLiteral("Metallic"));

  QStringList told;
  m_page->onPropertyChanged = [&](const OdString& p, const OdString&, OdPropSource::Action_t&) {
    told << p.toQString();
    return true;
  };
  EXPECT_TRUE(edit("NME_Preview/NME_previewUVScale", QStringLiteral("8")));
  // Opens the material again and parses its record afresh, so the 8 must have reached the drawing
  // and not just the page's copy.
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(m_material.openObject().get())).previewUVScale(), 8.0)
    << "written into the drawing material";
  EXPECT_EQ(told.size(), 1);
}

// Walks one layer through a new type, a new specialization, a copy and a removal. The file starts
// with animation type 2, so that resetting it can be seen.
TEST_F(ProviderTest, ShaderTypeSpecializationAndLayersTakeTheirPresets)
{
  const QString path = show(QLatin1String(kPlain), QStringLiteral(R"("AnimationType": 2, "AnimationSpeed": 3)"));
  m_page->onPropertyChanged = [](const OdString&, const OdString&, OdPropSource::Action_t&) { return true; };
  // Parses the file on every call. An index past the last layer gives an empty object rather than
  // an error.
  const auto layer = [&](int i) {
    return fileJson(path).value(QStringLiteral("surface")).toArray().at(i).toObject();
  };
  EXPECT_FALSE(edit("NME_Surface_0/NME_ShaderType", QStringLiteral("Diffuse"))) << "the same type again";
  EXPECT_TRUE(edit("NME_Surface_0/NME_ShaderType", QStringLiteral("Water")));
  QJsonObject water = layer(0);
  EXPECT_EQ(water.value(QStringLiteral("shaderType")).toInt(), 3);
  // The first tag listed for type 3, which is that type's default.
  EXPECT_EQ(water.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("Clean"));
  // A snapshot taken after the edit; it does not follow later edits, so the pond check below opens
  // the file again.
  kvnOdAdvancedMaterialWrapper record(path);
  EXPECT_EQ(record.animationType(), 0) << "a new type starts without animation";
  EXPECT_EQ(channelScalarValue(record.occlusion()), QVector4D(1, 1, 1, 1));
  // Size 0.2 and speed 1, in the order that the water rows use.
  EXPECT_EQ(channelScalarValue(record.displacement()), QVector4D(0.2f, 1, 0, 1)) << "the clean water's waves";
  EXPECT_EQ(channelScalarValue(water.value(QStringLiteral("ior")).toObject()), QVector4D(1.2f, 1.2f, 1.2f, 1));

  EXPECT_TRUE(edit("NME_Surface_0/NME_ShaderTags", QStringLiteral("Pond Water")));
  water = layer(0);
  // The edit takes the displayed name, but the record keeps the tag at the same position: "Pond
  // Water" is stored as "Pond".
  EXPECT_EQ(water.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("Pond"));
  EXPECT_EQ(water.value(QStringLiteral("diffuseColor")).toObject().value(QStringLiteral("stringValue")).toString(),
            QStringLiteral("Water/T_Pond_SurfacePlants.TGA"));
  EXPECT_EQ(channelScalarValue(kvnOdAdvancedMaterialWrapper(path).displacement()), QVector4D(1, 1, 0, 1));
  EXPECT_FALSE(edit("NME_Surface_0/NME_ShaderTags", QStringLiteral("Pond Water")));

  EXPECT_TRUE(edit("NME_Surface_0/NME_AddRemoveLayer", QStringLiteral("true")));
  // Stops the test if the layer was not added, since the next checks read and remove layer 1.
  ASSERT_EQ(fileJson(path).value(QStringLiteral("surface")).toArray().size(), 2);
  EXPECT_EQ(layer(1).value(QStringLiteral("shaderTags")).toString(), QStringLiteral("Pond")) << "a copy of layer 0";
  EXPECT_TRUE(edit("NME_Surface_1/NME_AddRemoveLayer", QStringLiteral("true")));
  EXPECT_EQ(fileJson(path).value(QStringLiteral("surface")).toArray().size(), 1);
}

// Follows one channel's texture transform from the stored scale to the rows and back. The stored
// scale is a repeat count whose sign is the mirror; the row shows the reciprocal of its size.
TEST_F(ProviderTest, TheSelectedChannelsTextureGroupEditsItsTransformAndFile)
{
  const QString path = show(QStringLiteral(
    R"({"shaderType": 0, "shaderTags": "[ConfigurableMaterialCCoat]",
        "clearcoatRoughness": {"valueType": 2, "stringValue": "gone.png", "mapScale": [-2, 0.5]}})"));
  m_page->onPropertyChanged = [](const OdString&, const OdString&, OdPropSource::Action_t&) { return true; };
  // The texture rows show the channel named here. Its name begins with that of another channel,
  // clearcoat, so the two Selected checks below also catch a match by prefix.
  m_page->selectedPath = OD_T("NME_Surface_0/NME_clearcoatRoughness");
  std::vector<Element> page = describe();
  EXPECT_EQ(at(page, "NME_Surface_0/NME_clearcoatRoughness/NME_clearcoatRoughnessNME_Selected", "Value"),
            QStringLiteral("true"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_clearcoat/NME_clearcoatNME_Selected", "Value"), QStringLiteral("false"));
  const char* params = "NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/";
  // The stored -2 shows as 1 / 2 = 0.5, with its sign moved to the mirror row. The stored 0.5
  // shows as 1 / 0.5 = 2 with no mirror.
  EXPECT_EQ(at(page, qPrintable(QLatin1String(params) + QStringLiteral("NME_mapScaleX")), "Value"),
            QStringLiteral("0.5"));
  EXPECT_EQ(at(page, qPrintable(QLatin1String(params) + QStringLiteral("NME_mapScaleY")), "Value"),
            QStringLiteral("2"));
  EXPECT_EQ(at(page, "NME_Surface_0/hl/NME_mapScaleMirrorX", "Value"), QStringLiteral("true"));
  EXPECT_EQ(at(page, "NME_Surface_0/hl/NME_mapScaleMirrorY", "Value"), QStringLiteral("false"));
  EXPECT_EQ(at(page, "NME_Surface_0/NME_TextureParams/NME_TextureGroup/Texture", "Value"),
            QStringLiteral(":/templates/uvChecker.png"))
    << "a name that names no file";
  // The preview above falls back to a built-in picture, but this row keeps the stored name, so a
  // missing file does not lose its reference.
  EXPECT_EQ(at(page, "NME_Surface_0/NME_TextureParams/NME_ValueMap", "Value"), QStringLiteral("gone.png"));

  // Reads the stored scale from the file, signs included, where the page would show it split into
  // two rows.
  const auto scale = [&]() {
    const QJsonObject layer = fileJson(path).value(QStringLiteral("surface")).toArray().at(0).toObject();
    return channelMapScale(layer.value(QStringLiteral("clearcoatRoughness")).toObject());
  };
  EXPECT_TRUE(edit("NME_Surface_0/hl/NME_mapScaleMirrorX", QStringLiteral("false")));
  EXPECT_EQ(scale(), QVector2D(2, 0.5f)) << "the mirror acts on clear-coat roughness";
  EXPECT_TRUE(edit("NME_Surface_0/hl/NME_mapScaleMirrorX", QStringLiteral("true")));
  EXPECT_EQ(scale(), QVector2D(-2, 0.5f)) << "twice: as it was";
  EXPECT_TRUE(edit("NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapScaleX",
                   QStringLiteral("0.25")));
  // 1 / 0.25 = 4, and the sign from the -2 stored before is kept, giving -4. Y is not touched.
  EXPECT_EQ(scale(), QVector2D(-4, 0.5f)) << "the reciprocal, keeping the mirror";
  EXPECT_TRUE(edit("NME_Surface_0/NME_TextureParams/NME_TextureGroup/NME_TextureParamsGroup/NME_mapScaleX",
                   QStringLiteral("0")));
  // Zero has no reciprocal, so a plain 1 is stored in place of a division by it.
  EXPECT_EQ(scale(), QVector2D(1, 0.5f)) << "0 stores +1 and loses the mirror";

  // A picture from elsewhere goes into the record's textures folder under its own name.
  const QString picture = m_dir.filePath(QStringLiteral("outside/bark.png"));
  // Saving an image does not create folders, so this one has to exist first.
  QDir().mkpath(QFileInfo(picture).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(picture);
  EXPECT_TRUE(edit("NME_Surface_0/NME_TextureParams/NME_ValueMap", picture));
  kvnOdAdvancedMaterialWrapper record(path);
  const QJsonObject channel = record.surfaceLayer(0).value(QStringLiteral("clearcoatRoughness")).toObject();
  // The record holds the bare file name and not the path picked; the check below finds the copy by
  // joining that name to the textures folder.
  EXPECT_EQ(channel.value(QStringLiteral("stringValue")).toString(), QStringLiteral("bark.png"));
  EXPECT_TRUE(QFileInfo::exists(QDir(record.texturesFolder()).filePath(QStringLiteral("bark.png"))));
  // The bare name is what the record now holds, so it counts as no change and is refused.
  EXPECT_FALSE(edit("NME_Surface_0/NME_TextureParams/NME_ValueMap", QStringLiteral("bark.png")));
}

// The palette's source has no owner to tell: its edits are stored all the same.
TEST_F(ProviderTest, ThePalettesSourceStoresItsEditsIntoTheDrawingMaterial)
{
  {
    OdDbMaterialPtr stone = m_material.safeOpenObject(OdDb::kForWrite);
    kvnOdAdvancedMaterialWrapper record(stone);
    record.setJson(QJsonDocument::fromJson(R"({"DisplayName": "Stone", "surface": [{"shaderType": 1}]})").object());
    stone.release();
    record.writeDbMaterial(QString());
  }
  // The source comes back as the base type and gets a material but no database or callback. An
  // edit must therefore succeed with nobody to notify.
  OdSmartPtr<OdPropBase> palette = MaterialEditorPropertiesProvider::createSource();
  palette->setObjectStub(m_material);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_TRUE(palette->setPropertyValue(OD_T("NME_Preview/NME_previewUVScale"), OD_T("6"), action));
  // Read through a newly opened object, so the value has to be in the drawing itself.
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(m_material.openObject().get())).previewUVScale(), 6.0);
}
