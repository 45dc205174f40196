// Finding files: the search order over the drawing, program, module, font,
// pattern and plot style folders, module names, "..", absolute names and case.
#include "kvnAppHostTestSupport.h"
#include "IkvnAppSettings.h"

#include "kvnOdAppProps.h"
#include "kvnFakeProjectManager.h"

#include "OdError.h"
#include "OdqServicesState.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// Gives each source of the search a folder of its own: "extra" through the command line, "acad"
// through the environment, "templates" through the settings and "drawings" through the saved
// drawing. The folder of a result then tells which source found it.
class FindFileTest : public HostTest
{
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    m_extra = folder(QStringLiteral("extra"));
    m_acad = folder(QStringLiteral("acad"));
    m_templates = folder(QStringLiteral("templates"));
    m_drawings = folder(QStringLiteral("drawings"));
    // The environment belongs to the whole process, so TearDown has to unset it or later tests
    // would search this folder too.
    qputenv("ACAD", m_acad.toUtf8());
    m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    m_settings->setValue(QStringLiteral("project_manager/vars/templatesFolder"), m_templates);
    // The services get a bare pointer while the fixture owns the settings; TearDown therefore
    // passes null before the unique_ptr destroys them.
    m_services.setApplicationSettings(m_settings.get());
    m_pDb = savedDrawing(QStringLiteral("site.dwg"));
  }
  void TearDown() override
  {
    // The drawing has to be let go while the platform is still running, so this comes before the
    // base class takes the host down.
    m_pDb.release();
    m_services.setApplicationSettings(nullptr);
    qunsetenv("ACAD");
    HostTest::TearDown();
  }
  QStringList arguments() const override
  {
    // The path is built from m_dir and not taken from m_extra, which has no value until
    // HostTest::SetUp has returned.
    return {QStringLiteral("QuillonOrbis"), QStringLiteral("/S"), m_dir.filePath(QStringLiteral("extra"))};
  }

  // With withDrawing false the search gets no database, and only a file being opened can then
  // supply a drawing folder.
  QString find(const QString& name, int hint, bool withDrawing = true)
  {
    return m_services
      .findFile(OdString::fromQString(name), withDrawing ? m_pDb.get() : nullptr,
                OdDbBaseHostAppServices::FindFileHint(hint))
      .toQString();
  }

  QString m_extra, m_acad, m_templates, m_drawings;
  std::unique_ptr<QSettings> m_settings;
  OdDbDatabasePtr m_pDb;
};

struct Case
{
  const char* what;
  QStringList files;   // created below the test folder
  const char* name;    // "@" stands for the test folder
  // The rows use 1 for .shx, 3 for TrueType, 5 for drawings, 6 for patterns and 7 for modules; 0
  // adds no suffix, so "readme" does not find readme.txt.
  int hint;
  const char* expected;  // relative to the test folder; empty: not found
};

TEST_F(FindFileTest, SearchOrderAndNamesFollowTheTable)
{
  // The order is proved pair by pair: a row puts the same name into two or more folders and
  // expects the earlier one, from drawing over program, module folders and ACAD to templates. For
  // modules "libfoo.so" is cut to "foo" and then found as foo_24.1_16.dll.
  const Case cases[] = {
    {"empty name", {}, "", 0, ""},
    {"module name with .dll becomes the suffixed module", {"program/kvnDbCore_24.1_16.tx"}, "kvnDbCore.dll", 0,
     "program/kvnDbCore_24.1_16.tx"},
    {"plain .tx is tried before the suffixed file", {"program/kvnDbCore.tx", "program/kvnDbCore_24.1_16.tx"},
     "kvnDbCore", 7, "program/kvnDbCore.tx"},
    {"lib prefix and .so dropped", {"program/foo_24.1_16.dll"}, "libfoo.so", 7, "program/foo_24.1_16.dll"},
    {"module suffix given", {"program/bar_24.1_16.tx"}, "bar_24.1_16", 7, "program/bar_24.1_16.tx"},
    {"modules are not looked up in the command-line folders", {"extra/mod.tx"}, "mod", 7, ""},
    {"other files are", {"extra/mod.shx"}, "mod", 1, "extra/mod.shx"},
    {"a bare name with hint 0 only as it is", {"program/readme.txt"}, "readme", 0, ""},
    {"drawing folder first", {"drawings/hatch.pat", "program/hatch.pat", "templates/hatch.pat"}, "hatch.pat", 6,
     "drawings/hatch.pat"},
    {"program folder before the module folders", {"program/hatch.pat", "extra/hatch.pat"}, "hatch", 6,
     "program/hatch.pat"},
    {"module folders before ACAD", {"extra/hatch.pat", "acad/hatch.pat"}, "hatch.pat", 6, "extra/hatch.pat"},
    {"ACAD before the templates folder", {"acad/hatch.pat", "templates/hatch.pat"}, "hatch.pat", 6,
     "acad/hatch.pat"},
    {"templates folder for patterns", {"templates/hatch.pat"}, "hatch.pat", 6, "templates/hatch.pat"},
    {"templates folder for linetypes of any hint", {"templates/lines.lin"}, "lines.lin", 0, "templates/lines.lin"},
    {"ACAD folders only for fonts and patterns", {"acad/plan.dwg"}, "plan", 5, ""},
    {"TrueType suffixes in order", {"acad/face.otf", "acad/face.ttc"}, "face", 3, "acad/face.ttc"},
    {"file part of a name with folders", {"drawings/x.shx"}, "sub/x.shx", 1, "drawings/x.shx"},
    {"backslash folders of drawings", {"drawings/y.shx"}, "sub\\y.shx", 1, "drawings/y.shx"},
    {"never above a searched folder", {"secret.shx"}, "../secret.shx", 1, ""},
    {"never above a searched folder, backslashes", {"secret2.shx"}, "..\\secret2.shx", 1, ""},
    {"dot-dot alone is no file", {}, "..", 0, ""},
    {"an absolute name that exists", {"elsewhere/abs.shx"}, "@/elsewhere/abs.shx", 1, "elsewhere/abs.shx"},
    {"an absolute name that does not exist, by its file part", {"drawings/gone.shx"}, "@/nowhere/gone.shx", 1,
     "drawings/gone.shx"},
    {"names are case-sensitive", {"drawings/lower.shx"}, "LOWER.shx", 1, ""},
    {"the suffix is tried lower-cased", {"drawings/Mixed.pat"}, "Mixed.PAT", 6, "drawings/Mixed.pat"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    QTemporaryDir scratch;
    QStringList made;
    // The rows share one set of folders, so the files made here are removed at the end of the row.
    // A hatch.pat left in "drawings" would win every later hatch.pat row.
    for (const QString& file : c.files)
      made.append(touch(m_dir.filePath(file)));
    const QString name = QString::fromUtf8(c.name).replace(QLatin1Char('@'), m_dir.path());
    // An empty expectation is kept apart, because joining it to the test folder would give the
    // folder's own path instead of "not found".
    const QString expected = *c.expected ? QFileInfo(m_dir.filePath(QString::fromUtf8(c.expected))).absoluteFilePath()
                                         : QString();
    EXPECT_EQ(find(name, c.hint), expected);
    for (const QString& file : made)
      QFile::remove(file);
  }
}

TEST_F(FindFileTest, PlotStyleTablesComeFromTheDocumentsFolderOrTheConfiguredPath)
{
  const QString documents =
    QDir(kvnFindService<IkvnAppSettings>()->appDocumentsFolder()).filePath(QStringLiteral("PlotStyles"));
  touch(QDir(documents).filePath(QStringLiteral("mono.ctb")));
  EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QDir(documents).filePath(QStringLiteral("mono.ctb")));

  // The content library's PlotStyles folder comes before the documents
  // folder, once it exists; a library without one leaves the documents folder.
  {
    // The block limits the life of the fake manager, which is unregistered before it is destroyed.
    kvnFakeProjectManager projects;
    projects.library = folder(QStringLiteral("library"));
    IkvnServices::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
    // The library folder exists but has no PlotStyles folder yet, so the documents folder still
    // answers.
    EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QDir(documents).filePath(QStringLiteral("mono.ctb")));
    const QString library = QDir(projects.library).filePath(QStringLiteral("PlotStyles"));
    touch(QDir(library).filePath(QStringLiteral("mono.ctb")));
    touch(QDir(documents).filePath(QStringLiteral("named.stb")));
    EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QDir(library).filePath(QStringLiteral("mono.ctb")));
    // Once the library has its folder, the documents folder is not searched at all: named.stb lies
    // only there and is not found.
    EXPECT_EQ(find(QStringLiteral("named.stb"), 0), QString());
    IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  }
  // With the manager gone the documents folder answers again, so the choice is made on each search
  // and not kept.
  EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QDir(documents).filePath(QStringLiteral("mono.ctb")));

  // A configured plot style path replaces the documents folder.
  kvnOdAppProps props;
  ASSERT_TRUE(props.startUp(kvn::testing::currentHome()->configPath()));
  IkvnServices::instance()->registerService(QStringLiteral("kvn.IAppProps"), &props);
  const QString styles = folder(QStringLiteral("styles"));
  ASSERT_TRUE(props.setValue(OD_T("Vars/ddplotstylepaths"), OdVariant(OdString::fromQString(styles)), OdString()));
  // The configured folder is still empty while mono.ctb lies in the documents folder: finding
  // nothing shows that there is no falling back.
  EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QString());
  touch(QDir(styles).filePath(QStringLiteral("mono.ctb")));
  EXPECT_EQ(find(QStringLiteral("mono.ctb"), 0), QDir(styles).filePath(QStringLiteral("mono.ctb")));

  // "Vars/acad" of the application properties wins over the environment.
  const QString acad = folder(QStringLiteral("acad2"));
  touch(QDir(acad).filePath(QStringLiteral("font2.shx")));
  ASSERT_TRUE(props.setValue(OD_T("Vars/acad"), OdVariant(OdString::fromQString(acad)), OD_T("folder")));
  // font2.shx exists only in acad2, and ACAD still names the other folder, so the path can only
  // come from the property. Hint 1 supplies the .shx.
  EXPECT_EQ(find(QStringLiteral("font2"), 1), QDir(acad).filePath(QStringLiteral("font2.shx")));
  IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
}

TEST_F(FindFileTest, TheFileBeingOpenedNamesTheDrawingFolderAndComesBackAfterwards)
{
  const QString other = folder(QStringLiteral("other"));
  touch(QDir(other).filePath(QStringLiteral("near.shx")));
  // No file "plan" is made: only the folder part of the name counts for the search.
  const OdString opened = OdString::fromQString(QDir(other).filePath(QStringLiteral("plan")));
  QString during;
  EXPECT_TRUE(m_services.callWithCurrentFile(
    [&](OdRxObject*, const OdString&, int) {
      // Searched without a drawing, so near.shx can only be found through the file that is current
      // during the call.
      during = find(QStringLiteral("near.shx"), 1, false);
      return true;
    },
    nullptr, opened, 0));
  EXPECT_EQ(during, QDir(other).filePath(QStringLiteral("near.shx")));
  // The file is current only while the function runs; the same search finds nothing afterwards.
  EXPECT_EQ(find(QStringLiteral("near.shx"), 1, false), QString());

  // The exception reaches the caller, and the search after it shows that the earlier current file
  // was put back on this way out as well.
  EXPECT_THROW(m_services.callWithCurrentFile(
                 [](OdRxObject*, const OdString&, int) -> bool { throw OdError(eInvalidInput); }, nullptr, opened, 0),
               OdError);
  EXPECT_EQ(find(QStringLiteral("near.shx"), 1, false), QString());
  // Without a function there is nothing to run, and the answer is false.
  EXPECT_FALSE(m_services.callWithCurrentFile(nullptr, nullptr, opened, 0));
}

TEST_F(FindFileTest, ModuleFilesOfTheBridgeAnswerTrueWhenFound)
{
  touch(QDir(m_appFolder).filePath(QStringLiteral("kvnThing_24.1_16.tx")));
  OdString name = OD_T("kvnThing.tx");
  OdString error;
  // The name goes in and comes out: on success the bare "kvnThing.tx" is replaced by the full path
  // of the suffixed file, on failure it stays as it was given.
  EXPECT_TRUE(m_services.findModuleFile(name, &error));
  EXPECT_EQ(name.toQString(), QDir(m_appFolder).filePath(QStringLiteral("kvnThing_24.1_16.tx")));
  OdString missing = OD_T("kvnNothing");
  EXPECT_FALSE(m_services.findModuleFile(missing, &error));
  EXPECT_EQ(missing, OdString(OD_T("kvnNothing")));
}

TEST_F(FindFileTest, FontFacesKeepTheirStyleAndAreFoundInSubFolders)
{
  const QString system = QStringLiteral("/usr/share/fonts/truetype/dejavu");
  if (!QFileInfo::exists(QDir(system).filePath(QStringLiteral("DejaVuSans-BoldOblique.ttf"))))
    GTEST_SKIP() << "no DejaVu Sans obliques (fonts-dejavu-extra, which scripts/install-deps installs)";
  // Neutral file names, two levels down: only the fonts' own names tell the styles apart.
  const QString fonts = folder(QStringLiteral("fonts/truetype/sans"));
  // One file for each pairing of bold and italic, so a lookup that ignored either flag would
  // return the wrong copy.
  const struct { const char* source; const char* copy; bool bold, italic; } faces[] = {
    {"DejaVuSans.ttf", "a.ttf", false, false},
    {"DejaVuSans-Bold.ttf", "b.ttf", true, false},
    {"DejaVuSans-Oblique.ttf", "c.ttf", false, true},
    {"DejaVuSans-BoldOblique.ttf", "d.ttf", true, true},
  };
  for (const auto& f : faces)
    ASSERT_TRUE(QFile::copy(QDir(system).filePath(QString::fromLatin1(f.source)),
                            QDir(fonts).filePath(QString::fromLatin1(f.copy))));
  // Only the top folder is passed, while the copies lie two levels below it, so the lookup has to
  // go down into sub-folders.
  const QStringList folders = {folder(QStringLiteral("fonts"))};
  // The counter is static and may already have been raised by other lookups, so only the
  // difference counts.
  const int readsBefore = OdqServicesState::fontFolderReads();
  for (const auto& f : faces)
  {
    SCOPED_TRACE(f.source);
    EXPECT_EQ(OdqServicesState::findFontFace(folders, QStringLiteral("DejaVu Sans"), f.bold, f.italic),
              QDir(fonts).filePath(QString::fromLatin1(f.copy)));
  }
  // The folder was read for the first lookup only.
  EXPECT_EQ(OdqServicesState::fontFolderReads(), readsBefore + 1);
  // An unknown family gives an empty path, not the nearest face.
  EXPECT_EQ(OdqServicesState::findFontFace(folders, QStringLiteral("No Such Face"), true, false), QString());
}

} // namespace
