#ifndef KVN_DB_XSPLINE_H
#define KVN_DB_XSPLINE_H
// The editable spline: a standard spline whose NURBS data is always a cubic
// composite Bezier curve. Passing point i is control point 3i, its incoming
// handle 3i - 1 and its outgoing handle 3i + 1; each passing point carries a
// point type that decides where its handles go. n passing points give
// 3n - 2 control points and 3n + 2 knots with a triple knot at every inner
// passing point, parameters by chord length from 0 to 1.
#include "OdDbGripData.h"
#include "OdDbSpline.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"
#include "kvnOdDbSplineStaticEx.h"

class IkvnModifySplineInterface;
class OdGiCommonDraw;
class OdGiViewportDraw;

class kvnDbXSpline : public OdDbSpline
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXSpline);
  kvnDbXSpline();

  typedef kvnOdDbSplineStaticEx::PointTangentsMode PointTangentsMode;

  // Codes of the vertex menu edits reported to entities built on the spline.
  enum VPopupMenuCommands
  {
    kToggleOpenClosed = 0,
    kInsertPointBefore = 1,
    kInsertPointAfter = 2,
    kRemovePoint = 3,
    kSetSharp = 4,
    kSetSpline = 5,
    kSetBezier = 6,
    kSetBezierCorner = 7,
    kAddPointOnCurve = 8,
    kConvertToSpline = 9,
    kConvertToPolyline = 10
  };

  // The layout.
  static int getPointCVIndex(int i) { return 3 * i; }
  static int getTangent1CVIndex(int i) { return 3 * i - 1; }
  static int getTangent2CVIndex(int i) { return 3 * i + 1; }
  static int getPointIndexFromCVIndex(int k) { return k / 3; }
  int getNumBasicEditablePoints() const;

  // Building. None for fewer than two points; modes is resized to the count.
  static OdSmartPtr<kvnDbXSpline> fromPassingPoints(const OdGePoint3dArray& points, kvnPointModeArray& modes,
                                                    OdSmartPtr<kvnDbXSpline> target = OdSmartPtr<kvnDbXSpline>());
  static OdSmartPtr<kvnDbXSpline> fromPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode,
                                                    OdSmartPtr<kvnDbXSpline> target = OdSmartPtr<kvnDbXSpline>());
  // Any curve brought into the layout; a spline already in it is taken as it is.
  static OdSmartPtr<kvnDbXSpline> fromDbCurve(const OdDbCurve* curve,
                                              OdSmartPtr<kvnDbXSpline> target = OdSmartPtr<kvnDbXSpline>());
  void setPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode);
  OdGePoint3dArray getPassingPoints() const;
  // Moves passing point index (the closed joint as one point), then knots and tangents follow.
  void setPassingPointAt(int index, const OdGePoint3d& point);
  static void registerPropertySource();
  static void unregisterPropertySource();
  void setPointModes(const kvnPointModeArray& modes, bool recalc);
  kvnPointModeArray pointModes() const;
  void removeDuplicatedPassingPoints(double tolerance);
  bool canRemovePoint() const;
  bool validateNurbsData() const;
  // Replaces this entity in its drawing by a standard spline under the same id.
  void convertToSpline();

  static OdString tgModeToString(int mode);
  static PointTangentsMode stringToTgMode(const OdString& text, PointTangentsMode fallback);

  // Tangent and knot rules.
  static void recalcTangents(OdGePoint3dArray& controlPoints, kvnPointModeArray& modes, bool closed,
                             bool automaticAll, const OdGePlane* plane, double factor);
  void recalcTangents(bool automaticAll);
  static void recomputeKnots(const OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots);
  void recomputeKnots();
  static OdArray<int> editableControlPointIndices(const OdRxObject* spline);
  // The grip list with kinds: 0 passing point, 1 and 2 the handles of a
  // BezierCorner point, 3 the incoming handle of a Bezier point.
  struct SplineGripIndex
  {
    int controlPoint;
    int kind;
  };
  static OdArray<SplineGripIndex> editableGripIndices(const OdRxObject* spline);
  // How an editable grip is drawn: passing points as squares, handles as circles
  // with their line to the point, a Bezier handle with the mirrored one.
  static void drawEditableGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                               OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize);

  // Opening and closing keep the user's segments: closing appends a closing
  // span, opening removes exactly that span.
  void toggleOpenClosed();
  static void toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline);
  // Point editing of the vertex menu. A new point goes halfway to the
  // neighbour before or after point pointIndex and takes its type.
  void insertPoint(int pointIndex, bool before, bool startStretch);
  // A new passing point at the given place after passing point index
  // (appended after the last point of an open curve).
  bool addPassingPoint(int afterIndex, const OdGePoint3d& point);
  bool removePointNoCheck(int passingPoint);

  // The right-click handler of point grips: the vertex menu (OdDbGripMenu).
  static OdResult vertexMenu(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& ents, OdString& menuName, ODHMENU& menu,
                             ContextMenuItemIndexPtr& callback);
  // Runs the vertex menu command with the id on the grip the menu was opened for.
  static void vertexMenuCommand(unsigned int itemIndex);

  // Members.
  bool getAllowGripsMoveZ() const;
  void setAllowGripsMoveZ(bool allow);
  bool isDisableDistanceText() const;
  void disableDistancesTextNoChecks(bool disable);
  bool getHideCloseFlag() const;
  void setHideCloseFlag(bool hide);
  void setXSplineVCommandReciver(const OdDbObjectId& id);
  OdDbObjectId xsplineVCommandReceiver() const;

  // Drawing, extents, plane.
  void drawCurve(OdGiCommonDraw* draw) const;
  void drawAdditionalSymbols(OdGiCommonDraw* draw) const;
  void drawSegmentDistances(OdGiViewportDraw* draw) const;
  OdGeExtents3d curveExtent() const;
  bool isCurveExtentValid() const;
  OdGePoint3d rotationCentre() const;
  OdResult computePlane(OdGePlane& plane) const;

  virtual void VertexPopupMenuCommand(VPopupMenuCommands command);
  virtual bool isPointModeAllowed(PointTangentsMode mode) const;

  int findVertexIndex(const OdGePoint3d&, const OdGeTol& = OdGeContext::gTol) const override { return 0; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  using OdDbSpline::subGetGripPoints;
  using OdDbSpline::subMoveGripPointsAt;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  void subDragStatus(const OdDb::DragStat status) override;
  void subGripStatus(const OdDb::GripStat status) override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                               int bitFlags) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  using OdDbSpline::subGetOsnapPoints;

  // Recomputes the cached box through an Open CASCADE box of the curve.
  bool computeCurveExtent(bool flag);
  void setModifyInterface(IkvnModifySplineInterface* modifyInterface);
  IkvnModifySplineInterface* modifyInterface() const { return m_modifyInterface; }
  int lastDragStatus() const { return m_lastDragStatus; }

private:
  // Writes the control points back with the rest of the NURBS data unchanged.
  void writeControlPoints(const OdGePoint3dArray& controlPoints, const OdGeDoubleArray* knots = nullptr,
                          const bool* closed = nullptr);
  // New control points and point modes: the knots computed for the points,
  // all written back and the tangents recalculated.
  void storeSpans(const OdGePoint3dArray& points, const kvnPointModeArray& modes, const bool* closed = nullptr);
  // The offset the grip at a control point (-1: none) moves by: without Z
  // unless grips may move in Z, kept in the spline's plane when no interface
  // modifies the spline, landing on the terrain under the cursor when one does.
  OdGeVector3d gripOffset(const OdGeVector3d& offset, int controlPoint) const;
  // The snap points of a mode, before they take the terrain's height.
  OdResult snapsOf(OdDb::OsnapMode osnapMode, const OdGePoint3d& pickPoint, OdGePoint3dArray& snapPoints) const;

  kvnPointModeArray m_pointModes;
  bool m_allowGripsMoveZ = false;
  int m_lastDragStatus = 0;
  int m_lastGripStatus = 0;
  bool m_distancesTextDisabled = false;
  bool m_hideCloseFlag = false;
  IkvnModifySplineInterface* m_modifyInterface = nullptr;
  OdGeExtents3d m_curveExtent;
  bool m_curveExtentInvalid = true;
  OdDbObjectId m_vertexCommandReceiver;
};

typedef OdSmartPtr<kvnDbXSpline> kvnDbXSplinePtr;

#endif
