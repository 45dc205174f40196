/*
 * Builds one flat list of commands out of thirteen command sets. The constructor first pools the
 * sets' pointers in a fixed set order, then moves the commands named in the adding order to the
 * front of the result, and finally appends what is left. The pool shrinks as names are matched, so
 * each pointer ends up in the result once for each time a set supplied it.
 */
#include "kvnDbCoreCommands.h"

#include <algorithm>

namespace {

// The order the commands are added in, which the user sees: the help page
// lists the groups by their first command and each group in this order. A
// command this list leaves out is added after the listed ones, set by set.
const char* const kAddingOrder[] = {
  "showUcsPlane", "ucs", "billboard", "explode", "polymeshSetSmoothAngle", "polymeshManager", "showNormals",
  "hideNormals", "polymeshReverseFaces", "polymeshOrientFaces", "polymeshRecomputeFaceNormals",
  "polymesh_convert", "testPolyMeshBuildV3", "spawner_recompute_all", "spawner_auto_recompute_do_enable",
  "spawner_auto_recompute_do_disable", "CameraViewPlaceholder_create", "text", "mtext", "textrtf",
  "purgeemptyblocks", "modelstatistics", "spline", "comprect", "createmultiblock", "insertmultiblock",
  "bindmultiblock", "exportmultiblock", "setmultiblocksrepresentation", "duplicatexblock", "exportselection",
  "assemblexblockfile", "definexblockprj", "insertxblockprj", "insertxblockfile", "insertxblockinstance",
  "insertxblockcatalog", "modifyxblockprj", "exportxblockprj", "relocatexblocks", "xblockstool", "xblockfix",
  "xspline", "xnurbs", "pointoncurve", "xunion", "xsubtract", "xintersect", "xappend", "shape2d", "lawnupdate",
  "lawn", "pdfinsert", "imageinsert", "scale2p", "importmoasure", "scaleunits", "block_makeunique",
  "block_selectsame", "addlight", "relocateinstances", "hatch", "spawner", "rotatex", "rotatey", "rotatez",
  "setfbxanimation", "splitcurveoffset", "sectionplane", "rendercrossimages", "reducemodel",
  "reducemodeldialog", "reduceselection", "kvnFlatViewSaver", "saveAbc", "setautorecomputespawners",
  "approxspline", "projecttoxy", "block", "placemodel", "placemodelasgroup", "importtoblock", "placemodelex",
};

} // namespace

// With a pool of text, foo and ucs, where foo is a command the order does not name, the result is
// ucs, text, foo.
kvnDbCoreCommands::kvnDbCoreCommands()
{
  std::vector<OdEdCommand*> unlisted;
  for (const std::vector<OdEdCommand*>* set :
       {&m_customEntities.all(), &m_editing.all(), &m_polyMesh.all(), &m_capture.all(), &m_spawner.all(),
        &m_texts.all(), &m_curves.all(), &m_inserts.all(), &m_shapes.all(), &m_lawn.all(), &m_fbx.all(),
        &m_productions.all(), &m_meshReduce.all()})
    unlisted.insert(unlisted.end(), set->begin(), set->end());
  for (const char* name : kAddingOrder)
  {
    // The match is on the whole global name, case included. If two commands share a name, the
    // first in the pool takes the listed place and the other stays for the tail.
    const OdString globalName(name);
    auto listed = std::find_if(unlisted.begin(), unlisted.end(),
                               [&](OdEdCommand* command) { return command->globalName() == globalName; });
    // A listed name without a command is skipped, so the list may name commands that no set
    // supplies.
    if (listed == unlisted.end())
      continue;
    m_all.push_back(*listed);
    // Erasing keeps the rest in order, which the tail relies on.
    unlisted.erase(listed);
  }
  for (OdEdCommand* command : unlisted)
    m_all.push_back(command);
}
