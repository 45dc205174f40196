// Sub-entity paths, grip data and the grip protocol extension.
#include "../entities/tests/OdDbEntityTestFixture.h"
#include "OdDbCircle.h"
#include "OdDbGripPointsPE.h"
#include "OdDbGripMenu.h"
#include "OdDbLine.h"
#include "OdDbProtocolExtensions.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{
// The pointers made here lead to no object, so these ids can be stored, copied and compared but
// must not be opened. The factor 16 keeps different n apart: 1 gives 0x10, 2 gives 0x20.
OdDbObjectId fakeId(std::uintptr_t n) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(n * 16)); }

// Keeps the order given, which matters because a path with the ids reversed has to compare
// unequal.
OdDbObjectIdArray ids(std::initializer_list<int> ns)
{
  OdDbObjectIdArray out;
  for (int n : ns)
    out.append(fakeId(n));
  return out;
}
} // namespace

TEST(OdDbSubentPath, EqualityComparesChainAndSubentity)
{
  // Names subentity 7 of entity 2, which is reached through object 1: the last id of the chain is
  // the entity.
  const OdDbFullSubentPath base(ids({1, 2}), OdDbSubentId(OdDb::kClassSubentType, 7));
  struct Case
  {
    const char* what;
    // Each unequal row changes one part of the base path, so a failure points at the part that
    // equality missed. The shorter chain still ends in entity 2, which catches a comparison that
    // looks only at the last id.
    OdDbFullSubentPath other;
    bool equal;
  } cases[] = {
    {"same", OdDbFullSubentPath(ids({1, 2}), OdDbSubentId(OdDb::kClassSubentType, 7)), true},
    {"other index", OdDbFullSubentPath(ids({1, 2}), OdDbSubentId(OdDb::kClassSubentType, 8)), false},
    {"other type", OdDbFullSubentPath(ids({1, 2}), OdDbSubentId(OdDb::kFaceSubentType, 7)), false},
    {"ids reversed", OdDbFullSubentPath(ids({2, 1}), OdDbSubentId(OdDb::kClassSubentType, 7)), false},
    {"shorter chain", OdDbFullSubentPath(fakeId(2), OdDb::kClassSubentType, 7), false},
    {"empty chain", OdDbFullSubentPath(OdDb::kClassSubentType, 7), false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(base == c.other, c.equal) << c.what;
    // Checked apart from operator== so that the two operators cannot drift into giving the same
    // answer for one pair.
    EXPECT_EQ(base != c.other, !c.equal) << c.what;
  }
}

TEST(OdDbSubentPath, PartsAndArrays)
{
  // An index cut to 32 bits would lose this single set bit and read back as 0.
  OdDbFullSubentPath path(fakeId(5), OdDb::kEdgeSubentType, OdGsMarker(1) << 40);  // 64-bit index
  EXPECT_EQ(path.entityId(), fakeId(5));
  EXPECT_EQ(path.subentId().type(), OdDb::kEdgeSubentType);
  EXPECT_EQ(path.subentId().index(), OdGsMarker(1) << 40);
  EXPECT_FALSE(path.subentId().isNull());
  EXPECT_TRUE(OdDbFullSubentPath().subentId().isNull());
  EXPECT_TRUE(OdDbFullSubentPath().entityId().isNull());

  // The chain becomes {4, 5}. The new id goes in front, so entityId() has to go on answering 5,
  // the last one.
  path.objectIds().insertAt(0, fakeId(4));  // the insert that holds the entity
  OdDbStubPtrArray stubs;
  path.objectIds(stubs);
  ASSERT_EQ(stubs.size(), 2u);
  EXPECT_EQ(stubs[0], fakeId(4).stub());
  EXPECT_EQ(path.entityId(), fakeId(5));

  // Copying through the base class reference must carry over both the chain and the subentity, or
  // the comparison fails.
  const OdDbBaseFullSubentPath& asBase = path;
  EXPECT_TRUE(OdDbFullSubentPath(asBase) == path);

  OdDbFullSubentPathArray paths;
  paths.append(OdDbFullSubentPath(fakeId(1), OdDb::kClassSubentType, 1));
  paths.append(path);
  EXPECT_TRUE(paths.contains(path));
  // Differs from the first stored path only in the index, 2 instead of 1, so contains() has to
  // compare whole paths and not just their ids.
  EXPECT_FALSE(paths.contains(OdDbFullSubentPath(fakeId(1), OdDb::kClassSubentType, 2)));
}

// ---------------------------------------------------------------------------
namespace
{
// The grip callbacks are plain functions without a place for test state, so they record their
// calls here. The counters run on until a test assigns a fresh CallLog.
struct CallLog
{
  int hot = 0, hover = 0, status = 0, drawn = 0, rtClk = 0;
  OdDbStub* lastEntity = nullptr;
  OdDbGripOperations::GripStatus lastStatus = OdDbGripOperations::kGripStart;
  OdDbGripOperations::DrawType lastDraw = OdDbGripOperations::kWarmGrip;
  int lastSize = 0;
};
CallLog g_log;

// The result tells whether app data is still set: eOk while it is, eGripHotToWarm once onStatus
// has cleared it. One callback can thus show both states.
OdResult onHot(OdDbGripData* pGrip, OdDbStub* entId, int)
{
  ++g_log.hot;
  g_log.lastEntity = entId;
  return pGrip->appData() ? eOk : eGripHotToWarm;
}
OdResult onHover(OdDbGripData*, OdDbStub*, int flags)
{
  ++g_log.hover;
  // Tests a single bit, so other flags passed along with kSharedGrip do not change the answer.
  return flags & OdDbGripOperations::kSharedGrip ? eGripRebuildRequired : eOk;
}
void onStatus(OdDbGripData* pGrip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  ++g_log.status;
  g_log.lastStatus = status;
  // Start leaves the data alone, because the operation still needs it. End and abort both finish
  // the operation, so either one has to release it.
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    // The app data must be an int made with new. Clearing the pointer afterwards makes a second
    // end or abort harmless, since deleting null does nothing.
    delete static_cast<int*>(pGrip->appData());
    pGrip->setAppData(nullptr);
  }
}
void onViewportDraw(OdDbGripData*, OdGiViewportDraw*, OdDbStub*, OdDbGripOperations::DrawType type, OdGePoint3d*,
                    int gripSize)
{
  ++g_log.drawn;
  g_log.lastDraw = type;
  g_log.lastSize = gripSize;
}
const OdChar* onToolTip(OdDbGripData*) { return OD_T("Stretch"); }
OdResult onRtClk(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& ents, OdString& menuName, ODHMENU& menu,
                 ContextMenuItemIndexPtr& cb)
{
  ++g_log.rtClk;
  menuName = OD_T("Vertex");
  menu = &hotGrips;
  cb = nullptr;
  // Succeeds only when there are as many entities as hot grips; one of each gives eOk, while two
  // grips with one entity would give eInvalidInput.
  return hotGrips.size() == ents.size() ? eOk : eInvalidInput;
}
} // namespace

TEST(OdDbGripData, EnumValuesTheGripManagerPasses)
{
  // The enumerators are compared with literal numbers, so reordering or inserting one fails here
  // even though code that uses the names would still compile.
  EXPECT_EQ(OdDbGripOperations::kWarmGrip, 0);
  EXPECT_EQ(OdDbGripOperations::kHoverGrip, 1);
  EXPECT_EQ(OdDbGripOperations::kHotGrip, 2);
  EXPECT_EQ(OdDbGripOperations::kDragImageGrip, 3);
  EXPECT_EQ(OdDbGripOperations::kGripEnd, 1);
  EXPECT_EQ(OdDbGripOperations::kGripAbort, 2);
  EXPECT_EQ(OdDb::kGripsDone, 0);
  EXPECT_EQ(OdDb::kGripsToBeDeleted, 1);
  EXPECT_EQ(OdDb::kDragStart, 0);
  EXPECT_EQ(OdDb::kDragEnd, 1);
  EXPECT_EQ(OdDb::kDragAbort, 2);
}

TEST(OdDbGripData, FlagAccessorsMapToTheFlagWord)
{
  // Each row ties one bit to its setter and getter through member pointers, so a new flag needs
  // only a new row.
  struct Case
  {
    unsigned int bit;
    void (OdDbGripData::*set)(bool);
    bool (OdDbGripData::*get)() const;
  } cases[] = {
    {0x1, &OdDbGripData::setSkipWhenShared, &OdDbGripData::skipWhenShared},
    {0x2, &OdDbGripData::disableRubberBandLine, &OdDbGripData::isRubberBandLineDisabled},
    {0x4, &OdDbGripData::disableModeKeywords, &OdDbGripData::areModeKeywordsDisabled},
    {0x8, &OdDbGripData::setDrawAtDragImageGripPoint, &OdDbGripData::drawAtDragImageGripPoint},
    {0x10, &OdDbGripData::setTriggerGrip, &OdDbGripData::triggerGrip},
    {0x20, &OdDbGripData::setForcedPickOn, &OdDbGripData::forcedPickOn},
    {0x40, &OdDbGripData::setMapGripHotToRtClk, &OdDbGripData::mapGripHotToRtClk},
    {0x80, &OdDbGripData::setGizmosEnabled, &OdDbGripData::gizmosEnabled},
    {0x100, &OdDbGripData::setGripIsPerViewport, &OdDbGripData::gripIsPerViewport},
  };
  for (const Case& c : cases)
  {
    // A new grip for each row keeps a bit left by one setter from hiding a fault in the next.
    OdDbGripData grip;
    grip.setBitFlags(0x1000);  // an unrelated bit stays
    (grip.*c.set)(true);
    // For the 0x4 row the word must read 0x1004. The failure message prints the bit in decimal, so
    // 0x40 shows up as 64.
    EXPECT_EQ(grip.bitFlags(), 0x1000u | c.bit) << c.bit;
    EXPECT_TRUE((grip.*c.get)());
    (grip.*c.set)(false);
    EXPECT_EQ(grip.bitFlags(), 0x1000u) << c.bit;
  }
  // A viewport draw marks the grip as drawn per viewport.
  OdDbGripData grip;
  // The flag follows the callback: setting a function turns it on and setting null turns it off,
  // without a call to setGripIsPerViewport.
  grip.setViewportDraw(&onViewportDraw);
  EXPECT_TRUE(grip.gripIsPerViewport());
  grip.setViewportDraw(nullptr);
  EXPECT_FALSE(grip.gripIsPerViewport());
}

TEST(OdDbGripData, CallbacksAreKeptAndCalledWithTheirArguments)
{
  // Clears what earlier tests recorded, as the status count at the end is compared with an exact
  // number.
  g_log = CallLog();
  // The grip keeps this address and not a copy, as the pointer comparison below shows, so the
  // point has to outlive the grip.
  OdGePoint3d altBase(1, 2, 3);
  // The int is released by onStatus and not by the test, which is why the test has to send
  // kGripEnd before it finishes.
  OdDbGripDataPtr pGrip(new OdDbGripData(OdGePoint3d(4, 5, 6), new int(42), &onHot, &onHover, &onRtClk, nullptr,
                                         &onViewportDraw, &onStatus, &onToolTip, nullptr, nullptr,
                                         OdDbGripData::kSkipWhenShared, &altBase));
  pGrip->setAppDataOdRxClass(OdRxObject::desc());
  EXPECT_EQ(pGrip->gripPoint(), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(*static_cast<int*>(pGrip->appData()), 42);
  EXPECT_EQ(pGrip->appDataOdRxClass(), OdRxObject::desc());
  EXPECT_EQ(pGrip->alternateBasePoint(), &altBase);
  // The constructor was given only kSkipWhenShared; the per-viewport flag comes from passing a
  // viewport draw function.
  EXPECT_EQ(pGrip->bitFlags(), unsigned(OdDbGripData::kSkipWhenShared | OdDbGripData::kGripIsPerViewport));
  EXPECT_EQ(pGrip->worldDraw(), nullptr);

  OdDbStub* entity = fakeId(9).stub();
  EXPECT_EQ(pGrip->hotGripFunc()(pGrip.get(), entity, 0), eOk);
  EXPECT_EQ(g_log.lastEntity, entity);
  EXPECT_EQ(pGrip->hoverFunc()(pGrip.get(), entity, OdDbGripOperations::kSharedGrip), eGripRebuildRequired);
  pGrip->viewportDraw()(pGrip.get(), nullptr, entity, OdDbGripOperations::kHotGrip, nullptr, 5);
  EXPECT_EQ(g_log.lastDraw, OdDbGripOperations::kHotGrip);
  EXPECT_EQ(g_log.lastSize, 5);
  EXPECT_EQ(OdString(pGrip->toolTipFunc()(pGrip.get())), OdString(OD_T("Stretch")));

  // The right-click handler gets copies of the hot grips (they share the app data).
  OdDbGripDataArray hot;
  hot.append(*pGrip);
  OdDbStubPtrArray ents;
  ents.append(entity);
  OdString menuName;
  ODHMENU menu = nullptr;
  ContextMenuItemIndexPtr cb = nullptr;
  EXPECT_EQ(pGrip->rtClk()(hot, ents, menuName, menu, cb), eOk);
  EXPECT_EQ(menuName, OdString(OD_T("Vertex")));
  // Both grips point at the same int, so the right-click handler sees live data only until the
  // operation ends.
  EXPECT_EQ(hot[0].appData(), pGrip->appData());

  // The status callback releases the app data at the end of the operation.
  pGrip->gripOpStatFunc()(pGrip.get(), entity, OdDbGripOperations::kGripStart);
  EXPECT_NE(pGrip->appData(), nullptr);
  // Clears the pointer in pGrip only. The copy in hot keeps the old address, so its app data must
  // not be read from here on.
  pGrip->gripOpStatFunc()(pGrip.get(), entity, OdDbGripOperations::kGripEnd);
  EXPECT_EQ(pGrip->appData(), nullptr);
  // The same call gave eOk earlier; it changes its answer because the app data is now null.
  EXPECT_EQ(pGrip->hotGripFunc()(pGrip.get(), entity, 0), eGripHotToWarm);
  // Counts the start and the end call.
  EXPECT_EQ(g_log.status, 2);
  EXPECT_EQ(g_log.lastStatus, OdDbGripOperations::kGripEnd);
}

// ---------------------------------------------------------------------------
namespace
{
// Replaces the point grips of lines by their midpoint; keeps the base for the rest.
class MidpointGripsPE : public OdDbGripPointsPE
{
public:
  OdResult getGripPoints(const OdDbEntity* pEntity, OdGePoint3dArray& gripPoints) const override
  {
    OdDbLinePtr pLine = OdDbLine::cast(pEntity);
    // Declining without touching the array lets the caller fall back to the entity's own grips.
    if (pLine.isNull())
      return eNotHandled;
    // Start plus half the way to the end: (0,0,0) to (4,2,0) gives (2,1,0). The point is appended,
    // so anything already in the array stays.
    gripPoints.append(pLine->startPoint() + (pLine->endPoint() - pLine->startPoint()) * 0.5);
    return eOk;
  }
  using OdDbGripPointsPE::getGripPoints;
};

// The line is not in a database yet; the tests append it themselves.
OdDbLinePtr newLine(const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(a);
  pLine->setEndPoint(b);
  return pLine;
}
} // namespace

// Extensions are attached to class descriptors, which all tests in the process share, so a test
// that attaches one has to remove it again before it ends.
class GripPointsPETest : public EntityDbTest
{
};

TEST_F(GripPointsPETest, DefaultForwardsToTheEntity)
{
  OdDbLinePtr pLine = newLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  append(pLine);
  OdDbGripPointsPEPtr pPE = OdDbGripPointsPE::cast(pLine);
  ASSERT_FALSE(pPE.isNull());
  EXPECT_EQ(pPE.get(), odDbDefaultGripPointsPE());
  // The default does not count as an override: the cast finds it, yet this lookup answers null.
  EXPECT_TRUE(odDbOverridingGripPointsPE(pLine).isNull());

  OdGePoint3dArray viaPE, own;
  ASSERT_EQ(pPE->getGripPoints(pLine, viaPE), eOk);
  ASSERT_EQ(pLine->getGripPoints(own), eOk);
  EXPECT_EQ(viaPE, own);
  OdGePoint3dArray stretch;
  EXPECT_EQ(pPE->getStretchPoints(pLine, stretch), eOk);
  EXPECT_EQ(stretch, own);

  // Moving the end grip through the extension moves the line's end point.
  OdIntArray indices;
  // Looks the end grip up by position, so the test does not depend on the order in which a line
  // lists its grips.
  for (unsigned int i = 0; i < own.size(); ++i)
    if (own[i] == OdGePoint3d(10, 0, 0))
      indices.append(int(i));
  ASSERT_EQ(indices.size(), 1u);
  EXPECT_EQ(pPE->moveGripPointsAt(pLine, indices, OdGeVector3d(0, 5, 0)), eOk);
  EXPECT_EQ(pLine->endPoint(), OdGePoint3d(10, 5, 0));
  // The fixed start point shows that the end was stretched; moving the whole line would have
  // shifted it too.
  EXPECT_EQ(pLine->startPoint(), OdGePoint3d(0, 0, 0));

  OdGePoint3dArray snaps, ownSnaps;
  // Compares the extension with the entity's own answer, result code included, rather than with
  // fixed values.
  EXPECT_EQ(pPE->getOsnapPoints(pLine, OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps),
            pLine->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), ownSnaps));
  EXPECT_EQ(snaps, ownSnaps);
  EXPECT_EQ(pPE->getGripPoints(nullptr, snaps), eNullEntityPointer);
}

TEST_F(GripPointsPETest, ACustomExtensionOnAClassWins)
{
  // Static, so that the object outlives its time on the class descriptor.
  static OdStaticRxObject<MidpointGripsPE> s_custom;
  // addX returns what was attached before. Null here means that the default reaches lines without
  // being attached to OdDbLine itself.
  OdRxObjectPtr pPrevious = OdDbLine::desc()->addX(OdDbGripPointsPE::desc(), &s_custom);
  EXPECT_TRUE(pPrevious.isNull());

  OdDbLinePtr pLine = newLine(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0));
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  append(pLine);
  append(pCircle);
  EXPECT_EQ(OdDbGripPointsPE::cast(pLine).get(), &s_custom);
  EXPECT_EQ(odDbOverridingGripPointsPE(pLine).get(), &s_custom);
  EXPECT_EQ(OdDbGripPointsPE::cast(pCircle).get(), odDbDefaultGripPointsPE());  // other classes keep the default
  EXPECT_TRUE(odDbOverridingGripPointsPE(pCircle).isNull());

  OdGePoint3dArray pts;
  EXPECT_EQ(OdDbGripPointsPE::cast(pLine)->getGripPoints(pLine, pts), eOk);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0], OdGePoint3d(2, 1, 0));
  // The entity's own call, which the grip manager makes, answers through it too.
  OdGePoint3dArray viaEntity;
  EXPECT_EQ(pLine->getGripPoints(viaEntity), eOk);
  EXPECT_EQ(viaEntity, pts);

  // What the override keeps from the base acts on the entity itself.
  OdGePoint3dArray stretch, own;
  // MidpointGripsPE does not override this one, so the base answers with the line's own stretch
  // points and not with the midpoint.
  EXPECT_EQ(s_custom.getStretchPoints(pLine, stretch), eOk);
  pLine->getStretchPoints(own);
  EXPECT_EQ(stretch, own);

  // A second init does not replace the module's extension; removing it brings the default back.
  odDbInitProtocolExtensions();
  EXPECT_EQ(OdDbGripPointsPE::cast(pLine).get(), &s_custom);
  OdDbLine::desc()->delX(OdDbGripPointsPE::desc());
  EXPECT_EQ(OdDbGripPointsPE::cast(pLine).get(), odDbDefaultGripPointsPE());
}

TEST_F(GripPointsPETest, ANotHandledAnswerLeavesTheEntityItsOwnGrips)
{
  // Attached to every curve, the extension handles lines only.
  static OdStaticRxObject<MidpointGripsPE> s_custom;
  // Circles find the extension through their parent class, although it handles lines only.
  OdDbCurve::desc()->addX(OdDbGripPointsPE::desc(), &s_custom);
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  pCircle->setRadius(2.0);
  append(pCircle);
  EXPECT_EQ(odDbOverridingGripPointsPE(pCircle).get(), &s_custom);
  OdGePoint3dArray viaEntity, own;
  // The extension answers eNotHandled for a circle, and the entity then has to supply its own
  // grips and still return eOk.
  EXPECT_EQ(pCircle->getGripPoints(viaEntity), eOk);
  // The qualified name skips the override and runs the base version, which gives the circle's own
  // grips to compare with.
  EXPECT_EQ(s_custom.OdDbGripPointsPE::getGripPoints(pCircle, own), eOk);
  // Without this check, two empty arrays would compare equal and the test would prove nothing.
  EXPECT_FALSE(viaEntity.isEmpty());
  EXPECT_EQ(viaEntity, own);
  OdDbCurve::desc()->delX(OdDbGripPointsPE::desc());
}

namespace
{
// Answers one grip at a fixed point for every entity.
class FixedGripPE : public OdDbGripPointsPE
{
public:
  explicit FixedGripPE(double x = 0) : m_x(x) {}
  OdResult getGripPoints(const OdDbEntity*, OdGePoint3dArray& gripPoints) const override
  {
    gripPoints.append(OdGePoint3d(m_x, 0, 0));
    return eOk;
  }
  using OdDbGripPointsPE::getGripPoints;

private:
  double m_x;
};
} // namespace

TEST_F(GripPointsPETest, EveryChangeOfAnExtensionReachesTheNextCall)
{
  // The two objects differ only in x, 1 and 2, so the grip returned tells which of them answered.
  static OdStaticRxObject<FixedGripPE> s_one(1), s_two(2);
  OdDbLinePtr pLine = newLine(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0));
  append(pLine);
  OdGePoint3dArray own;
  // Taken before the first extension is attached, as the reference for the last step.
  ASSERT_EQ(pLine->getGripPoints(own), eOk);
  ASSERT_EQ(own.size(), 3u);

  // Each step changes the extensions, then a line's grips are asked twice.
  struct Step
  {
    const char* what;
    std::function<void()> change;
    OdRxObject* expected;  // null: the line's own grips
  };
  // The order matters, since each step builds on the state left by the one before. Removing s_one
  // from the line class uncovers s_two, still on the parent, and the last step leaves nothing
  // attached.
  const Step steps[] = {
    {"attached to the parent class", [] { OdDbCurve::desc()->addX(OdDbGripPointsPE::desc(), &s_one); }, &s_one},
    {"replaced on the parent class", [] { OdDbCurve::desc()->addX(OdDbGripPointsPE::desc(), &s_two); }, &s_two},
    {"attached to the class itself", [] { OdDbLine::desc()->addX(OdDbGripPointsPE::desc(), &s_one); }, &s_one},
    {"removed from the class itself", [] { OdDbLine::desc()->delX(OdDbGripPointsPE::desc()); }, &s_two},
    {"removed from the parent class", [] { OdDbCurve::desc()->delX(OdDbGripPointsPE::desc()); }, nullptr},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    step.change();
    // The first call must notice the change and the second must repeat the answer, so a remembered
    // lookup can be neither stale nor lost.
    for (int call = 0; call < 2; ++call)
    {
      EXPECT_EQ(odDbOverridingGripPointsPE(pLine).get(), step.expected);
      OdGePoint3dArray grips;
      ASSERT_EQ(pLine->getGripPoints(grips), eOk);
      if (!step.expected)
        EXPECT_EQ(grips, own);
      else
      {
        ASSERT_EQ(grips.size(), 1u);
        EXPECT_EQ(grips[0], OdGePoint3d(step.expected == &s_one ? 1 : 2, 0, 0));
      }
    }
  }
}

TEST(OdDbGripMenu, ItemsSeparatorsAndSubMenus)
{
  std::unique_ptr<OdDbGripMenu> owner(new OdDbGripMenu);
  owner->insertItem(0, 11, OD_T("Close"));
  // Also inserted at position 0, so it pushes Close down and Delete comes first.
  owner->insertItem(0, 1, OD_T("Delete"));
  owner->appendSeparator();
  std::shared_ptr<OdDbGripMenu> sub(new OdDbGripMenu);
  sub->insertItem(0, 3, OD_T("Sharp"));
  owner->appendSubMenu(OD_T("Type"), sub);
  // release() gives up ownership so that the menu can travel as a bare handle; takeMenu() takes it
  // back, and the new unique_ptr deletes it.
  ODHMENU handle = owner.release()->handle();
  std::unique_ptr<OdDbGripMenu> menu = OdDbGripMenu::takeMenu(handle);
  // Delete, Close, the separator and the Type submenu. Sharp belongs to the submenu and is not
  // counted here.
  ASSERT_EQ(menu->items().size(), 4u);
  EXPECT_EQ(menu->items()[0].id, 1u);
  EXPECT_TRUE(menu->items()[2].separator);
  // Id 3 exists only inside the submenu, so find() has to search nested menus as well.
  ASSERT_NE(menu->find(3), nullptr);
  EXPECT_EQ(menu->find(3)->text, OdString(OD_T("Sharp")));
  EXPECT_EQ(menu->find(99), nullptr);
}
