// The service: the hand-over order and the arc decision, its file-dialog
// answers, refused files, and the import command on files the tests wrote.
#include "QlnImporter.h"

#include "ImportOptionsDialog.h"
#include "kvnImportModelFile.h"
#include "kvnImporterReaders.h"
#include "kvnImporterModuleTest.h"
#include "kvnImporterTestSupport.h"
#include "kvnQlnTestSupport.h"

#include "kvnClaimedPictures.h"
#include "kvnConsoleService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdDbRasterImage.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs a document through the parser with a builder that only notes its calls, so a test can
// compare what is handed over, and in what order, without a drawing.
QStringList handedOver(const std::string& json)
{
  kvnRecordingBuilder builder;
  std::string failure;
  // ASSERT can be used only in functions that return nothing, so this is an EXPECT. After a
  // failure the caller still gets the calls noted so far.
  EXPECT_TRUE(parseLegacyDocument(utf16(json).c_str(), builder, &failure)) << failure;
  return builder.calls;
}

// The axes are passed as JSON objects and the angle in degrees. The centre, the layer and the
// style are left out, so the result depends on the angle and the frame alone.
std::string arcRecord(double angle, const std::string& i, const std::string& j)
{
  return "{\"arc\": {\"arc\": {\"r\": 1, \"angle\": " + std::to_string(angle) + ", \"i\": " + i + ", \"j\": " + j +
         "}}}";
}

// The entities stand before the layers and linetypes they use, and the first record holds a line
// and a point together. The order of the hand-over can therefore not be the order of the text. The
// three arcs are a quarter arc, a full circle and one with axes of unequal length.
const char* const kSitePlan =
  "{\"Entities\": [{\"line\": {\"layer\": 1, \"p1\": {\"x\": 0}, \"p2\": {\"x\": 10, \"y\": 5}},"
  " \"point\": {\"layer\": 2, \"point\": {\"x\": 3, \"y\": 4}}},"
  "{\"arc\": {\"arc\": {\"p\": {}, \"r\": 2, \"angle\": 90, \"i\": {\"x\": 1}, \"j\": {\"y\": 1}}}},"
  "{\"arc\": {\"arc\": {\"p\": {}, \"r\": 1, \"angle\": 360, \"i\": {\"x\": 1}, \"j\": {\"y\": 1}}}},"
  "{\"arc\": {\"arc\": {\"p\": {}, \"r\": 1, \"angle\": 90, \"i\": {\"x\": 2}, \"j\": {\"y\": 1}}}},"
  "{\"spol\": {\"layer\": 2, \"data\": {\"loop\": [{\"point\": {\"x\": 0}}, {\"point\": {\"x\": 4}},"
  " {\"point\": {\"x\": 4, \"y\": 4}}, {\"point\": {\"x\": 0}}]}}}],"
  " \"Layers\": [{\"id\": 1, \"name\": \"Paths\"}, {\"id\": 2, \"name\": \"Beds\", \"visible\": false}],"
  " \"Linetypes\": [{\"id\": 1, \"name\": \"DASHED\"}]}";

// Starts the platform with the importer module, a project folder with its templates, and an empty
// drawing in m_current. Tests reach the importer as a service, so registration and file reading
// are covered along with the parser and the builder.
class QlnImporterTest : public kvnImporterModuleTest
{
protected:
  void SetUp() override
  {
    kvnFakeReaders::reset();
    // An ASSERT that fails inside startImporter() returns from that function alone. This wrapper
    // makes SetUp() stop as well, before it uses services that did not start.
    ASSERT_NO_FATAL_FAILURE(startImporter(OD_T("kvnQlnImporterTests")));
    m_root = m_dir.filePath(QStringLiteral("garden"));
    QDir().mkpath(m_root + QStringLiteral("/Objects"));
    m_projects.reset(new kvnFakeProjectManager(m_root));
    // The application gets a bare pointer while the fixture owns the object, so TearDown() has to
    // unregister it before m_projects is destroyed.
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    QDir().mkpath(m_root + QStringLiteral("/Templates"));
    // The template is an empty metric drawing. Its folder must exist before this line and the copy
    // below, and the setting that follows points the application to it.
    odDbCreateDatabase(&m_services, OdDb::kMetric)->writeFile(OdString::fromQString(m_root + "/Templates/import.dwt"));
    QFile::copy(QStringLiteral(KVN_TEMPLATES_LIN), m_root + QStringLiteral("/Templates/acadiso.lin"));
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), m_root + "/Templates");
    m_current = odDbCreateDatabase(&m_services, OdDb::kMetric);
  }
  // The order matters: the drawing is let go and the setting and service are taken back while the
  // platform is still running, and stopPlatform() comes last because the lines before it still use
  // the application.
  void TearDown() override
  {
    // A test that failed early may leave an answer waiting for a dialog that never opened. Without
    // this, a dialog of a later test could take it.
    dropPendingAnswers();
    m_current.release();
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->hostServices = nullptr;
    // Tests count the boxes exactly, so none may be left over for the next one.
    app()->messageBoxes.clear();
    m_console = nullptr;
    stopPlatform();
  }
  // Returns the full path of the file written, so a call can stand directly where a path is
  // needed.
  QString write(const QString& name, const QByteArray& content)
  {
    return kvn::testing::writeFile(m_dir.filePath(name), content);
  }
  IkvnImporter* service() { return kvnFindService<IkvnImporter>(); }
  // Counts in the model space alone, and isKindOf() also accepts classes derived from the one
  // asked for.
  static int count(OdDbDatabase* pDb, OdRxClass* kind)
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      n += it->entity()->isKindOf(kind) ? 1 : 0;
    return n;
  }
  // The block appears with the first entity, so it tells whether an import placed something.
  // Layers and linetypes alone do not create it, so a check that nothing was built has to look at
  // the layers too.
  static bool hasLines(OdDbDatabase* pDb)
  {
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
    return table->has(OD_T("LINES"));
  }
  QString printed() const { return m_console->history().join(QLatin1Char('\n')); }
  // Joins the warnings collected since the list was last cleared. A test that looks for one file's
  // text therefore clears the list before importing that file.
  QString warnings() const
  {
    QStringList all;
    for (const std::string& w : m_services.warnings)
      all << QString::fromStdString(w);
    return all.join('\n');
  }

  QTemporaryDir m_dir;
  QString m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  OdDbDatabasePtr m_current;
};
} // namespace

TEST(QlnHandOver, KindOrderAndTheArcDecision)
{
  // Layers and linetypes come first because the entities refer to them by id, and the entities
  // follow by kind, so the point of the first record comes last. The sweep is passed in radians,
  // 90 degrees as 1.5708, and a record without a layer gets layer 0.
  EXPECT_EQ(handedOver(kSitePlan),
            QStringList({"layer 1 Paths 1", "layer 2 Beds 0", "linetype 1 DASHED", "line 1", "arc 2 1.5708 0",
                         "circle 1 0", "ellipse 0", "polylines 1 2", "point 2"}));
  const double degree = 3.141592653589793 / 180;
  // The cases lie on both sides of each limit. A sweep of 359.9 degrees is still an arc and 360 a
  // circle. Axis lengths that differ by 0.00009 count as equal, by 0.001 they do not. Axes at
  // 90.05 degrees count as square, while those at 120 and at 60 degrees give an ellipse, so the
  // angle is tested in both directions.
  const struct { std::string record; const char* call; } cases[] = {
    {arcRecord(359.9, "{\"x\": 1}", "{\"y\": 1}"), "arc"},
    {arcRecord(360, "{\"x\": 1}", "{\"y\": 1}"), "circle"},
    {arcRecord(90, "{\"x\": 1}", "{\"y\": 1.00009}"), "arc"},
    {arcRecord(90, "{\"x\": 1}", "{\"y\": 1.001}"), "ellipse"},
    {arcRecord(90, "{\"x\": 1}", std::string("{\"x\": ") + std::to_string(std::cos(90.05 * degree)) + ", \"y\": " +
                                   std::to_string(std::sin(90.05 * degree)) + "}"),
     "arc"},
    {arcRecord(90, "{\"x\": 1}", "{\"x\": -0.5, \"y\": 0.8660254}"), "ellipse"},
    {arcRecord(90, "{\"x\": 1}", "{\"x\": 0.5, \"y\": 0.8660254}"), "ellipse"},
    {arcRecord(90, "{\"x\": 1}", "{\"x\": 2}"), ""},  // no frame: skipped
  };
  for (const auto& c : cases)
  {
    const QStringList calls = handedOver("{\"Entities\": [" + c.record + "]}");
    // An arc without a frame causes no call, so the first entry may be read only when there is
    // one. A null QString equals the empty text in the table.
    EXPECT_EQ(calls.isEmpty() ? QString() : calls[0].section(' ', 0, 0), QString(c.call)) << c.record;
  }
  // The raster's clip in its image plane.
  EXPECT_EQ(handedOver("{\"Entities\": [{\"raster\": {\"path\": \"a.png\", \"origin\": {\"x\": 5}, \"i\": {\"x\": 2}, "
                       "\"j\": {\"y\": 3}, \"clip\": {\"cropInternal\": false, \"cpol\": {\"loop\": [{\"point\": "
                       "{\"x\": 5}}, {\"point\": {\"x\": 6}}, {\"point\": {\"x\": 6, \"y\": 1}}, {\"point\": {\"x\": "
                       "5}}]}}}}, {\"raster\": {\"clip\": {\"cpol\": {\"loop\": [{\"point\": {}}, {\"point\": {}}, "
                       "{\"point\": {}}, {\"point\": {}}]}}}}]}"),
            QStringList({"raster a.png 4 1 0", "raster  0 0 0"}));
}

TEST(QlnHandOver, ARefusedDocumentHandsOverNothing)
{
  // In the first document the error is in the second layer, after a good line and a good layer, so
  // nothing may be handed over until the whole text has been read. The others are empty or blank,
  // hold two values, lack the last brace, or contain no entity that can be read.
  const char* const documents[] = {"{\"Entities\": [{\"line\": {}}], \"Layers\": [{\"id\": 1}, {\"id\": true}]}", "",
                                   " \n ", "{} {}", "{\"Layers\": [{\"id\": 1}]",
                                   "{\"Entities\": [{\"line\": {\"x\": 1}}, {}, {\"shape\": {}}]}"};
  for (const char* json : documents)
  {
    // A new recorder for each document, so that a call made for one cannot be blamed on the next.
    kvnRecordingBuilder builder;
    std::string failure;
    EXPECT_FALSE(parseLegacyDocument(utf16(json).c_str(), builder, &failure)) << json;
    EXPECT_TRUE(builder.calls.isEmpty()) << json;
    EXPECT_FALSE(failure.empty());
  }
  std::string failure;
  kvnRecordingBuilder builder;
  parseLegacyDocument(u"{\"a\" 1}", builder, &failure);
  // The position counts from zero: in {"a" 1} the brace is character 0, the quotes and the letter
  // are 1 to 3, the space is 4, and the 1 found in place of a colon is 5.
  EXPECT_EQ(failure, "jsonString did not parse in to kvn. (Missing a colon after a name of object member. At character 5.)");
}

TEST_F(QlnImporterTest, TheServiceUnderBothIdsWithItsDialogAnswers)
{
  ASSERT_NE(service(), nullptr);
  // Both ids must lead to the same object, not to two of the same class, so the pointers are
  // compared.
  EXPECT_EQ(app()->findService("kvn.QlnImporter"), app()->findService("kvn.ZurUzezuved"));
  QObject* object = app()->findService("kvn.QlnImporter");
  // The name given by the meta object is not the C++ type's name: className() has the namespace
  // form, while the cast below goes to kvnQlnImporter.
  EXPECT_STREQ(object->metaObject()->className(), "kvn::QlnImporter");
  EXPECT_NE(qobject_cast<kvnQlnImporter*>(object), nullptr);

  IkvnImporter* s = service();
  // The extension is offered for index 0, with no object or with a drawing. Another index, or an
  // object that is not a drawing such as the line below, gets an empty list.
  EXPECT_EQ(s->supportedExtensions(0, nullptr).size(), 1u);
  EXPECT_EQ(s->supportedExtensions(0, m_current.get())[0], OdString(OD_T("qln")));
  EXPECT_TRUE(s->supportedExtensions(1, nullptr).isEmpty());
  OdDbLinePtr notADrawing = OdDbLine::createObject();
  EXPECT_TRUE(s->supportedExtensions(0, notADrawing.get()).isEmpty());
  EXPECT_EQ(s->fileFilter(OD_T("qln"), 0, 0, nullptr), OdString(OD_T("Quillon files (*.qln)|*.qln|")));
  // The extension is compared with its case, so "QLN" gets no filter. In the next two lines a
  // number other than zero in either place has the same result.
  EXPECT_TRUE(s->fileFilter(OD_T("QLN"), 0, 0, nullptr).isEmpty());
  EXPECT_TRUE(s->fileFilter(OD_T("qln"), 1, 0, nullptr).isEmpty());
  EXPECT_TRUE(s->fileFilter(OD_T("qln"), 0, 2, nullptr).isEmpty());

  OdDbObjectId id;
  OdDbDatabasePtr made = s->importAsNewDatabase(OdString::fromQString(write("plan.qln", kSitePlan)), id);
  ASSERT_FALSE(made.isNull());
  // The caller's id is left null even though the import succeeded, so success has to be read from
  // the returned drawing.
  EXPECT_TRUE(id.isNull());
  OdDbDictionaryPtr layouts = made->getLayoutDictionaryId().safeOpenObject();
  // Neither of the two layouts may be left in the new drawing. It also comes out in English units,
  // unlike the metric drawings that this fixture creates.
  EXPECT_FALSE(layouts->has(OD_T("Layout1")) || layouts->has(OD_T("Layout2")));
  EXPECT_EQ(made->getMEASUREMENT(), OdDb::kEnglish);
  EXPECT_EQ(count(made, OdDbLine::desc()), 1);
  EXPECT_TRUE(s->importAsNewDatabase(OdString::fromQString(write("bad.qln", "{\"x\": 1}")), id).isNull());
}

TEST_F(QlnImporterTest, AnImportBuildsTheFileAndARefusedOneNothing)
{
  IkvnImporter* s = service();
  OdDbObjectId id;
  ASSERT_TRUE(s->importIntoDatabase(OdString::fromQString(write("plan.qln", kSitePlan)), m_current, id)) << warnings();
  EXPECT_EQ(count(m_current, OdDbLine::desc()), 1);
  EXPECT_EQ(count(m_current, OdDbPoint::desc()), 1);
  OdDbLayerTablePtr layers = m_current->getLayerTableId().safeOpenObject();
  EXPECT_TRUE(layers->has(OD_T("Paths")) && layers->has(OD_T("Beds")));

  // A byte-order mark, and a file in UTF-16.
  QByteArray utf8 = "\xEF\xBB\xBF{\"Layers\": [{\"name\": \"\xC3\xA9t\xC3\xA9\"}]}";
  EXPECT_TRUE(s->importIntoDatabase(OdString::fromQString(write("bom.qln", utf8)), m_current, id)) << warnings();
  const QString wide = QStringLiteral("{\"Layers\": [{\"name\": \"Rosen\u00e4cker\"}]}");
  // After the two bytes of the mark come the QString's own 16-bit units in the machine's order,
  // which fit the mark FF FE on a little-endian machine. size() counts units, hence twice as many
  // bytes.
  QByteArray utf16le("\xFF\xFE", 2);
  utf16le.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
  EXPECT_TRUE(s->importIntoDatabase(OdString::fromQString(write("wide.qln", utf16le)), m_current, id)) << warnings();
  layers = m_current->getLayerTableId().safeOpenObject();
  // The UTF-8 bytes C3 A9 must arrive as one letter. Read byte by byte they would make a longer
  // and different layer name.
  EXPECT_TRUE(layers->has(OD_T("\u00e9t\u00e9")));
  EXPECT_TRUE(layers->has(OD_T("Rosen\u00e4cker")));

  // Refused files: false, the reader's text, and nothing built.
  const struct { const char* name; QByteArray content; std::string text; } refused[] = {
    {"empty.qln", "", "jsonString did not parse in to kvn."},
    {"blank.qln", " \r\n\t ", "jsonString did not parse in to kvn."},
    {"two.qln", "{} {}", "jsonString did not parse in to kvn."},
    {"cut.qln", QByteArray(kSitePlan).left(200), "jsonString did not parse in to kvn."},
    {"layer.qln", "{\"Entities\": [{\"line\": {}}], \"Layers\": [{\"name\": \"A\", \"visible\": 1}]}",
     "asked incorrect type"},
    {"deep.qln", "{\"Other\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", kvnQlnTexts::kTooDeep},
  };
  // "layer.qln" fails at the value of "visible" after a readable name and a readable line.
  // "deep.qln" nests 100000 arrays under a key that the import does not use, so the limit on depth
  // applies to skipped values as well.
  for (const auto& r : refused)
  {
    m_services.warnings.clear();
    // Each file gets a new drawing, because m_current already holds "LINES" from the imports above
    // and could not show that nothing was built.
    OdDbDatabasePtr fresh = odDbCreateDatabase(&m_services, OdDb::kMetric);
    const QString path = write(r.name, r.content);
    EXPECT_FALSE(s->importIntoDatabase(OdString::fromQString(path), fresh, id)) << r.name;
    EXPECT_TRUE(warnings().contains(path) && warnings().contains(QString::fromStdString(r.text))) << warnings();
    EXPECT_FALSE(hasLines(fresh)) << r.name;
    OdDbLayerTablePtr table = fresh->getLayerTableId().safeOpenObject();
    // Layers make no "LINES" block, so the check above would miss a layer that was added before
    // the refusal.
    EXPECT_FALSE(table->has(OD_T("A"))) << r.name;
  }

  // Entities that do not read are left out, the rest imported, and one
  // warning says how many and why the first was.
  const struct { const char* name; QByteArray content; int lines; std::string text; } partly[] = {
    {"type.qln",
     "{\"Layers\": [{\"name\": \"A\", \"id\": 2}], \"Entities\": [{\"line\": {\"lwidth\": true}}, {\"line\": "
     "{\"layer\": 2}}]}",
     1, "1 entity that could not be read (the first: check non uint type)"},
    {"kind.qln", "{\"Entities\": [{\"line\": {}}, {\"tree\": {\"x\": [1, {}]}, \"line\": {\"p1\": []}}, {\"line\": {}}]}",
     2, "2 entities that could not be read (the first: Unexpected command. Perphaps it is a unknown entity type!)"},
  };
  // One record can count more than once. In "kind.qln" the middle record holds an unknown kind and
  // a line with a bad point, which makes two unread entities, and the reason given is that of the
  // unknown kind.
  for (const auto& r : partly)
  {
    m_services.warnings.clear();
    OdDbDatabasePtr fresh = odDbCreateDatabase(&m_services, OdDb::kMetric);
    const QString path = write(r.name, r.content);
    EXPECT_TRUE(s->importIntoDatabase(OdString::fromQString(path), fresh, id)) << r.name;
    EXPECT_EQ(count(fresh, OdDbLine::desc()), r.lines) << r.name;
    ASSERT_EQ(m_services.warnings.size(), 1u) << warnings();
    EXPECT_TRUE(warnings().contains(path) && warnings().contains(QString::fromStdString(r.text))) << warnings();
  }

  // A file that cannot be opened: its error text in a box and a warning.
  m_services.warnings.clear();
  const QString missing = m_dir.filePath("missing.qln");
  EXPECT_FALSE(s->importIntoDatabase(OdString::fromQString(missing), m_current, id));
  // The list was not cleared in this test, so a count of one also shows that the refused and the
  // partly read files above opened no box.
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes[0].startsWith("error: ")) << app()->messageBoxes[0];
  EXPECT_TRUE(warnings().contains(missing)) << warnings();

  // A file larger than the reader takes (sparse: nothing written) is refused
  // before it is read, with its size.
  m_services.warnings.clear();
  const QString large = write("large.qln", "{");
  // One byte past the limit. resize() extends the file without writing the bytes, so the test
  // needs neither the time nor the disk space.
  ASSERT_TRUE(QFile::resize(large, kQlnMaxFileBytes + 1));
  EXPECT_FALSE(s->importIntoDatabase(OdString::fromQString(large), m_current, id));
  // The content, a single brace and then zeros, would be refused by the parser too. The words "too
  // large" show that the size was the reason.
  EXPECT_TRUE(warnings().contains(large) && warnings().contains("too large")) << warnings();
}

// A file naming an SVG or an icon that holds a picture far larger than itself
// (as a file made to exhaust memory does): the image is placed, its size is
// read within the bound, so the held picture is never decoded (a decoder
// reached by it says that it cannot be made) and its definition takes no size
// from it; an aerial past the side bound has its size from its header.
TEST_F(QlnImporterTest, APictureHoldingAPictureBeyondTheBoundIsNotDecoded)
{
  // The header claims 30000 by 30000, which is 900 million pixels or about 3.6 GB at four bytes
  // each, while the file itself stays small.
  const QByteArray held = kvnPngClaiming(30000, 30000);
  // The size of a new definition stands for "not set". Comparing with it avoids writing down a
  // number for a value that the library chooses.
  const OdGeVector2d none = OdDbRasterImageDef::createObject()->size();
  const struct { const char* file; QByteArray bytes; OdGeVector2d size; } cases[] = {
    {"inline.svg", kvnSvgLinking(kvnDataUri(held)), none},
    {"icon.ico", kvnIconHolding(held), none},
    {"aerial.png", kvnPngClaiming(70000, 20000), OdGeVector2d(70000, 20000)},
  };
  QByteArray json = "{\"Entities\": [";
  // The loop variable is a reference, so its address equals that of the array for the first
  // element, and that one gets no comma before it.
  for (const auto& c : cases)
    json += (&c == cases ? "" : ", ") + QByteArray("{\"raster\": {\"path\": \"") +
            write(QString::fromLatin1(c.file), c.bytes).toUtf8() +
            "\", \"origin\": {\"x\": 1}, \"i\": {\"x\": 4}, \"j\": {\"y\": 3}}}";
  json += "]}";
  const QString plan = write("pictures.qln", json);
  OdDbObjectId id;
  bool imported = false;
  // Collects the messages printed while the import runs. A decoder that was reached would leave
  // one, so the list has to be empty, and the import's own result comes out through the captured
  // variable.
  const QStringList messages = kvn::testing::warningsOf(
    [&] { imported = service()->importIntoDatabase(OdString::fromQString(plan), m_current, id); });
  ASSERT_TRUE(imported) << warnings();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  OdDbDictionaryPtr named = m_current->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr images = OdDbDictionary::cast(named->getAt(OD_T("ACAD_IMAGE_DICT"), OdDb::kForRead));
  ASSERT_FALSE(images.isNull());
  // The sizes are stored under the name of the source file and not under the dictionary key, which
  // may have characters added when names collide.
  QMap<QString, OdGeVector2d> sizes;
  for (OdDbDictionaryIteratorPtr it = images->newIterator(); !it->done(); it->next())
    if (OdDbRasterImageDefPtr definition = OdDbRasterImageDef::cast(it->getObject()))
      sizes[QFileInfo(definition->sourceFileName().toQString()).fileName()] = definition->size();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    // The check has to come first, because QMap's operator[] would add a default entry for a
    // missing name and the comparison would then say nothing about the file.
    ASSERT_TRUE(sizes.contains(QString::fromLatin1(c.file)));
    EXPECT_EQ(sizes[QString::fromLatin1(c.file)], c.size);
  }
  // The two pictures without a size are placed like the third, so a size is not a condition for an
  // image.
  EXPECT_EQ(count(m_current, OdDbRasterImage::desc()), 3);
}

TEST_F(QlnImporterTest, TheImportCommandBuildsADrawingOrLeavesNone)
{
  // Calls the import directly, without the file dialog. The answer is set up before the call
  // because the options dialog is modal, and the call does not return until it is closed.
  const auto run = [this](const QString& source) {
    answerNextModal<ImportOptionsDialog>([](ImportOptionsDialog* dialog) {
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Ok"))
          b->click();
    });
    return importModelFile(m_current, m_console->messageSink(), OdString::fromQString(source), false, false, QString(),
                           nullptr);
  };
  // Typed as a user types it: the file chosen in the dialog, the options taken as they are.
  const QString plan = write("garden.qln", kSitePlan);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // The command opens the file dialog and then the options dialog, so both answers are queued
  // beforehand in that order.
  answerNextModal<QFileDialog>([plan](QFileDialog* dialog) {
    dialog->setDirectory(QFileInfo(plan).absolutePath());
    dialog->selectFile(QFileInfo(plan).fileName());
    // QFileDialog declares accept() as protected. Through the base class it is public, and as it
    // is virtual the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  answerNextModal<ImportOptionsDialog>([](ImportOptionsDialog* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Ok"))
        b->click();
  });
  m_console->executeCommand(QStringLiteral("import"));
  // The drawing takes the base name of the source, so garden.qln becomes garden.dwg in the
  // project's Objects folder.
  const QString drawing = m_root + QStringLiteral("/Objects/garden.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawing)) << printed().toStdString() << warnings().toStdString();
  // The file is read back from disk, so the checks cover what was saved and not just what was held
  // in memory.
  OdDbDatabasePtr saved = m_services.readFile(OdString::fromQString(drawing));
  EXPECT_EQ(count(saved, OdDbLine::desc()), 1);
  EXPECT_TRUE(hasLines(saved));

  // The history and the warnings are emptied so that the texts found below can come only from the
  // broken file.
  m_console->clearHistory();
  m_services.warnings.clear();
  // The single entity has a text where a number belongs. With no other entity that reads, the
  // whole file is refused and not merely imported with a warning.
  const QString broken = write("broken.qln", "{\"Entities\": [{\"line\": {\"p1\": {\"x\": \"one\"}}}]}");
  EXPECT_EQ(run(broken), int(ImportFailed));
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/broken.dwg")));
  EXPECT_TRUE(printed().contains("could not be imported")) << printed().toStdString();
  // The console says just that the import failed. The file's path and the reader's reason are
  // found in the warnings.
  EXPECT_TRUE(warnings().contains(broken) && warnings().contains("check non double type")) << warnings().toStdString();
}
