#ifndef KVN_SWIM_POOL_ENUMS_H
#define KVN_SWIM_POOL_ENUMS_H

// The swimming pool's choices as the drawing stores them, and their
// translated texts. The converters are static members of the pool's property
// source, which derives from OdDbXmlPropSwimPoolEnums.
#include "OdArray.h"
#include "OdString.h"

enum SWIMPOOL_BORDER_TYPE
{
  SWIMPOOL_BORDER_NONE = 0,
  SWIMPOOL_BORDER_SQUARE = 1,
  SWIMPOOL_BORDER_SQUARE_FILLET = 2,
  SWIMPOOL_BORDER_REBATE_SQUARE = 3,
  SWIMPOOL_BORDER_REBATE_SQUARE_FILLET = 4,
  SWIMPOOL_BORDER_BULLNOSE = 5,
  SWIMPOOL_BORDER_REBATE_BULLNOSE = 6,
  SWIMPOOL_BORDER_WEDGE = 7,
  SWIMPOOL_BORDER_STANDARD_HORIZONTAL = 8,
  SWIMPOOL_BORDER_STANDARD = 9,
  SWIMPOOL_BORDER_INFINITY_ROUNDED = 10,
  SWIMPOOL_BORDER_INFINITY_SQUARE = 11,
  SWIMPOOL_BORDER_INFINITY_WEDGE = 12
};

enum SWIMPOOL_EDGE_TYPE
{
  SWIMPOOL_EDGE_SAFETY_STEP = 0,
  SWIMPOOL_EDGE_GLASS = 1,
  SWIMPOOL_EDGE_GLASS_INFINITY = 2,
  SWIMPOOL_EDGE_NO_TOP = 3,
  SWIMPOOL_EDGE_SLOPE_INFINITY = 4,
  SWIMPOOL_EDGE_ROUNDED_INFINITY = 5,
  SWIMPOOL_EDGE_POOL = 6,
  SWIMPOOL_EDGE_TERRAIN = 7,
  SWIMPOOL_EDGE_OBJECT = 8
};

enum SWIMPOOL_BUILD_MODE
{
  SWIMPOOL_BUILD_DRAFT = 0,
  SWIMPOOL_BUILD_MEDIUM = 1,
  SWIMPOOL_BUILD_FINAL = 2
};

enum SWIMPOOL_EDGE_CLOSURE_TYPE
{
  SWIMPOOL_CLOSURE_ORTHO = 0,
  SWIMPOOL_CLOSURE_SQUARE = 1,
  SWIMPOOL_CLOSURE_ROUND = 2
};

enum SWIMPOOL_EDGE_CONTENT
{
  SWIMPOOL_CONTENT_WATER = 0,
  SWIMPOOL_CONTENT_STONES = 1
};

class OdDbXmlPropSwimPoolEnums
{
public:
  // A text that is no value's (whole, exact, with case) gives the default:
  // None, No Top, Draft, Ortho, Water.
  static SWIMPOOL_BORDER_TYPE String2BorderType(OdString text);
  static OdString BorderType2String(SWIMPOOL_BORDER_TYPE value);
  static SWIMPOOL_EDGE_TYPE String2EdgeType(OdString text);
  // "nodef" for a value outside the table.
  static OdString EdgeType2String(SWIMPOOL_EDGE_TYPE value);
  static SWIMPOOL_BUILD_MODE String2BuildMode(OdString text);
  static OdString BuildMode2String(SWIMPOOL_BUILD_MODE value);
  static SWIMPOOL_EDGE_CLOSURE_TYPE String2ClosureType(OdString text);
  static OdString ClosureType2String(SWIMPOOL_EDGE_CLOSURE_TYPE value);
  static SWIMPOOL_EDGE_CONTENT String2Content(OdString text);
  static OdString Content2String(SWIMPOOL_EDGE_CONTENT value);

  // The combo lists in their order.
  static OdStringArray borderTypeChoices();
  static OdStringArray edgeTypeChoices();
  static OdStringArray buildModeChoices();
  static OdStringArray closureTypeChoices();
  static OdStringArray contentChoices();
};

#endif
