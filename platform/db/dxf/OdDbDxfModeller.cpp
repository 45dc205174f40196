// SAT and SAB, the text and binary forms of the same records.
//
// Both begin with a header: version, record count, body count, flags; the
// product, the modeller's version and the date as strings; the units (in
// mm) and two tolerances. SAT gives them on three lines, strings as "@n "
// and n characters (the 2010 generation's modeller: "n " and n characters,
// its data ending after the count of records it gives); SAB after
// "ACIS BinaryFile" (or "ASM BinaryFile4") as four 32-bit integers, then
// tagged values. Then come records, each its
// name, a pointer to its attributes, a history number (from version 700)
// and its fields, ended by "#" (SAB: tag 0x11); the data ends with a record
// named End-of-ACIS-data (End-of-ASM-data in the 2013 generation's).
//
// SAB tags a value by a byte before it, little-endian: 0x04 a 32-bit
// integer, 0x06 a double, 0x07 a string of a byte's length, 0x12 of a 32-bit
// length, 0x0A and 0x0B the two values of a choice (SAT spells them by
// words of the field: "reversed"/"forward", "double"/"single", "in"/"out",
// "reverse_v"/"forward_v", and of an interval's bound "F"/"I", a finite one
// followed by its double), 0x0C a pointer (record number, -1 none), 0x0D a
// name's last part and 0x0E each part before it ("plane-surface" is
// 0x0E "plane" 0x0D "surface"), 0x13 a position and 0x14 a direction or
// another vector (three doubles). SAT writes numbers alike, so which is an
// integer, a double or a vector's coordinate, and which word is which
// choice, follows from the record's kind (the table below); binary data
// giving a vector by the other of its two tags reads as the same text.
// Records holding subtype blocks (0x0F ... 0x10: splines, intcurves,
// pcurves) or enumerations (0x15) are not converted.
//
// The 2013 generation's data (version 21800) begins with an asmheader
// record naming the modeller, counted with the bodies, has flags 12, and
// gives a vertex an integer after its edge (which end of it the vertex is:
// 0 its start, 1 its end) and a coedge one after its loop (0) that version
// 700 has not (text of version 21500 gives them too).
//
// Text of version 400 (the 2000 generation's) gives no history numbers, no
// pointer after them (attributes and transforms have none in either
// version), and edges without the parameters of their ends and the
// convexity; they are put in as version 700 gives them.
#include "OdDbDxfModeller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace OdDbDxfModeller
{
namespace
{
const int kSatVersion = 700;
const int kOldSatVersion = 400;
const int kSabVersion = 21800;
const char kSatModeller[] = "ACIS 32.0 NT";
const char kSabModeller[] = "ACIS 218.00 NT";
const char kAsmVersion[] = "208.0.4.7009";
const char kSabSignature[] = "ACIS BinaryFile";
const char kAsmSignature[] = "ASM BinaryFile4";
const size_t kSignatureBytes = 15;
// A record holds no more values than this, data no more records.
const size_t kMaxValues = 1u << 16;
const size_t kMaxRecords = 1u << 22;

enum Tag : OdUInt8
{
  kInt = 0x04,
  kDouble = 0x06,
  kString = 0x07,
  kTrue = 0x0A,
  kFalse = 0x0B,
  kPointer = 0x0C,
  kName = 0x0D,
  kNamePart = 0x0E,
  kEnd = 0x11,
  kLiteral = 0x12,
  kPosition = 0x13,
  kDirection = 0x14,
};

struct Value
{
  Tag tag;
  OdInt64 i = 0;
  double v[3] = {0.0, 0.0, 0.0};
  std::string s;
};

struct Record
{
  std::string name;
  std::vector<Value> values;  // the attribute pointer and history number first
};

struct Data
{
  OdInt32 version = 0, records = 0, bodies = 0, flags = 0;
  std::string product, modeller, date;
  double units = 1.0, resabs = 1e-6, resnor = 1e-10;
  std::vector<Record> list;
};

// What the fields of a kind of record are after its history number: the
// numbers SAT writes bare in order (D a double, L a position, V a direction;
// an interval's bound after its "F" not among them), the words of its
// choices in order (the first word 0x0A), the pointer (counted from 0)
// after which the 2013 generation's data has an integer more (-1: none),
// and how many pointers it has at least.
struct Choice
{
  const char* yes;
  const char* no;
};
struct Kind
{
  const char* name;
  const char* numbers;
  std::vector<Choice> choices;
  int extraAfter;
  int pointers = 0;  // at least, after the head (those the conversion reads)
  bool integers = false;  // every number it holds is an integer (numbers empty)
};

const Choice kSense{"reversed", "forward"};
const Choice kSenseV{"reverse_v", "forward_v"};
const Choice kBound{"F", "I"};

const std::vector<Kind>& kinds()
{
  static const std::vector<Kind> list{
    {"asmheader", "", {}, -1},
    {"body", "", {}, -1},
    {"lump", "", {}, -1},
    {"shell", "", {}, -1},
    {"loop", "", {}, -1},
    {"face", "", {kSense, {"double", "single"}, {"in", "out"}}, -1},
    {"coedge", "", {kSense}, 5, 6},
    {"edge", "DD", {kSense}, -1, 3},
    {"vertex", "", {}, 1, 2},
    {"point", "L", {}, -1},
    {"plane-surface", "LVV", {kSenseV, kBound, kBound, kBound, kBound}, -1},
    {"straight-curve", "LV", {kBound, kBound}, -1},
    // A circle or an ellipse: centre, normal, major axis (its length the
    // radius), the minor axis's ratio to it, the range.
    {"ellipse-curve", "LVVD", {kBound, kBound}, -1},
    // A cylinder or a cone: its base ellipse (centre, axis, major axis,
    // ratio, range), the sine and cosine of its half angle, the scale of u
    // (from version 400), its sense, the u and v ranges.
    {"cone-surface", "LVVDDDD", {kBound, kBound, kSense, kBound, kBound, kBound, kBound}, -1},
    // Centre, radius, the directions of u's origin and of the pole.
    {"sphere-surface", "LDVV", {kSenseV, kBound, kBound, kBound, kBound}, -1},
    // Centre, axis, the major and minor radii, the direction of u's origin.
    {"torus-surface", "LVDDV", {kSenseV, kBound, kBound, kBound, kBound}, -1},
    // The transform's matrix and its words: SAB gives them as one literal string.
    {"transform", "", {}, -1},
    // The attribute of a solid's history the modeller keeps on its faces,
    // edges and vertices: its next, previous and owner, then integers.
    {"persubent-acadSolidHistory-attrib", "", {}, -1, 3, true},
  };
  return list;
}

const Kind* kindOf(const std::string& name)
{
  for (const Kind& k : kinds())
    if (name == k.name)
      return &k;
  return nullptr;
}

bool isEndName(const std::string& name)
{
  return name == "End-of-ACIS-data" || name == "End-of-ASM-data";
}

// The reason, of printable characters (names in it come from the data), at most 200.
bool refuse(std::string& why, const std::string& what)
{
  why = what.substr(0, 200);
  for (char& c : why)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      c = '?';
  return false;
}

// -------- SAT

class SatText
{
public:
  explicit SatText(const std::string& text) : m_text(text) {}
  bool atEnd()
  {
    skipSpace();
    return m_at >= m_text.size();
  }
  // The next word (up to white space), or a string "@n " and n characters.
  bool next(std::string& word, bool& isString)
  {
    skipSpace();
    isString = false;
    if (m_at >= m_text.size())
      return false;
    size_t end = m_at;
    while (end < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[end])))
      ++end;
    word = m_text.substr(m_at, end - m_at);
    m_at = end;
    if (word.size() > 1 && word[0] == '@' && std::strspn(word.c_str() + 1, "0123456789") == word.size() - 1)
    {
      const unsigned long n = std::strtoul(word.c_str() + 1, nullptr, 10);
      if (m_at >= m_text.size() || n > m_text.size() - m_at - 1)
        return false;
      word = m_text.substr(m_at + 1, n);
      m_at += 1 + n;
      isString = true;
      // A string ends within its line.
      if (word.find('\n') != std::string::npos)
        return false;
    }
    return true;
  }

  // The string whose length the word just read gives ("16 Landscape Studio",
  // "0" an empty one): that many characters after one space.
  bool counted(std::string& word)
  {
    if (word.empty() || word.size() > 4 || std::strspn(word.c_str(), "0123456789") != word.size())
      return false;
    const size_t n = std::strtoul(word.c_str(), nullptr, 10);
    if (n == 0)
    {
      word.clear();
      return true;
    }
    if (m_at >= m_text.size() || m_text[m_at] != ' ' || n > m_text.size() - m_at - 1)
      return false;
    word = m_text.substr(m_at + 1, n);
    m_at += 1 + n;
    return word.find('\n') == std::string::npos;
  }

private:
  void skipSpace()
  {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
      ++m_at;
  }
  const std::string& m_text;
  size_t m_at = 0;
};

bool integerOf(const std::string& word, OdInt64& out)
{
  if (word.empty() || word.size() > 18)
    return false;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return *end == 0;
}

bool doubleOf(const std::string& word, double& out)
{
  if (word.empty())
    return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return *end == 0 && std::isfinite(out);
}

// An integer the binary form's 32 bits hold.
bool int32Of(const std::string& word, OdInt64& out)
{
  return integerOf(word, out) && out >= -0x7fffffffLL - 1 && out <= 0x7fffffffLL;
}

bool pointerOf(const std::string& word, OdInt64& out)
{
  return word.size() > 1 && word[0] == '$' && integerOf(word.substr(1), out);
}

// The header's three lines: numbers, the strings, the units and tolerances.
bool satHeader(const std::vector<std::string>& lines, Data& d, std::string& why)
{
  if (lines.size() < 3)
    return refuse(why, "the data ends within its header");
  OdInt64 n[4];
  SatText first(lines[0]);
  for (OdInt64& x : n)
  {
    std::string word;
    bool isString;
    if (!first.next(word, isString) || isString || !integerOf(word, x) || x < -0x7fffffff || x > 0x7fffffff)
      return refuse(why, "the header's first line is no four numbers");
  }
  d.version = OdInt32(n[0]);
  d.records = OdInt32(n[1]);
  d.bodies = OdInt32(n[2]);
  d.flags = OdInt32(n[3]);
  if (d.version < kSatVersion && d.version != kOldSatVersion)
    return refuse(why, "the data is of version " + std::to_string(d.version) + ", older than 700 and not 400");
  if (d.flags & 1)
    return refuse(why, "the data has history");
  SatText second(lines[1]);
  std::string* strings[] = {&d.product, &d.modeller, &d.date};
  for (std::string* s : strings)
  {
    bool isString;
    if (!second.next(*s, isString) || (!isString && !second.counted(*s)))
      return refuse(why, "the header's second line is no three strings");
  }
  SatText third(lines[2]);
  double* numbers[] = {&d.units, &d.resabs, &d.resnor};
  for (double* x : numbers)
  {
    std::string word;
    bool isString;
    if (!third.next(word, isString) || isString || !doubleOf(word, *x))
      return refuse(why, "the header's third line is no three numbers");
  }
  return true;
}

Value valueOf(Tag tag, OdInt64 i = 0)
{
  Value v;
  v.tag = tag;
  v.i = i;
  return v;
}

// Whether a record of version 700 has a pointer more after its history
// number than version 400 gives (all but attributes and transforms).
bool pointerFrom700(const std::string& name)
{
  const std::string attrib = "-attrib";
  return name != "transform" &&
         !(name.size() > attrib.size() && name.compare(name.size() - attrib.size(), attrib.size(), attrib) == 0);
}

// The record's fields after its name, as its kind types them. Version 400
// gives no history number and no pointer after it (they are put in as none)
// and no edge's parameters (put in by edgesFrom400).
bool satRecord(SatText& t, Record& r, bool v400, std::string& why)
{
  const Kind* pKind = kindOf(r.name);
  if (!pKind)
    return refuse(why, "a record of the kind " + r.name + ", which is not converted");
  // Of version 400 those of plane faces and straight edges, whose fields the 2013 generation's data shows.
  static const char* const k400[] = {"body",  "lump",   "shell",         "face",           "loop",
                                     "coedge", "edge",  "vertex",        "point",          "plane-surface",
                                     "straight-curve", "transform", "persubent-acadSolidHistory-attrib"};
  if (v400 && std::none_of(std::begin(k400), std::end(k400), [&](const char* k) { return r.name == k; }))
    return refuse(why, "a record of the kind " + r.name + " in data of version 400, which is not converted");
  const char* numbers = v400 && r.name == "edge" ? "" : pKind->numbers;
  size_t choice = 0;
  bool boundFollows = false;
  std::vector<std::string> plain;  // a transform's words
  int head = 0, pointers = 0;
  for (;;)
  {
    std::string word;
    bool isString;
    if (!t.next(word, isString))
      return refuse(why, "the " + r.name + " record does not end");
    if (!isString && word == "#")
      break;
    if (r.values.size() > kMaxValues)
      return refuse(why, "the " + r.name + " record holds too many values");
    OdInt64 i = 0;
    if (head == 0)
    {
      if (isString || !pointerOf(word, i))
        return refuse(why, "the " + r.name + " record names no attributes");
      r.values.push_back(valueOf(kPointer, i));
      ++head;
      if (!v400)
        continue;
      r.values.push_back(valueOf(kInt, -1));
      ++head;
      if (pointerFrom700(r.name))
      {
        r.values.push_back(valueOf(kPointer, -1));
        ++pointers;
      }
      continue;
    }
    if (head == 1)
    {
      if (isString || !int32Of(word, i))
        return refuse(why, "the " + r.name + " record has no history number");
      r.values.push_back(valueOf(kInt, i));
      ++head;
      continue;
    }
    if (r.name == "transform")
    {
      if (isString)
        return refuse(why, "the transform record holds a string");
      plain.push_back(word);
      continue;
    }
    Value v;
    double x = 0.0;
    if (boundFollows)
    {
      if (isString || !doubleOf(word, x))
        return refuse(why, "an interval's bound in the " + r.name + " record is no number");
      v.tag = kDouble;
      v.v[0] = x;
      boundFollows = false;
    }
    else if (isString)
    {
      v.tag = kString;
      v.s = word;
    }
    else if (pointerOf(word, i))
    {
      v = valueOf(kPointer, i);
      ++pointers;
    }
    else if (pKind->extraAfter >= 0 && pointers == pKind->extraAfter + 1 && r.values.back().tag == kPointer &&
             int32Of(word, i))
      v = valueOf(kInt, i);  // the integer newer versions give there
    else if (pKind->integers)
    {
      if (!int32Of(word, i))
        return refuse(why, "the " + r.name + " record holds " + word + " where its kind has a 32-bit integer");
      v = valueOf(kInt, i);
    }
    else if (doubleOf(word, x))
    {
      const char n = *numbers;
      if (!n)
        return refuse(why, "the " + r.name + " record holds more numbers than its kind has");
      ++numbers;
      v.tag = n == 'D' ? kDouble : n == 'L' ? kPosition : kDirection;
      v.v[0] = x;
      if (n != 'D')
        for (int k = 1; k < 3; ++k)
        {
          std::string more;
          bool moreString;
          if (!t.next(more, moreString) || moreString || !doubleOf(more, v.v[k]))
            return refuse(why, "a vector of the " + r.name + " record is cut short");
        }
    }
    else
    {
      if (choice >= pKind->choices.size() ||
          (word != pKind->choices[choice].yes && word != pKind->choices[choice].no))
        return refuse(why, "the " + r.name + " record holds the word " + word + " where its kind has none");
      const bool yes = word == pKind->choices[choice].yes;
      boundFollows = yes && std::strcmp(pKind->choices[choice].yes, "F") == 0;
      ++choice;
      v = valueOf(yes ? kTrue : kFalse);
    }
    r.values.push_back(std::move(v));
  }
  if (head < 2 || boundFollows || *numbers || pointers < pKind->pointers)
    return refuse(why, "the " + r.name + " record is cut short");
  if (r.name == "transform")
  {
    Value v;
    v.tag = kLiteral;
    for (const std::string& w : plain)
      v.s += w + " ";
    r.values.push_back(std::move(v));
  }
  return true;
}

bool satData(const std::vector<std::string>& lines, Data& d, std::string& why)
{
  // Printable ASCII and the space.
  auto written = [](char ch) { return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F; };
  for (const std::string& line : lines)
    if (!std::all_of(line.begin(), line.end(), written))
      return refuse(why, "the data holds a character the text form does not give");
  if (!satHeader(lines, d, why))
    return false;
  std::string text;
  for (size_t k = 3; k < lines.size(); ++k)
    text += lines[k] + "\n";
  SatText t(text);
  for (;;)
  {
    // Data giving its count of records may end after the last without the end's name.
    if (d.records > 0 && d.list.size() == size_t(d.records) && t.atEnd())
      break;
    std::string word;
    bool isString;
    if (!t.next(word, isString))
      return refuse(why, "the data does not end");
    if (isString)
      return refuse(why, "a record begins with a string");
    // A record's number (-n) before its name.
    OdInt64 number;
    if (word.size() > 1 && word[0] == '-' && integerOf(word, number))
      continue;
    if (isEndName(word))
      break;
    if (word == "Begin-of-ACIS-History-data")
      return refuse(why, "the data has history");
    if (d.list.size() >= kMaxRecords)
      return refuse(why, "the data holds too many records");
    Record r;
    r.name = word;
    if (!satRecord(t, r, d.version == kOldSatVersion, why))
      return false;
    d.list.push_back(std::move(r));
  }
  return true;
}

std::string numberText(double x)
{
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  if (std::strtod(buf, nullptr) != x)
    std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

std::string stringText(const std::string& s) { return "@" + std::to_string(s.size()) + " " + s; }

bool satLines(const Data& d, std::vector<std::string>& lines, std::string& why)
{
  lines.clear();
  lines.push_back(std::to_string(d.version) + " " + std::to_string(d.records) + " " + std::to_string(d.bodies) + " " +
                  std::to_string(d.flags) + " ");
  lines.push_back(stringText(d.product) + " " + stringText(d.modeller) + " " + stringText(d.date) + " ");
  lines.push_back(numberText(d.units) + " " + numberText(d.resabs) + " " + numberText(d.resnor) + " ");
  for (const Record& r : d.list)
  {
    const Kind* pKind = kindOf(r.name);
    if (!pKind)
      return refuse(why, "a record of the kind " + r.name + ", which is not converted");
    std::string line = r.name;
    size_t choice = 0;
    for (const Value& v : r.values)
    {
      line += ' ';
      switch (v.tag)
      {
      case kPointer: line += "$" + std::to_string(v.i); break;
      case kInt: line += std::to_string(v.i); break;
      case kDouble: line += numberText(v.v[0]); break;
      case kPosition:
      case kDirection:
        line += numberText(v.v[0]) + " " + numberText(v.v[1]) + " " + numberText(v.v[2]);
        break;
      case kString: line += stringText(v.s); break;
      case kLiteral:
        // The transform's own words.
        if (r.name != "transform")
          return refuse(why, "the " + r.name + " record holds a literal string");
        line += v.s;
        while (!line.empty() && line.back() == ' ')
          line.pop_back();
        break;
      case kTrue:
      case kFalse:
        if (choice >= pKind->choices.size())
          return refuse(why, "the " + r.name + " record holds more choices than its kind has");
        line += v.tag == kTrue ? pKind->choices[choice].yes : pKind->choices[choice].no;
        ++choice;
        break;
      default: return refuse(why, "the " + r.name + " record holds a value of an unknown kind");
      }
    }
    lines.push_back(line + " #");
  }
  lines.push_back("End-of-ACIS-data ");
  auto printable = [](char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F; };
  for (const std::string& line : lines)
    if (!std::all_of(line.begin(), line.end(), printable))
      return refuse(why, "the data holds a character the text form does not give");
  return true;
}

// -------- SAB

class SabBytes
{
public:
  SabBytes(const OdUInt8* p, size_t n) : m_p(p), m_n(n) {}
  bool atEnd() const { return m_at >= m_n; }
  bool byte(OdUInt8& b)
  {
    if (m_at >= m_n)
      return false;
    b = m_p[m_at++];
    return true;
  }
  bool int32(OdInt64& out)
  {
    if (m_n - m_at < 4)
      return false;
    const OdUInt32 u = OdUInt32(m_p[m_at]) | OdUInt32(m_p[m_at + 1]) << 8 | OdUInt32(m_p[m_at + 2]) << 16 |
                       OdUInt32(m_p[m_at + 3]) << 24;
    m_at += 4;
    out = static_cast<OdInt32>(u);
    return true;
  }
  bool real(double& out)
  {
    if (m_n - m_at < 8)
      return false;
    OdUInt64 u = 0;
    for (int k = 7; k >= 0; --k)
      u = u << 8 | m_p[m_at + k];
    m_at += 8;
    std::memcpy(&out, &u, 8);
    return true;
  }
  bool text(size_t n, std::string& out)
  {
    if (m_n - m_at < n)
      return false;
    out.assign(reinterpret_cast<const char*>(m_p + m_at), n);
    m_at += n;
    return true;
  }
  bool shortText(std::string& out)
  {
    OdUInt8 n;
    return byte(n) && text(n, out);
  }

private:
  const OdUInt8* m_p;
  size_t m_n;
  size_t m_at = 0;
};

bool sabData(const OdUInt8* p, size_t n, Data& d, std::string& why)
{
  if (n < kSignatureBytes || (std::memcmp(p, kSabSignature, kSignatureBytes) != 0 &&
                              std::memcmp(p, kAsmSignature, kSignatureBytes) != 0))
    return refuse(why, "the data does not begin as SAB does");
  SabBytes b(p + kSignatureBytes, n - kSignatureBytes);
  OdInt64 h[4];
  for (OdInt64& x : h)
    if (!b.int32(x))
      return refuse(why, "the data ends within its header");
  d.version = OdInt32(h[0]);
  d.records = OdInt32(h[1]);
  d.bodies = OdInt32(h[2]);
  d.flags = OdInt32(h[3]);
  if (d.version < kSatVersion && d.version != kOldSatVersion)
    return refuse(why, "the data is of version " + std::to_string(d.version) + ", older than 700 and not 400");
  if (d.flags & 1)
    return refuse(why, "the data has history");
  std::string* strings[] = {&d.product, &d.modeller, &d.date};
  for (std::string* s : strings)
  {
    OdUInt8 tag;
    if (!b.byte(tag) || tag != kString || !b.shortText(*s))
      return refuse(why, "the header holds no three strings");
  }
  double* numbers[] = {&d.units, &d.resabs, &d.resnor};
  for (double* x : numbers)
  {
    OdUInt8 tag;
    if (!b.byte(tag) || tag != kDouble || !b.real(*x) || !std::isfinite(*x))
      return refuse(why, "the header holds no three numbers");
  }
  for (;;)
  {
    Record r;
    std::string name;
    for (;;)
    {
      OdUInt8 tag;
      std::string part;
      if (!b.byte(tag))
        return refuse(why, "the data does not end");
      if (tag != kName && tag != kNamePart)
        return refuse(why, "a record begins with no name");
      if (!b.shortText(part))
        return refuse(why, "a record's name is cut short");
      name += part;
      if (tag == kName)
        break;
      name += '-';
      if (name.size() > 1024)
        return refuse(why, "a record's name is too long");
    }
    if (isEndName(name))
      break;
    if (name == "Begin-of-ACIS-History-data")
      return refuse(why, "the data has history");
    if (d.list.size() >= kMaxRecords)
      return refuse(why, "the data holds too many records");
    if (!kindOf(name))
      return refuse(why, "a record of the kind " + name + ", which is not converted");
    r.name = name;
    for (;;)
    {
      OdUInt8 tag;
      if (!b.byte(tag))
        return refuse(why, "the " + name + " record does not end");
      if (tag == kEnd)
        break;
      if (r.values.size() > kMaxValues)
        return refuse(why, "the " + name + " record holds too many values");
      Value v;
      v.tag = Tag(tag);
      bool ok = true;
      switch (tag)
      {
      case kInt:
      case kPointer: ok = b.int32(v.i); break;
      case kDouble: ok = b.real(v.v[0]); break;
      case kPosition:
      case kDirection: ok = b.real(v.v[0]) && b.real(v.v[1]) && b.real(v.v[2]); break;
      case kString: ok = b.shortText(v.s); break;
      case kLiteral:
      {
        OdInt64 len;
        ok = b.int32(len) && len >= 0 && b.text(size_t(len), v.s);
        break;
      }
      case kTrue:
      case kFalse: break;
      default: return refuse(why, "the " + name + " record holds a value of the tag " + std::to_string(tag) + ", which is not converted");
      }
      if (!ok)
        return refuse(why, "the " + name + " record is cut short");
      if ((tag == kDouble || tag == kPosition || tag == kDirection) &&
          (!std::isfinite(v.v[0]) || !std::isfinite(v.v[1]) || !std::isfinite(v.v[2])))
        return refuse(why, "the " + name + " record holds a number that is none");
      r.values.push_back(std::move(v));
    }
    if (r.values.size() < 2 || r.values[0].tag != kPointer || r.values[1].tag != kInt)
      return refuse(why, "the " + name + " record has no attributes and history number");
    d.list.push_back(std::move(r));
  }
  return true;
}

void put32(std::vector<OdUInt8>& out, OdInt64 x)
{
  const OdUInt32 u = static_cast<OdUInt32>(static_cast<OdInt32>(x));
  for (int k = 0; k < 4; ++k)
    out.push_back(OdUInt8(u >> (8 * k)));
}

void putReal(std::vector<OdUInt8>& out, double x)
{
  OdUInt64 u;
  std::memcpy(&u, &x, 8);
  for (int k = 0; k < 8; ++k)
    out.push_back(OdUInt8(u >> (8 * k)));
}

bool putShort(std::vector<OdUInt8>& out, OdUInt8 tag, const std::string& s, std::string& why)
{
  if (s.size() > 255)
    return refuse(why, "a string of more than 255 bytes");
  out.push_back(tag);
  out.push_back(OdUInt8(s.size()));
  out.insert(out.end(), s.begin(), s.end());
  return true;
}

bool putName(std::vector<OdUInt8>& out, const std::string& name, std::string& why)
{
  size_t from = 0;
  for (size_t dash; (dash = name.find('-', from)) != std::string::npos; from = dash + 1)
    if (!putShort(out, kNamePart, name.substr(from, dash - from), why))
      return false;
  return putShort(out, kName, name.substr(from), why);
}

bool sabBytes(const Data& d, std::vector<OdUInt8>& out, std::string& why)
{
  out.assign(kSabSignature, kSabSignature + kSignatureBytes);
  put32(out, d.version);
  put32(out, d.records);
  put32(out, d.bodies);
  put32(out, d.flags);
  if (!putShort(out, kString, d.product, why) || !putShort(out, kString, d.modeller, why) ||
      !putShort(out, kString, d.date, why))
    return false;
  for (double x : {d.units, d.resabs, d.resnor})
  {
    out.push_back(kDouble);
    putReal(out, x);
  }
  for (const Record& r : d.list)
  {
    if (!putName(out, r.name, why))
      return false;
    for (const Value& v : r.values)
    {
      switch (v.tag)
      {
      case kInt:
      case kPointer:
        out.push_back(v.tag);
        put32(out, v.i);
        break;
      case kDouble:
        out.push_back(v.tag);
        putReal(out, v.v[0]);
        break;
      case kPosition:
      case kDirection:
        out.push_back(v.tag);
        for (double x : v.v)
          putReal(out, x);
        break;
      case kString:
        if (!putShort(out, kString, v.s, why))
          return false;
        break;
      case kLiteral:
        out.push_back(v.tag);
        put32(out, OdInt64(v.s.size()));
        out.insert(out.end(), v.s.begin(), v.s.end());
        break;
      default: out.push_back(v.tag); break;
      }
    }
    out.push_back(kEnd);
  }
  return putName(out, "End-of-ASM-data", why);
}

// -------- between the generations

// The position of the value after the record's k-th pointer after its head.
size_t afterPointer(const Record& r, int k)
{
  for (size_t i = 2; i < r.values.size(); ++i)
    if (r.values[i].tag == kPointer && k-- == 0)
      return i + 1;
  return r.values.size() + 1;
}

// Every pointer within the data, none to an asmheader (neither form gives one).
bool pointersIn(const Data& d, std::string& why)
{
  const OdInt64 n = OdInt64(d.list.size());
  for (const Record& r : d.list)
    for (const Value& v : r.values)
      if (v.tag == kPointer && (v.i < -1 || v.i >= n))
        return refuse(why, "the " + r.name + " record points past the data");
      else if (v.tag == kPointer && v.i >= 0 && d.list[size_t(v.i)].name == "asmheader")
        return refuse(why, "a record points to the asmheader record");
  return true;
}

OdInt32 bodiesIn(const Data& d)
{
  OdInt32 n = 0;
  for (const Record& r : d.list)
    n += r.name == "body" || r.name == "asmheader";
  return n;
}

// Version 400 edges given the fields version 700 adds: the parameters of
// their ends on the curve and the convexity, "unknown". An end's parameter
// on a straight curve is its curve's bound there, else the signed distance
// of its vertex's point from the root along the direction. Edges on other
// curves, and reversed ones, are not converted: their parameters are not
// derived here.
bool edgesFrom400(Data& d, std::string& why)
{
  auto record = [&](const Value& v, const char* name) -> const Record* {
    if (v.tag != kPointer || v.i < 0 || size_t(v.i) >= d.list.size() || d.list[size_t(v.i)].name != name)
      return nullptr;
    return &d.list[size_t(v.i)];
  };
  // The point of a vertex: [attribute, history, none, edge, point].
  auto pointOf = [&](const Value& vertex, const double*& at) {
    const Record* pVertex = record(vertex, "vertex");
    const Record* pPoint = pVertex && pVertex->values.size() == 5 ? record(pVertex->values[4], "point") : nullptr;
    if (!pPoint || pPoint->values.size() != 4 || pPoint->values[3].tag != kPosition)
      return false;
    at = pPoint->values[3].v;
    return true;
  };
  for (Record& e : d.list)
  {
    if (e.name != "edge")
      continue;
    // [attribute, history, none, start, end, coedge, curve, sense]
    if (e.values.size() != 8 || e.values[7].tag == kString)
      return refuse(why, "the edge record of version 400 holds other values than its kind");
    if (e.values[7].tag == kTrue)
      return refuse(why, "a reversed edge of version 400, whose parameters are not derived here");
    const Value& curve = e.values[6];
    const Record* pCurve = record(curve, "straight-curve");
    if (!pCurve)
    {
      const bool named = curve.tag == kPointer && curve.i >= 0 && size_t(curve.i) < d.list.size();
      return refuse(why, "an edge of version 400 on " + (named ? "a " + d.list[size_t(curve.i)].name : "no curve") +
                           ", whose parameters are not derived here");
    }
    // [attribute, history, none, root, direction, bound (its double), bound (its double)]
    const std::vector<Value>& c = pCurve->values;
    const double* ends[2];
    if (c.size() < 7 || !pointOf(e.values[3], ends[0]) || !pointOf(e.values[4], ends[1]))
      return refuse(why, "an edge of version 400 whose vertices or curve are cut short");
    const double* root = c[3].v;
    const double* dir = c[4].v;
    size_t at = 5;
    double t[2];
    for (int k = 0; k < 2; ++k)
    {
      t[k] = (ends[k][0] - root[0]) * dir[0] + (ends[k][1] - root[1]) * dir[1] + (ends[k][2] - root[2]) * dir[2];
      if (at >= c.size())
        return refuse(why, "the straight-curve record of version 400 is cut short");
      if (c[at].tag == kTrue)
      {
        if (at + 1 >= c.size() || std::fabs(c[at + 1].v[0] - t[k]) > d.resabs)
          return refuse(why, "an edge of version 400 whose vertex lies off its curve's bound");
        t[k] = c[at + 1].v[0];
        ++at;
      }
      ++at;
    }
    Value start, end, convexity;
    start.tag = end.tag = kDouble;
    start.v[0] = t[0];
    end.v[0] = t[1];
    convexity.tag = kString;
    convexity.s = "unknown";
    e.values.insert(e.values.begin() + 5, end);
    e.values.insert(e.values.begin() + 4, start);
    e.values.push_back(convexity);
  }
  return true;
}

// Whether the binary record's values after its head are those its kind's
// text gives: its numbers in order, no more choices than it has (a finite
// bound followed by its double), no integer; a transform's one literal
// string of words, spelled again with one space between them.
bool fitsItsKind(Record& r, std::string& why)
{
  const Kind& k = *kindOf(r.name);
  if (r.name == "transform")
  {
    if (r.values.size() != 3 || r.values[2].tag != kLiteral)
      return refuse(why, "the transform record holds other values than its literal string");
    SatText t(r.values[2].s);
    std::string words, word;
    bool isString;
    while (t.next(word, isString))
    {
      if (isString || word == "#")
        return refuse(why, "the transform record's literal string holds a string or an end");
      words += word + " ";
    }
    r.values[2].s = words;
    return true;
  }
  const char* numbers = k.numbers;
  size_t choice = 0;
  bool boundFollows = false;
  int pointers = 0;
  for (size_t i = 2; i < r.values.size(); ++i)
  {
    const Tag tag = r.values[i].tag;
    pointers += tag == kPointer;
    if (boundFollows != (tag == kDouble && boundFollows))
      return refuse(why, "an interval's bound in the " + r.name + " record is no number");
    if (boundFollows)
    {
      boundFollows = false;
      continue;
    }
    if (tag == kTrue || tag == kFalse)
    {
      if (choice >= k.choices.size())
        return refuse(why, "the " + r.name + " record holds more choices than its kind has");
      boundFollows = tag == kTrue && std::strcmp(k.choices[choice].yes, "F") == 0;
      ++choice;
    }
    else if (tag == kDouble || tag == kPosition || tag == kDirection)
    {
      // A vector's text is the same whichever of the two tags gives it.
      const bool fits = tag == kDouble ? *numbers == 'D' : *numbers == 'L' || *numbers == 'V';
      if (!fits)
        return refuse(why, "the " + r.name + " record holds a number where its kind has none");
      ++numbers;
    }
    else if (tag != kPointer && tag != kString && !(tag == kInt && k.integers))
      return refuse(why, "the " + r.name + " record holds a value its kind has not");
  }
  if (boundFollows || *numbers || pointers < k.pointers)
    return refuse(why, "the " + r.name + " record is cut short");
  return true;
}

// Now (UTC) as C's ctime spells a date in the "C" locale ("Mon Jan  4 10:00:00 2027").
std::string ctimeNow()
{
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:%02d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  return buf;
}

// Records renumbered, the one at `at` put in (shift 1) or taken out (-1).
void shiftPointers(Data& d, OdInt64 at, OdInt64 shift)
{
  for (Record& r : d.list)
    for (Value& v : r.values)
      if (v.tag == kPointer && v.i >= at)
        v.i += shift;
}
} // namespace

bool sabOfSat(const std::vector<std::string>& lines, std::vector<OdUInt8>& sab, std::string& why)
{
  Data d;
  if (!satData(lines, d, why) || !pointersIn(d, why) || (d.version == kOldSatVersion && !edgesFrom400(d, why)))
    return false;
  // Version 400 data of a modeller naming itself "ASM <version> <platform>"
  // keeps that name, its version the asmheader's, as the 2013 generation does.
  const size_t asmEnd = d.modeller.find(' ', 4);
  const bool asm400 = d.version == kOldSatVersion && d.modeller.rfind("ASM ", 0) == 0 && asmEnd != std::string::npos &&
                      asmEnd > 4;
  if (d.list.empty() || d.list[0].name != "asmheader")
  {
    shiftPointers(d, 0, 1);
    Record header;
    header.name = "asmheader";
    header.values = {valueOf(kPointer, -1), valueOf(kInt, -1)};
    Value v;
    v.tag = kString;
    v.s = asm400 ? d.modeller.substr(4, asmEnd - 4) : kAsmVersion;
    header.values.push_back(v);
    d.list.insert(d.list.begin(), std::move(header));
  }
  // A vertex's number is which end of its edge it is: 0 its start, 1 its end.
  std::vector<OdInt64> ends(d.list.size(), 0);
  for (size_t i = 0; i < d.list.size(); ++i)
    if (d.list[i].name == "vertex")
    {
      const Record& v = d.list[i];
      const size_t at = afterPointer(v, 1) - 1;
      const OdInt64 edge = at < v.values.size() ? v.values[at].i : -1;
      if (edge < 0 || d.list[size_t(edge)].name != "edge")
        continue;
      const Record& e = d.list[size_t(edge)];
      const size_t start = afterPointer(e, 1) - 1, end = afterPointer(e, 2) - 1;
      if (end >= e.values.size())
        return refuse(why, "the edge record has fewer pointers than its kind");
      if (e.values[start].i != OdInt64(i) && e.values[end].i == OdInt64(i))
        ends[i] = 1;
    }
  for (size_t i = 0; i < d.list.size(); ++i)
  {
    Record& r = d.list[i];
    const int k = kindOf(r.name)->extraAfter;
    if (k < 0)
      continue;
    const size_t at = afterPointer(r, k);
    if (at > r.values.size())
      return refuse(why, "the " + r.name + " record has fewer pointers than its kind");
    if (at == r.values.size() || r.values[at].tag != kInt)
      r.values.insert(r.values.begin() + std::ptrdiff_t(at), valueOf(kInt, r.name == "vertex" ? ends[i] : 0));
  }
  d.version = kSabVersion;
  if (!asm400)
    d.modeller = kSabModeller;
  d.records = 0;
  d.bodies = bodiesIn(d);
  d.flags = 12;
  // Readers take the date the binary form gives as C's ctime spells it.
  if (d.date.empty())
    d.date = ctimeNow();
  return sabBytes(d, sab, why);
}

bool satOfSab(const OdUInt8* p, size_t n, std::vector<std::string>& lines, std::string& why)
{
  Data d;
  if (!sabData(p, n, d, why) || !pointersIn(d, why))
    return false;
  // The asmheader records go, the others renumbered.
  std::vector<OdInt64> number(d.list.size());
  OdInt64 kept = 0;
  for (size_t i = 0; i < d.list.size(); ++i)
    number[i] = d.list[i].name == "asmheader" ? -2 : kept++;
  for (Record& r : d.list)
    for (Value& v : r.values)
      if (v.tag == kPointer && v.i >= 0)
        v.i = number[size_t(v.i)];
  d.list.erase(std::remove_if(d.list.begin(), d.list.end(), [](const Record& r) { return r.name == "asmheader"; }),
               d.list.end());
  for (Record& r : d.list)
  {
    const int k = kindOf(r.name)->extraAfter;
    const size_t at = k < 0 ? 0 : afterPointer(r, k);
    if (k >= 0 && at < r.values.size() && r.values[at].tag == kInt)
      r.values.erase(r.values.begin() + std::ptrdiff_t(at));
  }
  for (Record& r : d.list)
    if (!fitsItsKind(r, why))
      return false;
  d.version = kSatVersion;
  d.modeller = kSatModeller;
  d.records = 0;
  d.bodies = bodiesIn(d);
  d.flags = 0;
  return satLines(d, lines, why);
}

// The encoding: a character c but the space becomes 159 - c (printable ASCII
// onto itself); DXF writes the "^" it gives as "^ ".
bool caretsSpaced(const Items& items, size_t from, size_t to)
{
  bool any = false;
  for (size_t i = from; i < to && i < items.size(); ++i)
  {
    if (items[i].first != 1 && items[i].first != 3)
      continue;
    const std::string& s = items[i].second;
    for (size_t k = 0; k + 1 < s.size(); ++k)
    {
      if (s[k] != '^')
        continue;
      if (s[k + 1] == ' ')
      {
        if (k + 2 >= s.size() || s[k + 2] != ' ')
          return false;
        any = true;
      }
      ++k;
    }
  }
  return any;
}

bool decodedLines(const std::vector<std::pair<int, std::string>>& items, size_t from, size_t to,
                  std::vector<std::string>& lines)
{
  lines.clear();
  const bool spaced = caretsSpaced(items, from, to);
  for (size_t i = from; i < to && i < items.size(); ++i)
  {
    const int code = items[i].first;
    if (code != 1 && code != 3)
      continue;
    if (code == 1 || lines.empty())
      lines.emplace_back();
    std::string& line = lines.back();
    const std::string& s = items[i].second;
    for (size_t k = 0; k < s.size(); ++k)
    {
      unsigned char c = static_cast<unsigned char>(s[k]);
      if (c == '^' && k + 1 < s.size())
      {
        ++k;
        c = s[k] == ' ' ? '^' : static_cast<unsigned char>(s[k] - 0x40);
        if (c == '^' && spaced)
          ++k;  // the space the encoding gives after it
      }
      if (c == ' ')
        line.push_back(' ');
      else if (c > 0x20 && c < 0x7F)
        line.push_back(static_cast<char>(159 - c));
      else
        return false;
    }
  }
  return true;
}

void encodedItems(const std::vector<std::string>& lines, std::vector<std::pair<int, std::string>>& out)
{
  const size_t kPiece = 255;
  for (const std::string& line : lines)
  {
    std::string encoded;
    for (char ch : line)
    {
      const unsigned char c = static_cast<unsigned char>(ch);
      encoded.push_back(c > 0x20 && c < 0x7F ? static_cast<char>(159 - c) : ' ');
    }
    for (size_t k = 0; k == 0 || k < encoded.size(); k += kPiece)
    {
      std::string piece;
      for (char c : encoded.substr(k, kPiece))
      {
        piece.push_back(c);
        if (c == '^')
          piece.push_back(' ');
      }
      out.emplace_back(k == 0 ? 1 : 3, std::move(piece));
    }
  }
}

bool geometryOf(const Items& items, Geometry& g)
{
  g = Geometry();
  size_t m = 0;
  while (m < items.size() && !(items[m].first == 100 && items[m].second == "AcDbModelerGeometry"))
    ++m;
  if (m == items.size())
    return false;
  g.from = m + 1;
  g.to = g.from;
  while (g.to < items.size() && items[g.to].first != 100)
  {
    const int code = items[g.to].first;
    g.text = g.text || code == 1 || code == 3;
    g.linked = g.linked || code == 290 || code == 2;
    ++g.to;
  }
  return true;
}

namespace
{
Items around(const Items& items, const Geometry& g, const Items& middle)
{
  Items out(items.begin(), items.begin() + std::ptrdiff_t(g.from));
  out.insert(out.end(), middle.begin(), middle.end());
  out.insert(out.end(), items.begin() + std::ptrdiff_t(g.to), items.end());
  return out;
}

std::string hexOf(OdUInt64 handle)
{
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(handle));
  return buf;
}
} // namespace

Items withText(const Items& items, const Geometry& g, const std::vector<std::string>& lines)
{
  // The version (70) kept where given, the link's items gone.
  Items middle;
  for (size_t i = g.from; i < g.to; ++i)
    if (items[i].first != 1 && items[i].first != 3 && items[i].first != 290 && items[i].first != 2)
      middle.push_back(items[i]);
  if (std::none_of(middle.begin(), middle.end(), [](const Items::value_type& item) { return item.first == 70; }))
    middle.insert(middle.begin(), {70, "1"});
  encodedItems(lines, middle);
  return around(items, g, middle);
}

Items withLink(const Items& items, const Geometry& g, OdUInt64 handle)
{
  char guid[48];
  std::snprintf(guid, sizeof guid, "{00000000-0000-4000-8000-%012llX}",
                static_cast<unsigned long long>(handle & 0xFFFFFFFFFFFFull));
  Items middle;
  for (size_t i = g.from; i < g.to; ++i)
    if (items[i].first != 1 && items[i].first != 3 && items[i].first != 70 && items[i].first != 290 &&
        items[i].first != 2)
      middle.push_back(items[i]);
  middle.push_back({290, "1"});
  middle.push_back({2, guid});
  return around(items, g, middle);
}

const Items& dsSectionHead()
{
  static const Items head{
    {70, "2"}, {71, "2"}, {0, "ACDSSCHEMA"}, {90, "0"}, {1, "AcDb_Thumbnail_Schema"}, {2, "AcDbDs::ID"},
    {280, "10"}, {91, "8"}, {2, "Thumbnail_Data"}, {280, "15"}, {91, "0"}, {101, "ACDSRECORD"}, {95, "0"},
    {90, "2"}, {2, "AcDbDs::TreatedAsObjectData"}, {280, "1"}, {291, "1"}, {101, "ACDSRECORD"}, {95, "0"},
    {90, "3"}, {2, "AcDbDs::Legacy"}, {280, "1"}, {291, "1"}, {101, "ACDSRECORD"}, {1, "AcDbDs::ID"},
    {90, "4"}, {2, "AcDs:Indexable"}, {280, "1"}, {291, "1"}, {101, "ACDSRECORD"}, {1, "AcDbDs::ID"},
    {90, "5"}, {2, "AcDbDs::HandleAttribute"}, {280, "7"}, {282, "1"}, {0, "ACDSSCHEMA"}, {90, "1"},
    {1, "AcDb3DSolid_ASM_Data"}, {2, "AcDbDs::ID"}, {280, "10"}, {91, "8"}, {2, "ASM_Data"}, {280, "15"},
    {91, "0"}, {101, "ACDSRECORD"}, {95, "1"}, {90, "2"}, {2, "AcDbDs::TreatedAsObjectData"}, {280, "1"},
    {291, "1"}, {101, "ACDSRECORD"}, {95, "1"}, {90, "3"}, {2, "AcDbDs::Legacy"}, {280, "1"}, {291, "1"},
    {101, "ACDSRECORD"}, {1, "AcDbDs::ID"}, {90, "4"}, {2, "AcDs:Indexable"}, {280, "1"}, {291, "1"},
    {101, "ACDSRECORD"}, {1, "AcDbDs::ID"}, {90, "5"}, {2, "AcDbDs::HandleAttribute"}, {280, "7"},
    {282, "1"}, {0, "ACDSSCHEMA"}, {90, "2"}, {1, "AcDbDs::TreatedAsObjectDataSchema"},
    {2, "AcDbDs::TreatedAsObjectData"}, {280, "1"}, {91, "0"}, {0, "ACDSSCHEMA"}, {90, "3"},
    {1, "AcDbDs::LegacySchema"}, {2, "AcDbDs::Legacy"}, {280, "1"}, {91, "0"}, {0, "ACDSSCHEMA"}, {90, "4"},
    {1, "AcDbDs::IndexedPropertySchema"}, {2, "AcDs:Indexable"}, {280, "1"}, {91, "0"}, {0, "ACDSSCHEMA"},
    {90, "5"}, {1, "AcDbDs::HandleAttributeSchema"}, {2, "AcDbDs::HandleAttribute"}, {280, "7"}, {91, "1"},
    {284, "1"}};
  return head;
}

std::string dsSchemaOf(const Items& items)
{
  std::string number;
  for (size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].first == 90 && items[i + 1].first == 1 && items[i + 1].second == "AcDb3DSolid_ASM_Data")
      number = items[i].second;
  return number;
}

void dsRecord(const std::string& schema, OdUInt64 handle, const std::vector<OdUInt8>& sab, Items& out)
{
  const Items head{{0, "ACDSRECORD"}, {90, schema},         {2, "AcDbDs::ID"}, {280, "10"}, {320, hexOf(handle)},
                   {2, "ASM_Data"},   {280, "15"},          {94, std::to_string(sab.size())}};
  out.insert(out.end(), head.begin(), head.end());
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t k = 0; k < sab.size(); k += 127)
  {
    std::string chunk;
    for (size_t j = k; j < sab.size() && j < k + 127; ++j)
    {
      chunk.push_back(kHex[sab[j] >> 4]);
      chunk.push_back(kHex[sab[j] & 15]);
    }
    out.emplace_back(310, std::move(chunk));
  }
}

bool sabOfDsRecord(const Items& items, std::vector<OdUInt8>& sab)
{
  sab.clear();
  size_t i = 0;
  while (i < items.size() && !(items[i].first == 2 && items[i].second == "ASM_Data"))
    ++i;
  size_t size = 0;
  bool sized = false;
  for (++i; i < items.size() && items[i].first != 2 && items[i].first != 0; ++i)
  {
    if (items[i].first == 94)
    {
      char* end = nullptr;
      size = std::strtoull(items[i].second.c_str(), &end, 10);
      sized = *end == 0;
    }
    if (items[i].first != 310)
      continue;
    const std::string& hex = items[i].second;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
    {
      auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
      if (!std::isxdigit(static_cast<unsigned char>(hex[k])) || !std::isxdigit(static_cast<unsigned char>(hex[k + 1])))
        return false;
      sab.push_back(OdUInt8(nibble(hex[k]) << 4 | nibble(hex[k + 1])));
    }
  }
  if (sized && size < sab.size())
    sab.resize(size);
  return !sab.empty();
}
} // namespace OdDbDxfModeller
