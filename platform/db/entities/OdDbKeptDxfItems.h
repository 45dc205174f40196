#ifndef OD_DB_KEPT_DXF_ITEMS_H
#define OD_DB_KEPT_DXF_ITEMS_H

// The items of an entity's DXF section that its class has no field for
// (settings other programs give), kept in their order and written back after
// the class's own items; filed in the drawing format as a result-buffer chain,
// their object ids translated like the class's own.
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdGeMatrix3d.h"
#include "OdResBuf.h"

#include <vector>

class OdDbKeptDxfItems
{
public:
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  // Keeps the filer's current item.
  void keep(OdDbDxfFiler* pFiler);
  void dxfOut(OdDbDxfFiler* pFiler) const;
  void dwgOut(OdDbDwgFiler* pFiler) const;
  void dwgIn(OdDbDwgFiler* pFiler);
  // The first kept item of a group code (null when there is none).
  const OdResBuf* find(int groupCode) const;
  // An embedded object's items (those after the first 101) placed by
  // xform: its point (10), direction (11) and sizes (40, 41, 46).
  void transformEmbedded(const OdGeMatrix3d& xform);

private:
  std::vector<OdResBufPtr> m_items;  // never changed once kept: copies share them
};

#endif
