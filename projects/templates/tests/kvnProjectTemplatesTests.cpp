// The built-in templates: installed into the user templates folder and into
// projects, what they hold, and their use on drawings of a project.
#include "ProjectFilesManager.h"
#include "kvnProjectTemplates.h"
#include "kvnDisplayUnitsRecord.h"
#include "kvnRemappingTestSupport.h"

#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"
#include "kvnTestSupport.h"

#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbLinetypeTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSizeF>
#include <QTemporaryDir>

namespace
{
// Fixture with a project in m_dir/work and "user templates" beside it as the user's folder. SetUp
// does not call prepareTemplates, so a test that needs the installed files calls it first.
class TemplatesTest : public RemappingTest
{
protected:
  void SetUp() override
  {
    RemappingTest::SetUp();
    // The remapping dialog is answered with OK.
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
    // The value 1 is QDialog::Accepted, so the code after the dialog runs as if the user had
    // confirmed it.
    OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 1; });
    ASSERT_TRUE(m_dir.isValid());
    m_user = m_dir.filePath(QStringLiteral("user templates"));
    // The setting points into m_dir before the project is opened, so the tests do not fill the
    // real templates folder of whoever runs them.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), m_user);
    QString error;
    m_files = ProjectFilesManager::openFolder(m_dir.filePath(QStringLiteral("work")), &error);
    ASSERT_TRUE(m_files) << error.toStdString();
    m_files->setRootFolder(m_files->rootPath(), false);
  }
  void TearDown() override
  {
    // The project goes first, while the services and the setting are still in place. The handler,
    // the services and the setting are shared by the whole process and would otherwise reach the
    // next test.
    m_files.reset();
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    installPropDialogWork(nullptr);
    unregisterPropServices();
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
    RemappingTest::TearDown();
  }
  QString project(const QString& name) const { return m_files->rootPath() + QStringLiteral("/Templates/") + name; }
  QString models(const QString& name) const { return m_files->rootPath() + QStringLiteral("/Models/") + name; }
  // A drawing of the project made from the template, with extra layers.
  QString drawingFromTemplate(const QString& name, const QStringList& extraLayers)
  {
    // Reads the project's own default.dwt, so prepareTemplates must have run. An empty extraLayers
    // list gives a drawing with exactly the template's names, and each name in the list adds one
    // difference.
    OdDbDatabasePtr db = m_hostServices.readFile(OdString::fromQString(project(QStringLiteral("default.dwt"))));
    for (const QString& layer : extraLayers)
      addLine(db, addLayer(db, layer, 4));
    QDir().mkpath(m_files->rootPath() + QStringLiteral("/Models"));
    db->writeFile(OdString::fromQString(models(name)));
    return models(name);
  }

  QTemporaryDir m_dir;
  QString m_user;
  // Declared after m_dir, so it is destroyed before the temporary folder it works in is removed.
  std::unique_ptr<ProjectFilesManager> m_files;
};
} // namespace

// Compares the bytes along the whole way, resource to user folder to project, and then runs
// prepareTemplates again over a changed state to see what is replaced and what is left.
TEST_F(TemplatesTest, TheFiveFilesAreInstalledCompletedAndKept)
{
  kvnProjectTemplates::prepareTemplates(m_files.get());
  for (const QString& name : kvnProjectTemplates::fileNames())
  {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(kvn::testing::readFile(m_user + QLatin1Char('/') + name), kvn::testing::readFile(QStringLiteral(":/templates/") + name));
    EXPECT_EQ(kvn::testing::readFile(project(name)), kvn::testing::readFile(m_user + QLatin1Char('/') + name));
    EXPECT_FALSE(kvn::testing::readFile(project(name)).isEmpty());
    // The import record is keyed by the lower-case path in the project, "/templates/uvchecker.png"
    // for uvChecker.png, and names the file in the user folder as the source, not the resource.
    EXPECT_EQ(m_files->importPaths().value(QStringLiteral("/templates/") + name.toLower()).toString(),
              m_user + QLatin1Char('/') + name);
  }
  EXPECT_EQ(kvn::testing::readFile(project(QStringLiteral("import.dwt"))), kvn::testing::readFile(project(QStringLiteral("empty.dwt"))));

  // A user's own default.dwt stays and reaches the next project; a deleted file comes back.
  QFile::remove(m_user + QStringLiteral("/default.dwt"));
  {
    QFile mine(m_user + QStringLiteral("/default.dwt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    // Four bytes that are no drawing: the installation goes by presence and does not look into the
    // file, so they have to arrive unchanged.
    mine.write("mine");
  }
  QFile::remove(m_user + QStringLiteral("/acadiso.lin"));
  // The project's copy has to go as well, since a file the project already holds is not imported
  // again.
  QFile::remove(project(QStringLiteral("default.dwt")));
  kvnProjectTemplates::prepareTemplates(m_files.get());
  EXPECT_EQ(kvn::testing::readFile(m_user + QStringLiteral("/default.dwt")), QByteArray("mine"));
  EXPECT_EQ(kvn::testing::readFile(project(QStringLiteral("default.dwt"))), QByteArray("mine"));
  EXPECT_EQ(kvn::testing::readFile(m_user + QStringLiteral("/acadiso.lin")), kvn::testing::readFile(QStringLiteral(":/templates/acadiso.lin")));
}

TEST_F(TemplatesTest, TheTemplatesHoldWhatTheyPromise)
{
  for (const char* name : {"default.dwt", "import.dwt"})
  {
    SCOPED_TRACE(name);
    QTemporaryDir out;
    const QString path = out.filePath(QString::fromLatin1(name));
    // The drawing reader knows nothing of Qt resource paths, so the template is first copied out
    // to a real file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/") + QLatin1String(name), path));
    OdDbDatabasePtr db = m_hostServices.readFile(OdString::fromQString(path));
    EXPECT_EQ(db->getINSUNITS(), OdDb::kUnitsMeters);
    // The record holds the unit as text. 6 is the INSUNITS number of metres, the same unit the
    // line above checks.
    EXPECT_EQ(kvnDisplayUnitsRecord(db), QStringLiteral("6")) << "the display units recorded with the unit";
    EXPECT_EQ(db->getMEASUREMENT(), OdDb::kMetric);
    EXPECT_FALSE(record(db->getLayerTableId(), QStringLiteral("0")).isNull());
    EXPECT_FALSE(record(db->getTextStyleTableId(), QStringLiteral("Standard")).isNull());
    EXPECT_FALSE(record(db->getDimStyleTableId(), QStringLiteral("Standard")).isNull());
    for (const char* linetype : {"ByLayer", "ByBlock", "Continuous"})
      EXPECT_FALSE(record(db->getLinetypeTableId(), QString::fromLatin1(linetype)).isNull()) << linetype;
    for (const char* material : {"Global", "ByLayer", "ByBlock"})
      EXPECT_FALSE(materialNamed(db, QString::fromLatin1(material)).isNull()) << material;
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_FALSE(db->getPaperSpaceId().isNull());
    // One paper layout, on an ISO A4 landscape sheet in millimetres.
    OdDbLayoutPtr layout = OdDbLayout::cast(db->findLayoutNamed(OD_T("Layout1")).openObject());
    ASSERT_FALSE(layout.isNull());
    EXPECT_EQ(layout->getBlockTableRecordId(), db->getPaperSpaceId());
    double width = 0, height = 0;
    layout->getPlotPaperSize(width, height);
    EXPECT_EQ(QSizeF(width, height), QSizeF(297, 210));
    EXPECT_EQ(layout->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
  }
  QImage checker;
  ASSERT_TRUE(checker.load(QStringLiteral(":/templates/uvChecker.png")));
  EXPECT_EQ(checker.width(), checker.height());
  // The checker is eight squares wide. For 512 pixels, 512 / 8 + 1 is 65, the second pixel column
  // of the second square. Both sampled pixels lie in the margin above and left of the printed
  // numbers.
  EXPECT_NE(checker.pixel(1, 1), checker.pixel(checker.width() / 8 + 1, 1)) << "two colours side by side";

  // The linetype file: the shipped source, loaded by the platform with every name.
  EXPECT_EQ(kvn::testing::readFile(QStringLiteral(":/templates/acadiso.lin")), kvn::testing::readFile(QStringLiteral(KVN_TEMPLATES_SOURCE_LIN)));
  QTemporaryDir out;
  const QString lin = out.filePath(QStringLiteral("acadiso.lin"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/acadiso.lin"), lin));
  OdDbDatabasePtr db = newDrawing();
  db->loadLineTypeFile(OD_T("*"), OdString::fromQString(lin));
  const QStringList names = {"CENTER", "DOTTED", "HIDDEN", "DASHED", "DASH2", "DASHDOT", "DASH2DOT", "BORDER",
                             "DIVIDE", "PHANTOM", "FENCELINE", "FENCELINE1", "FENCELINE2", "FENCELINE21", "TRACK",
                             "BATTING", "HOT_WATER", "GAS_LINE", "ZIGZAG", "DIAMONDSmall", "DIAMOND", "STAR4",
                             "STAR4Rot45", "XLINE", "TRILINE", "FIVELINE", "SINUS"};
  for (const QString& name : names)
    EXPECT_FALSE(record(db->getLinetypeTableId(), name).isNull()) << name.toStdString();
  OdDbLinetypeTableRecordPtr center =
    OdDbLinetypeTableRecord::cast(record(db->getLinetypeTableId(), QStringLiteral("CENTER")).safeOpenObject());
  // A positive length is a dash and a negative one a gap, so CENTER starts with a dash of 31.75
  // and a gap of 6.35. The count is asserted first because the lengths are read by index.
  ASSERT_EQ(center->numDashes(), 4);
  EXPECT_DOUBLE_EQ(center->dashLengthAt(0), 31.75);
  EXPECT_DOUBLE_EQ(center->dashLengthAt(1), -6.35);
  // The patterns in the file's order, as the table lists them.
  QStringList inFile;
  // A pattern begins with a line such as "*CENTER,description". The comma is at index 7 there, so
  // mid(1, 6) takes CENTER without the star.
  for (const QByteArray& line : kvn::testing::readFile(lin).split('\n'))
    if (line.startsWith('*'))
      inFile << QString::fromLatin1(line.mid(1, line.indexOf(',') - 1));
  EXPECT_EQ(inFile, names);
}

TEST_F(TemplatesTest, MatchingAndApplyingOnDrawingsOfTheProject)
{
  kvnProjectTemplates::prepareTemplates(m_files.get());
  const QString templatePath = project(QStringLiteral("default.dwt"));
  const QString same = drawingFromTemplate(QStringLiteral("same.dwg"), {});
  const QString extra = drawingFromTemplate(QStringLiteral("extra.dwg"), {QStringLiteral("Fence")});
  // The bytes are taken before the first comparison, so the checks below show that matching does
  // not save either file.
  const QByteArray templateBefore = kvn::testing::readFile(templatePath), sameBefore = kvn::testing::readFile(same), extraBefore = kvn::testing::readFile(extra);
  QString error;
  EXPECT_TRUE(kvnProjectTemplates::drawingMatchesTemplate(templatePath, same, &error)) << error.toStdString();
  // The false here comes from the one extra layer Fence. Both files can be read, unlike in the
  // cases further down.
  EXPECT_FALSE(kvnProjectTemplates::drawingMatchesTemplate(templatePath, extra, &error));
  EXPECT_EQ(kvn::testing::readFile(templatePath), templateBefore);
  EXPECT_EQ(kvn::testing::readFile(same), sameBefore);
  EXPECT_EQ(kvn::testing::readFile(extra), extraBefore);

  // Unreadable files are named and nothing changes.
  const QString broken = models(QStringLiteral("broken.dwg"));
  {
    // The file exists and is a regular one, so it passes the checks on the path and fails in the
    // drawing reader itself.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a drawing");
  }
  EXPECT_FALSE(kvnProjectTemplates::applyTemplate(templatePath, broken, true, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("broken.dwg"))) << error.toStdString();
  // The missing path stands in the place of the template, which is read first, so the reason names
  // it although the drawing is readable.
  EXPECT_FALSE(kvnProjectTemplates::drawingMatchesTemplate(models(QStringLiteral("missing.dwg")), same, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("missing.dwg")));
  EXPECT_EQ(kvn::testing::readFile(templatePath), templateBefore);

  // Applying: the new layer is added to the template, the drawing saved in the project.
  ASSERT_TRUE(kvnProjectTemplates::applyTemplate(templatePath, extra, true, &error)) << error.toStdString();
  // The template is read from disk again, so the layer counts once it has been saved and not just
  // while it is in memory.
  OdDbDatabasePtr savedTemplate = m_hostServices.readFile(OdString::fromQString(templatePath));
  EXPECT_FALSE(record(savedTemplate->getLayerTableId(), QStringLiteral("Fence")).isNull());
  // The pair that differed above now agrees: Fence was carried into the template and not erased
  // from the drawing.
  EXPECT_TRUE(kvnProjectTemplates::drawingMatchesTemplate(templatePath, extra, &error));
}
