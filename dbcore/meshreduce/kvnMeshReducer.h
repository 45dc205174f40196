#ifndef KVN_MESH_REDUCER_H
#define KVN_MESH_REDUCER_H

// Mesh reduction: one triangle mesh through the decimation kit, the mesh-like
// entities of a drawing in place, a reduced copy of a drawing on a worker
// thread, and the dialog that tunes the options on a copy.
#include "MeshReductionParams.h"
#include "kvnViewProductions.h"

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;
class kvnMeshReductionOptions;

class kvnMeshReducer
{
public:
  // One mesh in the shell convention (3 and three indices per triangle);
  // normals and texture coordinates may be null. The outputs may be the
  // input's own arrays. False, with the outputs untouched, for a malformed
  // face list (length not a multiple of 4, a count other than 3, an index
  // outside the vertices) or when nothing is left.
  static bool reduceTrianglesMesh(const OdGePoint3d* points, const OdInt32* faceList, const OdGeVector3d* normals,
                                  const OdGePoint3d* mappingCoords, OdArray<OdGePoint3d>& outPoints,
                                  OdArray<OdInt32>& outFaceList, OdArray<OdGeVector3d>& outNormals,
                                  OdArray<OdGePoint3d>& outMappingCoords, OdInt32 vertexCount,
                                  OdInt32 faceListLength, double simplificationQualityPercentage,
                                  double simplificationTolerance, OdInt32 lockBoundaries, OdInt32 preventUVFoldovers,
                                  OdInt32 preventXYFoldovers, double joinVerticesThreshold,
                                  double joinNormalsThreshold, double joinUVsThreshold, OdInt32 eliminateTJuntions,
                                  OdInt32 joinVerticesBasedOnBB, double normalDivergenceDeg, double uvDistance,
                                  bool extraRequest);

  // The target count of a mesh of triangleCount triangles: the larger of 1
  // and the percentage of it (meaningful above 0 and below 100).
  static OdInt32 targetTriangleCount(OdInt32 triangleCount, double percentage);

  // Box mapping of a point with its normal (third coordinate 0).
  static OdGePoint3d boxMapping(const OdGePoint3d& point, const OdGeVector3d& normal);

  // Reduces in place every mesh-like entity reachable from ids (one drawing)
  // and writes the five-line report. All or nothing: a platform error leaves
  // the drawing as it was and passes out.
  static void reduceDbEntities(const OdArray<OdDbObjectId>& ids, const MeshReductionParams& params, QString& report);
  // The same, with the decimation handed to decimate, which runs the work it
  // is given (on any one thread) and returns once it has ended; the drawing
  // is read and changed on this thread only.
  static void reduceDbEntities(const OdArray<OdDbObjectId>& ids, const MeshReductionParams& params, QString& report,
                               const std::function<void(const std::function<void()>&)>& decimate);
  // Runs work on a worker thread while a modal busy window over parent (the
  // main window when null) keeps the interface alive; an error of the work
  // is raised here once the worker has ended.
  static void runBehindBusyWindow(const std::function<void()>& work, QWidget* parent);

  // Reduces model space of the drawing or of a copy of it, on this thread or
  // on a worker behind a busy dialog (parent, or the main window when null).
  static OdDbDatabasePtr makeDbReducedCopy(OdDbDatabasePtr pDb, const MeshReductionParams& params, QString& report,
                                           bool makeCopy, bool threaded, QWidget* parent);

  // The dialog with the defaults; reduces the drawing in place when applied.
  static void reduceDbWithDialog(OdDbDatabasePtr pDb);
  // The dialog on a copy of the drawing; params holds the values left in it.
  static void reductionDialog(OdDbDatabasePtr pDb, MeshReductionParams& params, bool& accepted);
  // Runs the dialog in place of its exec (tests drive it through the options).
  static std::function<void(QDialog&, kvnMeshReductionOptions&)>& dialogRunner();

  // Pictures and line drawings of a drawing's views (dbcore/productions).
  static OdDbDatabasePtr generateImage(OdDbDatabasePtr pDb, int size, const OdString& viewName)
  {
    return kvnViewProductions::generateImage(pDb, size, viewName);
  }
  static OdDbDatabasePtr generateStarImage(OdDbDatabasePtr pDb, int size, const OdArray<OdString>& viewNames,
                                           const OdArray<unsigned long>& counts, const std::atomic<bool>* cancel,
                                           kvnProductionProgress* progress)
  {
    return kvnViewProductions::generateStarImage(pDb, size, viewNames, counts, cancel, progress);
  }
  static OdDbDatabasePtr renderHiddenLines(OdDbDatabasePtr pDb, bool flag)
  {
    return kvnViewProductions::renderHiddenLines(pDb, flag);
  }

  // A copy of the drawing read back from a file in a fresh temporary folder,
  // removed before it returns; the copy keeps the drawing's file name and units.
  static OdDbDatabasePtr copyDrawing(OdDbDatabase* pDb);
};

#endif
