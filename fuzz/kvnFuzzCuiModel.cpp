// A customisation file loaded into a group as the customisation model loads
// it: the structure, the tables, every item's and macro's presentation
// without a console, the renumbering of every collection, then a save and a
// second load that must parse and find the same UIDs (but for what the
// standard toolbar's move to the quick access root uncovers), and a second
// save that reads back as the first.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnCustomGroup.h"

#include <QApplication>
#include <QSet>

#include <climits>

namespace
{
// The items whose element is in the document (the ones a save keeps).
QSet<QString> attachedUids(const kvnCustomGroup& group)
{
  QSet<QString> out;
  for (const kvnMenuItemPtr& item : group.items())
  {
    QDomNode node = item->element();
    while (!node.isNull() && !node.isDocument())
      node = node.parentNode();
    if (!node.isNull())
      out.insert(item->uid());
  }
  return out;
}

const QString standardToolbarUid = QStringLiteral("ID_TbStandar");

QString quickAccessUid(const kvnCustomGroup& group)
{
  return group.quickAccessToolbar() ? group.quickAccessToolbar()->uid() : QString();
}

QSet<QString> macroUids(const kvnCustomGroup& group)
{
  QSet<QString> out;
  for (const kvnMenuMacroPtr& macro : group.macros())
    out.insert(macro->uid());
  return out;
}

// Reads every presentation accessor; icons only of resources and swatches,
// so that a path in the input reads no file of the machine.
void present(const kvnMenuMacroPtr& macro)
{
  if (!macro)
    return;
  (void)macro->command(true);
  (void)macro->nameText(true);
  (void)macro->helpUrl();
  (void)macro->type();
  (void)macro->shortcut();
  (void)macro->hasDynamicImage();
  for (bool large : {false, true})
  {
    const QString path = macro->imagePath(true, large);
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("RGB:")))
      (void)macro->icon(large);
  }
}
} // namespace

int kvnFuzzCuiModel(const uint8_t* data, size_t size)
{
  if (!QCoreApplication::instance())
  {
    static int argc = 1;
    static char name[] = "kvnFuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);  // menus are widgets
  }
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("model.cui"), bytes);
  kvnCustomGroup group(path, true);
  group.ensureStructure();
  const kvnMenuItemList items = group.items();
  int pairs = 0;
  for (const kvnMenuItemPtr& item : items)
  {
    (void)item->displayText(true);
    (void)item->imagePath(true, true);
    (void)item->isVisible();
    (void)item->isEnabled();
    (void)item->isSeparator();
    (void)item->isDynamic();
    (void)item->hasSubMenu();
    (void)item->refreshKeyPart(item->refreshKeyPartCount() - 1);
    (void)group.isMenuReferenced(item.get());
    present(item->macro());
    if (auto* collection = qobject_cast<kvnMenuItemsCollection*>(item.get()))
    {
      kvnMenuItemList children = collection->children();
      sortByMenuOrder(children);
      (void)collection->aliases();
      (void)collection->isButtonsGroup();
      // A tab may list one panel twice; its order is then written twice.
      QSet<const kvnMenuItemBase*> distinct;
      for (const kvnMenuItemPtr& child : children)
        distinct.insert(child.get());
      for (int i = 1; distinct.size() == children.size() && i < children.size(); ++i)
        if (children[i - 1]->menuOrder() >= children[i]->menuOrder() && children[i]->menuOrder() != INT_MAX)
          kvnFuzzFail("the menu orders of a sorted list do not increase");
      for (const kvnMenuItemPtr& other : items)
        if (++pairs < 4096)
          (void)group.isSameOrContains(other->uid(), item->uid());
    }
  }
  for (const kvnMenuMacroPtr& macro : group.macros())
  {
    present(macro);
    (void)group.usesMacro(macro.get());
  }
  for (kvnMenuItemList list : {group.popMenus(true), group.toolbars(true), group.ribbonPages(true),
                               group.mouseButtonMenus(true)})
    (void)list;
  if (group.lastLoadFailed())
    return 0;

  const QString saved = kvnFuzzPath(QStringLiteral("model-saved.cui"));
  if (!group.writeDocument(saved))
    kvnFuzzFail("a loaded group could not be written");
  kvnCustomGroup again(saved, true);
  if (again.lastLoadFailed())
    kvnFuzzFail("a saved group does not load again");
  if (macroUids(again) != macroUids(group))
    kvnFuzzFail("the second load found other macros");
  if (quickAccessUid(again) != quickAccessUid(group))
    kvnFuzzFail("the second load found another quick access toolbar");
  // A file without a quick access root gives its standard toolbar to that
  // root on the first load. An item the toolbar replaced under its UID (a
  // later top-level item wins) kept its element, so the saved file has it.
  QSet<QString> expected = attachedUids(group);
  if (quickAccessUid(group) == standardToolbarUid && !expected.contains(standardToolbarUid) &&
      attachedUids(again).contains(standardToolbarUid))
    expected.insert(standardToolbarUid);
  if (attachedUids(again) != expected)
    kvnFuzzFail("the second load found other items");

  // A saved file reads back as what was saved.
  const QString resaved = kvnFuzzPath(QStringLiteral("model-resaved.cui"));
  if (!again.writeDocument(resaved))
    kvnFuzzFail("a group read from a saved file could not be written");
  kvnCustomGroup third(resaved, true);
  if (third.lastLoadFailed() || macroUids(third) != macroUids(again) || attachedUids(third) != attachedUids(again) ||
      quickAccessUid(third) != quickAccessUid(again))
    kvnFuzzFail("a saved file does not read back as what was saved");
  return 0;
}
