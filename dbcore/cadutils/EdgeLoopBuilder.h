#ifndef EDGE_LOOP_BUILDER_H
#define EDGE_LOOP_BUILDER_H
// A graph of polygon loops with labelled edges: loops are added vertex by
// vertex, very short edges are dropped, overlapping opposite edges cancel,
// and the rest is walked back into closed loops.
#include "OdGePoint3d.h"

#include <cstdint>
#include <vector>

// One vertex of a loop array: label0 (255 starts a further loop), label1 the
// number of the edge that ends here (16 bits, so that outlines of more than
// 255 edges keep their numbers), label2 a free label; 32 bytes.
struct LoopRecord
{
  std::uint8_t label0 = 0;
  std::uint8_t label2 = 0;
  std::uint16_t label1 = 0;
  std::uint32_t reserved = 0;
  OdGePoint3d point;
};
static_assert(sizeof(LoopRecord) == 32, "a loop record is 32 bytes");

class EdgeLoopBuilder
{
public:
  static constexpr double kShortEdge = 7e-08;

  // The next addVertex starts a new loop.
  void beginLoop();
  // Adds a vertex and, unless it starts a loop, the edge to it from the
  // previous vertex with the labels.
  bool addVertex(std::uint8_t label0, std::uint16_t label1, std::uint8_t label2, const OdGePoint3d& point);
  // The edge from the last vertex back to the loop's first vertex.
  void closeLoop(std::uint8_t label0, std::uint16_t label1, std::uint8_t label2);
  // Drops short edges and re-pairs overlapping opposite edges crosswise.
  void mergeLoops(bool tryReversed);
  // Every closed loop, one after the other (see LoopRecord); release frees the graph.
  std::vector<LoopRecord> takeLoops(bool release = true);
  // Keeps the part where A x + B y + C z + D >= 0 and closes each cut with an
  // edge of labels 0. Cut ends that do not pair up throw std::runtime_error
  // and leave the loops as they were.
  void clipByPlane(const double plane[4]);

  size_t edgeCount() const;
  // Drops edges shorter than kShortEdge, merging their ends; true when one went.
  bool removeShortEdges();
  // Re-pairs live edges i and j (j taken backwards when reversed) when they
  // overlap in opposite directions and that shortens them; true when done.
  bool tryPair(size_t i, size_t j, bool reversed);

private:
  struct Edge
  {
    int from, to;
    std::uint8_t l0, l2;
    std::uint16_t l1;
    bool alive;
  };
  double length(const Edge& e) const;
  void mergeVertex(int keep, int drop);

  std::vector<OdGePoint3d> m_points;
  std::vector<Edge> m_edges;
  int m_loopStart = -1;
  int m_last = -1;
  bool m_newLoop = true;
};

#endif
