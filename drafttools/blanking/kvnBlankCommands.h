#ifndef KVN_BLANK_COMMANDS_H
#define KVN_BLANK_COMMANDS_H

// The hide and show commands of the draft tools: "blank_selected",
// "blank_unselected", "blank_reverse", "blank_unblank_all" and
// "blank_unblank". They hide and show model-space entities of the command's
// drawing through the blank manager of the service "kvn.IBaseCadModule".
#include "ConfigurablePropBase.h"
#include "kvnTraversals.h"

#include "OdDbDatabase.h"

#include <QDialogButtonBox>

#include <functional>
#include <vector>

namespace kvn {
namespace blanking {

// Visible entities of a block.
class TraverseBlockTableForBlankAllVisibleAlgo : public kvn::utils::db::ITraverseAlgo
{
public:
  bool process(OdDbEntity* entity) override;
  OdDbObjectIdArray result;
};

// Visible entities of a block that are not selected; the selected ids are
// kept sorted and met in step with the block, so a large selection costs a
// step or two per entity, not a search of the selection.
class TraverseBlockTableForBlankUnselectedAlgo : public kvn::utils::db::ITraverseAlgo
{
public:
  explicit TraverseBlockTableForBlankUnselectedAlgo(const OdDbObjectIdArray* selected);
  bool process(OdDbEntity* entity) override;
  OdDbObjectIdArray result;

private:
  bool isSelected(OdDbStub* stub);

  const OdDbObjectIdArray* m_selected;
  // The selected ids' stubs in address order, walked with the block.
  std::vector<OdDbStub*> m_sorted;
  std::size_t m_cursor = 0;
};

// Visible entities of the drawing's block, to be hidden when the hidden ones
// are shown.
class TraverseForReverseBlockTableAlgo : public kvn::utils::db::ITraverseAlgo
{
public:
  explicit TraverseForReverseBlockTableAlgo(OdDbDatabase* pDb) : m_pDb(pDb) {}
  bool process(OdDbEntity* entity) override;
  OdDbObjectIdArray result;

private:
  OdDbDatabasePtr m_pDb;
};

// Runs the "Unblank" dialog over its source with the buttons; true when it
// was accepted. By default a dialog of the property services; tests replace it.
typedef std::function<bool(ConfigurablePropBase* source, const OdString& title,
                           QDialogButtonBox::StandardButtons buttons)>
    UnblankDialogRunner;
UnblankDialogRunner& unblankDialogRunner();
bool runUnblankDialogOfPropServices(ConfigurablePropBase* source, const OdString& title,
                                    QDialogButtonBox::StandardButtons buttons);

// The dialog's source: the level chosen (from the newest down) and a
// message when the drawing has no level.
ConfigurablePropBasePtr createUnblankSource(unsigned& chosenLevel, bool hasLevels,
                                            std::function<std::size_t()> levelCount);

} // namespace blanking
} // namespace kvn

#endif
