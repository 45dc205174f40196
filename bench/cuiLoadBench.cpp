// Loading a large customisation file: a generated file of about 2 MB (3,000
// macros, 7,000 items in menus, toolbars, ribbon panels and tabs) loaded into
// a group, against the bare parse of the same bytes and the same lookups done
// by a direct walk of the children; and 100 item removals.
//   build/bench/cuiLoadBench
// Targets: load minus parse at most 1.5 x the parse; 100 removals at most
// 0.2 x the parse.
#include "kvnCustomGroup.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

#include "kvnBenchCheck.h"

namespace
{
// generated() writes this many macros and the benchmarks expect the same number back. The counts
// below repeat the literals of its loops (40, 50, 60, 20), so a loop bound and its constant have
// to change together: 7000 entries, 7160 items.
const int kMacros = 3000;
// The entries of the menus, toolbars and panels.
const int kEntries = 40 * 50 + 40 * 50 + 60 * 50;
// With the 40 menus, 40 toolbars, 60 panels and 20 tabs that hold them.
const int kItems = kEntries + 40 + 40 + 60 + 20;

// Builds the text in one pass, macros first, then the collections that refer to them. The nesting
// MenuGroup, MacroGroup and MenuRoot is the path BM_Parse and BM_DirectWalk follow by name.
QByteArray generated()
{
  QString text;
  QTextStream out(&text);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CustSection>\n<FileVersion MajorVersion=\"0\"/>\n"
         "<Header><CommonConfiguration/><WorkspaceRoot/></Header>\n<MenuGroup Name=\"BENCH\">\n"
         "<MacroGroup Name=\"User\">\n";
  const int macros = kMacros;
  for (int i = 0; i < macros; ++i)
    out << "<MenuMacro UID=\"ID_M" << i << "\"><Macro type=\"Any\"><Revision MajorVersion=\"17\" MinorVersion=\"2\" "
           "UserVersion=\"1\"/>"
           "<Name UID=\"XLS_N" << i << "\" xlate=\"true\">Command number " << i << "</Name><Command>^C^C_command" << i
        << "</Command><HelpString UID=\"XLS_H" << i << "\" xlate=\"true\">Runs command " << i
        << "</HelpString><SmallImage Name=\":/data/images/CUI/c" << i
        << ".png\"/><LargeImage Name=\":/data/images/CUI/c" << i << "_l.png\"/></Macro></MenuMacro>\n";
  out << "</MacroGroup>\n<MenuRoot>\n<PopMenuRoot>\n";
  int uid = 0;
  // Writes one entry under the next number. As each collection takes 50 entries in a row, uid % 50
  // restarts its MenuOrder at 0. The macro number wraps at 3000: entry 2999 refers to ID_M2999,
  // entry 3000 to ID_M0 and the last, 6999, to ID_M999, so each reference names a macro that
  // exists.
  auto entry = [&](const char* tag, const char* nameTag) {
    out << "<" << tag << " UID=\"ID_E" << uid << "\" MenuOrder=\"" << uid % 50 << "\"><" << nameTag << " UID=\"XLS_E"
        << uid << "\" xlate=\"true\">Entry " << uid << "</" << nameTag << "><ModifiedRev MajorVersion=\"17\" "
        << "MinorVersion=\"2\" UserVersion=\"1\"/><MenuItem><MacroRef MenuMacroID=\"ID_M" << uid % macros
        << "\"/></MenuItem></" << tag << ">\n";
    // The count runs on across menus, toolbars and panels, which keeps entry UIDs unique in the
    // whole file: 0-1999, 2000-3999 and 4000-6999.
    ++uid;
  };
  // 40 menus x 50 entries, 40 toolbars x 50 buttons, 60 panels x 50 buttons, 20 tabs of 3 panels: about 7,000 items.
  for (int m = 0; m < 40; ++m)
  {
    out << "<PopMenu UID=\"ID_Mn" << m << "\"><Name>Menu " << m << "</Name><Alias>POP" << m << "</Alias>\n";
    for (int e = 0; e < 50; ++e)
      entry("PopMenuItem", "NameRef");
    out << "</PopMenu>\n";
  }
  out << "</PopMenuRoot>\n<ToolbarRoot>\n";
  for (int t = 0; t < 40; ++t)
  {
    out << "<Toolbar UID=\"ID_Tb" << t << "\" ToolbarOrient=\"top\" ToolbarVisible=\"show\"><Name>Toolbar " << t
        << "</Name>\n";
    for (int e = 0; e < 50; ++e)
      entry("ToolbarButton", "Name");
    out << "</Toolbar>\n";
  }
  out << "</ToolbarRoot>\n<RibbonRoot>\n";
  for (int p = 0; p < 60; ++p)
  {
    out << "<RibbonPanelSource UID=\"ID_Grp" << p << "\"><Name>Panel " << p << "</Name>\n";
    for (int e = 0; e < 50; ++e)
      entry("RibbonButton", "Name");
    out << "</RibbonPanelSource>\n";
  }
  for (int t = 0; t < 20; ++t)
  {
    out << "<RibbonTabSource UID=\"ID_Rp" << t << "\"><Name>Tab " << t << "</Name>";
    // Tab t takes panels 3t to 3t + 2, so tab 19 takes 57 to 59 and each of the 60 panels is used
    // once.
    for (int p = 0; p < 3; ++p)
      out << "<RibbonPanelRef UID=\"PR_ID_Grp" << t * 3 + p << "\" pUID=\"ID_Grp" << t * 3 + p << "\"/>";
    out << "</RibbonTabSource>\n";
  }
  out << "</RibbonRoot>\n<QuickAccessToolbarRoot/>\n</MenuRoot>\n</MenuGroup>\n</CustSection>\n";
  out.flush();
  return text.toUtf8();
}

// Holds the generated bytes both in memory, for the parse, and on disk, for the group, which takes
// a path. The directory is deleted with dir, so the fixture must outlive each use of path.
struct Fixture
{
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
  Fixture()
  {
    bytes = generated();
    path = dir.filePath(QStringLiteral("bench.cui"));
    // The local file is flushed and closed when the constructor ends, before fixture() hands out
    // the path.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }
};

Fixture& fixture()
{
  // Built at the first call and shared by the benchmarks, so they work on the same bytes.
  static Fixture f;
  return f;
}

// The yardstick for the targets. The document is destroyed at the end of each round, after timing
// resumes, so its teardown counts, as the group's does in BM_Load.
void BM_Parse(benchmark::State& state)
{
  bool parsed = false;
  int macros = 0;
  for (auto _ : state)
  {
    QDomDocument document;
    benchmark::DoNotOptimize(parsed = document.setContent(fixture().bytes, false));
    state.PauseTiming();
    macros = 0;
    // A failed parse gives null elements here, and the loop then counts 0 macros.
    const QDomElement macroGroup = document.documentElement()
                                     .firstChildElement(QStringLiteral("MenuGroup"))
                                     .firstChildElement(QStringLiteral("MacroGroup"));
    for (QDomElement m = macroGroup.firstChildElement(QStringLiteral("MenuMacro")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("MenuMacro")))
      ++macros;
    state.ResumeTiming();
  }
  state.counters["bytes"] = fixture().bytes.size();
  kvnBenchCheck(state, parsed, "the file did not parse");
  kvnBenchExpect(state, "macros parsed", macros, kMacros);
}

void BM_Load(benchmark::State& state)
{
  int items = 0, macros = 0;
  for (auto _ : state)
  {
    // Constructed and destroyed in each round, so no round finds a group already loaded.
    kvnCustomGroup group(fixture().path, true);
    items = group.itemCount();
    macros = group.macroCount();
  }
  state.counters["items"] = items;
  state.counters["macros"] = macros;
  kvnBenchExpect(state, "items", items, kItems);
  kvnBenchExpect(state, "macros", macros, kMacros);
}

// The loader's lookups by hand: every macro's elements, every collection's
// children and every entry's macro reference, on a parsed document.
void BM_DirectWalk(benchmark::State& state)
{
  // Parsed once, before the loop, so that only the walk is timed.
  QDomDocument document;
  document.setContent(fixture().bytes, false);
  int found = 0;
  for (auto _ : state)
  {
    // Restarted each round; the check expects the finds of a single walk, 3 x 3000 + 7000 = 16000.
    found = 0;
    const QDomElement menuGroup = document.documentElement().firstChildElement(QStringLiteral("MenuGroup"));
    const QDomElement macroGroup = menuGroup.firstChildElement(QStringLiteral("MacroGroup"));
    for (QDomElement m = macroGroup.firstChildElement(QStringLiteral("MenuMacro")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("MenuMacro")))
    {
      const QDomElement macro = m.firstChildElement(QStringLiteral("Macro"));
      found += !macro.firstChildElement(QStringLiteral("Command")).isNull();
      found += !macro.firstChildElement(QStringLiteral("Name")).isNull();
      found += !macro.firstChildElement(QStringLiteral("HelpString")).isNull();
    }
    const QDomElement menuRoot = menuGroup.firstChildElement(QStringLiteral("MenuRoot"));
    // Three levels: the roots, their collections, the collections' children. Name, Alias and
    // RibbonPanelRef children are visited too, but have no MenuItem; the null element's attribute
    // is empty and adds nothing.
    for (QDomElement root = menuRoot.firstChildElement(); !root.isNull(); root = root.nextSiblingElement())
      for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        {
          const QDomElement ref = e.firstChildElement(QStringLiteral("MenuItem")).firstChildElement(QStringLiteral("MacroRef"));
          found += !ref.attribute(QStringLiteral("MenuMacroID")).isEmpty();
        }
    benchmark::DoNotOptimize(found);
  }
  // A command, a name and a help string for each macro, a reference for each entry.
  kvnBenchExpect(state, "elements found", found, 3 * kMacros + kEntries);
}

void BM_RemoveItem100(benchmark::State& state)
{
  // Declared outside the loop because the checks after it look at the last round's group.
  std::unique_ptr<kvnCustomGroup> group;
  for (auto _ : state)
  {
    state.PauseTiming();
    // Removals use up the items, so each round starts from a fresh group, loaded while the clock
    // is stopped.
    group.reset(new kvnCustomGroup(fixture().path, true));
    state.ResumeTiming();
    // The step of 61 gives 100 different entries from 0 to 6039, spread over all three kinds: 33
    // in menus, 33 in toolbars, 34 in panels. The largest number must stay below kEntries.
    for (int i = 0; i < 100; ++i)
      group->removeItem(QStringLiteral("ID_E%1").arg(i * 61));
  }
  kvnBenchExpect(state, "items left", group->itemCount(), kItems - 100);
  // ID_E61 is the second removed; its neighbour ID_E62 is no multiple of 61 and must remain.
  kvnBenchCheck(state, !group->item(QStringLiteral("ID_E61")) && group->item(QStringLiteral("ID_E62")),
                "the removals did not take the items named");
}

// The fixed count replaces the library's own choice of how many rounds to run. The checks in this
// file test contents, not times; the targets are judged from the reported figures.
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RemoveItem100)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
  // Must precede the QApplication, which picks its platform plugin when constructed; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // items make actions and menus
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
