#ifndef RENDER_LINK_SENDER_H
#define RENDER_LINK_SENDER_H

// The application's end of the real-time viewer protocol: it starts the
// viewer program detached, waits for its "INIT", writes one message per
// operation and handles the viewer's replies on the listener thread.
//
// Guards: most scene operations send only while the viewer is started (from
// "INIT" to "EXIT") and the channel runs; the sender also watches the viewer's
// process, so a viewer that has ended stops the guarded sends at once instead
// of letting them wait out the channel's time-out.
//
// The four pending maps sit behind one lock; each callback is registered
// before its request goes out, and is taken out (so called at most once)
// before it is called. A subclass calls closeSender() first in its destructor.
#include "BVInterProcessMessagesManager.h"
#include "RenderLinkMessages.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QProcess;

class RenderLinkSender : public BVInterProcessMessagesManager, public BVLoggingMessagesObserver
{
public:
  static constexpr int kSendTimeoutSeconds = 180;

  // (material name, success, diffuse, alpha, emission, normal, specular, glossy, ambient occlusion)
  typedef void (*MaterialMapsReply)(const char*, bool, const wchar_t*, const wchar_t*, const wchar_t*,
                                    const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
  // (first, second, material name, reply, third, fourth, value, quality, format, first flag, second flag)
  typedef void (*MaterialMapsGenerator)(int, int, const char*, MaterialMapsReply, int, int, double,
                                        MaterialQualityType, MaterialImageFormat, bool, bool);

  typedef std::function<void(const char* requestId, bool success)> LoadModelCallback;
  typedef std::function<void(const void* windowHandle)> GetHandleCallback;
  typedef std::function<void(const char* requestId, int progress)> LoadModelProgressCallback;
  typedef std::function<void(const wchar_t* packagePath, bool success)> MountAssetCallback;
  typedef std::function<void(const char* assetName)> AssetCallback;
  // A frame of the viewer, on the listener thread.
  typedef std::function<void(const QImage& frame)> FrameCallback;

  RenderLinkSender(const wchar_t* sessionPath, MaterialMapsGenerator generator, int queueId);
  virtual ~RenderLinkSender();

  virtual void onRenderProcessExit(int exitCode);
  virtual bool isViewerStarted();
  virtual bool isServerRunning();
  virtual bool isProcessRunning();
  virtual void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9,
                         bool firstFlag, bool secondFlag, float q1, float q2, float q3, float q4, const char* text);
  virtual void startRender(const wchar_t* exe, int winX, int winY, int resX, int resY, bool vr);
  virtual void startRender(const wchar_t* exe, bool flag);
  virtual void requestRenderExit();
  virtual void requestSaveData();
  virtual void setSunByPos(int north, float azimuth, float elevation);
  virtual void setSunByTime(float latitude, float longitude, float north, int time);
  virtual void setToneMapper(float a, float b, float c, bool d, float e);
  virtual void removeEntity(const char* id, const char* parent, bool first, bool second);
  virtual void removeEntityMeshes(const char* id);
  virtual void clearSession();
  virtual void addMesh(const char* id, const char* parent, const char* third, const float* positions,
                       const float* normals, const float* uv0, const float* uv1, const bool* flags,
                       const int* faceCorners, int faceCount, int vertexCount, const char* material,
                       const char* second);
  virtual void addGroup(const char* id, const char* parent, const char* third, const float* transform,
                        const char* key);
  virtual void addInstance(const char* id, const char* parent, const char* component, const char* asset,
                           const float* transform, const char* key);
  virtual void spawnInstances(const char* id, const char* parent, const char* component, const char* asset,
                              int count, const float* transforms, const char* key);
  virtual void addComponentDef(const char* id, const char* second, bool flag, const char* fourth);
  virtual void addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,
                           const char* sixth, const char* seventh);
  virtual void beginTransaction(const char* name);
  virtual void endTransaction(bool abort);
  virtual void generateMaterialMaps(const char* name, int first, int second, int third, int fourth, float value,
                                    MaterialQualityType quality, MaterialImageFormat format, bool firstFlag,
                                    bool secondFlag);
  virtual void onRenderInit();
  virtual void onRenderExit();
  virtual void onRenderDataSaved();
  virtual void sendInputEvent(BVInputEvent event);
  virtual void addFile(const wchar_t* path, bool first, bool second, LoadModelCallback loaded,
                       LoadModelProgressCallback progress);
  virtual void setFileTransform(const char* id, const float* transform);
  virtual void setFileVisible(const char* id, bool visible);
  virtual void placeAsset(const wchar_t* path, bool first, bool second, LoadModelCallback loaded);
  virtual void setAssetTransform(const char* id, const float* transform);
  virtual void setAssetVisible(const char* id, bool visible);
  virtual void getWindowHandle(GetHandleCallback callback);
  virtual void setNavigationSpeed(int speed);
  virtual void enableVR(bool enable);
  virtual void setRenderPaused(bool paused);
  virtual bool isPaused();
  virtual void setNavigationType(UnrealNavigationType type);
  virtual void takePicture(const wchar_t* path, int first, int second);
  virtual void addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d,
                        float e, float f, bool g, float h, const wchar_t* text, const float* transform, bool k);
  virtual void mountExternalPak(const wchar_t* path, MountAssetCallback callback);
  virtual void enumExternalContents(AssetCallback callback);
  virtual void sendConsoleCommand(const QString& command);
  virtual void assureEntityConnected(const QString& child, const QString& parent);
  virtual void onModelLoaded(const char* data, int length);
  virtual void onModelLoadingProgress(const char* data, int length);
  virtual void onPakMounted(const char* data, int length);
  virtual void onEnumAsset(const char* data, int length);
  virtual void onHandleRetrieved(const char* data, int length);

  void onMessage(const char* name, const char* data, int length) override;

  const wchar_t* sessionPath() const { return m_sessionPath.c_str(); }
  QProcess* renderProcess() const { return m_renderProcess.get(); }
  void setEntityCustomMethod(const char* id, const QString& method);
  QHash<QString, LoadModelCallback> pendingLoadModelCallbacks() const;
  QHash<QString, GetHandleCallback> pendingGetHandleCallbacks() const;
  QHash<QString, LoadModelProgressCallback> pendingLoadModelProgressCallbacks() const;
  QHash<QString, MountAssetCallback> pendingMountAssetCallbacks() const;

  // Where frames of the viewer go; set before the viewer starts. A frame
  // whose sizes do not match its payload is dropped with one log line.
  void setFrameCallback(FrameCallback callback) { m_frameCallback = std::move(callback); }
  virtual void onFrame(const char* data, int length);

  // The process id of the started viewer, 0 before a start.
  qint64 viewerProcessId() const { return m_viewerPid; }
  // The seven cached map paths of a material: the session path followed by
  // the name and the map's suffix.
  QString mapPath(const std::string& name, int position) const;
  // A material name (or removal id) that may form a file name in the session
  // folder: no "/", not "..", no NUL or other control character.
  static bool isSafeMapName(const std::string& name);

protected:
  // Stops the listener and closes the channel; subclasses call it first in their destructor.
  void closeSender();
  // True while the viewer is started, its process (when known) still runs and the channel runs.
  bool canSend();
  // Sends one message: the name and the built payload.
  void send(const char* name, const std::vector<char>& payload);

private:
  friend struct RenderLinkSenderRegistry;
  void startViewer(const QStringList& arguments, const wchar_t* exe, bool withResult);
  // Marks the viewer gone once its process has ended.
  void checkViewerProcess();
  void watchViewer(qint64 pid);
  void sendMaterialMaps(const char* name, const wchar_t* const paths[7]);
  static void replyMaterialMaps(const char* name, bool success, const wchar_t* diffuse, const wchar_t* alpha,
                                const wchar_t* emission, const wchar_t* normal, const wchar_t* specular,
                                const wchar_t* glossy, const wchar_t* ambientOcclusion);
  void readGenerateMaps(const char* data, int length);
  void dropMalformed(const char* name, const std::string& reason);

  std::atomic<bool> m_viewerStarted{false};
  std::wstring m_sessionPath;
  MaterialMapsGenerator m_generator;
  mutable std::mutex m_pendingLock;
  QHash<QString, LoadModelCallback> m_loadModel;
  QHash<QString, GetHandleCallback> m_getHandle;
  QHash<QString, LoadModelProgressCallback> m_loadProgress;
  QHash<QString, MountAssetCallback> m_mountAsset;
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_processExited{true};
  std::unique_ptr<QProcess> m_renderProcess;
  std::mutex m_viewerLock;
  std::atomic<qint64> m_viewerPid{0};
  int m_viewerPidFd = -1;
  std::atomic<bool> m_watchPeer{false};
  uint64_t m_registryId = 0;
  bool m_closed = false;
  FrameCallback m_frameCallback;
};

#endif
