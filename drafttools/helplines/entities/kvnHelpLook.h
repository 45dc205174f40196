#ifndef KVN_HELP_LOOK_H
#define KVN_HELP_LOOK_H

// The help-line look every help entity takes when its defaults are set: the
// layer "Help lines", the linetype "Dashed" at scale 0.03 and colour index
// 252. The layer and the linetype are added to a drawing that lacks them.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdString.h"

namespace HL {

const OdString& helpLayerName();
const OdString& helpLinetypeName();
const double kHelpLinetypeScale = 0.03;
const OdUInt16 kHelpColorIndex = 252;

// True when the drawing has the layer afterwards. A layer that cannot be
// added is told on the command line.
bool ensureHelpLayer(OdDbDatabase* db, const OdString& name);
// True when the drawing has the linetype afterwards; a missing one is loaded
// from "acadiso.lin" of the templates folder. Errors of the load pass on.
bool ensureHelpLinetype(OdDbDatabase* db, const OdString& name);

// Applies the look to an entity that is open for write through its own
// setters, so that a help curve hands each of them to its inner curve. The
// first platform error ends it, the steps before it stay done.
void applyHelpLook(OdDbEntity* entity, const OdCmColor& color);

// The start of a help entity's record: its entity data, then a version
// word (read only when the entity data read).
OdResult readEntityAndVersion(OdDbEntity* entity, OdDbDwgFiler* pFiler, OdInt64& version);
// The same for a record of one known version. True when the fields of the known version follow; false with res
// eOk for an older record (nothing more to read), eInvalidFileVersion for a
// newer one, or the error of the entity data.
bool readRecordStart(OdDbEntity* entity, OdDbDwgFiler* pFiler, OdInt64 known, OdResult& res);
// Reads the fields of an entity made for a record (an inner curve, a
// child): the filer's drawing defaults first, then its fields.
OdResult readEmbeddedEntity(OdDbEntity* entity, OdDbDwgFiler* pFiler);

} // namespace HL

#endif
