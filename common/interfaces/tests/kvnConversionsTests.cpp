// Texts and values between the platform and Qt, XML escaping and environment
// variables: the free functions, and the settings service's expansion.
#include "IkvnAppSettings.h"
#include "kvnConversions.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSize>
#include <QStringList>

namespace {

IkvnAppSettings* app() { return kvnFindService<IkvnAppSettings>(); }

TEST(kvnConversions, textsBothWays)
{
  const QString texts[] = {QString(), QStringLiteral("plain"), QString::fromUtf8("Gr\xc3\xbcnfl\xc3\xa4" "che \xe2\x82\xac")};
  for (const QString& text : texts)
  {
    EXPECT_EQ(kvnToQString(kvnToOdString(text)), text);
    EXPECT_EQ(kvnToOdString(text).isEmpty(), text.isEmpty());
  }
}

TEST(kvnConversions, qtVariantsToThePlatform)
{
  EXPECT_TRUE(kvnToOdVariant(QVariant(true)) == OdVariant(true));
  EXPECT_TRUE(kvnToOdVariant(QVariant(-7)) == OdVariant(OdInt32(-7)));
  EXPECT_TRUE(kvnToOdVariant(QVariant(4000000000u)) == OdVariant(OdInt64(4000000000LL)));
  EXPECT_TRUE(kvnToOdVariant(QVariant(qlonglong(1) << 40)) == OdVariant(OdInt64(1LL << 40)));
  EXPECT_TRUE(kvnToOdVariant(QVariant(2.5)) == OdVariant(2.5));
  EXPECT_TRUE(kvnToOdVariant(QVariant(QChar('A'))) == OdVariant(OdInt8('A')));
  EXPECT_TRUE(kvnToOdVariant(QVariant(QStringLiteral("t"))) == OdVariant(OdString(OD_T("t"))));
  const OdVariant names = kvnToOdVariant(QVariant(QStringList({"a", "b"})));
  ASSERT_TRUE(names.isStringArray());
  EXPECT_EQ(names.getStringArray().size(), 2u);
  const OdVariant bytes = kvnToOdVariant(QVariant(QByteArray("\x01\xff", 2)));
  ASSERT_TRUE(bytes.isInt32Array());
  EXPECT_EQ(bytes.getInt32Array()[1], 255);

  EXPECT_TRUE(kvnToOdVariant(QVariant(QVariantList())).isVoid());
  // The first element chooses: an integer list whose text element reads 0.
  const OdVariant mixed = kvnToOdVariant(QVariant(QVariantList({3, QStringLiteral("x")})));
  ASSERT_TRUE(mixed.isInt32Array());
  EXPECT_EQ(mixed.getInt32Array()[0], 3);
  EXPECT_EQ(mixed.getInt32Array()[1], 0);
  const OdVariant texts = kvnToOdVariant(QVariant(QVariantList({QStringLiteral("x"), 4})));
  ASSERT_TRUE(texts.isStringArray());
  EXPECT_EQ(texts.getStringArray()[1], OdString(OD_T("4")));
  EXPECT_TRUE(kvnToOdVariant(QVariant(QVariantList({QVariant(QSize(1, 1))}))).isVoid());
  EXPECT_TRUE(kvnToOdVariant(QVariant(QSize(1, 2))).isVoid());
}

TEST(kvnConversions, platformVariantsToQt)
{
  const struct
  {
    const char* what;
    OdVariant value;
    int type;
    QVariant expected;
  } cases[] = {
    {"empty is a null pointer", OdVariant(), QMetaType::VoidStar, QVariant::fromValue<void*>(nullptr)},
    {"string", OdVariant(OdString(OD_T("s"))), QMetaType::QString, QVariant(QStringLiteral("s"))},
    {"bool", OdVariant(true), QMetaType::Bool, QVariant(true)},
    {"8-bit", OdVariant(OdInt8(-2)), QMetaType::SChar, QVariant::fromValue<signed char>(-2)},
    {"16-bit", OdVariant(OdInt16(300)), QMetaType::Short, QVariant::fromValue<short>(300)},
    {"32-bit is long, not int", OdVariant(OdInt32(70000)), QMetaType::Long, QVariant::fromValue<long>(70000)},
    {"64-bit", OdVariant(OdInt64(1LL << 40)), QMetaType::LongLong, QVariant(qlonglong(1) << 40)},
    {"double", OdVariant(0.25), QMetaType::Double, QVariant(0.25)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QVariant converted = kvnToQVariant(c.value);
    EXPECT_EQ(converted.userType(), c.type);
    EXPECT_EQ(converted, c.expected);
  }
}

TEST(kvnConversions, xmlEscapingBothWays)
{
  const QString text = QStringLiteral("a \"b\" <c> & 'd'");
  const QString escaped = kvnEscapeXmlText(text);
  EXPECT_EQ(escaped, QStringLiteral("a &quot;b&quot; &lt;c&gt; &amp; &apos;d&apos;"));
  EXPECT_EQ(kvnUnescapeXmlText(escaped), text);
  // An entity written as text survives the round trip as text.
  EXPECT_EQ(kvnUnescapeXmlText(kvnEscapeXmlText(QStringLiteral("&lt;"))), QStringLiteral("&lt;"));
}

TEST(kvnConversions, environmentVariables)
{
  qputenv("KVN_TEST_PLACE", "garden");
  qputenv("KVN_TEST_SELF", "%KVN_TEST_SELF%x");
  qunsetenv("KVN_TEST_UNSET");
  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {
    {"%KVN_TEST_PLACE%/%KVN_TEST_PLACE%", "garden/garden"},
    {"a%KVN_TEST_UNSET%b", "ab"},
    {"%%", "%%"},
    {"50% off", "50% off"},
    {"50% to 70%", "50% to 70%"},
    {"5% and %KVN_TEST_PLACE%", "5% and garden"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(app()->expandEnvironmentVariables(text), QString::fromLatin1(c.expected));
  }
  // A value that names itself ends after a bounded number of rounds.
  QString self = QStringLiteral("%KVN_TEST_SELF%");
  app()->expandEnvironmentVariables(self);
  EXPECT_TRUE(self.startsWith(QStringLiteral("%KVN_TEST_SELF%")));
  EXPECT_EQ(self.count(QLatin1Char('x')), 32);
  qunsetenv("KVN_TEST_PLACE");
  qunsetenv("KVN_TEST_SELF");
}

} // namespace
