// The web view of the help pages: a page that hands a clicked link to its
// owner instead of following it, when asked to.
#include "kvnHelpView.h"

#include <QWebEnginePage>
#include <QPointer>
#include <QWebEngineView>

namespace {

class kvnWebPage : public QWebEnginePage
{
public:
  explicit kvnWebPage(QObject* parent) : QWebEnginePage(parent) {}
  // While this is empty, clicked links are followed as in a plain page.
  std::function<void(const QUrl&)> linkClicked;

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
  {
    (void)isMainFrame;
    // Only clicks are held back. Loads started by showUrl or showHtml arrive with another
    // navigation type and pass, so the owner can still load the page it chooses.
    if (type == NavigationTypeLinkClicked && linkClicked)
    {
      linkClicked(url);
      return false;
    }
    return true;
  }
};

class kvnWebHelpView : public QWebEngineView, public kvnHelpView
{
public:
  // Without linksToOwner the view keeps its default page and m_page stays null, which makes
  // onLinkClicked do nothing.
  kvnWebHelpView(QWidget* parent, bool linksToOwner) : QWebEngineView(parent)
  {
    if (linksToOwner)
    {
      m_page = new kvnWebPage(this);
      setPage(m_page);
    }
  }
  QWidget* widget() override { return this; }
  void showUrl(const QUrl& url) override { setUrl(url); }
  void showHtml(const QString& html) override { setHtml(html, QUrl()); }
  QUrl url() const override { return QWebEngineView::url(); }
  void fetchHtml(std::function<void(const QString&)> done) override { page()->toHtml(done); }
  void fetchText(std::function<void(const QString&)> done) override { page()->toPlainText(done); }
  void onLoadFinished(QObject* context, std::function<void()> slot) override
  {
    // The success flag is dropped, so a failed load calls the slot too. The connection ends when
    // context is destroyed.
    connect(this, &QWebEngineView::loadFinished, context, [slot](bool) { slot(); }, Qt::QueuedConnection);
  }
  void onLinkClicked(QObject* context, std::function<void(const QUrl&)> slot) override
  {
    if (!m_page)
      return;
    // A stored function is not a Qt connection and does not end with its context, so the guard
    // checks that. A second call replaces the slot of the first.
    QPointer<QObject> guard(context);
    m_page->linkClicked = [guard, slot](const QUrl& url) {
      // Queued, so the slot runs after acceptNavigationRequest has returned and may load another
      // page itself.
      if (guard)
        QMetaObject::invokeMethod(guard.data(), [slot, url] { slot(url); }, Qt::QueuedConnection);
    };
  }

private:
  kvnWebPage* m_page = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT kvnHelpView* kvnCreateWebHelpView(QWidget* parent, bool linksToOwner)
{
  return new kvnWebHelpView(parent, linksToOwner);
}
