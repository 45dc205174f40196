#ifndef KVN_VIEWER_RECEIVER_H
#define KVN_VIEWER_RECEIVER_H

// The stand-in viewer's end of the render link: every message becomes a
// change of the flat scene and one line of the call journal. It loads no
// files and mounts no packages (both answered as failed), lists no assets,
// writes its scene as JSON on "SAVE" and a simple picture on "takePicture".
//
// The operations run on the listener thread; the scene is shared with the
// window under a lock, and the window is told through changed().
//
// Frames: no window crosses processes, so the viewer renders its scene into
// a picture of its frame size and sends it over the link ("FRAME") after
// each outermost transaction, camera, size or pause change and input event;
// the main thread sends at most one frame per kFrameIntervalMs. While frames
// are on, "getHandle" answers kFrameToken. Input events orbit (left button),
// pan (right or middle) and zoom (wheel) the camera until the next
// setCamera. Command texts are journalled, never run; "r.setRes WxH",
// "pause [0|1]" and "HighResShot WxH file" are understood.
#include "RenderLinkReceiver.h"
#include "kvnViewerScene.h"

#include <QObject>
#include <QString>

#include <QSize>

#include <atomic>
#include <mutex>

class kvnViewerReceiver : public QObject, public RenderLinkReceiver
{
  Q_OBJECT

public:
  kvnViewerReceiver(const QString& sessionPath, int queueId);
  ~kvnViewerReceiver() override;

  static constexpr quintptr kFrameToken = 0x4b564e46;
  static constexpr int kFrameIntervalMs = 100;

  // The window's id for "getHandle" while frames are off, 0 without a window.
  void setWindowId(quintptr id) { m_windowId = id; }
  void setFramesOn(bool on) { m_framesOn = on; }
  bool framesOn() const { return m_framesOn; }
  void setFrameSize(const QSize& size);
  QSize frameSize() const;
  // A frame is due (and no longer, once asked).
  bool takeFrameRequest() { return m_frameWanted.exchange(false); }
  // The scene rendered at the frame size.
  QImage renderFrame() const;
  // Renders and sends a frame now.
  void sendCurrentFrame();
  // Announces the viewer; messages are taken from now on.
  void start();
  // Tells the application the viewer ends (when it is still there to hear it).
  void finish();
  // A copy of the scene, for drawing.
  kvnViewerScene scene() const;
  // Where "SAVE" writes: beside the call journal, else in the session folder.
  QString sceneFilePath() const;

  void onMaterialMapReady(const char* material, const wchar_t* path, int kind) override;
  void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9,
                 bool firstFlag, bool secondFlag, float q1, float q2, float q3, float q4, const char* text) override;
  void setSunByPos(int north, float azimuth, float elevation) override;
  void setSunByTime(float latitude, float longitude, float north, int time) override;
  void setToneMapper(float a, float b, float c, bool d, float e) override;
  void removeEntity(const char* id, const char* parent, bool first, bool second) override;
  void removeEntityMeshes(const char* id) override;
  void clearSession() override;
  void addMesh(const char* id, const char* parent, const char* third, const float* positions, const float* normals,
               const float* uv0, const float* uv1, const bool* flags, const int* faceCorners, int faceCount,
               int vertexCount, const char* material, const char* second) override;
  void addGroup(const char* id, const char* parent, const char* third, const float* transform,
                const char* key) override;
  void addInstance(const char* id, const char* parent, const char* component, const char* asset,
                   const float* transform, const char* key) override;
  void spawnInstances(const char* id, const char* parent, const char* component, const char* asset, int count,
                      const float* transforms, const char* key) override;
  void addComponentDef(const char* id, const char* second, bool flag, const char* fourth) override;
  void addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,
                   const char* sixth, const char* seventh) override;
  void addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d, float e,
                float f, bool g, float h, const wchar_t* text, const float* transform, bool k) override;
  void onBeginTransaction(const char* name) override;
  void onEndTransaction(bool abort) override;
  void onExitRequest() override;
  void onSaveRequest() override;
  void addFile(const wchar_t* path, bool first, bool second, const char* requestId) override;
  void setFileTransform(const char* id, const float* transform) override;
  void setFileVisible(const char* id, bool visible) override;
  void setNavigationType(int type) override;
  void setRenderPaused(bool paused) override;
  void setNavigationSpeed(int speed) override;
  void sendInputEvent(const BVInputEvent* event) override;
  void takePicture(const wchar_t* path, int first, int second) override;
  void enableVR(bool enable) override;
  void* getWindowHandle() override;
  void mountExternalPak(const wchar_t* path) override;
  void enumExternalContents() override;
  void sendConsoleCommand(const char* command) override;
  void assureEntityConnected(const char* child, const char* parent) override;

signals:
  void changed();
  void exitRequested();

private:
  void journal(const char* call, const QJsonObject& args = QJsonObject());
  void requestFrame() { m_frameWanted = true; }
  // A change of the scene: a frame is wanted unless a transaction is open.
  void sceneChanged();
  void navigate(const BVInputEvent& event);

  mutable std::mutex m_sceneLock;
  kvnViewerScene m_scene;
  quintptr m_windowId = 0;
  bool m_framesOn = true;
  std::atomic<bool> m_frameWanted{false};
  QSize m_frameSize{640, 480};
  // Navigation: the last pointer position and the buttons held.
  int m_lastX = 0, m_lastY = 0;
  bool m_orbiting = false, m_panning = false;
  bool m_finished = false;
};

#endif
