#ifndef KVN_KIND_ROWS_H
#define KVN_KIND_ROWS_H

// The rows a folder states of what it registers with the terrain module: its
// commands with their identities, its classes with their descriptions and its
// classes' property pages; and the fixture that checks a folder's rows
// against the folder's own registration in the loaded module. The module's
// test checks only that every entry the module registers has a row.
#include "kvnTerrainConsoleTest.h"

#include "IkvnSplineVertexInterface.h"
#include "kvnSiteCommandSet.h"
#include "kvnSiteKindEntry.h"
#include "kvnTerrainParents.h"

#include "OdEdCommandStack.h"
#include "OdPropSource.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace kvnKindRows {

// The members a command class adds after its base, found by their accessors.
template <template <class> class Member, class T, class = void> struct Has : std::false_type {};
template <template <class> class Member, class T> struct Has<Member, T, std::void_t<Member<T>>> : std::true_type {};
template <class T> using Prefix = decltype(std::declval<T>().prefix());
template <class T> using Collector = decltype(std::declval<T>().materialCollector());
template <class T> using Manager = decltype(std::declval<T>().materialManager());
template <class T> using Spawner = decltype(std::declval<T>().assetsSpawner());
template <class T> using Busy = decltype(std::declval<T>().isBusy());
template <class T> using Callback = decltype(std::declval<T>().refreshCallback());
template <class T> using Tracker = decltype(std::declval<T>().edgeTracker());

template <class T>
std::string membersOf()
{
  std::string s;
  if (std::is_base_of<IkvnSplineVertexInterface, T>::value) s += "V";
  if (Has<Prefix, T>::value) s += "P";
  if (Has<Collector, T>::value) s += "C";
  if (Has<Manager, T>::value) s += "M";
  if (Has<Spawner, T>::value) s += "S";
  if (Has<Busy, T>::value) s += "B";
  if (Has<Callback, T>::value) s += "F";
  if (Has<Tracker, T>::value) s += "T";
  return s;
}

// Prefix as read from a command object of the class.
template <class T>
std::string prefixOf(kvnOdEdCommand* command)
{
  if constexpr (Has<Prefix, T>::value)
    return dynamic_cast<T*>(command)->prefix().toQString().toStdString();
  (void)command;
  return std::string();
}

template <class T>
bool isClass(kvnOdEdCommand* c) { return dynamic_cast<T*>(c) != nullptr; }

} // namespace kvnKindRows

// What a command does when typed with nothing left to answer.
enum class kvnTyped
{
  kAsks,       // asks for its first input, which the empty script cancels
  kNotYet,     // says that it is not available yet
  kOwnRun,     // has a run of its own, which its folder's tests type
  kBuiltOnly,  // never on the command stack
};

// A command's row, written as what sets it apart from a plain command:
// kvnCommandRowOf<T>("name").withPanel().prefixed("XY_").adding("PC").ownRun().
struct kvnCommandRow
{
  const char* name = "";
  const char* group = "vIraz";
  bool noUndo = false;
  bool panel = false;
  const char* prefix = "";
  // V spline-vertex base, P prefix, C material collector, M material manager, S spawner, B busy flag,
  // F callback, T tracker.
  const char* members = "";
  kvnTyped typed = kvnTyped::kNotYet;
  std::string (*members_of)() = nullptr;
  std::string (*prefix_of)(kvnOdEdCommand*) = nullptr;
  bool (*isClass)(kvnOdEdCommand*) = nullptr;

  kvnCommandRow inGroup(const char* g) const { kvnCommandRow r = *this; r.group = g; return r; }
  kvnCommandRow withoutUndo() const { kvnCommandRow r = *this; r.noUndo = true; return r; }
  kvnCommandRow withPanel() const { kvnCommandRow r = *this; r.panel = true; return r; }
  kvnCommandRow prefixed(const char* p) const { kvnCommandRow r = *this; r.prefix = p; return r; }
  kvnCommandRow adding(const char* m) const { kvnCommandRow r = *this; r.members = m; return r; }
  kvnCommandRow asks() const { kvnCommandRow r = *this; r.typed = kvnTyped::kAsks; return r; }
  kvnCommandRow ownRun() const { kvnCommandRow r = *this; r.typed = kvnTyped::kOwnRun; return r; }
  kvnCommandRow builtOnly() const { kvnCommandRow r = *this; r.typed = kvnTyped::kBuiltOnly; return r; }
};

template <class T>
kvnCommandRow kvnCommandRowOf(const char* name)
{
  kvnCommandRow row;
  row.name = name;
  row.members_of = &kvnKindRows::membersOf<T>;
  row.prefix_of = &kvnKindRows::prefixOf<T>;
  row.isClass = &kvnKindRows::isClass<T>;
  return row;
}

struct kvnClassRow
{
  const char* name;
  const char* parent;  // "X" the spline parent, "P" the area-shape parent
  const char* dxf;
  // False for a class another module registers (one description per process).
  bool registeredHere = true;
};

struct kvnSourceRow
{
  const char* className;
  int kind;  // -1: no page information, -2: page information without a page kind
  int index;
  const char* title;
  const char* prefix;
};

// The rows of the tables, one after the other (the module's test joins the folders').
template <class Row, size_t... N>
std::vector<Row> kvnJoinedRows(const Row (&... tables)[N])
{
  std::vector<Row> all;
  (all.insert(all.end(), std::begin(tables), std::end(tables)), ...);
  return all;
}

// The page kind through the primary's own operation; -100 where the source tells none.
using kvnPageIdOf = int (*)(OdPropBase* source);
template <class Primary>
int kvnPageIdOfPrimary(OdPropBase* source)
{
  auto* primary = dynamic_cast<Primary*>(source);
  return primary ? primary->getPageId() : -100;
}

class kvnKindRowsTest : public kvnTerrainConsoleTest
{
protected:
  explicit kvnKindRowsTest(const OdString& commandGroup = OD_T("kvnKindRowsTests"))
    : kvnTerrainConsoleTest(commandGroup)
  {
  }

  // Every command the set makes is one of the rows, once, with the row's identity.
  template <size_t N>
  void expectCommandRows(const kvnCommandRow (&rows)[N], void (*addCommands)(kvnSiteCommandSet&))
  {
    kvnSiteCommandSet set;
    addCommands(set);
    const std::vector<kvnOdEdCommand*> made = set.all();
    ASSERT_EQ(made.size(), std::size(rows));
    for (const kvnCommandRow& row : rows)
    {
      SCOPED_TRACE(row.name);
      kvnOdEdCommand* command = set.find(OdString(row.name));
      ASSERT_NE(command, nullptr);
      EXPECT_TRUE(row.isClass(command));
      EXPECT_EQ(command->globalName(), OdString(row.name));
      EXPECT_EQ(command->localName(), OdString(row.name));
      EXPECT_EQ(command->groupName(), OdString(row.group));
      EXPECT_EQ((command->flags() & OdEdCommand::kNoUndoMarker) != 0, row.noUndo);
      EXPECT_EQ(command->executionFlags(), command->flags());
      EXPECT_EQ(command->implementPropertiesSource(), row.panel);
      EXPECT_EQ(row.prefix_of(command), std::string(row.prefix));
      EXPECT_EQ(row.members_of(), std::string(row.members));
      EXPECT_TRUE(command->getDatabase().isNull());
      // The loaded module's command of the name is the one it stacked, or none for a command built only.
      const OdEdCommandPtr stacked = odedRegCmds()->lookupCmd(OdString(row.name));
      EXPECT_EQ(stacked.isNull(), row.typed == kvnTyped::kBuiltOnly);
      EXPECT_NE(m_module->commands()->find(OdString(row.name)), nullptr) << "made all the same";
    }
  }

  // Typed at the console in a new drawing, each stacked command without a run of
  // its own asks or says it is not available, shows its panel only with its run, and ends idle.
  template <size_t N>
  void expectTypedCommands(const kvnCommandRow (&rows)[N])
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    OdRxObject* db = m_console->currentDatabase();
    ASSERT_NE(db, nullptr);
    for (const kvnCommandRow& row : rows)
    {
      if (row.typed != kvnTyped::kAsks && row.typed != kvnTyped::kNotYet)
        continue;
      SCOPED_TRACE(row.name);
      m_console->clearHistory();
      m_console->executeCommand(QString::fromLatin1(row.name));
      const bool asks = row.typed == kvnTyped::kAsks;
      EXPECT_TRUE(historyHas(asks ? QStringLiteral("*Cancel*") : QStringLiteral("is not available yet.")))
        << m_console->history().join(QLatin1Char('\n')).toStdString();
      kvnOdEdCommand* command = m_module->commands()->find(OdString(row.name));
      ASSERT_NE(command, nullptr);
      EXPECT_EQ(command->implementPropertiesSource(), row.panel);
      EXPECT_TRUE(m_console->toolPanels(db).isEmpty()) << "the panel goes with the run";
      EXPECT_TRUE(command->getDatabase().isNull());
      EXPECT_TRUE(m_console->isIdle());
    }
  }

  // Every class of the entries is one of the rows, once, described as its row says.
  template <size_t N>
  void expectClassRows(const kvnClassRow (&rows)[N], const std::vector<kvnSiteKindEntry>& entries)
  {
    ASSERT_EQ(entries.size(), std::size(rows));
    std::map<std::string, const kvnSiteKindEntry*> byName;
    for (const kvnSiteKindEntry& entry : entries)
      EXPECT_TRUE(byName.emplace(entry.className, &entry).second) << "listed twice: " << entry.className;
    for (const kvnClassRow& row : rows)
    {
      SCOPED_TRACE(row.name);
      const auto found = byName.find(row.name);
      ASSERT_NE(found, byName.end());
      const kvnSiteKindEntry& entry = *found->second;
      EXPECT_EQ(entry.rxInit != nullptr, row.registeredHere);
      if (!row.registeredHere)
        continue;
      OdRxClass* cls = odrxGetClass(OdString(row.name));
      ASSERT_NE(cls, nullptr);
      EXPECT_EQ(entry.desc(), cls);
      const OdString parent = std::string(row.parent) == "X" ? kvnTerrainXSplineParent::desc()->name()
                            : std::string(row.parent) == "P" ? kvnTerrainPolyShapeParent::desc()->name()
                                                             : OdString(row.parent);
      EXPECT_EQ(cls->myParent()->name(), parent);
      const bool dbClass = *row.dxf != 0;
      EXPECT_EQ(cls->dwgVersion(), dbClass ? 33 : 0);
      EXPECT_EQ(cls->maintVersion(), dbClass ? 55 : 0);
      EXPECT_EQ(cls->proxyFlags(), dbClass ? 0xBFFu : 0u);
      EXPECT_EQ(cls->dxfName(), OdString(row.dxf));
      EXPECT_EQ(cls->appName(), OdString(row.dxf));
    }
  }

  // The entries' property-source factories are the rows, class by class in
  // page order: each gives its own source, nothing shown until the entity
  // lands, with its kind, index, title and prefix.
  template <size_t N>
  void expectSourceRows(const kvnSourceRow (&rows)[N], const std::vector<kvnSiteKindEntry>& entries,
                        kvnPageIdOf pageIdOf = nullptr)
  {
    std::map<std::string, std::vector<const kvnSourceRow*>> rowsOf;
    for (const kvnSourceRow& row : rows)
      rowsOf[row.className].push_back(&row);
    size_t factories = 0;
    for (const kvnSiteKindEntry& entry : entries)
    {
      SCOPED_TRACE(entry.className);
      factories += entry.sources.size();
      const std::vector<const kvnSourceRow*>& own = rowsOf[entry.className];
      ASSERT_EQ(entry.sources.size(), own.size());
      for (size_t i = 0; i < own.size(); ++i)
        expectSourceRow(*own[i], entry.sources[i], pageIdOf);
    }
    EXPECT_EQ(factories, std::size(rows)) << "a row of a class the entries do not have";
  }

  static void expectSourceRow(const kvnSourceRow& row, OdPropSourceFactory factory, kvnPageIdOf pageIdOf)
  {
    SCOPED_TRACE(std::string(row.title) + " " + std::to_string(row.index));
    OdPropBasePtr source = factory();
    ASSERT_FALSE(source.isNull());
    EXPECT_EQ(source->numRefs(), 1);
    OdPropBasePtr other = factory();
    EXPECT_NE(other.get(), source.get()) << "each call makes its own source";
    EXPECT_EQ(other->numRefs(), 1);
    OdString xml;
    EXPECT_FALSE(source->getPropertyValuesXml(xml)) << "nothing to show until the entity lands";
    OdPropSource::Action_t action = 0;
    EXPECT_FALSE(source->setPropertyValue(OD_T("Entity/x"), OD_T("1"), action));
    auto* info = dynamic_cast<IPropBasePageInfo*>(source.get());
    if (row.kind == -1)
    {
      EXPECT_EQ(info, nullptr);
      return;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPageIndex(), row.index);
    EXPECT_EQ(info->getDisplayName().toQString().toStdString(), std::string(row.title));
    if (row.kind >= 0 && pageIdOf)
    {
      const int id = pageIdOf(source.get());
      if (id != -100)
      {
        EXPECT_EQ(id, row.kind);
      }
    }
  }

  // The entries a folder's kinds function fills, in the order it adds them.
  static std::vector<kvnSiteKindEntry> entriesOf(void (*addKinds)(kvnSiteKindTable&))
  {
    kvnSiteKindTable table;
    addKinds(table);
    return table.inOrder({});
  }
};

// A folder's tests of its rows: KVN_COMMAND_ROWS_TESTS(Folder) checks k<Folder>CommandRows against
// kvnAdd<Folder>Commands and types them; KVN_KIND_ROWS_TESTS(Folder, pageIdOf) also checks
// k<Folder>ClassRows and k<Folder>SourceRows against kvnAdd<Folder>Kinds.
#define KVN_COMMAND_ROWS_TESTS(Folder)                                                             \
  using Folder##KindRowsTest = kvnKindRowsTest;                                                    \
  TEST_F(Folder##KindRowsTest, CommandsAreTheirRows)                                               \
  {                                                                                                \
    expectCommandRows(k##Folder##CommandRows, kvnAdd##Folder##Commands);                           \
  }                                                                                                \
  TEST_F(Folder##KindRowsTest, TypedCommandsAskOrSayTheyAreNotAvailableAndEndIdle)                 \
  {                                                                                                \
    expectTypedCommands(k##Folder##CommandRows);                                                   \
  }
#define KVN_KIND_ROWS_TESTS(Folder, pageIdOf)                                                      \
  KVN_COMMAND_ROWS_TESTS(Folder)                                                                   \
  TEST_F(Folder##KindRowsTest, ClassesAndPagesAreTheirRows)                                        \
  {                                                                                                \
    const std::vector<kvnSiteKindEntry> entries = entriesOf(kvnAdd##Folder##Kinds);                \
    expectClassRows(k##Folder##ClassRows, entries);                                                \
    expectSourceRows(k##Folder##SourceRows, entries, pageIdOf);                                    \
  }

#endif
