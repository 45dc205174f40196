#ifndef KVN_GRIP_POINT_UTILS_H
#define KVN_GRIP_POINT_UTILS_H

// Grips of the system's custom entities: grip data with a shape, drawn in a
// colour that follows the grip state and sized in screen pixels, carrying a
// GenericGripData record that tells the entity which grip is edited.
//
//   grips.append(kvnGripPointUtils::createGripData(point, kvnGripPointUtils::kGripCircle,
//                                                  OdVariant(OdInt32(index)), OD_T("vertex")));
//
// The record belongs to the grip data from creation until the grip manager
// reports the end or abort of the grip operation (gripPointOpStatus).
#include "OdArray.h"
#include "OdDbGripData.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"
#include "OdString.h"
#include "OdVariant.h"

class OdGiViewportDraw;

typedef OdArray<OdVariant> kvnGripValues;

class GenericGripData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(GenericGripData);

  // 0 when created, 2 once the grip was made hot.
  OdInt32 gripStatus = 0;
  kvnGripValues gripValues;
  OdString gripName;
  // Storage for the grip's alternate base point, which the grip only points at.
  OdGePoint3d alternateBase;
};
typedef OdSmartPtr<GenericGripData> GenericGripDataPtr;

class kvnGripPointUtils
{
public:
  // Any value other than circle and triangle draws a square.
  enum GripShape
  {
    kGripSquare = 0,
    kGripCircle = 1,
    kGripTriangle = 2
  };

  static OdDbGripDataPtr createGripData(const OdGePoint3d& point, int shape, const kvnGripValues& values,
                                        const OdString& name);
  static OdDbGripDataPtr createGripData(const OdGePoint3d& point, int shape, const OdVariant& value,
                                        const OdString& name);

  // The record of a grip made here; null for grip data of another kind.
  static GenericGripData* gripRecord(const OdDbGripData* pGrip);

  // Grip callbacks (the platform's signatures).
  static void gripPointSquareViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub* entId,
                                          OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                          int gripSize);
  static void gripPointCircleViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub* entId,
                                          OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                          int gripSize);
  static void gripPointTriangleViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub* entId,
                                            OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                            int gripSize);
  static void gripPointOpStatus(OdDbGripData* pThis, OdDbStub* entId, OdDbGripOperations::GripStatus status);
  static OdResult gripPointSetHotGrip(OdDbGripData* pThis, OdDbStub* entId, int contextFlags);

  // Half size of a grip of the given pixels, in eye units at an eye point.
  static double getGripSize(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);

  // Pixel-sized shapes at an eye point, drawn as eye polygons; the caller
  // sets colour and fill.
  static void drawSquare(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawCircle(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawCross(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawMenuTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels,
                           const OdGeVector3d& direction);
  static void drawFlipArrow(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels,
                            const OdGeVector3d& direction);

  // An object of a run-time class by name; the module is loaded (not
  // silently) when the class is unknown. Throws "<name> class was not found".
  static OdRxObjectPtr createObjectByClassName(const OdString& className, const OdString& moduleName);
};

#endif
