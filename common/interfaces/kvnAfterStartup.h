#ifndef KVN_AFTER_STARTUP_H
#define KVN_AFTER_STARTUP_H

// Work a module leaves until the program's start-up has shown its first
// drawing (a server started, a panel made). The work runs once: when the
// start-up is over, or earlier through runNow() when a command needs it
// first; at once when no start-up is under way (a test's application, a
// module loaded later). The owner deletes the object while its code is still
// loaded (in uninitApp): work not run by then is dropped.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QVariant>

#include <functional>
#include <utility>

class kvnAfterStartup : public QObject
{
public:
  explicit kvnAfterStartup(std::function<void()> work) : m_work(std::move(work))
  {
    setObjectName(QLatin1String(objectNameText()));
    if (startupPending())
      setParent(QCoreApplication::instance());
    else
      runNow();
  }

  // Runs the work unless it ran already.
  void runNow()
  {
    std::function<void()> work;
    std::swap(work, m_work);
    if (work)
      work();
  }
  bool hasRun() const { return !m_work; }

  // True from the shell's beginStartup() to its finishStartup().
  static bool startupPending()
  {
    QCoreApplication* app = QCoreApplication::instance();
    return app && app->property(pendingProperty()).toBool();
  }
  // For the program's start-up: work made from now on waits.
  static void beginStartup()
  {
    if (QCoreApplication* app = QCoreApplication::instance())
      app->setProperty(pendingProperty(), true);
  }
  // For the program's start-up: the waiting work is queued, each in its
  // own event, and work made from now on runs at once. A second call does
  // nothing.
  static void finishStartup()
  {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !startupPending())
      return;
    app->setProperty(pendingProperty(), false);
    for (QObject* child : app->children())
      if (child->objectName() == QLatin1String(objectNameText()))
        QCoreApplication::postEvent(child, new QEvent(eventType()));
  }

protected:
  bool event(QEvent* e) override
  {
    if (e->type() != eventType())
      return QObject::event(e);
    runNow();
    return true;
  }

private:
  static const char* pendingProperty() { return "kvnStartupPending"; }
  static const char* objectNameText() { return "kvnAfterStartup"; }
  static QEvent::Type eventType() { return QEvent::Type(QEvent::User + 0x4b53); }

  std::function<void()> m_work;
};

#endif
