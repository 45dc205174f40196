// The filed record of the FBX scene wrapper, as a drawing file holds it: a
// refused record leaves the wrapper as it was; one that reads must write and
// read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnFbxTestRecords.h"

namespace
{
void registerClasses()
{
  // The fbx target may have registered them already.
  if (!kvnDbFbxSceneWrapper::desc())
    kvnDbFbxInitApp();
}

} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzFbxWrapperSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  std::vector<std::pair<QString, QByteArray>> out;
  kvnDbFbxSceneWrapperPtr empty = kvnDbFbxSceneWrapper::createObject();
  out.emplace_back(QStringLiteral("new.bin"), kvnFuzzBytes(kvnFuzzRecordOf(empty, pDb)));
  OdSmartPtr<OdDbTaggedFiler> triangle = kvnFbxTriangleRecord(pDb, kvnFbxTestRecord());
  out.emplace_back(QStringLiteral("triangle.bin"),
                   QByteArray(reinterpret_cast<const char*>(triangle->data()), int(triangle->length())));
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
