#ifndef KVN_LINE_TYPING_H
#define KVN_LINE_TYPING_H

// Typing into a prompt's line edit: the next of the lines with Return, or
// Esc once none is left.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

// Says whether a line went (false: Esc was pressed).
inline bool kvnTypeNextLine(QLineEdit* edit, QStringList& lines)
{
  if (lines.isEmpty())
  {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &escape);
    return false;
  }
  edit->setText(lines.takeFirst());
  emit edit->returnPressed();
  return true;
}

#endif
