/*
 * Converts the swimming pool's enum values to display text and back, and lists the texts offered
 * as choices. Each enum has a table of texts indexed by its numeric value, so the enumerators and
 * the table entries must stay in the same order. Translation happens on each call, in both
 * directions, so a text can be read back only while the language it was written in is active.
 * Input that matches nothing gives a default and raises no error.
 */
#include "kvnSwimPoolEnums.h"

#include <QObject>

#include <initializer_list>

namespace {

// The macro only marks a literal for translation and leaves it as it is; QObject::tr does the
// lookup later. A new entry must also be added to the index lists of its parser and its choices
// method, or it can be neither read nor offered.
const char* const kBorderTypes[] = { QT_TRANSLATE_NOOP("QObject", "None"), QT_TRANSLATE_NOOP("QObject", "Square"),
  QT_TRANSLATE_NOOP("QObject", "Square fillet"), QT_TRANSLATE_NOOP("QObject", "Rebate square"),
  QT_TRANSLATE_NOOP("QObject", "Rebate square fillet"), QT_TRANSLATE_NOOP("QObject", "Bullnose"),
  QT_TRANSLATE_NOOP("QObject", "Rebate bullnose"), QT_TRANSLATE_NOOP("QObject", "Wedge"),
  QT_TRANSLATE_NOOP("QObject", "Standard horizontal"), QT_TRANSLATE_NOOP("QObject", "Standard"),
  QT_TRANSLATE_NOOP("QObject", "Infinity rounded"), QT_TRANSLATE_NOOP("QObject", "Infinity square"),
  QT_TRANSLATE_NOOP("QObject", "Infinity wedge") };
const char* const kEdgeTypes[] = { QT_TRANSLATE_NOOP("QObject", "Safety Step"), QT_TRANSLATE_NOOP("QObject", "Glass"),
  QT_TRANSLATE_NOOP("QObject", "Glass Infinity"), QT_TRANSLATE_NOOP("QObject", "No Top"),
  QT_TRANSLATE_NOOP("QObject", "Slope Infinity"), QT_TRANSLATE_NOOP("QObject", "Rounded Infinity"),
  QT_TRANSLATE_NOOP("QObject", "Pool"), QT_TRANSLATE_NOOP("QObject", "Terrain"), QT_TRANSLATE_NOOP("QObject", "Object") };
const char* const kBuildModes[] = { QT_TRANSLATE_NOOP("QObject", "Draft"), QT_TRANSLATE_NOOP("QObject", "Medium"),
  QT_TRANSLATE_NOOP("QObject", "Final") };
const char* const kClosureTypes[] = { QT_TRANSLATE_NOOP("QObject", "Ortho"), QT_TRANSLATE_NOOP("QObject", "Square"),
  QT_TRANSLATE_NOOP("QObject", "Round") };
const char* const kContents[] = { QT_TRANSLATE_NOOP("QObject", "Water"), QT_TRANSLATE_NOOP("QObject", "Stones") };

// The edge types in the order they are compared and listed.
const std::initializer_list<int> kEdgeOrder = { 0, 3, 1, 2, 4, 5, 6, 7, 8 };

// N is deduced from the array, so the bounds check follows the table's real size. A negative or
// too large value takes the fallback: 9 in the nine-entry edge table gives "nodef".
template <size_t N>
OdString textOf(const char* const (&texts)[N], int value, const char* fallback)
{
  const char* text = value >= 0 && value < int(N) ? texts[value] : fallback;
  return OdString::fromQString(QObject::tr(text));
}

// The match is exact, including case, against the translated text. If two entries share a
// translation, the one earlier in order wins. The values in order index the table unchecked, so
// each must be less than N.
template <size_t N>
int valueOf(const char* const (&texts)[N], const OdString& text, std::initializer_list<int> order, int fallback)
{
  const QString given = text.toQString();
  for (int value : order)
    if (given == QObject::tr(texts[value]))
      return value;
  return fallback;
}

// Takes a plain function pointer, so the lambdas passed in must capture nothing.
OdStringArray listOf(std::initializer_list<int> order, OdString (*toText)(int))
{
  OdStringArray out;
  for (int value : order)
    out.append(toText(value));
  return out;
}

} // namespace

SWIMPOOL_BORDER_TYPE OdDbXmlPropSwimPoolEnums::String2BorderType(OdString text)
{
  return SWIMPOOL_BORDER_TYPE(valueOf(kBorderTypes, text, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 0));
}
OdString OdDbXmlPropSwimPoolEnums::BorderType2String(SWIMPOOL_BORDER_TYPE value)
{
  return textOf(kBorderTypes, value, kBorderTypes[0]);
}
// Unknown text, including the "nodef" that the reverse conversion can produce, becomes the no-top
// type.
SWIMPOOL_EDGE_TYPE OdDbXmlPropSwimPoolEnums::String2EdgeType(OdString text)
{
  return SWIMPOOL_EDGE_TYPE(valueOf(kEdgeTypes, text, kEdgeOrder, SWIMPOOL_EDGE_NO_TOP));
}
OdString OdDbXmlPropSwimPoolEnums::EdgeType2String(SWIMPOOL_EDGE_TYPE value)
{
  return textOf(kEdgeTypes, value, QT_TRANSLATE_NOOP("QObject", "nodef"));
}
SWIMPOOL_BUILD_MODE OdDbXmlPropSwimPoolEnums::String2BuildMode(OdString text)
{
  return SWIMPOOL_BUILD_MODE(valueOf(kBuildModes, text, { 0, 1, 2 }, 0));
}
OdString OdDbXmlPropSwimPoolEnums::BuildMode2String(SWIMPOOL_BUILD_MODE value)
{
  return textOf(kBuildModes, value, kBuildModes[0]);
}
SWIMPOOL_EDGE_CLOSURE_TYPE OdDbXmlPropSwimPoolEnums::String2ClosureType(OdString text)
{
  return SWIMPOOL_EDGE_CLOSURE_TYPE(valueOf(kClosureTypes, text, { 0, 1, 2 }, 0));
}
OdString OdDbXmlPropSwimPoolEnums::ClosureType2String(SWIMPOOL_EDGE_CLOSURE_TYPE value)
{
  return textOf(kClosureTypes, value, kClosureTypes[0]);
}
SWIMPOOL_EDGE_CONTENT OdDbXmlPropSwimPoolEnums::String2Content(OdString text)
{
  return SWIMPOOL_EDGE_CONTENT(valueOf(kContents, text, { 0, 1 }, 0));
}
OdString OdDbXmlPropSwimPoolEnums::Content2String(SWIMPOOL_EDGE_CONTENT value)
{
  return textOf(kContents, value, kContents[0]);
}

OdStringArray OdDbXmlPropSwimPoolEnums::borderTypeChoices()
{
  return listOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 },
                [](int v) { return BorderType2String(SWIMPOOL_BORDER_TYPE(v)); });
}
// List positions are not enum values: position 1 is "No Top", whose value is 3. Convert a
// selection through its text.
OdStringArray OdDbXmlPropSwimPoolEnums::edgeTypeChoices()
{
  return listOf(kEdgeOrder, [](int v) { return EdgeType2String(SWIMPOOL_EDGE_TYPE(v)); });
}
OdStringArray OdDbXmlPropSwimPoolEnums::buildModeChoices()
{
  return listOf({ 0, 1, 2 }, [](int v) { return BuildMode2String(SWIMPOOL_BUILD_MODE(v)); });
}
// Round is listed before Square, so here too positions and values differ: position 1 is value 2.
OdStringArray OdDbXmlPropSwimPoolEnums::closureTypeChoices()
{
  return listOf({ 0, 2, 1 }, [](int v) { return ClosureType2String(SWIMPOOL_EDGE_CLOSURE_TYPE(v)); });
}
OdStringArray OdDbXmlPropSwimPoolEnums::contentChoices()
{
  return listOf({ 0, 1 }, [](int v) { return Content2String(SWIMPOOL_EDGE_CONTENT(v)); });
}
