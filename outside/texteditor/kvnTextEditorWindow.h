#ifndef KVN_TEXT_EDITOR_WINDOW_H
#define KVN_TEXT_EDITOR_WINDOW_H

// The editor's window: the document's text in a plain text view (rich text
// files show their RTF source, which Qt cannot render). Closing saves the
// changes in place; a failed save asks whether to retry, discard or go on
// editing, and discarding is always asked first.
#include "kvnTextDocument.h"

#include <QMainWindow>

class QPlainTextEdit;

class kvnTextEditorWindow : public QMainWindow
{
  Q_OBJECT

public:
  explicit kvnTextEditorWindow(kvnTextDocument& document, QWidget* parent = nullptr);

  // Whether the last close saved changes, and whether changes were dropped.
  bool saved() const { return m_saved; }
  bool discarded() const { return m_discarded; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  bool saveNow();
  void closeWithoutSaving();
  void updateTitle();

  kvnTextDocument& m_document;
  QPlainTextEdit* m_edit = nullptr;
  bool m_saved = false;
  bool m_discarded = false;
  bool m_discardOnClose = false;
  QString m_lastError;
};

#endif
