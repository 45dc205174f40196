// Where new entities go, class names without their prefix, arrowheads carried
// over, and the transaction scope of an edit.
#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbServicesTestUtils.h"
#include "OdDmUtil.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvn::utils;

namespace {

// Gives every test a new metric drawing made through a runtime scope that lives as long as the
// fixture. The tests steer the helpers through the drawing's own state, such as the current
// layout, CVPORT, the current UCS and the number of running transactions. addLine and lineAlive
// work as a pair: a transaction's outcome is read from whether the line added inside it can still
// be opened.
class DrawingHelpersTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }
  OdDbObjectId addLine()
  {
    // The record and the line are held by smart pointers local to this call, so both are let go on
    // return, before a caller commits or aborts.
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    return ms->appendOdDbEntity(line);
  }
  // The id of a rolled back line is still not null, so the erased flag and an actual open are
  // tested as well. openObject gives a null pointer where safeOpenObject would throw.
  bool lineAlive(const OdDbObjectId& id) { return !id.isNull() && !id.isErased() && !id.openObject().isNull(); }

  // Declared before m_pDb because members are destroyed in reverse order: the drawing is released
  // while the runtime is still up.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

TEST_F(DrawingHelpersTest, ActiveSpaceInModelSpacePaperSpaceAndAFloatingViewport)
{
  EXPECT_EQ(activeSpaceId(m_pDb), m_pDb->getModelSpaceId());
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  EXPECT_EQ(activeSpaceId(m_pDb), m_pDb->getPaperSpaceId());
  // On a layout, CVPORT 1 is the paper itself and a higher number a floating viewport, so the
  // active space changes although the layout stays current.
  m_pDb->setCVPORT(2);
  EXPECT_EQ(activeSpaceId(m_pDb), m_pDb->getModelSpaceId()) << "a model viewport of the layout is active";
  EXPECT_EQ(currentSpaceId(m_pDb), activeSpaceId(m_pDb));
  EXPECT_TRUE(activeSpaceId(nullptr).isNull());
}

TEST(DrawingHelpers, ClassNamesLoseOnlyALeadingPrefix)
{
  // The prefix is matched with its case, at the start, and taken off once: "OdDbAcDbX" loses
  // "OdDb" and keeps "AcDbX". A name that is nothing but the prefix becomes empty.
  const struct
  {
    const char* name;
    const char* shown;
  } cases[] = {{"AcDbLine", "Line"},         {"OdDbCircle", "Circle"}, {"kvnDbFence", "kvnDbFence"},
               {"acdbLine", "acdbLine"},     {"MyAcDbLine", "MyAcDbLine"}, {"AcDb", ""},
               {"OdDbAcDbX", "AcDbX"},       {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(classNameWithoutPrefix(OdString(c.name)).toUtf8(), std::string(c.shown)) << c.name;
  EXPECT_EQ(standardClassName(OD_T("OdDbMaterial")), OdString(OD_T("AcDbMaterial")));
  EXPECT_EQ(standardClassName(OD_T("AcDb3dSolid")), OdString(OD_T("AcDb3dSolid")));
  EXPECT_EQ(standardClassName(OD_T("kvnDbPolyMesh")), OdString(OD_T("kvnDbPolyMesh")));
}

TEST_F(DrawingHelpersTest, ArrowheadsAreCarriedOverByName)
{
  EXPECT_TRUE(arrowIdInDatabase(OdDbObjectId(), m_pDb).isNull());
  const OdDbObjectId tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb);
  ASSERT_FALSE(tick.isNull());
  EXPECT_TRUE(arrowIdInDatabase(tick, nullptr).isNull());
  OdDbDatabasePtr pOther = m_runtime.services().createDatabase(true, OdDb::kMetric);
  // findArrowId only looks up. The second drawing does not have the arrowhead yet, so the id found
  // next exists because arrowIdInDatabase put it there.
  EXPECT_TRUE(OdDmUtil::findArrowId(OD_T("ArchTick"), pOther).isNull());
  const OdDbObjectId there = arrowIdInDatabase(tick, pOther);
  ASSERT_FALSE(there.isNull());
  EXPECT_EQ(there.database(), pOther.get());
  EXPECT_EQ(OdDmUtil::arrowName(there).toUtf8(), "ArchTick");
}

TEST_F(DrawingHelpersTest, TransactionScopeCommitsOrRollsBack)
{
  OdDbObjectId kept;
  {
    DatabaseTransactionScope edit(m_pDb, true);
    kept = addLine();
    EXPECT_TRUE(edit.commit());
    // After the first commit the scope holds no transaction, so further calls return false and its
    // destructor has nothing to undo.
    EXPECT_FALSE(edit.commit()) << "committed once";
    EXPECT_FALSE(edit.abort());
  }
  EXPECT_TRUE(lineAlive(kept));

  OdDbObjectId rolledBack;
  try
  {
    DatabaseTransactionScope edit(m_pDb, true);
    rolledBack = addLine();
    // Unwinding destroys the scope with neither commit nor abort called, and that alone must roll
    // the line back.
    throw std::runtime_error("the command failed");
  }
  catch (const std::runtime_error&)
  {
  }
  EXPECT_FALSE(lineAlive(rolledBack));

  OdDbObjectId aborted;
  {
    DatabaseTransactionScope edit(m_pDb, true);
    aborted = addLine();
    EXPECT_TRUE(edit.abort());
  }
  EXPECT_FALSE(lineAlive(aborted));
  // A scope that left its transaction running in one of the three cases above would show up in
  // this count.
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
}

TEST_F(DrawingHelpersTest, ScopeNeverStartedLeavesTheCallersTransactionAlone)
{
  // Started outside the scope. If the idle scope ended whatever transaction was running, the count
  // checked after its block would be 0.
  m_pDb->startTransaction();
  const OdDbObjectId line = addLine();
  {
    DatabaseTransactionScope idle(m_pDb, false);
    EXPECT_FALSE(idle.isOpen());
    EXPECT_FALSE(idle.commit());
    EXPECT_FALSE(idle.abort());
  }
  EXPECT_EQ(m_pDb->numActiveTransactions(), 1) << "the caller's transaction still runs";
  m_pDb->endTransaction();
  EXPECT_TRUE(lineAlive(line));
  DatabaseTransactionScope none(nullptr, true);
  EXPECT_FALSE(none.commit());
}

} // namespace

namespace {

TEST_F(DrawingHelpersTest, CurrentUcsNormal)
{
  EXPECT_TRUE(currentUcsNormal(m_pDb).isEqualTo(OdGeVector3d::kZAxis)) << "the world UCS";
  // The Y axis has length 2, yet the normal is a unit vector: (1,0,0) x (0,0,2) = (0,-2,0), which
  // normalizes to (0,-1,0).
  ASSERT_EQ(m_pDb->setCurrentUCS(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 2)), eOk);
  EXPECT_TRUE(currentUcsNormal(m_pDb).isEqualTo(OdGeVector3d(0, -1, 0))) << "a UCS tilted onto the XZ plane";
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  EXPECT_TRUE(currentUcsNormal(m_pDb).isEqualTo(OdGeVector3d::kZAxis)) << "a layout answers the Z axis";
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  // Axes that are equal, opposite, not perpendicular, or of zero length. The third pair has a
  // cross product of (0,0,1), so testing for a zero cross product would not be enough to reject
  // it.
  const struct
  {
    OdGeVector3d x, y;
    int code;
  } degenerate[] = {
    {OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 148},
    {OdGeVector3d(1, 0, 0), OdGeVector3d(-2, 0, 0), 148},
    {OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0), 148},
    {OdGeVector3d(0, 0, 0), OdGeVector3d(0, 1, 0), 148},
  };
  for (const auto& c : degenerate)
  {
    m_pDb->setCurrentUCS(OdGePoint3d::kOrigin, c.x, c.y);
    try
    {
      currentUcsNormal(m_pDb);
      // Records a failure without leaving the loop, so the remaining pairs still run.
      ADD_FAILURE() << "a degenerate UCS gave a normal";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(int(e.code()), c.code);
    }
  }
  try
  {
    currentUcsNormal(nullptr);
    ADD_FAILURE() << "no drawing gave a normal";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 5);
  }
}

} // namespace

namespace {

TEST_F(DrawingHelpersTest, CurrentUcsYAxisInModelSpaceALayoutAndAFloatingViewport)
{
  // The UCS is turned 90 degrees about Z. Its normal is still (0,0,1), but its Y axis is (-1,0,0),
  // which can't be confused with the world Y axis expected on the layout.
  ASSERT_EQ(m_pDb->setCurrentUCS(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0)), eOk);
  const struct
  {
    bool paper;
    OdInt16 viewport;
    OdGeVector3d expected;
    const char* where;
  } rows[] = {
    {false, 0, OdGeVector3d(-1, 0, 0), "model space: the UCS Y axis"},
    {true, 1, OdGeVector3d::kYAxis, "the layout's paper: the world Y axis"},
    // Model space, but no viewport object of the layout opens: the same
    // plane as currentUcsNormal's Z axis.
    {true, 2, OdGeVector3d::kYAxis, "a floating viewport without a view"},
  };
  for (const auto& row : rows)
  {
    // The layout is switched first because the viewport number set next is taken within the
    // current layout.
    m_pDb->setCurrentLayout(row.paper ? m_pDb->getPaperSpaceId() : m_pDb->getModelSpaceId());
    if (row.paper)
      m_pDb->setCVPORT(row.viewport);
    const std::optional<OdGeVector3d> y = currentUcsYAxis(m_pDb);
    ASSERT_TRUE(y.has_value()) << row.where;
    EXPECT_TRUE(y->isEqualTo(row.expected)) << row.where;
    EXPECT_NEAR(y->dotProduct(currentUcsNormal(m_pDb)), 0.0, 1e-12) << row.where;
  }
  // Without a drawing the answer is an empty optional, whereas currentUcsNormal throws.
  EXPECT_FALSE(currentUcsYAxis(nullptr).has_value());
}

} // namespace
