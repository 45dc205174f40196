// The font words both ways, the catalogue of a typeface from the test's own
// faces, shape font files with their project copy, and the style preview.
#include "odqFontCatalogue.h"
#include "kvnFakeProjectManager.h"
#include "kvnTableManagersTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

namespace {

// Checks the font helpers, from plain lookups between codes and words up to a rendered picture of
// a text style. The lookups and the typeface catalogue need no drawing; the other tests share a
// fixture with a temporary project folder, a fake project manager registered as a service and a
// shape file in the program's fonts folder. Resolving a shape file depends on what lies in those
// two folders, and a call may itself add the project's copy, so the order of those calls is part
// of the test. The style tests copy a record, decode the preview back out of its HTML and place a
// sample text in model space.
TEST(FontNames, TheTablesReadBothWays)
{
  const struct
  {
    int code;
    const char* name;
  } charsets[] = {{0, "Ansi"}, {1, "Default"}, {2, "Symbols"}, {77, "MAC"}, {128, "Shiftjis"}, {161, "Greek"},
                  {177, "Hebrew"}, {204, "Russian"}, {238, "EastEurope"}, {255, "OEM"}, {3, ""}, {300, ""}};
  for (const auto& c : charsets)
  {
    EXPECT_EQ(charsetName(c.code).toQString(), QLatin1String(c.name)) << c.code;
    // Codes 3 and 300 have no name and give empty text, so there is nothing to read back for them.
    if (*c.name)
    {
      EXPECT_EQ(charsetFromName(OdString::fromQString(QLatin1String(c.name))), c.code) << c.name;
    }
  }
  // An unknown word falls back to 0, the same code as "Ansi", so the result does not tell the two
  // apart.
  EXPECT_EQ(charsetFromName(OD_T("Klingon")), 0);
  EXPECT_EQ(pitchName(0x03).toQString(), QStringLiteral("Fixed Pitch")) << "bit 0 first";
  // Only the low bits decide the pitch and the family in the high four is ignored: 0x22 leaves 2,
  // variable, and 0x20 leaves 0, default.
  EXPECT_EQ(pitchName(0x22).toQString(), QStringLiteral("Variable Pitch"));
  EXPECT_EQ(pitchName(0x20).toQString(), QStringLiteral("Default Pitch"));
  EXPECT_EQ(pitchFromName(OD_T("Fixed Pitch")), 1);
  EXPECT_EQ(pitchFromName(OD_T("Variable Pitch")), 2);
  EXPECT_EQ(pitchFromName(OD_T("Default Pitch")), 0);
  // Here the low four bits are ignored: 0x31 counts as 0x30 and 0x52 as 0x50. 0x60 lies past the
  // last family and 0x02 has none, so both give DontCare.
  EXPECT_EQ(familyName(0x31).toQString(), QStringLiteral("Modern"));
  EXPECT_EQ(familyName(0x52).toQString(), QStringLiteral("Decorative"));
  EXPECT_EQ(familyName(0x60).toQString(), QStringLiteral("DontCare"));
  EXPECT_EQ(familyName(0x02).toQString(), QStringLiteral("DontCare"));
  for (int family : {16, 32, 48, 64, 80})
    EXPECT_EQ(familyFromName(familyName(family)), family);
  EXPECT_EQ(familyFromName(OD_T("DontCare")), 0);
  EXPECT_EQ(familyFromName(OD_T("Gothic")), 0);
  EXPECT_EQ(fontStyleName(400), QStringLiteral("Normal"));
  EXPECT_EQ(fontStyleName(0), QStringLiteral("Regular"));
  // A style code is the weight plus 1 for italic: 701 is 700 and italic. A weight between the
  // hundreds, such as 350, or above 900 has no name.
  EXPECT_EQ(fontStyleName(701), QStringLiteral("Bold Italic"));
  EXPECT_EQ(fontStyleName(901), QStringLiteral("Black Italic"));
  EXPECT_EQ(fontStyleName(350), QString());
  EXPECT_EQ(fontStyleName(1000), QString());
  // Qt's weights on the nine steps.
  const std::pair<int, int> weights[] = {{QFont::Thin, 100},   {QFont::ExtraLight, 200}, {QFont::Light, 300},
                                         {QFont::Normal, 400}, {QFont::Medium, 500},     {QFont::DemiBold, 600},
                                         {QFont::Bold, 700},   {QFont::ExtraBold, 800},  {QFont::Black, 900},
                                         {99, 900},            {52, 400}};
  // The last two pairs are no named weights: on the 0 to 99 scale used here 52 lies just above
  // Normal (50) and counts as 400, and 99 lies above Black (87) and stays at 900.
  for (const auto& w : weights)
    EXPECT_EQ(styleWeight(w.first), w.second) << w.first;
}

TEST(FontCatalogue, AFamilyListsItsCharacterSetsWithItsStyles)
{
  // The faces must be in the application's font database before the catalogue is asked for;
  // addApplicationFont() returns -1 when a file cannot be loaded.
  for (const char* face : {"KvnTestSans-Regular.ttf", "KvnTestSans-BoldItalic.ttf"})
    ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral(KVN_TABLE_MANAGERS_DATA "/") + QLatin1String(face)), 0)
      << face;
  const FontCatalogue catalogue = fontCatalogue(QStringLiteral("Kvn Test Sans"));
  ASSERT_EQ(catalogue.keys(), (QList<int>{0, 161})) << "Latin and Greek";
  for (int charset : catalogue.keys())
  {
    QList<int> styles = catalogue.value(charset);
    // Sorted so that the comparison does not depend on the order in which the styles are listed.
    std::sort(styles.begin(), styles.end());
    EXPECT_EQ(styles, (QList<int>{400, 701})) << charset;
  }
  EXPECT_TRUE(fontCatalogue(QStringLiteral("Kvn Test Sans Without Any Such Face Installed Anywhere")).isEmpty());

  // The filing step keeps duplicates in order.
  FontCatalogue filed;
  // Both functions take a charset, a weight and an italic flag and file the same kind of entry:
  // 700 with italic becomes 701 under charset 0, once for each call.
  enumFontStylesProc(filed, 0, 700, true);
  fontEnumCallback(filed, 0, 700, true);
  enumFontStylesProc(filed, 204, 400, false);
  EXPECT_EQ(filed.value(0), (QList<int>{701, 701}));
  EXPECT_EQ(filed.value(204), (QList<int>{400}));
}

class FontFilesTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    ASSERT_TRUE(m_project.isValid());
    m_projects.m_root = m_project.path();
    ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects));
    m_programFonts = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    // The folder is shared by every test process running beside this one:
    // each writes and removes only its own file, and the folder stays.
    ASSERT_TRUE(QDir().mkpath(m_programFonts));
    m_name = QStringLiteral("kvntest-%1.shx").arg(QCoreApplication::applicationPid());
    QFile shape(m_programFonts + QLatin1Char('/') + m_name);
    ASSERT_TRUE(shape.open(QIODevice::WriteOnly));
    shape.write("AutoCAD-86 shapes 1.0\r\n\x1a");
  }
  void TearDown() override
  {
    QFile::remove(m_programFonts + QLatin1Char('/') + m_name);
    // The registry was given the address of a member, so it must let go before the fixture is
    // destroyed.
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    kvnTableManagersTest::TearDown();
  }
  QTemporaryDir m_project;
  kvnFakeProjectManager m_projects;
  QString m_programFonts;
  QString m_name;
};

TEST_F(FontFilesTest, AShapeFontResolvesToTheProgramsCopyOnceThenToTheProjects)
{
  EXPECT_TRUE(shapeFontFiles().contains(m_name));
  const QString program = QFileInfo(m_programFonts + QLatin1Char('/') + m_name).absoluteFilePath();
  const QString project = QDir(m_project.path()).filePath(QStringLiteral("fonts/") + m_name);
  // Without a project "fonts" folder nothing is copied.
  EXPECT_EQ(resolveFontFile(OdString::fromQString(m_name)).toQString(), program);
  EXPECT_FALSE(QFileInfo::exists(project));
  // From here the order counts: the next call finds no project copy, returns the program's path
  // and makes the copy; the call after that returns the copy.
  ASSERT_TRUE(QDir(m_project.path()).mkdir(QStringLiteral("fonts")));
  EXPECT_EQ(resolveFontFile(OdString::fromQString(QStringLiteral("/nowhere/") + m_name)).toQString(), program)
    << "a path that is no file counts by its name";
  ASSERT_TRUE(QFileInfo::exists(project)) << "the first choice leaves a copy in the project";
  EXPECT_EQ(resolveFontFile(OdString::fromQString(m_name)).toQString(), QFileInfo(project).absoluteFilePath());
  EXPECT_EQ(resolveFontFile(OD_T("nosuch.shx")), OdString(OD_T("nosuch.shx"))) << "found nowhere: unchanged";
}

TEST_F(FontFilesTest, APreviewIs350SquareWithItsColoursAndDecodesFromItsHtml)
{
  OdDbTextStyleTableRecordPtr pSource = OdDbTextStyleTableRecord::createObject();
  pSource->setName(L"Labels");
  pSource->setFileName(L"txt.shx");
  // 161 is the Greek character set, and 0x22 packs family 0x20 with variable pitch 2; both must
  // come through the copy whole.
  pSource->setFont(L"Kvn Test Sans", true, false, 161, 0x22);
  pSource->setTextSize(0.0);
  pSource->setXScale(1.25);
  pSource->setObliquingAngle(0.1);
  pSource->setPriorSize(3.5);
  pSource->setIsBackwards(true);
  pSource->setIsVertical(false);
  OdDbTextStyleTableRecordPtr pCopy = OdDbTextStyleTableRecord::createObject();
  pCopy->setName(L"Other");
  // The destination comes first. It was named before the copy, so a copied name would show as
  // "Labels".
  copyTextStyle(pCopy, pSource);
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  pCopy->font(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(typeface, OdString(L"Kvn Test Sans"));
  EXPECT_TRUE(bold && !italic);
  EXPECT_EQ(charset, 161);
  EXPECT_EQ(pitch, 0x22);
  EXPECT_EQ(pCopy->fileName(), OdString(L"txt.shx"));
  EXPECT_DOUBLE_EQ(pCopy->xScale(), 1.25);
  EXPECT_DOUBLE_EQ(pCopy->obliquingAngle(), 0.1);
  EXPECT_DOUBLE_EQ(pCopy->priorSize(), 3.5);
  EXPECT_TRUE(pCopy->isBackwards());
  EXPECT_EQ(pCopy->getName(), OdString(L"Other")) << "the name stays";

  OdDbTextStyleTableRecordPtr pStandard = m_pDb->getTextStyleStandardId().safeOpenObject();
  const QImage preview = renderTextStylePreview(pStandard);
  ASSERT_FALSE(preview.isNull());
  EXPECT_EQ(preview.size(), QSize(350, 350));
  // The first line is red (colour 1), the third yellow (2): neither shows as
  // the blue or cyan that swapped channels would make.
  int red = 0, blue = 0, cyan = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x)
    {
      // Each test adds 0 or 1. A channel counts as on above 160 and as off below 100, so blended
      // edge pixels in between count for no colour. With red and blue swapped, red (255,0,0) would
      // turn up as blue (0,0,255) and yellow (255,255,0) as cyan (0,255,255).
      const QRgb p = preview.pixel(x, y);
      red += qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100;
      blue += qBlue(p) > 160 && qRed(p) < 100 && qGreen(p) < 100;
      cyan += qBlue(p) > 160 && qGreen(p) > 160 && qRed(p) < 100;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(blue, 0);
  EXPECT_EQ(cyan, 0);

  const QString html = textStylePreviewHtml(preview);
  const QString head = QStringLiteral("<html><img src=\"data:image/jpeg;base64, ");
  ASSERT_TRUE(html.startsWith(head));
  ASSERT_TRUE(html.endsWith(QStringLiteral("\" /></html>")));
  // 11 is the length of the closing text checked just above, and head ends with the space after
  // the comma, so exactly the base64 text is left between them.
  const QByteArray jpeg = QByteArray::fromBase64(html.mid(head.size(), html.size() - head.size() - 11).toLatin1());
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(jpeg, "JPG"));
  EXPECT_EQ(decoded.size(), QSize(350, 350));
  EXPECT_EQ(textStylePreviewHtml(QImage()), head + QStringLiteral("\" /></html>")) << "no picture: empty text";
}

TEST_F(FontFilesTest, ASampleTextTakesTheCurrentStyleScaleAndColour)
{
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  addPreviewText(pSpace, OD_T("Lorem"), 1, 2, 2.5, 3);
  OdDbObjectIteratorPtr it = pSpace->newIterator();
  OdDbTextPtr pText;
  // cast() gives null for an entity that is no text and the last entity wins, so this relies on
  // the sample being the last one in model space.
  for (; !it->done(); it->step())
    pText = OdDbText::cast(it->objectId().openObject());
  ASSERT_FALSE(pText.isNull());
  EXPECT_EQ(pText->textString(), OdString(L"Lorem"));
  EXPECT_EQ(pText->position(), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(pText->colorIndex(), 3);
  EXPECT_EQ(pText->textStyle(), m_pDb->getTEXTSTYLE());
  // A text with the drawing's defaults serves as the measure, because the 2.5 passed above is a
  // factor on the default height and not a height.
  OdDbTextPtr pPlain = OdDbText::createObject();
  pPlain->setDatabaseDefaults(m_pDb);
  EXPECT_DOUBLE_EQ(pText->height(), 2.5 * pPlain->height());
}

} // namespace
