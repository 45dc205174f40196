// A customisation group: structure, empty documents, writing, loading, the
// item and macro tables and their editing operations.
#include "kvnCustomGroup.h"

#include "IkvnAppSettings.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroups.h"
#include "kvnXmlLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <map>

// A path that does not exist leaves m_path empty, and load() then builds an empty document instead
// of reading one. The path is stored in canonical form, with links and relative parts resolved,
// and the size and time are those found at construction.
kvnCustomGroup::kvnCustomGroup(const QString& path, bool load, QObject* parent) : QObject(parent)
{
  const QFileInfo info(path);
  if (!path.isEmpty() && info.exists())
  {
    m_path = QDir::toNativeSeparators(info.canonicalFilePath());
    m_fileSize = info.size();
    m_lastModified = info.lastModified();
  }
  // The parameter hides the method of the same name, hence the explicit this.
  if (load)
    this->load();
}

// Items and macros were built with a pointer to this group, so they are released while its
// document and element handles still exist.
kvnCustomGroup::~kvnCustomGroup()
{
  m_quickAccessToolbar.reset();
  m_items.clear();
  m_macros.clear();
}

// A QDomElement is a shared reference to its node, so a handle that was not reset would go on
// pointing into the previous document, and edits through it would never reach the new one.
void kvnCustomGroup::clearHandles()
{
  m_fileVersion = m_header = m_commonConfiguration = m_workspaceRoot = QDomElement();
  m_groupElement = m_macroGroup = m_menuRoot = QDomElement();
  m_popMenuRoot = m_toolbarRoot = m_ribbonRoot = m_mouseButtonRoot = QDomElement();
  m_acceleratorRoot = m_quickAccessToolbarRoot = QDomElement();
}

// Finds the fixed elements of the document and adds some that may be absent. A missing
// FileVersion, Header, CommonConfiguration, WorkspaceRoot, named MenuGroup or MenuRoot ends the
// search and leaves the later handles null; the loops in load() then find no children under them.
// The user MacroGroup and the roots below MenuRoot are created when absent, so this call can
// change the document.
void kvnCustomGroup::ensureStructure()
{
  clearHandles();
  m_fileVersion = selectElement(m_document, QStringLiteral("CustSection/FileVersion"));
  if (m_fileVersion.isNull())
    return;
  m_header = selectElement(m_document, QStringLiteral("CustSection/Header"));
  if (m_header.isNull())
    return;
  m_commonConfiguration = selectElement(m_document, QStringLiteral("CustSection/Header/CommonConfiguration"));
  if (m_commonConfiguration.isNull())
    return;
  m_workspaceRoot = selectElement(m_document, QStringLiteral("CustSection/Header/WorkspaceRoot"));
  if (m_workspaceRoot.isNull())
    return;
  m_groupElement = selectElement(m_document, QStringLiteral("CustSection/MenuGroup[@Name!='']"));
  if (m_groupElement.isNull())
    return;
  m_macroGroup = selectElement(m_groupElement, QStringLiteral("MacroGroup[@Name='User']"));
  if (m_macroGroup.isNull())
  {
    m_macroGroup = m_document.createElement(QStringLiteral("MacroGroup"));
    m_macroGroup.setAttribute(QStringLiteral("Name"), QStringLiteral("User"));
    m_groupElement.appendChild(m_macroGroup);
  }
  m_menuRoot = selectElement(m_groupElement, QStringLiteral("MenuRoot"));
  if (m_menuRoot.isNull())
    return;
  // Returns the existing child or a new one appended to MenuRoot. After these calls a root that
  // came with the file can no longer be told from one made here, which is why load() looks for two
  // of them beforehand.
  auto root = [this](const char* tag) {
    QDomElement element = m_menuRoot.firstChildElement(QLatin1String(tag));
    if (element.isNull())
    {
      element = m_document.createElement(QLatin1String(tag));
      m_menuRoot.appendChild(element);
    }
    return element;
  };
  m_popMenuRoot = root("PopMenuRoot");
  m_toolbarRoot = root("ToolbarRoot");
  m_ribbonRoot = root("RibbonRoot");
  m_quickAccessToolbarRoot = root("QuickAccessToolbarRoot");
  m_acceleratorRoot = root("AcceleratorRoot");
  m_mouseButtonRoot = root("MouseButtonRoot");
}

// Builds the skeleton that a new customisation file needs and sets the same handles as
// ensureStructure, so that the add methods have somewhere to put their elements. The item and
// macro tables are not touched.
void kvnCustomGroup::createEmptyDocument()
{
  clearHandles();
  m_document = QDomDocument();
  m_document.setContent(QStringLiteral("<?xml version=\"1.0\"?>"));
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString appName = app ? app->applicationName() : QCoreApplication::applicationName();
  m_document.appendChild(m_document.createComment(QStringLiteral("Created with ") + appName));
  // The returned handle refers to the appended node itself, so attributes set on it later end up
  // in the document.
  auto create = [this](QDomNode parent, const char* tag) {
    QDomElement element = m_document.createElement(QLatin1String(tag));
    parent.appendChild(element);
    return element;
  };
  QDomElement section = m_document.createElement(QStringLiteral("CustSection"));
  section.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
  section.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
  m_document.appendChild(section);
  m_fileVersion = create(section, "FileVersion");
  m_fileVersion.setAttribute(QStringLiteral("MajorVersion"), m_fileVersionNumbers[0]);
  m_fileVersion.setAttribute(QStringLiteral("MinorVersion"), m_fileVersionNumbers[1]);
  m_fileVersion.setAttribute(QStringLiteral("IncrementalVersion"), m_fileVersionNumbers[2]);
  m_fileVersion.setAttribute(QStringLiteral("UserVersion"), m_fileVersionNumbers[3]);
  m_header = m_document.createElement(QStringLiteral("Header"));
  m_commonConfiguration = m_document.createElement(QStringLiteral("CommonConfiguration"));
  QDomElement commonItems = create(m_commonConfiguration, "CommonItems");
  writeRevision(create(commonItems, "ModifiedRev"), m_commonRevision);
  m_header.appendChild(m_commonConfiguration);
  m_workspaceRoot = m_document.createElement(QStringLiteral("WorkspaceRoot"));
  create(m_workspaceRoot, "WorkspaceConfigRoot");
  m_header.appendChild(m_workspaceRoot);
  section.appendChild(m_header);
  // The name is the file name up to its first dot, in upper case: "my.menu.xml" gives "MY". A
  // group without a path gets an empty name.
  const QString baseName = QFileInfo(m_path).fileName().section(QLatin1Char('.'), 0, 0).toUpper();
  m_groupElement = create(section, "MenuGroup");
  m_groupElement.setAttribute(QStringLiteral("Name"), baseName);
  m_groupElement.setAttribute(QStringLiteral("DisplayName"), baseName);
  m_macroGroup = create(m_groupElement, "MacroGroup");
  m_macroGroup.setAttribute(QStringLiteral("Name"), QStringLiteral("User"));
  m_menuRoot = create(m_groupElement, "MenuRoot");
  m_acceleratorRoot = create(m_menuRoot, "AcceleratorRoot");
  create(m_menuRoot, "OverrideRoot");
  m_mouseButtonRoot = create(m_menuRoot, "MouseButtonRoot");
  create(m_menuRoot, "DigitizerButtonRoot");
  m_popMenuRoot = create(m_menuRoot, "PopMenuRoot");
  m_toolbarRoot = create(m_menuRoot, "ToolbarRoot");
  m_ribbonRoot = create(m_menuRoot, "RibbonRoot");
  m_quickAccessToolbarRoot = create(m_menuRoot, "QuickAccessToolbarRoot");
  // These roots are written for the structure alone; no handle to them is kept.
  for (const char* tag : {"ScreenMenuRoot", "ImageMenuRoot", "TabletMenuRoot", "DoubleClickRoot", "ToolPanelRoot",
                          "PanelSetRoot", "QuickPropertiesRoot", "RolloverTooltipRoot"})
    create(m_menuRoot, tag);
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). Each earlier
// return, or a failed stream, therefore leaves an existing file at path as it was.
bool kvnCustomGroup::writeDocument(const QString& path) const
{
  if (path.isEmpty())
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  QTextStream stream(&file);
  m_document.save(stream, 2, QDomNode::EncodingFromDocument);
  // The stream buffers its output, so it has to be flushed before its status means anything and
  // before the file is committed.
  stream.flush();
  return stream.status() == QTextStream::Ok && file.commit();
}

// ---- Loading

void kvnCustomGroup::load()
{
  // Reads the file and rebuilds the macro and item tables from it. A file that cannot be opened
  // gives an empty document, and a file that cannot be parsed keeps the previous document and
  // tables; both set m_lastLoadFailed.
  QFile file(m_path);
  if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    createEmptyDocument();
    m_lastLoadFailed = true;
    return;
  }
  const QByteArray bytes = file.readAll();
  QString error;
  int line = 0, column = 0;
  QDomDocument parsed;
  // The limits check comes first, so the parser never gets bytes that it refused. Parsing goes
  // into a local document, which leaves m_document intact on failure.
  if (!kvnCheckXmlLimits(bytes, error, &line, &column) || !parsed.setContent(bytes, false, &error, &line, &column))
  {
    kvnCuiWarning(QStringLiteral("%1 - at line %2 column %3 of XML file \"%4\" ").arg(error).arg(line).arg(column).arg(m_path));
    m_lastLoadFailed = true;
    return;
  }
  m_lastLoadFailed = false;
  m_document = parsed;
  // Both questions must be asked before ensureStructure(), which adds the two roots when they are
  // absent and would make each answer true.
  const bool hadRibbon = !selectElement(m_document, QStringLiteral("CustSection/MenuGroup/MenuRoot/RibbonRoot")).isNull();
  const bool hadQuickAccess =
    !selectElement(m_document, QStringLiteral("CustSection/MenuGroup/MenuRoot/QuickAccessToolbarRoot")).isNull();
  ensureStructure();

  m_macros.clear();
  for (const QDomElement& element : selectElements(m_macroGroup, QStringLiteral("MenuMacro[@UID!='']"), false))
  {
    // A macro without a command element is left out of the table, though its element stays in the
    // document.
    if (selectElement(element, QStringLiteral("Macro/Command")).isNull())
      continue;
    const QString uid = elementUid(element);
    // With a repeated UID the first macro wins. The item inserts below work the other way: a later
    // element replaces an earlier one with the same UID.
    if (!m_macros.contains(uid))
      m_macros.insert(uid, kvnMenuMacroPtr(new kvnMenuMacro(this, element)));
  }

  m_items.clear();
  bool hasMenus = false;
  for (QDomElement e = m_popMenuRoot.firstChildElement(QStringLiteral("PopMenu")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("PopMenu")))
  {
    m_items.insert(elementUid(e), kvnMenuItemPtr(new kvnPopMenu(this, e)));
    hasMenus = true;
  }
  for (QDomElement e = m_toolbarRoot.firstChildElement(QStringLiteral("Toolbar")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("Toolbar")))
    m_items.insert(elementUid(e), kvnMenuItemPtr(new kvnToolbar(this, e)));
  // Has to follow the toolbar loop, because in a file without a quick access root the toolbar is
  // looked up among the items just loaded.
  takeQuickAccessToolbar(hadQuickAccess);
  // The test is whether the file had the root, not whether it held anything: a file with an empty
  // RibbonRoot gets no generated ribbon. One without the root gets a ribbon built from its menus,
  // provided it has a PopMenu.
  if (hadRibbon)
  {
    QList<QDomElement> panels = selectElements(m_ribbonRoot, QStringLiteral("RibbonPanelSource"), false);
    // Panels may stand directly under the root or inside a collection element. The second place is
    // searched only when the first gives nothing, so a file that uses both loads just the direct
    // ones. Tabs below follow the same rule.
    if (panels.isEmpty())
      panels = selectElements(m_ribbonRoot, QStringLiteral("RibbonPanelSourceCollection/RibbonPanelSource"), false);
    for (const QDomElement& e : panels)
      m_items.insert(elementUid(e), kvnMenuItemPtr(new kvnRibbonGroup(this, e)));
    QList<QDomElement> tabs = selectElements(m_ribbonRoot, QStringLiteral("RibbonTabSource"), false);
    if (tabs.isEmpty())
      tabs = selectElements(m_ribbonRoot, QStringLiteral("RibbonTabSourceCollection/RibbonTabSource"), false);
    for (const QDomElement& e : tabs)
      m_items.insert(elementUid(e), kvnMenuItemPtr(new kvnRibbonPage(this, e)));
  }
  else if (hasMenus)
    buildRibbonFromMenus();
  for (QDomElement e = m_mouseButtonRoot.firstChildElement(QStringLiteral("MouseButtonMenu")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("MouseButtonMenu")))
    m_items.insert(elementUid(e), kvnMenuItemPtr(new kvnMouseButtonMenu(this, e)));
}

// Sets the quick access toolbar in one of two ways. A file with the root uses the first toolbar
// under it, and an empty root is respected as it is. Otherwise the toolbar "ID_TbStandar", if
// there is one, is moved over: its element is copied under the new root and the original is taken
// out of the document and the item table.
void kvnCustomGroup::takeQuickAccessToolbar(bool hadRoot)
{
  if (hadRoot)
  {
    const QDomElement first = m_quickAccessToolbarRoot.firstChildElement(QStringLiteral("QuickAccessToolbar"));
    if (!first.isNull())
      m_quickAccessToolbar = OdSharedPtr<kvnToolbar>(new kvnToolbar(this, first));
    return;
  }
  // This shared pointer keeps the old toolbar alive after its table entry is removed, since old is
  // only a raw pointer.
  const kvnMenuItemPtr standard = m_items.value(QStringLiteral("ID_TbStandar"));
  kvnToolbar* old = qobject_cast<kvnToolbar*>(standard.get());
  if (!old || m_quickAccessToolbarRoot.isNull())
    return;
  // The toolbar is bound to the copy that the document keeps, so that its
  // later edits are saved; the old element and its child items go.
  QDomElement source = old->element();
  // The deep copy brings the buttons along; only the outer tag is renamed.
  QDomElement copy = source.cloneNode(true).toElement();
  copy.setTagName(QStringLiteral("QuickAccessToolbar"));
  m_quickAccessToolbarRoot.appendChild(copy);
  source.parentNode().removeChild(source);
  for (const kvnMenuItemPtr& child : old->children())
  {
    const auto it = m_items.find(child->uid());
    // Compares the object as well as the UID, so an unrelated item stored under the same UID is
    // kept.
    if (it != m_items.end() && it.value() == child)
      m_items.erase(it);
  }
  m_items.remove(QStringLiteral("ID_TbStandar"));
  // Built after the old entries are gone: registerChild() does not replace a taken UID, so a child
  // registered that way would otherwise lose its place to the old one.
  m_quickAccessToolbar = OdSharedPtr<kvnToolbar>(new kvnToolbar(this, copy));
}

namespace
{
// Cuts at the first underscore: "ID_MnView" gives "MnView" and "A_B_C" gives "B_C". A UID without
// an underscore is used whole.
QString uidSuffix(const QString& uid)
{
  const int underscore = uid.indexOf(QLatin1Char('_'));
  return underscore < 0 ? uid : uid.mid(underscore + 1);
}

kvnLocalizedText nameOf(const QDomElement& element) { return readLocalizedText(element); }
} // namespace

// Turns pull-down menus into ribbon content. Each accepted menu becomes a tab with a main panel
// for its direct commands and a further panel for each submenu. Panels and buttons are made while
// the menus are read; tabs follow in a second pass, when their panel lists are complete. The
// results are stored as ordinary items and the source menus stay in place.
void kvnCustomGroup::buildRibbonFromMenus()
{
  const kvnRevision generated{17, 2, 1};
  const QString general = QCoreApplication::translate("kvnCustomGroup", "General");
  const QString file = QCoreApplication::translate("kvnCustomGroup", "File");
  std::map<QString, kvnMenuItemPtr> sourceMenus;  // by tab UID, in ascending order
  std::map<QString, QStringList> tabPanels;
  for (QDomElement e = m_popMenuRoot.firstChildElement(QStringLiteral("PopMenu")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("PopMenu")))
  {
    // Menus without an alias, button groups, and menus with an empty text or the translated text
    // "File" get no tab. The last test uses the displayed text, so its outcome depends on the
    // interface language.
    if (e.firstChildElement(QStringLiteral("Alias")).isNull())
      continue;
    const kvnMenuItemPtr holder = m_items.value(elementUid(e));
    kvnPopMenu* menu = qobject_cast<kvnPopMenu*>(holder.get());
    if (!menu || !menu->hasAliases() || menu->isButtonsGroup())
      continue;
    const QString text = menu->displayText(false);
    if (text.isEmpty() || text == file)
      continue;
    // For a menu "ID_MnView" the tab becomes "ID_RpMnView" and its main panel "ID_GrpMnViewMain".
    const QString suffix = uidSuffix(menu->uid());
    const QString tabUid = QStringLiteral("ID_Rp") + suffix;
    const QString mainUid = QStringLiteral("ID_Grp") + suffix + QStringLiteral("Main");
    kvnLocalizedText generalName;
    generalName.text = general;
    addRibbonPanel(mainUid, generalName, generalName, QStringList() << QStringLiteral("General"), -1, generated);
    // The shared pointer keeps the source menu available for the second pass.
    sourceMenus[tabUid] = holder;
    tabPanels[tabUid].append(mainUid);
    auto addButton = [this](const QString& panelUid, const kvnMenuItemPtr& child) {
      const kvnMenuMacroPtr macro = child->macro();
      // Each button its own UID (an item without one, or named twice, would
      // share it): a saved file then loads the same buttons again.
      const QString base = QStringLiteral("ID_RC") + uidSuffix(child->uid());
      // Takes the first free name: "ID_RCx", then "ID_RCx_2", "ID_RCx_3" and so on. The check
      // works because addRibbonButton stores each button in m_items before the next one is named.
      QString uid = base;
      for (int n = 2; m_items.contains(uid); ++n)
        uid = base + QLatin1Char('_') + QString::number(n);
      // An item without a macro still becomes a button, with an empty macro UID.
      addRibbonButton(panelUid, uid, macro ? macro->uid() : QString(), nameOf(child->nameElement()), -1,
                      readRevision(child->modifiedRevElement()));
    };
    // Sorting is done on a local list, and the loop below takes each child by value because a
    // reference is replaced by the menu it names.
    kvnMenuItemList children = menu->children();
    sortByMenuOrder(children);
    for (kvnMenuItemPtr child : children)
    {
      if (child->isSeparator())
        continue;
      const QDomElement element = child->element();
      if (element.tagName() == QLatin1String("PopMenuRef"))
      {
        const QString target = element.attribute(QStringLiteral("pUID"));
        // Skips a reference that names nothing, has been detached from the document, or points to
        // a menu that is not in the table.
        if (target.isEmpty() || element.parentNode().isNull() || !m_items.contains(target))
          continue;
        child = m_items.value(target);
      }
      // Only this level opens into panels. A submenu found inside sub is passed to addButton like
      // any other entry.
      if (kvnMenuItemsCollection* sub = qobject_cast<kvnMenuItemsCollection*>(child.get()))
      {
        const QString panelUid = QStringLiteral("ID_Grp") + uidSuffix(sub->uid());
        const kvnLocalizedText name = nameOf(sub->nameElement());
        addRibbonPanel(panelUid, name, name, sub->aliases(), -1, readRevision(sub->modifiedRevElement()));
        tabPanels[tabUid].append(panelUid);
        const kvnMenuItemList subChildren = sub->children();
        for (const kvnMenuItemPtr& entry : subChildren)
          if (!entry->isSeparator())
            addButton(panelUid, entry);
        // Adding a button already reloads its panel; this call also covers a panel that received
        // no buttons.
        if (kvnMenuItemsCollection* panel = qobject_cast<kvnMenuItemsCollection*>(m_items.value(panelUid).get()))
          panel->loadChildren();
      }
      else
        addButton(mainUid, child);
    }
    if (kvnMenuItemsCollection* panel = qobject_cast<kvnMenuItemsCollection*>(m_items.value(mainUid).get()))
      panel->loadChildren();
  }
  for (const auto& entry : sourceMenus)
  {
    kvnMenuItemsCollection* menu = qobject_cast<kvnMenuItemsCollection*>(entry.second.get());
    const kvnLocalizedText name = nameOf(menu->nameElement());
    kvnMenuItemPtr tab(new kvnRibbonPage(this, entry.first, name, name, menu->aliases(), tabPanels[entry.first],
                                         readRevision(menu->modifiedRevElement())));
    // -1 is the same order value that the generated panels and buttons are given.
    tab->setMenuOrder(-1);
    m_items.insert(entry.first, tab);
  }
}

// ---- Tables and queries

kvnMenuItemList kvnCustomGroup::items() const { return m_items.values(); }
QList<kvnMenuMacroPtr> kvnCustomGroup::macros() const { return m_macros.values(); }

// Compares objects, not UIDs: a different macro object with the same UID does not count. The cost
// grows with the number of items.
bool kvnCustomGroup::usesMacro(const kvnMenuMacro* macro) const
{
  for (const kvnMenuItemPtr& item : m_items)
    if (item->macro().get() == macro)
      return true;
  return false;
}

bool kvnCustomGroup::isMenuReferenced(const kvnMenuItemBase* item) const
{
  if (!item)
    return false;
  const QString uid = item->uid();
  for (const kvnMenuItemPtr& other : m_items)
  {
    const QDomElement element = other->element();
    // The attribute must be present, because a missing one reads as an empty string and would
    // equal an empty UID.
    if (element.hasAttribute(QStringLiteral("pUID")) && element.attribute(QStringLiteral("pUID")) == uid)
      return true;
  }
  return false;
}

// Answers whether the menu uidA is uidB or leads to it, through children or references. If A has a
// submenu holding a reference to B, the result is true. Apart from equal UIDs, uidB must name a
// collection in this group; for a plain entry the answer is false.
bool kvnCustomGroup::isSameOrContains(const QString& uidA, const QString& uidB) const
{
  if (uidA == uidB)
    return true;
  const kvnMenuItemPtr a = item(uidA);
  const kvnMenuItemPtr b = item(uidB);
  if (!a || !qobject_cast<kvnMenuItemsCollection*>(b.get()))
    return false;
  // A walk over collections and the menus their "PopMenuRef" entries name;
  // each UID once, so a menu that refers back to itself ends the walk.
  QSet<QString> visited;
  QList<kvnMenuItemPtr> pending{a};
  while (!pending.isEmpty())
  {
    const kvnMenuItemPtr current = pending.takeFirst();
    // item() can give null for a reference to an unknown menu, and such entries are dropped here
    // rather than at the point where they are queued.
    if (!current || visited.contains(current->uid()))
      continue;
    visited.insert(current->uid());
    if (current->uid() == uidB)
      return true;
    const QString target = current->element().attribute(QStringLiteral("pUID"));
    if (!target.isEmpty())
    {
      // Decided on the UID alone, before the referenced menu is looked up.
      if (target == uidB)
        return true;
      pending.append(item(target));
    }
    if (kvnMenuItemsCollection* collection = qobject_cast<kvnMenuItemsCollection*>(current.get()))
      for (const kvnMenuItemPtr& child : collection->children())
        pending.append(child);
  }
  return false;
}

// Filters by class, so objects of a class derived from T are included. Unsorted lists keep the
// order of the item table.
template <class T> kvnMenuItemList kvnCustomGroup::listOf(bool sorted) const
{
  kvnMenuItemList out;
  for (const kvnMenuItemPtr& item : m_items)
    if (qobject_cast<T*>(item.get()))
      out.append(item);
  if (sorted)
    sortByMenuOrder(out);
  return out;
}

kvnMenuItemList kvnCustomGroup::mouseButtonMenus(bool sorted) const { return listOf<kvnMouseButtonMenu>(sorted); }
kvnMenuItemList kvnCustomGroup::popMenus(bool sorted) const { return listOf<kvnPopMenu>(sorted); }
kvnMenuItemList kvnCustomGroup::ribbonPages(bool sorted) const { return listOf<kvnRibbonPage>(sorted); }
kvnMenuItemList kvnCustomGroup::toolbars(bool sorted) const { return listOf<kvnToolbar>(sorted); }

// Disabled has to read "true", in any case, to switch the group off. A missing attribute, another
// value or a missing group element counts as enabled.
bool kvnCustomGroup::isEnabled() const
{
  return m_groupElement.isNull() ||
         m_groupElement.attribute(QStringLiteral("Disabled")).toLower() != QLatin1String("true");
}

void kvnCustomGroup::setEnabled(bool enabled)
{
  // Writes only on a real change, so enabling a group that has no Disabled attribute does not add
  // one.
  if (enabled != isEnabled() && !m_groupElement.isNull())
    m_groupElement.setAttribute(QStringLiteral("Disabled"), enabled ? QStringLiteral("false") : QStringLiteral("true"));
}

// Touches only macros that already have an action; the others are passed over, so no work is done
// for commands that have none yet. A macro counts as dynamic by its image or by a "$(" in its
// name.
void kvnCustomGroup::refreshDynamicMacros()
{
  for (const kvnMenuMacroPtr& macro : m_macros)
    if (macro->action() && (macro->hasDynamicImage() || macro->nameText(false).contains(QLatin1String("$("))))
      macro->updateAction(false);
}

// Keeps the entry that is already there, unlike storeItem(), which replaces it. An item stored by
// one of the add methods thus stays in the table if its parent later registers a child with the
// same UID.
void kvnCustomGroup::registerChild(const QString& uid, const kvnMenuItemPtr& item)
{
  if (!m_items.contains(uid))
    m_items.insert(uid, item);
}

// ---- Adding

void kvnCustomGroup::createMacro(const QString& uid, const QString& command, const QString& type,
                                 const QString& largeImage, const QString& smallImage, const kvnLocalizedText& name,
                                 const kvnLocalizedText& helpString, const kvnRevision& revision,
                                 const kvnRevision& modifiedRevision)
{
  // This macro has no owner and serves as a carrier of values; addMacro() makes the one that
  // belongs to the group.
  addMacro(uid, kvnMenuMacroPtr(new kvnMenuMacro(nullptr, uid, command, type, largeImage, smallImage, name, helpString,
                                                 revision, modifiedRevision)));
}

// Stores a copy built for this group under the given UID, never the object passed in. A macro can
// therefore be handed over from another group without the two sharing XML elements through it. An
// existing table entry with that UID is replaced, and a null macro is ignored.
void kvnCustomGroup::addMacro(const QString& uid, kvnMenuMacroPtr macro)
{
  if (!macro)
    return;
  const kvnMenuMacroPtr made(new kvnMenuMacro(
    this, uid, macro->command(false), macro->type(), macro->largeImagePath(), macro->smallImagePath(),
    readLocalizedText(macro->nameElement()), readLocalizedText(macro->helpElement()),
    readRevision(macro->revisionElement()), readRevision(macro->modifiedRevElement())));
  macro = made;
  m_macros.insert(uid, macro);
}

// The item must not be null. The order is set before the item goes into the table, so a parent
// reloaded afterwards sees the final value.
void kvnCustomGroup::storeItem(const QString& uid, const kvnMenuItemPtr& item, int menuOrder)
{
  item->setMenuOrder(menuOrder);
  m_items.insert(uid, item);
}

// Makes a parent rebuild its list of children after an item was added. The quick access toolbar is
// held apart from m_items, so callers that may add to it pass quickAccess as true. A parent UID
// that is unknown or names no collection is ignored.
void kvnCustomGroup::reloadParent(const QString& parentUid, bool quickAccess)
{
  if (quickAccess && m_quickAccessToolbar && m_quickAccessToolbar->uid() == parentUid)
  {
    m_quickAccessToolbar->loadChildren();
    return;
  }
  if (kvnMenuItemsCollection* parent = qobject_cast<kvnMenuItemsCollection*>(m_items.value(parentUid).get()))
    parent->loadChildren();
}

void kvnCustomGroup::addPopMenu(const QString& uid, const kvnLocalizedText& name, const QStringList& aliases,
                                bool hasDiesel, int menuOrder, const kvnRevision& revision)
{
  // A menu is stored at the top level, so there is no parent to reload. The same goes for the
  // mouse button menu, toolbar, panel and tab methods.
  storeItem(uid, kvnMenuItemPtr(new kvnPopMenu(this, uid, name, aliases, hasDiesel, revision)), menuOrder);
}

void kvnCustomGroup::addMouseButtonMenu(const QString& uid, const kvnLocalizedText& name, const QStringList& aliases,
                                        bool hasDiesel, int menuOrder, const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnMouseButtonMenu(this, uid, name, aliases, hasDiesel, revision)), menuOrder);
}

void kvnCustomGroup::addMenuEntry(const QString& parentUid, const QString& uid, const QString& macroId,
                                  const kvnLocalizedText& name, bool hasDiesel, bool isSeparator, int menuOrder,
                                  const kvnRevision& revision)
{
  // The new entry is stored first and the parent reloaded second, so that the parent's reload
  // finds the entry in the table. The other methods that take a parent UID keep this order.
  storeItem(uid, kvnMenuItemPtr(new kvnMenuItem(this, uid, parentUid, macroId, name, hasDiesel, isSeparator, revision)),
            menuOrder);
  reloadParent(parentUid, false);
}

void kvnCustomGroup::addSubMenuReference(const QString& parentUid, const QString& uid,
                                         const QString& referencedMenuUid, int menuOrder, const kvnRevision& revision)
{
  // The referenced menu is not looked up here. Code that follows references, such as
  // isSameOrContains(), has to cope with a UID that names nothing.
  storeItem(uid, kvnMenuItemPtr(new kvnMenuItem(this, uid, parentUid, referencedMenuUid, revision)), menuOrder);
  reloadParent(parentUid, false);
}

void kvnCustomGroup::addToolbar(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                                const QStringList& aliases, int menuOrder, const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnToolbar(this, uid, name, description, aliases, revision)), menuOrder);
}

void kvnCustomGroup::addToolbarButton(const QString& parentUid, const QString& uid, const QString& macroId,
                                      const kvnLocalizedText& name, bool isSeparator, int menuOrder,
                                      const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnToolbarItem(this, uid, parentUid, macroId, name, isSeparator, revision)),
            menuOrder);
  // Toolbar buttons and controls may go into the quick access toolbar, hence true here, where menu
  // and ribbon entries pass false.
  reloadParent(parentUid, true);
}

void kvnCustomGroup::addToolbarControl(const QString& parentUid, const QString& uid, const QString& control,
                                       int menuOrder, const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnToolbarItem(this, uid, parentUid, control, revision)), menuOrder);
  reloadParent(parentUid, true);
}

void kvnCustomGroup::addRibbonPanel(const QString& uid, const kvnLocalizedText& name,
                                    const kvnLocalizedText& description, const QStringList& aliases, int menuOrder,
                                    const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnRibbonGroup(this, uid, name, description, aliases, revision)), menuOrder);
}

void kvnCustomGroup::addRibbonTab(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                                  const QStringList& aliases, const QStringList& panelUids, int menuOrder,
                                  const kvnRevision& revision)
{
  // The panels are given by UID and are not checked here against the item table.
  storeItem(uid, kvnMenuItemPtr(new kvnRibbonPage(this, uid, name, description, aliases, panelUids, revision)),
            menuOrder);
}

void kvnCustomGroup::addRibbonButton(const QString& parentUid, const QString& uid, const QString& macroId,
                                     const kvnLocalizedText& name, int menuOrder, const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnRibbonControlItem(this, uid, parentUid, macroId, name, revision)), menuOrder);
  reloadParent(parentUid, false);
}

void kvnCustomGroup::addRibbonControl(const QString& parentUid, const QString& uid, const QString& control,
                                      int menuOrder, const kvnRevision& revision)
{
  storeItem(uid, kvnMenuItemPtr(new kvnRibbonControlItem(this, uid, parentUid, control, revision)), menuOrder);
  reloadParent(parentUid, false);
}

// ---- Removing

void kvnCustomGroup::removeItem(const QString& uid)
{
  // Holding the shared pointer keeps the item alive until the end of the method, although its
  // table entry goes halfway through.
  const kvnMenuItemPtr item = m_items.value(uid);
  if (!item)
    return;
  QDomElement element = item->element();
  // The parent's UID must be read before the element is detached, since it has no parent
  // afterwards. For a top-level menu under a root without a UID this is empty, and no parent is
  // reloaded.
  const QString parentUid = element.parentNode().toElement().attribute(QStringLiteral("UID"));
  element.parentNode().removeChild(element);
  m_items.remove(uid);
  // Also removes elements of any tag that carry the same UID directly under MenuRoot. The matches
  // are collected before the first one is removed, so the removal does not disturb the search.
  for (QDomElement other : selectElements(m_menuRoot, QStringLiteral("*[@UID='%1']").arg(uid), false))
    m_menuRoot.removeChild(other);
  // Checked first because the quick access toolbar is not found through the item table.
  if (m_quickAccessToolbar && m_quickAccessToolbar->uid() == parentUid)
    m_quickAccessToolbar->loadChildren();
  else if (!parentUid.isEmpty())
    reloadParent(parentUid, false);
}

// Removes the macro's element and its table entry but leaves items that name the macro as they
// are; usesMacro() tells beforehand whether there are such items.
void kvnCustomGroup::removeMacro(const QString& uid)
{
  const kvnMenuMacroPtr macro = m_macros.value(uid);
  if (!macro)
    return;
  QDomElement element = macro->macroElement();
  element.parentNode().removeChild(element);
  m_macros.remove(uid);
}
