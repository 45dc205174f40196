/*
 * Shows and edits property colours, which travel as texts except in the swatch button, where they
 * are packed numbers. Texts are read into drawing colours, turned into RGB for icons and written
 * back as text after a choice. The list control hands its "Custom..." entry to the modal
 * selectColor, where a colour of method none stands for no choice. The list and the swatch store
 * the new colour before they signal, so a receiver that asks value() gets the new one.
 */
#include "OdqPropColorControls.h"

#include "OdqPropValueTexts.h"
#include "OdqPropertyModel.h"

#include "ColorBookManager.h"
#include "ColorSelectorButton.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace OdqPropValueTexts;

// The same translated text is shown in the list and compared in addColorEntry, so callers must
// pass this text and not a literal of their own.
QString customColorText()
{
  return QCoreApplication::translate("QObject", "Custom...");
}

QColor swatchColorOf(const OdCmEntityColor& color)
{
  if (color.isByACI())
  {
    // The palette's colour as 0x00RRGGBB.
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(color.colorIndex()));
    // Takes the bytes from the top down: 0x00FF8000 gives red 255, green 128, blue 0.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
  }
  if (color.isByColor())
    return QColor(color.red(), color.green(), color.blue());
  return Qt::white;
}

QString colorIndexName(int index)
{
  return colorIndexText(index);
}

QPixmap framedSwatch(int size, const QColor& color)
{
  // Three pixels are the least that leave one coloured pixel inside a frame of one pixel on each
  // side; a size of 0 gives a 3 x 3 picture.
  QPixmap pixmap(qMax(size, 3), qMax(size, 3));
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  // The black fill stays visible as the frame: a swatch of 14 has a coloured square of 12 x 12.
  painter.fillRect(pixmap.rect().adjusted(1, 1, -1, -1), color);
  return pixmap;
}

QIcon colorSwatchIcon(const QColor& color)
{
  return QIcon(framedSwatch(14, color));
}

QIcon colorTextIcon(const QString& colorText)
{
  if (colorText == variesText())
    return QIcon();
  return colorSwatchIcon(swatchColorOf(entityColorFromText(colorText)));
}

void addColorEntry(QComboBox* combo, const QString& colorText)
{
  // The comparison is by exact text and case, so adding an entry twice keeps the first one, its
  // icon and its place.
  if (!combo || combo->findText(colorText, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
    return;
  if (colorText == customColorText())
  {
    // The custom entry shows the control's present colour. A combo box of another class has none
    // to ask, so the icon is then made from an empty text.
    QString current;
    if (auto* control = qobject_cast<OdqPropControlOdColor*>(combo))
      current = control->value().toString();
    // The number -1 as user data is the mark by which onColorChanged knows that the dialog is
    // wanted.
    combo->addItem(colorTextIcon(current), colorText, -1);
    return;
  }
  // An ordinary entry carries its own text as data, which onColorChanged hands to setValue.
  combo->addItem(colorTextIcon(colorText), colorText, colorText);
}

// Colour list -------------------------------------------------------------------

OdqPropControlOdColor::OdqPropControlOdColor(const QString& colorText, QWidget* parent)
  : QComboBox(parent), m_colorText(colorText)
{
  m_widget = this;
  // activated comes from a user's choice and not from setCurrentIndex, so setValue does not call
  // back here. It also comes when the current entry is chosen again, which lets "Custom..." open
  // the dialog repeatedly.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, &OdqPropControlOdColor::onColorChanged);
}

void OdqPropControlOdColor::setValue(const QVariant& value)
{
  // The text is kept even when no entry matches it, so value() returns the full colour while the
  // list shows its last entry. In an empty list count() - 1 is -1, which means no selection.
  m_colorText = value.toString();
  const int found = findText(m_colorText, Qt::MatchExactly | Qt::MatchCaseSensitive);
  setCurrentIndex(found >= 0 ? found : count() - 1);
}

void OdqPropControlOdColor::onColorChanged()
{
  const QVariant data = currentData();
  // The type is tested as well as the number, because a text entry reading "-1" would also convert
  // to -1.
  if (!(data.type() == QVariant::Int && data.toInt() == -1))
  {
    // An entry added without user data counts by its visible text.
    setValue(data.isValid() ? data : QVariant(currentText()));
    emit colorChanged();
    return;
  }
  // m_colorText still holds the colour from before the click, since the custom entry has not gone
  // through setValue.
  const OdCmEntityColor old = entityColorFromText(m_colorText);
  {
    // Moves the list back to the entry of the stored colour before the dialog opens, so a
    // cancelled dialog leaves the list as it was. The blocker keeps this step from being reported
    // as a change of index.
    const QSignalBlocker blocker(this);
    const int found = findText(m_colorText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(found >= 0 ? found : count() - 1);
  }
  hidePopup();
  // The list stays in its place while the dialog runs; it may be destroyed meanwhile.
  QPointer<OdqPropControlOdColor> self(this);
  const OdCmEntityColor chosen = selectColor(old, window());
  if (!self)
    return;
  // A cancelled dialog gives method none, and an unchanged colour needs no new text; in both cases
  // the stored text stays.
  if (!chosen.isNone() && chosen.color() != old.color())
  {
    setValue(entityColorToText(chosen));
    // This icon and the fallback to count() - 1 rely on "Custom..." being the last entry; an entry
    // added after it would receive the swatch instead.
    if (count() > 0)
      setItemIcon(count() - 1, colorSwatchIcon(swatchColorOf(chosen)));
    const int found = findText(m_colorText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker blocker(this);
    setCurrentIndex(found >= 0 ? found : count() - 1);
  }
  // Sent after a cancelled dialog too; value() then still gives the old text.
  emit colorChanged();
}

// Colour selector -----------------------------------------------------------------

OdqPropControlOdColorEx::OdqPropControlOdColorEx(const QString& colorText, QWidget* parent, bool allowNull)
  : QWidget(parent), m_button(new z3uUi::ColorSelectorButton(this))
{
  m_widget = this;
  // The books of the "ColorBooks" folder, read once for all selectors.
  z3uUi::CadComponents::ColorBookManager& books = z3uUi::CadComponents::ColorBookManager::instance();
  // The manager is one shared instance, so a folder that is already set is kept.
  if (books.colorBooksFolder().isEmpty())
    books.setColorBooksFolder(z3uUi::CadComponents::ColorBookManager::defaultFolder());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_button);
  m_button->setContentsMargins(5, 0, 0, 0);
  // Null is allowed for the moment so that setValue can load a start colour of none; the caller's
  // wish is applied afterwards.
  m_button->setAllowNullColor(true);
  setValue(colorText);
  const bool isNone = m_button->colorData() && m_button->colorData()->category() == z3uUi::CadComponents::ByLayerBlockColorCategory &&
                      static_cast<z3uUi::ByLayerBlockColorData*>(m_button->colorData())->buttonType() == 2;
  // A control that starts with none keeps the null choice even if allowNull is false, as its own
  // start value would otherwise not be among the choices.
  m_button->setAllowNullColor(allowNull || isNone);
  // Connected after the first setValue, so loading the start colour is not reported as an edit.
  connectNotifications();
}

// Translates the button's choice back to a colour text, as the reverse of setValue; a button
// without data gives the text of the colour none.
QVariant OdqPropControlOdColorEx::value() const
{
  const z3uUi::IColorData* data = m_button->colorData();
  OdCmColor color(OdCmEntityColor::kNone);
  if (!data)
    return colorToText(color);
  switch (data->category())
  {
  case z3uUi::CadComponents::BookColorCategory:
  {
    const auto* book = static_cast<const z3uUi::BookColorData*>(data);
    // The key is read in the form setValue writes, book$name$r,g,b. "Book$Red$255,0,0" gives the
    // book "Book" and the name "Red"; a missing part becomes an empty text.
    const QStringList parts = book->dictionaryKey().split(QLatin1Char('$'));
    const QColor rgb = book->color();
    color.setRGB(OdUInt8(rgb.red()), OdUInt8(rgb.green()), OdUInt8(rgb.blue()));
    color.setNames(OdString::fromQString(parts.value(1)), OdString::fromQString(parts.value(0)));
    break;
  }
  case z3uUi::CadComponents::IndexColorCategory:
    color.setColorIndex(OdInt16(static_cast<const z3uUi::IndexColorData*>(data)->getCadIndex()));
    break;
  case z3uUi::CadComponents::ByLayerBlockColorCategory:
  {
    // The button types are the numbers setValue uses: 0 for by layer, 1 for by block, anything
    // else for none.
    const int type = static_cast<const z3uUi::ByLayerBlockColorData*>(data)->buttonType();
    color.setColorMethod(type == 0 ? OdCmEntityColor::kByLayer
                                   : (type == 1 ? OdCmEntityColor::kByBlock : OdCmEntityColor::kNone));
    break;
  }
  default:
  {
    const QColor rgb = data->color();
    color.setRGB(OdUInt8(rgb.red()), OdUInt8(rgb.green()), OdUInt8(rgb.blue()));
    break;
  }
  }
  return colorToText(color);
}

void OdqPropControlOdColorEx::setValue(const QVariant& value)
{
  const QString text = value.toString();
  bool ok = false;
  const OdCmColor color = text == variesText() ? OdCmColor(OdCmEntityColor::kNone) : colorFromText(text, &ok);
  const OdCmEntityColor& entity = color.entityColor();
  // The order of these tests matters. None and varying values come first, and book colours come
  // before plain RGB because they carry RGB values too and would otherwise lose their names. A
  // colour of a method not listed leaves the button unchanged.
  if (text.isEmpty() || entity.isNone() || text == variesText())
    m_button->setColorValue(z3uUi::CadComponents::ByLayerBlockColorCategory, 2);
  else if (color.hasBookName() && color.hasColorName())
    m_button->setColorValue(z3uUi::CadComponents::BookColorCategory, color.bookName().toQString() + QLatin1Char('$') +
                                                        color.colorName().toQString() +
                                                        QStringLiteral("$%1,%2,%3")
                                                          .arg(entity.red())
                                                          .arg(entity.green())
                                                          .arg(entity.blue()));
  else if (entity.isByACI())
    m_button->setColorValue(z3uUi::CadComponents::IndexColorCategory, int(entity.colorIndex()));
  else if (entity.isByBlock())
    m_button->setColorValue(z3uUi::CadComponents::ByLayerBlockColorCategory, 1);
  else if (entity.isByLayer())
    m_button->setColorValue(z3uUi::CadComponents::ByLayerBlockColorCategory, 0);
  else if (entity.isByColor())
    m_button->setColorValue(z3uUi::CadComponents::TrueColorCategory, QColor(entity.red(), entity.green(), entity.blue()));
}

void OdqPropControlOdColorEx::connectNotifications()
{
  // The constructor connects already and createPropertyControl calls this again; the unique
  // connection keeps one edit from being reported twice.
  connect(m_button, &z3uUi::ColorSelectorButton::colorChanged, this, &OdqPropControlOdColorEx::onColorChanged,
          Qt::UniqueConnection);
}

void OdqPropControlOdColorEx::onColorChanged()
{
  emit colorChanged();
  emit propEdited(this);
}

void OdqPropControlOdColorEx::showPopup()
{
  m_button->onReleased();
}

void OdqPropControlOdColorEx::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (property("NeedToPopUp").toBool())
  {
    // Cleared before the popup opens, so the request counts for one showing and a later show does
    // not open it again.
    setProperty("NeedToPopUp", false);
    showPopup();
  }
}

// Colour swatch -------------------------------------------------------------------

OdqPropControlColorref::OdqPropControlColorref(const QColor& color, QWidget* parent)
  : QPushButton(parent), m_color(color)
{
  m_widget = this;
}

QVariant OdqPropControlColorref::value() const
{
  if (!m_color.isValid())
    return QVariant();
  // Each part is widened to unsigned before the shift, as an alpha of 255 moved by 24 bits does
  // not fit an int. Red 255, green 128, blue 0, alpha 255 give 0xFF0080FF, which is 4278223103.
  const quint32 number = quint32(m_color.red()) | (quint32(m_color.green()) << 8) | (quint32(m_color.blue()) << 16) |
                         (quint32(m_color.alpha()) << 24);
  return QVariant::fromValue<uint>(number);
}

void OdqPropControlColorref::setValue(const QVariant& value)
{
  // The type test is needed because canConvert also accepts texts, and a text here holds a number
  // to be unpacked below.
  if (value.canConvert<QColor>() && value.type() == QVariant::Color)
    m_color = value.value<QColor>();
  else
  {
    bool ok = false;
    const QString text = value.toString().trimmed();
    const uint number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                                   : text.toUInt(&ok, 10);
    // "0xFF0000FF" gives opaque red, while "255" gives red with alpha 0. A text that is no number,
    // or one beyond 32 bits, makes the colour invalid, and value() then returns nothing.
    m_color = ok ? QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF),
                          int((number >> 24) & 0xFF))
                 : QColor();
  }
  update();
}

void OdqPropControlColorref::connectNotifications()
{
  connect(this, &QPushButton::clicked, this, &OdqPropControlColorref::pickColor);
}

void OdqPropControlColorref::pickColor()
{
  QPointer<OdqPropControlColorref> self(this);
  QColorDialog dialog(m_color, window());
  dialog.setOption(QColorDialog::ShowAlphaChannel);
  // The dialog runs its own event loop, in which this button may be destroyed; self is tested
  // before any member is touched.
  if (execDialog(&dialog) != 1 || !self)
    return;
  const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
  if (!chosen.isValid())
    return;
  m_color = chosen;
  update();
  emit propEdited(this);
}

void OdqPropControlColorref::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  // Replaces the usual button drawing by a flat area; an invalid colour shows the palette's button
  // colour.
  painter.fillRect(rect(), m_color.isValid() ? m_color : palette().color(QPalette::Button));
}

// Colour dialog -------------------------------------------------------------------

OdqOdColorDialog::OdqOdColorDialog(const OdCmEntityColor& color, QWidget* parent)
  : OdqPropertyDialog(parent), m_tabs(new QTabWidget(this)), m_indexEdit(new QLineEdit), m_picker(new QColorDialog)
{
  setWindowTitle(tr("Select Color"));
  m_tabs->setTabPosition(QTabWidget::North);
  auto* indexPage = new QWidget;
  auto* form = new QVBoxLayout(indexPage);
  auto* label = new QLabel(tr("Color:\n"), indexPage);
  label->setBuddy(m_indexEdit);
  m_indexEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_indexEdit->setText(entityColorToText(color));
  form->addWidget(label);
  form->addWidget(m_indexEdit);
  form->addStretch();
  // Turns the picker from a window of its own into a page of the tabs. It has no buttons, as the
  // outer dialog supplies them, and avoids the native dialog, which cannot be embedded.
  m_picker->setWindowFlags(Qt::Widget);
  m_picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
  m_picker->setCurrentColor(swatchColorOf(color));
  m_tabs->addTab(indexPage, tr("Index Color"));
  m_tabs->addTab(m_picker, tr("True Color"));
  // Index colours open on the first page, all other methods on the picker, which starts from the
  // RGB of swatchColorOf.
  m_tabs->setCurrentIndex(color.isByACI() ? 0 : 1);
  addWidget(m_tabs);
  addButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

OdCmEntityColor OdqOdColorDialog::chosenColor() const
{
  // The page open at the moment of the call decides; what was entered on the other page is
  // ignored.
  if (m_tabs->currentIndex() == 1)
  {
    const QColor rgb = m_picker->currentColor();
    return OdCmEntityColor(OdUInt8(rgb.red()), OdUInt8(rgb.green()), OdUInt8(rgb.blue()));
  }
  bool ok = false;
  const OdCmEntityColor color = entityColorFromText(m_indexEdit->text(), &ok);
  return ok ? color : OdCmEntityColor(OdCmEntityColor::kNone);
}

OdCmEntityColor selectColor(const OdCmEntityColor& color, QWidget* parent)
{
  OdqOdColorDialog dialog(color, parent);
  // Method none thus has two sources, a dialog not accepted and an index text that does not read;
  // callers treat both as no choice.
  if (execDialog(&dialog) != 1)
    return OdCmEntityColor(OdCmEntityColor::kNone);
  return dialog.chosenColor();
}

OdCmEntityColor colorDialog(const OdCmEntityColor& color, QWidget* parent)
{
  const OdCmEntityColor chosen = selectColor(color, parent);
  return chosen.isNone() ? color : chosen;
}
