// Object packages: what an export holds, an import into another project,
// reuse, and hostile or broken packages refused with nothing written.
#include "kvnXBlockTestFixture.h"

#include "kvnSafeArchive.h"
#include "kvnTestZip.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdGeMatrix3d.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDataStream>
#include <QSet>

#include <sys/stat.h>

namespace {

using Member = kvnTestZipMember;

// Lets a test pick member names, data and file modes freely, such as a link or a name that climbs
// out of the folder.
QByteArray makeZip(const std::vector<Member>& members) { return kvnMakeTestZip(members); }

// Reads the archive's own list of names, folders included with their closing slash. The sort goes
// by character code, so capitals come first: "Textures/" stands before "thumbnail.jpg".
QStringList entriesOf(const QString& archive)
{
  QuaZip zip(archive);
  EXPECT_TRUE(zip.open(QuaZip::mdUnzip));
  QStringList names = zip.getFileNameList();
  names.sort();
  return names;
}

// Every file and folder below a folder, relative.
QSet<QString> treeOf(const QString& folder)
{
  // Hidden and system entries are asked for too, so a leftover dot file, a pipe or a link without
  // a target also counts as a change. A set makes the comparison independent of the listing order.
  const QStringList all =
    kvn::testing::entriesBelow(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return QSet<QString>(all.begin(), all.end());
}

// The tests export a block from one project and bring the package into another. Project and
// drawing are just m_projects.m_root and m_pDb, so switchProject can replace both while the
// packages under m_dir stay where they are.
class PackageTest : public XBlockTest
{
protected:
  // A block "Oak" whose content folder holds its drawing, a thumbnail, a
  // stale descriptor, a sub-folder and a link.
  kvnDbXBlockPtr makeOak()
  {
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    addToModelSpace(block);
    block->setName(OD_T("Oak"));
    const QString folder = xBlocks() + QStringLiteral("/Oak");
    write(folder + QStringLiteral("/Oak.dwg"), "drawing");
    write(folder + QStringLiteral("/thumbnail.jpg"), "jpeg");
    write(folder + QStringLiteral("/junk/deep.txt"), "not taken");
    // A symbolic link is no more than a path, so it can be made before its target is written on
    // the next line. The target lies outside the content folder, and its text must not reach a
    // package.
    QFile::link(m_dir.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/secret.txt"));
    write(m_dir.filePath(QStringLiteral("secret.txt")), "outside");
    // Only the 2D CAD path is stored here. The import test later asks for another representation
    // and expects the same drawing.
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("Oak.dwg"), OdString());
    block->setScaleForRepr(kvnDbXBlock::kCAD3D, 2.5);
    // These ids tell one "Oak" from another. A repeated import of this block reuses it, while a
    // local "Oak" with ids of its own makes the import take a free name.
    block->setCreatorID(OdGUID::generate());
    block->setCollectionID(OdGUID::generate());
    // The descriptor on disk goes stale; the package must carry the block's own.
    kvnXBlockInfo stale = readInfo(infoFile(QStringLiteral("Oak")));
    // Index 2 is the slot of kCAD3D. The block holds 2.5 there and the file on disk now says 99,
    // so an export that merely copied the file would be caught by the wrong scale.
    stale.scales[2] = 99.0;
    kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(infoFile(QStringLiteral("Oak"))), stale);
    return block;
  }

  // A second project and drawing to import into.
  void switchProject()
  {
    // Call this after the export, because xBlocks() and the manager follow the new root from here
    // on. The old project's files stay on disk but are no longer the current project's.
    m_projects.m_root = m_dir.filePath(QStringLiteral("other"));
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    stampKvnDbVersion(m_pDb);
  }

  OdDbObjectId import(const QString& path, QString* error = nullptr)
  {
    // The shift by (1, 2, 0) differs from the identity, so a test can tell whether the transform
    // reached the reference. A caller with no use for the message passes no error string.
    return kvnDbXBlock::importFromFile(m_pDb, OdString::fromQString(path), OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)),
                                       OdSmartPtr<OdDbBlockReference>(), true, error);
  }
};

} // namespace

TEST_F(PackageTest, AnExportHoldsTheFolderFilesAFreshDescriptorAndTheResourceFolders)
{
  kvnDbXBlockPtr block = makeOak();
  const QString package = m_dir.filePath(QStringLiteral("out/Oak.kvnObj"));
  block->exportToFile(OdString::fromQString(package));
  // The folder "junk" and the link "secret.txt" are absent. The five resource folders are present
  // although makeOak creates none of them in the content folder.
  EXPECT_EQ(entriesOf(package),
            QStringList({"IES/", "Images/", "MDL/", "Materials/", "Oak.dwg", "Textures/", "thumbnail.jpg",
                         "xBlockInfo.dat"}));
  QByteArray descriptor;
  ASSERT_TRUE(kvnReadArchiveMember(package, QStringLiteral("xBlockInfo.dat"), descriptor));
  QDataStream stream(descriptor);
  kvnXBlockInfo info;
  info.subObjectPaths.resize(5);
  info.subObjectAnimations.resize(5);
  info.scales.resize(5);
  info.units.resize(5);
  ASSERT_TRUE(kvnOdDbXBlocksManager::loadXBlockInfo(stream, info));
  EXPECT_DOUBLE_EQ(info.scales[2], 2.5);
  // No staging folder is left in the project.
  EXPECT_EQ(QDir(m_projects.m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Objects"}));

  // A package that cannot be written is an error and leaves no file.
  write(m_dir.filePath(QStringLiteral("blocked")), "a file, not a folder");
  // "blocked" is a plain file, so no folder of that name can be made for the package. The write
  // fails this way whatever rights the test runs with.
  EXPECT_THROW(block->exportToFile(OdString::fromQString(m_dir.filePath(QStringLiteral("blocked/Oak.kvnObj")))), OdError);
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("blocked/Oak.kvnObj"))));
}

TEST_F(PackageTest, AnImportGivesTheBlockInAnotherProjectAndReusesItAfterwards)
{
  // A package from outside both projects keeps its path as the source.
  QTemporaryDir elsewhere;
  const QString package = QDir(elsewhere.path()).filePath(QStringLiteral("Oak.kvnObj"));
  // The pointer from makeOak lasts just for this statement, so the block is closed before the
  // project and the drawing are swapped.
  makeOak()->exportToFile(OdString::fromQString(package));
  switchProject();

  QString error;
  const OdDbObjectId referenceId = import(package, &error);
  ASSERT_TRUE(referenceId.isValid()) << error.toStdString();
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromReference(referenceId);
  ASSERT_FALSE(block.isNull());
  EXPECT_EQ(block->getName(), OdString(OD_T("Oak")));
  EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD3D, false), 2.5);
  // makeOak stored a path for kCAD2D alone, and the imported block answers with that drawing for
  // kRender3D as well.
  EXPECT_EQ(block->subObjectPath(kvnDbXBlock::kRender3D), OdString(OD_T("Oak.dwg")));
  const QString folder = xBlocks() + QStringLiteral("/Oak");
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Oak.dwg")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/thumbnail.jpg")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/secret.txt")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/junk")));
  QString source;
  // The source is recorded on the block itself, not on the reference, and it is the full path of
  // the package.
  EXPECT_TRUE(kvnOdDbXBlocksManager::subObjectPathFromXData(block->objectId(), source));
  EXPECT_EQ(source, package);
  OdDbBlockReferencePtr reference = referenceId.safeOpenObject();
  EXPECT_EQ(reference->ownerId(), m_pDb->getModelSpaceId());
  EXPECT_EQ(reference->blockTransform(), OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)));
  // The container's id is kept for the comparison below, and then both pointers are let go, so
  // that nothing is held open when the second import works on the same objects.
  const OdDbObjectId container = reference->blockTableRecord();
  reference = nullptr;
  block = nullptr;

  // Imported again: no second block, one more reference.
  const OdDbObjectId again = import(package);
  ASSERT_TRUE(again.isValid());
  EXPECT_NE(again, referenceId);
  EXPECT_EQ(OdDbBlockReferencePtr(again.safeOpenObject())->blockTableRecord(), container);
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_').size(), 1);
  // A name the project does not have gives a null id instead of an exception.
  EXPECT_EQ(kvnDbXBlock::importFromProject(m_pDb, OD_T("Elm"), OdGeMatrix3d()), OdDbObjectId());
}

TEST_F(PackageTest, AReferenceGoesToModelSpaceWhileALayoutsModelViewportIsActive)
{
  const QString package = m_dir.filePath(QStringLiteral("out/Oak.kvnObj"));
  makeOak()->exportToFile(OdString::fromQString(package));
  switchProject();
  // With a layout current, viewport 1 is the paper itself and a higher number is a viewport
  // looking into model space. So paper with 2 must place the reference in model space, and paper
  // with 1 in paper space.
  const struct
  {
    bool paper;
    OdInt16 viewport;
    bool inModel;
  } cases[] = {{false, 2, true}, {true, 1, false}, {true, 2, true}};
  for (const auto& c : cases)
  {
    // Layout and viewport are both set in each turn, because the turns share one drawing and would
    // otherwise take over the state of the turn before.
    m_pDb->setCurrentLayout(c.paper ? m_pDb->getPaperSpaceId() : m_pDb->getModelSpaceId());
    m_pDb->setCVPORT(c.viewport);
    // The first turn brings the block in and the later ones find it in the drawing, so the choice
    // of space is checked for a new block and for a reused one.
    const OdDbObjectId referenceId = import(package);
    ASSERT_TRUE(referenceId.isValid());
    EXPECT_EQ(OdDbBlockReferencePtr(referenceId.safeOpenObject())->ownerId(),
              c.inModel ? m_pDb->getModelSpaceId() : m_pDb->getPaperSpaceId())
      << c.paper << " " << c.viewport;
  }
}

TEST_F(PackageTest, AnotherBlockOfTheSameNameIsImportedUnderAFreeName)
{
  const QString package = m_dir.filePath(QStringLiteral("out/Oak.kvnObj"));
  makeOak()->exportToFile(OdString::fromQString(package));
  switchProject();
  // This block is never added to the drawing, so the clash comes from what its setters leave in
  // the project under the name "Oak".
  kvnDbXBlockPtr local = kvnDbXBlock::createObject();
  local->setName(OD_T("Oak"));
  local->setCreatorID(OdGUID::generate());
  local->setCollectionID(OdGUID::generate());
  local = nullptr;

  const OdDbObjectId referenceId = import(package);
  ASSERT_TRUE(referenceId.isValid());
  EXPECT_EQ(kvnOdDbXBlocksManager::getxBlockFromReference(referenceId)->getName(), OdString(OD_T("Oak_1")));
  // The free name goes to the block and its folder, while the drawing in it keeps its file name:
  // Oak_1/Oak.dwg. The local block's folder must not receive that file.
  EXPECT_TRUE(QFileInfo::exists(xBlocks() + QStringLiteral("/Oak_1/Oak.dwg")));
  EXPECT_FALSE(QFileInfo::exists(xBlocks() + QStringLiteral("/Oak/Oak.dwg")));
}

TEST_F(PackageTest, HostileAndBrokenPackagesAreRefusedWithNothingWritten)
{
  // A sound archive whose descriptor is damaged.
  const QByteArray good = makeZip({{"xBlockInfo.dat", QByteArray(200, 'x')}, {"Oak.dwg", "drawing"}});
  // Takes a genuine descriptor from a real export. One of the cases below cuts it to a third, so
  // it starts out right and then ends too early.
  QByteArray descriptor;
  {
    kvnDbXBlockPtr block = makeOak();
    const QString package = m_dir.filePath(QStringLiteral("made/Oak.kvnObj"));
    block->exportToFile(OdString::fromQString(package));
    ASSERT_TRUE(kvnReadArchiveMember(package, QStringLiteral("xBlockInfo.dat"), descriptor));
    // The cases expect an empty drawing and a project without "Oak", so the block that supplied
    // the descriptor goes again, and then its package and content folder.
    block->erase();
  }
  QDir(m_dir.filePath(QStringLiteral("made"))).removeRecursively();
  QDir(xBlocks() + QStringLiteral("/Oak")).removeRecursively();
  // The first entry's data starts after its 30-byte header and 14-byte name.
  QByteArray badCrc = good;
  ASSERT_GT(badCrc.size(), 50);
  // The data starts at 30 + 14 = 44, so byte 46 is the third byte of it. The XOR is certain to
  // change that byte, while the header, the sizes and the stored checksum stay as they were.
  badCrc[46] = char(badCrc[46] ^ 0x55);
  // Several cases put a sound "Oak.dwg" before the bad member, so an import that unpacked as it
  // read would already have written a file. Half an archive has lost the list of members, which a
  // zip keeps at its end. The link case needs both entries: the link points out of the folder, and
  // the next name leads through it.
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"absolute", makeZip({{"Oak.dwg", "d"}, {"/tmp/kvn-absolute.txt", "x"}})},
    {"dot-dot", makeZip({{"Oak.dwg", "d"}, {"../../escape.txt", "x"}})},
    {"backslash dot-dot", makeZip({{"..\\escape.txt", "x"}})},
    {"backslash absolute", makeZip({{"\\escape.txt", "x"}})},
    {"drive letter", makeZip({{"C:/escape.txt", "x"}})},
    {"link and a file through it",
     makeZip({{"Textures", m_dir.filePath(QStringLiteral("outside")).toUtf8(), S_IFLNK | 0777}, {"Textures/file.txt", "x"}})},
    {"device", makeZip({{"Oak.dwg", "d"}, {"fifo", "", S_IFIFO | 0644}})},
    {"bad CRC", badCrc},
    {"truncated", good.left(good.size() / 2)},
    {"not a zip", QByteArray("plain text, not an archive")},
    {"no descriptor", makeZip({{"Oak.dwg", "drawing"}, {"thumbnail.jpg", "jpeg"}})},
    {"damaged descriptor", good},
    {"descriptor cut short", makeZip({{"xBlockInfo.dat", descriptor.left(descriptor.size() / 3)}, {"Oak.dwg", "d"}})},
    {"descriptor a folder", makeZip({{"xBlockInfo.dat/", ""}, {"xBlockInfo.dat/x", "x"}, {"Oak.dwg", "d"}})},
  };
  // The link's target has to exist, since otherwise a file written through the link would fail for
  // that reason alone and the case would show nothing.
  QDir().mkpath(m_dir.filePath(QStringLiteral("outside")));
  // The project's folders as the project service lays them out.
  kvnOdDbXBlocksManager::xBlocksFolder();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString package = write(m_dir.filePath(QStringLiteral("in/Oak.kvnObj")), c.bytes);
    // Taken after the package is written, so the package itself is no difference. It covers the
    // whole temporary folder, not just the project, and so also shows a file that climbed out of
    // the project by "../".
    const QSet<QString> before = treeOf(m_dir.path());
    QString error;
    EXPECT_FALSE(import(package, &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(treeOf(m_dir.path()), before);
    EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_').isEmpty());
  }
  // This path lies outside m_dir, where the comparison of the trees cannot see it.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kvn-absolute.txt")));

  // Names that reduce to nothing.
  for (const char* name : {".kvnObj", "..kvnObj", "...kvnObj", " .kvnObj"})
  {
    const QString package = write(m_dir.filePath(QStringLiteral("in/") + QString::fromLatin1(name)), good);
    QString error;
    EXPECT_FALSE(import(package, &error).isValid()) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
}

#include "OdDbLine.h"

TEST_F(PackageTest, AnEntityIsWrittenBackIntoItsDrawingFileOrTheFileStaysAsItWas)
{
  const QString path = m_dir.filePath(QStringLiteral("lights.dwg"));
  // The handle is kept rather than the object id, because a handle is saved with the drawing and
  // finds the same line again after each reading, while an id belongs to one loaded database.
  OdDbHandle lineHandle;
  {
    // The inner scope lets go of this database once the file is written, so what follows works
    // from the file alone.
    OdDbDatabasePtr external = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = external->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    lineHandle = space->appendOdDbEntity(line).getHandle();
    external->writeFile(OdString::fromQString(path));
  }
  // Reads the file into a new database at each call, so the answer comes from the disk and not
  // from the copy being edited.
  const auto endOfLineInFile = [&]() {
    OdDbDatabasePtr read = m_runtime->services().readFile(OdString::fromQString(path));
    OdDbLinePtr line = read->getOdDbObjectId(lineHandle).safeOpenObject();
    return line->endPoint();
  };
  // The raw bytes are compared because even a rewrite with equal content could change them, and a
  // failed update must leave the file untouched.
  const auto fileBytes = [&]() {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  };

  // The edited line belongs to this loaded copy. The update gets just the path and the entity, and
  // has to find the line's counterpart in the file by its handle.
  OdDbDatabasePtr open = m_runtime->services().readFile(OdString::fromQString(path));
  OdDbLinePtr edited = open->getOdDbObjectId(lineHandle).safeOpenObject(OdDb::kForWrite);
  edited->setEndPoint(OdGePoint3d(5, 5, 0));
  kvnOdDbXBlocksManager::updateEntityInFile(OdString::fromQString(path), edited);
  EXPECT_EQ(endOfLineInFile(), OdGePoint3d(5, 5, 0));

  // A failed write, no object of the handle, a file that is no drawing: errors, the file unchanged.
  const QByteArray before = fileBytes();
  // A folder now sits where the update puts its new file, so the write fails before the drawing
  // itself is replaced.
  QDir().mkpath(path + QStringLiteral(".kvnsave"));
  edited->setEndPoint(OdGePoint3d(9, 9, 0));
  EXPECT_THROW(kvnOdDbXBlocksManager::updateEntityInFile(OdString::fromQString(path), edited), OdError);
  EXPECT_EQ(fileBytes(), before);
  // Removed again so that the next cases fail for their own reasons and not for this one.
  QDir(path + QStringLiteral(".kvnsave")).removeRecursively();

  // An entity whose handle lies past every object of the small drawing file.
  for (int i = 0; i < 50; ++i)
    addToModelSpace(OdDbLine::createObject());
  OdDbLinePtr unknown = OdDbLine::createObject();
  addToModelSpace(unknown);
  // The small file has no object of that handle, and this must be an error rather than an entity
  // added to the file.
  EXPECT_THROW(kvnOdDbXBlocksManager::updateEntityInFile(OdString::fromQString(path), unknown), OdError);
  EXPECT_EQ(fileBytes(), before);

  // The entity is the one that was accepted above, so the failure here can come only from the
  // file.
  const QString notDrawing = write(m_dir.filePath(QStringLiteral("not.dwg")), "not a drawing");
  EXPECT_THROW(kvnOdDbXBlocksManager::updateEntityInFile(OdString::fromQString(notDrawing), edited), OdError);
  QFile f(notDrawing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a drawing"));
}

// A drawing read where the current project lacks its block's content (as in
// the converter's fresh project): the content comes from the project the
// drawing lies in, else from the block's package in a content library (the
// one it was placed from, or one of its name); a source out of the library
// and a block found nowhere fill nothing.
TEST_F(PackageTest, ABlocksMissingContentComesFromTheProjectAroundTheDrawingOrALibrary)
{
  // The packageAt paths start at the case's own folder, and inProject says whether the drawing
  // lies below the project that has the content. In the fourth case "../../out/Oak.kvnObj", taken
  // from library/Objects, leads to out/Oak.kvnObj, where a package really exists, and it must
  // still not be used. In the third the source "Oak" names no package file, so the one in
  // Old/Trees has to be found by its name.
  const struct
  {
    const char* name;
    const char* source;
    const char* packageAt;
    bool inProject;
    bool filled;
  } cases[] = {{"the project around the drawing", "Oak", nullptr, true, true},
               {"the package it was placed from", "Trees/Oak.kvnObj", "library/Objects/Trees/Oak.kvnObj", false, true},
               {"a package of its name", "Oak", "library/Objects/Old/Trees/Oak.kvnObj", false, true},
               {"a source out of the library", "../../out/Oak.kvnObj", "out/Oak.kvnObj", false, false},
               {"nowhere", "Oak", nullptr, false, false}};
  int index = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case (case1, case2 and so on) keeps one case's project or
    // library from filling the block of the next.
    const QString base = m_dir.filePath(QStringLiteral("case%1").arg(++index));
    m_projects.m_root = base + QStringLiteral("/project");
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    stampKvnDbVersion(m_pDb);
    OdDbObjectId blockId, containerId;
    {
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId);
      block->setName(OD_T("Oak"));
      block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("Oak.dwg"), OdString());
      write(xBlocks() + QStringLiteral("/Oak/Oak.dwg"), "drawing");
      if (c.packageAt)
        block->exportToFile(OdString::fromQString(base + QLatin1Char('/') + QLatin1String(c.packageAt)));
    }
    ASSERT_TRUE(kvnOdDbXBlocksManager::storeSourcePath(blockId, QString::fromLatin1(c.source)));
    // Only the path matters here, and the folder is not created. The content is always in
    // base/project, so a drawing in "/elsewhere" has no way to it, even in the case where nothing
    // is found.
    const QString drawingFolder = base + (c.inProject ? QStringLiteral("/project/Models") : QStringLiteral("/elsewhere"));
    // Moving the root is what makes the content go missing: the drawing still has the block, but
    // the new project has no folder for it.
    m_projects.m_root = base + QStringLiteral("/fresh");
    QDir().mkpath(base + QStringLiteral("/library/Objects"));

    // The result is the number of blocks filled. The empty string in front stands for a library
    // that is not set, and it must not stop the search in the next one.
    EXPECT_EQ(kvnDbXBlock::restoreMissingContent(m_pDb, drawingFolder, {QString(), base + QStringLiteral("/library/Objects")}),
              c.filled ? 1 : 0);
    const QString restored = xBlocks() + QStringLiteral("/Oak/Oak.dwg");
    EXPECT_EQ(QFileInfo(restored).isFile(), c.filled);
    if (c.filled)
    {
      EXPECT_EQ(kvn::testing::readFile(restored), QByteArray("drawing"));
      // Once there, nothing is missing.
      EXPECT_EQ(kvnDbXBlock::restoreMissingContent(m_pDb, drawingFolder, {base + QStringLiteral("/library/Objects")}), 0);
    }
  }
}

// Blocks missing their content, each with a package of its name somewhere in
// a content library: all are filled from one listing of the library, each
// from its own package, the first of its name whatever its case.
TEST_F(PackageTest, BlocksMissingTheirContentFindTheirPackagesInOneListingOfTheLibrary)
{
  const QString library = m_dir.filePath(QStringLiteral("library/Objects"));
  // "Ash" has its package as ASH.kvnObj, so the match by name has to ignore case. The packages lie
  // at different depths to show that subfolders are searched too.
  const struct
  {
    const char* name;
    const char* packageAt;  // below the library
  } blocks[] = {{"Oak", "Trees/Oak.kvnObj"}, {"Ash", "Trees/Old/ASH.kvnObj"}, {"Elm", "Elm.kvnObj"}};
  for (const auto& b : blocks)
  {
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId);
    const QString name = QString::fromLatin1(b.name);
    block->setName(OdString::fromQString(name));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(name + QStringLiteral(".dwg")), OdString());
    // Each drawing holds its block's name as its content, so content restored from the wrong
    // package is noticed at the end.
    write(xBlocks() + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".dwg"), b.name);
    block->exportToFile(OdString::fromQString(library + QLatin1Char('/') + QLatin1String(b.packageAt)));
  }
  m_projects.m_root = m_dir.filePath(QStringLiteral("fresh"));
  // The exports above may have listed folders as well. Clearing the record leaves just what the
  // restoring does.
  m_projects.listedFolders.clear();

  // With an empty drawing folder there is no surrounding project to take the content from, and no
  // source was stored, so the names in the library are all there is to go by.
  EXPECT_EQ(kvnDbXBlock::restoreMissingContent(m_pDb, QString(), {library}), 3);
  // The joined text equals the library's path only if there was exactly one listing. One listing
  // per block would give three lines.
  EXPECT_EQ(m_projects.listedFolders.join(QLatin1Char('\n')).toStdString(), library.toStdString());
  for (const auto& b : blocks)
  {
    const QString name = QString::fromLatin1(b.name);
    EXPECT_EQ(kvn::testing::readFile(xBlocks() + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".dwg")),
              QByteArray(b.name))
      << b.name;
  }
}
