#ifndef KVN_PROGRESS_WINDOWS_H
#define KVN_PROGRESS_WINDOWS_H

// The two waiting windows of the application: a frameless page with a text
// and an animated picture over the main window, and a busy progress dialog
// that closes itself once the caller's done flag turns true.

#include "IkvnMessages.h"

#include <QPointer>
#include <QProgressDialog>
#include <QTextBrowser>
#include <QString>

#include <functional>

class QTimer;

class kvnProgressWindowEx : public IkvnProgressWindow
{
public:
  // The flag has no effect on the window.
  explicit kvnProgressWindowEx(const QString& text);
  ~kvnProgressWindowEx() override;

  void setText(const QString& text) override;

  QTextBrowser* browser() const { return m_browser.data(); }
  // The page for a palette's window colour.
  static QString pageTemplate(const QColor& window);

private:
  QPointer<QTextBrowser> m_browser;
  QString m_template;
};

class kvnBusyProgressDialog : public QProgressDialog
{
  Q_OBJECT

public:
  // Without a cancel callback there is no cancel button. Deletes itself on close.
  kvnBusyProgressDialog(QWidget* parent, bool* doneFlag, std::function<void()> cancelCallback);

private:
  bool* m_done;
  std::function<void()> m_cancel;
  QTimer* m_timer;
  // Set once the dialog ends: closing it emits canceled again, which then calls nothing.
  bool m_ended = false;
};

#endif
