#ifndef IKVN_PLOT_STYLES_H
#define IKVN_PLOT_STYLES_H

// Plot styles: the active layout's table and mode, the mode of a drawing file on disk and
// the table editor.
// The application is the provider (kvnFindService<IkvnPlotStyles>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QString>
#include <QtPlugin>

#define KVN_PLOTSTYLES_IID "kvn.IPlotStyles"

class IkvnPlotStyles
{
public:
  virtual ~IkvnPlotStyles() = default;

  static constexpr const char* serviceId() { return KVN_PLOTSTYLES_IID; }

  // Plot styles of the active layout. The mode is PSTYLEMODE (true:
  // colour-dependent ".ctb" tables, false: named ".stb" tables); making a
  // table current keeps the drawing's plot style names in step with it.
  virtual void setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet) { (void)pDb; (void)styleSheet; }
  virtual void setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent) { (void)pDb; (void)colorDependent; }
  // The mode of a drawing file on disk, saved as a new file that replaces
  // the old one only when complete.
  virtual void setPlotStyleModeOfFile(const QString& path, bool colorDependent) { (void)path; (void)colorDependent; }
  // The plot style table editor on a table file; true when the user accepted
  // and the file was written whole.
  virtual bool editPlotStyleFile(const OdString& path)
  {
    (void)path;
    return false;
  }
  bool editPlotStyleTable(const OdString& path) { return editPlotStyleFile(path); }
  // The editor on the active layout's table; a table whose file is missing
  // starts as a new empty table of the kind its name says (".ctb", ".stb").
  virtual void editCurrentPlotStyle(OdDbDatabasePtr pDb) { (void)pDb; }
  void editLayoutPlotStyleTable(OdDbDatabasePtr pDb) { editCurrentPlotStyle(pDb); }
  // The table becomes the active layout's current one.
  void applyPlotStyleTable(OdDbDatabasePtr pDb, const OdString& styleSheet) { setCurrentStyleSheet(pDb, styleSheet); }
};

Q_DECLARE_INTERFACE(IkvnPlotStyles, KVN_PLOTSTYLES_IID)

#endif
