#ifndef PVR_RENDER_H
#define PVR_RENDER_H

// A small CPU path tracer in place of the material preview server's GPU
// renderer. It offers the calls, numeric keys, node types and inputs that
// the server makes, with status codes; nothing aborts on a bad call.
// One sample per pixel per render call, accumulated in the frame buffer;
// deterministic for a given seed whatever the number of threads.
#include <cstddef>
#include <cstdint>

struct pvr_object_t;
using pvr_object = pvr_object_t*;
using pvr_context = pvr_object;
using pvr_scene = pvr_object;
using pvr_camera = pvr_object;
using pvr_shape = pvr_object;
using pvr_light = pvr_object;
using pvr_image = pvr_object;
using pvr_framebuffer = pvr_object;
using pvr_material_system = pvr_object;
using pvr_material_node = pvr_object;
using pvr_status = int;

enum : pvr_status
{
  PVR_SUCCESS = 0,
  PVR_ERROR_INVALID_OBJECT = -2,    // null, deleted or of another kind
  PVR_ERROR_INVALID_PARAMETER = -3, // unknown key, bad value or size
  PVR_ERROR_IO = -4,                // a file that cannot be read or written
  PVR_ERROR_UNSUPPORTED = -5,       // node type, image format or file kind
  PVR_ERROR_INVALID_PLUGIN = -6,
  PVR_ERROR_NO_SCENE = -7,          // render without scene, camera or output
};

// The one plug-in the stand-in is; any other name fails as a missing one does.
constexpr const char* kPvrPluginName = "Northstar64.dll";
constexpr unsigned kPvrApiVersion = 0x300100;

// Context creation: property list keys.
constexpr intptr_t PVR_CONTEXT_PROPERTY_BINARY_FOLDER = 414;

// Context parameters (unsigned).
enum : unsigned
{
  PVR_CONTEXT_RENDER_MODE_FLAGS = 0x11F,
  PVR_CONTEXT_MAX_RECURSION = 0x11B, // bounces of a path
  PVR_CONTEXT_MAX_DEPTH_DIFFUSE = 0x138,
  PVR_CONTEXT_MAX_DEPTH_GLOSSY = 0x139,
  PVR_CONTEXT_MAX_DEPTH_REFRACTION = 0x13B,
  PVR_CONTEXT_MAX_DEPTH_GLOSSY_REFRACTION = 0x13C,
  PVR_CONTEXT_RANDOM_SEED = 0x1A0,
  // float
  PVR_CONTEXT_DISPLAY_GAMMA = 0x124,
};

enum : unsigned
{
  PVR_CAMERA_MODE_PERSPECTIVE = 1,
  PVR_AOV_COLOR = 0,
  PVR_COMPONENT_TYPE_UINT8 = 1,
  PVR_COMPONENT_TYPE_FLOAT32 = 3,
  PVR_FRAMEBUFFER_DATA = 0x1303, // size when asked without a buffer
};

// Material node types.
enum : unsigned
{
  PVR_NODE_ARITHMETIC = 0x0B,
  PVR_NODE_IMAGE_TEXTURE = 0x0E,
  PVR_NODE_INPUT_LOOKUP = 0x14,
  PVR_NODE_UBER = 0x2B,
};

// Inputs of the texture, lookup and arithmetic nodes.
enum : unsigned
{
  PVR_INPUT_COLOR0 = 0x1,
  PVR_INPUT_COLOR1 = 0x2,
  PVR_INPUT_UV = 0x4,
  PVR_INPUT_DATA = 0x5, // the image of a texture node
  PVR_INPUT_OP = 0xC,
  PVR_INPUT_VALUE = 0xF,
};
enum : unsigned
{
  PVR_LOOKUP_UV = 0,
  PVR_LOOKUP_NORMAL = 1,
  PVR_LOOKUP_POSITION = 2,
  PVR_OP_ADD = 0,
  PVR_OP_SUB = 1,
  PVR_OP_MUL = 2,
  PVR_OP_DIV = 3,
};

// Inputs of the uber material (0x910 .. 0x92F).
enum : unsigned
{
  PVR_UBER_DIFFUSE_COLOR = 0x910,
  PVR_UBER_DIFFUSE_ROUGHNESS = 0x911,
  PVR_UBER_DIFFUSE_NORMAL = 0x912,
  PVR_UBER_REFLECTION_COLOR = 0x913,
  PVR_UBER_REFLECTION_ROUGHNESS = 0x914,
  PVR_UBER_REFLECTION_MODE = 0x917, // 1 dielectric (IOR), 2 metalness
  PVR_UBER_REFLECTION_IOR = 0x918,
  PVR_UBER_REFLECTION_METALNESS = 0x919,
  PVR_UBER_REFRACTION_COLOR = 0x91A,
  PVR_UBER_REFRACTION_ROUGHNESS = 0x91B,
  PVR_UBER_REFRACTION_IOR = 0x91C,
  PVR_UBER_REFRACTION_THIN = 0x91D,
  PVR_UBER_BACKSCATTER_COLOR = 0x91E,
  PVR_UBER_COATING_ROUGHNESS = 0x91F,
  PVR_UBER_COATING_MODE = 0x920,
  PVR_UBER_COATING_IOR = 0x921,
  PVR_UBER_REFLECTION_NORMAL = 0x923,
  PVR_UBER_EMISSION_COLOR = 0x924,
  PVR_UBER_EMISSION_WEIGHT = 0x925,
  PVR_UBER_TRANSPARENCY = 0x926,
  PVR_UBER_DIFFUSE_WEIGHT = 0x927,
  PVR_UBER_REFLECTION_WEIGHT = 0x928,
  PVR_UBER_REFRACTION_NORMAL = 0x929,
  PVR_UBER_REFRACTION_WEIGHT = 0x92A,
  PVR_UBER_COATING_NORMAL = 0x92B,
  PVR_UBER_COATING_WEIGHT = 0x92F,
};

struct pvr_image_format
{
  unsigned num_components;
  unsigned type;
};
struct pvr_image_desc
{
  unsigned image_width;
  unsigned image_height;
  unsigned image_depth;
  unsigned image_row_pitch;   // components (width x components for packed rows)
  unsigned image_slice_pitch; // components
};
using pvr_framebuffer_format = pvr_image_format;
struct pvr_framebuffer_desc
{
  unsigned fb_width;
  unsigned fb_height;
};

// Registration answers the plug-in's id, or -1 for a plug-in that is not there.
int pvrRegisterPlugin(const char* path);
// The stand-in ignores the binary folder and the cache path; one plug-in id.
pvr_status pvrCreateContext(unsigned apiVersion, const int* pluginIds, size_t pluginCount, unsigned creationFlags,
                            const intptr_t* properties, const char* cachePath, pvr_context* out);
pvr_status pvrContextSetActivePlugin(pvr_context context, int pluginId);
pvr_status pvrContextSetParameterByKey1u(pvr_context context, unsigned key, unsigned value);
pvr_status pvrContextSetParameterByKey1f(pvr_context context, unsigned key, float value);
pvr_status pvrContextGetParameter1u(pvr_context context, unsigned key, unsigned* value);
pvr_status pvrContextGetParameter1f(pvr_context context, unsigned key, float* value);

pvr_status pvrContextCreateScene(pvr_context context, pvr_scene* out);
pvr_status pvrContextSetScene(pvr_context context, pvr_scene scene);
pvr_status pvrContextCreateMaterialSystem(pvr_context context, unsigned flags, pvr_material_system* out);
pvr_status pvrContextCreateCamera(pvr_context context, pvr_camera* out);
pvr_status pvrSceneSetCamera(pvr_scene scene, pvr_camera camera);
pvr_status pvrCameraSetMode(pvr_camera camera, unsigned mode);
pvr_status pvrCameraLookAt(pvr_camera camera, float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                           float upX, float upY, float upZ);
pvr_status pvrObjectSetName(pvr_object object, const char* name);
// Object names, for the tests: the size includes the terminating zero.
pvr_status pvrObjectGetName(pvr_object object, size_t size, char* name, size_t* sizeRet);

// Counts are elements (3 floats a position or normal, 2 a texture
// coordinate); strides in bytes. Every index is checked against its array.
pvr_status pvrContextCreateMesh(pvr_context context, const float* positions, size_t positionCount,
                                int positionStride, const float* normals, size_t normalCount, int normalStride,
                                const float* texcoords, size_t texcoordCount, int texcoordStride,
                                const int* positionIndices, int positionIndexStride, const int* normalIndices,
                                int normalIndexStride, const int* texcoordIndices, int texcoordIndexStride,
                                const int* faceSizes, size_t faceCount, pvr_shape* out);
// For the tests: the triangles a mesh holds.
pvr_status pvrMeshGetTriangleCount(pvr_shape shape, size_t* count);
pvr_status pvrSceneAttachShape(pvr_scene scene, pvr_shape shape);
pvr_status pvrSceneDetachShape(pvr_scene scene, pvr_shape shape);
// 16 floats, row after row; transposed when transpose is true.
pvr_status pvrShapeSetTransform(pvr_shape shape, bool transpose, const float* matrix);
pvr_status pvrShapeSetMaterial(pvr_shape shape, pvr_material_node material);

pvr_status pvrContextCreateEnvironmentLight(pvr_context context, pvr_light* out);
pvr_status pvrEnvironmentLightSetImage(pvr_light light, pvr_image image);
pvr_status pvrEnvironmentLightSetIntensityScale(pvr_light light, float scale);
pvr_status pvrEnvironmentLightGetIntensityScale(pvr_light light, float* scale);
pvr_status pvrLightSetTransform(pvr_light light, bool transpose, const float* matrix);
pvr_status pvrSceneSetEnvironmentLight(pvr_scene scene, pvr_light light);

// ".exr" through OpenEXR, ".hdr" through stb_image (when built with them),
// other files through the toolkit's image readers.
pvr_status pvrContextCreateImageFromFile(pvr_context context, const char* path, pvr_image* out);
// Float RGBA (or 8-bit) pixels, rows from the top; the data is copied.
pvr_status pvrContextCreateImage(pvr_context context, pvr_image_format format, const pvr_image_desc* desc,
                                 const void* data, pvr_image* out);
pvr_status pvrImageGetSize(pvr_image image, unsigned* width, unsigned* height);
// One pixel as float RGBA, rows from the top, for the tests.
pvr_status pvrImageGetPixel(pvr_image image, unsigned x, unsigned y, float* rgba);

pvr_status pvrMaterialSystemCreateNode(pvr_material_system system, unsigned type, pvr_material_node* out);
pvr_status pvrMaterialNodeSetInputFByKey(pvr_material_node node, unsigned key, float x, float y, float z, float w);
pvr_status pvrMaterialNodeSetInputNByKey(pvr_material_node node, unsigned key, pvr_material_node input);
pvr_status pvrMaterialNodeSetInputUByKey(pvr_material_node node, unsigned key, unsigned value);
pvr_status pvrMaterialNodeSetInputImageDataByKey(pvr_material_node node, unsigned key, pvr_image image);

// What an input holds, for the tests and the tables.
enum pvr_input_kind
{
  PVR_INPUT_KIND_NONE,
  PVR_INPUT_KIND_FLOAT4,
  PVR_INPUT_KIND_NODE,
  PVR_INPUT_KIND_UINT,
  PVR_INPUT_KIND_IMAGE,
};
struct pvr_input_value
{
  pvr_input_kind kind = PVR_INPUT_KIND_NONE;
  float value[4] = {0, 0, 0, 0};
  unsigned uvalue = 0;
  pvr_object object = nullptr;
};
pvr_status pvrMaterialNodeGetInput(pvr_material_node node, unsigned key, pvr_input_value* value);
pvr_status pvrMaterialNodeGetType(pvr_material_node node, unsigned* type);

pvr_status pvrContextCreateFrameBuffer(pvr_context context, pvr_framebuffer_format format,
                                       const pvr_framebuffer_desc* desc, pvr_framebuffer* out);
pvr_status pvrContextSetAOV(pvr_context context, unsigned aov, pvr_framebuffer frameBuffer);
pvr_status pvrFrameBufferClear(pvr_framebuffer frameBuffer);
// One sample per pixel into the colour output of the current scene.
pvr_status pvrContextRender(pvr_context context);
// Divides by the samples and, unless noDisplayGamma, applies the display gamma.
pvr_status pvrContextResolveFrameBuffer(pvr_context context, pvr_framebuffer source, pvr_framebuffer destination,
                                        bool noDisplayGamma);
pvr_status pvrFrameBufferGetInfo(pvr_framebuffer frameBuffer, unsigned key, size_t size, void* data,
                                 size_t* sizeRet);
// ".png" or ".jpg"/".jpeg" by the path's suffix.
pvr_status pvrFrameBufferSaveToFile(pvr_framebuffer frameBuffer, const char* path);

pvr_status pvrObjectDelete(pvr_object object);
// Live handles of the process, for the tests.
size_t pvrObjectCount();

#endif
