#ifndef KVN_SNAP_SELECTION_POINT_TRACKER_H
#define KVN_SNAP_SELECTION_POINT_TRACKER_H

// A point prompt's tracker that also tells which object snap of which entity
// the user meant: at every cursor move it runs a crossing selection of the
// pick box (PICKBOX pixels) around the cursor and collects the snap points of
// every running object snap (OSMODE) of every entity in it that fall inside
// the box. After the prompt the command reads the candidates of the last
// move and lets the user choose one in a small dialog:
//
//   SnapSelectionPointTracker tracker(pDb, firstPoint);   // rubber band from firstPoint
//   const OdGePoint3d p = io->getPoint(prompt, 0x84, nullptr, OdString::kEmpty, &tracker);
//   SnapCandidate snap;
//   if (!tracker.candidates().empty())
//     tracker.selectSnapPoint(snap, parentWindow);
//
// The tracker selects in the view the view system shows the drawing in.
#include "ConfigurablePropSimpleDialog.h"
#include "kvnBaseTrackers.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGsSelectionReactor.h"

#include <optional>
#include <vector>

class QWidget;

namespace kvn {
namespace utils {
namespace tracker {

// One object-snap point offered by an entity: the entity, the OdDb::OsnapMode
// and the point in world coordinates. A null id is no snap.
struct SnapCandidate
{
  OdDbObjectId object;
  int mode = 0;
  OdGePoint3d point;
};
using SnapPick = SnapCandidate;

// The snap modes of the OSMODE bits, in bit order; other bits add nothing.
std::vector<int> snapModesOfOsmode(OdInt16 osmode);

class SnapSelectionPointTracker : public BasePointTracker
{
public:
  // Collects the candidates of the entities the view reports.
  class Selector : public OdGsSelectionReactor
  {
  public:
    OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
    bool selected(const OdGiDrawableDesc& drawableDesc) override;
    // True when the list holds candidates after the call (earlier entities count).
    bool collectSnapPoints(OdDbStub* object, OdGsMarker marker);

    OdGePoint3d pickPoint;
    std::optional<OdGePoint3d> lastPoint;
    std::vector<int> modes;
    OdDbDatabasePtr database;
    OdGsView* view = nullptr;
    OdGsDCPoint box[2];
    OdGeMatrix3d worldToDevice;
    std::vector<SnapCandidate> candidates;
    OdInt16 cachedOsmode = 0;
  };

  // The chooser: a grid of the candidates; the row made current is the choice
  // and its entity is highlighted.
  class Dialog : public db::ConfigurablePropSimpleDialog
  {
  public:
    ODPROP_SOURCE_OVERRIDES;

    void highlight(const OdDbObjectId& id);
    void unhighlight();

    OdDbObjectId highlighted;
    int currentRow = 0;
    Selector* selector = nullptr;
    SnapCandidate* chosen = nullptr;
  };

  explicit SnapSelectionPointTracker(OdDbDatabase* pDb);
  // With a rubber band from the base point to the cursor.
  SnapSelectionPointTracker(OdDbDatabase* pDb, const OdGePoint3d& basePoint);
  // Selecting in the view given (null: the view system's view of the drawing).
  SnapSelectionPointTracker(OdDbDatabase* pDb, OdGsView* pView, const OdGePoint3d* basePoint);
  ~SnapSelectionPointTracker() override;

  void init(OdDbDatabase* pDb, OdGsView* pView = nullptr);

  // Nothing without a base point.
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;

  // The candidates of the last cursor move.
  const std::vector<SnapCandidate>& candidates() const { return m_selector.candidates; }
  const std::vector<SnapCandidate>& snapCandidates() const { return candidates(); }

  // Writes the first candidate into chosen, then runs the dialog ("Select
  // OSnap point", OK only); chosen holds the row made current. The highlight
  // is gone when it returns. Without candidates chosen stays as it was.
  void selectSnapPoint(SnapCandidate& chosen, QWidget* parent);
  void chooseSnapCandidate(SnapCandidate& chosen, QWidget* parent) { selectSnapPoint(chosen, parent); }
  void chooseSnap(SnapCandidate& chosen, QWidget* parent) { selectSnapPoint(chosen, parent); }

  const Selector& selector() const { return m_selector; }
  Dialog& dialog() { return m_dialog; }
  bool hasRubberBand() const { return m_rubberBand.has_value(); }

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  Selector m_selector;
  Dialog m_dialog;
  std::optional<std::pair<OdGePoint3d, OdGePoint3d>> m_rubberBand;
};

} // namespace tracker
} // namespace utils
} // namespace kvn

#endif
