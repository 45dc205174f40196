#include "OdFileDependencyManager.h"

#include "OdDbHostAppServices.h"

#include <QDateTime>
#include <QFileInfo>

namespace
{
bool sameName(const OdString& a, const OdString& b) { return a.iCompare(b) == 0; }
}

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
  if (feature.isEmpty() || fileName.isEmpty())
    return 0;
  if (const OdUInt32 index = findEntry(feature, fileName))
  {
    OdFileDependencyInfo& info = m_entries[index];
    if (!noIncrement)
      ++info.m_nReferenceCount;
    info.m_bAffectsGraphics = info.m_bAffectsGraphics || affectsGraphics;
    return index;
  }
  const OdUInt32 index = m_nextIndex++;
  OdFileDependencyInfo& info = m_entries[index];
  info.m_Feature = feature;
  info.m_FileName = fileName;
  info.m_bAffectsGraphics = affectsGraphics;
  info.m_nIndex = index;
  info.m_nReferenceCount = 1;
  validate(info);
  return index;
}

OdResult OdFileDependencyManager::eraseEntry(OdUInt32 index, bool forceRemove)
{
  auto it = m_entries.find(index);
  if (it == m_entries.end())
    return eInvalidIndex;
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
  validate(it->second);
  it->second.m_bIsModified = false;
  return eOk;
}

void OdFileDependencyManager::validate(OdFileDependencyInfo& info) const
{
  OdString found;
  OdDbHostAppServices* pServices = m_pDb ? m_pDb->appServices() : nullptr;
  if (pServices)
    found = pServices->findFile(info.m_FileName, m_pDb);
  else if (QFileInfo(info.m_FileName.toQString()).isFile())
    found = info.m_FileName;
  info.m_bValidated = true;
  if (found.isEmpty())
  {
    info.m_FullFileName = info.m_FoundPath = info.m_Fingerprint = OdString();
    info.m_nFileSize = info.m_nTimeStamp = 0;
    return;
  }
  const QFileInfo file(found.toQString());
  info.m_FullFileName = OdString::fromQString(file.absoluteFilePath());
  info.m_FoundPath = OdString::fromQString(file.absolutePath());
  info.m_nFileSize = static_cast<OdInt32>(file.size());
  info.m_nTimeStamp = static_cast<OdInt32>(file.lastModified().toSecsSinceEpoch());
  info.m_Fingerprint = OdString::fromQString(QStringLiteral("%1:%2").arg(file.size()).arg(info.m_nTimeStamp));
}

bool OdFileDependencyManager::isModified(const OdFileDependencyInfo& info) const
{
  OdFileDependencyInfo now = info;
  validate(now);
  return now.m_Fingerprint != info.m_Fingerprint || now.m_FullFileName != info.m_FullFileName;
}

void OdFileDependencyManager::iteratorInitialize(const OdString& feature, bool modifiedOnly, bool affectsGraphicsOnly,
                                                 bool /*walkXRefTree*/)
{
  m_walkFeature = feature;
  m_walkModified = modifiedOnly;
  m_walkGraphics = affectsGraphicsOnly;
  m_walkLast = 0;
}

OdUInt32 OdFileDependencyManager::iteratorNext()
{
  for (auto it = m_entries.upper_bound(m_walkLast); it != m_entries.end(); ++it)
  {
    m_walkLast = it->first;
    const OdFileDependencyInfo& info = it->second;
    if (!m_walkFeature.isEmpty() && !sameName(info.m_Feature, m_walkFeature))
      continue;
    if (m_walkGraphics && !info.m_bAffectsGraphics)
      continue;
    if (m_walkModified && !isModified(info))
      continue;
    return it->first;
  }
  m_walkLast = m_entries.empty() ? m_walkLast : m_entries.rbegin()->first;
  return 0;
}
