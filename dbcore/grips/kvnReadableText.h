#ifndef KVN_READABLE_TEXT_H
#define KVN_READABLE_TEXT_H
// Text drawn so that it reads from left to right on screen.
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdString.h"

class OdGiViewportDraw;
class OdGiTextStyle;

// Draws the text with lineweight 0 (restored afterwards). With readable set,
// a direction that points leftwards (downwards, when more vertical) on screen
// is reversed and the position moved so that the text keeps its box and
// reads forwards (its width taken as length times height).
void drawReadableText(OdGiViewportDraw* draw, const OdGePoint3d& position, const OdGeVector3d& normal,
                      const OdGeVector3d& direction, const OdString& text, OdInt32 length, bool raw,
                      const OdGiTextStyle* style, bool readable);

#endif
