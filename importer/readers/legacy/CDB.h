#ifndef KVN_LEGACY_CDB_H
#define KVN_LEGACY_CDB_H

// The builder of a legacy import over its target drawing: layers found or
// made by name, linetypes named by the file (loaded from "acadiso.lin" of the
// templates folder), entities styled and appended to model space, image
// definitions with their images. The block "LINES" with one reference in
// model space and one in paper space marks a drawing that received an import.
#include "IDB.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdString.h"

#include <QString>

#include <map>
#include <unordered_map>

class OdDbHostAppServices;

class CDB : public IDB
{
public:
  // The linetype file of the application's templates folder (the setting
  // "project_manager/vars/templatesFolder", by default the documents
  // folder's "Templates"); std::runtime_error "Db is null" for no database.
  explicit CDB(OdDbDatabasePtr database);
  // The given linetype file; its problems are warnings to services (may be null).
  CDB(OdDbDatabasePtr database, const QString& linetypeFile, OdDbHostAppServices* services);
  ~CDB();
  CDB(const CDB&) = delete;
  CDB& operator=(const CDB&) = delete;

  // "acadiso.lin" of the templates folder the application's settings name.
  static QString applicationLinetypeFile();

  void addLayer(uint32_t id, const std::wstring& name, bool visible, bool lock, bool snap, int32_t mode) override;
  void addLinetype(uint32_t id, const std::wstring& name) override;
  void addLine(const OdGePoint3d& p1, const OdGePoint3d& p2, uint32_t layer, const LineStyle& style) override;
  void addSurface() override;
  void addPolylines(const Loops& loops, uint32_t layer, const LineStyle& style) override;
  void addArc(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, double sweep,
              uint32_t layer, const LineStyle& style) override;
  void addCircle(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, uint32_t layer,
                 const LineStyle& style) override;
  void addEllipse(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                  double startAngle, double endAngle, uint32_t layer, const LineStyle& style) override;
  void addPoint(const OdGePoint3d& position, uint32_t type, uint32_t layer, const LineStyle& style) override;
  void addRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, const std::wstring& path,
                 const OdGePoint2dArray& clipPoints, bool clipInverted, uint32_t layer) override;

  // The entities of the add calls made apart from the drawing, as any thread
  // may: null where the call makes none (axes an ellipse refuses).
  static OdDbEntityPtr makeLine(const OdGePoint3d& p1, const OdGePoint3d& p2);
  static OdDbEntityPtr makeArc(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r,
                               double sweep);
  static OdDbEntityPtr makeCircle(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r);
  static OdDbEntityPtr makeEllipse(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                   const OdGeVector3d& minorAxis, double startAngle, double endAngle);
  static OdDbEntityPtr makePoint(const OdGePoint3d& position);
  // The rest of an add call, on the builder's thread: the block "LINES" made
  // at the first call, then the made entity (if any) styled and appended.
  void place(OdDbEntity* entity, uint32_t layer, const LineStyle& style);

private:
  void init(const QString& linetypeFile);
  bool ensureTargetBlock();
  void applyStyleAndAppend(OdDbEntity* entity, uint32_t layer, const LineStyle& style);
  void applyLayer(OdDbEntity* entity, uint32_t layer);
  OdDbObjectId linetypeOf(uint32_t ltype);
  void warn(const QString& text) const;

  OdDbDatabasePtr m_database;
  OdDbBlockTableRecordPtr m_targetBlock;
  OdDbBlockTableRecordPtr m_modelSpace;  // open for the whole import
  // A layer of the file and whether its record is hidden, looked at once when
  // its first entity takes it (an entity takes no hidden layer).
  struct Layer
  {
    OdDbObjectId id;
    enum { kNotLooked, kShown, kHidden } hidden = kNotLooked;
  };
  std::unordered_map<uint32_t, Layer> m_layers;
  // The layer the last entity took: a drawing's entities often come in runs on one layer.
  uint32_t m_lastLayer = 0;
  Layer* m_lastLayerEntry = nullptr;  // null: not looked up, or no such layer
  bool m_lastLayerKnown = false;
  std::map<uint32_t, OdString> m_linetypes;
  std::unordered_map<uint32_t, OdDbObjectId> m_linetypeIds;  // the records the names resolved to, once
  OdDbHostAppServices* m_services = nullptr;
};

#endif
