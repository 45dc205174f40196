// Host services: registry variables, finding files, the defaults of the
// overridable operations, and the built-in platform modules.
#include "OdDbBuiltInModules.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdDbHostAppServices.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTestPrint.h"
#include "OdDbUndoController.h"
#include "OdUnitsFormatter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// The one services object that the tests taking it share: a function-local static, made at the
// first call and kept to the end of the program, so a value set by one test would otherwise reach
// the next. Each call resets the registry variables and the support paths, and nothing else. Two
// references taken in one test are the same object, and the second call wipes what was set through
// the first.
OdStaticRxObject<OdDbTestHostServices>& freshServices()
{
  static OdStaticRxObject<OdDbTestHostServices> s;
  s.resetRegistryVariables();
  s.clearSupportPaths();
  return s;
}

TEST(OdDbRegistryVarsTest, TableOrderTypesAndDefaults)
{
  OdDbTestHostServices& svcs = freshServices();
  // Stops the test if the count differs, because the indices read below go up to 107, the last of
  // 108 entries.
  ASSERT_EQ(OdDbBaseHostAppServices::numRegistryVariables(), 108);
  EXPECT_EQ(OdString(OdDbBaseHostAppServices::registryVariableInfo(0).name), OD_T("PLOTTRANSPARENCYOVERRIDE"));
  EXPECT_EQ(OdString(OdDbBaseHostAppServices::registryVariableInfo(8).name), OD_T("OSMODE"));
  EXPECT_EQ(OdString(OdDbBaseHostAppServices::registryVariableInfo(103).name), OD_T("LineType3dPline"));
  EXPECT_EQ(OdString(OdDbBaseHostAppServices::registryVariableInfo(107).name), OD_T("TRACEOSNAP"));

  // One expected row. The code goes with the type held in the variant: 290 with bool, 280 with
  // OdInt8, 5003 with OdInt16, 5010 with OdInt32, 5001 with double and 5005 with OdString.
  struct Case
  {
    const OdChar* name;
    int typeCode;
    OdVariant value;
  } cases[] = {{OD_T("PLOTTRANSPARENCYOVERRIDE"), 5003, OdVariant(OdInt16(1))},
               {OD_T("ATTREQ"), 290, OdVariant(true)},
               {OD_T("FILEDIA"), 290, OdVariant(true)},
               {OD_T("OSMODE"), 5003, OdVariant(OdInt16(37))},
               {OD_T("PICKBOX"), 5003, OdVariant(OdInt16(3))},
               {OD_T("APERTURE"), 5003, OdVariant(OdInt16(10))},
               {OD_T("LWDISPSCALE"), 5001, OdVariant(0.55)},
               {OD_T("LWDEFAULT"), 5010, OdVariant(OdInt32(25))},
               {OD_T("FONTALT"), 5005, OdVariant(OdString(OD_T("simplex.shx")))},
               {OD_T("SILHWIDTH"), 5003, OdVariant(OdInt16(-4))},
               {OD_T("GRIPCOLOR"), 5003, OdVariant(OdInt16(160))},
               {OD_T("GRIPSIZE"), 5003, OdVariant(OdInt16(5))},
               {OD_T("OLEQUALITY"), 280, OdVariant(OdInt8(3))},
               {OD_T("TEXTALIGNMODE"), 5003, OdVariant(OdInt16(9))},
               {OD_T("VerticalApplicationsMode"), 5010, OdVariant(OdInt32(-5))},
               {OD_T("TableIndicatorColor"), 5010, OdVariant(OdInt32(-1028805203))},
               {OD_T("FieldIndicatorColor"), 5010, OdVariant(OdInt32(-1027555136))},
               {OD_T("TRACEFADECTL"), 280, OdVariant(OdInt8(40))}};
  for (const Case& c : cases)
  {
    const int index = OdDbBaseHostAppServices::registryVariableIndex(c.name);
    // An unknown name would leave no usable index for the two lookups that follow, so the test
    // stops here.
    ASSERT_GE(index, 0) << OdString(c.name).toUtf8();
    EXPECT_EQ(OdDbBaseHostAppServices::registryVariableInfo(index).typeCode, c.typeCode);
    EXPECT_TRUE(svcs.registryVariableValue(index) == c.value) << OdString(c.name).toUtf8();
    OdResBufPtr pRb = svcs.getRegistryVariable(c.name);
    ASSERT_FALSE(pRb.isNull());
    EXPECT_EQ(pRb->restype(), c.typeCode);
  }
  EXPECT_EQ(svcs.getOSMODE(), 37);
  EXPECT_TRUE(svcs.getFILEDIA());
  EXPECT_EQ(svcs.getAPERTURE(), 10);
  EXPECT_EQ(svcs.getFONTALT(), OdString(OD_T("simplex.shx")));
  // The same 32 bits as the signed default in the table: 4294967296 - 1028805203 = 3266162093,
  // which is 0xc2adadad.
  EXPECT_EQ(static_cast<OdUInt32>(svcs.getTableIndicatorColor()), 0xc2adadadu);

  // Every variable answers a result buffer of its own type holding its default.
  for (int i = 0; i < OdDbBaseHostAppServices::numRegistryVariables(); ++i)
  {
    const OdDbRegistryVarInfo& info = OdDbBaseHostAppServices::registryVariableInfo(i);
    OdResBufPtr pRb = svcs.getRegistryVariable(i);
    EXPECT_EQ(pRb->restype(), info.typeCode) << OdString(info.name).toUtf8();
    EXPECT_TRUE(svcs.registryVariableValue(i) == info.defaultValue) << OdString(info.name).toUtf8();
    // Looking the name up must lead back to the same index, so two entries sharing a name would
    // fail here.
    EXPECT_EQ(OdDbBaseHostAppServices::registryVariableIndex(info.name), i);
  }
}

// Values are written through one way in and read through another (typed member, name, index),
// which shows that they all reach the same stored value.
TEST(OdDbRegistryVarsTest, TypedAndNamedAccess)
{
  OdDbTestHostServices& svcs = freshServices();
  svcs.setPICKBOX(7);
  // The lower-case name finds PICKBOX: names are matched without regard to case.
  EXPECT_EQ(svcs.getRegistryVariable(OD_T("pickbox"))->getInt16(), 7);
  svcs.setRegistryVariable(OD_T("GRIPSIZE"), OdResBuf::newRb(5003, OdInt16(9)));
  EXPECT_EQ(svcs.getGRIPSIZE(), 9);
  svcs.setRegistryVariable(OD_T("FONTALT"), OdResBuf::newRb(5005, OD_T("txt.shx")));
  EXPECT_EQ(svcs.getFONTALT(), OdString(OD_T("txt.shx")));
  svcs.setRegistryVariable(OD_T("LWDISPSCALE"), OdResBuf::newRb(5001, 0.7));
  EXPECT_DOUBLE_EQ(svcs.getLWDISPSCALE(), 0.7);
  svcs.setRegistryVariableValue(OdDbBaseHostAppServices::registryVariableIndex(OD_T("ATTREQ")), OdVariant(false));
  EXPECT_FALSE(svcs.getATTREQ());

  // Refused values change nothing.
  EXPECT_THROW(svcs.setRegistryVariable(OD_T("PICKBOX"), OdResBuf::newRb(5005, OD_T("x"))), OdError);
  // 70000 is beyond the OdInt16 that PICKBOX holds (at most 32767). Cut to 16 bits it would become
  // 70000 - 65536 = 4464, so the value has to be refused, not narrowed.
  EXPECT_THROW(svcs.setRegistryVariable(OD_T("PICKBOX"), OdResBuf::newRb(5010, OdInt32(70000))), OdError);
  // The same for an 8-bit variable: the low byte of 300 is 44, which would look like a valid
  // value.
  EXPECT_THROW(svcs.setRegistryVariable(OD_T("OLEQUALITY"), OdResBuf::newRb(5003, OdInt16(300))), OdError);
  EXPECT_THROW(svcs.setRegistryVariable(OD_T("FONTALT"), OdResBuf::newRb(5003, OdInt16(1))), OdError);
  EXPECT_THROW(svcs.setRegistryVariable(OD_T("NOSUCHVAR"), OdResBuf::newRb(5003, OdInt16(1))), OdError);
  EXPECT_THROW(svcs.getRegistryVariable(200), OdError);
  // Reading an unknown name answers null, whereas setting one, or reading an index past the table,
  // throws.
  EXPECT_TRUE(svcs.getRegistryVariable(OD_T("NOSUCHVAR")).isNull());
  // The values set earlier in this test must still stand: 7 and "txt.shx", not the defaults.
  // OLEQUALITY was never set successfully, so it still has its default 3.
  EXPECT_EQ(svcs.getPICKBOX(), 7);
  EXPECT_EQ(svcs.getOLEQUALITY(), 3);
  EXPECT_EQ(svcs.getFONTALT(), OdString(OD_T("txt.shx")));
}

// Reset compares each variable with its default and answers the names of those that differed. The
// variables are set here in another order than the names come back: LWDISPSCALE is set first, yet
// PICKBOX is answered first.
TEST(OdDbRegistryVarsTest, ResetAnswersTheChangedNamesInOrder)
{
  OdDbTestHostServices& svcs = freshServices();
  // freshServices() has just reset everything, so a second reset finds nothing to name.
  EXPECT_TRUE(svcs.resetRegistryVariables().isEmpty());
  // Only 0.0000001 away from the default 0.55, and still counted as changed.
  svcs.setLWDISPSCALE(0.5500001);
  svcs.setPICKBOX(5);
  svcs.setFONTALT(OD_T("SIMPLEX.SHX"));  // case matters
  svcs.setTRACEOSNAP(1);
  OdStringArray changed = svcs.resetRegistryVariables();
  // The elements are read by index below, so a wrong size must end the test first.
  ASSERT_EQ(changed.size(), 4u);
  EXPECT_EQ(changed[0], OdString(OD_T("PICKBOX")));
  EXPECT_EQ(changed[1], OdString(OD_T("LWDISPSCALE")));
  EXPECT_EQ(changed[2], OdString(OD_T("FONTALT")));
  EXPECT_EQ(changed[3], OdString(OD_T("TRACEOSNAP")));
  EXPECT_EQ(svcs.getPICKBOX(), 3);
  EXPECT_DOUBLE_EQ(svcs.getLWDISPSCALE(), 0.55);
  EXPECT_TRUE(svcs.resetRegistryVariables().isEmpty());
}

// The by-name access goes through the typed members, so overrides count.
class FixedPickbox : public OdDbTestHostServices
{
public:
  // Answers 12 whatever is stored, so a by-name read that went straight to the stored value would
  // give the default 3 instead.
  OdInt16 getPICKBOX() const override { return 12; }
};

TEST(OdDbRegistryVarsTest, NamedAccessUsesOverrides)
{
  // An object of its own, not the shared one, since the override belongs to this class.
  OdStaticRxObject<FixedPickbox> svcs;
  EXPECT_EQ(svcs.getRegistryVariable(OD_T("PICKBOX"))->getInt16(), 12);
  // The default differs from what the override answers, so reset names it.
  EXPECT_EQ(svcs.resetRegistryVariables().size(), 1u);
}

// Gives each test a temporary folder holding a small tree: support/hatch.pat,
// support/fonts/romans.shx and, outside the support folder, secret.txt. QTemporaryDir removes the
// folder when the fixture is destroyed.
class FindFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    // Makes support along with support/fonts. This has to come before the writes, as QFile creates
    // a file but not its folders.
    QDir(m_dir.path()).mkpath(QStringLiteral("support/fonts"));
    write(QStringLiteral("support/fonts/romans.shx"));
    write(QStringLiteral("support/hatch.pat"));
    write(QStringLiteral("secret.txt"));
    m_support = m_dir.path() + QStringLiteral("/support");
  }
  void write(const QString& rel)
  {
    QFile f(m_dir.path() + QLatin1Char('/') + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Joins with a forward slash, the form in which findFile is expected to answer, since the
  // results are compared as whole strings.
  OdString path(const QString& rel) { return OdString::fromQString(m_dir.path() + QLatin1Char('/') + rel); }

  QTemporaryDir m_dir;
  QString m_support;
};

TEST_F(FindFileTest, SearchRules)
{
  OdDbTestHostServices& svcs = freshServices();
  // An existing absolute path is taken as it is; a missing one is searched by its file part.
  EXPECT_EQ(svcs.findFile(path(QStringLiteral("secret.txt"))), path(QStringLiteral("secret.txt")));
  // No support path has been added yet, so the bare name is not found. The same call succeeds once
  // the folders are there.
  EXPECT_TRUE(svcs.findFile(OD_T("hatch.pat")).isEmpty());

  svcs.addSupportPath(OdString::fromQString(m_support));
  svcs.addSupportPath(OdString::fromQString(m_support + QStringLiteral("/fonts")));
  EXPECT_EQ(svcs.supportPaths().size(), 2u);
  EXPECT_EQ(svcs.findFile(OD_T("hatch.pat")), path(QStringLiteral("support/hatch.pat")));
  // The hint supplies the extension: "hatch" is found as hatch.pat when a pattern is asked for,
  // and not at all with kDefault.
  EXPECT_EQ(svcs.findFile(OD_T("hatch"), nullptr, OdDbBaseHostAppServices::kPatternFile),
            path(QStringLiteral("support/hatch.pat")));
  EXPECT_TRUE(svcs.findFile(OD_T("hatch"), nullptr, OdDbBaseHostAppServices::kDefault).isEmpty());
  EXPECT_EQ(svcs.findFile(OD_T("romans"), nullptr, OdDbBaseHostAppServices::kFontFile),
            path(QStringLiteral("support/fonts/romans.shx")));
  // A relative name may carry a folder: "fonts/romans.shx" is found below the support folder.
  EXPECT_EQ(svcs.findFile(OD_T("fonts/romans.shx")), path(QStringLiteral("support/fonts/romans.shx")));
  // Windows paths from drawings: found by their file part.
  EXPECT_EQ(svcs.findFile(OD_T("C:\\CAD\\Fonts\\romans.shx"), nullptr, OdDbBaseHostAppServices::kFontFile),
            path(QStringLiteral("support/fonts/romans.shx")));
  // A relative name does not climb out of the searched folders.
  EXPECT_TRUE(svcs.findFile(OD_T("../secret.txt")).isEmpty());
  // A missing file and an empty name both answer an empty string; neither throws.
  EXPECT_TRUE(svcs.findFile(OD_T("missing.shx")).isEmpty());
  EXPECT_TRUE(svcs.findFile(OdString()).isEmpty());
  for (const OdString& found : {svcs.findFile(OD_T("hatch.pat")), svcs.findFile(OD_T("C:\\x\\romans.shx"))})
    EXPECT_EQ(found.find(L'\\'), -1);
}

TEST(OdDbHostAppServicesTest, DefaultsOfTheOverridableOperations)
{
  // Declared first so that it is destroyed last, after the database, formatter and undo controller
  // made from its services.
  OdDbRuntimeScope runtime;
  OdDbTestHostServices& svcs = runtime.services();
  const OdString temp = svcs.getTempPath();
  // The last character is read next, at length - 1, which an empty string does not have.
  ASSERT_FALSE(temp.isEmpty());
  EXPECT_EQ(temp[temp.getLength() - 1], L'/');
  EXPECT_TRUE(QDir(temp.toQString()).exists());
  EXPECT_TRUE(svcs.fileDialog(0, OD_T("Open"), OD_T("dwg"), OD_T("a.dwg"), OD_T("*.dwg")).isEmpty());
  OdPassword password;
  EXPECT_FALSE(svcs.getPassword(OD_T("a.dwg"), false, password));
  EXPECT_EQ(svcs.plotSettingsValidator(), nullptr);
  EXPECT_TRUE(svcs.gsBitmapDevice().isNull());  // "WinBitmap.txv" is not there
  OdDbUndoControllerPtr pUndo = svcs.newUndoController();
  ASSERT_FALSE(pUndo.isNull());
  EXPECT_FALSE(pUndo->hasData());
  // The services object is its own progress meter. The cast gives the address of that base part,
  // which is what the call answers.
  EXPECT_EQ(svcs.newProgressMeter(), static_cast<OdDbHostAppProgressMeter*>(&svcs));
  EXPECT_FALSE(svcs.product().isEmpty());
  svcs.warning(eInvalidInput);
  // Exactly one entry, so none of the calls above may have issued a warning.
  ASSERT_EQ(svcs.warnings.size(), 1u);
  EXPECT_EQ(svcs.warnings[0], OdString(odResultText(eInvalidInput)).toUtf8());
  EXPECT_NE(svcs.fontServices(), nullptr);

  // Databases made through the services carry them.
  OdDbDatabasePtr pDb = svcs.createDatabase(true, OdDb::kMetric);
  ASSERT_FALSE(pDb.isNull());
  EXPECT_EQ(pDb->appServices(), static_cast<OdDbHostAppServices*>(&svcs));
  EXPECT_FALSE(pDb->getModelSpaceId().isNull());
  OdDbUnitsFormatterPtr pFmt = svcs.newUnitsFormatter(pDb);
  // Set after the formatter was made, so it has to read the drawing's variables when it formats.
  // With architectural units 15.5 inches is 1 foot and 3.5 inches; precision 4 means sixteenths,
  // and 8/16 is reduced to 1/2.
  pDb->setLUNITS(4);
  pDb->setLUPREC(4);
  EXPECT_EQ(pFmt->formatLinear(15.5), OdString(OD_T("1'-3 1/2\"")));
  EXPECT_THROW(svcs.readFile(OD_T("/no/such/drawing.dwg")), OdError);
}

TEST(OdDbBuiltInModulesTest, LoadByNameAndMissingOnesAreSilent)
{
  OdDbRuntimeScope runtime;
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  const OdStringArray names = odDbBuiltInModuleNames();
  EXPECT_EQ(names.size(), 31u);  // "TD_PdfImport" is a module file of its own
  for (const OdString& name : names)
  {
    // The second argument chooses what a failed load does: false throws, true answers null, as the
    // missing modules at the end show.
    OdRxModulePtr pModule = pLinker->loadModule(name, false);
    ASSERT_FALSE(pModule.isNull()) << name.toUtf8();
    // The extension plays no part in which module is found: the plain name, ".dll" and ".tx" all
    // give the same object.
    EXPECT_EQ(pLinker->loadModule(name + OD_T(".dll"), false).get(), pModule.get()) << name.toUtf8();
    EXPECT_EQ(pLinker->loadModule(name + OD_T(".tx"), true).get(), pModule.get()) << name.toUtf8();
  }
  // The list holds names without extension, so "RcsFileServices.tx" is reduced to its base name
  // before it is looked for.
  for (const OdChar* name : {OD_T("RxRasterServices"), OD_T("TD_UndoHistory"), OD_T("ExEntityIntersection"),
                             OD_T("RcsFileServices.tx"), OD_T("DbConstraints")})
    EXPECT_TRUE(names.contains(odrxModuleBaseName(name))) << OdString(name).toUtf8();

  // "TD_Db" is one module however often it is asked for, and loadApp locks it.
  OdRxModulePtr pDb1 = pLinker->loadModule(OD_T("TD_Db.dll"), false);
  OdRxModulePtr pDb2 = pLinker->loadApp(OD_T("TD_Db"), false);
  EXPECT_EQ(pDb1.get(), pDb2.get());
  // Refused because loadApp holds a lock on the module. The unloadApp at the end of the test
  // releases it.
  EXPECT_FALSE(pLinker->unloadModule(OD_T("TD_Db")));
  EXPECT_NE(OdDbDatabase::desc(), nullptr);  // its classes are registered

  for (const OdChar* missing : {OD_T("WinBitmap.txv"), OD_T("WinOpenRL.txv"), OD_T("TD_DgnDb.tx"),
                                OD_T("TD_BimDb.tx"), OD_T("TD_TigDb.tx")})
    EXPECT_TRUE(pLinker->loadModule(missing, true).isNull()) << OdString(missing).toUtf8();
  EXPECT_THROW(pLinker->loadModule(OD_T("TD_DgnDb.tx"), false), OdError);
  pLinker->unloadApp(OD_T("TD_Db"));
}

// The drawing's services hand out the platform's pattern manager, so that a
// pattern added through them is one every hatch finds.
TEST(OdDbHostServicesDefaultsTest, PatternManagerIsThePlatformsOne)
{
  OdDbTestHostServices& svcs = freshServices();
  ASSERT_NE(svcs.patternManager(), nullptr);
  // Compares addresses: an equal but separate manager would not share the patterns added to it.
  EXPECT_EQ(svcs.patternManager(), &OdHatchPatternManager::instance());
  EXPECT_TRUE(svcs.patternManager()->hasPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), OdDb::kEnglish));
}

} // namespace
