#ifndef KVN_CUSTOMIZE_TAB_BASE_H
#define KVN_CUSTOMIZE_TAB_BASE_H

// What the pages of the customisation dialog share: their base, the item list
// kept in "MenuOrder" with its move buttons, and the functions that fill lists
// with macros and collections. Rows carry the UID of the item they show under
// Qt::UserRole; rows of a kvnMenuItemsListWidget also the item itself.
#include "IEditableWidget.h"
#include "QLabeledWidgets.h"
#include "kvnCustomGroup.h"

#include <QListWidget>
#include <QMap>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class QPushButton;
class QVBoxLayout;

Q_DECLARE_METATYPE(kvnMenuItemBase*)

// The role of the model item in rows of a kvnMenuItemsListWidget.
constexpr int kvnMenuItemRole = Qt::UserRole + 27;

// ModifiedRev and Revision of everything the dialog creates.
inline kvnRevision kvnDialogRevision() { return kvnRevision{17, 2, 1}; }

class kvnCustomizeTabBase : public QWidget
{
  Q_OBJECT

public:
  explicit kvnCustomizeTabBase(QWidget* parent = nullptr);
  ~kvnCustomizeTabBase() override;

  // Refills the page's lists and editors from the group; a page without a
  // group is empty and its actions are disabled.
  virtual void refresh() = 0;
  void setGroup(kvnCustomGroup* group);
  kvnCustomGroup* editedGroup() const { return group; }
  z3uUi::IEditableWidget* editor(const QString& key) const { return editors.value(key); }

  // The MenuOrder of the item the list's current row shows, or -1.
  int currentMenuOrder(QListWidget* list) const;

protected:
  // Files the editor under the key and connects its valueChanged() to the slot.
  template <class Editor, class Page>
  Editor* addEditor(const QString& key, Editor* editor, void (Page::*slot)())
  {
    editors.insert(key, editor);
    connect(editor, &Editor::valueChanged, static_cast<Page*>(this), slot);
    return editor;
  }
  // A text editor named and filed under the key, connected like addEditor.
  template <class Page>
  z3uUi::QLabeledTextEdit* addTextEditor(const QString& key, const QString& label, void (Page::*slot)(),
                                         QWidget* parent = nullptr)
  {
    return addEditor(key, new z3uUi::QLabeledTextEdit(key, label, QString(), parent ? parent : this), slot);
  }
  // The "UID" editor, shown only.
  z3uUi::QLabeledTextEdit* addUidEditor(const QString& label, QWidget* parent = nullptr);

  // The editor that sent the running slot, or null.
  z3uUi::IEditableWidget* senderEditor() const { return z3uUi::IEditableWidget::fromObject(sender()); }
  // Sets an editor without running its slot: showing writes nothing.
  void showValue(const QString& key, const QVariant& value);
  // The text of the editor that sent the running slot: empty without one.
  QString editedText() const;
  // Gives the item the list's current row shows the sending editor's text,
  // when that editor is enabled and the text differs.
  void renameCurrentItem(QListWidget* items);
  // After an item was made: the lists refilled, the item's row selected
  // without a report and the item shown by show, then the name edit focused
  // with its text selected for typing a name.
  void presentNewItem(QListWidget* list, const QString& uid, const std::function<void()>& show,
                      z3uUi::QLabeledTextEdit* name);

  // The collection the alias editors write to, and what pads its aliases
  // to two; a page without alias editors keeps the null collection.
  virtual kvnMenuItemsCollection* aliasedCollection() const { return nullptr; }
  virtual QString aliasFiller() const { return QStringLiteral("Menu Alias"); }

  QMap<QString, z3uUi::IEditableWidget*> editors;
  kvnCustomGroup* group = nullptr;
  QString separatorText;

protected slots:
  // The sending editor's text as the first or second alias; an empty text
  // or no collection writes nothing.
  void onAlias1Changed() { setAlias(0); }
  void onAlias2Changed() { setAlias(1); }

private:
  void setAlias(int index);
};

class kvnMenuItemsListWidget : public QListWidget
{
  Q_OBJECT

public:
  explicit kvnMenuItemsListWidget(QWidget* parent = nullptr);

  // Adds a row at the place the item's MenuOrder gives; an order below 1 is
  // replaced by the row count + 1 and written into the item.
  QListWidgetItem* insertByMenuOrder(const QString& text, kvnMenuItemBase* item);
  kvnMenuItemBase* menuItemAt(int row) const;
  QPushButton* moveUpButton() const { return m_up; }
  QPushButton* moveDownButton() const { return m_down; }
  const QList<int>& orderCache() const { return m_orders; }

signals:
  // After a move exchanged the MenuOrder of two items.
  void itemsMoved();

public slots:
  void moveUp();
  void moveDown();
  void updateMoveButtons(int row);

private:
  void move(int step);
  void ensureOrders();

  QPushButton* m_up;
  QPushButton* m_down;
  QVBoxLayout* m_buttons;
  QList<int> m_orders;
};

// Gives each widget its object name, by which the tests and the style sheet find it.
void kvnNameWidgets(std::initializer_list<std::pair<QWidget*, const char*>> widgets);
// A page column: the title when there is one, the list, and the buttons side by side.
QVBoxLayout* kvnListColumn(QWidget* title, QListWidget* list, std::initializer_list<QWidget*> buttons);

QString itemUid(const kvnMenuItemBase* item);
void addMacroEntry(const kvnMenuMacro* macro, QListWidget* list);
void addCollectionEntry(kvnMenuItemsCollection* collection, QListWidget* list);
QString collectionCaption(const kvnMenuItemsCollection* collection);
QString collectionToolTip(const kvnMenuItemsCollection* collection);
// The first row whose data for the role equals the value, else row 0; nothing
// for an empty value or list.
void selectRowByData(QListWidget* list, const QVariant& value, int role);

// The candidates rows of the registered special controls: the display name,
// the menu-control id + ";" + the toolbar-control id as data.
void addSpecialControlEntries(QListWidget* list);

// How a child of a menu, ribbon group or toolbar shows in a list: a separator
// by the separator text, an entry that runs a macro by the macro's name, icon
// and help, anything else by its own name and its action's icon.
struct kvnEntryLook
{
  QString text;
  QString toolTip;
  QIcon icon;
};
kvnEntryLook entryLook(const kvnMenuItemBase* child, const QString& separatorText);
// Adds the child to the list by its MenuOrder, as entryLook shows it.
QListWidgetItem* insertEntry(kvnMenuItemsListWidget* list, kvnMenuItemBase* child, const kvnEntryLook& look);

// A name is an expression when its last path component begins "$(".
bool isExpressionName(const QString& name);
// The collection's name and its "hasDiesel" written from a typed name.
void writeCollectionName(kvnMenuItemsCollection* collection, const QString& name);
// The aliases padded to two with the filler, the one at index replaced.
void writeAlias(kvnMenuItemsCollection* collection, int index, const QString& alias, const QString& filler);

typedef std::function<QUuid()> kvnUuidSource;
// prefix + "_" + 32 lower-case hexadecimal digits, no UID of the group's items.
QString newPrefixedUid(const kvnCustomGroup* group, const QString& prefix,
                       const kvnUuidSource& source = &QUuid::createUuid);
// "ID_" + 32 digits, no UID of the group's macros.
QString newMacroUid(const kvnCustomGroup* group, const kvnUuidSource& source = &QUuid::createUuid);

// What the pages' ">>" buttons may add to.
enum class kvnAddTarget
{
  PopMenu,
  MouseButtonMenu,
  AnyCollection
};
// The ">>" rule: a current collection of the page's kind, a candidate row,
// no cycle and not already a child.
bool canAddCandidate(const kvnCustomGroup* group, const kvnMenuItemBase* current, kvnAddTarget kind,
                     const QListWidget* candidates, int candidateRow);

#endif
