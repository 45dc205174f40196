#ifndef KVN_SPLINE_INPUT_H
#define KVN_SPLINE_INPUT_H
// The steps of drawing a standard spline point by point, shared by the
// "spline" command and the animation's camera path: the tracker that keeps
// the last point on the cursor, the close step and the undo step. They work
// on the spline itself (its fit points, or its control points).
#include "OdDbSpline.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdDbDatabase;
class OdDbUserIO;
class OdGsModel;
class OdGsView;

class SplineTracker : public OdEdPointDefTracker
{
public:
  // A spline not yet in a drawing names its drawing by db.
  SplineTracker(OdDbSpline* spline, const OdGeVector3d& normal, const OdGePoint3d& basePoint,
                OdDbDatabase* db = nullptr);

  void setSpline(OdDbSpline* spline) { m_spline = spline; }
  OdDbSpline* spline() const { return m_spline.get(); }
  const OdGeVector3d& normal() const { return m_normal; }

  // Moves the live (last) point and the end tangents, then has the view of
  // the spline's drawing draw it again.
  void setValue(const OdGePoint3d& point) override;
  // The spline into the view, with the graphics model of the view system's
  // view of its drawing (none without one); 1.
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  OdGePoint3d basePoint() const override { return m_basePoint; }

private:
  OdDbSplinePtr m_spline;
  OdGeVector3d m_normal;
  OdGePoint3d m_basePoint;
  OdDbDatabase* m_pDb;
  OdGsModel* model() const;
};

// Closes a fit-point spline smoothly: the last fit point goes onto the first
// and both end tangents become the bisector at the joint. The normal of the
// first and last segments goes into normal.
void closeSplineInput(OdDbSpline* spline, OdGeVector3d& normal);

// Two answers at the point prompts are the same point: within 0.001 in every coordinate.
bool splineInputPointsMatch(const OdGePoint3d& a, const OdGePoint3d& b);

// Drops the last control or fit point; point and the user IO's last point
// become the new end point.
void undoLastSplinePoint(OdDbSpline* spline, OdGePoint3d& point, OdDbUserIO* io);

#endif
