#ifndef OD_DB_DATABASE_H
#define OD_DB_DATABASE_H

// The drawing database: objects by id and handle, the tables and
// dictionaries of a drawing, header variables, undo and transactions,
// reactors, clone operations and the drawing file.
//
//   OdDbDatabasePtr pDb = OdDbDatabase::createObject();  // empty, no tables
//   pDb->setAppServices(pServices);
//   pDb->initialize(OdDb::kMetric);                     // the content of a new drawing
//   pDb->writeFile(OD_T("a.dwg"));
//   OdDbDatabasePtr pRead = odDbReadDrawing(OD_T("a.dwg"), pServices);
//
// The host services' createDatabase and readFile do the same. The run time
// must know the database classes first: odDbRootInitialize() after
// odrxInitialize (the "TD_Db" module does it).
#include "OdArray.h"
#include "OdDb.h"
#include "OdDbDimVars.h"
#include "OdDbHeaderVars.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"
#include "OdRxSystemServices.h"

#include <functional>
#include <memory>

class OdStreamBuf;
class OdDbDatabase;
class OdDbDatabaseImpl;
class OdDbObject;
class OdDbHostAppServices;
class OdDbUnitsFormatter;
class OdDbIdMapping;
class OdDbAuditInfo;
class OdDbUndoController;
class OdDbLayerStateManager;
class OdResBuf;
// The external files of a drawing (OdFileDependencyManager.h).
class OdFileDependencyManager;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;
typedef OdSmartPtr<OdDbUndoController> OdDbUndoControllerPtr;
typedef OdSmartPtr<OdFileDependencyManager> OdFileDependencyManagerPtr;

// Registers (and removes) the run-time classes of the database layer. Safe
// to call more than once: classes already registered are left alone.
void odDbRootInitialize();
void odDbRootUninitialize();

// Reactor of a whole database. Order: objectAppended when an object is
// added; objectOpenedForModify on a write open; objectErased on erase and
// unerase (erased false); objectModified when a changed object closes;
// objectUnAppended/objectReAppended when undo/redo take an append back or
// again; headerSysVarWillChange/headerSysVarChanged around every header
// variable change; goodbye when the database goes.
class OdDbDatabaseReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseReactor);

  virtual void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectOpenedForModify(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased = true);
  virtual void headerSysVarWillChange(const OdDbDatabase* pDb, const OdString& name);
  virtual void headerSysVarChanged(const OdDbDatabase* pDb, const OdString& name);
  virtual void proxyResurrectionCompleted(const OdDbDatabase* pDb, const OdString& appname,
                                          OdDbObjectIdArray& objects);
  virtual void beginSave(const OdDbDatabase* pDb, const OdString& intendedName);
  virtual void saveComplete(const OdDbDatabase* pDb, const OdString& actualName);
  virtual void abortSave(const OdDbDatabase* pDb);
  virtual void goodbye(const OdDbDatabase* pDb);

protected:
  OdDbDatabaseReactor() = default;
};
typedef OdSmartPtr<OdDbDatabaseReactor> OdDbDatabaseReactorPtr;

class OdDbDatabase : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);

  // ---- content of a new drawing ---------------------------------------
  // Builds what a new drawing holds (tables with their standard records,
  // the named objects dictionary and its standard dictionaries, layouts,
  // materials, header defaults for the measurement system). Only on an
  // empty database (eAlreadyInDb otherwise).
  void initialize(OdDb::MeasurementValue measurement = OdDb::kEnglish);

  OdDbHostAppServices* appServices() const;
  void setAppServices(OdDbHostAppServices* pServices);
  // The drawing's units formatter (from the host services; null without).
  OdDbUnitsFormatter& formatter();
  // The named layer states kept in the drawing (OdDbLayerStateManager.h).
  OdSmartPtr<OdDbLayerStateManager> getLayerStateManager() const;

  // ---- objects ----------------------------------------------------------
  // Adds an object (which must be in no database) owned by ownerId, under
  // handle (0: the next free one); a handle in use by another object throws
  // eHandleInUse. The object stays open for write as long as the caller's
  // pointer holds it. Returns its id; tells the reactors objectAppended.
  OdDbObjectId addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId = OdDbObjectId::kNull,
                             OdDbHandle handle = OdDbHandle());
  // The id of a handle; with createIfNotFound a new id (with no object yet)
  // for an unknown handle, else the null id.
  OdDbObjectId getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound = false,
                               OdUInt32 xRefId = 0);
  // The next handle that addOdDbObject gives.
  OdDbHandle handseed() const;
  // Number of ids (also of erased objects).
  OdUInt32 numObjects() const;

  // ---- tables and dictionaries -----------------------------------------
  OdDbObjectId getBlockTableId() const;
  OdDbObjectId getLayerTableId() const;
  OdDbObjectId getTextStyleTableId() const;
  OdDbObjectId getLinetypeTableId() const;
  OdDbObjectId getViewTableId() const;
  OdDbObjectId getUCSTableId() const;
  OdDbObjectId getViewportTableId() const;
  OdDbObjectId getRegAppTableId() const;
  OdDbObjectId getDimStyleTableId() const;
  OdDbObjectId getNamedObjectsDictionaryId() const;
  // The standard dictionaries of the named objects dictionary; created when
  // missing with createIfNotFound (else null when missing).
  OdDbObjectId getGroupDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getMaterialDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getPlotSettingsDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getPlotStyleNameDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getVisualStyleDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getMLStyleDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getMLeaderStyleDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getTableStyleDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getColorDictionaryId(bool createIfNotFound = true) const;
  OdDbObjectId getScaleListDictionaryId(bool createIfNotFound = true) const;

  OdDbObjectId getModelSpaceId() const;
  OdDbObjectId getPaperSpaceId() const;
  OdDbObjectId getLayerZeroId() const;
  OdDbObjectId getLayerDefpointsId(bool createIfNotFound = false);
  OdDbObjectId getLinetypeByLayerId() const;
  OdDbObjectId getLinetypeByBlockId() const;
  OdDbObjectId getLinetypeContinuousId() const;
  OdDbObjectId byLayerMaterialId() const;
  OdDbObjectId byBlockMaterialId() const;
  OdDbObjectId globalMaterialId() const;
  OdDbObjectId getRegAppAcadId() const;
  OdDbObjectId getTextStyleStandardId() const;
  OdDbObjectId getDimStyleStandardId() const;
  OdDbObjectId getPlotStyleNameNormalId() const;

  // Model space while TILEMODE is 1, paper space otherwise.
  OdDbObjectId currentSpaceId() const;
  // The layout of the current space (null when layouts are not loaded).
  OdDbObjectId currentLayoutId() const;
  // Makes the space of that layout (or block record) current; sets TILEMODE.
  void setCurrentLayout(const OdDbObjectId& layoutOrBlockId);
  void setCurrentLayout(const OdString& layoutName);
  OdDbObjectId findLayoutNamed(const OdString& layoutName) const;
  // The "*Active" viewport table record of model space.
  OdDbObjectId activeViewportId() const;
  // The number of the active viewport (system variable CVPORT): 2 in model
  // space; in a layout 1 while its paper space is active, above 1 while one
  // of its model viewports is. Making a layout current activates its paper
  // space. Not filed with the drawing.
  OdInt16 getCVPORT() const;
  void setCVPORT(OdInt16 number);
  // The current UCS: a record of the UCS table (its origin and axes become
  // UCSORG, UCSXDIR and UCSYDIR), or an unnamed one from an origin and axes.
  // eInvalidInput for an id that is no UCS table record.
  OdResult setCurrentUCS(const OdDbObjectId& ucsId);
  OdResult setCurrentUCS(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  // The record made current last while the current UCS is still its origin
  // and axes; null for an unnamed UCS. Not filed: an opened drawing's UCS is unnamed.
  OdDbObjectId getUCSNAME() const;
  // Registers an application name (nothing when it exists); its record id.
  OdDbObjectId newRegApp(const OdString& regAppName);

  // ---- current properties -----------------------------------------------
  OdDbObjectId clayer() const { return getCLAYER(); }
  void setClayer(const OdDbObjectId& layerId) { setCLAYER(layerId); }
  OdDbObjectId celtype() const { return getCELTYPE(); }
  void setCeltype(const OdDbObjectId& id) { setCELTYPE(id); }
  OdCmColor cecolor() const { return getCECOLOR(); }
  void setCecolor(const OdCmColor& color) { setCECOLOR(color); }
  OdDbObjectId textstyle() const { return getTEXTSTYLE(); }
  void setTextstyle(const OdDbObjectId& id) { setTEXTSTYLE(id); }
  OdDbObjectId dimstyle() const { return getDIMSTYLE(); }
  void setDimstyle(const OdDbObjectId& id) { setDIMSTYLE(id); }

  // ---- header variables --------------------------------------------------
  // getNAME/setNAME of every variable of OdDbHeaderVars.h; setters tell the
  // reactors headerSysVarWillChange/Changed and record undo.
#define ODDB_HEADERVAR_ACCESSORS(NAME, CType, Kind, defE, defM)                                    \
  CType get##NAME() const;                                                                         \
  void set##NAME(const CType& value);
  ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_ACCESSORS)
#undef ODDB_HEADERVAR_ACCESSORS
  // The dimension variables: getDIMASZ()/setDIMASZ() and so on.
#define ODDB_DIMVAR_DB_ACCESSORS(UPPER, lower, Cap, CType, Kind, code, defE, defM)                 \
  CType getDIM##UPPER() const;                                                                     \
  void setDIM##UPPER(const CType& value);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_DB_ACCESSORS)
#undef ODDB_DIMVAR_DB_ACCESSORS
  const OdDbDimVarValues& dimVars() const;
  const OdDbHeaderVarValues& headerVars() const;

  // By name (any case): the header and dimension variables, then the host
  // services' registry variables. Values: 16-bit integers as kRtInt16,
  // switches as kRtBool (290), reals as kRtDouble, texts as kRtString,
  // points as kRt3dPoint/kRtPoint, table records (CLAYER, TEXTSTYLE, ...) by
  // name as kRtString, colours as kRtInt16 index (CECOLOR as text:
  // "BYLAYER", "BYBLOCK", "1".."255", "RGB:r,g,b"). An unknown name throws
  // OdError(eInvalidInput, "Unknown system variable: NAME"); a value of the
  // wrong kind eInvalidResBuf, a record name that does not exist
  // eKeyNotFound; nothing changes then.
  OdResBufPtr getSysVar(const OdString& name) const;
  void setSysVar(const OdString& name, const OdResBuf* pValue);
  // Whether the name is a header or dimension variable of the drawing.
  static bool isHeaderVariable(const OdString& name);

  // ---- reactors -----------------------------------------------------------
  void addReactor(OdDbDatabaseReactor* pReactor) const;
  void removeReactor(OdDbDatabaseReactor* pReactor) const;

  // ---- undo ---------------------------------------------------------------
  // Starts a new undo group: the previous one goes to the undo controller.
  // From then on every object opened for write is recorded once per group,
  // before it changes; appends and erases are undone too.
  void startUndoRecord();
  // Ends the open undo group: one undo takes back exactly the edits since
  // startUndoRecord; what follows forms a group of its own.
  void endUndoRecord();
  // Undoes the last group (the open one first); redo brings it back.
  void undo();
  void redo();
  bool hasUndo() const;
  bool hasRedo() const;
  // True while undo or redo puts the recorded states back: the reactors that
  // hear of the restored objects then see what the step recorded, derived
  // data (a terrain built after the change) included, and need build nothing.
  bool isUndoing() const;
  // While disabled nothing is recorded (the open group is kept).
  void disableUndoRecording(bool disable);
  bool undoRecordingDisabled() const;
  // Blocks recording nestedly, e.g. around a load.
  void blockUndoRecording(bool block);
  bool isUndoBlockStarted() const;
  // Whether objects opened for write are recorded now.
  bool undoRecording() const;
  OdDbUndoController* undoController() const;
  void setUndoController(OdDbUndoController* pController);
  // Drops all undo and redo data.
  void clearUndo();
  // True while an entity of the database draws (OdDbDrawingScope).
  bool isDrawing() const;
  // True while the drawing's own upkeep runs (OdDbUpkeepScope): its changes are no edits.
  bool isUpkeep() const;

  // ---- transactions --------------------------------------------------------
  // Nested; each records the objects it changes. Abort restores them (and
  // takes back the objects appended inside); end keeps the changes.
  void startTransaction();
  void endTransaction();
  void abortTransaction();
  int numActiveTransactions() const;

  // ---- cloning -------------------------------------------------------------
  // Clones objects of this database into the owner (a block record or a
  // dictionary of this database) and translates the references among the
  // clones; references to objects that were not cloned stay as they are.
  void deepCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId, OdDbIdMapping& idMap,
                        bool deferXlation = false);
  // Clones into the owner in idMap's (or the owner's) database; symbol table
  // records referenced by the clones are matched by name in the
  // destination (cloned when missing, replaced or kept as drc says).
  void wblockCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId, OdDbIdMapping& idMap,
                          OdDb::DuplicateRecordCloning drc, bool deferXlation = false);
  // A new database with the given objects in its model space (the base
  // point becomes INSBASE); wblock() gives the whole drawing.
  OdDbDatabasePtr wblock(const OdDbObjectIdArray& outObjIds, const OdGePoint3d& basePoint);
  OdDbDatabasePtr wblock();
  // Translates the ids of the clones queued in idMap (deferred translation).
  void translateClonedIds(OdDbIdMapping& idMap);

  // ---- files ---------------------------------------------------------------
  // Reads a drawing into this (empty) database; on failure throws OdError
  // (eInvalidDrawing, eInvalidFileVersion, eFileReadError, ePasswordIncorrect,
  // eCantOpenFile, ...) and the database stays empty.
  void readFile(const OdString& fileName, bool partialLoad = false,
                Oda::FileShareMode shareMode = Oda::kShareDenyWrite, const OdString& password = OdString(),
                bool allowCPConversion = false);
  // Writes the drawing: a new file that replaces fileName only when complete.
  // kDxf writes ASCII DXF (AC1015 for versions up to the 2004 generation,
  // AC1027 for later ones); kDxb is not supported. A failure throws
  // OdError_FileWriteError and leaves the old file as it was.
  void writeFile(const OdString& fileName, OdDb::SaveType type = OdDb::kDwg,
                 OdDb::DwgVersion version = OdDb::kDHL_CURRENT, bool saveThumbnailImage = true,
                 int dxfPrecision = 16);
  // Writes the drawing into a stream. A file stream replaces its file only
  // when it is released complete; a failed write throws OdError_FileWriteError.
  void writeFile(OdStreamBuf* pStream, OdDb::SaveType type, OdDb::DwgVersion version,
                 bool saveThumbnailImage = true, int dxfPrecision = 16);
  // Lets go of the file the drawing was read from (read whole: nothing is held).
  void closeInput() {}
  void save();
  void saveAs(const OdString& fileName, OdDb::DwgVersion version = OdDb::kDHL_CURRENT);
  // The file the drawing was read from or last saved to.
  OdString getFilename() const;
  // True while readFile fills the drawing (the database being filled included).
  bool isDatabaseLoading() const;
  // Work that needs the whole drawing (an object laid out among the objects
  // filed after it): while the drawing is read, run once every object is
  // read (in the order asked, before loading ends); otherwise run now. Safe
  // from the threads that read objects.
  void runWhenRead(std::function<void()> work);
  OdDb::DwgVersion originalFileVersion(OdDb::MaintReleaseVer* pMaintReleaseVer = nullptr) const;
  // A password for the next saves (empty: none). The file keeps only a
  // salted key check and encrypts the objects; the password itself is not kept.
  void setPassword(const OdString& password);
  bool hasPassword() const;

  // Preview image (any bytes; the system stores PNG or BMP data).
  void setThumbnailBitmap(const void* pData, OdUInt32 dataLength);
  const void* thumbnailBitmap(OdUInt32& dataLength) const;
  OdBinaryData thumbnailBitmap() const;

  // Changes since the last save or read.
  bool isModified() const;
  bool isEmpty() const;

  // Loads linetypes from a linetype file ("*" or a name pattern with * and ?).
  void loadLineTypeFile(const OdString& ltName, const OdString& fileName,
                        OdDb::DuplicateLinetypeLoading dlt = OdDb::kDltNotApplicable,
                        OdDb::TextFileEncoding encoding = OdDb::kTextFileEncodingDefault);
  void auditDatabase(OdDbAuditInfo* pAuditInfo);
  // Keeps in ids only the objects that nothing of the drawing points at
  // (ownership is no use); the header's current symbols count as references.
  void purge(OdDbObjectIdArray& ids) const;
  // Made on first use; it stays with this database object.
  OdFileDependencyManagerPtr fileDependencyManager() const;

  OdDbDatabaseImpl* impl() const { return m_pImpl.get(); }

protected:
  OdDbDatabase();
  ~OdDbDatabase() override;

private:
  friend class OdDbDatabaseImpl;
  std::unique_ptr<OdDbDatabaseImpl> m_pImpl;
};

// The drawing's own upkeep (data a module sets up when a drawing is shown), not
// an edit: while the scope lives nothing is recorded for undo, and it leaves
// the modified flag as it found it.
class OdDbUpkeepScope
{
public:
  explicit OdDbUpkeepScope(OdDbDatabase* pDb);
  ~OdDbUpkeepScope();
  OdDbUpkeepScope(const OdDbUpkeepScope&) = delete;
  OdDbUpkeepScope& operator=(const OdDbUpkeepScope&) = delete;

private:
  OdDbDatabase* m_pDb;
  bool m_wasModified;
};

// An entity of the database drawing: upkeep (no undo, the modified flag as
// found), and the database answers isDrawing() while one lives. Changes
// made meanwhile reach the database's reactors as usual; the graphics
// system records the changed objects again, but not the drawable that made
// them, so a drawable that writes while it draws does not draw again and
// again.
class OdDbDrawingScope : public OdDbUpkeepScope
{
public:
  explicit OdDbDrawingScope(OdDbDatabase* pDb);
  ~OdDbDrawingScope();

private:
  OdDbDatabase* m_pDrawn;
};

// Write opens made while it lives record no undo state of their own: the
// object's setters record what they change, the whole state before the first
// change that asks for it (assertWriteEnabled) or their own record of one
// field (undoFiler). For walks that change objects only through their
// setters, so that a colour or visibility change records only that field.
class OdDbSetterUndoScope
{
public:
  explicit OdDbSetterUndoScope(OdDbDatabase* pDb);
  ~OdDbSetterUndoScope();
  OdDbSetterUndoScope(const OdDbSetterUndoScope&) = delete;
  OdDbSetterUndoScope& operator=(const OdDbSetterUndoScope&) = delete;

private:
  OdDbDatabase* m_pDb;
};

// Reads a drawing into a new database with pServices (null: none); throws
// OdError as OdDbDatabase::readFile does, and returns nothing then.
OdDbDatabasePtr odDbReadDrawing(const OdString& fileName, OdDbHostAppServices* pServices,
                                const OdString& password = OdString());
// The save type a file name asks for: kDxf for a ".dxf" name (in any letter
// case), the drawing format for every other.
OdDb::SaveType odDbSaveTypeFor(const OdString& fileName);
// A new database holding the content of a new drawing.
OdDbDatabasePtr odDbCreateDatabase(OdDbHostAppServices* pServices,
                                   OdDb::MeasurementValue measurement = OdDb::kEnglish);

// Layout objects are made by their class (registered by the entity set);
// this hook fills a new layout (name, block record, tab order) when the
// database makes one. Null: the layout keeps its defaults.
typedef void (*OdDbLayoutInitializer)(OdDbObject* pLayout, const OdString& name, const OdDbObjectId& blockId,
                                      int tabOrder);
void odDbSetLayoutInitializer(OdDbLayoutInitializer initializer);
// Objects the database makes by class name for a new drawing (the materials
// "ByBlock", "ByLayer", "Global") get their name through this hook.
typedef void (*OdDbNamedObjectInitializer)(OdDbObject* pObject, const OdString& name);
void odDbSetNamedObjectInitializer(OdDbNamedObjectInitializer initializer);
// Called at the end of OdDbDatabase::initialize (the entity set adds its
// standard objects, such as visual styles, there).
typedef void (*OdDbInitializeHook)(OdDbDatabase* pDb);
void odDbSetInitializeHook(OdDbInitializeHook hook);
// The block record of a layout object, through the same class's hook.
typedef OdDbObjectId (*OdDbLayoutBlockGetter)(const OdDbObject* pLayout);
void odDbSetLayoutBlockGetter(OdDbLayoutBlockGetter getter);

#endif
