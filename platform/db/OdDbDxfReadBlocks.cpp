// Reading a DXF file: the BLOCKS section, each block with its entities.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
// ---- BLOCKS and ENTITIES ----
void DxfReader::makeBlocks(const Section& s)
{
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  size_t i = 0;
  // Each pass takes one BLOCK record up to and including its ENDBLK, so the record at the top must
  // be a BLOCK; a stray one between blocks goes to fail().
  while (i < s.records.size())
  {
    const Record& r = s.records[i];
    if (trimmed(r.name()) != "BLOCK")
      fail(r.line(), L"a block is expected here");
    OdString blockName = name(r);
    if (blockName.isEmpty())
      blockName = name(r, 3);
    // Older files spell the spaces in capitals.
    if (blockName.iCompare(L"*Model_Space") == 0)
      blockName = L"*Model_Space";
    else if (blockName.iCompare(L"*Paper_Space") == 0)
      blockName = L"*Paper_Space";
    // A name already in the table keeps its record, so a repeated BLOCK hands its entities to the
    // same one.
    OdDbObjectId block = pBlocks->getAt(blockName);
    if (block.isNull())
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
      if (pBlock->setName(blockName) != eOk)
        fail(r.line(), L"the block name \"" + blockName + L"\" is not allowed");
      block = pBlocks->add(pBlock);
    }
    {
      // This scope lets go of the pointer opened for write before entities() is given the block's
      // id.
      OdDbBlockTableRecordPtr pBlock = block.safeOpenObject(OdDb::kForWrite);
      const Tag* x = r.find(10, true);
      OdGePoint3d origin;
      if (x && pointAt(x, r.end, origin))
        pBlock->setOrigin(origin);
      const Tag* path = r.find(1, true);
      if (path && !trimmed(path->value).empty())
        pBlock->setPathName(text(path->value));
    }
    ++i;
    // With BLOCK at 5, two entities at 6 and 7 and ENDBLK at 8, first is 6 and i stops at 8:
    // entities() gets 6 up to, not including, 8.
    const size_t first = i;
    while (i < s.records.size() && trimmed(s.records[i].name()) != "ENDBLK")
      ++i;
    if (i >= s.records.size())
      fail(r.line(), L"the block \"" + blockName + L"\" does not end");
    entities(s.records, first, i, block);
    ++i;  // ENDBLK
  }
}
} // namespace OdDbDxfReading
