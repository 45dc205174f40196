#ifndef OD_DB_EDIT_SCOPES_H
#define OD_DB_EDIT_SCOPES_H

// The rules an edit of the drawing keeps whichever command or page makes it.
//
//   OdDbUserEditScope edit(pDb);     // a command runs: locked layers hold
//   OdDbTransformOnceScope once(pDb); // one move of a selection: each entity once
#include "OdDbDatabase.h"
#include "OdResult.h"


class OdDbEntity;
class OdDbObject;
class OdDbStub;

// A user's edit of the drawing (a command, a palette's change). While one
// lives, an entity of a layout on a locked layer opening for write (openObject,
// upgradeOpen) answers eOnLockedLayer, so no command or page can change it;
// entities made during the edit are the edit's own and open. The program's
// own rebuilds still write: reactors answering a change, upkeep, undo and
// whatever runs in an OdDbRebuildScope.
class OdDbUserEditScope
{
public:
  explicit OdDbUserEditScope(OdDbDatabase* pDb);
  ~OdDbUserEditScope();
  OdDbUserEditScope(const OdDbUserEditScope&) = delete;
  OdDbUserEditScope& operator=(const OdDbUserEditScope&) = delete;

private:
  OdDbDatabasePtr m_pDb;
};

// The program rebuilding what follows an edit (on this thread): write opens
// are not refused for a locked layer while one lives. Reactor notifications
// run in one.
class OdDbRebuildScope
{
public:
  OdDbRebuildScope();
  ~OdDbRebuildScope();
  OdDbRebuildScope(const OdDbRebuildScope&) = delete;
  OdDbRebuildScope& operator=(const OdDbRebuildScope&) = delete;
  static bool isActive();
};

// eOnLockedLayer when a user's edit may not open pObject for write (above), else eOk.
OdResult odDbUserEditRefusal(const OdDbObject* pObject);

// One transform of a selection (a move, a mirror, a stretch window, a grip
// drag, a copy's matrix): while one lives, each entity of the drawing is
// moved once, whoever else it follows. An entity's transformBy,
// moveStretchPointsAt and moveGripPointsAt after its first change in the
// scope change nothing, answering eOk; a follower rebuilt from what it
// follows (a persistent reactor writing itself as it is told of the change,
// a dimension its association moves) counts as moved. So an attribute moved by its block reference, a
// hatch rebuilt from its boundary or copies moved by their fill are not
// moved again as members of the same selection. Scopes nest: the outermost
// one counts.
class OdDbTransformOnceScope
{
public:
  explicit OdDbTransformOnceScope(OdDbDatabase* pDb);
  ~OdDbTransformOnceScope();
  OdDbTransformOnceScope(const OdDbTransformOnceScope&) = delete;
  OdDbTransformOnceScope& operator=(const OdDbTransformOnceScope&) = delete;

  // One move of pEntity (its transformBy, stretch or grip move): false, the
  // entity left as it is, when it was moved before in its drawing's scope and
  // is not moving now (a move nested in its own move is its own).
  class Move
  {
  public:
    explicit Move(const OdDbObject* pEntity);
    ~Move();
    Move(const Move&) = delete;
    Move& operator=(const Move&) = delete;
    explicit operator bool() const { return !m_refused; }

  private:
    OdDbDatabaseImpl* m_pImpl = nullptr;
    const OdDbStub* m_pStub = nullptr;
    bool m_refused = false;
  };
  // Counts pEntity as moved in its drawing's scope, if one lives (null: nothing).
  static void markMoved(const OdDbObject* pEntity);

private:
  OdDbDatabasePtr m_pDb;
  bool m_outermost = false;
};

#endif
