// The stand-in's path tracer: Embree's ray queries over the scene's
// triangles, the uber material as a diffuse and a microfacet specular lobe
// with emission and thin transparency, the environment image as the light.
#include "PvrObjects.h"

#include "OdParallelFor.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <omp.h>
#include <cstring>
#include <limits>

namespace pvr
{
namespace
{
// Written to float precision; angles below are in radians.
constexpr float kPi = 3.14159265358979f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The matrix is row-major with the translation in m[3], m[7] and m[11]. The bottom row is not
// read, so there is no perspective divide.
Vec3 transformPoint(const Matrix& m, Vec3 p)
{
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}
// Leaves out the translation entries, so a direction turns and scales with the matrix but does not
// move with it.
Vec3 transformVector(const Matrix& m, Vec3 v)
{
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
          m[8] * v.x + m[9] * v.y + m[10] * v.z};
}
// The inverse direction of an orthonormal transform.
Vec3 transformVectorBack(const Matrix& m, Vec3 v)
{
  // Reads the columns where transformVector reads the rows, which is the transpose, and that
  // equals the inverse only when the axes are orthonormal.
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// renderPass makes one generator per pixel and pass, so threads share no random state and a
// pixel's numbers don't depend on which thread draws them.
struct Rng
{
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float next()
  {
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
    // rounds up to 1. Tests such as next() < 1 therefore always pass, which trace relies on when
    // it picks a lobe.
    return float(z >> 40) * (1.0f / 16777216.0f);
  }
};

} // namespace

// One world-space triangle held as a corner and two edges, so a point on it is p0 + e1 * bu + e2 *
// bv with the weights intersect returns.
struct Triangle
{
  Vec3 p0, e1, e2;
  Vec3 n[3];     // shading normals, world space
  // Three u, v pairs in corner order: corner k has its u at 2k and its v at 2k + 1.
  float uv[6];
  Vec3 dpdu, dpdv; // the texture's directions on the triangle (zero where its coordinates are degenerate)
  // Index into Bvh::shapes, through which trace finds the material.
  uint32_t shape;
};

namespace
{
// One device for the process, made at first use; Embree's own threads serve every scene.
RTCDevice rayDevice()
{
  // Initialising a local static is thread safe. A failed creation stays null for the life of the
  // process, and Bvh::build then fails for any scene that has triangles.
  static RTCDevice device = rtcNewDevice("threads=0");
  return device;
}
} // namespace

// The scene's triangles in one Embree scene, whose primitive ids index triangles.
struct Bvh
{
  std::vector<Triangle> triangles;
  // Plain pointers that don't keep the shapes alive. The material is read through them at every
  // hit, not copied into the triangles.
  std::vector<const Shape*> shapes;
  // Stays null when there are no triangles; intersect then reports a miss for every ray.
  RTCScene scene = nullptr;

  Bvh() = default;
  Bvh(const Bvh&) = delete;
  Bvh& operator=(const Bvh&) = delete;
  ~Bvh()
  {
    if (scene)
      rtcReleaseScene(scene);
  }

  // False when Embree cannot take the geometry; the scene then shows nothing.
  bool build()
  {
    RTCDevice device = rayDevice();
    // An empty scene counts as built and shows the environment alone; a missing device is a
    // failure only when there is something to trace.
    if (!device || triangles.empty())
      return triangles.empty();
    scene = rtcNewScene(device);
    rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_MEDIUM);
    RTCGeometry mesh = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    const size_t n = triangles.size();
    // Corners are not shared between triangles: triangle i owns vertices 3i to 3i + 2. That keeps
    // Embree's primitive id equal to the index in triangles. The buffers belong to the geometry
    // and must be filled before it is committed.
    auto* vertices = static_cast<float*>(
      rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
    auto* indices = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
    if (!vertices || !indices)
    {
      // The scene made above is not released here, since the destructor does that.
      rtcReleaseGeometry(mesh);
      return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
      const Triangle& t = triangles[i];
      const Vec3 p[3] = {t.p0, t.p0 + t.e1, t.p0 + t.e2};
      for (int k = 0; k < 3; ++k)
      {
        vertices[9 * i + 3 * size_t(k)] = p[k].x;
        vertices[9 * i + 3 * size_t(k) + 1] = p[k].y;
        vertices[9 * i + 3 * size_t(k) + 2] = p[k].z;
        // For triangle 2, corner 1 this writes index 7, whose coordinates stand at vertices[21] to
        // vertices[23].
        indices[3 * i + size_t(k)] = unsigned(3 * i + size_t(k));
      }
    }
    rtcCommitGeometry(mesh);
    rtcAttachGeometry(scene, mesh);
    // The scene took its own reference when the mesh was attached, so dropping this one leaves the
    // geometry alive until the scene goes.
    rtcReleaseGeometry(mesh);
    rtcCommitScene(scene);
    // Errors from the calls above are gathered on the device, so one check at the end covers them;
    // reading the error also resets it.
    return rtcGetDeviceError(device) == RTC_ERROR_NONE;
  }

  // The nearest hit beyond a small offset: triangle index and the
  // barycentric weights of its second and third corner.
  bool intersect(Vec3 o, Vec3 d, float& tHit, uint32_t& hit, float& bu, float& bv) const
  {
    if (!scene)
      return false;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit query;
    query.ray.org_x = o.x;
    query.ray.org_y = o.y;
    query.ray.org_z = o.z;
    query.ray.dir_x = d.x;
    query.ray.dir_y = d.y;
    query.ray.dir_z = d.z;
    // Distances are in multiples of d, which trace keeps at unit length.
    query.ray.tnear = 1e-5f;
    query.ray.tfar = kInfinity;
    query.ray.time = 0.0f;
    query.ray.mask = 0xFFFFFFFFu;
    query.ray.id = 0;
    query.ray.flags = 0;
    // Embree leaves the hit's ids alone on a miss, so they must start out invalid for the test
    // after the query to mean anything.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID || query.hit.primID >= triangles.size())
      return false;
    // On a hit Embree shortens tfar to the hit distance. On a miss this point isn't reached and
    // the caller's outputs keep what they held.
    tHit = query.ray.tfar;
    hit = query.hit.primID;
    bu = query.hit.u;
    bv = query.hit.v;
    return true;
  }
};

Scene::Scene() : Object(Kind::Scene) {}
// Defined after Bvh, so that destroying the scene's bvh sees the complete type.
Scene::~Scene() = default;

namespace
{
// False when the ray queries cannot be set up for the scene's triangles.
bool rebuildIfChanged(Scene& scene)
{
  // Pairs of shape and version in scene order: adding, removing, reordering or re-versioning a
  // shape makes the key differ and forces a rebuild.
  std::vector<std::pair<const Shape*, unsigned>> key;
  for (const auto& s : scene.shapes)
    key.emplace_back(s.get(), s->version);
  if (scene.bvh && key == scene.bvhKey)
    return true;
  // Built aside and moved into the scene only once build succeeds. After a failure the old tree
  // and key stay, so the next pass tries again.
  auto bvh = std::make_unique<Bvh>();
  for (uint32_t si = 0; si < scene.shapes.size(); ++si)
  {
    const Shape& shape = *scene.shapes[si];
    bvh->shapes.push_back(&shape);
    for (const auto& f : shape.faces)
    {
      Triangle t;
      Vec3 p[3];
      for (int k = 0; k < 3; ++k)
      {
        // A face holds nine integers, three per corner: position, normal and texture coordinate
        // index. The transform is baked in here, so rays need no change of space per shape.
        p[k] = transformPoint(shape.transform, shape.positions[size_t(f[size_t(k * 3)])]);
        const int ni = f[size_t(k * 3 + 1)], ti = f[size_t(k * 3 + 2)];
        // A negative index means no normal. The zero vector stored for it makes trace fall back on
        // the triangle's geometric normal when no corner has one.
        t.n[k] = ni >= 0 ? normalize(transformVector(shape.transform, shape.normals[size_t(ni)])) : Vec3{0, 0, 0};
        t.uv[k * 2] = ti >= 0 ? shape.texcoords[size_t(ti) * 2] : 0.0f;
        t.uv[k * 2 + 1] = ti >= 0 ? shape.texcoords[size_t(ti) * 2 + 1] : 0.0f;
      }
      t.p0 = p[0];
      t.e1 = p[1] - p[0];
      t.e2 = p[2] - p[0];
      // Solves e1 = dpdu * du1 + dpdv * dv1 and the same for e2. With texture corners (0,0),
      // (1,0), (0,2) det is 2, dpdu comes out as e1 and dpdv as e2 / 2.
      const float du1 = t.uv[2] - t.uv[0], dv1 = t.uv[3] - t.uv[1], du2 = t.uv[4] - t.uv[0], dv2 = t.uv[5] - t.uv[1];
      const float det = du1 * dv2 - du2 * dv1;
      // Missing coordinates are stored as zeros and give det 0, which is caught here before the
      // division.
      if (std::fabs(det) > 1e-12f && std::isfinite(det))
      {
        const float inv = 1.0f / det;
        t.dpdu = (t.e1 * dv2 - t.e2 * dv1) * inv;
        t.dpdv = (t.e2 * du1 - t.e1 * du2) * inv;
      }
      t.shape = si;
      bvh->triangles.push_back(t);
    }
  }
  if (!bvh->build())
    return false;
  scene.bvh = std::move(bvh);
  scene.bvhKey = std::move(key);
  return true;
}

// What the material graph may ask about a hit. The normal is the interpolated one, already turned
// towards the ray; a normal map's result does not go back in here.
struct Hit
{
  Vec3 position, normal, tangent, bitangent;
  float u = 0, v = 0;
};

// A node input's value at a hit; graphs are bounded in depth when they are made.
Vec4 evaluate(const Input* input, const Hit& hit, Vec4 fallback, int depth = 0);

Vec4 evaluateNode(const Node& node, const Hit& hit, int depth)
{
  // Null for an input that was not set, which evaluate answers with the caller's fallback.
  const auto input = [&node](unsigned key) -> const Input* {
    auto it = node.inputs.find(key);
    return it == node.inputs.end() ? nullptr : &it->second;
  };
  switch (node.type)
  {
  case PVR_NODE_INPUT_LOOKUP: {
    const Input* v = input(PVR_INPUT_VALUE);
    // An unset value looks up the texture coordinates, as does any value other than normal and
    // position.
    const unsigned what = v ? v->uvalue : PVR_LOOKUP_UV;
    if (what == PVR_LOOKUP_NORMAL)
      return {hit.normal.x, hit.normal.y, hit.normal.z, 0};
    if (what == PVR_LOOKUP_POSITION)
      return {hit.position.x, hit.position.y, hit.position.z, 0};
    return {hit.u, hit.v, 0, 0};
  }
  case PVR_NODE_ARITHMETIC: {
    const Vec4 a = evaluate(input(PVR_INPUT_COLOR0), hit, {0, 0, 0, 0}, depth + 1);
    const Vec4 b = evaluate(input(PVR_INPUT_COLOR1), hit, {0, 0, 0, 0}, depth + 1);
    const Input* op = input(PVR_INPUT_OP);
    Vec4 r;
    for (size_t k = 0; k < 4; ++k)
    {
      // Works per channel, alpha included. An unset operation adds, and so does one not listed
      // here.
      switch (op ? op->uvalue : PVR_OP_ADD)
      {
      case PVR_OP_SUB:
        r[k] = a[k] - b[k];
        break;
      case PVR_OP_MUL:
        r[k] = a[k] * b[k];
        break;
      case PVR_OP_DIV:
        // Division by zero yields 0, so no infinity or NaN enters the graph from here.
        r[k] = b[k] != 0 ? a[k] / b[k] : 0.0f;
        break;
      default:
        r[k] = a[k] + b[k];
      }
    }
    return r;
  }
  case PVR_NODE_IMAGE_TEXTURE: {
    const Input* data = input(PVR_INPUT_DATA);
    // The kind check is what makes the cast to Image below valid. Without an image the texture is
    // opaque black.
    if (!data || data->kind != PVR_INPUT_KIND_IMAGE)
      return {0, 0, 0, 1};
    const Vec4 uv = evaluate(input(PVR_INPUT_UV), hit, {hit.u, hit.v, 0, 0}, depth + 1);
    return static_cast<const Image&>(*data->object).sample(uv[0], uv[1]);
  }
  }
  // Reached by node types that have no value of their own in this switch.
  return {0, 0, 0, 0};
}

Vec4 evaluate(const Input* input, const Hit& hit, Vec4 fallback, int depth)
{
  // Each node on the way down adds one to the depth, so 64 bounds the recursion even if a deeper
  // graph got this far.
  if (!input || depth > 64)
    return fallback;
  if (input->kind == PVR_INPUT_KIND_FLOAT4)
    return input->value;
  if (input->kind == PVR_INPUT_KIND_NODE)
    return evaluateNode(static_cast<const Node&>(*input->object), hit, depth);
  // Unsigned and image inputs carry no colour, so they count as unset here.
  return fallback;
}

float luminance(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
Vec3 rgb(Vec4 v) { return {v[0], v[1], v[2]}; }

// The uber material's inputs at a hit, as the tracer uses them.
struct Surface
{
  Vec3 normal{0, 0, 0}; // from a normal map, else zero
  Vec3 diffuse{0.5f, 0.5f, 0.5f};
  Vec3 specular{0, 0, 0};
  float specularWeight = 0;
  float roughness = 0.5f;
  Vec3 emission{0, 0, 0};
  float transparency = 0;
  Vec3 transmission{1, 1, 1};
};

// Turns the material's inputs into clamped numbers for trace. Without a material the defaults of
// Surface stand: a grey 0.5 diffuse with no specular lobe.
Surface shade(const Node* material, const Hit& hit)
{
  Surface s;
  if (!material)
    return s;
  const auto in = [material](unsigned key) -> const Input* {
    auto it = material->inputs.find(key);
    return it == material->inputs.end() ? nullptr : &it->second;
  };
  const Vec4 diffuseColour = evaluate(in(PVR_UBER_DIFFUSE_COLOR), hit, {0.5f, 0.5f, 0.5f, 1});
  const float diffuseWeight = evaluate(in(PVR_UBER_DIFFUSE_WEIGHT), hit, {1, 1, 1, 1})[0];
  const Vec3 reflection = rgb(evaluate(in(PVR_UBER_REFLECTION_COLOR), hit, {1, 1, 1, 1}));
  const float reflectionWeight = evaluate(in(PVR_UBER_REFLECTION_WEIGHT), hit, {0, 0, 0, 0})[0];
  const Input* mode = in(PVR_UBER_REFLECTION_MODE);
  // Metalness counts only when the mode is the unsigned value 2; otherwise it is 0 even if the
  // metalness input is set.
  const bool metalnessMode = mode && mode->kind == PVR_INPUT_KIND_UINT && mode->uvalue == 2;
  const float metalness =
    metalnessMode ? std::clamp(evaluate(in(PVR_UBER_REFLECTION_METALNESS), hit, {0, 0, 0, 0})[0], 0.0f, 1.0f) : 0.0f;
  const float ior = std::max(1.0f, evaluate(in(PVR_UBER_REFLECTION_IOR), hit, {1.5f, 1.5f, 1.5f, 1.5f})[0]);
  const Vec3 base = rgb(diffuseColour) * std::max(0.0f, diffuseWeight);
  s.diffuse = base * (1.0f - metalness);
  // Dielectric reflectance from the IOR, a metal's from its base colour.
  const float f0 = ((ior - 1) / (ior + 1)) * ((ior - 1) / (ior + 1));
  // An IOR of 1.5 gives (0.5 / 2.5)² = 0.04, which is also the floor, so a lower IOR does not
  // reduce the reflectance further.
  const Vec3 dielectric = reflection * std::max(f0, 0.04f);
  // At metalness 1 the diffuse part is gone and the lobe takes the base colour times the
  // reflection colour. The diffuse weight does not enter here, so it doesn't darken a metal.
  s.specular = dielectric * (1.0f - metalness) + rgb(diffuseColour) * reflection * metalness;
  // The fallback for the weight is 0, so a material that sets none has no specular lobe.
  s.specularWeight = std::clamp(reflectionWeight, 0.0f, 1.0f);
  // The floor of 0.02 keeps alpha, its square, at 0.0004 or more, so the lobe does not shrink to a
  // perfect mirror.
  s.roughness = std::clamp(evaluate(in(PVR_UBER_REFLECTION_ROUGHNESS), hit, {0.5f, 0.5f, 0.5f, 0.5f})[0], 0.02f, 1.0f);
  s.emission = rgb(evaluate(in(PVR_UBER_EMISSION_COLOR), hit, {0, 0, 0, 0})) *
               std::max(0.0f, evaluate(in(PVR_UBER_EMISSION_WEIGHT), hit, {0, 0, 0, 0})[0]);
  // The colour is reduced to a single number because trace uses it as the probability of passing
  // through.
  s.transparency = std::clamp(luminance(rgb(evaluate(in(PVR_UBER_TRANSPARENCY), hit, {0, 0, 0, 0}))), 0.0f, 1.0f);
  s.transmission = rgb(evaluate(in(PVR_UBER_REFRACTION_COLOR), hit, {1, 1, 1, 1}));
  // A normal map: tangent-space directions in 0..1.
  const Input* normalMap = in(PVR_UBER_DIFFUSE_NORMAL);
  if (normalMap && normalMap->kind == PVR_INPUT_KIND_NODE)
  {
    // Maps 0..1 to -1..1: the flat colour (0.5, 0.5, 1) becomes (0, 0, 1) and leaves the normal as
    // it was. The sum is not unit length; trace normalises it.
    const Vec3 m = rgb(evaluate(normalMap, hit, {0.5f, 0.5f, 1, 1})) * 2.0f - Vec3{1, 1, 1};
    s.normal = hit.tangent * m.x + hit.bitangent * m.y + hit.normal * m.z;
  }
  return s;
}

Vec3 environment(const Light* light, Vec3 d)
{
  if (!light)
    return {0, 0, 0};
  const float scale = light->intensityScale;
  // Without pixels the light is a uniform white sky of the given scale.
  if (!light->image || light->image->rgba.empty())
    return {scale, scale, scale};
  // Light space is Y up; the image is a latitude-longitude map, top row up.
  const Vec3 l = normalize(transformVectorBack(light->transform, d));
  // Light-space -Z falls on the image's centre column, u = 0.5, and +X on 0.5 + (π/2) / 2π = 0.75.
  const float u = 0.5f + std::atan2(l.x, -l.z) / (2 * kPi);
  // The horizon lands on v = 0.5. Rounding can push l.y slightly past 1, where acos would give
  // NaN, hence the clamp.
  const float v = 1.0f - std::acos(std::clamp(l.y, -1.0f, 1.0f)) / kPi;
  const Vec4 c = light->image->sample(u, v);
  return Vec3{c[0], c[1], c[2]} * scale;
}

void frameOf(Vec3 n, Vec3& t, Vec3& b)
{
  // Crosses with an axis that is not nearly parallel to n, so the product can't come close to zero
  // before it is normalised.
  t = normalize(std::fabs(n.x) > 0.9f ? cross(Vec3{0, 1, 0}, n) : cross(Vec3{1, 0, 0}, n));
  b = cross(n, t);
}

// Follows one path from the camera. throughput is the share of light that still reaches the eye;
// emission and the environment are added through it. The loop visits at most maxDepth + 1
// surfaces, and a path cut off there adds nothing more.
Vec3 trace(const Scene& scene, Vec3 o, Vec3 d, int maxDepth, Rng& rng)
{
  const Bvh& bvh = *scene.bvh;
  const Light* light = scene.environment.get();
  Vec3 radiance{0, 0, 0}, throughput{1, 1, 1};
  for (int depth = 0; depth <= maxDepth; ++depth)
  {
    float t, bu, bv;
    uint32_t index = 0;
    if (!bvh.intersect(o, d, t, index, bu, bv))
    {
      radiance = radiance + throughput * environment(light, d);
      break;
    }
    const Triangle& tri = bvh.triangles[index];
    const float bw = 1 - bu - bv;
    Hit hit;
    hit.position = o + d * t;
    Vec3 geometric = normalize(cross(tri.e1, tri.e2));
    Vec3 n = tri.n[0] * bw + tri.n[1] * bu + tri.n[2] * bv;
    n = dot(n, n) > 1e-12f ? normalize(n) : geometric;
    // Turns both normals to the side the ray came from, so triangles are lit from either side. The
    // geometric normal goes first because the shading normal is aligned to it.
    if (dot(geometric, d) > 0)
      geometric = geometric * -1.0f;
    if (dot(n, geometric) < 0)
      n = n * -1.0f;
    hit.normal = n;
    // The texture's frame around the shading normal, for normal maps.
    const Vec3 along = tri.dpdu - n * dot(tri.dpdu, n);
    // Nothing is left along the surface when the texture direction is zero or parallel to the
    // normal; any perpendicular frame serves then.
    if (dot(along, along) > 1e-20f)
    {
      hit.tangent = normalize(along);
      // Where the texture is mirrored the cross product points against growing v, and the sign
      // turns it back.
      hit.bitangent = cross(n, hit.tangent) * (dot(cross(n, hit.tangent), tri.dpdv) < 0 ? -1.0f : 1.0f);
    }
    else
      frameOf(n, hit.tangent, hit.bitangent);
    hit.u = tri.uv[0] * bw + tri.uv[2] * bu + tri.uv[4] * bv;
    hit.v = tri.uv[1] * bw + tri.uv[3] * bu + tri.uv[5] * bv;
    const Surface s = shade(bvh.shapes[tri.shape]->material.get(), hit);
    if (dot(s.normal, s.normal) > 1e-12f)
    {
      const Vec3 mapped = normalize(s.normal);
      // A mapped normal never turns the surface away from the ray.
      if (dot(mapped, geometric) > 0.05f)
        n = mapped;
    }
    // Added before the transparency draw, so a transparent surface still emits in full.
    radiance = radiance + throughput * s.emission;
    // Starts the next ray slightly off the surface on the ray's side, so it does not hit the same
    // triangle again through rounding.
    const Vec3 offsetOut = hit.position + geometric * 1e-4f;
    // Thin transparency: the ray goes on unbent.
    if (s.transparency > 0 && rng.next() < s.transparency)
    {
      throughput = throughput * s.transmission;
      o = hit.position - geometric * 1e-4f;
      continue;
    }
    const Vec3 v = d * -1.0f;
    // Kept above zero because the specular weight divides by it.
    const float cosView = std::max(1e-4f, dot(n, v));
    // Schlick's Fresnel on the lobe's reflectance.
    const float fresnel = std::pow(1 - cosView, 5.0f);
    const Vec3 F = s.specular + (Vec3{1, 1, 1} - s.specular) * fresnel;
    const float specularShare = s.specularWeight * luminance(F);
    const float diffuseShare = luminance(s.diffuse) * (1 - s.specularWeight * luminance(F));
    const float total = specularShare + diffuseShare;
    // A surface that reflects practically nothing ends the path, which also avoids dividing by
    // zero below.
    if (total <= 1e-6f)
      break;
    // The lobe is drawn in proportion to its share and the result divided by that chance. At 0 the
    // specular branch can't be taken and at 1 the diffuse one can't, since next() is below 1, so
    // neither branch divides by zero.
    const float pSpecular = specularShare / total;
    Vec3 tangent, bitangent;
    frameOf(n, tangent, bitangent);
    if (rng.next() < pSpecular)
    {
      // GGX normal distribution sampling.
      const float alpha = s.roughness * s.roughness;
      const float r1 = rng.next(), r2 = rng.next();
      // Inverts the distribution of the half vector: r1 = 0 gives cosH = 1, the normal itself, and
      // larger r1 tilts it further, more so with a larger alpha.
      const float cosH = std::sqrt((1 - r1) / (1 + (alpha * alpha - 1) * r1));
      const float sinH = std::sqrt(std::max(0.0f, 1 - cosH * cosH));
      const float phi = 2 * kPi * r2;
      const Vec3 h = normalize(tangent * (sinH * std::cos(phi)) + bitangent * (sinH * std::sin(phi)) + n * cosH);
      const Vec3 wi = h * (2 * dot(v, h)) - v;
      const float cosIn = dot(n, wi);
      // A reflection that dips under either the shading or the geometric surface ends the path,
      // since it would start inside the object.
      if (cosIn <= 0 || dot(geometric, wi) <= 0)
        break;
      const float k = alpha / 2;
      const float g = (cosIn / (cosIn * (1 - k) + k)) * (cosView / (cosView * (1 - k) + k));
      // The BRDF times cosIn over the sampling density. The distribution term, cosIn and the
      // factor 4 cancel, leaving G * (v·h) / (cosView * cosH); F is multiplied in on the next
      // line.
      const float weight = g * std::max(0.0f, dot(v, h)) / (cosView * std::max(1e-4f, cosH));
      throughput = throughput * F * (s.specularWeight * weight / pSpecular);
      d = wi;
    }
    else
    {
      const float r1 = rng.next(), r2 = rng.next();
      // Cosine-weighted directions: the density cancels the cosine and the 1/π of a diffuse
      // surface, so just the albedo remains in the throughput.
      const float r = std::sqrt(r1), phi = 2 * kPi * r2;
      d = normalize(tangent * (r * std::cos(phi)) + bitangent * (r * std::sin(phi)) +
                    n * std::sqrt(std::max(0.0f, 1 - r1)));
      if (dot(geometric, d) <= 0)
        break;
      // The diffuse lobe gets what the specular one leaves. With specular weight 0 the factor is 1
      // / 1.
      throughput = throughput * s.diffuse * ((1 - s.specularWeight * luminance(F)) / (1 - pSpecular));
    }
    o = offsetOut;
    // Russian roulette past the first bounces.
    if (depth >= 3)
    {
      // A path whose strongest channel is 0.25 goes on one time in four with its throughput times
      // 4, which keeps the mean unchanged. The 0.05 floor limits that gain to 20; a throughput of
      // 1 or more always goes on.
      const float keep = std::clamp(std::max(throughput.x, std::max(throughput.y, throughput.z)), 0.05f, 1.0f);
      if (rng.next() >= keep)
        break;
      throughput = throughput * (1.0f / keep);
    }
  }
  // The frame keeps sums, so one NaN or infinity would spoil the pixel for every later pass.
  for (float* c : {&radiance.x, &radiance.y, &radiance.z})
    if (!std::isfinite(*c))
      *c = 0;
  return radiance;
}
} // namespace

// Bilinear lookup that repeats in both directions, with v = 0 at the image's bottom edge and rows
// stored from the top.
Vec4 Image::sample(float u, float v) const
{
  if (width == 0 || height == 0 || !std::isfinite(u) || !std::isfinite(v))
    return {0, 0, 0, 1};
  // Texel centres lie at half positions. With width 4 and u = 0, fx is -0.5, so columns -1
  // (wrapped to 3) and 0 are blended half and half.
  const float fx = (u - std::floor(u)) * float(width) - 0.5f;
  const float fy = (1 - (v - std::floor(v))) * float(height) - 0.5f;
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float ax = fx - x0f, ay = fy - y0f;
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: -1 with n = 4 gives 3.
  const auto wrap = [](long i, unsigned n) { return size_t(((i % long(n)) + long(n)) % long(n)); };
  const size_t x0 = wrap(long(x0f), width), x1 = wrap(long(x0f) + 1, width);
  const size_t y0 = wrap(long(y0f), height), y1 = wrap(long(y0f) + 1, height);
  Vec4 r;
  for (size_t k = 0; k < 4; ++k)
  {
    const float a = rgba[(y0 * width + x0) * 4 + k], b = rgba[(y0 * width + x1) * 4 + k];
    const float c = rgba[(y1 * width + x0) * 4 + k], d = rgba[(y1 * width + x1) * 4 + k];
    r[k] = (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + d * ax) * ay;
  }
  return r;
}

// Adds one sample per pixel to the context's frame buffer. The context must already have a scene,
// a camera in it and a colour buffer, as all three are dereferenced unchecked.
pvr_status renderPass(Context& context)
{
  Scene& scene = *context.scene;
  FrameBuffer& fb = *context.colour;
  if (!rebuildIfChanged(scene))
    return PVR_ERROR_UNSUPPORTED;
  const Camera& camera = *scene.camera;
  const Vec3 forward = normalize(camera.at - camera.eye);
  const Vec3 right = normalize(cross(forward, camera.up));
  const Vec3 up = cross(right, forward);
  // A 35 mm lens on a 36 mm wide sensor.
  const float halfWidth = 18.0f / 35.0f;
  // Scales by the aspect ratio so pixels are square: a 48 x 40 frame has a half height of 0.514 *
  // 40 / 48 = 0.429.
  const float halfHeight = halfWidth * float(fb.height) / float(fb.width);
  const int maxDepth = int(std::clamp(context.uparams[PVR_CONTEXT_MAX_RECURSION], 1u, 16u));
  const uint64_t seed = context.uparams[PVR_CONTEXT_RANDOM_SEED];
  // Goes into each pixel's seed, so successive passes draw different numbers.
  const uint64_t pass = fb.passes;
  const int width = int(fb.width), height = int(fb.height);
  float* data = fb.data.data();
  // Small frames are not worth waking threads for.
  const int threads = std::clamp(width * height / 4096, 1, omp_get_max_threads());
  // One thread per 4096 pixels: a 32 x 32 frame runs on one, 128 x 128 on up to four. Each row
  // writes just its own pixels, so the sums need no lock.
  odParallelFor(0, height, [&](int y) {
    for (int x = 0; x < width; ++x)
    {
      const uint64_t pixel = uint64_t(y) * uint64_t(width) + uint64_t(x);
      // Depends on seed, pixel and pass but not on the thread, so the same settings give the same
      // picture however the rows are shared out.
      Rng rng(seed * 0x100000001B3ull ^ (pixel * 0x9E3779B1ull + pass * 0x85EBCA77C2B2AE63ull));
      // A random place inside the pixel smooths edges over the passes. In a frame 4 wide, x = 0
      // with a draw of 0.5 gives 0.125 * 2 - 1 = -0.75.
      const float sx = ((float(x) + rng.next()) / float(width)) * 2 - 1;
      const float sy = 1 - ((float(y) + rng.next()) / float(height)) * 2;
      const Vec3 d = normalize(forward + right * (sx * halfWidth) + up * (sy * halfHeight));
      const Vec3 c = trace(scene, camera.eye, d, maxDepth, rng);
      float* px = data + pixel * 4;
      px[0] += c.x;
      px[1] += c.y;
      px[2] += c.z;
      // The fourth channel counts the samples the colour sums are to be divided by.
      px[3] += 1;
    }
  }, 0, threads, 4);
  // Counted after the loop, so all pixels of a pass share one pass number. Clearing resolved marks
  // that the buffer holds sums again.
  ++fb.passes;
  fb.resolved = false;
  return PVR_SUCCESS;
}
} // namespace pvr
