#ifndef KVN_ANIMATION_TRACK_H
#define KVN_ANIMATION_TRACK_H

// One track of an animation: the animation of one thing (a bound drawing
// object, a spawned library object, the camera or the environment) by its
// ordered items. Item key times are relative to the track's start.
//
// Every track shows what it animates through a block of its own (named by
// a UUID, holding one copy moved so that its reference point is at the
// origin) and one invisible temporary block reference in model space;
// drawing code transforms that reference, never the bound object.
#include "AnimationGripAppData.h"
#include "kvnAnimationItem.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <QObject>
#include <QString>

#include <vector>

class OdDbDwgFiler;

class kvnAnimationTrack : public QObject
{
  Q_OBJECT

public:
  explicit kvnAnimationTrack(QObject* parent = nullptr);
  ~kvnAnimationTrack() override;

  QString trackName() const { return m_trackName; }
  void setName(const QString& name) { m_trackName = name; }
  QString trackDescription() const { return m_trackDescription; }
  void setDescription(const QString& text) { m_trackDescription = text; }
  int startMillisecond() const { return m_startMillisecond; }
  void setStartMillisecond(int ms) { m_startMillisecond = ms; }

  const std::vector<kvnAnimationItem>& animationElements() const { return m_elements; }
  int numElements() const { return int(m_elements.size()); }
  kvnAnimationItem& elementAt(int i) { return m_elements[size_t(i)]; }
  const kvnAnimationItem& elementAt(int i) const { return m_elements[size_t(i)]; }
  int indexOf(const kvnAnimationItem& item) const;
  void addElement();
  void insertElement(int i);
  void removeElement(int i);
  // Replaces the items by copies of the list, owned by this track.
  void setAnimationElements(const std::vector<kvnAnimationItem>& items);

  // Rescales the key times so that [first, last] becomes [newStart, newEnd].
  void resize(int newStart, int newEnd);
  int firstKeyframeTime() const;
  int lastKeyframeTime() const;
  QString trackTypeIdentifier() const;

  double computeValueAtMillisecond(const QString& name, int ms, double defaultValue) const;
  OdGePoint3d computePointAtMillisecond(int ms) const;
  OdGePoint3d computePoint2AtMillisecond(int ms) const;
  OdGeMatrix3d computeTranslationAtMillisecond(int ms) const;
  OdGeMatrix3d computeRotationAtMillisecond(int ms, OdGePoint3d position) const;
  OdGeMatrix3d computeScaleAtMillisecond(int ms) const;
  OdGeMatrix3d computeSunPositionAtMillisecond(int ms) const;
  OdGeMatrix3d computeTransformAtMillisecond(int ms) const;

  // ---- Binding and the track's block
  OdDbObjectId entityId() const { return m_entityId; }
  QString entityUniqueName() const { return m_entityUniqueName; }
  void setEntityId(OdDbObjectId id);
  void setEntityUniqueName(OdDbDatabase* db, const QString& name);
  OdDbEntityPtr templateEntity() const { return m_templateEntity; }
  QString templateName() const { return m_templateName; }
  OdDbObjectId blockReferenceId() const { return m_blockReferenceId; }
  void setBlockReferenceId(const OdDbObjectId& id) { m_blockReferenceId = id; }
  const OdGeMatrix3d& blockTransform() const { return m_blockTransform; }
  void setBlockTransform(const OdGeMatrix3d& xform) { m_blockTransform = xform; }
  // Erases the reference (and the block of an unbound track) and makes the
  // bound object visible again.
  void destroyBlock();
  OdSmartPtr<OdDbBlockReference> getEntityForPaint(bool forRead, bool applyTransform);
  void hideBlock(bool hide);
  void regenerateBlock(OdSmartPtr<OdDbDatabase> db, bool deferred);

  // The copy of another track's content without its block (an animation's copy).
  void copyContentFrom(const kvnAnimationTrack& source);

  // ---- Filing (the record layout is described in kvnDbAnimation.cpp)
  static const OdInt32 kFormatVersion;
  void dwgOutFields(OdDbDwgFiler* filer) const;
  // Reads into this fresh track; errors throw OdError. What older records
  // make in the drawing (a reference, a rebuilt block) waits for
  // completeReading, once the whole animation record was read.
  void dwgInFields(OdDbDwgFiler* filer);
  void completeReading(OdDbDatabase* db);

signals:
  void onTrackItemChanged(kvnAnimationTrack* item, int itemIndex);

public slots:
  void onItemValuesChanged(kvnAnimationItem* item);

protected:
  // ---- Grips (kvnAnimationGrips.cpp): the grips of one item, appended to
  // grips; the moves rewrite the keys the records stand for.
  friend class kvnDbAnimation;
  OdResult getTrackGripPoints(int elementIndex, const kvnDbAnimation* animation, OdDbGripDataPtrArray& grips,
                              double curViewUnitSize, int gripSize, const OdGeVector3d& viewDir, int bitFlags) const;
  bool movetrackGripPointsAt(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int bitFlags);

  static OdGeMatrix3d interpolateMatrices(OdGeMatrix3d a, OdGeMatrix3d b, int percent);

private:
  // The unplaced grips of an item in four parallel arrays; false when it has none.
  bool getElementGripPoints(int elementIndex, OdGePoint3dArray& points, OdGePoint3dArray& pivots,
                            OdArray<int>& valueIndices, OdArray<AnimationGripPointType>& types,
                            OdGeExtents3d& extents) const;
  void resizeAnimationElements(int n);
  // Points (or the tangent elements) of the point items, averaged.
  OdGePoint3d blendedPoint(int ms, bool tangent) const;
  // The rotation items (or the scale items) blended in vector order.
  OdGeMatrix3d blendedTransform(int ms, bool rotations, const OdGePoint3d& position) const;
  OdGePoint3d splinePosition(const kvnAnimationItem& item, int local, int p, int n, double r,
                             OdGeMatrix3d* face) const;

  std::vector<kvnAnimationItem> m_elements;
  QString m_trackName;
  QString m_trackDescription;
  OdDbObjectId m_entityId;
  QString m_entityUniqueName;
  int m_startMillisecond = 0;
  OdDbEntityPtr m_templateEntity;
  QString m_templateName;
  OdDbObjectId m_blockReferenceId;
  OdGeMatrix3d m_blockTransform;
  OdDbObjectId m_pendingReference;
  bool m_pendingRegeneration = false;
};

#endif
