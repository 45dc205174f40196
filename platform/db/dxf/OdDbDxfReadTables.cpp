// Reading a DXF file: the TABLES section, whose records merge with those of a new drawing.
#include "OdDbDxfReader.h"

#include "OdDbDimStyleTableRecord.h"

namespace OdDbDxfReading
{
// ---- TABLES ----
namespace
{
// Joins kind and upper-cased name into one key, so lookups ignore the name's case: LAYER and
// "Walls" give "LAYER", a line feed, "WALLS". The kind keeps equal names of different tables
// apart.
std::wstring renamedKey(std::string_view kind, const OdString& name)
{
  OdString upper = name;
  upper.makeUpper();
  return std::wstring(kind.begin(), kind.end()) + L'\n' + upper.c_str();
}
} // namespace

// Keeps a pair only when the two names differ by more than case; a file name that is empty or was
// kept needs no entry, since recordNameOf returns it as it stands.
void DxfReader::recordRenamed(std::string_view kind, const OdString& fileName, const OdString& madeName)
{
  if (fileName.isEmpty() || fileName.iCompare(madeName) == 0)
    return;
  // A second record of the same kind and file name overwrites the first one's entry.
  m_renamedRecords[renamedKey(kind, fileName)] = madeName;
  if (!anyRenamed(kind))
    m_renamedKinds.emplace_back(kind);
}

OdString DxfReader::recordNameOf(std::string_view kind, const OdString& fileName) const
{
  // Spares building a key for kinds without any renamed record.
  if (!anyRenamed(kind))
    return fileName;
  const auto it = m_renamedRecords.find(renamedKey(kind, fileName));
  return it == m_renamedRecords.end() ? fileName : it->second;
}

// The match is exact, case included. An unknown name gives a null id, on which makeTables passes
// over that table's records.
OdDbObjectId DxfReader::tableOf(std::string_view name) const
{
  if (name == "VPORT") return m_pDb->getViewportTableId();
  if (name == "LTYPE") return m_pDb->getLinetypeTableId();
  if (name == "LAYER") return m_pDb->getLayerTableId();
  if (name == "STYLE") return m_pDb->getTextStyleTableId();
  if (name == "VIEW") return m_pDb->getViewTableId();
  if (name == "UCS") return m_pDb->getUCSTableId();
  if (name == "APPID") return m_pDb->getRegAppTableId();
  if (name == "DIMSTYLE") return m_pDb->getDimStyleTableId();
  if (name == "BLOCK_RECORD") return m_pDb->getBlockTableId();
  return OdDbObjectId();
}

void DxfReader::makeTables(const Section& s)
{
  // Carries over from record to record: set at TABLE, cleared at ENDTAB.
  OdDbObjectId table;
  for (const Record& r : s.records)
  {
    const std::string_view kind = trimmed(r.name());
    if (kind == "TABLE")
    {
      const Tag* nameTag = r.find(2, true);
      table = nameTag ? tableOf(trimmed(nameTag->value())) : OdDbObjectId();
      if (!table.isNull())
      {
        // The file's handle for the table now leads to the drawing's own table; no second table is
        // made.
        map(handleOf(r), table, r.line());
        m_unreadOwners.emplace_back(r, table);
      }
      continue;
    }
    if (kind == "ENDTAB")
    {
      table = OdDbObjectId();
      continue;
    }
    // Done before the null test below, so it holds outside a known table too. It stores the file's
    // name, not recordName, and emplace keeps the first block for a repeated layout handle.
    if (kind == "BLOCK_RECORD")
      if (const Tag* layout = r.find(340, true))
        m_blockOfLayout.emplace(parseHex(layout->value()), name(r));
    if (table.isNull())
      continue;  // a table this drawing has not: passed over
    const bool anonymous = kind == "BLOCK_RECORD" || kind == "VPORT";
    const OdString recordName = usableName(name(r), anonymous, r.line(), kind);
    OdDbSymbolTablePtr pTable = table.safeOpenObject(OdDb::kForWrite);
    // A record already there is reused, be it the new drawing's or one added earlier in this loop.
    OdDbObjectId id = pTable->getAt(recordName);
    const bool merged = !id.isNull();
    if (!merged)
    {
      OdDbSymbolTableRecordPtr pRec = OdDbSymbolTableRecord::cast(pTable->recordClass()->create());
      if (pRec.isNull())
        fail(r.line(), L"a record of an unknown table");
      // Named before it is added: on failure the table is unchanged, and no handle is mapped nor
      // anything queued.
      if (pRec->setName(recordName) != eOk)
      {
        // What names it names nothing.
        repaired(r.line(), std::string(kind) + " records skipped", L"the record name \"" + recordName + L"\" is not allowed");
        continue;
      }
      id = pTable->add(pRec);
    }
    // What names the record by the file's name finds it by the name it was given.
    recordRenamed(kind, name(r), OdDbSymbolTable::recordName(id));
    map(handleOf(r), id, r.line());
    m_pending.push_back(Pending(r, id, 0, merged));
  }
}

// Files before R13 have no DIMDEC: their dimensions show the linear units'
// precision, which the drawing and its dimension styles take.
void DxfReader::olderDimensionPrecision()
{
  // Compared as text: "AC1009" sorts before "AC1012".
  if (m_version >= "AC1012")
    return;
  // Clamped to 0 to 8: 12 becomes 8, -1 becomes 0.
  const OdUInt16 precision = static_cast<OdUInt16>(std::min<int>(std::max<int>(m_pDb->getLUPREC(), 0), 8));
  m_pDb->setDIMDEC(precision);
  OdDbSymbolTablePtr pStyles = OdDbSymbolTable::cast(m_pDb->getDimStyleTableId().openObject());
  for (OdDbSymbolTableIteratorPtr it = pStyles.isNull() ? OdDbSymbolTableIteratorPtr() : pStyles->newIterator();
       !it.isNull() && !it->done(); it->step())
    if (OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::cast(it->getRecord(OdDb::kForWrite)))
      pStyle->setDimdec(precision);
}
} // namespace OdDbDxfReading
