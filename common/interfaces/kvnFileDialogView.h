#ifndef KVN_FILE_DIALOG_VIEW_H
#define KVN_FILE_DIALOG_VIEW_H

// The compact list form of Qt's non-native file dialog, shared by every
// file dialog of the program.
#include <QList>

class QFileDialog;

// Makes a non-native file dialog a compact list browser: "View Mode:" as
// the look-in label, no file name field, no history or parent buttons, a
// wrapping list, and splitter panes widened so the smallest is 150 or more.
void setupFileDialogView(QFileDialog* dialog);
inline void tuneFileDialog(QFileDialog* dialog) { setupFileDialogView(dialog); }
// The splitter rule alone: every pane multiplied by the whole part of
// 150 / smallest + 1 when the smallest open pane is below 150; panes of 0
// do not count, and all closed (or none) leave the sizes as they are.
QList<int> widenedSplitterSizes(const QList<int>& sizes);

#endif
