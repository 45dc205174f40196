#ifndef ODQ_TYPED_DIALOG_H
#define ODQ_TYPED_DIALOG_H

// A modal dialog answered at the console, where a script or the command's
// words answer it (the one way for every dialog: property dialogs give their
// rows, other dialogs their check boxes, radio buttons, lists, number and text
// fields). What the dialog shows is listed; each line is "name=value" for an
// option, a button's text, or Enter for its default button; a cancelled
// prompt is its Cancel. The dialog is never shown.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QDialog;

struct OdqTypedOption
{
  QString title;        // as the dialog shows it
  QString key;          // the name a line types
  QStringList aliases;  // other names taken for it
  QString value;        // the value shown
  QStringList choices;  // the values it offers, when a list
  // Takes a typed value; false when the option refuses it.
  std::function<bool(const QString&)> set;
};

struct OdqTypedDialogParts
{
  // Read again after every answer: an answer may change the others.
  std::function<QList<OdqTypedOption>()> options;
  // The buttons that can be pressed now, and the one Enter presses (none:
  // Enter cancels); read again after every answer too.
  std::function<QList<QAbstractButton*>(QAbstractButton*& enter)> buttons;
};

// Whether a dialog run now is answered at the console: without a display
// when no test's handler answers it and the start-up script runs, with one
// while a script's lines or the command's words wait.
bool odqDialogAnswersTyped();

// Runs the dialog's questions at the console until it is done; the code it
// finished with, 0 when cancelled.
int odqAnswerDialogTyped(QDialog* dialog, const OdqTypedDialogParts& parts);

// The parts of a dialog of plain widgets. An option's name is the widget's
// object name, else its text (check boxes, radio buttons, checkable groups),
// else the text of its label (a buddy, or the label before it in its layout).
OdqTypedDialogParts odqWidgetDialogParts(QDialog* dialog);

#endif
