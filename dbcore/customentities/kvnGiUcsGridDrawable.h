#ifndef KVN_GI_UCS_GRID_DRAWABLE_H
#define KVN_GI_UCS_GRID_DRAWABLE_H

// A transient drawable that draws the grid of the drawing's current UCS in
// every viewport: the lines of each enabled level that stay at least 10
// pixels apart, over the part of the UCS plane the view shows. It offers the
// finest drawn lattice to object snap through its snap-point source.
#include "IKvnAddSnapPoint.h"

#include "OdCmEntityColor.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"

#include <functional>
#include <utility>
#include <vector>

class OdGsView;
class OdGiViewportGeometry;
class OdGiSubEntityTraits;

class kvnGridSnapInfo : public IKvnSnapPointsSource
{
public:
  bool addSnapPoints(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                     OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint, OdDbDatabasePtr database) override;
  bool getHelpCurves(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                     const OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint,
                     std::vector<OdSmartPtr<OdDbCurve>>& curves, OdDbDatabasePtr database) override;

  // The grid cell around a point: four corners, false when the steps give none.
  bool cellAround(const OdGePoint3d& point, OdGePoint3d corners[4]) const;

  OdGePoint3d corners[4];
  OdGeVector3d stepX;
  OdGeVector3d stepY;

private:
  // Every candidate within reach, with its mode and construction lines.
  struct Candidate
  {
    int mode;
    OdGePoint3d point;
    std::vector<OdGeVector3d> directions;
  };
  std::vector<Candidate> candidates(unsigned mask, double aperture, const OdGeMatrix3d& worldToScreen,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint,
                                    const OdDbDatabase* database) const;
};

class kvnGiUcsGridDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  struct GridLineData
  {
    bool enabled = true;
    double spacing = 1.0;
    OdCmEntityColor color;
  };
  typedef std::vector<std::pair<double, double>> Measures;  // (pixels, spacing)
  typedef std::function<void(void*, const Measures&, bool)> LoggingCallback;

  // What a viewport draw needs of its view.
  struct View
  {
    OdGePoint3d position, target;
    OdGeVector3d up;
    double fieldWidth = 0.0, fieldHeight = 0.0;
    bool perspective = false;
    double deviceWidth = 0.0, deviceHeight = 0.0;
    OdGeMatrix3d worldToDevice;
    OdGeMatrix3d projectionTimesViewing;
  };
  static View viewOf(const OdGsView* view);

  kvnGiUcsGridDrawable();
  ~kvnGiUcsGridDrawable() override;

  void set(double a, double b, double c, double d, OdDbDatabasePtr database, std::vector<GridLineData> lines,
           const OdString& materialName);
  void setLoggingCallback(void* context, LoggingCallback callback);
  IKvnSnapPointsSource* getSnapPointsSource() const;
  const kvnGridSnapInfo& snapInfo() const { return m_snapInfo; }

  // Draws the levels for one view of the UCS (origin, x and y) through the
  // line callback, sets the snap info and answers the measures and whether
  // the view runs along a UCS axis.
  typedef std::function<void(const OdCmEntityColor&, const OdGePoint3d&, const OdGePoint3d&, const OdGeVector3d&)>
    LineSink;
  std::pair<Measures, bool> drawGrid(const View& view, const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                     const OdGeVector3d& yAxis, double minDistance, const LineSink& line) const;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  mutable kvnGridSnapInfo m_snapInfo;
  double m_numbers[4] = {0.0, 0.0, 0.0, 0.0};
  OdString m_materialName;
  OdDbObjectId m_materialId;
  OdDbDatabasePtr m_database;
  std::vector<GridLineData> m_lines;
  LoggingCallback m_loggingCallback;
  void* m_loggingContext = nullptr;
};

// The snap-point source of a grid drawable; null for null or another drawable.
IKvnSnapPointsSource* getGridSnapPoints(OdSmartPtr<OdGiDrawable> drawable);

#endif
