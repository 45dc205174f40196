#ifndef OD_DB_DXF_MODELLER_H
#define OD_DB_DXF_MODELLER_H

// The modeller data of solids, regions, bodies and surfaces in the two forms
// DXF keeps it: text (SAT) in the entity's 1 and 3 items up to the 2010
// generation, binary (SAB) in the ACDSDATA section from 2013 on. The data
// is converted record by record for the kinds of records whose fields are
// known here (those of bodies of plane faces: asmheader, body, lump, shell,
// face, loop, coedge, edge, vertex, point, plane-surface, straight-curve,
// transform; of the common curved ones: ellipse-curve, cone-surface,
// sphere-surface, torus-surface; the history attribute of faces and edges,
// persubent-acadSolidHistory-attrib); data holding any other kind (splines,
// other attributes), history, a version older than 700 but 400, or an edge
// of version 400 whose parameters are not derived (reversed, not straight)
// is not converted, why naming the first such.
#include "OdaCommon.h"

#include <string>
#include <utility>
#include <vector>

namespace OdDbDxfModeller
{
// SAT lines (as read, not encoded) to SAB of the 2013 generation (version 21800).
bool sabOfSat(const std::vector<std::string>& lines, std::vector<OdUInt8>& sab, std::string& why);
// SAB to SAT lines of the 2000..2010 generations (version 700).
bool satOfSab(const OdUInt8* p, size_t n, std::vector<std::string>& lines, std::string& why);

// The SAT lines of an entity's 1 and 3 items [from, to) as a DXF file spells
// them (encoded, a caret written "^ "); false when one holds what the
// encoding does not give.
bool decodedLines(const std::vector<std::pair<int, std::string>>& items, size_t from, size_t to,
                  std::vector<std::string>& lines);
// Whether the items [from, to) spell each caret with the space after it
// that the encoding gives for "A" ("^" and a space, then one more; binary
// files give the space, DXF's spelling of a caret in text another). The
// lines are decoded either way, and written as text files spell them.
bool caretsSpaced(const std::vector<std::pair<int, std::string>>& items, size_t from, size_t to);
// SAT lines as those items, appended to out.
void encodedItems(const std::vector<std::string>& lines, std::vector<std::pair<int, std::string>>& out);

using Items = std::vector<std::pair<int, std::string>>;

// Where an entity's items (after its common part) hold its modeller data:
// the items after the AcDbModelerGeometry marker up to the next marker, as
// text (1 and 3 items) or as the 2013 generation's link to ACDSDATA (290
// and 2 items).
struct Geometry
{
  size_t from = 0, to = 0;
  bool text = false, linked = false;
};
bool geometryOf(const Items& items, Geometry& g);
// The items with the geometry's given as the text lines (1 and 3 items, a
// 70 of version 1 where none is given) or as the link of the GUID (290 and
// 2 items, without the 70).
Items withText(const Items& items, const Geometry& g, const std::vector<std::string>& lines);
Items withLink(const Items& items, const Geometry& g, OdUInt64 handle);

// The ACDSDATA section's items before its records when the drawing gave
// none: its schemas, that of the modeller data numbered 1.
const Items& dsSectionHead();
// The number of the modeller data's schema among a section's items (empty
// when they name none).
std::string dsSchemaOf(const Items& items);
// The ACDSRECORD of the entity's SAB data, of the schema numbered so.
void dsRecord(const std::string& schema, OdUInt64 handle, const std::vector<OdUInt8>& sab, Items& out);
// The SAB data of an ACDSRECORD's items; false when they hold none.
bool sabOfDsRecord(const Items& items, std::vector<OdUInt8>& sab);
} // namespace OdDbDxfModeller

#endif
