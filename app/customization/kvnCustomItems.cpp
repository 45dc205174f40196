// Items bound to their elements: binding, construction from values, the
// collections' child lists, presentation and the setters.
#include "kvnCustomItems.h"

#include "IkvnAppSettings.h"
#include "IkvnApplication.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"
#include "kvnCustomGroups.h"

#include <QMenu>

#include <algorithm>
#include <climits>

namespace
{
// The condition on MenuMacroID skips references with an empty id, so an entry written without a
// macro loads as one without a macro.
const QString& macroRefPath()
{
  static const QString path = QStringLiteral("MenuItem/MacroRef[@MenuMacroID!='']");
  return path;
}

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The parent is passed by value, but a QDomNode is a handle to shared data, so the child still
// lands in the caller's node.
QDomElement appendElement(QDomDocument& document, QDomNode parent, const char* tag)
{
  QDomElement element = document.createElement(QLatin1String(tag));
  parent.appendChild(element);
  return element;
}

} // namespace

// ---- kvnMenuItemBase

kvnMenuItemBase::kvnMenuItemBase(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : m_refreshKey(refreshKey), m_element(element), m_group(group)
{
  // The macro is bound before the derived constructor calls createAction, which takes the macro's
  // action if there is one. For this the group's macros must be in its table before its items are
  // built.
  bindMacro();
  subscribe();
}

// Used when an item is made from values: there is no element yet, so writeEntry or writeCollection
// supplies it from the derived constructor.
kvnMenuItemBase::kvnMenuItemBase(kvnCustomGroup* group, const QString& refreshKey)
  : m_refreshKey(refreshKey), m_group(group)
{
  subscribe();
}

// Unregisters under the same key that subscribe used; the service object may already be gone at
// shutdown, hence the test. The menu was created without a parent in createAction, so the item
// deletes it here.
kvnMenuItemBase::~kvnMenuItemBase()
{
  if (!m_refreshKey.isEmpty())
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(m_refreshKey, this);
  delete m_menu.data();
}

// An empty key means the item is not refreshed by events. A key may join several events with "|",
// which refreshKeyPart takes apart.
void kvnMenuItemBase::subscribe()
{
  if (!m_refreshKey.isEmpty())
    if (IkvnServices* app = IkvnServices::instance())
      app->registerService(m_refreshKey, this);
}

void kvnMenuItemBase::bindMacro()
{
  const QDomElement ref = selectElement(m_element, macroRefPath());
  if (!ref.isNull())
    bindMacroById(ref.attribute(QStringLiteral("MenuMacroID")));
}

void kvnMenuItemBase::bindMacroById(const QString& macroId)
{
  if (!m_group || macroId.isEmpty())
    return;
  // An id the group does not know leaves the item without a macro; createAction then gives it an
  // action of its own.
  m_macro = m_group->macro(macroId);
  if (m_macro && m_macro->action())
    m_action = m_macro->action();
}

// Builds one entry in the group's document: the element with its attributes, then the optional
// name, the revision, and the macro reference. A null macroId makes an entry without a macro, as
// for sub-menu references and controls; a null nameTag leaves out the name, while any other
// nameTag requires a non-null name.
void kvnMenuItemBase::writeEntry(const char* tag, const QString& uid, ParentLookup parent, const QString& parentUid,
                                 const kvnCuiAttributes& attributes, const char* nameTag, const kvnLocalizedText* name,
                                 const kvnRevision& revision, const QString* macroId)
{
  if (!m_group)
    return;
  if (macroId)
    bindMacroById(*macroId);
  // Must come before the parent lookup, which searches below the menu roots that this call creates
  // when they are missing.
  m_group->ensureStructure();
  // The copy shares the group's document, so elements created through it belong to the same tree.
  QDomDocument document = m_group->document();
  m_element = document.createElement(QLatin1String(tag));
  m_element.setAttribute(QStringLiteral("UID"), uid);
  for (const auto& attribute : attributes)
    m_element.setAttribute(QLatin1String(attribute.first), attribute.second);
  // For an unknown parentUid the lookup returns a null element, on which appendChild has no
  // effect; the new element then exists but hangs nowhere in the tree.
  parent(m_group, parentUid).appendChild(m_element);
  if (nameTag)
    m_nameElement = writeLocalizedText(appendElement(document, m_element, nameTag), name->uid, name->text);
  m_modifiedRevElement = writeRevision(appendElement(document, m_element, "ModifiedRev"), revision);
  if (macroId)
  {
    QDomElement menuItem = appendElement(document, m_element, "MenuItem");
    appendElement(document, menuItem, "MacroRef").setAttribute(QStringLiteral("MenuMacroID"), *macroId);
  }
}

// Menu entries keep their name under "NameRef", while toolbar items, ribbon items and collections
// use "Name", so each constructor passes its own tag.
void kvnMenuItemBase::takeNameElement(const char* tag)
{
  m_nameElement = markTranslatable(m_element.firstChildElement(QLatin1String(tag)));
  m_modifiedRevElement = m_element.firstChildElement(QStringLiteral("ModifiedRev"));
}

// Either shares the macro's action or makes one owned by the item. It is called from derived
// constructors because the cast to kvnMenuItemsCollection fails while only the base part of the
// object exists. The name element must be set first, as it supplies the text.
void kvnMenuItemBase::createAction()
{
  if (m_macro && m_macro->action())
  {
    m_action = m_macro->action();
    return;
  }
  // With the item as parent the action is destroyed with it; the undo and redo controls test this
  // same parent to tell an own action from a shared one.
  m_action = new QAction(displayText(true), this);
  if (m_macro)
    m_action->setIcon(m_macro->icon(false));
  if (hasSubMenu() || qobject_cast<kvnMenuItemsCollection*>(this))
  {
    m_menu = new QMenu;
    m_menu->setToolTipsVisible(true);
    m_action->setMenu(m_menu);
  }
}

// Brings the action in line with the evaluated name: enabled state, visibility and text, then the
// macro's tooltip and look. Values are set only when they differ, so an unchanged item does not
// disturb the widgets that show it.
void kvnMenuItemBase::refresh(const QString& qsKey, const QString& qsArg)
{
  (void)qsArg;
  if (qsKey == QLatin1String("<event-refresh:drawing_history_changed>") || !m_action)
    return;
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (app && app->isRemoteMode())
    return;
  const bool enabled = isEnabled();
  if (m_action->isEnabled() != enabled)
    m_action->setEnabled(enabled);
  if (!isVisible())
    m_action->setVisible(false);
  else if (!m_action->isVisible())
    m_action->setVisible(true);
  const QString text = displayText(true);
  if (m_action->text() != text)
    m_action->setText(text);
  if (m_macro)
  {
    if (!m_macro->helpElement().isNull())
      m_macro->updateToolTip(m_action);
    // The flag asks for the small form: a ButtonStyle beginning with "Small", in exactly that
    // case, gives true, and a missing attribute gives false.
    m_macro->updateAction(m_element.attribute(QStringLiteral("ButtonStyle")).startsWith(QLatin1String("Small")),
                          m_action);
  }
}

// Empty parts are not counted, so "<a>|<b>" and "<a>||<b>" both give 2.
int kvnMenuItemBase::refreshKeyPartCount() const
{
  return m_refreshKey.split(QLatin1Char('|'), Qt::SkipEmptyParts).size();
}

// Parts are numbered from 0 as refreshKeyPartCount counts them; an index outside that range gives
// an empty string.
QString kvnMenuItemBase::refreshKeyPart(int index) const
{
  const QStringList parts = m_refreshKey.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  return index < 0 || index >= parts.size() ? QString() : parts.at(index).trimmed();
}

// Without the attribute the result is -1, which sorts before 0 and makes sortByMenuOrder assign a
// number. Text that is not a number reads as 0.
int kvnMenuItemBase::menuOrder() const
{
  if (m_element.isNull() || !m_element.hasAttribute(QStringLiteral("MenuOrder")))
    return -1;
  return m_element.attribute(QStringLiteral("MenuOrder")).toInt();
}

void kvnMenuItemBase::setMenuOrder(int order)
{
  if (!m_element.isNull())
    m_element.setAttribute(QStringLiteral("MenuOrder"), order);
}

// The item's own name wins over the macro's whenever the element exists, even if it is empty. The
// two characters "\t" in the file become a real tab. With evaluate, a leading "~", the mark that
// isEnabled reads as disabled, is cut off, so a result of "~Copy" shows as "Copy".
QString kvnMenuItemBase::displayText(bool evaluate) const
{
  QString text;
  if (m_nameElement.isNull() && m_macro)
    text = m_macro->nameText(false);
  else
    text = m_nameElement.text();
  text.replace(QLatin1String("\\t"), QLatin1String("\t"));
  if (evaluate)
  {
    text = kvnCuiEvaluate(text);
    if (text.startsWith(QLatin1Char('~')))
      text.remove(0, 1);
  }
  return text;
}

QString kvnMenuItemBase::imagePath(bool evaluate, bool preferLarge) const
{
  return m_macro ? m_macro->imagePath(evaluate, preferLarge) : QString();
}

// An empty name counts as visible, since the text may come from the macro. Only a name that has
// text and evaluates to nothing hides the item.
bool kvnMenuItemBase::isVisible() const
{
  const QString text = m_nameElement.text();
  return text.isEmpty() || !kvnCuiEvaluate(text).isEmpty();
}

// Reads the evaluated name directly rather than through displayText, which would already have
// removed the "~" that is tested here.
bool kvnMenuItemBase::isEnabled() const
{
  const QString text = m_nameElement.text();
  if (text.isEmpty())
    return true;
  const QString evaluated = kvnCuiEvaluate(text);
  return !evaluated.isEmpty() && !evaluated.startsWith(QLatin1Char('~'));
}

// Two spellings are accepted: the attribute, or the literal name "<<Separator>>".
bool kvnMenuItemBase::isSeparator() const
{
  return kvnCuiIsTrue(m_element.attribute(QStringLiteral("IsSeparator"))) ||
         m_nameElement.text() == QLatin1String("<<Separator>>");
}

// Besides the explicit attribute, any difference between raw and evaluated text or image path
// counts. A plain name with a leading "~" is therefore dynamic too, because only the evaluated
// form loses that mark.
bool kvnMenuItemBase::isDynamic() const
{
  return kvnCuiIsTrue(m_element.attribute(QStringLiteral("hasDiesel"))) || displayText(false) != displayText(true) ||
         imagePath(false, false) != imagePath(true, false) || imagePath(false, true) != imagePath(true, true);
}

bool kvnMenuItemBase::hasSubMenu() const { return m_action && m_action->menu(); }

// ---- Collections

kvnMenuItemsCollection::~kvnMenuItemsCollection() { m_children.clear(); }

// The name is taken before createAction, which uses it as the action's text.
void kvnMenuItemsCollection::bindCollection(bool withDescription)
{
  takeNameElement("Name");
  if (withDescription)
    m_descriptionElement = markTranslatable(m_element.firstChildElement(QStringLiteral("Description")));
  createAction();
}

// Appends a new collection below a fixed root instead of a parent found by UID. It creates no
// action, so the constructors call createAction afterwards. Without a group it returns false and
// m_element stays null, which the setters test for. A null description leaves that child out.
bool kvnMenuItemsCollection::writeCollection(const char* tag, const QString& uid, const char* parentPath,
                                             const kvnCuiAttributes& attributes, const kvnLocalizedText& name,
                                             const kvnLocalizedText* description, const QStringList& aliases,
                                             const kvnRevision& revision)
{
  if (!m_group)
    return false;
  m_group->ensureStructure();
  QDomDocument document = m_group->document();
  m_element = document.createElement(QLatin1String(tag));
  m_element.setAttribute(QStringLiteral("UID"), uid);
  for (const auto& attribute : attributes)
    m_element.setAttribute(QLatin1String(attribute.first), attribute.second);
  selectElement(document, QLatin1String(parentPath)).appendChild(m_element);
  m_nameElement = writeLocalizedText(appendElement(document, m_element, "Name"), name.uid, name.text);
  m_modifiedRevElement = writeRevision(appendElement(document, m_element, "ModifiedRev"), revision);
  if (description)
    m_descriptionElement =
      writeLocalizedText(appendElement(document, m_element, "Description"), description->uid, description->text);
  setAliases(aliases);
  return true;
}

QStringList kvnMenuItemsCollection::aliases() const
{
  QStringList out;
  for (QDomElement alias = m_element.firstChildElement(QStringLiteral("Alias")); !alias.isNull();
       alias = alias.nextSiblingElement(QStringLiteral("Alias")))
    out << alias.text();
  return out;
}

// Replaces the whole list; an empty one just removes the aliases present. New ones are appended
// after the element's other children.
void kvnMenuItemsCollection::setAliases(const QStringList& aliases)
{
  if (m_element.isNull())
    return;
  for (QDomElement alias = m_element.firstChildElement(QStringLiteral("Alias")); !alias.isNull();)
  {
    // The sibling is fetched before the removal, because a removed node no longer leads to its
    // neighbours.
    const QDomElement next = alias.nextSiblingElement(QStringLiteral("Alias"));
    m_element.removeChild(alias);
    alias = next;
  }
  QDomDocument document = m_element.ownerDocument();
  for (const QString& text : aliases)
    setElementText(appendElement(document, m_element, "Alias"), text);
}

// Looks at direct children only; the group's isSameOrContains follows sub-menu references.
bool kvnMenuItemsCollection::containsUid(const QString& uid) const
{
  const kvnMenuItemList children = m_children;
  for (const kvnMenuItemPtr& child : children)
    if (child->uid() == uid)
      return true;
  return false;
}

// Compares by identity, so another item with the same UID does not count.
bool kvnMenuItemsCollection::contains(const kvnMenuItemBase* item) const
{
  const kvnMenuItemList children = m_children;
  for (const kvnMenuItemPtr& child : children)
    if (child.get() == item)
      return true;
  return false;
}

bool kvnMenuItemsCollection::isButtonsGroup() const
{
  return kvnCuiIsTrue(m_element.attribute(QStringLiteral("isButtonsGroup")));
}

void kvnMenuItemsCollection::setButtonsGroup(bool on)
{
  if (!m_element.isNull())
    m_element.setAttribute(QStringLiteral("isButtonsGroup"), boolText(on));
}

kvnMenuItemPtr kvnMenuItemsCollection::plainChild(const QDomElement& element)
{
  return kvnMenuItemPtr(new kvnMenuItem(m_group, element));
}

// Rebuilds the child list from the elements that match the pattern. Each element is first offered
// to the registered control factories, and the collection's plainChild builds what they decline.
// Sorting may write new MenuOrder values into the elements, so a load can change the document.
void kvnMenuItemsCollection::loadMatchingChildren(const QString& pattern)
{
  const QList<QDomElement> candidates = selectElements(m_element, pattern, false);
  m_children.clear();
  for (const QDomElement& element : candidates)
  {
    kvnMenuItemPtr child = createSpecialControl(m_group, element);
    if (!child)
      child = plainChild(element);
    m_children.append(child);
  }
  if (m_group)
    for (const kvnMenuItemPtr& child : m_children)
      m_group->registerChild(child->uid(), child);
  sortByMenuOrder(m_children);
}

// ---- Pop-up and mouse-button menus

kvnPopMenu::kvnPopMenu(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemsCollection(group, element, refreshKey)
{
  // The name and action are set up before the children. Loading runs in this constructor, not in
  // the base one, where a derived plainChild could not yet be reached.
  bindCollection(false);
  loadChildren();
}


kvnPopMenu::kvnPopMenu(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                       const QStringList& aliases, bool hasDiesel, const kvnRevision& revision)
  : kvnMenuItemsCollection(group, QString())
{
  // A new menu has no entries, so there is nothing to load after the write.
  writeCollection("PopMenu", uid, "CustSection/MenuGroup/MenuRoot/PopMenuRoot", {{"hasDiesel", boolText(hasDiesel)}},
                  name, nullptr, aliases, revision);
  createAction();
}

// The pattern matches tags by their beginning, so it takes both "PopMenuItem" entries and
// "PopMenuRef" sub-menu references.
void kvnPopMenu::loadChildren() { loadMatchingChildren(QStringLiteral("PopMenu*")); }

bool kvnPopMenu::hasAliases() const { return !selectElement(m_element, QStringLiteral("Alias")).isNull(); }

// Switching on writes the unevaluated name twice, so a menu named "File" gets the aliases "File"
// and "File". Aliases that already exist are left alone, and switching off removes them all.
void kvnPopMenu::setHasAliases(bool on)
{
  const bool has = hasAliases();
  if (on && !has)
  {
    const QString text = displayText(false);
    setAliases(QStringList() << text << text);
  }
  else if (!on && has)
    setAliases(QStringList());
}

kvnMouseButtonMenu::kvnMouseButtonMenu(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemsCollection(group, element, refreshKey)
{
  bindCollection(false);
  loadChildren();
}

kvnMouseButtonMenu::kvnMouseButtonMenu(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                                       const QStringList& aliases, bool hasDiesel, const kvnRevision& revision)
  : kvnMenuItemsCollection(group, QString())
{
  writeCollection("MouseButtonMenu", uid, "CustSection/MenuGroup/MenuRoot/MouseButtonRoot",
                  {{"hasDiesel", boolText(hasDiesel)}}, name, nullptr, aliases, revision);
  createAction();
}

// Mouse-button menus hold the same kinds of entry as pop-up menus, hence the same pattern;
// menuParent likewise searches both roots.
void kvnMouseButtonMenu::loadChildren() { loadMatchingChildren(QStringLiteral("PopMenu*")); }

// ---- Toolbars

kvnToolbar::kvnToolbar(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemsCollection(group, element, refreshKey)
{
  bindCollection(true);
  loadChildren();
}

kvnToolbar::kvnToolbar(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                       const kvnLocalizedText& description, const QStringList& aliases, const kvnRevision& revision)
  : kvnMenuItemsCollection(group, QString())
{
  // These attributes give a new toolbar a complete state: at 0,0, docked at the top and shown, as
  // position, orientation and isVisible read them back.
  writeCollection("Toolbar", uid, "CustSection/MenuGroup/MenuRoot/ToolbarRoot",
                  {{"xval", "0"}, {"yval", "0"}, {"rows", "0"}, {"ToolbarOrient", "top"}, {"ToolbarVisible", "show"}},
                  name, &description, aliases, revision);
  createAction();
  loadChildren();
}

void kvnToolbar::loadChildren() { loadMatchingChildren(QStringLiteral("Toolbar*")); }

// Makes loadMatchingChildren build toolbar items, which read their name from "Name" instead of the
// "NameRef" of menu entries.
kvnMenuItemPtr kvnToolbar::plainChild(const QDomElement& element)
{
  return kvnMenuItemPtr(new kvnToolbarItem(m_group, element));
}

// Unlike other items, a toolbar takes its visibility from an attribute and not from its name. Case
// does not matter, and a missing attribute counts as hidden.
bool kvnToolbar::isVisible() const
{
  return m_element.attribute(QStringLiteral("ToolbarVisible")).toLower() == QLatin1String("show");
}

Qt::ToolBarArea kvnToolbar::orientation() const
{
  const QString value = m_element.attribute(QStringLiteral("ToolbarOrient")).toLower();
  if (value == QLatin1String("top"))
    return Qt::TopToolBarArea;
  if (value == QLatin1String("bottom"))
    return Qt::BottomToolBarArea;
  if (value == QLatin1String("left"))
    return Qt::LeftToolBarArea;
  if (value == QLatin1String("right"))
    return Qt::RightToolBarArea;
  // "floating", an unknown word and a missing attribute all end here.
  return Qt::NoToolBarArea;
}

void kvnToolbar::setOrientation(Qt::ToolBarArea area)
{
  if (m_element.isNull())
    return;
  // An area other than the four sides is stored as "floating", which orientation reads back as
  // Qt::NoToolBarArea, so the value survives a round trip.
  const char* text = "floating";
  if (area == Qt::LeftToolBarArea)
    text = "left";
  else if (area == Qt::RightToolBarArea)
    text = "right";
  else if (area == Qt::TopToolBarArea)
    text = "top";
  else if (area == Qt::BottomToolBarArea)
    text = "bottom";
  m_element.setAttribute(QStringLiteral("ToolbarOrient"), QLatin1String(text));
}

QPoint kvnToolbar::position() const
{
  return QPoint(m_element.attribute(QStringLiteral("xval")).toInt(), m_element.attribute(QStringLiteral("yval")).toInt());
}

void kvnToolbar::setPosition(const QPoint& position)
{
  if (m_element.isNull())
    return;
  m_element.setAttribute(QStringLiteral("xval"), position.x());
  m_element.setAttribute(QStringLiteral("yval"), position.y());
}

int kvnToolbar::rows() const { return m_element.attribute(QStringLiteral("rows")).toInt(); }

void kvnToolbar::setRows(int rows)
{
  if (!m_element.isNull())
    m_element.setAttribute(QStringLiteral("rows"), rows);
}

void kvnToolbar::setToolbarVisible(bool visible)
{
  if (!m_element.isNull())
    m_element.setAttribute(QStringLiteral("ToolbarVisible"), visible ? QStringLiteral("show") : QStringLiteral("hide"));
}

// ---- Ribbon panels and tabs

kvnRibbonGroup::kvnRibbonGroup(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemsCollection(group, element, refreshKey)
{
  bindCollection(true);
  loadChildren();
}

kvnRibbonGroup::kvnRibbonGroup(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                               const kvnLocalizedText& description, const QStringList& aliases,
                               const kvnRevision& revision)
  : kvnMenuItemsCollection(group, QString())
{
  // The panel goes directly under the ribbon root, the first of the two places where ribbonParent
  // looks for it.
  writeCollection("RibbonPanelSource", uid, "CustSection/MenuGroup/MenuRoot/RibbonRoot", {}, name, &description,
                  aliases, revision);
  createAction();
  loadChildren();
}

void kvnRibbonGroup::loadChildren() { loadMatchingChildren(QStringLiteral("Ribbon*")); }

kvnMenuItemPtr kvnRibbonGroup::plainChild(const QDomElement& element)
{
  return kvnMenuItemPtr(new kvnRibbonControlItem(m_group, element));
}

kvnRibbonPage::kvnRibbonPage(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemsCollection(group, element, refreshKey)
{
  // loadChildren resolves references through the group's item table, so the panels have to be in
  // that table before a tab is built.
  bindCollection(true);
  loadChildren();
}

kvnRibbonPage::kvnRibbonPage(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                             const kvnLocalizedText& description, const QStringList& aliases,
                             const QStringList& panelUids, const kvnRevision& revision)
  : kvnMenuItemsCollection(group, QString())
{
  // References are added only when the element was written, and without a reload each time; the
  // single loadChildren below picks them all up.
  if (writeCollection("RibbonTabSource", uid, "CustSection/MenuGroup/MenuRoot/RibbonRoot", {}, name, &description,
                      aliases, revision))
    for (const QString& panel : panelUids)
      addPanelReference(panel, false);
  createAction();
  loadChildren();
}

// The children of a tab are the group's own panel items, shared with its table, not items made for
// the reference elements. A reference without "pUID", or to a panel the group does not know, is
// skipped. Order follows the MenuOrder of the panels.
void kvnRibbonPage::loadChildren()
{
  const QList<QDomElement> candidates = selectElements(m_element, QStringLiteral("Ribbon*"), false);
  m_children.clear();
  if (!m_group)
    return;
  for (const QDomElement& element : candidates)
  {
    const QString panel = element.attribute(QStringLiteral("pUID"));
    if (panel.isEmpty())
      continue;
    if (kvnMenuItemPtr item = m_group->item(panel))
      m_children.append(item);
  }
  sortByMenuOrder(m_children);
}

// Links a panel to this tab through a reference whose UID is "PR_" and the panel's UID: panel "P1"
// gives "PR_P1". An earlier reference is dropped first, so adding a panel again moves it to the
// end.
void kvnRibbonPage::addPanelReference(const QString& panelUid, bool reload)
{
  if (m_element.isNull())
    return;
  const QString reference = QStringLiteral("PR_") + panelUid;
  // An old reference of this tab goes, and its item with it: an item of
  // another element under the same UID (a file may give two elements one
  // UID) is not this reference's and stays.
  const auto dropReference = [this](QDomElement old) {
    if (m_group)
      if (const kvnMenuItemPtr item = m_group->item(elementUid(old)))
        if (item->element() == old)
          m_group->removeItem(elementUid(old));
    old.parentNode().removeChild(old);
  };
  QDomElement old = selectElement(m_element, QStringLiteral("RibbonPanelRef[@UID='%1']").arg(reference));
  if (!old.isNull())
    dropReference(old);
  // The second search catches a reference that points to the panel under a UID of another form.
  old = selectElement(m_element, QStringLiteral("RibbonPanelRef[@pUID='%1']").arg(panelUid));
  if (!old.isNull())
    dropReference(old);
  QDomDocument document = m_element.ownerDocument();
  QDomElement element = document.createElement(QStringLiteral("RibbonPanelRef"));
  element.setAttribute(QStringLiteral("UID"), reference);
  element.setAttribute(QStringLiteral("pUID"), panelUid);
  // The reference takes over the revision of the tab, so the tab's own revision element must be
  // set before this call.
  writeRevision(appendElement(document, element, "ModifiedRev"), readRevision(m_modifiedRevElement));
  m_element.appendChild(element);
  if (reload)
    loadChildren();
}

// Goes further than removeGroupRef: besides the references in this tab, it takes the element of a
// matching child panel out of the document, wherever it sits. Use removeGroupRef when the panel
// itself has to survive.
void kvnRibbonPage::removePanel(const QString& panelUid, bool reload)
{
  // The loops run over a copy, so the list they walk stays the same whatever the removals do to
  // the tab's own children.
  const kvnMenuItemList children = m_children;
  for (const kvnMenuItemPtr& child : children)
  {
    QDomElement element = child->element();
    if (element.attribute(QStringLiteral("pUID")) == panelUid)
    {
      element.parentNode().removeChild(element);
      if (m_group)
        m_group->removeItem(child->uid());
    }
  }
  for (const kvnMenuItemPtr& child : children)
  {
    QDomElement element = child->element();
    if (elementUid(element) == panelUid)
    {
      const QString source = element.attribute(QStringLiteral("pUID"));
      element.parentNode().removeChild(element);
      if (!source.isEmpty() && m_group)
        m_group->removeItem(source);
    }
  }
  // The UID given may be that of a reference or that of the panel it points to, so both attributes
  // are searched.
  for (const char* path : {"RibbonPanelRef[@UID='%1']", "RibbonPanelRef[@pUID='%1']"})
    for (QDomElement element : selectElements(m_element, QString::fromLatin1(path).arg(panelUid), false))
      m_element.removeChild(element);
  if (reload)
    loadChildren();
}

void kvnRibbonPage::removeGroupRef(const QString& panelUid, bool reload)
{
  if (m_element.isNull())
    return;
  // The references carry the same UID on every page that shows the panel, so
  // they leave only this element, not the group's table.
  const QString reference = QStringLiteral("PR_") + panelUid;
  // Matches are collected first and removed afterwards, since removing a child during the walk
  // would cut the link to its next sibling.
  QList<QDomElement> found;
  for (QDomElement child = m_element.firstChildElement(QStringLiteral("RibbonPanelRef")); !child.isNull();
       child = child.nextSiblingElement(QStringLiteral("RibbonPanelRef")))
    if (child.attribute(QStringLiteral("pUID")) == panelUid || elementUid(child) == reference)
      found << child;
  for (QDomElement& element : found)
    m_element.removeChild(element);
  if (reload)
    loadChildren();
}

// ---- Entries

kvnMenuItem::kvnMenuItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemBase(group, element, refreshKey)
{
  takeNameElement("NameRef");
  createAction();
}

namespace
{
// Pop-up menus are searched before mouse-button menus, so a UID present under both roots resolves
// to the pop-up menu. With no match the result is null.
QDomElement menuParent(kvnCustomGroup* group, const QString& parentUid)
{
  const QDomDocument& document = group->document();
  QDomElement parent =
    selectElement(document, QStringLiteral("CustSection/MenuGroup/MenuRoot/PopMenuRoot/PopMenu[@UID='%1']").arg(parentUid));
  if (parent.isNull())
    parent = selectElement(
      document, QStringLiteral("CustSection/MenuGroup/MenuRoot/MouseButtonRoot/MouseButtonMenu[@UID='%1']").arg(parentUid));
  return parent;
}

QDomElement toolbarParent(kvnCustomGroup* group, const QString& parentUid)
{
  // The quick access toolbar is compared by its element first, because the path below covers only
  // toolbars under the toolbar root.
  const OdSharedPtr<kvnToolbar> quick = group->quickAccessToolbar();
  if (quick && elementUid(quick->element()) == parentUid)
    return quick->element();
  return selectElement(group->document(),
                       QStringLiteral("CustSection/MenuGroup/MenuRoot/ToolbarRoot/Toolbar[@UID='%1']").arg(parentUid));
}

QDomElement ribbonParent(kvnCustomGroup* group, const QString& parentUid)
{
  const QDomDocument& document = group->document();
  QDomElement parent = selectElement(
    document, QStringLiteral("CustSection/MenuGroup/MenuRoot/RibbonRoot/RibbonPanelSource[@UID='%1']").arg(parentUid));
  // A panel may also sit one level deeper, inside a panel collection, so that place is tried when
  // the root itself has no match.
  if (parent.isNull())
    parent = selectElement(
      document,
      QStringLiteral("CustSection/MenuGroup/MenuRoot/RibbonRoot/RibbonPanelSourceCollection/RibbonPanelSource[@UID='%1']")
        .arg(parentUid));
  return parent;
}
} // namespace

kvnMenuItem::kvnMenuItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& macroId,
                         const kvnLocalizedText& name, bool hasDiesel, bool isSeparator, const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  // The macro id goes by address because writeEntry reads a null pointer as "no macro"; an empty
  // id still writes a reference, which binds nothing.
  writeEntry("PopMenuItem", uid, &menuParent, parentUid,
             {{"hasDiesel", boolText(hasDiesel)}, {"IsSeparator", boolText(isSeparator)}}, "NameRef", &name, revision,
             &macroId);
  createAction();
}

kvnMenuItem::kvnMenuItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid,
                         const QString& referencedMenuUid, const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  // A sub-menu entry carries only the UID of the menu it opens; it has neither a name nor a macro
  // of its own.
  writeEntry("PopMenuRef", uid, &menuParent, parentUid, {{"pUID", referencedMenuUid}}, nullptr, nullptr, revision,
             nullptr);
  createAction();
}

kvnToolbarItem::kvnToolbarItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemBase(group, element, refreshKey)
{
  takeNameElement("Name");
  createAction();
}

kvnToolbarItem::kvnToolbarItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid,
                               const QString& control, const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  // The "Control" value is the class name that createSpecialControl offers to the factories when
  // the toolbar's children are loaded from their elements.
  writeEntry("ToolbarControl", uid, &toolbarParent, parentUid, {{"Control", control}}, nullptr, nullptr, revision,
             nullptr);
  createAction();
}

kvnToolbarItem::kvnToolbarItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid,
                               const QString& macroId, const kvnLocalizedText& name, bool isSeparator,
                               const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  writeEntry("ToolbarButton", uid, &toolbarParent, parentUid, {{"IsSeparator", boolText(isSeparator)}}, "Name", &name,
             revision, &macroId);
  createAction();
}

kvnRibbonControlItem::kvnRibbonControlItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey)
  : kvnMenuItemBase(group, element, refreshKey)
{
  takeNameElement("Name");
  createAction();
}

kvnRibbonControlItem::kvnRibbonControlItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid,
                                           const QString& control, const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  // Same layout as a toolbar control, but the parent is looked up among the ribbon panels.
  writeEntry("RibbonControl", uid, &ribbonParent, parentUid, {{"Control", control}}, nullptr, nullptr, revision,
             nullptr);
  createAction();
}

kvnRibbonControlItem::kvnRibbonControlItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid,
                                           const QString& macroId, const kvnLocalizedText& name,
                                           const kvnRevision& revision)
  : kvnMenuItemBase(group, QString())
{
  writeEntry("RibbonButton", uid, &ribbonParent, parentUid, {}, "Name", &name, revision, &macroId);
  createAction();
}

// ---- Special entries

kvnMenuControlRegisteredCommands*& kvnMenuControlRegisteredCommands::registeredCommandsControl()
{
  // One slot for the whole process, holding a plain pointer that owns nothing; it is null until
  // such a control is built.
  static kvnMenuControlRegisteredCommands* s_control = nullptr;
  return s_control;
}

kvnMenuControlRegisteredCommands::kvnMenuControlRegisteredCommands(kvnCustomGroup* group, const QDomElement& element)
  : kvnMenuItemBase(group, element,
                    QStringLiteral("<event-refresh:command_added>|<event-refresh:command_removed>"))
{
  takeNameElement("NameRef");
  deferredRefresh = !startupReleased();
  // The control built last takes the slot, replacing any earlier one there.
  registeredCommandsControl() = this;
  createAction();
}

kvnMenuControlRegisteredCommands::~kvnMenuControlRegisteredCommands() { registeredCommandsControl() = nullptr; }

// Subscribes to "drawing_history_update", which is not the "drawing_history_changed" key that
// kvnMenuItemBase::refresh ignores.
kvnMenuControlDrawingHistory::kvnMenuControlDrawingHistory(kvnCustomGroup* group, const QDomElement& element)
  : kvnMenuItem(group, element, QStringLiteral("<event-refresh:drawing_history_update>"))
{
}

// Three events joined with "|", so refreshKeyPartCount gives 3 for this item.
kvnMenuControlWindows::kvnMenuControlWindows(kvnCustomGroup* group, const QDomElement& element)
  : kvnMenuItem(group, element,
                QStringLiteral("<event-refresh:window_added>|<event-refresh:window_removed>|<event-refresh:window_activated>"))
{
}

namespace
{
// The private macro of an undo or redo button, in a document of its own.
kvnMenuMacroPtr privateMacro(const QDomElement& element, const char* command, const char* image, const char* text)
{
  // The macro has no group and is not entered in any table; the control that asks for it keeps it
  // alive. One image serves as both the large and the small one.
  const kvnRevision revision{17, 2, 1};
  kvnLocalizedText name;
  // The callers only mark their text with QT_TRANSLATE_NOOP; the lookup happens here, in the same
  // context name, when the control is built.
  name.text = QCoreApplication::translate("kvnCustomization", text);
  return kvnMenuMacroPtr(new kvnMenuMacro(nullptr, elementUid(element), QLatin1String(command),
                                          QStringLiteral("Commands"), QLatin1String(image), QLatin1String(image), name,
                                          newItemUid(), revision, revision));
}
} // namespace

kvnToolbarControlUndo::kvnToolbarControlUndo(kvnCustomGroup* group, const QDomElement& element)
  : kvnToolbarItem(group, element,
                   QStringLiteral("<event-refresh:database_changed>|<event-refresh:dwg_layout_changed>|<event-refresh:undo_state_changed>"))
{
  m_macro = privateMacro(element, "_u", ":/data/images/system/undo.png", QT_TRANSLATE_NOOP("kvnCustomization", "Undo (Ctrl+Z)"));
  // The base constructor has already set an action. Only one the item made itself is deleted; an
  // action shared from a file macro belongs to that macro and must stay.
  if (m_action && m_action->parent() == this)
    delete m_action;
  m_action = m_macro->action();
}

kvnToolbarControlRedo::kvnToolbarControlRedo(kvnCustomGroup* group, const QDomElement& element)
  : kvnToolbarItem(group, element,
                   QStringLiteral("<event-refresh:database_changed>|<event-refresh:dwg_layout_changed>|<event-refresh:redo_state_changed>"))
{
  // Replaces whatever macro the element named, as the undo control does, so the button runs this
  // command regardless of the file.
  m_macro = privateMacro(element, "_mredo 1", ":/data/images/system/redo.png", QT_TRANSLATE_NOOP("kvnCustomization", "Redo (Ctrl+Y)"));
  if (m_action && m_action->parent() == this)
    delete m_action;
  m_action = m_macro->action();
}

// ---- Sorting

void sortByMenuOrder(kvnMenuItemList& items)
{
  // The sort is stable, so items with equal numbers keep the order they had in the list.
  std::stable_sort(items.begin(), items.end(),
                   [](const kvnMenuItemPtr& a, const kvnMenuItemPtr& b) { return a->menuOrder() < b->menuOrder(); });
  // Makes the numbers strictly rising while changing as few as possible: -1, -1, 3, 3 become 0, 1,
  // 3, 4. Starting at -1 gives every item without a number, or with a negative one, a value from 0
  // up. Changed numbers go straight into the elements.
  int last = -1;
  for (const kvnMenuItemPtr& item : items)
  {
    const int order = item->menuOrder();
    if (order > last)
      last = order;
    else if (last < INT_MAX)
      item->setMenuOrder(++last);
    else
      item->setMenuOrder(last);
  }
}
