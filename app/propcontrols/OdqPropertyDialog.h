#ifndef ODQ_PROPERTY_DIALOG_H
#define ODQ_PROPERTY_DIALOG_H

// A dialog with a vertical box layout that property pages and small prompts
// are put into. execDialog runs it modally; without a display (offscreen
// platform or KVN_HEADLESS set) it never blocks: the headless handler, when
// one is installed, fills and answers it, else it is cancelled.
#include <QDialog>
#include <QDialogButtonBox>

#include <functional>

class QVBoxLayout;

class OdqPropertyDialog : public QDialog
{
  Q_OBJECT

public:
  explicit OdqPropertyDialog(QWidget* parent);
  ~OdqPropertyDialog() override;

  // Adds the widget to the box layout; the dialog owns it.
  QWidget* addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
  // Adds a button box: accepted closes with acceptance, rejected with rejection.
  QDialogButtonBox* addButtonBox(QDialogButtonBox::StandardButtons buttons);

  QVBoxLayout* boxLayout() const { return m_layout; }

  // Whether dialogs must not block (no display, or KVN_HEADLESS set).
  static bool isHeadless();
  // Answers headless dialogs (1 accepts, 0 rejects); an empty handler cancels them.
  using HeadlessHandler = std::function<int(OdqPropertyDialog*)>;
  static void setHeadlessHandler(HeadlessHandler handler);
  // Answers every other headless dialog run through execDialog (choosers,
  // colour dialogs); an empty handler cancels them.
  using DialogHandler = std::function<int(QDialog*)>;
  static void setDialogHandler(DialogHandler handler);

private:
  QVBoxLayout* m_layout;
};

// Adjusts the dialog's size, moves it fully onto its screen and runs it
// modally; 1 when accepted, 0 otherwise.
int execDialog(QDialog* dialog);

#endif
