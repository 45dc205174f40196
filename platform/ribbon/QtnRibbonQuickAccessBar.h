#ifndef QTN_RIBBON_QUICK_ACCESS_BAR_H
#define QTN_RIBBON_QUICK_ACCESS_BAR_H

#include <QToolBar>

class QMenu;
class QToolButton;

namespace Qtitan {

// The small tool bar above or below the ribbon. Its customize menu lists its
// actions; listeners may add to the menu before it shows.
class RibbonQuickAccessBar : public QToolBar
{
  Q_OBJECT
public:
  explicit RibbonQuickAccessBar(QWidget* parent = nullptr);
  ~RibbonQuickAccessBar() override;

  // Builds the customize menu, announces it and shows it at the position.
  void showCustomizeMenuAt(const QPoint& globalPos);
  // The button that opens the customize menu; it sits beside the bar.
  QToolButton* customizeButton() const { return m_customize; }

  void setVisible(bool visible) override;

signals:
  void showCustomizeMenu(QMenu* menu);

protected:
  bool event(QEvent* event) override;

private:
  QToolButton* m_customize;
};

} // namespace Qtitan

#endif
