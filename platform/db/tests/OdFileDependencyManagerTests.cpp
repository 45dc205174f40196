// The file dependencies of a drawing: entries counted per feature and name,
// indexes that are never given again, the walk's filters and the files found.
#include "OdDbCoreTestUtils.h"
#include "OdFileDependencyManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbTextStyleTable.h"
#include "OdDbXRefMan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace
{
// Gathers indexes in the order the manager's iterator hands them out. Zero marks the end, so it
// can never be an entry's index. The iteration state lives in the manager, so calling this or
// listing restarts a walk that is under way on the same manager. An empty feature puts no limit on
// the feature, and entries from references are always asked for.
std::vector<OdUInt32> walk(OdFileDependencyManager* deps, const OdString& feature = OdString(),
                           bool modifiedOnly = false, bool graphicsOnly = false)
{
  std::vector<OdUInt32> indexes;
  deps->iteratorInitialize(feature, modifiedOnly, graphicsOnly, true);
  for (OdUInt32 i = deps->iteratorNext(); i != 0; i = deps->iteratorNext())
    indexes.push_back(i);
  return indexes;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return; a failed open
// therefore ends this helper, not the calling test. Truncating makes the file exactly as long as
// the given bytes, which the size checks count on, and the QFile destructor closes it before the
// caller goes on.
void writeText(const OdString& path, const QByteArray& bytes)
{
  QFile file(path.toQString());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Adds only an image definition, with no image entity placed in the drawing. The image dictionary
// is made on first use and found again later, so several definitions can share it under different
// keys.
void addImage(OdDbDatabase* pDb, const OdString& key, const OdString& file)
{
  OdDbDictionaryPtr named = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId dictId = named->getAt(OD_T("ACAD_IMAGE_DICT"));
  if (dictId.isNull())
    dictId = named->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(file);
  OdDbDictionaryPtr(dictId.safeOpenObject(OdDb::kForWrite))->setAt(key, def);
}

// One map object serves both channels, with just the file name changed in between. Passing the
// same name twice gives a material that refers to one file two times.
void addMaterial(OdDbDatabase* pDb, const OdString& name, const OdString& diffuse, const OdString& opacity)
{
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(name);
  OdDbMaterialMap map;
  map.setSource(OdDbMaterialMap::kFile);
  map.setSourceFileName(diffuse);
  material->setDiffuse(OdDbMaterialColor(), map);
  map.setSourceFileName(opacity);
  material->setOpacity(1.0, map);
  OdDbDictionaryPtr(pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite))->setAt(name, material);
}

void addWebLight(OdDbDatabase* pDb, const OdString& file)
{
  OdDbLightPtr light = OdDbLight::createObject();
  light->setLightType(OdDbLight::kWebLight);
  light->setWebFile(file);
  OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(light);
}

// The entries of a walk over everything as "feature|file|count|graphics|found file|size".
QStringList listing(OdFileDependencyManager* deps, bool xrefs)
{
  QStringList rows;
  deps->iteratorInitialize(OdString(), false, false, xrefs);
  for (OdUInt32 i = deps->iteratorNext(); i != 0; i = deps->iteratorNext())
  {
    OdFileDependencyInfo info;
    if (deps->getEntry(i, info) != eOk)
      continue;
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
              .arg(info.m_Feature.toQString(), info.m_FileName.toQString())
              .arg(info.m_nReferenceCount)
              .arg(info.m_bAffectsGraphics ? "g" : "-")
              .arg(QFileInfo(info.m_FullFileName.toQString()).fileName())
              .arg(info.m_nFileSize);
  }
  return rows;
}
} // namespace

TEST_F(DbTest, FileDependenciesCountReferencesAndNeverReuseIndexes)
{
  OdFileDependencyManagerPtr deps = m_pDb->fileDependencyManager();
  ASSERT_FALSE(deps.isNull());
  EXPECT_EQ(m_pDb->fileDependencyManager().get(), deps.get()) << "one manager per drawing";
  EXPECT_EQ(walk(deps), std::vector<OdUInt32>{});

  const OdUInt32 font = deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), true);
  const OdUInt32 image = deps->createEntry(OD_T("Acad:Image"), OD_T("site.png"));
  const OdUInt32 texture = deps->createEntry(OD_T("Materials"), OD_T("wood.jpg"), true);
  EXPECT_EQ(font, 1u);
  EXPECT_EQ(image, 2u);
  EXPECT_EQ(texture, 3u);
  EXPECT_EQ(deps->createEntry(OD_T("acad:text"), OD_T("ROMANS.SHX")), font) << "letter case is ignored";
  // With the fourth argument true the existing index comes back but the count does not rise: one
  // from the first call, two from the upper-case call, and still two here.
  EXPECT_EQ(deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), false, true), font);
  // An empty feature is refused with index 0 and leaves no entry behind, so the count below stays
  // at three.
  EXPECT_EQ(deps->createEntry(OdString(), OD_T("x.png")), 0u);
  EXPECT_EQ(deps->countEntries(), 3u);

  OdFileDependencyInfo info;
  ASSERT_EQ(deps->getEntry(font, info), eOk);
  EXPECT_EQ(info.m_nReferenceCount, 2u);
  EXPECT_EQ(info.m_nIndex, font);
  // The later calls did not ask for the graphics flag, yet the flag set by the first call remains.
  EXPECT_TRUE(info.m_bAffectsGraphics);
  EXPECT_EQ(info.m_Feature, OD_T("Acad:Text"));

  // One reference less keeps the entry; the last takes it, and its index stays unused.
  EXPECT_EQ(deps->eraseEntry(font), eOk);
  EXPECT_EQ(deps->findEntry(OD_T("Acad:Text"), OD_T("romans.shx")), font);
  EXPECT_EQ(deps->eraseEntry(font), eOk);
  EXPECT_EQ(deps->findEntry(OD_T("Acad:Text"), OD_T("romans.shx")), 0u);
  EXPECT_EQ(deps->getEntry(font, info), eInvalidIndex);
  EXPECT_EQ(deps->eraseEntry(font), eInvalidIndex);
  EXPECT_EQ(deps->eraseEntry(OD_T("Acad:Image"), OD_T("none.png")), eKeyNotFound);
  // The same feature and name as the erased entry get 4, the next unused number, and not their old
  // index 1.
  EXPECT_EQ(deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), true), 4u);
  // Raises the texture's count to two, so a plain erase would only bring it down to one and the
  // forced one has something to prove.
  deps->createEntry(OD_T("Materials"), OD_T("wood.jpg"));
  EXPECT_EQ(deps->eraseEntry(texture, true), eOk) << "forced removal ignores the count";

  EXPECT_EQ(walk(deps), (std::vector<OdUInt32>{image, 4u})) << "the walk jumps over indexes that went";
  EXPECT_EQ(walk(deps, OD_T("ACAD:IMAGE")), std::vector<OdUInt32>{image});
  // Only the font made anew passed true for graphics; the image was created with the default.
  EXPECT_EQ(walk(deps, OdString(), false, true), std::vector<OdUInt32>{4u});
  EXPECT_EQ(deps->iteratorNext(), 0u) << "an ended walk stays ended";
}

TEST_F(DbTest, FileDependenciesFindTheirFilesAndSeeThemChange)
{
  OdFileDependencyManagerPtr deps = m_pDb->fileDependencyManager();
  const OdString path = tempFile("grass.png");
  writeText(path, "1234");
  // The file has to exist before this call, because the entry takes its size and time as the
  // baseline that later changes are measured against.
  const OdUInt32 found = deps->createEntry(OD_T("Materials"), path);
  const OdUInt32 missing = deps->createEntry(OD_T("Materials"), tempFile("nowhere.png"));

  OdFileDependencyInfo info;
  ASSERT_EQ(deps->getEntry(found, info), eOk);
  EXPECT_EQ(info.m_FullFileName.toQString(), QFileInfo(path.toQString()).absoluteFilePath());
  EXPECT_EQ(info.m_FoundPath.toQString(), QFileInfo(path.toQString()).absolutePath());
  EXPECT_EQ(info.m_nFileSize, 4);
  EXPECT_NE(info.m_nTimeStamp, 0);
  EXPECT_FALSE(info.m_bIsModified);
  ASSERT_EQ(deps->getEntry(missing, info), eOk) << "a file not found is still an entry";
  EXPECT_TRUE(info.m_FullFileName.isEmpty());
  EXPECT_TRUE(info.m_FoundPath.isEmpty());
  EXPECT_EQ(info.m_nFileSize, 0);

  // Neither the untouched file nor the missing one counts as modified.
  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{});
  // Nine bytes replace four, so the size differs even if both writes get the same time stamp.
  writeText(path, "123456789");
  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{found});
  ASSERT_EQ(deps->getEntry(found, info), eOk);
  EXPECT_TRUE(info.m_bIsModified);
  EXPECT_EQ(info.m_nFileSize, 9) << "a fresh read shows the file as it is now";
  // Still four after the fresh read above, which shows that getEntry reports the disk's state
  // without storing it in the entry.
  ASSERT_EQ(deps->getEntry(found, info, true), eOk);
  EXPECT_EQ(info.m_nFileSize, 4) << "the cached entry keeps what it last took";
  // Takes the nine-byte file as the new baseline, after which the walk for modified files is
  // empty.
  EXPECT_EQ(deps->updateEntry(found), eOk);
  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{});
  EXPECT_EQ(deps->updateEntry(99), eInvalidIndex);
}

TEST_F(DbTest, FileDependenciesStayWithTheirDrawing)
{
  // Declared outside the block so that this pointer keeps the manager alive after the drawing is
  // gone.
  OdFileDependencyManagerPtr kept;
  {
    OdDbDatabasePtr other = newDatabase();
    kept = other->fileDependencyManager();
    EXPECT_EQ(kept->database(), other.get());
    EXPECT_NE(kept.get(), m_pDb->fileDependencyManager().get());
  }
  EXPECT_EQ(kept->database(), nullptr) << "a manager that outlives its drawing forgets it";
  const OdString path = tempFile("left.png");
  writeText(path, "ab");
  OdFileDependencyInfo info;
  // Entries can still be made and files looked up without a database, here through a full path.
  ASSERT_EQ(kept->getEntry(kept->createEntry(OD_T("Materials"), path), info), eOk);
  EXPECT_EQ(info.m_nFileSize, 2);

  // A drawing read into a database keeps the database's manager.
  m_pDb->fileDependencyManager()->createEntry(OD_T("Materials"), OD_T("wood.jpg"));
  const OdString drawing = tempFile("deps.dwg");
  m_pDb->writeFile(drawing);
  OdDbDatabasePtr read = m_runtime->services().readFile(drawing);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->fileDependencyManager()->database(), read.get());
  EXPECT_EQ(read->fileDependencyManager()->countEntries(), 0u) << "entries are not filed";
}

TEST_F(DbTest, FileDependenciesListTheDrawingsOwnFiles)
{
  OdFileDependencyManagerPtr deps = m_pDb->fileDependencyManager();
  EXPECT_TRUE(listing(deps, true).isEmpty()) << "no outside files, no entries";

  // The name x only serves to get the folder; no such file is written.
  const QString folder = QFileInfo(tempFile("site/x").toQString()).absolutePath();
  QDir().mkpath(folder + "/tree");
  writeText(OdString::fromQString(folder + "/plan.png"), "12345");
  writeText(OdString::fromQString(folder + "/grass.jpg"), "123");
  writeText(OdString::fromQString(folder + "/tree/bark.png"), "1");
  // The reference's drawing names its own image beside it.
  OdDbDatabasePtr tree = newDatabase();
  // The bare name matches a file in the tree folder and none in the site folder, so finding it
  // depends on looking beside the reference's drawing.
  addImage(tree, OD_T("bark"), OD_T("bark.png"));
  tree->writeFile(OdString::fromQString(folder + "/tree/tree.dwg"));

  addImage(m_pDb, OD_T("plan"), OD_T("plan.png"));
  // Differs from the first image only in key and letter case, so both definitions fall into one
  // entry with count 2.
  addImage(m_pDb, OD_T("plan again"), OD_T("PLAN.png"));
  addMaterial(m_pDb, OD_T("Grass"), OD_T("grass.jpg"), OD_T("grass.jpg"));
  addWebLight(m_pDb, OD_T("lamp.ies"));
  {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Labels"));
    style->setFileName(OD_T("nowhere.ttf"));
    OdDbSymbolTablePtr(m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite))->add(style);
  }
  m_pDb->writeFile(OdString::fromQString(folder + "/site.dwg"));
  ASSERT_FALSE(OdDbXRefMan::attach(m_pDb, OdString::fromQString(folder + "/tree/tree.dwg"), OD_T("Tree"), false).isNull());
  // Made before any walk has listed the drawing's files, so it has the lowest index and comes
  // first in the rows below.
  const OdUInt32 own = deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"));

  const QString tree_path = folder + "/tree/tree.dwg";
  const QStringList withoutXrefs = listing(deps, false);
  // The comparison covers order as well as content. The font and web light files were never
  // written, hence the blank names and zero sizes, and the reference's size is read from disk
  // because it is not fixed.
  EXPECT_EQ(withoutXrefs, (QStringList{"Acad:Text|romans.shx|1|-||0", "kvn:Image|plan.png|2|g|plan.png|5",
                                       "kvn:Texture|grass.jpg|2|g|grass.jpg|3", "kvn:Font|nowhere.ttf|1|g||0",
                                       "kvn:WebLight|lamp.ies|1|-||0",
                                       "kvn:XRef|" + tree_path + "|1|g|tree.dwg|" +
                                         QString::number(QFileInfo(tree_path).size())}))
    << withoutXrefs.join('\n').toStdString();
  QStringList withXrefs = listing(deps, true);
  // The six rows from before plus the reference's own image.
  EXPECT_EQ(withXrefs.size(), 7);
  EXPECT_TRUE(withXrefs.contains("kvn:Image|bark.png|1|g|bark.png|1")) << "found beside its own drawing";

  // Indexes stay while the drawing names the file; what it no longer names goes.
  OdFileDependencyInfo info;
  ASSERT_EQ(deps->getEntry(OD_T("kvn:Image"), OD_T("plan.png"), info), eOk);
  const OdUInt32 plan = info.m_nIndex;
  ASSERT_EQ(deps->getEntry(OD_T("kvn:Image"), OD_T("bark.png"), info), eOk);
  const OdUInt32 bark = info.m_nIndex;
  listing(deps, true);
  EXPECT_EQ(deps->findEntry(OD_T("kvn:Image"), OD_T("plan.png")), plan);
  // Walking without references drops the entries that came only from them, so bark.png loses its
  // index here.
  listing(deps, false);
  EXPECT_EQ(deps->getEntry(bark, info), eInvalidIndex) << "an index it no longer has";
  EXPECT_EQ(deps->getEntry(own, info), eOk) << "entries made by others are kept";

  // The walk's filters over the drawing's entries.
  const std::vector<OdUInt32> images = walk(deps, OD_T("kvn:Image"));
  ASSERT_EQ(images.size(), 2u) << "with the reference's own image";
  EXPECT_EQ(images[0], plan);
  EXPECT_GT(images[1], bark) << "an index that went is not given again";
  deps->iteratorInitialize(OdString(), false, true, false);
  int graphics = 0;
  for (OdUInt32 i = deps->iteratorNext(); i != 0; i = deps->iteratorNext())
  {
    ASSERT_EQ(deps->getEntry(i, info, true), eOk);
    EXPECT_TRUE(info.m_bAffectsGraphics) << info.m_FileName.toQString().toStdString();
    ++graphics;
  }
  // Image, texture, font and reference carry the flag; romans.shx and the web light do not.
  EXPECT_EQ(graphics, 4);
  writeText(OdString::fromQString(folder + "/plan.png"), "1234567");
  // Starting a walk brings the entries in line with the drawing but must keep the recorded sizes,
  // or the change from 5 to 7 bytes would go unnoticed.
  deps->iteratorInitialize(OdString(), true, false, false);
  EXPECT_EQ(deps->iteratorNext(), plan) << "only the changed file";
  EXPECT_EQ(deps->iteratorNext(), 0u);
}

TEST_F(DbTest, TheExtensionsXRefBlockIsTheAttachedReference)
{
  QTemporaryDir dir;
  OdDbDatabasePtr shed = newDatabase();
  const QString path = dir.filePath(QStringLiteral("shed.dwg"));
  // The drawing must be on disk before it can be attached by path.
  shed->writeFile(OdString::fromQString(path));
  const OdDbObjectId block = OdDbXRefManExt::addNewXRefDefBlock(m_pDb, OdString::fromQString(path), OD_T("Shed"), false);
  ASSERT_FALSE(block.isNull());
  OdDbBlockTableRecordPtr record = block.safeOpenObject();
  EXPECT_TRUE(record->isFromExternalReference());
  EXPECT_EQ(record->getName(), OdString(OD_T("Shed")));
  EXPECT_EQ(record->pathName().toQString(), path);
  // A taken name or an empty path makes nothing, as attach does.
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(m_pDb, OdString::fromQString(path), OD_T("Shed"), false).isNull());
  // The name Other is still free, so the empty path alone causes the null id.
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(m_pDb, OdString(), OD_T("Other"), false).isNull());
}
