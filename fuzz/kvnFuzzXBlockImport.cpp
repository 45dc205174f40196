// An xBlock package ("Oak.kvnObj") imported whole into a drawing of a fresh
// project, as the insert command imports the file it is given, then imported
// again (the block is reused). A refused package must leave the drawing and
// the project as they were, with a reason; one that imports must place a
// reference to an xBlock whose content folder is in the project, write
// nothing outside the project's block and resource folders, and come from a
// package whose descriptor reads.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnArchiveWriter.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeArchive.h"
#include "kvnTestApplication.h"

#include "kvnServices.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDirIterator>
#include <QSet>

namespace
{
kvnFakeProjectManager& projects()
{
  static kvnFakeProjectManager* s_pProjects = nullptr;
  if (!s_pProjects)
  {
    // The importer finds the project through the application.
    kvnFuzzApplication();
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    s_pProjects = new kvnFakeProjectManager(kvnFuzzPath(QStringLiteral("project")));
  }
  return *s_pProjects;
}

// The project registered while one input runs, so that the other targets
// of the same process see none.
class ProjectScope
{
public:
  ProjectScope()
  {
    IkvnServices* app = IkvnServices::instance();
    if (!app)
      kvnFuzzFail("no application to register the project with");
    app->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &projects());
  }
  ~ProjectScope()
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &projects());
  }
  ProjectScope(const ProjectScope&) = delete;
  ProjectScope& operator=(const ProjectScope&) = delete;
};

// An empty project with its folders laid out.
void freshProject()
{
  QDir(projects().m_root).removeRecursively();
  QDir().mkpath(kvnOdDbXBlocksManager::xBlocksFolder());
}

// Every file and folder below the fuzz folder, relative to it.
QSet<QString> tree()
{
  const QString base = kvnFuzzPath(QString());
  QSet<QString> all;
  for (QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    all.insert(QDir(base).relativeFilePath(it.next()));
  return all;
}

struct DrawingState
{
  int blocks = 0;
  int entities = 0;
  OdUInt64 handseed = 0;
  bool operator==(const DrawingState& o) const
  {
    return blocks == o.blocks && entities == o.entities && handseed == o.handseed;
  }
};

DrawingState stateOf(OdDbDatabase* pDb)
{
  DrawingState state;
  state.blocks = kvnFuzzBlockCount(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    ++state.entities;
  state.handseed = OdUInt64(pDb->handseed());
  return state;
}

OdDbObjectId import(OdDbDatabase* pDb, const QString& path, QString* error)
{
  return kvnDbXBlock::importFromFile(pDb, OdString::fromQString(path), OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)),
                                     OdSmartPtr<OdDbBlockReference>(), true, error);
}

// The container of a placed reference, checked to hold a named xBlock whose
// content folder the project holds.
OdDbObjectId checkPlaced(OdDbDatabase* pDb, const OdDbObjectId& referenceId)
{
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(referenceId.openObject().get());
  if (reference.isNull() || reference->ownerId() != pDb->getModelSpaceId())
    kvnFuzzFail("an imported package placed no reference in model space");
  const OdDbObjectId container = reference->blockTableRecord();
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromReference(referenceId);
  if (block.isNull() || block->getName().isEmpty())
    kvnFuzzFail("an imported package placed a reference to no named xBlock");
  if (!QFileInfo(block->localArchivePath().toQString()).isDir())
    kvnFuzzFail("an imported xBlock has no content folder in the project");
  return container;
}

} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzXBlockImportSeeds()
{
  kvnFuzzPlatform();
  std::vector<std::pair<QString, QByteArray>> out;
  // Packages laid out as the export writes them, through its archive writer:
  // the block's files, its descriptor and the resource folders; the second
  // with a fix marker and a texture of its drawing.
  for (const bool resources : {false, true})
  {
    const QString stage = kvnFuzzPath(QStringLiteral("stage"));
    QDir(stage).removeRecursively();
    for (const QString& folder : kvnDbXBlock::resourceFolders())
      QDir().mkpath(stage + QLatin1Char('/') + folder);
    kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
    for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
      info.subObjectPaths[i] = OD_T("Oak.dwg");
    info.scales[2] = 2.5;
    info.name = OD_T("Oak");
    info.footprint = OdGeVector3d(1, 2, 0);
    info.creatorID = OdGUID::generate();
    info.collectionID = OdGUID::generate();
    if (!kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(stage + QStringLiteral("/xBlockInfo.dat")), info))
      kvnFuzzFail("cannot write the descriptor");
    kvnFuzzWrite(QStringLiteral("stage/Oak.dwg"), "drawing");
    kvnFuzzWrite(QStringLiteral("stage/thumbnail.jpg"), "jpeg");
    if (resources)
    {
      kvnFuzzWrite(QStringLiteral("stage/xBlockFix.info"), "1");
      QDir().mkpath(stage + QStringLiteral("/Textures/0123"));
      kvnFuzzWrite(QStringLiteral("stage/Textures/0123/bark.png"), "png");
    }
    const QString package = kvnFuzzPath(QStringLiteral("seed.kvnObj"));
    QString error;
    if (!kvnWriteArchive(package, stage, kvnArchiveFilesBelow(stage, true), &error))
      kvnFuzzFail("cannot write the seed package");
    out.emplace_back(resources ? QStringLiteral("package-resources.kvnObj") : QStringLiteral("package.kvnObj"),
                     kvnFuzzReadFile(package));
    QFile::remove(package);
    QDir(stage).removeRecursively();
  }
  return out;
}

int kvnFuzzXBlockImport(const uint8_t* data, size_t size)
{
  projects();
  const ProjectScope scope;
  freshProject();
  const QString path = kvnFuzzWrite(QStringLiteral("Oak.kvnObj"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  const DrawingState before = stateOf(pDb);
  const QSet<QString> filesBefore = tree();
  QString error;
  const OdDbObjectId referenceId = import(pDb, path, &error);
  if (referenceId.isNull())
  {
    if (error.isEmpty())
      kvnFuzzFail("a refused package gave no reason");
    if (!(stateOf(pDb) == before))
      kvnFuzzFail("a refused package changed the drawing");
    if (tree() != filesBefore)
      kvnFuzzFail("a refused package changed the files");
    return 0;
  }
  const OdDbObjectId container = checkPlaced(pDb, referenceId);
  // The block is made from the package's own descriptor.
  QByteArray member;
  kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
  if (!kvnReadArchiveMember(path, QStringLiteral("xBlockInfo.dat"), member))
    kvnFuzzFail("a package without a descriptor was imported");
  QDataStream stream(member);
  if (!kvnOdDbXBlocksManager::loadXBlockInfo(stream, info))
    kvnFuzzFail("a package without a descriptor that reads was imported");
  // Files go to the project only, and no work folder stays there.
  for (const QString& file : tree() - filesBefore)
    if (!file.startsWith(QStringLiteral("project/Objects/xBlocks/")) &&
        !file.startsWith(QStringLiteral("project/Textures")) && !file.startsWith(QStringLiteral("project/IES")) &&
        !file.startsWith(QStringLiteral("project/Materials")) && !file.startsWith(QStringLiteral("project/MDL")) &&
        !file.startsWith(QStringLiteral("project/Images")))
      kvnFuzzFail("an import wrote outside the project's block and resource folders");
  // Imported again, the block is reused.
  const OdDbObjectId again = import(pDb, path, &error);
  if (again.isNull() || again == referenceId || checkPlaced(pDb, again) != container)
    kvnFuzzFail("a package imported twice did not reuse its block");
  return 0;
}
