// The plot dialog driven through its controls as a user would: construction,
// the extended panel and geometry, the button box, page setups, and what each
// control changes in the working settings through the validator.
#include "OdqPlotDialog.h"
#include "OdqPropertyDialog.h"
#include "kvnPlottingTestSupport.h"
#include "kvnFakeProjectManager.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdDbViewTable.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"
#include "kvnModuleTest.h"
#include "kvnOdAppProps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>

namespace {

// These are canonical media names, the form the settings store. The paper list shows locale names
// instead, so a test that picks a paper translates first with getLocaleMediaName().
const OdString kA4(OD_T("ISO_A4_(210.00_x_297.00_MM)"));
const OdString kA3(OD_T("ISO_A3_(297.00_x_420.00_MM)"));

// The texts come in index order, so comparing them with an expected list checks the order of the
// entries as well as their presence.
QStringList items(QComboBox* combo)
{
  QStringList list;
  for (int i = 0; i < combo->count(); ++i)
    list.append(combo->itemText(i));
  return list;
}

// Each test gets its own platform, metric drawing and property store, with a temporary folder as
// home. There is no dialog until open() is called, and the helpers that look up controls or read
// settings() need one.
class PlotDialogTest : public kvnModuleTest
{
public:
  // The steps build on each other: the platform carries the application object, the validator
  // module is loaded before host services use it, and the property store is started before it is
  // registered as a service. A failed ASSERT here makes the test framework skip the test body but
  // still run TearDown().
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnPlotSettingsValidator.dll")).isNull());
    app()->hostServices = &m_services;
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    // The layout is held by a temporary smart pointer, so it is closed again at the end of this
    // statement and no write access lingers when a dialog opens.
    currentLayout(OdDb::kForWrite)->setPlotType(OdDbPlotSettings::kExtents);
    m_props = new kvnOdAppProps(app());
    ASSERT_TRUE(m_props->startUp(m_home.path()));
    ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IAppProps"), m_props));
    app()->messageBoxes.clear();
    // The hint is shown once per run and remembered outside any dialog object. Without this reset,
    // a test could find that an earlier one had already used it up.
    OdqPlotDialog::resetPlotStyleHint();
    // A closing dialog stores under this group whether its extended panel was open. Removing the
    // group lets a test start with the panel closed, whatever the one before it did.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/Plot"));
  }
  // Teardown runs roughly backwards through SetUp(). The dialog goes first because its destruction
  // still writes panel state and geometry and it works on the drawing; the property store is
  // unregistered before it is deleted; and the drawing is released before the host services and
  // the platform go away.
  void TearDown() override
  {
    m_dialog.reset();
    // The handler is static and may capture a test's local variables by reference. A test that
    // stopped early on a failed ASSERT could leave one behind, pointing at variables that no
    // longer exist.
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    app()->unregisterService(QStringLiteral("kvn.IAppProps"), m_props);
    delete m_props;
    m_pDb = nullptr;
    app()->hostServices = nullptr;
    stopPlatform();
  }
  static kvnPlottingTestApplication* app() { return kvnPlottingTestApplication::instance(); }
  OdDbPlotSettingsValidator* validator() { return m_services.plotSettingsValidator(); }

  OdqPlotDialog* open()
  {
    // The old dialog has to be gone before the new one is built. A single reset(new ...) would run
    // the new constructor first, so it would read the stored panel state and geometry before the
    // old destructor had written them.
    m_dialog.reset();
    m_dialog.reset(new OdqPlotDialog(m_pDb.get(), nullptr, Qt::WindowFlags(), OdSharedPtr<QPrinter>()));
    return m_dialog.get();
  }
  // The lookup goes by Qt object name and type together. A control that is absent, or has another
  // type, is recorded as a failure with its name, and the result is then null.
  template <class T>
  T* control(const char* name) const
  {
    T* found = m_dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QComboBox* combo(const char* name) const { return control<QComboBox>(name); }
  QCheckBox* box(const char* name) const { return control<QCheckBox>(name); }
  QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
  // The choice goes through setCurrentIndex(), which signals a change only if the index differs,
  // so choosing the current entry triggers nothing. It also does not emit the activated signals
  // that a user's click would. A text not in the list fails with the full list in the message, but
  // the ASSERT leaves only this helper, not the calling test.
  void choose(const char* comboName, const QString& text)
  {
    QComboBox* c = combo(comboName);
    const int index = c->findText(text);
    ASSERT_GE(index, 0) << comboName << ": " << text.toStdString() << " in " << items(c).join("|").toStdString();
    c->setCurrentIndex(index);
  }
  // setText() alone does not emit editingFinished(), which a user causes with Enter or by leaving
  // the field, so it is emitted by hand.
  void type(const char* editName, const QString& text)
  {
    QLineEdit* e = edit(editName);
    e->setText(text);
    emit e->editingFinished();
  }
  // click() has no effect on a disabled button, so a press also depends on the button being
  // enabled at that moment.
  void press(const char* name) { control<QPushButton>(name)->click(); }
  // These are the dialog's working settings, an object apart from the layout in the drawing.
  // Compare them with currentLayout() to see what has been written and what is still pending.
  OdDbPlotSettingsPtr settings() const { return m_dialog->plotSettings(); }
  // The layout stays open in the given mode for as long as the returned pointer lives. Tests that
  // write through a named pointer therefore keep it in an inner block, so it is closed before
  // open() builds a dialog on the same layout.
  OdDbLayoutPtr currentLayout(OdDb::OpenMode mode = OdDb::kForRead) const
  {
    return m_pDb->currentLayoutId().safeOpenObject(mode);
  }
  void usePaperLayout() { m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId()); }
  void addView(const OdChar* name, bool paperSpace)
  {
    OdDbViewTablePtr pTable = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr pView = OdDbViewTableRecord::createObject();
    pView->setName(name);
    pView->setIsPaperspaceView(paperSpace);
    pTable->add(pView);
  }
  // Stores a named page setup through "Add...", answering the name prompt.
  void addPageSetup(const QString& name)
  {
    // The handler takes the place of the modal prompt, and its return value is the prompt's
    // result: 1 accepts, 0 cancels. The name is captured by value, so the handler does not depend
    // on the caller's string.
    OdqPropertyDialog::setHeadlessHandler([name](OdqPropertyDialog* ask) {
      ask->findChild<QLineEdit*>(QStringLiteral("pageSetupName"))->setText(name);
      return 1;
    });
    press("addPageSetup");
    OdqPropertyDialog::setHeadlessHandler(nullptr);
  }

  QTemporaryDir m_home;
  // Members are destroyed in reverse order, so the dialog goes before the drawing, and the drawing
  // before these services. The static wrapper lets the reference-counted services live as a plain
  // member rather than on the heap.
  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
  kvnOdAppProps* m_props = nullptr;
  std::unique_ptr<OdqPlotDialog> m_dialog;
};

} // namespace

// ---- construction ------------------------------------------------------------

TEST_F(PlotDialogTest, ADrawingWithoutLayoutsOrLayoutExtensionIsRefused)
{
  // The argument false asks for a database without the default content, so there is no layout the
  // dialog could work on.
  OdDbDatabasePtr pEmpty = m_services.createDatabase(false);
  try
  {
    OdqPlotDialog dialog(pEmpty.get(), nullptr, Qt::WindowFlags(), OdSharedPtr<QPrinter>());
    ADD_FAILURE() << "a drawing without layouts gave a dialog";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotApplicable);
  }

  // The extension is attached to the layout class, not to this drawing, so removing it affects
  // layouts in general. The returned pointer keeps the extension object alive until it is attached
  // again at the end of the test.
  OdRxObjectPtr pExtension = OdDbLayout::desc()->delX(OdDbBaseLayoutPE::desc());
  ASSERT_FALSE(pExtension.isNull());
  try
  {
    OdqPlotDialog dialog(m_pDb.get(), nullptr, Qt::WindowFlags(), OdSharedPtr<QPrinter>());
    ADD_FAILURE() << "a layout without its extension gave a dialog";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  OdDbLayout::desc()->addX(OdDbBaseLayoutPE::desc(), pExtension.get());
}

TEST_F(PlotDialogTest, TheTitleNamesTheLayoutAndTheExtendedPanelAndGeometryAreKept)
{
  open();
  EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Plot - Model"));
  ASSERT_FALSE(app()->restores.isEmpty());
  EXPECT_EQ(app()->restores.last().key, QStringLiteral("Plot"));
  EXPECT_EQ(app()->restores.last().width, 650);
  EXPECT_EQ(m_dialog->minimumSize(), QSize(650, 650));

  QWidget* extended = control<QWidget>("extendedPanel");
  QPushButton* more = control<QPushButton>("more");
  // isHidden() reports the widget's own hidden flag and works although the dialog has not been
  // shown yet. isVisible() would be false for every child at this point and prove nothing.
  EXPECT_TRUE(extended->isHidden());
  EXPECT_EQ(more->text(), QStringLiteral(">"));
  EXPECT_EQ(more->toolTip(), QStringLiteral("More options"));
  // Equal minimum and maximum widths mean a fixed width, so the button keeps its size when its
  // text changes between ">" and "<".
  EXPECT_EQ(more->minimumWidth(), more->maximumWidth());
  m_dialog->show();
  const int narrow = m_dialog->width();
  more->click();
  EXPECT_FALSE(extended->isHidden());
  EXPECT_EQ(more->text(), QStringLiteral("<"));
  EXPECT_EQ(more->toolTip(), QStringLiteral("Less options"));
  EXPECT_GT(m_dialog->width(), narrow);
  const QRect left = m_dialog->geometry();
  // No button is pressed: destroying the dialog is what stores the panel state and the geometry.
  // The rectangle has to be read before this, while the dialog still exists.
  m_dialog.reset();
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/Plot/extended")).toBool());
  EXPECT_EQ(app()->savedGeometry.value(QStringLiteral("Plot")), left);

  open();
  EXPECT_FALSE(control<QWidget>("extendedPanel")->isHidden());
  EXPECT_TRUE(control<QPushButton>("more")->isChecked());
  EXPECT_EQ(m_dialog->geometry().size(), left.size());
  // SetUp() does not clear the geometry kept by the test application, so the test that filled it
  // empties it.
  app()->savedGeometry.clear();
}

TEST_F(PlotDialogTest, PlotAreaAndScaleEntriesComeInTheirOrder)
{
  open();
  EXPECT_EQ(items(combo("plotArea")), (QStringList{"Display", "Extents", "Limits", "Window"}));
  // Without a named view the combo box does not exist at all. findChild() is called directly here
  // because control() would count the null result as a failure.
  EXPECT_EQ(m_dialog->findChild<QComboBox*>(QStringLiteral("views")), nullptr);

  addView(OD_T("Terrace"), false);
  // The list of views follows the kind of layout: this paper space view is left out for Model and
  // is the only one listed for the paper layout. Model views keep the order in which they were
  // added, Terrace before Pond.
  addView(OD_T("Sheet title"), true);
  addView(OD_T("Pond"), false);
  open();
  EXPECT_EQ(items(combo("plotArea")), (QStringList{"Display", "Extents", "Limits", "View", "Window"}));
  EXPECT_EQ(items(combo("views")), (QStringList{"Terrace", "Pond"}));

  usePaperLayout();
  open();
  EXPECT_EQ(items(combo("plotArea")), (QStringList{"Display", "Extents", "Layout", "View", "Window"}));
  EXPECT_EQ(items(combo("views")), QStringList{"Sheet title"});

  const QStringList scales = items(combo("scales"));
  ASSERT_EQ(scales.size(), 35);
  EXPECT_EQ(scales.at(0), QStringLiteral("Custom"));
  EXPECT_EQ(scales.at(1), QStringLiteral("1:1"));
  EXPECT_EQ(scales.at(12), QStringLiteral("1:100"));
  EXPECT_EQ(scales.at(19), QStringLiteral("1-1/2\" = 1'"));
  EXPECT_EQ(scales.at(20), QStringLiteral("1/128\" = 1'"));
  EXPECT_EQ(scales.at(34), QStringLiteral("1' = 1'"));
  // Rows here are not positions in the scale list. Row 1 is 1/128" = 1', found at list position
  // 20: 1/128 divided by 12 inches is 0.00065104. Row 34 holds 0.125, that is 1:8, while list
  // position 34 is 1' = 1'. Row 35, one past the last, and field 4 give an empty string.
  EXPECT_EQ(OdqPlotDialog::scaleEntryField(1, 3), QStringLiteral("0.0006510416666667"));
  EXPECT_EQ(OdqPlotDialog::scaleEntryField(34, 3), QStringLiteral("0.125"));
  EXPECT_EQ(OdqPlotDialog::scaleEntryField(0, 1), QStringLiteral("1"));
  EXPECT_EQ(OdqPlotDialog::scaleEntryField(0, 4), QString());
  EXPECT_EQ(OdqPlotDialog::scaleEntryField(35, 0), QString());
}

TEST_F(PlotDialogTest, TheOrientationPictureFollowsRotationAndPaper)
{
  struct Case
  {
    OdDbPlotSettings::PlotRotation rotation;
    bool portrait, upsideDown;
    const char* tallPicture;
    const char* widePicture;
  };
  // The buttons follow the rotation alone, the picture follows rotation and paper together. At 90
  // degrees Landscape is checked for both papers, yet the picture is orientation_l on 210 x 297
  // and orientation_p on 297 x 210. Half a turn more checks "upside down" and selects the _rev
  // picture.
  const Case cases[] = {
    {OdDbPlotSettings::k0degrees, true, false, "orientation_p", "orientation_l"},
    {OdDbPlotSettings::k90degrees, false, false, "orientation_l", "orientation_p"},
    {OdDbPlotSettings::k180degrees, true, true, "orientation_p_rev", "orientation_l_rev"},
    {OdDbPlotSettings::k270degrees, false, true, "orientation_l_rev", "orientation_p_rev"},
  };
  for (const Case& c : cases)
    for (bool tall : {true, false})
    {
      {
        // Device and A4 media are set first, then size and rotation are put straight on the
        // layout. That way the wide case has 297 x 210 under the same media name. The block closes
        // the layout before the dialog opens.
        OdDbLayoutPtr pLayout = currentLayout(OdDb::kForWrite);
        ASSERT_EQ(validator()->setPlotCfgName(pLayout, OD_T("PDF"), kA4), eOk);
        pLayout->setPlotPaperSize(tall ? 210.0 : 297.0, tall ? 297.0 : 210.0);
        pLayout->setPlotRotation(c.rotation);
      }
      open();
      SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (tall ? " tall" : " wide"));
      EXPECT_EQ(control<QRadioButton>("portrait")->isChecked(), c.portrait);
      EXPECT_EQ(control<QRadioButton>("landscape")->isChecked(), !c.portrait);
      EXPECT_EQ(box("upsideDown")->isChecked(), c.upsideDown);
      // The picture label is recognised by its accessible name, which carries the name of the
      // picture on show. The pixmap check further down then makes sure that an image was really
      // loaded for that name.
      const QLabel* picture = nullptr;
      for (QLabel* label : m_dialog->findChildren<QLabel*>())
        if (label->accessibleName().startsWith(QLatin1String("orientation_")))
          picture = label;
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->accessibleName(), QLatin1String(tall ? c.tallPicture : c.widePicture));
      EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
    }
}

// ---- the button box ------------------------------------------------------------

TEST_F(PlotDialogTest, ApplyWritesTheLayoutAtOnceAndCancelWritesNothing)
{
  open();
  choose("devices", QStringLiteral("PDF"));
  press("apply");
  EXPECT_EQ(currentLayout()->getPlotCfgName(), OdString(OD_T("PDF")));
  // The dialog is not shown in this test, so isVisible() is false and the second half decides: the
  // result is still the initial 0, because Apply does not finish the dialog.
  EXPECT_TRUE(m_dialog->isVisible() || m_dialog->result() == 0);

  choose("devices", QStringLiteral("PNG"));
  press("cancel");
  EXPECT_EQ(m_dialog->result(), 0);
  // Cancel drops the pending PNG but does not undo the earlier Apply, so the layout keeps PDF.
  EXPECT_EQ(currentLayout()->getPlotCfgName(), OdString(OD_T("PDF")));
}

TEST_F(PlotDialogTest, OkSavesToTheLayoutOnlyWithSaveChangesAndKeepsTheChoice)
{
  open();
  choose("devices", QStringLiteral("PDF"));
  press("ok");
  EXPECT_EQ(m_dialog->result(), 1);
  // OK without "save changes" ends with result 1 and leaves the layout at None. The chosen device
  // then exists only in the dialog's working settings.
  EXPECT_EQ(currentLayout()->getPlotCfgName(), OdString(OD_T("None")));
  EXPECT_FALSE(m_props->boolValue(OD_T("Vars/plotsavechangestolayout"), false));

  open();
  EXPECT_FALSE(box("saveChanges")->isChecked());
  choose("devices", QStringLiteral("PDF"));
  box("saveChanges")->setChecked(true);
  press("ok");
  EXPECT_EQ(m_dialog->result(), 1);
  EXPECT_EQ(currentLayout()->getPlotCfgName(), OdString(OD_T("PDF")));
  EXPECT_TRUE(m_props->boolValue(OD_T("Vars/plotsavechangestolayout"), false));

  open();
  EXPECT_TRUE(box("saveChanges")->isChecked());
  box("saveChanges")->setChecked(false);
  press("ok");
  // The fallback passed here is true, so a false result can only come from a stored value. With
  // false as the fallback, a missing entry would look the same as a saved one.
  EXPECT_FALSE(m_props->boolValue(OD_T("Vars/plotsavechangestolayout"), true));
}

// ---- page setups -------------------------------------------------------------

TEST_F(PlotDialogTest, AddStoresANamedPageSetupUnderTheNextFreeDefaultName)
{
  open();
  QString proposed;
  // This handler accepts the proposed name unchanged and only records it. It holds a reference to
  // the local string and stays installed for the next presses, including the one after the dialog
  // is reopened.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* ask) {
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Add page setup"));
    proposed = ask->findChild<QLineEdit*>(QStringLiteral("pageSetupName"))->text();
    return 1;
  });
  press("addPageSetup");
  EXPECT_EQ(proposed, QStringLiteral("Setup1"));
  press("addPageSetup");
  EXPECT_EQ(proposed, QStringLiteral("Setup2"));
  press("addPageSetup");
  EXPECT_EQ(proposed, QStringLiteral("Setup3"));
  EXPECT_EQ(combo("pageSetups")->currentText(), QStringLiteral("Setup3"));

  // A gap is filled first.
  {
    // The entries are removed directly in the drawing, which leaves only Setup2. The block closes
    // the dictionary, and the dialog is then reopened so that it reads the changed list.
    OdDbDictionaryPtr pDict = m_pDb->getPlotSettingsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pDict->remove(OD_T("Setup1"));
    pDict->remove(OD_T("Setup3"));
  }
  open();
  press("addPageSetup");
  EXPECT_EQ(proposed, QStringLiteral("Setup1"));

  // A name already there, an empty name and a cancelled prompt add nothing.
  const int count = combo("pageSetups")->count();
  for (const QString& answer : {QStringLiteral("setup2"), QString()})
  {
    // The answer "setup2" differs from the existing Setup2 only in letter case, so this also
    // checks that names are compared without regard to case.
    OdqPropertyDialog::setHeadlessHandler([answer](OdqPropertyDialog* ask) {
      ask->findChild<QLineEdit*>(QStringLiteral("pageSetupName"))->setText(answer);
      return 1;
    });
    press("addPageSetup");
  }
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 0; });
  press("addPageSetup");
  EXPECT_EQ(combo("pageSetups")->count(), count);
  // The duplicate, the empty name and the cancelled prompt are all dropped silently. Only the name
  // with invalid characters below brings up a message.
  EXPECT_TRUE(app()->messageBoxes.isEmpty());

  // A name the drawing cannot keep is refused with a message; the working settings stay outside.
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog* ask) {
    ask->findChild<QLineEdit*>(QStringLiteral("pageSetupName"))->setText(QStringLiteral("bed<1>"));
    return 1;
  });
  press("addPageSetup");
  EXPECT_EQ(combo("pageSetups")->count(), count);
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes.first().contains(QLatin1String("cannot be a page setup name")));
  // The failed attempt must leave no trace: the working settings have not become an object of the
  // drawing, and they carry the previous name, Setup1, rather than the refused one.
  EXPECT_FALSE(settings()->isDBRO());
  EXPECT_EQ(settings()->getPlotSettingsName(), OdString(OD_T("Setup1")));
  EXPECT_EQ(combo("pageSetups")->currentText(), QStringLiteral("Setup1"));
}

TEST_F(PlotDialogTest, ANamedPageSetupRestoresEveryGroupAndSurvivesSaveAndOpen)
{
  open();
  // The device comes first because the paper list belongs to it. "Fit to paper" goes off before a
  // scale is chosen, since the scale list is disabled while it is on. The setup is stored last
  // because the changes before it would clear its name.
  choose("devices", QStringLiteral("PDF"));
  choose("papers", validator()->getLocaleMediaName(settings(), kA3).toQString());
  box("fitToPaper")->setChecked(false);
  choose("scales", QStringLiteral("1:100"));
  control<QRadioButton>("landscape")->setChecked(true);
  combo("quality")->setCurrentIndex(OdDbPlotSettings::kPresentation);
  addPageSetup(QStringLiteral("Contractor 1-100"));
  EXPECT_EQ(combo("pageSetups")->currentText(), QStringLiteral("Contractor 1-100"));
  // The working settings stay outside the drawing; the stored entry is in it.
  EXPECT_FALSE(settings()->isDBRO());
  {
    OdDbDictionaryPtr pDict = m_pDb->getPlotSettingsDictionaryId().safeOpenObject();
    OdDbPlotSettingsPtr pStored = OdDbPlotSettings::cast(pDict->getAt(OD_T("Contractor 1-100"), OdDb::kForRead));
    ASSERT_FALSE(pStored.isNull());
    EXPECT_EQ(pStored->getPlotSettingsName(), OdString(OD_T("Contractor 1-100")));
    // The stored setup is an object of its own, so later edits in the dialog do not alter what was
    // saved under the name.
    EXPECT_NE(pStored.get(), settings().get());
  }

  // A change clears the name; choosing the setup again restores every group.
  choose("devices", QStringLiteral("PNG"));
  EXPECT_EQ(combo("pageSetups")->currentText(), QStringLiteral("<None>"));
  choose("pageSetups", QStringLiteral("Contractor 1-100"));
  EXPECT_EQ(combo("devices")->currentText(), QStringLiteral("PDF"));
  EXPECT_EQ(settings()->getCanonicalMediaName(), kA3);
  EXPECT_EQ(combo("scales")->currentText(), QStringLiteral("1:100"));
  EXPECT_TRUE(control<QRadioButton>("landscape")->isChecked());
  EXPECT_EQ(combo("quality")->currentIndex(), int(OdDbPlotSettings::kPresentation));

  // Saved and opened, the next dialog lists it and restores it.
  const OdString path = OdString::fromQString(QDir(m_home.path()).filePath(QStringLiteral("site.dwg")));
  // The dialog was built on the old drawing, so it has to go before m_pDb is replaced by the one
  // read from the file.
  m_dialog.reset();
  m_pDb->writeFile(path);
  m_pDb = m_services.readFile(path);
  open();
  EXPECT_EQ(items(combo("pageSetups")), (QStringList{"<None>", "Contractor 1-100"}));
  choose("pageSetups", QStringLiteral("Contractor 1-100"));
  EXPECT_EQ(combo("devices")->currentText(), QStringLiteral("PDF"));
  EXPECT_EQ(combo("scales")->currentText(), QStringLiteral("1:100"));
  choose("pageSetups", QStringLiteral("<None>"));
  EXPECT_TRUE(settings()->getPlotSettingsName().isEmpty());
}

// ---- what each control changes -------------------------------------------------

TEST_F(PlotDialogTest, EachSlotClearsThePageSetupNameOrKeepsIt)
{
  addView(OD_T("Terrace"), false);
  struct Row
  {
    // The label is used for the failure trace and to recognise the custom scale row in the loop.
    // The flag tells whether the action must reset the setup name to <None>, and the action
    // receives the fixture so that it can use its helpers.
    const char* what;
    bool clears;
    std::function<void(PlotDialogTest*)> act;
  };
  const Row rows[] = {
    {"device", true, [](PlotDialogTest* t) { t->choose("devices", QStringLiteral("PNG")); }},
    {"paper", true,
     [](PlotDialogTest* t) {
       t->choose("papers", t->validator()->getLocaleMediaName(t->settings(), kA3).toQString());
     }},
    {"paper units", true, [](PlotDialogTest* t) { t->choose("paperUnits", QStringLiteral("inches")); }},
    {"fit to paper", true, [](PlotDialogTest* t) { t->box("fitToPaper")->toggle(); }},
    {"standard scale", true, [](PlotDialogTest* t) { t->choose("scales", QStringLiteral("1:50")); }},
    {"centre", true, [](PlotDialogTest* t) { t->box("center")->setChecked(!t->box("center")->isChecked()); }},
    {"offset", true, [](PlotDialogTest* t) { t->type("offsetX", QStringLiteral("12.5")); }},
    {"orientation", true, [](PlotDialogTest* t) { t->control<QRadioButton>("landscape")->setChecked(true); }},
    {"plot options", true, [](PlotDialogTest* t) { t->box("plotWithStyles")->toggle(); }},
    {"shade plot", true, [](PlotDialogTest* t) { t->combo("shade")->setCurrentIndex(2); }},
    {"quality", true, [](PlotDialogTest* t) { t->combo("quality")->setCurrentIndex(0); }},
    {"what to plot", false, [](PlotDialogTest* t) { t->choose("plotArea", QStringLiteral("Extents")); }},
    {"view", false, [](PlotDialogTest* t) { t->choose("plotArea", QStringLiteral("View")); }},
    {"custom scale", false,
     [](PlotDialogTest* t) {
       t->type("paperScale", QStringLiteral("1"));
       t->type("drawingScale", QStringLiteral("250"));
     }},
    {"scale lineweights", false, [](PlotDialogTest* t) { t->box("scaleLineweights")->toggle(); }},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    // Nothing is applied to the layout in this loop, so each new dialog starts from the same
    // layout settings, untouched by the row before. PDF is then the common starting point, which
    // makes PNG a real change in the device row.
    open();
    choose("devices", QStringLiteral("PDF"));
    // The custom scale acts only off "Fit to paper"; the name must be set last.
    if (QString::fromLatin1(row.what) == QLatin1String("custom scale"))
      box("fitToPaper")->setChecked(false);
    addPageSetup(QStringLiteral("Planting A1"));
    ASSERT_EQ(combo("pageSetups")->currentText(), QStringLiteral("Planting A1"));
    row.act(this);
    EXPECT_EQ(combo("pageSetups")->currentText(), row.clears ? QStringLiteral("<None>") : QStringLiteral("Planting A1"));
    EXPECT_EQ(settings()->getPlotSettingsName().isEmpty(), row.clears);
    // The next row adds a setup under the same name, and a duplicate name would add nothing. The
    // dictionary pointer is local to the loop body, so it is closed before the next dialog opens.
    OdDbDictionaryPtr pDict = m_pDb->getPlotSettingsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pDict->remove(OD_T("Planting A1"));
  }
}

TEST_F(PlotDialogTest, AnUnknownDeviceFallsBackAndNoneShowsNoPlotter)
{
  {
    OdDbLayoutPtr pLayout = currentLayout(OdDb::kForWrite);
    // The name is set straight on the layout rather than through the validator, which leaves the
    // drawing with a device this machine does not have.
    pLayout->setPlotCfgName(OD_T("Greenhouse plotter"));
  }
  open();
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  // The fallback depends on the machine: its default printer if there is one, otherwise the first
  // entry, None. For the same reason only the first three devices are compared below, as system
  // printers may follow them.
  if (defaultPrinter.isNull())
  {
    EXPECT_EQ(combo("devices")->currentIndex(), 0);
    EXPECT_EQ(settings()->getPlotCfgName(), OdString(OD_T("None")));
    EXPECT_EQ(settings()->getCanonicalMediaName(), OdString(OD_T("none_user_media")));
  }
  else
    EXPECT_EQ(combo("devices")->currentText(), defaultPrinter.printerName());
  EXPECT_EQ(items(combo("devices")).mid(0, 3), (QStringList{"None", "PDF", "PNG"}));

  choose("devices", QStringLiteral("PDF"));
  EXPECT_EQ(control<QLabel>("plotter")->text(), QStringLiteral("PDF"));
  EXPECT_TRUE(control<QLabel>("where")->text().isEmpty());
  EXPECT_TRUE(box("plotToFile")->isEnabled());
  // Plotting to a file turns off the number of copies and the printer properties. Choosing None
  // below must undo this: the box is cleared and disabled, and the copies field is enabled again.
  box("plotToFile")->setChecked(true);
  EXPECT_FALSE(control<QSpinBox>("copies")->isEnabled());
  EXPECT_FALSE(control<QPushButton>("properties")->isEnabled());
  choose("devices", QStringLiteral("None"));
  EXPECT_EQ(control<QLabel>("plotter")->text(), QStringLiteral("None"));
  EXPECT_EQ(control<QLabel>("where")->text(), QStringLiteral("Not applicable"));
  EXPECT_EQ(control<QLabel>("description")->text(),
            QStringLiteral("The layout will not be plotted unless a new plotter configuration name is selected."));
  EXPECT_FALSE(box("plotToFile")->isChecked());
  EXPECT_FALSE(box("plotToFile")->isEnabled());
  EXPECT_TRUE(control<QSpinBox>("copies")->isEnabled());
  EXPECT_EQ(settings()->getCanonicalMediaName(), OdString(OD_T("none_user_media")));
}

TEST_F(PlotDialogTest, PapersFallBackToA4AndTakeTheDevicesUnits)
{
  {
    OdDbLayoutPtr pLayout = currentLayout(OdDb::kForWrite);
    ASSERT_EQ(validator()->setPlotCfgName(pLayout, OD_T("PDF"), kA3), eOk);
    // This media name is put on the layout directly and is not one of the PDF device's papers. The
    // list falls back to showing A4, but the stored name stays as it was until the user picks a
    // paper.
    pLayout->setCanonicalMediaName(OD_T("Garden_bed_(3.00_x_9.00_M)"));
  }
  open();
  EXPECT_TRUE(combo("papers")->currentText().contains(QLatin1String("A4")));
  EXPECT_EQ(settings()->getCanonicalMediaName(), OdString(OD_T("Garden_bed_(3.00_x_9.00_M)")));  // not changed

  choose("devices", QStringLiteral("PNG"));
  // Choosing a device also sets the paper units: PNG switches them to pixels, in the list and in
  // the label beside the offset. Going back to PDF with A3 brings millimetres again.
  EXPECT_EQ(settings()->plotPaperUnits(), OdDbPlotSettings::kPixels);
  EXPECT_EQ(combo("paperUnits")->currentText(), QStringLiteral("pixels"));
  EXPECT_EQ(control<QLabel>("unitX")->text(), QStringLiteral("pixels"));
  choose("devices", QStringLiteral("PDF"));
  choose("papers", validator()->getLocaleMediaName(settings(), kA3).toQString());
  EXPECT_EQ(settings()->getCanonicalMediaName(), kA3);
  EXPECT_EQ(settings()->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
}

TEST_F(PlotDialogTest, WindowWithoutAStoredWindowAsksForAPickAndLayoutCentresAndFits)
{
  open();
  const OdDbPlotSettings::PlotType before = settings()->plotType();
  // -1 is a marker that tells a finished dialog from an untouched one. Result 2 asks the caller to
  // let the user pick a window, and until there is one the plot type stays as it was.
  m_dialog->setResult(-1);
  choose("plotArea", QStringLiteral("Window"));
  EXPECT_EQ(m_dialog->result(), 2);
  EXPECT_EQ(settings()->plotType(), before);

  // The window is written directly into the working settings, so the plot area controls have to be
  // refilled by hand. With a window stored, choosing "Window" takes effect at once and the marker
  // -1 stays; only the button asks for a new pick.
  ASSERT_EQ(validator()->setPlotWindowArea(settings(), 0, 0, 40, 25), eOk);
  m_dialog->fillPlotArea();
  m_dialog->setResult(-1);
  choose("plotArea", QStringLiteral("Window"));
  EXPECT_EQ(m_dialog->result(), -1);
  EXPECT_EQ(settings()->plotType(), OdDbPlotSettings::kWindow);
  EXPECT_FALSE(control<QPushButton>("window")->isHidden());
  control<QPushButton>("window")->click();
  EXPECT_EQ(m_dialog->result(), 2);

  usePaperLayout();
  open();
  choose("devices", QStringLiteral("PDF"));
  choose("plotArea", QStringLiteral("Extents"));
  box("center")->setChecked(true);
  box("fitToPaper")->setChecked(true);
  ASSERT_TRUE(settings()->plotCentered());
  choose("plotArea", QStringLiteral("Layout"));
  EXPECT_EQ(settings()->plotType(), OdDbPlotSettings::kLayout);
  // Fit to paper counts as a standard scale in the settings, so false here shows that choosing
  // "Layout" has ended it. The origin variables start at 1 so that the zeros must come from the
  // settings.
  EXPECT_FALSE(settings()->useStandardScale());
  double x = 1, y = 1;
  settings()->getPlotOrigin(x, y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_FALSE(box("center")->isEnabled());
  EXPECT_FALSE(box("fitToPaper")->isEnabled());
}

TEST_F(PlotDialogTest, OffsetsReadInTheirUnitsAndTurnWithTheRotation)
{
  struct Case
  {
    const char* units;
    bool quarterTurn;
    const char* x;
    const char* y;
    double storedX, storedY;
    const char* shownX;
  };
  // Offsets typed in inches are stored in millimetres, so 1 becomes 25.4; pixels are stored as
  // typed. With a quarter turn the axes swap, so the 25.4 typed as X is stored as Y, while the X
  // field still shows 1.000000. Inches show six decimals, the other units two.
  const Case cases[] = {
    {"mm", false, "12.5", "3", 12.5, 3.0, "12.50"},
    {"inches", false, "1", "0", 25.4, 0.0, "1.000000"},
    {"inches", true, "1", "0", 0.0, 25.4, "1.000000"},
    {"pixels", false, "40", "8", 40.0, 8.0, "40.00"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.units << (c.quarterTurn ? " turned" : ""));
    open();
    choose("devices", QString::fromLatin1(QLatin1String(c.units) == QLatin1String("pixels") ? "PNG" : "PDF"));
    if (QLatin1String(c.units) != QLatin1String("pixels"))
      choose("paperUnits", QString::fromLatin1(c.units));
    box("center")->setChecked(false);
    if (c.quarterTurn)
      control<QRadioButton>("landscape")->setChecked(true);
    // X is only filled in, and the finishing signal comes from Y alone. The stored X is expected
    // all the same, so one finished edit has to read both fields.
    edit("offsetX")->setText(QString::fromLatin1(c.x));
    type("offsetY", QString::fromLatin1(c.y));
    double x = 0, y = 0;
    settings()->getPlotOrigin(x, y);
    EXPECT_NEAR(x, c.storedX, 1e-9);
    EXPECT_NEAR(y, c.storedY, 1e-9);
    EXPECT_EQ(edit("offsetX")->text(), QString::fromLatin1(c.shownX));
  }
  // Text that is no number is ignored and the stored value shown again.
  type("offsetX", QStringLiteral("north"));
  EXPECT_EQ(edit("offsetX")->text(), QStringLiteral("40.00"));
  // Qt's number parsing accepts "inf" as a valid number, so a successful conversion is not enough:
  // the value must also be finite.
  type("offsetX", QStringLiteral("inf"));
  EXPECT_EQ(edit("offsetX")->text(), QStringLiteral("40.00"));
}

TEST_F(PlotDialogTest, ScalesFitStandardAndCustom)
{
  open();
  choose("devices", QStringLiteral("PDF"));
  choose("plotArea", QStringLiteral("Extents"));
  box("fitToPaper")->setChecked(true);
  EXPECT_FALSE(combo("scales")->isEnabled());
  EXPECT_FALSE(edit("paperScale")->isEnabled());
  EXPECT_EQ(edit("paperScale")->text(), QStringLiteral("1.0000"));

  box("fitToPaper")->setChecked(false);
  EXPECT_TRUE(combo("scales")->isEnabled());
  choose("scales", QStringLiteral("1:100"));
  EXPECT_TRUE(settings()->useStandardScale());
  // 27 is the settings' own number for 1:100, not its place in the list, which is 12.
  EXPECT_EQ(int(settings()->stdScaleType()), 27);
  EXPECT_EQ(edit("drawingScale")->text(), QStringLiteral("100.0000"));

  // The first edit gives 1:100, the same ratio as before; the second makes it 1:250. Typing a
  // scale takes the settings off the standard scales, and the list shows "Custom".
  type("paperScale", QStringLiteral("1"));
  type("drawingScale", QStringLiteral("250"));
  double paper = 0, drawing = 0;
  settings()->getCustomPrintScale(paper, drawing);
  EXPECT_EQ(paper, 1.0);
  EXPECT_EQ(drawing, 250.0);
  EXPECT_FALSE(settings()->useStandardScale());
  EXPECT_EQ(combo("scales")->currentText(), QStringLiteral("Custom"));

  // Refused or unreadable numbers put the stored scale back.
  for (const char* bad : {"0", "-4", "many"})
  {
    // 0 and -4 are readable numbers but no usable scale, while "many" is no number at all. In each
    // case the field returns to the stored 250.
    type("drawingScale", QString::fromLatin1(bad));
    EXPECT_EQ(edit("drawingScale")->text(), QStringLiteral("250.0000")) << bad;
  }
  // "Custom" changes nothing and shows the scale in force again.
  choose("scales", QStringLiteral("1:20"));
  choose("scales", QStringLiteral("Custom"));
  // 23 is the settings' number for 1:20. Picking "Custom" is not a scale in itself, so the list
  // jumps back to the entry still in force.
  EXPECT_EQ(int(settings()->stdScaleType()), 23);
  EXPECT_EQ(combo("scales")->currentText(), QStringLiteral("1:20"));

  EXPECT_FALSE(box("scaleLineweights")->isEnabled());  // model layout
  usePaperLayout();
  open();
  EXPECT_TRUE(box("scaleLineweights")->isEnabled());
  // The box is set to the opposite of the stored value, because a check box sends no signal when
  // its state does not change. The comparison then shows whether the setting followed.
  box("scaleLineweights")->setChecked(!settings()->scaleLineweights());
  EXPECT_EQ(box("scaleLineweights")->isChecked(), settings()->scaleLineweights());
}

// ---- plot styles, shading, options, orientation, printer ------------------------------

TEST_F(PlotDialogTest, PlotStyleTablesFollowTheDrawingsModeAndMissingTablesShow)
{
  QTemporaryDir styles;
  // Only the names of these empty files matter here. The upper-case extension in Garden.CTB checks
  // that tables are recognised whatever the letter case.
  for (const char* name : {"monochrome.ctb", "Garden.CTB", "named.stb"})
    QFile(QDir(styles.path()).filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
  validator()->setPlotStyleFolders(OdStringArray{OdString::fromQString(styles.path())});
  validator()->refreshLists(nullptr);

  m_pDb->setPSTYLEMODE(true);
  {
    OdDbLayoutPtr pLayout = currentLayout(OdDb::kForWrite);
    // In this mode the list offers .ctb tables, so a .stb table on the layout is not among them.
    // It is still listed as missing, although the file exists in the folder, so that the layout's
    // setting stays visible.
    pLayout->setCurrentStyleSheet(OD_T("named.stb"));
  }
  open();
  EXPECT_EQ(items(combo("plotStyles")), (QStringList{"None", "named.stb (missing)", "Garden.CTB", "monochrome.ctb"}));
  EXPECT_EQ(combo("plotStyles")->currentText(), QStringLiteral("named.stb (missing)"));
  EXPECT_TRUE(control<QToolButton>("styleEdit")->isEnabled());

  // textActivated is sent when a user picks an entry, not when code changes the index, so the test
  // emits it itself. The missing entry disappears once another table is chosen, which leaves
  // three.
  emit combo("plotStyles")->textActivated(QStringLiteral("monochrome.ctb"));
  EXPECT_EQ(settings()->getCurrentStyleSheet(), OdString(OD_T("monochrome.ctb")));
  EXPECT_TRUE(settings()->showPlotStyles());
  EXPECT_EQ(combo("plotStyles")->count(), 3);

  emit combo("plotStyles")->textActivated(QStringLiteral("None"));
  EXPECT_TRUE(settings()->getCurrentStyleSheet().isEmpty());
  EXPECT_FALSE(settings()->showPlotStyles());
  EXPECT_FALSE(control<QToolButton>("styleEdit")->isEnabled());

  m_pDb->setPSTYLEMODE(false);
  open();
  EXPECT_EQ(combo("plotStyles")->count(), 4);
  validator()->setPlotStyleFolders(OdStringArray());
}

TEST_F(PlotDialogTest, TheStyleHintShowsOnlyWhenNoPlotStyleFolderIsFound)
{
  // The variable names a folder that exists: no hint, the edit button on.
  QTemporaryDir styles;
  // The value is a list of folders joined with the platform's separator. The first one does not
  // exist, so the lookup has to skip it and return the second.
  m_props->setValue(OD_T("Vars/ddplotstylepaths"),
                    OdVariant(OdString::fromQString(QStringLiteral("/nonexistent/styles") + QDir::listSeparator() +
                                                    styles.path())),
                    OD_T("string"));
  validator()->setPlotStyleFolders(OdStringArray{OdString::fromQString(styles.path())});
  validator()->refreshLists(nullptr);
  EXPECT_EQ(OdqPlotDialog::plotStyleFolder(), styles.path());
  open();
  ASSERT_EQ(combo("plotStyles")->count(), 1);
  emit combo("plotStyles")->textActivated(QStringLiteral("None"));
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
  EXPECT_TRUE(control<QToolButton>("styleEdit")->isEnabled());

  // Neither the variable nor a project manager: the hint, once per run.
  OdqPlotDialog::resetPlotStyleHint();
  m_props->setValue(OD_T("Vars/ddplotstylepaths"), OdVariant(OdString()), OD_T("string"));
  // The environment variable of the same name has to go as well, since a value set on the machine
  // running the tests could otherwise supply a folder.
  qunsetenv("DDPLOTSTYLEPATHS");
  EXPECT_TRUE(OdqPlotDialog::plotStyleFolder().isEmpty());
  open();
  emit combo("plotStyles")->textActivated(QStringLiteral("None"));
  emit combo("plotStyles")->textActivated(QStringLiteral("None"));
  EXPECT_EQ(app()->messageBoxes,
            QStringList{kvnFindService<IkvnAppSettings>()->applicationName() + QStringLiteral(" Warning: You should define environment variable "
                                                                  "DDPLOTSTYLEPATHS to get plot styles in this combo box.")});
  EXPECT_FALSE(control<QToolButton>("styleEdit")->isEnabled());

  // With a project manager: the content library's folder, else the documents folder.
  kvnFakeProjectManager projects(m_home.path());
  // The library path is set, but its PlotStyles folder does not exist yet, so the first lookup
  // falls back to the documents folder. Once the folder has been created, the same call returns
  // it.
  projects.library = QDir(m_home.path()).filePath(QStringLiteral("library"));
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IProjMan"), &projects));
  EXPECT_EQ(OdqPlotDialog::plotStyleFolder(), kvnFindService<IkvnAppSettings>()->documentsFolder() + QStringLiteral("/PlotStyles"));
  const QString library = projects.contentLibraryPathForKind(0) + QStringLiteral("/PlotStyles");
  ASSERT_TRUE(QDir().mkpath(library));
  EXPECT_EQ(OdqPlotDialog::plotStyleFolder(), library);
  // The fake project manager is a local object, so the application must let go of its pointer
  // before the test ends.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  validator()->setPlotStyleFolders(OdStringArray());
}

TEST_F(PlotDialogTest, TheEditButtonOpensTheEditorOnTheTablesFile)
{
  QTemporaryDir styles;
  const QString table = QDir(styles.path()).filePath(QStringLiteral("monochrome.ctb"));
  QFile(table).open(QIODevice::WriteOnly);
  validator()->setPlotStyleFolders(OdStringArray{OdString::fromQString(styles.path())});
  validator()->refreshLists(nullptr);
  // The list holds the bare file name, while the editor is expected to receive the full path. The
  // folder is therefore also made a support path of the host services.
  m_services.addSupportPath(OdString::fromQString(styles.path()));
  open();
  control<QToolButton>("styleEdit")->click();  // no table: nothing
  EXPECT_TRUE(app()->editedTables.isEmpty());
  emit combo("plotStyles")->textActivated(QStringLiteral("monochrome.ctb"));
  control<QToolButton>("styleEdit")->click();
  EXPECT_EQ(app()->editedTables, QStringList{table});
  app()->editedTables.clear();
  validator()->setPlotStyleFolders(OdStringArray());
}

TEST_F(PlotDialogTest, QualityLevelsSetTheirDpiAndTheDpiFieldIsChecked)
{
  open();
  struct Level
  {
    int index;
    int dpi;
    const char* shown;
    bool enabled;
  };
  // The first level stores 200 dpi but shows "0". The dpi field can be edited only at index 5,
  // which is the level the checks below rely on after the loop.
  for (const Level& l : {Level{0, 200, "0", false}, Level{1, 150, "150", false}, Level{2, 300, "300", false},
                         Level{3, 600, "600", false}, Level{4, 600, "600", false}, Level{5, 600, "600", true}})
  {
    combo("quality")->setCurrentIndex(l.index);
    EXPECT_EQ(int(settings()->shadePlotResLevel()), l.index);
    EXPECT_EQ(settings()->shadePlotCustomDPI(), l.dpi) << l.index;
    EXPECT_EQ(edit("dpi")->text(), QLatin1String(l.shown));
    EXPECT_EQ(edit("dpi")->isEnabled(), l.enabled);
  }
  // 99 and 601 lie just outside the range of 100 to 600, and "ten" is no number. Each brings one
  // message and leaves 600 stored, while 100 in the next loop shows that the lower limit itself is
  // accepted.
  for (const char* typed : {"99", "601", "ten"})
  {
    edit("dpi")->setText(QLatin1String(typed));
    m_dialog->DpiEdit_edited();
    EXPECT_EQ(settings()->shadePlotCustomDPI(), 600) << typed;
  }
  EXPECT_EQ(app()->messageBoxes.size(), 3);
  EXPECT_TRUE(app()->messageBoxes.first().endsWith(QStringLiteral("Error: Please enter a DPI between 100 and 600.")));
  for (int accepted : {100, 450})
  {
    edit("dpi")->setText(QString::number(accepted));
    m_dialog->DpiEdit_edited();
    EXPECT_EQ(settings()->shadePlotCustomDPI(), accepted);
  }

  // Leaving the field checks it, except for "Quality" and "Cancel".
  app()->messageBoxes.clear();
  // The field holds an invalid value, so a check that runs shows itself as a message. Moves to the
  // quality list, to Cancel or to a widget outside the dialog must stay silent; the move to the
  // shade list must bring exactly one.
  edit("dpi")->setText(QStringLiteral("601"));
  m_dialog->focusChanged(edit("dpi"), combo("quality"));
  m_dialog->focusChanged(edit("dpi"), control<QPushButton>("cancel"));
  QWidget outside;
  m_dialog->focusChanged(edit("dpi"), &outside);
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
  m_dialog->focusChanged(edit("dpi"), combo("shade"));
  EXPECT_EQ(app()->messageBoxes.size(), 1);
}

TEST_F(PlotDialogTest, PlotOptionsAndOrientationWriteTheirSettings)
{
  open();
  EXPECT_FALSE(box("paperspaceLast")->isEnabled());  // model layout
  // Plotting with styles forces lineweights on and locks their box. Clearing it unlocks the box.
  box("plotWithStyles")->setChecked(true);
  EXPECT_TRUE(settings()->plotPlotStyles());
  EXPECT_TRUE(box("plotLineweights")->isChecked());
  EXPECT_FALSE(box("plotLineweights")->isEnabled());
  box("plotWithStyles")->setChecked(false);
  EXPECT_TRUE(box("plotLineweights")->isEnabled());

  usePaperLayout();
  open();
  EXPECT_TRUE(box("paperspaceLast")->isEnabled());
  box("paperspaceLast")->setChecked(!settings()->drawViewportsFirst());
  EXPECT_EQ(box("paperspaceLast")->isChecked(), settings()->drawViewportsFirst());
  box("hidePaperspace")->setChecked(!settings()->plotHidden());
  EXPECT_EQ(box("hidePaperspace")->isChecked(), settings()->plotHidden());

  choose("devices", QStringLiteral("PDF"));
  // Landscape adds 90 degrees and upside down adds 180, so both together give 270. Going back to
  // portrait leaves upside down checked, which gives 180.
  control<QRadioButton>("portrait")->setChecked(true);
  box("upsideDown")->setChecked(false);
  EXPECT_EQ(settings()->plotRotation(), OdDbPlotSettings::k0degrees);
  control<QRadioButton>("landscape")->setChecked(true);
  box("upsideDown")->setChecked(true);
  EXPECT_EQ(settings()->plotRotation(), OdDbPlotSettings::k270degrees);
  control<QRadioButton>("portrait")->setChecked(true);
  EXPECT_EQ(settings()->plotRotation(), OdDbPlotSettings::k180degrees);
}

TEST_F(PlotDialogTest, ThePrinterIsAFilePrinterForFileOutputAndASystemPrinterOtherwise)
{
  open();
  EXPECT_TRUE(m_dialog->printer().isNull());  // "None"
  choose("devices", QStringLiteral("PDF"));
  EXPECT_TRUE(m_dialog->printer().isNull());  // no system printer of that name
  box("plotToFile")->setChecked(true);
  EXPECT_TRUE(m_dialog->isPlotToFile());
  OdSharedPtr<QPrinter> file = m_dialog->printer();
  ASSERT_FALSE(file.isNull());
  EXPECT_EQ(file->outputFormat(), QPrinter::PdfFormat);
  // Asking again returns the same printer object, so settings made on it are not lost between
  // calls.
  EXPECT_EQ(m_dialog->printer().get(), file.get());
  box("plotToFile")->setChecked(false);
  // With file output off, the dialog looks for a system printer named like the device again and
  // finds none for PDF.
  EXPECT_TRUE(m_dialog->printer().isNull());

  // A system printer of the device's name, in any letter case.
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  // The remaining checks need a real printer. A machine without one ends the test here with a note
  // in the output instead of a failure.
  if (printers.isEmpty())
  {
    std::cout << "[   NOTE   ] no system printer: the system printer's checks are skipped\n";
    return;
  }
  {
    OdDbLayoutPtr pLayout = currentLayout(OdDb::kForWrite);
    ASSERT_EQ(validator()->setPlotCfgName(pLayout, OdString::fromQString(printers.first().printerName())), eOk);
  }
  open();
  OdSharedPtr<QPrinter> system = m_dialog->printer();
  ASSERT_FALSE(system.isNull());
  EXPECT_EQ(system->printerName(), printers.first().printerName());
  EXPECT_TRUE(control<QPushButton>("properties")->isEnabled());
}
