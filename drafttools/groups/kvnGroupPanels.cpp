/*
 * Shows the group creation choices in a tool panel and writes each edit straight into the options
 * struct of the caller. That struct is held by plain pointer, so it must outlive the panel.
 */
#include "kvnGroupPanels.h"

#include "kvnGroupNames.h"
#include "kvnModifyKeys.h"

#include "OdError.h"

namespace kvn {
namespace drafttools {
namespace create {

CreatePanel::CreatePanel(OdDbDatabase* pDb, Options* options, bool* multiInsert, OdDbDictionary* groups)
  : EditPanel(pDb, multiInsert, groups::groupCreateKeyRoot()), m_options(options), m_groups(groups)
{
  if (m_groups.isNull() || !m_options)
    throw OdError(eNullPtr);
}

void CreatePanel::writeOptions(OdPropContext& root) const
{
  const bool named = m_options->doCreateBy == 0;
  addCategory(root, key(kMethodGroup));
  // Both radio flags come from one field, so at most one is on.
  addFlag(root, key(kUnnamed), m_options->doCreateBy == 1, "radio");
  addFlag(root, key(kNamed), named, "radio");
  addItem(root, key(kNameField), m_options->name, "string").setEnabled(named);
  addItem(root, key(kDescrField), m_options->description, "string").setEnabled(named);
}

bool CreatePanel::applyOption(const OdString& name, const OdString& value)
{
  if (is(name, "Unnamed") || is(name, "Named"))
  {
    // The method is stored before the restart is requested, so the new selection already finds it.
    // The value itself is not read.
    m_options->doCreateBy = is(name, "Unnamed") ? 1 : 0;
    requestRestart<RestartRequiredException>();
    return true;
  }
  if (is(name, "NameField"))
  {
    const OdString unique = groups::makeUniqueGroupName(m_groups.get(), value);
    if (!unique.isEmpty())
      m_options->name = unique;
    return true;
  }
  if (is(name, "DescrField"))
  {
    // Unlike the name, the description is kept as typed, even when empty.
    m_options->description = value;
    return true;
  }
  return false;
}

} // namespace create
} // namespace drafttools
} // namespace kvn
