// The built-in customisation file against the program's command table: every
// macro runs a command that exists, every reference and image resolves.
#include "kvnCommandsTestSupport.h"

#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"
#include "kvnCustomization.h"

#include <QFile>

namespace {

// The command a macro text runs: "^C^C_name rest" gives "name".
QString commandName(const QString& macro)
{
  QString text = macro;
  while (text.startsWith(QLatin1String("^C")))
    text = text.mid(2);
  if (text.startsWith(QLatin1Char('_')))
    text = text.mid(1);
  return text.section(QLatin1Char(' '), 0, 0).toLower();
}

TEST_F(CommandsTest, theBuiltInCustomizationNamesOnlyCommandsReferencesAndImagesThatExist)
{
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore.dll")).isNull());
  ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller.dll")).isNull());
  kvnCustomization manager;
  ASSERT_EQ(manager.loadFile(QStringLiteral(KVN_DEFAULT_CUI)), QStringLiteral("odq_full_base"));
  kvnCustomGroup* group = manager.group(QStringLiteral("odq_full_base"));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->document().toString().startsWith(QLatin1String("<?xml version='1.0' encoding='utf-8'?>")));

  const QMap<QString, QString> commands = m_console->commandTable();
  const QStringList special = {"ID_MRU", "ID_SYSWINDOWS", "ID_REGCOMMANDS"};
  int checked = 0;
  for (const kvnMenuMacroPtr& macro : group->macros()) {
    SCOPED_TRACE(macro->uid().toStdString());
    const QString text = macro->command(false);
    if (text.isEmpty()) {
      EXPECT_TRUE(special.contains(macro->uid()));
      continue;
    }
    EXPECT_TRUE(text.startsWith(QLatin1String("^C^C")));
    EXPECT_TRUE(commands.contains(commandName(text))) << text.toStdString();
    for (const QString& image : {macro->smallImagePath(), macro->largeImagePath()})
      EXPECT_TRUE(image.isEmpty() || QFile::exists(image)) << image.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 50);

  // Every macro, menu and panel named by an entry is in the file.
  const QDomElement root = group->menuRootElement();
  for (const QDomElement& ref : selectElements(root, QStringLiteral("*/*/*/MacroRef"), false))
    EXPECT_TRUE(group->macro(ref.attribute("MenuMacroID"))) << ref.attribute("MenuMacroID").toStdString();
  for (const QDomElement& ref : selectElements(root, QStringLiteral("*/*/*/*/MacroRef"), false))
    EXPECT_TRUE(group->macro(ref.attribute("MenuMacroID"))) << ref.attribute("MenuMacroID").toStdString();
  for (const char* path : {"PopMenuRoot/PopMenu/PopMenuRef", "RibbonRoot/RibbonTabSource/RibbonPanelRef"})
    for (const QDomElement& ref : selectElements(root, QLatin1String(path), false))
      EXPECT_TRUE(group->item(ref.attribute("pUID"))) << ref.attribute("pUID").toStdString();

  // The terrain border's selection is offered by name, with its help.
  {
    const auto select = group->macro(QStringLiteral("ID_SelectBorder"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->nameText(false), QStringLiteral("Terrain Select"));
    EXPECT_EQ(commandName(select->command(false)), QStringLiteral("selectborder"));
    EXPECT_EQ(select->helpElement().text(), QStringLiteral("Select the terrain border"));
  }

  // What a new user gets: the application menu, six tabs, the quick access bar.
  EXPECT_TRUE(group->item(QStringLiteral("PMU_0001")));
  EXPECT_EQ(group->ribbonPages(false).size(), 6);
  ASSERT_TRUE(group->quickAccessToolbar());
  EXPECT_EQ(group->quickAccessToolbar()->childCount(), 5);
  EXPECT_EQ(group->mouseButtonMenus(false).size(), 1);
}

} // namespace
