/*
 * Holds three constant tables that describe the fills to the terrain module: commands, classes and
 * property sources. Source rows refer to class rows by class name, so a renamed class must change
 * in both. The tables are inline, so several files can include them.
 */
#ifndef KVN_FILLS_KIND_ROWS_H
#define KVN_FILLS_KIND_ROWS_H
// What the area and linear fills register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnFillsCommands.h"
inline const kvnCommandRow kFillsCommandRows[] = {
  kvnCommandRowOf<kvnLinearFillCommand>("LinearFill").withPanel().prefixed("LLF_").adding("P").ownRun(),
  kvnCommandRowOf<kvnAreaFillCommand>("AreaFill").withPanel().prefixed("AFL_").adding("PCMS").ownRun(),
  kvnCommandRowOf<kvnShowKeywordsCommand>("ShowKeywords").ownRun(),
};
inline const kvnClassRow kFillsClassRows[] = {
  {"kvnDbLinearFill", "X", "kvnDbLinearFill"}, {"kvnDbAreaFill", "X", "kvnDbXSpline"},
};
// A class name repeats once for each of its sources.
inline const kvnSourceRow kFillsSourceRows[] = {
  {"kvnDbLinearFill", 0, 0, "LinearFill", "LFO_"}, {"kvnDbLinearFill", 5, 40, "Report", "LFO_"},
  {"kvnDbAreaFill", 0, 0, "Area Fill", ""}, {"kvnDbAreaFill", 1, 50, "Materials", ""},
  {"kvnDbAreaFill", 4, 30, "Spawner", ""}, {"kvnDbAreaFill", 5, 40, "Report", ""},
};
#endif
