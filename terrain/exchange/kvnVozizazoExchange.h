#ifndef KVN_VOZIZAZO_EXCHANGE_H
#define KVN_VOZIZAZO_EXCHANGE_H

// The exchange with the outside landscape program: the export flattens the
// site entities of a copy of the drawing into polylines and block references
// that carry their parameters in "KVN" extended data; the conversion turns
// such plain entities back into site entities.
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QString>

#include <functional>
#include <map>

class OdDbCurve;
class OdDbDatabase;
class OdDbEntity;
class OdDbPolyline;
class OdDbSpline;
template <class T> class OdSmartPtr;

// The application's walk over every entity of the drawing (model space first,
// every other block once, no descent); the plain walk without an application.
void kvnExchangeForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool&)>& visit);

// ---- Export

// Empties nothing: the polyline takes one vertex (x and y, no bulge, constant
// width) per point of the spline sampled at a deflection of five degrees, and
// is closed when the sampling is.
void fillPolylineFromSpline(OdDbPolyline* polyline, const OdDbSpline* spline);

// One run of the export over a copy of the drawing; remembers, per
// multi-representation block, the block record of its 2D symbol.
class kvnPlainExport
{
public:
  // The entity replaced by its plain form under the same id and handle;
  // entities of other kinds are left alone. stop is always cleared.
  void exportEntityAsPlain(OdDbEntity* entity, bool& stop);

private:
  OdDbObjectId representationRecord(const OdDbObjectId& blockRecordId);
  std::map<OdDbObjectId, OdDbObjectId> m_representations;
};

// Writes the drawing for the outside program to the target: a stamped
// drawing copied through a unique temporary file (removed whatever happens),
// its main border, site entities and placed objects made plain, its block
// objects and other materials removed, and the copy written beside the target,
// replacing it only when complete. Throws OdError with the message on failure;
// the drawing keeps everything but the stamp.
void kvnWriteExchangeDrawing(OdDbDatabase* pDb, const QString& target);

// Whether the name can be written: not empty, and not an existing file that
// is read-only or not writable.
bool kvnExchangeTargetWritable(const QString& target);

// ---- Conversion

// The curve of an entity: itself when it is a curve, else the curve of its
// one exploded piece, else the first connected chain of its pieces' curves as
// a composite curve. Null when none can be made.
OdSmartPtr<OdDbCurve> curveFromEntity(OdDbEntity* entity);

// One run of the conversion over a drawing.
class kvnPlainConversion
{
public:
  explicit kvnPlainConversion(OdDbDatabase* pDb);

  // The visitor steps: a plain entity marked as border, then every other
  // kind. An entity that fails is left as it was, named on the console and
  // counted as skipped. stop is always cleared.
  void convertBorderEntity(OdDbEntity* entity, bool& stop);
  void convertSiteEntity(OdDbEntity* entity, bool& stop);

  // With no border converted and none in the drawing, a border around the
  // drawing's extents (a tenth of the width as margin).
  void makeBorderFromExtents();
  // The run's border ready to take the converted entities.
  void prepareBorder();
  // The border made from the extents takes the lowest elevation met; its build switched on.
  void finishBorder();

  int converted() const { return m_converted; }
  int skipped() const { return m_skipped; }
  const OdDbObjectId& border() const { return m_border; }
  bool borderFromExtents() const { return m_borderFromExtents; }

private:
  bool convertBorder(OdDbEntity* entity);
  bool convertSite(OdDbEntity* entity);
  // The conversion in a transaction of its own; a failure is taken back and the entity skipped.
  void convertOrSkip(OdDbEntity* entity, bool (kvnPlainConversion::*convert)(OdDbEntity*));
  void skip(OdDbEntity* entity, const QString& reason);
  void addToShapingSet(OdDbEntity* entity);
  void addToUpdateList(const OdDbObjectId& id);

  OdDbDatabase* m_pDb = nullptr;
  OdDbObjectId m_border;
  bool m_borderFromExtents = false;
  // The drawing's main border taken as the run's border: its settings stay.
  bool m_borderExisting = false;
  int m_converted = 0;
  int m_skipped = 0;
  double m_lowestElevation;
};

// A converted entity that is an editable spline takes the point modes of the
// spline it was made from, or BezierCorner for every point.
void copyPointModes(OdDbEntity* entity, const OdDbSpline* spline);
// A named style template applied to a converted entity: none are known, so
// nothing is applied and the answer is false.
bool applyTemplateStyle(OdDbEntity* entity, const QString& templateName);

#endif
