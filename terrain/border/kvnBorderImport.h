#ifndef KVN_BORDER_IMPORT_H
#define KVN_BORDER_IMPORT_H

// What the terrain and surround imports make of an exchange file's contents
// before anything of the border changes: the outline's passing points, the
// contour lines' sources and the texture's material and image.
#include "TPolyline.h"
#include "kvnImageWorldFileObject.h"

#include "kvnDbContourLine.h"

#include "OdDbDatabase.h"
#include "OdGePoint3dArray.h"
#include "OdString.h"

#include <QString>

#include <vector>

// A texture name taken from a file names one file in the file's own folder:
// no path separator, drive, "..", or leading "/".
bool kvnIsPlainTextureName(const QString& name);

// The perimeter without vertices closer than 0.001 in plan to the previous
// kept one, the first repeated at the end of a closed one; false when fewer
// than three distinct points remain.
bool kvnBorderOutlineFromPerimeter(const TPolyline& perimeter, OdGePoint3dArray& points);

// One contour line to make: its points in plan order and its elevation (the first vertex's Z).
struct kvnContourSource
{
  OdGePoint3dArray points;
  double elevation = 0.0;
};
// The polylines cleaned as the outline is; those with fewer than two points are counted in skipped.
std::vector<kvnContourSource> kvnContourSources(const TPolylineManager& polylines, int& skipped);

// The contour lines of the sources, in their order (null where a source
// cannot be converted, counted in skipped), not yet in the drawing: each a
// C2 approximation within 0.8 of the spline through the source's points.
std::vector<OdSmartPtr<kvnDbContourLine>> kvnContourLinesFromSources(OdDbDatabase* pDb,
                                                                     const std::vector<kvnContourSource>& sources,
                                                                     int& skipped);

// The texture's material: a session material of the name, else one made from
// the image beside the exchange file (image holds its world file then);
// reference is the material's name, or "Global" without one. A name that is
// not plain gets no image and no material and one console line.
void kvnTextureMaterial(OdDbDatabase* pDb, const QString& exchangeFile, const QString& texture,
                        kvnImageWorldFileObject& image, OdString& reference);

#endif
