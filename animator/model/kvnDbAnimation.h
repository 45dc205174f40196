#ifndef KVN_DB_ANIMATION_H
#define KVN_DB_ANIMATION_H

// The animation entity of model space: its tracks (shared with the editor),
// the camera cuts of its production list, the editor's selection inside it,
// the playback position and whether the axis gizmos are hidden. Tracks and
// cuts are filed inside the entity's record, so an undo or a copy brings
// the whole animation back.
#include "kvnAnimationTrack.h"
#include "kvnCameraCut.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbEntity.h"
#include "OdGiGeometry.h"
#include "OdGiWorldDraw.h"
#include "OdSharedPtr.h"

#include <QList>
#include <QString>

#include <vector>

class kvnDbAnimation;
typedef OdSmartPtr<kvnDbAnimation> kvnDbAnimationPtr;
typedef OdSharedPtr<kvnAnimationTrack> kvnAnimationTrackPtr;

// The block reference through which a track shows its object; always
// invisible once read back.
class kvnDbTempBlockReference : public OdDbBlockReference
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbTempBlockReference);
  kvnDbTempBlockReference();
  static const OdInt32 kFormatVersion;

  bool isPlanar() const override { return true; }
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
};
typedef OdSmartPtr<kvnDbTempBlockReference> kvnDbTempBlockReferencePtr;

// A pixel buffer of the module's resources (32-bit RGBA, not premultiplied).
struct kvnAnimationImage
{
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
};

class kvnDbAnimation : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbAnimation);
  kvnDbAnimation();
  ~kvnDbAnimation() override;

  // The record written: 114 (see kvnDbAnimation.cpp); newer records are refused.
  static const OdInt32 kFormatVersion;

  const QString& animationName() const;
  void setName(const QString& name);
  const QString& animationDescription() const;
  void setDescription(const QString& text);
  const std::vector<kvnAnimationTrackPtr>& constTracks() const;
  std::vector<kvnAnimationTrackPtr>& editTracks();
  int indexOf(const kvnAnimationTrack* track) const;
  kvnAnimationTrackPtr selectedTrack() const;
  const kvnAnimationItem* selectedElement() const;
  int selectedTrackIndex() const;
  void setSelectedTrackIndex(int index);
  int selectedElementIndex() const;
  void setSelectedElementIndex(int index);
  int currentPositionMs() const;
  // The position drawn: a new animation (-1, not placed yet) shows its start.
  int shownPositionMs() const;
  void setCurrentPosition(int ms);
  int totalDurationMs() const;
  int selectedSceneCutIndex() const;
  void setSelectedSceneCutIndex(int index);
  QList<kvnCameraCut>& sceneCuts();
  const QList<kvnCameraCut>& sceneCuts() const;
  bool areGizmosHidden() const;
  bool& hideAnimationGizmos();

  // A name no other track of this animation has: the base name, a blank and a counter.
  void makeTrackNameUnique(kvnAnimationTrackPtr track);
  // An item change of the track recalculates the item's key times from its speed.
  void connetTrackSignals(kvnAnimationTrack* track);
  // The description, tracks and cuts onto the target (open for write).
  void copyContent(kvnDbAnimation* target) const;
  // Rebuilds the graphics of the track blocks and hides or shows them.
  void invalidateDrawings();

  // ---- Scene states, named views and the current view
  static void saveSceneState(OdDbObjectId animationId, const OdDbObjectId& viewportId, const kvnCameraCut& cut);
  static bool sceneHasSavedState(OdDbObjectId animationId, OdDbObjectId viewportId);
  static void restoreSceneState(OdDbObjectId animationId, OdDbObjectId viewportId);
  static void setNamedView(const OdDbObjectId& namedViewId);
  void updateCurrentView(kvnAnimationTrackPtr track) const;

  // ---- Module-wide objects
  static void initializeGlobalObjects();
  static void uninitializeGlobalObjects();
  static std::vector<OdDb3dSolidPtr>& gizmoSolids();
  // The seven solids of the axis tripod: X shaft and tip, Y, Z, the centre.
  static std::vector<OdDb3dSolidPtr> makeGizmoSolids();
  static kvnAnimationImage& animationIconImage();
  static kvnAnimationImage& northArrowImage();
  // A module image's pixels as the platform's images take them.
  static const std::vector<OdGiPixelBGRA32>& imagePixels(const kvnAnimationImage& image);

  // DXF data: the entity's fields, then the marker "kvnDbEntityAnimation"
  // (the name of the property page) and the record version. The tracks are
  // filed in the DWG record only.
  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // The property page's factory with the property services (OdDbXmlPropAnimation.cpp).
  static void registerAnimationPropertiesProvider();
  static void unregisterAnimationPropertiesProvider();

  OdResult subErase(bool erasing) override;

  // ---- Drawing (kvnDbAnimationDraw.cpp). A shaded regeneration of the
  // edited animation places every track's reference at its transform and
  // pushes the clip, view and sun values of the current position; any other
  // regeneration draws the icon only.
  OdUInt32 subSetAttributes(OdGiDrawableTraits* traits) const override;
  bool subWorldDraw(OdGiWorldDraw* worldDraw) const override;
  void drawAnimatedTrack(OdGiWorldDraw* worldDraw, OdSharedPtr<kvnAnimationTrack> track) const;
  void drawAnimationIcon(OdGiWorldDraw* worldDraw) const;
  OdSmartPtr<OdDbBlockReference> getSelectedEntityForPaint(bool forRead) const;

  // ---- Grips (kvnAnimationGrips.cpp): the keys of the selected sub-track.
  using OdDbEntity::subGetGripPoints;
  using OdDbEntity::subMoveGripPointsAt;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  bool subCloneMeForDragging() override;

private:
  struct Content;
  OdResult readContent(OdDbDwgFiler* filer, Content& content) const;

  QString m_animationName;
  QString m_animationDescription;
  qint32 m_selectedTrackIndex = -1;
  qint32 m_selectedElementIndex = -1;
  qint32 m_currentPositionMs = -1;  // -1: not placed yet, shown as at 0
  qint32 m_selectedSceneCutIndex = -1;
  std::vector<kvnAnimationTrackPtr> m_tracks;
  QList<kvnCameraCut> m_sceneCuts;
  bool m_gizmosHidden = false;
};

#endif
