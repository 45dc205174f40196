#ifndef ODQ_HOST_BOXES_H
#define ODQ_HOST_BOXES_H

// Message boxes of the host services. Without a display (offscreen platform
// or KVN_HEADLESS set) a box is not shown, so nothing blocks: it is noted in
// a list that tests read, and answered with its default button.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

struct OdqHostBox
{
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

// Shows the box modally (one OK button) and answers the button pressed.
QMessageBox::StandardButton odqShowHostBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QWidget* parent = nullptr);

// Whether boxes and dialogs must not block.
bool odqHostIsHeadless();

// A box that is not shown noted in the list, and in the log when logged.
void odqNoteHeadlessBox(QMessageBox::Icon icon, const QString& title, const QString& text, bool logged);

// The boxes noted while headless, oldest first; clearing starts a new list.
QList<OdqHostBox> odqHeadlessBoxes();
void odqClearHeadlessBoxes();

#endif
