/*
 * Checks the linked list through a small node type that counts its own destructions and compares
 * by value. Most checks read the list as a digit string through one helper that walks it both
 * ways, so a broken backward link shows up even when the forward order is right. The remaining
 * checks follow ownership, reference counts and the ids a registry hands out.
 */
#include "CBVList2Link.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Node : CBVList2LinkObject
{
  // The counter is optional and must outlive the node, because the destructor writes through it.
  explicit Node(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~Node() override
  {
    if (deaths)
      ++*deaths;
  }
  int kind() const override { return 0; }
  int compare(const CBVList2LinkObject* other, int key) const override
  {
    // Any other key makes all nodes equal, which the sort test uses to see that ties keep their
    // order.
    if (key != 7)
      return 0;
    return value - static_cast<const Node*>(other)->value;
  }
  int value;
  int* deaths;
};

// Values must be single digits: the backward walk adds one character per node, while to_string
// would write more for 10 and above. Inserting at the front turns that walk into forward order for
// the comparison.
std::string order(const CBVList2Link& list)
{
  std::string s;
  for (CBVList2LinkObject* n = list.first(); n; n = list.next(n))
    s += std::to_string(static_cast<Node*>(n)->value);
  std::string back;
  for (CBVList2LinkObject* n = list.last(); n; n = list.prev(n))
    back.insert(back.begin(), static_cast<char>('0' + static_cast<Node*>(n)->value));
  EXPECT_EQ(s, back) << "forward and backward links disagree";
  return s;
}

TEST(CBVList2Link, LinksCountsAndOwnership)
{
  int deaths = 0;
  {
    CBVList2Link list;
    Node* a = new Node(1, &deaths);
    EXPECT_TRUE(list.pushBack(a));
    EXPECT_EQ(list.first(), a);
    EXPECT_EQ(list.last(), a);
    EXPECT_EQ(a->next(), nullptr);
    EXPECT_EQ(a->prev(), nullptr);
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.pushBack(nullptr));
    Node* b = new Node(2, &deaths);
    // A null position appends, giving 1, 2; then 0 goes in front, and 5 goes before 2, which reads
    // 0152.
    list.insertBefore(b, nullptr);
    Node* c = new Node(0, &deaths);
    list.insertBefore(c, list.first());
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(c->refCount(), 1);
    Node* d = new Node(5, &deaths);
    list.insertBefore(d, b);
    EXPECT_EQ(order(list), "0152");
    EXPECT_TRUE(list.remove(d));
    EXPECT_EQ(deaths, 1);
    // Detaching hands the node back alive with no references, so the test has to delete it itself;
    // remove above destroyed its node at once.
    EXPECT_TRUE(list.detach(b));
    EXPECT_EQ(b->refCount(), 0);
    EXPECT_EQ(order(list), "01");
    delete b;
    EXPECT_EQ(deaths, 2);
  }
  EXPECT_EQ(deaths, 4); // the list frees what it still holds
}

TEST(CBVList2Link, OnlyNodeRemovedOrDetached)
{
  int deaths = 0;
  CBVList2Link list;
  Node* a = new Node(1, &deaths);
  list.pushBack(a);
  list.detach(a);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(a->refCount(), 0);
  EXPECT_EQ(deaths, 0);
  // The same node can go in again because detach left it alive; the remove that follows destroys
  // it.
  list.pushBack(a);
  list.remove(a);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(deaths, 1);
}

TEST(CBVList2Link, SwapSortReverse)
{
  struct Case { const char* name; int a, b; const char* expected; };
  // The numbers index the nodes 1, 2, 3. Neighbours and list ends are swapped in both argument
  // orders, since those are the cases where links overlap or first and last change.
  const Case cases[] = {{"first and second", 0, 1, "213"}, {"second and first", 1, 0, "213"},
                        {"first and last", 0, 2, "321"}, {"second and last", 1, 2, "132"},
                        {"last and first", 2, 0, "321"}, {"last and second", 2, 1, "132"}};
  for (const Case& c : cases) {
    CBVList2Link list;
    Node* n[3] = {new Node(1), new Node(2), new Node(3)};
    for (Node* x : n)
      list.pushBack(x);
    list.swapNodes(n[c.a], n[c.b]);
    EXPECT_EQ(order(list), c.expected) << c.name;
  }
  CBVList2Link list;
  for (int v : {3, 1, 4, 1, 5, 9, 2, 6})
    list.pushBack(new Node(v));
  list.sort(false, 0);
  EXPECT_EQ(order(list), "31415926") << "a key the nodes do not know keeps the order";
  list.sort(false, 7);
  EXPECT_EQ(order(list), "11234569");
  list.sort(true, 7);
  EXPECT_EQ(order(list), "96543211");
  list.reverse();
  EXPECT_EQ(order(list), "11234569");
  CBVList2Link empty;
  empty.reverse();
  EXPECT_TRUE(empty.isEmpty());
}

TEST(CBVList2Link, RegistryIds)
{
  CBVVirtualPointerManager registry;
  CBVList2Link list(&registry);
  Node* a = new Node(1);
  Node* b = new Node(2);
  list.pushBack(a);
  list.pushBack(b);
  EXPECT_EQ(a->id(), 1);
  EXPECT_EQ(b->id(), 2);
  EXPECT_EQ(list.findById(2), b);
  EXPECT_EQ(registry.registerObject(a), 0) << "a node with an id keeps it";
  list.remove(b);
  EXPECT_EQ(list.findById(2), nullptr);
  Node* c = new Node(3);
  list.pushBack(c);
  // Id 2 became free when b was removed, yet the next node gets 3.
  EXPECT_EQ(c->id(), 3) << "ids are never reused";
  CBVList2Link plain;
  EXPECT_EQ(plain.findById(1), nullptr);
}

} // namespace
