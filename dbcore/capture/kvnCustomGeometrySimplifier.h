#ifndef KVN_CUSTOM_GEOMETRY_SIMPLIFIER_H
#define KVN_CUSTOM_GEOMETRY_SIMPLIFIER_H

// The triangle conveyor: a simplifier that lets only triangles through to a
// receiver, and a vectorizer without a view that feeds such a simplifier.
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdSharedPtr.h"

#include <cstddef>
#include <new>

class kvnIGeometryReceiver
{
public:
  virtual ~kvnIGeometryReceiver() = default;
  // The simplifier's current vertex list and vertex data (may be null), three
  // indices into the list and the face normal (null when none is known).
  virtual void receiveTriangle(const OdGePoint3d* vertexList, const OdGiVertexData* vertexData,
                               const OdInt32* indices, const OdGeVector3d* normal) = 0;
};

class kvnCustomGeometrySimplifier : public OdGiGeometrySimplifier
{
public:
  kvnCustomGeometrySimplifier() = default;
  kvnCustomGeometrySimplifier(const kvnCustomGeometrySimplifier&) = default;
  kvnCustomGeometrySimplifier(kvnCustomGeometrySimplifier&&) = default;
  kvnCustomGeometrySimplifier& operator=(const kvnCustomGeometrySimplifier&) = default;
  kvnCustomGeometrySimplifier& operator=(kvnCustomGeometrySimplifier&&) = default;

  // The receiver is not owned: it must outlive the simplifier's use.
  static OdSharedPtr<kvnCustomGeometrySimplifier> createObject(kvnIGeometryReceiver* receiver);
  kvnIGeometryReceiver* receiver() const { return m_receiver; }

  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override;
  void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr) override;
  using OdGiGeometrySimplifier::polylineOut;

private:
  kvnIGeometryReceiver* m_receiver = nullptr;
};

class kvnCustomBaseVectorizer : public OdGiBaseVectorizer
{
public:
  // A vectorizer drawing with the context into the simplifier (not owned).
  static OdSharedPtr<kvnCustomBaseVectorizer> createObject(OdGiContext* context,
                                                           kvnCustomGeometrySimplifier* simplifier);
  kvnCustomGeometrySimplifier* simplifier() const { return m_simplifier; }

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void* operator new[](size_t size);
  static void operator delete[](void* p);
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
  static void* operator new[](size_t, void* place) noexcept { return place; }
  static void operator delete[](void*, void*) noexcept {}

protected:
  kvnCustomBaseVectorizer() = default;

private:
  kvnCustomGeometrySimplifier* m_simplifier = nullptr;
};

#endif
