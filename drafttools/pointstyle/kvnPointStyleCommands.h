#ifndef KVN_POINT_STYLE_COMMANDS_H
#define KVN_POINT_STYLE_COMMANDS_H

// "pointmode" and "pointsize": the drawing's PDMODE and PDSIZE. While
// "pointmode" asks, its tool panel shows one picture button per valid mode;
// a click answers the prompt with the mode's number.
#include "ConfigurablePropBase.h"

#include "IkvnConsole.h"
#include "OdDbDatabase.h"

namespace PD {

// 0..4, 32..36, 64..68 and 96..100.
bool isValidPointMode(int mode);

// The state behind the point mode panel.
class CMagicPanel
{
public:
  CMagicPanel(IkvnCommandContext* context, OdDbDatabase* pDb);

  // The panel: four toolbars of five picture buttons.
  bool getPropertyValues(OdPropContext& root) const;
  // A button's path ("<root>/<category>/PDMODE<n>"): n is posted to the
  // waiting prompt. False for another path, a tail that is no number, or
  // without a console command context.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const;

  // The property source bound to this state.
  ConfigurablePropBase* panel() const { return m_panel.get(); }

private:
  IkvnCommandContext* m_context;
  OdDbDatabasePtr m_pDb;
  OdSmartPtr<ConfigurablePropBase> m_panel;
};

} // namespace PD

#endif
