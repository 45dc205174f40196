#ifndef T_MESH_CHANGE_H
#define T_MESH_CHANGE_H

// Where a mesh built again differs from the one it replaces, in plan: the
// triangles (corners with their heights, and the flag) one of them has and the
// other has not. A reader of the mesh whose plan box meets none of them reads
// the same heights from both. Kept as the cells of a grid over the changed
// triangles' boxes, so a question costs the cells of its box; a box meets a
// long triangle only where it meets the triangle, not its box.
#include "TPolyline.h"

#include <array>
#include <initializer_list>
#include <vector>

class TMeshBuilder;

class TMeshChange
{
public:
  // No change anywhere.
  TMeshChange() = default;
  // A change everywhere: every box meets it.
  static TMeshChange everywhere();
  // The change from before to after.
  static TMeshChange between(const TMeshBuilder& before, const TMeshBuilder& after);
  // The changes from each mesh before to its mesh after, together (their
  // grid made once).
  struct Meshes
  {
    const TMeshBuilder& before;
    const TMeshBuilder& after;
  };
  static TMeshChange between(std::initializer_list<Meshes> meshes);
  // This change and other's.
  void add(const TMeshChange& other);

  bool none() const { return !m_everywhere && m_boxes.empty(); }
  bool isEverywhere() const { return m_everywhere; }
  // Whether the plan box, grown by tolerance, meets a changed triangle's box.
  bool meets(const TBox2d& box, double tolerance) const;

private:
  void index();
  int columnOf(double x) const;
  int rowOf(double y) const;
  bool m_everywhere = false;
  std::vector<TBox2d> m_boxes;
  // Each changed triangle's corners in plan (x, y of each), as m_boxes.
  std::vector<std::array<double, 6>> m_corners;
  // The grid over the boxes' extent: each cell lists the boxes that meet it.
  TBox2d m_extent;
  int m_columns = 0, m_rows = 0;
  double m_cellX = 0.0, m_cellY = 0.0;
  std::vector<std::vector<int>> m_cells;
};

#endif
