#ifndef KVN_SITE_COMMAND_H
#define KVN_SITE_COMMAND_H

// The base of the terrain's commands: the terrain group, and the command's
// name and whether it shows itself as its tool panel, both given at
// construction.
#include "kvnOdEdCommand.h"

class kvnSiteCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return m_globalName; }
  bool implementPropertiesSource() override { return m_panel == kPanel; }

protected:
  enum Panel
  {
    kNoPanel,
    kPanel
  };

  explicit kvnSiteCommand(const OdString& globalName, Panel panel = kNoPanel)
    : m_globalName(globalName), m_panel(panel)
  {
  }

private:
  const OdString m_globalName;
  const Panel m_panel;
};

// A site command whose panel's keys (or whose own names) start with a prefix
// of its own.
class kvnSitePrefixCommand : public kvnSiteCommand
{
public:
  const OdString& prefix() const { return m_prefix; }

protected:
  kvnSitePrefixCommand(const OdString& globalName, Panel panel, const OdString& prefix)
    : kvnSiteCommand(globalName, panel), m_prefix(prefix)
  {
  }

  const OdString m_prefix;
};

#endif
