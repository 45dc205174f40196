/*
 * Keeps the entries in a map by class name, with a separate list of names in the order first
 * added, which the map's sorting would lose.
 */
#include "kvnSiteKindEntry.h"

#include <algorithm>

kvnSiteKindEntry& kvnSiteKindTable::addNamed(const char* className)
{
  const std::string name(className);
  if (!m_entries.count(name))
    m_added.push_back(name);
  kvnSiteKindEntry& entry = m_entries[name];
  // Adding a name again empties its entry but keeps its first place in m_added.
  entry = kvnSiteKindEntry();
  entry.className = className;
  return entry;
}

std::vector<kvnSiteKindEntry> kvnSiteKindTable::inOrder(const std::vector<std::string>& names) const
{
  std::vector<kvnSiteKindEntry> ordered;
  for (const std::string& name : names)
  {
    const auto it = m_entries.find(name);
    if (it != m_entries.end())
      ordered.push_back(it->second);
  }
  for (const std::string& name : m_added)
    if (std::find(names.begin(), names.end(), name) == names.end())
      ordered.push_back(m_entries.at(name));
  return ordered;
}
