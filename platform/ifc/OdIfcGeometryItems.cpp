/*
 * Turns the items of a representation into placed shells. Items that are already faces are copied
 * straight into a Shell, while solids, sweeps and booleans are built as kernel shapes and then
 * tessellated. A mapped item places the pieces of another representation, composed once and
 * reused. Work is paid for from a step budget that is reset when a representation is started at
 * depth 0, and anything that cannot be built is counted by name and cause instead of ending the
 * composition. Items listed by a representation go through a cache shared between composers, which
 * replays their pieces, counts and steps.
 */
#include "OdIfcGeometryTools.h"

#include "OdGiTessellation.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GeomAbs_CurveType.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <exception>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace OdIfcGeom
{

// Composer ----------------------------------------------------------------------------

Composer::Composer(OdDAI::detail::ModelData* md, const Units& units, const Composition* shared)
    : m_r(md), m_units(units), m_shared(shared)
{
}

void Composer::skipName(const std::string& name) { ++m_counts[name]; }

// The cause becomes part of the key, so one entity failing for two reasons gives two entries,
// "Name (zero depth)" and "Name (no faces)", while a kind that is not handled at all is counted
// under its bare name.
void Composer::skip(const Record* r, const char* cause)
{
  std::string name = displayName(r);
  if (cause)
    name += std::string(" (") + cause + ")";
  ++m_counts[name];
}

// Takes one step from the budget before a piece of work. With a budget of 2, two calls succeed and
// the third leaves -1 and fails. Callers must stop on false, because the budget stays negative
// until it is set anew.
bool Composer::step(const Record* r)
{
  if (--m_budget >= 0)
    return true;
  // Later calls go on to -2, -3 and so on, so an exhausted budget is counted once and not for
  // every record still waiting.
  if (m_budget == -1)
    skip(r, "too large");
  return false;
}

// The solids kept in m_shapes are dropped together with the budget, as they serve reuse within one
// representation only. The tables of mapped pieces and mapped solids stay and serve later
// representations too.
void Composer::startRepresentation()
{
  m_budget = kBudget;
  m_shapes.clear();
}

bool Composer::representation(Record* rep, Pieces& out, int depth)
{
  // Nested calls come from mapped() with a depth of at least 1, so a map spends the budget of the
  // representation that uses it and cannot renew it.
  if (depth == 0)
    startRepresentation();
  if (!rep || depth > kMaxDepth || !step(rep))
    return false;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  // True when at least one item gave something. The |= below still evaluates each item after a
  // success, so one failing item does not hide the others. Only items listed directly, outside any
  // map, go through the shared cache.
  bool any = false;
  for (const Value& v : items.items())
    if (v.kind() == Value::kRef && v.asRef())
      any |= depth == 0 && m_stack.empty() ? listedItem(v.asRef(), out) : item(v.asRef(), out, depth + 1);
  return any;
}

// Finds or makes the entry for an item; records with an alias share the entry of the record they
// point to. The reference stays good after the lock is released, since the table holds pointers
// and a rehash does not move the entries.
ItemCache::Entry& ItemCache::entry(const Record* item)
{
  // Read without the lock, so the aliases have to be complete before several threads use the
  // cache.
  const auto alias = m_aliases.find(item);
  if (alias != m_aliases.end())
    item = alias->second;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::unique_ptr<Entry>& e = m_entries[item];
  // Only the empty entry is made under the lock. Composing it happens later under the entry's own
  // once flag, so a slow item does not hold up threads that want other items.
  if (!e)
    e.reset(new Entry);
  return *e;
}

ItemCache::Entry* Composer::cachedItem(Record* it)
{
  ItemCache* cache = m_shared ? m_shared->items.get() : nullptr;
  if (!cache)
    return nullptr;
  ItemCache::Entry& e = cache->entry(it);
  // Threads asking for the same item wait here until the first has filled the entry. If the
  // composing throws, the flag stays unset and the next caller tries again.
  std::call_once(e.once, [&] {
    // Composed by a composer of its own (a whole budget, no solids or maps
    // made before), so that the entry is the same whichever thread makes it
    // and this composer is as it was; when it throws, what it counted so far
    // stays counted, as where it is composed in place.
    Composer alone(m_r.data(), m_units, m_shared);
    alone.m_composedMaps = m_composedMaps;
    alone.m_budget = kBudget;
    Pieces pieces;
    try
    {
      // Depth 1 is the depth at which a listed item is composed in place, so the nesting limit
      // falls at the same level either way.
      e.any = alone.item(it, pieces, 1);
    }
    catch (...)
    {
      for (const auto& count : alone.m_counts)
        m_counts[count.first] += count.second;
      throw;
    }
    e.pieces = std::move(pieces);
    e.counts = std::move(alone.m_counts);
    // An item that took 5 steps leaves kBudget - 5, so 5 is stored and can be charged to each
    // representation that lists the item.
    e.steps = kBudget - alone.m_budget;
    // False when the budget ran out on the way; such pieces are incomplete, and listedItem() does
    // not use them.
    e.whole = alone.m_budget >= 0;
    ++cache->composed;
  });
  return &e;
}

// Gives the result composing the item here would give: the same pieces, the same skips and the
// same steps spent. Without a shared cache it simply composes the item.
bool Composer::listedItem(Record* it, Pieces& out)
{
  const ItemCache::Entry* found = cachedItem(it);
  if (!found)
    return item(it, out, 1);
  const ItemCache::Entry& e = *found;
  // What the item would have spent of this representation's budget is taken
  // from it; an item that would exhaust it is composed here, as it counts then.
  if (!e.whole || e.steps > m_budget)
    return item(it, out, 1);
  // With 10 steps left, an entry of 10 is still taken and leaves 0, and the next step() then
  // fails. An entry of 11 was refused above, so this cannot go below zero.
  m_budget -= e.steps;
  // Skips are added for every representation that lists the item, including an item that gave no
  // pieces.
  for (const auto& count : e.counts)
    m_counts[count.first] += count.second;
  out.insert(out.end(), e.pieces.begin(), e.pieces.end());
  return e.any;
}

namespace
{
// Runs build, counting a failure of the modelling kernel as the item's skip (false).
template <class Build>
bool orSkipped(Composer& c, Record* it, Build build)
{
  try
  {
    return build();
  }
  catch (const Standard_Failure&)
  {
    c.skip(it, "modelling failed");
  }
  catch (const std::exception&)
  {
    c.skip(it, "modelling failed");
  }
  return false;
}
} // namespace

// Appends the pieces of one item to out. Face kinds bypass the modelling kernel and keep the
// corners the file gives, mapped items go to mapped(), and the remaining buildable kinds become a
// shape that is tessellated.
bool Composer::item(Record* it, Pieces& out, int depth)
{
  if (!step(it))
    return false;
  if (depth > kMaxDepth)
  {
    skip(it, "nested too deep");
    return false;
  }
  const Kind kind = kindOf(it->entity);
  return orSkipped(*this, it, [&] {
    switch (kind)
    {
    case kFaceBasedSurfaceModel:
    case kShellBasedSurfaceModel:
    case kFacetedBrep:
    case kPolygonalFaceSet:
    case kTriangulatedFaceSet:
    {
      // The shell is local until it is complete, so faces read before a failure are dropped with
      // it and do not reach out.
      std::shared_ptr<Shell> shell = std::make_shared<Shell>();
      if (!faces(it, *shell, depth) || shell->empty())
      {
        skip(it, "no faces");
        return false;
      }
      out.push_back(Piece{shell, OdGeMatrix3d(), false});
      return true;
    }
    case kMappedItem:
      return mapped(it, out, depth);
    default:
      break;
    }
    if (builtAsShape(kind))
    {
      TopoDS_Shape s;
      // shape() has counted the reason already, so a failure returns without a second skip.
      if (!shape(it, s, depth))
        return false;
      ShellPtr shell = tessellate(s);
      if (!shell || shell->empty())
      {
        skip(it, "no triangles");
        return false;
      }
      out.push_back(Piece{shell, OdGeMatrix3d(), false});
      return true;
    }
    skip(it);
    return false;
  });
}

namespace
{
// A piece's shell, whether it is moved, and its place, entry by entry.
struct SamePiece
{
  // Shells are compared by address and matrices exactly, with no tolerance: equal geometry in two
  // separate shells, or places differing by rounding, count as different pieces.
  bool operator()(const Piece* a, const Piece* b) const
  {
    if (a->shell != b->shell || a->moved != b->moved)
      return false;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (a->xform(i, j) != b->xform(i, j))
          return false;
    return true;
  }
  std::size_t operator()(const Piece* p) const
  {
    std::size_t h = std::hash<const void*>()(p->shell.get()) ^ std::size_t(p->moved);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
      {
        const double d = p->xform(i, j);
        // -0.0 and 0.0 compare equal in the test above but may hash differently, so both are
        // hashed as 0.0. Equal pieces must have equal hashes or the set would keep them both.
        h = h * 1000003u ^ std::hash<double>()(d == 0 ? 0.0 : d);
      }
    return h;
  }
};

} // namespace

// Keeps the first of each set of equal pieces and the order of the rest. Without it a map listing
// the same thing twice would draw it twice at every place it is used.
void dropRepeatedPieces(Pieces& pieces)
{
  if (pieces.size() < 2)
    return;
  // The set points into pieces, which therefore must not change until the loop has ended; that is
  // why the survivors are gathered in a second list.
  std::unordered_set<const Piece*, SamePiece, SamePiece> seen;
  seen.reserve(pieces.size());
  Pieces kept;
  kept.reserve(pieces.size());
  for (const Piece& p : pieces)
    if (seen.insert(&p).second)
      kept.push_back(p);
  if (kept.size() != pieces.size())
    pieces.swap(kept);
}

// Composes or looks up the mapped representation, then adds its pieces at the target's place. The
// shells are shared between all the uses, except under a non-uniform scale, where each use gets
// its own copy.
bool Composer::mapped(Record* it, Pieces& out, int depth)
{
  Record* source = m_r.ref(it, "mappingsource");
  Record* rep = m_r.ref(source, "mappedrepresentation");
  OdGeMatrix3d target;
  bool uniform = true;
  if (!rep || !transformationOperator(m_r, m_r.ref(it, "mappingtarget"), target, uniform))
  {
    skip(it, rep ? "zero scale" : "no mapped representation");
    return false;
  }
  // Applied right to left: first the mapping origin, then the target. With the origin at (0,0,5)
  // and the target moving by (10,0,0), the map's point (1,0,0) ends at (11,0,5).
  const OdGeMatrix3d xform = target * m_r.placement(m_r.ref(source, "mappingorigin"));
  PiecesPtr pieces;
  const MapPieces* maps = m_shared ? &m_shared->maps : m_composedMaps;
  // The default iterator is only a filler for when there is no table; the test of maps below comes
  // first, so it is not compared.
  const auto found = maps ? maps->find(rep) : MapPieces::const_iterator();
  const auto composed = m_mappedPieces.find(rep);
  if (maps && found != maps->end())
    pieces = found->second;
  else if (composed != m_mappedPieces.end())
    pieces = composed->second;
  else
  {
    // Not shared (composed alone or nested): composed here once, loops refused.
    if (std::find(m_stack.begin(), m_stack.end(), rep) != m_stack.end())
    {
      skip(it, "maps itself");
      return false;
    }
    // The stack holds the representations being composed at this moment, which is what the loop
    // check searches. Push and pop must stay paired, or a later use of the same map would be
    // refused as a loop.
    m_stack.push_back(rep);
    std::shared_ptr<Pieces> own = std::make_shared<Pieces>();
    // The map's items one level below the mapped item: a map of a map is one level deeper.
    representation(rep, *own, depth);
    m_stack.pop_back();
    dropRepeatedPieces(*own);
    // A map cut short by the budget is composed again under another one's.
    if (m_budget >= 0)
      m_mappedPieces.emplace(rep, own);
    pieces = own;
  }
  if (!pieces || pieces->empty())
  {
    skip(it, "empty mapped representation");
    return false;
  }
  for (const Piece& p : *pieces)
  {
    // Maps that map each other many times over at different places end at
    // kMaxPieces ("too large"), with the pieces placed so far.
    if (out.size() >= std::size_t(kMaxPieces))
    {
      skip(it, "too large");
      break;
    }
    // The piece's own place within the map comes first, then the map's, so nested maps accumulate
    // their transforms from the inside out.
    const OdGeMatrix3d x = xform * p.xform;
    if (uniform)
    {
      // Only the matrix differs from the map's piece; the shell pointer is the same, which keeps a
      // map used a thousand times at one shell in memory.
      out.push_back(Piece{p.shell, x, true});
      continue;
    }
    // A non-uniform scale: the shell is scaled here, its normals by the inverse transpose.
    std::shared_ptr<Shell> scaled = std::make_shared<Shell>(*p.shell);
    // Under a scale of 2 in x, the plane x + y = 1 becomes x/2 + y = 1. Its normal (1,1,0) must
    // become (0.5,1,0), which the inverse transpose gives, while the matrix itself would give
    // (2,1,0).
    OdGeMatrix3d normalX = x.inverse();
    normalX.transposeIt();
    for (OdGePoint3d& v : scaled->vertices)
      v.transformBy(x);
    for (OdGeVector3d& n : scaled->vertexNormals)
    {
      n.transformBy(normalX);
      if (!n.isZeroLength())
        n.normalize();
    }
    for (OdGeVector3d& n : scaled->faceNormals)
    {
      n.transformBy(normalX);
      if (!n.isZeroLength())
        n.normalize();
    }
    // The transform is already in the vertices, so the piece carries the identity and is not
    // marked as moved; applying x again would scale it twice.
    out.push_back(Piece{scaled, OdGeMatrix3d(), false});
  }
  return true;
}

// Reads the bounds of one face as polygons and adds them as an outline with holes. A bound whose
// loop has no polygon is counted and left out, and the face is made from the others.
bool Composer::face(Record* f, Shell& shell)
{
  const Value& bounds = m_r.at(f, "bounds");
  if (bounds.kind() != Value::kList)
    return false;
  // The outer bound, or the first when none is marked; the others are holes.
  const OdDAI::Entity* outerKind = m_r.entity("IfcFaceOuterBound");
  std::vector<std::vector<OdGePoint3d>> loops;
  std::size_t outer = 0;
  bool marked = false;
  for (const Value& b : bounds.items())
  {
    Record* bound = b.kind() == Value::kRef ? b.asRef() : nullptr;
    Record* loop = m_r.ref(bound, "bound");
    const Value& polygon = m_r.at(loop, "polygon");
    if (polygon.kind() != Value::kList)
    {
      if (loop)
        skip(loop);
      continue;
    }
    std::vector<OdGePoint3d> pts;
    pts.reserve(polygon.items().size());
    for (const Value& p : polygon.items())
    {
      OdGePoint3d pt;
      if (p.kind() == Value::kRef && m_r.coords(p.asRef(), pt))
        pts.push_back(pt);
    }
    // A false orientation means the loop runs against the bound's sense, so its points are turned
    // round before they are used.
    if (!m_r.boolean(bound, "orientation", true))
      std::reverse(pts.begin(), pts.end());
    if (!marked && m_r.is(bound, outerKind))
    {
      // Taken before the push, this is the index the loop is about to get. It counts only loops
      // that were read, so it can differ from the position in the bounds.
      outer = loops.size();
      marked = true;
    }
    loops.push_back(std::move(pts));
  }
  if (loops.empty())
    return false;
  std::vector<OdGePoint3d> outline = std::move(loops[outer]);
  // With three loops and outer = 1, loop 1 is moved out as the outline, and erasing its emptied
  // slot leaves loops 0 and 2 as the holes.
  loops.erase(loops.begin() + std::ptrdiff_t(outer));
  return addFace(shell, std::move(outline), std::move(loops));
}

// Adds the faces of any face kind to the shell and tells whether there were any. Both item(), for
// drawing, and facesShape(), for use as a solid, read their faces here.
bool Composer::faces(Record* it, Shell& shell, int depth)
{
  const Kind kind = kindOf(it->entity);
  auto faceList = [&](Record* set) {
    const Value& cfs = m_r.at(set, "cfsfaces");
    bool any = false;
    if (cfs.kind() == Value::kList)
      for (const Value& f : cfs.items())
        if (f.kind() == Value::kRef && f.asRef())
          any |= face(f.asRef(), shell);
    return any;
  };
  switch (kind)
  {
  case kFaceBasedSurfaceModel:
  case kShellBasedSurfaceModel:
  {
    const Value& sets = m_r.at(it, kind == kFaceBasedSurfaceModel ? "fbsmfaces" : "sbsmboundary");
    bool any = false;
    if (sets.kind() == Value::kList)
      for (const Value& s : sets.items())
        if (s.kind() == Value::kRef && s.asRef())
          any |= faceList(s.asRef());
    return any;
  }
  case kFacetedBrep:
  {
    bool any = faceList(m_r.ref(it, "outer"));
    // Each void an inner shell facing into the void, whichever way the file wrote it.
    const Value& voids = m_r.at(it, "voids");
    if (voids.kind() == Value::kList)
      for (const Value& s : voids.items())
        if (s.kind() == Value::kRef && s.asRef())
        {
          // The sizes before the void's faces are added mark where they begin, so that only this
          // void is measured and turned and not the outer shell or earlier voids.
          const std::size_t vertices = shell.vertices.size(), faces = shell.faces.size(),
                            normals = shell.faceNormals.size();
          if (faceList(s.asRef()))
          {
            any = true;
            if (enclosedVolume(shell, faces) > 0)
              turnFaces(shell, vertices, faces, normals);
          }
        }
    return any;
  }
  case kPolygonalFaceSet:
    return faceSet(it, shell, false);
  case kTriangulatedFaceSet:
    return faceSet(it, shell, true);
  default:
    (void)depth;
    return false;
  }
}

// Reads an indexed face set. A bad coordinate or index fails the whole set, unlike face(), which
// drops single points it cannot read.
bool Composer::faceSet(Record* it, Shell& shell, bool triangles)
{
  // The coordinates, then the optional index map into them.
  Record* list = m_r.ref(it, "coordinates");
  const Value& coordList = m_r.at(list, "coordlist");
  if (coordList.kind() != Value::kList)
    return false;
  std::vector<OdGePoint3d> points;
  points.reserve(coordList.items().size());
  std::vector<double> c;
  for (const Value& p : coordList.items())
  {
    // Leaving out one point would shift the index of every later one, so the list is given up
    // instead.
    if (!m_r.numbers(p, c) || c.size() < 3)
      return false;
    points.emplace_back(c[0], c[1], c[2]);
  }
  std::vector<long long> pn;
  const bool mapped = m_r.integers(m_r.at(it, "pnindex"), pn) && !pn.empty();
  // A 1-based index into the points (through the map when there is one); -1 when past its list.
  auto point = [&](long long i) -> long long {
    // With a map of {4, 2}, index 1 becomes 4 and the result is position 3 in the points. The
    // range is checked twice, once against the map and once against the points.
    if (mapped)
    {
      if (i < 1 || i > (long long)pn.size())
        return -1;
      i = pn[std::size_t(i - 1)];
    }
    return i >= 1 && i <= (long long)points.size() ? i - 1 : -1;
  };
  auto loopOf = [&](const std::vector<long long>& idx, std::vector<OdGePoint3d>& out) {
    out.clear();
    for (long long i : idx)
    {
      const long long k = point(i);
      if (k < 0)
        return false;
      out.push_back(points[std::size_t(k)]);
    }
    return true;
  };
  bool any = false;
  std::vector<long long> idx;
  std::vector<OdGePoint3d> loop;
  if (triangles)
  {
    const Value& index = m_r.at(it, "coordindex");
    if (index.kind() != Value::kList)
      return false;
    // Normals per corner: by their own index list where the schema has one, else by the coordinates'.
    std::vector<OdGeVector3d> normals;
    const Value& nl = m_r.at(it, "normals");
    if (nl.kind() == Value::kList)
      for (const Value& n : nl.items())
      {
        if (!m_r.numbers(n, c) || c.size() < 3)
        {
          // One unreadable normal discards them all, since the indices after it would point to the
          // wrong normals; the faces are still made, without normals from the file.
          normals.clear();
          break;
        }
        normals.emplace_back(c[0], c[1], c[2]);
      }
    const Value& normalIndex = m_r.at(it, "normalindex");
    // The index list counts only when it has one entry for each triangle, because the two lists
    // are walked side by side by t.
    const bool byOwnIndex = normalIndex.kind() == Value::kList && normalIndex.items().size() == index.items().size();
    std::size_t t = 0;
    std::vector<long long> nIdx;
    std::vector<OdGeVector3d> corner;
    for (const Value& tri : index.items())
    {
      if (!m_r.integers(tri, idx) || idx.size() != 3 || !loopOf(idx, loop))
        return false;
      const std::vector<OdGeVector3d>* cornerNormals = nullptr;
      if (!normals.empty())
      {
        corner.clear();
        if (byOwnIndex && m_r.integers(normalIndex.items()[t], nIdx) && nIdx.size() == 3)
        {
          for (long long k : nIdx)
            if (k >= 1 && k <= (long long)normals.size())
              corner.push_back(normals[std::size_t(k - 1)].normal());
        }
        else if (!byOwnIndex && normals.size() == points.size())
          for (long long k : idx)
            if (point(k) >= 0)
              corner.push_back(normals[std::size_t(point(k))].isZeroLength() ? OdGeVector3d::kZAxis
                                                                             : normals[std::size_t(point(k))].normal());
        // The file's normals are used only when all three corners got one; with an index out of
        // range the triangle is added without them.
        if (corner.size() == 3)
          cornerNormals = &corner;
      }
      any |= addFace(shell, loop, {}, cornerNormals);
      ++t;
    }
    return any;
  }
  const Value& facesList = m_r.at(it, "faces");
  if (facesList.kind() != Value::kList)
    return false;
  for (const Value& f : facesList.items())
  {
    Record* face = f.kind() == Value::kRef ? f.asRef() : nullptr;
    if (!face || !m_r.integers(m_r.at(face, "coordindex"), idx) || !loopOf(idx, loop))
      return false;
    std::vector<std::vector<OdGePoint3d>> holes;
    const Value& inner = m_r.at(face, "innercoordindices");
    if (inner.kind() == Value::kList)
      for (const Value& h : inner.items())
      {
        // idx can be reused for the holes because the outline has already been turned into points
        // in loop.
        std::vector<OdGePoint3d> hole;
        if (!m_r.integers(h, idx) || !loopOf(idx, hole))
          return false;
        holes.push_back(hole);
      }
    any |= addFace(shell, loop, holes);
  }
  return any;
}

// Solids ------------------------------------------------------------------------------

bool Composer::primitive(Record* it, int kind, TopoDS_Shape& out)
{
  // Sizes by attribute; every one must be positive.
  auto size = [&](const char* name, double& v) { return (v = m_r.number(it, name, 0)) > 0; };
  double x = 0, y = 0, z = 0;
  bool ok = false;
  const gp_Ax2 frame;
  switch (kind)
  {
  case kBlock:
    if ((ok = size("xlength", x) && size("ylength", y) && size("zlength", z)))
      out = BRepPrimAPI_MakeBox(x, y, z).Shape();
    break;
  case kRightCircularCylinder:
    if ((ok = size("radius", x) && size("height", z)))
      out = BRepPrimAPI_MakeCylinder(frame, x, z).Shape();
    break;
  case kRightCircularCone:
    if ((ok = size("bottomradius", x) && size("height", z)))
      out = BRepPrimAPI_MakeCone(frame, x, 0.0, z).Shape();
    break;
  case kSphere:
    if ((ok = size("radius", x)))
      out = BRepPrimAPI_MakeSphere(frame, x).Shape();
    break;
  // The frame puts the wedge's height along z and its depth from y back to 0, so the base lies in
  // z = 0 with a corner at the origin. A base of 4 by 2 and a height of 3 puts the apex at
  // (2,1,3).
  case kRectangularPyramid:
    // A wedge standing on its y: its x and y over the base, its top drawn to the apex.
    if ((ok = size("xlength", x) && size("ylength", y) && size("height", z)))
      out = BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(0, y, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), x, z, y, x / 2, y / 2,
                                  x / 2, y / 2)
                .Shape();
    break;
  default:
    break;
  }
  if (!ok)
  {
    skip(it, "zero size");
    return false;
  }
  if (!hasFaces(out))
  {
    skip(it, "modelling failed");
    return false;
  }
  return moveShape(out, m_r.placement(m_r.ref(it, "position")));
}

// Works out the sweep vector of an extrusion and counts the reason when there is none. Plain and
// tapered extrusions both use it.
bool Composer::extrusion(Record* it, OdGeVector3d& v)
{
  const double d = m_r.number(it, "depth", 0);
  OdGeVector3d dir;
  if (!(d > 0))
  {
    skip(it, "zero depth");
    return false;
  }
  // The profile lies in the xy plane, so a direction without a z part would sweep it within itself
  // and enclose no volume.
  if (!m_r.direction(m_r.ref(it, "extrudeddirection"), dir) || std::fabs(dir.normal().z) < 1e-9)
  {
    skip(it, "direction in the profile's plane");
    return false;
  }
  // The depth is measured along the direction, not along z: depth 10 along (0,3,4) gives (0,6,8),
  // which rises only 8 above the profile.
  v = dir.normal() * d;
  return true;
}

bool Composer::tapered(Record* it, TopoDS_Shape& out)
{
  OdGeVector3d v;
  TopoDS_Shape start, end;
  if (!extrusion(it, v) || !profileFace(m_r.ref(it, "sweptarea"), start) ||
      !profileFace(m_r.ref(it, "endsweptarea"), end))
    return false;
  // Both profiles are read in the same plane, so the end one has to be lifted by the sweep vector
  // before the two are joined.
  gp_Trsf lift;
  lift.SetTranslation(gp_Vec(v.x, v.y, v.z));
  end = BRepBuilderAPI_Transform(end, lift, true).Shape();
  const std::vector<TopoDS_Wire> a = faceWires(start), b = faceWires(end);
  auto loft = [](const TopoDS_Wire& w0, const TopoDS_Wire& w1, TopoDS_Shape& solid) {
    // A solid with ruled sides: straight lines run from the start profile to the end one.
    BRepOffsetAPI_ThruSections thru(true, true);
    thru.AddWire(w0);
    thru.AddWire(w1);
    return solidThrough(thru, solid);
  };
  return lofted(it, a, b, loft, out);
}

// Joins two profiles whose wires are listed with the outline first and the holes after it. Holes
// are paired by their place in the lists, so both must list them in the same order; the loft
// passed in decides how a pair is joined.
bool Composer::lofted(Record* it, const std::vector<TopoDS_Wire>& a, const std::vector<TopoDS_Wire>& b, const Loft& loft,
                      TopoDS_Shape& out)
{
  // The outlines lofted, then the holes' lofts cut away, pair by pair.
  if (a.size() != b.size())
  {
    skip(it, "profiles differ");
    return false;
  }
  if (!loft(a[0], b[0], out))
  {
    skip(it, "modelling failed");
    return false;
  }
  for (std::size_t i = 1; i < a.size(); ++i)
  {
    TopoDS_Shape hole;
    // A hole that cannot be lofted, or whose cut leaves no faces, is passed over and the solid
    // stays as it was before that hole.
    if (!loft(a[i], b[i], hole))
      continue;
    bool clean = false;
    const TopoDS_Shape cut = booleanOf(BOPAlgo_CUT, out, hole, &clean);
    if (hasFaces(cut))
      out = clean ? cut : healed(cut);
  }
  // Moved only after the cuts, because the wires and so the lofted holes are in the item's own
  // coordinates.
  return moveShape(out, m_r.placement(m_r.ref(it, "position")));
}

// Collects the solids behind a mapped item, all or nothing: false when any item of the map is not
// a solid, when the scale is not uniform or when the map is inside itself. It counts no cause for
// these, and out is changed only on success.
bool Composer::mappedSolids(Record* it, std::vector<TopoDS_Shape>& out, int depth)
{
  if (!it || depth > kMaxDepth)
    return false;
  Record* source = m_r.ref(it, "mappingsource");
  Record* rep = m_r.ref(source, "mappedrepresentation");
  OdGeMatrix3d target;
  bool uniform = true;
  if (!rep || !transformationOperator(m_r, m_r.ref(it, "mappingtarget"), target, uniform) || !uniform ||
      std::find(m_stack.begin(), m_stack.end(), rep) != m_stack.end())
    return false;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  const OdGeMatrix3d xform = target * m_r.placement(m_r.ref(source, "mappingorigin"));
  std::shared_ptr<const std::vector<TopoDS_Shape>> solids;
  const auto composed = m_mappedSolids.find(rep);
  if (composed != m_mappedSolids.end())
    solids = composed->second;
  else
  {
    std::shared_ptr<std::vector<TopoDS_Shape>> found = std::make_shared<std::vector<TopoDS_Shape>>();
    m_stack.push_back(rep);
    // What the item composes to is counted where it is composed; a probe counts nothing.
    Counts keep = m_counts;
    bool all = true;
    for (const Value& v : items.items())
    {
      Record* inner = v.kind() == Value::kRef ? v.asRef() : nullptr;
      const Kind kind = inner ? kindOf(inner->entity) : kNone;
      TopoDS_Shape s;
      if (kind == kMappedItem)
        all = mappedSolids(inner, *found, depth + 1);
      else if (builtAsShape(kind) && kind != kBSplineSurface)
      {
        // The shapes are also kept in m_shapes, so an item probed here is not built again if the
        // same representation asks for it later.
        all = shape(inner, s, depth + 1);
        if (all)
          found->push_back(s);
      }
      else
        all = false;
      if (!all)
        break;
    }
    m_stack.pop_back();
    // Puts back the counts from before the probe. The steps it spent are not given back, so
    // probing still uses up the budget.
    m_counts.swap(keep);
    // The empty list is remembered as well and stands for "not all solids", so the next use of
    // this map fails at once without trying its items again.
    if (!all)
      found->clear();
    // The same solid at the same place once.
    TopTools_MapOfShape seen;
    found->erase(std::remove_if(found->begin(), found->end(), [&](const TopoDS_Shape& s) { return !seen.Add(s); }),
                 found->end());
    if (m_budget >= 0)
      m_mappedSolids.emplace(rep, found);
    solids = found;
  }
  if (solids->empty())
    return false;
  std::vector<TopoDS_Shape> placed;
  placed.reserve(solids->size());
  // Taken by value on purpose: moveShape() changes the copy's place, and the remembered solids
  // must stay in the map's own coordinates for the next use.
  for (TopoDS_Shape s : *solids)
  {
    if (!step(it) || !moveShape(s, xform))
      return false;
    placed.push_back(s);
  }
  out.insert(out.end(), placed.begin(), placed.end());
  return true;
}

// Gives the solid of a record, built once in each representation. Operands and tree roots come
// through here rather than through solid(), so that reuse, the budget and the depth limit apply to
// them.
bool Composer::shape(Record* it, TopoDS_Shape& out, int depth)
{
  if (!step(it))
    return false;
  if (!it || depth > kMaxDepth)
  {
    skip(it, "nested too deep");
    return false;
  }
  // An operand used again (booleans of one boolean with itself, level on
  // level) is the solid made the first time.
  const auto made = m_shapes.find(it);
  if (made != m_shapes.end())
  {
    out = made->second.second;
    return made->second.first;
  }
  const bool ok = solid(it, out, depth);
  // Failures are kept too, so an operand used twice is tried and counted once. Its shape is stored
  // empty, so that nothing half built is handed out later.
  m_shapes[it] = {ok, ok ? out : TopoDS_Shape()};
  return ok;
}

bool Composer::solid(Record* it, TopoDS_Shape& out, int depth)
{
  // The sweep's shape at the item's position; the item skipped when modelling failed.
  auto placedSweep = [&](BRepBuilderAPI_MakeShape& sweep) {
    if (!sweep.IsDone())
    {
      skip(it, "modelling failed");
      return false;
    }
    out = sweep.Shape();
    // The profile is swept in its own coordinates and the finished solid is moved, so the sweep
    // vector or axis must not contain the position.
    return moveShape(out, m_r.placement(m_r.ref(it, "position")));
  };
  return orSkipped(*this, it, [&] {
    const Kind kind = kindOf(it->entity);
    switch (kind)
    {
    case kExtrudedAreaSolid:
    {
      OdGeVector3d v;
      TopoDS_Shape face;
      if (!extrusion(it, v) || !profileFace(m_r.ref(it, "sweptarea"), face, 0, true))
        return false;
      BRepPrimAPI_MakePrism prism(face, gp_Vec(v.x, v.y, v.z));
      return placedSweep(prism);
    }
    case kRevolvedAreaSolid:
    {
      double angle = 0;
      gp_Ax1 axis;
      TopoDS_Shape face;
      if (!revolution(it, axis, angle) || !profileFace(m_r.ref(it, "sweptarea"), face, 0, true))
        return false;
      BRepPrimAPI_MakeRevol revol(face, axis, angle);
      return placedSweep(revol);
    }
    case kSweptDiskSolid:
    case kSweptDiskSolidPolygonal:
      return sweptDisk(it, kind == kSweptDiskSolidPolygonal, out, depth);
    case kRevolvedAreaSolidTapered:
      return revolvedTapered(it, out);
    case kAdvancedBrep:
      return advancedBrep(it, out);
    case kBSplineSurface:
      return bsplineFace(it, out);
    case kBooleanResult:
      return booleanShape(it, out, depth);
    case kCsgSolid:
    {
      Record* root = m_r.ref(it, "treerootexpression");
      if (!root)
      {
        skip(it, "no tree");
        return false;
      }
      return shape(root, out, depth + 1);
    }
    case kBlock:
    case kRightCircularCylinder:
    case kRightCircularCone:
    case kSphere:
    case kRectangularPyramid:
      return primitive(it, kind, out);
    case kExtrudedAreaSolidTapered:
      return tapered(it, out);
    // Faces come here when a solid is needed, as for a boolean operand; when the item is drawn by
    // itself, item() takes its faces directly and does not sew them.
    case kFaceBasedSurfaceModel:
    case kShellBasedSurfaceModel:
    case kFacetedBrep:
    case kPolygonalFaceSet:
    case kTriangulatedFaceSet:
      return facesShape(it, out, depth);
    default:
      skip(it);
      return false;
    }
  });
}

bool Composer::revolution(Record* it, gp_Ax1& axis, double& angle)
{
  // The file's angle is in the model's unit: 90 with a factor of pi/180 becomes about 1.571.
  angle = m_r.number(it, "angle", 0) * m_units.radiansPerAngle;
  if (!(angle > 1e-12))
  {
    skip(it, "zero angle");
    return false;
  }
  // More than a full turn would sweep over itself, so 400 degrees is cut to 360.
  angle = std::min(angle, 2 * kPi);
  Record* a = m_r.ref(it, "axis");
  OdGePoint3d o;
  OdGeVector3d d;
  m_r.coords(m_r.ref(a, "location"), o);
  if (!a || !m_r.direction(m_r.ref(a, "axis"), d))
  {
    skip(it, "no axis");
    return false;
  }
  d.normalize();
  axis = gp_Ax1(pnt(o), gp_Dir(d.x, d.y, d.z));
  return true;
}

// Sweeps a circle along the directrix and, for a hollow disk, cuts a second, thinner sweep out of
// it. Nothing is moved to a position at the end, as the directrix is read in the item's own
// coordinates.
bool Composer::sweptDisk(Record* it, bool polygonal, TopoDS_Shape& out, int depth)
{
  const double r = m_r.number(it, "radius", 0), inner = m_r.number(it, "innerradius", 0);
  if (!(r > 0))
  {
    skip(it, "zero radius");
    return false;
  }
  CurveReader curves(m_r, m_units, *this);
  std::vector<Seg> path;
  TopoDS_Wire spine;
  if (!curves.segs(m_r.ref(it, "directrix"), OdGeMatrix3d(), path, depth + 1) ||
      (polygonal && !filleted(path, m_r.number(it, "filletradius", 0))) || !wireOf(path, spine))
  {
    skip(it, "unreadable directrix");
    return false;
  }
  const Value& from = m_r.at(it, "startparam");
  const Value& to = m_r.at(it, "endparam");
  if (from.isSet() || to.isSet())
  {
    // A lone circle runs by its angle, other directrices by one unit a segment.
    const bool byAngle = path.size() == 1 && path[0].type == Seg::kCircle;
    // For a lone circle in degrees, 90 scales to 0.25, a quarter of its single segment. On a
    // polyline 1.5 stays as it is and means halfway along the second segment.
    const double scale = byAngle ? m_units.radiansPerAngle / (2 * kPi) : 1.0;
    // An absent start means the beginning of the path, and an absent end is a value beyond any
    // path's length.
    double s0 = 0, s1 = 1e300;
    m_r.number(from, s0);
    m_r.number(to, s1);
    if (!trimWire(spine, s0 * scale, s1 * scale, spine))
    {
      skip(it, "empty parameter range");
      return false;
    }
  }
  auto pipe = [&](double radius, TopoDS_Shape& solid) {
    // The circle is drawn at the start of the spine, square to its tangent there. A tangent of no
    // length has no direction to build the circle's axis from, so it is refused first.
    BRepAdaptor_CompCurve cc(spine);
    gp_Pnt p;
    gp_Vec t;
    cc.D1(cc.FirstParameter(), p, t);
    if (t.Magnitude() < 1e-12)
      return false;
    BRepBuilderAPI_MakeEdge e(gp_Circ(gp_Ax2(p, gp_Dir(t)), radius));
    BRepBuilderAPI_MakeWire w(e.Edge());
    BRepOffsetAPI_MakePipeShell shell(spine);
    // At a corner of the path the two tubes are extended until they meet, which gives a mitre and
    // not a gap or a rounded joint.
    shell.SetTransitionMode(BRepBuilderAPI_RightCorner);
    shell.Add(w.Wire());
    shell.Build();
    // The sweep gives only the tube's skin; MakeSolid closes its ends and works only after a
    // successful Build.
    if (!shell.IsDone() || !shell.MakeSolid())
      return false;
    solid = shell.Shape();
    return hasFaces(solid);
  };
  if (!pipe(r, out))
  {
    skip(it, "modelling failed");
    return false;
  }
  TopoDS_Shape hole;
  // An inner radius of zero, or one not smaller than the outer, is ignored and the disk is swept
  // full. It also stays full when the bore cannot be built or cut.
  if (inner > 0 && inner < r && pipe(inner, hole))
  {
    const TopoDS_Shape cut = booleanOf(BOPAlgo_CUT, out, hole);
    if (hasFaces(cut))
      out = cut;
  }
  return true;
}

// Makes a solid from faces so that booleans can use them. Each run of the face list becomes a
// wire, a wire with its holes becomes a face, and the faces are sewn along their edges, since they
// do not share corners in the shell.
bool Composer::facesShape(Record* it, TopoDS_Shape& out, int depth)
{
  Shell shell;
  if (!faces(it, shell, depth) || shell.empty())
  {
    skip(it, "no faces");
    return false;
  }
  BRepBuilderAPI_Sewing sewing(1e-6 * std::max(1.0, 1.0));
  const OdInt32* f = shell.faces.getPtr();
  const OdInt32 n = OdInt32(shell.faces.size());
  TopoDS_Wire outer;
  std::vector<TopoDS_Wire> holes;
  // Holes follow their face in the list, so a face is known to be complete only when the next one
  // starts or the list ends; flush() then builds it and clears the way for the next.
  auto flush = [&]() {
    if (outer.IsNull())
      return;
    TopoDS_Shape face;
    if (faceOf(outer, holes, face))
      sewing.Add(face);
    outer.Nullify();
    holes.clear();
  };
  // With {4,0,1,2,3,-3,4,5,6}, i = 0 reads an outline of 4 corners, i = 5 a hole of 3, and i = 9
  // ends the loop with one face holding one hole.
  for (OdInt32 i = 0; i < n;)
  {
    const OdInt32 count = std::abs(f[i]);
    BRepBuilderAPI_MakePolygon poly;
    for (OdInt32 k = 1; k <= count; ++k)
      poly.Add(pnt(shell.vertices[f[i + k]]));
    poly.Close();
    // Done before the new outline is stored, and even when that outline could not be built: outer
    // is then null, so the holes of the failed face are dropped and do not end up in the face
    // before it.
    if (f[i] > 0)
      flush();
    if (poly.IsDone())
    {
      if (f[i] > 0)
        outer = poly.Wire();
      else if (!outer.IsNull())
        holes.push_back(poly.Wire());
    }
    i += count + 1;
  }
  // No further face follows the last one to trigger its building, so without this call it would be
  // left out and the solid would stay open.
  flush();
  sewing.Perform();
  return solidOf(sewing.SewedShape(), out);
}
} // namespace OdIfcGeom
