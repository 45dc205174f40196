#ifndef KVN_IFC_CAPTURE_H
#define KVN_IFC_CAPTURE_H

// Triangle capture: a device and a view whose conveyor ends in a simplifier
// that appends every triangle the platform makes to a collector, three corners
// of its own with a normal and a texture coordinate each, and a face list of
// 3, n, n+1, n+2 per triangle. VectorializerInitHelper puts the pieces
// together for one drawing and captures one drawable per draw.
#include "OdGeVector3d.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdSharedPtr.h"

class OdDbDatabase;

namespace kvn
{
namespace ifc
{
class GiGeometrySimplifier : public OdGiGeometrySimplifier
{
public:
  struct TriangleCollector
  {
    // Binds itself to the simplifier (null: to none).
    explicit TriangleCollector(GiGeometrySimplifier* simplifier);
    // Unbinds the simplifier when it is still bound here.
    ~TriangleCollector();
    TriangleCollector(const TriangleCollector&) = delete;
    TriangleCollector& operator=(const TriangleCollector&) = delete;

    OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>> vertices;
    OdArray<OdGeVector3d, OdMemoryAllocator<OdGeVector3d>> normals;
    OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>> uvqs;
    OdArray<long, OdMemoryAllocator<long>> indices;
    GiGeometrySimplifier* simplifier = nullptr;
  };

  static OdSharedPtr<GiGeometrySimplifier> createObject();
  ~GiGeometrySimplifier() override;

  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* normal) override;
  const TriangleCollector* triangleCollector() const { return m_collector; }

private:
  friend struct TriangleCollector;
  void setTriangleCollector(TriangleCollector* collector) { m_collector = collector; }
  TriangleCollector* m_collector = nullptr;
};

class GsVectorizeDevice : public OdGsBaseVectorizeDevice
{
public:
  // Null for a null simplifier.
  static OdGsDevicePtr createObject(OdGiGeometrySimplifier* simplifier);
  GsVectorizeDevice();
  OdGiGeometrySimplifier* simplifier() const { return m_simplifier; }
  // A capture view whose output goes to the device's simplifier.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  OdGiGeometrySimplifier* m_simplifier = nullptr;
};

class GsVectorizeView : public OdGsBaseVectorizeViewDef, public OdGiDeviation
{
public:
  static constexpr double kDeviation = 0.8;

  GsVectorizeView();
  void setDevice(GsVectorizeDevice* device) { m_device = device; }
  bool isInUpdate() const { return m_inUpdate; }

  // OdGsView
  void update() override;
  // OdGsBaseVectorizer
  void updateViewport() override;
  bool regenAbort() const override { return false; }
  double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const override;
  // Also makes the output the drawables' own coordinates and hands the
  // simplifier this view's deviation.
  void beginViewVectorization() override;
  // Inside update only IFC instances may be drawn (eNotThatKindOfClass after the draw).
  void draw(const OdGiDrawable* pDrawable) override;

private:
  OdGiGeometrySimplifier* simplifier() const;
  GsVectorizeDevice* m_device = nullptr;
  bool m_inUpdate = false;
};

class VectorializerInitHelper
{
public:
  // Captures nothing with a null database.
  explicit VectorializerInitHelper(OdDbDatabase* database);
  ~VectorializerInitHelper();
  VectorializerInitHelper(const VectorializerInitHelper&) = delete;
  VectorializerInitHelper& operator=(const VectorializerInitHelper&) = delete;

  // Captures the drawable, replacing the capture before.
  void draw(const OdGiDrawable* drawable);

  // The arrays of the last draw; null before the first.
  const OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>>* getVertices() const;
  const OdArray<OdGeVector3d, OdMemoryAllocator<OdGeVector3d>>* getNormals() const;
  const OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>>* getUvqs() const;
  const OdArray<long, OdMemoryAllocator<long>>* getIndices() const;

private:
  struct State;
  State* m_state = nullptr;
};
} // namespace ifc
} // namespace kvn

#endif
