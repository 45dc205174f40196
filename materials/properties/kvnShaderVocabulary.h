#ifndef KVN_SHADER_VOCABULARY_H
#define KVN_SHADER_VOCABULARY_H

// The names of the values a material record stores: shader types and their
// specializations with the tags the record keeps, value kinds, animation
// types and preview scenes. Names are translated on every call and never
// kept; tags and keys are never translated.
#include "OdArrayPreDef.h"
#include "OdString.h"

#include <QString>

#include <functional>

OdString shaderTypeName(int type);
// Parallel lists: entry k of the names belongs to entry k of the tags. The
// first entry is the type's default.
OdStringArray specializationNames(int type);
OdStringArray specializationTags(int type);
// 1 reads "Color" for a colour channel, "Scalar" for any other.
OdString valueKindName(int kind, bool colorChannel);
OdString animationTypeName(int type);
OdString previewGeometryName(const QString& key);

// The index whose name(i) is the text, walking i = 0, 1, ... until the
// translated "Invalid"; 0 when none is.
int kvnNameToIndex(const std::function<OdString(int)>& name, const OdString& text);
int shaderTypeIndex(const OdString& name);
// "Color" and "Scalar" both give 1.
int valueKindIndex(const OdString& name);
int animationTypeIndex(const OdString& name);
// The first index of the tag in the type's own list; -1 when it is not there.
int specializationIndex(int type, const OdString& tag);

#endif
