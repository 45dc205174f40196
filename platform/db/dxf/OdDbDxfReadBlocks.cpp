// Reading a DXF file: the BLOCKS section, each block with its entities.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
// ---- BLOCKS and ENTITIES ----
void DxfReader::makeBlocks(const Section& s)
{
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  size_t i = 0;
  while (i < s.records.size())
  {
    const Record& r = s.records[i];
    if (trimmed(r.name()) != "BLOCK")
    {
      // Entities out of any block: passed over up to the next block.
      const size_t from = i;
      while (i < s.records.size() && trimmed(s.records[i].name()) != "BLOCK")
        ++i;
      repaired(r.line(), "records outside a block skipped",
               OdString().format(L"%u records outside a block", unsigned(i - from)));
      continue;
    }
    OdString blockName = name(r);
    if (blockName.isEmpty())
      blockName = name(r, 3);
    if (blockName.isEmpty())
    {
      // Named by the block record that owns it, else given a name.
      const Tag* owner = r.owner();
      OdDbBlockTableRecordPtr pOwner =
        OdDbBlockTableRecord::cast(owner ? idOf(parseHex(owner->value())).openObject() : OdDbObjectPtr());
      blockName = pOwner.isNull() ? usableName(OdString(), true, r.line(), "BLOCK") : pOwner->getName();
    }
    // Older files spell the spaces in capitals, R12 files with "$" (which
    // other readers take for the spaces too).
    if (blockName.iCompare(L"*Model_Space") == 0 || blockName.iCompare(L"$Model_Space") == 0)
      blockName = L"*Model_Space";
    else if (blockName.iCompare(L"*Paper_Space") == 0 || blockName.iCompare(L"$Paper_Space") == 0)
      blockName = L"*Paper_Space";
    OdDbObjectId block = pBlocks->getAt(blockNameOf(blockName));
    if (block.isNull())
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
      const OdString fileName = blockName;
      blockName = usableName(blockName, true, r.line(), "BLOCK");
      block = pBlocks->getAt(blockName);
      if (block.isNull())
      {
        if (pBlock->setName(blockName) != eOk)
          fail(r.line(), L"the block name \"" + blockName + L"\" is not allowed");
        block = pBlocks->add(pBlock);
      }
      blockRenamed(fileName, OdDbSymbolTable::recordName(block));
    }
    {
      OdDbBlockTableRecordPtr pBlock = block.safeOpenObject(OdDb::kForWrite);
      try
      {
        const Tag* x = r.find(10, true);
        OdGePoint3d origin;
        if (x && pointAt(x, r.end, origin))
          pBlock->setOrigin(origin);
        const Tag* path = r.find(1, true);
        if (path && !trimmed(path->value()).empty())
          pBlock->setPathName(text(path->value()));
      }
      catch (const OdError& e)
      {
        repaired(r.line(), "block origins left out", faultOf(e));
      }
    }
    ++i;
    const size_t first = i;
    while (i < s.records.size() && trimmed(s.records[i].name()) != "ENDBLK")
      ++i;
    if (i >= s.records.size())
      repaired(r.line(), "blocks without their end read", L"the block \"" + blockName + L"\" does not end");
    entities(s.records, first, i, block);
    ++i;  // ENDBLK
  }
}
} // namespace OdDbDxfReading
