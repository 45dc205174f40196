#ifndef OD_ARRAY_PRE_DEF_H
#define OD_ARRAY_PRE_DEF_H

#include "OdaCommon.h"

template <class T> class OdMemoryAllocator;
template <class T> class OdObjectsAllocator;
template <class T> class OdPlainObjectsAllocator;
template <class T, class A = OdObjectsAllocator<T>> class OdArray;

class OdString;
class OdAnsiString;

typedef OdArray<OdString> OdStringArray;
typedef OdArray<OdAnsiString> OdAnsiStringArray;
typedef OdArray<int, OdMemoryAllocator<int>> OdIntArray;
typedef OdArray<OdInt8, OdMemoryAllocator<OdInt8>> OdInt8Array;
typedef OdArray<OdInt16, OdMemoryAllocator<OdInt16>> OdInt16Array;
typedef OdArray<OdUInt16, OdMemoryAllocator<OdUInt16>> OdUInt16Array;
typedef OdArray<OdInt32, OdMemoryAllocator<OdInt32>> OdInt32Array;
typedef OdArray<OdUInt32, OdMemoryAllocator<OdUInt32>> OdUInt32Array;
typedef OdArray<OdInt64, OdMemoryAllocator<OdInt64>> OdInt64Array;
typedef OdArray<OdUInt64, OdMemoryAllocator<OdUInt64>> OdUInt64Array;
typedef OdArray<OdUInt8, OdMemoryAllocator<OdUInt8>> OdUInt8Array;
typedef OdArray<double, OdMemoryAllocator<double>> OdDoubleArray;
typedef OdArray<bool, OdMemoryAllocator<bool>> OdBoolArray;
typedef OdArray<OdUInt8, OdMemoryAllocator<OdUInt8>> OdBinaryData;

#endif
