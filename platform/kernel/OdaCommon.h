#ifndef ODA_COMMON_H
#define ODA_COMMON_H

// Fixed-width types and the basic definitions every platform header relies on.
#include <cstddef>
#include <cstdint>

typedef std::int8_t OdInt8;
typedef std::uint8_t OdUInt8;
typedef std::int16_t OdInt16;
typedef std::uint16_t OdUInt16;
typedef std::int32_t OdInt32;
typedef std::uint32_t OdUInt32;
typedef std::int64_t OdInt64;
typedef std::uint64_t OdUInt64;
typedef std::intptr_t OdIntPtr;
typedef std::uintptr_t OdUIntPtr;
typedef unsigned char OdUChar;
typedef bool OdBool;

// Wide text; 32-bit on Linux. Wire formats that need UTF-16 use char16_t.
typedef wchar_t OdChar;

#define OD_T(x) L##x

#ifndef ODA_ASSERT
#include <cassert>
#define ODA_ASSERT(exp) assert(exp)
#endif
#define ODA_FAIL() ODA_ASSERT(false)

#endif
