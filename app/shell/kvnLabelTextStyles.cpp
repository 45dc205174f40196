/*
 * Caches label text styles: the request becomes a key, a style not yet kept is set up and loaded
 * once, and the size is written on each request. Size is not in the key, so requests that differ
 * only in size share one pointer and the latest size holds for all of them. Map entries do not
 * move when others are added, which keeps handed-out pointers valid.
 */
#include "kvnLabelTextStyles.h"

#include "OdDbHostAppServices.h"

#include <QFileInfo>

const OdGiTextStyle* kvnLabelTextStyles::styleFor(OdDbHostAppServices* host, const OdString& typeface,
                                                  double textSize, bool bold, bool italic, int family, int charset,
                                                  int pitch)
{
  QString key = typeface.toQString();
  if (bold)
    key += QStringLiteral("_bold_");
  if (italic)
    key += QStringLiteral("_italic_");
  // Bold "Arial" with charset 0, family 32 and pitch 2 gives "Arial_bold__0__32__2_".
  key += QStringLiteral("_%1__%2__%3_").arg(charset).arg(family).arg(pitch);
  auto found = m_styles.find(key);
  if (found == m_styles.end()) {
    OdGiTextStyle& style = m_styles[key];
    const OdString path =
      host ? host->findFile(typeface, nullptr, OdDbBaseHostAppServices::kTrueTypeFontFile) : OdString();
    const OdString fileName = OdString::fromQString(path.isEmpty() ? QString() : QFileInfo(path.toQString()).fileName());
    style.setShxFont(false);
    style.setStyleName(typeface);
    style.setFileName(fileName);
    // The pitch-and-family byte is only part of the key on this system.
    style.setFont(typeface, bold, italic, charset, family | pitch);
    style.setFontFilePath(path);
    style.loadStyleRec(nullptr);
    found = m_styles.find(key);
  }
  found->second.setTextSize(textSize);
  return &found->second;
}
