// The area fill's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, and read and written
// back the same.
#include "kvnFillTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <iterator>
#include <string>

namespace {

// The fill's own fields past its spline up to its spawner, as the record of
// version 6 files the fill below ("derived": the areas and the count per area
// as the fill derives them from its outline): the position type, the distances, angle, border, offsets, covered
// percent, areas and counts per area, the version word with the total, the
// adapted distances, no items, placements or counts, the path and the units.
const char* const kFiledFields[] = {
  "Int8 2", "Double 0.125", "Double 0.625", "Double 1.125", "Double 1.625",
  "Double 2.125", "Double 2.625", "Double 3.125", "derived", "derived",
  "derived", "derived", "Int16 -6", "Int16 9", "Double 0.125",
  "Double 0.625", "Int16 0", "Int16 0", "Int16 0", "Int32 0",
  "Int32 0", "Int32 0", "Double 1", "Double 1", "Double 1",
  "Double 1", "Double 1", "Int32 6",
};

} // namespace

TEST_F(FillTest, TheAreaFillRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbAreaFillPtr fill = newAreaFill(square(8));
  AreaFillParameters p;
  p.PositionType = kAreaFillRandom;
  double v = 0.125;
  for (double* d : {&p.RowDistance, &p.ElementsDistance, &p.RowAngle, &p.VoidBorder, &p.OffsetX, &p.OffsetY,
                    &p.CoveredPartPercent, &p.TotalArea, &p.CoveredArea, &p.RowDistanceAdapted,
                    &p.ElementsDistanceAdapted, &p.AreaXElement, &p.ElementsXArea})
  {
    *d = v;
    v += 0.5;
  }
  p.TotalElements = 17;
  fill->setParameters(p, false);
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  fill->kvnTerrainXSplineParent::dwgOutFields(shape);
  AreaFillParameters derived;
  fill->getParameters(derived);
  std::string expected = kvnFieldLines(kFiledFields);
  for (double d : {derived.TotalArea, derived.CoveredArea, derived.AreaXElement, derived.ElementsXArea})
    expected.replace(expected.find("derived"), 7, "Double " + QString::number(d, 'g', 17).toStdString());
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnFiledTexts(fill, m_pDb, shape->tell(), count).toStdString(), expected);
  kvnDbAreaFillPtr back = kvnDbAreaFill::createObject();
  EXPECT_EQ(kvnReadBackFault(fill, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnFiledTexts(back, m_pDb, shape->tell(), count).toStdString(), expected);
}
