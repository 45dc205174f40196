#ifndef QTN_RIBBON_BUTTON_H
#define QTN_RIBBON_BUTTON_H

#include <QToolButton>

namespace Qtitan {

// A flat tool button as ribbon groups and tool-bar controls show it.
class RibbonButton : public QToolButton
{
  Q_OBJECT
public:
  explicit RibbonButton(QWidget* parent = nullptr);
  ~RibbonButton() override;

  // Icon above a label of up to two lines, filling the height it is given.
  bool isLargeLayout() const { return m_large; }
  void setLargeLayout(bool large);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void actionEvent(QActionEvent* event) override;

private:
  QStringList labelLines() const;
  bool m_large = false;
};

} // namespace Qtitan

#endif
