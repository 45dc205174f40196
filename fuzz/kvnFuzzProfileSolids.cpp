// The filed records of the solids made from a drawn profile (the extrusion,
// the revolution and the sweep with its section inside), as a drawing file holds them: the profile's spline,
// then the solid's fields. The first byte picks the solid (its low bits) and
// says whether the drawing carries the format stamp (its high bit). A refused
// record must leave the solid unbuilt and without meshes; one that reads must
// write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnDbExtrude.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

namespace
{
struct Kind
{
  const char* name;
  OdRxClass* (*desc)();
  void (*rxInit)();
  OdDbEntityPtr (*create)();
  // Small numbers keep the seed small.
  std::vector<double> seedNumbers;
};

template <class T>
OdDbEntityPtr make()
{
  return T::createObject();
}

const Kind kKinds[] = {
  {"extrude", &kvnDbExtrude::desc, &kvnDbExtrude::rxInit, &make<kvnDbExtrude>, {0.0, 0.05, 0.0}},
  {"revolve", &kvnDbRevolve::desc, &kvnDbRevolve::rxInit, &make<kvnDbRevolve>, {0.0, 0.02, 1.0}},
  {"sweep", &kvnDbSweep::desc, &kvnDbSweep::rxInit, &make<kvnDbSweep>, {0.0}},
};
const size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

void registerClasses()
{
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (!kvnDbXSpline::desc())
    kvnDbXSpline::rxInit();
  for (const Kind& k : kKinds)
    if (!k.desc())
      k.rxInit();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzProfileSolidsSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  std::vector<std::pair<QString, QByteArray>> out;
  OdGePoint3dArray profile;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0.04, 0, 0), OdGePoint3d(0.04, 0.03, 0),
                               OdGePoint3d(0, 0, 0)})
    profile.push_back(p);
  for (size_t i = 0; i < kKindCount; ++i)
  {
    const Kind& k = kKinds[i];
    OdDbEntityPtr entity = k.create();
    kvnProfileSolid* solid = dynamic_cast<kvnProfileSolid*>(entity.get());
    kvnDbXSpline::fromPassingPoints(profile, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(solid));
    entity->setDatabaseDefaults(pDb);
    solid->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(entity);
    if (kvnDbSweep* sweep = kvnDbSweep::cast(entity).get())
    {
      kvnDbXSplinePtr section = kvnDbXSpline::createObject();
      kvnDbXSpline::fromPassingPoints(profile, kvnOdDbSplineStaticEx::Sharp, section);
      sweep->setSplineSection(section, true, false);
    }
    solid->setParameterValues(k.seedNumbers, true);
    entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
    const std::vector<OdUInt8> record = kvnFuzzRecordOf(entity, pDb);
    for (const bool stamped : {true, false})
    {
      QByteArray seed = kvnFuzzStampedSeed(stamped, record);
      seed[0] = char(OdUInt8(seed[0]) | OdUInt8(i));
      out.emplace_back(QStringLiteral("%1%2.bin").arg(QLatin1String(k.name), stamped ? QString() : QStringLiteral("-old")),
                       seed);
    }
  }
  return out;
}

int kvnFuzzProfileSolids(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  const Kind& k = kKinds[(data[0] & 0x7F) % kKindCount];
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  OdDbEntityPtr entity = k.create();
  const kvnProfileSolid* solid = dynamic_cast<const kvnProfileSolid*>(entity.get());
  if (kvnFuzzReadRecord(entity, pDb, data + 1, size - 1) != eOk)
  {
    if (solid->meshManager().getMeshCount() != 0 || solid->isBuilt())
      kvnFuzzFail("a refused profile solid record left a half-read solid");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(entity, k.create(), pStamped, k.name);
  return 0;
}
