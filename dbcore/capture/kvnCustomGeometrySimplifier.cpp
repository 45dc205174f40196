#include "kvnCustomGeometrySimplifier.h"

#include "OdAlloc.h"
#include "OdStaticRxObject.h"

OdSharedPtr<kvnCustomGeometrySimplifier> kvnCustomGeometrySimplifier::createObject(kvnIGeometryReceiver* receiver)
{
  OdSharedPtr<kvnCustomGeometrySimplifier> simplifier(new kvnCustomGeometrySimplifier);
  simplifier->m_receiver = receiver;
  return simplifier;
}

void kvnCustomGeometrySimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  if (m_receiver)
    m_receiver->receiveTriangle(vertexDataList(), vertexData(), vertexIndices, pNormal);
}

void kvnCustomGeometrySimplifier::polylineOut(OdInt32, const OdGePoint3d*) {}

void kvnCustomGeometrySimplifier::polygonOut(OdInt32, const OdGePoint3d*, const OdGeVector3d*) {}

void* kvnCustomBaseVectorizer::operator new(size_t size) { return ::odrxAlloc(size); }
void kvnCustomBaseVectorizer::operator delete(void* p) { ::odrxFree(p); }
void* kvnCustomBaseVectorizer::operator new[](size_t size) { return ::odrxAlloc(size); }
void kvnCustomBaseVectorizer::operator delete[](void* p) { ::odrxFree(p); }

OdSharedPtr<kvnCustomBaseVectorizer> kvnCustomBaseVectorizer::createObject(OdGiContext* context,
                                                                           kvnCustomGeometrySimplifier* simplifier)
{
  // Not reference counted: the shared pointer alone decides its life.
  OdSharedPtr<kvnCustomBaseVectorizer> vectorizer(new OdStaticRxObject<kvnCustomBaseVectorizer>);
  vectorizer->setContext(context);
  vectorizer->output().setDestGeometry(simplifier);
  vectorizer->m_simplifier = simplifier;
  return vectorizer;
}
