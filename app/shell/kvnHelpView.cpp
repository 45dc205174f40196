// The help views: the web view from its library, loaded on first use; rich
// text when that library is missing or does not load.
#include "kvnHelpView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTextBrowser>
#include <QTimer>
#include <QVariant>

namespace {

const char* const kViewProperty = "kvnHelpView";

// Is the widget and the view at once, so widget() hands out the object itself and Qt's parent
// ownership covers both.
class kvnTextHelpView : public QTextBrowser, public kvnHelpView
{
public:
  kvnTextHelpView(QWidget* parent, bool linksToOwner) : QTextBrowser(parent)
  {
    // With links left to the owner the browser does not follow a click but still emits
    // anchorClicked, which onLinkClicked passes on.
    setOpenLinks(!linksToOwner);
    setOpenExternalLinks(false);
  }
  QWidget* widget() override { return this; }
  void showUrl(const QUrl& url) override
  {
    const QString scheme = url.scheme();
    // The text browser has no network access of its own, so for other schemes the address itself
    // is shown as text.
    if (scheme.isEmpty() || scheme == QLatin1String("qrc") || url.isLocalFile())
      setSource(url);
    else
      setPlainText(url.toString());
    m_url = url;
  }
  void showHtml(const QString& html) override
  {
    setHtml(html);
    m_url = QUrl();
  }
  QUrl url() const override { return m_url; }
  // Both fetches call done before they return, so a caller must have its state ready beforehand.
  void fetchHtml(std::function<void(const QString&)> done) override { done(toHtml()); }
  void fetchText(std::function<void(const QString&)> done) override { done(toPlainText()); }
  void onLoadFinished(QObject* context, std::function<void()> slot) override
  {
    connect(this, &QTextBrowser::sourceChanged, context, [slot](const QUrl&) { slot(); }, Qt::QueuedConnection);
  }
  void onLinkClicked(QObject* context, std::function<void(const QUrl&)> slot) override
  {
    connect(this, &QTextBrowser::anchorClicked, context, slot, Qt::QueuedConnection);
  }

private:
  QUrl m_url;
};

kvnHelpViewFactory webViewFactory()
{
  // Resolved once per run: a failure is remembered as well, so the warning appears once and later
  // views go straight to rich text. The QLibrary object going out of scope does not unload the
  // library, so the pointer stays valid.
  static const kvnHelpViewFactory factory = [] {
    // Only the one beside the program.
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvnWebHelpView")));
    auto f = reinterpret_cast<kvnHelpViewFactory>(library.resolve(KVN_HELP_VIEW_FACTORY));
    if (!f)
      qWarning("Help pages are shown as rich text: %s", qUtf8Printable(library.errorString()));
    return f;
  }();
  return factory;
}

// Tells that the factory was found, even if it then made no view.
bool s_loaded = false;

} // namespace

kvnHelpView* kvnMakeHelpView(QWidget* parent, bool linksToOwner)
{
  kvnHelpView* view = nullptr;
  if (kvnHelpViewFactory factory = webViewFactory())
  {
    s_loaded = true;
    view = factory(parent, linksToOwner);
  }
  if (!view)
    view = new kvnTextHelpView(parent, linksToOwner);
  // The interface is a second base of the text view, so its address differs from the widget's. The
  // property keeps the interface pointer itself, and kvnHelpViewOf must cast it back to exactly
  // this type.
  view->widget()->setProperty(kViewProperty, QVariant::fromValue(reinterpret_cast<quintptr>(view)));
  return view;
}

// Looks at the object and then at its parent, no further; null gives null.
kvnHelpView* kvnHelpViewOf(const QObject* object)
{
  // A page is a child of its view.
  for (int depth = 0; object && depth < 2; ++depth, object = object->parent())
  {
    const QVariant value = object->property(kViewProperty);
    if (value.isValid())
      return reinterpret_cast<kvnHelpView*>(value.value<quintptr>());
  }
  return nullptr;
}

bool kvnWebHelpViewsLoaded() { return s_loaded; }
