#ifndef KVN_FILL_ELEMENTS_H
#define KVN_FILL_ELEMENTS_H

// Adding elements to a fill's item list from the content library, as the
// fills' pages and commands do, and the element rows they share.
#include "kvnFillRecords.h"
#include "kvnSiteParameterTable.h"

#include "OdArray.h"
#include "OdPropContext.h"
#include "OdString.h"

#include <QString>

class OdDbDatabase;
class OdDbUnitsFormatter;

// Adds the library item at path (relative to the content library) as a new
// element made from the template and named after the item's block, and
// records the path on the block. Nothing is added, with one console line,
// when there is no content library, the path leaves it, or the item brings
// no block in.
bool addFillElementFromObjectPath(OdDbDatabase* pDb, const QString& path, const FillItem& element,
                                  FillItemList& items);

// Opens the content library chooser ("setob") at the place; the item chosen,
// relative to the library, or empty when nothing was chosen.
QString chooseFillElementPath(const QString& place);

// A property path's element index and key: the sections between the first
// and the last that read as integers give the index (the last one wins, 0
// without one); the last section is the key (empty for a path without "/").
void splitFillElementPath(const OdString& path, int& index, OdString& key);

// An enumeration's translated display text, and back: the first value whose
// translated text equals text exactly, 0 when none does.
OdString fillEnumText(int value, QString (*textOf)(int));
int fillEnumFromText(const OdString& text, int count, QString (*textOf)(int));
// Appends the translated texts of the values 0 to count - 1: a combo's choices.
void appendFillEnumTexts(OdStringArray& values, int count, QString (*textOf)(int));
// The choices of a fill page's combo rows, by the key after prefix that the
// path holds: orientation, distance mode, the page's own enumeration (ownKey,
// its count and texts), then the drawing's blocks. False for another path.
bool fillPagePossibleValues(const QString& path, const QString& prefix, const char* ownKey, int ownCount,
                            QString (*ownText)(int), OdStringArray& values);

// The report rows of the placed copies under the category: one disabled
// "int" row per block (prefix and name), in the map's order, then the
// "TOTAL" row when the sum is above 0. The sum, taken whole.
qint64 writeFillReportRows(OdPropContext& report, const OdString& prefix, const FillPlacedCounts& counts);

// A fill page's row: the value as its type's text, under the shown name.
OdPropContext addFillPageRow(OdPropContext& parent, const OdString& key, const OdVariant& value, const char* type,
                             const OdString& visibleName);
// A fill page's button: no text, the image, under the translation of visibleName.
OdPropContext addFillPageButton(OdPropContext& parent, const OdString& key, const char* visibleName,
                                const char* image);

// A panel text read with the formatter as a length or an angle; false for
// text that is no finite number, and without a formatter.
bool readFillUnits(OdDbUnitsFormatter* units, const OdString& value, bool asAngle, double& out);

// The table's page rows under the category in their order, each keyed prefix +
// its page name (optional rows left off withoutOptional); a row the record
// files elsewhere is a combo of the text other(row) gives.
template <class Params, class Table, class Other>
void addFillParameterRows(OdPropContext& category, const OdString& prefix, const Params& p, const Table& table,
                          bool withoutOptional, Other other)
{
  for (const kvnSiteParameter<Params>* r : kvnPageRows<Params>(table))
  {
    if (withoutOptional && r->pageOptional)
      continue;
    const OdString key = prefix + OdString::fromQString(QLatin1String(r->pageName()));
    const OdString label = OdString::fromQString(QObject::tr(r->label));
    if (r->filed == kvnParamFiled::elsewhere)
      addFillPageRow(category, key, OdVariant(other(*r)), "combo", label);
    else
      addFillPageRow(category, key, kvnParameterPageValue(*r, p), kvnParameterPageType(*r), label);
  }
}

// The page row of the table keyed prefix + its page name; null when none is.
template <class Params, class Table>
const kvnSiteParameter<Params>* fillPageRowOf(const Table& table, const OdString& prefix, const OdString& name)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.pageRow >= 0 && name == prefix + OdString::fromQString(QLatin1String(r.pageName())))
      return &r;
  return nullptr;
}

// A page text into the row's field (not for a row filed elsewhere): a choice
// from its text, a number read with the formatter, an angle as one; false,
// the field kept, for a number that does not read.
template <class Params>
bool takeFillPageValue(const kvnSiteParameter<Params>& r, OdDbUnitsFormatter* units, const OdString& value, Params& p)
{
  if (r.choice)
  {
    p.*r.choice = r.choiceOf(value);
    return true;
  }
  double v = 0.0;
  if (!readFillUnits(units, value, r.unit == kvnParamUnit::angle, v))
    return false;
  p.*r.real = v;
  return true;
}

// The thumbnail of the drawing's xBlock of the item's name; empty without one.
QString fillItemThumbnail(const FillItem& item, OdDbDatabase* pDb);

#endif
