// "dependencies": the description of the drawing's external files, and the
// command with and without its drawing and the property services.
#include "kvnDependenciesCommand.h"
#include "kvnMaterialCommands.h"

#include "kvnModuleTest.h"
#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "ExDbCommandContext.h"
#include "OdEdInputSource.h"
#include "OdFileDependencyManager.h"
#include "OdPropContext.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"

#include <QStringList>
#include <QTemporaryDir>

namespace
{
// Gives each test a started platform and a fresh metric drawing, and takes both down again.
class DependenciesTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_db = m_services.createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    // The handler is static and may hold references to a test's local variables, so it must not
    // outlive the test. The drawing is released before the platform it depends on is stopped.
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    m_db.release();
    stopPlatform();
  }
  // The description's lines without their indentation.
  QStringList describe()
  {
    // Builds the property source from the drawing's dependency manager as it is now and returns
    // its XML as trimmed lines, one element a line. Tests can therefore change the manager first
    // and compare whole elements afterwards.
    OdFileDependencyManagerPtr deps = m_db->fileDependencyManager();
    ConfigurablePropBasePtr source;
    // The callback refers to the local deps, which is sound because source is used and dropped
    // within this function.
    createDependencyPropSource(
      source, OD_T("Database Dependencies"),
      [&deps](OdPropContext& root) { return writeDependencyProperties(*deps, root); }, nullptr, nullptr, OdString());
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    QStringList lines;
    for (const QString& line : xml.toQString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      lines << line.trimmed();
    return lines;
  }
  static QStringList matching(const QStringList& lines, const QString& text)
  {
    return lines.filter(text);
  }
  // The input script is empty, since the command is expected to run without asking for anything.
  // Source and context are members and so stay alive after the call.
  void run()
  {
    m_source = OdEdScriptedInputSource::createObject({});
    m_context = ExDbCommandContext::createObject(m_source.get(), m_db.get());
    dependenciesCommand(m_context.get());
  }

  OdStaticRxObject<OdDbTestHostServices> m_services;
  OdDbDatabasePtr m_db;
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

// Turns a thrown OdError into its description so that a test can compare it; an empty string means
// that nothing was thrown. Exceptions of other types pass through and fail the test.
QString errorOf(const std::function<void()>& body)
{
  try
  {
    body();
  }
  catch (const OdError& e)
  {
    return e.description().toQString();
  }
  return QString();
}
} // namespace

TEST_F(DependenciesTest, ADrawingWithoutDependenciesShowsOnlyTheHeader)
{
  const QStringList lines = describe();
  // Twelve lines are the category, the header row and the header's ten labels, at positions 2 to
  // 11. The test must stop here on another count, as the lines are indexed below.
  ASSERT_EQ(lines.size(), 12) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral(
                        R"(<Property Path="" Name="Dependencies" Type="category" expandable="false" Hidden="false" />)"));
  EXPECT_EQ(lines[1], QStringLiteral(R"(<Property Path="Dependencies" Name="header" Type="category" )"
                                     R"(layout="horizontal" expandable="false" VisibleName="" />)"));
  EXPECT_EQ(lines[2], QStringLiteral(R"(<Property Path="Dependencies/header" Name="entryIndexLabel" Value="Index" )"
                                     R"(Type="label" Enabled="false" VisibleName="Index" fixedwidth="true" />)"));
  EXPECT_TRUE(lines[11].contains(QStringLiteral(R"(Name="entryReferenceCountLabel" Value="Reference Count")")));
}

TEST_F(DependenciesTest, RowsAreNumberedFromZeroWhileTheIndexColumnJumps)
{
  OdFileDependencyManagerPtr deps = m_db->fileDependencyManager();
  // The entries get the indexes 1, 2 and 3. Creating the same material file a second time adds no
  // entry but raises its count to 2, and erasing index 2 leaves a gap: two rows remain, row_0 with
  // index 1 and row_1 with index 3.
  deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), true);
  const OdUInt32 gone = deps->createEntry(OD_T("Acad:Image"), OD_T("old.png"));
  deps->createEntry(OD_T("Materials"), OD_T("wood & stone.jpg"));
  deps->createEntry(OD_T("Materials"), OD_T("wood & stone.jpg"));
  deps->eraseEntry(gone, true);

  const QStringList lines = describe();
  const QStringList rows = matching(lines, QStringLiteral(R"(Path="Dependencies" Name="row_)"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], QStringLiteral(R"(<Property Path="Dependencies" Name="row_0" Type="category" )"
                                    R"(expandable="false" VisibleName="" layout="horizontal" />)"));
  EXPECT_TRUE(rows[1].contains(QStringLiteral(R"(Name="row_1")")));
  // One line for each of the ten columns, matching the header's ten labels.
  EXPECT_EQ(matching(lines, QStringLiteral("Path=\"Dependencies/row_1\"")).size(), 10);

  const QStringList indexes = matching(lines, QStringLiteral("Name=\"entryIndex\""));
  ASSERT_EQ(indexes.size(), 2);
  EXPECT_EQ(indexes[0], QStringLiteral(R"(<Property Path="Dependencies/row_0" Name="entryIndex" Value="1" Type="int" )"
                                       R"(Enabled="false" VisibleName="" fixedwidth="true" />)"));
  EXPECT_TRUE(indexes[1].contains(QStringLiteral(R"(Value="3")"))) << "the manager's own index";
  const QStringList graphics = matching(lines, QStringLiteral("Name=\"entryAffectsGraphics\""));
  // The font was created with true as its last argument; the texture was created without one and
  // reads false.
  EXPECT_TRUE(graphics[0].contains(QStringLiteral(R"(Value="true" Type="bool")")));
  EXPECT_TRUE(graphics[1].contains(QStringLiteral(R"(Value="false" Type="bool")")));
  const QStringList counts = matching(lines, QStringLiteral("Name=\"entryReferenceCount\""));
  EXPECT_TRUE(counts[1].contains(QStringLiteral(R"(Value="2" Type="int")")));
  EXPECT_FALSE(matching(lines, QStringLiteral(R"(Value="wood &amp; stone.jpg" Type="string")")).isEmpty())
    << "values are escaped";
}

TEST_F(DependenciesTest, TheDrawingsOwnFilesAreListedInTheManagersOrder)
{
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("plan.png"));
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These five bytes are the size expected in the listing further down.
  file.write("12345");
  file.close();
  {
    // Sets up one source of each kind: an image definition, a material's texture map and a light
    // with a web file. The block closes all of them before the description is read. None is
    // entered in the manager by hand, so the rows must come from the drawing's objects.
    OdDbDictionaryPtr named = m_db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId images = named->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(OdString::fromQString(image));
    OdDbDictionaryPtr(images.safeOpenObject(OdDb::kForWrite))->setAt(OD_T("plan"), def);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("Grass"));
    OdDbMaterialMap map;
    map.setSource(OdDbMaterialMap::kFile);
    map.setSourceFileName(OD_T("grass.jpg"));
    // Only the image exists on disk. The texture and the light's file are bare names, which is why
    // the size expected for the texture is 0.
    material->setDiffuse(OdDbMaterialColor(), map);
    OdDbDictionaryPtr(m_db->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite))->setAt(OD_T("Grass"), material);
    OdDbLightPtr light = OdDbLight::createObject();
    light->setLightType(OdDbLight::kWebLight);
    light->setWebFile(OD_T("lamp.ies"));
    OdDbBlockTableRecordPtr(m_db->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(light);
  }
  const QStringList lines = describe();
  EXPECT_EQ(matching(lines, QStringLiteral(R"(Path="Dependencies" Name="row_)")).size(), 3);
  QStringList files;
  // Cuts out the text between Value=" and the next quote: from Value="grass.jpg" Type="string" it
  // keeps grass.jpg.
  for (const QString& line : matching(lines, QStringLiteral("Name=\"entryFileName\"")))
    files << line.section(QStringLiteral("Value=\""), 1).section(QLatin1Char('"'), 0, 0);
  // The image comes first, then the material's texture, then the light's file.
  EXPECT_EQ(files, (QStringList{image, QStringLiteral("grass.jpg"), QStringLiteral("lamp.ies")}));
  const QStringList sizes = matching(lines, QStringLiteral("Name=\"entryFileSize\""));
  ASSERT_EQ(sizes.size(), 3);
  EXPECT_TRUE(sizes[0].contains(QStringLiteral(R"(Value="5")"))) << "the found file's size";
  EXPECT_TRUE(sizes[1].contains(QStringLiteral(R"(Value="0")"))) << "not found";
  const QStringList graphics = matching(lines, QStringLiteral("Name=\"entryAffectsGraphics\""));
  EXPECT_TRUE(graphics[2].contains(QStringLiteral(R"(Value="false")"))) << "a light profile draws nothing";
}

TEST_F(DependenciesTest, TheCommandShowsTheListingAndRefusesEdits)
{
  // Must run before the services are registered, as it expects the command to fail for want of
  // them. The null context below is refused with a different message.
  EXPECT_EQ(errorOf([&] { run(); }), QStringLiteral("Properties service unavailable"));
  EXPECT_EQ(errorOf([&] { dependenciesCommand(nullptr); }), QStringLiteral("No Database"));

  registerPropServices();
  installPropDialogWork(&OdqPropDialogWork::instance());
  m_db->fileDependencyManager()->createEntry(OD_T("Materials"), OD_T("grass.jpg"));
  // Read after the entry was created, so that a change made by that step is not blamed on the
  // command.
  const OdString before = OdString::fromQString(QString::number(m_db->isModified()));
  QStringList titles;
  QSize minimum;
  // Takes the place of the user at the dialog: it notes title and minimum size and answers with 1
  // straight away. Each call adds a title, so the single title expected below also proves that the
  // dialog was opened once.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    titles << dialog->windowTitle();
    minimum = dialog->minimumSize();
    return 1;
  });
  EXPECT_TRUE(errorOf([&] { run(); }).isEmpty());
  EXPECT_EQ(titles, QStringList{QStringLiteral("Database Dependencies")});
  EXPECT_GE(minimum.width(), 600);
  EXPECT_GE(minimum.height(), 600);
  EXPECT_EQ(OdString::fromQString(QString::number(m_db->isModified())), before) << "the drawing is left alone";
  // Undoes the registration, so that a later test again starts without the property services.
  installPropDialogWork(nullptr);
  unregisterPropServices();
}
