#ifndef Z3UUI_QDOUBLESPINBOXEX_H
#define Z3UUI_QDOUBLESPINBOXEX_H

#include <QDoubleSpinBox>

namespace z3uUi {

// A QDoubleSpinBox whose display precision may be lower than the precision of
// its value: decimals() rounds the value (8 for property rows), displayDecimals()
// is what the field shows. Committing the field without typing keeps the full
// value instead of reading back the shortened text.
//
// valueEdited() is emitted on every value change the user makes (typing,
// arrow keys, the step buttons); editCommitted(this) once when such an edit is
// committed (Return or focus loss). Changes made through setValue() emit neither.
class QDoubleSpinBoxEx : public QDoubleSpinBox
{
  Q_OBJECT
public:
  explicit QDoubleSpinBoxEx(QWidget* parent = nullptr);

  // Decimals shown; -1 shows decimals().
  void setDisplayDecimals(int decimals);
  int displayDecimals() const { return m_displayDecimals; }

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  void stepBy(int steps) override;

signals:
  void editCommitted(QWidget* widget);
  void valueEdited();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void onValueChanged(double value);
  void onEditingFinished();

  int m_displayDecimals = -1;
  int m_userInput = 0;      // depth of user input being handled
  bool m_edited = false;    // a user change not yet committed
  double m_lastValue = 0;
};

} // namespace z3uUi

#endif
