#ifndef KVN_DIST_COMMAND_H
#define KVN_DIST_COMMAND_H

// The dialog of "dist": the two lengths and the coordinate differences, in
// the world and in the UCS of the drawing's view, as read-only cells, and a
// button that puts them on the clipboard as one line (the dialog stays).
#include "ConfigurablePropSimpleDialog.h"
#include "kvnMeasureHelpers.h"

namespace kvn {
namespace drafttools {
namespace dist {

class DistShowDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  DistShowDialog(const DistResults& results, OdDbDatabase* pDb);

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;

private:
  DistResults m_results;
  OdDbDatabasePtr m_pDb;
};

} // namespace dist
} // namespace drafttools
} // namespace kvn

#endif
