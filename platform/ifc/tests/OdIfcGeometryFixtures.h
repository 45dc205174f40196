#ifndef OD_IFC_GEOMETRY_FIXTURES_H
#define OD_IFC_GEOMETRY_FIXTURES_H

// Small IFC files written as STEP text for the geometry tests (also the fuzz
// seeds and the benchmark's generated buildings), and a capture of what the
// instances draw: triangles in world coordinates per drawn instance.
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdIfcFile.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ifcfix
{
inline std::string num(double v)
{
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.10g", v);
  std::string s(buf);
  if (s.find_first_of(".eE") == std::string::npos)
    s += ".";
  return s;
}

inline std::string ref(int n) { return "#" + std::to_string(n); }

inline std::string refs(const std::vector<int>& ns)
{
  std::string s = "(";
  for (std::size_t i = 0; i < ns.size(); ++i)
    s += (i ? "," : "") + ref(ns[i]);
  return s + ")";
}

// Writes instances one a line; add answers the new instance's number.
class Writer
{
public:
  explicit Writer(const char* schema = "IFC4") : m_schema(schema) {}

  int add(const std::string& entity)
  {
    const int n = ++m_last;
    m_data += "#" + std::to_string(n) + "=" + entity + ";\n";
    return n;
  }
  std::string guid()
  {
    std::string g = std::to_string(++m_guids);
    return "'" + std::string(22 - g.size(), '0') + g + "'";
  }
  int point(double x, double y, double z) { return add("IFCCARTESIANPOINT((" + num(x) + "," + num(y) + "," + num(z) + "))"); }
  int point2(double x, double y) { return add("IFCCARTESIANPOINT((" + num(x) + "," + num(y) + "))"); }
  int dir(double x, double y, double z) { return add("IFCDIRECTION((" + num(x) + "," + num(y) + "," + num(z) + "))"); }
  int axis3(double x = 0, double y = 0, double z = 0) { return add("IFCAXIS2PLACEMENT3D(" + ref(point(x, y, z)) + ",$,$)"); }
  int axis3(double x, double y, double z, int axis, int refDir)
  {
    return add("IFCAXIS2PLACEMENT3D(" + ref(point(x, y, z)) + "," + ref(axis) + "," + ref(refDir) + ")");
  }
  int local(int relTo, int axis)
  {
    return add("IFCLOCALPLACEMENT(" + (relTo ? ref(relTo) : std::string("$")) + "," + ref(axis) + ")");
  }
  // The project with metre and radian units and one "Model" context (context()).
  int project(const char* lengthPrefix = "$")
  {
    const int metre = add(std::string("IFCSIUNIT(*,.LENGTHUNIT.,") + lengthPrefix + ",.METRE.)");
    const int radian = add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)");
    const int units = add("IFCUNITASSIGNMENT(" + refs({metre, radian}) + ")");
    m_context = add("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05," + ref(axis3()) + ",$)");
    m_project = add("IFCPROJECT(" + guid() + ",$,'Project',$,$,$,$," + refs({m_context}) + "," + ref(units) + ")");
    return m_project;
  }
  int context() const { return m_context; }
  int projectId() const { return m_project; }
  // A product of representation items ("IFCWALL", with its placement).
  int product(const char* entity, int placement, const std::vector<int>& items, const char* extra = "$,$")
  {
    std::string shape = "$";
    if (!items.empty())
    {
      const int rep = add("IFCSHAPEREPRESENTATION(" + ref(m_context) + ",'Body','SweptSolid'," + refs(items) + ")");
      shape = ref(add("IFCPRODUCTDEFINITIONSHAPE($,$," + refs({rep}) + ")"));
      m_lastRep = rep;
    }
    return add(std::string(entity) + "(" + guid() + ",$,'" + entity + "',$,$," +
               (placement ? ref(placement) : std::string("$")) + "," + shape + "," + extra + ")");
  }
  int lastRepresentation() const { return m_lastRep; }
  int spatial(const char* entity, int placement, const char* extra)
  {
    return add(std::string(entity) + "(" + guid() + ",$,'" + entity + "',$,$," + ref(placement) + ",$," + extra + ")");
  }
  int aggregate(int whole, const std::vector<int>& parts)
  {
    return add("IFCRELAGGREGATES(" + guid() + ",$,$,$," + ref(whole) + "," + refs(parts) + ")");
  }
  int contain(int structure, const std::vector<int>& elements)
  {
    return add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + guid() + ",$,$,$," + refs(elements) + "," + ref(structure) + ")");
  }
  int voids(int element, int opening)
  {
    return add("IFCRELVOIDSELEMENT(" + guid() + ",$,$,$," + ref(element) + "," + ref(opening) + ")");
  }

  // Profiles and solids.
  int rectangle(double w, double h, double cx = 0, double cy = 0)
  {
    const int pos = add("IFCAXIS2PLACEMENT2D(" + ref(point2(cx, cy)) + ",$)");
    return add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + ref(pos) + "," + num(w) + "," + num(h) + ")");
  }
  int polyline(const std::vector<std::pair<double, double>>& pts, bool close = true)
  {
    std::vector<int> ids;
    for (const auto& p : pts)
      ids.push_back(point2(p.first, p.second));
    if (close)
      ids.push_back(ids.front());
    return add("IFCPOLYLINE(" + refs(ids) + ")");
  }
  int extrude(int profile, double depth, int direction = 0, int position = 0)
  {
    return add("IFCEXTRUDEDAREASOLID(" + ref(profile) + "," + (position ? ref(position) : ref(axis3())) + "," +
               ref(direction ? direction : dir(0, 0, 1)) + "," + num(depth) + ")");
  }
  // A box from (x, y, z) of that size.
  int box(double x, double y, double z, double dx, double dy, double dz)
  {
    return extrude(rectangle(dx, dy, dx / 2, dy / 2), dz, 0, axis3(x, y, z));
  }
  // A closed faceted brep of a box.
  int facetedBox(double x, double y, double z, double dx, double dy, double dz, bool inward = false)
  {
    int p[8];
    for (int i = 0; i < 8; ++i)
      p[i] = point(x + (i & 1 ? dx : 0), y + (i & 2 ? dy : 0), z + (i & 4 ? dz : 0));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int> faces;
    for (const auto& q : quads)
    {
      std::vector<int> loop = {p[q[0]], p[q[1]], p[q[2]], p[q[3]]};
      if (inward)
        std::swap(loop[1], loop[3]);
      const int polyLoop = add("IFCPOLYLOOP(" + refs(loop) + ")");
      const int bound = add("IFCFACEOUTERBOUND(" + ref(polyLoop) + ",.T.)");
      faces.push_back(add("IFCFACE(" + refs({bound}) + ")"));
    }
    return add("IFCCLOSEDSHELL(" + refs(faces) + ")");
  }

  std::string text() const
  {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('test.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
           m_schema + "'));\nENDSEC;\nDATA;\n" + m_data + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

private:
  std::string m_schema;
  std::string m_data;
  int m_last = 0;
  int m_guids = 0;
  int m_context = 0;
  int m_project = 0;
  int m_lastRep = 0;
};

inline OdIfcFilePtr readText(const std::string& text)
{
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(0);
  if (file->readBuffer(text.data(), text.size()) != eOk)
    return OdIfcFilePtr();
  return file;
}

// A writable IFC 4.3 model: a project of that length unit, its context, the
// sites asked for and the extra lines.
struct WritableModel
{
  OdIfcFilePtr file;
  OdDAI::ModelPtr model;
  OdDAIObjectId context;
  std::vector<OdDAIObjectId> sites;
  explicit WritableModel(const char* lengthPrefix = "$", int siteCount = 1, const std::vector<std::string>& extra = {})
  {
    Writer w("IFC4X3");
    w.project(lengthPrefix);
    std::vector<int> numbers;
    for (int i = 0; i < siteCount; ++i)
      numbers.push_back(w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$"));
    for (const std::string& line : extra)
      w.add(line);
    file = readText(w.text());
    model = file->getModel(OdDAI::Model::kReadWrite);
    context = model->getInstance(std::uint64_t(w.context()));
    for (int n : numbers)
      sites.push_back(model->getInstance(std::uint64_t(n)));
  }
  OdDAI::Model* get() const { return model.get(); }
  std::size_t count(const char* type) const { return model->getEntityExtent(type).size(); }
  OdDAI::ApplicationInstancePtr first(const char* type) const { return model->getEntityExtent(type)[0].openObject(); }
};

// Triangles by the id of the instance drawing them, in world coordinates.
struct Mesh
{
  std::vector<OdGePoint3d> corners; // three per triangle
  int shells = 0, faces = 0, holes = 0;
  bool normalsPerVertex = true;

  std::size_t triangles() const { return corners.size() / 3; }
  double area() const
  {
    double a = 0;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
      a += 0.5 * (corners[i + 1] - corners[i]).crossProduct(corners[i + 2] - corners[i]).length();
    return a;
  }
  // The volume a closed, outward mesh encloses.
  double volume() const
  {
    double v = 0;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
      v += corners[i].asVector().dotProduct(corners[i + 1].asVector().crossProduct(corners[i + 2].asVector())) / 6.0;
    return v;
  }
  OdGePoint3d min() const
  {
    OdGePoint3d m(1e300, 1e300, 1e300);
    for (const OdGePoint3d& p : corners)
      m.set(std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z));
    return m;
  }
  OdGePoint3d max() const
  {
    OdGePoint3d m(-1e300, -1e300, -1e300);
    for (const OdGePoint3d& p : corners)
      m.set(std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z));
    return m;
  }
};

class CaptureSimplifier : public OdGiGeometrySimplifier
{
public:
  std::map<std::uint64_t, Mesh> byInstance; // by instance number (0: no instance)
  std::vector<std::uint64_t> order;         // instance numbers as they first drew
  bool countOnly = false;
  std::size_t triangleCount = 0;

  Mesh& current()
  {
    const OdGiDrawable* d = drawContext() ? drawContext()->currentDrawable() : nullptr;
    const std::uint64_t n = d ? OdDAIObjectId(d->id()).getHandle() : 0;
    return byInstance[n];
  }
  void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) override
  {
    if (!countOnly)
    {
      Mesh& m = current();
      ++m.shells;
      for (OdInt32 i = 0; i < faceListSize; i += std::abs(faceList[i]) + 1)
        ++(faceList[i] > 0 ? m.faces : m.holes);
      m.normalsPerVertex &= pVertexData && pVertexData->normals();
    }
    OdGiGeometrySimplifier::shellProc(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
  }
  void triangleOut(const OdInt32* indices, const OdGeVector3d*) override
  {
    ++triangleCount;
    if (countOnly)
      return;
    Mesh& m = current();
    for (int k = 0; k < 3; ++k)
      m.corners.push_back(vertexDataList()[indices[k]]);
  }
};

// A view that notes which instances it draws, in order.
class CaptureView : public OdGsBaseVectorizeViewDef
{
public:
  std::vector<std::uint64_t> drawn;
  void draw(const OdGiDrawable* pDrawable) override
  {
    if (pDrawable)
      drawn.push_back(OdDAIObjectId(pDrawable->id()).getHandle());
    OdGsBaseVectorizeViewDef::draw(pDrawable);
  }
};

class CaptureDevice : public OdGsBaseVectorizeDevice
{
public:
  CaptureSimplifier simplifier;
  CaptureView* last = nullptr;
  OdGsViewPtr createView(const OdGsClientViewInfo* pInfo = nullptr, bool bLayers = false) override
  {
    OdGsViewPtr pView = OdRxObjectImpl<CaptureView, OdGsView>::createObject();
    CaptureView* p = static_cast<CaptureView*>(pView.get());
    p->init(this, pInfo, bLayers);
    p->output().setDestGeometry(simplifier);
    simplifier.setDrawContext(p->drawContext());
    last = p;
    return pView;
  }
};

// Draws one instance (and what it draws nested) through a vectorizer without a view: world coordinates.
inline void drawAlone(OdGiDrawable* drawable, CaptureSimplifier& simplifier)
{
  OdStaticRxObject<OdGiBaseVectorizer> vectorizer;
  vectorizer.output().setDestGeometry(simplifier);
  simplifier.setDrawContext(vectorizer.drawContext());
  vectorizer.draw(drawable);
  simplifier.setDrawContext(nullptr);
}

// A faceted brep of a box of side 3 with a void of side 1 inside, the void's faces facing in or out.
inline int voidedBox(Writer& w, bool inward)
{
  return w.add("IFCFACETEDBREPWITHVOIDS(" + ref(w.facetedBox(0, 0, 0, 3, 3, 3)) + "," +
               refs({w.facetedBox(1, 1, 1, 1, 1, 1, inward)}) + ")");
}

// The voided box in the older schema, its void facing out (a seed for the fuzz target).
inline std::string olderVoided()
{
  Writer w("IFC2X3");
  w.project();
  w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), {voidedBox(w, false)}, "$,$");
  return w.text();
}

// An item of a kind that is not built (a swept area along a directrix with a fixed reference).
inline int unbuiltItem(Writer& w)
{
  const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(4, 0, 0)}) + ")");
  return w.add("IFCFIXEDREFERENCESWEPTAREASOLID(" + ref(w.rectangle(0.2, 0.2)) + "," + ref(w.axis3()) + "," + ref(path) +
               ",$,$," + ref(w.dir(0, 0, 1)) + ")");
}

// The poles of the bulged square: three rows along x (the middle one raised by
// 2 h, so that the surface's crest is at 1 + h), two points along y each.
inline std::string bulgePoles(Writer& w, double h)
{
  std::string rows;
  const double xs[3] = {0, 0.5, 1}, zs[3] = {1, 1 + 2 * h, 1};
  for (int i = 0; i < 3; ++i)
    rows += std::string(i ? "," : "") + refs({w.point(xs[i], 0, zs[i]), w.point(xs[i], 1, zs[i])});
  return "(" + rows + ")";
}

// The unit square at height 1 bulged along x to 1 + h in its middle: a B-spline
// surface of degree 2 by 1 (its area is that of the parabola's arc times 1).
inline int bulgeSurface(Writer& w, double h)
{
  return w.add("IFCBSPLINESURFACEWITHKNOTS(2,1," + bulgePoles(w, h) +
               ",.UNSPECIFIED.,.F.,.F.,.F.,(3,3),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)");
}

// A closed brep of advanced faces on the unit box's corners (8 vertex points):
// curveOf gives the geometry of the edge between two corners (a polyline when it
// gives nothing), surfaceOf the surface of a face (a plane when it gives 0). The
// faces are the faceted box's, each facing out.
template <class CurveOf, class SurfaceOf>
int advancedBrepOf(Writer& w, const OdGePoint3d (&corners)[8], CurveOf curveOf, SurfaceOf surfaceOf)
{
  int v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = w.add("IFCVERTEXPOINT(" + ref(w.point(corners[i].x, corners[i].y, corners[i].z)) + ")");
  std::map<std::pair<int, int>, int> edges;
  auto oriented = [&](int a, int b) {
    const std::pair<int, int> key(std::min(a, b), std::max(a, b));
    auto it = edges.find(key);
    if (it == edges.end())
    {
      std::string geometry = curveOf(key.first, key.second);
      if (geometry.empty())
      {
        const OdGePoint3d& p = corners[key.first];
        const OdGePoint3d& q = corners[key.second];
        geometry = ref(w.add("IFCPOLYLINE(" + refs({w.point(p.x, p.y, p.z), w.point(q.x, q.y, q.z)}) + ")"));
      }
      it = edges.emplace(key, w.add("IFCEDGECURVE(" + ref(v[key.first]) + "," + ref(v[key.second]) + "," + geometry +
                                    ",.T.)"))
               .first;
    }
    return w.add("IFCORIENTEDEDGE(*,*," + ref(it->second) + (a < b ? ",.T.)" : ",.F.)"));
  };
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<int> faces;
  for (int f = 0; f < 6; ++f)
  {
    const int* q = quads[f];
    std::vector<int> loop;
    for (int k = 0; k < 4; ++k)
      loop.push_back(oriented(q[k], q[(k + 1) % 4]));
    const int bound = w.add("IFCFACEOUTERBOUND(" + ref(w.add("IFCEDGELOOP(" + refs(loop) + ")")) + ",.T.)");
    int surface = surfaceOf(f);
    if (!surface)
    {
      const OdGePoint3d& a = corners[q[0]];
      const OdGeVector3d x = corners[q[1]] - a, n = x.crossProduct(corners[q[3]] - a).normal();
      surface = w.add("IFCPLANE(" + ref(w.axis3(a.x, a.y, a.z, w.dir(n.x, n.y, n.z), w.dir(x.x, x.y, x.z))) + ")");
    }
    faces.push_back(w.add("IFCADVANCEDFACE(" + refs({bound}) + "," + ref(surface) + ",.T.)"));
  }
  return w.add("IFCADVANCEDBREP(" + ref(w.add("IFCCLOSEDSHELL(" + refs(faces) + ")")) + ")");
}

inline void boxCorners(double dx, double dy, double dz, OdGePoint3d (&corners)[8])
{
  for (int i = 0; i < 8; ++i)
    corners[i].set(i & 1 ? dx : 0, i & 2 ? dy : 0, i & 4 ? dz : 0);
}

// An advanced brep of a box: planar faces bounded by lines.
inline int advancedBox(Writer& w, double dx, double dy, double dz)
{
  OdGePoint3d corners[8];
  boxCorners(dx, dy, dz, corners);
  return advancedBrepOf(w, corners, [](int, int) { return std::string(); }, [](int) { return 0; });
}

// The unit box with its top bulged (bulgeSurface), its two curved top edges B-spline curves.
inline int bulgedBrep(Writer& w, double h)
{
  OdGePoint3d corners[8];
  boxCorners(1, 1, 1, corners);
  return advancedBrepOf(
      w, corners,
      [&](int a, int b) {
        if ((a != 4 || b != 5) && (a != 6 || b != 7))
          return std::string();
        const double y = a == 4 ? 0 : 1;
        return ref(w.add("IFCBSPLINECURVEWITHKNOTS(2," + refs({w.point(0, y, 1), w.point(0.5, y, 1 + 2 * h), w.point(1, y, 1)}) +
                         ",.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)"));
      },
      [&](int f) { return f == 1 ? bulgeSurface(w, h) : 0; });
}

// A grid at (100, 0, 0): axes U1, U2 along y at x = 0 and 5, V1, V2 along x at y = 0 and 4;
// grid placements at its intersections. The axes' numbers are kept for them.
struct Grid
{
  int u[2] = {0, 0}, v[2] = {0, 0}, grid = 0;
  explicit Grid(Writer& w)
  {
    for (int k = 0; k < 2; ++k)
    {
      u[k] = w.add("IFCGRIDAXIS('U" + std::to_string(k + 1) + "'," + ref(w.polyline({{5.0 * k, -10}, {5.0 * k, 10}}, false)) + ",.T.)");
      v[k] = w.add("IFCGRIDAXIS('V" + std::to_string(k + 1) + "'," + ref(w.polyline({{-10, 4.0 * k}, {10, 4.0 * k}}, false)) + ",.T.)");
    }
    grid = w.add("IFCGRID(" + w.guid() + ",$,'Grid',$,$," + ref(w.local(0, w.axis3(100, 0, 0))) + ",$," + refs({u[0], u[1]}) +
                 "," + refs({v[0], v[1]}) + ",$,$)");
  }
  // The intersection of U(i) and V(j), moved by the offsets when given ("(0.5,0.25,1.)").
  int at(Writer& w, int i, int j, const std::string& offsets = "$") const
  {
    return w.add("IFCVIRTUALGRIDINTERSECTION(" + refs({u[i], v[j]}) + "," + offsets + ")");
  }
  int placement(Writer& w, int location, int towards = 0) const
  {
    return w.add("IFCGRIDPLACEMENT(" + ref(location) + "," + (towards ? ref(towards) : std::string("$")) + ")");
  }
};

// A generated building for the benchmark: walls with one or two openings,
// mapped windows, slabs of polylines, triangulated terrain patches; count products.
// The start of a generated building: a project with one site and one
// storey, and the one window map all its windows draw.
struct Storey
{
  int place = 0, storey = 0, windowMap = 0;
};

inline Storey storeyWithWindowMap(Writer& w)
{
  const int project = w.project();
  const int sitePlace = w.local(0, w.axis3());
  const int site = w.spatial("IFCSITE", sitePlace, "$,.ELEMENT.,$,$,$,$,$");
  Storey s;
  s.place = w.local(sitePlace, w.axis3(0, 0, 0));
  s.storey = w.spatial("IFCBUILDINGSTOREY", s.place, "$,.ELEMENT.,0.");
  w.aggregate(project, {site});
  w.aggregate(site, {s.storey});
  const int frame = w.box(0, 0, 0, 1.2, 0.1, 1.4);
  const int windowRep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','SweptSolid'," + refs({frame}) + ")");
  s.windowMap = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(windowRep) + ")");
  return s;
}

inline std::string building(int count)
{
  Writer w;
  const Storey start = storeyWithWindowMap(w);
  const int storeyPlace = start.place, storey = start.storey, map = start.windowMap;
  std::vector<int> contained;
  for (int i = 0; i < count; ++i)
  {
    const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
    const int kind = i % 4;
    const int place = w.local(storeyPlace, w.axis3(x, y, 0));
    if (kind == 0 || kind == 1)
    {
      const int wall = w.product("IFCWALL", place, {w.box(0, 0, 0, 10, 0.3, 3)}, "$,.SOLIDWALL.");
      for (int k = 0; k <= kind; ++k)
      {
        const int oPlace = w.local(place, w.axis3(1 + 4 * k, -0.1, 0.8));
        const int opening = w.product("IFCOPENINGELEMENT", oPlace, {w.box(0, 0, 0, 1.2, 0.5, 1.4)}, "$,.OPENING.");
        w.voids(wall, opening);
      }
      contained.push_back(wall);
    }
    else if (kind == 2)
    {
      const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 1)) + ",1.,$)");
      const int mapped = w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")");
      contained.push_back(w.product("IFCWINDOW", place, {mapped}, "$,$,$,.WINDOW.,$,$"));
    }
    else
    {
      const int outline = w.polyline({{0, 0}, {8, 0}, {8, 6}, {4, 8}, {0, 6}});
      const int profile = w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")");
      const int slab = w.product("IFCSLAB", place, {w.extrude(profile, 0.25)}, "$,.FLOOR.");
      const int points = w.add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(4.,0.,0.1),(8.,0.,0.),(0.,4.,0.2),(4.,4.,0.3),"
                               "(8.,4.,0.1),(0.,8.,0.),(4.,8.,0.2),(8.,8.,0.)))");
      const int tin = w.add("IFCTRIANGULATEDFACESET(" + ref(points) + ",$,.F.,((1,2,5),(1,5,4),(2,3,6),(2,6,5),"
                            "(4,5,8),(4,8,7),(5,6,9),(5,9,8)),$)");
      const int terrain = w.product("IFCGEOGRAPHICELEMENT", w.local(place, w.axis3(0, 0, -1)), {tin}, "$,.TERRAIN.");
      contained.push_back(slab);
      contained.push_back(terrain);
    }
  }
  w.contain(storey, contained);
  return w.text();
}
// One product of each kind of item the benchmark's building lacks: a
// revolution, a swept disk, a clipping, a polygonal face set with a void, a
// non-uniformly mapped brep, CSG solids and primitives, ellipses, rounded
// profiles, a tapered extrusion to a derived profile (seeds for the fuzz target).
inline std::string variety()
{
  Writer w;
  const int project = w.project();
  const int place = w.local(0, w.axis3(1, 2, 3));
  const int site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
  w.aggregate(project, {site});
  std::vector<int> products;
  const int axis = w.add("IFCAXIS1PLACEMENT(" + ref(w.point(0, 0, 0)) + "," + ref(w.dir(0, 1, 0)) + ")");
  products.push_back(w.product("IFCCOLUMN", w.local(place, w.axis3()),
                               {w.add("IFCREVOLVEDAREASOLID(" + ref(w.rectangle(1, 2, 2, 0)) + "," + ref(w.axis3()) + "," +
                                      ref(axis) + ",3.14159265358979)")}));
  const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(2, 0, 0), w.point(2, 2, 1)}) + ")");
  products.push_back(w.product("IFCRAILING", w.local(place, w.axis3()), {w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.05,0.02,$,$)")},
                               "$,.HANDRAIL."));
  const int plane = w.add("IFCPLANE(" + ref(w.axis3(0, 0, 1, w.dir(0.2, 0, 1), w.dir(1, 0, -0.2))) + ")");
  const int boundary = w.polyline({{-1, -1}, {1, -1}, {1, 3}, {-1, 3}});
  const int half = w.add("IFCPOLYGONALBOUNDEDHALFSPACE(" + ref(plane) + ",.T.," + ref(w.axis3()) + "," + ref(boundary) + ")");
  products.push_back(w.product("IFCWALL", w.local(place, w.axis3()),
                               {w.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 2, 2, 3)) + "," + ref(half) + ")")},
                               "$,.SOLIDWALL."));
  const int pts = w.add("IFCCARTESIANPOINTLIST3D(((0.,0.,1.),(4.,0.,1.),(4.,4.,1.),(0.,4.,1.),(1.,1.,1.),(1.,3.,1.),(3.,3.,1.),(3.,1.,1.)))");
  const int face = w.add("IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3,4),((5,6,7,8)))");
  products.push_back(w.product("IFCSLAB", w.local(place, w.axis3()), {w.add("IFCPOLYGONALFACESET(" + ref(pts) + ",.F.," + refs({face}) + ",$)")},
                               "$,.FLOOR."));
  const int brep = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 1, 1, 1)) + ")");
  const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','Brep'," + refs({brep}) + ")");
  const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(rep) + ")");
  const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$," + ref(w.point(0, 0, 0)) + ",1.,$,2.,3.)");
  products.push_back(w.product("IFCFURNITURE", w.local(place, w.axis3()), {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")")},
                               "$,$"));
  const int block = w.add("IFCBLOCK(" + ref(w.axis3()) + ",2.,2.,2.)");
  const int cone = w.add("IFCRIGHTCIRCULARCONE(" + ref(w.axis3(1, 1, 0)) + ",3.,1.)");
  products.push_back(w.product("IFCBUILDINGELEMENTPROXY", w.local(place, w.axis3()),
                               {w.add("IFCCSGSOLID(" + ref(w.add("IFCBOOLEANRESULT(.UNION.," + ref(block) + "," + ref(cone) + ")")) + ")"),
                                w.add("IFCRECTANGULARPYRAMID(" + ref(w.axis3(3, 0, 0)) + ",1.,1.,1.)")},
                               "$,$"));
  const int ellipse = w.add("IFCELLIPSE(" + ref(w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(0, 0)) + ",$)")) + ",1.,2.)");
  const int arc = w.add("IFCTRIMMEDCURVE(" + ref(ellipse) + ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(3.14159265358979)),.T.,.PARAMETER.)");
  const int chord = w.add("IFCPOLYLINE(" + refs({w.point2(-1, 0), w.point2(1, 0)}) + ")");
  const int halfEllipse = w.add("IFCCOMPOSITECURVE(" + refs({w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(chord) + ")"),
                                                           w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(arc) + ")")}) +
                                ",.F.)");
  products.push_back(w.product(
      "IFCMEMBER", w.local(place, w.axis3()),
      {w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(halfEllipse) + ")"), 1),
       w.extrude(w.add("IFCELLIPSEPROFILEDEF(.AREA.,$,$,2.,1.)"), 1, 0, w.axis3(0, 0, 2)),
       w.extrude(w.add("IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,4.,2.,0.5)"), 1, 0, w.axis3(0, 0, 4)),
       w.extrude(w.add("IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,4.,4.,1.,0.5,1.)"), 1, 0, w.axis3(0, 0, 6)),
       w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + ref(w.rectangle(2, 2)) + "," + ref(w.axis3(0, 0, 8)) + "," + ref(w.dir(0, 0, 1)) +
             ",3.," +
             ref(w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + ref(w.rectangle(2, 2)) + "," +
                       ref(w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$," + ref(w.point2(0.5, 0)) + ",0.5)")) + ",$)")) +
             ")"),
       w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.05,$,0.5,1.5)")},
      "$,$"));
  w.contain(site, products);
  return w.text();
}

// One product of each kind of item that other programs write and the variety lacks:
// advanced breps of planar and B-spline faces, a B-spline surface, a product at a
// grid intersection, a rounded polygonal swept disk, curve, centre line, section and
// composite profiles, a tapered revolution (seeds for the fuzz target).
inline std::string advanced()
{
  Writer w;
  const int project = w.project();
  const int place = w.local(0, w.axis3());
  const int site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
  w.aggregate(project, {site});
  const Grid grid(w);
  std::vector<int> products{grid.grid};
  products.push_back(w.product("IFCSLAB", w.local(place, w.axis3()), {advancedBox(w, 1, 2, 3)}, "$,.FLOOR."));
  products.push_back(w.product("IFCROOF", w.local(place, w.axis3()), {bulgedBrep(w, 0.3)}, "$,$"));
  products.push_back(w.product("IFCCOVERING", w.local(place, w.axis3()), {bulgeSurface(w, 0.3)}, "$,$"));
  products.push_back(w.product("IFCCOLUMN", grid.placement(w, grid.at(w, 1, 1, "(0.5,0.25,1.)"), grid.at(w, 1, 0)),
                               {w.box(0, 0, 0, 0.3, 0.3, 3)}, "$,.COLUMN."));
  const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(2, 0, 0), w.point(2, 3, 0)}) + ")");
  products.push_back(w.product("IFCRAILING", w.local(place, w.axis3()),
                               {w.add("IFCSWEPTDISKSOLIDPOLYGONAL(" + ref(path) + ",0.1,0.05,$,$,0.5)")}, "$,.HANDRAIL."));
  const int l = w.polyline({{0, 0}, {3, 0}, {3, 2}}, false);
  products.push_back(w.product(
      "IFCMEMBER", w.local(place, w.axis3()),
      {w.extrude(w.add("IFCARBITRARYOPENPROFILEDEF(.CURVE.,$," + ref(l) + ")"), 2),
       w.extrude(w.add("IFCCENTERLINEPROFILEDEF(.AREA.,$," + ref(l) + ",0.2)"), 1, 0, w.axis3(0, 0, 3)),
       w.extrude(w.add("IFCRECTANGLEPROFILEDEF(.CURVE.,$,$,2.,1.)"), 1, 0, w.axis3(0, 0, 5)),
       w.extrude(w.add("IFCCOMPOSITEPROFILEDEF(.AREA.,$," +
                       refs({w.add("IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.4,0.01,0.02,0.01,$,$)"),
                             w.add("IFCCSHAPEPROFILEDEF(.AREA.,$," + ref(w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(1, 0)) + ",$)")) +
                                   ",0.2,0.1,0.01,0.03,$)")}) +
                       ",$)"),
                 1, 0, w.axis3(0, 0, 7))},
      "$,$"));
  const int axis = w.add("IFCAXIS1PLACEMENT(" + ref(w.point(0, 0, 0)) + "," + ref(w.dir(0, 1, 0)) + ")");
  products.push_back(w.product("IFCBUILDINGELEMENTPROXY", w.local(place, w.axis3()),
                               {w.add("IFCREVOLVEDAREASOLIDTAPERED(" + ref(w.rectangle(1, 1, 2.5, 0.5)) + "," + ref(w.axis3()) +
                                      "," + ref(axis) + ",1.5707963267949," + ref(w.rectangle(1, 2, 2.5, 1)) + ")")},
                               "$,$"));
  w.contain(site, products);
  return w.text();
}
} // namespace ifcfix

#endif
