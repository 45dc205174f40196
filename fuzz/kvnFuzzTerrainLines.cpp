// The filed records of the constraint curve and the contour line, as a
// drawing file holds them, each with its embedded garden wall. The first byte
// says whether the drawing carries the format stamp (without it the constraint
// curve's reader of the older layout runs). A refused record must leave the
// line's own fields as they were; one that reads must write and read back the
// same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbWall.h"
#include "kvnSiteKinds.h"
#include "kvnWallsKinds.h"

namespace
{
void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbXSpline, kvnDbWall, kvnDbConstrainCurve, kvnDbContourLine>();
  // The lines carry garden walls, as with the module loaded.
  static const kvnSiteKinds::Registration walls([] {
    kvnSiteKindTable table;
    kvnAddWallsKinds(table);
    return std::vector<kvnSiteKind>{*table.inOrder({}).front().record};
  }());
}

template <class Entity>
OdSmartPtr<Entity> lineIn(OdDbDatabase* pDb)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 3; ++i)
    points.append(OdGePoint3d(4.0 * i, (i % 2) * 2.0, 1.0 + i));
  return kvnFuzzSplineEntityIn<Entity>(pDb, points, kvnOdDbSplineStaticEx::Spline);
}

kvnDbConstrainCurvePtr sampleCurve(OdDbDatabase* pDb)
{
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb);
  curve->setHoleFlag(true);
  curve->setParametersByDictionary({{QStringLiteral("ConstrainCurveType"), 1},
                                    {QStringLiteral("ZOffsets"), QVariantList{0.5, 0.6, 0.7}},
                                    {QStringLiteral("WallType"), 2}});
  return curve;
}

kvnDbContourLinePtr sampleLine(OdDbDatabase* pDb)
{
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb);
  line->setParametersByDictionary({{QStringLiteral("Elevation"), 3.0},
                                   {QStringLiteral("ContourLineType"), 1},
                                   {QStringLiteral("DoubleLineOffset"), -1.0},
                                   {QStringLiteral("WallType"), 1}});
  return line;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzConstrainCurveSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbConstrainCurvePtr curve = sampleCurve(pDb);
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("constraincurve.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(curve, pDb)));
  // The older layout, without a wall: the version word before the spline's fields.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(kvnDbConstrainCurve::kVersion);
  curve->kvnTerrainXSplineParent::dwgOutFields(filer);
  for (int v : {0, 0, 0, 1, 1})
    filer->wrInt8(OdInt8(v));
  filer->wrDouble(0.5);
  filer->wrBool(false);
  filer->wrBool(false);
  curve->unitTransform().dwgOutFields(filer);
  filer->wrInt16(2);
  filer->wrDouble(0.25);
  filer->wrDouble(0.5);
  out.emplace_back(QStringLiteral("constraincurve-old.bin"), kvnFuzzStampedSeed(false, filer->takeData()));
  return out;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzContourLineSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbContourLinePtr line = sampleLine(pDb);
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("contourline.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(line, pDb)));
  // The layout without the marker: the wall type first, no unit transform.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  line->kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt8(0);
  filer->wrInt8(1);
  filer->wrInt8(0);
  filer->wrDouble(2.0);
  filer->wrDouble(0.5);
  filer->wrBool(false);
  out.emplace_back(QStringLiteral("contourline-nomarker.bin"), kvnFuzzStampedSeed(true, filer->takeData()));
  return out;
}

void kvnFuzzAddTerrainLines(OdDbDatabase* pDb)
{
  registerClasses();
  sampleCurve(pDb);
  sampleLine(pDb);
}

int kvnFuzzConstrainCurve(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  kvnDbConstrainCurvePtr curve = kvnDbConstrainCurve::createObject();
  return kvnFuzzStampedRecordBody(data, size, curve, "constraint curve", [&] {
    if (curve->hasWall() || curve->getHoleFlag() || !curve->zOffsets().isEmpty() ||
        curve->curveType() != kvnDbConstrainCurve::kSingle || curve->doubleLineOffset() != 1.0)
      kvnFuzzFail("a refused constraint curve record left a half-read curve");
  });
}

int kvnFuzzContourLine(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  kvnDbContourLinePtr line = kvnDbContourLine::createObject();
  return kvnFuzzStampedRecordBody(data, size, line, "contour line", [&] {
    if (line->hasWall() || line->getElevation() != 0.0 || line->doubleLineOffset() != 0.0 ||
        line->lineType() != kvnDbContourLine::kSingle)
      kvnFuzzFail("a refused contour line record left a half-read line");
  });
}
