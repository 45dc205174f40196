#ifndef OD_GS_H
#define OD_GS_H

// Basic types of the graphics system: device points and rectangles, the
// smart pointers of views, devices and models, the cache node a model hangs
// on a drawable, and the layer's start-up.
#include "OdGi.h"
#include "OdArray.h"
#include "OdGePoint2d.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"

#include <cstdlib>

class OdGsView;
class OdGsDevice;
class OdGsModel;
class OdGiPathNode;
class OdGsSelectionReactor;
class OdGiDrawable;
typedef OdSmartPtr<OdGsView> OdGsViewPtr;
typedef OdSmartPtr<OdGsDevice> OdGsDevicePtr;
typedef OdSmartPtr<OdGsModel> OdGsModelPtr;
typedef OdArray<OdGsMarker, OdMemoryAllocator<OdGsMarker>> OdGsMarkerArray;

// A point of the device, in pixels: x to the right, y down.
class OdGsDCPoint
{
public:
  enum MaxFlag { Maximum };
  enum MinFlag { Minimum };

  OdGsDCPoint() = default;
  OdGsDCPoint(long xx, long yy) : x(xx), y(yy) {}
  explicit OdGsDCPoint(MaxFlag) : x(kMax), y(kMax) {}
  explicit OdGsDCPoint(MinFlag) : x(kMin), y(kMin) {}

  bool operator==(const OdGsDCPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const OdGsDCPoint& p) const { return !(*this == p); }
  OdGsDCPoint operator+(const OdGsDCPoint& p) const { return OdGsDCPoint(x + p.x, y + p.y); }
  OdGsDCPoint operator-(const OdGsDCPoint& p) const { return OdGsDCPoint(x - p.x, y - p.y); }

  long x = 0;
  long y = 0;

private:
  static constexpr long kMax = 0x7FFFFFFF;
  static constexpr long kMin = -0x7FFFFFFF - 1;
};

// A device rectangle as the two corners it was given with. Callers give the
// lower-left corner as m_min (its y is the larger one on a y-down device) and
// the upper-right as m_max; the view normalises what it receives.
class OdGsDCRect
{
public:
  enum NullFlag { Null };

  OdGsDCRect() = default;
  OdGsDCRect(const OdGsDCPoint& minPt, const OdGsDCPoint& maxPt) : m_min(minPt), m_max(maxPt) {}
  OdGsDCRect(long xMin, long xMax, long yMin, long yMax) : m_min(xMin, yMin), m_max(xMax, yMax) {}
  explicit OdGsDCRect(NullFlag) : m_min(OdGsDCPoint::Maximum), m_max(OdGsDCPoint::Minimum) {}

  bool operator==(const OdGsDCRect& r) const { return m_min == r.m_min && m_max == r.m_max; }
  bool operator!=(const OdGsDCRect& r) const { return !(*this == r); }
  void set_null() { *this = OdGsDCRect(Null); }
  bool is_null() const { return m_min.x > m_max.x && m_min.y > m_max.y; }
  long width() const { return std::labs(m_max.x - m_min.x); }
  long height() const { return std::labs(m_max.y - m_min.y); }
  // The same rectangle with m_min the smallest and m_max the largest coordinates.
  OdGsDCRect normalized() const
  {
    return OdGsDCRect(OdGsDCPoint(m_min.x < m_max.x ? m_min.x : m_max.x, m_min.y < m_max.y ? m_min.y : m_max.y),
                      OdGsDCPoint(m_min.x < m_max.x ? m_max.x : m_min.x, m_min.y < m_max.y ? m_max.y : m_min.y));
  }
  bool isEmpty() const { return width() == 0 || height() == 0; }

  OdGsDCPoint m_min;
  OdGsDCPoint m_max;
};

// The same with real coordinates.
class OdGsDCPointDouble
{
public:
  OdGsDCPointDouble() = default;
  OdGsDCPointDouble(double xx, double yy) : x(xx), y(yy) {}
  OdGsDCPointDouble(const OdGsDCPoint& p) : x(double(p.x)), y(double(p.y)) {}
  double x = 0.0;
  double y = 0.0;
};

class OdGsDCRectDouble
{
public:
  OdGsDCRectDouble() = default;
  OdGsDCRectDouble(const OdGsDCPointDouble& minPt, const OdGsDCPointDouble& maxPt) : m_min(minPt), m_max(maxPt) {}
  OdGsDCRectDouble(const OdGsDCRect& r) : m_min(r.m_min), m_max(r.m_max) {}
  double width() const { return m_max.x > m_min.x ? m_max.x - m_min.x : m_min.x - m_max.x; }
  double height() const { return m_max.y > m_min.y ? m_max.y - m_min.y : m_min.y - m_max.y; }
  OdGsDCPointDouble m_min;
  OdGsDCPointDouble m_max;
};

// The node a graphics model keeps for a drawable it caches; drawables carry
// it (OdGiDrawable::setGsNode), so that whoever changes a drawable can tell
// its model: pDrawable->gsNode()->model()->onModified(pDrawable, parentId).
class OdGsCache : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsCache);
  virtual OdGsModel* model() const = 0;
  // Forgets everything cached (the next use records the drawable again).
  virtual void reset(const OdGiDrawable* pDrawable) { (void)pDrawable; }
  virtual const OdGiDrawable* underlyingDrawable() const = 0;
  // Highlights the path in this cache's model (model()->highlight), for a
  // caller that read this cache from the path's top object (its gsNode), so
  // that the model need not look it up again; false when the cache is in no
  // model.
  virtual bool highlightTop(const OdGiPathNode& path, bool bDoIt);
};

// Registers the layer's run-time classes, the bitmap device module
// ("WinBitmap.txv") and the database layer's bitmap device maker, and
// installs the database link; needs odrxInitialize. Calling it again changes
// nothing. odgsUninitialize undoes it. Both are the database bridge's (OdGs).
void odgsInitialize();
void odgsUninitialize();
// Enters "WinBitmap.txv" in the built-in modules and the host services'
// device maker (done when the bridge is loaded).
void odgsRegisterBitmapModule();

#endif
