#include "kvnConsoleDock.h"

#include "kvnConsoleService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

kvnCommandLineEdit::kvnCommandLineEdit(QWidget* parent) : QLineEdit(parent) {}

void kvnCommandLineEdit::remember(const QString& line)
{
  if (!line.isEmpty() && (m_lines.isEmpty() || m_lines.last() != line))
    m_lines.append(line);
  m_position = m_lines.size();
}

void kvnCommandLineEdit::keyPressEvent(QKeyEvent* event)
{
  switch (event->key())
  {
  case Qt::Key_Escape:
    clear();
    emit cancelRequested();
    return;
  case Qt::Key_Up:
    if (m_position > 0)
      setText(m_lines.at(--m_position));
    return;
  case Qt::Key_Down:
    if (m_position + 1 < m_lines.size())
      setText(m_lines.at(++m_position));
    else
    {
      m_position = m_lines.size();
      clear();
    }
    return;
  default:
    QLineEdit::keyPressEvent(event);
  }
}

kvnConsoleDock::kvnConsoleDock(kvnConsoleService* console, QWidget* parent)
  : QDockWidget(tr("Command Line"), parent), m_console(console)
{
  setObjectName(QStringLiteral("kvnConsoleDock"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

  QWidget* body = new QWidget(this);
  QVBoxLayout* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  m_history = new QPlainTextEdit(body);
  m_history->setObjectName(QStringLiteral("kvnConsoleHistory"));
  m_history->setReadOnly(true);
  m_history->setMaximumBlockCount(5000);
  m_history->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(m_history, 1);

  m_panels = new QListWidget(body);
  m_panels->setObjectName(QStringLiteral("kvnConsoleToolPanels"));
  m_panels->setMaximumHeight(80);
  m_panels->hide();
  layout->addWidget(m_panels);

  // A panel taller than the dock scrolls: the command line stays in sight.
  m_panelScroll = new QScrollArea(body);
  m_panelScroll->setObjectName(QStringLiteral("kvnConsoleToolPanelScroll"));
  m_panelScroll->setFrameShape(QFrame::NoFrame);
  m_panelScroll->setWidgetResizable(true);
  m_panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_panelArea = new QWidget;
  m_panelArea->setObjectName(QStringLiteral("kvnConsoleToolPanelArea"));
  m_panelLayout = new QVBoxLayout(m_panelArea);
  m_panelLayout->setContentsMargins(0, 0, 0, 0);
  m_panelScroll->setWidget(m_panelArea);
  m_panelScroll->hide();
  layout->addWidget(m_panelScroll, 1);

  // The prompt wraps above the input line: however long, it never widens
  // the dock and the line keeps its place.
  m_prompt = new QLabel(tr("Command:"), body);
  m_prompt->setObjectName(QStringLiteral("kvnConsolePrompt"));
  m_prompt->setWordWrap(true);
  m_prompt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_line = new kvnCommandLineEdit(body);
  m_line->setObjectName(QStringLiteral("kvnConsoleLine"));
  layout->addWidget(m_prompt);
  layout->addWidget(m_line);
  body->setMinimumSize(320, 110);
  setWidget(body);

  connect(m_line, &QLineEdit::returnPressed, this, &kvnConsoleDock::lineEntered);
  // Esc ends the running command or the waiting prompt of one run outside
  // the console (the grip stretch); with none, it clears the selection.
  connect(m_line, &kvnCommandLineEdit::cancelRequested, this, [this]() {
    if (m_console->activeCommandName(nullptr).isEmpty() &&
        m_console->pendingPrompt(nullptr).kind == IkvnPendingPrompt::kNone)
    {
      if (OdRxObject* db = m_console->currentDatabase())
        m_console->clearSelection(db);
    }
    else
      m_console->cancelRunningCommand(nullptr);
  });
}

void kvnConsoleDock::lineEntered()
{
  const QString text = m_line->text();
  const bool secret = m_line->echoMode() != QLineEdit::Normal;
  m_line->clear();
  if (!secret)
    m_line->remember(text);
  m_console->typedLine(text);
}

void kvnConsoleDock::appendLine(const QString& text, bool error)
{
  if (error)
    m_history->appendHtml(QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(text.toHtmlEscaped()));
  else
    m_history->appendPlainText(text);
  m_history->verticalScrollBar()->setValue(m_history->verticalScrollBar()->maximum());
}

void kvnConsoleDock::setPrompt(const QString& prompt)
{
  m_prompt->setText(prompt.isEmpty() ? tr("Command:") : prompt);
}

void kvnConsoleDock::setSecretInput(bool secret)
{
  m_line->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
}

void kvnConsoleDock::setToolPanelAreaVisible(bool visible)
{
  m_panelScroll->setVisible(visible);
}

void kvnConsoleDock::setToolPanels(const QStringList& descriptions)
{
  m_panels->clear();
  m_panels->addItems(descriptions);
  m_panels->setVisible(!descriptions.isEmpty());
}
