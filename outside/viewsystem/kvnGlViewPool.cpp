#include "kvnGlViewPool.h"

#include <algorithm>

void kvnGlViewPool::release(Range& range, QOpenGLFunctions& gl)
{
  if (range.page >= 0 && size_t(range.page) < pages.size())
  {
    Page& page = pages[size_t(range.page)];
    page.live -= range.count;
    live -= range.count;
    if (page.live <= 0 && page.buffer)
    {
      // No node left in it: given back (the slot is reused), with what was staged for it.
      if (range.page == m_stagedPage)
      {
        m_staged.clear();
        m_stagedPage = -1;
      }
      used -= page.used;
      gl.glDeleteBuffers(1, &page.buffer);
      page = Page();
    }
  }
  range = Range();
}

void kvnGlViewPool::place(Range& range, const void* pData, GLsizei n, QOpenGLFunctions& gl)
{
  range.count = n;
  if (n == 0)
    return;
  int at = -1;
  for (int p = int(pages.size()) - 1; p >= 0 && at < 0; --p)
    if (pages[size_t(p)].buffer && pages[size_t(p)].capacity - pages[size_t(p)].used >= n)
      at = p;
  if (at < 0)
  {
    Page page;
    // Small drawings take small buffers; each new one twice the last, up to a limit.
    const GLsizei last = pages.empty() ? 0 : pages.back().capacity;
    page.capacity = std::max(n, std::min(pageElements, std::max<GLsizei>(4096, 2 * last)));
    gl.glGenBuffers(1, &page.buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, page.buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(page.capacity) * GLsizeiptr(elementSize), nullptr, GL_STATIC_DRAW);
    for (size_t p = 0; p < pages.size() && at < 0; ++p)
      if (!pages[p].buffer)
      {
        pages[p] = page;
        at = int(p);
      }
    if (at < 0)
    {
      pages.push_back(page);
      at = int(pages.size()) - 1;
    }
  }
  // Staged after what the page has staged already: its elements follow each other.
  if (at != m_stagedPage)
  {
    if (m_stagedPage >= 0)
      upload(m_stagedPage, gl);
    m_stagedPage = at;
    m_stagedFrom = pages[size_t(at)].used;
  }
  Page& page = pages[size_t(at)];
  const char* pBytes = static_cast<const char*>(pData);
  m_staged.insert(m_staged.end(), pBytes, pBytes + size_t(n) * size_t(elementSize));
  range.page = at;
  range.first = page.used;
  page.used += n;
  page.live += n;
  used += n;
  live += n;
}

void kvnGlViewPool::upload(int page, QOpenGLFunctions& gl)
{
  if (page != m_stagedPage || m_staged.empty())
    return;
  gl.glBindBuffer(GL_ARRAY_BUFFER, pages[size_t(page)].buffer);
  gl.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(m_stagedFrom) * GLintptr(elementSize), GLsizeiptr(m_staged.size()),
                     m_staged.data());
  ++m_uploads;
  m_stagedFrom += GLsizei(m_staged.size() / size_t(elementSize));
  m_staged.clear();
  // Room for a page's elements is kept; more (a node larger than a page) is given back.
  if (m_staged.capacity() > size_t(pageElements) * size_t(elementSize))
    m_staged.shrink_to_fit();
}

void kvnGlViewPool::clear(QOpenGLFunctions& gl)
{
  for (Page& page : pages)
    if (page.buffer)
      gl.glDeleteBuffers(1, &page.buffer);
  pages.clear();
  m_staged.clear();
  m_stagedPage = -1;
  live = used = 0;
}
