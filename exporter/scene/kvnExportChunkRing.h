#ifndef KVN_EXPORT_CHUNK_RING_H
#define KVN_EXPORT_CHUNK_RING_H

// Which chunk of a list each slot of a ring holds, for helpers that work
// chunks out into the slots ahead of one reader that takes them in order.
// Chunk c goes into slot c % size() once the reader is done with chunk
// c - size() there and no helper writes the slot any more. A chunk not in
// its slot when the reader wants it is the reader's to work out: taken from
// the helpers when none has it yet, else worked out twice, and the helper's
// copy goes unread. Slots hold marks only; the room is the caller's.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

class kvnExportChunkRing
{
public:
  explicit kvnExportChunkRing(int32_t size)
      : m_size(std::max<int32_t>(size, 1)), m_marks(new std::atomic<uint32_t>[size_t(m_size)])
  {
    reset(0);
  }
  kvnExportChunkRing(const kvnExportChunkRing&) = delete;
  kvnExportChunkRing& operator=(const kvnExportChunkRing&) = delete;

  int32_t size() const { return m_size; }
  size_t slot(int32_t c) const { return size_t(c % m_size); }

  // A list of so many chunks, while no helper is in one; seen by helpers
  // through what starts them.
  void reset(int32_t chunks)
  {
    for (int32_t s = 0; s < m_size; ++s)
      m_marks[size_t(s)].store(mark(s, kFree), std::memory_order_relaxed);
    m_chunks = chunks;
    m_next.store(0, std::memory_order_relaxed);
    m_passed.store(0, std::memory_order_relaxed);
    m_helped = false;
  }
  // No chunk is claimed from now on.
  void close() { m_next.store(m_chunks, std::memory_order_relaxed); }

  // Helpers ----
  enum Claim
  {
    kClaimed,  // c is the helper's to write into its slot, then written(c)
    kNoRoom,   // c's slot is not free yet
    kOver,     // no chunk is left
  };
  Claim claim(int32_t& c)
  {
    for (;;)
    {
      c = m_next.load(std::memory_order_relaxed);
      if (c >= m_chunks)
        return kOver;
      if (m_marks[slot(c)].load(std::memory_order_acquire) != mark(c, kFree))
        return kNoRoom;
      if (m_next.compare_exchange_weak(c, c + 1, std::memory_order_relaxed))
        return kClaimed;
    }
  }
  // Chunk c written: in its slot for the reader; or, where the reader went
  // past it meanwhile, the slot free for the chunk after the last one it went past.
  void written(int32_t c)
  {
    std::atomic<uint32_t>& m = m_marks[slot(c)];
    uint32_t was = mark(c, kFree);
    for (;;)
    {
      const uint32_t now = was == mark(c, kFree) ? mark(c, kReady) : mark(int32_t(was / 4) + m_size, kFree);
      if (m.compare_exchange_weak(was, now, std::memory_order_release, std::memory_order_relaxed))
        return;
    }
  }
  // The next chunk a helper may claim.
  int32_t next() const { return m_next.load(std::memory_order_relaxed); }

  // The reader, chunks in order from 0 on ----
  // Whether chunk c is in its slot to be read; else it is the reader's to
  // work out. done(c) follows before the next chunk is asked for.
  bool take(int32_t c)
  {
    if (m_marks[slot(c)].load(std::memory_order_acquire) == mark(c, kReady))
    {
      m_helped = true;
      return true;
    }
    int32_t expected = c;
    m_helped = !m_next.compare_exchange_strong(expected, c + 1, std::memory_order_relaxed);
    return false;
  }
  // Chunk c read: its slot free for chunk c + size(), at once or when the
  // helper still writing it has finished.
  void done(int32_t c)
  {
    std::atomic<uint32_t>& m = m_marks[slot(c)];
    uint32_t was = m.load(std::memory_order_relaxed);
    for (;;)
    {
      const bool unwritten = was == mark(c, kReady) || (was == mark(c, kFree) && !m_helped);
      const uint32_t now = unwritten ? mark(c + m_size, kFree) : mark(c, kPassed);
      if (m.compare_exchange_weak(was, now, std::memory_order_release, std::memory_order_relaxed))
        break;
    }
    m_passed.store(c + 1, std::memory_order_seq_cst);
  }
  // The chunks the reader is done with (ordered with any seq_cst operation).
  int32_t passed() const { return m_passed.load(std::memory_order_seq_cst); }

private:
  enum State : uint32_t
  {
    kFree,    // may be written with the chunk
    kReady,   // holds the chunk
    kPassed,  // the reader went past the chunk while a helper still writes the slot
  };
  static uint32_t mark(int32_t c, State state) { return uint32_t(c) * 4 + state; }

  const int32_t m_size;
  std::unique_ptr<std::atomic<uint32_t>[]> m_marks;
  int32_t m_chunks = 0;
  std::atomic<int32_t> m_next{0};
  std::atomic<int32_t> m_passed{0};
  // Whether a helper claimed the chunk the reader is at.
  bool m_helped = false;
};

#endif
