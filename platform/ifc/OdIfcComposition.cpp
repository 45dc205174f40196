// Composition of a whole model: units, placements, every product's
// representations (in parallel over products), openings cut from the element
// they void, and the tree the spatial structure draws in.
#include "OdIfcGeometryItems.h"
#include "OdIfcGeometryTools.h"
#include "OdParallelFor.h"

#include "OdGiWorldDraw.h"

#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <omp.h>

#include <QString>

namespace OdIfcGeom
{
namespace
{
using OdDAI::detail::ValueSpan;
const int kMaxDepth = 64;

bool live(const Record* r) { return r && (r->flags & Record::kAppended) && !(r->flags & Record::kErased); }
// A record of a type the schema does not know is nothing to compose.
bool known(const Record* r) { return live(r) && r->entity; }

std::vector<Record*> refs(const Reader& rd, const Record* r, const char* name)
{
  std::vector<Record*> out;
  const Value& v = rd.at(r, name);
  if (v.kind() == Value::kRef && known(v.asRef()))
    out.push_back(v.asRef());
  else if (v.kind() == Value::kList)
    for (const Value& item : v.items())
      if (item.kind() == Value::kRef && known(item.asRef()))
        out.push_back(item.asRef());
  return out;
}

// The live instances of the entity and its subtypes in record order: from the
// model's index where it is built (compose builds it), else by a scan.
std::vector<Record*> extent(OdDAI::detail::ModelData* md, const char* name)
{
  std::vector<Record*> out;
  const OdDAI::Entity* e = md->schema ? md->schema->findEntity(name) : nullptr;
  if (!e)
    return out;
  if (!md->extentsBuilt)
  {
    for (Record& r : md->records)
      if (live(&r) && r.entity && r.entity->isKindOf(e))
        out.push_back(&r);
    return out;
  }
  std::vector<const OdDAI::Entity*> kinds{e};
  while (!kinds.empty())
  {
    const OdDAI::Entity* kind = kinds.back();
    kinds.pop_back();
    for (Record* r : md->extents[std::size_t(kind->index())])
      if (live(r))
        out.push_back(r);
    kinds.insert(kinds.end(), kind->subtypes().begin(), kind->subtypes().end());
  }
  // An entity under two supertypes is met twice.
  std::sort(out.begin(), out.end(), [](const Record* a, const Record* b) { return a->ordinal < b->ordinal; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A named unit's factor to its SI unit: an SI unit's prefix, a conversion-based
// unit's factor times its base unit's (bases followed a few steps); 0 when unreadable.
double unitFactor(const Reader& rd, const Record* unit, int depth = 0)
{
  static const std::unordered_map<std::string, double> prefixes = {
      {"EXA", 1e18}, {"PETA", 1e15}, {"TERA", 1e12}, {"GIGA", 1e9}, {"MEGA", 1e6}, {"KILO", 1e3},
      {"HECTO", 1e2}, {"DECA", 1e1}, {"DECI", 1e-1}, {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
      {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
  if (!unit || !unit->entity || depth > 8)
    return 0.0;
  if (unit->entity->upperName() == "IFCSIUNIT")
  {
    const auto it = prefixes.find(rd.enumName(unit, "prefix"));
    return it == prefixes.end() ? 1.0 : it->second;
  }
  if (unit->entity->upperName() != "IFCCONVERSIONBASEDUNIT" &&
      unit->entity->upperName() != "IFCCONVERSIONBASEDUNITWITHOFFSET")
    return 0.0;
  double value = 0;
  Record* measure = rd.ref(unit, "conversionfactor");
  if (!rd.number(rd.at(measure, "valuecomponent"), value) || !(value > 0))
    return 0.0;
  Record* base = rd.ref(measure, "unitcomponent");
  // A factor without a base unit is taken as given in the SI unit.
  return base ? value * unitFactor(rd, base, depth + 1) : value;
}

// The length unit in metres and the plane angle unit in radians.
Units unitsOf(const Reader& rd, OdDAI::detail::ModelData* md)
{
  Units u;
  std::vector<Record*> projects = extent(md, "IfcProject");
  if (projects.empty())
    return u;
  for (Record* unit : refs(rd, rd.ref(projects.front(), "unitsincontext"), "units"))
  {
    const std::string type = rd.enumName(unit, "unittype");
    if (type != "LENGTHUNIT" && type != "PLANEANGLEUNIT")
      continue;
    const double factor = unitFactor(rd, unit);
    if (factor > 0)
      (type == "LENGTHUNIT" ? u.metresPerUnit : u.radiansPerAngle) = factor;
  }
  return u;
}

typedef std::unordered_map<const Record*, Record*> GridOfAxis;

// The world matrices of placements, each resolved once whatever the length of
// its chain (products and openings share the placements they stand on): a
// local placement is relative to the one it names, a grid placement at its
// grid's intersection in the grid's placement. A chain that turns back on
// itself is cut there ("placement loop"), one that names something else there
// too; each product on such a chain counts it.
class Placements
{
public:
  Placements(const Reader& rd, const GridOfAxis& grids) : m_rd(rd), m_grids(grids) {}

  OdGeMatrix3d of(const Record* product, Composer& c)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    struct Step
    {
      const Record* p;
      OdGeMatrix3d own;
    };
    std::vector<Step> chain;
    std::unordered_set<const Record*> onChain;
    Resolved base;
    for (Record* p = m_rd.ref(product, "objectplacement"); p;)
    {
      const auto known = m_resolved.find(p);
      if (known != m_resolved.end())
      {
        base = known->second;
        break;
      }
      if (!onChain.insert(p).second)
      {
        base.cut = p;
        base.cause = "placement loop";
        break;
      }
      Record* next = nullptr;
      OdGeMatrix3d own;
      if (p->entity->upperName() == "IFCGRIDPLACEMENT")
      {
        const auto grid = m_grids.find(gridAxisOf(m_rd, p));
        if (grid == m_grids.end() || !gridPlacement(m_rd, p, own))
        {
          base.cut = p;
          base.cause = "unreadable grid intersection";
          break;
        }
        next = m_rd.ref(grid->second, "objectplacement");
      }
      else if (p->entity->upperName() == "IFCLOCALPLACEMENT")
      {
        own = m_rd.placement(m_rd.ref(p, "relativeplacement"));
        next = m_rd.ref(p, "placementrelto");
      }
      else
      {
        base.cut = p;
        base.cause = nullptr;
        break;
      }
      chain.push_back(Step{p, own});
      p = next;
    }
    if (base.cut)
      c.skip(base.cut, base.cause);
    Resolved at = base;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step)
    {
      at.world = at.world * step->own;
      m_resolved.emplace(step->p, at);
    }
    return at.world;
  }

private:
  struct Resolved
  {
    OdGeMatrix3d world;
    const Record* cut = nullptr; // where the chain below was cut, and why
    const char* cause = nullptr;
  };
  const Reader& m_rd;
  const GridOfAxis& m_grids;
  std::mutex m_mutex;
  std::unordered_map<const Record*, Resolved> m_resolved;
};

bool contextMatches(const std::unordered_set<const Record*>& contexts, const Reader& rd, const Record* rep)
{
  const Record* ctx = rd.ref(rep, "contextofitems");
  return contexts.empty() || (ctx && contexts.count(ctx));
}

// A representation that holds no surface or solid: an analysis model's
// topology, axes and other curves, points, the 2D plan and annotation views.
// Not composed, and nothing of it counts as lost.
bool holdsNoBody(const Reader& rd, const Record* rep)
{
  const OdDAI::Entity* topology = rd.entity("IfcTopologyRepresentation");
  if (topology && rd.is(rep, topology))
    return true;
  const auto textIsOneOf = [&](const char* attribute, std::initializer_list<const char*> texts) {
    const Value& v = rd.at(rep, attribute);
    if (v.kind() != Value::kString)
      return false;
    const QString text = v.asString().toQString();
    for (const char* t : texts)
      if (text.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
        return true;
    return false;
  };
  return textIsOneOf("representationtype",
                     {"Curve", "Curve2D", "Curve3D", "GeometricCurveSet", "Point", "PointCloud", "Annotation2D"}) ||
         textIsOneOf("representationidentifier", {"Axis", "FootPrint", "Plan", "Annotation"});
}

void merge(Counts& into, const Counts& from)
{
  for (const auto& kv : from)
    into[kv.first] += kv.second;
}
// The kinds composed: products but spaces and openings, spaces when asked, openings when asked.
void chooseKinds(Composition& comp, const Reader& rd, const std::vector<int>& composeTypes)
{
  const OdDAI::Entity* product = rd.entity("IfcProduct");
  const OdDAI::Entity* space = rd.entity("IfcSpace");
  const OdDAI::Entity* subtraction = rd.entity("IfcFeatureElementSubtraction");
  bool products = false, spaces = false, openings = false;
  for (int t : composeTypes)
  {
    products |= t == 661;
    spaces |= t == 877;
    openings |= t == 811;
  }
  if (products)
  {
    comp.drawnKinds.push_back(product);
    if (!spaces && space)
      comp.excludedKinds.push_back(space);
    if (!openings && subtraction)
      comp.excludedKinds.push_back(subtraction);
  }
  else
  {
    if (spaces && space)
      comp.drawnKinds.push_back(space);
    if (openings && subtraction)
      comp.drawnKinds.push_back(subtraction);
  }
}

// The grid each grid axis belongs to.
GridOfAxis gridsOf(const Reader& rd, OdDAI::detail::ModelData* md)
{
  GridOfAxis grids;
  for (Record* grid : extent(md, "IfcGrid"))
    for (const char* axes : {"uaxes", "vaxes", "waxes"})
      for (Record* axis : refs(rd, grid, axes))
        grids.emplace(axis, grid);
  return grids;
}

typedef std::unordered_map<const Record*, std::vector<Record*>> RecordsOf;

// The openings of each element.
RecordsOf openingsOfElements(const Reader& rd, OdDAI::detail::ModelData* md)
{
  RecordsOf openingsOf;
  for (Record* rel : extent(md, "IfcRelVoidsElement"))
  {
    Record* element = rd.ref(rel, "relatingbuildingelement");
    Record* opening = rd.ref(rel, "relatedopeningelement");
    if (element && opening && element != opening)
      openingsOf[element].push_back(opening);
  }
  return openingsOf;
}

// The maps that the items of a mapped representation map.
std::vector<Record*> mapsBelow(const Reader& rd, const OdDAI::Entity* mappedItem, const Record* rep)
{
  std::vector<Record*> below;
  const Value& items = rd.at(rep, "items");
  if (items.kind() == Value::kList)
    for (const Value& v : items.items())
      if (v.kind() == Value::kRef && rd.is(v.asRef(), mappedItem))
        if (Record* inner = rd.ref(rd.ref(v.asRef(), "mappingsource"), "mappedrepresentation"))
          below.push_back(inner);
  return below;
}

// The mapped representations, each composed once before the products that map
// them: in waves (in parallel within one), a map after the maps it maps, which
// it places as they were composed. A loop is cut where it turns back (the map
// composed then refuses it); kMaxDepth levels at most.
void composeMaps(Composition& comp, OdDAI::detail::ModelData* md, const Reader& rd, const Units& units,
                 Counts& skipped)
{
  std::vector<Record*> maps;
  {
    std::unordered_set<const Record*> seen;
    for (Record* item : extent(md, "IfcMappedItem"))
    {
      Record* rep = rd.ref(rd.ref(item, "mappingsource"), "mappedrepresentation");
      if (rep && !holdsNoBody(rd, rep) && seen.insert(rep).second)
        maps.push_back(rep);
    }
  }
  // Each map's wave: one after the highest of the maps it maps (walked without recursion).
  const OdDAI::Entity* mappedItem = rd.entity("IfcMappedItem");
  std::unordered_map<const Record*, int> wave;
  std::unordered_set<const Record*> onPath;
  for (Record* root : maps)
  {
    struct Visit
    {
      Record* rep;
      std::vector<Record*> below;
      std::size_t next;
    };
    std::vector<Visit> path;
    if (wave.count(root))
      continue;
    path.push_back(Visit{root, mapsBelow(rd, mappedItem, root), 0});
    onPath.insert(root);
    while (!path.empty())
    {
      Visit& v = path.back();
      if (v.next < v.below.size() && int(path.size()) < kMaxDepth)
      {
        Record* inner = v.below[v.next++];
        if (!wave.count(inner) && !onPath.count(inner))
        {
          onPath.insert(inner);
          path.push_back(Visit{inner, mapsBelow(rd, mappedItem, inner), 0});
        }
        continue;
      }
      int w = 0;
      for (Record* inner : v.below)
      {
        const auto found = wave.find(inner);
        if (found != wave.end())
          w = std::max(w, found->second + 1);
      }
      wave[v.rep] = w;
      onPath.erase(v.rep);
      path.pop_back();
    }
  }
  std::stable_sort(maps.begin(), maps.end(), [&](const Record* a, const Record* b) { return wave[a] < wave[b]; });
  // A map that only other maps map is let go of once every map that maps it is
  // composed (a product that maps it all the same composes it itself).
  std::unordered_set<const Record*> innerItems, mappedElsewhere;
  std::unordered_map<const Record*, int> usersLeft;
  const auto eachBelow = [&](const Record* rep, const std::function<void(const Record*)>& f) {
    std::unordered_set<const Record*> once;
    for (Record* inner : mapsBelow(rd, mappedItem, rep))
      if (once.insert(inner).second)
        f(inner);
  };
  for (Record* rep : maps)
  {
    const Value& items = rd.at(rep, "items");
    if (items.kind() == Value::kList)
      for (const Value& v : items.items())
        if (v.kind() == Value::kRef && rd.is(v.asRef(), mappedItem))
          innerItems.insert(v.asRef());
    eachBelow(rep, [&](const Record* inner) { ++usersLeft[inner]; });
  }
  for (Record* item : extent(md, "IfcMappedItem"))
    if (!innerItems.count(item))
      mappedElsewhere.insert(rd.ref(rd.ref(item, "mappingsource"), "mappedrepresentation"));
  const auto mergeSkipped = [&](Counts& mine) { merge(skipped, mine); };
  for (std::size_t first = 0; first < maps.size();)
  {
    std::size_t end = first;
    while (end < maps.size() && wave[maps[end]] == wave[maps[first]])
      ++end;
    std::vector<PiecesPtr> mapPieces(end - first);
    odParallelForEach(0L, long(end - first), [] { return Counts(); }, [&](Counts& mine, long i) {
      Composer c(md, units, nullptr);
      c.useComposedMaps(&comp.maps);
      std::shared_ptr<Pieces> pieces = std::make_shared<Pieces>();
      try
      {
        c.representation(maps[first + std::size_t(i)], *pieces);
        dropRepeatedPieces(*pieces);
      }
      catch (...)
      {
        c.skipName("IfcRepresentationMap (failed)");
      }
      mapPieces[std::size_t(i)] = pieces;
      ++comp.composedMaps;
      merge(mine, c.counts());
    }, mergeSkipped, 2, 0, 4);
    for (std::size_t i = first; i < end; ++i)
      comp.maps.emplace(maps[i], mapPieces[i - first]);
    for (std::size_t i = first; i < end; ++i)
      eachBelow(maps[i], [&](const Record* inner) {
        if (--usersLeft[inner] == 0 && !mappedElsewhere.count(inner))
          comp.maps.erase(inner);
      });
    first = end;
  }
}

// What the products are composed from.
struct ProductInputs
{
  OdDAI::detail::ModelData* md;
  const Reader& rd;
  const Units& units;
  const std::unordered_set<const Record*>& contexts;
  const GridOfAxis& grids;
  const RecordsOf& openingsOf;
  Placements& placements;
};

// The openings' bodies of an element in its shape coordinates.
struct ElementOpenings
{
  std::vector<OpeningBody> bodies;
  std::vector<std::pair<OdGeMatrix3d, std::size_t>> openingAt; // place, first body
  bool everyHasBody = true;
};

void openingsIn(const ProductInputs& in, Record* r, const Product& p, Composer& c, ElementOpenings& o)
{
  const auto openings = in.openingsOf.find(r);
  if (openings == in.openingsOf.end())
    return;
  const OdGeMatrix3d toElement = p.placement.inverse();
  for (Record* opening : openings->second)
  {
    const OdGeMatrix3d x = toElement * in.placements.of(opening, c);
    const std::size_t first = o.bodies.size();
    for (Record* rep : refs(in.rd, in.rd.ref(opening, "representation"), "representations"))
      if (contextMatches(in.contexts, in.rd, rep))
        o.bodies.push_back(OpeningBody{rep, x});
    o.everyHasBody &= o.bodies.size() > first;
    o.openingAt.emplace_back(x, first);
  }
}

// The openings as solids, moved into the element's coordinates.
void buildTools(const ElementOpenings& o, Composer& c, std::vector<TopoDS_Shape>& tools)
{
  for (std::size_t k = 0; k < o.openingAt.size(); ++k)
  {
    const std::size_t end = k + 1 < o.openingAt.size() ? o.openingAt[k + 1].second : o.bodies.size();
    std::vector<TopoDS_Shape> solids;
    for (std::size_t b = o.openingAt[k].second; b < end; ++b)
      c.shapes(o.bodies[b].rep, solids);
    if (solids.empty())
      c.skipName("IfcOpeningElement (no body)");
    const OdGeMatrix3d& x = o.openingAt[k].first;
    for (TopoDS_Shape& s : solids)
    {
      // A tool moved into the element's coordinates.
      gp_Trsf t;
      try
      {
        t.SetValues(x(0, 0), x(0, 1), x(0, 2), x(0, 3), x(1, 0), x(1, 1), x(1, 2), x(1, 3), x(2, 0), x(2, 1),
                    x(2, 2), x(2, 3));
        s.Move(TopLoc_Location(t));
        tools.push_back(s);
      }
      catch (const Standard_Failure&)
      {
        c.skipName("IfcOpeningElement (bad placement)");
      }
    }
  }
}

// A product's placement and representations, its openings cut.
void composeProduct(Composition& comp, const ProductInputs& in, Record* r, Product& p, Composer& c)
{
  p.placement = in.placements.of(r, c);
  Record* shape = in.rd.ref(r, "representation");
  std::vector<Record*> reps = refs(in.rd, shape, "representations");
  p.hasRepresentation = !reps.empty();
  ElementOpenings o;
  openingsIn(in, r, p, c, o);
  // The tools as solids, built when a boolean needs them.
  std::vector<TopoDS_Shape> tools;
  bool built = false;
  for (Record* rep : reps)
  {
    if (!contextMatches(in.contexts, in.rd, rep) || holdsNoBody(in.rd, rep))
      continue;
    std::shared_ptr<Pieces> pieces = std::make_shared<Pieces>();
    if (!o.openingAt.empty() && o.everyHasBody && c.cutBoxRepresentation(rep, o.bodies, *pieces))
      ++comp.directCuts;
    else
    {
      if (!o.openingAt.empty() && !built)
      {
        built = true;
        buildTools(o, c, tools);
      }
      if (!tools.empty())
        c.cutRepresentation(rep, tools, *pieces);
      else
        c.representation(rep, *pieces);
    }
    if (!pieces->empty())
      p.representations.emplace_back(rep, pieces);
  }
}

// The items listed by the body representations of the products without
// openings (composed as they are), in the order they are listed.
std::vector<Record*> listedItems(const ProductInputs& in, const std::vector<Record*>& candidates)
{
  std::vector<Record*> items;
  std::unordered_set<const Record*> seen;
  for (Record* r : candidates)
  {
    if (in.openingsOf.count(r))
      continue;
    for (Record* rep : refs(in.rd, in.rd.ref(r, "representation"), "representations"))
    {
      if (!contextMatches(in.contexts, in.rd, rep) || holdsNoBody(in.rd, rep))
        continue;
      const Value& list = in.rd.at(rep, "items");
      if (list.kind() != Value::kList)
        continue;
      for (const Value& v : list.items())
        if (v.kind() == Value::kRef && v.asRef() && seen.insert(v.asRef()).second)
          items.push_back(v.asRef());
    }
  }
  return items;
}

// A rough measure of the work of composing what the roots reach: the values of
// the records below them, each record once, at most kWeightCap. It grows with
// the points of profiles and polygons, the faces of breps, the operands of
// booleans and the openings' bodies.
const std::size_t kWeightCap = std::size_t(1) << 16;
std::size_t weightBelow(const std::vector<Record*>& roots)
{
  std::size_t weight = 0;
  std::unordered_set<const Record*> seen;
  std::vector<const Record*> records;
  for (const Record* r : roots)
    if (known(r) && seen.insert(r).second)
      records.push_back(r);
  std::vector<ValueSpan> spans;
  while (!records.empty() && weight < kWeightCap)
  {
    const Record* r = records.back();
    records.pop_back();
    const OdDAI::detail::ValueRow row = r->values();
    spans.emplace_back(row.begin(), row.size());
    while (!spans.empty() && weight < kWeightCap)
    {
      const ValueSpan span = spans.back();
      spans.pop_back();
      weight += span.size();
      for (const Value& v : span)
        if (v.kind() == Value::kRef && known(v.asRef()) && seen.insert(v.asRef()).second)
          records.push_back(v.asRef());
        else if (v.kind() == Value::kList || v.kind() == Value::kTyped)
          spans.push_back(v.items());
    }
  }
  return std::min(weight, kWeightCap);
}

// Records equal value for value all the way down: the same entity, equal
// numbers, texts and enumerations, and references to equal records. The walk
// below a record takes at most kWeightCap steps and kMaxDepth levels; a
// record beyond them is equal to itself alone.
class EqualRecords
{
public:
  std::size_t hashOf(const Record* r)
  {
    m_steps = 0;
    const std::size_t h = hash(r, 0);
    return m_steps > kWeightCap ? std::hash<const void*>()(r) : h;
  }
  bool equal(const Record* a, const Record* b)
  {
    m_steps = 0;
    return same(a, b, 0) && m_steps <= kWeightCap;
  }

private:
  static std::size_t mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }
  std::size_t hash(const Record* r, int depth)
  {
    const auto known = m_hashes.find(r);
    if (known != m_hashes.end())
      return known->second;
    if (depth > kMaxDepth || ++m_steps > kWeightCap)
      return std::hash<const void*>()(r);
    std::size_t h = std::hash<const void*>()(r->entity);
    for (const Value& v : r->values())
      h = mix(h, hashValue(v, depth));
    m_hashes.emplace(r, h);
    return h;
  }
  std::size_t hashValue(const Value& v, int depth)
  {
    std::size_t h = std::size_t(v.kind());
    switch (v.kind())
    {
    case Value::kInteger:
    case Value::kLogical:
      return mix(h, std::hash<std::int64_t>()(v.asInteger()));
    case Value::kReal:
      return mix(h, std::hash<double>()(v.asReal() == 0 ? 0.0 : v.asReal()));
    case Value::kString:
      return mix(h, std::hash<std::string>()(std::string(v.asString().toQString().toUtf8().constData())));
    case Value::kEnum:
    case Value::kBinary:
      return mix(h, std::hash<std::string>()(v.asName()));
    case Value::kRef:
      return mix(h, v.asRef() && v.asRef()->entity ? hash(v.asRef(), depth + 1) : 0);
    case Value::kTyped:
      h = mix(h, std::hash<std::string>()(v.asName()));
      // fall through
    case Value::kList:
      for (const Value& item : v.items())
        h = mix(h, hashValue(item, depth + 1));
      return h;
    default:
      return h;
    }
  }
  bool same(const Record* a, const Record* b, int depth)
  {
    if (a == b)
      return true;
    if (!a || !b || !a->entity || a->entity != b->entity || depth > kMaxDepth || ++m_steps > kWeightCap)
      return false;
    if (m_same.count({a, b}))
      return true;
    const OdDAI::detail::ValueRow x = a->values(), y = b->values();
    if (x.size() != y.size())
      return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!sameValue(x[i], y[i], depth))
        return false;
    m_same.insert({a, b});
    return true;
  }
  bool sameValue(const Value& x, const Value& y, int depth)
  {
    if (x.kind() != y.kind())
      return false;
    switch (x.kind())
    {
    case Value::kInteger:
    case Value::kLogical:
      return x.asInteger() == y.asInteger();
    case Value::kReal:
      return x.asReal() == y.asReal();
    case Value::kString:
      return x.asString() == y.asString();
    case Value::kEnum:
    case Value::kBinary:
      return x.asName() == y.asName();
    case Value::kRef:
      return same(x.asRef(), y.asRef(), depth + 1);
    case Value::kTyped:
      if (x.asName() != y.asName())
        return false;
      // fall through
    case Value::kList:
    {
      const ValueSpan p = x.items(), q = y.items();
      if (p.size() != q.size())
        return false;
      for (std::size_t i = 0; i < p.size(); ++i)
        if (!sameValue(p[i], q[i], depth + 1))
          return false;
      return true;
    }
    default:
      return true;
    }
  }
  struct PairHash
  {
    std::size_t operator()(const std::pair<const Record*, const Record*>& p) const
    {
      return mix(std::hash<const void*>()(p.first), std::hash<const void*>()(p.second));
    }
  };
  std::unordered_map<const Record*, std::size_t> m_hashes;
  std::unordered_set<std::pair<const Record*, const Record*>, PairHash> m_same;
  std::size_t m_steps = 0;
};

// The boolean items equal to one before them, each made to take that one's
// entry in the cache (a chain of booleans composes once for its copies);
// the items left to compose.
std::vector<Record*> sharedBooleans(ItemCache& cache, const std::vector<Record*>& items)
{
  std::vector<Record*> left;
  EqualRecords equal;
  std::unordered_map<std::size_t, std::vector<Record*>> byHash;
  for (Record* item : items)
  {
    if (kindOf(item->entity) != kBooleanResult)
    {
      left.push_back(item);
      continue;
    }
    std::vector<Record*>& alike = byHash[equal.hashOf(item)];
    const auto first = std::find_if(alike.begin(), alike.end(), [&](Record* r) { return equal.equal(r, item); });
    if (first != alike.end())
    {
      cache.alias(item, *first);
      continue;
    }
    alike.push_back(item);
    left.push_back(item);
  }
  return left;
}

// What a product with openings composes: its body representations and its openings'.
std::size_t cutWeight(const ProductInputs& in, Record* r, const std::vector<Record*>& openings)
{
  std::vector<Record*> roots;
  for (Record* rep : refs(in.rd, in.rd.ref(r, "representation"), "representations"))
    if (contextMatches(in.contexts, in.rd, rep) && !holdsNoBody(in.rd, rep))
      roots.push_back(rep);
  for (Record* opening : openings)
    for (Record* rep : refs(in.rd, in.rd.ref(opening, "representation"), "representations"))
      if (contextMatches(in.contexts, in.rd, rep))
        roots.push_back(rep);
  return weightBelow(roots);
}

// The products, each on one thread, placed in product order; a lone product
// is composed on the calling thread, with no team to start. In the same loop,
// one at a time as threads come free and the heaviest first (weightBelow),
// so that no long cut or chain of booleans starts last: the products with
// openings and the items the other products list, each item once into the
// cache (so that those products only take it), then those products.
void composeProducts(Composition& comp, const ProductInputs& in, Counts& skipped)
{
  std::vector<Record*> candidates;
  for (Record& r : in.md->records)
    if (live(&r) && r.entity && comp.isDrawnKind(r.entity))
      candidates.push_back(&r);
  std::sort(candidates.begin(), candidates.end(), [](const Record* a, const Record* b) { return a->number < b->number; });
  comp.products.resize(candidates.size());
  const std::vector<Record*> items =
    comp.items ? sharedBooleans(*comp.items, listedItems(in, candidates)) : std::vector<Record*>();
  // The heavy jobs, each with its weight: the products with openings (a job is
  // the product's index) and the items (after the products); then the plain products.
  std::vector<std::pair<std::size_t, std::size_t>> heavy; // weight, job
  std::vector<std::size_t> plain;
  for (std::size_t i = 0; i < candidates.size(); ++i)
  {
    const auto found = in.openingsOf.find(candidates[i]);
    if (found != in.openingsOf.end())
      heavy.emplace_back(cutWeight(in, candidates[i], found->second), i);
    else
      plain.push_back(i);
  }
  // An item weighs as its booleans do; the others are quick, whatever their size.
  for (std::size_t k = 0; k < items.size(); ++k)
    heavy.emplace_back(kindOf(items[k]->entity) == kBooleanResult ? weightBelow({items[k]}) : 0,
                       candidates.size() + k);
  std::stable_sort(heavy.begin(), heavy.end(),
                   [](const std::pair<std::size_t, std::size_t>& a, const std::pair<std::size_t, std::size_t>& b) {
                     return a.first > b.first;
                   });
  const Composition* shared = &comp;
  const auto mergeSkipped = [&](Counts& mine) { merge(skipped, mine); };
  const long jobs = long(heavy.size() + plain.size());
  odParallelForEach(0L, jobs, [] { return Counts(); }, [&](Counts& mine, long k) {
    const std::size_t job = std::size_t(k) < heavy.size() ? heavy[std::size_t(k)].second
                                                           : plain[std::size_t(k) - heavy.size()];
    if (job >= candidates.size())
    {
      Composer c(in.md, in.units, shared);
      try
      {
        c.cachedItem(items[job - candidates.size()]);
      }
      catch (...)
      {
        // Composed again, and counted, by the product that lists it.
      }
      return;
    }
    const std::size_t i = job;
    Record* r = candidates[i];
    Product& p = comp.products[i];
    p.record = r;
    Composer c(in.md, in.units, shared);
    try
    {
      composeProduct(comp, in, r, p, c);
    }
    catch (...)
    {
      c.skipName("product (failed)");
      p.representations.clear();
    }
    merge(mine, c.counts());
  }, mergeSkipped, 2, 0, 1);
}

// The products indexed, their representations gathered, and the result.
void gatherProducts(Composition& comp)
{
  bool anyComposed = false, anyRepresented = false;
  for (std::size_t i = 0; i < comp.products.size(); ++i)
  {
    const Product& p = comp.products[i];
    comp.productIndex.emplace(p.record, i);
    anyRepresented |= p.hasRepresentation;
    if (!p.representations.empty())
      anyComposed = true;
    else if (p.hasRepresentation)
      comp.withoutGeometry.append(OdDAIObjectId(p.record));
    for (const auto& rep : p.representations)
      comp.representations.emplace(rep.first, rep.second);
  }
  comp.result = anyRepresented && !anyComposed ? 55 : 0;
}

struct Walk
{
  Composition& comp;
  RecordsOf& below;
  std::unordered_set<const Record*>& visited;
  int loops = 0;
  void run(const Record* node, std::vector<Record*>& into, int depth)
  {
    const auto it = below.find(node);
    if (it == below.end())
      return;
    for (Record* child : it->second)
    {
      if (depth >= kMaxDepth || !visited.insert(child).second)
      {
        ++loops;
        continue;
      }
      if (comp.isDrawnKind(child->entity))
      {
        into.push_back(child);
        run(child, comp.children[child], depth + 1);
      }
      else
        run(child, into, depth + 1);
    }
  }
};

// The drawing tree: depth first from the project through aggregation and containment,
// each node once; nodes that do not draw hand their children to their parent.
void buildTree(Composition& comp, OdDAI::detail::ModelData* md, const Reader& rd)
{
  RecordsOf below;
  for (Record* rel : extent(md, "IfcRelAggregates"))
    if (Record* whole = rd.ref(rel, "relatingobject"))
      for (Record* part : refs(rd, rel, "relatedobjects"))
        below[whole].push_back(part);
  for (Record* rel : extent(md, "IfcRelContainedInSpatialStructure"))
    if (Record* structure = rd.ref(rel, "relatingstructure"))
      for (Record* element : refs(rd, rel, "relatedelements"))
        below[structure].push_back(element);
  std::vector<Record*> projects = extent(md, "IfcProject");
  comp.root = projects.empty() ? nullptr : projects.front();
  std::unordered_set<const Record*> visited;
  Walk walk{comp, below, visited};
  if (comp.root)
  {
    visited.insert(comp.root);
    walk.run(comp.root, comp.children[comp.root], 0);
    // Products outside the structure follow it.
    for (const Product& p : comp.products)
      if (!visited.count(p.record) && !p.representations.empty())
        comp.children[comp.root].push_back(p.record);
  }
  if (walk.loops)
    comp.skipped["spatial structure (repeated or too deep)"] += walk.loops;
}
} // namespace

bool Composition::isDrawnKind(const OdDAI::Entity* e) const
{
  if (!e)
    return false;
  for (const OdDAI::Entity* x : excludedKinds)
    if (e->isKindOf(x))
      return false;
  for (const OdDAI::Entity* k : drawnKinds)
    if (e->isKindOf(k))
      return true;
  return false;
}

std::shared_ptr<Composition> compose(OdDAI::Model* model, const std::vector<int>& composeTypes,
                                     const OdDAIObjectIds& contextIds)
{
  std::shared_ptr<Composition> comp = std::make_shared<Composition>();
  OdDAI::detail::ModelData* md = model ? model->data() : nullptr;
  if (!md || !md->schema)
  {
    comp->result = 418;
    return comp;
  }
  // Every instance is parsed here, once, on the composition's threads, so that the threads below only read.
  md->parseAll(omp_get_max_threads());
  md->buildExtents();
  Reader rd(md);
  comp->units = unitsOf(rd, md);
  chooseKinds(*comp, rd, composeTypes);

  std::unordered_set<const Record*> contexts;
  for (const OdDAIObjectId& id : contextIds)
    contexts.insert(id.record());
  const GridOfAxis grids = gridsOf(rd, md);
  const RecordsOf openingsOf = openingsOfElements(rd, md);

  Counts skipped; // the threads' counts, merged as each is through
  const Units units = comp->units;
  composeMaps(*comp, md, rd, units, skipped);
  comp->items = std::make_shared<ItemCache>();
  Placements placements(rd, grids);
  composeProducts(*comp, ProductInputs{md, rd, units, contexts, grids, openingsOf, placements}, skipped);
  comp->composedItems = comp->items->composed;
  comp->items.reset();
  merge(comp->skipped, skipped);

  gatherProducts(*comp);
  buildTree(*comp, md, rd);
  return comp;
}

PiecesPtr composeRepresentation(OdDAI::Model* model, Record* rep, Counts& skipped)
{
  OdDAI::detail::ModelData* md = model ? model->data() : nullptr;
  std::shared_ptr<Pieces> pieces = std::make_shared<Pieces>();
  if (!md || !rep)
    return pieces;
  Reader rd(md);
  Composer c(md, unitsOf(rd, md), nullptr);
  try
  {
    c.representation(rep, *pieces);
  }
  catch (...)
  {
    c.skipName("representation (failed)");
  }
  merge(skipped, c.counts());
  return pieces;
}

void drawPieces(const Pieces& pieces, OdGiWorldDraw* wd)
{
  OdGiWorldGeometry& g = wd->geometry();
  for (const Piece& p : pieces)
  {
    const Shell& s = *p.shell;
    if (p.moved)
      g.pushModelTransform(p.xform);
    OdGiFaceData faces;
    faces.setNormals(s.faceNormals.getPtr());
    OdGiVertexData vertices;
    vertices.setNormals(s.vertexNormals.getPtr());
    vertices.setOrientationFlag(kOdGiCounterClockwise);
    g.shell(OdInt32(s.vertices.size()), s.vertices.getPtr(), OdInt32(s.faces.size()), s.faces.getPtr(), nullptr,
            &faces, &vertices);
    if (p.moved)
      g.popModelTransform();
  }
}

void Composition::releaseAsDrawn()
{
  releaseDrawn = true;
  decltype(maps)().swap(maps);
  decltype(representations)().swap(representations);
}

bool Composition::draw(Record* r, OdGiWorldDraw* wd)
{
  if (!r || !wd)
    return true;
  const auto found = productIndex.find(r);
  if (found != productIndex.end())
  {
    Product& p = products[found->second];
    if (!p.representations.empty())
    {
      wd->geometry().pushModelTransform(p.placement);
      for (const auto& rep : p.representations)
        drawPieces(*rep.second, wd);
      wd->geometry().popModelTransform();
      // Each shell has reached the output when its draw returns.
      if (releaseDrawn)
        std::vector<std::pair<Record*, PiecesPtr>>().swap(p.representations);
    }
  }
  const auto kids = children.find(r);
  if (kids != children.end())
    for (Record* child : kids->second)
      if (OdGiDrawable* inst = OdIfc::drawableOf(child->model->open(child)))
        wd->geometry().draw(inst);
  if (found != productIndex.end() || kids != children.end())
    return true;
  // A representation drawn alone: in shape coordinates.
  const auto rep = representations.find(r);
  if (rep != representations.end())
  {
    drawPieces(*rep->second, wd);
    return true;
  }
  const OdDAI::Entity* repKind = r->model->schema ? r->model->schema->findEntity("IfcRepresentation") : nullptr;
  if (r->entity && r->entity->isKindOf(repKind))
  {
    Counts ignored;
    PiecesPtr pieces = composeRepresentation(r->model->owner, r, ignored);
    drawPieces(*pieces, wd);
  }
  return true;
}
} // namespace OdIfcGeom
