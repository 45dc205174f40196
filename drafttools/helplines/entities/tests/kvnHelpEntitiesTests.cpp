// The help entities: their look, the queries they hand to their inner
// curve, the grips of straight help lines inside the view, help points,
// composites, and their records through every filer, damaged ones refused.
#include "kvnHelpEntityClassesTest.h"

#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntity.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "OdDbXmlPropHLPoint.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnHLScopes.h"
#include "kvnPointModeTable.h"
#include "kvnRecordingFiler.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbDxfFiler.h"
#include "OdDbGripRefresh.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGiRecorder.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

const double kPi = 3.14159265358979323846;

// Fixture for the tests below. Its makers set an entity's geometry first, then put it into the
// test drawing through added(), so that what comes back is resident, carries the database defaults
// and is still open for the test to work on.
class HelpEntitiesTest : public kvnHelpEntityClassesTest
{
protected:
  // The base class sets up first; after that the templates folder points at the shipped files,
  // because a help entity loads its linetype from there. With a folder that lacks the file the
  // look is not completed, as one test below shows.
  void SetUp() override
  {
    kvnHelpEntityClassesTest::SetUp();
    useTemplates(QStringLiteral(KVN_SHIPPED_TEMPLATES));
  }
  // The folder is a setting, not an argument of the entities. A test may switch it between two
  // entities, and the next one made goes by the new value.
  void useTemplates(const QString& folder)
  {
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), folder);
  }

  // Appends before it sets the defaults, so the entity already belongs to the database when its
  // look is applied. The second step gives the Help lines layer, the colour and the Dashed
  // linetype the look tests check. The same pointer is returned, with the static type kept for the
  // caller.
  template <class T>
  OdSmartPtr<T> added(OdSmartPtr<T> entity)
  {
    append(entity);
    entity->setDatabaseDefaults(m_db, true);
    return entity;
  }
  // The two points give a base point and a direction: (0, 50) and (1, 50) make an endless line
  // along +X. The ray maker below reads its points the same way but runs to one side, while the
  // segment maker takes them as its two ends.
  kvnDbHelpLinePtr helpLine(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    kvnDbHelpLinePtr l = kvnDbHelpLine::createObject();
    l->set(a, b);
    return added(l);
  }
  kvnDbHelpRayPtr helpRay(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    kvnDbHelpRayPtr r = kvnDbHelpRay::createObject();
    r->set(a, b);
    return added(r);
  }
  kvnDbHelpSegmentPtr helpSegment(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    kvnDbHelpSegmentPtr s = kvnDbHelpSegment::createObject();
    s->set(a, b);
    return added(s);
  }
  // A quarter circle about (1, 2) with radius 3, turning from +X to +Y, so it starts at (4, 2) and
  // ends at (1, 5).
  kvnDbHelpArcPtr helpArc()
  {
    kvnDbHelpArcPtr a = kvnDbHelpArc::createObject();
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_EQ(a->set(OdGePoint3d(1, 2, 0), 3.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0.0, kPi / 2), eOk);
    return added(a);
  }
  kvnDbHelpCirclePtr helpCircle()
  {
    kvnDbHelpCirclePtr c = kvnDbHelpCircle::createObject();
    c->set(OdGePoint3d(5, 5, 0), 2.0, OdGeVector3d::kZAxis);
    return added(c);
  }
  // The active viewport shows the view of the view system.
  OdGsView* activeView()
  {
    // Without a view the viewport is left alone and null comes back. Tests that depend on the view
    // therefore assert on the result before they ask for grips.
    OdGsView* view = showInView();
    if (!view)
      return nullptr;
    OdDbObjectPtr vp = m_db->activeViewportId().safeOpenObject();
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, view);
    return view;
  }
  // Finds the layer or makes it, and hands it back open for write in both cases. The name is
  // looked up first so that a second call does not add a second record. A new layer gets its
  // object id by joining the table, so a caller can use objectId() at once.
  OdDbLayerTableRecordPtr layerNamed(const OdString& name)
  {
    OdDbSymbolTablePtr layers = m_db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    if (layers->has(name))
      return OdDbLayerTableRecord::cast(layers->getAt(name).safeOpenObject(OdDb::kForWrite));
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layers->add(layer);
    return layer;
  }

  // Draws into a recorder instead of a view and counts the records made, so a test can tell how
  // much an entity draws without comparing pictures.
  static size_t primitivesOf(const OdGiDrawable* drawable)
  {
    OdGiRecorder recorder;
    recorder.record(drawable);
    const OdGiRecordedGeometry recording = recorder.takeRecording();
    return recording.records().size();
  }
};

// Look --------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, LookIsAppliedAndMadeWhereMissing)
{
  kvnDbHelpSegmentPtr s = helpSegment(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // The entity and its inner curve must both carry the look. The casts bring the two pointers to
  // one type, which the braced list needs.
  for (const OdDbEntity* e : {static_cast<const OdDbEntity*>(s.get()), static_cast<const OdDbEntity*>(s->innerCurve())})
  {
    EXPECT_EQ(e->layer(), OdString(OD_T("Help lines")));
    EXPECT_EQ(e->colorIndex(), 252);
    // iCompare ignores case and answers zero for equal names.
    EXPECT_TRUE(e->linetype().iCompare(OD_T("Dashed")) == 0) << e->linetype().toQString().toStdString();
    EXPECT_DOUBLE_EQ(e->linetypeScale(), 0.03);
  }
  EXPECT_EQ(s->entityColor().colorIndex(), 252);
  // A second help entity finds both and makes neither again.
  OdDbSymbolTablePtr layers = m_db->getLayerTableId().safeOpenObject();
  // The id is kept rather than the name: a layer made afresh would have another id, so the
  // comparison below shows that the point uses the same record.
  const OdDbObjectId layer = layers->getAt(OD_T("Help lines"));
  kvnDbHelpPointPtr p = added(kvnDbHelpPoint::createObject());
  EXPECT_EQ(p->layerId(), layer);
  EXPECT_EQ(p->colorIndex(), 252);
  EXPECT_DOUBLE_EQ(p->linetypeScale(), 0.03);
}

TEST_F(HelpEntitiesTest, WithoutALinetypeFileTheLookStopsAtTheLoad)
{
  QTemporaryDir empty;
  useTemplates(empty.path());
  // The look loads its linetype first and sets the layer and colour after it. When the load fails
  // it stops there, and the entity stays in the drawing with the look unfinished.
  kvnDbHelpLinePtr l = helpLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  EXPECT_NE(l->layer(), OdString(OD_T("Help lines"))) << "the failed load ends the look before the layer";
  EXPECT_NE(l->colorIndex(), 252);
  OdDbSymbolTablePtr linetypes = m_db->getLinetypeTableId().safeOpenObject();
  EXPECT_FALSE(linetypes->has(OD_T("Dashed")));

  // With the linetype in the drawing already, no file is needed.
  useTemplates(QStringLiteral(KVN_SHIPPED_TEMPLATES));
  // Made just to bring Dashed into the drawing; the line itself is not looked at. With the empty
  // folder set again on the next line, the ray can get its look only from the linetype already in
  // the table.
  helpLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  useTemplates(empty.path());
  kvnDbHelpRayPtr r = helpRay(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  EXPECT_EQ(r->layer(), OdString(OD_T("Help lines")));
  EXPECT_EQ(r->colorIndex(), 252);
}

TEST_F(HelpEntitiesTest, LayerByNameIsRefusedByIdTaken)
{
  kvnDbHelpLinePtr l = helpLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // Walls is created beforehand so that the refusal by name cannot be put down to a missing layer.
  const OdDbObjectId other = layerNamed(OD_T("Walls"))->objectId();
  const OdDbObjectId help = l->layerId();
  for (const OdChar* name : {OD_T("help lines"), OD_T("Walls"), OD_T("0")})
  {
    // Setting a layer by name answers eOk and changes nothing, even for a layer that exists. A
    // caller cannot learn of the refusal from the result and has to compare the layer id.
    EXPECT_EQ(l->setLayer(OdString(name)), eOk) << OdString(name).toQString().toStdString();
    EXPECT_EQ(l->layerId(), help);
    EXPECT_EQ(l->innerCurve()->layerId(), help);
  }
  // The overload that takes an id does move the entity, and the inner curve goes with it. The two
  // must stay on one layer.
  EXPECT_EQ(l->setLayer(other), eOk);
  EXPECT_EQ(l->layerId(), other);
  EXPECT_EQ(l->innerCurve()->layerId(), other);
}

TEST_F(HelpEntitiesTest, TraitsReachTheInnerCurve)
{
  kvnDbHelpCirclePtr c = helpCircle();
  // Each value set here differs from what the look gives: colour 1 against 252, scale 2.5 against
  // 0.03, Continuous against Dashed. A setter that failed to pass its value on would leave the
  // inner curve with the old one and show up below.
  OdCmColor red;
  red.setColorIndex(1);
  ASSERT_EQ(c->setColor(red), eOk);
  ASSERT_EQ(c->setLineWeight(OdDb::kLnWt050), eOk);
  OdCmTransparency half;
  half.setAlpha(128);
  ASSERT_EQ(c->setTransparency(half), eOk);
  ASSERT_EQ(c->setLinetypeScale(2.5), eOk);
  ASSERT_EQ(c->setLinetype(OD_T("Continuous")), eOk);
  const OdDbCurve* in = c->innerCurve();
  EXPECT_EQ(in->colorIndex(), 1);
  EXPECT_EQ(in->lineWeight(), OdDb::kLnWt050);
  EXPECT_EQ(in->transparency().alpha(), 128);
  EXPECT_DOUBLE_EQ(in->linetypeScale(), 2.5);
  EXPECT_EQ(in->linetypeId(), c->linetypeId());
  EXPECT_EQ(c->entityColor().colorIndex(), 1);
}

// Forwarding ------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, CurveQueriesAreThoseOfTheInnerCurve)
{
  // The five kinds of help curve are put through the same queries, and each answer is compared
  // with that of the inner curve, result code included. Queries that a kind does not support must
  // fail in the same way on both sides.
  struct Case
  {
    const char* name;
    OdDbCurvePtr help;
  };
  const Case cases[] = {
      {"line", helpLine(OdGePoint3d(1, 1, 0), OdGePoint3d(4, 5, 0))},
      {"ray", helpRay(OdGePoint3d(1, 1, 0), OdGePoint3d(4, 5, 0))},
      {"segment", helpSegment(OdGePoint3d(1, 1, 0), OdGePoint3d(4, 5, 0))},
      {"arc", helpArc()},
      {"circle", helpCircle()},
  };
  const OdGePoint3d probe(2, 3, 1);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbCurve* in = kvnDbHelpCurve::cast(c.help)->innerCurve();
    ASSERT_NE(in, nullptr);
    // Both start from the same value, so the comparison also holds when both calls fail and leave
    // their argument untouched.
    double a = 0, b = 0;
    EXPECT_EQ(c.help->getStartParam(a), in->getStartParam(b));
    EXPECT_EQ(a, b);
    OdGePoint3d p, q;
    EXPECT_EQ(c.help->getPointAtParam(0.5, p), in->getPointAtParam(0.5, q));
    EXPECT_EQ(p, q);
    EXPECT_EQ(c.help->getClosestPointTo(probe, p), in->getClosestPointTo(probe, q));
    EXPECT_EQ(p, q);
    OdGeVector3d d1, d2;
    EXPECT_EQ(c.help->getFirstDeriv(0.5, d1), in->getFirstDeriv(0.5, d2));
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(c.help->isClosed(), in->isClosed());
    // The geometry curve is handed over to the caller, hence the two deletes further down. The
    // pointers start as null so that a curve that gives none can be told apart and deleting stays
    // harmless.
    OdGeCurve3d* g1 = nullptr;
    OdGeCurve3d* g2 = nullptr;
    EXPECT_EQ(c.help->getOdGeCurve(g1), in->getOdGeCurve(g2));
    if (g1 && g2)
    {
      EXPECT_EQ(g1->type(), g2->type());
    }
    delete g1;
    delete g2;
    OdGePoint3dArray x1, x2;
    // A level cutter at y = 3 from x = -10 to 10. It crosses the straight curves at (2.5, 3),
    // halfway between their two points, cuts the arc once and touches the circle at its lowest
    // point (5, 3). The two counts are compared with each other and not with a fixed number.
    OdDbLinePtr cutter = OdDbLine::createObject();
    cutter->setStartPoint(OdGePoint3d(-10, 3, 0));
    cutter->setEndPoint(OdGePoint3d(10, 3, 0));
    EXPECT_EQ(c.help->intersectWith(cutter, OdDb::kOnBothOperands, x1), in->intersectWith(cutter, OdDb::kOnBothOperands, x2));
    EXPECT_EQ(x1.size(), x2.size());

    OdDbEntityPtr copy;
    OdGeMatrix3d move;
    move.setToTranslation(OdGeVector3d(1, 0, 0));
    ASSERT_EQ(c.help->getTransformedCopy(move, copy), eOk);
    // The copy has the class of the inner curve, so code that transforms a help line into a copy
    // gets an ordinary curve and not another help entity.
    EXPECT_EQ(copy->isA(), in->isA()) << "a transformed copy is a plain curve";
    OdRxObjectPtrArray offsets;
    // Offsetting may fail for some kinds, which is accepted here. Where it succeeds, none of the
    // results may be a help entity.
    if (c.help->getOffsetCurves(0.5, offsets) == eOk)
    {
      for (const OdRxObjectPtr& o : offsets)
        EXPECT_FALSE(isHelpEntity(o.get()));
    }
  }
}

TEST_F(HelpEntitiesTest, StraightSnapsAndExtents)
{
  kvnDbHelpSegmentPtr s = helpSegment(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  kvnDbHelpRayPtr r = helpRay(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  kvnDbHelpLinePtr l = helpLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdGeMatrix3d eye;
  // Asks for one snap mode at a time. Having no snap point is not an error: the call still answers
  // eOk and leaves the array empty, which is what the isEmpty checks rely on.
  auto snaps = [&](const OdDbEntity* e, OdDb::OsnapMode mode, const OdGePoint3d& pick) {
    OdGePoint3dArray points;
    EXPECT_EQ(e->getOsnapPoints(mode, 0, pick, pick, eye, points), eOk);
    return points;
  };
  EXPECT_EQ(snaps(s, OdDb::kOsModeEnd, OdGePoint3d()).size(), 2u);
  EXPECT_EQ(snaps(s, OdDb::kOsModeMid, OdGePoint3d())[0], OdGePoint3d(5, 0, 0));
  EXPECT_TRUE(snaps(s, OdDb::kOsModeIns, OdGePoint3d()).isEmpty());
  // The foot of the pick (12, 3) on the segment's line is (12, 0), past the end at x = 10. The
  // snap is dropped, not pulled back to the end point. The ray below has no end on that side and
  // does answer (12, 0).
  EXPECT_TRUE(snaps(s, OdDb::kOsModeNear, OdGePoint3d(12, 3, 0)).isEmpty()) << "beyond the end";
  EXPECT_EQ(snaps(r, OdDb::kOsModeNear, OdGePoint3d(12, 3, 0))[0], OdGePoint3d(12, 0, 0));
  // The foot would be (-2, 0), behind the base point at the origin. The endless line below takes
  // the same pick and gives that point.
  EXPECT_TRUE(snaps(r, OdDb::kOsModePerp, OdGePoint3d(-2, 3, 0)).isEmpty()) << "behind the ray";
  EXPECT_EQ(snaps(l, OdDb::kOsModePerp, OdGePoint3d(-2, 3, 0))[0], OdGePoint3d(-2, 0, 0));
  // The endless line offers its base point as the insertion snap and has no end points to offer;
  // the segment is the other way round.
  EXPECT_EQ(snaps(l, OdDb::kOsModeIns, OdGePoint3d())[0], OdGePoint3d(0, 0, 0));
  EXPECT_TRUE(snaps(l, OdDb::kOsModeEnd, OdGePoint3d()).isEmpty());

  OdGeExtents3d box;
  // An endless line has no finite box, so it reports one unit length to either side of its base
  // point: from -1 to 1 on X here.
  ASSERT_EQ(l->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(-1, 0, 0)) << "two unit lengths around the base point";
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(1, 0, 0));
  ASSERT_EQ(s->getGeomExtents(box), eOk);
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(10, 0, 0));
}

// Grips inside the view ----------------------------------------------------------------------

TEST_F(HelpEntitiesTest, StraightGripsLieOnThePartInsideTheView)
{
  ASSERT_NE(activeView(), nullptr);  // looks down on 0..100 x 0..100
  struct Case
  {
    const char* name;
    // The entity is made inside the loop and not while the table is built, so a failure in making
    // it is reported under the name of its case.
    std::function<OdDbEntityPtr()> make;
    // In the order in which the grips come back: index 0 is the start, 1 the end, 2 the middle.
    OdGePoint3d start, end, middle;
    size_t count;
  };
  // Grips lie on the visible part. An end cut by the view on an endless side is drawn in by an
  // eighth: the line shows 0 to 100 and gets 12.5 and 87.5; the ray shows 20 to 100 and gets 90.
  // The ray's middle is 60, halfway along the visible part and not between the two grips. A
  // segment that runs out gets its grip on the border itself, at 100. The last line follows y = x
  // + 130, misses the view and has no grips.
  const Case cases[] = {
      {"line across the view", [&] { return OdDbEntityPtr(helpLine(OdGePoint3d(0, 50, 0), OdGePoint3d(1, 50, 0))); },
       OdGePoint3d(12.5, 50, 0), OdGePoint3d(87.5, 50, 0), OdGePoint3d(50, 50, 0), 3},
      {"segment inside", [&] { return OdDbEntityPtr(helpSegment(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0))); },
       OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0), OdGePoint3d(20, 10, 0), 3},
      {"segment running out", [&] { return OdDbEntityPtr(helpSegment(OdGePoint3d(50, 20, 0), OdGePoint3d(150, 20, 0))); },
       OdGePoint3d(50, 20, 0), OdGePoint3d(100, 20, 0), OdGePoint3d(75, 20, 0), 3},
      {"ray to the right", [&] { return OdDbEntityPtr(helpRay(OdGePoint3d(20, 30, 0), OdGePoint3d(21, 30, 0))); },
       OdGePoint3d(20, 30, 0), OdGePoint3d(90, 30, 0), OdGePoint3d(60, 30, 0), 3},
      {"line outside a corner", [&] { return OdDbEntityPtr(helpLine(OdGePoint3d(-10, 120, 0), OdGePoint3d(10, 140, 0))); },
       OdGePoint3d(), OdGePoint3d(), OdGePoint3d(), 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr e = c.make();
    OdGePoint3dArray grips;
    ASSERT_EQ(e->getGripPoints(grips), eOk);
    ASSERT_EQ(grips.size(), c.count);
    // Without grips there is nothing to index below.
    if (!c.count)
      continue;
    EXPECT_TRUE(grips[0].isEqualTo(c.start, OdGeTol(1e-9))) << grips[0].x << "," << grips[0].y;
    EXPECT_TRUE(grips[1].isEqualTo(c.end, OdGeTol(1e-9))) << grips[1].x << "," << grips[1].y;
    EXPECT_TRUE(grips[2].isEqualTo(c.middle, OdGeTol(1e-9)));
  }
}

// The grips a selection shows are the view's: the record saves what it held
// before, in any view, and moves that with the line.
TEST_F(HelpEntitiesTest, TheGripsOfASelectionAreNotFiled)
{
  ASSERT_NE(activeView(), nullptr);
  IkvnView* view = getViewSystem()->viewOfDatabase(m_db.get(), 0, 0, false);
  for (const OdDbEntityPtr& e : {OdDbEntityPtr(helpLine(OdGePoint3d(0, 50, 0), OdGePoint3d(1, 50, 0))),
                                 OdDbEntityPtr(helpRay(OdGePoint3d(20, 30, 0), OdGePoint3d(21, 30, 0))),
                                 OdDbEntityPtr(helpSegment(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0)))})
  {
    SCOPED_TRACE(e->isA()->name().toQString().toStdString());
    // Taken before any grips are asked for. It is the reference for the later comparisons, which
    // are byte for byte.
    const std::vector<OdUInt8> before = record(e, m_db);
    OdGePoint3dArray grips;
    ASSERT_EQ(e->getGripPoints(grips), eOk);
    ASSERT_EQ(grips.size(), 3u);
    EXPECT_TRUE(record(e, m_db) == before) << "shown in one view";
    // Twice the width and height, so the visible part and with it the shown grips of the endless
    // kinds change, while the record must not.
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 200, 200, 50.0, false);
    grips.clear();
    ASSERT_EQ(e->getGripPoints(grips), eOk);
    EXPECT_TRUE(record(e, m_db) == before) << "shown in another";
    // Back to the first view, because the next entity of the loop starts from it.
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
    // The grips a record holds move with the line.
    ASSERT_EQ(e->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0))), eOk);
    const std::vector<OdUInt8> moved = record(e, m_db);
    // Makes an empty entity of the same class through its run-time class, so the one loop body
    // serves all three kinds.
    OdDbEntityPtr back = OdDbEntity::cast(e->isA()->create());
    ASSERT_EQ(readInto(back, m_db, moved), eOk);
    ASSERT_EQ(back->transformBy(OdGeMatrix3d::translation(OdGeVector3d(-1, -2, 0))), eOk);
    EXPECT_TRUE(record(back, m_db) == before) << "moved there and back";
    // Guards the check above it: if the shift had not reached the record at all, going there and
    // back would prove nothing.
    EXPECT_FALSE(moved == before);
  }
}

TEST_F(HelpEntitiesTest, OneGripRefreshKeepsItsView)
{
  ASSERT_NE(activeView(), nullptr);
  kvnDbHelpLinePtr l = helpLine(OdGePoint3d(0, 50, 0), OdGePoint3d(1, 50, 0));
  IkvnView* view = getViewSystem()->viewOfDatabase(m_db.get(), 0, 0, false);
  OdGePoint3dArray first, during, after;
  {
    // While this scope lives, grips are worked out with the view as it was when the refresh began,
    // so entities gripped in one refresh agree even if the view changes midway. The braces end it
    // before the last query.
    OdDbGripRefreshScope refresh;
    ASSERT_EQ(l->getGripPoints(first), eOk);
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 200, 200, 50.0, false);
    ASSERT_EQ(l->getGripPoints(during), eOk);
  }
  ASSERT_EQ(l->getGripPoints(after), eOk);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(during[0], first[0]) << "the view of the refresh's start";
  // After the scope the larger view counts. It runs from -50 to 150, so the visible part is 200
  // long, an eighth of it is 25, and the start grip lies at -50 + 25 = -25.
  EXPECT_TRUE(after[0].isEqualTo(OdGePoint3d(-25, 50, 0), OdGeTol(1e-9))) << after[0].x;
}

TEST_F(HelpEntitiesTest, GripMovesTurnStretchAndMove)
{
  ASSERT_NE(activeView(), nullptr);
  kvnDbHelpSegmentPtr s = helpSegment(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  OdGePoint3dArray grips;
  ASSERT_EQ(s->getGripPoints(grips), eOk);
  // The start grip goes from (10, 10) to (30, 30) while the end at (30, 10) stays as the pivot.
  // The length is 20 before and after, so this move is a plain quarter turn without any stretch.
  ASSERT_EQ(s->moveGripPointsAt(OdIntArray{0}, OdGeVector3d(20, 20, 0)), eOk);
  OdGePoint3d a, b;
  s->getStartPoint(a);
  s->getEndPoint(b);
  EXPECT_TRUE(a.isEqualTo(OdGePoint3d(30, 30, 0), OdGeTol(1e-9))) << "the start follows the grip";
  EXPECT_TRUE(b.isEqualTo(OdGePoint3d(30, 10, 0), OdGeTol(1e-9))) << "about the end grip";
  // Emptied so that the indexes used next belong to the new set of grips.
  grips.clear();
  s->getGripPoints(grips);
  // The middle grip shifts the whole segment: the end goes from (30, 10) to (31, 12).
  ASSERT_EQ(s->moveGripPointsAt(OdIntArray{2}, OdGeVector3d(1, 2, 0)), eOk);
  s->getEndPoint(b);
  EXPECT_TRUE(b.isEqualTo(OdGePoint3d(31, 12, 0), OdGeTol(1e-9))) << "the middle grip moves it";

  // An end grip dropped on the other end would scale the line to nothing:
  // the move answers the failure and the line stays.
  kvnDbHelpLinePtr l = helpLine(OdGePoint3d(0, 50, 0), OdGePoint3d(1, 50, 0));
  grips.clear();
  ASSERT_EQ(l->getGripPoints(grips), eOk);
  ASSERT_EQ(grips.size(), 3u);
  // The shift is 87.5 - 12.5 = 75 along X, which puts the start grip exactly on the end grip. With
  // no length left there is no direction to turn to, so the move is refused before the line
  // changes; grip and direction are compared to confirm it.
  EXPECT_EQ(l->moveGripPointsAt(OdIntArray{0}, grips[1] - grips[0]), eDegenerateGeometry);
  OdGePoint3dArray after;
  l->getGripPoints(after);
  EXPECT_EQ(after[0], grips[0]);
  EXPECT_EQ(OdDbXline::cast(l->innerCurve())->unitDir(), OdGeVector3d::kXAxis);
}

TEST_F(HelpEntitiesTest, SegmentToSegmentMatrix)
{
  OdGeMatrix3d m;
  // A source segment of no length gives neither an angle nor a scale. The function answers false
  // and the matrix is the identity.
  EXPECT_FALSE(kvnDbHelpLinear::makeRotateMatrix(m, OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(),
                                                 OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(m.isEqualTo(OdGeMatrix3d::kIdentity));
  // Takes the first segment onto the second: shift, turn and scale in one matrix. A unit segment
  // along X goes onto one of length 2 along Y, so its end lands on (2, 4) and its midpoint on (2,
  // 3).
  ASSERT_TRUE(kvnDbHelpLinear::makeRotateMatrix(m, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 2, 0),
                                                OdGePoint3d(2, 4, 0)));
  EXPECT_TRUE((OdGePoint3d(1, 0, 0).transformBy(m)).isEqualTo(OdGePoint3d(2, 4, 0), OdGeTol(1e-9)));
  EXPECT_TRUE((OdGePoint3d(0.5, 0, 0).transformBy(m)).isEqualTo(OdGePoint3d(2, 3, 0), OdGeTol(1e-9)));
}

// Arcs --------------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, ArcPlacementAndParallelDirectionsRefused)
{
  kvnDbHelpArcPtr a = helpArc();
  OdGePoint3d s, e;
  a->getStartPoint(s);
  a->getEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(OdGePoint3d(4, 2, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(e.isEqualTo(OdGePoint3d(1, 5, 0), OdGeTol(1e-9)));
  // The second direction is parallel to the first, whatever its length, so the two span no plane.
  // The arc is checked afterwards because a refused set must not leave it half changed.
  EXPECT_EQ(a->set(OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d(2, 0, 0), 0, 1), eInvalidInput);
  a->getStartPoint(s);
  EXPECT_TRUE(s.isEqualTo(OdGePoint3d(4, 2, 0), OdGeTol(1e-9))) << "the arc stays";
}

// Help points --------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, HelpPointPlaneSizeAndGrips)
{
  kvnDbHelpPointPtr p = kvnDbHelpPoint::createObject();
  p->set(OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis), 35, 1.0);
  OdGeMatrix3d scale;
  scale.setToScaling(2.0, OdGePoint3d(1, 2, 3));
  // Scaling about the point's own position leaves it in place, so what is tested is the size,
  // which is multiplied by the factor: 1 becomes 2.
  ASSERT_EQ(p->transformBy(scale), eOk);
  EXPECT_DOUBLE_EQ(p->size(), 2.0);
  scale.setToScaling(10000.0);
  // 2 times 10000 would be 20000 and is cut to the upper limit. Scaling about the origin also
  // carries the position away, which is why size and position are both set again below.
  p->transformBy(scale);
  EXPECT_DOUBLE_EQ(p->size(), 1000.0) << "kept within 0.001 .. 1000";
  p->setSize(1.0);
  p->setPosition(OdGePoint3d(0, 0, 0));
  // A degenerate plane is passed over.
  p->setPlane(OdGePlane(OdGePoint3d(5, 5, 5), OdGeVector3d(0.00001, 0, 0), OdGeVector3d::kYAxis));
  // An axis of length 0.00001 already counts as degenerate. The plane is dropped as a whole, so
  // its origin (5, 5, 5) is not taken either.
  EXPECT_EQ(p->position(), OdGePoint3d(0, 0, 0));
  // The rotation grip: with rotation 0 it lies along +V; moved along -U the rotation is pi/2.
  struct Case
  {
    OdGePoint3d to;
    double rotation;
  };
  // The rotation is measured from +V counterclockwise and is kept positive: a grip moved to +U
  // gives three quarters of a turn and not minus one quarter.
  const Case cases[] = {{OdGePoint3d(-1, 0, 0), kPi / 2}, {OdGePoint3d(1, 0, 0), 3 * kPi / 2},
                        {OdGePoint3d(0, -1, 0), kPi}, {OdGePoint3d(0, 1, 0), 0.0}};
  for (const Case& c : cases)
  {
    // Reset so that the grip starts from +V in every case and one result does not carry over into
    // the next.
    p->setEcsRotation(0.0);
    OdGePoint3dArray grips;
    p->getGripPoints(grips);
    ASSERT_EQ(grips.size(), 2u);
    ASSERT_EQ(p->moveGripPointsAt(OdIntArray{1}, c.to - grips[1]), eOk);
    EXPECT_NEAR(p->ecsRotation(), c.rotation, 1e-12) << c.to.x << "," << c.to.y;
  }
  p->setEcsRotation(0.5);
  // Moving the rotation grip alone turns the point; moving it together with the position grip
  // shifts the point and leaves the angle as it was.
  ASSERT_EQ(p->moveGripPointsAt(OdIntArray{0, 1}, OdGeVector3d(3, 0, 0)), eOk);
  EXPECT_EQ(p->position(), OdGePoint3d(3, 0, 0));
  EXPECT_DOUBLE_EQ(p->ecsRotation(), 0.5) << "both grips move without turning";
  OdGePlane plane;
  OdDb::Planarity planarity;
  p->getPlane(plane, planarity);
  EXPECT_EQ(planarity, OdDb::kLinear);
}

TEST_F(HelpEntitiesTest, HelpPointDrawsItsMode)
{
  struct Case
  {
    unsigned mode;
    size_t primitives;
  };
  // dot; cross in a circle (two arms and the circle); plus in a square; shape 5 nothing; 128 the dot.
  const Case cases[] = {{0, 1}, {35, 3}, {66, 3}, {5, 0}, {128, 1}, {97, 2}};
  for (const Case& c : cases)
  {
    kvnDbHelpPointPtr p = kvnDbHelpPoint::createObject();
    p->set(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis), c.mode, 1.0);
    EXPECT_EQ(primitivesOf(p), c.primitives) << c.mode;
  }
}

TEST_F(HelpEntitiesTest, PointModeTable)
{
  // Five shapes, 0 to 4, times four frames: none, circle, square and both. The table runs through
  // the shapes of one frame before the next, so index 5 is the dot with a circle, and the last
  // entry is 4 + 32 + 64 = 100.
  ASSERT_EQ(pointModeTableSize(), 20u);
  EXPECT_EQ(pointModeAt(19), 100u);
  EXPECT_EQ(pointModeNameAt(5), OdString(OD_T("dot _ circle")));
  EXPECT_EQ(pointModeName(66), OdString(OD_T("plus _ square")));
  // A value that is not in the table gets the name of the dot.
  EXPECT_EQ(pointModeName(7), OdString(OD_T("dot")));
  EXPECT_EQ(pointModeValue(OD_T("cross _ circle _ square")), 99u);
  // A name that is not found answers 0, which is also the value of the dot, so the result alone
  // does not tell the two apart.
  EXPECT_EQ(pointModeValue(OD_T("Circle")), 0u) << "exact case";
  // Going from name to value and back to the table works for each entry, so no two entries may
  // share a name.
  for (unsigned i = 0; i < pointModeTableSize(); ++i)
    EXPECT_EQ(pointModeValue(pointModeNameAt(i)), pointModeAt(i));
  // Only the low 16 bits of a value name its mode.
  EXPECT_EQ(pointModeName(65536 + 64), OdString(OD_T("point _ square")));
  EXPECT_EQ(pointModeName(35), OdString(OD_T("cross _ circle")));
  // 101 would be shape 5 with both frames, and there is no shape 5 in the table.
  EXPECT_EQ(pointModeName(101), OdString(OD_T("dot")));
  // The other spellings.
  EXPECT_EQ(pointModesSize(), 20u);
  // This second set of functions spells the names differently: a square without a shape inside is
  // plain "square" and stands for 1 + 64 = 65. It compares case exactly as well.
  EXPECT_EQ(pointModeFromName(OD_T("square")), 65u);
  EXPECT_EQ(pointModeFromName(OD_T("Square")), 0u);
  EXPECT_EQ(pointModeFromName(OdString()), 0u);
}

TEST_F(HelpEntitiesTest, HelpPointPropertySource)
{
  kvnDbHelpPointPtr p = added(kvnDbHelpPoint::createObject());
  p->set(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis), 66, 1.5);
  const OdDbObjectId id = p->objectId();
  // The point is closed before the property source opens it by its id; it was still open for write
  // from being made.
  p.release();
  OdPropBasePtr source = OdDbXmlPropHLPoint::create();
  source->setObjectStub(id.stub());
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(source.get())->getPageIndex(), 10);
  OdString xml;
  ASSERT_TRUE(source->getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  for (const char* part : {"##CHLPNTHelpPointProperties", "##0HLPNTMode", "##0HLPNTSize", "plus _ square", "1e+06"})
    EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();

  OdStringArray values, images;
  // Values and images run in parallel, one of each per table entry. The number in an image name is
  // the mode's value, not its index, so entry 19 shows pd-100. The size has no fixed choices and
  // answers false.
  ASSERT_TRUE(source->getPropertyPossibleValues(OD_T("##0HLPNTMode"), values, images));
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(images[0], OdString(OD_T(":/data/images/command_toolbars/pd-00.png")));
  EXPECT_EQ(images[19], OdString(OD_T(":/data/images/command_toolbars/pd-100.png")));
  EXPECT_FALSE(source->getPropertyPossibleValues(OD_T("##0HLPNTSize"), values, images));

  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(source->setPropertyValue(OD_T("##0HLPNTMode"), OD_T("cross _ circle"), action));
  EXPECT_TRUE(source->setPropertyValue(OD_T("##0HLPNTSize"), OD_T("2.5"), action));
  // An item the source does not know is also answered with true, and mode and size keep what the
  // two calls before it set.
  EXPECT_TRUE(source->setPropertyValue(OD_T("##0HLPNTNoSuchItem"), OD_T("7"), action));
  kvnDbHelpPointPtr back = id.safeOpenObject();
  EXPECT_EQ(back->mode(), 35.0);
  EXPECT_DOUBLE_EQ(back->size(), 2.5);
  // Closed again so that the next property change can open the point for write.
  back.release();
  EXPECT_TRUE(source->setPropertyValue(OD_T("##0HLPNTMode"), OD_T("no such mode"), action));
  EXPECT_EQ(kvnDbHelpPoint::cast(id.safeOpenObject())->mode(), 0.0) << "an unknown name is the dot";

  // A source handed another object's class refuses it.
  source->setObjectStub(helpCircle()->objectId().stub());
  // The source opens the object when it is asked for values and not when it is given the id, so
  // the wrong class comes to light here, as an exception.
  EXPECT_THROW(source->getPropertyValuesXml(xml), OdError);
}

TEST_F(HelpEntitiesTest, ScopesAndVectorHelpers)
{
  EXPECT_TRUE(HL::projectOnPlane(OdGeVector3d::kZAxis, OdGeVector3d(0, 0, 3)).isZeroLength());
  // A zero normal describes no plane, and the vector comes back unchanged.
  EXPECT_EQ(HL::projectOnPlane(OdGeVector3d(), OdGeVector3d(1, 2, 3)), OdGeVector3d(1, 2, 3));
  // The normal need not have unit length: with (0, 0, 2) just the Z part is taken off.
  EXPECT_EQ(HL::projectOnPlane(OdGeVector3d(0, 0, 2), OdGeVector3d(1, 2, 3)), OdGeVector3d(1, 2, 0));
  OdGeVector3d u, v;
  HL::getPlaneAxes(OdGeVector3d::kZAxis, u, v);
  EXPECT_TRUE(u.isPerpendicularTo(OdGeVector3d::kZAxis) && v.isPerpendicularTo(u));

  OdStaticRxObject<kvnDynamicSelectionFilter> filter;
  const OdDbObjectId a = helpCircle()->objectId(), b = helpArc()->objectId();
  // Circle a is listed before the scope starts and is named again by the scope. This tests that
  // the end of the scope takes away as many entries as it added and not every entry with that id.
  filter.excludedIds().append(a);
  {
    HL::SelectionExclusionScope scope(OdDbObjectIdArray{a, b}, &filter);
    EXPECT_TRUE(scope.armed());
    // One entry from before plus the two of the scope; a is listed twice for the time being.
    EXPECT_EQ(filter.excludedIds().size(), 3u);
    EXPECT_FALSE(filter.accept(b));
  }
  ASSERT_EQ(filter.excludedIds().size(), 1u) << "what was listed before stays, once";
  EXPECT_EQ(filter.excludedIds()[0], a);
  {
    // With no ids the scope does not arm itself and leaves the list as it is, at its start and at
    // its end.
    HL::SelectionExclusionScope none(OdDbObjectIdArray(), &filter);
    EXPECT_FALSE(none.armed());
  }
  EXPECT_EQ(filter.excludedIds().size(), 1u);

  OdDbObjectPtr read = a.safeOpenObject();
  {
    // Raises an object that is open for read to open for write, and takes it back when the scope
    // ends. upgraded() tells whether this scope did the raising.
    HL::UpgradeOpenScope scope(read);
    EXPECT_TRUE(scope.upgraded());
    EXPECT_TRUE(read->isWriteEnabled());
  }
  EXPECT_FALSE(read->isWriteEnabled()) << "open for read again";
}

// Composites ------------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, CompositeHoldsDrawsAndErasesItsChildren)
{
  kvnDbHelpCompositeEntityPtr c = added(kvnDbHelpCompositeEntity::createObject());
  for (double x : {0.0, 5.0})
  {
    // Made directly and not with helpSegment(), because a child must not be in the database: the
    // composite refuses a resident entity, as shown after the loop.
    kvnDbHelpSegmentPtr s = kvnDbHelpSegment::createObject();
    s->set(OdGePoint3d(x, 0, 0), OdGePoint3d(x, 1, 0));
    // appendEntity takes a reference to an entity pointer and clears it on success, since the
    // composite owns the child from then on. That calls for a variable of exactly this type.
    OdDbEntityPtr child = s;
    ASSERT_EQ(c->appendEntity(child), eOk);
    EXPECT_TRUE(child.isNull());
  }
  OdDbEntityPtr resident = OdDbEntity::cast(helpSegment(OdGePoint3d(), OdGePoint3d(1, 1, 0)));
  EXPECT_EQ(c->appendEntity(resident), eInvalidInput);
  ASSERT_EQ(c->numEntities(), 2);
  // An index past the last child answers a null pointer and does not throw.
  EXPECT_TRUE(c->entityAt(2).isNull());
  EXPECT_EQ(primitivesOf(c), 2u);

  // Read again (as undo does) it holds its children once.
  const std::vector<OdUInt8> data = record(c, m_db);
  ASSERT_EQ(readInto(c, m_db, data), eOk);
  // Reading must replace the children, not add to them. If it added, the count would be 6 after
  // two reads.
  ASSERT_EQ(readInto(c, m_db, data), eOk);
  EXPECT_EQ(c->numEntities(), 2);
  OdGePoint3d start;
  // The second child still starts at x = 5, so the order of the children survives the record.
  kvnDbHelpCurve::cast(c->entityAt(1))->getStartPoint(start);
  EXPECT_EQ(start, OdGePoint3d(5, 0, 0));

  // A deep clone has children of its own.
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(c->objectId());
  m_db->deepCloneObjects(ids, m_db->getModelSpaceId(), *map);
  OdDbIdPair pair(c->objectId());
  ASSERT_TRUE(map->compute(pair));
  // Open for write, because the children of the copy are erased below.
  kvnDbHelpCompositeEntityPtr copy = kvnDbHelpCompositeEntity::cast(pair.value().safeOpenObject(OdDb::kForWrite));
  ASSERT_EQ(copy->numEntities(), 2);
  // The clone must not share children with its source. Otherwise erasing those of the copy would
  // empty the source too, which the last check rules out.
  EXPECT_NE(copy->entityAt(0).get(), c->entityAt(0).get());
  copy->eraseEntities();
  EXPECT_EQ(copy->numEntities(), 0);
  EXPECT_EQ(c->numEntities(), 2);
}

// Records ---------------------------------------------------------------------------------------

TEST_F(HelpEntitiesTest, EveryClassComesBackThroughEveryFiler)
{
  kvnDbHelpPointPtr point = kvnDbHelpPoint::createObject();
  // Distinct values for plane, mode, size, rotation and thickness, so that a field lost or swapped
  // on the way differs from what a new point holds.
  point->set(OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis), 66, 2.5);
  point->setEcsRotation(0.25);
  point->setThickness(0.5);
  kvnDbHelpCompositeEntityPtr composite = kvnDbHelpCompositeEntity::createObject();
  OdDbEntityPtr child = kvnDbHelpCircle::createObject();
  composite->appendEntity(child);
  // One entity of each class. The plain help curve at the end is not added to the drawing, so an
  // entity outside the database goes through the filers as well.
  const std::vector<OdDbEntityPtr> sources = {
      helpLine(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 2, 0)), helpRay(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 2, 0)),
      helpSegment(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 2, 0)), helpArc(), helpCircle(), added(point),
      added(composite), added(kvnDbHelpEntity::createObject()), kvnDbHelpCurve::createObject()};
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kWblockCloneFiler})
    for (const OdDbEntityPtr& source : sources)
    {
      SCOPED_TRACE(source->isA()->name().toQString().toStdString());
      // The record is written and read with the same filer type, since the fields may differ from
      // one type to another.
      const std::vector<OdUInt8> data = record(source, m_db, type);
      OdDbEntityPtr back = OdDbEntity::cast(source->isA()->create());
      ASSERT_EQ(readInto(back, m_db, data, type), eOk);
      // The entity read back is written out once more and compared field by field with its source,
      // so a difference shows which field it is in.
      EXPECT_EQ(kvnRecordFields(back, m_db, type), kvnRecordFields(source, m_db, type)) << "every field";
    }
}

TEST_F(HelpEntitiesTest, OldAndDamagedRecordsAreReadOrRefused)
{
  kvnDbHelpRayPtr ray = helpRay(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 2, 0));
  // A help-ray record with its help-curve fields as given.
  auto written = [&](OdInt64 version, OdInt64 kind, const OdString& innerName) {
    OdDbTaggedFilerPtr out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_db);
    // The qualified call skips the help ray's own override and writes just the fields common to
    // entities. The rest of the record is then written by hand, so that single fields can be
    // falsified.
    ray->OdDbEntity::dwgOutFields(out);
    out->wrInt64(version);
    // From version 2165024 on, the kind, the class name of the inner curve and that curve's own
    // fields follow. An older version word has nothing after it in this section.
    if (version >= 2165024)
    {
      out->wrInt64(kind);
      out->wrString(innerName);
      ray->innerCurve()->dwgOutFields(out);
    }
    // Two more sections follow, each with its own version word: the first holds the three grip
    // points, the second nothing more.
    out->wrInt64(2165024);
    for (int i = 0; i < 3; ++i)
      out->wrPoint3d(ray->gripPoint(i));
    out->wrInt64(2165024);
    return out->takeData();
  };
  // Ties the layout written by hand to the real one. If the record changes, this fails first and
  // the lambda must be brought into line, or the cases below would be refused for the wrong
  // reason.
  ASSERT_EQ(written(2165024, 2, OD_T("OdDbRay")), record(ray, m_db)) << "the layout written";
  struct Case
  {
    const char* name;
    std::vector<OdUInt8> data;
    OdResult expected;
  };
  // A version above the known one is refused, and so is any class name that does not fit the ray's
  // inner curve, be it another curve class, an unknown name or the help ray itself.
  const Case cases[] = {
      {"newer version", written(2165025, 2, OD_T("OdDbRay")), eInvalidFileVersion},
      {"a line inside a ray", written(2165024, 2, OD_T("OdDbLine")), eNotThatKindOfClass},
      {"an unknown class", written(2165024, 2, OD_T("NoSuchClass")), eNotThatKindOfClass},
      {"a help ray inside itself", written(2165024, 2, OD_T("kvnDbHelpRay")), eNotThatKindOfClass},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbHelpRayPtr back = kvnDbHelpRay::createObject();
    // The ray starts at (7, 7, 7) while the records hold (1, 1, 0), so a refused read that had
    // already taken over part of the record would be noticed.
    back->set(OdGePoint3d(7, 7, 7), OdGePoint3d(8, 7, 7));
    EXPECT_EQ(readInto(back, m_db, c.data), c.expected);
    EXPECT_EQ(OdDbRay::cast(back->innerCurve())->basePoint(), OdGePoint3d(7, 7, 7)) << "nothing half-read kept";
  }
  // A kind code above 3 is passed over; an old version word reads no help-curve fields.
  kvnDbHelpRayPtr back = kvnDbHelpRay::createObject();
  ASSERT_EQ(readInto(back, m_db, written(2165024, 7, OD_T("OdDbRay"))), eOk);
  // The kind stays 2, as a new help ray has it, and the rest of the record is still read.
  EXPECT_EQ(back->kindCode(), 2);
  EXPECT_EQ(OdDbRay::cast(back->innerCurve())->basePoint(), OdGePoint3d(1, 1, 0));
  kvnDbHelpRayPtr old = kvnDbHelpRay::createObject();
  old->set(OdGePoint3d(7, 7, 7), OdGePoint3d(8, 7, 7));
  // One below the first version with help-curve fields. The read succeeds and the inner curve
  // keeps the placement it had before.
  ASSERT_EQ(readInto(old, m_db, written(2165023, 2, OD_T("OdDbRay"))), eOk);
  EXPECT_EQ(OdDbRay::cast(old->innerCurve())->basePoint(), OdGePoint3d(7, 7, 7));
}

} // namespace
