#ifndef KVN_COMMAND_TRACKERS_H
#define KVN_COMMAND_TRACKERS_H
// Live feedback of the light and hatch commands while they ask for points:
// the new light follows the cursor onto the surface under it (or the drawing
// plane), and the preview hatch fills the closed curve under the cursor.
// The hatch tracker finds that curve with a pick-box hover pick whose first
// hit a HoverSelectionReactor keeps.
#include "OdDbHatch.h"
#include "OdDbLight.h"
#include "OdEdInputTracker.h"
#include "OdGePlane.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"

class OdDbCurve;
class OdDbDatabase;

// One node of a hovered path; it owns its parent chain.
class HoverSelectionNodeGsPath : public OdGiPathNode
{
public:
  HoverSelectionNodeGsPath(HoverSelectionNodeGsPath* parent, OdDbStub* id) : m_parent(parent), m_id(id) {}
  ~HoverSelectionNodeGsPath() override { delete m_parent; }
  HoverSelectionNodeGsPath(const HoverSelectionNodeGsPath&) = delete;
  HoverSelectionNodeGsPath& operator=(const HoverSelectionNodeGsPath&) = delete;

  const OdGiPathNode* parent() const override { return m_parent; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  // Not known to a hovered path: throws eNotApplicable.
  const OdGeMatrix3d* modelToWorldTransform() const override;
  OdGsMarker selectionMarker() const override { return m_marker; }
  void setSelectionMarker(OdGsMarker marker) { m_marker = marker; }

private:
  HoverSelectionNodeGsPath* m_parent;
  OdDbStub* m_id;
  OdGsMarker m_marker = kNullSubentIndex;
};

// Keeps the first hit of a selection; a hit on an attribute of a block
// reference counts as a hit on the reference.
class HoverSelectionReactor : public OdGsSelectionReactor
{
public:
  HoverSelectionReactor() = default;
  ~HoverSelectionReactor() override { delete m_path; }
  HoverSelectionReactor(const HoverSelectionReactor&) = delete;
  HoverSelectionReactor& operator=(const HoverSelectionReactor&) = delete;

  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override;

  bool enabled = true;
  // The leaf of the kept path (its parents up to the root), null before a hit.
  const HoverSelectionNodeGsPath* path() const { return m_path; }
  OdDbObjectId pickedId() const;

private:
  HoverSelectionNodeGsPath* m_path = nullptr;
};

// The hover pick of the curve trackers: the device rectangle of +- PICKBOX
// pixels round the cursor (its device position truncated) in the console's
// current drawing, else in fallbackDb; and the first object it crosses.
void kvnHoverPickRectangle(OdDbDatabase* fallbackDb, OdGsView* view, const OdGePoint3d& point,
                           OdGsDCPoint corners[2]);
OdDbObjectId kvnHoverPick(OdDbDatabase* fallbackDb, OdGsView* view, const OdGePoint3d& point);

// Moves the light's position (or, in target mode, its target) to the point
// on the entity under the cursor, else to the working plane along the view.
class kvnDbLightTracker : public OdEdPointTracker
{
public:
  kvnDbLightTracker(OdDbLight* light, OdDbDatabase* db, OdGsView* view, const OdGePlane& workingPlane);

  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override;

  void setTargetMode(bool targetMode) { m_targetMode = targetMode; }
  bool targetMode() const { return m_targetMode; }

private:
  OdDbLight* m_light;
  OdDbDatabase* m_db;
  bool m_targetMode = false;
  OdGsView* m_view;
  OdGePlane m_plane;
};

// Binds the preview hatch to the closed curve under the cursor: the curve
// becomes its single associative loop. Open curves, other objects and empty
// space leave the preview as it was.
class kvnHatchCurveTracker : public OdEdPointTracker
{
public:
  explicit kvnHatchCurveTracker(const OdDbObjectId& hatchId);
  ~kvnHatchCurveTracker() override;

  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override;

  // Binds the curve as a hover over it would; false when it is no closed
  // curve, is the bound one, or the hatch cannot take it as its boundary.
  bool bindCurve(const OdDbObjectId& curveId);
  // Binds the curve under the point in the view, as a hover there would.
  bool bindAt(OdGsView* view, const OdGePoint3d& point);
  OdDbObjectId curveId() const;
  bool isBound() const { return !m_curve.isNull(); }
  // The last closed curve offered gave no boundary the hatch could take.
  bool lastCurveRefused() const { return m_refused; }
  // A locked tracker keeps the curve it holds.
  void setLocked(bool locked) { m_locked = locked; }

private:
  OdDbObjectId m_hatchId;
  OdGsView* m_view = nullptr;
  OdSmartPtr<OdDbCurve> m_curve;
  bool m_locked = false;
  bool m_refused = false;
};

#endif
