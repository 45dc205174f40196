#ifndef PVR_OBJECTS_H
#define PVR_OBJECTS_H

// The stand-in renderer's objects behind its handles. Objects that refer to
// others hold them shared, so deleting a handle never leaves a dangling use.
#include "PvrRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pvr
{
struct Vec3
{
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 normalize(Vec3 a)
{
  const float l = std::sqrt(dot(a, a));
  return l > 0 ? a * (1.0f / l) : Vec3{0, 0, 1};
}
using Vec4 = std::array<float, 4>;
using Matrix = std::array<float, 16>; // row after row
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

enum class Kind
{
  Context,
  Scene,
  Camera,
  Shape,
  Light,
  Image,
  FrameBuffer,
  MaterialSystem,
  Node,
};

struct Object
{
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  std::string name;
};

// How a pixel buffer's memory goes: its maker's free function, else delete[].
struct PixelRelease
{
  void (*release)(void*) = nullptr;
  void operator()(float* p) const
  {
    if (release)
      release(p);
    else
      delete[] p;
  }
};

// Float pixels, made here or taken over from a decoder that allocated them
// itself (then freed with its own free function), so that a decoded picture
// is held once.
class PixelBuffer
{
public:
  void assign(size_t count, float value)
  {
    m_data.reset(new float[count]);
    m_data.get_deleter().release = nullptr;
    m_size = count;
    std::fill_n(m_data.get(), count, value);
  }
  void adopt(float* data, size_t count, void (*release)(void*))
  {
    m_data.reset(data);
    m_data.get_deleter().release = release;
    m_size = data ? count : 0;
  }
  float* data() { return m_data.get(); }
  const float* data() const { return m_data.get(); }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  float& operator[](size_t i) { return m_data[i]; }
  const float& operator[](size_t i) const { return m_data[i]; }

private:
  std::unique_ptr<float[], PixelRelease> m_data;
  size_t m_size = 0;
};

struct Image : Object
{
  Image() : Object(Kind::Image) {}
  unsigned width = 0, height = 0;
  PixelBuffer rgba; // rows from the top
  // Bilinear, repeating; v runs up from the bottom row.
  Vec4 sample(float u, float v) const;
};

struct Input
{
  pvr_input_kind kind = PVR_INPUT_KIND_NONE;
  Vec4 value{0, 0, 0, 0};
  unsigned uvalue = 0;
  std::shared_ptr<Object> object;
  pvr_object handle = nullptr;
};

struct Node : Object
{
  Node() : Object(Kind::Node) {}
  unsigned type = 0;
  std::map<unsigned, Input> inputs;
};

struct Shape : Object
{
  Shape() : Object(Kind::Shape) {}
  std::vector<Vec3> positions, normals;
  std::vector<float> texcoords;          // two a vertex
  std::vector<std::array<int, 9>> faces; // position, normal, texcoord index per corner (-1: none)
  Matrix transform = kIdentity;
  unsigned version = 0;
  std::shared_ptr<Node> material;
};

struct Camera : Object
{
  Camera() : Object(Kind::Camera) {}
  unsigned mode = PVR_CAMERA_MODE_PERSPECTIVE;
  Vec3 eye{0, 0, 0}, at{0, 0, -1}, up{0, 1, 0};
};

struct Light : Object
{
  Light() : Object(Kind::Light) {}
  std::shared_ptr<Image> image;
  float intensityScale = 1;
  Matrix transform = kIdentity;
};

struct Bvh;

struct Scene : Object
{
  Scene();
  ~Scene() override;
  std::vector<std::shared_ptr<Shape>> shapes;
  std::shared_ptr<Camera> camera;
  std::shared_ptr<Light> environment;
  // The acceleration structure and what it was built from.
  std::unique_ptr<Bvh> bvh;
  std::vector<std::pair<const Shape*, unsigned>> bvhKey;
};

struct FrameBuffer : Object
{
  FrameBuffer() : Object(Kind::FrameBuffer) {}
  unsigned width = 0, height = 0;
  std::vector<float> data; // RGB sums and the sample count, or resolved RGBA
  unsigned passes = 0;
  bool resolved = false;
};

struct MaterialSystem : Object
{
  MaterialSystem() : Object(Kind::MaterialSystem) {}
};

struct Context : Object
{
  Context();
  std::map<unsigned, unsigned> uparams;
  std::map<unsigned, float> fparams;
  std::shared_ptr<Scene> scene;
  std::shared_ptr<FrameBuffer> colour;
  int activePlugin = -1;
};

// One pass of the context's scene into its colour output.
pvr_status renderPass(Context& context);
// The file's pixels as float RGBA rows from the top; a status on failure.
pvr_status loadImageFile(const std::string& path, Image& image);
} // namespace pvr

#endif
