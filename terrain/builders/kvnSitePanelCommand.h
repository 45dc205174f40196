#ifndef KVN_SITE_PANEL_COMMAND_H
#define KVN_SITE_PANEL_COMMAND_H

// What a site command with a materials tab keeps beside its base: the
// material collector of the tab with the drawing the collector's manager was
// made for; and the command with a tool panel, a prefix and that collector.
#include "kvnSiteCommand.h"

#include <memory>

class OdDbDatabase;
class kvnMaterialUICollector;

class kvnSiteCollectorMembers
{
public:
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

protected:
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnSitePanelCommand : public kvnSitePrefixCommand, public kvnSiteCollectorMembers
{
protected:
  kvnSitePanelCommand(const OdString& globalName, const OdString& prefix)
    : kvnSitePrefixCommand(globalName, kPanel, prefix)
  {
  }
};

#endif
