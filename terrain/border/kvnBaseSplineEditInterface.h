#ifndef KVN_BASE_SPLINE_EDIT_INTERFACE_H
#define KVN_BASE_SPLINE_EDIT_INTERFACE_H

// The default spline-vertex interface of the terrain commands: points keep
// the height they are picked with, and the preview outline is draped over the
// terrain of the drawing's main border. Commands derive their own from it.
#include "IkvnSplineVertexInterface.h"

class kvnBaseSplineEditInterface : public IkvnSplineVertexInterface
{
public:
  kvnBaseSplineEditInterface() = default;
  ~kvnBaseSplineEditInterface() override = default;

  bool queryElevation(const OdGePoint3d& point, double& z) override;
  void newPoint(const OdGePoint3d& point) override;
  void undoPoint() override;
  void reversePoints() override;
  void clearPoints() override;
  bool getProfileImplemented() override;
  // The spline's terrain profile (a wire approximation at 2 degrees draped
  // over the main border); a closed spline repeats its first point at the end.
  bool getProfile(OdSmartPtr<OdDbDatabase> drawing, const OdSmartPtr<OdDbSpline>& spline,
                  OdGePoint3dArray& points) override;

  // The same, for any spline object.
  static bool getTerrainPath(OdDbDatabasePtr drawing, OdDbObjectPtr spline, OdGePoint3dArray& points);
};

#endif
