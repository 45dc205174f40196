#ifndef KVN_ZONE_RECORD_FIXTURE_H
#define KVN_ZONE_RECORD_FIXTURE_H

// A zone's record of every version it reads, made from the record the zone
// writes today: the spline's fields and the version word (the version word
// first in the older layout), then the zone's own fields without the parts
// that version does not file. Read into a new zone, whose record then lists
// its own fields as a fixture holds them.
#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnTerrainParents.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// A part the older record does not file, or files as with: length bytes
// ending fromEnd bytes before the end of the zone's own fields.
struct kvnZoneRecordCut
{
  OdUInt64 fromEnd;
  OdUInt64 length;
  std::vector<OdUInt8> with = {};
};

// The bytes what writes into a filer of the type.
template <class Write>
std::vector<OdUInt8> kvnZoneFiledBytes(OdDbDatabase* db, Write what)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  what(filer.get());
  return filer->takeData();
}

// The length of a unit transform's record.
inline OdUInt64 kvnZoneUnitsLength()
{
  return kvnZoneFiledBytes(nullptr, [](OdDbDwgFiler* f) { kvnFieldEntityUnitTransform().dwgOutFields(f); }).size();
}

// The fields of the zone's base (its spline) and the zone's own past its
// version word, as the zone files them.
struct kvnZoneRecordParts
{
  std::vector<OdUInt8> spline;
  std::vector<OdUInt8> own;

  template <class Zone, class Base = kvnTerrainXSplineParent>
  static kvnZoneRecordParts of(const Zone* zone, OdDbDatabase* db)
  {
    kvnZoneRecordParts parts;
    parts.spline = kvnZoneFiledBytes(db, [&](OdDbDwgFiler* f) { zone->Base::dwgOutFields(f); });
    const std::vector<OdUInt8> whole = kvnZoneFiledBytes(db, [&](OdDbDwgFiler* f) { zone->dwgOutFields(f); });
    const std::size_t at = parts.spline.size() + kvnZoneFiledBytes(db, [](OdDbDwgFiler* f) { f->wrInt32(0); }).size();
    parts.own.assign(whole.begin() + std::ptrdiff_t(at), whole.end());
    return parts;
  }

  // The record of the version in the layout asked, the cuts taken out of the zone's own fields.
  std::vector<OdUInt8> record(OdInt32 version, bool older, const std::vector<kvnZoneRecordCut>& cuts) const
  {
    std::vector<OdUInt8> rest = own;
    for (const kvnZoneRecordCut& c : cuts)
    {
      const auto end = rest.end() - std::ptrdiff_t(c.fromEnd);
      const auto at = rest.erase(end - std::ptrdiff_t(c.length), end);
      rest.insert(at, c.with.begin(), c.with.end());
    }
    const std::vector<OdUInt8> word = kvnZoneFiledBytes(nullptr, [&](OdDbDwgFiler* f) { f->wrInt32(version); });
    std::vector<OdUInt8> bytes = older ? word : spline;
    bytes.insert(bytes.end(), older ? spline.begin() : word.begin(), older ? spline.end() : word.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
  }
};

// The bytes read into read by a file filer of the drawing (an unstamped one
// reads the older layout): empty when the read took them all, else the fault.
template <class Zone>
QString kvnZoneReadFault(const std::vector<OdUInt8>& bytes, OdDbDatabase* db, Zone* read)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  filer->setData(bytes.data(), bytes.size());
  const OdResult res = read->dwgInFields(filer);
  if (res != eOk)
    return QStringLiteral("the read failed (%1)").arg(int(res));
  if (!filer->atEnd())
    return QStringLiteral("the read took %1 of %2 bytes").arg(filer->tell()).arg(bytes.size());
  return QString();
}

// The first count of the zone's own fields as it files them, one a line.
template <class Zone, class Base = kvnTerrainXSplineParent>
std::string kvnZoneOwnFields(const Zone* zone, OdDbDatabase* db, int count)
{
  const kvnZoneRecordParts parts = kvnZoneRecordParts::of<Zone, Base>(zone, db);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  filer->setData(parts.own.data(), parts.own.size());
  QStringList texts;
  for (const kvnFiledField& f : kvnFiledFields(*filer, 0))
    if (texts.size() < count)
      texts.append(kvnFieldText(f));
  return texts.join(QLatin1Char('\n')).toStdString();
}

#endif
