// The filed record of the FBX scene wrapper, as a drawing file holds it: a
// refused record leaves the wrapper as it was; one that reads must write and
// read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"

namespace
{
void registerClasses()
{
  // The fbx target may have registered them already.
  if (!kvnDbFbxSceneWrapper::desc())
    kvnDbFbxInitApp();
}

// A record of one triangle with two animations, written field by field.
std::vector<OdUInt8> triangleRecord(OdDbDatabase* pDb, OdInt32 version)
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnDbFbxSceneWrapperPtr base = kvnDbFbxSceneWrapper::createObject();
  base->OdDbEntity::dwgOutFields(f);
  f->wrInt32(version);
  f->wrString(OD_T("deer.fbx"));
  f->wrInt32(0);
  f->wrInt32(1);
  for (int t = 0; t < 5; ++t)
    f->wrInt32(t * 250);
  for (int i = 0; i < 16; ++i)
    f->wrDouble(i % 5 == 0 ? 1.0 : 0.0);
  f->wrInt32(1);
  f->wrInt64(3);
  f->wrString(OD_T("Leaf"));
  const auto ints = [&](std::vector<OdInt32> v) {
    f->wrInt32(OdInt32(v.size()));
    if (!v.empty())
      f->wrBytes(v.data(), OdUInt32(v.size() * 4));
  };
  for (int i = 0; i < 5; ++i)
    f->wrInt32(0);
  ints({3, 0, 1, 2});
  ints({0});
  for (int i = 0; i < 3; ++i)
    f->wrInt32(0);
  const double points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  f->wrInt32(3);
  f->wrBytes(points, sizeof(points));
  f->wrInt32(3);
  for (int v = 0; v < 3; ++v)
    ints({0});
  const OdUInt8 edges[3] = {1, 1, 2};
  f->wrInt32(3);
  f->wrBytes(edges, 3);
  for (int i = 0; i < 16; ++i)
    f->wrDouble(i % 5 == 0 ? 1.0 : 0.0);
  f->wrInt32(1);
  f->wrDbHandle(OdDbHandle());
  f->wrInt32(1);
  f->wrInt32(1);
  ints({2});
  f->wrInt32(2);
  f->wrString(OD_T("Walk"));
  f->wrString(OD_T("Run"));
  f->wrInt32(0);
  f->wrInt32(2);
  f->wrDouble(2.5);
  f->wrDouble(4.0);
  f->wrInt32(1);
  f->wrInt32(0);
  for (int i = 0; i < 5; ++i)
    f->wrBool(i % 2 == 0);
  return f->takeData();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzFbxWrapperSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  std::vector<std::pair<QString, QByteArray>> out;
  kvnDbFbxSceneWrapperPtr empty = kvnDbFbxSceneWrapper::createObject();
  const auto bytes = [](const std::vector<OdUInt8>& r) {
    return QByteArray(reinterpret_cast<const char*>(r.data()), int(r.size()));
  };
  out.emplace_back(QStringLiteral("new.bin"), bytes(kvnFuzzRecordOf(empty, pDb)));
  out.emplace_back(QStringLiteral("triangle.bin"), bytes(triangleRecord(pDb, 107)));
  return out;
}

int kvnFuzzFbxWrapper(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::createObject();
  if (kvnFuzzReadRecord(wrapper, pDb, data, size) != eOk)
  {
    if (!wrapper->getSourceFile().isEmpty() || !wrapper->getMeshDataContainers().isEmpty() ||
        !wrapper->getAnimationNames().empty())
      kvnFuzzFail("a refused scene record left a half-read wrapper");
    return 0;
  }
  // Every face of every mesh indexes inside its arrays.
  for (const auto& c : wrapper->getMeshDataContainers())
    for (OdInt32 offset : c->faceOffsets)
    {
      const OdInt32 n = std::abs(c->faceList.at(size_t(offset)));
      for (OdInt32 k = 1; k <= n; ++k)
        if (size_t(c->faceList.at(size_t(offset + k))) >= c->vertices.size())
          kvnFuzzFail("a read face names a vertex outside the mesh");
    }
  kvnFuzzCheckRecordRoundTrip(wrapper, kvnDbFbxSceneWrapper::createObject(), pDb, "FBX scene");
  return 0;
}
