// The extrusion and the revolution of a drawn profile: their builds, the
// rebuild when the profile changes at close, transforms, filing in every
// version with the refusals, and their pages.
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"
#include "OdDbXmlPropExtrude.h"
#include "OdDbXmlPropRevolve.h"
#include "OdDbXmlPropSweep.h"

#include "kvnDbVersion.h"
#include "kvnFakeConsole.h"
#include "kvnFakeIfcProject.h"
#include "kvnModuleTest.h"
#include "../../solids/tests/kvnSolidTestKit.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdDbGripData.h"
#include "OdGiRecorder.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdRxObjectImpl.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnPageXml.h"
#include "../../builders/tests/kvnSharpSplineEntity.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace {

// Lets a braced list of points stand where a point array is expected.
OdGePoint3dArray pointsOf(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }

// The rectangle 0..4 by 0..2, closed, at the heights given to its corners.
OdGePoint3dArray rectangle(double z0 = 0.0, double z1 = 0.0)
{
  // The fifth point repeats the first and so closes the profile; without it the outline is open
  // with three sides. The heights alternate round the outline: z0 at (0, 0) and (4, 2), z1 at (4,
  // 0) and (0, 2), so two different values give corners that lie in no common horizontal plane.
  return pointsOf({OdGePoint3d(0, 0, z0), OdGePoint3d(4, 0, z1), OdGePoint3d(4, 2, z0), OdGePoint3d(0, 2, z1),
                   OdGePoint3d(0, 0, z0)});
}

void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-6)
{
  // One distance is compared instead of three coordinates, so the tolerance is the radius of a
  // ball round b. Both points are printed because the distance alone would not show which axis is
  // off.
  EXPECT_NEAR(a.distanceTo(b), 0.0, tol) << "(" << a.x << " " << a.y << " " << a.z << ") against (" << b.x << " "
                                         << b.y << " " << b.z << ")";
}

class ProfileSolidsTest : public kvnSolidModuleTest
{
protected:
  // Each pair registers a class and takes it back. A class has to be registered before its
  // createObject() can be used, so a further solid tested here needs its pair in this list.
  ProfileSolidsTest()
    : kvnSolidModuleTest(OD_T("PROFILE_SOLIDS_TESTS"), {{&kvnDbExtrude::rxInit, &kvnDbExtrude::rxUninit},
                                                         {&kvnDbRevolve::rxInit, &kvnDbRevolve::rxUninit},
                                                         {&kvnDbSweep::rxInit, &kvnDbSweep::rxUninit}})
  {
  }

  template <class T>
  OdSmartPtr<T> placed(const OdGePoint3dArray& profile)
  {
    // The entity comes back still open for writing, since the callers set its numbers at once. It
    // closes when the last smart pointer to it goes, and that is the moment several tests below
    // bring about on purpose.
    return kvnSharpSplineEntity<T>(m_pDb, profile);
  }
  kvnDbExtrudePtr extrude(const OdGePoint3dArray& profile, double elevation, double height, double taper)
  {
    kvnDbExtrudePtr e = placed<kvnDbExtrude>(profile);
    // The last argument asks for a build, so the meshes are there when the helper returns.
    // Elevation, height and taper are lengths in the drawing's unit.
    e->setParams(elevation, height, taper, true);
    return e;
  }
  kvnDbRevolvePtr revolve(const OdGePoint3dArray& profile, double elevation, double distance, double angle)
  {
    kvnDbRevolvePtr r = placed<kvnDbRevolve>(profile);
    // The distance is a length from the profile's greatest X to the axis, the angle is in radians,
    // and an angle of 0 stands for a full turn.
    r->setParams(elevation, distance, angle, true);
    return r;
  }
  // A sweep of the 2 by 2 square centred at (10, 20) along its default path.
  kvnDbSweepPtr sweep(double elevation = 0.0)
  {
    // The order matters: units and drawing first, then the elevation without a build because there
    // is no section to sweep yet, then the section, and at the end the elevation again with the
    // build. The square has four straight sides of three control points each plus the start, so
    // its section has 4 * 3 + 1 = 13 control points, the number the tests look for.
    kvnDbSweepPtr s = kvnDbSweep::createObject();
    s->setDatabaseDefaults(m_pDb);
    s->resetUnits(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(s);
    s->setParams(elevation, false);
    EXPECT_TRUE(s->setSplineSection(section(pointsOf({OdGePoint3d(9, 19, 0), OdGePoint3d(11, 19, 0), OdGePoint3d(11, 21, 0),
                                                      OdGePoint3d(9, 21, 0), OdGePoint3d(9, 19, 0)})),
                                    true, false));
    s->setParams(elevation, true);
    return s;
  }
  static kvnDbXSplinePtr section(const OdGePoint3dArray& points)
  {
    // The spline is made in memory and put into no drawing; the sweep holds it as a part of
    // itself. The sharp mode keeps the segments between the points straight.
    kvnDbXSplinePtr spline = kvnDbXSpline::createObject();
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, spline);
    return spline;
  }
  // A build writes a line that starts with the solid's name and "time", so counting those lines
  // counts builds. The count runs over all lines held, which is why tests clear m_console.lines
  // before the step they measure.
  int builds(const char* name) const { return m_console.linesStartingWith(QString::fromLatin1(name) + " time"); }
};

// ---- the extrusion

// The height at which a ray down at x, y = 1 meets the solid; -1 for none.
double heightAt(const kvnIOcSolid* s, double x)
{
  // The ray runs down the middle of the rectangle's width, y = 1, so the sides at y = 0 and y = 2
  // do not disturb the reading. It starts at z = 100, above the solids tested. A miss gives -1,
  // which no hit can give here because the solids stand at or above 0.
  const OdGeLine3d down(OdGePoint3d(x, 1.0, 100.0), -OdGeVector3d::kZAxis);
  int marker = 0;
  OdGePoint3d hit;
  const kvnIPickable* pickable = dynamic_cast<const kvnIPickable*>(s);
  return pickable->rayIntersect(down, OdGeMatrix3d::kIdentity, marker, hit, nullptr) == eOk ? hit.z : -1.0;
}

// Whether the top section stands off the base by about the taper d, inwards or outwards.
bool tapered(const kvnIOcSolid* s, double d, double top)
{
  // Take a base at 1, a top at 4 and d = 0.5. With an outward taper the ray at x = -0.25, outside
  // the base, meets the top at 4. With an inward one that ray misses, and the ray at x = 0.25
  // meets the sloping side half way up, at 2.5. A straight solid gives -1 and 4, so neither test
  // holds. Exactly one must hold for a taper.
  const bool outwards = std::fabs(heightAt(s, -d / 2.0) - top) < 1e-6;
  const double inside = heightAt(s, d / 2.0);
  const bool inwards = inside > 0.0 && inside < top - 1e-6;
  return outwards != inwards;
}

TEST_F(ProfileSolidsTest, ExtrudeStraightTaperedAndOpen)
{
  // The taper counts from a magnitude of 0.01.
  const struct { double taper; bool tapered; } cases[] = {{0.0, false}, {0.009, false}, {-0.009, false},
                                                          {0.5, true}, {-0.5, true}, {-0.01, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.taper);
    kvnDbExtrudePtr e = extrude(rectangle(), 1.0, 3.0, c.taper);
    ASSERT_GT(e->meshManager().getMeshCount(), 0);
    const OdGeExtents3d box = solidExtents(e);
    EXPECT_NEAR(box.minPoint().z, 1.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().z, 4.0, 1e-6);
    // The placement's origin is the centre of the rectangle, (2, 1), at the elevation 1.
    expectNear(e->placement().getCsOrigin(), OdGePoint3d(2, 1, 1));
    // The probes need a distance from the edge even when the taper is 0. The lower bound of 0.01
    // puts them 0.005 inside and outside the base edge, enough to tell the top from a miss.
    const double d = std::max(std::fabs(c.taper), 0.01);
    EXPECT_EQ(tapered(e, d, 4.0), c.tapered);
    if (!c.tapered)
    {
      // Without a taper the walls are upright: just inside the edge the ray meets the top, just
      // outside it meets nothing.
      EXPECT_NEAR(heightAt(e, d / 2.0), 4.0, 1e-6);
      EXPECT_EQ(heightAt(e, -d / 2.0), -1.0);
    }
  }
  // The two signs taper opposite ways.
  kvnDbExtrudePtr out = extrude(rectangle(), 0.0, 3.0, 0.5), in = extrude(rectangle(), 0.0, 3.0, -0.5);
  // At x = -0.25 there is material up to the top only where the section grows outwards, so one of
  // the two comparisons must be true and the other false.
  EXPECT_NE(heightAt(out, -0.25) == 3.0, heightAt(in, -0.25) == 3.0);

  // An open profile ignores the taper: a sheet with its back faces.
  OdGePoint3dArray open = rectangle();
  // Dropping the repeated first point leaves three sides and no area to cap. The sheet thus has 3
  // * 2 = 6 triangles, while the closed profile further down has four walls and two caps, 6 * 2 =
  // 12.
  open.removeLast();
  kvnDbExtrudePtr sheet = extrude(open, 0.0, 3.0, 0.5);
  ASSERT_EQ(sheet->meshManager().getMeshCount(), 1);
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(sheet->meshManager().getMeshAt(0, mesh));
  EXPECT_EQ(mesh->getFaces().size(), 6u) << "three sides of two triangles";
  // A sheet can be seen from behind, so its back faces have to be drawn; the closed solid hides
  // them and leaves the setting off.
  EXPECT_TRUE(mesh->doesVisualizationDoubleFaces());
  const OdGeExtents3d box = solidExtents(sheet);
  // The taper of 0.5 given above would take an outward section to -0.5 and 4.5, so the plain 0 to
  // 4 shows that it was not applied.
  EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().x, 4.0, 1e-6);
  kvnDbExtrudePtr closed = extrude(rectangle(), 0.0, 3.0, 0.0);
  ASSERT_TRUE(closed->meshManager().getMeshAt(0, mesh));
  EXPECT_EQ(mesh->getFaces().size(), 12u) << "six faces of two triangles";
  EXPECT_FALSE(mesh->doesVisualizationDoubleFaces());
}

TEST_F(ProfileSolidsTest, AProfileAtSeveralHeightsIsLaidFlatAtElevation)
{
  // The corners stand at 0 and 5 by turns, yet the solid fills exactly 2 to 3: elevation 2 plus
  // height 1. The heights of the profile have no part in the build.
  kvnDbExtrudePtr e = extrude(rectangle(0.0, 5.0), 2.0, 1.0, 0.0);
  const OdGeExtents3d box = solidExtents(e);
  EXPECT_NEAR(box.minPoint().z, 2.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 3.0, 1e-6);
  OdGePoint3d second;
  // Index 3 is the second corner, (4, 0, 5), because a straight segment takes three control points
  // from its start.
  e->getControlPointAt(3, second);
  EXPECT_EQ(second.z, 5.0) << "the entity's spline keeps its heights";
}

TEST_F(ProfileSolidsTest, ARefusedShapeKeepsTheLastMeshesAndSaysSoOnce)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 0.0, 3.0, 0.0);
  const OdGeExtents3d before = solidExtents(e);
  const int meshes = e->meshManager().getMeshCount();
  // The first build also writes to the console, so the lines are dropped here and the count below
  // covers the refused build alone.
  m_console.lines.clear();
  e->setParams(0.0, 0.0, 0.0, true);  // no height: the modeller makes no prism
  EXPECT_EQ(e->meshManager().getMeshCount(), meshes);
  expectNear(solidExtents(e).maxPoint(), before.maxPoint());
  EXPECT_EQ(m_console.lines.filter(QStringLiteral("keeps its last meshes")).size(), 1) << m_console.lines.join("\n").toStdString();
  // A refused build leaves the solid counted as built, on the meshes of the last build that
  // worked.
  EXPECT_TRUE(e->isBuilt());
}

TEST_F(ProfileSolidsTest, MovesAndTurnsMoveTheMeshesAndABuildTurnsOnce)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 0.0, 3.0, 0.0);
  m_console.lines.clear();
  e->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 1)));
  EXPECT_NEAR(solidExtents(e).minPoint().x, 10.0, 1e-6);
  EXPECT_NEAR(solidExtents(e).minPoint().z, 1.0, 1e-6);
  // After the move the base covers x 10 to 14 and y 0 to 2. A quarter turn about (10, 0) takes (10
  // + u, v) to (10 - v, u), so it then covers x 8 to 10 and y 0 to 4, which is what the two checks
  // below read.
  e->transformBy(OdGeMatrix3d::rotation(M_PI / 2.0, OdGeVector3d::kZAxis, OdGePoint3d(10, 0, 0)));
  const OdGeExtents3d turned = solidExtents(e);
  EXPECT_NEAR(turned.minPoint().x, 8.0, 1e-6);
  EXPECT_NEAR(turned.maxPoint().y, 4.0, 1e-6);
  // Stepping down from write and up again runs the work done at close while the test keeps its
  // pointer. A changed profile would be rebuilt here, so the count of 0 shows that the move
  // brought the remembered profile along.
  e->downgradeOpen();
  e->upgradeOpen();
  EXPECT_EQ(builds("Extrude"), 0) << "a rigid move rebuilds nothing at close";
  double elevation, height, taper;
  e->getParams(elevation, height, taper);
  EXPECT_EQ(elevation, 1.0) << "the elevation moved with the solid";
  EXPECT_EQ(height, 3.0);
  // The profile already carries the turn: a rebuild turns the solid once.
  e->Build(true);
  // If the placement's turn were applied to the already turned profile, the box would come out
  // different from the one measured before the build.
  const OdGeExtents3d rebuilt = solidExtents(e);
  expectNear(rebuilt.minPoint(), turned.minPoint());
  expectNear(rebuilt.maxPoint(), turned.maxPoint());
}

TEST_F(ProfileSolidsTest, AScaleQueuesARebuildOfTheScaledProfile)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 0.0, 3.0, 0.5);
  // The profile grows to 0..8 by 0..4, while height and taper are numbers of the solid and stay at
  // 3 and 0.5.
  e->transformBy(OdGeMatrix3d::scaling(2.0));
  double elevation, height, taper;
  e->getParams(elevation, height, taper);
  EXPECT_EQ(height, 3.0);
  EXPECT_EQ(taper, 0.5);
  // The rebuild is asked for by a command sent to the console and not done inside transformBy. The
  // test console only records the command, so the test calls Build itself afterwards.
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("InvalidateEntity "))) << m_console.last.text;
  e->Build(true);
  const OdGeExtents3d box = solidExtents(e);
  // A positive taper goes outwards: 0 - 0.5 = -0.5 and 8 + 0.5 = 8.5 in X. The height is still 3
  // and not 6.
  EXPECT_NEAR(box.minPoint().x, -0.5, 1e-3);
  EXPECT_NEAR(box.maxPoint().x, 8.5, 1e-3);
  EXPECT_NEAR(box.maxPoint().z, 3.0, 1e-6);
}

TEST_F(ProfileSolidsTest, AUnitChangeConvertsTheLengthsNotTheAngle)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 1.0, 3.0, 0.5);
  kvnDbRevolvePtr r = revolve(rectangle(), 1.0, 2.0, 1.0);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The solids take up the drawing's new unit in transformBy, for which an identity is enough.
  // From metres to millimetres 1, 3 and 0.5 become 1000, 3000 and 500; the taper is a length and
  // converts too, while the revolution's 1.0 radian stays.
  e->transformBy(OdGeMatrix3d::kIdentity);
  r->transformBy(OdGeMatrix3d::kIdentity);
  double a, b, c;
  e->getParams(a, b, c);
  EXPECT_EQ(a, 1000.0);
  EXPECT_EQ(b, 3000.0);
  EXPECT_EQ(c, 500.0);
  r->getParams(a, b, c);
  EXPECT_EQ(a, 1000.0);
  EXPECT_EQ(b, 2000.0);
  EXPECT_EQ(c, 1.0);
}

TEST_F(ProfileSolidsTest, AProfileEditRebuildsAtCloseAndAnUnchangedOneDoesNot)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 0.0, 3.0, 0.0);
  const OdDbObjectId id = e->objectId();
  e = nullptr;  // closes: the first close takes the new profile's snapshot
  m_console.lines.clear();
  {
    // The braces end the life of the pointer, and with it the entity closes. The colour makes this
    // a real write, but the profile is the same as in the snapshot, so no build follows.
    kvnDbExtrudePtr open = id.safeOpenObject(OdDb::kForWrite);
    open->setColorIndex(3);
  }
  EXPECT_EQ(builds("Extrude"), 0) << "same control points, knots and weights";
  {
    kvnDbExtrudePtr open = id.safeOpenObject(OdDb::kForWrite);
    // Passing point 2 is the corner (4, 2); pulled out to x = 6 it changes the control points, and
    // the close builds once. The new greatest X of 6 shows that the build used the edited profile.
    open->setPassingPointAt(2, OdGePoint3d(6, 2, 0));
  }
  EXPECT_EQ(builds("Extrude"), 1);
  EXPECT_NEAR(solidExtents(kvnDbExtrudePtr(id.safeOpenObject())).maxPoint().x, 6.0, 1e-6);
}

// The fields of a profile solid's record after the spline's, as version v wrote them.
void writeRecord(OdDbDwgFiler* f, OdInt32 v, const kvnDbExtrude* source, bool frozen, int sections = 6)
{
  // The sections count says where the record stops: 1 after the three numbers, 2 after the
  // placement and the slots flag, 3 after the meshes, 4 after the units, 5 after the version of
  // the IFC block, and 6 at the full end. Sections that a version does not have are passed over.
  double elevation, height, taper;
  source->getParams(elevation, height, taper);
  // The frozen layout has the version before the spline's fields, the other one has it after them.
  if (frozen)
    f->wrInt32(v);
  source->kvnDbXSpline::dwgOutFields(f);
  if (!frozen)
    f->wrInt32(v);
  f->wrDouble(elevation);
  f->wrDouble(height);
  f->wrDouble(taper);
  if (sections < 2)
    return;
  // Version 1 has no placement, versions 2 and 3 have the older form, and from 4 on the solid's
  // own writePlacement is used. The frozen layout keeps the older form for every version above 1.
  if (v > 3 && !frozen)
    source->writePlacement(f);
  else if (v > 1)
    writeLegacyPlacement(f, source->placement());
  // The slots flag: false says that no slots follow, so the meshes come next.
  f->wrBool(false);
  if (sections < 3)
    return;
  source->meshManager().dwgOutFields(f);
  if (sections < 4)
    return;
  // Units are in the record from version 3 on, in both layouts.
  if (v > 2)
    source->units().dwgOutFields(f);
  if (sections < 5)
    return;
  // The IFC block came with version 5 and is never part of the frozen layout. It has its own
  // version number, then the identity and four texts.
  if (v > 4 && !frozen)
  {
    f->wrInt32(kvnDbExtrude::kIfcBlockVersion);
    if (sections < 6)
      return;
    writeIfcTexts(f, OdString(source->ifcData().guid.c_str()),
                  {OD_T("Raised bed"), OD_T("N/A"), OD_T("CustomExtrude"), OD_T("KVNCUSTOMEXTRUDE")});
  }
}

TEST_F(ProfileSolidsTest, TheRecordRoundTripsWithTheSlotsBeforeTheMeshes)
{
  kvnDbExtrudePtr source = extrude(rectangle(), 0.5, 3.0, 0.25);
  // The solid is moved before it is written, so the placement compared below differs from the one
  // a build of this profile would give. The move has no Z part and the elevation therefore stays
  // 0.5.
  source->transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)));
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  kvnDbExtrudePtr read;
  ASSERT_NO_FATAL_FAILURE(readThroughFiler(source.get(), filer.get(), read));
  double a, b, c;
  read->getParams(a, b, c);
  EXPECT_EQ(a, 0.5);
  EXPECT_EQ(b, 3.0);
  EXPECT_EQ(c, 0.25);
  EXPECT_TRUE(read->placement() == source->placement());
  EXPECT_EQ(read->meshManager().getMeshCount(), source->meshManager().getMeshCount());
  EXPECT_EQ(read->numControlPoints(), source->numControlPoints());
  EXPECT_EQ(read->ifcData().guid, source->ifcData().guid);
  ASSERT_NE(read->getMaterialManager(), nullptr);
  // The meshes came with the record, so the solid counts as built without a build of its own.
  EXPECT_TRUE(read->isBuilt());

  // The layout: the slots flag follows the placement.
  filer->rewind();
  // A throwaway spline reads the leading fields and so brings the filer to the version number,
  // whatever length the spline has. After it come three numbers, the placement and the flag, and
  // they have to be read in that order.
  kvnDbXSpline::createObject()->dwgInFields(filer);
  EXPECT_EQ(filer->rdInt32(), 5);
  for (int i = 0; i < 3; ++i)
    filer->rdDouble();
  source->readPlacement(filer);
  EXPECT_TRUE(filer->rdBool()) << "the slots come before the meshes";
}

TEST_F(ProfileSolidsTest, OlderRecordsTheFrozenLayoutAndRefusals)
{
  kvnDbExtrudePtr source = extrude(rectangle(), 0.5, 3.0, 0.0);
  source->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)));
  // The filer's drawing tells the reader which layout to expect: frozen records go through a filer
  // of this second drawing, the others through one of the fixture's own.
  OdDbDatabasePtr unstamped = m_services.createDatabase(true, OdDb::kMetric);
  // The last column is false for version 1 alone, the one without a placement in either layout.
  const struct { OdInt32 version; bool frozen; bool placed; } cases[] = {
    {1, false, false}, {2, false, true}, {3, false, true}, {4, false, true}, {5, false, true},
    {1, true, false}, {3, true, true}, {5, true, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "version " << c.version << (c.frozen ? " frozen" : ""));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, c.frozen ? unstamped : m_pDb);
    writeRecord(filer, c.version, source, c.frozen);
    filer->rewind();
    kvnDbExtrudePtr read = kvnDbExtrude::createObject();
    ASSERT_EQ(read->dwgInFields(filer), eOk);
    // A field read too few or too many would leave bytes over or run past the end, so an empty
    // rest shows that reader and layout agree.
    EXPECT_EQ(filer->bytesLeft(), 0u) << "the whole record is read";
    double a, b, t;
    read->getParams(a, b, t);
    EXPECT_EQ(a, 0.5);
    // The source was moved to (3, 3, 0.5), so a reader that found no placement cannot have this
    // origin by chance. The comparison must come out false for version 1 and true for the others.
    EXPECT_EQ(read->placement().getCsOrigin() == source->placement().getCsOrigin(), c.placed);
    EXPECT_EQ(read->numControlPoints(), source->numControlPoints());
  }
  // A newer record, and one cut short after each section: refused, nothing kept.
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    // Version 6 is one above the newest that is read. The rest of the record is complete, so the
    // refusal rests on the number alone, and the error text has to name it.
    writeRecord(filer, 6, source, false);
    filer->rewind();
    kvnDbExtrudePtr read = kvnDbExtrude::createObject();
    EXPECT_EQ(read->dwgInFields(filer), eInvalidFileVersion);
    EXPECT_NE(filer->errorText().find(OD_T("extrude record version 6")), -1) << filer->errorText().toUtf8();
  }
  // Each pass ends the record after one section more, so the end is met at the placement, the
  // meshes, the units, the IFC block and its texts in turn.
  for (int sections = 1; sections < 6; ++sections)
  {
    SCOPED_TRACE(sections);
    OdSmartPtr<OdDbTaggedFiler> shortened = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    writeRecord(shortened, 5, source, false, sections);
    shortened->rewind();
    kvnDbExtrudePtr read = kvnDbExtrude::createObject();
    EXPECT_TRUE(readRefused(read, shortened));
    double a, b, t;
    read->getParams(a, b, t);
    // The source's height is 3 and a fresh object's is 2. Reading 2 after the refusal shows that
    // the numbers read before the cut were not put into the object.
    EXPECT_EQ(b, 2.0) << "the defaults stay";
    EXPECT_EQ(read->meshManager().getMeshCount(), 0);
    EXPECT_FALSE(read->isBuilt());
  }
}

// ---- the revolution

TEST_F(ProfileSolidsTest, RevolveAnglesTurnsAndTheAxisPoint)
{
  const double turn = 2.0 * M_PI;
  // Angle given, angle turned: a full turn within 0.1 degree, and for tiny angles.
  const struct { double angle, turned; } angles[] = {
    {0.0, turn}, {0.0017, turn}, {turn - 0.001, turn}, {turn - 0.002, turn - 0.002}, {-M_PI / 2.0, M_PI / 2.0},
    {3.0 * M_PI, 3.0 * M_PI}};
  for (const auto& a : angles)
    EXPECT_EQ(kvnDbRevolve::revolutionAngle(a.angle), a.turned) << a.angle;

  // The rectangle stood up about its centre line, turned about the axis 1 beyond x = 4.
  kvnDbRevolvePtr full = revolve(rectangle(), 0.0, 1.0, 0.0);
  ASSERT_GT(full->meshManager().getMeshCount(), 0);
  // The greatest X of the profile is 4 and the distance 1, so the axis stands at x = 5, half way
  // across the profile at y = 1.
  expectNear(full->placement().getCsOrigin(), OdGePoint3d(5, 1, 0));
  OdGeExtents3d box = solidExtents(full);
  // The mesher's chords stay within a few centimetres of the circle.
  EXPECT_NEAR(box.minPoint().x, 0.0, 0.05);
  // The far edge, x = 0, is 5 from the axis and sweeps x 0 to 10 and y -4 to 6. The profile's
  // width of 2, stood up about its centre line, gives z -1 to 1. The flat ends in Z are exact,
  // hence the tighter tolerance there.
  EXPECT_NEAR(box.maxPoint().x, 10.0, 0.05);
  EXPECT_NEAR(box.minPoint().y, -4.0, 0.05);
  EXPECT_NEAR(box.maxPoint().y, 6.0, 0.05);
  EXPECT_NEAR(box.minPoint().z, -1.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 1.0, 1e-6);

  // A quarter turn either way is the same positive quarter; distance 0 puts the axis at the greatest X.
  kvnDbRevolvePtr plus = revolve(rectangle(), 0.0, 0.0, M_PI / 2.0);
  kvnDbRevolvePtr minus = revolve(rectangle(), 0.0, 0.0, -M_PI / 2.0);
  expectNear(plus->placement().getCsOrigin(), OdGePoint3d(4, 1, 0));
  expectNear(solidExtents(plus).minPoint(), solidExtents(minus).minPoint());
  expectNear(solidExtents(plus).maxPoint(), solidExtents(minus).maxPoint());
  EXPECT_NEAR(solidExtents(plus).maxPoint().y, 1.0, 1e-2) << "turned in the positive sense, from -X to -Y";
  // With the axis at (4, 1) the far edge has radius 4. A quarter turn takes it from (0, 1) to (4,
  // -3), so the solid stays within x 0 to 4 and y -3 to 1.
  EXPECT_NEAR(solidExtents(plus).minPoint().y, -3.0, 0.05);
  EXPECT_NEAR(solidExtents(plus).maxPoint().x, 4.0, 0.05) << "a quarter turn, no more";

  OdGePlane plane;
  // Set to the opposite of what is expected, so the check fails if getPlane leaves it untouched.
  // The call succeeds although the solid is not flat; the planarity carries the answer.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(full->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

TEST_F(ProfileSolidsTest, RevolveElevationLiftsTheSolidAndAMoveRebuildsNothing)
{
  // The corner heights 0 and 3 are dropped and the profile laid at 2. Stood up, its width of 2
  // reaches 1 below and 1 above, giving 1 to 3.
  kvnDbRevolvePtr r = revolve(rectangle(0.0, 3.0), 2.0, 1.0, 0.0);
  EXPECT_NEAR(solidExtents(r).minPoint().z, 1.0, 1e-6) << "laid flat at 2, stood up about its centre";
  EXPECT_NEAR(solidExtents(r).maxPoint().z, 3.0, 1e-6);
  m_console.lines.clear();
  r->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  EXPECT_NEAR(solidExtents(r).minPoint().z, 6.0, 1e-6);
  EXPECT_EQ(builds("Revolve"), 0);
  // The move by 5 has to end up in the elevation as well, now 7; a build from the old 2 would put
  // the lowest point back at 1 instead of 6.
  r->Build(true);
  EXPECT_NEAR(solidExtents(r).minPoint().z, 6.0, 1e-6) << "the elevation moved with it";
}

// ---- the sweep

TEST_F(ProfileSolidsTest, SweepTheDefaultPathAndTheBuild)
{
  kvnDbSweepPtr s = sweep();
  // The default path is a single segment, hence four control points. It starts 4 beside the
  // section's centre (10, 20) in X and runs 5 along +Y.
  ASSERT_EQ(s->numControlPoints(), 4);
  OdGePoint3d first, last;
  s->getControlPointAt(0, first);
  s->getControlPointAt(3, last);
  expectNear(first, OdGePoint3d(14, 20, 0));
  expectNear(last, OdGePoint3d(14, 25, 0));
  ASSERT_GT(s->meshManager().getMeshCount(), 0);
  // The origin is the section's centre and not the start of the path, so the solid stands at x =
  // 10 while the path is drawn at x = 14.
  expectNear(s->placement().getCsOrigin(), OdGePoint3d(10, 20, 0));
  const OdGeExtents3d box = solidExtents(s);
  EXPECT_NEAR(box.maxPoint().y - box.minPoint().y, 5.0, 1e-6) << "along the path";
  EXPECT_NEAR(box.maxPoint().x - box.minPoint().x, 2.0, 1e-6) << "the section across it";
  EXPECT_NEAR(box.maxPoint().z - box.minPoint().z, 2.0, 1e-6) << "and standing up";
  EXPECT_NEAR(box.minPoint().y, 20.0, 1e-6);

  // A section that bounds no face is refused once, the sweep keeps its own.
  m_console.lines.clear();
  // Two points make a line that encloses nothing. The refusal has to come before anything is
  // replaced: the section keeps its 13 control points and the path still starts where it did.
  EXPECT_FALSE(s->setSplineSection(section(pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)})), true, true));
  EXPECT_EQ(m_console.lines.filter(QStringLiteral("bounds no planar face")).size(), 1);
  EXPECT_EQ(s->getSectionSpline()->numControlPoints(), 13);
  s->getControlPointAt(0, first);
  expectNear(first, OdGePoint3d(14, 20, 0));
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(s->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

TEST_F(ProfileSolidsTest, SweepPathEditsAtCloseAndSectionGripsAtOnce)
{
  kvnDbSweepPtr s = sweep();
  const OdDbObjectId id = s->objectId();
  s = nullptr;
  m_console.lines.clear();
  // Each call gives a temporary pointer that goes at the end of the statement, so an edit written
  // as one line is closed, and checked for changes, before the next line runs.
  const auto open = [id]() { return kvnDbSweepPtr(id.safeOpenObject(OdDb::kForWrite)); };
  const auto sectionStart = [](const kvnDbSweep* sw) {
    OdGePoint3d p;
    sw->getSectionSpline()->getControlPointAt(0, p);
    return p;
  };
  // The first path point carries the section along in plan.
  open()->setPassingPointAt(0, OdGePoint3d(15, 21, 3));
  EXPECT_EQ(builds("Sweep"), 1);
  // The path's start went from (14, 20, 0) to (15, 21, 3), a step of (1, 1) in plan. The section's
  // first corner follows from (9, 19) to (10, 20), and the step of 3 in Z is left out.
  expectNear(sectionStart(open()), OdGePoint3d(10, 20, 0));
  // Another path point leaves it.
  open()->setPassingPointAt(1, OdGePoint3d(15, 30, 0));
  // The look at the section in between opened the sweep for writing too, but changed nothing, so
  // the total is 2 and not 3.
  EXPECT_EQ(builds("Sweep"), 2);
  expectNear(sectionStart(open()), OdGePoint3d(10, 20, 0));
  // A section grip rebuilds at once.
  kvnDbSweepPtr s2 = open();
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s2->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_GT(grips.size(), 2u) << "the path's grips, then the section's";
  OdDbVoidPtrArray data;
  // A grip is named to moveGripPointsAt by its application data. The section's grips come after
  // the path's, so the last one belongs to the section.
  data.append(grips.last()->appData());
  const int before = builds("Sweep");
  ASSERT_EQ(s2->moveGripPointsAt(data, OdGeVector3d(0, -1, 0), 0), eOk);
  EXPECT_EQ(builds("Sweep"), before + 1);
  s2 = nullptr;
  EXPECT_EQ(builds("Sweep"), before + 1) << "the path did not change: nothing more at close";
}

// The points form of the grips: the path's, then the section's.
TEST_F(ProfileSolidsTest, SweepGripPointsAreThePathsThenTheSectionsAndASectionPointRebuildsAtOnce)
{
  kvnDbSweepPtr s = sweep();
  OdGePoint3dArray points, sectionPoints;
  ASSERT_EQ(s->getGripPoints(points), eOk);
  ASSERT_EQ(s->getSectionSpline()->getGripPoints(sectionPoints), eOk);
  ASSERT_FALSE(sectionPoints.isEmpty());
  ASSERT_GT(points.size(), sectionPoints.size());
  // Both lists come from the same objects, so their difference is the number of path points, and
  // the section's indices begin there.
  const int pathCount = int(points.size() - sectionPoints.size());
  for (unsigned i = 0; i < sectionPoints.size(); ++i)
    expectNear(points[pathCount + i], sectionPoints[i]);

  m_console.lines.clear();
  OdIntArray indices;
  // This is the section's second grip point, checked as moved[1] below. Indices below pathCount
  // would move the path instead.
  indices.append(pathCount + 1);
  ASSERT_EQ(s->moveGripPointsAt(indices, OdGeVector3d(0, -1, 0)), eOk);
  EXPECT_EQ(builds("Sweep"), 1) << "a section point rebuilds at once";
  OdGePoint3dArray moved;
  ASSERT_EQ(s->getSectionSpline()->getGripPoints(moved), eOk);
  expectNear(moved[1], sectionPoints[1] + OdGeVector3d(0, -1, 0));
  OdGePoint3d start;
  // The path must stay where it was; a section point moves the section alone.
  s->getControlPointAt(0, start);
  expectNear(start, OdGePoint3d(14, 20, 0));
}

// The curves of a sweep in a drawing are drawn with its first path grip
// alone: the path with its distances and the section; the revolve's profile
// likewise with its first grip.
TEST_F(ProfileSolidsTest, TheFirstProfileGripDrawsTheCurvesTheSolidIsMadeOf)
{
  // What one grip's drawing contained: whether it touched the section's corner, whether it reached
  // the far end of the path, and how many texts it wrote.
  struct Drawn
  {
    bool section = false, pathEnd = false;
    int labels = 0;
  };
  const auto drawnBy = [](OdDbGripData* grip, const OdDbObjectId& id) {
    // The grip's own draw function is called as a view would call it, with a recorder in place of
    // the screen, so the drawn points can be looked at afterwards.
    OdGiRecorder recorder;
    grip->viewportDraw()(grip, &recorder.viewportDraw(), id, OdDbGripOperations::kWarmGrip, nullptr, 5);
    Drawn d;
    const OdGiRecordedGeometry recording = recorder.recording();
    for (const OdGiRecord& r : recording.records())
    {
      d.labels += r.kind == OdGiRecord::kText ? 1 : 0;
      for (const OdGePoint3d& p : r.points)
      {
        // Both marks tell the curves apart from other output: the corner (11, 21) lies on the
        // section and away from the path at x = 14, and y = 25 is reached by the path's end alone,
        // since the section stops at 21.
        d.section = d.section || p.distanceTo(OdGePoint3d(11, 21, 0)) < 1e-6;
        d.pathEnd = d.pathEnd || std::fabs(p.y - 25.0) < 1e-6;
      }
    }
    return d;
  };
  kvnDbSweepPtr s = sweep();
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  OdGePoint3dArray sectionPoints;
  ASSERT_EQ(s->getSectionSpline()->getGripPoints(sectionPoints), eOk);
  // More than one grip beyond the section's means at least two on the path, so grips[1] below is
  // still a path grip.
  ASSERT_GT(grips.size(), sectionPoints.size() + 1);
  const Drawn first = drawnBy(grips[0].get(), s->objectId());
  EXPECT_TRUE(first.section) << "the section's corner (11, 21)";
  EXPECT_TRUE(first.pathEnd) << "the default path runs 5 units along +Y from y = 20";
  const Drawn second = drawnBy(grips[1].get(), s->objectId());
  EXPECT_FALSE(second.section || second.pathEnd) << "the other grips draw their glyphs only";

  kvnDbRevolvePtr r = revolve(rectangle(), 0.0, 1.0, 0.0);
  grips.clear();
  ASSERT_EQ(r->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_FALSE(grips.isEmpty());
  OdGiRecorder recorder;
  grips[0]->viewportDraw()(grips[0].get(), &recorder.viewportDraw(), r->objectId(), OdDbGripOperations::kWarmGrip,
                           nullptr, 5);
  // The corner (4, 2) is opposite the first grip at (0, 0), so the grip's own glyph cannot put a
  // point there and a hit must come from the profile.
  bool corner = false;
  const OdGiRecordedGeometry recording = recorder.recording();
  for (const OdGiRecord& rec : recording.records())
    for (const OdGePoint3d& p : rec.points)
      corner = corner || p.distanceTo(OdGePoint3d(4, 2, 0)) < 1e-6;
  EXPECT_TRUE(corner) << "the revolve's profile";

  // A profile large enough on screen for its distances: one label per segment.
  OdGePoint3dArray large = rectangle();
  // The profile becomes 400 by 200, which leaves its four sides long enough at this scale for a
  // distance each.
  for (OdGePoint3d& p : large)
    p.set(p.x * 100.0, p.y * 100.0, 0.0);
  r = revolve(large, 0.0, 1.0, 0.0);
  grips.clear();
  ASSERT_EQ(r->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_FALSE(grips.isEmpty());
  EXPECT_EQ(drawnBy(grips[0].get(), r->objectId()).labels, 4);
}

TEST_F(ProfileSolidsTest, SweepTurnedOnceScaledRebuiltMovedNot)
{
  kvnDbSweepPtr s = sweep();
  s->transformBy(OdGeMatrix3d::rotation(M_PI / 2.0, OdGeVector3d::kZAxis, OdGePoint3d(10, 20, 0)));
  const OdGeExtents3d turned = solidExtents(s);
  // The path ran along Y; after the quarter turn the length of 5 lies along X.
  EXPECT_NEAR(turned.maxPoint().x - turned.minPoint().x, 5.0, 1e-6);
  s->Build(true);
  // Path and section already carry the turn, so a build has to take them as they stand and not
  // turn the result a second time.
  expectNear(solidExtents(s).minPoint(), turned.minPoint());
  expectNear(solidExtents(s).maxPoint(), turned.maxPoint());
  OdGeVector3d angles;
  double scale = 0.0;
  OdGePoint3d origin;
  s->getPlacement(angles, scale, origin);
  // The turn must still be readable from the placement after the build, as the page's rotation
  // rows show it from there.
  EXPECT_NEAR(angles.z, M_PI / 2.0, 1e-9) << "the rotation row still reads the placement";

  m_console.lines.clear();
  // A move along every axis: a rebuild there builds the same solid in the new place.
  const OdGeVector3d shift(1, 2, 0.5);
  // The Z part is what tests the elevation: path, section and elevation must all move, or the
  // build further down would put the solid back in height.
  s->transformBy(OdGeMatrix3d::translation(shift));
  expectNear(solidExtents(s).minPoint(), turned.minPoint() + shift);
  EXPECT_EQ(builds("Sweep"), 0);
  const OdGeExtents3d moved = solidExtents(s);
  s->Build(true);
  expectNear(solidExtents(s).minPoint(), moved.minPoint());
  expectNear(solidExtents(s).maxPoint(), moved.maxPoint());
  s->transformBy(OdGeMatrix3d::scaling(2.0));
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("InvalidateEntity "))) << m_console.last.text;
  s->Build(true);
  // The scaled section is 4 by 4, so the solid stands 4 high in place of 2.
  EXPECT_NEAR(solidExtents(s).maxPoint().z - solidExtents(s).minPoint().z, 4.0, 1e-6) << "the scaled section";
}

TEST_F(ProfileSolidsTest, SweepFilesItsSectionInsideItsRecord)
{
  kvnDbSweepPtr source = sweep(0.5);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  kvnDbSweepPtr read;
  ASSERT_NO_FATAL_FAILURE(readThroughFiler(source.get(), filer.get(), read));
  ASSERT_FALSE(read->getSectionSpline().isNull());
  EXPECT_EQ(read->getSectionSpline()->numControlPoints(), source->getSectionSpline()->numControlPoints());
  EXPECT_FALSE(read->getSectionSpline()->objectId().isValid()) << "the section is no object of the drawing";
  // Starts from 0, so the 0.5 checked below has to come from the record.
  double elevation = 0.0;
  read->getParams(elevation);
  EXPECT_EQ(elevation, 0.5);
  EXPECT_EQ(read->meshManager().getMeshCount(), source->meshManager().getMeshCount());
  EXPECT_EQ(read->ifcData().guid, source->ifcData().guid);

  // Cut short inside the section: refused, the section and meshes of the reader stay.
  kvnDbSweepPtr keeper = sweep();
  // The reader is a finished sweep and not a fresh object, so the test can see that a refused
  // record changes neither its meshes nor its section.
  const int meshes = keeper->meshManager().getMeshCount();
  OdSmartPtr<OdDbTaggedFiler> cut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The record is written by hand up to the section: spline, version 5, elevation, placement, no
  // slots, meshes. The flag of true then promises a section, and the filer ends inside it.
  source->kvnDbXSpline::dwgOutFields(cut);
  cut->wrInt32(5);
  cut->wrDouble(0.5);
  source->writePlacement(cut);
  cut->wrBool(false);
  source->meshManager().dwgOutFields(cut);
  cut->wrBool(true);
  cut->wrInt32(3);  // a section record that ends at once
  cut->rewind();
  EXPECT_TRUE(readRefused(keeper, cut));
  EXPECT_EQ(keeper->meshManager().getMeshCount(), meshes);
  EXPECT_EQ(keeper->getSectionSpline()->numControlPoints(), 13);

  OdSmartPtr<OdDbTaggedFiler> newer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  source->kvnDbXSpline::dwgOutFields(newer);
  // The version follows the spline, and nothing comes after it here. The result must be the
  // version error and not one about a short record, so the number has to be checked before more is
  // read.
  newer->wrInt32(6);
  newer->rewind();
  EXPECT_EQ(kvnDbSweep::createObject()->dwgInFields(newer), eInvalidFileVersion);
}

// Whether the object refuses the record, by its result or by an error.
bool refusesRecord(OdDbObject* object, const std::vector<OdUInt8>& record, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->openForRead(record.data(), record.size());
  return readRefused(object, filer);
}

// The spline of the kept fuzz input that reads but makes no curve, as an
// extrusion's profile and as a sweep's section.
TEST_F(ProfileSolidsTest, ASplineThatMakesNoCurveRefusesTheRecordAsProfileOrSection)
{
  // KVN_FUZZ_INPUTS is a macro joined to the path as a string literal, so the build has to define
  // it as the folder of the kept inputs.
  QFile file(QStringLiteral(KVN_FUZZ_INPUTS "/profilesolids/sweep-profile-makes-no-curve.bin"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  ASSERT_GT(kept.size(), 1);
  // The bytes of the spline a record starts with.
  const auto splineOf = [this](const OdUInt8* bytes, size_t size) {
    // The length of a spline's fields is not stored apart, so a spline is read and the filer's
    // position afterwards gives it. The read itself must succeed: the spline is well formed as a
    // record and fails only when a curve is made of it.
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    in->openForRead(bytes, size);
    EXPECT_EQ(kvnDbXSpline::createObject()->dwgInFields(in), eOk);
    return std::vector<OdUInt8>(bytes, bytes + in->tell());
  };
  // After the fuzz body's first byte the record starts with that spline.
  const std::vector<OdUInt8> noCurve =
    splineOf(reinterpret_cast<const OdUInt8*>(kept.constData()) + 1, size_t(kept.size() - 1));

  // As the profile: an extrusion's record with its own spline swapped.
  {
    kvnDbExtrudePtr source = extrude(rectangle(), 0.5, 3.0, 0.0);
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    source->dwgOutFields(out);
    const std::vector<OdUInt8> whole = out->takeData();
    std::vector<OdUInt8> record = noCurve;
    // The extrusion's own spline is measured the same way and left out, and the rest of its record
    // goes behind the other spline. Nothing else differs from a good record, so the refusal is due
    // to the profile.
    record.insert(record.end(), whole.begin() + std::ptrdiff_t(splineOf(whole.data(), whole.size()).size()), whole.end());
    kvnDbExtrudePtr read = kvnDbExtrude::createObject();
    EXPECT_TRUE(refusesRecord(read, record, m_pDb));
    double a, b, t;
    read->getParams(a, b, t);
    EXPECT_EQ(b, 2.0) << "the defaults stay";
    EXPECT_EQ(read->meshManager().getMeshCount(), 0);
    EXPECT_FALSE(read->isBuilt());
  }

  // As the section: inside a sweep's record, which keeps its own section.
  kvnDbSweepPtr source = sweep();
  // The sweep's record is made in two parts, because the raw bytes of the section have to go
  // between them: the head ends with the flag that a section follows, the tail starts with the
  // units.
  OdSmartPtr<OdDbTaggedFiler> head = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  source->kvnDbXSpline::dwgOutFields(head);
  head->wrInt32(5);
  head->wrDouble(0.0);
  source->writePlacement(head);
  head->wrBool(false);
  source->meshManager().dwgOutFields(head);
  head->wrBool(true);
  OdSmartPtr<OdDbTaggedFiler> tail = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  source->units().dwgOutFields(tail);
  // The IFC block in the order it is read: its version, the identity, then four texts.
  tail->wrInt32(kvnDbSweep::kIfcBlockVersion);
  tail->wrString(OdString(source->ifcData().guid.c_str()));
  for (int i = 0; i < 4; ++i)
    tail->wrString(OD_T("N/A"));
  std::vector<OdUInt8> record = head->takeData();
  record.insert(record.end(), noCurve.begin(), noCurve.end());
  const std::vector<OdUInt8> rest = tail->takeData();
  record.insert(record.end(), rest.begin(), rest.end());
  kvnDbSweepPtr keeper = sweep();
  const int meshes = keeper->meshManager().getMeshCount();
  EXPECT_TRUE(refusesRecord(keeper, record, m_pDb));
  // The 13 control points and the mesh count are the keeper's own, so the meshes and the section
  // read from the record were not taken over.
  EXPECT_EQ(keeper->getSectionSpline()->numControlPoints(), 13);
  EXPECT_EQ(keeper->meshManager().getMeshCount(), meshes);
}

TEST_F(ProfileSolidsTest, EachSolidJoinsTheIfcProjectAndAnEraseDecidesItself)
{
  // The scope comes before the solids, so the project is there when they are added to the drawing.
  kvnIfcProjectScope scope(m_pDb);
  // Only the ids are kept. The pointers are temporaries, so all three solids are closed before the
  // loop works with them.
  const OdDbObjectId ids[] = {extrude(rectangle(), 0.0, 1.0, 0.0)->objectId(),
                              revolve(rectangle(), 0.0, 1.0, 0.0)->objectId(), sweep()->objectId()};
  const OdChar* keys[] = {OD_T("extrude"), OD_T("revolve"), OD_T("sweep")};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    kvnExpectProjectMembership(scope, ids[i], keys[i], keys[i], true);
  }
}

TEST_F(ProfileSolidsTest, EachSolidsExtentsHoldItsMeshesAndItsProfile)
{
  // The elevations keep solid and profile apart: the extrusion stands at 1 to 4 over a profile at
  // 0, and the sweep's path runs at x = 14 beside a solid around x = 10. Extents taken from the
  // meshes alone would fail the second check.
  const kvnDbExtrudePtr e = extrude(rectangle(), 1.0, 3.0, 0.0);
  const kvnDbRevolvePtr r = revolve(rectangle(), 2.0, 1.0, 0.0);
  const kvnDbSweepPtr s = sweep(1.0);
  const struct { const char* name; const OdDbEntity* entity; const kvnIOcSolid* solid; } cases[] = {
    {"extrude", e, e}, {"revolve", r, r}, {"sweep", s, s}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGeExtents3d whole;
    ASSERT_EQ(c.entity->getGeomExtents(whole), eOk);
    const auto holds = [&whole](const OdGeExtents3d& inner) {
      for (unsigned i = 0; i < 3; ++i)
      {
        // The margin of 1e-9 allows for rounding where the two boxes share a side.
        EXPECT_LE(whole.minPoint()[i], inner.minPoint()[i] + 1e-9) << "axis " << i;
        EXPECT_GE(whole.maxPoint()[i], inner.maxPoint()[i] - 1e-9) << "axis " << i;
      }
    };
    holds(solidExtents(c.solid));
    const OdDbSpline* profile = dynamic_cast<const OdDbSpline*>(c.entity);
    ASSERT_NE(profile, nullptr);
    OdGeExtents3d points;
    // The curve lies within the hull of its control points, so a box that holds these holds the
    // whole profile.
    for (int i = 0; i < profile->numControlPoints(); ++i)
    {
      OdGePoint3d p;
      profile->getControlPointAt(i, p);
      points.addPoint(p);
    }
    holds(points);
  }
}

TEST_F(ProfileSolidsTest, EachSolidsCopyGetsANewIdentityInsideTheDrawingAndKeepsItOutside)
{
  const OdDbObjectId ids[] = {extrude(rectangle(), 0.0, 1.0, 0.0)->objectId(),
                              revolve(rectangle(), 0.0, 1.0, 0.0)->objectId(), sweep()->objectId()};
  const auto identityOf = [](const OdDbObjectId& id) {
    OdDbObjectPtr object = id.safeOpenObject();
    // The identity is read through the common base kvnProfileSolid, so one lambda serves all three
    // classes.
    return dynamic_cast<const kvnProfileSolid*>(object.get())->ifcData().guid;
  };
  OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
  for (const OdDbObjectId& id : ids)
  {
    // The loop variable is a reference into the array, so this difference is the index; with a
    // copy it would be meaningless.
    SCOPED_TRACE(&id - ids);
    const OdDAI::CompressedGUID guid = identityOf(id);
    OdDbObjectId copy;
    ASSERT_TRUE(kvnDeepCopyOf(m_pDb, id, copy));
    ASSERT_FALSE(copy.isNull());
    // Two objects in one drawing may not share an identity, so the deep copy must have another
    // one, and a valid one.
    EXPECT_NE(identityOf(copy), guid);
    EXPECT_TRUE(identityOf(copy).isValid());
    OdDbObjectId there;
    ASSERT_TRUE(kvnWblockCopyOf(m_pDb, id, other, there));
    ASSERT_FALSE(there.isNull());
    EXPECT_EQ(identityOf(there), guid) << "the same object in another drawing";
  }
}

// The mesher's chord tolerance is a size in metres, whatever the drawing's unit.
TEST_F(ProfileSolidsTest, TheSameMetricRevolutionMeshesAlikeInMillimetres)
{
  const int metres = solidTriangles(revolve(rectangle(), 0.0, 1.0, 0.0));
  ASSERT_GT(metres, 0);
  OdGePoint3dArray profile = rectangle();
  for (OdGePoint3d& p : profile)
    p = OdGePoint3d(p.x * 1000.0, p.y * 1000.0, p.z * 1000.0);
  // The helpers place their solids in m_pDb, so the fixture's drawing is swapped for the second
  // profile. This pointer keeps the first drawing alive until the test ends.
  const OdDbDatabasePtr metric = m_pDb;
  m_pDb = drawing(OdDb::kUnitsMillimeters);
  const int millimetres = solidTriangles(revolve(profile, 0.0, 1000.0, 0.0));
  // A tolerance taken as a plain number of drawing units would be a thousand times finer against
  // the millimetre profile and give far more triangles. The tenth allows for small differences in
  // how the curve is divided.
  EXPECT_NEAR(double(millimetres), double(metres), metres * 0.1);
}

TEST_F(ProfileSolidsTest, ASweepCopiedIntoAnotherDrawingTakesItsSectionAndSlots)
{
  kvnDbSweepPtr s = sweep();
  OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, s->objectId(), other, copyId));
  ASSERT_FALSE(copyId.isNull());
  kvnDbSweepPtr copy = copyId.safeOpenObject();
  EXPECT_EQ(copy->database(), other.get());
  ASSERT_FALSE(copy->getSectionSpline().isNull());
  EXPECT_EQ(copy->getSectionSpline()->numControlPoints(), s->getSectionSpline()->numControlPoints());
  EXPECT_EQ(copy->meshManager().getMeshCount(), s->meshManager().getMeshCount());
  // The mesh manager has to be tied to the drawing the copy lives in, and the slots must be a
  // separate object, or a change to one sweep's materials would reach the other.
  EXPECT_EQ(copy->meshManager().database(), other.get());
  ASSERT_NE(copy->getMaterialManager(), nullptr);
  EXPECT_NE(copy->getMaterialManager(), s->getMaterialManager()) << "slots of its own";
  expectNear(solidExtents(copy).minPoint(), solidExtents(s).minPoint());
}

// ---- pages

class ProfilePagesTest : public ProfileSolidsTest
{
protected:
  template <class P>
  static OdPropBasePtr page(const OdDbObjectId& id)
  {
    // The page gets an id and opens the object itself, so the tests let go of their own pointer,
    // open for writing, before they use a page.
    OdPropBasePtr source = P::createObject();
    source->setObjectStub(id);
    return source;
  }
  static QString xmlOf(const OdPropBasePtr& source) { return kvnPageXml(source.get()); }
  template <class P>
  static bool edit(const OdDbObjectId& id, const char* path, const char* value)
  {
    // Every edit goes through a fresh page, so nothing a page may hold carries over to the next.
    // The path is the category and the row's name with a slash between; false means that the edit
    // was refused.
    OdPropSource::Action_t action = 0;
    return page<P>(id)->setPropertyValue(OdString(path), OdString(value), action);
  }
};

TEST_F(ProfilePagesTest, TheExtrudePageShowsTheOriginsHeightAndRebuildsOnSizes)
{
  kvnDbExtrudePtr e = extrude(rectangle(), 1.0, 3.0, 0.0);
  const OdDbObjectId id = e->objectId();
  e = nullptr;
  const QString xml = xmlOf(page<OdDbXmlPropExtrude>(id));
  EXPECT_TRUE(xml.contains(QStringLiteral("Extrude Params"))) << xml.toStdString();
  expectInOrder(xml, quoted({"X", "Y", "Elevation", "Height", "TaperThickness", "RotateXAngle", "RotateYAngle",
                             "RotateZAngle"}));
  EXPECT_EQ(xml.count(QStringLiteral("\"Elevation\"")), 2) << "one row, its name and label: the stored elevation has none";
  EXPECT_TRUE(xmlOf(page<OdDbXmlPropExtrudeMaterial>(id)).contains(QStringLiteral("Extrude")));
  OdStringArray values, icons;
  // The height is a free number, so there is no list of values to choose from.
  EXPECT_FALSE(page<OdDbXmlPropExtrude>(id)->getPropertyPossibleValues(OD_T("Extrude Params/Height"), values, icons));

  m_console.lines.clear();
  ASSERT_TRUE(edit<OdDbXmlPropExtrude>(id, "Extrude Params/Elevation", "2"));
  EXPECT_EQ(builds("Extrude"), 0) << "the origin's height moves the solid";
  EXPECT_NEAR(solidExtents(kvnDbExtrudePtr(id.safeOpenObject())).minPoint().z, 2.0, 1e-6);
  ASSERT_TRUE(edit<OdDbXmlPropExtrude>(id, "Extrude Params/Height", "5"));
  EXPECT_EQ(builds("Extrude"), 1);
  // The edit before moved the base from 1 to 2, so a height of 5 ends at 7. A build from the first
  // elevation would end at 6.
  EXPECT_NEAR(solidExtents(kvnDbExtrudePtr(id.safeOpenObject())).maxPoint().z, 7.0, 1e-6) << "built where it was moved";
  // Two refusals: a text that is no number, and a category that belongs to another page.
  EXPECT_FALSE(edit<OdDbXmlPropExtrude>(id, "Extrude Params/Height", "tall"));
  EXPECT_FALSE(edit<OdDbXmlPropExtrude>(id, "Revolve Params/Height", "1"));
}

TEST_F(ProfilePagesTest, TheRevolvePageEditsTheElevationAndTheAngle)
{
  kvnDbRevolvePtr r = revolve(rectangle(), 0.0, 1.0, 0.0);
  const OdDbObjectId id = r->objectId();
  r = nullptr;
  const QString xml = xmlOf(page<OdDbXmlPropRevolve>(id));
  expectInOrder(xml, quoted({"X", "Y", "Elevation", "Distance", "Angle", "RotateXAngle", "RotateYAngle",
                             "RotateZAngle"}));
  EXPECT_TRUE(xml.contains(QStringLiteral("Angle of Revolve"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("Profile distance")));
  // One row is the angle of the revolution, the other three are the rotations about the axes.
  EXPECT_EQ(xml.count(QStringLiteral("\"angle\"")), 4);

  m_console.lines.clear();
  ASSERT_TRUE(edit<OdDbXmlPropRevolve>(id, "Revolve Params/Elevation", "3"));
  EXPECT_EQ(builds("Revolve"), 1) << "the elevation is a number of the build";
  // The profile of width 2 stands 1 to either side of the elevation, so 3 - 1 = 2 is the lowest
  // point.
  EXPECT_NEAR(solidExtents(kvnDbRevolvePtr(id.safeOpenObject())).minPoint().z, 2.0, 1e-6);
  ASSERT_TRUE(edit<OdDbXmlPropRevolve>(id, "Revolve Params/Angle", "90"));
  double elevation, distance, angle;
  kvnDbRevolvePtr(id.safeOpenObject())->getParams(elevation, distance, angle);
  // The page takes degrees while the solid keeps radians, and the elevation set before must
  // survive the edit.
  EXPECT_NEAR(angle, M_PI / 2.0, 1e-9);
  EXPECT_EQ(elevation, 3.0);
}

TEST_F(ProfilePagesTest, TheSweepPageRebuildsOnTheElevationAndMovesOnTheRest)
{
  kvnDbSweepPtr s = sweep();
  const OdDbObjectId id = s->objectId();
  s = nullptr;
  const QString xml = xmlOf(page<OdDbXmlPropSweep>(id));
  expectInOrder(xml, quoted({"X", "Y", "Elevation", "RotateXAngle", "RotateYAngle", "RotateZAngle"}));
  EXPECT_TRUE(xmlOf(page<OdDbXmlPropSweepMaterial>(id)).contains(QStringLiteral("Sweep")));
  m_console.lines.clear();
  ASSERT_TRUE(edit<OdDbXmlPropSweep>(id, "Sweep Params/X", "12"));
  // A new X moves the finished meshes with the placement, from 10 to 12, and leaves Y and Z alone.
  EXPECT_EQ(builds("Sweep"), 0);
  expectNear(kvnDbSweepPtr(id.safeOpenObject())->placement().getCsOrigin(), OdGePoint3d(12, 20, 0));
  ASSERT_TRUE(edit<OdDbXmlPropSweep>(id, "Sweep Params/Elevation", "2"));
  // Unlike on the extrusion's page, the elevation here is a number of the build, so the edit costs
  // one build and the origin's height then reads 2.
  EXPECT_EQ(builds("Sweep"), 1);
  EXPECT_NEAR(kvnDbSweepPtr(id.safeOpenObject())->placement().getCsOrigin().z, 2.0, 1e-9);
}

} // namespace
