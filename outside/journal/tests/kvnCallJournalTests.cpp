// The call journal: lines as JSON with their fields, nothing without the
// variable, a journal that cannot be opened, concurrent writers.
#include "kvnCallJournal.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <vector>

namespace {

// One fixture object per test gives each its own temporary folder, but the journal it switches on
// and off is state of the whole process.
class CallJournalTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  // Runs before m_dir is destroyed, so the journal file is closed before its folder is removed,
  // and the next test starts with the journal disabled.
  void TearDown() override { useJournal(QString()); }

  QString journalPath() const { return m_dir.filePath(QStringLiteral("calls.jsonl")); }

  static void useJournal(const QString& path)
  {
    // The variable has to change before reload(), which is what makes the journal read it again;
    // changed alone, it would go unnoticed after first use.
    if (path.isEmpty())
      qunsetenv(kvnCallJournal::kEnvironmentVariable);
    else
      qputenv(kvnCallJournal::kEnvironmentVariable, QFile::encodeName(path));
    kvnCallJournal::reload();
  }

  // Every line parsed; a line that is not a JSON object fails the test.
  static QList<QJsonObject> readLines(const QString& path)
  {
    QList<QJsonObject> result;
    const QByteArray content = kvn::testing::readFile(path);
    if (content.isEmpty())
      return result;
    // A last line without its newline would be an incomplete append.
    EXPECT_TRUE(content.endsWith('\n'));
    for (const QByteArray& line : content.split('\n'))
    {
      // Splitting "a\nb\n" yields "a", "b" and an empty piece after the last newline, which is no
      // record.
      if (line.isEmpty())
        continue;
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
      // A line that fails to parse is still appended, as an empty object, so the line counts
      // checked by the tests stay meaningful.
      EXPECT_EQ(error.error, QJsonParseError::NoError) << line.constData();
      EXPECT_TRUE(doc.isObject()) << line.constData();
      result.append(doc.object());
    }
    return result;
  }

  QTemporaryDir m_dir;
};

} // namespace

TEST_F(CallJournalTest, AppendsOneJsonLinePerCallWithItsFields)
{
  kvn::testing::writeFile(journalPath(), "{\"earlier\":true}\n");
  useJournal(journalPath());
  ASSERT_TRUE(kvnCallJournal::isEnabled());
  EXPECT_EQ(kvnCallJournal::filePath(), journalPath());

  QJsonObject args;
  args.insert(QStringLiteral("media"), QStringLiteral("ISO_A4_(210.00_x_297.00_MM)"));
  // These characters need JSON escaping: a raw newline written to the file would split this record
  // in two for readLines().
  args.insert(QStringLiteral("text"), QStringLiteral("quote \" backslash \\ newline \n umlaut \u00e4"));
  // One millisecond of slack on either side keeps rounding of the recorded time from failing the
  // comparison below.
  const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
  kvnCallJournal::record(QStringLiteral("kvnPlotSettingsValidator"), QStringLiteral("setCanonicalMediaName"), args,
                         5);
  const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
  kvnCallJournal::record(QStringLiteral("kvnGeoRef"), QStringLiteral("initApp"));

  const QList<QJsonObject> lines = readLines(journalPath());
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].value(QStringLiteral("earlier")).toBool());  // appended, not overwritten

  const QJsonObject& first = lines[1];
  EXPECT_EQ(first.value(QStringLiteral("module")).toString(), QStringLiteral("kvnPlotSettingsValidator"));
  EXPECT_EQ(first.value(QStringLiteral("call")).toString(), QStringLiteral("setCanonicalMediaName"));
  EXPECT_EQ(first.value(QStringLiteral("args")).toObject(), args);
  EXPECT_EQ(first.value(QStringLiteral("result")).toInt(), 5);
  EXPECT_EQ(first.value(QStringLiteral("pid")).toVariant().toLongLong(), QCoreApplication::applicationPid());
  const QDateTime time = QDateTime::fromString(first.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
  ASSERT_TRUE(time.isValid()) << first.value(QStringLiteral("time")).toString().toStdString();
  EXPECT_EQ(time.timeSpec(), Qt::UTC);
  EXPECT_LE(before, time);
  EXPECT_LE(time, after);

  const QJsonObject& second = lines[2];
  EXPECT_EQ(second.value(QStringLiteral("call")).toString(), QStringLiteral("initApp"));
  EXPECT_TRUE(second.value(QStringLiteral("args")).isObject());
  EXPECT_TRUE(second.value(QStringLiteral("args")).toObject().isEmpty());
  // The key must be there and hold JSON null; value() on a missing key gives Undefined, for which
  // isNull() is false.
  EXPECT_TRUE(second.contains(QStringLiteral("result")));
  EXPECT_TRUE(second.value(QStringLiteral("result")).isNull());
}

TEST_F(CallJournalTest, WritesNothingWithoutTheVariable)
{
  // The first record shows that the path works, so the missing second one can only be due to the
  // unset variable.
  useJournal(journalPath());
  kvnCallJournal::record(QStringLiteral("m"), QStringLiteral("before"));
  useJournal(QString());

  EXPECT_FALSE(kvnCallJournal::isEnabled());
  EXPECT_TRUE(kvnCallJournal::filePath().isEmpty());
  kvnCallJournal::record(QStringLiteral("m"), QStringLiteral("after"));

  const QList<QJsonObject> lines = readLines(journalPath());
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].value(QStringLiteral("call")).toString(), QStringLiteral("before"));
}

TEST_F(CallJournalTest, AJournalThatCannotBeOpenedIsReportedOnceAndIgnored)
{
  const QString unreachable = m_dir.filePath(QStringLiteral("no/such/folder/calls.jsonl"));
  ::testing::internal::CaptureStderr();
  // Capturing starts before the reload, so a report is caught whether the file is opened here or
  // at the first use.
  useJournal(unreachable);
  EXPECT_FALSE(kvnCallJournal::isEnabled());
  kvnCallJournal::record(QStringLiteral("m"), QStringLiteral("one"));
  kvnCallJournal::record(QStringLiteral("m"), QStringLiteral("two"));
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_NE(err.find("calls.jsonl"), std::string::npos) << err;
  // Equal first and last positions mean a single occurrence; the check above is needed because
  // both are npos when nothing was reported.
  EXPECT_EQ(err.find("calls.jsonl"), err.rfind("calls.jsonl")) << "reported more than once: " << err;
  EXPECT_FALSE(QFile::exists(unreachable));
}

TEST_F(CallJournalTest, ConcurrentWritersNeverInterleaveLines)
{
  useJournal(journalPath());
  const int threads = 8, perThread = 200;
  const QString padding(3000, QLatin1Char('x'));  // long lines make torn writes visible

  std::vector<std::thread> workers;
  // The workers hold padding by reference, so they must be joined before it goes out of scope, and
  // before the file is read.
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([t, perThread, &padding] {
      for (int i = 0; i < perThread; ++i)
      {
        QJsonObject args;
        args.insert(QStringLiteral("thread"), t);
        args.insert(QStringLiteral("seq"), i);
        args.insert(QStringLiteral("padding"), padding);
        kvnCallJournal::record(QStringLiteral("kvnTest"), QStringLiteral("call"), args, i);
      }
    });
  for (std::thread& w : workers)
    w.join();

  const QList<QJsonObject> lines = readLines(journalPath());
  // 8 threads with 200 calls each make 1600 lines; fewer would mean lost records.
  ASSERT_EQ(lines.size(), threads * perThread);
  // Lines of different threads may mix freely, but within one thread seq must run 0, 1, 2 and so
  // on; next holds the value expected from each.
  std::vector<int> next(threads, 0);
  for (const QJsonObject& line : lines)
  {
    const QJsonObject args = line.value(QStringLiteral("args")).toObject();
    // The default of -1 makes a missing field fail the range checks instead of counting for thread
    // 0, and those checks guard the index into next.
    const int t = args.value(QStringLiteral("thread")).toInt(-1);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, threads);
    EXPECT_EQ(args.value(QStringLiteral("seq")).toInt(), next[t]++);  // each thread's calls in order
    EXPECT_EQ(args.value(QStringLiteral("padding")).toString().size(), padding.size());
  }
}
