#ifndef OD_PDF_QPDF_VALUES_H
#define OD_PDF_QPDF_VALUES_H

// The values the PDF writers hand to qpdf, written once for the export and
// publishing (not installed API).
#include "OdString.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <initializer_list>
#include <string>

namespace OdPdfQpdf
{
  // A real number with so many decimals; one that is not finite as 0.
  inline QPDFObjectHandle real(double v, int decimals)
  {
    return QPDFObjectHandle::newReal(std::isfinite(v) ? v : 0.0, decimals);
  }

  // An array of real numbers with so many decimals.
  inline QPDFObjectHandle numbers(std::initializer_list<double> values, int decimals)
  {
    QPDFObjectHandle a = QPDFObjectHandle::newArray();
    for (double v : values)
      a.appendItem(real(v, decimals));
    return a;
  }

  // A document information entry: the text, or no entry for an empty one.
  inline void setInfo(QPDFObjectHandle& info, const char* key, const OdString& value)
  {
    if (value.isEmpty())
      info.removeKey(key);
    else
      info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toUtf8()));
  }
}

#endif
