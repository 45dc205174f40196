/*
 * Lets QGroupBox paint itself, then covers its check indicator and draws a radio indicator in the
 * same rectangle; clicks and the checked state stay those of QGroupBox.
 */
#include "kvnQRadioGroupBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

kvnQRadioGroupBox::kvnQRadioGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
  setCheckable(true);
}

void kvnQRadioGroupBox::paintEvent(QPaintEvent* event)
{
  QGroupBox::paintEvent(event);
  QStyleOptionGroupBox box;
  initStyleOption(&box);
  const QRect indicator = style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, this);
  if (indicator.isEmpty())
    return;
  QPainter painter(this);
  // The check indicator is already painted, so it is wiped first, or its corners would show around
  // the round button.
  painter.fillRect(indicator, palette().color(QPalette::Window));
  QStyleOptionButton radio;
  radio.initFrom(this);
  radio.rect = indicator;
  radio.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
  if (!isEnabled())
    radio.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, &painter, this);
}
