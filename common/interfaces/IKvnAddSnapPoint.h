#ifndef IKVN_ADD_SNAP_POINT_H
#define IKVN_ADD_SNAP_POINT_H

// The object snap manager's face to outside snap-point sources, and the face
// of such a source. Snap modes are the platform's object snap numbers: mode m
// is the bit 1 << (m - 1) of the mask snapModes answers.
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdSmartPtr.h"

#include <vector>

class OdDbCurve;
class OdGsView;
class OdDbDatabase;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

class IKvnAddSnapPoint
{
public:
  virtual ~IKvnAddSnapPoint() = default;
  // As addSnapPoint, against another pick point (world) and view.
  virtual bool addSnapPointAt(int mode, const OdGePoint3d& point, const OdGePoint3d* pickPoint, OdGsView* view) = 0;
  // Taken as the current candidate when within the aperture of the pick
  // point and better than the one before; answers whether it was taken.
  virtual bool addSnapPoint(int mode, const OdGePoint3d& point) = 0;
  // False without a candidate or when it is that very point; otherwise the
  // candidate's mode and point are written back.
  virtual bool getSnappedPoint(int& mode, OdGePoint3d& point) = 0;
  // The modes to offer.
  virtual unsigned snapModes() = 0;
  // A curve that takes part in intersection snapping (and gets help lines).
  virtual void addHelpCurve(const OdSmartPtr<OdDbCurve>& curve) = 0;
};

class IKvnSnapPointsSource
{
public:
  virtual ~IKvnSnapPointsSource() = default;
  // Hands the source's candidates near the pick point to the manager (the
  // aperture in screen units, worldToScreen's x and y are screen coordinates)
  // and answers the manager's getSnappedPoint, which may move the pick point.
  virtual bool addSnapPoints(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                             OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint, OdDbDatabasePtr database) = 0;
  // The construction curves alone.
  virtual bool getHelpCurves(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                             const OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint,
                             std::vector<OdSmartPtr<OdDbCurve>>& curves, OdDbDatabasePtr database) = 0;
};

#endif
