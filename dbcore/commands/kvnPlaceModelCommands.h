#ifndef KVN_PLACE_MODEL_COMMANDS_H
#define KVN_PLACE_MODEL_COMMANDS_H

// The placement of a model drawing: "placemodel" and "placemodelex" attach
// it as an external reference (copied into the project's Objects folder when
// it lies outside), "importtoblock" and "placemodelasgroup" copy it in as a
// block named by a new GUID. Each scales the model by the ratio of the two
// drawings' insertion units. A run that places nothing (cancelled, ended or
// failed) takes back what it made: the definition it created, the file it
// copied into the project, the resources the block way copied and the
// values of the system variables it set.
#include "OdDb.h"

class OdDbDatabase;
class OdEdCommandContext;

// Target units per source unit; an undefined unit counts as metres.
double kvnPlacementUnitsScale(OdDb::UnitsValue from, OdDb::UnitsValue to);

#endif
