/*
 * Checks how kvnSettleLocalTimeZone sets the TZ environment variable: it names the system's zone
 * when none is given, keeps one that is, and leaves local times as they were. The fixture clears
 * TZ before each test and restores it afterwards, calling tzset each time so that the C library
 * takes up the change.
 */
#include "kvnLocalTimeZone.h"
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

namespace {

class LocalTimeZoneTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Kept apart from the value, so that a TZ that was set but empty is restored as empty and not
    // removed.
    m_had = qEnvironmentVariableIsSet("TZ");
    m_was = qgetenv("TZ");
    qunsetenv("TZ");
    tzset();
  }
  void TearDown() override
  {
    if (m_had)
      qputenv("TZ", m_was);
    else
      qunsetenv("TZ");
    tzset();
  }

  // Local times of a winter and a summer instant, as the program shows them.
  static QStringList localTimes()
  {
    QStringList times;
    // The instants are 181 days apart, so a zone with daylight saving time shows both of its
    // offsets.
    for (qint64 seconds : {1767225600LL, 1782864000LL})
    {
      const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
      times << local.toString(Qt::ISODate) + QString::number(local.offsetFromUtc()) + local.timeZoneAbbreviation();
    }
    return times;
  }

  QTemporaryDir m_dir;

private:
  bool m_had = false;
  QByteArray m_was;
};

} // namespace

TEST_F(LocalTimeZoneTest, TheSystemZoneIsNamedOnceAndLocalTimesStayTheSame)
{
  const QStringList before = localTimes();
  const bool named = kvnSettleLocalTimeZone();
  EXPECT_EQ(named, QFile::exists(QStringLiteral("/etc/localtime")));
  EXPECT_EQ(localTimes(), before) << qgetenv("TZ").constData();
  // A zone already given is kept.
  qputenv("TZ", "UTC");
  EXPECT_FALSE(kvnSettleLocalTimeZone());
  EXPECT_EQ(qgetenv("TZ"), QByteArray("UTC"));
}

TEST_F(LocalTimeZoneTest, TheZoneIsTheLinksNameOrTheFileItself)
{
  const QString berlin = QStringLiteral("/usr/share/zoneinfo/Europe/Berlin");
  // TZDIR moves the folder in which the C library looks for zones, so the expected names would not
  // hold.
  if (!QFile::exists(berlin) || qEnvironmentVariableIsSet("TZDIR"))
    GTEST_SKIP() << "no zone folder here";
  const QString link = m_dir.filePath(QStringLiteral("link"));
  const QString copy = m_dir.filePath(QStringLiteral("copy"));
  ASSERT_TRUE(QFile::link(berlin, link));
  ASSERT_TRUE(QFile::copy(berlin, copy));
  // A link gives the zone name from its target. A plain copy carries no name, so TZ becomes a
  // colon and the file's path. A missing file leaves TZ unset.
  const struct { QString file; QByteArray zone; } cases[] = {
    {link, "Europe/Berlin"}, {copy, ":" + copy.toLocal8Bit()}, {m_dir.filePath(QStringLiteral("none")), ""},
  };
  for (const auto& c : cases)
  {
    qunsetenv("TZ");
    tzset();
    EXPECT_EQ(kvnSettleLocalTimeZone(c.file), !c.zone.isEmpty()) << c.file.toStdString();
    EXPECT_EQ(qgetenv("TZ"), c.zone);
    if (!c.zone.isEmpty())
    {
      // Two hours, Berlin's summer offset, shows that the new value is in effect.
      EXPECT_EQ(QDateTime::fromSecsSinceEpoch(1782864000LL, Qt::LocalTime).offsetFromUtc(), 7200) << c.zone.constData();
    }
  }
}
