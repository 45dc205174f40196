#ifndef KVN_TERRAIN_MODELLER_H
#define KVN_TERRAIN_MODELLER_H

// The module object of kvnTerrainModeller: the terrain modeller service, the
// set of the module's command objects while it is loaded and the carrier that
// publishes the service. The constructor registers nothing; initApp adds what
// the start-up tables list.
#include "IkvnTerrainModellerModule.h"
#include "kvnUniversalRegistrationQObject.h"

#include "kvnSiteCommandSet.h"

#include "kvnOdDbSplineStaticEx.h"

#include "OdDbSpline.h"
#include "OdGeKnotVector.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"
#include "OdRxModule.h"

#include <memory>

class OdEdCommandContext;

class kvnTerrainModeller : public OdRxModule, public IkvnTerrainModellerModule
{
public:
  kvnTerrainModeller();
  ~kvnTerrainModeller() override;

  void initApp() override;
  void uninitApp() override;

  // The module's commands, made by their folders in initApp and destroyed in
  // uninitApp; null while the module is not initialised.
  const kvnSiteCommandSet* commands() const { return m_commands.get(); }

  kvnUniversalRegistrationQObject& carrier() { return m_carrier; }

  // The spline the user draws, started from the one the command utilities left
  // in the context under "SplineObject" (the entry is cleared).
  static OdDbEntityPtr createXSpline(OdEdCommandContext* pCmdCtx, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode,
                                     bool a, bool b, kvnOdDbSplineStaticEx::PointTangentsMode tangents, bool c,
                                     bool d, bool e, bool f,
                                     kvnOdDbSplineStaticEx::CreateSplineFirstPointAction* firstPointAction,
                                     IkvnSplineVertexInterface* vertexInterface);
  // A closed spline, as the zone commands start their runs.
  static OdDbEntityPtr createClosedXSpline(OdEdCommandContext* pCmdCtx, bool flag);
  // Writes a spline's fit or NURBS data to the debug log (kvnConstrainCurveEditing.cpp).
  static void dumpSpline(const OdDbEntity* entity);

  // Geometry of the terrain's splines, answered by the geometry kernel.
  static bool isSplineAutoIntersecting(OdSmartPtr<OdDbSpline> spline, double tolerance);
  // The spline's NURBS data; closed, periodic and the knot tolerance change nothing.
  static bool isSplineAutoIntersecting(int degree, bool rational, bool closed, bool periodic,
                                       const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                       const OdGeDoubleArray& weights, double controlPointTolerance,
                                       double knotTolerance);
  static void getSplinePlaneIntersectionsOC(const OdGePlane& plane, const OdGeNurbCurve3d* curve,
                                            OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                            OdGePoint3d& from);
  static void getSplinePlaneIntersectionsOC(const OdGePlane& plane, const OdDbSpline* spline,
                                            OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                            OdGePoint3d& from);
  static void getSplinePlaneIntersectionsOC(const OdGePoint3d& planeOrigin, const OdGeVector3d& planeNormal,
                                            int degree, bool rational, const OdGePoint3dArray& controlPoints,
                                            const OdGeKnotVector& knots, const OdGeDoubleArray& weights,
                                            OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                            OdGePoint3d& from);
  // Adds the registered application of that name when the drawing lacks it.
  static void assureDbAppInitialized(OdDbDatabasePtr pDb, const wchar_t* appName);

  // ---- The terrain modeller service
  OdDbObjectId getMainBorderId(OdDbDatabase* pDb) override;
  bool getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool useBase) const override;
  bool getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked, OdGePoint3d& result) const override;
  void lockMainBorderReactor(OdDbDatabase* pDb) const override;
  void unlockMainBorderReactor(OdDbDatabase* pDb) const override;
  void rebuildTerrain(OdDbDatabase* pDb) const override;
  void rebuildSiteAfter(OdDbDatabase* pDb, const std::function<void()>& change) override;
  bool afterCopy(OdDbEntity* clone, OdDbDatabase* pDb) override;
  bool isKindIStaticRegisteredToTerrain(OdDbEntity* entity) const override;
  bool staticRegisterToTerrain(OdDbEntity* entity, OdDbDatabase* pDb) const override;

private:
  std::unique_ptr<kvnSiteCommandSet> m_commands;
  kvnUniversalRegistrationQObject m_carrier;
};

#endif
