// The property store: loading and its error texts, indexed values by type,
// references, type codes and the value conversions.
#include "OdqXmlUtils.h"

#include "kvnTestSupport.h"

#include <QDomElement>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture document holds ten entries: a category without a Value, several typed values, an
// entry without a Type, an alias, and two references that point at each other. An entry added here
// changes the count of ten that the first test expects.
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

// The test framework builds a new fixture for each test, so edits, failed loads and the modified
// flag of one test do not reach the next.
class XmlStoreTest : public ::testing::Test
{
protected:
  // Loading reports failure as a returned text, so an empty result means success. The fatal check
  // keeps the test body from running against a store that has nothing in it.
  void SetUp() override
  {
    m_path = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("p.xml")), kDocument);
    ASSERT_EQ(m_store.loadFile(m_path), QString());
  }
  // A failed lookup is recorded with its key, but the test goes on with an invalid QVariant, so
  // the remaining values are still checked.
  QVariant value(const char* key)
  {
    QVariant v;
    EXPECT_TRUE(m_store.findVariable(QString::fromUtf8(key), v)) << key;
    return v;
  }

  // The directory removes itself and its files when it is destroyed. As the first member it is
  // destroyed last, after the store that was loaded from it.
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
  // A reference gives the value of the entry it names: "A/alias" holds the text "A/count", and the
  // lookup answers 42 from there.
  EXPECT_EQ(value("A/alias"), QVariant(42));
  QVariant none;
  // The category is an entry but carries no value, so it is no variable, although it is the first
  // of the listed paths.
  EXPECT_FALSE(m_store.findVariable(QStringLiteral("A"), none));
  EXPECT_EQ(m_store.propertyPaths().first(), QStringLiteral("A"));
  // The list counts elements, not values: the category and the two looping references are among
  // the ten.
  EXPECT_EQ(m_store.propertyPaths().size(), 10);
}

TEST_F(XmlStoreTest, TypeCodesFollowReferencesAndStopAtCycles)
{
  // The code of a reference is that of its target: "A/alias" leads to "A/count", whose type int
  // gives 5010, not the 1206 that the word "ref" has in the table below.
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/alias")), 5010);
  // An entry without a Type counts as a string and gets the same 5005 as "STRING" below.
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/text")), 5005);
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/angle")), 50);
  // Following loop1 leads to loop2 and back again. The search has to end without finding a typed
  // entry, and it answers 5000, as it does for a missing path and an unknown type name.
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("A/loop1")), 5000);
  // Writing follows references too. A cycle has no final entry that could take the value, so the
  // call is refused.
  EXPECT_FALSE(m_store.setPropertyValue(QStringLiteral("A/loop1"), OdVariant(OdInt32(1)), QString()));
  EXPECT_EQ(m_store.propertyTypeCode(QStringLiteral("missing")), 5000);

  // The static lookup works from the type name alone, without a document and without following
  // anything. "STRING" in capitals shows that case does not matter, and "nonsense" that an unknown
  // name falls back to 5000. Different names may share a code, as "double" and "z" do with 5001.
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
  // The text is read as a hexadecimal number and written anew: 0xABC becomes "0x000abc", padded to
  // six digits and in lower case.
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OD_T("0xABC")), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0x000abc"));
  // A number takes the same way: 16777215 is 0xFFFFFF, so all six digits are f.
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OdInt32(16777215)), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0xffffff"));
  // Text that is no number is not refused. The call succeeds and stores black, which replaces the
  // colour set before.
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/color"), OdVariant(OD_T("nonsense")), QString()));
  EXPECT_EQ(m_store.findElement(QStringLiteral("A/color")).attribute("Value"), QStringLiteral("0x000000"));
  EXPECT_TRUE(m_store.isModified());
}

TEST_F(XmlStoreTest, LoadErrorsNameTheFileAndKeepThePreviousDocument)
{
  // With the second argument true an empty path is an error, even though the store already has a
  // file. Without that argument the same empty path means a reload, as at the end of this test.
  EXPECT_EQ(m_store.loadFile(QString(), true), QStringLiteral("Empty Xml path name."));
  const QString missing = m_dir.filePath(QStringLiteral("none.xml"));
  EXPECT_EQ(m_store.loadFile(missing), QStringLiteral("Xml file \"%1\" was not found.").arg(missing));
  // Both elements are left open, so the file exists but does not parse. That tells the parser's
  // error apart from the one for a missing file.
  const QString broken = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("b.xml")), "<Properties>\n<x>");
  const QString error = m_store.loadFile(broken);
  EXPECT_TRUE(error.contains(QStringLiteral(" - at line ")));
  // The trailing blank after the file name belongs to the message, and the comparison is exact.
  EXPECT_TRUE(error.endsWith(QStringLiteral("of XML file \"%1\" ").arg(broken)));
  // Three loads have failed by now. The store must still answer from the first file and remember
  // its path, because the reload below relies on that path.
  EXPECT_EQ(m_store.filePath(), m_path);
  EXPECT_EQ(value("A/count"), QVariant(42));
  // An empty path reloads the stored one, dropping unsaved changes.
  ASSERT_TRUE(m_store.setPropertyValue(QStringLiteral("A/count"), OdVariant(OdInt32(7)), QString()));
  EXPECT_EQ(m_store.loadFile(QString()), QString());
  EXPECT_EQ(value("A/count"), QVariant(42));
  // The reload replaced the edited 7 with the 42 on disk, so there is nothing left to save.
  EXPECT_FALSE(m_store.isModified());
}

// These conversions do not fail: input of a kind they do not accept gives zero or false. The pairs
// below mark where each one draws that line.
TEST(XmlStoreConversions, VariantsConvertAsTheStoreReadsThem)
{
  EXPECT_EQ(variantToText(QVariant(true)), QStringLiteral("true"));
  EXPECT_EQ(variantToText(QVariant(-1)), QStringLiteral("-1"));
  // With the flag set, the same 32 bits are written as an unsigned number: -1 becomes 2^32 - 1,
  // which is 4294967295.
  EXPECT_EQ(variantToText(QVariant(-1), true), QStringLiteral("4294967295"));
  // An unsigned 64-bit value is written in hexadecimal with capital digits, unlike the lower-case
  // digits of stored colours.
  EXPECT_EQ(variantToText(QVariant(qulonglong(255))), QStringLiteral("0xFF"));
  // Text is true only as the word "true" in any case, so "1" is false. An integer is true when it
  // is not zero, while a double is false even at 1.0.
  EXPECT_TRUE(variantToBool(QVariant(QStringLiteral("TRUE"))));
  EXPECT_FALSE(variantToBool(QVariant(QStringLiteral("1"))));
  EXPECT_TRUE(variantToBool(QVariant(5)));
  EXPECT_FALSE(variantToBool(QVariant(1.0)));
  // The signed conversion does not read the hexadecimal prefix, so "0x10" gives 0 and not 16. A
  // double is not truncated either: 2.7 gives 0, not 2.
  EXPECT_EQ(variantToInt(QVariant(QStringLiteral("0x10"))), 0);
  EXPECT_EQ(variantToInt(QVariant(true)), 1);
  EXPECT_EQ(variantToInt(QVariant(2.7)), 0);
  EXPECT_DOUBLE_EQ(variantToDouble(QVariant(QStringLiteral("2.5"))), 2.5);
  EXPECT_DOUBLE_EQ(variantToDouble(QVariant(3)), 3.0);
  // The unsigned conversion does read the prefix, with a small or a capital X: 0X1F is 16 + 15 =
  // 31. Text without it is decimal.
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("0X1F"))), 31u);
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("12"))), 12u);
  // A negative number as text is rejected and gives 0, whereas the integer -1 keeps its bits and
  // gives 4294967295.
  EXPECT_EQ(variantToUnsigned(QVariant(QStringLiteral("-3"))), 0u);
  EXPECT_EQ(variantToUnsigned(QVariant(-1)), 4294967295u);
}

// The prefix is compared by whole path parts. With "P" the entries "P" and "P/x" are indexed, but
// "Px" is not, though it starts with the same letter, and neither is "Q/y".
TEST(XmlDocument, TextsWithRootTagAndPathPrefixIndexOnlyWhatIsBelowThePrefix)
{
  OdqXmlUtils doc;
  const QString text = QStringLiteral(
    "<Object><Property Path='' Name='P' Type='category'/><Property Path='P' Name='x' Value='1'/>"
    "<Property Path='' Name='Px' Value='2'/><Property Path='Q' Name='y' Value='3'/></Object>");
  EXPECT_EQ(doc.loadFromString(text, QStringLiteral("P"), QStringLiteral("Object")), QString());
  EXPECT_TRUE(doc.hasDocument());
  // A document loaded from text has no file behind it.
  EXPECT_TRUE(doc.filePath().isEmpty());
  EXPECT_EQ(doc.propertyPaths(), (QStringList{QStringLiteral("P"), QStringLiteral("P/x")}));

  // Another root tag than the one expected indexes nothing.
  EXPECT_EQ(doc.loadFromString(QStringLiteral("<Properties><Property Name='a'/></Properties>")), QString());
  // A new store indexes a Properties root with this same call, as the next test shows. Here
  // "Object" from the load before is still the expected tag, so the index is empty, and yet the
  // load reports no error.
  EXPECT_TRUE(doc.propertyPaths().isEmpty());

  // A broken text is refused with the parser's place, the document stays.
  EXPECT_EQ(doc.loadFromString(text, QString(), QStringLiteral("Object")), QString());
  // The Property element is still open when the closing Object tag arrives, so the parser stops on
  // the first line.
  const QString error = doc.loadFromString(QStringLiteral("<Object><Property Name='a'></Object>"));
  EXPECT_TRUE(error.contains(QStringLiteral(" - at line 1 column"))) << error.toStdString();
  // The last good load had no prefix, so all four entries of the text were indexed, and the
  // refused text has not changed that.
  EXPECT_EQ(doc.propertyPaths().size(), 4);
  // Nesting far deeper than any description is refused before it is parsed.
  const QString deep = QStringLiteral("<Object>") + QStringLiteral("<a>").repeated(100000) + QStringLiteral("</Object>");
  // Code that walks a tree recursively would need one call level for each of the hundred thousand
  // elements, which can exhaust the stack. An ordinary error text is expected instead.
  EXPECT_FALSE(doc.loadFromString(deep).isEmpty());
  EXPECT_EQ(doc.propertyPaths().size(), 4);
}

// An entry with SkipBase does not replace an earlier one of the same path. It marks that one and
// everything below it with Skip="true" and then goes itself, so of the five elements parsed four
// remain.
TEST(XmlDocument, SkipBaseHidesEarlierDefinitionsAndLeavesTheDocument)
{
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFromString(QStringLiteral(
              "<Properties><Property Path='' Name='A' Value='first'/><Property Path='A' Name='x' Value='1'/>"
              "<Property Path='' Name='AB' Value='ab'/><Property Path='' Name='A' Value='second' SkipBase='true'/>"
              "<Property Path='' Name='N' Value='new' SkipBase='1'/></Properties>")),
            QString());
  EXPECT_EQ(doc.propertyPaths(), (QStringList{QStringLiteral("A"), QStringLiteral("A/x"), QStringLiteral("AB"),
                                              QStringLiteral("N")}));
  EXPECT_EQ(doc.findElement(QStringLiteral("A")).attribute(QStringLiteral("Skip")), QStringLiteral("true"));
  EXPECT_EQ(doc.findElement(QStringLiteral("A/x")).attribute(QStringLiteral("Skip")), QStringLiteral("true"));
  // "AB" is not below "A": only a path that continues with a slash belongs to it.
  EXPECT_FALSE(doc.findElement(QStringLiteral("AB")).hasAttribute(QStringLiteral("Skip")));
  // Nothing before "N" has its path, so there is nothing to mark, and the entry stays in the
  // index.
  EXPECT_FALSE(doc.findElement(QStringLiteral("N")).hasAttribute(QStringLiteral("Skip")));
  EXPECT_EQ(doc.document().elementsByTagName(QStringLiteral("Property")).count(), 4);
}

TEST(XmlDocument, SetVariableCreatesHiddenEntriesAndConvertsFromTheValuesOwnType)
{
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFromString(QStringLiteral(
              "<Properties><Property Path='Vars' Name='fill' Type='colorref' Value='0x000000'/>"
              "<Property Path='Vars' Name='alias' Type='ref' Value='Vars/fill'/></Properties>")),
            QString());
  // The path does not exist yet, so the type given here is used to create the entry. It is stored
  // in lower case: "Int" becomes "int".
  EXPECT_TRUE(doc.setVariable(OD_T("Vars/new"), OdVariant(OdInt32(7)), OD_T("Int")));
  const QDomElement created = doc.findElement(QStringLiteral("Vars/new"));
  EXPECT_EQ(created.attribute(QStringLiteral("Type")), QStringLiteral("int"));
  // An entry created from code is marked Hidden and is appended after the existing ones.
  EXPECT_EQ(created.attribute(QStringLiteral("Hidden")), QStringLiteral("true"));
  EXPECT_EQ(doc.propertyPaths().last(), QStringLiteral("Vars/new"));
  EXPECT_FALSE(doc.setVariable(OD_T("Vars/other"), OdVariant(OdInt32(1)), OD_T("")));
  // A new entry needs a parent part in its path. "lonely" has no slash, so it is refused although
  // a type is given.
  EXPECT_FALSE(doc.setVariable(OD_T("lonely"), OdVariant(OdInt32(1)), OD_T("int")));
  EXPECT_TRUE(doc.isModified());

  // Each value is turned into a colour according to its own type: text is read as hexadecimal, the
  // 32-bit and 64-bit integers are taken as numbers, and true counts as 1.
  struct Case { OdVariant value; const char* stored; };
  const Case cases[] = {
    {OdVariant(OdString(OD_T("0xFFFFFF"))), "0xffffff"},
    {OdVariant(OdInt32(255)), "0x0000ff"},
    {OdVariant(OdInt64(0x123456)), "0x123456"},
    {OdVariant(true), "0x000001"},
  };
  for (const Case& c : cases)
  {
    // The write goes to the alias but must arrive at the entry it names, so the result is read
    // from "Vars/fill".
    EXPECT_TRUE(doc.setVariable(OD_T("Vars/alias"), c.value, OD_T("")));
    EXPECT_EQ(doc.findElement(QStringLiteral("Vars/fill")).attribute(QStringLiteral("Value")),
              QString::fromLatin1(c.stored));
  }
  OdVariant read;
  EXPECT_TRUE(doc.findVariable(OD_T("Vars/new"), read));
  EXPECT_EQ(read.getInt32(), 7);
  // propertyKind follows the reference as well: 6011 is the code of "colorref", the type of
  // "Vars/fill".
  EXPECT_EQ(doc.propertyKind(QStringLiteral("Vars/alias")), 6011);
}

TEST(XmlDocument, SaveAsAndReadBack)
{
  QTemporaryDir dir;
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFromString(QStringLiteral("<Properties><Property Path='V' Name='a' Value='1'/></Properties>")),
            QString());
  // The ampersand must be escaped in the file and come back as a single character, which makes it
  // a useful value for the round trip.
  ASSERT_TRUE(doc.setVariable(OD_T("V/a"), OdVariant(OdString(OD_T("two & three"))), OD_T("")));
  // The directory "sub" does not exist yet, so saveAs has to create it.
  const QString target = dir.filePath(QStringLiteral("sub/out.xml"));
  EXPECT_TRUE(doc.saveAs(target));
  EXPECT_TRUE(doc.isModified()) << "saveAs leaves the modified flag";
  // saveAs writes a copy only. The document does not adopt the target as its own file.
  EXPECT_TRUE(doc.filePath().isEmpty());

  OdqXmlUtils back;
  ASSERT_EQ(back.loadFile(target), QString());
  QVariant value;
  ASSERT_TRUE(back.findVariable(QStringLiteral("V/a"), value));
  EXPECT_EQ(value.toString(), QStringLiteral("two & three"));
  EXPECT_TRUE(back.save()) << "an unmodified document saves at once";
}

// A built-in document is a resource and cannot be written, so saving goes to a separate copy. The
// steps build on each other: save a copy, load it, drop it, load it with a stamp that does not
// match, and finally find it broken.
TEST(XmlDocument, WritableCopiesOfBuiltInDocumentsKeepTheUsersValues)
{
  const QString builtIn = QStringLiteral(":/xmlstore-tests/builtin.xml");
  const QString copyPath = OdqXmlUtils::writableCopyPath(builtIn, false);
  EXPECT_NE(copyPath, builtIn);
  // The path of an ordinary file comes back unchanged, since such a file can be written in place.
  EXPECT_EQ(OdqXmlUtils::writableCopyPath(QStringLiteral("/tmp/plain.xml"), true), QStringLiteral("/tmp/plain.xml"));

  {
    // The "qrc:" spelling used here and the ":/" spelling used elsewhere must lead to the same
    // copy. The inner scope ends this store before another one loads the result.
    OdqXmlUtils doc;
    ASSERT_EQ(doc.loadFile(QStringLiteral("qrc:/xmlstore-tests/builtin.xml"), true), QString());
    ASSERT_TRUE(doc.setVariable(OD_T("Vars/grid"), OdVariant(OdInt32(25)), OD_T("")));
    ASSERT_TRUE(doc.setVariable(OD_T("Vars/mine"), OdVariant(OdString(OD_T("kept"))), OD_T("string")));
    ASSERT_TRUE(doc.save());
  }
  // The bytes are kept in memory because the copy is deleted further down, and the outdated
  // version is made from them.
  const QByteArray written = kvn::testing::readFile(copyPath);
  // The copy records the byte size of the built-in file it was made from. A later load compares
  // this stamp to tell whether the copy still belongs to that file.
  EXPECT_TRUE(written.contains("BaseSize=\"" + QByteArray::number(QFileInfo(builtIn).size()) + "\""));

  // The copy of this very built-in file is what loads.
  {
    OdqXmlUtils doc;
    ASSERT_EQ(doc.loadFile(builtIn, true), QString());
    QVariant grid;
    ASSERT_TRUE(doc.findVariable(QStringLiteral("Vars/grid"), grid));
    EXPECT_EQ(grid.toInt(), 25);
    // Taking values from the copy is no edit, so there is nothing to save after the load.
    EXPECT_FALSE(doc.isModified());
    // Loaded again without a path: the copy goes and the built-in values are back.
    ASSERT_EQ(doc.loadFile(QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    ASSERT_TRUE(doc.findVariable(QStringLiteral("Vars/grid"), grid));
    // The built-in value must differ from 25, or the check for 25 above would not show that the
    // copy had been read.
    EXPECT_NE(grid.toInt(), 25);
  }

  // The program was updated (the stamp no longer matches): the built-in
  // document loads with the user's values in it, the old copy stays beside it.
  QByteArray stale = written;
  // A 9 is put in front of the digits, so a size of 512 would read 9512. The longer number cannot
  // equal the real size, whatever that is.
  stale.replace("BaseSize=\"", "BaseSize=\"9");
  kvn::testing::writeFile(copyPath, stale);
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFile(builtIn, true), QString());
  QVariant grid, snap, mine;
  ASSERT_TRUE(doc.findVariable(QStringLiteral("Vars/grid"), grid));
  EXPECT_EQ(grid.toInt(), 25);
  // The test never sets this value, so it shows that the built-in entries are there beside the
  // user's.
  ASSERT_TRUE(doc.findVariable(QStringLiteral("Vars/snap"), snap));
  EXPECT_EQ(snap, QVariant(true));
  ASSERT_TRUE(doc.findVariable(QStringLiteral("Vars/mine"), mine));
  EXPECT_EQ(mine.toString(), QStringLiteral("kept"));
  EXPECT_EQ(kvn::testing::readFile(copyPath + QStringLiteral(".old")), stale);
  // The user's values have been carried into the document in memory but are in no current copy
  // yet, so it counts as modified until the save writes one with the right stamp.
  EXPECT_TRUE(doc.isModified());
  ASSERT_TRUE(doc.save());
  EXPECT_TRUE(kvn::testing::readFile(copyPath).contains("BaseSize=\"" + QByteArray::number(QFileInfo(builtIn).size()) + "\""));

  // A copy that does not parse is not dropped either.
  kvn::testing::writeFile(copyPath, "<Properties><Property");
  OdqXmlUtils again;
  ASSERT_EQ(again.loadFile(builtIn, true), QString());
  // The ".old" file held the outdated copy until now. The broken one takes its place, byte for
  // byte.
  EXPECT_EQ(kvn::testing::readFile(copyPath + QStringLiteral(".old")), QByteArray("<Properties><Property"));
}

} // namespace

// ---- several objects merged ------------------------------------------------------

namespace {

// A description of objects: each is "Class|Path/Name=Value|..." with an
// optional ";attr=text" list after a value.
QString objectsDescription(const QStringList& objects)
{
  // For example, "Circle|Geometry/Radius=2;Merge=true" gives the header Entity with
  // Filter="Circle", then an element with Path="Entity/Geometry", Name="Radius", Value="2",
  // Merge="true" and Type="string".
  QString xml = QStringLiteral("<Properties>");
  for (const QString& object : objects)
  {
    const QStringList parts = object.split(QLatin1Char('|'));
    // Every object gets a header with the same path and name, so the objects are told apart by
    // their order in the document and not by their paths.
    xml += QStringLiteral("<Property Path=\"\" Name=\"Entity\" Type=\"category\" Filter=\"%1\"/>").arg(parts.first());
    for (int i = 1; i < parts.size(); ++i)
    {
      const QStringList fields = parts.at(i).split(QLatin1Char(';'));
      // Only the first equals sign separates key and value, so a value may contain more of them.
      // The bar and the semicolon are used up by the splitting and cannot occur in one.
      const int eq = fields.first().indexOf(QLatin1Char('='));
      const QString key = eq < 0 ? fields.first() : fields.first().left(eq);
      // Without a slash the position is -1. The entry then sits directly below Entity, and mid(0)
      // takes the whole key as its name.
      const int slash = key.lastIndexOf(QLatin1Char('/'));
      const QString path = slash < 0 ? QStringLiteral("Entity") : QStringLiteral("Entity/") + key.left(slash);
      xml += QStringLiteral("<Property Path=\"%1\" Name=\"%2\"").arg(path, key.mid(slash + 1));
      // A part without an equals sign, such as "Mid;Type=category", gets no Value attribute at
      // all, which is not the same as an empty one.
      if (eq >= 0)
        xml += QStringLiteral(" Value=\"%1\"").arg(fields.first().mid(eq + 1).toHtmlEscaped());
      // The type is compared when objects are merged, so every entry gets one: string, unless the
      // case names another.
      bool typed = false;
      for (int f = 1; f < fields.size(); ++f)
      {
        const int at = fields.at(f).indexOf(QLatin1Char('='));
        typed = typed || fields.at(f).startsWith(QLatin1String("Type="));
        xml += QStringLiteral(" %1=\"%2\"").arg(fields.at(f).left(at), fields.at(f).mid(at + 1));
      }
      if (!typed)
        xml += QStringLiteral(" Type=\"string\"");
      xml += QStringLiteral("/>");
    }
  }
  return xml + QStringLiteral("</Properties>");
}

// The merged entries as "key=value" (with " [values]" when differing values
// are listed), in document order.
QStringList mergedEntries(const OdqXmlUtils& doc)
{
  QStringList entries;
  for (const QString& path : doc.propertyPaths())
  {
    const QDomElement e = doc.findElement(path);
    QString entry = path;
    // The equals sign appears only if the attribute exists, so a category can be told from an
    // entry whose value is empty.
    if (e.hasAttribute(QStringLiteral("Value")))
      entry += QLatin1Char('=') + e.attribute(QStringLiteral("Value"));
    if (e.hasAttribute(QStringLiteral("Values")))
      entry += QStringLiteral(" [") + e.attribute(QStringLiteral("Values")) + QLatin1Char(']');
    entries.append(entry);
  }
  return entries;
}

// One row of the merge table: a label for failure messages, the objects in the short notation
// above, the class to filter by, and the expected result in the notation of mergedEntries.
struct MergeCase
{
  const char* what;
  QStringList objects;
  QString filter;
  QStringList expected;
};

} // namespace

TEST(XmlMerge, SeveralObjectsShowTheEntriesTheyShare)
{
  // Differing values are listed from the last object to the first, behind the separator that
  // divides them: a, then b gives ":b:a". If a value contains a colon, the semicolon is used, as
  // in ";b:c;a". Entries in General merge by themselves, while those in Geometry need
  // Merge="true".
  const MergeCase cases[] = {
    {"equal values", {"Circle|General/Layer=0|Geometry/Radius=2;Merge=true", "Circle|General/Layer=0|Geometry/Radius=2;Merge=true"},
     QString(), {"Merged/General/Layer=0", "Merged/Geometry/Radius=2"}},
    {"differing values, newest first", {"Circle|Geometry/Radius=a;Merge=true", "Circle|Geometry/Radius=b;Merge=true"},
     QString(), {"Merged/Geometry/Radius=*VARIES* [:b:a]"}},
    {"a value with the separator", {"Circle|Geometry/Radius=a;Merge=true", "Circle|Geometry/Radius=b:c;Merge=true"},
     QString(), {"Merged/Geometry/Radius=*VARIES* [;b:c;a]"}},
    {"an entry one object lacks", {"Circle|General/Layer=0|General/Hyperlink=x", "Line|General/Layer=0"},
     QString(), {"Merged/General/Layer=0"}},
    {"not merged outside the general and style groups", {"Circle|Geometry/Radius=2", "Circle|Geometry/Radius=2"},
     QString(), {}},
    {"a single object keeps its own entries and its header", {"Circle|Geometry/Radius=2"}, QString(),
     {"Merged", "Merged/Geometry/Radius=2"}},
    {"style groups merge unless told not to", {"Circle|Line Style/Scale=1|EntityStyle/Plot=x;Merge=false",
                                               "Circle|Line Style/Scale=1|EntityStyle/Plot=x;Merge=false"},
     QString(), {"Merged/Line Style/Scale=1"}},
    {"a type that differs", {"Circle|General/Thickness=0;Type=double", "Line|General/Thickness=0;Type=distance"},
     QString(), {}},
    {"the filter leaves other classes out", {"Circle|General/Layer=a|Geometry/Radius=2;Merge=true", "Line|General/Layer=b",
                                             "Circle|General/Layer=a|Geometry/Radius=3;Merge=true"},
     QStringLiteral("Circle"), {"Merged/General/Layer=a", "Merged/Geometry/Radius=*VARIES* [:3:2]"}},
    {"an object without a class passes the filter", {"Circle|General/Layer=a", "|General/Layer=b"},
     QStringLiteral("Circle"), {"Merged/General/Layer=*VARIES* [:b:a]"}},
    {"a trailing category is dropped, one in the middle stays",
     {"Circle|General/Layer=0|Mid;Type=category|Mid/X=1;Merge=true|End;Type=category",
      "Circle|General/Layer=0|Mid;Type=category|Mid/X=1;Merge=true|End;Type=category"},
     QString(), {"Merged/General/Layer=0", "Merged/Mid", "Merged/Mid/X=1"}},
  };
  for (const MergeCase& c : cases)
  {
    // Categories without Merge do not merge outside the general group: give
    // the middle one the flag the services write for shared groups.
    QString xml = objectsDescription(c.objects);
    xml.replace(QStringLiteral("Name=\"Mid\" Type=\"category\""), QStringLiteral("Name=\"Mid\" Type=\"category\" Merge=\"true\""));
    xml.replace(QStringLiteral("Name=\"End\" Type=\"category\""), QStringLiteral("Name=\"End\" Type=\"category\" Merge=\"true\""));
    OdqXmlUtils doc;
    // The prefix names the place for the merged entries. The objects stay under Entity, outside
    // the prefix, so propertyPaths lists only the merged result.
    ASSERT_EQ(doc.loadFromString(xml, QStringLiteral("Merged")), QString()) << c.what;
    // Setting the objects root starts the merge, so the result can be read right after this call.
    doc.setFilter(c.filter, QString(), QStringLiteral("Entity"));
    const QStringList got = mergedEntries(doc);
    // Joined into one text, a failure shows both complete lists, and a difference in order counts
    // as well.
    EXPECT_EQ(got.join(QLatin1Char(',')).toStdString(), c.expected.join(QLatin1Char(',')).toStdString()) << c.what;
    // Merged entries are derived from the objects, so making them is not a change to save.
    EXPECT_FALSE(doc.isModified()) << c.what;
  }
}

TEST(XmlMerge, SettingsMergeOnceAndMergingAgainDoesNotPileUp)
{
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFromString(objectsDescription({"Circle|General/Layer=0", "Circle|General/Layer=0"}),
                               QStringLiteral("Merged")),
            QString());
  EXPECT_FALSE(doc.setFilter(QString(), QString(), QString())) << "no objects root";
  EXPECT_TRUE(doc.setFilter(QString(), QString(), QStringLiteral("Entity")));
  EXPECT_EQ(doc.filterAttribute(), QStringLiteral("Filter"));
  // The result tells whether the settings changed, so the same ones given twice answer false.
  EXPECT_FALSE(doc.setFilter(QString(), QString(), QStringLiteral("Entity"))) << "nothing changed";
  // Two more merges follow the one made by setFilter. Each has to replace the earlier result, or
  // the count below would grow with every call.
  EXPECT_TRUE(doc.mergeObjects());
  EXPECT_TRUE(doc.mergeObjects());
  int merged = 0;
  const QDomNodeList nodes = doc.document().elementsByTagName(QStringLiteral("Property"));
  // The objects share just one entry, Layer, so exactly one element may have this path. Each
  // comparison adds 0 or 1.
  for (int i = 0; i < nodes.count(); ++i)
    merged += nodes.at(i).toElement().attribute(QStringLiteral("Path")) == QLatin1String("Merged/General");
  EXPECT_EQ(merged, 1);
  // The objects' own entries stay, numbered and with their class.
  const QDomElement second = nodes.at(3).toElement();
  // The index 3 counts header, Layer, header, Layer, so it relies on the merged elements standing
  // behind those of the objects. Numbering starts at 0, which makes the second object 1.
  EXPECT_EQ(second.attribute(QStringLiteral("EntityIndex")), QStringLiteral("1"));
  // The short notation writes the class on the header only; the merge has passed it on to the
  // entries below.
  EXPECT_EQ(second.attribute(QStringLiteral("Filter")), QStringLiteral("Circle"));
  // An objects root inside the merged path is refused.
  EXPECT_FALSE(doc.setFilter(QString(), QString(), QStringLiteral("Merged/x")));
  // The refused root has not replaced the one that was in force.
  EXPECT_EQ(doc.objectsRoot(), QStringLiteral("Entity"));
}

// The first object has a header and two entries, the second a header and one. These five elements
// exceed the limit of four, so nothing is merged, though both objects have a Layer.
TEST(XmlMerge, TooManyElementsGiveOnlyTheEmptyCategory)
{
  OdqXmlUtils::setMergeElementLimit(4);
  OdqXmlUtils doc;
  ASSERT_EQ(doc.loadFromString(objectsDescription({"Circle|General/Layer=0|General/Color=1", "Circle|General/Layer=0"}),
                               QStringLiteral("Objects/Merged")),
            QString());
  EXPECT_TRUE(doc.setFilter(QString(), QString(), QStringLiteral("Entity")));
  EXPECT_EQ(mergedEntries(doc), QStringList{QStringLiteral("Objects/Merged")});
  EXPECT_EQ(doc.findElement(QStringLiteral("Objects/Merged")).attribute(QStringLiteral("Type")), QStringLiteral("category"));
  // The limit is static and applies to every store in the process, so it must not stay at 4 for
  // the tests that run after this one.
  OdqXmlUtils::setMergeElementLimit(0);
}
