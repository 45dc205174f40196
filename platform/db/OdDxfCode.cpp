/*
 * Classifies a DXF group code by the kind of value it carries. Negative codes are handled by a
 * small switch, codes from 0 to 1071 by a binary search in a sorted range table, and higher
 * numbers by a second switch over the result-buffer type codes. It keeps no state, and a code that
 * none of the steps knows gives Unknown.
 */
#include "OdDxfCode.h"

#include "OdResBuf.h"

#include <algorithm>
#include <iterator>

namespace
{
// Each row stores only its upper end, so rows must stay in ascending order and gaps need an
// Unknown row of their own. Without the row ending at 89, codes 80 to 89 would fall into the
// Integer32 row that ends at 99.
struct CodeRange
{
  int last;  // the range's last code; it starts after the one before it
  OdDxfCode::Type type;
};

// The group codes from 0 to 1071.
constexpr CodeRange kRanges[] = {
  {0, OdDxfCode::Name},            // type name
  {1, OdDxfCode::String},
  {2, OdDxfCode::Name},            // name
  {4, OdDxfCode::String},
  {5, OdDxfCode::Handle},
  {7, OdDxfCode::Name},            // linetype, text style
  {8, OdDxfCode::LayerName},
  {9, OdDxfCode::Name},            // variable name
  {37, OdDxfCode::Point},
  {49, OdDxfCode::Double},         // 38 elevation, 39 thickness, 40..49 reals
  {58, OdDxfCode::Angle},
  {59, OdDxfCode::Double},
  {79, OdDxfCode::Integer16},
  {89, OdDxfCode::Unknown},
  {99, OdDxfCode::Integer32},
  {102, OdDxfCode::String},
  {104, OdDxfCode::Unknown},
  {105, OdDxfCode::Handle},
  {109, OdDxfCode::Unknown},
  {139, OdDxfCode::Point},
  {149, OdDxfCode::Double},
  {159, OdDxfCode::Unknown},
  {169, OdDxfCode::Integer64},
  {179, OdDxfCode::Integer16},
  {209, OdDxfCode::Unknown},
  {219, OdDxfCode::Point},
  {239, OdDxfCode::Double},
  {269, OdDxfCode::Unknown},
  {279, OdDxfCode::Integer16},
  {289, OdDxfCode::Integer8},
  {299, OdDxfCode::Bool},
  {309, OdDxfCode::String},
  {319, OdDxfCode::BinaryChunk},
  {329, OdDxfCode::Handle},
  {339, OdDxfCode::SoftPointerId},
  {349, OdDxfCode::HardPointerId},
  {359, OdDxfCode::SoftOwnershipId},
  {369, OdDxfCode::HardOwnershipId},
  {389, OdDxfCode::Integer16},
  {399, OdDxfCode::HardPointerId},
  {409, OdDxfCode::Integer16},
  {419, OdDxfCode::String},
  {429, OdDxfCode::Integer32},
  {439, OdDxfCode::String},
  {459, OdDxfCode::Integer32},
  {469, OdDxfCode::Double},
  {479, OdDxfCode::String},
  {481, OdDxfCode::HardPointerId},
  {998, OdDxfCode::Unknown},
  {1000, OdDxfCode::String},       // 999 comment, 1000 extended data string
  {1001, OdDxfCode::Name},         // application name
  {1002, OdDxfCode::String},
  {1003, OdDxfCode::LayerName},
  {1004, OdDxfCode::BinaryChunk},
  {1005, OdDxfCode::Handle},
  {1009, OdDxfCode::String},
  {1039, OdDxfCode::Point},
  {1059, OdDxfCode::Double},
  {1070, OdDxfCode::Integer16},
  {1071, OdDxfCode::Integer32},
};
} // namespace

// Xrecord filing relies on this result to choose the reference type of ids, so changing a range
// from 330 to 369 also changes how those ids are read from a DWG stream.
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
  // Finds the first row whose last code is not below the given one. For 45 the row ending at 37 is
  // too low and the one ending at 49 fits, giving Double; for 5 it is the row ending at 5 itself,
  // giving Handle.
  const CodeRange* range = std::lower_bound(std::begin(kRanges), std::end(kRanges), code,
                                            [](const CodeRange& r, int c) { return r.last < c; });
  // The search runs off the table only for codes above 1071.
  if (range != std::end(kRanges))
    return range->type;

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
