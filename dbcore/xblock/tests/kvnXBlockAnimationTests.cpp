// The animation selection of a block: its parsing, what it stores and the
// animation lists read back from a project's descriptors.
#include "kvnXBlockTestFixture.h"

#include "FbxTestScenes.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"

TEST_F(XBlockTest, TheSelectionOfARepresentationIsParsedEntryByEntry)
{
  const QString selection = QStringLiteral("1:tree:Walk;12:tree:Sit;;1:bush:Sway:extra;1:bush;0:tree:Run;1:tree:Jump");
  const QMap<QString, QString> one = kvnOdDbXBlocksManager::animationSelectionFor(selection, 1);
  EXPECT_EQ(one.keys(), QStringList({QStringLiteral("tree")}));
  EXPECT_EQ(one.value(QStringLiteral("tree")), QStringLiteral("Jump")) << "a later entry wins";
  EXPECT_EQ(kvnOdDbXBlocksManager::animationSelectionFor(selection, 0).value(QStringLiteral("tree")), QStringLiteral("Run"));
  EXPECT_TRUE(kvnOdDbXBlocksManager::animationSelectionFor(selection, 2).isEmpty());
}

TEST_F(XBlockTest, TheTimeIsStoredButNotFiledAndTheDescriptorIsRewritten)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Deer"));
  const QString path = infoFile(QStringLiteral("Deer"));
  QFile::remove(path);
  block->setAnimationsTime(OdString(), 250);
  EXPECT_EQ(block->getAnimationsTime(), 250);
  EXPECT_TRUE(block->getAnimationAssetsSelection().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(path));

  block->setAnimationsTime(OD_T("2:deer:Graze"), 500);
  EXPECT_EQ(readInfo(path).animationAssetsSelection, OdString(OD_T("2:deer:Graze")));
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  block->dwgOutFields(f);
  f->rewind();
  kvnDbXBlockPtr back = kvnDbXBlock::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->getAnimationsTime(), -1);
  EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("2:deer:Graze")));
}

TEST_F(XBlockTest, AnimationListsOfTheProjectsBlocks)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Deer"));
  block->setSubObjectAnimations(kvnDbXBlock::kCAD3D, OD_T("deer:Walk,Run;"));
  const QStringList lists = kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Deer"));
  ASSERT_EQ(lists.size(), 5);
  EXPECT_EQ(lists[2], QStringLiteral("deer:Walk,Run;"));
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Elk")).isEmpty());

  // A descriptor that is there but cannot be read: no lists, no error.
  QFile::remove(infoFile(QStringLiteral("Deer")));
  QDir().mkpath(infoFile(QStringLiteral("Deer")));
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Deer")).isEmpty());
}

TEST_F(XBlockTest, ASpeedHintIsStoredInEverySceneThatHasTheAnimation)
{
  kvnDbFbxInitApp();
  const QString path = m_dir.filePath(QStringLiteral("deer.fbx"));
  ASSERT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false, "Deer").get(), "fbxa", path.toStdString()), "");
  OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
  OdDbObjectId ids[2];
  {
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (OdDbObjectId& id : ids)
    {
      kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
      id = space->appendOdDbEntity(wrapper);
      wrapper->setSourceFile(OdString::fromQString(path));
      ASSERT_EQ(wrapper->getAnimationNames().size(), 1u) << wrapper->lastLoadError().toStdString();
    }
  }
  const OdString name = kvnDbFbxSceneWrapperPtr(ids[0].safeOpenObject())->getAnimationName(0);
  const auto hints = [&]() {
    QList<double> all;
    for (const OdDbObjectId& id : ids)
      all.append(kvnDbFbxSceneWrapperPtr(id.safeOpenObject())->getAnimationDistancePerSecondHint(0));
    return all;
  };
  {
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    block->setRepresentationDatabase(kvnDbXBlock::kArtistic2D, drawing);
    block->setAnimationSpeedHint(kvnDbXBlock::kArtistic2D, 4.0, name.toQString());
    EXPECT_EQ(hints(), QList<double>({4.0, 4.0}));
    EXPECT_DOUBLE_EQ(block->getAnimationSpeedHint(kvnDbXBlock::kArtistic2D, name.toQString()), 4.0);
    // Another letter case, another representation: nothing changes.
    block->setAnimationSpeedHint(kvnDbXBlock::kArtistic2D, 9.0, name.toQString().toUpper());
    block->setAnimationSpeedHint(kvnDbXBlock::kCAD2D, 9.0, name.toQString());
    EXPECT_EQ(hints(), QList<double>({4.0, 4.0}));
    // No name: every animation of every scene.
    block->setAnimationSpeedHint(kvnDbXBlock::kArtistic2D, 2.5, QString());
    EXPECT_EQ(hints(), QList<double>({2.5, 2.5}));
  }
  drawing.release();
  kvnDbFbxUninitApp();
}
