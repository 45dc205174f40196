#ifndef KVN_DIMENSION_SUMUP_PANEL_H
#define KVN_DIMENSION_SUMUP_PANEL_H

// "dimension_sumup"'s tool panel: one option, "Unify", whether the summed
// dimensions go once their sum is placed. Read from the settings when made,
// written back when it goes.
#include "ConfigurableMagicPanel.h"

class QSettings;

namespace kvn {
namespace drafttools {
namespace dimensions {

class SumupMagicPanel : public utils::db::ConfigurableMagicPanel
{
public:
  explicit SumupMagicPanel(OdDbDatabase* pDb);
  ~SumupMagicPanel() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;

  // A stored value that is not a bool reads as false.
  void loadSettings(QSettings& settings);
  void saveSettings(QSettings& settings) const;
  static OdString propertyName(const char* key);

  bool m_doUnify = false;
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
