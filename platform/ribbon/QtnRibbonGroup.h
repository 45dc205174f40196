#ifndef QTN_RIBBON_GROUP_H
#define QTN_RIBBON_GROUP_H

#include <QToolButton>
#include <QWidget>

class QAction;
class QMenu;

namespace Qtitan {

class RibbonBar;
class RibbonControl;
class RibbonGroupLayout;
class RibbonPage;

// A titled group of controls on a ribbon page. Large buttons take a column;
// small buttons and widgets stack three to a column. The caption is at the bottom.
class RibbonGroup : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
public:
  explicit RibbonGroup(QWidget* parent = nullptr, const QString& title = QString());
  ~RibbonGroup() override;

  RibbonPage* parentPage() const;
  RibbonBar* ribbonBar() const;

  QString title() const { return m_title; }
  void setTitle(const QString& title);

  bool isOptionButtonVisible() const;
  void setOptionButtonVisible(bool visible = true);
  QAction* optionButtonAction() const { return m_optionAction; }

  // Places the action as a button. Text under icon gives a large button, text
  // beside icon a small one, icon only a small one without label. imageSize 1
  // (large) or 2 (small) overrides the image the style implies. Returns the action.
  QAction* addAction(QAction* action, Qt::ToolButtonStyle style, QMenu* menu = nullptr,
                     QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup, int imageSize = 0);
  QAction* addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style, QMenu* menu = nullptr,
                     QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
  // Plain actions become small buttons, widget actions their widget.
  using QWidget::addAction;

  QAction* addWidget(QWidget* widget);
  QAction* addSeparator();
  void addControl(RibbonControl* control);
  void removeControl(RibbonControl* control);

  RibbonControl* controlByAction(QAction* action) const;
  RibbonControl* controlByIndex(int index) const;
  int controlCount() const;
  QList<RibbonControl*> controls() const;

  // Removes every control and action.
  void clear();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void titleChanged(const QString& title);

protected:
  void actionEvent(QActionEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

private:
  struct Pending
  {
    bool active = false;
    Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon;
    QMenu* menu = nullptr;
    QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup;
    int imageSize = 0;
  };
  void insertControl(int index, RibbonControl* control, QAction* action);
  void removeControlAt(int index);
  int indexOfAction(QAction* action) const;
  int captionHeight() const;
  void updateMargins();
  void placeOptionButton();

  QString m_title;
  RibbonGroupLayout* m_layout;
  QList<RibbonControl*> m_controls;
  QList<QAction*> m_controlActions;  // parallel to m_controls
  QAction* m_optionAction;
  QToolButton* m_optionButton;
  Pending m_pending;
};

} // namespace Qtitan

#endif
