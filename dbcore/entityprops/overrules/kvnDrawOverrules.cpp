#include "kvnDrawOverrules.h"

#include "OdDbPolyline.h"
#include "OdDbRasterImage.h"
#include "OdGeExtents3d.h"
#include "OdGiMaterial.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

void drawExtentsBox(OdGiWorldDraw* pWd, const OdGeMatrix3d& transform, bool transparent, bool boxMapping,
                    OdUInt16 colorIndex, const OdGePoint3d corners[2])
{
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdCmTransparency oldTransparency = traits.transparency();
  const OdGiFillType oldFill = traits.fillType();
  const OdUInt16 oldColor = traits.color();
  const OdGiMapper* oldMapperPtr = traits.mapper();
  const bool hadMapper = oldMapperPtr != nullptr;
  const OdGiMapper oldMapper = hadMapper ? *oldMapperPtr : OdGiMapper();
  OdDbStub* const oldMaterial = traits.material();

  traits.setFillType(kOdGiFillAlways);
  traits.setColor(colorIndex);
  if (transparent)
    traits.setTransparency(OdCmTransparency(OdUInt8(0)));
  if (boxMapping)
  {
    OdGiMapper mapper;
    mapper.setProjection(OdGiMapper::kBox);
    mapper.setUTiling(OdGiMapper::kTile);
    mapper.setVTiling(OdGiMapper::kTile);
    mapper.setAutoTransform(OdGiMapper::kNone);
    mapper.setTransform(OdGeMatrix3d());
    traits.setMapper(&mapper);
  }
  else
    traits.setMaterial(nullptr);

  const OdGePoint3d o = transform * corners[0];
  const OdGePoint3d f = transform * corners[1];
  const OdGeVector3d x(f.x - o.x, 0, 0), y(0, f.y - o.y, 0), z(0, 0, f.z - o.z);
  const double tol = OdGeContext::gTol.equalVector();
  const bool lx = x.length() > tol, ly = y.length() > tol, lz = z.length() > tol;
  auto face = [pWd](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
    const OdGePoint3d points[4] = {a, b, c, d};
    pWd->geometry().polygon(4, points);
  };
  if (ly && lx)
    face(o, o + y, o + y + x, o + x);
  if (ly && lx && lz)
    face(o + z, o + z + y, o + z + y + x, o + z + x);
  if (lz && lx)
    face(o + x, o + x + z, o + z, o);
  if (lz && lx && ly)
    face(o + y, o + y + z, o + y + z + x, o + y + x);
  if (lz && ly)
    face(o + y, o + y + z, o + z, o);
  if (lz && ly && lx)
    face(o + x + y, o + x + y + z, o + x + z, o + x);

  if (traits.transparency() != oldTransparency)
    traits.setTransparency(oldTransparency);
  if (traits.fillType() != oldFill)
    traits.setFillType(oldFill);
  if (traits.color() != oldColor)
    traits.setColor(oldColor);
  if ((traits.mapper() != nullptr) != hadMapper || boxMapping)
    traits.setMapper(hadMapper ? &oldMapper : nullptr);
  if (traits.material() != oldMaterial)
    traits.setMaterial(oldMaterial);
}

bool kvnRasterImageDrawOverrule::isApplicable(const OdRxObject* pOverruledSubject) const
{
  return pOverruledSubject && pOverruledSubject->isKindOf(OdDbRasterImage::desc());
}

bool kvnRasterImageDrawOverrule::worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd)
{
  pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0, 0, kLift)));
  const bool result = OdGiDrawableOverrule::worldDraw(pSubject, pWd);
  pWd->geometry().popModelTransform();
  const OdDbRasterImage* image = static_cast<const OdDbRasterImage*>(pSubject);
  OdGeExtents3d box;
  image->getGeomExtents(box);
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  if (hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z)
  {
    const OdGeVector3d grow(kLift, kLift, kLift);
    const OdGePoint3d corners[2] = {lo - grow, hi + grow};
    drawBox(pWd, OdGeMatrix3d(), true, false, 1, corners);
  }
  return result;
}

void kvnRasterImageDrawOverrule::viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd)
{
  OdGiDrawableOverrule::viewportDraw(pSubject, pVd);
}

kvnRasterImageDrawOverrule* kvnRasterImageDrawOverrule::instance()
{
  static OdStaticRxObject<kvnRasterImageDrawOverrule> s_instance;
  return &s_instance;
}

void kvnRasterImageDrawOverrule::install() { OdRxOverrule::addOverrule(OdDbRasterImage::desc(), instance(), false); }
void kvnRasterImageDrawOverrule::remove() { OdRxOverrule::removeOverrule(OdDbRasterImage::desc(), instance()); }

bool kvnPolylineDrawOverrule::isApplicable(const OdRxObject* pOverruledSubject) const
{
  return pOverruledSubject && pOverruledSubject->isKindOf(OdDbPolyline::desc());
}

bool kvnPolylineDrawOverrule::worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd)
{
  return OdGiDrawableOverrule::worldDraw(pSubject, pWd);
}

void kvnPolylineDrawOverrule::viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd)
{
  OdGiDrawableOverrule::viewportDraw(pSubject, pVd);
}

kvnPolylineDrawOverrule* kvnPolylineDrawOverrule::instance()
{
  static OdStaticRxObject<kvnPolylineDrawOverrule> s_instance;
  return &s_instance;
}

void kvnPolylineDrawOverrule::install() { OdRxOverrule::addOverrule(OdDbPolyline::desc(), instance(), false); }
void kvnPolylineDrawOverrule::remove() { OdRxOverrule::removeOverrule(OdDbPolyline::desc(), instance()); }
