/*
 * Expands a table of portrait sizes into the keyed map of paper formats and defines the text
 * constants of the export. The map is filled during static initialisation, so static initialisers
 * in other source files cannot rely on it being ready. Its keys follow from row order alone.
 */
#include "kvnPdfConstants.h"

namespace {

// Both units are stored instead of converted, as each is rounded by itself: ANSI A is 8.5 inches,
// exactly 215.9 mm, but listed as 216.
struct PortraitRow
{
  const char* group;
  const char* name;
  double widthMm, heightMm, widthInch, heightInch;
};

const PortraitRow kPortraitRows[] = {
  {"ISO", "A0", 841, 1189, 33.1, 46.8},
  {"ISO", "A1", 594, 841, 23.4, 33.1},
  {"ISO", "A2", 420, 594, 16.5, 23.4},
  {"ISO", "A3", 297, 420, 11.7, 16.5},
  {"ISO", "A4", 210, 297, 8.3, 11.7},
  {"ISO", "A5", 148, 210, 5.8, 8.3},
  {"ISO", "A6", 105, 148, 4.1, 5.8},
  {"ISO", "B0", 1000, 1414, 39.4, 55.7},
  {"ISO", "B1", 707, 1000, 27.8, 39.4},
  {"ISO", "B2", 500, 707, 19.7, 27.8},
  {"ISO", "B3", 353, 500, 13.9, 19.7},
  {"ISO", "B4", 250, 353, 9.8, 13.9},
  {"ISO", "B5", 176, 250, 6.9, 9.8},
  {"ISO", "B6", 125, 176, 4.9, 6.9},
  {"ISO", "C0", 917, 1297, 36.1, 51.1},
  {"ISO", "C1", 648, 917, 25.5, 36.1},
  {"ISO", "C2", 458, 648, 18, 25.5},
  {"ISO", "C3", 324, 458, 12.8, 18},
  {"ISO", "C4", 229, 324, 9, 12.8},
  {"ISO", "C5", 162, 229, 6.4, 9},
  {"ISO", "C6", 114, 162, 4.5, 6.4},
  {"ANSI", "A", 216, 279, 8.5, 11},
  {"ANSI", "B", 279, 432, 11, 17},
  {"ANSI", "C", 432, 559, 17, 22},
  {"ANSI", "D", 559, 864, 22, 34},
  {"ANSI", "E", 864, 1118, 34, 44},
  {"CAN", "P1", 560, 860, 22, 33.86},
  {"CAN", "P2", 430, 560, 16.9, 22},
  {"CAN", "P3", 280, 430, 11, 16.9},
  {"CAN", "P4", 215, 280, 8.5, 11},
  {"CAN", "P5", 140, 215, 5.5, 8.5},
  {"CAN", "P6", 107, 140, 4.2, 5.5},
  {"US", "Arch A (1)", 229, 305, 9, 12},
  {"US", "Arch B (2)", 305, 457, 12, 18},
  {"US", "Arch C (3)", 457, 610, 18, 24},
  {"US", "Arch D (4)", 610, 914, 24, 36},
  {"US", "Arch E1 (5)", 762, 1070, 30, 42},
  {"US", "Arch E2", 660, 965, 26, 38},
  {"US", "Arch E3", 686, 991, 27, 39},
  {"US", "Arch E (6)", 914, 1220, 36, 48},
};

std::map<int, PaperFormat> buildPaperFormats()
{
  std::map<int, PaperFormat> formats;
  // Row r, counted from 0, gets keys 2r + 2 and 2r + 3. A4 is row 4, hence 10 upright and 11 in
  // landscape. Inserting or moving a row shifts the later keys, and with them the meaning of
  // stored format indices; new rows belong at the end.
  int key = 2;
  for (const PortraitRow& row : kPortraitRows)
  {
    const QString group = QString::fromLatin1(row.group);
    const QString name = QString::fromLatin1(row.name);
    formats.emplace(key++, PaperFormat{group, name, row.widthMm, row.heightMm, row.widthInch, row.heightInch});
    formats.emplace(key++, PaperFormat{group, name, row.heightMm, row.widthMm, row.heightInch, row.widthInch});
  }
  return formats;
}

} // namespace

const std::map<int, PaperFormat> paperFormats = buildPaperFormats();
// Changing this text makes stored settings unreachable, and reads then give their fallbacks.
const QString kPdfSettingsKeyPrefix = QStringLiteral("kvnExportLayoutsToPdf_20230705");
const QString kPdfProducerText = QStringLiteral("KVN PDF Producer");
