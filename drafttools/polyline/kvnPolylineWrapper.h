#ifndef KVN_POLYLINE_WRAPPER_H
#define KVN_POLYLINE_WRAPPER_H

// The only changer of the polyline the tool draws or continues. World
// points enter the polyline as their projection onto the drawing plane;
// each change is one grouped change of the drawing followed by a view
// update through the owner, which also gives the widths of new segments
// and the attributes of a new polyline.
//
//   PL::kvnPolylineWrapper wrapper(db, OdGePlane(OdGePoint3d::kOrigin, normal), &viewModel);
//   wrapper.start(p0);
//   wrapper.addArcThrough(wrapper.lastPoint(), onArc, p1);
#include "kvnPolylineInterfaces.h"

#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGePlane.h"
#include "OdGePoint2d.h"

namespace PL {

class kvnPolylineWrapper : public kvnIPolylineWrapper
{
public:
  kvnPolylineWrapper(OdDbDatabasePtr db, const OdGePlane& plane, kvnIPolyLineViewModel* owner);
  ~kvnPolylineWrapper();
  kvnPolylineWrapper(const kvnPolylineWrapper&) = delete;
  kvnPolylineWrapper& operator=(const kvnPolylineWrapper&) = delete;

  OdCmColor color() const override;
  void setColor(const OdCmColor& color) override;
  OdString linetype() const override;
  void setLinetype(const OdString& name) override;
  OdDb::LineWeight lineWeight() const override;
  void setLineWeight(OdDb::LineWeight weight) override;
  OdString layer() const override;
  void setLayer(const OdString& name) override;
  OdCmTransparency transparency() const override;
  void setTransparency(const OdCmTransparency& transparency) override;
  double thickness() const override;
  void setThickness(double thickness) override;

  bool hasPolyline() const override { return !m_polyline.isNull(); }
  bool start(const OdGePoint3d& point) override;
  bool addLineVertex(const OdGePoint3d& point) override;
  bool addArcThrough(const OdGePoint3d& start, const OdGePoint3d& onArc, const OdGePoint3d& end) override;
  bool addArcByAngle(const OdGePoint3d& centre, const OdGePoint3d& direction, double sweep) override;
  int numVerts() const override;
  OdGePoint3d lastPoint() const override;
  OdGeVector3d endTangent() const override;
  bool closePolyline() override;
  void reverse() override;
  void removeLastVertices(int count) override;
  void attach(OdDbPolylinePtr polyline) override;
  void detach() override;

  OdDbPolyline* polyline() const { return m_polyline.get(); }
  const OdGePlane& plane() const { return m_plane; }
  // Plane coordinates of a world point.
  OdGePoint2d planePoint(const OdGePoint3d& point) const;

private:
  class Bracket;
  friend class Bracket;
  void setWidths(unsigned segment);
  // One grouped change of the polyline's attribute; nothing without a polyline.
  template <class Set>
  void setAttribute(Set set);

  OdDbDatabasePtr m_db;
  OdDbPolylinePtr m_polyline;
  OdGePlane m_plane;
  kvnIPolyLineViewModel* m_owner;
  // Brackets inside a bracket belong to its grouped change.
  int m_depth = 0;
};

} // namespace PL

#endif
