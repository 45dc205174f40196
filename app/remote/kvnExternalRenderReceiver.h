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

  RENDERLINK_RECEIVER_OVERRIDES;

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
