/*
 * Supplies the texts offered for dimension settings, finds a text's position again, and reads the
 * tolerance and unit state from a style or a dimension. Precision lists are made for a unit
 * format, so a position means a precision only together with that format. The arrowhead part maps
 * block names to translated names and draws a PNG per arrowhead into a folder.
 * cachedArrowheadImages works out which pictures are missing, has arrowheadImages draw just those,
 * and then collects the paths in the order of the requested texts. The closed filled picture is a
 * by-product of the closed blank one, so the two must be handled together.
 */
#include "kvnDimOptionTables.h"
#include "kvnScratchFolder.h"

#include "kvnNameTables.h"

#include "kvnBlockPreview.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbLine.h"
#include "OdDbSolid.h"
#include "OdDbDimension.h"
#include "OdDmUtil.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>

namespace kvn {
namespace utils {
namespace dim {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Appends nine texts whose position is the precision. With "0", "E+01" and "0" they run 0E+01,
// 0.0E+01, 0.00E+01 and so on.
void appendSamples(TextList& list, const char* first, const char* tail, const char* step)
{
  // "0" + tail, then one more step character per precision.
  QString number = QString::fromLatin1(first);
  for (int precision = 0; precision <= 8; ++precision)
  {
    // The point goes in once, since number carries over from one round to the next.
    if (precision == 1)
      number += QLatin1Char('.');
    if (precision >= 1)
      number += QString::fromLatin1(step);
    list.push_back(OdString::fromQString(number + QString::fromLatin1(tail)));
  }
}

// Appends the whole number and then eight fractions, nine entries like appendSamples. Position n
// has the denominator 2 to the power n: position 3 after "0'-0" is 0'-0 1/8.
void appendFractions(TextList& list, const char* whole, const char* tail)
{
  list.push_back(OdString::fromQString(QString::fromLatin1(whole) + QString::fromLatin1(tail)));
  for (int denominator = 2; denominator <= 256; denominator *= 2)
    list.push_back(OdString::fromQString(QStringLiteral("%1 1/%2%3").arg(QString::fromLatin1(whole)).arg(denominator)
                                             .arg(QString::fromLatin1(tail))));
}

TextList angularSamples(OdUInt16 angleFormat)
{
  TextList list;
  switch (angleFormat)
  {
  case 0: appendSamples(list, "0", "", "0"); break;
  case 1:
    // The repeated texts are deliberate fillers: they keep nine positions, so that the position
    // still equals the precision. Removing a duplicate would shift all later ones.
    for (const char* text : {"0d", "0d00'", "0d00'", "0d00'00\"", "0d00'00\"", "0d00'00.0\"", "0d00'00.00\"",
                             "0d00'00.000\"", "0d00'00.0000\""})
      list.push_back(OdString(text));
    break;
  case 2: appendSamples(list, "0", "g", "0"); break;
  case 3: appendSamples(list, "0", "r", "0"); break;
  // An unknown angle format gives an empty list.
  default: break;
  }
  return list;
}

template <class T> int toleranceMethodOf(const T* p)
{
  const bool limits = p->dimlim();
  // The sign of the gap carries the basic display; the small limit keeps a gap of practically zero
  // from counting as negative.
  const bool basic = p->dimgap() < -1e-10;
  if (p->dimtol())
  {
    if (limits || basic)
      return 0;
    return std::fabs(p->dimtm() - p->dimtp()) > 1e-10 ? 2 : 1;
  }
  return limits ? 3 : (basic ? 4 : 0);
}

template <class T> TextList altUnitsOf(const T* p)
{
  TextList list;
  linearPrecisionList(p->dimaltu(), list);
  return list;
}

// Defined by exclusion, so a value outside 1 to 6 also counts as fractional, not just 4 and 5.
bool fractional(OdUInt16 unit) { return !(unit == 1 || unit == 2 || unit == 3 || unit == 6); }

} // namespace

// Keeps the order of the arguments, on which callers rely when they use a position as a value.
TextList translatedList(std::initializer_list<const char*> texts)
{
  TextList list;
  for (const char* text : texts)
    list.push_back(tr(text));
  return list;
}

// Appends without clearing the list; a format outside 1 to 6 adds nothing. Formats 2 and 6 share
// the same samples.
void linearPrecisionList(OdUInt16 unitFormat, TextList& list)
{
  switch (unitFormat)
  {
  case 1: appendSamples(list, "0", "E+01", "0"); break;
  case 2:
  case 6: appendSamples(list, "0", "", "0"); break;
  case 3: appendSamples(list, "0'-0", "", "0"); break;
  case 4: appendFractions(list, "0'-0", ""); break;
  case 5: appendFractions(list, "0", ""); break;
  default: break;
  }
}

// The order follows the unit formats 1 to 6, so a position is one less than its format.
void unitFormatNames(TextList& list)
{
  for (const char* name : {"Scientific", "Decimal", "Engineering", "Architectural", "Fractional",
                           "Microsoft Windows Desktop"})
    list.push_back(tr(name));
}

int toleranceMethod(const OdDbDimStyleTableRecord* pStyle) { return toleranceMethodOf(pStyle); }
int toleranceMethod(const OdDbDimension* pDim) { return toleranceMethodOf(pDim); }

TextList unitFormatList()
{
  TextList list;
  unitFormatNames(list);
  return list;
}

TextList angleFormatList()
{
  return translatedList({"Decimal degrees", "Degrees Minutes Seconds", "Gradians", "Radians"});
}

TextList arcSymbolPositionList()
{
  return translatedList({"Preceding dimension text", "Above dimension text", "None"});
}

TextList centerMarkList() { return translatedList({"None", "Mark", "Line"}); }

// Reads dimaunit at the moment of the call: position 2 is 0.00 for format 0 and 0.00g for format
// 2. A list fetched earlier no longer fits once the format changes.
TextList angularPrecisionList(const OdDbDimStyleTableRecord* pStyle) { return angularSamples(pStyle->dimaunit()); }
TextList angularPrecisionList(const OdDbDimension* pDim) { return angularSamples(pDim->dimaunit()); }
TextList altUnitsPrecisionList(const OdDbDimStyleTableRecord* pStyle) { return altUnitsOf(pStyle); }
TextList altUnitsPrecisionList(const OdDbDimension* pDim) { return altUnitsOf(pDim); }

std::optional<OdUInt32> textIndex(const OdString& text, const TextList& list)
{
  const std::optional<unsigned> index = db::indexOfText(text, list);
  return index ? std::optional<OdUInt32>(OdUInt32(*index)) : std::nullopt;
}

// Searches the list of the style's present angle format, so a new format has to be set before the
// text is looked up.
std::optional<OdUInt32> angularPrecisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle)
{
  return textIndex(text, angularPrecisionList(pStyle));
}
std::optional<OdUInt32> angularPrecisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  return textIndex(text, angularPrecisionList(pDim));
}
std::optional<OdUInt32> altUnitsPrecisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle)
{
  return textIndex(text, altUnitsPrecisionList(pStyle));
}
std::optional<OdUInt32> altUnitsPrecisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  return textIndex(text, altUnitsPrecisionList(pDim));
}

// Only the sign of size matters: 2.5 picks entry 1, -2.5 entry 2, and a value within 1e-10 of zero
// entry 0. A list too short for the entry throws.
OdString centerMarkName(double size, const TextList& list)
{
  const unsigned entry = size > 1e-10 ? 1u : (size < -1e-10 ? 2u : 0u);
  if (entry >= list.size())
    throw OdError_InvalidIndex();
  return list[entry];
}

// The key is the arrow name used for blocks and file names and must stay untranslated; only the
// second text goes through translation.
std::unique_ptr<ArrowheadTable> arrowheadNames()
{
  static const char* const rows[][2] = {
      {"ArchTick", "Architectural tick"}, {"BoxBlank", "Box"},
      {"BoxFilled", "Box filled"},        {"Closed", "Closed"},
      {"ClosedBlank", "Closed blank"},    {"ClosedFilled", "Closed filled"},
      {"DatumBlank", "Datum triangle"},   {"DatumFilled", "Datum triangle filled"},
      {"Dot", "Dot"},                     {"DotBlank", "Dot blank"},
      {"DotSmall", "Dot small"},          {"Integral", "Integral"},
      {"None", "None"},                   {"Oblique", "Oblique"},
      {"Open", "Open"},                   {"Open30", "Open 30"},
      {"Open90", "Right angle"},          {"Origin", "Origin indicator"},
      {"Origin2", "Origin indicator 2"},  {"Small", "Dot small blank"},
      {"Use arrow...", "Use arrow... [TODO]"},
  };
  auto table = std::make_unique<ArrowheadTable>();
  for (const auto& row : rows)
    (*table)[OdString(row[0])] = tr(row[1]);
  return table;
}

std::unique_ptr<TextList> arrowheadNameList(const ArrowheadTable& table)
{
  auto list = std::make_unique<TextList>();
  for (const auto& entry : table)
    list->push_back(entry.first);
  return list;
}

// Walks the table just as arrowheadNameList does, so for the same table, equal positions in both
// lists belong to the same arrowhead.
std::unique_ptr<TextList> arrowheadDisplayList(const ArrowheadTable& table)
{
  auto list = std::make_unique<TextList>();
  for (const auto& entry : table)
    list->push_back(entry.second);
  return list;
}

// Two arrowheads with the same translated text would collapse into one entry, the later one
// replacing the earlier.
ArrowheadTable arrowheadsByDisplayName()
{
  ArrowheadTable inverted;
  const std::unique_ptr<ArrowheadTable> table = arrowheadNames();
  for (const auto& entry : *table)
    inverted[entry.second] = entry.first;
  return inverted;
}

OdString arrowheadDisplayName(const OdDbObjectId& arrowId, const ArrowheadTable& table, const TextList& list)
{
  // A null id stands for the default closed filled arrowhead, whose row must be in the table.
  if (arrowId.isNull() && !table.empty())
    return table.at(OD_T("ClosedFilled"));
  const OdString name = OdDmUtil::arrowName(arrowId);
  if (OdDmUtil::isBuiltInArrow(name))
    return table.at(name);
  if (list.empty())
    throw OdError_InvalidIndex();
  // Any arrow that is not built in shows as the last entry, so the list has to end with the one
  // meant for custom arrows.
  return list[list.size() - 1];
}

// The text does not keep the folder alive: QTemporaryDir by default removes it when dir is
// destroyed.
OdString temporaryDirPath(const QTemporaryDir& dir) { return OdString::fromQString(dir.path()); }

namespace {

const unsigned kArrowImageSize = 256;

// The filled triangle of the closed arrowhead, drawn from the closed blank
// one's lines in a block that is gone again on every way out.
void saveClosedFilledImage(OdDbDatabase* pDb, const OdDbObjectId& closedBlank, const OdString& path)
{
  // Erases the block in its destructor, so an exception below cleans up too. It is declared before
  // the smart pointers and thus destroyed after they have let go of the block.
  struct TemporaryBlock
  {
    OdDbObjectId id;
    ~TemporaryBlock()
    {
      OdDbObjectPtr block = id.openObject(OdDb::kForWrite);
      if (!block.isNull())
        block->erase();
    }
  } temporary;

  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setDatabaseDefaults(pDb);
  ref->setBlockTableRecord(closedBlank);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  // A fresh UUID keeps the name from clashing with a block already in the drawing.
  block->setName(OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
  {
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // The id is noted at once, so any later failure still erases the block. The inner scope then
    // releases the block table before the explode.
    temporary.id = blocks->add(block);
  }
  OdDbObjectIdArray made;
  ref->explodeToBlock(block, &made);
  OdDbSolidPtr solid = OdDbSolid::createObject();
  solid->setDatabaseDefaults(pDb);
  std::vector<OdGePoint3d> points;
  // Collects distinct corners: three joined lines have six end points but only three different
  // ones.
  auto gather = [&points](const OdGePoint3d& p) {
    for (const OdGePoint3d& q : points)
      if (q.isEqualTo(p))
        return;
    points.push_back(p);
  };
  for (const OdDbObjectId& id : made)
  {
    OdDbObjectPtr object = id.safeOpenObject();
    const OdDbLine* line = dynamic_cast<const OdDbLine*>(object.get());
    if (!line)
      throw OdError_NotThatKindOfClass(object->isA(), OdDbLine::desc());
    gather(line->startPoint());
    gather(line->endPoint());
  }
  if (points.size() < 3)
    throw OdError_InvalidIndex();
  solid->setPointAt(0, points[0]);
  solid->setPointAt(1, points[1]);
  solid->setPointAt(2, points[2]);
  // A solid has four corners; repeating the third makes it a triangle.
  solid->setPointAt(3, points[2]);
  block->appendOdDbEntity(solid);
  // The block still holds the exploded lines, so the picture shows outline and fill together.
  saveBlockPreviewImage(block, path, kArrowImageSize);
}

} // namespace

// Unknown texts and failed pictures are skipped, so the result can be shorter than displayTexts
// and positions need not match.
std::unique_ptr<TextList> arrowheadImages(OdDbDatabase* pDb, const OdString& dir, const TextList& displayTexts,
                                          const ArrowheadTable& byDisplay)
{
  auto paths = std::make_unique<TextList>();
  for (const OdString& text : displayTexts)
  {
    const auto found = byDisplay.find(text);
    if (found == byDisplay.end())
      continue;
    const OdString& name = found->second;
    const OdDbObjectId id = OdDmUtil::getArrowId(name, pDb);
    // iCompare ignores case and returns 0 for equal names, hence the negation. Only the path is
    // added here; the file is written when the closed blank one is in the same call.
    if (!name.iCompare(OD_T("ClosedFilled")))
    {
      // Made with the closed blank one.
      paths->push_back(dir + OD_T("/") + name + OD_T(".png"));
      continue;
    }
    if (!id.isValid() || id.isErased())
    {
      QImage empty{int(kArrowImageSize), int(kArrowImageSize), QImage::Format_ARGB32};
      empty.fill(Qt::transparent);
      // All arrowheads without a usable block share this one transparent picture, so its path can
      // occur several times.
      const OdString path = dir + OD_T("/empty.png");
      if (empty.save(path.toQString()))
        paths->push_back(path);
      continue;
    }
    OdDbObjectPtr object = id.safeOpenObject();
    if (!dynamic_cast<OdDbBlockTableRecord*>(object.get()))
      throw OdError_NotThatKindOfClass(object->isA(), OdDbBlockTableRecord::desc());
    const OdString path = dir + OD_T("/") + name + OD_T(".png");
    if (!saveBlockPreviewImage(object, path, kArrowImageSize))
      continue;
    paths->push_back(path);
    if (!name.iCompare(OD_T("ClosedBlank")))
    {
      // Lets go of the opened block before a reference to it is exploded.
      object.release();
      saveClosedFilledImage(pDb, id, dir + OD_T("/ClosedFilled.png"));
    }
  }
  return paths;
}

OdString arrowImageCacheFolder()
{
  // Made again when it went away meanwhile (a cleaner of the temporary files).
  return OdString::fromQString(kvnProcessScratchFolder(QStringLiteral("arrowheads")));
}

// A null result does not occur; without a folder the list is empty.
std::unique_ptr<TextList> cachedArrowheadImages(OdDbDatabase* pDb, const TextList& displayTexts,
                                                const ArrowheadTable& byDisplay)
{
  const OdString dir = arrowImageCacheFolder();
  if (dir.isEmpty())
    return std::make_unique<TextList>();
  // Only built-in arrows are reused from disk. The folder is not tied to a drawing, so a picture
  // of any other block is drawn again on each call.
  const auto cached = [&](const OdString& name) {
    return OdDmUtil::isBuiltInArrow(name) && QFileInfo::exists((dir + OD_T("/") + name + OD_T(".png")).toQString());
  };
  // What is missing, with the closed blank one wherever the filled one is missing.
  TextList missing;
  for (const OdString& text : displayTexts)
  {
    const auto found = byDisplay.find(text);
    if (found == byDisplay.end() || cached(found->second))
      continue;
    if (!found->second.iCompare(OD_T("ClosedFilled")))
    {
      // Asks for the closed blank one instead, even if its picture exists, because drawing it also
      // writes the filled one. It may then be listed twice and drawn twice.
      for (const auto& entry : byDisplay)
        if (!entry.second.iCompare(OD_T("ClosedBlank")))
          missing.push_back(entry.first);
    }
    else
      missing.push_back(text);
  }
  const std::unique_ptr<TextList> made = arrowheadImages(pDb, dir, missing, byDisplay);
  auto paths = std::make_unique<TextList>();
  for (const OdString& text : displayTexts)
  {
    const auto found = byDisplay.find(text);
    if (found == byDisplay.end())
      continue;
    OdString path = dir + OD_T("/") + found->second + OD_T(".png");
    // A custom arrow whose own picture was not made falls back to the transparent one, which
    // counts only if this call produced it.
    if (!OdDmUtil::isBuiltInArrow(found->second) && !made->contains(path))
      path = dir + OD_T("/empty.png");
    // The disk is checked again because a closed filled picture made just now is not in the made
    // list when only the closed blank one was requested.
    if (made->contains(path) || cached(found->second))
      paths->push_back(path);
  }
  return paths;
}

// Methods 1 to 3 show tolerance values; 0 and 4 (basic) do not.
bool hasTolerance(const OdDbDimStyleTableRecord* pStyle)
{
  const int m = toleranceMethod(pStyle);
  return m >= 1 && m <= 3;
}
bool hasTolerance(const OdDbDimension* pDim)
{
  const int m = toleranceMethod(pDim);
  return m >= 1 && m <= 3;
}
// Symmetrical (1) is left out because its lower value merely repeats the upper one.
bool hasLowerTolerance(const OdDbDimStyleTableRecord* pStyle)
{
  const int m = toleranceMethod(pStyle);
  return m == 2 || m == 3;
}
bool hasLowerTolerance(const OdDbDimension* pDim)
{
  const int m = toleranceMethod(pDim);
  return m == 2 || m == 3;
}
bool hasDecimalUnits(const OdDbDimStyleTableRecord* pStyle) { return pStyle->dimlunit() == 2; }
bool hasDecimalUnits(const OdDbDimension* pDim) { return pDim->dimlunit() == 2; }
bool hasFractionalUnits(const OdDbDimStyleTableRecord* pStyle) { return fractional(pStyle->dimlunit()); }
bool hasFractionalUnits(const OdDbDimension* pDim) { return fractional(pDim->dimlunit()); }

} // namespace dim
} // namespace utils
} // namespace kvn
