#ifndef KVN_TYPED_FILE_PATH_H
#define KVN_TYPED_FILE_PATH_H

// File and folder choosers answered at the console. A chooser opened while the
// console's input is typed (a script, the words after a command, a run
// without a window) asks "<caption>:" at the console prompt instead of
// showing a dialog, so that a script answers it on its next line as it
// answers every other question; the dialogs' own choosers ("..." beside a
// field, an Import button) ask this first.
#include <QString>

enum class kvnTypedPathKind
{
  OpenFile,
  SaveFile,
  Folder
};

// True when the console asked (path is its answer); false when a dialog
// should ask. A cancel at the prompt ends the command (OdEdCancel).
bool kvnAskTypedFilePath(const QString& caption, QString& path, kvnTypedPathKind kind = kvnTypedPathKind::OpenFile);
// Whether a script answers a chooser that opens now: a line of it or a word
// of the command waits, or the program's own script (KVN_CONSOLE_SCRIPT) runs
// where nobody sees a dialog. Otherwise the person at the display chooses.
bool kvnScriptAnswersChooser();
// The same for a chooser inside a dialog: a cancel at the prompt is the
// chooser's Cancel (path empty), and the dialog goes on.
bool kvnDialogTypedFilePath(const QString& caption, QString& path,
                            kvnTypedPathKind kind = kvnTypedPathKind::OpenFile);

#endif
