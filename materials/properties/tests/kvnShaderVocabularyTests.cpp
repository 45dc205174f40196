// The names of the stored shader values, without and under a translation,
// and the rules that read a shown name or a tag back.
#include "kvnShaderVocabulary.h"

#include "OdArray.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace
{
// Turns an array into a Qt list, so one expectation compares a whole list with a literal, its
// length and order included.
QStringList texts(const OdStringArray& array)
{
  QStringList list;
  for (const OdString& text : array)
    list << text.toQString();
  return list;
}

// The literal goes through Latin-1, so a test text outside that range would not arrive as written.
OdString od(const char* text)
{
  return OdString::fromQString(QLatin1String(text));
}

// Translates every text of the vocabulary into its upper-case form.
class UpperCase : public QTranslator
{
public:
  // No translation file is loaded, so the base class would report itself empty; this tells Qt that
  // there is something to look up.
  bool isEmpty() const override { return false; }
  // A null string means "no translation here", and Qt then falls back to the source text. In the
  // vocabulary's own context "Fire" becomes "FIRE", while texts of other contexts stay as they
  // are.
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    return QLatin1String(context) == QLatin1String("kvnShaderVocabulary") ? QString::fromLatin1(source).toUpper()
                                                                           : QString();
  }
};
} // namespace

TEST(ShaderVocabulary, NamesOfTypesKindsAnimationsAndScenes)
{
  struct Case
  {
    // One number is read as a shader type and as an animation type. The value 4 separates the two
    // ranges: it is the last shader type but already past the last animation.
    int value;
    const char* shader;
    const char* animation;
  } cases[] = {{0, "Diffuse", "None"},   {1, "Metallic", "Flag Wind"}, {2, "Translucent", "Grass Wind"},
               {3, "Water", "UV Scroll"}, {4, "Fire", "Invalid"},      {5, "Invalid", "Invalid"},
               {-1, "Invalid", "Invalid"}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(shaderTypeName(c.value).toQString(), QLatin1String(c.shader)) << c.value;
    EXPECT_EQ(animationTypeName(c.value).toQString(), QLatin1String(c.animation)) << c.value;
  }
  // The colour flag matters for kind 1, which is "Color" with it and "Scalar" without.
  struct Kind
  {
    int kind;
    bool colour;
    const char* name;
  } kinds[] = {{0, true, "None"},     {1, true, "Color"},     {1, false, "Scalar"},
               {2, false, "Texture"}, {3, false, "Invalid"}, {-1, true, "Invalid"}};
  for (const Kind& k : kinds)
    EXPECT_EQ(valueKindName(k.kind, k.colour).toQString(), QLatin1String(k.name)) << k.kind;
  // A known key is accepted in lower case or with a capital, but "SPHERE" comes back unchanged, so
  // matching does not ignore case altogether. An unknown key such as "Garden" is shown as it is.
  struct Scene
  {
    const char* key;
    const char* name;
  } scenes[] = {{"cube", "Cube"},       {"Cube", "Cube"},     {"Matball", "Material Ball"},
                {"matball", "Material Ball"}, {"sphere", "Sphere"}, {"texture", "Texture"},
                {"SPHERE", "SPHERE"},   {"Garden", "Garden"}, {"", ""}};
  for (const Scene& s : scenes)
    EXPECT_EQ(previewGeometryName(QLatin1String(s.key)).toQString(), QLatin1String(s.name)) << s.key;
}

TEST(ShaderVocabulary, SpecializationsAreParallelListsPerType)
{
  EXPECT_EQ(texts(specializationNames(0)), QStringList({"Matte", "Specular Reflecting", "Clear Coat", "Foliage"}));
  EXPECT_EQ(texts(specializationTags(0)),
            QStringList({"[ConfigurableMaterialMatte]", "[ConfigurableMaterial]", "[ConfigurableMaterialCCoat]",
                         "[ConfigurableMaterialFoliage]"}));
  EXPECT_EQ(texts(specializationTags(1)), QStringList({"Metallic"}));
  EXPECT_EQ(texts(specializationNames(2)), QStringList({"Clean Glass", "Thin Glass", "Mirror"}));
  EXPECT_EQ(texts(specializationTags(3)),
            QStringList({"Clean", "Pond", "[ConfigurableMaterialWaterRapids]", "Translucent"}));
  EXPECT_EQ(texts(specializationNames(4)), QStringList({"Flame"}));
  // A type outside 0 to 4 still gets one name and one tag, so index 0 exists for it as well.
  for (int type : {5, -1})
  {
    EXPECT_EQ(texts(specializationNames(type)), QStringList({"Generic"}));
    EXPECT_EQ(texts(specializationTags(type)), QStringList({QString()}));
  }
  // Runs one step past both ends of the valid types. Equal sizes let an index chosen among the
  // names be used on the tags.
  for (int type = -1; type <= 5; ++type)
    EXPECT_EQ(specializationNames(type).size(), specializationTags(type).size()) << type;
  // A tag means something only with its own type.
  EXPECT_EQ(specializationIndex(3, od("Translucent")), 3);
  // The same tag is entry 3 for type 3 and entry 0 for type 2, and it is absent for type 0, which
  // gives -1. An index therefore has to be looked up again when the type changes.
  EXPECT_EQ(specializationIndex(2, od("Translucent")), 0);
  EXPECT_EQ(specializationIndex(0, od("Translucent")), -1);
}

TEST(ShaderVocabulary, ShownNamesReadBackAsIndexes)
{
  // Each text goes to all three readers. One that a reader does not know gives 0, the same as its
  // first entry, so a caller cannot tell the two apart. "fire" gives 0 because case counts.
  struct Case
  {
    const char* text;
    int shader, kind, animation;
  } cases[] = {{"Fire", 4, 0, 0},  {"Diffuse", 0, 0, 0}, {"fire", 0, 0, 0},   {"Invalid", 0, 0, 0},
               {"None", 0, 0, 0},  {"Color", 0, 1, 0},   {"Scalar", 0, 1, 0}, {"Texture", 0, 2, 0},
               {"UV Scroll", 0, 0, 3}, {"Grass Wind", 0, 0, 2}, {"", 0, 0, 0}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(shaderTypeIndex(od(c.text)), c.shader) << c.text;
    EXPECT_EQ(valueKindIndex(od(c.text)), c.kind) << c.text;
    EXPECT_EQ(animationTypeIndex(od(c.text)), c.animation) << c.text;
  }
}

TEST(ShaderVocabulary, ATranslationChangesNamesAndKeepsTagsAndKeys)
{
  UpperCase translation;
  // The translator lives on the stack and is taken out again at the end; a failed EXPECT_EQ does
  // not leave the test, so the removal is still reached.
  QCoreApplication::installTranslator(&translation);
  EXPECT_EQ(shaderTypeName(3).toQString(), QStringLiteral("WATER"));
  EXPECT_EQ(shaderTypeName(9).toQString(), QStringLiteral("INVALID"));
  EXPECT_EQ(texts(specializationNames(3)).first(), QStringLiteral("CLEAN WATER"));
  EXPECT_EQ(texts(specializationTags(3)).first(), QStringLiteral("Clean"));
  EXPECT_EQ(valueKindName(1, true).toQString(), QStringLiteral("COLOR"));
  EXPECT_EQ(previewGeometryName(QStringLiteral("matball")).toQString(), QStringLiteral("MATERIAL BALL"));
  EXPECT_EQ(previewGeometryName(QStringLiteral("Garden")).toQString(), QStringLiteral("Garden"));
  EXPECT_EQ(shaderTypeIndex(od("FIRE")), 4);
  // Names are read back in the language they are shown in: with the translation installed the
  // source text no longer matches and falls to 0.
  EXPECT_EQ(shaderTypeIndex(od("Fire")), 0);
  EXPECT_EQ(valueKindIndex(od("COLOR")), 1);
  EXPECT_EQ(animationTypeIndex(od("FLAG WIND")), 1);
  QCoreApplication::removeTranslator(&translation);
  // The plain name returns at once, so names are looked up per call and not kept from an earlier
  // language.
  EXPECT_EQ(shaderTypeName(3).toQString(), QStringLiteral("Water"));
}
