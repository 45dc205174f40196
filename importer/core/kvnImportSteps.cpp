/*
 * Reads one model file into a drawing and does the geometry, naming and unit work around that.
 * Control centres on runImportReader, which picks a reader by options.importerHelperType and
 * reports through a bool, up to two object ids and a failure text. The pivot functions share one
 * numbering, 0 to 14, over the corners, face centres and centre of a bounding box; a move carries
 * the chosen point to the world origin. readImportedDrawing opens a finished drawing file instead
 * and brings it to the wanted units. No state is kept between calls; services are looked up by the
 * caller or on the spot.
 */
#include "kvnImportSteps.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingUnits.h"
#include "kvnPackageImport.h"
#include "kvnDbCoreModule.h"

#include "OdDbBlockReference.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

// A pointer may come back null. runImportReader tests the one it needs just before use and turns
// null into a failure text, so a missing reader matters only to the file kinds that use it.
kvnImporterServices kvnImporterServices::find()
{
  kvnImporterServices services;
  services.assimp = kvnFindService<IkvnAssimpImporter>();
  services.skp = kvnFindService<IkvnSkpImporter>();
  services.legacy = kvnFindService<IkvnImporter>();
  services.multi = kvnFindService<IkvnMultiImporter>();
  services.ptf = kvnFindService<IkvnPtfImporter>();
  services.revit = kvnFindService<IkvnRevitImporter>();
  return services;
}

namespace
{
// Indexed by pivot number, so the order must match the cases of pivotPoint, and the count of 15 is
// repeated as the bound in pivotName. Top means high Z, front means low Y and left means low X.
const char* const kPivotNames[] = {
  "Center",          "Top Center",        "Bottom Center",      "Left Center",    "Right Center",
  "Front Center",    "Back Center",       "Front Left Top",     "Front Right Top", "Front Left Bottom",
  "Front Right Bottom", "Back Left Top",  "Back Right Top",     "Back Left Bottom", "Back Right Bottom"};

// A default-constructed extents object is inverted, with its minimum above its maximum, so this
// rejects a box to which nothing was added. Flat boxes pass, since equal coordinates are allowed.
bool isValidBox(const OdGeExtents3d& box)
{
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  return hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z;
}

// The entity must already be open for write. For a box from (2,0,0) to (4,2,2) and pivot 2 the
// point is (3,1,0), so the entity moves by (-3,-1,0).
void translateToPivot(OdDbEntity* pEntity, const OdGeExtents3d& box, int pivotIndex)
{
  const OdGePoint3d pivot = pivotPoint(box, pivotIndex);
  pEntity->transformBy(OdGeMatrix3d::translation(OdGePoint3d::kOrigin - pivot));
}

QString readerMissing(const char* reader)
{
  return QStringLiteral("The %1 reader is not available").arg(QLatin1String(reader));
}
} // namespace

// An index outside 0 to 14 yields the origin, which makes a move based on it a zero translation.
OdGePoint3d pivotPoint(const OdGeExtents3d& extents, int pivotIndex)
{
  const OdGePoint3d& lo = extents.minPoint();
  const OdGePoint3d& hi = extents.maxPoint();
  const double mx = (hi.x - lo.x) * 0.5 + lo.x;
  const double my = (hi.y - lo.y) * 0.5 + lo.y;
  const double mz = (hi.z - lo.z) * 0.5 + lo.z;
  switch (pivotIndex)
  {
  case 0: return OdGePoint3d(mx, my, mz);
  case 1: return OdGePoint3d(mx, my, hi.z);
  case 2: return OdGePoint3d(mx, my, lo.z);
  case 3: return OdGePoint3d(lo.x, my, mz);
  case 4: return OdGePoint3d(hi.x, my, mz);
  case 5: return OdGePoint3d(mx, lo.y, mz);
  case 6: return OdGePoint3d(mx, hi.y, mz);
  case 7: return OdGePoint3d(lo.x, lo.y, hi.z);
  case 8: return OdGePoint3d(hi.x, lo.y, hi.z);
  case 9: return OdGePoint3d(lo.x, lo.y, lo.z);
  case 10: return OdGePoint3d(hi.x, lo.y, lo.z);
  case 11: return OdGePoint3d(lo.x, hi.y, hi.z);
  case 12: return OdGePoint3d(hi.x, hi.y, hi.z);
  case 13: return OdGePoint3d(lo.x, hi.y, lo.z);
  case 14: return OdGePoint3d(hi.x, hi.y, lo.z);
  default: return OdGePoint3d(0, 0, 0);
  }
}

const char* pivotName(int pivotIndex)
{
  return pivotIndex >= 0 && pivotIndex < 15 ? kPivotNames[pivotIndex] : "";
}

// Consumes the caller's pointer: a non-null pEntity is null on return, whether or not anything
// moved.
void moveEntityToOrigin(OdDbEntityPtr& pEntity, int pivotIndex)
{
  if (pEntity.isNull())
    return;
  // The raw pointer outlives the temporary smart pointer from cast because pEntity still holds the
  // object.
  if (OdDbBlockReference* pReference = OdDbBlockReference::cast(pEntity.get()).get())
  {
    pEntity->upgradeOpen();
    // A block reference goes by its insertion point, so pivotIndex has no effect here and its
    // visible geometry may lie away from the origin.
    pReference->setPosition(OdGePoint3d::kOrigin);
  }
  else
  {
    OdGeExtents3d box;
    if (pEntity->getGeomExtents(box) == eOk && isValidBox(box))
    {
      pEntity->upgradeOpen();
      translateToPivot(pEntity.get(), box, pivotIndex);
    }
  }
  pEntity.release();
}

// Unlike moveEntityToOrigin, this places block references by their extents too, so the pivot
// counts for them. safeOpenObject throws OdError for an id that cannot be opened, so a null id is
// not quietly ignored.
void moveImportedToPivot(const OdDbObjectId& id, int pivotIndex)
{
  OdDbEntityPtr pEntity = id.safeOpenObject();
  OdGeExtents3d box;
  if (pEntity->getGeomExtents(box) != eOk || !isValidBox(box))
    return;
  pEntity->upgradeOpen();
  translateToPivot(pEntity.get(), box, pivotIndex);
}

// Works in two passes so that the entities keep their positions relative to each other: first the
// union of all boxes, then one shared translation. With boxes spanning x 0 to 2 and 8 to 10, pivot
// 0 lies at x 5, and they end at -5 to -3 and 3 to 5.
void moveModelSpaceToPivot(OdDbBlockTableRecordPtr pModelSpace, int pivotIndex)
{
  if (pModelSpace.isNull())
    return;
  pModelSpace->upgradeOpen();
  OdGeExtents3d box;
  for (OdDbObjectIteratorPtr it = pModelSpace->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEntity = OdDbEntity::cast(it->objectId().openObject());
    OdGeExtents3d one;
    if (!pEntity.isNull() && pEntity->getGeomExtents(one) == eOk && isValidBox(one))
      box.addExt(one);
  }
  // Still inverted when no entity gave usable extents, for instance in an empty model space;
  // nothing is moved then.
  if (!isValidBox(box))
    return;
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGePoint3d::kOrigin - pivotPoint(box, pivotIndex));
  for (OdDbObjectIteratorPtr it = pModelSpace->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEntity = OdDbEntity::cast(it->objectId().openObject(OdDb::kForWrite));
    // Entities without usable extents did not shape the box but are moved as well, so they stay
    // aligned with the rest.
    if (!pEntity.isNull())
      pEntity->transformBy(move);
  }
}

// The suffix test ignores case and the name keeps its spelling: "Plan.DWT" stays as it is, "Plan"
// becomes "Plan.dwt".
QString importTemplateName(const QString& importTemplateFile)
{
  if (importTemplateFile.toLower().endsWith(QLatin1String(".dwt")))
    return importTemplateFile;
  return importTemplateFile + QStringLiteral(".dwt");
}

// Returns null both when one of the three services is missing and when the file cannot be read.
// The services are checked first, so no drawing is opened that could not be finished.
OdDbDatabasePtr readImportedDrawing(const QString& path, qint32 targetUnits)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  IkvnDrawingUnits* units = kvnFindService<IkvnDrawingUnits>();
  if (!documents || !identities || !units)
    return OdDbDatabasePtr();
  OdDbDatabasePtr pDb = documents->readDrawingFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo,
                                                   OdPassword());
  if (pDb.isNull())
    return pDb;
  identities->drawingGuid(pDb.get(), true);
  kvnChangeDrawingUnit(pDb.get(), OdDb::UnitsValue(targetUnits), false);
  units->checkDrawingUnits(pDb.get());
  return pDb;
}

// True does not promise ids: Assimp and SketchUp are handed both, the legacy, package, PTF and
// Revit readers only referenceId, and the FBX branch sets neither. Callers must test an id before
// opening it.
bool runImportReader(const LoadingOptions& options, OdDbDatabase* pDb, const kvnImporterServices& services,
                     OdDbObjectId& referenceId, OdDbObjectId& blockId, QString& failure)
{
  const QByteArray path = options.sourceFilename.toUtf8();
  const OdString odPath = OdString::fromQString(options.sourceFilename);
  try
  {
    switch (options.importerHelperType)
    {
    // These kinds have no reader to run at this step, so they succeed with both ids untouched.
    case ImporterHelperType::None:
    case ImporterHelperType::Dwf:
    case ImporterHelperType::Drawing:
    case ImporterHelperType::DrawingTemplate:
      return true;
    case ImporterHelperType::Assimp:
      // The comma operator stores the text first and then returns false; the other short failure
      // exits use the same form.
      if (!services.assimp)
        return failure = readerMissing("general 3D"), false;
      if (!services.assimp->import(path, options, pDb, referenceId, blockId))
        return failure = QStringLiteral("The model file could not be imported"), false;
      return true;
    case ImporterHelperType::SketchUp:
    {
      if (!services.skp)
        return failure = readerMissing("SketchUp"), false;
      const int loaded = services.skp->loadModel(path, pDb, options);
      // Zero means success in both calls, and importModel runs only after a successful load. If
      // loadModel gives 3, importModel is skipped and the message ends in "(3)".
      const int read = loaded == 0 ? services.skp->importModel(referenceId, blockId) : loaded;
      if (read != 0)
        return failure = QStringLiteral("The SketchUp file could not be imported (%1)").arg(read), false;
      return true;
    }
    case ImporterHelperType::LegacyNative:
      if (!services.legacy)
        return failure = readerMissing("legacy project"), false;
      if (!services.legacy->import(odPath, pDb, referenceId))
      {
        // With the reader's own reason where it gave one.
        const QString why = services.legacy->lastFailure();
        failure = QStringLiteral("The legacy project file could not be imported");
        if (!why.isEmpty())
          failure += QStringLiteral(": ") + why;
        return false;
      }
      return true;
    case ImporterHelperType::Package:
      // The outcome is judged by referenceId rather than by a return value, and the failure text
      // is left to the callee. The temporary smart pointer adds its own reference to pDb, so the
      // caller's hold on the database is unaffected.
      importPackageFile(OdDbDatabasePtr(pDb), options.sourceFilename, options.enableSmoothNormalsAngle,
                        options.smoothNormalsAngle, options.enableEdgeVisibilityAngle, options.createBackFaces,
                        referenceId, &failure);
      return !referenceId.isNull();
    case ImporterHelperType::FbxAlembic:
    {
      OdDbEntityPtr pScene =
        kvnDbCoreModule::importFbx(pDb, odPath, options.importMaterials, options.useMaterialAliases,
                                   options.useHeuristicMaterialMatch, options.useExistingMaterialsIfAny,
                                   options.preserveImportedMapsAndColors);
      if (pScene.isNull())
        return failure = QStringLiteral("The FBX or Alembic file could not be imported"), false;
      // The option is one-based with 0 for no move, while pivots are zero-based: 1 selects pivot
      // 0, the centre, and 15 selects pivot 14. pScene is null after the call.
      if (options.moveToOrigin > 0)
        moveEntityToOrigin(pScene, options.moveToOrigin - 1);
      return true;
    }
    case ImporterHelperType::Ptf:
      if (!services.ptf)
        return failure = readerMissing("PTF"), false;
      if (!services.ptf->import(options, pDb, 1e-10, referenceId))
      {
        const QString why = services.ptf->lastFailure();
        failure = QStringLiteral("The PTF file could not be imported");
        if (!why.isEmpty())
          failure += QStringLiteral(": ") + why;
        return false;
      }
      return true;
    case ImporterHelperType::RevitExchange:
      if (!services.revit)
        return failure = readerMissing("Revit exchange"), false;
      if (!services.revit->import(options, pDb, referenceId))
      {
        const QString why = services.revit->lastFailure();
        failure = QStringLiteral("The Revit exchange package could not be imported");
        if (!why.isEmpty())
          failure += QStringLiteral(": ") + why;
        return false;
      }
      return true;
    }
  }
  catch (const OdError& error)
  {
    // Only OdError is turned into a failure text; other exception types pass on to the caller. The
    // fallback keeps the text from being empty when the error has no description.
    failure = error.description().toQString();
    if (failure.isEmpty())
      failure = QStringLiteral("The import failed");
    return false;
  }
  return true;
}

// Only builds a name and creates nothing. The result lies in the destination's own folder and
// keeps its suffix, and a fresh UUID of 32 hexadecimal digits keeps parallel builds apart:
// "/a/b.c.dwg" gives "/a/.b.c.<digits>.dwg".
QString temporaryBuildPath(const QString& destination)
{
  const QFileInfo info(destination);
  return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QLatin1Char('.') +
         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".") + info.suffix();
}
