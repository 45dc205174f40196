#ifndef Z3UUI_QLABELEDWIDGETS_H
#define Z3UUI_QLABELEDWIDGETS_H

#include "IEditableWidget.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

namespace z3uUi {

class QDoubleSpinBoxEx;

// A label and an editor field side by side (or the label above), offering
// IEditableWidget. Subclasses emit valueChanged() after a user edit of the field
// and after a setValue() that changed the value; setValue() compares first.
class QLabeledWidgetBase : public QWidget, public IEditableWidget
{
  Q_OBJECT
  Q_INTERFACES(z3uUi::IEditableWidget)
public:
  QLabeledWidgetBase(const QString& name, const QString& label, QWidget* parent);

  QWidget* getWidget() override { return this; }
  bool isLayoutWidget() const override { return true; }
  QString name() const override { return m_name; }
  QString tooltip() const override { return toolTip(); }

  QLabel* labelWidget() const { return m_label; }
  QWidget* editorWidget() const { return m_editor; }
  void setLabelAbove(bool above);
  bool isLabelAbove() const;

signals:
  void valueChanged() override;

protected:
  void setEditor(QWidget* editor);
  // True while setValue() writes into the field, so field signals are not taken for edits.
  bool isStoring() const { return m_storing > 0; }
  struct StoreGuard
  {
    explicit StoreGuard(QLabeledWidgetBase* w) : m_w(w) { ++m_w->m_storing; }
    ~StoreGuard() { --m_w->m_storing; }
    QLabeledWidgetBase* m_w;
  };

private:
  QString m_name;
  QLabel* m_label = nullptr;
  QWidget* m_editor = nullptr;
  QBoxLayout* m_layout = nullptr;
  int m_storing = 0;
};

// Single-line text; value: the text.
class QLabeledTextEdit : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QLabeledTextEdit(const QString& name, const QString& label, const QString& text = QString(),
                   QWidget* parent = nullptr);
  QVariant getValue() const override;
  bool setValue(const QVariant& value) override;
  QLineEdit* lineEdit() const { return m_edit; }

private:
  QLineEdit* m_edit;
};

// A key sequence; value: the sequence in portable text ("Ctrl+Q"), empty for none.
class QLabeledKeySequenceEdit : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QLabeledKeySequenceEdit(const QString& name, const QString& label, const QString& text = QString(),
                          QWidget* parent = nullptr);
  QVariant getValue() const override;
  // Refuses text that is no key sequence.
  bool setValue(const QVariant& value) override;
  QKeySequenceEdit* keySequenceEdit() const { return m_edit; }

private:
  void onUserSequence();
  QKeySequenceEdit* m_edit;
  QString m_value;
};

// An icon picker over the image files of folders (searched with their subfolders;
// resource folders such as ":/icons/" too). Value: the chosen image's path. A
// path that is not among the listed files (another file, an expression) is kept
// as its own entry, so setValue() never loses it.
class QIconsSelectEditor : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QIconsSelectEditor(const QString& name, const QString& label, const QStringList& folders,
                     const QSize& iconSize, QWidget* parent = nullptr);
  QVariant getValue() const override { return m_value; }
  bool setValue(const QVariant& value) override;
  QListWidget* listWidget() const { return m_list; }
  QStringList iconPaths() const;

private:
  QListWidgetItem* addIcon(const QString& path, int row = -1);
  QListWidgetItem* findItem(const QString& path) const;
  void onCurrentItemChanged(QListWidgetItem* item);

  QListWidget* m_list;
  QString m_value;
};

// A combo box; value: the current index (-1 for none).
class QLabeledCombobox : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QLabeledCombobox(const QString& name, const QString& label, const QStringList& items = QStringList(),
                   int currentIndex = 0, QWidget* parent = nullptr);
  QVariant getValue() const override;
  // Refuses what is no whole number and indexes outside -1..count-1.
  bool setValue(const QVariant& value) override;
  QComboBox* comboBox() const { return m_combo; }
  QString currentText() const;
  // Selects the item with that text; false when there is none.
  bool setCurrentText(const QString& text);

signals:
  void currentTextChanged(const QString& text);

private:
  QComboBox* m_combo;
};

// A row of number fields with their own small labels. Value: the list of the
// field values (whole numbers when decimals is 0). setValue() takes a JSON array
// text ("[1, 2, 3]"), a QJsonArray or a list, with exactly one number per field
// inside the range; anything else is refused and the values are kept.
class QLabeledMultiSpinbox : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QLabeledMultiSpinbox(const QString& name, const QString& label, const QStringList& fieldLabels,
                       double minimum, double maximum, int decimals, double step,
                       const QVariant& values = QVariant(), QWidget* parent = nullptr);
  QVariant getValue() const override;
  bool setValue(const QVariant& value) override;
  int fieldCount() const { return m_spins.size(); }
  QDoubleSpinBox* spinBox(int field) const { return m_spins.value(field); }
  // The values as a JSON array text.
  QString toJson() const;

private:
  bool readValues(const QVariant& value, QVector<double>* out) const;
  void onFieldChanged();
  QVector<QDoubleSpinBox*> m_spins;
  int m_decimals;
};

// A real number. The last two construction values are the initial value and the
// single step; a step of 0 or less steps by one unit of the last shown decimal.
class QLabeledSpinbox : public QLabeledWidgetBase
{
  Q_OBJECT
public:
  QLabeledSpinbox(const QString& name, const QString& label, double minimum, double maximum, int decimals,
                  double value, double step, QWidget* parent = nullptr);
  QVariant getValue() const override;
  // Refuses what is no number and numbers outside the range.
  bool setValue(const QVariant& value) override;
  QDoubleSpinBoxEx* spinBox() const { return m_spin; }

private:
  QDoubleSpinBoxEx* m_spin;
};

// Wraps a QCheckBox (value: checked, a bool) or a QTextEdit (value: its plain
// text) so that it offers IEditableWidget. getWidget() is the wrapped widget:
// blocking its signals also silences the wrapper.
class QEditableWidgetWrapper : public QWidget, public IEditableWidget
{
  Q_OBJECT
  Q_INTERFACES(z3uUi::IEditableWidget)
public:
  QEditableWidgetWrapper(const QString& name, QWidget* widget, QWidget* parent = nullptr);

  QVariant getValue() const override;
  bool setValue(const QVariant& value) override;
  QWidget* getWidget() override { return m_widget; }
  bool isLayoutWidget() const override { return false; }
  QString name() const override { return m_name; }
  QString tooltip() const override;

signals:
  void valueChanged() override;

private:
  void onWidgetChanged();
  QString m_name;
  QPointer<QWidget> m_widget;
  QPointer<QCheckBox> m_check;
  QPointer<QTextEdit> m_text;
  int m_storing = 0;
};

} // namespace z3uUi

#endif
