#ifndef OD_DB_POLYLINE_GRIP_POINTS_PE_H
#define OD_DB_POLYLINE_GRIP_POINTS_PE_H

// The grips of lightweight polylines: an extension of OdDbPolyline that the
// module attaches for its whole life, and the data its grips carry.
//
// A polyline of n vertices has the grips vertex 0, segment 0, vertex 1, ...,
// vertex n - 1 and, when closed, the closing segment n - 1: grip g is
// vertex g / 2 for even g and the middle of segment (g - 1) / 2 for odd g.
// Dragging a vertex grip moves the vertex, the middle of a straight segment
// moves the segment, the middle of an arc reshapes the arc through the
// dragged point with its ends kept. A right click on a grip offers the
// polyline grip menu.
//
// Every operation takes an OdDbPolyline already open (for write for the
// moves) and throws OdError_NotThatKindOfClass for any other entity.
#include "OdDbGripPointsPE.h"
#include "OdGePoint2d.h"
#include "OdRxObject.h"

class OdDbPolyline;

class OdDbPolylineGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPolylineGripAppData);
  OdDbPolylineGripAppData() = default;

  static OdSmartPtr<OdDbPolylineGripAppData> create(bool isVertex, OdInt32 index);
  // The grip number of the data: 2 * index, plus 1 for a segment.
  int gripNumber() const { return 2 * m_index + (m_isVertex ? 0 : 1); }

  // A vertex grip (the vertex number) or a segment grip (the segment
  // number: segment i runs from vertex i to vertex i + 1, the closing one
  // from the last vertex to vertex 0).
  bool m_isVertex = true;
  OdInt32 m_index = 0;
};
typedef OdSmartPtr<OdDbPolylineGripAppData> OdDbPolylineGripAppDataPtr;

class OdDbPolylineGripPointsPE : public OdDbGripPointsPE
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPolylineGripPointsPE);

  // Appends one grip per grip number; each carries its own application
  // data, released when the grip manager ends or aborts the grip.
  OdResult getGripPoints(const OdDbEntity* pEntity, OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                         const int gripSize, const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult getGripPoints(const OdDbEntity* pEntity, OdGePoint3dArray& gripPoints) const override;
  // Entries of other application data classes are skipped.
  OdResult moveGripPointsAt(OdDbEntity* pEntity, const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                            int bitFlags) override;
  // Grip numbers, handled in list order; numbers outside the polyline are skipped.
  OdResult moveGripPointsAt(OdDbEntity* pEntity, const OdIntArray& indices, const OdGeVector3d& offset) override;
  // The vertices; a move adds the offset in the polyline's plane and keeps bulges and widths.
  OdResult getStretchPoints(const OdDbEntity* pEntity, OdGePoint3dArray& stretchPoints) const override;
  OdResult moveStretchPointsAt(OdDbEntity* pEntity, const OdIntArray& indices, const OdGeVector3d& offset) override;
  // End, middle (the closing segment has none), centre, quadrant (arcs in
  // the UCS plane) and nearest (seen along the view direction); a marker
  // naming an edge asks that edge.
  OdResult getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints) const override;
  using OdDbGripPointsPE::getOsnapPoints;

  // The number of grips of a polyline (none without vertices, one for a
  // single vertex).
  static int gripCount(const OdDbPolyline* pPolyline);
  // The grip drawing: a filled square in the colour of the draw type and
  // the grip kind; grips of other application data are not drawn.
  static void drawGrip(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub* entId,
                       OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
  // Releases the application data at the end or abort of the grip.
  static void gripStatus(OdDbGripData* pThis, OdDbStub* entId, OdDbGripOperations::GripStatus status);
};

// The bulge of the arc from a through m to b (plane points); false when the
// three make no arc (on one line, or two of them the same).
bool polylineBulgeThrough(const OdGePoint2d& a, const OdGePoint2d& m, const OdGePoint2d& b, double& bulge);

// The polyline application data of a grip; null for grips of other data.
OdDbPolylineGripAppData* appDataOf(const OdDbGripData* pGrip);

// "OdDbPolylineGripAppData", then "OdDbPolylineGripPointsPE"; stops with 314
// at the first one registered already.
void registerPolylineGripClasses();
// In reverse order; stops with 255 at the first one not registered.
void unregisterPolylineGripClasses();

#endif
