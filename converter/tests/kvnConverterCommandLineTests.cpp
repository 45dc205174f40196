// The converter's command line: the option table, the usage text and the
// message handler, as a user types them.
#include "kvnConverterCommandLine.h"

#include "kvnCapturedStream.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Feeds argument lists to the command line parser and checks what comes back: the two paths, the
// conversion options, the drawing copy flag, whether to convert, and the lines to print. Nothing
// is converted and no file is opened, so the paths are plain text here. Expected confirmations are
// built from the shared prefix below, while the expected usage text comes from the same function
// the parser is compared with, and its own wording is checked separately. The last test installs
// the message handler and reads what it writes to standard output.
const QString P = QStringLiteral("*** MODEL CONVERT: ");

// Puts a program path in front, since the parser takes the full argument list; the first entry of
// rest is therefore the input path and the second the output path.
kvnConverterCommandLine parse(const QStringList& rest)
{
  return kvnParseConverterCommandLine(QStringList{QStringLiteral("/opt/bin/kvnModelConvert")} + rest);
}

} // namespace

TEST(ConverterCommandLine, OptionTable)
{
  struct Case
  {
    QStringList options;
    // Sets only what differs from the defaults. The bool is the drawing copy flag, which the
    // parser returns beside the options and not inside them.
    std::function<void(ConversionOptions&, bool&)> expect;
    // Only the confirmations, in the order the options were given; the loop adds the closing
    // "Conversion Started..." itself.
    QStringList lines;
  };
  const QString deg = QString(QChar(0x00B0));
  // Some names tolerate a tail and some do not: "backfaces2" and "originx" are accepted,
  // "triangulate2" and "savedwgs" are ignored without a line. The two match_materials spellings
  // set the same field and differ only in the line printed. The double space before a number is
  // part of the expected text.
  const std::vector<Case> cases = {
    {{"triangulate"}, [](ConversionOptions& o, bool&) { o.triangulate = true; }, {P + "Enabled Option TRIANGULATE"}},
    {{"/TRIANGULATE"}, [](ConversionOptions& o, bool&) { o.triangulate = true; }, {P + "Enabled Option TRIANGULATE"}},
    {{"Triangulate"}, [](ConversionOptions& o, bool&) { o.triangulate = true; }, {P + "Enabled Option TRIANGULATE"}},
    // Exact names take no tail; one slash only is taken off.
    {{"triangulate2", "//triangulate"}, [](ConversionOptions&, bool&) {}, {}},
    {{"match_materials"}, [](ConversionOptions& o, bool&) { o.useMaterialAliases = true; },
     {P + "Enabled Option USE MATERIAL ALIASES"}},
    {{"match_materials_preserve"}, [](ConversionOptions& o, bool&) { o.useMaterialAliases = true; },
     {P + "Enabled Option PRESERVE MAPS AND COLORS ON ALIAS MATCH"}},
    {{"no_materials"}, [](ConversionOptions& o, bool&) { o.importMaterials = false; },
     {P + "Enabled Option NO MATERIALS"}},
    {{"nomaterials"}, [](ConversionOptions& o, bool&) { o.importMaterials = false; },
     {P + "Enabled Option NO MATERIALS"}},
    {{"scenes"}, [](ConversionOptions& o, bool&) { o.importScenes = true; }, {P + "Enabled Option EXPORT SCENES"}},
    {{"reduction=30"},
     [](ConversionOptions& o, bool&) {
       o.reduceMeshes = true;
       o.reductionPercentage = 30;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  30 %"}},
    {{"reduction=12.5"},
     [](ConversionOptions& o, bool&) {
       // 12.5 has an exact binary form, so comparing the floats for equality is sound.
       o.reduceMeshes = true;
       o.reductionPercentage = 12.5f;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  12.5 %"}},
    {{"reduction=30=40"},
     [](ConversionOptions& o, bool&) {
       // The value is what follows the last equals sign: "30=40" gives 40, not 30.
       o.reduceMeshes = true;
       o.reductionPercentage = 40;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  40 %"}},
    {{"reduction="},
     [](ConversionOptions& o, bool&) {
       // A missing value still switches the reduction on, with 0 percent, and is confirmed like
       // any other.
       o.reduceMeshes = true;
       o.reductionPercentage = 0;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  0 %"}},
    {{"REDUCTION=abc"},
     [](ConversionOptions& o, bool&) {
       o.reduceMeshes = true;
       o.reductionPercentage = 0;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  0 %"}},
    {{"reduction=nan"},
     [](ConversionOptions& o, bool&) {
       // "nan" must end as 0: a NaN is unequal even to itself, so it could never match an expected
       // value.
       o.reduceMeshes = true;
       o.reductionPercentage = 0;
     },
     {P + "Enabled Option CRUNCH GEOMETRIES TO  0 %"}},
    {{"normals=45"},
     [](ConversionOptions& o, bool&) {
       o.recomputeNormals = true;
       o.creaseAngle = 45;
     },
     {P + "Enabled Option RECOMPUTE NORMALS WITH CREASE ANGLE  45 " + deg}},
    {{"backfaces2"}, [](ConversionOptions& o, bool&) { o.createBackFaces = true; },
     {P + "Enabled Option CREATE BACKFACE"}},
    // Already on: only the line.
    {{"orientfaces"}, [](ConversionOptions&, bool&) {}, {P + "Enabled Option ORIENT FACES"}},
    {{"stdfix"}, [](ConversionOptions& o, bool&) { o.standardFixes = true; }, {P + "Enabled Option APPLY STD FIXES"}},
    {{"originx"}, [](ConversionOptions& o, bool&) { o.moveToOrigin = true; }, {P + "Enabled Option MOVE TO ORIGIN"}},
    {{"rootblock"}, [](ConversionOptions& o, bool&) { o.rootBlock = true; }, {P + "Enabled Option CREATE ROOT BLOCK"}},
    {{"savedwg"}, [](ConversionOptions&, bool& save) { save = true; }, {P + "Enabled Option SAVE DWG COPY"}},
    {{"savedwgs", "unknown", ""}, [](ConversionOptions&, bool&) {}, {}},
    {{"stdfix", "triangulate"},
     [](ConversionOptions& o, bool&) {
       o.standardFixes = true;
       o.triangulate = true;
     },
     {P + "Enabled Option APPLY STD FIXES", P + "Enabled Option TRIANGULATE"}},
  };
  for (const Case& c : cases) {
    // Names the case's options in a failure message, as all cases share the checks below.
    SCOPED_TRACE(c.options.join(' ').toStdString());
    const kvnConverterCommandLine line = parse(QStringList{"in.skp", "out.fbx"} + c.options);
    // Starts from the defaults, so a field that an option changes by mistake shows up in the
    // comparison as well as one it fails to set.
    ConversionOptions expected;
    bool save = false;
    c.expect(expected, save);
    EXPECT_TRUE(line.convert);
    EXPECT_EQ(line.inputPath, "in.skp");
    EXPECT_EQ(line.outputPath, "out.fbx");
    EXPECT_TRUE(line.options == expected);
    EXPECT_EQ(line.saveDwgCopy, save);
    EXPECT_EQ(line.lines, c.lines + QStringList{"Conversion Started..."});
  }
}

TEST(ConverterCommandLine, PathsAreTakenAsTheyStand)
{
  // An option before the paths is a path; the third argument an option.
  kvnConverterCommandLine line = parse({"triangulate", "In.SKP", "out.fbx"});
  // "triangulate" and "In.SKP" fill the two path places by position, which leaves "out.fbx" as an
  // unknown option that prints nothing.
  EXPECT_TRUE(line.convert);
  EXPECT_EQ(line.inputPath, "triangulate");
  EXPECT_EQ(line.outputPath, "In.SKP");
  EXPECT_TRUE(line.options == ConversionOptions());
  EXPECT_EQ(line.lines, QStringList{"Conversion Started..."});

  // No arguments, one path only, an empty input and an empty output all lead to the usage text.
  for (const QStringList& args : {QStringList{}, QStringList{"in.skp"}, QStringList{"", "out.fbx"},
                                  QStringList{"in.skp", ""}}) {
    line = parse(args);
    EXPECT_FALSE(line.convert);
    EXPECT_EQ(line.lines, kvnConverterUsageLines());
  }
  // Options still confirm before the usage text of a missing path.
  line = parse({"in.skp", "", "stdfix"});
  EXPECT_FALSE(line.convert);
  EXPECT_EQ(line.lines, QStringList{P + "Enabled Option APPLY STD FIXES"} + kvnConverterUsageLines());
}

TEST(ConverterCommandLine, QuestionMarkAnywhereAsksForTheUsageOnly)
{
  // The question mark is tried in an option's place, in the input path's place and between two
  // valid options, whose effects and confirmations must vanish too.
  for (const QStringList& args : {QStringList{"in.skp", "out.datasmith", "/?"}, QStringList{"/?", "out.fbx"},
                                  QStringList{"in.skp", "out.fbx", "triangulate", "/?", "savedwg"}}) {
    const kvnConverterCommandLine line = parse(args);
    EXPECT_FALSE(line.convert);
    EXPECT_FALSE(line.saveDwgCopy);
    EXPECT_TRUE(line.options == ConversionOptions());
    EXPECT_EQ(line.lines, kvnConverterUsageLines());
  }
  // Only exactly "/?".
  EXPECT_TRUE(parse({"in.skp", "out.fbx", "/?x"}).convert);
  EXPECT_TRUE(parse({"in.skp", "out.fbx", "-?"}).convert);
  // Called without the helper, so "/?" is the very first entry, where the program path otherwise
  // stands.
  EXPECT_FALSE(kvnParseConverterCommandLine({"/?"}).convert);
}

TEST(ConverterCommandLine, UsageText)
{
  const QStringList usage = kvnConverterUsageLines();
  // Asserted, not just expected, because the fixed indices below would run past the end of a
  // shorter list.
  ASSERT_EQ(usage.size(), 18);
  EXPECT_EQ(usage.first(), "Usage:");
  EXPECT_EQ(usage.at(1), "kvnModelConvert.exe inputfile outputfile [option1 option2 etc...]");
  EXPECT_EQ(usage.at(6),
            "reduction=X: Try to reduce model faces to X% of the original Using an advanced crunching alghoritm.");
  // Every option the parser takes has its line, under its own spelling.
  EXPECT_EQ(usage.at(13), "no_materials: Do not import materials.");
  EXPECT_EQ(usage.at(15),
            "savedwg: Save a drawing copy \"<outputfile>.dwg\" beside the output, unless the input is a drawing.");
  // Entries 3 to 15 describe the options. Each name is cut at its first colon and parsed: a known
  // one gives two lines, its confirmation and "Conversion Started...", an unknown one only the
  // latter. "reduction=X" passes too, as a value that is no number counts as 0.
  for (int i = 3; i <= 15; ++i) {
    const QString name = usage.at(i).section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(parse({"in.skp", "out.fbx", name}).lines.size(), 2) << name.toStdString();
  }
  EXPECT_EQ(usage.at(16),
            "Example 1: kvnModelConvert.exe \"C:/Documents/test.skp\" \"C:/Documents/TEST_EXPORTS/test.datasmith\"");
  EXPECT_EQ(usage.at(17), "Example 2: kvnModelConvert.exe \"C:/Documents/test.skp\" "
                          "\"C:/Documents/TEST_EXPORTS/test.datasmith\" stdfix orientfaces match_materials_preserve");
}

TEST(ConverterCommandLine, OptionValues)
{
  EXPECT_EQ(kvnConverterOptionValue("reduction=7.25"), 7.25f);
  EXPECT_EQ(kvnConverterOptionValue("reduction= 8 "), 8.0f);
  // Negative values come through as typed; no range is applied at this stage.
  EXPECT_EQ(kvnConverterOptionValue("reduction=-3"), -3.0f);
  EXPECT_EQ(kvnConverterOptionValue("reduction=1e3"), 1000.0f);
  // The whole text after the equals sign must be a finite number: stray letters on either side,
  // infinity and 1e99, which is beyond a float's range, all give 0.
  for (const char* text : {"reduction=", "reduction=x1", "reduction=1x", "reduction=inf", "reduction=1e99"})
    EXPECT_EQ(kvnConverterOptionValue(text), 0.0f) << text;
}

TEST(ConverterCommandLine, MessageHandlerPrintsInfoLinesOnly)
{
  const QByteArray out = kvnCapturedStream(stdout, [] {
    // The handler is global to the process, so the previous one is kept and put back before the
    // capture ends; otherwise later tests would log through this one.
    const QtMessageHandler previous = qInstallMessageHandler(kvnConverterMessageHandler);
    qDebug("a debug line");
    qInfo("first");
    qWarning("a warning");
    qCritical("a critical line");
    // Without noquote the stream would put quotation marks around the string.
    qInfo().noquote() << QStringLiteral("normals 45 ") + QChar(0x00B0);
    qInstallMessageHandler(previous);
  });
  // Each info message ends with a newline, and the degree sign arrives as its two UTF-8 bytes, C2
  // B0.
  EXPECT_EQ(out, QByteArray("first\nnormals 45 \xC2\xB0\n"));
}
