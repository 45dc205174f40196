#include "OdGsViewImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsViewPick.h"
#include "OdGiTessellation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

using namespace OdGsPick;

namespace
{
// Links of a reported path.
class PathNode : public OdGiPathNode
{
public:
  const OdGiPathNode* parent() const override { return m_pParent; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return m_pDrawable; }
  const OdGeMatrix3d* modelToWorldTransform() const override { return &m_modelToWorld; }
  OdGsMarker selectionMarker() const override { return m_marker; }

  const PathNode* m_pParent = nullptr;
  OdDbStub* m_id = nullptr;
  const OdGiDrawable* m_pDrawable = nullptr;
  OdGsMarker m_marker = kNullSubentIndex;
  OdGeMatrix3d m_modelToWorld;
};

// The view's viewport as a reactor sees it for one hit: its model
// transforms are those of the hit drawable.
class HitViewport : public OdGsViewportOfView
{
public:
  HitViewport(const OdGsViewImpl* pView, const OdGeMatrix3d& modelToWorld)
    : OdGsViewportOfView(pView), m_modelToWorld(modelToWorld)
  {
  }
  OdGeMatrix3d getModelToEyeTransform() const override { return getWorldToEyeTransform() * m_modelToWorld; }
  OdGeMatrix3d getEyeToModelTransform() const override { return getModelToEyeTransform().inverse(); }

private:
  OdGeMatrix3d m_modelToWorld;
};

struct Hit
{
  std::vector<OdDbStub*> ids;            // top first
  std::vector<const OdGiDrawable*> drawables;
  std::vector<OdGsMarker> markers;
  std::vector<OdGeMatrix3d> transforms;  // model to world of each drawable
  OdUInt64 order = 0;
  double distance = 0.0;
  const OdGsNode* node = nullptr;  // and its record hit, for the depth of a tie
  int record = -1;
  double depth = 0.0;
};
// The nodes without end alone (a box that nothing finite meets).
void queryUnbounded(OdGsModelImpl& model, std::vector<OdGsNode*>& candidates)
{
  const double big = std::numeric_limits<double>::max() / 4.0;
  model.query(big, big, -big, -big, candidates);
}

// Candidates of a perspective pick: the nodes whose boxes meet the world XY
// box of the shape's frustum, between the model's nearest and farthest eye
// depth in front of the camera, cut to the model's box. False when that box
// covers the model (every node is a candidate).
bool queryPerspective(const OdGsViewImpl& view, OdGsModelImpl& model, const OdGeExtents3d& ext,
                      const OdGeMatrix3d& d2w, double dx0, double dy0, double dx1, double dy1,
                      std::vector<OdGsNode*>& candidates)
{
  const double dist = (view.position() - view.target()).length();
  OdGeExtents3d eye = ext;
  eye.transformBy(view.viewingMatrix());
  const double e0 = eye.minPoint().z, e1 = eye.maxPoint().z;
  // Eye z grows toward the camera, which sits at eye z = dist.
  const double nearest = dist * (1.0 - 1e-6);
  if (e0 >= nearest)
  {
    // All behind the camera: only what has no end may still show.
    queryUnbounded(model, candidates);
    return true;
  }
  OdGeExtents3d box;
  for (double z : {e0, std::min(e1, nearest)})
  {
    // Device z of an eye depth (see screenMatrix and projectionMatrix).
    const double dz = -z / (1.0 - z / dist);
    for (int i = 0; i < 4; ++i)
      box.addPoint(d2w * OdGePoint3d((i & 1) ? dx1 : dx0, (i & 2) ? dy1 : dy0, dz));
  }
  if (e1 > nearest)
    box.addPoint(view.position());  // the frustum narrows to the camera
  const double x0 = std::max(box.minPoint().x, ext.minPoint().x), x1 = std::min(box.maxPoint().x, ext.maxPoint().x);
  const double y0 = std::max(box.minPoint().y, ext.minPoint().y), y1 = std::min(box.maxPoint().y, ext.maxPoint().y);
  if (x0 <= ext.minPoint().x && y0 <= ext.minPoint().y && x1 >= ext.maxPoint().x && y1 >= ext.maxPoint().y)
    return false;
  if (x0 > x1 || y0 > y1)
    queryUnbounded(model, candidates);  // beside the model
  else
    model.query(x0, y0, x1, y1, candidates);
  return true;
}

// The pick shape in device coordinates and its box.
struct PickShape
{
  std::vector<P2> shape;
  HitTester::Shape kind = HitTester::kRect;
  bool wholly = false;
  P2 center;
  double dx0 = 0.0, dx1 = 0.0, dy0 = 0.0, dy1 = 0.0;
};

// False where the points are too few for the mode.
bool pickShape(const OdGsDCPoint* pts, int nPoints, OdGsView::SelectionMode mode, int aperture, PickShape& pick)
{
  std::vector<P2>& shape = pick.shape;
  for (int i = 0; i < nPoints; ++i)
    shape.push_back(P2{double(pts[i].x), double(pts[i].y)});
  pick.center = shape[0];
  switch (mode)
  {
  case OdGsView::kPoint:
    if (nPoints == 1)
    {
      const double h = aperture / 2.0;
      shape = {P2{pick.center.x - h, pick.center.y - h}, P2{pick.center.x + h, pick.center.y + h}};
    }
    else
      shape.resize(2);
    pick.center = P2{(shape[0].x + shape[1].x) / 2.0, (shape[0].y + shape[1].y) / 2.0};
    break;
  case OdGsView::kWindow:
  case OdGsView::kCrossing:
    if (nPoints < 2)
      return false;
    shape.resize(2);
    pick.wholly = mode == OdGsView::kWindow;
    break;
  case OdGsView::kFence:
    if (nPoints < 2)
      return false;
    pick.kind = HitTester::kFence;
    break;
  default:
    if (nPoints < 3)
      return false;
    pick.kind = HitTester::kPolygon;
    pick.wholly = mode == OdGsView::kWPoly;
    break;
  }
  pick.dx0 = shape[0].x, pick.dx1 = pick.dx0, pick.dy0 = shape[0].y, pick.dy1 = pick.dy0;
  for (const P2& p : shape)
  {
    pick.dx0 = std::min(pick.dx0, p.x);
    pick.dx1 = std::max(pick.dx1, p.x);
    pick.dy0 = std::min(pick.dy0, p.y);
    pick.dy1 = std::max(pick.dy1, p.y);
  }
  return true;
}

// World to device coordinates; false behind the camera.
struct WorldToDevice
{
  OdGeMatrix3d w2d;
  bool operator()(const OdGePoint3d& p, P2& out) const
  {
    const double w = w2d.entry[3][0] * p.x + w2d.entry[3][1] * p.y + w2d.entry[3][2] * p.z + w2d.entry[3][3];
    if (w <= 1e-12)
      return false;
    out.x = (w2d.entry[0][0] * p.x + w2d.entry[0][1] * p.y + w2d.entry[0][2] * p.z + w2d.entry[0][3]) / w;
    out.y = (w2d.entry[1][0] * p.x + w2d.entry[1][1] * p.y + w2d.entry[1][2] * p.z + w2d.entry[1][3]) / w;
    return true;
  }
};

// A record's points in device coordinates.
struct RecordToDevice
{
  const OdGiRecord& r;
  const WorldToDevice& project;
  bool operator()(const OdGePoint3d& p, P2& out) const
  {
    if (r.deviceCoords)
    {
      out.x = p.x;
      out.y = p.y;
      return true;
    }
    return project(p, out);
  }
};

// Layer states, looked up once per selection.
class LayerFilter
{
public:
  explicit LayerFilter(const OdGsViewImpl& view) : m_view(view) {}

  bool operator()(OdDbStub* layerId)
  {
    if (!layerId)
      return true;
    auto it = m_shown.find(layerId);
    if (it != m_shown.end())
      return it->second;
    bool shown = m_view.isLayerVisible(layerId);
    if (shown)
    {
      OdGsLayerTraits traits;
      if (odgsDatabaseLink().layerTraits(layerId, traits))
        shown = traits.shown;
    }
    m_shown[layerId] = shown;
    return shown;
  }
  // An entity of the drawing on a layer off or frozen (in the drawing or the
  // view) is not picked, also by its parts on other layers (a dimension's
  // points on Defpoints, a reference's contents).
  bool hidesWhole(OdDbStub* entityId)
  {
    OdGsEntityTraits entity;
    return entityId && odgsDatabaseLink().entityTraits(entityId, entity) && entity.layer && !(*this)(entity.layer);
  }

private:
  const OdGsViewImpl& m_view;
  std::unordered_map<OdDbStub*, bool> m_shown;
};

// The clip boundaries of a recording in world space, made when a record needs them.
class ClipChains
{
public:
  explicit ClipChains(const OdGiClipList& clips) : m_clips(clips), m_regions(clips.size()), m_built(clips.size(), 0) {}

  // The boundaries a record lies under, its own first.
  std::vector<const ClipRegion*> of(OdInt32 clipIndex)
  {
    std::vector<const ClipRegion*> chain;
    for (OdInt32 c = clipIndex; c >= 0 && size_t(c) < m_clips.size() && chain.size() < m_clips.size();
         c = m_clips[c].parent)
    {
      if (!m_built[c])
      {
        m_regions[c].build(m_clips[c]);
        m_built[c] = 1;
      }
      chain.push_back(&m_regions[c]);
    }
    return chain;
  }

private:
  const OdGiClipList& m_clips;
  std::vector<ClipRegion> m_regions;
  std::vector<char> m_built;
};

// The nodes of a model that may meet the shape. pickBox becomes the world XY
// box of the shape's prism, where the view is parallel.
void pickCandidates(const OdGsViewImpl& view, bool perspective, OdGsModelImpl& model, bool invertible,
                    const OdGeMatrix3d& w2d, const OdGeMatrix3d& d2w, const PickShape& pick,
                    std::vector<OdGsNode*>& candidates, OdGeExtents3d& pickBox)
{
  bool boxed = false;
  const OdGeExtents3d ext = invertible ? model.extents() : OdGeExtents3d();
  if (ext.isValidExtents() && perspective)
    boxed = queryPerspective(view, model, ext, d2w, pick.dx0, pick.dy0, pick.dx1, pick.dy1, candidates);
  else if (ext.isValidExtents())
  {
    // The world XY box of the shape's prism over the depth of the model.
    OdGeExtents3d device = ext;
    device.transformBy(w2d);
    const double z0 = device.minPoint().z, z1 = device.maxPoint().z;
    OdGeExtents3d box;
    for (int i = 0; i < 8; ++i)
      box.addPoint(d2w * OdGePoint3d((i & 1) ? pick.dx1 : pick.dx0, (i & 2) ? pick.dy1 : pick.dy0, (i & 4) ? z1 : z0));
    model.query(box.minPoint().x, box.minPoint().y, box.maxPoint().x, box.maxPoint().y, candidates);
    pickBox = box;
    boxed = true;
  }
  if (!boxed)
  {
    const double big = std::numeric_limits<double>::max() / 4.0;
    model.query(-big, -big, big, big, candidates);
  }
}

// Tests the nodes of one model against the shape.
class NodePicker
{
public:
  NodePicker(const OdGsViewImpl& view, OdGsModelImpl& model, OdUInt64 modelOrder, HitTester& tester,
             ClippedFeed& feed, const WorldToDevice& project, LayerFilter& layerVisible, bool wholly,
             const OdGeExtents3d& pickBox)
    : m_view(view), m_model(model), m_modelOrder(modelOrder), m_tester(tester), m_feed(feed), m_project(project),
      m_layerVisible(layerVisible), m_wholly(wholly), m_pickBox(pickBox)
  {
  }

  // False where the node is not hit.
  bool pick(OdGsNode* pNode, Hit& hit);

private:
  void plainRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, OdGsMarker& marker);
  void meshRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, const RecordToDevice& toDc, OdGsMarker& marker);
  void nearMeshFaces(const OdGiRecordedMesh& mesh, const OdGsFaceIndex& index, const RecordToDevice& toDc,
                     OdGsMarker& marker);
  void allMeshFaces(const OdGiRecordedMesh& mesh, const RecordToDevice& toDc, OdGsMarker& marker);
  void curveRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, const RecordToDevice& toDc, OdGsMarker& marker);
  Hit hitOf(const OdGsNode* pNode, const OdGiRecordedGeometry& rec, int hitRecord, OdGsMarker hitMarker) const;

  const OdGsViewImpl& m_view;
  OdGsModelImpl& m_model;
  OdUInt64 m_modelOrder;
  HitTester& m_tester;
  ClippedFeed& m_feed;
  const WorldToDevice& m_project;
  LayerFilter& m_layerVisible;
  bool m_wholly;
  const OdGeExtents3d& m_pickBox;
  std::vector<P2> m_poly;
  OdGePoint3dArray m_conic;
  std::vector<OdUInt32> m_nearFaces;
};

bool NodePicker::pick(OdGsNode* pNode, Hit& hit)
{
  if (!m_model.showsIn(pNode, &m_view) || m_layerVisible.hidesWhole(pNode->id()))
    return false;
  const OdGiRecordedGeometry& rec = pNode->recording();
  if (rec.isEmpty())
    return false;
  m_tester.begin();
  const auto& clips = rec.clipBoundaries();
  ClipChains regions(clips);
  int hitRecord = -1;
  OdGsMarker hitMarker = kNullSubentIndex;
  double best = std::numeric_limits<double>::max();
  const auto& records = rec.records();
  for (size_t ri = 0; ri < records.size() && !m_tester.decided(); ++ri)
  {
    const OdGiRecord& r = records[ri];
    const OdGiTraitsData& traits = rec.traitsOf(r);
    if (!m_layerVisible(traits.layer))
      continue;
    const bool wasHit = m_tester.hit();
    const double before = m_tester.distance();
    OdGsMarker marker = r.marker;
    if (r.clipIndex >= 0 && !r.deviceCoords)
    {
      // Only what lies inside the boundaries counts.
      m_feed.setRegions(regions.of(r.clipIndex));
      feedClipped(r, m_feed, m_tester, marker);
    }
    else
      plainRecord(pNode, ri, r, marker);
    if (!m_wholly && m_tester.hit() && (!wasHit || m_tester.distance() < before) && m_tester.distance() < best)
    {
      best = m_tester.distance();
      hitRecord = int(ri);
      hitMarker = marker;
    }
  }
  if (!m_tester.hit())
    return false;
  if (hitRecord < 0)
  {
    hitRecord = 0;
    hitMarker = records[0].marker;
  }
  hit = hitOf(pNode, rec, hitRecord, hitMarker);
  return true;
}

// A record without clip boundaries.
void NodePicker::plainRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, OdGsMarker& marker)
{
  const RecordToDevice toDc{r, m_project};
  switch (r.kind)
  {
  case OdGiRecord::kXline:
  case OdGiRecord::kRay:
  {
    P2 a, b;
    if (r.points.size() >= 2 && toDc(r.points[0], a) && toDc(r.points[1], b))
      m_tester.infinite(a, b, r.kind == OdGiRecord::kRay);
    break;
  }
  case OdGiRecord::kShell:
  case OdGiRecord::kMesh:
    meshRecord(pNode, ri, r, toDc, marker);
    break;
  case OdGiRecord::kText:
  case OdGiRecord::kImage:
  case OdGiRecord::kPolygon:
  case OdGiRecord::kCircle:
  case OdGiRecord::kCircularArc:
  case OdGiRecord::kEllipArc:
  case OdGiRecord::kNurbs:
  case OdGiRecord::kPolyline:
  case OdGiRecord::kShape:
    curveRecord(pNode, ri, r, toDc, marker);
    break;
  }
}

void NodePicker::meshRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, const RecordToDevice& toDc,
                            OdGsMarker& marker)
{
  const OdGiRecordedMesh& mesh = *r.mesh;
  // A large one is tested only on the faces near the pick (any face
  // touching it will do, so not where it must lie wholly inside).
  const OdGsFaceIndex* pIndex = !m_wholly && m_pickBox.isValidExtents() && !r.deviceCoords
                                    ? m_model.faceIndex(pNode, OdUInt32(ri), mesh)
                                    : nullptr;
  if (pIndex)
    nearMeshFaces(mesh, *pIndex, toDc, marker);
  else
    allMeshFaces(mesh, toDc, marker);
}

void NodePicker::nearMeshFaces(const OdGiRecordedMesh& mesh, const OdGsFaceIndex& index, const RecordToDevice& toDc,
                               OdGsMarker& marker)
{
  index.query(m_pickBox.minPoint().x, m_pickBox.minPoint().y, m_pickBox.maxPoint().x, m_pickBox.maxPoint().y,
              m_nearFaces);
  std::vector<P2>& poly = m_poly;
  for (OdUInt32 f : m_nearFaces)
  {
    poly.clear();
    auto corner = [&](OdInt32 v) {
      P2 q;
      if (v >= 0 && v < OdInt32(mesh.vertices.size()) && toDc(mesh.vertices[v], q))
        poly.push_back(q);
    };
    if (mesh.isMesh())
    {
      const OdInt32 row = OdInt32(f) / (mesh.columns - 1), col = OdInt32(f) % (mesh.columns - 1);
      const OdInt32 a = row * mesh.columns + col;
      corner(a);
      corner(a + 1);
      corner(a + mesh.columns + 1);
      corner(a + mesh.columns);
    }
    else
    {
      const OdInt32* fl = mesh.faceList.getPtr() + index.faceStart(f);
      for (OdInt32 k = 1; k <= fl[0]; ++k)
        corner(fl[k]);
    }
    testMeshFace(m_tester, mesh, f, marker, [&] { m_tester.area(poly.data(), int(poly.size())); });
    if (m_tester.decided())
      break;
  }
}

void NodePicker::allMeshFaces(const OdGiRecordedMesh& mesh, const RecordToDevice& toDc, OdGsMarker& marker)
{
  std::vector<P2>& poly = m_poly;
  std::vector<P2> dc(mesh.vertices.size());
  std::vector<char> ok(mesh.vertices.size());
  for (size_t i = 0; i < dc.size(); ++i)
    ok[i] = toDc(mesh.vertices[i], dc[i]);
  size_t face = 0;
  forEachMeshFace(mesh, [&](const OdInt32* loop, int count) {
    poly.clear();
    for (int k = 0; k < count; ++k)
      if (ok[loop[k]])
        poly.push_back(dc[loop[k]]);
    testMeshFace(m_tester, mesh, face++, marker, [&] { m_tester.area(poly.data(), int(poly.size())); });
  });
}

// A circle's, arc's or ellipse's points at a quarter pixel of the view: the
// recorded ones are as fine as the view that recorded them was, which may
// have shown the curve smaller than a pixel. False for other records.
bool conicPointsForPick(const OdGiRecord& r, const WorldToDevice& project, OdGePoint3dArray& out)
{
  if (r.deviceCoords ||
      (r.kind != OdGiRecord::kCircle && r.kind != OdGiRecord::kCircularArc && r.kind != OdGiRecord::kEllipArc))
    return false;
  P2 c, a, b;
  if (!project(r.center, c) || !project(r.center + r.majorAxis, a) || !project(r.center + r.minorAxis, b))
    return false;
  const double size = std::max(r.majorAxis.length(), r.minorAxis.length());
  const double pixels = std::max(std::hypot(a.x - c.x, a.y - c.y), std::hypot(b.x - c.x, b.y - c.y));
  if (!(size > 0.0) || !(pixels > 0.0) || !std::isfinite(pixels))
    return false;
  const double sweep = r.endAngle - r.startAngle;
  out.clear();
  odgiTessellateConic(r.center, r.majorAxis, r.minorAxis, r.startAngle, sweep, 0.25 * size / pixels, out);
  odgiCloseConicOutline(out, std::fabs(sweep) >= 2.0 * 3.14159265358979323846 - 1e-12, r.arcType, r.center);
  return !out.isEmpty();
}

// Texts, images, areas and curves: their outline, or their area where filled.
void NodePicker::curveRecord(OdGsNode* pNode, size_t ri, const OdGiRecord& r, const RecordToDevice& toDc,
                             OdGsMarker& marker)
{
  const bool filledArea = isFilledArea(r);
  // A long polyline is tested only on the segments near the pick.
  const OdGsFaceIndex* pSegments = r.kind == OdGiRecord::kPolyline && !filledArea && !m_wholly &&
                                           m_pickBox.isValidExtents() && !r.deviceCoords
                                       ? m_model.segmentIndex(pNode, OdUInt32(ri), r.points)
                                       : nullptr;
  if (pSegments)
  {
    pSegments->query(m_pickBox.minPoint().x, m_pickBox.minPoint().y, m_pickBox.maxPoint().x, m_pickBox.maxPoint().y,
                     m_nearFaces);
    for (OdUInt32 i : m_nearFaces)
    {
      P2 a, b;
      if (!toDc(r.points[i], a) || !toDc(r.points[i + 1], b))
        continue;
      const bool was = m_tester.hit();
      const double d0 = m_tester.distance();
      m_tester.segment(a, b);
      if (r.baseSubEntMarker >= 0 && m_tester.hit() && (!was || m_tester.distance() < d0))
        marker = r.baseSubEntMarker + OdGsMarker(i);
    }
    return;
  }
  std::vector<P2>& poly = m_poly;
  poly.clear();
  const auto project = [&](const OdGePoint3d& p) {
    P2 q;
    if (toDc(p, q))
      poly.push_back(q);
  };
  if (conicPointsForPick(r, m_project, m_conic))
    std::for_each(m_conic.begin(), m_conic.end(), project);
  else
    std::for_each(r.points.begin(), r.points.end(), project);
  if (poly.empty())
    return;
  if (filledArea)
    m_tester.area(poly.data(), int(poly.size()));
  else if (poly.size() == 1)
    m_tester.point(poly[0]);
  else
  {
    bool allSame = true;
    for (const P2& q : poly)
      allSame = allSame && q.x == poly[0].x && q.y == poly[0].y;
    if (allSame)
      m_tester.point(poly[0]);
    else
    {
      for (size_t i = 0; i + 1 < poly.size(); ++i)
      {
        const bool was = m_tester.hit();
        const double d0 = m_tester.distance();
        m_tester.segment(poly[i], poly[i + 1]);
        if (r.baseSubEntMarker >= 0 && m_tester.hit() && (!was || m_tester.distance() < d0))
          marker = r.baseSubEntMarker + OdGsMarker(i);
      }
      if (r.kind == OdGiRecord::kPolygon)
        m_tester.segment(poly.back(), poly.front());
    }
  }
}

// The chain from the top-level drawable to the drawable of the hit record.
Hit NodePicker::hitOf(const OdGsNode* pNode, const OdGiRecordedGeometry& rec, int hitRecord,
                      OdGsMarker hitMarker) const
{
  const auto& records = rec.records();
  Hit hit;
  hit.order = (m_modelOrder << 48) + pNode->sequence();
  hit.distance = m_tester.distance();
  hit.node = pNode;
  hit.record = hitRecord;
  std::vector<OdInt32> chain;
  for (OdInt32 d = records[hitRecord].drawableIndex; d >= 0; d = rec.drawables()[d].parent)
    chain.push_back(d);
  if (chain.empty())
    chain.push_back(-1);
  std::reverse(chain.begin(), chain.end());
  for (size_t k = 0; k < chain.size(); ++k)
  {
    const OdInt32 d = chain[k];
    OdDbStub* id = d >= 0 && size_t(d) < pNode->drawableIds().size() ? pNode->drawableIds()[d] : pNode->id();
    const OdGiDrawable* pDrawable = nullptr;
    // A transient drawable goes to the reactor only where the model holds
    // it (the top one): a nested one may be gone since it was recorded.
    if (!id && k == 0)
      pDrawable = pNode->underlyingDrawable();
    hit.ids.push_back(id);
    hit.drawables.push_back(pDrawable);
    hit.markers.push_back(k + 1 < chain.size() ? rec.drawables()[chain[k + 1]].markerInParent : hitMarker);
    hit.transforms.push_back(d >= 0 ? rec.drawables()[d].modelToWorld : OdGeMatrix3d::kIdentity);
  }
  return hit;
}

// The device depth (smaller is nearer) of the record's point drawn nearest
// to the pick's centre: of two hits as near the centre, the one in front.
double depthNearPick(const OdGiRecord& r, const OdGeMatrix3d& w2d, const P2& centre)
{
  if (r.deviceCoords)
    return -std::numeric_limits<double>::max();
  double best = std::numeric_limits<double>::max(), depth = std::numeric_limits<double>::max();
  const auto look = [&](const OdGePoint3d& p) {
    const double w = w2d.entry[3][0] * p.x + w2d.entry[3][1] * p.y + w2d.entry[3][2] * p.z + w2d.entry[3][3];
    if (w <= 1e-12)
      return;
    const double x = (w2d.entry[0][0] * p.x + w2d.entry[0][1] * p.y + w2d.entry[0][2] * p.z + w2d.entry[0][3]) / w;
    const double y = (w2d.entry[1][0] * p.x + w2d.entry[1][1] * p.y + w2d.entry[1][2] * p.z + w2d.entry[1][3]) / w;
    const double z = (w2d.entry[2][0] * p.x + w2d.entry[2][1] * p.y + w2d.entry[2][2] * p.z + w2d.entry[2][3]) / w;
    const double d = std::hypot(x - centre.x, y - centre.y);
    if (d < best || (d == best && z < depth))
    {
      best = d;
      depth = z;
    }
  };
  if (r.mesh)
    std::for_each(r.mesh->vertices.begin(), r.mesh->vertices.end(), look);
  else
    std::for_each(r.points.begin(), r.points.end(), look);
  return depth;
}

// Hits as near the pick's centre as the nearest, ordered front to back (a
// roof before the ground it stands on); equal depths keep their order.
void frontFirstAmongNearest(std::vector<Hit>& hits, const OdGeMatrix3d& w2d, const P2& centre)
{
  size_t tied = 1;
  while (tied < hits.size() && hits[tied].distance <= hits[0].distance + 1e-9)
    ++tied;
  if (tied < 2)
    return;
  for (size_t i = 0; i < tied; ++i)
  {
    Hit& hit = hits[i];
    const OdGiRecordedGeometry rec = hit.node->recording();
    const auto& records = rec.records();
    hit.depth = hit.record >= 0 && size_t(hit.record) < records.size()
                    ? depthNearPick(records[size_t(hit.record)], w2d, centre)
                    : std::numeric_limits<double>::max();
  }
  std::stable_sort(hits.begin(), hits.begin() + std::ptrdiff_t(tied),
                   [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
}

// Hands the hits to the reactor, in order, until it asks to stop.
void reportHits(const OdGsViewImpl* pView, const std::vector<Hit>& hits, OdGsSelectionReactor* pReactor)
{
  for (const Hit& hit : hits)
  {
    std::vector<PathNode> nodes(hit.ids.size());
    std::vector<OdGiDrawableDesc> descs(hit.ids.size());
    for (size_t k = 0; k < nodes.size(); ++k)
    {
      nodes[k].m_pParent = k ? &nodes[k - 1] : nullptr;
      nodes[k].m_id = hit.ids[k];
      nodes[k].m_pDrawable = hit.drawables[k];
      nodes[k].m_marker = hit.markers[k];
      nodes[k].m_modelToWorld = hit.transforms[k];
      descs[k].pParent = k ? &descs[k - 1] : nullptr;
      descs[k].persistId = hit.ids[k];
      descs[k].pTransientDrawable = hit.drawables[k];
      descs[k].markerToReplace = hit.markers[k];
    }
    OdStaticRxObject<HitViewport> hitViewport(pView, nodes.back().m_modelToWorld);
    const OdUInt32 answer = pReactor->selected(nodes.back(), hitViewport);
    if (answer == OdGsSelectionReactor::kNotImplemented)
    {
      if (!pReactor->selected(descs.back()))
        break;
    }
    else if (answer == OdGsSelectionReactor::kBreak)
      break;
  }
}
}

// Selection -----------------------------------------------------------------------------

void OdGsViewImpl::select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor, SelectionMode mode)
{
  switch (mode)
  {
  case kWindow:
  case kCrossing:
  case kFence:
  case kWPoly:
  case kCPoly:
  case kPoint:
    break;
  default:
    throw OdError(eNotImplementedYet);
  }
  if (!pReactor || !pts || nPoints <= 0)
    return;

  PickShape pick;
  if (!pickShape(pts, nPoints, mode, m_aperture, pick))
    return;
  HitTester tester(pick.kind, pick.shape, pick.wholly, pick.center);
  tester.setWantDistance(mode == kPoint);

  const WorldToDevice project{worldToDeviceMatrix()};
  OdGeMatrix3d d2w;
  const bool invertible = project.w2d.inverse(d2w, 1e-300);
  ClippedFeed feed(tester, project);
  LayerFilter layerVisible(*this);

  std::vector<Hit> hits;
  OdUInt64 modelOrder = 0;
  for (OdGsModelImpl* pModel : models())
  {
    ++modelOrder;
    pModel->setContext(userGiContext());
    std::vector<OdGsNode*> candidates;
    OdGeExtents3d pickBox;  // world XY of the shape's prism, where the view is parallel
    pickCandidates(*this, m_perspective, *pModel, invertible, project.w2d, d2w, pick, candidates, pickBox);
    NodePicker picker(*this, *pModel, modelOrder, tester, feed, project, layerVisible, pick.wholly, pickBox);
    for (OdGsNode* pNode : candidates)
    {
      Hit hit;
      if (picker.pick(pNode, hit))
        hits.push_back(std::move(hit));
    }
  }

  if (mode == kPoint)
  {
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    });
    frontFirstAmongNearest(hits, project.w2d, pick.center);
  }
  else
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.order < b.order; });
  reportHits(this, hits, pReactor);
}
