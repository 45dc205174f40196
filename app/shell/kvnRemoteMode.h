#ifndef KVN_REMOTE_MODE_H
#define KVN_REMOTE_MODE_H

// Remote viewer mode: the program as the viewer of a host program. Once the
// start-up project is open the render link receiver is made for the queue
// (a queue id that is no positive number ends the program with code 2), and a
// 100 ms timer keeps the main window reduced to a bare viewer (no
// ribbon, menu or closable tabs; only the viewports and materials docks; the
// document views without their bars) and sets the active view up once.
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMainWindow;
class QTimer;

// The host program's file, read from the proc file system; empty when the
// process is unknown (a process started detached is re-parented, so the
// host's id is passed explicitly, "/hostpid:").
QString kvnHostProgramPath(qint64 hostProcessId);
// "bvrender.png" beside the host program as the window icon; false (and no
// icon) when there is none.
bool kvnApplyRemoteWindowIcon(qint64 hostProcessId);
// The picture as the window icon, read within the bound (no side past 256
// pixels kept); false, and the reason warned, when it is refused.
bool kvnApplyWindowIconFile(const QString& picture);

class kvnRemoteMode : public QObject
{
  Q_OBJECT

public:
  kvnRemoteMode();
  ~kvnRemoteMode() override;

  // Nothing for an empty queue id. The receiver, the window shown, the timer;
  // false when the queue id was refused (the event loop is told to end).
  bool start(QMainWindow* window, const QString& queueId);
  bool isStarted() const { return m_started; }
  // The window reduced; true when a document view was found.
  bool prepareRemoteWindow();
  // The view's style was asked for ("vscurrent realistic").
  bool viewStyleSent() const { return m_styleSent; }

public slots:
  void remoteViewTick();

private:
  QPointer<QMainWindow> m_window;
  QPointer<QTimer> m_timer;
  bool m_started = false;
  bool m_styleSent = false;
};

#endif
