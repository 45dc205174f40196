#ifndef OD_GI_COLOR_H
#define OD_GI_COLOR_H

// The entity colour, transparency and lineweight values that traits carry.
// They are plain values declared with the database's colours; only their
// inline members are used below the database, so this layer needs no link to it.
#include "../db/OdCmColor.h"
#include "../db/OdDb.h"

#include <cstring>

// An entity colour from its raw 32-bit value (method byte and value), without
// the checks of OdCmEntityColor::setColor.
inline OdCmEntityColor odgiEntityColorFromRaw(OdUInt32 rawValue)
{
  static_assert(sizeof(OdCmEntityColor) == sizeof(OdUInt32), "the entity colour is its raw value");
  OdCmEntityColor color;
  std::memcpy(static_cast<void*>(&color), &rawValue, sizeof rawValue);
  return color;
}

#endif
