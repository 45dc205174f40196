#ifndef ODQ_PROPERTY_DIALOG_H
#define ODQ_PROPERTY_DIALOG_H

// A dialog with a vertical box layout that property pages and small prompts
// are put into. execDialog runs it modally; without a display (offscreen
// platform or KVN_HEADLESS set) it never blocks: the headless handler, when
// one is installed, fills and answers it, else it is cancelled.
#include <QDialog>
#include <QDialogButtonBox>
#include <QList>
#include <QPointer>
#include <QSharedPointer>

#include <functional>

class QBoxLayout;
class QVBoxLayout;
class OdqPropertyDialog;

// Told of every button clicked in a property dialog; true when it handled it.
class OdqIOnButtonClickedAlgo
{
public:
  virtual ~OdqIOnButtonClickedAlgo() = default;
  virtual bool onButtonClicked(QDialogButtonBox::ButtonRole role, QAbstractButton* button,
                               OdqPropertyDialog* dialog) = 0;
};

class OdqPropertyDialog : public QDialog
{
  Q_OBJECT

public:
  explicit OdqPropertyDialog(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OdqPropertyDialog() override;

  // Adds the widget to the top layout; the dialog owns it.
  QWidget* addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
  void removeWidget(QWidget* widget);
  // Adds a button box: accepted closes with acceptance, rejected with rejection;
  // every click also goes to onButtonBoxClicked. No buttons: no box (null).
  QDialogButtonBox* addButtonBox(QDialogButtonBox::StandardButtons buttons);

  QVBoxLayout* boxLayout() const { return m_layout; }
  // Nested layouts: widgets go into the top one; the box layout is the bottom.
  // Without a layout a box of the other direction than the top one is made.
  QBoxLayout* pushLayout(QBoxLayout* layout = nullptr, int stretch = 0);
  QBoxLayout* popLayout();
  QBoxLayout* topLayout() const;

  // The handler asked for every button; the dialog keeps it while set.
  void setButtonHandler(const QSharedPointer<OdqIOnButtonClickedAlgo>& handler) { m_buttonHandler = handler; }
  QSharedPointer<OdqIOnButtonClickedAlgo> buttonHandler() const { return m_buttonHandler; }

  // While false (the default) Escape does nothing in the dialog, and Return
  // and Enter only press its default button (nothing without one).
  void setDefaultKeysEnabled(bool enabled) { m_defaultKeys = enabled; }
  bool defaultKeysEnabled() const { return m_defaultKeys; }

  // Runs the dialog as execDialog does: never blocking without a display.
  int exec() override;

  // Whether dialogs must not block (no display, or KVN_HEADLESS set).
  static bool isHeadless();
  // False when a dialog run now could only count as cancelled: headless, and
  // no handler set to answer it.
  static bool canBeAnswered();
  // Answers headless dialogs (1 accepts, 0 rejects); an empty handler cancels them.
  using HeadlessHandler = std::function<int(OdqPropertyDialog*)>;
  static void setHeadlessHandler(HeadlessHandler handler);
  // Answers every other headless dialog run through execDialog (choosers,
  // colour dialogs); an empty handler cancels them.
  using DialogHandler = std::function<int(QDialog*)>;
  static void setDialogHandler(DialogHandler handler);

signals:
  // The role of a button of the dialog's button box, for each click.
  void buttonBoxClicked(QDialogButtonBox::ButtonRole role);

public slots:
  void onButtonBoxClicked(QAbstractButton* button);

protected:
  // A style change gives the dialog its parent's (or the main window's)
  // window colour behind its text fields too.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool hasDefaultButton() const;
  QVBoxLayout* m_layout;
  QList<QPointer<QBoxLayout>> m_layouts;
  QPointer<QDialogButtonBox> m_buttonBox;
  QSharedPointer<OdqIOnButtonClickedAlgo> m_buttonHandler;
  bool m_defaultKeys = false;
};

// The role travels in signals (queued ones too) and in QVariants.
Q_DECLARE_METATYPE(QDialogButtonBox::ButtonRole)

// Adjusts the dialog's size, moves it fully onto its screen and runs it
// modally; 1 when accepted, 0 when rejected, and a code above 1 that a dialog
// other than a property dialog ended with (done(2)) as it is.
int execDialog(QDialog* dialog);

#endif
