#ifndef KVN_OD_DB_SPLINE_STATIC_EX_H
#define KVN_OD_DB_SPLINE_STATIC_EX_H
// Shared types and static helpers of the editable spline: point types, the
// modes of the interactive creation, filing of counted arrays and NURBS
// records, comparisons of spline data, the interactive creation itself.
#include "OdArray.h"
#include "OdGeDoubleArray.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdResult.h"
#include "OdSmartPtr.h"

class OdDbDatabase;
class OdDbDwgFiler;
class QString;
class OdDbEntity;
class OdDbSpline;
class OdEdCommandContext;
class OdGeNurbCurve3d;
class OdRxObject;
class kvnDbXSpline;
class IkvnSplineVertexInterface;

class kvnOdDbSplineStaticEx
{
public:
  // One byte per passing point.
  enum PointTangentsMode : OdUInt8
  {
    Sharp = 0,
    Spline = 1,
    Bezier = 2,
    BezierCorner = 3
  };
  enum ToolBarInsertMode
  {
    InsertNone = 0,
    InsertSingle = 1,
    InsertMulti = 2
  };
  enum CreateSplineFirstPointAction
  {
    ActionNothing = 0,
    ActionExit = 1,
    ActionSelect = 2,
    ActionShapes = 3
  };

  // Counted arrays: an Int32 count, then the elements. Readers refuse a
  // negative count or one larger than the filer still holds (eInvalidInput)
  // and leave the target unchanged then.
  static OdResult serializePoints(OdDbDwgFiler* filer, const OdGePoint3dArray& points);
  static OdResult deserializePoints(OdDbDwgFiler* filer, OdGePoint3dArray& points);
  static OdResult serializeDoubles(OdDbDwgFiler* filer, const OdGeDoubleArray& values);
  static OdResult deserializeDoubles(OdDbDwgFiler* filer, OdGeDoubleArray& values);
  // Int32 degree, Bool periodic, the control points, the weights, the knots.
  static OdResult serializeNurbs(OdDbDwgFiler* filer, const OdGeNurbCurve3d& curve);
  static OdResult deserializeNurbs(OdDbDwgFiler* filer, OdGeNurbCurve3d& curve);

  // Each pair matches when of equal length and equal within 1e-10.
  static bool curvesEqual(const OdGePoint3dArray& a, const OdGeDoubleArray& a1, const OdGeDoubleArray& a2,
                          const OdGePoint3dArray& b, const OdGeDoubleArray& b1, const OdGeDoubleArray& b2);
  static bool nurbsEqual(const OdGeNurbCurve3d& a, const OdGeNurbCurve3d& b);
  static bool splineEqual(const OdDbSpline* a, const OdDbSpline* b);
  // The part of a polyline from start to end. An index names the point at
  // which the segment holding the given point ends; both -1 finds them.
  static bool partialPolyline(const OdGePoint3dArray& points, const OdGePoint3d& start, const OdGePoint3d& end,
                              int startIndex, int endIndex, OdGePoint3dArray& result);
  // Reads the spline data and produces nothing; throws for other classes.
  static void dumpSpline(const OdRxObject* entity);
  // The spline's control points, knots and weights, as a build keeps them.
  static void nurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                      OdGeDoubleArray& weights);
  // nurbsOf for a record just read: a spline that makes no curve gives its
  // error and leaves the arrays as they were.
  static OdResult readNurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                              OdGeDoubleArray& weights);
  // Whether the spline's curve data differ from what was kept (curvesEqual).
  static bool splineDiffers(const OdDbSpline* spline, const OdGePoint3dArray& points, const OdGeDoubleArray& knots,
                            const OdGeDoubleArray& weights);

  // The traits of the last spline drawn of the spline's class, kept in the
  // application settings under "<class>/DUD_...".
  static void LoadIniParams(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<kvnDbXSpline> spline);
  static void SaveIniParams(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<kvnDbXSpline> spline);
  // The spline tools' single or multiple insertion, kept under "<prefix>/InsertMode";
  // a mode not stored keeps its value.
  static void loadInsertModeFromIni(const QString& prefix, ToolBarInsertMode& mode);
  static void saveInsertModeToIni(const QString& prefix, ToolBarInsertMode mode);
  // The new layer record, or none when the layer exists or there is no drawing.
  static OdSmartPtr<OdRxObject> createLayer(OdRxObject* database, const QString& name);

  // Lets the user draw an editable spline point by point; the finished spline
  // is appended to the current space and answered, else null.
  static OdSmartPtr<OdDbSpline> createSplineInteractiveEx(
    OdEdCommandContext* context, ToolBarInsertMode& insertMode, bool closeOnFinish, bool allowSelfIntersection,
    bool firstPointKeywords, PointTangentsMode pointMode, OdSmartPtr<kvnDbXSpline> spline, bool eraseOnAbort,
    bool offerShapes, bool hidePointType, CreateSplineFirstPointAction* action,
    IkvnSplineVertexInterface* vertexInterface);
  static OdSmartPtr<OdDbSpline> createSplineInteractive(OdEdCommandContext* context, bool closeOnFinish,
                                                        bool allowSelfIntersection, PointTangentsMode pointMode,
                                                        OdSmartPtr<kvnDbXSpline> spline);
};

typedef kvnOdDbSplineStaticEx::PointTangentsMode kvnPointTangentsMode;
typedef OdArray<kvnOdDbSplineStaticEx::PointTangentsMode> kvnPointModeArray;

#endif
