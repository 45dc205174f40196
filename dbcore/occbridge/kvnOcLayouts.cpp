/*
 * Cuts a planar face into strips along y or bands along x, splits what is too long and numbers the
 * pieces for laying out or for packing into rolls. In the strip layouts each strip's faces pass
 * through a collector of their own, and the cost is the y length covered plus the full height for
 * each failure. bestStripLayout orders the candidate starts by lower bounds from integer polygon
 * clipping and stops once no remaining start can beat the best cost. Roll packing takes bands from
 * a queue and cuts a piece where the current roll runs out.
 */
#include "kvnOcLayouts.h"
#include "kvnOCParallel.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <numeric>

#include <polyclipping/clipper.hpp>

namespace
{
  // Turns away infinity as well as zero, negative values and NaN, so a width that passes can be
  // divided by.
  bool positive(double v) { return std::isfinite(v) && v > 0.0; }

  // The upper z is not tested because the layouts read only the lower one, as the height of their
  // cutting points.
  bool usableExtents(const OdGeExtents3d& e)
  {
    return e.isValidExtents() && std::isfinite(e.minPoint().x) && std::isfinite(e.minPoint().y)
      && std::isfinite(e.maxPoint().x) && std::isfinite(e.maxPoint().y) && std::isfinite(e.minPoint().z);
  }

  // The faces of a shape: the shape itself when it is one.
  std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape)
  {
    std::vector<TopoDS_Face> out;
    if (shape.IsNull())
      return out;
    if (shape.ShapeType() == TopAbs_FACE)
      out.push_back(TopoDS::Face(shape));
    else
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
        out.push_back(TopoDS::Face(ex.Current()));
    return out;
  }

  long countOf(double span, double width)
  {
    // A started width counts as a whole one: span 10 and width 4 give 2.5, so 3. A NaN quotient
    // fails both comparisons and gives 0, as do a span of zero or less and counts from 1e7 up, so
    // the callers' loops stay bounded.
    const double n = std::ceil(span / width);
    return n > 0.0 && n < 1e7 ? long(n) : 0;
  }

  // Strips in processing order are joined last strip first.
  void putInFront(std::vector<std::vector<kvnOcFaceItem>>& strips, std::vector<kvnOcFaceItem>& pieces)
  {
    std::vector<kvnOcFaceItem> joined;
    size_t total = pieces.size();
    for (const auto& s : strips)
      total += s.size();
    joined.reserve(total);
    // Strips A, B, C and existing pieces P end up as C, B, A, P; within a strip the order stays.
    // The items are moved, so the strips hold only emptied items afterwards.
    for (auto it = strips.rbegin(); it != strips.rend(); ++it)
      for (kvnOcFaceItem& item : *it)
        joined.push_back(std::move(item));
    for (kvnOcFaceItem& item : pieces)
      joined.push_back(std::move(item));
    pieces.swap(joined);
  }

  // Splits the collector's long items from the last to the first; the
  // number of splits that produced nothing.
  int splitLongItems(boolean::CShapeInfo& info, double maxLength)
  {
    int failures = 0;
    // Going down keeps the indices still to be visited below i, so items added behind them while
    // splitting are not visited again. The length test comes first: an item that is short enough
    // is neither split nor counted.
    for (size_t i = info.items.size(); i-- > 0;)
      if (maxLength < info.items[i].boundsMax.y - info.items[i].boundsMin.y && !splitItemByLength(i, maxLength, info))
        ++failures;
    return failures;
  }
}

namespace
{
  // The length of the union of the ranges.
  template <class T>
  T unionLength(std::vector<std::pair<T, T>>& ranges)
  {
    // Sorting by lower end means that a range can only touch or overlap the one currently open.
    // (0,4), (3,6), (8,9) merge to 0..6 and 8..9, which gives 7. The caller's vector is left
    // sorted.
    std::sort(ranges.begin(), ranges.end());
    T total = 0, lo = 0, hi = 0;
    bool open = false;
    for (const auto& r : ranges)
    {
      if (open && r.first <= hi)
        hi = std::max(hi, r.second);
      else
      {
        if (open)
          total += hi - lo;
        lo = r.first;
        hi = r.second;
        open = true;
      }
    }
    if (open)
      total += hi - lo;
    return total;
  }
}

double coveredLengthY(const boolean::CShapeInfo& info)
{
  // Pieces lying side by side in x share their y range, which counts once: two pieces over 0..5
  // cost 5, not 10.
  std::vector<std::pair<double, double>> ranges;
  ranges.reserve(info.items.size());
  for (const kvnOcFaceItem& item : info.items)
    ranges.emplace_back(item.boundsMin.y, item.boundsMax.y);
  return unionLength(ranges);
}

namespace
{
  // The face cut into bands [minY + i * length, minY + (i + 1) * length] by
  // one splitter call with the n - 1 band lines as tools: the faces of each
  // band, in the splitter's order. The same pieces as one common per band,
  // at a fraction of the cost; false when the split fails, a piece lies in
  // no single band or the pieces lose area, and the caller then makes the
  // commons.
  bool splitIntoBands(const TopoDS_Face& face, const OdGePoint3d& low, const OdGePoint3d& high, double length, long n,
    std::vector<std::vector<TopoDS_Face>>& bands)
  {
    bands.assign(size_t(n), std::vector<TopoDS_Face>());
    TopTools_ListOfShape arguments, tools;
    arguments.Append(face);
    // Each line a plane face through y, wide enough in both of its
    // parameters to reach past the face in x and z.
    const double reach =
      std::max({std::fabs(low.x), std::fabs(high.x), std::fabs(low.z), std::fabs(high.z)}) + std::max(1.0, high.x - low.x);
    // Only the inner lines are needed: a face of height 10 with length 4 has n = 3 and is cut at 4
    // and 8 above its lower edge, leaving a top band of 2.
    for (long i = 1; i < n; ++i)
    {
      const gp_Pln plane(gp_Pnt(0.0, low.y + i * length, 0.0), gp_Dir(0, 1, 0));
      tools.Append(BRepBuilderAPI_MakeFace(plane, -reach, reach, -reach, reach).Face());
    }
    BRepAlgoAPI_Splitter splitter;
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    splitter.SetFuzzyValue(0.001);
    // Keeps the splitter from modifying the input face, which the caller still needs for the
    // commons and for the area check below.
    splitter.SetNonDestructive(true);
    splitter.Build();
    if (!splitter.IsDone() || splitter.HasErrors())
      return false;
    // Merges split edges but not faces; merging faces could join neighbouring bands again.
    splitter.SimplifyResult(true, false, 1e-12);
    double area = 0.0;
    // Allowance for rounding in the bounds, growing with the total height of the bands.
    const double slack = std::max(1e-7, 1e-9 * length * double(n));
    for (const TopoDS_Face& f : facesOf(splitter.Shape()))
    {
      OdGePoint3d lo, hi;
      ocShapeBounds2d(f, lo, hi);
      // The middle of the piece picks its band: with length 4, a piece over 4..8 has its middle at
      // 6, so band 1. The ends are then checked against that band's limits, since a piece crossing
      // a line also has a middle. On false, bands may be partly filled and must not be used.
      const long band = long(std::floor(((lo.y + hi.y) / 2.0 - low.y) / length));
      if (band < 0 || band >= n || lo.y < low.y + band * length - slack || hi.y > low.y + (band + 1) * length + slack)
        return false;
      bands[size_t(band)].push_back(f);
      area += ocShapeArea(f);
    }
    // The pieces must add up to the face's area within a billionth, which catches both lost and
    // doubled parts. A face without area fails too.
    const double whole = ocShapeArea(face);
    return whole > 0.0 && std::fabs(area - whole) <= 1e-9 * whole;
  }
}

bool splitItemByLength(size_t index, double length, boolean::CShapeInfo& info)
{
  if (index >= info.items.size() || !positive(length))
    return false;
  // A copy, not a reference: the face and bounds must stay as they were while the pieces are fed
  // back into the collector that holds this item.
  const kvnOcFaceItem source = info.items[index];
  if (source.face.IsNull() || source.face.ShapeType() != TopAbs_FACE)
    return false;
  const long n = countOf(source.boundsMax.y - source.boundsMin.y, length);
  bool fed = false;
  std::vector<std::vector<TopoDS_Face>> bands;
  if (n > 1 && splitIntoBands(TopoDS::Face(source.face), source.boundsMin, source.boundsMax, length, n, bands))
  {
    for (const std::vector<TopoDS_Face>& band : bands)
      for (const TopoDS_Face& face : band)
      {
        // Set just before the first piece, so a split that yields nothing leaves info.current
        // alone and returns false.
        if (!fed)
          info.current = &info.items[index];
        addFaceToShapeInfo(face, info);
        fed = true;
      }
    return fed;
  }
  // Reached for a single band or after a failed split. The last rectangle may stand out above the
  // item, which does no harm to a common: height 10 and length 4 end at 12.
  for (long i = 0; i < n; ++i)
  {
    TopoDS_Face rectangle;
    ocRectangleFace(rectangle, gp_Pnt(source.boundsMin.x, source.boundsMin.y + i * length, 0),
      gp_Pnt(source.boundsMax.x, source.boundsMin.y + (i + 1) * length, 0), 0);
    if (rectangle.IsNull())
      continue;
    NCollection_List<TopoDS_Shape> faces;
    kvnOCTools::ocMakeFaceOperation(TopoDS::Face(source.face), rectangle, faces, kvnOCTools::kCommon);
    for (const TopoDS_Shape& face : faces)
    {
      if (face.IsNull() || face.ShapeType() != TopAbs_FACE)
        continue;
      if (!fed)
        info.current = &info.items[index];
      addFaceToShapeInfo(TopoDS::Face(face), info);
      fed = true;
    }
  }
  return fed;
}

double layoutStripsByPlanes(TopoDS_Shape face, double startX, double stripWidth, double maxLength,
  const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces)
{
  // The largest double as cost keeps unusable input from being chosen, since bestStripLayout
  // accepts only costs below 1e37.
  if (!positive(stripWidth) || !positive(maxLength) || !std::isfinite(startX) || !usableExtents(extents))
    return std::numeric_limits<double>::max();
  const long S = countOf(extents.maxPoint().x - startX, stripWidth);
  if (S < 1 || face.IsNull())
    return 0.0;
  const TopoDS_Shape F = kvnOCTools::fixShape(face, 1e-7, true, true, true, true, true, true, false);
  const double yMid = (extents.minPoint().y + extents.maxPoint().y) / 2.0, z0 = extents.minPoint().z;
  const double height = extents.maxPoint().y - extents.minPoint().y;
  int failures = 0, group = 0;
  double total = 0.0;
  std::vector<std::vector<kvnOcFaceItem>> strips;
  // The strips are cut on Open CASCADE's threads, each from its own copy of
  // the face, and taken in order below.
  std::vector<TopoDS_Shape> cuts(static_cast<size_t>(S));
  if (S == 1)
    cuts[0] = F;
  else
    kvnOCParallelFor(0, int(S), [&](int k) {
      const TopoDS_Shape own = BRepBuilderAPI_Copy(F, true, false).Shape();
      const gp_Pnt PL(startX + k * stripWidth, yMid, z0), PR(startX + (k + 1) * stripWidth, yMid, z0);
      TopoDS_Shape strip;
      // The cuts are called with a point on the plane first and a point on the side to keep
      // second. With start 0, width 2 and right edge 5 there are three strips: all below 2, then 2
      // to 4, then all above 4. The outer ones take one cut each, so lawn left of the start stays
      // in the first strip. Each call writes only its own slot of cuts.
      if (k == 0)
        strip = ocCutByPlane(own, PR, PL);
      else if (k == S - 1)
        strip = ocCutByPlane(own, PL, PR);
      else
      {
        strip = ocCutByPlane(own, PL, PR);
        if (!strip.IsNull())
          strip = ocCutByPlane(strip, PR, PL);
      }
      cuts[size_t(k)] = strip;
    }, 2);
  for (long k = 0; k < S; ++k)
  {
    const TopoDS_Shape& strip = cuts[size_t(k)];
    if (strip.IsNull())
    {
      // A failed cut loses lawn: counted like a failed split.
      ++failures;
      continue;
    }
    std::vector<TopoDS_Face> faces;
    if (strip.ShapeType() == TopAbs_FACE)
    {
      TopoDS_Shape fixedStrip = strip;
      faces = facesOf(kvnOCTools::fixShape(fixedStrip, 1e-7, true, true, true, true, true, true, false));
    }
    else
      faces = facesOf(strip);
    boolean::CShapeInfo info(group);
    for (const TopoDS_Face& f : faces)
      addFaceToShapeInfo(f, info);
    // Long items are split before the covered length is taken, so the cost describes the pieces
    // actually handed out.
    failures += splitLongItems(info, maxLength);
    if (!info.items.empty())
    {
      total += coveredLengthY(info);
      strips.push_back(std::move(info.items));
    }
    // A strip without faces passes its group number on to the next one.
    if (!faces.empty())
      ++group;
  }
  putInFront(strips, pieces);
  // With height 20, one failure and 35 covered, the cost is 55. A failure thus costs as much as a
  // strip covered from end to end.
  return height * failures + total;
}

namespace
{
  // The face's wires as closed polygons, false for an edge that is not a segment.
  bool facePolygons(const TopoDS_Shape& face, std::vector<std::vector<gp_Pnt>>& loops)
  {
    if (face.IsNull() || face.ShapeType() != TopAbs_FACE)
      return false;
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
    {
      std::vector<gp_Pnt> loop;
      // The wire explorer walks the edges in the order they connect, so the vertex at each step is
      // the next polygon corner. TopExp_Explorer alone would not promise that order.
      for (BRepTools_WireExplorer ex(TopoDS::Wire(wires.Current()), TopoDS::Face(face)); ex.More(); ex.Next())
      {
        if (BRepAdaptor_Curve(ex.Current()).GetType() != GeomAbs_Line)
          return false;
        loop.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
      }
      if (loop.size() < 3)
        return false;
      loops.push_back(std::move(loop));
    }
    return !loops.empty();
  }
}

// For each start, the y length its strips must cover at least, in the order of starts. An empty
// result means that no bounds could be made, for example because the face has a curved edge, and
// the caller then has to try every start.
std::vector<double> stripCostBounds(const TopoDS_Shape& face, const std::vector<double>& starts, double stripWidth,
  const OdGeExtents3d& extents)
{
  std::vector<double> bounds;
  std::vector<std::vector<gp_Pnt>> loops;
  if (!positive(stripWidth) || !usableExtents(extents) || !facePolygons(face, loops))
    return bounds;
  const double x0 = extents.minPoint().x, x1 = extents.maxPoint().x, y0 = extents.minPoint().y,
               y1 = extents.maxPoint().y;
  // Integers about the box's middle, the largest within ClipperLib's fast range.
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  // The margin of strip widths leaves room for the clip rectangles, which reach past the box. A
  // box of 100 by 50 with strips of 2 gives 108, while x runs only to about 52 from the middle.
  double reach = std::max(x1 - x0, y1 - y0) + 4.0 * stripWidth;
  for (double a : starts)
    reach = std::max(reach, 2.0 * std::fabs(a - cx) + 4.0 * stripWidth);
  const double scale = double(0x3FFFFFFF) / reach;
  // An infinite start makes reach infinite and the scale zero, so there are no bounds at all. A
  // NaN start does not change reach, because std::max keeps its first argument, and gets the bound
  // 0 below.
  if (!std::isfinite(scale) || scale <= 0.0)
    return bounds;
  const auto X = [&](double x) { return ClipperLib::cInt(std::llround((x - cx) * scale)); };
  const auto Y = [&](double y) { return ClipperLib::cInt(std::llround((y - cy) * scale)); };
  ClipperLib::Paths subject;
  for (const std::vector<gp_Pnt>& loop : loops)
  {
    subject.emplace_back();
    for (const gp_Pnt& p : loop)
      subject.back().emplace_back(X(p.X()), Y(p.Y()));
  }
  // Parts of less area than a square of a thousandth of the strip width do
  // not count: the cut may drop them.
  const double sliver = 1e-6 * stripWidth * stripWidth * scale * scale;
  // The clip rectangles reach one strip width past the box on the open sides, so their outer edges
  // never trim the lawn.
  const ClipperLib::cInt low = Y(y0) - ClipperLib::cInt(stripWidth * scale),
                         high = Y(y1) + ClipperLib::cInt(stripWidth * scale);
  const ClipperLib::cInt left = X(x0) - ClipperLib::cInt(stripWidth * scale),
                         right = X(x1) + ClipperLib::cInt(stripWidth * scale);
  // Each start on Open CASCADE's threads: its bound alone.
  bounds.assign(starts.size(), 0.0);
  kvnOCParallelFor(0, int(starts.size()), [&](int i) {
    const double a = starts[size_t(i)];
    const long S = std::isfinite(a) ? countOf(x1 - a, stripWidth) : 0;
    double total = 0.0;
    for (long k = 0; k < S; ++k)
    {
      // The first and last strips are half planes, as the cut makes them.
      const ClipperLib::cInt l = k == 0 ? left : X(a + k * stripWidth);
      const ClipperLib::cInt r = k == S - 1 ? right : X(a + (k + 1) * stripWidth);
      ClipperLib::Clipper clipper;
      clipper.AddPaths(subject, ClipperLib::ptSubject, true);
      clipper.AddPath({{l, low}, {r, low}, {r, high}, {l, high}}, ClipperLib::ptClip, true);
      ClipperLib::Paths parts;
      // Even-odd filling makes inner loops holes whichever way their wires run.
      clipper.Execute(ClipperLib::ctIntersection, parts, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
      std::vector<std::pair<ClipperLib::cInt, ClipperLib::cInt>> ranges;
      for (const ClipperLib::Path& part : parts)
      {
        // Holes come back as paths with negative area, hence the absolute value. Their y range
        // lies within that of the outline around them, so it adds nothing to the union.
        if (part.empty() || std::fabs(ClipperLib::Area(part)) < sliver)
          continue;
        ClipperLib::cInt lo = part.front().Y, hi = lo;
        for (const ClipperLib::IntPoint& q : part)
        {
          lo = std::min(lo, q.Y);
          hi = std::max(hi, q.Y);
        }
        ranges.emplace_back(lo, hi);
      }
      total += double(unionLength(ranges)) / scale;
    }
    bounds[size_t(i)] = total;
  }, 2);
  return bounds;
}

double bestStripLayout(const TopoDS_Shape& face, const std::vector<double>& starts, double stripWidth,
  double maxLength, const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces)
{
  pieces.clear();
  // Above any real cost and below the largest double of a rejected layout. If no start can be laid
  // out, this value is returned with no pieces.
  double best = 1e37;
  const std::vector<double> bounds = stripCostBounds(face, starts, stripWidth, extents);
  std::vector<size_t> order(starts.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Stable, so equal bounds keep the order of starts. Without bounds the starts are tried as
  // given.
  if (bounds.size() == starts.size())
    std::stable_sort(order.begin(), order.end(), [&](size_t l, size_t r) { return bounds[l] < bounds[r]; });
  // The bounds' rounding and the cut's tolerances, well above either.
  const double slack = usableExtents(extents)
    ? 1e-6 * (std::fabs(extents.maxPoint().y - extents.minPoint().y) + 1.0) * double(starts.size() + 1) : 0.0;
  size_t bestAt = starts.size();
  const auto keep = [&](size_t i, double cost, std::vector<kvnOcFaceItem>& tried) {
    // On equal cost the lower index in starts wins, so the result does not depend on the order in
    // which the starts are tried.
    if (cost < best || (cost == best && i < bestAt))
    {
      best = cost;
      bestAt = i;
      pieces.swap(tried);
    }
  };
  // The starts of the lowest bounds are all laid out: on Open CASCADE's
  // threads, each on its own copy of the face.
  size_t first = 0;
  if (bounds.size() == starts.size())
    while (first < order.size() && bounds[order[first]] <= bounds[order[0]] + slack)
      ++first;
  if (first > 1)
  {
    std::vector<double> costs(first);
    std::vector<std::vector<kvnOcFaceItem>> tried(first);
    kvnOCParallelFor(0, int(first), [&](int k) {
      const TopoDS_Shape own = BRepBuilderAPI_Copy(face, true, false).Shape();
      costs[size_t(k)] = layoutStripsByPlanes(own, starts[order[size_t(k)]], stripWidth, maxLength, extents,
        tried[size_t(k)]);
    }, 2);
    // The threads wrote only to their own slots; choosing among them happens here, after all have
    // finished.
    for (size_t k = 0; k < first; ++k)
      keep(order[k], costs[k], tried[k]);
  }
  else
    first = 0;
  // A single lowest start is laid out here too, first having been set back to 0, and then needs no
  // copy of the face.
  for (size_t k = first; k < order.size(); ++k)
  {
    const size_t i = order[k];
    // Bounds rise along order, so once one exceeds the best cost by more than the slack, the rest
    // do too. With best 40 and slack 0.001 a bound of 40.0005 is still tried and 41 ends the
    // search.
    if (bounds.size() == starts.size() && best < 1e37 && bounds[i] > best + slack)
      break;
    std::vector<kvnOcFaceItem> tried;
    // keep takes tried by reference, so it sees the pieces the layout has put there, whatever
    // order the arguments are evaluated in.
    keep(i, layoutStripsByPlanes(face, starts[i], stripWidth, maxLength, extents, tried), tried);
  }
  return best;
}

// Splits the pieces of a finished strip layout, one strip at a time, and returns how many long
// pieces could not be split. With a maxLength of zero or less, each piece of some height counts as
// such a failure.
int splitStripPiecesByLength(std::vector<kvnOcFaceItem>& pieces, double maxLength)
{
  std::vector<kvnOcFaceItem> split;
  split.reserve(pieces.size());
  int failures = 0;
  for (size_t begin = 0; begin < pieces.size();)
  {
    size_t end = begin;
    // A strip is a run of neighbours with equal groupIndex: 2, 2, 1, 0, 0 makes three runs. The
    // pieces of a strip must therefore stand together, as the layouts leave them.
    while (end < pieces.size() && pieces[end].groupIndex == pieces[begin].groupIndex)
      ++end;
    // The strip's collector as the layout left it: its items, their serials.
    boolean::CShapeInfo info(pieces[begin].groupIndex);
    info.items.assign(std::make_move_iterator(pieces.begin() + long(begin)), std::make_move_iterator(pieces.begin() + long(end)));
    info.nextSerial = int(end - begin);
    failures += splitLongItems(info, maxLength);
    for (kvnOcFaceItem& item : info.items)
      split.push_back(std::move(item));
    begin = end;
  }
  pieces.swap(split);
  return failures;
}

// Strips cut as commons with rectangles instead of by planes. Here the first strip begins exactly
// at startX, and the pieces are appended behind those already present, first strip first.
double layoutStripsByRectangles(TopoDS_Shape face, double startX, double stripWidth, double maxLength,
  const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces)
{
  if (!positive(stripWidth) || !positive(maxLength) || !std::isfinite(startX) || !usableExtents(extents))
    return std::numeric_limits<double>::max();
  const long S = countOf(extents.maxPoint().x - startX, stripWidth);
  if (S < 1 || face.IsNull() || face.ShapeType() != TopAbs_FACE)
    return 0.0;
  const double height = extents.maxPoint().y - extents.minPoint().y;
  int failures = 0, group = 0;
  double total = 0.0;
  for (long k = 0; k < S; ++k)
  {
    TopoDS_Face rectangle;
    ocRectangleFace(rectangle, gp_Pnt(startX + k * stripWidth, extents.minPoint().y, 0),
      gp_Pnt(startX + (k + 1) * stripWidth, extents.maxPoint().y, 0), 0);
    NCollection_List<TopoDS_Shape> faces;
    if (!rectangle.IsNull())
      kvnOCTools::ocMakeFaceOperation(TopoDS::Face(face), rectangle, faces, kvnOCTools::kCommon);
    boolean::CShapeInfo info(group);
    int fed = 0;
    for (const TopoDS_Shape& f : faces)
      if (!f.IsNull() && f.ShapeType() == TopAbs_FACE)
      {
        addFaceToShapeInfo(TopoDS::Face(f), info);
        ++fed;
      }
    failures += splitLongItems(info, maxLength);
    total += coveredLengthY(info);
    for (kvnOcFaceItem& item : info.items)
      pieces.push_back(std::move(item));
    // The group number moves on only after a strip that gave a face.
    if (fed > 0)
      ++group;
  }
  return height * failures + total;
}

// Cuts the face into bands of rollWidth and lays them one after another into rolls of rollLength;
// extra is added to the width of each piece. rolls holds, for each roll, indices into pieces,
// which is appended to and not cleared. A false return during packing leaves what was placed until
// then in both.
bool layoutBandsIntoRolls(TopoDS_Face face, double rollWidth, double rollLength, const OdGeExtents3d& extents,
  std::vector<kvnOcFaceItem>& pieces, std::vector<std::vector<int64_t>>& rolls, double extra, double minRemainder,
  bool fromTop)
{
  rolls.clear();
  if (!positive(rollWidth) || !positive(rollLength) || !std::isfinite(extra) || extra < 0.0
    || !std::isfinite(minRemainder) || !usableExtents(extents) || face.IsNull())
    return false;
  const long B = countOf(extents.maxPoint().y - extents.minPoint().y, rollWidth);
  // Height 10 and rollWidth 4 give three bands. From the top they are 10..6, 6..2 and 2..-2;
  // otherwise the top is raised to 12, so that the bands fit the lower edge: 12..8, 8..4, 4..0.
  const double top = fromTop ? extents.maxPoint().y : extents.minPoint().y + B * rollWidth;
  const double xMid = (extents.minPoint().x + extents.maxPoint().x) / 2.0, z0 = extents.minPoint().z;
  std::deque<kvnOcFaceItem> queue;
  int group = 0;
  for (long i = 0; i < B; ++i)
  {
    // u counts from the top in both cases. Without fromTop the lowest band goes first, so the band
    // that is only partly filled comes last either way.
    const long u = fromTop ? i : B - 1 - i;
    const double yT = top - u * rollWidth, yB = top - (u + 1) * rollWidth;
    const gp_Pnt PT(xMid, yT, z0), PB(xMid, yB, z0);
    TopoDS_Shape band = face;
    // The topmost band needs no cut above and the lowest none below.
    if (u > 0)
      band = ocCutByPlane(band, PT, PB);
    if (!band.IsNull() && u + 1 < B)
      band = ocCutByPlane(band, PB, PT);
    if (band.IsNull())
      return false;
    boolean::CShapeInfo info(group);
    for (const TopoDS_Face& f : facesOf(band))
      addFaceToShapeInfo(f, info);
    if (!info.items.empty())
      ++group;
    for (kvnOcFaceItem& item : info.items)
      queue.push_back(std::move(item));
  }
  rolls.resize(1);
  // The length left in the current roll.
  double v = rollLength;
  auto place = [&](kvnOcFaceItem item, double cost) {
    std::vector<int64_t>& roll = rolls.back();
    // Both numbers from the collector are replaced: groupIndex becomes the place within the roll,
    // serialIndex the roll. The index is taken before the piece is appended, so it points at this
    // piece.
    item.groupIndex = int(roll.size());
    item.serialIndex = int(rolls.size() - 1);
    roll.push_back(int64_t(pieces.size()));
    pieces.push_back(std::move(item));
    v -= cost;
  };
  auto newRoll = [&]() {
    rolls.emplace_back();
    v = rollLength;
  };
  while (!queue.empty())
  {
    kvnOcFaceItem P = std::move(queue.front());
    queue.pop_front();
    const double C = P.width() + extra;
    // Strictly greater: a piece that would use up the rest exactly goes on to the remainder test
    // first. With 3 left, a need of 3 and minRemainder 4 it opens a new roll.
    if (v > C)
    {
      place(std::move(P), C);
      continue;
    }
    if (v < minRemainder)
      newRoll();
    if (C <= v)
    {
      place(std::move(P), C);
      continue;
    }
    // A cut must place something: left of the cut lies more than the lower bound.
    if (!(v - extra > 0.0))
    {
      // Even a full roll has no room beyond extra, so giving up here prevents an endless run of
      // new rolls. The comparison is exact because v is assigned from rollLength.
      if (v == rollLength)
        return false;
      newRoll();
      if (C <= v)
      {
        place(std::move(P), C);
        continue;
      }
      if (!(v - extra > 0.0))
        return false;
    }
    // Here v is less than C and more than extra, so x falls strictly inside the piece. With 3.5
    // left, extra 0.5 and width 5, the cut lies 3 from the left edge and 2 remain on the right.
    const double x = P.boundsMin.x + v - extra;
    const TopoDS_Shape left = ocCutByPlane(P.face, gp_Pnt(x, P.boundsMin.y, P.boundsMin.z),
      gp_Pnt(P.boundsMin.x, P.boundsMin.y, P.boundsMin.z));
    const TopoDS_Shape right = ocCutByPlane(P.face, gp_Pnt(x, P.boundsMin.y, P.boundsMin.z),
      gp_Pnt(P.boundsMax.x, P.boundsMin.y, P.boundsMax.z));
    if (left.IsNull() || right.IsNull())
      return false;
    std::vector<kvnOcFaceItem> l1, l2;
    bool first = true;
    for (const TopoDS_Face& f : facesOf(left))
    {
      if (first)
      {
        // Charged with the whole C, which is more than is left: 3.5 - 5.5 = -2. The roll is
        // thereby closed, and whatever comes next opens a new one.
        place(kvnOcFaceItem(f), C);
        first = false;
      }
      else
        l1.emplace_back(f);
    }
    for (const TopoDS_Face& f : facesOf(right))
      l2.emplace_back(f);
    if (first)
      return false;
    auto byX = [](const kvnOcFaceItem& a, const kvnOcFaceItem& b) { return a.boundsMin.x < b.boundsMin.x; };
    std::stable_sort(l1.begin(), l1.end(), byX);
    std::stable_sort(l2.begin(), l2.end(), byX);
    // Pushed to the front in reverse, right side first, so the queue continues with the other left
    // faces by rising x, then the right ones, then the older bands.
    for (auto it = l2.rbegin(); it != l2.rend(); ++it)
      queue.push_front(std::move(*it));
    for (auto it = l1.rbegin(); it != l1.rend(); ++it)
      queue.push_front(std::move(*it));
  }
  return true;
}
