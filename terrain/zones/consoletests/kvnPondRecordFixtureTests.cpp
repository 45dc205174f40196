// The pond's record as it has been filed: every parameter set apart, with
// point depths and an inner, written field by field as the fixture below
// holds it, and read and written back the same.
#include "kvnPondTestFixture.h"

#include "kvnRecordingFiler.h"

#include <iterator>

namespace {

// The pond's own fields past its version up to its bill's id, as the record
// of version 4 files the pond below: the parameters, the point depths, the
// inner, no material manager, the empty meshes, the units and the bill.
const char* const kFiledFields[] = {
  "Double 0.125", "Double 2.375", "Double 0.625", "Double 0.875",
  "Int16 2", "Double 1.25", "Double 1.5", "Int16 1",
  "Double 0.5", "Double 0.75", "Bool false", "Int32 2",
  "Int16 0", "Int32 0", "Double 1", "Double 1",
  "Double 1", "Double 1", "Double 1", "Int32 1",
  "Int32 1", "Bool true", "String Pond", "String ",
  "Int16 0",
};

} // namespace

TEST_F(PondTest, ThePondRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbPondPtr pond = kvnDbPond::createObject();
  pond->setParams(0.125, 2.375, 0.625, 0.875, false);
  pond->setPointsDepth(doubles({1.25, 1.5}), false);
  pond->setInners(innersOf({{0.5, 0.75}}), false);
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  pond->kvnTerrainXSplineParent::dwgOutFields(shape);
  shape->wrInt32(kvnDbPond::kVersion);
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnFiledTexts(pond, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
  kvnDbPondPtr back = kvnDbPond::createObject();
  EXPECT_EQ(kvnReadBackFault(pond, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnFiledTexts(back, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
}
