/*
 * Turns the small integers and tags of a material record into words for the page and finds the
 * integer again from a word. Fixed name tables, or one table of specialization rows, are read by
 * index, then pass through Qt's translation into an OdString. The way back runs the same naming
 * functions until the text matches, so both directions depend on one table order and on the
 * language in force at that moment. Nothing is cached between calls.
 */
#include "kvnShaderVocabulary.h"

#include "kvnConversions.h"

#include "OdArray.h"

#include <QCoreApplication>

namespace
{
// Must spell the context used in the QT_TRANSLATE_NOOP marks. Those marks leave the literal as it
// is, so with another context here the lookup would find no entry and return the English source
// text.
const char* const kContext = "kvnShaderVocabulary";

struct Specialization
{
  int type;
  const char* name;
  const char* tag;
};

// Row order within a type is the index that the name list, the tag list and specializationIndex
// share, so moving a row renumbers its type. A tag may occur under two types: "Translucent" is
// index 0 of type 2 and index 3 of type 3.
const Specialization kSpecializations[] = {
  {0, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Matte"), "[ConfigurableMaterialMatte]"},
  {0, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Specular Reflecting"), "[ConfigurableMaterial]"},
  {0, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Clear Coat"), "[ConfigurableMaterialCCoat]"},
  {0, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Foliage"), "[ConfigurableMaterialFoliage]"},
  {1, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Generic"), "Metallic"},
  {2, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Clean Glass"), "Translucent"},
  {2, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Thin Glass"), "[ConfigurableMaterialTranslucentThin]"},
  {2, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Mirror"), "Mirror"},
  {3, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Clean Water"), "Clean"},
  {3, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Pond Water"), "Pond"},
  {3, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "River Water"), "[ConfigurableMaterialWaterRapids]"},
  {3, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Still Water"), "Translucent"},
  {4, QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Flame"), "[ConfigurableMaterialFire]"},
};

QString tr(const char* text)
{
  return QCoreApplication::translate(kContext, text);
}

OdString od(const QString& text)
{
  return kvnToOdString(text);
}

// An index outside 0 to count - 1 gives the translated "Invalid", which is also what ends the walk
// in kvnNameToIndex. The count is passed by hand and has to follow the length of the array.
OdString named(const char* const* names, int count, int index)
{
  return od(tr(index >= 0 && index < count ? names[index] : QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Invalid")));
}

bool hasSpecializations(int type)
{
  for (const Specialization& s : kSpecializations)
    if (s.type == type)
      return true;
  return false;
}
} // namespace

OdString shaderTypeName(int type)
{
  static const char* const names[] = {
    QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Diffuse"), QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Metallic"),
    QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Translucent"), QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Water"),
    QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Fire")};
  return named(names, 5, type);
}

OdStringArray specializationNames(int type)
{
  OdStringArray names;
  for (const Specialization& s : kSpecializations)
    if (s.type == type)
      names.append(od(tr(s.name)));
  if (names.isEmpty())
    names.append(od(tr(QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Generic"))));
  return names;
}

OdStringArray specializationTags(int type)
{
  OdStringArray tags;
  for (const Specialization& s : kSpecializations)
    if (s.type == type)
      tags.append(OdString::fromQString(QString::fromLatin1(s.tag)));
  // A type with no row gets one default tag beside the single "Generic" name, so the two lists
  // keep equal length.
  if (!hasSpecializations(type))
    tags.append(OdString());
  return tags;
}

OdString valueKindName(int kind, bool colorChannel)
{
  static const char* const names[] = {QT_TRANSLATE_NOOP("kvnShaderVocabulary", "None"),
                                      QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Scalar"),
                                      QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Texture")};
  if (kind == 1 && colorChannel)
    return od(tr(QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Color")));
  return named(names, 3, kind);
}

OdString animationTypeName(int type)
{
  static const char* const names[] = {
    QT_TRANSLATE_NOOP("kvnShaderVocabulary", "None"), QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Flag Wind"),
    QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Grass Wind"), QT_TRANSLATE_NOOP("kvnShaderVocabulary", "UV Scroll")};
  return named(names, 4, type);
}

OdString previewGeometryName(const QString& key)
{
  static const struct
  {
    const char* upper;
    const char* lower;
    const char* name;
  } keys[] = {{"Texture", "texture", QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Texture")},
              {"Cube", "cube", QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Cube")},
              {"Sphere", "sphere", QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Sphere")},
              {"Matball", "matball", QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Material Ball")}};
  // Two spellings of a key match, "Cube" and "cube"; "CUBE" matches neither and comes back as it
  // was given, untranslated.
  for (const auto& k : keys)
    if (key == QLatin1String(k.upper) || key == QLatin1String(k.lower))
      return od(tr(k.name));
  return od(key);
}

int kvnNameToIndex(const std::function<OdString(int)>& name, const OdString& text)
{
  const OdString invalid = od(tr(QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Invalid")));
  for (int i = 0;; ++i)
  {
    const OdString candidate = name(i);
    // Tested before the text, so asking for "Invalid" itself also gives 0. This is the loop's one
    // exit without a match: a name function that never returns "Invalid" would keep it running.
    if (candidate == invalid)
      return 0;
    if (candidate == text)
      return i;
  }
}

int shaderTypeIndex(const OdString& name)
{
  return kvnNameToIndex(&shaderTypeName, name);
}

int valueKindIndex(const OdString& name)
{
  // The walk below names kinds with colorChannel false and so never meets "Color"; without this
  // swap the word would fall through to 0, "None".
  const OdString text = name == od(tr(QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Color")))
                          ? od(tr(QT_TRANSLATE_NOOP("kvnShaderVocabulary", "Scalar")))
                          : name;
  return kvnNameToIndex([](int i) { return valueKindName(i, false); }, text);
}

int animationTypeIndex(const OdString& name)
{
  return kvnNameToIndex(&animationTypeName, name);
}

int specializationIndex(int type, const OdString& tag)
{
  const OdStringArray tags = specializationTags(type);
  for (unsigned i = 0; i < tags.size(); ++i)
    if (tags[i] == tag)
      return int(i);
  return -1;
}
