// The filed record of the pond, as a drawing file holds it: parameters, point
// depths, inner steps, materials, mesh cache, units, bill of materials and
// IFC record. The first byte says whether the drawing carries the format
// stamp (without it the reader of the older layout runs, its version word
// first). A refused record must leave the pond as it was; one that reads
// must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbPond.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbPolyMesh, kvnDbPond>;

kvnDbPondPtr squarePond(OdDbDatabase* pDb)
{
  kvnDbPondPtr pond = kvnDbPond::createObject();
  pond->setPassingPoints(
      kvnFuzzPoints({OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 6, 0), OdGePoint3d(0, 6, 0)}),
      kvnDbXSpline::PointTangentsMode::Sharp);
  pond->toggleOpenClosed();
  pond->setDatabaseDefaults(pDb);
  return pond;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPondSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbPondPtr pond = squarePond(pDb);
  pond->resetUnits(pDb);
  pond->setParams(0.5, 1.5, 0.75, 0.5, false);
  OdArray<double> depths;
  depths.append(0.0);
  depths.append(0.25);
  pond->setPointsDepth(depths, false);
  OdArray<SPondInnerData> inners;
  inners.resize(2);
  pond->setInners(inners, false);
  // Unbuilt (no meshes): a built one makes the seed large.
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(pond, pDb);
  // Version 3 in the older layout: the version word, the spline, the fields
  // up to the bill of materials.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(3);
  pond->kvnTerrainXSplineParent::dwgOutFields(filer);
  for (double v : {0.5, 1.5, 0.75, 0.5})
    filer->wrDouble(v);
  filer->wrInt16(2);
  filer->wrDouble(0.0);
  filer->wrDouble(0.25);
  filer->wrInt16(1);
  filer->wrDouble(1.0);
  filer->wrDouble(1.0);
  filer->wrBool(false);
  CEntityMeshManager().dwgOutFields(filer);
  pond->unitTransform().dwgOutFields(filer);
  CBillOfMaterials().dwgOutFields(filer);
  const std::vector<OdUInt8> old = filer->takeData();
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("pond.bin"), kvnFuzzStampedSeed(true, record));
  out.emplace_back(QStringLiteral("pond-old.bin"), kvnFuzzStampedSeed(false, old));
  return out;
}

int kvnFuzzPond(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbPondPtr pond = kvnDbPond::createObject();
  return kvnFuzzStampedRecordBody(
    data, size, pond, "pond",
    [&] {
      double e = 0, d = 0, t = 0, w = 0;
      pond->getParams(e, d, t, w);
      OdArray<SPondInnerData> inners;
      pond->getInners(inners);
      if (e != 0.0 || d != 2.0 || t != 1.0 || w != 1.0 || !inners.isEmpty() || !pond->storedPointsDepth().isEmpty() ||
          pond->materialManager() != nullptr || pond->meshManager().getMeshCount() != 0)
        kvnFuzzFail("a refused pond record left a half-read pond");
    },
    [&] {
      OdArray<SPondInnerData> inners;
      pond->getInners(inners);
      if (inners.size() > unsigned(kvnDbPond::kMaxInners))
        kvnFuzzFail("a pond record gave more than four inners");
    });
}
