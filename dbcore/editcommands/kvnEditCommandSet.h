#ifndef KVN_EDIT_COMMAND_SET_H
#define KVN_EDIT_COMMAND_SET_H

// The editing commands: explode, the rectangle, lights and hatches, rotations about an axis,
// the split curve offset, the section plane and the curve conversions.
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnCmdExplode, "explode", "xEXPLODE", kvnPlatformDefaultFlags)
KVN_GENERATED_COMMAND(comprect, "Draw")
KVN_GENERATED_COMMAND(addlight, "vIraz")
KVN_GENERATED_COMMAND(hatch, "vIraz")
KVN_GENERATED_COMMAND(rotatex, "xTransorms")
KVN_GENERATED_COMMAND(rotatey, "xTransorms")
KVN_GENERATED_COMMAND(rotatez, "xTransorms")
KVN_GENERATED_COMMAND(splitcurveoffset, "xTexts")
KVN_GENERATED_COMMAND(sectionplane, "xTexts")
KVN_GENERATED_COMMAND(approxspline, "xUtilities")
KVN_GENERATED_COMMAND(projecttoxy, "xUtilities")

using kvnEditCommandSet = kvnCommandSet<kvnCmdExplode, _comprect_cmd, _addlight_cmd, _hatch_cmd,
    _rotatex_cmd, _rotatey_cmd, _rotatez_cmd, _splitcurveoffset_cmd, _sectionplane_cmd, _approxspline_cmd,
    _projecttoxy_cmd>;

#endif
