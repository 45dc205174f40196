#ifndef QTN_RIBBON_BACKSTAGE_VIEW_H
#define QTN_RIBBON_BACKSTAGE_VIEW_H

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QAction;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace Qtitan {

// The backstage: a full-window overlay with a command bar on the left (pages,
// commands, separators) and the active page beside it. Escape, the back
// button and the system button close it unless closing is prevented.
class RibbonBackstageView : public QWidget
{
  Q_OBJECT
public:
  explicit RibbonBackstageView(QWidget* parent = nullptr);
  ~RibbonBackstageView() override;

  bool isClosePrevented() const { return m_closePrevented; }
  void setClosePrevented(bool prevent) { m_closePrevented = prevent; }

  // A command of the bar.
  QAction* addAction(const QIcon& icon, const QString& text);
  using QWidget::addAction;
  QAction* addSeparator();

  // A page; its action carries the page's window icon and title.
  QAction* addPage(QWidget* page);
  void removePage(QWidget* page);
  QAction* pageAction(QWidget* page) const;
  QWidget* activePage() const;
  void setActivePage(QWidget* page);

  void setVisible(bool visible) override;

public slots:
  // Shows the backstage over the window that holds it.
  void open();

signals:
  void aboutToShow();
  void aboutToHide();

protected:
  void actionEvent(QActionEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* host() const;
  void attachToHost();
  void fitToHost();
  void updatePageChecks();

  QWidget* m_commandBar;
  QVBoxLayout* m_commandLayout;
  QToolButton* m_backButton;
  QStackedWidget* m_pages;
  QHash<QAction*, QWidget*> m_commandWidgets;
  QHash<QAction*, QPointer<QWidget>> m_actionPages;
  QPointer<QWidget> m_watchedHost;
  bool m_closePrevented = false;
};

} // namespace Qtitan

#endif
