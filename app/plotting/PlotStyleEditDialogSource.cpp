#include "PlotStyleEditDialogSource.h"

PlotStyleEditDialogSourcePtr PlotStyleEditDialogSource::createObject()
{
  return PlotStyleEditDialogSourcePtr(new OdRxObjectImpl<PlotStyleEditDialogSource>(), kOdRxObjAttach);
}

PlotStyleEditDialogSource::PlotStyleEditDialogSource()
{
  setPageName(OD_T("Plot Styles"));
  // The style pages are the plotting tools'; until then the source shows nothing.
  setCallbacks([](OdPropContext&) { return true; }, SetValue(), PossibleValues());
}

void PlotStyleEditDialogSource::setTable(OdPsPlotStyleTable* pTable)
{
  m_table = pTable;
  m_clone = pTable ? pTable->cloneTable() : OdPsPlotStyleTablePtr();
}
