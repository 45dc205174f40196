// The property-set switches of the wall's two parts. A file keeps them in the
// wall's extension dictionary, as the xrecord "kvnWallPSetSwitches", so that
// the wall's own record stays as older readers know it: Int16 (70) version 1,
// then per part (body, coping) and map (class, element, product) an Int32 (90)
// count and that many names (1) of the sets switched off. Undo, copy and clone
// filers carry them after the wall's own fields.
#include "kvnDbWall.h"

#include "IkvnConsole.h"
#include "TFilerBounds.h"

#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"

#include <QObject>

namespace {

const OdChar* const kSwitchesKey = OD_T("kvnWallPSetSwitches");
const OdInt16 kSwitchesVersion = 1;

// Map 0 is the class, 1 the element, and every other number falls to the product, so callers check
// the range themselves.
kvnDbWallIfcData::PropertySets& setsOf(kvnDbWallIfcData& record, int map)
{
  return map == 0 ? record.classPropertySets : map == 1 ? record.elementPropertySets : record.productPropertySets;
}

// A wall reads its switches through the names it offers: one that it lacks
// refuses the whole list.
bool knows(kvnDbWallIfcData& record, int map, const std::wstring& name)
{
  // A name whose set is null counts as unknown, so a name that passes here can be looked up with
  // at() and its set dereferenced.
  const kvnDbWallIfcData::PropertySets& sets = setsOf(record, map);
  const auto found = sets.find(name);
  return found != sets.end() && found->second;
}

void printLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

} // namespace

// Lists the sets that are off by part, then map, then name in map order. Null sets are left out,
// as they have no flag.
void kvnDbWall::disabledSets(std::vector<SetSwitch>& out) const
{
  out.clear();
  const kvnDbWallIfcData* records[2] = {m_wallIfcData.get(), m_copingIfcData.get()};
  for (int part = 0; part < 2; ++part)
    for (int map = 0; map < 3; ++map)
      for (const auto& set : setsOf(const_cast<kvnDbWallIfcData&>(*records[part]), map))
        if (set.second && !set.second->getDoEnable())
          out.push_back(SetSwitch{part, map, set.first});
}

void kvnDbWall::applySwitches(const std::vector<SetSwitch>& disabled)
{
  kvnDbWallIfcData* records[2] = {m_wallIfcData.get(), m_copingIfcData.get()};
  // Everything is switched on first, so the result depends on the list alone and not on the flags
  // from before. The names must have passed knows() on this wall: at() throws for a missing one,
  // and a null set would be dereferenced.
  for (kvnDbWallIfcData* record : records)
    for (int map = 0; map < 3; ++map)
      for (auto& set : setsOf(*record, map))
        if (set.second)
          set.second->setDoEnable(true);
  for (const SetSwitch& s : disabled)
    setsOf(*records[s.part], s.map).at(s.name)->setDoEnable(false);
}

// Walks the chain once and checks type and value kind before each value is taken. Nothing is
// applied to the wall here. After an error the list may still hold the names read so far, so a
// caller uses it only on eOk; "why" is the part of the sentence that the console message puts in
// brackets.
OdResult kvnDbWall::readSwitchesChain(const OdResBuf* chain, std::vector<SetSwitch>& disabled, QString& why) const
{
  disabled.clear();
  const OdResBuf* rb = chain;
  if (!rb || rb->restype() != 70 || rb->dataKind() != OdResBuf::kInt16Value)
  {
    why = QObject::tr("it has no version");
    return eInvalidInput;
  }
  const OdInt16 version = rb->getInt16();
  if (version > kSwitchesVersion || version < 1)
  {
    why = QObject::tr("its version %1 is not known").arg(version);
    return eInvalidFileVersion;
  }
  rb = rb->nextPtr();
  kvnDbWallIfcData* records[2] = {m_wallIfcData.get(), m_copingIfcData.get()};
  for (int part = 0; part < 2; ++part)
    for (int map = 0; map < 3; ++map)
    {
      if (!rb || rb->restype() != 90 || rb->dataKind() != OdResBuf::kInt32Value)
      {
        why = QObject::tr("a count is missing");
        return eInvalidInput;
      }
      OdInt32 count = rb->getInt32();
      rb = rb->nextPtr();
      // The count is held against the buffers that remain, which is why the loop below can follow
      // rb without a null test. A count of 3 with two buffers left is refused here; a count of 0
      // at the end of the chain passes.
      if (count < 0 || OdUInt32(count) > (rb ? rb->chainLength() : 0u))
      {
        why = QObject::tr("it counts %1 names it does not hold").arg(count);
        return eInvalidInput;
      }
      for (; count > 0; --count, rb = rb->nextPtr())
      {
        if (rb->restype() != 1 || rb->dataKind() != OdResBuf::kStringValue)
        {
          why = QObject::tr("a name is no text");
          return eInvalidInput;
        }
        const std::wstring name = rb->getString().c_str();
        if (!knows(*records[part], map, name))
        {
          why = QObject::tr("the wall has no property set \"%1\"").arg(QString::fromStdWString(name));
          return eInvalidInput;
        }
        disabled.push_back(SetSwitch{part, map, name});
      }
    }
  // All six counts are used up by now, so a buffer left over means that counts and names disagree,
  // and the whole list is refused.
  if (rb)
  {
    why = QObject::tr("it holds more than its counts");
    return eInvalidInput;
  }
  return eOk;
}

// Writes a count for each of the six part and map pairs, even when it is 0, because the reader
// expects all six. With one body class set "X" off, the chain is 70:1, 90:1, 1:"X" and then five
// times 90:0, eight buffers in all.
OdResBufPtr kvnDbWall::switchesChain() const
{
  std::vector<SetSwitch> disabled;
  disabledSets(disabled);
  OdResBufPtr first = OdResBuf::newRb(70, kSwitchesVersion);
  OdResBuf* last = first.get();
  for (int part = 0; part < 2; ++part)
    for (int map = 0; map < 3; ++map)
    {
      OdInt32 count = 0;
      for (const SetSwitch& s : disabled)
        count += s.part == part && s.map == map ? 1 : 0;
      last = last->setNext(OdResBuf::newRb(90, count));
      for (const SetSwitch& s : disabled)
        if (s.part == part && s.map == map)
          last = last->setNext(OdResBuf::newRb(1, OdString(s.name.c_str())));
    }
  return first;
}

// Brings the switches in from the extension dictionary on first need, not during the read of the
// wall itself.
void kvnDbWall::applyFiledSwitches() const
{
  if (!m_switchesPending)
    return;
  // Cleared before anything is opened, so every early return below also counts as done. A list
  // that can't be read is thus reported once and not again at each call.
  m_switchesPending = false;
  const OdDbObjectId dictId = extensionDictionary();
  if (dictId.isNull() || dictId.isErased())
    return;
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject().get());
  if (dict.isNull() || !dict->has(kSwitchesKey))
    return;
  OdDbXrecordPtr record = OdDbXrecord::cast(dict->getAt(kSwitchesKey).openObject().get());
  if (record.isNull())
    return;
  std::vector<SetSwitch> disabled;
  QString why;
  if (readSwitchesChain(record->rbChain().get(), disabled, why) != eOk)
  {
    printLine(QObject::tr("The property-set switches of a wall were not read (%1): all its sets stay on.").arg(why));
    return;
  }
  // The switches are state of the wall object that a read brings back.
  const_cast<kvnDbWall*>(this)->applySwitches(disabled);
}

bool kvnDbWall::setPropertySetEnabled(int part, int map, const std::wstring& name, bool enable)
{
  if (part < 0 || part > 1 || map < 0 || map > 2)
    return false;
  // Filed switches that are still pending must come in first. Applied later, they would switch all
  // sets on and then follow the old list, and the change made here would be lost.
  applyFiledSwitches();
  kvnDbWallIfcData& record = part == 0 ? *m_wallIfcData : *m_copingIfcData;
  if (!knows(record, map, name))
    return false;
  auto& set = setsOf(record, map).at(name);
  // No change means no undo record and no rewrite of the xrecord, and still counts as success.
  if (set->getDoEnable() == enable)
    return true;
  // The wall is recorded for undo with its switches before the change.
  assertWriteEnabled();
  set->setDoEnable(enable);
  fileSwitches();
  return true;
}

void kvnDbWall::fileSwitches()
{
  // A wall outside a database has no extension dictionary to write to; its switches then live in
  // the object's flags alone.
  if (objectId().isNull() || !database())
    return;
  if (extensionDictionary().isNull())
    createExtensionDictionary();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(extensionDictionary().openObject(OdDb::kForWrite).get());
  if (dict.isNull())
    return;
  OdDbXrecordPtr record;
  if (dict->has(kSwitchesKey))
    record = OdDbXrecord::cast(dict->getAt(kSwitchesKey).openObject(OdDb::kForWrite).get());
  // Reached when the key is absent and also when its entry is no xrecord. In both cases a new
  // xrecord is set under the key.
  if (record.isNull())
  {
    record = OdDbXrecord::createObject();
    dict->setAt(kSwitchesKey, record);
  }
  // The chain is built anew from the current flags and holds the full list, so sets switched on
  // again simply drop out of it.
  record->setFromRbChain(switchesChain().get());
}

void kvnDbWall::writeSwitches(OdDbDwgFiler* filer) const
{
  std::vector<SetSwitch> disabled;
  disabledSets(disabled);
  filer->wrInt32(OdInt32(disabled.size()));
  for (const SetSwitch& s : disabled)
  {
    // Part and map share one byte from 0 to 5: the coping's element map is 1 * 3 + 1 = 4, and the
    // reader gets part 4 / 3 = 1 and map 4 % 3 = 1 back.
    filer->wrInt8(OdInt8(s.part * 3 + s.map));
    filer->wrString(OdString(s.name.c_str()));
  }
}

// Collects the list and leaves the flags alone, so a refused list changes no set; the caller
// applies it.
OdResult kvnDbWall::readSwitches(OdDbDwgFiler* filer, std::vector<SetSwitch>& disabled) const
{
  disabled.clear();
  const OdInt32 count = filer->rdInt32();
  // Each at least an Int8 and a string.
  if (!filerHoldsCount(filer, count, 2))
    return eInvalidInput;
  kvnDbWallIfcData* records[2] = {m_wallIfcData.get(), m_copingIfcData.get()};
  for (OdInt32 i = 0; i < count; ++i)
  {
    const int which = filer->rdInt8();
    const std::wstring name = filer->rdString().c_str();
    // The range test has to stand before knows(), because which / 3 indexes the two-element array.
    if (which < 0 || which > 5 || !knows(*records[which / 3], which % 3, name))
      return eInvalidInput;
    disabled.push_back(SetSwitch{which / 3, which % 3, name});
  }
  return filer->filerStatus();
}
