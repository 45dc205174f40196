// Repair of packages and descriptors, reload of a changed descriptor into
// the open drawings, purge of unused drawings, and the panels of the
// definition dialog, on temporary project trees.
#include "kvnXBlockTestFixture.h"
#include "../../cadutils/tests/kvnConsoleFixture.h"

#include "kvnXBlockDefinitionPanels.h"

#include "kvnArchiveWriter.h"
#include "kvnFakeConsole.h"
#include "kvnSafeArchive.h"
#include "kvnTestZip.h"

#include "kvnFakeEngineRender.h"
#include "OdPropContext.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "kvnTestApplication.h"

#include <QDirIterator>
#include <QUuid>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The before and
// after comparisons in the tests therefore rest on packages that are known to have been written.
QByteArray bytesOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A console whose current drawing lends its host services, listing the
// open drawings.
class DrawingsConsole : public kvnFakeConsole
{
public:
  // Plain pointers without ownership: the test that fills the list has to keep the databases alive
  // while the console may be asked for them.
  QList<OdDbDatabase*> open;
  // Replaces whatever the caller's list held instead of adding to it.
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
};

class RepairTest : public kvnWithConsole<XBlockTest, DrawingsConsole>
{
protected:
  void SetUp() override
  {
    // The base set-up comes first, because the next line already reads m_pDb.
    kvnWithConsole::SetUp();
    m_console.current = m_pDb.get();
  }

  // A package of a block "Oak": its descriptor, a drawing in millimetres, a
  // texture folder and, when given, a marker and two pictures of that size.
  QString makePackage(const char* marker = nullptr, bool withDescriptor = true, int pictureBytes = 0)
  {
    // Each call stages into a folder of its own, so a marker or picture from an earlier package in
    // the same test cannot slip into the next one.
    const QString staging = m_dir.filePath(QStringLiteral("staging/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(staging);
    if (withDescriptor)
    {
      kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
      info.name = OD_T("Oak");
      info.subObjectPaths[0] = OD_T("Oak.dwg");
      // All five representations start with the same values, 3.0 and inches. The tests write other
      // values (0.5, 1.0, feet, millimetres), so a slot that was changed by mistake shows at once.
      for (int r = 0; r < 5; ++r)
      {
        info.scales[r] = 3.0;
        info.units[r] = OdDb::kUnitsInches;
      }
      EXPECT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(staging + QStringLiteral("/xBlockInfo.dat")), info));
    }
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    // Millimetres differ from the metres a reset sets, so the test can tell a drawing that was
    // converted from one that was left alone.
    drawing->setINSUNITS(OdDb::kUnitsMillimeters);
    drawing->writeFile(OdString::fromQString(staging + QStringLiteral("/Oak.dwg")), OdDb::kDwg, OdDb::kDHL_CURRENT);
    write(staging + QStringLiteral("/Textures/abc/bark.png"), "png");
    // A null marker leaves the file out, while "0" writes a file with that content. The reset has
    // to treat both as not yet repaired.
    if (marker)
      write(staging + QStringLiteral("/xBlockFix.info"), marker);
    if (pictureBytes > 0)
      for (const char* name : {"/Textures/abc/leaf.png", "/Textures/abc/moss.png"})
        write(staging + QLatin1String(name), noise(pictureBytes));
    // The path is the same for every call, so a later package takes the place of the earlier one.
    // A test has to take its "before" bytes after this call, not ahead of it.
    const QString package = m_dir.filePath(QStringLiteral("packages/Oak.kvnObj"));
    QDir().mkpath(QFileInfo(package).path());
    QString error;
    EXPECT_TRUE(kvnWriteArchive(package, staging, kvnArchiveFilesBelow(staging, true), &error)) << error.toStdString();
    return package;
  }
  // The package unpacked into a fresh folder.
  QString unpack(const QString& package)
  {
    // A new folder for each unpacking, so whatever is found in it came out of this package and not
    // out of an earlier state of it.
    const QString folder = m_dir.filePath(QStringLiteral("unpacked/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(folder);
    QString error;
    EXPECT_TRUE(kvnExtractArchive(package, folder, nullptr, nullptr, &error)) << error.toStdString();
    return folder;
  }
  // No work folder is left in the project root.
  void expectNoWorkFolders()
  {
    // Work folders are recognised by their name alone: QUuid::fromString gives a null id for
    // ordinary names such as "Models", and a real id for a folder named by a UUID. Only folders
    // directly below the root are looked at.
    for (const QString& name : QDir(m_projects.m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      EXPECT_TRUE(QUuid::fromString(name).isNull()) << name.toStdString();
  }
};

TEST_F(RepairTest, FixingScalesOrUnitsChangesOnlyTheNamedRepresentations)
{
  const QString package = makePackage();
  // kCAD3D is slot 2 of the descriptor arrays. The order the tests rely on is kCAD2D 0,
  // kArtistic2D 1, kCAD3D 2, kRender3D 3 and kNavigation3D 4.
  kvnDbXBlock::fixScalesOnFile(OdString::fromQString(package), {{kvnDbXBlock::kCAD3D, 0.5}});
  kvnXBlockInfo info = readInfo(unpack(package) + QStringLiteral("/xBlockInfo.dat"));
  EXPECT_EQ(info.scales[2], 0.5);
  EXPECT_EQ(info.scales[0], 3.0);
  EXPECT_EQ(info.units[2], OdDb::kUnitsInches);
  EXPECT_EQ(info.subObjectPaths[0].toQString(), QStringLiteral("Oak.dwg"));
  expectNoWorkFolders();

  // A descriptor file is fixed in place.
  const QString descriptor = unpack(package) + QStringLiteral("/xBlockInfo.dat");
  kvnDbXBlock::fixUnitsOnFile(OdString::fromQString(descriptor), {{kvnDbXBlock::kArtistic2D, OdDb::kUnitsFeet}});
  info = readInfo(descriptor);
  EXPECT_EQ(info.units[1], OdDb::kUnitsFeet);
  EXPECT_EQ(info.units[0], OdDb::kUnitsInches);

  // A key outside the representations writes nothing.
  const QByteArray before = bytesOf(package);
  EXPECT_THROW(kvnDbXBlock::fixScalesOnFile(OdString::fromQString(package),
                                            {{kvnDbXBlock::RepresentationType(7), 2.0}}),
               OdError);
  EXPECT_EQ(bytesOf(package), before);
}

TEST_F(RepairTest, AResetAppliesTheMapsSetsMetresAndWritesTheMarkerOnce)
{
  // "maps" chooses between passing both maps and passing null for both; "repaired" is the result
  // expected from the reset.
  struct Case
  {
    const char* name;
    const char* marker;
    bool maps;
    bool repaired;
  };
  // Only the marker "1" stops a reset. No marker and "0" both lead to a repair, and null maps
  // still do: they merely leave the units and scales of the descriptor as they are.
  for (const Case& c : {Case{"no marker", nullptr, true, true}, Case{"marker 0", "0", true, true},
                        Case{"both maps null", nullptr, false, true}, Case{"marker 1", "1", true, false}})
  {
    SCOPED_TRACE(c.name);
    const QString package = makePackage(c.marker);
    const QByteArray before = bytesOf(package);
    // The maps cover different slots on purpose: units for 0 and 3, scales for 0 only. Slot 1 is
    // in neither and has to keep its inches.
    const QMap<kvnDbXBlock::RepresentationType, OdDb::UnitsValue> units = {
      {kvnDbXBlock::kCAD2D, OdDb::kUnitsMillimeters}, {kvnDbXBlock::kRender3D, OdDb::kUnitsMillimeters}};
    const QMap<kvnDbXBlock::RepresentationType, double> scales = {{kvnDbXBlock::kCAD2D, 1.0}};
    EXPECT_EQ(kvnDbXBlock::resetModelIdentities(OdString::fromQString(package), c.maps ? &units : nullptr,
                                                c.maps ? &scales : nullptr),
              c.repaired);
    expectNoWorkFolders();
    // A package already marked must be identical byte for byte, not just equal in content, so it
    // may not even be packed again. The checks further down expect a rewritten package and are
    // skipped.
    if (!c.repaired)
    {
      EXPECT_EQ(bytesOf(package), before);
      continue;
    }
    const QString folder = unpack(package);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/xBlockFix.info")), QByteArray("1"));
    // A file the reset has no business with has to survive the unpacking and packing, in its
    // folder and with its content.
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Textures/abc/bark.png")), QByteArray("png"));
    const kvnXBlockInfo info = readInfo(folder + QStringLiteral("/xBlockInfo.dat"));
    EXPECT_EQ(info.units[0], c.maps ? OdDb::kUnitsMillimeters : OdDb::kUnitsInches);
    EXPECT_EQ(info.units[3], c.maps ? OdDb::kUnitsMillimeters : OdDb::kUnitsInches);
    EXPECT_EQ(info.units[1], OdDb::kUnitsInches);
    EXPECT_EQ(info.scales[0], c.maps ? 1.0 : 3.0);
    // The drawing inside the package is converted whether or not maps were given; this is the part
    // of the repair that does not depend on them.
    OdDbDatabasePtr drawing =
      m_runtime->services().readFile(OdString::fromQString(folder + QStringLiteral("/Oak.dwg")));
    ASSERT_FALSE(drawing.isNull());
    EXPECT_EQ(drawing->getINSUNITS(), OdDb::kUnitsMeters);
    // A second reset leaves the repaired package alone.
    const QByteArray repaired = bytesOf(package);
    // The maps are passed here even in the case that had none before. If the marker were not
    // heeded, that package would now get millimetres and scale 1.0, and the bytes would differ.
    EXPECT_FALSE(kvnDbXBlock::resetModelIdentities(OdString::fromQString(package), &units, &scales));
    EXPECT_EQ(bytesOf(package), repaired);
  }
}

TEST_F(RepairTest, APackageThatCannotBeRepairedIsRefusedByNameAndKept)
{
  const QString broken = write(m_dir.filePath(QStringLiteral("packages/Broken.kvnObj")), "not a zip");
  // Caught by hand because the message matters as well as the type: it has to name the package.
  // Without the explicit failure, a call that throws nothing would pass unnoticed.
  try
  {
    kvnDbXBlock::resetModelIdentities(OdString::fromQString(broken), nullptr, nullptr);
    ADD_FAILURE() << "a broken package was taken";
  }
  catch (const OdError& e)
  {
    EXPECT_TRUE(e.description().toQString().contains(QStringLiteral("Broken.kvnObj")));
  }
  EXPECT_EQ(bytesOf(broken), QByteArray("not a zip"));

  // A proper archive this time, lacking only its descriptor, so the refusal comes from the missing
  // descriptor and not from an unreadable package.
  const QString bare = makePackage(nullptr, false);
  const QByteArray before = bytesOf(bare);
  EXPECT_THROW(kvnDbXBlock::resetModelIdentities(OdString::fromQString(bare), nullptr, nullptr), OdError);
  EXPECT_EQ(bytesOf(bare), before);
  expectNoWorkFolders();

  // A member the reader refuses (a link): the package is refused whole, not
  // rewritten without that member.
  const QByteArray descriptor = bytesOf(unpack(makePackage()) + QStringLiteral("/xBlockInfo.dat"));
  // The descriptor comes from a good package, which leaves the link as the one reason to refuse.
  // The mode is octal: 0120000 marks a symbolic link and 0777 its permissions, and the member's
  // content "bark.jpg" is the link's target.
  const QString linked = write(m_dir.filePath(QStringLiteral("packages/Linked.kvnObj")),
                               kvnMakeTestZip({{QStringLiteral("xBlockInfo.dat"), descriptor},
                                               {QStringLiteral("Textures/bark.png"), "bark.jpg", 0120777}}));
  const QByteArray linkedBefore = bytesOf(linked);
  EXPECT_THROW(kvnDbXBlock::fixScalesOnFile(OdString::fromQString(linked), {{kvnDbXBlock::kCAD3D, 0.5}}), OdError);
  EXPECT_THROW(kvnDbXBlock::resetModelIdentities(OdString::fromQString(linked), nullptr, nullptr), OdError);
  EXPECT_EQ(bytesOf(linked), linkedBefore);
  expectNoWorkFolders();
  // Not a package: nothing happens.
  EXPECT_FALSE(kvnDbXBlock::resetModelIdentities(OD_T("/nowhere/Oak.zip"), nullptr, nullptr));
}

TEST_F(RepairTest, APackageThatCannotBeRewrittenStaysAsItWasAndTheMessageSaysSo)
{
  // Every file of the package fits the limit; the rewritten package does not.
  const QString package = makePackage(nullptr, true, 64 * 1024);
  const QByteArray before = bytesOf(package);
  // Makes sure the noise did not compress. A smaller package would fit the limit, the fix would
  // succeed, and the test would no longer reach the failing write.
  ASSERT_GT(before.size(), 128 * 1024);
  QString message;
  {
    // Set after the package has been built, which would itself exceed the limit, and confined to
    // this block so that the checks below run without it.
    const FileSizeLimit limit(96 * 1024);
    try
    {
      kvnDbXBlock::fixScalesOnFile(OdString::fromQString(package), {{kvnDbXBlock::kCAD3D, 0.5}});
    }
    catch (const OdError& e)
    {
      message = e.description().toQString();
    }
  }
  // If nothing was thrown the message is still empty, so this check fails in that case too.
  EXPECT_TRUE(message.contains(QStringLiteral("Oak.kvnObj")) && message.contains(QStringLiteral("stays as it was")))
    << message.toStdString();
  EXPECT_EQ(bytesOf(package), before);
  // Hidden files are listed as well, so a half-written temporary file left beside the package
  // would be found.
  EXPECT_EQ(QDir(QFileInfo(package).path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Oak.kvnObj")}));
  expectNoWorkFolders();
}

TEST_F(RepairTest, MovingAFolderTreeKeepsWhatTheTargetHolds)
{
  const QString from = m_dir.filePath(QStringLiteral("old"));
  const QString to = m_dir.filePath(QStringLiteral("new"));
  write(from + QStringLiteral("/a.png"), "a-old");
  write(from + QStringLiteral("/sub/b.png"), "b");
  write(to + QStringLiteral("/a.png"), "a-kept");
  // a.png exists on both sides: the target's copy wins and the old one is dropped with its folder.
  // sub/b.png exists only in the source and moves over, its subfolder being created on the way.
  kvnDbXBlock::moveFolderTree(from, to);
  EXPECT_FALSE(QFileInfo::exists(from));
  EXPECT_EQ(bytesOf(to + QStringLiteral("/a.png")), QByteArray("a-kept"));
  EXPECT_EQ(bytesOf(to + QStringLiteral("/sub/b.png")), QByteArray("b"));
}

class ReloadTest : public RepairTest
{
protected:
  // Writes a real, readable drawing and creates the folders above it. Tests that need an
  // unreadable one write plain text under a .dwg name instead.
  QString drawing(const QString& path)
  {
    OdDbDatabasePtr pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    QDir().mkpath(QFileInfo(path).path());
    pDb->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT);
    return path;
  }
  // Three representations share two files: the first serves 2D CAD, the second both 3D CAD and 3D
  // render. The stored paths are bare file names within the block's folder. The block comes back
  // open, so a test has to release it before calling anything that opens it again.
  kvnDbXBlockPtr makeBlock(const char* name, const char* first, const char* second)
  {
    const QString folder = xBlocks() + QLatin1Char('/') + QString::fromLatin1(name);
    drawing(folder + QLatin1Char('/') + QString::fromLatin1(first));
    drawing(folder + QLatin1Char('/') + QString::fromLatin1(second));
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId);
    block->setName(OdString(name));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString(first), OdString());
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OdString(second), OdString());
    block->setStoredSubObjectPath(kvnDbXBlock::kRender3D, OdString(second), OdString());
    return block;
  }
};

TEST_F(ReloadTest, ReloadingAllRepresentationsReloadsEachDrawingOnceWithOneRegeneration)
{
  kvnDbXBlockPtr block = makeBlock("Oak", "a.dwg", "b.dwg");
  // Attached and resolved first.
  for (const char* file : {"a.dwg", "b.dwg"})
    kvnOdDbXBlocksManager::attachRepresentationXRef(m_pDb, OdString::fromQString(xBlocks() + QStringLiteral("/Oak/") +
                                                                                QString::fromLatin1(file)));
  // Cleared after attaching, so that only commands sent by the reload itself are counted.
  m_console.history.clear();
  // Two, not three: b.dwg stands behind two representations but is reloaded once, and the single
  // regeneration follows for both drawings together.
  EXPECT_EQ(block->reloadXRef(kvnDbXBlock::RepresentationType(kvnDbXBlock::kAllRepresentations)), 2);
  EXPECT_EQ(m_console.history, QStringList({QStringLiteral("regenall")}));
  // 6 is neither one of the slots 0 to 4 nor the value for all of them.
  EXPECT_THROW(block->reloadXRef(kvnDbXBlock::RepresentationType(6)), OdError);
}

TEST_F(ReloadTest, AnUnresolvedReferenceIsNotReloaded)
{
  kvnDbXBlockPtr block = makeBlock("Oak", "a.dwg", "b.dwg");
  const OdDbObjectId record = kvnOdDbXBlocksManager::attachRepresentationXRef(
    m_pDb, OdString::fromQString(xBlocks() + QStringLiteral("/Oak/a.dwg")));
  {
    // The inner block closes the record again after the unload; an object still open for write
    // could not be opened by the reload.
    OdDbBlockTableRecordPtr p = record.safeOpenObject(OdDb::kForWrite);
    OdDbXRefMan::unload(p);
  }
  // With the file gone the unloaded reference cannot be resolved again, and the reload has to
  // count 0 and send no regeneration.
  QFile::remove(xBlocks() + QStringLiteral("/Oak/a.dwg"));
  m_console.history.clear();
  EXPECT_EQ(block->reloadXRef(kvnDbXBlock::kCAD2D), 0);
  EXPECT_TRUE(m_console.history.isEmpty());
}

TEST_F(ReloadTest, ReloadTakesTheDescriptorIntoTheOpenDrawingsOfThatBlockOnly)
{
  kvnDbXBlockPtr block = makeBlock("Oak", "a.dwg", "b.dwg");
  const OdDbObjectId blockId = block->objectId();
  // Closed here because the reload has to open this block itself. The id kept above is the way
  // back to it.
  block.release();
  m_console.open = {m_pDb.get()};
  // The new scale goes into the descriptor file alone, so the open drawing still holds the old
  // value until reloadxBlock brings it in.
  kvnXBlockInfo info = readInfo(infoFile(QStringLiteral("Oak")));
  info.scales[4] = 7.0;
  ASSERT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(infoFile(QStringLiteral("Oak"))), info));
  // No block in the open drawing is called "Pine", so nothing is updated; "Oak" then finds its one
  // block.
  EXPECT_EQ(kvnOdDbXBlocksManager::reloadxBlock(OD_T("Pine"), false), 0);
  EXPECT_EQ(kvnOdDbXBlocksManager::reloadxBlock(OD_T("Oak"), false), 1);
  // Opened by the former id: the reload updates the existing object and does not put a new one in
  // its place.
  kvnDbXBlockPtr reloaded = blockId.safeOpenObject();
  EXPECT_EQ(reloaded->getScaleForRepr(kvnDbXBlock::kNavigation3D, false), 7.0);
}

TEST_F(ReloadTest, PurgeDeletesOnlyTheDrawingsTheDescriptorNoLongerNames)
{
  kvnDbXBlockPtr block = makeBlock("Oak", "a.dwg", "c.dwg");
  block.release();
  const QString folder = xBlocks() + QStringLiteral("/Oak");
  drawing(folder + QStringLiteral("/b.dwg"));
  write(folder + QStringLiteral("/notes.txt"), "kept");
  // a.dwg and c.dwg are named by the descriptor and notes.txt is no drawing, which leaves b.dwg.
  // The result lists what was deleted, as absolute paths.
  const QStringList deleted = kvnOdDbXBlocksManager::purgeXBlock(OD_T("Oak"));
  EXPECT_EQ(deleted, QStringList({QFileInfo(folder + QStringLiteral("/b.dwg")).absoluteFilePath()}));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/a.dwg")).isFile());
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/c.dwg")).isFile());
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/notes.txt")).isFile());

  // A drawing that cannot be read stops the purge before anything goes.
  drawing(folder + QStringLiteral("/d.dwg"));
  // d.dwg is unnamed and could be deleted, yet it has to survive because e.dwg cannot be read. The
  // purge must therefore read its candidates before it removes the first one.
  write(folder + QStringLiteral("/e.dwg"), "not a drawing");
  EXPECT_THROW(kvnOdDbXBlocksManager::purgeXBlock(OD_T("Oak")), OdError);
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/d.dwg")).isFile());

  // A folder without a descriptor is left alone.
  drawing(xBlocks() + QStringLiteral("/Bare/x.dwg"));
  EXPECT_TRUE(kvnOdDbXBlocksManager::purgeXBlock(OD_T("Bare")).isEmpty());
  EXPECT_TRUE(QFileInfo(xBlocks() + QStringLiteral("/Bare/x.dwg")).isFile());
}

// Host services that give the drawings a test names their identity when
// they are read; others have none.
class IdentifyingServices : public OdDbTestHostServices
{
public:
  QMap<QString, OdString> identities;  // by file name
  OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                           Oda::FileShareMode shareMode, const OdPassword& password) override
  {
    OdDbDatabasePtr pDb =
      OdDbTestHostServices::readFile(fileName, allowCPConversion, partialLoad, shareMode, password);
    // The identities are kept in the application, by database address. An address can be used
    // again once a database is freed, so a drawing without an identity has its entry removed;
    // otherwise it would inherit the one of an earlier drawing.
    QMap<const OdDbDatabase*, OdString>& known = kvnTestApplication::instance()->drawingIdentities;
    // Only the file name counts, not the folder, so the names used in one test have to differ
    // across the whole project.
    const QString name = QFileInfo(fileName.toQString()).fileName();
    if (identities.contains(name))
      known.insert(pDb.get(), identities.value(name));
    else
      known.remove(pDb.get());
    return pDb;
  }
};

TEST_F(ReloadTest, PurgeRemovesOnlyResourceFoldersNoOtherDrawingOfTheProjectCarries)
{
  // A static object lives on the stack and is not deleted by reference counting. The application
  // holds only a pointer to it, which has to be reset before this test returns.
  OdStaticRxObject<IdentifyingServices> services;
  kvnTestApplication* app = kvnTestApplication::instance();
  app->hostServices = &services;
  const QString shared = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString alone = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // b.dwg was copied to the project's models without a new identity; d.dwg is the only one of its own.
  services.identities = {{QStringLiteral("b.dwg"), OdString::fromQString(shared)},
                         {QStringLiteral("b copy.dwg"), OdString::fromQString(shared)},
                         {QStringLiteral("d.dwg"), OdString::fromQString(alone)}};
  makeBlock("Oak", "a.dwg", "c.dwg").release();
  const QString folder = xBlocks() + QStringLiteral("/Oak");
  drawing(folder + QStringLiteral("/b.dwg"));
  drawing(folder + QStringLiteral("/d.dwg"));
  // Lies outside the block's folder, so the purge has to look through the project's other drawings
  // to learn that the shared identity is still carried.
  drawing(m_projects.m_root + QStringLiteral("/Models/b copy.dwg"));
  for (const QString& identity : {shared, alone})
    for (const char* kind : {"Textures", "Materials"})
      write(m_projects.m_root + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + identity +
              QStringLiteral("/a.png"),
            "png");

  const QStringList deleted = kvnOdDbXBlocksManager::purgeXBlock(OD_T("Oak"));
  // Undone before the first check, so a failing expectation cannot leave the services or the
  // identities behind for later tests.
  app->hostServices = nullptr;
  app->drawingIdentities.clear();
  // b.dwg and d.dwg. The resource folders are not part of the list, and b.dwg goes although its
  // resources stay for the copy.
  EXPECT_EQ(deleted.size(), 2);
  for (const char* kind : {"Textures", "Materials"})
  {
    const QString kindFolder = m_projects.m_root + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/');
    EXPECT_TRUE(QFileInfo(kindFolder + shared + QStringLiteral("/a.png")).isFile()) << kind;
    EXPECT_FALSE(QFileInfo::exists(kindFolder + alone)) << kind;
  }
}

std::string describe(const std::function<bool(OdPropContext&)>& values)
{
  // The root context is destroyed before the buffer is read, so the text includes whatever it
  // writes up to its end. Should the callback return false, the test fails but still gets the
  // text.
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    EXPECT_TRUE(values(root));
  }
  return buffer->toUtf8();
}

TEST_F(XBlockTest, TheDefinePanelShowsAndTakesItsValues)
{
  NewBlockDefinition data;
  data.database = m_pDb;
  std::string xml = describe([&](OdPropContext& root) { return kvnXBlockDefinition::defineValues(data, root); });
  EXPECT_NE(xml.find("Value=\"New xBlock\""), std::string::npos);
  // Undefined in all five units, although it is no choice.
  size_t undefined = 0;
  // Counts every occurrence. Five means one current value for each unit row; if "Undefined" were
  // also among the choices, the count would be higher.
  for (size_t at = xml.find("Undefined"); at != std::string::npos; at = xml.find("Undefined", at + 1))
    ++undefined;
  EXPECT_EQ(undefined, 5u);
  EXPECT_EQ(xml.find("PakInfo"), std::string::npos);

  struct Case
  {
    const char* path;
    const char* value;
    bool taken;
  };
  // The result tells whether the path is known and the value usable, not whether anything changed:
  // "Roof" is taken although no such representation exists. Both name paths set the same field, so
  // the later "Bench 2" remains.
  for (const Case& c : {Case{"Name", "Bench", true}, Case{"xBlock Identity/Name", "Bench 2", true},
                        Case{"xBlock Representations/3D CAD", "/models/bench.dwg", true},
                        Case{"xBlock Representations/Roof", "/x.dwg", true},
                        Case{"xBlock Scale/3D Render Unit", "Millimeters", true},
                        Case{"xBlock Scale/2D CAD Unit", "Furlongs", true},
                        Case{"xBlock Scale/3D CAD Scale", "2.5", true}, Case{"xBlock Scale/2D CAD Scale", "abc", false},
                        Case{"xBlock Scale/2D Artistic Scale", "-1", false}, Case{"Other/Name2", "x", false}})
    EXPECT_EQ(kvnXBlockDefinition::defineSet(data, OdString(c.path), OdString(c.value)), c.taken) << c.path;
  EXPECT_EQ(data.name.toQString(), QStringLiteral("Bench 2"));
  EXPECT_EQ(data.files[2].toQString(), QStringLiteral("/models/bench.dwg"));
  EXPECT_EQ(data.units[3], OdDb::kUnitsMillimeters);
  // Never set in the list above, so it keeps its initial value.
  EXPECT_EQ(data.units[2], OdDb::kUnitsUndefined);
  // "Furlongs" is no known unit; it is accepted and becomes metres.
  EXPECT_EQ(data.units[0], OdDb::kUnitsMeters);
  EXPECT_EQ(data.scales[2], 2.5);
  // The refused "abc" and "-1" leave these two scales at 1.0.
  EXPECT_EQ(data.scales[0], 1.0);
  EXPECT_EQ(data.scales[1], 1.0);
  // The path given for "Roof" must not have ended up in any real slot.
  for (int r : {0, 1, 3, 4})
    EXPECT_TRUE(data.files[r].isEmpty());
  // Only the file name is shown.
  xml = describe([&](OdPropContext& root) { return kvnXBlockDefinition::defineValues(data, root); });
  EXPECT_NE(xml.find("Value=\"bench.dwg\""), std::string::npos);
  EXPECT_EQ(xml.find("/models/bench.dwg"), std::string::npos);
}

TEST_F(XBlockTest, UnitChoicesAreOfferedForUnitPropertiesOnly)
{
  OdStringArray values;
  // Three near misses: a scale instead of a unit, a unit without a representation, and a unit
  // under the wrong group. A refusal leaves the array untouched, as the check for emptiness shows.
  EXPECT_FALSE(kvnXBlockDefinition::unitPossibleValues(OD_T("xBlock Scale/3D CAD Scale"), values));
  EXPECT_FALSE(kvnXBlockDefinition::unitPossibleValues(OD_T("xBlock Scale/Unit"), values));
  EXPECT_FALSE(kvnXBlockDefinition::unitPossibleValues(OD_T("xBlock Representations/2D CAD Unit"), values));
  EXPECT_TRUE(values.isEmpty());
  ASSERT_TRUE(kvnXBlockDefinition::unitPossibleValues(OD_T("xBlock Scale/Navigation Unit"), values));
  QStringList names;
  for (const OdString& v : values)
    names << v.toQString();
  // The order is part of the check, and "Undefined" is missing from the choices although a unit
  // can hold that value.
  EXPECT_EQ(names, QStringList({QStringLiteral("Millimeters"), QStringLiteral("Centimeters"), QStringLiteral("Meters"),
                                QStringLiteral("Kilometers"), QStringLiteral("Inches"), QStringLiteral("Feet"),
                                QStringLiteral("Yards"), QStringLiteral("Miles")}));
}

TEST_F(XBlockTest, OnlyTheNavigationRowOffersTheEnginePacks)
{
  kvnFakeEngineRender engine;
  engine.library = m_dir.filePath(QStringLiteral("assets"));
  write(engine.library + QStringLiteral("/Forest/Resources/PakInfo.json"), "{}");
  // Has the Resources folder but no PakInfo.json, so it does not count as a pack.
  QDir().mkpath(engine.library + QStringLiteral("/Empty/Resources"));
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  NewBlockDefinition data;
  const std::string xml = describe([&](OdPropContext& root) { return kvnXBlockDefinition::defineValues(data, root); });
  // Unregistered right after the panel is built and before any check, because the engine is a
  // local object and the registry holds its address.
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  size_t packs = 0;
  for (size_t at = xml.find("/Forest"); at != std::string::npos; at = xml.find("/Forest", at + 1))
    ++packs;
  // Five representations are shown; a single occurrence means that one row alone offers the pack.
  EXPECT_EQ(packs, 1u);
  EXPECT_EQ(xml.find("/Empty"), std::string::npos);
}

TEST_F(XBlockTest, TheModifyPanelShowsTheIdentitiesAndTakesItsValues)
{
  BlockDescriptorEdit data;
  data.name = OD_T("Oak");
  data.creatorId = OdGUID::generate();
  const std::string xml = describe([&](OdPropContext& root) { return kvnXBlockDefinition::modifyValues(data, root); });
  // Looks at one tag only, from its Name attribute to the next closing bracket, so Enabled has to
  // follow Name there. The quotes around the name keep "Name" from matching a longer one.
  const auto enabledOf = [&](const char* name) {
    const size_t at = xml.find(std::string("Name=\"") + name + "\"");
    EXPECT_NE(at, std::string::npos) << name;
    const size_t end = xml.find('>', at);
    return xml.substr(at, end - at).find("Enabled=\"true\"") != std::string::npos;
  };
  EXPECT_FALSE(enabledOf("Name"));
  EXPECT_FALSE(enabledOf("CreatorID"));
  EXPECT_TRUE(enabledOf("CollectionID"));
  EXPECT_NE(xml.find(data.creatorId.toString().toUtf8()), std::string::npos);

  const OdGUID collection = OdGUID::generate();
  EXPECT_TRUE(kvnXBlockDefinition::modifySet(data, OD_T("CollectionID"), collection.toString()));
  EXPECT_EQ(data.collectionId, collection);
  // A text that is no GUID is refused, and the collection set before it stays.
  EXPECT_FALSE(kvnXBlockDefinition::modifySet(data, OD_T("CollectionID"), OD_T("no guid")));
  EXPECT_EQ(data.collectionId, collection);
  // The row is shown disabled, but that concerns the display only: modifySet still takes a new
  // name.
  EXPECT_TRUE(kvnXBlockDefinition::modifySet(data, OD_T("Name"), OD_T("Pine")));
  EXPECT_EQ(data.name.toQString(), QStringLiteral("Pine"));
  EXPECT_TRUE(kvnXBlockDefinition::modifySet(data, OD_T("xBlock Scale/3D Render Unit"), OD_T("Feet")));
  EXPECT_EQ(data.units[3], OdDb::kUnitsFeet);
}

} // namespace
