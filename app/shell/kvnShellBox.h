#ifndef KVN_SHELL_BOX_H
#define KVN_SHELL_BOX_H

// Message boxes of the start-up and shutdown. Without a display (the
// offscreen platform) or with KVN_HEADLESS set a box would block scripts and
// tests, so its text goes to stderr and the log instead, and the box is noted
// in a list that tests read.
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

struct kvnShellBoxNote
{
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

// A box with one OK button, modal, or the stderr line when headless.
void kvnShowShellBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                     QWidget* parent = nullptr);

bool kvnShellIsHeadless();

// The boxes of the process so far (shown or not), oldest first.
QList<kvnShellBoxNote> kvnShellBoxes();
void kvnClearShellBoxes();

#endif
