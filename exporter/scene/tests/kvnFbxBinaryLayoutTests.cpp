#include "kvnFbxBinaryLayout.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace
{
// A node of a hand-made file: its name, an int32 property when `value` is
// set, and its nested nodes.
struct Node
{
  QByteArray name;
  bool hasValue = false;
  int32_t value = 0;
  std::vector<Node> children;
};

void put(QByteArray& out, int at, uint64_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i, value >>= 8)
    out[at + i] = char(value & 0xFF);
}

void append(QByteArray& out, uint64_t value, int bytes)
{
  out.append(bytes, '\0');
  put(out, out.size() - bytes, value, bytes);
}

// The records as the general 3D library writes them: no null record after a
// nested list; `closed` writes them as the layout asks.
void writeNode(QByteArray& out, const Node& node, int word, bool closed)
{
  const int at = out.size();
  out.append(3 * word + 1, '\0');
  out.append(node.name);
  const int properties = out.size();
  if (node.hasValue)
  {
    out.append('I');
    append(out, uint32_t(node.value), 4);
  }
  const int propertiesSize = out.size() - properties;
  for (const Node& child : node.children)
    writeNode(out, child, word, closed);
  if (closed && (!node.children.empty() || propertiesSize == 0))
    out.append(3 * word + 1, '\0');
  put(out, at, uint64_t(out.size()), word);
  put(out, at + word, node.hasValue ? 1 : 0, word);
  put(out, at + 2 * word, uint64_t(propertiesSize), word);
  out[at + 3 * word] = char(node.name.size());
}

QByteArray fbxFile(const std::vector<Node>& top, uint32_t version, bool closed)
{
  const int word = version >= 7500 ? 8 : 4;
  QByteArray out("Kaydara FBX Binary  ", 20);
  out.append('\0').append('\x1a').append('\0');
  append(out, version, 4);
  for (const Node& node : top)
    writeNode(out, node, word, closed);
  out.append(3 * word + 1, '\0');
  out.append(QByteArray(16, '\xfa'));
  out.append(16 - out.size() % 16, '\0');
  out.append(4, '\0');
  append(out, version, 4);
  out.append(120, '\0');
  out.append(QByteArray(16, '\xf8'));
  return out;
}

// Objects { Geometry: 7 { Vertices: 1 } Model: 2 { } } Connections { }
std::vector<Node> scene()
{
  Node vertices{"Vertices", true, 1, {}};
  Node geometry{"Geometry", true, 7, {vertices}};
  Node model{"Model", true, 2, {}};
  Node objects{"Objects", false, 0, {geometry, model}};
  Node connections{"Connections", false, 0, {}};
  return {objects, connections};
}
} // namespace

// Both versions' records come out as the layout asks: every nested list and
// every empty record closed by a null record, the offsets moved with them,
// the footer aligned again; a file already closed stays as it is.
TEST(FbxBinaryLayout, NestedListsAreClosedByTheirNullRecords)
{
  for (const uint32_t version : {7400u, 7500u})
  {
    SCOPED_TRACE(version);
    const QByteArray expected = fbxFile(scene(), version, true);
    QByteArray out;
    QString error;
    ASSERT_TRUE(kvnFbxCloseNodeLists(fbxFile(scene(), version, false), out, error)) << error.toStdString();
    EXPECT_EQ(out.toHex().toStdString(), expected.toHex().toStdString());
    ASSERT_TRUE(kvnFbxCloseNodeLists(expected, out, error)) << error.toStdString();
    EXPECT_EQ(out, expected);
  }
}

TEST(FbxBinaryLayout, BrokenFilesAreRefused)
{
  const QByteArray good = fbxFile(scene(), 7500, false);
  const int firstEnd = 27;  // the first record's end offset
  Node deep{"N", true, 0, {}};
  for (int i = 0; i < 70; ++i)
    deep = Node{"N", true, i, {deep}};
  const struct
  {
    const char* name;
    std::function<QByteArray()> make;
    const char* message;
  } cases[] = {
    {"ASCII", [] { return QByteArray("; FBX 7.4.0 project file\n"); }, "not a binary FBX file"},
    {"cut in the header", [&] { return good.left(20); }, "not a binary FBX file"},
    {"cut in the records", [&] { return good.left(60); }, "out of its list"},
    {"an end offset past the file",
     [&] {
       QByteArray b = good;
       put(b, firstEnd, uint64_t(b.size()) + 1, 8);
       return b;
     },
     "out of its list"},
    {"an end offset before its name",
     [&] {
       QByteArray b = good;
       put(b, firstEnd, 30, 8);
       return b;
     },
     "out of its list"},
    {"no footer", [&] { return good.left(good.size() - 160); }, "footer is cut short"},
    {"nested too deep", [&] { return fbxFile({deep}, 7500, false); }, "nest deeper"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray out;
    QString error;
    EXPECT_FALSE(kvnFbxCloseNodeLists(c.make(), out, error));
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
  }
}
