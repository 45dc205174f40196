/*
 * Makes the editing widget for a property row and brings it up to date. createPropertyControl
 * first searches the model's scroll area for a widget named after the row and refreshes it;
 * without one it builds a control by the row's kind, connects it to the model and names it, so
 * that the next call finds it. Kinds whose control needs something the row lacks fall back to a
 * picture with text or a line edit. The other functions read row attributes for value lists,
 * pictures, size limits, grid columns and spin box ranges.
 */
#include "OdqPropControlFactory.h"
#include "kvnBoundedImage.h"

#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropFileControls.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"
#include "OdqPropertyPages.h"
#include "OdqPropValueTexts.h"
#include "kvnPropGroupBoxes.h"

#include "IkvnAppSettings.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"

#include <QBitmap>
#include <QDebug>
#include <QFileInfo>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <climits>
#include <cmath>

namespace {

// Kinds edited in a double spin box, provided that the row has a step.
bool isRealKind(int kind)
{
  return kind == OdqPropKind::Double || kind == OdqPropKind::Distance || kind == OdqPropKind::Angle ||
         kind == OdqPropKind::SignedAngle;
}

constexpr int kMaterial = 6007;
constexpr int kFolder = 6006;
constexpr int kFont = 6016;

// Kinds shown in a plain combo box. Materials and button bars have lists too but use controls of
// their own, so the callers test them separately.
bool isListKind(int kind)
{
  return kind == OdqPropKind::Combo || kind == OdqPropKind::Linetype || kind == OdqPropKind::Lineweight ||
         kind == OdqPropKind::Transparency || kind == OdqPropKind::Layer;
}

// Accepts "true" in any case and nothing else: "1", "yes" and an empty text count as false.
bool isTrue(const QString& text)
{
  return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Empty parts are dropped: "a||b" gives two folders, and an empty text gives none.
QStringList splitFolders(const QString& text)
{
  return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The value a control shows, by the row's kind.
QVariant controlValue(const QModelIndex& index, int kind)
{
  // The role must fit what the control's setValue expects: a check state here, a QColor for the
  // swatch, a colour text for the drawing colour chooser and the edit value for the rest.
  if (kind == OdqPropKind::Bool || kind == OdqPropKind::Radio)
    return index.data(Qt::CheckStateRole);
  if (kind == OdqPropKind::ColorRef)
    return index.data(Qt::BackgroundRole);
  if (kind == OdqPropKind::OdColor)
    return index.data(Qt::UserRole);
  return index.data(Qt::EditRole);
}

void fillList(IqPropControl* control, const QModelIndex& index)
{
  QStringList values;
  QStringList icons;
  // Without a list the control keeps the items it has.
  if (!fillPossibleValues(index, values, icons))
    return;
  if (auto* combo = dynamic_cast<OdqPropControlComboBox*>(control))
    combo->setItems(values, icons);
  else if (auto* bar = dynamic_cast<OdqPropControlButtonsBar*>(control))
    bar->setItems(values, icons);
}

QWidget* findExisting(OdqPropertyModel* model, const QString& key)
{
  QWidget* area = model->scrollArea();
  // An empty key is refused because findChildren takes a null name as a match for every child.
  if (!area || key.isEmpty())
    return nullptr;
  // Labels and boxes of a page carry the row's key too.
  for (QWidget* widget : area->findChildren<QWidget*>(key))
    if (!widget->property("kvnRowLabel").toBool() && !qobject_cast<QGroupBox*>(widget) &&
        !qobject_cast<QTabWidget*>(widget) && !qobject_cast<QTreeWidget*>(widget) &&
        !qobject_cast<kvnSmartToolbar*>(widget))
      return widget;
  return nullptr;
}

// A picture button of a category shows the picture of its row's value again
// (a choice list gives each value its own); true when it took its checked
// state from the value text.
bool refreshPicturedButton(QWidget* widget, const QModelIndex& index, OdqPropertyItem* item)
{
  auto* button = qobject_cast<OdqPropControlButton*>(widget);
  const OdqPropertyItemPtr parent = item->parent.toStrongRef();
  // Applies to pictured and named buttons directly under a category; for any other widget the
  // false sends refreshControl on to its general path.
  if (!button || (item->type != OdqPropKind::BoolPictured && item->type != OdqPropKind::BoolNamed) || !parent ||
      parent->type != OdqPropKind::Category)
    return false;
  const QString spec = item->imageSpec(1);
  QPixmap picture = spec.isEmpty() ? QPixmap() : scalePixmapToIndex(pixmapFromText(spec), index);
  // A row without a readable picture leaves the button's present icon in place.
  if (!picture.isNull())
  {
    // A picture without transparency gets a mask guessed from its corner colour, so that its
    // background does not show as a block on the button.
    if (!picture.hasAlphaChannel())
      picture.setMask(picture.createHeuristicMask());
    button->setIcon(QIcon(picture));
  }
  // False although the icon may have changed: the caller still has to set the value of a button
  // that cannot be checked.
  if (!button->isCheckable())
    return false;
  button->setChecked(isTrue(item->columnText(1)));
  return true;
}

QWidget* refreshControl(QWidget* widget, const QModelIndex& index, OdqPropertyItem* item)
{
  // A control found again may have been hidden since its last use.
  widget->show();
  widget->setEnabled(index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  IqPropControl* control = propControlOf(widget);
  if (control)
  {
    // The edit signals go from the widget to the model, so without the blocker a refresh would
    // come back to the model as an edit by the user.
    const QSignalBlocker blocker(widget);
    // The list is filled before the value is set, so that the value can be found among the new
    // items.
    if (isListKind(item->type) || item->type == kMaterial || item->type == OdqPropKind::ButtonsBar)
      fillList(control, index);
    if (!refreshPicturedButton(widget, index, item))
    {
      control->setIndex(index);
      applyUnitSuffix(index, control);
      control->setValue(controlValue(index, item->type));
    }
  }
  applySizeOptions(widget, index);
  if (auto* file = qobject_cast<OdqPropControlFile*>(widget))
  {
    file->setAttributes(item->attribute(QStringLiteral("basedir")), item->attribute(QStringLiteral("filters")),
                        splitFolders(item->attribute(QStringLiteral("specificfolders"))));
    file->setProxyModelClass(item->attribute(QStringLiteral("proxymodel")));
    // The line edit ends up with the display text, replacing what setValue made of the edit value
    // above.
    file->lineEdit()->setText(index.data(Qt::DisplayRole).toString());
  }
  return widget;
}

bool converterProgram()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // Without the settings service the program counts as no converter.
  return app && app->isConverterProgram();
}

// A spin box of a real row with a step; null without one.
QWidget* makeRealSpin(const QModelIndex& index)
{
  const double step = realSpinStep(index);
  // Written as a negation so that a step that is not a number is refused along with 0. The null
  // result leads makeControl to the fallback.
  if (!(step > 0))
    return nullptr;
  auto* spin = new OdqPropControlDoubleSpinBox;
  // setupRealSpin sets the range first and returns the value read from the row, which is then put
  // in; true means that a value equal to a bound counts as inside.
  spin->setValue(setupRealSpin(spin, index, step, true));
  return spin;
}

// A spin box of an integer row with a usable step; null without one.
QWidget* makeIntSpin(const QModelIndex& index, const QString& display)
{
  const int step = intSpinStep(index);
  if (!step)
    return nullptr;
  auto* spin = new OdqPropControlSpinBox;
  // A display text that is no whole number gives 0.
  const int value = display.trimmed().toInt();
  // The range has to be set before the value, as the spin box would clamp the value to its default
  // range.
  setupIntSpin(spin, index, step, value);
  spin->setValue(value);
  return spin;
}

// The button of a pictured or named row: its picture, else its text.
QWidget* makePicturedButton(const QModelIndex& index, OdqPropertyItem* item, int kind, const QString& display,
                            const QString& label)
{
  const QString text = display.isEmpty() ? label : display;
  QString buttonText = item->attribute(QStringLiteral("ButtonText"));
  // A named row shows its text beside the picture; a pictured row gets text with its picture just
  // through "ButtonText".
  if (buttonText.isEmpty() && kind == OdqPropKind::BoolNamed)
    buttonText = text;
  QString picturePath = item->imageSpec(1);
  // A built-in picture missing under its short path is looked for under the data folder: the nine
  // characters of ":/images/" are replaced, so ":/images/a.png" becomes ":/data/images/a.png".
  if (!picturePath.isEmpty() && !QFileInfo::exists(picturePath) && picturePath.startsWith(QLatin1String(":/images/")))
    picturePath.replace(0, 9, QStringLiteral(":/data/images/"));
  const QPixmap picture = picturePath.isEmpty() ? QPixmap() : scalePixmapToIndex(pixmapFromText(picturePath), index);
  OdqPropControlButton* button = nullptr;
  if (!picture.isNull())
  {
    button = new OdqPropControlButton(QIcon(picture), buttonText);
    if (buttonText.isEmpty())
    {
      // A button with a picture alone is fitted to it with 6 pixels more each way, so 16 x 16
      // gives a button of 22 x 22. The icon size is set as well, since Qt would otherwise draw the
      // icon at the style's size.
      button->setFixedSize(picture.size() + QSize(6, 6));
      button->setIconSize(picture.size());
    }
    if (isTrue(item->attribute(QStringLiteral("checkable"))))
    {
      button->setCheckable(true);
      const QString state = item->columnText(1).toLower();
      // The state becomes a Qt check state number: "false" gives 0, "true" gives 2, "1" gives 1,
      // and a text that is no number gives 0.
      button->setValue(state == QLatin1String("false") ? 0 : (state == QLatin1String("true") ? 2 : state.toInt()));
    }
  }
  else
    button = new OdqPropControlButton(buttonText.isEmpty() ? display : buttonText);
  return button;
}

// A row with no control of its kind: its picture above its text, else a line edit.
QWidget* makeFallbackControl(const QModelIndex& index, OdqPropertyItem* item)
{
  // A row with a picture shows it above its text.
  QString picturePath = item->imageSpec(1);
  // The picture is sought in three places, and the first text that is not empty wins: the row's
  // picture entry, the decoration if it is a text rather than an icon, then the "Image" attribute.
  if (picturePath.isEmpty())
    picturePath = index.data(Qt::DecorationRole).type() == QVariant::String ? index.data(Qt::DecorationRole).toString()
                                                                            : QString();
  if (picturePath.isEmpty())
    picturePath = item->attribute(QStringLiteral("Image"));
  // Just a path that exists is shown; a base64 text or a wrong path leads to the line edit.
  if (!picturePath.isEmpty() && QFileInfo::exists(picturePath))
  {
    QWidget* widget = createPictureTextLabel(picturePath, index);
    // Keeps a layout from squeezing the label below the height of picture and text together.
    widget->setMinimumHeight(widget->sizeHint().height());
    return widget;
  }
  auto* edit = new OdqPropControlLineEdit;
  edit->setValue(index.data(Qt::EditRole));
  return edit;
}

// Chooses the control by kind and gives it its start value; connections, name and size options are
// left to createPropertyControl. The result is null for a picture row, which gets no control at
// all.
QWidget* makeControl(const QModelIndex& index, OdqPropertyItem* item)
{
  const int kind = item->type;
  const QString display = index.data(Qt::DisplayRole).toString();
  // The label is taken from column 0 of the same row, as the index may point to another column.
  const QString label = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
  QWidget* widget = nullptr;

  // Tested before the kind: a row whose objects differ gets an editable list whatever its kind,
  // because a spin box or check box could not show the text for differing values.
  if (item->varies)
  {
    auto* combo = new OdqPropControlComboBox;
    combo->setEditable(true);
    combo->setIndex(index);
    fillList(combo, index);
    combo->setValue(display);
    widget = combo;
  }
  else if (isRealKind(kind))
    widget = makeRealSpin(index);
  else if (kind == OdqPropKind::Int)
    widget = makeIntSpin(index, display);
  else if (kind == OdqPropKind::Bool)
  {
    auto* check = new OdqPropControlCheckBox(label);
    check->setValue(controlValue(index, kind));
    widget = check;
  }
  else if (kind == OdqPropKind::Radio)
  {
    auto* radio = new OdqPropControlRadioButton(label);
    // The radio button takes a yes or no, so a partly checked state counts as not checked.
    radio->setValue(controlValue(index, kind).toInt() == Qt::Checked);
    widget = radio;
  }
  else if (kind == OdqPropKind::BoolPictured || kind == OdqPropKind::BoolNamed)
    widget = makePicturedButton(index, item, kind, display, label);
  else if (kind == OdqPropKind::OdColor)
    widget = new OdqPropControlOdColorEx(controlValue(index, kind).toString(), nullptr,
                                         isTrue(item->attribute(QStringLiteral("allow_null"))));
  else if (kind == OdqPropKind::ColorRef)
    widget = new OdqPropControlColorref(controlValue(index, kind).value<QColor>());
  else if (kind == kFolder)
  {
    widget = new OdqPropControlFolder(display);
    widget->setMinimumHeight(20);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  else if (kind == OdqPropKind::File)
  {
    // "proxymodel" resolves only through the registry of filter classes, never as an address.
    auto* file = new OdqPropControlFile(display, item->attribute(QStringLiteral("basedir")),
                                        item->attribute(QStringLiteral("filters")),
                                        splitFolders(item->attribute(QStringLiteral("specificfolders"))));
    file->setProxyModelClass(item->attribute(QStringLiteral("proxymodel")));
    widget = file;
    widget->setMinimumHeight(20);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  else if (kind == OdqPropKind::Label)
    widget = new OdqPropControlHtmlLabel(display);
  else if (kind == OdqPropKind::ButtonsBar)
  {
    auto* bar = new OdqPropControlButtonsBar;
    // Without the attribute, or for a caller that gave none, the pictures of a bar are 16 pixels
    // wide and high.
    const int size = intAttribute(index, QStringLiteral("image_size"), 16);
    bar->setIconSize(QSize(size, size));
    bar->setIndex(index);
    fillList(bar, index);
    bar->setValue(display);
    widget = bar;
  }
  else if (kind == kMaterial)
  {
    auto* combo = new OdqPropControlMaterialComboBox;
    combo->setIndex(index);
    fillList(combo, index);
    combo->setValue(display);
    widget = combo;
  }
  else if (kind == OdqPropKind::Image)
    return nullptr;
  else if (isListKind(kind))
  {
    auto* combo = new OdqPropControlComboBox;
    combo->setIndex(index);
    fillList(combo, index);
    combo->setValue(display);
    widget = combo;
  }
  // The converter has no font control: a font is typed as its family's name.
  else if (kind == kFont && !converterProgram())
  {
    auto* font = new OdqPropControlFontComboBox;
    font->setValue(display);
    widget = font;
  }

  // Reached by real rows without a step, integer rows whose step comes to 0, fonts in the
  // converter and kinds that have no branch above.
  if (!widget)
    widget = makeFallbackControl(index, item);
  return widget;
}

} // namespace

// Returns the control of a row, reused or new. Null means no model, no item behind the index, or a
// row of the picture kind.
QWidget* createPropertyControl(OdqPropertyModel* model, const QModelIndex& index)
{
  OdqPropertyItem* item = model ? model->itemOf(index) : nullptr;
  if (!item)
    return nullptr;
  // A control found again is refreshed and not connected again, so its signals still reach the
  // model once per edit.
  if (QWidget* existing = findExisting(model, item->name))
    return refreshControl(existing, index, item);
  QWidget* widget = makeControl(index, item);
  if (!widget)
    return nullptr;
  // A picture label from the fallback may have no control part; it is then neither bound to the
  // index nor connected.
  if (IqPropControl* control = propControlOf(widget))
  {
    control->setIndex(index);
    control->connectNotifications();
    applyUnitSuffix(index, control);
    // Connected by signal name because the control classes declare propEdited each for themselves.
    // It comes after makeControl has set the start value, so that is not taken for an edit.
    QObject::connect(widget, SIGNAL(propEdited(QWidget*)), model, SLOT(propEdited(QWidget*)));
    // colorChanged carries no widget, so the model's slot has to find the control through its
    // sender.
    if (qobject_cast<OdqPropControlOdColor*>(widget))
      QObject::connect(widget, SIGNAL(colorChanged()), model, SLOT(propEditedBySender()));
  }
  widget->setEnabled(index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  // The name is the key findExisting searches for; without it the next call would build a second
  // control.
  widget->setObjectName(item->name);
  applySizeOptions(widget, index);
  return widget;
}

// Builds a file dialog as a page of the model's scroll area, or shows the one already there. A
// page found again is returned as it is, without reading its attributes anew.
QWidget* createFileDialogPage(OdqPropertyModel* model, const QModelIndex& index)
{
  if (!model)
    return nullptr;
  OdqPropertyItem* item = model->itemOf(index);
  // An index without an item stands for the root, so a dialog that fills the whole page is named
  // after the root item.
  if (!item)
    item = model->rootItem().data();
  const QString key = item ? item->name : QString();
  QWidget* area = model->scrollArea();
  if (area && !key.isEmpty())
    if (QWidget* found = area->findChild<QWidget*>(key))
    {
      found->show();
      return found;
    }
  const QString filters = indexAttribute(index, QStringLiteral("filters"));
  const bool forSave = isTrue(indexAttribute(index, QStringLiteral("savedialog")));
  auto* dialog = new OdqPropControlFileDialog(area, filters, forSave, indexAttribute(index, QStringLiteral("acceptname")),
                                              QString(), indexAttribute(index, QStringLiteral("defaultfilename")),
                                              splitFolders(indexAttribute(index, QStringLiteral("specificfolders"))));
  // Names the page for the search above. With an empty key that search is skipped, and each call
  // makes a new dialog.
  dialog->setObjectName(key);
  dialog->setIndex(index);
  dialog->connectNotifications();
  QObject::connect(dialog, &OdqPropControlFileDialog::propEdited, model, &OdqPropertyModel::propEdited);
  return dialog;
}

OdSharedPtr<OdqPropertyModel> createPropertyModel(const QString& rootName, void*)
{
  return OdSharedPtr<OdqPropertyModel>(new OdqPropertyModel(rootName));
}

// Collects the choices of a row. The row's own "Values" win, then come the lists of the drawing by
// kind, and the model is asked for all other kinds.
bool fillPossibleValues(const QModelIndex& index, QStringList& values, QStringList& icons)
{
  // Emptied first, so a row without an item does not leave the caller with the lists of an earlier
  // row.
  values.clear();
  icons.clear();
  // An index of another model, such as a proxy, has no item here and gives false.
  const OdqPropertyModel* model = qobject_cast<const OdqPropertyModel*>(index.model());
  OdqPropertyItem* item = model ? model->itemOf(index) : nullptr;
  if (!item)
    return false;
  const QString listed = item->attribute(QStringLiteral("Values"));
  if (!listed.isEmpty())
  {
    // The first character names the separator, so values may contain any other one:
    // ";Red;Dark|Blue" gives "Red" and "Dark|Blue".
    values = listed.mid(1).split(listed.at(0));
    if (item->varies)
      values.prepend(variesText());
    return true;
  }
  IkvnConsole* console = getConsole();
  // Without a console the drawing is null and is passed on as such to the list functions.
  OdRxObject* drawing = console ? console->currentDatabase() : nullptr;
  switch (item->type)
  {
  case OdqPropKind::Linetype: return OdqPropValueTexts::fillLinetypeList(drawing, values, icons, false);
  case OdqPropKind::Lineweight: return OdqPropValueTexts::fillLineweightList(values, icons, false);
  case OdqPropKind::Layer: return OdqPropValueTexts::fillLayerList(drawing, values);
  case OdqPropKind::Transparency: return OdqPropValueTexts::fillTransparencyList(values, false);
  case OdqPropKind::OdColor: return OdqPropValueTexts::fillColorList(values, false);
  default: return model->possibleValues(index, values, icons);
  }
}

namespace
{
// Hands the picture through and logs a null one. The error text must stay a reference: the callers
// fill it while computing the first argument, and a copy could be taken before that.
QImage warnedWhenRefused(const QImage& image, const QString& name, const QString& error)
{
  if (image.isNull())
    qWarning().noquote() << QStringLiteral("the picture %1 cannot be shown: %2").arg(name, error);
  return image;
}
} // namespace

QImage pictureFromText(const QString& text)
{
  QString error;
  if (text.contains(QLatin1String(";base64")))
  {
    // The data begins after the first comma. Without a comma indexOf gives -1, so mid starts at 0
    // and the whole text is decoded.
    const int comma = text.indexOf(QLatin1Char(','));
    const QByteArray data = QByteArray::fromBase64(text.mid(comma + 1).toLatin1());
    // Data that decodes to nothing gives a null picture without a warning; a warning is logged for
    // data the reader refuses.
    if (data.isEmpty())
      return QImage();
    return warnedWhenRefused(kvnReadBoundedImageData(data, kvnMaxImageSide, &error), QStringLiteral("of the data"), error);
  }
  if (text.isEmpty())
    return QImage();
  // A file, or a picture named by another folder of the built-in pictures.
  QString path = text;
  // resolveIconPath rewrites path when it finds the picture elsewhere, so the read below and its
  // warning use the new path.
  if (!QFileInfo::exists(path) && !resolveIconPath(path))
    return QImage();
  return warnedWhenRefused(kvnReadBoundedImage(path, kvnMaxImageSide, &error), path, error);
}

QPixmap pixmapFromText(const QString& text) { return QPixmap::fromImage(pictureFromText(text)); }

// Finds the size to show a picture at. Explicit width and height limits come first, then the
// "image_size" of a bar above the row, then the row's own, and last the natural size.
QSize imageDisplaySize(const QModelIndex& index, const QSize& naturalSize)
{
  // The larger side serves as the default for "image_size", so a missing attribute and one equal
  // to that side both mean no change: a 32 x 24 picture with image_size 32 stays 32 x 24.
  const int larger = qMax(naturalSize.width(), naturalSize.height());
  const QModelIndex parent = index.parent();
  const OdqPropertyItem* parentItem = propertyItemOf(parent.sibling(parent.row(), 0));
  const int parentSize = parent.isValid() ? intAttribute(parent, QStringLiteral("image_size"), larger) : 0;
  const int ownSize = intAttribute(index, QStringLiteral("image_size"), larger);
  const int width = intAttribute(index, QStringLiteral("ImageWidth"), naturalSize.width());
  const int height = intAttribute(index, QStringLiteral("ImageHeight"), naturalSize.height());
  const int maxWidth = intAttribute(index, QStringLiteral("ImageMaxWidth"), width);
  const int maxHeight = intAttribute(index, QStringLiteral("ImageMaxHeight"), height);
  int w = qMin(maxWidth, width);
  // A width below 0 or above 50000 is replaced by the natural one, or by 32 if the picture has
  // none; the height is handled alike.
  if (w > 50000 || w < 0)
    w = naturalSize.width() ? naturalSize.width() : 32;
  int h = qMin(maxHeight, height);
  if (h > 50000 || h < 0)
    h = naturalSize.height() ? naturalSize.height() : 32;
  // Any difference made by the width and height attributes ends the search. A 32 x 24 picture with
  // ImageMaxWidth 16 gives 16 x 24 here, and image_size is not looked at.
  if (QSize(w, h) != naturalSize)
    return QSize(w, h);
  const bool barParent = parentItem && (parentItem->type == OdqPropKind::Toolbar ||
                                        parentItem->type == OdqPropKind::ButtonsBar);
  if (barParent && parentSize > 0 && parentSize != larger && parentSize <= 50000)
    return QSize(parentSize, parentSize);
  if (ownSize > 0 && ownSize != larger && ownSize <= 50000)
    return QSize(ownSize, ownSize);
  return naturalSize;
}

QPixmap scalePixmapToIndex(const QPixmap& pixmap, const QModelIndex& index)
{
  if (pixmap.isNull())
    return pixmap;
  const QSize size = imageDisplaySize(index, pixmap.size());
  // An attribute of 0 makes the size empty; the picture then stays unscaled.
  if (size == pixmap.size() || size.isEmpty())
    return pixmap;
  // The size is a box to fit into, not the exact result: 32 x 24 fitted into 16 x 24 becomes 16 x
  // 12.
  return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void applySizeOptions(QWidget* widget, const QModelIndex& index, const QString& prefix)
{
  if (!widget)
    return;
  if (auto* box = qobject_cast<CollapsableGroupBox*>(widget))
  {
    // A collapsable box keeps a fixed policy for its height, and the row's options go to its
    // content widget instead.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    widget = box->contentWidget();
  }
  // With a prefix the short attribute names are read: the prefix "box" turns "minwidth" into
  // "boxminwth". This lets one row carry sizes for several widgets.
  const bool shortNames = !prefix.isEmpty();
  auto name = [&](const char* longName, const char* shortName) {
    return shortNames ? prefix + QLatin1String(shortName) : QString::fromLatin1(longName);
  };
  // The text must be exactly "true" in small letters; any other value that is present gives an
  // expanding policy.
  auto policyOf = [](const QString& value) {
    return value == QLatin1String("true") ? QSizePolicy::Fixed : QSizePolicy::Expanding;
  };
  bool found = false;
  // The found flag tells an attribute that is absent, which leaves the policy alone, from one that
  // is present with another value.
  QString value = indexAttribute(index, name("fixedsize", "fixedsz"), QString(), &found);
  if (found)
    widget->setSizePolicy(policyOf(value), policyOf(value));
  // Height and width come after the common option and change one direction each, so they override
  // it there and keep the other direction.
  value = indexAttribute(index, name("fixedheight", "fixedh"), QString(), &found);
  if (found)
    widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), policyOf(value));
  value = indexAttribute(index, name("fixedwidth", "fixedwth"), QString(), &found);
  if (found)
    widget->setSizePolicy(policyOf(value), widget->sizePolicy().verticalPolicy());
  // A text that is no number gives 0; sizes beyond any screen are ignored.
  auto apply = [&](const char* longName, const char* shortName, void (QWidget::*setter)(int)) {
    const QString text = indexAttribute(index, name(longName, shortName));
    if (text.isEmpty())
      return;
    const int size = text.trimmed().toInt();
    if (size >= 0 && size <= 50000)
      (widget->*setter)(size);
  };
  apply("minwidth", "minwth", &QWidget::setMinimumWidth);
  apply("maxwidth", "maxwth", &QWidget::setMaximumWidth);
  apply("minheight", "minh", &QWidget::setMinimumHeight);
  apply("maxheight", "maxh", &QWidget::setMaximumHeight);
}

// Cuts the first part off the path and leaves the rest: "a/b/c" returns "a" and leaves "b/c".
// Without a slash the whole text is returned and path becomes empty; a leading slash returns an
// empty part.
QString takeFirstPathPart(QString& path)
{
  const int slash = path.indexOf(QLatin1Char('/'));
  if (slash < 0)
  {
    const QString whole = path;
    path.clear();
    return whole;
  }
  const QString first = path.left(slash);
  path = path.mid(slash + 1);
  return first;
}

bool resolveIconPath(QString& path)
{
  // False means that path was not changed, which includes a picture that exists already; callers
  // have to test for that themselves.
  if (QFileInfo::exists(path))
    return false;
  const QStringList folders{QStringLiteral("/command_toolbars/"), QStringLiteral("/CUI/"), QStringLiteral("/Dorvel/")};
  // Just the first two folders are looked for in the path; the third serves as a replacement but
  // is never replaced.
  for (int from = 0; from < 2; ++from)
  {
    const int at = path.indexOf(folders.at(from), 0, Qt::CaseInsensitive);
    if (at < 0)
      continue;
    for (int to = 0; to < folders.size(); ++to)
    {
      if (to == from)
        continue;
      // Each try starts from the original path, so a failed replacement does not affect the next.
      // "x/CUI/open.png" is tried first as "x/command_toolbars/open.png".
      QString candidate = path;
      candidate.replace(at, folders.at(from).size(), folders.at(to));
      if (QFileInfo::exists(candidate))
      {
        path = candidate;
        return true;
      }
    }
    // The first folder name found in the path decides; when none of its replacements exists, the
    // second name is not tried.
    return false;
  }
  return false;
}

QVariant stringListModelData(const QModelIndex& index, int column)
{
  OdqPropertyItem* item = propertyItemOf(index);
  if (!item)
    return QVariant();
  // A column without a text gives an empty string, while an index without an item gives an invalid
  // value.
  return column >= 0 && column < item->columnTexts.size() ? item->columnTexts.at(column) : QString();
}

// Appends the names of all rows without children below the index, each name once. Rows with the
// leaves x, y and y, z add x, y, z. The caller's list is not emptied first.
void leafNames(const QAbstractItemModel* model, const QModelIndex& index, QStringList& names)
{
  if (!model)
    return;
  // An explicit stack: the tree's depth comes from a description.
  QList<QModelIndex> pending{index.sibling(index.row(), 0)};
  while (!pending.isEmpty())
  {
    const QModelIndex parent = pending.takeLast();
    const int rows = model->rowCount(parent);
    QList<QModelIndex> children;
    for (int row = 0; row < rows; ++row)
    {
      const QModelIndex child = model->index(row, 0, parent);
      if (model->rowCount(child) > 0)
        children.append(child);
      else
      {
        const QString name = child.data(Qt::EditRole).toString();
        if (!names.contains(name))
          names.append(name);
      }
    }
    // Pushed in reverse because the stack hands out the last entry first; columns thus follow the
    // order of the rows. The leaves of a row come before those of its deeper rows.
    for (int i = children.size() - 1; i >= 0; --i)
      pending.append(children.at(i));
  }
}

void gridColumns(const QAbstractItemModel* model, const QModelIndex& gridIndex, QStringList& names,
                 QList<QPixmap>& icons, QStringList& defaultNames)
{
  // defaultNames gets the leaf names in any case, even when "ColumnNames" supplies other headings.
  leafNames(model, gridIndex, defaultNames);
  bool hasNames = false;
  const QString columnNames = indexAttribute(gridIndex, QStringLiteral("ColumnNames"), QString(), &hasNames);
  // The flag counts and not the text: an attribute that is present but empty gives one column with
  // an empty name.
  names = hasNames ? columnNames.split(QLatin1Char('|')) : defaultNames;
  bool hasIcons = false;
  const QString columnIcons = indexAttribute(gridIndex, QStringLiteral("ColumnIcons"), QString(), &hasIcons);
  if (!hasIcons)
    return;
  for (const QString& path : columnIcons.split(QLatin1Char('|')))
  {
    QPixmap pixmap(path);
    if (!pixmap.isNull())
      pixmap = scalePixmapToIndex(pixmap, gridIndex);
    // A picture that cannot be loaded is added as a null one, so that the icons stay in step with
    // their columns: "a.png||c.png" gives three entries.
    icons.append(pixmap);
  }
}

int intSpinStep(const QModelIndex& index)
{
  // A number cut to a whole one: "0.5" gives 0 and no spin box, "2.7" a step of 2.
  const double step = std::fabs(std::trunc(realAttribute(index, QStringLiteral("Step"), 1.0)));
  // Tested before the cast, as converting a double that an int cannot hold is undefined. The
  // result 0 tells makeIntSpin to build no spin box; a step of -3 counts as 3.
  if (!std::isfinite(step) || step == 0 || step > double(INT_MAX))
    return 0;
  return int(step);
}

void setupIntSpin(OdqPropControlSpinBox* spin, const QModelIndex& index, int step, int value)
{
  spin->setMinimum(INT_MIN);
  spin->setMaximum(INT_MAX);
  spin->setSingleStep(step);
  // Read as 64-bit numbers so that limits beyond an int can be recognised below instead of being
  // cut.
  const qint64 min = int64Attribute(index, QStringLiteral("Min"), INT_MIN);
  const qint64 max = int64Attribute(index, QStringLiteral("Max"), INT_MAX);
  // The row's limits are used when they are in order, fit an int and contain the value; otherwise
  // the full range stays, as setValue would clamp the value. With Min 0 and Max 10, a value of 5
  // is limited, while 50 is shown as it is.
  if (max > min && value >= min && value <= max && min >= INT_MIN && max <= INT_MAX)
  {
    spin->setMinimum(int(min));
    spin->setMaximum(int(max));
  }
}

double realSpinStep(const QModelIndex& index)
{
  // The default is 0, so a real row needs a "Step" to get a spin box, while an integer row has a
  // step of 1 without one.
  return std::fabs(realAttribute(index, QStringLiteral("Step"), 0.0));
}

double setupRealSpin(OdqPropControlDoubleSpinBox* spin, const QModelIndex& index, double step,
                     bool boundsIncluded)
{
  // Eight decimals are kept and two shown by default. This comes before the range because
  // QDoubleSpinBox rounds its bounds and value to the decimals set.
  spin->setDecimals(8);
  spin->setDisplayDecimals(intAttribute(index, QStringLiteral("decimals"), 2));
  spin->setRange(-1e100, 1e100);
  spin->setSingleStep(step);
  bool ok = false;
  // A text that is no number gives 0 and leaves the wide range in place.
  const double value = index.data(Qt::EditRole).toString().trimmed().toDouble(&ok);
  const double min = realAttribute(index, QStringLiteral("Min"), -1e100);
  const double max = realAttribute(index, QStringLiteral("Max"), 1e100);
  // With Min 0, Max 1 and a value of 0, the limits are used if bounds are included and dropped if
  // not.
  const bool inside = boundsIncluded ? value >= min && value <= max : value > min && value < max;
  if (ok && max > min && inside)
    spin->setRange(min, max);
  // The value is returned and not put into the spin box; the caller does that once the range is
  // set.
  return value;
}
