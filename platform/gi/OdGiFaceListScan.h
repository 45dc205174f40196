#ifndef ODGI_FACE_LIST_SCAN_H
#define ODGI_FACE_LIST_SCAN_H

// One pass over a face list that may hold triangles only (a face every four
// entries), four entries at a time.
#include "OdaCommon.h"

#include <climits>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct OdGiTriangleListScan
{
  bool trianglesOnly = false;  // every face has three corners
  bool indicesInRange = false; // of those, every corner below the vertex count
};

// For a list whose size is a multiple of four: whether every face is a
// triangle and, if so, whether its corners are below numVertices (a count
// of 0 or less has none).
inline OdGiTriangleListScan odgiScanTriangleList(const OdInt32* faceList, OdInt32 faceListSize, OdInt64 numVertices)
{
  OdGiTriangleListScan scan;
  if (!faceList || faceListSize <= 0 || faceListSize % 4 != 0)
    return scan;
  const OdInt32 highest = OdInt32(numVertices > OdInt64(INT_MAX) ? INT_MAX : numVertices < 0 ? -1 : numVertices - 1);
#ifdef __SSE2__
  // Per lane: the face's count must be 3, each corner within [0, highest].
  const __m128i low = _mm_setr_epi32(3, 0, 0, 0);
  const __m128i high = _mm_setr_epi32(3, highest, highest, highest);
  __m128i outside = _mm_setzero_si128();
  for (OdInt32 i = 0; i < faceListSize; i += 4)
  {
    const __m128i face = _mm_loadu_si128(reinterpret_cast<const __m128i*>(faceList + i));
    outside = _mm_or_si128(outside, _mm_or_si128(_mm_cmpgt_epi32(low, face), _mm_cmpgt_epi32(face, high)));
  }
  const int lanes = _mm_movemask_ps(_mm_castsi128_ps(outside));
  scan.trianglesOnly = (lanes & 1) == 0;
  scan.indicesInRange = scan.trianglesOnly && (lanes & 14) == 0;
#else
  bool other = false, bad = false;
  for (OdInt32 i = 0; i < faceListSize; i += 4)
  {
    other |= faceList[i] != 3;
    for (int k = 1; k <= 3; ++k)
      bad |= faceList[i + k] < 0 || faceList[i + k] > highest;
  }
  scan.trianglesOnly = !other;
  scan.indicesInRange = !other && !bad;
#endif
  return scan;
}

// Calls faceOut(face, pFace, size) for each face of a shell's face list, in
// order: face its number, pFace its entries (the outline's count and corners,
// then each hole's) and size how many there are. Holes alone are passed over.
template <class FaceOut>
void odgiForEachShellFace(OdInt32 faceListSize, const OdInt32* faceList, FaceOut faceOut)
{
  OdInt32 face = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    OdInt32 end = i + std::abs(faceList[i]) + 1;
    while (end < faceListSize && faceList[end] < 0)
      end += -faceList[end] + 1;
    if (faceList[i] > 0)
      faceOut(face++, faceList + i, end - i);
    i = end;
  }
}

#endif
