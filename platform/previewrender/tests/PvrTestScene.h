/*
 * Builds a triangulated sphere in memory and a small scene around it, then reads rendered pixels
 * back as floats. The scene's constructor sets up the context first, since the other objects are
 * made from it, then links camera, shape, light and colour output. It doesn't render: a test does
 * that through the public handles and passes a framebuffer to the read method. The destructor
 * releases the handles.
 */
#ifndef PVR_TEST_SCENE_H
#define PVR_TEST_SCENE_H

// A ball before the camera under a uniform sky, for the stand-in's tests and benchmarks.
#include "PvrRender.h"

#include <cmath>
#include <vector>

struct PvrTestBall
{
  std::vector<float> positions, normals, uvs;
  std::vector<int> indices, faces;

  // A UV sphere of the given radius at the origin.
  explicit PvrTestBall(float radius = 1.0f, int rings = 24, int segments = 48)
  {
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r)
      for (int s = 0; s <= segments; ++s)
      {
        // Both loops include their end value, so the column at s = segments repeats the positions
        // of s = 0 but has u = 1 instead of 0, which keeps the texture from wrapping backwards
        // across the seam.
        const float theta = pi * float(r) / float(rings), phi = 2 * pi * float(s) / float(segments);
        const float x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi), z = std::cos(theta);
        positions.insert(positions.end(), {x * radius, y * radius, z * radius});
        normals.insert(normals.end(), {x, y, z});
        uvs.insert(uvs.end(), {float(s) / float(segments), 1 - float(r) / float(rings)});
      }
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s)
      {
        // Each row holds segments + 1 vertices, so b lies directly below a. With 48 segments, r =
        // 1 and s = 2 give a = 51 and b = 100, hence triangles 51, 100, 52 and 52, 100, 101.
        const int a = r * (segments + 1) + s, b = a + segments + 1;
        indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        faces.insert(faces.end(), {3, 3});
      }
  }

  pvr_status create(pvr_context context, pvr_shape* shape) const
  {
    // Strides are in bytes: 12 for three floats, 8 for two, 4 for an int. One index array serves
    // positions, normals and uvs, so the three must stay in the same vertex order.
    return pvrContextCreateMesh(context, positions.data(), positions.size() / 3, 12, normals.data(),
                                normals.size() / 3, 12, uvs.data(), uvs.size() / 2, 8, indices.data(), 4,
                                indices.data(), 4, indices.data(), 4, faces.data(), faces.size(), shape);
  }
};

// A context with one scene: the ball, a camera 4 units away, a uniform sky
// of intensity 1, and a colour output of the given size.
struct PvrTestScene
{
  pvr_context context = nullptr;
  pvr_scene scene = nullptr;
  pvr_camera camera = nullptr;
  pvr_shape ball = nullptr;
  pvr_light light = nullptr;
  pvr_material_system materials = nullptr;
  pvr_framebuffer frame = nullptr;
  pvr_framebuffer resolved = nullptr;
  unsigned width, height;

  PvrTestScene(unsigned w, unsigned h, unsigned seed = 0) : width(w), height(h)
  {
    const int plugin = pvrRegisterPlugin(kPvrPluginName);
    pvrCreateContext(kPvrApiVersion, &plugin, 1, 1, nullptr, nullptr, &context);
    pvrContextSetActivePlugin(context, plugin);
    pvrContextSetParameterByKey1u(context, PVR_CONTEXT_RANDOM_SEED, seed);
    pvrContextCreateScene(context, &scene);
    pvrContextSetScene(context, scene);
    pvrContextCreateMaterialSystem(context, 0, &materials);
    pvrContextCreateCamera(context, &camera);
    pvrSceneSetCamera(scene, camera);
    pvrCameraLookAt(camera, 0, -4, 0, 0, 0, 0, 0, 0, 1);
    PvrTestBall().create(context, &ball);
    pvrSceneAttachShape(scene, ball);
    pvrContextCreateEnvironmentLight(context, &light);
    pvrSceneSetEnvironmentLight(scene, light);
    const pvr_framebuffer_desc desc{width, height};
    pvrContextCreateFrameBuffer(context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &desc, &frame);
    pvrContextCreateFrameBuffer(context, {4, PVR_COMPONENT_TYPE_FLOAT32}, &desc, &resolved);
    // Only frame is bound as the colour output; resolved just matches its size and format.
    pvrContextSetAOV(context, PVR_AOV_COLOR, frame);
  }
  ~PvrTestScene()
  {
    // The context goes last, after the objects created from it.
    for (pvr_object o : {resolved, frame, light, ball, camera, materials, scene, context})
      pvrObjectDelete(o);
  }

  std::vector<float> read(pvr_framebuffer fb) const
  {
    size_t size = 0;
    // The first call only asks for the size in bytes, which the second needs for its buffer.
    pvrFrameBufferGetInfo(fb, PVR_FRAMEBUFFER_DATA, 0, nullptr, &size);
    std::vector<float> data(size / sizeof(float));
    pvrFrameBufferGetInfo(fb, PVR_FRAMEBUFFER_DATA, size, data.data(), nullptr);
    return data;
  }
};

#endif
