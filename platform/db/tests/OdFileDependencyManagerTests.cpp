// The file dependencies of a drawing: entries counted per feature and name,
// indexes that are never given again, the walk's filters and the files found.
#include "OdDbCoreTestUtils.h"
#include "OdFileDependencyManager.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace
{
std::vector<OdUInt32> walk(OdFileDependencyManager* deps, const OdString& feature = OdString(),
                           bool modifiedOnly = false, bool graphicsOnly = false)
{
  std::vector<OdUInt32> indexes;
  deps->iteratorInitialize(feature, modifiedOnly, graphicsOnly, true);
  for (OdUInt32 i = deps->iteratorNext(); i != 0; i = deps->iteratorNext())
    indexes.push_back(i);
  return indexes;
}

void writeText(const OdString& path, const QByteArray& bytes)
{
  QFile file(path.toQString());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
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
  EXPECT_EQ(deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), false, true), font);
  EXPECT_EQ(deps->createEntry(OdString(), OD_T("x.png")), 0u);
  EXPECT_EQ(deps->countEntries(), 3u);

  OdFileDependencyInfo info;
  ASSERT_EQ(deps->getEntry(font, info), eOk);
  EXPECT_EQ(info.m_nReferenceCount, 2u);
  EXPECT_EQ(info.m_nIndex, font);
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
  EXPECT_EQ(deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), true), 4u);
  deps->createEntry(OD_T("Materials"), OD_T("wood.jpg"));
  EXPECT_EQ(deps->eraseEntry(texture, true), eOk) << "forced removal ignores the count";

  EXPECT_EQ(walk(deps), (std::vector<OdUInt32>{image, 4u})) << "the walk jumps over indexes that went";
  EXPECT_EQ(walk(deps, OD_T("ACAD:IMAGE")), std::vector<OdUInt32>{image});
  EXPECT_EQ(walk(deps, OdString(), false, true), std::vector<OdUInt32>{4u});
  EXPECT_EQ(deps->iteratorNext(), 0u) << "an ended walk stays ended";
}

TEST_F(DbTest, FileDependenciesFindTheirFilesAndSeeThemChange)
{
  OdFileDependencyManagerPtr deps = m_pDb->fileDependencyManager();
  const OdString path = tempFile("grass.png");
  writeText(path, "1234");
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

  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{});
  writeText(path, "123456789");
  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{found});
  ASSERT_EQ(deps->getEntry(found, info), eOk);
  EXPECT_TRUE(info.m_bIsModified);
  EXPECT_EQ(info.m_nFileSize, 9) << "a fresh read shows the file as it is now";
  ASSERT_EQ(deps->getEntry(found, info, true), eOk);
  EXPECT_EQ(info.m_nFileSize, 4) << "the cached entry keeps what it last took";
  EXPECT_EQ(deps->updateEntry(found), eOk);
  EXPECT_EQ(walk(deps, OdString(), true), std::vector<OdUInt32>{});
  EXPECT_EQ(deps->updateEntry(99), eInvalidIndex);
}

TEST_F(DbTest, FileDependenciesStayWithTheirDrawing)
{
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
