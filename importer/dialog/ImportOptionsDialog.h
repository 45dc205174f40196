#ifndef IMPORT_OPTIONS_DIALOG_H
#define IMPORT_OPTIONS_DIALOG_H

// The "Options" dialog of an import: where the result goes (a new drawing in
// a project folder, or the current drawing), what follows the import, the
// pivot, units, smoothing, material and mesh settings. It edits the caller's
// record in place; on "Ok" it writes the options beside the destination, so
// that they are offered again when the same file is imported there.
#include "kvnImporterInterfaces.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class kvnQRadioGroupBox;

class ImportOptionsDialog : public QDialog
{
  Q_OBJECT

public:
  ImportOptionsDialog(LoadingOptions& options, bool offerSavedOptions, bool reimport, QWidget* parent = nullptr);
  // With result code Accepted the options file is written here.
  ~ImportOptionsDialog() override;

  // Runs the dialog modally without a parent; the result code.
  static int run(LoadingOptions& options, bool offerSavedOptions, bool reimport);

  int resultCode() const { return m_result; }
  LoadingOptions& options() { return m_options; }
  const QStringList& reservedNames() const { return m_reserved; }
  const QMap<QString, QString>& destinationMap() const { return m_destinations; }

  // The project folder of a folder choice (Templates for templates; IFC,
  // Models, Objects otherwise), its entries shown in the list.
  QString listDestinationFolder(int folderIndex);
  int currentFolderIndex() const;
  // destinationFilename made of the folder and the name; the field shows the name.
  void setDestinationName(const QString& folder, const QString& name);

private:
  void buildInterface(bool offerSavedOptions, bool reimport);
  QGroupBox* buildFileInfo(bool reimport);
  QGroupBox* buildLoadingType(bool reimport);
  void buildTemplates();
  void proposeNames(bool offerSavedOptions, bool reimport);
  QGroupBox* buildSmoothing();
  QGroupBox* buildImporterOptions();
  QGroupBox* buildMeshOptions();
  QGroupBox* buildFileTypeOptions();

  void refreshWidgets();
  void connectWidgets();
  void disconnectWidgets();
  void readSavedOptions(const QString& folder, bool refresh);
  bool askYesNo(const QString& title, const QString& text, const QString& informative, bool warning);

  void finish(int result);
  void switchToNewFile();
  void switchToCurrentFile();
  void unitsChanged(int index);
  void folderChanged(int index);
  void setAfterImport(QRadioButton* button, bool checked);
  double sourceUnitFactor(qint32 units) const;
  bool isMultiFile() const { return !m_options.sourceFilenames.isEmpty(); }
  bool hasType(std::initializer_list<ImporterHelperType> types) const;
  // The types whose widgets are set from the record at opening, Reset and a change of folder.
  bool refreshesWidgets() const;

  LoadingOptions& m_options;
  const LoadingOptions m_snapshot;
  int m_result = ImportOptionsResult::Cancelled;
  QList<QMetaObject::Connection> m_connections;
  QStringList m_reserved;
  QMap<QString, QString> m_destinations;

  QPushButton* m_changeFile = nullptr;
  kvnQRadioGroupBox* m_newFile = nullptr;
  QComboBox* m_units = nullptr;
  QComboBox* m_folder = nullptr;
  QLineEdit* m_name = nullptr;
  QListWidget* m_folderList = nullptr;
  QComboBox* m_templates = nullptr;
  QRadioButton* m_none = nullptr;
  QRadioButton* m_single = nullptr;
  QRadioButton* m_multi = nullptr;
  QRadioButton* m_open = nullptr;
  QRadioButton* m_currentFile = nullptr;
  QCheckBox* m_inBlock = nullptr;
  QCheckBox* m_resetOrigin = nullptr;
  QComboBox* m_pivot = nullptr;
  QCheckBox* m_smooth = nullptr;
  QDoubleSpinBox* m_smoothAngle = nullptr;
  QCheckBox* m_silhouette = nullptr;
  QDoubleSpinBox* m_silhouetteAngle = nullptr;
  QCheckBox* m_importScenes = nullptr;
  QCheckBox* m_importGeometries = nullptr;
  QGroupBox* m_importMaterials = nullptr;
  QCheckBox* m_useExisting = nullptr;
  QGroupBox* m_useAliases = nullptr;
  QCheckBox* m_heuristic = nullptr;
  QCheckBox* m_preserveMaps = nullptr;
  QCheckBox* m_backFaces = nullptr;
  QCheckBox* m_orientFaces = nullptr;
  QGroupBox* m_findDegenerates = nullptr;
  QDoubleSpinBox* m_tolerance = nullptr;
  QCheckBox* m_skipIfcSpaces = nullptr;
  // The eleven file-type check boxes with their fields (Find degenerates aside).
  QList<QPair<QCheckBox*, bool LoadingOptions::*>> m_fileTypeBoxes;
  QPushButton* m_reset = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

#endif
