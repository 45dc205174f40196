#ifndef KVN_MATERIAL_PREVIEW_SCENE_H
#define KVN_MATERIAL_PREVIEW_SCENE_H

// One preview scene of the preview server: the material ball (three
// shapes) on a textured floor under an environment light, with its frame
// buffers and the last frame read back. The render context is shared by
// the sessions and never released.
#include "PvrRender.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct kvnMatBall
{
  pvr_shape base = nullptr;
  pvr_shape inner = nullptr;
  pvr_shape outer = nullptr;
};

class kvnMaterialPreviewScene
{
public:
  static constexpr int kDefaultCanvas = 288;

  ~kvnMaterialPreviewScene() = default;

  // Builds the whole scene anew for a canvas of the given size.
  void setupScene(kvnMatBall& matballsOut, pvr_context context, int width, int height, bool withResolvedBuffer);
  void clearFrameBuffer();
  // One pass, read back into pixels when the buffer has the canvas's size.
  void renderFrame();
  // The resolved frame when there is one, else the raw one; the renderer writes the file.
  void saveFrameBuffer(const char* path);
  void releaseObjects();

  pvr_scene scene = nullptr;
  pvr_material_system materialSystem = nullptr;
  pvr_camera camera = nullptr;
  pvr_context context = nullptr;
  pvr_shape floorShape = nullptr;
  pvr_material_node floorMaterial = nullptr;
  pvr_image floorImage = nullptr;
  pvr_material_node floorTexture = nullptr;
  pvr_image iblImage = nullptr;
  pvr_light envLight = nullptr;
  pvr_framebuffer frameBuffer = nullptr;
  pvr_framebuffer resolvedFrameBuffer = nullptr;
  std::vector<float> pixels;
  std::vector<kvnMatBall> matballs;
  int canvasWidth = kDefaultCanvas;
  int canvasHeight = kDefaultCanvas;
  static constexpr pvr_framebuffer_format kFrameFormat{4, PVR_COMPONENT_TYPE_FLOAT32};
};

using kvnPreviewSessions = std::map<QString, std::shared_ptr<kvnMaterialPreviewScene>>;

// The process's preview state: folders, the context and the sessions.
struct kvnPreviewServerState
{
  QString sessionPath;
  QString contentsPath;
  std::string resourcesFolder;
  // The material file of the request being imported; set and read under the preview lock.
  QString currentMaterialFile;
  pvr_context renderContext = nullptr;
  kvnPreviewSessions sessions;
};
kvnPreviewServerState& previewServerState();

// Registers the plug-ins, makes the context and both sessions, sets them up at 0 x 0.
void createRenderContext();

// Prints the four lines of a failed renderer call to standard output; the caller goes on.
void reportRenderError(int status, const char* file, int line);
// A renderer call whose failure is reported where it is made.
#define KVN_PVR_CHECK(call)                                                                                            \
  do                                                                                                                   \
  {                                                                                                                    \
    const pvr_status kvnStatus_ = (call);                                                                              \
    if (kvnStatus_ != PVR_SUCCESS)                                                                                     \
      reportRenderError(kvnStatus_, __FILE__, __LINE__);                                                               \
  } while (false)

#endif
