// The filed records of the cylinder, box, prism, ramp, sphere and torus, as a
// drawing file holds them. The first byte picks the solid (its low bits) and
// says whether the drawing carries the format stamp (its high bit). A refused
// record must leave the solid as it was; one that reads must write and read
// back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnDbBox.h"
#include "kvnDbCylinder.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"

namespace
{
typedef kvnParametricSolid<OdDbEntity> Solid;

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
  {"cylinder", &kvnDbCylinder::desc, &kvnDbCylinder::rxInit, &make<kvnDbCylinder>, {0.05, 0.03}},
  {"box", &kvnDbBox::desc, &kvnDbBox::rxInit, &make<kvnDbBox>, {0.05, 0.04, 0.03}},
  {"prism", &kvnDbPrism::desc, &kvnDbPrism::rxInit, &make<kvnDbPrism>, {0.05, 0.03, 5.0}},
  {"ramp", &kvnDbRamp::desc, &kvnDbRamp::rxInit, &make<kvnDbRamp>, {0.05, 0.06, 0.01, 0.03}},
  {"sphere", &kvnDbSphere::desc, &kvnDbSphere::rxInit, &make<kvnDbSphere>, {0.03}},
  {"torus", &kvnDbTorus::desc, &kvnDbTorus::rxInit, &make<kvnDbTorus>, {0.05, 0.02}},
};
const size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

void registerClasses()
{
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  for (const Kind& k : kKinds)
    if (!k.desc())
      k.rxInit();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPrimitiveSolidsSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  std::vector<std::pair<QString, QByteArray>> out;
  for (size_t i = 0; i < kKindCount; ++i)
  {
    const Kind& k = kKinds[i];
    OdDbEntityPtr entity = k.create();
    Solid* solid = dynamic_cast<Solid*>(entity.get());
    entity->setDatabaseDefaults(pDb);
    solid->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(entity);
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

int kvnFuzzPrimitiveSolids(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  const Kind& k = kKinds[(data[0] & 0x7F) % kKindCount];
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  OdDbEntityPtr entity = k.create();
  const Solid* solid = dynamic_cast<const Solid*>(entity.get());
  if (kvnFuzzReadRecord(entity, pDb, data + 1, size - 1) != eOk)
  {
    if (solid->meshManager().getMeshCount() != 0 || solid->isBuilt())
      kvnFuzzFail("a refused solid record left a half-read solid");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(entity, k.create(), pStamped, k.name);
  return 0;
}
