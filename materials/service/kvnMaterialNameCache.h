#ifndef KVN_MATERIAL_NAME_CACHE_H
#define KVN_MATERIAL_NAME_CACHE_H

// The lookup of drawing materials by name or record display name, with a
// cache per drawing: the display name of each material (read once from its
// record) and an index of the dictionary's materials by both names. A
// database reactor keeps it valid: a material changed, erased, added or
// taken back drops its display name, any change to a material or the
// material dictionary drops the index, and the cache goes with the drawing.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QString>

#include <map>

class kvnMaterialNameCaches
{
public:
  kvnMaterialNameCaches() = default;
  kvnMaterialNameCaches(const kvnMaterialNameCaches&) = delete;
  kvnMaterialNameCaches& operator=(const kvnMaterialNameCaches&) = delete;
  ~kvnMaterialNameCaches();

  // The materials of the drawing whose name or display name is name, in the
  // dictionary's order; the first only with firstOnly. A dictionary entry
  // that is not a material raises the not-that-class error.
  OdDbObjectIdArray find(OdDbDatabase* pDb, const QString& name, bool firstOnly);
  // Forgets every drawing.
  void clear();
  bool holds(const OdDbDatabase* pDb) const { return m_drawings.count(pDb) != 0; }

  class Drawing;

private:
  friend class Drawing;
  std::map<const OdDbDatabase*, Drawing*> m_drawings;
};

// The same answers without a cache: a record built for every material whose
// name does not match.
OdDbObjectIdArray kvnFindMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly);

#endif
