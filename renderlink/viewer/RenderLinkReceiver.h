#ifndef RENDER_LINK_RECEIVER_H
#define RENDER_LINK_RECEIVER_H

// The viewer's end of the real-time viewer protocol: an abstract class a
// viewer program derives from. Every incoming message becomes one call of a
// scene operation, on the listener thread, in the order sent.
//
// The listener starts in the constructor, but no message reaches a scene
// operation before the viewer says it can take them (notifyRenderStarted, or
// acceptMessages for a viewer that announces itself otherwise): until then
// the listener holds the message. A subclass calls closeReceiver() first in
// its destructor, so that no message reaches it half destroyed.
//
// A message whose fields do not fit its payload, or disagree with each other,
// is dropped whole with one "Error on receiver: " line.
#include "BVInterProcessMessagesManager.h"
#include "BVStarterProcess.h"
#include "RenderLinkMessages.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

class RenderLinkReceiver : public BVInterProcessMessagesManager, public BVLoggingMessagesObserver
{
public:
  static constexpr int kSendTimeoutSeconds = 180;

  RenderLinkReceiver(const wchar_t* sessionPath, int queueId);
  virtual ~RenderLinkReceiver();

  virtual void parseMessageContent(const std::string& name, const void* data, int length);
  virtual void notifyRenderStarted();
  virtual void notifyRenderExit();
  virtual void notifyRenderSessionSaved();
  virtual void generateMaterialMaps(const char* material, int first, int second, int third, int fourth, float value,
                                    MaterialQualityType quality, MaterialImageFormat format, bool firstFlag,
                                    bool secondFlag);
  virtual void onMaterialMapReady(const char* material, const wchar_t* path, int kind) = 0;
  virtual void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9,
                         bool firstFlag, bool secondFlag, float q1, float q2, float q3, float q4,
                         const char* text) = 0;
  virtual void setSunByPos(int north, float azimuth, float elevation) = 0;
  virtual void setSunByTime(float latitude, float longitude, float north, int time) = 0;
  virtual void setToneMapper(float a, float b, float c, bool d, float e) = 0;
  virtual void removeEntity(const char* id, const char* parent, bool first, bool second) = 0;
  virtual void removeEntityMeshes(const char* id) = 0;
  virtual void clearSession() = 0;
  virtual void addMesh(const char* id, const char* parent, const char* third, const float* positions,
                       const float* normals, const float* uv0, const float* uv1, const bool* flags,
                       const int* faceCorners, int faceCount, int vertexCount, const char* material,
                       const char* second) = 0;
  virtual void addGroup(const char* id, const char* parent, const char* third, const float* transform,
                        const char* key) = 0;
  virtual void addInstance(const char* id, const char* parent, const char* component, const char* asset,
                           const float* transform, const char* key) = 0;
  virtual void spawnInstances(const char* id, const char* parent, const char* component, const char* asset,
                              int count, const float* transforms, const char* key) = 0;
  virtual void addComponentDef(const char* id, const char* second, bool flag, const char* fourth) = 0;
  virtual void addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,
                           const char* sixth, const char* seventh) = 0;
  virtual void addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d,
                        float e, float f, bool g, float h, const wchar_t* text, const float* transform,
                        bool k) = 0;
  virtual void onBeginTransaction(const char* name);
  virtual void onEndTransaction(bool abort);
  virtual void onExitRequest() = 0;
  virtual void onSaveRequest() = 0;
  virtual void addFile(const wchar_t* path, bool first, bool second, const char* requestId) = 0;
  virtual void setFileTransform(const char* id, const float* transform) = 0;
  virtual void setFileVisible(const char* id, bool visible) = 0;
  virtual void setNavigationType(int type) = 0;
  virtual void setRenderPaused(bool paused) = 0;
  virtual void setNavigationSpeed(int speed) = 0;
  virtual void sendInputEvent(const BVInputEvent* event) = 0;
  virtual void takePicture(const wchar_t* path, int first, int second) = 0;
  virtual void enableVR(bool enable) = 0;
  virtual void* getWindowHandle() = 0;
  virtual void mountExternalPak(const wchar_t* path) = 0;
  virtual void enumExternalContents() = 0;
  virtual void sendConsoleCommand(const char* command) = 0;
  virtual void assureEntityConnected(const char* child, const char* parent) = 0;

  void onMessage(const char* name, const char* data, int length) override;

  // Replies.
  void notifyHandleRetrieved(const char* requestId, void* handle);
  void notifyLoadCompled(const char* requestId, bool success);
  void notifyLoadProgress(const char* requestId, int progress);
  void notifyExternalAsset(const char* name);
  void notifyMountPak(const wchar_t* path, bool success);
  // A rendered picture for the application ("FRAME"), converted to RGBA 8888.
  void sendFrame(const QImage& image);

  // The process that started this one while it runs, else 0.
  unsigned long getParentProcessId();
  const wchar_t* sessionPath() const { return m_sessionPath.c_str(); }
  int transactionDepth() const { return m_transactionDepth; }
  // The name of the bracket opened last (listener thread only).
  const std::string& transactionName() const { return m_transactionName; }

protected:
  // Lets held and further messages reach the scene operations.
  void acceptMessages();
  // Releases a held message unanswered, stops the listener and closes the channel.
  void closeReceiver();

private:
  void dropMalformed(const std::string& name, const std::string& reason);
  // Reads and calls one message; false with the reason when it is malformed.
  bool dispatch(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  // The steps of dispatch, one per topic.
  bool dispatchSession(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  bool dispatchView(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  bool dispatchEntities(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  bool dispatchDefinitions(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  bool dispatchFiles(RenderLinkMessages::ViewerKind kind, RenderLinkMessages::Reader& r);
  bool addMeshFrom(RenderLinkMessages::Reader& r);

  std::wstring m_sessionPath;
  std::string m_transactionName;
  std::atomic<int> m_transactionDepth{0};
  BVStarterProcess m_starter;
  std::mutex m_gateLock;
  std::condition_variable m_gate;
  bool m_accepting = false;
  bool m_closing = false;
  bool m_closed = false;
};

// The scene operations of a viewer, as a viewer class declares them.
#define RENDERLINK_RECEIVER_OVERRIDES                                                                             \
  RENDERLINK_SCENE_OVERRIDES;                                                                                     \
  void onMaterialMapReady(const char* material, const wchar_t* path, int kind) override;                          \
  void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9,        \
                 bool firstFlag, bool secondFlag, float q1, float q2, float q3, float q4, const char* text) override; \
  void setSunByPos(int north, float azimuth, float elevation) override;                                           \
  void setSunByTime(float latitude, float longitude, float north, int time) override;                             \
  void setToneMapper(float a, float b, float c, bool d, float e) override;                                        \
  void onBeginTransaction(const char* name) override;                                                             \
  void onEndTransaction(bool abort) override;                                                                     \
  void onExitRequest() override;                                                                                  \
  void onSaveRequest() override;                                                                                  \
  void addFile(const wchar_t* path, bool first, bool second, const char* requestId) override;                     \
  void setFileTransform(const char* id, const float* transform) override;                                         \
  void setFileVisible(const char* id, bool visible) override;                                                     \
  void setNavigationType(int type) override;                                                                      \
  void setRenderPaused(bool paused) override;                                                                     \
  void setNavigationSpeed(int speed) override;                                                                    \
  void sendInputEvent(const BVInputEvent* event) override;                                                        \
  void takePicture(const wchar_t* path, int first, int second) override;                                          \
  void enableVR(bool enable) override;                                                                            \
  void* getWindowHandle() override;                                                                               \
  void mountExternalPak(const wchar_t* path) override;                                                            \
  void enumExternalContents() override;                                                                           \
  void sendConsoleCommand(const char* command) override;                                                          \
  void assureEntityConnected(const char* child, const char* parent) override

#endif
