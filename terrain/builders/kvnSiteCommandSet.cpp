#include "kvnSiteCommandSet.h"

kvnSiteCommandSet::~kvnSiteCommandSet()
{
  while (!m_entries.empty())
    m_entries.pop_back();
}

std::vector<kvnOdEdCommand*> kvnSiteCommandSet::all() const
{
  std::vector<kvnOdEdCommand*> commands;
  for (const Entry& entry : m_entries)
    commands.push_back(entry.command.get());
  return commands;
}

std::vector<kvnOdEdCommand*> kvnSiteCommandSet::stacked(const std::vector<std::string>& names) const
{
  std::vector<kvnOdEdCommand*> commands;
  std::vector<bool> taken(m_entries.size(), false);
  for (const std::string& name : names)
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (!taken[i] && m_entries[i].stack == kStacked &&
          m_entries[i].command->globalName() == OdString(name.c_str()))
      {
        commands.push_back(m_entries[i].command.get());
        taken[i] = true;
        break;
      }
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (!taken[i] && m_entries[i].stack == kStacked)
      commands.push_back(m_entries[i].command.get());
  return commands;
}

kvnOdEdCommand* kvnSiteCommandSet::find(const OdString& globalName) const
{
  for (const Entry& entry : m_entries)
    if (entry.command->globalName() == globalName)
      return entry.command.get();
  return nullptr;
}
