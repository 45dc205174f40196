// The road junction's parameters as they have been filed: every parameter set
// apart, written field by field as the fixture below holds it, and read and
// written back the same.
#include "SRoadJunctionParams.h"

#include "kvnRecordingFiler.h"
#include "kvnRoadsTestFixture.h"

#include "OdDbTaggedFiler.h"

#include <cstring>

namespace {

class JunctionRecordTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startRoadTests(OD_T("JUNCTION_RECORD_TESTS"), false)); }
};

// The parameters as the record of version 6 files the junction below: the
// type, the foot path out, the elevation, the engagement angles, radii and
// widths, the foot paths, the widths and thicknesses, the crossing's length
// and sides, the centre and the mode.
const char* const kFiledFields[] = {
  "Int32 2", "Bool true", "Double 0.125", "Double 0.375", "Double 0.625",
  "Double 0.875", "Double 1.125", "Double 1.375", "Double 1.625", "Bool false",
  "Bool true", "Double 1.875", "Double 2.125", "Double 2.375", "Double 2.625",
  "Double 2.875", "Double 3.125", "Bool true", "Bool false", "Bool true",
  "Bool false", "Double 3.375", "Double 3.625", "Double 3.875", "Int32 0",
};

// Each parameter its own value, so that a field filed in another place shows.
SRoadJunctionParams distinct()
{
  SRoadJunctionParams p;
  p.JunctionType = JUNCTION_TWO_SIDES;
  p.JunctionMode = JUNCTION_MODE_RURAL;
  p.FootPathOut = true;
  double v = 0.125;
  for (double* d : {&p.Elevation, &p.EngagementAngleLeft, &p.EngagementAngleRight, &p.EngagementRadiusLeft,
                    &p.EngagementRadiusRight, &p.EngagementWidthLeft, &p.EngagementWidthRight, &p.footPathLeftWidth,
                    &p.footPathRightWidth, &p.roadWayWidth, &p.RoadWayThick, &p.footPathThick,
                    &p.zebraCrossingLength, &p.centerX, &p.centerY, &p.centerZ})
  {
    *d = v;
    v += 0.25;
  }
  p.FootPathLeftCreate = false;
  p.FootPathRightCreate = true;
  p.CreateZebraCrossingTop = true;
  p.CreateZebraCrossingBottom = false;
  p.CreateZebraCrossingLeft = true;
  p.CreateZebraCrossingRight = false;
  return p;
}

QString fieldsOf(OdDbTaggedFiler& filer)
{
  QStringList texts;
  for (const kvnFiledField& f : kvnFiledFields(filer, 0))
    texts.append(kvnFieldText(f));
  return texts.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(JunctionRecordTest, TheJunctionParametersAreFiledWhereTheyHaveAlwaysBeen)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  distinct().dwgOutFields(filer.get(), 6);
  EXPECT_EQ(fieldsOf(*filer).toStdString(), kvnFieldLines(kFiledFields));

  filer->rewind();
  SRoadJunctionParams back;
  ASSERT_EQ(back.dwgInFields(filer.get(), 6), eOk);
  EXPECT_EQ(filer->bytesLeft(), 0u);
  OdSmartPtr<OdDbTaggedFiler> again = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  back.dwgOutFields(again.get(), 6);
  ASSERT_EQ(again->length(), filer->length());
  EXPECT_EQ(std::memcmp(again->data(), filer->data(), size_t(filer->length())), 0) << "the same bytes";
}
