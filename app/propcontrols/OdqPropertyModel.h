#ifndef ODQ_PROPERTY_MODEL_H
#define ODQ_PROPERTY_MODEL_H

// The property model: one XML property description as a tree of items, one
// item per "Property" element, placed by its path. Refilling keeps the item
// of every path still described (open editors, selection and expansion
// survive) and removes the items whose elements have gone. Edits come back
// through setData, which checks numbers and hands the value text to the
// owner's set-value callback.
//
// The model answers two vocabularies; the second names are thin wrappers:
//   attribute / indexAttribute        option / optionOfIndex
//   setAfterSetCallback               setAfterEditCallback
//   kindFromType                      OdqXmlUtils::typeCodeOf
#include "OdqXmlUtils.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QWeakPointer>
#include <QWidget>

#include <functional>

class OdqPropertyModel;
class OdqPropSourceData;
class QDomElement;
class QTreeWidgetItem;
class QMimeData;

// Kind codes of the type table that the model and the palette compare.
namespace OdqPropKind {
enum
{
  Angle = 50, Bool = 290, Distance = 1041, Grid = 1200, Tree = 1201, Palette = 1202, File = 1203, Image = 1204,
  Category = 1205, Ref = 1206, Label = 1207, Toolbar = 1217, ButtonsBar = 1218, SignedAngle = 1219,
  BoolPictured = 1290, BoolNamed = 1291, Radio = 1292, None = 5000, Double = 5001, String = 5005, Int = 5010,
  OdColor = 5011, Combo = 6005, ColorRef = 6011, Linetype = 6012, Lineweight = 6013, Transparency = 6014,
  Layer = 6015, TabControl = 1220
};
}

class OdqPropertyItem
{
public:
  OdqPropertyItem(const QString& name, OdqPropertyModel* model, const QSharedPointer<OdqPropertyItem>& parent);
  virtual ~OdqPropertyItem();

  // Reads one property element into the item.
  void updateFromElement(QDomElement element);

  QString columnText(int column) const;
  // Position among the parent's children; -1 when the parent no longer lists
  // the item, 0 without a live parent.
  int row() const;
  // The option (attribute) of that name, or the default.
  QString attribute(const QString& name, const QString& defaultValue = QString(), bool* found = nullptr) const;
  QString option(const QString& name, const QString& defaultValue = QString(), bool* found = nullptr) const
  {
    return attribute(name, defaultValue, found);
  }
  // The picture of a column: a file, a resource, a choice list
  // ":value=picture:..." matched by the column's text, or inline data.
  QString imageSpec(int column) const;
  QSharedPointer<OdqPropertyItem> findChild(const QString& name) const;

  void setImageItem(const QSharedPointer<OdqPropertyItem>& item);
  void showImageItem(bool show);
  bool isImageChildShown() const;

  QString name;
  int type = 5000;
  QStringList columnTexts;
  OdqPropertyModel* model = nullptr;
  QWeakPointer<OdqPropertyItem> parent;
  QList<QSharedPointer<OdqPropertyItem>> children;
  bool enabled = true;
  bool readOnly = false;
  bool hidden = false;
  QString toolTip;
  QStringList images;
  QWeakPointer<OdqPropertyItem> imageChild;
  // Keeps the picture row while it is hidden (out of the children).
  QSharedPointer<OdqPropertyItem> imageHold;
  int level = -1;
  bool inlineWithParent = false;
  bool varies = false;
  bool isCurrent = false;
  QString attributes;

private:
  // Where row() found the item last: checked first, with its neighbours, so
  // that a parent of many children is not scanned for each of them.
  mutable int m_rowHint = 0;
};
typedef QSharedPointer<OdqPropertyItem> OdqPropertyItemPtr;

class OdqPropertyModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  typedef std::function<bool(OdqPropSourceData* sourceData, const QString& path, const QString& value)> SetValueCallback;
  typedef std::function<bool(OdqPropSourceData* sourceData)> AfterSetCallback;
  typedef std::function<bool(OdqPropSourceData* sourceData, const QString& path, QStringList& values,
                             QStringList& images)>
    PossibleValuesCallback;

  explicit OdqPropertyModel(const QString& rootName = QStringLiteral("root"), QObject* parent = nullptr);
  ~OdqPropertyModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& index = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Checks numbers (a warning and the old text back to the source when they
  // do not convert), then hands the text to the set-value callback. A value
  // the source refuses leaves the old text in the cell.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  // "application/vnd.text.list", "text/plain".
  QStringList mimeTypes() const override;
  // The drag payload: "text/plain" holding a data stream with the
  // "drag_data" text of every dragged index that has one, in their order.
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // The texts of a drag payload; a damaged stream gives the texts read
  // whole before the damage.
  static QStringList dragTexts(const QMimeData* data);
  // A row takes a drop of the format its "drop_mimedata" names; the value it
  // gets is "drop_data:<action>:<handle>", resolvable only during the drop.
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  // Parses the text into the document (an error goes to the console and the
  // log, the tree stays as it was), then refills; an empty text refills from
  // the document already loaded.
  bool loadXml(const QString& xml, const QString& pathPrefix = QString(), const QString& rootTag = QString(),
               const QString& objectsRoot = QString(), const QString& filterValue = QString(),
               const QString& filterAttribute = QString());
  bool fill(const QString& filterValue = QString(), const QString& filterAttribute = QString(),
            const QString& objectsRoot = QString());
  // The item of a full path, created with its parents when missing.
  OdqPropertyItemPtr itemForPath(const QString& path, bool keepOrder = true);
  bool removeItem(const OdqPropertyItemPtr& item);
  // Shows or hides the picture row of a category, telling the views.
  void showImageRow(OdqPropertyItem* item, bool show);
  bool removeRowAt(int row, const QModelIndex& parent = QModelIndex());

  OdqPropertyItemPtr rootItem() const { return m_root; }
  QModelIndex rootIndex() const;
  OdqPropertyItem* itemOf(const QModelIndex& index) const;
  // itemOf, the root item for an index without one; null for another model's index.
  OdqPropertyItem* itemOrRoot(const QModelIndex& index) const;
  QModelIndex indexOf(const OdqPropertyItem* item, int column = 0) const;
  QModelIndex indexForPath(const QString& path) const;
  QString pathOf(const QModelIndex& index) const;
  int kindOf(const QModelIndex& index) const;
  // The unit text shown after a number: the option "suffix", or by the
  // current drawing's units for angles and distances.
  QString unitSuffix(const QModelIndex& index) const;
  // With useAttribute an "expanded" option of "true" (any case) answers
  // first; otherwise the remembered state, false when none.
  bool isExpanded(const QModelIndex& index, bool useAttribute = true) const;
  // The user opened or closed the row since the model was made.
  bool remembersExpansion(const QModelIndex& index) const;

  void setSetValueCallback(SetValueCallback callback) { m_setValue = std::move(callback); }
  void setAfterSetCallback(AfterSetCallback callback) { m_afterSet = std::move(callback); }
  void setAfterEditCallback(AfterSetCallback callback) { setAfterSetCallback(std::move(callback)); }
  void setPossibleValuesCallback(PossibleValuesCallback callback) { m_possibleValues = std::move(callback); }
  void setSourceData(OdqPropSourceData* data) { m_sourceData = data; }
  // The table managers' names: one branch of a page, and the callbacks.
  bool loadPage(const QString& xml, const QString& branch)
  {
    return loadXml(xml, branch, QStringLiteral("Properties"));
  }
  void setEditCallback(SetValueCallback callback) { setSetValueCallback(std::move(callback)); }
  void setRefreshCallback(AfterSetCallback callback) { setAfterSetCallback(std::move(callback)); }
  void setValuesCallback(PossibleValuesCallback callback) { setPossibleValuesCallback(std::move(callback)); }
  // Splits off the first "/" segment of the path and answers it.
  static QString popPathSegment(QString& path)
  {
    const int slash = path.indexOf(QLatin1Char('/'));
    const QString first = slash < 0 ? path : path.left(slash);
    path = slash < 0 ? QString() : path.mid(slash + 1);
    return first;
  }
  bool possibleValues(const QModelIndex& index, QStringList& values, QStringList& images) const;
  // Hands a command text ("<setCurrent>", "<actionTrigger:...>") for the row
  // of key to the set-value callback, then the after-set callback when it
  // took it; false without a callback.
  bool sendToSource(const QString& key, const QString& text);

  void setScrollArea(QWidget* widget);
  QWidget* scrollArea() const { return m_scrollArea.data(); }
  // Shows the page of path in the scroll area: a palette view gets the rows
  // below it; any other widget gets the page laid out as widgets, rebuilt
  // only when another page is asked for or force is set.
  void updateWidgets(const QString& path = QString(), bool force = false);
  // True while a page is being laid out: views that tell a current row then
  // are being filled, not moved by the user.
  bool isLayingOutWidgets() const { return m_layingOut; }
  // Deletes the widgets built for the model and empties its rows.
  void clearWidgets();
  // The row whose page is on show (or the palette's current row).
  QModelIndex currentIndex() const { return m_current; }
  void setCurrentIndex(const QModelIndex& index) { m_current = index; }
  bool hasExpandedStates() const { return !m_expandedPaths.isEmpty(); }

  OdqXmlUtils& xml() { return m_xml; }
  // The property system's text of the current sub-selection while a fill runs.
  QString currentSubentPathText() const { return m_currentSubent; }

  // The last entry of layer and linetype lists.
  static QString addEntryText();
  // Where the name of a new layer comes from (a dialog over the main window
  // unless set; tests answer it).
  static void setLayerNameQuestion(std::function<QString()> ask);

  // The type code of a type text (the type table of the documents).
  static int kindFromType(const QString& type) { return OdqXmlUtils::typeCodeOf(type); }

public slots:
  // A control reports an edit: its value goes to its row through setData.
  void propEdited(QWidget* widget);
  // The same for a control that reports through a signal without the widget.
  void propEditedBySender();
  void currentChanged(const QModelIndex& index);
  // A tree page's current item (its row key as the user-role data of column 0)
  // and a grid's current cell: the source hears "<setCurrent>" for the row.
  void currentTreeItemChanged(QTreeWidgetItem* treeItem);
  void currentTreeItemKeyChanged(const QString& key);
  void currentGridRowChanged(const QModelIndex& index);
  void expanded(const QModelIndex& index);
  void collapsed(const QModelIndex& index);

private:
  void updateWidgetsNow(const QString& path, bool force);
  OdqPropertyItemPtr placeItem(const QString& path, OdqPropertyItemPtr parentItem, bool keepOrder);
  bool invalidInput(OdqPropertyItem* item, int column);
  bool sendValue(OdqPropertyItem* item, const QString& text);
  QString currentSubentText() const;
  void sendCurrent(const QString& key);

  OdqPropertyItemPtr m_root;
  QPointer<QWidget> m_scrollArea;
  QPersistentModelIndex m_current;
  OdqXmlUtils m_xml;
  OdqPropSourceData* m_sourceData = nullptr;
  AfterSetCallback m_afterSet;
  SetValueCallback m_setValue;
  PossibleValuesCallback m_possibleValues;
  QHash<QString, bool> m_expandedPaths;
  QHash<QString, OdqPropertyItemPtr> m_itemsByPath;
  QHash<QString, QString> m_selectedChildByPath;
  QHash<QString, bool> m_inlineByPath;
  QString m_currentSubent;
  quint64 m_fills = 0;
  quint64 m_builtAtFill = 0;
  bool m_layingOut = false;
  bool m_relayout = false;
  QString m_relayoutPath;
};

// Readers of a row's options through its index: the default for an invalid
// index, an index without an item, or an option that is absent, empty or
// (for the numbers) not a number.
QString indexAttribute(const QModelIndex& index, const QString& name, const QString& defaultValue = QString(),
                       bool* found = nullptr);
inline QString optionOfIndex(const QModelIndex& index, const QString& name, const QString& defaultValue = QString(),
                             bool* found = nullptr)
{
  return indexAttribute(index, name, defaultValue, found);
}
double realAttribute(const QModelIndex& index, const QString& name, double defaultValue);
int intAttribute(const QModelIndex& index, const QString& name, int defaultValue);
qint64 int64Attribute(const QModelIndex& index, const QString& name, qint64 defaultValue);
// The item behind an index of a property model, or null.
OdqPropertyItem* propertyItemOf(const QModelIndex& index);
// Depth below the root: 0 for the root's children, -1 for the root and invalid indexes.
int propertyLevel(const QModelIndex& index);
bool isReadOnlyRow(const QModelIndex& index);
bool isLeaf(const QModelIndex& index);
// The colour a variant holds or converts to; an invalid colour otherwise.
QColor variantToColor(const QVariant& value);
// The translated "*VARIES*" of rows whose selected objects disagree.
QString variesText();

#endif
