#include "kvnIfcTypeColors.h"

namespace kvn {
namespace ifc {

const TypeColors& ifcTypeColors()
{
  // A stair usually aggregates its flights, which carry the geometry: its
  // own entry is almost fully transparent.
  static const TypeColors colors = {
    {L"roof", 0xFF726557u},         {L"wall", 0xFFEEF6F6u},         {L"slab", 0xFF7F7F7Fu},
    {L"railing", 0xFFADB877u},      {L"stair", 0x0163A46Fu},        {L"stairflight", 0xFF77B883u},
    {L"window", 0x80CDA44Du},       {L"space", 0x80C5C0DEu},        {L"covering", 0xFFA0A0A0u},
    {L"door", 0xFF0000FFu},         {L"column", 0xFFBFBFBFu},       {L"flowterminal", 0xFF80FFFFu},
    {L"plate", 0xC0F3E6CEu},        {L"member", 0xFFF3F3F3u},       {L"flowfitting", 0xFF54A5FEu},
    {L"beam", 0xFF646464u},         {L"flowsegment", 0xFF00E5E5u},  {L"flowcontroller", 0xFF00159Du},
    {L"wallstandardcase", 0xFFEEF6F6u}, {L"buildingelementproxy", 0xFF88BFBFu},
  };
  return colors;
}

} // namespace ifc
} // namespace kvn
