#include "OdDxfCode.h"

#include "OdResBuf.h"

OdDxfCode::Type OdDxfCode::_getType(int code)
{
  if (code < 0)
  {
    switch (code)
    {
    case -1:  // entity name
    case -2:  // entity name reference
      return ObjectId;
    case -4:  // conditional operator of filters
      return String;
    default:  // -3 extended data, -5 reactor chain: markers without a value
      return Unknown;
    }
  }
  if (code <= 9)
  {
    switch (code)
    {
    case 1: case 3: case 4:
      return String;
    case 5:
      return Handle;
    case 8:
      return LayerName;
    default:  // 0 type name, 2 name, 6 linetype, 7 text style, 9 variable name
      return Name;
    }
  }
  if (code <= 37)
    return Point;
  if (code <= 49)  // 38 elevation, 39 thickness, 40..49 reals
    return Double;
  if (code <= 58)
    return Angle;
  if (code == 59)
    return Double;
  if (code <= 79)
    return Integer16;
  if (code <= 89)
    return Unknown;
  if (code <= 99)
    return Integer32;
  if (code == 100 || code == 101 || code == 102)
    return String;
  if (code == 105)
    return Handle;
  if (code <= 109)
    return Unknown;
  if (code <= 139)
    return Point;
  if (code <= 149)
    return Double;
  if (code <= 159)
    return Unknown;
  if (code <= 169)
    return Integer64;
  if (code <= 179)
    return Integer16;
  if (code <= 209)
    return Unknown;
  if (code <= 219)
    return Point;
  if (code <= 239)
    return Double;
  if (code <= 269)
    return Unknown;
  if (code <= 279)
    return Integer16;
  if (code <= 289)
    return Integer8;
  if (code <= 299)
    return Bool;
  if (code <= 309)
    return String;
  if (code <= 319)
    return BinaryChunk;
  if (code <= 329)
    return Handle;
  if (code <= 339)
    return SoftPointerId;
  if (code <= 349)
    return HardPointerId;
  if (code <= 359)
    return SoftOwnershipId;
  if (code <= 369)
    return HardOwnershipId;
  if (code <= 389)
    return Integer16;
  if (code <= 399)
    return HardPointerId;
  if (code <= 409)
    return Integer16;
  if (code <= 419)
    return String;
  if (code <= 429)
    return Integer32;
  if (code <= 439)
    return String;
  if (code <= 459)
    return Integer32;
  if (code <= 469)
    return Double;
  if (code <= 479)
    return String;
  if (code <= 481)
    return HardPointerId;
  if (code == 999)
    return String;
  if (code < 1000)
    return Unknown;
  if (code <= 1009)
  {
    switch (code)
    {
    case 1001:
      return Name;
    case 1003:
      return LayerName;
    case 1004:
      return BinaryChunk;
    case 1005:
      return Handle;
    default:
      return String;
    }
  }
  if (code <= 1039)
    return Point;
  if (code <= 1059)
    return Double;
  if (code <= 1070)
    return Integer16;
  if (code == 1071)
    return Integer32;

  // Type codes of values that are not group codes.
  switch (code)
  {
  case OdResBuf::kRtDouble:
    return Double;
  case OdResBuf::kRtPoint:
  case OdResBuf::kRt3dPoint:
    return Point;
  case OdResBuf::kRtInt16:
  case OdResBuf::kRtColor:
    return Integer16;
  case OdResBuf::kRtAngle:
  case OdResBuf::kRtOrient:
    return Angle;
  case OdResBuf::kRtString:
    return String;
  case OdResBuf::kRtEntName:
  case OdResBuf::kRtPickSet:
    return ObjectId;
  case OdResBuf::kRtInt32:
    return Integer32;
  case OdResBuf::kRtInt64:
    return Integer64;
  default:
    return Unknown;
  }
}
