#ifndef OD_IFC_GEOMETRY_ITEMS_H
#define OD_IFC_GEOMETRY_ITEMS_H

// Composes IFC representation items into shells: planar faces as they are,
// swept solids and booleans through Open CASCADE, tessellated there. One
// composer per thread; the mapped representations it reads are shared.
#include "OdDAIModelData.h"
#include "OdIfcBoxCut.h"
#include "OdIfcGeometry.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace OdIfcGeom
{
using OdDAI::detail::Record;
using OdDAI::detail::Value;

// Attribute reads on parsed records (the values are parsed before composing).
class Reader
{
public:
  explicit Reader(OdDAI::detail::ModelData* md) : m_md(md) {}
  // The attribute's value, or an unset one when the entity has none.
  const Value& at(const Record* r, const char* lowerName) const;
  Record* ref(const Record* r, const char* lowerName) const;
  bool number(const Value& v, double& out) const;
  double number(const Record* r, const char* lowerName, double fallback) const;
  // True, false, or the fallback when unset.
  bool boolean(const Record* r, const char* lowerName, bool fallback) const;
  std::string enumName(const Record* r, const char* lowerName) const;
  bool is(const Record* r, const OdDAI::Entity* e) const { return r && r->entity && r->entity->isKindOf(e); }
  const OdDAI::Entity* entity(const char* name) const;
  // Coordinates of a point or direction; false for fewer than two numbers.
  bool coords(const Record* r, OdGePoint3d& out) const;
  bool direction(const Record* r, OdGeVector3d& out) const;
  // An axis placement (2D or 3D) as a matrix; identity for null.
  OdGeMatrix3d placement(const Record* r) const;
  // Lists of numbers (a point list's coordinates, an index list).
  bool numbers(const Value& list, std::vector<double>& out) const;
  bool integers(const Value& list, std::vector<long long>& out) const;
  OdDAI::detail::ModelData* data() const { return m_md; }

private:
  OdDAI::detail::ModelData* m_md;
};

// A representation of an opening and its place in the voided element's shape coordinates.
struct OpeningBody
{
  Record* rep;
  OdGeMatrix3d place;
};

// The items that representations list, each composed once on whichever
// thread needs it first (the others wait for it): its pieces, the skips it
// counted and the steps it took, added to every representation that lists it.
class ItemCache
{
public:
  struct Entry
  {
    std::once_flag once;
    Pieces pieces;
    Counts counts;
    long steps = 0;
    bool any = false;
    // False when the item spent a whole budget: composed anew at each use.
    bool whole = false;
  };
  Entry& entry(const Record* item);
  // From now on the item takes the entry of the one given (an item equal to
  // it value for value); set before the threads start.
  void alias(const Record* item, const Record* as) { m_aliases[item] = as; }
  // How many items were composed.
  std::atomic<int> composed{0};

private:
  std::mutex m_mutex;
  std::unordered_map<const Record*, std::unique_ptr<Entry>> m_entries;
  std::unordered_map<const Record*, const Record*> m_aliases;
};

class Composer
{
public:
  Composer(OdDAI::detail::ModelData* md, const Units& units, const Composition* shared);

  // An item a representation lists, composed once into the shared cache
  // (waiting while another thread composes it); null without a cache.
  ItemCache::Entry* cachedItem(Record* item);
  // A representation's items; false when none of them composed.
  bool representation(Record* rep, Pieces& out, int depth = 0);
  // One item; false (counted) when it is skipped.
  bool item(Record* item, Pieces& out, int depth);
  // A solid item as a shape in its representation's coordinates; false (counted) when it cannot be.
  bool shape(Record* item, TopoDS_Shape& out, int depth);
  // The body of a representation cut by the tools (all in the same coordinates), tessellated.
  bool cutRepresentation(Record* rep, const std::vector<TopoDS_Shape>& tools, Pieces& out);
  // The same without a boolean when the representation's one item and every
  // item of the openings are boxes aligned with each other; false (nothing
  // counted, out as it was) otherwise.
  bool cutBoxRepresentation(Record* rep, const std::vector<OpeningBody>& openings, Pieces& out);
  // The solids of a representation's items (openings as tools).
  bool shapes(Record* rep, std::vector<TopoDS_Shape>& out);
  // Tessellates a shape (the deflections of the item's size).
  ShellPtr tessellate(const TopoDS_Shape& shape);

  // Mapped representations composed before (read only while this composer
  // composes), used as the shared ones are.
  void useComposedMaps(const MapPieces* maps) { m_composedMaps = maps; }

  // Counts a skip by the entity's name and, when given, the cause.
  void skip(const Record* r, const char* cause = nullptr);
  void skipName(const std::string& name);
  Counts& counts() { return m_counts; }
  const Reader& reader() const { return m_r; }

private:
  bool faces(Record* item, Shell& shell, int depth);
  bool face(Record* face, Shell& shell);
  bool faceSet(Record* item, Shell& shell, bool triangles);
  bool mapped(Record* item, Pieces& out, int depth);
  // An item a representation lists, from the shared cache when there is one.
  bool listedItem(Record* item, Pieces& out);
  // The solids of a mapped item at their place, for a cut: all its items
  // solids and its operator uniform, else false with out as it was.
  bool mappedSolids(Record* item, std::vector<TopoDS_Shape>& out, int depth);
  // A profile's face; with curvesToo a curve profile gives its wires instead.
  bool profileFace(Record* profile, TopoDS_Shape& face, int depth = 0, bool curvesToo = false);
  // An open profile: its curve as a wire (curvesToo), a centre line as the face of its thickness.
  bool openProfile(Record* profile, TopoDS_Shape& out, bool curvesToo);
  struct ProfileOutline;
  bool derivedProfile(Record* profile, TopoDS_Shape& face, int depth, bool curvesToo);
  bool compositeProfile(Record* profile, TopoDS_Shape& face, int depth, bool curvesToo);
  bool rectangleOutline(Record* profile, const std::string& name, const OdGeMatrix3d& x, ProfileOutline& outline);
  bool profileOutline(Record* profile, const std::string& name, const OdGeMatrix3d& x, ProfileOutline& outline);
  bool outlineFace(Record* profile, const ProfileOutline& outline, bool curve, TopoDS_Shape& face);
  bool sweptDisk(Record* item, bool polygonal, TopoDS_Shape& out, int depth);
  // A revolution's axis and angle (at most a full turn); false (counted) for a bad one.
  bool revolution(Record* item, gp_Ax1& axis, double& angle);
  bool revolvedTapered(Record* item, TopoDS_Shape& out);
  // Two profiles' wires lofted pair by pair, the outlines' solid less the holes', at the item's position.
  typedef std::function<bool(const TopoDS_Wire&, const TopoDS_Wire&, TopoDS_Shape&)> Loft;
  bool lofted(Record* item, const std::vector<TopoDS_Wire>& a, const std::vector<TopoDS_Wire>& b, const Loft& loft,
              TopoDS_Shape& out);
  bool advancedBrep(Record* item, TopoDS_Shape& out);
  bool bsplineFace(Record* item, TopoDS_Shape& out);
  bool halfSpace(Record* item, const TopoDS_Shape& other, TopoDS_Shape& out);
  bool booleanShape(Record* item, TopoDS_Shape& out, int depth);
  // shape's work for an item not made before.
  bool solid(Record* item, TopoDS_Shape& out, int depth);
  bool facesShape(Record* item, TopoDS_Shape& out, int depth);
  bool primitive(Record* item, int kind, TopoDS_Shape& out);
  bool tapered(Record* item, TopoDS_Shape& out);
  // An extrusion's vector (depth along the direction); false (counted) for a bad one.
  bool extrusion(Record* item, OdGeVector3d& v);
  // A rectangle extruded along its normal: its frame and its extent there; false (not counted) for anything else.
  bool boxOf(const Record* item, OdGeMatrix3d& frame, Box& box) const;

  Reader m_r;
  Units m_units;
  const Composition* m_shared;
  Counts m_counts;
  const MapPieces* m_composedMaps = nullptr;
  std::vector<const Record*> m_stack; // mapped representations being composed
  // Mapped representations this composer composed whole, each composed once
  // however often and however deep it is mapped; their solids for cuts likewise.
  std::unordered_map<const Record*, PiecesPtr> m_mappedPieces;
  std::unordered_map<const Record*, std::shared_ptr<const std::vector<TopoDS_Shape>>> m_mappedSolids;
  long m_budget = 0;                   // steps left for the representation being composed
  // The solids of the representation being composed, each made once however
  // often it is an operand (false: it could not be made).
  std::unordered_map<const Record*, std::pair<bool, TopoDS_Shape>> m_shapes;
  // A fresh budget and no solids made yet: a representation starts.
  void startRepresentation();

public:
  // One step of a walk below a representation; false (counted once) when its budget is spent.
  bool step(const Record* r);
  static const long kBudget = 200000;
  // The most pieces a mapped item places in one representation, and the most
  // faces a boolean's result may have.
  static const long kMaxPieces = 1 << 16;
};

// The frame of a grid placement in its grid's coordinates; false when it cannot be read.
bool gridPlacement(const Reader& r, const Record* placement, OdGeMatrix3d& out);
// The first axis a grid placement is at (its grid is the one that lists it).
Record* gridAxisOf(const Reader& r, const Record* placement);

// The pieces less each that repeats one before it (the same shell at the same
// place): a map that maps another twice at one place holds its pieces once.
void dropRepeatedPieces(Pieces& pieces);

// The matrix of a mapping target (a transformation operator); false for a zero scale.
bool transformationOperator(const Reader& r, const Record* op, OdGeMatrix3d& out, bool& uniform);
} // namespace OdIfcGeom

#endif
