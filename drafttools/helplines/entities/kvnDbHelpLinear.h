#ifndef KVN_DB_HELP_LINEAR_H
#define KVN_DB_HELP_LINEAR_H

// The straight help curves: the unbounded help line (an inner construction
// line), the help ray and the help segment. Their three grips (start, end,
// middle) lie on the part of the line inside the drawing's active view; an
// open end is cut by the view's side planes and pulled a quarter of the way
// back towards the middle. Moving an end grip turns and stretches the line
// about the other end grip, the middle grip moves it. After the help-curve
// fields each record holds
//
//   Int64 version 2165024, Point3d start grip, end grip, middle grip,
//   Int64 version 2165024 (the concrete class's)
#include "kvnDbHelpConcrete.h"

#include "OdDbLine.h"
#include "OdGeLine3d.h"

#include <optional>

class OdGsView;

// Midpoints of the top, right, bottom and left edge of a view, in world
// coordinates.
struct KvnViewRect
{
  OdGePoint3d points[4];
};

class kvnDbHelpLinear : public kvnDbHelpCurve
{
public:
  static constexpr OdInt64 VER1 = 2165024;
  static constexpr OdInt64 _Version = VER1;
  ~kvnDbHelpLinear() override;

  // How far the line reaches from its base point: both ways, forwards, or
  // to the end of its direction vector.
  enum class LinearKind
  {
    Line,
    Ray,
    Segment
  };

  // The matrix that carries the segment from0-from1 onto to0-to1 (rotation,
  // uniform scale, move); false and identity when from0-from1 is shorter than 1e-4.
  static bool makeRotateMatrix(OdGeMatrix3d& m, const OdGePoint3d& from0, const OdGePoint3d& from1,
                               const OdGePoint3d& to0, const OdGePoint3d& to1);
  // The rotation about centre that turns the direction of p1 into that of p2.
  static void makeRotateMatrix(OdGeMatrix3d& m, const OdGePoint3d& p1, const OdGePoint3d& p2,
                               const OdGePoint3d& centre);
  static KvnViewRect getViewportWcsDataByParam(OdGsView* view);
  // One clipping step of the visible part by a plane that keeps the side its
  // normal points to; false when nothing is left.
  static bool sectLineByPlane(const OdGeLine3d& line, const OdGePlane& plane, std::optional<double>& start,
                              std::optional<double>& end);

  // The cached grips: start, end, middle.
  OdGePoint3d gripPoint(int index) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  kvnDbHelpLinear() = default;

  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  // The snaps of the line in the frame snapFrame gives.
  std::optional<OdResult> ownOsnapPoints(OdDb::OsnapMode mode, const OdGePoint3d& pickPoint,
                                         const OdGePoint3d& lastPoint, const OdGeMatrix3d* insertion,
                                         OdGePoint3dArray& snapPoints) const override;

  // The fields after the help-curve fields, without the concrete version word.
  OdResult readLinearFields(OdDbDwgFiler* pFiler);
  void writeLinearFields(OdDbDwgFiler* pFiler) const;

private:
  // The line and the line parameters of its ends; an unset end is open.
  virtual bool getLineSettings(OdGeLine3d& line, std::optional<double>& start, std::optional<double>& end) const = 0;
  // The frame the snaps are taken in: the base point and the direction (a
  // segment's from its start to its end); false without the inner curve.
  virtual bool snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const = 0;
  // Cuts the line's range by the side planes of the active view; false
  // when nothing of it is inside.
  bool getVisibleRange(const OdGeLine3d& line, std::optional<double>& start, std::optional<double>& end) const;
  OdResult moveGrips(const OdIntArray& indices, const OdGeVector3d& offset);

  mutable std::optional<double> m_visibleStart;
  mutable std::optional<double> m_visibleEnd;
  mutable bool m_openStart = false;
  mutable bool m_openEnd = false;
  mutable OdGePoint3d m_grips[3];
  mutable bool m_visibleValid = false;
  // The grips the record holds: as read (zero for a new line) and moved with
  // the line; the view's grips above never reach the record, so a shown line
  // saves as before.
  OdGePoint3d m_filedGrips[3];
};

class kvnDbHelpLine : public kvnDbHelpConcrete<kvnDbHelpLinear, 2165024>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpLine);
  kvnDbHelpLine();
  ~kvnDbHelpLine() override;

  // Base point p1, direction p2 - p1.
  void set(const OdGePoint3d& p1, const OdGePoint3d& p2);

protected:
  OdRxClass* innerClass() const override { return OdDbXline::desc(); }
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  bool getLineSettings(OdGeLine3d& line, std::optional<double>& start, std::optional<double>& end) const override;
  bool snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const override;
  // The inner curve is always of the wrapped class (made so, read so).
  OdDbXline* xline() const { return static_cast<OdDbXline*>(inner()); }
};

class kvnDbHelpRay : public kvnDbHelpConcrete<kvnDbHelpLinear, 2165024>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpRay);
  kvnDbHelpRay();
  ~kvnDbHelpRay() override;

  // Base point p1, direction p2 - p1.
  void set(const OdGePoint3d& p1, const OdGePoint3d& p2);

protected:
  OdRxClass* innerClass() const override { return OdDbRay::desc(); }
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  bool getLineSettings(OdGeLine3d& line, std::optional<double>& start, std::optional<double>& end) const override;
  bool snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const override;
  OdDbRay* ray() const { return static_cast<OdDbRay*>(inner()); }
};

class kvnDbHelpSegment : public kvnDbHelpConcrete<kvnDbHelpLinear, 2165024>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpSegment);
  kvnDbHelpSegment();
  ~kvnDbHelpSegment() override;

  // Start point p1, end point p2.
  void set(const OdGePoint3d& p1, const OdGePoint3d& p2);

protected:
  OdRxClass* innerClass() const override { return OdDbLine::desc(); }
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  bool getLineSettings(OdGeLine3d& line, std::optional<double>& start, std::optional<double>& end) const override;
  bool snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const override;
  OdDbLine* line() const { return static_cast<OdDbLine*>(inner()); }
};

typedef OdSmartPtr<kvnDbHelpLine> kvnDbHelpLinePtr;
typedef OdSmartPtr<kvnDbHelpRay> kvnDbHelpRayPtr;
typedef OdSmartPtr<kvnDbHelpSegment> kvnDbHelpSegmentPtr;

#endif
