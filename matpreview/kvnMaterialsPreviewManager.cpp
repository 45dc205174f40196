/*
 * Takes one thumbnail request from material import to finished frame. generateThumbnail finds the
 * session, imports the material while collecting the objects it creates, hands it to renderPreview
 * and deletes those objects afterwards. renderPreview counts itself under its render key, settles
 * what to do about another job of that key, then draws passes until time, a pass limit, a stop
 * request or a lost context ends the loop. Counters, key locks and stop requests sit in
 * process-wide tables. A job takes its key lock first and previewLock second.
 */
#include "kvnMaterialsPreviewManager.h"
#include "kvnMaterialPreviewScene.h"
#include "kvnMaterialTranslation.h"
#include "OdParallelFor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <list>
#include <map>

namespace
{
// Map entries are added but never erased, so a reference or pointer to a counter or key lock stays
// valid after the map's own mutex is released.
struct ProcessTables
{
  std::mutex sessionLocksLock;
  std::map<QByteArray, std::unique_ptr<std::recursive_mutex>> sessionLocks;
  std::mutex pendingLock;
  std::map<QByteArray, std::unique_ptr<std::atomic<int32_t>>> pendingRequests;
  std::mutex stopLock;
  std::list<QByteArray> stopRequests;
  std::atomic<MaterialsPreviewManager*> manager{nullptr};
};

ProcessTables& tables()
{
  static ProcessTables t;
  return t;
}

std::atomic<int32_t>& pendingCounter(const QByteArray& key)
{
  ProcessTables& t = tables();
  std::lock_guard<std::mutex> lock(t.pendingLock);
  auto& slot = t.pendingRequests[key];
  if (!slot)
    slot = std::make_unique<std::atomic<int32_t>>(0);
  return *slot;
}

int64_t monotonicMs()
{
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return timer.elapsed();
}

// Null entries are skipped, and the list is emptied so that a second call deletes nothing.
void deleteCreated(kvnCreatedObjects& created)
{
  std::lock_guard<std::recursive_mutex> lock(previewLock());
  for (pvr_object object : created)
    if (object)
      KVN_PVR_CHECK(pvrObjectDelete(object));
  created.clear();
}
} // namespace

std::recursive_mutex& previewLock()
{
  static std::recursive_mutex lock;
  return lock;
}

MaterialsPreviewManager::MaterialsPreviewManager(kvnSessionLookup sessionLookup)
  : previewSession(std::move(sessionLookup))
  , clock(monotonicMs)
  , closingDown([] { return QCoreApplication::closingDown(); })
{
  tables().manager = this;
}

MaterialsPreviewManager::~MaterialsPreviewManager()
{
  closed = true;
  std::lock_guard<std::mutex> lock(tables().stopLock);
  tables().stopRequests.clear();
  tables().manager = nullptr;
}

int pendingRequestCount(const QByteArray& renderKey) { return pendingCounter(renderKey).load(); }

void adjustPendingRequests(const QByteArray& renderKey, int delta) { pendingCounter(renderKey) += delta; }

void addStopRequest(const QByteArray& renderKey)
{
  std::lock_guard<std::mutex> lock(tables().stopLock);
  tables().stopRequests.push_back(renderKey);
}

// Consumes what it finds: one entry answers one poll, so a key added twice gives true twice. While
// closing down it gives true for every key and leaves the list alone.
bool isStopRequested(const QByteArray& renderKey)
{
  MaterialsPreviewManager* manager = tables().manager;
  if (manager && manager->closingDown && manager->closingDown())
    return true;
  std::lock_guard<std::mutex> lock(tables().stopLock);
  auto& list = tables().stopRequests;
  auto it = std::find(list.begin(), list.end(), renderKey);
  if (it == list.end())
    return false;
  list.erase(it);
  return true;
}

// Brightness 0 gives 1, 2 gives 1.5 and -4 gives 0.25.
float lightIntensityScale(double brightness)
{
  return float(brightness < 0 ? 1.0 / std::fabs(brightness) : 1.0 + 0.25 * brightness);
}

QByteArray frameToBitmap(const kvnMaterialPreviewScene& session)
{
  const int width = session.canvasWidth, height = session.canvasHeight;
  if (width <= 0 || height <= 0 || session.pixels.size() != size_t(width) * size_t(height) * 4)
    return QByteArray();
  QByteArray bytes(width * height * 4, Qt::Uninitialized);
  const float* in = session.pixels.data();
  char* out = bytes.data();
  const int count = width * height;
  // Clamps and truncates: 0.5 becomes 127, 1 and above become 255, negative values and NaN become
  // 0.
  const auto toByte = [](float v) {
    const float scaled = v * 255.0f;
    return char(uint8_t(scaled >= 255.0f ? 255 : (scaled > 0.0f ? int(scaled) : 0)));
  };
  odParallelFor(0, count, [&](int i) {
    const float* px = in + size_t(i) * 4;
    char* o = out + size_t(i) * 4;
    // The floats come red first and the bytes go blue first, so channels 0 and 2 change places.
    o[0] = toByte(px[2]);
    o[1] = toByte(px[1]);
    o[2] = toByte(px[0]);
    o[3] = toByte(px[3]);
  }, 65537);
  return bytes;
}

int generateThumbnail(MaterialsPreviewManager* manager, uint64_t window, int width, int height,
                      const QByteArray& materialFile, const QByteArray& materialKey, const kvnThumbnailDone& onDone,
                      int qualitySeconds, const QByteArray& sessionName, double brightness, int busyPolicy,
                      float uvScale, const bool* contextExists)
{
  if (!manager || manager->closed)
    return -1;
  const std::shared_ptr<kvnMaterialPreviewScene> session = manager->previewSession(sessionName, window);
  if (!session)
    return -1;
  kvnCreatedObjects created;
  pvr_material_node material = nullptr;
  {
    // Released before renderPreview, which waits for the key lock first and previewLock second.
    // Holding it across that call would reverse the order and could deadlock with a job that
    // already has the key lock.
    std::lock_guard<std::recursive_mutex> lock(previewLock());
    previewServerState().currentMaterialFile = QString::fromUtf8(materialFile);
    material = ImportMaterialJsInfo(QString::fromUtf8(materialFile), QString::fromUtf8(materialKey), *session, created);
  }
  int result = -1;
  if (material)
  {
    try
    {
      result = renderPreview(manager, window, width, height, material, materialKey, onDone, qualitySeconds,
                             sessionName, brightness, busyPolicy, uvScale, contextExists);
    }
    catch (const std::exception& error)
    {
      qDebug() << "Preview job ended:" << error.what();
      result = -1;
    }
  }
  // Reached after a null material and after a caught exception too, since an import can create
  // objects before it gives up.
  deleteCreated(created);
  return result;
}

int renderPreview(MaterialsPreviewManager* manager, uint64_t window, int width, int height,
                  pvr_material_node material, const QByteArray& materialKey, const kvnThumbnailDone& onDone,
                  int qualitySeconds, const QByteArray& sessionName, double brightness, int busyPolicy, float,
                  const bool* contextExists)
{
  if (!manager || manager->closed || !material)
    return -1;
  // A window job of session "ball" runs as "ball_wnd", so its counter, lock and stop requests are
  // separate from those of the windowless job "ball".
  const QByteArray renderKey = window ? sessionName + "_wnd" : sessionName;
  const std::shared_ptr<kvnMaterialPreviewScene> session = manager->previewSession(renderKey, window);
  if (!session)
    return -1;
  std::atomic<int32_t>& pending = pendingCounter(renderKey);
  // Counted before the wait for the key lock, so jobs still queued there count as pending.
  ++pending;
  // The counter comes back down on every way out.
  struct Decrement
  {
    std::atomic<int32_t>& counter;
    bool done = false;
    // May be called early; the flag keeps the destructor from counting down a second time.
    void now()
    {
      if (!done)
        --counter;
      done = true;
    }
    ~Decrement() { now(); }
  } decrement{pending};

  std::recursive_mutex* sessionLock;
  {
    std::lock_guard<std::recursive_mutex> lock(previewLock());
    std::lock_guard<std::mutex> mapLock(tables().sessionLocksLock);
    auto& slot = tables().sessionLocks[renderKey];
    if (!slot)
      slot = std::make_unique<std::recursive_mutex>();
    sessionLock = slot.get();
  }
  // The count includes this job, so 2 means another one is waiting or running. Policy 0 gives up,
  // policy 1 posts a stop request before it blocks on the key lock, and other values simply wait.
  if (pending.load() >= 2)
  {
    if (busyPolicy == 0)
    {
      decrement.now();
      qDebug().noquote() << "Thumbnail Creation Request aborted for material " + QString::fromUtf8(materialKey);
      return -1;
    }
    if (busyPolicy == 1)
      addStopRequest(renderKey);
  }
  int result = -1;
  std::lock_guard<std::recursive_mutex> keyLock(*sessionLock);
  // Held through the whole pass loop and the reply, so jobs of different keys never draw at once,
  // even when they share one scene.
  std::lock_guard<std::recursive_mutex> lock(previewLock());
  kvnMaterialPreviewScene& scene = *session;
  if (scene.canvasWidth != width || scene.canvasHeight != height)
  {
    qDebug().noquote().nospace() << "Setting preview canvas size for session " << QString::fromUtf8(sessionName)
                                 << " : " << width << "x" << height;
    kvnMatBall ignored;
    scene.setupScene(ignored, scene.context, width, height, true);
  }
  KVN_PVR_CHECK(pvrEnvironmentLightSetIntensityScale(scene.envLight, lightIntensityScale(brightness)));
  if (!scene.matballs.empty())
  {
    const kvnMatBall& ball = scene.matballs.front();
    for (pvr_shape shape : {ball.base, ball.inner, ball.outer})
      KVN_PVR_CHECK(pvrShapeSetMaterial(shape, material));
  }
  // The budget on a monotonic clock in milliseconds, not in whole calendar seconds.
  const int64_t budgetMs = int64_t(qualitySeconds) * 1000;
  // Read after the locks and the canvas set-up, so waiting for another job costs none of the
  // budget.
  const int64_t start = manager->clock();
  KVN_PVR_CHECK(pvrContextSetScene(scene.context, scene.scene));
  scene.clearFrameBuffer();
  int64_t elapsed = 0;
  for (int i = 0;; ++i)
  {
    if (elapsed >= budgetMs || !contextExists || !*contextExists)
      break;
    if (isStopRequested(renderKey))
      break;
    scene.renderFrame();
    if (window && manager->frameSink)
    {
      const QByteArray bitmap = frameToBitmap(scene);
      if (!bitmap.isEmpty())
        manager->frameSink(window, scene.canvasWidth, scene.canvasHeight, bitmap);
    }
    elapsed = manager->clock() - start;
    if ((i >= 10000 || elapsed >= budgetMs) && i >= 5)
    {
      result = 0;
      break;
    }
  }
  // Counted down before the reply, so a request arriving while the thumbnail is saved is not
  // refused as busy but waits for the key lock.
  decrement.now();
  if (result == 0 && contextExists && *contextExists && onDone)
    onDone(materialKey, scene);
  return result;
}
