#ifndef QTN_WINDOW_TITLE_BAR_H
#define QTN_WINDOW_TITLE_BAR_H

#include <QObject>
#include <QPointer>

class QWidget;

namespace Qtitan {

// The framed title bar of a top-level window. The window system draws the
// frame here, so the object only keeps its settings.
class WindowTitleBar : public QObject
{
  Q_OBJECT
public:
  ~WindowTitleBar() override;

  // The title bar of the window, made on first request; null for no window.
  static WindowTitleBar* get(QWidget* window);

  QWidget* window() const { return m_window; }
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible) { m_visible = visible; }
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  void update() {}

private:
  explicit WindowTitleBar(QWidget* window);
  QPointer<QWidget> m_window;
  bool m_visible = false;
};

} // namespace Qtitan

#endif
