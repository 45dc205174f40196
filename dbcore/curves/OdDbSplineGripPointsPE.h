#ifndef OD_DB_SPLINE_GRIP_POINTS_PE_H
#define OD_DB_SPLINE_GRIP_POINTS_PE_H
// Grips of plain splines: every fit or control point, the tangent handles of
// open fit splines and a centre grip that moves the whole spline. Attached
// to OdDbSpline; derived classes (the editable spline) get eNotHandled, so
// that their own grips apply. The grip application data is shared with the
// editable spline's grips.
#include "OdDbGripPointsPE.h"
#include "OdGePoint3dArray.h"

class OdDbPBSplineGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPBSplineGripAppData);

  // Grip index (or control-point index for editable splines) and kind.
  struct SplineGripIndex
  {
    OdInt32 index = -1;
    OdInt32 kind = 0;
  };
  enum Kind
  {
    kFitPoint = 0,
    kStartTangent = 1,
    kEndTangent = 2,
    kCentre = 4,
    kControlPoint = 5
  };

  const OdGePoint3dArray& controlpoints() const { return m_controlPoints; }
  void setControlPoints(const OdGePoint3dArray& points) { m_controlPoints = points; }
  const SplineGripIndex& pointInfo() const { return m_info; }
  void setPointInfo(OdInt32 index, OdInt32 kind)
  {
    m_info.index = index;
    m_info.kind = kind;
  }
  int status() const { return m_status; }
  void setStatus(int status) { m_status = status; }

private:
  OdGePoint3dArray m_controlPoints;
  SplineGripIndex m_info;
  int m_status = 0;
};
typedef OdSmartPtr<OdDbPBSplineGripAppData> OdDbPBSplineGripAppDataPtr;

class OdDbSplineGripPointsPE : public OdDbGripPointsPE
{
public:
  ODDB_GRIP_POINTS_PE_OVERRIDES;
  OdResult getOsnapPoints(const OdDbEntity* entity, OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints) const override;
  using OdDbGripPointsPE::getOsnapPoints;

  // The one instance, attached to OdDbSpline by the core module.
  static OdDbSplineGripPointsPE* instance();
  static void attach();
  static void detach();
};

// Releases the application data of spline grips when their operation ends or is aborted.
void kvnSplineGripStatus(OdDbGripData* grip, OdDbStub* entityId, OdDbGripOperations::GripStatus status);
// Hot grips mark their application data hot; a grip without data answers 317.
OdResult kvnSplineHotGrip(OdDbGripData* grip, OdDbStub* entityId, int contextFlags);

#endif
