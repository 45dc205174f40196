/*
 * Shows the current drawing colour on a button and offers a popup to pick another. The button owns
 * one colour object; setting a value checks it by category, replaces the object and redraws icon,
 * caption and tooltip. A pick in the popup goes through emitChoice and the chosen signal to the
 * button's choose, which uses the same setter and then emits colorChanged. The popup reads the
 * current colour object only while it is being constructed, because a pick destroys that object
 * while the popup still exists.
 */
#include "ColorSelectorButton.h"

#include "ColorBookManager.h"
#include "WidgetUtils.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace z3uUi {
namespace CadComponents {

namespace {

// Draws an icon for any colour kind; null data is treated like a colour without RGB.
QPixmap swatch(const IColorData* data, const QSize& size)
{
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // One pixel smaller than the pixmap, because drawRect with a thin pen reaches one pixel past the
  // rectangle's width and height. For 16 x 16 the outline then ends on the last pixel, 15.
  const QRect r(0, 0, size.width() - 1, size.height() - 1);
  const QColor color = data ? data->color() : QColor();
  if (color.isValid()) {
    painter.fillRect(r, color);
  } else {
    painter.fillRect(r, Qt::white);
    // By layer, by block and none have no colour of their own: a crossed box.
    painter.setPen(Qt::gray);
    painter.drawLine(r.topLeft(), r.bottomRight());
  }
  painter.setPen(Qt::black);
  painter.drawRect(r);
  return pixmap;
}

// A block of index colour cells; cells are laid out column by column.
class IndexColorGrid : public QWidget
{
public:
  IndexColorGrid(QVector<int> indexes, int rows, int cell, int current, std::function<void(int)> onPick,
                 QWidget* parent)
    : QWidget(parent), m_indexes(std::move(indexes)), m_rows(rows), m_cell(cell), m_current(current),
      m_onPick(std::move(onPick))
  {
    // Rounds up so that a partly filled last column still gets its space. The 240 indexes 10..249
    // in 10 rows give 24 columns; with 12 pixel cells the widget is 289 x 121, the extra pixel
    // holding the last outline.
    const int cols = (m_indexes.size() + m_rows - 1) / m_rows;
    setFixedSize(cols * m_cell + 1, m_rows * m_cell + 1);
    setMouseTracking(true);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    for (int i = 0; i < m_indexes.size(); ++i) {
      const QRect r = cellRect(i);
      painter.fillRect(r, indexColorToRgb(m_indexes[i]));
      painter.setPen(QColor(80, 80, 80));
      painter.drawRect(r);
    }
    // Drawn after all cells, or the neighbours' outlines would cover the mark. A current index of
    // -1, used for colours that are not index colours, is not found and marks nothing.
    const int at = m_indexes.indexOf(m_current);
    if (at >= 0) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.drawRect(cellRect(at).adjusted(1, 1, -1, -1));
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override
  {
    // Releasing outside the cells gives -1, so dragging off the grid before letting go picks
    // nothing.
    const int index = indexAt(event->pos());
    if (index > 0 && m_onPick)
      m_onPick(index);
  }

  bool event(QEvent* event) override
  {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int index = indexAt(help->pos());
      if (index > 0) {
        const QColor c = indexColorToRgb(index);
        QToolTip::showText(help->globalPos(), QStringLiteral("%1 (%2,%3,%4)")
                                                .arg(indexColorName(index)).arg(c.red()).arg(c.green()).arg(c.blue()),
                           this);
      } else {
        QToolTip::hideText();
      }
      // Tooltip events end here, with or without a cell under the mouse, so the base class does
      // not handle them as well.
      return true;
    }
    return QWidget::event(event);
  }

private:
  // The inverse of indexAt. In the 10-row grid, index 34 sits at position 24: column 2, row 4, so
  // its cell starts at (24, 48).
  QRect cellRect(int i) const { return QRect((i / m_rows) * m_cell, (i % m_rows) * m_cell, m_cell, m_cell); }
  int indexAt(const QPoint& p) const
  {
    // Integer division rounds towards zero, so without this test a point just left of or above the
    // grid would count as the first column or row.
    if (p.x() < 0 || p.y() < 0)
      return -1;
    const int i = (p.x() / m_cell) * m_rows + p.y() / m_cell;
    // The row test keeps a point below the grid from running into the next column: with 10 rows,
    // row 10 of column 0 would otherwise be position 10, the top of column 1.
    return (p.y() / m_cell < m_rows && i < m_indexes.size()) ? m_indexes[i] : -1;
  }

  QVector<int> m_indexes;
  int m_rows;
  int m_cell;
  int m_current;
  std::function<void(int)> m_onPick;
};

QVector<int> indexRange(int first, int last)
{
  QVector<int> v;
  for (int i = first; i <= last; ++i)
    v << i;
  return v;
}

// Accepts exactly three numbers from 0 to 255 with optional blanks around them, such as "220, 40,
// 30". *out is written only on success.
bool parseRgb(const QString& text, QColor* out)
{
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 3)
    return false;
  int c[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    c[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || c[i] < 0 || c[i] > 255)
      return false;
  }
  *out = QColor(c[0], c[1], c[2]);
  return true;
}

} // namespace

// ---------------------------------------------------------------- button

ColorSelectorButton::ColorSelectorButton(QWidget* parent)
  : QToolButton(parent)
  , m_data(std::make_unique<ByLayerBlockColorData>(ByLayerButton))
{
  registerColorDataMetaType();
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QToolButton::released, this, &ColorSelectorButton::onReleased);
  updateLook();
}

ColorSelectorButton::~ColorSelectorButton() = default;

ColorBookManager* ColorSelectorButton::colorBookManager() const
{
  return m_books ? m_books : &ColorBookManager::instance();
}

// Each accepted value creates a new colour object and destroys the old one, even when the colour
// is the same, so pointers taken earlier from colorValue() or colorData() become stale.
bool ColorSelectorButton::setColorValue(int category, const QVariant& value)
{
  switch (category) {
  case IndexColorCategory: {
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok || index < 1 || index > 255)
      return false;
    setData(std::make_unique<IndexColorData>(index));
    return true;
  }
  case TrueColorCategory: {
    const QColor color = value.value<QColor>();
    if (!color.isValid())
      return false;
    setData(std::make_unique<TrueColorData>(color));
    return true;
  }
  case BookColorCategory: {
    // "Pastel Tones$Warm Red$220,40,30" gives the key "Pastel Tones$Warm Red". A loaded book's RGB
    // wins; the third part is used only when the lookup fails.
    const QStringList parts = value.toString().split(QLatin1Char('$'));
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
      return false;
    const QString key = parts[0] + QLatin1Char('$') + parts[1];
    QColor rgb;
    bool known = colorBookManager()->findColor(key, &rgb);
    if (!known && parts.size() >= 3)
      known = parseRgb(parts[2], &rgb);
    // The key is kept even when no book knows it, so the colour's names survive;
    // false tells the caller that its RGB is unknown (black).
    setData(std::make_unique<BookColorData>(key, known ? rgb : QColor(0, 0, 0)));
    return known;
  }
  case ByLayerBlockColorCategory: {
    bool ok = false;
    const int type = value.toInt(&ok);
    // Relies on the three button types being consecutive, 0 to 2. None is accepted here whatever
    // allowNullColor() says; that flag only controls the popup's button.
    if (!ok || type < ByLayerButton || type > NoColorButton)
      return false;
    setData(std::make_unique<ByLayerBlockColorData>(type));
    return true;
  }
  default:
    return false;
  }
}

QVariant ColorSelectorButton::colorValue() const
{
  // The variant carries the bare pointer without ownership; a caller that wants to keep the colour
  // has to clone() it.
  return QVariant::fromValue<IColorData*>(m_data.get());
}

void ColorSelectorButton::setData(std::unique_ptr<IColorData> data)
{
  m_data = std::move(data);
  updateLook();
}

void ColorSelectorButton::updateLook()
{
  setIcon(QIcon(swatch(m_data.get(), QSize(16, 16))));
  setText(m_data ? m_data->text() : QString());
  // A book colour's caption is only its colour name, so the tooltip adds the book and the RGB.
  if (const auto* book = dynamic_cast<const BookColorData*>(m_data.get()))
    setToolTip(QStringLiteral("%1 (%2,%3,%4)").arg(book->dictionaryKey()).arg(book->red()).arg(book->green()).arg(book->blue()));
  else
    setToolTip(text());
}

void ColorSelectorButton::choose(int category, const QVariant& value)
{
  if (setColorValue(category, value))
    emit colorChanged();
}

void ColorSelectorButton::onReleased()
{
  // m_popup becomes null by itself once the popup is deleted. A release while it still exists
  // closes it; the next one builds a new popup from the current colour, books and null setting.
  if (m_popup) {
    m_popup->close();
    return;
  }
  auto* popup = new ColorSelectorPopup(m_data.get(), m_allowNull, colorBookManager(), this);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  connect(popup, &ColorSelectorPopup::chosen, this, &ColorSelectorButton::choose);
  m_popup = popup;
  // Sized before it is moved and shown. The position is mapped to global coordinates because the
  // popup is a window of its own.
  popup->adjustSize();
  popup->move(mapToGlobal(rect().bottomLeft()));
  popup->show();
  WidgetUtils::fixWindowPosition(popup);
}

// ---------------------------------------------------------------- popup

ColorSelectorPopup::ColorSelectorPopup(const IColorData* current, bool allowNull, ColorBookManager* books,
                                       QWidget* parent)
  : QFrame(parent, Qt::Popup)
  , m_start(current ? current->color() : QColor())
  , m_books(books)
{
  setFrameShape(QFrame::StyledPanel);
  const auto* currentIndex = dynamic_cast<const IndexColorData*>(current);
  const int cur = currentIndex ? currentIndex->getCadIndex() : -1;
  auto pick = [this](int index) { chooseIndex(index); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  // Ten rows make each column one hue and each row one last digit.
  layout->addWidget(new IndexColorGrid(indexRange(10, 249), 10, 12, cur, pick, this));

  auto* standard = new QHBoxLayout;
  standard->addWidget(new IndexColorGrid(indexRange(1, 9), 1, 16, cur, pick, this));
  standard->addStretch(1);
  standard->addWidget(new IndexColorGrid(indexRange(250, 255), 1, 16, cur, pick, this));
  layout->addLayout(standard);

  auto* special = new QHBoxLayout;
  auto addButton = [this, special](const QString& text, void (ColorSelectorPopup::*slot)()) {
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, slot);
    special->addWidget(button);
  };
  addButton(tr("ByLayer"), &ColorSelectorPopup::chooseByLayer);
  addButton(tr("ByBlock"), &ColorSelectorPopup::chooseByBlock);
  if (allowNull)
    addButton(tr("None"), &ColorSelectorPopup::chooseNone);
  addButton(tr("More colours..."), &ColorSelectorPopup::chooseMoreColors);
  layout->addLayout(special);

  // Without loaded books this part is left out and both widget pointers stay null; fillBookColors
  // is reached only from inside this block.
  if (m_books && !m_books->books().isEmpty()) {
    m_bookCombo = new QComboBox(this);
    for (const ColorBook& book : m_books->books())
      m_bookCombo->addItem(book.name);
    m_bookColors = new QListWidget(this);
    m_bookColors->setMaximumHeight(160);
    layout->addWidget(new QLabel(tr("Colour books"), this));
    layout->addWidget(m_bookCombo);
    layout->addWidget(m_bookColors);
    if (const auto* book = dynamic_cast<const BookColorData*>(current)) {
      const int at = m_bookCombo->findText(book->bookName(), Qt::MatchFixedString);
      if (at >= 0)
        m_bookCombo->setCurrentIndex(at);
    }
    // The first fill is explicit, and the signal is connected afterwards, so preselecting the book
    // above does not fill the list an extra time.
    fillBookColors();
    connect(m_bookCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { fillBookColors(); });
    connect(m_bookColors, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseBookColor(item->data(Qt::UserRole).toString()); });
  }
}

void ColorSelectorPopup::fillBookColors()
{
  m_bookColors->clear();
  // Looked up by name on each fill instead of keeping a pointer, which a reload of the books would
  // invalidate. An unknown book leaves the list empty.
  const ColorBook* book = m_books->findBook(m_bookCombo->currentText());
  if (!book)
    return;
  for (const ColorBookEntry& entry : book->colors) {
    const BookColorData data(book->name + QLatin1Char('$') + entry.name, entry.rgb);
    auto* item = new QListWidgetItem(QIcon(swatch(&data, QSize(16, 16))), entry.name, m_bookColors);
    item->setData(Qt::UserRole, data.dictionaryKey());
  }
}

void ColorSelectorPopup::chooseIndex(int index)
{
  if (index >= 1 && index <= 255)
    emitChoice(IndexColorCategory, index);
}

void ColorSelectorPopup::chooseTrueColor(const QColor& color)
{
  // Rebuilding the colour from its three channels drops the alpha.
  if (color.isValid())
    emitChoice(TrueColorCategory, QColor(color.red(), color.green(), color.blue()));
}

void ColorSelectorPopup::chooseBookColor(const QString& dictionaryKey)
{
  emitChoice(BookColorCategory, dictionaryKey);
}

void ColorSelectorPopup::chooseMoreColors()
{
  // The dialog runs its own event loop; the popup must not stay open behind it.
  QPointer<ColorSelectorPopup> self(this);
  hide();
  // The dialog's parent is the popup's parent, as the popup itself is hidden. Colours without an
  // RGB, such as by layer, start at white.
  const QColor color = QColorDialog::getColor(m_start.isValid() ? m_start : QColor(Qt::white), parentWidget(),
                                              tr("Select Color"));
  // The popup can be destroyed while the dialog runs, for instance together with its button; after
  // that no member may be touched.
  if (!self)
    return;
  if (color.isValid())
    chooseTrueColor(color);
  else
    close();
}

void ColorSelectorPopup::emitChoice(int category, const QVariant& value)
{
  // Reported first, then closed. Deletion on close is deferred to the event loop, so the grid,
  // list or button whose handler led here can still return normally.
  emit chosen(category, value);
  close();
}

} // namespace CadComponents
} // namespace z3uUi
