// The linear fill's record as it has been filed: every field of its paths,
// items and placements set apart, written field by field as the fixtures below
// hold them, and read and written back the same; the records of the older
// versions, items of both item versions among them, read into the fill they
// held and written back as the current version.
#include "kvnFillTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <QStringList>

#include <iterator>
#include <string>

namespace {

class LinearFillRecordTest : public FillTest
{
protected:
  static FillItem distinctItem(const char* name, double first, int orientation, int mode)
  {
    FillItem it;
    it.distance = first;
    it.angle = first + 0.25;
    it.density = first + 0.5;
    it.orientation = orientation;
    it.distanceMode = mode;
    it.name = OdString(name);
    return it;
  }

  // Each field its own value, so that a field filed in another place shows:
  // a path on both sides with two items and a placement, an empty path.
  kvnDbLinearFillPtr distinctFill()
  {
    kvnDbLinearFillPtr fill = newLinearFill(line(20));
    fill->setPaths({path(kPathLeftRight, 1.5, {distinctItem("A", 0.125, kOrientLeft, kDistanceDensity),
                                               distinctItem("B", 1.125, kOrientRandom, kDistanceBounds)}),
                    path(kPathRight, -2.5, {})},
                   false);
    FillPlacement placement;
    placement.itemIndex = 1;
    double v = 3.0;
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        placement.transform(row, column) = (v += 0.5);
    fill->setPlacementsDirect(0, {placement});
    return fill;
  }

  // The byte offset of the fill's own fields: past its spline.
  OdUInt64 ownFrom(const kvnDbLinearFill* fill)
  {
    OdSmartPtr<OdDbTaggedFiler> shape = filer();
    fill->kvnTerrainXSplineParent::dwgOutFields(shape);
    return shape->tell();
  }

  // The first count fields of the filer's data from the offset on, ids as their handles, one a line.
  static std::string fieldsOf(OdDbTaggedFiler& filer, OdUInt64 from, int count)
  {
    QStringList texts;
    for (const kvnFiledField& f : kvnFiledFields(filer, from, true))
      if (texts.size() < count)
        texts.append(kvnFieldText(f));
    return texts.join(QLatin1Char('\n')).toStdString();
  }

  std::string ownFields(const kvnDbLinearFill* fill, int count)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    fill->dwgOutFields(f);
    return fieldsOf(*f, ownFrom(fill), count);
  }
};

// The fill's own fields past its spline, as the record of version 3 files
// the fill above: the version word with the path count; per path its
// position and distance, its items (version, distance, angle, density,
// orientation, distance mode, name, a free handle) and its placements (item,
// reference, block record, the transform column by column); the placed
// counts, the empty draped guide and the units.
const char* const kFiledFields[] = {
  "Int16 -3", "Int16 2",
  "Int8 3", "Double 1.5", "Int16 2",
  "Int32 1", "Double 0.125", "Double 0.375", "Double 0.625", "Int8 3", "Int8 2", "String A", "SoftPointerId 0",
  "Int32 1", "Double 1.125", "Double 1.375", "Double 1.625", "Int8 4", "Int8 1", "String B", "SoftPointerId 0",
  "Int16 1", "Int32 1", "SoftPointerId 0", "SoftPointerId 0",
  "Double 3.5", "Double 4", "Double 4.5", "Double 5", "Double 5.5", "Double 6", "Double 6.5", "Double 7",
  "Double 7.5", "Double 8", "Double 8.5", "Double 9", "Double 9.5", "Double 10", "Double 10.5", "Double 11",
  "Int8 2", "Double -2.5", "Int16 0", "Int16 0",
  "Int16 0", "Int32 0", "Int32 0", "Int32 0",
  "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 6",
};

// The records of versions 0 to 2 below, written back: the current version,
// the placement without its block record and with the identity, the placed
// count they held, the units of the drawing.
const char* const kOlderWrittenBack[] = {
  "Int16 -3", "Int16 2",
  "Int8 3", "Double 1.5", "Int16 2",
  "Int32 1", "Double 0.125", "Double 0.375", "Double 0.625", "Int8 3", "Int8 2", "String A", "SoftPointerId 0",
  "Int32 1", "Double 1.125", "Double 1.375", "Double 1.625", "Int8 4", "Int8 1", "String B", "SoftPointerId 0",
  "Int16 1", "Int32 1", "SoftPointerId 0", "SoftPointerId 0",
  "Double 1", "Double 0", "Double 0", "Double 0", "Double 0", "Double 1", "Double 0", "Double 0",
  "Double 0", "Double 0", "Double 1", "Double 0", "Double 0", "Double 0", "Double 0", "Double 1",
  "Int8 2", "Double -2.5", "Int16 0", "Int16 0",
  "Int16 1", "String A", "Int16 4", "Int32 0", "Int32 0", "Int32 0",
  "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 6",
};

// The head of the wide version 4, written when a path holds more than 32767
// placements: 32-bit counts, the fields between them as version 3 files them.
const char* const kWideHead[] = {
  "Int16 -4", "Int32 2",
  "Int8 3", "Double 1.5", "Int32 2",
  "Int32 1", "Double 0.125", "Double 0.375", "Double 0.625", "Int8 3", "Int8 2", "String A", "SoftPointerId 0",
  "Int32 1", "Double 1.125", "Double 1.375", "Double 1.625", "Int8 4", "Int8 1", "String B", "SoftPointerId 0",
  "Int32 33000", "Int32 1", "SoftPointerId 0", "SoftPointerId 0",
  "Double 3.5", "Double 4",
};

} // namespace

TEST_F(LinearFillRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbLinearFillPtr fill = distinctFill();
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(ownFields(fill, count + 40), kvnFieldLines(kFiledFields));
  kvnDbLinearFillPtr back = kvnDbLinearFill::createObject();
  EXPECT_EQ(kvnReadBackFault(fill, back, m_pDb).toStdString(), "");
  EXPECT_EQ(ownFields(back, count), kvnFieldLines(kFiledFields));
}

TEST_F(LinearFillRecordTest, OlderRecordsReadIntoTheFillTheyHeldAndAreWrittenBackAsTheCurrentVersion)
{
  kvnDbLinearFillPtr fill = distinctFill();
  LinearFillPathList paths;
  fill->getPaths(paths);
  for (int version = 0; version <= 2; ++version)
  {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    fill->kvnDbXSpline::dwgOutFields(f);
    if (version > 0)
      f->wrInt16(OdInt16(-version));
    f->wrInt16(2);
    for (const LinearFillPath& p : paths)
    {
      f->wrInt8(OdInt8(p.position));
      f->wrDouble(p.distance);
      f->wrInt16(OdInt16(p.items.size()));
      for (size_t i = 0; i < p.items.size(); ++i)
      {
        // The first item as version 0 of the item record wrote it: no handle.
        const FillItem& it = p.items[i];
        if (i > 0)
        {
          it.dwgOut(f);
          continue;
        }
        f->wrInt32(0);
        for (double d : {it.distance, it.angle, it.density})
          f->wrDouble(d);
        f->wrInt8(OdInt8(it.orientation));
        f->wrInt8(OdInt8(it.distanceMode));
        f->wrString(it.name);
      }
      const bool placed = p.position == kPathLeftRight;
      f->wrInt16(placed ? 1 : 0);
      if (placed)
      {
        f->wrInt32(1);
        f->wrSoftPointerId(OdDbObjectId());
      }
    }
    f->wrInt16(1);
    f->wrString(OD_T("A"));
    f->wrInt16(4);
    if (version >= 1)
      fill->pathData().dwgOut(f);
    if (version >= 2)
      fill->unitTransform().dwgOutFields(f);
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbLinearFillPtr back = kvnDbLinearFill::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end);
    EXPECT_EQ(ownFields(back, 100), kvnFieldLines(kOlderWrittenBack));
    kvnDbLinearFillPtr again = kvnDbLinearFill::createObject();
    EXPECT_EQ(kvnReadBackFault(back, again, m_pDb).toStdString(), "");
  }
}

TEST_F(LinearFillRecordTest, TheWideVersionFilesItsCountsIn32BitsAndReadsBackTheSame)
{
  kvnDbLinearFillPtr fill = distinctFill();
  fill->setPlacementsDirect(0, FillPlacementList(33000, fill->placementsOf(0)[0]));
  EXPECT_EQ(ownFields(fill, int(std::size(kWideHead))), kvnFieldLines(kWideHead));
  kvnDbLinearFillPtr back = kvnDbLinearFill::createObject();
  EXPECT_EQ(kvnReadBackFault(fill, back, m_pDb).toStdString(), "");
  EXPECT_EQ(ownFields(back, int(std::size(kWideHead))), kvnFieldLines(kWideHead));
}
