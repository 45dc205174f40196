#ifndef IKVN_EVENT_LOOP_H
#define IKVN_EVENT_LOOP_H

// The GUI thread and its events as the modules see them: which thread is the GUI's,
// worker threads the application joins at its end, held and blocked event processing
// and the closing mark.
// The application is the provider (kvnFindService<IkvnEventLoop>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdSharedPtr.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QtPlugin>

#include <thread>

#define KVN_EVENTLOOP_IID "kvn.IEventLoop"

class IkvnEventLoop
{
public:
  virtual ~IkvnEventLoop() = default;

  static constexpr const char* serviceId() { return KVN_EVENTLOOP_IID; }

  // True on the thread that created the application object.
  virtual bool isGuiThread() const
  {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
  }

  // Keeps a module's worker thread; the application joins it before the
  // platform shuts down. A plain application joins at once.
  virtual void adoptWorkerThread(OdSharedPtr<std::thread> thread)
  {
    if (thread.get() && thread->joinable())
      thread->join();
  }

  // Nests a hold on processPendingEvents: calls made while held take effect
  // once, when the last hold is released.
  virtual void holdEventProcessing(bool hold) { (void)hold; }
  // Processes waiting GUI events unless held.
  virtual void processPendingEvents() { QCoreApplication::processEvents(); }

  // Events for the receiver are dropped while blocked.
  virtual void setEventBlock(QObject* receiver, bool block) { (void)receiver; (void)block; }

  void processEvents() { processPendingEvents(); }

  // The main window is closing, or the application is going down.
  virtual bool isClosing() const { return QCoreApplication::closingDown(); }
};

Q_DECLARE_INTERFACE(IkvnEventLoop, KVN_EVENTLOOP_IID)

#endif
