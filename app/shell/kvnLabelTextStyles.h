#ifndef KVN_LABEL_TEXT_STYLES_H
#define KVN_LABEL_TEXT_STYLES_H

// The text styles of on-screen labels, one kept per typeface, weight, slant,
// character set, family and pitch; the size is set on each request. The
// typeface's file is looked up through the host services given.
#include "OdGiTextStyle.h"
#include "OdString.h"

#include <QString>

#include <map>

class OdDbHostAppServices;

class kvnLabelTextStyles
{
public:
  // Valid while this object lives.
  const OdGiTextStyle* styleFor(OdDbHostAppServices* host, const OdString& typeface, double textSize, bool bold,
                                bool italic, int family, int charset, int pitch);

private:
  std::map<QString, OdGiTextStyle> m_styles;
};

#endif
