#ifndef OD_GI_TEXT_STYLE_H
#define OD_GI_TEXT_STYLE_H

// The style a text primitive is drawn with: font, size, width factor, oblique
// angle, tracking, and the bold/italic/underline/vertical/upside-down/backwards flags.
#include "OdString.h"

class OdGiTextStyle
{
public:
  OdGiTextStyle() = default;

  void setFont(const OdString& typeface, bool bold, bool italic, int charset = 0, int pitchAndFamily = 0)
  {
    m_typeface = typeface;
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
  }
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const
  {
    typeface = m_typeface;
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
  }
  const OdString& typeface() const { return m_typeface; }
  // A shape or font file instead of a system typeface, and its big-font file.
  void setFileName(const OdString& fileName) { m_fileName = fileName; }
  const OdString& ttfFileName() const { return m_fileName; }
  const OdString& fileName() const { return m_fileName; }
  void setBigFontFileName(const OdString& fileName) { m_bigFontFileName = fileName; }
  const OdString& bigFontFileName() const { return m_bigFontFileName; }

  void setTextSize(double size) { m_textSize = size; }
  double textSize() const { return m_textSize; }
  void setXScale(double xScale) { m_xScale = xScale; }
  double xScale() const { return m_xScale; }
  // Radians from the vertical.
  void setObliquingAngle(double angle) { m_oblique = angle; }
  double obliquingAngle() const { return m_oblique; }
  // Extra spacing between characters: 1.0 is normal.
  void setTrackingPercent(double percent) { m_tracking = percent; }
  double trackingPercent() const { return m_tracking; }

  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  void setUnderlined(bool on) { m_underlined = on; }
  bool isUnderlined() const { return m_underlined; }
  void setOverlined(bool on) { m_overlined = on; }
  bool isOverlined() const { return m_overlined; }
  void setVertical(bool on) { m_vertical = on; }
  bool isVertical() const { return m_vertical; }
  void setUpsideDown(bool on) { m_upsideDown = on; }
  bool isUpsideDown() const { return m_upsideDown; }
  void setBackward(bool on) { m_backward = on; }
  bool isBackward() const { return m_backward; }
  void setStyleName(const OdString& name) { m_styleName = name; }
  const OdString& styleName() const { return m_styleName; }

  // A shape-file font (false: a TrueType font named by setFont and the file name).
  void setShxFont(bool shx) { m_shx = shx; }
  bool isShxFont() const { return m_shx; }
  // The full path of the font file, when it was found.
  void setFontFilePath(const OdString& path) { m_fontFilePath = path; }
  const OdString& getFontFilePath() const { return m_fontFilePath; }
  // Prepares the font once (the database may be null); later calls do nothing.
  void loadStyleRec(const void* pDb) const
  {
    (void)pDb;
    m_loaded = true;
  }
  bool isLoaded() const { return m_loaded; }

private:
  OdString m_typeface;
  OdString m_fileName;
  OdString m_bigFontFileName;
  OdString m_styleName;
  double m_textSize = 0.0;
  double m_xScale = 1.0;
  double m_oblique = 0.0;
  double m_tracking = 1.0;
  int m_charset = 0;
  int m_pitchAndFamily = 0;
  bool m_bold = false;
  bool m_italic = false;
  bool m_underlined = false;
  bool m_overlined = false;
  bool m_vertical = false;
  bool m_upsideDown = false;
  bool m_backward = false;
  bool m_shx = false;
  OdString m_fontFilePath;
  mutable bool m_loaded = false;
};

#endif
