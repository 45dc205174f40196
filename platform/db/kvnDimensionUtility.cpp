/*
 * Turns the numeric codes of dimension settings into translated texts and back, looks up text
 * styles by name or id, and finds the space and plane that new geometry is drawn in. Modes, tick
 * types and vertical positions are indexes into constant tables, so a list, its texts and the
 * reverse lookup agree with each other. The font table belongs to the caller: init fills it
 * through addFontStyle and the find functions search it. A static initialiser registers the
 * command module under its name.
 */
#include "kvnDimensionUtility.h"

#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdRxModule.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

namespace
{
// The index is the mode number, so the order must not change. QT_TRANSLATE_NOOP only marks the
// texts for translation; tr translates them when they are used.
const char* const kModes[] = {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Aligned"),
                              QT_TRANSLATE_NOOP("kvnDimensionUtility", "Horizontal"),
                              QT_TRANSLATE_NOOP("kvnDimensionUtility", "Vertical")};

// Pairs the untranslated display text with the arrowhead's name, written without its leading
// underscore.
struct Tick
{
  const char* text;
  const OdChar* arrow;  // empty for none
};
// The index is the tick type. None has to stay first, because both block name conversions treat
// entry 0 as no arrowhead.
const Tick kTicks[] = {
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "None"), OD_T("")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Architectural Tick"), OD_T("ArchTick")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Oblique"), OD_T("Oblique")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Integral"), OD_T("Integral")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Dot"), OD_T("Dot")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Dot Small"), OD_T("DotSmall")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Closed"), OD_T("Closed")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Open"), OD_T("Open")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Open 30"), OD_T("Open30")},
  {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Right Angle"), OD_T("Open90")},
};

// The index is the DIMTAD value, so 3 reads JIS.
const char* const kPositions[] = {QT_TRANSLATE_NOOP("kvnDimensionUtility", "Centered"),
                                  QT_TRANSLATE_NOOP("kvnDimensionUtility", "Above"),
                                  QT_TRANSLATE_NOOP("kvnDimensionUtility", "Outside"),
                                  QT_TRANSLATE_NOOP("kvnDimensionUtility", "JIS"),
                                  QT_TRANSLATE_NOOP("kvnDimensionUtility", "Below")};

// A count, not the highest value: precisions run from 0 to 8.
const int kPrecisions = 9;

// The context must be the one given in the QT_TRANSLATE_NOOP marks; otherwise Qt finds no
// translation and returns the source text.
QString tr(const char* text) { return QCoreApplication::translate("kvnDimensionUtility", text); }

template <size_t N>
void appendAll(QStringList& list, const char* const (&texts)[N])
{
  for (const char* text : texts)
    list.append(tr(text));
}

// The text at index; empty for an index out of the list.
template <size_t N>
QString textAt(const char* const (&texts)[N], int index)
{
  return index >= 0 && index < int(N) ? tr(texts[index]) : QString();
}

// Compares with the translated texts, exactly and with case, so a text made under another
// interface language gives -1.
template <size_t N>
int indexOf(const char* const (&texts)[N], const QString& text)
{
  for (size_t i = 0; i < N; ++i)
    if (tr(texts[i]) == text)
      return int(i);
  return -1;
}

// A format outside 1 to 5 counts as 2, decimal; both 0 and 6 give 2.
int formatOf(int lunits) { return lunits >= 1 && lunits <= 5 ? lunits : 2; }

// The command module: its operations are linked in; loading it by name
// finds it.
class ExCommandsModule : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
};

OdRxModule* createExCommandsModule(const OdString& moduleName)
{
  return OdRxStaticModule<ExCommandsModule>::createModule(moduleName);
}
// The comma expression lets a static initialiser make the call, so the name is known without
// anyone calling into this code.
const bool g_registered = (odrxRegisterBuiltInModule(OD_T("ExCommands"), &createExCommandsModule), true);
} // namespace

// Adds to what the table already holds: older entries stay, and those with the same name get the
// new id. Without a drawing or a text style table it returns early and leaves the filled flag as
// it was.
void kvnDimensionUtility::init(OdDbDatabase* pDb, SFontStyleDataReference& fonts)
{
  if (!pDb)
    return;
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(pDb->getTextStyleTableId().openObject());
  if (pTable.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr pRecord = it->getRecord();
    if (pRecord.isNull() || pRecord->isErased())
      continue;
    // Shape files of linetypes are styles without a name.
    const QString name = pRecord->getName().toQString();
    if (!name.isEmpty())
      addFontStyle(fonts, name, pRecord->objectId());
  }
  // Set even when no named style was found; it tells that a drawing was read, not that there are
  // entries.
  fonts.filled = true;
}

// Names compare with case, so Notes and NOTES are two entries. A replaced entry keeps its place in
// the list.
void kvnDimensionUtility::addFontStyle(SFontStyleDataReference& fonts, const QString& name, const OdDbObjectId& id)
{
  for (SFontStyleDataReference::Entry& e : fonts.entries)
    if (e.name == name)
    {
      e.id = id;
      return;
    }
  fonts.entries.push_back({name, id});
}

void kvnDimensionUtility::addFontStyleList(const SFontStyleDataReference& fonts, QStringList& list)
{
  for (const SFontStyleDataReference::Entry& e : fonts.entries)
    list.append(e.name);
}

OdDbObjectId kvnDimensionUtility::findObjectIDByFontName(const SFontStyleDataReference& fonts, const QString& name)
{
  for (const SFontStyleDataReference::Entry& e : fonts.entries)
    if (e.name == name)
      return e.id;
  return OdDbObjectId();
}

QString kvnDimensionUtility::findFontNameByObjectID(const SFontStyleDataReference& fonts, const OdDbObjectId& id)
{
  // A null id never finds a name, even if an entry was added with one.
  if (id.isNull())
    return QString();
  for (const SFontStyleDataReference::Entry& e : fonts.entries)
    if (e.id == id)
      return e.name;
  return QString();
}

// For example, "R<> mm" gives the prefix "R" and the suffix " mm". Only the first "<>" splits; a
// later one stays in the suffix.
void kvnDimensionUtility::splitPost(const QString& post, QString& prefix, QString& suffix)
{
  const int at = post.indexOf(QLatin1String("<>"));
  if (at < 0)
  {
    prefix = post;
    suffix.clear();
    return;
  }
  prefix = post.left(at);
  suffix = post.mid(at + 2);
}

void kvnDimensionUtility::addModeList(QStringList& list) { appendAll(list, kModes); }

QString kvnDimensionUtility::convertModeToStr(int mode) { return textAt(kModes, mode); }

int kvnDimensionUtility::convertModeFromStr(const QString& text) { return indexOf(kModes, text); }

// Lists the nine texts in order, so the row in the list is the precision itself.
void kvnDimensionUtility::addPrecisionList(int lunits, QStringList& list)
{
  for (int p = 0; p < kPrecisions; ++p)
    list.append(getPrecisionToString(lunits, p));
}

QString kvnDimensionUtility::getPrecisionToString(int lunits, int precision)
{
  if (precision < 0 || precision >= kPrecisions)
    return QString();
  // Fractions show their precision on the smallest fraction it keeps.
  const int format = formatOf(lunits);
  // Precision 3 in format 4 or 5 gives 1 / (1 << 3) = 1/8. Precision 0 keeps the sample 0, since
  // the same formula would give a whole 1.
  const double sample = (format == 4 || format == 5) && precision > 0 ? 1.0 / double(1 << precision) : 0.0;
  return OdUnitsFormatter::formatLinear(sample, format, precision, 0, 0).toQString();
}

// Formats each precision of each format, up to 45 texts, until one is equal. The first match wins,
// so a text that several formats share gives the precision found in the lowest format.
int kvnDimensionUtility::getPrecisionFromString(const QString& text)
{
  for (int lunits = 1; lunits <= 5; ++lunits)
    for (int p = 0; p < kPrecisions; ++p)
      if (getPrecisionToString(lunits, p) == text)
        return p;
  return -1;
}

void kvnDimensionUtility::addTickSymbolList(QStringList& list)
{
  for (const Tick& t : kTicks)
    list.append(tr(t.text));
}

QString kvnDimensionUtility::TickSymbolToString(int tick)
{
  return tick >= 0 && tick < int(sizeof(kTicks) / sizeof(kTicks[0])) ? tr(kTicks[tick].text) : QString();
}

int kvnDimensionUtility::TickSymbolFromStr(const QString& text)
{
  for (size_t i = 0; i < sizeof(kTicks) / sizeof(kTicks[0]); ++i)
    if (tr(kTicks[i].text) == text)
      return int(i);
  return -1;
}

// The test is for more than 0, so None and a number outside the table both give an empty name.
OdString kvnDimensionUtility::TickSymbolToBlkName(int tick)
{
  return tick > 0 && tick < int(sizeof(kTicks) / sizeof(kTicks[0])) ? OdString(kTicks[tick].arrow) : OdString();
}

int kvnDimensionUtility::TickSymbolFromBlkName(const OdString& arrowName)
{
  // Block names carry a leading underscore; names compare without case.
  OdString name = arrowName;
  // Drops one underscore: "_archtick" becomes "archtick", which matches ArchTick and gives 1.
  if (!name.isEmpty() && name[0] == L'_')
    name = name.mid(1);
  // Starts after None, whose name is empty; an empty or unknown name falls through to 0.
  for (size_t i = 1; i < sizeof(kTicks) / sizeof(kTicks[0]); ++i)
    if (name.iCompare(kTicks[i].arrow) == 0)
      return int(i);
  return 0;
}

void kvnDimensionUtility::addTextVerticalPositionList(QStringList& list) { appendAll(list, kPositions); }

QString kvnDimensionUtility::VerticalPositionToStr(int position) { return textAt(kPositions, position); }

int kvnDimensionUtility::VerticalPositionFromStr(const QString& text) { return indexOf(kPositions, text); }

OdDbObjectId ExCommandsUtils::activeBlockTableRecord(OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  // A layout with one of its model viewports active draws into model space.
  const OdDbObjectId space = pDb->currentSpaceId();
  // CVPORT 1 is the sheet itself, so only a higher number on the paper means that a model viewport
  // is active.
  return space == pDb->getPaperSpaceId() && pDb->getCVPORT() > 1 ? pDb->getModelSpaceId() : space;
}

OdGeVector3d ExCommandsUtils::ucsNormal(OdDbDatabase* pDb)
{
  // A layout's paper is drawn on in its own plane.
  if (!pDb || activeBlockTableRecord(pDb) != pDb->getModelSpaceId())
    return OdGeVector3d::kZAxis;
  // X cross Y follows the right hand rule: X (1, 0, 0) and Y (0, 0, 1) give (0, -1, 0).
  OdGeVector3d normal = pDb->getUCSXDIR().crossProduct(pDb->getUCSYDIR());
  // Parallel or zero axes give a product of almost no length. The limit avoids dividing by it and
  // falls back to Z.
  return normal.length() > 1e-12 ? normal / normal.length() : OdGeVector3d::kZAxis;
}
