/*
 * Takes a document through a temporary file, an outside editor and back, and reports the result as
 * an outcome with text or a message. Each step returns early on failure, and the local
 * QTemporaryDir removes the folder on each way out.
 */
#include "kvnRtfEditing.h"

#include "IkvnMainWindow.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

kvnRtfEdit kvnEditInDocumentEditor(const QString& document)
{
  kvnRtfEdit edit;
  QTemporaryDir folder;
  const QString path = folder.isValid() ? QDir(folder.path()).filePath(QStringLiteral("mtext.rtf")) : QString();
  QFile out(path);
  const QByteArray bytes = document.toUtf8();
  // Nothing is opened when the path is empty. The size is compared in UTF-8 bytes, not characters,
  // and the flush brings out write errors, such as a full disk, before the editor starts.
  if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
      !out.flush())
  {
    edit.outcome = kvnRtfEdit::kNotWritten;
    edit.message = QObject::tr("The document for the text editor could not be written: %1")
                     .arg(path.isEmpty() ? folder.errorString() : out.errorString());
    return edit;
  }
  // Closed first, so that the editor can open and replace the file on systems that lock open
  // files.
  out.close();
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  if (!app || !app->openInDocumentEditor(path, true))
  {
    edit.outcome = kvnRtfEdit::kNoEditor;
    edit.message = QObject::tr("The text editor could not be started.");
    return edit;
  }
  QFile in(path);
  // The outcome still has its initial value kUnchanged here, so a missing or unreadable file
  // counts as no edit.
  if (!in.exists() || !in.open(QIODevice::ReadOnly))
    return edit;
  const QString result = QString::fromUtf8(in.readAll());
  if (!result.isEmpty() && result != document)
  {
    edit.outcome = kvnRtfEdit::kChanged;
    edit.text = result;
  }
  return edit;
}
