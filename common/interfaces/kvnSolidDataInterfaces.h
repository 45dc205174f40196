/*
 * Pure virtual calls let a reader walk a solid by face and corner index without knowing its class;
 * points, normals and texture coordinates come back as IVector objects. Callers reach each method
 * by its place in the vtable, so adding or reordering one means rebuilding readers and
 * implementations together.
 */
#ifndef KVN_SOLID_DATA_INTERFACES_H
#define KVN_SOLID_DATA_INTERFACES_H
// The reference-counted interfaces through which the outside solid readers
// (the Alembic writer, the mesh reducer's depot) read triangle solids.
#include <cstdint>

namespace quillon
{
  class IBase
  {
  public:
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

  protected:
    // Protected, so a holder cannot delete through an IBase pointer and gives its reference up
    // with release.
    virtual ~IBase() = default;
  };
}

class IVector : public quillon::IBase
{
public:
  // 0 x, 1 y, any other index z.
  virtual double component(int index) const = 0;
};

// The base is virtual here, unlike in the other interfaces: a static_cast from IBase down to this
// type does not compile, a dynamic_cast does.
class ISolidData2 : public virtual quillon::IBase
{
public:
  virtual int pointCount() const = 0;
  virtual int faceCount() const = 0;
  virtual int cornerCount() const = 0;
  virtual int faceSize() const = 0;
  virtual int hasCornerNormals() const = 0;
  virtual int cornerVertex(int face, int corner) const = 0;
  virtual IVector* cornerNormal(int face, int corner) const = 0;
  virtual int cornerFlag(int face, int corner) const = 0;
  virtual int cornerMarkedVertex(int face, int corner) const = 0;
  virtual IVector* cornerTexCoord(int face, int corner) const = 0;
  virtual int hasTexCoords() const = 0;
  virtual IVector* pointAt(int index) const = 0;
  virtual int solidFlag() const = 0;
};

class IId : public quillon::IBase
{
public:
  virtual const wchar_t* idName() const = 0;
  virtual int idKind() const = 0;
  virtual std::uint32_t id() const = 0;
};

class IBaseAttr : public IId
{
public:
  virtual int isVisible() const = 0;
};

class ISolidAttr : public IBaseAttr
{
public:
  virtual const wchar_t* materialName() const = 0;
  virtual int colorIndex() const = 0;
  virtual int isCastingShadows() const = 0;
  virtual int isReceivingShadows() const = 0;
  virtual int layerIndex() const = 0;
  virtual int groupIndex() const = 0;
};

// Separate from the IId chain: a class implementing this and ISolidAttr holds two IBase parts, so
// its conversion to IBase must name a path.
class IHeritableAttributes : public quillon::IBase
{
public:
  virtual int isVisibleInherited() const = 0;
  virtual int inheritedColorIndex() const = 0;
  virtual int isCastingShadowsInherited() const = 0;
  virtual int isReceivingShadowsInherited() const = 0;
};

#endif
