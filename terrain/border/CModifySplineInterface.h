#ifndef C_MODIFY_SPLINE_INTERFACE_H
#define C_MODIFY_SPLINE_INTERFACE_H

// The hook a terrain entity attaches to its editable spline: it keeps the
// spline's path draped on the terrain and draws it while the spline is
// created or dragged. PathData is also a member of the entities that file,
// transform and draw the path of their last build.
//
// PathData's filed layout: Int32 version (0, ignored when read), Int32 count,
// count 3D points.
#include "IkvnModifySplineInterface.h"

#include "OdCmEntityColor.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"

class OdDbDwgFiler;
class OdGiWorldDraw;

class CModifySplineInterface : public IkvnModifySplineInterface
{
public:
  // Drapes a spline on the main terrain of its drawing; false (and no
  // points) without terrain or approximation.
  typedef bool (*TerrainPathFunction)(OdDbDatabase* database, OdDbObject* spline, OdGePoint3dArray& points);
  // The main terrain border of a drawing; null when there is none.
  typedef OdDbObjectId (*MainBorderFunction)(OdDbDatabase* database);

  class PathData
  {
  public:
    PathData();

    int clear();
    void update(OdDbDatabasePtr database, OdDbObjectPtr spline, bool skipIdCheck, bool highlighted);
    // A damaged record (a negative count, one beyond the data) answers false
    // with the points empty.
    bool dwgIn(OdDbDwgFiler* filer);
    bool dwgOut(OdDbDwgFiler* filer) const;
    void transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* draw) const;
    void draw(OdGiCommonDraw* draw) const;
    double length() const;

    const OdDbDatabasePtr& database() const { return m_database; }
    const OdGePoint3dArray& points() const { return m_points; }
    void setPoints(const OdGePoint3dArray& points) { m_points = points; }
    const OdCmEntityColor& color() const { return m_color; }

  private:
    OdDbDatabasePtr m_database;
    OdGePoint3dArray m_points;
    OdCmEntityColor m_color;
  };

  CModifySplineInterface() = default;
  ~CModifySplineInterface() override = default;

  void draw(OdGiCommonDraw* draw, bool highlighted) override;
  bool hasNoTerrain(OdDbDatabasePtr database) override;
  int clearPath() override;
  bool updatePath(OdDbDatabasePtr database, OdDbObjectPtr spline, bool skipIdCheck) override;
  void drawPath(OdGiCommonDraw* draw) override;

  PathData& path() { return m_path; }
  const PathData& path() const { return m_path; }

  // Where the draping and the main border come from (tests); null restores
  // the spline edit interface's draping and the main border.
  static void setTerrainPathFunction(TerrainPathFunction function);
  static void setMainBorderFunction(MainBorderFunction function);

private:
  PathData m_path;
};

#endif
