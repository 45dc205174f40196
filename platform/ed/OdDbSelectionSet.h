#ifndef OD_DB_SELECTION_SET_H
#define OD_DB_SELECTION_SET_H

// A selection: object ids in the order they were selected, each once, and
// for each the sub-entity paths it was selected by (if any).
//
// select() picks in a viewport as the user would on screen: the world
// points are seen through the viewport's view (a viewport table record such
// as the drawing's active viewport, or a viewport entity), the graphics view
// selects in the mode, and every hit top-level entity the filter accepts
// enters the set once, in hit order (nearest first for a point pick).
//
//   OdDbSelectionSetPtr pSet = OdDbSelectionSet::select(pDb->activeViewportId(), 4, corners,
//                                                       OdDbVisualSelection::kCPoly);
//   for (OdDbSelectionSetIteratorPtr it = pSet->newIterator(); !it->done(); it->next()) ...
#include "OdDbObjectId.h"
#include "OdDbSelectionFilter.h"
#include "OdDbSubentPath.h"
#include "OdGePoint3d.h"
#include "OdGsView.h"
#include "OdRxObject.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

class OdDbDatabase;

class OdDbSelectionSetIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSetIterator);

  virtual OdDbObjectId objectId() const = 0;
  virtual bool done() const = 0;
  virtual bool next() = 0;
  // The sub-entity paths the current object was selected by (0 when whole).
  virtual OdUInt32 subentCount() const { return 0; }
  virtual bool getSubentity(OdUInt32 index, OdDbFullSubentPath& path) const
  {
    (void)index;
    (void)path;
    return false;
  }
};
typedef OdSmartPtr<OdDbSelectionSetIterator> OdDbSelectionSetIteratorPtr;

class OdDbSelectionSet;
typedef OdSmartPtr<OdDbSelectionSet> OdDbSelectionSetPtr;

class OdDbSelectionSet : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSet);

  // A new empty set of objects of pDb (may be null).
  static OdSmartPtr<OdDbSelectionSet> createObject(OdDbDatabase* pDb);

  // Selects in the viewport vpId (a viewport table record or entity) with
  // world points: kWindow/kCrossing take two corners, kFence a chain of at
  // least two points, kWPoly/kCPoly a polygon of at least three, kPoint (and
  // kPick) one point with the pick box around it, or two corners. Fewer
  // points give an empty set. subentMode: see OdDbVisualSelection. pFilter is
  // null or an OdDbSelectionFilter (another class throws
  // OdError_NotThatKindOfClass); another mode throws eNotImplementedYet. A
  // null or erased viewport throws eNullObjectId / eWasErased, an object
  // without a view eNotThatKindOfClass.
  // The graphics of each drawing are kept between calls (they follow the
  // drawing's changes and go with the drawing).
  static OdDbSelectionSetPtr select(const OdDbObjectId& vpId, int nPoints, const OdGePoint3d* wcsPts,
                                    OdDbVisualSelection::Mode mode = OdDbVisualSelection::kCrossing,
                                    OdDbVisualSelection::SubentSelectionMode subentMode =
                                      OdDbVisualSelection::kDisableSubents,
                                    const OdRxObject* pFilter = nullptr);

  OdDbDatabase* database() const { return m_pDb; }

  // False (and no change) when the id is null or already a member.
  bool append(const OdDbObjectId& id);
  // Every member of another set (with its sub-entity paths) in its order.
  void append(const OdDbSelectionSet* pSSet);
  // The path's top-level entity (its first id: the outermost block reference
  // of a nested entity) becomes a member if it is not one; the path is kept
  // with it. False when the path has no ids or is kept already.
  bool append(const OdDbFullSubentPath& path);
  // False when it is not a member; its sub-entity paths go with it.
  bool remove(const OdDbObjectId& id);
  // Every member of another set.
  void remove(const OdDbSelectionSet* pSSet);
  // Removes one sub-entity path; the entity leaves with its last path.
  // False when the path is not in the set.
  bool remove(const OdDbFullSubentPath& path);
  bool isMember(const OdDbObjectId& id) const { return m_members.count(id) != 0; }
  bool isMember(const OdDbFullSubentPath& path) const;
  OdUInt32 numEntities() const { return m_ids.size(); }
  void clear();
  const OdDbObjectIdArray& objectIdArray() const { return m_ids; }
  // The sub-entity paths of a member (0 when it was selected whole).
  OdUInt32 subentCount(const OdDbObjectId& id) const;
  bool getSubentity(const OdDbObjectId& id, OdUInt32 index, OdDbFullSubentPath& path) const;
  // Walks a snapshot of the ids (the paths are read from the set).
  OdDbSelectionSetIteratorPtr newIterator() const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbSelectionSet() = default;

private:
  OdDbDatabase* m_pDb = nullptr;
  OdDbObjectIdArray m_ids;
  std::unordered_set<OdDbObjectId> m_members;
  std::unordered_map<OdDbObjectId, OdDbFullSubentPathArray> m_subents;
};

// The generic name callers take a selection under.
typedef OdDbSelectionSet OdSelectionSet;
typedef OdDbSelectionSetPtr OdSelectionSetPtr;

// How select() asks the viewport's view for its hits; by default the view's
// own select. A program that picks by other means (the converter's walk of
// the model space) installs its own; an empty function restores the default.
typedef std::function<void(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                           OdGsView::SelectionMode mode)>
  OdDbViewSelection;
void odDbSetViewSelection(OdDbViewSelection selection);

// Drops the graphics select() keeps for every drawing (they are rebuilt on
// the next call); for a drawing that is closed they go by themselves.
void odDbClearSelectionCache();

#endif
