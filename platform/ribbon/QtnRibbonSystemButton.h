#ifndef QTN_RIBBON_SYSTEM_BUTTON_H
#define QTN_RIBBON_SYSTEM_BUTTON_H

#include <QPointer>
#include <QToolButton>

namespace Qtitan {

class RibbonBackstageView;

// The coloured button at the start of the tab row. It opens its backstage,
// or without one the menu of its default action.
class RibbonSystemButton : public QToolButton
{
  Q_OBJECT
public:
  explicit RibbonSystemButton(QWidget* parent = nullptr);
  ~RibbonSystemButton() override;

  RibbonBackstageView* backstage() const;
  void setBackstage(RibbonBackstageView* backstage);

  QSize sizeHint() const override;

signals:
  // Pressed without a backstage: its owner may make one now (setBackstage),
  // which the button then opens.
  void backstageRequested();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void activate();
  QPointer<RibbonBackstageView> m_backstage;
};

} // namespace Qtitan

#endif
