// The plot dialog's construction, layout, button box and what it keeps
// between uses. The fills and slot bodies live in OdqPlotDialogSettings.cpp
// and OdqPlotDialogStyles.cpp.
#include "OdqPlotDialog.h"
#include "OdqPlotDialogPrivate.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "kvnConversions.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdError.h"
#include "OdRxObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor reads the extended panel's state under this key and the destructor writes it
// there. Changing the string makes users lose their stored choice once.
const char* const kExtendedKey = "24.1/Plot/extended";

// Lets a combo take spare width while its height stays fixed. setSizePolicy replaces the whole
// policy and a new one starts without height-for-width, so that flag is carried over from the old
// policy.
void makeExpanding(QComboBox* combo)
{
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(combo->sizePolicy().hasHeightForWidth());
  combo->setSizePolicy(policy);
}

QComboBox* sortedCombo(QWidget* parent)
{
  auto* combo = new QComboBox(parent);
  combo->setInsertPolicy(QComboBox::InsertAlphabetically);
  return combo;
}

} // namespace

// Runs in a fixed order: copy the current layout's settings, build the widgets, name them, connect
// them, then fill them. The build step already asks m_pSettings whether this is a model layout, so
// the copy must come first. Throws OdError, before any widget is built, when the database has no
// usable current layout.
OdqPlotDialog::OdqPlotDialog(OdRxObject* pDb, QWidget* parent, Qt::WindowFlags flags, OdSharedPtr<QPrinter> printer)
  : QDialog(parent, flags), m_pDb(pDb), m_printer(printer)
{
  OdDbBaseLayoutPEPtr pLayoutPE;
  OdRxObjectPtr pLayout = currentLayout(pDb, pLayoutPE);
  m_layoutName = kvnToQString(pLayoutPE->name(pLayout));

  m_pSettings = OdDbPlotSettings::createObject();
  // The dialog works on this private copy. The layout itself stays as it was until writeToLayout
  // copies the settings back, so Cancel has nothing to undo.
  m_pSettings->copyFrom(pLayout);
  takeModelPlotDefaults(m_pSettings);

  setWindowTitle(QCoreApplication::translate("", "Plot - %1").arg(m_layoutName));
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
    app->restoreWidgetGeometry(this, QStringLiteral("Plot"), 650, 650);
  setMinimumSize(650, 650);

  // The panel starts closed when there is no settings service or no stored value yet.
  bool extended = false;
  if (IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>())
    extended = settings->settings().value(QLatin1String(kExtendedKey), false).toBool();
  buildLayout(extended);
  nameControls();
  // Connecting after buildLayout keeps the entries added there from reaching the slots, although
  // the first addItem on an empty combo already changes its current index. From here on, a fill
  // that changes a control does reach its slot unless it blocks the signals, as fillOrientation
  // does.
  connectControls();

  fillPageSetups();
  fillCopies();
  fillSettingsGroups();
}

// Replaces the plot type "layout" on model settings with centred extents, and an unchosen scale
// with fit to paper. Returns true if it changed the settings. Null settings, paper layouts and
// model settings with another plot type are left untouched and give false.
bool OdqPlotDialog::takeModelPlotDefaults(OdDbPlotSettings* pSettings)
{
  if (!pSettings || !pSettings->modelType() || pSettings->plotType() != OdDbPlotSettings::kLayout)
    return false;
  // For a model layout, buildMainPanel offers Limits in place of Layout, so a plot type of kLayout
  // would have no entry in the plot area combo.
  pSettings->setPlotType(OdDbPlotSettings::kExtents);
  pSettings->setPlotCentered(true);
  // 1:1, standard or custom, is what such settings hold when nobody chose a scale.
  double paper = 1.0, drawing = 1.0;
  pSettings->getCustomPrintScale(paper, drawing);
  // A standard scale counts as unchosen when it is k1_1, a custom one when both numbers are equal.
  // Custom 1:1 or 2:2 therefore becomes fit to paper, while custom 1:50 has 1 != 50 and is kept.
  if (pSettings->useStandardScale() ? pSettings->stdScaleType() == OdDbPlotSettings::k1_1 : paper == drawing)
  {
    pSettings->setUseStandardScale(true);
    pSettings->setStdScaleType(OdDbPlotSettings::kScaleToFit);
  }
  return true;
}

// Returns the current layout and sets pLayoutPE to the interface for reading it. Neither is null
// on a normal return, so callers need no check. A null pDb, a database without the needed
// extension or one without a current layout throws eNotApplicable; a layout that lacks the layout
// interface throws OdError_NotThatKindOfClass.
OdRxObjectPtr OdqPlotDialog::currentLayout(OdRxObject* pDb, OdDbBaseLayoutPEPtr& pLayoutPE)
{
  OdDbBaseDatabasePEPtr pDbPE = pDb ? OdDbBaseDatabasePE::cast(pDb) : OdDbBaseDatabasePEPtr();
  OdRxObjectPtr pLayout = pDbPE.isNull() ? OdRxObjectPtr() : pDbPE->currentLayout(pDb);
  if (pLayout.isNull())
    throw OdError(eNotApplicable);
  pLayoutPE = OdDbBaseLayoutPE::cast(pLayout);
  if (pLayoutPE.isNull())
    throw OdError_NotThatKindOfClass(pLayout->isA(), OdDbBaseLayoutPE::desc());
  return pLayout;
}

// Fills the controls that depend on m_pSettings, all from the one working copy. Orientation comes
// after devices and paper sizes because it reads the paper size from the settings and must see
// what those fills leave there. Copies and page setups are filled separately by the constructor.
void OdqPlotDialog::fillSettingsGroups()
{
  fillDevices();
  fillPaperSizes();
  fillPlotArea();
  fillPlotOffset();
  fillPlotScale();
  fillPlotStyleTables();
  fillShadeOptions();
  fillPlotOptions();
  fillOrientation();
}

// Saves the geometry under the same "Plot" name that the constructor restores from. This happens
// however the dialog was closed, Cancel included.
OdqPlotDialog::~OdqPlotDialog()
{
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
  {
    app->saveWidgetGeometry(this, QStringLiteral("Plot"));
    // The child widgets are destroyed by the base class after this body ends, so the button can
    // still be read here.
    if (m_more)
      kvnFindService<IkvnAppSettings>()->settings().setValue(QLatin1String(kExtendedKey), m_more->isChecked());
  }
}

// Null when there is no database or when it is of another kind than OdDbDatabase; callers must
// check. The pointer carries no ownership, because the smart pointer made by the cast is gone on
// return, so something else has to keep the database alive.
OdDbDatabase* OdqPlotDialog::drawing() const
{
  return m_pDb ? OdDbDatabase::cast(m_pDb).get() : nullptr;
}

// Takes the validator from the drawing's own services, or from the application's when the database
// is not an OdDbDatabase. A drawing without services gives null and does not fall back to the
// application, so callers must handle null.
OdDbPlotSettingsValidator* OdqPlotDialog::plotSettingsValidator() const
{
  if (OdDbDatabase* pDb = drawing())
    return pDb->appServices() ? pDb->appServices()->plotSettingsValidator() : nullptr;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
  return services ? services->plotSettingsValidator() : nullptr;
}

// Gives 1 without a spin box. A plot to file also reports 1, since ticking that box makes
// fillCopies reset and disable the spin box.
int OdqPlotDialog::numberOfCopies() const
{
  return m_copies ? m_copies->value() : 1;
}

bool OdqPlotDialog::isPlotToFile() const
{
  return m_plotToFile && m_plotToFile->isChecked();
}

// Prepares a plot to a file with nobody at the dialog. A device of PDF or PNG is kept; any other
// is switched to PDF if the combo lists it, and otherwise stays as it is. Plot to file is ticked
// in each case.
void OdqPlotDialog::takeScriptedPlot()
{
  const QString device = plotToQString(m_pSettings->getPlotCfgName());
  if (device != QLatin1String("PDF") && device != QLatin1String("PNG") && m_devices)
  {
    const int pdf = m_devices->findText(QStringLiteral("PDF"));
    // Going through the combo runs PrinterPlotter_currentIndexChanged, just as a user's pick
    // would. Writing the device name straight into m_pSettings would bypass that slot.
    if (pdf >= 0)
      m_devices->setCurrentIndex(pdf);
  }
  // setChecked works on a disabled box too. If the state changes, the toggled handler refreshes
  // the copies and the Properties button.
  if (m_plotToFile)
    m_plotToFile->setChecked(true);
}

// Last step before the dialog is used: with no device selected it falls back to the file plot of
// takeScriptedPlot, then gives OK the focus so that the keyboard can start the plot at once.
void OdqPlotDialog::readyToPlot()
{
  if (m_devices && m_devices->currentText() == QLatin1String("None"))
    takeScriptedPlot();
  if (m_ok)
    m_ok->setFocus();
}

// Places the two panels side by side above the button row. The extended panel is built even when
// it stays hidden, so the fills and connections can use its controls without regard to its
// visibility.
void OdqPlotDialog::buildLayout(bool extended)
{
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  top->addLayout(row);
  m_mainPanel = buildMainPanel();
  m_extendedPanel = buildExtendedPanel();
  row->addWidget(m_mainPanel);
  row->addWidget(m_extendedPanel);
  m_extendedPanel->setVisible(extended);

  m_buttons = new QDialogButtonBox(this);
  // Buttons with ActionRole do not emit accepted or rejected, so nothing closes the dialog by
  // itself. ButtonBox_clicked tells the buttons apart by pointer and calls done.
  m_apply = m_buttons->addButton(tr("Apply to Layout"), QDialogButtonBox::ActionRole);
  m_ok = m_buttons->addButton(tr("OK"), QDialogButtonBox::ActionRole);
  m_cancel = m_buttons->addButton(tr("Cancel"), QDialogButtonBox::ActionRole);
  m_more = m_buttons->addButton(extended ? QStringLiteral("<") : QStringLiteral(">"), QDialogButtonBox::ActionRole);
  m_ok->setDefault(true);
  m_more->setCheckable(true);
  m_more->setChecked(extended);
  m_more->setToolTip(extended ? tr("Less options") : tr("More options"));
  // Equal minimum and maximum widths, taken from the height hint, make the button square; the row
  // would otherwise give it the width of a text button.
  const int side = m_more->sizeHint().height();
  m_more->setMinimumWidth(side);
  m_more->setMaximumWidth(side);
  top->addWidget(m_buttons, 0, Qt::AlignRight);
}

// Lays the groups out on a grid of four columns. The scale group spans rows 3 and 4 in columns 2
// and 3, beside the plot area in row 3 and the offset in row 4, so moving one group means checking
// the cells of its neighbours. Needs m_pSettings, because the plot area entries depend on the
// model type.
QWidget* OdqPlotDialog::buildMainPanel()
{
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);

  auto* pageGroup = new QGroupBox(tr("Page Setup"), panel);
  auto* pageGrid = new QGridLayout(pageGroup);
  auto* pageName = new QLabel(QCoreApplication::translate("", "Name:"), pageGroup);
  m_pageSetups = sortedCombo(pageGroup);
  makeExpanding(m_pageSetups);
  pageName->setBuddy(m_pageSetups);
  m_addPageSetup = new QPushButton(QCoreApplication::translate("", "Add..."), pageGroup);
  pageGrid->addWidget(pageName, 0, 0);
  pageGrid->addWidget(m_pageSetups, 0, 1);
  pageGrid->addWidget(m_addPageSetup, 0, 2);
  grid->addWidget(pageGroup, 0, 0, 1, 4);

  auto* printerGroup = new QGroupBox(tr("Printer/plotter"), panel);
  auto* printerGrid = new QGridLayout(printerGroup);
  auto* printerName = new QLabel(QCoreApplication::translate("", "Name:"), printerGroup);
  m_devices = new QComboBox(printerGroup);
  makeExpanding(m_devices);
  printerName->setBuddy(m_devices);
  m_properties = new QPushButton(tr("Properties..."), printerGroup);
  m_properties->setEnabled(false);
  m_plotter = new QLabel(tr("None"), printerGroup);
  m_where = new QLabel(tr("Not applicable"), printerGroup);
  m_description =
    new QLabel(tr("The layout will not be plotted unless a new plotter configuration name is selected."), printerGroup);
  m_description->setWordWrap(true);
  m_plotToFile = new QCheckBox(tr("Plot to file"), printerGroup);
  m_plotToFile->setEnabled(false);
  printerGrid->addWidget(printerName, 0, 0);
  printerGrid->addWidget(m_devices, 0, 1);
  printerGrid->addWidget(m_properties, 0, 2);
  printerGrid->addWidget(new QLabel(tr("Plotter:"), printerGroup), 1, 0);
  printerGrid->addWidget(m_plotter, 1, 1, 1, 2);
  printerGrid->addWidget(new QLabel(tr("Where:"), printerGroup), 2, 0);
  printerGrid->addWidget(m_where, 2, 1, 1, 2);
  printerGrid->addWidget(new QLabel(tr("Description:"), printerGroup), 3, 0, 2, 1);
  printerGrid->addWidget(m_description, 3, 1, 2, 2);
  printerGrid->addWidget(m_plotToFile, 5, 0);
  grid->addWidget(printerGroup, 1, 0, 1, 4);

  auto* paperGroup = new QGroupBox(tr("Paper size"), panel);
  auto* paperBox = new QVBoxLayout(paperGroup);
  m_papers = sortedCombo(paperGroup);
  makeExpanding(m_papers);
  paperBox->addWidget(m_papers);
  grid->addWidget(paperGroup, 2, 0, 1, 3);

  auto* copiesGroup = new QGroupBox(tr("Number of copies"), panel);
  auto* copiesBox = new QVBoxLayout(copiesGroup);
  m_copies = new QSpinBox(copiesGroup);
  m_copies->setMinimum(1);
  copiesBox->addWidget(m_copies);
  grid->addWidget(copiesGroup, 2, 3);

  auto* areaGroup = new QGroupBox(tr("Plot area"), panel);
  auto* areaGrid = new QGridLayout(areaGroup);
  areaGrid->addWidget(new QLabel(tr("What to plot:"), areaGroup), 0, 0, 1, 2);
  m_plotArea = new QComboBox(areaGroup);
  areaGrid->addWidget(m_plotArea, 1, 0);
  m_plotArea->addItem(plotTypeName(OdDbPlotSettings::kDisplay));
  m_plotArea->addItem(plotTypeName(OdDbPlotSettings::kExtents));
  // Limits is offered for the model and Layout for a paper layout; the two never appear together.
  m_plotArea->addItem(plotTypeName(m_pSettings->modelType() ? OdDbPlotSettings::kLimits : OdDbPlotSettings::kLayout));
  if (OdDbDatabase* pDb = drawing())
  {
    OdDbViewTablePtr pViews = OdDbViewTable::cast(pDb->getViewTableId().openObject());
    if (!pViews.isNull())
      for (OdDbSymbolTableIteratorPtr it = pViews->newIterator(); !it->done(); it->step())
      {
        OdDbViewTableRecordPtr pView = OdDbViewTableRecord::cast(it->getRecord());
        // Equal flags mean the view belongs to the other space. On a model layout modelType() is
        // true and paper space views are skipped; on a paper layout it is false and model space
        // views are skipped.
        if (pView.isNull() || pView->isPaperspaceView() == m_pSettings->modelType())
          continue;
        // The View entry and its combo are made at the first matching view. Without one, neither
        // exists and m_views stays null, which is why connectControls and nameControls test for
        // it.
        if (!m_views)
        {
          m_plotArea->addItem(plotTypeName(OdDbPlotSettings::kView));
          m_views = new QComboBox(areaGroup);
          m_views->hide();
          areaGrid->addWidget(m_views, 1, 1);
        }
        m_views->addItem(kvnToQString(pView->getName()));
      }
  }
  m_plotArea->addItem(plotTypeName(OdDbPlotSettings::kWindow));
  m_window = new QPushButton(tr("Window<"), areaGroup);
  // The button shares grid cell 1,1 with the view combo. Both start hidden, as they would overlap
  // if shown together.
  m_window->hide();
  areaGrid->addWidget(m_window, 1, 1);
  grid->addWidget(areaGroup, 3, 0, 1, 2);

  auto* scaleGroup = new QGroupBox(tr("Plot Scale"), panel);
  auto* scaleGrid = new QGridLayout(scaleGroup);
  m_fitToPaper = new QCheckBox(tr("Fit to paper"), scaleGroup);
  scaleGrid->addWidget(m_fitToPaper, 0, 0, 1, 4);
  auto* scaleLabel = new QLabel(tr("Scale:"), scaleGroup);
  m_scales = new QComboBox(scaleGroup);
  scaleLabel->setBuddy(m_scales);
  scaleGrid->addWidget(scaleLabel, 1, 0);
  scaleGrid->addWidget(m_scales, 1, 1, 1, 3);
  for (int type : plotScaleComboOrder())
  {
    // Scales with an empty name are left out, so an index in this combo need not match the
    // position in plotScaleComboOrder. Look entries up by text.
    const QString name = scaleEntryField(type, 0);
    if (!name.isEmpty())
      m_scales->addItem(name);
  }
  m_paperScale = new QLineEdit(scaleGroup);
  m_paperUnits = new QComboBox(scaleGroup);
  m_paperUnits->addItem(paperUnitText(OdDbPlotSettings::kInches));
  m_paperUnits->addItem(paperUnitText(OdDbPlotSettings::kMillimeters));
  auto* equals = new QLabel(tr("="), scaleGroup);
  equals->setBuddy(m_paperUnits);
  scaleGrid->addWidget(m_paperScale, 2, 1);
  scaleGrid->addWidget(m_paperUnits, 2, 2);
  scaleGrid->addWidget(equals, 2, 3);
  m_drawingScale = new QLineEdit(scaleGroup);
  m_drawingUnit = new QLabel(tr("unit"), scaleGroup);
  m_drawingUnit->setBuddy(m_drawingScale);
  scaleGrid->addWidget(m_drawingScale, 3, 1);
  scaleGrid->addWidget(m_drawingUnit, 3, 2);
  m_scaleLineweights = new QCheckBox(tr("Scale lineweights"), scaleGroup);
  scaleGrid->addWidget(m_scaleLineweights, 4, 1);
  grid->addWidget(scaleGroup, 3, 2, 2, 2);

  auto* offsetGroup = new QGroupBox(tr("Plot offset (origin set to printable area)"), panel);
  auto* offsetGrid = new QGridLayout(offsetGroup);
  auto* xLabel = new QLabel(tr("X:"), offsetGroup);
  m_offsetX = new QLineEdit(offsetGroup);
  m_offsetX->setMinimumWidth(80);
  xLabel->setBuddy(m_offsetX);
  m_unitX = new QLabel(tr("mm"), offsetGroup);
  m_center = new QCheckBox(tr("Center the plot"), offsetGroup);
  auto* yLabel = new QLabel(tr("Y:"), offsetGroup);
  m_offsetY = new QLineEdit(offsetGroup);
  yLabel->setBuddy(m_offsetY);
  m_unitY = new QLabel(tr("mm"), offsetGroup);
  offsetGrid->addWidget(xLabel, 0, 0);
  offsetGrid->addWidget(m_offsetX, 0, 1);
  offsetGrid->addWidget(m_unitX, 0, 2);
  offsetGrid->addWidget(m_center, 0, 3);
  offsetGrid->addWidget(yLabel, 1, 0);
  offsetGrid->addWidget(m_offsetY, 1, 1);
  offsetGrid->addWidget(m_unitY, 1, 2);
  grid->addWidget(offsetGroup, 4, 0, 1, 2);
  return panel;
}

QWidget* OdqPlotDialog::buildExtendedPanel()
{
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  auto* styleGroup = new QGroupBox(tr("Plot style table (pen assignments)"), panel);
  auto* styleRow = new QHBoxLayout(styleGroup);
  m_plotStyles = new QComboBox(styleGroup);
  makeExpanding(m_plotStyles);
  m_plotStyles->setInsertPolicy(QComboBox::InsertAtBottom);
  m_plotStyles->addItem(tr("None"));
  m_styleEdit = new QToolButton(styleGroup);
  m_styleEdit->setIcon(QIcon(maskedPixmap(QStringLiteral(":/data/images/plot/style.png"))));
  m_styleEdit->setToolTip(tr("Edit..."));
  // The layout has not run yet, so the combo takes its preferred size now to give a usable height
  // for the square edit button.
  m_plotStyles->adjustSize();
  int side = m_plotStyles->height();
  // Guards against a height that makes no sensible button: 24 is kept, while 0 or 51 becomes 20.
  if (side == 0 || side > 50)
    side = 20;
  m_styleEdit->setFixedSize(side, side);
  styleRow->addWidget(m_plotStyles);
  styleRow->addWidget(m_styleEdit);
  column->addWidget(styleGroup);

  auto* shadeGroup = new QGroupBox(tr("Shaded viewport options"), panel);
  auto* shadeGrid = new QGridLayout(shadeGroup);
  auto* shadeLabel = new QLabel(tr("Shade plot"), shadeGroup);
  m_shade = new QComboBox(shadeGroup);
  // The slots of this combo and of the quality combo receive an index, not a text, so reordering
  // the entries changes what those slots are told.
  m_shade->addItems({tr("As displayed"), tr("Wireframe"), tr("Hidden"), tr("Rendered")});
  shadeLabel->setBuddy(m_shade);
  auto* qualityLabel = new QLabel(tr("Quality"), shadeGroup);
  m_quality = new QComboBox(shadeGroup);
  m_quality->addItems({tr("Draft"), tr("Preview"), tr("Normal"), tr("Presentation"), tr("Maximum"), tr("Custom")});
  qualityLabel->setBuddy(m_quality);
  auto* dpiLabel = new QLabel(tr("DPI"), shadeGroup);
  m_dpi = new QLineEdit(shadeGroup);
  // The validator governs typing: 1000 cannot be entered, while 50 can be typed as an intermediate
  // value but is not acceptable input. Text set by code is not checked, so a reader of the field
  // should not assume the range.
  m_dpi->setValidator(new QIntValidator(100, 600, m_dpi));
  dpiLabel->setBuddy(m_dpi);
  shadeGrid->addWidget(shadeLabel, 0, 0);
  shadeGrid->addWidget(m_shade, 0, 1);
  shadeGrid->addWidget(qualityLabel, 1, 0);
  shadeGrid->addWidget(m_quality, 1, 1);
  shadeGrid->addWidget(dpiLabel, 2, 0);
  shadeGrid->addWidget(m_dpi, 2, 1);
  column->addWidget(shadeGroup);

  auto* optionsGroup = new QGroupBox(tr("Plot options"), panel);
  auto* options = new QVBoxLayout(optionsGroup);
  m_plotLineweights = new QCheckBox(tr("Plot object lineweights"), optionsGroup);
  m_plotWithStyles = new QCheckBox(tr("Plot with plot styles"), optionsGroup);
  m_paperspaceLast = new QCheckBox(tr("Plot paperspace last"), optionsGroup);
  m_hidePaperspace = new QCheckBox(tr("Hide Paperspace objects"), optionsGroup);
  m_saveChanges = new QCheckBox(tr("Save changes to layout"), optionsGroup);
  for (QCheckBox* box : {m_plotLineweights.data(), m_plotWithStyles.data(), m_paperspaceLast.data(),
                         m_hidePaperspace.data(), m_saveChanges.data()})
    options->addWidget(box);
  column->addWidget(optionsGroup);

  auto* orientationGroup = new QGroupBox(tr("Drawing orientation"), panel);
  auto* orientationGrid = new QGridLayout(orientationGroup);
  m_portrait = new QRadioButton(tr("Portrait"), orientationGroup);
  m_landscape = new QRadioButton(tr("Landscape"), orientationGroup);
  m_upsideDown = new QCheckBox(tr("Plot upside-Down"), orientationGroup);
  m_orientationPicture = new QLabel(orientationGroup);
  orientationGrid->addWidget(m_portrait, 0, 0);
  orientationGrid->addWidget(m_landscape, 1, 0);
  orientationGrid->addWidget(m_upsideDown, 2, 0);
  orientationGrid->addWidget(m_orientationPicture, 0, 1, 2, 1, Qt::Alignment(0x85));
  column->addWidget(orientationGroup);
  column->addStretch();
  return panel;
}

// Gives the controls object names, by which findChild or a style sheet can reach them. Must run
// after buildLayout has created them. A null entry is skipped, as happens with m_views when no
// view matches.
void OdqPlotDialog::nameControls()
{
  const QList<QPair<QObject*, const char*>> names{
    {m_mainPanel, "mainPanel"},         {m_extendedPanel, "extendedPanel"},   {m_pageSetups, "pageSetups"},
    {m_addPageSetup, "addPageSetup"},   {m_devices, "devices"},               {m_properties, "properties"},
    {m_plotter, "plotter"},             {m_where, "where"},                   {m_description, "description"},
    {m_plotToFile, "plotToFile"},       {m_papers, "papers"},                 {m_copies, "copies"},
    {m_plotArea, "plotArea"},           {m_views, "views"},                   {m_window, "window"},
    {m_fitToPaper, "fitToPaper"},       {m_scales, "scales"},                 {m_paperScale, "paperScale"},
    {m_paperUnits, "paperUnits"},       {m_drawingScale, "drawingScale"},     {m_drawingUnit, "drawingUnit"},
    {m_scaleLineweights, "scaleLineweights"}, {m_offsetX, "offsetX"},         {m_offsetY, "offsetY"},
    {m_unitX, "unitX"},                 {m_unitY, "unitY"},                   {m_center, "center"},
    {m_plotStyles, "plotStyles"},       {m_styleEdit, "styleEdit"},           {m_shade, "shade"},
    {m_quality, "quality"},             {m_dpi, "dpi"},                       {m_plotLineweights, "plotLineweights"},
    {m_plotWithStyles, "plotWithStyles"}, {m_paperspaceLast, "paperspaceLast"}, {m_hidePaperspace, "hidePaperspace"},
    {m_saveChanges, "saveChanges"},     {m_portrait, "portrait"},             {m_landscape, "landscape"},
    {m_upsideDown, "upsideDown"},       {m_apply, "apply"},                   {m_ok, "ok"},
    {m_cancel, "cancel"},               {m_more, "more"}};
  for (const auto& entry : names)
    if (entry.first)
      entry.first->setObjectName(QLatin1String(entry.second));
}

// Called once, after all controls exist; a second call would make the slots run twice per change.
// Of the controls, only m_views may be missing here.
void OdqPlotDialog::connectControls()
{
  typedef void (QComboBox::*IndexSignal)(int);
  // The typed pointer selects the int overload of currentIndexChanged, whose name alone is
  // ambiguous where Qt also has a text overload.
  const IndexSignal indexChanged = &QComboBox::currentIndexChanged;
  // The text slots get the text of the new current entry.
  const auto byText = [this, indexChanged](QComboBox* combo, void (OdqPlotDialog::*slot)(const QString&)) {
    QPointer<QComboBox> guarded(combo);
    // Clearing a combo reports index -1, for which itemText returns an empty string, so the text
    // slots must cope with empty text.
    connect(combo, indexChanged, this, [this, guarded, slot](int index) {
      if (guarded)
        (this->*slot)(guarded->itemText(index));
    });
  };
  byText(m_pageSetups, &OdqPlotDialog::PageSetup_currentIndexChanged);
  connect(m_addPageSetup, &QPushButton::clicked, this, &OdqPlotDialog::PageSetupButtonAdd_clicked);
  connect(m_properties, &QPushButton::clicked, this, &OdqPlotDialog::PrinterPropertiesButton_clicked);
  byText(m_devices, &OdqPlotDialog::PrinterPlotter_currentIndexChanged);
  byText(m_papers, &OdqPlotDialog::PaperSizes_currentIndexChanged);
  byText(m_plotArea, &OdqPlotDialog::PlotArea_currentIndexChanged);
  if (m_views)
    byText(m_views, &OdqPlotDialog::PlotAreaView_currentIndexChanged);
  connect(m_window, &QPushButton::clicked, this, &OdqPlotDialog::PlotAreaWindowButton_clicked);
  connect(m_offsetX, &QLineEdit::editingFinished, this, &OdqPlotDialog::PlotOffset_edited);
  connect(m_offsetY, &QLineEdit::editingFinished, this, &OdqPlotDialog::PlotOffset_edited);
  connect(m_center, &QCheckBox::toggled, this, &OdqPlotDialog::PlotOffset_changed);
  connect(m_fitToPaper, &QCheckBox::toggled, this, &OdqPlotDialog::PlotScaleFitToPaper_changed);
  byText(m_scales, &OdqPlotDialog::PlotScale_currentIndexChanged);
  connect(m_paperScale, &QLineEdit::editingFinished, this, &OdqPlotDialog::Unit_edited);
  connect(m_drawingScale, &QLineEdit::editingFinished, this, &OdqPlotDialog::Unit_edited);
  byText(m_paperUnits, &OdqPlotDialog::PlotUnit_currentIndexChanged);
  connect(m_scaleLineweights, &QCheckBox::toggled, this, &OdqPlotDialog::PlotScaleLineweights_changed);
  // textActivated is emitted for a user's choice and not when code changes the index, so refilling
  // the style list does not run this slot.
  connect(m_plotStyles, &QComboBox::textActivated, this, &OdqPlotDialog::PlotStyles_currentIndexChanged);
  connect(m_styleEdit, &QToolButton::clicked, this, &OdqPlotDialog::PlotStyleEditButton_clicked);
  connect(m_shade, indexChanged, this, &OdqPlotDialog::Shade_currentIndexChanged);
  connect(m_quality, indexChanged, this, &OdqPlotDialog::Quality_currentIndexChanged);
  // This signal reports focus changes anywhere in the application, so the slot also hears about
  // widgets outside the dialog. Passing this as receiver ends the connection when the dialog is
  // destroyed.
  connect(qApp, &QApplication::focusChanged, this, &OdqPlotDialog::focusChanged);
  // The save changes box is left out because its state is read when a button is clicked and needs
  // no reaction before that.
  for (QCheckBox* box : {m_plotLineweights.data(), m_plotWithStyles.data(), m_paperspaceLast.data(),
                         m_hidePaperspace.data()})
    connect(box, &QCheckBox::toggled, this, &OdqPlotDialog::PlotOptions_changed);
  // The two radio buttons exclude each other, so choosing either one toggles Portrait. Connecting
  // Landscape as well would run the slot twice per change.
  connect(m_portrait, &QRadioButton::toggled, this, &OdqPlotDialog::DrawingOrientation_changed);
  connect(m_upsideDown, &QCheckBox::toggled, this, &OdqPlotDialog::DrawingOrientation_changed);
  connect(m_buttons, &QDialogButtonBox::clicked, this, &OdqPlotDialog::ButtonBox_clicked);
  // The copies and the driver's settings are for system printers only.
  connect(m_plotToFile, &QCheckBox::toggled, this, [this] {
    fillCopies();
    updatePropertiesButton();
  });
}

// Resets the count each time plot to file is toggled, in both directions: a count of 5 becomes 1
// when the box is ticked and is still 1 after it is cleared.
void OdqPlotDialog::fillCopies()
{
  if (!m_copies)
    return;
  m_copies->setValue(1);
  m_copies->setEnabled(!isPlotToFile());
}

// Shows the rotation held in m_pSettings through the radio buttons, the upside-down box and the
// picture. It changes no settings, so it can be called again whenever the paper or rotation
// changes.
void OdqPlotDialog::fillOrientation()
{
  if (!m_portrait || !m_landscape || !m_upsideDown)
    return;
  double width = 0.0, height = 0.0;
  m_pSettings->getPlotPaperSize(width, height);
  const bool tall = height > width;
  const int rotation = m_pSettings->plotRotation();
  const bool quarter = rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees;
  const bool reversed = rotation == OdDbPlotSettings::k180degrees || rotation == OdDbPlotSettings::k270degrees;
  // Without the blockers, setChecked would run DrawingOrientation_changed in the middle of the
  // update, with the controls only partly set. They last until the method returns.
  const QSignalBlocker blockPortrait(m_portrait), blockLandscape(m_landscape), blockUpsideDown(m_upsideDown);
  // Both calls are needed. Qt ignores unchecking the checked button of an exclusive pair, so when
  // turning to landscape it is the second call that clears Portrait.
  m_portrait->setChecked(!quarter);
  m_landscape->setChecked(quarter);
  m_upsideDown->setChecked(reversed);
  // A quarter turn shows the other sheet.
  const bool portraitPicture = tall != quarter;
  // On a 210 x 297 sheet tall is true: without rotation the picture is orientation_p, at 90
  // degrees orientation_l, and at 270 degrees orientation_l_rev.
  QString name = portraitPicture ? QStringLiteral("orientation_p") : QStringLiteral("orientation_l");
  if (reversed)
    name += QStringLiteral("_rev");
  if (m_orientationPicture)
  {
    m_orientationPicture->setPixmap(maskedPixmap(QStringLiteral(":/data/images/plot/") + name + QStringLiteral(".png")));
    m_orientationPicture->setAccessibleName(name);
  }
}

// Copies the whole working copy into the current layout, which is looked up afresh here. Does
// nothing if the database lacks the extension; a layout that cannot be opened for writing throws,
// so a caller must not count on reaching its next step.
void OdqPlotDialog::writeToLayout()
{
  OdDbBaseDatabasePEPtr pDbPE = OdDbBaseDatabasePE::cast(m_pDb);
  if (pDbPE.isNull())
    return;
  OdDbPlotSettingsPtr pLayout = OdDbObjectId(pDbPE->currentLayoutId(m_pDb)).safeOpenObject(OdDb::kForWrite);
  pLayout->copyFrom(m_pSettings.get());
}

// Handles the whole button row. Apply writes the layout and keeps the dialog open; OK writes it
// only with save changes ticked, then closes with 1; Cancel closes with 0 and writes nothing. The
// remaining button shows or hides the extended panel and resizes the dialog.
void OdqPlotDialog::ButtonBox_clicked(QAbstractButton* pButton)
{
  if (!pButton)
    return;
  const bool save = m_saveChanges && m_saveChanges->isChecked();
  if (pButton == m_apply || (pButton == m_ok && save))
  {
    writeToLayout();
    if (pButton == m_apply)
      return;
  }
  if (pButton == m_ok)
  {
    // The save choice is remembered on OK alone, and only if it differs from the stored value. As
    // a missing value reads as false, an unticked box writes nothing the first time.
    if (IkvnAppProps* props = getAppProps())
      if (props->boolValue(OD_T("Vars/plotsavechangestolayout"), false) != save)
        props->setValue(OD_T("Vars/plotsavechangestolayout"), OdVariant(save), OD_T("bool"));
    done(1);
    return;
  }
  if (pButton == m_cancel)
  {
    done(0);
    return;
  }
  if (pButton != m_more)
    return;
  // A checkable button has already flipped when clicked arrives, so this is the new state: true
  // means the panel is to be shown.
  const bool checked = m_more->isChecked();
  m_more->setText(checked ? QStringLiteral("<") : QStringLiteral(">"));
  m_more->setToolTip(checked ? tr("Less options") : tr("More options"));
  if (!m_mainPanel || !m_extendedPanel)
    return;
  const QSignalBlocker block(m_mainPanel);
  // Must be measured before the panel's visibility changes, since the correction below aims to
  // bring the main panel back to this width.
  const int mainWidthBefore = m_mainPanel->width();
  m_extendedPanel->setVisible(checked);
  QRect frame = geometry();
  if (checked)
  {
    frame.setWidth(frame.width() * 3 / 2);
    setGeometry(frame);
  }
  // Forces the layout to run now. Otherwise the main panel would still report its old width and
  // the correction would have no effect.
  if (layout())
    layout()->activate();
  const int mainWidthAfter = m_mainPanel->width();
  // Scales the dialog by how much the main panel was squeezed or stretched, and avoids dividing by
  // zero. Ignoring margins, opening at 800 widens the frame to 1200; if the main panel then gets
  // 600, the frame becomes 1200 * 800 / 600 = 1600. Closing stretches the panel from 800 to 1600,
  // giving 1600 * 800 / 1600 = 800.
  if (mainWidthAfter > 0)
  {
    frame = geometry();
    frame.setWidth(int(double(frame.width()) * mainWidthBefore / mainWidthAfter));
    setGeometry(frame);
  }
}
