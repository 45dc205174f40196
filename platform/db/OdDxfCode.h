#ifndef OD_DXF_CODE_H
#define OD_DXF_CODE_H

// The value kind of a DXF group code.
#include "OdaCommon.h"

class OdDxfCode
{
public:
  enum Type
  {
    Unknown = 0,
    Name = 1,
    String = 2,
    Bool = 3,
    Integer8 = 4,
    Integer16 = 5,
    Integer32 = 6,
    Integer64 = 7,
    Double = 8,
    Angle = 9,
    Point = 10,
    BinaryChunk = 11,
    LayerName = 12,
    Handle = 13,
    ObjectId = 14,
    SoftPointerId = 15,
    HardPointerId = 16,
    SoftOwnershipId = 17,
    HardOwnershipId = 18
  };

  // The kind of a group code by the standard DXF ranges (and of the
  // result-buffer type codes 5001..5031); Unknown for codes no range covers.
  static Type _getType(int groupCode);

  // Kinds that hold text (name, string, layer name, handle).
  static bool isText(Type type)
  {
    return type == Name || type == String || type == LayerName || type == Handle;
  }
  static bool isInteger(Type type) { return type >= Integer8 && type <= Integer64; }
  static bool isReal(Type type) { return type == Double || type == Angle; }
  // The object-id kinds (plain id, soft/hard pointer, soft/hard ownership).
  static bool isObjectId(Type type) { return type >= ObjectId && type <= HardOwnershipId; }
};

// Group codes with a fixed meaning.
namespace OdDxfGroup
{
enum
{
  kEntityName = -1,
  kEntityNameRef = -2,
  kXDataStart = -3,
  kOperator = -4,
  kReactorChain = -5,
  kStart = 0,
  kText = 1,
  kAttributeTag = 2,
  kHandle = 5,
  kLinetypeName = 6,
  kTextStyleName = 7,
  kLayerName = 8,
  kLinetypeScale = 48,
  kVisibility = 60,
  kColorIndex = 62,
  kSubclass = 100,
  kEmbeddedObjectStart = 101,
  kControlString = 102,
  kNormal = 210,
  kSoftPointer = 330,
  kHardPointer = 340,
  kSoftOwnership = 350,
  kHardOwnership = 360,
  kMaterial = 347,
  kLineWeight = 370,
  kPlotStyleNameType = 380,
  kPlotStyleNameId = 390,
  kLayoutName = 410,
  kTrueColor = 420,
  kColorName = 430,
  kTransparency = 440,
  kComment = 999,
  kXdAsciiString = 1000,
  kXdRegAppName = 1001,
  kXdControlString = 1002,
  kXdLayerName = 1003,
  kXdBinaryChunk = 1004,
  kXdHandle = 1005,
  kXdXCoord = 1010,
  kXdWorldXCoord = 1011,
  kXdWorldXDisp = 1012,
  kXdWorldXDir = 1013,
  kXdReal = 1040,
  kXdDist = 1041,
  kXdScale = 1042,
  kXdInteger16 = 1070,
  kXdInteger32 = 1071
};
}

#endif
