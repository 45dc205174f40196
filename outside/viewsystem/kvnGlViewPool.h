#ifndef KVN_GL_VIEW_POOL_H
#define KVN_GL_VIEW_POOL_H

// The buffers the OpenGL view's nodes share: the elements of many nodes in a
// few large buffers, a node built again going to the end of the last one, a
// buffer given back when no node uses it any more. What nodes place is
// staged and sent to its buffer in one call for each run of nodes placed
// one after another, before anything is drawn from it.
#include <QOpenGLFunctions>

#include <vector>

class kvnGlViewPool
{
public:
  struct Page
  {
    GLuint buffer = 0;
    GLsizei capacity = 0, used = 0, live = 0;
  };
  // A node's elements in one of the pool's buffers.
  struct Range
  {
    int page = -1;
    GLint first = 0;
    GLsizei count = 0;
  };

  kvnGlViewPool(GLsizei size, GLsizei perPage) : elementSize(size), pageElements(perPage) {}
  // A node's range given back, and its buffer when no node is left in it.
  void release(Range& range, QOpenGLFunctions& gl);
  // A node's elements at the end of a buffer with room for them, or of a new one.
  void place(Range& range, const void* pData, GLsizei n, QOpenGLFunctions& gl);
  // What was placed in the buffer of the page and not sent yet, sent (the
  // buffer then bound); before anything is drawn from it.
  void upload(int page, QOpenGLFunctions& gl);
  // Every buffer given back.
  void clear(QOpenGLFunctions& gl);
  bool mostlyStale() const { return used > 2 * live + pageElements; }
  // The calls that sent elements to buffers.
  int uploads() const { return m_uploads; }

  GLsizei elementSize, pageElements;
  std::vector<Page> pages;
  GLsizei live = 0, used = 0;

private:
  // The elements placed in one page from its element stagedFrom on, not sent yet.
  std::vector<char> m_staged;
  int m_stagedPage = -1;
  GLsizei m_stagedFrom = 0;
  int m_uploads = 0;
};

#endif
