/*
 * Holds DXF items as single, unlinked result buffers: keep and dwgIn fill the list, while dxfOut
 * and dwgOut write it in the order it has. Several lists can point to the same items, so linking
 * or altering a kept one is done on a copy from copyRb.
 */
#include "OdDbKeptDxfItems.h"

#include "OdDbXrecord.h"

void OdDbKeptDxfItems::keep(OdDbDxfFiler* pFiler)
{
  if (const OdResBuf* pItem = pFiler->currentItem())
    m_items.push_back(pItem->copyRb());
}

void OdDbKeptDxfItems::dxfOut(OdDbDxfFiler* pFiler) const
{
  for (const OdResBufPtr& p : m_items)
    pFiler->wrItem(p.get());
}

void OdDbKeptDxfItems::dwgOut(OdDbDwgFiler* pFiler) const
{
  OdResBufPtr pHead;
  OdResBuf* pTail = nullptr;
  for (const OdResBufPtr& p : m_items)
  {
    // Linking sets an item's next pointer, which would show in every list sharing it.
    OdResBufPtr pCopy = p->copyRb();
    OdResBuf::appendToChain(pHead, pTail, pCopy);
  }
  odDbWriteResBufChain(pFiler, pHead);
}

void OdDbKeptDxfItems::dwgIn(OdDbDwgFiler* pFiler)
{
  std::vector<OdResBufPtr> items;
  for (OdResBufPtr p = odDbReadResBufChain(pFiler); !p.isNull();)
  {
    // Taken before the link is cut, or the rest of the chain would be lost.
    OdResBufPtr pNext = p->next();
    p->setNext(OdResBufPtr());
    items.push_back(p);
    p = pNext;
  }
  m_items.swap(items);
}

const OdResBuf* OdDbKeptDxfItems::find(int groupCode) const
{
  for (const OdResBufPtr& p : m_items)
    if (p->restype() == groupCode)
      return p.get();
  return nullptr;
}

void OdDbKeptDxfItems::transformEmbedded(const OdGeMatrix3d& xform)
{
  bool embedded = false;
  for (OdResBufPtr& p : m_items)
  {
    const int code = p->restype();
    if (code == 101)
      embedded = true;
    if (!embedded || (code != 10 && code != 11 && code != 40 && code != 41 && code != 46))
      continue;
    // Kept items are shared by copies: the placed one is a new item.
    OdResBufPtr placed = p->copyRb();
    if (code == 10)
      placed->setPoint3d(xform * p->getPoint3d());
    else if (code == 11)
    {
      // A direction that xform flattens to zero has no normal, so the copy keeps its old value.
      OdGeVector3d v = xform * p->getVector3d();
      if (!v.isZeroLength())
        placed->setVector3d(v.normal());
    }
    else
      placed->setDouble(p->getDouble() * xform.scale());
    p = placed;
  }
}
