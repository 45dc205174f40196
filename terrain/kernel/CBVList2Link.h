#ifndef CBV_LIST2_LINK_H
#define CBV_LIST2_LINK_H

// Intrusive doubly linked list of reference-counted nodes; every kernel list
// (polyline vertices, polylines, messy edges) is built on it. A list holds one
// reference to each node it links; releasing the last one deletes the node.
#include <cstdint>
#include <unordered_map>

typedef std::int32_t T_SINT32;
typedef std::int64_t T_SINT64;

class CBVList2LinkObject
{
public:
  CBVList2LinkObject() = default;
  CBVList2LinkObject(const CBVList2LinkObject&) = delete;
  CBVList2LinkObject& operator=(const CBVList2LinkObject&) = delete;
  virtual ~CBVList2LinkObject() = default;
  virtual int kind() const = 0;
  // Negative, 0 or positive; 0 for keys the class does not know.
  virtual int compare(const CBVList2LinkObject* other, int key) const = 0;

  void addRef() { ++m_refs; }
  void dropRef() { --m_refs; }
  void release()
  {
    if (--m_refs < 1)
      delete this;
  }
  int refCount() const { return m_refs; }
  int id() const { return m_id; }
  void setId(int id) { m_id = id; }
  CBVList2LinkObject* next() const { return m_next; }
  CBVList2LinkObject* prev() const { return m_prev; }
  void setNext(CBVList2LinkObject* node) { m_next = node; }
  void setPrev(CBVList2LinkObject* node) { m_prev = node; }
  void swapLinks()
  {
    CBVList2LinkObject* t = m_next;
    m_next = m_prev;
    m_prev = t;
  }

private:
  T_SINT32 m_refs = 0;
  T_SINT32 m_id = 0;
  CBVList2LinkObject* m_next = nullptr;
  CBVList2LinkObject* m_prev = nullptr;
};

// Numbers the nodes it is given (1, 2, 3, ..., never reused) and finds them by number.
class CBVVirtualPointerManager
{
public:
  CBVVirtualPointerManager();
  virtual ~CBVVirtualPointerManager() = default;
  int registerObject(CBVList2LinkObject* node);
  void unregisterObject(CBVList2LinkObject* node);
  CBVList2LinkObject* find(int id) const;

private:
  std::unordered_map<int, CBVList2LinkObject*> m_map;
  T_SINT32 m_lastId = 0;
};

class CBVList2Link
{
public:
  CBVList2Link() = default;
  explicit CBVList2Link(CBVVirtualPointerManager* registry) : m_registry(registry) {}
  CBVList2Link(const CBVList2Link&) = delete;
  CBVList2Link& operator=(const CBVList2Link&) = delete;
  virtual ~CBVList2Link() { clear(); }

  bool pushFront(CBVList2LinkObject* node);
  bool pushBack(CBVList2LinkObject* node);
  bool insertBefore(CBVList2LinkObject* node, CBVList2LinkObject* before);
  bool remove(CBVList2LinkObject* node);
  bool detach(CBVList2LinkObject* node);
  void clear();

  CBVList2LinkObject* first() const { return m_head; }
  CBVList2LinkObject* last() const { return m_tail; }
  CBVList2LinkObject* next(const CBVList2LinkObject* node) const { return node ? node->next() : nullptr; }
  CBVList2LinkObject* prev(const CBVList2LinkObject* node) const { return node ? node->prev() : nullptr; }
  T_SINT32 count() const { return m_count; }
  bool isEmpty() const { return m_head == nullptr; }

  void swapNodes(CBVList2LinkObject* a, CBVList2LinkObject* b);
  void sort(bool descending, int key);
  void reverse();
  CBVList2LinkObject* findById(int id) const;

private:
  // The list's reference on a new node, and its id in the registry.
  void adopt(CBVList2LinkObject* node);
  // Links the node between p and n (null at an end of the list), counted.
  void linkBetween(CBVList2LinkObject* node, CBVList2LinkObject* p, CBVList2LinkObject* n);
  void unlink(CBVList2LinkObject* node);

  CBVVirtualPointerManager* m_registry = nullptr;
  CBVList2LinkObject* m_head = nullptr;
  CBVList2LinkObject* m_tail = nullptr;
  T_SINT32 m_count = 0;
};

#endif
