#ifndef ODQ_PLOT_DIALOG_H
#define ODQ_PLOT_DIALOG_H

// The plot and page setup dialog of the current layout of a drawing. It edits
// a working copy of the layout's plot settings that never belongs to the
// drawing; "Apply to Layout" (or OK with "Save changes to layout") copies it
// back. exec answers 0 (cancelled), 1 (OK) or 2 (pick a plot window in the
// drawing, then show the dialog again).
#include "OdDbBaseDatabasePE.h"
#include "OdDbLayout.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdSharedPtr.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
#include <QPrinter>
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

class OdqPlotDialog : public QDialog
{
  Q_OBJECT

public:
  // Needs a database with a current layout: none ends with OdError(eNotApplicable),
  // a layout without its protocol extension with the wrong-class error.
  OdqPlotDialog(OdRxObject* pDb, QWidget* parent, Qt::WindowFlags flags, OdSharedPtr<QPrinter> printer);
  ~OdqPlotDialog() override;

  // The working settings (a new reference).
  OdDbPlotSettingsPtr plotSettings() const { return m_pSettings; }
  // The validator of the drawing's host services, else of the application's; may be null.
  OdDbPlotSettingsValidator* plotSettingsValidator() const;
  int numberOfCopies() const;
  bool isPlotToFile() const;
  // The plot of a script that nobody can answer the dialog for: the settings
  // as the dialog opens them, to a file of the device when it writes files
  // (PDF, PNG), else to a PDF file.
  void takeScriptedPlot();
  // The plot of a user at the window: a layout naming no plotter opens on the
  // file device a script takes, so OK plots; OK holds the focus, so Enter
  // plots and text typed lands in no field.
  void readyToPlot();

  void fillPlotArea();
  void fillPlotOffset();
  void fillPlotScale();

  // The current layout of a drawing, opened for read, with its protocol
  // extension; the errors of construction when there is none.
  static OdRxObjectPtr currentLayout(OdRxObject* pDb, OdDbBaseLayoutPEPtr& pLayoutPE);

  // A model space's settings that were never set for it (plotted as a paper
  // layout, which a model space cannot be: a fresh drawing's, or another
  // program's defaults) plot the extents centred, fitted to the paper unless
  // they hold a scale of their own. True when they were changed.
  static bool takeModelPlotDefaults(OdDbPlotSettings* pSettings);

  // Plot type 0..5 as the dialog shows it; empty for any other value.
  static QString plotTypeName(int type);
  // Field 0..3 of an entry of the standard scale table ("name;paper;drawing;factor").
  static QString scaleEntryField(int type, int field);
  // The plot style folder, or empty; also the editor's default save folder.
  static QString plotStyleFolder();
  // The hint about DDPLOTSTYLEPATHS shows at most once per run; true again after this.
  static void resetPlotStyleHint();

  OdString canonicalMediaName(const QString& localeName) const;
  // The X and Y offset texts of the working settings.
  QStringList plotOriginTexts() const;
  // Drops the working settings' page setup name; true when there was one.
  bool clearPageSetupName(bool refill);

public slots:
  void PageSetup_currentIndexChanged(const QString& qsText);
  void PageSetupButtonAdd_clicked();
  void PrinterPropertiesButton_clicked();
  void PrinterPlotter_currentIndexChanged(const QString& qsText);
  void PaperSizes_currentIndexChanged(const QString& qsText);
  void PlotArea_currentIndexChanged(const QString& qsText);
  void PlotAreaView_currentIndexChanged(const QString& qsText);
  void PlotAreaWindowButton_clicked();
  void PlotOffset_edited();
  void PlotOffset_changed();
  void PlotScaleFitToPaper_changed();
  void PlotScale_currentIndexChanged(const QString& qsText);
  void Unit_edited();
  void PlotUnit_currentIndexChanged(const QString& qsText);
  void PlotScaleLineweights_changed();
  void PlotStyles_currentIndexChanged(const QString& qsText);
  void PlotStyleEditButton_clicked();
  void Shade_currentIndexChanged(int index);
  void Quality_currentIndexChanged(int index);
  void focusChanged(QWidget* pOld, QWidget* pNew);
  void DpiEdit_edited();
  void PlotOptions_changed();
  void DrawingOrientation_changed();
  void ButtonBox_clicked(QAbstractButton* pButton);
  // The shared printer of the chosen device (a new reference).
  OdSharedPtr<QPrinter> printer();

private:
  void buildLayout(bool extended);
  QWidget* buildMainPanel();
  QWidget* buildExtendedPanel();
  void nameControls();
  void connectControls();

  // Every group a page setup sets, after the settings changed as a whole.
  void fillSettingsGroups();
  void fillPageSetups();
  void fillDevices();
  void fillDeviceInfo();
  void fillPaperSizes();
  void fillCopies();
  void fillPlotStyleTables();
  void fillShadeOptions();
  void fillPlotOptions();
  void fillOrientation();

  OdDbDatabase* drawing() const;
  bool fitToPaperInSettings() const;
  void writeToLayout();
  void updatePropertiesButton();

  OdRxObject* m_pDb = nullptr;
  OdDbPlotSettingsPtr m_pSettings;
  OdSharedPtr<QPrinter> m_printer;
  QString m_layoutName;
  QString m_shownDevice;  // the device fillDeviceInfo showed last

  QPointer<QWidget> m_mainPanel, m_extendedPanel;
  QPointer<QComboBox> m_pageSetups, m_devices, m_papers, m_plotArea, m_views, m_scales, m_paperUnits;
  QPointer<QComboBox> m_plotStyles, m_shade, m_quality;
  QPointer<QPushButton> m_addPageSetup, m_properties, m_window;
  QPointer<QLabel> m_plotter, m_where, m_description, m_unitX, m_unitY, m_drawingUnit, m_orientationPicture;
  QPointer<QCheckBox> m_plotToFile, m_center, m_fitToPaper, m_scaleLineweights;
  QPointer<QCheckBox> m_plotLineweights, m_plotWithStyles, m_paperspaceLast, m_hidePaperspace, m_saveChanges;
  QPointer<QCheckBox> m_upsideDown;
  QPointer<QRadioButton> m_portrait, m_landscape;
  QPointer<QLineEdit> m_offsetX, m_offsetY, m_paperScale, m_drawingScale, m_dpi;
  QPointer<QSpinBox> m_copies;
  QPointer<QToolButton> m_styleEdit;
  QPointer<QDialogButtonBox> m_buttons;
  QPointer<QPushButton> m_apply, m_ok, m_cancel, m_more;
};

#endif
