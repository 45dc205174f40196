// The test models behind the modeller's API: the JSON document is read and
// checked whole when the model is opened (every count and index, the
// definition graph free of cycles), then kept as plain records that the
// getters only read.
#include "SUModelApi.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Each record starts with its kind, so a reference of the wrong kind is refused.
enum Kind : uint32_t
{
  // The kinds after this one count up by one, so kEntities is 0x5355A002 and kWriter is
  // 0x5355A00E.
  kModel = 0x5355A001,
  kEntities,
  kFace,
  kEdge,
  kVertex,
  kLoop,
  kMaterial,
  kTexture,
  kDefinition,
  kGroup,
  kInstance,
  kString,
  kHelper,
  kWriter
};

// Common base of whatever a reference can point to. It has no virtual destructor, so a record must
// be deleted through its concrete type, as the release functions do after as() has confirmed the
// kind.
struct Tagged
{
  explicit Tagged(Kind k) : kind(k) {}
  Kind kind;
};

struct Material;
struct Edge;
struct Face;
struct Definition;

// What faces, groups and component instances share. element() casts to this type, so a new kind of
// drawing element must derive from it and be added there.
struct Element : Tagged
{
  using Tagged::Tagged;
  bool hidden = false;
  // Filled for groups and instances only. It stays null for a face, which has a front and a back
  // material instead.
  Material* material = nullptr;
};

struct Vertex : Tagged
{
  Vertex() : Tagged(kVertex) {}
  SUPoint3D position{0, 0, 0};
  // Edges that start or end here, in file order. The pointers lead into the edges list of the same
  // Entities.
  std::vector<Edge*> edges;
};

// Edges are shared: two faces that meet along a side point to the same record.
struct Edge : Tagged
{
  Edge() : Tagged(kEdge) {}
  Vertex* start = nullptr;
  Vertex* end = nullptr;
  // Each face appears once, because the reader refuses a face that uses an edge twice.
  std::vector<Face*> faces;
  // Both stay false when the document writes the edge as a bare pair of vertices instead of an
  // object.
  bool smooth = false, soft = false;
};

// Texture coordinates at one corner of a loop, kept separately for the two sides of the face.
struct Corner
{
  // Tell a coordinate that was given from the default below. Without them a getter could not
  // answer "no data".
  bool hasFront = false, hasBack = false;
  SUUVQ front{0, 0, 1}, back{0, 0, 1};
};

// The three lists run in parallel and have equal length. edges[i] joins vertices[i] to vertices[i
// + 1], and the last edge closes the loop back to vertices[0].
struct Loop : Tagged
{
  Loop() : Tagged(kLoop) {}
  std::vector<Vertex*> vertices;
  std::vector<Edge*> edges;
  std::vector<Corner> corners;
};

struct Face : Element
{
  Face() : Element(kFace) {}
  Material* front = nullptr;
  Material* back = nullptr;
  // This default remains when the document gives no normal and the outer loop has no measurable
  // area.
  SUVector3D normal{0, 0, 1};
  std::vector<Loop> loops;  // the outer loop first
  // The edges of all loops, one loop after the other, without duplicates.
  std::vector<Edge*> edges;
};

// One type serves groups and component instances. The kind passed in tells them apart and must
// match the list that holds the record.
struct Instance : Element
{
  explicit Instance(Kind k) : Element(k) {}
  // Not owned. The reader sets it for every record and checks that its group flag suits this
  // record's kind.
  Definition* definition = nullptr;
  SUTransformation transform{};
};

// Owns its records by value, while edges, loops and faces point into these vectors. Each vector
// gets its full size before the first pointer into it is taken. Growing or copying one afterwards
// would leave those pointers dangling.
struct Entities : Tagged
{
  Entities() : Tagged(kEntities) {}
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Face> faces;
  std::vector<Instance> groups;
  std::vector<Instance> instances;
};

struct Texture : Tagged
{
  Texture() : Tagged(kTexture) {}
  std::string fileName;
  // The encoded picture as stored in the document, not pixels. It is decoded only when the texture
  // is written to a file.
  QByteArray image;
};

struct Material : Tagged
{
  Material() : Tagged(kMaterial) {}
  std::string name;
  SUMaterialType type = SUMaterialType_Colored;
  // Used when the document gives no colour for the material.
  SUColor color{128, 128, 128, 255};
  bool useOpacity = false, transparent = false;
  double opacity = 1.0;
  // Null for a material without a texture, which the getter reports as "no data".
  std::unique_ptr<Texture> texture;
};

struct Definition : Tagged
{
  Definition() : Tagged(kDefinition) {}
  std::string guid, name, description;
  // True for the definition of a group. It decides which of the two definition lists shows the
  // record, and whether groups or instances may place it.
  bool facesCamera = false, group = false;
  // Counts the placements written anywhere in the document, those inside other definitions
  // included. A definition placed twice inside another counts 2, however often that other one is
  // placed.
  size_t instanceCount = 0;
  Entities entities;
};

// Owns everything read from one document. References to its parts are plain pointers, valid until
// SUModelRelease.
struct Model : Tagged
{
  Model() : Tagged(kModel) {}
  SUModelUnits units = SUModelUnits_Inches;
  std::vector<Material> materials;
  // Held by pointer so that a definition keeps its address while the list grows. Instances store
  // that address.
  std::vector<std::unique_ptr<Definition>> definitions;
  Entities entities;
};

// A text buffer that belongs to the caller, not to a model. The name getters fill it, and it
// outlives the model if the caller keeps it.
struct String : Tagged
{
  String() : Tagged(kString) {}
  std::string text;
};

// Belongs to the caller but points into a model, so it may only be used while that model exists.
struct Helper : Tagged
{
  Helper() : Tagged(kHelper) {}
  const Face* face = nullptr;
  // The sides the caller asked for. Asking for the other side later gives "no data", even if the
  // face has coordinates there.
  bool front = false, back = false;
};

// Carries no data. SUFaceGetUVHelper only checks that it is given a live record of this kind.
struct Writer : Tagged
{
  Writer() : Tagged(kWriter) {}
};

// Turns a reference into its record, or null when the reference is empty or of another kind. The
// caller must pair T with its own kind, since the cast itself checks nothing more.
template <class T, class Ref> T* as(Ref ref, Kind kind)
{
  Tagged* t = static_cast<Tagged*>(ref.ptr);
  return t && t->kind == kind ? static_cast<T*>(t) : nullptr;
}
template <class T, class Ref> T* as(Ref ref, Kind a, Kind b)
{
  Tagged* t = static_cast<Tagged*>(ref.ptr);
  return t && (t->kind == a || t->kind == b) ? static_cast<T*>(t) : nullptr;
}
// The reference gets the bare address and no ownership.
template <class Ref, class T> Ref refTo(T* p)
{
  Ref r;
  r.ptr = p;
  return r;
}

// The array getters: at most len elements and what the list holds.
template <class Ref, class List, class Get>
SUResult copyOut(const List& list, size_t len, Ref out[], size_t* count, Get get)
{
  // A null array is accepted when len is 0. The call then succeeds with a count of 0.
  if (!count || (len > 0 && !out))
    return SU_ERROR_NULL_POINTER_OUTPUT;
  // With len 2 and a list of 5, two references are written and the count is 2. A short array is no
  // error, so a caller who needs all of them asks for the number first.
  const size_t n = std::min(len, list.size());
  for (size_t i = 0; i < n; ++i)
    out[i] = refTo<Ref>(get(list[i]));
  *count = n;
  return SU_ERROR_NONE;
}
// For lists that already hold pointers.
template <class Ref, class T> SUResult copyPointers(const std::vector<T*>& list, size_t len, Ref out[], size_t* count)
{
  return copyOut(list, len, out, count, [](T* p) { return p; });
}
// For lists that hold the records themselves. The references are addresses inside the vector, so
// it must not change size afterwards.
template <class Ref, class T> SUResult copyRecords(std::vector<T>& list, size_t len, Ref out[], size_t* count)
{
  if (!count || (len > 0 && !out))
    return SU_ERROR_NULL_POINTER_OUTPUT;
  const size_t n = std::min(len, list.size());
  for (size_t i = 0; i < n; ++i)
    out[i] = refTo<Ref>(&list[i]);
  *count = n;
  return SU_ERROR_NONE;
}

SUResult answerCount(size_t value, size_t* count)
{
  if (!count)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  *count = value;
  return SU_ERROR_NONE;
}

// Replaces the text of a string made earlier by SUStringCreate. An empty reference is refused
// here, not filled with a new string.
SUResult answerString(const std::string& text, SUStringRef* string)
{
  if (!string)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  String* s = as<String>(*string, kString);
  if (!s)
    return SU_ERROR_INVALID_INPUT;
  s->text = text;
  return SU_ERROR_NONE;
}

// ---------------------------------------------------------------- reading

using Value = rapidjson::Value;

// A type of its own lets the loader tell a refused document from other exceptions.
struct Refused : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const std::string& why) { throw Refused(why); }

// An absent member and a member written as null give the same null value, so readers treat both as
// "not given". The static value keeps the returned reference valid.
const Value& member(const Value& object, const char* name)
{
  static const Value s_null;
  if (!object.IsObject())
    refuse("an object is expected");
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? s_null : it->value;
}

// An optional list that is absent reads as an empty one, which lets the callers loop without a
// special case.
const Value& arrayOf(const Value& object, const char* name, bool required = false)
{
  static const Value s_empty(rapidjson::kArrayType);
  const Value& v = member(object, name);
  if (v.IsNull() && !required)
    return s_empty;
  if (!v.IsArray())
    refuse(std::string("\"") + name + "\" is not a list");
  return v;
}

// Integers and fractions both pass. The finite check keeps infinities out of the geometry and of
// the normal computed from it.
double number(const Value& v, const char* what)
{
  if (!v.IsNumber())
    refuse(std::string(what) + " is not a number");
  const double d = v.GetDouble();
  if (!std::isfinite(d))
    refuse(std::string(what) + " is not finite");
  return d;
}

// An absent flag reads as false. Numbers such as 0 or 1 are refused, not converted.
bool flag(const Value& object, const char* name)
{
  const Value& v = member(object, name);
  if (v.IsNull())
    return false;
  if (!v.IsBool())
    refuse(std::string("\"") + name + "\" is not true or false");
  return v.GetBool();
}

std::string text(const Value& object, const char* name)
{
  const Value& v = member(object, name);
  if (v.IsNull())
    return std::string();
  if (!v.IsString())
    refuse(std::string("\"") + name + "\" is not a text");
  // Built with the length, so a text with a zero character inside is kept whole.
  return std::string(v.GetString(), v.GetStringLength());
}

// An index into a list of size n; -1 or absent answers none when allowed.
long index(const Value& v, size_t n, const char* what, bool optional)
{
  // Only -1 stands for "none". Any other negative number falls through and is refused below.
  if (optional && (v.IsNull() || (v.IsInt64() && v.GetInt64() == -1)))
    return -1;
  // For n = 3 this lets 0, 1 and 2 pass and refuses 3, negative numbers, fractions and texts. An
  // empty list refuses every index.
  if (!v.IsUint64() || v.GetUint64() >= n)
    refuse(std::string(what) + " names nothing");
  return long(v.GetUint64());
}

// N comes from the array passed in, so the required count always matches the space there is.
template <size_t N> void numbers(const Value& v, double (&out)[N], const char* what)
{
  if (!v.IsArray() || v.Size() != N)
    refuse(std::string(what) + " needs " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < N; ++i)
    out[i] = number(v[rapidjson::SizeType(i)], what);
}

// Null means the document names no material. The materials list must already have its final size,
// because the address of an element is kept.
Material* materialAt(Model& model, const Value& v, const char* what)
{
  const long i = index(v, model.materials.size(), what, true);
  return i < 0 ? nullptr : &model.materials[size_t(i)];
}

// Runs after the loops have their vertices and corner records, since it checks the document's
// lists against those sizes.
void readCorners(const Value& face, const char* name, std::vector<Loop>& loops, bool front)
{
  const Value& sides = member(face, name);
  if (sides.IsNull())
    return;
  if (!sides.IsArray() || sides.Size() != loops.size())
    refuse(std::string("\"") + name + "\" needs one list per loop");
  for (size_t l = 0; l < loops.size(); ++l)
  {
    const Value& corners = sides[rapidjson::SizeType(l)];
    if (!corners.IsArray() || corners.Size() != loops[l].vertices.size())
      refuse(std::string("\"") + name + "\" needs one entry per corner");
    for (size_t c = 0; c < loops[l].corners.size(); ++c)
    {
      const Value& uvq = corners[rapidjson::SizeType(c)];
      // A null entry leaves the corner without a coordinate on this side, and the corners after it
      // keep their places.
      if (uvq.IsNull())
        continue;
      double values[3];
      numbers(uvq, values, "a texture coordinate");
      Corner& corner = loops[l].corners[c];
      (front ? corner.hasFront : corner.hasBack) = true;
      (front ? corner.front : corner.back) = SUUVQ{values[0], values[1], values[2]};
    }
  }
}

void readEntities(Model& model, const Value& object, Entities& entities)
{
  if (object.IsNull())
    return;
  if (!object.IsObject())
    refuse("an entity list is not an object");
  const Value& vertices = arrayOf(object, "vertices");
  // Sized once, before the edges and loops take addresses of its elements.
  entities.vertices.resize(vertices.Size());
  for (rapidjson::SizeType i = 0; i < vertices.Size(); ++i)
  {
    double p[3];
    numbers(vertices[i], p, "a vertex");
    entities.vertices[i].position = SUPoint3D{p[0], p[1], p[2]};
  }

  const Value& edges = arrayOf(object, "edges");
  entities.edges.resize(edges.Size());
  // Finds an edge by its two vertex indexes, the smaller one first, so the direction in which it
  // was written does not matter.
  std::map<std::pair<size_t, size_t>, Edge*> byEnds;
  for (rapidjson::SizeType i = 0; i < edges.Size(); ++i)
  {
    const Value& e = edges[i];
    // An edge is either a bare pair such as [0, 1] or an object with the pair under "v" and
    // optional flags.
    const Value& ends = e.IsArray() ? e : member(e, "v");
    if (!ends.IsArray() || ends.Size() != 2)
      refuse("an edge needs two vertices");
    const long a = index(ends[0], vertices.Size(), "an edge's vertex", false);
    const long b = index(ends[1], vertices.Size(), "an edge's vertex", false);
    if (a == b)
      refuse("an edge joins a vertex to itself");
    Edge& edge = entities.edges[i];
    edge.start = &entities.vertices[size_t(a)];
    edge.end = &entities.vertices[size_t(b)];
    if (e.IsObject())
    {
      edge.smooth = flag(e, "smooth");
      edge.soft = flag(e, "soft");
    }
    // An edge from 3 to 1 and one from 1 to 3 share the key (1, 3), so the second is refused.
    // Loops can then find their edges without ambiguity.
    if (!byEnds.emplace(std::make_pair(size_t(std::min(a, b)), size_t(std::max(a, b))), &edge).second)
      refuse("two edges join the same vertices");
    edge.start->edges.push_back(&edge);
    edge.end->edges.push_back(&edge);
  }

  const Value& faces = arrayOf(object, "faces");
  // Sized before the loop below, because the edges keep the addresses of these faces.
  entities.faces.resize(faces.Size());
  for (rapidjson::SizeType i = 0; i < faces.Size(); ++i)
  {
    const Value& f = faces[i];
    Face& face = entities.faces[i];
    face.hidden = flag(f, "hidden");
    face.front = materialAt(model, member(f, "front"), "a face's front material");
    face.back = materialAt(model, member(f, "back"), "a face's back material");
    // The list is required and must not be empty. The loop getters rely on loops[0] being there
    // and on size() - 1 not wrapping.
    const Value& loops = arrayOf(f, "loops", true);
    if (loops.Size() == 0)
      refuse("a face has no loop");
    face.loops.resize(loops.Size());
    for (rapidjson::SizeType l = 0; l < loops.Size(); ++l)
    {
      const Value& corners = loops[l];
      if (!corners.IsArray() || corners.Size() < 3)
        refuse("a loop needs three vertices");
      Loop& loop = face.loops[l];
      for (rapidjson::SizeType c = 0; c < corners.Size(); ++c)
        loop.vertices.push_back(&entities.vertices[size_t(index(corners[c], vertices.Size(), "a loop's vertex", false))]);
      for (size_t c = 0; c < loop.vertices.size(); ++c)
      {
        // The loop holds pointers, so the index is recovered as the distance from the start of the
        // vertex list.
        const size_t a = size_t(loop.vertices[c] - entities.vertices.data());
        // The remainder leads from the last vertex back to the first: a loop 0, 1, 2 looks up the
        // keys (0, 1), (1, 2) and (0, 2).
        const size_t b = size_t(loop.vertices[(c + 1) % loop.vertices.size()] - entities.vertices.data());
        const auto it = byEnds.find({std::min(a, b), std::max(a, b)});
        if (it == byEnds.end())
          refuse("a loop runs along no edge");
        Edge* edge = it->second;
        loop.edges.push_back(edge);
        // Searches the edges of all loops read so far, so an outer and an inner loop cannot share
        // an edge either.
        if (std::find(face.edges.begin(), face.edges.end(), edge) != face.edges.end())
          refuse("a face uses an edge twice");
        face.edges.push_back(edge);
        // The link back from edge to face, made in the same step so that both directions agree.
        edge->faces.push_back(&face);
      }
      // One corner record per vertex, needed before readCorners fills them.
      loop.corners.resize(loop.vertices.size());
    }
    readCorners(f, "frontUVQ", face.loops, true);
    readCorners(f, "backUVQ", face.loops, false);
    // A normal in the document is taken as it stands, without scaling it to unit length.
    const Value& normal = member(f, "normal");
    if (!normal.IsNull())
    {
      double n[3];
      numbers(normal, n, "a face normal");
      face.normal = SUVector3D{n[0], n[1], n[2]};
    }
    else
    {
      // Newell's normal of the outer loop.
      double nx = 0, ny = 0, nz = 0;
      const std::vector<Vertex*>& outer = face.loops[0].vertices;
      for (size_t c = 0; c < outer.size(); ++c)
      {
        const SUPoint3D& p = outer[c]->position;
        const SUPoint3D& q = outer[(c + 1) % outer.size()]->position;
        // Each side adds its part to the sums. For the square (0,0), (10,0), (10,10), (0,10) at z
        // = 0 only the third side counts, with (10 - 0) * (10 + 10) = 200 for nz, which is twice
        // the area. The normal becomes (0, 0, 1), and the reverse order of vertices would give (0,
        // 0, -1).
        nx += (p.y - q.y) * (p.z + q.z);
        ny += (p.z - q.z) * (p.x + q.x);
        nz += (p.x - q.x) * (p.y + q.y);
      }
      const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // A loop without area has length 0. Skipping the division keeps the default normal instead
      // of storing values that are not numbers.
      if (length > 0 && std::isfinite(length))
        face.normal = SUVector3D{nx / length, ny / length, nz / length};
    }
  }

  for (const char* kind : {"groups", "instances"})
  {
    const bool groups = std::strcmp(kind, "groups") == 0;
    const Value& list = arrayOf(object, kind);
    std::vector<Instance>& out = groups ? entities.groups : entities.instances;
    // The records get their kind here, in one step, because Instance has no default constructor.
    out.assign(list.Size(), Instance(groups ? kGroup : kInstance));
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
    {
      const Value& v = list[i];
      Instance& instance = out[i];
      // Needs the complete list of definitions, which readModel creates before it reads any
      // entities.
      const long d = index(member(v, "definition"), model.definitions.size(), "an instance's definition", false);
      instance.definition = model.definitions[size_t(d)].get();
      // Keeps the two families apart, so a group reference always leads to a group definition and
      // an instance reference to a component.
      if (instance.definition->group != groups)
        refuse(groups ? "a group places a component" : "an instance places a group");
      ++instance.definition->instanceCount;
      instance.hidden = flag(v, "hidden");
      instance.material = materialAt(model, member(v, "material"), "an instance's material");
      const Value& transform = member(v, "transform");
      if (transform.IsNull())
      {
        // Positions 0, 5, 10 and 15 of the 16 numbers are the diagonal of a 4 x 4 matrix, so an
        // absent transformation is the identity.
        for (int k = 0; k < 16; ++k)
          instance.transform.values[k] = k % 5 == 0 ? 1.0 : 0.0;
      }
      else
        numbers(transform, instance.transform.values, "a transformation");
    }
  }
}

// Instances of a definition inside itself, at any depth, make no model.
void refuseCycles(const Model& model)
{
  // A definition not met yet reads as 0, the value a map gives to a new key.
  std::map<const Definition*, int> state;  // 1 on the walk, 2 done
  for (const auto& root : model.definitions)
  {
    if (state[root.get()] == 2)
      continue;
    // A depth-first walk with its own stack instead of recursion. Each entry holds a definition
    // and the position of the next child to visit.
    std::vector<std::pair<const Definition*, size_t>> stack{{root.get(), 0}};
    state[root.get()] = 1;
    while (!stack.empty())
    {
      const Definition* d = stack.back().first;
      // Advances the position before the child is pushed, so the walk goes on with the following
      // child when it returns here.
      const size_t next = stack.back().second++;
      const size_t groups = d->entities.groups.size();
      // All children are done: the definition leaves the walk for good, and later meetings skip
      // it.
      if (next >= groups + d->entities.instances.size())
      {
        state[d] = 2;
        stack.pop_back();
        continue;
      }
      // Groups and instances are numbered as one sequence. With 2 groups, position 3 is
      // instances[1].
      const Instance& i = next < groups ? d->entities.groups[next] : d->entities.instances[next - groups];
      int& s = state[i.definition];
      // The child is still on the current walk, so it contains itself. If A places B and B places
      // A, the walk from A reaches A again with state 1. A child with state 2 is merely shared and
      // is fine.
      if (s == 1)
        refuse("a definition holds itself");
      if (s == 0)
      {
        s = 1;
        stack.emplace_back(i.definition, 0);
      }
    }
  }
}

// A test model nests a handful of levels; a deeper text is refused before it is parsed.
const int kMaxNesting = 64;

// Counts open brackets outside texts. It does not check that brackets pair up, which is left to
// the parser.
void refuseDeepNesting(const QByteArray& bytes)
{
  int depth = 0;
  bool inText = false;
  for (int i = 0; i < bytes.size(); ++i)
  {
    const char c = bytes[i];
    if (inText)
    {
      // Skips the escaped character, so the quote in \" does not end the text and brackets after
      // it are still ignored.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
    }
    else if (c == '"')
      inText = true;
    else if (c == '[' || c == '{')
    {
      // 64 levels pass and the 65th is refused.
      if (++depth > kMaxNesting)
        refuse("lists nested deeper than " + std::to_string(kMaxNesting));
    }
    else if (c == ']' || c == '}')
      --depth;
  }
}

// The order matters: materials and empty definitions come first, then the entities that point to
// them, then the check for cycles, which needs all placements. A refusal at any step throws, and
// the half-built model is freed by its unique_ptr.
std::unique_ptr<Model> readModel(const QByteArray& bytes)
{
  refuseDeepNesting(bytes);
  rapidjson::Document document;
  // The iterative flag parses without recursion, and the encoding flag refuses texts that are not
  // valid UTF-8.
  document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(bytes.constData(),
                                                                                        size_t(bytes.size()));
  if (document.HasParseError())
    refuse(std::string("not a test model: ") + rapidjson::GetParseError_En(document.GetParseError()));
  if (!document.IsObject() || text(document, "format") != SU_TEST_MODEL_FORMAT)
    refuse("not a test model");
  const Value& version = member(document, "version");
  if (!version.IsInt() || version.GetInt() != 1)
    refuse("a test model of another version");

  std::unique_ptr<Model> model(new Model);
  const Value& units = member(document, "units");
  if (!units.IsNull())
  {
    // The range is checked before the cast, so the enum only gets values from 0 to 4.
    if (!units.IsInt() || units.GetInt() < 0 || units.GetInt() > 4)
      refuse("unknown units");
    model->units = SUModelUnits(units.GetInt());
  }

  const Value& materials = arrayOf(document, "materials");
  // Sized once here. Faces and instances keep addresses into this list.
  model->materials.resize(materials.Size());
  for (rapidjson::SizeType i = 0; i < materials.Size(); ++i)
  {
    const Value& m = materials[i];
    Material& material = model->materials[i];
    material.name = text(m, "name");
    const Value& type = member(m, "type");
    if (!type.IsNull())
    {
      if (!type.IsInt() || type.GetInt() < 0 || type.GetInt() > 2)
        refuse("unknown material type");
      material.type = SUMaterialType(type.GetInt());
    }
    const Value& color = member(m, "color");
    if (!color.IsNull())
    {
      double c[4];
      // Four numbers are required, so a colour with three components is refused.
      numbers(color, c, "a colour");
      for (double v : c)
        if (v < 0 || v > 255)
          refuse("a colour component outside 0..255");
      // The range check above has to come first, as converting a double that does not fit uint8_t
      // is undefined. Fractions are cut off: 127.9 becomes 127.
      material.color = SUColor{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])};
    }
    material.useOpacity = flag(m, "useOpacity");
    material.transparent = flag(m, "drawnTransparent");
    const Value& opacity = member(m, "opacity");
    if (!opacity.IsNull())
      material.opacity = number(opacity, "an opacity");
    const Value& texture = member(m, "texture");
    if (!texture.IsNull())
    {
      material.texture.reset(new Texture);
      material.texture->fileName = text(texture, "fileName");
      const std::string image = text(texture, "image");
      // With this option a character outside the base64 alphabet makes the decoding fail, where
      // the default would skip it.
      const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray(image.data(), int(std::min<size_t>(image.size(), size_t(INT32_MAX)))),
        QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded)
        refuse("a texture image is not base64");
      material.texture->image = decoded.decoded;
    }
  }

  // Definitions first, so instances anywhere can name any of them.
  const Value& definitions = arrayOf(document, "definitions");
  // This pass creates the definitions without their entities. The next one fills them, so the
  // first definition may place the last.
  for (rapidjson::SizeType i = 0; i < definitions.Size(); ++i)
  {
    std::unique_ptr<Definition> d(new Definition);
    const Value& v = definitions[i];
    d->guid = text(v, "guid");
    d->name = text(v, "name");
    d->description = text(v, "description");
    d->facesCamera = flag(v, "facesCamera");
    d->group = flag(v, "group");
    model->definitions.push_back(std::move(d));
  }
  for (rapidjson::SizeType i = 0; i < definitions.Size(); ++i)
    readEntities(*model, member(definitions[i], "entities"), model->definitions[i]->entities);
  readEntities(*model, member(document, "entities"), model->entities);
  refuseCycles(*model);
  return model;
}

// Compares coordinates exactly, without tolerance, so the point must be the position of one of the
// face's vertices as SUVertexGetPosition gives it. If two corners share a position, the first one
// in loop order answers. Null means that no corner is there.
const Corner* cornerAt(const Face& face, const SUPoint3D& point)
{
  for (const Loop& loop : face.loops)
    for (size_t c = 0; c < loop.vertices.size(); ++c)
    {
      const SUPoint3D& p = loop.vertices[c]->position;
      if (p.x == point.x && p.y == point.y && p.z == point.z)
        return &loop.corners[c];
    }
  return nullptr;
}

// Shared by the front and back getters. There is no interpolation: a point inside the face gives
// "no data", just like a side the helper was not made for or a corner without a coordinate.
SUResult uvqAt(SUUVHelperRef ref, const SUPoint3D* point, SUUVQ* uvq, bool front)
{
  const Helper* h = as<Helper>(ref, kHelper);
  if (!h || !point)
    return SU_ERROR_NULL_POINTER_INPUT;
  if (!uvq)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  if (!(front ? h->front : h->back))
    return SU_ERROR_NO_DATA;
  const Corner* corner = cornerAt(*h->face, *point);
  if (!corner || !(front ? corner->hasFront : corner->hasBack))
    return SU_ERROR_NO_DATA;
  *uvq = front ? corner->front : corner->back;
  return SU_ERROR_NONE;
}

// A missing material is reported as "no data" and leaves the output untouched, so the caller must
// look at the result before using the reference.
SUResult materialOf(Material* m, SUMaterialRef* material)
{
  if (!material)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  if (!m)
    return SU_ERROR_NO_DATA;
  *material = refTo<SUMaterialRef>(m);
  return SU_ERROR_NONE;
}

// Collects the matching definitions in document order. The list is temporary, but the references
// copied from it point to definitions the model owns.
SUResult definitionsOf(SUModelRef ref, bool groups, size_t len, SUComponentDefinitionRef out[], size_t* count)
{
  Model* m = as<Model>(ref, kModel);
  if (!m)
    return SU_ERROR_NULL_POINTER_INPUT;
  std::vector<Definition*> list;
  for (const auto& d : m->definitions)
    if (d->group == groups)
      list.push_back(d.get());
  return copyPointers(list, len, out, count);
}

// Common form of the simple getters. The value comes as a function so that it runs only after the
// record is known to be valid; passed directly, it would be computed from a null pointer. A bad
// input is reported before a bad output.
template <class Out, class Get> SUResult get(Out* out, bool valid, Get value)
{
  if (!valid)
    return SU_ERROR_NULL_POINTER_INPUT;
  if (!out)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  *out = value();
  return SU_ERROR_NONE;
}
} // namespace

extern "C" {

namespace
{
// The balance of SUInitialize and SUTerminate calls, which a test reads through
// SUTestOpenSessions. Atomic, so calls from several threads are counted correctly.
std::atomic<int> s_sessions{0};
}
SUResult SUInitialize()
{
  ++s_sessions;
  return SU_ERROR_NONE;
}
SUResult SUTerminate()
{
  --s_sessions;
  return SU_ERROR_NONE;
}
int SUTestOpenSessions() { return s_sessions; }

SUResult SUStringCreate(SUStringRef* string)
{
  if (!string)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  // Converted to the base before it becomes an untyped pointer, because as() reads it back as that
  // base.
  string->ptr = static_cast<Tagged*>(new String);
  return SU_ERROR_NONE;
}

// Clears the caller's reference, so releasing the same variable twice gives an error instead of a
// second delete. Copies of the reference are not cleared and must not be used again.
SUResult SUStringRelease(SUStringRef* string)
{
  if (!string)
    return SU_ERROR_NULL_POINTER_INPUT;
  String* s = as<String>(*string, kString);
  if (!s)
    return SU_ERROR_INVALID_INPUT;
  delete s;
  string->ptr = nullptr;
  return SU_ERROR_NONE;
}

SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length)
{
  const String* s = as<String>(string, kString);
  return get(length, s != nullptr, [&] { return s->text.size(); });
}

// The length is the size of the buffer with its closing zero, while the count leaves that zero
// out. Reading "Terrain" into 4 bytes stores "Ter" and a count of 3, so a whole text needs
// SUStringGetUTF8Length plus one.
SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* buffer, size_t* count)
{
  const String* s = as<String>(string, kString);
  if (!s)
    return SU_ERROR_NULL_POINTER_INPUT;
  // A length of 0 is refused here, which keeps length - 1 below from wrapping around.
  if (!buffer || !count || length == 0)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  const size_t n = std::min(length - 1, s->text.size());
  std::memcpy(buffer, s->text.data(), n);
  buffer[n] = '\0';
  *count = n;
  return SU_ERROR_NONE;
}

// A file that does not open is a serialization error, and a document that is refused is an invalid
// model. Both outputs are written only on success.
SUResult SUModelCreateFromFileWithStatus(SUModelRef* model, const char* path, SUModelLoadStatus* status)
{
  if (!model || !status)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  if (!path)
    return SU_ERROR_NULL_POINTER_INPUT;
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly))
    return SU_ERROR_SERIALIZATION;
  const QByteArray bytes = file.readAll();
  try
  {
    std::unique_ptr<Model> read = readModel(bytes);
    // Ownership passes to the caller, who gives it back with SUModelRelease.
    model->ptr = static_cast<Tagged*>(read.release());
    *status = SUModelLoadStatus_Success;
    return SU_ERROR_NONE;
  }
  catch (const Refused&)
  {
    // The exception ends here, as the callers of this C interface expect a result code. The reason
    // held in its message is not passed on.
    return SU_ERROR_MODEL_INVALID;
  }
  catch (const std::bad_alloc&)
  {
    return SU_ERROR_MODEL_INVALID;
  }
}

// Frees the whole model at once. All references to its entities, materials and definitions, and
// the helpers made from its faces, are unusable from here on.
SUResult SUModelRelease(SUModelRef* model)
{
  if (!model)
    return SU_ERROR_NULL_POINTER_INPUT;
  Model* m = as<Model>(*model, kModel);
  if (!m)
    return SU_ERROR_INVALID_INPUT;
  delete m;
  model->ptr = nullptr;
  return SU_ERROR_NONE;
}

SUResult SUModelGetUnits(SUModelRef model, SUModelUnits* units)
{
  const Model* m = as<Model>(model, kModel);
  return get(units, m != nullptr, [&] { return m->units; });
}

SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities)
{
  Model* m = as<Model>(model, kModel);
  // The reference points to a part of the model, so it is not released on its own.
  return get(entities, m != nullptr, [&] { return refTo<SUEntitiesRef>(static_cast<Tagged*>(&m->entities)); });
}

namespace
{
// Filters by the same flag as definitionsOf, so the number returned is the array size that call
// needs.
SUResult countDefinitions(SUModelRef model, bool groups, size_t* count)
{
  const Model* m = as<Model>(model, kModel);
  if (!m)
    return SU_ERROR_NULL_POINTER_INPUT;
  return answerCount(size_t(std::count_if(m->definitions.begin(), m->definitions.end(),
                                          [&](const std::unique_ptr<Definition>& d) { return d->group == groups; })),
                     count);
}
} // namespace

SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count)
{
  return countDefinitions(model, false, count);
}

SUResult SUModelGetComponentDefinitions(SUModelRef model, size_t len, SUComponentDefinitionRef definitions[],
                                        size_t* count)
{
  return definitionsOf(model, false, len, definitions, count);
}

SUResult SUModelGetNumGroupDefinitions(SUModelRef model, size_t* count) { return countDefinitions(model, true, count); }

SUResult SUModelGetGroupDefinitions(SUModelRef model, size_t len, SUComponentDefinitionRef definitions[],
                                    size_t* count)
{
  return definitionsOf(model, true, len, definitions, count);
}

// Generates a pair of functions for one list: the number of records and the references to them.
// The member name is pasted into both, so the two always speak of the same list.
#define SU_ENTITIES_LIST(Name, member, RefType)                                                                        \
  SUResult SUEntitiesGetNum##Name(SUEntitiesRef entities, size_t* count)                                               \
  {                                                                                                                    \
    const Entities* e = as<Entities>(entities, kEntities);                                                             \
    return e ? answerCount(e->member.size(), count) : SU_ERROR_NULL_POINTER_INPUT;                                     \
  }                                                                                                                    \
  SUResult SUEntitiesGet##Name(SUEntitiesRef entities, size_t len, RefType out[], size_t* count)                       \
  {                                                                                                                    \
    Entities* e = as<Entities>(entities, kEntities);                                                                   \
    return e ? copyRecords(e->member, len, out, count) : SU_ERROR_NULL_POINTER_INPUT;                                  \
  }
SU_ENTITIES_LIST(Faces, faces, SUFaceRef)
SU_ENTITIES_LIST(Groups, groups, SUGroupRef)
SU_ENTITIES_LIST(Instances, instances, SUComponentInstanceRef)
#undef SU_ENTITIES_LIST

SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face)
{
  // A reference of another kind becomes an empty one, which the drawing element getters then
  // refuse as null input.
  return refTo<SUDrawingElementRef>(static_cast<Tagged*>(as<Face>(face, kFace)));
}
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group)
{
  return refTo<SUDrawingElementRef>(static_cast<Tagged*>(as<Instance>(group, kGroup)));
}
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance)
{
  return refTo<SUDrawingElementRef>(static_cast<Tagged*>(as<Instance>(instance, kInstance)));
}

namespace
{
// Accepts exactly the kinds whose records derive from Element. Any other kind would make the cast
// invalid.
Element* element(SUDrawingElementRef ref)
{
  Tagged* t = static_cast<Tagged*>(ref.ptr);
  return t && (t->kind == kFace || t->kind == kGroup || t->kind == kInstance) ? static_cast<Element*>(t) : nullptr;
}
} // namespace

SUResult SUDrawingElementGetHidden(SUDrawingElementRef ref, bool* hidden)
{
  const Element* e = element(ref);
  return get(hidden, e != nullptr, [&] { return e->hidden; });
}

SUResult SUDrawingElementGetMaterial(SUDrawingElementRef ref, SUMaterialRef* material)
{
  const Element* e = element(ref);
  if (!e)
    return SU_ERROR_NULL_POINTER_INPUT;
  // A face's own material is its front one.
  return materialOf(e->kind == kFace ? static_cast<const Face*>(e)->front : e->material, material);
}

SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material)
{
  const Face* f = as<Face>(face, kFace);
  return f ? materialOf(f->front, material) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material)
{
  const Face* f = as<Face>(face, kFace);
  return f ? materialOf(f->back, material) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUFaceGetNumEdges(SUFaceRef face, size_t* count)
{
  const Face* f = as<Face>(face, kFace);
  return f ? answerCount(f->edges.size(), count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUFaceGetEdges(SUFaceRef face, size_t len, SUEdgeRef edges[], size_t* count)
{
  const Face* f = as<Face>(face, kFace);
  return f ? copyPointers(f->edges, len, edges, count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal)
{
  const Face* f = as<Face>(face, kFace);
  return get(normal, f != nullptr, [&] { return f->normal; });
}

SUResult SUFaceGetOuterLoop(SUFaceRef face, SULoopRef* loop)
{
  Face* f = as<Face>(face, kFace);
  // There is always a first loop, since the reader refuses a face without one.
  return get(loop, f != nullptr, [&] { return refTo<SULoopRef>(static_cast<Tagged*>(&f->loops[0])); });
}

SUResult SUFaceGetNumInnerLoops(SUFaceRef face, size_t* count)
{
  const Face* f = as<Face>(face, kFace);
  // The outer loop is left out: a face with three loops has two inner ones.
  return f ? answerCount(f->loops.size() - 1, count) : SU_ERROR_NULL_POINTER_INPUT;
}

// Written out instead of using copyRecords, because the list has to start at its second entry.
SUResult SUFaceGetInnerLoops(SUFaceRef face, size_t len, SULoopRef loops[], size_t* count)
{
  Face* f = as<Face>(face, kFace);
  if (!f)
    return SU_ERROR_NULL_POINTER_INPUT;
  if (!count || (len > 0 && !loops))
    return SU_ERROR_NULL_POINTER_OUTPUT;
  // Output i is loop i + 1, so the bound is one less than the number of loops.
  const size_t n = std::min(len, f->loops.size() - 1);
  for (size_t i = 0; i < n; ++i)
    loops[i] = refTo<SULoopRef>(static_cast<Tagged*>(&f->loops[i + 1]));
  *count = n;
  return SU_ERROR_NONE;
}

SUResult SULoopGetNumVertices(SULoopRef loop, size_t* count)
{
  const Loop* l = as<Loop>(loop, kLoop);
  return l ? answerCount(l->vertices.size(), count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SULoopGetVertices(SULoopRef loop, size_t len, SUVertexRef vertices[], size_t* count)
{
  const Loop* l = as<Loop>(loop, kLoop);
  return l ? copyPointers(l->vertices, len, vertices, count) : SU_ERROR_NULL_POINTER_INPUT;
}

// In the order of the vertices: the edge at position i leaves the vertex at position i. Its own
// start may be the other end, as edges are shared between loops.
SUResult SULoopGetEdges(SULoopRef loop, size_t len, SUEdgeRef edges[], size_t* count)
{
  const Loop* l = as<Loop>(loop, kLoop);
  return l ? copyPointers(l->edges, len, edges, count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUEdgeGetNumFaces(SUEdgeRef edge, size_t* count)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return e ? answerCount(e->faces.size(), count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUEdgeGetFaces(SUEdgeRef edge, size_t len, SUFaceRef faces[], size_t* count)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return e ? copyOut(e->faces, len, faces, count, [](Face* f) { return static_cast<Tagged*>(f); })
           : SU_ERROR_NULL_POINTER_INPUT;
}

// Start and end follow the order in which the document wrote the edge, not the direction of a loop
// that uses it.
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return get(vertex, e != nullptr, [&] { return refTo<SUVertexRef>(static_cast<Tagged*>(e->start)); });
}

SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return get(vertex, e != nullptr, [&] { return refTo<SUVertexRef>(static_cast<Tagged*>(e->end)); });
}

SUResult SUEdgeGetSmooth(SUEdgeRef edge, bool* smooth)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return get(smooth, e != nullptr, [&] { return e->smooth; });
}

SUResult SUEdgeGetSoft(SUEdgeRef edge, bool* soft)
{
  const Edge* e = as<Edge>(edge, kEdge);
  return get(soft, e != nullptr, [&] { return e->soft; });
}

SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position)
{
  const Vertex* v = as<Vertex>(vertex, kVertex);
  return get(position, v != nullptr, [&] { return v->position; });
}

SUResult SUVertexGetNumEdges(SUVertexRef vertex, size_t* count)
{
  const Vertex* v = as<Vertex>(vertex, kVertex);
  return v ? answerCount(v->edges.size(), count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUVertexGetEdges(SUVertexRef vertex, size_t len, SUEdgeRef edges[], size_t* count)
{
  const Vertex* v = as<Vertex>(vertex, kVertex);
  return v ? copyOut(v->edges, len, edges, count, [](Edge* e) { return static_cast<Tagged*>(e); })
           : SU_ERROR_NULL_POINTER_INPUT;
}

// The caller owns the writer and frees it with SUTextureWriterRelease.
SUResult SUTextureWriterCreate(SUTextureWriterRef* writer)
{
  if (!writer)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  writer->ptr = static_cast<Tagged*>(new Writer);
  return SU_ERROR_NONE;
}

SUResult SUTextureWriterRelease(SUTextureWriterRef* writer)
{
  if (!writer)
    return SU_ERROR_NULL_POINTER_INPUT;
  Writer* w = as<Writer>(*writer, kWriter);
  if (!w)
    return SU_ERROR_INVALID_INPUT;
  delete w;
  writer->ptr = nullptr;
  return SU_ERROR_NONE;
}

// The helper keeps the face and the requested sides, and nothing is computed until a coordinate is
// asked for. The writer is checked but not kept, so it may be released before the helper.
SUResult SUFaceGetUVHelper(SUFaceRef face, bool front, bool back, SUTextureWriterRef writer, SUUVHelperRef* helper)
{
  const Face* f = as<Face>(face, kFace);
  if (!f || !as<Writer>(writer, kWriter))
    return SU_ERROR_NULL_POINTER_INPUT;
  if (!helper)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  // Owned by the caller until SUUVHelperRelease. The face inside it is only borrowed from the
  // model.
  Helper* h = new Helper;
  h->face = f;
  h->front = front;
  h->back = back;
  helper->ptr = static_cast<Tagged*>(h);
  return SU_ERROR_NONE;
}

SUResult SUUVHelperRelease(SUUVHelperRef* helper)
{
  if (!helper)
    return SU_ERROR_NULL_POINTER_INPUT;
  Helper* h = as<Helper>(*helper, kHelper);
  if (!h)
    return SU_ERROR_INVALID_INPUT;
  delete h;
  helper->ptr = nullptr;
  return SU_ERROR_NONE;
}

SUResult SUUVHelperGetFrontUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq)
{
  return uvqAt(helper, point, uvq, true);
}

SUResult SUUVHelperGetBackUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq)
{
  return uvqAt(helper, point, uvq, false);
}

SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name)
{
  const Material* m = as<Material>(material, kMaterial);
  return m ? answerString(m->name, name) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUMaterialGetType(SUMaterialRef material, SUMaterialType* type)
{
  const Material* m = as<Material>(material, kMaterial);
  return get(type, m != nullptr, [&] { return m->type; });
}

SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color)
{
  const Material* m = as<Material>(material, kMaterial);
  return get(color, m != nullptr, [&] { return m->color; });
}

SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* useOpacity)
{
  const Material* m = as<Material>(material, kMaterial);
  return get(useOpacity, m != nullptr, [&] { return m->useOpacity; });
}

SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity)
{
  const Material* m = as<Material>(material, kMaterial);
  return get(opacity, m != nullptr, [&] { return m->opacity; });
}

SUResult SUMaterialIsDrawnTransparent(SUMaterialRef material, bool* transparent)
{
  const Material* m = as<Material>(material, kMaterial);
  return get(transparent, m != nullptr, [&] { return m->transparent; });
}

// The texture stays part of its material, so there is no release for it. A material without one
// gives "no data".
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture)
{
  const Material* m = as<Material>(material, kMaterial);
  if (!m)
    return SU_ERROR_NULL_POINTER_INPUT;
  if (!texture)
    return SU_ERROR_NULL_POINTER_OUTPUT;
  if (!m->texture)
    return SU_ERROR_NO_DATA;
  texture->ptr = static_cast<Tagged*>(m->texture.get());
  return SU_ERROR_NONE;
}

SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name)
{
  const Texture* t = as<Texture>(texture, kTexture);
  return t ? answerString(t->fileName, name) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path)
{
  const Texture* t = as<Texture>(texture, kTexture);
  if (!t || !path)
    return SU_ERROR_NULL_POINTER_INPUT;
  // The stored image is decoded only when its header gives a size within
  // the bound: no side past 65535 pixels, no more than 8192 x 8192 pixels.
  // A picture holding pictures (an icon, an SVG, an MNG), whose decoder
  // decodes what it holds whole even to tell its size, is no texture.
  QBuffer stored;
  stored.setData(t->image);
  stored.open(QIODevice::ReadOnly);
  QImageReader reader(&stored);
  // The format is detected by the reader, not taken from the texture's file name, which plays no
  // part here.
  const QByteArray kind = reader.format().toLower();
  if (kind == "ico" || kind == "cur" || kind == "svg" || kind == "svgz" || kind == "mng")
    return SU_ERROR_SERIALIZATION;
  // Asks for the size before any pixels are decoded, so an oversized picture is refused without
  // allocating its memory.
  const QSize size = reader.size();
  // Both limits are needed: 10000 x 10000 passes the limit per side but has 100 million pixels,
  // above the 67108864 allowed. The product is taken in 64 bits because 65535 x 65535 does not fit
  // an int.
  if (!size.isValid() || size.isEmpty() || std::max(size.width(), size.height()) > 65535
      || qint64(size.width()) * size.height() > qint64(8192) * 8192)
    return SU_ERROR_SERIALIZATION;
  QImage image;
  if (!reader.read(&image))
    return SU_ERROR_SERIALIZATION;
  const QString target = QString::fromUtf8(path);
  // The extension of the target path chooses the output format, so the picture is encoded anew and
  // may change its format on the way.
  const QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
  return image.save(target, format.isEmpty() ? nullptr : format.constData()) ? SU_ERROR_NONE : SU_ERROR_SERIALIZATION;
}

// Answers the count made while reading, without walking the model.
SUResult SUComponentDefinitionGetNumInstances(SUComponentDefinitionRef definition, size_t* count)
{
  const Definition* d = as<Definition>(definition, kDefinition);
  return d ? answerCount(d->instanceCount, count) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUComponentDefinitionGetGuid(SUComponentDefinitionRef definition, SUStringRef* guid)
{
  const Definition* d = as<Definition>(definition, kDefinition);
  return d ? answerString(d->guid, guid) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name)
{
  const Definition* d = as<Definition>(definition, kDefinition);
  return d ? answerString(d->name, name) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUComponentDefinitionGetDescription(SUComponentDefinitionRef definition, SUStringRef* description)
{
  const Definition* d = as<Definition>(definition, kDefinition);
  return d ? answerString(d->description, description) : SU_ERROR_NULL_POINTER_INPUT;
}

SUResult SUComponentDefinitionGetBehavior(SUComponentDefinitionRef definition, SUComponentBehavior* behavior)
{
  const Definition* d = as<Definition>(definition, kDefinition);
  // A group's definition has no behaviour to report. This is a different error from an empty
  // reference, which passes on to get() and counts as null input.
  if (d && d->group)
    return SU_ERROR_INVALID_INPUT;
  return get(behavior, d != nullptr, [&] { return SUComponentBehavior{d->facesCamera}; });
}

SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities)
{
  Definition* d = as<Definition>(definition, kDefinition);
  // The same kind of reference as the model's own entities, so a caller can walk nested
  // definitions with the same functions. The walk ends, because definitions that contain
  // themselves were refused on reading.
  return get(entities, d != nullptr, [&] { return refTo<SUEntitiesRef>(static_cast<Tagged*>(&d->entities)); });
}

SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform)
{
  // Only the kind differs from the component instance getters below: a group reference does not
  // pass there, nor an instance reference here.
  const Instance* i = as<Instance>(group, kGroup);
  return get(transform, i != nullptr, [&] { return i->transform; });
}

SUResult SUGroupGetDefinition(SUGroupRef group, SUComponentDefinitionRef* definition)
{
  const Instance* i = as<Instance>(group, kGroup);
  return get(definition, i != nullptr,
             [&] { return refTo<SUComponentDefinitionRef>(static_cast<Tagged*>(i->definition)); });
}

SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform)
{
  const Instance* i = as<Instance>(instance, kInstance);
  return get(transform, i != nullptr, [&] { return i->transform; });
}

SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition)
{
  // Several instances may answer the same definition, since they all point to one shared record.
  const Instance* i = as<Instance>(instance, kInstance);
  return get(definition, i != nullptr,
             [&] { return refTo<SUComponentDefinitionRef>(static_cast<Tagged*>(i->definition)); });
}
}
