#ifndef KVN_OC_MATERIAL_MANAGER_H
#define KVN_OC_MATERIAL_MANAGER_H

// The material slots of one shape-based entity. Each slot names a library
// material by category and base name, resolves it to a material object of the
// drawing, and carries the texture placement of that slot. The entity files
// the list with its own data and remaps it when it is copied into another
// drawing.
//
//   auto materials = std::make_shared<kvnOCMaterialManager>();
//   materials->setIniSectionName("Curb");
//   materials->addMaterialNameEx(pDb, 0, "Curb", "Curb", "Concrete15", "Wall/Coping", OdDbObjectId());
//   ...
//   materials->saveMaterialsToIni();   // after the build: the next curb starts here
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QString>

#include <memory>
#include <vector>

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbIdMapping;

// One slot; copied whole by getMaterialData.
struct kvnMaterialData
{
  QString iniName;        // key of the slot inside the settings section
  QString groupName;
  QString visibleName;    // the name the user sees
  QString materialName;   // base name of the library file, without extension
  QString category;       // category folder, may hold "/" ("Wall/Coping")
  OdDbObjectId materialId;
  double rotation = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double shiftX = 0.0;
  double shiftY = 0.0;
  bool mirrorX = false;
  bool mirrorY = false;
  bool localMaterial = false;  // the slot uses a private copy of its material
};

// The default of one slot, as an entity's createMaterialManager declares it.
struct kvnMaterialSlotDefault
{
  QString iniName;       // the key under the section ("Curb")
  QString visibleName;   // translated by the caller
  QString materialName;  // the library material ("Concrete15")
  QString category;      // its category folder ("Wall/Coping")
};

class kvnOCMaterialManager
{
public:
  // What every entity's createMaterialManager(db) does: a new list whose
  // section is the entity's (its class name) with slot i declared from
  // defaults[i] by addMaterialNameEx without owner.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* db, const QString& section,
    const std::vector<kvnMaterialSlotDefault>& defaults);

  // The layout dwgOutFields writes; newer layouts are refused.
  static constexpr int kFiledVersion = 6;

  // Empty: nothing is read from or written to the settings.
  void setIniSectionName(const QString& section) { m_iniSectionName = section; }
  const QString& iniSectionName() const { return m_iniSectionName; }

  int getCount() const;
  // Removes every slot; the section name stays.
  void Clear() { m_slots.clear(); }
  // Null does nothing; otherwise the slots and the section name of other.
  void Assign(const kvnOCMaterialManager* other);

  // Fills slot index (the list grows when needed) and resolves its
  // material: the remembered choice of the settings, a material of that name
  // in the drawing, the library file (".jsinfo", else ".xml"), a search below
  // the library's materials folder (also without blanks), a private copy for
  // a non-null owner; the drawing's global material when nothing is found.
  void addMaterialNameGroup(OdDbDatabase* db, int index, OdString iniName, OdString groupName, OdString visibleName,
    QString materialName, QString category, OdDbObjectId ownerId);
  void addMaterialName(OdDbDatabase* db, int index, OdString visibleName, QString materialName, QString category,
    OdDbObjectId ownerId);
  void addMaterialNameEx(OdDbDatabase* db, int index, OdString iniName, OdString visibleName, QString materialName,
    QString category, OdDbObjectId ownerId);

  // Grows the list to index + 1 when needed (new slots on the global
  // material of id's drawing), then the slot uses id.
  void setMaterialName(int index, const OdDbObjectId& id);
  // The object reference text of the slot's material; "Global" out of range or when empty.
  void getMaterialName(int index, QString& name) const;
  // The first slot whose getMaterialName is name; -1 when none.
  int findMaterialId(const QString& name) const;

  // Field accessors; getters leave the output untouched out of range, setters do nothing.
  void getIniName(int index, QString& value) const;
  void setIniName(int index, const QString& value);
  void getGroupName(int index, QString& value) const;
  void setGroupName(int index, const QString& value);
  void getVisibleName(int index, QString& value) const;
  void setVisibleName(int index, const QString& value);
  void getMaterialNameEx(int index, QString& value) const;
  void setMaterialNameEx(int index, const QString& value);
  void getMaterialCategory(int index, QString& value) const;
  void setMaterialCategory(int index, const QString& value);
  void getLocalMaterialFlag(int index, bool& flag) const;

  void setData(int index, const double& rotation, const double& scaleX, const double& scaleY, const double& shiftX,
    const double& shiftY, const bool& mirrorX, const bool& mirrorY);
  // Out of range: 0, 1, 1, 0, 0, false, false.
  void getData(int index, double& rotation, double& scaleX, double& scaleY, double& shiftX, double& shiftY,
    bool& mirrorX, bool& mirrorY) const;
  void getMaterialData(int index, kvnMaterialData& data) const;
  // The description of the slot's material, resolving the slot again when
  // its material no longer opens; output untouched when nothing opens.
  void getDescription(int index, QString& text);

  // On: the slot gets (or reuses) its private copy for the owner. Off: the
  // owner's private copy leaves the material dictionary (only an entry that
  // carries this owner's suffix) and the slot returns to the shared material.
  void setLocalMaterialFlag(OdDbDatabase* db, OdDbObjectId ownerId, int index, bool local);

  // Remembers every named slot's material under the section (nothing when
  // the section name is empty).
  void saveMaterialsToIni() const;

  bool dwgOutFields(OdDbDwgFiler* filer) const;
  // False, with the slots as they were, for a newer layout, a slot count
  // that is negative or larger than the data, or a stream that fails. Under
  // a clone filer the materials are those of the mapping's source drawing.
  bool dwgInFields(OdDbDwgFiler* filer);

  // For a list whose ids name the source drawing's materials: points every
  // slot at the material of the same name in the mapping's
  // destination drawing, copying the material there when it is missing; a
  // slot whose material no longer opens gets the destination's global material.
  void remapMaterialIds(OdDbIdMapping& mapping, bool ownerTranslated);

  // The name of a private copy: the material's reference text and "_" with
  // the owner's handle in decimal.
  static QString privateMaterialName(const OdDbObjectId& materialId, const OdDbObjectId& ownerId);
  // The application's reference text of a material; without an application
  // that knows drawing identities, "_<class>_<handle>". Empty for a null id.
  static QString materialReference(const OdDbObjectId& materialId);

private:
  bool inRange(int index) const { return index >= 0 && size_t(index) < m_slots.size(); }
  // The slot at index, the list grown with new slots on db's global material.
  kvnMaterialData& slotAt(OdDbDatabase* db, int index);

  // Gives slots whose material no longer opens the dictionary entry of their
  // names, else the global material (after a read, on first use).
  void repairSlots();
  void repairPending() const { const_cast<kvnOCMaterialManager*>(this)->repairSlots(); }

  std::vector<kvnMaterialData> m_slots;
  QString m_iniSectionName;
  // The drawing of a read whose slots are not repaired yet.
  OdDbDatabase* m_pendingRepair = nullptr;
};

#endif
