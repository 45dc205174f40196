#ifndef KVN_PROFILE_SWEEPS_H
#define KVN_PROFILE_SWEEPS_H

// A section profile (a wire about the origin in the YZ plane) swept along a
// curve piece by piece: its Bezier arcs, or the straight segments of a
// polyline approximating it. Pieces meeting at a kink are lengthened and cut
// back on the mitre plane; the pieces come back as one shape. With a texture
// manager, group 0 takes every piece's start face, group 1 every end face,
// and each piece a group of its own textured along that piece.
#include "kvnOCTextureManager.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>

#include <memory>

namespace kvnSweep {

// mirrored false puts the profile's +Y on the left of the curve, true on its right.
TopoDS_Shape sweepProfileAlongCurve(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                    bool mirrored, const gp_Dir& binormal, bool byPolyline, double tolerance);
TopoDS_Shape sweepProfileAlongCurveTextured(const opencascade::handle<Geom_BSplineCurve>& curve,
                                            const TopoDS_Wire& profile, bool mirrored, const gp_Dir& binormal,
                                            bool byPolyline, double tolerance,
                                            const std::shared_ptr<kvnOCTextureManager>& textures);
// One piece per Bezier arc; each piece is kept to its common part with clip when clip is given.
TopoDS_Shape sweepAlongBezierPieces(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                    bool mirrored, const gp_Dir& binormal,
                                    const std::shared_ptr<kvnOCTextureManager>& textures,
                                    const TopoDS_Shape* clip = nullptr);
TopoDS_Shape sweepAlongCurvePolyline(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                     bool mirrored, const gp_Dir& binormal, double tolerance,
                                     const std::shared_ptr<kvnOCTextureManager>& textures);
// One piece per straight segment of the wire.
TopoDS_Shape sweepAlongPolyline(const TopoDS_Wire& polyline, const TopoDS_Wire& profile, bool mirrored,
                                const gp_Dir& binormal, const std::shared_ptr<kvnOCTextureManager>& textures);

// The spelling the building's build uses: side is mirrored, flag byPolyline.
inline void makeTexturedFacesAlongCurve(TopoDS_Shape& result, const opencascade::handle<Geom_BSplineCurve>& curve,
                                        const TopoDS_Wire& section, bool side, const gp_Dir& up, bool flag,
                                        double angle)
{
  result = sweepProfileAlongCurve(curve, section, side, up, flag, angle);
}

// The length a piece is lengthened by at a corner of turn angle turn for a
// profile of extent e: 1.5 e at a right angle, 0 on a straight run.
double mitreExtension(double turn, double e);

} // namespace kvnSweep

#endif
