#ifndef KVN_POLYLINE_PANEL_H
#define KVN_POLYLINE_PANEL_H

// The tool panel of the polyline tool: the attributes new polylines get,
// the insert mode, the edit and mode buttons, the segment widths and the
// thickness, as far as the view model's option mask has them. Edits go into
// the view model; buttons that act on the polyline post their keyword or
// text to the running command; Exit cancels the command.
//
//   PL::CMagicPanel panel(&viewModel, IkvnCommandContext::from(ctx), db);
//   console->showToolPanel(db, panel.source(), false);
#include "kvnPolylineInterfaces.h"

#include "ConfigurablePropBase.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"

class IkvnCommandContext;

namespace PL {

class CMagicPanel
{
public:
  CMagicPanel(kvnIPolyLineViewModel* viewModel, IkvnCommandContext* context, OdDbDatabasePtr db);
  CMagicPanel(const CMagicPanel&) = delete;
  CMagicPanel& operator=(const CMagicPanel&) = delete;

  bool getPropertyValues(OdPropContext& root) const;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& displayValues) const;

  // The panel source bound to this panel's callbacks.
  ConfigurablePropBase* source() const { return m_source.get(); }

private:
  void post(const OdString& text);
  void cancelCommand();

  kvnIPolyLineViewModel* m_viewModel;
  IkvnCommandContext* m_context;
  OdDbDatabasePtr m_db;
  ConfigurablePropBasePtr m_source;
};

} // namespace PL

#endif
