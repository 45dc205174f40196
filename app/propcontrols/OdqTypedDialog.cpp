/*
 * Lets a dialog be answered by typed lines at the console instead of by mouse.
 * odqWidgetDialogParts() reads a dialog's widgets into named options, each with a setter, and into
 * buttons to press. odqAnswerDialogTyped() lists these, prompts for a line, and either presses the
 * button named or hands the value to the option's setter, until the dialog finishes or the prompt
 * is cancelled. Options and buttons are collected again on each turn, since an answer may change
 * what the dialog shows, and widgets are held through guarded pointers because an answer may also
 * delete them.
 */
#include "OdqTypedDialog.h"

#include "OdqPropertyDialog.h"

#include "IkvnConsole.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Gives a caption the form a user types: "&Save  as" becomes "Save as". Every ampersand goes, so
// "Save && Close" is typed as "Save Close".
QString plainText(QString text)
{
  return text.remove(QLatin1Char('&')).simplified();
}

// Whether a line's first word is a registered command ("_" and "." prefixes
// as the command line reads them).
bool namesCommand(const QString& line)
{
  // A first word with an equals sign, such as "scale=2", is a mistyped option and is not looked up
  // as a command.
  const QString word = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  if (word.isEmpty() || word.contains(QLatin1Char('=')))
    return false;
  try
  {
    return !odedRegCmds()->lookupCmd(OdString::fromQString(word)).isNull();
  }
  catch (const OdError&)
  {
    return false;
  }
}

// Leaves value untouched and returns false for a word it does not know; " Yes " sets true.
bool parseFlag(const QString& text, bool& value)
{
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("on"))
    value = true;
  else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no") ||
           t == QLatin1String("off"))
    value = false;
  else
    return false;
  return true;
}

QString flagText(bool value)
{
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The label just before the widget in a layout below the given one.
QLabel* labelBefore(QLayout* layout, QWidget* widget)
{
  if (!layout)
    return nullptr;
  // Holds the label of the item directly before the current one. Any other item resets it, so in a
  // row of label, edit, spin box the edit gets the label and the spin box gets none.
  QLabel* before = nullptr;
  for (int i = 0; i < layout->count(); ++i)
  {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget)
      return before;
    if (QLabel* found = labelBefore(item->layout(), widget))
      return found;
    before = qobject_cast<QLabel*>(item->widget());
  }
  return nullptr;
}

// A label's buddy is an explicit link and wins; the position in the parent's layout is only the
// fallback.
QString labelOf(QDialog* dialog, QWidget* widget)
{
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->buddy() == widget)
      return plainText(label->text());
  QWidget* parent = widget->parentWidget();
  const QLabel* label = parent ? labelBefore(parent->layout(), widget) : nullptr;
  return label ? plainText(label->text()) : QString();
}

// A widget's own name, when the dialog gave it one.
QString objectKey(const QWidget* widget)
{
  const QString name = widget->objectName();
  return name.startsWith(QLatin1String("qt_")) ? QString() : name;
}

// Visibility is asked relative to the dialog, so it holds for a dialog that is not shown itself,
// while widgets on a hidden tab page drop out.
bool answerable(QDialog* dialog, QWidget* widget)
{
  return widget->isVisibleTo(dialog) && widget->isEnabled();
}

// The object name is the key where there is one, and the shown text becomes an alias: "scaleBox"
// labelled "Scale" answers to both. Without an object name the text is the key; a widget with
// neither is left out, as nothing could be typed for it.
void addOption(QList<OdqTypedOption>& options, QWidget* widget, const QString& shown, OdqTypedOption option)
{
  const QString key = objectKey(widget);
  option.title = shown.isEmpty() ? key : shown;
  option.key = key.isEmpty() ? shown : key;
  if (!key.isEmpty() && !shown.isEmpty())
    option.aliases.append(shown);
  if (!option.key.isEmpty())
    options.append(option);
}

// A checkable widget's option: "true" or "false", turned by turn(widget, wanted)
// when it differs; taken when the widget then shows it.
template <class Widget, class Turn>
OdqTypedOption flagOption(Widget* widget, Turn turn)
{
  QPointer<Widget> held(widget);
  OdqTypedOption option;
  option.value = flagText(widget->isChecked());
  option.choices = QStringList{QStringLiteral("true"), QStringLiteral("false")};
  option.set = [held, turn](const QString& text) {
    bool wanted = false;
    if (!held || !parseFlag(text, wanted))
      return false;
    if (held->isChecked() != wanted)
      turn(held.data(), wanted);
    // Read back rather than assumed: clicking the checked radio button of an exclusive group
    // leaves it checked, so "false" is refused there.
    return held->isChecked() == wanted;
  };
  return option;
}

QList<OdqTypedOption> widgetOptions(QDialog* dialog)
{
  QList<OdqTypedOption> options;
  for (QWidget* widget : dialog->findChildren<QWidget*>())
  {
    if (!answerable(dialog, widget))
      continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
    {
      if (!button->isCheckable())
        continue;
      // Clicked, as a person does: the dialog hears what it listens to.
      addOption(options, widget, plainText(button->text()),
                flagOption(button, [](QAbstractButton* held, bool) { held->click(); }));
    }
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
    {
      if (!group->isCheckable())
        continue;
      // setChecked() does not emit clicked(), which the dialog may listen to, so it is emitted by
      // hand after the state has changed.
      addOption(options, widget, plainText(group->title()), flagOption(group, [](QGroupBox* held, bool wanted) {
                  held->setChecked(wanted);
                  emit held->clicked(wanted);
                }));
    }
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
    {
      QPointer<QComboBox> held(combo);
      OdqTypedOption option;
      option.value = combo->currentText();
      for (int i = 0; i < combo->count(); ++i)
        option.choices.append(combo->itemText(i));
      option.set = [held](const QString& text) {
        if (!held)
          return false;
        // MatchFixedString compares whole texts without regard to case. An entry that matches is
        // selected even in an editable box; only other text is typed into the edit field.
        int index = held->findText(text.trimmed(), Qt::MatchFixedString);
        if (index < 0 && held->isEditable())
        {
          held->setEditText(text.trimmed());
          return true;
        }
        if (index < 0)
          return false;
        held->setCurrentIndex(index);
        return true;
      };
      addOption(options, widget, labelOf(dialog, widget), option);
    }
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
    {
      QPointer<QAbstractSpinBox> held(spin);
      OdqTypedOption option;
      option.value = spin->text();
      option.set = [held](const QString& text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!held || !ok)
          return false;
        if (auto* whole = qobject_cast<QSpinBox*>(held.data()))
        {
          // The last test refuses fractions instead of rounding them: 2.5 rounds to 3, which
          // differs from 2.5, so the box keeps its value.
          if (value < whole->minimum() || value > whole->maximum() || value != double(qRound(value)))
            return false;
          whole->setValue(qRound(value));
          return true;
        }
        if (auto* real = qobject_cast<QDoubleSpinBox*>(held.data()))
        {
          if (!(value >= real->minimum() && value <= real->maximum()))
            return false;
          real->setValue(value);
          return true;
        }
        // Boxes of other kinds, such as date edits, are listed with their text but take no typed
        // value.
        return false;
      };
      addOption(options, widget, labelOf(dialog, widget), option);
    }
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
    {
      // The fields of lists and number boxes are theirs.
      if (qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) ||
          edit->isReadOnly())
        continue;
      QPointer<QLineEdit> held(edit);
      OdqTypedOption option;
      option.value = edit->text();
      option.set = [held](const QString& text) {
        if (!held)
          return false;
        // Validator and input mask can be asked only about text already in the field, so the old
        // text is kept and put back on refusal.
        const QString before = held->text();
        held->setText(text.trimmed());
        if (held->hasAcceptableInput())
          return true;
        held->setText(before);
        return false;
      };
      addOption(options, widget, labelOf(dialog, widget), option);
    }
  }
  return options;
}

// Tells of a close of the dialog: a dialog never shown is not rejected by
// it, as a shown one is.
class CloseWatch : public QObject
{
public:
  // The watch is a child of the dialog, so parent() doubles as the object watched and the watch
  // goes when the dialog does.
  explicit CloseWatch(QObject* dialog) : QObject(dialog) { dialog->installEventFilter(this); }
  bool closed = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == parent() && event->type() == QEvent::Close)
      closed = true;
    // The event is only noted; returning false lets the dialog handle its close as usual.
    return false;
  }
};

} // namespace

bool odqDialogAnswersTyped()
{
  IkvnConsole* console = getConsole();
  if (!console)
    return false;
  // Without a display a test's handler answers, else nobody but the typed
  // input can; with one a person answers unless a script or the command's
  // words are there to.
  return OdqPropertyDialog::isHeadless() ? !OdqPropertyDialog::canBeAnswered() : console->hasMoreTextInput();
}

OdqTypedDialogParts odqWidgetDialogParts(QDialog* dialog)
{
  OdqTypedDialogParts parts;
  if (!dialog)
    return parts;
  QPointer<QDialog> held(dialog);
  parts.options = [held]() { return held ? widgetOptions(held) : QList<OdqTypedOption>(); };
  parts.buttons = [held](QAbstractButton*& enter) {
    QList<QAbstractButton*> buttons;
    enter = nullptr;
    if (!held)
      return buttons;
    QAbstractButton* accepting = nullptr;
    QAbstractButton* named = nullptr;
    for (QAbstractButton* button : held->findChildren<QAbstractButton*>())
    {
      // Checkable buttons are options already, and a button without text has no name to type.
      if (button->isCheckable() || !answerable(held, button) || plainText(button->text()).isEmpty())
        continue;
      buttons.append(button);
      auto* push = qobject_cast<QPushButton*>(button);
      if (push && push->isDefault() && !enter)
        enter = button;
      auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
      if (!accepting && box && box->buttonRole(button) == QDialogButtonBox::AcceptRole)
        accepting = button;
      const QString text = plainText(button->text());
      if (!named && (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 ||
                     text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0))
        named = button;
    }
    // The button for an empty line is the first default push button, else the first with the
    // accept role in a button box, else the first reading "OK" or "Close". If none is found it
    // stays null, and an empty line then cancels.
    if (!enter)
      enter = accepting ? accepting : named;
    return buttons;
  };
  return parts;
}

// Returns the code the dialog finished with, or 0, the value of QDialog::Rejected, when it did not
// finish or no prompt could be had. The dialog is not deleted here.
int odqAnswerDialogTyped(QDialog* dialog, const OdqTypedDialogParts& parts)
{
  QPointer<QDialog> widget = dialog;
  IkvnConsole* console = getConsole();
  OdEdCommandContext* context = console ? console->commandContextOf(console->currentDatabase()) : nullptr;
  OdEdUserIO* io = context ? context->userIO() : nullptr;
  if (!widget || !io)
    return 0;
  bool finished = false;
  int result = 0;
  // The slot writes to locals by reference, so it must be disconnected before this function
  // returns while the dialog lives on.
  const QMetaObject::Connection done = QObject::connect(widget.data(), &QDialog::finished, widget.data(), [&](int code) {
    finished = true;
    result = code;
  });
  // A dialog its maker left without a title still names itself.
  auto* watch = new CloseWatch(widget);
  const QString title = widget->windowTitle().isEmpty() ? QCoreApplication::translate("OdqTypedDialog", "Dialog")
                                                        : widget->windowTitle();
  // Cleared after a press or a typed value so that the next turn prints the options again with
  // their new state.
  bool listed = false;
  try
  {
    while (widget && !finished)
    {
      const QList<OdqTypedOption> options = parts.options ? parts.options() : QList<OdqTypedOption>();
      QAbstractButton* enter = nullptr;
      const QList<QAbstractButton*> buttons = parts.buttons ? parts.buttons(enter) : QList<QAbstractButton*>();
      QStringList names;
      for (QAbstractButton* button : buttons)
        names.append(plainText(button->text()));
      if (!listed)
      {
        // What the dialog shows, as a person would read it.
        console->putMessage(title + QLatin1Char(':'));
        const QStringList texts = parts.texts ? parts.texts() : QStringList();
        for (const QString& text : texts)
          console->putMessage(QStringLiteral("  ") + text);
        for (const OdqTypedOption& option : options)
        {
          // A checkable option prints as "  Bold = true (true|false)"; one titled "Scale" with the
          // key "scaleBox" prints as "  Scale [scaleBox] = 2".
          const QString choices =
            option.choices.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(option.choices.join(QLatin1Char('|')));
          // The name to type in brackets, where it is not the one shown.
          const QString name =
            option.key == option.title ? option.title : QStringLiteral("%1 [%2]").arg(option.title, option.key);
          console->putMessage(QStringLiteral("  %1 = %2%3").arg(name, option.value, choices));
        }
        listed = true;
        // A message: nothing to answer, its one button closes it (a page
        // shown whole, its one button the default, too). A next line naming
        // that button is its answer, as scripts written for the prompt have it.
        QString next;
        // The count is tested before names.first(), which needs a list that is not empty.
        const bool answered = console->peekTextInput(next) && buttons.size() == 1 &&
                              next.trimmed().compare(names.first(), Qt::CaseInsensitive) == 0;
        if (options.isEmpty() && buttons.size() == 1 && (!texts.isEmpty() || enter == buttons.first()) && !answered)
        {
          console->putMessage(QStringLiteral("%1: %2").arg(title, names.first()));
          buttons.first()->click();
          if (widget && !finished && watch->closed)
            widget->reject();
          break;
        }
      }
      // With the title "Export", buttons OK and Cancel and OK as default, this reads "Export:
      // name=value, or OK, Cancel <OK>:". The texts go in through a single arg() call, so a "%1"
      // inside a title is not replaced in turn.
      const QString prompt =
        QStringLiteral("%1: name=value, or %2 <%3>:")
          .arg(title, names.isEmpty() ? QStringLiteral("Enter") : names.join(QStringLiteral(", ")),
               enter ? plainText(enter->text()) : QStringLiteral("Cancel"));
      const QString answer =
        io->getString(OdString::fromQString(prompt), OdEd::kGstAllowSpaces).toQString().trimmed();
      // The dialog can finish or be deleted while the prompt waits. The plain button pointers
      // gathered above may dangle then, so this test comes before they are used.
      if (!widget || finished)
        break;
      if (answer.isEmpty() && !enter)
        break;
      // Buttons are matched before options, and the first match wins. An empty answer takes the
      // default button directly.
      QAbstractButton* pressed = answer.isEmpty() ? enter : nullptr;
      for (QAbstractButton* button : buttons)
        if (!pressed && plainText(button->text()).compare(answer, Qt::CaseInsensitive) == 0)
          pressed = button;
      if (pressed)
      {
        pressed->click();
        // Closed by its button: rejected, as a shown dialog is.
        if (widget && !finished && watch->closed)
          widget->reject();
        listed = false;
        continue;
      }
      // Only the first equals sign splits: "Scale = a=b" gives the name "Scale" and the value
      // "a=b". Without one, equals is -1 and left(-1) returns the whole line; the test for equals
      // > 0 below then refuses it, as it does "=5".
      const int equals = answer.indexOf(QLatin1Char('='));
      const QString name = answer.left(equals).trimmed();
      // Points into this turn's options list, so it must not be kept past the turn.
      const OdqTypedOption* found = nullptr;
      for (const OdqTypedOption& option : options)
      {
        bool named = option.key.compare(name, Qt::CaseInsensitive) == 0;
        for (const QString& alias : option.aliases)
          named = named || alias.compare(name, Qt::CaseInsensitive) == 0;
        if (equals > 0 && named)
        {
          found = &option;
          break;
        }
      }
      if (!found)
      {
        const QString refusal = QStringLiteral("\"%1\" is neither an option nor a button of %2.").arg(answer, title);
        // A line that names a command is the script moving on: refused as a
        // prompt refuses an answer, which cancels the dialog, so that the
        // lines after it run as commands. Any other line is passed over.
        if (namesCommand(answer))
          io->putError(OdString::fromQString(refusal));
        else
          console->putMessage(refusal);
        // The listing stays marked as done here: nothing changed, so only the prompt is repeated.
        continue;
      }
      // A setter returns false when it refuses the text. The value named in the message is the one
      // read at the start of this turn.
      if (!found->set || !found->set(answer.mid(equals + 1).trimmed()))
        console->putMessage(QStringLiteral("%1 keeps %2.").arg(found->title, found->value));
      listed = false;
    }
  }
  catch (const OdEdCancel&)
  {
    // Cancelled at the prompt: as the dialog's Cancel.
  }
  // If the dialog is gone, its connection and the watch, its child, went with it, and deleting the
  // watch again would be a double delete.
  if (widget)
  {
    QObject::disconnect(done);
    delete watch;
  }
  return finished ? result : 0;
}
