#ifndef ODQ_PROP_VALUE_TEXTS_H
#define ODQ_PROP_VALUE_TEXTS_H

// The text forms of colours, lineweights, linetypes and transparencies that
// property sources write, the palette shows and the parsers read back, and
// the value lists of those properties.
//
// Colour texts: "ByLayer", "ByBlock", "Foreground", "None", the names "red"
// .. "white" of the indexes 1..7, other indexes as their number (0..257),
// true colours as "r,g,b" (read also as "RGB:r,g,b"), a book colour as
// "BOOK$NAME$" followed by its entity colour text.
#include "OdCmColor.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace OdqPropValueTexts {

// The translated names of the index colours 1..7.
QStringList indexColorNames();
// The name of index 1..7, else the number.
QString colorIndexText(int index);

QString entityColorToText(const OdCmEntityColor& color);
QString colorToText(const OdCmColor& color);
// A number outside 0..257 or an RGB part above 255 is not read (ok false,
// method none). Empty and "*VARIES*" give black by colour, ok false.
OdCmEntityColor entityColorFromText(const QString& text, bool* ok = nullptr);
OdCmColor colorFromText(const QString& text, bool* ok = nullptr);
QColor colorFromEntityColor(const OdCmEntityColor& color);

// The lineweight of a table index: 0..23 the standard widths, 30 ByBlock,
// 31 Default, any other ByLayer.
int lineweightFromIndex(int index);
QString lineweightToText(int value, bool byIndex = false);
// -100 when the text is none of the 32 entries' texts.
int lineweightFromName(const QString& text);
// ":/LineWeightIcons/" + the text without " mm" and "." + ".png".
QString lineweightIconPath(const QString& text);

QString transparencyToText(const OdCmTransparency& transparency);
// "ByLayer", "ByBlock" (any case), a percentage 0..100 ("%" optional); the
// error value for anything else.
OdCmTransparency transparencyFromText(const QString& text);

// The record's name ("ByLayer" when it cannot be opened or has none).
QString linetypeDisplayName(const OdDbObjectId& id);
// The name of a symbol-table record (erased ones too), else empty.
QString symbolRecordName(const OdDbObjectId& id);
// The first linetype record of the drawing whose display name is the name; null when none.
OdDbObjectId linetypeIdByName(OdRxObject* db, const QString& name);

// The lists append and answer true. A database argument is the drawing;
// without one the layer and linetype lists hold only "Add...".
bool fillLayerList(OdRxObject* db, QStringList& values);
bool fillLinetypeList(OdRxObject* db, QStringList& values, QStringList& icons, bool excludeByBlockAndByLayer);
bool fillLineweightList(QStringList& values, QStringList& icons, bool withoutByLayerAndByBlock);
bool fillColorList(QStringList& values, bool withoutByLayerAndByBlock);
bool fillTransparencyList(QStringList& values, bool withoutByLayerAndByBlock);

} // namespace OdqPropValueTexts

#endif
