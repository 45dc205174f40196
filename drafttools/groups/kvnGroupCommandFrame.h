#ifndef KVN_GROUP_COMMAND_FRAME_H
#define KVN_GROUP_COMMAND_FRAME_H

// What the group commands share: the drawing, its user input and the
// console (the null-pointer error without the console or the application),
// the drawing's group dictionary, and the clean-up when a command ends.
#include "kvnEditCommandFrame.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

namespace kvn {
namespace groups {

inline OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

struct GroupScope : kvn::drafttools::EditScope
{
  using EditScope::EditScope;
  // The group dictionary, made when missing; a null or erased one is the
  // null-object-id error.
  OdDbDictionaryPtr groups(OdDb::OpenMode mode = OdDb::kForRead) const
  {
    const OdDbObjectId id = db->getGroupDictionaryId(true);
    if (id.isNull() || id.isErased())
      throw OdError(eNullObjectId);
    return id.safeOpenObject(mode);
  }
  OdDbSelectionSetPtr current() const { return console->workingSelectionSet(db.get()); }
  // The views updated and the drawing's selection emptied.
  void refresh() const
  {
    if (IkvnViewSystem* views = getViewSystem())
      views->updateViews(db.get());
    console->clearSelection(db.get());
  }
};

inline bool holdsEntity(const OdDbSelectionSet* set) { return set && set->numEntities() > 0; }

// Asked until the answer holds an entity (an empty answer asks again); the
// current selection is the default when it holds one.
inline OdDbSelectionSetPtr askEntities(const GroupScope& scope, const OdString& prompt, bool offerCurrent,
                                       OdSSetTracker* tracker = nullptr, int options = 0)
{
  for (;;)
  {
    OdDbSelectionSetPtr current = offerCurrent ? scope.current() : OdDbSelectionSetPtr();
    try
    {
      OdDbSelectionSetPtr set = scope.io->select(prompt, options, holdsEntity(current.get()) ? current.get() : nullptr,
                                                 OdString::kEmpty, tracker);
      if (holdsEntity(set.get()))
        return set;
    }
    catch (const OdEdEmptyInput&)
    {
    }
  }
}

// Every exception ends the command; clean runs first (it may not throw).
template <class Body, class Clean>
void runGroupCommand(OdEdCommandContext* pCmdCtx, Body body, Clean clean)
{
  std::unique_ptr<GroupScope> scope;
  try
  {
    scope.reset(new GroupScope(pCmdCtx));
    body(*scope);
  }
  catch (...)
  {
    if (scope)
    {
      try
      {
        clean(*scope);
        scope->console->resetInput(scope->db.get());
      }
      catch (...)
      {
      }
    }
  }
}

} // namespace groups
} // namespace kvn

#endif
