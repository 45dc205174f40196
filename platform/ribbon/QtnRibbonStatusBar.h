#ifndef QTN_RIBBON_STATUS_BAR_H
#define QTN_RIBBON_STATUS_BAR_H

#include <QStatusBar>

class QAction;

namespace Qtitan {

// The status bar of a ribbon window. Actions added to it show as flat buttons
// in the normal section; permanent actions on the right.
class RibbonStatusBar : public QStatusBar
{
  Q_OBJECT
public:
  explicit RibbonStatusBar(QWidget* parent = nullptr);
  ~RibbonStatusBar() override;

  QAction* addPermanentAction(QAction* action);

protected:
  void actionEvent(QActionEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool m_permanentPending = false;
  QList<QAction*> m_actions;
  QList<QWidget*> m_buttons;
};

} // namespace Qtitan

#endif
