// The shared constants: sizes, first and last rows, the derived-unit keys and
// the translation a library takes when it is loaded.
#include "kvnSharedConstants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QTranslator>

#include <stdexcept>

namespace {

// Checks each label table by its size, its first and last rows and one row in between, so an
// added, lost or shifted row shows without repeating the whole table. The texts must match
// character by character, so changing such a label means changing it here too.
TEST(kvnSharedConstants, tablesAsGiven)
{
  EXPECT_EQ(importOptionsExtension, QStringLiteral(".kvnImpOpts"));
  EXPECT_EQ(importOptionsExtension.size(), 11);
  EXPECT_EQ(notAvailableText, OdString("N/A"));

  struct Row
  {
    const char* table;
    QString first, probe, last;
    int probeRow;
  };
  // Row i is compared with expected[i], so both lists and the loop's bound of 4 have to grow
  // together.
  const Row rows[] = {
    {"unit types", ifcUnitTypeLabels.front(), ifcUnitTypeLabels[15], ifcUnitTypeLabels.back(), 15},
    {"prefixes", ifcSIPrefixLabels.front(), ifcSIPrefixLabels[7], ifcSIPrefixLabels.back(), 7},
    {"unit names", ifcSIUnitNameLabels.front(), ifcSIUnitNameLabels[15], ifcSIUnitNameLabels.back(), 15},
    {"currencies", ifcCurrencyLabels.front(), ifcCurrencyLabels[58], ifcCurrencyLabels.back(), 58},
  };
  const char* expected[][3] = {
    {"Absorbed dose unit", "Length unit", "User defined"},
    {"Exa (10^18)", "Deca (10)", "Atto (10^-18)"},
    {"Ampere", "Metre", "Weber"},
    {"AED United Arab Emirates)", "NOK (Norway)", "ZWD (Zimbabwe)"},
  };
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(rows[i].table);
    EXPECT_EQ(rows[i].first, QString::fromLatin1(expected[i][0]));
    EXPECT_EQ(rows[i].probe, QString::fromLatin1(expected[i][1]));
    EXPECT_EQ(rows[i].last, QString::fromLatin1(expected[i][2]));
  }
  EXPECT_EQ(ifcUnitTypeLabels.size(), 30u);
  EXPECT_EQ(ifcSIPrefixLabels.size(), 16u);
  EXPECT_EQ(ifcSIUnitNameLabels.size(), 30u);
  EXPECT_EQ(ifcCurrencyLabels.size(), 83u);
  EXPECT_EQ(ifcDerivedUnitTypeLabels.size(), 53u);
  EXPECT_EQ(linearPrecisionFormats.size(), 36u);
  // Rows 0 to 41 have no opening parenthesis, 42 on have one.
  EXPECT_EQ(ifcCurrencyLabels[41], QStringLiteral("INR India)"));
  EXPECT_EQ(ifcCurrencyLabels[42], QStringLiteral("IRP (Ireland)"));
}

// Shows the two ways to read a row: at() throws for a row outside the table, tableLabel() gives an
// empty text, also for a negative row. With 30 unit names, row 29 is the last and row 30 the first
// one outside.
TEST(kvnSharedConstants, ordinalTablesCheckTheRow)
{
  EXPECT_THROW(ifcCurrencyLabels.at(83), std::out_of_range);
  EXPECT_THROW(ifcUnitTypeLabels.at(30), std::out_of_range);
  EXPECT_THROW(ifcSIUnitNameLabels.at(30), std::out_of_range);
  EXPECT_THROW(ifcSIPrefixLabels.at(16), std::out_of_range);
  EXPECT_EQ(tableLabel(ifcSIUnitNameLabels, 29), QStringLiteral("Weber"));
  EXPECT_TRUE(tableLabel(ifcSIUnitNameLabels, 30).isEmpty());
  EXPECT_TRUE(tableLabel(ifcCurrencyLabels, -1).isEmpty());
  EXPECT_TRUE(tableLabel(ifcCurrencyLabels, 83).isEmpty());
}

TEST(kvnSharedConstants, derivedUnitsByExactKey)
{
  // A null label marks a key that must not be found. Keys match exactly: lower case or one
  // trailing blank is enough to miss.
  const struct
  {
    const char* key;
    const char* label;
  } cases[] = {
    {"MOMENTOFINERTIAUNIT", "Momentor inertia unit"},
    {"WARPINGMOMENTUNIT", "Warpin gmoment unit"},
    {"USERDEFINED", "User defined"},
    {"ACCELERATIONUNIT", "Acceleration unit"},
    {"VOLUMETRICFLOWRATEUNIT", "Volumetric flow rate unit"},
    {"accelerationunit", nullptr},
    {"ACCELERATIONUNIT ", nullptr},
    {"", nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    const auto it = ifcDerivedUnitTypeLabels.find(OdString(c.key));
    if (!c.label)
      EXPECT_TRUE(it == ifcDerivedUnitTypeLabels.end());
    else
    {
      ASSERT_TRUE(it != ifcDerivedUnitTypeLabels.end());
      EXPECT_EQ(it->second, QString::fromLatin1(c.label));
    }
  }
  // The map is ordered by key, so its two ends are the smallest and the largest key, whatever
  // order the rows were written in.
  EXPECT_EQ(ifcDerivedUnitTypeLabels.begin()->first, OdString("ACCELERATIONUNIT"));
  EXPECT_EQ(ifcDerivedUnitTypeLabels.rbegin()->first, OdString("WARPINGMOMENTUNIT"));
}

TEST(kvnSharedConstants, precisionRowsInFormatOrder)
{
  // Four formats with nine precisions each make the 36 rows. Row 35 gives format 2 + 35 / 9 = 5
  // and precision 35 % 9 = 8, and its text ends in 1/256, which is 2 to the power of -8. Row 9 is
  // the first of format 3, with precision 0.
  for (size_t i = 0; i < linearPrecisionFormats.size(); ++i)
  {
    EXPECT_EQ(linearPrecisionFormats[i].unitsFormat, int(2 + i / 9));
    EXPECT_EQ(linearPrecisionFormats[i].precision, int(i % 9));
  }
  EXPECT_EQ(linearPrecisionFormats[0].text, OdString("0"));
  EXPECT_EQ(linearPrecisionFormats[9].text, OdString("0' -0''"));
  EXPECT_EQ(linearPrecisionFormats[35].text, OdString("0 1/256"));
}

// Answers every text of the context "QObject" with a marked copy.
class MarkingTranslator : public QTranslator
{
public:
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // A null string tells Qt that this translator has no answer, so it goes on to the next one or
    // to the source text.
    if (QByteArray(context) != "QObject")
      return QString();
    return QStringLiteral("<") + QString::fromUtf8(source) + QStringLiteral(">");
  }
  // The base class counts as empty while no translation file is loaded, but this one answers
  // without any file.
  bool isEmpty() const override { return false; }
};

// The constants of a library are built while it loads, so the translator in place during load()
// decides their language for good. The test loads two libraries under a marking translator and
// reads their texts after the translator is gone.
TEST(kvnSharedConstants, aLibraryTakesTheTranslationInstalledWhenItLoads)
{
  MarkingTranslator translator;
  QCoreApplication::installTranslator(&translator);
  QLibrary probe(QStringLiteral(KVN_CONSTANTS_PROBE));
  const bool loaded = probe.load();
  // Removed straight after loading, so a marked text read below must have been made during load()
  // and not on the later call.
  QCoreApplication::removeTranslator(&translator);
  ASSERT_TRUE(loaded) << probe.errorString().toStdString();
  using TextFn = const OdString* (*)();
  using LabelFn = const QString* (*)(int);
  // resolve() gives null for a name the library does not export, hence the check before either
  // function is called.
  auto text = reinterpret_cast<TextFn>(probe.resolve("kvnProbeNotAvailableText"));
  auto label = reinterpret_cast<LabelFn>(probe.resolve("kvnProbeUnitTypeLabel"));
  ASSERT_TRUE(text && label);
  EXPECT_EQ(*text(), OdString("<N/A>"));
  EXPECT_EQ(*label(15), QStringLiteral("<Length unit>"));
  // The BIM module's not-available text is its own copy, made when it loads.
  QCoreApplication::installTranslator(&translator);
  // The translator has to be installed a second time, since it was removed after the first
  // library.
  QLibrary bim(QStringLiteral(KVN_BIM_MODULE));
  const bool bimLoaded = bim.load();
  QCoreApplication::removeTranslator(&translator);
  ASSERT_TRUE(bimLoaded) << bim.errorString().toStdString();
  using BimTextFn = const OdString& (*)();
  // The C++ function is looked up by its mangled name, which stands for kvn::bim::trNotAvailable()
  // without parameters. Renaming it, moving it to another namespace or changing its parameters
  // makes the lookup fail.
  auto trNotAvailable = reinterpret_cast<BimTextFn>(bim.resolve("_ZN3kvn3bim14trNotAvailableEv"));
  ASSERT_TRUE(trNotAvailable);
  EXPECT_EQ(trNotAvailable(), OdString("<N/A>"));
  // This program's own copy was made before, untranslated, and stays so.
  EXPECT_EQ(notAvailableText, OdString("N/A"));
  EXPECT_EQ(ifcUnitTypeLabels[15], QStringLiteral("Length unit"));
}

} // namespace
