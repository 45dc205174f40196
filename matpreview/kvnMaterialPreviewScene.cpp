/*
 * Sets up the shared render context and the two preview sessions, then builds, renders and reads
 * back one scene per session. createRenderContext runs first: it stores the context in
 * previewServerState() and calls setupScene at size zero, which makes the scene but no frame
 * buffers. A later setupScene with a real size drops everything and builds again, after which
 * renderFrame can fill pixels. resourcesFolder must be set before the first setup, as the meshes
 * and images are loaded from it. Renderer failures are printed and the work goes on, so a handle
 * may still be null after its create call.
 */
#include "kvnMaterialPreviewScene.h"
#include "kvnObjMeshReader.h"

#include <QCoreApplication>

#include <cstdio>
#include <mutex>

// One object for the process, made on the first call. The language guards its creation against two
// threads, but not the use of its members.
kvnPreviewServerState& previewServerState()
{
  static kvnPreviewServerState state;
  return state;
}

void reportRenderError(int status, const char* file, int line)
{
  std::printf("ERROR detected - program will stop.\nfile = %s\nline = %d\nerror code = %d\n", file ? file : "", line,
              status);
  // Flushed at once so the lines are not left in a buffer if the process dies.
  std::fflush(stdout);
}

namespace
{
void deleteObject(pvr_object& handle)
{
  if (handle)
    KVN_PVR_CHECK(pvrObjectDelete(handle));
  // Cleared even when the delete fails, so a second release skips the handle.
  handle = nullptr;
}

// The "hipbin" folder beside the program, worked out once.
const std::string& binaryFolder()
{
  // Static so that the text stays where it is: createRenderContext hands its c_str() to the
  // renderer as a number.
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] { folder = (QCoreApplication::applicationDirPath() + QStringLiteral("/hipbin")).toStdString(); });
  return folder;
}
} // namespace

void createRenderContext()
{
  kvnPreviewServerState& state = previewServerState();
  int northstar = -1;
  // Only the plug-in the context uses is missed when it is not there; the
  // other two are registered and never used.
  for (const char* plugin : {"Hybrid.dll", "HybridPro.dll", "Northstar64.dll"})
  {
    const int id = pvrRegisterPlugin(plugin);
    if (std::string(plugin) != "Northstar64.dll")
      continue;
    if (id == -1)
      reportRenderError(0, __FILE__, __LINE__);
    northstar = id;
  }
  const intptr_t properties[] = {PVR_CONTEXT_PROPERTY_BINARY_FOLDER, intptr_t(binaryFolder().c_str()), 0};
  KVN_PVR_CHECK(pvrCreateContext(kPvrApiVersion, &northstar, 1, 1, properties, nullptr, &state.renderContext));
  KVN_PVR_CHECK(pvrContextSetActivePlugin(state.renderContext, northstar));
  const std::pair<unsigned, unsigned> parameters[] = {{0x11F, 1}, {0x11B, 15}, {0x138, 9},
                                                      {0x139, 15}, {0x13B, 15}, {0x13C, 15}};
  for (const auto& p : parameters)
    KVN_PVR_CHECK(pvrContextSetParameterByKey1u(state.renderContext, p.first, p.second));
  for (const char* name : {"matball", "matball_wnd"})
    state.sessions[QString::fromLatin1(name)] = std::make_shared<kvnMaterialPreviewScene>();
  for (const char* name : {"matball", "matball_wnd"})
  {
    kvnMatBall ignored;
    state.sessions[QString::fromLatin1(name)]->setupScene(ignored, state.renderContext, 0, 0, true);
  }
}

void kvnMaterialPreviewScene::setupScene(kvnMatBall& matballsOut, pvr_context renderContext, int width, int height,
                                         bool withResolvedBuffer)
{
  // Makes repeated calls possible: without it the old handles would be overwritten and lost. It
  // also nulls context, so context is assigned after it.
  releaseObjects();
  context = renderContext;
  KVN_PVR_CHECK(pvrContextCreateScene(context, &scene));
  // The context is shared, so this takes the place of a scene another session had made current.
  KVN_PVR_CHECK(pvrContextSetScene(context, scene));
  KVN_PVR_CHECK(pvrContextCreateMaterialSystem(context, 0, &materialSystem));
  KVN_PVR_CHECK(pvrContextCreateCamera(context, &camera));
  KVN_PVR_CHECK(pvrSceneSetCamera(scene, camera));
  KVN_PVR_CHECK(pvrObjectSetName(camera, "Camera001"));
  KVN_PVR_CHECK(pvrCameraSetMode(camera, PVR_CAMERA_MODE_PERSPECTIVE));
  KVN_PVR_CHECK(pvrCameraLookAt(camera, 0.0368774f, -0.929085f, 0.669423f, 0.0246283f, -0.11254f, 0.092255f, 0, 0, 1));

  const std::string& resources = previewServerState().resourcesFolder;
  kvnMatBall ball;
  ball.base = importObjMesh((resources + "/Meshes/matball_base.obj").c_str(), scene, context);
  ball.inner = importObjMesh((resources + "/Meshes/matball_inner.obj").c_str(), scene, context);
  ball.outer = importObjMesh((resources + "/Meshes/matball_outer.obj").c_str(), scene, context);
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (pvr_shape shape : {ball.base, ball.inner, ball.outer})
    KVN_PVR_CHECK(pvrShapeSetTransform(shape, false, identity));
  // The session keeps these handles for releaseObjects; matballsOut gets a copy that is stale
  // after the next release.
  matballs.push_back(ball);
  matballsOut = ball;

  floorShape = importObjMesh((resources + "/Meshes/matball_floor.obj").c_str(), scene, context);
  KVN_PVR_CHECK(pvrContextCreateImageFromFile(context, (resources + "/Textures/envLightImage.exr").c_str(), &iblImage));
  KVN_PVR_CHECK(pvrObjectSetName(iblImage, "IBLimage"));
  KVN_PVR_CHECK(pvrContextCreateEnvironmentLight(context, &envLight));
  KVN_PVR_CHECK(pvrObjectSetName(envLight, "light"));
  KVN_PVR_CHECK(pvrEnvironmentLightSetImage(envLight, iblImage));
  // Mirrors X and swaps Y and Z: the image is Y up, the scene Z up.
  static const float lightTransform[16] = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  // A point (1, 2, 3) becomes (-1, 3, 2). The matrix equals its transpose, so row or column order
  // makes no difference.
  KVN_PVR_CHECK(pvrLightSetTransform(envLight, false, lightTransform));
  KVN_PVR_CHECK(pvrSceneSetEnvironmentLight(scene, envLight));

  KVN_PVR_CHECK(pvrContextCreateImageFromFile(context, (resources + "/Textures/amd.png").c_str(), &floorImage));
  KVN_PVR_CHECK(pvrObjectSetName(floorImage, "floorImage"));
  KVN_PVR_CHECK(pvrMaterialSystemCreateNode(materialSystem, 14, &floorTexture));
  KVN_PVR_CHECK(pvrMaterialNodeSetInputImageDataByKey(floorTexture, 5, floorImage));
  KVN_PVR_CHECK(pvrMaterialSystemCreateNode(materialSystem, 43, &floorMaterial));
  // 2320 is 0x910, one of the keys applyMaterialChannel sets for the diffuse colour.
  KVN_PVR_CHECK(pvrMaterialNodeSetInputNByKey(floorMaterial, 2320, floorTexture));
  KVN_PVR_CHECK(pvrObjectSetName(floorMaterial, "floorMaterial"));
  KVN_PVR_CHECK(pvrShapeSetMaterial(floorShape, floorMaterial));

  KVN_PVR_CHECK(pvrContextSetParameterByKey1f(context, 0x124, 2.2f));
  // Replaces, on the shared context, the 15 that createRenderContext set for 0x11B.
  KVN_PVR_CHECK(pvrContextSetParameterByKey1u(context, 0x11B, 10));
  canvasWidth = width;
  canvasHeight = height;
  // An empty canvas (the start-up's) has nothing to render into: its buffers
  // come with the first setup at a real size.
  if (canvasWidth <= 0 || canvasHeight <= 0)
    return;
  // The casts rely on the return above: a negative size would become a huge unsigned one.
  const pvr_framebuffer_desc desc{unsigned(canvasWidth), unsigned(canvasHeight)};
  KVN_PVR_CHECK(pvrContextCreateFrameBuffer(context, kFrameFormat, &desc, &frameBuffer));
  if (withResolvedBuffer)
    KVN_PVR_CHECK(pvrContextCreateFrameBuffer(context, kFrameFormat, &desc, &resolvedFrameBuffer));
  KVN_PVR_CHECK(pvrContextSetAOV(context, PVR_AOV_COLOR, frameBuffer));
}

void kvnMaterialPreviewScene::clearFrameBuffer()
{
  // Clears the raw buffer alone; the resolved buffer and pixels keep the last frame until
  // renderFrame.
  KVN_PVR_CHECK(pvrFrameBufferClear(frameBuffer));
}

void kvnMaterialPreviewScene::renderFrame()
{
  KVN_PVR_CHECK(pvrContextRender(context));
  size_t size = 0;
  KVN_PVR_CHECK(pvrFrameBufferGetInfo(frameBuffer, PVR_FRAMEBUFFER_DATA, 0, nullptr, &size));
  // Four floats a pixel: 288 x 288 gives 331776 floats, or 1327104 bytes. When the buffer reports
  // another size the function returns and pixels keeps the earlier frame.
  const size_t expected = size_t(std::max(0, canvasWidth)) * size_t(std::max(0, canvasHeight)) * 4;
  if (size != expected * sizeof(float))
    return;
  if (pixels.size() != expected)
    pixels.resize(expected);
  pvr_framebuffer source = frameBuffer;
  if (resolvedFrameBuffer)
  {
    KVN_PVR_CHECK(pvrContextResolveFrameBuffer(context, frameBuffer, resolvedFrameBuffer, false));
    source = resolvedFrameBuffer;
  }
  // The size asked of the raw buffer holds for the resolved one, as both are made from the same
  // description and format.
  KVN_PVR_CHECK(pvrFrameBufferGetInfo(source, PVR_FRAMEBUFFER_DATA, size, pixels.data(), nullptr));
}

void kvnMaterialPreviewScene::saveFrameBuffer(const char* path)
{
  KVN_PVR_CHECK(pvrFrameBufferSaveToFile(resolvedFrameBuffer ? resolvedFrameBuffer : frameBuffer, path));
}

void kvnMaterialPreviewScene::releaseObjects()
{
  // The handles are reached by address so that deleteObject can null them, and a second call then
  // finds nothing to delete. The context is only forgotten at the end, as the other session uses
  // it too.
  for (pvr_object* handle : {&scene, &materialSystem, &camera, &frameBuffer, &resolvedFrameBuffer, &envLight})
    deleteObject(*handle);
  for (kvnMatBall& ball : matballs)
    for (pvr_object* handle : {&ball.base, &ball.inner, &ball.outer})
      deleteObject(*handle);
  matballs.clear();
  for (pvr_object* handle : {&floorShape, &floorMaterial, &floorImage, &iblImage, &floorTexture})
    deleteObject(*handle);
  context = nullptr;
}
