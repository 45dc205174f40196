#ifndef IQ_PROP_CONTROL_H
#define IQ_PROP_CONTROL_H

// Property controls: widgets that edit one row of a property model. Pages,
// tool panels, grids and palette editors talk to them through IqPropControl
// only: bind to a row, show a value, read it back, learn of the user's edit
// through propEdited(QWidget*).
//
// Notification modes: the row option "notifymode" exactly "1" reports every
// change through a queued connection; anything else reports once when the
// edit is finished.
#include "QDoubleSpinBoxEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

class QSlider;
class QSpinBox;

class IqPropControl
{
public:
  virtual ~IqPropControl() = default;

  virtual QModelIndex index() const = 0;
  virtual void setIndex(const QModelIndex& index) = 0;
  virtual QVariant value() const = 0;
  virtual void setValue(const QVariant& value) = 0;
  virtual void connectNotifications() = 0;
  void connectSignals() { connectNotifications(); }
};

#define IqPropControl_iid "oda.IqPropControl"
Q_DECLARE_INTERFACE(IqPropControl, IqPropControl_iid)

// The control behind a widget, or null for a widget that is no control.
IqPropControl* propControlOf(QObject* object);

class OdqPropControlImpl : public IqPropControl
{
public:
  QModelIndex index() const override { return m_index; }
  // Binds the row; a row with a "drop_mimedata" option makes the widget accept drops.
  void setIndex(const QModelIndex& index) override;

protected:
  // The widget the control is; set by each control's constructor.
  QWidget* m_widget = nullptr;
  QPersistentModelIndex m_index;
};

// Whether the row selects immediate notification ("notifymode" exactly "1").
bool isImmediateNotifyMode(const QModelIndex& index);

// Puts a blank and the row's unit text after the value of a line edit or spin box.
void applyUnitSuffix(const QModelIndex& index, IqPropControl* control);

class OdqPropControlLineEdit : public QLineEdit, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlLineEdit(QWidget* parent = nullptr);

  QVariant value() const override { return text(); }
  // Shows the text without a report.
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

  // The unit text drawn after the value; blanks only count as none.
  void setSuffix(const QString& suffix);
  QString suffix() const { return m_suffix; }
  // Where the unit text is drawn (empty when none).
  QRect suffixRect() const;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString m_suffix;
  bool m_checkFocusOut = true;
  bool m_finishedSeen = false;
};

class OdqPropControlSpinBox : public QWidget, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlSpinBox(QWidget* parent = nullptr);

  QVariant value() const override;
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

  void setSingleStep(int step);
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setSuffix(const QString& suffix);
  QSpinBox* spinBox() const { return m_spinBox; }
  QSlider* slider() const { return m_slider; }

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }

protected:
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void onSpinBoxChanged(int value);
  void onSliderChanged(int value);
  void copyRange();

  QSlider* m_slider;
  QSpinBox* m_spinBox;
};

class OdqPropControlDoubleSpinBox : public z3uUi::QDoubleSpinBoxEx, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlDoubleSpinBox(QWidget* parent = nullptr);

  QVariant value() const override { return QDoubleSpinBox::value(); }
  // A value that is no number leaves the shown number as it is.
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }

protected:
  void wheelEvent(QWheelEvent* event) override;
};

class OdqPropControlComboBox : public QComboBox, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlComboBox(QWidget* parent = nullptr);

  QVariant value() const override { return currentText(); }
  // Selects the item of exactly that text (or puts the text into the line
  // edit of an editable list); the change it causes is not reported.
  void setValue(const QVariant& value) override;
  void connectNotifications() override;
  // Replaces all items without a report.
  virtual void setItems(const QStringList& texts, const QStringList& iconPaths = QStringList());
  void showPopup() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent();
  void wheelEvent(QWheelEvent* event) override;

private:
  int m_lastIndex = -1;
  QString m_lastText;
};

class OdqPropControlMaterialComboBox : public OdqPropControlComboBox
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlMaterialComboBox(QWidget* parent = nullptr) : OdqPropControlComboBox(parent) {}
};

class OdqPropControlFontComboBox : public QFontComboBox, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlFontComboBox(QWidget* parent = nullptr);

  QVariant value() const override { return currentText(); }
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent(const QFont& font);
  void wheelEvent(QWheelEvent* event) override;

private:
  int m_lastIndex = -1;
  QString m_lastFamily;
};

class OdqPropControlButton : public QPushButton, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  OdqPropControlButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
  explicit OdqPropControlButton(const QString& text, QWidget* parent = nullptr);
  explicit OdqPropControlButton(QWidget* parent = nullptr);

  QVariant value() const override { return isCheckable() ? isChecked() : true; }
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
};

class OdqPropControlRadioButton : public QRadioButton, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlRadioButton(const QString& text, QWidget* parent = nullptr);
  explicit OdqPropControlRadioButton(QWidget* parent = nullptr);

  QVariant value() const override { return isCheckable() ? isChecked() : true; }
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
};

class OdqPropControlCheckBox : public QCheckBox, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlCheckBox(const QString& text, QWidget* parent = nullptr);

  QVariant value() const override { return int(checkState()); }
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
};

class OdqPropControlButtonsBar : public QToolBar, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlButtonsBar(QWidget* parent = nullptr);

  QVariant value() const override { return m_value; }
  // Stores the text; the bar shows no current choice.
  void setValue(const QVariant& value) override { m_value = value.toString(); }
  void connectNotifications() override;
  virtual void setItems(const QStringList& texts, const QStringList& iconPaths = QStringList());
  // The first action the pointer enters after this is taken as the choice.
  void setSelectOnFirstHover(bool select) { m_selectOnHover = select; }
  bool selectOnFirstHover() const { return m_selectOnHover; }

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }

private slots:
  void onActionTriggered(QAction* action);
  void onActionHovered(QAction* action);

private:
  QString m_value;
  bool m_selectOnHover = false;
};

class OdqPropControlHtmlLabel : public QLabel, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlHtmlLabel(const QString& text, QWidget* parent = nullptr);

  QVariant value() const override { return text(); }
  // Shows the text; a drop is reported by the drop handler, not here.
  void setValue(const QVariant& value) override { setText(value.toString()); }
  void connectNotifications() override {}

signals:
  void propEdited(QWidget* pWidget);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  // The drop becomes the value "drop_data:<action>:<handle>" and is reported
  // while it lasts; the handle resolves through kvnLiveDrops only then.
  void dropEvent(QDropEvent* event) override;
};

#endif
