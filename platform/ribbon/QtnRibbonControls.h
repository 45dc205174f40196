#ifndef QTN_RIBBON_CONTROLS_H
#define QTN_RIBBON_CONTROLS_H

#include <QList>
#include <QToolButton>
#include <QWidget>

class QAction;
class QMenu;
class QVBoxLayout;

namespace Qtitan {

class RibbonButton;
class RibbonControl;
class RibbonGroup;

// How a control shows at one of the group sizes (0 large .. 3 popup).
class RibbonControlSizeDefinition : public QObject
{
  Q_OBJECT
public:
  enum GroupSize { GroupLarge = 0, GroupMedium = 1, GroupSmall = 2, GroupPopup = 3 };
  Q_ENUM(GroupSize)
  enum ControlImageSize { ImageNone = 0, ImageLarge = 1, ImageSmall = 2 };
  Q_ENUM(ControlImageSize)

  RibbonControlSizeDefinition(RibbonControl* parent, GroupSize size);
  ~RibbonControlSizeDefinition() override;

  RibbonControl* parentControl() const;
  GroupSize groupSize() const { return m_size; }

  ControlImageSize imageSize() const { return m_imageSize; }
  void setImageSize(ControlImageSize size);
  void setImageSize(int size) { setImageSize(ControlImageSize(qBound(0, size, 2))); }

  bool isLabelVisible() const { return m_labelVisible; }
  void setLabelVisible(bool visible);

  bool isVisible() const { return m_visible; }
  void setVisible(bool visible);

private:
  void changed();
  GroupSize m_size;
  ControlImageSize m_imageSize = ImageLarge;
  bool m_labelVisible = true;
  bool m_visible = true;
};

// An item of a ribbon group: one column (large) or one row of a column of three (small).
class RibbonControl : public QWidget
{
  Q_OBJECT
public:
  explicit RibbonControl(RibbonGroup* parentGroup = nullptr);
  ~RibbonControl() override;

  RibbonGroup* parentGroup() const;

  RibbonControlSizeDefinition* sizeDefinition(RibbonControlSizeDefinition::GroupSize size) const;
  RibbonControlSizeDefinition* sizeDefinition(int size) const;

  RibbonControlSizeDefinition::GroupSize currentSize() const { return m_currentSize; }
  void setCurrentSize(RibbonControlSizeDefinition::GroupSize size);

  QAction* defaultAction() const { return m_action; }
  virtual void setDefaultAction(QAction* action);

  // True when the control takes a whole column of its group.
  virtual bool isLarge() const;
  // Applies the current size definition.
  virtual void updateLayout();

private:
  RibbonControlSizeDefinition* m_sizes[4];
  RibbonControlSizeDefinition::GroupSize m_currentSize = RibbonControlSizeDefinition::GroupLarge;
  QAction* m_action = nullptr;
};

// A button of a group for one action.
class RibbonButtonControl : public RibbonControl
{
  Q_OBJECT
public:
  explicit RibbonButtonControl(RibbonGroup* parentGroup = nullptr);
  ~RibbonButtonControl() override;

  QToolButton* toolButton() const;
  void setDefaultAction(QAction* action) override;

  // Text beside icon or icon only make a small button; other values leave it
  // to the size definitions.
  Qt::ToolButtonStyle toolButtonStyle() const { return m_style; }
  void setToolButtonStyle(Qt::ToolButtonStyle style);

  QMenu* menu() const;
  void setMenu(QMenu* menu);
  QToolButton::ToolButtonPopupMode popupMode() const;
  void setPopupMode(QToolButton::ToolButtonPopupMode mode);

  QString label() const;

  bool isLarge() const override;
  void updateLayout() override;

private:
  RibbonButton* m_button;
  Qt::ToolButtonStyle m_style = Qt::ToolButtonFollowStyle;
};

// Rows of small buttons and widgets inside a group.
class RibbonToolBarControl : public RibbonControl
{
  Q_OBJECT
public:
  explicit RibbonToolBarControl(RibbonGroup* parentGroup = nullptr);
  ~RibbonToolBarControl() override;

  QAction* addAction(QAction* action, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly, QMenu* menu = nullptr,
                     QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
  QAction* addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly,
                     QMenu* menu = nullptr, QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
  using QWidget::addAction;
  QAction* addWidget(QWidget* widget);
  QAction* addSeparator();
  void clear();

  int rowCount() const;
  QList<QWidget*> widgets() const;

  bool isLarge() const override { return true; }
  void updateLayout() override;

private:
  struct Item { QWidget* widget; QAction* action; };
  void addItem(QWidget* widget, QAction* action);
  QList<Item> m_items;
  QVBoxLayout* m_rows;
};

// A widget placed in a group; tall widgets take a column.
class RibbonWidgetControl : public RibbonControl
{
  Q_OBJECT
public:
  RibbonWidgetControl(RibbonGroup* parentGroup, QWidget* widget);
  ~RibbonWidgetControl() override;

  QWidget* contentWidget() const { return m_widget; }
  bool isLarge() const override;

private:
  QWidget* m_widget;
};

// A vertical line between the columns of a group.
class RibbonSeparatorControl : public RibbonControl
{
  Q_OBJECT
public:
  explicit RibbonSeparatorControl(RibbonGroup* parentGroup = nullptr);
  ~RibbonSeparatorControl() override;

  bool isLarge() const override { return true; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

} // namespace Qtitan

#endif
