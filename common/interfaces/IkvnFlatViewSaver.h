#ifndef IKVN_FLAT_VIEW_SAVER_H
#define IKVN_FLAT_VIEW_SAVER_H

// The hidden-line saver: a library of its own ("kvnFlatViewSaver" in the
// program folder) with one exported factory, fed with triangle meshes and a
// camera, answering the visible lines of the view.
//
// What the saver decides (the stand-in's rule): one block number per mesh
// owner, counting from 0 in the order of the owners' first meshes; layer 1
// for feature edges (corners flagged 1), layer 2 for silhouettes; the colour
// index of the mesh's entity record. Smooth and plain triangle edges give no
// line. Points are in the view's plane: x to the right, y up, in drawing units.
#include "kvnSolidDataInterfaces.h"

#include <cstddef>
#include <cstdint>

namespace kvnflat {

// The camera record, byte for byte as handed over.
struct ViewSettings
{
  bool orthographic = true;
  double eye[3] = {0, 0, 1};  // target + view direction
  double target[3] = {0, 0, 0};
  double fieldOfView = 0.0;  // degrees
  double left = 0, bottom = 0, right = 0, top = 0;
  std::uint8_t always1 = 1;
  std::uint8_t flag = 0;
  std::uint8_t always0 = 0;
};
static_assert(offsetof(ViewSettings, eye) == 8, "eye at 8");
static_assert(offsetof(ViewSettings, target) == 32, "target at 32");
static_assert(offsetof(ViewSettings, fieldOfView) == 56, "field of view at 56");
static_assert(offsetof(ViewSettings, left) == 64 && offsetof(ViewSettings, bottom) == 72 &&
                  offsetof(ViewSettings, right) == 80 && offsetof(ViewSettings, top) == 88,
              "window at 64");
static_assert(offsetof(ViewSettings, always1) == 96 && offsetof(ViewSettings, flag) == 97 &&
                  offsetof(ViewSettings, always0) == 98,
              "bytes at 96");

enum ItemKind
{
  kLineItem = 1,
  kPolylineItem = 2,
};

struct LineRecord
{
  std::uint8_t reserved0 = 0;
  std::uint8_t colorIndex = 0;
  std::uint8_t reserved2[2] = {};
  float start[3] = {};
  float end[3] = {};
  std::uint8_t reserved28[20] = {};
  std::uint8_t layer = 0;
  std::uint8_t reserved49[7] = {};
  std::int32_t block = 0;
  std::int32_t reserved60 = 0;
  std::int32_t value64 = 6;
  std::int32_t value68 = -1;
};
static_assert(offsetof(LineRecord, colorIndex) == 1 && offsetof(LineRecord, start) == 4 &&
                  offsetof(LineRecord, end) == 16 && offsetof(LineRecord, layer) == 48 &&
                  offsetof(LineRecord, block) == 56 && offsetof(LineRecord, value64) == 64 &&
                  offsetof(LineRecord, value68) == 68,
              "line record layout");

struct PolylineVertex
{
  std::uint8_t reserved0 = 0;
  std::uint8_t colorIndex = 0;
  double point[3] = {};
};
static_assert(sizeof(PolylineVertex) == 32 && offsetof(PolylineVertex, point) == 8, "polyline vertex layout");

struct PolylineHolder
{
  const PolylineVertex* vertices = nullptr;
  std::uint64_t count = 0;
  std::uint8_t layer = 0;
  std::int32_t block = 0;
  bool owned = false;  // the caller hands it back through releasePolyline
};

class IFlatViewResult
{
public:
  virtual int count() const = 0;
  virtual int kind(int index) const = 0;
  // version: 1.
  virtual bool line(int index, int version, LineRecord& record) const = 0;
  virtual bool polyline(int index, PolylineHolder& holder) const = 0;
  virtual void releasePolyline(PolylineHolder& holder) const = 0;
  virtual void release() = 0;

protected:
  virtual ~IFlatViewResult() = default;
};

class IFlatViewSaver
{
public:
  // UTF-8, ending in "/": where the saver may write its working files.
  virtual void setOutputFolder(const char* folder) = 0;
  virtual void setViewSettings(const ViewSettings& settings) = 0;
  // The mesh is read during the call; owner names the block it goes to.
  virtual void addMesh(const wchar_t* owner, ISolidData2* mesh, ISolidAttr* attributes) = 0;
  virtual bool process() = 0;
  // Null before a successful process.
  virtual IFlatViewResult* result() = 0;
  virtual void release() = 0;

protected:
  virtual ~IFlatViewSaver() = default;
};

typedef IFlatViewSaver* (*CreateFlatViewSaverFunction)();

} // namespace kvnflat

// The exported factory's name.
#define KVN_FLAT_VIEW_SAVER_FACTORY "kvnCreateFlatViewSaver"

#endif
