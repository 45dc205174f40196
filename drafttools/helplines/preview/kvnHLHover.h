#ifndef KVN_HL_HOVER_H
#define KVN_HL_HOVER_H

// The entity under the cursor for the hover previews: a point pick in the
// graphics view sized by PICKBOX, honouring the application's selection
// filter, with the picked entity highlighted while it is hovered. Entities of
// the current selection keep their highlight when the cursor leaves them; at
// most one entity carries the hover highlight.
#include "kvnHLDrawableManager.h"
#include "kvnHLRecords.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"

#include <memory>

class OdGsView;

namespace HL {

class kvnIHLViewModel;

// A link of the picked path, from the innermost accepted object outwards;
// deleting a node deletes its parents.
class HoverSelectionNodeGsPath : public OdGiPathNode
{
public:
  HoverSelectionNodeGsPath(HoverSelectionNodeGsPath* parent, OdDbStub* id, OdGsMarker marker = kNullSubentIndex)
    : m_parent(parent), m_id(id), m_marker(marker)
  {
  }
  ~HoverSelectionNodeGsPath() override { delete m_parent; }
  const OdGiPathNode* parent() const override { return m_parent; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  const OdGeMatrix3d* modelToWorldTransform() const override;
  OdGsMarker selectionMarker() const override { return m_marker; }
  void setMarker(OdGsMarker marker) { m_marker = marker; }

private:
  HoverSelectionNodeGsPath* m_parent;
  OdDbStub* m_id;
  OdGsMarker m_marker;
};

class HoverSelectionReactor : public OdGsSelectionReactor
{
public:
  HoverSelectionReactor(bool topLevelOnly, bool pathMode) : m_topLevelOnly(topLevelOnly), m_pathMode(pathMode) {}
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override;
  ~HoverSelectionReactor() override = default;
  // The innermost node of the built path, or null.
  const HoverSelectionNodeGsPath* path() const { return m_path.get(); }

private:
  void buildPath(std::vector<OdDbStub*> ids, OdGsMarker marker, bool withMarker);

  bool m_topLevelOnly;
  bool m_pathMode;
  std::unique_ptr<HoverSelectionNodeGsPath> m_path;
};

// Base of the previews that react to the entity under the cursor: each
// cursor step drops the previous hover, picks, works out the frame of the
// hovered curve and hands it to updateHover, then gives the view model the
// hovered entity. Throws OdEdCancel when the drawing has no graphics view.
class kvnHLHoverDrawableManager : public IkvnHLLinearDrawableManager
{
public:
  kvnHLHoverDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db);
  ~kvnHLHoverDrawableManager() override;

  void update(const OdGePoint3d& point) override;
  // Drops the hover, then hovers what the pick at the device point finds.
  bool pickAt(int x, int y);
  bool clearHover();
  // Hovers the object of the id when it is an entity that is neither erased
  // nor selected; anything else is passed over. True when it is hovered.
  bool hoverObject(const OdDbObjectId& id);
  // Half the side of the pick box: PICKBOX / 2 of the console's drawing,
  // 0.01 without one.
  static double pickHalfSize();
  // The box about the device point, rounded half away from zero.
  static void pickRectangle(int x, int y, double halfSize, OdGsDCPoint corners[2]);
  OdDbEntity* hoveredEntity() const { return m_hovered.get(); }
  OdGsView* graphicsView() const { return m_view; }

protected:
  virtual void createDrawable() = 0;
  virtual void updateHover(const HLCurvatureCentre& centre, const OdGePoint3d& point, const OdGeVector3d& side,
                           const OdGeVector3d& tangent) = 0;
  kvnIHLViewModel* viewModel() const { return m_viewModel; }
  OdDbDatabase* database() const { return m_db.get(); }

private:
  OdDbDatabasePtr m_db;
  OdDbEntityPtr m_hovered;
  OdGsView* m_view = nullptr;
  kvnIHLViewModel* m_viewModel;
};

} // namespace HL

#endif
