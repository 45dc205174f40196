// The PTF reader on small files: tokens and typed reads, the header and the
// record grammar, loops cleaned and checked, groups and library files.
#include "kvnPtfReader.h"
#include "kvnPtfTestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <random>

namespace
{
// The framework builds a new fixture for each test, so every test has a folder of its own and can
// reuse the name t.ptf. Within one test a second write under the default name replaces the first
// file, so files that must exist together need different names.
class PtfReaderTest : public ::testing::Test
{
protected:
  // The header is left off by default because the token tests need the bytes exactly as given. A
  // failed write is reported as a test failure, but the path is still returned and the test goes
  // on.
  QString file(const QByteArray& bytes, bool header = false, const QString& name = QStringLiteral("t.ptf"))
  {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(writePtf(path, bytes, header));
    return path;
  }
  // The token reader takes a narrow path in the file system's encoding while readPtfDocument takes
  // a wide one, hence two conversions in this fixture.
  static std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }
  PtfDocument read(const QByteArray& body, const QString& name = QStringLiteral("t.ptf"))
  {
    PtfDocument document;
    readPtfDocument(document, file(body, true, name).toStdWString());
    return document;
  }
  // Deleted with its contents when the fixture is destroyed. Documents written here find library
  // files in its sub-folders.
  QTemporaryDir m_dir;
};

TEST_F(PtfReaderTest, TokensEndAtTheSeparatorsAndComeInOrderAcrossBlocks)
{
  // The length is given because the text holds a NUL, where a plain C string would end; 17 counts
  // the 16 characters and the literal's closing NUL. A space is no separator, so "a b" stays one
  // token, and runs of separators give no empty tokens.
  PtfTokenReader r(local(file(QByteArray("\n\na b\tc\rd/e\0f\n\n/", 17))));
  std::vector<std::string> tokens;
  // atEnd() must see past trailing separators: were it to answer false before the last newlines
  // and slash, next() would throw here.
  while (!r.atEnd())
    tokens.push_back(r.next());
  EXPECT_EQ(tokens, (std::vector<std::string>{"a b", "c", "d", "e", "f"}));
  EXPECT_THROW(r.next(), PtfException);

  // Even numbers are followed by a slash and odd ones by a newline, 5060 bytes in all. Because the
  // tokens count upwards, a byte lost or doubled while reading on shows as a wrong number.
  QByteArray many;
  for (int i = 0; i < 1234; ++i)
    many += QByteArray::number(i) + (i % 2 ? "\n" : "/");
  PtfTokenReader blocks(local(file(many)));
  int expected = 0;
  // ASSERT rather than EXPECT, so that one slip ends the test instead of failing again for the
  // tokens after it.
  while (!blocks.atEnd())
    ASSERT_EQ(blocks.next(), std::to_string(expected++));
  // The loop alone would pass a reader that stops too early; the count shows that the last token
  // was reached.
  EXPECT_EQ(expected, 1234);

  // A token past the limit is malformed, with the line it starts on.
  try
  {
    PtfTokenReader huge(local(file("x\n" + QByteArray(int(kPtfMaxTokenLength) + 1, 'a'))));
    huge.next();
    huge.next();
    FAIL() << "no exception";
  }
  catch (const PtfException& e)
  {
    EXPECT_EQ(e.code(), 1);
    EXPECT_EQ(e.line(), 2);
  }
  // A file that cannot be opened gives no tokens.
  PtfTokenReader none(local(m_dir.filePath(QStringLiteral("missing.ptf"))));
  EXPECT_TRUE(none.atEnd());
}

// One table drives the typed reads: each row writes its own file, runs one read, and then checks
// both the outcome and the token left for the next read.
TEST_F(PtfReaderTest, TypedReadsTakeWhatTheyShouldAndRefuseTheRest)
{
  struct Row
  {
    const char* tokens;
    std::function<void(PtfTokenReader&)> read;
    bool throws;
    const char* left;  // the next token after the read ("" at the end)
  };
  // The lambdas store into these by reference, so a value outlives its read and can be compared
  // right after it, by row number.
  int i = 0;
  double d = 0.0;
  bool yes = false;
  PtfRgb rgb{};
  // The checks below address rows by position, so a row inserted in the middle shifts them. A
  // refused token stays unread, as "abc" does, so that another read can try it; smallInteger is
  // different, taking the "4" before it refuses it, which leaves nothing.
  const Row rows[] = {
    {"007\nx", [&](PtfTokenReader& r) { i = r.integer(); }, false, "x"},
    {"0\nx", [&](PtfTokenReader& r) { i = r.integer(); }, false, "x"},
    {"-0", [&](PtfTokenReader& r) { r.integer(); }, true, "-0"},
    {"abc", [&](PtfTokenReader& r) { r.integer(); }, true, "abc"},
    {"12abc", [&](PtfTokenReader& r) { i = r.integer(); }, false, ""},
    {"99999999999", [&](PtfTokenReader& r) { r.integer(); }, true, "99999999999"},
    {"", [&](PtfTokenReader& r) { r.integer(); }, true, ""},
    {"Group", [&](PtfTokenReader& r) { EXPECT_FALSE(r.optionalInteger(i)); }, false, "Group"},
    {"", [&](PtfTokenReader& r) { EXPECT_FALSE(r.optionalInteger(i)); }, false, ""},
    {"-0.0000", [&](PtfTokenReader& r) { d = r.number(); }, false, ""},
    {"0.0000", [&](PtfTokenReader& r) { d = r.number(); }, false, ""},
    {"1.5e3", [&](PtfTokenReader& r) { d = r.number(); }, false, ""},
    {"abc", [&](PtfTokenReader& r) { r.number(); }, true, "abc"},
    {"1e999", [&](PtfTokenReader& r) { r.number(); }, true, "1e999"},
    {"abc", [&](PtfTokenReader& r) { EXPECT_FALSE(r.optionalNumber(d)); }, false, "abc"},
    {"Yes", [&](PtfTokenReader& r) { yes = r.yesNo(); }, false, ""},
    {"yes", [&](PtfTokenReader& r) { r.yesNo(); }, true, "yes"},
    {"2", [&](PtfTokenReader& r) { i = r.smallInteger(); }, false, ""},
    {"4", [&](PtfTokenReader& r) { r.smallInteger(); }, true, ""},
    {"100\n50\n0\nx", [&](PtfTokenReader& r) { rgb = r.colour(); }, false, "x"},
    {"100\nq", [&](PtfTokenReader& r) { rgb = r.colour(); }, false, "q"},
    {"K", [&](PtfTokenReader& r) { r.keyword("K"); }, false, ""},
    {"L", [&](PtfTokenReader& r) { r.keyword("K"); }, true, "L"},
    {"L", [&](PtfTokenReader& r) { EXPECT_FALSE(r.optionalKeyword("K")); }, false, "L"},
  };
  const int ints[] = {7, 0};
  int row = 0;
  for (const Row& c : rows)
  {
    PtfTokenReader r(local(file(c.tokens)));
    if (c.throws)
    {
      EXPECT_THROW(c.read(r), PtfException) << c.tokens;
    }
    else
    {
      EXPECT_NO_THROW(c.read(r)) << c.tokens;
    }
    // The end is told as an empty string, so "" in the table means that nothing is left. This runs
    // after a throw as well, since the position after a refusal is part of what is tested.
    EXPECT_EQ(r.atEnd() ? std::string() : r.peek(), c.left) << c.tokens;
    if (row < 2)
    {
      EXPECT_EQ(i, ints[row]);
    }
    // Leading digits are enough: "12abc" gives 12 and the whole token is used up, letters
    // included.
    if (row == 4)
    {
      EXPECT_EQ(i, 12);
    }
    // Negative zero compares equal to zero, so only the sign bit shows that "-0.0000" was turned
    // into plain 0.
    if (row == 9 || row == 10)
    {
      EXPECT_FALSE(std::signbit(d)) << c.tokens;
    }
    if (row == 11)
    {
      EXPECT_EQ(d, 1500.0);
    }
    if (row == 15)
    {
      EXPECT_TRUE(yes);
    }
    if (row == 17)
    {
      EXPECT_EQ(i, 2);
    }
    // Three integers are percentages scaled to 255: 100 gives 255, 50 gives 127.5 and so 128, 0
    // stays 0.
    if (row == 19)
    {
      EXPECT_EQ(rgb, (PtfRgb{{255, 128, 0}}));
    }
    // With fewer than three integers nothing is scaled: the 100 is kept as it is, the other two
    // parts are 0, and "q" stays for the next read.
    if (row == 20)
    {
      EXPECT_EQ(rgb, (PtfRgb{{100, 0, 0}}));
    }
    ++row;
  }
}

TEST_F(PtfReaderTest, TheHeaderIsRequiredWordForWord)
{
  // The texts break at successive places: nothing at all, half of the first line, then an
  // unaccepted distance unit, angular unit and coordinate system.
  const char* broken[] = {
    "",
    "Begin\n",
    "Begin PTF\nDistance Units\nFeet\n",
    "Begin PTF\nDistance Units\nMeters\nAngular Units\nRadians\n",
    "Begin PTF\nDistance Units\nMeters\nAngular Units\nDecDegrees\nCoordinates\nSpherical\n",
  };
  for (const char* text : broken)
  {
    PtfDocument document;
    EXPECT_THROW(readPtfDocument(document, file(text).toStdWString()), PtfException) << text;
  }
  PtfDocument ok;
  readPtfDocument(ok, file("Begin PTF\nDistance Units\nDecinches\nAngular Units\nDecDegrees\nCoordinates\nPolar\n")
                        .toStdWString());
  // The words become numbers: both Decinches and Polar are stored as 2.
  EXPECT_EQ(ok.distanceUnit, 2);
  EXPECT_EQ(ok.coordinates, 2);
}

TEST_F(PtfReaderTest, RecordsSetTheirValuesAndUnknownTokensAreSkipped)
{
  // One document passes through many records. "Comment" begins no known record and is skipped,
  // "Layer #" comes twice with the same number, and another "Layer #" stands after "End PTF" to
  // show that reading has stopped.
  const PtfDocument d = read("Comment\nFill Pattern\nGroup\nName\nG\n# Objects\n0\n"
                             "View\nRight\nMode\nDraft\nVectorCoordSys\nDA\ndXdY\nLayer #\n3\nLayer #\n3\n"
                             "Pen Color (R G B)\n100\n0\n0\nFill Color (R G B)\n100\nx\n"
                             "Render Sun & Artificial Light\nYes\nNo\nRender View Point\n1\n2\n3\n4\n5\n"
                             "AddPNGMaterial\nGold Leaf\n0.5\n1\n2\n3\n25\nEnd PTF\nLayer #\n9\n");
  // "Group" follows where a number could stand; the pattern is 0 and the word is not swallowed as
  // its value.
  EXPECT_EQ(d.fillPattern, 0);
  EXPECT_EQ(d.view, 6);
  EXPECT_EQ(d.mode, 2);
  // The two words after the record name are stored as a pair of codes: DA as 2 and dXdY as 3.
  EXPECT_EQ(d.vectorCoordSys, (std::array<int, 2>{{2, 3}}));
  EXPECT_EQ(d.layerNumbers, (std::set<int>{3}));
  EXPECT_EQ(d.currentPenColor, (PtfRgb{{255, 0, 0}}));
  // The fill colour breaks off at "x" after one number, so its 100 stays unscaled, while the
  // complete pen colour above turns 100 into 255.
  EXPECT_EQ(d.fillColor, (PtfRgb{{100, 0, 0}}));
  EXPECT_TRUE(d.render.sunAndArtificialLight[0]);
  EXPECT_EQ(d.render.viewPoint[4], 5.0);
  ASSERT_EQ(d.pngMaterials.size(), 1u);
  EXPECT_EQ(d.pngMaterials[0]->name, "Gold Leaf");
  EXPECT_EQ(d.pngMaterials[0]->transparency, 25);
  // "End PTF" ends the reading; a file without it is read to its end.
  EXPECT_EQ(d.currentLayer, 3);
  EXPECT_EQ(read("Layer #\n4\n").currentLayer, 4);
  // An unknown word is skipped where a record could begin, but inside a known record it is an
  // error, and so is a negative layer number.
  EXPECT_THROW(read("View\nSideways\n"), PtfException);
  EXPECT_THROW(read("Layer #\n-2\n"), PtfException);
}

TEST_F(PtfReaderTest, ElementsKeepTheirAttributesAndLoopsAreCleanedAndChecked)
{
  // Points 1 to 4 are the corners of a unit square. Point 5 lies exactly on point 1, and point 6
  // is the square's centre, used for the hole.
  const QByteArray points = "# Points\n6\nPt# X Y Z\n1\n0\n0\n0\nPt# X Y Z\n2\n1\n0\n0\nPt# X Y Z\n3\n1\n1\n0\n"
                            "Pt# X Y Z\n4\n0\n1\n0\nPt# X Y Z\n5\n0\n0\n0\nPt# X Y Z\n6\n0.5\n0.5\n0\n";
  // Layer and pen colour are set before the element and must be carried into it. In a face record
  // the first number is 1 for an outer loop and 0 for a hole, then come the count and the point
  // numbers, which start at 1 in the file and at 0 in memory.
  const PtfDocument d = read(
    "Layer #\n2\nPen Color (R G B)\n0\n100\n0\n"
    "Object\n3DElement\nName\nE\nMaterial\nWood\nCylindrical\n2.5\nMaterial Vectors\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"
    "ObjectComponent\n1\n2\nstray\n" +
    points +
    // a hole before any face, then faces: closing duplicate, repeated index,
    // a point repeated at another index, two vertices, out of range, below 1
    "#Face #Pts List\n0\n3\n1\n2\n3\n"
    "#Face #Pts List\n1\n4\n1\n2\n3\n1\n"
    "#Face #Pts List\n1\n4\n1\n2\n2\n3\n"
    "#Face #Pts List\n1\n5\n1\n2\n5\n3\n4\n"
    "#Face #Pts List\n1\n2\n1\n2\n"
    "#Face #Pts List\n1\n3\n1\n2\n7\n"
    "#Face #Pts List\n1\n3\n0\n2\n3\n"
    "#Face #Pts List\n1\n3\n-3\n2\n3\n"
    "#Face #Pts List\n0\n3\n1\n2\n6\n"
    "Object\n3DElement\nName\nEmpty\n# Points\n0\n#Face #Pts List\n1\n2\n1\n2\n");
  // The second element has no points, so it is not kept.
  ASSERT_EQ(d.elements.size(), 1u);
  const Ptf3dElement& e = *d.elements[0];
  EXPECT_EQ(e.layer, 2);
  EXPECT_EQ(e.penColor, (PtfRgb{{0, 255, 0}}));
  EXPECT_EQ(e.materialName, "Wood");
  EXPECT_EQ(e.mappingKind, 4);
  EXPECT_EQ(e.cylinderValue, 2.5);
  EXPECT_EQ(e.mappingVectors[8], 9.0);
  // Of the eight outer loops and two holes, three outer loops remain. 1 2 3 1 loses its closing
  // entry, 1 2 2 3 its repeat, and 1 2 5 3 4 the point lying on point 1; the loops with two
  // vertices or with the indices 7, 0 and -3 are dropped.
  ASSERT_EQ(e.faces.size(), 3u);
  EXPECT_EQ(e.faces[0].outer, (PtfLoop{0, 1, 2}));
  EXPECT_EQ(e.faces[1].outer, (PtfLoop{0, 1, 2}));
  EXPECT_EQ(e.faces[2].outer, (PtfLoop{0, 1, 2, 3}));
  // The last hole comes after the dropped faces and goes to the last face that was kept.
  ASSERT_EQ(e.faces[2].holes.size(), 1u);
  // Three outer loops and one hole make 4; their lengths 3 + 3 + 4 + 3 make the 13 indices below.
  EXPECT_EQ(e.loopCount, 4);
  EXPECT_EQ(e.indexCount, 13);
}

TEST_F(PtfReaderTest, GroupsTakeTheirObjectsAndCloseTogether)
{
  // A library group of two objects, then a third element at top level.
  PtfDocument d = read("Library Object\nGroup\nName\nLib\n# Objects\n2\n" + ptfSquare("a") + ptfSquare("b") +
                       ptfSquare("c"));
  // The count of 2 closes the group after "b", which is why "c" lands in the document itself.
  // Defining a library group places no instance.
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_EQ(d.groups[0]->elements.size(), 2u);
  ASSERT_EQ(d.elements.size(), 1u);
  EXPECT_EQ(d.elements[0]->name, "c");
  EXPECT_TRUE(d.instances.empty());

  // Not registered: at the origin, no library flag, no current group.
  d = read("Group\nName\nPlain\nInsertion Point\n0\n0\n0\n# Objects\n1\n" + ptfSquare("a"));
  // The group is dissolved, and its element moves up into the document.
  EXPECT_TRUE(d.groups.empty());
  EXPECT_EQ(d.elements.size(), 1u);

  // Placed by its insertion point: registered, with an instance of its name;
  // the nested group is its last object and closes both; a dropped element
  // counts against the group.
  d = read("Group\nName\nOuter\nInsertion Point\n5\n0\n0\n# Objects\n2\n"
           "Object\n3DElement\nName\nBad\n# Points\n0\n"
           "Group\nName\nInner\n# Objects\n1\n" +
           ptfSquare("in") + ptfSquare("after"));
  // Outer expects two objects. Bad has no points but uses up the first place, and Inner is the
  // second; when "in" fills Inner, Outer is full too, so "after" is read at top level.
  ASSERT_EQ(d.groups.size(), 2u);
  EXPECT_EQ(d.groups[1]->parent, 0);
  EXPECT_EQ(d.groups[1]->elements.size(), 1u);
  ASSERT_EQ(d.instances.size(), 1u);
  EXPECT_EQ(d.instances[0]->name, "Outer");
  EXPECT_EQ(d.instances[0]->libraryOrigin[0], 5.0);
  ASSERT_EQ(d.elements.size(), 1u);
  EXPECT_EQ(d.elements[0]->name, "after");
}

// An element that does not read is left out with its reason and line, and
// counts against its group; the records after it read as if it were not there.
TEST_F(PtfReaderTest, AnElementThatDoesNotReadIsLeftOutAndTheRestRead)
{
  // The last field is a part of the message expected for the reason, not its full text.
  const struct { const char* name; QByteArray broken; const char* reason; } cases[] = {
    {"a letter for a coordinate", "Object\n3DElement\nName\nB\n# Points\n1\nPt# X Y Z\n1\nx\n0\n0\n", "number"},
    {"an unknown mapping", "Object\n3DElement\nName\nB\nMaterial\nWood\nSpherical\n", "expected words"},
    {"no point count", "Object\n3DElement\nName\nB\n# Points\nmany\nPt# X Y Z\n1\n0\n0\n0\n", "integer"},
    {"a face index of letters", "Object\n3DElement\nName\nB\n# Points\n3\nPt# X Y Z\n1\n0\n0\n0\nPt# X Y Z\n2\n1\n0\n0\n"
                                "Pt# X Y Z\n3\n1\n1\n0\n#Face #Pts List\n1\n3\n1\ntwo\n3\n", "integer"},
    {"no name", "Object\n3DElement\nLayer #\n4\n", "\"Name\" expected"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The broken record is placed twice, between A and C and as the first of the group's two
    // objects. It uses up a place in the group, so D fills the group and E falls outside.
    const PtfDocument d = read(ptfSquare("A") + c.broken + ptfSquare("C") +
                               "Group\nName\nG\nInsertion Point\n1\n0\n0\n# Objects\n2\n" + c.broken +
                               ptfSquare("D") + ptfSquare("E"));
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.elements[0]->name, "A");
    EXPECT_EQ(d.elements[1]->name, "C");
    EXPECT_EQ(d.elements[2]->name, "E") << "the broken element counted against its group";
    ASSERT_EQ(d.groups.size(), 1u);
    ASSERT_EQ(d.groups[0]->elements.size(), 1u);
    EXPECT_EQ(d.groups[0]->elements[0]->name, "D");
    EXPECT_EQ(d.elementsLeftOut, 2);
    EXPECT_NE(d.firstLeftOut.find(c.reason), std::string::npos) << d.firstLeftOut;
    EXPECT_GT(d.firstLeftOutLine, 20);
  }
  // A broken header still refuses the file.
  PtfDocument header;
  EXPECT_THROW(readPtfDocument(header, file("Begin PTF\nDistance Units\nFeet\n" + ptfSquare("A")).toStdWString()),
               PtfException);
}

// A library object is placed by two points: the first is its position, and the second less the
// first gives its direction, here (2,2,3) - (1,2,3) = (1,0,0).
QByteArray libraryInstance(const char* name)
{
  return QByteArray("Object\n3DLibrary\nName\n") + name +
         "\n# Points\n2\nPt# X Y Z\n1\n1\n2\n3\nPt# X Y Z\n2\n2\n2\n3\n";
}

TEST_F(PtfReaderTest, LibraryInstancesFindTheirGroupOrTheirFile)
{
  PtfDocument d = read("Library Object\nGroup\nName\nBench\nInsertion Point\n1\n1\n0\n# Objects\n1\n" +
                       ptfSquare("seat") + libraryInstance("Bench"));
  // The one instance comes from the library record; the origin it carries is the insertion point
  // of the group it names.
  ASSERT_EQ(d.instances.size(), 1u);
  EXPECT_EQ(d.instances[0]->libraryOrigin[0], 1.0);
  EXPECT_EQ(d.instances[0]->direction[0], 1.0);
  EXPECT_EQ(d.groups.size(), 1u);

  // Found in a sub-folder without regard to case; hidden folders are passed over.
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral(".hidden/chair.ptf")), ptfSquare("wrong") + ptfSquare("x")));
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/deep/chair.PTF")), ptfSquare("leg")));
  d = read(libraryInstance("Chair"));
  // The hidden file has two elements and this one a single "leg", so the size and the name tell
  // which of the two was read.
  ASSERT_EQ(d.groups.size(), 1u);
  ASSERT_EQ(d.groups[0]->elements.size(), 1u);
  EXPECT_EQ(d.groups[0]->elements[0]->name, "leg");
  EXPECT_TRUE(d.elements.empty());

  // Not found: an empty group.
  d = read(libraryInstance("Nowhere"));
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_TRUE(d.groups[0]->elements.empty());

  // A broken library file ends the reading of the file that names it, and
  // the failure names the library file.
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/Broken.ptf")), "View\nSideways\n"));
  try
  {
    // A bad element would merely be left out, but a bad record such as this View throws, and from
    // a library file it throws through the outer reading as well.
    read(libraryInstance("Broken"));
    FAIL() << "no exception";
  }
  catch (const PtfException& e)
  {
    EXPECT_TRUE(QString::fromStdWString(e.file()).endsWith(QStringLiteral("Broken.ptf")));
  }
}

TEST_F(PtfReaderTest, LibraryFilesThatNameThemselvesGiveEmptyGroups)
{
  // Directly, and through another file.
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("self.ptf")), ptfSquare("s") + libraryInstance("Self")));
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("a.ptf")), ptfSquare("a") + libraryInstance("B")));
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("b.ptf")), ptfSquare("b") + libraryInstance("A")));
  PtfDocument d;
  // The file opened directly counts as being read already, so its own name inside it gives a group
  // without elements rather than another reading.
  readPtfDocument(d, m_dir.filePath(QStringLiteral("self.ptf")).toStdWString());
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_TRUE(d.groups[0]->elements.empty());
  // A is read and gives its one element. The instance of B inside it adds no group to this
  // document.
  PtfDocument top = read(libraryInstance("A"), QStringLiteral("top.ptf"));
  ASSERT_EQ(top.groups.size(), 1u);
  EXPECT_EQ(top.groups[0]->elements.size(), 1u);

  // A chain deeper than the bound stops at the bound.
  for (int k = 0; k < kPtfMaxLibraryDepth + 4; ++k)
    ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("chain/L%1.ptf").arg(k)),
                         ptfSquare("p") + libraryInstance(QByteArray("L" + QByteArray::number(k + 1)).constData())));
  PtfDocument chain;
  // Each file names the next, four files past the bound. That the call returns is the main point;
  // the document holds just the group for L1.
  readPtfDocument(chain, m_dir.filePath(QStringLiteral("chain/L0.ptf")).toStdWString());
  EXPECT_EQ(chain.groups.size(), 1u);
}

TEST_F(PtfReaderTest, EachLibraryFileIsReadOncePerImportHoweverManyPathsLeadToIt)
{
  // A chain of diamonds: D<k> names L<k> and R<k>, both of which name D<k+1>;
  // read along every path that would be 2^depth readings of the last file
  // (the chain stays within the depth bound).
  const int depth = 6;
  // Three files are written per level, and the last D after the loop, which names nothing.
  for (int k = 0; k < depth; ++k)
  {
    const QByteArray next = "D" + QByteArray::number(k + 1);
    const QByteArray left = "L" + QByteArray::number(k), right = "R" + QByteArray::number(k);
    ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/D%1.ptf").arg(k)),
                         ptfSquare("d") + libraryInstance(left.constData()) + libraryInstance(right.constData())));
    ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/L%1.ptf").arg(k)),
                         ptfSquare("l") + libraryInstance(next.constData())));
    ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/R%1.ptf").arg(k)),
                         ptfSquare("r") + ptfSquare("r2") + libraryInstance(next.constData())));
  }
  ASSERT_TRUE(writePtf(m_dir.filePath(QStringLiteral("lib/D%1.ptf").arg(depth)), ptfSquare("end")));
  PtfDocument d = read(libraryInstance("D0") + libraryInstance("L0") + libraryInstance("R0"), QStringLiteral("top.ptf"));
  // 3 * 6 + 1 = 19 files. Along every path the last one would be read 64 times through D0 and 32
  // times each through L0 and R0.
  EXPECT_EQ(d.libraryFilesRead, 3 * depth + 1);
  // Each group still holds its file's own elements.
  ASSERT_EQ(d.groups.size(), 3u);
  EXPECT_EQ(d.groups[0]->elements.size(), 1u);
  EXPECT_EQ(d.groups[1]->elements.size(), 1u);
  ASSERT_EQ(d.groups[2]->elements.size(), 2u);
  EXPECT_EQ(d.groups[2]->elements[1]->name, "r2");
}

// Points at even steps lie at the radius given and those at odd steps at radius 1, with the angle
// growing steadily. For an even count the outline therefore never crosses itself.
std::vector<PtfPoint> starPoints(int n, double spikes)
{
  std::vector<PtfPoint> p;
  for (int i = 0; i < n; ++i)
  {
    const double a = 6.283185307179586 * i / n;
    const double r = (i % 2) ? 1.0 : spikes;
    p.push_back({{r * std::cos(a), r * std::sin(a), 0.0}});
  }
  return p;
}

TEST_F(PtfReaderTest, CheckPolygonGivesTheReasonsAndAgreesWithTheAllPairsTest)
{
  const std::vector<PtfPoint> square = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}, {{0, 0, 0}}};
  struct Row
  {
    PtfLoop loop;
    bool ok;
    const char* reason;
  };
  // The expected reasons are exact texts. Point 4 repeats point 0, so the edge that closes the
  // third loop has no length; in the fourth loop the diagonals 0-2 and 1-3 cross at (0.5, 0.5).
  const Row rows[] = {
    {{0, 1, 2, 3}, true, ""},
    {{0, 1}, false, "Polygon has less than 3 points!"},
    {{0, 1, 2, 3, 4}, false, "Found zero length edge in polygon!"},
    {{0, 2, 1, 3}, false, "Found intersecting edges in polygon!"},
  };
  for (const Row& r : rows)
  {
    // Filled beforehand, so that the first row also proves that a passing check clears the text.
    std::string reason = "x";
    EXPECT_EQ(checkPolygon(r.loop, square, reason, 1e-15), r.ok);
    EXPECT_EQ(reason, r.reason);
  }

  // The fixed seed repeats the same loops from run to run, so a failing trial number can be
  // traced. Sizes go from 3 to 14 points, and every third trial leaves the plane z = 0.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  for (int trial = 0; trial < 300; ++trial)
  {
    const int n = 3 + trial % 12;
    std::vector<PtfPoint> points;
    PtfLoop loop;
    for (int i = 0; i < n; ++i)
    {
      points.push_back({{coordinate(random), coordinate(random), trial % 3 == 0 ? coordinate(random) : 0.0}});
      loop.push_back(unsigned(i));
    }
    std::string a, b;
    EXPECT_EQ(checkPolygon(loop, points, a, 1e-15), checkPolygonAllPairs(loop, points, b, 1e-15)) << trial;
    EXPECT_EQ(a, b);
  }
  // Large loops: a star, and one crossing near the end.
  std::vector<PtfPoint> star = starPoints(2000, 2.0);
  PtfLoop all;
  for (unsigned i = 0; i < star.size(); ++i)
    all.push_back(i);
  std::string reason;
  EXPECT_TRUE(checkPolygon(all, star, reason, 1e-15));
  // Exchanging two entries makes the outline jump ahead and back late in the loop, so a check that
  // gave up early would miss the crossing.
  std::swap(all[1990], all[1995]);
  EXPECT_FALSE(checkPolygon(all, star, reason, 1e-15));
  EXPECT_FALSE(checkPolygonAllPairs(all, star, reason, 1e-15));
}

TEST_F(PtfReaderTest, CleanLoopDropsClosingAndCoincidentEntries)
{
  // Point 3 equals point 0, and point 4 is 1e-16 away from it, within the tolerance of 1e-15.
  const std::vector<PtfPoint> p = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 0, 0}}, {{1e-16, 0, 0}}, {{0, 2, 0}}};
  struct Row
  {
    PtfLoop in, out;
  };
  // In the third row 3 and 4 are dropped although neither stands next to 0, so an entry is
  // compared with more than its neighbour.
  const Row rows[] = {
    {{0, 1, 2, 0}, {0, 1, 2}},
    {{0, 1, 1, 2}, {0, 1, 2}},
    {{0, 1, 3, 2, 4, 5}, {0, 1, 2, 5}},
    {{}, {}},
  };
  for (const Row& r : rows)
  {
    PtfLoop loop = r.in;
    cleanLoop(loop, p, 1e-15);
    EXPECT_EQ(loop, r.out);
  }
}
} // namespace
