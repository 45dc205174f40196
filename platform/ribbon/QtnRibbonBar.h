#ifndef QTN_RIBBON_BAR_H
#define QTN_RIBBON_BAR_H

#include <QIcon>
#include <QList>
#include <QWidget>

class QAction;
class QContextMenuEvent;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace Qtitan {

class RibbonPage;
class RibbonQuickAccessBar;
class RibbonSystemButton;
class RibbonTabBar;
class RibbonPageArea;
class RibbonPagePopup;

// The ribbon: an optional title row with the quick access bar, the tab row
// (system button, page tabs, menus and actions on the right) and the page area.
class RibbonBar : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool minimized READ isMinimized WRITE setMinimized NOTIFY minimizationChanged)
  Q_PROPERTY(bool frameThemeEnabled READ isFrameThemeEnabled WRITE setFrameThemeEnabled NOTIFY frameThemeChanged)
  Q_PROPERTY(QuickAccessBarPosition quickAccessBarPosition READ quickAccessBarPosition WRITE setQuickAccessBarPosition)
  Q_PROPERTY(int currentPageIndex READ currentPageIndex WRITE setCurrentPageIndex)
public:
  enum QuickAccessBarPosition { QATopPosition = 1, QABottomPosition = 2 };
  Q_ENUM(QuickAccessBarPosition)

  explicit RibbonBar(QWidget* parent = nullptr);
  ~RibbonBar() override;

  // Pages.
  RibbonPage* addPage(const QString& title);
  void addPage(RibbonPage* page);
  RibbonPage* insertPage(int index, const QString& title);
  void insertPage(int index, RibbonPage* page);
  // Takes the page off the bar and deletes it.
  void removePage(RibbonPage* page);
  void removePage(int index);
  void clearPages();
  RibbonPage* page(int index) const;
  int pageCount() const;
  int pageIndex(RibbonPage* page) const;
  QList<RibbonPage*> pages() const;
  int currentPageIndex() const;
  RibbonPage* currentPage() const;
  void setCurrentPageIndex(int index);
  void setCurrentPage(RibbonPage* page);

  // System button.
  QAction* addSystemButton(const QString& text);
  QAction* addSystemButton(const QIcon& icon, const QString& text);
  RibbonSystemButton* systemButton() const;

  // Menus and actions on the right of the tab row.
  QMenu* addMenu(const QString& title);
  QAction* addAction(QAction* action, Qt::ToolButtonStyle style);
  QAction* addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style, QMenu* menu = nullptr);
  using QWidget::addAction;

  // Minimisation: only the tabs show; a tab click shows its page as a pop-up.
  QAction* minimizeAction() const { return m_minimizeAction; }
  bool isMinimized() const { return m_minimized; }
  void setMinimized(bool minimized);
  bool isMinimizationEnabled() const { return m_minimizationEnabled; }
  void setMinimizationEnabled(bool enabled);

  // Quick access bar.
  RibbonQuickAccessBar* quickAccessBar() const { return m_quickAccessBar; }
  QuickAccessBarPosition quickAccessBarPosition() const { return m_quickAccessPosition; }
  void setQuickAccessBarPosition(QuickAccessBarPosition position);
  void setQuickAccessBarPosition(int position);
  void showQuickAccess(bool show = true);
  bool isQuickAccessVisible() const;

  // Frame theme: the title row shows the window title.
  bool isFrameThemeEnabled() const { return m_frameTheme; }
  void setFrameThemeEnabled(bool enabled = true);

  // Key tips are not drawn; the settings are kept.
  bool keyTipsEnabled() const { return m_keyTips; }
  void setKeyTipsEnabled(bool enabled) { m_keyTips = enabled; }
  bool isKeyTipsComplement() const { return m_keyTipsComplement; }
  void setKeyTipsComplement(bool complement) { m_keyTipsComplement = complement; }
  void setKeyTipsShowing(bool) {}

  bool isBackstageVisible() const;

  QSize sizeHint() const override;

signals:
  void currentPageChanged(Qtitan::RibbonPage* page);
  void minimizationChanged(bool minimized);
  void frameThemeChanged(bool enabled);
  // The menu shows only when the event is still accepted after the signal.
  void showRibbonContextMenu(QMenu* menu, QContextMenuEvent* event);

protected:
  void actionEvent(QActionEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  friend class RibbonPage;
  friend class RibbonTabBar;
  friend class RibbonQuickAccessBar;
  void pageChanged(RibbonPage* page);
  void onTabChanged(int index);
  void onTabClicked(int index);
  void showCurrentPage();
  void placeQuickAccessBar();
  void updateTitleRow();
  void watchWindow();

  QVBoxLayout* m_layout;
  QWidget* m_titleRow;
  QHBoxLayout* m_titleLayout;
  QLabel* m_title;
  QWidget* m_tabRow;
  QHBoxLayout* m_tabLayout;
  QHBoxLayout* m_cornerLayout;
  RibbonTabBar* m_tabBar;
  RibbonPageArea* m_pageArea;
  RibbonPagePopup* m_popup;
  QWidget* m_bottomRow;
  QHBoxLayout* m_bottomLayout;
  RibbonQuickAccessBar* m_quickAccessBar;
  RibbonSystemButton* m_systemButton = nullptr;
  QAction* m_minimizeAction;
  QList<RibbonPage*> m_pages;  // in tab order
  QList<QAction*> m_cornerActions;
  QList<QWidget*> m_cornerButtons;
  QuickAccessBarPosition m_quickAccessPosition = QATopPosition;
  Qt::ToolButtonStyle m_pendingStyle = Qt::ToolButtonIconOnly;
  QWidget* m_watchedWindow = nullptr;
  bool m_minimized = false;
  bool m_minimizationEnabled = true;
  bool m_frameTheme = false;
  bool m_keyTips = true;
  bool m_keyTipsComplement = true;
  bool m_clearing = false;
  bool m_quickAccessShown = true;
};

} // namespace Qtitan

#endif
