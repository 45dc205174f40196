/*
 * Checks how PDF export settings travel between a kvnPdfExportSettings object and a QSettings
 * store. The fixture keeps the store in an INI file in a temporary folder and a drawing with a
 * paper layout current; tests plant raw values under prefixed keys, read them into a new object
 * and compare. Three sets of values matter: those of the constructor, those given for missing
 * keys, and those left when a stored value is refused. The drawing has to be attached before
 * reading, because its current layout affects the export flags.
 */
#include "kvnPdfConstants.h"
#include "kvnPdfExportSettings.h"

#include "kvnConversions.h"

#include "OdDbServicesTestUtils.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The prefix and the name are joined without a separator, giving for instance
// kvnExportLayoutsToPdf_20230705paperWidth.
QString key(const char* name) { return kPdfSettingsKeyPrefix + QLatin1String(name); }

// Members are destroyed in reverse order: the database goes before the runtime that created it,
// and the QSettings, which writes pending changes when destroyed, goes before its folder is
// removed.
class PdfExportSettingsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_store = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // With model space current, reading would add 2048 to the export flags, so the tests start
    // from paper space and one of them switches over itself.
    m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  }

  // Settings read from the store for the test's drawing.
  kvnPdfExportSettings read()
  {
    kvnPdfExportSettings settings;
    // Has to come before readSettings, which looks at the drawing's current layout to settle the
    // export flags.
    settings.m_params.database = m_pDb;
    settings.readSettings(*m_store);
    return settings;
  }

  OdDbRuntimeScope m_runtime;
  QTemporaryDir m_dir;
  std::unique_ptr<QSettings> m_store;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(PdfExportSettingsTest, AnEmptyStoreGivesTheDefaults)
{
  const kvnPdfExportSettings s = read();
  const PdfExportParameters& p = s.m_params;
  ASSERT_EQ(p.pageParameters.size(), 1u);
  EXPECT_EQ(s.page().paperWidth(), 210.0);
  EXPECT_EQ(s.page().paperHeight(), 297.0);
  EXPECT_EQ(s.page().leftMargin() + s.page().rightMargin() + s.page().topMargin() + s.page().bottomMargin(), 0.0);
  EXPECT_EQ(p.geomDpi, 300);
  EXPECT_EQ(p.hatchDpi, 300);
  EXPECT_EQ(p.colorImagesDpi, 300);
  EXPECT_EQ(p.bwImagesDpi, 300);
  EXPECT_EQ(p.exportFlags, 0u) << "paper layout";
  // The value for a missing key. A key that is present but unreadable gives 0 instead, as a later
  // test shows.
  EXPECT_EQ(p.accessPermissionFlags, 41u);
  EXPECT_EQ(p.colorPolicy, 0u);
  EXPECT_EQ(p.measuringType, 0u);
  EXPECT_TRUE(p.title.isEmpty() && p.author.isEmpty() && p.subject.isEmpty() && p.keywords.isEmpty() &&
              p.creator.isEmpty());
  EXPECT_EQ(s.m_imagePrintMode + s.m_hatchPrintMode + s.m_textPrintMode + s.m_dimensionPrintMode, 0);
  EXPECT_EQ(s.m_paperFormat, 0);
  EXPECT_TRUE(s.m_lastSaveFolder.isEmpty());
  EXPECT_EQ(p.version, 17u);
  EXPECT_TRUE(p.layouts.isEmpty());
  EXPECT_EQ(p.fixedA, 1u);
  EXPECT_EQ(p.fixedB, 1u);
  EXPECT_EQ(p.fixedC, 1u);
  EXPECT_TRUE(p.fixedD);
  EXPECT_EQ(p.fixedE, 2u);
  EXPECT_TRUE(p.fixedF);
}

TEST_F(PdfExportSettingsTest, TheProducerCarriesTheYearOfTheRunAndIsNeverStored)
{
  // Planted so that the test fails if reading ever takes the producer from the store.
  m_store->setValue(key("producer"), QStringLiteral("Someone Else"));
  const kvnPdfExportSettings s = read();
  EXPECT_EQ(kvnToQString(s.m_params.producer),
            QStringLiteral("KVN PDF Producer ") + QDate::currentDate().toString(QStringLiteral("yyyy")));
  // Removes the planted key; otherwise the check below would find it whatever writeSettings did.
  m_store->clear();
  s.writeSettings(*m_store);
  EXPECT_FALSE(m_store->contains(key("producer")));
}

TEST_F(PdfExportSettingsTest, EveryKeyRoundTripsAndPasswordsAreNeverWritten)
{
  kvnPdfExportSettings s = read();
  // The six values all differ, so a swapped pair of keys would show. They also pass the page rule:
  // 10 + 11 is below 420.5 and 12 + 13 below 594.25.
  ASSERT_TRUE(s.setPage(420.5, 594.25, 10, 11, 12, 13));
  s.m_lastSaveFolder = QStringLiteral("/tmp/plans");
  s.m_params.colorPolicy = 2;
  s.m_params.accessPermissionFlags = 127;
  s.m_params.measuringType = 1;
  s.m_params.geomDpi = 1200;
  s.m_params.hatchDpi = 150;
  s.m_params.colorImagesDpi = 600;
  s.m_params.bwImagesDpi = 1200;
  s.m_params.title = L"Garden plan";
  s.m_params.author = L"J\u00f6rg";
  s.m_params.subject = L"Planting";
  s.m_params.keywords = L"hedge; lawn";
  s.m_params.creator = L"Office";
  s.m_params.userPassword = L"open-sesame";
  s.m_params.ownerPassword = L"owner-secret";
  s.m_imagePrintMode = 1;
  s.m_hatchPrintMode = 2;
  s.m_textPrintMode = 2;
  s.m_dimensionPrintMode = 1;
  // Leaves out 2048, so the check after reading also shows that a paper layout does not add it.
  s.m_params.exportFlags = 4096 | 256 | 1;
  s.m_paperFormat = 7;
  s.writeSettings(*m_store);
  m_store->sync();

  // Six page values, the folder, three option numbers, four resolutions, five texts, four print
  // modes, the export flags and the paper format make 25. A new stored setting has to raise this
  // count.
  EXPECT_EQ(m_store->allKeys().size(), 25);
  for (const QString& k : m_store->allKeys())
  {
    EXPECT_TRUE(k.startsWith(kPdfSettingsKeyPrefix)) << qPrintable(k);
    // Looks at values instead of key names, so a password stored under any key would be caught.
    EXPECT_NE(m_store->value(k).toString(), QStringLiteral("open-sesame"));
    EXPECT_NE(m_store->value(k).toString(), QStringLiteral("owner-secret"));
  }
  // Spelled out in full, without key(), so that a change to the prefix or to the way names are
  // joined is noticed: values stored under the old keys would no longer be found.
  EXPECT_TRUE(m_store->contains(QStringLiteral("kvnExportLayoutsToPdf_20230705paperWidth")));

  // A new object, so what it holds comes from the store and not from s.
  const kvnPdfExportSettings r = read();
  EXPECT_TRUE(r.page() == s.page());
  EXPECT_EQ(r.m_lastSaveFolder, s.m_lastSaveFolder);
  EXPECT_EQ(r.m_params.colorPolicy, 2u);
  EXPECT_EQ(r.m_params.accessPermissionFlags, 127u);
  EXPECT_EQ(r.m_params.measuringType, 1u);
  EXPECT_EQ(r.m_params.geomDpi, 1200);
  EXPECT_EQ(r.m_params.hatchDpi, 150);
  EXPECT_EQ(r.m_params.colorImagesDpi, 600);
  EXPECT_EQ(r.m_params.bwImagesDpi, 1200);
  EXPECT_EQ(r.m_params.title, s.m_params.title);
  EXPECT_EQ(r.m_params.author, s.m_params.author);
  EXPECT_EQ(r.m_params.subject, s.m_params.subject);
  EXPECT_EQ(r.m_params.keywords, s.m_params.keywords);
  EXPECT_EQ(r.m_params.creator, s.m_params.creator);
  EXPECT_TRUE(r.m_params.userPassword.isEmpty());
  EXPECT_TRUE(r.m_params.ownerPassword.isEmpty());
  EXPECT_EQ(r.m_imagePrintMode, 1);
  EXPECT_EQ(r.m_hatchPrintMode, 2);
  EXPECT_EQ(r.m_textPrintMode, 2);
  EXPECT_EQ(r.m_dimensionPrintMode, 1);
  EXPECT_EQ(r.m_params.exportFlags, 4096u | 256u | 1u);
  EXPECT_EQ(r.m_paperFormat, 7);
}

TEST_F(PdfExportSettingsTest, StoredPagesGoThroughTheValidityRule)
{
  struct Case
  {
    const char* what;
    double width, height, left, right, top, bottom;
    bool taken;
  };
  // Width and height must be finite and above 0, margins not negative, and each pair of margins
  // must add up to less than its side. So 105 + 104.9 = 209.9 fits into 210, while 200 + 97 = 297
  // does not fit into 297.
  const Case cases[] = {
    {"A3 with margins", 297, 420, 5, 5, 10, 10, true},
    {"margins filling the width", 210, 297, 150, 100, 0, 0, false},
    {"margins just inside the width", 210, 297, 105, 104.9, 0, 0, true},
    {"margins equal to the height", 210, 297, 0, 0, 200, 97, false},
    {"a negative margin", 210, 297, -1, 0, 0, 0, false},
    {"a zero width", 0, 297, 0, 0, 0, 0, false},
    {"a negative height", 210, -297, 0, 0, 0, 0, false},
    {"an infinite width", HUGE_VAL, 297, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_store->setValue(key("paperWidth"), c.width);
    m_store->setValue(key("paperHeight"), c.height);
    m_store->setValue(key("leftMargin"), c.left);
    m_store->setValue(key("rightMargin"), c.right);
    m_store->setValue(key("topMargin"), c.top);
    m_store->setValue(key("bottomMargin"), c.bottom);
    const kvnPdfExportSettings s = read();
    // A refused page is dropped whole, not value by value. In several cases the sheet is 210 by
    // 297 anyway, and there the margins tell: 150 on the left has to come back as 0.
    EXPECT_EQ(s.page().paperWidth(), c.taken ? c.width : 210.0);
    EXPECT_EQ(s.page().paperHeight(), c.taken ? c.height : 297.0);
    EXPECT_EQ(s.page().leftMargin(), c.taken ? c.left : 0.0);
    EXPECT_EQ(s.page().bottomMargin(), c.taken ? c.bottom : 0.0);

    // Set on a page in use, a failing page keeps the previous six values.
    kvnPdfExportSettings kept = s;
    const PdfPageParameters before = kept.page();
    EXPECT_EQ(kept.setPage(c.width, c.height, c.left, c.right, c.top, c.bottom), c.taken);
    if (!c.taken)
    {
      EXPECT_TRUE(kept.page() == before);
    }
  }
}

TEST_F(PdfExportSettingsTest, ResolutionsOutsideTheirRangesKeepThePreviousValue)
{
  struct Case
  {
    const char* geom;
    const char* color;
    const char* bw;
    const char* hatch;
    int geomDpi, colorDpi, bwDpi, hatchDpi;
  };
  // A refused value leaves what the constructor set, 600 for geomDpi and 400 for both image
  // resolutions, not the 300 of a missing key. For geomDpi 72 and 40000 still pass, 50 and 40001
  // do not. The image resolutions also refuse values in between, such as 73 and 500. hatchDpi has
  // no such check and wraps at 16 bits: 70000 becomes 4464.
  const Case cases[] = {
    {"50", "300", "300", "300", 600, 300, 300, 300},
    {"300", "500", "72", "300", 300, 400, 72, 300},
    {"40000", "40000", "71", "10", 40000, 40000, 400, 10},
    {"40001", "600", "600", "70000", 600, 600, 600, 70000 % 65536},
    {"72", "72", "73", "300", 72, 72, 400, 300},
    {"abc", "1e3", "", "x", 600, 400, 400, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.geom);
    m_store->setValue(key("geomDpi"), QString::fromLatin1(c.geom));
    m_store->setValue(key("colorImagesDpi"), QString::fromLatin1(c.color));
    m_store->setValue(key("bwImagesDpi"), QString::fromLatin1(c.bw));
    m_store->setValue(key("hatchDpi"), QString::fromLatin1(c.hatch));
    // Each case reads into a new object, so the value kept is the constructor's and not that of
    // the case before.
    const kvnPdfExportSettings s = read();
    EXPECT_EQ(s.m_params.geomDpi, c.geomDpi);
    EXPECT_EQ(s.m_params.colorImagesDpi, c.colorDpi);
    EXPECT_EQ(s.m_params.bwImagesDpi, c.bwDpi);
    EXPECT_EQ(s.m_params.hatchDpi, c.hatchDpi);
  }
}

TEST_F(PdfExportSettingsTest, ValuesThatAreNotNumbersReadAsZero)
{
  m_store->setValue(key("paperWidth"), QStringLiteral("wide"));
  m_store->setValue(key("accessPermissionFlags"), QStringLiteral("all"));
  // Read as a decimal number, so the hexadecimal form fails and gives 0, not 16.
  m_store->setValue(key("exportFlags"), QStringLiteral("0x10"));
  m_store->setValue(key("m_paperFormat"), QStringLiteral("A4"));
  const kvnPdfExportSettings s = read();
  EXPECT_EQ(s.page().paperWidth(), 210.0) << "a width of 0 fails the rule";
  EXPECT_EQ(s.m_params.accessPermissionFlags, 0u);
  EXPECT_EQ(s.m_params.exportFlags, 0u);
  EXPECT_EQ(s.m_paperFormat, 0);
}

TEST_F(PdfExportSettingsTest, TheModelLayoutForcesZoomToExtentsAndStoresIt)
{
  m_store->setValue(key("exportFlags"), 256);
  EXPECT_EQ(read().m_params.exportFlags, 256u) << "paper layout";
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  const kvnPdfExportSettings s = read();
  EXPECT_EQ(s.m_params.exportFlags, 256u | 2048u);
  s.writeSettings(*m_store);
  // The forced flag reaches the store: 256 has become 2304 there, which is why the key is set back
  // to 256 below.
  EXPECT_EQ(m_store->value(key("exportFlags")).toInt(), 256 | 2048);

  // No database is attached here; reading must cope with that and leave the flags as stored.
  kvnPdfExportSettings noDrawing;
  m_store->setValue(key("exportFlags"), 256);
  noDrawing.readSettings(*m_store);
  EXPECT_EQ(noDrawing.m_params.exportFlags, 256u);
}

TEST(PdfExportParametersRecord, CopiesShareTheStreamAndWritingWithoutAPageFails)
{
  kvnPdfExportSettings s;
  // The constructor makes no page. Reading adds one, so writing settings that were not read or
  // given a page throws.
  EXPECT_TRUE(s.m_params.pageParameters.isEmpty());
  QSettings store(QStringLiteral("/dev/null"), QSettings::IniFormat);
  EXPECT_THROW(s.writeSettings(store), OdError);

  s.m_params.outputStream = OdMemoryStream::createNew();
  PdfExportParameters copy = s.exportParameters();
  EXPECT_EQ(copy.outputStream.get(), s.m_params.outputStream.get());
  // The stream is shared through its smart pointer, but the layout list belongs to the copy, so
  // adding to it leaves the source alone.
  copy.layouts.push_back(L"Layout1");
  EXPECT_TRUE(s.m_params.layouts.isEmpty());
  // The constructor's values differ from those an empty store gives, 0 for the flags on a paper
  // layout and 300 for hatchDpi.
  EXPECT_EQ(PdfExportParameters().exportFlags, 2822u);
  EXPECT_EQ(PdfExportParameters().hatchDpi, 72);
}
