// The style manager on small drawings, driven through setPropertyValue and
// getPropertyValues as the dialog host calls them, its nested dialogs
// answered by a test handler: the lists and their filters, the preview with
// its working copy and template fallback, New and Rename with their names,
// the comparison and its CSV, every action of the page, and the command at
// the console with undo after it.
#include "kvnDimStyleNameDialogs.h"
#include "kvnDimStyleSysVarsDialog.h"
#include "kvnDimStyleTemplates.h"
#include "kvnDimensionStyleEditor.h"

#include "kvnConsoleService.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimVarTables.h"
#include "../../templates/tests/kvnDimTemplatesFolderTest.h"
#include "kvnOptionKeys.h"
#include "kvnPropPageTesting.h"

#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbLinetypeTable.h"
#include "OdDmUtil.h"
#include "OdPropServices.h"
#include "OdUnitsFormatter.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"

#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QDomDocument>
#include <QFileInfo>
#include <QMap>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

// Gives a property's full name without the "Page/" path that set() puts before it. Tests that talk
// to a dialog's source through send() use this bare form.
QString nameOf(const char* key) { return dimensionStyleEditorName(key).toQString(); }
QString rowOf(int row) { return dimensionStyleEditorRowName("dimstyle_actions_table_row", row).toQString(); }

// The dialogs' widget work, keeping the sources of the dialogs shown, the
// innermost last.
class RecordingWork : public OdqPropDialogWork
{
public:
  // The source is noted before the base class does its work, so it is already the last in the list
  // when the dialog reaches the headless handler. A nested dialog adds its own after it, and the
  // handler takes each one off again once that dialog is answered, which keeps the list a stack.
  bool addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath, const QString& rootName,
                 const QString& options, QChar separator) override
  {
    sources.append(source);
    return OdqPropDialogWork::addSource(dialog, source, basePath, rootName, options, separator);
  }
  QList<OdPropSource*> sources;
};

// A dialog as the handler gets it: its title, its page's source and its window.
struct Shown
{
  QString title;
  // Null when no source had been recorded by the time the dialog was shown.
  OdPropSource* source;
  OdqPropertyDialog* dialog;
};

// Writes through the source itself, the way an open dialog does, and drops the returned action.
// The result is false when the value or the name is refused.
bool send(OdPropSource* source, const QString& name, const QString& value)
{
  OdPropSource::Action_t action = 0;
  return source->setPropertyValue(OdString::fromQString(name), OdString::fromQString(value), action);
}

// Does nothing when the dialog has no button box or the box lacks that button, so a test has to
// check the effect of the click and not rely on the call.
void click(OdqPropertyDialog* dialog, QDialogButtonBox::StandardButton which)
{
  if (QDialogButtonBox* box = dialog->findChild<QDialogButtonBox*>())
    if (QPushButton* button = box->button(which))
      button->click();
}

class DimStyleManagerTest : public kvnDimTemplatesFolderTest
{
protected:
  // The templates folder, the property services and the dialog work are in place before the draft
  // modules load. The fatal-failure wrappers end SetUp at the first broken step, so the handlers
  // below are not installed on a half-started editor.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startInTemplatesFolder());
    registerPropServices();
    installPropDialogWork(&m_work);
    startEditor(OD_T("kvnDimensionStyleManagerTests"));
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
    // Stands in for the user on each dialog. The source is read before m_answer runs, because the
    // answer may press a button that opens another dialog and so enters this handler again. That
    // inner call removes its own source, so afterwards the last entry is this dialog's once more
    // and can be removed. Without an answer the dialog returns 0.
    OdqPropertyDialog::setHeadlessHandler([this](OdqPropertyDialog* dialog) {
      const Shown shown{dialog->windowTitle(), m_work.sources.isEmpty() ? nullptr : m_work.sources.last(), dialog};
      m_titles << shown.title;
      const int result = m_answer ? m_answer(shown) : 0;
      if (!m_work.sources.isEmpty())
        m_work.sources.removeLast();
      return result;
    });
    // Each message box is kept as "title: text", so tests can compare both parts in one string,
    // and it is answered by m_yes as it stands at that moment.
    app()->setMessageBoxAnswer([this](const QString& title, const QString& text) {
      m_boxes << title + QStringLiteral(": ") + text;
      return int(m_yes ? QMessageBox::Yes : QMessageBox::No);
    });
  }
  // The handlers capture this fixture, and the file chooser may capture locals of a test that has
  // already returned, so all three are cleared before anything is shut down. The services then go
  // in roughly the reverse order of SetUp, with the templates folder last.
  void TearDown() override
  {
    app()->setMessageBoxAnswer(nullptr);
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    DimStyleSysVarsDialog::setFileChooser(nullptr);
    // Released here because the member would otherwise hold the drawing until the fixture is
    // destroyed, which is after the draft tools have stopped.
    m_pDb = nullptr;
    stopDraftTools();
    installPropDialogWork(nullptr);
    unregisterPropServices();
    forgetTemplatesFolder();
  }

  // The table is opened for write just for this call and closes again when the smart pointer goes
  // out of scope. The new record keeps the default values, so a test that needs to recognise a
  // style sets a telling value on it afterwards.
  OdDbObjectId newStyle(OdDbDatabase* pDb, const OdChar* name)
  {
    OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
    style->setName(name);
    OdDbDimStyleTablePtr styles = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    return styles->add(style);
  }
  // The dimension is appended first and given its style second, so it already belongs to the
  // drawing that owns the style id. The space may be model space or any other block record, which
  // lets tests place a style's use inside a block.
  OdDbObjectId addDimension(OdDbDatabase* pDb, const OdDbObjectId& space, const OdDbObjectId& style)
  {
    OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
    dim->setDatabaseDefaults(pDb);
    dim->setXLine2Point(OdGePoint3d(5, 0, 0));
    dim->setDimLinePoint(OdGePoint3d(2, -1, 0));
    OdDbBlockTableRecordPtr block = space.safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = block->appendOdDbEntity(dim);
    dim->setDimensionStyle(style);
    return id;
  }
  // A drawing in metres with the styles Standard (current), "abc", "ABD" and
  // "Site"; Site is used by a dimension in model space.
  void makeDrawing(OdDb::UnitsValue units = OdDb::kUnitsMeters)
  {
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    // The units decide which template the preview is built from, so tests choose them to reach a
    // given template or the fallback.
    m_pDb->setINSUNITS(units);
    m_standard = m_pDb->getDimStyleStandardId();
    m_abc = newStyle(m_pDb, OD_T("abc"));
    m_abd = newStyle(m_pDb, OD_T("ABD"));
    m_site = newStyle(m_pDb, OD_T("Site"));
    addDimension(m_pDb, m_pDb->getModelSpaceId(), m_site);
  }
  // The drawing's variables made to differ from the current style.
  void overrideCurrent(double textHeight = 7.5) { m_pDb->setDIMTXT(textHeight); }
  // Reads the editor's name list, which has no entry for the overrides row. While that row is
  // shown, the rows below it are numbered one higher than their place in this list.
  QStringList names(const DimensionStyleEditor& editor) const
  {
    QStringList out;
    for (const OdString& name : editor.m_styleNames)
      out << name.toQString();
    return out;
  }
  // Sends a value to the editor directly, without a dialog. Buttons take the empty default value.
  // The action starts at 0 and is handed back even when the value is refused, so a test can tell
  // that a refusal left it untouched.
  bool set(DimensionStyleEditor& editor, const char* key, const QString& value = QString(), int* actionOut = nullptr)
  {
    OdPropSource::Action_t action = 0;
    const bool ok = editor.setPropertyValue(OD_T("Page/") + dimensionStyleEditorName(key),
                                            OdString::fromQString(value), action);
    if (actionOut)
      *actionOut = action;
    return ok;
  }
  // The row is counted as the table shows it, from 0 and with the overrides row included. With
  // rows ABD, overrides, Site, Standard and abc, the style abc is row 4, though it is entry 3 of
  // the names.
  bool selectRow(DimensionStyleEditor& editor, int row)
  {
    OdPropSource::Action_t action = 0;
    return editor.setPropertyValue(OD_T("Page/") + OdString::fromQString(rowOf(row)), OdString(), action);
  }
  // Creates the source on first use and keeps it for later calls. The tests describe the page
  // before they read the fields about the overrides row, so that those fields match what the table
  // shows.
  QDomDocument page(DimensionStyleEditor& editor)
  {
    if (!editor.source())
      editor.createSource();
    return describedPage(editor.source());
  }

  RecordingWork m_work;
  // Plays the user for whichever dialog opens, nested ones included, so an answer that meets
  // several dialogs has to tell them apart by title. Its return value becomes the dialog's result.
  std::function<int(const Shown&)> m_answer;
  QStringList m_titles, m_boxes;
  // Message boxes are answered Yes unless a test clears this first.
  bool m_yes = true;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_standard, m_abc, m_abd, m_site;
};

// Code unit order puts capitals before small letters, so "abc" comes after "Standard", and "Site"
// comes before "Standard" because i is less than t. Five styles give the rows ABD 0, Nested 1,
// Site 2, Standard 3 and abc 4.
TEST_F(DimStyleManagerTest, ListsInCodeUnitOrderWithTheirFiltersAndTheCurrentStyleKept)
{
  makeDrawing();
  // A style used only inside a block that model space inserts.
  const OdDbObjectId nested = newStyle(m_pDb, OD_T("Nested"));
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Bench"));
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // The block joins the table before it gets its dimension, since addDimension opens the space
    // by its id. The reference appended to model space below is what makes the dimension, and with
    // it the style Nested, count as in use.
    const OdDbObjectId blockId = blocks->add(block);
    addDimension(m_pDb, blockId, nested);
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(ref);
  }
  DimensionStyleEditor editor(m_pDb);
  EXPECT_EQ(names(editor), (QStringList{"ABD", "Nested", "Site", "Standard", "abc"}));
  EXPECT_EQ(editor.m_selectedRow, 3) << "the current style";
  EXPECT_EQ(editor.m_stylesInUse, (std::unordered_set<OdDbObjectId>{m_site, nested}));
  EXPECT_TRUE(editor.m_stylesInXRefs.empty()) << "the drawing's own styles";
  // The one walk answers as the walk per style does.
  for (const OdDbObjectId& id : {m_standard, m_abc, m_abd, m_site, nested})
    EXPECT_EQ(editor.m_stylesInUse.count(id) == 1, kvn::utils::dim::isDimStyleInUse(m_pDb, id));

  int action = 0;
  ASSERT_TRUE(set(editor, "dimstyle_actions_list_only_styles_in_use", "true", &action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(names(editor), (QStringList{"Nested", "Site"}));
  EXPECT_EQ(editor.m_selectedRow, 0) << "the current style is filtered out: the first row";
  EXPECT_EQ(editor.m_selectedStyle->objectId(), nested);
  // The first filter is switched off before the second goes on, so the full list that follows
  // shows the second one alone. No style here comes from an external reference, so it removes
  // nothing.
  ASSERT_TRUE(set(editor, "dimstyle_actions_list_only_styles_in_use", "false"));
  ASSERT_TRUE(set(editor, "dimstyle_actions_dont_list_styles_in_xrefs", "true"));
  EXPECT_EQ(names(editor), (QStringList{"ABD", "Nested", "Site", "Standard", "abc"}));
  EXPECT_FALSE(set(editor, "dimstyle_actions_dont_list_styles_in_xrefs", "TRUE")) << "not a switch value";

  // "In use" on a drawing without dimensions: the list would be empty, and
  // keeps the current style.
  {
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject();
    // Both blocks have to be emptied. With the dimension in Bench left alone, Nested would still
    // be in use through the block reference in model space.
    for (const OdDbObjectId& blockId : {m_pDb->getModelSpaceId(), blocks->getAt(OD_T("Bench"))})
    {
      OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
      // The block itself is open for reading, while each entity is opened for write because erase
      // needs that. The cast gives null for the block reference, which therefore stays in model
      // space.
      for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
        if (OdDbDimensionPtr d = OdDbDimension::cast(it->entity(OdDb::kForWrite)))
          d->erase();
    }
  }
  ASSERT_TRUE(set(editor, "dimstyle_actions_list_only_styles_in_use", "true"));
  EXPECT_EQ(names(editor), QStringList{"Standard"});
  EXPECT_EQ(editor.m_selectedStyle->objectId(), m_standard);
  const QDomDocument doc = page(editor);
  EXPECT_EQ(findProperty(doc, rowOf(0)).attribute("IsCurrent"), "true");
}

// Follows the text height through the three places that hold it: the style record, the drawing's
// variables and the preview's working copy. Each save is checked on both the record and the
// variable, because the mode decides which of them takes the edit. The steps build on one another,
// so the values left by one save are the start of the next.
TEST_F(DimStyleManagerTest, ThePreviewWorksOnACopyAndSavesToTheStyleOrTheVariables)
{
  makeDrawing();
  {
    OdDbDimStyleTableRecordPtr standard = m_standard.safeOpenObject(OdDb::kForWrite);
    standard->setDimtxt(2.5);
  }
  // The variable gets the same height as the style. If only one of them were set, the editor would
  // open with overrides and the check of m_hasOverrides below would fail.
  m_pDb->setDIMTXT(2.5);
  DimensionStyleEditor editor(m_pDb);
  ASSERT_FALSE(editor.m_previewDatabase.isNull());
  EXPECT_NE(editor.m_previewDatabase.get(), m_pDb.get());
  EXPECT_EQ(editor.m_previewDatabase->getINSUNITS(), OdDb::kUnitsMeters) << "the metre template";
  EXPECT_EQ(editor.m_workingStyle->objectId(), editor.m_previewDatabase->getDimStyleStandardId());
  EXPECT_EQ(editor.m_dbVarsCopy->getName(), OdString(OD_T("CopyOfDbDimStyleVars")));
  EXPECT_DOUBLE_EQ(editor.m_workingStyle->dimtxt(), 2.5);
  EXPECT_DOUBLE_EQ(editor.m_previewDatabase->getLTSCALE(), 0.01);
  EXPECT_FALSE(editor.m_hasOverrides);

  // Modify the current style: the style and the drawing's variables follow.
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  EXPECT_TRUE(editor.m_editing);
  EXPECT_FALSE(editor.m_overrideMode);
  EXPECT_FALSE(set(editor, "dimstyle_actions_new")) << "the list waits while editing";
  // The working copy is normally open for reading, so a direct change needs the upgrade first, and
  // the downgrade puts it back as the editor keeps it. Writing to the record this way leaves out
  // the page's own field handling, which has a test of its own further down.
  editor.m_workingStyle->upgradeOpen();
  editor.m_workingStyle->setDimtxt(4.0);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "modify_button_save"));
  EXPECT_FALSE(editor.m_editing);
  EXPECT_DOUBLE_EQ(OdDbDimStyleTableRecordPtr(m_standard.safeOpenObject())->dimtxt(), 4.0);
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 4.0);

  // Override: the variables take the edit, the overrides row follows and is selected.
  ASSERT_TRUE(set(editor, "dimstyle_actions_override"));
  // The variables now go to 9.0 while the style stays at 4.0. That difference is what makes the
  // overrides row appear.
  EXPECT_TRUE(editor.m_overrideMode);
  editor.m_workingStyle->upgradeOpen();
  editor.m_workingStyle->setDimtxt(9.0);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "modify_button_save"));
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 9.0);
  EXPECT_DOUBLE_EQ(OdDbDimStyleTableRecordPtr(m_standard.safeOpenObject())->dimtxt(), 4.0);
  EXPECT_TRUE(editor.m_hasOverrides);
  {
    const QDomDocument doc = page(editor);
    EXPECT_TRUE(editor.m_hasOverridesRow);
    // The overrides row sits right below its style. ABD is 0, Site 1 and Standard 2, so the
    // overrides take 3 and abc moves on to 4. The overrides row, not the style's own, is then
    // marked as current.
    EXPECT_EQ(editor.m_overridesRow, 3);
    EXPECT_EQ(editor.m_selectedRow, 3);
    EXPECT_EQ(findProperty(doc, rowOf(3)).attribute("IsCurrent"), "true");
  }
  // The style's own row loads the style; the overrides row the variables.
  ASSERT_TRUE(selectRow(editor, 2));
  EXPECT_DOUBLE_EQ(editor.m_workingStyle->dimtxt(), 4.0);
  ASSERT_TRUE(selectRow(editor, 3));
  EXPECT_DOUBLE_EQ(editor.m_workingStyle->dimtxt(), 9.0);
  EXPECT_DOUBLE_EQ(editor.m_previewDatabase->getDIMTXT(), 9.0);
  // Saving the current style with overrides keeps the overrides.
  ASSERT_TRUE(selectRow(editor, 2));
  // Modify on the style's own row edits the style even though overrides exist. The record goes
  // from 4.0 to 5.0 and the variable stays at 9.0.
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  EXPECT_FALSE(editor.m_overrideMode);
  editor.m_workingStyle->upgradeOpen();
  editor.m_workingStyle->setDimtxt(5.0);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "modify_button_save"));
  EXPECT_DOUBLE_EQ(OdDbDimStyleTableRecordPtr(m_standard.safeOpenObject())->dimtxt(), 5.0);
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 9.0);
  // Overrides edited back to the style: the overrides row goes and the style's row is selected.
  ASSERT_TRUE(selectRow(editor, 3));
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  EXPECT_TRUE(editor.m_overrideMode) << "Modify on the overrides row";
  editor.m_workingStyle->upgradeOpen();
  // The style holds 5.0 since the last save, so the same height here leaves no difference between
  // the variables and the style.
  editor.m_workingStyle->setDimtxt(5.0);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "modify_button_save"));
  EXPECT_FALSE(editor.m_hasOverrides);
  EXPECT_EQ(editor.m_selectedRow, 2);
  // Save in override mode on a style that is not current is refused, and the editing ends.
  ASSERT_TRUE(selectRow(editor, 0));
  // The state is set by hand, as Modify on a style's own row leaves override mode off. Row 0 is
  // ABD while Standard is current, so the save has no variables it may write to.
  editor.m_overrideMode = true;
  editor.m_editing = true;
  EXPECT_FALSE(set(editor, "modify_button_save"));
  EXPECT_FALSE(editor.m_editing);
  // Cancel keeps the edited values in the copy and nothing in the drawing.
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  editor.m_workingStyle->upgradeOpen();
  editor.m_workingStyle->setDimtxt(1.25);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "modify_button_cancel"));
  EXPECT_DOUBLE_EQ(editor.m_workingStyle->dimtxt(), 1.25);
  EXPECT_NE(OdDbDimStyleTableRecordPtr(m_abd.safeOpenObject())->dimtxt(), 1.25);

  // The preview scales.
  ASSERT_TRUE(set(editor, "preview_template_ltscale", "0.100000"));
  EXPECT_DOUBLE_EQ(editor.m_previewDatabase->getLTSCALE(), 0.1);
  // The two refused texts that follow leave the stored 2.5 as it is, and choosing "custom..." then
  // puts it to use. The plain list takes its own entries, such as "0.100000", and refuses a free
  // number like 0.5.
  ASSERT_TRUE(set(editor, "preview_template_ltscale_custom", "2.5"));
  EXPECT_FALSE(set(editor, "preview_template_ltscale_custom", "2,5x"));
  EXPECT_FALSE(set(editor, "preview_template_ltscale_custom", "-1"));
  ASSERT_TRUE(set(editor, "preview_template_ltscale", "custom..."));
  EXPECT_DOUBLE_EQ(editor.m_previewDatabase->getLTSCALE(), 2.5);
  EXPECT_FALSE(set(editor, "preview_template_ltscale", "0.5"));
  // A template change while editing drops the unsaved values.
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  editor.m_workingStyle->upgradeOpen();
  editor.m_workingStyle->setDimtxt(1.75);
  editor.m_workingStyle->downgradeOpen();
  ASSERT_TRUE(set(editor, "preview_template_model", "Default"));
  EXPECT_NE(editor.m_workingStyle->dimtxt(), 1.75);
  // The embedded preview view of the view system.
  EXPECT_NE(editor.m_previewView, nullptr);
  EXPECT_FALSE(set(editor, "text_appearance_text_style_button")) << "the button has no action";
}

// Each round takes away a different thing the preview could be built from, and each must still end
// with a preview in metres and the four styles listed. The rounds run in this order because the
// folders and the setting changed by one stay changed for the next.
TEST_F(DimStyleManagerTest, ThePreviewFallsBackToTheMetreTemplateAndTheManagerAlwaysOpens)
{
  // A unit without a default, a broken default and no templates folder at all.
  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE(round);
    if (round == 1)
    {
      ASSERT_TRUE(createTemplateFolders());
      // The file has to be writable before it can be opened for truncation. It stands for the
      // millimetre default, which is why round 1 makes its drawing in millimetres.
      QFile::setPermissions(defaultOf(4), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      QFile broken(defaultOf(4));
      ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // The text reaches the disk when the file object closes at the end of this block, before the
      // editor below looks for a template.
      broken.write("not a drawing");
    }
    if (round == 2)
      kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"),
                                 m_dir.path() + QStringLiteral("/missing/deeper"));
    makeDrawing(round == 1 ? OdDb::kUnitsMillimeters : OdDb::kUnitsMiles);
    // Held by pointer so that construction alone can sit inside the no-throw check while the
    // editor stays alive for the checks after it.
    std::unique_ptr<DimensionStyleEditor> editor;
    ASSERT_NO_THROW(editor.reset(new DimensionStyleEditor(m_pDb)));
    ASSERT_FALSE(editor->m_previewDatabase.isNull());
    EXPECT_EQ(editor->m_previewDatabase->getINSUNITS(), OdDb::kUnitsMeters);
    EXPECT_FALSE(editor->m_workingStyle.isNull());
    EXPECT_EQ(names(*editor).size(), 4);
  }
}

// The two dialogs are first tried on a plain list of names without a drawing, then through the
// manager. They treat a taken name differently: New refuses it with a message at Apply, while
// Rename adds a number and goes on.
TEST_F(DimStyleManagerTest, NewAndRenameProposeNamesAndRefuseBadOnes)
{
  OdArray<OdString> list;
  for (const OdChar* n : {OD_T("Standard"), OD_T("Style_1"), OD_T("style_2"), OD_T("Standard_1")})
    list.push_back(n);
  kvn::utils::db::NameToId ids;
  kvn::utils::db::IdToName idNames;
  auto result = std::make_shared<NewStyleResult>();
  // The constructor already fills the shared result with its proposal, so it can be read without
  // showing the dialog. Style_1 is taken and style_2 blocks Style_2, which leaves Style_3. The 1
  // passed in comes back as the index of the style to copy from.
  DimStyleNewDialog dialog(list, ids, idNames, 1, result);
  EXPECT_EQ(result->m_newName.toQString(), "Style_3") << "the table compares without case";
  EXPECT_EQ(result->m_copyFromIndex, 1u);
  DimStyleRenameDialog rename(list);
  const struct
  {
    const char* typed;
    // A free name is returned unchanged. A taken one gets the first free number: Standard_1 is in
    // the list, so "Standard" becomes Standard_2. The match ignores case, but the result keeps the
    // case that was typed.
    const char* proposed;
  } renames[] = {{"Standard", "Standard_2"}, {"standard", "standard_2"}, {"Garden", "Garden"}};
  for (const auto& r : renames)
    EXPECT_EQ(rename.uniqueStyleName(OdString(r.typed)).toQString(), QString(r.proposed)) << r.typed;
  const struct
  {
    const char* name;
    bool refused;
  } candidates[] = {{"", true}, {"STANDARD", true}, {"a<b", true}, {" lead", true}, {"Garden 1", false}};
  // An empty problem text means the name is accepted. The empty name, the same name in other case,
  // a forbidden character and a leading space are refused, whereas a space inside the name is
  // fine.
  for (const auto& n : candidates)
    EXPECT_EQ(!styleNameProblem(OdString(n.name), list).isEmpty(), n.refused) << n.name;

  // In the manager: New copies the chosen style, refuses a taken name at Apply.
  makeDrawing();
  {
    OdDbDimStyleTableRecordPtr abd = m_abd.safeOpenObject(OdDb::kForWrite);
    // An arrow size that marks ABD, so the new style can be shown to be a copy of it and not of
    // the current style.
    abd->setDimasz(0.75);
  }
  DimensionStyleEditor editor(m_pDb);
  // "site" collides with Site when case is ignored, so the first Apply brings the message and
  // leaves the dialog open for "Bed". Both names are accepted while typing, since the check waits
  // for Apply.
  QStringList typed{"site", "Bed"};
  m_answer = [&](const Shown& shown) {
    EXPECT_EQ(shown.title, "New dimension style");
    const QString prefix = QStringLiteral("#dimstylenewdialog_202202251358#");
    EXPECT_TRUE(send(shown.source, prefix + "dimstyle_copy_from", "ABD"));
    // Styles are picked from the list by their exact name, unlike new names, which are compared
    // without case.
    EXPECT_FALSE(send(shown.source, prefix + "dimstyle_copy_from", "abd"));
    for (const QString& name : typed)
    {
      EXPECT_TRUE(send(shown.source, prefix + "dimstyle_name", name));
      click(shown.dialog, QDialogButtonBox::Apply);
    }
    return 0;
  };
  ASSERT_TRUE(set(editor, "dimstyle_actions_new"));
  EXPECT_EQ(m_boxes.size(), 1) << "the taken name got a message";
  EXPECT_EQ(names(editor).last(), "Bed") << "the last row until the list is rebuilt";
  const OdDbObjectId bed = editor.m_styleIds.at(OD_T("Bed"));
  EXPECT_DOUBLE_EQ(OdDbDimStyleTableRecordPtr(bed.safeOpenObject())->dimasz(), 0.75);
  EXPECT_EQ(editor.m_styleIdNames.at(bed), OdString(OD_T("Bed")));
  EXPECT_NE(m_pDb->getDIMSTYLE(), bed);
  // Closed without Apply: nothing.
  m_answer = [&](const Shown& shown) {
    click(shown.dialog, QDialogButtonBox::Close);
    return 0;
  };
  ASSERT_TRUE(set(editor, "dimstyle_actions_new"));
  EXPECT_EQ(names(editor).size(), 5);

  // Rename "Site" (row 1): the proposal, the old name gone from the tables.
  ASSERT_TRUE(selectRow(editor, 1));
  QString proposed;
  m_answer = [&](const Shown& shown) {
    proposed = pageValues(shown.source).value(QStringLiteral("#dimstylerenamedialog_202203151510#dimstyle_name"));
    EXPECT_TRUE(send(shown.source, "#dimstylerenamedialog_202203151510#dimstyle_name", "abc"));
    click(shown.dialog, QDialogButtonBox::Apply);
    return 0;
  };
  ASSERT_TRUE(set(editor, "dimstyle_actions_rename"));
  // The selected style's own name is in the list too, so it counts as taken and the proposal gets
  // a number.
  EXPECT_EQ(proposed, "Site_1");
  // The renamed style keeps its place at row 1, since the list is not sorted again here. "abc" was
  // taken, so the style became abc_1, and Bed is still last.
  EXPECT_EQ(names(editor), (QStringList{"ABD", "abc_1", "Standard", "abc", "Bed"}));
  EXPECT_EQ(editor.m_styleIds.count(OD_T("Site")), 0u) << "the old name names nothing";
  EXPECT_EQ(editor.m_styleIds.at(OD_T("abc_1")), m_site);
  EXPECT_EQ(OdDbDimStyleTableRecordPtr(m_site.safeOpenObject())->getName(), OdString(OD_T("abc_1")));
}

// Drives the comparison dialog directly, one setting at a time, and counts the grid lines after
// each change. The CSV part then saves several of these states to the same file, so each save also
// shows that the old contents are replaced.
TEST_F(DimStyleManagerTest, TheComparisonAndItsCsv)
{
  makeDrawing();
  {
    OdDbTextStyleTableRecordPtr text = OdDbTextStyleTableRecord::createObject();
    text->setName(OD_T("Grün"));
    OdDbTextStyleTablePtr texts = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId textId = texts->add(text);
    OdDbDimStyleTableRecordPtr abd = m_abd.safeOpenObject(OdDb::kForWrite);
    abd->setDimtxsty(textId);
    // The comma and the quotes inside this value show how the CSV writes text that holds its own
    // separators.
    abd->setDimpost(OD_T("a,\"b\""));
    // The drawing differs from its style in letter case only.
    OdDbDimStyleTableRecordPtr standard = m_standard.safeOpenObject(OdDb::kForWrite);
    standard->setDimpost(OD_T("<> M"));
  }
  m_pDb->setDIMPOST(OD_T("<> m"));
  DimensionStyleEditor editor(m_pDb);
  // The name lists and id tables come from the editor, which has to stay alive next to the dialog.
  // Index 0 is ABD, the first name in the sorted list.
  DimStyleSysVarsDialog dialog(editor.m_styleNames, m_pDb, editor.m_textStyleNames, editor.arrowTable(),
                               editor.arrowTexts(), editor.m_styleIds, 0);
  dialog.createSource();
  const QString prefix = QStringLiteral("#dimstylesysvarsdialog_202203030925#");
  const auto rows = [&] { return int(dialog.gridLines().size()); };
  const QMap<QString, QString> opened = pageValues(dialog.source());
  EXPECT_EQ(rows(), 79);
  EXPECT_EQ(opened.value(prefix + "data_grid_row_column_name[0]"), "adec");
  EXPECT_EQ(opened.value(prefix + "data_grid_row_column_second_value[0]"), "");
  EXPECT_TRUE(opened.contains(prefix + "data_grid_row[78]"));
  OdPropSource::Action_t action = 0;
  // Puts the dialog's prefix before the short key, so the calls below can use the plain names of
  // the fields.
  const auto edit = [&](const char* key, const QString& value) {
    return dialog.setPropertyValue(OdString::fromQString(prefix + key), OdString::fromQString(value), action);
  };
  // The drawing against ABD, then against its own style (case only: no difference).
  ASSERT_TRUE(edit("do_compare", "true"));
  EXPECT_EQ(action, 12);
  ASSERT_GT(rows(), 0);
  // With comparison on, a line holds the variable's name and the two values, and lines whose
  // values agree are left out.
  EXPECT_EQ(dialog.gridLines().front().size(), 3u);
  ASSERT_TRUE(edit("second_column_style", "Standard"));
  EXPECT_EQ(rows(), 0);
  // A style against the drawing: the first switch off, the second on.
  ASSERT_TRUE(edit("is_first_column_system_vars", "false"));
  ASSERT_TRUE(edit("is_second_column_system_vars", "true"));
  EXPECT_GT(rows(), 0) << "ABD against the drawing";
  {
    OdString xml;
    ASSERT_TRUE(dialog.source()->getPropertyValuesXml(xml));
    QDomDocument doc;
    doc.setContent(wrapDescription(xml).toQString());
    EXPECT_EQ(findProperty(doc, prefix + "is_first_column_system_vars").attribute("Enabled"), "false");
    EXPECT_EQ(findProperty(doc, prefix + "second_column_style").attribute("Enabled"), "false");
  }
  ASSERT_TRUE(edit("first_column_style", "Standard"));
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(edit("first_column_style", "standard")) << "names compare exactly";
  EXPECT_FALSE(edit("do_compare", "yes"));
  EXPECT_FALSE(edit("no_such_key", "true"));

  // The CSV of what the grid shows.
  const QString file = m_dir.filePath(QStringLiteral("vars.csv"));
  QString chosen = file;
  // The lambda refers to the local string, so assigning to it later changes the next answer. An
  // empty path stands for a cancelled file dialog.
  DimStyleSysVarsDialog::setFileChooser([&](QWidget*, const QString&, const QString&) { return chosen; });
  ASSERT_TRUE(edit("first_column_style", "ABD"));
  ASSERT_TRUE(edit("do_compare", "false"));
  ASSERT_TRUE(edit("save_as_csv", QString()));
  EXPECT_EQ(action, 12);
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QByteArray bytes = read.readAll();
  read.close();
  const QList<QByteArray> lines = bytes.split('\n');
  // Splitting at each LF gives one piece more than there are lines: 79 lines, and an empty piece
  // after the last LF.
  ASSERT_EQ(lines.size(), 80) << "79 lines, each ended by LF";
  EXPECT_TRUE(lines.last().isEmpty());
  EXPECT_TRUE(lines.first().startsWith("\"adec\",\""));
  EXPECT_TRUE(bytes.contains(QString::fromUtf8("\"txsty\",\"Grün\"\n").toUtf8())) << "UTF-8, read back intact";
  EXPECT_TRUE(bytes.contains("\"post\",\"a,\"b\"\"\n")) << "the value as it is";
  // A value is wrapped in quotes without changing the quotes inside it. An empty value is itself
  // written as two quotes, so with the wrapping pair it becomes four.
  EXPECT_TRUE(bytes.contains("\"apost\",\"\"\"\"\n")) << "the empty value's two quotes";
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // Compare with equal sources: an empty file replaces the old one.
  ASSERT_TRUE(edit("do_compare", "true"));
  // With its switch off, the second column takes a style again. Both columns are then ABD, no line
  // differs, and the save still succeeds with a file of no bytes.
  ASSERT_TRUE(edit("is_second_column_system_vars", "false"));
  ASSERT_TRUE(edit("second_column_style", "ABD"));
  ASSERT_TRUE(edit("save_as_csv", QString()));
  EXPECT_EQ(QFileInfo(file).size(), 0);
  // Compare lines have three fields.
  ASSERT_TRUE(edit("second_column_style", "Standard"));
  ASSERT_TRUE(edit("save_as_csv", QString()));
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_TRUE(read.readAll().contains(QString::fromUtf8("\"txsty\",\"Grün\",\"Standard\"\n").toUtf8()));
  read.close();
  // Cancelled, and a file that does not open.
  chosen.clear();
  // Cancelling returns false without a message, whereas a path that cannot be opened returns false
  // and shows one. The box count is checked between the two to keep them apart.
  EXPECT_FALSE(edit("save_as_csv", QString()));
  EXPECT_TRUE(m_boxes.isEmpty());
  chosen = m_dir.filePath(QStringLiteral("no/such/folder/vars.csv"));
  EXPECT_FALSE(edit("save_as_csv", QString()));
  ASSERT_EQ(m_boxes.size(), 1);
  EXPECT_TRUE(m_boxes.first().startsWith(QStringLiteral("Unable to open file: ")));
}

// Rows are given as numbers throughout, and those numbers move when the overrides row comes or
// goes. With it, Site is row 2 and abc row 4. Without it they are rows 1 and 3, and a newly saved
// style takes row 4.
TEST_F(DimStyleManagerTest, ActionsOfThePageWithTheOverridesRow)
{
  makeDrawing();
  m_pDb->setDIMSTYLE(m_abd);
  {
    OdDbDimStyleTableRecordPtr abd = m_abd.safeOpenObject();
    // Copies the values of ABD into the variables after it has been made current, so that the text
    // height set next is the one difference and the overrides are known exactly.
    kvn::utils::dim::applyDimStyleToDatabase(abd, m_pDb);
  }
  overrideCurrent();
  // Rows: ABD, <Overrides>, Site, Standard, abc.
  DimensionStyleEditor editor(m_pDb);
  page(editor);
  ASSERT_TRUE(editor.m_hasOverridesRow);
  EXPECT_EQ(editor.m_overridesRow, 1);
  // Set current on abc's row asks first; No keeps everything.
  ASSERT_TRUE(selectRow(editor, 4));
  EXPECT_EQ(editor.m_selectedStyle->objectId(), m_abc);
  m_yes = false;
  int action = 0;
  // Answering No still counts as handled: the call returns true, and the style and the variables
  // stay as they were.
  ASSERT_TRUE(set(editor, "dimstyle_actions_set_current", QString(), &action));
  EXPECT_EQ(action, 12);
  ASSERT_EQ(m_boxes.size(), 1);
  EXPECT_EQ(m_boxes.first(), "Alert: Current dimension style has overrides.\nDo you want to lose them?");
  EXPECT_EQ(m_pDb->getDIMSTYLE(), m_abd);
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 7.5);
  // Set current on ABD's own row with Yes drops the overrides.
  m_yes = true;
  // ABD is already current, so the one effect of setting it again is that the variables go back to
  // the style's values and the overrides row disappears.
  ASSERT_TRUE(selectRow(editor, 0));
  ASSERT_TRUE(set(editor, "dimstyle_actions_set_current"));
  EXPECT_EQ(m_pDb->getDIMSTYLE(), m_abd);
  EXPECT_FALSE(editor.m_hasOverrides);
  page(editor);
  EXPECT_FALSE(editor.m_hasOverridesRow);

  // Save the overrides as a new style: "Style", the overrides gone, the new style selected.
  overrideCurrent(6.0);
  // The variable was changed behind the editor's back, so the lists are refreshed before row 1 can
  // stand for the overrides again.
  editor.refreshStyleLists();
  ASSERT_TRUE(selectRow(editor, 1));
  m_answer = [&](const Shown& shown) {
    click(shown.dialog, QDialogButtonBox::Apply);
    return 0;
  };
  // On the overrides row, Rename makes a new style out of the variables instead of renaming one.
  // The proposal is applied untouched. ABD stays current, and the new style holds the height of
  // 6.0.
  ASSERT_TRUE(set(editor, "dimstyle_actions_rename"));
  ASSERT_EQ(names(editor).last(), "Style");
  const OdDbObjectId made = editor.m_styleIds.at(OD_T("Style"));
  EXPECT_DOUBLE_EQ(OdDbDimStyleTableRecordPtr(made.safeOpenObject())->dimtxt(), 6.0);
  EXPECT_EQ(m_pDb->getDIMSTYLE(), m_abd);
  EXPECT_FALSE(editor.m_hasOverrides);
  EXPECT_EQ(editor.m_selectedRow, 4);
  EXPECT_EQ(editor.m_selectedStyle->objectId(), made);

  // Compare opens on the selected style.
  m_answer = [&](const Shown& shown) {
    EXPECT_EQ(pageValues(shown.source).value(QStringLiteral("#dimstylesysvarsdialog_202203030925#first_column_style")),
              "Style");
    return 0;
  };
  ASSERT_TRUE(set(editor, "dimstyle_actions_compare"));
  EXPECT_TRUE(m_titles.contains("Dimension style vars"));

  // Delete: refused for a style in use, the current one and Standard; done for an unused one.
  ASSERT_TRUE(selectRow(editor, 1)); // Site, in use
  EXPECT_FALSE(set(editor, "dimstyle_actions_delete"));
  ASSERT_TRUE(selectRow(editor, 0)); // ABD, current
  EXPECT_FALSE(set(editor, "dimstyle_actions_delete"));
  ASSERT_TRUE(selectRow(editor, 2)); // Standard
  EXPECT_FALSE(set(editor, "dimstyle_actions_delete"));
  // A style used only in a block no layout reaches is kept as well.
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Unplaced"));
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // No reference to this block exists, so a search that starts from the layouts would not find
    // the dimension. Deleting abc must be refused all the same, or the dimension would lose its
    // style.
    addDimension(m_pDb, blocks->add(block), m_abc);
  }
  ASSERT_TRUE(selectRow(editor, 3));
  EXPECT_FALSE(set(editor, "dimstyle_actions_delete"));
  ASSERT_TRUE(selectRow(editor, 4)); // Style
  ASSERT_TRUE(set(editor, "dimstyle_actions_delete", QString(), &action));
  // The style is erased from the drawing and also leaves both lookup tables of the editor. With
  // its row gone, the selection falls back to the current style.
  EXPECT_TRUE(made.isErased());
  EXPECT_EQ(names(editor), (QStringList{"ABD", "Site", "Standard", "abc"}));
  EXPECT_EQ(editor.m_styleIds.count(OD_T("Style")), 0u);
  EXPECT_EQ(editor.m_styleIdNames.count(made), 0u);
  EXPECT_EQ(editor.m_selectedRow, 0) << "the current style's row";
  EXPECT_EQ(editor.m_selectedStyle->objectId(), m_abd);
}

// Runs the manager as a console command, where the run's result and the history are what the user
// sees. The drawing is the console's own, not the fixture's m_pDb, and the last part checks that a
// single undo takes back all the dialog did.
TEST_F(DimStyleManagerTest, TheCommandAtTheConsoleAndUndoAfterIt)
{
  ASSERT_EQ(getPropSystem(), nullptr) << "the manager closes without a property system";
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  db->setINSUNITS(OdDb::kUnitsFeet);
  const OdDbObjectId plan = newStyle(db, OD_T("Plan"));
  {
    // A drawing the manager cannot open on (no current dimension style, or one
    // that is no dimension style): the console says why, and the run counts
    // as failed.
    const OdDbObjectId standard = db->getDIMSTYLE();
    // The first id is null and the second belongs to a layer, so one fails for want of a style and
    // the other because the object is of the wrong kind.
    for (const OdDbObjectId& current : {OdDbObjectId(), db->getLayerZeroId()})
    {
      db->setDIMSTYLE(current);
      // The history length is noted before the run, so the search covers just the lines this run
      // added and the two failures are counted apart.
      const int before = m_console->history().size();
      EXPECT_FALSE(m_console->runScript({QStringLiteral("dimension_style_manager")}));
      const QStringList said = m_console->history().mid(before);
      EXPECT_EQ(said.filter(QRegularExpression(QStringLiteral("^dimension_style_manager: .+"))).size(), 1)
        << said.join(QLatin1Char('|')).toStdString();
    }
    // The valid style is put back, as the command could not open on the drawing otherwise.
    db->setDIMSTYLE(standard);
  }
  int shown = 0;
  // Answers both dialogs of the run. The manager is known by its title, and its New button opens
  // the second one while the first answer is still in progress, which makes two dialogs shown.
  m_answer = [&](const Shown& s) {
    ++shown;
    if (s.title == "Modify Dimension Style: ")
    {
      const QMap<QString, QString> values = pageValues(s.source);
      EXPECT_TRUE(values.contains(nameOf("dimstyle_actions_compare")));
      // The preview sits in the dialog.
      EXPECT_NE(s.dialog->findChild<QWidget*>(QStringLiteral("dimension_style_manager_preview")), nullptr);
      EXPECT_TRUE(send(s.source, rowOf(0), QString())); // Plan
      EXPECT_TRUE(send(s.source, nameOf("dimstyle_actions_set_current"), QString()));
      EXPECT_TRUE(send(s.source, nameOf("dimstyle_actions_new"), QString()));
      // Closing by the dialog's own buttons keeps what was done.
      click(s.dialog, QDialogButtonBox::Cancel);
      return 0;
    }
    click(s.dialog, QDialogButtonBox::Apply); // the New dialog's proposal "Style_1"
    return 0;
  };
  ASSERT_TRUE(m_console->runScript({QStringLiteral("dimension_style_manager")}));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(db->getDIMSTYLE(), plan);
  OdDbDimStyleTablePtr styles = db->getDimStyleTableId().safeOpenObject();
  EXPECT_FALSE(styles->getAt(OD_T("Style_1")).isNull());
  // Closes the table before undo runs, since undo has to write to it to take the new style out. It
  // is opened again afterwards to read the result.
  styles = nullptr;
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  styles = db->getDimStyleTableId().safeOpenObject();
  EXPECT_TRUE(styles->getAt(OD_T("Style_1")).isNull()) << "undo takes the manager's changes back";
  EXPECT_EQ(db->getDIMSTYLE(), db->getDimStyleStandardId());
}

// Edits go through the page's fields here, not straight to the record. Linetypes and arrows are
// objects of a drawing, so their ids differ between the preview and the drawing, and the test
// checks that each side ends up pointing at its own. The second editor is created after the save,
// to show that the fields read back what was stored.
TEST_F(DimStyleManagerTest, FieldEditsGoToTheWorkingCopyUntilSave)
{
  makeDrawing();
  OdDbObjectId hidden;
  {
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
    linetype->setName(OD_T("Hidden"));
    OdDbLinetypeTablePtr linetypes = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    hidden = linetypes->add(linetype);
  }
  // Opens the record afresh at each use. That way each read sees the latest values, and the record
  // is not held open when the editor saves to it.
  const auto standard = [&] { return OdDbDimStyleTableRecordPtr(m_standard.safeOpenObject()); };
  const double height = standard()->dimtxt();
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  OdCmColor red;
  red.setColorIndex(1);
  // The expected text comes from the property services, so the test does not depend on how they
  // word a colour.
  const QString redText = services->colorToText(red).toQString();
  {
    DimensionStyleEditor editor(m_pDb);
    EXPECT_FALSE(set(editor, "text_appearance_text_height", "4")) << "not while browsing";
    ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
    int action = 0;
    EXPECT_FALSE(set(editor, "text_appearance_text_height", "four", &action));
    EXPECT_EQ(action, 0);
    ASSERT_TRUE(set(editor, "text_appearance_text_height", "4", &action));
    EXPECT_EQ(action, 12);
    EXPECT_DOUBLE_EQ(editor.m_workingStyle->dimtxt(), 4.0);
    EXPECT_EQ(editor.m_workingStyle->objectId(), editor.m_previewDatabase->getDimStyleStandardId())
      << "the preview draws with the copy";
    EXPECT_DOUBLE_EQ(standard()->dimtxt(), height) << "nothing in the drawing before Save";
    EXPECT_FALSE(set(editor, "dimension_lines_color", "no colour at all"));
    ASSERT_TRUE(set(editor, "dimension_lines_color", redText));
    // A linetype of the drawing is copied into the preview.
    ASSERT_TRUE(set(editor, "dimension_lines_linetype", "Hidden"));
    // The id has to belong to the preview's database, because the working copy lives there. On
    // save it is translated back, and the style gets the drawing's own Hidden linetype.
    const OdDbObjectId copied = editor.m_workingStyle->dimltype();
    EXPECT_EQ(copied.database(), editor.m_previewDatabase.get());
    EXPECT_EQ(kvn::utils::dim::linetypeDisplayName(copied), OdString(OD_T("Hidden")));
    ASSERT_TRUE(set(editor, "tolerance_alignment_align_operational_symbols", "true"));
    ASSERT_TRUE(set(editor, "arrow_heads_first", "Oblique"));
    // The unit format is chosen before the precision, whose text is written in feet and inches to
    // match the format.
    ASSERT_TRUE(set(editor, "linear_dimensions_unit_format", "Architectural"));
    ASSERT_TRUE(set(editor, "linear_dimensions_precision", "0'-0 1/16"));
    ASSERT_TRUE(set(editor, "modify_button_save"));
  }
  EXPECT_DOUBLE_EQ(standard()->dimtxt(), 4.0);
  EXPECT_EQ(standard()->dimclrd().colorIndex(), 1);
  EXPECT_EQ(standard()->dimltype(), hidden) << "the drawing's own linetype";
  EXPECT_TRUE(standard()->getDIMTALN());
  EXPECT_EQ(OdDmUtil::arrowName(standard()->dimblk1()), OdString(OD_T("Oblique")));
  EXPECT_EQ(standard()->dimblk1().database(), m_pDb.get());
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 4.0) << "the current style's variables";

  // Opened again, the tabs show what was saved.
  DimensionStyleEditor again(m_pDb);
  {
    // The source is created if the editor has none yet. No page was described for this editor
    // before, so the values come from the style as it was saved.
    const QMap<QString, QString> values = pageValues(again.source() ? again.source() : (again.createSource(), again.source()));
    EXPECT_EQ(values.value(nameOf("text_appearance_text_height")),
              again.m_previewDatabase->formatter().formatLinear(4.0).toQString());
    EXPECT_EQ(values.value(nameOf("dimension_lines_color")), redText);
    EXPECT_EQ(values.value(nameOf("dimension_lines_linetype")), "Hidden");
    EXPECT_EQ(values.value(nameOf("tolerance_alignment_align_operational_symbols")), "true");
    EXPECT_EQ(values.value(nameOf("arrow_heads_first")), "Oblique");
    EXPECT_EQ(values.value(nameOf("linear_dimensions_precision")), "0'-0 1/16");
  }
  // Cancel leaves the style as it was.
  ASSERT_TRUE(set(again, "dimstyle_actions_modify"));
  ASSERT_TRUE(set(again, "text_appearance_text_height", "7"));
  ASSERT_TRUE(set(again, "modify_button_cancel"));
  EXPECT_DOUBLE_EQ(standard()->dimtxt(), 4.0);
  EXPECT_FALSE(set(again, "text_appearance_text_height", "7")) << "the tabs wait again";
  // Override edits reach the drawing's variables, and the style keeps its own.
  ASSERT_TRUE(selectRow(again, 2));
  ASSERT_TRUE(set(again, "dimstyle_actions_override"));
  ASSERT_TRUE(set(again, "text_appearance_text_height", "6"));
  // This choice turns DIMTALN off, as aligning the operational symbols turned it on above. In
  // override mode it lands in the variable, so the variable is false while the style still has
  // true.
  ASSERT_TRUE(set(again, "tolerance_alignment_align_decimal_separators", "true"));
  ASSERT_TRUE(set(again, "modify_button_save"));
  EXPECT_DOUBLE_EQ(m_pDb->getDIMTXT(), 6.0);
  EXPECT_FALSE(m_pDb->getDIMTALN());
  EXPECT_DOUBLE_EQ(standard()->dimtxt(), 4.0);
  EXPECT_TRUE(standard()->getDIMTALN());
  EXPECT_TRUE(again.m_hasOverrides);
}

// Looks at the real widgets of the dialog, then makes one edit through the source and saves it
// before Ok. The style is read from the drawing afterwards, when the command has finished.
TEST_F(DimStyleManagerTest, TheDialogShowsTheTabsAndTakesAnEdit)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  int tabs = 0, arrowCombos = 0;
  bool pictured = true;
  m_answer = [&](const Shown& s) {
    if (s.title != "Modify Dimension Style: ")
      return 0;
    for (QTabWidget* widget : s.dialog->findChildren<QTabWidget*>())
      tabs = std::max(tabs, widget->count());
    for (QComboBox* combo : s.dialog->findChildren<QComboBox*>())
      if (combo->findText(QStringLiteral("Architectural tick")) >= 0)
      {
        ++arrowCombos;
        pictured = pictured && !combo->itemIcon(combo->findText(QStringLiteral("Oblique"))).isNull();
      }
    EXPECT_TRUE(send(s.source, nameOf("dimstyle_actions_modify"), QString()));
    EXPECT_TRUE(send(s.source, nameOf("fit_options_type"), "Text"));
    EXPECT_TRUE(send(s.source, nameOf("modify_button_save"), QString()));
    click(s.dialog, QDialogButtonBox::Ok);
    return 0;
  };
  ASSERT_TRUE(m_console->runScript({QStringLiteral("dimension_style_manager")}));
  EXPECT_EQ(tabs, 7);
  EXPECT_EQ(arrowCombos, 3) << "first, second and leader";
  EXPECT_TRUE(pictured);
  OdDbDimStyleTableRecordPtr style = db->getDIMSTYLE().safeOpenObject();
  EXPECT_EQ(style->dimatfit(), 2);
  EXPECT_FALSE(style->dimtix());
}

// A field can show just the values in its list, yet the style may hold others. Such a field stays
// blank, and saving another field must not replace the stored value with one from the list.
TEST_F(DimStyleManagerTest, ValuesOutsideTheListsStayUntilTheUserPicksOne)
{
  makeDrawing();
  {
    OdDbDimStyleTableRecordPtr standard = m_standard.safeOpenObject(OdDb::kForWrite);
    standard->setDimaunit(4); // surveyor's units
    standard->setDimdsep(';');
    standard->setDimlunit(2);
    standard->setDimtad(7);
  }
  // The variables get the same unusual values as the style, so they are not taken for overrides
  // and Modify edits the style itself.
  m_pDb->setDIMAUNIT(4);
  m_pDb->setDIMDSEP(';');
  m_pDb->setDIMTAD(7);
  DimensionStyleEditor editor(m_pDb);
  const QMap<QString, QString> values = pageValues((editor.createSource(), editor.source()));
  // The fallback "missing" tells a field that is there but blank from one that is not on the page
  // at all.
  EXPECT_EQ(values.value(nameOf("angular_dimensions_units_format"), "missing"), "");
  EXPECT_EQ(values.value(nameOf("linear_dimensions_decimal_separator"), "missing"), "");
  EXPECT_EQ(values.value(nameOf("text_placement_vertical"), "missing"), "");
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  ASSERT_TRUE(set(editor, "text_appearance_text_height", "3"));
  ASSERT_TRUE(set(editor, "modify_button_save"));
  OdDbDimStyleTableRecordPtr standard = m_standard.safeOpenObject();
  EXPECT_EQ(standard->dimaunit(), 4);
  EXPECT_EQ(standard->dimdsep(), ';');
  EXPECT_EQ(standard->dimtad(), 7);
  EXPECT_DOUBLE_EQ(standard->dimtxt(), 3.0);
  // Closes the record before the next save, which has to open the same style for write.
  standard = nullptr;
  ASSERT_TRUE(set(editor, "dimstyle_actions_modify"));
  // Choosing an entry is what replaces the stored semicolon, and after the save the style holds
  // the period.
  ASSERT_TRUE(set(editor, "linear_dimensions_decimal_separator", "'.' (period)"));
  ASSERT_TRUE(set(editor, "modify_button_save"));
  EXPECT_EQ(OdDbDimStyleTableRecordPtr(m_standard.safeOpenObject())->dimdsep(), '.');
}

} // namespace
