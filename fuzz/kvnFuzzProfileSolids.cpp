// The filed records of the solids made from a drawn profile (the extrusion,
// the revolution and the sweep with its section inside), as a drawing file holds them: the profile's spline,
// then the solid's fields. The first byte picks the solid (its low bits) and
// says whether the drawing carries the format stamp (its high bit). A refused
// record must leave the solid unbuilt and without meshes; one that reads must
// write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSolidKinds.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnDbExtrude.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

namespace
{
const kvnFuzzSolidKind kKinds[] = {
  {"extrude", &kvnDbExtrude::desc, &kvnDbExtrude::rxInit, &kvnFuzzMakeEntity<kvnDbExtrude>, {0.0, 0.05, 0.0}},
  {"revolve", &kvnDbRevolve::desc, &kvnDbRevolve::rxInit, &kvnFuzzMakeEntity<kvnDbRevolve>, {0.0, 0.02, 1.0}},
  {"sweep", &kvnDbSweep::desc, &kvnDbSweep::rxInit, &kvnFuzzMakeEntity<kvnDbSweep>, {0.0}},
};

void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbXSpline>();
  kvnFuzzRegisterKinds(kKinds);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzProfileSolidsSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  OdGePoint3dArray profile;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0.04, 0, 0), OdGePoint3d(0.04, 0.03, 0),
                               OdGePoint3d(0, 0, 0)})
    profile.push_back(p);
  return kvnFuzzSolidSeeds<kvnProfileSolid>(
    kKinds, pDb,
    [&](kvnProfileSolid* solid) {
      kvnDbXSpline::fromPassingPoints(profile, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(solid));
    },
    [&](OdDbEntity* entity) {
      if (kvnDbSweep* sweep = kvnDbSweep::cast(entity).get())
      {
        kvnDbXSplinePtr section = kvnDbXSpline::createObject();
        kvnDbXSpline::fromPassingPoints(profile, kvnOdDbSplineStaticEx::Sharp, section);
        sweep->setSplineSection(section, true, false);
      }
    });
}

int kvnFuzzProfileSolids(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  return kvnFuzzSolidRecord<kvnProfileSolid>(kKinds, data, size,
                                             "a refused profile solid record left a half-read solid");
}
