// Modeller data into a DXF file: converted to the file's generation, and the
// ACDSDATA section.
#include "OdDbDxfModellerWrite.h"

#include "OdDbDxfWriter.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"

#include <algorithm>

namespace
{
OdUInt64 handleOf(const OdDbObject* pObj)
{
  return pObj->objectId().getHandle().value();
}
} // namespace

namespace OdDbDxfWriting
{
bool ModellerData::convert(const OdDbObject* pObj, const OdDbProxyData& d, OdDbDxfModeller::Items& converted)
{
  OdDbDxfModeller::Geometry g;
  if (!pObj->isKindOf(OdDbEntity::desc()) || !OdDbDxfModeller::geometryOf(d.dxfItems, g))
    return false;
  std::string why;
  std::vector<OdUInt8> sab;
  std::vector<std::string> lines;
  if (!m_ac1015 && g.text && !g.linked)
  {
    if (!OdDbDxfModeller::decodedLines(d.dxfItems, g.from, g.to, lines))
      why = "its text is not encoded as DXF encodes it";
    else if (OdDbDxfModeller::sabOfSat(lines, sab, why))
    {
      converted = OdDbDxfModeller::withLink(d.dxfItems, g, handleOf(pObj));
      m_madeDs.emplace_back(handleOf(pObj), std::move(sab));
      return true;
    }
  }
  else if (m_ac1015 && g.text && !g.linked && OdDbDxfModeller::caretsSpaced(d.dxfItems, g.from, g.to))
  {
    // Text a binary file gave, spelled as text files spell it.
    if (!OdDbDxfModeller::decodedLines(d.dxfItems, g.from, g.to, lines))
      return false;
    converted = OdDbDxfModeller::withText(d.dxfItems, g, lines);
    return true;
  }
  else if (m_ac1015 && g.linked && !g.text)
  {
    const auto& records = m_pImpl->m_dsRecords;
    if (!m_recordsIndexed)
    {
      for (size_t i = 0; i < records.size(); ++i)
        m_recordsOf.emplace(records[i].pEntity, i);
      m_recordsIndexed = true;
    }
    // The first of the entity's records, in the drawing's order, that gives SAB data.
    const auto named = m_recordsOf.equal_range(OdDbObjectOpener::stub(pObj));
    std::vector<size_t> ofEntity;
    for (auto it = named.first; it != named.second; ++it)
      ofEntity.push_back(it->second);
    std::sort(ofEntity.begin(), ofEntity.end());
    if (std::none_of(ofEntity.begin(), ofEntity.end(),
                     [&](size_t i) { return OdDbDxfModeller::sabOfDsRecord(records[i].items, sab); }))
      return false;
    if (OdDbDxfModeller::satOfSab(sab.data(), sab.size(), lines, why))
    {
      converted = OdDbDxfModeller::withText(d.dxfItems, g, lines);
      return true;
    }
  }
  else
    return false;
  if (!m_unconverted++)
    m_firstUnconverted = OdString().format(L"the %ls %llX: ", d.originalDxfName.c_str(),
                                           static_cast<unsigned long long>(handleOf(pObj))) +
                         OdString(why.c_str());
  return false;
}

void ModellerData::writeSection(TextFiler& f) const
{
  if (m_ac1015)
    return;
  const auto records = m_pImpl->dsRecordsWith([](const OdDbStub* p) { return !p->isErased(); });
  if (records.empty() && m_madeDs.empty())
    return;
  f.beginSection("ACDSDATA");
  // The records of modeller data converted from text follow, under the
  // drawing's schema of such data, or all under the section's own head.
  std::string schema;
  if (records.empty())
    for (const auto& item : OdDbDxfModeller::dsSectionHead())
      f.spelled(item.first, item.second);
  for (const OdDbDatabaseImpl::KeptDsRecord* pRecord : records)
  {
    for (const auto& item : pRecord->items)
      f.spelled(item.first, item.second);
    if (schema.empty())
      schema = OdDbDxfModeller::dsSchemaOf(pRecord->items);
  }
  OdDbDxfModeller::Items made;
  for (const auto& data : m_madeDs)
    OdDbDxfModeller::dsRecord(schema.empty() ? "1" : schema, data.first, data.second, made);
  for (const auto& item : made)
    f.spelled(item.first, item.second);
  f.endSection();
}

bool ModellerData::textConverts(OdDbDatabase* pDb, OdString& why)
{
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject());
  if (pBlocks.isNull())
    return true;
  for (OdDbSymbolTableIteratorPtr b = pBlocks->newIterator(); !b->done(); b->step())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(b->getRecord().get());
    if (pBlock.isNull())
      continue;
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      const OdDbProxyEntity* pProxy = pEnt.isNull() || !pEnt->isAProxy() ? nullptr
                                                                         : dynamic_cast<const OdDbProxyEntity*>(pEnt.get());
      if (!pProxy || !pProxy->proxyData().fromDxf)
        continue;
      const OdDbProxyData& d = pProxy->proxyData();
      OdDbDxfModeller::Geometry g;
      if (!OdDbDxfModeller::geometryOf(d.dxfItems, g) || !g.text || g.linked)
        continue;
      std::vector<std::string> lines;
      std::vector<OdUInt8> sab;
      std::string fault = "its text is not encoded as DXF encodes it";
      if (OdDbDxfModeller::decodedLines(d.dxfItems, g.from, g.to, lines) && OdDbDxfModeller::sabOfSat(lines, sab, fault))
        continue;
      why = OdString().format(L"the %ls %llX: ", d.originalDxfName.c_str(),
                              static_cast<unsigned long long>(handleOf(pProxy))) +
            OdString(fault.c_str());
      return false;
    }
  }
  return true;
}

void ModellerData::warnUnconverted(OdDbDatabase* pDb) const
{
  if (m_unconverted && pDb->appServices())
    pDb->appServices()->warning(
      OdString().format(L"DXF: the modeller data of %llu entities written as the drawing has it, in the form of the "
                        L"other generation of DXF (not converted: %ls)",
                        static_cast<unsigned long long>(m_unconverted), m_firstUnconverted.c_str()));
}
} // namespace OdDbDxfWriting
