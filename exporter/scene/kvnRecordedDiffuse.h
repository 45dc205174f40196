#ifndef KVN_RECORDED_DIFFUSE_H
#define KVN_RECORDED_DIFFUSE_H

// The diffuse colour of a drawing material's record (its first surface
// layer), as the view and every export take it over the drawing material's own.
#include "OdDbObjectId.h"

#include <QString>
#include <QVector4D>

struct kvnRecordedDiffuse
{
  enum Kind
  {
    kNone,      // no record, or one of another kind of value: the drawing material's
    kConstant,  // colour
    kTexture    // texture, as the record names it
  };
  Kind kind = kNone;
  QVector4D colour;
  QString texture;
  // The record's resolution of texture where that is a file; else empty.
  QString resolved;
};

kvnRecordedDiffuse kvnRecordedDiffuseOf(const OdDbObjectId& material);

#endif
