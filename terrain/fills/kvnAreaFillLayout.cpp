/*
 * Lays out the elements of an area fill on parallel rows inside a closed outline and keeps the
 * fill's placed copies in step with the result. computeAreas turns the fill's curve into an
 * outline, inset by the void border, and AreaFillPolygon makes it testable by point.
 * areaFillSweepSize counts the rows and positions, and layoutAreaFill walks them and collects
 * placements. rebuild runs this chain and reconciles the drawing with the outcome, while
 * needsRebuild runs it on copies to compare. Both must use the same sweep and the same seed, or a
 * random fill would not repeat its layout.
 */
#include "kvnAreaFillLayout.h"
#include "kvnLinearFillLayout.h"

#include "kvnRenderSessionsSuspended.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBorder.h"
#include "kvnOCTools.h"
#include "kvnObjectsLegend.h"

#include "OdDbDatabase.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <ShapeAnalysis.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A null shape gives an empty list, so callers need no test of their own.
std::vector<TopoDS_Wire> wiresOf(const TopoDS_Shape& shape)
{
  std::vector<TopoDS_Wire> wires;
  if (shape.IsNull())
    return wires;
  if (shape.ShapeType() == TopAbs_WIRE)
    wires.push_back(TopoDS::Wire(shape));
  else
    for (TopExp_Explorer it(shape, TopAbs_WIRE); it.More(); it.Next())
      wires.push_back(TopoDS::Wire(it.Current()));
  return wires;
}

// The area a loop encloses. The contour area of a loop that the offset left
// with edges out of order counts part of it twice, so the loop's plane face
// is measured first.
double loopArea(const TopoDS_Wire& wire)
{
  try
  {
    // The second argument admits a plane surface only; a wire that is not flat fails here and is
    // measured by its contour below.
    BRepBuilderAPI_MakeFace face(wire, true);
    if (face.IsDone())
    {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face.Face(), props);
      // The sign of the measured area can follow the wire's direction, so the magnitude is taken.
      return std::fabs(props.Mass());
    }
  }
  catch (const Standard_Failure&)
  {
  }
  return std::fabs(ShapeAnalysis::ContourArea(wire));
}

// Loops add up and none counts as a hole, in agreement with AreaFillPolygon::contains, where a
// point in one ring is enough.
double areaOf(const TopoDS_Shape& shape)
{
  double total = 0.0;
  for (const TopoDS_Wire& wire : wiresOf(shape))
    total += loopArea(wire);
  return total;
}

// The inward offset of a closed wire, every loop kept; null when it fails.
TopoDS_Shape insetOf(const TopoDS_Wire& wire, double inset)
{
  const double original = areaOf(wire);
  // Both sides are tried and told apart by area. For a 100 by 100 square and an inset of 10, the
  // outward offset encloses 120 by 120 = 14400 and is rejected against 10000, while the inward one
  // encloses 80 by 80 = 6400 and is returned.
  for (double sign : {-1.0, 1.0})
  {
    try
    {
      BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection);
      offset.Perform(sign * inset, 0.0);
      if (!offset.IsDone())
        continue;
      std::vector<TopoDS_Wire> loops = wiresOf(offset.Shape());
      if (loops.empty())
        continue;
      // An inset can split a narrow outline into several loops, so the result is a compound that
      // holds them all.
      TopoDS_Compound compound;
      BRep_Builder builder;
      builder.MakeCompound(compound);
      for (TopoDS_Wire& loop : loops)
        builder.Add(compound, loop.Reversed());
      // The offset's side depends on the wire's direction: inward makes less.
      if (areaOf(compound) < original)
        return compound;
    }
    catch (const Standard_Failure&)
    {
    }
  }
  // Reached when neither side gives a smaller outline; computeAreas then sets the void border to 0
  // and keeps the full outline.
  return TopoDS_Shape();
}

// Folds a direction into the range from 0 up to but not including pi, so both senses of a row give
// the same angle: (0, -1) has -pi/2 and becomes pi/2, and (-1, 0) has pi and becomes 0.
double baseAngleOf(double dx, double dy)
{
  double angle = std::atan2(dy, dx);
  if (angle < 0.0)
    angle += kPi;
  if (angle >= kPi)
    angle -= kPi;
  return angle;
}

} // namespace

// Flattens each wire of the outline to z = 0 and builds one ring per loop with at least three
// vertices. The vertices of all kept loops are gathered in one list, from which sweepFrame
// measures the extent.
AreaFillPolygon::AreaFillPolygon(const TopoDS_Shape& outline)
{
  for (const TopoDS_Wire& wire : wiresOf(outline))
  {
    std::unique_ptr<TPolyline> loop(new TPolyline);
    gp_Pnt first;
    TopoDS_Edge lastEdge;
    for (BRepTools_WireExplorer it(wire); it.More(); it.Next())
    {
      const gp_Pnt p = BRep_Tool::Pnt(it.CurrentVertex());
      if (lastEdge.IsNull())
        first = p;
      loop->appendPoint(OdGePoint3d(p.X(), p.Y(), 0.0));
      lastEdge = it.Current();
    }
    if (!lastEdge.IsNull())
    {
      // The explorer yields the start vertex of each edge, so the end of the last edge is still
      // missing. It is added when it differs from the first point; on a closed wire it would
      // repeat that point.
      const gp_Pnt end = BRep_Tool::Pnt(TopExp::LastVertex(lastEdge, true));
      if (!end.IsEqual(first, Precision::Confusion()))
        loop->appendPoint(OdGePoint3d(end.X(), end.Y(), 0.0));
    }
    if (loop->vertexCount() < 3)
      continue;
    loop->setClosed(true);
    for (TVertex* v = loop->firstVertex(); v; v = loop->nextVertex(v))
      m_vertices.push_back(v->getPoint());
    m_rings.emplace_back(new TRingIndex(*loop));
  }
}

bool AreaFillPolygon::contains(double x, double y) const
{
  for (const std::unique_ptr<TRingIndex>& ring : m_rings)
    if (ring->contains(x, y))
      return true;
  return false;
}

namespace {

// start is the middle of the first row, and radius is half the length of a row as well as the
// distance from the sweep's centre to that first row.
struct SweepFrame
{
  OdGePoint3d start;
  double radius = 0.0;
};

SweepFrame sweepFrame(const AreaFillPolygon& polygon, const AreaFillParameters& p)
{
  SweepFrame frame;
  const std::vector<OdGePoint3d>& vertices = polygon.vertices();
  // The centre is the average of the vertices, not the centre of the area, so it moves toward
  // places with many vertices. The radius below is measured from it and allows for that.
  OdGePoint3d c(0, 0, 0);
  for (const OdGePoint3d& v : vertices)
  {
    c.x += v.x;
    c.y += v.y;
  }
  if (!vertices.empty())
  {
    c.x /= double(vertices.size());
    c.y /= double(vertices.size());
  }
  const double a = p.RowAngle;
  c.x += std::cos(a) * p.OffsetX;
  c.y += std::sin(a) * p.OffsetY;
  double largest = 0.0;
  // Distances are taken after the offset has moved the centre, so the sweep still reaches every
  // vertex of a shifted fill.
  for (const OdGePoint3d& v : vertices)
    largest = std::max(largest, std::hypot(v.x - c.x, v.y - c.y));
  // One row distance and a tenth are added as margin. A square of side 100 with no offset has its
  // corners 70.71 from the centre; a row distance of 10 gives (70.71 + 10) * 1.1 = 88.78.
  frame.radius = (largest + p.RowDistanceAdapted) * 1.1;
  // The first row lies a full radius to the side of the centre, at a right angle to the rows;
  // layoutAreaFill steps from there back across the outline.
  frame.start = OdGePoint3d(c.x + frame.radius * std::cos(a + kPi / 2), c.y + frame.radius * std::sin(a + kPi / 2), 0);
  return frame;
}

// Counts steps with both ends included: 17.76 gives 17 + 1 = 18. A negative or non-finite value
// gives 0, and one above 2e9 gives -1, since the conversion to int could overflow.
int finiteCount(double value)
{
  if (!std::isfinite(value) || value < 0.0 || value > 2.0e9)
    return value > 2.0e9 && std::isfinite(value) ? -1 : 0;
  return int(std::floor(value)) + 1;
}

} // namespace

AreaFillSweep areaFillSweepSize(const AreaFillPolygon& polygon, const AreaFillParameters& params)
{
  AreaFillSweep size;
  if (polygon.isEmpty())
    return size;
  const SweepFrame frame = sweepFrame(polygon, params);
  // Distances of zero or less would divide by zero or run backwards; they give a sweep with no
  // rows.
  const bool usable = params.RowDistanceAdapted > 0.0 && params.ElementsDistanceAdapted > 0.0;
  const int rows = usable ? finiteCount(2.0 * frame.radius / params.RowDistanceAdapted) : 0;
  const int perRow = usable ? finiteCount(2.0 * frame.radius / params.ElementsDistanceAdapted) : 0;
  // A count too large for an int still counts as too many positions.
  size.rows = rows < 0 ? 2000000000 : rows;
  size.positionsPerRow = perRow < 0 ? 2000000000 : perRow;
  return size;
}

// Returns false just for a sweep over the limit, before out is touched. A fill with no items or no
// usable distances is a success that adds nothing. Placements are appended, so what out already
// holds stays.
bool layoutAreaFill(const AreaFillPolygon& polygon, const AreaFillParameters& p, const FillItemList& items,
                    const FillBlockResolver& blocks, const FillHeightFunction& height, QRandomGenerator& jitter,
                    FillPlacementList& out)
{
  const AreaFillSweep size = areaFillSweepSize(polygon, p);
  if (size.total() > kMaxFillPositions)
    return false;
  if (items.empty() || size.rows == 0 || size.positionsPerRow == 0)
    return true;
  // Blocks are looked up once per item, not once per position. A null record places nothing, but
  // its item still takes its turn in the row.
  std::vector<OdDbObjectId> records;
  records.reserve(items.size());
  for (const FillItem& item : items)
    records.push_back(blocks.blockOf(item));
  const double a = p.RowAngle;
  const double ca = std::cos(a), sa = std::sin(a);
  const SweepFrame frame = sweepFrame(polygon, p);
  OdGePoint3d s = frame.start;
  const double r = frame.radius;
  const double down = p.RowDistanceAdapted;
  const double step = p.ElementsDistanceAdapted;
  // Room for the copies of a usual fill at once; a larger one grows as it goes.
  out.reserve(out.size() + std::size_t(std::min(size.total(), 16384.0)));
  // Each item's last turn: in a row the items keep theirs.
  std::vector<FillTurn> turned(items.size());
  for (int i = 0; i < size.rows; ++i)
  {
    // b and e are the two ends of the row through s. They must be computed before s moves on to
    // the next row just below.
    const OdGePoint3d b(s.x + r * std::cos(a + kPi), s.y + r * std::sin(a + kPi), 0.0);
    const OdGePoint3d e(s.x + r * ca, s.y + r * sa, 0.0);
    s.x += down * std::cos(a - kPi / 2);
    s.y += down * std::sin(a - kPi / 2);
    const double base = baseAngleOf(e.x - b.x, e.y - b.y);
    OdGePoint3d q = b;
    // Every second row, beginning with the second, is shifted along its direction by half of
    // ElementsDistance: 5 for a distance of 10.
    if (p.PositionType == kAreaFillTriangle && (i % 2) == 1)
    {
      q.x += 0.5 * p.ElementsDistance * ca;
      q.y += 0.5 * p.ElementsDistance * sa;
    }
    // Each row begins again with the first item; three items follow as 0, 1, 2, 0, 1 and so on.
    size_t g = 0;
    for (int k = 0; k < size.positionsPerRow; ++k)
    {
      bool inside = polygon.contains(q.x, q.y);
      double z = 0.0;
      // Terrain is asked only for points inside the outline and can still reject them. Without a
      // height function the copies lie at z = 0.
      if (inside && height)
        inside = height(q.x, q.y, z);
      if (inside)
      {
        const FillItem& item = items[g];
        const double turn = orientedTurn(base, item.orientation) + item.angle;
        if (!records[g].isNull())
        {
          FillPlacement placement;
          placement.itemIndex = OdInt32(g);
          placement.blockRecordId = records[g];
          // The rotation applies first and the translation second, so the element turns about its
          // own origin and is then moved into place.
          placement.transform = OdGeMatrix3d::translation(OdGeVector3d(q.x, q.y, z)) * turned[g].rotation(turn);
          out.push_back(placement);
        }
      }
      q.x += step * ca;
      q.y += step * sa;
      // The random shift is added to the running position, so it carries over to the rest of the
      // row. Both numbers are drawn for positions outside the outline too, which keeps the
      // sequence independent of what was placed.
      if (p.PositionType == kAreaFillRandom)
      {
        q.x += 0.75 * p.ElementsDistance * jitter.generateDouble();
        q.y += 0.75 * p.ElementsDistance * jitter.generateDouble();
      }
      // The turn passes on even if nothing was placed, so the outline cuts the pattern without
      // shifting it.
      g = (g + 1) % items.size();
    }
  }
  return true;
}

// ---- The fill's side

namespace
{
// Everything an outline is made from: the curve's data, the deflection and the void border asked for.
std::vector<double> outlineKey(const opencascade::handle<Geom_BSplineCurve>& curve, bool closed, double deflection,
                               double voidBorder)
{
  // Keys are compared for exact equality, so anything else that comes to shape the outline has to
  // be added here, or computeAreas would return a stale one.
  std::vector<double> key = fillCurveKey(curve);
  key.insert(key.end(), {closed ? 1.0 : 0.0, deflection, voidBorder});
  return key;
}
} // namespace

// Fills in an outline that comes in null and keeps one that does not. It writes VoidBorder and the
// two areas into p, which is why needsRebuild passes a copy. The cache belongs to the fill and is
// updated even through a const pointer.
void kvnDbAreaFill::computeAreas(const kvnDbAreaFill* fill, AreaFillParameters& p, TopoDS_Shape& outline)
{
  OutlineCache& cache = fill->m_outlineCache;
  if (outline.IsNull())
  {
    try
    {
      opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(fill, false);
      // A curve that neither closes itself nor is marked closed leaves the outline null, which
      // ends in zero areas and no copies.
      if (!curve.IsNull() && (curve->IsClosed() || fill->isClosed()))
      {
        OdDbDatabase* pDb = fill->database();
        const double deflection = pDb ? kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.01) : 0.01;
        std::vector<double> key = outlineKey(curve, fill->isClosed(), deflection, std::fabs(p.VoidBorder));
        if (!cache.outline.IsNull() && key == cache.key)
        {
          outline = cache.outline;
          // The border is restored with the outline, because a failed inset had set it to 0 and
          // the key holds the border asked for, not the one reached.
          p.VoidBorder = cache.voidBorder;
        }
        else
        {
          const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, kPi / 60, deflection);
          if (!wire.IsNull())
          {
            outline = wire;
            // A border of 0.01 or less is not inset, but its value stays in p.
            if (std::fabs(p.VoidBorder) > 0.01)
            {
              TopoDS_Shape inset = insetOf(wire, std::fabs(p.VoidBorder));
              if (inset.IsNull())
                p.VoidBorder = 0.0;
              else
                outline = inset;
            }
            cache.key = std::move(key);
            cache.voidBorder = p.VoidBorder;
            cache.outline = outline;
            cache.area = areaOf(outline);
          }
        }
      }
    }
    catch (const Standard_Failure&)
    {
      outline.Nullify();
    }
  }
  // The cached area holds just for the cached shape; an outline handed in by the caller may be
  // another one and is then measured.
  if (outline.IsNull())
    p.TotalArea = 0.0;
  else
    p.TotalArea = outline.IsSame(cache.outline) ? cache.area : areaOf(outline);
  // A total of 2000 at 75 percent gives a covered area of 1500.
  p.CoveredArea = p.TotalArea * p.CoveredPartPercent / 100.0;
}

void kvnDbAreaFill::computeAreas()
{
  assertWriteEnabled();
  computeAreas(this, m_filed.params, m_outline);
}

// The seed comes from the object's handle and not from the clock, so a random fill repeats its
// layout and needsRebuild can compare counts. The upper half of the handle is folded into the
// lower; a zero result, as for an object without an id, becomes 1.
quint32 kvnDbAreaFill::layoutSeed() const
{
  const OdUInt64 handle = objectId().isValid() ? OdUInt64(objectId().getHandle()) : 0;
  const quint32 seed = quint32(handle ^ (handle >> 32));
  return seed ? seed : 1u;
}

namespace {

// The returned function keeps a raw pointer to the border, so the caller's border must live as
// long as the function is used. Without a main border the function is empty, which layoutAreaFill
// takes as flat ground.
FillHeightFunction terrainHeights(OdDbDatabase* pDb, kvnDbBorderPtr& border)
{
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  if (borderId.isValid())
    border = kvnDbBorder::cast(borderId.openObject().get());
  if (border.isNull())
    return FillHeightFunction();
  const kvnDbBorder* pBorder = border.get();
  return [pBorder](double x, double y, double& z) { return pBorder->getElevation(x, y, z, false); };
}

bool pathsEqual(const CModifySplineInterface::PathData& a, const CModifySplineInterface::PathData& b)
{
  // The number of points is compared before the loop, which indexes both lists by the size of the
  // first.
  if (a.database().get() != b.database().get() || a.color() != b.color() || a.points().size() != b.points().size())
    return false;
  for (size_t i = 0; i < a.points().size(); ++i)
    if (!a.points()[i].isEqualTo(b.points()[i], OdGeContext::gTol))
      return false;
  return true;
}

} // namespace

// Computes the outline and a target list first and touches the placed copies last, so a layout
// over the limit leaves the existing copies in place.
void kvnDbAreaFill::rebuild()
{
  runBuild("An area fill", [this] {
    kvnRenderSessionsSuspended suspension;
    // The inset is this build's own: dropped however the build ends.
    struct DropOutline
    {
      TopoDS_Shape& outline;
      ~DropOutline() { outline.Nullify(); }
    } dropOutline{m_outline};
    OdDbDatabase* pDb = database();
    if (!m_filed.materialManager)
    {
      m_filed.materialManager = kvnDbBorder::createMaterialManager(pDb);
      m_materialTab.setMaterialManager(m_filed.materialManager, objectId());
    }
    takeSplineSnapshot();
    // The counts are filled again when the copies are reconciled; with nothing laid out they stay
    // empty and the report page shows no distances.
    m_filed.placedCounts.clear();
    // An inset held from before may belong to another outline or border.
    m_outline.Nullify();
    computeAreas(this, m_filed.params, m_outline);
    FillPlacementList target;
    bool laidOut = true;
    if (!m_outline.IsNull())
    {
      AreaFillParameters& p = m_filed.params;
      // At 100 percent the adapted distances stay as they are. Otherwise both become the side of
      // the square that one element takes: 0.04 elements per unit of area at 50 percent give 0.02,
      // and sqrt(1 / 0.02) = 7.07.
      if (p.CoveredPartPercent != 100.0)
      {
        const double s = std::sqrt(1.0 / (p.ElementsXArea * p.CoveredPartPercent / 100.0));
        p.RowDistanceAdapted = s;
        p.ElementsDistanceAdapted = s;
      }
      const AreaFillPolygon polygon(m_outline);
      const AreaFillSweep size = areaFillSweepSize(polygon, p);
      // layoutAreaFill makes the same test, but the size is needed here for the message.
      if (size.total() > kMaxFillPositions)
      {
        laidOut = false;
        reportFillLayoutTooLarge(QObject::tr("area fill"), size.total());
      }
      else
      {
        // Declared before the height function, so it is destroyed after it and the pointer inside
        // stays valid.
        kvnDbBorderPtr border;
        const FillHeightFunction height = terrainHeights(pDb, border);
        const FillBlockResolver blocks(pDb);
        QRandomGenerator jitter(layoutSeed());
        layoutAreaFill(polygon, p, m_filed.items, blocks, height, jitter, target);
      }
    }
    // The path is recorded even when the layout was refused, because needsRebuild compares against
    // this record.
    m_filed.pathData.update(OdDbDatabasePtr(pDb), OdDbObjectPtr(this), false, false);
    kvnObjectsLegend::updateMainLegendId(pDb);
    if (laidOut)
    {
      // An empty target erases the old copies. Copies are reconciled just for a fill that has an
      // object id.
      if (target.empty())
        eraseFillPlacements(m_filed.placements);
      else if (objectId().isValid())
        reconcileFillPlacements(m_filed.placements, target, pDb, fillTargetSpace(pDb, ownerId()),
                                m_filed.placedCounts);
    }
  });
}

// Compares in order of cost: areas first, then the number of copies from a trial layout, and last
// the path. All of it runs on local copies, so the stored parameters and placements stay as they
// are.
bool kvnDbAreaFill::needsRebuild() const
{
  assertReadEnabled();
  try
  {
    AreaFillParameters p = m_filed.params;
    TopoDS_Shape outline;
    computeAreas(this, p, outline);
    if (std::fabs(p.TotalArea - m_filed.params.TotalArea) > 1e-10 ||
        std::fabs(p.CoveredArea - m_filed.params.CoveredArea) > 1e-10)
      return true;
    if (!outline.IsNull())
    {
      const AreaFillPolygon polygon(outline);
      const AreaFillSweep size = areaFillSweepSize(polygon, p);
      // A sweep over the limit was not laid out by rebuild either, so there is no count to compare
      // and the path decides.
      if (size.total() <= kMaxFillPositions)
      {
        kvnDbBorderPtr border;
        const FillHeightFunction height = terrainHeights(database(), border);
        const FillBlockResolver blocks(database());
        QRandomGenerator jitter(layoutSeed());
        FillPlacementList scratch;
        layoutAreaFill(polygon, p, m_filed.items, blocks, height, jitter, scratch);
        if (scratch.size() != m_filed.placements.size())
          return true;
      }
    }
    CModifySplineInterface::PathData path;
    path.update(OdDbDatabasePtr(database()), OdDbObjectPtr(const_cast<kvnDbAreaFill*>(this)), false, false);
    return !pathsEqual(path, m_filed.pathData);
  }
  catch (const OdError&)
  {
    // A failed check answers false, so an error here does not itself call for a rebuild.
    return false;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}
