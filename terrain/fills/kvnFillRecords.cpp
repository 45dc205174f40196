/*
 * Stores a fill's items, placed copies and counts, and keeps the block references in the drawing
 * in step with them. One parameter table describes an item's fields, and filing, defaults, unit
 * conversion and the flat element list are driven by it. An item finds its block by name; a layout
 * then yields target placements, which reconcileFillPlacements turns into created, changed or
 * erased references. The list readers fill a local list and swap it in at the end, so a failed
 * read leaves the caller's list alone. Counts come in a narrow and a wide form, and reader and
 * writer must agree on which.
 */
#include "kvnFillRecords.h"
#include "kvnFillElements.h"
#include "kvnSiteParameterTable.h"

#include "kvnDbCoreModule.h"

#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "TFilerBounds.h"
#include "kvnDbBorder.h"
#include "kvnDbXBlock.h"

#include <QRandomGenerator>
#include "CObjectsLegendManager.h"
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnNurbsData.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSourceObjectPath.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <cstring>

namespace {

// The position of a text is the value of its enumerator, and orientationFromText matches these
// untranslated words exactly.
const char* const kOrientationTexts[] = {"Front", "Rear", "Right", "Left", "Random"};
const char* const kDistanceModeTexts[] = {"Centers", "Bounds", "Density"};

// The text of a choice, the first choice's for a value outside the list.
template <size_t N>
QString choiceText(const char* const (&texts)[N], int value)
{
  // A value outside the list is shown as the first choice: orientation 9 gives "Front", and so
  // does -1.
  return QString::fromLatin1(texts[value >= 0 && value < int(N) ? value : 0]);
}

// The choice a text names; the first for any other text.
template <size_t N>
int choiceFromText(const char* const (&texts)[N], const QString& text)
{
  for (int i = 0; i < int(N); ++i)
    if (text == QLatin1String(texts[i]))
      return i;
  return 0;
}
// The 7, the published item rows, the content path.
constexpr int kElementValues = 8;
// Least bytes of one record as the tagged filers store it.
constexpr OdUInt64 kItemBytes = 5 + 3 * kFiledDoubleBytes + 2 * 2 + 5;
// Counts just the index and the reference id, the two fields read at every level. Adding the block
// id and matrix of level 6 would refuse shorter, older records that are sound.
constexpr OdUInt64 kPlacementBytes = 5 + 2;
constexpr OdUInt64 kCountBytes = 5 + 3;

OdInt32 readCount(OdDbDwgFiler* filer, bool wide) { return wide ? filer->rdInt32() : filer->rdInt16(); }

// The narrow form is right up to 32767, beyond which the cast changes the number.
// fillCountsFitNarrow is the test to make before choosing it.
void writeCount(OdDbDwgFiler* filer, size_t count, bool wide)
{
  if (wide)
    filer->wrInt32(OdInt32(count));
  else
    filer->wrInt16(OdInt16(count));
}

void tellConsole(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printMessage(text);
}

} // namespace

// An orientation added without its text stops the build here; the five texts need kOrientRandom to
// be 4.
static_assert(sizeof(kOrientationTexts) / sizeof(*kOrientationTexts) == kOrientRandom + 1 && kOrientFront == 0,
              "one text per orientation, the front first");
static_assert(sizeof(kDistanceModeTexts) / sizeof(*kDistanceModeTexts) == kDistanceDensity + 1 &&
                kDistanceCenters == 0,
              "one text per distance mode, centres first");

// Turns are in radians and are not brought back into one circle: a base of 0 with the left
// orientation gives -pi/2. The front, and a value outside the enumeration, leave the base as it
// is.
double orientedTurn(double base, OdInt32 orientation)
{
  const double pi = 3.141592653589793;
  switch (orientation)
  {
  case kOrientRear: return base + pi;
  case kOrientRight: return base + pi / 2;
  case kOrientLeft: return base - pi / 2;
  // A whole number of degrees from 0 to 359, which replaces the base instead of adding to it. Each
  // call draws again, so a caller that needs a stable angle must keep the result.
  case kOrientRandom: return double(QRandomGenerator64::global()->bounded(360)) * (pi / 180.0);
  default: return base;
  }
}

QString orientationText(int orientation) { return choiceText(kOrientationTexts, orientation); }

int orientationFromText(const QString& text) { return choiceFromText(kOrientationTexts, text); }

QString distanceModeText(int mode) { return choiceText(kDistanceModeTexts, mode); }

int distanceModeFromText(const QString& text) { return choiceFromText(kDistanceModeTexts, text); }

namespace {

using ItemRow = kvnSiteParameter<FillItem>;

// These page functions give translated text, unlike orientationText and distanceModeText, which
// return the fixed English words.
OdString orientationPageText(int v) { return fillEnumText(v, &orientationText); }
int orientationOfPageText(const OdString& text) { return fillEnumFromText(text, kOrientRandom + 1, &orientationText); }
OdString distanceModePageText(int v) { return fillEnumText(v, &distanceModeText); }
int distanceModeOfPageText(const OdString& text)
{
  return fillEnumFromText(text, kDistanceDensity + 1, &distanceModeText);
}

// Compares characters, not pointers, since equal literals need not share an address. It tells the
// block's name from "Handle", the other row filed elsewhere.
bool isName(const ItemRow& r) { return std::strcmp(r.name, kvnFillRows::kBlock) == 0; }

} // namespace

// The order of the rows is the order of the values in the flat element list, so moving a published
// row changes that list for its users. The page numbers are separate: Orientation stands before
// Distance Mode here but has page 4 against 3. The six published rows, with the leading 7 and the
// content path, make up the 8 of kElementValues; publishing another row means changing that
// constant too.
const std::array<ItemRow, 7>& fillItemRows()
{
  using I = FillItem;
  // Built on first use, so code that runs during static initialisation elsewhere can still rely on
  // it.
  static const std::array<ItemRow, 7> table = {
    ItemRow::length(kvnFillRows::kDistance, &I::distance).defaults(10.0).publish()
      .page(0, QT_TRANSLATE_NOOP("QObject", "Distance")).optionalOnPage(),
    ItemRow::angle(kvnFillRows::kAngle, &I::angle).publish().page(1, QT_TRANSLATE_NOOP("QObject", "Angle")),
    ItemRow::perArea(kvnFillRows::kDensity, &I::density).defaults(0.2).publish()
      .page(2, QT_TRANSLATE_NOOP("QObject", "Density")).optionalOnPage(),
    ItemRow::choice8(kvnFillRows::kOrientation, &I::orientation).publish()
      .page(4, QT_TRANSLATE_NOOP("QObject", "Orientation"))
      .texts(&orientationPageText, &orientationOfPageText, nullptr),
    ItemRow::choice8(kvnFillRows::kDistanceMode, &I::distanceMode).publish()
      .page(3, QT_TRANSLATE_NOOP("QObject", "Distance Mode")).optionalOnPage()
      .texts(&distanceModePageText, &distanceModeOfPageText, nullptr),
    ItemRow::elsewhere(kvnFillRows::kBlock).publish().page(5, QT_TRANSLATE_NOOP("QObject", "Block")),
    ItemRow::elsewhere("Handle").sinceVersionKept(1),
  };
  return table;
}

void FillItem::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, *this, fillItemRows());
}

// The table hands the two rows filed elsewhere to the callback. The "Handle" slot is written as a
// null id and dropped on reading; it must stay, or the fields after it in the stream would be read
// from the wrong place.
void FillItem::dwgOut(OdDbDwgFiler* filer) const
{
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, *this, fillItemRows(), [&](const ItemRow& r) {
    if (isName(r))
      filer->wrString(name);
    else
      filer->wrSoftPointerId(OdDbObjectId());
  });
}

OdResult FillItem::dwgIn(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  // Checked before a field is read, because the layout of an unknown version cannot be followed.
  if (version < 0 || version > kVersion)
    return eInvalidFileVersion;
  FillItem read;
  kvnReadParameters(filer, version, read, fillItemRows(), [&](const ItemRow& r) {
    if (isName(r))
      read.name = filer->rdString();
    else
      filer->rdSoftPointerId();
  });
  // The item is assigned after this test, so a stream that ends early does not leave it half read.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  *this = read;
  return eOk;
}

// Numbers are compared exactly, without a tolerance: distances 10.0 and 10.0000001 make two
// different items.
bool FillItem::operator==(const FillItem& other) const
{
  return distance == other.distance && angle == other.angle && density == other.density && name == other.name &&
         orientation == other.orientation && distanceMode == other.distanceMode;
}

void FillPlacement::dwgOut(OdDbDwgFiler* filer) const
{
  filer->wrInt32(itemIndex);
  filer->wrSoftPointerId(blockReferenceId);
  filer->wrSoftPointerId(blockRecordId);
  // The matrix goes out column by column, and dwgIn must walk it the same way or it would come
  // back transposed.
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      filer->wrDouble(transform(row, column));
}

// The filer's status is not looked at here; readFillPlacements tests it once after its loop.
void FillPlacement::dwgIn(OdDbDwgFiler* filer, int level)
{
  itemIndex = filer->rdInt32();
  blockReferenceId = filer->rdSoftPointerId();
  // Set before the early return, so a record below level 6 ends with a null block id and an
  // identity matrix, not with what the object held before.
  blockRecordId = OdDbObjectId();
  transform.setToIdentity();
  if (level < 6)
    return;
  blockRecordId = filer->rdSoftPointerId();
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      transform(row, column) = filer->rdDouble();
}

// The fresh item clears the name and the fields without a default; the table then puts in its own,
// such as 0.2 for the density.
void resetFillItem(FillItem& item, OdDbDatabase* pDb)
{
  item = FillItem();
  kvnSetParameterDefaults(pDb, item, fillItemRows());
}

// Lists the drawing's blocks anew on each call. To look up many items while the drawing does not
// change, keep one FillBlockResolver, as fillItemsToElements does.
OdDbObjectId resolveFillItemBlock(const FillItem& item, OdDbDatabase* pDb)
{
  return FillBlockResolver(pDb).blockOf(item);
}

// The blocks are listed once, here, so a resolver should not outlive a change to the drawing's
// blocks. Without a database the list stays empty and each lookup gives a null id.
FillBlockResolver::FillBlockResolver(OdDbDatabase* pDb)
{
  if (pDb)
    m_blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
}

OdDbObjectId FillBlockResolver::blockOf(const FillItem& item) const
{
  const QString name = kvnToQString(item.name);
  return m_blocks.value(name);
}

void writeFillItems(OdDbDwgFiler* filer, const FillItemList& items, bool wide)
{
  writeCount(filer, items.size(), wide);
  for (const FillItem& item : items)
    item.dwgOut(filer);
}

OdResult readFillItems(OdDbDwgFiler* filer, FillItemList& items, bool wide)
{
  const OdInt32 count = readCount(filer, wide);
  // The count is tested against the filer before memory is taken for it: a damaged count of
  // 2,000,000,000 must not become a list of that size.
  if (!filerHoldsCount(filer, count, kItemBytes))
    return eInvalidInput;
  FillItemList read(static_cast<size_t>(count));
  for (FillItem& item : read)
  {
    const OdResult res = item.dwgIn(filer);
    if (res != eOk)
      return res;
  }
  // Reached when each item has been read, so an error in the last one still leaves the old list
  // whole.
  items.swap(read);
  return eOk;
}

void writeFillPlacements(OdDbDwgFiler* filer, const FillPlacementList& placements, bool wide)
{
  writeCount(filer, placements.size(), wide);
  for (const FillPlacement& placement : placements)
    placement.dwgOut(filer);
}

OdResult readFillPlacements(OdDbDwgFiler* filer, FillPlacementList& placements, bool wide, int level)
{
  const OdInt32 count = readCount(filer, wide);
  if (!filerHoldsCount(filer, count, kPlacementBytes))
    return eInvalidInput;
  FillPlacementList read(static_cast<size_t>(count));
  for (FillPlacement& placement : read)
    placement.dwgIn(filer, level);
  // One test is enough for all the placements, as nothing read has reached the caller yet.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  placements.swap(read);
  return eOk;
}

void writeFillPlacedCounts(OdDbDwgFiler* filer, const FillPlacedCounts& counts, bool wide)
{
  writeCount(filer, size_t(counts.size()), wide);
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
  {
    filer->wrString(OdString::fromQString(it.key()));
    if (wide)
      filer->wrInt32(it.value());
    else
      filer->wrInt16(OdInt16(it.value()));
  }
}

// The wide flag sets the size of the values as well as of the count. If a name comes twice, the
// later number replaces the earlier one.
OdResult readFillPlacedCounts(OdDbDwgFiler* filer, FillPlacedCounts& counts, bool wide)
{
  const OdInt32 count = readCount(filer, wide);
  if (!filerHoldsCount(filer, count, kCountBytes))
    return eInvalidInput;
  FillPlacedCounts read;
  for (OdInt32 i = 0; i < count; ++i)
  {
    const QString name = filer->rdString().toQString();
    read.insert(name, wide ? filer->rdInt32() : filer->rdInt16());
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  counts.swap(read);
  return eOk;
}

// Both the list sizes and the values must fit 16 bits: a single block placed 40,000 times needs
// the wide form although the map holds one entry.
bool fillCountsFitNarrow(size_t items, size_t placements, const FillPlacedCounts& counts)
{
  if (items > 32767 || placements > 32767 || counts.size() > 32767)
    return false;
  for (int value : counts)
    if (value > 32767 || value < -32768)
      return false;
  return true;
}

// Each item becomes 8 values in a row: the 7, the six published fields in table order, and the
// content path. The path is empty when the item has no block in the drawing or the block has no
// recorded source.
QVariantList fillItemsToElements(const FillItemList& items, OdDbDatabase* pDb)
{
  QVariantList list;
  const FillBlockResolver blocks(pDb);
  for (const FillItem& item : items)
  {
    QString path;
    const OdDbObjectId record = blocks.blockOf(item);
    if (!record.isNull())
    {
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
      // On failure the path is cleared, so nothing the call may have left in it is published.
      if (!block.isNull() && !getSourceObjectPath(block->objectId(), path))
        path.clear();
    }
    list << QVariant(int(7));
    for (const ItemRow& r : fillItemRows())
      if (r.published)
        list << (isName(r) ? QVariant(item.name.toQString()) : r.value(item));
    list << QVariant(path);
  }
  return list;
}

// Gives the full path of an existing entry below the library root, and an empty string for
// anything else. The text is tested first, then the path as the file system resolves it.
QString confinedContentPath(const QString& libraryRoot, const QString& contentPath)
{
  if (libraryRoot.isEmpty() || contentPath.isEmpty())
    return QString();
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (contentPath.startsWith(QLatin1Char('/')) || contentPath.contains(QLatin1Char('\\')) ||
      drive.match(contentPath).hasMatch())
    return QString();
  // Whole sections are compared, so "oak..old" passes, while "a/../b" is refused even though it
  // would stay inside the library.
  for (const QString& part : contentPath.split(QLatin1Char('/')))
    if (part == QLatin1String(".."))
      return QString();
  // The canonical form has symbolic links resolved and is empty for a path that does not exist.
  // Root and target must both be in this form, or the prefix test below would compare unlike
  // paths.
  const QString root = QFileInfo(libraryRoot).canonicalFilePath();
  if (root.isEmpty())
    return QString();
  const QString full = QFileInfo(QDir::cleanPath(root + QLatin1Char('/') + contentPath)).canonicalFilePath();
  // The slash belongs to the test: with the root "/data/lib", the path "/data/lib2/oak" starts
  // with the root's text but does not lie in it.
  if (full.isEmpty() || !full.startsWith(root + QLatin1Char('/')))
    return QString();
  return full;
}

// Reads the list that fillItemsToElements makes and imports the blocks the drawing lacks. Without
// a database the items are still read, but nothing is imported.
FillItemList fillItemsFromElements(const QVariantList& elements, OdDbDatabase* pDb, bool tryProject, bool* stopped)
{
  FillItemList items;
  if (stopped)
    *stopped = false;
  // A list that is not made of whole groups gives no items at all: 16 values are two groups, 15
  // are refused. The stopped flag stays false in this case.
  if (elements.size() < kElementValues || elements.size() % kElementValues != 0)
    return items;
  QString root;
  if (IkvnPhysicsMaterialsModule* materials = kvnFindService<IkvnPhysicsMaterialsModule>())
    root = materials->libraryContentsPath();
  for (int g = 0; g + kElementValues <= elements.size(); g += kElementValues)
  {
    // A group with another leading value ends the reading. The items before it are still returned,
    // and stopped tells the caller that the list was cut short.
    if (elements[g].toInt() != 7)
    {
      if (stopped)
        *stopped = true;
      break;
    }
    FillItem item;
    QString name;
    // Moves on for published rows alone, so after the loop it stands on the content path: for the
    // second group, g is 8, the fields are 9 to 14 and the path is 15.
    int k = g + 1;
    for (const ItemRow& r : fillItemRows())
    {
      if (!r.published)
        continue;
      const QVariant& v = elements[k++];
      if (isName(r))
        name = v.toString();
      else if (r.choice)
        item.*r.choice = v.toInt();
      else
        item.*r.real = v.toDouble();
    }
    // A group without a name could not find a block, so it is passed over and the reading goes on
    // with the next.
    if (name.isEmpty())
      continue;
    item.name = OdString::fromQString(name);
    const QString contentPath = elements[k].toString();
    // Looked up afresh for each group, because an import in an earlier one may have added the
    // block; a resolver made before the loop would miss it.
    if (pDb && !contentPath.isEmpty() && resolveFillItemBlock(item, pDb).isNull())
    {
      const QString full = confinedContentPath(root, contentPath);
      if (full.isEmpty())
        tellConsole(QObject::tr("The block of \"%1\" was not imported: its path \"%2\" leaves the content library.")
                      .arg(name, contentPath));
      else
      {
        QString error;
        OdDbObjectId reference;
        try
        {
          // The project is asked by the file's name without its last suffix, "oak.v2" for
          // "oak.v2.dwg". The file itself is imported when that gives no reference.
          if (tryProject)
            reference = kvnDbXBlock::importFromProject(pDb, OdString::fromQString(QFileInfo(full).completeBaseName()),
                                                       OdGeMatrix3d::kIdentity);
          if (reference.isNull())
            reference = kvnDbXBlock::importFromFile(pDb, OdString::fromQString(full), OdGeMatrix3d::kIdentity,
                                                  OdSmartPtr<OdDbBlockReference>(), true, &error);
        }
        catch (const OdError& e)
        {
          error = e.description().toQString();
        }
        if (reference.isNull())
          tellConsole(QObject::tr("The block of \"%1\" could not be imported: %2").arg(name, error));
        else
        {
          // Done while the imported reference still exists, since the block is reached through it.
          kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromReference(reference);
          if (!block.isNull())
            setSourceObjectPath(block->objectId(), contentPath);
          // The import leaves a reference in the drawing, but what is wanted is the block's
          // definition; the copies are placed later by the fill.
          OdDbObjectPtr temporary = reference.openObject(OdDb::kForWrite);
          if (!temporary.isNull())
            temporary->erase();
        }
      }
    }
    // The item is kept even when its import failed: its name remains, and it resolves to no block
    // until one of that name is present.
    items.push_back(item);
  }
  return items;
}

// Copies already erased are skipped, so this also works after some were deleted by hand. The list
// ends empty.
void eraseFillPlacements(FillPlacementList& placements)
{
  for (FillPlacement& placement : placements)
  {
    if (placement.blockReferenceId.isValid() && !placement.blockReferenceId.isErased())
    {
      OdDbObjectPtr reference = placement.blockReferenceId.openObject(OdDb::kForWrite);
      if (!reference.isNull())
        reference->erase();
    }
    placement.blockReferenceId = OdDbObjectId();
  }
  placements.clear();
}

// The fill's own owner comes first, so copies land beside it; a fill without a live owner uses the
// active space.
OdDbObjectId fillTargetSpace(OdDbDatabase* pDb, const OdDbObjectId& ownerId)
{
  if (ownerId.isValid() && !ownerId.isErased())
    return ownerId;
  return kvnDbCoreModule::activeBlockTableRecord(pDb);
}

// Matches placements to the target by position in the list, reusing existing copies in place.
// Afterwards placements has the target's length, and each entry has the target's data under the id
// of its own copy.
void reconcileFillPlacements(FillPlacementList& placements, const FillPlacementList& target, OdDbDatabase* pDb,
                             const OdDbObjectId& spaceId, FillPlacedCounts& counts)
{
  // With 3 placements and a target of 5, entries 3 and 4 are taken from the target; where such an
  // entry names no live reference, the loop below creates one.
  while (placements.size() < target.size())
    placements.push_back(target[placements.size()]);
  OdDbBlockTableRecordPtr space;
  QMap<OdDbStub*, QString> names;
  for (size_t j = 0; j < target.size(); ++j)
  {
    FillPlacement& placement = placements[j];
    const FillPlacement& wanted = target[j];
    OdDbBlockReferencePtr reference;
    // An id of an erased object or of another class counts as missing.
    if (placement.blockReferenceId.isValid() && !placement.blockReferenceId.isErased())
      reference = OdDbBlockReference::cast(placement.blockReferenceId.openObject().get());
    if (reference.isNull())
    {
      // Opened when the first copy has to be created, and then kept for the others. A pass that
      // creates nothing does not open the space for writing.
      if (space.isNull())
        space = spaceId.safeOpenObject(OdDb::kForWrite);
      reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(pDb);
      reference->setBlockTableRecord(wanted.blockRecordId);
      reference->setBlockTransform(wanted.transform);
      placement.blockReferenceId = space->appendOdDbEntity(reference);
    }
    else
    {
      // The block first: a reference's transform is taken about its block's origin.
      if (reference->blockTableRecord() != wanted.blockRecordId)
      {
        // The copy was opened for reading; it is upgraded where something differs, so an unchanged
        // copy is not marked as modified.
        reference->upgradeOpen();
        reference->setBlockTableRecord(wanted.blockRecordId);
      }
      // A copy whose placement moves is given it without reading its transform.
      if (!placement.transform.isEqualTo(wanted.transform, OdGeContext::gTol) ||
          !reference->blockTransform().isEqualTo(wanted.transform, OdGeContext::gTol))
      {
        reference->upgradeOpen();
        reference->setBlockTransform(wanted.transform);
      }
    }
    // Closes the copy before its block is looked up below.
    reference.release();
    // The record kept is the one placed, under the copy's id.
    const OdDbObjectId copyId = placement.blockReferenceId;
    placement = wanted;
    placement.blockReferenceId = copyId;
    auto found = names.find(wanted.blockRecordId);
    // Names are remembered per block record, empty ones included: 500 copies of 2 blocks cost 2
    // lookups.
    if (found == names.end())
    {
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(wanted.blockRecordId);
      found = names.insert(wanted.blockRecordId, block.isNull() ? QString() : block->getName().toQString());
    }
    // Adds to what the map already holds, so a caller that wants the count of this pass alone must
    // hand in an empty map.
    if (!found.value().isEmpty())
      ++counts[found.value()];
  }
  // Copies beyond the target are erased from the end, which leaves the positions of the others
  // unchanged.
  while (placements.size() > target.size())
  {
    const OdDbObjectId id = placements.back().blockReferenceId;
    if (id.isValid() && !id.isErased())
    {
      OdDbObjectPtr reference = id.openObject(OdDb::kForWrite);
      if (!reference.isNull())
        reference->erase();
    }
    placements.pop_back();
  }
}

// Gives a copied fill references of its own, each appended to the owner of the one it was cloned
// from. If the third of 5 fails, entries 0 and 1 name new copies, entries 2 to 4 have null ids,
// and the result is false; the list keeps its length.
bool duplicateFillPlacements(FillPlacementList& placements)
{
  size_t done = 0;
  bool ok = true;
  for (; done < placements.size(); ++done)
  {
    FillPlacement& placement = placements[done];
    if (!placement.blockReferenceId.isValid() || placement.blockReferenceId.isErased())
    {
      ok = false;
      break;
    }
    OdDbEntityPtr source = OdDbEntity::cast(placement.blockReferenceId.openObject().get());
    if (source.isNull())
    {
      ok = false;
      break;
    }
    const OdDbObjectId ownerId = source->ownerId();
    if (!ownerId.isValid() || ownerId.isErased())
    {
      ok = false;
      break;
    }
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(ownerId.openObject(OdDb::kForWrite).get());
    OdDbEntityPtr copy = OdDbEntity::cast(source->clone().get());
    if (owner.isNull() || copy.isNull())
    {
      ok = false;
      break;
    }
    const OdDbObjectId copyId = owner->appendOdDbEntity(copy);
    if (!copyId.isValid() || copyId.isErased())
    {
      ok = false;
      break;
    }
    // Set once the copy is in the drawing, so the entries below done all name finished copies.
    placement.blockReferenceId = copyId;
  }
  // A copy that stops part-way names none of the source's copies.
  for (size_t j = done; j < placements.size(); ++j)
    placements[j].blockReferenceId = OdDbObjectId();
  return ok;
}

// Moves the copies vertically to the height of the main border's terrain; x and y stay. Without a
// border nothing happens.
void dropFillPlacementsOnTerrain(const FillPlacementList& placements, OdDbDatabase* pDb)
{
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  if (!borderId.isValid())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject().get());
  if (border.isNull())
    return;
  for (const FillPlacement& placement : placements)
  {
    if (!placement.blockReferenceId.isValid() || placement.blockReferenceId.isErased())
      continue;
    OdDbBlockReferencePtr reference =
      OdDbBlockReference::cast(placement.blockReferenceId.openObject(OdDb::kForWrite).get());
    if (reference.isNull())
      continue;
    OdGePoint3d p = reference->position();
    // Starts as the copy's own height, and the position is written just when the terrain gives a
    // different one.
    double z = p.z;
    if (border->getElevation(p.x, p.y, z, false) && z != p.z)
    {
      p.z = z;
      reference->setPosition(p);
    }
  }
}

// Both numbers are shown with three significant digits, so 1234567 positions read as 1.23e+06.
void reportFillLayoutTooLarge(const QString& fillKind, double positions)
{
  tellConsole(QObject::tr("The %1 was not laid out: it would place more than %2 objects (%3).")
                .arg(fillKind)
                .arg(kMaxFillPositions, 0, 'g', 3)
                .arg(positions, 0, 'g', 3));
}

// Keeps control points, knots and weights by value, so differs can compare them after the spline
// itself has been edited.
void FillSplineSnapshot::take(const OdDbSpline* spline)
{
  const kvnNurbsData now(spline);
  m_points = now.points;
  m_knots = now.knots;
  m_weights = now.weights;
}

bool FillSplineSnapshot::differs(const OdDbSpline* spline) const
{
  const kvnNurbsData now(spline);
  return !kvnOdDbSplineStaticEx::curvesEqual(now.points, now.weights, now.knots, m_points, m_weights, m_knots);
}

// Rebuilding is for real edits of a live, writable fill. During loading, undo or id translation
// the copies are being restored or remapped by the database, and a rebuild would work against
// that.
bool fillMayRebuildAtClose(const OdDbObject* fill)
{
  const OdDbDatabase* pDb = fill->database();
  return fill->isModified() && fill->isWriteEnabled() && pDb && !pDb->isDatabaseLoading() && !fill->isUndoing() &&
         !fill->isOdDbObjectIdsInFlux() && !fill->isErased();
}

OdResult readFillSplineFields(kvnDbXSpline* fill, OdDbDwgFiler* filer)
{
  // The class-qualified call runs kvnDbXSpline's own reader; a virtual call would come back to the
  // override of a derived fill.
  return readFillGuarded([&] { return fill->kvnDbXSpline::dwgInFields(filer); });
}

// The version goes out negated, which sets it apart from a plain count in the same place. It must
// be at least 1, since 0 has no sign and would be read as a count of 0. Version 3 with wideVersion
// 3 and 40,000 items gives -3, then a 32-bit 40,000.
void writeFillVersionWord(OdDbDwgFiler* filer, int version, int wideVersion, OdInt32 count)
{
  filer->wrInt16(OdInt16(-version));
  if (version == wideVersion)
    filer->wrInt32(count);
  else
    filer->wrInt16(OdInt16(count));
}

OdResult readFillVersionWord(OdDbDwgFiler* filer, int wideVersion, int& version, OdInt32& count)
{
  const OdInt16 word = filer->rdInt16();
  version = 0;
  count = word;
  // A word of 12 is itself the count, with version 0; a word of -2 means version 2, with the count
  // still to be read.
  if (word < 0)
  {
    version = -word;
    if (version > wideVersion)
      return eInvalidFileVersion;
    count = readCount(filer, version == wideVersion);
  }
  return eOk;
}

void writeFillPathAndUnits(OdDbDwgFiler* filer, const CModifySplineInterface::PathData& path,
                           const kvnFieldEntityUnitTransform& units)
{
  path.dwgOut(filer);
  units.dwgOutFields(filer);
}

// Must read in the order writeFillPathAndUnits uses. Version 0 has neither part and leaves the
// path as it is, version 1 has the path, and from version 2 on the units follow; before that they
// are reset from the database.
OdResult readFillPathAndUnits(OdDbDwgFiler* filer, int version, OdDbDatabase* pDb,
                              CModifySplineInterface::PathData& path, kvnFieldEntityUnitTransform& units)
{
  if (version >= 1 && !path.dwgIn(filer))
    return eInvalidInput;
  if (version >= 2)
  {
    if (!units.dwgInFields(filer))
      return eInvalidInput;
  }
  else
    units.Reset(pDb ? pDb : filer->database());
  return eOk;
}

// Moves the references in the drawing, while the transforms kept in the placement list stay as
// they were.
void transformFillPlacements(const FillPlacementList& placements, const OdGeMatrix3d& xform)
{
  // A copy moved with its fill in one selection moves once (OdDbTransformOnceScope).
  for (const FillPlacement& placement : placements)
  {
    const OdDbObjectId id = placement.blockReferenceId;
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr reference = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
    if (!reference.isNull())
      reference->transformBy(xform);
  }
}

// Makes one addBlock call per live copy, so a block placed 50 times is passed 50 times.
void addFillPlacementsToLegend(const FillPlacementList& placements, CObjectsLegendManager& legend, int representation)
{
  for (const FillPlacement& placement : placements)
  {
    if (!placement.blockReferenceId.isValid() || placement.blockReferenceId.isErased())
      continue;
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(placement.blockReferenceId.openObject());
    if (!reference.isNull())
      legend.addBlock(QStringLiteral("Plant"), reference->blockTableRecord(), representation);
  }
}
