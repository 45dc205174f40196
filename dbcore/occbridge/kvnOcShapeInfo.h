#ifndef KVN_OC_SHAPE_INFO_H
#define KVN_OC_SHAPE_INFO_H

// The face collector that turns a stream of faces into face items, plane
// cuts, and writers of Open CASCADE source text that rebuilds a face or a
// plane cut.
#include "kvnOcFaceItem.h"
#include "kvnOCTools.h"

#include <TopoDS_Wire.hxx>

#include <string>
#include <vector>

class QString;
class QTextStream;

namespace boolean
{
class IShapeInfo
{
public:
  virtual void beginFace(const TopoDS_Shape& face, bool& collectWires) = 0;
  virtual void endFace() = 0;
  virtual void addWire(const TopoDS_Shape& wire, bool& collectWires) = 0;

protected:
  ~IShapeInfo() = default;
};

// Appends one item per face, or replaces the face of current when it is set
// (valid only until the next append).
class CShapeInfo : public IShapeInfo
{
public:
  explicit CShapeInfo(int group = 0) : groupIndex(group) {}

  void beginFace(const TopoDS_Shape& face, bool& collect) override;
  void endFace() override { current = nullptr; }
  void addWire(const TopoDS_Shape& wire, bool& collect) override;

  bool collectWires = false;
  std::vector<kvnOcFaceItem> items;
  int groupIndex = 0;
  int nextSerial = 0;
  kvnOcFaceItem* current = nullptr;
};
} // namespace boolean

bool addFaceToShapeInfo(const TopoDS_Face& face, boolean::IShapeInfo& info);

// The shape's geometry and topology as bytes, meshes left out: equal bytes
// are the same shape, to compare what a part is made from.
std::string ocShapeBytes(const TopoDS_Shape& shape);

// The part of the shape on the side of p2 of the plane through p1 normal to
// p1 - p2. A cut that the kernel reports as failed gives the null shape.
TopoDS_Shape ocCutByPlane(const TopoDS_Shape& shape, const gp_Pnt& p1, const gp_Pnt& p2);
// The slab between the planes through p1 and p2 normal to p1 - p2.
TopoDS_Shape ocClipBetweenPlanes(const TopoDS_Shape& shape, const gp_Pnt& p1, const gp_Pnt& p2);

void dumpWireCode(QTextStream& stream, const TopoDS_Wire& wire);
void dumpFaceCode(QTextStream& stream, TopoDS_Shape shape);
void dumpFaceCodeToFile(QString path, TopoDS_Shape shape);
void dumpPlaneCutCodeToFile(QString path, TopoDS_Shape shape, const gp_Pnt& p1, const gp_Pnt& p2);

#endif
