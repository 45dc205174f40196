/*
 * Keeps a numbered list of the outside files a drawing depends on and tells whether they have
 * changed on disk. Entries come from two sources: callers add them by hand, and a refresh collects
 * the images, textures, fonts, references and web lights the drawing names. Validation stores a
 * path, size, time and fingerprint as the baseline, and later checks compare the disk with that
 * baseline until updateEntry accepts the new state. A walk begins with iteratorInitialize, which
 * refreshes the list and sets the filters, and iteratorNext then steps by index.
 */
#include "OdFileDependencyManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbXRefMan.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <set>

namespace
{
bool sameName(const OdString& a, const OdString& b) { return a.iCompare(b) == 0; }

// One outside file a drawing names: its feature, name, graphics flag, the
// drawing whose folder it is found from and how many objects name it.
struct NamedFile
{
  OdString feature;
  OdString fileName;
  bool affectsGraphics = true;
  OdDbDatabase* pDb = nullptr;
  OdUInt32 count = 0;
};

// Collects the files named by one drawing and, on request, by its references. The map merges
// repeated names and the order vector remembers when each was first met, so that new entries are
// numbered in that order and not alphabetically.
struct DrawingFiles
{
  std::map<std::pair<OdString, OdString>, NamedFile> files;
  std::vector<std::pair<OdString, OdString>> order;  // first named first
  std::set<OdDbDatabase*> seen;

  void add(const OdChar* feature, const OdString& fileName, bool graphics, OdDbDatabase* pDb)
  {
    if (fileName.isEmpty())
      return;
    OdString lower = fileName;
    lower.makeLower();
    // The key ignores the case of the file name. If the host names "Logo.png" and a reference
    // names "LOGO.PNG" as images, they become one file with a count of 2 that keeps the first
    // spelling and the first drawing.
    const auto key = std::make_pair(OdString(feature), lower);
    auto it = files.find(key);
    if (it == files.end())
    {
      it = files.emplace(key, NamedFile{OdString(feature), fileName, graphics, pDb, 0}).first;
      order.push_back(key);
    }
    ++it->second.count;
  }

  // "txt", the built-in font every new drawing's standard style names, is no outside file.
  void addFont(const OdString& fileName, OdDbDatabase* pDb)
  {
    if (fileName.iCompare(OD_T("txt")) != 0 && fileName.iCompare(OD_T("txt.shx")) != 0)
      add(OD_T("kvn:Font"), fileName, true, pDb);
  }

  void mapFile(const OdDbMaterialMap& map, OdDbDatabase* pDb)
  {
    if (map.source() == OdDbMaterialMap::kFile)
      add(OD_T("kvn:Texture"), map.sourceFileName(), true, pDb);
  }

  // The drawing's files; with xrefs the loaded references' drawings, each once.
  void walk(OdDbDatabase* pDb, bool xrefs, int depth)
  {
    // The seen set visits a drawing once even when references are shared or circular, and the
    // depth limit bounds the recursion. A null database is accepted and contributes nothing.
    if (!pDb || depth > 32 || !seen.insert(pDb).second)
      return;
    if (OdDbDictionaryPtr named = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject()))
      if (OdDbDictionaryPtr images = OdDbDictionary::cast(named->getAt(OD_T("ACAD_IMAGE_DICT")).openObject()))
        for (OdDbDictionaryIteratorPtr it = images->newIterator(); !it->done(); it->next())
          if (OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(it->objectId().openObject()))
            add(OD_T("kvn:Image"), def->sourceFileName(), true, pDb);
    if (OdDbDictionaryPtr materials = OdDbDictionary::cast(pDb->getMaterialDictionaryId(false).openObject()))
      for (OdDbDictionaryIteratorPtr it = materials->newIterator(); !it->done(); it->next())
        if (OdDbMaterialPtr material = OdDbMaterial::cast(it->objectId().openObject()))
        {
          OdDbMaterialColor color;
          OdDbMaterialMap map;
          double value = 0;
          material->diffuse(color, map);
          mapFile(map, pDb);
          material->specular(color, map, value);
          mapFile(map, pDb);
          material->reflection(map);
          mapFile(map, pDb);
          material->opacity(value, map);
          mapFile(map, pDb);
          material->bump(map);
          mapFile(map, pDb);
          material->refraction(value, map);
          mapFile(map, pDb);
        }
    if (OdDbSymbolTablePtr styles = OdDbSymbolTable::cast(pDb->getTextStyleTableId().openObject()))
      for (OdDbSymbolTableIteratorPtr it = styles->newIterator(); !it->done(); it->step())
        if (OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(it->getRecordId().openObject()))
        {
          addFont(style->fileName(), pDb);
          addFont(style->bigFontFileName(), pDb);
        }
    OdDbSymbolTablePtr blocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject());
    if (blocks.isNull())
      return;
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
      if (block.isNull())
        continue;
      if (block->isFromExternalReference())
      {
        // The reference itself is listed whether or not its drawing is walked. Its block is not
        // searched for lights here; its contents are reached only through its own database.
        add(OD_T("kvn:XRef"), block->pathName(), true, pDb);
        if (xrefs)
          walk(OdDbXRefMan::xrefDatabase(block.get()), xrefs, depth + 1);
        continue;
      }
      for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
        if (OdDbLightPtr light = OdDbLight::cast(e->objectId().openObject()))
          if (light->lightType() == OdDbLight::kWebLight)
            add(OD_T("kvn:WebLight"), light->webFile(), false, pDb);
    }
  }
};
} // namespace

// Ignores case in both feature and name. It returns 0 for no match, so 0 must never be handed out
// as an index.
OdUInt32 OdFileDependencyManager::findEntry(const OdString& feature, const OdString& fileName) const
{
  for (const auto& entry : m_entries)
    if (sameName(entry.second.m_Feature, feature) && sameName(entry.second.m_FileName, fileName))
      return entry.first;
  return 0;
}

OdUInt32 OdFileDependencyManager::createEntry(const OdString& feature, const OdString& fileName,
                                              bool affectsGraphics, bool noIncrement)
{
  // Returns 0 when either part is empty and adds no entry.
  if (feature.isEmpty() || fileName.isEmpty())
    return 0;
  if (const OdUInt32 index = findEntry(feature, fileName))
  {
    OdFileDependencyInfo& info = m_entries[index];
    if (!noIncrement)
      ++info.m_nReferenceCount;
    // The graphics flag can only be switched on here, so a later caller passing false does not
    // undo an earlier true.
    info.m_bAffectsGraphics = info.m_bAffectsGraphics || affectsGraphics;
    return index;
  }
  const OdUInt32 index = m_nextIndex++;
  OdFileDependencyInfo& info = m_entries[index];
  info.m_Feature = feature;
  info.m_FileName = fileName;
  info.m_bAffectsGraphics = affectsGraphics;
  info.m_nIndex = index;
  // A new entry starts at 1 even with noIncrement, which matters only for an entry that already
  // exists.
  info.m_nReferenceCount = 1;
  validate(info);
  return index;
}

OdResult OdFileDependencyManager::eraseEntry(OdUInt32 index, bool forceRemove)
{
  auto it = m_entries.find(index);
  if (it == m_entries.end())
    return eInvalidIndex;
  // Each call gives back one reference. An entry with a count of 3 needs three calls to disappear,
  // or a single one with forceRemove.
  if (forceRemove || it->second.m_nReferenceCount <= 1)
    m_entries.erase(it);
  else
    --it->second.m_nReferenceCount;
  return eOk;
}

OdResult OdFileDependencyManager::eraseEntry(const OdString& feature, const OdString& fileName, bool forceRemove)
{
  const OdUInt32 index = findEntry(feature, fileName);
  return index ? eraseEntry(index, forceRemove) : eKeyNotFound;
}

OdResult OdFileDependencyManager::getEntry(OdUInt32 index, OdFileDependencyInfo& info, bool useCachedInfo)
{
  auto it = m_entries.find(index);
  if (it == m_entries.end())
    return eInvalidIndex;
  // The flag is set on the stored entry before the copy is taken, so the caller's copy carries it
  // too. The stored fingerprint is left alone, and the file goes on counting as modified until
  // updateEntry is called.
  if (!useCachedInfo)
    it->second.m_bIsModified = isModified(it->second);
  info = it->second;
  if (!useCachedInfo)
  {
    // What the disk holds now, without making it the entry's new state.
    validate(info);
  }
  return eOk;
}

OdResult OdFileDependencyManager::getEntry(const OdString& feature, const OdString& fileName,
                                           OdFileDependencyInfo& info, bool useCachedInfo)
{
  const OdUInt32 index = findEntry(feature, fileName);
  return index ? getEntry(index, info, useCachedInfo) : eKeyNotFound;
}

OdResult OdFileDependencyManager::updateEntry(OdUInt32 index)
{
  auto it = m_entries.find(index);
  if (it == m_entries.end())
    return eInvalidIndex;
  // Makes the present state of the disk the new baseline, against which later changes are
  // measured.
  validate(it->second);
  it->second.m_bIsModified = false;
  return eOk;
}

// Fills in the disk details of an entry. The source drawing is found through m_nIndex, so the
// index and m_sources have to be set before this is called.
void OdFileDependencyManager::validate(OdFileDependencyInfo& info) const
{
  OdString found;
  // A reference's files are looked for beside its drawing first.
  const auto drawing = m_sources.find(info.m_nIndex);
  // Applies only to relative names of files that came from a reference; an absolute name goes
  // straight to the general search.
  if (drawing != m_sources.end() && QFileInfo(info.m_FileName.toQString()).isRelative())
  {
    const QString beside =
      QFileInfo(drawing->second.toQString()).absoluteDir().filePath(info.m_FileName.toQString());
    if (QFileInfo(beside).isFile())
      found = OdString::fromQString(beside);
  }
  OdDbHostAppServices* pServices = m_pDb ? m_pDb->appServices() : nullptr;
  // The host's search is used when there is a database with services. Otherwise the name is tried
  // as it stands, relative to the current directory.
  if (found.isEmpty() && pServices)
    found = pServices->findFile(info.m_FileName, m_pDb);
  else if (found.isEmpty() && QFileInfo(info.m_FileName.toQString()).isFile())
    found = info.m_FileName;
  info.m_bValidated = true;
  if (found.isEmpty())
  {
    // A file that is not found still counts as validated, with empty paths and an empty
    // fingerprint. That lets isModified notice when it appears later.
    info.m_FullFileName = info.m_FoundPath = info.m_Fingerprint = OdString();
    info.m_nFileSize = info.m_nTimeStamp = 0;
    return;
  }
  const QFileInfo file(found.toQString());
  info.m_FullFileName = OdString::fromQString(file.absoluteFilePath());
  info.m_FoundPath = OdString::fromQString(file.absolutePath());
  // The size field is 32 bits wide, so a file of 3000000000 bytes is stored as 2147483647. The
  // fingerprint below uses the full size.
  info.m_nFileSize = static_cast<OdInt32>(qMin<qint64>(file.size(), std::numeric_limits<OdInt32>::max()));
  info.m_nTimeStamp = static_cast<OdInt32>(file.lastModified().toSecsSinceEpoch());
  info.m_Fingerprint = OdString::fromQString(QStringLiteral("%1:%2").arg(file.size()).arg(info.m_nTimeStamp));
}

bool OdFileDependencyManager::isModified(const OdFileDependencyInfo& info) const
{
  // Works on a copy so that the baseline is preserved. A file that vanished, or is now found in
  // another folder, counts as modified; one that was missing and still is does not.
  OdFileDependencyInfo now = info;
  validate(now);
  return now.m_Fingerprint != info.m_Fingerprint || now.m_FullFileName != info.m_FullFileName;
}

// Brings the entries found in the drawing up to date. Those added through createEntry are not in
// m_drawingEntries and are left alone.
void OdFileDependencyManager::refreshFromDrawing(bool walkXRefTree)
{
  DrawingFiles named;
  named.walk(m_pDb, walkXRefTree, 0);
  // Files the drawing no longer names go; the others keep their index.
  for (auto it = m_drawingEntries.begin(); it != m_drawingEntries.end();)
  {
    // A file still named keeps its index, so indexes held by callers stay valid across refreshes.
    if (named.files.count(it->first))
    {
      ++it;
      continue;
    }
    m_entries.erase(it->second);
    m_sources.erase(it->second);
    it = m_drawingEntries.erase(it);
  }
  for (const auto& key : named.order)
  {
    const NamedFile& file = named.files[key];
    OdUInt32& index = m_drawingEntries[key];
    // A key seen for the first time gets a zero from the map, which is the sign to assign the next
    // index.
    if (!index)
      index = m_nextIndex++;
    OdFileDependencyInfo& info = m_entries[index];
    const OdString source = file.pDb == m_pDb ? OdString() : file.pDb->getFilename();
    const auto known = m_sources.find(index);
    // The previous source has to be read before m_sources is changed below, or a move from one
    // drawing to another would go unnoticed.
    const OdString before = known == m_sources.end() ? OdString() : known->second;
    // Only a new entry, a changed spelling or a changed source is validated again. Validating
    // every entry would replace the baseline at each refresh and hide the changes a modified-only
    // walk looks for.
    const bool fresh = info.m_nIndex == 0 || info.m_FileName != file.fileName || before != source;
    info.m_Feature = file.feature;
    info.m_FileName = file.fileName;
    info.m_bAffectsGraphics = file.affectsGraphics;
    info.m_nIndex = index;
    info.m_nReferenceCount = file.count;
    if (source.isEmpty())
      m_sources.erase(index);
    else
      m_sources[index] = source;
    if (fresh)
      validate(info);
  }
}

void OdFileDependencyManager::iteratorInitialize(const OdString& feature, bool modifiedOnly, bool affectsGraphicsOnly,
                                                 bool walkXRefTree)
{
  // The refresh comes first so that the walk sees the files the drawing names now.
  refreshFromDrawing(walkXRefTree);
  m_walkFeature = feature;
  m_walkModified = modifiedOnly;
  m_walkGraphics = affectsGraphicsOnly;
  m_walkLast = 0;
}

OdUInt32 OdFileDependencyManager::iteratorNext()
{
  // Resumes from the last index, not from a stored iterator, so entries may be erased between
  // calls. With entries 1, 2 and 5 and a last index of 2, the next candidate is 5.
  for (auto it = m_entries.upper_bound(m_walkLast); it != m_entries.end(); ++it)
  {
    m_walkLast = it->first;
    const OdFileDependencyInfo& info = it->second;
    if (!m_walkFeature.isEmpty() && !sameName(info.m_Feature, m_walkFeature))
      continue;
    if (m_walkGraphics && !info.m_bAffectsGraphics)
      continue;
    // Tested last because it goes to the disk, which the two cheaper filters can spare.
    if (m_walkModified && !isModified(info))
      continue;
    return it->first;
  }
  // Parks the walk on the highest index, so further calls keep returning 0 until a higher index is
  // added or the walk is started again.
  m_walkLast = m_entries.empty() ? m_walkLast : m_entries.rbegin()->first;
  return 0;
}
