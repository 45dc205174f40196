#ifndef IKVN_MODIFY_SPLINE_INTERFACE_H
#define IKVN_MODIFY_SPLINE_INTERFACE_H
// The hook a terrain entity's command attaches to an editable spline: it draws
// the spline's path on the terrain while the spline is created or dragged.
// The spline neither owns nor files it. Implemented by the terrain module.
#include "OdDbDatabase.h"
#include "OdDbObject.h"

class OdGiCommonDraw;

class kvnIDrawable
{
public:
  virtual void draw(OdGiCommonDraw* draw, bool highlighted) = 0;
  virtual ~kvnIDrawable() = default;
};

// Marks a class that answers terrain heights; it has no operations.
class kvnGetElevationBase
{
};

class IkvnModifySplineInterface : public kvnIDrawable, public kvnGetElevationBase
{
public:
  ~IkvnModifySplineInterface() override = default;
  // Whether the drawing has no terrain (the spline then draws its own curve).
  virtual bool hasNoTerrain(OdDbDatabasePtr database) = 0;
  // Forgets the path; answers the new point count (0).
  virtual int clearPath() = 0;
  // Recomputes the path for the spline.
  virtual bool updatePath(OdDbDatabasePtr database, OdDbObjectPtr spline, bool skipIdCheck) = 0;
  // Draws without highlighting.
  virtual void drawPath(OdGiCommonDraw* draw) = 0;
};

#endif
