#ifndef KVN_IMPORT_STEPS_H
#define KVN_IMPORT_STEPS_H

// The steps the dispatcher and the import command share: the services by id,
// the template rule, a new drawing from a template, the reader of an
// importer type, and the move of the imported model to its pivot.
#include "kvnImporterInterfaces.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

#include <QString>

class OdEdUserIO;

// The six importer services as their interfaces; a missing one is null.
struct kvnImporterServices
{
  IkvnAssimpImporter* assimp = nullptr;
  IkvnSkpImporter* skp = nullptr;
  IkvnImporter* legacy = nullptr;
  IkvnMultiImporter* multi = nullptr;
  IkvnPtfImporter* ptf = nullptr;
  IkvnRevitImporter* revit = nullptr;

  static kvnImporterServices find();
};

// The point of an extents box for a pivot index (0..14); the origin for any other.
OdGePoint3d pivotPoint(const OdGeExtents3d& extents, int pivotIndex);
// The English name of a pivot index; empty outside 0..14.
const char* pivotName(int pivotIndex);

// A block reference goes to the origin; any other entity is moved so that
// its pivot lies there (nothing with empty extents). The entity is released.
void moveEntityToOrigin(OdDbEntityPtr& pEntity, int pivotIndex);
// Moves the entity of the id so that the pivot of its extents lies at the
// origin; an object that is not an entity raises the class error.
void moveImportedToPivot(const OdDbObjectId& id, int pivotIndex);
// Every entity of the block moved by the opposite of the pivot of their extents.
void moveModelSpaceToPivot(OdDbBlockTableRecordPtr pModelSpace, int pivotIndex);

// The template: the name as it is when it ends in ".dwt" (any case), else with ".dwt".
QString importTemplateName(const QString& importTemplateFile);

// Reads a drawing file made for an import: a new identity, the units set and
// checked. Null without host services or when it cannot be read.
OdDbDatabasePtr readImportedDrawing(const QString& path, qint32 targetUnits);

// The reader of the record's importer type on the drawing. False with the
// reader's text when it failed, threw or is not there; the reference and
// block it wrote otherwise. An FBX scene is moved to its pivot here.
bool runImportReader(const LoadingOptions& options, OdDbDatabase* pDb, const kvnImporterServices& services,
                     OdDbObjectId& referenceId, OdDbObjectId& blockId, QString& failure);

// A free temporary name for a build beside the destination, in its folder.
QString temporaryBuildPath(const QString& destination);

#endif
