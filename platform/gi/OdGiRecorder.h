#ifndef OD_GI_RECORDER_H
#define OD_GI_RECORDER_H

// The primitive recorder: a world and viewport draw that keeps what a
// drawable drew, in world coordinates (each primitive already under the model
// transform in force), with the traits in force and the drawable it came
// from. Views display recordings, picking and snapping test against them,
// previews rasterise them and triangle capture reads them.
#include "OdGeExtents3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiTextStyle.h"
#include "OdGiWorldDraw.h"

#include <memory>
#include <unordered_map>
#include <vector>

// Shell or mesh data, copied: vertices and normals in world coordinates, and
// every per-edge, per-face and per-vertex array that was given.
struct OdGiRecordedMesh
{
  OdGePoint3dArray vertices;
  OdInt32Array faceList;  // shells
  OdInt32 rows = 0, columns = 0;  // meshes

  OdArray<OdUInt16> edgeColors;
  OdArray<OdCmEntityColor> edgeTrueColors;
  OdArray<OdDbStub*> edgeLayers, edgeLinetypes;
  OdArray<OdGsMarker> edgeMarkers;
  OdArray<OdUInt8> edgeVisibility;

  OdArray<OdUInt16> faceColors;
  OdArray<OdCmEntityColor> faceTrueColors;
  OdArray<OdDbStub*> faceLayers, faceMaterials;
  OdArray<OdGsMarker> faceMarkers;
  OdArray<OdGeVector3d> faceNormals;
  OdArray<OdUInt8> faceVisibility, faceFillins;
  OdArray<OdGiMapper> faceMappers;
  OdArray<OdCmTransparency> faceTransparency;

  OdArray<OdGeVector3d> vertexNormals;
  OdArray<OdCmEntityColor> vertexTrueColors;
  OdArray<OdGePoint3d> vertexMappingCoords;
  OdGiOrientationType orientation = kOdGiNoOrientation;

  bool isMesh() const { return rows > 0; }
  int numFaces() const;
  int numEdges() const;
  // The data records over the arrays above; null when nothing of the kind was given.
  const OdGiEdgeData* edgeData() const { return m_hasEdgeData ? &m_edgeData : nullptr; }
  const OdGiFaceData* faceData() const { return m_hasFaceData ? &m_faceData : nullptr; }
  const OdGiVertexData* vertexData() const { return m_hasVertexData ? &m_vertexData : nullptr; }
  // Points the data records at the arrays; call after filling them.
  void bind();

private:
  OdGiEdgeData m_edgeData;
  OdGiFaceData m_faceData;
  OdGiVertexData m_vertexData;
  bool m_hasEdgeData = false, m_hasFaceData = false, m_hasVertexData = false;
};

struct OdGiRecordedText
{
  OdGePoint3d position;
  OdGeVector3d normal;     // unit
  OdGeVector3d direction;  // unit, along the baseline
  OdGeVector3d upVector;   // unit, along the height
  double height = 0.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  OdString text;
  bool raw = false;
  bool hasStyle = false;
  OdGiTextStyle style;
  int shapeNumber = -1;  // shapes only
};

struct OdGiRecordedImage
{
  OdUInt32 width = 0, height = 0;
  std::vector<OdGiPixelBGRA32> pixels;  // top row first
};

struct OdGiRecord
{
  enum Kind
  {
    kPolyline,     // points; closed when the first point is repeated at the end
    kPolygon,      // points (not repeated); filled when the fill type was "always"
    kCircle,       // analytic part below, points tessellated and closed
    kCircularArc,  // analytic part, points tessellated (sector/chord closed)
    kEllipArc,     // analytic part, points tessellated
    kNurbs,        // curve in world coordinates, points tessellated
    kText,         // text part; points: the corners of its estimated box
    kShape,        // text part with the shape number; points: the insertion point
    kShell,        // mesh part
    kMesh,         // mesh part
    kXline,        // points: the two points it passes through
    kRay,          // points: base point and the point it passes through
    kImage         // image part; points: the four corners
  };

  Kind kind = kPolyline;
  OdUInt32 traitsIndex = 0;    // into OdGiRecordedGeometry::traits()
  OdInt32 drawableIndex = -1;  // into OdGiRecordedGeometry::drawables()
  OdInt32 clipIndex = -1;      // innermost clip boundary in force, or -1
  OdGsMarker marker = kNullSubentIndex;  // the selection marker in force
  OdGsMarker baseSubEntMarker = -1;      // polylines: segment i has marker base + i
  OdGePoint3dArray points;
  OdGeVector3d normal;  // zero when none was given or found
  bool filled = false;
  bool deviceCoords = false;  // points are device coordinates of the viewport

  // Circles, arcs and ellipses: P(t) = center + majorAxis cos t + minorAxis sin t
  // for t in [startAngle, endAngle]; the axes are conjugate, not always perpendicular.
  OdGePoint3d center;
  OdGeVector3d majorAxis, minorAxis;
  double startAngle = 0.0, endAngle = 0.0;
  OdGiArcType arcType = kOdGiArcSimple;

  std::shared_ptr<const OdGeNurbCurve3d> nurbs;
  std::shared_ptr<const OdGiRecordedText> text;
  std::shared_ptr<const OdGiRecordedMesh> mesh;
  std::shared_ptr<const OdGiRecordedImage> image;
};

// A drawable met while recording: the top one and every nested one.
struct OdGiRecordedDrawable
{
  const OdGiDrawable* drawable = nullptr;  // not held: valid while the caller keeps it
  OdDbStub* id = nullptr;
  OdInt32 parent = -1;
  OdGsMarker markerInParent = kNullSubentIndex;  // the parent's marker when it drew this one
  OdGeMatrix3d modelToWorld;
};

struct OdGiRecordedClip
{
  OdGiClipBoundary boundary;
  OdGeMatrix3d modelToWorld;  // in force when it was pushed
  OdInt32 parent = -1;
};

class OdGiRecordedGeometry
{
public:
  const std::vector<OdGiRecord>& records() const { return m_records; }
  const std::vector<OdGiTraitsData>& traits() const { return m_traits; }
  const OdGiTraitsData& traitsOf(const OdGiRecord& record) const { return m_traits[record.traitsIndex]; }
  const std::vector<OdGiRecordedDrawable>& drawables() const { return m_drawables; }
  const std::vector<OdGiRecordedClip>& clipBoundaries() const { return m_clips; }
  bool isEmpty() const { return m_records.empty(); }
  // Of every recorded point (xlines and rays by their two points), and of
  // extents that drawables set; invalid when nothing was drawn.
  const OdGeExtents3d& extents() const { return m_extents; }
  // Records carrying a marker (polylines with a base marker under each segment's marker).
  std::vector<OdUInt32> recordsWithMarker(OdGsMarker marker) const;
  // Something was drawn by viewportDraw: the recording holds for its viewport only.
  bool isViewDependent() const { return m_viewDependent; }
  // Nesting went deeper than the recorder allows; the deeper drawables are missing.
  bool isTruncated() const { return m_truncated; }
  void clear();

private:
  friend class OdGiRecorderImpl;
  std::vector<OdGiRecord> m_records;
  std::vector<OdGiTraitsData> m_traits;
  std::vector<OdGiRecordedDrawable> m_drawables;
  std::vector<OdGiRecordedClip> m_clips;
  std::unordered_map<OdGsMarker, std::vector<OdUInt32>> m_markers;
  OdGeExtents3d m_extents;
  bool m_viewDependent = false;
  bool m_truncated = false;
};

class OdGiRecorderImpl;

class OdGiRecorder
{
public:
  explicit OdGiRecorder(OdGiContext* pContext = nullptr, OdGiRegenType regenType = kOdGiStandardDisplay);
  ~OdGiRecorder();
  OdGiRecorder(const OdGiRecorder&) = delete;
  OdGiRecorder& operator=(const OdGiRecorder&) = delete;

  // The viewport of viewport draws; without one a parallel top view stands in.
  void setViewport(OdGiViewport* pViewport);
  // Largest distance between curves and their points (0: relative to each curve).
  void setDeviation(double deviation);
  void setDragging(bool bDragging);
  // Nesting deeper than this is cut off (a block that contains itself).
  void setMaxNestingDepth(int depth);
  // The model transform the top drawable draws under (identity by default).
  void setModelTransform(const OdGeMatrix3d& modelToWorld);

  OdGiWorldDraw& worldDraw();
  OdGiViewportDraw& viewportDraw();

  // Records a drawable: its attributes, its world draw and, when that answers
  // false, its viewport draw. Several drawables may go into one recording.
  void record(const OdGiDrawable* pDrawable);
  const OdGiRecordedGeometry& recording() const;
  OdGiRecordedGeometry takeRecording();

private:
  std::unique_ptr<OdGiRecorderImpl> m_pImpl;
};

// The recording of one drawable.
OdGiRecordedGeometry odgiRecordDrawable(const OdGiDrawable* pDrawable, OdGiContext* pContext,
                                        OdGiRegenType regenType = kOdGiStandardDisplay,
                                        OdGiViewport* pViewport = nullptr, double deviation = 0.0);

#endif
