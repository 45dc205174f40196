// The application properties service: the first-run seed, typed reads and
// writes through references, restore, and saving that never loses the file.
#include "kvnOdAppProps.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each test starts from a properties service that has already been seeded and loaded. When SetUp
// fails an assertion, GoogleTest skips the test body, so the tests can use m_path and m_props
// without checking them again.
class AppPropsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_config = kvn::testing::currentHome()->configPath() + QStringLiteral("/QuillonOrbis");
    ASSERT_TRUE(m_props.startUp(m_config));
    m_path = kvnOdAppProps::propertiesFilePath(m_config);
  }

  QString m_config;
  QString m_path;
  kvnOdAppProps m_props;
};

TEST_F(AppPropsTest, FirstRunSeedsTheBuiltInFileOwnerWritable)
{
  ASSERT_TRUE(QFileInfo(m_path).isFile());
  QFile resource(kvnOdAppProps::defaultFileResource());
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  EXPECT_EQ(kvn::testing::readFile(m_path), resource.readAll());
  // Qt reports resource files as read-only and QFile::copy carries permissions over, so a bare
  // copy could not be opened for writing. The mask leaves out the group and other bits, which
  // depend on the environment.
  EXPECT_EQ(QFileInfo(m_path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(m_props.intValue(OD_T("Vars/osmode"), 0), 4133);
  EXPECT_EQ(m_props.stringValue(OD_T("Vars/background"), OdString()), OdString(OD_T("0xFFFFFF")));
  EXPECT_EQ(m_props.unsignedValue(OD_T("Vars/background"), 0), 16777215u);

  // An existing file is never seeded over.
  kvn::testing::writeFile(m_path, "<Properties/>");
  EXPECT_EQ(kvnOdAppProps::seedPropertiesFile(m_config), m_path);
  EXPECT_EQ(kvn::testing::readFile(m_path), QByteArray("<Properties/>"));
}

TEST_F(AppPropsTest, TypedValuesFollowReferencesAndTypes)
{
  // The key exists, so neither read uses the fallback 7: the signed read gives 0 for this colour,
  // while the unsigned read gives 104449, which is 0x19801.
  EXPECT_EQ(m_props.intValue(OD_T("Options/Display/SnapColor"), 7), 0);
  EXPECT_EQ(m_props.unsignedValue(OD_T("Options/Display/SnapColor"), 7), 104449u);
  EXPECT_EQ(m_props.propertyType(OD_T("Vars/largetoolbars")), 290);
  // 5000 is the type code answered for a key that is not there, and such a key also counts as
  // hidden. It has nothing to do with the value 5000 that propobjlimit holds below.
  EXPECT_EQ(m_props.propertyType(OD_T("Vars/nothing")), 5000);
  EXPECT_TRUE(m_props.isHidden(OD_T("Vars/nothing")));
  EXPECT_FALSE(m_props.boolValue(OD_T("Vars/largetoolbars"), true));
  EXPECT_EQ(m_props.intValue(OD_T("Vars/propobjlimit"), 0), 5000);
  EXPECT_EQ(m_props.stringValue(OD_T("Vars/missing"), OD_T("dflt")), OdString(OD_T("dflt")));

  // A reference writes through to the option, in the option's colour form.
  ASSERT_TRUE(m_props.setValue(OD_T("Vars/background"), OdVariant(OdInt32(255)), OD_T("int")));
  // 255 goes in through Vars/background and is stored on ModelBackground as a six-digit,
  // lower-case hexadecimal text; reading the first key again gives 255.
  EXPECT_EQ(m_props.store().findElement(QStringLiteral("Options/Display/ModelBackground")).attribute("Value"),
            QStringLiteral("0x0000ff"));
  EXPECT_EQ(m_props.unsignedValue(OD_T("Vars/background"), 0), 255u);

  // New keys are hidden and typed by the (lower-cased) type name; without a
  // type name nothing is created.
  ASSERT_TRUE(m_props.setValue(OD_T("Vars/UcsGridEnabled"), OdVariant(true), OD_T("BOOL")));
  const QDomElement created = m_props.store().findElement(QStringLiteral("Vars/UcsGridEnabled"));
  EXPECT_EQ(created.attribute("Path"), QStringLiteral("Vars"));
  EXPECT_EQ(created.attribute("Type"), QStringLiteral("bool"));
  EXPECT_EQ(created.attribute("Hidden"), QStringLiteral("true"));
  EXPECT_TRUE(m_props.boolValue(OD_T("Vars/UcsGridEnabled"), false));
  // Names come back relative to the prefix. The first call leaves hidden keys out; the second
  // keeps them and also accepts a prefix that ends in a backslash.
  EXPECT_FALSE(m_props.propertyNames(OD_T("Vars"), true).contains(OdString(OD_T("UcsGridEnabled"))));
  EXPECT_TRUE(m_props.propertyNames(OD_T("Vars\\"), false).contains(OdString(OD_T("UcsGridEnabled"))));
  EXPECT_FALSE(m_props.setValue(OD_T("Vars/Untyped"), OdVariant(OdInt32(1)), OdString()));
  EXPECT_FALSE(m_props.setValue(OD_T("NoParent"), OdVariant(OdInt32(1)), OD_T("int")));
  EXPECT_TRUE(m_props.store().findElement(QStringLiteral("Vars/Untyped")).isNull());
}

// The name Tools occurs twice in Tools/Sub/Tools/depth. Removing the prefix once gives
// Sub/Tools/depth; removing each occurrence would give Sub/depth, which names a different
// property.
TEST_F(AppPropsTest, NamesBelowAPrefixLoseOnlyTheLeadingPrefix)
{
  const QString path = QDir(m_config).filePath(QStringLiteral("nested.xml"));
  kvn::testing::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>\n"
                                "<Property Path=\"\" Name=\"Tools\" Type=\"category\"/>\n"
                                "<Property Path=\"Tools\" Name=\"Sub\" Type=\"category\"/>\n"
                                "<Property Path=\"Tools/Sub\" Name=\"Tools\" Type=\"category\"/>\n"
                                "<Property Path=\"Tools/Sub/Tools\" Name=\"depth\" Type=\"int\" Value=\"1\"/>\n"
                                "</Properties>\n");
  ASSERT_TRUE(m_props.loadPropertiesFile(path));
  const OdStringArray names = m_props.propertyNames(OD_T("Tools"), false);
  EXPECT_TRUE(names.contains(OdString(OD_T("Sub/Tools/depth"))));
  EXPECT_FALSE(names.contains(OdString(OD_T("Sub/depth"))));
}

TEST_F(AppPropsTest, RestoreNamesTheVariablesThatChanged)
{
  // No type name is needed because the key already exists. The change stays in memory, so the file
  // still holds the value true that the restore brings back.
  ASSERT_TRUE(m_props.setValue(OD_T("Vars/snap"), OdVariant(false), OdString()));
  const OdStringArray changed = m_props.restoreFromFile();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], OdString(OD_T("SNAP")));
  EXPECT_TRUE(m_props.boolValue(OD_T("Vars/snap"), false));
}

TEST_F(AppPropsTest, SavedValuesComeBackInTheDeclaredEncoding)
{
  // The literal is split before "che" because c is a hexadecimal digit and would otherwise be
  // taken into the \xa4 escape.
  const OdString text = OdString::fromQString(QString::fromUtf8("Gr\xc3\xbcnfl\xc3\xa4" "che"));
  ASSERT_TRUE(m_props.setValue(OD_T("Vars/qnewfilename"), OdVariant(text), OdString()));
  ASSERT_TRUE(m_props.savePropertiesFile());
  EXPECT_FALSE(m_props.store().isModified());
  const QByteArray raw = kvn::testing::readFile(m_path);
  EXPECT_TRUE(raw.startsWith("<?xml version='1.0' encoding='windows-1252'?>"));
  EXPECT_TRUE(raw.contains("Gr\xfcnfl\xe4" "che"));  // one byte per letter, not UTF-8

  kvnOdAppProps again;
  ASSERT_TRUE(again.loadPropertiesFile(m_path));
  EXPECT_EQ(again.stringValue(OD_T("Options/Files/TemplateSettings/FileNameForQNew"), OdString()), text);
}

TEST_F(AppPropsTest, AFailedSaveLeavesTheOldFileAndKeepsTheChanges)
{
  const QByteArray before = kvn::testing::readFile(m_path);
  ASSERT_TRUE(m_props.setValue(OD_T("Vars/snap"), OdVariant(false), OdString()));

  // The file size limit makes every write past 512 bytes fail, also for root.
  bool saved1 = true;
  // saved1 starts as true, so the false checked below can only come from the save itself.
  kvn::testing::withFileSizeLimit(512, [&] { saved1 = m_props.savePropertiesFile(); });

  EXPECT_FALSE(saved1);
  EXPECT_EQ(kvn::testing::readFile(m_path), before);
  EXPECT_TRUE(m_props.store().isModified());
  // No temporary file may stay behind next to the properties file.
  EXPECT_EQ(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), QStringList({"appProps.xml"}));

  // Works without setting the value again, because the failed save left the document marked as
  // modified.
  ASSERT_TRUE(m_props.savePropertiesFile());
  kvnOdAppProps again;
  ASSERT_TRUE(again.loadPropertiesFile(m_path));
  EXPECT_FALSE(again.boolValue(OD_T("Vars/snap"), true));
}

TEST_F(AppPropsTest, ABrokenFileIsRefusedAndTheLoadedValuesStay)
{
  const QString broken = m_config + QStringLiteral("/broken.xml");
  kvn::testing::writeFile(broken, "<Properties><Property Name=\"a\"</Properties>");
  EXPECT_FALSE(m_props.loadPropertiesFile(broken));
  EXPECT_TRUE(m_props.lastError().contains(QStringLiteral("at line 1 column")));
  EXPECT_TRUE(m_props.lastError().contains(broken));
  EXPECT_EQ(m_props.intValue(OD_T("Vars/osmode"), 0), 4133);

  EXPECT_FALSE(m_props.loadPropertiesFile(m_config + QStringLiteral("/none.xml")));
  EXPECT_EQ(m_props.lastError(), QStringLiteral("Xml file \"%1\" was not found.").arg(m_config + "/none.xml"));
}

// Uses the XML store alone, without the service or the fixture. loadFile answers an error text, so
// an empty string means success.
TEST(AppPropsResource, ADocumentFromTheResourceIsSavedToItsConfigurationCopy)
{
  OdqXmlUtils store;
  ASSERT_EQ(store.loadFile(QStringLiteral("qrc:/oda_qt_props.xml")), QString());
  EXPECT_EQ(store.propertyTypeCode(QStringLiteral("Vars/osmode")), 5010);
  EXPECT_TRUE(store.saveFile());  // nothing changed: nothing written
  ASSERT_TRUE(store.setPropertyValue(QStringLiteral("Vars/pickadd"), OdVariant(OdInt32(1)), QString()));
  ASSERT_TRUE(store.saveFile());
  const QString copy = kvn::testing::currentHome()->configPath() + QStringLiteral("/") +
                       QCoreApplication::applicationName() + QStringLiteral("/oda_qt_props.xml");
  // A resource cannot be written, so the save goes to a file of the same name under the
  // configuration folder, and the store takes that file as its path.
  EXPECT_EQ(store.filePath(), copy);
  EXPECT_TRUE(QFileInfo(copy).isFile());
}

} // namespace
