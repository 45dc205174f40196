/*
 * Shows the keywords of a prompt as buttons in a console panel and turns a press into the prompt's
 * answer. The panel is made on the first show and calls back into its owner, both to list the
 * buttons and to handle a press. The destructor takes it off the console only if it was shown
 * there.
 */
#include "kvnStretchKeywords.h"

#include "kvnConfigurablePanel.h"

#include "OdPropContext.h"

namespace kvn {
namespace drafttools {
namespace stretch {

Keywords::Keywords(const OdStringArray& keywords, IkvnCommandContext* context, OdDbDatabase* pDb)
  : m_keywords(keywords), m_context(context), m_db(pDb)
{
}

Keywords::~Keywords()
{
  if (m_shown)
    if (IkvnConsole* console = getConsole())
      console->removeToolPanel(m_db.get(), m_panel.get());
}

void Keywords::show()
{
  if (m_panel.isNull())
  {
    m_panel = createConfigurablePanel();
    // The callbacks hold this object by address, so it has to outlive the panel's use of them.
    m_panel->setCallbacks([this](OdPropContext& root) { return getPropertyValues(root); },
                          [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
                            return setPropertyValue(path, value, action);
                          },
                          [this](const OdString& path, OdStringArray& values, OdStringArray& icons) {
                            return getPropertyPossibleValues(path, values, icons);
                          });
  }
  IkvnConsole* console = getConsole();
  if (!console || m_shown)
    return;
  console->showToolPanel(m_db.get(), m_panel.get(), false);
  m_shown = true;
}

bool Keywords::getPropertyValues(OdPropContext& root) const
{
  for (const OdString& keyword : m_keywords)
    root.addProperty(keyword, OD_T("true"), OD_T("button")).setVisibleName(keyword).setEnabled(true);
  return true;
}

bool Keywords::setPropertyValue(const OdString& path, const OdString&, OdPropSource::Action_t&)
{
  if (!m_context)
    return false;
  for (const OdString& keyword : m_keywords)
  {
    if (path != keyword)
      continue;
    // With no input waiting nothing is posted, yet the press still counts as handled.
    if (IkvnCommandInput* input = m_context->commandInput())
      input->postAnswer(keyword);
    return true;
  }
  return false;
}

} // namespace stretch
} // namespace drafttools
} // namespace kvn
