/*
 * Builds a three-track animation in the database, opens the editor on it and lays the tree out so
 * that a time maps to a fixed pixel. Tests turn times and rows into viewport points with xOf() and
 * yOf() and feed them to move(), press(), release() and drag(), which send Qt mouse events
 * straight to the widget. Results are read back through track() and keys(), or as pixels with
 * rendered(), over() and near(). xOf() holds only until a test changes the zoom, the scroll or the
 * first column's width.
 */
#ifndef KVN_ANIMATION_TIMELINE_TEST_H
#define KVN_ANIMATION_TIMELINE_TEST_H

// The timeline tests' fixture: an animation with a camera, a spawned object
// timed by speed and an environment track shown in the editor's tree at 100
// pixels a second, and the mouse driven on the tree's viewport.
#include "kvnAnimationEditorTest.h"

#include <QDoubleSpinBox>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

class TimelineTest : public kvnAnimationEditorTest
{
protected:
  // Tracks: 0 a camera with a location keyed at 0, 1000 and 2000 ms and a
  // scale keyed at 500 ms; 1 a spawned object starting at 500 ms whose
  // location is timed by speed (0 and 2000 ms); 2 the environment starting at
  // 1000 ms with a parameter keyed at 0 and 40 ms.
  void SetUp() override
  {
    kvnAnimationEditorTest::SetUp();
    // A failed ASSERT in the base SetUp() returns only from that function, so without this check
    // the rest would run on a half-built editor.
    if (HasFatalFailure())
      return;
    m_id = newAnimation(QStringLiteral("A"));
    {
      kvnDbAnimationPtr animation = write(m_id);
      const auto add = [&](const QString& unique, int start) -> kvnAnimationTrack& {
        kvnAnimationTrackPtr track(new kvnAnimationTrack());
        // A spawned object without its library object.
        track->setEntityUniqueName(unique == QLatin1String("Tree") ? nullptr : db(), unique);
        track->setName(unique);
        track->setStartMillisecond(start);
        // The order of the add() calls gives the track indices that row(), yOf() and track() take.
        animation->editTracks().push_back(track);
        return *track;
      };
      kvnAnimationTrack& camera = add(QStringLiteral("Camera"), 0);
      camera.addElement();
      // The first coordinate is the key's time in seconds, so a moved key can be told by its
      // value: 1.0 is still the one set at 1000 ms.
      for (int ms : {0, 1000, 2000})
        camera.elementAt(0).setValue(ms, QVariantList{ms * 0.001, 0.0, 0.0});
      camera.addElement();
      camera.elementAt(1).setAnimationType(kvnAnimationItem::Scale, OdGePoint3d());
      camera.elementAt(1).setValue(500, 1.0);
      kvnAnimationTrack& spawned = add(QStringLiteral("Tree"), 500);
      spawned.addElement();
      spawned.elementAt(0).setDurationByAnimationSpeed(true);
      spawned.elementAt(0).setValue(0, QVariantList{0.0, 0.0, 0.0});
      spawned.elementAt(0).setValue(2000, QVariantList{5.0, 0.0, 0.0});
      kvnAnimationTrack& environment = add(QStringLiteral("Environment"), 1000);
      environment.addElement();
      environment.elementAt(0).setAnimationType(kvnAnimationItem::CustomParameter, OdGePoint3d());
      environment.elementAt(0).setValue(0, 1.0);
      // 40 ms is only 4 pixels, x 400 to 404: a bar too narrow for edge zones.
      environment.elementAt(0).setValue(40, 2.0);
    }
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(m_id);
    m_editor->trackTree()->setRulerLabelWidth(40);
    tree()->setMinimumSize(1000, 400);
    m_editor->resize(1800, 700);
    m_editor->show();
    // xOf() has this width built in as its 300.
    tree()->header()->resizeSection(0, 300);
    m_editor->setZoom(0.05); // 0.1 pixels per millisecond: 100 pixels a second
    m_editor->setFirstVisibleMillisecond(0);
    m_editor->setCurrentMillisecond(0);
    tree()->expandAll();
    QApplication::processEvents();
    // A label width of 40 gives 40 / 3 / 0.1 = 133 ms, which becomes a tick step of 200.
    tree()->updateTimelineGeometry(40);
  }

  kvnAnimationTreeView* tree() const { return m_editor->trackTree(); }
  QWidget* viewport() const { return tree()->viewport(); }
  kvnAnimationTimelineHeaderWidget* ruler() const
  {
    return static_cast<kvnAnimationtreeViewHeader*>(tree()->header())->ruler();
  }
  kvnAnimationTrackHeaderWidget* trackHeader() const
  {
    return static_cast<kvnAnimationtreeViewHeader*>(tree()->header())->trackHeader();
  }
  QModelIndex row(int track, int element = -1, int column = 1) const
  {
    QAbstractItemModel* model = tree()->model();
    // Sub-tracks are children of their track's column 0, whichever column is asked for.
    return element < 0 ? model->index(track, column)
                       : model->index(element, column, model->index(track, 0));
  }
  // The viewport x of a millisecond at 0.1 pixels per millisecond from 0.
  static int xOf(int ms) { return 300 + ms / 10; }
  int yOf(int track, int element = -1) const { return tree()->visualRect(row(track, element)).center().y(); }

  static void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton)
  {
    // Qt reports the buttons as they are after the event, so a press includes its own and a
    // release does not.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  void move(QPoint p, Qt::MouseButton held = Qt::NoButton) const
  {
    QMouseEvent event(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &event);
  }
  void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) const
  {
    // The move brings the tree's hover zone and hovered keyframe up to date at p before the button
    // goes down.
    move(p);
    send(viewport(), QEvent::MouseButtonPress, p, button);
  }
  void release(QPoint p) const { send(viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton); }
  void drag(QPoint from, QList<QPoint> through) const
  {
    press(from);
    for (const QPoint& p : through)
      move(p, Qt::LeftButton);
    // Without any points the drag is a plain click at its start.
    release(through.isEmpty() ? from : through.last());
  }
  QImage rendered() const
  {
    tree()->updateTimelineGeometry(40);
    return viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static QColor over(const QColor& under, const QColor& colour)
  {
    // Red (255, 0, 0) under (32, 32, 64, 128) has a = 0.502 and gives (143, 16, 32).
    const double a = colour.alphaF();
    return QColor(int(std::lround(colour.red() * a + under.red() * (1 - a))),
                  int(std::lround(colour.green() * a + under.green() * (1 - a))),
                  int(std::lround(colour.blue() * a + under.blue() * (1 - a))));
  }
  static bool near(QRgb pixel, const QColor& colour, int tolerance = 3)
  {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
  }
  const kvnAnimationTrack& track(int i) const { return *in(read(m_id))->constTracks()[size_t(i)]; }
  // Times count from the track's start, in ascending order: track 1's key 2000 lies at 2500 ms of
  // the animation.
  QList<int> keys(int t, int e) const { return in(read(m_id))->constTracks()[size_t(t)]->elementAt(e).values().keys(); }

  OdDbObjectId m_id;
};

#endif
