/*
 * Turns a SketchUp model file into blocks of a drawing in two calls: loadModel checks the path and
 * keeps it with the drawing and options, importModel does the work and lets the drawing go.
 * importModel gathers records from the API into one SkpImportContext, keyed by definition GUID,
 * before it writes textures, materials and blocks. Each record then becomes a block, and instances
 * are placed last, because a reference needs the block it points to. The model's own faces and
 * instances form one more record, which ends as a block or in model space.
 */
#include "SkpImporter.h"
#include "kvnReaderFailures.h"
#include "kvnSkpFaces.h"
#include "kvnSkpInstances.h"
#include "kvnSkpMaterials.h"
#include "OdParallelFor.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnRenderSessionsSuspended.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <exception>
#include <vector>
#include <cmath>

namespace
{
std::string newBracedUuid() { return QUuid::createUuid().toString().toStdString(); }

OdString odText(const std::string& text) { return OdString::fromQString(QString::fromUtf8(text.data(), int(text.size()))); }

// Without a drawing or host services the text is dropped and the import goes on.
void warn(OdDbDatabase* pDb, const OdString& text)
{
  if (OdDbHostAppServices* services = pDb ? pDb->appServices() : nullptr)
    services->warning(text);
}

// The API is started for one import and ended on every way out of it.
struct ApiSession
{
  ApiSession() { SUInitialize(); }
  ~ApiSession() { SUTerminate(); }
  ApiSession(const ApiSession&) = delete;
  ApiSession& operator=(const ApiSession&) = delete;
};

// importModel declares this after the ApiSession, so it is destroyed first and the model is
// released before SUTerminate runs.
struct ModelRelease
{
  SUModelRef& model;
  ~ModelRelease()
  {
    if (SUIsValid(model))
      SUModelRelease(&model);
  }
};

// One definition's record: its texts, behaviour, face group and instances.
SkpDefinitionRecord collectDefinition(SkpImportContext& context, SUComponentDefinitionRef definition, bool component)
{
  SkpDefinitionRecord record;
  record.guid = skpString(SUComponentDefinitionGetGuid, definition);
  // The UUID keeps the texts of two definitions with the same name apart; the record itself is
  // found by its guid, not by this name.
  record.name = skpString(SUComponentDefinitionGetName, definition) + " " + newBracedUuid();
  record.description = skpString(SUComponentDefinitionGetDescription, definition);
  if (component)
  {
    SUComponentBehavior behavior{false};
    if (SUComponentDefinitionGetBehavior(definition, &behavior) == SU_ERROR_NONE)
      record.facesCamera = behavior.component_always_face_camera;
  }
  SUEntitiesRef entities = SU_INVALID;
  SUComponentDefinitionGetEntities(definition, &entities);
  // With true, all faces taken from the definition share one group and so one mesh; the model's
  // own faces are split into connected sets instead.
  collectFaceGroups(context, entities, record, true);
  collectGroups(context, entities, record.instances);
  collectComponentInstances(context, entities, record.instances);
  return record;
}

// The used definitions of one kind, collected in parallel; the first error
// of the loop is raised after it.
void collectDefinitions(SkpImportContext& context, const std::vector<SUComponentDefinitionRef>& list, bool component)
{
  const long n = long(list.size());
  // One slot per definition, so each thread writes to its own element and needs no lock for it.
  std::vector<std::string> failures(list.size());
  odParallelFor(0L, n, [&](long i) {
    try
    {
      size_t instances = 0;
      SUComponentDefinitionGetNumInstances(list[size_t(i)], &instances);
      if (instances == 0)
        return;
      SkpDefinitionRecord record = collectDefinition(context, list[size_t(i)], component);
      // Only the map is guarded; reading the definition runs unlocked. std::move is a mere cast,
      // so the guid is still intact when operator[] takes it as the key, and the assignment
      // empties the record afterwards.
      const std::lock_guard<std::mutex> lock(context.lock);
      context.definitions[record.guid] = std::move(record);
    }
    catch (...)
    {
      failures[size_t(i)] = kvnHandledFailureText("the definition cannot be read");
    }
  }, 0);
  // The lowest index is reported, whichever thread failed first: failures at 7 and 3 give
  // "definition 3: ...".
  for (size_t i = 0; i < failures.size(); ++i)
    if (!failures[i].empty())
      throw OdError(eInvalidInput, odText("definition " + std::to_string(i) + ": " + failures[i]));
}

SkpConversionSettings settingsOf(const LoadingOptions& options)
{
  SkpConversionSettings s;
  s.enableEdgeVisibilityAngle = options.enableEdgeVisibilityAngle;
  s.edgeVisibilityAngle = options.edgeVisibilityAngle;
  s.enableSmoothNormalsAngle = options.enableSmoothNormalsAngle;
  s.smoothNormalsAngle = options.smoothNormalsAngle;
  // Passed on as it is, because convertGroup compares it with 0 before it replaces an unusable
  // value by 1.
  s.unitFactor = options.unitFactor();
  s.drawingUnits = options.drawingUnits();
  s.doFaceOrdering = options.doFaceOrdering;
  s.createBackFaces = options.createBackFaces;
  return s;
}

// The scene default: a session material "SkpDefault", else one made of the default record.
OdDbObjectId skpDefaultMaterial(OdDbDatabase* pDb, const LoadingOptions& options)
{
  if (IkvnPhysicsMaterialsModule* service = skpMaterialService())
  {
    const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, QStringLiteral("SkpDefault"), true);
    if (!found.isEmpty())
      return found.first();
  }
  SkpMaterialRecord record;
  record.name = "SkpDefault";
  record.color = SUColor{192, 192, 192, 255};
  record.opacity = 1.0;
  pDb->getMaterialDictionaryId(true);
  return createSkpMaterial(record, pDb, options);
}

double unitFactorOf(const LoadingOptions& options)
{
  const double f = options.unitFactor();
  return std::isfinite(f) && f > 0.0 ? f : 1.0;
}
} // namespace

std::string skpFileDigest(const QString& path, qint64 chunkSize)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::string();
  const qint64 size = file.size();
  // At least 1 even for an empty file or a chunkSize of 0. By default 25,000,000 bytes are read as
  // 10, 10 and 5 million.
  const qint64 chunk = std::max<qint64>(1, std::min(size, chunkSize));
  QCryptographicHash hash(QCryptographicHash::Md5);
  for (qint64 done = 0; done < size;)
  {
    const QByteArray bytes = file.read(std::min(chunk, size - done));
    // Without progress done would stay where it is and the loop would not end.
    if (bytes.isEmpty())
      break;
    hash.addData(bytes);
    done += bytes.size();
  }
  return hash.result().toHex().toUpper().toStdString();
}

SkpImporter::~SkpImporter() = default;

bool SkpImporter::acceptsSuffix(const QString& suffix) { return suffix == QLatin1String("skp"); }

// The checks come before the first member changes, so a refused file leaves what an earlier call
// kept.
int SkpImporter::loadModel(const QByteArray& pathUtf8, OdDbDatabase* pDb, const LoadingOptions& options)
{
  const QString path = QString::fromUtf8(pathUtf8);
  if (!QFile::exists(path))
    return 2;
  if (!acceptsSuffix(QFileInfo(path).suffix()))
    return 3;
  m_path = pathUtf8.toStdString();
  // Released even when pDb is null, so that no model space of an earlier drawing stays behind.
  m_target.release();
  m_pDb = pDb;
  m_options = options;
  // A null drawing is accepted: importModel then still opens the file, to answer 4 or 0, but
  // builds nothing.
  if (pDb)
    m_target = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return 0;
}

int SkpImporter::importModel(OdDbObjectId& resultId, OdDbObjectId& blockId)
{
  // The drawing is held for this import only.
  struct LetGo
  {
    // As the first local this guard is destroyed last, after the model, the API session and the
    // render suspension, on early returns and exceptions too. A second importModel without a new
    // loadModel therefore finds no drawing.
    SkpImporter& importer;
    ~LetGo()
    {
      importer.m_target.release();
      importer.m_pDb.release();
    }
  } letGo{*this};
  const kvnRenderSessionsSuspended suspended;
  const ApiSession session;

  SUModelRef model = SU_INVALID;
  SUModelLoadStatus status = SUModelLoadStatus_Success;
  if (SUModelCreateFromFileWithStatus(&model, m_path.c_str(), &status) != SU_ERROR_NONE)
    return 4;
  const ModelRelease releaseModel{model};
  OdDbDatabase* pDb = m_pDb.get();
  if (!pDb)
    return 0;

  SUModelUnits units = SUModelUnits_Inches;
  SUModelGetUnits(model, &units);
  SUEntitiesRef entities = SU_INVALID;
  SUModelGetEntities(model, &entities);

  const QString path = QString::fromUtf8(m_path.data(), int(m_path.size()));
  const QFileInfo info(path);
  SkpImportContext context;
  // A random key, so the model's own record can sit in context.definitions beside the records
  // keyed by definition GUIDs.
  context.modelGuid = newBracedUuid();
  context.fileName = info.fileName().toStdString();
  context.folder = info.dir().path().toStdString();
  if (IkvnProjectManager* projects = getProjectManager())
    context.texturesFolder = projects->projectPathForKind(4, pDb, true).toStdString();
  SkpDefinitionRecord own;
  own.guid = context.modelGuid;
  own.name = context.fileName;
  own.description = "Imported from an SKP file: " + m_path;
  // The invalid reference gets a default record, so the material loop below makes an entry in
  // materialIds for it as well.
  context.materialRecords.emplace(SUMaterialRef SU_INVALID, SkpMaterialRecord());
  // The random part makes block names differ between two imports of one file, while the digest
  // still shows that the content is the same.
  context.identity = newBracedUuid() + " IID(" + skpFileDigest(path) + ")";

  collectFaceGroups(context, entities, own, false);
  collectGroups(context, entities, own.instances);
  collectComponentInstances(context, entities, own.instances);
  // Stored before the parallel collection starts, hence without the lock.
  context.definitions[context.modelGuid] = std::move(own);

  collectDefinitions(context, skpList(SUModelGetNumComponentDefinitions, SUModelGetComponentDefinitions, model), true);
  collectDefinitions(context, skpList(SUModelGetNumGroupDefinitions, SUModelGetGroupDefinitions, model), false);
  // Textures and materials wait until both kinds of definitions are read, because collecting faces
  // registers materials in the context.
  for (const std::string& texture : writeTextureFiles(context))
    warn(pDb, OdString::fromQString(QStringLiteral("The texture %1 of the model is not written: its picture does not "
                                                   "read or is larger than 8192 x 8192 pixels")
                                      .arg(QFileInfo(QString::fromStdString(texture)).fileName())));

  pDb->getMaterialDictionaryId(true);
  if (m_options.importMaterials && !skpMaterialService())
    warn(pDb, OD_T("No material service: the model's materials are taken from its blocks"));
  SkpMaterialIds materialIds;
  for (const auto& entry : context.materialRecords)
    materialIds[entry.first] = createSkpMaterial(entry.second, pDb, m_options);

  // The position in keys is the common index from here on: keys[i], records[i] and the number in
  // the block's name belong together.
  std::vector<std::string> keys;
  for (const auto& entry : context.definitions)
    keys.push_back(entry.first);
  // The model's key was stored above, so the search finds it and own_ is a valid index.
  const size_t own_ = size_t(std::find(keys.begin(), keys.end(), context.modelGuid) - keys.begin());
  const SkpConversionSettings settings = settingsOf(m_options);
  const double unitFactor = unitFactorOf(m_options);
  std::vector<OdDbBlockTableRecordPtr> records(keys.size());

  if (m_options.importedFileInBlock)
  {
    // All blocks are built before any instance is placed: definition 0 may hold an instance of
    // definition 2, whose block must exist by then.
    for (size_t i = 0; i < keys.size(); ++i)
      records[i] = buildDefinitionBlock(unsigned(i), context.identity, context.definitions[keys[i]], pDb, materialIds,
                                        settings, OdDbBlockTableRecordPtr());
    for (size_t i = 0; i < keys.size(); ++i)
      placeInstances(i, keys, records, context.definitions[keys[i]], pDb, materialIds, context.definitions,
                     unitFactor);
    const OdDbObjectId skpDefault = skpDefaultMaterial(pDb, m_options);
    OdDbBlockTableRecordPtr modelSpace =
      m_target.isNull() ? OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite)) : m_target;
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(pDb);
    reference->setMaterial(skpDefault, true);
    // Replaces the "Block #" name from buildDefinitionBlock, so the whole model can be told from
    // its definitions.
    records[own_]->setName(odText("[Imported Model ID " + context.identity + "]"));
    reference->setBlockTableRecord(records[own_]->objectId());
    blockId = records[own_]->objectId();
    // With both options set resultId keeps the caller's value, and only blockId leads to the
    // model.
    if (!(m_options.loadInCurrentFile && m_options.placeAfterImport))
      resultId = modelSpace->appendOdDbEntity(reference);
  }
  else if (!m_target.isNull())
  {
    for (size_t i = 0; i < keys.size(); ++i)
    {
      // Only the model's own record is built into model space; a null pointer makes
      // buildDefinitionBlock create a new block.
      OdDbBlockTableRecordPtr given = i == own_ ? m_target : OdDbBlockTableRecordPtr();
      records[i] = buildDefinitionBlock(unsigned(i), context.identity, context.definitions[keys[i]], pDb, materialIds,
                                        settings, given);
    }
    // Only the references this import adds to model space take the scene default.
    const unsigned before = m_target->entityIds().size();
    for (size_t i = 0; i < keys.size(); ++i)
      placeInstances(i, keys, records, context.definitions[keys[i]], pDb, materialIds, context.definitions,
                     unitFactor);
    const OdDbObjectId skpDefault = skpDefaultMaterial(pDb, m_options);
    const OdDbObjectId byBlock = pDb->byBlockMaterialId();
    const OdDbObjectIdArray& ids = m_target->entityIds();
    // If model space holds 12 entities once the meshes are in and placing adds 3, only positions
    // 12 to 14 are visited.
    for (unsigned i = before; i < ids.size(); ++i)
    {
      OdDbEntityPtr entity = OdDbEntity::cast(ids[i].openObject(OdDb::kForRead));
      // Tested while open for read, so entities that keep their material are not opened for write.
      if (entity.isNull() || !entity->isKindOf(OdDbBlockReference::desc()) || entity->materialId() != byBlock)
        continue;
      entity->upgradeOpen();
      entity->setMaterial(skpDefault, true);
    }
  }
  return 0;
}
