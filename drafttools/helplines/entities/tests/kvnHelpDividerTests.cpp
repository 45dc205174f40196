// Dividers: the marks they keep on their curve as its children, how they
// follow the curve, erase and snaps, their records through every filer and
// into other drawings, and their property source.
#include "kvnHelpEntityClassesTest.h"

#include "OdDbXmlPropDevider.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnRecordingFiler.h"

#include "OdDbBlockReference.h"
#include "OdDbIdMapping.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

const double kPi = 3.14159265358979323846;

// Fixture for tests that build a curve, attach a divider to it and compare the resulting marks.
// Its helpers hand out object ids rather than open pointers, so a test decides for itself when an
// object is open and when it closes.
class HelpDividerTest : public kvnHelpEntityClassesTest
{
protected:
  // A divider of the curve, as hldiv places it, with its first marks.
  OdDbObjectId divider(OdDbDatabase* db, const OdDbObjectId& curve, int number, bool arc = true)
  {
    kvnDbHelpEntityDeviderPtr d = kvnDbHelpEntityDevider::createObject();
    EXPECT_EQ(d->set(number, 1.0, arc), eOk);
    // The divider joins the drawing before it is attached: a persistent reactor is kept by object
    // id, and the divider has none until it is appended. The first marks are then made by an
    // explicit rebuild(); later ones come from changes of the curve.
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(d);
    space.release();
    d->attach(OdDbEntity::cast(curve.safeOpenObject()));
    d->rebuild();
    return id;
  }
  OdDbObjectId divider(const OdDbObjectId& curve, int number, bool arc = true)
  {
    return divider(m_db, curve, number, arc);
  }

  // A mark reduced to its end points. For a mark set across the curve the middle is the point
  // where it meets the curve, which is what the tests compare.
  struct Mark
  {
    OdGePoint3d start, end;
    OdGePoint3d middle() const { return start + (end - start) / 2; }
  };
  // Copies the marks out by value, so the divider is closed again when this returns and a test can
  // change the curve straight after. Opening erased objects is allowed as well.
  static std::vector<Mark> marks(const OdDbObjectId& id)
  {
    kvnDbHelpEntityDeviderPtr d = id.safeOpenObject(OdDb::kForRead, true);
    std::vector<Mark> out;
    for (int i = 0; i < d->numEntities(); ++i)
    {
      kvnDbHelpSegmentPtr s = kvnDbHelpSegment::cast(d->entityAt(unsigned(i)));
      EXPECT_FALSE(s.isNull());
      Mark m;
      s->getStartPoint(m.start);
      s->getEndPoint(m.end);
      out.push_back(m);
    }
    return out;
  }
  // Counts the entries of the model space itself, which shows whether marks were added there
  // beside the divider that holds them.
  int modelSpaceCount() const
  {
    OdDbBlockTableRecordPtr space = m_db->getModelSpaceId().safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  }
  OdDbObjectId arc(double start, double end)
  {
    return append(kvnNewArc(OdGePoint3d(0, 0, 0), 10, start, end));
  }
  // Side 4 gives a perimeter of 16, so a division by 4 steps 4 units at a time and puts the marks
  // on the corners.
  OdDbObjectId square()
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    const OdGePoint2d corners[] = {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 4), OdGePoint2d(0, 4)};
    for (unsigned i = 0; i < 4; ++i)
      p->addVertexAt(i, corners[i]);
    p->setClosed(true);
    return append(p);
  }
  OdDbObjectId spline()
  {
    OdDbSplinePtr s = OdDbSpline::createObject();
    EXPECT_EQ(kvnSetQuadraticSpline(s, OdGePoint3d(0, 0, 0), OdGePoint3d(5, 8, 0), OdGePoint3d(10, 0, 0)), eOk);
    return append(s);
  }
};

// Division ----------------------------------------------------------------------------------

struct Division
{
  const char* name;
  char curve;  // 'l' line, 'c' circle, 'a' quarter arc, 'p' closed polyline, 's' spline
  int number;
  // With the option on, circles and arcs get radial marks from their centre; with it off an arc
  // gets marks across it, as a line does.
  bool arc;
  size_t marks;
  // The middles of the first and of the last mark.
  OdGePoint3d first, last;
};

// An open curve divided by n has n + 1 marks, both ends included, and numbers 0 and 1 give the
// same three marks as 2. The full circle has just n: its first mark lies one step after the start,
// at 90 degrees for n = 4, and its last closes the round at 360. The closed polyline keeps n + 1,
// so its first and last mark share the start point.
TEST_F(HelpDividerTest, DividesEachKindOfCurve)
{
  const Division cases[] = {
      {"line, number 0", 'l', 0, true, 3, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
      {"line, number 1", 'l', 1, true, 3, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
      {"line, number 2", 'l', 2, true, 3, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
      {"line, number 5", 'l', 5, true, 6, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
      // Radial marks from the centre: their middles lie at half the radius.
      {"full circle", 'c', 4, true, 4, OdGePoint3d(0, 5, 0), OdGePoint3d(5, 0, 0)},
      {"quarter arc", 'a', 5, true, 6, OdGePoint3d(5, 0, 0), OdGePoint3d(0, 5, 0)},
      {"quarter arc without the arc option", 'a', 2, false, 3, OdGePoint3d(10, 0, 0), OdGePoint3d(0, 10, 0)},
      {"closed polyline", 'p', 4, true, 5, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0)},
      {"spline", 's', 3, true, 4, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
  };
  auto make = [this](char kind) {
    switch (kind)
    {
    case 'l':
      return line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    case 'c':
      return circle(OdGePoint3d(0, 0, 0), 10);
    case 'a':
      return arc(0, kPi / 2);
    case 'p':
      return square();
    default:
      return spline();
    }
  };
  for (const Division& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId d = divider(make(c.curve), c.number, c.arc);
    const std::vector<Mark> made = marks(d);
    ASSERT_EQ(made.size(), c.marks);
    EXPECT_LT(made.front().middle().distanceTo(c.first), 1e-6);
    EXPECT_LT(made.back().middle().distanceTo(c.last), 1e-6);
    // The divider helper sets a length of 1.0, which holds for marks across the curve. Radial
    // marks run out from the centre instead, so those cases are left out.
    if (!c.arc || c.curve == 'l')
    {
      for (const Mark& m : made)
        EXPECT_NEAR(m.start.distanceTo(m.end), 1.0, 1e-9) << "a mark across the curve";
    }
  }
}

// The line from 0 to 10 divided by 2 has marks at 0, 5 and 10, and each step below works out where
// these must go. The curve is released before every check, because the platform announces a change
// to its reactors when the object closes.
TEST_F(HelpDividerTest, MarksAreChildrenOnlyAndFollowTheCurve)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 2);
  EXPECT_EQ(modelSpaceCount(), 2) << "the line and the divider; the marks are in no block";
  ASSERT_EQ(marks(d).size(), 3u);

  // Moved.
  OdDbLinePtr curve = l.safeOpenObject(OdDb::kForWrite);
  curve->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
  curve.release();
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(5, 5, 0)), 1e-9);
  // Stretched.
  curve = l.safeOpenObject(OdDb::kForWrite);
  // The line now runs from 0 to 20, so the middle mark moves from 5 to 10: the marks are divided
  // anew and not just shifted.
  curve->setEndPoint(OdGePoint3d(20, 5, 0));
  curve.release();
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(10, 5, 0)), 1e-9);
  // Many edits in one open: the marks of the last.
  curve = l.safeOpenObject(OdDb::kForWrite);
  // The last pass ends the line at 30, where the third mark must stand; a mark from an earlier
  // pass would show as a smaller x.
  for (int i = 1; i <= 10; ++i)
    curve->setEndPoint(OdGePoint3d(20 + i, 5, 0));
  curve.release();
  EXPECT_LT(marks(d)[2].middle().distanceTo(OdGePoint3d(30, 5, 0)), 1e-9);
  EXPECT_EQ(modelSpaceCount(), 2);

  // The divider moved keeps its marks where the curve is.
  kvnDbHelpEntityDeviderPtr moved = d.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(moved->transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0))), eOk);
  moved.release();
  EXPECT_LT(marks(d)[2].middle().distanceTo(OdGePoint3d(30, 5, 0)), 1e-9);

  // While linked, the curve opens for write as often as wanted, and undo of its change works.
  m_db->startUndoRecord();
  // Only this edit lies between the start and end of the undo record, so a single undo must bring
  // back the start point at 0 and a single redo the one at 10, with the first mark following both
  // times.
  curve = l.safeOpenObject(OdDb::kForWrite);
  ASSERT_FALSE(curve.isNull());
  curve->setStartPoint(OdGePoint3d(10, 5, 0));
  curve.release();
  m_db->endUndoRecord();
  EXPECT_LT(marks(d)[0].middle().distanceTo(OdGePoint3d(10, 5, 0)), 1e-9);
  m_db->undo();
  EXPECT_EQ(OdDbLine::cast(l.safeOpenObject())->startPoint(), OdGePoint3d(0, 5, 0)) << "one undo takes the change";
  EXPECT_LT(marks(d)[0].middle().distanceTo(OdGePoint3d(0, 5, 0)), 1e-9) << "the marks of the curve undone";
  m_db->redo();
  EXPECT_EQ(OdDbLine::cast(l.safeOpenObject())->startPoint(), OdGePoint3d(10, 5, 0));
  EXPECT_LT(marks(d)[0].middle().distanceTo(OdGePoint3d(10, 5, 0)), 1e-9);
}

// The two ways into a rebuild differ: called directly on something that is no curve it throws,
// while the same failure during the curve's own notification must not reach whoever is editing
// that object.
TEST_F(HelpDividerTest, ANonCurveGivesNoMarksAndNoError)
{
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(m_db->getModelSpaceId());
  const OdDbObjectId r = append(ref);
  ref.release();
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 2);
  kvnDbHelpEntityDeviderPtr div = d.safeOpenObject(OdDb::kForWrite);
  // Attaching to the block reference replaces the link to the line, which the last check confirms
  // by looking for the reactor on the line.
  div->attach(OdDbEntity::cast(r.safeOpenObject()));
  EXPECT_THROW(div->rebuild(), OdError);
  EXPECT_EQ(div->numEntities(), 0) << "the old marks went";
  div.release();
  OdDbBlockReferencePtr moving = r.safeOpenObject(OdDb::kForWrite);
  EXPECT_NO_THROW(moving->setPosition(OdGePoint3d(1, 1, 0)));
  EXPECT_NO_THROW(moving.release()) << "the notification keeps its error";
  EXPECT_TRUE(marks(d).empty());
  OdDbLinePtr old = l.safeOpenObject();
  EXPECT_FALSE(old->hasPersistentReactor(d)) << "the old curve is no longer watched";
}

// Erasing the divider drops its marks and its reactor on the line but keeps the id it watches, and
// that id is what lets unerase link it again. Unerase alone is not expected to rebuild: the marks
// are counted only after the line has changed.
TEST_F(HelpDividerTest, EraseUnlinksAndUneraseLinksAgain)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 2);
  kvnDbHelpEntityDeviderPtr div = d.safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(div->erase(), eOk);
  EXPECT_EQ(div->numEntities(), 0);
  EXPECT_EQ(div->watchedId(), l) << "the link is kept";
  div.release();
  EXPECT_FALSE(OdDbLine::cast(l.safeOpenObject())->hasPersistentReactor(d));

  // The second argument allows erased objects to be opened; without it the divider could not be
  // reached to be unerased.
  div = d.safeOpenObject(OdDb::kForWrite, true);
  ASSERT_EQ(div->erase(false), eOk);
  div.release();
  EXPECT_TRUE(OdDbLine::cast(l.safeOpenObject())->hasPersistentReactor(d));
  OdDbLinePtr curve = l.safeOpenObject(OdDb::kForWrite);
  curve->setEndPoint(OdGePoint3d(20, 0, 0));
  curve.release();
  EXPECT_EQ(marks(d).size(), 3u) << "the next change of the curve brings the marks back";

  // The curve's erase takes the marks; its unerase brings them back.
  OdDbObjectPtr(l.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_TRUE(marks(d).empty());
  // The temporary pointer closes the line at the end of the statement, so the notification is over
  // before the marks are counted. No further edit of the line is needed here, unlike after
  // unerasing the divider.
  OdDbObjectPtr(l.safeOpenObject(OdDb::kForWrite, true))->erase(false);
  EXPECT_EQ(marks(d).size(), 3u);
}

// Three marks give two end points each, so 6, then one midpoint each and one nearest point each,
// so 3. The array is cleared between calls because snap points are appended to what it holds.
TEST_F(HelpDividerTest, SnapsAreThoseOfItsMarks)
{
  const OdDbObjectId d = divider(line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)), 2);
  kvnDbHelpEntityDeviderPtr div = d.safeOpenObject();
  OdGePoint3dArray points;
  ASSERT_EQ(div->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points), eOk);
  EXPECT_EQ(points.size(), 6u);
  points.clear();
  ASSERT_EQ(div->getOsnapPoints(OdDb::kOsModeMid, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points), eOk);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1], OdGePoint3d(5, 0, 0));
  points.clear();
  EXPECT_EQ(div->getOsnapPoints(OdDb::kOsModeNear, 0, OdGePoint3d(5, 0.2, 0), OdGePoint3d(), OdGeMatrix3d(), points),
            eOk);
  EXPECT_EQ(points.size(), 3u);
  points.clear();
  EXPECT_EQ(div->getOsnapPoints(OdDb::kOsModeCen, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
            eNotApplicable);
  EXPECT_EQ(div->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points,
                                OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))),
            eNotImplementedYet);
  // Neither the centre snap nor the overload with an insertion matrix may add points when it turns
  // the request down.
  EXPECT_TRUE(points.isEmpty());
}

// The range is 0 to 32767. set() refuses the whole call for a number outside it, so the defaults
// checked first are still there afterwards, whereas setNumber() brings a negative number up to 0.
TEST_F(HelpDividerTest, NumbersOutsideTheRangeAreRefused)
{
  kvnDbHelpEntityDeviderPtr d = kvnDbHelpEntityDevider::createObject();
  EXPECT_EQ(d->number(), 1);
  EXPECT_DOUBLE_EQ(d->segmentLength(), 1.0);
  EXPECT_TRUE(d->arcSegment());
  for (int bad : {-1, 32768, 70000})
    EXPECT_EQ(d->set(bad, 2.0, false), eInvalidInput) << bad;
  EXPECT_EQ(d->number(), 1);
  EXPECT_EQ(d->set(32767, 2.0, false), eOk);
  EXPECT_EQ(d->number(), 32767);
  d->setNumber(-5);
  EXPECT_EQ(d->number(), 0);
}

// Records -----------------------------------------------------------------------------------

TEST_F(HelpDividerTest, RecordsComeBackThroughEveryFiler)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 4, false);
  kvnDbHelpEntityDeviderPtr source = d.safeOpenObject();
  // An entity may write different fields for different filer types, so file, undo, copy and wblock
  // are each taken through a full round. A record is read back with the type it was written with.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(int(type));
    const std::vector<OdUInt8> data = record(source, m_db, type);
    kvnDbHelpEntityDeviderPtr back = kvnDbHelpEntityDevider::createObject();
    ASSERT_EQ(readInto(back, m_db, data, type), eOk);
    EXPECT_EQ(kvnRecordFields(back, m_db, type), kvnRecordFields(source, m_db, type)) << "every field";
    // The entity read into was never attached or rebuilt, so its five marks, for number 4 on an
    // open line, come out of the record.
    EXPECT_EQ(back->numEntities(), 5);
    EXPECT_EQ(back->number(), 4);
    EXPECT_FALSE(back->arcSegment());
  }
}

// A divider record has three parts in a row: the composite's data with the marks, the reactor part
// with the watched id, and the divider part with number, length and arc option. The last two each
// begin with a version of their own, so one can be older or newer while the other is current.
TEST_F(HelpDividerTest, OldNewerAndDamagedRecordsAreReadOrRefused)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  kvnDbHelpEntityDeviderPtr source = divider(l, 3).safeOpenObject();
  // A divider record with its own two parts as given.
  auto written = [&](OdInt64 reactorVersion, const OdDbObjectId& watched, OdInt64 deviderVersion, OdInt64 number,
                     double length) {
    OdDbTaggedFilerPtr out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_db);
    // The qualified call writes the composite part alone, which leaves the two later parts to be
    // written by hand with the values of the case.
    source->kvnDbHelpCompositeEntity::dwgOutFields(out);
    out->wrInt64(reactorVersion);
    // A part older than 2167337 consists of its version word only. Writing its fields anyway would
    // shift everything read after it.
    if (reactorVersion >= 2167337)
      out->wrSoftPointerId(watched);
    out->wrInt64(deviderVersion);
    if (deviderVersion >= 2167337)
    {
      out->wrInt64(number);
      out->wrDouble(length);
      out->wrBool(true);
    }
    return out->takeData();
  };
  // Compares the hand-written layout with a real record byte for byte. If the format changes this
  // stops the test here, before the cases below exercise a layout that no divider writes.
  ASSERT_EQ(written(2167337, l, 2167337, 3, 1.0), record(source, m_db)) << "the layout written";
  struct Case
  {
    const char* name;
    std::vector<OdUInt8> data;
    OdResult result;
    OdDbObjectId watched;
    int number;
  };
  // Expected fields show how far reading got: a newer reactor part leaves the number at its
  // default 1, because the divider part is not reached, while a newer divider part still yields 3.
  // A number is cut to 32 bits before it is limited to the range, so 2^32 + 9 gives 9 and not
  // 32767, while 40000 gives 32767 and -7 gives 0.
  const Case cases[] = {
      {"older reactor part", written(2167336, l, 2167337, 3, 1.0), eOk, OdDbObjectId(), 3},
      {"older divider part", written(2167337, l, 2167336, 3, 1.0), eOk, l, 1},
      {"newer reactor part", written(2167338, l, 2167337, 3, 1.0), eInvalidFileVersion, l, 1},
      {"newer divider part", written(2167337, l, 2167338, 3, 1.0), eInvalidFileVersion, l, 3},
      {"number above the range", written(2167337, l, 2167337, 40000, 1.0), eOk, l, 32767},
      {"negative number", written(2167337, l, 2167337, -7, 1.0), eOk, l, 0},
      {"number beyond 32 bits keeps its low bits", written(2167337, l, 2167337, (OdInt64(1) << 32) + 9, 1.0), eOk, l,
       9},
      {"segment length no number", written(2167337, l, 2167337, 3, std::nan("")), eInvalidDrawing, l, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbHelpEntityDeviderPtr back = kvnDbHelpEntityDevider::createObject();
    EXPECT_EQ(readInto(back, m_db, c.data), c.result);
    // For a length that is no number only the refusal is fixed; what the fields hold afterwards is
    // left open.
    if (c.result == eInvalidDrawing)
      continue;
    EXPECT_EQ(back->watchedId(), c.watched);
    EXPECT_EQ(back->number(), c.number);
  }
  // A record cut short is refused.
  std::vector<OdUInt8> cut = record(source, m_db);
  // Three bytes are missing from the end, so the last fields of the divider part cannot be read.
  // Any error will do, as the check does not name one.
  cut.resize(cut.size() - 3);
  kvnDbHelpEntityDeviderPtr back = kvnDbHelpEntityDevider::createObject();
  EXPECT_NE(readInto(back, m_db, cut), eOk);
}

// The layer table is a real object of the same drawing but no entity, so the link resolves and
// still gives nothing to divide. Reading and rebuild() must put up with that, while reattach() is
// expected to throw.
TEST_F(HelpDividerTest, ALinkToANonEntityLeavesTheDividerWithoutMarks)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 3);
  kvnDbHelpEntityDeviderPtr div = d.safeOpenObject(OdDb::kForWrite);
  OdDbTaggedFilerPtr out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_db);
  // The composite part is taken from the divider itself, so the record carries its four marks, and
  // those are what must remain after the rebuild.
  div->kvnDbHelpCompositeEntity::dwgOutFields(out);
  out->wrInt64(2167337);
  out->wrSoftPointerId(m_db->getLayerTableId());
  out->wrInt64(2167337);
  out->wrInt64(3);
  out->wrDouble(1.0);
  out->wrBool(true);
  ASSERT_EQ(readInto(div, m_db, out->takeData()), eOk) << "the drawing reads";
  EXPECT_EQ(div->watchedId(), m_db->getLayerTableId()) << "the link is kept";
  EXPECT_TRUE(div->watchedEntity().isNull());
  EXPECT_NO_THROW(div->rebuild());
  EXPECT_EQ(div->numEntities(), 4) << "no rebuild without a curve: the marks read stay";
  EXPECT_THROW(div->reattach(), OdError);
}

// The watched id is a soft pointer: it is translated when the curve is copied along, but does not
// bring the curve with it. So a pair stays linked inside the new drawing, while a divider copied
// alone ends up watching nothing and keeps only the marks it had.
TEST_F(HelpDividerTest, CopiesIntoAnotherDrawingFollowTheirOwnCurve)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 2);
  // Both into a new drawing: the copy watches the copied line.
  OdDbDatabasePtr other = m_db->wblock(OdDbObjectIdArray{l, d}, OdGePoint3d::kOrigin);
  ASSERT_FALSE(other.isNull());
  OdDbObjectId copyLine, copyDivider;
  {
    OdDbBlockTableRecordPtr space = other->getModelSpaceId().safeOpenObject();
    // Sorts the two copies by class: the conditional expression chooses which of the two ids is
    // assigned.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      (it->entity()->isKindOf(kvnDbHelpEntityDevider::desc()) ? copyDivider : copyLine) = it->objectId();
  }
  ASSERT_FALSE(copyLine.isNull());
  ASSERT_FALSE(copyDivider.isNull());
  EXPECT_EQ(kvnDbHelpEntityDevider::cast(copyDivider.safeOpenObject())->watchedId(), copyLine);
  OdDbLinePtr curve = copyLine.safeOpenObject(OdDb::kForWrite);
  curve->setEndPoint(OdGePoint3d(20, 0, 0));
  curve.release();
  // The copied line was stretched to 20, so its middle mark is at 10; the source line still ends
  // at 10 and keeps its mark at 5.
  EXPECT_LT(marks(copyDivider)[1].middle().distanceTo(OdGePoint3d(10, 0, 0)), 1e-9);
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(5, 0, 0)), 1e-9) << "the first drawing's is left alone";

  // The divider alone: the copy watches nothing of the other drawing.
  OdDbDatabasePtr alone = m_db->wblock(OdDbObjectIdArray{d}, OdGePoint3d::kOrigin);
  ASSERT_FALSE(alone.isNull());
  OdDbBlockTableRecordPtr space = alone->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = space->newIterator();
  ASSERT_FALSE(it->done());
  kvnDbHelpEntityDeviderPtr lone = it->entity();
  EXPECT_TRUE(lone->watchedEntity().isNull());
  EXPECT_EQ(lone->numEntities(), 3) << "its marks travel with it";
}

// Within one drawing a divider cloned with its line must follow the cloned line, but one cloned
// alone goes on watching the line it had, so that line then drives two dividers.
TEST_F(HelpDividerTest, CopiesInTheSameDrawingFollowTheirCurve)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId d = divider(l, 2);
  // Clones into the model space and looks up in the id map which new object stands for the one
  // asked about.
  auto copied = [&](const OdDbObjectIdArray& ids, const OdDbObjectId& of) {
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    m_db->deepCloneObjects(ids, m_db->getModelSpaceId(), *map);
    OdDbIdPair pair(of);
    EXPECT_TRUE(map->compute(pair));
    return pair.value();
  };
  // The pointer closes the line when the lambda returns, so the marks are up to date by the time
  // the caller reads them.
  auto stretch = [](const OdDbObjectId& id, double x) {
    OdDbLinePtr curve = id.safeOpenObject(OdDb::kForWrite);
    curve->setEndPoint(OdGePoint3d(x, 0, 0));
  };
  // With its line: the copy follows the copied line, the first divider its own.
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_db->deepCloneObjects(OdDbObjectIdArray{l, d}, m_db->getModelSpaceId(), *map);
  OdDbIdPair linePair(l), deviderPair(d);
  ASSERT_TRUE(map->compute(linePair));
  ASSERT_TRUE(map->compute(deviderPair));
  EXPECT_EQ(kvnDbHelpEntityDevider::cast(deviderPair.value().safeOpenObject())->watchedId(), linePair.value());
  stretch(linePair.value(), 20);
  EXPECT_LT(marks(deviderPair.value())[1].middle().distanceTo(OdGePoint3d(10, 0, 0)), 1e-9);
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(5, 0, 0)), 1e-9);
  // Stretching the first line to 30 moves the first divider's middle mark to 15, and the copy's
  // must stay at 10: the links may not cross in either direction.
  stretch(l, 30);
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(15, 0, 0)), 1e-9);
  EXPECT_LT(marks(deviderPair.value())[1].middle().distanceTo(OdGePoint3d(10, 0, 0)), 1e-9);

  // Alone: the copy follows the same line.
  const OdDbObjectId lone = copied(OdDbObjectIdArray{d}, d);
  stretch(l, 40);
  EXPECT_LT(marks(lone)[1].middle().distanceTo(OdGePoint3d(20, 0, 0)), 1e-9);
  EXPECT_LT(marks(d)[1].middle().distanceTo(OdGePoint3d(20, 0, 0)), 1e-9);
}

// Goes through a real file, where ids are written as handles and resolved again on reading.
// Stretching the line that was read shows that the link works and that the marks were not merely
// stored.
TEST_F(HelpDividerTest, ASavedDrawingKeepsItsDividersLinked)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  divider(l, 2);
  QTemporaryDir dir;
  const OdString file = OdString::fromQString(dir.filePath(QStringLiteral("dividers.dwg")));
  m_db->writeFile(file);
  OdDbDatabasePtr back = m_runtime->services().readFile(file);
  ASSERT_FALSE(back.isNull());
  OdDbObjectId lineId, deviderId;
  {
    OdDbBlockTableRecordPtr space = back->getModelSpaceId().safeOpenObject();
    int count = 0;
    // Counts while it sorts: a mark saved as an entity of the model space as well would raise the
    // count above 2, and its id would overwrite that of the line.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++count)
      (it->entity()->isKindOf(kvnDbHelpEntityDevider::desc()) ? deviderId : lineId) = it->objectId();
    EXPECT_EQ(count, 2) << "the marks are not there twice";
  }
  ASSERT_EQ(marks(deviderId).size(), 3u);
  OdDbLinePtr curve = lineId.safeOpenObject(OdDb::kForWrite);
  curve->setEndPoint(OdGePoint3d(30, 0, 0));
  curve.release();
  EXPECT_LT(marks(deviderId)[1].middle().distanceTo(OdGePoint3d(15, 0, 0)), 1e-9);
}

// Property source ---------------------------------------------------------------------------

TEST_F(HelpDividerTest, PropertySourceShowsAndEditsTheDivider)
{
  const OdDbObjectId d = divider(line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)), 2);
  OdPropBasePtr source = OdDbXmlPropDevider::create();
  source->setObjectStub(d.stub());
  OdString xml;
  ASSERT_TRUE(source->getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  for (const char* part : {"HLED_Options", "HLED_Number", "HLEP_Len", "HLED_ArcSegment", "Number segments",
                           "Segment length", "Zid segment", "Options"})
    EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
  // The order of the items in the text is checked as well as their presence: number, length, then
  // the arc option.
  EXPECT_LT(text.indexOf(QLatin1String("HLED_Number")), text.indexOf(QLatin1String("HLEP_Len")));
  EXPECT_LT(text.indexOf(QLatin1String("HLEP_Len")), text.indexOf(QLatin1String("HLED_ArcSegment")));
  OdStringArray values, images;
  EXPECT_FALSE(source->getPropertyPossibleValues(OD_T("HLED_Options/HLED_Number"), values, images));

  struct Edit
  {
    const char* path;
    const char* value;
    bool answer;
    int number;
    size_t marks;
  };
  // The rows run on the same divider, so each starts from what the one before left, and a row that
  // changes nothing repeats the earlier numbers. 70000 keeps its low 16 bits, 70000 - 65536 =
  // 4464, which makes 4465 marks. As a signed 16-bit value 40000 is -25536 and is refused like -3.
  // The text "12a" is answered with true although the number stays 5.
  const Edit edits[] = {
      {"HLED_Options/HLED_Number", "5", true, 5, 6},
      {"HLED_Options/HLED_Number", "12a", true, 5, 6},
      {"HLED_Options/HLED_Number", "70000", true, 4464, 4465},
      {"HLED_Options/HLED_Number", "-3", false, 4464, 4465},
      {"HLED_Options/HLED_Number", "40000", false, 4464, 4465},
      {"HLED_Options/HLED_Number", "3", true, 3, 4},
      {"HLED_Options/HLEP_Len", "2.5", true, 3, 4},
      {"HLED_Options/NoSuchItem", "1", false, 3, 4},
      {"NoSuchCategory/HLED_Number", "7", false, 3, 4},
  };
  for (const Edit& e : edits)
  {
    SCOPED_TRACE(std::string(e.path) + " = " + e.value);
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(source->setPropertyValue(OdString(e.path), OdString(e.value), action), e.answer);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(kvnDbHelpEntityDevider::cast(d.safeOpenObject())->number(), e.number);
    EXPECT_EQ(marks(d).size(), e.marks);
  }
  const std::vector<Mark> made = marks(d);
  // The length edit reached the marks themselves, and the two refused edits after it did not
  // disturb them.
  EXPECT_NEAR(made[0].start.distanceTo(made[0].end), 2.5, 1e-9);

  OdPropSource::Action_t action = 0;
  // Only the lowercase "true" switches the option on. "True" is accepted as well, but switches it
  // off, so the first pass must leave false and the second true.
  for (const auto& arc : {std::make_pair("True", false), std::make_pair("true", true)})
  {
    EXPECT_TRUE(source->setPropertyValue(OD_T("HLED_Options/HLED_ArcSegment"), OdString(arc.first), action));
    EXPECT_EQ(kvnDbHelpEntityDevider::cast(d.safeOpenObject())->arcSegment(), arc.second) << arc.first;
  }

  // Another class is refused; an erased divider is not edited.
  source->setObjectStub(line(OdGePoint3d(), OdGePoint3d(1, 0, 0)).stub());
  EXPECT_THROW(source->getPropertyValuesXml(xml), OdError);
  // Reading an object of another class throws, but an edit of an erased divider just answers
  // false.
  OdDbObjectPtr(d.safeOpenObject(OdDb::kForWrite))->erase();
  source->setObjectStub(d.stub());
  EXPECT_FALSE(source->setPropertyValue(OD_T("HLED_Options/HLED_Number"), OD_T("9"), action));
}

} // namespace
