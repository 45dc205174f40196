// The sun: its place against a published reference, the date-time search,
// the renderers' keys and the viewport's sun.
#include "kvnRemoteTestFixture.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace
{
using Sun = RemoteTest;

// 17 October 2003, 12:30:30 local time (zone -7) at Golden, Colorado.
TEST(kvnSunPosition, AgreesWithTheReferenceCase)
{
  // The position functions take plain values, so this test and the search tests use TEST without
  // the fixture and need no drawing or services.
  kvnSunSite site;
  site.latitude = 39.742476;
  site.longitude = -105.1786;
  site.elevation = 1830.14;
  site.timeZone = -7.0;
  site.pressure = 820.0;
  site.temperature = 11.0;
  const kvnSunPlace place = kvnSunPosition(site, 2003, 10, 17, 12, 30, 30.0);
  EXPECT_NEAR(place.zenith, 50.11162, 0.01);
  EXPECT_NEAR(place.azimuth, 194.34024, 0.01);
  // East is positive: the same clock far to the east sees the sun in the west, lower.
  site.longitude = 105.1786;
  // Only the longitude changes; the clock time and the zone of -7 stay, so the place is no longer
  // where that zone belongs and the sun stands in a very different direction.
  const kvnSunPlace mirrored = kvnSunPosition(site, 2003, 10, 17, 12, 30, 30.0);
  EXPECT_GT(std::fabs(mirrored.azimuth - place.azimuth), 90.0);
}

TEST(kvnSunSearch, TheWantedValuesAreFoldedAsTheTableSays)
{
  // Pairs of input and expected result. The values behave like the C++ remainder by 90, which
  // keeps the sign: 185 gives 5, -95 gives -5, and 90 itself gives 0.
  const int elevations[][2] = {{90, 0}, {-90, 0}, {45, 45}, {-95, -5}, {185, 5}, {0, 0}, {-30, -30}};
  for (const auto& e : elevations)
    EXPECT_EQ(kvnFoldSunElevation(e[0]), e[1]) << e[0];
  // 360 stays 360 while -360 becomes 0 and 721 becomes 1, so the upper end belongs to the range
  // and a bare remainder would not do.
  const int azimuths[][2] = {{370, 10}, {-10, 350}, {360, 360}, {-1, 359}, {361, 1}, {0, 0}, {721, 1}, {-360, 0}};
  for (const auto& a : azimuths)
    EXPECT_EQ(kvnFoldSunAzimuth(a[0]), a[1]) << a[0];
  // The smallest int has no positive counterpart, so negating it would overflow. The result must
  // still not be negative.
  EXPECT_GE(kvnFoldSunAzimuth(std::numeric_limits<int>::min()), 0);
}

TEST(kvnSunSearch, FindsAReachableElevationAndCarriesTheAzimuthIntoTheNorth)
{
  // A fixed start instead of the current time keeps the search repeatable.
  const QDateTime start(QDate(2024, 6, 1), QTime(6, 0, 0));
  const kvnSunSearch search = findDateTimeForSunPosition(30, 180, start);
  ASSERT_TRUE(search.dateTime.isValid());
  EXPECT_LT(search.rounds, 1000);
  const kvnSunCost there = sunPositionCost(search.dateTime, 30, 180);
  // The sun turns 15 degrees an hour, at most 1.25 degrees in five minutes, so half a step is
  // about 0.63 degrees and 0.7 leaves a little room.
  EXPECT_LT(there.elevationDistance, 0.7);  // within half a five-minute step
  // The correction is that of the last evaluation: five minutes before the result.
  EXPECT_EQ(search.azimuthCorrection, sunPositionCost(search.dateTime.addSecs(-300), 30, 180).azimuthDifference);
  // The same start gives the same answer.
  EXPECT_EQ(findDateTimeForSunPosition(30, 180, start).dateTime, search.dateTime);
  // Truncation happens before: 45.9 searches 45, like 45.
  EXPECT_EQ(findDateTimeForSunPosition(int(45.9f), 180, start).dateTime,
            findDateTimeForSunPosition(45, 180, start).dateTime);
  // An elevation the site never reaches ends at the nearest it does, bounded.
  const kvnSunSearch never = findDateTimeForSunPosition(89, 0, start);
  EXPECT_LE(never.rounds, kMaxSunSearchRounds);
  EXPECT_GT(sunPositionCost(never.dateTime, 89, 0).elevationDistance, 5.0);
}

TEST_F(Sun, ByPositionSetsTheViewportsSunAndTheRenderersInOrder)
{
  registerRenderers();
  // One list shared by the three fakes, so that the order of their apply calls can be compared and
  // not just the counts.
  QStringList order;
  m_physics.order = &order;
  m_radeon.order = &order;
  m_engine.journal = &order;
  const QDateTime start(QDate(2024, 6, 1), QTime(6, 0, 0));
  m_receiver->setSunSearchStart(start);
  m_receiver->setSunByPos(10, 180.7f, 45.9f);
  // The expected search uses the whole numbers 180 and 45, since the fractions of 180.7 and 45.9
  // are cut off before searching. The viewport and the renderers still get the unrounded angles.
  const kvnSunSearch search = findDateTimeForSunPosition(45, 180, start);

  OdDbViewportTableRecordPtr vport = m_pDb->activeViewportId().safeOpenObject();
  OdDbSunPtr sun = OdDbSun::cast(vport->sunId().openObject());
  ASSERT_FALSE(sun.isNull());
  // The north offset is added to the azimuth for the viewport: 10 + 180.7 = 190.7. The renderers
  // get the two apart, with the search's correction added to their north value.
  EXPECT_NEAR(sun->azimuth(), 190.7, 1e-4);
  EXPECT_NEAR(sun->altitude(), 45.9, 1e-4);
  sun.release();

  EXPECT_EQ(order, QStringList({"physics apply", "radeon apply", "engine apply"}));
  const int north = 10 + search.azimuthCorrection;
  EXPECT_EQ(m_physics.renderJson.value("Sun/Environment/SunNorth").toInt(), north);
  EXPECT_NEAR(m_physics.renderJson.value("Sun/Environment/SunAzimut").toDouble(), 180.7, 1e-4);
  EXPECT_NEAR(m_physics.renderJson.value("Sun/Environment/SunElevation").toDouble(), 45.9, 1e-4);
  EXPECT_EQ(QDateTime::fromString(m_physics.renderJson.value("Sun/Environment/SunDateTime").toString(), Qt::ISODate),
            search.dateTime);
  EXPECT_EQ(m_radeon.settings.value("SunNorth").toInt(), north);
  EXPECT_EQ(qint64(m_radeon.settings.value("SunDateTime").toDouble()), search.dateTime.toSecsSinceEpoch());
  EXPECT_EQ(m_engine.settings.value("Sun/Environment/SunNorth").type(), QVariant::Int);
  // QVariant::Type has no name for float, so both sides are compared as plain integers.
  EXPECT_EQ(int(m_engine.settings.value("Sun/Environment/SunElevation").type()), int(QMetaType::Float));
  EXPECT_EQ(m_engine.settings.value("Sun/Environment/SunDateTime").toDateTime(), search.dateTime);
}

TEST_F(Sun, ByTimeSetsTheDateAndWritesWithoutApplying)
{
  registerRenderers();
  m_receiver->setSunByTime(52.5f, 13.25f, 15.0f, 0);
  // The last argument of setSunByTime counts seconds from the epoch, so 0 is the epoch itself,
  // expressed in local time as the sun stores it.
  const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::LocalTime);
  OdDbViewportTableRecordPtr vport = m_pDb->activeViewportId().safeOpenObject();
  OdDbSunPtr sun = OdDbSun::cast(vport->sunId().openObject());
  ASSERT_FALSE(sun.isNull());
  int y, mo, d, h, mi, s, ms;
  sun->getDateTime(y, mo, d, h, mi, s, ms);
  EXPECT_EQ(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)), epoch);
  EXPECT_DOUBLE_EQ(sun->altitude(), OdDbSun::createObject()->altitude());  // left as it is
  sun.release();
  // The counts cannot be negative, so a sum of 0 shows that none of the three renderers was told
  // to apply.
  EXPECT_EQ(m_physics.applied + m_radeon.applied + m_engine.applied, 0);
  EXPECT_NEAR(m_physics.renderJson.value("Sun/Environment/SunLatitude").toDouble(), 52.5, 1e-6);
  EXPECT_NEAR(m_radeon.settings.value("Longitude").toDouble(), 13.25, 1e-6);
  EXPECT_NEAR(m_radeon.settings.value("North").toDouble(), 15.0, 1e-6);
  EXPECT_EQ(m_engine.settings.value("Sun/Environment/SunDateTime").toDateTime(), epoch);
}

TEST_F(Sun, WithoutADrawingOrRenderersOnlyWhatIsThereIsWritten)
{
  // No renderer: the viewport's sun alone.
  m_receiver->setSunSearchStart(QDateTime(QDate(2024, 6, 1), QTime(6, 0, 0)));
  m_receiver->setSunByPos(0, 90.0f, 10.0f);
  OdDbViewportTableRecordPtr vport = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_FALSE(vport->sunId().isNull());
  vport.release();
  // No drawing: the renderers still hear it.
  registerRenderers();
  m_console.current = nullptr;
  m_receiver->setSunByPos(0, 90.0f, 10.0f);
  // The renderers were registered after the first call, so they have heard one of the two.
  EXPECT_EQ(m_physics.applied, 1);
  unregisterConsole();
  // Here the console service itself is gone, not just its drawing, and the settings must still
  // reach the renderers.
  m_receiver->setSunByTime(1, 2, 3, 4);
  EXPECT_TRUE(m_radeon.settings.contains("DateTime"));
}

} // namespace
