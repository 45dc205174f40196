#ifndef OD_LARGE_PREFAULT_H
#define OD_LARGE_PREFAULT_H

// Fresh pages of large blocks (odrxAllocLarge's mappings) faulted in on a
// helper thread while a writer fills the blocks from their start, so that
// the system clears them there rather than at the writer's first touch.
// The blocks go in step, a slice of each at a time; their contents are
// not changed. Nothing is done where the system cannot.
#include <cstddef>
#include <memory>

class OdLargePrefault
{
public:
  OdLargePrefault() = default;
  OdLargePrefault(const OdLargePrefault&) = delete;
  OdLargePrefault& operator=(const OdLargePrefault&) = delete;
  // Ends the work first.
  ~OdLargePrefault() { end(); }

  // A block's range to fault in, from the writer's position to its end;
  // ranges under 8 MB are left to the writer. Taken by the next start().
  void add(const void* begin, size_t bytes);
  // The ranges added since the last start to the helper, after the work before.
  void start();
  // No more pages of this object's ranges are faulted once this returns:
  // before any of its blocks is freed or grown.
  void end();

  struct Job;

private:
  std::shared_ptr<Job> m_next;
  std::shared_ptr<Job> m_running;
};

#endif
