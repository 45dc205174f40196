#ifndef KVN_GROUP_PANELS_H
#define KVN_GROUP_PANELS_H

// The tool panel of "group_create": unnamed or named, and for a named group
// its name and description. A name typed is made unique at once; switching
// the method asks the command to start its selection again.
#include "kvnEditPanels.h"
#include "kvnGroupOptions.h"

#include "OdDbDictionary.h"

namespace kvn {
namespace drafttools {
namespace create {

struct RestartRequiredException
{
};

class CreatePanel : public EditPanel
{
public:
  // A null dictionary raises the null-pointer error.
  CreatePanel(OdDbDatabase* pDb, Options* options, bool* multiInsert, OdDbDictionary* groups);

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  Options* m_options;
  OdDbDictionaryPtr m_groups;
};

} // namespace create
} // namespace drafttools
} // namespace kvn

#endif
