#ifndef KVN_OC_LAYOUTS_H
#define KVN_OC_LAYOUTS_H

// Strip and roll layouts of a flat face at z = 0, rolls running along the
// axes: parallel strips along Y side by side along X, or bands along X
// stacked along Y and filled with rolls.
#include "kvnOcShapeInfo.h"

#include "OdGeExtents3d.h"

#include <cstdint>
#include <vector>

// The roll length the strips need; pieces are put in front of what pieces
// held, the last strip first. A strip whose cut or split failed adds the full
// region height. A strip width or maximum length that is not a positive
// finite number, or invalid extents, lay nothing and answer the largest
// double, which no caller keeps as its best.
double layoutStripsByPlanes(TopoDS_Shape face, double startX, double stripWidth, double maxLength,
  const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces);
// Lower bounds of layoutStripsByPlanes's cost at each start: the face's
// polygon cut into the same strips in the plane (Clipper), each strip
// counting the Y extent of its parts, slivers left out. Empty when the face
// has an edge that is not a line segment or the sizes lay nothing.
std::vector<double> stripCostBounds(const TopoDS_Shape& face, const std::vector<double>& starts, double stripWidth,
  const OdGeExtents3d& extents);
// The strip layout of least cost over the starts, the first such start on a
// tie, as trying every start in order keeps it; the starts are tried from
// the lowest bound up, and no further once a bound exceeds the best cost
// found. The pieces of that start (cleared first) and its cost; none and 1e37
// when no start lays out.
double bestStripLayout(const TopoDS_Shape& face, const std::vector<double>& starts, double stripWidth,
  double maxLength, const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces);
// The same with one rectangle per strip intersected with the face; pieces
// are appended.
double layoutStripsByRectangles(TopoDS_Shape face, double startX, double stripWidth, double maxLength,
  const OdGeExtents3d& extents, std::vector<kvnOcFaceItem>& pieces);
// Splits the long pieces of a strip layout made without a length limit,
// strip by strip, as layoutStripsByPlanes splits them with one; the number of
// splits that produced nothing.
int splitStripPiecesByLength(std::vector<kvnOcFaceItem>& pieces, double maxLength);
// Cuts the item into pieces no longer than length along Y: the first piece
// replaces the item, the others are appended.
bool splitItemByLength(size_t index, double length, boolean::CShapeInfo& info);
// The length of the union of the items' Y ranges.
double coveredLengthY(const boolean::CShapeInfo& info);
// Bands of rollWidth from the top or the bottom, their pieces placed on
// rolls of rollLength (each piece costs its width plus extra); rolls is
// cleared first. A cut that would place nothing starts a new roll; when a
// fresh roll cannot take a cut either, or a cut fails, the layout stops and
// answers false, keeping what it placed. Bad sizes place nothing.
bool layoutBandsIntoRolls(TopoDS_Face face, double rollWidth, double rollLength, const OdGeExtents3d& extents,
  std::vector<kvnOcFaceItem>& pieces, std::vector<std::vector<int64_t>>& rolls, double extra, double minRemainder,
  bool fromTop);

#endif
