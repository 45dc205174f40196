/*
 * Decides whether a drawing carries the format stamp, writes that stamp, and hashes points, index
 * pairs and weld keys for hash maps. kvnUseFrozenReader builds on databaseHasKvnDbVersion, so
 * stamping a drawing moves its file reads to the current reader. The hashes share mix, which folds
 * one 64-bit value at a time into a running state.
 */
#include "kvnDbVersion.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <cstring>

bool databaseHasKvnDbVersion(OdDbDatabase* database)
{
  if (!database)
    return false;
  OdDbObjectPtr object = database->getNamedObjectsDictionaryId().openObject(OdDb::kForRead);
  if (object.isNull())
    return false;
  OdDbDictionary* dictionary = dynamic_cast<OdDbDictionary*>(object.get());
  if (!dictionary)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbDictionary::desc());
  OdDbObjectPtr entry = dictionary->getAt(OD_T("kvnDbVersion")).openObject(OdDb::kForRead);
  if (entry.isNull())
    return false;
  if (!entry->isKindOf(OdDbField::desc()))
    throw OdError_NotThatKindOfClass(entry->isA(), OdDbField::desc());
  return true;
}

void stampKvnDbVersion(OdDbDatabase* database)
{
  OdDbDictionaryPtr dictionary = database->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbField> field = OdDbField::createObject();
  field->setFieldCode(OD_T("0"));
  dictionary->setAt(OD_T("kvnDbVersion"), field);
}

bool kvnUseFrozenReader(OdDbDwgFiler* filer)
{
  // Filers of other types, such as those for undo or copying, hold data written by the running
  // code, so they never select the frozen reader.
  return filer && filer->filerType() == OdDb::kFileFiler && !databaseHasKvnDbVersion(filer->database());
}

namespace {

const OdUInt64 kM = 0xc6a4a7935bd1e995ull;

void mix(OdUInt64& h, OdUInt64 v)
{
  // The state is multiplied after each value, so order counts: pairs (1, 2) and (2, 1) follow
  // different paths.
  OdUInt64 k = v * kM;
  k ^= k >> 47;
  k *= kM;
  h ^= k;
  h *= kM;
  h += 0xe6546b64ull;
}

OdUInt64 bits(double c)
{
  // 0.0 and -0.0 compare equal but differ in their bits; both give 0.
  if (c == 0.0)
    return 0;
  OdUInt64 v = 0;
  std::memcpy(&v, &c, sizeof v);
  return v;
}

} // namespace

OdUInt64 hashPoint3d(const OdGePoint3d& point)
{
  OdUInt64 h = 0;
  mix(h, bits(point.x));
  mix(h, bits(point.y));
  mix(h, bits(point.z));
  return h;
}

OdUInt64 hashIndexPair(OdUInt32 first, OdUInt32 second)
{
  OdUInt64 h = 0;
  mix(h, first);
  mix(h, second);
  return h;
}

size_t kvnWeldKeyHash::operator()(const kvnWeldKey& k) const
{
  OdUInt64 h = 0;
  mix(h, static_cast<OdUInt64>(k.x));
  mix(h, static_cast<OdUInt64>(k.y));
  mix(h, static_cast<OdUInt64>(k.z));
  return static_cast<size_t>(h);
}
