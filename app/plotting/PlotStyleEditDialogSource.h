#ifndef PLOT_STYLE_EDIT_DIALOG_SOURCE_H
#define PLOT_STYLE_EDIT_DIALOG_SOURCE_H

// The property source of the plot style table editor: the table file and the
// table being edited. Edits go to an owned clone; the caller copies it back
// when the dialog is accepted. The editor's pages come with the plotting tools.
#include "ConfigurablePropBase.h"
#include "OdPsPlotStyleTable.h"

#include <QString>

class PlotStyleEditDialogSource : public ConfigurablePropBase
{
public:
  static OdSmartPtr<PlotStyleEditDialogSource> createObject();

  void setFileName(const QString& fileName) { m_fileName = fileName; }
  const QString& fileName() const { return m_fileName; }
  // Keeps the table (not owned) and makes the clone that edits go to; none clears both.
  void setTable(OdPsPlotStyleTable* pTable);
  OdPsPlotStyleTable* table() const { return m_table; }
  OdPsPlotStyleTable* editedTable() const { return m_clone.get(); }

  const OdString& selectedStyle() const { return m_selectedStyle; }
  const OdPsPlotStyleData& selectedData() const { return m_selectedData; }

protected:
  PlotStyleEditDialogSource();

private:
  QString m_fileName;
  OdPsPlotStyleTable* m_table = nullptr;
  OdPsPlotStyleTablePtr m_clone;
  OdString m_selectedStyle;
  OdPsPlotStyleData m_selectedData;
};
typedef OdSmartPtr<PlotStyleEditDialogSource> PlotStyleEditDialogSourcePtr;

#endif
