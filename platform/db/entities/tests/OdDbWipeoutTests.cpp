// The platform wipeout: its module, boundary rings and chains, display
// options, transform, and filing through the file, undo and copy filers.
#include "OdDbEntityTestFixture.h"
#include "OdDbWipeout.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdRxDynamicLinker.h"

#include "kvnTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace
{
// Loads the module around each test, because the wipeout class exists only while its module is
// loaded.
class WipeoutTest : public EntityDbTest
{
protected:
  void SetUp() override
  {
    EntityDbTest::SetUp();
    m_module = odrxDynamicLinker()->loadModule(OD_T("WipeOut"), false);
  }
  // Undoes SetUp in reverse: the fixture's own pointer goes first, then the module, and the base
  // fixture's drawing last.
  void TearDown() override
  {
    m_module.release();
    odrxDynamicLinker()->unloadModule(OD_T("WipeOut"));
    EntityDbTest::TearDown();
  }
  static OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list)
  {
    OdGePoint3dArray pts;
    for (const OdGePoint3d& p : list)
      pts.append(p);
    return pts;
  }
  // A ring of 4 by 3 units. The first point is repeated at the end, and that makes the boundary
  // closed.
  static OdGePoint3dArray square()
  {
    return points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}});
  }
  OdRxModulePtr m_module;
};

// Compares pair by pair within the geometry tolerance. Order counts, so the same ring started at
// another corner is different.
bool samePoints(const OdGePoint3dArray& a, const OdGePoint3dArray& b)
{
  if (a.size() != b.size())
    return false;
  for (OdUInt32 i = 0; i < a.size(); ++i)
    if (!a[i].isEqualTo(b[i]))
      return false;
  return true;
}
} // namespace

TEST_F(WipeoutTest, TheClassLivesWhileTheModuleIsLoaded)
{
  ASSERT_NE(OdDbWipeout::desc(), nullptr);
  EXPECT_NO_THROW(OdDbWipeout::createObject());
  // The fixture's pointer is dropped first so that the unload can succeed.
  m_module.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(OD_T("WipeOut")));
  EXPECT_EQ(OdDbWipeout::desc(), nullptr);
  // Caught by hand instead of with EXPECT_THROW, because the error code is checked too.
  try
  {
    OdDbWipeout::createObject();
    ADD_FAILURE() << "created without its module";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Loaded again so that TearDown finds the state SetUp left.
  m_module = odrxDynamicLinker()->loadModule(OD_T("WipeOut"), false);
  EXPECT_NE(OdDbWipeout::desc(), nullptr);
}

TEST_F(WipeoutTest, BoundariesAreRingsOrChainsInOnePlane)
{
  struct Case
  {
    const char* name;
    OdGePoint3dArray pts;
    OdResult result;
    bool closed;
  };
  // A chain needs at least two points and counts as closed when its last point repeats the first.
  // The tilted ring lies in the plane z = x; in the last case the fourth point, at height 5,
  // leaves the plane z = 0 of the other three.
  const Case cases[] = {
    {"closed ring", square(), eOk, true},
    {"open chain", points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}), eOk, false},
    {"two points", points({{0, 0, 0}, {4, 0, 0}}), eOk, false},
    {"tilted plane", points({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0}}), eOk, true},
    {"one point", points({{1, 1, 1}}), eInvalidInput, false},
    {"not planar", points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 5}}), eInvalidInput, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new wipeout for each case, so an empty boundary after a refusal shows that nothing of the
    // bad input was stored.
    OdDbWipeoutPtr p = OdDbWipeout::createObject();
    EXPECT_EQ(p->setBoundary(c.pts), c.result);
    OdGePoint3dArray got;
    p->boundary(got);
    if (c.result == eOk)
    {
      EXPECT_TRUE(samePoints(got, c.pts));
      EXPECT_EQ(p->isClosedBoundary(), c.closed);
    }
    else
      EXPECT_TRUE(got.isEmpty());
  }
}

TEST_F(WipeoutTest, DisplayOptionsTransformAndExtents)
{
  OdDbWipeoutPtr p = OdDbWipeout::createObject();
  ASSERT_EQ(p->setBoundary(square()), eOk);
  // A new wipeout is shown without the option being set.
  EXPECT_TRUE(p->isSetDisplayOpt(OdDbRasterImage::kShow));
  p->setDisplayOpt(OdDbRasterImage::kClip, true);
  p->setDisplayOpt(OdDbRasterImage::kTransparent, false);
  EXPECT_TRUE(p->isSetDisplayOpt(OdDbRasterImage::kClip));
  EXPECT_FALSE(p->isSetDisplayOpt(OdDbRasterImage::kTransparent));
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 20, 0))), eOk);
  OdGePoint3dArray got;
  p->boundary(got);
  // The third corner (4, 3, 0) moved by (10, 20, 0).
  EXPECT_TRUE(got[2].isEqualTo(OdGePoint3d(14, 23, 0)));
  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(10, 20, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(14, 23, 0)));
  OdGePoint3dArray corners;
  // The vertices follow the transform too and begin with the ring's first point.
  p->getVertices(corners);
  EXPECT_TRUE(corners[0].isEqualTo(OdGePoint3d(10, 20, 0)));
}

TEST_F(WipeoutTest, RoundTripsThroughFileUndoAndCopy)
{
  OdDbWipeoutPtr p = OdDbWipeout::createObject();
  // An open chain, so that neither filer may close it; the square used for later edits differs
  // from it in both size and points.
  const OdGePoint3dArray chain = points({{1, 1, 0}, {5, 1, 0}, {5, 4, 0}});
  ASSERT_EQ(p->setBoundary(chain), eOk);
  p->setFrameVisible(true);
  p->setDisplayOpt(OdDbRasterImage::kClip, true);
  const OdDbObjectId id = append(p);
  p.release();

  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("wipeout.dwg"));
  m_pDb->writeFile(path);
  {
    // The file is read into a second drawing. Ids belong to their own drawing, so the wipeout is
    // looked up by its handle.
    OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
    OdDbWipeoutPtr pBack = OdDbWipeout::cast(pRead->getOdDbObjectId(id.getHandle()).safeOpenObject());
    ASSERT_FALSE(pBack.isNull());
    OdGePoint3dArray got;
    pBack->boundary(got);
    EXPECT_TRUE(samePoints(got, chain));
    EXPECT_TRUE(pBack->isFrameVisible());
    EXPECT_TRUE(pBack->isSetDisplayOpt(OdDbRasterImage::kClip));
  }

  // Changes from here on form the step that the single undo below takes back.
  m_pDb->startUndoRecord();
  {
    // The scope ends the edit and lets go of the object before undo runs.
    OdDbWipeoutPtr pEdit = id.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pEdit->setBoundary(square()), eOk);
    pEdit->setFrameVisible(false);
  }
  m_pDb->undo();
  {
    OdDbWipeoutPtr pUndone = id.safeOpenObject();
    OdGePoint3dArray got;
    pUndone->boundary(got);
    EXPECT_TRUE(samePoints(got, chain));
    EXPECT_TRUE(pUndone->isFrameVisible());

    OdDbWipeoutPtr pCopy = OdDbWipeout::cast(pUndone->clone());
    ASSERT_FALSE(pCopy.isNull());
    // The array still holds the three points read above, so this also shows that boundary replaces
    // its content and does not append.
    pCopy->boundary(got);
    EXPECT_TRUE(samePoints(got, chain));
    // The copy has its own points: changing them leaves the source's chain as it was.
    ASSERT_EQ(pCopy->setBoundary(square()), eOk);
    pUndone->boundary(got);
    EXPECT_TRUE(samePoints(got, chain));
  }
}
