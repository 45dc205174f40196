#include "QLabeledWidgets.h"

#include "QDoubleSpinBoxEx.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTextEdit>
#include <QtDebug>

#include <cmath>

namespace z3uUi {

namespace {
// The value a spin box with these decimals would hold.
double roundTo(double value, int decimals)
{
  return QString::number(value, 'f', qMax(0, decimals)).toDouble();
}

bool readNumber(const QVariant& value, double* out)
{
  bool ok = false;
  const double v = value.toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  *out = v;
  return true;
}
} // namespace

// ---------------------------------------------------------------- base

QLabeledWidgetBase::QLabeledWidgetBase(const QString& name, const QString& label, QWidget* parent)
  : QWidget(parent)
  , m_name(name)
{
  setObjectName(name);
  m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_label = new QLabel(label, this);
  m_label->setVisible(!label.isEmpty());
  m_layout->addWidget(m_label);
}

void QLabeledWidgetBase::setEditor(QWidget* editor)
{
  m_editor = editor;
  m_layout->addWidget(editor, 1);
  m_label->setBuddy(editor);
  setFocusProxy(editor);
}

void QLabeledWidgetBase::setLabelAbove(bool above)
{
  m_layout->setDirection(above ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool QLabeledWidgetBase::isLabelAbove() const { return m_layout->direction() == QBoxLayout::TopToBottom; }

// ---------------------------------------------------------------- text

QLabeledTextEdit::QLabeledTextEdit(const QString& name, const QString& label, const QString& text, QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_edit(new QLineEdit(text, this))
{
  setEditor(m_edit);
  connect(m_edit, &QLineEdit::textEdited, this, [this] { emit valueChanged(); });
}

QVariant QLabeledTextEdit::getValue() const { return m_edit->text(); }

bool QLabeledTextEdit::setValue(const QVariant& value)
{
  if (value.isValid() && !value.canConvert<QString>())
    return false;
  const QString text = value.toString();
  if (text == m_edit->text())
    return true;
  m_edit->setText(text);
  emit valueChanged();
  return true;
}

// ---------------------------------------------------------------- key sequence

QLabeledKeySequenceEdit::QLabeledKeySequenceEdit(const QString& name, const QString& label, const QString& text,
                                                 QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_edit(new QKeySequenceEdit(this))
{
  setEditor(m_edit);
  if (!text.isEmpty() && !setValue(text))
    qWarning().noquote() << QStringLiteral("\"%1\" is no key sequence; the editor \"%2\" starts empty.").arg(text, name);
  connect(m_edit, &QKeySequenceEdit::keySequenceChanged, this, &QLabeledKeySequenceEdit::onUserSequence);
}

QVariant QLabeledKeySequenceEdit::getValue() const { return m_value; }

bool QLabeledKeySequenceEdit::setValue(const QVariant& value)
{
  if (value.isValid() && !value.canConvert<QString>())
    return false;
  const QString text = value.toString().trimmed();
  const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
  if (!text.isEmpty()) {
    if (sequence.isEmpty())
      return false;
    for (int i = 0; i < sequence.count(); ++i)
      if ((sequence[i] & ~int(Qt::KeyboardModifierMask)) == Qt::Key_unknown)
        return false;
  }
  const QString normalized = sequence.toString(QKeySequence::PortableText);
  if (normalized == m_value)
    return true;
  {
    StoreGuard guard(this);
    m_edit->setKeySequence(sequence);
  }
  m_value = normalized;
  emit valueChanged();
  return true;
}

void QLabeledKeySequenceEdit::onUserSequence()
{
  if (isStoring())
    return;
  const QString text = m_edit->keySequence().toString(QKeySequence::PortableText);
  if (text == m_value)
    return;
  m_value = text;
  emit valueChanged();
}

// ---------------------------------------------------------------- icons

QIconsSelectEditor::QIconsSelectEditor(const QString& name, const QString& label, const QStringList& folders,
                                       const QSize& iconSize, QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_list(new QListWidget(this))
{
  m_list->setViewMode(QListView::IconMode);
  m_list->setIconSize(iconSize);
  m_list->setGridSize(iconSize + QSize(8, 8));
  m_list->setResizeMode(QListView::Adjust);
  m_list->setMovement(QListView::Static);
  m_list->setUniformItemSizes(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  setEditor(m_list);

  static const QStringList filters = {QStringLiteral("*.png"), QStringLiteral("*.svg"), QStringLiteral("*.ico"),
                                      QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                      QStringLiteral("*.gif"), QStringLiteral("*.xpm")};
  QSet<QString> seen;
  for (const QString& folder : folders) {
    QStringList paths;
    QDirIterator it(folder, filters, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext())
      paths << QDir::cleanPath(it.next());
    paths.sort();
    for (const QString& path : paths)
      if (!seen.contains(path)) {
        seen.insert(path);
        addIcon(path);
      }
  }
  connect(m_list, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* current) { onCurrentItemChanged(current); });
}

QListWidgetItem* QIconsSelectEditor::addIcon(const QString& path, int row)
{
  auto* item = new QListWidgetItem(QIcon(path), QString());
  item->setData(Qt::UserRole, path);
  item->setToolTip(path);
  if (row < 0)
    m_list->addItem(item);
  else
    m_list->insertItem(row, item);
  return item;
}

QListWidgetItem* QIconsSelectEditor::findItem(const QString& path) const
{
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->data(Qt::UserRole).toString() == path)
      return m_list->item(i);
  return nullptr;
}

QStringList QIconsSelectEditor::iconPaths() const
{
  QStringList paths;
  for (int i = 0; i < m_list->count(); ++i)
    paths << m_list->item(i)->data(Qt::UserRole).toString();
  return paths;
}

bool QIconsSelectEditor::setValue(const QVariant& value)
{
  if (value.isValid() && !value.canConvert<QString>())
    return false;
  const QString path = value.toString();
  if (path == m_value)
    return true;
  {
    StoreGuard guard(this);
    if (path.isEmpty()) {
      m_list->setCurrentItem(nullptr);
      m_list->clearSelection();
    } else {
      QListWidgetItem* item = findItem(path);
      if (!item)
        item = addIcon(path, 0);
      m_list->setCurrentItem(item);
      m_list->scrollToItem(item);
    }
  }
  m_value = path;
  emit valueChanged();
  return true;
}

void QIconsSelectEditor::onCurrentItemChanged(QListWidgetItem* item)
{
  if (isStoring() || !item)
    return;
  const QString path = item->data(Qt::UserRole).toString();
  if (path == m_value)
    return;
  m_value = path;
  emit valueChanged();
}

// ---------------------------------------------------------------- combo box

QLabeledCombobox::QLabeledCombobox(const QString& name, const QString& label, const QStringList& items,
                                   int currentIndex, QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_combo(new QComboBox(this))
{
  setEditor(m_combo);
  m_combo->addItems(items);
  if (currentIndex >= -1 && currentIndex < m_combo->count())
    m_combo->setCurrentIndex(currentIndex);
  connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
    emit valueChanged();
    emit currentTextChanged(m_combo->currentText());
  });
}

QVariant QLabeledCombobox::getValue() const { return m_combo->currentIndex(); }

bool QLabeledCombobox::setValue(const QVariant& value)
{
  bool ok = false;
  const int index = value.toInt(&ok);
  if (!ok || index < -1 || index >= m_combo->count())
    return false;
  // An unchanged index makes QComboBox emit nothing, hence no valueChanged().
  m_combo->setCurrentIndex(index);
  return true;
}

QString QLabeledCombobox::currentText() const { return m_combo->currentText(); }

bool QLabeledCombobox::setCurrentText(const QString& text)
{
  const int index = m_combo->findText(text, Qt::MatchExactly);
  return index >= 0 && setValue(index);
}

// ---------------------------------------------------------------- multi spin box

QLabeledMultiSpinbox::QLabeledMultiSpinbox(const QString& name, const QString& label, const QStringList& fieldLabels,
                                           double minimum, double maximum, int decimals, double step,
                                           const QVariant& values, QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_decimals(qMax(0, decimals))
{
  auto* fields = new QWidget(this);
  auto* row = new QHBoxLayout(fields);
  row->setContentsMargins(0, 0, 0, 0);
  const int count = qMax(1, fieldLabels.size());
  for (int i = 0; i < count; ++i) {
    const QString text = fieldLabels.value(i);
    if (!text.isEmpty())
      row->addWidget(new QLabel(text, fields));
    auto* spin = new QDoubleSpinBox(fields);
    spin->setDecimals(m_decimals);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step > 0 ? step : std::pow(10.0, -m_decimals));
    row->addWidget(spin, 1);
    m_spins << spin;
  }
  setEditor(fields);
  setFocusProxy(m_spins.first());
  if (values.isValid() && !setValue(values))
    qWarning().noquote() << QStringLiteral("The values of \"%1\" are no array of %2 numbers in range.")
                              .arg(name).arg(m_spins.size());
  for (QDoubleSpinBox* spin : m_spins)
    connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &QLabeledMultiSpinbox::onFieldChanged);
}

bool QLabeledMultiSpinbox::readValues(const QVariant& value, QVector<double>* out) const
{
  QVariantList items;
  const int type = value.userType();
  if (type == QMetaType::QString || type == QMetaType::QByteArray) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(value.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
      return false;
    for (const QJsonValue& v : doc.array()) {
      if (!v.isDouble())
        return false;
      items << v.toDouble();
    }
  } else if (type == QMetaType::QJsonArray) {
    for (const QJsonValue& v : value.toJsonArray()) {
      if (!v.isDouble())
        return false;
      items << v.toDouble();
    }
  } else if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
    items = value.toList();
  } else {
    return false;
  }
  if (items.size() != m_spins.size())
    return false;
  out->clear();
  for (int i = 0; i < items.size(); ++i) {
    double v = 0;
    if (!readNumber(items[i], &v))
      return false;
    v = roundTo(v, m_decimals);
    if (v < m_spins[i]->minimum() || v > m_spins[i]->maximum())
      return false;
    out->append(v);
  }
  return true;
}

QVariant QLabeledMultiSpinbox::getValue() const
{
  QVariantList list;
  for (QDoubleSpinBox* spin : m_spins)
    list << (m_decimals == 0 ? QVariant(qRound64(spin->value())) : QVariant(spin->value()));
  return list;
}

QString QLabeledMultiSpinbox::toJson() const
{
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(getValue().toList())).toJson(QJsonDocument::Compact));
}

bool QLabeledMultiSpinbox::setValue(const QVariant& value)
{
  QVector<double> values;
  if (!readValues(value, &values))
    return false;
  bool changed = false;
  {
    StoreGuard guard(this);
    for (int i = 0; i < values.size(); ++i)
      if (m_spins[i]->value() != values[i]) {
        m_spins[i]->setValue(values[i]);
        changed = true;
      }
  }
  if (changed)
    emit valueChanged();
  return true;
}

void QLabeledMultiSpinbox::onFieldChanged()
{
  if (!isStoring())
    emit valueChanged();
}

// ---------------------------------------------------------------- spin box

QLabeledSpinbox::QLabeledSpinbox(const QString& name, const QString& label, double minimum, double maximum,
                                 int decimals, double value, double step, QWidget* parent)
  : QLabeledWidgetBase(name, label, parent)
  , m_spin(new QDoubleSpinBoxEx(this))
{
  setEditor(m_spin);
  m_spin->setDecimals(qMax(0, decimals));
  m_spin->setRange(minimum, maximum);
  m_spin->setSingleStep(step > 0 ? step : std::pow(10.0, -qMax(0, decimals)));
  m_spin->setValue(value);
  connect(m_spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] {
    if (!isStoring())
      emit valueChanged();
  });
}

QVariant QLabeledSpinbox::getValue() const { return m_spin->value(); }

bool QLabeledSpinbox::setValue(const QVariant& value)
{
  double v = 0;
  if (!readNumber(value, &v))
    return false;
  v = roundTo(v, m_spin->decimals());
  if (v < m_spin->minimum() || v > m_spin->maximum())
    return false;
  if (v == m_spin->value())
    return true;
  {
    StoreGuard guard(this);
    m_spin->setValue(v);
  }
  emit valueChanged();
  return true;
}

// ---------------------------------------------------------------- wrapper

QEditableWidgetWrapper::QEditableWidgetWrapper(const QString& name, QWidget* widget, QWidget* parent)
  : QWidget(parent)
  , m_name(name)
  , m_widget(widget)
  , m_check(qobject_cast<QCheckBox*>(widget))
  , m_text(qobject_cast<QTextEdit*>(widget))
{
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (widget) {
    layout->addWidget(widget);
    setFocusProxy(widget);
  }
  if (m_check)
    connect(m_check, &QCheckBox::toggled, this, &QEditableWidgetWrapper::onWidgetChanged);
  else if (m_text)
    connect(m_text, &QTextEdit::textChanged, this, &QEditableWidgetWrapper::onWidgetChanged);
  else
    qWarning().noquote() << QStringLiteral("The editor \"%1\" wraps neither a check box nor a text edit.").arg(name);
}

QVariant QEditableWidgetWrapper::getValue() const
{
  if (m_check)
    return m_check->isChecked();
  if (m_text)
    return m_text->toPlainText();
  return QVariant();
}

bool QEditableWidgetWrapper::setValue(const QVariant& value)
{
  // Shows a new value without taking it for the user's change, then tells of it.
  auto show = [this](auto&& apply) {
    ++m_storing;
    apply();
    --m_storing;
    emit valueChanged();
    return true;
  };
  if (m_check) {
    bool checked = false;
    switch (value.userType()) {
    case QMetaType::Bool: checked = value.toBool(); break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
      checked = value.toLongLong() != 0;
      break;
    case QMetaType::QString: {
      const QString t = value.toString().trimmed().toLower();
      if (t == QLatin1String("true") || t == QLatin1String("1"))
        checked = true;
      else if (t == QLatin1String("false") || t == QLatin1String("0"))
        checked = false;
      else
        return false;
      break;
    }
    default: return false;
    }
    if (checked == m_check->isChecked())
      return true;
    return show([&] { m_check->setChecked(checked); });
  }
  if (m_text) {
    if (value.isValid() && !value.canConvert<QString>())
      return false;
    const QString text = value.toString();
    if (text == m_text->toPlainText())
      return true;
    return show([&] { m_text->setPlainText(text); });
  }
  return false;
}

QString QEditableWidgetWrapper::tooltip() const { return m_widget ? m_widget->toolTip() : toolTip(); }

void QEditableWidgetWrapper::onWidgetChanged()
{
  if (m_storing == 0)
    emit valueChanged();
}

} // namespace z3uUi
