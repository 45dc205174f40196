#ifndef OD_ED_COMMAND_STACK_H
#define OD_ED_COMMAND_STACK_H

// The global command stack (odedRegCmds): commands by group and name, their
// execution, and the reactors that watch both.
//
// Names compare without letter case. A group holds each global name once.
// lookupCmd reads the prefixes of a typed name: "_" (global names only) and
// "." (undefined commands too), in either order ("_.line", "._line"). Groups
// are searched from the newest to the oldest, so a later module's command of
// the same name shadows an earlier one; within a group a global name is
// tried before a local one.
#include "OdEdCommand.h"
#include "OdRxDictionary.h"

class OdEdCommandContext;

class OdEdCommandStackReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandStackReactor);

  virtual void commandAdded(OdEdCommand* /*pCmd*/) {}
  virtual void commandWillBeRemoved(OdEdCommand* /*pCmd*/) {}
  virtual void commandWillStart(OdEdCommand* /*pCmd*/, OdEdCommandContext* /*pCmdCtx*/) {}
  virtual void commandEnded(OdEdCommand* /*pCmd*/, OdEdCommandContext* /*pCmdCtx*/) {}
  // The command ended by OdEdCancel (or a kind of it).
  virtual void commandCancelled(OdEdCommand* /*pCmd*/, OdEdCommandContext* /*pCmdCtx*/) {}
  // The command ended by any other exception.
  virtual void commandFailed(OdEdCommand* /*pCmd*/, OdEdCommandContext* /*pCmdCtx*/) {}
  // No command has that name; a reactor may answer one to run instead.
  virtual OdEdCommandPtr unknownCommand(const OdString& /*cmdName*/, OdEdCommandContext* /*pCmdCtx*/)
  {
    return OdEdCommandPtr();
  }
};
typedef OdSmartPtr<OdEdCommandStackReactor> OdEdCommandStackReactorPtr;

// Walks a snapshot of the commands: groups from the oldest, commands in the
// order they were added.
class OdEdCommandIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandIterator);

  virtual bool done() const = 0;
  virtual bool next() = 0;
  virtual OdEdCommandPtr command() const = 0;
};
typedef OdSmartPtr<OdEdCommandIterator> OdEdCommandIteratorPtr;

class OdEdCommandStack : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandStack);

  enum LookupFlags
  {
    kGlobalNames = 0x1,
    kLocalNames = 0x2,
    kUndefinedToo = 0x4
  };

  // Adds the command under its group and names; a null command throws
  // eNullPtr, an empty global name eInvalidName, and a global name the group
  // has already eDuplicateKey (nothing changes).
  virtual void addCommand(OdEdCommand* pCmd) = 0;
  // The command of that name, or null. An empty groupName searches every group.
  virtual OdEdCommandPtr lookupCmd(const OdString& cmdName, int lookupFlags = kGlobalNames | kLocalNames,
                                   const OdString& groupName = OdString::kEmpty) = 0;
  // Runs the command: commandWillStart, execute, then commandEnded, or
  // commandCancelled / commandFailed before the exception goes on to the caller.
  virtual void executeCommand(OdEdCommand* pCmd, OdEdCommandContext* pCmdCtx) = 0;
  // Looks the name up and runs it. An unknown name goes to the reactors'
  // unknownCommand; when none answers a command, OdError(eKeyNotFound) names it.
  virtual void executeCommand(const OdString& cmdName, OdEdCommandContext* pCmdCtx) = 0;
  // The command removed, or null when the group has no such global name.
  virtual OdEdCommandPtr removeCmd(const OdString& groupName, const OdString& globalName) = 0;
  // Removes every command of the group (nothing when there is no such group).
  virtual void removeGroup(const OdString& groupName) = 0;

  virtual OdEdCommandIteratorPtr newIterator() = 0;
  // Groups from the oldest: the key is the group name, the object a
  // dictionary of the group's commands by global name (a snapshot).
  virtual OdRxDictionaryIteratorPtr newGroupIterator() = 0;

  virtual void addReactor(OdEdCommandStackReactor* pReactor) = 0;
  virtual void removeReactor(OdEdCommandStackReactor* pReactor) = 0;
};
typedef OdSmartPtr<OdEdCommandStack> OdEdCommandStackPtr;

// The command stack of the run time (kept in the system registry, so it goes
// with odrxUninitialize). Throws eNotInitializedYet outside the run time.
OdEdCommandStackPtr odedRegCmds();

#endif
