#ifndef KVN_TERRAIN_LINE_FIXTURE_H
#define KVN_TERRAIN_LINE_FIXTURE_H

// Terrain lines for the tests: a line of the kind through passing points, and
// the garden wall it carries.
#include "kvnDbWall.h"
#include "kvnDbWallCarrier.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <string>

// The garden wall a line carries, as the walls' kind makes it.
inline kvnDbWall* wallOf(const kvnDbWallCarrier* line)
{
  return kvnDbWall::cast(line->carriedWall()).get();
}

inline OdGePoint3dArray pointsAt(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }

// A line of the kind through the points in the drawing's units, in model space when asked.
template <class Entity>
OdSmartPtr<Entity> lineIn(OdDbDatabase* pDb, const OdGePoint3dArray& points, bool append = true)
{
  OdSmartPtr<Entity> e = Entity::createObject();
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Spline, OdSmartPtr<kvnDbXSpline>(e.get()));
  e->setDatabaseDefaults(pDb);
  if (append) {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(e);
  }
  e->resetUnits(pDb);
  return e;
}

inline OdGePoint3dArray fourPoints()
{
  return pointsAt({OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 2), OdGePoint3d(20, 5, 3), OdGePoint3d(30, 0, 4)});
}

// A parameters dictionary a key a line: "key type value", a list's values joined by commas.
inline std::string dictionaryLines(const QMap<QString, QVariant>& dictionary)
{
  QStringList lines;
  for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
    QStringList values;
    for (const QVariant& v : it->type() == QVariant::List ? it->toList() : QVariantList{*it})
      values << v.toString();
    lines << it.key() + QLatin1Char(' ') + QLatin1String(it->typeName()) + QLatin1Char(' ') + values.join(QLatin1Char(','));
  }
  return lines.join(QLatin1Char('\n')).toStdString();
}

#endif
