#ifndef OD_GI_H
#define OD_GI_H

// Basic types of the graphics interface: markers, regeneration types, fill,
// visibility, arc types, deviation kinds, and the layer's start-up.
#include "OdaCommon.h"

// Opaque handles of the layers above: a database object's stub, a graphics
// system's cache node, a database (any run-time object, as the database layer has it).
class OdDbStub;
class OdGsCache;
class OdRxObject;
typedef OdRxObject OdDbBaseDatabase;

// Selection marker of a sub-entity (64-bit on 64-bit systems).
typedef OdIntPtr OdGsMarker;
const OdGsMarker kNullSubentIndex = 0;

enum OdGiRegenType
{
  eOdGiRegenTypeInvalid = 0,
  kOdGiStandardDisplay = 2,
  kOdGiHideOrShadeCommand = 3,
  kOdGiRenderCommand = 4,
  kOdGiForExplode = 5,
  kOdGiSaveWorldDrawForProxy = 6,
  kOdGiForExtents = 7
};

enum OdGiFillType
{
  kOdGiFillAlways = 1,
  kOdGiFillNever = 2
};

enum OdGiVisibility : OdUInt8
{
  kOdGiInvisible = 0,
  kOdGiVisible = 1,
  kOdGiSilhouette = 2
};

enum OdGiOrientationType
{
  kOdGiCounterClockwise = 0,
  kOdGiNoOrientation = 1,
  kOdGiClockwise = 2
};

enum OdGiArcType
{
  kOdGiArcSimple = 0,  // the arc alone
  kOdGiArcSector = 1,  // closed through the centre
  kOdGiArcChord = 2    // closed by the chord
};

enum OdGiDeviationType
{
  kOdGiMaxDevForCircle = 0,
  kOdGiMaxDevForCurve = 1,
  kOdGiMaxDevForBoundary = 2,
  kOdGiMaxDevForIsoline = 3,
  kOdGiMaxDevForFacet = 4
};

// Registers the layer's run-time classes that are not registered yet
// (OdGiDrawable, the draw contexts, traits, overrules, raster images).
// Needs odrxInitialize; calling it again changes nothing.
void odgiInitialize();
// Removes the layer's classes that are registered, children first.
void odgiUninitialize();

#endif
