// The text adapter and the placement tracker: what they change in the text
// and what the tracker draws, recorded.
#include "kvnDbTextRTF.h"
#include "kvnTextDrawingTest.h"
#include "kvnStringTracker.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGiRecorder.h"

#include <gtest/gtest.h>

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

// Adds to the base fixture a text that belongs to no block and a reader of what the tracker draws,
// so the tests can check markers and strings without a view.
class StringTrackerTest : public TextDrawingTest
{
protected:
  // The insertion point (1,2) and the alignment point (6,2) lie apart, so a marker drawn at the
  // wrong one of them fails the comparison.
  OdDbTextPtr newText(OdDb::TextHorzMode mode)
  {
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(m_pDb);
    text->setTextString(OD_T("Yew"));
    text->setPosition(OdGePoint3d(1, 2, 0));
    text->setAlignmentPoint(OdGePoint3d(6, 2, 0));
    text->setHorizontalMode(mode);
    return text;
  }
  struct Drawn
  {
    std::vector<OdGePoint3d> circles;
    int lines = 0;
    std::vector<std::string> texts;
  };
  // Plays the tracker's drawable into a recorder and sorts the records: circles are the point
  // markers, a polyline of exactly two points is the line between them. Records of other kinds or
  // sizes are ignored.
  static Drawn record(const StringTracker& tracker)
  {
    Drawn drawn;
    const OdGiRecordedGeometry rec = odgiRecordDrawable(tracker.drawable(), nullptr);
    for (const OdGiRecord& r : rec.records())
    {
      if (r.kind == OdGiRecord::kCircle)
        drawn.circles.push_back(r.center);
      else if (r.kind == OdGiRecord::kPolyline && r.points.size() == 2)
        ++drawn.lines;
      else if (r.kind == OdGiRecord::kText && r.text)
        drawn.texts.push_back(utf8(r.text->text));
    }
    return drawn;
  }

};

TEST_F(StringTrackerTest, MarkersByAlignmentMode)
{
  // Aligned and fitted texts are held by both points and get two circles with a line between them.
  // The other modes get one circle, at the point that places the text.
  const struct { OdDb::TextHorzMode mode; bool insertion; bool alignment; } cases[] = {
    {OdDb::kTextLeft, true, false},  {OdDb::kTextCenter, false, true}, {OdDb::kTextRight, false, true},
    {OdDb::kTextMid, false, true},   {OdDb::kTextAlign, true, true},   {OdDb::kTextFit, true, true},
  };
  for (const auto& c : cases)
  {
    OdDbTextPtr text = newText(c.mode);
    StringTracker tracker(text);
    const Drawn drawn = record(tracker);
    const OdGePoint3d position = text->position(), alignment = text->alignmentPoint();
    // An assertion and not an expectation, since front() and back() below need a circle to be
    // there.
    ASSERT_EQ(drawn.circles.size(), size_t(c.insertion) + size_t(c.alignment)) << c.mode;
    if (c.insertion)
    {
      EXPECT_TRUE(drawn.circles.front().isEqualTo(position)) << c.mode;
    }
    if (c.alignment)
    {
      // With two markers the insertion point comes first and the alignment point last; with one,
      // front and back are the same circle.
      EXPECT_TRUE(drawn.circles.back().isEqualTo(alignment)) << c.mode;
    }
    EXPECT_EQ(drawn.lines, c.insertion && c.alignment ? 1 : 0) << c.mode;
    EXPECT_FALSE(drawn.texts.empty()) << "the text itself is drawn";
  }
}

TEST_F(StringTrackerTest, TypingChangesTheTextAndBlinksTheCursor)
{
  OdDbTextPtr text = newText(OdDb::kTextLeft);
  StringTracker tracker(text);
  EXPECT_EQ(utf8(tracker.cursorGlyph().textString()), "Yew") << "the glyph starts as a copy";
  EXPECT_EQ(tracker.cursorGlyph().horizontalMode(), OdDb::kTextLeft);
  tracker.stringTracker()->setValue(OD_T("Yew hedge"));
  EXPECT_EQ(utf8(text->textString()), "Yew hedge");
  EXPECT_TRUE(tracker.cursorShown());
  // Each new string flips the cursor: the first one turns the glyph's "Yew" into an empty string,
  // the second makes it "I".
  EXPECT_EQ(utf8(tracker.cursorGlyph().textString()), "");
  tracker.stringTracker()->setValue(OD_T("Yew hedge 1"));
  EXPECT_FALSE(tracker.cursorShown());
  EXPECT_EQ(utf8(tracker.cursorGlyph().textString()), "I");
  tracker.stringTracker()->setCursor(true);
  EXPECT_TRUE(tracker.cursorShown());
  EXPECT_TRUE(tracker.cursorGlyph().position().isEqualTo(tracker.edited().fourthBoundingPoint()));
  const Drawn drawn = record(tracker);
  // The glyph is recorded as a string of its own, so the whole string is compared and not a part
  // of the typed text.
  EXPECT_NE(std::find(drawn.texts.begin(), drawn.texts.end(), "I"), drawn.texts.end());

  // Point input moves the base point, or in alignment mode the alignment point.
  tracker.pointTracker()->setValue(OdGePoint3d(10, 10, 0));
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(10, 10, 0)));
  text->setHorizontalMode(OdDb::kTextCenter);
  tracker.alignmentMode = true;
  tracker.pointTracker()->setValue(OdGePoint3d(20, 10, 0));
  EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(20, 10, 0)));
}

TEST_F(StringTrackerTest, AnEqualStringDoesNotModifyTheText)
{
  OdDbObjectId id;
  {
    // The text is appended in a scope of its own and so is closed before it is opened for writing
    // below. The modified flag then tells only what the adapter did.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(newText(OdDb::kTextLeft));
  }
  {
    OdDbEntityPtr text = id.safeOpenObject(OdDb::kForWrite);
    TextEntityAdapter(text).setText(OD_T("Yew"));
    EXPECT_FALSE(text->isModified());
    TextEntityAdapter(text).setText(OD_T("Box"));
    EXPECT_TRUE(text->isModified());
  }
}

TEST_F(StringTrackerTest, MultilineTextsKeepTheirModesAndDirections)
{
  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setLocation(OdGePoint3d(1, 1, 0));
  TextEntityAdapter adapter(mtext);
  // The first mode is taken; the four after it must each leave it in place.
  for (int mode : {int(OdDb::kTextRight), int(OdDb::kTextAlign), 6, -1, int(OdDb::kTextFit)})
    adapter.setHorizontalMode(mode);
  EXPECT_EQ(mtext->horizontalMode(), OdDb::kTextRight) << "3, values out of range and what the platform refuses";
  adapter.setHorizontalMode(OdDb::kTextMid);
  EXPECT_EQ(mtext->attachment(), OdDbMText::kTopCenter);

  // From the location (1,1) to (1,5) is (0,4), which gives the unit Y direction.
  adapter.setAlignmentPoint(OdGePoint3d(1, 5, 0));
  EXPECT_TRUE(mtext->direction().isEqualTo(OdGeVector3d::kYAxis));
  // This point is about 0.0007 from the location, too near to give a direction.
  adapter.setAlignmentPoint(OdGePoint3d(1.0005, 1.0005, 0));
  EXPECT_TRUE(mtext->direction().isEqualTo(OdGeVector3d::kYAxis)) << "0.001 or closer changes nothing";
  // The distance of the point set before is not kept: the answer is the location plus the unit
  // direction, (1,1) + (0,1).
  EXPECT_TRUE(adapter.alignmentPoint().isEqualTo(OdGePoint3d(1, 2, 0)));

  OdDbTextPtr text = newText(OdDb::kTextLeft);
  TextEntityAdapter single(text);
  // A single line text takes the aligned mode that the multiline text above ignored.
  single.setHorizontalMode(OdDb::kTextAlign);
  EXPECT_EQ(text->horizontalMode(), OdDb::kTextAlign);

  // An adapter without a text still answers, with the origin and an empty string.
  TextEntityAdapter none(nullptr);
  EXPECT_FALSE(none.isSet());
  EXPECT_TRUE(none.alignmentPoint().isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_EQ(utf8(none.textString()), "");
}

TEST_F(StringTrackerTest, ARichTextTakesTheTypedStringAsItsDocument)
{
  kvnDbTextRTFPtr rich = kvnDbTextRTF::createObject();
  StringTracker tracker(rich);
  tracker.stringTracker()->setValue(OD_T("Oak {old}"));
  EXPECT_EQ(rich->getRTF(), kvnDbTextRTF::rtfDocument(OD_T("Oak {old}")));
  // The contents hold a backslash before each brace, so the typed braces stay characters and do
  // not open a formatting group.
  EXPECT_EQ(utf8(rich->contents()), "Oak \\{old\\}");
  EXPECT_TRUE(tracker.edited().isRichText());
  EXPECT_EQ(tracker.edited().textString(), rich->getRTF());
}

} // namespace
