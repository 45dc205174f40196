// The linetype and pattern file readers, and imports from typed input.
#include "kvnCommandsTestSupport.h"

#include "OdDbLinetypeTable.h"
#include "OdqPatternFiles.h"
#include "kvnFakeProjectManager.h"

#include <QTextCodec>

namespace {

// Checks how linetype and hatch pattern files are decoded, parsed, previewed and imported. The
// plain tests call the readers directly on bytes or temporary files, while the fixture tests
// mostly type the import commands against a new drawing, with the template folders redirected into
// a temporary directory. Imports and previews touch state that outlives one call: the singleton
// pattern manager, the application settings and the picture files beside the pattern file. Tests
// therefore clear or inspect that state around the calls. Drawing a preview also needs host
// services, which the tests that draw one install and take away themselves.
const QString kLines = "*DASHED,Dashed __ __ __\r\nA,.5,-.25\r\n\r\n*BORDER\r\nA,.5,-.25,0,-.25\r\n";

// The text in a codec, without the mark the codec would add itself.
QByteArray encoded(const char* codec, const QString& text = kLines)
{
  // IgnoreHeader stops the codec from writing a byte order mark, so the test decides alone whether
  // one is there and which.
  QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
  return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

TEST(OdqPatternFiles, everyEncodingGivesTheSameLines)
{
  // Line ends are stripped and the blank line between the two definitions is dropped.
  const QStringList expected = {"*DASHED,Dashed __ __ __", "A,.5,-.25", "*BORDER", "A,.5,-.25,0,-.25"};
  // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so a decoder has to look
  // for the longer one first. The marks with zero bytes are built with an explicit length of 4,
  // since the constructor would otherwise stop at the first zero.
  const struct { const char* name; QByteArray bytes; } cases[] = {
    {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + kLines.toUtf8()},
    {"UTF-8 without mark", kLines.toUtf8()},
    {"UTF-16LE", QByteArray("\xFF\xFE") + encoded("UTF-16LE")},
    {"UTF-16BE", QByteArray("\xFE\xFF") + encoded("UTF-16BE")},
    {"UTF-32LE", QByteArray("\xFF\xFE\x00\x00", 4) + encoded("UTF-32LE")},
    {"UTF-32BE", QByteArray("\x00\x00\xFE\xFF", 4) + encoded("UTF-32BE")},
  };
  for (const auto& c : cases) {
    QStringList lines;
    EXPECT_TRUE(odqDecodeTextLines(c.bytes, lines)) << c.name;
    EXPECT_EQ(lines, expected) << c.name;
  }
  // Not UTF-8: read as Windows-1252.
  QStringList lines;
  // C9 is followed by a comma and E9 by a blank, neither a UTF-8 continuation byte, so the bytes
  // cannot be UTF-8. In Windows-1252 they are the capital and the small e with acute accent.
  EXPECT_TRUE(odqDecodeTextLines("*CAF\xC9,caf\xE9 line\n", lines));
  EXPECT_EQ(lines, QStringList({QString::fromUtf8("*CAFÉ,café line")}));
  // The list still holds the line from the call before, so this also shows that a refusal empties
  // it.
  EXPECT_FALSE(odqDecodeTextLines("*AB", lines));
  EXPECT_TRUE(lines.isEmpty());
}

TEST(OdqPatternFiles, headerLines)
{
  OdString name, description;
  EXPECT_EQ(splitHeaderLine(OD_T("*DASHED,Dashed __"), &name, &description), OdString(OD_T("DASHED")));
  EXPECT_EQ(description, OdString(OD_T("Dashed __")));
  // With the last argument true, a header without a comma yields an empty result, yet the name is
  // still filled in.
  EXPECT_EQ(splitHeaderLine(OD_T("*BORDER"), &name, &description, true), OdString());
  EXPECT_EQ(name, OdString(OD_T("BORDER")));
  // A line without the leading star is no header, whatever it holds.
  EXPECT_EQ(splitHeaderLine(OD_T("A,.5"), &name), OdString());
}

TEST(OdqPatternFiles, everyHeaderKeepsItsOwnPatternAndAnEmptyOneIsRefused)
{
  QTemporaryDir dir;
  // A pattern line gives the angle, the base point, the offset and then any dashes, so it needs at
  // least five numbers. "90, 0,0, .25" has four.
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden.pat"),
                                               "; garden patterns\n"
                                               "*ansi31, ANSI Iron\n"
                                               "45, 0,0, 0,.125\n"
                                               "*EMPTY,no lines\n"
                                               "*BRICK,Brick\n"
                                               "0, 0,0, 0,.25\n"
                                               "90, 0,0, .25,.25, .25,-.25\n"
                                               "90, 0,0, .25\n");
  QStringList names, descriptions;
  QList<OdHatchPattern> patterns;
  ASSERT_TRUE(readPatternFile(file, names, descriptions, patterns));
  // Names come back in upper case, while descriptions keep their text as written, even the blank
  // after the comma.
  EXPECT_EQ(names, QStringList({"ANSI31", "EMPTY", "BRICK"}));
  EXPECT_EQ(descriptions, QStringList({" ANSI Iron", "no lines", "Brick"}));
  ASSERT_EQ(patterns.size(), 3);
  EXPECT_EQ(patterns[0].size(), 1u);
  // The file gives the angle in degrees and the pattern holds radians: 45 becomes pi/4.
  EXPECT_NEAR(patterns[0][0].m_dLineAngle, M_PI / 4, 1e-12);
  EXPECT_EQ(patterns[0][0].m_dashes.size(), 0u);
  // A header without lines keeps its place with an empty pattern, so that names, descriptions and
  // patterns share one index.
  EXPECT_EQ(patterns[1].size(), 0u);
  ASSERT_EQ(patterns[2].size(), 2u);  // the four-field line is no pattern line
  EXPECT_EQ(patterns[2][1].m_dashes.size(), 2u);

  OdHatchPattern pattern;
  QString error;
  EXPECT_TRUE(readPatternByName(file, "BRICK", pattern, &error));
  EXPECT_EQ(pattern.size(), 2u);
  // The listing accepts an empty pattern, but asking for it by name fails with a reason.
  EXPECT_FALSE(readPatternByName(file, "EMPTY", pattern, &error));
  EXPECT_TRUE(error.contains("has no lines"));
  // The lookup is case sensitive against the upper-case names, so a caller must convert typed text
  // first.
  EXPECT_FALSE(readPatternByName(file, "brick", pattern, &error));
  EXPECT_FALSE(readPatternByName(QDir(dir.path()).filePath("none.pat"), "BRICK", pattern, &error));
}

TEST(OdqPatternFiles, theShippedFilesRead)
{
  QStringList names, descriptions;
  QList<OdHatchPattern> patterns;
  ASSERT_TRUE(readPatternFile(KVN_SHIPPED_TEMPLATES "/Patterns/garden.pat", names, descriptions, patterns));
  EXPECT_EQ(names, QStringList({"GRAVEL", "LAWN", "DECKING", "PAVING", "MULCH"}));
  for (const OdHatchPattern& pattern : patterns)
    EXPECT_FALSE(pattern.isEmpty());
  OdStringArray lines;
  ASSERT_TRUE(readTextFileLines(OdString::fromQString(QString(KVN_SHIPPED_TEMPLATES) + "/Linetypes/garden.lin"), lines));
  QStringList linetypes;
  // Lines without a star are skipped here, because splitHeaderLine() would return an empty name
  // for them.
  for (const OdString& line : lines)
    if (line.toQString().startsWith('*'))
      linetypes.append(splitHeaderLine(line).toQString());
  EXPECT_EQ(linetypes, QStringList({"HEDGE", "PATH_EDGE", "PROPERTY", "IRRIGATION", "CONTOUR_MINOR"}));
}

class ImportTest : public CommandsTest
{
protected:
  void SetUp() override
  {
    CommandsTest::SetUp();
    projects.m_root = QDir(dir.path()).filePath("project");
    QDir().mkpath(projects.m_root);
    ASSERT_TRUE(app()->registerService("kvn.IProjMan", &projects));
    // Points the system templates folder into the temporary directory, so that the files an import
    // copies stay inside the test.
    kvnFindService<IkvnAppSettings>()->settings().setValue("project_manager/vars/templatesFolder", QDir(dir.path()).filePath("system"));
    // Opens a drawing for the import commands; the tests read its measurement system and its
    // linetype table.
    run("qnew");
  }
  void TearDown() override
  {
    // The fake manager is a member of this fixture and must leave the registry before it is
    // destroyed.
    app()->unregisterService("kvn.IProjMan", &projects);
    // The pattern manager is a singleton; a pattern left in it would make the same import in a
    // later test count as registered already.
    OdHatchPatternManager::instance().clear();
    CommandsTest::TearDown();
  }
  QTemporaryDir dir;
  kvnFakeProjectManager projects;
};

TEST_F(ImportTest, aTypedPatternIsImportedAndItsFileCopiedIntoTheFolders)
{
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("mine/garden.pat"),
                                               "*GRAVEL,Gravel\n0, 0,0, .1,.1, .05,-.05\n*EMPTY\n");
  run(QString("patternsload %1").arg(file));
  EXPECT_TRUE(printed("No pattern name was given"));

  // The typed lower-case name finds the header EMPTY, so the refusal is about its missing lines
  // and not about an unknown name.
  run(QString("patternsload %1 empty").arg(file));
  EXPECT_TRUE(printed("has no lines"));
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value("LastImportedPattern").toString().isEmpty());

  run(QString("patternsload %1 gravel").arg(file));
  OdHatchPattern pattern;
  // Patterns are registered per measurement system, so the lookup uses that of the current
  // drawing.
  const OdDb::MeasurementValue measurement = OdDbDatabase::cast(m_console->currentDatabase())->getMEASUREMENT();
  EXPECT_EQ(OdHatchPatternManager::instance().retrievePattern(OdDbHatch::kCustomDefined, OD_T("GRAVEL"),
                                                              measurement, pattern),
            eOk);
  EXPECT_EQ(pattern.size(), 1u);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("LastImportedPattern").toString(), QString("GRAVEL"));
  // The import leaves two copies, one in the system templates folder and one in the project's own
  // Templates folder.
  EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("system/garden.pat")));
  EXPECT_TRUE(QFileInfo::exists(projects.m_root + "/Templates/garden.pat"));

  // Registered already: nothing again, and the setting keeps the empty value set at the start.
  run(QString("patternsload %1 gravel").arg(file));
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value("LastImportedPattern").toString().isEmpty());
  // A definition that cannot be drawn is listed but not registered.
  const QString bad = kvn::testing::writeFile(QDir(dir.path()).filePath("mine/flat.pat"), "*FLAT,Flat\n0, 0,0, 1,0, .5,-.5\n");
  run(QString("patternsload %1 flat").arg(bad));
  // At angle 0 the offset 1,0 runs along the line itself, so the dashed lines of the family have
  // no distance between them.
  EXPECT_TRUE(printed("cannot be drawn")) << lines().join("|").toStdString();
  EXPECT_NE(OdHatchPatternManager::instance().retrievePattern(OdDbHatch::kCustomDefined, OD_T("FLAT"), measurement,
                                                              pattern),
            eOk);
}

// A preview draws the pattern without registering it: the import that follows
// registers it and names it for the hatch, and a pattern of that name
// registered before keeps its lines.
TEST_F(ImportTest, aPreviewLeavesThePatternsAsItFoundThem)
{
  OdStaticRxObject<ExHostAppServices> services;
  kvnCommandsTestApplication::services() = &services;
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("mine/garden.pat"),
                                               "*GRAVEL,Gravel\n45, 0,0, 0,.5\n0, 0,0, 0,.5\n*SAND,Sand\n0, 0,0, 0,.2\n");
  OdDbDatabase* pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_NE(pDb, nullptr);
  OdHatchPatternManager& manager = OdHatchPatternManager::instance();
  OdHatchPatternLine wide;
  // The offset of 3.0 tells this pattern apart from SAND in the file, whose lines lie .2 apart.
  wide.m_patternOffset.set(0.0, 3.0);
  OdHatchPattern one;
  one.append(wide);
  for (const OdDb::MeasurementValue measurement : {OdDb::kEnglish, OdDb::kMetric})
  {
    manager.clear();
    // A picture of the right width is answered without drawing, so those of the first round have
    // to go or the second round would draw nothing.
    for (const char* drawn : {"_[GRAVEL]_64.jpg", "_[SAND]_64.jpg"})
      QFile::remove(file + drawn);
    pDb->setMEASUREMENT(measurement);
    // SAND is registered under both systems, because the checks below look at both whatever the
    // drawing uses.
    manager.appendPattern(OdDbHatch::kCustomDefined, OD_T("SAND"), OdDb::kEnglish, one);
    manager.appendPattern(OdDbHatch::kCustomDefined, OD_T("SAND"), OdDb::kMetric, one);
    ASSERT_FALSE(patternPreviewImage(file, "GRAVEL", 64).isEmpty()) << measurement;
    ASSERT_FALSE(patternPreviewImage(file, "SAND", 64).isEmpty()) << measurement;
    OdHatchPattern kept;
    for (const OdDb::MeasurementValue system : {OdDb::kEnglish, OdDb::kMetric})
    {
      // GRAVEL was unknown before the preview and must be unknown after it, or the import below
      // would take it for registered and leave the setting empty.
      EXPECT_FALSE(manager.hasPattern(OdDbHatch::kCustomDefined, OD_T("GRAVEL"), system)) << measurement << system;
      ASSERT_EQ(manager.retrievePattern(OdDbHatch::kCustomDefined, OD_T("SAND"), system, kept), eOk);
      // One line at distance 3.0 means the pattern registered before is back, and not the one read
      // from the file.
      ASSERT_EQ(kept.size(), 1u) << measurement << system;
      EXPECT_EQ(kept[0].m_patternOffset.y, 3.0) << measurement << system;
    }
    run(QString("patternsload %1 gravel").arg(file));
    EXPECT_TRUE(manager.hasPattern(OdDbHatch::kCustomDefined, OD_T("GRAVEL"), measurement)) << measurement;
    EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("LastImportedPattern").toString(), QString("GRAVEL"))
      << measurement;
  }
  // The services object is local to this test, so the pointer is cleared before the object goes
  // out of scope.
  kvnCommandsTestApplication::services() = nullptr;
}

TEST_F(ImportTest, aTypedLinetypeIsLoadedIntoTheDrawing)
{
  // The file is UTF-16 with its mark, so the command is tested together with the decoding.
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden.lin"),
                                               QByteArray("\xFF\xFE") + encoded("UTF-16LE"));
  run(QString("linetypesload %1 dashed").arg(file));
  OdDbDatabase* pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
  ASSERT_NE(pDb, nullptr);
  OdDbLinetypeTablePtr table = OdDbLinetypeTable::cast(pDb->getLinetypeTableId().openObject());
  EXPECT_TRUE(table->has(OD_T("DASHED"))) << lines().join("|").toStdString();
  // Only the named linetype is loaded, though the file defines BORDER as well.
  EXPECT_FALSE(table->has(OD_T("BORDER")));

  run(QString("linetypesload %1 nosuch").arg(file));
  EXPECT_TRUE(printed("The linetype \"nosuch\" is not in"));
}

} // namespace

namespace {

TEST_F(ImportTest, aPatternPreviewIsDrawnOnceAndLoadedAfterwards)
{
  OdStaticRxObject<ExHostAppServices> services;
  kvnCommandsTestApplication::services() = &services;
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden.pat"),
                                               "*GRAVEL,Gravel\n45, 0,0, 0,.5\n0, 0,0, 0,.5\n");
  const QString preview = patternPreviewImage(file, "GRAVEL", 64);
  // The picture lies beside the pattern file, with the pattern name and the width in its name.
  ASSERT_EQ(preview, file + "_[GRAVEL]_64.jpg");
  const QImage picture(preview);
  ASSERT_EQ(picture.width(), 64);
  // The hatch draws: not every pixel is the white background.
  bool drawn = false;
  // Both loops stop at the first pixel darker than mid grey.
  for (int y = 0; y < picture.height() && !drawn; ++y)
    for (int x = 0; x < picture.width() && !drawn; ++x)
      drawn = qGray(picture.pixel(x, y)) < 128;
  EXPECT_TRUE(drawn);

  // Found again without drawing: a hand-made file of the right width is kept.
  QImage marker(64, 64, QImage::Format_RGB32);
  marker.fill(Qt::red);
  ASSERT_TRUE(marker.save(preview));
  EXPECT_EQ(patternPreviewImage(file, "GRAVEL", 64), preview);
  EXPECT_GT(qRed(QImage(preview).pixel(32, 32)), 200) << "not drawn again";
  // One of another width is drawn again; another size is a file of its own.
  ASSERT_TRUE(marker.scaled(10, 10).save(preview));
  // The saved picture is 10 pixels wide where 64 are asked for, so it does not count as found and
  // is replaced.
  EXPECT_EQ(QImage(patternPreviewImage(file, "GRAVEL", 64)).width(), 64);
  EXPECT_EQ(patternPreviewImage(file, "GRAVEL", 32), file + "_[GRAVEL]_32.jpg");
  // A name the file lacks: nothing, and no file.
  EXPECT_TRUE(patternPreviewImage(file, "NOSUCH", 64).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(file + "_[NOSUCH]_64.jpg"));
  // A picture that cannot be saved answers no preview.
  ASSERT_TRUE(QDir().mkpath(file + "_[GRAVEL]_48.jpg"));
  // The directory made above occupies the picture's path, so saving fails and the result is empty.
  EXPECT_TRUE(patternPreviewImage(file, "GRAVEL", 48).isEmpty());
  kvnCommandsTestApplication::services() = nullptr;
  // Width 16 was not asked for before, so no kept picture can answer and drawing would need the
  // services just removed.
  EXPECT_TRUE(patternPreviewImage(file, "GRAVEL", 16).isEmpty()) << "no host services";
}

} // namespace

namespace {

TEST(OdqPatternFiles, patternsThatCannotBeDrawnAreListedButRefused)
{
  QString many = QStringLiteral("0, 0,0, 0,1");
  // The loop runs once more than the limit: with 256 dashes allowed it appends 257, the smallest
  // number that is refused.
  for (int i = 0; i <= kOdqPatternMaxDashes; ++i)
    many += QStringLiteral(", .1");
  // The value 1e999 is beyond the range of a double, so it counts as not finite, like nan. FLAT
  // and SOLIDFLAT share the offset 1,0 along the line; the dashed one is refused and the
  // continuous one accepted.
  const QByteArray text = ("*GOOD,Fine\n45, 0,0, 0,.5, .25,-.25\n"
                           "*NAN,Not a number\n0, 0,0, 0,nan\n"
                           "*HUGE,Too large\n0, 0,0, 0,1e999\n"
                           "*FLAT,No distance apart\n0, 0,0, 1,0, .5,-.5\n"
                           "*SOLIDFLAT,Continuous lines\n0, 0,0, 1,0\n"
                           "*MANY,Too many dashes\n" +
                           many + "\n")
                            .toUtf8();
  OdqPatternFile file;
  ASSERT_TRUE(odqParsePatternFile(text, file));
  EXPECT_EQ(file.names, QStringList({"GOOD", "NAN", "HUGE", "FLAT", "SOLIDFLAT", "MANY"})) << "every one is listed";
  const QStringList reasons = {"", "not finite", "not finite", "no distance apart", "", "more than 256 dashes"};
  // Faults run parallel to names, with an empty text for a pattern that can be drawn. Equal sizes
  // keep the indexing in the loop within range.
  ASSERT_EQ(file.faults.size(), reasons.size());
  for (int i = 0; i < reasons.size(); ++i)
  {
    if (reasons.at(i).isEmpty())
      EXPECT_TRUE(file.faults.at(i).isEmpty()) << file.names.at(i).toStdString();
    else
      EXPECT_TRUE(file.faults.at(i).contains(reasons.at(i))) << file.faults.at(i).toStdString();
  }
  QTemporaryDir dir;
  const QString path = kvn::testing::writeFile(QDir(dir.path()).filePath("bad.pat"), text);
  OdHatchPattern pattern;
  QString error;
  EXPECT_TRUE(readPatternByName(path, "GOOD", pattern, &error)) << error.toStdString();
  // SOLIDFLAT is left out because it has no fault.
  for (const char* name : {"NAN", "HUGE", "FLAT", "MANY"})
  {
    EXPECT_FALSE(readPatternByName(path, name, pattern, &error)) << name;
    EXPECT_TRUE(error.contains("cannot be drawn")) << error.toStdString();
    EXPECT_TRUE(patternPreviewImage(path, name, 64).isEmpty()) << name;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bad.pat"}) << "no preview file for them";
}

TEST_F(ImportTest, aNameThatWouldLeadElsewhereGetsNoPreviewFile)
{
  OdStaticRxObject<ExHostAppServices> services;
  kvnCommandsTestApplication::services() = &services;
  // The pattern file lies one level down, so that a picture written to the parent would show up in
  // the listing at the end.
  const QString sub = QDir(dir.path()).filePath("sub");
  QDir().mkpath(sub);
  // The literal is split after \x01 because the B is a hexadecimal digit too and would otherwise
  // become part of the escape.
  const QString path = kvn::testing::writeFile(QDir(sub).filePath("x.pat"),
                                               "*OK,fine\n0, 0,0, 0,1\n*A\x01" "B,control\n0, 0,0, 0,1\n"
                                               "*../ESCAPE,parent\n0, 0,0, 0,1\n*A/B,slash\n0, 0,0, 0,1\n");
  // A plain name draws with the same file and services, so the empty results below come from the
  // names themselves.
  EXPECT_FALSE(patternPreviewImage(path, "OK", 64).isEmpty()) << "a plain name is drawn";
  for (const QString& name : {QString("A\x01" "B"), QString("../ESCAPE"), QString("A/B")})
    EXPECT_TRUE(patternPreviewImage(path, name, 64).isEmpty()) << name.toStdString();
  EXPECT_EQ(QDir(sub).entryList(QDir::Files), QStringList({"x.pat", "x.pat_[OK]_64.jpg"}));
  // Directories are not listed, so "sub" does not count and the parent must hold no file at all.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
  kvnCommandsTestApplication::services() = nullptr;
}

} // namespace
