#ifndef OD_DB_PROTOCOL_EXTENSIONS_H
#define OD_DB_PROTOCOL_EXTENSIONS_H

// The protocol extensions of the standard classes. odDbInitProtocolExtensions
// (run by odDbRootInitialize, again harmlessly on each later run) registers
// their run-time classes and attaches the defaults:
//   OdDbGripPointsPE   -> OdDbEntity
//   OdDbCurvePE        -> OdDbCurve
//   OdAbstractViewPE   -> OdDbAbstractViewTableRecord, OdDbViewport
//   OdDbAnnotativeObjectPE -> the annotative classes (see its header)
//   OdDbBaseVisualStylePE  -> OdDbVisualStyle
// and enters the built-in module "ExEntityIntersection", whose loading
// attaches OdDbEntityIntersectionPE to OdDbEntity and whose unloading removes it.
// An extension that a module attached to the same class is left alone.
#include "OdAbstractViewPE.h"
#include "OdDbAnnotativeObjectPE.h"
#include "OdDbBaseVisualStylePE.h"
#include "OdDbCurvePE.h"
#include "OdDbEntityIntersectionPE.h"
#include "OdDbGripPointsPE.h"
#include "OdDmUtil.h"

void odDbInitProtocolExtensions();
// Detaches the defaults (only where they are still attached) and removes the classes.
void odDbUninitProtocolExtensions();

#endif
