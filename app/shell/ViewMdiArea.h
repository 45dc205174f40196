#ifndef VIEW_MDI_AREA_H
#define VIEW_MDI_AREA_H

// The main window's document area: tabbed drawing views of the view system.
// A click on a tab makes its drawing the console's current one; a view that
// becomes active without a click, for a drawing the console is not on, gives
// way to the tab last clicked (OdqMainWindow::syncActiveDrawing).
//
// Dynamic properties: "LastClicked" (the tab last clicked, or the current tab
// after an accepted activation) and "LastActive" (the sub-window last
// accepted, as a number; the guarded lastActive() is what is compared).
#include <QMdiArea>
#include <QPointer>

class QMdiSubWindow;
class QTabBar;

class ViewMdiArea : public QMdiArea
{
  Q_OBJECT

public:
  explicit ViewMdiArea(QWidget* parent = nullptr);

  // The area's own tab bar.
  QTabBar* tabBar() const;
  // Null once that sub-window is gone, so a new one at its address is new.
  QMdiSubWindow* lastActive() const { return m_lastActive.data(); }
  void setLastActive(QMdiSubWindow* subWindow);

private:
  QPointer<QMdiSubWindow> m_lastActive;
};

#endif
