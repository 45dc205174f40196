// The PRC file as bytes. The file's header and each file structure's header
// are little-endian words; every other section (globals, tree, tessellation,
// geometry, extra geometry of each structure, then the model file) is a bit
// stream of the format's encodings (OdPrcBitStream.h) compressed with zlib.
// The globals and the model file open with their (empty) schema. Names and
// graphics are written once and then named "the same as the last one" until
// they change; both start afresh in each section.
//
// What the writer (OdPrcWrite.cpp) and the reader (OdPrcRead.cpp) share: the
// format's entity types and fixed values, and the state a section carries.
#pragma once

#include "OdPrcFile.h"

namespace OdPrcFormat
{

// Entity types of the format.
enum : OdUInt32
{
  kTypeRoot = 0,
  kTypePolyLine = 25,
  kTypeTopoContext = 141,
  kTypeWireEdge = 145,
  kTypeSingleWireBody = 153,
  kTypeTess3d = 172,
  kTypeTessFace = 174,
  kTypeAttribute = 201,
  kTypeCartesianTransformation = 202,
  kTypeGeneralTransformation = 207,
  kTypeWireCurve = 233,
  kTypePolyBrepModel = 237,
  kTypeCoordinateSystem = 240,
  kTypeModelFile = 301,
  kTypeInternalData = 302,
  kTypeGlobals = 303,
  kTypeTree = 304,
  kTypeTessellation = 305,
  kTypeGeometry = 306,
  kTypeExtraGeometry = 307,
  kTypeProductOccurrence = 310,
  kTypePartDefinition = 311,
  kTypeLineStyle = 701,
  kTypeMaterial = 702,
  kTypePicture = 703,
  kTypeTextureApplication = 711,
  kTypeTextureDefinition = 712,
  kTypeLinePattern = 721
};

// Faces of plain triangles, the only kind this model holds, with or without
// texture coordinates.
const OdUInt32 kFaceTriangles = 0x0002;
const OdUInt32 kFaceTexturedTriangles = 0x0200;
// A texture definition: two dimensions, coordinates stored in the
// tessellation, the diffuse colour of red, green and blue, modulating.
const OdUInt8 kTextureDimension = 2;
const OdInt32 kTextureMappingStored = 1;
const OdUInt32 kTextureMappingDiffuse = 0x0001;
const OdUInt8 kTextureComponentsRgb = 0x0E;
const OdInt32 kTextureFunctionModulate = 1;
// A cartesian transformation's parts.
enum : OdUInt8
{
  kMoves = 0x01,
  kRotates = 0x02,
  kMirrors = 0x04,
  kScales = 0x08,
  kScalesUnevenly = 0x10,
  kNotOrthogonal = 0x20,
  kHomogeneous = 0x40
};
// The product is loaded.
const OdInt32 kLoaded = 4;

// The sections of one structure after its header.
const OdUInt32 kStructureOffsets = 6;
// The attribute in which the globals and the model file note the format's version.
const char* const kInternalVersionTitle = "__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion";

// The name and graphics last written or read in a section.
struct SectionState
{
  OdString name;
  OdUInt32 layer = kOdPrcNoIndex;
  OdUInt32 style = kOdPrcNoIndex;
  OdUInt16 behaviour = 1;
};

} // namespace OdPrcFormat
