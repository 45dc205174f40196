#ifndef OD_GI_GEOMETRY_H
#define OD_GI_GEOMETRY_H

// The geometry primitives a drawable draws with, the per-edge, per-face and
// per-vertex data of shells and meshes, clip boundaries and images.
#include "OdArray.h"
#include "OdGeEllipArc3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3d.h"
#include "OdGi.h"
#include "OdGiColor.h"
#include "OdGiMaterial.h"
#include "OdRxObject.h"

class OdGiDrawable;
class OdGiTextStyle;
class OdGeCurve2d;

// Per-edge data of a shell or mesh. Every pointer names an array with one
// entry per edge, or is null. All pointers are borrowed.
class OdGiEdgeData
{
public:
  void setColors(const OdUInt16* colors) { m_colors = colors; }
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setLayers(OdDbStub** layerIds) { m_layers = layerIds; }
  void setLinetypes(OdDbStub** linetypeIds) { m_linetypes = linetypeIds; }
  void setSelectionMarkers(const OdGsMarker* markers) { m_markers = markers; }
  void setVisibility(const OdUInt8* visibilities) { m_visibility = visibilities; }

  const OdUInt16* colors() const { return m_colors; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdDbStub** layerIds() const { return m_layers; }
  OdDbStub** linetypeIds() const { return m_linetypes; }
  const OdGsMarker* selectionMarkers() const { return m_markers; }
  const OdUInt8* visibility() const { return m_visibility; }

private:
  const OdUInt16* m_colors = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  OdDbStub** m_layers = nullptr;
  OdDbStub** m_linetypes = nullptr;
  const OdGsMarker* m_markers = nullptr;
  const OdUInt8* m_visibility = nullptr;
};

// Per-face data: one entry per face (holes belong to the face before them).
class OdGiFaceData
{
public:
  void setColors(const OdUInt16* colors) { m_colors = colors; }
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setLayers(OdDbStub** layerIds) { m_layers = layerIds; }
  void setSelectionMarkers(const OdGsMarker* markers) { m_markers = markers; }
  void setNormals(const OdGeVector3d* normals) { m_normals = normals; }
  void setVisibility(const OdUInt8* visibilities) { m_visibility = visibilities; }
  void setMaterials(OdDbStub** materialIds) { m_materials = materialIds; }
  void setMappers(const OdGiMapper* mappers) { m_mappers = mappers; }
  void setTransparency(const OdCmTransparency* transparencies) { m_transparency = transparencies; }
  // Fill-in faces (hatch-like fills) are drawn filled in every mode.
  void setFillins(const OdUInt8* fillins) { m_fillins = fillins; }

  const OdUInt16* colors() const { return m_colors; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdDbStub** layerIds() const { return m_layers; }
  const OdGsMarker* selectionMarkers() const { return m_markers; }
  const OdGeVector3d* normals() const { return m_normals; }
  const OdUInt8* visibility() const { return m_visibility; }
  OdDbStub** materials() const { return m_materials; }
  const OdGiMapper* mappers() const { return m_mappers; }
  const OdCmTransparency* transparency() const { return m_transparency; }
  const OdUInt8* fillins() const { return m_fillins; }

private:
  const OdUInt16* m_colors = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  OdDbStub** m_layers = nullptr;
  const OdGsMarker* m_markers = nullptr;
  const OdGeVector3d* m_normals = nullptr;
  const OdUInt8* m_visibility = nullptr;
  OdDbStub** m_materials = nullptr;
  const OdGiMapper* m_mappers = nullptr;
  const OdCmTransparency* m_transparency = nullptr;
  const OdUInt8* m_fillins = nullptr;
};

// Per-vertex data: normals, true colours, texture (mapping) coordinates, and
// the orientation of the faces relative to the normals.
class OdGiVertexData
{
public:
  void setNormals(const OdGeVector3d* normals) { m_normals = normals; }
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setMappingCoords(const OdGePoint3d* coords) { m_mappingCoords = coords; }
  void setOrientationFlag(OdGiOrientationType orientation) { m_orientation = orientation; }

  const OdGeVector3d* normals() const { return m_normals; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  const OdGePoint3d* mappingCoords() const { return m_mappingCoords; }
  OdGiOrientationType orientationFlag() const { return m_orientation; }

private:
  const OdGeVector3d* m_normals = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  const OdGePoint3d* m_mappingCoords = nullptr;
  OdGiOrientationType m_orientation = kOdGiNoOrientation;
};

// A clip boundary: a polygon in its own plane (points relative to the
// transform below), optional front and back clipping.
struct OdGiClipBoundary
{
  OdGeVector3d m_vNormal = OdGeVector3d::kZAxis;
  OdGePoint3d m_ptPoint;
  OdArray<OdGePoint2d> m_Points;
  OdGeMatrix3d m_xToClipSpace;
  OdGeMatrix3d m_xInverseBlockRefXForm;
  bool m_bClippingFront = false;
  bool m_bClippingBack = false;
  double m_dFrontClipZ = 0.0;
  double m_dBackClipZ = 0.0;
  bool m_bDrawBoundary = false;
};

// The lightweight polyline as a drawable hands it over: 2D vertices with
// bulges and widths in its own plane.
class OdGiPolyline : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiPolyline);

  virtual unsigned int numVerts() const = 0;
  virtual bool isClosed() const = 0;
  virtual OdGeVector3d normal() const = 0;
  virtual double elevation() const = 0;
  virtual void getPointAt(unsigned int index, OdGePoint2d& point) const = 0;
  virtual double getBulgeAt(unsigned int index) const = 0;
  virtual double thickness() const { return 0.0; }
  virtual bool hasWidth() const { return false; }
  virtual void getWidthsAt(unsigned int, double& startWidth, double& endWidth) const
  {
    startWidth = endWidth = 0.0;
  }
};

// A 32-bit image, blue-green-red-alpha in memory.
struct OdGiPixelBGRA32
{
  OdUInt8 b = 0, g = 0, r = 0, a = 255;
};
class OdGiImageBGRA32
{
public:
  OdGiImageBGRA32() = default;
  OdGiImageBGRA32(OdUInt32 width, OdUInt32 height, const OdGiPixelBGRA32* pImage)
      : m_width(width), m_height(height), m_pImage(pImage) {}
  OdUInt32 width() const { return m_width; }
  OdUInt32 height() const { return m_height; }
  const OdGiPixelBGRA32* image() const { return m_pImage; }
  void setImage(OdUInt32 width, OdUInt32 height, const OdGiPixelBGRA32* pImage)
  {
    m_width = width;
    m_height = height;
    m_pImage = pImage;
  }

private:
  OdUInt32 m_width = 0;
  OdUInt32 m_height = 0;
  const OdGiPixelBGRA32* m_pImage = nullptr;
};

class OdGiGeometry : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiGeometry);

  virtual void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) = 0;
  virtual void circle(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint,
                      const OdGePoint3d& thirdPoint) = 0;
  // Counter-clockwise about the normal from startVector through sweepAngle.
  virtual void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                           const OdGeVector3d& startVector, double sweepAngle,
                           OdGiArcType arcType = kOdGiArcSimple) = 0;
  virtual void circularArc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint,
                           const OdGePoint3d& thirdPoint, OdGiArcType arcType = kOdGiArcSimple) = 0;
  // A null normal: no plane given. baseSubEntMarker -1 keeps the current marker.
  virtual void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList,
                        const OdGeVector3d* pNormal = nullptr, OdGsMarker baseSubEntMarker = -1) = 0;
  virtual void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) = 0;
  virtual void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal)
  {
    (void)pNormal;
    polygon(numVertices, vertexList);
  }
  // fromIndex/numSegs select a part of the polyline (0 segments: all of it).
  virtual void pline(const OdGiPolyline& polyline, OdUInt32 fromIndex = 0, OdUInt32 numSegs = 0) = 0;
  virtual void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
                    const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
                    const OdGiVertexData* pVertexData = nullptr) = 0;
  // faceList: for each loop its vertex count then the indices; a negative
  // count is a hole of the face before it.
  virtual void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                     const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                     const OdGiFaceData* pFaceData = nullptr,
                     const OdGiVertexData* pVertexData = nullptr) = 0;
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal,
                    const OdGeVector3d& direction, double height, double width, double oblique,
                    const OdString& msg) = 0;
  // length -1: up to the terminating zero; raw: no control-code processing.
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal,
                    const OdGeVector3d& direction, const OdChar* msg, OdInt32 length, bool raw,
                    const OdGiTextStyle* pTextStyle) = 0;
  virtual void shape(const OdGePoint3d& position, const OdGeVector3d& normal,
                     const OdGeVector3d& direction, int shapeNumber, const OdGiTextStyle* pTextStyle) = 0;
  // Infinite in both directions through the two points.
  virtual void xline(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint) = 0;
  // From basePoint through throughPoint and on.
  virtual void ray(const OdGePoint3d& basePoint, const OdGePoint3d& throughPoint) = 0;
  virtual void nurbs(const OdGeNurbCurve3d& nurbsCurve) = 0;
  virtual void ellipArc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides = nullptr,
                        OdGiArcType arcType = kOdGiArcSimple) = 0;
  // Lines in world coordinates whatever the model transform.
  virtual void worldLine(const OdGePoint3d points[2]) = 0;
  // An image on the parallelogram origin, origin + u*width, origin + v*height.
  virtual void image(const OdGiImageBGRA32& img, const OdGePoint3d& origin, const OdGeVector3d& uVec,
                     const OdGeVector3d& vVec)
  {
    (void)img;
    (void)origin;
    (void)uVec;
    (void)vVec;
  }
  // 2D boundary curves of a fill (optional).
  virtual void edge(const OdArray<OdGeCurve2d*>& edges) { (void)edges; }
  // Draws a nested drawable under the current transform and traits.
  virtual void draw(const OdGiDrawable* pDrawable) = 0;

  virtual void pushModelTransform(const OdGeMatrix3d& xMat) = 0;
  // The transform that maps the plane with this normal onto the world XY plane's position.
  virtual void pushModelTransform(const OdGeVector3d& normal) = 0;
  virtual void popModelTransform() = 0;
  virtual OdGeMatrix3d getModelToWorldTransform() const = 0;
  virtual OdGeMatrix3d getWorldToModelTransform() const = 0;
  virtual void pushClipBoundary(OdGiClipBoundary* pBoundary) = 0;
  virtual void popClipBoundary() = 0;
};

class OdGiWorldGeometry : public OdGiGeometry
{
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldGeometry);

  // The drawable's extents, when it knows them better than its geometry.
  virtual void setExtents(const OdGePoint3d* newExtents) = 0;
  virtual void startAttributesSegment() {}
};

class OdGiViewportGeometry : public OdGiGeometry
{
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportGeometry);

  // Eye coordinates of the viewport.
  virtual void polylineEye(OdUInt32 numVertices, const OdGePoint3d* vertexList) = 0;
  virtual void polygonEye(OdUInt32 numVertices, const OdGePoint3d* vertexList) = 0;
  // Device coordinates of the viewport.
  virtual void polylineDc(OdUInt32 numVertices, const OdGePoint3d* vertexList) = 0;
  virtual void polygonDc(OdUInt32 numVertices, const OdGePoint3d* vertexList) = 0;
};

#endif
