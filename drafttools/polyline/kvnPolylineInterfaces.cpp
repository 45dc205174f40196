/*
 * Holds the table that ties activity kinds to their keywords and vertex limits: a caller finds a
 * row by kind, then tests it against the current vertex count. It also copies drawing attributes
 * between two holders through their virtual accessors.
 */
#include "kvnPolylineInterfaces.h"

#include <QObject>

namespace PL {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

} // namespace

const std::vector<ActivityKeyword>& activityKeywordTable()
{
  static const std::vector<ActivityKeyword> table = {
      {StartActivity, 0, 0, tr("Start")},
      {LineActivity, 1, ~OdUInt32(0), tr("Line")},
      {Arc23Activity, 1, ~OdUInt32(0), tr("Arc23")},
      {ArcTangentActivity, 2, ~OdUInt32(0), tr("ArcTng")},
      {DeleteLastActivity, 1, ~OdUInt32(0), tr("DelLast")},
      {Arc32Activity, 1, ~OdUInt32(0), tr("Arc32")},
      {ArcCenterAngleActivity, 1, ~OdUInt32(0), tr("Arc_C_ang")},
      {ArcTangentToSegmentActivity, 1, ~OdUInt32(0), tr("ArcTangNext")},
      {InvertActivity, 2, ~OdUInt32(0), tr("Invert")},
  };
  return table;
}

const ActivityKeyword* activityKeywordRow(OdInt32 kind)
{
  for (const ActivityKeyword& row : activityKeywordTable())
    if (row.kind == kind)
      return &row;
  return nullptr;
}

bool keywordOffered(const ActivityKeyword& row, OdUInt32 vertexCount)
{
  // Both ends are included: Invert (2 to ~0) is refused at 1 vertex and offered at 2, Start (0 to
  // 0) only at 0.
  return row.lowest <= vertexCount && vertexCount <= row.highest;
}

void kvnIEntityAttributes::applyAttributes(kvnIEntityAttributes& target) const
{
  target.setColor(color());
  target.setLinetype(linetype());
  target.setLineWeight(lineWeight());
  target.setTransparency(transparency());
  target.setLayer(layer());
  target.setThickness(thickness());
}

} // namespace PL
