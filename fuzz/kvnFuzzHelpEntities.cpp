// The records of the help entities (the bare help curve, the help line, ray,
// segment, arc and circle, the help entity, the help point, the composite
// and the divider) as a drawing file holds them. The first byte picks the class.
// A record that reads must write and read back the same, answer its
// extents, its grips and its snaps, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntity.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnHelpLineRegistration.h"

#include "OdError.h"
#include "OdGiRecorder.h"

namespace
{
// Builds help entities of ten kinds, turns samples of them into seed records, and replays
// arbitrary records into the same classes. The kind number ties these together: it is the index of
// a sample, the index of a seed name, the case that creates the object and the first byte of the
// input. The classes have to be registered before an object is created, so both the seed builder
// and the replay do that first.
const int kKinds = 10;

// The kind comes in as 0 to 9, so the default case stands for 9, the divider. A new kind needs a
// case here, a higher kKinds, and a name and a sample at the same index.
OdDbEntityPtr newHelpEntity(int kind)
{
  switch (kind)
  {
  case 0:
    return kvnDbHelpCurve::createObject();
  case 1:
    return kvnDbHelpLine::createObject();
  case 2:
    return kvnDbHelpRay::createObject();
  case 3:
    return kvnDbHelpSegment::createObject();
  case 4:
    return kvnDbHelpArc::createObject();
  case 5:
    return kvnDbHelpCircle::createObject();
  case 6:
    return kvnDbHelpEntity::createObject();
  case 7:
    return kvnDbHelpPoint::createObject();
  case 8:
    return kvnDbHelpCompositeEntity::createObject();
  default:
    return kvnDbHelpEntityDevider::createObject();
  }
}
} // namespace

void kvnFuzzRegisterHelpEntities()
{
  // A descriptor on the curve class is taken as the sign that the whole group is registered, which
  // lets callers repeat this call without registering twice.
  if (kvnDbHelpCurve::desc())
    return;
  rxInitHelpEntityClasses();
}

// The returned order must follow the cases of newHelpEntity, as the seed builder indexes this list
// by kind. The curve and the help entity are left as created; the others get geometry, children or
// settings.
std::vector<OdDbEntityPtr> kvnFuzzHelpEntitySamples()
{
  kvnDbHelpLinePtr line = kvnDbHelpLine::createObject();
  line->set(OdGePoint3d(1, 2, 0), OdGePoint3d(4, 6, 0));
  kvnDbHelpRayPtr ray = kvnDbHelpRay::createObject();
  ray->set(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 1));
  kvnDbHelpSegmentPtr segment = kvnDbHelpSegment::createObject();
  segment->set(OdGePoint3d(-1, 0, 0), OdGePoint3d(5, 5, 0));
  kvnDbHelpArcPtr arc = kvnDbHelpArc::createObject();
  arc->set(OdGePoint3d(2, 2, 0), 3.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0.5, 2.0);
  kvnDbHelpCirclePtr circle = kvnDbHelpCircle::createObject();
  circle->set(OdGePoint3d(5, 5, 1), 2.0, OdGeVector3d::kZAxis);
  kvnDbHelpPointPtr point = kvnDbHelpPoint::createObject();
  point->set(OdGePlane(OdGePoint3d(1, 1, 1), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis), 35, 2.0);
  kvnDbHelpCompositeEntityPtr composite = kvnDbHelpCompositeEntity::createObject();
  for (OdDbEntityPtr child : {OdDbEntityPtr(kvnDbHelpSegment::createObject()), OdDbEntityPtr(kvnDbHelpCircle::createObject())})
    composite->appendEntity(child);
  kvnDbHelpEntityDeviderPtr devider = kvnDbHelpEntityDevider::createObject();
  devider->set(4, 0.5, false);
  // Three upright marks, each 0.5 long and centred on the x axis at 0, 2.5 and 5, become the
  // divider's children.
  for (double x : {0.0, 2.5, 5.0})
  {
    kvnDbHelpSegmentPtr mark = kvnDbHelpSegment::createObject();
    mark->set(OdGePoint3d(x, -0.25, 0), OdGePoint3d(x, 0.25, 0));
    OdDbEntityPtr child = mark;
    devider->appendEntity(child);
  }
  return {kvnDbHelpCurve::createObject(), line, ray, segment, arc, circle, kvnDbHelpEntity::createObject(), point,
          composite, devider};
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzHelpEntitiesSeeds()
{
  kvnFuzzPlatform();
  kvnFuzzRegisterHelpEntities();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const char* names[kKinds] = {"curve",  "line",   "ray",   "segment",   "arc",
                               "circle", "entity", "point", "composite", "divider"};
  const std::vector<OdDbEntityPtr> samples = kvnFuzzHelpEntitySamples();
  std::vector<std::pair<QString, QByteArray>> out;
  for (int kind = 0; kind < kKinds; ++kind)
  {
    const std::vector<OdUInt8> record = kvnFuzzRecordOf(samples[kind], pDb);
    // The leading byte is the kind, which the replay takes modulo 10: 4 gives the arc, and so
    // would 14.
    QByteArray bytes(1, char(kind));
    bytes.append(reinterpret_cast<const char*>(record.data()), int(record.size()));
    out.emplace_back(QString::fromLatin1(names[kind]) + QStringLiteral(".bin"), bytes);
  }
  return out;
}

int kvnFuzzHelpEntities(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  kvnFuzzRegisterHelpEntities();
  if (size < 1)
    return 0;
  const int kind = data[0] % kKinds;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbEntityPtr entity = newHelpEntity(kind);
  // A record that does not read is an ordinary outcome. An input of one byte gets this far with an
  // empty record.
  if (kvnFuzzReadRecord(entity, pDb, data + 1, size - 1) != eOk)
    return 0;
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(entity, pDb);
  OdDbEntityPtr again = newHelpEntity(kind);
  if (kvnFuzzReadRecord(again, pDb, record.data(), record.size()) != eOk)
    kvnFuzzFail("a help-entity record that was read and written again does not read back");
  // The two written records are compared with each other and not with the input, which may hold
  // bytes that the classes do not write back.
  if (kvnFuzzRecordOf(again, pDb) != record)
    kvnFuzzFail("a help-entity record read back writes differently");
  // An OdError here is accepted, but it ends the block: if the extents throw, the grips, snaps and
  // drawing are skipped for this input.
  try
  {
    OdGeExtents3d extents;
    entity->getGeomExtents(extents);
    OdGePoint3dArray points;
    entity->getGripPoints(points);
    entity->getOsnapPoints(OdDb::kOsModeNear, 0, OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2), OdGeMatrix3d(),
                           points);
    OdGiRecorder recorder;
    recorder.record(entity.get());
  }
  catch (const OdError&)
  {
  }
  return 0;
}
