// The modeller data of solids and regions written into a DXF file of the
// other generation than the one read: text (SAT) of files before 2013 as
// the binary records (SAB) of ACDSDATA the 2013 generation keeps it in, and
// back; data that is not converted is written as the drawing has it, told.
#include "OdDbCoreTestUtils.h"
#include "OdDbDxfFile.h"
#include "OdDbProxyObject.h"
#include "dxf/OdDbDxfModeller.h"

#include "kvnDxfCheck.h"
#include "kvnModelSpaceOf.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace kvn::testing;

namespace
{
QString fixture(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

// The SAT lines of a box of one face's plane, as ezdxf writes a region's (version 700).
std::vector<std::string> squareSat()
{
  return {"700 0 1 0 ",
          "@5 maker @12 ACIS 32.0 NT @24 Mon Jan  4 10:00:00 2027 ",
          "1 9.9999999999999995e-007 1e-010 ",
          "body $-1 -1 $-1 $1 $-1 $-1 #",
          "lump $-1 -1 $-1 $-1 $2 $0 #",
          "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #",
          "face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #",
          "loop $-1 -1 $-1 $-1 $6 $3 #",
          "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #",
          "coedge $-1 -1 $-1 $6 $6 $-1 $7 forward $4 $-1 #",
          "edge $-1 -1 $-1 $8 0 $8 6.2831853071795862 $6 $9 forward @7 unknown #",
          "vertex $-1 -1 $-1 $7 $10 #",
          "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F -2.5 F 2.5 #",
          "point $-1 -1 $-1 1.5 -2 0.125 #",
          "End-of-ACIS-data "};
}

// The square's lines with its plane's record (line 8) and its edge's curve
// (line 12) of other kinds, as a body of one curved face gives them.
std::vector<std::string> squareSatWith(const std::string& surface, const std::string& curve)
{
  std::vector<std::string> sat = squareSat();
  sat[8] = surface;
  sat[12] = curve;
  return sat;
}

std::vector<std::string> satOfSat(const std::vector<std::string>& sat)
{
  std::vector<OdUInt8> sab;
  std::string why;
  EXPECT_TRUE(OdDbDxfModeller::sabOfSat(sat, sab, why)) << why;
  std::vector<std::string> back;
  EXPECT_TRUE(OdDbDxfModeller::satOfSab(sab.data(), sab.size(), back, why)) << why;
  return back;
}

class DxfModellerTest : public DbTest
{
protected:
  OdDbDatabasePtr read(const QString& path)
  {
    return odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  }
  // The drawing written as DXF of the version, into the temporary home.
  QString written(OdDbDatabase* pDb, const char* name, OdDb::DwgVersion version)
  {
    const QString path = tempFile(name).toQString();
    std::string text;
    OdDbDxfFile::write(pDb, text, version);
    writeFile(path, QByteArray(text.data(), int(text.size())));
    return path;
  }
  // ezdxf reads each entity of the copy as of the original, the modeller
  // data of every solid and region by its bodies, faces and records.
  // shapes: the solids compared by their bodies (in a copy of the other generation), the others by their data.
  void expectSameBodies(const QString& original, const QString& copy, int entities, int shapes)
  {
    const DxfCheck compared = kvnDxfCompare(original, copy);
    ASSERT_TRUE(compared.available) << compared.skipMessage.toStdString();
    ASSERT_TRUE(compared.ok) << compared.error.toStdString();
    EXPECT_EQ(compared.json.value("compared").toInt(), entities);
    EXPECT_EQ(compared.json.value("equal").toInt(), entities)
      << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
    EXPECT_EQ(compared.json.value("acisShapes").toInt(), shapes);
    EXPECT_EQ(compared.json.value("acisNotComparable").toInt(), 0);
  }
};
} // namespace

// Text into the binary form and back gives the same records, numbers and
// words (text of a newer version that of version 700); the binary form names
// the 2013 generation's version, begins with its asmheader record and ends
// as it does.
TEST(DxfModeller, TextComesBackThroughTheBinaryForm)
{
  const std::vector<std::string> sat = squareSat();
  const std::vector<std::string> back = satOfSat(sat);
  ASSERT_EQ(back.size(), sat.size());
  for (size_t i = 3; i < sat.size(); ++i)
    EXPECT_EQ(back[i].substr(0, back[i].find_last_not_of(' ') + 1), sat[i].substr(0, sat[i].find_last_not_of(' ') + 1))
      << i;
  // Text of a newer version, giving the vertex's and the coedge's integer, comes back as version 700's.
  std::vector<std::string> newer = sat;
  newer[9] = "coedge $-1 -1 $-1 $6 $6 $-1 $7 forward $4 0 $-1 #";
  newer[11] = "vertex $-1 -1 $-1 $7 1 $10 #";
  EXPECT_EQ(satOfSat(newer), back);
  std::vector<OdUInt8> sab;
  std::string why;
  ASSERT_TRUE(OdDbDxfModeller::sabOfSat(sat, sab, why)) << why;
  const std::string bytes(sab.begin(), sab.end());
  EXPECT_EQ(bytes.rfind("ACIS BinaryFile", 0), 0u);
  EXPECT_NE(bytes.find("asmheader"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 20), std::string("\x0e\x03" "End" "\x0e\x02" "of" "\x0e\x03" "ASM" "\x0d\x04" "data"));
}

// Text as the modeller of the 2010 generation writes it (its version 21500:
// the header's strings counted without "@", an asmheader record, a vertex's
// integer, the data ending after its count of records without the end's
// name; the attribute of the solid's history on a face) into the binary
// form: the asmheader record kept, the attribute's numbers as integers, a
// date as C's ctime spells it where the text gives none; back, the text of
// version 700.
TEST(DxfModeller, TextOfThe2010GenerationsModellerConverts)
{
  const std::vector<std::string> sat{
    "21500 13 2 24 ",
    "16 Landscape Studio 20 ASM 223.0.1.1930 OSX 0 ",
    "1 9.999999999999999547e-07 1.000000000000000036e-10 ",
    "asmheader $-1 -1 @12 223.0.1.1930 #",
    "body $-1 -1 $-1 $2 $-1 $-1 #",
    "lump $-1 -1 $-1 $-1 $3 $1 #",
    "shell $-1 -1 $-1 $-1 $-1 $4 $-1 $2 #",
    "face $5 -1 $-1 $-1 $6 $3 $-1 $7 forward double out #",
    "persubent-acadSolidHistory-attrib $-1 -1 $-1 $-1 $4 3 1 4 6 1 4 7 1 1000000000 1004 #",
    "loop $-1 -1 $-1 $-1 $8 $4 #",
    "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #",
    "coedge $-1 -1 $-1 $8 $8 $-1 $9 forward $6 $-1 #",
    "edge $-1 -1 $-1 $10 0 $10 6.2831853071795862 $8 $11 forward @7 unknown #",
    "vertex $-1 -1 $-1 $9 1 $12 #",
    "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F -2.5 F 2.5 #",
    "point $-1 -1 $-1 1.5 -2 0.125 #"};
  std::vector<OdUInt8> sab;
  std::string why;
  ASSERT_TRUE(OdDbDxfModeller::sabOfSat(sat, sab, why)) << why;
  const std::string bytes(sab.begin(), sab.end());
  EXPECT_NE(bytes.find("\x0d\x09" "asmheader\x0c\xff\xff\xff\xff\x04\xff\xff\xff\xff\x07\x0c" "223.0.1.1930\x11"),
            std::string::npos);
  EXPECT_EQ(bytes.find("208.0.4.7009"), std::string::npos);
  const std::string attribute = "\x0e\x09persubent\x0e\x10" "acadSolidHistory\x0d\x06" "attrib";
  const size_t at = bytes.find(attribute);
  ASSERT_NE(at, std::string::npos);
  // After the head (attributes, history): its three pointers, then the integers (0x04 each).
  std::string tags;
  for (size_t k = at + attribute.size() + 10; k < bytes.size() && bytes[k] != '\x11'; k += 5)
    tags.push_back(bytes[k]);
  EXPECT_EQ(tags, std::string("\x0c\x0c\x0c") + std::string(10, '\x04'));
  // The product as given, the date a ctime's ("Www Mmm dd hh:mm:ss yyyy").
  const size_t product = bytes.find("\x07\x10" "Landscape Studio\x07");
  ASSERT_NE(product, std::string::npos);
  const size_t modeller = product + 19;
  const size_t date = modeller + 1 + size_t(OdUInt8(bytes[modeller])) + 1;
  ASSERT_LT(date, bytes.size());
  EXPECT_EQ(bytes[date], 24) << bytes.substr(date + 1, 24);

  const std::vector<std::string> back = satOfSat(sat);
  ASSERT_EQ(back.size(), sat.size() - 1 + 1);  // no asmheader, an end
  EXPECT_EQ(back[0], "700 0 1 0 ");
  EXPECT_EQ(back[7], "persubent-acadSolidHistory-attrib $-1 -1 $-1 $-1 $3 3 1 4 6 1 4 7 1 1000000000 1004 #");
  EXPECT_EQ(back[12], "vertex $-1 -1 $-1 $8 $11 #");
  EXPECT_EQ(back.back(), "End-of-ACIS-data ");
}

namespace
{
// A region's text as the 2000 generation's modeller writes it (version 400:
// no history numbers, no pointer after them, no edge's parameters or
// convexity; the header's strings counted), a triangle of 4, 3 and 5 on bounded straight curves, the
// solid's history on its face and one edge.
std::vector<std::string> triangleSat400()
{
  return {"400 23 1 0 ",
          "13 Garden Studio 20 ASM 231.5.0.1200 OSX 0 ",
          "1 9.999999999999999547e-07 1.000000000000000036e-10 ",
          "body $-1 $1 $-1 $-1 #",
          "lump $-1 $-1 $2 $0 #",
          "shell $-1 $-1 $-1 $3 $-1 $1 #",
          "face $4 $-1 $5 $2 $-1 $6 forward double out #",
          "persubent-acadSolidHistory-attrib $-1 $-1 $-1 $3 1 2 1000000000 1001 #",
          "loop $-1 $-1 $7 $3 #",
          "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #",
          "coedge $-1 $8 $9 $-1 $10 forward $5 $-1 #",
          "coedge $-1 $9 $7 $-1 $11 forward $5 $-1 #",
          "coedge $-1 $7 $8 $-1 $12 forward $5 $-1 #",
          "edge $13 $14 $15 $7 $16 forward #",
          "edge $-1 $15 $17 $8 $18 forward #",
          "edge $-1 $17 $14 $9 $19 forward #",
          "persubent-acadSolidHistory-attrib $-1 $-1 $-1 $10 1 2 1000000000 51001 #",
          "vertex $-1 $10 $20 #",
          "vertex $-1 $10 $21 #",
          "straight-curve $-1 0 0 0 1 0 0 F 0 F 4 #",
          "vertex $-1 $11 $22 #",
          "straight-curve $-1 4 0 0 0 1 0 F 0 F 3 #",
          "straight-curve $-1 4 3 0 -0.8 -0.6 0 F 0 F 5 #",
          "point $-1 0 0 0 #",
          "point $-1 4 0 0 #",
          "point $-1 4 3 0 #"};
}

// The tags of the first binary record of the name after its name and head.
std::string tagsOf(const std::vector<OdUInt8>& sab, const std::string& name)
{
  std::string encoded;
  for (size_t from = 0;;)
  {
    const size_t dash = name.find('-', from);
    const std::string part = name.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    encoded += std::string(1, dash == std::string::npos ? '\x0d' : '\x0e') + char(part.size()) + part;
    if (dash == std::string::npos)
      break;
    from = dash + 1;
  }
  const std::string bytes(sab.begin(), sab.end());
  const size_t at = bytes.find(encoded);
  if (at == std::string::npos)
    return "none";
  std::string tags;
  for (size_t k = at + encoded.size() + 10; k < bytes.size() && bytes[k] != '\x11';)
  {
    const char tag = bytes[k];
    tags.push_back(tag);
    k += tag == '\x07' && k + 1 < bytes.size() ? 2 + OdUInt8(bytes[k + 1])
         : 1 + (tag == '\x0c' || tag == '\x04' ? 4 : tag == '\x06' ? 8 : tag == '\x13' || tag == '\x14' ? 24 : 0);
  }
  return tags;
}
} // namespace

// Text of version 400 converts to the binary form as the 2013 generation
// writes the same records: each record's history number and (but for
// attributes and transforms) the pointer after it none, each edge the
// parameters of its ends (its curve's bound there, else the signed distance
// of its vertex along the line) and its convexity "unknown", the vertex's
// and the coedge's integer; the header as for text of version 700 but the
// modeller's name of "ASM" kept, its version the asmheader's. Edges
// whose parameters are not derived here (reversed, on other curves) are not
// converted, nor records of other kinds than those of plane faces and
// straight edges.
TEST(DxfModeller, TextOfVersion400ConvertsAsThe2013GenerationWritesIt)
{
  auto edited = [](std::vector<std::pair<size_t, std::string>> lines) {
    std::vector<std::string> sat = triangleSat400();
    for (const auto& l : lines)
      sat[l.first] = l.second;
    return sat;
  };
  const struct
  {
    const char* name;
    std::vector<std::string> sat;
    const char* edge;  // the first edge as text of version 700 gives it back
    const char* why = "";
  } cases[] = {
    {"bounded", triangleSat400(), "edge $13 -1 $-1 $14 0 $15 4 $7 $16 forward @7 unknown #"},
    {"unbounded, the root before the start",
     edited({{19, "straight-curve $-1 -1.5 0 0 1 0 0 I I #"}, {22, "straight-curve $-1 4 3 0 -0.8 -0.6 0 I I #"}}),
     "edge $13 -1 $-1 $14 1.5 $15 5.5 $7 $16 forward @7 unknown #"},
    {"reversed", edited({{13, "edge $13 $14 $15 $7 $16 reversed #"}}), nullptr, "a reversed edge"},
    {"on an ellipse", edited({{19, "ellipse-curve $-1 2 0 0 0 0 1 2 0 0 1 I I #"}}), nullptr, "ellipse-curve in data of version 400"},
    {"a sphere", edited({{9, "sphere-surface $-1 0 0 0 4 1 0 0 0 0 1 forward_v I I I I #"}}), nullptr,
     "sphere-surface in data of version 400"},
    {"a vertex off the bound", edited({{19, "straight-curve $-1 0 0 0 1 0 0 F 0 F 4.5 #"}}), nullptr,
     "lies off its curve's bound"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<OdUInt8> sab;
    std::string why;
    if (!c.edge)
    {
      EXPECT_FALSE(OdDbDxfModeller::sabOfSat(c.sat, sab, why));
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    ASSERT_TRUE(OdDbDxfModeller::sabOfSat(c.sat, sab, why)) << why;
    // Each kind's tags after the head as the 2013 generation's data of a 400 region gives them.
    const std::pair<const char*, const char*> kinds[] = {
      {"body", "\x0c\x0c\x0c\x0c"},
      {"lump", "\x0c\x0c\x0c\x0c"},
      {"shell", "\x0c\x0c\x0c\x0c\x0c\x0c"},
      {"face", "\x0c\x0c\x0c\x0c\x0c\x0c\x0b\x0a\x0b"},
      {"persubent-acadSolidHistory-attrib", "\x0c\x0c\x0c\x04\x04\x04\x04"},
      {"loop", "\x0c\x0c\x0c\x0c"},
      {"plane-surface", "\x0c\x13\x14\x14\x0b\x0b\x0b\x0b\x0b"},
      {"coedge", "\x0c\x0c\x0c\x0c\x0c\x0b\x0c\x04\x0c"},
      {"edge", "\x0c\x0c\x06\x0c\x06\x0c\x0c\x0b\x07"},
      {"vertex", "\x0c\x0c\x04\x0c"},
      {"point", "\x0c\x13"},
    };
    for (const auto& k : kinds)
      EXPECT_EQ(tagsOf(sab, k.first), k.second) << k.first;
    // The modeller's name kept, its version the asmheader's.
    const std::string bytes(sab.begin(), sab.end());
    EXPECT_NE(bytes.find("\x07\x14" "ASM 231.5.0.1200 OSX"), std::string::npos);
    EXPECT_NE(bytes.find("\x0d\x09" "asmheader\x0c\xff\xff\xff\xff\x04\xff\xff\xff\xff\x07\x0c" "231.5.0.1200\x11"),
              std::string::npos);
    EXPECT_EQ(tagsOf(sab, "straight-curve"),
              std::string(c.sat[19].find(" I I") == std::string::npos ? "\x0c\x13\x14\x0a\x06\x0a\x06" : "\x0c\x13\x14\x0b\x0b"));
    const std::vector<std::string> back = satOfSat(c.sat);
    ASSERT_EQ(back.size(), c.sat.size() + 1);  // the end's name
    EXPECT_EQ(back[0], "700 0 1 0 ");
    EXPECT_EQ(back[3], "body $-1 -1 $-1 $1 $-1 $-1 #");
    EXPECT_EQ(back[7], "persubent-acadSolidHistory-attrib $-1 -1 $-1 $-1 $3 1 2 1000000000 1001 #");
    EXPECT_EQ(back[13], c.edge);
    EXPECT_EQ(back[14], "edge $-1 -1 $-1 $15 0 $17 3 $8 $18 forward @7 unknown #");
    EXPECT_EQ(back[17], "vertex $-1 -1 $-1 $10 $20 #");
    EXPECT_EQ(back[23], "point $-1 -1 $-1 0 0 0 #");
  }
}

// Text of version 700 gives a vertex no integer after its edge; the binary
// form gives it which end of that edge the vertex is, 0 its start and 1 its
// end (a closed edge's one vertex its start), as the 2013 generation's
// modeller does.
TEST(DxfModeller, AVertexTellsWhichEndOfItsEdgeItIs)
{
  // The square's edge open: from its vertex (record 8) to another (record 11) at the same point.
  std::vector<std::string> open = squareSat();
  open[10] = "edge $-1 -1 $-1 $8 0 $11 6.2831853071795862 $6 $9 forward @7 unknown #";
  open.insert(open.end() - 1, "vertex $-1 -1 $-1 $7 $10 #");
  // The other way round: the edge from record 11 to record 8.
  std::vector<std::string> reversed = open;
  reversed[10] = "edge $-1 -1 $-1 $11 0 $8 6.2831853071795862 $6 $9 forward @7 unknown #";
  const struct
  {
    const char* name;
    std::vector<std::string> sat;
    std::vector<OdInt32> ends;  // of the vertices in order
  } cases[] = {
    {"closed edge", squareSat(), {0}},
    {"open edge", open, {0, 1}},
    {"open edge, from the other vertex", reversed, {1, 0}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<OdUInt8> sab;
    std::string why;
    ASSERT_TRUE(OdDbDxfModeller::sabOfSat(c.sat, sab, why)) << why;
    const std::string bytes(sab.begin(), sab.end());
    // After the name and the head (attributes, history): two pointers, then the integer (0x04).
    const std::string name = "\x0d\x06vertex";
    std::vector<OdInt32> ends;
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1))
    {
      const size_t k = at + name.size() + 20;
      ASSERT_LT(k + 4, bytes.size());
      EXPECT_EQ(bytes[k], '\x04');
      OdInt32 end = 0;
      for (int b = 3; b >= 0; --b)
        end = OdInt32(OdUInt32(end) << 8 | OdUInt8(bytes[k + 1 + size_t(b)]));
      ends.push_back(end);
    }
    EXPECT_EQ(ends, c.ends);
    const std::vector<std::string> back = satOfSat(c.sat);
    ASSERT_EQ(back.size(), c.sat.size());
    for (size_t i = 3; i < back.size(); ++i)
      EXPECT_EQ(back[i].substr(0, back[i].find_last_not_of(' ') + 1),
                c.sat[i].substr(0, c.sat[i].find_last_not_of(' ') + 1));
  }
}

// The records of curved faces and edges (cylinders and cones, spheres, tori,
// circles and ellipses; finite and infinite bounds) come back through the
// binary form, their numbers and words as they were, and the binary form
// types each field: positions 0x13, directions and axes 0x14, the numbers
// 0x06, the sense and each bound a choice (0x0A, 0x0B).
TEST(DxfModeller, CurvedRecordsComeBackThroughTheBinaryForm)
{
  const std::string circle = "ellipse-curve $-1 -1 $-1 2 3 0 0 0 1 5 0 0 1 I I #";
  const struct
  {
    const char* name;
    std::string surface, curve;
    std::string tokens;  // the binary surface record's tags after its name and head
  } cases[] = {
    {"cylinder", "cone-surface $-1 -1 $-1 2 3 0 0 0 1 5 0 0 1 I I 0 1 5 forward I I F 0 F 10 #", circle,
     "\x0c\x13\x14\x14\x06\x0b\x0b\x06\x06\x06\x0b\x0b\x0b\x0a\x06\x0a\x06"},
    {"cone, reversed", "cone-surface $-1 -1 $-1 0 0 0 0 0 -1 4 0 0 0.5 I I 0.6 -0.8 4 reversed I I I I #",
     "ellipse-curve $-1 -1 $-1 0 0 0 0 0 -1 4 0 0 0.5 F 0 F 6.2831853071795862 #",
     "\x0c\x13\x14\x14\x06\x0b\x0b\x06\x06\x06\x0a\x0b\x0b\x0b\x0b"},
    {"sphere", "sphere-surface $-1 -1 $-1 20 0 -1.25 4 1 0 0 0 0 1 forward_v I I I I #", circle,
     "\x0c\x13\x06\x14\x14\x0b\x0b\x0b\x0b\x0b"},
    {"torus", "torus-surface $-1 -1 $-1 0 20 0 0 0 1 6 1.5 1 0 0 reverse_v F -3.1415926535897931 F 3.1415926535897931 I I #",
     circle, "\x0c\x13\x14\x06\x06\x14\x0a\x0a\x06\x0a\x06\x0b\x0b"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> sat = squareSatWith(c.surface, c.curve);
    const std::vector<std::string> back = satOfSat(sat);
    ASSERT_EQ(back.size(), sat.size());
    EXPECT_EQ(back[8], c.surface);
    EXPECT_EQ(back[12], c.curve);
    std::vector<OdUInt8> sab;
    std::string why;
    ASSERT_TRUE(OdDbDxfModeller::sabOfSat(sat, sab, why)) << why;
    // The surface record: its name, the head (attributes 0x0C, history 0x04), then its values and the end.
    const std::string bytes(sab.begin(), sab.end());
    const std::string kind = c.surface.substr(0, c.surface.find('-'));
    const std::string name = std::string("\x0e") + char(kind.size()) + kind + "\x0d\x07surface";
    const size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    std::string tags;
    size_t k = at + name.size() + 10;  // after the head's two values
    while (k < bytes.size() && bytes[k] != '\x11')
    {
      const char tag = bytes[k];
      tags.push_back(tag);
      k += 1 + (tag == '\x0c' || tag == '\x04' ? 4 : tag == '\x06' ? 8 : tag == '\x13' || tag == '\x14' ? 24 : 0);
    }
    EXPECT_EQ(tags, c.tokens);
  }
}

// What is not converted is refused with the reason: a version before 700 but 400,
// history, a kind of record whose fields are not known here, a word, a
// number or a character where the kind has none, a pointer past the data, a
// cut short binary form or one of values its kind's text would not give.
TEST(DxfModeller, DataThatIsNotConvertedIsRefusedWithTheReason)
{
  auto edited = [](size_t line, const std::string& text) {
    std::vector<std::string> sat = squareSat();
    sat[line] = text;
    return sat;
  };
  const struct
  {
    const char* name;
    std::vector<std::string> sat;
    const char* why;
  } cases[] = {
    {"version 300", {"300 0 1 0", "@8 ASM-BODY @3 1.0 @0 ", "1 1e-06 1e-10", "End-of-ACIS-data"},
     "older than 700 and not 400"},
    {"version 400 of no modeller's header", {"400 0 1 0", "16 ASM-BODY 1.0 0 -1 #", "End-of-ACIS-data"},
     "second line is no three strings"},
    {"history", edited(0, "700 0 1 1 "), "history"},
    {"unknown kind", edited(8, "spline-surface $-1 -1 $-1 forward { exactsur nubs 3 3 } I I I I #"),
     "spline-surface"},
    {"a cone without its u's scale",
     edited(8, "cone-surface $-1 -1 $-1 0 0 0 0 0 1 5 0 0 1 I I 0 1 forward I I I I #"), "cut short"},
    {"an attribute's number that is no integer",
     edited(13, "persubent-acadSolidHistory-attrib $-1 -1 $-1 $-1 $4 1 1.5 #"), "where its kind has a 32-bit integer"},
    {"an attribute's integer of more than 32 bits",
     edited(13, "persubent-acadSolidHistory-attrib $-1 -1 $-1 $-1 $4 1 4294967296 #"), "a 32-bit integer"},
    {"a history number of more than 32 bits", edited(13, "point $-1 4294967296 $-1 1.5 -2 0.125 #"), "no history number"},
    {"a sphere's word of another kind", edited(8, "sphere-surface $-1 -1 $-1 0 0 0 4 1 0 0 0 0 1 forward I I I I #"),
     "the word forward"},
    {"unknown word", edited(6, "face $-1 -1 $-1 $-1 $4 $2 $-1 $5 sideways single #"), "sideways"},
    {"number too many", edited(13, "point $-1 -1 $-1 1.5 -2 0.125 7 #"), "more numbers"},
    {"pointer past the data", edited(4, "lump $-1 -1 $-1 $-1 $99 $0 #"), "points past the data"},
    {"no end", edited(14, ""), "does not end"},
    {"a pointer to the asmheader",
     {"21500 0 1 0 ", "16 Landscape Studio 20 ASM 223.0.1.1930 OSX 0 ", "1 9.999999999999999547e-07 1e-10 ",
      "asmheader $-1 -1 @12 223.0.1.1930 #", "body $-1 -1 $-1 $0 $-1 $-1 #", "End-of-ASM-data "},
     "points to the asmheader"},
    {"a control character", edited(13, "point $-1 -1 $-1 1.5 \x01 0.125 #"), "a character the text form does not give"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<OdUInt8> sab;
    std::string why;
    EXPECT_FALSE(OdDbDxfModeller::sabOfSat(c.sat, sab, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  std::vector<OdUInt8> sab;
  std::string why;
  ASSERT_TRUE(OdDbDxfModeller::sabOfSat(squareSat(), sab, why)) << why;
  std::vector<std::string> lines;
  for (const size_t cut : {size_t(0), size_t(10), size_t(40), sab.size() / 2, sab.size() - 1})
  {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(OdDbDxfModeller::satOfSab(sab.data(), cut, lines, why));
  }
  // A point record before the end holding, after its head, what the text form would not give back.
  const std::string head("\x0d\x05point\x0c\xff\xff\xff\xff\x04\xff\xff\xff\xff", 17);
  const struct
  {
    const char* name;
    std::string values;
    const char* why;
  } records[] = {
    {"a tag not converted", std::string("\x15\0\0\0\0", 5), "tag 21"},
    {"a double for its position", std::string("\x06\0\0\0\0\0\0\0\0", 9), "a number where its kind has none"},
    {"an integer", std::string("\x04\0\0\0\0", 5), "a value its kind has not"},
    {"a choice", std::string("\x0a", 1), "more choices"},
  };
  for (const auto& c : records)
  {
    SCOPED_TRACE(c.name);
    const std::string record = head + c.values + "\x11";
    std::vector<OdUInt8> damaged = sab;
    damaged.insert(damaged.end() - 20, record.begin(), record.end());
    EXPECT_FALSE(OdDbDxfModeller::satOfSab(damaged.data(), damaged.size(), lines, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// DXF's encoding of the text: a character but the space as 159 less it, the
// caret it gives for "A" written "^ " (a binary file's "^" and a space read
// alike), lines longer than 255 characters continued in 3 items.
TEST(DxfModeller, TextLinesAreEncodedAsDxfEncodesThem)
{
  const std::vector<std::string> lines{"16 ASM-BODY 1.0 #", std::string(300, 'A') + " end"};
  OdDbDxfModeller::Items items;
  OdDbDxfModeller::encodedItems(lines, items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (std::pair<int, std::string>(1, "ni ^ LRr]P[F nqo |")));
  EXPECT_EQ(items[1].first, 1);
  EXPECT_EQ(items[2].first, 3);
  std::vector<std::string> back;
  ASSERT_TRUE(OdDbDxfModeller::decodedLines(items, 0, items.size(), back));
  EXPECT_EQ(back, lines);
  EXPECT_FALSE(OdDbDxfModeller::caretsSpaced(items, 0, items.size()));
  // As a binary file gives it: each caret with the encoding's space after it.
  const OdDbDxfModeller::Items binary{{1, "ni ^  LRr]P[F nqo |"}};
  EXPECT_TRUE(OdDbDxfModeller::caretsSpaced(binary, 0, 1));
  ASSERT_TRUE(OdDbDxfModeller::decodedLines(binary, 0, 1, back));
  EXPECT_EQ(back, std::vector<std::string>{lines[0]});
  items.emplace_back(1, "^I");  // a tab, which the encoding never gives
  EXPECT_FALSE(OdDbDxfModeller::decodedLines(items, 0, items.size(), back));
}

// A solid and a region of files of R2000 and R2010 (ASCII and binary, in
// model space and in a block placed twice at survey coordinates), saved as
// DXF of the 2013 generation (also after a drawing file), and of R2013 saved
// as R2000, and of a binary R2010 file saved as R2000: ezdxf reads the same
// bodies of the copy, its faces and records, and the copy read here again
// and saved in its own generation, and in the original's, still gives them;
// so too of a cylinder, a sphere and a torus of R2000 and of a binary R2010 file.
TEST_F(DxfModellerTest, SolidsComeIntoTheOtherGenerationsForm)
{
  const struct
  {
    const char* file;
    OdDb::DwgVersion version;
    bool throughDrawing;
    const char* has;  // what the copy holds that the original had not
    int entities;     // ezdxf compares (the solids, in a block placed twice the references too)
    int solids = 2;   // of them those of modeller data
  } cases[] = {
    {"kept/solids-R2000.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 2},
    {"kept/solids-R2010.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 2},
    {"kept/solids-R2010.dxf", OdDb::kDHL_CURRENT, true, "ACDSDATA", 2},
    {"kept/solids-binary-R2010.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 2},
    {"kept/solids-in-block-R2010.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 4},
    {"kept/solids-R2013.dxf", OdDb::kDHL_1015, false, "\n 70\n1\n  1\n", 2},
    // The same generation: the text a binary file gave as text files spell it.
    {"kept/solids-binary-R2010.dxf", OdDb::kDHL_1015, false, "\n 70\n1\n  1\n", 2},
    // A cylinder, a sphere and a torus (cone-, sphere-, torus-surface, ellipse-curve).
    {"kept/curved-solids-R2000.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 3, 3},
    {"kept/curved-solids-R2000.dxf", OdDb::kDHL_CURRENT, true, "ACDSDATA", 3, 3},
    {"kept/curved-solids-binary-R2010.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 3, 3},
    // Text of version 400, as the 2000 generation's modeller writes it: a box and a triangle region.
    {"kept/solids-400-R2000.dxf", OdDb::kDHL_CURRENT, false, "ACDSDATA", 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.file) + (c.throughDrawing ? " through a drawing" : ""));
    const QString original = fixture(c.file);
    OdDbDatabasePtr pDb = read(original);
    ASSERT_FALSE(pDb.isNull());
    if (c.throughDrawing)
    {
      const OdString drawing = tempFile("solids.dwg");
      pDb->writeFile(drawing, OdDb::kDwg);
      pDb = read(drawing.toQString());
    }
    m_runtime->services().warnings.clear();
    const QString copy = written(pDb, "copy.dxf", c.version);
    EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
    EXPECT_FALSE(readFile(original).contains(c.has));
    EXPECT_TRUE(readFile(copy).contains(c.has));
    const bool across = (c.version == OdDb::kDHL_1015) == readFile(original).contains("ACDSDATA");
    const int shapes = across ? c.solids : 0;
    expectSameBodies(original, copy, c.entities, shapes);

    OdDbDatabasePtr pBack = read(copy);
    ASSERT_FALSE(pBack.isNull());
    EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
    EXPECT_EQ(kvnModelSpaceOf(pBack).size(), size_t(c.solids));
    const QString again = written(pBack, "again.dxf", c.version);
    expectSameBodies(original, again, c.entities, shapes);
    if (!across)
      continue;
    // The copy saved in the original's generation again: its data of the copy's other form.
    const QString home = written(pBack, "home.dxf", c.version == OdDb::kDHL_1015 ? OdDb::kDHL_CURRENT : OdDb::kDHL_1015);
    EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
    expectSameBodies(copy, home, c.entities, c.solids);
  }
}

// Modeller text of the older generations that does not convert to the
// binary form (the fake version 400 data of ezdxf's samples, version 106 of
// R13 and R14 with a record of a kind not known here) is never written as
// text into a file of the 2013 generation, where no reader looks for it: the
// file is written as R2000, the generation of the data's form, told once
// with the first one's reason; ezdxf reads every entity of it as the
// original's, its data among them.
TEST_F(DxfModellerTest, DataNotConvertedIsWrittenInTheGenerationOfItsForm)
{
  const struct
  {
    const char* file;
    const char* why;
  } cases[] = {{"kept/surfaces.dxf", "the header's second line is no three strings"},
               {"kept/solids-106-R2000.dxf", "older than 700 and not 400"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    OdDbDatabasePtr pDb = read(fixture(c.file));
    ASSERT_FALSE(pDb.isNull());
    m_runtime->services().warnings.clear();
    const QString copy = written(pDb, "copy.dxf", OdDb::kDHL_CURRENT);
    ASSERT_EQ(m_runtime->services().warnings.size(), 1u);
    const std::string& told = m_runtime->services().warnings.front();
    EXPECT_NE(told.find("written as R2000 (AC1015)"), std::string::npos) << told;
    EXPECT_NE(told.find(c.why), std::string::npos) << told;
    const QByteArray text = readFile(copy);
    EXPECT_TRUE(text.contains("$ACADVER\n  1\nAC1015\n"));
    EXPECT_FALSE(text.contains("ACDSDATA"));
    const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(fixture(c.file), copy);
    KVN_DXF_CHECK_REQUIRED(compared);
    ASSERT_TRUE(compared.ok) << compared.error.toStdString();
    EXPECT_EQ(compared.json.value("compared").toInt(), compared.json.value("equal").toInt())
      << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(2000).toStdString();
  }
}
