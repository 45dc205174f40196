/*
 * Shows that the program is busy, either in a frameless browser window or in a progress dialog
 * without a known end. The window puts its text into a page template built once, and runs pending
 * events after each change so that it can repaint while the caller is still working. The dialog
 * needs a running event loop instead: its timer polls the caller's flag and closes it when the
 * work is done.
 */
#include "kvnProgressWindows.h"
#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QTextBrowser>
#include <QTimer>

// The text's %1 must survive, so the colour is joined on with + and not filled in with arg(). Each
// part is padded to two digits: red 5 gives "05".
QString kvnProgressWindowEx::pageTemplate(const QColor& window)
{
  const QString hex = QStringLiteral("%1%2%3")
                        .arg(window.red(), 2, 16, QLatin1Char('0'))
                        .arg(window.green(), 2, 16, QLatin1Char('0'))
                        .arg(window.blue(), 2, 16, QLatin1Char('0'))
                        .toUpper();
  const QString colour = QStringLiteral("bgcolor=\"#") + hex + QLatin1Char('"');
  return QStringLiteral("<html><head><title>Please Wait</title></head><body ") + colour +
         QStringLiteral("><br/><table border=\"0\" align=\"center\" style=\"vertical-align:middle\"><tr><td></td>"
                        "<td align=\"center\">%1</td><td></td></tr><tr><td></td><td align=\"center\"><br/><br/>"
                        "<img align=middle src=':/resources/ajax-loader3.gif' width=\"600\"/></td><td></td></tr>"
                        "</table></body></html>");
}

kvnProgressWindowEx::kvnProgressWindowEx(const QString& text)
{
  m_template = pageTemplate(QApplication::palette().color(QPalette::Active, QPalette::Window));
  m_browser = new QTextBrowser;
  m_browser->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
  m_browser->setAttribute(Qt::WA_DeleteOnClose);
  m_browser->setWindowIcon(QApplication::windowIcon());
  m_browser->setHtml(m_template.arg(text));
  m_browser->show();
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
    if (QMainWindow* window = app->mainWindow())
      m_browser->setGeometry(window->geometry());
  m_browser->setHtml(m_template.arg(text));
  m_browser->update();
  if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
    app->processPendingEvents();
}

kvnProgressWindowEx::~kvnProgressWindowEx()
{
  if (m_browser) {
    m_browser->close();
    m_browser->deleteLater();
  }
}

void kvnProgressWindowEx::setText(const QString& text)
{
  if (!m_browser)
    return;
  m_browser->setHtml(m_template.arg(text));
  m_browser->update();
  if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
    app->processPendingEvents();
}

// The flag is borrowed and must outlive the dialog. With a null flag the timer never closes it.
kvnBusyProgressDialog::kvnBusyProgressDialog(QWidget* parent, bool* doneFlag, std::function<void()> cancelCallback)
  : QProgressDialog(parent), m_done(doneFlag), m_cancel(std::move(cancelCallback)), m_timer(new QTimer(this))
{
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  if (m_cancel)
    connect(this, &QProgressDialog::canceled, this, [this]() {
      // Closing a QProgressDialog emits canceled as well. m_ended is set before close(), so
      // finished work isn't reported as cancelled and the callback runs at most once.
      if (m_ended)
        return;
      m_ended = true;
      m_timer->stop();
      m_cancel();
      close();
    });
  else
    setCancelButton(nullptr);
  // An empty range makes the bar show activity instead of a percentage.
  setRange(0, 0);
  connect(m_timer, &QTimer::timeout, this, [this]() {
    if (m_done && *m_done) {
      m_ended = true;
      m_timer->stop();
      close();
    }
  });
  m_timer->start(200);
}
