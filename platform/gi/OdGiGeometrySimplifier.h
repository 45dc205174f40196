#ifndef OD_GI_GEOMETRY_SIMPLIFIER_H
#define OD_GI_GEOMETRY_SIMPLIFIER_H

// Breaks geometry into the simplest output: curves into polylines within the
// deviation (polylineOut), filled polygons, shell faces and mesh quads into
// triangles (triangleOut). Callers subclass it and override the outputs they
// need; the *Proc entry points and the face generators can be overridden too.
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"

class OdGiContext;
class OdGiRecordedGeometry;
struct OdGiRecord;

// What the simplifier draws for: the drawing context and the traits in force.
class OdGiConveyorContext
{
public:
  virtual ~OdGiConveyorContext() = default;
  virtual OdGiContext* giContext() const = 0;
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
  virtual const OdGiSubEntityTraits& effectiveTraits() const { return subEntityTraits(); }
  virtual const OdGiDrawable* currentDrawable() const { return nullptr; }
};

// A source of deviations (a view's vectorizer, for example): the largest
// distance between a curve and its approximation at a point on it.
class OdGiDeviation
{
public:
  virtual ~OdGiDeviation() = default;
  virtual double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const = 0;
};

class OdGiGeometrySimplifier
{
public:
  OdGiGeometrySimplifier() = default;
  OdGiGeometrySimplifier(const OdGiGeometrySimplifier&) = default;
  OdGiGeometrySimplifier& operator=(const OdGiGeometrySimplifier&) = default;
  virtual ~OdGiGeometrySimplifier() = default;

  void setDrawContext(OdGiConveyorContext* pDrawCtx) { m_pDrawCtx = pDrawCtx; }
  OdGiConveyorContext* drawContext() const { return m_pDrawCtx; }
  // The traits of the draw context, or null without one.
  OdGiSubEntityTraits* traits() const { return m_pDrawCtx ? &m_pDrawCtx->subEntityTraits() : nullptr; }
  // Largest distance between a curve and its polyline (0: a thousandth of the curve's size).
  void setDeviation(double deviation) { m_deviation = deviation; }
  // Asks the source (not owned; null: the numeric deviation again) for the
  // deviation of each curve, at the curve's centre or first point; while one
  // is set it takes the numeric deviation's place.
  void setDeviation(const OdGiDeviation* pDeviation) { m_pDeviation = pDeviation; }
  double deviation() const { return m_deviation; }
  const OdGiDeviation* deviationSource() const { return m_pDeviation; }
  // The deviation for a curve of this kind at a point: the source's when set.
  double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const;
  // Which outputs shells and meshes make: faces (triangles) and edges (polylines).
  void setShellOutput(bool bFaces, bool bEdges)
  {
    m_bFaces = bFaces;
    m_bEdges = bEdges;
  }

  // Entry points.
  virtual void polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList,
                            const OdGeVector3d* pNormal = nullptr, const OdGeVector3d* pExtrusion = nullptr,
                            OdGsMarker baseSubEntMarker = -1);
  // Filled unless the traits say kOdGiFillNever; then the closed outline.
  virtual void polygonProc(OdInt32 numPoints, const OdGePoint3d* vertexList,
                           const OdGeVector3d* pNormal = nullptr, const OdGeVector3d* pExtrusion = nullptr);
  virtual void circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                          const OdGeVector3d* pExtrusion = nullptr);
  virtual void circularArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                               const OdGeVector3d& startVector, double sweepAngle,
                               OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* pExtrusion = nullptr);
  virtual void ellipArcProc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides = nullptr,
                            OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* pExtrusion = nullptr);
  virtual void nurbsProc(const OdGeNurbCurve3d& nurbsCurve);
  virtual void meshProc(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
                        const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
                        const OdGiVertexData* pVertexData = nullptr);
  virtual void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                         const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                         const OdGiFaceData* pFaceData = nullptr, const OdGiVertexData* pVertexData = nullptr);

  // Whether a vectorizer may hand its shells in straight from the draw
  // rather than through a recording of each (see shellFromDraw); for
  // simplifiers that read nothing of a record but its traits. Off by default.
  void setShellsFromDraw(bool fromDraw) { m_shellsFromDraw = fromDraw; }
  bool shellsFromDraw() const { return m_shellsFromDraw; }
  // A shell in world coordinates, as process() replays a recorded one: the
  // face list is checked (OdError_InvalidIndex) before anything else, then
  // onRecordTraits with the traits it was drawn with, then shellProc.
  void shellFromDraw(const OdGiTraitsData& traits, OdInt32 numVertices, const OdGePoint3d* vertexList,
                     OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                     const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData);

  // Replays a recording (world coordinates) through the entry points; curves
  // come again from their analytic form at this simplifier's deviation.
  // onRecordTraits runs before each primitive.
  void process(const OdGiRecordedGeometry& recording);

  // Outputs. The defaults: polylines go nowhere; polygons and faces become triangles.
  virtual void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList);
  // Indices into the current vertex list.
  virtual void polylineOut(OdInt32 numPoints, const OdInt32* vertexIndices);
  virtual void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr);
  // Three indices into the current vertex list, counter-clockwise about the normal.
  virtual void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal);

  // Face and edge generation of shells and meshes (over the current vertex list).
  virtual void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                  const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr);
  // One face: its outline and holes in shell face-list form.
  virtual void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal);
  virtual void generateShellWires(OdInt32 faceListSize, const OdInt32* faceList,
                                  const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr);
  virtual void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData = nullptr);
  // Four indices of one mesh quad, in order around it.
  virtual void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal);
  virtual void generateMeshWires(OdInt32 numRows, OdInt32 numColumns, const OdGiEdgeData* pEdgeData = nullptr,
                                 const OdGiFaceData* pFaceData = nullptr);

  // The shell or mesh being processed.
  const OdGePoint3d* vertexDataList() const { return m_pVertexList; }
  OdInt32 vertexDataCount() const { return m_nVertices; }
  const OdGiVertexData* vertexData() const { return m_pVertexData; }
  const OdGiFaceData* faceData() const { return m_pFaceData; }
  const OdGiEdgeData* edgeData() const { return m_pEdgeData; }
  // The face that generateShellFaces or generateMeshFaces hands to
  // shellFaceOut or meshFaceOut: its index in the face list (hidden faces
  // and mesh quads counted), the index the face data's arrays use.
  OdInt32 currentFaceIndex() const { return m_faceIndex; }
  // While shellProc hands this face list on (and only then): true, with
  // whether it holds triangles only, when its check found that already.
  bool checkedTriangleList(const OdInt32* faceList, OdInt32 faceListSize, bool& trianglesOnly) const;
  void setVertexData(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGiVertexData* pVertexData = nullptr)
  {
    m_nVertices = numVertices;
    m_pVertexList = vertexList;
    m_pVertexData = pVertexData;
  }

protected:
  // Before each primitive of process(): the traits it was drawn with.
  virtual void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record);
  // In process(): the index of the record being replayed in its recording.
  OdUInt32 recordIndex() const { return m_recordIndex; }
  bool fillPolygons() const;

private:
  void conicOut(const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b, double t0,
                double sweep, OdGiArcType arcType, const OdGePoint3d* endPointOverrides, bool bFilled,
                const OdGeVector3d& normal);

  // The face list checked for the shell being handed on, for its scope.
  struct CheckedList
  {
    CheckedList(OdGiGeometrySimplifier& s, const OdInt32* list, OdInt32 size, bool trianglesOnly)
        : owner(s), was(s.m_checkedList), wasSize(s.m_checkedSize), wasTriangles(s.m_checkedTrianglesOnly)
    {
      s.m_checkedList = list;
      s.m_checkedSize = size;
      s.m_checkedTrianglesOnly = trianglesOnly;
    }
    ~CheckedList()
    {
      owner.m_checkedList = was;
      owner.m_checkedSize = wasSize;
      owner.m_checkedTrianglesOnly = wasTriangles;
    }
    CheckedList(const CheckedList&) = delete;
    CheckedList& operator=(const CheckedList&) = delete;
    OdGiGeometrySimplifier& owner;
    const OdInt32* was;
    OdInt32 wasSize;
    bool wasTriangles;
  };

  OdGiConveyorContext* m_pDrawCtx = nullptr;
  const OdInt32* m_checkedList = nullptr;
  OdInt32 m_checkedSize = 0;
  bool m_checkedTrianglesOnly = false;
  double m_deviation = 0.0;
  const OdGiDeviation* m_pDeviation = nullptr;
  bool m_bFaces = true;
  bool m_bEdges = true;
  OdInt32 m_nVertices = 0;
  const OdGePoint3d* m_pVertexList = nullptr;
  const OdGiVertexData* m_pVertexData = nullptr;
  const OdGiFaceData* m_pFaceData = nullptr;
  const OdGiEdgeData* m_pEdgeData = nullptr;
  OdInt32 m_faceIndex = 0;
  OdUInt32 m_recordIndex = 0;
  bool m_replaying = false;  // in process()
  bool m_shellsFromDraw = false;
};

#endif
