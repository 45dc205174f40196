#ifndef KVN_PLOT_STYLES_H
#define KVN_PLOT_STYLES_H

// The program's plot styles service ("kvn.IPlotStyles"): the plot style mode
// and current table of the active layout, the mode of a drawing file on disk
// and the table editor. It reads drawings through the documents' host
// services, keeps the editor's column widths in the settings and opens the
// editor over the main window. The application owns it and registers it with
// its own services.
#include "IkvnPlotStyles.h"

#include <QObject>

class IkvnAppSettings;
class IkvnDocuments;
class IkvnMainWindow;

class kvnPlotStyles : public QObject, public IkvnPlotStyles
{
  Q_OBJECT
  Q_INTERFACES(IkvnPlotStyles)

public:
  kvnPlotStyles(IkvnAppSettings& settings, IkvnDocuments& documents, IkvnMainWindow& window);

  void setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet) override;
  void setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent) override;
  void setPlotStyleModeOfFile(const QString& path, bool colorDependent) override;
  bool editPlotStyleFile(const OdString& path) override;
  void editCurrentPlotStyle(OdDbDatabasePtr pDb) override;
  // In named mode, a layout without a table gets the first ".stb" table listed.
  void ensureNamedStyleSheet(OdDbDatabasePtr pDb);

private:
  IkvnAppSettings& m_settings;
  IkvnDocuments& m_documents;
  IkvnMainWindow& m_window;
};

#endif
