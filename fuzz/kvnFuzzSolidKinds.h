// For the bodies of the parametric solids' records: a table of the solid
// kinds, their seeds and the body. The first byte of an input picks the kind
// (its low bits) and says whether the drawing carries the format stamp (its
// high bit).
#pragma once

#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct kvnFuzzSolidKind
{
  const char* name;
  OdRxClass* (*desc)();
  void (*rxInit)();
  OdDbEntityPtr (*create)();
  // Small numbers keep the seed small.
  std::vector<double> seedNumbers;
};

template <class T>
OdDbEntityPtr kvnFuzzMakeEntity()
{
  return T::createObject();
}

template <size_t N>
void kvnFuzzRegisterKinds(const kvnFuzzSolidKind (&kinds)[N])
{
  for (const kvnFuzzSolidKind& k : kinds)
    if (!k.desc())
      k.rxInit();
}

// One solid of each kind with its seed numbers, moved off the origin, with and
// without the stamp: `shape` runs on the new solid, `dress` once it is in
// model space.
template <class Solid, size_t N>
std::vector<std::pair<QString, QByteArray>> kvnFuzzSolidSeeds(const kvnFuzzSolidKind (&kinds)[N], OdDbDatabase* pDb,
                                                              const std::function<void(Solid*)>& shape = {},
                                                              const std::function<void(OdDbEntity*)>& dress = {})
{
  std::vector<std::pair<QString, QByteArray>> out;
  for (size_t i = 0; i < N; ++i)
  {
    const kvnFuzzSolidKind& k = kinds[i];
    OdDbEntityPtr entity = k.create();
    Solid* solid = dynamic_cast<Solid*>(entity.get());
    if (shape)
      shape(solid);
    entity->setDatabaseDefaults(pDb);
    solid->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(entity);
    if (dress)
      dress(entity);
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

// A refused record must leave the solid unbuilt and without meshes (failure
// says so); one that reads must write and read back the same.
template <class Solid, size_t N>
int kvnFuzzSolidRecord(const kvnFuzzSolidKind (&kinds)[N], const uint8_t* data, size_t size, const char* failure)
{
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  const kvnFuzzSolidKind& k = kinds[(data[0] & 0x7F) % N];
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  OdDbEntityPtr entity = k.create();
  const Solid* solid = dynamic_cast<const Solid*>(entity.get());
  if (kvnFuzzReadRecord(entity, pDb, data + 1, size - 1) != eOk)
  {
    if (solid->meshManager().getMeshCount() != 0 || solid->isBuilt())
      kvnFuzzFail(failure);
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(entity, k.create(), pStamped, k.name);
  return 0;
}
