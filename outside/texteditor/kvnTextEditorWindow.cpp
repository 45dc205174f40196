/*
 * The window puts a plain text editor over a document owned by the caller, which must outlive it.
 * The modified flag of the edit's own text document drives the title star, whether a save writes
 * anything and whether closing has something to settle. Both Close actions end in closeEvent,
 * which decides whether the window may go. The caller reads the outcome from the saved and
 * discarded flags afterwards.
 */
#include "kvnTextEditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>

kvnTextEditorWindow::kvnTextEditorWindow(kvnTextDocument& document, QWidget* parent)
  : QMainWindow(parent), m_document(document), m_edit(new QPlainTextEdit(this))
{
  setCentralWidget(m_edit);
  m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_edit->setPlainText(document.text());
  m_edit->document()->setModified(false);
  m_edit->setReadOnly(document.isReadOnly());
  if (document.isReadOnly())
    statusBar()->showMessage(document.readOnlyReason());

  QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
  QAction* save = fileMenu->addAction(tr("&Save"), this, [this] { saveNow(); });
  save->setShortcut(QKeySequence::Save);
  save->setEnabled(!document.isReadOnly());
  fileMenu->addSeparator();
  fileMenu->addAction(tr("Close &Without Saving"), this, [this] { closeWithoutSaving(); });
  QAction* close = fileMenu->addAction(tr("&Close"), this, &QWidget::close);
  close->setShortcut(QKeySequence::Close);

  // The signal comes only when the flag flips, not on each keystroke. It is connected after the
  // initial fill, hence the direct call that sets the first title.
  connect(m_edit->document(), &QTextDocument::modificationChanged, this, [this] { updateTitle(); });
  updateTitle();
  resize(800, 600);
}

void kvnTextEditorWindow::updateTitle()
{
  QString title = QFileInfo(m_document.path()).fileName();
  if (m_edit->document()->isModified())
    title += QLatin1Char('*');
  if (m_document.isReadOnly())
    title += tr(" (read-only)");
  setWindowTitle(title + QStringLiteral(" - kvnTextEditor"));
}

bool kvnTextEditorWindow::saveNow()
{
  if (!m_edit->document()->isModified())
    return true;
  QString error;
  if (!m_document.save(m_edit->toPlainText(), &error))
  {
    statusBar()->showMessage(error);
    // closeEvent shows this text in its dialog when the save fails.
    m_lastError = error;
    return false;
  }
  m_edit->document()->setModified(false);
  // This is not reset, so it stays true even if later changes are discarded.
  m_saved = true;
  statusBar()->showMessage(tr("Saved."), 3000);
  return true;
}

void kvnTextEditorWindow::closeWithoutSaving()
{
  if (m_edit->document()->isModified() &&
      QMessageBox::question(this, tr("Discard changes"),
                            tr("Close \"%1\" and discard your changes?").arg(m_document.path()),
                            QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Discard)
    return;
  // This must be set before close(), which runs closeEvent at once; otherwise the changes would be
  // saved.
  m_discardOnClose = true;
  close();
}

void kvnTextEditorWindow::closeEvent(QCloseEvent* event)
{
  if (m_discardOnClose || !m_edit->document()->isModified())
  {
    // Only real changes count as discarded, since main turns this flag into the exit code for a
    // failed save.
    m_discarded = m_discardOnClose && m_edit->document()->isModified();
    event->accept();
    return;
  }
  // Retry goes round the loop and saves again; a successful save leaves it and accepts the close.
  while (!saveNow())
  {
    const QMessageBox::StandardButton answer = QMessageBox::warning(
      this, tr("Save failed"), tr("%1\n\nYour changes are not saved. Discard them?").arg(m_lastError),
      QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Retry);
    if (answer == QMessageBox::Discard)
    {
      m_discarded = true;
      event->accept();
      return;
    }
    // Cancel keeps the window open with the changes still in the edit.
    if (answer != QMessageBox::Retry)
    {
      event->ignore();
      return;
    }
  }
  event->accept();
}
