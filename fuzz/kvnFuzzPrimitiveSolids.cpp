// The filed records of the cylinder, box, prism, ramp, sphere and torus, as a
// drawing file holds them. The first byte picks the solid (its low bits) and
// says whether the drawing carries the format stamp (its high bit). A refused
// record must leave the solid as it was; one that reads must write and read
// back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSolidKinds.h"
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

const kvnFuzzSolidKind kKinds[] = {
  {"cylinder", &kvnDbCylinder::desc, &kvnDbCylinder::rxInit, &kvnFuzzMakeEntity<kvnDbCylinder>, {0.05, 0.03}},
  {"box", &kvnDbBox::desc, &kvnDbBox::rxInit, &kvnFuzzMakeEntity<kvnDbBox>, {0.05, 0.04, 0.03}},
  {"prism", &kvnDbPrism::desc, &kvnDbPrism::rxInit, &kvnFuzzMakeEntity<kvnDbPrism>, {0.05, 0.03, 5.0}},
  {"ramp", &kvnDbRamp::desc, &kvnDbRamp::rxInit, &kvnFuzzMakeEntity<kvnDbRamp>, {0.05, 0.06, 0.01, 0.03}},
  {"sphere", &kvnDbSphere::desc, &kvnDbSphere::rxInit, &kvnFuzzMakeEntity<kvnDbSphere>, {0.03}},
  {"torus", &kvnDbTorus::desc, &kvnDbTorus::rxInit, &kvnFuzzMakeEntity<kvnDbTorus>, {0.05, 0.02}},
};

void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh>();
  kvnFuzzRegisterKinds(kKinds);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPrimitiveSolidsSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  return kvnFuzzSolidSeeds<Solid>(kKinds, pDb);
}

int kvnFuzzPrimitiveSolids(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  return kvnFuzzSolidRecord<Solid>(kKinds, data, size, "a refused solid record left a half-read solid");
}
