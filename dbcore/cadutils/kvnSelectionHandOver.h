#ifndef KVN_SELECTION_HAND_OVER_H
#define KVN_SELECTION_HAND_OVER_H

// Handing a selection back to the console once a command has made it.
//
//   commitSelection(set, console, true, pDb);   // the drawing's selection, shown and announced
//   clearWorkingSelection(console, pDb);         // emptied, nothing announced
#include "OdDbSelectionSet.h"

#include <unordered_map>

class IkvnConsole;
class OdDbDatabase;
class OdDbEntity;
class OdDbStub;
class OdDbUserIO;

namespace kvn {
namespace utils {
namespace db {

// Nothing without a drawing, a set or a console. Otherwise the set becomes
// the drawing's working selection, the view system shows selections again
// (when there is one) and the console refreshes the drawing's selection.
// With notify, "Vars/DidSelectEntities" is set to true and, when it was
// stored, "<event-refresh:appvar_changed>" goes out with "didselectentities".
void commitSelection(OdDbSelectionSet* set, IkvnConsole* console, bool notify, OdDbDatabase* pDb);
inline void applySelectionChange(OdDbSelectionSet* set, IkvnConsole* console, bool notify, OdDbDatabase* pDb)
{
  commitSelection(set, console, notify, pDb);
}
inline void publishWorkingSelection(OdDbSelectionSet* set, IkvnConsole* console, bool notify, OdDbDatabase* pDb)
{
  commitSelection(set, console, notify, pDb);
}
inline void setWorkingSelectionSet(OdDbSelectionSet* set, IkvnConsole* console, bool notify, OdDbDatabase* pDb)
{
  commitSelection(set, console, notify, pDb);
}

// False without a console or a drawing; empties the drawing's working
// selection when it holds members, with no announcement.
bool clearWorkingSelection(IkvnConsole* console, OdDbDatabase* pDb);

// False without a console or a drawing. Every visible model-space entity of
// the drawing becomes its selection, committed and announced.
bool selectAllEntities(IkvnConsole* console, OdDbDatabase* pDb);

// False without a console or a drawing. The visible model-space entities
// that are not selected become the selection (all of them when nothing valid
// is selected), committed and announced; nothing is committed when model
// space cannot be walked.
bool invertSelection(IkvnConsole* console, OdDbDatabase* pDb);

// False without a console, a drawing or the user's input object, with an
// empty selection, or without a view system. The selection is emptied and
// its members erased; members that are invalid, erased, not entities, or
// on a locked layer (said how many), and those that do not open for write,
// are passed over.
bool eraseSelectedEntities(IkvnConsole* console, OdDbDatabase* pDb, OdDbUserIO* pIO);

// Whether entities lie on a locked layer, each layer read once.
class LayerLocks
{
public:
  bool locked(const OdDbEntity* entity);

private:
  std::unordered_map<OdDbStub*, bool> m_locked;  // references to elements stay valid
  // Entities mostly come layer by layer.
  OdDbStub* m_last = nullptr;
  const bool* m_pLast = nullptr;
};

// The members of the set an edit may change, in a new set: those on a
// locked layer are left out and counted in lockedOut, the others keep their
// sub-entities; members that are no entity stay for the edit to pass over.
OdDbSelectionSetPtr membersOffLockedLayers(const OdDbSelectionSet* set, unsigned& lockedOut);
// "<n> object(s) on a locked layer left as they are." at the prompt, when n > 0.
void sayLockedLeftOut(OdDbUserIO* pIO, unsigned n);
// The rule of every command that changes, replaces or erases the entities it
// was given (picked, typed or selected before it): the members it may change,
// as membersOffLockedLayers gives them, and how many it leaves said at the
// prompt. An empty set for a null one.
OdDbSelectionSetPtr editableMembers(OdDbUserIO* pIO, const OdDbSelectionSet* set);

// "Vars/DidSelectEntities" set to true, announced when it was stored.
void announceSelection();

} // namespace db
} // namespace utils
} // namespace kvn

#endif
