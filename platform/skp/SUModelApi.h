#ifndef SU_MODEL_API_H
#define SU_MODEL_API_H

// The modeller's C API as the SketchUp importer calls it: read-only access to
// an opened model through opaque references. This layer opens only its own
// test-model format (SUTestModelFormat below, a JSON document); every other
// file, real ".skp" files among them, is refused. Once a model is open every
// getter may be called from several threads at once.
//
// Array getters take the room of the output array and answer the number of
// elements written, never more than the room nor than the model holds.
// A getter that fails leaves its outputs unchanged.
#include <cstddef>
#include <cstdint>

extern "C" {

// The format key of the test models.
#define SU_TEST_MODEL_FORMAT "kvn.skp-test-model"

enum SUResult
{
  SU_ERROR_NONE = 0,
  SU_ERROR_NULL_POINTER_INPUT = 1,   // a null reference or pointer given as input
  SU_ERROR_INVALID_INPUT = 2,        // a reference of no open model
  SU_ERROR_NULL_POINTER_OUTPUT = 3,  // a null output pointer
  SU_ERROR_NO_DATA = 4,              // nothing to answer (no material, no texture, no coordinates)
  SU_ERROR_SERIALIZATION = 5,        // a file that cannot be read or written
  SU_ERROR_MODEL_INVALID = 6         // a file that is not a consistent test model
};

enum SUModelLoadStatus
{
  SUModelLoadStatus_Success = 0
};

enum SUMaterialType
{
  SUMaterialType_Colored = 0,
  SUMaterialType_Textured = 1,
  SUMaterialType_ColorizedTexture = 2
};

enum SUModelUnits
{
  SUModelUnits_Inches = 0,
  SUModelUnits_Feet = 1,
  SUModelUnits_Millimeters = 2,
  SUModelUnits_Centimeters = 3,
  SUModelUnits_Meters = 4
};

// References: null when ptr is null.
#define SU_DECLARE_REF(name)                                                                                           \
  typedef struct                                                                                                       \
  {                                                                                                                    \
    void* ptr;                                                                                                         \
  } name;

SU_DECLARE_REF(SUModelRef)
SU_DECLARE_REF(SUEntitiesRef)
SU_DECLARE_REF(SUFaceRef)
SU_DECLARE_REF(SUEdgeRef)
SU_DECLARE_REF(SUVertexRef)
SU_DECLARE_REF(SULoopRef)
SU_DECLARE_REF(SUMaterialRef)
SU_DECLARE_REF(SUTextureRef)
SU_DECLARE_REF(SUComponentDefinitionRef)
SU_DECLARE_REF(SUComponentInstanceRef)
SU_DECLARE_REF(SUGroupRef)
SU_DECLARE_REF(SUDrawingElementRef)
SU_DECLARE_REF(SUStringRef)
SU_DECLARE_REF(SUUVHelperRef)
SU_DECLARE_REF(SUTextureWriterRef)
#undef SU_DECLARE_REF

#define SU_INVALID {nullptr}
#define SUIsValid(ref) ((ref).ptr != nullptr)
#define SUIsInvalid(ref) ((ref).ptr == nullptr)
#define SUSetInvalid(ref) ((ref).ptr = nullptr)

struct SUPoint3D
{
  double x, y, z;
};
struct SUVector3D
{
  double x, y, z;
};
struct SUUVQ
{
  double u, v, q;
};
struct SUColor
{
  uint8_t red, green, blue, alpha;
};
// Column by column: values[4 * j + i] is row i, column j; 12..14 the translation.
struct SUTransformation
{
  double values[16];
};
struct SUComponentBehavior
{
  bool component_always_face_camera;
};

// The API.
SUResult SUInitialize();
SUResult SUTerminate();
// The stand-in's own: SUInitialize calls not yet ended by SUTerminate.
int SUTestOpenSessions();

// Strings.
SUResult SUStringCreate(SUStringRef* string);
SUResult SUStringRelease(SUStringRef* string);
// The length in bytes, without a terminator.
SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length);
// Up to length - 1 bytes and a terminating zero; count: the bytes written, the zero not counted.
SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* buffer, size_t* count);

// The model. status receives SUModelLoadStatus_Success when the model opened.
SUResult SUModelCreateFromFileWithStatus(SUModelRef* model, const char* path, SUModelLoadStatus* status);
SUResult SUModelRelease(SUModelRef* model);
SUResult SUModelGetUnits(SUModelRef model, SUModelUnits* units);
SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities);
SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count);
SUResult SUModelGetComponentDefinitions(SUModelRef model, size_t len, SUComponentDefinitionRef definitions[],
                                        size_t* count);
SUResult SUModelGetNumGroupDefinitions(SUModelRef model, size_t* count);
SUResult SUModelGetGroupDefinitions(SUModelRef model, size_t len, SUComponentDefinitionRef definitions[],
                                    size_t* count);

// Entity lists.
SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t len, SUFaceRef faces[], size_t* count);
SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetGroups(SUEntitiesRef entities, size_t len, SUGroupRef groups[], size_t* count);
SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetInstances(SUEntitiesRef entities, size_t len, SUComponentInstanceRef instances[],
                                size_t* count);

// Drawing elements: faces, groups and instances.
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face);
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group);
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance);
SUResult SUDrawingElementGetHidden(SUDrawingElementRef element, bool* hidden);
// SU_ERROR_NO_DATA (material left unchanged) when the element carries none.
SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material);

// Faces and loops.
SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceGetNumEdges(SUFaceRef face, size_t* count);
SUResult SUFaceGetEdges(SUFaceRef face, size_t len, SUEdgeRef edges[], size_t* count);
SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal);
SUResult SUFaceGetOuterLoop(SUFaceRef face, SULoopRef* loop);
SUResult SUFaceGetNumInnerLoops(SUFaceRef face, size_t* count);
SUResult SUFaceGetInnerLoops(SUFaceRef face, size_t len, SULoopRef loops[], size_t* count);
SUResult SULoopGetNumVertices(SULoopRef loop, size_t* count);
SUResult SULoopGetVertices(SULoopRef loop, size_t len, SUVertexRef vertices[], size_t* count);
// Edge i joins vertex i and vertex i + 1 (the last the first).
SUResult SULoopGetEdges(SULoopRef loop, size_t len, SUEdgeRef edges[], size_t* count);

// Edges and vertices.
SUResult SUEdgeGetNumFaces(SUEdgeRef edge, size_t* count);
SUResult SUEdgeGetFaces(SUEdgeRef edge, size_t len, SUFaceRef faces[], size_t* count);
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetSmooth(SUEdgeRef edge, bool* smooth);
SUResult SUEdgeGetSoft(SUEdgeRef edge, bool* soft);
SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position);
SUResult SUVertexGetNumEdges(SUVertexRef vertex, size_t* count);
SUResult SUVertexGetEdges(SUVertexRef vertex, size_t len, SUEdgeRef edges[], size_t* count);

// Texture coordinates. A helper answers the stored coordinates of the face's
// corner at a position; a corner without them answers SU_ERROR_NO_DATA.
SUResult SUTextureWriterCreate(SUTextureWriterRef* writer);
SUResult SUTextureWriterRelease(SUTextureWriterRef* writer);
SUResult SUFaceGetUVHelper(SUFaceRef face, bool front, bool back, SUTextureWriterRef writer, SUUVHelperRef* helper);
SUResult SUUVHelperRelease(SUUVHelperRef* helper);
SUResult SUUVHelperGetFrontUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq);
SUResult SUUVHelperGetBackUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq);

// Materials and textures.
SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name);
SUResult SUMaterialGetType(SUMaterialRef material, SUMaterialType* type);
SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color);
SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* useOpacity);
SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity);
SUResult SUMaterialIsDrawnTransparent(SUMaterialRef material, bool* transparent);
// SU_ERROR_NO_DATA for a material without a texture.
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture);
// The file name as the model stores it.
SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name);
// The stored image in the format the path's suffix names; SU_ERROR_SERIALIZATION
// when it does not read or its header claims more than 65535 pixels on a
// side or 8192 x 8192 pixels (nothing is decoded then).
SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path);

// Component definitions, groups and instances.
SUResult SUComponentDefinitionGetNumInstances(SUComponentDefinitionRef definition, size_t* count);
SUResult SUComponentDefinitionGetGuid(SUComponentDefinitionRef definition, SUStringRef* guid);
SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name);
SUResult SUComponentDefinitionGetDescription(SUComponentDefinitionRef definition, SUStringRef* description);
SUResult SUComponentDefinitionGetBehavior(SUComponentDefinitionRef definition, SUComponentBehavior* behavior);
SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities);
SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform);
SUResult SUGroupGetDefinition(SUGroupRef group, SUComponentDefinitionRef* definition);
SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform);
SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition);
}

#endif
