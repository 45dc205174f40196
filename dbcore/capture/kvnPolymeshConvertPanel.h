#ifndef KVN_POLYMESH_CONVERT_PANEL_H
#define KVN_POLYMESH_CONVERT_PANEL_H

// The options of the polymesh conversion and the grid of entity types found,
// shown in a modal dialog; the panel edits the command's values in place.
#include "kvnPolymeshConvert.h"

#include "ConfigurablePropSimpleDialog.h"
#include "OdDbBlockTable.h"
#include "OdDbDatabase.h"

#include <vector>

namespace gui {

class MagicPanel : public kvn::utils::db::ConfigurablePropSimpleDialog
{
public:
  static const OdChar* panelKey() { return OD_T("kvnCmdPolymeshConvert_MagicPanel_20220826_1659"); }

  MagicPanel(kvnPolymeshConvertOptions& options, kvnConvertCensus& census, OdDbDatabase* database);

  ODPROP_SOURCE_OVERRIDES;

  // The name itself when the drawing has no block of that name, else the next free one.
  OdString uniqueBlockName(const OdString& name) const;
  // The property name of a key, with a row number when row >= 0.
  static OdString propertyName(const OdString& key, int row = -1);
  int currentRow() const { return m_currentRow; }
  // The type text of a class: its name without a leading "AcDb" or "kvnDb".
  static OdString typeText(const OdRxClass* cls);

private:
  kvnPolymeshConvertOptions& m_options;
  kvnConvertCensus& m_census;
  std::vector<OdRxClass*> m_classes;
  int m_currentRow = 0;
  OdDbDatabasePtr m_database;
  OdDbBlockTablePtr m_blockTable;
};

} // namespace gui

#endif
