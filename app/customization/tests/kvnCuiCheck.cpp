// Loads one customisation file into a group store and lists the groups,
// macros, menus, toolbars, tabs and panels found, with their UIDs and child
// counts and the warnings given:
//   kvnCuiCheck <file.cui> [--save <out.cui>]
#include "OdStaticRxObject.h"
#include "kvnCustomGroups.h"
#include "kvnTestApplication.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace
{
// Prints the toolkit's warnings among the listing. The using declaration keeps the base class's
// other warning overloads visible; the override below would otherwise hide them by name.
class PrintingServices : public ExHostAppServices
{
public:
  using OdDbBaseHostAppServices::warning;
  void warning(const char*, const OdString& message) override
  {
    std::fprintf(stdout, "warning: %s\n", message.toQString().toUtf8().constData());
  }
};

// Asks for one class after another, and the first cast that fits gives the word. An item that fits
// none of the five, or a null pointer, is an "entry".
const char* kindOf(kvnMenuItemBase* item)
{
  if (qobject_cast<kvnPopMenu*>(item))
    return "menu";
  if (qobject_cast<kvnMouseButtonMenu*>(item))
    return "mouse-button menu";
  if (qobject_cast<kvnToolbar*>(item))
    return "toolbar";
  if (qobject_cast<kvnRibbonPage*>(item))
    return "tab";
  if (qobject_cast<kvnRibbonGroup*>(item))
    return "panel";
  return "entry";
}

void print(const QString& text) { std::fprintf(stdout, "%s\n", text.toUtf8().constData()); }
} // namespace

int main(int argc, char** argv)
{
  // This must come before the application object, since Qt picks its platform plugin while that is
  // constructed. A platform the caller has set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--save")))
  {
    std::fprintf(stderr, "usage: kvnCuiCheck <file.cui> [--save <out.cui>]\n");
    return 2;
  }
  OdStaticRxObject<PrintingServices> services;
  // Set before the store loads anything, so that warnings given while loading are printed. The
  // pointer is cleared before main returns, because services is a local object.
  app.hostServices = &services;
  kvnCustomGroups store;
  const QString name = store.loadFile(args[1]);
  print(QStringLiteral("loaded: \"%1\"").arg(name));
  int result = 0;
  for (const QString& groupName : store.groupNames())
  {
    kvnCustomGroup* group = store.group(groupName);
    print(QStringLiteral("group %1 (%2, %3 macros, %4 items)")
            .arg(groupName, group->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
            .arg(group->macroCount())
            .arg(group->itemCount()));
    QList<kvnMenuMacroPtr> macros = group->macros();
    // The sort works on a local list and orders by UID, so that two runs over the same file can be
    // compared line by line.
    std::sort(macros.begin(), macros.end(), [](const kvnMenuMacroPtr& a, const kvnMenuMacroPtr& b) { return a->uid() < b->uid(); });
    for (const kvnMenuMacroPtr& macro : macros)
      print(QStringLiteral("  macro %1 \"%2\" %3").arg(macro->uid(), macro->nameText(false), macro->command(false)));
    kvnMenuItemList items = group->items();
    std::sort(items.begin(), items.end(), [](const kvnMenuItemPtr& a, const kvnMenuItemPtr& b) { return a->uid() < b->uid(); });
    for (const kvnMenuItemPtr& item : items)
    {
      kvnMenuItemsCollection* collection = qobject_cast<kvnMenuItemsCollection*>(item.get());
      // Plain entries are not listed at this level; they appear below as children of the
      // collection that holds them.
      if (!collection)
        continue;
      print(QStringLiteral("  %1 %2 \"%3\" %4 children")
              .arg(QLatin1String(kindOf(item.get())), item->uid(), item->displayText(false))
              .arg(collection->childCount()));
      for (const kvnMenuItemPtr& child : collection->children())
        print(QStringLiteral("    %1 %2 \"%3\"").arg(QLatin1String(kindOf(child.get())), child->uid(), child->displayText(false)));
    }
    if (const OdSharedPtr<kvnToolbar> quick = group->quickAccessToolbar())
      print(QStringLiteral("  quick access toolbar %1 %2 children").arg(quick->uid()).arg(quick->childCount()));
    // Only the group that loadFile named is saved, not others the store may hold. The size test
    // comes first, so args[3] is read only when it exists. A failed write sets the exit code to 1,
    // but the listing goes on.
    if (args.size() == 4 && groupName == name && !group->writeDocument(args[3]))
    {
      print(QStringLiteral("cannot write %1").arg(args[3]));
      result = 1;
    }
  }
  app.hostServices = nullptr;
  // The condition groups as (no name and no groups) ? 1 : result. An empty name alone is therefore
  // no failure as long as the store holds some group.
  return name.isEmpty() && store.groupNames().isEmpty() ? 1 : result;
}
