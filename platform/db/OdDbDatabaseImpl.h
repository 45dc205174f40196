#ifndef OD_DB_DATABASE_IMPL_H
#define OD_DB_DATABASE_IMPL_H

// Internal: the state of a database and the services its objects use.
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdDbObjectArena.h"
#include "OdDbStub.h"
#include "OdDbUndoController.h"
#include "OdGeExtents3d.h"
#include "OdLargeAlloc.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdDbDatabaseReactor;
class OdDbTaggedFiler;
class OdDbBlockTableRecord;

// The states recorded by an undo group or a transaction, oldest first, one
// after another in one buffer. Whether an object is recorded already is a
// flag of its stub for the undo group and the outermost transaction (mark),
// a set for the others.
struct OdDbUndoLog
{
  enum Kind : OdUInt8
  {
    kModified = 1,   // state: the object's record before the change
    kAppended = 2,   // the object was added
    kUnappended = 3, // the object's append was taken back (redo of an append)
    kHeader = 4,     // state: the header variables before the change
    kPartial = 5     // state: the object's own record of one change (applyPartialUndo)
  };
  struct Entry
  {
    Kind kind;
    OdDbStub* pStub;
    const OdUInt8* pState;  // in one of the blocks
    size_t length;
  };
  std::vector<Entry> entries;
  // The states one after another in blocks that never move, so that a
  // record does not copy the ones before it; filling is the block being
  // filled, used its bytes taken.
  struct Block
  {
    std::unique_ptr<OdUInt8[]> bytes;
    size_t size = 0;
  };
  std::vector<Block> blocks;
  size_t filling = 0, used = 0;
  static constexpr size_t kBlockSize = size_t(1) << 20;
  std::unordered_set<OdDbStub*> recorded;
  OdUInt32 mark = 0;  // the stub flag that says recorded here; 0: the set
  bool headerRecorded = false;

  explicit OdDbUndoLog(OdUInt32 stubMark = 0) : mark(stubMark) {}
  bool isEmpty() const { return entries.empty(); }
  bool isRecorded(const OdDbStub* pStub) const
  {
    return mark ? (pStub->m_flags & mark) != 0 : recorded.count(const_cast<OdDbStub*>(pStub)) != 0;
  }
  void setRecorded(OdDbStub* pStub)
  {
    if (mark)
      pStub->m_flags |= mark;
    else
      recorded.insert(pStub);
  }
  void add(Kind kind, OdDbStub* pStub, const OdUInt8* pState = nullptr, size_t length = 0)
  {
    OdUInt8* pAt = nullptr;
    if (length)
    {
      pAt = room(length);
      std::memcpy(pAt, pState, length);
    }
    entries.push_back(Entry{kind, pStub, pAt, length});
  }
  const OdUInt8* state(const Entry& e) const { return e.pState; }
  // length bytes at the end of the states (the next block kept, or a new one).
  OdUInt8* room(size_t length)
  {
    while (filling < blocks.size() && blocks[filling].size - used < length)
    {
      ++filling;
      used = 0;
    }
    if (filling == blocks.size())
    {
      Block block;
      block.size = std::max(kBlockSize, length);
      block.bytes.reset(new OdUInt8[block.size]);
      blocks.push_back(std::move(block));
      used = 0;
    }
    OdUInt8* pAt = blocks[filling].bytes.get() + used;
    used += length;
    return pAt;
  }
  // Empties the log (its stubs no longer marked).
  void clear();
  OdBinaryData serialize() const;
  static OdDbUndoLog deserialize(const OdBinaryData& data);
};

class OdDbDatabaseImpl
{
public:
  explicit OdDbDatabaseImpl(OdDbDatabase* pDb);
  ~OdDbDatabaseImpl();

  static OdDbDatabaseImpl* of(const OdDbDatabase* pDb) { return pDb ? pDb->impl() : nullptr; }
  // pTo (empty) takes the whole state that a reader built in pFrom; what
  // belongs to the database object itself stays with it: its reactors, host
  // services, undo controller and undo settings. pFrom is left with pTo's old state.
  static void takeOver(OdDbDatabase* pTo, OdDbDatabase* pFrom);

  // Stubs and handles.
  OdDbStub* newStub(OdUInt64 handle);
  // newStub for a handle not known yet; null (and nothing added) when it is.
  OdDbStub* newUniqueStub(OdUInt64 handle);
  OdDbStub* findStub(OdUInt64 handle) const;
  OdDbStub* stubAt(OdUInt32 index) const { return m_chunks[index >> kChunkBits] + (index & kChunkMask); }
  OdUInt32 numStubs() const { return m_numStubs; }
  // Room for count more stubs, and for handles up to the highest given where
  // they are dense enough.
  void reserveStubs(OdUInt32 count, OdUInt64 highestHandle = 0);
  // Stubs made in bulk by a reader, in file order: countStubs counts count more
  // stubs (the first index returned) and makes room for them; holdHandles
  // makes room for the handles of those count stubs up to the highest where
  // they are dense enough; then, on any threads, each stub is made with
  // constructStub (every one of them, before anything else uses the stubs)
  // and, once made, found by its handle through placeStub; on one thread
  // those left to the sparse table follow through placeSparse (false where
  // the handle is held already).
  // A stub whose handle is null or held already is not placed: the reader then
  // refuses the drawing.
  OdUInt32 countStubs(OdUInt32 count);
  void holdHandles(OdUInt32 count, OdUInt64 highestHandle);
  enum Placed
  {
    kPlaced,
    kTaken,
    kSparse
  };
  Placed placeStub(OdUInt32 index);
  bool placeSparse(OdUInt32 index);
  // All of that for count stubs in file order, handleAt(i) the handle of the
  // i-th, on several threads for many: the index of the first; taken tells
  // that a handle was null or held already (the first of it stays placed).
  OdUInt32 makeStubs(OdUInt32 count, OdUInt64 highestHandle, const std::function<OdUInt64(OdUInt32)>& handleAt,
                     bool& taken);
  // Attaches a new object to a stub (the stub takes a reference, or adopts the caller's).
  void attach(OdDbStub* pStub, OdDbObject* pObject, OdDbStub* pOwner, bool adopt = false);
  // Detaches every object (the database goes).
  void detachAll();

  // Notifications.
  void fireAppended(const OdDbObject* pObj);
  void fireUnappended(const OdDbObject* pObj);
  void fireReappended(const OdDbObject* pObj);
  void fireOpenedForModify(const OdDbObject* pObj);
  void fireModified(const OdDbObject* pObj);
  void fireErased(const OdDbObject* pObj, bool erased);
  void fireHeaderWillChange(const OdString& name);
  void fireHeaderChanged(const OdString& name);
  // Sets member, a header or dimension variable named name: the reactors
  // hear of it before and after, and undo keeps the header as it was.
  template <class T> void changeHeader(const OdString& name, T& member, const T& value)
  {
    fireHeaderWillChange(name);
    recordHeader();
    member = value;
    setModified();
    fireHeaderChanged(name);
  }
  void fireBeginSave(const OdString& intendedName);
  void fireSaveComplete(const OdString& actualName);
  void fireAbortSave();
  void fireGoodbye();

  // Undo and transactions.
  bool recordingActive() const;
  // Records the object's state in the open group and the top transaction
  // (each once); called before an object changes.
  void recordModification(OdDbObject* pObj);
  void recordAppend(OdDbStub* pStub);
  void recordHeader();
  // The filer for the object's own record of a change (OdDbObject::undoFiler):
  // null when the open group and the top transaction have its state already.
  // The record goes into them at the next recording, transaction or group step.
  OdDbDwgFiler* beginPartialRecord(OdDbObject* pObj);
  void sealPartialRecord()
  {
    if (m_pPartialStub)
      sealPartialRecordNow();
  }
  void sealPartialRecordNow();
  void applyLog(OdDbUndoLog& log, OdDbUndoLog* pInverse, bool isUndo);
  // The undo filer reading a recorded state (kept for the next restore).
  OdSmartPtr<OdDbTaggedFiler> undoReader(const OdUInt8* pState, size_t length);
  void restoreObject(OdDbStub* pStub, const OdUInt8* pState, size_t length, bool notify);
  void applyPartial(OdDbStub* pStub, const OdUInt8* pState, size_t length);
  // Files the object's state and hands the bytes to use(data, length).
  template <class F>
  void fileState(const OdDbObject* pObj, F use) const;
  std::vector<OdUInt8> captureHeader() const;
  void restoreHeader(const OdUInt8* pState, size_t length);
  // The logs that take an object's record now: the open group and the top transaction.
  struct Targets
  {
    bool group = false;
    OdDbUndoLog* pTransaction = nullptr;
    bool any() const { return group || pTransaction; }
  };
  Targets recordTargets(const OdDbObject* pObj, const OdDbStub* pStub) const;
  void flushGroup();
  OdDbUndoController* ensureController();

  // Header variables filing (the drawing header and undo); drawings of the
  // first format version have no paper limits.
  void writeHeader(OdDbDwgFiler* pFiler) const;
  void readHeader(OdDbDwgFiler* pFiler, bool withPaperLimits = true);
  // The paper limits' defaults: none given, the size of the drawing's measurement.
  void setDefaultPaperLimits();
  // Sets one of the paper limits (0 the lower left, 1 the upper right) as a
  // header change: recorded for undo, told to the reactors.
  void setPaperLimit(int which, const OdGePoint2d& point);
  void resolveStandardIds();
  void setModified() { m_modified = true; }

  // Makes the standard dictionaries and records of a new drawing.
  void buildDefaultContent(OdDb::MeasurementValue measurement);

  OdDbDatabase* m_pDb;
  // Stub pools: chunks of 2^kChunkBits stubs, made as they are handed out.
  static const OdUInt32 kChunkBits = 12;
  static const OdUInt32 kChunkMask = (1u << kChunkBits) - 1;
  std::vector<OdDbStub*> m_chunks;
  // What the chunks were allocated in: one each, or many at once for a reader.
  std::vector<void*> m_chunkBlocks;
  OdUInt32 m_numStubs = 0;
  // Stubs by handle: a vector indexed by the handle while handles are dense
  // (they mostly are), an open-addressing table for the others.
  // Large room comes zeroed: a reader's resize costs nothing until its slots are filled.
  OdLargeZeroArray<OdDbStub*> m_byHandle;
  std::vector<OdDbStub*> m_table;
  OdUInt32 m_tableUsed = 0;
  OdUInt64 m_handseed = 1;
  bool fitsDense(OdUInt64 handle, OdUInt64 stubs) const;
  void growDense(OdUInt64 handle);
  bool placeDense(OdDbStub* pStub, OdUInt64 handle);
  void rehash(size_t slots);
  OdDbStub* findSparse(OdUInt64 handle) const;
  void addSparse(OdDbStub* pStub);
  OdUInt32 nextIndex(OdUInt64 handle);
  void constructStub(OdUInt32 index, OdUInt64 handle);

  // Standard objects.
  OdDbObjectId m_blockTable, m_layerTable, m_textStyleTable, m_linetypeTable, m_viewTable, m_ucsTable,
    m_viewportTable, m_regAppTable, m_dimStyleTable, m_nod;
  OdDbObjectId m_modelSpace, m_paperSpace, m_layerZero, m_ltByLayer, m_ltByBlock, m_ltContinuous, m_matByLayer,
    m_matByBlock, m_matGlobal, m_regAppAcad, m_textStyleStandard, m_dimStyleStandard, m_activeVport,
    m_plotStyleNormal;

  OdDbHeaderVarValues m_header;
  OdDbDimVarValues m_dimVars;
  // The paper limits ($PLIMMIN, $PLIMMAX) a DXF file gave, kept for the
  // files written from the drawing (other programs take the page size from
  // them); a DXF file gets them only when they were given.
  bool m_hasPaperLimits = false;
  OdGePoint2d m_paperLimits[2] = {OdGePoint2d(), OdGePoint2d(12.0, 9.0)};
  // The code page of the texts of the DXF file read (CP_UNDEFINED: none),
  // which the DXF files of versions before 2007 written from it take. Not filed.
  OdCodePageId m_dxfCodePage = CP_UNDEFINED;
  // The current multiline style the DXF file read names ($CMLSTYLE; empty:
  // none), written back to the DXF files written from the drawing; filed
  // with what DXF keeps (OdDbDrawingKept.cpp).
  OdString m_dxfCmlStyle;
  // The ACDSDATA section of a DXF file of the 2013 generation (its solids'
  // modeller data), each record from its 0 item as kept items are, for the
  // files of that generation written from the drawing; a record naming an
  // entity (pEntity) goes once it is erased. Filed with the header variables.
  struct KeptDsRecord
  {
    const OdDbStub* pEntity = nullptr;
    std::vector<std::pair<int, std::string>> items;
  };
  std::vector<KeptDsRecord> m_dsRecords;
  // The records a file written now takes, left(entity) telling an entity
  // still there: those naming no entity or one left; none when no record
  // names an entity left.
  template <class Left>
  std::vector<const KeptDsRecord*> dsRecordsWith(Left left) const
  {
    std::vector<const KeptDsRecord*> taken;
    if (std::any_of(m_dsRecords.begin(), m_dsRecords.end(),
                    [&](const KeptDsRecord& r) { return r.pEntity && left(r.pEntity); }))
      for (const KeptDsRecord& r : m_dsRecords)
        if (!r.pEntity || left(r.pEntity))
          taken.push_back(&r);
    return taken;
  }
  // Proxy graphics a DXF file gave entities of classes this program reads,
  // written back while the entity is unchanged (an edit drops them). Filed so too.
  std::unordered_map<const OdDbStub*, std::vector<OdUInt8>> m_keptProxyGraphics;
  // The number of the active viewport while a layout is current: 1 is the
  // layout's own paper-space viewport. Not filed.
  OdInt16 m_paperViewport = 1;
  // The UCS table record made current last (setCurrentUCS). Not filed.
  OdDbObjectId m_currentUcs;

  OdDbHostAppServices* m_pServices = nullptr;
  OdRxObjectPtr m_pFormatter;  // the units formatter, made once by the host services
  OdRxObjectPtr m_pLayerFilters; // the layer filter manager, made on first use
  OdRxObjectPtr m_pDependencies; // the file dependency manager, made on first use
  OdArray<OdDbDatabaseReactor*, OdMemoryAllocator<OdDbDatabaseReactor*>> m_reactors;

  // Block definitions measured once: what was measured holds until an object
  // changes. An edit costs a load while nothing measured is kept. Not filed.
  struct BlockExtents
  {
    bool valid = false;
    OdGeExtents3d box;  // in the block's coordinates
  };
  void noteEdit()
  {
    if (m_blockExtentsKept.load(std::memory_order_relaxed) && m_blockExtentsKept.exchange(false))
      m_edits.fetch_add(1);
  }
  // The measure kept of a block; false when none is. `edits` is what the
  // measure taken now is to be kept with.
  bool keptBlockExtents(const OdDbStub* pBlock, BlockExtents& extents, OdUInt64& edits);
  void keepBlockExtents(const OdDbStub* pBlock, OdUInt64 edits, const BlockExtents& extents);
  std::atomic<bool> m_blockExtentsKept{false};
  std::atomic<OdUInt64> m_edits{0};
  std::mutex m_blockExtentsLock;
  std::unordered_map<const OdDbStub*, BlockExtents> m_blockExtents;
  // Whether the user was told that a block reference was drawn in part.
  std::atomic<bool> m_toldDrawnInPart{false};

  // Undo.
  OdDbUndoLog m_group{OdDbStub::kInUndoGroup};
  bool m_groupStarted = false;
  bool m_undoDisabled = false;
  int m_undoBlocked = 0;
  int m_drawing = 0;  // OdDbDrawingScope depth
  int m_upkeep = 0;   // OdDbUpkeepScope depth
  int m_userEdits = 0;           // OdDbUserEditScope depth
  OdUInt64 m_userEditSeed = 0;   // the handle seed when the outermost one began
  // OdDbTransformOnceScope depth, and the entities it moved: how many of
  // their moves run now (a move nested in an entity's own move is its own).
  int m_transformOnce = 0;
  std::unordered_map<const OdDbStub*, int> m_movedOnce;
  bool m_applying = false;
  bool m_undoing = false;  // undo() or redo() applies a step
  std::vector<OdDbUndoLog> m_redo;
  OdDbUndoControllerPtr m_pController;
  std::vector<std::unique_ptr<OdDbUndoLog>> m_transactions;
  // A transaction's log, emptied, waits for the next one (its buffers kept).
  std::unique_ptr<OdDbUndoLog> m_pSpareLog;
  std::unique_ptr<OdDbUndoLog> newTransactionLog();
  void recycleTransactionLog(std::unique_ptr<OdDbUndoLog> pLog);
  // The undo filer the state captures take in turn (its buffer kept), and
  // whether a capture holds it now.
  mutable OdRxObjectPtr m_pCaptureFiler;
  OdRxObjectPtr m_pUndoReader;
  mutable bool m_captureBusy = false;
  // The names of the classes last filed with a state (UTF-8): a selection
  // of a few kinds files them in turn.
  struct FiledClassName
  {
    const OdRxClass* pClass = nullptr;
    OdString nameW;
    std::string name;
  };
  mutable FiledClassName m_classNames[4];
  mutable unsigned m_nextClassName = 0;
  // The partial record being written (beginPartialRecord) and where it goes.
  OdRxObjectPtr m_pPartialFiler;
  OdDbStub* m_pPartialStub = nullptr;
  bool m_partialToGroup = false;
  OdDbUndoLog* m_pPartialTransaction = nullptr;
  // OdDbSetterUndoScope depth: write opens record nothing themselves.
  int m_setterUndo = 0;

  // Where the objects of a drawing being read come from.
  OdDbObjectArena m_arena;

  // File.
  OdString m_fileName;
  OdBinaryData m_thumbnail;
  OdString m_password;       // kept only until the next save; never filed
  bool m_hasPassword = false;
  std::atomic<bool> m_modified{false};  // set by objects read on several threads
  bool m_loading = false;
  std::mutex m_whenReadLock;
  std::vector<std::function<void()>> m_whenRead;  // runWhenRead's work, while loading
  OdDb::DwgVersion m_originalVersion = OdDb::kDHL_CURRENT;
  OdDb::MeasurementValue m_measurement = OdDb::kEnglish;
};

// Names of the standard dictionaries of the named objects dictionary.
#define ODDB_DICT_GROUP OD_T("ACAD_GROUP")
#define ODDB_DICT_LAYOUT OD_T("ACAD_LAYOUT")
#define ODDB_DICT_MATERIAL OD_T("ACAD_MATERIAL")
#define ODDB_DICT_PLOTSETTINGS OD_T("ACAD_PLOTSETTINGS")
#define ODDB_DICT_PLOTSTYLENAME OD_T("ACAD_PLOTSTYLENAME")
#define ODDB_DICT_VISUALSTYLE OD_T("ACAD_VISUALSTYLE")
#define ODDB_DICT_MLINESTYLE OD_T("ACAD_MLINESTYLE")
#define ODDB_DICT_MLEADERSTYLE OD_T("ACAD_MLEADERSTYLE")
#define ODDB_DICT_TABLESTYLE OD_T("ACAD_TABLESTYLE")
#define ODDB_DICT_COLOR OD_T("ACAD_COLOR")
#define ODDB_DICT_SCALELIST OD_T("ACAD_SCALELIST")

// Internal open of a resident object for the database's own work (no undo, no notifications).
// Takes pObject into the drawing under ownerId: added when it is in no
// drawing yet, else given ownerId as its owner. Answers its id.
OdDbObjectId odDbTakeObject(OdDbDatabase* pDb, OdDbObject* pObject, const OdDbObjectId& ownerId);

class OdDbObjectOpener
{
public:
  // Lets the database file a closed object (save, undo) without opening it.
  class ReadScope
  {
  public:
    explicit ReadScope(const OdDbObject* pObj);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    OdDbObject* m_pObj;
    bool m_added;
  };

  static void setOpenFlags(OdDbObject* pObj, OdUInt16 set, OdUInt16 clear);
  static OdUInt16 flags(const OdDbObject* pObj) { return pObj->m_flags; }
  static OdDbStub* stub(const OdDbObject* pObj) { return pObj->m_pStub; }
  static void setStub(OdDbObject* pObj, OdDbStub* pStub) { pObj->m_pStub = pStub; }
  static void setOwnerStub(OdDbObject* pObj, OdDbStub* pOwner) { pObj->m_pOwner = pOwner; }
  static void fireModifyUndone(OdDbObject* pObj);
  static void fireModifiedToReactors(OdDbObject* pObj);
  static void fireErasedToReactors(OdDbObject* pObj, bool erased);
  static void fireUnappended(OdDbObject* pObj, bool reappended);
  // Tells the object's reactors that pClone (unless null) was copied from
  // it; answers pClone.
  static OdDbObjectPtr fireCopied(const OdDbObject* pObj, const OdDbObjectPtr& pClone);
  static void fireObjectClosed(OdDbObject* pObj);
  static void clearIdsInFlux(OdDbObject* pObj);
  // Lists a clone at the end of the block unless the block lists it already.
  static void listEntityOnce(OdDbBlockTableRecord* pBlock, const OdDbObjectId& id);
  // Lists an entity just attached to the block's drawing at the end of the block (a reader's).
  static void listNewEntity(OdDbBlockTableRecord* pBlock, const OdDbObjectId& id);
  // The same for many entities in one go, the list grown once: count ids,
  // each stride bytes after the one before (ids kept in larger records).
  static void listNewEntities(OdDbBlockTableRecord* pBlock, const OdDbObjectId* pFirst, size_t count,
                              size_t stride = sizeof(OdDbObjectId));
  // The extension dictionary a reader found for the object.
  static void setExtensionDictionary(OdDbObject* pObj, const OdDbObjectId& id);
  static OdDbStub* ownerStub(const OdDbObject* pObj) { return pObj->m_pOwner; }
  // Undo and redo of an entity's append: out of its block's list and back at its end.
  static void takeOutOfOwnerBlock(OdDbObject* pObj);
  static void putBackIntoOwnerBlock(OdDbObject* pObj);
  static void setErasedFlag(OdDbObject* pObj, bool erased);
  static OdUInt16 flags2(const OdDbObject* pObj) { return pObj->m_flags2; }
  static void adoptReference(OdDbObject* pObj);
};

#endif
