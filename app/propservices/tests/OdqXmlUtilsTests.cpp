// The property store: loading and its error texts, indexed values by type,
// references, type codes and the value conversions.
#include "OdqXmlUtils.h"

#include "kvnTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Properties>
  <Property Path="" Name="A" Type="category"/>
  <Property Path="A" Name="flag" Type="bool" Value="false"/>
  <Property Path="A" Name="named" Type="boolnamed" Value=""/>
  <Property Path="A" Name="count" Type="int" Value="42"/>
  <Property Path="A" Name="angle" Type="Angle" Value="1.5"/>
  <Property Path="A" Name="text" Value="plain"/>
  <Property Path="A" Name="color" Type="colorref" Value="0x00FF00"/>
  <Property Path="A" Name="alias" Type="ref" Value="A/count"/>
  <Property Path="A" Name="loop1" Type="ref" Value="A/loop2"/>
  <Property Path="A" Name="loop2" Type="ref" Value="A/loop1"/>
</Properties>
)";

class XmlStoreTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_path = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("p.xml")), kDocument);
    ASSERT_EQ(m_store.loadFile(m_path), QString());
  }
  QVariant value(const char* key)
  {
    QVariant v;
    EXPECT_TRUE(m_store.findVariable(QString::fromUtf8(key), v)) << key;
    return v;
  }

  QTemporaryDir m_dir;
  QString m_path;
  OdqXmlUtils m_store;
};

TEST_F(XmlStoreTest, ValuesAreIndexedByTheirTypes)
{
  EXPECT_EQ(value("A/flag"), QVariant(false));
  EXPECT_EQ(value("A/named"), QVariant(true));
  EXPECT_EQ(value("A/count"), QVariant(42));
  EXPECT_EQ(value("A/angle"), QVariant(1.5));
  EXPECT_EQ(value("A/text"), QVariant(QStringLiteral("plain")));
  EXPECT_EQ(value("A/alias"), QVariant(42));
  QVariant none;
  EXPECT_FALSE(m_store.findVariable(QStringLiteral("A"), none));
  EXPECT_EQ(m_store.propertyPaths().first(), QStringLiteral("A"));
  EXPECT_EQ(m_store.propertyPaths().size(), 10);
}

TEST_F(XmlStoreTest, TypeCodesFollowReferencesAndStopAtCycles)
{
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/alias")), 5010);
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/text")), 5005);
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/angle")), 50);
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/loop1")), 5000);
  EXPECT_FALSE(m_store.setPropertyValue(QStringLiteral("A/loop1"), OdVariant(OdInt32(1)), QString()));
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("missing")), 5000);

  struct Code { const char* name; int code; };
  const Code codes[] = {{"STRING", 5005}, {"combo", 6005}, {"material", 6007}, {"bool", 290},
                        {"boolpictured", 1290}, {"button", 1291}, {"radio", 1292}, {"int", 5010},
                        {"double", 5001}, {"distance", 1041}, {"colorref", 6011}, {"odcolor", 5011},
                        {"folder", 6006}, {"file", 1203}, {"category", 1205}, {"ref", 1206},
                        {"htmllabel", 1207}, {"row", 5000}, {"z", 5001}, {"menu", 1217},
                        {"buttonsbar", 1218}, {"layer", 6015}, {"signedangle", 1219},
                        {"tabcontrol", 1220}, {"font", 6016}, {"nonsense", 5000}};
  for (const Code& c : codes)
    EXPECT_EQ(OdqXmlUtils::typeCodeOf(QString::fromUtf8(c.name)), c.code) << c.name;
}

TEST_F(XmlStoreTest, ColoursAreWrittenAsSixLowerCaseHexDigits)
{
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OD_T("0xABC")), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0x000abc"));
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OdInt32(16777215)), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0xffffff"));
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OD_T("nonsense")), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0x000000"));
  EXPECT_TRUE(m_store.isModified());
}

TEST_F(XmlStoreTest, LoadErrorsNameTheFileAndKeepThePreviousDocument)
{
  EXPECT_EQ(m_store.loadFile(QString(), true), QStringLiteral("Empty Xml path name."));
  const QString missing = m_dir.filePath(QStringLiteral("none.xml"));
  EXPECT_EQ(m_store.loadFile(missing), QStringLiteral("Xml file \"%1\" was not found.").arg(missing));
  const QString broken = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("b.xml")), "<Properties>\n<x>");
  const QString error = m_store.loadFile(broken);
  EXPECT_TRUE(error.contains(QStringLiteral(" - at line ")));
  EXPECT_TRUE(error.endsWith(QStringLiteral("of XML file \"%1\" ").arg(broken)));
  EXPECT_EQ(m_store.filePath(), m_path);
  EXPECT_EQ(value("A/count"), QVariant(42));
  // An empty path reloads the stored one, dropping unsaved changes.
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/count"), OdVariant(OdInt32(7)), QString()));
  EXPECT_EQ(m_store.loadFile(QString()), QString());
  EXPECT_EQ(value("A/count"), QVariant(42));
  EXPECT_FALSE(m_store.isModified());
}

TEST(XmlStoreConversions, VariantsConvertAsTheStoreReadsThem)
{
  EXPECT_EQ(variantToText(QVariant(true)), QStringLiteral("true"));
  EXPECT_EQ(variantToText(QVariant(-1)), QStringLiteral("-1"));
  EXPECT_EQ(variantToText(QVariant(-1), true), QStringLiteral("4294967295"));
  EXPECT_EQ(variantToText(QVariant(qulonglong(255))), QStringLiteral("0xFF"));
  EXPECT_TRUE(variantToBool(QVariant(QStringLiteral("TRUE"))));
  EXPECT_FALSE(variantToBool(QVariant(QStringLiteral("1"))));
  EXPECT_TRUE(variantToBool(QVariant(5)));
  EXPECT_FALSE(variantToBool(QVariant(1.0)));
  EXPECT_EQ(variantToInt(QVariant(QStringLiteral("0x10"))), 0);
  EXPECT_EQ(variantToInt(QVariant(true)), 1);
  EXPECT_EQ(variantToInt(QVariant(2.7)), 0);
  EXPECT_DOUBLE_EQ(variantToDouble(QVariant(QStringLiteral("2.5"))), 2.5);
  EXPECT_DOUBLE_EQ(variantToDouble(QVariant(3)), 3.0);
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("0X1F"))), 31u);
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("12"))), 12u);
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("-3"))), 0u);
  EXPECT_EQ(variantToUnsigned(QVariant(-1)), 4294967295u);
}

} // namespace
