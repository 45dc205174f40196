#ifndef KVN_COMMAND_UTILITIES_H
#define KVN_COMMAND_UTILITIES_H
// What the commands of every module use to find selected or picked entities,
// to obtain the axis spline of a new entity (drawn on the spot or taken over
// from an existing curve), to add a new entity to the current space and to
// leave it selected.
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "kvnOdDbSplineStaticEx.h"

class kvnDbXSpline;
class IkvnSplineVertexInterface;

class kvnCommandUtilities
{
public:
  // Appends the entity to the current space unless it already has an owner.
  static void addToDataBase(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbEntity> entity);
  static bool findEntity(OdEdCommandContext* context, OdSmartPtr<OdDbEntity>& entity,
                         const OdArray<OdRxClass*>& classes, bool allowDraw);
  // True with the picked entity of a listed class, or with null when the user
  // chose Draw (with allowDraw, Enter or a pick of nothing too); false on
  // Exit, cancel or without a view.
  static bool findEntityTxt(OdEdCommandContext* context, const OdString& prompt, OdSmartPtr<OdDbEntity>& entity,
                            const OdArray<OdRxClass*>& classes, bool allowDraw);
  // The number of selected entities; 1 only when the one selected is a curve.
  static int getFirstSelectedCurve(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbCurve>& curve);
  static bool getSpline(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                        kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish, bool hidePointType,
                        kvnOdDbSplineStaticEx::PointTangentsMode pointMode, bool* alternativeChosen = nullptr,
                        IkvnSplineVertexInterface* vertexInterface = nullptr);
  // kind: 0 drawn or taken over, 1 the shapes option, 2 a picked entity of
  // another class (pickedId names it).
  static bool getSplineEx(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                          kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish,
                          bool hidePointType, kvnOdDbSplineStaticEx::PointTangentsMode pointMode, bool offerShapes,
                          bool convertCurves, int& kind, OdDbObjectId& pickedId,
                          IkvnSplineVertexInterface* vertexInterface = nullptr);
  static void selectEntity(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbEntity> entity);
  static void unselectAllEntity();

private:
  static bool getSplineImpl(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                            kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish,
                            bool hidePointType, kvnOdDbSplineStaticEx::PointTangentsMode pointMode, bool offerShapes,
                            bool convertCurves, int& kind, OdDbObjectId& pickedId,
                            IkvnSplineVertexInterface* vertexInterface, bool askAgainForOtherClasses);
};

#endif
