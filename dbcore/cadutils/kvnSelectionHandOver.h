#ifndef KVN_SELECTION_HAND_OVER_H
#define KVN_SELECTION_HAND_OVER_H

// Handing a selection back to the console once a command has made it.
//
//   commitSelection(set, console, true, pDb);   // the drawing's selection, shown and announced
//   clearWorkingSelection(console, pDb);         // emptied, nothing announced
class IkvnConsole;
class OdDbDatabase;
class OdDbSelectionSet;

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

// "Vars/DidSelectEntities" set to true, announced when it was stored.
void announceSelection();

} // namespace db
} // namespace utils
} // namespace kvn

#endif
