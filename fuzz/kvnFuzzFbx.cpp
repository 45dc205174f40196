// FBX files: read through the FBX layer, every polygon, layer, skin and
// morph target checked against its arrays, then loaded into a scene wrapper
// of a drawing, drawn and played at times inside and beyond each stack.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "FbxManager.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"

#include "OdDbBlockTableRecord.h"
#include "OdGiRecorder.h"

#include <QFile>

namespace
{
// Checks an FBX file in two stages. walk() goes down the node tree and compares the numbers stored
// in each mesh with the arrays they point into, using checkLayer() for normals and UVs, where only
// direct, per-corner layers have their size compared. Then a scene wrapper in a drawing loads the
// same file by its path, and its face lists are checked after loading and again after the time
// changes. Both stages read the file on disk, so it has to be written and closed first.
template <class Layer>
void checkLayer(const FbxMesh& mesh, const Layer* layer)
{
  if (!layer)
    kvnFuzzFail("a counted layer is missing");
  if (layer->GetMappingMode() == eByPolygonVertex && layer->GetReferenceMode() == eDirect &&
      int(layer->GetDirectArray().size()) != mesh.GetPolygonVertexCount())
    kvnFuzzFail("a corner layer does not match the corners");
}

// The root is depth 0, so a tree of 2001 levels passes and one more fails; this also bounds the
// recursion.
void walk(const FbxNode* node, int depth)
{
  if (depth > 2000)
    kvnFuzzFail("the node tree is deeper than the reader allows");
  node->EvaluateGlobalTransform();
  if (const FbxMesh* mesh = node->GetMesh())
  {
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
    {
      if (mesh->GetPolygonSize(p) < 3)
        kvnFuzzFail("a polygon of fewer than three corners");
      for (int k = 0; k < mesh->GetPolygonSize(p); ++k)
      {
        const int v = mesh->GetPolygonVertex(p, k);
        if (v < 0 || v >= mesh->GetControlPointsCount())
          kvnFuzzFail("a corner outside the control points");
      }
    }
    for (int i = 0; i < mesh->GetElementNormalCount(); ++i)
      checkLayer(*mesh, mesh->GetElementNormal(i));
    for (int i = 0; i < mesh->GetElementUVCount(); ++i)
      checkLayer(*mesh, mesh->GetElementUV(i));
    const int points = mesh->GetControlPointsCount();
    for (int s = 0; s < mesh->GetDeformerCount(eSkinDeformer); ++s)
      for (int c = 0; c < mesh->GetSkin(s)->GetClusterCount(); ++c)
      {
        const FbxCluster* cluster = mesh->GetSkin(s)->GetCluster(c);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
          if (cluster->GetControlPointIndices()[k] < 0 || cluster->GetControlPointIndices()[k] >= points)
            kvnFuzzFail("a skin weight outside the control points");
      }
    for (int b = 0; b < mesh->GetDeformerCount(eBlendShapeDeformer); ++b)
      for (int c = 0; c < mesh->GetBlendShape(b)->GetBlendShapeChannelCount(); ++c)
      {
        // A target holds one entry per control point: a mesh of 8 points needs targets of 8.
        const FbxBlendShapeChannel* channel = mesh->GetBlendShape(b)->GetBlendShapeChannel(c);
        for (int t = 0; t < channel->GetTargetShapeCount(); ++t)
          if (int(channel->GetTargetShape(t)->size()) != points)
            kvnFuzzFail("a morph target of another size than its mesh");
      }
    if (const FbxLayerElementMaterial* materials = mesh->GetElementMaterial())
      for (int index : materials->GetIndexArray())
        if (index < 0 || index >= node->GetMaterialCount())
          kvnFuzzFail("a material number outside the node's list");
  }
  for (int i = 0; i < node->GetChildCount(); ++i)
    walk(node->GetChild(i), depth + 1);
}
}

int kvnFuzzFbx(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbFbxSceneWrapper::desc())
    kvnDbFbxInitApp();
  const QString path = kvnFuzzPath(QStringLiteral("input.fbx"));
  {
    // The inner scope closes the file, which flushes Qt's buffer, before the importer opens it by
    // name.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
      kvnFuzzFail("cannot write the input");
  }
  // Held in a variable because constData() points into it; a temporary would be gone before later
  // uses.
  const QByteArray utf8 = path.toUtf8();
  FbxManager* manager = FbxManager::Create();
  FbxImporter* importer = FbxImporter::Create(manager, "");
  FbxScenePtr scene = FbxScene::Create(manager, "fuzz");
  const bool read = importer->Initialize(utf8.constData(), manager->DetectReaderFileFormat(utf8.constData())) &&
                    importer->Import(scene.get());
  if (!read && importer->GetStatus().IsEmpty())
    kvnFuzzFail("a refused file has no reason");
  // Destroyed only after its status was read. The scene is held by its own pointer and is used
  // further below.
  importer->Destroy();
  manager->Destroy();
  if (!read)
    return 0;
  scene->ConvertAxisSystem(FbxAxisSystem::zUpRightHanded());
  scene->ConvertToMetres();
  if (scene->GetRootNode())
    walk(scene->GetRootNode(), 0);

  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pWrapper);
  // A refusal here is a normal end, even though the FBX layer has read the file.
  if (!pWrapper->setSourceFile(OdString::fromQString(path)))
    return 0;
  // A face is stored as its corner count, then that many vertex numbers: 3, 5, 6, 7 at an offset
  // is a triangle, checked for k = 1 to 3.
  auto check = [&] {
    for (const auto& c : pWrapper->getMeshDataContainers())
      for (OdInt32 offset : c->faceOffsets)
        for (int k = 1; k <= c->faceList[offset]; ++k)
          if (c->faceList[offset + k] < 0 || c->faceList[offset + k] >= OdInt32(c->vertices.size()))
            kvnFuzzFail("a face-list entry outside the vertices");
  };
  check();
  // Painted in the one view, so every time change deforms.
  kvnDbFbxSceneWrapper::setActiveViewKeySource([] { return QStringLiteral("1_fuzz"); });
  pWrapper->setDrawSkeleton(true);
  const int stacks = int(pWrapper->getAnimationNames().size());
  // No more than four stacks are played, which bounds the work for a file with many.
  for (int i = 0; i < stacks && i < 4; ++i)
  {
    pWrapper->setCurrentAnimStack(i);
    OdGiRecorder recorder;
    recorder.record(pWrapper);
    const long long stop = pWrapper->stopTime().GetMilliSeconds();
    // Halfway, just past the end, far past it and below zero: a stop of 1000 ms gives 500, 1001,
    // 3007 and -1001.
    for (long long t : {stop / 2, stop + 1, stop * 3 + 7, -stop - 1})
      pWrapper->setCurrentTime(t);
    check();
  }
  // The source is set for the whole class, so without this reset it would stay in place for later
  // runs.
  kvnDbFbxSceneWrapper::setActiveViewKeySource(nullptr);
  return 0;
}

// Assimp 5.2's FBX reader leaks its tokens when it refuses a truncated file;
// that is the library's, not ours, and must not end every fuzz run.
extern "C" const char* __lsan_default_suppressions()
{
  // LeakSanitizer finds this hook by its C name and drops leaks whose stack matches the pattern,
  // here a frame in libassimp.so.
  return "leak:libassimp.so\n";
}
