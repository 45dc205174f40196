// Tracks of library objects: a spawned object taken from the drawing or
// brought in from the project, and key times that follow the speed hint of
// the object's animated scene, and the palette row that makes them follow it.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"

#include "FbxTestScenes.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"
#include "OdDbXmlPropAnimation.h"

#include "OdDbBlockReference.h"

#include <QDir>
#include <QTemporaryDir>

namespace
{
// Runs animation tracks against a drawing with a block \"Deer\" whose 3D drawing holds an animated
// scene with a speed hint of 1.5. SetUp registers a project manager rooted in a temporary folder
// and the block and scene classes, and makeDeer then builds the block through them. The tests
// follow the block from there: into a track's template, also in a second drawing, into key times
// worked out from distance and speed, and into the property row that switches this on and off.
class LibraryTrackTest : public kvnAnimationDrawingTest
{
protected:
  void SetUp() override
  {
    kvnAnimationDrawingTest::SetUp();
    // The root is set before the service is registered, so nobody can get the manager without its
    // folder.
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    kvnDbXBlock::rxInit();
    kvnDbFbxInitApp();
  }
  void TearDown() override
  {
    // Undoes SetUp in reverse order and leaves the base class for last. The service was registered
    // by the address of a member, so it must be unregistered before the fixture is destroyed.
    kvnDbFbxUninitApp();
    kvnDbXBlock::rxUninit();
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    kvnAnimationDrawingTest::TearDown();
  }

  // A project block "Deer" made in the drawing, whose 3D representation is a
  // drawing holding one animated scene ("Sway", the current animation).
  OdDbObjectId makeDeer(OdDbObjectId* container)
  {
    const QString fbx = m_dir.filePath(QStringLiteral("deer.fbx"));
    EXPECT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false, "Deer").get(), "fbxa", fbx.toStdString()), "");
    OdDbObjectId blockId;
    kvnDbXBlockPtr block =
      kvnOdDbXBlocksManager::createXBlock(m_pDb, OD_T("Deer.dwg"), OD_T("Deer"), false, blockId, *container);
    const QString folder = block->localArchivePath().toQString();
    // The folder for the block's files may not exist yet, and writing the drawing below needs it.
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString model = folder + QStringLiteral("/deer.dwg");
    {
      OdDbDatabasePtr drawing = m_services.createDatabase(true, OdDb::kMetric);
      OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
      space->appendOdDbEntity(wrapper);
      wrapper->setSourceFile(OdString::fromQString(fbx));
      // Setting the source file is enough for the scene to know its animations. This check fails
      // early if the exported file lacks \"Sway\", which the settings on the block rely on.
      EXPECT_EQ(wrapper->getAnimations(), QStringList({QStringLiteral("Sway")}));
      // Both objects are open for writing, and letting go of the pointers closes them, so the
      // drawing is written with finished objects.
      wrapper.release();
      space.release();
      drawing->writeFile(OdString::fromQString(model));
    }
    // The setters below change the block, which needs it open for writing.
    block->upgradeOpen();
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(model), OD_T("deer:Sway;"));
    block->setAnimationsTime(OD_T("2:deer:Sway"), 0);
    // The speed that the key times are worked out from in the later test. It comes from the scene,
    // as nothing here sets it, so a change to the exported scene would also change the times
    // expected there.
    EXPECT_DOUBLE_EQ(block->getAnimationSpeedHint(kvnDbXBlock::kCAD3D, QString()), 1.5);
    return blockId;
  }
  // Places a reference to the record in model space and returns its id. It takes the container id
  // from makeDeer, not the block's own.
  OdDbObjectId referenceTo(const OdDbObjectId& definition)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(definition);
    return addToModelSpace(reference);
  }

  // Holds the exported scene and the project with its blocks. The folder is deleted with the
  // fixture, so nothing carries over between tests.
  QTemporaryDir m_dir;
  kvnFakeProjectManager m_projects;
};
} // namespace

TEST_F(LibraryTrackTest, ASpawnedObjectComesFromTheDrawingElseFromTheProject)
{
  OdDbObjectId container;
  makeDeer(&container);

  kvnAnimationTrack here;
  here.setEntityUniqueName(m_pDb, QStringLiteral("Deer"));
  // Only a name was given and no entity, which makes the track a spawned object. The next test
  // sets an entity as well and gets \"Object\".
  EXPECT_EQ(here.trackTypeIdentifier(), QStringLiteral("SpawnedObject"));
  OdDbBlockReferencePtr shown = OdDbBlockReference::cast(here.templateEntity());
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown->blockTableRecord(), container) << "the drawing's own block is shown";

  // Another drawing of the project has no such block: the project's is brought in,
  // and the reference the import placed does not stay behind.
  OdDbDatabasePtr other = m_services.createDatabase(true, OdDb::kMetric);
  kvnAnimationTrack there;
  there.setEntityUniqueName(other, QStringLiteral("Deer"));
  // The block is looked up by name in the other drawing itself, since ids belong to one drawing
  // and container can't be compared here.
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(other, ' ');
  ASSERT_TRUE(blocks.contains(QStringLiteral("Deer")));
  OdDbBlockReferencePtr imported = OdDbBlockReference::cast(there.templateEntity());
  ASSERT_FALSE(imported.isNull());
  EXPECT_EQ(imported->blockTableRecord(), blocks.value(QStringLiteral("Deer")));
  EXPECT_NE(imported->ownerId(), other->getModelSpaceId()) << "the template lives in the track's own block";
  int placed = 0;
  OdDbBlockTableRecordPtr space = other->getModelSpaceId().safeOpenObject();
  // Counts the references to the imported block in model space only. The template is such a
  // reference too, but it is owned by another block and doesn't count.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->entity()))
      placed += reference->blockTableRecord() == blocks.value(QStringLiteral("Deer"));
  EXPECT_EQ(placed, 0) << "the reference the import placed does not stay behind";

  // A name neither knows keeps what the track showed before.
  there.setEntityUniqueName(other, QStringLiteral("Unicorn"));
  // The pointers are compared, so the track must keep the very same object and not make an equal
  // one.
  EXPECT_EQ(there.templateEntity().get(), imported.get());
  // The objects belong to the other drawing, so they are let go before the drawing itself.
  space.release();
  imported.release();
  other.release();
}

TEST_F(LibraryTrackTest, KeyTimesFollowTheSpeedHintOfTheObjectsAnimation)
{
  OdDbObjectId container;
  makeDeer(&container);
  kvnDbAnimationPtr animation = newAnimation().safeOpenObject(OdDb::kForWrite);
  kvnAnimationTrackPtr track(new kvnAnimationTrack());
  animation->editTracks().push_back(track);
  // With an entity set, the name \"Deer\" no longer makes this a spawned object. The recalculation
  // is thus tested on a track that follows a reference in the drawing.
  track->setEntityId(referenceTo(container));
  track->setEntityUniqueName(m_pDb, QStringLiteral("Deer"));
  ASSERT_EQ(track->trackTypeIdentifier(), QStringLiteral("Object"));
  track->addElement();
  kvnAnimationItem& walk = track->elementAt(0);
  walk.setValue(0, xyz(0, 0, 0));
  // The times 100 and 200 are placeholders that the recalculation replaces; only the first key
  // keeps its time. The points lie 3 and then 4 apart, the second leg going along Y.
  walk.setValue(100, xyz(3, 0, 0));
  walk.setValue(200, xyz(3, 4, 0));

  walk.setDurationByAnimationSpeed(false);
  EXPECT_FALSE(walk.recalcConstrainedValues(animation, track.get())) << "only when the duration follows the speed";
  walk.setDurationByAnimationSpeed(true);
  ASSERT_TRUE(walk.recalcConstrainedValues(animation, track.get()));
  // 3 m and 4 m at 1.5 m/s: 2 s, then 2.667 s more, cut to whole milliseconds.
  EXPECT_EQ(walk.values().keys(), (QList<int>{0, 2000, 4666}));
  // The result also tells whether any key moved, so a caller can repeat the call without causing
  // further changes.
  EXPECT_FALSE(walk.recalcConstrainedValues(animation, track.get())) << "nothing changes the second time";

  // A block whose scene has no hint leaves the keys as they are.
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Deer"));
  block->upgradeOpen();
  block->setAnimationSpeedHint(kvnDbXBlock::kCAD3D, 0.0, QString());
  // Closes the block after writing, before the recalculation needs to read the hint.
  block.release();
  // This leg is 6 long, which at the former 1.5 would take 4 s and move the key to 8666. Finding
  // it still at 6000 shows that a hint of 0 stops the calculation instead of dividing by it.
  walk.setValue(6000, xyz(3, 10, 0));
  EXPECT_FALSE(walk.recalcConstrainedValues(animation, track.get()));
  EXPECT_EQ(walk.values().keys(), (QList<int>{0, 2000, 4666, 6000}));
}

// The palette's "Compute Duration By Distance" row: shown for the path of a
// library object whose block has animations, with the element's setting, and
// written back; not shown for a block without animations or a camera.
TEST_F(LibraryTrackTest, TheDurationByDistanceRowIsShownForObjectsWithAnimations)
{
  OdDbObjectId container;
  makeDeer(&container);
  const OdDbObjectId id = newAnimation();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    // The order gives the track numbers used with rowOf: 0 for the deer, 1 for a name without a
    // block, 2 for the camera. All three elements have the setting on, so a missing row can't be
    // due to its value.
    for (const char* name : {"Deer", "Elk", "Camera"})
    {
      kvnAnimationTrackPtr track(new kvnAnimationTrack());
      animation->editTracks().push_back(track);
      track->setEntityUniqueName(m_pDb, QString::fromLatin1(name));
      track->addElement();
      track->elementAt(0).setAnimationType(kvnAnimationItem::LocationByPoints, OdGePoint3d());
      track->elementAt(0).setDurationByAnimationSpeed(true);
    }
  }
  // Selects a track and returns the attributes of its duration row, or an empty string if there is
  // none. The selection is stored in the animation and stays after the call. The inner block
  // closes the animation again before the property source reads it.
  const auto rowOf = [&](int track) {
    {
      kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
      animation->setSelectedTrackIndex(track);
    }
    OdPropBasePtr source = OdDbXmlPropAnimation::createObject();
    source->setObjectStub(id);
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    const QString text = xml.toQString();
    const int at = text.indexOf(QStringLiteral("Name=\"ConstrainAnimationDuration\""));
    // The piece runs from the Name attribute to the end of the tag, so an attribute written before
    // Name wouldn't be found by the checks below.
    return at < 0 ? QString() : text.mid(at, text.indexOf(QLatin1Char('>'), at) - at);
  };
  const QString deer = rowOf(0);
  EXPECT_TRUE(deer.contains(QStringLiteral("Value=\"true\""))) << deer.toStdString();
  EXPECT_TRUE(deer.contains(QStringLiteral("Type=\"bool\""))) << deer.toStdString();
  EXPECT_TRUE(deer.contains(QStringLiteral("VisibleName=\"Compute Duration By Distance\""))) << deer.toStdString();
  EXPECT_TRUE(rowOf(1).isEmpty()) << "a block without animations";
  EXPECT_TRUE(rowOf(2).isEmpty()) << "a camera";

  // Called only for its side effect: the last call left the camera selected, and the path below
  // names an element but no track, so the deer must be selected again before writing.
  rowOf(0);
  OdPropBasePtr source = OdDbXmlPropAnimation::createObject();
  source->setObjectStub(id);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(source->setPropertyValue(OD_T("Animation/Element0/ConstrainAnimationDuration"), OD_T("false"),
                                       action));
  kvnDbAnimationPtr animation = id.safeOpenObject();
  // Read from the animation itself, so the new value must have reached the element and not just
  // the property text, which the last line checks.
  EXPECT_FALSE(animation->selectedTrack()->elementAt(0).durationByAnimationSpeed());
  EXPECT_TRUE(rowOf(0).contains(QStringLiteral("Value=\"false\"")));
}
