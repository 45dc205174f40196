#ifndef KVN_BLANK_MANAGER_H
#define KVN_BLANK_MANAGER_H

// Hidden ("blanked") entities per drawing: a stack of groups, one per hiding,
// shown again newest first. Whether anything is hidden is the application
// variable "Vars/DidBlankEntities".
//
// A drawing's groups are also kept in its named objects dictionary (the
// xrecord "KVN_BLANKED_LEVELS", rewritten whenever they change, so inside the
// undo group of the command that changed them), and read from there when the
// manager meets a drawing it holds nothing for or whose record an undo took
// back. A hidden drawing saved and opened again can so be shown again.
//
// Record layout: 90 version (1), 91 stamp, 92 group count, then per group 93
// its count and 310 its handles as little-endian 64-bit numbers.
#include "OdDbObjectId.h"

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

class OdDbDatabase;

class kvnBlankManager
{
public:
  static constexpr const char* kRecordName = "KVN_BLANKED_LEVELS";
  static constexpr int kRecordVersion = 1;

  // Pushes the ids as a new group and hides them; false for no drawing or no
  // ids (nothing changes), else whether every id was a valid entity.
  bool blank(OdDbDatabase* pDb, const OdDbObjectIdArray& ids);
  // Shows and pops the newest group.
  bool unblankLast(OdDbDatabase* pDb);
  // Shows groups, newest first, until depth remain; false when fewer remain.
  bool unblankTo(OdDbDatabase* pDb, unsigned depth);
  // Shows every group; the emptied entry stays.
  bool unblankAll(OdDbDatabase* pDb);
  // Shows every group and forgets the drawing.
  bool unblankAllAndForget(OdDbDatabase* pDb);
  std::size_t blankedGroupCount(OdDbDatabase* pDb);
  bool isBlanked(OdDbDatabase* pDb, const OdDbObjectId& id);
  // No drawing has an entry.
  bool isEmpty() const { return m_entries.empty(); }
  // Visibility 0 shows, 1 hides; ids that are invalid, erased or no entity
  // are skipped and make the answer false. Each id is opened once.
  bool setIdsVisibility(int visibility, const OdDbObjectIdArray& ids);

  // Forgets, without touching them, the drawings not in the list (closed
  // ones); true when one was forgotten, and then the variable is cleared.
  bool forgetDrawingsExcept(const std::vector<OdDbDatabase*>& openDrawings);
  // The groups of the drawing as they stand, oldest first.
  std::vector<OdDbObjectIdArray> groups(OdDbDatabase* pDb);

  // Other names of the operations above.
  bool hasHiddenLevels(OdDbDatabase* pDb) { return pDb && blankedGroupCount(pDb) > 0; }
  bool releaseDatabase(OdDbDatabase* pDb) { return unblankAllAndForget(pDb); }
  bool removeDatabase(OdDbDatabase* pDb) { return unblankAllAndForget(pDb); }
  bool unblankTill(OdDbDatabase* pDb, unsigned level) { return unblankTo(pDb, level); }
  std::size_t levelCount(OdDbDatabase* pDb) { return blankedGroupCount(pDb); }
  bool setLevelVisibility(bool hide, const OdDbObjectIdArray& ids) { return setIdsVisibility(hide ? 1 : 0, ids); }
  bool blankEntities(OdDbDatabase* pDb, const OdDbObjectIdArray& ids) { return blank(pDb, ids); }
  bool unblankLastLevel(OdDbDatabase* pDb) { return unblankLast(pDb); }
  // False, nothing shown, also for a drawing without groups.
  bool unblankToLevel(OdDbDatabase* pDb, unsigned keep) { return unblankTo(pDb, keep); }
  bool forgetDatabase(OdDbDatabase* pDb) { return unblankAllAndForget(pDb); }
  bool hasBlankedEntities(OdDbDatabase* pDb) { return hasHiddenLevels(pDb); }
  bool setEntitiesVisibility(int visibility, const OdDbObjectIdArray& ids) { return setIdsVisibility(visibility, ids); }

  // A copy of the newest group; nothing without a drawing or groups.
  std::optional<OdDbObjectIdArray> lastLevel(OdDbDatabase* pDb);

private:
  struct Entry
  {
    std::vector<OdDbObjectIdArray> groups;
    OdInt32 stamp = 0;
  };
  // The drawing's entry, read from its record when the manager has none or
  // the record changed behind it (undo); null without groups.
  Entry* entryOf(OdDbDatabase* pDb);
  // Writes the entry's groups into the record (removes it without groups).
  void store(OdDbDatabase* pDb, Entry& entry);
  bool showNewest(OdDbDatabase* pDb, Entry& entry);

  std::map<OdDbDatabase*, Entry> m_entries;
  OdInt32 m_nextStamp = 1;
};

// Sets "Vars/DidBlankEntities" and, when it was stored, broadcasts
// "<event-refresh:appvar_changed>" with "didblankentities".
void kvnAnnounceBlanked(bool blanked);

#endif
