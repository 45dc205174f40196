/*
 * Turns the dimension variables of a drawing or a style record into a map of texts, tells from two
 * such maps whether the current values have left the current style, and finds the dimension styles
 * in use. buildTable expands the variable list and asks a reader, FromDatabase or FromStyle, for
 * each value; the reader calls its holder's getter and valueText formats the result by its type.
 * Both readers share this formatting, which is what makes their entries comparable as strings. The
 * search for styles is separate and walks blocks from the layouts down.
 */
#include "kvnDimVarTables.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdPropServices.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace kvn {
namespace utils {
namespace dim {

namespace {

OdString text(int value) { return OdString::fromQString(QString::number(value)); }
OdString text(bool value) { return value ? OD_T("true") : OD_T("false"); }
OdString text(double value) { return dimRealText(value); }
OdString text(const OdString& value) { return value.isEmpty() ? OdString(OD_T("\"\"")) : value; }

OdString text(OdDb::LineWeight weight)
{
  switch (int(weight))
  {
  case -1: return OD_T("kLnWtByLayer");
  case -2: return OD_T("kLnWtByBlock");
  case -3: return OD_T("kLnWtByLwDefault");
  default: break;
  }
  static const int kWeights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  // Padded to three digits: 25 gives kLnWt025 and 211 gives kLnWt211.
  for (int w : kWeights)
    if (w == int(weight))
      return OdString::fromQString(QStringLiteral("kLnWt%1").arg(w, 3, 10, QLatin1Char('0')));
  return OD_T("???");
}

OdString text(const OdCmColor& color) { return dimColorText(color); }

OdString recordName(const OdDbObjectId& id)
{
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true));
  return record.isNull() ? OdString() : record->getName();
}

// Holds references to the caller's tables, so a reader built on it must not outlive them.
struct Lookups
{
  const TextStyleNames& textStyles;
  const ArrowheadTable& arrows;
  const TextList& arrowTexts;

  OdString arrow(const OdDbObjectId& id) const { return arrowheadDisplayName(id, arrows, arrowTexts); }
  OdString linetype(const OdDbObjectId& id) const
  {
    return id.isNull() ? OdString::fromQString(QCoreApplication::translate("QObject", "ByBlock")) : recordName(id);
  }
  // A style missing from the caller's map falls back to its record name, which is read even from
  // an erased record.
  OdString textStyle(const OdDbObjectId& id) const
  {
    const auto it = textStyles.find(id);
    return it != textStyles.end() ? it->second : recordName(id);
  }
};

// The order of tests mirrors IdCarrier::carry in kvnDimStyleCopies.cpp; both take the remaining id
// variables for linetypes and have to change together.
OdString idText(const char* key, const OdDbObjectId& id, const Lookups& lookups)
{
  if (isArrowVariable(key))
    return lookups.arrow(id);
  if (!strcmp(key, "txsty"))
    return lookups.textStyle(id);
  return lookups.linetype(id);
}

// The integer kinds of the list are all 16 bits or less.
template <class T> OdString valueText(const char*, const T& value, const Lookups&) { return text(int(value)); }
// The specialisations keep a bool, a real or a lineweight from falling into the general template,
// which would format it as an integer.
template <> OdString valueText(const char*, const bool& value, const Lookups&) { return text(value); }
template <> OdString valueText(const char*, const double& value, const Lookups&) { return text(value); }
template <> OdString valueText(const char*, const OdString& value, const Lookups&) { return text(value); }
template <> OdString valueText(const char*, const OdDb::LineWeight& value, const Lookups&) { return text(value); }
template <> OdString valueText(const char*, const OdCmColor& value, const Lookups&) { return text(value); }
template <> OdString valueText(const char* key, const OdDbObjectId& value, const Lookups& lookups)
{
  return idText(key, value, lookups);
}

bool annotative(const OdDbObject* pStyle)
{
  if (!pStyle)
    return false;
  OdDbAnnotativeObjectPEPtr pe = OdDbAnnotativeObjectPE::cast(pStyle);
  return !pe.isNull() && pe->annotative(pStyle);
}

// DIMTALN is not one of the table's variables.
template <class Read> std::unique_ptr<DimVarTexts> buildTable(const Read& read, const OdDbObject* pStyle)
{
  // Keys are the lower-case names without "dim", such as blk or txsty, plus "anno" for the
  // annotative flag. Two getters are passed for each variable because the holders spell them
  // differently: dimblk() on a style record, getDIMBLK() on a drawing.
  auto table = std::make_unique<DimVarTexts>();
#define KVN_DIMVAR_TEXT(UPPER, lower, Cap, CType, Kind, code, defE, defM)                                          \
  if (strcmp(#lower, "taln"))                                                                                       \
    (*table)[OdString(#lower)] = read.template get<CType>(#lower, [&](auto* p) { return p->dim##lower(); },        \
                                                           [&](OdDbDatabase* pDb) { return pDb->getDIM##UPPER(); });
  ODDB_DIMVAR_LIST(KVN_DIMVAR_TEXT)
#undef KVN_DIMVAR_TEXT
  (*table)[OD_T("anno")] = text(annotative(pStyle));
  return table;
}

struct FromDatabase
{
  OdDbDatabase* pDb;
  Lookups lookups;
  template <class CType, class OfStyle, class OfDb> OdString get(const char* key, OfStyle, OfDb ofDb) const
  {
    // Naming CType converts whatever the getter returns to the variable's listed type, so both
    // holders end in the same valueText.
    return valueText<CType>(key, ofDb(pDb), lookups);
  }
};

struct FromStyle
{
  const OdDbDimStyleTableRecord* pStyle;
  Lookups lookups;
  template <class CType, class OfStyle, class OfDb> OdString get(const char* key, OfStyle ofStyle, OfDb) const
  {
    return valueText<CType>(key, ofStyle(pStyle), lookups);
  }
};

} // namespace

OdString dimColorText(const OdCmColor& color)
{
  OdString out;
  if (OdPropServices* services = getPropServices())
    return services->formatColor(out, color);
  return color.colorNameForDisplay();
}

bool isArrowVariable(const char* key)
{
  return !strcmp(key, "blk") || !strcmp(key, "blk1") || !strcmp(key, "blk2") || !strcmp(key, "ldrblk");
}

OdString dimRealText(double value)
{
  // Clears tiny values and the minus sign of a zero: -0.00003 gives "0.0", not "-0.0".
  if (std::fabs(value) <= 5.1e-5)
    value = 0.0;
  // Written as a negated comparison so that NaN takes this branch too. 1234567 gives "1.2346E+06".
  if (!(std::fabs(value) < 1000000.0))
    return OdString::fromQString(QString::asprintf("%.4E", value));
  QString s = QString::asprintf("%.4f", value);
  // Trailing zeros go, but one digit stays after the point: "2.5000" becomes "2.5" and "3.0000"
  // becomes "3.0".
  while (s.size() > 2 && s.endsWith(QLatin1Char('0')) && s.at(s.size() - 2) != QLatin1Char('.'))
    s.chop(1);
  return OdString::fromQString(s);
}

std::unique_ptr<DimVarTexts> dimVarTextsOfDatabase(OdDbDatabase* pDb, const TextStyleNames& textStyles,
                                                   const ArrowheadTable& arrows, const TextList& arrowTexts)
{
  // The current style is opened only for its annotative flag; when it cannot be opened, "anno"
  // reads "false". pDb itself must not be null.
  OdDbObjectPtr style = pDb->getDIMSTYLE().openObject();
  return buildTable(FromDatabase{pDb, Lookups{textStyles, arrows, arrowTexts}}, style.get());
}

std::unique_ptr<DimVarTexts> dimVarTextsOfStyle(const OdDbDimStyleTableRecord* pStyle,
                                                const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                                const TextList& arrowTexts)
{
  return buildTable(FromStyle{pStyle, Lookups{textStyles, arrows, arrowTexts}}, pStyle);
}

// Values are compared as texts, so reals that print alike count as equal: 0.18 and 0.18001 both
// read "0.18".
bool currentDimVarsDifferFromStyle(OdDbDatabase* pDb, const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                   const TextList& arrowTexts)
{
  const std::unique_ptr<DimVarTexts> current = dimVarTextsOfDatabase(pDb, textStyles, arrows, arrowTexts);
  OdDbObjectPtr object = pDb->getDIMSTYLE().safeOpenObject();
  const OdDbDimStyleTableRecord* style = dynamic_cast<const OdDbDimStyleTableRecord*>(object.get());
  if (!style)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbDimStyleTableRecord::desc());
  const std::unique_ptr<DimVarTexts> ofStyle = dimVarTextsOfStyle(style, textStyles, arrows, arrowTexts);
  // Both maps come from the same variable list, so at() finds each key. The "anno" entries are
  // read from the same style record and cannot differ.
  for (const auto& entry : *current)
    if (ofStyle->at(entry.first) != entry.second)
      return true;
  return false;
}

namespace {

// Calls visit with the style of each dimension of every layout's block (model
// space and each paper space) and of each block they reach through
// references, each block once, until visit answers true.
template <class Visit> void walkDimensionStyles(OdDbDatabase* pDb, const Visit& visit)
{
  std::vector<OdDbObjectId> stack;
  {
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
      if (!record.isNull() && record->isLayout())
        stack.push_back(record->objectId());
    }
  }
  // Marking a block when it is pushed, not when it is popped, keeps it from being stacked twice
  // and ends the walk even where references form a loop. A block inserted fifty times is scanned
  // once.
  std::set<OdDbObjectId> scanned(stack.begin(), stack.end());
  while (!stack.empty())
  {
    const OdDbObjectId id = stack.back();
    stack.pop_back();
    OdDbObjectPtr object = id.safeOpenObject();
    const OdDbBlockTableRecord* block = dynamic_cast<const OdDbBlockTableRecord*>(object.get());
    if (!block)
      throw OdError_NotThatKindOfClass(object->isA(), OdDbBlockTableRecord::desc());
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull())
        continue;
      // Only references lead into other blocks, so dimensions in a block that no layout reaches
      // are not reported.
      if (const OdDbBlockReference* ref = dynamic_cast<const OdDbBlockReference*>(entity.get()))
      {
        const OdDbObjectId referenced = ref->blockTableRecord();
        if (!referenced.isNull() && scanned.insert(referenced).second)
          stack.push_back(referenced);
      }
      else if (const OdDbDimension* dimension = dynamic_cast<const OdDbDimension*>(entity.get()))
      {
        if (visit(dimension->dimensionStyle()))
          return;
      }
    }
  }
}

} // namespace

bool isDimStyleUsed(OdDbDatabase* pDb, const OdDbObjectId& styleId)
{
  if (!pDb || styleId.isNull())
    return false;
  bool used = false;
  // The lambda stores the comparison and returns it, so the walk stops at the first dimension with
  // the style.
  walkDimensionStyles(pDb, [&](const OdDbObjectId& style) { return used = style == styleId; });
  return used;
}

DimStylesInUse dimStylesInUse(OdDbDatabase* pDb)
{
  DimStylesInUse styles;
  if (pDb)
    walkDimensionStyles(pDb, [&](const OdDbObjectId& style) {
      if (!style.isNull())
        styles.insert(style);
      // Returning false each time makes the walk cover everything; one call answers for all
      // styles, where isDimStyleUsed walks again for each.
      return false;
    });
  return styles;
}

} // namespace dim
} // namespace utils
} // namespace kvn
