// The fence's parts: outlines, the column with its cap and the board as
// templates at the origin, the rails and X boards in place between the
// columns, and the gate leaves.
#include "kvnFenceParts.h"

#include "CEntityMeshManager.h"
#include "kvnDbFence.h"
#include "kvnFieldEntityUnitTransform.h"

#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnOCTexturedPrisms.h"
#include "kvnTextureSpace.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Pln.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <vector>

namespace {

// UV shift from one part variant to the next, and between scrambled gate boards: variant 3 is
// meshed at 3 x 0.055 = 0.165.
constexpr double kUVStep = 0.055;
constexpr double kAngularDeflection = 0.52;
constexpr double kCreaseAngle = 80.0;

// Collects the edges of an outline; any edge that cannot be made gives an
// empty wire.
class WireBuilder
{
public:
  // Coincident ends add no edge and do not count as a failure, so an outline whose corners fall
  // together can still close.
  void line(const gp_Pnt& a, const gp_Pnt& b)
  {
    if (a.Distance(b) < 1e-12)
      return;
    GC_MakeSegment segment(a, b);
    if (!segment.IsDone())
    {
      m_failed = true;
      return;
    }
    add(BRepBuilderAPI_MakeEdge(segment.Value()));
  }
  void arc(const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& b)
  {
    GC_MakeArcOfCircle arc(a, m, b);
    if (!arc.IsDone())
    {
      m_failed = true;
      return;
    }
    add(BRepBuilderAPI_MakeEdge(arc.Value()));
  }
  // Edges join in the order they were added and each must touch the wire so far, so callers trace
  // an outline end to end. prismOf and fenceStraightMember turn the null wire of a failure into a
  // null shape.
  TopoDS_Wire wire()
  {
    if (m_failed || m_edges.empty())
      return TopoDS_Wire();
    BRepBuilderAPI_MakeWire maker;
    for (const TopoDS_Edge& e : m_edges)
      maker.Add(e);
    return maker.IsDone() ? maker.Wire() : TopoDS_Wire();
  }

private:
  void add(BRepBuilderAPI_MakeEdge&& edge)
  {
    if (!edge.IsDone())
      m_failed = true;
    else
      m_edges.push_back(edge.Edge());
  }
  std::vector<TopoDS_Edge> m_edges;
  bool m_failed = false;
};

// The point halfway along the quarter arc of the circle about centre from a to b.
gp_Pnt arcMiddle(const gp_Pnt& centre, const gp_Pnt& a, const gp_Pnt& b)
{
  // The chord's midpoint is pushed out to the radius: centre (0, 0), a (1, 0) and b (0, 1) give
  // (0.5, 0.5), then about (0.707, 0.707).
  const gp_Pnt mid((a.XYZ() + b.XYZ()) * 0.5);
  gp_Vec dir(centre, mid);
  const double r = centre.Distance(a);
  // When a and b lie opposite each other the midpoint is the centre itself and gives no direction
  // to normalize.
  if (dir.Magnitude() < 1e-12)
    return mid;
  return centre.Translated(dir.Normalized() * r);
}

// Fills the wire and extrudes the face. A null wire or a failed step gives a null shape, so
// callers can nest the outline call and test the result once.
TopoDS_Shape prismOf(const TopoDS_Wire& wire, const gp_Vec& along)
{
  if (wire.IsNull())
    return TopoDS_Shape();
  BRepBuilderAPI_MakeFace face(wire, false);
  if (!face.IsDone())
    return TopoDS_Shape();
  BRepPrimAPI_MakePrism prism(face.Face(), along);
  return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
}

// Passes a null shape through, so it can wrap prismOf directly. The last argument of the transform
// copies the geometry, leaving the shape passed in where it was.
TopoDS_Shape moved(const TopoDS_Shape& shape, const OdGePoint3d& by)
{
  if (shape.IsNull())
    return shape;
  gp_Trsf t;
  t.SetTranslation(gp_Vec(by.x, by.y, by.z));
  return BRepBuilderAPI_Transform(shape, t, true).Shape();
}

gp_Pnt pnt(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }

} // namespace

// Gives each build a manager of its own, so clearing it between parts cannot touch faces gathered
// by another build.
kvnFenceParts::Textures kvnFenceParts::newManager() const
{
  Textures manager = std::make_shared<kvnOCTextureManager>();
  manager->Init(m_materials);
  return manager;
}

// Rectangle centred on (cx, cy) with full sizes sx and sy; the last argument closes it back to the
// first corner.
TopoDS_Wire kvnFenceParts::polygon(double cx, double cy, double sx, double sy, double z)
{
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(cx - sx / 2, cy - sy / 2, z), gp_Pnt(cx - sx / 2, cy + sy / 2, z),
                                     gp_Pnt(cx + sx / 2, cy + sy / 2, z), gp_Pnt(cx + sx / 2, cy - sy / 2, z), true);
  return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
}

// Two half-circle arcs from the leftmost point to the rightmost and back. With half set, the +y
// arc is closed by the diameter instead, so the flat side lies on y = cy.
TopoDS_Wire kvnFenceParts::circle(double cx, double cy, double d, double z, bool half)
{
  const double r = d / 2;
  const gp_Pnt L(cx - r, cy, z), T(cx, cy + r, z), R(cx + r, cy, z), B(cx, cy - r, z);
  WireBuilder w;
  w.arc(L, T, R);
  if (half)
    w.line(R, L);
  else
    w.arc(R, B, L);
  return w.wire();
}

TopoDS_Wire kvnFenceParts::trunk(double cx, double cy, double s, double z)
{
  const double hx = 0.4 * s, hy = 0.5 * s, rho = 0.1 * std::min(s, 0.8 * s);
  auto P = [&](double x, double y) { return gp_Pnt(cx + x, cy + y, z); };
  WireBuilder w;
  // Corners from bottom-left, counter-clockwise about the left side first.
  w.arc(P(-hx + rho, -hy), arcMiddle(P(-hx + rho, -hy + rho), P(-hx + rho, -hy), P(-hx, -hy + rho)), P(-hx, -hy + rho));
  w.line(P(-hx, -hy + rho), P(-hx, hy - rho));
  w.arc(P(-hx, hy - rho), arcMiddle(P(-hx + rho, hy - rho), P(-hx, hy - rho), P(-hx + rho, hy)), P(-hx + rho, hy));
  w.line(P(-hx + rho, hy), P(hx - rho, hy));
  w.arc(P(hx - rho, hy), arcMiddle(P(hx - rho, hy - rho), P(hx - rho, hy), P(hx, hy - rho)), P(hx, hy - rho));
  w.line(P(hx, hy - rho), P(hx, -hy + rho));
  w.arc(P(hx, -hy + rho), arcMiddle(P(hx - rho, -hy + rho), P(hx, -hy + rho), P(hx - rho, -hy)), P(hx - rho, -hy));
  w.line(P(hx - rho, -hy), P(-hx + rho, -hy));
  return w.wire();
}

// Board outline in the plane at y, standing on z and centred on x: up the left side, over the
// styled top, down the right side and back. Negative sizes count as positive, so callers may pass
// a height difference of either sign.
TopoDS_Wire kvnFenceParts::boardWire(double x, double y, double z, bool stepExtension, int style, double w,
                                     double h) const
{
  const SFenceParameters& p = m_params;
  w = std::fabs(w);
  double H = std::fabs(h);
  if (stepExtension && p.Stepped)
    H += p.MaxStep;
  // Height of the shaped top; the straight sides end at b, which is k below the top T. Styles not
  // listed keep 0 and get a flat top.
  double k = 0.0;
  switch (style)
  {
  case SFenceParameters::kRound:
  case SFenceParameters::kChamfer:
    k = w / 2;
    break;
  case SFenceParameters::kGothic:
  case SFenceParameters::kModern:
    k = w;
    break;
  case SFenceParameters::kFrenchGothic:
    k = 1.5 * w;
    break;
  case SFenceParameters::kRoundedFillet:
    k = w / 4;
    break;
  default:
    break;
  }
  // The straight part has to be at least as long as the board is wide, else the top turns square.
  // A Gothic board 0.1 wide has k = 0.1 and so needs a height of 0.2.
  if (k + w > H)
  {
    k = 0.0;
    style = SFenceParameters::kSquare;
  }
  const double b = H - k, T = z + H;
  auto P = [&](double px, double pz) { return gp_Pnt(px, y, pz); };
  const gp_Pnt P0 = P(x - w / 2, z), P1 = P(x - w / 2, z + b), P2 = P(x + w / 2, z + b), P3 = P(x + w / 2, z);
  WireBuilder wire;
  wire.line(P0, P1);
  switch (style)
  {
  // With k at half the width the arc is a true semicircle: for w = 0.1 it rises 0.05 over a half
  // width of 0.05.
  case SFenceParameters::kRound:
    wire.arc(P1, P(x, T), P2);
    break;
  case SFenceParameters::kChamfer:
  case SFenceParameters::kGothic:
  {
    // Half the flat left at the tip: a third of the width for the chamfer, a fifth for the Gothic
    // point.
    const double half = style == SFenceParameters::kChamfer ? w / 6 : w / 10;
    wire.line(P1, P(x - half, T));
    wire.line(P(x - half, T), P(x + half, T));
    wire.line(P(x + half, T), P2);
    break;
  }
  case SFenceParameters::kRoundedFillet:
  {
    // The arcs are centred on the board's outer top corners, so the corners are scooped inwards,
    // not rounded outwards. With k = w / 4 the flat between them is half the width.
    const gp_Pnt a = P(x - w / 2 + k, T), c = P(x + w / 2 - k, T);
    wire.arc(P1, arcMiddle(P(x - w / 2, T), P1, a), a);
    wire.line(a, c);
    wire.arc(c, arcMiddle(P(x + w / 2, T), c, P2), P2);
    break;
  }
  case SFenceParameters::kFrenchGothic:
  {
    // A semicircular notch of radius n is cut into each side just above the straight part, then
    // the sides slope to a flat a third of the width. For w = 0.1, k is 0.15 and n is 0.03, so the
    // notch is 0.06 high.
    const double n = k / 5;
    const gp_Pnt notchL = P(x - w / 2, z + b + 2 * n), notchR = P(x + w / 2, z + b + 2 * n);
    wire.arc(P1, P(x - w / 2 + n, z + b + n), notchL);
    wire.line(notchL, P(x - w / 6, T));
    wire.line(P(x - w / 6, T), P(x + w / 6, T));
    wire.line(P(x + w / 6, T), notchR);
    wire.arc(notchR, P(x + w / 2 - n, z + b + n), P2);
    break;
  }
  case SFenceParameters::kModern:
  {
    // Notches of radius n, short upright sides, then scooped corners of radius q. topL and topR
    // sit at x -/+ q, which is q in from the edges just because q is a quarter of the width;
    // another ratio would need other points for the arcs to stay circular.
    const double n = k / 6, q = w / 4;
    const gp_Pnt notchL = P(x - w / 2, z + b + 2 * n), notchR = P(x + w / 2, z + b + 2 * n);
    const gp_Pnt sideL = P(x - w / 2, T - q), sideR = P(x + w / 2, T - q), topL = P(x - q, T), topR = P(x + q, T);
    wire.arc(P1, P(x - w / 2 + n, z + b + n), notchL);
    wire.line(notchL, sideL);
    wire.arc(sideL, arcMiddle(P(x - w / 2, T), sideL, topL), topL);
    wire.line(topL, topR);
    wire.arc(topR, arcMiddle(P(x + w / 2, T), topR, sideR), sideR);
    wire.line(sideR, notchR);
    wire.arc(notchR, P(x + w / 2 - n, z + b + n), P2);
    break;
  }
  default:
    wire.line(P1, P2);
    break;
  }
  wire.line(P2, P3);
  wire.line(P3, P0);
  return wire.wire();
}

// Meshes what the manager holds into the cache and returns the index callers keep as the first
// mesh; a negative one means none. The same offset is used for both UV directions. With together
// set, the members gathered in one manager are meshed as a unit, as buildRails needs.
int kvnFenceParts::meshInto(CEntityMeshManager& cache, const Textures& manager, bool allowDrawing, bool swapUV,
                            double offset, bool together) const
{
  const double deflection = kvnFieldEntityUnitTransform::getDefaultDistance(m_db, 0.03);
  if (together)
    return cache.addTextureManagerMeshedTogether(manager, deflection, kAngularDeflection, allowDrawing, false, swapUV,
                                                 offset, offset, 0, kCreaseAngle);
  return cache.addTextureManager(manager, deflection, kAngularDeflection, allowDrawing, false, swapUV, offset, offset, 0,
                                 kCreaseAngle);
}

// Fills the column rows of the groups: the body, then the caps its CapType asks for, stacked
// upwards. The variants count must not exceed kvnFencePartGroups::kVariants, since slot does no
// range check: slot(row, 15) is variant 0 of the next row.
void kvnFenceParts::buildColumn(CEntityMeshManager& cache, int variants, kvnFencePartGroups& groups) const
{
  const SFenceParameters& p = m_params;
  std::shared_ptr<kvnOCTextureManager> manager = newManager();
  TopoDS_Wire outline;
  // Footprint the slab and pyramid caps are sized from; each known column type replaces it with
  // its own extents.
  double sx = 0.1, sy = 0.1;
  switch (p.ColumnType)
  {
  case SFenceParameters::kRectangular:
    outline = polygon(0, 0, p.ColumnWidth, p.ColumnLenght, 0);
    sx = p.ColumnWidth;
    sy = p.ColumnLenght;
    break;
  case SFenceParameters::kCircular:
    outline = circle(0, 0, p.ColumnDiameter, 0, false);
    sx = sy = p.ColumnDiameter;
    break;
  case SFenceParameters::kTrunk:
    outline = trunk(0, 0, p.ColumnDiameter, 0);
    sx = 0.8 * p.ColumnDiameter;
    sy = p.ColumnDiameter;
    break;
  default:
    break;
  }
  // An unknown column type ends here too, without a body or caps, and the groups stay as the
  // caller passed them.
  if (outline.IsNull())
    return;
  const TopoDS_Shape body = prismOf(outline, gp_Vec(0, 0, p.BuildHeight));
  if (body.IsNull())
    return;
  manager->MakePrismGenerated(body, p.BuildHeight, 0.0);
  // A circular body gets a texture space wound round its own axis; the other sections keep what
  // MakePrismGenerated set up.
  if (p.ColumnType == SFenceParameters::kCircular)
    manager->setTexturedSpace(2, std::make_shared<kvnTextureSpaceFromCylinder>(gp_Pnt(0, 0, 0),
                                                                               gp_Pnt(0, 0, p.BuildHeight),
                                                                               p.ColumnDiameter / 2));
  manager->setMaterialRefID(1);
  // The variants share one shape and differ by the UV shift alone, so each needs its own meshes
  // and its own slot.
  for (int i = 0; i < variants; ++i)
    groups.slot(kvnDbFence::kColumnBodies, i) = meshInto(cache, manager, false, true, kUVStep * i);

  // Running height of the next part's underside. The slab raises it by its thickness, so a pyramid
  // or sphere above it needs no case of its own.
  double c = p.BuildHeight;
  const bool slab = p.CapType == SFenceParameters::kCapPrism || p.CapType == SFenceParameters::kCapPrismPyramid ||
                    p.CapType == SFenceParameters::kCapPrismSphere;
  if (slab)
  {
    manager->Clear();
    // CapExtraWide is added to the full width, so the slab overhangs by half of it on each side.
    manager->AddAllFaces(prismOf(polygon(0, 0, sx + p.CapExtraWide, sy + p.CapExtraWide, c),
                                 gp_Vec(0, 0, p.CapTickness)));
    manager->setMaterialRefID(3);
    for (int i = 0; i < variants; ++i)
      groups.slot(kvnDbFence::kPrismCaps, i) = meshInto(cache, manager, false, true, kUVStep * i);
    c += p.CapTickness;
  }
  if (p.CapType == SFenceParameters::kCapPyramid || p.CapType == SFenceParameters::kCapPrismPyramid)
  {
    manager->Clear();
    kvnOCTexturedPrisms::ocMakePyramid(p.CapHeight, gp_Pnt(0, 0, c), sx, sy, manager);
    manager->setMaterialRefID(4);
    // Pyramid and sphere caps are meshed anew for each variant with no UV shift, so that every
    // variant has an index in these rows as well.
    for (int i = 0; i < variants; ++i)
      groups.slot(kvnDbFence::kPyramidCaps, i) = meshInto(cache, manager, false, false, 0.0);
  }
  if (p.CapType == SFenceParameters::kCapSphere || p.CapType == SFenceParameters::kCapPrismSphere)
  {
    manager->Clear();
    const double r = std::fabs(p.CapDiameter / 2);
    // The centre is lifted by the radius so the sphere rests on the part below: with c = 2.1 and a
    // diameter of 0.3 it reaches from 2.1 to 2.4.
    manager->AddAllFaces(BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(0, 0, c + r), gp_Dir(0, 0, 1)), r).Shape());
    manager->setMaterialRefID(5);
    for (int i = 0; i < variants; ++i)
      groups.slot(kvnDbFence::kSphereCaps, i) = meshInto(cache, manager, false, false, 0.0);
  }
}

// Adds one board to the manager without clearing it, so a caller that reuses a manager clears it
// first. The board runs from position up by h - lower; round tells the caller to swap UV when
// meshing. If the shape fails, nothing is added and round stays false.
void kvnFenceParts::buildBoardShape(Textures& manager, bool stepExtension, int section, int style, double w, double t,
                                    double d, double h, double lower, const OdGePoint3d& position, bool& round) const
{
  const SFenceParameters& p = m_params;
  round = false;
  if (section == SFenceParameters::kBoardCircular || section == SFenceParameters::kBoardSemiCircular)
  {
    const bool semi = section == SFenceParameters::kBoardSemiCircular;
    // The outline is extruded by this length, so a lower offset above the height must not turn the
    // board upside down.
    double L = std::fabs(h - lower);
    if (stepExtension && p.Stepped)
      L += p.MaxStep;
    // Centres the half circle's depth on the board line: for d = 0.2 the flat side lies at y =
    // -0.05 and the crown at 0.05.
    const double e = semi ? d / 4 : 0.0;
    const TopoDS_Shape board = moved(prismOf(circle(0, -e, d, 0, semi), gp_Vec(0, 0, L)), position);
    if (board.IsNull())
      return;
    manager->MakePrismGenerated(board, position.z + L, position.z);
    manager->setTexturedSpace(2, std::make_shared<kvnTextureSpaceFromCylinder>(gp_Pnt(0, 0, 0),
                                                                               gp_Pnt(0, 0, p.BuildHeight), d / 2));
    round = true;
    return;
  }
  // The outline is drawn at -t / 2 and extruded by t, which centres the thickness on the position.
  // The lengthening for a stepped fence happens in boardWire here, and above for round boards.
  const TopoDS_Shape board =
    moved(prismOf(boardWire(0, -t / 2, 0, stepExtension, style, w, h - lower), gp_Vec(0, t, 0)), position);
  if (!board.IsNull())
    manager->AddAllFaces(board);
}

// Fills the board row with one template per variant, under the same limit on variants as
// buildColumn.
void kvnFenceParts::buildBoard(CEntityMeshManager& cache, int variants, kvnFencePartGroups& groups) const
{
  const SFenceParameters& p = m_params;
  std::shared_ptr<kvnOCTextureManager> manager = newManager();
  bool round = false;
  // Built at the origin with the lower offset only taken off the length, so the template starts at
  // z = 0 and whoever places it has to add the offset. This call must come before the meshing,
  // which takes its UV swap from round.
  buildBoardShape(manager, true, p.BoardVType, p.BoardVStyle, p.BoardVWidth, p.BoardVTickness, p.BoardVDiameter,
                   p.BoardVHeight, p.BoardVLowerOffset, OdGePoint3d::kOrigin, round);
  manager->setMaterialRefID(0);
  for (int i = 0; i < variants; ++i)
    groups.slot(kvnDbFence::kBoards, i) = meshInto(cache, manager, false, round, kUVStep * i);
}

// Rebuilds the cache from the column positions: a rail set for each run between neighbours, and
// crossed boards where the board type asks for them. Rails and X boards are gathered in separate
// managers because each may have a different section and so a different UV swap.
void kvnFenceParts::buildRails(CEntityMeshManager& cache, const OdArray<SFenceColumn>& columns, bool closed,
                               OdInt64 startMarker) const
{
  const SFenceParameters& p = m_params;
  cache.SetDataBase(m_db);
  cache.clear();
  cache.setStartGsMarker(startMarker);
  Textures rails = newManager();
  Textures xBoards = newManager();
  const int n = int(columns.size());
  // The cache has already been emptied, so a fence cut down to one column keeps no rails from
  // before.
  if (n < 2)
    return;
  auto span = [&](int a, int b) {
    buildRunRails(rails, columns[size_t(a)], columns[size_t(b)], p.RailDiameter);
    if (p.BoardType == SFenceParameters::kXBoards)
      buildRunXBoards(xBoards, columns[size_t(a)], columns[size_t(b)], p.BoardXDiameter);
  };
  // The closing run from the last column to the first goes in ahead of the others, so it affects
  // the order of the members in the cache.
  if (closed)
    span(n - 1, 0);
  for (int i = 1; i < n; ++i)
    span(i - 1, i);
  // A group per member: the members are meshed together.
  rails->setMaterialRefID(2);
  // Round and trunk sections carry a cylinder texture space and are meshed with UV swapped;
  // rectangular ones are not.
  meshInto(cache, rails, true, p.RailSectionType != SFenceParameters::kRectangular, 0.0, true);
  xBoards->setMaterialRefID(2);
  meshInto(cache, xBoards, true, p.BoardXType != SFenceParameters::kRectangular, 0.0, true);
}

// Adds the rails of one run at even heights between the lower and upper offsets, sloping with the
// columns unless the fence is stepped.
void kvnFenceParts::buildRunRails(Textures& manager, const SFenceColumn& ca, const SFenceColumn& cb, double d) const
{
  const SFenceParameters& p = m_params;
  // The opening from a gate's start column to its end column gets no rails; buildGates fills it
  // with leaves.
  if (ca.kind == SFenceColumn::kGateStart || cb.kind == SFenceColumn::kGateEnd)
    return;
  // In a stepped fence both ends take the higher column's level, which keeps the rails horizontal.
  double za = ca.position.z, zb = cb.position.z;
  if (p.Stepped)
    za = zb = std::max(za, zb);
  // One rail has no step to divide by.
  const double step =
    p.RailNumbers > 1 ? (p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset - p.RailHeight) / (p.RailNumbers - 1)
                      : 0.0;
  // Heights are rail centres. With a column height of 2, offsets of 0.2, a rail height of 0.1 and
  // three rails, the step is 1.5 / 2 = 0.75 and the centres are 0.25, 1.0 and 1.75, so the top
  // edge is at 1.8.
  const double first = p.RailLowerOffset + p.RailHeight / 2;
  for (int j = 0; j < p.RailNumbers; ++j)
  {
    const double up = first + j * step;
    buildMember(p.RailSectionType, manager, OdGePoint3d(ca.position.x, ca.position.y, za + up),
                OdGePoint3d(cb.position.x, cb.position.y, zb + up), d, p.RailWidth, p.RailHeight, true);
  }
}

// Adds two crossing diagonals between the centre heights of the lowest and highest rail, S apart,
// each end measured from its own column. The gate opening is skipped as for the rails.
void kvnFenceParts::buildRunXBoards(Textures& manager, const SFenceColumn& ca, const SFenceColumn& cb, double d) const
{
  const SFenceParameters& p = m_params;
  if (ca.kind == SFenceColumn::kGateStart || cb.kind == SFenceColumn::kGateEnd)
    return;
  const double m = p.RailHeight / 2;
  const double S = p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset - p.RailHeight;
  const OdGePoint3d& A = ca.position;
  const OdGePoint3d& B = cb.position;
  // The rectangular X board is BoardXTickness across the fence and BoardXWidth high.
  buildMember(p.BoardXType, manager, OdGePoint3d(A.x, A.y, A.z + p.RailLowerOffset + m),
              OdGePoint3d(B.x, B.y, B.z + p.RailLowerOffset + S + m), d, p.BoardXTickness, p.BoardXWidth, true);
  buildMember(p.BoardXType, manager, OdGePoint3d(A.x, A.y, A.z + p.RailLowerOffset + S + m),
              OdGePoint3d(B.x, B.y, B.z + p.RailLowerOffset + m), d, p.BoardXTickness, p.BoardXWidth, true);
}

// Picks the way a straight member is made by its section; an unknown section adds nothing. d
// counts for circular and trunk sections, w and h for rectangular ones. fastAllowed must be false
// for an upright member, which buildFastMember cannot make.
void kvnFenceParts::buildMember(int section, Textures& manager, const OdGePoint3d& s, const OdGePoint3d& e, double d,
                                double w, double h, bool fastAllowed) const
{
  switch (section)
  {
  case SFenceParameters::kCircular:
    buildSweptMember(circle(0, 0, d, 0, false), manager, s, e, d / 2);
    break;
  case SFenceParameters::kTrunk:
    buildSweptMember(trunk(0, 0, d, 0), manager, s, e, d / 2);
    break;
  case SFenceParameters::kRectangular:
    if (fastAllowed)
      buildFastMember(manager, s, e, w, h);
    else
      buildSweptMember(polygon(0, 0, w, h, 0), manager, s, e, std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2)));
    break;
  default:
    break;
  }
}

TopoDS_Shape fenceStraightMember(const TopoDS_Wire& profile, const OdGePoint3d& s, const OdGePoint3d& e)
{
  // A straight member with a fixed binormal is the prism of its placed
  // profile: the outline's x goes across the member, its y up.
  const double length = s.distanceTo(e);
  // Coincident ends give no direction, and gp_Dir throws on a zero vector.
  if (profile.IsNull() || length < 1e-12)
    return TopoDS_Shape();
  try
  {
    const gp_Dir along(e.x - s.x, e.y - s.y, e.z - s.z);
    gp_Vec up(0, 0, 1);
    // Takes the part along the member out of the vertical, so up stays square to a sloping member
    // and the profile does not roll.
    up = up - gp_Vec(along) * up.Dot(gp_Vec(along));
    // An upright member leaves nothing of the vertical, so the x axis stands in. For a member
    // along +z the outline's y then goes to +x and its x to -y, which is why a gate's upright has
    // its RailHeight along the leaf.
    if (up.Magnitude() < 1e-9)
      up = gp_Vec(1, 0, 0) - gp_Vec(along) * along.X();
    const gp_Dir across = gp_Dir(up).Crossed(along);
    // The outline's plane (x, y, normal z) goes to (across, up, along) at s.
    gp_Trsf place;
    // The target axes take along as normal and across as x, so their y is along x across, which is
    // up.
    place.SetDisplacement(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), gp_Ax3(pnt(s), along, across));
    const TopoDS_Shape placed = BRepBuilderAPI_Transform(profile, place, true).Shape();
    // The face on the known plane: no search for the wire's plane.
    BRepBuilderAPI_MakeFace face(gp_Pln(gp_Ax3(pnt(s), along, across)), TopoDS::Wire(placed), true);
    if (!face.IsDone())
      return TopoDS_Shape();
    BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(pnt(s), pnt(e)));
    return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
  }
  catch (const Standard_Failure&)
  {
    // An Open CASCADE failure costs this one member; the caller sees a null shape and goes on with
    // the rest.
    return TopoDS_Shape();
  }
}

// Adds the member as a new set of textured faces with a texture space of radius r about its own
// axis, so members gathered in one manager each keep their own space.
void kvnFenceParts::buildSweptMember(const TopoDS_Wire& profile, Textures& manager, const OdGePoint3d& s,
                                     const OdGePoint3d& e, double r) const
{
  const TopoDS_Shape solid = fenceStraightMember(profile, s, e);
  if (solid.IsNull())
    return;
  manager->newTexturedFaces();
  // Read after newTexturedFaces, so n - 1 is the index of the set just added.
  const int n = manager->nbTexturedFaces();
  manager->AddAllFacesEx(n, n - 1, solid);
  manager->setTexturedSpace(n - 1, std::make_shared<kvnTextureSpaceFromCylinder>(pnt(s), pnt(e), r));
}

void kvnFenceParts::buildFastMember(Textures& manager, const OdGePoint3d& s, const OdGePoint3d& e, double w,
                                    double h) const
{
  // The length is measured in plan, so a vertical member counts as zero long and is dropped here.
  const double dx = e.x - s.x, dy = e.y - s.y, l = std::hypot(dx, dy);
  if (l < 1e-12)
    return;
  // Half the width, turned square to the run in plan. The corners are then lowered by h / 2, so s
  // and e are the centre line of the member, as in the swept form.
  const double nx = -dy / l * std::fabs(w / 2), ny = dx / l * std::fabs(w / 2);
  const gp_Pnt sMinus(s.x - nx, s.y - ny, s.z - h / 2), sPlus(s.x + nx, s.y + ny, s.z - h / 2);
  const gp_Pnt eMinus(e.x - nx, e.y - ny, e.z - h / 2), ePlus(e.x + nx, e.y + ny, e.z - h / 2);
  double lengthA = 0.0, lengthB = 0.0;
  kvnOCTexturedPrisms::ocMakePrism(h, ePlus, eMinus, sPlus, sMinus, manager, lengthA, lengthB, false, false,
                          kvnOCTexturedPrisms::OcPrismUVAverage, true, true);
}

// Empties the cache once and then adds every placed gate to it, so the leaf indices stored in the
// gates belong to this build alone.
void kvnFenceParts::buildGates(CEntityMeshManager& cache, OdArray<SFenceGate>& gates, OdInt64 startMarker) const
{
  cache.SetDataBase(m_db);
  cache.clear();
  cache.setStartGsMarker(startMarker);
  for (SFenceGate& gate : gates)
    buildGate(cache, gate);
}

// Builds one or two leaves and stores the first mesh of each in the gate, with -1 for a leaf the
// type does not have. A gate that is not placed keeps the indices it had.
void kvnFenceParts::buildGate(CEntityMeshManager& cache, SFenceGate& gate) const
{
  if (!gate.placed)
    return;
  const double W = gate.Width, a = gate.direction;
  const double clearance = kvnFieldEntityUnitTransform::getDefaultDistance(m_db, 0.01);
  const OdGeVector3d u(std::cos(a), std::sin(a), 0.0);
  switch (gate.GateType)
  {
  case SFenceGate::kLeft:
    gate.firstLeafMesh = buildLeaf(cache, gate, gate.centre, a, W - clearance);
    gate.secondLeafMesh = -1;
    break;
  case SFenceGate::kRight:
    gate.secondLeafMesh = buildLeaf(cache, gate, gate.centre, a, W - clearance);
    gate.firstLeafMesh = -1;
    break;
  default:
    // Each leaf is centred a quarter width from the gate's centre. For W = 4 and a clearance of
    // 0.01 they are 1.99 wide at -1 and +1, leaving 0.01 between them and 0.005 at each outer end.
    gate.secondLeafMesh = buildLeaf(cache, gate, gate.centre + u * (W / 4), a, W / 2 - clearance);
    gate.firstLeafMesh = buildLeaf(cache, gate, gate.centre - u * (W / 4), a, W / 2 - clearance);
    break;
  }
}

// Builds the leaf about the origin along x, with rails, then uprights, then boards, and moves its
// meshes to p and angle a at the end. Returns the head of the leaf's mesh group, or -1 if nothing
// was meshed.
int kvnFenceParts::buildLeaf(CEntityMeshManager& cache, const SFenceGate& gate, const OdGePoint3d& p, double a,
                             double W) const
{
  if (!gate.placed)
    return -1;
  const SFenceParameters& fp = m_params;
  const bool roundRails = gate.RailSectionType != SFenceParameters::kRectangular;
  // Half the rail's height, used both for the vertical spacing and for the uprights' width along
  // the leaf.
  const double f = roundRails ? gate.RailDiameter / 2 : gate.RailHeight / 2;
  const double across = roundRails ? gate.RailDiameter / 2 : gate.RailWidth / 2;
  std::shared_ptr<kvnOCTextureManager> manager = newManager();
  // Distance between the centres of the lowest and highest rail, so the rails span G in
  // RailNumbers - 1 steps.
  const double G = fp.ColumnHeight - gate.RailLowerOffset - gate.RailUpperOffset - 2 * f;
  const double s = gate.RailNumbers > 1 ? G / (gate.RailNumbers - 1) : 0.0;
  int result = -1;
  // Each member's meshes are chained after the members before, so the leaf
  // is one group starting at the newest mesh.
  auto meshMember = [&](bool swap, double offset) {
    manager->setMaterialRefID(0);
    const int newest = meshInto(cache, manager, true, swap, offset);
    if (newest < 0)
      return;
    // The new group's tail is linked to the old head before result moves on, so following next
    // from the last result reaches every member. A member that gave no mesh leaves the chain as it
    // was.
    if (result >= 0)
      cache.connectToGroupMeshIndex(cache.getLastGroupMeshIndex(newest), result);
    result = newest;
  };
  for (int j = 0; j < gate.RailNumbers; ++j)
  {
    const double z = gate.RailLowerOffset + f + j * s;
    const bool full = j == 0 || j == gate.RailNumbers - 1;
    // The lowest and highest rail run the full width; those between stop 2 f short at each end,
    // where the uprights stand.
    const double x = full ? W / 2 : W / 2 - 2 * f;
    manager->Clear();
    buildMember(gate.RailSectionType, manager, OdGePoint3d(-x, 0, z), OdGePoint3d(x, 0, z), gate.RailDiameter,
                    gate.RailWidth, gate.RailHeight, true);
    // Drops the texture spaces set while building the rail, so the meshing with UV unswapped does
    // not use a cylinder.
    for (int g = 0; g < manager->nbTexturedFaces(); ++g)
      manager->setTexturedSpace(g, std::shared_ptr<kvnTextureSpace>());
    meshMember(false, 0.0);
  }
  for (double x : { -W / 2 + f, W / 2 - f })
  {
    manager->Clear();
    // The uprights fill the height from the top of the lowest rail to the underside of the
    // highest, and being vertical they need the swept form.
    buildMember(gate.RailSectionType, manager, OdGePoint3d(x, 0, gate.RailLowerOffset + 2 * f),
                    OdGePoint3d(x, 0, gate.RailLowerOffset + G), gate.RailDiameter, gate.RailWidth, gate.RailHeight,
                    false);
    meshMember(false, 0.0);
  }
  const double bw = gate.BoardVWidth;
  if (W > bw)
  {
    // Takes as many boards as fit at the wanted spacing, then widens the gaps to end flush. For W
    // = 2, bw = 0.1 and spacing 0.05, 1.9 / 0.15 gives 12 + 1 = 13 boards with gaps of 0.7 / 12,
    // about 0.058.
    const int n = int(std::floor((W - bw) / (bw + gate.BoardVSpacing))) + 1;
    const double gap = n > 1 ? (W - n * bw) / (n - 1) : 0.0;
    // Side picks the face of the leaf; the offset puts the back of a flat board against the
    // outside of the rails.
    const double y = (fp.Side ? 1.0 : -1.0) * (across + gate.BoardVTickness / 2);
    double offset = 0.0;
    for (int i = 0; i < n; ++i)
    {
      manager->Clear();
      bool round = false;
      // The lower offset is both taken off the length and used as the base height, so a flat
      // board's top comes to BoardVHeight. Gate boards take no step extension.
      buildBoardShape(manager, false, gate.BoardVType, gate.BoardVStyle, bw, gate.BoardVTickness,
                       gate.BoardVDiameter, gate.BoardVHeight, gate.BoardVLowerOffset,
                       OdGePoint3d(-W / 2 + bw / 2 + i * (bw + gap), y, gate.BoardVLowerOffset), round);
      meshMember(round, offset);
      if (fp.UVScrambling)
        offset += kUVStep;
    }
  }
  // Turns the leaf about the z axis through the origin first and then moves it to p; the other
  // order would swing it round the drawing's origin.
  const OdGeMatrix3d place = OdGeMatrix3d::translation(p.asVector()) * OdGeMatrix3d::rotation(a, OdGeVector3d::kZAxis);
  // Bounds the walk by the number of meshes in the cache, so a chain that loops back cannot hang
  // it. Only this leaf's chain is moved, leaving leaves built earlier in place.
  int guard = cache.getMeshCount();
  for (int i = result; i >= 0 && guard-- > 0; i = cache.getNextGroupMeshIndex(i))
  {
    kvnDbPolyMeshPtr mesh;
    if (cache.getMeshAt(i, mesh) && !mesh.isNull())
      mesh->transformBy(place);
  }
  return result;
}

