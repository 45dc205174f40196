#ifndef KVN_EXPORT_TO_PDF_DIALOG_H
#define KVN_EXPORT_TO_PDF_DIALOG_H

// The settings dialog of "exportpdf": every control writes its value into the
// settings at once; the settings are stored when the dialog is destroyed,
// accepted or not. The dialog only remembers the chosen output file: the
// command creates it when it exports, so choosing an existing file never
// empties it.
#include "kvnPdfExportSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QSettings;
class OdEdCommandContext;

class kvnExportToPDFDialog : public QDialog
{
  Q_OBJECT
public:
  // The file choice, replaceable in tests: the save-file dialog and the
  // warning about a file that cannot be written.
  struct FileChooser
  {
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>
      saveFileName;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warning;
  };
  static void setFileChooser(const FileChooser& chooser);
  static FileChooser defaultFileChooser();
  // The save-file dialog of the file choice, for the commands that ask for
  // nothing but the output file; empty when cancelled.
  static QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
  // The PDF file a command writes, made absolute: typed at the console's
  // file prompt when the command's input is typed (a script, a command line,
  // FILEDIA off), else chosen in the save-file dialog, which starts in the
  // folder kept under folderKey. The folder of the file is kept there; empty
  // when the dialog is cancelled (a typed prompt cancels the command).
  static QString askPdfFile(OdEdCommandContext* pCmdCtx, const QString& caption, const QString& folderKey);
  // Where a save-file dialog opens: the folder kept, else the project's, else
  // the drawing's, else the user's documents.
  static QString startFolder(const QString& kept, OdDbDatabase* pDb);
  // The application's settings store (a store of its own without an application).
  static QSettings& settingsStore();
  // How the command runs the dialog, replaceable in tests: modally by default.
  using Runner = std::function<int(kvnExportToPDFDialog& dialog)>;
  static void setRunner(const Runner& runner);
  static int run(kvnExportToPDFDialog& dialog);
  // False where run could only cancel: no runner set and no display.
  static bool canBeAnswered();

  kvnExportToPDFDialog(OdDbDatabase* pDb, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~kvnExportToPDFDialog() override;

  PdfExportParameters exportParameters() const { return m_settings.exportParameters(); }
  // The chosen output file; empty until a choice succeeded.
  QString outputFilePath() const { return m_outputFilePath; }
  int imagePrintMode() const { return m_settings.m_imagePrintMode; }
  int hatchPrintMode() const { return m_settings.m_hatchPrintMode; }
  int textPrintMode() const { return m_settings.m_textPrintMode; }
  int dimensionPrintMode() const { return m_settings.m_dimensionPrintMode; }
  void setImagePrintMode(int mode) { m_settings.m_imagePrintMode = mode; }
  void setHatchPrintMode(int mode) { m_settings.m_hatchPrintMode = mode; }
  void setTextPrintMode(int mode) { m_settings.m_textPrintMode = mode; }
  void setDimensionPrintMode(int mode) { m_settings.m_dimensionPrintMode = mode; }

  const kvnPdfExportSettings& settings() const { return m_settings; }
  void chooseOutputFile();
  // The output file typed in a script, as chooseOutputFile takes a chosen
  // one: a name without a folder goes to the last save folder (else the
  // user's documents); false, nothing taken, when it cannot be written there.
  bool takeTypedOutputFile(const QString& typed);

  // Whether a file can be written there without touching what it holds: an
  // existing file opened for writing without truncation, else a new file in
  // its folder.
  static bool canWriteFile(const QString& path);

private:
  void buildControls();
  // The steps of buildControls: the groups and rows of the two columns.
  QGroupBox* buildFlagsGroup();
  QGroupBox* buildPageGroup(const PdfPageParameters& page);
  QLayout* buildDpiRow();
  QGroupBox* buildDescriptionGroup();
  QGroupBox* buildSecurityGroup();
  QGroupBox* buildPermissionsGroup();
  QGroupBox* buildPrintGroup();
  QComboBox* indexList(const char* name, const QStringList& items, int current, std::function<void(int)> store);
  QLineEdit* parameterEdit(const char* name, const OdString& text, OdString PdfExportParameters::*member,
                           bool password);
  void onPaperFormatChanged(int index);
  void storePage(double width, double height, double left, double right, double top, double bottom);

  kvnPdfExportSettings m_settings;
  QString m_outputFilePath;
  bool m_modelLayout = false;
  QComboBox* m_paperFormatList = nullptr;
  QDoubleSpinBox* m_widthBox = nullptr;
  QDoubleSpinBox* m_heightBox = nullptr;
  QLabel* m_fileLabel = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};

#endif
