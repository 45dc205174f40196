#ifndef KVN_STRETCH_KEYWORDS_H
#define KVN_STRETCH_KEYWORDS_H

// A tool panel of keyword buttons: a press answers the waiting prompt with
// its keyword as if typed. The panel leaves the console with its owner.
#include "ConfigurablePropBase.h"

#include "IkvnConsole.h"
#include "OdDbDatabase.h"

namespace kvn {
namespace drafttools {
namespace stretch {

class Keywords
{
public:
  Keywords(const OdStringArray& keywords, IkvnCommandContext* context, OdDbDatabase* pDb);
  ~Keywords();
  Keywords(const Keywords&) = delete;
  Keywords& operator=(const Keywords&) = delete;

  // The panel as the running command's tool panel.
  void show();
  OdPropSource* panel() const { return m_panel.get(); }

  // One button per keyword, in order.
  bool getPropertyValues(OdPropContext& root) const;
  // A path naming a keyword posts it to the waiting prompt; false for any
  // other path and without a command context.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  bool getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const { return false; }

private:
  OdStringArray m_keywords;
  IkvnCommandContext* m_context;
  OdDbDatabasePtr m_db;
  ConfigurablePropBasePtr m_panel;
  bool m_shown = false;
};

} // namespace stretch
} // namespace drafttools
} // namespace kvn

#endif
