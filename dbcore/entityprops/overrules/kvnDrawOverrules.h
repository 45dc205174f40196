#ifndef KVN_DRAW_OVERRULES_H
#define KVN_DRAW_OVERRULES_H
// How the core module draws two standard entities: raster images a hair
// above their plane inside an invisible box (so they pick and snap on their
// whole area), polylines as they draw themselves. And the box drawing itself.
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGiDrawableOverrule.h"

class OdGiWorldDraw;

// Six filled four-sided faces of the world-aligned box spanned by the two
// transformed corners, in the colour index; transparent: fully so; boxMapping:
// with a box mapper, else without material. Faces whose edges are shorter
// than the tolerance are left out. The traits are left as they were found.
void drawExtentsBox(OdGiWorldDraw* pWd, const OdGeMatrix3d& transform, bool transparent, bool boxMapping,
                    OdUInt16 colorIndex, const OdGePoint3d corners[2]);
inline void drawBox(OdGiWorldDraw* pWd, const OdGeMatrix3d& transform, bool transparent, bool boxMapping,
                    OdUInt16 colorIndex, const OdGePoint3d corners[2])
{
  drawExtentsBox(pWd, transform, transparent, boxMapping, colorIndex, corners);
}

class kvnRasterImageDrawOverrule : public OdGiDrawableOverrule
{
public:
  // How far above its plane an image draws, and how far its box reaches past it.
  static constexpr double kLift = 0.0001;

  bool isApplicable(const OdRxObject* pOverruledSubject) const override;
  bool worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd) override;
  void viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd) override;

  static kvnRasterImageDrawOverrule* instance();
  static void install();
  static void remove();
};

class kvnPolylineDrawOverrule : public OdGiDrawableOverrule
{
public:
  bool isApplicable(const OdRxObject* pOverruledSubject) const override;
  bool worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd) override;
  void viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd) override;
  // It draws what the polyline draws, on whichever thread that may run.
  bool isSafeOffGuiThread(const OdGiDrawable*) const override { return true; }

  static kvnPolylineDrawOverrule* instance();
  static void install();
  static void remove();
};

#endif
