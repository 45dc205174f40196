/*
 * Creates a new panel object on every call and sets its page values before returning it.
 */
#include "kvnConfigurablePanel.h"

namespace kvn {
namespace drafttools {

ConfigurablePropBasePtr createConfigurablePanel()
{
  ConfigurablePropBasePtr panel = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  panel->setPageName(OdString());
  panel->setPageSize(100);
  return panel;
}

} // namespace drafttools
} // namespace kvn
