// The animation selection of a block: its parsing, what it stores and the
// animation lists read back from a project's descriptors.
#include "kvnXBlockTestFixture.h"
#include "../../cadutils/tests/kvnRefiling.h"

#include "FbxTestScenes.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"

// The selection string holds entries parted by semicolons, each made of representation number,
// asset and animation. animationSelectionFor() picks one representation's entries into a map from
// asset to animation, so a second entry for the same asset replaces the first.
TEST_F(XBlockTest, TheSelectionOfARepresentationIsParsedEntryByEntry)
{
  // For representation 1 the string yields just tree: 12 must not match as a 1, the empty entry is
  // skipped, the bush entries are dropped for having four fields and two, and Jump, coming last,
  // replaces Walk.
  const QString selection = QStringLiteral("1:tree:Walk;12:tree:Sit;;1:bush:Sway:extra;1:bush;0:tree:Run;1:tree:Jump");
  const QMap<QString, QString> one = kvnOdDbXBlocksManager::animationSelectionFor(selection, 1);
  EXPECT_EQ(one.keys(), QStringList({QStringLiteral("tree")}));
  EXPECT_EQ(one.value(QStringLiteral("tree")), QStringLiteral("Jump")) << "a later entry wins";
  EXPECT_EQ(kvnOdDbXBlocksManager::animationSelectionFor(selection, 0).value(QStringLiteral("tree")), QStringLiteral("Run"));
  // The entry numbered 12 must not count for 2 either: the whole number is compared, not a digit
  // of it.
  EXPECT_TRUE(kvnOdDbXBlocksManager::animationSelectionFor(selection, 2).isEmpty());
}

// The time lives in the block object while the selection also goes to the descriptor and through
// the filer. A block that is filed and read back therefore has its selection again, but a time of
// -1.
TEST_F(XBlockTest, TheTimeIsStoredButNotFiledAndTheDescriptorIsRewritten)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Deer"));
  const QString path = infoFile(QStringLiteral("Deer"));
  // The file is removed first so that finding it afterwards proves setAnimationsTime() wrote it,
  // even when the selection is empty.
  QFile::remove(path);
  block->setAnimationsTime(OdString(), 250);
  EXPECT_EQ(block->getAnimationsTime(), 250);
  EXPECT_TRUE(block->getAnimationAssetsSelection().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(path));

  block->setAnimationsTime(OD_T("2:deer:Graze"), 500);
  EXPECT_EQ(readInfo(path).animationAssetsSelection, OdString(OD_T("2:deer:Graze")));
  // The copy filer carries the selection across; the 500 set above is not among the filed values,
  // so the new block reports -1.
  kvnDbXBlockPtr back = kvnRefiled<kvnDbXBlock>(block, OdDb::kCopyFiler, m_pDb);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->getAnimationsTime(), -1);
  EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("2:deer:Graze")));
}

// The block is not placed in a drawing here. Its lists reach getXBlockAnimations() through the
// descriptor, which is found by the block's name.
TEST_F(XBlockTest, AnimationListsOfTheProjectsBlocks)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Deer"));
  block->setSubObjectAnimations(kvnDbXBlock::kCAD3D, OD_T("deer:Walk,Run;"));
  const QStringList lists = kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Deer"));
  // There is one list for each representation, whether it has animations or not, and kCAD3D is at
  // index 2. A name without a descriptor gives an empty list instead of five empty strings.
  ASSERT_EQ(lists.size(), 5);
  EXPECT_EQ(lists[2], QStringLiteral("deer:Walk,Run;"));
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Elk")).isEmpty());

  // A descriptor that is there but cannot be read: no lists, no error.
  QFile::remove(infoFile(QStringLiteral("Deer")));
  // A folder in the descriptor's place makes the path exist while opening it as a file fails.
  QDir().mkpath(infoFile(QStringLiteral("Deer")));
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockAnimations(QStringLiteral("Deer")).isEmpty());
}

// Two wrappers of the same FBX file stand in one drawing, so a hint set through the block has to
// reach both. Each step changes the hints through the block and reads them back from the wrappers
// themselves.
TEST_F(XBlockTest, ASpeedHintIsStoredInEverySceneThatHasTheAnimation)
{
  kvnDbFbxInitApp();
  const QString path = m_dir.filePath(QStringLiteral("deer.fbx"));
  // exportScene() returns an error text, so the empty string means that the file was written.
  ASSERT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false, "Deer").get(), "fbxa", path.toStdString()), "");
  OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
  OdDbObjectId ids[2];
  {
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (OdDbObjectId& id : ids)
    {
      kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
      // The wrapper joins model space before its source is set, and the returned id is kept
      // because the wrapper is reopened through it later.
      id = space->appendOdDbEntity(wrapper);
      wrapper->setSourceFile(OdString::fromQString(path));
      ASSERT_EQ(wrapper->getAnimationNames().size(), 1u) << wrapper->lastLoadError().toStdString();
    }
  }
  // The name is taken from the wrapper instead of being written out, so the lookups below use
  // exactly what the scene reports.
  const OdString name = kvnDbFbxSceneWrapperPtr(ids[0].safeOpenObject())->getAnimationName(0);
  // Each call opens the wrappers afresh and returns their hints in the order of ids, so {2.5, 7.0}
  // means 2.5 in the first and 7.0 in the second.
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
    // The block was given no drawing for kCAD2D, so there is no scene for this hint to land in and
    // the 4.0 of the artistic drawing stays.
    block->setAnimationSpeedHint(kvnDbXBlock::kCAD2D, 9.0, name.toQString());
    EXPECT_EQ(hints(), QList<double>({4.0, 4.0}));
    // No name: every animation of every scene.
    block->setAnimationSpeedHint(kvnDbXBlock::kArtistic2D, 2.5, QString());
    EXPECT_EQ(hints(), QList<double>({2.5, 2.5}));
    // The map forms: every hint by wrapper and animation, and back into the wrappers it names.
    kvnDbXBlock::SpeedHintMap all = block->getAnimationSpeedHints(kvnDbXBlock::kArtistic2D);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[ids[1]].value(name.toQString()), 2.5);
    // The second wrapper's entry is changed to 7.0, while the first is left with nothing but an
    // animation it does not have. Writing the map back must skip that unknown name, so the first
    // wrapper keeps 2.5 and is not reset for being left out.
    all[ids[1]][name.toQString()] = 7.0;
    all[ids[0]].clear();
    all[ids[0]][QStringLiteral("NoSuchAnimation")] = 3.0;
    block->setAnimationSpeedHints(kvnDbXBlock::kArtistic2D, all);
    EXPECT_EQ(hints(), QList<double>({2.5, 7.0}));
    EXPECT_TRUE(block->getAnimationSpeedHints(kvnDbXBlock::kCAD2D).empty());
  }
  // The drawing holds FBX wrappers, so it is let go before the FBX module is shut down. The block
  // that refers to it has already ended with the scope above.
  drawing.release();
  kvnDbFbxUninitApp();
}

// The hint and the choice travel by different ways: the hint is written into the representation's
// drawing file, the choice is filed with the block in the host drawing. Both must be back after
// the host is closed and read again.
TEST_F(XBlockTest, SpeedHintsAndTheAnimationChoiceSurviveSavingClosingAndOpening)
{
  kvnDbFbxInitApp();
  const QString fbx = m_dir.filePath(QStringLiteral("deer.fbx"));
  ASSERT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false, "Deer").get(), "fbxa", fbx.toStdString()), "");
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdDbObjectId blockId = addToModelSpace(block);
  block->setName(OD_T("Deer"));
  const QString folder = block->localArchivePath().toQString();
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString model = folder + QStringLiteral("/deer.dwg");
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
    space->appendOdDbEntity(wrapper);
    wrapper->setSourceFile(OdString::fromQString(fbx));
    ASSERT_EQ(wrapper->getAnimations(), QStringList({QStringLiteral("Sway")})) << wrapper->lastLoadError().toStdString();
    // Both objects are open for writing; they are closed before the drawing is written out.
    wrapper.release();
    space.release();
    drawing->writeFile(OdString::fromQString(model));
  }
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(model), OD_T("deer:Sway;"));
  const QString sway = QStringLiteral("Sway");
  // No hint has been set through the block yet, so 1.5 is what the wrapper itself reports. The 4.0
  // used next differs from it, which makes a lost hint visible.
  EXPECT_DOUBLE_EQ(block->getAnimationSpeedHint(kvnDbXBlock::kCAD3D, sway), 1.5);
  block->setAnimationSpeedHint(kvnDbXBlock::kCAD3D, 4.0, sway);
  // The leading 2 addresses kCAD3D, the representation stored above. Sway is the scene's one
  // animation, hence stack 0 in the checks that follow.
  block->setAnimationsTime(OD_T("2:deer:Sway"), 500);
  // The hint reached the representation drawing's file, and the choice the
  // scene of the attached drawing.
  const auto wrapperIn = [](const OdDbDatabasePtr& drawing) {
    // An ASSERT cannot be used in a lambda that returns a value. A drawing without scenes gives a
    // null pointer instead, and the callers stop on it.
    OdArray<kvnDbFbxSceneDescriptorPtr> scenes = kvnDbFbxSceneDescriptor::getDbDescriptors(drawing);
    EXPECT_EQ(scenes.size(), 1u);
    return scenes.isEmpty() ? kvnDbFbxSceneWrapperPtr()
                            : kvnDbFbxSceneWrapperPtr(kvnDbFbxSceneWrapper::cast(scenes[0]->getObjectId().openObject().get()));
  };
  {
    kvnDbFbxSceneWrapperPtr attached = wrapperIn(block->sceneDrawing(kvnDbXBlock::kCAD3D));
    ASSERT_FALSE(attached.isNull());
    EXPECT_EQ(attached->getCurrentAnimationStack(), 0);
    EXPECT_EQ(attached->getCurrentAnimationTime(), 500);
    // The file is read into a separate database, so the 4.0 found there comes from disk and not
    // from the attached drawing in memory.
    OdDbDatabasePtr onDisk = m_runtime->services().readFile(OdString::fromQString(model));
    kvnDbFbxSceneWrapperPtr saved = wrapperIn(onDisk);
    ASSERT_FALSE(saved.isNull());
    EXPECT_DOUBLE_EQ(saved->getAnimationDistancePerSecondHint(0), 4.0);
  }

  // Saved, closed, the scene cache gone as in a new run, opened again.
  const QString host = m_dir.filePath(QStringLiteral("host.dwg"));
  // The id goes with its drawing: keep the handle.
  const OdDbHandle blockHandle = blockId.getHandle();
  // The block belongs to m_pDb and is closed before that drawing is written and released.
  block.release();
  m_pDb->writeFile(OdString::fromQString(host));
  m_pDb.release();
  kvnDbFbxSceneWrapper::destroyFBXManager();
  kvnDbFbxSceneWrapper::initFBXManager();
  m_pDb = m_runtime->services().readFile(OdString::fromQString(host));
  kvnDbXBlockPtr read = kvnDbXBlock::cast(m_pDb->getOdDbObjectId(blockHandle).openObject(OdDb::kForWrite).get());
  ASSERT_FALSE(read.isNull());
  EXPECT_DOUBLE_EQ(read->getAnimationSpeedHint(kvnDbXBlock::kCAD3D, sway), 4.0);
  // With an empty name the getter answers for the animation that is current, whereas the setter
  // takes an empty name as every animation.
  EXPECT_DOUBLE_EQ(read->getAnimationSpeedHint(kvnDbXBlock::kCAD3D, QString()), 4.0) << "the current animation's";
  EXPECT_EQ(read->getAnimationAssetsSelection(), OdString(OD_T("2:deer:Sway")));
  EXPECT_EQ(read->getAnimationsTime(), -1);
  // The selection was read back but the time was not, so both are passed again; this puts the
  // scene on Sway at 750.
  read->setAnimationsTime(read->getAnimationAssetsSelection(), 750);
  {
    kvnDbFbxSceneWrapperPtr attached = wrapperIn(read->sceneDrawing(kvnDbXBlock::kCAD3D));
    ASSERT_FALSE(attached.isNull());
    EXPECT_EQ(attached->getCurrentAnimationStack(), 0);
    EXPECT_EQ(attached->getCurrentAnimationTime(), 750);
    EXPECT_DOUBLE_EQ(attached->getAnimationDistancePerSecondHint(0), 4.0);
  }
  // The block goes first, then its drawing, then the FBX module whose wrappers they were using.
  read.release();
  m_pDb.release();
  kvnDbFbxUninitApp();
}
