#ifndef KVN_EXTERNAL_RENDER_RECEIVER_H
#define KVN_EXTERNAL_RENDER_RECEIVER_H

// The main program as the viewer of an outside host (remote mode): the host
// streams its scene over the render link and the receiver builds it in the
// current drawing.
//
// Threads: the listener decodes each message and appends the decoded call to
// one FIFO queue; when the queue was empty it posts one drain call to the GUI
// thread, which runs the calls in order, each once. Nothing of the drawing is
// touched on the listener thread. Only "getHandle" makes the listener wait,
// for its answer computed on the GUI thread. A call made on the GUI thread
// itself (tests, the fuzz target) runs at once.
//
//   startRemoteRenderReceiver("4711");   // after the start-up project is open
//   ... event loop; remoteReceiverTimerTick every second ...
//   deleteRemoteRenderReceiver();        // before the main window goes
#include "RenderLinkReceiver.h"
#include "kvnRemoteScene.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

class QTimer;

class kvnExternalRenderReceiver : public QObject, public RenderLinkReceiver
{
  Q_OBJECT

public:
  kvnExternalRenderReceiver(const QString& sessionPath, int queueId);
  ~kvnExternalRenderReceiver() override;

  // The receiver of the process, or null.
  static kvnExternalRenderReceiver* current();

  kvnRemoteScene& scene() { return m_scene; }
  QHash<QString, OdDbObjectId> idMap() const { return m_scene.idMap(); }
  OdDbObjectPtr findObject(const QString& id, OdDb::OpenMode mode) const { return m_scene.findObject(id, mode); }
  bool viewerStarted() const { return m_viewerStarted; }
  // Sends "INIT" once, when there is a current drawing; ends the event loop
  // when the host is gone.
  void timerTick();
  // Appends a call to the queue (or runs it when on the GUI thread with nothing queued).
  void runOnMainWindowThread(std::function<void()> call);
  // Runs the queued calls in order (GUI thread).
  void drain();
  int queuedCalls() const;
  // Where the sun search starts; now when not set.
  void setSunSearchStart(const QDateTime& start) { m_sunSearchStart = start; }
  // Drops what is still queued and aborts a host transaction left open.
  void finish();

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

private:
  kvnRemoteScene m_scene;
  bool m_viewerStarted = false;
  std::deque<std::function<void()>> m_queue;
  bool m_draining = false;
  std::atomic<bool> m_closing{false};
  QDateTime m_sunSearchStart;
};

// The queue id of "/remote:": a positive decimal number; false for anything else.
bool kvnParseQueueId(const QString& text, int& queueId);

enum class kvnRemoteStart
{
  Started,
  NoQueue,   // empty queue id: remote mode is off
  BadQueue,  // not a positive number: refused with one line on the standard error output
};
// Makes the process-wide receiver for the queue, with the session path of
// the current project and the one-second parent watch owned by the application.
kvnRemoteStart startRemoteRenderReceiver(const QString& queueIdText);
void deleteRemoteRenderReceiver();
void remoteReceiverTimerTick();
// The console's current drawing, null without one.
OdDbDatabasePtr currentDatabase();
// True on the thread of the main window (of the application without one).
bool isOnMainWindowThread();

#endif
