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

  RENDERLINK_RECEIVER_OVERRIDES;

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
