// The pool's record as it has been filed: every parameter set apart, with a
// hopper, depths and an edge of each group, written field by field as the
// fixture below holds it, and read and written back the same.
#include "kvnSwimPoolTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <QStringList>

#include <cstring>
#include <iterator>

namespace {

class SwimPoolRecordTest : public SwimPoolFixture
{
protected:
  // Each parameter its own value, so that a field filed in another place shows.
  kvnDbSwimPoolPtr distinctPool()
  {
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    SSwimPoolParameters p;
    double v = 0.125;
    for (double* d : { &p.Elevation, &p.AboveGround, &p.HorizontalOffset, &p.Depth, &p.WallThickness,
                       &p.WallFootingSize, &p.WallFootingThickness, &p.BottomThickness, &p.WaterLevel,
                       &p.WaterMeshTiled, &p.CopingWidth, &p.CopingThickness })
    {
      *d = v;
      v += 0.25;
    }
    p.BuildMode = SWIMPOOL_BUILD_DRAFT;
    p.CopingType = SWIMPOOL_BORDER_BULLNOSE;
    pool->setParameters(p);
    OdGeDoubleArray depths;
    for (double d : { 1.0, 1.5, 2.0 })
      depths.append(d);
    pool->setDepths(depths, false);
    kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(pts({ { 2, 1, 0 }, { 4, 1, 0 }, { 3, 3, 0 } }),
                                                             kvnOdDbSplineStaticEx::Sharp);
    EXPECT_TRUE(pool->setHopper(OdDbCurvePtr(hopper), 2.2));
    SSwimPoolEdge edge;
    edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
    edge.opBlockName = OD_T("Lounger");
    double e = 0.5;
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kFirstDoubles)
      edge.*field = (e += 0.0625);
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kSecondDoubles)
      edge.*field = (e += 0.0625);
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kObjectDoubles)
      edge.*field = (e += 0.0625);
    OdArray<SSwimPoolEdge> edges;
    edges.append(edge);
    pool->setEdges(edges, false, false);
    pool->ifcData()->guid = "0123456789abcdefghijkl";
    return pool;
  }
};

// The pool's own fields up to its mesh cache, as the record of version 9
// files the pool above: the parameters with the hopper between them, the
// depths, the hopper depths and the edge.
const char* const kFiledFields[] = {
  "Double 0.125", "Double 0.375", "Double 0.625", "Double 0.875",
  "Double 2.125", "Double 2.375", "Bool true", "Double 2.2000000000000002",
  "Double 1.125", "Double 1.375", "Double 1.625", "Double 1.875",
  "Int16 5", "Double 2.625", "Double 2.875", "Int16 0",
  "Int16 3", "Double 1", "Double 1.5", "Double 2",
  "Int16 2", "Double 2.2000000000000002", "Double 2.2000000000000002", "Int16 1",
  "Int8 8", "Double 0.5625", "Double 0.625", "Double 0.6875",
  "Double 0.75", "Double 0.8125", "Double 0.875", "Double 0.9375",
  "Double 1", "Double 1.0625", "Double 1.125", "Double 1.1875",
  "Double 1.25", "Double 1.3125", "Double 1.375", "Double 1.4375",
  "Double 1.5", "Double 1.5625", "Double 1.625", "Int8 1",
  "Int8 0", "Double 1.6875", "Double 1.75", "Double 1.8125",
  "Double 1.875", "Double 1.9375", "Double 2", "Double 2.0625",
  "Double 2.125", "Double 2.1875", "Double 2.25", "Double 2.3125",
  "Double 2.375", "Double 2.4375", "Double 2.5", "String Lounger",
  "Double 2.5625", "Double 2.625", "Double 2.6875", "Double 2.75",
  "Double 2.8125", "Double 2.875", "Int32 0", "Int32 2",
  "Int16 0", "Bool true", "UInt32 3221225728", "UInt8 0",
};

} // namespace

// The record's fields past the shape, its version and its empty outline
// cache: the same from the pool and from the pool read back.
TEST_F(SwimPoolRecordTest, TheRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  kvnDbSwimPoolPtr pool = distinctPool();
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  pool->kvnDbPolyShape::dwgOutFields(shape);
  shape->wrInt32(9);
  shape->wrString(OD_T("OdDbSpline"));
  OdDbSpline::createObject()->dwgOutFields(shape);
  const OdUInt64 own = shape->tell();
  const auto listed = [&](const kvnDbSwimPool* written) {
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
  EXPECT_EQ(listed(pool).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  pool->dwgOutFields(filer);
  const OdUInt64 end = filer->tell();
  filer->rewind();
  kvnDbSwimPoolPtr back = kvnDbSwimPool::createObject();
  ASSERT_EQ(back->dwgInFields(filer), eOk);
  EXPECT_EQ(filer->tell(), end);
  EXPECT_EQ(listed(back).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
  OdSmartPtr<OdDbTaggedFiler> again = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  back->dwgOutFields(again);
  ASSERT_EQ(again->length(), filer->length());
  EXPECT_EQ(std::memcmp(again->data(), filer->data(), size_t(filer->length())), 0) << "the same bytes";
}
