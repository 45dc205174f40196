#ifndef KVN_SIMPLIFIED_SELECTION_H
#define KVN_SIMPLIFIED_SELECTION_H

// The pieces that hand software picks to the platform's selection: path
// nodes made from id paths, a reactor that collects picked paths, the reactor
// that replaces a picked block reference by its ranked contents, and the
// shell's selection progress callback. The converter's point selection builds
// them; the main program selects through its views and makes none.
#include "OdDbObjectId.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "SimplifiedViewportInfo.h"

#include <functional>
#include <memory>
#include <vector>

class OdDbSelectionFilter;
class QRecursiveMutex;
class IkvnPicking;

// A node of a path; deleting a node deletes its parent chain.
class kvnSimplifiedGsPath : public OdGiPathNode
{
public:
  kvnSimplifiedGsPath(kvnSimplifiedGsPath* parent, OdDbStub* id, OdGsMarker marker = 0)
    : m_parent(parent), m_id(id), m_marker(marker)
  {
  }
  ~kvnSimplifiedGsPath() override { delete m_parent; }
  kvnSimplifiedGsPath(const kvnSimplifiedGsPath&) = delete;
  kvnSimplifiedGsPath& operator=(const kvnSimplifiedGsPath&) = delete;

  const OdGiPathNode* parent() const override { return m_parent; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  OdGsMarker selectionMarker() const override { return m_marker; }
  void setSelectionMarker(OdGsMarker marker) { m_marker = marker; }

  // The chain of an id path given innermost first; the innermost node
  // (returned) holds the marker.
  static std::unique_ptr<kvnSimplifiedGsPath> fromPath(const OdDbObjectIdArray& innermostFirst, OdGsMarker marker);
  // The ids of a node's chain, innermost first, nodes without an id skipped.
  static OdDbObjectIdArray idsOf(const OdGiPathNode& node);
  // The product of the block transforms of the block references above the
  // innermost id of a path (innermost first), outermost applied last.
  static OdGeMatrix3d containersTransform(const OdDbObjectIdArray& innermostFirst);

private:
  kvnSimplifiedGsPath* m_parent;
  OdDbStub* m_id;
  OdGsMarker m_marker;
};

// Collects the picked paths (each by its innermost node).
class kvnSimplifiedSelectionReactor : public OdGsSelectionReactor
{
public:
  explicit kvnSimplifiedSelectionReactor(const OdDbSelectionFilter* filter = nullptr, bool stopAfterFirst = false)
    : m_filter(filter), m_stopAfterFirst(stopAfterFirst)
  {
  }
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override;

  void setEnabled(bool enabled) { m_enabled = enabled; }
  const std::vector<std::unique_ptr<kvnSimplifiedGsPath>>& paths() const { return m_paths; }

private:
  void collect(OdDbObjectIdArray outermostFirst, OdGsMarker marker);

  const OdDbSelectionFilter* m_filter;
  bool m_stopAfterFirst;
  bool m_enabled = true;
  std::vector<std::unique_ptr<kvnSimplifiedGsPath>> m_paths;
};

// Wraps the caller's reactor: records every reported path and marker, and
// replaces a reported block reference by its contents under the pick, nearest
// first. Selection modes are the view's (mapped to the block pick's own).
class kvnInternalSelectionReactor : public OdGsSelectionReactor
{
public:
  kvnInternalSelectionReactor(IkvnPicking& picking, OdGsSelectionReactor* outer, OdGsView* view,
                              OdGsView::SelectionMode mode, const OdGePoint3d* worldPoints, int pointCount,
                              std::function<bool(const int&)> stop);
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override { return m_outer->selected(drawableDesc); }

  // The block pick's mode of a view's selection mode; others raise error 3.
  static int blockPickMode(int viewMode);
  // Reported so far, in order.
  const std::vector<OdDbObjectIdArray>& reportedPaths() const { return m_paths; }
  const std::vector<OdGsMarker>& reportedMarkers() const { return m_markers; }
  // Reports one path (innermost first) with its viewport; answers the outer
  // reactor's answer.
  OdUInt32 report(const OdDbObjectIdArray& path, OdGsMarker marker);

private:
  IkvnPicking& m_picking;
  OdGsSelectionReactor* m_outer;
  OdGsView* m_view;
  OdGsView::SelectionMode m_mode;
  std::vector<OdGePoint3d> m_points;
  std::function<bool(const int&)> m_stop;
  std::vector<OdDbObjectIdArray> m_paths;
  std::vector<OdGsMarker> m_markers;
};

// The shell's selection progress: a hidden "Selection in progress" dialog
// that shows about a second after a run began and can cancel it. start
// begins a run with its limit (below 1: no limit, a busy dialog) and answers
// the stop callback; finish ends the run and hides the dialog.
namespace kvnSelectionProgress
{
std::function<bool(const int&)> start(int limit);
void finish();
bool cancelled();
// Cancels the running selection (the dialog's cancel button does this).
void cancel();
}

#endif
