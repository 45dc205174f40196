#ifndef KVN_RTF_EDITING_H
#define KVN_RTF_EDITING_H

// A rich-text document edited in the outside text editor: written as UTF-8 to
// "mtext.rtf" in a fresh temporary folder of the process, the editor run on
// it and waited for, the file read back; the folder goes with the edit. The
// editor is started only on a file that was written.
#include <QString>

struct kvnRtfEdit
{
  enum Outcome
  {
    kChanged,     // text holds what the editor saved
    kUnchanged,   // the file came back the same, empty, unreadable or gone
    kNotWritten,  // no file could be written: the editor was not started
    kNoEditor     // the editor could not be started
  };
  Outcome outcome = kUnchanged;
  QString text;
  // What to tell the user for kNotWritten and kNoEditor.
  QString message;
};

kvnRtfEdit kvnEditInDocumentEditor(const QString& document);

#endif
