// The plot settings validator module: loaded by name, its device and media
// lists, the validating setters (invalid values refused, old values kept),
// plot style tables from the folders, the protocol extension, the journal.
#include "OdDbHostAppServices.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnCallJournal.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const OdString kModuleName(OD_T("kvnPlotSettingsValidator.dll"));
const OdString kA4(OD_T("ISO_A4_(210.00_x_297.00_MM)"));
const OdString kA3(OD_T("ISO_A3_(297.00_x_420.00_MM)"));
const OdString kLetter(OD_T("Letter_(8.50_x_11.00_Inches)"));
const OdString kXga(OD_T("XGA_(1024.00_x_768.00_Pixels)"));

bool contains(const OdStringArray& names, const OdString& name)
{
  for (const OdString& n : names)
    if (n == name)
      return true;
  return false;
}

QStringList toList(const OdStringArray& names)
{
  QStringList list;
  for (const OdString& n : names)
    list.append(n.toQString());
  return list;
}

class PlotValidatorTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_pModule = loadModule(kModuleName);
    ASSERT_FALSE(m_pModule.isNull());
    m_pValidator = odDbPlotSettingsValidatorOf(m_pModule.get());
    ASSERT_NE(m_pValidator, nullptr);
    m_pSettings = OdDbPlotSettings::createObject();
  }
  void TearDown() override
  {
    m_pSettings = nullptr;
    m_pModule = nullptr;
    stopPlatform();
  }

  OdRxModulePtr m_pModule;
  OdDbPlotSettingsValidator* m_pValidator = nullptr;
  OdDbPlotSettingsPtr m_pSettings;
};

} // namespace

TEST_F(PlotValidatorTest, TheLoadedModuleOffersTheValidatorAndItsExtensionUntilUnloaded)
{
  EXPECT_EQ(odDbLoadedPlotSettingsValidator(), m_pValidator);
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnPlotSettingsValidator"), false).get(), m_pModule.get());
  EXPECT_EQ(odDbPlotSettingsValidatorOf(m_pDbModule.get()), nullptr);  // other modules offer none

  OdDbPlotSettingsValidatorPEPtr pExtension = OdDbPlotSettingsValidatorPE::cast(m_pValidator);
  ASSERT_FALSE(pExtension.isNull());
  pExtension = nullptr;

  m_pModule = nullptr;
  m_pValidator = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_FALSE(odrxDynamicLinker()->isModuleLoaded(kModuleName));
  EXPECT_EQ(odDbLoadedPlotSettingsValidator(), nullptr);
  EXPECT_EQ(OdDbPlotSettingsValidator::desc(), nullptr);  // the classes went with the module

  // Loading it again gives a fresh validator with its extension.
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  m_pValidator = odDbLoadedPlotSettingsValidator();
  ASSERT_NE(m_pValidator, nullptr);
  EXPECT_FALSE(OdDbPlotSettingsValidatorPE::cast(m_pValidator).isNull());
}

TEST_F(PlotValidatorTest, ListsDevicesAndTheirMediaWithCanonicalAndLocaleNames)
{
  OdStringArray devices;
  ASSERT_EQ(m_pValidator->plotDeviceList(devices), eOk);
  ASSERT_GE(devices.size(), 3u);
  EXPECT_EQ(toList(devices).mid(0, 3), (QStringList{"None", "PDF", "PNG"}));

  struct DeviceCase { const char* device; OdString mustHave; const char* localePart; };
  const DeviceCase cases[] = {
    {"None", OdString(OD_T("none_user_media")), ""},
    {"PDF", kA4, "A4 (210.00 x 297.00 mm)"},
    {"PDF", kLetter, "Letter"},
    {"PNG", kXga, "1024 x 768"},
  };
  for (const DeviceCase& c : cases)
  {
    SCOPED_TRACE(c.device);
    ASSERT_EQ(m_pValidator->setPlotCfgName(m_pSettings.get(), OdString(c.device), OdString()), eOk);
    OdStringArray media;
    ASSERT_EQ(m_pValidator->canonicalMediaNameList(m_pSettings.get(), media), eOk);
    ASSERT_TRUE(contains(media, c.mustHave)) << qPrintable(toList(media).join(' '));
    const QStringList names = toList(media);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());  // unique
    for (unsigned i = 0; i < media.size(); ++i)
    {
      EXPECT_FALSE(media[i].toQString().contains(QLatin1Char(' '))) << media[i].toUtf8();
      // The locale name by index is the one by name.
      EXPECT_EQ(m_pValidator->getLocaleMediaName(m_pSettings.get(), int(i)),
                m_pValidator->getLocaleMediaName(m_pSettings.get(), media[i]));
    }
    EXPECT_TRUE(m_pValidator->getLocaleMediaName(m_pSettings.get(), c.mustHave)
                  .toQString()
                  .contains(QLatin1String(c.localePart)));
    EXPECT_TRUE(m_pValidator->getLocaleMediaName(m_pSettings.get(), int(media.size())).isEmpty());
    EXPECT_TRUE(m_pValidator->getLocaleMediaName(m_pSettings.get(), -1).isEmpty());
  }
  // A device the validator does not know has no media.
  m_pSettings->setPlotCfgName(OD_T("Some Plotter Of Another Machine"));
  OdStringArray media;
  EXPECT_EQ(m_pValidator->canonicalMediaNameList(m_pSettings.get(), media), eInvalidInput);
  EXPECT_EQ(media.size(), 0u);
}

TEST_F(PlotValidatorTest, DeviceAndMediaAreSetOnlyWhenTheDeviceOffersThem)
{
  OdDbPlotSettings* ps = m_pSettings.get();
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("pdf"), kA3), eOk);
  EXPECT_EQ(ps->getPlotCfgName(), OdString(OD_T("PDF")));  // the device's own spelling
  EXPECT_EQ(ps->getCanonicalMediaName(), kA3);
  double w = 0, h = 0;
  ps->getPlotPaperSize(w, h);
  EXPECT_DOUBLE_EQ(w, 297.0);
  EXPECT_DOUBLE_EQ(h, 420.0);
  EXPECT_EQ(ps->plotPaperUnits(), OdDbPlotSettings::kMillimeters);

  // Media of an inch size brings inches; the media setter keeps the units.
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("PDF"), kLetter), eOk);
  EXPECT_EQ(ps->plotPaperUnits(), OdDbPlotSettings::kInches);
  ASSERT_EQ(m_pValidator->setCanonicalMediaName(ps, kA4), eOk);
  EXPECT_EQ(ps->getCanonicalMediaName(), kA4);
  EXPECT_EQ(ps->plotPaperUnits(), OdDbPlotSettings::kInches);

  // Refusals keep device and media.
  struct Refusal { const char* name; std::function<OdResult()> call; };
  const Refusal refusals[] = {
    {"unknown media", [&] { return m_pValidator->setPlotCfgName(ps, OD_T("PDF"), OD_T("Napkin_(1_x_1_MM)")); }},
    {"unknown device", [&] { return m_pValidator->setPlotCfgName(ps, OD_T("No Such Printer"), OdString()); }},
    {"media of another device", [&] { return m_pValidator->setCanonicalMediaName(ps, kXga); }},
    {"no media on None", [&] { return m_pValidator->setPlotCfgName(ps, OD_T("None"), kA4); }},
    {"no settings", [&] { return m_pValidator->setCanonicalMediaName(nullptr, kA4); }},
  };
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.call(), eInvalidInput);
    EXPECT_EQ(ps->getPlotCfgName(), OdString(OD_T("PDF")));
    EXPECT_EQ(ps->getCanonicalMediaName(), kA4);
  }

  // An empty media name takes the device's default; the fallback is None.
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("PNG"), OdString()), eOk);
  EXPECT_EQ(ps->getCanonicalMediaName(), kXga);
  EXPECT_EQ(ps->plotPaperUnits(), OdDbPlotSettings::kPixels);
  ASSERT_EQ(m_pValidator->setDefaultPlotConfig(ps), eOk);
  EXPECT_EQ(ps->getPlotCfgName(), OdString(OD_T("None")));
  EXPECT_EQ(ps->getCanonicalMediaName(), OdString(OD_T("none_user_media")));
  EXPECT_NE(ps->plotPaperUnits(), OdDbPlotSettings::kPixels);
}

TEST_F(PlotValidatorTest, TheClosestMediaIsTakenInEitherOrientationElseAUserSize)
{
  OdDbPlotSettings* ps = m_pSettings.get();
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("PDF"), kA3), eOk);
  struct Case { const char* name; double w, h; OdDbPlotSettings::PlotPaperUnits units; const char* media; double pw, ph; };
  const Case cases[] = {
    {"A4 portrait", 210.0, 297.0, OdDbPlotSettings::kMillimeters, "ISO_A4_(210.00_x_297.00_MM)", 210.0, 297.0},
    {"A4 landscape gives the sheet as listed", 297.0, 210.0, OdDbPlotSettings::kMillimeters,
     "ISO_A4_(210.00_x_297.00_MM)", 210.0, 297.0},
    {"within half a millimetre", 210.4, 296.6, OdDbPlotSettings::kMillimeters, "ISO_A4_(210.00_x_297.00_MM)", 210.0,
     297.0},
    {"letter in inches", 11.0, 8.5, OdDbPlotSettings::kInches, "Letter_(8.50_x_11.00_Inches)", 215.9, 279.4},
    {"no sheet that close", 211.0, 297.0, OdDbPlotSettings::kMillimeters, "User_(211.00_x_297.00_MM)", 211.0, 297.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_pValidator->setClosestMediaName(ps, c.w, c.h, c.units, true), eOk);
    EXPECT_EQ(ps->getCanonicalMediaName().toQString(), QString::fromLatin1(c.media));
    double w = 0, h = 0;
    ps->getPlotPaperSize(w, h);
    EXPECT_NEAR(w, c.pw, 0.01);
    EXPECT_NEAR(h, c.ph, 0.01);
    EXPECT_EQ(ps->plotPaperUnits(), c.units);
  }

  // Sizes that are no size, and user sizes on a device of fixed sheets, are refused.
  ASSERT_EQ(m_pValidator->setCanonicalMediaName(ps, kA3), eOk);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& size : {std::make_pair(0.0, 297.0), std::make_pair(-210.0, 297.0), std::make_pair(nan, 297.0)})
  {
    EXPECT_EQ(m_pValidator->setClosestMediaName(ps, size.first, size.second, OdDbPlotSettings::kMillimeters, true),
              eInvalidInput);
    EXPECT_EQ(ps->getCanonicalMediaName(), kA3);
  }
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("PNG"), OdString()), eOk);
  EXPECT_EQ(m_pValidator->setClosestMediaName(ps, 210.0, 297.0, OdDbPlotSettings::kMillimeters, true), eInvalidInput);
  EXPECT_EQ(ps->getCanonicalMediaName(), kXga);

  // The None device takes any size as its user media.
  ASSERT_EQ(m_pValidator->setDefaultPlotConfig(ps), eOk);
  ASSERT_EQ(m_pValidator->setClosestMediaName(ps, 500.0, 300.0, OdDbPlotSettings::kMillimeters, true), eOk);
  EXPECT_EQ(ps->getCanonicalMediaName(), OdString(OD_T("none_user_media")));
  double w = 0, h = 0;
  ps->getPlotPaperSize(w, h);
  EXPECT_DOUBLE_EQ(w, 500.0);
  EXPECT_DOUBLE_EQ(h, 300.0);
}

TEST_F(PlotValidatorTest, SettersStoreValidValuesAndRefuseInvalidOnes)
{
  OdDbPlotSettings* ps = m_pSettings.get();
  ASSERT_EQ(m_pValidator->setPlotCfgName(ps, OD_T("PDF"), kA4), eOk);
  ps->setModelType(false);
  ps->setPlotWindowArea(0, 0, 0, 0);
  ps->setPlotType(OdDbPlotSettings::kExtents);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using PS = OdDbPlotSettings;
  OdDbPlotSettingsValidator* v = m_pValidator;

  struct Case
  {
    const char* name;
    std::function<OdResult()> set;
    OdResult expected;
    std::function<bool()> holds;  // what the settings hold afterwards
  };
  const Case cases[] = {
    {"rotation 90", [&] { return v->setPlotRotation(ps, PS::k90degrees); }, eOk,
     [&] { return ps->plotRotation() == PS::k90degrees; }},
    {"rotation 4", [&] { return v->setPlotRotation(ps, static_cast<PS::PlotRotation>(4)); }, eInvalidInput,
     [&] { return ps->plotRotation() == PS::k90degrees; }},
    {"rotation -1", [&] { return v->setPlotRotation(ps, static_cast<PS::PlotRotation>(-1)); }, eInvalidInput,
     [&] { return ps->plotRotation() == PS::k90degrees; }},
    {"scale type 1:50", [&] { return v->setStdScaleType(ps, static_cast<PS::StdScaleType>(26)); }, eOk,
     [&] {
       double n, d;
       ps->getCustomPrintScale(n, d);
       return ps->stdScaleType() == 26 && ps->useStandardScale() && n == 1 && d == 50 &&
              std::abs(ps->getStdScale() - 0.02) < 1e-12;
     }},
    {"scale type 35", [&] { return v->setStdScaleType(ps, static_cast<PS::StdScaleType>(35)); }, eInvalidInput,
     [&] { return ps->stdScaleType() == 26; }},
    {"custom scale 1:25", [&] { return v->setCustomPrintScale(ps, 1, 25); }, eOk,
     [&] {
       double n, d;
       ps->getCustomPrintScale(n, d);
       return n == 1 && d == 25 && !ps->useStandardScale();
     }},
    {"custom scale zero", [&] { return v->setCustomPrintScale(ps, 1, 0); }, eInvalidInput,
     [&] {
       double n, d;
       ps->getCustomPrintScale(n, d);
       return n == 1 && d == 25;
     }},
    {"custom scale negative", [&] { return v->setCustomPrintScale(ps, -2, 1); }, eInvalidInput,
     [&] { return !ps->useStandardScale(); }},
    {"scale to fit", [&] { return v->setStdScaleType(ps, PS::kScaleToFit); }, eOk,
     [&] { return ps->useStandardScale() && ps->stdScaleType() == PS::kScaleToFit; }},
    {"standard scale off", [&] { return v->setUseStandardScale(ps, false); }, eOk,
     [&] { return !ps->useStandardScale(); }},
    {"origin", [&] { return v->setPlotOrigin(ps, 12.5, -3); }, eOk,
     [&] {
       double x, y;
       ps->getPlotOrigin(x, y);
       return x == 12.5 && y == -3;
     }},
    {"origin not a number", [&] { return v->setPlotOrigin(ps, nan, 1); }, eInvalidInput,
     [&] {
       double x, y;
       ps->getPlotOrigin(x, y);
       return x == 12.5 && y == -3;
     }},
    {"pixels on paper", [&] { return v->setPlotPaperUnits(ps, PS::kPixels); }, eInvalidInput,
     [&] { return ps->plotPaperUnits() == PS::kMillimeters; }},
    {"inches on paper", [&] { return v->setPlotPaperUnits(ps, PS::kInches); }, eOk,
     [&] { return ps->plotPaperUnits() == PS::kInches; }},
    {"window without area", [&] { return v->setPlotType(ps, PS::kWindow); }, eInvalidInput,
     [&] { return ps->plotType() == PS::kExtents; }},
    {"empty window area", [&] { return v->setPlotWindowArea(ps, 1, 1, 1, 5); }, eInvalidInput,
     [&] { return ps->plotType() == PS::kExtents; }},
    {"window area given reversed", [&] { return v->setPlotWindowArea(ps, 10, 8, 0, 2); }, eOk,
     [&] {
       double a, b, c, d;
       ps->getPlotWindowArea(a, b, c, d);
       return a == 0 && b == 2 && c == 10 && d == 8;
     }},
    {"window with area", [&] { return v->setPlotType(ps, PS::kWindow); }, eOk,
     [&] { return ps->plotType() == PS::kWindow; }},
    {"plot type 6", [&] { return v->setPlotType(ps, static_cast<PS::PlotType>(6)); }, eInvalidInput,
     [&] { return ps->plotType() == PS::kWindow; }},
    {"centred", [&] { return v->setPlotCentered(ps, true); }, eOk, [&] { return ps->plotCentered(); }},
    {"layout uncentres", [&] { return v->setPlotType(ps, PS::kLayout); }, eOk,
     [&] { return ps->plotType() == PS::kLayout && !ps->plotCentered(); }},
    {"no centred layout", [&] { return v->setPlotCentered(ps, true); }, eInvalidInput,
     [&] { return !ps->plotCentered(); }},
    {"view", [&] { return v->setPlotViewName(ps, OD_T("Front")); }, eOk,
     [&] { return ps->getPlotViewName() == OdString(OD_T("Front")); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set(), c.expected);
    EXPECT_TRUE(c.holds());
  }

  // Layout is a paper-space plot type.
  ps->setModelType(true);
  ps->setPlotType(PS::kExtents);
  EXPECT_EQ(v->setPlotType(ps, PS::kLayout), eInvalidInput);
  EXPECT_EQ(ps->plotType(), PS::kExtents);
}

TEST_F(PlotValidatorTest, StyleTablesComeFromThePlotStyleFolders)
{
  QTemporaryDir first, second;
  for (const char* name : {"monochrome.ctb", "Named.STB", "readme.txt"})
    kvn::testing::writeFile(first.filePath(QLatin1String(name)), "table");
  QDir(first.path()).mkdir(QStringLiteral("nested"));
  kvn::testing::writeFile(first.filePath(QStringLiteral("nested/deep.ctb")), "table");
  kvn::testing::writeFile(second.filePath(QStringLiteral("acad.ctb")), "table");
  kvn::testing::writeFile(second.filePath(QStringLiteral("monochrome.ctb")), "other copy");

  OdStringArray folders;
  folders.push_back(OdString::fromQString(first.path()));
  folders.push_back(OdString::fromQString(second.path()));
  m_pValidator->setPlotStyleFolders(folders);

  OdStringArray tables;
  ASSERT_EQ(m_pValidator->plotStyleSheetList(tables), eOk);
  EXPECT_EQ(toList(tables), (QStringList{"acad.ctb", "monochrome.ctb", "Named.STB"}));
  OdStringArray same;
  ASSERT_EQ(m_pValidator->styleSheetNames(same), eOk);
  EXPECT_EQ(toList(same), toList(tables));

  OdDbPlotSettings* ps = m_pSettings.get();
  EXPECT_EQ(m_pValidator->setCurrentStyleSheet(ps, OD_T("monochrome.ctb")), eOk);
  EXPECT_EQ(ps->getCurrentStyleSheet(), OdString(OD_T("monochrome.ctb")));
  for (const OdChar* refused : {OD_T("missing.ctb"), OD_T("MONOCHROME.ctb"), OD_T("deep.ctb"), OD_T("readme.txt")})
  {
    EXPECT_EQ(m_pValidator->setCurrentStyleSheet(ps, refused), eInvalidInput) << OdString(refused).toUtf8();
    EXPECT_EQ(ps->getCurrentStyleSheet(), OdString(OD_T("monochrome.ctb")));
  }
  EXPECT_EQ(m_pValidator->assignStyleSheet(ps, OdString()), eOk);
  EXPECT_TRUE(ps->getCurrentStyleSheet().isEmpty());

  // A new table shows in the extension's list at once, in the validator's after a refresh.
  kvn::testing::writeFile(second.filePath(QStringLiteral("new.stb")), "table");
  OdDbPlotSettingsValidatorPEPtr pExtension = OdDbPlotSettingsValidatorPE::cast(m_pValidator);
  ASSERT_FALSE(pExtension.isNull());
  OdStringArray fresh;
  ASSERT_EQ(pExtension->plotStyleSheetList(fresh, nullptr), eOk);
  EXPECT_EQ(fresh.size(), 4u);
  ASSERT_EQ(m_pValidator->plotStyleSheetList(tables), eOk);
  EXPECT_EQ(tables.size(), 3u);
  m_pValidator->refreshStyleSheetLists(nullptr);
  ASSERT_EQ(m_pValidator->plotStyleSheetList(tables), eOk);
  EXPECT_EQ(toList(tables), toList(fresh));

  // Without folders of its own the validator reads DDPLOTSTYLEPATHS.
  m_pValidator->setPlotStyleFolders(OdStringArray());
  qputenv("DDPLOTSTYLEPATHS", QFile::encodeName(second.path()));
  m_pValidator->refreshLists();
  ASSERT_EQ(m_pValidator->plotStyleSheetList(tables), eOk);
  qunsetenv("DDPLOTSTYLEPATHS");
  EXPECT_EQ(toList(tables), (QStringList{"acad.ctb", "monochrome.ctb", "new.stb"}));
}

TEST_F(PlotValidatorTest, CallsAreJournalled)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  {
    const kvnCallJournal::ScopedFile journalOn(journal);
    ASSERT_EQ(m_pValidator->setPlotCfgName(m_pSettings.get(), OD_T("PDF"), kA4), eOk);
    EXPECT_EQ(m_pValidator->setCanonicalMediaName(m_pSettings.get(), OD_T("nonsense")), eInvalidInput);
  }

  const QList<QByteArray> lines = kvn::testing::readFile(journal).trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  const QJsonObject last = QJsonDocument::fromJson(lines[1]).object();
  EXPECT_EQ(last.value(QStringLiteral("module")).toString(), QStringLiteral("kvnPlotSettingsValidator"));
  EXPECT_EQ(last.value(QStringLiteral("call")).toString(), QStringLiteral("setCanonicalMediaName"));
  EXPECT_EQ(last.value(QStringLiteral("args")).toObject().value(QStringLiteral("media")).toString(),
            QStringLiteral("nonsense"));
  EXPECT_EQ(last.value(QStringLiteral("result")).toInt(), int(eInvalidInput));
}
