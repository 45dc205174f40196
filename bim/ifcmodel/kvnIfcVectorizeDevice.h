#ifndef KVN_IFC_VECTORIZE_DEVICE_H
#define KVN_IFC_VECTORIZE_DEVICE_H

// The capturing device of the advanced IFC import and its views. The views
// draw a whole IFC model into the device's shell simplifier, in the file's
// world coordinates mapped by the collector's transform, and wrap the meshes
// of each product into one IFC representation proxy on the collector's list,
// stamped with the site, building and storey the product is drawn under.
#include "kvnIfcDumper.h"

#include "OdDAIModel.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdIfcFile.h"

class kvnIfcVectorizeDevice : public OdGsBaseVectorizeDevice
{
public:
  // The device holds the collector and one simplifier bound to it.
  static OdGsDevicePtr createObject(kvnIfcDumper* collector);
  ~kvnIfcVectorizeDevice() override;

  // A capturing view with the device's collector and simplifier.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  kvnIfcDumper* collector() const { return m_collector.get(); }
  kvnIfcGeometrySimplifier* simplifier() const { return m_simplifier.get(); }

private:
  kvnIfcDumperPtr m_collector;
  OdSharedPtr<kvnIfcGeometrySimplifier> m_simplifier;
};

class kvnIfcVectorizeView : public OdGsBaseVectorizeViewDef, public OdGiDeviation
{
public:
  static constexpr double kDeviation = 0.8;

  void setCollector(kvnIfcDumper* collector) { m_collector = collector; }
  void setSimplifier(const OdSharedPtr<kvnIfcGeometrySimplifier>& simplifier) { m_simplifier = simplifier; }
  kvnIfcDumper* collector() const { return m_collector.get(); }

  // IFC instances: a named site, building or storey names what is drawn
  // under it; a product (not an opening) gets a list of its own and, when
  // its drawing gave meshes, one proxy. Anything else is drawn as it is.
  void draw(const OdGiDrawable* pDrawable) override;
  // Draws under the view's eye clip boundary: the view's front and back
  // clipping, its viewport clip region of one loop mapped to eye
  // coordinates (else the corners of its field), world to eye as the
  // transform to clip space.
  void updateViewport() override;
  const OdGiClipBoundary& eyeClipBoundary() const { return m_eyeClip; }
  // Draws straight from the file's instances (updateViewport): no graphics
  // model is brought up to date, as its recording would hold a second copy
  // of every shell while the meshes are made.
  void update() override;
  // The output is the world mapped by the collector's transform, whatever the camera.
  void beginViewVectorization() override;
  bool regenAbort() const override { return false; }
  double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const override;

private:
  void wrapProduct(const OdGiDrawable* pDrawable, const OdDAI::ApplicationInstance& instance);

  kvnIfcDumperPtr m_collector;
  OdSharedPtr<kvnIfcGeometrySimplifier> m_simplifier;
  OdGiClipBoundary m_eyeClip;
};

// Draws the composed file once into the collector: the capturing device, the
// file's drawing context on a grey background, its layout view in Gouraud
// shading looking from (1, 1, 1), the default representation contexts, a
// 1000 by 1000 device zoomed to the extents, one update. The camera does not
// change the output (the collector's transform alone does). The extents are
// taken on a view of their own whose graphics model is dropped before the
// shells are drawn; then each product's composed shells are released as it
// is drawn (the file's products draw only once), and the meshes are built in
// batches on the import's threads (kvnIfcDumper::flushMeshes). The values
// parsed for composing go first: the names read are parsed again.
// OdError_NotThatKindOfClass for a view without the abstract-view extension.
void kvnIfcDrawFile(OdIfcFile* file, kvnIfcDumper* collector);

#endif
