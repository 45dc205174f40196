// Drawing lights into the viewer: the kind table, intensity, distance, web
// profile names and placement of each addLight, every light of a drawing in
// the full export, parents and the registry, and an edited light sent again.
#include "kvnEngineFrame.h"
#include "kvnEngineReferences.h"
#include "kvnEngineTestSupport.h"
#include "kvnFakeProjectManager.h"
#include "kvnLightExport.h"

#include "OdDbLight.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString ref(const OdDbObjectId& id) { return engineReference(id); }
// Pi over two, in radians, as angleTo and rotateBy take their angles.
const double kQuarterTurn = 1.5707963267948966;

// Lights are made in the test drawing and sent through a real session into the fake link, whose
// recorded messages the tests read. A light made before live() goes out with the full export. One
// made after it, with no reactor attached, goes out only when sent() asks for it.
class LightExportTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    projects.m_root = dir.filePath(QStringLiteral("work/garden"));
    projects.library = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(projects.m_root);
    // The service is a pointer to a member of this fixture, so it must be unregistered before the
    // fixture is destroyed.
    app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
    // Something to measure: an empty model space sends nothing.
    append(box(1, 1, 1));
  }
  // The session goes first, while the project manager is still registered and the widget it points
  // to still exists. The base class is torn down last, the reverse of SetUp.
  void TearDown() override
  {
    session.release();
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
    EngineSessionTest::TearDown();
  }
  // Starts a session that is already shown. The reactor is off by default, so a later edit of a
  // light sends nothing by itself and a test controls when each message goes.
  void live(bool reactor = false)
  {
    shownSession();
    session->m_widget = &widget;
    if (reactor)
      session->attachReactor();
  }
  // The defaults put the light three units straight above its target, so a test that doesn't care
  // about placement still has a valid direction.
  OdDbObjectId light(OdDbLight::LightType type, const OdGePoint3d& at = OdGePoint3d(1, 2, 3),
                     const OdGePoint3d& target = OdGePoint3d(1, 2, 0))
  {
    OdDbLightPtr l = OdDbLight::createObject();
    l->setLightType(type);
    l->setPosition(at);
    l->setTargetLocation(target);
    return append(l);
  }
  // Used as a temporary, as in open(id)->setOn(false), the pointer closes the light at the end of
  // the statement, so the change is complete before the next line runs.
  OdDbLightPtr open(const OdDbObjectId& id) { return id.safeOpenObject(OdDb::kForWrite); }
  // The message of the light, sent through the session.
  kvnJournalSender::Light sent(const OdDbObjectId& id)
  {
    {
      // The inner scope closes the light before the message is read, so callers can open it for
      // writing right afterwards.
      OdDbLightPtr l = id.safeOpenObject();
      session->sendLight(l.get(), QString());
    }
    // Takes the newest message, since the export in live() may already have recorded one for the
    // same light. The result is a copy, which stays valid when later sends grow the list.
    return link()->lights.back();
  }

  QTemporaryDir dir;
  kvnFakeProjectManager projects;
  QWidget widget;
};

} // namespace

TEST(LightKind, EachDrawableTypeAndShapeHasItsViewerKind)
{
  struct Row
  {
    OdGiDrawable::DrawableType type;
    int shape;
    LightType kind;
  };
  // The shape decides only for spot and web lights: a rectangle gives FreeSpotLight, the other
  // shapes listed give SpotLight. Point, distant and ambient rows keep their kind whatever the
  // shape, and types that are no light at all, such as kGeometry with a rectangle, fall back to
  // SpotLight.
  const Row rows[] = {
      {OdGiDrawable::kDistantLight, OdGiShadowParameters::kRectangle, DistantLight},
      {OdGiDrawable::kPointLight, OdGiShadowParameters::kRectangle, PointLight},
      {OdGiDrawable::kAmbientLight, OdGiShadowParameters::kSphere, PointLight},
      {OdGiDrawable::kSpotLight, OdGiShadowParameters::kRectangle, FreeSpotLight},
      {OdGiDrawable::kSpotLight, OdGiShadowParameters::kDisk, SpotLight},
      {OdGiDrawable::kSpotLight, OdGiShadowParameters::kLinear, SpotLight},
      {OdGiDrawable::kWebLight, OdGiShadowParameters::kRectangle, FreeSpotLight},
      {OdGiDrawable::kWebLight, OdGiShadowParameters::kSphere, SpotLight},
      {OdGiDrawable::kGeometry, OdGiShadowParameters::kRectangle, SpotLight},
      {OdGiDrawable::kViewport, OdGiShadowParameters::kDisk, SpotLight},
  };
  for (const Row& row : rows)
    EXPECT_EQ(viewerLightKind(row.type, row.shape), row.kind) << int(row.type) << " shape " << row.shape;
}

// The five lights exist before the session starts, so this covers the full export and not single
// sends. Spot, point and ambient keep their default intensity, while the web light takes its value
// from the physical intensity.
TEST_F(LightExportTest, EveryLightOfTheDrawingGoesOutOnceWithItsKindAndIntensity)
{
  const OdDbObjectId spot = light(OdDbLight::kSpotLight);
  const OdDbObjectId point = light(OdDbLight::kPointLight);
  const OdDbObjectId distant = light(OdDbLight::kDistantLight);
  const OdDbObjectId web = light(OdDbLight::kWebLight);
  const OdDbObjectId ambient = light(OdDbLight::kAmbientLight);
  open(web)->setPhysicalIntensity(1500.0);
  open(distant)->setIntensity(2.0);
  live();
  const QString space = ref(m_pDb->getModelSpaceId());
  // Exactly five messages means no light is missed or sent twice. It is an assertion because the
  // loop below indexes the list up to 4.
  ASSERT_EQ(link()->lights.size(), 5u);
  struct Expected
  {
    OdDbObjectId id;
    LightType kind;
    float intensity;
  };
  // The rows stand in the order the lights were appended, and the loop compares by index, so the
  // export must keep that order. The two set values go out a thousandfold: 2.0 becomes 2000 and
  // 1500 becomes 1.5e6.
  const Expected expected[] = {{spot, SpotLight, 1e7f},
                               {point, PointLight, 1e6f},
                               {distant, DistantLight, 2000.0f},
                               {web, SpotLight, 1.5e6f},
                               {ambient, PointLight, 1e6f}};
  for (size_t i = 0; i < 5; ++i)
  {
    const kvnJournalSender::Light& l = link()->lights[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(l.id, ref(expected[i].id));
    EXPECT_EQ(l.parent, space) << "the light's own parent";
    EXPECT_EQ(l.kind, expected[i].kind);
    EXPECT_FLOAT_EQ(l.intensity, expected[i].intensity);
    EXPECT_TRUE(l.flag);
    EXPECT_TRUE(l.on);
    EXPECT_TRUE(session->isKnown(ref(expected[i].id), space)) << "registered after the send";
  }
}

TEST_F(LightExportTest, TheShapeGivesTheSourceSizeAndTheConeAndColourGoAsTheyAre)
{
  const OdDbObjectId spot = light(OdDbLight::kSpotLight);
  OdGiShadowParameters shadow;
  // Width, radius and length all differ, so the value that arrives as the source size shows which
  // of them was used.
  shadow.extendedLightShape = OdGiShadowParameters::kRectangle;
  shadow.extendedLightWidth = 0.5;
  shadow.extendedLightRadius = 0.25;
  shadow.extendedLightLength = 2.0;
  {
    OdDbLightPtr l = open(spot);
    l->setShadowParameters(shadow);
    // An assertion, because the cone checks below mean nothing if the light refuses this pair of
    // angles.
    ASSERT_EQ(l->setHotspotAndFalloff(0.25, 0.5), eOk);
  }
  // The edits above are closed by now, so the export and the send below both see them.
  live();
  kvnJournalSender::Light rectangle = sent(spot);
  EXPECT_EQ(rectangle.kind, FreeSpotLight);
  EXPECT_FLOAT_EQ(rectangle.source, 0.5f) << "the width";
  EXPECT_FLOAT_EQ(rectangle.length, 2.0f);
  EXPECT_FLOAT_EQ(rectangle.hotspot, 0.25f);
  EXPECT_FLOAT_EQ(rectangle.falloff, 0.5f);
  OdCmColor colour;
  {
    OdDbLightPtr l = spot.safeOpenObject();
    // Read back from the light, so the test doesn't depend on which colour a new light has.
    colour = l->resultingColor();
  }
  // Red sits in the low byte and blue in the third: pure red would be 255, pure blue 16711680.
  EXPECT_EQ(rectangle.colour, int(colour.red()) | (int(colour.green()) << 8) | (int(colour.blue()) << 16));
  // Only the shape changes. The width is still 0.5, so a source of 0.25 can only come from the
  // radius.
  shadow.extendedLightShape = OdGiShadowParameters::kDisk;
  open(spot)->setShadowParameters(shadow);
  kvnJournalSender::Light disk = sent(spot);
  EXPECT_EQ(disk.kind, SpotLight);
  EXPECT_FLOAT_EQ(disk.source, 0.25f) << "the radius";
}

TEST_F(LightExportTest, TheDistanceIsAtLeastOneAndScaledForWebLightsOnly)
{
  struct Case
  {
    OdDbLight::LightType type;
    double apart;
    double illuminance;
    float distance;
  };
  // The floor of one applies before the scaling: the web light 0.25 away counts as 1 and, times
  // 4.0, gives 4.0, not 1.0. At 3.0 with a factor of 0.5 it gives 1.5. The spot light has a factor
  // of 4.0 as well but stays at 3.0, since the factor is not used for its type.
  const Case cases[] = {{OdDbLight::kPointLight, 0.5, 1.0, 1.0f},
                        {OdDbLight::kPointLight, 1.0, 1.0, 1.0f},
                        {OdDbLight::kSpotLight, 3.0, 4.0, 3.0f},
                        {OdDbLight::kWebLight, 0.25, 4.0, 4.0f},
                        {OdDbLight::kWebLight, 3.0, 0.5, 1.5f}};
  live();
  for (const Case& c : cases)
  {
    // With the target at the origin and the light on the Z axis, the distance between them is
    // exactly c.apart.
    const OdDbObjectId id = light(c.type, OdGePoint3d(0, 0, c.apart), OdGePoint3d::kOrigin);
    open(id)->setIlluminanceDistance(c.illuminance);
    EXPECT_FLOAT_EQ(sent(id).distance, c.distance) << int(c.type) << " " << c.apart;
  }
}

TEST_F(LightExportTest, ThePlacementLooksBackFromTheTargetInTheEngineFrame)
{
  live();
  // Position on the target from the start: the light points down the negative Z axis.
  const OdDbObjectId down = light(OdDbLight::kPointLight, OdGePoint3d(0, 0, -1), OdGePoint3d(0, 0, -1));
  const std::vector<float> m = sent(down).matrix;
  // Guards the indexing below. The matrix is stored row by row, so 0, 4 and 8 form the first
  // column and 3, 7 and 11 hold the origin.
  ASSERT_EQ(m.size(), 16u);
  // X axis (the first column) is +Z; the mirrored frame conjugates the
  // rotation, which turns the column's sign. The origin in centimetres.
  EXPECT_FLOAT_EQ(m[0], 0.0f);
  EXPECT_FLOAT_EQ(m[4], 0.0f);
  EXPECT_FLOAT_EQ(m[8], -1.0f);
  EXPECT_FLOAT_EQ(m[3], 0.0f);
  EXPECT_FLOAT_EQ(m[7], 0.0f);
  EXPECT_FLOAT_EQ(m[11], -100.0f);
  // Three different coordinates show the mirroring, which the light on the Z axis can't: (1, 2, 3)
  // arrives as (-100, 200, 300), with only X changing its sign.
  const std::vector<float> moved = sent(light(OdDbLight::kSpotLight, OdGePoint3d(1, 2, 3))).matrix;
  EXPECT_FLOAT_EQ(moved[3], -100.0f);
  EXPECT_FLOAT_EQ(moved[7], 200.0f);
  EXPECT_FLOAT_EQ(moved[11], 300.0f);
  // The same frame as the helpers give.
  OdDbLightPtr l = down.safeOpenObject();
  // Rebuilds the matrix from the light with the same three steps and compares all sixteen values,
  // so the send may not add a change of its own.
  const std::array<float, 16> expected = toViewerMatrix(toEngineTransform(lightCoordinateSystem(l.get())));
  EXPECT_EQ(m, std::vector<float>(expected.begin(), expected.end()));
}

TEST_F(LightExportTest, TheWebRotationTurnsTheLightAboutItsAxis)
{
  // The light looks down from (0, 0, 5) to the origin, so its X axis, which points back from the
  // target, is +Z.
  const OdDbObjectId web = light(OdDbLight::kWebLight, OdGePoint3d(0, 0, 5), OdGePoint3d::kOrigin);
  OdDbLightPtr l = open(web);
  const OdGeMatrix3d plain = lightCoordinateSystem(l.get());
  // The light stays open for writing, so both frames come from the same object and differ only by
  // this rotation.
  l->setWebRotation(OdGeVector3d(0, 1, 0));  // a quarter turn from the X axis
  const OdGeMatrix3d turned = lightCoordinateSystem(l.get());
  OdGePoint3d origin;
  OdGeVector3d x0, y0, z0, x1, y1, z1;
  plain.getCoordSystem(origin, x0, y0, z0);
  // This overwrites the origin read from the plain frame, so the last check of the test is about
  // the turned one: the rotation must not move the light.
  turned.getCoordSystem(origin, x1, y1, z1);
  EXPECT_TRUE(x1.isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(x1.isEqualTo(x0));
  // Must come before the next check, because rotateBy changes y0 in place. The angle has no sign,
  // so it is the next check that settles the direction of the turn.
  EXPECT_NEAR(y0.angleTo(y1), kQuarterTurn, 1e-9);
  EXPECT_TRUE(y0.rotateBy(kQuarterTurn, x0).isEqualTo(y1));
  EXPECT_TRUE(origin.isEqualTo(OdGePoint3d(0, 0, 5)));
}

TEST_F(LightExportTest, ProfileNamesAreRelativeToTheirIesFolderWithoutBlanksOrSuffix)
{
  const QString project = projects.projectPathForKind(5, static_cast<OdDbDatabase*>(nullptr), true);
  const QString library = projects.contentPathForKind(5);
  // The expected names below rely on this folder name: a project file keeps the "IES/" in front,
  // while a library file is named from the library folder itself.
  ASSERT_TRUE(project.endsWith(QLatin1String("/IES")));
  struct Case
  {
    QString file;
    QString name;
  };
  // Blanks become underscores in folders as well as in the file name, and the suffix is dropped in
  // any case. A file outside both folders keeps its full path.
  const Case cases[] = {
      {project + QStringLiteral("/lamp.ies"), QStringLiteral("IES/lamp")},
      {project + QStringLiteral("/Path Lamps/Bollard.IES"), QStringLiteral("IES/Path_Lamps/Bollard")},
      {library + QStringLiteral("/Lamp One.IES"), QStringLiteral("Lamp_One")},
      {library + QStringLiteral("/Street Lamp.ies"), QStringLiteral("Street_Lamp")},
      {dir.filePath(QStringLiteral("elsewhere/Moon Lamp.Ies")), dir.filePath(QStringLiteral("elsewhere/Moon_Lamp"))},
      // A bare name counts as the project's: a file of its IES folder.
      {QStringLiteral("lamp.ies"), QStringLiteral("lamp")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(webProfileName(c.file), c.name) << c.file;
  // With no service there is no folder to be relative to, so a library file now keeps its whole
  // path and only the blanks and the suffix change.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  EXPECT_EQ(webProfileName(library + QStringLiteral("/Lamp One.ies")), library + QStringLiteral("/Lamp_One"))
      << "without the project manager, the plain rule";
  // TearDown unregisters this service, so it is put back.
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
}

TEST_F(LightExportTest, OnlyWebLightsCarryAProfileAndAnOffLightIsStillSent)
{
  const OdDbObjectId web = light(OdDbLight::kWebLight);
  const OdDbObjectId spot = light(OdDbLight::kSpotLight);
  const QString library = projects.contentPathForKind(5);
  open(web)->setWebFile(OdString::fromQString(library + QStringLiteral("/Lamp One.IES")));
  {
    OdDbLightPtr l = open(spot);
    // The spot light gets the same web file on purpose: its empty profile then shows that the type
    // of the light decides, not the presence of a file.
    l->setWebFile(OdString::fromQString(library + QStringLiteral("/Lamp One.IES")));
    l->setOn(false);
  }
  live();
  EXPECT_EQ(sent(web).profile, QStringLiteral("Lamp_One"));
  const kvnJournalSender::Light off = sent(spot);
  EXPECT_TRUE(off.profile.isEmpty());
  EXPECT_FALSE(off.on);
}

TEST_F(LightExportTest, AGivenParentIsUsedAndRegistered)
{
  const OdDbObjectId spot = light(OdDbLight::kSpotLight);
  live();
  {
    OdDbLightPtr l = spot.safeOpenObject();
    // The parent is any text the caller passes, not necessarily a reference to an object. It
    // replaces the model space the light would otherwise go under.
    EXPECT_TRUE(session->sendLight(l.get(), QStringLiteral("Lamp post")));
  }
  EXPECT_EQ(link()->lights.back().parent, QStringLiteral("Lamp post"));
  EXPECT_TRUE(session->isKnown(ref(spot), QStringLiteral("Lamp post")));
}

TEST_F(LightExportTest, SwitchingALightOffAndOnSendsItAgain)
{
  const OdDbObjectId spot = light(OdDbLight::kSpotLight);
  live(true);
  const QString space = ref(m_pDb->getModelSpaceId());
  ASSERT_EQ(link()->lights.size(), 1u);
  // Clears only the text journal. The list of lights keeps its first entry, which is why the
  // counts go on to 2 and 3.
  link()->calls.clear();
  // Closing the temporary completes the edit, and the attached reactor answers before the next
  // line.
  open(spot)->setOn(false);
  // Comparing with a list of one entry also proves that the light is removed just once, from the
  // parent it was sent under.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("removeEntity ") + ref(spot) + "|"),
            QStringList{QStringLiteral("removeEntity %1|%2|0|1").arg(ref(spot), space)});
  ASSERT_EQ(link()->lights.size(), 2u);
  EXPECT_FALSE(link()->lights.back().on);
  open(spot)->setOn(true);
  ASSERT_EQ(link()->lights.size(), 3u);
  EXPECT_TRUE(link()->lights.back().on);
  // The removal took the light off its parent, so the send that follows has to register it again.
  EXPECT_TRUE(session->isKnown(ref(spot), space));
  session->detachReactor();
}

TEST_F(LightExportTest, WithoutADrawableViewerLightsWaitLikeEveryOtherObject)
{
  const OdDbObjectId id = light(OdDbLight::kPointLight);
  // newSession() is used instead of live(), since live() would bring up a shown session that takes
  // lights at once.
  newSession();  // the viewer has not started
  session->endTransaction(false);
  EXPECT_TRUE(link()->lights.empty());
  // Drawn while the viewer cannot take it: the light waits in the pending set.
  session->drawNow(OdDbObjectPtr(id.safeOpenObject()).get());
  EXPECT_TRUE(link()->lights.empty());
  ASSERT_NE(session->activeView(), nullptr);
  // The pending set holds object ids, so the light is noted there by its id and not as a finished
  // message.
  EXPECT_EQ(session->activeView()->m_pendingIds.count(id), 1u);
}
