#ifndef KVN_CONSOLE_DOCK_H
#define KVN_CONSOLE_DOCK_H

// The command line dock: the history, the shown tool panels, the prompt with
// its keywords and the line the user types into (Enter runs or answers, Esc
// cancels, Up and Down walk the typed lines).
#include <QDockWidget>
#include <QLineEdit>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class kvnConsoleService;

class kvnCommandLineEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit kvnCommandLineEdit(QWidget* parent = nullptr);

  void remember(const QString& line);

signals:
  void cancelRequested();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QStringList m_lines;
  int m_position = 0;
};

class QScrollArea;
class QVBoxLayout;

class kvnConsoleDock : public QDockWidget
{
  Q_OBJECT

public:
  kvnConsoleDock(kvnConsoleService* console, QWidget* parent);

  void appendLine(const QString& text, bool error);
  // An empty prompt shows the idle "Command:".
  void setPrompt(const QString& prompt);
  // A secret prompt (a password) hides what is typed.
  void setSecretInput(bool secret);
  // One entry per shown tool panel; hidden when there is none.
  void setToolPanels(const QStringList& descriptions);

  QLineEdit* lineEdit() const { return m_line; }
  QPlainTextEdit* historyView() const { return m_history; }
  QLabel* promptLabel() const { return m_prompt; }
  QListWidget* toolPanelView() const { return m_panels; }
  // Where the property services lay the tool panels out (when they are there).
  QWidget* toolPanelArea() const { return m_panelArea; }
  QVBoxLayout* toolPanelLayout() const { return m_panelLayout; }
  // Shows or hides the area with the scroll area that holds it.
  void setToolPanelAreaVisible(bool visible);

private:
  void lineEntered();

  kvnConsoleService* m_console;
  QPlainTextEdit* m_history;
  QListWidget* m_panels;
  QScrollArea* m_panelScroll;
  QWidget* m_panelArea;
  QVBoxLayout* m_panelLayout;
  QLabel* m_prompt;
  kvnCommandLineEdit* m_line;
};

#endif
