#ifndef KVN_PROP_GROUP_BOXES_H
#define KVN_PROP_GROUP_BOXES_H

// The boxes that hold the categories of a property page, the titled tool
// panel whose items wrap into rows, and the visibility manager that applies
// the hiding and showing of one page build at its end.
//
// Second names (thin wrappers): setExpanded (setMaximized), arrowPixmap
// (collapseArrowPixmap), setWidgetVisible (setHidden, flag inverted).
#include <QGroupBox>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QVariant>
#include <QWidget>

class OdqPropertyModel;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;
class QModelIndex;
class QScrollArea;
class QToolButton;

// A box with a gray title band and a chevron button that opens and closes it.
class CollapsableGroupBox : public QGroupBox
{
  Q_OBJECT

public:
  CollapsableGroupBox(bool scrollable, bool closeSiblings, QWidget* parent = nullptr);

  bool isMaximized() const { return property("Maximized").toBool(); }
  bool closesSiblings() const { return m_closeSiblings; }
  QWidget* contentWidget() const { return m_content; }
  // The inner widget of the scroll area when the box scrolls, else none.
  QWidget* scrollContent() const { return m_scrollContent; }
  QScrollArea* scrollArea() const { return m_scroll; }
  QToolButton* toggleButton() const { return m_button; }
  // The layout of the scroll content when the box scrolls, else of the content widget.
  QLayout* contentLayout() const;
  void setContentLayout(QLayout* layout);

  void setMaximized(bool expanded);
  void setExpanded(bool expanded) { setMaximized(expanded); }
  void toggle() { setMaximized(!isMaximized()); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QToolButton* m_button;
  QWidget* m_content;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_scrollContent = nullptr;
  bool m_closeSiblings;
};

// A box that shows neither frame nor title.
class PlainGroupBox : public QGroupBox
{
  Q_OBJECT

public:
  explicit PlainGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}

protected:
  void paintEvent(QPaintEvent*) override {}
};

// A double chevron, 14 x 16: pointing up for 1 (expanded), down for -1.
QPixmap collapseArrowPixmap(int direction);
inline QPixmap arrowPixmap(int direction) { return collapseArrowPixmap(direction); }

// The box of a category row and its inner layout: a collapsible box, a
// titled group box or a plain box; existingLayout, when given, becomes the
// layout of a box that does not collapse.
QPair<QBoxLayout*, QGroupBox*> makeGroupContainer(const QString& layoutKind, bool collapsible, const QModelIndex& index,
                                                  OdqPropertyModel* model, bool indent, const QString& title,
                                                  QLayout* existingLayout = nullptr);

// A titled tool panel whose items flow into rows (columns when vertical) and
// wrap when the panel is too narrow.
class kvnSmartToolbar : public QWidget
{
  Q_OBJECT

public:
  explicit kvnSmartToolbar(const QString& title, QWidget* parent = nullptr);
  explicit kvnSmartToolbar(QWidget* parent = nullptr);

  QSize iconSize() const { return m_iconSize; }
  void setIconSize(const QSize& size);
  int mode() const { return m_orientation; }
  // 1 horizontal, any other value vertical.
  void setMode(int orientation);
  void setShowTitle(bool show);
  QLabel* titleLabel() const { return m_title; }
  QScrollArea* itemArea() const { return m_scroll; }
  QGridLayout* grid() const { return m_grid; }

  void addItem(QWidget* widget, Qt::Alignment alignment, bool visible = true) { insertItem(-1, widget, alignment, visible); }
  // At the position (any other value than 0 up to the count appends).
  void insertItem(int position, QWidget* widget, Qt::Alignment alignment, bool visible = true);
  // Wraps the layout in a new fixed-size widget of the toolbar.
  QWidget* addLayoutItem(QLayout* layout, Qt::Alignment alignment, bool visible = true);
  // Forgets the items; the widgets stay.
  void clearItems();
  int itemCount() const { return m_items.size(); }
  QWidget* itemWidget(int i) const { return m_items.value(i).first; }
  // The fillers of the last layout run.
  int spacerCount() const { return m_spacersUsed; }
  void relayout();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* spacer(bool horizontalFiller);

  QSize m_iconSize{16, 16};
  int m_orientation = 1;
  QList<QPair<QPointer<QWidget>, Qt::Alignment>> m_items;
  QLabel* m_title;
  QScrollArea* m_scroll;
  QGridLayout* m_grid;
  bool m_showTitle = false;
  // Fillers are reused run after run, never piled up.
  QList<QPointer<QWidget>> m_spacers;
  int m_spacersUsed = 0;
};

// Collects the hiding and showing of one page build; applies them when destroyed.
class kvnIPropVisibilityManager : public QObject
{
  Q_OBJECT

public:
  explicit kvnIPropVisibilityManager(QObject* parent = nullptr) : QObject(parent) {}
  ~kvnIPropVisibilityManager() override;

  void setHidden(QWidget* widget, bool hidden);
  void setWidgetVisible(QWidget* widget, bool visible) { setHidden(widget, !visible); }
  bool isMarkedHidden(QWidget* widget) const { return m_hidden.contains(widget); }
  bool isMarkedShown(QWidget* widget) const { return m_shown.contains(widget) && !m_hidden.contains(widget); }
  // Takes the widget out of both sets: the end of the update leaves it alone.
  void release(QWidget* widget);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void forget(QObject* object);

  QSet<QObject*> m_hidden;
  QSet<QObject*> m_shown;
};

#endif
