#ifndef KVN_EDIT_COMMAND_FRAME_H
#define KVN_EDIT_COMMAND_FRAME_H

// The frame the edit commands share: the drawing, its user input and the
// console of a run, the selection step that hands a picked set to the
// console, the one transform of a selection, the erasing of the originals,
// and the quiet end on every exception.
#include "kvnEditOptionsGroup.h"

#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdGeMatrix3d.h"

class OdDbUserIO;

namespace kvn {
namespace drafttools {

struct EditScope
{
  OdDbDatabasePtr db;
  OdDbUserIO* io = nullptr;
  IkvnConsole* console = nullptr;

  // OdError 418 without console, application interface or drawing.
  explicit EditScope(OdEdCommandContext* pCmdCtx);
  // The application settings; OdError 418 without them.
  QSettings* settings() const;
};

// Runs the body; any exception ends it quietly.
template <class Body>
void runQuietly(Body body)
{
  try
  {
    body();
  }
  catch (...)
  {
  }
}

// The body with the scope of the run; an exception that ends it resets the
// console's input of the drawing first, then ends the command quietly.
template <class Body>
void runEditCommand(OdEdCommandContext* pCmdCtx, Body body)
{
  runQuietly([&]() {
    EditScope scope(pCmdCtx);
    try
    {
      body(scope);
    }
    catch (...)
    {
      scope.console->resetInput(scope.db.get());
    }
  });
}

bool holdsEntity(const OdDbSelectionSet* set);

// The members of the set an edit may change: those on a locked layer are
// left out, and said how many at the prompt (kvn::utils::db::editableMembers,
// the rule of every command that changes what it was given).
OdDbSelectionSetPtr editableMembers(const EditScope& scope, const OdDbSelectionSet* set);

// The editable members of the console's working selection of the drawing,
// or of a selection asked with the prompt until it holds one; a picked set
// becomes the drawing's working selection.
OdDbSelectionSetPtr editSelection(const EditScope& scope, const OdString& prompt);

// Every entity of the set under the matrix (only its selected sub-entities
// when it has any); members that do not open or are not entities are passed
// over.
void transformSelection(const OdDbSelectionSet* set, const OdGeMatrix3d& matrix);

// The valid, not erased members of the set.
OdDbObjectIdArray liveMembers(const OdDbSelectionSet* set);

// The selection of the command's own drawing let go and shown no more. The
// console empties the working set in place: a set that may be it is read
// before.
void letGoOfSelection(const EditScope& scope);

// Lets go of the selection of the command's own drawing when the run ends,
// done or ended by an exception: the next command asks for its own.
class SelectionLetGoAtEnd
{
public:
  explicit SelectionLetGoAtEnd(const EditScope& scope) : m_scope(scope) {}
  ~SelectionLetGoAtEnd();
  SelectionLetGoAtEnd(const SelectionLetGoAtEnd&) = delete;
  SelectionLetGoAtEnd& operator=(const SelectionLetGoAtEnd&) = delete;

private:
  const EditScope& m_scope;
};

// The valid, not erased members of the set erased, after the selection of
// the command's own drawing is let go.
void eraseOriginals(const EditScope& scope, const OdDbSelectionSet* set);

// A command line of the run.
void sayLine(const EditScope& scope, const char* text);

} // namespace drafttools
} // namespace kvn

#endif
