// The filed records of the system's own curve entities (the editable spline,
// the composite curve, the area shape, the 2D shape and the rectangle) and of
// the NURBS surface, as a drawing file holds them. The
// first byte picks the class and whether the drawing carries the format stamp
// (without it the readers of the older layout run). A record that reads must
// write and read back, answer its extents and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdError.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGiRecorder.h"
#include "kvnDb2DShape.h"
#include "kvnDbCompositeCurve.h"
#include "kvnDbPolyShapeBase.h"
#include "kvnDbXNurbs.h"
#include "kvnDbXSpline.h"

#include <cstdio>

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbCompositeCurve, kvnDbPolyShapeBase, kvnDb2DShape, kvnDb2DRect, kvnDbXNurbs>;

const int kKinds = 6;

OdDbEntityPtr newCurve(int kind)
{
  switch (kind)
  {
  case 0:
    return kvnDbXSpline::createObject();
  case 1:
    return kvnDbCompositeCurve::createObject();
  case 3:
    return kvnDb2DShape::createObject();
  case 4:
    return kvnDb2DRect::createObject();
  case 5:
    return kvnDbXNurbs::createObject();
  default:
    return kvnDbPolyShapeBase::createObject();
  }
}

// An area shape with sources, as the shapes built on it set them.
struct SeedShape : kvnDbPolyShapeBase
{
  using kvnDbPolyShapeBase::setSources;
};
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzOwnCurvesSeeds()
{
  SetUp::start();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(8, 0, 1), OdGePoint3d(12, 4, 1)};
  OdDbCurvePtr spline = kvnDbXSpline::fromPassingPoints(points, kvnDbXSpline::PointTangentsMode(0));
  OdGeCompositeCurve3d path;
  OdGeCurve3dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0))));
  pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(5, 0, 0), OdGePoint3d(5, 5, 0))));
  path.setCurveList(pieces);
  kvnDbCompositeCurvePtr composite = kvnDbCompositeCurve::createObject();
  composite->setGeCurve(&path, nullptr);
  OdSmartPtr<SeedShape> shape(new SeedShape, kOdRxObjAttach);
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  sources.append(OdDbEntityPtr(spline.get()));
  shape->setSources(sources);
  kvnDb2DShapePtr outline = kvnDb2DShape::createObject();
  outline->setGeCurve(OdSharedPtr<OdGeCompositeCurve2d>(), OdGePlane(OdGePoint3d(0, 0, 2), OdGeVector3d::kZAxis));
  kvnDb2DRectPtr rect = kvnDb2DRect::createObject();
  rect->construct(OdGePoint2d(1, 2), OdGeVector2d::kXAxis, OdGeVector2d::kYAxis, 4, 3, OdGePlane());
  kvnDbXNurbsPtr surface = kvnDbXNurbs::fromRectAndSize(OdGePoint3d(0, 0, 0), OdGePoint3d(9, 6, 0), 2, 3);
  surface->updateModifiedEntity();
  const struct
  {
    const char* name;
    int kind;
    const OdDbEntity* curve;
  } seeds[] = {{"xspline", 0, spline.get()}, {"composite", 1, composite.get()}, {"shape", 2, shape.get()},
               {"shape2d", 3, outline.get()}, {"rect", 4, rect.get()},   {"xnurbs", 5, surface.get()}};
  std::vector<std::pair<QString, QByteArray>> out;
  for (const auto& seed : seeds)
    for (const bool stamped : {true, false})
    {
      OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
      const std::vector<OdUInt8> record = kvnFuzzRecordOf(seed.curve, pDb);
      QByteArray bytes(1, char(seed.kind | (stamped ? 0x80 : 0)));
      bytes.append(reinterpret_cast<const char*>(record.data()), int(record.size()));
      out.emplace_back(QString::fromLatin1(seed.name) + (stamped ? QStringLiteral(".bin") : QStringLiteral("-old.bin")),
                       bytes);
    }
  return out;
}

int kvnFuzzOwnCurves(const uint8_t* data, size_t size)
{
  SetUp::start();
  if (size < 1)
    return 0;
  const int kind = (data[0] & 0x7f) % kKinds;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  OdDbEntityPtr curve = newCurve(kind);
  if (kvnFuzzReadRecord(curve, pDb, data + 1, size - 1) != eOk)
    return 0;
  // What was read is written in the current layout, so it reads back from a
  // stamped drawing.
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(curve, pStamped);
  OdDbEntityPtr again = newCurve(kind);
  if (kvnFuzzReadRecord(again, pStamped, record.data(), record.size()) != eOk)
    kvnFuzzFail("a record that was read and written again does not read back");
  if (kvnFuzzRecordOf(again, pStamped) != record)
    kvnFuzzFail("a record read back writes differently");
  try
  {
    OdGeExtents3d extents;
    curve->getGeomExtents(extents);
    OdGiRecorder recorder;
    recorder.record(curve.get());
  }
  catch (const OdError&)
  {
  }
  return 0;
}
