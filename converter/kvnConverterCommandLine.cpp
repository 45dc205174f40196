/*
 * Turns the argument list into a filled options record plus the lines to print, and writes lines
 * to the two standard streams. Parsing looks up each option in a static table, whose row names the
 * effect, and one switch applies that effect to the result and builds its confirmation. Paths and
 * options are read by position, so the two paths must come before the first option. Parsing itself
 * prints nothing and checks no file: the caller gets the texts in the result and decides from its
 * convert flag.
 */
#include "kvnConverterCommandLine.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const kPrefix = "*** MODEL CONVERT: ";

// Exact keeps "match_materials" from also taking "match_materials_preserve". Prefix lets a value
// follow the name, and equally accepts any other tail: "stdfix=1" counts as "stdfix".
enum class Match
{
  Exact,
  Prefix
};

// What a row does, kept apart from its name so that two spellings can share one effect, as
// "no_materials" and "nomaterials" do. A new value needs a case in apply; without one the option
// would be confirmed but change nothing.
enum class Effect
{
  Triangulate,
  MatchMaterials,
  NoMaterials,
  Scenes,
  MatchMaterialsPreserve,
  Reduction,
  Normals,
  BackFaces,
  OrientFaces,
  StdFix,
  Origin,
  RootBlock,
  SaveDwg
};

struct OptionRow
{
  // Must be lower case: the parser lowers the argument and the comparison is case-sensitive.
  const char* name;
  Match match;
  Effect effect;
  const char* confirmation;
};

// In the order of comparison: the first match wins.
const OptionRow kOptions[] = {
  {"triangulate", Match::Exact, Effect::Triangulate, "Enabled Option TRIANGULATE"},
  {"match_materials", Match::Exact, Effect::MatchMaterials, "Enabled Option USE MATERIAL ALIASES"},
  {"no_materials", Match::Exact, Effect::NoMaterials, "Enabled Option NO MATERIALS"},
  // The spelling of older scripts.
  {"nomaterials", Match::Exact, Effect::NoMaterials, "Enabled Option NO MATERIALS"},
  {"scenes", Match::Exact, Effect::Scenes, "Enabled Option EXPORT SCENES"},
  {"match_materials_preserve", Match::Exact, Effect::MatchMaterialsPreserve,
   "Enabled Option PRESERVE MAPS AND COLORS ON ALIAS MATCH"},
  {"reduction=", Match::Prefix, Effect::Reduction, "Enabled Option CRUNCH GEOMETRIES TO "},
  {"normals=", Match::Prefix, Effect::Normals, "Enabled Option RECOMPUTE NORMALS WITH CREASE ANGLE "},
  {"backfaces", Match::Prefix, Effect::BackFaces, "Enabled Option CREATE BACKFACE"},
  {"orientfaces", Match::Prefix, Effect::OrientFaces, "Enabled Option ORIENT FACES"},
  {"stdfix", Match::Prefix, Effect::StdFix, "Enabled Option APPLY STD FIXES"},
  {"origin", Match::Prefix, Effect::Origin, "Enabled Option MOVE TO ORIGIN"},
  {"rootblock", Match::Prefix, Effect::RootBlock, "Enabled Option CREATE ROOT BLOCK"},
  {"savedwg", Match::Exact, Effect::SaveDwg, "Enabled Option SAVE DWG COPY"},
};

QString line(const char* text) { return QString::fromLatin1(kPrefix) + QString::fromLatin1(text); }

// Six significant digits hide the rounding of the 32-bit float: 0.1 prints as "0.1", 33.333333 as
// "33.3333". From a million up the form turns exponential.
QString number(float value) { return QString::number(double(value), 'g', 6); }

// The result points into the static table, so it stays valid and is not to be deleted; null means
// no row matches.
const OptionRow* findOption(const QString& name)
{
  for (const OptionRow& row : kOptions) {
    const QLatin1String rowName(row.name);
    if (row.match == Match::Exact ? name == rowName : name.startsWith(rowName))
      return &row;
  }
  return nullptr;
}

// Applies one recognised option and gives its confirmation line.
QString apply(const OptionRow& row, const QString& option, kvnConverterCommandLine& result)
{
  ConversionOptions& o = result.options;
  switch (row.effect) {
  case Effect::Triangulate: o.triangulate = true; break;
  case Effect::MatchMaterials: o.useMaterialAliases = true; break;
  case Effect::NoMaterials: o.importMaterials = false; break;
  case Effect::Scenes: o.importScenes = true; break;
  case Effect::MatchMaterialsPreserve:
    o.useMaterialAliases = true;
    o.preserveImportedMapsAndColors = true;
    break;
  // The two value options return early because their line carries the number actually stored:
  // "reduction=abc" is confirmed with 0 %, not with the typed text.
  case Effect::Reduction:
    o.reduceMeshes = true;
    o.reductionPercentage = kvnConverterOptionValue(option);
    return line(row.confirmation) + QLatin1Char(' ') + number(o.reductionPercentage) + QStringLiteral(" %");
  case Effect::Normals:
    o.recomputeNormals = true;
    o.creaseAngle = kvnConverterOptionValue(option);
    return line(row.confirmation) + QLatin1Char(' ') + number(o.creaseAngle) + QLatin1Char(' ') +
           QChar(0x00B0);
  case Effect::BackFaces: o.createBackFaces = true; break;
  case Effect::OrientFaces: o.orientFaces = true; break;
  case Effect::StdFix: o.standardFixes = true; break;
  case Effect::Origin: o.moveToOrigin = true; break;
  case Effect::RootBlock: o.rootBlock = true; break;
  case Effect::SaveDwg: result.saveDwgCopy = true; break;
  }
  return line(row.confirmation);
}

} // namespace

// A new field of the record must be added here too, or records differing only in it compare equal.
// Floats are compared exactly, and a percentage or angle counts even while its switch is off.
bool ConversionOptions::operator==(const ConversionOptions& b) const
{
  return unitsCode == b.unitsCode && importTemplateName == b.importTemplateName && importScenes == b.importScenes &&
         importGeometries == b.importGeometries && importMaterials == b.importMaterials &&
         useMaterialAliases == b.useMaterialAliases &&
         preserveImportedMapsAndColors == b.preserveImportedMapsAndColors && reduceMeshes == b.reduceMeshes &&
         reductionPercentage == b.reductionPercentage && recomputeNormals == b.recomputeNormals &&
         creaseAngle == b.creaseAngle && createBackFaces == b.createBackFaces && orientFaces == b.orientFaces &&
         standardFixes == b.standardFixes && moveToOrigin == b.moveToOrigin && rootBlock == b.rootBlock &&
         triangulate == b.triangulate;
}

float kvnConverterOptionValue(const QString& option)
{
  // Without a "=" the section is the whole text, so "45" gives 45; "normals=a=30" gives 30.
  const QString text = option.section(QLatin1Char('='), -1);
  bool ok = false;
  const float value = text.toFloat(&ok);
  // toFloat accepts "inf" and "nan" as numbers, hence the second test. Signs and ranges are not
  // checked: "reduction=-5" gives -5.
  return ok && std::isfinite(value) ? value : 0.0f;
}

QStringList kvnConverterUsageLines()
{
  const QString paths = QStringLiteral("\"C:/Documents/test.skp\" \"C:/Documents/TEST_EXPORTS/test.datasmith\"");
  return {
    QStringLiteral("Usage:"),
    QStringLiteral("kvnModelConvert.exe inputfile outputfile [option1 option2 etc...]"),
    QStringLiteral("Available options:"),
    QStringLiteral("triangulate: Triangulate converted geometry."),
    QStringLiteral("match_materials: heuristic Match materials by name."),
    QStringLiteral("match_materials_preserve: Preserve texture maps and colors in heuristically matched materials."),
    QStringLiteral(
      "reduction=X: Try to reduce model faces to X% of the original Using an advanced crunching alghoritm."),
    QStringLiteral("normals=X: Recalculate Normals using X degrees as creasing angle."),
    QStringLiteral("backfaces: Create backfaces."),
    QStringLiteral("orientfaces: Orient faces."),
    QStringLiteral("stdfix: Apply standard geometry fixes."),
    QStringLiteral("origin: Reset model origin."),
    QStringLiteral("rootblock: Create a root block to contain all model geometry."),
    QStringLiteral("no_materials: Do not import materials."),
    QStringLiteral("scenes: Import scene cameras where supported."),
    QStringLiteral("savedwg: Save a drawing copy \"<outputfile>.dwg\" beside the output, unless the input is a drawing."),
    QStringLiteral("Example 1: kvnModelConvert.exe ") + paths,
    QStringLiteral("Example 2: kvnModelConvert.exe ") + paths +
      QStringLiteral(" stdfix orientfaces match_materials_preserve"),
  };
}

kvnConverterCommandLine kvnParseConverterCommandLine(const QStringList& arguments)
{
  kvnConverterCommandLine result;
  // Tested before anything else, so the result keeps empty paths and default options even when a
  // full conversion was also given.
  if (arguments.contains(QStringLiteral("/?"))) {
    result.lines = kvnConverterUsageLines();
    return result;
  }
  // value() gives an empty string past the end of the list, so a short command line ends in the
  // usage branch below.
  result.inputPath = arguments.value(1);
  result.outputPath = arguments.value(2);
  for (int i = 3; i < arguments.size(); ++i) {
    // Options apply from left to right and a repeated one is confirmed again, the last value
    // winning: "reduction=30 reduction=60" leaves 60 and two lines.
    QString option = arguments.at(i).toLower();
    // Just one slash goes: "/STDFIX" becomes "stdfix", while "//stdfix" keeps a slash and matches
    // nothing.
    if (option.startsWith(QLatin1Char('/')))
      option.remove(0, 1);
    if (const OptionRow* row = findOption(option))
      result.lines.append(apply(*row, option, result));
  }
  if (!result.inputPath.isEmpty() && !result.outputPath.isEmpty()) {
    result.convert = true;
    result.lines.append(QStringLiteral("Conversion Started..."));
  } else {
    // Appended, not assigned: with an empty string as a path, confirmations of later options stand
    // before the usage text.
    result.lines.append(kvnConverterUsageLines());
  }
  return result;
}

void kvnConverterMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
  if (type != QtInfoMsg)
    return;
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  // Flushed line by line, so a script reading through a pipe sees progress at once and not when
  // the buffer fills.
  std::fflush(stdout);
}

void kvnConverterWriteError(const QString& text)
{
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}
