#ifndef KVN_UNREAL_WIDGET_H
#define KVN_UNREAL_WIDGET_H

// The document view widget of the view kind "UnrealRender". BVUnrealWidget
// shows the viewer: no window crosses processes here, so a viewer token
// makes the inner widget a frame view that paints the newest frame the
// viewer sent, scaled to the widget; without one a placeholder frame.
// QUnrealDbRenderWidget holds the drawing's render session, starts the
// viewer when first shown, pauses it while hidden, sends the start-up
// commands once the viewer is shown, and passes input either to the
// console's drawing tools or, in navigation mode, to the viewer.
#include "RenderLinkMessages.h"

#include <QDateTime>
#include <QFrame>
#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <memory>

class IkvnView;
class QVBoxLayout;
class kvnDbUnrealRenderSession;
struct kvnViewerFrame;

Q_DECLARE_METATYPE(BVInputEvent)

// Input records for the viewer: type, code, x, y.
enum BVInputEventType
{
  kInputMouseMove = 1,
  kInputWheel = 2,
  kInputLeftPress = 3,
  kInputLeftRelease = 4,
  kInputRightPress = 5,
  kInputRightRelease = 6,
  kInputMiddlePress = 7,
  kInputMiddleRelease = 8,
  kInputKeyPress = 9,
  kInputKeyRelease = 10,
  kInputWindowClosed = 11,
};
inline BVInputEvent makeInputEvent(int type, int code, int x, int y)
{
  BVInputEvent event;
  event.words[0] = type;
  event.words[1] = code;
  event.words[2] = x;
  event.words[3] = y;
  return event;
}

// Paints the newest frame of the viewer, scaled to its size.
class kvnViewerFrameView : public QWidget
{
  Q_OBJECT
public:
  kvnViewerFrameView(std::shared_ptr<kvnViewerFrame> frame, QWidget* parent);
  ~kvnViewerFrameView() override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::shared_ptr<kvnViewerFrame> m_frame;
};

class BVUnrealWidget : public QWidget
{
  Q_OBJECT
public:
  explicit BVUnrealWidget(QWidget* parent = nullptr);
  ~BVUnrealWidget() override;

  quintptr viewerWindow() const { return m_viewerWindow; }
  QWidget* innerWidget() const { return m_inner; }
  // Where the frame view takes its frames.
  void setFrameSource(std::shared_ptr<kvnViewerFrame> frame) { m_frame = std::move(frame); }

public slots:
  virtual void setWindowHandle(quintptr handle);

signals:
  void handleCaptured();
  void onInputEvent(BVInputEvent event);

protected:
  void closeEvent(QCloseEvent* event) override;
  void updateInnerGeometry();

  quintptr m_viewerWindow = 0;
  QWidget* m_inner = nullptr;
  QVBoxLayout* m_layout = nullptr;
  std::shared_ptr<kvnViewerFrame> m_frame;
};

// Asked by other code to send its camera again.
class IRenderWidget
{
public:
  virtual ~IRenderWidget() = default;
  virtual void updateRenderCamera() = 0;
};

class QUnrealDbRenderWidget : public BVUnrealWidget, public IRenderWidget
{
  Q_OBJECT
public:
  QUnrealDbRenderWidget(kvnDbUnrealRenderSession* session, QWidget* parent = nullptr);
  ~QUnrealDbRenderWidget() override;

  kvnDbUnrealRenderSession* session() const { return m_session; }
  bool navigationMode() const { return m_navigationMode; }
  void setNavigationMode(bool on) { m_navigationMode = on; }
  bool isShownFlag() const { return m_shown; }
  bool reactorAttached() const { return m_reactorAttached; }
  bool fullScreenApplied() const { return m_fullScreenApplied; }
  QDateTime lastViewerStart() const { return m_lastViewerStart; }
  void setLastViewerStart(const QDateTime& when) { m_lastViewerStart = when; }

  // The viewer program: the UE5 layout first, then UE4, each with
  // "-Linux-Shipping" first; the last candidate when none exists.
  static QString chooseViewerExecutable(const QString& programFolder, bool* generation5 = nullptr);
  // The generation-5 flag of the last choice.
  static bool isGeneration5();

  void setWindowHandle(quintptr handle) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  void refresh(QString qsKey, QString qsArg);
  void updateRenderCamera() override;

signals:
  void mouseMove(IkvnView* view, QEvent* event, bool& accepted);
  void mousePress(IkvnView* view, QEvent* event, bool& accepted);
  void mouseRelease(IkvnView* view, QEvent* event, bool& accepted);
  void mouseDoubleClick(IkvnView* view, QEvent* event, bool& accepted);
  void mouseWheel(IkvnView* view, QEvent* event, bool& accepted);
  void keyPress(IkvnView* view, QEvent* event, bool& accepted);
  void keyRelease(IkvnView* view, QEvent* event, bool& accepted);
  void resized(QSize newsize);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void startViewer();
  void startUpSequence();
  void startUpCommands();
  void firstRunPacks();
  void fullScreenStep();
  void mouseInput(QMouseEvent* event, bool press);
  void keyInput(QKeyEvent* event, bool press);
  bool sendsToViewer() const;

  kvnDbUnrealRenderSession* m_session = nullptr;  // counted reference
  bool m_navigationMode = false;
  bool m_reactorAttached = false;
  bool m_shown = false;
  bool m_fullScreenApplied = false;
  QDateTime m_lastViewerStart;
  bool m_buttonDown = false;
};

#endif
