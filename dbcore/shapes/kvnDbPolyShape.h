#ifndef KVN_DB_POLY_SHAPE_H
#define KVN_DB_POLY_SHAPE_H
// The area shape that combines two source contours, A and B, by one
// operation, with the Open CASCADE or the ClipperLib engine. The result is
// one or more contours; a "Surface" shape also hatches its result faces.
#include "kvnDbPolyShapeBase.h"

#include <NCollection_List.hxx>
#include <TopoDS_Shape.hxx>

class kvnDbPolyShape : public kvnDbPolyShapeBase
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPolyShape);
  kvnDbPolyShape();

  static const OdInt64 VER1 = 2163479;
  static const OdInt64 VER2 = 2163719;
  static const OdInt64 _Version = 2163719;

  enum kvnPolyShapeOperation : OdInt32
  {
    kFuse = 0,
    kSubtractAB = 1,
    kSubtractBA = 2,
    kIntersect = 3,
    kAppend = 4,
    kSourceACopy = 5,
    kSourceBCopy = 6
  };
  enum EResultType : OdInt32
  {
    kSurface = 0,
    kContour = 1
  };

  static void registerPropertySources();
  static void unregisterPropertySources();

  // Stores the operation, copies a and b as the sources and computes.
  void setArguments(OdSmartPtr<OdDbEntity> a, OdSmartPtr<OdDbEntity> b, kvnPolyShapeOperation op);
  kvnPolyShapeOperation operation() const;
  // The operation alone; the results stay until they are invalidated.
  void setOperation(kvnPolyShapeOperation op);
  EResultType getResultType() const;
  void setResultType(EResultType type);

  virtual OdSmartPtr<OdDbEntity> sourceEntityA() const;
  virtual OdSmartPtr<OdDbEntity> sourceEntityB() const;
  bool sourceEntitySubPointsEnabled(OdUInt64 index) const override;

  OdSmartPtr<kvnDbPolyShapeBase> clone(OdDbDatabase* database) const override;
  using OdDbObject::clone;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  bool displayHatchProperties() const override;
  HatchSurfaceGenerationMode hatchSurfaceMode() const override;

protected:
  bool onDwgOutFieldsEntityWrite(OdUInt64 index) const override;
  bool onDwgOutFieldsResultsWrite(bool& resultsAbsent) const override;
  bool updateResultsOC() override;
  bool updateResultsCL() override;
  void onUpdateResultsCreated() override;
  // The faces of one source: an area shape's result faces, else one face
  // bounded by the curve.
  bool getEntityFaces(OdSmartPtr<OdDbCurve> curve, NCollection_List<TopoDS_Shape>& faces) const;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult readOwnFields(OdDbDwgFiler* filer);
  void takeCopySource();
  bool copySourceResult();
  void giveDefaults();

  kvnPolyShapeOperation m_operation = kSourceACopy;
  EResultType m_resultType = kContour;
};

typedef OdSmartPtr<kvnDbPolyShape> kvnDbPolyShapePtr;

#endif
