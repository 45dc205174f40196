#ifndef ODQ_FONT_CATALOGUE_H
#define ODQ_FONT_CATALOGUE_H

// What the text style page knows of fonts: the words of a font description
// (character set, pitch, family, style) both ways, the character sets and
// styles a typeface is installed in, the shape fonts of the program's
// "fonts" folder, a font file's path with its project copy, and the
// rendered preview of a style.
//
// A style code is the weight (0, 100, ..., 900) with 1 added when italic.
#include "OdDbTextStyleTable.h"
#include "OdString.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class OdDbBlockTableRecord;

OdString charsetName(int code);
int charsetFromName(const OdString& name);
OdString pitchName(int pitchAndFamily);
int pitchFromName(const OdString& name);
OdString familyName(int pitchAndFamily);
int familyFromName(const OdString& name);
QString fontStyleName(int styleCode);

typedef QMap<int, QList<int>> FontCatalogue;
// Files one face into the catalogue: its style code under its character set.
void enumFontStylesProc(FontCatalogue& catalogue, int charset, int weight, bool italic);
inline void fontEnumCallback(FontCatalogue& catalogue, int charset, int weight, bool italic)
{
  enumFontStylesProc(catalogue, charset, weight, italic);
}
// The character sets of the writing systems the family supports, each with
// the family's styles in the font database's order; empty for an unknown family.
FontCatalogue fontCatalogue(const QString& typeface);
// The character set of a writing system; -1 for one without.
int charsetOfWritingSystem(int writingSystem);
// A Qt font weight on the nine steps 100 to 900.
int styleWeight(int qtWeight);

// The "*.shx" file names of the program's "fonts" folder.
QStringList shapeFontFiles();
// The path of a font file: the project's copy in its "fonts" folder when
// there is one, else the program's (copied into the project's "fonts"
// folder when that exists); the name unchanged when neither folder has it.
OdString resolveFontFile(const OdString& fileName);

// Copies fonts, flags, angles and sizes (not the name, the annotative state
// or the dependency).
void copyTextStyle(OdDbTextStyleTableRecord* pDest, const OdDbTextStyleTableRecord* pSource);
void addPreviewText(OdDbBlockTableRecord* pSpace, const OdString& text, double x, double y, double scale,
                    int colorIndex);
// Four sample lines in the style, 350 by 350 pixels on white; a null image
// when nothing could be rendered. Throws OdError 4 without a bitmap device.
QImage renderTextStylePreview(const OdDbTextStyleTableRecord* pStyle);
// The preview as the page's inline JPEG.
QString textStylePreviewHtml(const QImage& preview);

#endif
