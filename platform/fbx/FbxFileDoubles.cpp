/*
 * Parses an FBX file held in memory, binary or ASCII, into a tree of nodes whose properties are
 * byte ranges of the input, so that data must stay unchanged during the call. From the tree it
 * collects the unit scale and the three-number properties of uniquely named models. Geometry lying
 * far from its own origin is shifted back to it, and the offset is recorded under its model's
 * name. New bytes are produced only if something moved: binary records are written afresh because
 * their end offsets are absolute, while ASCII text is copied with the changed numbers spliced in.
 */
#include "FbxFileDoubles.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
// Both readers recurse once per nested list, so this bounds the stack that deeply nested input can
// use. A deeper file is refused as a whole.
const int kMaxDepth = 64;
const size_t kMaxAsciiBytes = size_t(64) << 20;
// The doubles of one array, and of all the arrays moved, at most.
const size_t kMaxDoubles = size_t(1) << 25;
const char kBinaryMagic[] = "Kaydara FBX Binary  ";

// A property: binary, from its type byte to its end; ASCII, one value's text.
struct Prop
{
  // Binary keeps the file's own type byte. ASCII has two types only: 'S' for a quoted string and
  // 'N' for a bare word.
  char type = 0;
  size_t begin = 0, end = 0;
};

// Later code keeps pointers to nodes and to their props, so the tree must not change once it is
// parsed.
struct Node
{
  std::string name;
  std::vector<Prop> props;
  std::vector<Node> children;
  bool list = false;    // binary: it has a nested list...
  bool closed = false;  // ...ended by a null record
  const Node* child(const char* key) const
  {
    for (const Node& c : children)
      if (c.name == key)
        return &c;
    return nullptr;
  }
};

// A node's children, none for no node (a reference: the list is not copied).
const std::vector<Node>& childrenOf(const Node* n)
{
  static const std::vector<Node> none;
  return n ? n->children : none;
}

struct File
{
  const char* data = nullptr;
  size_t size = 0;
  bool binary = false;
  bool wide = false;  // 64-bit record heads (version 7500 on)
  std::vector<Node> top;
  size_t tail = 0;  // binary: where the top list's closing record and the footer begin

  // Reads little-endian, from the highest byte down: 0x10 0x27 gives 0x2710, or 10000. The cast to
  // uint8_t stops bytes above 127 from being sign-extended. The caller checks the range.
  uint64_t unsignedAt(size_t at, int bytes) const
  {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
      v = v << 8 | uint8_t(data[at + size_t(i)]);
    return v;
  }
  double doubleAt(size_t at) const
  {
    // The value can start at any byte offset, so it is copied rather than read through a double
    // pointer.
    double v;
    std::memcpy(&v, data + at, 8);
    return v;
  }

  // ---- binary
  bool readProp(size_t& p, size_t end, Prop& prop) const
  {
    // With p below end, q is at most end, so the later "end - q" cannot wrap around.
    if (p >= end)
      return false;
    prop.type = data[p];
    prop.begin = p;
    size_t q = p + 1;
    size_t extra = 0;
    switch (prop.type)
    {
    case 'C': extra = 1; break;
    case 'Y': extra = 2; break;
    case 'I': case 'F': extra = 4; break;
    case 'D': case 'L': extra = 8; break;
    case 'S': case 'R':
      if (end - q < 4)
        return false;
      extra = 4 + size_t(unsignedAt(q, 4));
      break;
    case 'f': case 'd': case 'l': case 'i': case 'b':
      if (end - q < 12)
        return false;
      // An array starts with three 4-byte numbers: element count, encoding and stored byte length.
      // The size comes from the last, since a deflated payload's length does not follow from the
      // count.
      extra = 12 + size_t(unsignedAt(q + 8, 4));
      break;
    default: return false;
    }
    if (extra > end - q)
      return false;
    prop.end = p = q + extra;
    return true;
  }
  bool readRecord(size_t& at, size_t limit, Node& node, bool& null, int depth) const
  {
    // A head is three words (end offset, property count, property bytes) and one byte of name
    // length: 3 * 4 + 1 = 13, or 3 * 8 + 1 = 25.
    const size_t head = wide ? 25 : 13, word = wide ? 8 : 4;
    if (limit < at || limit - at < head)
      return false;
    const uint64_t endOffset = unsignedAt(at, int(word)), count = unsignedAt(at + word, int(word)),
                   length = unsignedAt(at + 2 * word, int(word));
    const size_t nameLength = uint8_t(data[at + head - 1]);
    null = endOffset == 0 && count == 0 && length == 0 && nameLength == 0;
    if (null)
    {
      at += head;
      return true;
    }
    size_t p = at + head;
    // The order matters: each unsigned subtraction is valid only because the tests before it
    // passed. A property takes at least one byte, so a count above the byte length cannot be true
    // and is refused before the loop.
    if (endOffset > limit || endOffset < p || endOffset - p < nameLength || length > endOffset - p - nameLength ||
        count > length)
      return false;
    node.name.assign(data + p, nameLength);
    p += nameLength;
    const size_t propsEnd = p + size_t(length);
    for (uint64_t i = 0; i < count; ++i)
    {
      Prop prop;
      if (!readProp(p, propsEnd, prop))
        return false;
      node.props.push_back(prop);
    }
    if (p != propsEnd)
      return false;
    // Bytes left between the properties and the end offset are a nested list. Children get this
    // record's end as their limit, so none can reach past its parent.
    if (p < endOffset)
    {
      node.list = true;
      if (depth >= kMaxDepth)
        return false;
      while (p < endOffset)
      {
        Node c;
        bool ended = false;
        if (!readRecord(p, size_t(endOffset), c, ended, depth + 1))
          return false;
        if (ended)
        {
          // A list may also just stop at the end offset. Remembering which it was lets write() put
          // a null record back only where the source had one.
          node.closed = true;
          break;
        }
        node.children.push_back(std::move(c));
      }
      if (p != endOffset)
        return false;
    }
    at = size_t(endOffset);
    return true;
  }
  bool parseBinary()
  {
    binary = true;
    if (size < 27)
      return false;
    // The version is the 4 bytes at 23, and records start at 27. Version 7400 gives 13-byte heads,
    // 7500 gives 25-byte ones.
    wide = unsignedAt(23, 4) >= 7500;
    size_t at = 27;
    while (at < size)
    {
      Node node;
      bool null = false;
      const size_t start = at;
      if (!readRecord(at, size, node, null, 0))
        return false;
      if (null)
      {
        // The start of the null record, not its end, so that copying the tail brings the closing
        // record along with the footer.
        tail = start;
        return true;
      }
      top.push_back(std::move(node));
    }
    tail = size;
    return true;
  }

  // ---- ASCII: keys ("Name:"), values separated by commas, "{ ... }" lists.
  void skipSpace(size_t& p) const
  {
    while (p < size)
    {
      if (data[p] == ';')
        while (p < size && data[p] != '\n')
          ++p;
      else if (std::isspace(uint8_t(data[p])))
        ++p;
      else
        break;
    }
  }
  // A value's end from its start: a quoted string, or a bare word.
  size_t valueEnd(size_t p) const
  {
    if (data[p] == '"')
    {
      const void* close = std::memchr(data + p + 1, '"', size - p - 1);
      return close ? size_t(static_cast<const char*>(close) - data) + 1 : size;
    }
    // strchr also matches the terminating zero of its list, so a NUL byte ends a word too.
    while (p < size && !std::isspace(uint8_t(data[p])) && !std::strchr(",{}:;\"", data[p]))
      ++p;
    return p;
  }
  bool isKey(size_t p, size_t& end) const
  {
    // Quoted text is never a key, which keeps a value such as "Model::Far" from being split at its
    // colons. For a bare word, end is left on the colon.
    if (data[p] == '"')
      return false;
    end = valueEnd(p);
    return end > p && end < size && data[end] == ':';
  }
  bool readAsciiList(size_t& p, std::vector<Node>& out, int depth, bool nested) const
  {
    if (depth >= kMaxDepth)
      return false;
    for (skipSpace(p); p < size; skipSpace(p))
    {
      if (data[p] == '}')
      {
        if (!nested)
          return false;
        ++p;
        return true;
      }
      size_t keyEnd = 0;
      if (!isKey(p, keyEnd))
        return false;
      Node node;
      node.name.assign(data + p, keyEnd - p);
      p = keyEnd + 1;
      // Values run until a brace or the next key; line ends mean nothing here, so a long array may
      // span many lines.
      for (skipSpace(p); p < size && data[p] != '{' && data[p] != '}'; skipSpace(p))
      {
        size_t end = 0;
        if (isKey(p, end))
          break;
        if (data[p] == ',')
        {
          ++p;
          continue;
        }
        Prop prop;
        prop.type = data[p] == '"' ? 'S' : 'N';
        prop.begin = p;
        // A stray ':' or NUL gives an empty word. Taking at least one byte keeps the loop moving.
        prop.end = p = std::max(valueEnd(p), p + 1);
        node.props.push_back(prop);
      }
      if (p < size && data[p] == '{')
      {
        ++p;
        if (!readAsciiList(p, node.children, depth + 1, true))
          return false;
      }
      out.push_back(std::move(node));
    }
    // The end of the text may close the top list only; a nested list without its '}' fails the
    // parse.
    return !nested;
  }
  bool parseAscii()
  {
    size_t p = 0;
    return size <= kMaxAsciiBytes && readAsciiList(p, top, 0, false);
  }

  // ---- values
  bool integer(const Prop& prop, int64_t& v) const
  {
    if (!binary)
    {
      char* end = nullptr;
      const std::string text(data + prop.begin, prop.end - prop.begin);
      v = std::strtoll(text.c_str(), &end, 10);
      // The whole text must be a number, so a word like "*24" or a quoted string is refused.
      return end && *end == 0 && !text.empty();
    }
    switch (prop.type)
    {
    case 'L': v = int64_t(unsignedAt(prop.begin + 1, 8)); return true;
    case 'I': v = int32_t(uint32_t(unsignedAt(prop.begin + 1, 4))); return true;
    default: return false;
    }
  }
  bool real(const Prop& prop, double& v) const
  {
    if (!binary)
    {
      char* end = nullptr;
      const std::string text(data + prop.begin, prop.end - prop.begin);
      v = std::strtod(text.c_str(), &end);
      return end && *end == 0 && !text.empty() && std::isfinite(v);
    }
    if (prop.type == 'D')
      v = doubleAt(prop.begin + 1);
    else if (prop.type == 'F')
    {
      float f;
      std::memcpy(&f, data + prop.begin + 1, 4);
      v = f;
    }
    else
      return false;
    return std::isfinite(v);
  }
  std::string text(const Prop& prop) const
  {
    // In binary, 5 skips the type byte and the 4-byte length; in ASCII the two quotes are dropped.
    // Any other type gives an empty string.
    if (binary)
      return prop.type == 'S' ? std::string(data + prop.begin + 5, prop.end - prop.begin - 5) : std::string();
    return prop.type == 'S' && prop.end - prop.begin >= 2 ? std::string(data + prop.begin + 1, prop.end - prop.begin - 2)
                                                          : std::string();
  }
  // An object's name without its class ("Model::Far", "Far\0\1Model").
  std::string objectName(const Prop& prop) const
  {
    const std::string t = text(prop);
    // The length 2 is needed because the literal begins with a zero byte and would otherwise make
    // an empty string, found at 0 in any name. "Model::Far" has its tag at 5, so the name starts
    // at 7.
    const size_t tag = binary ? t.find(std::string("\0\1", 2)) : t.find("::");
    if (tag == std::string::npos)
      return t;
    return binary ? t.substr(0, tag) : t.substr(tag + 2);
  }
  // A binary array of doubles, raw or deflated.
  bool binaryDoubles(const Prop& prop, std::vector<double>& out) const
  {
    if (prop.type != 'd')
      return false;
    // The 13 bytes before the payload are the type and three numbers. Three raw doubles must store
    // exactly 24 bytes; 10 deflated bytes may claim at most 10 * 1032 + 64 = 10384 bytes, or 1298
    // doubles. This is checked before memory is taken for the count.
    const size_t count = size_t(unsignedAt(prop.begin + 1, 4)), encoding = size_t(unsignedAt(prop.begin + 5, 4));
    const size_t stored = prop.end - prop.begin - 13;
    const char* bytes = data + prop.begin + 13;
    // Deflate packs at most about 1032 to 1.
    if (count > kMaxDoubles || (encoding == 0 && stored != count * 8) || (encoding == 1 && count * 8 > stored * 1032 + 64))
      return false;
    out.resize(count);
    if (encoding == 0)
    {
      if (count)
        std::memcpy(out.data(), bytes, count * 8);
      return true;
    }
    // uncompress() sets length to the bytes it really wrote, so comparing it afterwards catches a
    // stream shorter than the count.
    uLongf length = uLongf(count * 8);
    return encoding == 1 && uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes),
                                       uLong(stored)) == Z_OK && length == count * 8;
  }
  // A geometry's vertices: its "Vertices" values ("a: ..." under them from version 7 on).
  bool vertices(const Node& geometry, std::vector<double>& out, const std::vector<Prop>** values) const
  {
    const Node* v = geometry.child("Vertices");
    if (!v)
      return false;
    if (binary)
      return v->props.size() == 1 && binaryDoubles(v->props[0], out);
    // With an "a" child, the node's own value is only a word such as "*24", and the numbers are
    // the child's. The caller gets the list too, as it needs each number's place in the text.
    const Node* a = v->child("a");
    *values = a ? &a->props : &v->props;
    out.clear();
    for (const Prop& prop : **values)
    {
      double d = 0;
      if (!real(prop, d))
        return false;
      out.push_back(d);
    }
    return !out.empty();
  }

  // ---- writing a binary file again
  void putUnsigned(std::string& out, uint64_t v, int bytes) const
  {
    for (int i = 0; i < bytes; ++i)
      out.push_back(char(uint8_t(v >> (8 * i))));
  }
  // End offsets count from the start of the file, so out must already hold everything before this
  // record, including the 27-byte header. Replaced properties are found by their offset in the
  // source, which is unique to each.
  void write(const Node& node, std::string& out, const std::map<size_t, std::vector<double>>& replaced) const
  {
    const int word = wide ? 8 : 4;
    const size_t start = out.size();
    // Room for the three head words, whose values are known only once the properties and children
    // are written; they are filled in at the end.
    out.append(size_t(3 * word), '\0');
    out.push_back(char(node.name.size()));
    out += node.name;
    const size_t propsStart = out.size();
    for (const Prop& prop : node.props)
    {
      const auto found = replaced.find(prop.begin);
      if (found == replaced.end())
      {
        out.append(data + prop.begin, prop.end - prop.begin);
        continue;
      }
      // A moved array is stored raw (encoding 0), even if it was deflated before. Three doubles
      // take 1 + 12 + 24 = 37 bytes.
      out.push_back('d');
      putUnsigned(out, found->second.size(), 4);
      putUnsigned(out, 0, 4);
      putUnsigned(out, found->second.size() * 8, 4);
      out.append(reinterpret_cast<const char*>(found->second.data()), found->second.size() * 8);
    }
    const size_t propsLength = out.size() - propsStart;
    if (node.list)
    {
      for (const Node& c : node.children)
        write(c, out, replaced);
      if (node.closed)
        out.append(size_t(3 * word + 1), '\0');
    }
    std::string head;
    putUnsigned(head, out.size(), word);
    putUnsigned(head, node.props.size(), word);
    putUnsigned(head, propsLength, word);
    out.replace(start, size_t(3 * word), head);
  }
};

std::string shortest(double v)
{
  // 17 significant digits bring back the same double when read, though not always in the fewest
  // digits: 0.1 becomes 0.10000000000000001.
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%.17g", v);
  return buffer;
}
} // namespace

FbxFileDoubles fbxFileDoubles(const char* data, size_t size)
{
  FbxFileDoubles result;
  File file;
  file.data = data;
  file.size = size;
  const bool binary = data && size >= 20 && std::memcmp(data, kBinaryMagic, 20) == 0;
  if (!data || !(binary ? file.parseBinary() : file.parseAscii()))
    return result;
  const Node* objects = nullptr;
  const Node* connections = nullptr;
  for (const Node& n : file.top)
  {
    if (n.name == "Objects")
      objects = &n;
    else if (n.name == "Connections")
      connections = &n;
    const Node* settings = n.name == "GlobalSettings" ? n.child("Properties70") : nullptr;
    for (const Node& p : childrenOf(settings))
    {
      double unit = 0.0;
      if (p.name == "P" && p.props.size() >= 5 && file.text(p.props[0]) == "UnitScaleFactor" && file.real(p.props[4], unit) &&
          unit > 0.0)
        result.unitScale = unit;
    }
  }
  // A failed parse returned an untouched result; from here on a unit scale already found is kept.
  if (!objects)
    return result;

  // Models by id, names met once; geometries by id.
  std::map<int64_t, std::string> models;
  std::map<std::string, int> named;
  std::map<int64_t, const Node*> geometries;
  for (const Node& o : objects->children)
  {
    int64_t id = 0;
    if (o.props.size() < 2 || !file.integer(o.props[0], id))
      continue;
    if (o.name == "Geometry")
      geometries[id] = &o;
    if (o.name != "Model")
      continue;
    const std::string name = file.objectName(o.props[1]);
    models[id] = name;
    // Counted before skipping, so that every model sharing a name is seen and the first one's
    // vectors can be dropped below.
    if (++named[name] > 1)
      continue;
    const Node* properties = o.child("Properties70");
    for (const Node& p : childrenOf(properties))
    {
      double v[3];
      if (p.name == "P" && p.props.size() == 7 && file.real(p.props[4], v[0]) && file.real(p.props[5], v[1]) &&
          file.real(p.props[6], v[2]))
        result.vectors[name][file.text(p.props[0])] = {{v[0], v[1], v[2]}};
    }
  }
  for (const auto& n : named)
    if (n.second > 1 || n.first.empty())
      result.vectors.erase(n.first);

  // Each geometry's models, each model's geometries.
  std::map<int64_t, std::set<int64_t>> modelsOf, geometriesOf;
  for (const Node& c : childrenOf(connections))
  {
    int64_t child = 0, parent = 0;
    if (c.name == "C" && c.props.size() >= 3 && file.text(c.props[0]) == "OO" && file.integer(c.props[1], child) &&
        file.integer(c.props[2], parent) && geometries.count(child) && models.count(parent))
    {
      // Only links from a known geometry to a known model get here. Sets make a repeated link
      // count once.
      modelsOf[child].insert(parent);
      geometriesOf[parent].insert(child);
    }
  }

  std::map<size_t, std::vector<double>> replaced;  // binary: by the property's place
  std::vector<std::pair<std::pair<size_t, size_t>, std::string>> spliced;  // ASCII: the values' text
  size_t moved = 0;
  for (const auto& g : geometries)
  {
    const auto owners = modelsOf.find(g.first);
    // One offset is recorded per model name, so only a geometry and a model that belong to each
    // other alone are moved.
    if (owners == modelsOf.end() || owners->second.size() != 1 || geometriesOf[*owners->second.begin()].size() != 1)
      continue;
    const std::string& name = models[*owners->second.begin()];
    std::vector<double> v;
    const std::vector<Prop>* values = nullptr;
    if (name.empty() || named[name] != 1 || !file.vertices(*g.second, v, &values) || v.size() % 3 != 0 || v.empty())
      continue;
    // Away from its origin: its middle farther than its size.
    double low[3], high[3];
    for (int k = 0; k < 3; ++k)
    {
      low[k] = high[k] = v[size_t(k)];
      for (size_t i = size_t(k); i < v.size(); i += 3)
      {
        low[k] = std::min(low[k], v[i]);
        high[k] = std::max(high[k], v[i]);
      }
    }
    std::array<double, 3> offset;
    double far = 0, extent = 0;
    for (int k = 0; k < 3; ++k)
    {
      // Whole-number offsets, halves rounded away from zero. For x from 100 to 102 the middle is
      // 101 and the extent 2; 101 exceeds both 1 and 2 * 2, so x is moved to -1 to 1.
      offset[size_t(k)] = std::round(0.5 * (low[k] + high[k]));
      far = std::max(far, std::fabs(offset[size_t(k)]));
      extent = std::max(extent, high[k] - low[k]);
    }
    // moved never exceeds kMaxDoubles, because each addition has passed this test, so the
    // subtraction cannot wrap.
    if (!(far > 1.0 && far > 2.0 * extent) || v.size() > kMaxDoubles - moved)
      continue;
    moved += v.size();
    for (size_t i = 0; i < v.size(); ++i)
      v[i] -= offset[i % 3];
    result.vertexOffsets[name] = offset;
    if (binary)
      replaced[g.second->child("Vertices")->props[0].begin] = std::move(v);
    else
      for (size_t i = 0; i < v.size(); ++i)
        spliced.push_back({{(*values)[i].begin, (*values)[i].end}, shortest(v[i])});
  }
  if (result.vertexOffsets.empty())
    return result;

  std::string& out = result.bytes;
  if (binary)
  {
    out.assign(data, 27);
    for (const Node& n : file.top)
      file.write(n, out, replaced);
    out.append(data + file.tail, size - file.tail);
  }
  else
  {
    // Geometries were visited in order of id, not of place, while the copying below needs
    // ascending positions. The pairs sort by start offset first.
    std::sort(spliced.begin(), spliced.end());
    size_t at = 0;
    for (const auto& s : spliced)
    {
      // Copies the untouched text up to the value, then its replacement, and resumes after the old
      // value. Commas, spaces and comments stay as they were.
      out.append(data + at, s.first.first - at);
      out += s.second;
      at = s.first.second;
    }
    out.append(data + at, size - at);
  }
  return result;
}
