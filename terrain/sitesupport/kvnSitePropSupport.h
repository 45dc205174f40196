#ifndef KVN_SITE_PROP_SUPPORT_H
#define KVN_SITE_PROP_SUPPORT_H

// What the site objects' property sources share: the entity a
// source stands for, the rows of lengths a page shows and edits, the show
// flag of the bill of materials, and the Materials tab through the entity's
// collector, written and edited only when it has a material manager.
#include "CBillOfMaterials.h"
#include "kvnMaterialUICollector.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdPropBase.h"
#include "OdPropContext.h"
#include "OdVariant.h"

#include <QLatin1String>
#include <QObject>

#include <cstddef>

namespace kvnSiteProp {

inline OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }
inline OdString latin(const char* text) { return OdString::fromQString(QLatin1String(text)); }

// A length of Record on a page: its key, its label (marked for QObject::tr)
// and its field.
template <class Record>
struct LengthRow
{
  const char* key;
  const char* label;
  double Record::*field;
};

// One edit of the row named prefix + key among rows: the text read in the
// drawing's unit into the record's field, then store() called. False when no
// row has the path; taken tells whether the text was a length.
template <class Record, std::size_t N, class Store>
bool editLengthRow(const LengthRow<Record> (&rows)[N], OdDbDatabase* pDb, const OdString& prefix, const OdString& path,
                   const OdString& value, Record& record, Store store, bool& taken)
{
  for (const LengthRow<Record>& r : rows)
    if (path == prefix + latin(r.key))
    {
      taken = kvnReadDrawingLength(pDb, value, record.*(r.field));
      if (taken)
        store();
      return true;
    }
  return false;
}

// The show flag of the entity's bill of materials when the path is its key.
template <class Entity>
bool editBomShown(Entity& entity, const OdString& key, const OdString& path, const OdString& value)
{
  if (path != key)
    return false;
  entity.getBOMForWrite().setShown(kvnPageSwitchValue(value));
  return true;
}

// A distance under parent, with its translated label.
inline OdPropContext addDistance(const OdPropBase* source, OdPropContext& parent, const OdString& name,
                                 const char* label, double value)
{
  OdPropContext p = parent.addProperty(
    name, OdPropContext::valueToString(source, OdVariant(value), OD_T("distance")), OD_T("distance"));
  p.setVisibleName(tr(label));
  return p;
}

// The Materials tab into root when the entity has a material manager.
template <class Entity>
void writeMaterialTab(const Entity& entity, OdPropContext& root)
{
  const kvnMaterialUICollector& materials = entity.getMaterialUICollecorForRead();
  if (materials.hasMaterialManager())
    materials.getMaterialTabProperties(root, true, true);
}

// An edit of the Materials tab, the entity open for write: false when it has
// no material manager or the collector refuses the path or value; the meshes
// of the slot edited take its material again.
template <class Entity>
bool editMaterialTab(Entity& entity, OdDbDatabase* pDb, const OdString& path, const OdString& value)
{
  kvnMaterialUICollector& materials = entity.getMaterialUICollecorForWrite();
  int slot = -1;
  if (!materials.hasMaterialManager() || !materials.setMaterialTabProperty(pDb, path, value, slot))
    return false;
  if (slot >= 0)
    entity.updatePolyMesh(slot);
  return true;
}

} // namespace kvnSiteProp

#endif
