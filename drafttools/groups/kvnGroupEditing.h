#ifndef KVN_GROUP_EDITING_H
#define KVN_GROUP_EDITING_H

// Picking groups through their entities, and the rename dialog.
//
//   std::unordered_set<OdDbObjectId> picked;
//   OdStaticRxObject<GroupSelSetTracker> tracker(&picked);
//   io->select(tr("Select any group:"), 0, nullptr, OdString::kEmpty, &tracker);  // picked: the groups
#include "ConfigurablePropSimpleDialog.h"
#include "kvnDimStyleTemplates.h"

#include "OdDbDictionary.h"
#include "OdDbObjectId.h"
#include "OdSSetTracker.h"

#include <unordered_set>

namespace kvn {
namespace groups {

using GroupIds = std::unordered_set<OdDbObjectId>;

// The first group among the entity's persistent reactors; reactors that are
// erased or do not open are passed over. False for a null, erased or
// unopenable id; an object that is no entity raises the wrong-class error.
bool findEntityGroup(const OdDbObjectId& entityId, OdDbObjectId& groupId);

// A selection tracker that takes only entities of a group and collects
// their groups: a pick adds its group, a deselection takes it out.
class GroupSelSetTracker : public OdSSetTracker
{
public:
  explicit GroupSelSetTracker(GroupIds* groups) : m_groups(groups) {}

  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  using OdSSetTracker::append;
  using OdSSetTracker::remove;
  bool append(const OdDbObjectId& entId, const OdDbSelectionMethod* pMethod) override;
  bool remove(const OdDbObjectId& entId, const OdDbSelectionMethod* pMethod) override;

private:
  GroupIds* m_groups;
};

// Adds to the group the entities it does not hold yet, in their order, in
// one append; ids that do not open as entities are passed over. The number
// added.
unsigned addToGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities);
// Takes out of the group those of the entities it holds, in one pass; the
// number taken out.
unsigned removeFromGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities);

} // namespace groups

namespace drafttools {
namespace ren {

// The one field of "Group rename": a name the group dictionary does not
// hold; a typed name is made unique at once, an empty one keeps the last.
class RenameDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  // A null dictionary raises the null-pointer error.
  explicit RenameDialog(OdDbDictionary* groups);

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString&, OdArray<OdString>&, OdArray<OdString>&) const override
  {
    return false;
  }
  static OdString keyPrefix();

  OdString name;

private:
  OdDbDictionaryPtr m_groups;
};

// Every button closes the dialog; Apply is remembered.
class DialogApplyButtonAlgo : public dimensions::DialogApplyButtonAlgo
{
public:
  explicit DialogApplyButtonAlgo(RenameDialog* dialog) : dimensions::DialogApplyButtonAlgo(dialog) {}
  bool applied() const { return m_applied; }
};

} // namespace ren
} // namespace drafttools
} // namespace kvn

#endif
