#ifndef OD_DB_OBJECT_H
#define OD_DB_OBJECT_H

// The base of every database object.
//
// Life and open state. An object that is in no database is always open for
// write. Once added to a database (OdDbDatabase::addOdDbObject, or a table,
// dictionary or block record that adds it) the database holds it for its
// whole life; it is open while smart pointers of an open (openObject,
// safeOpenObject, or the pointer it was created and added with) exist, and
// closes when the last of them goes away. Opening for write records the
// object's state for undo (once per undo group) and tells the reactors
// (openedForModify); closing an object that was changed (assertWriteEnabled
// marks it) calls subClose and tells them it was modified (modified, then
// the database reactors' objectModified), then objectClosed.
//
// Filing. dwgOut/dwgIn frame an object (extended data, extension dictionary,
// persistent reactors) around dwgOutFields/dwgInFields, which a class
// overrides: its base's fields first, then its own. The same fields serve
// the file, undo, copy and clone filers.
//
// Classes derive with ODDB_DECLARE_MEMBERS (below) and define themselves with
// the kernel's ODRX_DEFINE_MEMBERS_EX family; createObject of a class that is
// not registered throws OdError "OdDb<class>is not loaded".
#include "OdArray.h"
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdDbStub.h"
#include "OdGiDrawableFwd.h"
#include "OdRxObject.h"

#include <atomic>

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbIdMapping;
class OdDbIdPair;
class OdDbAuditInfo;
class OdDbObject;
class OdDbObjectReactor;
class OdResBuf;
class OdDbStub;
class OdGiWorldDraw;
class OdGiViewportDraw;
class OdGiDrawableTraits;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;
typedef OdSmartPtr<OdDbObjectReactor> OdDbObjectReactorPtr;
typedef OdArray<OdDbObjectReactor*, OdMemoryAllocator<OdDbObjectReactor*>> OdDbObjectReactorArray;

// Run-time class declaration of database classes: the kernel's members, with
// a createObject that names the missing class.
#define ODDB_DECLARE_MEMBERS(ClassName)                                                             \
public:                                                                                            \
  static OdSmartPtr<ClassName> cast(const OdRxObject* pObject)                                     \
  {                                                                                                \
    if (!pObject)                                                                                  \
      return OdSmartPtr<ClassName>();                                                              \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(pObject->queryX(ClassName::desc())),      \
                                 kOdRxObjAttach);                                                  \
  }                                                                                                \
  static OdRxClass* g_pDesc;                                                                       \
  static OdRxClass* desc();                                                                        \
  virtual OdRxClass* isA() const override;                                                         \
  virtual OdRxObject* queryX(const OdRxClass* pProtocolClass) const override;                      \
  static OdRxObjectPtr pseudoConstructor();                                                        \
  static OdSmartPtr<ClassName> createObject()                                                      \
  {                                                                                                \
    if (!ClassName::desc())                                                                        \
      ::odDbThrowNotLoaded(OD_T(#ClassName));                                                      \
    return OdSmartPtr<ClassName>(::odrxCreateObjectOfClass(ClassName::desc()));                    \
  }                                                                                                \
  static void rxInit();                                                                            \
  static void rxInit(AppNameChangeFuncPtr appNameChangeFunc);                                      \
  static void rxUninit()

// The notifications an object sends its reactors, transient and persistent alike.
#define ODDB_OBJECT_NOTIFICATIONS                                                                  \
  virtual void cancelled(const OdDbObject* pObject);                                               \
  virtual void copied(const OdDbObject* pObject, const OdDbObject* pNewObject);                    \
  virtual void erased(const OdDbObject* pObject, bool erasing = true);                             \
  virtual void goodbye(const OdDbObject* pObject);                                                 \
  virtual void openedForModify(const OdDbObject* pObject);                                         \
  virtual void modified(const OdDbObject* pObject);                                                \
  virtual void modifiedGraphics(const OdDbObject* pObject);                                        \
  virtual void subObjModified(const OdDbObject* pObject, const OdDbObject* pSubObj);               \
  virtual void modifyUndone(const OdDbObject* pObject);                                            \
  virtual void modifiedXData(const OdDbObject* pObject);                                           \
  virtual void unappended(const OdDbObject* pObject);                                              \
  virtual void reappended(const OdDbObject* pObject);                                              \
  virtual void objectClosed(const OdDbObjectId& objectId)

// The filing overrides of a class that files fields of its own.
#define ODDB_DECLARE_FILING_OVERRIDES                                                              \
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;                                             \
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;                                          \
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;                                             \
  void dxfOutFields(OdDbDxfFiler* pFiler) const override

// The constructor expression of database classes for the kernel's definition
// macros (database objects count their references themselves; OdRxObjectImpl
// does not apply to them):
//   ODRX_DEFINE_MEMBERS_EX(OdDbLine, OdDbCurve, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
//                          OdDb::kMReleaseCurrent, 0, OD_T("LINE"), OD_T("Standard Classes"))
#define DBOBJECT_CONSTR(ClassName) OdSmartPtr<ClassName>(new ClassName, kOdRxObjAttach)
#define ODDB_DEFINE_MEMBERS2(ClassName, ParentClass, pseudoConsFn, DwgVer, MaintVer, nProxyFlags,    \
                             szDxfName, szAppName)                                                 \
  ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, pseudoConsFn, DwgVer, MaintVer, nProxyFlags,      \
                         szDxfName, szAppName)
// The application name of the standard classes.
#define ODDB_STANDARD_APP_NAME OD_T("Standard Classes")

// Throws OdError(eNotInitializedYet, "OdDb" + className + "is not loaded").
[[noreturn]] void odDbThrowNotLoaded(const OdChar* className);

// Transient reactor of one object. Notifications arrive in this order: on a
// write open openedForModify; on erase erased; on close after a change
// modified (and modifiedXData when the extended data changed), then
// objectClosed; copied after a clone; goodbye when the object is deleted;
// unappended/reappended when undo/redo take an append back or again;
// modifyUndone after undo restored the object.
class OdDbObjectReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectReactor);

  ODDB_OBJECT_NOTIFICATIONS;

protected:
  OdDbObjectReactor() = default;
};

class OdDbObject : public OdGiDrawable
{
public:
  ODDB_DECLARE_MEMBERS(OdDbObject);

  // Objects that a database makes in bulk (a drawing being read) come from its
  // arena; the others from the heap.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Reference counting: see the header comment for what closing means.
  void addRef() final;
  void release() final;
  long numRefs() const final;

  // Identity and ownership.
  OdDbObjectId objectId() const;
  OdDbHandle getDbHandle() const;
  OdDbHandle handle() const { return getDbHandle(); }
  OdDbObjectId ownerId() const;
  virtual void setOwnerId(OdDbObjectId ownerId);
  // Called by deep and wblock clone on a clone when it joins its owner (after
  // its fields were copied, before its references are translated). Default:
  // the owner becomes the clone's owner and the pair is recorded in idMap.
  virtual void appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap);
  OdDbDatabase* database() const;
  // database() that throws eNoDatabase when the object is in none.
  OdDbDatabase* databaseSafe() const;
  bool isDBRO() const { return m_pStub != nullptr; }
  bool isPersistent() const override { return m_pStub != nullptr; }
  // The drawable's id: the object id's stub (null while in no database).
  OdDbStub* id() const override { return m_pStub; }
  // The graphics cache node of the object (not owned, not filed, not copied
  // by clones or undo; dropped with the object).
  // Final: the object's stub keeps the same cache (OdDbStub::m_pGsNode).
  void setGsNode(OdGsCache* pGsNode) final;
  OdGsCache* gsNode() const final { return m_pGsNode; }

  // Extension dictionary: an OdDbDictionary owned by the object.
  OdDbObjectId extensionDictionary() const;
  void createExtensionDictionary();
  // Erases an empty extension dictionary; false when there is none or it is not empty.
  bool releaseExtensionDictionary();

  // Open state.
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  bool isNotifying() const;
  bool isUndoing() const;
  bool isModified() const;
  bool isModifiedXData() const;
  bool isModifiedGraphics() const;
  bool isNewObject() const;
  bool isErased() const;
  bool isEraseStatusToggled() const;
  bool isAProxy() const { return (m_flags & 0x8000) != 0; }
  OdDb::OpenMode openMode() const;
  // Throw OdError eNotOpenForRead / eNotOpenForWrite / eWasOpenForWrite-free forms.
  void assertReadEnabled() const;
  // Marks the object modified and records its state for undo first (once per group).
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  // A setter that records its own change calls assertWriteEnabled(false, true),
  // then writes into this filer its class (wrAddress(desc())) and what its
  // applyPartialUndo needs to take the change back. Null when nothing is to be
  // written (the undo group and the transaction hold the object's whole state,
  // or nothing records).
  OdDbDwgFiler* undoFiler();
  // Takes back a change recorded through undoFiler; pClass is the class that
  // wrote the record (a class passes records of others to its base).
  virtual OdResult applyPartialUndo(OdDbDwgFiler* pFiler, OdRxClass* pClass);
  void assertNotifyEnabled() const;
  // Read to write (records undo, openedForModify); a no-op when write-open already.
  void upgradeOpen();
  // Write to read; a pending modification is kept until the close.
  void downgradeOpen();
  void upgradeFromNotify(bool& wasWritable);
  void downgradeToNotify(bool wasWritable);

  // Erase and unerase; erased objects stay in the database (undo can bring them back)
  // but are not filed into drawings. eOk, or the result of subErase.
  OdResult erase(bool eraseIt = true);

  // Gives this object's id, handle and ownership to pNewObject, which must
  // not be in a database; this object leaves the database. The new object
  // takes this one's extended data and extension dictionary only when asked.
  void handOverTo(OdDbObject* pNewObject, bool keepXData = true, bool keepExtDict = true);
  // Exchanges the ids (and handles) of two objects of the same database.
  void swapIdWith(OdDbObjectId otherId, bool swapXdata = false, bool swapExtDict = false);

  // Extended data: a chain of result buffers, each application's data led by
  // its 1001 item. xData("") returns every application's data; null when none.
  virtual OdResBufPtr xData(const OdString& regappName = OdString()) const;
  // Replaces the data of each application in the chain (an application with
  // no items after its 1001 loses its data). Applications must be registered
  // in the database when the object is in one (eRegappIdNotFound otherwise:
  // eKeyNotFound).
  virtual void setXData(const OdResBuf* pRb);
  // Names of the applications that have extended data, in filing order.
  OdStringArray xDataApplications() const;

  // Reactors.
  void addReactor(OdDbObjectReactor* pReactor) const;
  void removeReactor(OdDbObjectReactor* pReactor) const;
  OdDbObjectReactorArray getTransientReactors() const;
  virtual void addPersistentReactor(OdDbObjectId objectId);
  virtual void removePersistentReactor(OdDbObjectId objectId);
  bool hasPersistentReactor(OdDbObjectId objectId) const;
  OdDbObjectIdArray getPersistentReactors() const;

  // Undo recording of this object (not filed).
  void disableUndoRecording(bool disable);
  bool isUndoRecordingDisabled() const;

  // Filing.
  OdResult dwgIn(OdDbDwgFiler* pFiler);
  void dwgOut(OdDbDwgFiler* pFiler) const;
  OdResult dxfIn(OdDbDxfFiler* pFiler);
  void dxfOut(OdDbDxfFiler* pFiler) const;
  virtual OdResult dwgInFields(OdDbDwgFiler* pFiler);
  virtual void dwgOutFields(OdDbDwgFiler* pFiler) const;
  // The "AcDbObject" level: nothing of its own (handle, owner and reactors
  // are written by the DXF writer); derived classes write their subclass
  // marker and fields after calling the base.
  virtual OdResult dxfInFields(OdDbDxfFiler* pFiler);
  virtual void dxfOutFields(OdDbDxfFiler* pFiler) const;

  // Copies: copyFrom takes another object's fields (same class) through the
  // copy filer; clone gives a new object, in no database, with the same fields.
  void copyFrom(const OdRxObject* pSource) override;
  OdDbObjectPtr deepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary = true) const;
  OdDbObjectPtr wblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary = true) const;

  virtual OdDb::DuplicateRecordCloning mergeStyle() const;
  // Marks a clone whose ids still name source objects: the clone operation
  // translates them through its id mapping when it ends.
  void setOdDbObjectIdsInFlux();
  bool isOdDbObjectIdsInFlux() const;

  // Drawing (implemented by the graphics layer's callers; objects draw nothing).
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  virtual void audit(OdDbAuditInfo* pAuditInfo);

  // Notifications received from objects this one is a persistent reactor of.
  ODDB_OBJECT_NOTIFICATIONS;

  // Tells the owner (through subObjModified) that a sub-object changed.
  virtual void xmitPropagateModify() const;
  virtual void recvPropagateModify(const OdDbObject* pSubObj);

protected:
  OdDbObject();
  ~OdDbObject() override;

  // Called on every open of a resident object; a failure refuses the open.
  virtual OdResult subOpen(OdDb::OpenMode mode);
  // Called when a write-open object closes, before the notifications.
  virtual OdResult subClose();
  // Called before the erase flag changes; a failure refuses the erase.
  virtual OdResult subErase(bool erasing);
  virtual void subHandOverTo(OdDbObject* pNewObject);
  virtual void subSwapIdWith(const OdDbObjectId& otherId, bool swapXdata, bool swapExtDict);
  // Default: a new object of the same class with this object's fields, its
  // references mapped through idMap, added to pOwner (block records append
  // entities; other owners get it as owned object). Owned objects are cloned
  // along. Returns the clone (null when the object was cloned already).
  virtual OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const;
  virtual OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const;

  // The flags of the object's life (for the database).
  enum Flags
  {
    kOpenRead = 0x0001,
    kOpenWrite = 0x0002,
    kOpenNotify = 0x0004,
    kModified = 0x0008,
    kModifiedXData = 0x0010,
    kModifiedGraphics = 0x0020,
    kErasedFlag = 0x0040,
    kNewObject = 0x0080,
    kUndoDisabled = 0x0100,
    kUndoing = 0x0200,
    kNotifying = 0x0400,
    kClosing = 0x0800,
    kEraseToggled = 0x1000,
    kProxyFlag = 0x8000
  };
  OdUInt16 flags() const { return m_flags; }

public:
  // Internal: the rarely used parts (extended data, reactors, ...).
  struct Extra;

private:
  friend class OdDbDatabase;
  friend class OdDbDatabaseImpl;
  friend class OdDbObjectOpener;
  friend OdResult odDbOpenObject(OdDbObject*, OdDb::OpenMode, OdDbObjectPtr&);
  friend class OdDbEntity;

  void closeOpen();
  void upgradeOpenInternal();
  Extra* extra() const { return m_pExtra; }
  Extra& ensureExtra() const;
  void fireModifiedNotifications();
  void writeFraming(OdDbDwgFiler* pFiler) const;
  OdResult readFraming(OdDbDwgFiler* pFiler);

  OdDbStub* m_pStub;
  OdDbStub* m_pOwner;
  mutable Extra* m_pExtra;
  OdGsCache* m_pGsNode = nullptr;
  std::atomic<int> m_nRefs;
  OdUInt16 m_flags;
  OdUInt16 m_flags2;
};

// The database object of an id, or null, without opening it (for the database's own code).
OdDbObject* odDbObjectOf(const OdDbObjectId& id);
// The object an open for read would hand out, without opening it: null for a
// null, invalid or erased id. For code that asks only its class and cache.
const OdDbObject* odDbReadableObject(const OdDbObjectId& id);
// What odDbReadableObject would give, told from the id's stub alone (the
// object is not read): nothing, an object that is no entity, or an entity,
// with its graphics cache (gsNode) in pCache.
enum class OdDbReadable
{
  kNothing,
  kNoEntity,
  kEntity
};
inline OdDbReadable odDbReadableEntity(const OdDbObjectId& id, OdGsCache*& pCache)
{
  // The stub carries its object's erase state, whether it is an entity and its cache.
  const OdDbStub* pStub = id.stub();
  pCache = nullptr;
  if (!pStub || !pStub->m_pDb || !pStub->m_pObject || pStub->isErased())
    return OdDbReadable::kNothing;
  if (!(pStub->m_flags & OdDbStub::kEntity))
    return OdDbReadable::kNoEntity;
  pCache = pStub->m_pGsNode;
  return OdDbReadable::kEntity;
}
// Opens a resident object (OdDbObjectId::openObject without the id checks).
OdResult odDbOpenObject(OdDbObject* pObject, OdDb::OpenMode openMode, OdDbObjectPtr& pResult);

// Erases (or unerases) the objects that go with their owner: each that can
// be opened and is not so already.
void odDbEraseOwned(const OdDbObjectIdArray& ids, bool erasing);

// Reading drawings on several threads at once, while the thread that writes
// them waits. As long as a scope lives on a thread, objects opened there for
// read are handed out as they are: their open state is left alone (they read
// as open for read on this thread), so no close, subOpen or reactor runs
// there; opening for write or notify and upgrading an open are refused
// (eInvalidContext). Scopes nest.
class OdDbSharedReadScope
{
public:
  OdDbSharedReadScope();
  ~OdDbSharedReadScope();
  OdDbSharedReadScope(const OdDbSharedReadScope&) = delete;
  OdDbSharedReadScope& operator=(const OdDbSharedReadScope&) = delete;
  // Whether one lives on the calling thread.
  static bool isActive();
};

#endif
