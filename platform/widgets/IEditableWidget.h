#ifndef Z3UUI_IEDITABLEWIDGET_H
#define Z3UUI_IEDITABLEWIDGET_H

#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace z3uUi {

// The face every editor of the kit shows to the pages that use it. Pages find it
// on a signal's sender with qt_metacast("z3uUi.IEditableWidget").
//
// Contract: valueChanged() is emitted after each user edit; setValue() emits it
// when the value really changes and never when the new value equals the current
// one, so two editors that mirror each other do not loop. setValue() answers
// false, and keeps the value, when it cannot take what it is given.
class IEditableWidget
{
public:
  // A signal in every implementation (declared under "signals:" there).
  virtual void valueChanged() = 0;
  virtual QVariant getValue() const = 0;
  virtual bool setValue(const QVariant& value) = 0;
  virtual ~IEditableWidget() = default;
  // The widget that pages show, hide, enable, focus and block: the whole labelled
  // editor for the labelled kinds, the wrapped widget for the wrapper.
  virtual QWidget* getWidget() = 0;
  // True when getWidget() is a composite of a label and a field.
  virtual bool isLayoutWidget() const = 0;
  virtual QString name() const = 0;
  virtual QString tooltip() const = 0;

  static IEditableWidget* fromObject(QObject* object);
};

} // namespace z3uUi

Q_DECLARE_INTERFACE(z3uUi::IEditableWidget, "z3uUi.IEditableWidget")

inline z3uUi::IEditableWidget* z3uUi::IEditableWidget::fromObject(QObject* object)
{
  return object ? static_cast<IEditableWidget*>(object->qt_metacast("z3uUi.IEditableWidget")) : nullptr;
}

#endif
