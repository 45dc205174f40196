#ifndef KVN_ANIMATION_GRIP_TEST_H
#define KVN_ANIMATION_GRIP_TEST_H

// An animation with one track bound to a box reference (after binding the
// track's reference spans (-1, -2, 0) to (1, 2, 3)): element 0 moves the
// object from (5, 0, 0) at 0 ms to (5, 10, 0) at 1000 ms, element 1 is the
// sub-track under test, selected.
#include "AnimationGripAppData.h"
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"

#include "kvnAnimator.h"

#include "OdDbBlockTable.h"
#include "OdDbLine.h"

#include <QVariantList>

#include <cmath>
#include <functional>

class kvnAnimationGripTest : public kvnAnimationDrawingTest
{
protected:
  void SetUp() override
  {
    kvnAnimationDrawingTest::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    m_box = newBlockReference(OdGePoint3d(10, 20, 0));
    m_animationId = newAnimation();
    m_track = addTrack(m_box);
  }
  void TearDown() override
  {
    kvnAnimator::isPlaying() = false;
    kvnAnimator::isProducing() = false;
    m_track.reset();
    kvnAnimationDrawingTest::TearDown();
  }

  kvnDbAnimationPtr animation(OdDb::OpenMode mode = OdDb::kForWrite) const
  {
    return kvnDbAnimationPtr(kvnDbAnimation::cast(m_animationId.openObject(mode)));
  }
  kvnAnimationTrackPtr addTrack(const OdDbObjectId& bound)
  {
    kvnDbAnimationPtr a = animation();
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    a->editTracks().push_back(track);
    a->connetTrackSignals(track.get());
    track->setEntityId(bound);
    track->addElement();
    kvnAnimationItem& path = track->elementAt(0);
    path.setAnimationType(kvnAnimationItem::LocationByPoints, OdGePoint3d::kOrigin);
    path.clearValues();
    path.setValue(0, xyz(5, 0, 0));
    path.setValue(1000, xyz(5, 10, 0));
    track->addElement();
    a->setSelectedTrackIndex(int(a->constTracks().size()) - 1);
    a->setSelectedElementIndex(1);
    return track;
  }
  // The sub-track under test, emptied, of the type.
  kvnAnimationItem& item(kvnAnimationItem::AnimationType type)
  {
    kvnAnimationItem& i = m_track->elementAt(1);
    i.setAnimationType(type, OdGePoint3d::kOrigin);
    i.clearValues();
    return i;
  }
  // A spline through four keys: (0, 0, 0), (10, 0, 0), (20, 5, 0), (30, 0, 0) at 0 to 300 ms.
  kvnAnimationItem& fourKeySpline()
  {
    kvnAnimationItem& i = item(kvnAnimationItem::LocationBySpline);
    i.setValue(0, xyz(0, 0, 0));
    i.setValue(100, xyz(10, 0, 0));
    i.setValue(200, xyz(20, 5, 0));
    i.setValue(300, xyz(30, 0, 0));
    return i;
  }
  kvnAnimationItem& parameter(const QString& name, kvnAnimationItem::ParameterType type)
  {
    kvnAnimationItem& i = item(kvnAnimationItem::CustomParameter);
    i.setCustomParameterName(name);
    i.setParamsType(type);
    return i;
  }
  OdDbGripDataPtrArray grips(const OdGeVector3d& viewDir = OdGeVector3d::kZAxis)
  {
    OdDbGripDataPtrArray out;
    EXPECT_EQ(animation(OdDb::kForRead)->getGripPoints(out, 1.0, 5, viewDir, 0), eOk);
    return out;
  }
  static AnimationGripAppData* record(const OdDbGripDataPtr& grip) { return AnimationGripAppData::of(grip.get()); }
  // Moves the grips of the indexes by the offset.
  void move(const OdDbGripDataPtrArray& made, std::initializer_list<unsigned> indexes, const OdGeVector3d& offset)
  {
    OdDbVoidPtrArray data;
    for (unsigned i : indexes)
      data.append(made[i]->appData());
    EXPECT_EQ(animation()->moveGripPointsAt(data, offset, 0), eOk);
  }
  // A reference to a block of one line flat in XY: (0, 0, 0) to (2, 4, 0).
  OdDbObjectId newFlatReference()
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Flat"));
    table->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(2, 4, 0));
    block->appendOdDbEntity(line);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(block->objectId());
    return addToModelSpace(reference);
  }

  // Half the diagonal of the track reference's extents.
  static double halfDiagonal() { return std::sqrt(29.0) / 2; }

  OdDbObjectId m_box, m_animationId;
  kvnAnimationTrackPtr m_track;
};

#endif
