#ifndef OD_DB_2D_POLYLINE_H
#define OD_DB_2D_POLYLINE_H

// The heavy polylines: the 2D polyline (vertices in the OCS of its normal,
// with bulges and widths) and the 3D polyline (vertices in WCS). Their
// vertices are filed with the polyline, so they go along through the file,
// undo and every clone. appendVertex copies a vertex in; vertexIterator
// walks copies of the vertices (objects in no database: change them and
// write them back with setVertexAt). A vertex keeps a layer of its own (as
// other programs' files have it) until the polyline's layer is set with its
// vertices (doSubents). Spline fitting keeps the vertices as
// control vertices and adds the fit vertices the curve then runs through.
// Parameters are vertex indices along the curve's vertices.
#include "OdDbCurve.h"
#include "OdDbObjectIterator.h"

class OdGeNurbCurve3d;
class OdDbVertex;
class OdDb2dVertex;
class OdDb3dPolylineVertex;
class OdDb2dPolyline;
class OdDb3dPolyline;
class OdDbPolyline;
typedef OdSmartPtr<OdDbVertex> OdDbVertexPtr;
typedef OdSmartPtr<OdDb2dVertex> OdDb2dVertexPtr;
typedef OdSmartPtr<OdDb3dPolylineVertex> OdDb3dPolylineVertexPtr;
typedef OdSmartPtr<OdDb2dPolyline> OdDb2dPolylinePtr;
typedef OdSmartPtr<OdDb3dPolyline> OdDb3dPolylinePtr;

namespace OdDb
{
enum Vertex2dType
{
  k2dVertex = 0,
  k2dSplineCtlVertex = 1,
  k2dSplineFitVertex = 2,
  k2dCurveFitVertex = 3
};
enum Vertex3dType
{
  k3dSimpleVertex = 0,
  k3dControlVertex = 1,
  k3dFitVertex = 2
};
enum Poly2dType
{
  k2dSimplePoly = 0,
  k2dFitCurvePoly = 1,
  k2dQuadSplinePoly = 2,
  k2dCubicSplinePoly = 3
};
enum Poly3dType
{
  k3dSimplePoly = 0,
  k3dQuadSplinePoly = 1,
  k3dCubicSplinePoly = 2
};
} // namespace OdDb

class OdDbVertex : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbVertex);
  OdDbVertex();
};

class OdDb2dVertex : public OdDbVertex
{
public:
  ODDB_DECLARE_MEMBERS(OdDb2dVertex);
  OdDb2dVertex();

  struct Data
  {
    OdGePoint3d position;  // OCS of the polyline
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    double tangent = 0.0;
    bool tangentUsed = false;
    OdInt16 type = OdDb::k2dVertex;
    OdInt32 identifier = 0;
    // In a polyline's list: the vertex's own layer, null for the polyline's.
    OdDbObjectId layer;
  };

  OdDb::Vertex2dType vertexType() const;
  void setVertexType(OdDb::Vertex2dType type);
  // In the OCS of the polyline (z is the polyline's elevation).
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  double bulge() const;
  void setBulge(double bulge);
  double startWidth() const;
  void setStartWidth(double width);
  double endWidth() const;
  void setEndWidth(double width);
  double tangent() const;
  void setTangent(double tangent);
  bool isTangentUsed() const;
  void useTangent();
  void ignoreTangent();
  OdInt32 vertexIdentifier() const;
  void setVertexIdentifier(OdInt32 identifier);

  const Data& data() const { assertReadEnabled(); return m_data; }
  void setData(const Data& data) { assertWriteEnabled(); m_data = data; }

  ODDB_DECLARE_FILING_OVERRIDES;

private:
  Data m_data;
};

class OdDb3dPolylineVertex : public OdDbVertex
{
public:
  ODDB_DECLARE_MEMBERS(OdDb3dPolylineVertex);
  OdDb3dPolylineVertex();

  struct Data
  {
    OdGePoint3d position;
    OdInt16 type = OdDb::k3dSimpleVertex;
    // In a polyline's list: the vertex's own layer, null for the polyline's.
    OdDbObjectId layer;
  };

  OdDb::Vertex3dType vertexType() const;
  void setVertexType(OdDb::Vertex3dType type);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);

  const Data& data() const { assertReadEnabled(); return m_data; }
  void setData(const Data& data) { assertWriteEnabled(); m_data = data; }

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  Data m_data;
};

class OdDb2dPolyline : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDb2dPolyline);
  OdDb2dPolyline();

  // The vertex data is copied; the result is the null id (vertices are filed with the polyline).
  OdDbObjectId appendVertex(OdDb2dVertex* pVertex);
  // With doSubents the vertices take the layer too.
  OdResult setLayer(const OdString& layerName, bool doSubents = true, bool allowHiddenLayer = false) override;
  OdResult setLayer(OdDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false) override;

  // All vertices, fit and control vertices included.
  OdDbObjectIteratorPtr vertexIterator() const;
  unsigned int numVerts() const;
  // A copy of vertex index; throws OdError_InvalidIndex.
  OdDb2dVertexPtr vertexAt(unsigned int index) const;
  void setVertexAt(unsigned int index, const OdDb2dVertex* pVertex);
  void removeVertexAt(unsigned int index);
  // The vertex position in WCS.
  OdGePoint3d vertexPosition(const OdDb2dVertex* pVertex) const;

  OdDb::Poly2dType polyType() const;
  void setPolyType(OdDb::Poly2dType type);
  void makeClosed();
  void makeOpen();
  void setClosed(bool closed);
  double defaultStartWidth() const;
  void setDefaultStartWidth(double width);
  double defaultEndWidth() const;
  void setDefaultEndWidth(double width);
  double elevation() const;
  void setElevation(double elevation);
  ODDB_THICKNESS_NORMAL_ACCESSORS;
  bool isLinetypeGenerationOn() const;
  void setLinetypeGenerationOn();
  void setLinetypeGenerationOff();
  // Fits a quadratic or cubic B-spline to the vertices: they become control
  // vertices, and segments fit vertices per span are added.
  void splineFit();
  void splineFit(OdDb::Poly2dType splineType, OdInt16 segments);
  // Removes fit vertices; the control vertices become plain vertices.
  void straighten();

  bool isPlanar() const override { return true; }
  bool isClosed() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  // The curve's vertices (fit vertices when fitted, control vertices left out)
  // as a lightweight polyline in no database.
  OdSmartPtr<OdDbPolyline> curveShape() const;

  OdArray<OdDb2dVertex::Data> m_vertices;
  OdInt16 m_polyType = OdDb::k2dSimplePoly;
  bool m_closed = false;
  bool m_plinegen = false;
  double m_defaultStartWidth = 0.0;
  double m_defaultEndWidth = 0.0;
  double m_elevation = 0.0;
  double m_thickness = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

class OdDb3dPolyline : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDb3dPolyline);
  OdDb3dPolyline();
  OdDb3dPolyline(OdDb::Poly3dType type, const OdGePoint3dArray& vertices, bool closed = false);

  OdDbObjectId appendVertex(OdDb3dPolylineVertex* pVertex);
  // With doSubents the vertices take the layer too.
  OdResult setLayer(const OdString& layerName, bool doSubents = true, bool allowHiddenLayer = false) override;
  OdResult setLayer(OdDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false) override;

  OdDbObjectIteratorPtr vertexIterator() const;
  unsigned int numVerts() const;
  OdDb3dPolylineVertexPtr vertexAt(unsigned int index) const;
  void setVertexAt(unsigned int index, const OdDb3dPolylineVertex* pVertex);
  void removeVertexAt(unsigned int index);

  OdDb::Poly3dType polyType() const;
  void setPolyType(OdDb::Poly3dType type);
  void makeClosed();
  void makeOpen();
  void setClosed(bool closed);
  void splineFit();
  void splineFit(OdDb::Poly3dType splineType, OdInt16 segments);
  void straighten();

  bool isClosed() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult reverseCurve() override;
  // Fitted: the B-spline of the control vertices; otherwise the vertices as a degree-1 NURBS.
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdGePoint3dArray curvePoints() const;
  OdGeNurbCurve3d* polygonCurve() const;

  OdArray<OdDb3dPolylineVertex::Data> m_vertices;
  OdInt16 m_polyType = OdDb::k3dSimplePoly;
  bool m_closed = false;
};

#endif
