// The import options dialog worked through its widgets: what each importer
// type shows, the names it proposes, the saved options it offers, what each
// widget does to the record, Reset, the name validator, and which way of
// closing writes the options file.
#include "ImportOptionsDialog.h"
#include "kvnFilenameValidator.h"
#include "kvnImporterTestSupport.h"

#include "OdqTypedDialog.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace
{
// Finds the first descendant of type T with this exact text, or title for a group box. The result
// is nullptr when there is none, which the tests also use to prove that a widget was not built.
template <class T>
T* widget(QWidget* dialog, const QString& text)
{
  for (T* w : dialog->findChildren<T*>())
  {
    // QGroupBox has title() and no text(), so the choice must be made at compile time; a plain if
    // would not compile for either kind.
    if constexpr (std::is_base_of<QGroupBox, T>::value)
    {
      if (w->title() == text)
        return w;
    }
    else if (w->text() == text)
      return w;
  }
  return nullptr;
}
QCheckBox* check(QWidget* d, const char* text) { return widget<QCheckBox>(d, QLatin1String(text)); }
QGroupBox* group(QWidget* d, const char* text) { return widget<QGroupBox>(d, QLatin1String(text)); }
QRadioButton* radio(QWidget* d, const char* text) { return widget<QRadioButton>(d, QLatin1String(text)); }
QPushButton* push(QWidget* d, const char* text) { return widget<QPushButton>(d, QLatin1String(text)); }
// The combo boxes in the order they are built: units (types 1 and 2), folder, template, pivot.
QComboBox* combo(QWidget* d, int fromEnd) { return d->findChildren<QComboBox*>().at(d->findChildren<QComboBox*>().size() - 1 - fromEnd); }
// Counted from the end, because the units box, where it is built, comes first and would shift
// every index counted from the front.
QComboBox* pivotCombo(QWidget* d) { return combo(d, 0); }
QComboBox* templateCombo(QWidget* d) { return combo(d, 1); }
QComboBox* folderCombo(QWidget* d) { return combo(d, 2); }

// Gives each test a temporary project and library folder behind a fake project manager, registered
// as the service before a dialog is opened. Tests make a record, open a dialog on it, work the
// widgets and then read the record, which the dialog edits in place.
class ImportOptionsDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_root = m_dir.filePath("project");
    m_projects.reset(new kvnFakeProjectManager(m_root));
    m_projects->library = m_dir.filePath("library");
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    // The same name as importTemplateFile in record(), so the default record refers to a template
    // that the project holds.
    kvn::testing::writeFile(m_root + "/Templates/import.dwt", "t");
    // The application object outlives the fixture, so messages noted during an earlier test are
    // dropped here.
    app()->messageBoxes.clear();
  }
  void TearDown() override
  {
    // Answers still waiting for a modal dialog, and the message box answer below, would otherwise
    // reach into the next test.
    dropPendingAnswers();
    app()->setMessageBoxAnswer(nullptr);
    // The service was registered as a raw pointer, so it is taken out before m_projects is
    // destroyed with the fixture.
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // A base record that tests adjust before opening. The md5 matters because it is the stem of the
  // options file's name, and moveToOrigin 3 is later expected as the pivot box's index.
  LoadingOptions record(ImporterHelperType type, const char* source = "/models/model.fbx")
  {
    LoadingOptions o;
    o.importerHelperType = type;
    o.sourceFilename = QLatin1String(source);
    o.md5 = "00112233445566778899aabbccddeeff";
    o.importTemplateFile = "import.dwt";
    o.moveToOrigin = 3;
    o.enableImportedFileInBlock = true;
    o.smoothNormalsAngle = 60.0;
    return o;
  }
  // The dialog keeps a reference to the record, so the record must outlive the returned pointer.
  std::unique_ptr<ImportOptionsDialog> open(LoadingOptions& o, bool offer = false, bool reimport = false)
  {
    return std::unique_ptr<ImportOptionsDialog>(new ImportOptionsDialog(o, offer, reimport));
  }
  QString folder(const char* name) const { return m_root + "/" + name; }

  QTemporaryDir m_dir;
  QString m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
};

// Two ways of leaving a group out are told apart: the smoothing group exists for each type and is
// hidden, while the importer and file-type groups are not built at all, so their lookup gives
// nullptr.
TEST_F(ImportOptionsDialogTest, EachImporterTypeShowsItsGroups)
{
  const struct { ImporterHelperType type; bool smoothing, importer, fileType; const char* mesh; } cases[] = {
    {ImporterHelperType::Assimp, true, true, true, "Create back faces|Orient faces"},
    {ImporterHelperType::SketchUp, true, true, false, "Create back faces|Orient faces"},
    {ImporterHelperType::LegacyNative, true, false, false, ""},
    {ImporterHelperType::Drawing, false, false, false, ""},
    {ImporterHelperType::Dwf, false, false, false, ""},
    {ImporterHelperType::DrawingTemplate, false, false, false, ""},
    {ImporterHelperType::Package, true, false, false, "Create back faces"},
    {ImporterHelperType::FbxAlembic, false, true, false, ""},
    {ImporterHelperType::Ptf, true, false, false, "Create back faces"}};
  for (const auto& c : cases)
  {
    LoadingOptions o = record(c.type);
    auto d = open(o);
    // The dialog is never shown here, so isVisible() would be false throughout; isHidden() tells
    // whether the widget was hidden explicitly.
    EXPECT_EQ(!group(d.get(), "Edges smoothing and visibility")->isHidden(), c.smoothing) << int(c.type);
    EXPECT_EQ(group(d.get(), "Importer options") != nullptr, c.importer) << int(c.type);
    EXPECT_EQ(group(d.get(), "Import filetype specific options") != nullptr, c.fileType) << int(c.type);
    // Joining the boxes found lets one string in the table state which of the two exist, as
    // "Create back faces" alone for Package and Ptf.
    QStringList mesh;
    for (const char* text : {"Create back faces", "Orient faces"})
      if (check(d.get(), text))
        mesh << QLatin1String(text);
    EXPECT_EQ(mesh.join('|'), QString(c.mesh)) << int(c.type);
    EXPECT_EQ(check(d.get(), "Reset origin")->isHidden(), c.type == ImporterHelperType::LegacyNative);
    EXPECT_EQ(templateCombo(d.get())->isEnabled(),
              c.type != ImporterHelperType::Drawing && c.type != ImporterHelperType::Dwf &&
                c.type != ImporterHelperType::DrawingTemplate);
    // Templates have a single possible folder; the other types choose among three.
    EXPECT_EQ(folderCombo(d.get())->count(), c.type == ImporterHelperType::DrawingTemplate ? 1 : 3);
    // grab() renders into a pixmap without showing the dialog, which is enough to run the paint
    // events.
    EXPECT_FALSE(d->grab().isNull()) << "every group, the radio group box among them, paints";
  }
}

// Opening a SketchUp record changes it before any widget is touched: both face flags are switched
// on, and the feet set below give way to metres.
TEST_F(ImportOptionsDialogTest, SketchUpStartsWithBackFacesAndMetresAndTakesOtherUnits)
{
  LoadingOptions o = record(ImporterHelperType::SketchUp, "/models/house.skp");
  o.targetUnits = OdDb::kUnitsFeet;
  auto d = open(o);
  EXPECT_TRUE(check(d.get(), "Create back faces")->isChecked());
  EXPECT_TRUE(check(d.get(), "Orient faces")->isChecked());
  EXPECT_TRUE(o.createBackFaces && o.doFaceOrdering);
  EXPECT_EQ(o.targetUnits, qint32(OdDb::kUnitsMeters));
  // For this type the units box is built, and as the first combo box.
  QComboBox* units = d->findChildren<QComboBox*>().first();
  const qint32 codes[] = {6, 5, 4, 1, 2, 10};
  // QComboBox signals only a real change of index, so the loop starts at the far end and not at an
  // entry that may already be current.
  for (int i = 5; i >= 0; --i)
  {
    units->setCurrentIndex(i);
    EXPECT_EQ(o.targetUnits, codes[i]) << units->itemText(i).toStdString();
  }
  units->setCurrentIndex(3);
  EXPECT_EQ(units->currentText(), QString("Inchs"));
  EXPECT_EQ(o.unitScale, 1.0);

  // Sixteen pivot entries: "None (do not move)" without an icon, then the fifteen points.
  QComboBox* pivots = pivotCombo(d.get());
  // The loop below reads fifteen icons by index, so a wrong count stops the test here.
  ASSERT_EQ(pivots->count(), 16);
  EXPECT_TRUE(pivots->itemIcon(0).isNull());
  EXPECT_EQ(pivots->itemText(2), QString("Top Center"));
  for (int i = 1; i < 16; ++i)
    EXPECT_FALSE(pivots->itemIcon(i).isNull()) << i;
  // The index is the moveToOrigin value itself: record() sets 3, and entry 3 is current.
  EXPECT_EQ(pivots->currentIndex(), 3);
}

// Proposed names step past files on disk and, in a multi-file import, past names already given to
// other sources.
TEST_F(ImportOptionsDialogTest, ProposedNamesAvoidTakenAndReservedNames)
{
  kvn::testing::writeFile(folder("Objects/model.dwg"), "x");
  LoadingOptions o = record(ImporterHelperType::FbxAlembic);
  auto d = open(o);
  // "model.dwg" is on disk, so the first free number is taken, and the record already holds it
  // before any input.
  EXPECT_EQ(o.destinationFilename, folder("Objects/model_1.dwg"));
  EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QString("model_1.dwg"));
  d.reset();
  // The first dialog only proposed this name and made no drawing, so the file is written by hand
  // to push the next proposal to "model_2.dwg".
  kvn::testing::writeFile(folder("Objects/model_1.dwg"), "x");
  LoadingOptions again = record(ImporterHelperType::FbxAlembic);
  d = open(again);
  EXPECT_EQ(again.destinationFilename, folder("Objects/model_2.dwg"));

  // A multi-file import: one name for the whole, one per file, no current-file choice.
  LoadingOptions multi = record(ImporterHelperType::Ptf, "/survey/site.ptf");
  // Two sources share the base name "a" in different folders; the second therefore gets "a_1.dwg",
  // and the result is looked up by full source path.
  multi.sourceFilenames = QStringList{"/survey/a.ptf", "/survey/b.ptf", "/other/a.ptf"};
  multi.loadInCurrentFile = true;
  d = open(multi);
  EXPECT_EQ(multi.destinationFilename, folder("Objects/site_ALL.dwg"));
  EXPECT_EQ(d->reservedNames(), (QStringList{"a.dwg", "b.dwg", "a_1.dwg"}));
  EXPECT_FALSE(radio(d.get(), "Import in the current file")->isEnabled());
  EXPECT_FALSE(check(d.get(), "Reset origin")->isEnabled());
  EXPECT_FALSE(pivotCombo(d.get())->isEnabled());
  // Opening alone clears this flag, which was set to true above, and brings moveToOrigin from 3 to
  // 0.
  EXPECT_FALSE(multi.loadInCurrentFile);
  EXPECT_EQ(multi.moveToOrigin, 0);
  // The per-file names are read from the record once the dialog has been accepted and destroyed;
  // the record belongs to the test and is still there.
  push(d.get(), "Ok")->click();
  d.reset();
  EXPECT_EQ(multi.destinationFilenames.value("/survey/b.ptf"), QString("b.dwg"));
  EXPECT_EQ(multi.destinationFilenames.value("/other/a.ptf"), QString("a_1.dwg"));
}

// Saved options are found by the md5 in the destination folder, not by the source path: the saved
// record names another path but has the same md5.
TEST_F(ImportOptionsDialogTest, SavedOptionsAreOfferedAndTakenOnlyOnYes)
{
  LoadingOptions saved = record(ImporterHelperType::Assimp, "/elsewhere/tree.obj");
  saved.destinationFilename = "/elsewhere/tree.dwg";
  saved.importMaterials = false;
  saved.moveToOrigin = 5;
  QDir().mkpath(folder("Models"));
  ASSERT_TRUE(saved.writeJson(folder("Models/") + saved.md5 + ".kvnImpOpts"));
  // The "No" round comes first and the file stays in place, so the "Yes" round is offered the same
  // options again.
  for (bool yes : {false, true})
  {
    app()->messageBoxes.clear();
    app()->setMessageBoxAnswer([yes](const QString&, const QString&) { return yes ? QMessageBox::Yes : QMessageBox::No; });
    LoadingOptions o = record(ImporterHelperType::Assimp, "/models/tree.obj");
    o.importMaterials = true;
    auto d = open(o, true);
    EXPECT_TRUE(app()->messageBoxes.isEmpty()) << "nothing is saved in the Objects folder";
    folderCombo(d.get())->setCurrentIndex(1);  // Models
    EXPECT_EQ(app()->messageBoxes, QStringList{"Import: Importing options available.\nDo you want use them?"});
    // The record says true and the saved file false, so "Yes" gives false and "No" keeps true; the
    // group box must show the same.
    EXPECT_EQ(o.importMaterials, !yes);
    EXPECT_EQ(group(d.get(), "Import materials")->isChecked(), !yes);
    EXPECT_EQ(o.sourceFilename, QString("/models/tree.obj")) << "the names are kept";
    // Even after "Yes" the destination is the chosen folder's and not the saved
    // "/elsewhere/tree.dwg".
    EXPECT_EQ(o.destinationFilename, folder("Models/tree.dwg"));
  }
}

// Works each widget once and checks the field behind it, on an IFC source so that the IFC box can
// be used and the result goes to the IFC folder.
TEST_F(ImportOptionsDialogTest, EveryWidgetWritesItsField)
{
  LoadingOptions o = record(ImporterHelperType::Assimp, "/models/tree.ifc");
  o.importerFileType = ImporterFileType::Ifc;
  o.enableSmoothNormalsAngle = true;
  // A box inside an unchecked group is disabled, and click() on a disabled button does nothing.
  o.importMaterials = o.useMaterialAliases = true;  // their groups hold the material boxes
  auto d = open(o);
  const struct { const char* text; bool LoadingOptions::*field; } boxes[] = {
    {"Create block for the whole imported model", &LoadingOptions::importedFileInBlock},
    {"Use existing materials if any", &LoadingOptions::useExistingMaterialsIfAny},
    {"Use heuristic matching", &LoadingOptions::useHeuristicMaterialMatch},
    {"Preserve import maps and colors", &LoadingOptions::preserveImportedMapsAndColors},
    {"Create back faces", &LoadingOptions::createBackFaces},
    {"Orient faces", &LoadingOptions::doFaceOrdering},
    {"Join identical vertices", &LoadingOptions::joinIdenticalVertices},
    {"Triangulate", &LoadingOptions::triangulate},
    {"Flip UV", &LoadingOptions::flipUVs},
    {"Pre-transform vertices", &LoadingOptions::preTransformVertices},
    {"Optimize meshes", &LoadingOptions::optimizeMeshes},
    {"Validate data structure", &LoadingOptions::validateDataStructure},
    {"Fix infacing normals", &LoadingOptions::fixInfacingNormals},
    {"Find invalid data", &LoadingOptions::findInvalidData},
    {"Generate UV coordinates", &LoadingOptions::genUVCoords},
    {"Find instances", &LoadingOptions::findInstances},
    {"Skip IFC Space Representations", &LoadingOptions::skipIfcSpaceRepresentation},
    {"Smooth if normals angle is less than [0: no smooth, 180: all smooth]", &LoadingOptions::enableSmoothNormalsAngle}};
  // Each box is flipped from whatever state opening gave it, so the test does not depend on the
  // defaults.
  for (const auto& b : boxes)
  {
    QCheckBox* box = check(d.get(), b.text);
    ASSERT_NE(box, nullptr) << b.text;
    const bool before = o.*b.field;
    box->click();
    EXPECT_EQ(o.*b.field, !before) << b.text;
    EXPECT_EQ(box->isChecked(), o.*b.field) << b.text;
  }
  for (const char* title : {"Import materials", "Use aliases", "Find degenerates"})
  {
    QGroupBox* g = group(d.get(), title);
    g->setChecked(!g->isChecked());
    // setChecked() emits toggled but not clicked, so the signal a user's click would give is sent
    // by hand.
    emit g->clicked(g->isChecked());
  }
  EXPECT_FALSE(o.importMaterials);
  EXPECT_FALSE(o.useMaterialAliases);
  EXPECT_TRUE(o.findDegenerates);
  // Spin boxes have no label text to search for, so they are taken by build order: the angle
  // first, the tolerance last. The value also needs six decimals, as a spin box rounds to its
  // precision.
  d->findChildren<QDoubleSpinBox*>().last()->setValue(0.000123);
  // The field is a float, so the expected value goes through the same narrowing; the plain double
  // would not compare equal.
  EXPECT_EQ(o.findDegeneratesTolerance, float(0.000123));
  d->findChildren<QDoubleSpinBox*>().first()->setValue(45.5);
  EXPECT_EQ(o.smoothNormalsAngle, 45.5);

  // The pivot choice and its switch.
  pivotCombo(d.get())->setCurrentIndex(2);  // Top Center
  EXPECT_EQ(o.moveToOrigin, 2);
  check(d.get(), "Reset origin")->click();
  // Switching the reset off negates the pivot and so keeps the choice: 2 becomes -2, and switching
  // it on again gives 2 back.
  EXPECT_EQ(o.moveToOrigin, -2);
  EXPECT_FALSE(pivotCombo(d.get())->isEnabled());
  check(d.get(), "Reset origin")->click();
  EXPECT_EQ(o.moveToOrigin, 2);

  // One follow-up at most; the current file takes none.
  radio(d.get(), "Multi insert in current drawing")->click();
  EXPECT_TRUE(o.multiInsert);
  radio(d.get(), "Open")->click();
  EXPECT_TRUE(o.openAfterImport && !o.multiInsert && !o.placeAfterImport);
  radio(d.get(), "Import in the current file")->click();
  EXPECT_TRUE(o.loadInCurrentFile);
  EXPECT_FALSE(o.openAfterImport || o.multiInsert || o.placeAfterImport);
  EXPECT_FALSE(group(d.get(), "Import in a new file")->isChecked());
  QGroupBox* newFile = group(d.get(), "Import in a new file");
  // Returning to a new file does not bring back the earlier follow-up: "Open" was cleared by the
  // current-file choice, and "None" is checked now.
  newFile->setChecked(true);
  emit newFile->clicked(true);
  EXPECT_FALSE(o.loadInCurrentFile);
  EXPECT_TRUE(radio(d.get(), "None")->isChecked());

  // setText() emits textChanged and not textEdited, and the record must follow it.
  d->findChild<QLineEdit*>()->setText("grove.dwg");
  EXPECT_EQ(o.destinationFilename, folder("IFC/grove.dwg"));
}

// Typed at the console, a flag is named by its key in the options file as
// well as by the text the dialog shows.
TEST_F(ImportOptionsDialogTest, AFlagIsTypedByItsKeyOrItsShownName)
{
  LoadingOptions o = record(ImporterHelperType::Assimp, "/models/tree.ifc");
  o.importerFileType = ImporterFileType::Ifc;
  o.importMaterials = true;
  auto d = open(o);
  const OdqTypedDialogParts parts = odqWidgetDialogParts(d.get());
  // Looks an option up by key or alias and sets it. False means that no option has the name, that
  // it has no setter, or that the setter refused the value.
  const auto typed = [&](const QString& name, const QString& value) {
    for (const OdqTypedOption& option : parts.options())
      if (option.key == name || option.aliases.contains(name))
        return option.set && option.set(value);
    return false;
  };
  // The follow-ups are one choice: each taken by its key, then by its name.
  const struct
  {
    const char* key;
    const char* shown;
    bool LoadingOptions::*field;
  } followUps[] = {
    {"openAfterImport", "Open", &LoadingOptions::openAfterImport},
    {"multiInsert", "Multi insert in current drawing", &LoadingOptions::multiInsert},
    {"placeAfterImport", "Single insert in current drawing", &LoadingOptions::placeAfterImport},
  };
  for (const auto& f : followUps)
    for (const char* name : {f.key, f.shown})
    {
      SCOPED_TRACE(name);
      // Going back to "None" before each name clears the flag; otherwise the shown name would find
      // it already set by the key and prove nothing.
      ASSERT_TRUE(typed(QStringLiteral("None"), QStringLiteral("true")));
      EXPECT_FALSE(o.*f.field);
      ASSERT_TRUE(typed(QLatin1String(name), QStringLiteral("true")));
      EXPECT_TRUE(o.*f.field);
    }
  const struct
  {
    const char* key;
    const char* shown;
    bool LoadingOptions::*field;
  } flags[] = {
    {"createBackFaces", "Create back faces", &LoadingOptions::createBackFaces},
    {"enableSmoothNormalsAngle", "Smooth if normals angle is less than [0: no smooth, 180: all smooth]",
     &LoadingOptions::enableSmoothNormalsAngle},
    {"importedFileInBlock", "Create block for the whole imported model", &LoadingOptions::importedFileInBlock},
  };
  // The key switches the flag on and the shown name switches it off, so each of the two has to
  // make a change of its own.
  for (const auto& f : flags)
  {
    SCOPED_TRACE(f.key);
    ASSERT_TRUE(typed(QLatin1String(f.key), QStringLiteral("true")));
    EXPECT_TRUE(o.*f.field);
    ASSERT_TRUE(typed(QLatin1String(f.shown), QStringLiteral("false")));
    EXPECT_FALSE(o.*f.field);
  }
  // A group box and a radio button answer to their keys as the check boxes do; importMaterials was
  // set to true before opening, so this is a real change.
  ASSERT_TRUE(typed(QStringLiteral("importMaterials"), QStringLiteral("false")));
  EXPECT_FALSE(o.importMaterials);
  ASSERT_TRUE(typed(QStringLiteral("loadInCurrentFile"), QStringLiteral("true")));
  EXPECT_TRUE(o.loadInCurrentFile);
}

// Reset returns to the values the record had at opening, not to general defaults, so
// importMaterials is set before the dialog is opened.
TEST_F(ImportOptionsDialogTest, ResetPutsTheOpeningValuesBackButKeepsTheNames)
{
  LoadingOptions o = record(ImporterHelperType::FbxAlembic);
  o.importMaterials = true;
  auto d = open(o);
  group(d.get(), "Import materials")->setChecked(false);
  emit group(d.get(), "Import materials")->clicked(false);
  d->findChild<QLineEdit*>()->setText("other.dwg");
  ASSERT_FALSE(o.importMaterials);

  // "No" is tried first and must leave the change standing; only then can "Yes" be seen to undo
  // it.
  app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::No); });
  push(d.get(), "Reset")->click();
  EXPECT_FALSE(o.importMaterials);
  app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::Yes); });
  push(d.get(), "Reset")->click();
  EXPECT_TRUE(o.importMaterials);
  EXPECT_TRUE(group(d.get(), "Import materials")->isChecked());
  // The typed name is newer than the opening values and still survives the reset.
  EXPECT_EQ(o.destinationFilename, folder("Objects/other.dwg"));
  EXPECT_EQ(app()->messageBoxes.last(), QString("Warning: The options are going to reset.\nYou are going to lose the changes you did."));
}

// Both files exist so that the fixups have to number: "plan" and the stem "template" are taken.
TEST_F(ImportOptionsDialogTest, TheNameValidatorAndItsFixup)
{
  kvn::testing::writeFile(folder("Objects/plan.dwg"), "x");
  kvn::testing::writeFile(folder("Objects/template.dwg"), "x");
  LoadingOptions o = record(ImporterHelperType::Drawing, "/models/house.dwg");
  auto d = open(o);
  const QValidator* v = d->findChild<QLineEdit*>()->validator();
  ASSERT_NE(v, nullptr);
  // "plan" lacks the extension, "plan.dwg" is on disk, "a:b.dwg" is not a valid file name, and
  // ".dwg" has no stem. "site.DWG" falls short because the extension is compared with case.
  const struct { const char* text; QValidator::State state; } states[] = {
    {"", QValidator::Intermediate},         {"plan", QValidator::Intermediate},
    {"plan.dwg", QValidator::Intermediate}, {"site.dwg", QValidator::Acceptable},
    {"a:b.dwg", QValidator::Intermediate},  {".dwg", QValidator::Intermediate},
    {"x.dwg", QValidator::Acceptable},      {"site.DWG", QValidator::Intermediate}};
  for (const auto& s : states)
  {
    QString text = QLatin1String(s.text);
    int position = 0;
    EXPECT_EQ(v->validate(text, position), s.state) << s.text;
  }
  // ".dwg" first becomes "template.dwg", which is on disk, and so ends as "template_1.dwg"; "a:b"
  // has its colon replaced.
  const struct { const char* text; const char* fixed; } fixups[] = {
    {"plan", "plan_1.dwg"}, {"site", "site.dwg"}, {".dwg", "template_1.dwg"}, {"a:b", "a_b.dwg"}, {"ab", "ab.dwg"}};
  for (const auto& f : fixups)
  {
    QString text = QLatin1String(f.fixed);
    text = QLatin1String(f.text);
    v->fixup(text);
    EXPECT_EQ(text, QString(f.fixed)) << f.text;
    // fixup changes the record as well as the text, so the field and the destination agree.
    EXPECT_EQ(o.destinationFilename, folder("Objects/") + f.fixed);
  }
  // The stem is cut to 256 characters before the extension is added, so the result has 260.
  QString longName(300, 'n');
  v->fixup(longName);
  EXPECT_EQ(longName, QString(256, 'n') + ".dwg");

  // Templates end in ".dwt".
  LoadingOptions t = record(ImporterHelperType::DrawingTemplate, "/models/plan.dwt");
  auto td = open(t);
  EXPECT_EQ(t.destinationFilename, folder("Templates/plan.dwt"));
  QString text = "x";
  td->findChild<QLineEdit*>()->validator()->fixup(text);
  EXPECT_EQ(text, QString("x.dwt"));
}

// Cancel, Change file and closing the window must all leave no options file behind.
TEST_F(ImportOptionsDialogTest, OnlyOkWritesTheOptionsFile)
{
  // "Ok" stands last because every case uses the same md5 and folder; a file written earlier would
  // make the following checks fail.
  const struct { const char* click; int result; } cases[] = {{"Cancel", Cancelled}, {"Change file", ChangeFile},
                                                             {nullptr, Cancelled}, {"Ok", Accepted}};
  for (const auto& c : cases)
  {
    LoadingOptions o = record(ImporterHelperType::FbxAlembic);
    // The answer is set up before run(), which blocks in the modal dialog until it is closed.
    answerNextModal<ImportOptionsDialog>([&c](ImportOptionsDialog* d) {
      if (c.click)
        push(d, c.click)->click();
      else
        d->close();  // the window's own close
    });
    EXPECT_EQ(ImportOptionsDialog::run(o, false, false), c.result) << (c.click ? c.click : "close");
    // The file is written as the dialog is destroyed, which has happened by the time run()
    // returns.
    EXPECT_EQ(QFileInfo::exists(folder("Objects/") + o.md5 + ".kvnImpOpts"), c.result == Accepted);
  }
}

// "garden.dwt" is only in the library and must be copied; "IMPORT.dwt" matches the project's
// "import.dwt" apart from case, so it is neither copied nor listed.
TEST_F(ImportOptionsDialogTest, LibraryTemplatesMissingFromTheProjectAreCopiedIn)
{
  kvn::testing::writeFile(m_dir.filePath("library/Templates/garden.dwt"), "g");
  kvn::testing::writeFile(m_dir.filePath("library/Templates/IMPORT.dwt"), "other");
  LoadingOptions o = record(ImporterHelperType::Assimp, "/models/tree.obj");
  // The record asks for a template that the project does not hold yet, so it can be current only
  // if the copying comes before the selection.
  o.importTemplateFile = "garden.dwt";
  auto d = open(o);
  QComboBox* templates = templateCombo(d.get());
  QStringList shown;
  for (int i = 0; i < templates->count(); ++i)
    shown << templates->itemText(i);
  EXPECT_EQ(shown, (QStringList{"import.dwt", "garden.dwt"}));
  EXPECT_EQ(templates->currentText(), QString("garden.dwt"));
  // The content "t" proves that the project's own file was not replaced by the library's "other".
  EXPECT_EQ(kvn::testing::readFile(folder("Templates/import.dwt")), QByteArray("t")) << "names compare without case";
  EXPECT_TRUE(QFileInfo::exists(folder("Templates/garden.dwt")));
  templates->setCurrentIndex(0);
  EXPECT_EQ(o.importTemplateFile, QString("import.dwt"));
}
} // namespace
