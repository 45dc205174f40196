#include "QDoubleSpinBoxEx.h"

#include <QKeyEvent>

namespace z3uUi {

QDoubleSpinBoxEx::QDoubleSpinBoxEx(QWidget* parent)
  : QDoubleSpinBox(parent)
{
  m_lastValue = value();
  connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &QDoubleSpinBoxEx::onValueChanged);
  connect(this, &QAbstractSpinBox::editingFinished, this, &QDoubleSpinBoxEx::onEditingFinished);
}

void QDoubleSpinBoxEx::setDisplayDecimals(int decimals)
{
  m_displayDecimals = decimals < 0 ? -1 : decimals;
  // Setting the suffix again re-renders the text without touching the value.
  setSuffix(suffix());
}

QString QDoubleSpinBoxEx::textFromValue(double value) const
{
  const int shown = m_displayDecimals >= 0 ? qMin(m_displayDecimals, decimals()) : decimals();
  QString text = locale().toString(value, 'f', shown);
  if (!isGroupSeparatorShown())
    text.remove(locale().groupSeparator());
  // A tiny negative number rounded to zero reads as zero, not "-0.00".
  const QString zero = locale().toString(0.0, 'f', shown);
  if (text.startsWith(locale().negativeSign()) && text.mid(1) == zero)
    text = zero;
  return text;
}

double QDoubleSpinBoxEx::valueFromText(const QString& text) const
{
  // The field shows fewer decimals than the value holds: text that is still what
  // was displayed means the value itself, not its shortened form.
  const QString shown = textFromValue(value());
  const QString trimmed = text.trimmed();
  if (trimmed == shown || trimmed == (prefix() + shown + suffix()).trimmed())
    return value();
  return QDoubleSpinBox::valueFromText(text);
}

void QDoubleSpinBoxEx::stepBy(int steps)
{
  ++m_userInput;
  QDoubleSpinBox::stepBy(steps);
  --m_userInput;
}

void QDoubleSpinBoxEx::keyPressEvent(QKeyEvent* event)
{
  ++m_userInput;
  QDoubleSpinBox::keyPressEvent(event);
  --m_userInput;
}

void QDoubleSpinBoxEx::onValueChanged(double value)
{
  // Return re-reads the text and reports the value even when nothing changed.
  const bool changed = value != m_lastValue;
  m_lastValue = value;
  if (m_userInput <= 0 || !changed)
    return;
  m_edited = true;
  emit valueEdited();
}

void QDoubleSpinBoxEx::onEditingFinished()
{
  if (!m_edited)
    return;
  m_edited = false;
  emit editCommitted(this);
}

} // namespace z3uUi
