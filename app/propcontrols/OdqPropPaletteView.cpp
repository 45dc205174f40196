/*
 * Draws and operates a property tree: the delegates paint cells, open typed editors and handle
 * clicks on chevrons, while the views manage expansion, column widths and picture zooming.
 * Expansion changes made in the view are signalled to the model, and after a load the model's
 * remembered states are applied back to the view. Mouse handlers record the last position, which
 * both the row height and the picture drawing read during a zoom. The styled classes reuse the
 * plain ones and change colours, heights and column resizing. Sizes and captions of rows come from
 * text attributes looked up through the index.
 */
#include "OdqPropPaletteView.h"

#include "OdqPropControlFactory.h"
#include "OdqPropDelegate.h"

#include "OdqPropertyModel.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {

// Null when the index is invalid or belongs to another kind of model, so callers have to test the
// result.
OdqPropertyModel* propertyModelOf(const QModelIndex& index)
{
  return qobject_cast<OdqPropertyModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

int kindOf(const QModelIndex& index)
{
  OdqPropertyItem* item = propertyItemOf(index);
  return item ? item->type : int(OdqPropKind::String);
}

// Looks at the given cell first and at column 1 of the same row second. A missing or non-numeric
// text gives the default: "24" yields 24, "big" yields the default. An unreadable text in the
// first cell does not lead on to the second.
int optionInt(const QModelIndex& index, const QString& name, int defaultValue)
{
  bool found = false;
  QString text = indexAttribute(index, name, QString(), &found);
  if (!found)
    text = indexAttribute(index.sibling(index.row(), 1), name, QString(), &found);
  bool ok = false;
  const int value = text.toInt(&ok);
  return found && ok ? value : defaultValue;
}

// For a pixmap without an alpha channel a mask is guessed from its corner colours, so that its
// plain background does not cover the cell.
void maskIfOpaque(QPixmap& pixmap)
{
  if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
    pixmap.setMask(pixmap.createHeuristicMask(true));
}

QPalette applicationPalette()
{
  return QApplication::palette();
}

} // namespace

// ---- delegates -------------------------------------------------------------------

OdqPropPaletteDelegate::OdqPropPaletteDelegate(OdqPropPaletteView* view) : QStyledItemDelegate(view), m_view(view) {}

bool OdqPropPaletteDelegate::isTopLevel(const QModelIndex& index) const
{
  const QModelIndex parent = index.parent();
  return !parent.isValid() || parent == m_view->rootIndex();
}

// Trims a tenth of the height from the top, right and bottom, then keeps a square at the right
// end. A cell 100 wide and 20 high at the origin gives a 16 by 16 square covering x 82 to 97 and y
// 2 to 17. Painting and hit testing both use it, so they stay in step.
QRect OdqPropPaletteDelegate::expanderRect(const QRect& cell, const QModelIndex&) const
{
  QRect r = cell;
  const int h = r.height();
  r.adjust(0, h / 10, -(h / 10), -(h / 10));
  r.setLeft(r.right() - r.height() + 1);
  return r;
}

// One and a half squares left of the chevron: with a 16 pixel square it moves by 24, which leaves
// a gap of 8 pixels between the two.
QRect OdqPropPaletteDelegate::pictureBoxRect(const QRect& cell, const QModelIndex& index) const
{
  const QRect square = expanderRect(cell, index);
  return square.translated(-(3 * square.width()) / 2, 0);
}

void OdqPropPaletteDelegate::drawExpander(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
  OdqPropertyModel* model = propertyModelOf(index);
  const bool expanded = model && model->isExpanded(index.sibling(index.row(), 0), false);
  const int e = expanded ? 1 : -1;
  const int w = rect.width();
  const int q = w / 5;
  painter->save();
  painter->setPen(QPen(applicationPalette().color(QPalette::Text)));
  // Four strokes in two adjacent pairs make two thick chevrons. The arms run down from the tip
  // when the row is expanded and up from it when collapsed, so the chevrons point up and down
  // respectively. With a width of 16 each arm spans 3 pixels both ways.
  for (int offset : {-2, -1, 2, 3})
  {
    QPoint p = rect.center() + QPoint(0, expanded ? 2 : 4);
    p.ry() -= offset + q;
    painter->drawLine(p, QPoint(p.x() - q, p.y() + (w * e) / 5));
    p.rx() += 1;
    painter->drawLine(p, QPoint(p.x() + q, p.y() + (w * e) / 5));
  }
  painter->restore();
}

// The standard painting comes first and the special parts go on top of it: a button for a named
// boolean, a row of buttons for a bar, or the picture box and chevrons for a row with children.
// The order matters, since the standard item would otherwise cover them.
void OdqPropPaletteDelegate::drawPropertyItem(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
  QStyledItemDelegate::paint(painter, option, index);
  OdqPropertyItem* item = propertyItemOf(index);
  const int kind = kindOf(index);
  const bool leaf = !item || item->children.isEmpty();
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  if (leaf && kind == OdqPropKind::BoolNamed && index.column() != 0)
  {
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(0, -1, 0, 0);
    button.text = indexAttribute(index, QStringLiteral("ButtonText"), index.data().toString());
    button.state = option.state;
    button.palette = option.palette;
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    return;
  }
  if (leaf && kind == OdqPropKind::ButtonsBar && index.column() != 0)
  {
    QStringList texts, icons;
    // The list is asked for again at each paint, so whatever answers it has to be quick.
    if (OdqPropertyModel* model = propertyModelOf(index))
      model->possibleValues(index, texts, icons);
    const int s = optionInt(index, QStringLiteral("image_size"), 16);
    const int h = option.rect.height();
    int x = option.rect.left() - 1;
    for (int i = 0; i < texts.size(); ++i)
    {
      QStyleOptionButton button;
      const QString icon = i < icons.size() ? icons.at(i) : QString();
      if (!icon.isEmpty())
      {
        button.icon = QIcon(OdqPropPaletteView::palettePixmapFromText(icon));
        button.iconSize = QSize(s, s);
      }
      else
        button.text = texts.at(i);
      // Icon buttons are 4 pixels wider than the row is high; text buttons fit their caption but
      // are at least as wide as the row is high. In a row 20 high an icon takes 24 pixels and a
      // caption of 30 takes 34.
      const int width = button.text.isEmpty() ? h + 4 : std::max(h, option.fontMetrics.horizontalAdvance(button.text) + 4);
      button.rect = QRect(x, option.rect.top(), width, h);
      button.state = option.state;
      style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
      x += width;
    }
    return;
  }
  // Only the last cell of a row with children carries the picture box and chevrons.
  if (leaf || index.column() + 1 != index.model()->columnCount(index.parent()))
    return;
  painter->save();
  painter->setPen(QPen(Qt::black));
  QString picture;
  // The picture child is held weakly, so a strong reference is taken before its text is read.
  if (item && item->imageChild.toStrongRef())
  {
    const OdqPropertyItemPtr pictureItem = item->imageChild.toStrongRef();
    picture = pictureItem->columnText(1);
    const QRect box = pictureBoxRect(option.rect, index);
    painter->drawRect(box);
    painter->fillRect(box.adjusted(1, 1, 0, 0), index.data(Qt::BackgroundRole).value<QColor>());
    if (!picture.isEmpty())
    {
      QPixmap pixmap = OdqPropPaletteView::scalePalettePixmap(OdqPropPaletteView::palettePixmapFromText(picture), index);
      maskIfOpaque(pixmap);
      painter->drawPixmap(box, pixmap);
    }
  }
  painter->restore();
  drawExpander(painter, expanderRect(option.rect, index), index);
}

void OdqPropPaletteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& optionIn, const QModelIndex& index) const
{
  // Works on a copy, because the text colour and the rectangle are changed below. A foreground
  // from the model wins; otherwise leaf names use the window text colour and other cells the text
  // colour.
  QStyleOptionViewItem option = optionIn;
  initStyleOption(&option, index);
  const bool leaf = isLeaf(index);
  QColor text;
  const QVariant foreground = index.data(Qt::ForegroundRole);
  if (foreground.isValid())
    text = foreground.value<QBrush>().color();
  else
    text = option.palette.color(QPalette::Current,
                                index.column() == 0 && leaf ? QPalette::WindowText : QPalette::Text);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    option.palette.setBrush(group, QPalette::Text, text);
  // Extends the name cell 20 pixels to the left into the indentation, but not past the viewport
  // edge: a left of 40 becomes 20, a left of 12 becomes 0.
  if (index.column() == 0)
    option.rect.setLeft(std::max(0, option.rect.left() - 20));
  drawPropertyItem(painter, option, index);
  painter->save();
  painter->setPen(QPen(applicationPalette().color(QPalette::Mid)));
  painter->drawRect(option.rect.adjusted(0, -1, -1, -1));
  painter->restore();
}

// Picture rows take the height of the scaled picture. During a zoom the row grows with the mouse
// but does not shrink below the picture: a picture 40 high with an extent of 120 and a top of 0
// asks for 120.
QSize OdqPropPaletteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (kindOf(index) == OdqPropKind::Image)
  {
    const QPixmap pixmap = OdqPropPaletteView::scalePalettePixmap(
      OdqPropPaletteView::palettePixmapFromText(index.data(Qt::DecorationRole).toString()), index);
    const int zoom = m_view->isZooming(index) ? m_view->zoomExtent() - option.rect.top() : 0;
    size.setHeight(std::max(pixmap.height(), zoom));
  }
  return size;
}

// On rows with children the picture box is tested before the chevrons, and a click on the chevrons
// is consumed here. Clicks on leaf cells go to the shared click handler first; what neither takes
// is left to the standard delegate.
bool OdqPropPaletteDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
  OdqPropertyModel* propertyModel = qobject_cast<OdqPropertyModel*>(model);
  if (event->type() == QEvent::MouseButtonRelease && propertyModel && !isLeaf(index))
  {
    const QPoint at = static_cast<QMouseEvent*>(event)->pos();
    if (pictureBoxRect(option.rect, index).contains(at) && (model->flags(index) & Qt::ItemIsUserCheckable))
    {
      // Toggles between the unchecked value 0 and the checked value 2; a partial state of 1 also
      // goes to 0.
      const int checked = index.data(Qt::UserRole).toInt();
      return model->setData(index, checked == 0 ? 2 : 0, Qt::UserRole);
    }
    if (expanderRect(option.rect, index).contains(at))
    {
      // Expansion belongs to the column 0 index, whichever cell was clicked. The view's expanded
      // and collapsed signals then pass the change to the model.
      const QModelIndex first = index.sibling(index.row(), 0);
      const bool wasExpanded = propertyModel->isExpanded(first, false);
      m_view->setExpanded(first, !wasExpanded);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease && propertyModel && isLeaf(index) &&
      option.rect.contains(static_cast<QMouseEvent*>(event)->pos()) && propertyClickEvent(event, model, index))
    return true;
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* OdqPropPaletteDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const
{
  return createPropertyEditor(const_cast<OdqPropPaletteDelegate*>(this), parent, index);
}

void OdqPropPaletteDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  setPropertyEditorData(editor, index);
}

void OdqPropPaletteDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
  setPropertyModelData(editor, model, index);
}

// Works only as a slot reached by a signal, because sender() identifies the editor to commit.
void OdqPropPaletteDelegate::emitCommitData()
{
  commitPropertyEditor(this, sender());
}

OdqStyledPropPaletteDelegate::OdqStyledPropPaletteDelegate(OdqPropPaletteView* view) : OdqPropPaletteDelegate(view) {}

void OdqStyledPropPaletteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& optionIn,
                                         const QModelIndex& index) const
{
  QStyleOptionViewItem option = optionIn;
  const QPalette app = applicationPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    option.palette.setBrush(group, QPalette::Base, app.color(QPalette::Button));
  // The active state follows the row selection here instead of the window's focus, and the focus
  // flag is dropped so that no focus frame is drawn.
  option.state &= ~QStyle::State_HasFocus;
  const bool selected = m_view->selectionModel() && m_view->selectionModel()->isRowSelected(index.row(), index.parent());
  if (selected)
    option.state |= QStyle::State_Active;
  else
    option.state &= ~QStyle::State_Active;
  // A selected value keeps its own background, since the highlight colour is replaced by it.
  // Selection is shown by the frame drawn afterwards, which must take its colour from the incoming
  // option because the copy no longer has it.
  const bool valueCell = isLeaf(index) && index.column() != 0;
  if (valueCell)
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
      option.palette.setBrush(group, QPalette::Highlight, index.data(Qt::BackgroundRole).value<QColor>());
      option.palette.setBrush(group, QPalette::HighlightedText, option.palette.color(QPalette::Text));
    }
  if (!isTopLevel(index))
  {
    OdqPropPaletteDelegate::paint(painter, option, index);
    if (selected && valueCell)
    {
      painter->save();
      painter->setPen(QPen(optionIn.palette.color(QPalette::Highlight)));
      painter->drawRect(optionIn.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
    return;
  }
  // Top-level rows are drawn here without the base paint, so the 20 pixel extension of the name
  // cell does not apply. A category leaves the upper part of its row empty as spacing: with a
  // height of 30 the drawing starts 11 pixels lower.
  QRect rect = optionIn.rect;
  if (kindOf(index) == OdqPropKind::Category)
    rect.setTop(rect.top() + rect.height() / 3 + 1);
  option.rect = rect;
  if (!isLeaf(index))
    option.font.setWeight(QFont::Bold);
  initStyleOption(&option, index);
  // Set again because initStyleOption may have replaced the font with one from the model.
  if (!isLeaf(index))
    option.font.setWeight(QFont::Bold);
  drawPropertyItem(painter, option, index);
  painter->save();
  painter->setPen(QPen(app.color(QPalette::Mid)));
  QRect frame = optionIn.rect;
  frame.setTop(rect.top());
  painter->drawRect(frame.adjusted(0, -1, -1, -1));
  painter->restore();
}

// Adjusts the base height by kind; pictures keep it unchanged so that zooming still controls their
// rows. A top-level category grows by half, 20 to 30, which provides the spacing left free by
// paint. A button bar with the default image size of 16 becomes 22 high.
QSize OdqStyledPropPaletteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = OdqPropPaletteDelegate::sizeHint(option, index);
  const int kind = kindOf(index);
  if (kind == OdqPropKind::Image)
    return size;
  if (kind == OdqPropKind::ButtonsBar)
    size.setHeight(optionInt(index, QStringLiteral("image_size"), 16) + 6);
  else if (kind == OdqPropKind::Bool)
    size.setHeight(std::max(size.height(), 17));
  else if (kind == OdqPropKind::Category && isTopLevel(index))
    size.setHeight(size.height() * 3 / 2);
  else if (kind == OdqPropKind::BoolNamed)
    size.setHeight(std::max(size.height(), 20));
  return size;
}

QWidget* OdqStyledPropPaletteDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
  QWidget* editor = OdqPropPaletteDelegate::createEditor(parent, option, index);
  // An editor would otherwise inherit the view's palette, whose base colour is replaced by the
  // window colour.
  if (editor)
    editor->setPalette(applicationPalette());
  return editor;
}

// ---- views -----------------------------------------------------------------------

OdqPropPaletteView::OdqPropPaletteView(QWidget* parent) : QTreeView(parent)
{
  setItemDelegate(new OdqPropPaletteDelegate(this));
  // With all triggers set, an editor opens as soon as a cell becomes current, without a double
  // click.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  header()->setSectionsMovable(false);
  setRootIsDecorated(false);
  setIndentation(12);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
}

OdqPropPaletteView::~OdqPropPaletteView()
{
  // A palette that was never shown must not overwrite the stored width with one nobody saw. The
  // model is still alive here if it is a child of the view, since children are deleted after this
  // body.
  if (m_shown)
    saveColumnWidth();
}

void OdqPropPaletteView::showEvent(QShowEvent* e)
{
  m_shown = true;
  QTreeView::showEvent(e);
}

OdqPropertyModel* OdqPropPaletteView::propertyModel() const
{
  return qobject_cast<OdqPropertyModel*>(model());
}

// Setting the same model again returns early, which keeps the signals from being connected twice.
// The base call has to come before the connections because it creates the selection model used
// there.
void OdqPropPaletteView::setModel(QAbstractItemModel* newModel)
{
  if (newModel == model())
    return;
  QTreeView::setModel(newModel);
  if (OdqPropertyModel* propModel = qobject_cast<OdqPropertyModel*>(newModel))
  {
    connect(this, &QTreeView::collapsed, propModel, &OdqPropertyModel::collapsed);
    connect(this, &QTreeView::expanded, propModel, &OdqPropertyModel::expanded);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, propModel,
            [propModel](const QModelIndex& current, const QModelIndex&) { propModel->currentChanged(current); });
    propModel->setScrollArea(this);
    setRootIndex(propModel->rootIndex());
  }
}

// Palettes with the same root name, ignoring case, share one stored width: "Layers" gives
// "24.1/palette/layers/column0". An empty key means there is nothing to save or restore under.
QString OdqPropPaletteView::settingsKey() const
{
  OdqPropertyModel* propModel = propertyModel();
  if (!propModel || !propModel->rootItem())
    return QString();
  const QString name = propModel->rootItem()->name.toLower();
  return name.isEmpty() ? QString() : QStringLiteral("24.1/palette/%1/column0").arg(name);
}

// Uses the application's settings service when one is registered and a default QSettings
// otherwise. The lookup is repeated on each call, so a service registered later is picked up.
static QSettings& paletteSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  static QSettings fallback;
  return app ? app->settings() : fallback;
}

// A stored width is used unless it is missing, unreadable or -1; the width is then measured from
// the names. In a visible viewport of 300 the measured width is capped at 200, so names needing
// 260 get 200. While hidden the cap is skipped, as the viewport has no meaningful size yet.
void OdqPropPaletteView::restoreColumnWidth()
{
  const QString key = settingsKey();
  if (key.isEmpty())
    return;
  bool ok = false;
  int width = paletteSettings().value(key, QStringLiteral("-1")).toString().toInt(&ok);
  if (!ok || width == -1)
  {
    // The names as wide as they are, leaving the values a third of the view.
    width = qMax(sizeHintForColumn(0), columnWidth(0));
    const int room = 2 * viewport()->width() / 3;
    if (isVisible() && room > 0)
      width = qMin(width, room);
  }
  // Never narrower than a short name: a narrow dock at the first start, or a
  // width kept from one, must not cut every name to its first letters.
  width = qMax(width, 10 * fontMetrics().averageCharWidth());
  setColumnWidth(0, width);
}

void OdqPropPaletteView::saveColumnWidth()
{
  const QString key = settingsKey();
  // A width of 0 or 1 means the column is collapsed or not laid out, and storing it would hide the
  // names next time.
  if (key.isEmpty() || columnWidth(0) <= 1)
    return;
  paletteSettings().setValue(key, columnWidth(0));
}

// Visits rows with children depth first and sets each one explicitly, so states from an earlier
// load do not linger. The described default counts only while the model remembers nothing for the
// row; "0" or an empty text closes it just as "false" does.
void OdqPropPaletteView::applyExpandedStates()
{
  OdqPropertyModel* propModel = propertyModel();
  if (!propModel)
    return;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < propModel->rowCount(parent); ++r)
    {
      const QModelIndex child = propModel->index(r, 0, parent);
      if (!propModel->hasChildren(child))
        continue;
      // A category the user never touched opens unless its description says "false".
      const bool open = propModel->isExpanded(child, true) ||
                        (!propModel->remembersExpansion(child) &&
                         QVariant(indexAttribute(child, QStringLiteral("expanded"), QStringLiteral("true"))).toBool());
      setExpanded(child, open);
      walk(child);
    }
  };
  walk(rootIndex());
}

QPixmap OdqPropPaletteView::palettePixmapFromText(const QString& text)
{
  return pixmapFromText(text);
}

// Explicit widths and heights, capped by their maxima, come first; the square image sizes apply
// only when those leave the picture unchanged. A 64 by 32 picture with a maximum width of 32 is
// fitted into 32 by 32 and becomes 32 by 16. With only an image size of 16 it becomes 16 by 8. The
// aspect ratio is kept throughout.
QPixmap OdqPropPaletteView::scalePalettePixmap(const QPixmap& pixmap, const QModelIndex& index)
{
  if (pixmap.isNull())
    return pixmap;
  const int w = pixmap.width();
  const int h = pixmap.height();
  const int m = std::max(w, h);
  const QModelIndex parent = index.parent();
  // A parent without the option yields the picture's longer side, which below means no scaling.
  // The parent's size goes before the row's own, but only under a toolbar or button bar.
  const int b = parent.isValid() ? optionInt(parent, QStringLiteral("image_size"), m) : 0;
  const int f = optionInt(index, QStringLiteral("image_size"), m);
  const int W = optionInt(index, QStringLiteral("ImageWidth"), w);
  const int H = optionInt(index, QStringLiteral("ImageHeight"), h);
  const int MW = optionInt(index, QStringLiteral("ImageMaxWidth"), W);
  const int MH = optionInt(index, QStringLiteral("ImageMaxHeight"), H);
  const int cw = std::min(MW, W);
  const int ch = std::min(MH, H);
  if (cw == w && ch == h)
  {
    const int parentKind = parent.isValid() ? kindOf(parent) : 0;
    if ((parentKind == OdqPropKind::Toolbar || parentKind == OdqPropKind::ButtonsBar) && b != 0 && b != m)
      return pixmap.scaled(b, b, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (f == 0 || f == m)
      return pixmap;
    return pixmap.scaled(f, f, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // A zero height or width means that side is free: the picture is scaled by the other one, and
  // left alone if both are zero.
  if (ch == 0 && cw != 0)
    return pixmap.scaledToWidth(cw, Qt::SmoothTransformation);
  if (ch == 0 && cw == 0)
    return pixmap;
  if (cw == 0)
    return pixmap.scaledToHeight(ch, Qt::SmoothTransformation);
  return pixmap.scaled(cw, ch, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Compares the internal pointers instead of whole indexes, so the column is not part of the test.
// The persistent index becomes invalid if its row is removed, which ends the match.
bool OdqPropPaletteView::isZooming(const QModelIndex& index) const
{
  return m_zooming && m_draggedPicture.isValid() && m_draggedPicture.internalPointer() == index.internalPointer();
}

// The larger distance from the viewport's origin on either axis, not the distance dragged: a mouse
// at (30, 120) gives 120.
int OdqPropPaletteView::zoomExtent() const
{
  return std::max(std::abs(m_lastX), std::abs(m_lastY));
}

bool OdqPropPaletteView::event(QEvent* e)
{
  if (e->type() == QEvent::Polish && !isVisible())
    return false;
  return QTreeView::event(e);
}

void OdqPropPaletteView::mousePressEvent(QMouseEvent* e)
{
  m_lastX = e->pos().x();
  m_lastY = e->pos().y();
  const QModelIndex at = indexAt(e->pos());
  // Zooming begins with the press itself, before any movement, and the position recorded above is
  // already its extent.
  if (at.isValid() && kindOf(at) == OdqPropKind::Image)
  {
    m_draggedPicture = at;
    m_zooming = true;
  }
  QTreeView::mousePressEvent(e);
}

void OdqPropPaletteView::mouseMoveEvent(QMouseEvent* e)
{
  m_lastX = e->pos().x();
  m_lastY = e->pos().y();
  // The base handler is skipped during a zoom, so no selection or item drag starts. The new layout
  // is needed because the row's height depends on the mouse position.
  if (m_zooming)
  {
    scheduleDelayedItemsLayout();
    return;
  }
  QTreeView::mouseMoveEvent(e);
}

void OdqPropPaletteView::mouseReleaseEvent(QMouseEvent* e)
{
  m_lastX = e->pos().x();
  m_lastY = e->pos().y();
  if (m_zooming)
  {
    // Cleared before the new layout, so that the row returns to its normal height.
    m_zooming = false;
    scheduleDelayedItemsLayout();
  }
  QTreeView::mouseReleaseEvent(e);
}

// A picture leaf bypasses the delegate and is painted once across both columns, centred and
// aligned to the top of its row. Other rows take the normal path.
void OdqPropPaletteView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  if (kindOf(index) != OdqPropKind::Image || !isLeaf(index))
  {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  QRect area = option.rect;
  // Moving the left edge changes the width as well, so the width is set afterwards.
  area.setLeft(indentation() * std::max(0, propertyLevel(index)) + columnViewportPosition(0));
  area.setWidth(columnWidth(0) + columnWidth(1));
  QPixmap pixmap = scalePalettePixmap(palettePixmapFromText(index.data(Qt::DecorationRole).toString()), index);
  if (pixmap.isNull())
    return;
  maskIfOpaque(pixmap);
  QRect target(QPoint(0, 0), pixmap.size());
  target.moveCenter(QPoint(area.center().x(), target.center().y()));
  target.moveTop(area.top());
  if (isZooming(index))
  {
    const int d = zoomExtent();
    // Zooming stretches the picture down to the mouse extent while its top stays at the row. For a
    // 40 by 20 picture in a row at y 10 with an extent of 100, the target reaches 100 pixels to
    // each side of the centre and down to y 100.
    if (area.top() < d && pixmap.height() != 0)
    {
      const int w2 = d * pixmap.width() / pixmap.height();
      target.setLeft(area.center().x() - w2 / 2);
      target.setRight(area.center().x() + w2 / 2);
      target.setBottom(d);
    }
  }
  painter->drawPixmap(target.normalized(), pixmap);
}

OdqStyledPropPaletteView::OdqStyledPropPaletteView(QWidget* parent) : OdqPropPaletteView(parent)
{
  // Replaces the delegate set by the base constructor; both are children of the view and are
  // deleted with it.
  setItemDelegate(new OdqStyledPropPaletteDelegate(this));
  applyWindowPalette();
  header()->hide();
  // Without tracking, moves would arrive only with a button pressed and the resize cursor could
  // not appear on hover.
  setMouseTracking(true);
}

// Takes the colours from the parent, then the main window, then the application. Base is set to
// the window colour so the empty area blends in with its surroundings; a style change runs this
// again.
void OdqStyledPropPaletteView::applyWindowPalette()
{
  QWidget* from = parentWidget();
  if (!from)
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      from = app->mainWindow();
  QPalette pal = from ? from->palette() : QApplication::palette();
  const QBrush window(pal.color(QPalette::Window));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
  {
    pal.setBrush(group, QPalette::Base, window);
    pal.setBrush(group, QPalette::Window, window);
  }
  setPalette(pal);
}

bool OdqStyledPropPaletteView::event(QEvent* e)
{
  if (e->type() == QEvent::StyleChange)
    applyWindowPalette();
  return OdqPropPaletteView::event(e);
}

// Accepts the grip margin on both sides of an edge. With a first column 100 wide at 0 and a margin
// of 4, x 97 and x 102 both give column 0, while x 96 gives -1. The hidden header still holds the
// section geometry used here.
int OdqStyledPropPaletteView::columnEdgeAt(const QPoint& point) const
{
  const int x = point.x();
  const int visual = header()->visualIndexAt(x);
  if (visual == -1)
    return -1;
  const int logical = header()->logicalIndex(visual);
  const int position = header()->sectionViewportPosition(logical);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  int column = -1;
  if (x > position + header()->sectionSize(logical) - margin)
    column = logical;
  else if (visual > 0 && x < position + margin)
    column = header()->logicalIndex(visual - 1);
  if (column + 1 == header()->count())
    return -1;
  return column;
}

void OdqStyledPropPaletteView::mousePressEvent(QMouseEvent* e)
{
  m_resizedColumn = columnEdgeAt(e->pos());
  m_resizing = m_resizedColumn != -1;
  if (m_resizing)
    m_resizeX = e->pos().x();
  OdqPropPaletteView::mousePressEvent(e);
}

void OdqStyledPropPaletteView::mouseMoveEvent(QMouseEvent* e)
{
  if (m_resizing)
  {
    // Adds only the movement since the last event, so the reference position has to be renewed
    // each time: from 100 to 104 adds 4, then on to 107 adds 3.
    header()->resizeSection(m_resizedColumn, header()->sectionSize(m_resizedColumn) + e->pos().x() - m_resizeX);
    m_resizeX = e->pos().x();
  }
  else
    viewport()->setCursor(columnEdgeAt(e->pos()) != -1 ? Qt::SplitHCursor : Qt::ArrowCursor);
  OdqPropPaletteView::mouseMoveEvent(e);
}

void OdqStyledPropPaletteView::mouseReleaseEvent(QMouseEvent* e)
{
  if (m_resizing)
  {
    m_resizing = false;
    return;
  }
  OdqPropPaletteView::mouseReleaseEvent(e);
}

void OdqStyledPropPaletteView::drawRow(QPainter* painter, const QStyleOptionViewItem& optionIn,
                                       const QModelIndex& index) const
{
  QStyleOptionViewItem option = optionIn;
  // Keeps the selection background from spreading beyond the item; the styled delegate marks the
  // selected value with a frame.
  option.showDecorationSelected = false;
  OdqPropPaletteView::drawRow(painter, option, index);
}
