#ifndef KVN_HELP_VIEW_H
#define KVN_HELP_VIEW_H

// The view of a help page. The web view lives in a library of its own,
// loaded when the first page is shown, so the program starts without the
// web engine; without that library pages show as rich text.
#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

class kvnHelpView
{
public:
  virtual ~kvnHelpView() = default;
  // The widget this view is (deleting it deletes the view).
  virtual QWidget* widget() = 0;
  virtual void showUrl(const QUrl& url) = 0;
  // The text of a page, with no address of its own.
  virtual void showHtml(const QString& html) = 0;
  virtual QUrl url() const = 0;
  // The page's markup and its plain text, handed over when ready.
  virtual void fetchHtml(std::function<void(const QString&)> done) = 0;
  virtual void fetchText(std::function<void(const QString&)> done) = 0;
  // Queued to context: a page loaded; a link clicked (then not followed:
  // only views made with linksToOwner).
  virtual void onLoadFinished(QObject* context, std::function<void()> slot) = 0;
  virtual void onLinkClicked(QObject* context, std::function<void(const QUrl&)> slot) = 0;
};

// A new view (linksToOwner: clicked links go to onLinkClicked). The widget
// carries the view in its property "kvnHelpView".
kvnHelpView* kvnMakeHelpView(QWidget* parent, bool linksToOwner = false);
// The view a widget or its page is, else null.
kvnHelpView* kvnHelpViewOf(const QObject* object);
// Whether the web view's library is loaded.
bool kvnWebHelpViewsLoaded();

// What the web view's library exports.
using kvnHelpViewFactory = kvnHelpView* (*)(QWidget* parent, bool linksToOwner);
#define KVN_HELP_VIEW_FACTORY "kvnCreateWebHelpView"

#endif
