// The material slot list that shape-based entities file with their own data:
// a refused stream must leave the slots as they were; an accepted one must
// write and read back the same, and its slots must answer and remap.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "kvnOCMaterialManager.h"

#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

namespace
{
// Checks a slot list by its filed bytes: filed() writes a list to a byte vector and readInto()
// loads one from bytes, returning false on refusal. The body sends an accepted list through both,
// then walks its slots and moves them to a second drawing. The seeds use filed() too, so they have
// the layout the reader expects.
std::vector<OdUInt8> filed(const kvnOCMaterialManager& slots, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  if (!slots.dwgOutFields(out))
    kvnFuzzFail("a slot list that was read cannot be written");
  return out->takeData();
}

bool readInto(kvnOCMaterialManager& slots, OdDbDatabase* pDb, const OdUInt8* data, size_t size)
{
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  return slots.dwgInFields(in);
}

} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzMaterialSlotsSeeds()
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnOCMaterialManager slots;
  slots.setMaterialName(1, pDb->globalMaterialId());
  slots.setIniName(0, QStringLiteral("Curb"));
  slots.setVisibleName(0, QStringLiteral("Curb"));
  slots.setMaterialNameEx(0, QStringLiteral("Concrete15"));
  slots.setMaterialCategory(0, QStringLiteral("Wall/Coping"));
  slots.setGroupName(1, QStringLiteral("Top"));
  slots.setData(1, 0.5, 2.0, 3.0, 0.25, -1.0, true, false);
  return {{QStringLiteral("two-slots.bin"), kvnFuzzBytes(filed(slots, pDb))},
          {QStringLiteral("empty.bin"), kvnFuzzBytes(filed(kvnOCMaterialManager(), pDb))}};
}

int kvnFuzzMaterialSlots(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnOCMaterialManager slots;
  // One known slot gives the refusal check something to lose: afterwards there must still be one
  // slot, with the global material.
  slots.setMaterialName(0, pDb->globalMaterialId());
  if (!readInto(slots, pDb, data, size))
  {
    kvnMaterialData kept;
    slots.getMaterialData(0, kept);
    if (slots.getCount() != 1 || kept.materialId != pDb->globalMaterialId())
      kvnFuzzFail("a refused slot list changed the slots");
    return 0;
  }
  // The reference is this first write, not the input, because reading may repair a slot and so
  // change its bytes.
  const std::vector<OdUInt8> record = filed(slots, pDb);
  kvnOCMaterialManager again;
  if (!readInto(again, pDb, record.data(), record.size()))
    kvnFuzzFail("a written slot list does not read back");
  if (again.getCount() != slots.getCount() || filed(again, pDb) != record)
    kvnFuzzFail("a slot list read back writes differently");
  for (int i = 0; i < slots.getCount(); ++i)
  {
    QString name;
    slots.getMaterialName(i, name);
    kvnMaterialData slot;
    slots.getMaterialData(i, slot);
    // Slots may share a name, so the lookup may give an earlier index: if slots 0 and 2 have the
    // same name, 0 is fine for slot 2, but an index above 2 is not.
    if (slot.materialId.isNull() || slots.findMaterialId(name) > i)
      kvnFuzzFail("a repaired slot has no material");
  }
  OdDbDatabasePtr pOther = kvnFuzzNewDrawing();
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  // Both drawings are named before the remap; no id pairs are entered here, so the slots'
  // materials have no prepared counterpart.
  mapping->setOrigDb(pDb);
  mapping->setDestDb(pOther);
  slots.remapMaterialIds(*mapping, true);
  for (int i = 0; i < slots.getCount(); ++i)
  {
    kvnMaterialData slot;
    slots.getMaterialData(i, slot);
    if (slot.materialId.database() != pOther.get())
      kvnFuzzFail("a remapped slot still names a material of the drawing it came from");
  }
  return 0;
}
