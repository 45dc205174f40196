#ifndef KVN_POND_TEST_FIXTURE_H
#define KVN_POND_TEST_FIXTURE_H

// The terrain module with its console and a metric drawing, and square ponds in it.
#include "kvnBorderTestFixture.h"
#include "kvnDbPond.h"
#include "kvnDbVersion.h"

#include "../../builders/tests/kvnSharpSplineEntity.h"

#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"

#include <set>

inline OdArray<SPondInnerData> innersOf(std::initializer_list<std::pair<double, double>> list)
{
  OdArray<SPondInnerData> out;
  for (const auto& dt : list)
  {
    SPondInnerData d;
    d.depth = dt.first;
    d.taper = dt.second;
    out.append(d);
  }
  return out;
}

inline OdArray<double> doubles(std::initializer_list<double> list)
{
  OdArray<double> out;
  for (double d : list)
    out.append(d);
  return out;
}

class PondTest : public BorderDrawingTest
{
protected:
  PondTest() : BorderDrawingTest(true) {}

  // A closed square pond of the side with its corner at (x0, y0), in model
  // space of the drawing, open for write; not built (its first close builds it).
  kvnDbPondPtr addPond(double x0, double y0, double side, OdDbDatabase* pDb = nullptr)
  {
    if (!pDb)
      pDb = m_pDb;
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(x0, y0, 0), OdGePoint3d(x0 + side, y0, 0),
                                 OdGePoint3d(x0 + side, y0 + side, 0), OdGePoint3d(x0, y0 + side, 0),
                                 OdGePoint3d(x0, y0, 0)})
      points.push_back(p);
    return kvnSharpSplineEntity<kvnDbPond>(pDb, points);
  }

  static OdGeExtents3d slotExtents(const kvnDbPond* pond, int slot) { return meshExtents(pond->meshManager(), slot); }
  static std::set<int> slotsOf(const kvnDbPond* pond)
  {
    std::set<int> out;
    for (int i = 0; i < pond->meshManager().getMeshCount(); ++i)
    {
      int ref = -1;
      if (pond->meshManager().getMeshReafIdAt(i, ref))
        out.insert(ref);
    }
    return out;
  }
  static double area(const kvnDbPond* pond)
  {
    const CBillOfMaterials& bom = pond->getBOMForRead();
    return bom.rowCount() == 1 ? bom.rowAt(0)->value : -1.0;
  }
  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type, OdDbDatabase* pDb = nullptr)
  {
    return OdDbTaggedFiler::create(type, pDb ? pDb : m_pDb.get());
  }
};

#endif
