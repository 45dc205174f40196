// The special-control factories and the items they build in child loads.
#include "kvnCuiTestSupport.h"

#include "kvnSpecialControls.h"

namespace
{
// Claims one toolbar control and one menu identifier, and records the arguments of the latest
// createControl call. ID_MRU is declared in controls() but not claimed by isMenuControl(), so it
// shows what a declaration alone brings about: a macro.
class FakeFactory : public kvnICustomItemControlFactory
{
public:
  int created = 0;
  IkvnCustomization* lastCustomization = nullptr;
  QString lastGroup;
  // The item constructors need the group object and not its name, hence the cast to the concrete
  // store; with another implementation of the interface the group is null. An element without the
  // undo control name becomes a drawing history entry.
  kvnMenuItemPtr createControl(IkvnCustomization* face, const QString& groupName,
                               const QDomElement& element) override
  {
    ++created;
    lastCustomization = face;
    lastGroup = groupName;
    kvnCustomization* customization = dynamic_cast<kvnCustomization*>(face);
    if (element.attribute("Control") == QLatin1String("UndoSkinnyButtonControl"))
      return kvnMenuItemPtr(new kvnToolbarControlUndo(customization ? customization->group(groupName) : nullptr, element));
    return kvnMenuItemPtr(new kvnMenuControlDrawingHistory(customization ? customization->group(groupName) : nullptr, element));
  }
  bool isToolbarControl(const QString& name) const override { return name == QLatin1String("UndoSkinnyButtonControl"); }
  bool isMenuControl(const QString& id) const override { return id == QLatin1String("ID_Open"); }
  // Each row gives the display name, the macro identifier and the control class name. An empty
  // part means the control has no macro or no toolbar form.
  QList<Control> controls() const override
  {
    return {{"Drawing History", "ID_MRU", ""}, {"Open", "ID_Open", ""}, {"Undo Button", "", "UndoSkinnyButtonControl"}};
  }
};

class CuiFactory : public kvnCuiGroupTest
{
};
} // namespace

TEST_F(CuiFactory, RegisteredFactoriesBuildSpecialItemsAndDeclareTheirMacros)
{
  kvnCustomization store;
  // The manager's own factory is left out here.
  store.unregisterControlFactory(kvnDefaultSpecialControlsFactory::instance());
  // Factories and special controls are static and shared by all stores, so entries left by the
  // default factory would spoil the counts below.
  store.specialControls().clear();
  ASSERT_EQ(store.loadFile(write("garden.cui", kvnCuiReadFile(kvnCuiFixture("menus.cui")))), QStringLiteral("GARDEN"));
  // The registry keeps the address of this local object, so it has to be unregistered before the
  // test ends.
  FakeFactory factory;
  store.registerControlFactory(&factory);
  store.registerControlFactory(&factory);  // once only
  EXPECT_EQ(kvnCustomGroups::controlFactories().count(&factory), 1);
  // Of the three declared controls only the one with a control class name gets into this list.
  ASSERT_EQ(kvnCustomGroups::specialControls().size(), 1);
  EXPECT_EQ(kvnCustomGroups::specialControls().first().controlClassName, QStringLiteral("UndoSkinnyButtonControl"));
  // A macro for a declared identifier the group lacks; an existing one stays.
  kvnCustomGroup* group = store.group("GARDEN");
  const kvnMenuMacroPtr history = group->macro("ID_MRU");
  ASSERT_TRUE(history);
  EXPECT_EQ(history->nameText(false), QStringLiteral("Drawing History"));
  EXPECT_EQ(history->type(), QStringLiteral("Any"));
  EXPECT_TRUE(history->command(false).isEmpty());
  // The group already has ID_Open, so the declaration does not replace it with an empty macro.
  EXPECT_EQ(group->macro("ID_Open")->command(false), QStringLiteral("^C^C_open"));

  // A reload asks the factory for the claimed elements.
  group->load();
  EXPECT_GT(factory.created, 0);
  // The cast makes both sides pointers to the interface, the type the factory was given.
  EXPECT_EQ(factory.lastCustomization, static_cast<IkvnCustomization*>(&store));
  EXPECT_EQ(factory.lastGroup, QStringLiteral("GARDEN"));
  // The first two elements are claimed by the factory, by macro identifier and by control name.
  // The third is an ordinary entry and must not go through it.
  EXPECT_TRUE(dynamic_cast<kvnMenuControlDrawingHistory*>(group->item("PMIU_0001").get()));
  EXPECT_TRUE(dynamic_cast<kvnToolbarControlUndo*>(group->item("TBBU_0002").get()));
  EXPECT_FALSE(dynamic_cast<kvnMenuControlDrawingHistory*>(group->item("PMIU_0143").get()));

  kvnCustomGroups::unregisterControlFactory(&factory);
  kvnCustomGroups::specialControls().clear();
  EXPECT_FALSE(kvnCustomGroups::controlFactories().contains(&factory));
  // Items built by the factory are replaced only by a reload, which now makes a plain entry for
  // the same UID.
  group->load();
  EXPECT_FALSE(dynamic_cast<kvnMenuControlDrawingHistory*>(group->item("PMIU_0001").get()));
}
