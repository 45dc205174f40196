#ifndef KVN_SELECT_ON_POINT_TRACKER_H
#define KVN_SELECT_ON_POINT_TRACKER_H

// Picking by hovering: on every cursor move of a point prompt the tracker
// runs a point selection around the cursor and highlights the first entity of
// an accepted class (exact class), or its sub-entity under the cursor when
// the command asks for sub-entity types and its filter agrees. The pick is
// held as ids and markers, never as an entity pointer, and read with
// pickedEntity. A move over what is held keeps it; another entity replaces
// it and empty space clears it.
//
//   std::unordered_set<OdRxClass*> classes = {OdDbPolyline::desc()};
//   std::vector<int> types = {OdDb::kEdgeSubentType};
//   SelectOnPointTracker tracker(pDb, classes, [](OdDbObjectId, std::int64_t) { return true; }, types);
//   ... a point prompt with the tracker
//   SelectOnPointTracker::PickedEntity picked;
//   if (tracker.pickedEntity(picked)) ...
#include "OdDbObjectId.h"
#include "OdEdInputTracker.h"
#include "OdGeMatrix3d.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdStaticRxObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class OdDbDatabase;
class OdGsView;
class OdRxClass;

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

// One node of a held pick path: an id and a selection marker; owns its parent.
struct SimplifiedGsPath : public OdGiPathNode
{
  std::unique_ptr<SimplifiedGsPath> parentNode;
  OdDbStub* id = nullptr;
  OdGsMarker marker = 0;

  const OdGiPathNode* parent() const override { return parentNode.get(); }
  OdDbStub* persistentDrawableId() const override { return id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  // Not known here (OdError eNotApplicable).
  const OdGeMatrix3d* modelToWorldTransform() const override;
  OdGsMarker selectionMarker() const override { return marker; }
};

using PickFilter = std::function<bool(OdDbObjectId, std::int64_t)>;

struct SimplifiedSelectionReactor : public OdGsSelectionReactor
{
  SimplifiedSelectionReactor(PickFilter filter, const std::unordered_set<OdRxClass*>& classes,
                             const std::vector<int>& subentTypes);
  ~SimplifiedSelectionReactor() override;

  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override;

  // Around one selection run: a run that met no accepted entity clears the pick.
  void beginRun(const OdGePoint3d* pPoint, const OdGeMatrix3d* pXform);
  void endRun();
  // Switches the held highlight off and forgets the pick.
  void clear();

  std::unique_ptr<SimplifiedGsPath> path;
  const OdGePoint3d* pickPoint = nullptr;
  const OdGeMatrix3d* xform = nullptr;
  const std::unordered_set<OdRxClass*>* classes;
  const std::vector<int>* subentTypes;
  PickFilter filter;

private:
  bool m_metInRun = false;
};

class SelectOnPointTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  struct PickedEntity
  {
    OdDbObjectId parentId;
    OdDbObjectId entityId;
    std::int64_t marker = 0;
  };

  // Selects in the view the view system shows the drawing in; with no such
  // view it selects nothing. The class set and type list stay the caller's.
  SelectOnPointTracker(OdDbDatabase* pDb, const std::unordered_set<OdRxClass*>& classes, PickFilter filter,
                       const std::vector<int>& subentTypes);
  SelectOnPointTracker(OdDbDatabase* pDb, OdGsView* pView, const std::unordered_set<OdRxClass*>& classes,
                       PickFilter filter, const std::vector<int>& subentTypes);
  ~SelectOnPointTracker() override;

  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(const OdGePoint3d& point) override;

  bool pickedEntity(PickedEntity& out) const;
  OdGsView* view() const { return m_pView; }

private:
  OdDbDatabase* m_pDb;
  OdGsView* m_pView;
  std::unique_ptr<SimplifiedSelectionReactor> m_reactor;
};

// Group selection ("Vars/DoGroupSelection") set for the time of a scope and
// restored on every way out.
class GroupSelectionScope
{
public:
  explicit GroupSelectionScope(bool groupSelection);
  ~GroupSelectionScope();
  GroupSelectionScope(const GroupSelectionScope&) = delete;
  GroupSelectionScope& operator=(const GroupSelectionScope&) = delete;

private:
  bool m_previous = false;
};

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn

#endif
