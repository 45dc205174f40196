/*
 * Turns an XML description of properties into a two-column tree of rows and sends edits back
 * through callbacks. loadXml parses the text, fill matches the rows with the paths found and
 * reuses a row whose path remains, and updateFromElement reads the attributes of each row. data
 * and flags answer the views from those rows; setData checks an edit, sends it through m_setValue
 * and then m_afterSet, and puts the old text back when it is refused. m_itemsByPath links paths
 * with rows. A callback may start another fill, so code that runs after one has to look its row up
 * again by path.
 */
#include "OdqPropertyModel.h"

#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropControlFactory.h"

#include <QTreeWidgetItem>
#include <QDataStream>
#include <QMimeData>

#include "kvnLiveDrops.h"
#include "OdqPropertyDialog.h"

#include "IkvnMainWindow.h"
#include "IkvnDrawingUnits.h"
#include "IkvnMessages.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdError.h"

#include <QApplication>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QPalette>
#include <QQueue>
#include <QSet>
#include <QSize>

#include <cmath>

namespace {

// An empty text, "0" and "false" in any case give false; everything else is true, so even "no"
// counts as true.
bool qtBool(const QString& text) { return QVariant(text).toBool(); }

QString parentPathOf(const QString& path)
{
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash > 0 ? path.left(slash) : QString();
}

// ";name=value;..." of every attribute the typed fields do not take alone,
// sorted by the lower-cased name, a later duplicate replacing an earlier one.
QString optionString(const QDomElement& element)
{
  static const QSet<QString> skipped = {QStringLiteral("path"), QStringLiteral("name"), QStringLiteral("various"),
                                        QStringLiteral("visiblename"), QStringLiteral("value"),
                                        QStringLiteral("comment")};
  QMap<QString, QString> pairs;
  const QDomNamedNodeMap attributes = element.attributes();
  for (int i = 0; i < attributes.count(); ++i)
  {
    const QDomAttr attr = attributes.item(i).toAttr();
    QString name = attr.name().toLower();
    if (skipped.contains(name))
      continue;
    // The text is split at ';' and '=' when read, so a name may hold neither. A value may keep
    // '=', since attribute reads on to the next ';'. Suffix="mm" and Expanded="true" become
    // ";expanded=true;suffix=mm;".
    name.remove(QLatin1Char(';'));
    name.remove(QLatin1Char('='));
    QString value = attr.value();
    value.remove(QLatin1Char(';'));
    if (name.isEmpty() || value.isEmpty())
      continue;
    pairs.insert(name, value);
  }
  if (pairs.isEmpty())
    return QString();
  QString text = QStringLiteral(";");
  for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it)
    text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char(';');
  return text;
}

// Deeper property paths than any page hierarchy are left out.
const int kMaxPathDepth = 64;

bool isNumberKind(int kind)
{
  return kind == OdqPropKind::Angle || kind == OdqPropKind::Distance || kind == OdqPropKind::Double ||
         kind == OdqPropKind::SignedAngle;
}

QString tr(const char* text) { return QCoreApplication::translate("OdqPropertyModel", text); }

OdDbDatabasePtr currentDrawing()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()) : OdDbDatabasePtr();
}

void tellUser(const QString& text)
{
  qWarning("%s", qPrintable(text));
  if (IkvnConsole* console = getConsole())
    console->putMessage(text);
}

} // namespace

QString variesText() { return OdqXmlUtils::variesText(); }

// ---- OdqPropertyItem -----------------------------------------------------------

OdqPropertyItem::OdqPropertyItem(const QString& itemName, OdqPropertyModel* owner, const OdqPropertyItemPtr& parentItem)
  : name(itemName), model(owner), parent(parentItem), level(parentItem ? parentItem->level + 1 : -1)
{
}

OdqPropertyItem::~OdqPropertyItem() = default;

// Reads one row afresh from its element. The parent's type has to be known by now, since it
// decides whether an image becomes a row of its own or a decoration.
void OdqPropertyItem::updateFromElement(QDomElement element)
{
  type = element.hasAttribute(QStringLiteral("Type")) ? OdqXmlUtils::typeCodeOf(element.attribute(QStringLiteral("Type")))
                                                      : int(OdqPropKind::None);
  columnTexts = QStringList{element.attribute(QStringLiteral("VisibleName"), element.attribute(QStringLiteral("Name"))),
                            element.attribute(QStringLiteral("Value"))};
  varies = columnTexts.at(1) == variesText();
  toolTip = element.attribute(QStringLiteral("Comment"));
  enabled = qtBool(element.attribute(QStringLiteral("Enabled"), QStringLiteral("true")));
  readOnly = qtBool(element.attribute(QStringLiteral("ReadOnly"), QStringLiteral("false")));
  hidden = element.attribute(QStringLiteral("Hidden")) == QLatin1String("true");

  const QString image = element.attribute(QStringLiteral("Image"));
  const OdqPropertyItemPtr parentItem = parent.toStrongRef();
  if (type == OdqPropKind::Category && parentItem && parentItem->type == OdqPropKind::Palette)
  {
    const OdqPropertyItemPtr previous = imageChild.toStrongRef();
    if (image.isEmpty())
      setImageItem(OdqPropertyItemPtr());
    else if (previous && previous->columnText(1) == image)
    {
      // The same picture keeps its row and whether it is shown.
    }
    else
    {
      // The picture's constructor needs a shared pointer to its parent and this is a raw one, so
      // the row's own pointer is fetched by its path.
      OdqPropertyItemPtr self = model ? model->itemForPath(name, false) : OdqPropertyItemPtr();
      OdqPropertyItemPtr picture(new OdqPropertyItem(name + QStringLiteral("_image"), model, self));
      picture->type = OdqPropKind::Image;
      picture->columnTexts = QStringList{QString(), image};
      // The picture has to be registered first: showImageRow looks it up through imageChild and
      // returns at once without one.
      setImageItem(picture);
      if (model)
        model->showImageRow(this, true);
      else
        showImageItem(true);
    }
  }
  else if (!image.isEmpty())
  {
    while (images.size() < 2)
      images.append(QString());
    images[1] = image;
  }

  const QString subEntPath = element.attribute(QStringLiteral("SubEntPath"));
  if (!subEntPath.isEmpty() && model)
  {
    const QString current = model->currentSubentPathText();
    // QDomElement shares its node, so this mark goes into the node itself. It has to come before
    // isCurrent and optionString read the attributes below.
    if (!current.isEmpty() && current == subEntPath)
      element.setAttribute(QStringLiteral("IsCurrent"), QStringLiteral("true"));
  }
  isCurrent = qtBool(element.attribute(QStringLiteral("IsCurrent"), QStringLiteral("false")));
  inlineWithParent = qtBool(element.attribute(QStringLiteral("InlineWithParent")));
  attributes = optionString(element);
}

QString OdqPropertyItem::columnText(int column) const
{
  return column >= 0 && column < columnTexts.size() ? columnTexts.at(column) : QString();
}

// The last known row and its two neighbours are tried first, which covers one row inserted or
// removed before this one, and only then the whole list. A picture that is hidden is not among the
// children and gives -1; an item without a living parent gives 0.
int OdqPropertyItem::row() const
{
  const OdqPropertyItemPtr parentItem = parent.toStrongRef();
  if (!parentItem)
    return 0;
  const QList<OdqPropertyItemPtr>& siblings = parentItem->children;
  for (const int i : {m_rowHint, m_rowHint + 1, m_rowHint - 1})
    if (i >= 0 && i < siblings.size() && siblings.at(i).data() == this)
      return m_rowHint = i;
  for (int i = 0; i < siblings.size(); ++i)
    if (siblings.at(i).data() == this)
      return m_rowHint = i;
  return -1;
}

QString OdqPropertyItem::attribute(const QString& optionName, const QString& defaultValue, bool* found) const
{
  if (found)
    *found = false;
  if (attributes.isEmpty())
    return defaultValue;
  QString key = optionName.toLower();
  key.remove(QLatin1Char(';'));
  // Matching the ';' and '=' around the name keeps "width" from being found inside "minwidth". In
  // ";alignment=right;minwidth=40;" the name "MinWidth" is lower-cased, found as ";minwidth=" and
  // yields "40".
  key = QLatin1Char(';') + key + QLatin1Char('=');
  const int at = attributes.indexOf(key);
  if (at < 0)
    return defaultValue;
  const int begin = at + key.size();
  const int end = attributes.indexOf(QLatin1Char(';'), begin);
  if (found)
    *found = true;
  return attributes.mid(begin, end < 0 ? -1 : end - begin);
}

QString OdqPropertyItem::imageSpec(int column) const
{
  const QString picture = column >= 0 && column < images.size() ? images.at(column) : QString();
  // A plain name or path has no ':' after its first character and is used as it is; starting at 1
  // lets a Qt resource path through as well.
  if (picture.isEmpty() || QFileInfo::exists(picture) || picture.indexOf(QLatin1Char(':'), 1) < 0)
    return picture;
  const QString key = QLatin1Char(':') + columnText(column) + QLatin1Char('=');
  const int at = picture.indexOf(key);
  if (at >= 0)
  {
    const int begin = at + key.size();
    // The text can hold one picture for each value: with ":On=on.png:Off=off.png" and the column
    // text "On" the result is "on.png". The search starts one past begin so that a picture given
    // as a ":/" resource path is not cut off at its own colon.
    const int end = picture.indexOf(QLatin1Char(':'), begin + 1);
    return picture.mid(begin, end < 0 ? -1 : end - begin);
  }
  return picture.contains(QLatin1String(";base64,")) ? picture : QString();
}

OdqPropertyItemPtr OdqPropertyItem::findChild(const QString& childName) const
{
  for (const OdqPropertyItemPtr& child : children)
    if (child->name == childName)
      return child;
  return OdqPropertyItemPtr();
}

void OdqPropertyItem::setImageItem(const OdqPropertyItemPtr& item)
{
  const OdqPropertyItemPtr previous = imageChild.toStrongRef();
  if (previous)
  {
    // With a model the old picture's row is taken out through removeItem, so views are told;
    // removeAll then covers an item without a model.
    if (model)
      model->removeItem(previous);
    children.removeAll(previous);
  }
  imageChild = item;
  imageHold = item;
}

// Changes the list without telling views. Where a model exists, showImageRow has to make the call
// between its begin and end notices.
void OdqPropertyItem::showImageItem(bool show)
{
  const OdqPropertyItemPtr picture = imageChild.toStrongRef();
  if (!picture)
    return;
  const bool shown = children.contains(picture);
  if (show && !shown)
    children.append(picture);
  else if (!show && shown)
    children.removeAll(picture);
}

bool OdqPropertyItem::isImageChildShown() const
{
  const OdqPropertyItemPtr picture = imageChild.toStrongRef();
  return picture && children.contains(picture);
}

// ---- OdqPropertyModel -------------------------------------------------------------

OdqPropertyModel::OdqPropertyModel(const QString& rootName, QObject* parentObject)
  : QAbstractItemModel(parentObject), m_root(new OdqPropertyItem(rootName, this, OdqPropertyItemPtr()))
{
}

OdqPropertyModel::~OdqPropertyModel()
{
  if (m_root)
  {
    // The view saves its column width while the rows still exist. It is called by name, and
    // directly, because a queued call would arrive after the model is gone.
    if (m_scrollArea && m_scrollArea->inherits("OdqPropPaletteView"))
      QMetaObject::invokeMethod(m_scrollArea.data(), "saveColumnWidth", Qt::DirectConnection);
    // A shared pointer held elsewhere can outlive the model, so the root must not keep pointing at
    // it.
    m_root->model = nullptr;
  }
}

OdqPropertyItem* OdqPropertyModel::itemOf(const QModelIndex& idx) const
{
  // Another model's index carries an internal pointer of another type, so it must be refused
  // before the cast. The result is a bare pointer that does not keep the item alive.
  if (!idx.isValid() || idx.model() != this)
    return nullptr;
  return static_cast<OdqPropertyItem*>(idx.internalPointer());
}

QModelIndex OdqPropertyModel::indexOf(const OdqPropertyItem* item, int column) const
{
  if (!item)
    return QModelIndex();
  const int r = item->row();
  if (r < 0)
    return QModelIndex();
  return createIndex(r, column, const_cast<OdqPropertyItem*>(item));
}

// The root has an index of its own at row 0, column 0; top rows name it as their parent instead of
// the invalid index.
QModelIndex OdqPropertyModel::rootIndex() const
{
  return m_root ? createIndex(0, 0, m_root.data()) : QModelIndex();
}

QModelIndex OdqPropertyModel::index(int r, int column, const QModelIndex& parentIndex) const
{
  if (!parentIndex.isValid())
    return r == 0 && column == 0 ? rootIndex() : QModelIndex();
  OdqPropertyItem* parentItem = itemOf(parentIndex);
  if (!parentItem || r < 0 || r >= parentItem->children.size() || column < 0 || column >= 2)
    return QModelIndex();
  return createIndex(r, column, parentItem->children.at(r).data());
}

QModelIndex OdqPropertyModel::parent(const QModelIndex& idx) const
{
  if (!idx.isValid())
    return rootIndex();
  OdqPropertyItem* item = itemOf(idx);
  if (!item || item == m_root.data())
    return QModelIndex();
  const OdqPropertyItemPtr parentItem = item->parent.toStrongRef();
  if (!parentItem)
    return QModelIndex();
  if (parentItem == m_root)
    return rootIndex();
  return indexOf(parentItem.data());
}

int OdqPropertyModel::rowCount(const QModelIndex& parentIndex) const
{
  if (!m_root)
    return 0;
  OdqPropertyItem* item = parentIndex.isValid() ? itemOf(parentIndex) : m_root.data();
  // The children of a buttons bar are kept from the views: the bar counts as one row, here and in
  // hasChildren.
  if (!item || item->type == OdqPropKind::ButtonsBar)
    return 0;
  if (parentIndex.isValid() && parentIndex.column() != 0)
    return 0;
  return item->children.size();
}

int OdqPropertyModel::columnCount(const QModelIndex&) const
{
  return 2;
}

bool OdqPropertyModel::hasChildren(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOf(idx);
  return item && !item->children.isEmpty() && item->type != OdqPropKind::ButtonsBar && idx.column() == 0;
}

QVariant OdqPropertyModel::data(const QModelIndex& idx, int role) const
{
  OdqPropertyItem* item = itemOf(idx);
  if (!item)
    return QVariant();
  const int column = idx.column();
  const bool last = column + 1 == columnCount(idx);
  switch (role)
  {
  case Qt::DisplayRole:
  case Qt::EditRole:
  {
    if (last && (item->type == OdqPropKind::Bool || item->type == OdqPropKind::Radio ||
                 item->type == OdqPropKind::ColorRef))
      return QVariant();
    if (last && item->type == OdqPropKind::BoolPictured)
      return item->varies ? QVariant(variesText()) : QVariant();
    if (last && item->type == OdqPropKind::BoolNamed)
    {
      if (item->varies)
        return variesText();
      if (item->attribute(QStringLiteral("ButtonText")).isEmpty())
        return QString();
      return item->columnText(1).isEmpty() ? item->columnText(0) : item->columnText(1);
    }
    if (last && item->varies)
      return variesText();
    QString text = item->columnText(column);
    // The unit is added for display only. An editor starting from "25 mm" would hand back text
    // that setData cannot read as a number.
    if (role == Qt::DisplayRole && last && !text.isEmpty())
    {
      const QString suffix = unitSuffix(idx);
      if (!suffix.isEmpty())
        text += QLatin1Char(' ') + suffix;
    }
    return text;
  }
  case Qt::DecorationRole:
  {
    // A tree page's rows name their pictures: the tree loads them for its items.
    const OdqPropertyItemPtr parentItem = item->parent.toStrongRef();
    if (item->type == OdqPropKind::Tree || (parentItem && parentItem->type == OdqPropKind::Tree))
      return item->imageSpec(column + 1);
    if (item->varies && last)
      return QVariant();
    if (item->type == OdqPropKind::Image)
      return item->columnText(columnCount() - 1);
    // A colour shows its swatch beside its text.
    if (item->type == OdqPropKind::OdColor && last)
      return colorTextIcon(item->columnText(1));
    const QString picture = item->children.isEmpty() ? item->imageSpec(column) : QString();
    if (picture.isEmpty())
      return QVariant();
    const QImage image = pictureFromText(picture);
    if (image.isNull())
      return QVariant();
    return scalePixmapToIndex(QPixmap::fromImage(image), idx).toImage();
  }
  case Qt::ToolTipRole:
  case Qt::WhatsThisRole:
    return item->toolTip.isEmpty() ? QVariant() : QVariant(item->toolTip);
  case Qt::TextAlignmentRole:
  {
    const QString alignment = item->attribute(QStringLiteral("alignment")).toLower();
    if (alignment.contains(QLatin1String("right")))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (alignment.contains(QLatin1String("center")))
      return int(Qt::AlignCenter);
    if (last && item->type == OdqPropKind::BoolNamed)
      return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  case Qt::BackgroundRole:
  {
    if (item->type == OdqPropKind::Category)
      return QApplication::palette().color(QPalette::Mid);
    if (column != 1)
      return QVariant();
    if (item->type == OdqPropKind::ColorRef)
    {
      // 0x00BBGGRR as an unsigned number; the top byte is not part of it.
      const QString text = item->columnText(1).trimmed().toLower();
      bool ok = false;
      // For "0xFF0000" the low byte gives red 0 and the third byte blue 255, so the row is blue;
      // "255" is pure red. Text that is no number gives black.
      const uint value = text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
      const uint bgr = ok ? (value & 0xFFFFFFu) : 0u;
      return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    return QApplication::palette().color(item->enabled ? QPalette::Active : QPalette::Inactive, QPalette::Base);
  }
  case Qt::CheckStateRole:
    if (last && (item->type == OdqPropKind::Bool || item->type == OdqPropKind::Radio))
    {
      if (item->varies)
        return int(Qt::PartiallyChecked);
      return qtBool(item->columnText(1)) ? int(Qt::Checked) : int(Qt::Unchecked);
    }
    return QVariant();
  case Qt::SizeHintRole:
  {
    int width = -1;
    int height = -1;
    bool ok = false;
    int v = item->attribute(QStringLiteral("minwidth")).toInt(&ok);
    if (ok)
      width = v;
    // A maximum counts only when it is below the minimum already read: minwidth 80 with maxwidth
    // 60 gives 60, while a maxwidth alone leaves the width at -1.
    v = item->attribute(QStringLiteral("maxwidth")).toInt(&ok);
    if (ok && v < width)
      width = v;
    v = item->attribute(QStringLiteral("minheight")).toInt(&ok);
    if (ok)
      height = v;
    v = item->attribute(QStringLiteral("maxheight")).toInt(&ok);
    if (ok && v < height)
      height = v;
    if (width == -1 && height == -1)
      return QVariant();
    return QSize(width, height);
  }
  // The meaning of this role depends on the row: whether the picture row is shown, the colour text
  // of a childless OdColor row, or the plain truth of a BoolPictured or BoolNamed value.
  case Qt::UserRole:
    if (!item->children.isEmpty() && item->imageChild.toStrongRef())
      return item->isImageChildShown() ? int(Qt::Checked) : int(Qt::Unchecked);
    if (item->type == OdqPropKind::OdColor && item->children.isEmpty())
      return item->columnText(column);
    if (last && (item->type == OdqPropKind::BoolPictured || item->type == OdqPropKind::BoolNamed))
      return qtBool(item->columnText(1));
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant OdqPropertyModel::headerData(int section, Qt::Orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return QVariant();
  if (section == 0)
    return tr("Name");
  if (section == 1)
    return tr("Value");
  return QVariant();
}

Qt::ItemFlags OdqPropertyModel::flags(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOf(idx);
  if (!item)
    return Qt::ItemIsEnabled;
  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // An editor opens only in the value column of a childless row. Bool rows are left out because
  // they are switched by their check box, and picture rows only display.
  if (item->children.isEmpty() && idx.column() + 1 == columnCount(idx) && !isReadOnlyRow(idx) &&
      item->type != OdqPropKind::Image && item->type != OdqPropKind::Bool)
    result |= Qt::ItemIsEditable;
  if (item->type == OdqPropKind::Bool && item->enabled && !item->readOnly)
    result |= Qt::ItemIsUserCheckable;
  if (!item->children.isEmpty() && item->imageChild.toStrongRef())
    result |= Qt::ItemIsUserCheckable;
  if (!item->attribute(QStringLiteral("drag_data")).isEmpty())
    result |= Qt::ItemIsDragEnabled;
  if (!item->attribute(QStringLiteral("drop_mimedata")).isEmpty())
    result |= Qt::ItemIsDropEnabled;
  return result;
}

// Warns, then sends the text the row already holds to the source again. The result belongs to that
// second sending, so true does not mean the typed input was taken.
bool OdqPropertyModel::invalidInput(OdqPropertyItem* item, int column)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(tr("Warning"), tr("Invalid input"), QString(), QString(), QMessageBox::Warning,
                    QMessageBox::Ok, 1000);
  if (!m_setValue)
    return false;
  bool result = m_setValue(m_sourceData, item->name, item->columnText(column));
  if (result && m_afterSet)
    result = m_afterSet(m_sourceData);
  return result;
}

// setData checks that m_setValue is there before it calls this. m_afterSet runs only after the
// source took the value, and its refusal makes the whole edit fail.
bool OdqPropertyModel::sendValue(OdqPropertyItem* item, const QString& text)
{
  bool result = m_setValue(m_sourceData, item->name, text);
  if (result && m_afterSet)
  {
    result = m_afterSet(m_sourceData);
    if (!result)
      return false;
  }
  if (result && m_scrollArea && m_scrollArea->inherits("OdqPropPaletteView"))
  {
    if (IkvnViewSystem* views = kvnFindService<IkvnViewSystem>())
      if (IkvnConsole* console = getConsole())
        views->updateViews(console->currentDatabase());
  }
  return result;
}

// The layer typed for "Add..." joins the current drawing when it is a name a
// layer may have and no layer has yet; a refusal is told, nothing is added.
static bool addLayerNamed(const QString& name)
{
  OdDbDatabasePtr db = currentDrawing();
  if (db.isNull())
  {
    tellUser(tr("No drawing to add the layer \"%1\" to.").arg(name));
    return false;
  }
  try
  {
    OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
    if (table.isNull())
      return false;
    if (table->has(OdString::fromQString(name)))
    {
      tellUser(tr("A layer named \"%1\" exists already.").arg(name));
      return false;
    }
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    // The name is set before the record joins the table; on refusal the new record was never added
    // and goes away with its smart pointer.
    if (layer->setName(OdString::fromQString(name)) != eOk)
    {
      tellUser(tr("\"%1\" cannot be the name of a layer.").arg(name));
      return false;
    }
    table->add(layer);
    return true;
  }
  catch (const OdError& error)
  {
    tellUser(tr("The layer \"%1\" was not added: %2").arg(name, error.description().toQString()));
    return false;
  }
}

std::function<QString()> g_askLayerName;

// While a question is set it replaces the input dialog, with or without a display. It is shared by
// all models, and an empty function brings the dialog back.
void OdqPropertyModel::setLayerNameQuestion(std::function<QString()> ask)
{
  g_askLayerName = std::move(ask);
}

bool OdqPropertyModel::setData(const QModelIndex& idx, const QVariant& valueIn, int role)
{
  QVariant value = valueIn;
  // A partly checked state counts as true as well; the text sent is then "true" or "false".
  if (role == Qt::CheckStateRole)
    value = QVariant(value.toInt() != Qt::Unchecked);
  OdqPropertyItem* item = itemOf(idx);
  if (!item)
    return false;
  // The callbacks may refill the model; the item stays whole until this returns.
  const OdqPropertyItemPtr hold = m_itemsByPath.value(item->name);
  const int column = idx.column();

  // Only text that reads as a number gets further. Both conversions use the C locale, so "1,5" is
  // refused, and "1.5" is refused for an Int. Outer spaces pass the test and stay in the text that
  // is sent.
  if (isNumberKind(item->type) || item->type == OdqPropKind::Int)
  {
    bool ok = false;
    if (item->type == OdqPropKind::Int)
      value.toString().trimmed().toInt(&ok);
    else
      value.toString().trimmed().toDouble(&ok);
    if (!ok)
      return invalidInput(item, column);
  }

  if (role == Qt::UserRole && item->imageChild.toStrongRef())
  {
    showImageRow(item, !item->isImageChildShown());
    return true;
  }

  QString text = value.toString();
  // An unchanged text counts as success without asking the source. The two button-like kinds are
  // sent even then, so a press with the same value still reaches it.
  if (item->type != OdqPropKind::BoolPictured && item->type != OdqPropKind::BoolNamed &&
      text == item->columnText(column))
    return true;
  if (!m_setValue)
    return false;

  // The "Add..." entry is no value itself. The layer is created first, then this method calls
  // itself with the real name, so the source gets the name of a layer that exists. An empty name
  // means the question was cancelled or had no answer.
  if (item->type == OdqPropKind::Layer && text == addEntryText())
  {
    QString name;
    if (g_askLayerName)
      name = g_askLayerName();
    else if (!OdqPropertyDialog::isHeadless())
    {
      IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
      name = QInputDialog::getText(app ? app->mainWindow() : nullptr, tr("New Layer"), tr("Insert Layer name"));
    }
    if (name.isEmpty() || !addLayerNamed(name))
      return false;
    return setData(idx, name, Qt::EditRole);
  }
  if (item->type == OdqPropKind::Linetype && text == addEntryText())
  {
    // The linetype manager hands back the linetype chosen when it closed.
    IkvnConsole* console = getConsole();
    if (!console)
      return false;
    console->resetCommandResult();
    console->runCommandNow(QStringLiteral("linetypes"), false, console->currentDatabase());
    const QString name = console->commandResult();
    // The entry text itself would lead straight back into this branch and open the command again.
    if (name.isEmpty() || name == addEntryText())
      return false;
    return setData(idx, name, Qt::EditRole);
  }

  // The row takes the new text before the source is asked, so a callback reading the model sees
  // it; the old texts are kept for a refusal.
  const QStringList before = item->columnTexts;
  while (item->columnTexts.size() <= column)
    item->columnTexts.append(QString());
  item->columnTexts[column] = text;
  // fill counts up m_fills, so a changed number after the call shows that the rows were read again
  // meanwhile and the saved texts are out of date.
  const quint64 fills = m_fills;
  const bool result = sendValue(item, text);
  // A source that refreshed itself (a refill ran) showed its own text already.
  if (!result && fills == m_fills && m_root && m_itemsByPath.value(item->name).data() == item)
  {
    // The source kept its value: so does the row.
    item->columnTexts = before;
  }
  // A refill may have moved or removed the row, so the index is looked up again by path instead of
  // reusing idx.
  const QModelIndex changed = indexForPath(item->name);
  if (changed.isValid())
    emit dataChanged(changed, changed.sibling(changed.row(), 1));
  return result;
}

QString OdqPropertyModel::addEntryText()
{
  return tr("Add...");
}

QString OdqPropertyModel::currentSubentText() const
{
  IkvnPropSystem* props = kvnFindService<IkvnPropSystem>();
  IkvnConsole* console = getConsole();
  if (!props || !console)
    return QString();
  // Only a drawing has a sub-selection; another kind of document matches nothing.
  OdDbDatabasePtr db = OdDbDatabase::cast(console->currentDatabase());
  if (db.isNull())
    return QString();
  const OdDbFullSubentPathArray parts = props->currentSubentPart(db.get());
  return parts.isEmpty() ? QString() : props->subentPathText(parts.first());
}

bool OdqPropertyModel::loadXml(const QString& text, const QString& pathPrefix, const QString& rootTag,
                               const QString& objectsRoot, const QString& filterValue, const QString& filterAttribute)
{
  // An empty text skips parsing and fills again from the document already loaded, for instance
  // with another filter. A parse error returns before fill, so the rows stay as they were.
  if (!text.isEmpty())
  {
    const QString error = m_xml.loadFromString(text, pathPrefix, rootTag);
    if (!error.isEmpty())
    {
      tellUser(error);
      return false;
    }
  }
  return fill(filterValue, filterAttribute, objectsRoot);
}

// Works in two passes: the first drops rows whose paths are gone and rebuilds m_itemsByPath from
// those that stay, the second goes through the paths in the order given, creating what is missing
// and reading each element. A row that stays keeps its item, so expansion and persistent indexes
// in views survive.
bool OdqPropertyModel::fill(const QString& filterValue, const QString& filterAttribute, const QString& objectsRoot)
{
  if (!m_xml.hasDocument() || !m_root)
    return false;
  // Several objects: the rows are their merged entries, narrowed by the filter.
  m_xml.setFilter(filterValue, filterAttribute, objectsRoot);
  ++m_fills;
  const QString prefix = m_xml.pathPrefix();
  const QStringList paths = m_xml.propertyPaths();

  QSet<QString> wanted;
  QSet<QString> tooDeep;
  m_inlineByPath.clear();
  for (const QString& path : paths)
  {
    const QDomElement element = m_xml.findElement(path);
    if (qtBool(element.attribute(QStringLiteral("Skip"))))
      continue;
    // Every walk over the tree is bounded by the depth of its paths.
    if (path.count(QLatin1Char('/')) >= kMaxPathDepth)
    {
      // A path with 64 slashes is left out, one with 63 is the deepest taken. These are collected
      // and told once after the pass instead of one by one.
      tooDeep.insert(path);
      continue;
    }
    m_inlineByPath.insert(path, qtBool(element.attribute(QStringLiteral("InlineWithParent"))));
    wanted.insert(path);
    wanted.insert(parentPathOf(path));
  }
  wanted.insert(QString());

  m_itemsByPath.clear();
  m_selectedChildByPath.clear();
  QQueue<OdqPropertyItemPtr> queue;
  queue.enqueue(m_root);
  while (!queue.isEmpty())
  {
    // Children are only queued while a list is walked, and a row is removed when its own turn
    // comes, so no list changes under its loop. A removed row's children are not queued; they
    // leave with it.
    const OdqPropertyItemPtr item = queue.dequeue();
    m_itemsByPath.insert(item->name, item);
    if (item == m_root || wanted.contains(item->name))
    {
      for (const OdqPropertyItemPtr& child : item->children)
        if (child != item->imageChild.toStrongRef())
          queue.enqueue(child);
    }
    else if (item->name != prefix && !prefix.startsWith(item->name + QLatin1Char('/')))
    {
      m_itemsByPath.remove(item->name);
      removeItem(item);
    }
  }

  m_currentSubent = currentSubentText();
  if (!tooDeep.isEmpty())
    tellUser(tr("%n properties nested deeper than %1 levels are left out.", nullptr, tooDeep.size()).arg(kMaxPathDepth));
  for (const QString& path : paths)
  {
    QDomElement element = m_xml.findElement(path);
    if (qtBool(element.attribute(QStringLiteral("Skip"))) || tooDeep.contains(path))
      continue;
    const OdqPropertyItemPtr item = itemForPath(path, true);
    item->updateFromElement(element);
    // In a palette view the root category becomes the palette, which lets updateFromElement give
    // categories read after it their picture rows.
    if (item == m_root && m_scrollArea && m_scrollArea->inherits("OdqPropPaletteView") &&
        item->type == OdqPropKind::Category)
      item->type = OdqPropKind::Palette;
    else if (item != m_root)
    {
      // Views repaint the rows read again.
      const QModelIndex first = indexOf(item.data());
      if (first.isValid())
        emit dataChanged(first, first.sibling(first.row(), 1));
    }
  }
  return true;
}

OdqPropertyItemPtr OdqPropertyModel::itemForPath(const QString& path, bool keepOrder)
{
  // The path and its parents, outermost first; each is found or placed under the one before.
  QStringList chain;
  // For "a/b/c" the chain is "a", "a/b", "a/b/c". A parent missing on the way is created as a row
  // that stays blank until its own element is read.
  for (QString p = path; !p.isEmpty() && p != m_root->name; p = parentPathOf(p))
    chain.prepend(p);
  OdqPropertyItemPtr item = m_root;
  for (const QString& p : chain)
    item = placeItem(p, item, keepOrder);
  return item;
}

OdqPropertyItemPtr OdqPropertyModel::placeItem(const QString& path, OdqPropertyItemPtr parentItem, bool keepOrder)
{
  // An inline row goes beside its parent instead of below it: with "a" at the top, an inline "a/b"
  // is put under the root. The loop climbs further while the row reached is inline itself.
  if (m_inlineByPath.value(path))
  {
    OdqPropertyItemPtr up = parentItem->parent.toStrongRef();
    while (up && up->inlineWithParent && up->parent.toStrongRef())
      up = up->parent.toStrongRef();
    if (up)
      parentItem = up;
  }
  auto found = m_itemsByPath.constFind(path);
  if (found != m_itemsByPath.constEnd())
  {
    // Remembering the row as the last one placed puts the next new sibling right after it. A row
    // that exists is not moved.
    if (keepOrder)
      m_selectedChildByPath.insert(parentItem->name, path);
    return found.value();
  }

  int position = 0;
  const QString after = m_selectedChildByPath.value(parentItem->name);
  // With the rows A and C in place and the paths A, B, C, A is the last one placed when B arrives,
  // so B gets position 0 + 1 = 1, before C. With no remembered sibling under this parent the new
  // row goes first.
  if (!after.isEmpty())
  {
    const OdqPropertyItemPtr sibling = m_itemsByPath.value(after);
    const int at = sibling && sibling->parent.toStrongRef() == parentItem ? sibling->row() : -1;
    position = at + 1;
  }
  const QModelIndex parentIndex = parentItem == m_root ? rootIndex() : indexOf(parentItem.data());
  OdqPropertyItemPtr item(new OdqPropertyItem(path, this, parentItem));
  beginInsertRows(parentIndex, position, position);
  parentItem->children.insert(position, item);
  endInsertRows();
  m_itemsByPath.insert(path, item);
  m_selectedChildByPath.insert(parentItem->name, path);
  return item;
}

void OdqPropertyModel::showImageRow(OdqPropertyItem* item, bool show)
{
  const OdqPropertyItemPtr picture = item ? item->imageChild.toStrongRef() : OdqPropertyItemPtr();
  if (!picture || item->isImageChildShown() == show)
    return;
  const QModelIndex parentIndex = item == m_root.data() ? rootIndex() : indexOf(item);
  if (show)
  {
    const int r = item->children.size();
    beginInsertRows(parentIndex, r, r);
    item->showImageItem(true);
    endInsertRows();
  }
  else
  {
    const int r = item->children.indexOf(picture);
    beginRemoveRows(parentIndex, r, r);
    item->showImageItem(false);
    endRemoveRows();
  }
}

// An item already out of the tree counts as removed and gives true. m_itemsByPath is left alone
// here, so a caller has to drop the path itself, as fill does.
bool OdqPropertyModel::removeItem(const OdqPropertyItemPtr& item)
{
  if (!item)
    return false;
  const OdqPropertyItemPtr parentItem = item->parent.toStrongRef();
  if (!parentItem)
    return true;
  const int r = item->row();
  if (r < 0)
    return true;
  const QModelIndex parentIndex = parentItem == m_root ? rootIndex() : indexOf(parentItem.data());
  beginRemoveRows(parentIndex, r, r);
  parentItem->children.removeAt(r);
  endRemoveRows();
  return true;
}

bool OdqPropertyModel::removeRowAt(int r, const QModelIndex& parentIndex)
{
  OdqPropertyItem* parentItem = parentIndex.isValid() ? itemOf(parentIndex) : m_root.data();
  if (!parentItem || r < 0 || r >= parentItem->children.size())
  {
    beginRemoveRows(parentIndex, 0, -1);
    endRemoveRows();
    return true;
  }
  return removeItem(parentItem->children.at(r));
}

QModelIndex OdqPropertyModel::indexForPath(const QString& path) const
{
  const OdqPropertyItemPtr item = m_itemsByPath.value(path);
  if (!item)
    return QModelIndex();
  return item == m_root ? rootIndex() : indexOf(item.data());
}

QString OdqPropertyModel::pathOf(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOf(idx);
  return item ? item->name : (m_root ? m_root->name : QString());
}

int OdqPropertyModel::kindOf(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOf(idx);
  return item ? item->type : int(OdqPropKind::String);
}

QString OdqPropertyModel::unitSuffix(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOf(idx);
  if (!item)
    return QString();
  // A suffix given by the description wins, shown in lower case; "auto" or none leaves the choice
  // to the drawing's units, and only for distances and angles.
  const QString suffix = item->attribute(QStringLiteral("suffix"), QStringLiteral("auto")).toLower();
  if (suffix != QLatin1String("auto"))
    return suffix;
  if (item->type != OdqPropKind::Angle && item->type != OdqPropKind::SignedAngle &&
      item->type != OdqPropKind::Distance)
    return QString();
  OdDbDatabasePtr db = currentDrawing();
  if (db.isNull())
    return QString();
  if (item->type == OdqPropKind::Distance)
  {
    switch (int(kvnDrawingUnit(db)))
    {
    case 1: return tr("in");
    case 2: return tr("ft");
    case 3: return tr("mi");
    case 4: return tr("mm");
    case 5: return tr("cm");
    case 6: return tr("m");
    case 7: return tr("km");
    case 8: return tr("\u00b5in");
    case 10: return tr("yd");
    default: return QString();
    }
  }
  switch (int(db->getAUNITS()))
  {
  case 0:
  case 1: return tr("\u00b0");
  case 2: return tr("grd");
  case 3: return tr("r");
  case 4: return tr("E");
  default: return QString();
  }
}

OdqPropertyItem* OdqPropertyModel::itemOrRoot(const QModelIndex& idx) const
{
  // itemOf gives null both for an invalid index and for another model's; only the first may stand
  // for the root, so the second is sorted out here.
  if (idx.isValid() && idx.model() != this)
    return nullptr;
  OdqPropertyItem* item = itemOf(idx);
  return item ? item : m_root.data();
}

bool OdqPropertyModel::isExpanded(const QModelIndex& idx, bool useAttribute) const
{
  OdqPropertyItem* item = itemOrRoot(idx);
  if (!item)
    return false;
  // A description that asks for the row open wins over what was remembered.
  if (useAttribute && item->attribute(QStringLiteral("expanded")).toLower() == QLatin1String("true"))
    return true;
  return m_expandedPaths.value(item->name, false);
}

// Tells a row remembered as closed from one with nothing remembered; isExpanded can give false for
// both.
bool OdqPropertyModel::remembersExpansion(const QModelIndex& idx) const
{
  OdqPropertyItem* item = itemOrRoot(idx);
  return item && m_expandedPaths.contains(item->name);
}

bool OdqPropertyModel::possibleValues(const QModelIndex& idx, QStringList& values, QStringList& images) const
{
  OdqPropertyItem* item = itemOf(idx);
  return item && m_possibleValues && m_possibleValues(m_sourceData, item->name, values, images);
}

void OdqPropertyModel::setScrollArea(QWidget* widget)
{
  // A view inheriting OdqPropPaletteView changes how the model behaves: fill turns a root category
  // into a palette, sendValue refreshes the drawing views, and the destructor has the column width
  // saved.
  m_scrollArea = widget;
}

void OdqPropertyModel::propEdited(QWidget* widget)
{
  IqPropControl* control = propControlOf(widget);
  if (!control)
    return;
  const QModelIndex idx = control->index();
  OdqPropertyItem* item = itemOf(idx);
  if (!item || idx.model() != this)
    return;
  const QModelIndex valueIndex = idx.sibling(idx.row(), columnCount(idx) - 1);
  const QVariant value = control->value();
  if (item->type == OdqPropKind::Bool || item->type == OdqPropKind::Radio)
    setData(valueIndex, value.type() == QVariant::Bool ? int(value.toBool() ? Qt::Checked : Qt::Unchecked) : value,
            Qt::CheckStateRole);
  else if (item->type == OdqPropKind::ColorRef)
  {
    // Sent as a decimal number, which data reads as well as the 0x form. An invalid value from the
    // control changes nothing.
    if (value.isValid())
      setData(valueIndex, QString::number(value.toUInt()), Qt::EditRole);
  }
  else if (!value.isNull())
    setData(valueIndex, value.toString(), Qt::EditRole);
}

void OdqPropertyModel::propEditedBySender()
{
  propEdited(qobject_cast<QWidget*>(sender()));
}

QStringList OdqPropertyModel::mimeTypes() const
{
  return {QStringLiteral("application/vnd.text.list"), QStringLiteral("text/plain")};
}

QMimeData* OdqPropertyModel::mimeData(const QModelIndexList& indexes) const
{
  // Despite its type the text/plain data is no bare text: it is a QDataStream of strings, one for
  // each index with drag_data, and dragTexts is its counterpart.
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  for (const QModelIndex& idx : indexes)
  {
    if (!idx.isValid())
      continue;
    bool found = false;
    const QString text = indexAttribute(idx, QStringLiteral("drag_data"), QString(), &found);
    if (found && !text.isEmpty())
      stream << text;
  }
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), bytes);
  return data;
}

QStringList OdqPropertyModel::dragTexts(const QMimeData* data)
{
  QStringList texts;
  if (!data || !data->hasFormat(QStringLiteral("text/plain")))
    return texts;
  const QByteArray bytes = data->data(QStringLiteral("text/plain"));
  QDataStream stream(bytes);
  while (!stream.atEnd())
  {
    QString text;
    stream >> text;
    if (stream.status() != QDataStream::Ok)
      break;
    texts.append(text);
  }
  return texts;
}

bool OdqPropertyModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                       const QModelIndex& parent) const
{
  // Qt passes a negative row when the drop is on an item itself, which is then parent; otherwise
  // the drop goes to the value column of the given row.
  const QModelIndex target = row < 0 ? parent : index(row, 1, parent);
  const QString format = indexAttribute(target, QStringLiteral("drop_mimedata"));
  return target.isValid() && data && !format.isEmpty() && data->hasFormat(format);
}

bool OdqPropertyModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
  if (!canDropMimeData(data, action, row, column, parent))
    return false;
  if (action == Qt::IgnoreAction)
    return true;
  if (action != Qt::CopyAction && action != Qt::MoveAction)
    return false;
  const QModelIndex target = row < 0 ? parent : index(row, 1, parent);
  // The text sent is built from a handle to this drop, so the scope has to last until setData and
  // its callbacks are finished.
  const kvnLiveDrops::Scope drop(data);
  return setData(target, kvnLiveDrops::dropValue(int(action), drop.handle()), Qt::EditRole);
}

static void broadcastRowChanged(const OdqPropertyItem* item)
{
  const QString subent = item ? item->attribute(QStringLiteral("SubEntPath")) : QString();
  if (subent.isEmpty())
    return;
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:props_row_changed>"), subent);
}

void OdqPropertyModel::currentChanged(const QModelIndex& idx)
{
  // One broadcast per current row: a view telling the same row again says nothing new.
  const bool same = m_current.isValid() && itemOf(m_current) == itemOf(idx);
  // Stored before the broadcast, so a listener that reports the same row back finds it current and
  // the exchange stops.
  m_current = idx;
  if (!same)
    broadcastRowChanged(itemOf(idx));
}

void OdqPropertyModel::sendCurrent(const QString& key)
{
  // The choice of a row travels through the same callback as a value; the fixed text in place of a
  // value tells the source which it is.
  if (!key.isEmpty())
    sendToSource(key, QStringLiteral("<setCurrent>"));
}

bool OdqPropertyModel::sendToSource(const QString& key, const QString& text)
{
  if (!m_setValue)
    return false;
  bool result = m_setValue(m_sourceData, key, text);
  if (result && m_afterSet)
    result = m_afterSet(m_sourceData);
  return result;
}

void OdqPropertyModel::currentTreeItemKeyChanged(const QString& key)
{
  // A tree being filled moves its current item itself; that is no choice of the user's.
  if (m_layingOut)
    return;
  // Unlike currentChanged this announces the row each time and tells the source too. A key without
  // a row clears the current index, but unless empty it is still sent.
  const OdqPropertyItemPtr item = m_itemsByPath.value(key);
  m_current = item ? QPersistentModelIndex(indexOf(item.data(), 0)) : QPersistentModelIndex();
  broadcastRowChanged(item.data());
  sendCurrent(key);
}

void OdqPropertyModel::currentTreeItemChanged(QTreeWidgetItem* treeItem)
{
  if (treeItem)
    currentTreeItemKeyChanged(treeItem->data(0, Qt::UserRole).toString());
}

void OdqPropertyModel::currentGridRowChanged(const QModelIndex& idx)
{
  if (m_layingOut)
    return;
  if (!m_setValue)
    return;
  OdqPropertyItem* item = itemOf(idx);
  QString key = item ? item->name : (m_root ? m_root->name : QString());
  // The source is told the parent of the row: "list/r1/width" sends "list/r1". A key of one part
  // is sent whole.
  const int slash = key.lastIndexOf(QLatin1Char('/'));
  if (slash > 0)
    key = key.left(slash);
  sendCurrent(key);
}

void OdqPropertyModel::expanded(const QModelIndex& idx)
{
  // Kept by path and not cleared by fill, so a row that disappears and comes back is remembered as
  // it was left. An invalid index stands for the root.
  if (OdqPropertyItem* item = itemOrRoot(idx))
    m_expandedPaths.insert(item->name, true);
}

void OdqPropertyModel::collapsed(const QModelIndex& idx)
{
  if (OdqPropertyItem* item = itemOrRoot(idx))
    m_expandedPaths.insert(item->name, false);
}

// ---- readers on indexes ------------------------------------------------------------

OdqPropertyItem* propertyItemOf(const QModelIndex& idx)
{
  // An index from a proxy or any other model gives null and has to be mapped to this model first.
  // The attribute readers below turn null into their default.
  const OdqPropertyModel* model = qobject_cast<const OdqPropertyModel*>(idx.model());
  return model ? model->itemOf(idx) : nullptr;
}

QString indexAttribute(const QModelIndex& idx, const QString& name, const QString& defaultValue, bool* found)
{
  if (found)
    *found = false;
  OdqPropertyItem* item = propertyItemOf(idx);
  return item ? item->attribute(name, defaultValue, found) : defaultValue;
}

double realAttribute(const QModelIndex& idx, const QString& name, double defaultValue)
{
  bool ok = false;
  const double value = indexAttribute(idx, name).toDouble(&ok);
  return ok ? value : defaultValue;
}

int intAttribute(const QModelIndex& idx, const QString& name, int defaultValue)
{
  bool ok = false;
  // Read as a double so that "12.7" gives 12, cut toward zero. Converting a double outside the
  // range of int is undefined, so such values, infinities and NaN give the default first.
  const double value = indexAttribute(idx, name).toDouble(&ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
    return defaultValue;
  return int(value);
}

qint64 int64Attribute(const QModelIndex& idx, const QString& name, qint64 defaultValue)
{
  bool ok = false;
  // Read as an integer outright, since a double holds whole numbers exactly only up to 2^53.
  // "12.7" is therefore refused here and gives the default.
  const qint64 value = indexAttribute(idx, name).toLongLong(&ok, 10);
  return ok ? value : defaultValue;
}

int propertyLevel(const QModelIndex& idx)
{
  const OdqPropertyModel* model = qobject_cast<const OdqPropertyModel*>(idx.model());
  OdqPropertyItem* item = model ? model->itemOf(idx) : nullptr;
  if (!item || item == model->rootItem().data())
    return -1;
  // The root has level -1, so a top row of level 0 gives 0 - (-1) - 1 = 0, and its child gives 1.
  return item->level - model->rootItem()->level - 1;
}

bool isReadOnlyRow(const QModelIndex& idx)
{
  OdqPropertyItem* item = propertyItemOf(idx);
  return !item || !item->enabled || item->readOnly;
}

bool isLeaf(const QModelIndex& idx)
{
  OdqPropertyItem* item = propertyItemOf(idx);
  return !item || item->children.isEmpty();
}

QColor variantToColor(const QVariant& value)
{
  if (value.userType() == QMetaType::QColor)
    return value.value<QColor>();
  // Qt also turns strings such as "#ff0000" into a colour; one it cannot read comes out invalid,
  // and the caller gets an invalid QColor.
  if (value.canConvert<QColor>())
  {
    const QColor color = value.value<QColor>();
    if (color.isValid())
      return color;
  }
  return QColor();
}
