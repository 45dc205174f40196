// The drawing's animated scenes and library objects posed at the editor's
// position while a production runs: every FBX scene and xBlock follows it,
// but for those an "Object Animation" element drives and an xBlock whose
// instance is hidden.
#include "kvnAnimationEditorTest.h"

#include "FbxTestScenes.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"

#include <QTemporaryDir>

namespace {

class PoseSyncTest : public kvnAnimationEditorTest
{
protected:
  void SetUp() override
  {
    kvnAnimationEditorTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    kvnAnimationEditorTest::TearDown();
  }

  // A scene of model space playing its animation "Sway" from 0 ms.
  OdDbObjectId scene(const char* file)
  {
    const QString path = m_dir.filePath(QString::fromLatin1(file));
    EXPECT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false).get(), "fbxa", path.toStdString()), "");
    kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
    const OdDbObjectId id = addToModelSpace(wrapper);
    EXPECT_TRUE(wrapper->setSourceFile(OdString::fromQString(path))) << wrapper->lastLoadError().toStdString();
    EXPECT_TRUE(wrapper->setCurrentAnimStack(0));
    EXPECT_EQ(wrapper->getCurrentAnimationTime(), 0);
    return id;
  }
  static int sceneTime(const OdDbObjectId& id)
  {
    return kvnDbFbxSceneWrapper::cast(id.safeOpenObject())->getCurrentAnimationTime();
  }

  // A library object in its own container, shown by an engine asset, with
  // an animation chosen and its time at 0; its instance hidden when asked.
  OdDbObjectId libraryObject(const char* name, bool hidden = false)
  {
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(db(), blockId, containerId);
    block->setName(OdString::fromQString(QString::fromLatin1(name)));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("Pak:/Game/Animals/Deer"), OdString());
    block->setAnimationAssetsSelection(OD_T("0:deer:Sway;"));
    block->setAnimationsTime(0);
    OdDbBlockReferencePtr instance = block->getInstanceForRepresentation(
      kvnOdDbXBlocksManager::currentRepresentationType(db(), 0), false, false);
    EXPECT_FALSE(instance.isNull()) << name;
    if (hidden && !instance.isNull())
    {
      instance->upgradeOpen();
      instance->setVisibility(OdDb::kInvisible);
    }
    OdDbBlockReferencePtr placed = OdDbBlockReference::createObject();
    placed->setBlockTableRecord(containerId);
    addToModelSpace(placed);
    return blockId;
  }
  static int blockTime(const OdDbObjectId& id) { return kvnDbXBlock::cast(id.safeOpenObject())->getAnimationsTime(); }

  // A track driving an object through an "Object Animation" element, bound
  // by id or, for an empty id, by name.
  static kvnAnimationTrackPtr drivingTrack(const OdDbObjectId& entity, const QString& name = QString())
  {
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    if (!entity.isNull())
      track->setEntityId(entity);
    else
      track->setEntityUniqueName(nullptr, name);
    track->addElement();
    track->elementAt(0).setCustomParameterName(QObject::tr("Object Animation"));
    return track;
  }

  QTemporaryDir m_dir;
  kvnFakeProjectManager m_projects;
};

} // namespace

TEST_F(PoseSyncTest, ScenesAndLibraryObjectsFollowAProductionButForThoseAnElementDrives)
{
  const OdDbObjectId free = scene("free.fbx"), driven = scene("driven.fbx");
  const OdDbObjectId deer = libraryObject("Deer"), fox = libraryObject("Fox", true);
  const OdDbObjectId owl = libraryObject("Owl"), elk = libraryObject("Elk");
  const OdDbObjectId animation = newAnimation(QStringLiteral("A"), {1});
  {
    kvnDbAnimationPtr a = write(animation);
    a->editTracks().push_back(drivingTrack(driven));
    a->editTracks().push_back(drivingTrack(OdDbObjectId(), kvnOdDbXBlocksManager::containerName(owl)));
    a->editTracks().push_back(drivingTrack(elk));
    // A track whose element is no "Object Animation" leaves its object to the production.
    kvnAnimationTrackPtr other = drivingTrack(OdDbObjectId(), kvnOdDbXBlocksManager::containerName(deer));
    other->elementAt(0).setCustomParameterName(QStringLiteral("Visibility"));
    a->editTracks().push_back(other);
  }
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(animation);

  // Not producing: only the animation's own position moves.
  m_editor->setCurrentMillisecond(400);
  for (const OdDbObjectId& id : {free, driven})
    EXPECT_EQ(sceneTime(id), 0);
  for (const OdDbObjectId& id : {deer, fox, owl, elk})
    EXPECT_EQ(blockTime(id), 0);

  kvnAnimator::isProducing() = true;
  m_editor->setCurrentMillisecond(700);
  EXPECT_EQ(sceneTime(free), 700);
  EXPECT_EQ(sceneTime(driven), 0) << "the element's track gives this scene its time";
  EXPECT_EQ(blockTime(deer), 700);
  EXPECT_EQ(kvnDbXBlock::cast(deer.safeOpenObject())->getAnimationAssetsSelection(), OdString(OD_T("0:deer:Sway;")));
  EXPECT_EQ(blockTime(fox), 0) << "a hidden instance keeps its time";
  EXPECT_EQ(blockTime(owl), 0) << "driven by name";
  EXPECT_EQ(blockTime(elk), 0) << "driven by id";
  EXPECT_EQ(in(read(animation))->currentPositionMs(), 700);

  // The next frame moves them again; an erased scene is left out.
  free.safeOpenObject(OdDb::kForWrite)->erase(true);
  m_editor->setCurrentMillisecond(1300);
  EXPECT_EQ(blockTime(deer), 1300);
  EXPECT_EQ(sceneTime(driven), 0);
  kvnAnimator::isProducing() = false;
}
