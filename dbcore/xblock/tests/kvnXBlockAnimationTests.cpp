// The animation selection of a block: its parsing, what it stores and the
// animation lists read back from a project's descriptors.
#include "kvnXBlockTestFixture.h"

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
