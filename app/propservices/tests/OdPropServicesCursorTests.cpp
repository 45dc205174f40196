// The DXF data cursor on the data of standard classes: group-code
// expressions, adding and removing items, value texts both ways.
#include "OdPropServicesTestSupport.h"

#include "OdqDxfDataCursor.h"

#include "OdDbDxfFiler.h"
#include "OdDbLayerTable.h"

namespace {

// Fixture for the cursor on real object data: each test starts from a fresh drawing. sectionCodes
// walks the raw chain without the cursor, so checks on the order and presence of items don't rest
// on the code under test.
class DxfCursor : public PropServicesTest
{
protected:
  void SetUp() override
  {
    PropServicesTest::SetUp();
    makeDrawing();
  }
  // The codes of a class's section, in order.
  static QList<int> sectionCodes(const OdResBufPtr& data, const QString& className)
  {
    // A 100 item opens a section and is not listed itself. For the chain 100 AcDbEntity, 8, 100
    // AcDbCircle, 40 the answer for "AcDbCircle" is just 40, because the flag is set anew at each
    // marker.
    QList<int> codes;
    bool in = false;
    for (OdResBuf* p = data.get(); p; p = p->nextPtr())
    {
      if (p->restype() == 100)
      {
        in = p->getString().toQString() == className;
        continue;
      }
      if (in)
        codes << p->restype();
    }
    return codes;
  }
};

TEST_F(DxfCursor, ClassesAndCodes)
{
  OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(m_arc);
  ASSERT_FALSE(data.isNull());
  OdqDxfDataCursor cursor(data, m_pDb.get());
  // A plain code is looked up in the selected class, so it can't be found before selectClass has
  // succeeded.
  EXPECT_FALSE(cursor.locateGroupCode(QStringLiteral("40"), false, QString()));  // no class yet
  EXPECT_FALSE(cursor.selectClass(QStringLiteral("AcDbLine")));
  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbArc")));
  EXPECT_FALSE(cursor.locateGroupCode(QStringLiteral("40"), false, QString()));  // the radius is the circle's
  // A class named in the expression overrides the selected one, and its "AcDb" may be left out:
  // "Circle:40" reaches the radius in the AcDbCircle section of the arc.
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("Circle:40"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("3"));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("AcDbCircle:10"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("0,0,0"));
  // The lookups in AcDbCircle did not change the selection: 51, the end angle, is found in AcDbArc
  // without selecting it again.
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("51"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("1.5"));
  EXPECT_FALSE(cursor.locateGroupCode(QStringLiteral("100"), false, QString()));
  EXPECT_FALSE(cursor.locateGroupCode(QStringLiteral("40 *"), false, QString()));
  EXPECT_FALSE(cursor.locateGroupCode(QStringLiteral("40 ]"), false, QString()));

  // nextGroupToken cuts one token from the front and changes both arguments: " Circle:10 rest"
  // answers "10", turns the class into the full "AcDbCircle" and leaves "rest" without the blank.
  QString cls = QStringLiteral("AcDbArc");
  QString expression = QStringLiteral(" Circle:10 rest");
  EXPECT_EQ(OdqDxfDataCursor::nextGroupToken(expression, cls), QStringLiteral("10"));
  EXPECT_EQ(cls, QStringLiteral("AcDbCircle"));
  EXPECT_EQ(expression, QStringLiteral("rest"));
  // A bracket is a token of its own, so a caller can tell where a list of alternatives starts.
  expression = QStringLiteral("[380 390]");
  EXPECT_EQ(OdqDxfDataCursor::nextGroupToken(expression, cls), QStringLiteral("["));
  EXPECT_EQ(expression, QStringLiteral("380 390]"));
}

TEST_F(DxfCursor, AlternativesWithAWantedCode)
{
  // A plot style by handle gives the entity a 390 item; the default style only 380.
  OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(m_circle);
  ASSERT_FALSE(data.isNull());
  // The entity section holds no 380 by default: add one for the test.
  {
    // This cursor changes the chain itself, not a copy. It ends with its block, and the cursors
    // made later on the same data find the 380 item.
    OdqDxfDataCursor add(data, m_pDb.get());
    ASSERT_TRUE(add.selectClass(QStringLiteral("AcDbEntity")));
    ASSERT_TRUE(add.locateGroupCode(QStringLiteral("380"), true, QString()));
    ASSERT_TRUE(add.setCurrentValueText(QStringLiteral("2")));
  }
  const QString expression = QStringLiteral("[380 390]");
  {
    OdqDxfDataCursor cursor(data, m_pDb.get());
    ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbEntity")));
    // With no wanted code the alternative that is present is taken. The next call wants 380, which
    // is there already, so nothing is exchanged even though adding is allowed.
    ASSERT_TRUE(cursor.locateGroupCode(expression, false, QString()));
    EXPECT_EQ(cursor.current()->restype(), 380);
    ASSERT_TRUE(cursor.locateGroupCode(expression, true, QStringLiteral("380")));
    EXPECT_EQ(cursor.current()->restype(), 380);
    EXPECT_TRUE(sectionCodes(data, QStringLiteral("AcDbEntity")).contains(380));
  }
  {
    OdqDxfDataCursor cursor(data, m_pDb.get());
    ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbEntity")));
    // Taken before the call because the chain is changed in place; afterwards the position of 380
    // would be lost.
    const QList<int> before = sectionCodes(data, QStringLiteral("AcDbEntity"));
    ASSERT_TRUE(cursor.locateGroupCode(expression, true, QStringLiteral("390")));
    EXPECT_EQ(cursor.current()->restype(), 390);
    QList<int> after = sectionCodes(data, QStringLiteral("AcDbEntity"));
    // The alternatives exclude each other: asking for 390 removes the 380 item instead of leaving
    // both.
    EXPECT_FALSE(after.contains(380));
    // The new item stands where the removed one was.
    EXPECT_EQ(after.indexOf(390), before.indexOf(380));
  }
}

// Works on a chain built by hand and a cursor without a database, so the layout of the items is
// exactly what the test needs. Code 41 occurs twice, as 3 inside the context block and as 4 behind
// it, to tell the two places apart.
TEST(DxfCursorIndex, ContextBlocksAndEmbeddedObjects)
{
  OdResBufPtr data = OdResBuf::newRb(100, OD_T("AcDbThing"));
  OdResBuf* last = data.get();
  // Moves the tail along with each item, so the items stand in the order of the calls.
  auto add = [&last](OdResBufPtr item) { last = last->setNext(item); };
  add(OdResBuf::newRb(40, 1.0));
  add(OdResBuf::newRb(300, OD_T("CONTEXT_DATA{")));
  add(OdResBuf::newRb(40, 2.0));
  add(OdResBuf::newRb(41, 3.0));
  add(OdResBuf::newRb(301, OD_T("}")));
  add(OdResBuf::newRb(41, 4.0));
  add(OdResBuf::newRb(101, OD_T("Embedded Object")));
  add(OdResBuf::newRb(42, 5.0));
  OdqDxfDataCursor cursor(data);
  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbThing")));
  // The block gets a key level of its own, named by the text of the 300 item without its brace;
  // its items are reached below that level.
  EXPECT_TRUE(cursor.hasKey(QStringLiteral("AcDbThing:CONTEXT_DATA")));
  EXPECT_TRUE(cursor.hasKey(QStringLiteral("AcDbThing:CONTEXT_DATA:41")));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("40"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("1"));
  // A plain code is never found inside the block.
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("41"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("4"));
  // Code 101 starts an embedded object, whose items get no key under its name.
  EXPECT_FALSE(cursor.hasKey(QStringLiteral("Embedded Object:42")));
}

TEST_F(DxfCursor, NextItemsAddedAndRemoved)
{
  OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(m_circle);
  OdqDxfDataCursor cursor(data, m_pDb.get());
  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbEntity")));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("62"), true, QString()));
  ASSERT_TRUE(cursor.setCurrentValueText(QStringLiteral("1")));
  // Looks at the place directly behind the current item and adds the code there. The new item
  // becomes the current one, which is why the next text lands in 420 and not in 62. The value is
  // 10 * 65536 + 20 * 256 + 30 = 660510.
  ASSERT_TRUE(cursor.locateNextGroupCode(QStringLiteral("420"), true, true));
  ASSERT_TRUE(cursor.setCurrentValueText(QStringLiteral("660510")));
  QList<int> codes = sectionCodes(data, QStringLiteral("AcDbEntity"));
  EXPECT_EQ(codes.indexOf(420), codes.indexOf(62) + 1);
  // Steps back to 62: the removal looks behind the current item, and that was 420 until now.
  // Asking for 430 fails and must leave 420 in place for the removal that follows.
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("62"), false, QString()));
  EXPECT_FALSE(cursor.removeNextGroupCode(QStringLiteral("430"), true));
  OdResBuf* predecessor = nullptr;
  EXPECT_TRUE(cursor.removeNextGroupCode(QStringLiteral("420"), true, &predecessor));
  // The predecessor handed back is the item before the removed one. It is still the cursor's
  // current item, so the cursor stays usable.
  EXPECT_EQ(predecessor, cursor.current());
  EXPECT_FALSE(sectionCodes(data, QStringLiteral("AcDbEntity")).contains(420));
  // Neither call may add an item: "x" is no number, and a 100 item would start a new section.
  EXPECT_FALSE(cursor.locateNextGroupCode(QStringLiteral("x"), true, true));
  EXPECT_FALSE(cursor.locateNextGroupCode(QStringLiteral("100"), true, true));
}

TEST_F(DxfCursor, ValueTextsOfEachKind)
{
  OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(m_line);
  OdqDxfDataCursor cursor(data, m_pDb.get());
  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbLine")));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("10"), false, QString()));
  EXPECT_EQ(cursor.currentValueText(), QStringLiteral("1,2,0"));
  // The rows run in order on one item, each starting from what the row before left. An empty or
  // missing part keeps its old coordinate: "1,,3" turns 1,2,0 into 1,2,3, then "7" replaces x
  // alone. Too many parts, no part at all or a part that is no number refuse the whole text,
  // leaving 7,2,3.
  struct PointCase
  {
    QString text;
    bool written;
    QString after;
  } points[] = {
    {"1,,3", true, "1,2,3"},
    {"7", true, "7,2,3"},
    {"1,2,3,4", false, "7,2,3"},
    {",,", false, "7,2,3"},
    {"a,2,3", false, "7,2,3"},
  };
  for (const PointCase& c : points)
  {
    EXPECT_EQ(cursor.setCurrentValueText(c.text), c.written) << c.text;
    EXPECT_EQ(cursor.currentValueText(), c.after) << c.text;
  }

  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbEntity")));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("370"), true, QString()));  // 16-bit
  // "-1" has to come first, since each later row expects to read it back. 70000 and -40000 lie
  // outside -32768 to 32767 and are reported apart from text that is no number.
  struct IntCase
  {
    QString text;
    OdqDxfDataCursor::WriteResult result;
  } ints[] = {
    {"-1", OdqDxfDataCursor::kWritten},
    {"70000", OdqDxfDataCursor::kOutOfRange},
    {"-40000", OdqDxfDataCursor::kOutOfRange},
    {"thin", OdqDxfDataCursor::kNotReadable},
  };
  for (const IntCase& c : ints)
  {
    EXPECT_EQ(cursor.writeCurrentValueText(c.text), c.result) << c.text;
    EXPECT_EQ(cursor.currentValueText(), QStringLiteral("-1")) << c.text;
  }

  // Pointer items: a handle of the drawing reads back the same; an unknown one is refused.
  ASSERT_TRUE(cursor.selectClass(QStringLiteral("AcDbEntity")));
  ASSERT_TRUE(cursor.locateGroupCode(QStringLiteral("347"), true, QString()));
  // Built in the form the cursor answers, upper-case hexadecimal without a prefix, so the two
  // texts can be compared directly.
  const QString layerHandle =
    QString::number(static_cast<qulonglong>(m_pDb->getLayerZeroId().getHandle().value()), 16).toUpper();
  ASSERT_TRUE(cursor.setCurrentValueText(layerHandle));
  EXPECT_EQ(cursor.currentValueText(), layerHandle);
  EXPECT_EQ(cursor.writeCurrentValueText(QStringLiteral("FFFFFF")), OdqDxfDataCursor::kUnknownHandle);
  EXPECT_EQ(cursor.currentValueText(), layerHandle);
}

} // namespace
