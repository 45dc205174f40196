#ifndef KVN_HL_PANEL_H
#define KVN_HL_PANEL_H

// The tool panel of the help-line commands: the options the view model's
// kind bits select, described as a property tree; edits go into the view
// model, into the drawing (point mode and size) or to the running prompt
// ("DeleteAll", "Restart"); Exit cancels the command. An edit whose text
// does not read as a number answers false and keeps the value.
//
//   auto panel = std::make_shared<HL::CMagicPanel>(&viewModel, IkvnCommandContext::from(ctx), db);
//   panel->bind(*source, panel);          // the source keeps the panel alive
#include "ConfigurablePropBase.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"

#include <memory>

class IkvnCommandContext;

namespace HL {

class kvnIHLViewModel;
class kvnHLViewModel;

class CMagicPanel
{
public:
  CMagicPanel(kvnIHLViewModel* viewModel, IkvnCommandContext* context, OdDbDatabasePtr db);
  CMagicPanel(const CMagicPanel&) = delete;
  CMagicPanel& operator=(const CMagicPanel&) = delete;

  // Makes the three operations the source's callbacks; a given owner is
  // kept by the callbacks for the source's life.
  void bind(ConfigurablePropBase& source, std::shared_ptr<CMagicPanel> owner = nullptr);
  // Binds and shows the source as the drawing's tool panel; the console's answer.
  bool showPanel(ConfigurablePropBase* source);
  // Removes a shown source; then lets the drawing go.
  void hidePanel();

  bool getPropertyValues(OdPropContext& root) const;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& images) const;

private:
  void post(const char* text);

  kvnIHLViewModel* m_viewModel;
  IkvnCommandContext* m_context;
  OdDbDatabasePtr m_db;
  OdRxObject* m_source = nullptr;
};

// The skeleton's panel binder: a help-line panel on the command's view model.
void bindHelpLinePanel(kvnHLViewModel& viewModel, ConfigurablePropBase& source, IkvnCommandContext* context,
                       OdDbDatabase* db);

} // namespace HL

#endif
