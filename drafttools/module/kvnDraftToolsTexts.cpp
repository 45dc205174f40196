#include "kvnDraftToolsTexts.h"

#include <QObject>

namespace kvn {
namespace drafttools {

namespace {
OdString translated(const char* text) { return OdString::fromQString(QObject::tr(text)); }
} // namespace

const OdString& keywordContinue()
{
  static const OdString s = translated("Continue");
  return s;
}
const OdString& keywordDeleteAll()
{
  static const OdString s = translated("DeleteAll");
  return s;
}
const OdString& keywordExit()
{
  static const OdString s = translated("Exit");
  return s;
}
const OdString& keywordReset()
{
  static const OdString s = translated("Reset");
  return s;
}
const OdString& keywordRestart()
{
  static const OdString s = translated("Restart");
  return s;
}

const OdString& linetypeContinuous()
{
  static const OdString s(OD_T("Continuous"));
  return s;
}
const OdString& linetypeDashed()
{
  static const OdString s(OD_T("DASHED"));
  return s;
}

} // namespace drafttools
} // namespace kvn
