#ifndef KVN_PDF_EXPORT_SETTINGS_H
#define KVN_PDF_EXPORT_SETTINGS_H

// The PDF export settings: the parameter record of the PDF export service and
// the settings dialog's own members, read from and written to the
// application's settings store under kPdfSettingsKeyPrefix. Passwords and
// the producer are never stored.
#include "PdfExportParameters.h"

#include <QSettings>
#include <QString>

class kvnPdfExportSettings
{
public:
  kvnPdfExportSettings() = default;

  // Fills the record and the members from the store; the record's database
  // decides the model-layout rule of "exportFlags".
  void readSettings(QSettings& store);
  // The 25 keys from the record and the members.
  void writeSettings(QSettings& store) const;
  // A copy sharing the output stream.
  PdfExportParameters exportParameters() const { return m_params; }

  // The page of pageParameters element 0 (the read always provides one).
  const PdfPageParameters& page() const { return m_params.pageParameters.at(0); }
  // Takes the six values through the page validity rule; false leaves the page.
  bool setPage(double width, double height, double left, double right, double top, double bottom);

  PdfExportParameters m_params;
  QString m_lastSaveFolder;
  int m_imagePrintMode = 0;
  int m_hatchPrintMode = 0;
  int m_textPrintMode = 0;
  int m_dimensionPrintMode = 0;
  int m_paperFormat = 0;
};

// Whether the block of the drawing's active layout is model space.
bool kvnIsModelLayoutActive(OdDbDatabase* pDb);

#endif
