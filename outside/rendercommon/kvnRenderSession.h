#ifndef KVN_RENDER_SESSION_H
#define KVN_RENDER_SESSION_H

// The part both renderer services share: the session reactors and their
// suspension, the passes of a render (a few timer ticks, so that callers'
// polling runs, and complete after a short time even without an event
// loop), the image of the current drawing (or, without one, a picture
// stating the settings), image files, the render widget, picking, the
// renderer's view kind, the call journal and messages.
#include "kvnSceneRenderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class OdDbDatabase;
class QLabel;
class QWidget;

class kvnRenderSession : public QObject
{
  Q_OBJECT

public:
  // Passes of a render and the time between two.
  static constexpr int kPasses = 4;
  static constexpr int kPassIntervalMs = 25;
  // A render counts as complete after this long even when no timer ran.
  static constexpr int kCompleteAfterMs = 500;

  kvnRenderSession(const QString& module, const QString& rendererName, kvnRenderDevice::ViewMaker viewMaker,
                   QObject* parent = nullptr);
  ~kvnRenderSession() override;

  QString module() const { return m_module; }
  QString rendererName() const { return m_rendererName; }

  // One journal line of the module (when the journal is on).
  void journal(const QString& call, const QJsonObject& args = QJsonObject(),
               const QJsonValue& result = QJsonValue()) const;
  // A message for the user: the console's command line, else the log.
  void report(const QString& text) const;

  // ---- session reactors -------------------------------------------------
  // Calls nest; changes of the drawing while suspended restart the render
  // at the last resume. A resume without a suspend is ignored (false).
  void suspend();
  bool resume();
  int suspendCount() const { return m_suspended; }

  // ---- passes -----------------------------------------------------------
  // Starts the passes anew (settings or the scene changed).
  void restart();
  bool isComplete() const;
  int progress() const;

  // ---- images -----------------------------------------------------------
  // The drawing a render shows: the active view's drawing, else the
  // console's current drawing; the camera of that view when there is one.
  OdDbDatabase* currentDrawing(kvnSceneCamera* camera = nullptr) const;
  // Renders the current drawing at the size; without a drawing, the picture
  // of the settings. Sets the last image (shown in the widget).
  bool renderCurrent(const QSize& size, const QJsonObject& settings, QImage& image, QString& error);
  // The session reactors follow the current drawing from now on.
  void watchCurrentDrawing() { attachTo(currentDrawing()); }
  const QImage& lastImage() const { return m_lastImage; }
  // A gradient with the renderer's name, the size and the settings as text.
  QImage settingsPicture(const QSize& size, const QJsonObject& settings) const;
  // Writes the image to a new file and replaces the file only when complete;
  // the format follows the suffix. False, with the reason, otherwise.
  static bool saveImage(const QImage& image, const QString& path, int quality, QString& error);

  // The values of the keys that are present and of a usable type (numbers;
  // "…DateTime" also as ISO text); the others are named in problems.
  static QJsonObject sunValues(const QJsonObject& settings, const QStringList& keys, QStringList& problems);

  // ---- widget, picking, view kind ---------------------------------------
  // A label that shows the last image; null without a widget application.
  QWidget* widget();
  bool isWidgetVisible() const;
  // The entity under a device point of the last image, as handle texts.
  bool pickAt(const QPoint& device, OdGePoint3d& world, QString& entityReference,
              QString& materialReference) const;
  // Registers the renderer's view kind with the view system when it is
  // there (a view of the drawing rendered by this renderer).
  void registerViewKind(const QString& title);
  void unregisterViewKind();

  // The drawing changed (a session reactor).
  void onDrawingChanged();
  // The drawing goes away: its graphics are dropped.
  void onDrawingGone(const OdDbDatabase* pDb);

signals:
  // The passes of a render have ended.
  void frameCompleted();

private:
  class Reactor;

  void onTick();
  void attachTo(OdDbDatabase* pDb);
  void detach();
  void showImage();

  QString m_module;
  QString m_rendererName;
  kvnRenderDevice::ViewMaker m_viewMaker;
  kvnSceneRenderer m_renderer;
  int m_suspended = 0;
  bool m_changedWhileSuspended = false;
  int m_pass = kPasses;
  QElapsedTimer m_clock;
  QTimer m_timer;
  QImage m_lastImage;
  QPointer<QLabel> m_pWidget;
  std::unique_ptr<Reactor> m_pReactor;
  OdDbDatabase* m_pWatched = nullptr;
  bool m_viewKindRegistered = false;
};

#endif
