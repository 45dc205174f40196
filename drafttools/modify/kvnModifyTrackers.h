#ifndef KVN_MODIFY_TRACKERS_H
#define KVN_MODIFY_TRACKERS_H

// The preview trackers of the modify commands. On every cursor move a
// tracker hides its previews, finds the line under the cursor through the
// view's pick, and shows the result only when its geometry has a solution;
// its preview entities are made once, with the tracker. A shortened or
// lengthened line keeps its direction.
#include "kvnModifyFrame.h"
#include "kvnModifyOptions.h"

namespace kvn {
namespace drafttools {

// The line under the cursor found by the last cursor move; a tracker over
// a first line.
class LinePairTracker : public ModifyTracker
{
public:
  // OdError 418 without a drawing or a first line.
  LinePairTracker(OdDbDatabase* pDb, OdDbLine* firstLine, const OdGePoint3d& firstPick);
  OdDbLinePtr lineUnderCursor() const { return m_second; }
  bool isValid() const { return m_valid; }
  // Why the last cursor position gave no edit over a second line: the
  // lines are parallel, or the edit would take a line past its far end.
  enum class Refusal
  {
    none,
    parallel,
    tooLarge
  };
  Refusal refusal() const { return m_refusal; }
  const OdDbLinePtr& firstPreview() const { return m_firstPreview; }
  const OdDbLinePtr& secondPreview() const { return m_secondPreview; }

protected:
  // Hides the previews and finds the line under the cursor; false when
  // there is none or it is the first line.
  bool beginMove(const OdGePoint3d& cursor);
  void endMove() { update(); }

  OdDbLinePtr m_first;
  OdDbLinePtr m_second;
  OdGePoint3d m_firstPick;
  OdDbLinePtr m_firstPreview, m_secondPreview;
  bool m_valid = false;
  Refusal m_refusal = Refusal::none;
};

namespace chamfer {

struct Result
{
  OdDbLinePtr second, first, segment;
  bool valid = false;
};

class ITracker
{
public:
  virtual ~ITracker() = default;
  virtual Result result() const = 0;
  virtual OdDbLinePtr lineUnderCursor() const = 0;
};

// The two chamfer points of one form on the first and the second line,
// each on the arm its pick lies on (as a fillet takes them); false when the
// form has no solution. x is the corner (for form 0 only the side of each
// line), d1 and d2 the unit directions from it along the picked arms.
bool chamferPoints(int form, const Options& options, const OdDbLine* first, const OdDbLine* second,
                   const OdGePoint3d& firstPick, const OdGePoint3d& cursor, OdGePoint3d& p1, OdGePoint3d& p2,
                   OdGePoint3d& x, OdGeVector3d& d1, OdGeVector3d& d2);

class TwoLineTracker : public LinePairTracker, public ITracker
{
public:
  TwoLineTracker(OdDbDatabase* pDb, const Options* options, OdDbLine* firstLine, OdUInt16 colorIndex,
                 const OdGePoint3d& firstPick);
  void setValue(const OdGePoint3d& cursor) override;
  Result result() const override;
  OdDbLinePtr lineUnderCursor() const override { return LinePairTracker::lineUnderCursor(); }

protected:
  virtual int form() const { return 0; }

private:
  const Options* m_options;
  OdDbLinePtr m_segment;
};

class LengthTracker : public TwoLineTracker
{
public:
  using TwoLineTracker::TwoLineTracker;

protected:
  int form() const override { return 1; }
};

class TwoLengthTracker : public TwoLineTracker
{
public:
  using TwoLineTracker::TwoLineTracker;

protected:
  int form() const override { return 2; }
};

class AngleAndLengthTracker : public TwoLineTracker
{
public:
  using TwoLineTracker::TwoLineTracker;

protected:
  int form() const override { return 3; }
};

} // namespace chamfer

namespace fillet {

class TwoLineTracker : public LinePairTracker
{
public:
  TwoLineTracker(OdDbDatabase* pDb, const Options* options, OdDbLine* firstLine, OdUInt16 colorIndex,
                 const OdGePoint3d& firstPick);
  void setValue(const OdGePoint3d& cursor) override;
  // The arc; shown only when the radius is not zero.
  const OdDbArcPtr& arcPreview() const { return m_arc; }

private:
  const Options* m_options;
  OdDbArcPtr m_arc;
};

} // namespace fillet

namespace trim {

// A line or an arc and which of them it is.
struct PickedCurve
{
  // OdError 418 for null, 5 for neither a line nor an arc.
  explicit PickedCurve(OdDbEntity* entity);
  OdDbLinePtr line;
  OdDbArcPtr arc;
};

// A tracker over a picked line or arc, with a line and an arc preview in the
// colour given; the one of the picked kind is drawn.
class CurvePreviewTracker : public ModifyTracker
{
public:
  const OdDbLinePtr& linePreview() const { return m_linePreview; }
  const OdDbArcPtr& arcPreview() const { return m_arcPreview; }

protected:
  CurvePreviewTracker(OdDbDatabase* pDb, OdDbEntity* entity, OdUInt16 colorIndex);
  OdDbEntity* curvePreview() const;

  PickedCurve m_curve;
  OdDbLinePtr m_linePreview;
  OdDbArcPtr m_arcPreview;
};

class OnePointPositionTracker : public CurvePreviewTracker
{
public:
  OnePointPositionTracker(OdDbDatabase* pDb, const Options* options, OdDbEntity* entity, OdUInt16 colorIndex);
  void setValue(const OdGePoint3d& cursor) override;
  bool hasPoint() const { return m_hasPoint; }
  bool hasExtension() const { return m_hasExtension; }
  OdGePoint3d point() const { return m_marker->position(); }

private:
  OdDbPointPtr m_marker;
  bool m_hasPoint = false;
  bool m_hasExtension = false;
};

class OnePointSideTracker : public CurvePreviewTracker
{
public:
  OnePointSideTracker(OdDbDatabase* pDb, const Options* options, OdDbEntity* entity, const OdGePoint3d& trimPoint,
                      OdUInt16 colorIndex);
  void setValue(const OdGePoint3d& cursor) override;
  bool isValid() const { return m_valid; }

private:
  OdGePoint3d m_trim;
  bool m_valid = false;
};

// The point of the arc's circle that lies in the plane through the cursor
// and the circle's axis, on the cursor's side; false at the centre.
bool circlePointTowards(const OdDbArc* arc, const OdGePoint3d& cursor, OdGePoint3d& out);

} // namespace trim

namespace corner {

// The line from a corner: off the line the end nearer the corner moves to
// it; on the line the part on the side of the reference point stays.
void fitLineToCorner(const OdDbLine* line, const OdGePoint3d& corner, const OdGePoint3d& reference, OdDbLine* preview);

class CornerTracker : public LinePairTracker
{
public:
  CornerTracker(OdDbDatabase* pDb, OdDbLine* firstLine, const OdGePoint3d& firstPick, OdUInt16 colorIndex);
  void setValue(const OdGePoint3d& cursor) override;
  bool cornerFound() const { return m_cornerFound; }
  const OdDbPointPtr& marker() const { return m_marker; }

private:
  OdDbPointPtr m_marker;
  bool m_cornerFound = false;
  OdGeVector3d m_normal;
};

// The part of the line's direction across the normal, unit; false when the
// line runs along the normal.
bool inPlaneDirection(const OdDbLine* line, const OdGeVector3d& normal, OdGeVector3d& out);
// Where the plane through the point across the line's in-plane direction
// meets the unbounded line; false for a line along the normal.
bool projectFirstPick(const OdDbLine* line, const OdGeVector3d& normal, const OdGePoint3d& point, OdGePoint3d& out);

} // namespace corner

} // namespace drafttools
} // namespace kvn

#endif
