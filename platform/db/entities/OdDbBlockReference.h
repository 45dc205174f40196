#ifndef OD_DB_BLOCK_REFERENCE_H
#define OD_DB_BLOCK_REFERENCE_H

// A placed block: block record, position, scale factors, rotation (about
// the normal, in its OCS) and normal; blockTransform maps block coordinates
// (relative to the block's origin) to the world. Attributes are database
// objects owned by the reference (hard ownership): they are filed, undone
// and cloned with it, transformed and erased with it. The multiple insert
// adds a grid of columns and rows.
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"
#include "OdGeScale3d.h"

class OdDbAttribute;
class OdDbBlockReference;
class OdDbMInsertBlock;
typedef OdSmartPtr<OdDbBlockReference> OdDbBlockReferencePtr;
typedef OdSmartPtr<OdDbMInsertBlock> OdDbMInsertBlockPtr;

class OdDbBlockReference : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbBlockReference);
  OdDbBlockReference();
  OdDbBlockReference(const OdGePoint3d& position, OdDbObjectId blockTableRecord);

  OdDbObjectId blockTableRecord() const;
  virtual void setBlockTableRecord(OdDbObjectId blockTableRecord);
  OdGePoint3d position() const;
  virtual void setPosition(const OdGePoint3d& position);
  OdGeScale3d scaleFactors() const;
  // eInvalidInput (thrown) for a zero factor.
  virtual void setScaleFactors(const OdGeScale3d& scale);
  double rotation() const;
  virtual void setRotation(double angle);
  OdGeVector3d normal() const;
  virtual void setNormal(const OdGeVector3d& normal);
  OdGeMatrix3d blockTransform() const;
  // Takes position, normal, rotation and scale from the matrix; a matrix
  // with skewed axes gives eCannotScaleNonUniformly and changes nothing.
  virtual OdResult setBlockTransform(const OdGeMatrix3d& xform);
  // The transform without the block origin (origin at the insertion point).
  OdGeMatrix3d nonAnnotationBlockTransform() const { return blockTransform(); }

  // Makes the attribute a database object owned by this reference (which
  // must be in a database: eNoDatabase is thrown otherwise); its id.
  OdDbObjectId appendAttribute(OdDbAttribute* pAttribute);
  OdDbObjectIteratorPtr attributeIterator() const;
  const OdDbObjectIdArray& attributeIds() const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // subTransformBy: the attributes move along; skewing matrices are refused.
  // subGetGeomExtents: the block's entities placed by blockTransform, and the attributes.
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  // Transformed copies of the block's entities (circles and arcs become
  // ellipses under non-uniform scale); an entity that cannot take the
  // transform refuses the whole explode with its result.
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;
  OdResult subErase(bool erasing) override;
  OdResult subClose() override;
  void writeReferenceDxf(OdDbDxfFiler* pFiler) const;
  OdResult readReferenceDxf(OdDbDxfFiler* pFiler);

  OdDbObjectId m_block;
  OdGePoint3d m_position;
  OdGeScale3d m_scale;
  double m_rotation = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdDbObjectIdArray m_attributes;
  bool m_registeredWithBlock = false;  // not filed

private:
  friend class OdDbBlockTableRecord;  // finds the references of blocks read from a drawing
};

// A block expanded by a walk (drawing, extents) on this thread, for the time
// of the walk. A block that this walk expands already further out (a block
// that contains itself, directly or through others), a layout block (it is
// never part of another block) and nesting deeper than kMaxDepth are not
// entered: the walk leaves that block out instead of recursing.
class OdDbBlockTableRecord;
class OdDbBlockExpansion
{
public:
  static constexpr int kMaxDepth = 64;
  explicit OdDbBlockExpansion(const OdDbBlockTableRecord* pBlock);
  ~OdDbBlockExpansion();
  OdDbBlockExpansion(const OdDbBlockExpansion&) = delete;
  OdDbBlockExpansion& operator=(const OdDbBlockExpansion&) = delete;
  bool entered() const { return m_entered; }
  // The blocks this thread's walks are inside now.
  static int depth();

private:
  bool m_entered = false;
};

// What one drawing of a block reference draws of the blocks inside its
// block, on this thread: at most kMaxNestedDrawn entities (blocks that each
// insert the next twice over forty levels would draw 2^40 copies). Past that
// the drawing leaves the rest out, and the user is told once per drawing.
// The outermost scope counts; those within it share its count.
class OdDbNestedDrawBudget
{
public:
  static constexpr OdUInt32 kMaxNestedDrawn = 1u << 20;
  explicit OdDbNestedDrawBudget(const OdDbBlockTableRecord* pBlock);
  ~OdDbNestedDrawBudget();
  OdDbNestedDrawBudget(const OdDbNestedDrawBudget&) = delete;
  OdDbNestedDrawBudget& operator=(const OdDbNestedDrawBudget&) = delete;
  // One more entity to draw inside the expanded blocks; false when it is to
  // be left out. The entities of the outermost block always count as drawn.
  static bool take() { return take(OdDbBlockExpansion::depth()); }
  // The same for a walk of its own, at depth blocks below the reference that
  // opened the outermost scope (its own block: 1).
  static bool take(int depth);

private:
  bool m_outermost = false;
};

class OdDbMInsertBlock : public OdDbBlockReference
{
public:
  ODDB_DECLARE_MEMBERS(OdDbMInsertBlock);
  // The cells drawn and exploded at most (an array of 65535 x 65535 cells
  // draws its first rows up to this count).
  static constexpr int kMaxDrawnCells = 1 << 10;
  OdDbMInsertBlock();

  OdUInt16 columns() const;
  void setColumns(OdUInt16 columns);
  OdUInt16 rows() const;
  void setRows(OdUInt16 rows);
  double columnSpacing() const;
  void setColumnSpacing(double spacing);
  double rowSpacing() const;
  void setRowSpacing(double spacing);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;

private:
  // The placement of cell (column, row) before blockTransform.
  OdGeMatrix3d cellTransform(int column, int row) const;
  OdUInt16 m_columns = 1;
  OdUInt16 m_rows = 1;
  double m_columnSpacing = 0.0;
  double m_rowSpacing = 0.0;
};

#endif
