#ifndef KVN_MESH_REDUCE_TEST_MESHES_H
#define KVN_MESH_REDUCE_TEST_MESHES_H

// Small meshes for the reduction tests, in the shell convention.
#include "OdArray.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <cmath>
#include <functional>

struct TestMesh
{
  OdArray<OdGePoint3d> points;
  OdArray<OdInt32> faces;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> uvs;
  OdInt32 triangles() const { return OdInt32(faces.length() / 4); }
};

// A side x side grid of quads over z = wave(x, y), indexed, texture
// coordinates x / side, y / side; unshared repeats three points per triangle.
inline TestMesh testGrid(int side, double wave = 1.0, bool unshared = false)
{
  TestMesh m;
  auto point = [&](int x, int y) {
    return OdGePoint3d(x, y, wave * std::sin(x * 0.7) * std::cos(y * 0.5));
  };
  auto add = [&](int x, int y) {
    m.points.append(point(x, y));
    m.uvs.append(OdGePoint3d(double(x) / side, double(y) / side, 0.0));
    return OdInt32(m.points.length() - 1);
  };
  if (!unshared)
    for (int y = 0; y <= side; ++y)
      for (int x = 0; x <= side; ++x)
        add(x, y);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
    {
      const int corners[2][3][2] = {{{x, y}, {x + 1, y}, {x + 1, y + 1}}, {{x, y}, {x + 1, y + 1}, {x, y + 1}}};
      for (const auto& tri : corners)
      {
        m.faces.append(3);
        for (const auto& c : tri)
          m.faces.append(unshared ? add(c[0], c[1]) : OdInt32(c[1] * (side + 1) + c[0]));
      }
    }
  return m;
}

// A closed sphere of rings x segments, its texture seam at longitude 0, its
// radius a function of the colatitude and longitude (radians).
inline TestMesh testSphere(int rings, int segments, const std::function<double(double, double)>& radiusAt)
{
  TestMesh m;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s)
    {
      const double theta = M_PI * r / rings, phi = 2.0 * M_PI * s / segments;
      const OdGeVector3d n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
      m.points.append(OdGePoint3d::kOrigin + n * radiusAt(theta, phi));
      m.normals.append(n);
      m.uvs.append(OdGePoint3d(double(s) / segments, double(r) / rings, 0.0));
    }
  // Poles and the seam repeat points: the weld joins the poles' copies that
  // agree and keeps the seam's copies apart by their texture coordinates.
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
    {
      const OdInt32 a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
      if (r > 0)
        for (OdInt32 v : {3, a, c, b})
          m.faces.append(v);
      if (r < rings - 1)
        for (OdInt32 v : {3, b, c, d})
          m.faces.append(v);
    }
  return m;
}

inline TestMesh testSphere(int rings, int segments, double radius = 10.0)
{
  return testSphere(rings, segments, [radius](double, double) { return radius; });
}

#endif
