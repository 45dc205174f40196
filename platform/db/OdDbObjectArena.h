#ifndef OD_DB_OBJECT_ARENA_H
#define OD_DB_OBJECT_ARENA_H

// Internal: memory for the objects of a database that are made in bulk (the
// objects a drawing reader creates). While a Scope is open on a thread, every
// database object created on that thread comes from the arena: each thread
// fills a slab of its own without a lock and takes the next one from the arena
// under its lock, so several threads may create the objects of one database at
// once. Objects made outside a scope come from the heap as before.
//
// A slab lives as long as one of its objects does: an object may outlive the
// database and its arena, and memory goes back when a slab's last object goes.
#include <atomic>
#include <cstddef>
#include <mutex>

class OdDbObjectArena
{
public:
  OdDbObjectArena() = default;
  OdDbObjectArena(const OdDbObjectArena&) = delete;
  OdDbObjectArena& operator=(const OdDbObjectArena&) = delete;

  class Scope
  {
  public:
    explicit Scope(OdDbObjectArena* pArena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    struct Saved
    {
      OdDbObjectArena* pArena;
      void* pSlab;
      char* pNext;
      char* pEnd;
      std::size_t handedOut;
      char* pReady;
    } m_saved;
  };

  // Memory for a database object of that size, 16-byte aligned: from the
  // arena of the thread's scope, or from the heap.
  static void* allocate(std::size_t size);
  static void deallocate(void* p) noexcept;

  // Slabs the arena handed out so far.
  std::size_t slabCount() const;

  // Whether many objects are to come (a large drawing is read): the slabs
  // taken from then on are larger, and their pages are brought in ahead of
  // the objects made in them, a part at a time.
  void expectMany(bool many);
  // Many objects expected while it lives (where many), few again after.
  class ManyScope
  {
  public:
    explicit ManyScope(OdDbObjectArena& arena, bool many = true) : m_arena(arena) { m_arena.expectMany(many); }
    ~ManyScope() { m_arena.expectMany(false); }
    ManyScope(const ManyScope&) = delete;
    ManyScope& operator=(const ManyScope&) = delete;

  private:
    OdDbObjectArena& m_arena;
  };

private:
  void* newSlab(std::size_t& bytes);

  mutable std::mutex m_mutex;
  std::size_t m_slabs = 0;
  std::atomic<bool> m_many{false};
};

#endif
