/*
 * Turns the numbers of methods, sub-methods and filters into translated texts and back, and keeps
 * the ticked rows of a grid in the settings. Each text table is indexed by its enum, so one table
 * serves both directions. Ticked rows are stored as a count plus numbered entries, and loading
 * reads the count first to know how many entries belong to the last save.
 */
#include "kvnSelectSmartData.h"

#include "kvnDraftToolsTexts.h"

#include "IkvnConsole.h"

#include "OdEdUserIO.h"

#include <QObject>
#include <QSettings>

namespace kvn {
namespace selection {
namespace smart {

namespace {

// The position is the enum value: "Fence" at index 3 is kFence. A reordered table would change
// what a number is called and what a text is read as.
const char* const kMethodTexts[] = {"Properies Only", "Draw Polygon", "Select Curve", "Fence", "Entity Type Sample"};
const char* const kSubMethodTexts[] = {"Inside", "Inside and Intersection", "Outside", "Outside and Intersection",
                                       "Intersection Only"};
const char* const kFilterTexts[] = {"None",      "Color",      "Hyperlink",   "Layer",
                                    "Linetype",  "LineWeight", "Entity Type", "Text"};

template <std::size_t N>
OdString nameOf(const char* const (&texts)[N], OdInt32 value, OdInt32 fallThrough)
{
  const OdInt32 index = value >= 0 && value < OdInt32(N) ? value : fallThrough;
  return OdString::fromQString(QObject::tr(texts[index]));
}

// Compares with the translated text, so a text stored under another interface language gives no
// value unless both languages spell it alike.
template <std::size_t N>
std::optional<OdInt32> parse(const char* const (&texts)[N], const OdString& text)
{
  const QString wanted = text.toQString();
  for (std::size_t i = 0; i < N; ++i)
    if (!QObject::tr(texts[i]).compare(wanted, Qt::CaseInsensitive))
      return OdInt32(i);
  return std::nullopt;
}

QString key(const QString& name) { return kvn::drafttools::selectSmartSettingsGroup() + QLatin1Char('/') + name; }

const QString kCountKey = QStringLiteral("FilterGridDataSelectedCount");

QString entryKey(OdUInt32 n) { return key(QStringLiteral("FilterGridDataSelected_%1").arg(n)); }

} // namespace

OdString selectionMethodName(OdInt32 method) { return nameOf(kMethodTexts, method, kPropertiesOnly); }
OdString subSelectionMethodName(OdInt32 subMethod) { return nameOf(kSubMethodTexts, subMethod, kIntersectionOnly); }
OdString propertyFilterName(OdInt32 filter) { return nameOf(kFilterTexts, filter, kFilterNone); }
std::optional<OdInt32> parseSelectionMethod(const OdString& text) { return parse(kMethodTexts, text); }
std::optional<OdInt32> parseSubSelectionMethod(const OdString& text) { return parse(kSubMethodTexts, text); }
std::optional<OdInt32> parsePropertyFilter(const OdString& text) { return parse(kFilterTexts, text); }

SelectSmartDialogData::SelectSmartDialogData(OdDbCommandContext* commandContext)
  : SelectSmartDialogData(commandContext ? commandContext->database() : nullptr,
                          commandContext ? commandContext->dbUserIO() : nullptr, getConsole())
{
  // Set in the body because a delegating constructor takes no further member initializers.
  context = commandContext;
}

SelectSmartDialogData::SelectSmartDialogData(OdDbDatabase* pDb, OdDbUserIO* userIO, IkvnConsole* theConsole)
  : db(pDb), io(userIO), console(theConsole)
{
}

void saveGridTickedRows(QSettings* settings, const TickedRows& ticked)
{
  if (!settings)
    return;
  // Entries beyond the new count may remain from an earlier, larger save; the count keeps the
  // loader from reading them. Rows 2 and 5 give count 2 and entries _0 and _1, in whichever order
  // the set yields them.
  settings->setValue(key(kCountKey), uint(ticked.size()));
  OdUInt32 n = 0;
  for (OdUInt32 row : ticked)
    settings->setValue(entryKey(n++), uint(row));
}

void loadGridTickedRows(QSettings* settings, TickedRows& ticked, OdUInt32 gridRows)
{
  if (!settings)
    return;
  bool ok = false;
  const uint count = settings->value(key(kCountKey)).toUInt(&ok);
  if (!ok)
    return;
  for (OdUInt32 n = 0; n < count && n < gridRows; ++n)
  {
    const uint row = settings->value(entryKey(n)).toUInt(&ok);
    if (ok)
      ticked.insert(row);
  }
}

} // namespace smart
} // namespace selection
} // namespace kvn
