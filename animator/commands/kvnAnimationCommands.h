#ifndef KVN_ANIMATION_COMMANDS_H
#define KVN_ANIMATION_COMMANDS_H

// The bodies of the animation commands, the camera path the user draws
// and the routine that turns a path into a new camera animation.
#include "OdDbObjectId.h"
#include "OdDbSpline.h"
#include "OdGePoint3d.h"

class OdDbCommandContext;
class OdDbDatabase;
class OdEdCommandContext;
class SplineTracker;

// "createanimation", "animationcreate": a camera animation on the default path.
void createDefaultPathAnimation(OdEdCommandContext* pCmdCtx);
// "createcameraanimation", "animationcameracreate": on a path the user draws.
void createDrawnPathAnimation(OdEdCommandContext* pCmdCtx);
// "animationeditor": the editor dock back into the main window.
void showAnimationEditor(OdEdCommandContext* pCmdCtx);
// "dumpblockcontent": opens every entity of the selected references' blocks.
void dumpBlockContent(OdEdCommandContext* pCmdCtx);
// "produceanimation": a camera cut of the edited animation (else the drawing's
// newest) produced as the editor's production button does, its number, frame
// size, rate and output folder asked at the prompts; the video's path is told.
void produceAnimation(OdEdCommandContext* pCmdCtx);

// Builds the animation of the path (its fit points and end tangents), adds it
// to model space of db (the path is never part of a drawing) and selects it;
// the new id. The camera faces along the path, or, with lookAt, is turned to
// that point all the way; it moves at speed units a second (1 when 0) and,
// with fov (degrees across), has that field of view, else the view's.
OdDbObjectId createCameraAnimation(OdDbDatabase* db, OdDbSpline* path, const OdGePoint3d* lookAt = nullptr,
                                   double speed = 0, double fov = 0);
// The path drawn at the prompts; null when cancelled or without a view or
// working plane.
OdDbSplinePtr inputCameraPath(OdDbCommandContext* ctx);
// A new fit-point path of the start point and a live point there, handed to the tracker.
void createPathSpline(OdDbSplinePtr& path, OdDbDatabase* db, const OdGePoint3d& start, SplineTracker* tracker);

#endif
