#ifndef C_RANDOM_INDEX_BAG_H
#define C_RANDOM_INDEX_BAG_H

// Random variant numbers drawn without repeats from one half of a range,
// then from the other half, and so on: first .. first + count/2 - 1, then
// first + count/2 .. first + count - 1. The C library's rand picks.
#include <cstdlib>
#include <vector>

class CRandomIndexBag
{
public:
  CRandomIndexBag(int count = 0, int first = 0) { reset(count, first); }

  void reset(int count, int first)
  {
    m_count = count;
    m_first = first;
    m_pool.clear();
    m_upperHalf = false;
  }

  int next()
  {
    if (m_count <= 0)
      return 0;
    if (m_pool.empty())
    {
      const int half = m_count / 2;
      const int from = m_upperHalf ? m_first + half : m_first;
      const int to = m_upperHalf ? m_first + m_count : m_first + half;
      for (int v = from; v < to; ++v)
        m_pool.push_back(v);
      m_upperHalf = !m_upperHalf;
      if (m_pool.empty())
        return m_first;
    }
    if (m_pool.size() == 1)
    {
      const int only = m_pool.front();
      m_pool.clear();
      return only;
    }
    const size_t r = size_t(std::rand()) % m_pool.size();
    const int value = m_pool[r];
    m_pool.erase(m_pool.begin() + long(r));
    return value;
  }

private:
  int m_count = 0;
  int m_first = 0;
  bool m_upperHalf = false;
  std::vector<int> m_pool;
};

#endif
