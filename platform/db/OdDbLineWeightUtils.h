#ifndef OD_DB_LINE_WEIGHT_UTILS_H
#define OD_DB_LINE_WEIGHT_UTILS_H

// Lineweights: the valid values (hundredths of a millimetre) and their texts.
#include "OdDb.h"
#include "OdString.h"

// The 24 lineweights 0..211 in increasing order (without ByLayer, ByBlock, Default).
int oddbNumLineWeights();
OdDb::LineWeight oddbLineWeightAt(int index);
// One of the 24 values or ByLayer, ByBlock, Default.
bool oddbIsValidLineWeight(int value);
// The valid lineweight nearest to a value in hundredths of a millimetre
// (negative values other than the three special ones give Default).
OdDb::LineWeight oddbNearestLineWeight(int value);
// "ByLayer", "ByBlock", "Default", or millimetres with two decimals: "0.25 mm".
OdString oddbLineWeightText(OdDb::LineWeight lineWeight);
// Reads "ByLayer", "ByBlock", "Default" (any case), "0.25 mm", "0.25mm", "0.25"
// (millimetres) into a valid lineweight; false for other text or values that
// are not valid lineweights.
bool oddbLineWeightFromText(const OdString& text, OdDb::LineWeight& lineWeight);
// Millimetres of a lineweight (0 for the special values).
double oddbLineWeightToMillimeters(OdDb::LineWeight lineWeight);

#endif
