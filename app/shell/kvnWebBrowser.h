#ifndef KVN_WEB_BROWSER_H
#define KVN_WEB_BROWSER_H

// The web views of the help pages: a plain view, and a page that hands a
// clicked link to its owner instead of following it.
#include <QWebEnginePage>
#include <QWebEngineView>

class kvnWebBrowser : public QWebEngineView
{
  Q_OBJECT

public:
  explicit kvnWebBrowser(QWidget* parent = nullptr) : QWebEngineView(parent) {}
};

class kvnWebPage : public QWebEnginePage
{
  Q_OBJECT

public:
  explicit kvnWebPage(QObject* parent = nullptr) : QWebEnginePage(parent) {}

signals:
  void linkClicked(QUrl url);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
  {
    (void)isMainFrame;
    if (type == NavigationTypeLinkClicked)
    {
      emit linkClicked(url);
      return false;
    }
    return true;
  }
};

#endif
