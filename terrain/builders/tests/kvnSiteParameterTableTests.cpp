// A parameter table's filing across record versions, its dictionary and its
// stored settings: what an older record lacks, a spare Double, a field the
// record files among the rows and one that stops the read, and choices and
// numbers that do not read.
#include "kvnSiteParameterTable.h"

#include "OdDbTaggedFiler.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

struct Record
{
  double width = 1.0;
  double percent = 10.0;
  OdInt32 side = 2;
  bool flag = false;
  double kept = 7.0;
};

using Row = kvnSiteParameter<Record>;

// Filed: width, a spare Double, the body (an Int32 filed by the record),
// percent (from version 2, else 10), side (from 3, else left as it was),
// flag, kept (from 4, else left).
const std::array<Row, 7>& table()
{
  static const std::array<Row, 7> rows = {
    Row::length("Width", &Record::width).publish().store("/Width"),
    Row::spare("Unread"),
    Row::elsewhere("Body"),
    Row::number("Percent", &Record::percent).sinceVersion(2, 10.0).publish().store("/Percent"),
    Row::choice16("Side", &Record::side).sinceVersionKept(3).publish().store("/Side").keptWhenUnread(),
    Row::boolean("Flag", &Record::flag).publish(),
    Row::length("Kept", &Record::kept).sinceVersionKept(4),
  };
  return rows;
}

} // namespace

TEST(SiteParameterTableTest, AnOlderRecordGivesOrLeavesWhatItLacksAndTheBodyMayStopTheRead)
{
  Record written;
  written.width = 2.5;
  written.percent = 55.0;
  written.side = 1;
  written.flag = true;
  written.kept = 3.0;
  struct Case
  {
    int version;
    double percent;
    OdInt32 side;
    double kept;
  };
  // Before version 2 the percent is the older records' 10; before 3 and 4 the
  // side and kept stay as the reader held them (0 and 9).
  for (const Case& c : {Case{1, 10.0, 0, 9.0}, Case{2, 55.0, 0, 9.0}, Case{3, 55.0, 1, 9.0}, Case{4, 55.0, 1, 3.0}})
  {
    SCOPED_TRACE(c.version);
    // An older writer left out what its version did not file.
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    filer->wrDouble(written.width);
    filer->wrDouble(0.0);
    filer->wrInt32(42);
    if (c.version >= 2)
      filer->wrDouble(written.percent);
    if (c.version >= 3)
      filer->wrInt16(OdInt16(written.side));
    filer->wrBool(written.flag);
    if (c.version >= 4)
      filer->wrDouble(written.kept);
    filer->rewind();
    Record read;
    read.side = 0;
    read.kept = 9.0;
    OdInt32 body = 0;
    kvnReadParameters(filer.get(), c.version, read, table(), [&](const Row&) { body = filer->rdInt32(); });
    EXPECT_EQ(filer->bytesLeft(), 0u);
    EXPECT_EQ(body, 42);
    EXPECT_EQ(read.width, 2.5);
    EXPECT_EQ(read.percent, c.percent);
    EXPECT_EQ(read.side, c.side);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.kept, c.kept);
  }

  // The newest writer files every row, the spare as 0; a body that fails ends the read there.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  kvnWriteParameters(filer.get(), written, table(), [&](const Row&) { filer->wrInt32(42); });
  filer->rewind();
  Record read;
  kvnReadParameters(filer.get(), 4, read, table(), [&](const Row&) { return filer->rdInt32() != 42; });
  EXPECT_EQ(read.width, 2.5);
  EXPECT_EQ(read.percent, Record().percent) << "nothing read after the body";
  EXPECT_EQ(filer->bytesLeft(), 2 * 9u + 3u + 2u) << "the percent, side, flag and kept left";
}

TEST(SiteParameterTableTest, ChoicesAndNumbersThatDoNotReadKeepOrZeroTheirFields)
{
  const QMap<QString, QVariant> dictionary = {{"Width", QStringLiteral("wide")},
                                              {"Percent", 25.0},
                                              {"Side", QStringLiteral("left")},
                                              {"Flag", QStringLiteral("maybe")}};
  Record taken;
  taken.flag = true;
  kvnTakeParameters(dictionary, taken, table());
  EXPECT_EQ(taken.width, Record().width);
  EXPECT_EQ(taken.percent, 25.0);
  EXPECT_EQ(taken.side, Record().side) << "a choice kept when unread";
  EXPECT_TRUE(taken.flag);

  QTemporaryDir dir;
  QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
  settings.setValue(QStringLiteral("T/Width"), QStringLiteral("wide"));
  settings.setValue(QStringLiteral("T/Percent"), QStringLiteral("much"));
  settings.setValue(QStringLiteral("T/Side"), QStringLiteral("left"));
  Record kept;
  kvnReadParameterSettings(settings, QStringLiteral("T"), kept, table());
  EXPECT_EQ(kept.width, Record().width);
  EXPECT_EQ(kept.percent, Record().percent);
  EXPECT_EQ(kept.side, Record().side);
  Record zeroed;
  kvnReadParameterSettings(settings, QStringLiteral("T"), zeroed, table(), kvnUnreadStored::readsAsZero);
  EXPECT_EQ(zeroed.width, 0.0);
  EXPECT_EQ(zeroed.percent, 0.0);
  EXPECT_EQ(zeroed.side, 0);

  Record written;
  written.width = 4.0;
  written.side = 1;
  kvnWriteParameterSettings(settings, QStringLiteral("U"), written, table());
  Record back;
  kvnReadParameterSettings(settings, QStringLiteral("U"), back, table());
  EXPECT_EQ(back.width, 4.0);
  EXPECT_EQ(back.side, 1);
  EXPECT_FALSE(settings.contains(QStringLiteral("U/Flag"))) << "a row without a key is not stored";
}
