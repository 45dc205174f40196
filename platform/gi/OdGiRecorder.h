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

#include <functional>
#include <iterator>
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
  // Forgets the rows, columns and orientation; the arrays keep their items
  // and memory for the recorder, which writes every one of them again.
  void reset();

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
  OdGeVector3d normal;  // of its plane, unit
  std::vector<OdGiPixelBGRA32> pixels;  // top row first
};

// A run of points in a recording's shared point storage.
class OdGiPointSpan
{
public:
  OdGiPointSpan() = default;
  OdGiPointSpan(const OdGePoint3d* p, OdUInt32 n) : m_p(p), m_n(n) {}
  unsigned size() const { return m_n; }
  unsigned length() const { return m_n; }
  bool isEmpty() const { return m_n == 0; }
  bool empty() const { return m_n == 0; }
  const OdGePoint3d* getPtr() const { return m_n ? m_p : nullptr; }
  const OdGePoint3d* begin() const { return m_p; }
  const OdGePoint3d* end() const { return m_p + m_n; }
  const OdGePoint3d& operator[](unsigned i) const { return m_p[i]; }
  const OdGePoint3d& first() const { return m_p[0]; }
  const OdGePoint3d& last() const { return m_p[m_n - 1]; }
  OdGePoint3dArray toArray() const
  {
    OdGePoint3dArray a;
    a.reserve(m_n);
    for (OdUInt32 i = 0; i < m_n; ++i)
      a.push_back(m_p[i]);
    return a;
  }
  operator OdGePoint3dArray() const { return toArray(); }

private:
  const OdGePoint3d* m_p = nullptr;
  OdUInt32 m_n = 0;
};

// One primitive of a recording, as readers see it: a small value made from
// the compact stored form (see OdGiRecordStore), valid while the recording is.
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
  OdGiPointSpan points;
  OdGeVector3d normal;  // zero when none was given or found
  bool filled = false;
  bool deviceCoords = false;  // points are device coordinates of the viewport

  // Circles, arcs and ellipses: P(t) = center + majorAxis cos t + minorAxis sin t
  // for t in [startAngle, endAngle]; the axes are conjugate, not always perpendicular.
  OdGePoint3d center;
  OdGeVector3d majorAxis, minorAxis;
  double startAngle = 0.0, endAngle = 0.0;
  OdGiArcType arcType = kOdGiArcSimple;

  const OdGeNurbCurve3d* nurbs = nullptr;
  const OdGiRecordedText* text = nullptr;
  const OdGiRecordedMesh* mesh = nullptr;
  const OdGiRecordedImage* image = nullptr;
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

// Where one recording lies in a store. Indices of drawables and clips in its
// records are counted from its own first one.
struct OdGiRecordingRange
{
  OdUInt32 recordBegin = 0, recordCount = 0;
  OdUInt32 drawableBegin = 0, drawableCount = 0;
  OdUInt32 clipBegin = 0, clipCount = 0;
  // The top drawable is not stored: drawable 0 is the one the range was
  // recorded for, under the identity, with no marker in a parent.
  bool implicitTop = false;
  bool viewDependent = false;
  bool truncated = false;
};

// Recordings in compact form: small tagged records in one vector, points in
// one shared vector, the unusual parts (curves, text, meshes, images, clips,
// nested drawables, transforms) in side tables paid for only where used, and
// each distinct set of traits once. A model keeps one store for all its
// nodes; a recorder fills one of its own.
class OdGiRecordStore
{
public:
  struct Stored
  {
    OdUInt8 kind = 0;
    OdUInt8 flags = 0;
    OdUInt16 unused = 0;
    OdUInt32 traits = 0;
    OdUInt32 pointBegin = 0, pointCount = 0;
    OdInt32 drawable = -1;  // in its recording
    OdInt32 clip = -1;      // in its recording
    // Into the side table of its kind (conics, curves, texts, meshes, images;
    // each with its normal); lines and polygons: into extras, -1 for none.
    OdInt32 part = -1;
  };
  static bool hasPart(OdUInt8 kind)
  {
    return kind != OdGiRecord::kPolyline && kind != OdGiRecord::kPolygon && kind != OdGiRecord::kXline &&
           kind != OdGiRecord::kRay;
  }
  enum StoredFlags
  {
    kFilled = 1,
    kDeviceCoords = 2,
    kNormalZ = 4  // the normal is +Z (most are): no extra needed
  };
  struct Extra
  {
    OdGeVector3d normal;
    OdGsMarker baseSubEntMarker = -1;
  };
  struct Conic
  {
    OdGeVector3d normal;
    OdGePoint3d center;
    OdGeVector3d majorAxis, minorAxis;
    double startAngle = 0.0, endAngle = 0.0;
    OdGiArcType arcType = kOdGiArcSimple;
  };
  struct StoredDrawable
  {
    const OdGiDrawable* drawable = nullptr;
    OdDbStub* id = nullptr;
    OdInt32 parent = -1;     // in its recording
    OdInt32 transform = -1;  // into transforms; -1 the identity
    OdGsMarker markerInParent = kNullSubentIndex;
  };
  struct StoredClip
  {
    OdGiClipBoundary boundary;
    OdInt32 transform = -1;
    OdInt32 parent = -1;  // in its recording
  };

  std::vector<Stored> records;
  std::vector<OdGePoint3d> points;
  std::vector<Extra> extras;
  std::vector<Conic> conics;
  std::vector<std::shared_ptr<const OdGeNurbCurve3d>> curves;
  std::vector<std::shared_ptr<const OdGiRecordedText>> texts;
  std::vector<std::shared_ptr<const OdGiRecordedMesh>> meshes;
  std::vector<std::shared_ptr<const OdGiRecordedImage>> images;
  std::vector<StoredDrawable> drawables;
  std::vector<OdGeMatrix3d> transforms;
  std::vector<StoredClip> clips;

  const std::vector<OdGiTraitsData>& traits() const { return m_traits; }
  // The index of a set of traits, entered once.
  OdUInt32 intern(const OdGiTraitsData& traits);
  // The index of a transform; -1 for the identity.
  OdInt32 addTransform(const OdGeMatrix3d& m);
  // The record as readers see it; drawable and clip indices stay in its recording.
  OdGiRecord record(OdUInt32 index) const;
  // Copies a recording of another store to the end of this one (traits
  // entered here); drops the top drawable's entry when it says nothing the
  // range cannot (see OdGiRecordingRange::implicitTop).
  OdGiRecordingRange append(const OdGiRecordStore& source, const OdGiRecordingRange& range, bool elideTop);

  // Many recordings are appended in steps, the records of each copied into
  // room made for all of them at once, on any number of threads:
  // appendNested and enterTraits for each recording in turn (they decide the
  // drawable, clip, transform and traits indices), then growRecords once,
  // then placeRecords for each at the offsets found.

  // What records take of each table.
  struct RecordSizes
  {
    size_t records = 0, points = 0, extras = 0, conics = 0, curves = 0, texts = 0, meshes = 0, images = 0;
    RecordSizes& operator+=(const RecordSizes& o);
  };
  // The tables' sizes: where the next records go.
  RecordSizes recordSizes() const;
  // Copies the drawables and clips of a recording of another store to the
  // end of this one, eliding the top as append does; the range returned has
  // no records yet.
  OdGiRecordingRange appendNested(const OdGiRecordStore& source, const OdGiRecordingRange& range, bool elideTop);
  // Enters the traits the records of a recording of another store use, in
  // the order of their first use; map holds the index here of each of the
  // source's traits (~0u: not entered yet) and grows as needed. Returns what
  // the records take of each table.
  RecordSizes enterTraits(const OdGiRecordStore& source, const OdGiRecordingRange& range,
                          std::vector<OdUInt32>& map);
  // Makes the record tables this large (room for placeRecords): the points,
  // the others or both; the points and the others may grow on two threads.
  enum RecordTables
  {
    kPointTable = 1,
    kOtherTables = 2,
    kAllTables = 3
  };
  void growRecords(const RecordSizes& sizes, int tables = kAllTables);
  // Room for the record tables to grow to these sizes without moving; a
  // table short of room takes half as much again as it has, or more.
  void reserveRecords(const RecordSizes& sizes);
  // Copies the records of a recording of another store into room made at
  // `at` and moves `at` past them, naming traits through a map filled by
  // enterTraits. Copies into separate room may run on several threads at
  // once. Returns whether the records hold an xline or a ray.
  bool placeRecords(const OdGiRecordStore& source, const OdGiRecordingRange& range, RecordSizes& at,
                    const std::vector<OdUInt32>& map);
  // Everything but the traits and the interning, keeping the capacity.
  void clearRecordings();
  // Keeps the meshes of a recording that is being replaced, where nothing
  // else holds them, for the next shells and meshes recorded here: a
  // recording made again fills the memory of the one before.
  void recycleMeshes(const OdGiRecordingRange& range);
  // Takes the recording out of every table when it is the last one in them
  // all (a node recorded again takes the room of its last recording);
  // false, and nothing changed, where it is not.
  bool dropLast(const OdGiRecordingRange& range);
  // A kept mesh, reset (null when none is kept).
  std::shared_ptr<OdGiRecordedMesh> takeSpareMesh();
  void clear();
  // Bytes held, capacity included (for statistics).
  size_t bytes() const;

private:
  std::vector<OdGiTraitsData> m_traits;
  std::unordered_map<size_t, std::vector<OdUInt32>> m_traitsByHash;
  OdUInt32 m_lastTraits = ~0u;
  // Traits of the last source appended from, by their index there (stores
  // are told apart by a serial: a new one may take a gone one's address).
  OdUInt64 m_serial = nextSerial();
  OdUInt64 m_remapSource = 0;
  static OdUInt64 nextSerial();
  std::vector<OdUInt32> m_remap;
  std::vector<std::shared_ptr<OdGiRecordedMesh>> m_spareMeshes;
};

class OdGiRecordedGeometry;

// The records of a recording, by index or in order (each made on the fly).
class OdGiRecordList
{
public:
  class iterator
  {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = OdGiRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const OdGiRecord*;
    using reference = OdGiRecord;
    iterator(const OdGiRecordList* p, OdUInt32 i) : m_p(p), m_i(i) {}
    OdGiRecord operator*() const { return (*m_p)[m_i]; }
    iterator& operator++()
    {
      ++m_i;
      return *this;
    }
    bool operator==(const iterator& o) const { return m_i == o.m_i; }
    bool operator!=(const iterator& o) const { return m_i != o.m_i; }

  private:
    const OdGiRecordList* m_p;
    OdUInt32 m_i;
  };
  OdGiRecordList(const OdGiRecordStore* pStore, OdUInt32 begin, OdUInt32 count)
      : m_pStore(pStore), m_begin(begin), m_count(count) {}
  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  OdGiRecord operator[](size_t i) const { return m_pStore->record(m_begin + OdUInt32(i)); }
  OdGiRecord front() const { return (*this)[0]; }
  OdGiRecord back() const { return (*this)[m_count - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, m_count); }
  // The stored form of record i (for readers that only need a field or two).
  const OdGiRecordStore::Stored& stored(size_t i) const { return m_pStore->records[m_begin + i]; }

private:
  const OdGiRecordStore* m_pStore;
  OdUInt32 m_begin, m_count;
};

// The drawables of a recording, by index (each made on the fly).
class OdGiDrawableList
{
public:
  explicit OdGiDrawableList(const OdGiRecordedGeometry* pRec) : m_pRec(pRec) {}
  size_t size() const;
  bool empty() const { return size() == 0; }
  OdGiRecordedDrawable operator[](size_t i) const;
  // Only the fields that need no transform.
  OdInt32 parent(size_t i) const;
  OdDbStub* id(size_t i) const;

private:
  const OdGiRecordedGeometry* m_pRec;
};

class OdGiClipList
{
public:
  explicit OdGiClipList(const OdGiRecordedGeometry* pRec) : m_pRec(pRec) {}
  size_t size() const;
  bool empty() const { return size() == 0; }
  OdGiRecordedClip operator[](size_t i) const;

private:
  const OdGiRecordedGeometry* m_pRec;
};

// A recording: a range of a store, with its extents. A recording taken from
// a recorder owns its store; one of a graphics node looks into its model's.
class OdGiRecordedGeometry
{
public:
  OdGiRecordedGeometry();
  OdGiRecordedGeometry(const OdGiRecordStore* pStore, const OdGiRecordingRange& range, const OdGeExtents3d& extents,
                       OdDbStub* topId = nullptr, const OdGiDrawable* pTop = nullptr);

  OdGiRecordList records() const { return OdGiRecordList(m_pStore, m_range.recordBegin, m_range.recordCount); }
  // Every set of traits of the store (records name theirs by index).
  const std::vector<OdGiTraitsData>& traits() const { return m_pStore->traits(); }
  const OdGiTraitsData& traitsOf(const OdGiRecord& record) const { return m_pStore->traits()[record.traitsIndex]; }
  OdGiDrawableList drawables() const { return OdGiDrawableList(this); }
  OdGiClipList clipBoundaries() const { return OdGiClipList(this); }
  bool isEmpty() const { return m_range.recordCount == 0; }
  // Of every recorded point (xlines and rays by their two points), and of
  // extents that drawables set; invalid when nothing was drawn.
  const OdGeExtents3d& extents() const { return m_extents; }
  // Records carrying a marker (polylines with a base marker under each segment's marker).
  std::vector<OdUInt32> recordsWithMarker(OdGsMarker marker) const;
  // Something was drawn by viewportDraw: the recording holds for its viewport only.
  bool isViewDependent() const { return m_range.viewDependent; }
  // Nesting went deeper than the recorder allows; the deeper drawables are missing.
  bool isTruncated() const { return m_range.truncated; }
  void clear() { *this = OdGiRecordedGeometry(); }

  const OdGiRecordStore& store() const { return *m_pStore; }
  const OdGiRecordingRange& range() const { return m_range; }

private:
  friend class OdGiRecorder;
  friend class OdGiRecorderImpl;
  friend class OdGiDrawableList;
  friend class OdGiClipList;
  std::shared_ptr<OdGiRecordStore> m_pOwned;
  const OdGiRecordStore* m_pStore;
  OdGiRecordingRange m_range;
  OdGeExtents3d m_extents;
  OdDbStub* m_topId = nullptr;
  const OdGiDrawable* m_pTop = nullptr;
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
  // The view kind the draws answer (none by default).
  void setViewKind(OdGiViewKind kind);
  // Nesting deeper than this is cut off (a block that contains itself).
  void setMaxNestingDepth(int depth);
  // The model transform the top drawable draws under (identity by default).
  void setModelTransform(const OdGeMatrix3d& modelToWorld);

  OdGiWorldDraw& worldDraw();
  OdGiViewportDraw& viewportDraw();

  // Records a drawable: its attributes, its world draw and, when that answers
  // false, its viewport draw. Several drawables may go into one recording.
  void record(const OdGiDrawable* pDrawable);
  // What was recorded since the last take (a view of the recorder's store).
  OdGiRecordedGeometry recording() const;
  // Hands over what was recorded since the last take, in a store of its own.
  OdGiRecordedGeometry takeRecording();
  // What was recorded since the last take, in the recorder's own store, and
  // its extents; takeRange starts the next recording (the store keeps its
  // traits and its capacity, so a batch of drawables costs no allocation each).
  const OdGiRecordStore& store() const;
  // Records into the given store from now on (null: the recorder's own),
  // appending each recording after the last; with implicitTop the entry of
  // a recording's one top drawable is left out where it says no more than
  // the drawable (see OdGiRecordingRange::implicitTop).
  void setTargetStore(OdGiRecordStore* pStore, bool implicitTop);
  OdGiRecordingRange currentRange() const;
  const OdGeExtents3d& currentExtents() const;
  void startNext();
  // Off the GUI thread a recording stops at the first drawable that is not
  // safe there (OdGiDrawable::isSafeOffGuiThread) and says so until the next
  // startNext: what it holds is to be dropped and recorded on the GUI thread.
  void setOffGuiThread(bool offGuiThread);
  bool needsGuiThread() const;
  // Runs work(begin, end) over [0, n) in parts, perhaps on other threads;
  // work does not throw. Given one, the recorder copies and checks the
  // arrays of large shells and meshes with it (the recording is the same).
  using ParallelFor = std::function<void(size_t n, const std::function<void(size_t, size_t)>& work)>;
  void setParallelFor(ParallelFor parallelFor);

private:
  std::unique_ptr<OdGiRecorderImpl> m_pImpl;
};

// The recording of one drawable.
OdGiRecordedGeometry odgiRecordDrawable(const OdGiDrawable* pDrawable, OdGiContext* pContext,
                                        OdGiRegenType regenType = kOdGiStandardDisplay,
                                        OdGiViewport* pViewport = nullptr, double deviation = 0.0);

#endif
