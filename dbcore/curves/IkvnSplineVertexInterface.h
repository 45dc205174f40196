#ifndef IKVN_SPLINE_VERTEX_INTERFACE_H
#define IKVN_SPLINE_VERTEX_INTERFACE_H
// The hook through which a terrain command takes part in drawing its spline:
// heights of new points, notifications while points are placed, a profile
// preview. Handed to the interactive creation, never owned by it.
#include "OdDbDatabase.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

class OdDbSpline;

class IkvnSplineVertexInterface
{
public:
  virtual ~IkvnSplineVertexInterface() = default;
  // The height to give a new point.
  virtual bool queryElevation(const OdGePoint3d& point, double& z) = 0;
  virtual void newPoint(const OdGePoint3d& point) = 0;
  virtual void undoPoint() = 0;
  virtual void reversePoints() = 0;
  virtual void clearPoints() = 0;
  virtual bool getProfileImplemented() = 0;
  virtual bool getProfile(OdSmartPtr<OdDbDatabase> drawing, const OdSmartPtr<OdDbSpline>& spline,
                          OdGePoint3dArray& points) = 0;
};

#endif
