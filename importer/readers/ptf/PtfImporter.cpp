/*
 * Imports PTF files into a drawing as block references. PtfImporter::import either places one file
 * in the model space of the given drawing, or hands a list to importList, which makes a drawing
 * from a template for each file and attaches it as an external reference. Both go through
 * importPtfFile, which reads the document, creates layers and materials, has buildMeshes fill a
 * new block and then inserts that block. Failures come back as exceptions or as a text, and import
 * turns them into m_lastFailure and a warning. The colour palette is shared by all imports in the
 * process.
 */
#include "PtfImporter.h"
#include "kvnSafeRemoval.h"
#include "OdParallelFor.h"

#include "kvnAssimpMaterials.h"
#include "kvnMeshReducer.h"
#include "kvnMetalWords.h"
#include "kvnRenderSessionsSuspended.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingUnits.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbXRefMan.h"
#include "OdError.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace kvn
{
namespace
{
// Without a drawing or its host services the text is dropped silently, so callers may pass a null
// pDb.
void warn(OdDbDatabase* pDb, const QString& text)
{
  if (OdDbHostAppServices* services = pDb ? pDb->appServices() : nullptr)
    services->warning(OdString::fromQString(text));
}

QString ptfFailureText(const QString& path, const PtfException& error)
{
  // A line number of zero or less is reported as the end of the file.
  const QString where = error.line() > 0 ? QStringLiteral("line %1").arg(error.line())
                                         : QStringLiteral("the end of the file");
  return QStringLiteral("%1: %2 (reading stopped at %3)")
    .arg(QDir::toNativeSeparators(path), QString::fromUtf8(error.what()), where);
}

IkvnPhysicsMaterialsModule* materialService() { return kvnFindService<IkvnPhysicsMaterialsModule>(); }

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// The drawings of a list import, written beside their final names until every
// file went through.
struct WrittenDrawing
{
  QString temporary;
  QString path;
  QString baseName;
};

void removeTemporaries(const std::vector<WrittenDrawing>& written)
{
  for (const WrittenDrawing& w : written)
    kvnRemoveFile(w.temporary);
}

// On success resultId is the last reference attached. On failure the result is false with the
// reason in failure, except that exceptions from importPtfFile pass through once the temporary
// files are removed.
bool importList(const LoadingOptions& options, OdDbDatabase* pDb, double tolerance, OdDbObjectId& resultId,
                kvn::utils::color::Palette& palette, QString& failure)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  IkvnDrawingUnits* units = kvnFindService<IkvnDrawingUnits>();
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  // The comma expression sets the message first and then returns false; the other failure exits of
  // this function use the same form.
  if (!projects || !documents || !identities || !units)
    return failure = QStringLiteral("No project is open: the import template cannot be found"), false;
  const QString templatePath = projects->projectPathForKind(10, static_cast<OdDbDatabase*>(nullptr), true) +
                               QDir::separator() + options.importTemplateFile;
  std::vector<WrittenDrawing> written;
  for (const QString& file : options.sourceFiles())
  {
    const auto entry = options.fileNames().find(file);
    if (entry == options.fileNames().end())
    {
      removeTemporaries(written);
      return failure = QDir::toNativeSeparators(file) + QStringLiteral(": the file has no destination name"), false;
    }
    // Only the base name of the listed destination counts, up to its first dot; the folder comes
    // from destinationFilename. With "hall.v2.dwg" listed and "/out/site.dwg" as destination, the
    // drawing becomes "/out/hall.dwg".
    const QString baseName = QFileInfo(entry.value()).baseName();
    const QString dwgPath =
      QFileInfo(options.destinationFilename).path() + QDir::separator() + baseName + QStringLiteral(".dwg");
    if (!QFileInfo(templatePath).isFile())
    {
      removeTemporaries(written);
      return failure = QStringLiteral("The import template %1 does not exist").arg(QDir::toNativeSeparators(templatePath)),
             false;
    }
    OdDbDatabasePtr pNew = documents->readDrawingFile(OdString::fromQString(templatePath), false, false,
                                                      Oda::kShareDenyNo, OdPassword());
    if (pNew.isNull())
    {
      removeTemporaries(written);
      return failure = QStringLiteral("The import template could not be read"), false;
    }
    identities->drawingGuid(pNew.get(), true);
    kvnChangeDrawingUnit(pNew.get(), OdDb::UnitsValue(options.drawingUnits()), false);
    units->checkDrawingUnits(pNew.get());
    // The cache holds ids of blocks in pNew, which mean nothing in another drawing, so each file
    // gets a fresh one.
    PtfBlockCache cache;
    OdDbObjectId inner;
    bool imported = false;
    try
    {
      imported = importPtfFile(file.toStdWString(), options, pNew.get(), tolerance, pNew->getModelSpaceId(),
                               OdGeMatrix3d::kIdentity, cache, inner, palette);
    }
    catch (...)
    {
      // The drawings written for earlier files are known only to this function, so they are
      // removed before the exception travels on to import.
      removeTemporaries(written);
      throw;
    }
    if (!imported)
    {
      removeTemporaries(written);
      return failure = QDir::toNativeSeparators(file) + QStringLiteral(": nothing to import"), false;
    }
    const QFileInfo target(dwgPath);
    // The temporary file lies in the target's folder, so the later rename stays within one
    // directory, and the UUID keeps it apart from other files there. "/out/hall.dwg" waits as
    // "/out/.hall.", 32 hex digits and ".dwg".
    WrittenDrawing w{target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() + QLatin1Char('.') +
                       QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".dwg"),
                     dwgPath, baseName};
    pNew->closeInput();
    try
    {
      pNew->writeFile(OdString::fromQString(w.temporary), OdDb::kDwg, OdDb::DwgVersion(33), false);
    }
    catch (const OdError&)
    {
      // This drawing is not in written yet, since it is added only after a successful write, so a
      // partly written file has to be removed separately.
      kvnRemoveFile(w.temporary);
      removeTemporaries(written);
      return failure = QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(dwgPath)), false;
    }
    written.push_back(w);
  }
  // Each pass above either adds a drawing or returns, so this is reached only when the list had no
  // files.
  if (written.empty())
    return failure = QStringLiteral("No PTF file was listed"), false;
  // Every file went through: the drawings take their names, then are attached.
  for (size_t i = 0; i < written.size(); ++i)
    if (std::rename(QFile::encodeName(written[i].temporary).constData(),
                    QFile::encodeName(written[i].path).constData()) != 0)
    {
      // Drawings before i already have their final names and stay; the rest are still temporary
      // and are removed. If the third of four fails, i is 2 and two temporaries go.
      for (size_t k = i; k < written.size(); ++k)
        kvnRemoveFile(written[k].temporary);
      return failure = QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(written[i].path)),
             false;
    }
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> attached;
  // Takes back what was added to pDb when a later drawing cannot be attached. Going backwards
  // erases each reference before the block definition it points to. The drawing files on disk are
  // left alone.
  const auto undo = [&attached] {
    for (auto it = attached.rbegin(); it != attached.rend(); ++it)
      if (OdDbObjectPtr object = it->openObject(OdDb::kForWrite))
        object->erase();
  };
  for (const WrittenDrawing& w : written)
  {
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    // The name is looked up afresh on each pass, because the block attached in the pass before may
    // have taken it.
    const OdString name = uniqueBlockName(OdString::fromQString(w.baseName), blocks.get());
    const OdDbObjectId block = OdDbXRefManExt::addNewXRefDefBlock(pDb, OdString::fromQString(w.path), name, false);
    if (block.isNull())
    {
      undo();
      return failure = QStringLiteral("%1 could not be attached").arg(QDir::toNativeSeparators(w.path)), false;
    }
    // Recorded at once, so that undo also removes the definition if its reference cannot be
    // appended.
    attached.push_back(block);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(pDb);
    reference->setBlockTableRecord(block);
    reference->setBlockTransform(OdGeMatrix3d::kIdentity);
    const OdDbObjectId id = space->appendOdDbEntity(reference);
    if (id.isNull())
    {
      undo();
      return failure = QStringLiteral("%1 could not be attached").arg(QDir::toNativeSeparators(w.path)), false;
    }
    attached.push_back(id);
    resultId = id;
  }
  return true;
}
} // namespace

// The palette lives as long as the process. It starts empty and import fills it, so code that
// takes it from here before any import gets an empty one.
kvn::utils::color::Palette& ptfModulePalette()
{
  static kvn::utils::color::Palette s_palette;
  return s_palette;
}

// Returns whether something was imported. PtfException, OdError and std::exception do not leave
// this method: each becomes a text in m_lastFailure, which is cleared at the start and so
// describes the latest call only.
bool PtfImporter::import(const LoadingOptions& options, OdDbDatabase* pDb, double tolerance, OdDbObjectId& id)
{
  m_lastFailure.clear();
  kvn::utils::color::Palette& palette = ptfModulePalette();
  if (palette.empty())
    kvn::utils::color::setPalette(kvn::utils::color::getColorIndicesXmlWhiteFile(), palette, nullptr);
  kvnRenderSessionsSuspended suspended;
  // Names the file in messages for errors that carry no path of their own; for a list this is the
  // first source. PtfException brings its own file and line instead.
  const QString file = options.sourceFiles().isEmpty() ? options.sourceFilename : options.sourceFiles().first();
  bool result = false;
  QString failure;
  try
  {
    if (options.sourceFiles().isEmpty())
    {
      PtfBlockCache cache;
      if (!pDb)
        failure = QStringLiteral("No drawing to import into");
      else
      {
        result = importPtfFile(options.sourceFilename.toStdWString(), options, pDb, tolerance, pDb->getModelSpaceId(),
                               OdGeMatrix3d::kIdentity, cache, id, palette);
        // importPtfFile gives no reason when it returns false, so a general one is supplied here.
        if (!result)
          failure = QDir::toNativeSeparators(options.sourceFilename) + QStringLiteral(": nothing to import");
      }
    }
    else if (!pDb)
      failure = QStringLiteral("No drawing to import into");
    else
      result = importList(options, pDb, tolerance, id, palette, failure);
  }
  catch (const PtfException& error)
  {
    failure = ptfFailureText(QString::fromStdWString(error.file()), error);
    result = false;
  }
  catch (const OdError& error)
  {
    failure = QDir::toNativeSeparators(file) + QStringLiteral(": ") + error.description().toQString();
    result = false;
  }
  catch (const std::exception& error)
  {
    failure = QDir::toNativeSeparators(file) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    result = false;
  }
  // Released before the warning is issued, not at the end of the scope, and on the failure paths
  // caught above as well.
  suspended.release();
  if (!result)
  {
    m_lastFailure = failure;
    if (!failure.isEmpty())
      warn(pDb, failure);
  }
  return result;
}

// Returns false when there is nothing to place: no drawing, no usable owner, no such file or an
// empty document. The first use of a path reads the file and fills a block; further uses with the
// same cache only add another reference to it. A cache therefore belongs to one drawing.
bool importPtfFile(const std::wstring& path, const LoadingOptions& options, OdDbDatabase* pDb, double tolerance,
                   const OdDbObjectId& ownerId, const OdGeMatrix3d& transform, PtfBlockCache& cache,
                   OdDbObjectId& resultId, kvn::utils::color::Palette& palette)
{
  if (!pDb || ownerId.isNull() || ownerId.isErased())
    return false;
  const QString qPath = QString::fromStdWString(path);
  if (!QFileInfo(qPath).isFile())
    return false;
  OdDbObjectId blockId;
  const auto cached = cache.find(path);
  if (cached != cache.end())
    blockId = cached->second;
  else
  {
    PtfDocument document;
    readPtfDocument(document, path);
    // Prepared in any case, but thrown or quoted only when elements were left out; the file is set
    // so that the message can name it.
    PtfException firstLeftOut(document.firstLeftOut, document.firstLeftOutLine);
    firstLeftOut.setFile(path);
    if (document.elements.empty() && document.instances.empty())
    {
      // Nothing but elements that do not read: refused with the first one's reason.
      if (document.elementsLeftOut)
        throw firstLeftOut;
      return false;
    }
    if (document.elementsLeftOut)
      warn(pDb, QStringLiteral("%1 element(s) that could not be read left out, the first: %2")
                  .arg(document.elementsLeftOut)
                  .arg(ptfFailureText(qPath, firstLeftOut)));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    // The UUID keeps a second import of the same file from clashing with the block of the first;
    // the source path is kept in the block's comments.
    block->setName(OdString::fromQString(QStringLiteral("Imported PTF [") + QUuid::createUuid().toString() +
                                         QLatin1Char(']')));
    block->setComments(OdString::fromQString(qPath));
    block->setBlockScaling(OdDbBlockTableRecord::kAny);
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // The block joins the table before it has content, which gives it the id needed for the cache
    // and for the reference below.
    blockId = blocks->add(block);
    cache[path] = blockId;
    PtfLayerMap layers;
    OdDbLayerTablePtr layerTable = pDb->getLayerTableId().safeOpenObject();
    createLayers(layerTable.get(), document, layers);
    PtfMaterialMap materials;
    createMaterials(pDb, document, options.sourceFilename, options, materials);
    if (!document.elements.empty())
      buildMeshes(pDb, block.get(), options, document, materials, layers, palette, tolerance);
  }
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(pDb);
  reference->setBlockTableRecord(blockId);
  reference->setMaterial(pDb->byBlockMaterialId(), true);
  // Checked before the owner is opened, so a transform that is refused leaves the owner unchanged.
  if (reference->setBlockTransform(transform) != eOk)
    return false;
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = owner->appendOdDbEntity(reference);
  // An insertion into any other block leaves the caller's resultId as it was, so it refers to a
  // reference in model space.
  if (ownerId == pDb->getModelSpaceId())
    resultId = id;
  return true;
}

// Layers are named by their decimal number, so number 12 is layer "12". A layer of that name
// already in the drawing is reused with its settings; afterwards layers has an entry for every
// number found in the document.
void createLayers(OdDbLayerTable* pLayers, const PtfDocument& document, PtfLayerMap& layers)
{
  // Elements read before any layer record carry number 0, the drawing's layer "0".
  std::set<int> numbers = document.layerNumbers;
  for (const std::unique_ptr<Ptf3dElement>& element : document.elements)
    numbers.insert(element->layer);
  for (int number : numbers)
  {
    const OdString name = OdString::fromQString(QString::number(number));
    OdDbObjectId id = pLayers->getAt(name);
    if (id.isNull())
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      // The table comes in open for reading and is raised to writing only when a layer has to be
      // added.
      pLayers->upgradeOpen();
      id = pLayers->add(layer);
    }
    layers[number] = id;
  }
}

// A material of the same name wins over the arguments: colour and opacity matter only when a new
// one is created. Without the material service the by-block material stands in.
OdDbObjectId findOrCreateMaterial(OdDbDatabase* pDb, const QString& name, const QColor& colour, float opacity,
                                  const LoadingOptions& options)
{
  IkvnPhysicsMaterialsModule* service = materialService();
  if (!service)
    return pDb->byBlockMaterialId();
  const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, name, true);
  if (!found.isEmpty())
    return found.first();
  return service->createMaterial(pDb, name, QString(), colour, opacity, QString(), options.useMaterialAliases,
                                 options.useHeuristicMaterialMatch, true, options.preserveImportedMapsAndColors,
                                 QColor(0, 0, 0, 255), QColor(0, 0, 0, 255), QString(), QString(), 0.1, 0.0, 0.0, 0.0,
                                 QVector2D(1.0f, 1.0f), QVector2D(0.0f, 0.0f));
}

OdDbObjectId createPngMaterial(OdDbDatabase* pDb, const LoadingOptions& options, const PtfPngMaterial& record,
                               const PtfPngFileMap& files)
{
  const QString name = fromUtf8(record.name);
  // Transparency is taken as a percentage: 25 gives an opacity of 0.75.
  const float opacity = 1.0f - float(record.transparency) / 100.0f;
  IkvnPhysicsMaterialsModule* service = materialService();
  if (!service)
    return pDb->byBlockMaterialId();
  if (options.useExistingMaterialsIfAny)
  {
    const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, name, true);
    if (!found.isEmpty() && !found.first().isNull())
      return found.first();
  }
  const auto file = files.find(name);
  // Without an image the material is made from opacity and black alone. This path looks for an
  // existing material by name even when useExistingMaterialsIfAny is off.
  if (file == files.end() || !QFileInfo(file->second).isFile())
    return findOrCreateMaterial(pDb, name, QColor(0, 0, 0, 255), opacity, options);
  const QString png = file->second;
  // The mask goes to the project's Textures folder, else beside the image,
  // never over an existing file.
  const QString mask = writeOpacityMask(png, pDb);
  const double metalness = isMetalMaterialName(name) ? 1.0 : 0.0;
  // The scale is the reciprocal of the image size, so a size of 2 gives 0.5. Zero would divide by
  // zero and a size that is not finite has no useful reciprocal, so both fall back to 1.
  const float scale = record.size != 0.0 && std::isfinite(record.size) ? 1.0f / float(record.size) : 1.0f;
  return service->createMaterial(pDb, name, png, QColor(0, 0, 0, 255), opacity, mask, options.useMaterialAliases,
                                 options.useHeuristicMaterialMatch, true, options.preserveImportedMapsAndColors,
                                 QColor(0, 0, 0, 255), QColor(128, 128, 128, 255), QString(), QString(), 0.1, 0.0,
                                 0.0, metalness, QVector2D(scale, scale), QVector2D(0.0f, 0.0f));
}

// Fills materials with one entry per material name plus "PtfDefault", which buildMeshes falls back
// on for elements with no name or an unknown one.
void createMaterials(OdDbDatabase* pDb, const PtfDocument& document, const QString& ptfPath,
                     const LoadingOptions& options, PtfMaterialMap& materials)
{
  PtfPngFileMap files;
  const QDir folder(QFileInfo(ptfPath).absolutePath() + QDir::separator() + QStringLiteral("PNGMaterials"));
  // Images are keyed by file name up to the first dot: "Oak.png" serves the material "Oak". Should
  // two files share that key, the one listed later replaces the other.
  for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Unsorted))
    files[info.baseName()] = info.absoluteFilePath();
  // Said once per document here, since the functions that create materials fall back without a
  // word.
  if (!materialService())
    warn(pDb, QStringLiteral("No material service: the PTF meshes keep the drawing's global material"));
  materials["PtfDefault"] =
    findOrCreateMaterial(pDb, QStringLiteral("PtfDefault"), QColor(255, 255, 255, 255), 1.0f, options);
  for (const std::unique_ptr<PtfPngMaterial>& record : document.pngMaterials)
  {
    const OdDbObjectId id = createPngMaterial(pDb, options, *record, files);
    // emplace keeps an entry that is already there, so the first of several records with one name
    // counts, and a record called "PtfDefault" does not replace the default set above.
    materials.emplace(record->name, id);
  }
}

namespace
{
// The first usable normal of an outer loop of n corners held in order from first.
OdGeVector3d faceNormal(const OdGePoint3d* vertices, size_t first, size_t n)
{
  // Tries corners j-2, j-1 and j, the last wrapping round to the first corner. With n = 4 these
  // are 0,1,2, then 1,2,3, then 2,3,0. With n = 2 the third corner is the first again, so b has no
  // length and no normal results; smaller loops never enter.
  for (size_t j = 2; j <= n; ++j)
  {
    const OdGePoint3d& p0 = vertices[first + j - 2];
    const OdGeVector3d a = vertices[first + j - 1] - p0;
    const OdGeVector3d b = vertices[first + j % n] - p0;
    // Repeated or collinear corners span no plane, so the next three are tried.
    if (a.length() == 0.0 || b.length() == 0.0 || a.isParallelTo(b))
      continue;
    OdGeVector3d c = a.crossProduct(b);
    const double length = c.length();
    // Written as a negation so that a NaN length is refused too; infinity is caught by the second
    // test.
    if (!(length > 0.0) || !std::isfinite(length))
      continue;
    c /= length;
    // Dividing by an extremely small length can lose so much precision that the result is not of
    // unit length; such a normal is passed over.
    if (std::fabs(c.length() - 1.0) > 1e-10)
      continue;
    return c;
  }
  // A zero vector tells the caller that the face has no usable normal.
  return OdGeVector3d(0.0, 0.0, 0.0);
}

// Faces of one element from which its own loops take the threads: elements
// below it are built side by side.
const size_t kPtfFacesOfOneTeam = 4097;

// The element's geometry into its mesh, which is in no drawing yet: every
// face corner a vertex of its own, the outer loop's first, in face order.
void buildElementMesh(kvnDbPolyMesh& mesh, const Ptf3dElement& element, const OdDbObjectId& materialId,
                      const LoadingOptions& options, double tolerance, double unitFactor)
{
  const size_t faceCount = element.faces.size();
  size_t corners = 0, records = 0;
  for (const PtfFace& face : element.faces)
  {
    corners += face.outer.size();
    // Each loop takes one entry for its length and one per corner. A square with a triangular hole
    // has 7 corners and 5 + 4 = 9 entries.
    records += 1 + face.outer.size();
    for (const PtfLoop& hole : face.holes)
      corners += hole.size(), records += 1 + hole.size();
  }
  OdGePoint3dArray vertices;
  vertices.reserve(unsigned(corners));
  OdArray<OdInt32> faceList;
  faceList.reserve(unsigned(records));
  // Where each face's corners start; the last entry ends the last face.
  std::vector<size_t> faceStart(faceCount + 1);
  // Appends one loop to the face list, its length first and then its vertex numbers; a negative
  // length marks a hole. The square with the triangular hole becomes 4,0,1,2,3,-3,4,5,6. Points
  // are copied, not shared between faces, so each corner can have the normal and texture position
  // of its own face.
  auto copy = [&](const PtfLoop& loop, bool hole) {
    faceList.append(hole ? -OdInt32(loop.size()) : OdInt32(loop.size()));
    for (unsigned index : loop)
    {
      // The index is used without a check, so loops may only name points the element has.
      const PtfPoint& p = element.points[index];
      faceList.append(OdInt32(vertices.size()));
      vertices.append(OdGePoint3d(p[0], p[1], p[2]));
    }
  };
  for (size_t f = 0; f < faceCount; ++f)
  {
    faceStart[f] = vertices.size();
    copy(element.faces[f].outer, false);
    for (const PtfLoop& hole : element.faces[f].holes)
      copy(hole, true);
  }
  faceStart[faceCount] = vertices.size();
  OdArray<OdGeVector3d> normals;
  normals.resize(vertices.size(), OdGeVector3d(0.0, 0.0, 0.0));
  OdArray<OdGePoint3d> uvqs;
  uvqs.resize(vertices.size(), OdGePoint3d(0.0, 0.0, 0.0));
  // OdArray shares its buffer until it is written to, so the pointers are taken once here, before
  // several threads write through them.
  OdGeVector3d* normalData = normals.asArrayPtr();
  OdGePoint3d* uvData = uvqs.asArrayPtr();
  const OdGePoint3d* vertexData = vertices.isEmpty() ? nullptr : vertices.asArrayPtr();
  // A face writes only from its own faceStart up to the next one, so the ranges never overlap and
  // no lock is needed. Holes lie in that range as well and receive the normal of the outer loop.
  odParallelFor(0L, long(faceCount), [&](long f) {
    const OdGeVector3d n = faceNormal(vertexData, faceStart[size_t(f)], element.faces[size_t(f)].outer.size());
    // A face without a normal keeps the zero normals and texture positions filled in above.
    if (n.isZeroLength())
      return;
    for (size_t v = faceStart[size_t(f)]; v < faceStart[size_t(f) + 1]; ++v)
    {
      normalData[v] = n;
      uvData[v] = kvnMeshReducer::boxMapping(vertexData[v], n);
    }
  }, long(kPtfFacesOfOneTeam));
  mesh.buildWithoutCreasingAnglesV3(vertices, normals, uvqs, faceList, materialId, false, 1e-10);
  if (options.enableSmoothNormalsAngle)
    mesh.computeEdgesSmoothing(options.smoothNormalsAngle, tolerance);
  mesh.setupVisualization(options.createBackFaces, true);
  // Scaling comes last, so the texture positions and the smoothing tolerance above apply to the
  // coordinates as read from the file. A factor of 1000 scales the mesh by 0.001; a factor that is
  // about 1, zero or not finite leaves it as it is.
  if (std::fabs(unitFactor - 1.0) > 1e-10 && std::isfinite(unitFactor) && unitFactor != 0.0)
    mesh.transformBy(OdGeMatrix3d::scaling(1.0 / unitFactor));
}
} // namespace

// Appends the meshes of all elements to pBlock, or throws before appending any. With threads at 1
// the elements are built one after another.
void buildMeshes(OdDbDatabase* pDb, OdDbBlockTableRecord* pBlock, const LoadingOptions& options,
                 const PtfDocument& document, const PtfMaterialMap& materials, const PtfLayerMap& layers,
                 kvn::utils::color::Palette& palette, double tolerance, int threads)
{
  const double unitFactor = options.unitFactor();
  const size_t count = document.elements.size();
  // The meshes are made, given their layer and colour on this thread (which
  // opens the layers), built in no drawing, then appended in element order.
  std::vector<kvnDbPolyMeshPtr> meshes(count);
  std::vector<OdDbObjectId> materialIds(count);
  size_t largest = 0;
  for (size_t i = 0; i < count; ++i)
  {
    const Ptf3dElement& element = *document.elements[i];
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(pDb);
    const auto layer = layers.find(element.layer);
    mesh->setLayer(layer != layers.end() ? layer->second : pDb->getLayerZeroId(), true);
    // Red goes in the lowest byte: (255, 128, 0) becomes 255 + 256 * 128 = 33023. The masks keep a
    // component from spilling into its neighbour.
    const unsigned long rgb = (unsigned long)(element.penColor[0] & 0xff) +
                              256ul * (unsigned long)(element.penColor[1] & 0xff) +
                              65536ul * (unsigned long)(element.penColor[2] & 0xff);
    mesh->setColorIndex(kvn::utils::color::getColorIndex(rgb, palette, nullptr), true);
    // An element without a material name takes "PtfDefault", and so does one whose name is not in
    // the map. If the map lacks the default too, the by-block material is used.
    auto material = materials.find(element.materialName.empty() ? std::string("PtfDefault") : element.materialName);
    if (material == materials.end())
      material = materials.find("PtfDefault");
    materialIds[i] = material != materials.end() ? material->second : pDb->byBlockMaterialId();
    meshes[i] = mesh;
    largest = std::max(largest, element.faces.size());
  }
  // Each mesh is built by the same code whichever thread builds it; the
  // failure of the first element that fails is the import's.
  std::vector<std::exception_ptr> failures(count);
  // Threads are used on one level only. If any element reaches 4097 faces, the elements are built
  // in turn and the loop over the faces of such an element takes the threads.
  const bool sideBySide = threads != 1 && largest < kPtfFacesOfOneTeam;
  odParallelFor(0L, long(count), [&](long i) {
    try
    {
      buildElementMesh(*meshes[size_t(i)], *document.elements[size_t(i)], materialIds[size_t(i)], options, tolerance,
                       unitFactor);
    }
    catch (...)
    {
      // Each element has its own slot, so threads can record failures without a lock and the
      // exception does not leave the loop body.
      failures[size_t(i)] = std::current_exception();
    }
  }, odParallelWhen(sideBySide && count > 1), std::max(threads, 0), 8);
  // Runs before the first append, so a failure leaves no part of the meshes in the block. Going
  // through the slots in order makes the reported error independent of thread timing.
  for (const std::exception_ptr& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
  // Meshes that are not valid are left out.
  for (const kvnDbPolyMeshPtr& mesh : meshes)
    if (mesh->isValid())
      pBlock->appendOdDbEntity(mesh);
}

// Returns the wanted name if it is free, else counts up a number after the last underscore: "hall"
// becomes "hall_1" and "hall_7" becomes "hall_8".
OdString uniqueBlockName(const OdString& wanted, const OdDbBlockTable* pBlocks)
{
  QString name = wanted.toQString();
  for (;;)
  {
    if (!pBlocks->has(OdString::fromQString(name)))
      return OdString::fromQString(name);
    // The added "_0" gives the search below a number to start from and is not tried as a name
    // itself, because k is raised before its first use.
    if (!name.contains(QLatin1Char('_')))
      name += QStringLiteral("_0");
    const int cut = name.lastIndexOf(QLatin1Char('_'));
    const QString tail = name.mid(cut + 1);
    bool number = !tail.isEmpty();
    for (QChar c : tail)
      number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // toULongLong also clears number when the digits do not fit, so an overlong tail is treated
    // like text.
    qulonglong k = number ? tail.toULongLong(&number) : 0;
    if (!number)
    {
      // The tail is text, as in "hall_a", so a new number is added and the outer loop tests
      // "hall_a_1"; if that is taken, counting goes on from 1 to "hall_a_2".
      name += QStringLiteral("_1");
      continue;
    }
    const QString stem = name.left(cut + 1);
    for (;;)
    {
      const QString candidate = stem + QString::number(++k);
      if (!pBlocks->has(OdString::fromQString(candidate)))
        return OdString::fromQString(candidate);
    }
  }
}
} // namespace kvn
