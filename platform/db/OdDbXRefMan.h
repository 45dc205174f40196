#ifndef OD_DB_XREF_MAN_H
#define OD_DB_XREF_MAN_H

// External references. A block table record with a path (setPathName) is an
// external reference; loading reads the drawing the path names through the
// host drawing's services and keeps it as the record's external database,
// in memory only (nothing of it is filed with the host). The external
// database knows its record in the host (xrefBlockId), so a walk up from any
// nested reference finds the drawing that is no reference itself.
//
//   OdDbXRefMan::load(pRecord);                 // eOk, or eFileNotFound and the record stays unloaded
//   OdDbDatabase* pXref = OdDbXRefMan::xrefDatabase(pRecord);
//   OdDbXRefMan::hostDatabase(pXref) == pRecord->database()
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <vector>


class OdDbXRefMan
{
public:
  // Reads the record's drawing. A path that names a drawing being loaded
  // higher up the same chain is a cycle: eInvalidInput, nothing loaded.
  // Relative paths are taken from the host drawing's folder.
  static OdResult load(OdDbBlockTableRecord* pRecord);
  // The same for the external-reference block of that name in the drawing.
  static OdResult load(OdDbDatabase* pHost, const OdString& blockName);
  // A new external-reference block of the name that points at the path, in
  // the host's block table, loaded when its drawing can be read (else left
  // unresolved with its path). Null, and the reason in pResult, for an empty
  // or taken name or an empty path.
  static OdDbObjectId attach(OdDbDatabase* pHost, const OdString& path, const OdString& blockName, bool overlay,
                             OdResult* pResult = nullptr);
  // Makes a loaded external reference an ordinary block: the model space of
  // its drawing becomes the block's own entities, and the symbol records
  // they use come along, each named "<block>$<n>$<name>" (plain bind) or
  // merged with the host's records of the same name (insert bind).
  static OdResult bind(OdDbBlockTableRecord* pRecord, bool insertBind);
  static void unload(OdDbBlockTableRecord* pRecord);
  // Every external reference of the drawing.
  static void unloadAll(OdDbDatabase* pHost);
  // Loads every external reference of the drawing that is not loaded.
  static void loadAll(OdDbDatabase* pHost);

  // The loaded drawing of a record; null when unloaded or not resolved.
  static OdDbDatabase* xrefDatabase(const OdDbBlockTableRecord* pRecord);
  static bool isResolved(const OdDbBlockTableRecord* pRecord);
  // What a reference to the block shows: the block itself, or for an
  // external reference the model space of its drawing (null when unresolved).
  static OdDbBlockTableRecordPtr drawnBlock(const OdDbBlockTableRecord* pBlock);
  // The record of the host drawing that holds an external database; null
  // for a drawing that is no external database.
  static OdDbObjectId xrefBlockId(const OdDbDatabase* pXrefDb);
  // The drawing holding the external database (one level up); null for none.
  static OdDbDatabase* hostDatabase(const OdDbDatabase* pXrefDb);

  // The reference graph below a drawing: every loaded external database,
  // depth first, each once (a cycle is not followed again).
  static std::vector<OdDbDatabase*> referencedDatabases(OdDbDatabase* pHost);
};

// The extension's spelling of attach: a new external-reference block of the
// name for the drawing at the path (the password and the drawing already
// read are not used: the drawing is read through the host's services).
class OdDbXRefManExt
{
public:
  static OdDbObjectId addNewXRefDefBlock(OdDbDatabase* pHost, const OdString& path, const OdString& blockName,
                                         bool overlay, const OdString& password = OdString(),
                                         OdDbDatabase* pXrefDb = nullptr)
  {
    (void)password;
    (void)pXrefDb;
    return OdDbXRefMan::attach(pHost, path, blockName, overlay);
  }
};

#endif
