/*
 * Implements the list's linking, ownership and numbering. The push methods go through
 * insertBefore, which takes a reference and a registry id in adopt before linkBetween sets the
 * links and the count. Both remove and detach go through unlink and differ in what they do with
 * the list's reference. Nothing checks that a node belongs to the list it is passed to, so callers
 * must guarantee it.
 */
#include "CBVList2Link.h"

#include <utility>

CBVVirtualPointerManager::CBVVirtualPointerManager()
{
  m_map.reserve(1024);
  m_map.max_load_factor(0.25f);
}

int CBVVirtualPointerManager::registerObject(CBVList2LinkObject* node)
{
  // Id 0 means not numbered yet; a node that has an id keeps it and the call returns 0.
  if (!node || node->id() != 0)
    return 0;
  const int id = ++m_lastId;
  node->setId(id);
  m_map.emplace(id, node);
  return id;
}

void CBVVirtualPointerManager::unregisterObject(CBVList2LinkObject* node)
{
  if (node && node->id() != 0)
    m_map.erase(node->id());
}

CBVList2LinkObject* CBVVirtualPointerManager::find(int id) const
{
  auto it = m_map.find(id);
  return it == m_map.end() ? nullptr : it->second;
}

void CBVList2Link::adopt(CBVList2LinkObject* node)
{
  node->addRef();
  if (m_registry)
    m_registry->registerObject(node);
}

void CBVList2Link::linkBetween(CBVList2LinkObject* node, CBVList2LinkObject* p, CBVList2LinkObject* n)
{
  node->setPrev(p);
  node->setNext(n);
  if (p)
    p->setNext(node);
  else
    m_head = node;
  if (n)
    n->setPrev(node);
  else
    m_tail = node;
  ++m_count;
}

// On an empty list m_head is null, so this becomes an append, which is the same thing there.
bool CBVList2Link::pushFront(CBVList2LinkObject* node) { return insertBefore(node, m_head); }

bool CBVList2Link::pushBack(CBVList2LinkObject* node) { return insertBefore(node, nullptr); }

bool CBVList2Link::insertBefore(CBVList2LinkObject* node, CBVList2LinkObject* before)
{
  if (!node)
    return false;
  adopt(node);
  // A null before means the end of the list, so the old tail becomes the left neighbour.
  linkBetween(node, before ? before->prev() : m_tail, before);
  return true;
}

void CBVList2Link::unlink(CBVList2LinkObject* node)
{
  if (node == m_head && node == m_tail) {
    m_head = m_tail = nullptr;
  } else if (node == m_head) {
    m_head = node->next();
    if (m_head)
      m_head->setPrev(nullptr);
  } else if (node == m_tail) {
    m_tail = node->prev();
    if (m_tail)
      m_tail->setNext(nullptr);
  } else {
    if (node->prev())
      node->prev()->setNext(node->next());
    if (node->next())
      node->next()->setPrev(node->prev());
  }
  // Cleared so that a node that outlives its removal does not point back into the list.
  node->setNext(nullptr);
  node->setPrev(nullptr);
  --m_count;
}

bool CBVList2Link::remove(CBVList2LinkObject* node)
{
  if (!node)
    return false;
  // Unlinking and unregistering both read the node, so they come before release, which may delete
  // it.
  unlink(node);
  if (m_registry)
    m_registry->unregisterObject(node);
  node->release();
  return true;
}

// Gives up the list's reference without deleting the node, even at a count of 0; the caller must
// then own it or link it again.
bool CBVList2Link::detach(CBVList2LinkObject* node)
{
  if (!node)
    return false;
  node->dropRef();
  unlink(node);
  return true;
}

void CBVList2Link::clear()
{
  while (m_head)
    remove(m_head);
  m_count = 0;
}

void CBVList2Link::swapNodes(CBVList2LinkObject* a, CBVList2LinkObject* b)
{
  if (!a || !b || a == b)
    return;
  // Neighbours are handled as a before b.
  if (b->next() == a)
    std::swap(a, b);
  CBVList2LinkObject* an = a->next();
  CBVList2LinkObject* ap = a->prev();
  CBVList2LinkObject* bn = b->next();
  CBVList2LinkObject* bp = b->prev();
  // For neighbours p a b n the result is p b a n. Without this case a would take bp, which is a
  // itself, as its previous node.
  const bool adjacent = an == b;
  a->setPrev(adjacent ? b : bp);
  a->setNext(bn);
  b->setPrev(ap);
  b->setNext(adjacent ? a : an);
  if (ap)
    ap->setNext(b);
  if (bn)
    bn->setPrev(a);
  if (!adjacent) {
    if (bp)
      bp->setNext(a);
    if (an)
      an->setPrev(b);
  }
  if (m_head == a)
    m_head = b;
  else if (m_head == b)
    m_head = a;
  if (m_tail == a)
    m_tail = b;
  else if (m_tail == b)
    m_tail = a;
}

// An exchange sort of quadratic cost that relinks nodes. Ascending 3 1 2 becomes 1 3 2, then 1 2
// 3.
void CBVList2Link::sort(bool descending, int key)
{
  for (CBVList2LinkObject* i = m_head; i; i = i->next()) {
    for (CBVList2LinkObject* j = i->next(); j; j = j->next()) {
      const int c = i->compare(j, key);
      if ((c < 0 && descending) || (c > 0 && !descending)) {
        swapNodes(i, j);
        // The nodes have changed places, so the cursors are exchanged too: i stays at the earlier
        // position and j at the later one.
        CBVList2LinkObject* t = i;
        i = j;
        j = t;
      }
    }
  }
}

void CBVList2Link::reverse()
{
  // After swapLinks the former next is in prev, so stepping by prev still runs from the old head
  // to the old tail.
  for (CBVList2LinkObject* n = m_head; n; n = n->prev())
    n->swapLinks();
  CBVList2LinkObject* t = m_head;
  m_head = m_tail;
  m_tail = t;
}

CBVList2LinkObject* CBVList2Link::findById(int id) const
{
  return m_registry ? m_registry->find(id) : nullptr;
}
