/*
 * Implements the editing widgets of a property palette: each wraps a Qt widget, shows a value
 * through setValue and emits propEdited when the user changes it. The model index given to
 * setIndex carries the attributes that steer a control, so it has to be set before
 * connectNotifications or the button bar's setItems reads them. Much of the code separates user
 * edits from values written by the program, by blocking signals, by remembering the last value, or
 * by using signals that only the user raises. Wheel events are swallowed by the spin boxes and
 * lists, so that scrolling over them changes no value.
 */
#include "IqPropControl.h"

#include "IkvnAppSettings.h"
#include "IkvnApplication.h"

#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"

#include "kvnLiveDrops.h"

#include <QAction>
#include <QBitmap>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

// Gives null for an object that is not a property control, so callers have to test the result.
IqPropControl* propControlOf(QObject* object)
{
  return qobject_cast<IqPropControl*>(object);
}

void OdqPropControlImpl::setIndex(const QModelIndex& index)
{
  // Stored before the drop test and kept for later, since notification mode, slider, image size
  // and drop format are all looked up through it.
  m_index = index;
  if (m_widget && !indexAttribute(index, QStringLiteral("drop_mimedata")).isEmpty())
    m_widget->setAcceptDrops(true);
}

bool isImmediateNotifyMode(const QModelIndex& index)
{
  // Only the exact text "1" selects immediate mode. A missing attribute reads as "0", which means
  // reporting when the edit is finished.
  return indexAttribute(index, QStringLiteral("notifymode"), QStringLiteral("0")) == QLatin1String("1");
}

void applyUnitSuffix(const QModelIndex& index, IqPropControl* control)
{
  const OdqPropertyModel* model = qobject_cast<const OdqPropertyModel*>(index.model());
  if (!model || !control)
    return;
  // The leading space separates number and unit, so "mm" becomes " mm". A property without a unit
  // yields a lone space, which has to be turned into an empty suffix: the line edit does that
  // itself, while for the spin boxes it is done here.
  const QString suffix = QLatin1Char(' ') + model->unitSuffix(index);
  if (auto* edit = dynamic_cast<OdqPropControlLineEdit*>(control))
    edit->setSuffix(suffix);
  else if (auto* spin = dynamic_cast<OdqPropControlSpinBox*>(control))
    spin->setSuffix(suffix.trimmed().isEmpty() ? QString() : suffix);
  else if (auto* real = dynamic_cast<OdqPropControlDoubleSpinBox*>(control))
    real->setSuffix(suffix.trimmed().isEmpty() ? QString() : suffix);
}

// Line edit ------------------------------------------------------------------

OdqPropControlLineEdit::OdqPropControlLineEdit(QWidget* parent) : QLineEdit(parent)
{
  // setIndex reaches the widget through this pointer, so every control's constructor sets it.
  m_widget = this;
  // Connected for the control's whole life, whatever the notification mode, because focusOutEvent
  // needs to know whether the signal was sent.
  connect(this, &QLineEdit::editingFinished, this, [this] { m_finishedSeen = true; });
}

void OdqPropControlLineEdit::setValue(const QVariant& value)
{
  // Without the blocker, textChanged would report a value written by the program as a user edit in
  // immediate mode.
  const QSignalBlocker blocker(this);
  setText(value.toString());
  update();
}

void OdqPropControlLineEdit::connectNotifications()
{
  // The queued connection delivers the report from the event loop, after the line edit has
  // finished handling the keystroke, so a receiver does not run in the middle of it.
  if (isImmediateNotifyMode(m_index))
    connect(this, &QLineEdit::textChanged, this, &OdqPropControlLineEdit::notifyParent, Qt::QueuedConnection);
  else
    connect(this, &QLineEdit::editingFinished, this, &OdqPropControlLineEdit::notifyParent);
}

void OdqPropControlLineEdit::setSuffix(const QString& suffix)
{
  // Only the removal of the margin happens here. The margin for a new unit text is set by
  // paintEvent, where the width in the current font is measured.
  m_suffix = suffix.trimmed().isEmpty() ? QString() : suffix;
  if (m_suffix.isEmpty())
    setTextMargins(0, 0, 0, 0);
  update();
}

void OdqPropControlLineEdit::focusOutEvent(QFocusEvent* event)
{
  // Cleared before the base handler runs, so that afterwards it tells about this loss of focus and
  // not about an earlier press of Enter. The signal is added below only if the text also differs
  // from the model's value, so leaving an untouched field reports nothing.
  m_finishedSeen = false;
  QLineEdit::focusOutEvent(event);
  // The toolkit may have finished the edit itself on focus out; report once.
  if (m_checkFocusOut && !m_finishedSeen && event->type() == QEvent::FocusOut && m_index.isValid() &&
      value() != m_index.data(Qt::EditRole))
    emit editingFinished();
}

// Places the unit text directly behind the value, or at the right edge for right-aligned text.
// Take contents starting at 2 and 100 wide, a value 30 wide and a unit 20 wide. Left-aligned, x is
// 2 + 30 + 1 = 33; centred, it is 2 + (100 - 20 + 30) / 2 = 57; right-aligned, it is 101 - 20 + 1
// = 82. A left-aligned value 90 wide is capped at 80, giving x = 83, so the unit stays visible.
QRect OdqPropControlLineEdit::suffixRect() const
{
  if (m_suffix.isEmpty())
    return QRect();
  const QFontMetrics metrics(font());
  const int suffixWidth = metrics.horizontalAdvance(m_suffix) + 1;
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The text area without the margin reserved for the unit text.
  QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  contents.adjust(2, 0, -2, 0);
  const int textWidth = metrics.horizontalAdvance(displayText());
  // Resolves the alignment for the layout direction first, since plain left alignment means the
  // right side in a right-to-left layout.
  const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
  int x;
  if (horizontal & Qt::AlignRight)
    x = contents.right() - suffixWidth + 1;
  else if (horizontal & Qt::AlignHCenter)
    x = contents.left() + (contents.width() - suffixWidth + textWidth) / 2;
  else
    x = contents.left() + qMin(textWidth, qMax(0, contents.width() - suffixWidth)) + 1;
  const int y = contents.top() + (contents.height() - metrics.height()) / 2;
  return QRect(x, y, suffixWidth, metrics.height());
}

void OdqPropControlLineEdit::paintEvent(QPaintEvent* event)
{
  QLineEdit::paintEvent(event);
  if (m_suffix.isEmpty())
    return;
  // Has to be the same formula as suffixWidth in suffixRect, or the reserved margin and the drawn
  // rectangle would no longer match.
  const int width = QFontMetrics(font()).horizontalAdvance(m_suffix) + 1;
  // A new unit text or font makes the margin differ once: it is corrected and another paint
  // requested. That paint finds equal widths and draws the unit, so the repainting does not go on
  // endlessly.
  if (textMargins().right() != width)
  {
    // The value text ends where the unit text begins; paint again with the margin.
    setTextMargins(textMargins().left(), textMargins().top(), width, textMargins().bottom());
    update();
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(suffixRect(), Qt::AlignLeft | Qt::AlignVCenter, m_suffix);
}

// Spin box with slider --------------------------------------------------------

OdqPropControlSpinBox::OdqPropControlSpinBox(QWidget* parent)
  : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_spinBox(new QSpinBox(this))
{
  m_widget = this;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_slider);
  layout->addWidget(m_spinBox);
  m_slider->hide();
  setFocusProxy(m_spinBox);
  // Wheel events go to the child under the pointer before they reach this widget, so its own
  // wheelEvent is not enough; eventFilter stops them at both children.
  m_spinBox->installEventFilter(this);
  m_slider->installEventFilter(this);
  // The two children drive each other. Each handler writes only when the values differ, which ends
  // the round trip.
  connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &OdqPropControlSpinBox::onSpinBoxChanged);
  connect(m_slider, &QSlider::valueChanged, this, &OdqPropControlSpinBox::onSliderChanged);
}

QVariant OdqPropControlSpinBox::value() const
{
  return m_spinBox->value();
}

void OdqPropControlSpinBox::setValue(const QVariant& value)
{
  const int number = value.toInt();
  // The spin box goes first. Its change moves the slider, and onSliderChanged then finds both
  // values equal and stays quiet. With the slider first, that handler would emit editingFinished
  // and make a value set by the program look like an edit.
  m_spinBox->setValue(number);
  m_slider->setValue(number);
}

void OdqPropControlSpinBox::setSingleStep(int step)
{
  m_spinBox->setSingleStep(step);
  m_slider->setSingleStep(step);
}

void OdqPropControlSpinBox::setMinimum(int minimum)
{
  // Spin box before slider here too: if the new limit moves the value, the slider follows the spin
  // box and no editingFinished results.
  m_spinBox->setMinimum(minimum);
  m_slider->setMinimum(minimum);
}

void OdqPropControlSpinBox::setMaximum(int maximum)
{
  m_spinBox->setMaximum(maximum);
  m_slider->setMaximum(maximum);
}

void OdqPropControlSpinBox::setSuffix(const QString& suffix)
{
  m_spinBox->setSuffix(suffix);
}

void OdqPropControlSpinBox::connectNotifications()
{
  if (isImmediateNotifyMode(m_index))
    connect(m_spinBox, &QSpinBox::textChanged, this,
            &OdqPropControlSpinBox::notifyParent, Qt::QueuedConnection);
  else
    connect(m_spinBox, &QSpinBox::editingFinished, this, &OdqPropControlSpinBox::notifyParent);
  // The slider is hidden unless the attribute is exactly "1". The range is copied before showing
  // it, so that it opens with the spin box's limits.
  if (indexAttribute(m_index, QStringLiteral("slider"), QStringLiteral("0")) == QLatin1String("1"))
  {
    copyRange();
    m_slider->show();
  }
  else
    m_slider->hide();
}

// The spin box's range is the leading one. Both change handlers call this before comparing values,
// because a slider with a smaller range would clamp: for a spin box at 150 and a slider ending at
// 99, the slider would stop at 99 and write 99 back.
void OdqPropControlSpinBox::copyRange()
{
  if (m_slider->minimum() != m_spinBox->minimum() || m_slider->maximum() != m_spinBox->maximum())
    m_slider->setRange(m_spinBox->minimum(), m_spinBox->maximum());
}

void OdqPropControlSpinBox::onSpinBoxChanged(int value)
{
  copyRange();
  if (m_slider->value() != value)
    m_slider->setValue(value);
}

void OdqPropControlSpinBox::onSliderChanged(int value)
{
  copyRange();
  if (m_spinBox->value() != value)
  {
    m_spinBox->setValue(value);
    // QSpinBox::setValue does not raise editingFinished, so it is emitted by hand. That lets a
    // slider move reach notifyParent through the connection used for typed values.
    emit m_spinBox->editingFinished();
  }
}

void OdqPropControlSpinBox::wheelEvent(QWheelEvent* event)
{
  // Accepting the event without acting on it also keeps it from being passed on to the parent
  // widget.
  event->accept();
}

bool OdqPropControlSpinBox::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Wheel)
  {
    event->accept();
    // Returning true ends the handling, so the spin box or slider never sees the wheel event.
    // Other events take their normal course.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Real-number spin box --------------------------------------------------------

OdqPropControlDoubleSpinBox::OdqPropControlDoubleSpinBox(QWidget* parent) : z3uUi::QDoubleSpinBoxEx(parent)
{
  m_widget = this;
}

void OdqPropControlDoubleSpinBox::setValue(const QVariant& value)
{
  bool ok = false;
  // Text is trimmed and parsed with a decimal point whatever the locale, so " 2.5 " gives 2.5
  // while "2,5" fails. A value that does not convert leaves the shown number as it is.
  const double number = value.type() == QVariant::String ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
  if (ok)
    QDoubleSpinBox::setValue(number);
}

void OdqPropControlDoubleSpinBox::connectNotifications()
{
  if (isImmediateNotifyMode(m_index))
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &OdqPropControlDoubleSpinBox::notifyParent, Qt::QueuedConnection);
  else
    connect(this, &QDoubleSpinBox::editingFinished, this, &OdqPropControlDoubleSpinBox::notifyParent);
}

void OdqPropControlDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
  event->accept();
}

// Lists -------------------------------------------------------------------------

OdqPropControlComboBox::OdqPropControlComboBox(QWidget* parent) : QComboBox(parent)
{
  // The pictures are given 32 x 32 here, and showPopup later uses this size for its width sums.
  m_widget = this;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  view()->setAlternatingRowColors(true);
  setIconSize(QSize(32, 32));
}

void OdqPropControlComboBox::setValue(const QVariant& value)
{
  const QString text = value.toString();
  const int found = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // The remembered pair is written before the selection changes, because setCurrentIndex runs
  // notifyParent at once. It then finds text and index as expected and emits nothing. The match is
  // case-sensitive, so "red" does not select "Red"; in a list that is not editable, an unknown
  // text leaves the selection alone.
  m_lastText = text;
  m_lastIndex = found;
  if (found >= 0)
    setCurrentIndex(found);
  else if (isEditable())
    setEditText(text);
}

void OdqPropControlComboBox::connectNotifications()
{
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &OdqPropControlComboBox::notifyParent);
  if (isEditable() && lineEdit())
  {
    if (isImmediateNotifyMode(m_index))
      connect(lineEdit(), &QLineEdit::textChanged, this, &OdqPropControlComboBox::notifyParent);
    else
      connect(lineEdit(), &QLineEdit::editingFinished, this, &OdqPropControlComboBox::notifyParent);
  }
}

// One user action can arrive here twice, from the list and from its line edit. The second call
// finds text and index unchanged and returns, so a single propEdited goes out.
void OdqPropControlComboBox::notifyParent()
{
  if (currentText() == m_lastText && currentIndex() == m_lastIndex)
    return;
  // Updated before the signal, so that a call coming back while receivers run already compares
  // with the new state.
  m_lastText = currentText();
  m_lastIndex = currentIndex();
  emit propEdited(this);
}

void OdqPropControlComboBox::setItems(const QStringList& texts, const QStringList& iconPaths)
{
  // Clearing and refilling change the current index and the edit text, which would look like user
  // edits. The line edit is a separate object with its own signals and needs its own blocker.
  const QSignalBlocker blocker(this);
  std::unique_ptr<QSignalBlocker> editBlocker;
  if (isEditable() && lineEdit())
    editBlocker.reset(new QSignalBlocker(lineEdit()));
  clear();
  addItems(texts);
  // The icon list may be shorter than the text list or hold empty paths; those entries, and those
  // whose picture cannot be made, keep their text without an icon.
  for (int i = 0; i < texts.size() && i < iconPaths.size(); ++i)
  {
    if (iconPaths.at(i).isEmpty())
      continue;
    const QPixmap pixmap = OdqPropPaletteView::palettePixmapFromText(iconPaths.at(i));
    if (!pixmap.isNull())
      setItemIcon(i, QIcon(pixmap));
  }
}

void OdqPropControlComboBox::showPopup()
{
  const QFontMetrics metrics(font());
  // The popup is at least the box plus one picture wide and grows with its entries. A box of 120
  // with 32-pixel icons starts at 120 + 32 + 4 = 156; an entry whose text is 80 wide asks for 2 *
  // 80 + 32 = 192 and wins.
  int width = this->width() + iconSize().width() + 4;
  for (int i = 0; i < count(); ++i)
  {
    const int textWidth =
      qMax(metrics.horizontalAdvance(itemText(i)), metrics.horizontalAdvance(itemData(i, Qt::UserRole).toString()));
    // An entry without a picture keeps the picture's room.
    const QIcon icon = itemIcon(i);
    const int iconWidth = icon.isNull() ? iconSize().width() : icon.actualSize(iconSize()).width();
    width = qMax(width, 2 * textWidth + iconWidth);
  }
  view()->setMinimumWidth(width);
  QComboBox::showPopup();
}

void OdqPropControlComboBox::wheelEvent(QWheelEvent* event)
{
  event->accept();
}

OdqPropControlFontComboBox::OdqPropControlFontComboBox(QWidget* parent) : QFontComboBox(parent)
{
  m_widget = this;
  // The converter keeps the box editable: a family name may be typed.
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app || !app->isConverterProgram())
    setEditable(false);
}

void OdqPropControlFontComboBox::setValue(const QVariant& value)
{
  const QString text = value.toString();
  const int found = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Remembered before setCurrentIndex for the same reason as in the plain list: the font change it
  // causes has to compare equal in notifyParent. A family that is not in the list leaves the
  // current one selected.
  m_lastFamily = text;
  m_lastIndex = found;
  if (found >= 0)
    setCurrentIndex(found);
}

void OdqPropControlFontComboBox::connectNotifications()
{
  connect(this, &QFontComboBox::currentFontChanged, this, &OdqPropControlFontComboBox::notifyParent);
}

void OdqPropControlFontComboBox::notifyParent(const QFont& font)
{
  if (font.family() == m_lastFamily && currentIndex() == m_lastIndex)
    return;
  // Family and index are taken over before the signal, so a repeated report of the same font is
  // dropped.
  m_lastFamily = font.family();
  m_lastIndex = currentIndex();
  emit propEdited(this);
}

void OdqPropControlFontComboBox::wheelEvent(QWheelEvent* event)
{
  event->accept();
}

// Buttons -------------------------------------------------------------------------

OdqPropControlButton::OdqPropControlButton(const QIcon& icon, const QString& text, QWidget* parent)
  : QPushButton(icon, text, parent)
{
  m_widget = this;
}

OdqPropControlButton::OdqPropControlButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
  m_widget = this;
}

OdqPropControlButton::OdqPropControlButton(QWidget* parent) : QPushButton(parent)
{
  m_widget = this;
}

void OdqPropControlButton::setValue(const QVariant& value)
{
  // A plain push button has no state to show and ignores the value. Both tests are needed: 1
  // passes as a number, while the text "TRUE" converts to 0 and passes only through the
  // comparison.
  if (isCheckable())
    setChecked(value.toInt() != 0 || value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
}

void OdqPropControlButton::connectNotifications()
{
  // clicked comes from the user's click and not from setChecked, so setValue needs no signal
  // blocker here.
  connect(this, &QPushButton::clicked, this, &OdqPropControlButton::notifyParent);
}

OdqPropControlRadioButton::OdqPropControlRadioButton(const QString& text, QWidget* parent)
  : QRadioButton(text, parent)
{
  m_widget = this;
}

OdqPropControlRadioButton::OdqPropControlRadioButton(QWidget* parent) : QRadioButton(parent)
{
  m_widget = this;
}

void OdqPropControlRadioButton::setValue(const QVariant& value)
{
  setChecked(value.toBool());
}

void OdqPropControlRadioButton::connectNotifications()
{
  connect(this, &QRadioButton::clicked, this, &OdqPropControlRadioButton::notifyParent);
}

OdqPropControlCheckBox::OdqPropControlCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
  m_widget = this;
}

void OdqPropControlCheckBox::setValue(const QVariant& value)
{
  int state = value.toInt();
  // Numbers are taken as Qt check states: 0 unchecked, 1 partially checked, 2 checked. A boolean
  // true converts to 1 and would show as partial, and the text "true" converts to 0, so both are
  // mapped to checked here.
  if (value.type() == QVariant::Bool || value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    state = value.toBool() ? int(Qt::Checked) : int(Qt::Unchecked);
  // Numbers outside the three states are clamped, for example 5 to 2 and -1 to 0.
  setCheckState(Qt::CheckState(qBound(0, state, 2)));
}

void OdqPropControlCheckBox::connectNotifications()
{
  connect(this, &QCheckBox::stateChanged, this, &OdqPropControlCheckBox::notifyParent);
}

OdqPropControlButtonsBar::OdqPropControlButtonsBar(QWidget* parent) : QToolBar(parent)
{
  m_widget = this;
  setIconSize(QSize(16, 16));
}

void OdqPropControlButtonsBar::connectNotifications()
{
  connect(this, &QToolBar::actionTriggered, this, &OdqPropControlButtonsBar::onActionTriggered);
}

void OdqPropControlButtonsBar::setItems(const QStringList& texts, const QStringList& iconPaths)
{
  const QSignalBlocker blocker(this);
  // actions() returns its own list, so removing entries during the loop does not disturb it. Only
  // actions that belong to this bar are deleted; one with another parent is merely taken off.
  for (QAction* action : actions())
  {
    removeAction(action);
    if (action->parent() == this)
      delete action;
  }
  const int size = intAttribute(m_index, QStringLiteral("image_size"), iconSize().width());
  for (int i = 0; i < texts.size(); ++i)
  {
    QAction* action = nullptr;
    if (i < iconPaths.size() && !iconPaths.at(i).isEmpty())
    {
      QPixmap pixmap = OdqPropPaletteView::palettePixmapFromText(iconPaths.at(i));
      if (!pixmap.isNull())
      {
        // Scaling keeps the proportions, so at size 16 a picture of 32 x 16 becomes 16 x 8. A size
        // of zero or less leaves pictures at their own size.
        if (size > 0 && pixmap.size() != QSize(size, size))
          pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A picture without transparency gets a mask guessed from its edge colours, so that its
        // background does not show as a solid block.
        if (!pixmap.hasAlphaChannel())
          pixmap.setMask(pixmap.createHeuristicMask());
      }
      action = new QAction(QIcon(pixmap), texts.at(i), this);
    }
    else
      action = new QAction(texts.at(i), this);
    connect(action, &QAction::hovered, this, [this, action] { onActionHovered(action); });
    // onActionTriggered reads this property back as the new value, so the value is the entry's
    // text and not its position.
    action->setProperty("Value", texts.at(i));
    addAction(action);
  }
}

void OdqPropControlButtonsBar::onActionTriggered(QAction* action)
{
  if (!action)
    return;
  // Stored before the signal, so the chosen text is already in place when receivers run.
  m_value = action->property("Value").toString();
  emit propEdited(this);
}

void OdqPropControlButtonsBar::onActionHovered(QAction* action)
{
  if (!m_selectOnHover)
    return;
  // Hovering selects once per arming: the flag is cleared before the selection is reported, and
  // further hovers do nothing until it is set again.
  m_selectOnHover = false;
  onActionTriggered(action);
}

// Rich-text label -----------------------------------------------------------------

OdqPropControlHtmlLabel::OdqPropControlHtmlLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
  m_widget = this;
  setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  setTextFormat(Qt::RichText);
}

void OdqPropControlHtmlLabel::dragEnterEvent(QDragEnterEvent* event)
{
  // The index names the one data format this label takes. Without a valid index or a format name,
  // the drag is not accepted.
  const QString format = indexAttribute(m_index, QStringLiteral("drop_mimedata"));
  if (m_index.isValid() && !format.isEmpty() && event->mimeData() && event->mimeData()->hasFormat(format))
    event->acceptProposedAction();
}

void OdqPropControlHtmlLabel::dropEvent(QDropEvent* event)
{
  const QString format = indexAttribute(m_index, QStringLiteral("drop_mimedata"));
  const Qt::DropAction action = event->proposedAction();
  // The format is checked again at the drop itself, and actions other than copy and move, such as
  // link, are turned down.
  if (!m_index.isValid() || format.isEmpty() || !event->mimeData() || !event->mimeData()->hasFormat(format) ||
      (action != Qt::CopyAction && action != Qt::MoveAction))
  {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // This object has to outlive the signal below: the value holds its handle, and directly
  // connected receivers run while it still exists. Making it a temporary would end it before
  // propEdited.
  const kvnLiveDrops::Scope drop(event->mimeData());
  setValue(kvnLiveDrops::dropValue(int(action), drop.handle()));
  emit propEdited(this);
}
