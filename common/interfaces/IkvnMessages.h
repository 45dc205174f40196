#ifndef IKVN_MESSAGES_H
#define IKVN_MESSAGES_H

// What the program tells and asks the user for the modules: status-bar messages,
// message boxes, modal dialogs, busy and "please wait" windows.
// The application is the provider (kvnFindService<IkvnMessages>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdSharedPtr.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QtPlugin>

#include <functional>

// A "please wait" window showing a text; closed when its owner deletes it.
class IkvnProgressWindow
{
public:
  virtual ~IkvnProgressWindow() = default;
  virtual void setText(const QString& text) = 0;
  virtual void reserved() {}
};

#define KVN_MESSAGES_IID "kvn.IMessages"

class IkvnMessages
{
public:
  virtual ~IkvnMessages() = default;

  static constexpr const char* serviceId() { return KVN_MESSAGES_IID; }

  // A status-bar message of the main window for timeout ms (0: until replaced).
  virtual void showStatusMessage(const QString& text, int timeout) { (void)text; (void)timeout; }

  // A message box run modally, answering its result. closeAfter > 0: the box
  // fades out and closes itself after that many ms. Without a display the
  // box is logged and answered with its first button. A plain application
  // shows nothing and answers 0.
  virtual int messageBox(const QString& title, const QString& text, const QString& informative,
                         const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                         int closeAfter)
  {
    (void)title; (void)text; (void)informative; (void)detailed; (void)icon; (void)buttons; (void)closeAfter;
    return 0;
  }

  // Runs a module's own modal dialog as the program runs its dialogs: without
  // a display nobody could answer it, so it counts as cancelled (0) and
  // nothing blocks. A plain application runs it as it is.
  virtual int runModalDialog(QDialog* dialog) { return dialog ? dialog->exec() : 0; }

  // The modal text-style chooser of the current drawing: its "Set Current
  // Style" makes the chosen style the drawing's TEXTSTYLE. A plain
  // application shows nothing.
  virtual void showTextStyleDialog() {}
  void showTextStyles() { showTextStyleDialog(); }

  // The busy progress window over parent (the main window when null): it
  // closes itself once *done is true; a cancel button only with a callback.
  virtual void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
  {
    (void)label; (void)done; (void)cancel; (void)parent;
  }
  // The same busy window; the caller keeps the flag valid until the window closed.
  void showWaitingDialog(const QString& text, bool& done, std::function<void()> cancel, QWidget* parent)
  {
    showBusyProgress(text, &done, std::move(cancel), parent);
  }

  // A new "please wait" window; deleted with the last copy of the pointer.
  virtual OdSharedPtr<IkvnProgressWindow> createProgressWindow(const QString& title)
  {
    (void)title;
    return OdSharedPtr<IkvnProgressWindow>();
  }

  void showProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
  {
    showBusyProgress(label, done, std::move(cancel), parent);
  }
};

Q_DECLARE_INTERFACE(IkvnMessages, KVN_MESSAGES_IID)

// Runs a module's modal dialog as the program runs every one (answered at the
// console where a script answers, never waited on without a display); as it
// is where no application offers the service.
inline int kvnRunModalDialog(QDialog* dialog)
{
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  return messages ? messages->runModalDialog(dialog) : dialog ? dialog->exec() : 0;
}

#endif
