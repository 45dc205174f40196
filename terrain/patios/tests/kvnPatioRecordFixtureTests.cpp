// The patio's record as it has been filed: every parameter set apart, written
// field by field as the fixtures below hold them (free and constrained), and
// read and written back the same.
#include "kvnPatioTestFixture.h"

#include "kvnRecordingFiler.h"

#include <iterator>

namespace {

// The patio's own fields past its version up to its owner, as the records
// of version 4 (free) and 5 (constrained) file the patio below; the second
// files Constrained last before its IFC record.
const char* const kFiledFields[] = {
  "Double 0.125", "Double 0.375", "Double 0.625", "Double 0.875", "Double 1.125", "Int32 2", "Int16 0",
};

} // namespace

TEST_F(PatioTest, ThePatioRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  for (const bool constrained : {false, true})
  {
    SCOPED_TRACE(constrained ? "constrained" : "free");
    kvnDbPatioPtr patio = kvnDbPatio::createObject();
    patio->setParams(0.125, 0.375, 0.625, 0.875, 1.125, constrained);
    OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    patio->kvnTerrainXSplineParent::dwgOutFields(shape);
    shape->wrInt32(constrained ? kvnDbPatio::kConstrainedVersion : kvnDbPatio::kVersion);
    const int count = int(std::size(kFiledFields));
    EXPECT_EQ(kvnFiledTexts(patio, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
    kvnDbPatioPtr back = kvnDbPatio::createObject();
    EXPECT_EQ(kvnReadBackFault(patio, back, m_pDb).toStdString(), "");
    EXPECT_EQ(kvnFiledTexts(back, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));

    // Constrained just before the IFC record, in the record that files it.
    OdSmartPtr<OdDbTaggedFiler> ifc = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    back->ifcData().dwgOutFields(ifc);
    OdSmartPtr<OdDbTaggedFiler> record = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    back->dwgOutFields(record);
    const OdUInt64 beforeIfc = record->length() - ifc->length() - 2;
    EXPECT_EQ(kvnFiledTexts(back, m_pDb, beforeIfc, 1) == QLatin1String("Bool true"), constrained);
  }
}
