#ifndef KVN_MATERIALS_PREVIEW_MANAGER_H
#define KVN_MATERIALS_PREVIEW_MANAGER_H

// The preview jobs: one thumbnail request imported and rendered pass after
// pass within its time budget, one job at a time in the process, with the
// busy policies between two requests of one render key. A job that does not
// finish gives -1 and no reply.
#include "PvrRender.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class kvnMaterialPreviewScene;

using kvnSessionLookup = std::function<std::shared_ptr<kvnMaterialPreviewScene>(const QByteArray& name, uint64_t window)>;
using kvnThumbnailDone = std::function<void(const QByteArray& materialKey, kvnMaterialPreviewScene& session)>;
// A pass for a window of the parent: BGRA rows of width x 4 bytes.
using kvnFrameSink = std::function<void(uint64_t window, int width, int height, const QByteArray& bgra)>;

class MaterialsPreviewManager
{
public:
  explicit MaterialsPreviewManager(kvnSessionLookup sessionLookup);
  ~MaterialsPreviewManager();

  std::atomic<bool> closed{false};
  kvnSessionLookup previewSession;
  // Where window passes go (the parent paints them).
  kvnFrameSink frameSink;
  // Monotonic milliseconds: the jobs' budget clock.
  std::function<int64_t()> clock;
  // True once the application closes down.
  std::function<bool()> closingDown;
};

int generateThumbnail(MaterialsPreviewManager* manager, uint64_t window, int width, int height,
                      const QByteArray& materialFile, const QByteArray& materialKey, const kvnThumbnailDone& onDone,
                      int qualitySeconds, const QByteArray& sessionName, double brightness, int busyPolicy,
                      float uvScale, const bool* contextExists);
int renderPreview(MaterialsPreviewManager* manager, uint64_t window, int width, int height,
                  pvr_material_node material, const QByteArray& materialKey, const kvnThumbnailDone& onDone,
                  int qualitySeconds, const QByteArray& sessionName, double brightness, int busyPolicy, float uvScale,
                  const bool* contextExists);
bool isStopRequested(const QByteArray& renderKey);
// The session's last frame as BGRA bytes, empty when pixels do not fit the canvas.
QByteArray frameToBitmap(const kvnMaterialPreviewScene& session);
// The intensity scale of the environment light for a brightness.
float lightIntensityScale(double brightness);

// The process-wide lock of every import and render.
std::recursive_mutex& previewLock();
// Jobs of a render key between their count and their end.
int pendingRequestCount(const QByteArray& renderKey);
void addStopRequest(const QByteArray& renderKey);
// Counts a request of the key as waiting (delta 1) or gone (-1): the tests' other job.
void adjustPendingRequests(const QByteArray& renderKey, int delta);

#endif
