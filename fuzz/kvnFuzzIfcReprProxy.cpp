// The filed record of the IFC representation proxy: its texts and the
// entities it holds by class name and fields. A refused record must leave
// the proxy as it was; one that reads must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"

#include "OdDbTaggedFiler.h"

namespace
{
// The null test on desc() lets each class register once per process, although the seeds and the
// fuzz body both call this. It has to run after kvnFuzzPlatform and before the first createObject.
// The mesh class is needed as well, since a record names its entities by class.
void registerClasses()
{
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (!kvnDbIfcReprProxy::desc())
    kvnDbIfcReprProxy::rxInit();
}

// The QByteArray constructor copies the bytes, so the result stays valid when the record is a
// temporary, as with f->takeData() below.
QByteArray bytesOf(const std::vector<OdUInt8>& record)
{
  return QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()));
}

// The face list is a corner count followed by point indexes, so {3, 0, 1, 2} is one face over the
// three points. x shifts the whole triangle: triangle(2) has corners (2,0,0), (3,0,0) and (2,1,0),
// clear of triangle(0), which ends at x = 1.
kvnDbPolyMeshPtr triangle(double x)
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(x, 0, 0), OdGePoint3d(x + 1, 0, 0), OdGePoint3d(x, 1, 0)};
  if (!mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0))
    kvnFuzzFail("the triangle does not build");
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

// The fuzz body compares against the class text set here after a refused read, so a change to
// "IfcWall" must be made there too.
kvnDbIfcReprProxyPtr proxy(OdDbDatabase* pDb, const OdChar* name)
{
  kvnDbIfcReprProxyPtr p = kvnDbIfcReprProxy::createObject();
  p->setDatabaseDefaults(pDb);
  p->setIfcClassInstance(OD_T("IfcWall"));
  p->setIfcGlobalId(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  p->setIfcName(name);
  p->setIfcProjectName(OD_T("Villa"));
  p->setIfcSiteName(OD_T("Plot 7"));
  p->setIfcBuildingName(OD_T("House"));
  p->setIfcBuildingStoreyName(OD_T("Ground floor"));
  return p;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcReprProxySeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbIfcReprProxyPtr empty = kvnDbIfcReprProxy::createObject();
  empty->setDatabaseDefaults(pDb);
  kvnDbIfcReprProxyPtr wall = proxy(pDb, OD_T("Wall A"));
  wall->appendDbEntity(triangle(0));
  wall->appendDbEntity(triangle(2));
  // A proxy inside a proxy, and the first record layout without the class text.
  kvnDbIfcReprProxyPtr outer = proxy(pDb, OD_T("Assembly"));
  outer->appendDbEntity(wall);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnDbIfcReprProxyPtr plain = kvnDbIfcReprProxy::createObject();
  plain->setDatabaseDefaults(pDb);
  // The qualified call writes the base entity's fields alone and bypasses the proxy's own writer,
  // so the older layout can follow by hand: version, seven texts, entity count, then class name
  // and fields for each entity.
  plain->OdDbEntity::dwgOutFields(f);
  f->wrInt64(kvnDbIfcReprProxy::kVersionWithoutClass);
  for (const OdChar* text : {OD_T("gid"), OD_T("Slab"), OD_T(""), OD_T("Villa"), OD_T("Plot 7"), OD_T("House"),
                             OD_T("Ground floor")})
    f->wrString(text);
  // The count must equal the number of name and fields pairs written after it.
  f->wrInt32(1);
  f->wrString(OD_T("kvnDbPolyMesh"));
  triangle(5)->dwgOutFields(f);
  return {{QStringLiteral("reprproxy-empty.bin"), bytesOf(kvnFuzzRecordOf(empty, pDb))},
          {QStringLiteral("reprproxy-wall.bin"), bytesOf(kvnFuzzRecordOf(wall, pDb))},
          {QStringLiteral("reprproxy-nested.bin"), bytesOf(kvnFuzzRecordOf(outer, pDb))},
          {QStringLiteral("reprproxy-first-stamp.bin"), bytesOf(f->takeData())}};
}

int kvnFuzzIfcReprProxy(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  // The proxy starts with known texts and no entities, so a refused read that had already stored a
  // name, a class or an entity shows up in the comparison below.
  kvnDbIfcReprProxyPtr entity = proxy(pDb, OD_T("Before"));
  if (kvnFuzzReadRecord(entity, pDb, data, size) != eOk)
  {
    if (entity->getIfcName() != OD_T("Before") || entity->getIfcClassInstance() != OD_T("IfcWall") ||
        !entity->getDbEntities().isEmpty())
      kvnFuzzFail("a refused representation proxy record left a half-read proxy");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(entity, kvnDbIfcReprProxy::createObject(), pDb, "representation proxy");
  return 0;
}
