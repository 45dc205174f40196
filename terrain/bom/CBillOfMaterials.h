#ifndef C_BILL_OF_MATERIALS_H
#define C_BILL_OF_MATERIALS_H

// The quantity list a site entity keeps about itself: a drawing-wide id, a
// show flag and rows such as "Area" with a unit kind and a value in drawing
// units. A plain member of its entity, filed inline in the entity's record.
#include "OdArray.h"
#include "OdResult.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;
class OdPropContext;
class kvnFieldEntityUnitTransform;

enum BomUnitKind
{
  kBomCount = 0,
  kBomArea = 2,
  kBomLength = 3,
  kBomVolume = 4,
  kBomWeight = 5,
  kBomLiquid = 6
};

struct BomRow
{
  OdString name;
  OdString extra1;
  OdString extra2;
  OdInt32 kind = kBomCount;
  double value = 0.0;

  // The suffix of the row's kind in the drawing's units; empty for kinds without one.
  OdString unitSuffix(OdDbDatabase* pDb) const;
  // "Area", "Length", "Volume", "Weight", "Liquid" (translated); empty for other kinds.
  static OdString kindName(int kind);
};

class CBillOfMaterials
{
public:
  CBillOfMaterials() = default;

  bool isShown() const { return m_shown; }
  void setShown(bool shown) { m_shown = shown; }
  OdString getPrefix() const { return m_prefix; }
  // Set by the owner in its constructor ("Terrain", "Pond", ...).
  void setPrefix(const OdString& prefix) { m_prefix = prefix; }
  OdString getId() const { return m_id; }

  void clearRows() { m_rows.clear(); }
  void clear() { clearRows(); }
  // The next id of the drawing's "LAST_BOM_ID" counter. With an entry of
  // another class the id and the entry stay as they are, and the console is
  // told once for that drawing.
  void assignNewId(OdDbDatabase* pDb);
  // What a build calls: the id this bill was given or read from its own
  // record (a file, undo) stays; a bill without one, or copied from another
  // object's record, takes a new one.
  void assignId(OdDbDatabase* pDb);
  // A copy's bill, its record naming the original's id, takes an id of its
  // own in the drawing; the rows stay. False for any other bill.
  bool takeIdIfCopied(OdDbDatabase* pDb);

  // A value that is not finite (a broken build's NaN or infinity) adds no row.
  void addRow(const OdString& name, int kind, double value);
  void addRow(const OdString& name, const OdString& extra1, const OdString& extra2, int kind, double value);
  int rowCount() const { return static_cast<int>(m_rows.size()); }
  const BomRow* rowAt(int index) const;
  BomRow* rowAt(int index);
  void copyRowsFrom(const CBillOfMaterials* other);
  void convertUnits(const kvnFieldEntityUnitTransform& units);

  // One read-only "double" property per row, named page name, "_" and the row's name.
  void fillProperties(OdDbDatabase* pDb, const OdString& pageName, OdPropContext& context) const;
  static void fillProperties(const CBillOfMaterials& bill, OdDbDatabase* pDb, const OdString& pageName,
                             OdPropContext& context)
  {
    bill.fillProperties(pDb, pageName, context);
  }

  void dwgOutFields(OdDbDwgFiler* pFiler) const;
  // Reads into temporaries and takes over only a whole record: a record cut
  // short throws with this record unchanged. Versions above 1 read as 1.
  OdResult dwgInFields(OdDbDwgFiler* pFiler);

  bool operator==(const CBillOfMaterials& other) const;

  static const OdInt32 kVersion = 1;

private:
  bool m_shown = true;
  OdString m_prefix;
  OdString m_id;
  OdArray<BomRow> m_rows;
  // The id is this bill's own (not filed).
  bool m_ownId = false;
};

#endif
