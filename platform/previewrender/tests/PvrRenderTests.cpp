/*
 * Drives the renderer through its C-style API and checks status codes, handles and pictures. Most
 * tests build a small scene with a ball under an environment light, give the ball an uber
 * material, render passes into a summing frame buffer, resolve that into a second one and compare
 * pixels with values worked out by hand. Others feed wrong arguments or crafted picture files and
 * expect a particular error. Resolving has to follow rendering, since it divides the sums by the
 * samples counted so far.
 */
#include "PvrRender.h"
#include "PvrTestScene.h"
#include "kvnClaimedPictures.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace
{
// The mean colour of the resolved frame inside the ball's middle (a quarter of the frame's size).
std::array<double, 3> ballMean(PvrTestScene& s, int passes)
{
  // Passes add up in the scene's frame, so a second call on the same scene would continue from the
  // first one's samples.
  for (int i = 0; i < passes; ++i)
    EXPECT_EQ(PVR_SUCCESS, pvrContextRender(s.context));
  // The final true leaves out the display gamma, so the means are linear and can be compared with
  // material colours.
  EXPECT_EQ(PVR_SUCCESS, pvrContextResolveFrameBuffer(s.context, s.frame, s.resolved, true));
  const std::vector<float> px = s.read(s.resolved);
  std::array<double, 3> mean{0, 0, 0};
  int n = 0;
  // For a 32 x 32 frame this is rows and columns 12 to 19, 64 pixels well inside the ball's
  // outline, so no sky is mixed in.
  for (unsigned y = s.height * 3 / 8; y < s.height * 5 / 8; ++y)
    for (unsigned x = s.width * 3 / 8; x < s.width * 5 / 8; ++x, ++n)
      for (int k = 0; k < 3; ++k)
        mean[size_t(k)] += px[(y * s.width + x) * 4 + unsigned(k)];
  for (double& m : mean)
    m /= n;
  return mean;
}

// Creates an uber node, lets the callback set its inputs and puts it on the ball. Inputs left
// unset keep the renderer's defaults.
pvr_material_node uber(PvrTestScene& s, const std::function<void(pvr_material_node)>& inputs)
{
  pvr_material_node node = nullptr;
  EXPECT_EQ(PVR_SUCCESS, pvrMaterialSystemCreateNode(s.materials, PVR_NODE_UBER, &node));
  inputs(node);
  EXPECT_EQ(PVR_SUCCESS, pvrShapeSetMaterial(s.ball, node));
  return node;
}

// The sky off and a black ball that only emits: colour times weight.
void emissiveInTheDark(PvrTestScene& s, std::array<float, 3> colour, float weight)
{
  // With no light from the sky, whatever the ball shows must come from its own emission.
  pvrEnvironmentLightSetIntensityScale(s.light, 0);
  // Black diffuse and an unset reflection weight leave the tracer nothing to scatter, so a path
  // ends at its first hit on the ball and the result carries no noise.
  uber(s, [&](pvr_material_node m) {
    pvrMaterialNodeSetInputFByKey(m, PVR_UBER_DIFFUSE_COLOR, 0, 0, 0, 1);
    pvrMaterialNodeSetInputFByKey(m, PVR_UBER_EMISSION_COLOR, colour[0], colour[1], colour[2], 0);
    pvrMaterialNodeSetInputFByKey(m, PVR_UBER_EMISSION_WEIGHT, weight, weight, weight, weight);
  });
}
} // namespace

// Checks that plug-ins, the API version, context properties and parameters are each validated, and
// in which order a render reports what is missing.
TEST(PvrRender, PluginsAndContextCreation)
{
  // Refused names and a null name give -1, the same value that is later passed as an invalid id.
  EXPECT_EQ(-1, pvrRegisterPlugin("Hybrid.dll"));
  EXPECT_EQ(-1, pvrRegisterPlugin("HybridPro.dll"));
  EXPECT_EQ(-1, pvrRegisterPlugin(nullptr));
  // A full path is accepted, so it is the name at its end that counts, whether or not such a
  // folder exists.
  const int id = pvrRegisterPlugin("/some/folder/Northstar64.dll");
  ASSERT_NE(-1, id);
  // Properties are key and value pairs ended by a zero key; a string value travels as a pointer
  // cast to intptr_t.
  const intptr_t properties[] = {PVR_CONTEXT_PROPERTY_BINARY_FOLDER, intptr_t("/opt/hipbin"), 0};
  pvr_context context = nullptr;
  EXPECT_EQ(PVR_SUCCESS, pvrCreateContext(kPvrApiVersion, &id, 1, 1, properties, nullptr, &context));
  const int missing = -1;
  pvr_context none = nullptr;
  EXPECT_EQ(PVR_ERROR_INVALID_PLUGIN, pvrCreateContext(kPvrApiVersion, &missing, 1, 1, nullptr, nullptr, &none));
  // A failed creation must leave the caller's handle null.
  EXPECT_EQ(nullptr, none);
  const intptr_t unknown[] = {999, 1, 0};
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrCreateContext(kPvrApiVersion, &id, 1, 1, unknown, nullptr, &none));
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrCreateContext(0x1234, &id, 1, 1, nullptr, nullptr, &none));
  // Rendering needs the active plug-in.
  EXPECT_EQ(PVR_ERROR_INVALID_PLUGIN, pvrContextRender(context));
  // Setting an unregistered plug-in fails and must not make one active; the valid id after it
  // does.
  EXPECT_EQ(PVR_ERROR_INVALID_PLUGIN, pvrContextSetActivePlugin(context, -1));
  EXPECT_EQ(PVR_SUCCESS, pvrContextSetActivePlugin(context, id));
  // With the plug-in active the next thing missing is the scene, so the error changes from the
  // plug-in to the scene.
  EXPECT_EQ(PVR_ERROR_NO_SCENE, pvrContextRender(context));
  // Parameters: known keys only.
  unsigned value = 0;
  EXPECT_EQ(PVR_SUCCESS, pvrContextSetParameterByKey1u(context, PVR_CONTEXT_MAX_RECURSION, 10));
  EXPECT_EQ(PVR_SUCCESS, pvrContextGetParameter1u(context, PVR_CONTEXT_MAX_RECURSION, &value));
  EXPECT_EQ(10u, value);
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrContextSetParameterByKey1u(context, 0x999, 1));
  EXPECT_EQ(PVR_SUCCESS, pvrContextSetParameterByKey1f(context, PVR_CONTEXT_DISPLAY_GAMMA, 2.2f));
  // A known key is still refused through the setter of the wrong type: the recursion depth is
  // unsigned, not a float.
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrContextSetParameterByKey1f(context, PVR_CONTEXT_MAX_RECURSION, 1));
  EXPECT_EQ(PVR_SUCCESS, pvrObjectDelete(context));
  // Deleting twice must be answered with an error, so the library has to recognise a stale handle
  // without following it.
  EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, pvrObjectDelete(context));
}

// Passes bad handles to a broad range of calls. The other arguments are valid, so the handle alone
// can cause the error.
TEST(PvrRender, NullDeletedAndWrongHandlesAnswerAnError)
{
  PvrTestScene s(8, 8);
  pvr_camera deleted = nullptr;
  // Made and deleted at once to get a handle that was valid and no longer is. Its kind would even
  // fit the camera calls, so they can't refuse it for that.
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateCamera(s.context, &deleted));
  ASSERT_EQ(PVR_SUCCESS, pvrObjectDelete(deleted));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  pvr_material_node node = nullptr;
  pvr_image image = nullptr;
  // Each call with a null, a deleted and a wrong-kind handle.
  const std::vector<std::function<pvr_status(pvr_object)>> calls = {
    [&](pvr_object o) { return pvrContextSetScene(o, s.scene); },
    [&](pvr_object o) { return pvrSceneSetCamera(o, s.camera); },
    [&](pvr_object o) { return pvrCameraSetMode(o, PVR_CAMERA_MODE_PERSPECTIVE); },
    [&](pvr_object o) { return pvrCameraLookAt(o, 0, -1, 0, 0, 0, 0, 0, 0, 1); },
    [&](pvr_object o) { return pvrSceneAttachShape(s.scene, o); },
    [&](pvr_object o) { return pvrShapeSetTransform(o, false, identity); },
    [&](pvr_object o) { return pvrEnvironmentLightSetIntensityScale(o, 1); },
    [&](pvr_object o) { return pvrEnvironmentLightSetImage(s.light, o); },
    [&](pvr_object o) { return pvrMaterialSystemCreateNode(o, PVR_NODE_UBER, &node); },
    [&](pvr_object o) { return pvrMaterialNodeSetInputFByKey(o, PVR_UBER_DIFFUSE_COLOR, 1, 1, 1, 1); },
    [&](pvr_object o) { return pvrFrameBufferClear(o); },
    [&](pvr_object o) { return pvrContextRender(o); },
    [&](pvr_object o) { return pvrContextResolveFrameBuffer(s.context, o, s.resolved, false); },
    [&](pvr_object o) { return pvrFrameBufferSaveToFile(o, "/nonexistent/x.png"); },
    [&](pvr_object o) { return pvrContextCreateImageFromFile(o, "x.png", &image); },
    [&](pvr_object o) { return pvrObjectSetName(o, "name"); },
  };
  // The number in a failure message is the position in the list above, counted from 0.
  for (size_t i = 0; i < calls.size(); ++i)
  {
    EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, calls[i](nullptr)) << "call " << i;
    EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, calls[i](deleted)) << "call " << i;
  }
  // A wrong kind: the light where a camera, a shape or a frame buffer belongs.
  EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, pvrSceneSetCamera(s.scene, s.light));
  // The light is alive and belongs to the same context, so these calls can fail just because of
  // its kind.
  EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, pvrSceneAttachShape(s.scene, s.light));
  EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, pvrFrameBufferClear(s.light));
  EXPECT_EQ(PVR_ERROR_INVALID_OBJECT, pvrContextSetAOV(s.context, PVR_AOV_COLOR, s.scene));
}

// Runs a table of input settings over four node types. The rows build on one another, so their
// order matters.
TEST(PvrRender, NodeTypesAndInputKeys)
{
  PvrTestScene s(8, 8);
  pvr_material_node node = nullptr;
  EXPECT_EQ(PVR_ERROR_UNSUPPORTED, pvrMaterialSystemCreateNode(s.materials, 0x7777, &node));
  // The handle was null before and must still be null after the refused type.
  EXPECT_EQ(nullptr, node);
  pvr_material_node material = nullptr, texture = nullptr, lookup = nullptr, arithmetic = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialSystemCreateNode(s.materials, PVR_NODE_UBER, &material));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialSystemCreateNode(s.materials, PVR_NODE_IMAGE_TEXTURE, &texture));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialSystemCreateNode(s.materials, PVR_NODE_INPUT_LOOKUP, &lookup));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialSystemCreateNode(s.materials, PVR_NODE_ARITHMETIC, &arithmetic));
  // The call is stored as a function so that it runs in the loop, in table order, and not while
  // the table is being built.
  struct Case
  {
    const char* what;
    pvr_status expected;
    std::function<pvr_status()> call;
  };
  const float data[4] = {1, 0.5f, 0, 1};
  pvr_image image = nullptr;
  // The temporary description lives until the end of the full expression, which is long enough for
  // the call that reads it.
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_FLOAT32},
                                               std::make_unique<pvr_image_desc>(pvr_image_desc{1, 1, 1, 4, 4}).get(),
                                               data, &image));
  // By the time "arithmetic loop" runs, the texture takes its uv from the arithmetic node, so
  // feeding the texture back into that node would close a cycle. The tracer walks these graphs
  // recursively, so the cycle has to be refused when the input is set.
  const std::vector<Case> cases = {
    {"uber colour", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputFByKey(material, 0x910, 1, 0, 0, 1); }},
    {"uber last key", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputFByKey(material, 0x92F, 1, 1, 1, 1); }},
    {"uber unknown key", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputFByKey(material, 0x930, 1, 1, 1, 1); }},
    {"uber mode", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputUByKey(material, 0x917, 2); }},
    {"uber mode as floats", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputFByKey(material, 0x917, 2, 2, 2, 2); }},
    {"uber texture", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputNByKey(material, 0x910, texture); }},
    {"uber into uber", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputNByKey(material, 0x910, material); }},
    {"texture image", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputImageDataByKey(texture, 5, image); }},
    {"texture image on uv", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputImageDataByKey(texture, 4, image); }},
    {"texture image not an image", PVR_ERROR_INVALID_OBJECT,
     [&] { return pvrMaterialNodeSetInputImageDataByKey(texture, 5, lookup); }},
    {"texture uv", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputNByKey(texture, 4, arithmetic); }},
    {"lookup value", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputUByKey(lookup, 0xF, 0); }},
    {"lookup value out of range", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputUByKey(lookup, 0xF, 9); }},
    {"arithmetic op", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputUByKey(arithmetic, 0xC, 2); }},
    {"arithmetic op unknown", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputUByKey(arithmetic, 0xC, 99); }},
    {"arithmetic input", PVR_SUCCESS, [&] { return pvrMaterialNodeSetInputNByKey(arithmetic, 1, lookup); }},
    {"arithmetic loop", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputNByKey(arithmetic, 2, texture); }},
    {"arithmetic wrong key", PVR_ERROR_INVALID_PARAMETER,
     [&] { return pvrMaterialNodeSetInputFByKey(arithmetic, 0x910, 0, 0, 0, 0); }},
    {"material that is no uber", PVR_ERROR_UNSUPPORTED, [&] { return pvrShapeSetMaterial(s.ball, texture); }},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, c.call()) << c.what;
  pvr_input_value value;
  // Key 0x910 was set to a colour, then to the texture, then refused the uber node. The texture
  // must still be there: a refused call changes nothing.
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeGetInput(material, 0x910, &value));
  EXPECT_EQ(PVR_INPUT_KIND_NODE, value.kind);
  EXPECT_EQ(texture, value.object);
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeGetInput(material, 0x911, &value));
  // No row sets 0x911, so it reports that it holds nothing.
  EXPECT_EQ(PVR_INPUT_KIND_NONE, value.kind);
}

// Gives each index list a value out of range in turn, then tries a quad and an empty mesh.
TEST(PvrRender, MeshIndicesAreCheckedBeforeTheMeshIsMade)
{
  PvrTestScene s(8, 8);
  // Three positions but a single normal and a single texture coordinate, so index 1 is already out
  // of range for the last two while position indices run to 2.
  const float p[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float n[] = {0, 0, 1};
  const float t[] = {0, 0};
  const int three = 3;
  struct Case
  {
    std::array<int, 3> positions, normals, texcoords;
    pvr_status expected;
  };
  const Case cases[] = {
    {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}, PVR_SUCCESS},
    {{0, 1, 3}, {0, 0, 0}, {0, 0, 0}, PVR_ERROR_INVALID_PARAMETER},
    {{0, 1, -1}, {0, 0, 0}, {0, 0, 0}, PVR_ERROR_INVALID_PARAMETER},
    {{0, 1, 2}, {0, 1, 0}, {0, 0, 0}, PVR_ERROR_INVALID_PARAMETER},
    {{0, 1, 2}, {0, 0, 0}, {0, 0, 1}, PVR_ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases)
  {
    // Starts as a bogus non-null value, so the check below proves that a failed call writes null
    // and doesn't just leave the handle alone.
    pvr_shape shape = reinterpret_cast<pvr_shape>(1);
    // The strides are in bytes: 12 for three floats, 8 for two and 4 for one index.
    EXPECT_EQ(c.expected, pvrContextCreateMesh(s.context, p, 3, 12, n, 1, 12, t, 1, 8, c.positions.data(), 4,
                                               c.normals.data(), 4, c.texcoords.data(), 4, &three, 1, &shape));
    EXPECT_EQ(c.expected == PVR_SUCCESS, shape != nullptr);
    // After a refused mesh this passes null, whose error status is ignored on purpose.
    pvrObjectDelete(shape);
  }
  // A quad is fanned into two triangles; an empty mesh is a mesh.
  const float quad[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // One face of four corners. Normals and texture coordinates are left out altogether with null
  // pointers and zero counts.
  const int corners[] = {0, 1, 2, 3}, four = 4;
  pvr_shape shape = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateMesh(s.context, quad, 4, 12, nullptr, 0, 0, nullptr, 0, 0, corners, 4,
                                              nullptr, 0, nullptr, 0, &four, 1, &shape));
  size_t triangles = 0;
  EXPECT_EQ(PVR_SUCCESS, pvrMeshGetTriangleCount(shape, &triangles));
  EXPECT_EQ(2u, triangles);
  pvrObjectDelete(shape);
  // Null arrays are accepted when their counts are 0, even though the strides are not.
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateMesh(s.context, nullptr, 0, 12, nullptr, 0, 12, nullptr, 0, 8, nullptr, 4,
                                              nullptr, 4, nullptr, 4, nullptr, 0, &shape));
  EXPECT_EQ(PVR_SUCCESS, pvrMeshGetTriangleCount(shape, &triangles));
  EXPECT_EQ(0u, triangles);
  pvrObjectDelete(shape);
}

// Three materials, each in a scene of its own so that no samples or settings carry over.
TEST(PvrRender, DiffuseMetallicAndEmissiveBallsByTheirMeanColour)
{
  {
    PvrTestScene s(32, 32);
    uber(s, [](pvr_material_node m) {
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_DIFFUSE_COLOR, 0.8f, 0.1f, 0.1f, 1);
      // No specular lobe, so a path that leaves the ball for the sky brings back the albedo times
      // 1.
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_WEIGHT, 0, 0, 0, 0);
    });
    const auto mean = ballMean(s, 16);
    // Under a white sky of 1 a diffuse ball shows about its albedo.
    EXPECT_NEAR(0.8, mean[0], 0.15);
    EXPECT_LT(mean[1], 0.2);
    EXPECT_LT(mean[2], 0.2);
  }
  {
    PvrTestScene s(32, 32);
    uber(s, [](pvr_material_node m) {
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_DIFFUSE_COLOR, 1.0f, 0.8f, 0.2f, 1);
      pvrMaterialNodeSetInputUByKey(m, PVR_UBER_REFLECTION_MODE, 2);
      // At metalness 1 the diffuse part is zero and the lobe's colour is 1.0, 0.8, 0.2 times the
      // reflection colour, white by default. The limits below leave room for noise and for the
      // Fresnel term, which lifts every channel towards white at grazing angles.
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_METALNESS, 1, 1, 1, 1);
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_WEIGHT, 1, 1, 1, 1);
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_ROUGHNESS, 0.1f, 0.1f, 0.1f, 0.1f);
    });
    const auto mean = ballMean(s, 16);
    // A gold metal mirrors the sky in its own colour.
    EXPECT_GT(mean[0], 0.7);
    EXPECT_GT(mean[1], 0.5);
    EXPECT_LT(mean[2], 0.4);
  }
  {
    PvrTestScene s(32, 32);
    // Green 2 at weight 0.5 should give exactly 1. Two passes are enough because nothing here is
    // random inside the ball.
    emissiveInTheDark(s, {0, 2, 0}, 0.5f);
    const auto mean = ballMean(s, 2);
    // Emission alone in the dark: colour times weight, exactly.
    EXPECT_NEAR(0, mean[0], 1e-6);
    EXPECT_NEAR(1, mean[1], 1e-6);
    EXPECT_NEAR(0, mean[2], 1e-6);
  }
}

// Builds a graph of three nodes, lookup times 3 into the texture's uv and the texture into the
// diffuse colour, and checks that the colour arrives through all of it.
TEST(PvrRender, TexturedBallThroughLookupAndArithmetic)
{
  PvrTestScene s(32, 32);
  // A single blue pixel: whatever uv the graph yields, the sample is blue, so the test depends on
  // the wiring and not on how the ball is unwrapped.
  const float blue[4] = {0, 0, 1, 1};
  const pvr_image_desc desc{1, 1, 1, 4, 4};
  pvr_image image = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &desc, blue, &image));
  pvr_material_node texture = nullptr, lookup = nullptr, scale = nullptr;
  pvrMaterialSystemCreateNode(s.materials, PVR_NODE_IMAGE_TEXTURE, &texture);
  pvrMaterialSystemCreateNode(s.materials, PVR_NODE_INPUT_LOOKUP, &lookup);
  pvrMaterialSystemCreateNode(s.materials, PVR_NODE_ARITHMETIC, &scale);
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputImageDataByKey(texture, PVR_INPUT_DATA, image));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputUByKey(lookup, PVR_INPUT_VALUE, PVR_LOOKUP_UV));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputUByKey(scale, PVR_INPUT_OP, PVR_OP_MUL));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputNByKey(scale, PVR_INPUT_COLOR0, lookup));
  // Multiplies u and v by 3; the last two channels are not read by the texture.
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputFByKey(scale, PVR_INPUT_COLOR1, 3, 3, 0, 0));
  ASSERT_EQ(PVR_SUCCESS, pvrMaterialNodeSetInputNByKey(texture, PVR_INPUT_UV, scale));
  uber(s, [&](pvr_material_node m) {
    pvrMaterialNodeSetInputNByKey(m, PVR_UBER_DIFFUSE_COLOR, texture);
    pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_WEIGHT, 0, 0, 0, 0);
  });
  // The nodes may go once they are set: the material keeps what it uses.
  for (pvr_object o : {texture, lookup, scale, image})
    pvrObjectDelete(o);
  // Rendered after the handles were deleted, so this fails if the material had lost its texture,
  // lookup or image.
  const auto mean = ballMean(s, 8);
  EXPECT_LT(mean[0], 0.05);
  EXPECT_GT(mean[2], 0.7);
}

// Follows one frame buffer through summing, resolving and clearing, and compares whole frames
// between scenes made alike.
TEST(PvrRender, AccumulatesResolvesAndIsDeterministicForASeed)
{
  // a and b are built with the same arguments; c differs in the last one alone.
  PvrTestScene a(16, 16, 7), b(16, 16, 7), c(16, 16, 8);
  for (PvrTestScene* s : {&a, &b, &c})
  {
    // A full reflection weight brings random draws into the shading, so frames with different
    // seeds have something to differ in.
    uber(*s, [](pvr_material_node m) { pvrMaterialNodeSetInputFByKey(m, PVR_UBER_REFLECTION_WEIGHT, 1, 1, 1, 1); });
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(PVR_SUCCESS, pvrContextRender(s->context));
  }
  const std::vector<float> raw = a.read(a.frame);
  ASSERT_EQ(16u * 16u * 4u, raw.size());
  // The fourth channel of the raw frame counts samples, so after three passes each pixel must hold
  // exactly 3.
  for (size_t i = 3; i < raw.size(); i += 4)
    ASSERT_EQ(3.0f, raw[i]) << "samples of pixel " << i / 4;
  // Compared bit for bit. This holds because a pixel's random numbers come from seed, pixel and
  // pass and not from the thread that traces it.
  EXPECT_EQ(raw, b.read(b.frame));
  EXPECT_NE(raw, c.read(c.frame));
  // Resolve: the mean, then the display gamma unless asked not to.
  pvrContextSetParameterByKey1f(a.context, PVR_CONTEXT_DISPLAY_GAMMA, 2.0f);
  ASSERT_EQ(PVR_SUCCESS, pvrContextResolveFrameBuffer(a.context, a.frame, a.resolved, false));
  std::vector<float> resolved = a.read(a.resolved);
  // Gamma 2 means a power of 1/2 on the mean: a sum of 0.75 over three passes is a mean of 0.25
  // and shows as 0.5.
  EXPECT_NEAR(std::sqrt(raw[0] / 3), resolved[0], 1e-5);
  // Resolving turns the sample count into an alpha of 1.
  EXPECT_EQ(1.0f, resolved[3]);
  ASSERT_EQ(PVR_SUCCESS, pvrContextResolveFrameBuffer(a.context, a.frame, a.resolved, true));
  resolved = a.read(a.resolved);
  // The same sums resolved again without gamma: resolving must not change the source frame.
  EXPECT_NEAR(raw[0] / 3, resolved[0], 1e-5);
  // Clear starts the sums anew.
  ASSERT_EQ(PVR_SUCCESS, pvrFrameBufferClear(a.frame));
  ASSERT_EQ(PVR_SUCCESS, pvrContextRender(a.context));
  // A count of 1, not 4, shows that the clear dropped the earlier samples.
  EXPECT_EQ(1.0f, a.read(a.frame)[3]);
  // A buffer of another size cannot be a resolve's target; the data read needs room.
  const pvr_framebuffer_desc other{8, 8};
  pvr_framebuffer small = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateFrameBuffer(a.context, {4, 3}, &other, &small));
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrContextResolveFrameBuffer(a.context, a.frame, small, false));
  float few[4];
  // Four floats are one pixel, while the 16 x 16 frame needs 1024, so the read must be refused and
  // not cut short.
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrFrameBufferGetInfo(a.frame, PVR_FRAMEBUFFER_DATA, sizeof few, few, nullptr));
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrFrameBufferGetInfo(a.frame, 0x1301, 0, nullptr, nullptr));
  pvrObjectDelete(small);
  const pvr_framebuffer_desc empty{0, 0};
  // A frame without pixels is a wrong argument, whereas three components per pixel is a format
  // that is not supported.
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER, pvrContextCreateFrameBuffer(a.context, {4, 3}, &empty, &small));
  EXPECT_EQ(PVR_ERROR_UNSUPPORTED, pvrContextCreateFrameBuffer(a.context, {3, 3}, &other, &small));
}

// Writes one rendered frame in several formats and reads the files back through Qt.
TEST(PvrRender, SavesPngAndJpegByTheSuffix)
{
  QTemporaryDir dir;
  PvrTestScene s(48, 40);
  // Constant emission with the sky off gives known pixel values: 0.25 on the ball and 0 beside it.
  emissiveInTheDark(s, {0.25f, 0.25f, 0.25f}, 1);
  pvrContextSetParameterByKey1f(s.context, PVR_CONTEXT_DISPLAY_GAMMA, 2.0f);
  // One pass exactly, so the sums in the raw frame equal their mean and it can be saved unresolved
  // with the right brightness.
  ASSERT_EQ(PVR_SUCCESS, pvrContextRender(s.context));
  ASSERT_EQ(PVR_SUCCESS, pvrContextResolveFrameBuffer(s.context, s.frame, s.resolved, false));
  // The capital suffix of the raw file checks that case does not matter.
  const QString png = dir.filePath("frame.png"), raw = dir.filePath("raw.PNG"), jpg = dir.filePath("frame.jpg");
  ASSERT_EQ(PVR_SUCCESS, pvrFrameBufferSaveToFile(s.resolved, png.toUtf8()));
  ASSERT_EQ(PVR_SUCCESS, pvrFrameBufferSaveToFile(s.frame, raw.toUtf8()));
  ASSERT_EQ(PVR_SUCCESS, pvrFrameBufferSaveToFile(s.resolved, jpg.toUtf8()));
  EXPECT_EQ(PVR_ERROR_UNSUPPORTED, pvrFrameBufferSaveToFile(s.resolved, dir.filePath("frame.bmp").toUtf8()));
  // The format is fine but the folder does not exist, so this is an I/O error and not an
  // unsupported format.
  EXPECT_EQ(PVR_ERROR_IO, pvrFrameBufferSaveToFile(s.resolved, dir.filePath("none/frame.png").toUtf8()));
  const QImage resolvedImage(png), rawImage(raw), jpegImage(jpg);
  ASSERT_EQ(QSize(48, 40), resolvedImage.size());
  ASSERT_EQ(QSize(48, 40), jpegImage.size());
  // The ball's middle: 0.25 with gamma 2 is 0.5, raw it stays 0.25.
  EXPECT_NEAR(128, qRed(resolvedImage.pixel(24, 20)), 1);
  // 0.25 * 255 is 63.75, so 64 after rounding; the resolved 0.5 gives 127.5, so 128.
  EXPECT_NEAR(64, qRed(rawImage.pixel(24, 20)), 1);
  // JPEG is lossy, hence the wider tolerance.
  EXPECT_NEAR(128, qRed(jpegImage.pixel(24, 20)), 8);
  // The corner lies outside the ball and shows the sky, which is off.
  EXPECT_EQ(0, qRed(resolvedImage.pixel(0, 0)));
}

// Tells apart the ways a picture can fail to load, then checks images made from memory.
TEST(PvrRender, ImagesFromFilesAndFromData)
{
  QTemporaryDir dir;
  PvrTestScene s(4, 4);
  // Width and height differ so that swapping them would show in the size check.
  QImage picture(3, 2, QImage::Format_RGBA8888);
  picture.fill(QColor(255, 128, 0, 255));
  ASSERT_TRUE(picture.save(dir.filePath("p.png")));
  ASSERT_TRUE(picture.save(dir.filePath("p.jpg")));
  // Has the right suffix but holds plain text: it can be read, just not decoded, hence unsupported
  // and not an I/O error.
  QFile broken(dir.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  // A folder whose name looks like a picture's; it exists but cannot be read as a file.
  QDir(dir.path()).mkdir("folder.png");
  struct Case
  {
    QString file;
    pvr_status expected;
  };
  const std::vector<Case> cases = {
    {"p.png", PVR_SUCCESS},
    {"p.jpg", PVR_SUCCESS},
    {"missing.png", PVR_ERROR_IO},
    {"folder.png", PVR_ERROR_IO},
    {"broken.png", PVR_ERROR_UNSUPPORTED},
  };
  for (const Case& c : cases)
  {
    // Non-null at first, so that a failed load has to write null to pass.
    pvr_image image = reinterpret_cast<pvr_image>(1);
    EXPECT_EQ(c.expected, pvrContextCreateImageFromFile(s.context, dir.filePath(c.file).toUtf8(), &image))
      << c.file.toStdString();
    EXPECT_EQ(c.expected == PVR_SUCCESS, image != nullptr);
    unsigned w = 0, h = 0;
    if (image)
    {
      EXPECT_EQ(PVR_SUCCESS, pvrImageGetSize(image, &w, &h));
      EXPECT_EQ(3u, w);
      EXPECT_EQ(2u, h);
      pvrObjectDelete(image);
    }
  }
  // From data: float RGBA and 8-bit, rows with a pitch (in components); sizes checked.
  const unsigned char bytes[] = {255, 0, 0, 255, 9, 9, 0, 255, 0, 255, 9, 9};
  // One pixel wide and two rows high with a row pitch of 6: the first pixel is bytes 0 to 3, the
  // second starts at byte 6, and the 9s between are padding.
  const pvr_image_desc desc{1, 2, 1, 6, 12};
  pvr_image image = nullptr;
  EXPECT_EQ(PVR_SUCCESS, pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_UINT8}, &desc, bytes, &image));
  pvrObjectDelete(image);
  // Two pixels of four components need 8 per row, but the pitch says 4, so the rows would overlap.
  const pvr_image_desc narrow{2, 1, 1, 4, 4};
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER,
            pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_UINT8}, &narrow, bytes, &image));
  // 7 is no known component type, so the format is refused before the size matters.
  EXPECT_EQ(PVR_ERROR_UNSUPPORTED, pvrContextCreateImage(s.context, {4, 7}, &desc, bytes, &image));
  EXPECT_EQ(PVR_ERROR_INVALID_PARAMETER,
            pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_UINT8}, &desc, nullptr, &image));
}

// A picture holding pictures (an icon's PNG entry, an SVG's inline PNG, also
// under a plain picture's name), whose decoder decodes what it holds whole
// even to tell its size, is refused before its decoder runs (one reached by a
// held picture far larger than its file says that it cannot be made); a plain
// picture reads.
TEST(PvrRender, PicturesHoldingPicturesBeyondTheBoundAreRefusedUndecoded)
{
  QTemporaryDir dir;
  PvrTestScene s(4, 4);
  // Claims 30000 x 30000, or 900 million pixels; at 4 bytes each that would be 3.6 GB if a decoder
  // took it at its word.
  const QByteArray held = kvnPngClaiming(30000, 30000);
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(dir.filePath("fine.png")));
  // The third row is an SVG named as a PNG, so the check must go by content and not by suffix.
  // Empty bytes mean that the picture saved above is used as it is.
  const struct
  {
    const char* file;
    QByteArray bytes;
    pvr_status expected;
  } cases[] = {
    {"icon.ico", kvnIconHolding(held), PVR_ERROR_UNSUPPORTED},
    {"inline.svg", kvnSvgLinking(kvnDataUri(held)), PVR_ERROR_UNSUPPORTED},
    {"svg-as.png", kvnSvgLinking(kvnDataUri(held)), PVR_ERROR_UNSUPPORTED},
    {"fine.png", QByteArray(), PVR_SUCCESS},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const QString path = c.bytes.isEmpty() ? dir.filePath(c.file) : kvn::testing::writeFile(dir.filePath(c.file), c.bytes);
    pvr_image image = nullptr;
    pvr_status status = PVR_SUCCESS;
    // The status alone would not show whether a decoder had run and then failed. One that had
    // would leave a Qt warning, so the list must be empty as well.
    const QStringList warnings =
      kvn::testing::warningsOf([&] { status = pvrContextCreateImageFromFile(s.context, path.toUtf8(), &image); });
    EXPECT_EQ(c.expected, status);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    if (image)
      pvrObjectDelete(image);
  }
}

// Radiance files: a size the file cannot hold, or an area past the largest
// environment map, is refused before anything is decoded.
TEST(PvrRender, RadianceImagesTheirSizeBounded)
{
#ifndef KVN_PVR_HAVE_STB
  // Leaves the test at once, so nothing below runs in a build without the reader.
  GTEST_SKIP() << "built without the Radiance reader";
#endif
  QTemporaryDir dir;
  PvrTestScene s(4, 4);
  // The text header of a Radiance file. The height comes first, with -Y for rows from the top,
  // then the width.
  const auto header = [](int width, int height) {
    return QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y ") + QByteArray::number(height) + " +X " +
           QByteArray::number(width) + "\n";
  };
  // Each scan line run-length encoded as short as it can be: runs of 127 of one value.
  const auto runLines = [&](int width, int height) {
    // A run-length encoded line starts with two bytes of 2, then the width, high byte first: 300
    // is written as 1 and 44.
    QByteArray line("\x02\x02", 2);
    line.append(char(width >> 8)).append(char(width & 255));
    // The four components are stored one after another. A run is 128 plus its length, then the
    // value: 300 pixels become runs of 127, 127 and 46. The last component is the shared exponent,
    // and 128 rather than 0 keeps the pixels from being black.
    for (int component = 0; component < 4; ++component)
      for (int left = width; left > 0; left -= 127)
        line.append(char(128 + std::min(left, 127))).append(char(component == 3 ? 128 : 64));
    QByteArray bytes = header(width, height);
    for (int y = 0; y < height; ++y)
      bytes += line;
    return bytes;
  };
  // "flat" stores its four pixels unencoded in 16 bytes. "side" and "area" carry all the data they
  // claim, so it is their size that gets them refused: 16385 pixels along one side, and 16384 x
  // 8193 = 134,234,112 pixels in all. Run-length encoding keeps the latter file to about 8.5 MB.
  const struct
  {
    const char* file;
    QByteArray bytes;
    pvr_status expected;
  } cases[] = {
    {"flat.hdr", header(2, 2) + QByteArray(16, char(128)), PVR_SUCCESS},
    {"runs.hdr", runLines(300, 3), PVR_SUCCESS},
    // Fifty-odd bytes that claim sixteen million pixels.
    {"claims.hdr", header(4096, 4096), PVR_ERROR_UNSUPPORTED},
    {"side.hdr", header(16385, 1) + QByteArray(16385 * 4, char(1)), PVR_ERROR_UNSUPPORTED},
    {"area.hdr", runLines(16384, 8193), PVR_ERROR_UNSUPPORTED},
  };
  for (const auto& c : cases)
  {
    QFile file(dir.filePath(c.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    pvr_image image = nullptr;
    EXPECT_EQ(c.expected, pvrContextCreateImageFromFile(s.context, file.fileName().toUtf8(), &image)) << c.file;
    if (image)
      pvrObjectDelete(image);
  }
}

// A Radiance picture is held once: the decoder's pixels become the image's.
TEST(PvrRender, ARadianceImageCostsItsDecodedSizeOnce)
{
#ifndef KVN_PVR_HAVE_STB
  GTEST_SKIP() << "built without the Radiance reader";
#endif
  QTemporaryDir dir;
  PvrTestScene s(4, 4);
  // Large enough for the decoded picture, 64 MiB, to stand out against other memory use, while the
  // encoded file stays under 300 KB.
  const int side = 2048;
  QByteArray bytes = QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y ") + QByteArray::number(side) + " +X " +
                     QByteArray::number(side) + "\n";
  QByteArray line("\x02\x02", 2);
  line.append(char(side >> 8)).append(char(side & 255));
  for (int component = 0; component < 4; ++component)
    for (int left = side; left > 0; left -= 127)
      line.append(char(128 + std::min(left, 127))).append(char(component == 3 ? 128 : 64));
  for (int y = 0; y < side; ++y)
    bytes += line;
  const QString path = dir.filePath("sky.hdr");
  QFile file(path);
  // The written length is checked too, because a file cut short would fail later for the wrong
  // reason.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  file.close();
  pvr_image image = nullptr;
  pvr_status status = PVR_ERROR_IO;
  // Measures the peak and not the final use, so a second copy that is freed before the call
  // returns still shows.
  const qint64 grown = kvn::testing::peakResidentGrowth(
    [&] { status = pvrContextCreateImageFromFile(s.context, path.toUtf8(), &image); });
  ASSERT_EQ(PVR_SUCCESS, status);
  // A negative result means that the platform can't measure it, so the test is skipped and not
  // failed.
  if (grown < 0)
    GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  // 2048 * 2048 * 16 bytes is 64 MiB. The limit of one and a half times that, 96 MiB, leaves room
  // for small buffers but not for a second copy, which would reach 128 MiB.
  const qint64 decoded = qint64(side) * side * 4 * sizeof(float);
  EXPECT_LT(grown, decoded * 3 / 2) << "a copy of the decoded picture was held";
  float rgba[4] = {};
  // The last pixel of the last row: reading it shows that the whole picture was decoded, not just
  // its beginning.
  EXPECT_EQ(PVR_SUCCESS, pvrImageGetPixel(image, side - 1, side - 1, rgba));
  EXPECT_GT(rgba[0], 0.0f);
  pvrObjectDelete(image);
}

// Renders the same ball without and with a normal map under an uneven sky and expects its
// brightness to change.
TEST(PvrRender, ANormalMapTurnsTheShading)
{
  // A sky bright above (light space Y up) and black below, so the normal's direction shows.
  const float sky[8] = {2, 2, 2, 1, 0, 0, 0, 1};
  // One pixel wide and two high: the first row, the top, is 2 and the second is 0.
  const pvr_image_desc desc{1, 2, 1, 4, 8};
  std::array<double, 3> means[2];
  for (int mapped = 0; mapped < 2; ++mapped)
  {
    // Both rounds use the same arguments, so the normal map is the one thing that differs between
    // them.
    PvrTestScene s(32, 32, 3);
    pvr_image image = nullptr, flat = nullptr;
    ASSERT_EQ(PVR_SUCCESS, pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &desc, sky, &image));
    ASSERT_EQ(PVR_SUCCESS, pvrEnvironmentLightSetImage(s.light, image));
    // Every normal tilted hard along the texture's u.
    const float tilt[4] = {1, 0.5f, 0.55f, 1};
    const pvr_image_desc one{1, 1, 1, 4, 4};
    ASSERT_EQ(PVR_SUCCESS, pvrContextCreateImage(s.context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &one, tilt, &flat));
    pvr_material_node texture = nullptr;
    pvrMaterialSystemCreateNode(s.materials, PVR_NODE_IMAGE_TEXTURE, &texture);
    pvrMaterialNodeSetInputImageDataByKey(texture, PVR_INPUT_DATA, flat);
    uber(s, [&](pvr_material_node m) {
      pvrMaterialNodeSetInputFByKey(m, PVR_UBER_DIFFUSE_COLOR, 0.8f, 0.8f, 0.8f, 1);
      if (mapped)
        pvrMaterialNodeSetInputNByKey(m, PVR_UBER_DIFFUSE_NORMAL, texture);
    });
    // Has to come before the handles are deleted and the scene goes out of scope at the end of the
    // round.
    means[mapped] = ballMean(s, 16);
    for (pvr_object o : {image, flat, texture})
      pvrObjectDelete(o);
  }
  // The sky and the ball are both grey, so comparing the red channel is enough.
  EXPECT_GT(std::fabs(means[0][0] - means[1][0]), 0.05) << means[0][0] << " " << means[1][0];
}
