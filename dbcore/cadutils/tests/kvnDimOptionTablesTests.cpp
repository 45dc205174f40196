// The dimension combo box tables, the arrowhead table and the predicates,
// on a style record and a dimension of a drawing made here.
#include "kvnDimOptionTables.h"
#include "kvnDimTestDrawing.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbServicesTestUtils.h"
#include "OdDmUtil.h"
#include "OdDbCircle.h"
#include "OdError.h"
#include "OdGs.h"
#include "kvnBlockPreview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

using namespace kvn::utils::dim;

namespace {

using DimTablesTest = DimDrawingTest;

TEST_F(DimTablesTest, AngularPrecisionSamplesByAngleFormat)
{
  m_style->setDimaunit(1);
  const TextList dms = angularPrecisionList(m_style);
  ASSERT_EQ(dms.size(), 9u);
  EXPECT_EQ(angularPrecisionIndex(OD_T("0d00'"), m_style), 1u);
  EXPECT_EQ(angularPrecisionIndex(OD_T("0d00'00\""), m_style), 3u);
  EXPECT_EQ(angularPrecisionIndex(OD_T("0d00'00.0000\""), m_style), 8u);
  m_dim->setDimaunit(2);
  EXPECT_EQ(texts(angularPrecisionList(m_dim)).front(), "0g");
  EXPECT_EQ(texts(angularPrecisionList(m_dim)).back(), "0.00000000g");
  m_style->setDimaunit(0);
  EXPECT_EQ(texts(angularPrecisionList(m_style))[2], "0.00");
  m_style->setDimaunit(4);
  EXPECT_TRUE(angularPrecisionList(m_style).empty());
  EXPECT_FALSE(angularPrecisionIndex(OD_T("0"), m_style).has_value());
}

TEST_F(DimTablesTest, LinearAndAlternatePrecisionSamples)
{
  const struct
  {
    OdUInt16 format;
    const char* first;
    const char* third;
    const char* last;
  } rows[] = {{1, "0E+01", "0.00E+01", "0.00000000E+01"}, {2, "0", "0.00", "0.00000000"},
              {3, "0'-0", "0'-0.00", "0'-0.00000000"},    {4, "0'-0", "0'-0 1/4", "0'-0 1/256"},
              {5, "0", "0 1/4", "0 1/256"},               {6, "0", "0.00", "0.00000000"}};
  for (const auto& row : rows)
  {
    m_style->setDimaltu(row.format);
    const std::vector<std::string> samples = texts(altUnitsPrecisionList(m_style));
    ASSERT_EQ(samples.size(), 9u) << row.format;
    EXPECT_EQ(samples[0], row.first);
    EXPECT_EQ(samples[2], row.third);
    EXPECT_EQ(samples[8], row.last);
  }
  m_dim->setDimaltu(7);
  EXPECT_TRUE(altUnitsPrecisionList(m_dim).empty());
  m_dim->setDimaltu(4);
  EXPECT_EQ(altUnitsPrecisionIndex(OD_T("0'-0 1/8"), m_dim), 3u);
}

TEST(DimTables, ListsAndPositions)
{
  EXPECT_EQ(texts(unitFormatList()), (std::vector<std::string>{"Scientific", "Decimal", "Engineering", "Architectural",
                                                               "Fractional", "Microsoft Windows Desktop"}));
  EXPECT_EQ(unitFormatIndex(OD_T("Decimal"), unitFormatList()), 1u);
  EXPECT_FALSE(unitFormatIndex(OD_T("decimal"), unitFormatList()).has_value()) << "compared with case";
  EXPECT_EQ(angleFormatIndex(OD_T("Radians"), angleFormatList()), 3u);
  EXPECT_EQ(arcSymbolPositionIndex(OD_T("None"), arcSymbolPositionList()), 2u);
  const TextList marks = centerMarkList();
  EXPECT_EQ(centerMarkName(0.09, marks).toUtf8(), "Mark");
  EXPECT_EQ(centerMarkName(-0.09, marks).toUtf8(), "Line");
  EXPECT_EQ(centerMarkName(0.0, marks).toUtf8(), "None");
  EXPECT_EQ(centerMarkName(5e-11, marks).toUtf8(), "None");
  EXPECT_EQ(centerMarkIndex(OD_T("Line"), marks), 2u);
  TextList two;
  two.push_back(OD_T("None"));
  two.push_back(OD_T("Mark"));
  EXPECT_THROW(centerMarkName(-1.0, two), OdError_InvalidIndex);
}

TEST_F(DimTablesTest, ArrowheadTables)
{
  const std::unique_ptr<ArrowheadTable> table = arrowheadNames();
  EXPECT_EQ(table->size(), 21u);
  const std::unique_ptr<TextList> names = arrowheadNameList(*table);
  EXPECT_EQ(names->first().toUtf8(), "ArchTick");
  EXPECT_EQ(names->last().toUtf8(), "Use arrow...");
  for (const OdString& builtIn : OdDmUtil::builtInArrowNames())
    EXPECT_EQ(table->count(builtIn), 1u) << builtIn.toUtf8() << " has a display text";
  const ArrowheadTable byDisplay = arrowheadsByDisplayName();
  EXPECT_EQ(byDisplay.at(OD_T("Right angle")).toUtf8(), "Open90");
  EXPECT_EQ(byDisplay.size(), 21u);

  EXPECT_EQ(arrowheadDisplayName(OdDbObjectId(), *table, *names).toUtf8(), "Closed filled");
  const OdDbObjectId tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb);
  EXPECT_EQ(arrowheadDisplayName(tick, *table, *names).toUtf8(), "Architectural tick");
  // A block of the user's gives the list's last entry.
  OdDbBlockTableRecordPtr own = OdDbBlockTableRecord::createObject();
  own->setName(OD_T("MyArrow"));
  OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId ownId = blocks->add(own);
  EXPECT_EQ(arrowheadDisplayName(ownId, *table, *names).toUtf8(), "Use arrow...");
  // The choice boxes' list: display texts in key order, each one a key of
  // the by-display table the images go by, the user's block last.
  const std::unique_ptr<TextList> texts = getArrowNameList(*table);
  ASSERT_EQ(texts->size(), table->size());
  EXPECT_EQ(texts->first().toUtf8(), "Architectural tick");
  for (const OdString& text : *texts)
    EXPECT_EQ(byDisplay.count(text), 1u) << text.toUtf8();
  EXPECT_EQ(arrowheadDisplayName(ownId, *table, *texts).toUtf8(), "Use arrow... [TODO]");
  EXPECT_EQ(arrowheadDisplayName(tick, *table, *texts).toUtf8(), "Architectural tick");
  EXPECT_THROW(arrowheadDisplayName(ownId, *table, TextList()), OdError_InvalidIndex);
  EXPECT_THROW(arrowheadDisplayName(tick, ArrowheadTable(), *names), std::out_of_range);
}

TEST_F(DimTablesTest, TolerancesAndUnitPredicates)
{
  const struct
  {
    bool tol, lim;
    double gap, tp, tm;
    int method;
    bool tolerance, lower;
  } rows[] = {
      {false, false, 0.09, 0, 0, 0, false, false},  {true, false, 0.09, 0.1, 0.1, 1, true, false},
      {true, false, 0.09, 0.1, 0.2, 2, true, true}, {false, true, 0.09, 0, 0, 3, true, true},
      {false, false, -0.09, 0, 0, 4, false, false}, {true, true, 0.09, 0.1, 0.2, 0, false, false},
      {true, false, -0.09, 0.1, 0.2, 0, false, false},
  };
  for (const auto& r : rows)
  {
    m_style->setDimtol(r.tol);
    m_style->setDimlim(r.lim);
    m_style->setDimgap(r.gap);
    m_style->setDimtp(r.tp);
    m_style->setDimtm(r.tm);
    m_dim->setDimtol(r.tol);
    m_dim->setDimlim(r.lim);
    m_dim->setDimgap(r.gap);
    m_dim->setDimtp(r.tp);
    m_dim->setDimtm(r.tm);
    EXPECT_EQ(toleranceMethod(m_style), r.method);
    EXPECT_EQ(toleranceMethod(m_dim), r.method);
    EXPECT_EQ(hasTolerance(m_style), r.tolerance);
    EXPECT_EQ(hasLowerTolerance(m_dim), r.lower);
  }
  for (OdUInt16 unit = 1; unit <= 7; ++unit)
  {
    m_style->setDimlunit(unit);
    m_dim->setDimlunit(unit);
    EXPECT_EQ(hasFractionalUnits(m_style), unit == 4 || unit == 5 || unit == 7) << unit;
    EXPECT_EQ(hasFractionalUnits(m_dim), hasFractionalUnits(m_style));
    EXPECT_EQ(hasDecimalUnits(m_dim), unit == 2);
  }
}

int uuidNamedBlocks(OdDbDatabase* pDb)
{
  OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
  int n = 0;
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = it->getRecord();
    n += record->getName().toQString().count(QLatin1Char('-')) == 4 ? 1 : 0;
  }
  return n;
}

TEST_F(DimTablesTest, ArrowheadImagesLeaveNoTemporaryBlock)
{
  odgsInitialize();
  QTemporaryDir dir;
  const OdString folder = temporaryDirPath(dir);
  const ArrowheadTable byDisplay = arrowheadsByDisplayName();
  TextList wanted;
  for (const char* t : {"Closed blank", "Closed filled", "No such arrow", "Architectural tick"})
    wanted.push_back(OdString(t));
  const std::unique_ptr<TextList> paths = arrowheadImages(m_pDb, folder, wanted, byDisplay);
  ASSERT_EQ(paths->size(), 3u) << "the text that is no arrowhead gives nothing";
  EXPECT_EQ((*paths)[0], folder + OD_T("/ClosedBlank.png"));
  EXPECT_EQ((*paths)[1], folder + OD_T("/ClosedFilled.png"));
  for (const OdString& path : *paths)
  {
    const QImage image(path.toQString());
    EXPECT_EQ(image.size(), QSize(256, 256)) << path.toUtf8();
  }
  EXPECT_EQ(uuidNamedBlocks(m_pDb), 0);

  // A closed blank arrowhead that holds more than lines: the filled one
  // cannot be made, and its temporary block is gone all the same.
  {
    OdDbBlockTableRecordPtr blank = OdDmUtil::getArrowId(OD_T("ClosedBlank"), m_pDb).safeOpenObject(OdDb::kForWrite);
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setDatabaseDefaults(m_pDb);
    circle->setRadius(0.2);
    blank->appendOdDbEntity(circle);
  }
  TextList blankOnly;
  blankOnly.push_back(OD_T("Closed blank"));
  EXPECT_THROW(arrowheadImages(m_pDb, folder, blankOnly, byDisplay), OdError);
  EXPECT_EQ(uuidNamedBlocks(m_pDb), 0);
  odgsUninitialize();
}

TEST_F(DimTablesTest, BuiltInArrowImagesAreDrawnOncePerProcess)
{
  odgsInitialize();
  const ArrowheadTable byDisplay = getArrowBlockTable();
  TextList wanted;
  for (const char* t : {"Closed filled", "Architectural tick", "No such arrow"})
    wanted.push_back(OdString(t));
  const std::unique_ptr<TextList> first = cachedArrowheadImages(m_pDb, wanted, byDisplay);
  const OdString folder = arrowImageCacheFolder();
  // In the process's scratch folder, locked as a working folder, so that the
  // start-up purge takes it after a run that was killed.
  const QFileInfo scratch(QFileInfo(folder.toQString()).path());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(scratch.fileName()).hasMatch())
      << scratch.filePath().toStdString();
  EXPECT_EQ(QDir(scratch.path()), QDir(QDir(QDir::tempPath()).filePath(QCoreApplication::applicationName())));
  EXPECT_TRUE(QFileInfo::exists(scratch.filePath() + QStringLiteral(".lock")));
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[0], folder + OD_T("/ClosedFilled.png")) << "made with the closed blank one, not listed";
  EXPECT_EQ((*first)[1], folder + OD_T("/ArchTick.png"));
  for (const OdString& path : *first)
    EXPECT_EQ(QImage(path.toQString()).size(), QSize(256, 256));

  // A marked image stays: the second call draws nothing of the built-in ones.
  QImage marker(4, 4, QImage::Format_ARGB32);
  marker.fill(Qt::red);
  ASSERT_TRUE(marker.save((folder + OD_T("/ArchTick.png")).toQString()));
  const std::unique_ptr<TextList> second = cachedArrowheadImages(m_pDb, wanted, byDisplay);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(QImage((folder + OD_T("/ArchTick.png")).toQString()).size(), QSize(4, 4));

  // A folder taken away meanwhile is made again, with its images.
  ASSERT_TRUE(QDir(folder.toQString()).removeRecursively());
  const std::unique_ptr<TextList> third = cachedArrowheadImages(m_pDb, wanted, byDisplay);
  EXPECT_EQ(*first, *third);
  EXPECT_EQ(QImage((folder + OD_T("/ArchTick.png")).toQString()).size(), QSize(256, 256));
  odgsUninitialize();
}

TEST_F(DimTablesTest, BlockPreviewFiles)
{
  odgsInitialize();
  QTemporaryDir dir;
  OdDbObjectPtr tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb).safeOpenObject();
  for (const char* name : {"tick.png", "tick.bmp"})
  {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(saveBlockPreviewImage(tick, OdString::fromQString(path), 64)) << name;
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "on white";
  }
  EXPECT_FALSE(saveBlockPreviewImage(tick, OdString::fromQString(dir.filePath("missing/tick.png")), 64));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
  EXPECT_FALSE(saveBlockPreviewImage(nullptr, OdString::fromQString(dir.filePath("x.png")), 64));
  odgsUninitialize();
}

} // namespace
