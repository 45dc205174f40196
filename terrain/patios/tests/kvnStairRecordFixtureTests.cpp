// The stair's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, and read and written
// back the same.
#include "kvnPatioTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <QStringList>

#include <cstring>
#include <iterator>

namespace {

// The stair's own fields up to its cut entity, as the record of version 5
// files the stair below.
const char* const kFiledFields[] = {
  "Double 0.125", "Double 2.375", "Double 0.1875", "Double 0.3125",
  "Double 0.28125", "Bool true", "Double 0.0625", "Double 0.03125",
  "Bool false", "Int32 2", "Int16 0", "Int32 0",
  "Double 1", "Double 1", "Double 1", "Double 1",
  "Double 1", "Int32 1", "Int32 1", "Bool true",
  "String Stair", "String ", "Int16 0",
};

// Each parameter its own value, so that a field filed in another place shows.
kvnDbStairPtr distinctStair()
{
  kvnDbStairPtr stair = kvnDbStair::createObject();
  stair->setParams(0.125, 2.375, 0.1875, 0.3125, 0.28125, true, 0.0625, 0.03125, false);
  return stair;
}

} // namespace

TEST_F(PatioTest, TheStairRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbStairPtr stair = distinctStair();
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  stair->kvnTerrainXSplineParent::dwgOutFields(shape);
  shape->wrInt32(kvnDbStair::kVersion);
  const OdUInt64 own = shape->tell();
  const auto listed = [&](const kvnDbStair* written) {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    written->dwgOutFields(filer);
    QStringList fields;
    for (const kvnFiledField& f : kvnFiledFields(*filer, own))
      fields.append(kvnFieldText(f));
    return fields.mid(0, int(std::size(kFiledFields)));
  };
  QStringList expected;
  for (const char* f : kFiledFields)
    expected.append(QString::fromLatin1(f));
  EXPECT_EQ(listed(stair).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  stair->dwgOutFields(filer);
  const OdUInt64 end = filer->tell();
  filer->rewind();
  kvnDbStairPtr back = kvnDbStair::createObject();
  ASSERT_EQ(back->dwgInFields(filer), eOk);
  EXPECT_EQ(filer->tell(), end);
  EXPECT_EQ(listed(back).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
  OdSmartPtr<OdDbTaggedFiler> again = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  back->dwgOutFields(again);
  ASSERT_EQ(again->length(), filer->length());
  EXPECT_EQ(std::memcmp(again->data(), filer->data(), size_t(filer->length())), 0) << "the same bytes";
}

TEST_F(PatioTest, TheStairTablesDefaultsAreANewStairsRecordInMetres)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  SStairParameters p;
  p.Elevation = p.Height = p.MaxRise = p.FirstTreadRun = p.TreadRun = 9.0;
  p.ThicknessCovering = p.OverhangCovering = 9.0;
  p.ReverseSide = true;
  kvnSetParameterDefaults(m_pDb, p, kvnStairParameters());
  const SStairParameters fresh;
  QStringList differ;
  for (const kvnStairParameter& r : kvnStairParameters())
    if (r.value(p) != r.value(fresh))
      differ.append(QString::fromLatin1(r.name));
  EXPECT_TRUE(differ.isEmpty()) << qPrintable(differ.join(QLatin1String(", ")));
}
