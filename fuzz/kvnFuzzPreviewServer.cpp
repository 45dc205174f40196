// The material preview server's readers: its OBJ subset, a material
// description built into the stand-in renderer and rendered, and the
// stand-in's own image file loader.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "PvrRender.h"
#include "kvnMaterialPreviewScene.h"
#include "kvnMaterialTranslation.h"
#include "kvnObjMeshReader.h"
#include "kvnTextureLoading.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>

#include <cmath>

namespace
{
// One context with a scene, a camera, a sky and a small output, made once.
struct FuzzRenderer
{
  pvr_context context = nullptr;
  pvr_scene scene = nullptr;
  pvr_material_system materials = nullptr;
  pvr_framebuffer frame = nullptr;
  pvr_shape ball = nullptr;

  FuzzRenderer()
  {
    const int plugin = pvrRegisterPlugin(kPvrPluginName);
    pvrCreateContext(kPvrApiVersion, &plugin, 1, 1, nullptr, nullptr, &context);
    pvrContextSetActivePlugin(context, plugin);
    pvrContextCreateScene(context, &scene);
    pvrContextSetScene(context, scene);
    pvrContextCreateMaterialSystem(context, 0, &materials);
    pvr_camera camera = nullptr;
    pvrContextCreateCamera(context, &camera);
    pvrCameraLookAt(camera, 0, -3, 0, 0, 0, 0, 0, 0, 1);
    pvrSceneSetCamera(scene, camera);
    pvr_light light = nullptr;
    pvrContextCreateEnvironmentLight(context, &light);
    pvrSceneSetEnvironmentLight(scene, light);
    const pvr_framebuffer_desc desc{3, 3};
    pvrContextCreateFrameBuffer(context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &desc, &frame);
    pvrContextSetAOV(context, PVR_AOV_COLOR, frame);
    // A square facing the camera, with texture coordinates.
    const float p[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    const float t[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const int i[] = {0, 1, 2, 3}, four = 4;
    pvrContextCreateMesh(context, p, 4, 12, nullptr, 0, 12, t, 4, 8, i, 4, nullptr, 4, i, 4, &four, 1, &ball);
    pvrSceneAttachShape(scene, ball);
    // Texture lookups find nothing beside the program.
    previewServerState().sessionPath = kvnFuzzPath(QStringLiteral("session"));
    previewServerState().contentsPath = kvnFuzzPath(QStringLiteral("session/Resources"));
  }
  void render()
  {
    pvrFrameBufferClear(frame);
    if (pvrContextRender(context) != PVR_SUCCESS)
      kvnFuzzFail("a pass of the fuzz scene failed");
    float data[3 * 3 * 4];
    pvrFrameBufferGetInfo(frame, PVR_FRAMEBUFFER_DATA, sizeof data, data, nullptr);
    for (float v : data)
      if (std::isnan(v))
        kvnFuzzFail("a pass gave a pixel that is not a number");
  }
};

FuzzRenderer& renderer()
{
  static FuzzRenderer r;
  return r;
}
} // namespace

int kvnFuzzObjMesh(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const kvnObjMeshData mesh = readObjMeshText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  const size_t faces = mesh.faceSizes.size();
  if (mesh.positions.size() % 3 || mesh.normals.size() % 3 || mesh.texcoords.size() % 2 ||
      mesh.positionIndices.size() != faces * 3 || mesh.normalIndices.size() != faces * 3 ||
      mesh.texcoordIndices.size() != faces * 3)
    kvnFuzzFail("the arrays of the mesh do not fit together");
  for (float v : mesh.positions)
    if (!std::isfinite(v))
      kvnFuzzFail("a position that is not a number was kept");
  FuzzRenderer& r = renderer();
  pvr_scene scene = nullptr;
  pvrContextCreateScene(r.context, &scene);
  pvr_shape shape = createObjMesh(mesh, scene, r.context);
  if (mesh.indicesInRange() != (shape != nullptr))
    kvnFuzzFail("a mesh was made from indices out of range, or refused in range");
  if (shape)
  {
    size_t triangles = 0;
    pvrMeshGetTriangleCount(shape, &triangles);
    if (triangles != faces)
      kvnFuzzFail("the mesh has other triangles than the file");
    // Through the acceleration structure and the tracer.
    pvr_scene previous = r.scene;
    pvrContextSetScene(r.context, scene);
    pvr_camera camera = nullptr;
    pvrContextCreateCamera(r.context, &camera);
    pvrCameraLookAt(camera, 0, -3, 0.1f, 0, 0, 0, 0, 0, 1);
    pvrSceneSetCamera(scene, camera);
    r.render();
    pvrContextSetScene(r.context, previous);
    pvrObjectDelete(camera);
    pvrObjectDelete(shape);
  }
  pvrObjectDelete(scene);
  return 0;
}

int kvnFuzzPreviewMaterial(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  FuzzRenderer& r = renderer();
  const QJsonDocument document =
    QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  kvnCreatedObjects created;
  const size_t before = pvrObjectCount();
  pvr_material_node material = buildPreviewMaterial("fuzz", document, r.materials, created, r.context);
  if (!material)
    kvnFuzzFail("a description gave no material");
  if (pvrShapeSetMaterial(r.ball, material) != PVR_SUCCESS)
    kvnFuzzFail("the material does not go on a shape");
  r.render();
  for (pvr_object object : created)
    if (pvrObjectDelete(object) != PVR_SUCCESS)
      kvnFuzzFail("an object of the material could not be deleted");
  if (pvrObjectCount() != before)
    kvnFuzzFail("the material left objects behind");
  return 0;
}

int kvnFuzzPreviewImage(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (size < 1)
    return 0;
  static const char* const suffixes[] = {"png", "jpg", "exr", "hdr", "tga", "tif", "bmp", "gif"};
  const QString name = QStringLiteral("image.") + QLatin1String(suffixes[data[0] % 8]);
  const QString path =
    kvnFuzzWrite(name, QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  // The loader takes pictures up to 16384 x 8192, whose float pixels alone
  // are 2 GB, past what a fuzz run may hold: a few bytes of GIF claim such a
  // size, or a frame larger than the size they claim. Pictures it takes above
  // a quarter of that are not tried here (the size claimed, then the picture
  // decoded); the larger ones it refuses still are.
  const auto takenButTooLargeHere = [](const QSize& size) {
    const qint64 area = qint64(size.width()) * size.height();
    return size.isValid() && area > qint64(8192) * 4096 && area <= qint64(16384) * 8192 && size.width() <= 16384 &&
           size.height() <= 16384;
  };
  QImageReader probe(path);
  if (takenButTooLargeHere(probe.size()))
    return 0;
  if (takenButTooLargeHere(probe.read().size()))
    return 0;
  FuzzRenderer& r = renderer();
  pvr_image image = nullptr;
  const pvr_status status = pvrContextCreateImageFromFile(r.context, path.toUtf8().constData(), &image);
  if ((status == PVR_SUCCESS) != (image != nullptr))
    kvnFuzzFail("the status and the image disagree");
  if (!image)
    return 0;
  unsigned width = 0, height = 0;
  pvrImageGetSize(image, &width, &height);
  if (width == 0 || height == 0 || width > 16384 || height > 16384)
    kvnFuzzFail("an image of a size the loader refuses");
  float corner[4];
  if (pvrImageGetPixel(image, width - 1, height - 1, corner) != PVR_SUCCESS)
    kvnFuzzFail("the last pixel cannot be read");
  for (float v : corner)
    if (!std::isfinite(v))
      kvnFuzzFail("a pixel that is not a finite number");
  pvrObjectDelete(image);
  return 0;
}

// A material's texture as the preview server reads it (the toolkit's readers,
// a texture longer than the largest side scaled down first), plain and
// inverted as an opacity map.
int kvnFuzzTextureImage(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (size < 1)
    return 0;
  static const char* const suffixes[] = {"png", "jpg", "tga", "tif", "bmp", "gif", "ppm", "xpm"};
  const QString path = kvnFuzzWrite(QStringLiteral("texture.") + QLatin1String(suffixes[data[0] % 8]),
                                    QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  FuzzRenderer& r = renderer();
  for (const bool inverted : {false, true})
  {
    pvr_image image =
      inverted ? loadInvertedTextureImage(r.context, path) : loadTextureImage(r.context, path);
    if (!image)
      continue;
    unsigned width = 0, height = 0;
    pvrImageGetSize(image, &width, &height);
    if (width == 0 || height == 0 || width > unsigned(kMaxTextureSide) || height > unsigned(kMaxTextureSide))
      kvnFuzzFail("a texture of a size the reader scales down");
    pvrObjectDelete(image);
  }
  return 0;
}
