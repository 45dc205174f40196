#ifndef KVN_SITE_PANEL_COMMAND_H
#define KVN_SITE_PANEL_COMMAND_H

// What a site command with a tool panel keeps beside its base: the prefix of
// its panel's keys, and the material collector of its materials tab with the
// drawing the collector's manager was made for.
#include "OdString.h"

#include <memory>

class OdDbDatabase;
class kvnMaterialUICollector;

class kvnSitePanelCommandMembers
{
public:
  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

protected:
  explicit kvnSitePanelCommandMembers(const OdString& prefix) : m_prefix(prefix) {}

  OdString m_prefix;
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

#endif
