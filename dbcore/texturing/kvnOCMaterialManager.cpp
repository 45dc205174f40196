/*
 * Keeps the material slots of one entity and turns the name and category in a slot into a material
 * object of a drawing. addMaterialNameGroup does the resolving; the other add methods,
 * getDescription and setLocalMaterialFlag go through it, and it ends at the global material when
 * nothing is found. dwgOutFields and dwgInFields file the list. A read leaves its drawing in
 * m_pendingRepair, and methods such as getMaterialName, setMaterialName and remapMaterialIds start
 * with repairPending, so that slots whose material does not open are mended before use.
 * remapMaterialIds comes last in a copy between drawings and moves the ids to the destination.
 */
#include "kvnOCMaterialManager.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnPathVariables.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "entities/OdDbMaterial.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include <limits>
#include <stdexcept>

namespace
{
  const char* const kLibraryRootKey = "Tavisto/Contents";
  const char* const kLibraryRootDefault = "%Public%/Documents/Dorvel Libraries/content_library";
  // The least a filed slot takes: its five doubles.
  const OdUInt64 kLeastSlotBytes = 5 * sizeof(double);

  // A null id, an erased material and an object of another class all give a null pointer, so
  // callers need a single isNull test for "this slot has no usable material".
  OdDbMaterialPtr openMaterial(const OdDbObjectId& id)
  {
    if (id.isNull() || id.isErased())
      return OdDbMaterialPtr();
    return OdDbMaterial::cast(id.openObject(OdDb::kForRead));
  }

  // The application's reference text; without an application that knows
  // drawing identities, the same text with an empty identity.
  QString referenceOf(const OdDbObjectId& id)
  {
    if (id.isNull())
      return QString();
    if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>()) {
      const QString text = app->objectReference(id);
      if (!text.isEmpty())
        return text;
    }
    // The true opens erased objects as well. An erased material therefore still has a reference
    // text, which repairSlots uses as its last name to look up.
    OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
    if (object.isNull())
      return QString();
    // The handle goes last and in hexadecimal, where idFromReference looks for it: class X with
    // handle 2F gives "_X_2F".
    return QLatin1Char('_') + object->isA()->name().toQString() + QLatin1Char('_') + id.getHandle().ascii().toQString();
  }

  // The way back from referenceOf, needed for filed layouts 1 and 2, which hold a text in place of
  // a handle. The service is asked first; when it finds nothing, the handle in the text is looked
  // up in db.
  OdDbObjectId idFromReference(const QString& reference, OdDbDatabase* db)
  {
    if (reference.isEmpty())
      return OdDbObjectId();
    if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>()) {
      const OdDbObjectId id = app->objectFromReference(reference, db);
      if (!id.isNull())
        return id;
    }
    // The handle is the last part of the text.
    if (!db || !reference.contains(QLatin1Char('_')))
      return OdDbObjectId();
    bool ok = false;
    // Section -1 is the part after the last underscore, so underscores in a class name do no harm:
    // "_My_Class_2F" gives "2F", read in base 16 as 47.
    const qulonglong handle = reference.section(QLatin1Char('_'), -1).toULongLong(&ok, 16);
    if (!ok)
      return OdDbObjectId();
    // With false, a handle the drawing does not know gives a null id and no new entry is made for
    // it.
    const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(OdUInt64(handle)), false);
    return id.isNull() || id.isErased() ? OdDbObjectId() : id;
  }

  // Null without the settings service. Slots then resolve from the names passed in, and
  // saveMaterialsToIni writes nothing.
  QSettings* appSettings()
  {
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    return app ? &app->settings() : nullptr;
  }

  // Reader and writer must build the same key, or a saved choice is not found again. Section
  // "Curb" with slot "Curb" gives "Curb/material/Curb", to which both add "/name" and "/category".
  QString slotKey(const QString& section, const QString& iniName)
  {
    return section + QStringLiteral("/material/") + iniName;
  }

  QString libraryRoot()
  {
    const QString fallback = QString::fromLatin1(kLibraryRootDefault);
    if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
      return app->pathSetting(QString::fromLatin1(kLibraryRootKey), fallback);
    // The default path holds a path variable, so without the settings service it is expanded here
    // before it can serve as a folder.
    return kvnExpandPathVariables(fallback);
  }

  QStringList findLibraryFiles(const QString& folder, const QString& fileName)
  {
    if (IkvnProjectManager* projects = getProjectManager())
      return projects->findFiles(folder, fileName, true);
    // Qt's iterator does not walk a folder again that a link leads back to.
    QStringList found;
    QDirIterator it(folder, QStringList(fileName), QDir::Files,
      QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
      found.append(it.next());
    // The caller takes the first hit, and the iterator promises no order. Sorting makes the choice
    // repeatable when several folders hold a file of that name.
    found.sort();
    return found;
  }

  // The drawing getDescription falls back on when a slot's id leads to no drawing; null without a
  // console.
  OdDbDatabase* consoleDatabase()
  {
    IkvnConsole* console = getConsole();
    return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  }

  // An import counts only when the new id belongs to db. An id of another drawing is dropped, so a
  // slot does not end up pointing across drawings.
  OdDbObjectId importMaterial(IkvnPhysicsMaterialsModule* materials, OdDbDatabase* db, const QString& path)
  {
    OdDbObjectId id;
    if (db && materials->importyMaterialToProject(db, path, id, true, false) && id.database() == db)
      return id;
    return OdDbObjectId();
  }

  // The library material of a slot, found in the drawing or imported into it.
  OdDbObjectId findLibraryMaterial(OdDbDatabase* db, const QString& materialName, const QString& category)
  {
    IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
    if (!materials || !db)
      return OdDbObjectId();
    // A material already in the drawing wins over the library, and the first match is taken. No
    // library file is looked for in that case.
    const OdArray<OdDbObjectId> present = materials->findSessionMaterialsByName(db, materialName, true);
    if (!present.isEmpty())
      return present.first();
    const QString materialsFolder = libraryRoot() + QStringLiteral("/Materials/");
    QString path = materialsFolder + category + QLatin1Char('/') + materialName + QStringLiteral(".jsinfo");
    if (!QFileInfo::exists(path)) {
      // The 7 is the length of ".jsinfo": "Oak.jsinfo" becomes "Oak.xml". The two must change
      // together. If neither file exists, path keeps its ".jsinfo" ending and the search below
      // takes over.
      const QString xml = path.left(path.size() - 7) + QStringLiteral(".xml");
      if (QFileInfo::exists(xml))
        path = xml;
    }
    // Names and categories come from drawings too: a path that leads out of
    // the materials folder is taken as missing.
    const bool inside = QDir::cleanPath(path).startsWith(QDir::cleanPath(materialsFolder) + QLatin1Char('/'));
    // The slot's own drawing takes the import (not the console's current one).
    if (inside && QFileInfo::exists(path))
      return importMaterial(materials, db, path);
    // The search leaves the category out, so a library file that sits in another category folder
    // is still found. It looks for ".jsinfo" files only.
    QStringList found = findLibraryFiles(materialsFolder, materialName + QStringLiteral(".jsinfo"));
    if (found.isEmpty() && materialName.contains(QLatin1Char(' '))) {
      // Second try for names written with blanks: "Concrete 15" is searched again as
      // "Concrete15.jsinfo".
      QString packed = materialName;
      packed.remove(QLatin1Char(' '));
      found = findLibraryFiles(materialsFolder, packed + QStringLiteral(".jsinfo"));
    }
    return found.isEmpty() ? OdDbObjectId() : importMaterial(materials, db, found.first());
  }

  // The true creates the dictionary in a drawing that has none. A wrong or missing object throws,
  // so callers use the result without a null test; db itself must not be null.
  OdDbDictionaryPtr materialDictionary(OdDbDatabase* db, OdDb::OpenMode mode)
  {
    OdDbObjectPtr object = db->getMaterialDictionaryId(true).openObject(mode);
    OdDbDictionaryPtr dictionary = OdDbDictionary::cast(object);
    if (dictionary.isNull())
      throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->isA(), OdDbDictionary::desc());
    return dictionary;
  }

  // The mark of an owner's private copies, with the handle in decimal: handle 2F gives "_47".
  // privateMaterialName appends it and setLocalMaterialFlag recognises copies by it, so both must
  // keep using this one form.
  QString ownerSuffix(const OdDbObjectId& ownerId)
  {
    return QStringLiteral("_%1").arg(qulonglong(ownerId.getHandle().value()));
  }

  // The owner's private copy of the material, made when missing.
  OdDbObjectId privateCopy(const OdDbObjectId& materialId, const OdDbObjectId& ownerId)
  {
    OdDbDatabase* ownerDb = ownerId.database();
    OdDbMaterialPtr source = openMaterial(materialId);
    // When no copy can be made, here or below, the shared material itself is returned, so the slot
    // still has a material.
    if (!ownerDb || source.isNull())
      return materialId;
    const OdString entry = OdString::fromQString(kvnOCMaterialManager::privateMaterialName(materialId, ownerId));
    OdDbDictionaryPtr dictionary = materialDictionary(ownerDb, OdDb::kForWrite);
    // The entry name depends only on material and owner, so asking again returns the copy made
    // before and does not pile up duplicates.
    const OdDbObjectId existing = dictionary->getAt(entry);
    if (!existing.isNull() && !existing.isErased())
      return existing;
    OdDbMaterialPtr copy = OdDbMaterial::cast(source->clone());
    if (copy.isNull() || copy->setName(entry) != eOk)
      return materialId;
    return dictionary->setAt(entry, copy);
  }

  bool isFileRead(const OdDbDwgFiler* filer) { return filer->filerType() == OdDb::kFileFiler; }
}

std::shared_ptr<kvnOCMaterialManager> kvnOCMaterialManager::createMaterialManager(OdDbDatabase* db,
  const QString& section, const std::vector<kvnMaterialSlotDefault>& defaults)
{
  auto manager = std::make_shared<kvnOCMaterialManager>();
  // The section must be set before the slots are added: addMaterialNameEx reads the remembered
  // choices under it, and with an empty section it would take the plain defaults.
  manager->setIniSectionName(section);
  for (size_t i = 0; i < defaults.size(); ++i)
    manager->addMaterialNameEx(db, int(i), OdString::fromQString(defaults[i].iniName),
      OdString::fromQString(defaults[i].visibleName), defaults[i].materialName, defaults[i].category, OdDbObjectId());
  return manager;
}

int kvnOCMaterialManager::getCount() const
{
  if (m_slots.size() > size_t(std::numeric_limits<int>::max()))
    throw std::length_error("result > std::numeric_limits<int>::max()");
  return int(m_slots.size());
}

void kvnOCMaterialManager::Assign(const kvnOCMaterialManager* other)
{
  if (!other || other == this)
    return;
  m_slots = other->m_slots;
  m_iniSectionName = other->m_iniSectionName;
  // The pending mark goes along with the slots. A list copied before its repair would otherwise
  // keep ids that do not open.
  m_pendingRepair = other->m_pendingRepair;
}

// The index must not be negative; callers test that first. With 2 slots, index 4 grows the list to
// 5, and slots 2, 3 and 4 start on the global material, or on a null id without db. Growing may
// move the slots, so a reference from an earlier call must not be used afterwards.
kvnMaterialData& kvnOCMaterialManager::slotAt(OdDbDatabase* db, int index)
{
  if (size_t(index) >= m_slots.size()) {
    kvnMaterialData fresh;
    fresh.materialId = db ? db->globalMaterialId() : OdDbObjectId();
    m_slots.resize(size_t(index) + 1, fresh);
  }
  return m_slots[size_t(index)];
}

void kvnOCMaterialManager::addMaterialNameGroup(OdDbDatabase* db, int index, OdString iniName, OdString groupName,
  OdString visibleName, QString materialName, QString category, OdDbObjectId ownerId)
{
  if (index < 0)
    return;
  const QString slotIniName = iniName.toQString();
  // A remembered choice replaces the name and category passed in, and the replaced values are what
  // the slot stores below. Slots without an iniName, such as those from addMaterialName, skip the
  // settings.
  if (!m_iniSectionName.isEmpty() && !slotIniName.isEmpty())
    if (QSettings* settings = appSettings()) {
      const QString key = slotKey(m_iniSectionName, slotIniName);
      materialName = settings->value(key + QStringLiteral("/name"), materialName).toString();
      category = settings->value(key + QStringLiteral("/category"), category).toString();
    }

  OdDbObjectId found = findLibraryMaterial(db, materialName, category);
  // Only a material that was really found is copied for the owner; the global material used as
  // fallback stays shared.
  if (!found.isNull() && !ownerId.isNull() && ownerId.database())
    found = privateCopy(found, ownerId);
  setMaterialName(index, found.isNull() ? (db ? db->globalMaterialId() : OdDbObjectId()) : found);

  // Fetched after setMaterialName, which may grow the list. The names are stored even when the
  // global material had to stand in, so a later call can resolve them again. Placement and
  // localMaterial are left as they are.
  kvnMaterialData& slot = slotAt(db, index);
  slot.groupName = groupName.toQString();
  slot.visibleName = visibleName.toQString();
  slot.iniName = slotIniName;
  slot.materialName = materialName;
  slot.category = category;
}

void kvnOCMaterialManager::addMaterialName(OdDbDatabase* db, int index, OdString visibleName, QString materialName,
  QString category, OdDbObjectId ownerId)
{
  addMaterialNameGroup(db, index, OdString(), OdString(), visibleName, materialName, category, ownerId);
}

void kvnOCMaterialManager::addMaterialNameEx(OdDbDatabase* db, int index, OdString iniName, OdString visibleName,
  QString materialName, QString category, OdDbObjectId ownerId)
{
  addMaterialNameGroup(db, index, iniName, OdString(), visibleName, materialName, category, ownerId);
}

void kvnOCMaterialManager::setMaterialName(int index, const OdDbObjectId& id)
{
  if (index < 0)
    return;
  // Repair comes before the list grows or changes, so it works on the slots as they were read.
  repairPending();
  slotAt(id.database(), index).materialId = id;
}

void kvnOCMaterialManager::getMaterialName(int index, QString& name) const
{
  repairPending();
  name = inRange(index) ? referenceOf(m_slots[size_t(index)].materialId) : QString();
  if (name.isEmpty())
    name = QStringLiteral("Global");
}

// Compares the texts getMaterialName gives. A search for "Global" therefore also finds the first
// slot whose reference text is empty, for instance one with a null id.
int kvnOCMaterialManager::findMaterialId(const QString& name) const
{
  for (int i = 0; i < getCount(); ++i) {
    QString slotName;
    getMaterialName(i, slotName);
    if (slotName == name)
      return i;
  }
  return -1;
}

// The setters change the text alone. materialId stays as it is until the slot is resolved again,
// for example by addMaterialNameGroup.
#define KVN_SLOT_TEXT_FIELD(Getter, Setter, field)                                 \
  void kvnOCMaterialManager::Getter(int index, QString& value) const                 \
  {                                                                                  \
    if (inRange(index))                                                              \
      value = m_slots[size_t(index)].field;                                          \
  }                                                                                  \
  void kvnOCMaterialManager::Setter(int index, const QString& value)                 \
  {                                                                                  \
    if (inRange(index))                                                              \
      m_slots[size_t(index)].field = value;                                          \
  }
KVN_SLOT_TEXT_FIELD(getIniName, setIniName, iniName)
KVN_SLOT_TEXT_FIELD(getGroupName, setGroupName, groupName)
KVN_SLOT_TEXT_FIELD(getVisibleName, setVisibleName, visibleName)
KVN_SLOT_TEXT_FIELD(getMaterialNameEx, setMaterialNameEx, materialName)
KVN_SLOT_TEXT_FIELD(getMaterialCategory, setMaterialCategory, category)
#undef KVN_SLOT_TEXT_FIELD

void kvnOCMaterialManager::getLocalMaterialFlag(int index, bool& flag) const
{
  if (inRange(index))
    flag = m_slots[size_t(index)].localMaterial;
}

void kvnOCMaterialManager::setData(int index, const double& rotation, const double& scaleX, const double& scaleY,
  const double& shiftX, const double& shiftY, const bool& mirrorX, const bool& mirrorY)
{
  if (!inRange(index))
    return;
  kvnMaterialData& slot = m_slots[size_t(index)];
  slot.rotation = rotation;
  slot.scaleX = scaleX;
  slot.scaleY = scaleY;
  slot.shiftX = shiftX;
  slot.shiftY = shiftY;
  slot.mirrorX = mirrorX;
  slot.mirrorY = mirrorY;
}

void kvnOCMaterialManager::getData(int index, double& rotation, double& scaleX, double& scaleY, double& shiftX,
  double& shiftY, bool& mirrorX, bool& mirrorY) const
{
  // The values for an index out of range come from the member initialisers of kvnMaterialData, so
  // defaults are changed there and not here.
  const kvnMaterialData fresh;
  const kvnMaterialData& slot = inRange(index) ? m_slots[size_t(index)] : fresh;
  rotation = slot.rotation;
  scaleX = slot.scaleX;
  scaleY = slot.scaleY;
  shiftX = slot.shiftX;
  shiftY = slot.shiftY;
  mirrorX = slot.mirrorX;
  mirrorY = slot.mirrorY;
}

void kvnOCMaterialManager::getMaterialData(int index, kvnMaterialData& data) const
{
  repairPending();
  if (inRange(index))
    data = m_slots[size_t(index)];
}

void kvnOCMaterialManager::getDescription(int index, QString& text)
{
  repairPending();
  if (!inRange(index))
    return;
  OdDbMaterialPtr material = openMaterial(m_slots[size_t(index)].materialId);
  if (material.isNull()) {
    // A copy, because addMaterialNameGroup rewrites the slot it is given. A slot without a
    // material name has nothing to resolve by and leaves text untouched.
    const kvnMaterialData slot = m_slots[size_t(index)];
    if (slot.materialName.isEmpty())
      return;
    OdDbDatabase* db = slot.materialId.database();
    addMaterialNameGroup(db ? db : consoleDatabase(), index, OdString::fromQString(slot.iniName),
      OdString::fromQString(slot.groupName), OdString::fromQString(slot.visibleName), slot.materialName,
      slot.category, OdDbObjectId());
    material = openMaterial(m_slots[size_t(index)].materialId);
    if (material.isNull())
      return;
  }
  text = material->description().toQString();
}

QString kvnOCMaterialManager::materialReference(const OdDbObjectId& materialId)
{
  return referenceOf(materialId);
}

QString kvnOCMaterialManager::privateMaterialName(const OdDbObjectId& materialId, const OdDbObjectId& ownerId)
{
  return referenceOf(materialId) + ownerSuffix(ownerId);
}

void kvnOCMaterialManager::setLocalMaterialFlag(OdDbDatabase* db, OdDbObjectId ownerId, int index, bool local)
{
  repairPending();
  if (!inRange(index))
    return;
  m_slots[size_t(index)].localMaterial = local;
  // Taken before the slot is resolved again: it holds the old material id for the removal and the
  // names for the new resolve.
  const kvnMaterialData slot = m_slots[size_t(index)];
  if (!local && !ownerId.isNull() && ownerId.database()) {
    // Only this owner's private copy leaves the dictionary: a shared
    // material that other entities use stays, and so does a copy that
    // another slot of this list still uses.
    bool usedElsewhere = false;
    for (size_t i = 0; i < m_slots.size(); ++i)
      usedElsewhere = usedElsewhere || (i != size_t(index) && m_slots[i].materialId == slot.materialId);
    OdDbDictionaryPtr dictionary = materialDictionary(ownerId.database(), OdDb::kForWrite);
    if (!usedElsewhere && !slot.materialId.isNull() && dictionary->has(slot.materialId)) {
      const QString entry = dictionary->nameAt(slot.materialId).toQString();
      // For an owner with handle 2F the entry must end in "_47" and have something before it.
      // "Concrete15" does not match and stays in the dictionary.
      if (entry.endsWith(ownerSuffix(ownerId)) && entry.size() > ownerSuffix(ownerId).size()) {
        dictionary->remove(slot.materialId);
        OdDbObjectPtr copy = slot.materialId.openObject(OdDb::kForWrite);
        if (!copy.isNull())
          copy->erase();
      }
    }
  }
  // Resolves the names anew, with the owner for a private copy or without one for the shared
  // material. The new flag survives, since addMaterialNameGroup does not touch localMaterial. A
  // choice remembered in the settings takes precedence over the slot's names here too.
  addMaterialNameGroup(db, index, OdString::fromQString(slot.iniName), OdString::fromQString(slot.groupName),
    OdString::fromQString(slot.visibleName), slot.materialName, slot.category, local ? ownerId : OdDbObjectId());
}

void kvnOCMaterialManager::saveMaterialsToIni() const
{
  if (m_iniSectionName.isEmpty())
    return;
  QSettings* settings = appSettings();
  if (!settings)
    return;
  // Names are saved and not ids, because an id is good for one drawing only, while a name can be
  // resolved in the next one.
  for (const kvnMaterialData& slot : m_slots) {
    if (slot.iniName.isEmpty())
      continue;
    const QString key = slotKey(m_iniSectionName, slot.iniName);
    settings->setValue(key + QStringLiteral("/name"), slot.materialName);
    settings->setValue(key + QStringLiteral("/category"), slot.category);
  }
}

// The order of the writes is the file layout, and dwgInFields must read in the same order. A new
// field needs a higher kFiledVersion and a version test in the reader, or older drawings are read
// out of step.
bool kvnOCMaterialManager::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(kFiledVersion);
  filer->wrInt32(OdInt32(getCount()));
  for (const kvnMaterialData& slot : m_slots) {
    filer->wrString(OdString::fromQString(slot.iniName));
    filer->wrString(OdString::fromQString(slot.materialName));
    filer->wrString(OdString::fromQString(slot.category));
    filer->wrString(OdString::fromQString(slot.groupName));
    filer->wrString(OdString::fromQString(slot.visibleName));
    // A null id is filed as a null handle, which the reader leaves as a null id for the repair to
    // deal with.
    filer->wrDbHandle(slot.materialId.isNull() ? OdDbHandle() : slot.materialId.getHandle());
    filer->wrDouble(slot.rotation);
    filer->wrDouble(slot.scaleX);
    filer->wrDouble(slot.scaleY);
    filer->wrDouble(slot.shiftX);
    filer->wrDouble(slot.shiftY);
    filer->wrBool(slot.mirrorX);
    filer->wrBool(slot.mirrorY);
    filer->wrBool(slot.localMaterial);
  }
  return true;
}

bool kvnOCMaterialManager::dwgInFields(OdDbDwgFiler* filer)
{
  // Slots are gathered here and swapped in at the end, so each early return leaves the current
  // list unchanged.
  std::vector<kvnMaterialData> read;
  // A clone filer reads into the copy what the source wrote: its handles name
  // materials of the source drawing, which remapMaterialIds then maps. The
  // translation pass afterwards reads the copy's own, remapped slots: their
  // handles are of the copy's drawing, the filer's.
  OdDbDatabase* db = filer->database();
  if (OdDbIdMapping* mapping = filer->idMapping())
    if (mapping->origDb() && filer->filerType() != OdDb::kIdXlateFiler)
      db = mapping->origDb();
  try {
    const OdInt32 version = filer->rdInt32();
    if (version < 1 || version > kFiledVersion || filer->filerStatus() != eOk)
      return false;
    const OdInt32 count = filer->rdInt32();
    // Each slot takes at least 40 bytes, so 400 bytes left allow a count of 10 and refuse 11. This
    // keeps a damaged count from reserving a huge list.
    if (count < 0 || OdUInt64(count) > filer->bytesLeft() / kLeastSlotBytes || filer->filerStatus() != eOk)
      return false;
    read.reserve(size_t(count));
    for (OdInt32 i = 0; i < count; ++i) {
      // Fields an older layout lacks keep their initial values. Layout 3, for example, holds
      // visibleName, handle, the five doubles, mirrorX and mirrorY; its names stay empty and
      // localMaterial false.
      kvnMaterialData slot;
      if (version >= 4) {
        slot.iniName = filer->rdString().toQString();
        slot.materialName = filer->rdString().toQString();
        slot.category = filer->rdString().toQString();
      }
      if (version >= 5)
        slot.groupName = filer->rdString().toQString();
      slot.visibleName = filer->rdString().toQString();
      if (version <= 2) {
        const QString reference = filer->rdString().toQString();
        slot.materialId = idFromReference(reference, db);
      } else {
        const OdDbHandle handle = filer->rdDbHandle();
        if (db && !handle.isNull())
          slot.materialId = db->getOdDbObjectId(handle, false);
      }
      slot.rotation = filer->rdDouble();
      slot.scaleX = filer->rdDouble();
      slot.scaleY = filer->rdDouble();
      slot.shiftX = filer->rdDouble();
      slot.shiftY = filer->rdDouble();
      slot.mirrorX = filer->rdBool();
      if (version >= 2)
        slot.mirrorY = filer->rdBool();
      if (version >= 6)
        slot.localMaterial = filer->rdBool();
      // Tested before the slot is added, so a stream that ends inside a slot fails the whole read.
      if (filer->filerStatus() != eOk)
        return false;
      read.push_back(slot);
    }
  } catch (const OdError&) {
    return false;
  }
  m_slots.swap(read);
  // While a drawing file is read its other objects are not there yet: the
  // slots are repaired when they are first used.
  m_pendingRepair = db;
  if (!isFileRead(filer))
    repairPending();
  return true;
}

void kvnOCMaterialManager::repairSlots()
{
  OdDbDatabase* db = m_pendingRepair;
  if (!db)
    return;
  // Cleared before the work starts, so the pass runs once per read and later repairPending calls
  // return at once.
  m_pendingRepair = nullptr;
  OdDbDictionaryPtr dictionary;
  for (kvnMaterialData& slot : m_slots) {
    if (!openMaterial(slot.materialId).isNull())
      continue;
    // Opened at the first slot that needs it; a list whose materials all open does not touch the
    // dictionary.
    if (dictionary.isNull())
      dictionary = materialDictionary(db, OdDb::kForRead);
    OdDbObjectId repaired;
    // The first name with a live entry wins. If there is no entry for materialName "Oak" but one
    // for iniName "Curb", the slot gets "Curb".
    for (const QString& name : { slot.materialName, slot.iniName, referenceOf(slot.materialId) }) {
      if (name.isEmpty())
        continue;
      const OdDbObjectId entry = dictionary->getAt(OdString::fromQString(name));
      if (!entry.isNull() && !entry.isErased()) {
        repaired = entry;
        break;
      }
    }
    slot.materialId = repaired.isNull() ? db->globalMaterialId() : repaired;
  }
}

void kvnOCMaterialManager::remapMaterialIds(OdDbIdMapping& mapping, bool ownerTranslated)
{
  // The repair must run while the ids still name the source drawing; after the loop they name the
  // destination.
  repairPending();
  OdDbDatabase* dest = mapping.destDb();
  if (!dest)
    return;
  OdDbDictionaryPtr dictionary = materialDictionary(dest, OdDb::kForWrite);
  for (kvnMaterialData& slot : m_slots) {
    const OdDbObjectId sourceId = slot.materialId;
    OdDbMaterialPtr source = openMaterial(sourceId);
    if (source.isNull()) {
      // An erased or missing material does not stop the copy.
      slot.materialId = dest->globalMaterialId();
      continue;
    }
    const OdString name = source->name();
    // A material of that name in the destination is used as it stands, even if its content
    // differs. It also means that two slots sharing one material make one copy: the second slot
    // finds the entry set by the first.
    OdDbObjectId target = dictionary->getAt(name);
    if (target.isNull() || target.isErased()) {
      OdDbObjectPtr copy = OdDbObject::cast(source->isA()->create());
      if (copy.isNull())
        continue;
      // The copy joins the destination before it is filled, so it has an id there when dwgIn runs.
      dest->addOdDbObject(copy);
      OdDbWblockCloneFilerPtr clone = OdDbWblockCloneFiler::createObject(&mapping);
      source->dwgOut(clone);
      // Writing leaves the filer at its end; without going back to the start, dwgIn would not read
      // what dwgOut wrote.
      clone->seek(0, OdDb::kSeekFromStart);
      copy->dwgIn(clone);
      target = dictionary->setAt(name, copy);
      copy->setOdDbObjectIdsInFlux();
      clone->defaultProcessReferences();
    }
    // Records the pair so that the mapping can lead other references from the source material to
    // its counterpart. It needs the old id, which is why sourceId was kept before the slot
    // changes.
    mapping.assign(OdDbIdPair(sourceId, target, true, true, ownerTranslated));
    slot.materialId = target;
  }
}
